// The editing layer over the data repository: one KRN_TX_SESSION per open
// setup file, one KRN_TX_INSTANCE per analyzer instance with undo steps, and
// the node lists of the instance's active signal set and trigger.
#pragma once

#include <kernov/krn_data.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KRN_TX_SESSION;
class KRN_TX_INSTANCE;
class KRN_TX_TRIGGER;

// ---------------------------------------------------------------- plug-in table record

class KRN_TX_PLUGIN_TABLE
{
public:
  explicit KRN_TX_PLUGIN_TABLE(KRN_PLUGIN_TABLE_DATA* data, KRN_TX_INSTANCE* owner) : m_data(data), m_owner(owner) {}

  void set_plugin_name(const char* name);
  const char* get_plugin_name() const { return m_data->plugin_name.c_str(); }
  void set_table_name(const char* name);
  const char* get_table_name() const { return m_data->table_name.c_str(); }
  void set_width(int width);
  int get_width() const { return m_data->width; }
  void clear_user_options();
  void add_user_option(const char* name, const char* value, char kind, const char* description);
  int get_user_option_count() const { return static_cast<int>(m_data->user_options.size()); }
  bool get_user_option(int i, std::string* name, std::string* value, int* kind, std::string* description) const;
  void clear_table_parameters();
  void add_table_parameter(const char* name, const char* value);
  int get_table_parameter_count() const { return static_cast<int>(m_data->table_parameters.size()); }
  bool get_table_parameter(int i, std::string* name, std::string* value) const;
  void set_table_handle(void* handle) { m_data->table_handle = handle; }
  void* get_table_handle() const { return m_data->table_handle; }
  void set_trigger_symbol(int level, const char* symbol);
  const char* get_trigger_symbol(int level) const;
  int get_static_table_index() const { return m_data->static_table_index; }
  void set_static_table_index(int index);

private:
  KRN_PLUGIN_TABLE_DATA* m_data;
  KRN_TX_INSTANCE* m_owner;
};

// ---------------------------------------------------------------- node lists

// A node list: the rows of a signal set or of a trigger. Both lists of an
// instance hold the same wires, each in its own order and grouping: a node
// inserted into one list is appended to the other, and a wire whose last row
// in a list is deleted leaves every list of the signal set.
//
// Parent rows (groups and buses) are followed by their member rows. Setters on
// a parent row apply to every member; getters of member-held values on a parent
// row answer the first member's value.
class KRN_TX_SIGNAL_NODES
{
public:
  virtual ~KRN_TX_SIGNAL_NODES() = default;
  KRN_TX_INSTANCE* get_tx_instance() const { return m_instance; }

  int get_node_count() const;  // rows
  // Nodes (wires) of the instance's signal set, which every list of it holds.
  int get_wire_count() const;
  bool is_valid_row(int row) const { return row >= 0 && row < get_node_count(); }
  // Row of the first standalone or member row of that wire name, or of a group of that name; -1 when none.
  int find_node(const char* name) const;

  const char* get_node_name(int row) const;  // a group's name for a parent row; "" for a bad row
  const char* get_node_second_name(int row) const;
  const char* get_node_alias(int row) const;      // NULL when the row has no alias
  bool set_node_name(int row, const char* name);  // wire rows
  bool set_group_node_name(int row, const char* name);
  bool set_node_alias(int row, const char* alias);  // NULL or "" removes it; false when another node holds it
  int get_node_display_type(int row) const;         // KRN_DATA_NODE_DISPLAY_TYPE; -1 for a bad row
  KRN_DATA_SIGNAL_TYPE get_node_signal_type(int row) const;
  int get_group_display_type(int row) const;  // KRN_GTYPE_INVALID for a row that is no parent
  bool set_group_display_type(int row, int type);
  const char* get_group_mnemonics_table_name(int row) const;
  bool set_group_mnemonics_table_name(int row, const char* name);
  bool get_node_lsb_to_msb(int row) const;
  bool set_node_lsb_to_msb(int row, bool lsb_to_msb);
  int get_group_node_link_type(int row) const;
  bool set_group_node_link_type(int row, int type);
  bool link_group_node(int row, int type) { return set_group_node_link_type(row, type); }
  bool is_node_expanded(int row) const;
  bool toggle_node(int row);
  // Number of member rows of a parent row; 0 for other rows.
  int get_group_member_count(int row) const;
  // Parent row of a member row; -1 for other rows.
  int get_group_parent(int row) const;

