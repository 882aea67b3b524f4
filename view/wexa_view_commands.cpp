// The node table's context menu and its node commands: delete, select all,
// find, aliases, grouping, inversion, bus bit order and display format,
// plug-ins, mnemonic tables and state machines, each with the enabler the
// menus call before they show.
#include "view/wexa_view.h"
#include "view/wexa_view_hints.h"

#include "base/wexa_internal_error.h"

#include "core/wexa_msgs.h"
#include "core/wexa_node.h"
#include "core/wexa_plugin_struct.h"
#include "core/wexa_tx_manager.h"
#include "view/table/wexa_manager_order_list.h"
#include "view/table/wexa_node_reorder.h"
#include "view/wexa_view_dialogs.h"
#include "view/wexa_view_window.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>
#include <tirvol/trv_manager.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>
#include <map>

namespace
{

// The fixed entries of the frame's bus display format menu: the eleven
// formats and their separators.
const int FIXED_FORMAT_ENTRIES = 13;
// Key of the dynamic property that holds a mnemonic table's real name on its menu action.
// on_update_bus_display_format_menu sets it and on_bus_display_format reads it back, because the
// action's text has its ampersands doubled.
const char* const TABLE_NAME_PROPERTY = "mnemonic table";
const char* const ACTIVE_TAB_KEY = "active tab";
const int SETUP_PAGE = 1;

// The format actions by display type (1 to 11).
const std::map<int, LMTQ_ACTION_ENUM>& format_actions()
{
  // Built on the first call and shared after that. Mnemonic and plug-in formats have no entry, as
  // their actions are created per table each time the format menu is updated, so a lookup for them
  // ends at end().
  static const std::map<int, LMTQ_ACTION_ENUM> actions = {
      {KRN_GTYPE_BINARY, LMTQ_DISPLAY_BINARY_ACTION},
      {KRN_GTYPE_SIGNED_TWOS, LMTQ_DISPLAY_SIGNED_TWOS_COMPLEMENT_ACTION},
      {KRN_GTYPE_SIGNED_MAGNITUDE, LMTQ_DISPLAY_SIGNED_MAGNITUDE_ACTION},
      {KRN_GTYPE_UNSIGNED, LMTQ_DISPLAY_UNSIGNED_DECIMAL_ACTION},
      {KRN_GTYPE_HEX, LMTQ_DISPLAY_HEXADECIMAL_ACTION},
      {KRN_GTYPE_OCTAL, LMTQ_DISPLAY_OCTAL_ACTION},
      {KRN_GTYPE_ASCII, LMTQ_DISPLAY_ASCII_ACTION},
      {8, LMTQ_DISPLAY_BAR_CHART_ACTION},
      {9, LMTQ_DISPLAY_LINE_CHART_ACTION},
      {10, LMTQ_DISPLAY_SIGNED_BAR_CHART_ACTION},
      {11, LMTQ_DISPLAY_SIGNED_LINE_CHART_ACTION},
  };
  return actions;
}

}  // namespace

// ---------------------------------------------------------------- the context menu

QMenu* WEXA_VIEW::prepare_context_menu(const QPoint& point)
{
  if (!m_frame_wnd)
    return nullptr;
  int row = 0;
  int column = 0;
  QRect cell;
  const bool hit = hit_test(point, &row, &column, &cell);
  const bool node_row = hit && row >= WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
  // A click outside the table, or on a column with no menu of its own, falls back to the menu of
  // column 2.
  int menu_column = hit && m_context_menus.contains(column) ? column : 2;
  // On a node row this branch returns before the selection code below, so a right click on a
  // waveform leaves the selection as it was. The sample is taken in row 0 only; a click on another
  // header row still gets the menu but sets no sample.
  if (hit && column == WEXA_TABLE_WAVEFORM_COLUMN)
  {
    // The waveform submenu in the header bands only.
    if (row == 0)
      m_context_sample = x_to_sample(point, true);
    if (node_row)
      return nullptr;
  }
  else if (hit && !node_row)
  {
    menu_column = 2;
  }
  // Remembers which level column was clicked, counted from the first level column, for the
  // commands of that menu. Header clicks don't reach this, since only node rows pass the test.
  if (node_row && menu_column >= 9 && menu_column <= 21)
    m_clicked_level = menu_column - WEXA_TABLE_FIRST_LEVEL_COLUMN;
  if (node_row && column != WEXA_TABLE_WAVEFORM_COLUMN)
  {
    const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
    // A right click inside the selection keeps it, so the menu's command works on all the selected
    // nodes. A click on an unselected node makes that node the whole selection first: with nodes 1
    // and 2 selected, a click on 2 keeps both, a click on 5 leaves just 5.
    if (!is_node_selected(node))
    {
      select_all_rows(false);
      select_node(node, true);
      update();
    }
  }
  return m_context_menus.value(menu_column, nullptr);
}

