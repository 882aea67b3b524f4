/*
 * Shows a list of strings and hands the picked one back through the caller's pointer. Each
 * selection change keeps the chosen text in the dialog and switches OK. Accepting, by OK or by
 * double click, emits the signal whose handler copies the kept text out, so rejecting never
 * touches the caller's string.
 */
#include "dialogs/wexa_plugin_hierarchy_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

WEXA_PLUGIN_HIERARCHY_DLG::WEXA_PLUGIN_HIERARCHY_DLG(const QStringList& items, QString* result)
    : LMTQ_DIALOG(nullptr), m_list(new QListWidget(this)), m_ok_button(nullptr), m_result(result)
{
  auto* layout = new QVBoxLayout(this);
  m_list->addItems(items);
  layout->addWidget(m_list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  layout->addWidget(buttons);
  m_ok_button = buttons->button(QDialogButtonBox::Ok);
  m_ok_button->setEnabled(false);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &WEXA_PLUGIN_HIERARCHY_DLG::on_selection_changed);
  connect(m_list, &QListWidget::itemDoubleClicked, this,
          [this]
          {
            // A double click does not pass through the OK button, so the selection is tested here
            // again.
            if (!m_list->selectedItems().isEmpty())
              accept();
          });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The chosen item reaches the caller only when the dialog is accepted.
  connect(this, &QDialog::accepted, this,
          [this]
          {
            // A null m_choice means that nothing was ever selected; a selected item with empty
            // text still counts as a choice.
            if (m_result && !m_choice.isNull())
              *m_result = m_choice;
          });
}

WEXA_PLUGIN_HIERARCHY_DLG::~WEXA_PLUGIN_HIERARCHY_DLG() = default;

void WEXA_PLUGIN_HIERARCHY_DLG::on_selection_changed()
{
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  m_ok_button->setEnabled(!selected.isEmpty());
  if (!selected.isEmpty())
    m_choice = selected.first()->text();
}