  int get_capture_type(int row) const;
  bool set_capture_type(int row, int type);
  int get_tap_mode(int row) const;
  bool set_tap_mode(int row, int mode);
  bool get_inverted(int row) const;
  bool set_inverted(int row, bool on);
  bool get_storage_enable(int row) const;
  bool set_storage_enable(int row, bool on);
  bool get_transition_enable(int row) const;
  bool set_transition_enable(int row, bool on);
  int get_node_data_index(int row) const;
  bool set_node_data_index(int row, int index);
  bool mark_plugin_data_node(int row, bool on);
  bool mark_plugin_trigger_node(int row, bool on);

  // The wire a row stands for (a parent row: its first member's); -1 when none.
  int get_node_wire_id(int row) const;
  // The first row that is no parent row and holds the wire; -1 when none.
  int find_wire_row(int wire_id) const;
  // Every row of a list may be deleted.
  bool is_node_deletable(int row) const { return is_valid_row(row); }
  // A parent row's group name (a group or bus always has one).
  bool has_group_node_name(int row) const;
  const char* get_group_node_name(int row) const;  // "" for a row that is no parent
  // The invalid mark of the editor's validity check, on the row's wire; not saved, no change
  // of the setup. A parent row carries none.
  bool set_node_invalid(int row, bool on);
  bool is_node_marked_invalid(int row) const;

  // NULL for a row without one. The record is valid until the list's rows change.
  KRN_TX_PLUGIN_TABLE* get_plugin_table(int row);
  bool create_plugin_table(int row);  // gives a parent row an empty record

  // Inserts a wire before row `before` (-1: at the end) of this list and at the end of the
  // instance's other lists. Returns the new row, or -1 (bad name, duplicate name when not
  // allowed, or the list is full).
  int insert_node(const char* name, KRN_DATA_SIGNAL_TYPE type, int tap_mode, bool allow_duplicate_node_name,
                  int before = -1, const char* second_name = nullptr);
  // Appends a wire to this list only (the other lists do not get a row).
  bool insert_node_by_name(const char* name, KRN_DATA_SIGNAL_TYPE type, int tap_mode);
  // Deletes rows first..last (a parent row takes its members). Returns the number of rows removed.
  int delete_nodes(int first, int last);
  bool delete_node(const char* name);
  // Moves or copies rows first..last before row `before` (count = at the end); into_group puts
  // them into the group that `before` lies in. Returns the new row of the first moved row, or -1.
  int move_before_node(int first, int last, int before, bool into_group);
  int copy_before_node(int first, int last, int before, bool into_group);
  // Groups standalone rows first..last under a new parent row at `first`.
  bool group_node(int first, int last, int link_type);
  bool ungroup_node(int row);

  // Conditions exist on trigger lists; a signal set forwards to the instance's active trigger.
  int get_condition(int row, int level) const;
  bool set_condition(int row, int level, int condition);

  // Resolution of the list's data (for the editing layer itself and the setup file).
  virtual KRN_ROWS* rows() const = 0;
  virtual KRN_DATA_SIGNAL_SET* data_signal_set() const = 0;
  virtual KRN_DATA_TRIGGER* data_trigger_for_conditions() const = 0;

protected:
  explicit KRN_TX_SIGNAL_NODES(KRN_TX_INSTANCE* instance) : m_instance(instance) {}
  KRN_WIRE* wire_at(int row) const;
  KRN_WIRE_TRIGGER* wire_trigger_at(int row) const;
  std::vector<int> wire_rows(int row) const;  // the row, or a parent's members
  bool is_alias_taken(const std::string& alias) const;
  void touch() const;
  bool remove_wire_everywhere(int wire_id);

  KRN_TX_INSTANCE* m_instance;
  std::map<KRN_PLUGIN_TABLE_DATA*, std::unique_ptr<KRN_TX_PLUGIN_TABLE>> m_plugin_tables;
};

class KRN_TX_SIGNAL_SET : public KRN_TX_SIGNAL_NODES
{
public:
  explicit KRN_TX_SIGNAL_SET(KRN_TX_INSTANCE* instance) : KRN_TX_SIGNAL_NODES(instance) {}

