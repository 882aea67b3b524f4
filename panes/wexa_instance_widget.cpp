// The instance manager pane: its controls, the instance list, the status
// line and the commands.
#include "panes/wexa_instance_widget.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "panes/wexa_control_cmd_ela_int.h"
#include "panes/wexa_status_texts.h"
#include "widgets/wexa_palettes.h"
#include "widgets/wexa_pane_frame.h"
#include "widgets/wexa_pane_layout.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>
#include <quolsa/qls_control.h>
#include <quolsa/qls_nodes_scan.h>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <vector>

namespace
{

constexpr int INSTANCE_ICON = 163;
constexpr int CURRENT_INSTANCE_ICON = 164;
constexpr int STATUS_HELP_ICON = 146;
constexpr int BACKGROUND_COLOR = 295;

// Every cell carries the entry number and the power-up flag, so a handler can get from a cell to
// its instance without counting rows. Row and entry numbers differ as soon as one instance has a
// power-up trigger.
QStandardItem* make_item(const QString& text, int entry, bool power_up, bool editable)
{
  auto* item = new QStandardItem(text);
  item->setData(entry, WEXA_INSTANCE_WIDGET::ENTRY_ROLE);
  item->setData(power_up, WEXA_INSTANCE_WIDGET::POWER_UP_ROLE);
  item->setEditable(editable);
  return item;
}

}  // namespace

// ---------------------------------------------------------------- construction

