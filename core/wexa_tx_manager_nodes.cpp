// The document manager: which node list a row refers to, the row queries of
// the node table and the panes, and the single-row setters of the current
// trigger.
//
// The signal set and the trigger of an instance hold the same nodes in their
// own order. A row index always belongs to one list; where a value lives in
// the other list, the row is first mapped to the row that holds the same
// node there.
#include "base/wexa_internal_error.h"
#include "core/wexa_node.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

namespace
{

// Both states of a group row count as a parent, so a caller gets the same answer whether the group
// is expanded or collapsed.
bool is_parent_kind(int kind) { return kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED; }
bool is_member_kind(int kind) { return kind == KRN_NTYPE_MEMBER || kind == KRN_NTYPE_LAST_MEMBER; }

// A missing list reads as kind -1, so the row queries below can pass on whatever list they were
// given without a null check of their own.
int kind_of(const KRN_TX_SIGNAL_NODES* list, int row) { return list ? list->get_node_display_type(row) : -1; }

}  // namespace

// ---------------------------------------------------------------- the lists

KRN_TX_TRIGGER* WEXA_TX_MANAGER::trigger_of(int instance) const
{
  if (is_empty())
    return nullptr;
  // Instance -1 stands for the current trigger, which is held directly; other indexes are looked
  // up in the session. The result is null for an empty document or without a session, so callers
  // must test it.
  if (instance == -1)
    return m_tx_trigger;
  return m_tx_session ? m_tx_session->get_trigger_at(instance, false) : nullptr;
}

// Follows the same rules as trigger_of, for the signal set: -1 is the current one, and null means
// there is none to read.
KRN_TX_SIGNAL_SET* WEXA_TX_MANAGER::signal_set_of(int instance) const
{
  if (is_empty())
    return nullptr;
  if (instance == -1)
    return m_tx_signals;
  return m_tx_session ? m_tx_session->get_signal_set_at(instance, false) : nullptr;
}

KRN_TX_SIGNAL_NODES* WEXA_TX_MANAGER::get_nodes(int instance) const
{
  if (is_empty())
    return nullptr;
  // List view mode shows the signal set for every instance. Otherwise the set is used only where a
  // frame exists and the instance is in data mode; the frame is tested first, so is_data_mode is
  // not asked without one. In the remaining cases rows belong to the trigger.
  const bool signals = m_list_view_mode || (m_frame && is_data_mode(instance));
  // The cast gives both arms of the choice a common base type, as the signal set and the trigger
  // do not convert to each other.
  if (instance == -1)
    return signals ? static_cast<KRN_TX_SIGNAL_NODES*>(m_tx_signals) : m_tx_trigger;
  return signals ? static_cast<KRN_TX_SIGNAL_NODES*>(signal_set_of(instance)) : trigger_of(instance);
}

KRN_TX_SIGNAL_SET* WEXA_TX_MANAGER::get_signal_nodes(int instance) const { return signal_set_of(instance); }

KRN_TX_TRIGGER* WEXA_TX_MANAGER::get_trigger_nodes(int instance) const { return trigger_of(instance); }

// Rows are matched by wire id, not by position. If row 5 of the signal set holds wire 12 and the
// trigger has wire 12 at row 2, the answer is 2. Callers must treat a negative result as a node
// with no row in the trigger.
int WEXA_TX_MANAGER::trigger_row_of(const KRN_TX_SIGNAL_NODES* list, int row, const KRN_TX_TRIGGER* trigger) const
{
  if (!list || !trigger)
    return -1;
  // Within the trigger itself the row is already right, so no lookup by wire id is made.
  if (list == trigger)
    return row;
  return trigger->find_wire_row(list->get_node_wire_id(row));
}

// This counts the rows of the list on display, while get_trigger_node_count counts those of the
// trigger whatever is displayed. The two can differ, so a loop must take its bound from the list
// whose rows it reads.
int WEXA_TX_MANAGER::get_node_count(int instance) const
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(instance);
  return list ? list->get_node_count() : 0;
}

int WEXA_TX_MANAGER::get_trigger_node_count(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_node_count() : 0;
}

// ---------------------------------------------------------------- row queries