void WEXA_VIEW::contextMenuEvent(QContextMenuEvent* event)
{
  // exec() returns only after the menu has closed, so a command chosen from it runs while
  // m_context_sample still holds the clicked sample. A non-blocking popup would let the reset
  // below come first.
  if (QMenu* menu = prepare_context_menu(event->pos()))
    menu->exec(event->globalPos());
  // The sample of the time-bar band counts for this menu only: the same
  // actions in the frame's menus have none.
  m_context_sample = -1;
}

// ---------------------------------------------------------------- enablers

void WEXA_VIEW::on_update_edit_menu()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  // The actions belong to the transaction manager, not to this view, so a view without the focus
  // must leave their state alone.
  if (QApplication::focusWidget() != this || !hasFocus())
    return;
  TRV_MANAGER* trv_mgr = TRV_MANAGER::get_instance();
  if (trv_mgr == nullptr)
    WEXA_INTERNAL_ERROR("trv_mgr != NULL");
  m_tx_manager->enable_action(LMTQ_DELETE_ACTION, on_update_edit_delete());
  m_tx_manager->enable_action(LMTQ_SELECT_ALL_ACTION, on_update_edit_select_all());
  m_tx_manager->enable_action(LMTQ_FIND_ACTION, m_painted_node_rows != 0);
  m_tx_manager->enable_action(LMTQ_FIND_NEXT_ACTION, m_painted_node_rows != 0);
  m_tx_manager->enable_action(LMTQ_FIND_BUS_VALUE_ACTION, can_find_bus_value());
  // Next and previous share one condition: both need a bus that an earlier search has stored in
  // m_find_bus_node.
  m_tx_manager->enable_action(LMTQ_FIND_NEXT_BUS_VALUE_ACTION, can_find_next_bus_value());
  m_tx_manager->enable_action(LMTQ_FIND_PREVIOUS_BUS_VALUE_ACTION, can_find_next_bus_value());

  // Where nodes come from: the plug-ins, the node finder, state machines.
  QAction* plugins = m_view_frame->get_plugin_menu()->menuAction();
  // With nothing to work on, during an acquisition or without an open project, the sources of new
  // nodes are all switched off, whatever the lock mode is.
  if (m_tx_manager->is_empty() || m_tx_manager->is_instance_acquiring(-1) || !trv_mgr->is_project_open())
  {
    plugins->setEnabled(false);
    for (LMTQ_ACTION_ENUM id :
         {LMTQ_NODE_FINDER_ACTION, LMTQ_ADD_STATE_MACHINE_NODES_ACTION, LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION})
      m_tx_manager->enable_action(id, false);
  }
  else
  {
    // Adding nodes needs the lock mode that allows all changes. Recreating state machine mnemonics
    // does not depend on it.
    const bool all_changes = m_tx_manager->get_lock_mode(false) == WEXA_LOCK_MODE_ALL;
    plugins->setEnabled(all_changes && !WEXA_TX_MANAGER::get_plugin_names().isEmpty());
    m_tx_manager->enable_action(LMTQ_NODE_FINDER_ACTION, all_changes);
    m_tx_manager->enable_action(LMTQ_ADD_STATE_MACHINE_NODES_ACTION, all_changes);
    m_tx_manager->enable_action(LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION, true);
  }

  m_tx_manager->enable_action(LMTQ_PLUGIN_OPTIONS_ACTION, on_update_plugin_options());
  // This enabler and the rename one below also store the node to edit in m_edit_node. The rename
  // one runs later and so has the last word: without a single selected node it leaves -1.
  m_tx_manager->enable_action(LMTQ_SET_ALIAS_ACTION, on_update_node_set_alias());
  m_tx_manager->enable_action(LMTQ_REMOVE_ALIAS_ACTION, on_update_node_remove_alias());
  m_tx_manager->enable_action(LMTQ_GROUP_ACTION, on_update_node_group());
  m_tx_manager->enable_action(LMTQ_UNGROUP_ACTION, on_update_node_ungroup());
  m_tx_manager->enable_action(LMTQ_RENAME_ACTION, on_update_node_rename());
  on_update_data_menu();
  on_update_trigger_menu();
  on_update_storage_menu();
  on_update_transition_menu();
  on_update_bus_order(LMTQ_BUS_MSB_FIRST_ACTION);
  on_update_bus_order(LMTQ_BUS_LSB_FIRST_ACTION);
  // The setup of mnemonic tables depends on the mode alone, not on the selection.
  m_tx_manager->enable_action(LMTQ_MNEMONIC_TABLE_SETUP_ACTION, !m_tx_manager->is_advanced_mode(nullptr));
}

