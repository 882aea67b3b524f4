// The flow language's checker: valid and invalid flows with where each error
// is placed (line in the text, state, line within the state), the program a
// valid flow gives (precedence, else chains, resolved names), and the flow
// and its names as a trigger setup keeps them.
#include <kernov/krn_flow.h>
#include <kernov/krn_model.h>
#include <kernov/krn_tree_object.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Conditions condition1..2, flags f1..2, counters c1 (4 bits) and wide (32 bits).
KRN_FLOW_RESOURCES resources()
{
  KRN_FLOW_RESOURCES r;
  // A name's position in its list is the index the parser resolves it to: condition2 is level 1,
  // f2 is flag 1 and wide is counter 1. The tests below compare these numbers, so reordering the
  // names here changes what they must expect.
  r.m_conditions = {"condition1", "condition2"};
  r.m_flags = {{"f1", false}, {"f2", true}};
  // The second number is the width in bits, which bounds what a condition may compare the counter
  // with: up to 15 for c1 and up to 4294967295 for wide.
  r.m_counters = {{"c1", 4, 0}, {"wide", 32, 7}};
  return r;
}

struct CHECK_ROW
{
  const char* m_name;
  std::string m_flow;
  // A part of the message is enough, so the words around it may change freely. The three numbers
  // below are not read for a valid flow.
  const char* m_message_holds;  // nullptr: the flow is valid
  int m_line;
  int m_state;
  int m_state_line;
};

std::string states(int count)
{
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "state S" + std::to_string(i) + ":\n  goto S1;\n";
  return text;
}