WEXA_INSTANCE_WIDGET::WEXA_INSTANCE_WIDGET(QWidget* parent, WEXA_PANE_LAYOUT* pane_layout)
    : QFrame(parent), m_run_button(new QToolButton), m_autorun_button(new QToolButton), m_stop_button(new QToolButton),
      m_read_data_button(new QToolButton), m_status_line(new QLineEdit), m_status_help_button(new QToolButton),
      m_tree_view(new QTreeView), m_frame(pane_layout->get_frame_wnd()), m_tx_manager(pane_layout->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Instance Manager:")), LMTQ_INSTANCE_MANAGER_PANE_ACTION);
  QHBoxLayout* header = shape.get_header();
  header->setSpacing(6);
  const struct
  {
    QToolButton* m_button;
    LMTQ_ACTION_ENUM m_action;
    int m_icon;
    void (WEXA_INSTANCE_WIDGET::*m_slot)();
  } commands[] = {
      {m_run_button, LMTQ_RUN_ANALYSIS_ACTION, 401, &WEXA_INSTANCE_WIDGET::on_tools_go},
      {m_autorun_button, LMTQ_AUTORUN_ANALYSIS_ACTION, 9, &WEXA_INSTANCE_WIDGET::on_tools_repeat},
      {m_stop_button, LMTQ_STOP_ANALYSIS_ACTION, 490, &WEXA_INSTANCE_WIDGET::on_tools_stop},
      {m_read_data_button, LMTQ_READ_DATA_ACTION, 375, &WEXA_INSTANCE_WIDGET::on_tools_data},
  };
  for (const auto& command : commands)
  {
    QAction* action = m_tx_manager->get_action(command.m_action, QVariant());
    action->setIcon(lmtq_get_icon(command.m_icon));
    connect(action, &QAction::triggered, this, command.m_slot);
    // The button takes its icon, text and enabled state from the action, so on_selection_changed
    // only has to enable or disable the action.
    command.m_button->setDefaultAction(action);
    header->addWidget(command.m_button);
  }
  m_status_line->setReadOnly(true);
  // The line needs a known status text from the start: on_ela_status_help raises an internal error
  // for an empty line or a text without a message.
  set_status_line(wexa_status_text(WEXA_STATUS_INVALID_JTAG_CONFIGURATION), wexa_yellow_base_palette());
  header->addWidget(m_status_line);
  m_status_help_button->setIcon(lmtq_get_icon(STATUS_HELP_ICON));
  connect(m_status_help_button, &QToolButton::pressed, this, &WEXA_INSTANCE_WIDGET::on_ela_status_help);
  header->addWidget(m_status_help_button);
  // The close button follows at once: the status line takes the free width.
  shape.finish(m_tree_view, false);

  m_tree_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_tree_view->setAllColumnsShowFocus(true);
  // A double click makes the instance current (on_double_clicked), so it must not fold the row as
  // well.
  m_tree_view->setExpandsOnDoubleClick(false);
  // A name is edited by a click on a selected cell or by the edit key. The double click is left
  // out because it has its own meaning here.
  m_tree_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  m_tree_view->setModel(&m_model);
  // The labels stand in the order of the COLUMN_ constants, which the tooltips below and the cell
  // lookups use as indexes.
  m_model.setHorizontalHeaderLabels({tr("Instance"), tr("Status"), tr("LE usage"), tr("Memory usage"),
                                     tr("Small memory usage"), tr("Medium memory usage"), tr("Large memory usage")});
  m_model.horizontalHeaderItem(COLUMN_SMALL)->setToolTip(tr("Small Memory Block Types:Pebblo, Pebbla"));
  m_model.horizontalHeaderItem(COLUMN_MEDIUM)->setToolTip(tr("Medium Memory Block Types:Brixo, Brixa, Brixe, Brixu"));
  m_model.horizontalHeaderItem(COLUMN_LARGE)->setToolTip(tr("Large Memory Block Types:Grandum, Grandu, Grandi"));
  // Names, statuses and figures are read whole.
  m_tree_view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect_item_changed(true);

  // With this policy the view builds its menu from its own actions, in the order in which the loop
  // below adds them.
  m_tree_view->setContextMenuPolicy(Qt::ActionsContextMenu);
  const struct
  {
    LMTQ_ACTION_ENUM m_action;  // 0: a separator
    void (WEXA_INSTANCE_WIDGET::*m_slot)();
    QKeySequence m_shortcut;
  } context[] = {
      {LMTQ_INSTANCE_ADD_ACTION, &WEXA_INSTANCE_WIDGET::on_instance_add, QKeySequence()},
      {LMTQ_INSTANCE_DELETE_ACTION, &WEXA_INSTANCE_WIDGET::on_instance_delete, QKeySequence(QKeySequence::Delete)},
      {LMTQ_INSTANCE_RENAME_ACTION, &WEXA_INSTANCE_WIDGET::on_instance_rename, QKeySequence(Qt::Key_F2)},
      {LMTQ_ACTION_ENUM(0), nullptr, QKeySequence()},
      {LMTQ_INSTANCE_ENABLE_POWERUP_ACTION, &WEXA_INSTANCE_WIDGET::on_instance_enable_powerup, QKeySequence()},
      {LMTQ_INSTANCE_DISABLE_POWERUP_ACTION, &WEXA_INSTANCE_WIDGET::on_instance_disable_powerup, QKeySequence()},
      {LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION, &WEXA_INSTANCE_WIDGET::on_instance_duplicate_trigger, QKeySequence()},
      {LMTQ_ACTION_ENUM(0), nullptr, QKeySequence()},
      {LMTQ_INSTANCE_STATUS_HELP_ACTION, &WEXA_INSTANCE_WIDGET::on_instance_status_help, QKeySequence()},
  };
  for (const auto& entry : context)
  {
    if (entry.m_action == LMTQ_ACTION_ENUM(0))
    {
      auto* separator = new QAction(m_tree_view);
      separator->setSeparator(true);
      m_tree_view->addAction(separator);
      continue;
    }
    QAction* action = m_tx_manager->get_action(entry.m_action, QVariant());
    if (!entry.m_shortcut.isEmpty())
    {
      action->setShortcut(entry.m_shortcut);
      // The shortcut works only while a widget holding the action has the focus. With a wider
      // context, Delete pressed in another pane could reach on_instance_delete.
      action->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(action, &QAction::triggered, this, entry.m_slot);
    m_tree_view->addAction(action);
  }
  m_tx_manager->enable_action(LMTQ_INSTANCE_ADD_ACTION, true);

  wexa_connect_updates(m_tx_manager, this, &WEXA_INSTANCE_WIDGET::on_update, WEXA_UPDATE_INSTANCE);
  // Must come after setModel, which gives the view a new selection model; a connection made
  // earlier would stay with the old one.
  connect(m_tree_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &WEXA_INSTANCE_WIDGET::on_selection_changed);
  connect(m_tree_view, &QAbstractItemView::doubleClicked, this, &WEXA_INSTANCE_WIDGET::on_double_clicked);
}

WEXA_INSTANCE_WIDGET::~WEXA_INSTANCE_WIDGET()
{
  // Acquisitions still running report to no pane from now on: each is
  // stopped, and its callback goes at its last status.
  const std::set<WEXA_CONTROL_CMD_ELA_INT*> live = m_live_callbacks;
  // The loop runs over a copy and the member is already empty, so nothing that stop sets off can
  // disturb the iteration.
  m_live_callbacks.clear();
  for (WEXA_CONTROL_CMD_ELA_INT* callback : live)
  {
    // Looked up before detach, because after a false result the callback may be gone and its
    // pointer can no longer be used.
    const int entry = m_tx_manager->get_acquisition_entry(callback);
    // True means that the final status came but its event was not handled yet. The pane then has
    // to delete the callback itself, since Qt drops the events still queued for a destroyed
    // object.
    if (callback->detach())
      delete callback;
    else if (entry >= 0)
      m_tx_manager->stop(entry);  // may give the last status, and so delete the callback, at once
  }
}

QList<QToolButton*> WEXA_INSTANCE_WIDGET::get_command_buttons() const
{
  return {m_run_button, m_autorun_button, m_stop_button, m_read_data_button, m_status_help_button};
}

void WEXA_INSTANCE_WIDGET::connect_item_changed(bool on)
{
  // Qt would accept a second connection and call the slot twice for each change, so a repeated
  // call does nothing. Calls are not counted: in nested off/on pairs the inner "on" connects the
  // slot again at once.
  if (on == m_item_changed_connected)
    return;
  m_item_changed_connected = on;
  if (on)
    connect(&m_model, &QStandardItemModel::itemChanged, this, &WEXA_INSTANCE_WIDGET::on_item_changed);
  else
    disconnect(&m_model, &QStandardItemModel::itemChanged, this, &WEXA_INSTANCE_WIDGET::on_item_changed);
}

// ---------------------------------------------------------------- the list

void WEXA_INSTANCE_WIDGET::update_instance_list()
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  // Without a session the count is 0, so rows left from an earlier document are removed.
  const int n = session ? m_tx_manager->get_num_instances() : 0;
  const int current = m_tx_manager->get_current_instance_index();

  // Up to date when the rows follow the entries, names and power-up rows.
  int e = 0;
  // r counts rows and e counts entries. An instance with a power-up trigger takes two entries but
  // one top row with a child. With A (power-up) and B the entries are 0, 1 and 2: row 0 starts at
  // entry 0, row 1 at entry 2, and e ends at 3, which must equal n.
  bool up_to_date = true;
  for (int r = 0; r < m_model.rowCount() && up_to_date; ++r)
  {
    if (e >= n)
    {
      up_to_date = false;
      break;
    }
    const bool has_child = m_model.item(r, 0)->rowCount() > 0;
    const bool power_up = session->is_power_up_trigger(e);
    if (m_model.item(r, 0)->text() != QString::fromUtf8(m_tx_manager->get_instance_name_at(e)) || has_child != power_up)
      up_to_date = false;
    e += power_up ? 2 : 1;
  }
  // Another document has a list of its own, whatever its names (and
  // wherever its session was made).
  if (up_to_date && e == n && m_tx_manager->get_document_serial() == m_list_document)
    return;
  m_list_document = m_tx_manager->get_document_serial();

  // Cells are filled by code from here on, and none of these changes may be taken for a rename by
  // the user.
  connect_item_changed(false);
  // Removes the rows only. Clearing the model would also drop the header labels and tooltips set
  // in the constructor.
  m_model.removeRows(0, m_model.rowCount());
  QItemSelectionModel* selection = m_tree_view->selectionModel();
  for (e = 0; e < n; ++e)
  {
    QList<QStandardItem*> row;
    // The name is the one editable cell of a row; on_item_changed relies on that column to
    // recognise a rename.
    QStandardItem* name = make_item(QString::fromUtf8(m_tx_manager->get_instance_name_at(e)), e, false, true);
    name->setIcon(lmtq_get_icon(e == current ? CURRENT_INSTANCE_ICON : INSTANCE_ICON));
    row << name;
    QStandardItem* status = make_item(wexa_status_text(WEXA_STATUS_NOT_RUNNING), e, false, false);
    row << status;
    // These cells start empty; on_update calls refresh_resource_columns right after this method.
    for (int c = COLUMN_LE; c < COLUMN_COUNT; ++c)
      row << make_item(QString(), e, false, false);
    m_model.appendRow(row);
    if (session->is_power_up_trigger(e))
    {
      // Steps to the trigger's own entry, which the child then carries. For entries 0 and 1 of one
      // instance the name cell keeps 0, the child gets 1, and the loop goes on with entry 2.
      ++e;
      QStandardItem* child = make_item(tr("Power-Up Trigger"), e, true, false);
      child->setBackground(e == current ? wexa_highlight_brush() : get_background_brush());
      name->appendRow(child);
      // Possible only now that the row is in the model, as an item outside a model has no valid
      // index to expand.
      m_tree_view->expand(name->index());
      if (e == current)
        selection->setCurrentIndex(child->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    else if (e == current)
      selection->setCurrentIndex(status->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Acquisitions in progress keep showing their last status, on the row
  // their instance has now.
  for (auto it = m_shown_status.constBegin(); it != m_shown_status.constEnd(); ++it)
    set_status_cell(status_item_of(m_tx_manager->get_acquisition_entry(it.key())), it->m_text, it->m_brush);
  connect_item_changed(true);
}

// The number is read in one of two ways. With tab_rule it is a row number and no power-up row is
// highlighted; otherwise it is an entry number. With A (power-up) and B, tab 1 marks B, while
// entry 1 marks A's power-up row and entry 2 marks B.
void WEXA_INSTANCE_WIDGET::mark_current_rows(int current_entry, bool tab_rule)
{
  // Setting an icon changes the name cell and would reach on_item_changed as if the user had
  // edited it.
  connect_item_changed(false);
  for (int r = 0; r < m_model.rowCount(); ++r)
  {
    QStandardItem* item = m_model.item(r, 0);
    const bool current = tab_rule ? r == current_entry : item->data(ENTRY_ROLE).toInt() == current_entry;
    item->setIcon(lmtq_get_icon(current ? CURRENT_INSTANCE_ICON : INSTANCE_ICON));
    for (int c = 0; c < item->rowCount(); ++c)
    {
      QStandardItem* child = item->child(c, 0);
      const bool child_current = !tab_rule && child->data(ENTRY_ROLE).toInt() == current_entry;
      child->setBackground(child_current ? wexa_highlight_brush() : get_background_brush());
    }
  }
  connect_item_changed(true);
}

// Compares the entries of the top rows only. A power-up trigger's own entry, or one that is not in
// the list, gives null, which set_status_cell accepts.
QStandardItem* WEXA_INSTANCE_WIDGET::status_item_of(int entry) const
{
  for (int r = 0; r < m_model.rowCount(); ++r)
  {
    if (m_model.item(r, 0)->data(ENTRY_ROLE).toInt() == entry)
      return m_model.item(r, COLUMN_STATUS);
  }
  return nullptr;
}

QBrush WEXA_INSTANCE_WIDGET::get_background_brush()
{
  return QBrush(LMTQ_COLOR(BACKGROUND_COLOR).get_color(), Qt::SolidPattern);
}

void WEXA_INSTANCE_WIDGET::set_status_cell(QStandardItem* cell, const QString& text, const QBrush& brush)
{
  // Null comes from status_item_of when the entry has no top row; there is then no cell to show
  // the status in.
  if (!cell)
    return;
  cell->setText(text);
  cell->setBackground(brush);
}

// ---------------------------------------------------------------- notifications

void WEXA_INSTANCE_WIDGET::on_update(QObject*, int hint)
{
  const unsigned bits = static_cast<unsigned>(hint);
  if (!(bits & WEXA_UPDATE_INSTANCE))
    return;
  // The short path leaves the list alone. The text has to be set before on_selection_changed,
  // which reads it back and keeps the run actions off while the line says that it waits for JTAG.
  if (bits & WEXA_UPDATE_STATUS_ONLY)
  {
    set_status_line(wexa_status_text(WEXA_STATUS_WAITING_FOR_JTAG), wexa_yellow_base_palette());
    on_selection_changed();
    return;
  }
  // The order matters: the resource cells belong to the rows made here, and on_selection_changed
  // needs both the new rows and the new text of the status line.
  update_instance_list();
  refresh_resource_columns();
  refresh_status_line();
  on_selection_changed();
  // Hides the widgets only; the actions behind the buttons keep their enabled state.
  const bool shown = WEXA_TX_MANAGER::cfg_show_duplicate_buttons();
  for (QWidget* widget : std::initializer_list<QWidget*>{m_run_button, m_autorun_button, m_stop_button,
                                                         m_read_data_button, m_status_line, m_status_help_button})
    widget->setVisible(shown);
}

void WEXA_INSTANCE_WIDGET::set_status_line(const QString& text, const QPalette& palette)
{
  // The text is also read back as state: on_selection_changed compares it and on_ela_status_help
  // finds its message by it. It should therefore be one of the wexa_status_text texts.
  m_status_line->setText(text);
  m_status_line->setPalette(palette);
}

void WEXA_INSTANCE_WIDGET::refresh_status_line()
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  // A null name becomes an empty array, so a missing session, chain or device all end in the first
  // branch below.
  const QByteArray hardware = session ? QByteArray(session->get_jtag_chain_name()) : QByteArray();
  const QByteArray device = session ? QByteArray(session->get_jtag_device_name()) : QByteArray();
  // Both are filled by the call inside the chain of conditions, and the branch after it reads
  // reroute. When both are set, compile wins. They start false so that they have a value if the
  // call leaves them alone.
  bool compile = false, reroute = false;
  if (hardware.isEmpty() || device.isEmpty())
    set_status_line(wexa_status_text(WEXA_STATUS_INVALID_JTAG_CONFIGURATION), wexa_yellow_base_palette());
  else if (m_tx_manager->get_current_instance_index() < 0 || m_tx_manager->get_num_instances() == 0)
    set_status_line(wexa_status_text(WEXA_STATUS_NO_INSTANCES), wexa_yellow_base_palette());
  else if (m_tx_manager->is_empty() || m_tx_manager->get_node_count(-1) == 0)
    set_status_line(wexa_status_text(WEXA_STATUS_NO_NODES), wexa_yellow_base_palette());
  else if (m_tx_manager->is_compile_or_reroute_needed(&compile, &reroute) && compile)
    set_status_line(wexa_status_text(WEXA_STATUS_COMPILE_DESIGN), wexa_red_base_palette());
  else if (reroute)
    set_status_line(wexa_status_text(WEXA_STATUS_REROUTE_DESIGN), wexa_red_base_palette());
  else if (m_tx_manager->is_any_instance_acquiring())
    set_status_line(wexa_status_text(WEXA_STATUS_ACQUISITION_IN_PROGRESS), wexa_green_base_palette());
  else
  {
    // One scan of the chain, for this check only.
    QLS_CONTROL_NODES_SCAN scan;
    // Reached only when no earlier branch applied, so the chain is not scanned while an
    // acquisition is reported in progress. The names have to be set before rescan, which works on
    // them.
    scan.set_hardware_name(hardware.constData());
    scan.set_device_name(device.constData());
    scan.rescan();
    if (!scan.is_device_available() || scan.is_jtag_comm_error())
      set_status_line(wexa_status_text(WEXA_STATUS_INVALID_JTAG_CONFIGURATION), wexa_yellow_base_palette());
    else if (m_tx_manager->is_program_needed(&scan))
      set_status_line(wexa_status_text(WEXA_STATUS_PROGRAM_DEVICE), wexa_red_base_palette());
    else
      set_status_line(wexa_status_text(WEXA_STATUS_READY_TO_ACQUIRE), wexa_read_only_palette());
  }
}

// ---------------------------------------------------------------- selection

QList<QModelIndex> WEXA_INSTANCE_WIDGET::selected_rows() const
{
  // A selected power-up row counts as a row of its own here. Its index lies below the instance's
  // row, so its row() is 0 and not a position in the list.
  return m_tree_view->selectionModel()->selectedRows(COLUMN_INSTANCE);
}

int WEXA_INSTANCE_WIDGET::selected_row_count() const { return selected_rows().count(); }

bool WEXA_INSTANCE_WIDGET::is_row_or_child_selected(int row) const
{
  QItemSelectionModel* selection = m_tree_view->selectionModel();
  QStandardItem* item = m_model.item(row, 0);
  if (selection->isRowSelected(row, QModelIndex()))
    return true;
  // The power-up row, when there is one, is row 0 below the name cell.
  return item->rowCount() > 0 && selection->isRowSelected(0, item->index());
}

// Gives each instance once, even when its row and its power-up row are both selected, and with the
// instance's own entry. If only the power-up row of the first instance is selected, the result is
// row 0 with entry 0, and *power_up_row is true.
QList<WEXA_INSTANCE_WIDGET::SELECTED> WEXA_INSTANCE_WIDGET::selected_instances(bool* power_up_row) const
{
  if (power_up_row)
    *power_up_row = false;
  QList<SELECTED> out;
  for (int r = 0; r < m_model.rowCount(); ++r)
  {
    QStandardItem* item = m_model.item(r, 0);
    const bool row_selected = m_tree_view->selectionModel()->isRowSelected(r, QModelIndex());
    const bool child_selected = item->rowCount() > 0 && m_tree_view->selectionModel()->isRowSelected(0, item->index());
    if (child_selected && power_up_row)
      *power_up_row = true;
    if (row_selected || child_selected)
      out.append({r, item->data(ENTRY_ROLE).toInt()});
  }
  return out;
}

bool WEXA_INSTANCE_WIDGET::is_idle(int entry) const
{
  // An empty document counts as idle, and its acquisition state is not asked for.
  return m_tx_manager->is_empty() || wexa_is_acq_state_idle(m_tx_manager->get_acq_state(entry));
}

void WEXA_INSTANCE_WIDGET::on_selection_changed()
{
  const int count = selected_row_count();
  bool power_up_row = false;
  bool run = false, stop = false;
  // A mixed selection turns on both groups: with one idle and one running instance, run and stop
  // are both offered. Each command then skips the instances it does not fit.
  for (const SELECTED& s : selected_instances(&power_up_row))
  {
    if (is_idle(s.m_entry))
      run = true;
    else
      stop = true;
  }
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  QString name;
  // The name itself is not used, only whether there is one. Stop stays as found above, so a
  // running acquisition can still be ended.
  if (!m_tx_manager->get_jtag_hardware(&name) || !m_tx_manager->get_jtag_device(&name) ||
      m_status_line->text() == wexa_status_text(WEXA_STATUS_WAITING_FOR_JTAG))
    run = false;
  m_tx_manager->enable_action(LMTQ_INSTANCE_RENAME_ACTION, count == 1 && !power_up_row);
  m_tx_manager->enable_action(LMTQ_RUN_ANALYSIS_ACTION, run);
  m_tx_manager->enable_action(LMTQ_AUTORUN_ANALYSIS_ACTION, run);
  m_tx_manager->enable_action(LMTQ_READ_DATA_ACTION, run);
  m_tx_manager->enable_action(LMTQ_STOP_ANALYSIS_ACTION, stop);
  m_tx_manager->enable_action(LMTQ_INSTANCE_STATUS_HELP_ACTION, count == 1);

  // In any other lock mode the commands that change the instance list are off. The acquisition
  // actions were set above and are not affected by this return.
  if (m_tx_manager->get_lock_mode(false) != WEXA_LOCK_MODE_ALL)
  {
    for (LMTQ_ACTION_ENUM id :
         {LMTQ_INSTANCE_ADD_ACTION, LMTQ_INSTANCE_DELETE_ACTION, LMTQ_INSTANCE_ENABLE_POWERUP_ACTION,
          LMTQ_INSTANCE_DISABLE_POWERUP_ACTION, LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION})
      m_tx_manager->enable_action(id, false);
    return;
  }
  // can_enable needs a selected instance row without a trigger; can_disable needs a trigger,
  // reached by its own row or by its instance's row. With rows of both kinds selected, both
  // commands are on.
  bool can_enable = false, can_disable = false, row_with_child = false;
  QItemSelectionModel* selection = m_tree_view->selectionModel();
  for (int r = 0; r < m_model.rowCount(); ++r)
  {
    QStandardItem* item = m_model.item(r, 0);
    const int entry = item->data(ENTRY_ROLE).toInt();
    const bool row_selected = selection->isRowSelected(r, QModelIndex());
    const bool child_selected = item->rowCount() > 0 && selection->isRowSelected(0, item->index());
    const bool has_power_up = session && session->is_power_up_trigger(entry);
    can_enable = can_enable || (row_selected && !has_power_up);
    can_disable = can_disable || child_selected || (row_selected && has_power_up);
    row_with_child = row_with_child || (row_selected && child_selected);
  }
  // Without a document there is nothing to add an instance to.
  m_tx_manager->enable_action(LMTQ_INSTANCE_ADD_ACTION, session != nullptr);
  m_tx_manager->enable_action(LMTQ_INSTANCE_DELETE_ACTION, count > 0);
  m_tx_manager->enable_action(LMTQ_INSTANCE_ENABLE_POWERUP_ACTION, count > 0 && can_enable);
  m_tx_manager->enable_action(LMTQ_INSTANCE_DISABLE_POWERUP_ACTION, count > 0 && can_disable);
  // on_instance_duplicate_trigger handles each selected row by itself, so an instance selected
  // together with its own power-up row would be passed twice, once by each entry.
  m_tx_manager->enable_action(LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION, count > 0 && can_disable && !row_with_child);
}

// ---------------------------------------------------------------- acquisition commands

void WEXA_INSTANCE_WIDGET::start(bool repeat)
{
  std::vector<QLS_CONTROL::ACQ_PARAMETER> requests;
  for (const SELECTED& s : selected_instances())
  {
    // The action is on as soon as one selected instance is idle, so the busy ones have to be left
    // out here.
    if (!is_idle(s.m_entry))
      continue;
    QLS_CONTROL::ACQ_PARAMETER request;
    // A callback for each request, with this pane as the target of its events. Until run returns
    // it is not in m_live_callbacks.
    request.m_callback = new WEXA_CONTROL_CMD_ELA_INT(this, s.m_entry);
    request.m_repeat = repeat;
    requests.push_back(request);
  }
  // run changes the vector, so only what it holds afterwards may be used.
  m_tx_manager->run(&requests);
  // What run left in the vector was started; it deleted the others.
  for (const QLS_CONTROL::ACQ_PARAMETER& request : requests)
    m_live_callbacks.insert(static_cast<WEXA_CONTROL_CMD_ELA_INT*>(request.m_callback));
  on_selection_changed();
}

void WEXA_INSTANCE_WIDGET::on_tools_go() { start(false); }

void WEXA_INSTANCE_WIDGET::on_tools_repeat() { start(true); }

void WEXA_INSTANCE_WIDGET::on_tools_stop()
{
  for (const SELECTED& s : selected_instances())
  {
    if (!is_idle(s.m_entry))
      m_tx_manager->stop(s.m_entry);
  }
  std::vector<QLS_CONTROL::ACQ_PARAMETER> none;
  m_tx_manager->run(&none);
  on_selection_changed();
}

void WEXA_INSTANCE_WIDGET::on_tools_data()
{
  for (int r = m_model.rowCount() - 1; r >= 0; --r)
  {
    if (!is_row_or_child_selected(r))
      continue;
    const int entry = m_model.item(r, 0)->data(ENTRY_ROLE).toInt();
    // Starts at 0 so that an entry whose depth is not filled in is skipped like one without
    // samples.
    int depth = 0;
    m_tx_manager->get_sample_depth(&depth, entry);
    if (m_tx_manager->is_empty() || depth == 0 || !is_idle(entry))
      continue;
    // A failed read is shown in the status line and in the row's cell, and the loop still goes on
    // to the other selected rows.
    if (!m_tx_manager->read_data(entry))
    {
      set_status_line(wexa_status_text(WEXA_STATUS_JTAG_COMMUNICATION_ERROR), wexa_yellow_base_palette());
      set_status_cell(m_model.item(r, COLUMN_STATUS), wexa_status_text(WEXA_STATUS_NOT_RUNNING),
                      get_background_brush());
    }
  }
}

// ---------------------------------------------------------------- instance commands

void WEXA_INSTANCE_WIDGET::on_instance_add()
{
  m_tx_manager->add_instance();
  // The list is not touched here: the WEXA_UPDATE_INSTANCE bit makes on_update rebuild it.
  m_tx_manager->update_all_views(
      nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_JTAG | WEXA_UPDATE_INSTANCE));
}

void WEXA_INSTANCE_WIDGET::on_instance_delete()
{
  // Checked for all instances, not just the selected ones, and before the question, so the user is
  // not asked about something that will be refused.
  if (m_tx_manager->is_any_instance_acquiring())
  {
    wexa_show(wexa_msg_o_cant_delete_instance(), this);
    return;
  }
  if (wexa_ask(wexa_msg_yn_no_undo_support(), this) != MSG_ANSWER_YES)
    return;
  // Goes from the last row up, because removing an instance moves the entries after it. With A, B
  // and C at 0, 1 and 2, deleting A and C removes 2 and then 0; the other way round, C would
  // already have moved to 1.
  for (int r = m_model.rowCount() - 1; r >= 0; --r)
  {
    if (is_row_or_child_selected(r))
      m_tx_manager->remove_instance(m_model.item(r, 0)->data(ENTRY_ROLE).toInt());
  }
  m_tx_manager->update_all_views(
      nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_JTAG | WEXA_UPDATE_INSTANCE));
}

void WEXA_INSTANCE_WIDGET::on_instance_rename()
{
  const QList<QModelIndex> rows = selected_rows();
  // on_selection_changed enables the action for exactly one selected row, so another count here is
  // a program error.
  if (rows.count() != 1)
    WEXA_INTERNAL_ERROR("selected_rows.count() == 1");
  // Only opens the editor; the new name arrives later in on_item_changed.
  m_tree_view->edit(rows.first().siblingAtColumn(COLUMN_INSTANCE));
}

void WEXA_INSTANCE_WIDGET::on_item_changed(QStandardItem* item)
{
  // Status and resource cells are also changed by code while the slot is connected, for example in
  // on_tools_data. Only the name cell of an instance row can be a rename.
  if (!item || item->column() != COLUMN_INSTANCE || item->data(POWER_UP_ROLE).toBool())
    return;
  const int entry = item->data(ENTRY_ROLE).toInt();
  if (!m_tx_manager->get_instance_at(entry))
    WEXA_INTERNAL_ERROR("return_value != NULL");
  // A copy of its own, taken before the rename, since the call needs the old and the new name
  // together.
  const QByteArray old_name = m_tx_manager->get_instance_name_at(entry);
  const QByteArray new_name = item->text().toUtf8();
  // The name is checked in UTF-8, the form passed on to the rename, where a letter outside ASCII
  // takes more than one byte.
  if (!krn_is_within_length(new_name.constData(), KRN_MAX_NAME_LENGTH))
    wexa_show(wexa_msg_o_name_too_long(KRN_MAX_NAME_LENGTH), this);
  else if (item->text() != QString::fromUtf8(old_name))
    m_tx_manager->rename_instance_set(new_name.constData(), old_name.constData());
  // A name the data library refused goes back at once.
  connect_item_changed(false);
  // Runs after each outcome, so the cell shows the name the manager really holds. The slot is off
  // because setText reports a change and would call this method again from within itself.
  item->setText(QString::fromUtf8(m_tx_manager->get_instance_name_at(entry)));
  connect_item_changed(true);
}

void WEXA_INSTANCE_WIDGET::on_instance_enable_powerup()
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  bool changed = false;
  // Goes from the last row up, because a new trigger takes the entry after its instance. With A at
  // 0 and B at 1, enabling A first would move B to 2 while its row still says 1.
  for (int r = m_model.rowCount() - 1; r >= 0; --r)
  {
    const int entry = m_model.item(r, 0)->data(ENTRY_ROLE).toInt();
    // Only the instance row counts, not the power-up row, which exists only where a trigger is
    // already enabled.
    if (!m_tree_view->selectionModel()->isRowSelected(r, QModelIndex()) || session->is_power_up_trigger(entry))
      continue;
    m_tx_manager->enable_powerup_trigger(entry, true);
    // Asks the session again instead of taking the call's success for granted, so the views are
    // updated only when a trigger was really added.
    changed = session->is_power_up_trigger(entry) || changed;
  }
  if (changed)
    m_tx_manager->update_all_views(
        nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_JTAG | WEXA_UPDATE_INSTANCE));
}

