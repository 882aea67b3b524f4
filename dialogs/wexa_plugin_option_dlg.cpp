/*
 * Edits the user options of several plug-in tables through one map from option name to setting.
 * The constructor fills the map from the tables and builds one tree row per key. Selecting a row
 * loads the edit field from the map, and typing or browsing writes back to the map and the row
 * together. The tables themselves change only on OK, which copies the map into them, passes them
 * to the transaction manager and then reads each option's message to decide whether the dialog may
 * close.
 */
#include "dialogs/wexa_plugin_option_dlg.h"

#include "core/wexa_critical_box.h"
#include "core/wexa_plugin_struct.h"

#include <lumtor/lmtq_file_dlg.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

WEXA_PLUGIN_OPTION_DLG::WEXA_PLUGIN_OPTION_DLG(WEXA_TX_MANAGER* manager,
                                               const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>* structs)
    : LMTQ_DIALOG(nullptr), m_name_label(new QLabel(this)), m_setting_edit(new QLineEdit(this)),
      m_browse_button(new QPushButton(QStringLiteral("..."), this)), m_description_label(new QLabel(this)),
      m_tree(new QTreeWidget(this)), m_tx_manager(manager), m_structs(structs)
{
  auto* layout = new QVBoxLayout(this);
  auto* parameter = new QGroupBox(QStringLiteral("Parameter"), this);
  auto* grid = new QGridLayout(parameter);
  grid->addWidget(new QLabel(QStringLiteral("Name:"), parameter), 0, 0);
  grid->addWidget(m_name_label, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Setting:"), parameter), 1, 0);
  auto* setting_row = new QHBoxLayout;
  setting_row->setSpacing(0);
  setting_row->addWidget(m_setting_edit);
  m_browse_button->setFixedWidth(m_browse_button->sizeHint().width());
  setting_row->addWidget(m_browse_button);
  grid->addLayout(setting_row, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Description:"), parameter), 2, 0);
  grid->addWidget(m_description_label, 2, 1);
  layout->addWidget(parameter);
  layout->addWidget(new QLabel(QStringLiteral("Existing parameter settings:"), this));
  m_tree->setRootIsDecorated(false);
  m_tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Setting")});
  layout->addWidget(m_tree, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  layout->addWidget(buttons);

  // Connected before the rows exist, so that selecting the first row at the end of the constructor
  // already fills the fields.
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &WEXA_PLUGIN_OPTION_DLG::on_selection_changed);
  connect(m_setting_edit, &QLineEdit::textChanged, this, &WEXA_PLUGIN_OPTION_DLG::on_text_changed);
  connect(m_browse_button, &QPushButton::clicked, this, &WEXA_PLUGIN_OPTION_DLG::on_file_browse);
  connect(buttons, &QDialogButtonBox::accepted, this, &WEXA_PLUGIN_OPTION_DLG::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // One setting per option name; a name met again takes the later value.
  if (m_structs)
  {
    for (const WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT* table : *m_structs)
    {
      for (const WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION& option : table->m_user_options)
        m_settings.insert(option.m_name, QString::fromUtf8(option.m_value));
    }
  }
  // QMap iterates in key order, so the rows are sorted by option name, whatever the order of the
  // tables.
  for (auto it = m_settings.constBegin(); it != m_settings.constEnd(); ++it)
    new QTreeWidgetItem(m_tree, {it.key(), it.value()});
  // Without options the fields are locked and no row is selected. Otherwise the first row is
  // selected, which runs on_selection_changed; that needs m_settings complete by now.
  if (m_tree->topLevelItemCount() == 0)
  {
    m_browse_button->setEnabled(false);
    m_setting_edit->setEnabled(false);
    m_name_label->setText(QStringLiteral("No Selection"));
  }
  else
    m_tree->topLevelItem(0)->setSelected(true);
}

WEXA_PLUGIN_OPTION_DLG::~WEXA_PLUGIN_OPTION_DLG() = default;

// Keeps searching after a match, so the last option of the name wins. This agrees with the
// constructor, where a later value replaces an earlier one: the description and kind shown belong
// to the same option as the initial setting.
const WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION* WEXA_PLUGIN_OPTION_DLG::find_option(const QString& name) const
{
  const WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION* found = nullptr;
  for (const WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT* table : *m_structs)
  {
    for (const WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION& option : table->m_user_options)
    {
      if (option.m_name == name)
        found = &option;
    }
  }
  return found;
}

void WEXA_PLUGIN_OPTION_DLG::on_selection_changed()
{
  const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
  if (selected.isEmpty())
  {
    m_setting_edit->setEnabled(false);
    m_browse_button->setEnabled(false);
    return;
  }
  // The name label is more than display: on_text_changed and on_file_browse take from it the key
  // under which a setting is stored.
  const QString name = selected.first()->text(0);
  const WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION* option = find_option(name);
  m_name_label->setText(name);
  m_description_label->setText(option ? option->m_description : QString());
  // Shown without storing it again.
  const QSignalBlocker blocker(m_setting_edit);
  // The value comes from the map, not from the option, because edits made since the dialog opened
  // are only in the map.
  m_setting_edit->setText(m_settings.value(name));
  m_setting_edit->setEnabled(true);
  m_browse_button->setEnabled(option && option->m_kind == QLatin1String("file"));
}

void WEXA_PLUGIN_OPTION_DLG::store_setting(const QString& name, const QString& setting)
{
  // Keeps the map's keys equal to the tree's rows: a label text that is no option name, such as
  // the one shown for an empty tree, adds nothing.
  if (!m_settings.contains(name))
    return;
  m_settings.insert(name, setting);
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
  {
    if (m_tree->topLevelItem(i)->text(0) == name)
      m_tree->topLevelItem(i)->setText(1, setting);
  }
}

void WEXA_PLUGIN_OPTION_DLG::on_text_changed(const QString& text) { store_setting(m_name_label->text(), text); }

void WEXA_PLUGIN_OPTION_DLG::on_file_browse()
{
  const QString name = m_name_label->text();
  QString stem = name;
  // The filter is derived from the option name. "HEX file" loses its last 5 characters and gives
  // "HEX Files (*.hex)"; "Memory Init File" leaves "Memory Init", whose space makes it no use as
  // an extension, so only the filter for all files is offered.
  if (stem.endsWith(QLatin1String(" file"), Qt::CaseInsensitive))
    stem.chop(5);
  QStringList filters;
  if (!stem.isEmpty() && !stem.contains(QLatin1Char(' ')))
    filters.append(QStringLiteral("%1 Files (*.%2)").arg(stem, stem.toLower()));
  filters.append(QStringLiteral("All Files (*.*)"));
  LMTQ_FILE_DLG dialog(this);
  dialog.setWindowTitle(QStringLiteral("Select File"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(filters);
  if (!m_settings.value(name).isEmpty())
    dialog.selectFile(m_settings.value(name));
  if (dialog.exec() == QDialog::Accepted && !dialog.get_selected_files().isEmpty())
  {
    const QString path = dialog.get_selected_files().first();
    // With the field's signal blocked, on_text_changed does not run, so the path is stored by the
    // explicit call below.
    const QSignalBlocker blocker(m_setting_edit);
    m_setting_edit->setText(path);
    store_setting(name, path);
  }
}

void WEXA_PLUGIN_OPTION_DLG::accept()
{
  for (WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT* table : *m_structs)
  {
    for (WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION& option : table->m_user_options)
    {
      // Old messages are cleared before the hand-over, so that any text found afterwards answers
      // these settings and not an earlier OK.
      option.m_value = m_settings.value(option.m_name).toUtf8();
      option.m_message.clear();
    }
  }
  m_tx_manager->set_plugin_user_options(*m_structs);
  bool complained = false;
  for (const WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT* table : *m_structs)
  {
    for (const WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION& option : table->m_user_options)
    {
      // Up to its end: a buffer may carry NULs after the text.
      const int end = option.m_message.indexOf('\0');
      const QByteArray message = end < 0 ? option.m_message : option.m_message.left(end);
      // A buffer that starts with NUL is cut to nothing here and counts as no complaint.
      if (message.isEmpty())
        continue;
      complained = true;
      // Selecting the option's row before the box appears brings its name, setting and description
      // into the fields. With several complaints each is shown in turn, and the last one's row
      // stays selected.
      for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setSelected(m_tree->topLevelItem(i)->text(0) == option.m_name);
      wexa_show_critical_box(QString::fromUtf8(message));
    }
  }
  if (!complained)
    LMTQ_DIALOG::accept();
}