const CHECK_ROW ROWS[] = {
    // Valid flows.
    {"the smallest flow", "state A:\ntrigger;", nullptr, 0, 0, 0},
    {"every statement",
     "state A:\nbegin\n  if (condition1 && !f1 || (c1 >= 15)) goto B;\n  else if (condition2) begin increment c1; set "
     "f1; end\n  else begin decrement c1; clear c1; reset f1; start_store; stop_store; end\nend\n\n"
     "state B:\nbegin segment_trigger; trigger; end",
     nullptr, 0, 0, 0},
    {"a goto in every branch is one per path",
     "state A:\nif (condition1) goto A; else if (condition2) goto B; else begin set f1; goto B; end\nstate B: goto A;",
     nullptr, 0, 0, 0},
    {"signs without spaces", "state A:if(!(c1<=5)&&f2||wide!=0)trigger;", nullptr, 0, 0, 0},
    {"leading zeros of a value at the counter's limit", "state A:\nif (c1 == 00000000015) trigger;", nullptr, 0, 0, 0},
    {"the 32-bit limit", "state A:\nif (wide > 4294967295) trigger;", nullptr, 0, 0, 0},
    {"names of any script", "state \xC3\x9C" "ber:\ngoto \xC3\x9C" "ber;", nullptr, 0, 0, 0},
    {"repeated actions other than goto", "state A:\nbegin trigger; trigger; set f1; reset f1; increment c1; end",
     nullptr, 0, 0, 0},
    {"twenty states", states(20), nullptr, 0, 0, 0},

    // Where errors are placed.
    {"an empty text", "", "no state", 1, 0, 0},
    {"only line breaks", "\n\r\n\r", "no state", 4, 0, 0},
    {"a missing ';' at the end", "state A:\ntrigger", "\";\"", 2, 0, 1},
    {"CRLF and a lone CR are one break each", "state A:\r\n\r\rtrigger", "\";\"", 4, 0, 3},
    {"text before the first header", "trigger;\nstate A: trigger;", "\"state\" is expected", 1, 0, 0},
    {"a state name that is a keyword", "state begin:\ntrigger;", "state name", 1, 0, 0},
    {"a state defined twice", "state A:\ntrigger;\n\nstate A:\ntrigger;", "defined twice", 4, 1, 0},
    {"a header without a statement is placed on its own header", "state A:\nstate B: trigger;", "A has no statement",
     1, 0, 0},
    {"two statements without a block", "state A:\ntrigger;\ngoto A;", "\"state\" is expected, not \"goto\"", 3, 0, 2},
    {"an unclosed block meets the next header", "state A:\nbegin\ntrigger;\n\nstate B:\ntrigger;", "\"end\" is missing",
     5, 1, 0},
    {"an unclosed block meets the end", "state A:\nbegin\ntrigger;", "\"end\" is missing", 3, 0, 2},
    {"end without begin", "state A:\nend", "without \"begin\"", 2, 0, 1},
    {"else without if", "state A:\nelse trigger;", "without \"if\"", 2, 0, 1},
    {"a word that is no statement", "state A:\n  wait;", "\"wait\" is no statement", 2, 0, 1},
    {"a character the language has not", "state A:\n  trigger; # done", "'#'", 2, 0, 1},
    {"a control character", std::string("state A:\n\x01trigger;"), "not allowed", 2, 0, 1},
    {"a lone '='", "state A:\nif (c1 = 5) trigger;", "'='", 2, 0, 1},
    {"a goto to no state", "state A:\ngoto B;", "names no state", 2, 0, 1},
    {"an unknown name in a condition", "state A:\nif (condition3) trigger;", "condition3", 2, 0, 1},
    {"a flag that is none", "state A:\nset f3;", "names no flag", 2, 0, 1},
    {"a counter that is none", "state A:\nincrement f1;", "names no counter", 2, 0, 1},
    {"a counter must be compared", "state A:\nif (c1) trigger;", "must be compared", 2, 0, 1},
    {"only counters are compared", "state A:\nif (condition1 == 1) trigger;", "only a counter", 2, 0, 1},
    {"a counter compared with a name", "state A:\nif (c1 > f1) trigger;", "a number is expected", 2, 0, 1},
    {"one past the counter's limit", "state A:\nif (c1 == 16) trigger;", "does not fit the 4 bits of c1", 2, 0, 1},
    {"one past the 32-bit limit", "state A:\nif (wide == 4294967296) trigger;", "does not fit", 2, 0, 1},
    {"an empty condition", "state A:\nif () trigger;", "is expected, not \")\"", 2, 0, 1},
    {"a missing ')'", "state A:\nif (condition1 trigger;", "\")\" is expected", 2, 0, 1},
    {"a second goto after a goto in a branch",
     "state A:\nbegin\n  if (condition1) goto B;\n  goto A;\nend\nstate B: trigger;", "second \"goto\"", 4, 0, 3},
    {"two guarded gotos on one path",
     "state A:\nbegin\n  if (condition1) goto B;\n  if (condition2) goto A;\nend\nstate B: trigger;",
     "second \"goto\"", 4, 0, 3},
    {"a goto after a goto in an else", "state A:\nbegin if (condition1) trigger; else goto A; goto A; end",
     "second \"goto\"", 2, 0, 1},
    {"twenty-one states", states(21), "at most 20 states", 41, 20, 0},
    {"an error in the second of two states on one line", "state A: trigger; state B: goto C;", "names no state", 1, 1,
     0},
    {"deep parentheses", "state A:\nif (" + std::string(200, '(') + "condition1" + std::string(200, ')') + ") trigger;",
     "nests deeper than 100", 2, 0, 1},
    {"deep negations", "state A:\nif (" + std::string(300, '!') + "condition1) trigger;", "nests deeper", 2, 0, 1},
    {"deep blocks", "state A:\n" + [] {
       std::string s;
       for (int i = 0; i < 150; ++i)
         s += "begin ";
       return s;
     }(),
     "nests deeper", 2, 0, 1},
};

// Each row gets a fresh program and error, so nothing carries over from the row before. The checks
// are EXPECTs, which let the loop go on, and one run reports every row that fails.
TEST(FLOW_CHECKER, places_each_error_where_it_is)
{
  for (const CHECK_ROW& row : ROWS)
  {
    SCOPED_TRACE(row.m_name);
    KRN_FLOW_ERROR error;
    // A value no parse gives. A valid flow must bring it to 0, which shows that the parser resets
    // the error itself and does not rely on the caller passing a new one.
    error.m_line = -5;
    KRN_FLOW_PROGRAM program;
    const bool valid = krn_parse_flow(row.m_flow, resources(), &program, &error);
    if (!row.m_message_holds)
    {
      EXPECT_TRUE(valid) << error.m_message << " (line " << error.m_line << ")";
      EXPECT_EQ(error.m_message, "");
      EXPECT_EQ(error.m_line, 0);
      // Catches a parser that accepts the text but fills nothing in.
      EXPECT_FALSE(program.m_states.empty());
      continue;
    }
    EXPECT_FALSE(valid);
    EXPECT_NE(error.m_message.find(row.m_message_holds), std::string::npos) << error.m_message;
    EXPECT_EQ(error.m_line, row.m_line) << error.m_message;
    EXPECT_EQ(error.m_state, row.m_state) << error.m_message;
    EXPECT_EQ(error.m_state_line, row.m_state_line) << error.m_message;
    // This matters most where the error comes late: in "state A: trigger; state B: goto C;" the
    // first state is valid, yet it must not be left in the program either.
    EXPECT_TRUE(program.m_states.empty()) << "an invalid flow gives no program";
  }
}

