// Value types of the setup model. The data repository objects hold these;
// undo steps are copies of them; the setup file reads and writes them.
#pragma once

#include <kernov/krn_tree_object.h>
#include <kernov/krn_types.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One tapped design node, shared by the signal set and all its triggers.
struct KRN_WIRE
{
  int id = 0;                        // stable key inside its signal set
  std::string name;                  // full hierarchical name
  std::string second_name;           // optional second name (pre-synthesis name of a post-fit node)
  std::optional<std::string> alias;  // no value: no alias
  KRN_DATA_SIGNAL_TYPE signal_type = 0;
  int capture_type = KRN_CTYPE_DATA_AND_TRIGGER;
  int tap_mode = KRN_TAP_PRE_SYNTHESIS;
  bool inverted = false;
  int data_index = -1;  // bit of the data logs, -1 when not captured
  bool plugin_data_node = false;
  bool plugin_trigger_node = false;
  // Set by the editor's last validity check when the design lacks the node;
  // neither saved nor compared (it is no part of the setup).
  bool invalid = false;

  bool operator==(const KRN_WIRE& o) const;
};

struct KRN_USER_OPTION
{
  std::string name, value, description;
  int kind = 0;  // 0 string, 1 number, 2 file
  bool operator==(const KRN_USER_OPTION& o) const
  {
    return name == o.name && value == o.value && description == o.description && kind == o.kind;
  }
};

// Plug-in mnemonic table record kept with a group row.
struct KRN_PLUGIN_TABLE_DATA
{
  std::string plugin_name;
  std::string table_name;
  int width = 0;
  std::vector<KRN_USER_OPTION> user_options;
  std::vector<std::pair<std::string, std::string>> table_parameters;
  std::map<int, std::string> trigger_symbols;  // by trigger level
  int static_table_index = -1;
  void* table_handle = nullptr;  // the plug-in's handle in this process; never saved
  bool operator==(const KRN_PLUGIN_TABLE_DATA& o) const;
};

// Group (or bus) data of a parent row. Grouping belongs to one node list.
struct KRN_GROUP
{
  std::string name;
  std::optional<std::string> alias;
  int display_type = KRN_GTYPE_HEX;  // KRN_DATA_GROUP_DISPLAY_TYPE
  std::string mnemonics_table;       // for display type 0
  bool lsb_to_msb = false;           // bit order of the bus value
  bool expanded = true;
  int link_type = 0;
  bool inverted = false;
  std::optional<KRN_PLUGIN_TABLE_DATA> plugin_table;
  bool operator==(const KRN_GROUP& o) const;
};

// An optional value held on the heap, copied with its owner: a node list's
// member rows (and the undo steps that copy them) pay one pointer for the
// group data that only parent rows carry.
template <class T>
class KRN_INDIRECT
{
public:
  KRN_INDIRECT() = default;
  KRN_INDIRECT(const KRN_INDIRECT& o) : m_value(o.m_value ? std::make_unique<T>(*o.m_value) : nullptr) {}
  KRN_INDIRECT(KRN_INDIRECT&&) noexcept = default;
  KRN_INDIRECT& operator=(const KRN_INDIRECT& o)
  {
    if (this != &o)
      m_value = o.m_value ? std::make_unique<T>(*o.m_value) : nullptr;
    return *this;
  }
  KRN_INDIRECT& operator=(KRN_INDIRECT&&) noexcept = default;
  // As std::optional: a value, or none.
  KRN_INDIRECT& operator=(const T& value)
  {
    m_value = std::make_unique<T>(value);
    return *this;
  }
  KRN_INDIRECT& operator=(std::nullopt_t)
  {
    m_value.reset();
    return *this;
  }

  bool has_value() const { return m_value != nullptr; }
  explicit operator bool() const { return has_value(); }
  T& operator*() const { return *m_value; }
  T* operator->() const { return m_value.get(); }
  T& emplace()
  {
    m_value = std::make_unique<T>();
    return *m_value;
  }
  void reset() { m_value.reset(); }
  bool operator==(const KRN_INDIRECT& o) const
  {
    return has_value() == o.has_value() && (!has_value() || *m_value == *o.m_value);
  }

private:
  std::unique_ptr<T> m_value;
};

// A row of a node list: a wire (standalone or member) or a group's parent row.
struct KRN_ROW
{
  int wire = -1;                  // wire id; -1 for a parent row
  KRN_INDIRECT<KRN_GROUP> group;  // set exactly for parent rows
  bool member = false;            // follows a parent row
  bool operator==(const KRN_ROW& o) const { return wire == o.wire && group == o.group && member == o.member; }
};

typedef std::vector<KRN_ROW> KRN_ROWS;

// Per-wire trigger settings.
struct KRN_WIRE_TRIGGER
{
  std::array<int8_t, KRN_MAX_TRIGGER_LEVELS> conditions{};     // KRN_DATA_TRIGGER_CONDITION per level
  std::array<int8_t, KRN_PATTERN_COUNT> pattern_conditions{};  // storage-qualifier patterns -3..-1
  bool storage_enable = true;
  bool transition_enable = false;
  bool operator==(const KRN_WIRE_TRIGGER& o) const
  {
    return conditions == o.conditions && pattern_conditions == o.pattern_conditions &&
           storage_enable == o.storage_enable && transition_enable == o.transition_enable;
  }
};

