// Feeds arbitrary text to the flow language's checker. A refused flow must
// come back with a reason and a line, state and state line inside the text;
// an accepted one must be a program the analyzer can run: 1 to 20 states,
// every name resolved within the trigger's conditions, flags, counters and
// states, every value within its counter's width, at most one goto on any
// path. The check must give the same answer twice. A crash, sanitizer report
// or abort here is a bug.
#include <kernov/krn_flow.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

[[noreturn]] void fail(const char* what, const std::string& text)
{
  std::fprintf(stderr, "%s: %s\n", what, text.c_str());
  // libFuzzer treats the abort as a crash and keeps the input that led to it.
  std::abort();
}

// The fixed surroundings each input is checked against. The counters are 4, 32 and 1 bits wide, so
// both the bounded and the full-width case of the value check can be reached.
KRN_FLOW_RESOURCES resources()
{
  KRN_FLOW_RESOURCES r;
  r.m_conditions = {"condition1", "condition2", "condition3"};
  r.m_flags = {{"f1", false}, {"f2", true}};
  r.m_counters = {{"c1", 4, 0}, {"c2", 32, 9}, {"c3", 1, 1}};
  return r;
}

// Checks one node by its kind, then its operands by recursion, so a fault at any depth of a nested
// condition ends in fail.
void check_condition(const KRN_FLOW_CONDITION& c, const KRN_FLOW_RESOURCES& r, const std::string& text)
{
  switch (c.m_kind)
  {
  case KRN_FLOW_CONDITION::LEVEL:
    if (c.m_index < 0 || c.m_index >= static_cast<int>(r.m_conditions.size()))
      fail("a condition outside the trigger's", text);
    break;
  case KRN_FLOW_CONDITION::FLAG:
    if (c.m_index < 0 || c.m_index >= static_cast<int>(r.m_flags.size()))
      fail("a flag outside the trigger's", text);
    break;
  case KRN_FLOW_CONDITION::COMPARE:
  {
    if (c.m_index < 0 || c.m_index >= static_cast<int>(r.m_counters.size()))
      fail("a counter outside the trigger's", text);
    const int width = r.m_counters[static_cast<std::size_t>(c.m_index)].m_width;
    // Width 32 is tested first because shifting a 32-bit one by 32 is undefined, and any uint32_t
    // fits such a counter anyway. For width 4 the bound is 16, so 15 passes and 16 fails.
    if (width < 32 && c.m_value >= (uint32_t(1) << width))
      fail("a value wider than its counter", text);
    break;
  }
  case KRN_FLOW_CONDITION::NOT:
    if (c.m_operands.size() != 1)
      fail("a negation without one operand", text);
    break;
  default:
    if (c.m_operands.size() < 2)
      fail("an and or or of fewer than two operands", text);
    break;
  }
  for (const KRN_FLOW_CONDITION& operand : c.m_operands)
    check_condition(operand, r, text);
}

// The most gotos on one path through the statement.
int check_statement(const KRN_FLOW_STATEMENT& s, const KRN_FLOW_RESOURCES& r, int states, const std::string& text)
{
  switch (s.m_kind)
  {
  case KRN_FLOW_STATEMENT::BLOCK:
  {
    // Statements of a block run one after another, so their gotos add up. An if with a goto in
    // each branch followed by a plain goto counts 1 + 1 = 2, which the caller rejects.
    int gotos = 0;
    for (const KRN_FLOW_STATEMENT& inner : s.m_statements)
      gotos += check_statement(inner, r, states, text);
    return gotos;
  }
  case KRN_FLOW_STATEMENT::IF:
  {
    // One branch more than conditions means a final else: two conditions go with two or three
    // branches.
    if (s.m_conditions.empty() ||
        (s.m_statements.size() != s.m_conditions.size() && s.m_statements.size() != s.m_conditions.size() + 1))
      fail("an if whose branches do not match its conditions", text);
    for (const KRN_FLOW_CONDITION& c : s.m_conditions)
      check_condition(c, r, text);
    // Only one branch of an if runs, so the largest count stands for the whole statement.
    int most = 0;
    for (const KRN_FLOW_STATEMENT& branch : s.m_statements)
      most = std::max(most, check_statement(branch, r, states, text));
    return most;
  }
  case KRN_FLOW_STATEMENT::ACTION:
    break;
  }
  // Blocks and ifs have returned by now. An action that names no state, counter or flag keeps this
  // limit, so its target must be 0.
  int limit = 1;
  switch (s.m_action)
  {
  case KRN_FLOW_GOTO:
    limit = states;
    break;
  case KRN_FLOW_INCREMENT:
  case KRN_FLOW_DECREMENT:
  case KRN_FLOW_CLEAR:
    limit = static_cast<int>(r.m_counters.size());
    break;
  case KRN_FLOW_SET:
  case KRN_FLOW_RESET:
    limit = static_cast<int>(r.m_flags.size());
    break;
  default:
    break;
  }
  if (s.m_target < 0 || s.m_target >= limit)
    fail("an action on something the flow has not", text);
  return s.m_action == KRN_FLOW_GOTO ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 65536)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const KRN_FLOW_RESOURCES r = resources();
  KRN_FLOW_PROGRAM program;
  KRN_FLOW_ERROR error;
  const bool valid = krn_parse_flow(text, r, &program, &error);
  KRN_FLOW_ERROR again;
  // The second run passes no program to fill, so this also holds the check-only call to the same
  // verdict and error fields as the full one.
  if (krn_parse_flow(text, r, nullptr, &again) != valid || again.m_message != error.m_message ||
      again.m_line != error.m_line || again.m_state != error.m_state || again.m_state_line != error.m_state_line)
    fail("the second check answers otherwise", text);
  // Counts line ends as LF, CR LF or a lone CR, with CR LF counted once, at its LF. "a\r\nb\rc"
  // gives 3, and text ending in a line end has one more, empty line.
  int lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++lines;
  if (!valid)
  {
    if (error.m_message.empty())
      fail("refused without a reason", text);
    if (error.m_line < 1 || error.m_line > lines || error.m_state < 0 ||
        error.m_state_line < 0 || error.m_state_line >= error.m_line)
      fail("refused at a place outside the text", text);
    if (!program.m_states.empty())
      fail("a refused flow gave a program", text);
    return 0;
  }
  if (!error.m_message.empty() || program.m_states.empty() ||
      program.m_states.size() > static_cast<std::size_t>(KRN_MAX_FLOW_STATES))
    fail("an accepted flow of no or too many states", text);
  for (const KRN_FLOW_STATE& state : program.m_states)
  {
    if (state.m_line < 1 || state.m_line > lines)
      fail("a state header outside the text", text);
    // Each state's body is counted by itself, so gotos in different states don't add up. The full
    // state count is the goto bound, which lets a state jump to a later one.
    if (check_statement(state.m_body, r, static_cast<int>(program.m_states.size()), text) > 1)
      fail("two gotos on one path", text);
  }
  return 0;
}
