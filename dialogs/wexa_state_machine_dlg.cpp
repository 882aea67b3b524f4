/*
 * Lists the state machines of the chosen netlist and, on OK, gives each selected one a group of
 * tapped nodes with a mnemonic table, or in recreate mode a new table for the group it already
 * has. fill_table builds the rows: status_of either returns a reason that grays the row or leaves
 * it choosable with a table name. accept reads names back from those rows, so the table is also
 * the working data. The combo index, 0 for pre-synthesis and 1 for post-fitting, is passed around
 * as entry, while get_database reads it from the combo itself; the two must agree. Names are
 * cached per netlist, statuses only for post-fitting.
 */
#include "dialogs/wexa_state_machine_dlg.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_mrv_manager.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolTip>

// These texts appear in the table name column in place of a name. VALID is the exception: it marks
// a choosable row in the status cache and is turned back into an empty status before display.
const char* const WEXA_STATE_MACHINE_DLG::ALREADY_TAPPED = "Already tapped";
const char* const WEXA_STATE_MACHINE_DLG::UNTAPPABLE = "Untappable due to register push-back";
const char* const WEXA_STATE_MACHINE_DLG::NOT_TAPPED = "Not tapped";
const char* const WEXA_STATE_MACHINE_DLG::MNEMONICS_UNCHANGED = "Mnemonics unchanged";
const char* const WEXA_STATE_MACHINE_DLG::VALID = "Valid";

namespace
{

const int COLUMN_WIDTH = 300;

// A node name after its first ':' (a partition's prefix), the whole name without one.
QString plain_name(const QString& name)
{
  // Only the first ':' cuts: "part:ctrl|fsm:u1" becomes "ctrl|fsm:u1".
  const int colon = name.indexOf(QLatin1Char(':'));
  return colon < 0 ? name : name.mid(colon + 1);
}

bool is_status(const QString& text)
{
  for (const char* status : {WEXA_STATE_MACHINE_DLG::ALREADY_TAPPED, WEXA_STATE_MACHINE_DLG::UNTAPPABLE,
                             WEXA_STATE_MACHINE_DLG::NOT_TAPPED, WEXA_STATE_MACHINE_DLG::MNEMONICS_UNCHANGED})
  {
    if (text == QLatin1String(status))
      return true;
  }
  return false;
}

void make_gray(QStandardItem* item)
{
  // Leaving out the selectable flag keeps the row out of accept, and tool_tip_at uses the same
  // flag to recognize rows without details.
  item->setForeground(Qt::gray);
  item->setFlags(Qt::ItemIsEnabled);
}

}  // namespace

// ---------------------------------------------------------------- the table

WEXA_STATE_MACHINE_TABLE_VIEW::WEXA_STATE_MACHINE_TABLE_VIEW(WEXA_STATE_MACHINE_DLG* dialog)
    : QTableView(dialog), m_model(new QStandardItemModel(this)), m_dialog(dialog)
{
  setModel(m_model);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  verticalHeader()->hide();
  setShowGrid(false);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // Without tracking, move events arrive only while a button is held, and the tool tip would not
  // follow the pointer.
  setMouseTracking(true);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

WEXA_STATE_MACHINE_TABLE_VIEW::~WEXA_STATE_MACHINE_TABLE_VIEW() = default;

void WEXA_STATE_MACHINE_TABLE_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
  QTableView::selectionChanged(selected, deselected);
  // OK follows the whole selection, not the part just chosen. (The model
  // set in the constructor comes before the button.)
  if (QPushButton* ok = m_dialog->get_ok_button())
    ok->setEnabled(selectionModel()->hasSelection());
}

// The tip comes from the database of the netlist selected now. Column 0 gives the state machine's
// nodes, one per line; column 1 gives one line per state, pattern first, as in "001     IDLE".
// Gray rows and positions without items give an empty string.
QString WEXA_STATE_MACHINE_TABLE_VIEW::tool_tip_at(int row, int column) const
{
  const QStandardItem* name = m_model->item(row, 0);
  const QStandardItem* table = m_model->item(row, 1);
  if (!name || !table || !(name->flags() & Qt::ItemIsSelectable))
    return QString();
  WEXA_DATABASE_MANAGER& database = m_dialog->get_database();
  QString text;
  if (column == 0)
  {
    QStringList nodes;
    database.get_node_list(name->text(), &nodes);
    text = nodes.join(QLatin1Char('\n'));
  }
  else if (column == 1 && !table->text().isEmpty())
  {
    QStringList states, patterns;
    database.get_mnemonic_list(name->text(), &states, &patterns);
    for (int i = 0; i < states.size() && i < patterns.size(); ++i)
      text += patterns[i] + QStringLiteral("     ") + states[i] + QLatin1Char('\n');
  }
  return text.trimmed();
}