void WEXA_VIEW::on_update_name_menu()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  TRV_MANAGER* trv_mgr = TRV_MANAGER::get_instance();
  if (trv_mgr == nullptr)
    WEXA_INTERNAL_ERROR("trv_mgr != NULL");
  if (!hasFocus())
    return;
  // Brings the shared edit actions up to date first; the lines after it add only what the name
  // column's menu has on top of them.
  on_update_edit_menu();
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  // The list view needs a trigger, a log that holds data and the data mode together. The null test
  // on the log has to stay ahead of the call on it.
  m_tx_manager->enable_action(LMTQ_LIST_VIEW_ACTION, m_tx_manager->get_tx_trigger() && log &&
                                                         log->is_data_available(false) &&
                                                         m_tx_manager->is_data_mode(-1));
  on_update_invert_signal(m_tx_manager->get_action(LMTQ_INVERT_SIGNAL_ACTION));
  on_update_alignment();
}

// Refreshes just the two alias actions and, unlike the edit menu's update, does so without asking
// for the focus.
void WEXA_VIEW::on_update_alias_menu()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  m_tx_manager->enable_action(LMTQ_SET_ALIAS_ACTION, on_update_node_set_alias());
  m_tx_manager->enable_action(LMTQ_REMOVE_ALIAS_ACTION, on_update_node_remove_alias());
}

bool WEXA_VIEW::on_update_edit_delete() { return can_delete_selection(true); }

// Shared by the enabler and by delete_selected_nodes, so the menu and the command agree on what
// may be deleted. With lock_mode_counts false, the trigger-condition lock mode no longer blocks
// the deletion; the other conditions still hold.
bool WEXA_VIEW::can_delete_selection(bool lock_mode_counts)
{
  if (m_tx_manager->is_advanced_mode(nullptr) || !m_frame_wnd || !m_tx_manager->is_setup_mode() ||
      m_tx_manager->is_powerup_trigger(m_tx_manager->get_current_instance_index()) ||
      (lock_mode_counts && m_tx_manager->get_lock_mode(false) == WEXA_LOCK_MODE_TRIGGER_CONDITION) ||
      !is_trigger_change_allowed())
    return false;
  // The selection covers at most WEXA_MAX_SELECTED_NODES nodes. The selection loops here cap the
  // node count the same way, so that they don't ask about an index beyond that limit.
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int node = 0; node < count; ++node)
  {
    // One deletable node among the selected ones is enough to offer the command.
    if (m_selection.is_selected(node) && m_tx_manager->is_node_deletable(node))
      return true;
  }
  return false;
}

bool WEXA_VIEW::on_update_edit_select_all()
{
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  // On while something is left to select: 3 of 5 nodes gives true, 5 of 5 gives false. An empty
  // table compares 0 with 0 and gives false too.
  return m_selection.get_selected_count(count) < count;
}

bool WEXA_VIEW::on_update_node_set_alias()
{
  const int node = get_single_selected_node();
  if (node == -1)
    return false;
  // Stores the node for the alias edit that may follow. When the selection is not a single node,
  // the function has already returned and the earlier value stays.
  m_edit_node = node;
  return true;
}

bool WEXA_VIEW::on_update_node_remove_alias()
{
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int node = 0; node < count; ++node)
  {
    QString alias;
    // An alias that exists but is empty counts as none, which matches on_node_remove_alias: it
    // removes an alias by setting an empty one.
    if (m_selection.is_selected(node) && m_tx_manager->get_node_alias(node, &alias) && !alias.isEmpty())
      return true;
  }
  return false;
}

