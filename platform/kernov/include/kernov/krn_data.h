// The data repository: sessions, instances, signal sets, triggers, data logs
// and mnemonic tables as they are stored in a setup file. The editing layer
// (krn_tx.h) works on these objects; the setup file reads and writes them.
#pragma once

#include <kernov/krn_data_log.h>
#include <kernov/krn_model.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FVN_ADVANCED_TRIGGER_FACTORY;
class KRN_DATA_SESSION;
class KRN_DATA_INSTANCE;
class KRN_DATA_SIGNAL_SET;
class KRN_DATA_TRIGGER;

// ---------------------------------------------------------------- mnemonics

class KRN_DATA_MNEMONICS_TABLE
{
public:
  KRN_DATA_MNEMONICS_TABLE(const std::string& name, int width) : m_name(name), m_width(width) {}

  const char* get_name() const { return m_name.c_str(); }
  bool set_name(const char* name);
  int get_width() const { return m_width; }
  int get_num_entries() const { return static_cast<int>(m_entries.size()); }
  // Value (binary text of the width) of an entry, or of the first entry with the symbol; NULL when none.
  const char* get_value(int entry) const;
  const char* get_value(const char* symbol) const;
  // Symbol of an entry, or of the first entry whose value matches the value text; NULL when none.
  const char* get_first_symbol(int entry) const;
  const char* get_first_symbol(const char* value) const;
  // False for an empty or duplicate symbol, a duplicate value, or a pattern that is not
  // width pattern letters: '0', '1' (also 'L', 'H'), the edges 'R', 'F', 'E', and 'X'
  // for any value, in either case (kept in upper case).
  // Duplicates are found through hash indexes: adding n entries costs O(n).
  bool add_entry(const char* symbol, const char* pattern);
  bool remove_entry(int entry);
  void clear_entries();
  void clone(const KRN_DATA_MNEMONICS_TABLE& source);

  const std::vector<KRN_MNEMONIC_ENTRY>& entries() const { return m_entries; }
  bool operator==(const KRN_DATA_MNEMONICS_TABLE& o) const
  {
    return m_name == o.m_name && m_width == o.m_width && m_entries == o.m_entries;
  }

private:
  void index_entries();

  std::string m_name;
  int m_width;
  std::vector<KRN_MNEMONIC_ENTRY> m_entries;
  std::unordered_map<std::string, int> m_by_symbol, m_by_value;  // first entry of each
};

class KRN_DATA_MNEMONICS
{
public:
  KRN_DATA_MNEMONICS() = default;
  // Copies are deep: every table is copied.
  KRN_DATA_MNEMONICS(const KRN_DATA_MNEMONICS& other);
  KRN_DATA_MNEMONICS& operator=(const KRN_DATA_MNEMONICS& other);

  int get_num_tables() const { return static_cast<int>(m_tables.size()); }
  KRN_DATA_MNEMONICS_TABLE* get_table(int index) const;
  KRN_DATA_MNEMONICS_TABLE* find_table(const char* name) const;
  // NULL when the name is empty or taken, or the width is not 1..KRN_MAX_BUS_WIDTH.
  KRN_DATA_MNEMONICS_TABLE* create_table(const char* name, int width);
  bool delete_table(KRN_DATA_MNEMONICS_TABLE* table);
  void clear() { m_tables.clear(); }
  bool operator==(const KRN_DATA_MNEMONICS& o) const;

private:
  std::vector<std::unique_ptr<KRN_DATA_MNEMONICS_TABLE>> m_tables;
};

// ---------------------------------------------------------------- repository tree

class KRN_DATA_TRIGGER
{
public:
  KRN_DATA_TRIGGER(KRN_DATA_SIGNAL_SET* signal_set, const std::string& name, bool power_up = false);
  ~KRN_DATA_TRIGGER();

  KRN_DATA_SIGNAL_SET* get_signal_set() const { return m_signal_set; }
  const char* get_name() const { return m_name.c_str(); }
  bool set_name(const char* name);
  bool is_expanded() const { return m_expanded; }
  void set_expanded(bool on) { m_expanded = on; }
  bool is_power_up_trigger() const { return m_power_up; }

  KRN_TRIGGER_SETUP& setup() { return m_setup; }
  const KRN_TRIGGER_SETUP& setup() const { return m_setup; }

  // Data logs, oldest first; the active log is the one viewed.
  int get_num_logs() const { return static_cast<int>(m_logs.size()); }
  KRN_DATA_LOG* get_log_at(int index) const;
  KRN_DATA_LOG* find_log(const char* name) const;
  KRN_DATA_LOG* create_log(const char* name = nullptr);  // NULL name: a fresh "log: N"
  bool remove_log(KRN_DATA_LOG* log);
  KRN_DATA_LOG* get_active_log() const { return m_active_log; }
  bool set_active_log(KRN_DATA_LOG* log);

