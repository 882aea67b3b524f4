/*
 * Lets the user pick mnemonic tables of another file and copies them into the target dialog's
 * copy. open_source holds one data session at a time in m_source, fill_lists shows its table
 * names, and the four buttons maintain the list of selected names. Only accept touches the target:
 * it looks each selected name up in the open session and passes the table to import_table. The
 * session has to stay open until then, and the destructor closes it.
 */
#include "dialogs/wexa_mnemonic_import_dlg.h"

#include "core/wexa_msgs.h"
#include "dialogs/wexa_mnemonic_dlg.h"
#include "widgets/wexa_palettes.h"

#include <bralin/brl_file_name.h>
#include <kernov/krn_data.h>
#include <lumtor/lmtq_line_edit_browse_button.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{

// The mnemonic dialog's file chooser has a filter of its own with the same text; the two should
// stay alike.
const char* const TRIGGER_FILE_FILTER = "Trovik File (*.tvk)";

// Returns the bytes by value. Callers use constData() within the same call expression, for which
// the temporary lives long enough.
QByteArray shown_name(const QString& path) { return brl_display_name(path).toUtf8(); }

}  // namespace

// The controls come first because opening fills them. If the file can't be opened, the dialog
// still exists with an empty field and empty lists, and the user can browse for another file.
WEXA_MNEMONIC_IMPORT_DLG::WEXA_MNEMONIC_IMPORT_DLG(WEXA_MNEMONIC_DLG* target, const QString& path, QWidget* parent)
    : LMTQ_DIALOG(parent), m_target(target)
{
  create_controls();
  if (open_source(path))
  {
    m_file_field->set_text(path);
    fill_lists();
  }
  else
    wexa_show(wexa_msg_o_invalid_tvk_file_structure(shown_name(path).constData()), this);
}

WEXA_MNEMONIC_IMPORT_DLG::~WEXA_MNEMONIC_IMPORT_DLG() { close_source(); }

