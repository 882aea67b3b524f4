/*
 * Edits a private copy of the user mnemonic tables and hands it to the manager when the dialog is
 * accepted. load_tables fills m_copy, and m_current points at the table whose entries the view
 * shows. Each edit changes m_copy first and then refills the view through show_table_entries, so
 * view row i stands for m_entries[i] and the row after the last entry is "<<new>>". Combo items
 * and tables are matched by exact name, and make_current brings m_current, the rows and the
 * buttons in line with the combo. create_controls has to run before load_tables, which uses the
 * combo and the view.
 */
#include "dialogs/wexa_mnemonic_dlg.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "dialogs/wexa_mnemonic_import_dlg.h"
#include "dialogs/wexa_trigger_value_dlg.h"

#include <kernov/krn_data.h>
#include <lumtor/lmtq_file_dlg.h>
#include <lumtor/lmtq_wait_cursor.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace
{

constexpr int COLUMN_WIDTH = 140;
// The letters clean_pattern keeps. LEGEND explains the same eight to the user, so a change here
// needs one there.
const char* const PATTERN_LETTERS = "01HLRFEX";
const char* const TRIGGER_FILE_FILTER = "Trovik File (*.tvk)";

const char* const LEGEND[] = {"1 - High",        "0 - Low",          "H - High",        "L - Low",
                              "R - Rising Edge", "F - Falling Edge", "E - Either Edge", "X - Don't Care"};

// The place of a new entry: before the first entry whose pattern is not
// smaller than its own.
int ordered_place(const QList<WEXA_MNEMONIC_ENTRY>& entries, const QString& pattern)
{
  // lower_bound relies on the entries ascending by pattern already. With 0000, 0011 and 0100 in
  // the list, 0011 gets place 1, in front of its equal, and 1000 gets place 3, the end.
  const auto place =
      std::lower_bound(entries.begin(), entries.end(), pattern,
                       [](const WEXA_MNEMONIC_ENTRY& entry, const QString& p) { return entry.m_pattern < p; });
  return static_cast<int>(place - entries.begin());
}

}  // namespace

// ---------------------------------------------------------------- the entry view

const char* const WEXA_MNEMONIC_TABLE_VIEW::NEW_ROW_TEXT = "<<new>>";
// Stored as the entry's real symbol, not just displayed, so an entry left with it carries this
// text into the tables that build_tables makes.
const char* const WEXA_MNEMONIC_TABLE_VIEW::NO_SYMBOL_TEXT = "<enter symbol>";

WEXA_MNEMONIC_TABLE_VIEW::WEXA_MNEMONIC_TABLE_VIEW(WEXA_MNEMONIC_DLG* dialog)
    : QTableView(dialog), m_dialog(dialog), m_model(new QStandardItemModel(0, 2, this))
{
  setModel(m_model);
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A click edits only a cell that is already selected. Double clicks are left out because the
  // dialog uses them to open the value dialog.
  setEditTriggers(QAbstractItemView::SelectedClicked);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
}

// The text is upper-cased and filtered before its length is measured, so blanks and foreign
// characters don't count. At width 4, "1h" gives "001H", "1 0-1" gives "0101", an empty text gives
// "0000" and "10101" gives "XXXX". The test for code 0 is needed because strchr also finds the
// terminating zero of PATTERN_LETTERS.
QString WEXA_MNEMONIC_TABLE_VIEW::clean_pattern(const QString& typed, int width)
{
  QString cleaned;
  for (const QChar c : typed.toUpper())
    if (c.unicode() < 128 && c.unicode() != 0 && std::strchr(PATTERN_LETTERS, static_cast<char>(c.unicode())))
      cleaned += c;
  if (cleaned.size() > width)
    return QString(width, QLatin1Char('X'));
  return cleaned.rightJustified(width, QLatin1Char('0'));
}