// One trigger level or storage-qualifier pattern.
struct KRN_LEVEL
{
  int type = KRN_LTYPE_BASIC_AND;   // KRN_DATA_TRIGGER_LEVEL_TYPE
  std::string advanced_expression;  // the compiled equation of an advanced level
  KRN_TREE_REF tree;                // the editor objects of an advanced condition (may be null)
  // Read from a file and not yet handed to editor objects (a session without a root).
  std::shared_ptr<const KRN_TREE_STORE> pending;
  bool operator==(const KRN_LEVEL& o) const;
};

struct KRN_TRIGGER_IN
{
  bool enabled = false;
  int source = KRN_TIO_PIN;
  std::string pin_name, node_name, source_instance;
  int condition = KRN_COND_DONT_CARE;
  bool operator==(const KRN_TRIGGER_IN& o) const
  {
    return enabled == o.enabled && source == o.source && pin_name == o.pin_name && node_name == o.node_name &&
           source_instance == o.source_instance && condition == o.condition;
  }
};

struct KRN_TRIGGER_OUT
{
  bool enabled = false;
  int target = KRN_TIO_PIN;
  std::string pin_name, target_instance;
  int level = 1;  // 1 active high, 2 active low
  int latency_delay = 0;
  bool operator==(const KRN_TRIGGER_OUT& o) const
  {
    return enabled == o.enabled && target == o.target && pin_name == o.pin_name &&
           target_instance == o.target_instance && level == o.level && latency_delay == o.latency_delay;
  }
};

// Everything of a trigger that an undo step restores.
struct KRN_TRIGGER_SETUP
{
  std::vector<KRN_LEVEL> levels = std::vector<KRN_LEVEL>(1);  // 1..10
  std::array<KRN_LEVEL, KRN_PATTERN_COUNT> patterns{};
  KRN_ROWS rows;                          // this trigger's order and grouping
  std::map<int, KRN_WIRE_TRIGGER> wires;  // by wire id
  int storage_qualifier_type = KRN_SQTYPE_CONTINUOUS;
  bool disable_storage_qualifier = false;
  bool storage_qualifier_gap_record = false;
  std::string storage_qualifier_port;  // input-port node
  int trigger_position = KRN_TPOS_PRE;
  int flow_type = KRN_FLOW_SEQUENTIAL;
  bool segmented = false;
  int segment_size = 0;
  KRN_TRIGGER_IN trigger_in;
  KRN_TRIGGER_OUT trigger_out;
  KRN_TREE_REF state_machine;  // the state-based flow (may be null)
  std::shared_ptr<const KRN_TREE_STORE> state_machine_pending;
  std::map<std::string, int> int_values;           // further settings by name
  std::map<std::string, std::string> text_values;  // further settings by name
  bool operator==(const KRN_TRIGGER_SETUP& o) const;
};

// Everything of a signal set that an undo step restores.
struct KRN_SIGNAL_SET_SETUP
{
  std::string clock_name;
  int sample_depth = 128;
  int ram_type = KRN_RAM_AUTO;
  int data_nodes_allocated = 0;
  int trigger_nodes_allocated = 0;
  bool nodes_allocated = false;
  std::string top_entity;
  bool trigger_in_enabled = false;
  bool trigger_out_enabled = false;
  bool incremental_routing = false;
  std::vector<KRN_WIRE> wires;  // the pool, in insertion order
  int next_wire_id = 0;
  KRN_ROWS rows;  // the signal set's order and grouping
  std::map<std::string, int> int_values;
  std::map<std::string, std::string> text_values;
  bool operator==(const KRN_SIGNAL_SET_SETUP& o) const;
};

// Identification record of an instance's analyzer in a compiled design.
struct KRN_DATA_INSTANCE_INFO
{
  uint8_t a = 0;
  int32_t b = 0;
  uint8_t c = 0;  // 2: made by the IP-core wizard
  uint8_t version = 0;
  bool version_defined = false;
  bool operator==(const KRN_DATA_INSTANCE_INFO& o) const
  {
    return a == o.a && b == o.b && c == o.c && version == o.version && version_defined == o.version_defined;
  }
};

typedef std::map<std::string, std::vector<int>> KRN_NAMED_INTS;

struct KRN_EMBEDDED_FILE
{
  std::string name;     // a plain file name, never a path
  std::string id_text;  // identification text of the programming file
  std::vector<uint8_t> bytes;
  bool operator==(const KRN_EMBEDDED_FILE& o) const
  {
    return name == o.name && id_text == o.id_text && bytes == o.bytes;
  }
};

struct KRN_MNEMONIC_ENTRY
{
  std::string symbol;
  std::string value;  // binary text of the table width ('0', '1', 'X')
  bool operator==(const KRN_MNEMONIC_ENTRY& o) const { return symbol == o.symbol && value == o.value; }
};