// A condition as text, for comparing trees: L0 level 0, F1 flag 1, C0<=5.
std::string shown(const KRN_FLOW_CONDITION& c)
{
  // Indexed by m_comparison, so the order must be that of the comparison's enumerators. If they
  // are reordered, the trees below show the wrong sign.
  static const char* const SIGNS[] = {"<", "<=", "==", "!=", ">=", ">"};
  switch (c.m_kind)
  {
  case KRN_FLOW_CONDITION::LEVEL:
    return "L" + std::to_string(c.m_index);
  case KRN_FLOW_CONDITION::FLAG:
    return "F" + std::to_string(c.m_index);
  case KRN_FLOW_CONDITION::COMPARE:
    return "C" + std::to_string(c.m_index) + SIGNS[c.m_comparison] + std::to_string(c.m_value);
  case KRN_FLOW_CONDITION::NOT:
    // at() throws when a negation has no operand, so a malformed tree fails the test instead of
    // reading outside the vector.
    return "!" + shown(c.m_operands.at(0));
  // AND and OR hold a list of operands and are written by the shared code after the switch.
  default:
    break;
  }
  // Whatever is not AND is written as "or(", so a new kind of condition needs its own case above.
  std::string out = c.m_kind == KRN_FLOW_CONDITION::AND ? "and(" : "or(";
  // Operands keep their stored order, so the comparison covers order as well as shape. A chain
  // such as c1<5||c1>=5||c1!=0 is one node with three operands, not an or inside an or.
  for (std::size_t i = 0; i < c.m_operands.size(); ++i)
    out += (i ? "," : "") + shown(c.m_operands[i]);
  return out + ")";
}

// Grouping shows in the text of the tree. Reading "condition1 || condition2 && f1" strictly from
// left to right would give and(or(L0,L1),F0), while the right precedence gives or(L0,and(L1,F0)).
TEST(FLOW_CHECKER, and_binds_tighter_than_or_and_not_tighter_than_both)
{
  const struct
  {
    const char* m_condition;
    const char* m_tree;
  } rows[] = {
      {"condition1 || condition2 && f1", "or(L0,and(L1,F0))"},
      {"condition1 && condition2 || f1 && f2", "or(and(L0,L1),and(F0,F1))"},
      {"!condition1 && f1", "and(!L0,F0)"},
      {"!(condition1 || f1)", "!or(L0,F0)"},
      {"(condition1 || f1) && c1 <= 5", "and(or(L0,F0),C0<=5)"},
      {"c1<5||c1>=5||c1!=0", "or(C0<5,C0>=5,C0!=0)"},
      {"!!f2", "!!F1"},
      {"wide == 4294967295", "C1==4294967295"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_condition);
    KRN_FLOW_PROGRAM program;
    KRN_FLOW_ERROR error;
    // A failure here ends the whole test, because the lines after it read the first state of the
    // program.
    ASSERT_TRUE(krn_parse_flow(std::string("state A:\nif (") + row.m_condition + ") trigger;", resources(), &program,
                               &error))
        << error.m_message;
    const KRN_FLOW_STATEMENT& body = program.m_states.at(0).m_body;
    // Must hold before the condition is read: m_conditions belongs to an if, and its first entry
    // is the tree under test.
    ASSERT_EQ(body.m_kind, KRN_FLOW_STATEMENT::IF);
    EXPECT_EQ(shown(body.m_conditions.at(0)), row.m_tree);
  }
}