// Works out from the edited cell whether an entry is added or changed. The text, row and column
// are taken from the index up front, because show_table_entries clears the model and the index
// means nothing afterwards.
void WEXA_MNEMONIC_TABLE_VIEW::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
  // The delegate has written the text into the model already.
  const QModelIndex index = currentIndex();
  const QString text = index.data().toString();
  // The editor goes before the rows are made again.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  // The base class gets NoHint in its place, so Tab closes the editor without opening one in the
  // next cell, whose row is about to be replaced.
  Q_UNUSED(hint);
  WEXA_MNEMONIC_SET* table = m_dialog->get_current_table();
  // An untouched "<<new>>" cell ends here, so opening and leaving it adds no entry. A row equal to
  // the entry count passes, since that is the "<<new>>" row itself.
  if (!index.isValid() || table == nullptr || text == QLatin1String(NEW_ROW_TEXT) || index.row() > table->get_count())
    return;
  const int column = index.column();
  const int width = table->m_width;
  // When the symbol column is edited this is all X, which only a new entry uses. Typing a symbol
  // into the "<<new>>" row of a table of width 4 thus makes an entry with pattern "XXXX".
  const QString pattern = column == 0 ? clean_pattern(text, width) : QString(width, QLatin1Char('X'));
  const QString symbol = text.isEmpty() ? QString::fromLatin1(NO_SYMBOL_TEXT) : text;
  int row = index.row();
  if (row == table->get_count())
  {
    // The "<<new>>" row: a new entry.
    m_dialog->insert_entry(table, pattern, column == 0 ? QString::fromLatin1(NO_SYMBOL_TEXT) : symbol, width);
    m_dialog->show_table_entries(table);
    return;
  }
  WEXA_MNEMONIC_ENTRY& entry = table->m_entries[row];
  // Only a real difference marks the copy as modified. Retyping "1" over "0001" cleans to the same
  // pattern and leaves the flag alone.
  if (column == 0 && entry.m_pattern != pattern)
  {
    entry.m_pattern = pattern;
    // The new pattern may belong elsewhere in the order. The row returned keeps the edited entry
    // the current one below, after the refill has dropped the current cell.
    row = m_dialog->reorder_entry(table, row);
    m_dialog->set_modified();
  }
  else if (column == 1 && entry.m_symbol != symbol)
  {
    entry.m_symbol = symbol;
    m_dialog->set_modified();
  }
  m_dialog->show_table_entries(table);
  setCurrentIndex(m_model->index(row, column));
}

// This is where "Delete Entry" gets enabled: for a selected cell whose text isn't "<<new>>". An
// empty selection disables it.
void WEXA_MNEMONIC_TABLE_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
  // (Also while the view is being built, before the button is.)
  const QModelIndexList indexes = selected.indexes();
  if (QPushButton* button = m_dialog->get_delete_entry_button())
    button->setEnabled(!indexes.isEmpty() && indexes.first().data().toString() != QLatin1String(NEW_ROW_TEXT));
  QTableView::selectionChanged(selected, deselected);
}

// ---------------------------------------------------------------- Mnemonic Table Setup

WEXA_MNEMONIC_DLG::WEXA_MNEMONIC_DLG(QWidget* parent, WEXA_TX_MANAGER* manager)
    : LMTQ_DIALOG(parent), m_manager(manager)
{
}

WEXA_MNEMONIC_DLG::~WEXA_MNEMONIC_DLG() { clear_tables(); }