bool WEXA_TX_MANAGER::get_node(int row, KRN_DATA_NODE_DISPLAY_TYPE* display_type, QString* name,
                               KRN_DATA_SIGNAL_TYPE* signal_type, QString* alias, QString* group_name,
                               bool* data_enabled, bool* trigger_enabled, int level,
                               KRN_DATA_TRIGGER_CONDITION* condition) const
{
  // Rows are those of the list on display. Without a list the outputs keep what the caller put in
  // them and the answer is still true, so callers should set them beforehand.
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return true;
  if (display_type)
    *display_type = static_cast<KRN_DATA_NODE_DISPLAY_TYPE>(list->get_node_display_type(row));
  if (name)
    *name = QString::fromUtf8(list->get_node_name(row));
  if (signal_type)
    *signal_type = list->get_node_signal_type(row);
  if (alias)
  {
    // A node without an alias gives an empty string, so text from an earlier row does not stay in
    // the output.
    const char* text = list->get_node_alias(row);
    *alias = text ? QString::fromUtf8(text) : QString();
  }
  if (group_name)
    *group_name = list->has_group_node_name(row) ? QString::fromUtf8(list->get_group_node_name(row)) : QString();
  // One capture type holds both enables. KRN_CTYPE_DATA_AND_TRIGGER sets both flags, and a type
  // outside the three tested clears both.
  const int capture_type = list->get_capture_type(row);
  if (data_enabled)
    *data_enabled = capture_type == KRN_CTYPE_DATA || capture_type == KRN_CTYPE_DATA_AND_TRIGGER;
  if (trigger_enabled)
    *trigger_enabled = capture_type == KRN_CTYPE_TRIGGER || capture_type == KRN_CTYPE_DATA_AND_TRIGGER;
  // The level must be below the trigger's level count: with 3 levels, level 2 is read and level 3
  // is not. Outside the range, or without a current trigger, *condition is left untouched.
  if (condition && m_tx_trigger && level >= KRN_PATTERN_CONDITIONAL && level < m_tx_trigger->get_trigger_level_count())
  {
    // The condition is the current trigger's, for the node the row shows.
    const int trigger_row = trigger_row_of(list, row, m_tx_trigger);
    // The order of these cases matters. A node with no row in the trigger must be sorted out
    // first, because the calls after it need a valid trigger row. The advanced pre-synthesis case
    // then takes the place of the stored condition.
    if (trigger_row < 0)
      *condition = KRN_COND_DISABLED;
    else if (is_advanced_trigger(level, -1) && m_tx_trigger->get_tap_mode(trigger_row) == KRN_TAP_PRE_SYNTHESIS)
      *condition = KRN_COND_PRE_SYNTHESIS_ADVANCED;
    else
      *condition = static_cast<KRN_DATA_TRIGGER_CONDITION>(m_tx_trigger->get_condition(trigger_row, level));
  }
  return true;
}

bool WEXA_TX_MANAGER::get_node_alias(int row, QString* alias) const
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  const char* text = list ? list->get_node_alias(row) : nullptr;
  if (alias)
    *alias = text ? QString::fromUtf8(text) : QString();
  return true;
}

bool WEXA_TX_MANAGER::get_node_group_display_type(int row, KRN_DATA_GROUP_DISPLAY_TYPE* type, int instance) const
{
  // With -1 the row belongs to the list on display, but with an explicit instance it belongs to
  // that instance's trigger, even if the signal set is what the user sees. The caller must pass a
  // row of the matching list.
  KRN_TX_SIGNAL_NODES* list = instance == -1 ? get_nodes(-1) : trigger_of(instance);
  const int value = list ? list->get_group_display_type(row) : KRN_GTYPE_INVALID;
  if (type)
    *type = static_cast<KRN_DATA_GROUP_DISPLAY_TYPE>(value);
  // A missing list was read as KRN_GTYPE_INVALID above, so it fails in the same way as a row
  // without a group display type.
  return value != KRN_GTYPE_INVALID;
}

bool WEXA_TX_MANAGER::get_node_lsb_to_msb(int row, bool* lsb_to_msb, int instance) const
{
  KRN_TX_SIGNAL_NODES* list = instance == -1 ? get_nodes(-1) : trigger_of(instance);
  if (lsb_to_msb)
    *lsb_to_msb = list && list->get_node_lsb_to_msb(row);
  return true;
}