TEST(FLOW_CHECKER, gives_states_in_order_with_resolved_targets_and_else_chains)
{
  KRN_FLOW_PROGRAM program;
  KRN_FLOW_ERROR error;
  ASSERT_TRUE(krn_parse_flow("state First:\r\n  if (condition1) goto Last;\r\n  else if (f1) increment wide;\r\n"
                             "  else if (condition2) if (f2) set f1; else reset f1;\r\n\r\n"
                             "state Last:\r\n  begin clear c1; goto First; end",
                             resources(), &program, &error))
      << error.m_message;
  ASSERT_EQ(program.m_states.size(), 2u);
  EXPECT_EQ(program.m_states[0].m_name, "First");
  EXPECT_EQ(program.m_states[0].m_line, 1);
  EXPECT_EQ(program.m_states[1].m_name, "Last");
  EXPECT_EQ(program.m_states[1].m_line, 6);

  // One if with three guarded branches and no else of its own: the last else
  // belongs to the inner if.
  const KRN_FLOW_STATEMENT& first = program.m_states[0].m_body;
  ASSERT_EQ(first.m_kind, KRN_FLOW_STATEMENT::IF);
  // An if keeps its conditions and branches in two parallel lists. Equal sizes mean there is no
  // final else; one statement more than conditions means the last statement is the else.
  ASSERT_EQ(first.m_conditions.size(), 3u);
  ASSERT_EQ(first.m_statements.size(), 3u);
  EXPECT_EQ(first.m_statements[0].m_action, KRN_FLOW_GOTO);
  // Targets are indexes whose list depends on the action. Here 1 is the state Last, which is
  // defined further down, so a goto may name a later state.
  EXPECT_EQ(first.m_statements[0].m_target, 1);
  EXPECT_EQ(first.m_statements[1].m_action, KRN_FLOW_INCREMENT);
  // For an increment the same number 1 means the counter wide.
  EXPECT_EQ(first.m_statements[1].m_target, 1);
  EXPECT_EQ(first.m_statements[1].m_line, 3);
  const KRN_FLOW_STATEMENT& inner = first.m_statements[2];
  ASSERT_EQ(inner.m_kind, KRN_FLOW_STATEMENT::IF);
  EXPECT_EQ(inner.m_conditions.size(), 1u);
  // One condition and two statements: "set f1" when f2 holds, and "reset f1" as the else.
  ASSERT_EQ(inner.m_statements.size(), 2u);
  EXPECT_EQ(inner.m_statements[1].m_action, KRN_FLOW_RESET);

  const KRN_FLOW_STATEMENT& last = program.m_states[1].m_body;
  ASSERT_EQ(last.m_kind, KRN_FLOW_STATEMENT::BLOCK);
  ASSERT_EQ(last.m_statements.size(), 2u);
  EXPECT_EQ(last.m_statements[0].m_action, KRN_FLOW_CLEAR);
  EXPECT_EQ(last.m_statements[0].m_target, 0);
  EXPECT_EQ(last.m_statements[1].m_target, 0);
}

// x is both a condition and a flag, y both a flag and a counter. In a condition the first class
// that has the name wins, which gives level 0 for x and flag 1 for y.
TEST(FLOW_CHECKER, a_name_of_two_classes_is_a_condition_before_a_flag_before_a_counter)
{
  KRN_FLOW_RESOURCES r;
  r.m_conditions = {"x"};
  r.m_flags = {{"x", false}, {"y", false}};
  r.m_counters = {{"y", 8, 0}};
  KRN_FLOW_PROGRAM program;
  KRN_FLOW_ERROR error;
  ASSERT_TRUE(krn_parse_flow("state A: if (x && y) trigger;", r, &program, &error)) << error.m_message;
  EXPECT_EQ(shown(program.m_states[0].m_body.m_conditions[0]), "and(L0,F1)");
  // y is found as a flag before the counter of that name is looked at, so it cannot be compared. A
  // null program is allowed when the verdict alone is wanted.
  EXPECT_FALSE(krn_parse_flow("state A: if (y > 1) trigger;", r, nullptr, &error));
  EXPECT_NE(error.m_message.find("only a counter"), std::string::npos);
  // As an action's operand the class is the action's.
  EXPECT_TRUE(krn_parse_flow("state A: begin increment y; set y; end", r, nullptr, &error)) << error.m_message;
}

// ---------------------------------------------------------------- a trigger setup's flow