void WEXA_INSTANCE_WIDGET::on_instance_disable_powerup()
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  bool changed = false;
  // From the last row up again: taking away a trigger moves the entries after it down by one, and
  // the rows still to be visited keep the right numbers.
  for (int r = m_model.rowCount() - 1; r >= 0; --r)
  {
    const int entry = m_model.item(r, 0)->data(ENTRY_ROLE).toInt();
    // Either row will do here: selecting the instance or just its power-up row disables the
    // trigger.
    if (!is_row_or_child_selected(r) || !session->is_power_up_trigger(entry))
      continue;
    m_tx_manager->enable_powerup_trigger(entry, false);
    changed = !session->is_power_up_trigger(entry) || changed;
  }
  if (changed)
    m_tx_manager->update_all_views(
        nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_JTAG | WEXA_UPDATE_INSTANCE));
}

void WEXA_INSTANCE_WIDGET::on_instance_duplicate_trigger()
{
  // For a power-up row this passes the trigger's own entry, for an instance row that of the
  // instance.
  for (const QModelIndex& index : selected_rows())
    m_tx_manager->duplicate_powerup_trigger(index.data(ENTRY_ROLE).toInt());
  // With a single instance the layout is updated in a call of its own before the other parts; with
  // several, one call carries everything. None of the calls names WEXA_UPDATE_INSTANCE.
  if (m_model.rowCount() == 1)
  {
    m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT));
    m_tx_manager->update_all_views(nullptr,
                                   static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_VIEW |
                                                    WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_CONFIG | WEXA_UPDATE_LOG));
  }
  else
    m_tx_manager->update_all_views(nullptr,
                                   static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_VIEW |
                                                    WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_CONFIG | WEXA_UPDATE_LOG));
}