void WEXA_STATE_MACHINE_TABLE_VIEW::mouseMoveEvent(QMouseEvent* event)
{
  QTableView::mouseMoveEvent(event);
  const QModelIndex index = indexAt(event->pos());
  // The tip belongs to the whole view, so it is set anew on each move and emptied outside the
  // cells.
  setToolTip(index.isValid() ? tool_tip_at(index.row(), index.column()) : QString());
}

// ---------------------------------------------------------------- the dialog

WEXA_STATE_MACHINE_DLG::WEXA_STATE_MACHINE_DLG(WEXA_TX_MANAGER* manager, bool recreate, QWidget* parent)
    : LMTQ_DIALOG(parent), m_tx_manager(manager), m_recreate(recreate)
{
  setWindowTitle(recreate ? tr("Recreate State Machine Mnemonics") : tr("Add State Machine Nodes"));
  m_netlist_combo = new QComboBox;
  // The order of these two items defines the entry values tested throughout the dialog.
  m_netlist_combo->addItems({tr("Pre-synthesis"), tr("Post-fitting")});
  m_overwrite_check_box = new QCheckBox(tr("Overwrite existing mnemonic table"));
  m_table = new WEXA_STATE_MACHINE_TABLE_VIEW(this);
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                      Qt::Horizontal);
  m_ok_button = m_button_box->button(QDialogButtonBox::Ok);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Netlist: ")), 0, 0);
  grid->addWidget(m_netlist_combo, 0, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->addWidget(m_overwrite_check_box, 0, 5, Qt::AlignRight);
  grid->addWidget(new QLabel(tr("State machine nodes found:")), 3, 0, 1, 6, Qt::AlignBottom);
  grid->addWidget(m_table, 4, 0, 6, 6);
  grid->addWidget(m_button_box, 10, 5);

  connect(m_button_box, &QDialogButtonBox::accepted, this, &WEXA_STATE_MACHINE_DLG::accept);
  connect(m_button_box, &QDialogButtonBox::rejected, this, &WEXA_STATE_MACHINE_DLG::reject);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &WEXA_STATE_MACHINE_DLG::help_button_clicked);
  connect(m_netlist_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &WEXA_STATE_MACHINE_DLG::on_state_machine_filter_combo_changed);
  connect(m_table, &QTableView::doubleClicked, this, &WEXA_STATE_MACHINE_DLG::on_double_click_state_machine_node_list);
  connect(m_overwrite_check_box, &QCheckBox::stateChanged, this,
          &WEXA_STATE_MACHINE_DLG::on_state_machine_overwrite_table_check_box);

  m_ok_button->setEnabled(false);
  // Index 0 is already current once the items are added, so this emits no change signal, and the
  // first fill has to be called directly.
  m_netlist_combo->setCurrentIndex(0);
  fill_table(0);
  // Checking the box emits stateChanged and so fills the table a second time, now with the names
  // of the existing tables. In add mode the box stays hidden and unchecked.
  if (recreate)
    m_overwrite_check_box->setChecked(true);
  else
    m_overwrite_check_box->hide();
}

WEXA_STATE_MACHINE_DLG::~WEXA_STATE_MACHINE_DLG()
{
  // The facades go first; the post-fitting reader goes with the last of them.
  m_databases[0].reset();
  m_databases[1].reset();
  m_post_fitting_reader.reset();
}

int WEXA_STATE_MACHINE_DLG::get_netlist_selection() const { return m_netlist_combo->currentIndex(); }

// Each netlist gets its own database object at first use, kept until the dialog is destroyed, so
// switching back and forth creates no more than two.
WEXA_DATABASE_MANAGER& WEXA_STATE_MACHINE_DLG::get_database()
{
  const int selection = get_netlist_selection();
  if (selection == -1)
    WEXA_INTERNAL_ERROR("current_selection != -1");
  std::unique_ptr<WEXA_DATABASE_MANAGER>& database = m_databases[selection == 0 ? 0 : 1];
  if (!database)
    database = std::make_unique<WEXA_DATABASE_MANAGER>(static_cast<WEXA_STATE_MACHINE_READERS*>(this));
  return *database;
}