  // Power-up counterpart of a normal trigger (shares the signal set; own logs).
  KRN_DATA_TRIGGER* get_power_up_trigger() const { return m_power_up_trigger.get(); }
  KRN_DATA_TRIGGER* create_power_up_trigger();
  // Drops the power-up counterpart (and with it its logs) and switches it off.
  void drop_power_up_trigger()
  {
    m_power_up_trigger.reset();
    m_power_up_enabled = false;
  }
  bool is_power_up_enabled() const { return m_power_up_enabled; }
  void set_power_up_enabled(bool on) { m_power_up_enabled = on; }

  // The stored (compiled) form and its checksum.
  const KRN_TRIGGER_SETUP* get_stored_setup() const { return m_stored.get(); }
  void set_stored_setup(const KRN_TRIGGER_SETUP& setup, uint32_t crc);
  void clear_stored_setup()
  {
    m_stored.reset();
    m_crc = 0;
  }
  uint32_t get_crc_value(int which) const { return which == 0 ? m_crc : 0; }
  int get_trigger_out_latency_delay() const { return m_setup.trigger_out.latency_delay; }
  const char* get_advanced_trigger_expression(int level, bool power_up) const;

  int get_trigger_level_count() const { return static_cast<int>(m_setup.levels.size()); }
  bool is_trigger_level_basic_condition(int level) const;

  // Direct settings of the trigger, as a host fills a setup it builds itself
  // (no undo step; the editing layer's KRN_TX_TRIGGER is for edits). The
  // power_up flag of the expression calls picks the power-up counterpart.
  bool set_segment_size(int size, bool power_up = false);  // 0 to KRN_MAX_SAMPLE_DEPTH
  // 0: one acquisition; 1: segmented acquisition.
  bool set_trigger_type(int type, bool power_up = false);
  // A new last level, "Basic AND"; false when the trigger has its
  // KRN_MAX_TRIGGER_LEVELS levels. A trigger has at least one level from the start.
  bool append_new_level(bool power_up = false);
  // Makes the level basic (Basic AND, unless it is basic already) or advanced.
  bool set_trigger_level_cond_expr_type(int level, bool basic);
  // The equation text (fvn_equation.h) of a level 0.. or pattern -3..-1; false for a level
  // that is none or a text longer than FVN_MAX_EQUATION_LENGTH. The level's editor objects
  // are made from it when an editing session opens the setup (docs/tree-objects.md).
  bool set_advanced_trigger_expression(int level, const char* text, bool power_up = false);
  bool set_storage_qualifier_type(int type);  // KRN_DATA_STORAGE_QUALIFIER_TYPE
  void set_storage_qualifier_gap_record(bool on) { m_setup.storage_qualifier_gap_record = on; }

  // Compiles the equation of every advanced level (the stored form when the setup was
  // committed, else the current one) into an expression tree, replacing the trees of the
  // last call. True when every advanced level compiled; a level whose equation does not
  // read (or has none) keeps no tree, and *error (when given) names the first such level
  // and the reason.
  bool finalize_triggers(std::string* error = nullptr);
  // The tree finalize_triggers made for a level; null for a basic level, a level that did
  // not compile, a level that is none, or before the first call. power_up: the power-up
  // counterpart's (finalized with it).
  FVN_ADVANCED_TRIGGER_FACTORY* get_advanced_trigger_factory(int level, bool power_up = false) const;
  // A text form: the trigger's name, its nodes in row order and each node's conditions per
  // level; with power_up the power-up counterpart's.
  std::string to_string(bool power_up) const;

private:
  KRN_DATA_SIGNAL_SET* m_signal_set;
  std::string m_name;
  bool m_expanded = true;
  bool m_power_up;
  KRN_TRIGGER_SETUP m_setup;
  std::vector<std::unique_ptr<KRN_DATA_LOG>> m_logs;
  KRN_DATA_LOG* m_active_log = nullptr;
  int m_next_log_number = 1;
  std::unique_ptr<KRN_DATA_TRIGGER> m_power_up_trigger;
  bool m_power_up_enabled = false;
  std::unique_ptr<KRN_TRIGGER_SETUP> m_stored;
  uint32_t m_crc = 0;
  std::array<std::unique_ptr<FVN_ADVANCED_TRIGGER_FACTORY>, KRN_MAX_TRIGGER_LEVELS> m_factories;
  friend class KRN_SETUP_FILE;
};