bool WEXA_VIEW::on_update_node_group()
{
  if (m_tx_manager->is_advanced_mode(nullptr))
    return false;
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  bool any = false;
  for (int node = 0; node < count; ++node)
  {
    if (!m_selection.is_selected(node))
      continue;
    // A single selected row of another kind, such as a bus, refuses the whole group, even when
    // plain nodes are selected beside it.
    if (get_node_kind(node) != KRN_NTYPE_NODE)
      return false;
    any = true;
  }
  // Without this flag an empty selection would pass, as the loop would have found nothing to
  // refuse.
  return any;
}

bool WEXA_VIEW::on_update_node_ungroup()
{
  if (m_tx_manager->is_advanced_mode(nullptr))
    return false;
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int node = 0; node < count; ++node)
  {
    // One selected bus is enough here, since on_node_ungroup skips selected rows that are no bus.
    if (m_selection.is_selected(node) && is_parent_item(node))
      return true;
  }
  return false;
}

bool WEXA_VIEW::on_update_node_rename()
{
  // Assigned even when the result is false, so m_edit_node becomes -1 if no single node is
  // selected.
  m_edit_node = get_single_selected_node();
  return m_edit_node != -1 && m_frame_wnd && !m_tx_manager->is_advanced_mode(nullptr) &&
         !m_tx_manager->is_plenwick_generated();
}

bool WEXA_VIEW::on_update_plugin_options()
{
  if (m_tx_manager->is_advanced_mode(nullptr))
    return false;
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int node = 0; node < count; ++node)
  {
    QString text;
    // Only the return value counts: the command is offered once a selected bus has a plug-in menu
    // string. The text itself is dropped.
    if (m_selection.is_selected(node) && is_parent_item(node) &&
        m_tx_manager->get_plugin_mnemonic_table_name_menu_string(&text, node, nullptr))
      return true;
  }
  return false;
}

bool WEXA_VIEW::can_find_bus_value()
{
  if (m_painted_node_rows == 0 || get_sample_depth() <= 0 || !m_frame_wnd)
    return false;
  const int count = get_node_count();
  bool bus = false;
  // Looks for a bus among all nodes, selected or not, and stops at the first one. The count is
  // therefore not capped to the selection limit.
  for (int node = 0; node < count && !bus; ++node)
    bus = is_parent_item(node);
  QTabWidget* tabs = bus ? m_view_layout->get_data_setup_tab_widget(-1) : nullptr;
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  // The search works on captured data, so the first tab must be in front and the log must hold
  // samples. Without a bus the tab widget was never asked for, and its null pointer ends the test
  // here.
  return tabs && tabs->currentIndex() == 0 && log && log->is_data_available(false);
}

bool WEXA_VIEW::can_find_next_bus_value()
{
  // The stored index can outlive its node after a delete or an ungroup, so it is checked against
  // the current count before is_parent_item gets it, and the row must still be a bus.
  return can_find_bus_value() && m_find_bus_node != -1 && m_find_bus_node < get_node_count() &&
         is_parent_item(m_find_bus_node);
}

void WEXA_VIEW::on_update_invert_signal(QAction* action)
{
  // Starts from off and unchecked, so that the early return below leaves the action in a defined
  // state.
  action->setCheckable(true);
  action->setChecked(false);
  action->setEnabled(false);
  if (!m_frame_wnd || !is_data_page())
    return;
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  bool any = false;
  bool inverted = false;
  for (int node = 0; node < count; ++node)
  {
    if (!m_selection.is_selected(node))
      continue;
    any = true;
    // On when fully or partly inverted.
    inverted = inverted || WEXA_NODE(m_tx_manager, m_tx_manager->get_nodes(-1), node).is_inverted();
  }
  action->setEnabled(any);
  action->setChecked(any && inverted);
}

void WEXA_VIEW::on_update_bus_order(LMTQ_ACTION_ENUM id)
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  QAction* action = m_tx_manager->get_action(id);
  action->setCheckable(true);
  if (m_tx_manager->is_advanced_mode(nullptr))
  {
    action->setEnabled(false);
    action->setChecked(false);
    return;
  }
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  bool any = false;
  bool all = true;
  for (int i = 0; i < count; ++i)
  {
    // Selected rows that are no bus have no bit order and neither enable nor uncheck the action.
    if (!m_selection.is_selected(i) || !is_parent_item(i))
      continue;
    bool type = false;
    if (!m_tx_manager->get_node_lsb_to_msb(i, &type))
      WEXA_INTERNAL_ERROR("this->m_tx_manager->get_node_lsb_to_msb(i, &type)");
    any = true;
    // Checked only if every selected bus has this action's order. With one bus LSB first and one
    // MSB first, each of the two actions meets a mismatch and both stay unchecked.
    all = all && type == (id == LMTQ_BUS_LSB_FIRST_ACTION);
  }
  action->setEnabled(any);
  // all starts as true, so without any the action would show a check mark when no bus is selected.
  action->setChecked(any && all);
}