  KRN_DATA_SIGNAL_SET* get_data_signal_set() const { return data_signal_set(); }
  const char* get_clock_name() const;
  bool set_clock_name(const char* name);
  int get_sample_depth() const;
  bool set_sample_depth(int depth);  // a power of two from 0 (none) to KRN_MAX_SAMPLE_DEPTH
  int get_ram_type() const;
  bool set_ram_type(int type);
  int get_data_nodes_allocated() const;
  bool set_data_nodes_allocated(int count);
  int get_trigger_nodes_allocated() const;
  bool set_trigger_nodes_allocated(int count);
  bool is_nodes_allocated() const;
  bool set_nodes_allocated(bool on);
  const char* get_top_entity_name() const;  // NULL when none
  bool set_top_entity_name(const char* name);
  bool is_trigger_in_enabled() const;
  bool enable_trigger_in(bool on);
  bool is_trigger_out_enabled() const;
  bool enable_trigger_out(bool on);
  bool is_incremental_routing() const;
  bool set_incremental_routing(bool on);
  int get_int_value(const char* name, int absent) const;
  bool set_int_value(const char* name, int value);
  const char* get_text_value(const char* name) const;  // NULL when absent
  bool set_text_value(const char* name, const char* value);

  // Settings kept in the named values of the signal set (krn_tx_settings.cpp).
  bool is_clock_post_fitting() const;
  bool set_clock(const char* name, bool post_fitting);
  // The counts the IP-core wizard fixes.
  int get_plenwick_data_nodes_allocated() const;
  bool set_plenwick_data_nodes_allocated(int count);
  int get_plenwick_trigger_nodes_allocated() const;
  bool set_plenwick_trigger_nodes_allocated(int count);
  // The project's assignment text handed on by the editor.
  const char* get_assignment_value() const;  // "" when none
  bool set_assignment_value(const char* text);
  // The clock's invalid mark of the editor's validity check; not saved, no change of the setup.
  bool is_clock_invalid() const { return m_clock_invalid; }
  void set_clock_invalid(bool on) { m_clock_invalid = on; }

  KRN_ROWS* rows() const override;
  KRN_DATA_SIGNAL_SET* data_signal_set() const override;
  KRN_DATA_TRIGGER* data_trigger_for_conditions() const override;

private:
  bool m_clock_invalid = false;
};

// Trigger-in and trigger-out settings of a trigger.
class KRN_TX_TRIGGER_IN_INTERFACE
{
public:
  explicit KRN_TX_TRIGGER_IN_INTERFACE(KRN_TX_TRIGGER* trigger) : m_trigger(trigger) {}
  bool is_enabled() const;
  bool set_enabled(bool on);
  int get_source() const;
  bool set_source(int source);
  const char* get_pin_name() const;
  bool set_pin_name(const char* name);
  const char* get_node_name() const;
  bool set_node_name(const char* name);
  const char* get_source_instance() const;
  bool set_source_instance(const char* name);
  int get_condition() const;
  bool set_condition(int condition);
  // Whether the node name is a post-fitting name (kept in the trigger's named values).
  bool is_node_post_fitting() const;
  bool set_node_post_fitting(bool on);
  // The node's mark of the editor's validity check; not saved, no change of the setup.
  bool is_node_valid() const { return m_node_valid; }
  void set_node_valid(bool on) { m_node_valid = on; }

private:
  KRN_TX_TRIGGER* m_trigger;
  bool m_node_valid = true;
};

class KRN_TX_TRIGGER_OUT_INTERFACE
{
public:
  explicit KRN_TX_TRIGGER_OUT_INTERFACE(KRN_TX_TRIGGER* trigger) : m_trigger(trigger) {}
  bool is_enabled() const;
  bool set_enabled(bool on);
  int get_target() const;
  bool set_target(int target);
  const char* get_pin_name() const;
  bool set_pin_name(const char* name);
  const char* get_target_instance() const;
  bool set_target_instance(const char* name);
  int get_level() const;
  bool set_level(int level);
  int get_latency_delay() const;
  bool set_latency_delay(int delay);
  // The routed targets (pin, instance, HNL trigger in, HNL event index) are chosen one by one;
  // before any choice the single target above is the one selected.
  bool is_target_selected(int kind) const;
  bool select_target(int kind, bool on);
  int get_hnl_event_index() const;
  bool set_hnl_event_index(int index);  // 0 or more
  // What the pane shows as the target instance's tool tip: its name, "" when none.
  const char* get_target_instance_tooltip() const { return get_target_instance(); }

private:
  KRN_TX_TRIGGER* m_trigger;
};