class KRN_DATA_SIGNAL_SET
{
public:
  KRN_DATA_SIGNAL_SET(KRN_DATA_INSTANCE* instance, const std::string& name);

  KRN_DATA_INSTANCE* get_instance() const { return m_instance; }
  const char* get_name() const { return m_name.c_str(); }
  bool set_name(const char* name);
  bool is_expanded() const { return m_expanded; }
  void set_expanded(bool on) { m_expanded = on; }

  KRN_SIGNAL_SET_SETUP& setup() { return m_setup; }
  const KRN_SIGNAL_SET_SETUP& setup() const { return m_setup; }
  const char* get_clock_name() const { return m_setup.clock_name.c_str(); }
  int get_sample_depth() const { return m_setup.sample_depth; }

  // Direct settings of the signal set, as a host fills a setup it builds itself (no undo
  // step). Each refuses (false, nothing changes) a value outside its range.
  bool set_sample_depth(int depth);  // a power of two from 0 (none) to KRN_MAX_SAMPLE_DEPTH
  bool set_duvessa_ram_type(int type);  // KRN_DUVESSA_RAM_TYPE
  // The signal set's trigger-in (trigger-out) and that of every trigger of it.
  void enable_trigger_in(bool on);
  void enable_trigger_out(bool on);
  // The node counts the IP-core wizard fixes, 0 to KRN_MAX_NODES (the editing layer's
  // get_plenwick_*_nodes_allocated read them).
  bool set_plenwick_data_node_size(int count);
  bool set_plenwick_trigger_node_size(int count);
  // A new wire in the pool, in no node list yet: its id, or -1 for an empty name, a name
  // the pool holds, a capture type or tap mode that is none, or a full pool.
  int create_wire(const char* name, int capture_type, int tap_mode, const char* second_name = nullptr);
  // Gives a wire of the pool a row at the end of the signal set's list, and with
  // to_triggers of every trigger's list (with no conditions); false for a wire that is
  // none or listed already, or a full list.
  bool append(int wire_id, bool to_triggers);

  // Wires in the pool.
  KRN_WIRE* find_wire(int id);
  const KRN_WIRE* find_wire(int id) const;
  // Number of data bits in the logs (the highest data index + 1).
  int get_data_wire_width() const;
  const KRN_WIRE* get_data_wire_at(int data_index) const;

  int get_num_triggers() const { return static_cast<int>(m_triggers.size()); }
  KRN_DATA_TRIGGER* get_trigger_at(int index) const;
  KRN_DATA_TRIGGER* find_trigger(const char* name) const;
  // The trigger starts with the signal set's nodes, unless with_nodes is false (an empty node list).
  KRN_DATA_TRIGGER* create_trigger(const char* name = nullptr, bool with_nodes = true);
  // Makes setup's node list every wire of the set, in the set's order, ungrouped.
  void list_all_wires(KRN_TRIGGER_SETUP* setup) const;
  bool remove_trigger(KRN_DATA_TRIGGER* trigger);
  // A text form: the signal set's name, clock and sample depth, and its nodes in row order.
  std::string to_string() const;

private:
  KRN_DATA_INSTANCE* m_instance;
  std::string m_name;
  bool m_expanded = true;
  KRN_SIGNAL_SET_SETUP m_setup;
  std::vector<std::unique_ptr<KRN_DATA_TRIGGER>> m_triggers;
  int m_next_trigger_number = 1;
};

class KRN_DATA_INSTANCE
{
public:
  KRN_DATA_INSTANCE(KRN_DATA_SESSION* session, const std::string& name);

  KRN_DATA_SESSION* get_session() const { return m_session; }
  const char* get_name() const { return m_name.c_str(); }
  bool set_name(const char* name);  // false when empty or taken by another instance
  bool is_expanded() const { return m_expanded; }
  void set_expanded(bool on) { m_expanded = on; }

  KRN_DATA_INSTANCE_INFO& info() { return m_info; }
  const KRN_DATA_INSTANCE_INFO& info() const { return m_info; }
  int get_version() const { return m_version; }
  void set_version(int version) { m_version = version; }
  int get_current_version() const { return KRN_CURRENT_VERSION; }
  bool is_incremental_route_available() const { return m_version >= 2; }

  KRN_NAMED_INTS& position_data() { return m_position_data; }

  int get_num_signal_sets() const { return static_cast<int>(m_signal_sets.size()); }
  KRN_DATA_SIGNAL_SET* get_signal_set_at(int index) const;
  KRN_DATA_SIGNAL_SET* find_signal_set(const char* name) const;
  KRN_DATA_SIGNAL_SET* create_signal_set(const char* name = nullptr, bool with_trigger = true);
  bool remove_signal_set(KRN_DATA_SIGNAL_SET* signal_set);