void WEXA_VIEW::on_update_bus_display_format_menu()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  QMenu* menu = m_view_frame->get_bus_display_format_menu();
  m_tx_manager->get_action(LMTQ_DISPLAY_HEXADECIMAL_ACTION)->setChecked(false);

  // The format (and table) the selected buses share; none when they differ.
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  bool any = false;
  bool common = true;
  int common_type = KRN_GTYPE_INVALID;
  QString common_table;
  std::vector<QString> plugin_tables;
  for (int node = 0; node < count; ++node)
  {
    if (!m_selection.is_selected(node) || !is_parent_item(node))
      continue;
    KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
    m_tx_manager->get_node_group_display_type(node, &type, -1);
    QString table;
    // The table name stays empty for the plain formats, so the comparison below then rests on the
    // type alone.
    if (type == KRN_GTYPE_MNEMONICS || type == KRN_GTYPE_PLUGIN)
      m_tx_manager->get_node_mnemonics_table_name(node, &table);
    if (type == KRN_GTYPE_PLUGIN && !table.isEmpty())
      plugin_tables.push_back(table);
    // The first selected bus sets the reference and the later ones are compared with it. Two
    // hexadecimal buses keep hexadecimal; a hexadecimal and an octal one, or two mnemonic buses
    // with different tables, share nothing.
    if (!any)
    {
      common_type = type;
      common_table = table;
    }
    else if (type != common_type || table != common_table)
    {
      common = false;
    }
    any = true;
  }
  if (!common)
  {
    // The invalid type matches no table entry and no key in format_actions(), so nothing gets
    // checked for a mixed selection.
    common_type = KRN_GTYPE_INVALID;
    common_table.clear();
  }

  const QList<QAction*> entries = menu->actions();
  // Everything from index 13 on was added by an earlier call and is rebuilt below. With 16
  // entries, 13, 14 and 15 go and the eleven formats with their two separators stay. The list is a
  // copy, so removing actions does not shift the indices. The fixed part of the menu and
  // FIXED_FORMAT_ENTRIES must change together.
  for (int i = FIXED_FORMAT_ENTRIES; i < entries.size(); ++i)
  {
    if (entries.at(i) == nullptr)
      WEXA_INTERNAL_ERROR("actions.at(i) != NULL");
    menu->removeAction(entries.at(i));
    delete entries.at(i);
  }

  const bool offered = any && !m_tx_manager->is_advanced_mode(nullptr);
  QActionGroup* group = m_tx_manager->get_action(LMTQ_DISPLAY_HEXADECIMAL_ACTION)->actionGroup();
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  KRN_DATA_MNEMONICS* tables =
      session && session->get_data_session() ? session->get_data_session()->get_mnemonics() : nullptr;
  if (tables && tables->get_num_tables() > 0)
  {
    // The separator comes after the fixed entries and is owned by the menu, so the next update
    // removes it along with the tables.
    menu->addSeparator()->setParent(menu);
    for (int i = 0; i < tables->get_num_tables(); ++i)
    {
      KRN_DATA_MNEMONICS_TABLE* table = tables->get_table(i);
      if (table == nullptr)
        WEXA_INTERNAL_ERROR("table != NULL");
      const QString name = QString::fromUtf8(table->get_name());
      QString shown = name;
      // Qt takes a single ampersand in an action's text as the mark of a shortcut key, so it is
      // doubled for display: a table named "R&W" gets the text "R&&W". replace() changes shown in
      // place, which is why name is kept apart for the property and the comparison.
      QAction* action = new QAction(shown.replace(QLatin1Char('&'), QStringLiteral("&&")), menu);
      action->setCheckable(true);
      action->setData(KRN_GTYPE_MNEMONICS);
      action->setProperty(TABLE_NAME_PROPERTY, name);
      action->setEnabled(offered);
      if (group)
        group->addAction(action);
      action->setChecked(common_type == KRN_GTYPE_MNEMONICS && name == common_table);
      menu->addAction(action);
    }
  }

  if (!offered)
  {
    // Without a selected bus, or in advanced mode, the formats are switched off too. The table
    // entries were added above already disabled, so the menu still lists them.
    for (const auto& format : format_actions())
      m_tx_manager->enable_action(format.second, false);
    return;
  }
  for (LMTQ_ACTION_ENUM id : {LMTQ_DISPLAY_HEXADECIMAL_ACTION, LMTQ_DISPLAY_UNSIGNED_DECIMAL_ACTION,
                              LMTQ_DISPLAY_SIGNED_TWOS_COMPLEMENT_ACTION, LMTQ_DISPLAY_SIGNED_MAGNITUDE_ACTION,
                              LMTQ_DISPLAY_OCTAL_ACTION, LMTQ_DISPLAY_BINARY_ACTION, LMTQ_DISPLAY_ASCII_ACTION})
    m_tx_manager->enable_action(id, true);
  // The chart formats are offered on the data page only; the textual ones above don't depend on
  // the page.
  const bool charts = is_data_page();
  for (LMTQ_ACTION_ENUM id : {LMTQ_DISPLAY_BAR_CHART_ACTION, LMTQ_DISPLAY_LINE_CHART_ACTION,
                              LMTQ_DISPLAY_SIGNED_BAR_CHART_ACTION, LMTQ_DISPLAY_SIGNED_LINE_CHART_ACTION})
    m_tx_manager->enable_action(id, charts);
  // Adds one entry for each selected plug-in bus that has a table name, so two buses with the same
  // table give two entries. They are disabled and only show the current format.
  for (size_t i = 0; i < plugin_tables.size(); ++i)
  {
    if (i == 0)
      menu->addSeparator()->setParent(menu);
    QString shown = plugin_tables[i];
    QAction* action = new QAction(shown.replace(QLatin1Char('&'), QStringLiteral("&&")), menu);
    action->setCheckable(true);
    action->setEnabled(false);
    action->setData(KRN_GTYPE_PLUGIN);
    action->setChecked(common_type == KRN_GTYPE_PLUGIN && plugin_tables[i] == common_table);
    menu->addAction(action);
  }
  // Finds nothing for a mixed selection, or for mnemonic and plug-in formats, whose own entries
  // were checked above.
  const auto found = format_actions().find(common_type);
  if (found != format_actions().end())
    m_tx_manager->get_action(found->second)->setChecked(true);
}