void WEXA_MNEMONIC_IMPORT_DLG::create_controls()
{
  setWindowTitle(QStringLiteral("Import Table"));
  m_file_field = new LMTQ_LINE_EDIT_BROWSE_BUTTON(this, {QString::fromLatin1(TRIGGER_FILE_FILTER)}, true);
  // The path can't be typed; it changes through the browse button, whose signal leads to
  // selected_file_change.
  m_file_field->get_line_edit()->setReadOnly(true);
  m_file_field->get_line_edit()->setPalette(wexa_read_only_palette());
  m_available = new QListWidget;
  m_selected = new QListWidget;
  for (QListWidget* list : {m_available, m_selected})
  {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    list->setLineWidth(2);
  }
  m_select_button = new QPushButton(QStringLiteral("&>"));
  m_select_all_button = new QPushButton(QStringLiteral(">>"));
  m_unselect_button = new QPushButton(QStringLiteral("&<"));
  m_unselect_all_button = new QPushButton(QStringLiteral("<<"));
  for (QPushButton* button : {m_select_button, m_select_all_button, m_unselect_button, m_unselect_all_button})
    button->setFixedSize(30, 25);
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Table from: ")), 0, 0);
  grid->addWidget(m_file_field, 0, 1, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Available tables: ")), 1, 0, 1, 5);
  grid->addWidget(m_available, 2, 0, 10, 5);
  grid->addWidget(m_select_button, 6, 5);
  grid->addWidget(m_select_all_button, 7, 5);
  grid->addWidget(m_unselect_button, 8, 5);
  grid->addWidget(m_unselect_all_button, 9, 5);
  grid->addWidget(new QLabel(QStringLiteral("Selected tables: ")), 1, 6, 1, 5);
  grid->addWidget(m_selected, 2, 6, 10, 5);
  grid->addWidget(m_button_box, 12, 6, 1, 5);

  connect(m_file_field, &LMTQ_LINE_EDIT_BROWSE_BUTTON::browse_editing_finished, this,
          &WEXA_MNEMONIC_IMPORT_DLG::selected_file_change);
  connect(m_select_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_IMPORT_DLG::on_select);
  // A double click acts on the list's whole selection, as the button does, not on the item the
  // signal passes.
  connect(m_available, &QListWidget::itemDoubleClicked, this, &WEXA_MNEMONIC_IMPORT_DLG::on_select);
  connect(m_select_all_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_IMPORT_DLG::on_select_all);
  connect(m_unselect_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_IMPORT_DLG::on_unselect);
  connect(m_selected, &QListWidget::itemDoubleClicked, this, &WEXA_MNEMONIC_IMPORT_DLG::on_unselect);
  connect(m_unselect_all_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_IMPORT_DLG::on_unselect_all);
  connect(m_button_box, &QDialogButtonBox::accepted, this, &WEXA_MNEMONIC_IMPORT_DLG::accept);
  connect(m_button_box, &QDialogButtonBox::rejected, this, &WEXA_MNEMONIC_IMPORT_DLG::reject);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
}

// The former session is closed before the new one is tried, so a failure leaves no source at all,
// and m_path is emptied to match. m_path otherwise names the file whose session is open.
bool WEXA_MNEMONIC_IMPORT_DLG::open_source(const QString& path)
{
  close_source();
  m_source = KRN_DATA_MANAGER::get_data_repository_manager()->open_session(QFile::encodeName(path).constData());
  m_path = m_source != nullptr ? path : QString();
  return m_source != nullptr;
}

void WEXA_MNEMONIC_IMPORT_DLG::close_source()
{
  if (m_source != nullptr)
    KRN_DATA_MANAGER::get_data_repository_manager()->close_session(m_source);
  // Reset so that a repeated call, such as the destructor's after a failed open, closes nothing
  // twice.
  m_source = nullptr;
}

void WEXA_MNEMONIC_IMPORT_DLG::fill_lists()
{
  m_available->clear();
  // The selected names belong to the former source, so they go as well; without a source both
  // lists stay empty.
  m_selected->clear();
  if (m_source == nullptr)
    return;
  const KRN_DATA_MNEMONICS* tables = m_source->get_mnemonics();
  for (int i = 0; i < tables->get_num_tables(); ++i)
    m_available->addItem(QString::fromUtf8(tables->get_table(i)->get_name()));
}

void WEXA_MNEMONIC_IMPORT_DLG::selected_file_change()
{
  const QString path = m_file_field->text();
  if (!QFileInfo::exists(path))
  {
    // A missing file is noticed before open_source, so the former session and both lists remain,
    // and the field goes back to the path they came from.
    m_file_field->set_text(m_path);
    wexa_show(wexa_msg_o_file_not_found(shown_name(path).constData()), this);
    return;
  }
  if (open_source(path))
  {
    m_file_field->set_text(path);
    fill_lists();
    return;
  }
  // By now open_source has closed the former session, so going back to the old path isn't
  // possible. The field is emptied and fill_lists, finding no source, clears both lists.
  m_file_field->set_text(QString());
  fill_lists();
  wexa_show(wexa_msg_o_invalid_tvk_file_structure(shown_name(path).constData()), this);
}

// Names are copied, not moved, so the available list stays complete. A name already selected is
// skipped; case counts, so "Bus" and "BUS" can both be selected.
void WEXA_MNEMONIC_IMPORT_DLG::on_select()
{
  for (QListWidgetItem* item : m_available->selectedItems())
    if (m_selected->findItems(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
      m_selected->addItem(item->text());
}

void WEXA_MNEMONIC_IMPORT_DLG::on_select_all()
{
  m_available->selectAll();
  on_select();
}

// Deleting a list item also takes it out of its list. selectedItems() returns a separate list of
// pointers, which the removals don't alter.
void WEXA_MNEMONIC_IMPORT_DLG::on_unselect() { qDeleteAll(m_selected->selectedItems()); }

void WEXA_MNEMONIC_IMPORT_DLG::on_unselect_all() { m_selected->clear(); }

void WEXA_MNEMONIC_IMPORT_DLG::accept()
{
  if (m_selected->count() == 0)
  {
    // OK with nothing selected ends as a cancel, so the mnemonic dialog's on_import returns
    // without rebuilding its combo.
    done(QDialog::Rejected);
    return;
  }
  if (m_source != nullptr)
  {
    const KRN_DATA_MNEMONICS* tables = m_source->get_mnemonics();
    for (int i = 0; i < m_selected->count(); ++i)
    {
      const QString name = m_selected->item(i)->text();
      const QByteArray utf8 = name.toUtf8();
      const KRN_DATA_MNEMONICS_TABLE* table = tables->find_table(utf8.constData());
      if (table == nullptr)
        continue;
      // Asked only when the copy already has a table of exactly this name. An answer other than OK
      // skips just this table; the loop goes on, and the dialog still ends as accepted.
      if (m_target->find_table(name) != nullptr &&
          wexa_ask(wexa_msg_oc_overwrite_or_not(utf8.constData()), this) != MSG_ANSWER_OK)
        continue;
      m_target->import_table(*table);
    }
  }
  LMTQ_DIALOG::accept();
}
