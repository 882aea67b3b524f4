// Keys of the named values of a trigger that hold its flow's resources and
// its levels' names, and the names they have until they are given others.
// Shared by the trigger's setters and the flow language's reader of a setup.
#pragma once

#include <string>

namespace krn_flow_keys
{

inline const char* flag_count() { return "flow flag count"; }
inline const char* counter_count() { return "flow counter count"; }
inline std::string flag(int flag, const char* what) { return "flow flag " + std::to_string(flag) + " " + what; }
inline std::string counter(int counter, const char* what)
{
  return "flow counter " + std::to_string(counter) + " " + what;
}
inline std::string configurable(int option) { return "flow configurable " + std::to_string(option); }
inline std::string level_name(int level) { return "level " + std::to_string(level) + " name"; }

inline std::string default_flag_name(int flag) { return "f" + std::to_string(flag + 1); }
inline std::string default_counter_name(int counter) { return "c" + std::to_string(counter + 1); }
inline std::string default_level_name(int level) { return "condition" + std::to_string(level + 1); }

// A counter has 32 bits until given another width.
const int DEFAULT_COUNTER_WIDTH = 32;
// The attribute of a flow object that holds its text.
inline const char* state_machine_attribute() { return "state_machine_flow_expression"; }

}  // namespace krn_flow_keys