void WEXA_VIEW::on_update_plugin_menu()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  QMenu* sub_menu = m_view_frame->get_plugin_menu();
  if (sub_menu == nullptr)
    WEXA_INTERNAL_ERROR("sub_menu != NULL");
  TRV_MANAGER* trv_mgr = TRV_MANAGER::get_instance();
  if (trv_mgr == nullptr)
    WEXA_INTERNAL_ERROR("trv_mgr != NULL");
  // The group is kept as a plain QObject pointer in a property of the menu. If it is absent, the
  // cast gives null and the actions are added without a group.
  QActionGroup* group = qobject_cast<QActionGroup*>(sub_menu->property("action group").value<QObject*>());
  // actions() returns a copy of the list, so removing and deleting entries during the loop is
  // fine.
  for (QAction* action : sub_menu->actions())
  {
    sub_menu->removeAction(action);
    delete action;
  }
  for (const QString& name : WEXA_TX_MANAGER::get_plugin_names())
  {
    // The text is the plug-in's name, and on_plugin hands that text to open_plugin. Changing the
    // text for display would break that lookup.
    QAction* action = new QAction(name, sub_menu);
    action->setEnabled(trv_mgr->is_project_open());
    if (group)
      group->addAction(action);
    sub_menu->addAction(action);
  }
}

// ---------------------------------------------------------------- commands

