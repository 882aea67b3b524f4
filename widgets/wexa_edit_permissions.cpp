/*
 * Takes a snapshot of the document's state and answers the edit questions from that snapshot
 * alone. The setup and node enable checks add their frame and lock mode limits, then end in the
 * trigger check, so an acquiring instance blocks all three. A snapshot does not follow later
 * changes of the document.
 */
#include "widgets/wexa_edit_permissions.h"

#include "core/wexa_tx_manager.h"

WEXA_EDIT_STATE WEXA_EDIT_PERMISSIONS::get_state(const WEXA_TX_MANAGER* manager)
{
  WEXA_EDIT_STATE state;
  state.m_has_frame = manager->get_frame_wnd() != nullptr;
  state.m_has_instance = !manager->is_empty();
  state.m_lock_mode = manager->get_lock_mode(false);
  // The instance is queried only when there is one; otherwise this flag and the next stay false.
  state.m_power_up_view = state.m_has_instance && manager->is_powerup_trigger(manager->get_current_instance_index());
  state.m_acquiring = state.m_has_instance && manager->is_instance_acquiring(-1);
  return state;
}

bool WEXA_EDIT_PERMISSIONS::is_trigger_change_allowed(const WEXA_EDIT_STATE& state)
{
  if (!state.m_has_instance)
    return true;
  if (state.m_power_up_view && state.m_has_frame && state.m_lock_mode != 2)
    return false;
  return !state.m_acquiring;
}

bool WEXA_EDIT_PERMISSIONS::is_setup_change_allowed(const WEXA_EDIT_STATE& state)
{
  if (state.m_has_frame)
  {
    if (state.m_lock_mode != 2)
      return false;
    if (state.m_has_instance && state.m_power_up_view)
      return false;
  }
  return is_trigger_change_allowed(state);
}

bool WEXA_EDIT_PERMISSIONS::can_change_node_enable(const WEXA_EDIT_STATE& state, const WEXA_EDIT_NODE& node,
                                                   bool data_column, bool enabled_now)
{
  if (!state.m_has_frame)
    return is_trigger_change_allowed(state);
  // The power-up view overrides even a stored mode 2 with 1, which refuses the change below.
  const int mode = state.m_has_instance && state.m_power_up_view ? 1 : state.m_lock_mode;
  if (mode == 2)
    return is_trigger_change_allowed(state);
  if (node.m_node == -1 || mode == 1)
    return false;
  if (node.m_tap_mode == 0)
    return false;
  const bool other_role = data_column ? node.m_trigger_enabled : node.m_data_enabled;
  // Switching off one of two active roles skips the count check.
  if (enabled_now && other_role)
    return is_trigger_change_allowed(state);
  // Enabling data or disabling the other role takes a data node; the other
  // two changes take a trigger node.
  const bool room = data_column != enabled_now ? node.m_data_nodes_allocated > node.m_data_nodes_used
                                               : node.m_trigger_nodes_allocated > node.m_trigger_nodes_used;
  // With 8 data nodes allocated and 8 used, enabling data is refused, as 8 > 8 is false; with 7
  // used there is room.
  return room && is_trigger_change_allowed(state);
}