void WEXA_STATE_MACHINE_DLG::on_state_machine_filter_combo_changed(int entry) { fill_table(entry); }

// The check box decides which table names are proposed, so the rows are built again; this also
// drops the selection.
void WEXA_STATE_MACHINE_DLG::on_state_machine_overwrite_table_check_box(int)
{
  fill_table(get_netlist_selection());
}

void WEXA_STATE_MACHINE_DLG::on_double_click_state_machine_node_list()
{
  // OK is enabled only while something is selected, so a double click obeys the same condition as
  // the button.
  if (m_ok_button->isEnabled())
    accept();
}

// Finds the row of a group that holds exactly this state machine's nodes, in the same order and
// all tapped in the netlist of entry; -1 when there is none. Partition prefixes are removed on
// both sides before comparing.
int WEXA_STATE_MACHINE_DLG::find_tapped_group(const QString& name, int entry)
{
  if (entry == -1)
    WEXA_INTERNAL_ERROR("current_selection != -1");
  QStringList nodes;
  get_database().get_node_list(name, &nodes);
  for (QString& node : nodes)
    node = plain_name(node);
  const KRN_TX_SIGNAL_NODES* list = m_tx_manager->get_nodes(-1);
  if (!list || nodes.isEmpty())
    return -1;
  const int tap_mode = entry == 1 ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS;
  for (int row = 0; row < list->get_node_count(); ++row)
  {
    const int type = list->get_node_display_type(row);
    if (type != KRN_NTYPE_GROUP_EXPANDED && type != KRN_NTYPE_GROUP_COLLAPSED)
      continue;
    // Equal counts are required first, so the loop below stays within the group. A group at row 4
    // with 3 members is compared at rows 5, 6 and 7.
    if (list->get_group_member_count(row) != nodes.size())
      continue;
    bool match = true;
    for (int m = 0; match && m < nodes.size(); ++m)
    {
      const int member = row + 1 + m;
      match = list->get_tap_mode(member) == tap_mode &&
              plain_name(QString::fromUtf8(list->get_node_name(member))) == nodes[m];
    }
    if (match)
      return row;
  }
  return -1;
}

// True only if the group's table has the same number of entries as the state machine and gives
// each state its pattern. Entries are looked up by state name, so their order does not matter, and
// "1X0" equals "1x0". A missing table name or table gives false, which leaves the row choosable.
bool WEXA_STATE_MACHINE_DLG::mnemonics_unchanged(const QString& name, int group)
{
  QString table_name;
  if (!m_tx_manager->get_node_mnemonics_table_name(group, &table_name))
    return false;
  KRN_TX_SESSION* krn_tx_session = m_tx_manager->get_tx_session();
  WEXA_ASSERT(krn_tx_session != NULL);
  KRN_DATA_SESSION* krn_data_session = krn_tx_session->get_data_session();
  WEXA_ASSERT(krn_data_session != NULL);
  KRN_DATA_MNEMONICS* krn_data_mnemonics = krn_data_session->get_mnemonics();
  WEXA_ASSERT(krn_data_mnemonics != NULL);
  const KRN_DATA_MNEMONICS_TABLE* table = krn_data_mnemonics->find_table(table_name.toUtf8().constData());
  if (!table)
    return false;
  QStringList states, patterns;
  get_database().get_mnemonic_list(name, &states, &patterns);
  if (table->get_num_entries() != states.size() || states.size() != patterns.size())
    return false;
  for (int i = 0; i < states.size(); ++i)
  {
    const char* value = table->get_value(states[i].toUtf8().constData());
    if (!value || QString::fromUtf8(value).compare(patterns[i], Qt::CaseInsensitive) != 0)
      return false;
  }
  return true;
}

QString WEXA_STATE_MACHINE_DLG::new_table_name(const QString& name) const
{
  // "top|ctrl|state" gives "state_table"; without a '|', lastIndexOf returns -1 and the whole name
  // is used.
  const QString base = name.mid(name.lastIndexOf(QLatin1Char('|')) + 1) + QStringLiteral("_table");
  const KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  const KRN_DATA_MNEMONICS* mnemonics =
      session && session->get_data_session() ? session->get_data_session()->get_mnemonics() : nullptr;
  auto taken = [&](const QString& candidate)
  {
    if (mnemonics && mnemonics->find_table(candidate.toUtf8().constData()))
      return true;
    // Names proposed for earlier rows are not in the document yet. Without this check two state
    // machines ending in the same part would get the same table.
    for (int row = 0; row < m_table->get_model()->rowCount(); ++row)
    {
      const QStandardItem* item = m_table->get_model()->item(row, 1);
      if (item && item->text() == candidate)
        return true;
    }
    return false;
  };
  QString candidate = base;
  // Numbers are tried upward until one is free: "state_table", "state_table (1)", "state_table
  // (2)".
  for (int n = 1; taken(candidate); ++n)
    candidate = base + QStringLiteral(" (%1)").arg(n);
  return candidate;
}