void WEXA_MNEMONIC_DLG::create_controls()
{
  // The view doubles as the mark that the controls exist, so a second call neither builds nor
  // connects them again.
  if (m_view != nullptr)
    return;
  setWindowTitle(QStringLiteral("Mnemonic Table Setup"));
  m_table_combo = new QComboBox;
  m_view = new WEXA_MNEMONIC_TABLE_VIEW(this);
  m_add_table_button = new QPushButton(QStringLiteral("Add &Table..."));
  m_import_button = new QPushButton(QStringLiteral("&Import Table..."));
  m_delete_table_button = new QPushButton(QStringLiteral("De&lete Table"));
  m_add_entry_button = new QPushButton(QStringLiteral("Add &Entry..."));
  m_delete_entry_button = new QPushButton(QStringLiteral("&Delete Entry"));
  // These three act on a table or an entry, and there is none until load_tables or an added table
  // brings one.
  for (QPushButton* button : {m_delete_table_button, m_add_entry_button, m_delete_entry_button})
    button->setEnabled(false);
  m_legend = new QGroupBox(QStringLiteral("Pattern Legend"));
  auto* legend = new QVBoxLayout(m_legend);
  for (const char* text : LEGEND)
    legend->addWidget(new QLabel(QString::fromLatin1(text)));
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);

  // The widgets above were made without a parent. Adding them to a layout installed on the dialog
  // makes the dialog their owner.
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Table:")), 0, 0);
  grid->addWidget(m_table_combo, 0, 1, 1, 5);
  auto* entries = new QVBoxLayout;
  entries->setSpacing(0);
  entries->addWidget(new QLabel(QStringLiteral("Entries:")));
  entries->addWidget(m_view);
  grid->addLayout(entries, 1, 0, 9, 6);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button :
       {m_add_table_button, m_import_button, m_delete_table_button, m_add_entry_button, m_delete_entry_button})
    buttons->addWidget(button);
  buttons->addWidget(m_legend);
  grid->addLayout(buttons, 0, 6, 10, 2);
  grid->addWidget(m_button_box, 10, 2, 1, 6);

  connect(m_add_table_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_DLG::on_new);
  connect(m_delete_table_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_DLG::on_delete);
  connect(m_import_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_DLG::on_import);
  connect(m_add_entry_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_DLG::on_add_entry);
  connect(m_delete_entry_button, &QPushButton::clicked, this, &WEXA_MNEMONIC_DLG::on_delete_entry);
  connect(m_table_combo, &QComboBox::currentTextChanged, this, &WEXA_MNEMONIC_DLG::on_table_selection_changed);
  connect(m_view, &QAbstractItemView::doubleClicked, this, &WEXA_MNEMONIC_DLG::on_view_double_click);
  connect(m_button_box, &QDialogButtonBox::accepted, this, &WEXA_MNEMONIC_DLG::accept);
  connect(m_button_box, &QDialogButtonBox::rejected, this, &WEXA_MNEMONIC_DLG::reject);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
}

void WEXA_MNEMONIC_DLG::load_tables()
{
  clear_tables();
  {
    // Without the blocker the first item added to the empty combo would become current and emit
    // currentTextChanged, showing a table before its entries are in.
    const QSignalBlocker blocker(m_table_combo);
    m_table_combo->clear();
    if (const KRN_DATA_MNEMONICS* tables = m_manager->get_user_mnemonic_tables())
    {
      for (int i = 0; i < tables->get_num_tables(); ++i)
      {
        const KRN_DATA_MNEMONICS_TABLE* table = tables->get_table(i);
        const QString name = QString::fromUtf8(table->get_name());
        // A second table of the same name is skipped with its entries, since combo and copy find
        // tables by name alone.
        if (!add_table(name, table->get_width()))
          continue;
        WEXA_MNEMONIC_SET* set = find_table(name);
        for (int j = 0; j < table->get_num_entries(); ++j)
          insert_entry(set, QString::fromUtf8(table->get_value(j)), QString::fromUtf8(table->get_first_symbol(j)),
                       table->get_width());
      }
    }
    m_table_combo->setCurrentIndex(0);
  }
  // What the document holds is no change.
  m_modified = false;
  // add_table left the last table current, so the first one is chosen here. With no tables the
  // combo's text is empty, find_table returns null and the view stays without rows.
  make_current(m_table_combo->currentText());
}