void WEXA_VIEW::deselect_plugin_group_members()
{
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  bool deselected = false;
  bool in_plugin_bus = false;
  // Relies on the members following their bus in the node order. With a plug-in bus at 4, members
  // at 5 and 6 and a plain node at 7, a selected 5 is deselected, while 7 ends the bus and keeps
  // its selection. The bus row itself stays selected.
  for (int node = 0; node < count; ++node)
  {
    if (is_parent_item(node))
    {
      KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
      m_tx_manager->get_node_group_display_type(node, &type, -1);
      in_plugin_bus = type == KRN_GTYPE_PLUGIN;
      continue;
    }
    if (!is_member_item(node))
    {
      in_plugin_bus = false;
      continue;
    }
    if (in_plugin_bus && m_selection.is_selected(node))
    {
      m_selection.set_selected(node, false);
      deselected = true;
    }
  }
  // Shown after the loop, so the user gets one message however many members were dropped.
  if (deselected)
    wexa_show(wexa_msg_build<MSG_O>(WEXA_MSG_PLUGIN_MEM_NODES_EXCLUSION), this);
}

void WEXA_VIEW::on_edit_delete()
{
  if (hasFocus())
    delete_selected_nodes();
}

bool WEXA_VIEW::delete_selected_nodes(bool lock_mode_counts)
{
  // The Delete key and the Edit menu's command ask what the menu asks.
  if (!can_delete_selection(lock_mode_counts))
    return false;
  {
    // The step lives only to the end of this inner block, so it is closed before the selection is
    // cleared and the menu is updated.
    WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
    // Has to come before delete_selection, which works from m_selection; otherwise single members
    // would be taken out of a plug-in bus.
    deselect_plugin_group_members();
    WEXA_MANAGER_ORDER_LIST list(m_tx_manager);
    WEXA_NODE_REORDER::delete_selection(&list, &m_selection);
    step.notify(WEXA_VIEW_HINT_ROWS);
  }
  // The selection is kept by node index. After the deletion the same indices stand for other
  // nodes, so the old marks must not remain.
  m_selection.set_all(false);
  if (m_frame_wnd)
    on_update_edit_menu();
  return true;
}

void WEXA_VIEW::on_edit_select_all()
{
  if (!hasFocus())
    return;
  m_selection.set_all(true);
  if (m_frame_wnd)
    on_update_edit_menu();
  update();
}

void WEXA_VIEW::on_edit_find()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  // Without registered dialogs the command does nothing. The flag tells a new search (false) from
  // the repeat in on_edit_find_next (true).
  if (WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs())
    dialogs->find_node(this, false);
}

void WEXA_VIEW::on_edit_find_next()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  if (WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs())
    dialogs->find_node(this, true);
}

void WEXA_VIEW::on_node_remove_alias()
{
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  {
    WEXA_VIEW_EDIT_STEP step(m_tx_manager);
    for (int node = 0; node < count; ++node)
    {
      if (m_selection.is_selected(node))
        m_tx_manager->set_node_alias(node, QString());
    }
  }
  update();
}

void WEXA_VIEW::on_node_group()
{
  if (!m_selection.has_selection(std::min(get_node_count(), WEXA_MAX_SELECTED_NODES)))
    return;
  {
    WEXA_VIEW_EDIT_STEP step(m_tx_manager);
    WEXA_MANAGER_ORDER_LIST list(m_tx_manager);
    WEXA_NODE_REORDER::group_selection(&list, m_selection);
    step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
  }
  // Grouping changes the node indices, so the marks no longer fit and are cleared, as after a
  // delete.
  m_selection.set_all(false);
  if (m_frame_wnd)
    on_update_edit_menu();
}

void WEXA_VIEW::on_node_ungroup()
{
  bool ungrouped = false;
  {
    WEXA_VIEW_EDIT_STEP step(m_tx_manager);
    // Runs from the last node to the first, so that rows shifted by an ungroup lie behind the loop
    // and the indices still to visit stay valid.
    for (int node = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES) - 1; node >= 0; --node)
    {
      // The call stands left of the ||. The other way round, the first success would stop the
      // later buses from being ungrouped.
      if (m_selection.is_selected(node) && is_parent_item(node))
        ungrouped = m_tx_manager->ungroup_node(node) || ungrouped;
    }
    if (ungrouped)
      step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
  }
  // If nothing was ungrouped, the rows are unchanged and the selection stays.
  if (!ungrouped)
    return;
  m_selection.set_all(false);
  if (m_frame_wnd)
    on_update_edit_menu();
}