KRN_DATA_WIRE_TAP_MODE WEXA_TX_MANAGER::get_node_tap_mode(int row, int instance) const
{
  // The row is a trigger row here even for instance -1, unlike in the queries that go through
  // get_nodes. Without a trigger the mode reads as pre-synthesis.
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return static_cast<KRN_DATA_WIRE_TAP_MODE>(trigger ? trigger->get_tap_mode(row) : KRN_TAP_PRE_SYNTHESIS);
}

KRN_DATA_WIRE_CAPTURE_TYPE WEXA_TX_MANAGER::get_node_capture_type(int row) const
{
  return static_cast<KRN_DATA_WIRE_CAPTURE_TYPE>(m_tx_trigger ? m_tx_trigger->get_capture_type(row) : KRN_CTYPE_NONE);
}

bool WEXA_TX_MANAGER::is_standalone_node(int row) const { return kind_of(get_nodes(-1), row) == KRN_NTYPE_NODE; }

bool WEXA_TX_MANAGER::is_group_node(int row) const { return is_parent_kind(kind_of(get_nodes(-1), row)); }

bool WEXA_TX_MANAGER::is_group_member(int row) const { return is_member_kind(kind_of(get_nodes(-1), row)); }

bool WEXA_TX_MANAGER::is_last_group_member(int row) const
{
  return kind_of(get_nodes(-1), row) == KRN_NTYPE_LAST_MEMBER;
}

// The first member is recognised by the row above it being a group row. Row 0 has no row above, so
// the bound is tested before row - 1 is used.
bool WEXA_TX_MANAGER::is_first_group_member(int row) const
{
  return row >= 1 && kind_of(get_nodes(-1), row) == KRN_NTYPE_MEMBER && is_group_node(row - 1);
}

// Asks the trigger of the instance, whereas is_group_node asks the list on display; the same row
// number can give different answers.
bool WEXA_TX_MANAGER::is_parent_item(int row, int instance) const
{
  return is_parent_kind(kind_of(trigger_of(instance), row));
}

bool WEXA_TX_MANAGER::is_child_item(int row, int instance) const
{
  return is_member_kind(kind_of(trigger_of(instance), row));
}

int WEXA_TX_MANAGER::get_child_item_count(int row, int instance) const
{
  // Kinds and bound both come from the trigger the rows belong to.
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!is_parent_kind(kind_of(trigger, row)))
    return 0;
  const int count = trigger->get_node_count();
  int members = 0;
  // Members follow their group row directly, so the count stops at the first row of another kind.
  // A group at row 4 with members at 5, 6 and 7 and a plain node at 8 gives 3; a group in the last
  // row gives 0.
  for (int next = row + 1; next < count && is_member_kind(trigger->get_node_display_type(next)); ++next)
    ++members;
  return members;
}

bool WEXA_TX_MANAGER::is_node_expanded(int row) const
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  return list && list->is_node_expanded(row);
}

bool WEXA_TX_MANAGER::is_node_invalid(int row) const
{
  // The check marks the node itself, so the mark reads the same through
  // either list.
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  return list && list->is_node_marked_invalid(row);
}

bool WEXA_TX_MANAGER::is_node_deletable(int row) const
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return false;
  // Under the incremental-route lock, pre-synthesis nodes are refused before the list is asked.
  // The lock mode is only read when there is a frame.
  if (m_frame && get_lock_mode(false) == WEXA_LOCK_MODE_INCREMENTAL_ROUTE &&
      list->get_tap_mode(row) == KRN_TAP_PRE_SYNTHESIS)
    return false;
  return list->is_node_deletable(row);
}

bool WEXA_TX_MANAGER::is_hidden(int row, bool storage_mode) const
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return false;
  // A row counts as hidden only if it is neither enabled nor partly enabled, so a group with some
  // enabled members stays visible.
  auto hidden = [this, list, storage_mode](int r)
  {
    // WEXA_NODE takes a manager that is not const, hence the cast in this const query.
    WEXA_NODE node(const_cast<WEXA_TX_MANAGER*>(this), list, r);
    bool partial = false;
    const bool on = storage_mode ? node.is_storage_enabled(&partial) : node.is_trigger_enabled(-4, &partial);
    return !on && !partial;
  };
  // Row -1 asks about the whole list: it is hidden only if each of its rows is, and the scan ends
  // at the first visible one.
  if (row != -1)
    return hidden(row);
  const int count = list->get_node_count();
  for (int r = 0; r < count; ++r)
    if (!hidden(r))
      return false;
  // An empty list has no hidden rows to speak of and answers false.
  return count > 0;
}

