// Enumerations and limits of the analyzer data library.
#pragma once

#include <cstdint>

enum KRN_DATA_NODE_DISPLAY_TYPE
{
  KRN_NTYPE_NODE = 0,             // a standalone node
  KRN_NTYPE_GROUP_EXPANDED = 1,   // parent row (group or bus) shown expanded
  KRN_NTYPE_GROUP_COLLAPSED = 2,  // parent row shown collapsed
  KRN_NTYPE_MEMBER = 3,           // a member row
  KRN_NTYPE_LAST_MEMBER = 4       // the last member row of its group
};

enum KRN_DATA_WIRE_CAPTURE_TYPE
{
  KRN_CTYPE_NONE = 0,
  KRN_CTYPE_DATA = 1,
  KRN_CTYPE_TRIGGER = 2,
  KRN_CTYPE_DATA_AND_TRIGGER = 3
};

enum KRN_DATA_WIRE_TAP_MODE
{
  KRN_TAP_PRE_SYNTHESIS = 0,
  KRN_TAP_POST_FITTING = 2
};

// Signal type of a design node (the first matching flag bit of the design name).
typedef int KRN_DATA_SIGNAL_TYPE;
enum
{
  KRN_STYPE_UNKNOWN = 0,
  KRN_STYPE_MACHINE = 1024
};

enum KRN_DATA_GROUP_DISPLAY_TYPE
{
  KRN_GTYPE_MNEMONICS = 0,
  KRN_GTYPE_BINARY = 1,
  KRN_GTYPE_SIGNED_TWOS = 2,
  KRN_GTYPE_SIGNED_MAGNITUDE = 3,
  KRN_GTYPE_UNSIGNED = 4,
  KRN_GTYPE_HEX = 5,
  KRN_GTYPE_OCTAL = 6,
  KRN_GTYPE_ASCII = 7,
  KRN_GTYPE_CHART_FIRST = 8,  // 8..11: the four line-chart kinds
  KRN_GTYPE_CHART_LAST = 11,
  KRN_GTYPE_PLUGIN = 12,
  KRN_GTYPE_INVALID = 13
};

enum KRN_DATA_TRIGGER_LEVEL_TYPE
{
  KRN_LTYPE_BASIC_AND = 0,
  KRN_LTYPE_BASIC_OR = 1,
  KRN_LTYPE_ADVANCED = 2
};

enum KRN_DATA_TRIGGER_CONDITION
{
  KRN_COND_DISABLED = 0,
  KRN_COND_ACTIVE_HIGH = 1,
  KRN_COND_ACTIVE_LOW = 2,
  KRN_COND_HIGH = 3,
  KRN_COND_LOW = 4,
  KRN_COND_RISING_EDGE = 5,
  KRN_COND_FALLING_EDGE = 6,
  KRN_COND_EITHER_EDGE = 7,
  KRN_COND_DONT_CARE = 8,
  KRN_COND_PRE_SYNTHESIS_ADVANCED = 9  // shown by the node table only, never stored
};

enum KRN_DATA_STORAGE_QUALIFIER_TYPE
{
  KRN_SQTYPE_CONTINUOUS = 0,
  KRN_SQTYPE_CONDITIONAL = 1,
  KRN_SQTYPE_START_STOP = 2,
  KRN_SQTYPE_TRANSITIONAL = 3,
  KRN_SQTYPE_STATE_BASED = 4,
  KRN_SQTYPE_INPUT_PORT = 5,
  KRN_SQTYPE_INVALID_TYPE = 6
};

enum KRN_DATA_TRIGGER_POSITION
{
  KRN_TPOS_PRE = 0,
  KRN_TPOS_CENTER = 1,
  KRN_TPOS_POST = 2,
  KRN_TPOS_CONTINUOUS = 3
};

enum KRN_DUVESSA_RAM_TYPE
{
  KRN_RAM_AUTO = 0,
  KRN_RAM_MEDIUM = 1,
  KRN_RAM_SMALL = 2,
  KRN_RAM_LARGE = 3
};

enum KRN_DATA_TRIGGER_FLOW_TYPE
{
  KRN_FLOW_SEQUENTIAL = 0,
  KRN_FLOW_STATE_BASED = 1
};

// Trigger-in source kinds and trigger-out target kinds.
enum KRN_DATA_TRIGGER_IN_OUT_SOURCE_TYPE
{
  KRN_TIO_PIN = 0,
  KRN_TIO_NODE = 1,
  KRN_TIO_INSTANCE = 2,
  KRN_TIO_HARD_PROCESSOR = 3,
  KRN_TIO_HNL_TRIGGER_IN = 4,
  KRN_TIO_HNL_EVENT_INDEX = 5
};

// Storage-qualifier patterns addressed in place of a trigger level.
enum
{
  KRN_PATTERN_CONDITIONAL = -3,
  KRN_PATTERN_START = -2,
  KRN_PATTERN_STOP = -1,
  KRN_PATTERN_COUNT = 3
};

// Limits shared by the library and its callers.
enum
{
  KRN_MAX_NODES = 2048,              // nodes (wires) of an instance
  KRN_MAX_ROWS = 2 * KRN_MAX_NODES,  // rows of a node list, group rows included
  KRN_MAX_BUS_WIDTH = 2048,
  KRN_MIN_TRIGGER_LEVELS = 1,
  KRN_MAX_TRIGGER_LEVELS = 10,
  KRN_MAX_INSTANCES = 128,
  KRN_CURRENT_VERSION = 3,
  KRN_MAX_SAMPLE_DEPTH = 1 << 20,
  KRN_MAX_FLOW_RESOURCES = 20,  // flags, and counters, of a state-based flow
  // Lengths of names, in characters (the code points of their UTF-8 text):
  // a node's or a group's name is the design's hierarchical path to it; an
  // alias, and the name of an instance, a signal set, a trigger, a log, a
  // trigger level, a mnemonic table or a state is a word the user gives.
  KRN_MAX_NODE_NAME_LENGTH = 65536,
  KRN_MAX_NAME_LENGTH = 1024,
  // Bytes of any other text a setup holds (a value, an option, an expression).
  KRN_MAX_TEXT_LENGTH = 1 << 20
};

// Whether the UTF-8 text has at most `limit` characters (a null text has
// none); looks at no more than 4 x limit + 1 of its bytes.
inline bool krn_is_within_length(const char* text, int limit)
{
  if (!text)
    return true;
  long long characters = 0;
  const long long max_bytes = 4LL * limit;
  long long bytes = 0;
  for (const char* p = text; *p; ++p, ++bytes)
  {
    if (bytes >= max_bytes)
      return false;
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80 && ++characters > limit)
      return false;
  }
  return true;
}