void WEXA_INSTANCE_WIDGET::on_double_clicked(const QModelIndex& index)
{
  if (!index.isValid())
    return;
  // Reads the name cell, so a double click in any column works. On a power-up row this gives the
  // trigger's entry, which then becomes the current one.
  const int entry = index.siblingAtColumn(COLUMN_INSTANCE).data(ENTRY_ROLE).toInt();
  m_tx_manager->set_instance(entry);
  // Marked here because the updates below do not name WEXA_UPDATE_INSTANCE, the bit on_update
  // needs. The new instance is set first, so that views asking for the current one get it.
  mark_current_rows(entry, false);
  m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_LAYOUT));
  m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
}

void WEXA_INSTANCE_WIDGET::on_sel_change_instance_tab(int tab)
{
  // Tab -1 (the last tab went) marks no row.
  mark_current_rows(tab, true);
}

// ---------------------------------------------------------------- status help

void WEXA_INSTANCE_WIDGET::on_ela_status_help()
{
  const QString window_text = m_status_line->text();
  if (window_text.isEmpty())
    WEXA_INTERNAL_ERROR("window_text != \"\"");
  // The shown text is the key to its help message, so each text put into the line must have one.
  const MSG_BASE* msg = wexa_find_status_text_msg(window_text);
  if (!msg)
    WEXA_INTERNAL_ERROR("msg != NULL");
  wexa_show_msg_help(*msg, this);
}