class FLOW_OBJECT : public KRN_TX_TREE_OBJECT
{
public:
  KRN_TX_TREE_OBJECT* get_child_object(int) override { return nullptr; }
  int get_child_count() override { return 0; }
  KRN_TX_TREE_OBJECT* create_child_object(int) override { return nullptr; }
  bool delete_child_object(KRN_TX_TREE_OBJECT*) override { return false; }
  bool get_equation(std::string*, KRN_DATA_MNEMONICS*, KRN_TX_TRIGGER*, int, bool) override { return false; }
  bool duplicate_trigger(bool) override { return false; }
  void write_attributes() override
  {
    // An attribute ahead of the flow text, so the text has to be found by its name and not by its
    // position.
    add_attribute("colour", "red");
    add_attribute("state_machine_flow_expression", m_text.c_str());
  }
  void generate_tree(FVN_ADVANCED_TRIGGER_FACTORY*) override {}
  void read_attribute(const char*, const char*) override {}
  std::string m_text;
};

// The setup is changed step by step, and each step relies on what the earlier ones left in it.
TEST(FLOW_CHECKER, a_setup_gives_its_flow_text_and_names)
{
  KRN_TRIGGER_SETUP setup;
  // A new setup already has a flow that parses, and one trigger level with a default name.
  EXPECT_EQ(krn_flow_text(setup), "state ST1:\ntrigger;");
  KRN_FLOW_RESOURCES r = krn_flow_resources(setup);
  EXPECT_EQ(r.m_conditions, std::vector<std::string>{"condition1"});
  EXPECT_TRUE(r.m_flags.empty());
  EXPECT_TRUE(r.m_counters.empty());

  // Read from a file and not yet given to an editor object.
  auto pending = std::make_shared<KRN_TREE_STORE>();
  pending->kind = KRN_TREE_CHILD_STATE_MACHINE;
  pending->top.attributes = {{"state_machine_flow_expression", "state P:\ngoto P;"}};
  setup.state_machine_pending = pending;
  EXPECT_EQ(krn_flow_text(setup), "state P:\ngoto P;");
  // An editor object holds it.
  FLOW_OBJECT object;
  object.m_text = "state Q:\ntrigger;";
  // The pending store is still set, so the next check also shows that the editor object's text
  // goes before the pending one.
  setup.state_machine = std::make_shared<KRN_TREE_HANDLE>(nullptr, &object, KRN_TREE_CHILD_STATE_MACHINE);
  EXPECT_EQ(krn_flow_text(setup), "state Q:\ntrigger;");

  setup.levels.resize(3);
  // Keys count from 0 and default names from 1. Key 1 therefore names the second level, while
  // levels 0 and 2 stay condition1 and condition3.
  setup.text_values["level 1 name"] = "armed";
  setup.int_values["flow flag count"] = 2;
  setup.int_values["flow flag 1 initial"] = 1;
  setup.text_values["flow flag 0 name"] = "seen";
  setup.int_values["flow counter count"] = 1;
  setup.int_values["flow counter 0 width"] = 4;
  // 0x35 is 0011 0101 in binary. The low four bits, 0101, give the 5 expected below.
  setup.int_values["flow counter 0 initial"] = 0x35;  // more than the width holds: cut to it
  r = krn_flow_resources(setup);
  EXPECT_EQ(r.m_conditions, (std::vector<std::string>{"condition1", "armed", "condition3"}));
  ASSERT_EQ(r.m_flags.size(), 2u);
  EXPECT_EQ(r.m_flags[0].m_name, "seen");
  EXPECT_FALSE(r.m_flags[0].m_initial);
  // Flag 1 has an initial value but no name, so it gets the default, its index plus one.
  EXPECT_EQ(r.m_flags[1].m_name, "f2");
  EXPECT_TRUE(r.m_flags[1].m_initial);
  ASSERT_EQ(r.m_counters.size(), 1u);
  EXPECT_EQ(r.m_counters[0].m_name, "c1");
  EXPECT_EQ(r.m_counters[0].m_width, 4);
  EXPECT_EQ(r.m_counters[0].m_initial, 5u);

  // Counts out of range, as a hostile file may give them.
  setup.int_values["flow flag count"] = 1 << 30;
  setup.int_values["flow counter count"] = -4;
  setup.int_values["flow counter 0 width"] = 99;
  r = krn_flow_resources(setup);
  // The count is cut to 20 before it sets the size of the list, and a negative count gives an
  // empty list.
  EXPECT_EQ(r.m_flags.size(), 20u);
  EXPECT_TRUE(r.m_counters.empty());
}

}  // namespace
