// The state-based flow language: a lexer and parser that check a flow text
// against a trigger's conditions, flags and counters and give it as a
// program of resolved statements, which the simulated analyzer runs. The
// grammar and the decisions the language leaves open are in
// docs/state-flow.md. Plain C++, no Qt: it runs on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KRN_TRIGGER_SETUP;

// Limits of a flow.
enum
{
  KRN_MAX_FLOW_STATES = 20,    // states of a flow
  KRN_MAX_FLOW_NESTING = 100,  // blocks, conditions and parentheses inside one another
};

// What the names of a flow can stand for: the trigger's conditions (one per
// trigger level, by level), flags and counters (by index).
struct KRN_FLOW_RESOURCES
{
  struct COUNTER
  {
    std::string m_name;
    int m_width = 32;  // 1 to 32 bits
    uint32_t m_initial = 0;
  };
  struct FLAG
  {
    std::string m_name;
    bool m_initial = false;
  };
  std::vector<std::string> m_conditions;
  std::vector<FLAG> m_flags;
  std::vector<COUNTER> m_counters;
};

enum KRN_FLOW_COMPARISON
{
  KRN_FLOW_LESS,
  KRN_FLOW_LESS_EQUAL,
  KRN_FLOW_EQUAL,
  KRN_FLOW_NOT_EQUAL,
  KRN_FLOW_GREATER_EQUAL,
  KRN_FLOW_GREATER
};

// One node of a condition.
struct KRN_FLOW_CONDITION
{
  enum KIND
  {
    LEVEL,    // the condition of trigger level m_index
    FLAG,     // flag m_index is set
    COMPARE,  // counter m_index compared with m_value
    NOT,      // operand 0 does not hold
    AND,      // every operand holds
    OR        // one of the operands holds
  } m_kind = LEVEL;
  int m_index = 0;
  KRN_FLOW_COMPARISON m_comparison = KRN_FLOW_EQUAL;
  uint32_t m_value = 0;
  std::vector<KRN_FLOW_CONDITION> m_operands;
};

enum KRN_FLOW_ACTION
{
  KRN_FLOW_GOTO,  // m_target: the state's index
  KRN_FLOW_TRIGGER,
  KRN_FLOW_SEGMENT_TRIGGER,
  KRN_FLOW_START_STORE,
  KRN_FLOW_STOP_STORE,
  KRN_FLOW_INCREMENT,  // m_target: the counter's index
  KRN_FLOW_DECREMENT,
  KRN_FLOW_CLEAR,
  KRN_FLOW_SET,  // m_target: the flag's index
  KRN_FLOW_RESET
};

struct KRN_FLOW_STATEMENT
{
  enum KIND
  {
    BLOCK,   // m_statements, one after the other
    IF,      // m_conditions[i] guards m_statements[i]; one statement more is the else branch
    ACTION,  // m_action on m_target
  } m_kind = BLOCK;
  std::vector<KRN_FLOW_CONDITION> m_conditions;
  std::vector<KRN_FLOW_STATEMENT> m_statements;
  KRN_FLOW_ACTION m_action = KRN_FLOW_TRIGGER;
  int m_target = 0;
  int m_line = 0;  // where the statement starts
};

struct KRN_FLOW_STATE
{
  std::string m_name;
  int m_line = 0;  // the header's line
  KRN_FLOW_STATEMENT m_body;
};

struct KRN_FLOW_PROGRAM
{
  std::vector<KRN_FLOW_STATE> m_states;
};

// Where a flow fails. Lines count from 1; a line feed, a carriage return and
// a carriage return followed by a line feed are one line break each.
struct KRN_FLOW_ERROR
{
  std::string m_message;
  int m_line = 0;        // in the whole text
  int m_state = 0;       // the state whose block holds the line; 0 before the first header
  int m_state_line = 0;  // the line within that block: 0 its header, 1 the line after it
};

// Checks a whole flow text (states with their headers) and, when it is
// valid, gives its program (program may be null). False, with the first
// error in the text, when it is not valid.
bool krn_parse_flow(const std::string& text, const KRN_FLOW_RESOURCES& resources, KRN_FLOW_PROGRAM* program,
                    KRN_FLOW_ERROR* error);

// The flow of a trigger's setup as the setup file keeps it (line feeds
// only); the default flow "state ST1:\ntrigger;" when it has none.
std::string krn_flow_text(const KRN_TRIGGER_SETUP& setup);
// The names, widths and initial values of a trigger setup's conditions,
// flags and counters.
KRN_FLOW_RESOURCES krn_flow_resources(const KRN_TRIGGER_SETUP& setup);