class KRN_TX_TRIGGER : public KRN_TX_SIGNAL_NODES
{
public:
  KRN_TX_TRIGGER(KRN_TX_INSTANCE* instance, bool power_up);

  bool is_power_up_trigger() const { return m_power_up; }
  // Whether the editor shows this trigger as the power-up view of its instance.
  void set_power_up_view(bool on) { m_power_up_view = on; }
  bool is_power_up_view() const { return m_power_up_view; }
  bool has_power_up_trigger() const;
  KRN_DATA_TRIGGER* get_data_trigger_object() const { return data_trigger(); }
  // The stored (compiled) trigger behind this one: NULL before the first compile.
  KRN_DATA_TRIGGER* get_data_trigger() const;

  int get_trigger_level_count() const;
  bool set_trigger_level_count(int count);  // 1..10; new levels are "Basic AND"
  bool append_new_level();
  int get_trigger_level_type(int level) const;
  bool set_trigger_level_type(int level, int type);
  int get_pattern_type(int pattern) const;  // pattern 0..2 (-3..-1 plus 3)
  bool set_pattern_type(int pattern, int type);
  const char* get_advanced_trigger_expression(int level) const;  // level or pattern -3..-1
  bool set_advanced_trigger_expression(int level, const char* text);

  // Editor objects of an advanced condition (level 0.., or pattern -3..-1). Created through
  // the session's root on first request when create is true.
  KRN_TX_TREE_OBJECT* get_advanced_trigger_object(int level, bool create = false);
  KRN_TX_TREE_OBJECT* get_state_machine(bool create = false);

  int get_storage_qualifier_type() const;
  bool set_storage_qualifier_type(int type);
  bool get_disable_storage_qualifier() const;
  bool set_disable_storage_qualifier(bool on);
  bool get_storage_qualifier_gap_record() const;
  bool set_storage_qualifier_gap_record(bool on);
  const char* get_storage_qualifier_port() const;
  bool set_storage_qualifier_port(const char* name);
  int get_trigger_position() const;
  bool set_trigger_position(int position);
  int get_flow_type() const;
  bool set_flow_type(int type);
  bool is_segmented() const;
  bool set_segmented(bool on);
  int get_segment_size() const;
  bool set_segment_size(int size);
  KRN_TX_TRIGGER_IN_INTERFACE* get_trigger_in() { return &m_trigger_in; }
  KRN_TX_TRIGGER_OUT_INTERFACE* get_trigger_out() { return &m_trigger_out; }
  int get_int_value(const char* name, int absent) const;
  bool set_int_value(const char* name, int value);
  const char* get_text_value(const char* name) const;
  bool set_text_value(const char* name, const char* value);

  // Named settings of the trigger (krn_tx_settings.cpp). A level's name ("condition1" for
  // level 0 until one is given; names are unique among the levels) and its own enable.
  const char* get_trigger_level_name(int level) const;  // "" for a level that is none
  bool set_trigger_level_name(int level, const char* name);
  bool is_trigger_level_enabled(int level) const;  // level 0.., or pattern -3..-1
  bool set_pattern_enabled(int level, bool on);
  bool is_storage_qualifier_port_post_fitting() const;
  bool set_storage_qualifier_port_post_fitting(bool on);
  // Editor objects of an advanced level changed; the setup counts as changed when either
  // flag is set.
  void set_advanced_trigger_modified(int level, bool content_changed, bool modified);