// An empty result means that the row can be chosen. Recreate mode needs a tapped group whose table
// differs from the state machine; add mode needs nodes that are not tapped yet and, for
// post-fitting, exist after fitting. Only post-fitting results of add mode are cached.
QString WEXA_STATE_MACHINE_DLG::status_of(const QString& name, int entry, bool* cached)
{
  *cached = false;
  if (m_recreate)
  {
    const int group = find_tapped_group(name, entry);
    if (group < 0)
      return QString::fromLatin1(NOT_TAPPED);
    return mnemonics_unchanged(name, group) ? QString::fromLatin1(MNEMONICS_UNCHANGED) : QString();
  }
  if (entry == 1 && m_post_fitting_statuses_valid)
  {
    // Statuses were appended in the order of the names, so the index of the name finds its status.
    const QString status = m_post_fitting_statuses.value(m_post_fitting_names.indexOf(name));
    return status == QLatin1String(VALID) ? QString() : status;
  }
  QStringList nodes;
  get_database().get_node_list(name, &nodes);
  QString status;
  if (entry == 1)
  {
    // Registers that fitting pushed back are not in the fitted hierarchy.
    WEXA_MRV_MANAGER fitted(1);
    if (nodes.isEmpty() || !fitted.contains_all_names(nodes))
      status = QString::fromLatin1(UNTAPPABLE);
  }
  // Untappable takes precedence: the search for tapped nodes runs only when no status is set.
  if (status.isEmpty())
  {
    const KRN_TX_SIGNAL_NODES* list = m_tx_manager->get_nodes(-1);
    for (int row = 0; list && status.isEmpty() && row < list->get_node_count(); ++row)
    {
      const int type = list->get_node_display_type(row);
      if (type == KRN_NTYPE_GROUP_EXPANDED || type == KRN_NTYPE_GROUP_COLLAPSED)
        continue;
      const QString node = plain_name(QString::fromUtf8(list->get_node_name(row)));
      for (const QString& wanted : nodes)
      {
        // One shared node is enough here, in whichever tap mode, while find_tapped_group demands
        // the complete group.
        if (plain_name(wanted) == node)
          status = QString::fromLatin1(ALREADY_TAPPED);
      }
    }
  }
  if (entry == 1)
  {
    // The list gets one entry per name even for choosable rows, which keeps it parallel to
    // m_post_fitting_names.
    m_post_fitting_statuses.append(status.isEmpty() ? QString::fromLatin1(VALID) : status);
    *cached = true;
  }
  return status;
}

