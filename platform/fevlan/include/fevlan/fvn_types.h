// Enumerations and limits of the advanced-trigger model.
#pragma once

#include <cstdint>

// Node-type code of a model node (FVN_ADVANCED_TRIGGER_BASE::get_node_type).
// The output, the logical operators, the bus concatenation and the event
// counter are the consumers of single bits: a 1-bit value feeding one of them
// is a bit, anywhere else it is a bus value (fvn_is_single_bit_consumer).
enum FVN_NODE_TYPE : int
{
  FVN_NTYPE_OUTPUT = 0,
  FVN_NTYPE_INPUT_NODE = 1,
  FVN_NTYPE_INPUT_CONSTANT = 2,
  FVN_NTYPE_INPUT_VARIABLE = 3,
  FVN_NTYPE_BITWISE = 4,
  FVN_NTYPE_LOGICAL = 5,
  FVN_NTYPE_UNARY = 6,
  FVN_NTYPE_SHIFT = 7,
  FVN_NTYPE_COMPARE_CONSTANT = 8,
  FVN_NTYPE_CONCAT = 9,
  FVN_NTYPE_COMPARE_VARIABLE = 10,
  FVN_NTYPE_MBPM = 11,
  FVN_NTYPE_IMBPM = 12,
  FVN_NTYPE_EVENT_COUNTER = 13
};

// Relation of a comparison: input 0 REL input 1.
enum FVN_COMPARE_TYPE : int
{
  FVN_CTYPE_GREATER_THAN = 0,
  FVN_CTYPE_GREATER_THAN_OR_EQUAL_TO = 1,
  FVN_CTYPE_LESS_THAN = 2,
  FVN_CTYPE_LESS_THAN_OR_EQUAL_TO = 3,
  FVN_CTYPE_EQUAL_TO = 4,
  FVN_CTYPE_NOT_EQUAL_TO = 5,
  FVN_CTYPE_FALSE = 6,
  FVN_CTYPE_TRUE = 7
};

enum FVN_SHIFT_TYPE : int
{
  FVN_STYPE_ROTATE = 0,
  FVN_STYPE_ARITHMETIC = 1,
  FVN_STYPE_LOGICAL = 2
};

// Operation of the bitwise, logical and reduction (unary) operators.
// FVN_LTYPE_NOT is the bitwise complement or the logical not; reductions
// know only AND, OR and XOR.
enum FVN_LOGIC_TYPE : int
{
  FVN_LTYPE_AND = 0,
  FVN_LTYPE_OR = 2,
  FVN_LTYPE_XOR = 4,
  FVN_LTYPE_NOT = 6
};

enum FVN_EVENT_TYPE : int
{
  FVN_ETYPE_CONTINUOUS = 0,
  FVN_ETYPE_EVENT = 1,
  FVN_ETYPE_STATE = 2
};

// Limits of a condition. Trees deeper than FVN_MAX_TREE_DEPTH levels, with
// more than FVN_MAX_NODES nodes or with buses wider than FVN_MAX_BUS_WIDTH
// bits are refused by the factory and the equation parser.
constexpr int FVN_MAX_TREE_DEPTH = 256;
constexpr int FVN_MAX_NODES = 65536;
constexpr int FVN_MAX_BUS_WIDTH = 2048;
constexpr int FVN_MAX_DELAY = 65535;       // data delay or pipeline stages of one node
constexpr int FVN_MAX_COUNTER_WIDTH = 31;  // an event counter counts to at most 2^31 - 1
constexpr int FVN_MAX_EQUATION_LENGTH = 1 << 20;
constexpr int FVN_UNBOUNDED_INPUTS = 0x7FFFFFFF;

// Cycles added by the registered result of a level.
constexpr int FVN_OUTPUT_LATENCY = 1;

inline bool fvn_is_single_bit_consumer(FVN_NODE_TYPE type)
{
  return type == FVN_NTYPE_OUTPUT || type == FVN_NTYPE_LOGICAL || type == FVN_NTYPE_CONCAT ||
         type == FVN_NTYPE_EVENT_COUNTER;
}

// Elements of a state-based trigger flow that can be changed at run time
// instead of being fixed in the hardware.
enum FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION : int
{
  FVN_FLOW_CONFIG_GOTO_STATE_DESTINATIONS = 1,
  FVN_FLOW_CONFIG_COMPARISON_VALUES = 2,
  FVN_FLOW_CONFIG_LOGICAL_OPERATORS = 4,
  FVN_FLOW_CONFIG_COMPARISON_OPERATORS = 8
};