  // The state-based flow (krn_tx_state_flow.cpp). Its flags and counters are kept with the
  // trigger's named values, so undo steps and the setup file keep them. A flag is named
  // "f1", "f2", ... with initial value 0 until given others; a counter "c1", ... of 32 bits
  // with initial value 0. At most KRN_MAX_FLOW_RESOURCES of each.
  int get_flag_count() const;
  bool set_flag_count(int count);
  // The flag's name and its initial value (0 or 1); NULL for a flag that is none.
  const char* get_flag(int flag, int* initial) const;
  // A null name or initial value keeps it; false for a flag that is none, an empty name,
  // a name another flag or counter has, or an initial value other than 0 and 1.
  bool set_flag(int flag, const char* name, const int* initial);
  int get_counter_count() const;
  bool set_counter_count(int count);
  const char* get_counter(int counter, int* width, unsigned* initial) const;
  // Widths 1 to 32; the initial value must fit the width.
  bool set_counter(int counter, const char* name, const int* width, const unsigned* initial);
  // Run-time configurable parts of the flow, by FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION value.
  bool is_configurable(int option) const;
  bool set_configurable(int option, bool on);
  // For an edit of the flow: the trigger's state machine, made first when it has none. When
  // an undo step or the compiled setup still refers to it, the trigger gets a new object
  // from the editor's root instead and *previous receives the one it had, for the caller to
  // copy (else *previous is NULL), so that undo finds the flow as it was. NULL without a root.
  KRN_TX_TREE_OBJECT* edit_state_machine(KRN_TX_TREE_OBJECT** previous);
  // The flow was changed: the setup counts as changed.
  void set_state_machine_modified();
  // Checks the flow text (as the setup file stores it) against the flow language and the
  // trigger's condition, flag and counter names. False when it is not valid, with the reason
  // and the line (from 1); state and state_line, when given, receive the index of the state
  // whose block holds the line and the line within that block (0 its header), both 0 for a
  // line before the first header.
  bool check_state_machine(std::string* message, int* line, int* state = nullptr, int* state_line = nullptr);
  // Wires whose storage enable is on.
  int get_used_storage_qualifier_nodes() const;
  // The input port's mark of the editor's validity check; not saved, no change of the setup.
  bool is_storage_qualifier_port_invalid() const { return m_storage_qualifier_port_invalid; }
  void set_storage_qualifier_port_invalid(bool on) { m_storage_qualifier_port_invalid = on; }

  // A node whose capture type lost "trigger" gets its conditions cleared.
  void sync_upon_capture_type_change();
  void refresh_after_undo() {}
  int get_used_data_nodes() const;
  int get_used_trigger_nodes() const;

  KRN_ROWS* rows() const override;
  KRN_DATA_SIGNAL_SET* data_signal_set() const override;
  KRN_DATA_TRIGGER* data_trigger_for_conditions() const override { return data_trigger(); }
  KRN_DATA_TRIGGER* data_trigger() const;
  KRN_TRIGGER_SETUP* setup_for_edit() const;  // marks the instance changed
  const KRN_TRIGGER_SETUP& setup_view() const;

private:
  KRN_LEVEL* level_slot(int level) const;

  bool m_power_up;
  bool m_storage_qualifier_port_invalid = false;
  bool m_power_up_view = false;
  KRN_TX_TRIGGER_IN_INTERFACE m_trigger_in;
  KRN_TX_TRIGGER_OUT_INTERFACE m_trigger_out;
  friend class KRN_TX_TRIGGER_IN_INTERFACE;
  friend class KRN_TX_TRIGGER_OUT_INTERFACE;
};

// ---------------------------------------------------------------- instance

// Told after an undo or redo changed an instance, so that cached pointers into
// the restored state can be refreshed.
typedef std::function<void(KRN_TX_INSTANCE*, bool redo)> KRN_UNDO_LISTENER;

class KRN_TX_INSTANCE
{
public:
  KRN_TX_INSTANCE(KRN_TX_SESSION* session, KRN_DATA_INSTANCE* data);
  ~KRN_TX_INSTANCE();

  KRN_TX_SESSION* get_tx_session() const { return m_session; }
  KRN_DATA_INSTANCE* get_data_instance() const { return m_data; }
  const char* get_name(bool = false) const { return m_data->get_name(); }
  bool set_name(const char* name);

  KRN_TX_SIGNAL_SET* get_signal_set() { return &m_signal_set; }
  KRN_TX_TRIGGER* get_trigger() { return &m_trigger; }
  KRN_TX_TRIGGER* get_power_up_trigger() { return &m_power_up_trigger; }

  // Undo steps. begin_action/end_action nest: only the outermost end closes a step,
  // and a step in which nothing changed leaves no trace.
  void begin_action();
  void end_action();
  int get_action_depth() const { return m_depth; }
  bool undo();
  bool redo();
  bool is_undo_available() const { return !m_undo.empty(); }
  bool is_redo_available() const { return !m_redo.empty(); }
  int get_max_undo_steps() const { return m_max_steps; }
  void set_max_undo_steps(int steps);
  void clear_undo();
  int add_undo_listener(KRN_UNDO_LISTENER listener);
  void remove_undo_listener(int id);
  // The session's mnemonic tables are about to change inside this instance's
  // open step: the step keeps them as they are, so that its undo brings them
  // back (and its redo the new ones), and the change counts as the
  // instance's. False, and nothing kept, outside a step.
  bool keep_mnemonics_for_undo();