// The common end of every switch of table: loading, adding, deleting, importing and choosing in
// the combo. A name that isn't in the copy makes m_current null, which empties the view and
// disables the buttons that need a table.
void WEXA_MNEMONIC_DLG::make_current(const QString& name)
{
  m_current = find_table(name);
  show_table_entries(m_current);
  update_table_buttons();
}

// "Delete Entry" is only switched off here. With a table present it depends on the selected cell,
// which the view's selectionChanged decides.
void WEXA_MNEMONIC_DLG::update_table_buttons()
{
  m_delete_table_button->setEnabled(m_current != nullptr);
  m_add_entry_button->setEnabled(m_current != nullptr);
  if (m_current == nullptr)
    m_delete_entry_button->setEnabled(false);
}

// The comparison is exact, with case and blanks. The pointer belongs to m_copy and stays good
// while tables are added, because the vector holds pointers to the sets, but it dies with
// delete_table or clear_tables.
WEXA_MNEMONIC_SET* WEXA_MNEMONIC_DLG::find_table(const QString& name) const
{
  for (const auto& table : m_copy)
    if (table->m_name == name)
      return table.get();
  return nullptr;
}

void WEXA_MNEMONIC_DLG::show_table_entries(WEXA_MNEMONIC_SET* table)
{
  QStandardItemModel* model = m_view->get_model();
  // clear() takes the header labels and columns along with the rows, so labels and widths are set
  // again on each refill. It also drops the current cell, which callers restore if they need it.
  model->clear();
  model->setHorizontalHeaderLabels({QStringLiteral("Pattern"), QStringLiteral("Mnemonic")});
  m_view->setColumnWidth(0, COLUMN_WIDTH);
  m_view->setColumnWidth(1, COLUMN_WIDTH);
  if (table == nullptr || table->get_count() == 0)
    m_delete_entry_button->setEnabled(false);
  if (table == nullptr)
    return;
  for (const WEXA_MNEMONIC_ENTRY& entry : table->m_entries)
    model->appendRow({new QStandardItem(entry.m_pattern), new QStandardItem(entry.m_symbol)});
  const QString new_row = QString::fromLatin1(WEXA_MNEMONIC_TABLE_VIEW::NEW_ROW_TEXT);
  // Must stay the last row: closeEditor takes the row equal to get_count() for a new entry, and
  // delete_entry refuses it as out of range.
  model->appendRow({new QStandardItem(new_row), new QStandardItem(new_row)});
  m_view->resizeRowsToContents();
}

// The new table becomes m_current, but its rows are not shown here; callers do that through
// make_current.
bool WEXA_MNEMONIC_DLG::add_table(const QString& name, int width)
{
  if (find_table(name) != nullptr)
    return false;
  auto table = std::make_unique<WEXA_MNEMONIC_SET>();
  table->m_name = name;
  table->m_width = width;
  // The table goes into the copy before its name goes into the combo. The first item of an empty
  // combo becomes current at once and, unless signals are blocked, make_current looks the name up
  // straight away.
  m_copy.push_back(std::move(table));
  m_current = m_copy.back().get();
  m_table_combo->addItem(name);
  m_modified = true;
  m_delete_table_button->setEnabled(true);
  m_add_entry_button->setEnabled(true);
  return true;
}

// Leaves the combo's item to the caller.
bool WEXA_MNEMONIC_DLG::delete_table(const QString& name)
{
  const auto found = std::find_if(m_copy.begin(), m_copy.end(),
                                  [&name](const std::unique_ptr<WEXA_MNEMONIC_SET>& t) { return t->m_name == name; });
  if (found == m_copy.end())
    return false;
  m_copy.erase(found);
  // The erased table may have been the current one, so m_current is moved off it at once, to the
  // first table left or to null.
  m_current = m_copy.empty() ? nullptr : m_copy.front().get();
  m_modified = true;
  if (m_copy.empty())
  {
    m_delete_table_button->setEnabled(false);
    m_delete_entry_button->setEnabled(false);
    m_add_entry_button->setEnabled(false);
  }
  return true;
}