bool WEXA_TX_MANAGER::is_node_hidden_in_storage_qualifier_mode(int row) const { return is_hidden(row, true); }

bool WEXA_TX_MANAGER::is_node_hidden_in_advanced_mode(int row) const { return is_hidden(row, false); }

void WEXA_TX_MANAGER::get_signals_names(QString* out, const char* instance, const char* signal_set) const
{
  KRN_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
  // Each lookup depends on the one before it, and a missing link carries null down to the end. The
  // output is then left alone; on success the text is appended to what it already holds.
  KRN_DATA_INSTANCE* found = data && instance ? data->find_instance(instance) : nullptr;
  KRN_DATA_SIGNAL_SET* set = found && signal_set ? found->find_signal_set(signal_set) : nullptr;
  if (out && set)
    out->append(QString::fromStdString(set->to_string()));
}

void WEXA_TX_MANAGER::get_trigger_expression(QString* out, const char* instance, const char* signal_set,
                                             const char* trigger) const
{
  KRN_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
  KRN_DATA_INSTANCE* found = data && instance ? data->find_instance(instance) : nullptr;
  KRN_DATA_SIGNAL_SET* set = found && signal_set ? found->find_signal_set(signal_set) : nullptr;
  KRN_DATA_TRIGGER* stored = set && trigger ? set->find_trigger(trigger) : nullptr;
  if (out && stored)
    out->append(QString::fromStdString(stored->to_string(false)));
}

void WEXA_TX_MANAGER::locate(int, unsigned) {}

// ---------------------------------------------------------------- single rows of the current trigger

bool WEXA_TX_MANAGER::set_node_capture_type(int row, KRN_DATA_WIRE_CAPTURE_TYPE type)
{
  if (!m_tx_trigger)
    return false;
  const bool written = m_tx_trigger->set_capture_type(row, type);
  // The modified flag is refreshed only after a write that succeeded, so a refused change does not
  // touch it.
  if (written)
    update_modified_flag();
  return written;
}

bool WEXA_TX_MANAGER::set_node_tap_mode(int row, KRN_DATA_WIRE_TAP_MODE mode)
{
  if (!m_tx_trigger)
    return false;
  const bool written = m_tx_trigger->set_tap_mode(row, mode);
  if (written)
    update_modified_flag();
  return written;
}

// Both toggles keep the other enable of the capture type; a node with neither
// enable reads as capture type 0, the value the data library stores for it.
bool WEXA_TX_MANAGER::toggle_data(int row)
{
  // The new value goes through set_node_capture_type, which also keeps the modified flag up to
  // date. The row must be one of the trigger's, as the old value is read from there.
  return m_tx_trigger && set_node_capture_type(row, static_cast<KRN_DATA_WIRE_CAPTURE_TYPE>(
                                                        WEXA_NODE::toggled_data(m_tx_trigger->get_capture_type(row))));
}

bool WEXA_TX_MANAGER::toggle_trigger(int row)
{
  return m_tx_trigger && set_node_capture_type(row, static_cast<KRN_DATA_WIRE_CAPTURE_TYPE>(WEXA_NODE::toggled_trigger(
                                                        m_tx_trigger->get_capture_type(row))));
}

bool WEXA_TX_MANAGER::toggle_node_tap_mode(int row)
{
  if (!m_tx_trigger)
    return false;
  const int mode = m_tx_trigger->get_tap_mode(row);
  // Only these two modes have a counterpart to switch to. A node in another mode is left as it is
  // and the call answers false.
  if (mode != KRN_TAP_PRE_SYNTHESIS && mode != KRN_TAP_POST_FITTING)
    return false;
  const bool written =
      m_tx_trigger->set_tap_mode(row, mode == KRN_TAP_PRE_SYNTHESIS ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS);
  update_modified_flag();
  return written;
}

void WEXA_TX_MANAGER::sync_upon_capture_type_change()
{
  if (m_tx_trigger)
    m_tx_trigger->sync_upon_capture_type_change();
}