  // Changes since the last save (or open).
  bool is_modified() const { return m_state_id != m_saved_state_id; }
  void mark_saved() { m_saved_state_id = m_state_id; }

  // Named integers of the instance kept in the file (view state; not undone).
  int get_position_data(const char* name) const;                             // -1 when absent
  int get_position_data(const char* name, int* values, int capacity) const;  // count, or -1
  std::vector<int> get_position_data_array(const char* name) const;
  void set_position_data(const char* name, int value);
  void set_position_data(const char* name, const int* values, int count);

  bool is_newer_version() const { return m_data->get_version() > KRN_CURRENT_VERSION; }
  bool is_current_version() const { return m_data->get_version() == KRN_CURRENT_VERSION; }
  bool update_to_current_version();

  // Called by every change of the instance's setup.
  void touch();

private:
  struct STATE
  {
    KRN_DATA_SIGNAL_SET* signal_set = nullptr;
    KRN_DATA_TRIGGER* trigger = nullptr;
    KRN_SIGNAL_SET_SETUP signal_set_setup;
    KRN_TRIGGER_SETUP trigger_setup;
    bool has_power_up = false;
    KRN_TRIGGER_SETUP power_up_setup;
    bool power_up_enabled = false;
    // The session's mnemonic tables, kept only by a step that changed them.
    std::shared_ptr<const KRN_DATA_MNEMONICS> mnemonics;
    unsigned long long id = 0;
  };
  STATE capture() const;
  void restore(const STATE& state);
  // Undo and redo: brings back the mnemonic tables the target state kept,
  // keeping the present ones in *current for the way back.
  void restore_mnemonics(const STATE& target, STATE* current);
  void notify(bool redo);

  KRN_TX_SESSION* m_session;
  KRN_DATA_INSTANCE* m_data;
  KRN_TX_SIGNAL_SET m_signal_set;
  KRN_TX_TRIGGER m_trigger;
  KRN_TX_TRIGGER m_power_up_trigger;
  int m_depth = 0;
  bool m_changed_in_step = false;
  std::unique_ptr<STATE> m_before;
  std::vector<STATE> m_undo;
  std::vector<STATE> m_redo;
  int m_max_steps = 100;
  unsigned long long m_state_id = 0;
  unsigned long long m_saved_state_id = 0;
  int m_next_listener = 1;
  std::vector<std::pair<int, KRN_UNDO_LISTENER>> m_listeners;
};

// ---------------------------------------------------------------- session

class KRN_TX_SESSION
{
public:
  // The session owns root when owns_root is true and deletes it last.
  KRN_TX_SESSION(KRN_TX_TREE_OBJECT* root, bool owns_root);
  ~KRN_TX_SESSION();
  KRN_TX_SESSION(const KRN_TX_SESSION&) = delete;
  KRN_TX_SESSION& operator=(const KRN_TX_SESSION&) = delete;

  // Lifecycle. Each returns false with get_last_error() telling why; after a failed
  // create or open nothing is attached.
  bool create_session(const char* path);
  bool open_session(const char* path);
  bool open_session(KRN_DATA_SESSION* session);  // adopts a session of the data manager
  bool save_session(const char* path);
  bool close_session();
  bool is_attached() const { return m_data != nullptr; }
  const std::string& get_last_error() const { return m_error; }
  KRN_DATA_SESSION* get_data_session() const { return m_data; }
  KRN_TX_TREE_OBJECT* get_root_object() const { return m_root; }

  bool is_modified() const;
  void set_undoable_modified_flag();
  void clear_modified();

  // Instance indexes: an instance whose power-up trigger is enabled takes two, its own and
  // right after it its power-up view.
  int get_num_instances() const { return static_cast<int>(m_index.size()); }
  KRN_TX_INSTANCE* get_instance_at(int index, bool = false) const;
  KRN_TX_SIGNAL_SET* get_signal_set_at(int index, bool = false) const;
  KRN_TX_TRIGGER* get_trigger_at(int index, bool = false) const;
  KRN_DATA_LOG* get_log_at(int index, bool = false) const;
  bool is_power_up_view(int index) const;
  bool is_power_up_trigger(int index) const;
  bool set_power_up_trigger_mode(int index, bool on);
  bool duplicate_trigger_to_other(int index);
  int get_index_of(const KRN_TX_INSTANCE* instance) const;