void WEXA_INSTANCE_WIDGET::on_instance_status_help()
{
  const QList<QModelIndex> rows = selected_rows();
  if (rows.count() != 1)
    WEXA_INTERNAL_ERROR("selected_rows.count() == 1");
  QModelIndex row = rows.first();
  // A power-up row has just the one cell; the status text is in the row of its instance.
  if (row.parent().isValid())
    row = row.parent();
  const QString window_text = row.siblingAtColumn(COLUMN_STATUS).data().toString();
  if (window_text.isEmpty())
    WEXA_INTERNAL_ERROR("window_text != \"\"");
  // The texts with a number or a state name share one message.
  const bool progress = window_text.startsWith(QLatin1String("Trigger level ")) ||
                        window_text.startsWith(QLatin1String("Currently in state "));
  // Such a text changes with its number or name and would not be found as it stands. "Trigger
  // level 3", for example, is looked up by the fixed WEXA_STATUS_TRIGGER_LEVEL text, so the
  // prefixes above must match the texts put into the cells.
  const MSG_BASE* msg = wexa_find_status_text_msg(progress ? wexa_status_text(WEXA_STATUS_TRIGGER_LEVEL) : window_text);
  if (!msg)
    WEXA_INTERNAL_ERROR("msg != NULL");
  wexa_show_msg_help(*msg, this);
}