// The width is compared with the table's, but the pattern's own length is not looked at, so
// callers pass a pattern that already fits. The view isn't refilled here.
bool WEXA_MNEMONIC_DLG::insert_entry(WEXA_MNEMONIC_SET* table, const QString& pattern, const QString& symbol, int width)
{
  if (table == nullptr || table->m_width != width)
    return false;
  WEXA_MNEMONIC_ENTRY entry;
  entry.m_pattern = pattern;
  entry.m_symbol = symbol;
  entry.m_width = width;
  table->m_entries.insert(ordered_place(table->m_entries, pattern), entry);
  m_modified = true;
  return true;
}

bool WEXA_MNEMONIC_DLG::delete_entry(WEXA_MNEMONIC_SET* table, int row)
{
  WEXA_MNEMONIC_SET* this_set = table;
  if (this_set == nullptr)
    WEXA_INTERNAL_ERROR("this_set != NULL");
  // The "<<new>>" row has the index get_count(), so it is refused here and no caller has to test
  // for it.
  if (row < 0 || row >= table->get_count())
    return false;
  table->m_entries.removeAt(row);
  m_modified = true;
  if (table->get_count() == 0)
    m_delete_entry_button->setEnabled(false);
  return true;
}

// The entry is taken out before its place is sought, because the search needs a sorted list. With
// 00, 01, 10 and row 0 changed to 11, the rest is 01, 10 and the entry goes to row 2. Setting the
// modified flag is left to the caller.
int WEXA_MNEMONIC_DLG::reorder_entry(WEXA_MNEMONIC_SET* table, int row)
{
  const WEXA_MNEMONIC_ENTRY entry = table->m_entries.takeAt(row);
  const int place = ordered_place(table->m_entries, entry.m_pattern);
  table->m_entries.insert(place, entry);
  return place;
}

void WEXA_MNEMONIC_DLG::clear_tables()
{
  m_copy.clear();
  // m_current points into m_copy, so both are emptied together.
  m_current = nullptr;
}

// An existing table is refilled rather than replaced, so m_current and its combo item remain
// valid. All texts are converted into strings of the copy, so nothing here depends on the source
// after the call.
void WEXA_MNEMONIC_DLG::import_table(const KRN_DATA_MNEMONICS_TABLE& source)
{
  const QString name = QString::fromUtf8(source.get_name());
  WEXA_MNEMONIC_SET* table = find_table(name);
  if (table == nullptr)
  {
    add_table(name, source.get_width());
    table = find_table(name);
  }
  // Set before the entries go in, since insert_entry refuses a width other than the table's.
  table->m_width = source.get_width();
  table->m_entries.clear();
  for (int i = 0; i < source.get_num_entries(); ++i)
    insert_entry(table, QString::fromUtf8(source.get_value(i)), QString::fromUtf8(source.get_first_symbol(i)),
                 table->m_width);
  // insert_entry sets this too, but a source without entries never gets there, and emptying an
  // existing table is a change as well.
  m_modified = true;
}

// ---------------------------------------------------------------- slots

void WEXA_MNEMONIC_DLG::on_new()
{
  WEXA_MNEMONIC_NEW_TABLE_DLG dialog(this);
  if (dialog.exec() != QDialog::Accepted || dialog.get_name().isEmpty())
    return;
  const int width = dialog.get_width();
  // The width becomes part of the table's name: "BUS" with width 8 is kept as "BUS : width = 8".
  // The same typed name can therefore exist once for each width.
  const QString name = dialog.get_name() + QStringLiteral(" : width = ") + QString::number(width);
  // A name the copy has already adds nothing; it is shown.
  add_table(name, width);
  {
    const QSignalBlocker blocker(m_table_combo);
    m_table_combo->setCurrentIndex(m_table_combo->findText(name));
  }
  make_current(name);
}