void WEXA_STATE_MACHINE_DLG::fill_table(int entry)
{
  if (entry == -1)
    return;
  QStandardItemModel* model = m_table->get_model();
  model->clear();
  // Clearing the model removed its columns and headers too, so labels and widths are set on every
  // fill.
  model->setHorizontalHeaderLabels({tr("State Machine Name"), tr("Mnemonic Table Name")});
  m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_table->setColumnWidth(0, COLUMN_WIDTH);
  m_table->setColumnWidth(1, COLUMN_WIDTH);
  // The model's reset clears the selection without a signal, so the view does not turn OK off by
  // itself.
  m_ok_button->setEnabled(false);

  WEXA_DATABASE_MANAGER& database = get_database();
  QStringList& names = entry == 0 ? m_pre_synthesis_names : m_post_fitting_names;
  // Read once per netlist; an empty list is asked for again at the next fill.
  if (names.isEmpty())
    database.get_state_machine_list(&names);
  bool caching = false;
  for (const QString& name : names)
  {
    const int row = model->rowCount();
    auto* name_item = new QStandardItem(name);
    auto* table_item = new QStandardItem(QString());
    model->setItem(row, 0, name_item);
    // The row's table cell is still blank while new_table_name scans the column, so a row never
    // collides with itself.
    model->setItem(row, 1, table_item);
    bool cached = false;
    const QString status = status_of(name, entry, &cached);
    caching = caching || cached;
    if (!status.isEmpty())
    {
      table_item->setText(status);
      make_gray(name_item);
      make_gray(table_item);
      continue;
    }
    QString table_name;
    // The group exists here, since status_of grays untapped rows in recreate mode. Keeping its
    // table name makes accept write under that name; a group without one falls through to a new
    // name.
    if (m_recreate && m_overwrite_check_box->isChecked())
      m_tx_manager->get_node_mnemonics_table_name(find_tapped_group(name, entry), &table_name);
    if (table_name.isEmpty())
      table_name = new_table_name(name);
    table_item->setText(table_name);
    name_item->setForeground(entry == 0 ? QColor(Qt::black) : QColor(0, 0, 255));
    name_item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table_item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // An existing table may itself be called "Not tapped" or the like. Such a row is grayed as if
    // it were a status.
    if (table_name.isEmpty() || is_status(table_name))
    {
      make_gray(name_item);
      make_gray(table_item);
    }
  }
  // Set only after the whole loop: during the first fill the status list is still growing and must
  // not be read as a cache.
  if (caching)
    m_post_fitting_statuses_valid = true;

  if (model->rowCount() == 0)
  {
    const char* empty = entry == 0 ? (m_recreate ? "No pre-synthesis state machines tapped"
                                                 : "No pre-synthesis state machines found")
                                   : (m_recreate ? "No post-fitting state machines tapped"
                                                 : "No post-fitting state machines found");
    // The message takes an ordinary row, grayed so that it can never be selected and reach accept.
    auto* message = new QStandardItem(tr(empty));
    auto* blank = new QStandardItem(QString());
    make_gray(message);
    make_gray(blank);
    model->setItem(0, 0, message);
    model->setItem(0, 1, blank);
    m_overwrite_check_box->setEnabled(false);
  }
  else
  {
    m_overwrite_check_box->setEnabled(true);
  }
  m_table->resizeRowsToContents();
}

void WEXA_STATE_MACHINE_DLG::accept()
{
  const int entry = get_netlist_selection();
  if (entry == -1)
    WEXA_INTERNAL_ERROR("current_selection != -1");
  const auto tap_mode = static_cast<KRN_DATA_WIRE_TAP_MODE>(entry == 1 ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS);
  WEXA_DATABASE_MANAGER& database = get_database();
  QList<int> rows;
  for (const QModelIndex& index : m_table->selectionModel()->selectedRows(0))
    rows.append(index.row());
  // The selection model does not promise table order, so sorting makes groups and tables come out
  // in the order shown.
  std::sort(rows.begin(), rows.end());
  {
    // Every chosen state machine in one undo step.
    WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
    for (const int row : rows)
    {
      const QString state_machine_name = m_table->get_model()->item(row, 0)->text();
      WEXA_ASSERT(state_machine_name != "");
      int group = -1;
      if (m_recreate)
      {
        // Recreating inserts no nodes; it only looks up the row of the group already there.
        group = find_tapped_group(state_machine_name, entry);
      }
      else
      {
        QStringList nodes;
        database.get_node_list(state_machine_name, &nodes);
        group = m_tx_manager->insert_nodes(state_machine_name, nodes, tap_mode, true);
        // The trigger's row of the new group, as the list shown holds it.
        KRN_TX_SIGNAL_NODES* list = m_tx_manager->get_nodes(-1);
        KRN_TX_TRIGGER* trigger = m_tx_manager->get_tx_trigger();
        if (group >= 0 && list && trigger && list != trigger)
        {
          // insert_nodes is taken to return a row of the trigger's list. When another list is
          // shown, the wire id of the group's first member, at group + 1, finds that member in the
          // shown list, and its parent is the row needed below.
          const int member = list->find_wire_row(trigger->get_node_wire_id(group + 1));
          group = member >= 0 ? list->get_group_parent(member) : -1;
        }
      }
      // A group that cannot be located gets no table, and the remaining rows are still handled.
      if (group < 0)
        continue;
      const QString mnemonic_table_name = m_table->get_model()->item(row, 1)->text();
      WEXA_ASSERT(mnemonic_table_name != "");
      QStringList states, patterns;
      database.get_mnemonic_list(state_machine_name, &states, &patterns);
      m_tx_manager->create_mnemonic_table(group, mnemonic_table_name, states, patterns);
    }
    if (!m_recreate)
      m_tx_manager->check_node_validity(-1);
    // One notification after the loop covers all the rows. The block then ends, so the step object
    // is gone before the dialog closes.
    step.notify(WEXA_UPDATE_VALUES | WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW);
  }
  LMTQ_DIALOG::accept();
}