void WEXA_VIEW::on_invert_signal()
{
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  // The test for a selection also matters for the flag below, which would stay true if no node
  // were selected.
  if (!m_frame_wnd || !is_data_page() || !m_selection.has_selection(count))
    return;
  KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
  // Decided over the whole selection before a node is changed. Only a fully inverted selection is
  // turned back; otherwise all nodes become inverted. With A inverted and B not, the first use
  // inverts both and the second restores both. A partly inverted bus counts as not inverted.
  bool all_inverted = true;
  for (int node = 0; node < count; ++node)
  {
    bool partial = false;
    if (m_selection.is_selected(node) && (!WEXA_NODE(m_tx_manager, nodes, node).is_inverted(&partial) || partial))
      all_inverted = false;
  }
  {
    WEXA_VIEW_EDIT_STEP step(m_tx_manager);
    for (int node = 0; node < count; ++node)
    {
      if (m_selection.is_selected(node))
        WEXA_NODE(m_tx_manager, nodes, node).set_inverted(!all_inverted);
    }
  }
  update();
}

void WEXA_VIEW::on_bus_order(QAction* action)
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  // Any action other than the LSB-first one is taken as MSB first.
  const bool lsb_to_msb = action == m_tx_manager->get_action(LMTQ_BUS_LSB_FIRST_ACTION);
  WEXA_VIEW_EDIT_STEP step(m_tx_manager);
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int node = 0; node < count; ++node)
  {
    if (m_selection.is_selected(node) && is_parent_item(node))
      m_tx_manager->set_node_lsb_to_msb(node, lsb_to_msb);
  }
  step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
}

void WEXA_VIEW::on_bus_display_format(QAction* action)
{
  const int id_type = action->data().toInt();
  if (!(id_type != KRN_GTYPE_INVALID))
    WEXA_INTERNAL_ERROR("id_type != KRN_GTYPE_INVALID");
  // Entries for mnemonic tables carry the exact name in the property; an action without it falls
  // back to its text. The name is used for the mnemonic type only.
  const QString table = action->property(TABLE_NAME_PROPERTY).isValid()
                            ? action->property(TABLE_NAME_PROPERTY).toString()
                            : action->text();
  WEXA_VIEW_EDIT_STEP step(m_tx_manager);
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int node = 0; node < count; ++node)
  {
    if (!m_selection.is_selected(node) || !is_parent_item(node))
      continue;
    // The type goes in first, and for mnemonics the table name follows. Selected rows that are no
    // bus are skipped.
    m_tx_manager->set_node_group_display_type(node, static_cast<KRN_DATA_GROUP_DISPLAY_TYPE>(id_type));
    if (id_type == KRN_GTYPE_MNEMONICS)
      m_tx_manager->set_node_mnemonics_table_name(node, table);
  }
  step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
}

void WEXA_VIEW::on_plugin(QAction* action)
{
  KRN_TX_INSTANCE* return_value = m_tx_manager->get_tx_instance();
  if (return_value == nullptr)
    WEXA_INTERNAL_ERROR("return_value != NULL");
  // The nodes go into the trigger's list, which the Setup page shows.
  return_value->set_position_data(ACTIVE_TAB_KEY, SETUP_PAGE);
  // The page is stored before the views are told to lay out again, so they can pick up the new tab
  // before the plug-in opens.
  m_tx_manager->update_all_views(nullptr, WEXA_VIEW_HINT_LAYOUT);
  WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  m_tx_manager->open_plugin(action->text());
  step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
}

void WEXA_VIEW::on_plugin_options()
{
  QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*> tables;
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int node = 0; node < count; ++node)
  {
    if (!m_selection.is_selected(node) || !is_parent_item(node))
      continue;
    // The returned structures belong to this function. They must live until the options call has
    // returned, and qDeleteAll below then frees them.
    if (WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT* table = m_tx_manager->get_plugin_struct(node))
      tables.append(table);
  }
  // The options are not asked for when no selected bus comes from a plug-in.
  if (!tables.isEmpty())
    m_tx_manager->get_plugin_user_options(&tables);
  qDeleteAll(tables);
}

void WEXA_VIEW::on_mnemonic_table_setup()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  if (WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs())
    dialogs->edit_mnemonic_tables(this);
}

void WEXA_VIEW::on_node_add_state_machine()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  // Adding and recreating share one dialog call: false adds the nodes of a state machine, true, as
  // passed by the next command, recreates the mnemonics.
  if (WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs())
    dialogs->add_state_machine(this, false);
}

void WEXA_VIEW::on_node_recreate_state_machine_mnemonics()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  if (WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs())
    dialogs->add_state_machine(this, true);
}