void WEXA_MNEMONIC_DLG::on_delete()
{
  if (m_copy.empty())
  {
    wexa_show(wexa_msg_o_nothing_to_delete(), this);
    return;
  }
  const int item = m_table_combo->currentIndex();
  if (item < 0)
    return;
  // The name before the item goes: removing it selects another one.
  const QString name = m_table_combo->itemText(item);
  {
    // Blocked so that the removal doesn't show the next table while the old one is still in the
    // copy. make_current shows it once, after delete_table.
    const QSignalBlocker blocker(m_table_combo);
    m_table_combo->removeItem(item);
  }
  delete_table(name);
  make_current(m_table_combo->currentText());
}

void WEXA_MNEMONIC_DLG::on_import()
{
  LMTQ_FILE_DLG file_dialog(this);
  file_dialog.setNameFilters({QString::fromLatin1(TRIGGER_FILE_FILTER)});
  file_dialog.setAcceptMode(QFileDialog::AcceptOpen);
  file_dialog.setFileMode(QFileDialog::ExistingFile);
  if (file_dialog.exec() != QDialog::Accepted)
    return;
  const QStringList files = file_dialog.get_selected_files();
  if (files.isEmpty())
    return;
  // The file as chosen, in whatever folder it is.
  std::unique_ptr<WEXA_MNEMONIC_IMPORT_DLG> import;
  {
    // The import dialog opens the file in its constructor, so the wait cursor covers that and is
    // gone before the dialog runs.
    LMTQ_WAIT_CURSOR wait;
    import = std::make_unique<WEXA_MNEMONIC_IMPORT_DLG>(this, files.first(), this);
  }
  if (import->exec() != QDialog::Accepted)
    return;
  // The tables came into the copy: the combo lists them.
  const QString current = m_current ? m_current->m_name : QString();
  {
    // The combo is rebuilt from the copy in one go. m_current was read after the import, and
    // add_table makes a new table current, so the last new one is shown; if tables were only
    // overwritten, the one shown before stays. findText gives -1 when there was no current table,
    // and max turns that into the first item.
    const QSignalBlocker blocker(m_table_combo);
    m_table_combo->clear();
    for (const auto& table : m_copy)
      m_table_combo->addItem(table->m_name);
    m_table_combo->setCurrentIndex(std::max(m_table_combo->findText(current), 0));
  }
  make_current(m_table_combo->currentText());
}

void WEXA_MNEMONIC_DLG::on_add_entry()
{
  if (m_copy.empty() || m_current == nullptr)
    return;
  // Declared before the dialog, which is given its address, so that it outlives the dialog.
  QString value;
  WEXA_TRIGGER_VALUE_DLG dialog(&value, m_current->m_width, this, WEXA_TRIGGER_VALUE_DLG::MNEMONIC_ENTRY_RADIX);
  if (dialog.exec() != QDialog::Accepted)
    return;
  insert_entry(m_current, dialog.get_value_text(), dialog.get_mnemonic_edit()->text(), m_current->m_width);
  show_table_entries(m_current);
}

void WEXA_MNEMONIC_DLG::on_delete_entry()
{
  const QModelIndex index = m_view->currentIndex();
  if (!index.isValid() || m_current == nullptr)
    return;
  // The "<<new>>" row deletes nothing.
  delete_entry(m_current, index.row());
  show_table_entries(m_current);
}

void WEXA_MNEMONIC_DLG::on_table_selection_changed(const QString& name) { make_current(name); }

// The cell clicked doesn't matter: a double click on an existing entry also adds a new one instead
// of editing it.
void WEXA_MNEMONIC_DLG::on_view_double_click() { on_add_entry(); }

