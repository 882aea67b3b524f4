// The trigger value of a bus as text: one character per member from the
// members' trigger conditions at a level.
#pragma once

#include <vector>

class QString;

// conditions: the members' conditions in row order (KRN_DATA_TRIGGER_
// CONDITION); display_type: the bus's display format; lsb_to_msb: its bit
// order. Writes the pattern, members in row order: High '1', Low '0',
// Rising Edge 'R', Falling Edge 'F', Either Edge 'E', Don't Care 'X'; any
// other condition adds nothing. Returns whether the pattern can be shown in
// the bus's own format: false when it holds an edge, or a Don't Care that
// does not fill whole digits of a hexadecimal or mnemonic (4 bits) or octal
// (3 bits) format, or any Don't Care in another format.
bool wexa_bus_trigger_pattern(const std::vector<int>& conditions, int display_type, bool lsb_to_msb, QString* pattern);
