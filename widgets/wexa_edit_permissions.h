// Which edits the node table allows: every editing command and the painter
// ask these before they change or offer anything. Pure functions of the
// document's state, so that tests ask them without a document.
#pragma once

class WEXA_TX_MANAGER;

// The state the checks read.
struct WEXA_EDIT_STATE
{
  bool m_has_frame = false;
  bool m_has_instance = false;
  // WEXA_LOCK_MODE as stored: 0 incremental route changes only, 1 trigger
  // condition changes only, 2 all changes.
  int m_lock_mode = 2;
  // The current instance shows its power-up view.
  bool m_power_up_view = false;
  // The current instance's acquisition state word is not idle.
  bool m_acquiring = false;
};

// One node as can_change_node_enable needs it.
struct WEXA_EDIT_NODE
{
  // Node index; -1 for none.
  int m_node = -1;
  // Tap mode in the current trigger: 0 pre-synthesis, 2 post-fitting.
  int m_tap_mode = 0;
  bool m_data_enabled = false;
  bool m_trigger_enabled = false;
  int m_data_nodes_allocated = 0;
  int m_data_nodes_used = 0;
  int m_trigger_nodes_allocated = 0;
  int m_trigger_nodes_used = 0;
};

class WEXA_EDIT_PERMISSIONS
{
public:
  // The document's state as the manager reports it now.
  static WEXA_EDIT_STATE get_state(const WEXA_TX_MANAGER* manager);
  // Trigger conditions may change: not while acquiring, and in a frame's
  // power-up view only under lock mode 2; always without an instance.
  static bool is_trigger_change_allowed(const WEXA_EDIT_STATE& state);
  // The setup may change: in a frame only under lock mode 2 and outside
  // the power-up view; then as trigger changes.
  static bool is_setup_change_allowed(const WEXA_EDIT_STATE& state);
  // A node's enable may change, in the Data Enable column (data_column) or
  // another enable column, where it is now enabled_now. Under lock mode 0
  // (1 in the power-up view) only post-fitting nodes, and only within the
  // allocated node counts.
  static bool can_change_node_enable(const WEXA_EDIT_STATE& state, const WEXA_EDIT_NODE& node, bool data_column,
                                     bool enabled_now);
};
