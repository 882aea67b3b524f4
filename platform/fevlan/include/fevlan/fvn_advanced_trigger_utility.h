// What a host does with the compiled conditions of a trigger: line the
// levels up in time, and write each advanced level as hardware (a
// synthesizable Verilog-2001 module; docs/trigger-hdl.md gives its ports,
// clocking, latency and reset).
//
//     FVN_ADVANCED_TRIGGER_UTILITY utility;
//     utility.set_coordinated_latency_delay(roots, delays, levels);
//     for each level i with a root:
//       if (!utility.create_advanced_trigger_hdl(name_i, roots[i], false, false, false, folder)) ...
//
// The HDL of a root carries the delay the last set_coordinated_latency_delay
// gave it, so that every level's trigger output lines up.
#pragma once

#include <map>
#include <string>
#include <vector>

class FVN_ADVANCED_TRIGGER_BASE;
class FVN_ADVANCED_TRIGGER_OUTPUT;

// Levels of a trigger.
constexpr int FVN_MAX_TRIGGER_LEVELS = 10;
// The most register bits one module may hold (pipeline, history and delay
// registers together); a condition needing more is refused.
constexpr long long FVN_MAX_HDL_REGISTER_BITS = 1LL << 22;

class FVN_ADVANCED_TRIGGER_UTILITY
{
public:
  // The latency of a level: its root's pipeline latency, or
  // FVN_OUTPUT_LATENCY for a level without root (a basic level).
  static int get_level_latency(const FVN_ADVANCED_TRIGGER_OUTPUT* root);

  // Fills delays[0..count-1] so that every level's result comes at the same
  // time: delays[i] = (the largest latency of the levels) - (level i's
  // latency), so an all-basic trigger gets zeros. False, with nothing
  // written, when count is not 0 to FVN_MAX_TRIGGER_LEVELS or an array is
  // null while count is above 0. The delays are kept for the roots'
  // HDL until the next call.
  bool set_coordinated_latency_delay(FVN_ADVANCED_TRIGGER_OUTPUT* const roots[], int delays[], int count);
  // The delay the last call gave root; 0 for a root it did not line up.
  int get_coordinated_latency_delay(const FVN_ADVANCED_TRIGGER_OUTPUT* root) const;

  // Writes <path>/<file_name>.v: the module file_name for the condition of
  // root, with its coordinated delay. file_name must be a Verilog identifier
  // (letters, digits, '_' and '$', not starting with a digit or '$', no
  // keyword), so it can hold no path separator; path is an existing folder
  // (both in the local 8-bit encoding). The HDL is plain text: with
  // encrypted set it says in its header that encryption was asked for and is
  // not done here. The two reserved flags are kept for callers of the
  // interface and must be false. The file is written beside and renamed, so
  // an old file of the name stays whole on any failure. False, with the
  // reason in get_last_error, when a name, the folder, the flags or the tree
  // is refused (see generate_verilog), or the file cannot be written.
  bool create_advanced_trigger_hdl(const std::string& file_name, const FVN_ADVANCED_TRIGGER_OUTPUT* root,
                                   bool reserved_a, bool encrypted, bool reserved_b, const std::string& path);
  const std::string& get_last_error() const { return m_error; }

  // The text of the module. False, with the reason, for a name that is no
  // identifier, a null root, a tree the evaluator would refuse (an input
  // missing, operands of different widths, a detector pattern without one
  // character per bit) or one that needs more than FVN_MAX_HDL_REGISTER_BITS
  // register bits. latency_delay (0 to FVN_MAX_HDL_REGISTER_BITS) adds that
  // many cycles after the level's own latency.
  static bool generate_verilog(const std::string& module_name, const FVN_ADVANCED_TRIGGER_OUTPUT* root,
                               int latency_delay, bool encrypted, std::string* text, std::string* error);
  // The design nodes the module reads, in the order of the bits of its port
  // `nodes`: the first node met walking the tree from the root, inputs in
  // order, is bit 0.
  static std::vector<std::string> get_input_node_names(const FVN_ADVANCED_TRIGGER_BASE* root);
  static bool is_valid_module_name(const std::string& name);

private:
  std::map<const FVN_ADVANCED_TRIGGER_OUTPUT*, int> m_delays;
  std::string m_error;
};