  // The signal set and trigger that the editor works on.
  KRN_DATA_SIGNAL_SET* get_active_signal_set() const { return m_active_signal_set; }
  KRN_DATA_TRIGGER* get_active_trigger() const { return m_active_trigger; }
  bool set_active(KRN_DATA_SIGNAL_SET* signal_set, KRN_DATA_TRIGGER* trigger);
  // No active signal set and trigger (the setup file, before it fills a fresh instance).
  void clear_active()
  {
    m_active_signal_set = nullptr;
    m_active_trigger = nullptr;
  }

private:
  KRN_DATA_SESSION* m_session;
  std::string m_name;
  bool m_expanded = true;
  KRN_DATA_INSTANCE_INFO m_info;
  int m_version = KRN_CURRENT_VERSION;
  KRN_NAMED_INTS m_position_data;
  std::vector<std::unique_ptr<KRN_DATA_SIGNAL_SET>> m_signal_sets;
  KRN_DATA_SIGNAL_SET* m_active_signal_set = nullptr;
  KRN_DATA_TRIGGER* m_active_trigger = nullptr;
  int m_next_signal_set_number = 1;
};

class KRN_DATA_SESSION
{
public:
  explicit KRN_DATA_SESSION(const std::string& name);
  ~KRN_DATA_SESSION();

  const char* get_name() const { return m_name.c_str(); }
  void set_name(const std::string& name) { m_name = name; }

  int get_num_instances() const { return static_cast<int>(m_instances.size()); }
  KRN_DATA_INSTANCE* get_instance_at(int index) const;
  KRN_DATA_INSTANCE* find_instance(const char* name) const;
  // NULL name: the library chooses "auto_trovik_N". Starts with one signal set and trigger.
  KRN_DATA_INSTANCE* create_trovik_instance(const char* name = nullptr);
  bool remove_instance(KRN_DATA_INSTANCE* instance);
  int index_of(const KRN_DATA_INSTANCE* instance) const;

  KRN_DATA_MNEMONICS* get_mnemonics() { return &m_mnemonics; }
  KRN_NAMED_INTS& global_data() { return m_global_data; }

  std::string& jtag_chain_name() { return m_jtag_chain; }
  std::string& jtag_device_name() { return m_jtag_device; }
  std::string& kbf_file_name() { return m_kbf_file; }
  std::vector<KRN_EMBEDDED_FILE>& embedded_files() { return m_embedded; }
  bool& gui_logging() { return m_gui_logging; }
  bool& stripped() { return m_stripped; }
  std::string& original_name() { return m_original_name; }
  bool& tx_gen2() { return m_tx_gen2; }

private:
  std::string m_name;
  std::vector<std::unique_ptr<KRN_DATA_INSTANCE>> m_instances;
  KRN_DATA_MNEMONICS m_mnemonics;
  KRN_NAMED_INTS m_global_data;
  std::string m_jtag_chain, m_jtag_device, m_kbf_file;
  std::vector<KRN_EMBEDDED_FILE> m_embedded;
  bool m_gui_logging = false;
  bool m_stripped = false;
  std::string m_original_name;
  bool m_tx_gen2 = false;
  int m_next_instance_number = 0;
};

// Process-wide registry of open data sessions.
class KRN_DATA_MANAGER
{
public:
  static KRN_DATA_MANAGER* get_data_repository_manager();

  // A new empty session (no instance) registered under name. Sessions of the same name stay open.
  KRN_DATA_SESSION* create_session(const char* name);
  // Reads a setup file into a session registered under its path; NULL (and the reason) on failure.
  KRN_DATA_SESSION* open_session(const char* path, std::string* error = nullptr);
  // The open session whose name is path, compared as canonical file paths; NULL when none.
  KRN_DATA_SESSION* get_session_opened(const char* path) const;
  bool close_session(KRN_DATA_SESSION* session);
  int get_num_sessions() const { return static_cast<int>(m_sessions.size()); }
  KRN_DATA_SESSION* get_session_at(int index) const
  {
    return index >= 0 && index < get_num_sessions() ? m_sessions[static_cast<std::size_t>(index)].get() : nullptr;
  }

  // Takes over a session made elsewhere (the editing layer's open and create).
  KRN_DATA_SESSION* adopt(std::unique_ptr<KRN_DATA_SESSION> session);
  // Closes every session (tests).
  void reset();

private:
  std::vector<std::unique_ptr<KRN_DATA_SESSION>> m_sessions;
};

// Checksum of a trigger's stored form (CRC-32 of its canonical text).
uint32_t krn_trigger_crc(const KRN_TRIGGER_SETUP& setup);