void WEXA_MNEMONIC_DLG::build_tables(KRN_DATA_MNEMONICS* tables) const
{
  for (const auto& set : m_copy)
  {
    const QByteArray name = set->m_name.toUtf8();
    KRN_DATA_MNEMONICS_TABLE* table = tables->create_table(name.constData(), set->m_width);
    // A table the library doesn't create is left out with all its entries, and the others still go
    // in.
    if (table == nullptr)
      continue;
    for (const WEXA_MNEMONIC_ENTRY& entry : set->m_entries)
    {
      const QByteArray symbol = entry.m_symbol.toUtf8();
      const QByteArray pattern = entry.m_pattern.toUtf8();
      // The symbol comes first here, the other way round from insert_entry. The byte arrays are
      // locals because the pointers are used again in the message.
      if (!table->add_entry(symbol.constData(), pattern.constData()))
        wexa_show(wexa_msg_w_mnemonic_entry_not_added(name.constData(), symbol.constData(), pattern.constData()));
    }
  }
}

void WEXA_MNEMONIC_DLG::accept()
{
  // The dialog closes first, so messages from build_tables appear after it has gone.
  LMTQ_DIALOG::accept();
  // Without an edit the manager isn't called and no undo step arises. The flag is not taken back
  // when edits cancel out: adding a table and deleting it again still counts as a change.
  if (!m_modified)
    return;
  KRN_DATA_MNEMONICS tables;
  build_tables(&tables);
  // One undo step of the current instance; without one the change stays.
  if (m_manager->get_tx_instance() != nullptr)
  {
    WEXA_EDIT_STEP step(m_manager);
    m_manager->set_user_mnemonic_tables(tables);
  }
  else
  {
    WEXA_UPDATE_BATCH batch(m_manager);
    m_manager->set_user_mnemonic_tables(tables);
  }
}

// ---------------------------------------------------------------- Add Table

WEXA_MNEMONIC_NEW_TABLE_DLG::WEXA_MNEMONIC_NEW_TABLE_DLG(QWidget* parent)
    : LMTQ_DIALOG(parent), m_name_edit(new QLineEdit), m_width_edit(new QLineEdit(QStringLiteral("1")))
{
  setWindowTitle(QStringLiteral("Add Table"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Name:")), 0, 0);
  grid->addWidget(m_name_edit, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Width:")), 1, 0);
  grid->addWidget(m_width_edit, 1, 1, 1, 3);
  grid->addWidget(buttons, 2, 1, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &WEXA_MNEMONIC_NEW_TABLE_DLG::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &WEXA_MNEMONIC_NEW_TABLE_DLG::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
}

// Blanks alone count as no name, but a real name is returned as typed, with the blanks around it.
QString WEXA_MNEMONIC_NEW_TABLE_DLG::get_name() const
{
  const QString name = m_name_edit->text();
  return name.trimmed().isEmpty() ? QString() : name;
}

int WEXA_MNEMONIC_NEW_TABLE_DLG::parse_width(const QString& text)
{
  // At most nine digits, so the largest match, 999999999, still fits an int and toInt can't
  // overflow. " 16 " gives 16 and "007" gives 7, while "-1", "1.5" and a number of ten digits give
  // 0.
  static const QRegularExpression digits(QStringLiteral("^\\s*([0-9]{1,9})\\s*$"));
  const QRegularExpressionMatch match = digits.match(text);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void WEXA_MNEMONIC_NEW_TABLE_DLG::accept()
{
  if (get_name().isEmpty())
  {
    wexa_show(wexa_msg_o_no_name(), this);
    return;
  }
  const int width = parse_width(m_width_edit->text());
  // The 0 that parse_width returns for unreadable text is caught by the lower limit, so it gets
  // the same message as a number out of range. The limits in the message are written out and have
  // to follow MAX_WIDTH.
  if (width < 1 || width > MAX_WIDTH)
  {
    wexa_show(wexa_msg_o_value_out_of_range("1", "1024"), this);
    return;
  }
  // Set only once both fields have passed, so a refused OK leaves the former width.
  m_width = width;
  LMTQ_DIALOG::accept();
}