  int create_trovik_instance(const char* name = nullptr);  // the new index, or -1
  bool remove_trovik_instance(int index);

  // Data logs of an index (its trigger's logs).
  // A new log for the index's trigger, which becomes its active log. Without
  // logging the newest acquisition replaces the previous unsaved one: with
  // replace_temporary those go now, else the caller removes them once the
  // new log holds data (remove_temporary_logs).
  KRN_DATA_LOG* create_new_log(int index, bool replace_temporary = true);
  // Removes the index's unsaved logs (without logging) other than keep.
  void remove_temporary_logs(int index, const KRN_DATA_LOG* keep);
  bool remove_current_log(int index);
  bool set_active_log(int index, KRN_DATA_LOG* log);
  bool save_to_log(int index);
  bool set_gui_logging(bool on);
  bool is_gui_logging_enabled() const;
  // Selects the instance's signal set, trigger and log by name (NULL keeps the current one).
  bool set_active(int index, const char* signal_set, const char* trigger, const char* log);
  // Removes one item of the instance's log tree: a log, else a trigger, else a signal set.
  bool remove(int index, const char* signal_set, const char* trigger, const char* log);

  // Named integers of the session kept in the file.
  int get_global_data(const char* name) const;                             // -1 when absent
  int get_global_data(const char* name, int* values, int capacity) const;  // count, or -1
  std::vector<int> get_global_data_array(const char* name) const;
  void set_global_data(const char* name, int value);
  void set_global_data(const char* name, const int* values, int count);

  // JTAG choices and programming files.
  const char* get_jtag_chain_name() const;
  void set_jtag_chain_name(const char* name);
  const char* get_jtag_device_name() const;
  void set_jtag_device_name(const char* name);
  const char* get_kbf_file_name() const;
  void set_kbf_file_name(const char* name);
  bool embed_kbf_file(const char* path, const char* name);  // name NULL: the path's file name
  int get_embedded_kbf_file_count() const;
  const char* get_embedded_kbf_filename_at(int n) const;
  const char* get_embedded_kbf_inst_id_crc_at(int n) const;
  bool set_embedded_kbf_inst_id_crc_at(int n, const char* text);
  bool rename_embedded_kbf_filename_at(int n, const char* name);
  bool remove_embedded_kbf_at(int n);
  bool extract_kbf_file(int n, const char* path) const;

  // Versions and stripped copies.
  bool is_stripped_version() const;
  bool rename_a_stripped_version();
  void refresh_after_version_upgrade() {}
  bool is_tx_gen2() const;

  // Stores the compiled form of every trigger: asks each advanced level's tree object for
  // its equation. False (and the reason) when one is incomplete.
  bool commit_session();

  // Resource estimates.
  unsigned get_instance_estimated_lcell_count_at(int index, int family) const;
  unsigned get_instance_ram_bits_usage_at(int index) const;
  int get_instance_ram_type_at(int index) const;
  unsigned get_le_usage(int index, int family) const { return get_instance_estimated_lcell_count_at(index, family); }
  unsigned get_esb_usage(int index) const { return get_instance_ram_bits_usage_at(index); }
  int get_duvessa_ram_type(int index) const { return get_instance_ram_type_at(index); }
  void check_instance_compilation_type_at(int index, bool* full_compile, bool* reroute) const;

  // Editing-layer internals used by instances and the setup file.
  KRN_TREE_REF make_tree_ref(int kind);
  void materialize_trees();
  void rebuild_index();
  void mark_session_changed() { ++m_session_changes; }

private:
  struct INDEX_ENTRY
  {
    KRN_TX_INSTANCE* instance;
    bool power_up_view;
  };
  bool attach(KRN_DATA_SESSION* data, bool owned_by_us);
  void detach();
  bool fail(const std::string& reason)
  {
    m_error = reason;
    return false;
  }

  KRN_TX_TREE_OBJECT* m_root;
  bool m_owns_root;
  KRN_DATA_SESSION* m_data = nullptr;
  bool m_close_data = false;
  std::vector<std::unique_ptr<KRN_TX_INSTANCE>> m_instances;
  std::vector<INDEX_ENTRY> m_index;
  std::string m_error;
  unsigned long long m_session_changes = 0;
  unsigned long long m_saved_session_changes = 0;
};
