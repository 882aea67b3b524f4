// The tree objects through which the data library keeps conditions and flows:
// the session root, conditions, state-based flows, and a save and reopen of a
// whole setup.
#include "condition_builder.h"

#include <kernov/krn_tx.h>

#include <wexa_test_support.h>

#include <QRegularExpression>

#include <functional>
#include <memory>
#include <string>

namespace
{

typedef CONDITION_BUILDER B;

// ---------------------------------------------------------------- session root and conditions

TEST(ADVANCED_TRIGGER_TREE_OBJECTS, root_lists_conditions_but_not_flows)
{
  // The root keeps conditions and flows in separate lists, and only conditions count as children.
  // Code that walks the children therefore never meets a flow and has to ask
  // get_state_machine_objects for them.
  WEXA_SESSION_OBJECT root;
  KRN_TX_TREE_OBJECT* first = root.create_child_object(KRN_TREE_CHILD_TRIGGER);
  KRN_TX_TREE_OBJECT* flow = root.create_child_object(KRN_TREE_CHILD_STATE_MACHINE);
  // A number other than the two named kinds also yields a condition.
  KRN_TX_TREE_OBJECT* second = root.create_child_object(5);
  EXPECT_NE(dynamic_cast<WEXA_TRIGGER_OBJECT*>(first), nullptr);
  EXPECT_NE(dynamic_cast<WEXA_STATE_MACHINE_OBJECT*>(flow), nullptr);
  EXPECT_NE(dynamic_cast<WEXA_TRIGGER_OBJECT*>(second), nullptr);
  EXPECT_EQ(root.get_child_count(), 2);
  // The flow was created between the two conditions but takes no index, so the second condition is
  // child 1.
  EXPECT_EQ(root.get_child_object(1), second);
  EXPECT_EQ(root.get_child_object(2), nullptr);

  WEXA_TRIGGER_OBJECT stranger;
  // Deleting reports false and changes nothing for a condition the root does not hold, and also
  // for a flow, although the root itself created it.
  EXPECT_FALSE(root.delete_child_object(&stranger));
  EXPECT_FALSE(root.delete_child_object(flow));
  EXPECT_EQ(root.get_child_count(), 2);
  EXPECT_TRUE(root.delete_child_object(first));
  EXPECT_EQ(root.get_child_count(), 1);
  // The remaining conditions move up, so an index remembered from before a deletion may now mean
  // another condition.
  EXPECT_EQ(root.get_child_object(0), second);
  EXPECT_EQ(root.get_state_machine_objects().size(), 1);
}

// A condition holds all of its objects in one list, but its children are only the objects that
// feed no other. Here the list has three entries, and the input under the result is not a child of
// the condition.
TEST(ADVANCED_TRIGGER_TREE_OBJECTS, condition_children_are_its_roots)
{
  WEXA_TRIGGER_OBJECT condition;
  // Copying between the triggers also succeeds on a condition that has no objects yet.
  EXPECT_TRUE(condition.duplicate_trigger(true));
  KRN_TX_TREE_OBJECT* result = condition.create_child_object(3);
  KRN_TX_TREE_OBJECT* fragment = condition.create_child_object(0);
  KRN_TX_TREE_OBJECT* input = result->create_child_object(0);
  EXPECT_EQ(condition.get_objects().size(), 3);
  EXPECT_EQ(condition.get_child_count(), 2);
  EXPECT_EQ(condition.get_child_object(0), result);
  EXPECT_EQ(condition.get_child_object(1), fragment);
  EXPECT_EQ(condition.get_child_object(2), nullptr);
  // An object created through the tree starts without an owner. Plain access to its settings uses
  // the normal bank until an owner is set.
  EXPECT_EQ(static_cast<WEXA_OBJECT*>(input)->get_owner().get_code(), WEXA_OWNER_NONE);

  // Copies every object's values into the other trigger's bank.
  static_cast<WEXA_OBJECT*>(fragment)->get_property().set_int_value(WEXA_INT_SHIFT_DISTANCE, 3,
                                                                    WEXA_PROPERTY_BANK_NORMAL);
  // Only the power-up bank gets a pattern here, on an object that is not a root. The copy below
  // must reach that object too.
  static_cast<WEXA_OBJECT*>(input)->get_property().set_string_text(WEXA_TEXT_PATTERN, QStringLiteral("R"),
                                                                   WEXA_PROPERTY_BANK_POWER_UP);
  EXPECT_TRUE(condition.duplicate_trigger(true));
  EXPECT_EQ(static_cast<WEXA_OBJECT*>(fragment)
                ->get_property()
                .int_cell(WEXA_INT_SHIFT_DISTANCE, WEXA_PROPERTY_BANK_POWER_UP)
                .m_value,
            3);
  // Copying takes over a missing text as well: the normal pattern was never set, so the power-up
  // pattern "R" is unset again instead of being kept.
  EXPECT_FALSE(static_cast<WEXA_OBJECT*>(input)
                   ->get_property()
                   .string_cell(WEXA_TEXT_PATTERN, WEXA_PROPERTY_BANK_POWER_UP)
                   .m_is_set);
}

// Deleting a condition must free its objects, its undo snapshots and the objects inside them. The
// test checks little itself and relies on a sanitizer to report what is left.
TEST(ADVANCED_TRIGGER_TREE_OBJECTS, condition_owns_its_objects_and_snapshots)
{
  auto* condition = new WEXA_TRIGGER_OBJECT;
  B b(condition);
  b.result(b.logical(1, {b.node("a"), b.node("b")}));
  auto* snapshot = new WEXA_TRIGGER_OBJECT::OBJECT_LIST;
  WEXA_OBJECT* copy = new WEXA_OBJECT;
  // copy_subtree adds the copies of the inputs to the list but not the top copy itself, which is
  // why that one is appended separately. Two nodes, the logical block and the result make the four
  // objects checked below.
  copy->copy_subtree(*condition->get_objects().last(), snapshot, nullptr);
  snapshot->append(copy);
  // From here on the condition owns the snapshot, so the test must not delete it as well.
  condition->get_undo_list()->append(snapshot);
  *condition->get_undo_position() = 1;
  EXPECT_EQ(snapshot->size(), 4);
  delete condition;  // the sanitizer build reports anything left behind
}

struct INTERNAL_ERROR_CASE
{
  // Becomes part of the test's name, so it must be unique and may hold only letters, digits and
  // underscores.
  const char* m_name;
  // Every call receives all four kinds of object so that one signature fits the whole table; each
  // row uses just the one it is about.
  std::function<void(WEXA_SESSION_OBJECT&, WEXA_TRIGGER_OBJECT&, WEXA_STATE_MACHINE_OBJECT&, WEXA_OBJECT&)> m_call;
  const char* m_text;
};

// The wording differs by class: an operation that belongs to one class names that class, and one a
// flow rejects says it should not be called on a flow. The last row is of another kind:
// generate_tree does exist for an object, and the call fails because the factory passed is null.
const INTERNAL_ERROR_CASE INTERNAL_ERROR_CASES[] = {
    {"root_equation", [](auto& r, auto&, auto&, auto&) { r.get_equation(nullptr, nullptr, nullptr, 1, false); },
     "get_equation() should only be called on a WEXA_TRIGGER_OBJECT"},
    {"root_duplicate", [](auto& r, auto&, auto&, auto&) { r.duplicate_trigger(true); },
     "duplicate_trigger() should only be called on a WEXA_TRIGGER_OBJECT"},
    {"condition_delete", [](auto&, auto& t, auto&, auto&) { t.delete_child_object(nullptr); },
     "delete_child_object() should only be called on a WEXA_SESSION_OBJECT"},
    {"flow_child", [](auto&, auto&, auto& s, auto&) { s.get_child_object(0); },
     "get_child_object() should not be called on a WEXA_STATE_MACHINE_OBJECT"},
    {"flow_count", [](auto&, auto&, auto& s, auto&) { s.get_child_count(); },
     "get_child_count() should not be called on a WEXA_STATE_MACHINE_OBJECT"},
    {"flow_create", [](auto&, auto&, auto& s, auto&) { s.create_child_object(0); },
     "create_child_object() should not be called on a WEXA_STATE_MACHINE_OBJECT"},
    {"flow_delete", [](auto&, auto&, auto& s, auto&) { s.delete_child_object(nullptr); },
     "delete_child_object() should not be called on a WEXA_STATE_MACHINE_OBJECT"},
    {"flow_equation", [](auto&, auto&, auto& s, auto&) { s.get_equation(nullptr, nullptr, nullptr, 1, false); },
     "get_equation() should only be called on a WEXA_TRIGGER_OBJECT"},
    {"flow_duplicate", [](auto&, auto&, auto& s, auto&) { s.duplicate_trigger(false); },
     "duplicate_trigger() should only be called on a WEXA_TRIGGER_OBJECT"},
    {"flow_tree", [](auto&, auto&, auto& s, auto&) { s.generate_tree(nullptr); },
     "generate_tree() should not be called on a WEXA_STATE_MACHINE_OBJECT"},
    {"object_delete", [](auto&, auto&, auto&, auto& o) { o.delete_child_object(nullptr); },
     "delete_child_object() should only be called on a WEXA_SESSION_OBJECT"},
    {"object_equation", [](auto&, auto&, auto&, auto& o) { o.get_equation(nullptr, nullptr, nullptr, 1, false); },
     "get_equation() should only be called on a WEXA_TRIGGER_OBJECT"},
    {"object_tree_without_factory", [](auto&, auto&, auto&, auto& o) { o.generate_tree(nullptr); }, "factory != NULL"},
};

class TREE_OBJECT_ERROR_TEST : public ::testing::TestWithParam<INTERNAL_ERROR_CASE>
{
};

// The four objects are new for each case, so an error raised in the middle of a call cannot affect
// the next one.
TEST_P(TREE_OBJECT_ERROR_TEST, operations_that_do_not_apply_are_internal_errors)
{
  WEXA_SESSION_OBJECT root;
  WEXA_TRIGGER_OBJECT condition;
  WEXA_STATE_MACHINE_OBJECT flow;
  WEXA_OBJECT object;
  EXPECT_INTERNAL_ERROR(GetParam().m_call(root, condition, flow, object), GetParam().m_text);
}

// Names each case after its m_name, so a failure shows the operation and not an index.
INSTANTIATE_TEST_SUITE_P(ADVANCED_TRIGGER, TREE_OBJECT_ERROR_TEST, ::testing::ValuesIn(INTERNAL_ERROR_CASES),
                         [](const ::testing::TestParamInfo<INTERNAL_ERROR_CASE>& info) { return info.param.m_name; });

// ---------------------------------------------------------------- state-based flows

TEST(ADVANCED_TRIGGER_TREE_OBJECTS, flow_text_built_from_the_states)
{
  // A new flow already has one state, and its text is built on request: a header line, the trimmed
  // body, a blank line between states, and "trigger;" where a body is empty. Line ends are
  // carriage return and line feed.
  WEXA_STATE_MACHINE_OBJECT flow;
  EXPECT_EQ(flow.get_flow_text(), QStringLiteral("state ST1:\r\ntrigger;"));
  flow.set_state_count(3);
  flow.set_state_text(1, QStringLiteral("  goto ST1;\n"));
  EXPECT_EQ(flow.get_flow_text(),
            QStringLiteral("state ST1:\r\ntrigger;\r\n\r\nstate ST2:\r\ngoto ST1;\r\n\r\nstate ST3:\r\ntrigger;"));
  // The default name is the index plus one, given even for an index past the last state.
  EXPECT_EQ(flow.get_state_name(7), QStringLiteral("ST8"));
}

// Names and bodies are handled differently. A new name does not touch the state count or the text
// already built, so the text may show the old name until something marks it as out of date.
TEST(ADVANCED_TRIGGER_TREE_OBJECTS, a_state_name_pads_the_names_and_changes_nothing_else)
{
  WEXA_STATE_MACHINE_OBJECT flow;
  flow.set_state_count(4);
  const QString cached = flow.get_flow_text();
  // Naming state 2 first fills the list for states 0 and 1 with empty names. An empty name reads
  // as the default one, so they still appear as ST1 and ST2.
  flow.set_state_name(2, QStringLiteral("Wait"));
  EXPECT_EQ(flow.get_state_name(2), QStringLiteral("Wait"));
  EXPECT_EQ(flow.get_state_name(1), QStringLiteral("ST2"));  // padded with an empty name
  EXPECT_EQ(flow.get_state_name(3), QStringLiteral("ST4"));  // past the names
  EXPECT_EQ(flow.get_state_count(), 4);
  EXPECT_EQ(flow.get_flow_text(), cached);  // the cached text stays until a body changes
  // Index -1 matches no state, so no body changes, but the cached text is dropped. The next
  // get_flow_text builds it again and now shows "Wait".
  flow.set_state_text(-1, QString());
  EXPECT_EQ(flow.get_flow_text(), QStringLiteral("state ST1:\r\ntrigger;\r\n\r\nstate ST2:\r\ntrigger;\r\n\r\n"
                                                 "state Wait:\r\ntrigger;\r\n\r\nstate ST4:\r\ntrigger;"));
  flow.set_state_name(-1, QStringLiteral("ignored"));
  EXPECT_EQ(flow.get_state_name(0), QStringLiteral("ST1"));
}

// One flow text and the states it must split into. m_names and m_bodies need the same length,
// since the test walks both with the count of m_names.
struct FLOW_CASE
{
  const char* m_name;
  const char* m_text;
  QStringList m_names;
  QStringList m_bodies;
};

// A header is the word state in any letter case, then exactly one name and a colon; it may follow
// other text on the same line. The word inside a longer one, such as wait_state, does not count,
// and neither does a header without its colon. Text before the first header goes to the first
// body, and a text without headers becomes one state. The non-ASCII strings are cut so that the
// letters after an escape are not read as further hex digits.
const FLOW_CASE FLOW_CASES[] = {
    {"headers_in_any_case",
     "state Idle:\n  goto Run;\n\nSTATE Run:\n  trigger;\n",
     {"Idle", "Run"},
     {"goto Run;", "trigger;"}},
    {"single_header", "  State  Only :\n body text \n", {"Only"}, {"body text"}},
    {"names_containing_state",
     "state ST1:\nbegin\n  increment wait_state;\n  if (wait_state > 5) goto next_state;\nend\n"
     "state next_state:\n  if (STATE_READY) trigger;",
     {"ST1", "next_state"},
     {"begin\n  increment wait_state;\n  if (wait_state > 5) goto next_state;\nend", "if (STATE_READY) trigger;"}},
    {"header_after_end",
     "state A:\nbegin\n trigger;\nend state B: trigger;",
     {"A", "B"},
     {"begin\n trigger;\nend", "trigger;"}},
    {"header_after_an_empty_body", "state A: state B: trigger;", {"A", "B"}, {"", "trigger;"}},
    // Nothing of the text is dropped: it stays in a body.
    {"header_without_colon_keeps_what_follows_as_body", "state A\nstate B: trigger;", {"ST1"},
     {"state A\nstate B: trigger;"}},
    {"last_header_without_colon_stays_in_its_body", "state A: trigger;\nstate B", {"A"}, {"trigger;\nstate B"}},
    {"header_with_two_words_before_the_colon", "state A: trigger;\nstate B C: goto A;", {"A"},
     {"trigger;\nstate B C: goto A;"}},
    {"text_before_the_first_header_joins_its_body", "  set f1;\n\nstate A:\n  goto A;\nstate B: trigger;", {"A", "B"},
     {"set f1;\ngoto A;", "trigger;"}},
    {"no_header_at_all", "  begin trigger; end\n", {"ST1"}, {"begin trigger; end"}},
    {"a_word_ending_in_state_and_a_flag_named_state", "state A:\nif (wait_state) set state_f;\nstate B: goto A;",
     {"A", "B"}, {"if (wait_state) set state_f;", "goto A;"}},
    {"non_ascii_names",
     "state \xC3\x9C"
     "ber:\n  trigger;\nstate \xC4\xB0"
     "dle:\n  goto \xC3\x9C"
     "ber;",
     {"\xC3\x9C"
      "ber",
      "\xC4\xB0"
      "dle"},
     {"trigger;", "goto \xC3\x9C"
                  "ber;"}},
};

class FLOW_TEXT_TEST : public ::testing::TestWithParam<FLOW_CASE>
{
};

// Each text goes three ways: split directly, built again from its states and split once more, and
// written as an attribute and read back. All three must give the same states.
TEST_P(FLOW_TEXT_TEST, splits_into_states_and_keeps_the_text)
{
  const QString text = QString::fromUtf8(GetParam().m_text);
  WEXA_STATE_MACHINE_OBJECT flow;
  flow.set_flow_text(text);
  EXPECT_EQ(flow.get_state_count(), GetParam().m_names.size());
  for (int i = 0; i < GetParam().m_names.size(); ++i)
  {
    EXPECT_EQ(flow.get_state_name(i), GetParam().m_names[i]) << "state " << i;
    EXPECT_EQ(flow.get_state_text(i), GetParam().m_bodies[i]) << "state " << i;
  }
  // Asking for a body past the last state gives an empty text and no error.
  EXPECT_EQ(flow.get_state_text(GetParam().m_names.size()), QString());
  // As long as no body changes, the text comes back exactly as entered, with its odd spacing and
  // letter case.
  EXPECT_EQ(flow.get_flow_text(), text);

  // Built again from its states, the text keeps every word of it and splits
  // into the same states.
  WEXA_STATE_MACHINE_OBJECT rebuilt;
  // The building is done on a copy, so that flow keeps its stored text for the attribute check
  // further down.
  rebuilt.copy_from(flow);
  rebuilt.set_state_text(-1, QString());
  const QString built = rebuilt.get_flow_text();
  // Letter case is ignored because a header typed as STATE is built as state. The check is that no
  // word is lost, not that the layout stays.
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    EXPECT_TRUE(built.contains(word, Qt::CaseInsensitive)) << word.toStdString() << " in " << built.toStdString();
  WEXA_STATE_MACHINE_OBJECT again;
  again.set_flow_text(built);
  // Stops here on a wrong count, since the loop below would otherwise compare states that do not
  // match each other.
  ASSERT_EQ(again.get_state_count(), flow.get_state_count());
  for (int i = 0; i < flow.get_state_count(); ++i)
  {
    EXPECT_EQ(again.get_state_name(i), flow.get_state_name(i));
    // An empty body is built as "trigger;".
    const QString body = flow.get_state_text(i);
    EXPECT_EQ(again.get_state_text(i), body.isEmpty() ? QStringLiteral("trigger;") : body);
  }

  // Written without carriage returns and read back into the same states.
  flow.set_flow_text(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
  // write_attributes gathers the attributes in the object and take_attributes hands them over. The
  // whole flow is one attribute; names and bodies are not stored separately but split again on
  // reading.
  flow.write_attributes();
  const KRN_TX_TREE_OBJECT::ATTRIBUTES attributes = flow.take_attributes();
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0].first, "state_machine_flow_expression");
  EXPECT_EQ(attributes[0].second, text.toUtf8().toStdString());
  WEXA_STATE_MACHINE_OBJECT back;
  // An attribute with an unknown name must be ignored and must not disturb the reading of the next
  // one.
  back.read_attribute("colour", "red");
  back.read_attribute(attributes[0].first.c_str(), attributes[0].second.c_str());
  EXPECT_EQ(back.get_state_count(), flow.get_state_count());
  for (int i = 0; i < flow.get_state_count(); ++i)
  {
    EXPECT_EQ(back.get_state_name(i), GetParam().m_names[i]);
    EXPECT_EQ(back.get_state_text(i), GetParam().m_bodies[i]);
  }
  EXPECT_EQ(back.get_flow_text(), text);
}

INSTANTIATE_TEST_SUITE_P(ADVANCED_TRIGGER, FLOW_TEXT_TEST, ::testing::ValuesIn(FLOW_CASES),
                         [](const ::testing::TestParamInfo<FLOW_CASE>& info) { return info.param.m_name; });

// Names outlive the states they belonged to. The second text replaces only the first name, A by X,
// and B and C stay stored although just one state is left. A text without headers supplies no
// names, so its single state keeps the name X.
TEST(ADVANCED_TRIGGER_TREE_OBJECTS, flow_without_states_keeps_the_stored_names)
{
  WEXA_STATE_MACHINE_OBJECT flow;
  flow.set_flow_text(QStringLiteral("state A: trigger;\nstate B: goto A;\nstate C: goto B;"));
  flow.set_flow_text(QStringLiteral("state X:\n  goto X;"));
  EXPECT_EQ(flow.get_state_count(), 1);
  flow.set_flow_text(QStringLiteral("trigger;"));
  EXPECT_EQ(flow.get_state_count(), 1);
  EXPECT_EQ(flow.get_state_name(0), QStringLiteral("X"));
  EXPECT_EQ(flow.get_state_text(0), QStringLiteral("trigger;"));
  EXPECT_EQ(flow.get_flow_text(), QStringLiteral("trigger;"));
  // A body change rebuilds the text; names beyond the count come back with it.
  flow.set_state_count(3);
  // The count went back to 3 and a body changed, so the text is built anew. The names B and C
  // return, but the old body "goto A;" does not, and state B gets "trigger;".
  flow.set_state_text(2, QStringLiteral("goto X;"));
  EXPECT_EQ(flow.get_flow_text(),
            QStringLiteral("state X:\r\ntrigger;\r\n\r\nstate B:\r\ntrigger;\r\n\r\nstate C:\r\ngoto X;"));
  flow.set_state_text(-1, QString());
  EXPECT_EQ(flow.get_state_count(), 3);
}

// ---------------------------------------------------------------- save and reopen through the data library

// A condition as text: every root with its attributes and inputs, in order.
std::string structure(KRN_TX_TREE_OBJECT* node)
{
  // Brackets show the nesting, so two conditions with the same blocks but different connections
  // give different texts. The power-up bank is covered too, since its values are written as
  // attributes of their own.
  std::string out;
  for (int i = 0; i < node->get_child_count(); ++i)
  {
    // Holds for the children of a condition and of an object. The children of a session root are
    // conditions, so the function must not be started there.
    auto* object = static_cast<WEXA_OBJECT*>(node->get_child_object(i));
    out += "(";
    object->get_property().write_attributes([&](const char* name, const char* value)
                                            { out += std::string(name) + "=" + value + ";"; });
    out += structure(object) + ")";
  }
  return out;
}

// Builds a session with two triggered levels, two storage-qualifier patterns and a flow, many of
// whose settings differ between the two triggers. The tests then read, save or copy it.
class ADVANCED_TRIGGER_SESSION_TEST : public ::testing::Test
{
protected:
  // The advanced levels and storage-qualifier patterns of the setup, with the level
  // number the data library passes to get_equation.
  struct LEVEL
  {
    int m_level;
    int m_number;
  };
  // Trigger levels are passed on as index plus one, so 0 becomes 1 and 2 becomes 3. Negative
  // levels mean patterns and are passed unchanged. The order must match the rows of EQUATIONS.
  static constexpr LEVEL LEVELS[] = {{0, 1}, {2, 3}, {-3, -3}, {-1, -1}};

  void SetUp() override
  {
    m_session = std::make_unique<KRN_TX_SESSION>(new WEXA_SESSION_OBJECT, true);
    ASSERT_TRUE(m_session->create_session("")) << m_session->get_last_error();
    KRN_TX_TRIGGER* t = m_session->get_trigger_at(0);
    // The names with a bar and an apostrophe have to appear in the equations with correct quoting:
    // d'x is written 'd\'x'.
    for (const char* name : {"a", "b", "top|c", "d'x"})
      ASSERT_GE(t->insert_node(name, 0, KRN_TAP_PRE_SYNTHESIS, false), 0);
    ASSERT_TRUE(t->set_trigger_level_count(3));
    ASSERT_TRUE(t->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
    ASSERT_TRUE(t->set_trigger_level_type(2, KRN_LTYPE_ADVANCED));
    // Patterns are reached through negative levels: pattern 0 is level -1 and pattern 2 is level
    // -3.
    ASSERT_TRUE(t->set_pattern_type(0, KRN_LTYPE_ADVANCED));
    ASSERT_TRUE(t->set_pattern_type(2, KRN_LTYPE_ADVANCED));
    // Adds the power-up trigger as trigger 1, next to trigger 0. The equations are read through
    // both.
    ASSERT_TRUE(m_session->set_power_up_trigger_mode(0, true));
    ASSERT_TRUE(m_session->is_power_up_view(1));
    build();
  }

  // Gives null where the level has no condition or holds some other kind of object, so a caller
  // that is not sure must check before using it.
  static WEXA_TRIGGER_OBJECT* condition(KRN_TX_SESSION& session, int level)
  {
    return dynamic_cast<WEXA_TRIGGER_OBJECT*>(session.get_trigger_at(0)->get_advanced_trigger_object(level));
  }

  // A failed ASSERT inside a helper only leaves that helper; SetUp and the test itself still go
  // on.
  void build()
  {
    KRN_TX_TRIGGER* t = m_session->get_trigger_at(0);
    {
      B b(dynamic_cast<WEXA_TRIGGER_OBJECT*>(t->get_advanced_trigger_object(0, true)));
      ASSERT_NE(b.condition(), nullptr);
      WEXA_OBJECT* value = b.value("2", WEXA_FORMAT_DECIMAL, false);
      // The equations depend on this difference: variable(2) in the run-time trigger, variable(1)
      // in the power-up trigger.
      value->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("1"), WEXA_PROPERTY_BANK_POWER_UP);
      // The comparison is 5 here and 0 in the power-up bank, which the equations show as < and >.
      WEXA_OBJECT* c = b.compare(5, {b.bus({b.node("a"), b.node("b")}), value}, false);
      c->get_property().set_int_value(WEXA_INT_COMPARISON, 0, WEXA_PROPERTY_BANK_POWER_UP);
      WEXA_OBJECT* d = b.detector("R0", {b.node("top|c"), b.node("d'x")});
      d->get_property().set_string_text(WEXA_TEXT_PATTERN, QStringLiteral("F1"), WEXA_PROPERTY_BANK_POWER_UP);
      WEXA_OBJECT* both = b.logical(1, {c, d});
      // The name appears at the front of the equation with its apostrophe escaped. The alias does
      // not appear there; its line break and non-ASCII letters test saving instead.
      both->set_name(QStringLiteral("it's \"both\""));
      both->set_alias(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                        "e\nzwei Zeilen"));
      both->set_position(-120, 340);
      b.result(both);
      // Feeds nothing, so it is missing from the equation. It must still be saved and come back as
      // a second root.
      b.counter(1, true, 4, 15, {b.node("b")});  // an unconnected fragment
    }
    {
      B b(dynamic_cast<WEXA_TRIGGER_OBJECT*>(t->get_advanced_trigger_object(2, true)));
      WEXA_OBJECT* s = b.shift(1, 1, 1, {b.bus({b.node("a"), b.node("b"), b.node("top|c")}, true, 2)});
      s->get_property().set_int_value(WEXA_INT_SHIFT_DIRECTION, 0, WEXA_PROPERTY_BANK_POWER_UP);
      s->get_property().set_int_value(WEXA_INT_SHIFT_DISTANCE, 2, WEXA_PROPERTY_BANK_POWER_UP);
      b.result(b.op(WEXA_TYPE_REDUCTION, 1, {s}));
    }
    {
      B b(dynamic_cast<WEXA_TRIGGER_OBJECT*>(t->get_advanced_trigger_object(-3, true)));
      WEXA_OBJECT* high = b.bit(true, false);
      // 1 is the number of "False", so the power-up equation reads variable(0) and the normal one
      // variable(1).
      high->get_property().set_int_value(WEXA_INT_BIT_VALUE, 1, WEXA_PROPERTY_BANK_POWER_UP);
      b.result(b.logical(3, {b.node("a"), high}));
    }
    {
      B b(dynamic_cast<WEXA_TRIGGER_OBJECT*>(t->get_advanced_trigger_object(-1, true)));
      b.result(b.compare(2, {b.bus({b.node("a"), b.node("b")}), b.value("3", WEXA_FORMAT_HEXADECIMAL)}));
    }
    auto* flow = dynamic_cast<WEXA_STATE_MACHINE_OBJECT*>(t->get_state_machine(true));
    ASSERT_NE(flow, nullptr);
    // Carriage returns and the word wait_state are there on purpose: the first must vanish on
    // saving, and the second must not be taken for a header.
    flow->set_flow_text(QStringLiteral("state ST1:\r\n  increment wait_state;\r\n  goto ST2;\r\n\r\n"
                                       "state ST2:\r\n  if (wait_state > 3) trigger;"));
  }

  // The power-up flag is used twice, for the trigger in which nodes are looked up and for the bank
  // that is read, and the two must agree. The condition has to exist, since the result of the
  // lookup is used unchecked.
  static std::string equation(KRN_TX_SESSION& session, const LEVEL& level, bool power_up, bool* complete)
  {
    std::string text;
    *complete = condition(session, level.m_level)
                    ->get_equation(&text, session.get_data_session()->get_mnemonics(),
                                   session.get_trigger_at(power_up ? 1 : 0), level.m_number, power_up);
    return text;
  }

  std::unique_ptr<KRN_TX_SESSION> m_session;
};

// The equations of the setup's four conditions: normal and power-up.
const char* const EQUATIONS[][2] = {
    {"'it\\'s \"both\"':(and(compare(variable(2),<,{'a','b'},vc,uc),mbpm('R0',{'top|c','d\\'x'})))",
     "'it\\'s \"both\"':(and(compare(variable(1),>,{'a','b'},vc,uc),mbpm('F1',{'top|c','d\\'x'})))"},
    {"(|shift(rotate,right,1,{('top|c'@2),('b'@2),('a'@2)}))", "(|shift(rotate,left,2,{('top|c'@2),('b'@2),('a'@2)}))"},
    {"xor('a',variable(1))", "xor('a',variable(0))"},
    {"compare(3,==,{'a','b'},cc,uc)", "compare(3,==,{'a','b'},cc,uc)"},
};

TEST_F(ADVANCED_TRIGGER_SESSION_TEST, equations_of_the_setup)
{
  const auto& expected = EQUATIONS;
  // Runs over LEVELS and EQUATIONS in step, column 0 being the normal and column 1 the power-up
  // equation. A level added to one needs a row in the other and a higher bound here.
  for (int i = 0; i < 4; ++i)
    for (bool power_up : {false, true})
    {
      bool complete = false;
      EXPECT_EQ(equation(*m_session, LEVELS[i], power_up, &complete), expected[i][power_up ? 1 : 0]);
      EXPECT_TRUE(complete) << "level " << LEVELS[i].m_level;
    }
  // The power-up trigger shows the same objects.
  EXPECT_EQ(m_session->get_trigger_at(1)->get_advanced_trigger_object(0), condition(*m_session, 0));
  // The committed session must hold the same text that get_equation gives directly, here compared
  // for the pattern at level -1.
  ASSERT_TRUE(m_session->commit_session()) << m_session->get_last_error();
  EXPECT_STREQ(m_session->get_trigger_at(0)->get_advanced_trigger_expression(-1), expected[3][0]);
}

// Node names are checked only when a trigger is passed. With one, the error points at the
// offending object, yet the text is still built in full; without one, the same condition has no
// error.
TEST_F(ADVANCED_TRIGGER_SESSION_TEST, node_names_are_looked_up_in_the_trigger)
{
  B b;
  WEXA_OBJECT* unknown = b.node("zz");
  WEXA_OBJECT* top = b.logical(1, {b.node("top|c"), unknown});
  const EQUATION_CHECK with_trigger = b.check(top, false, 1, m_session->get_trigger_at(0));
  EXPECT_EQ(with_trigger.m_error, WEXA_EQUATION_NODE_NAME_INVALID);
  EXPECT_STREQ(wexa_equation_error_text(with_trigger.m_error), "The node name specified is invalid.");
  EXPECT_EQ(with_trigger.m_object, unknown);
  EXPECT_EQ(with_trigger.m_text, QStringLiteral("and('top|c','zz')"));
  EXPECT_EQ(b.check(top).m_error, WEXA_EQUATION_OK);
}

// Compares the saved session with the one read back, first as structure and attributes, then as
// equations. The second comparison also covers what the reopened triggers contribute, such as
// their nodes.
TEST_F(ADVANCED_TRIGGER_SESSION_TEST, save_and_reopen_restores_every_block)
{
  const QString path = wexa_test::temp_path(QStringLiteral("advanced.tvk"));
  ASSERT_TRUE(m_session->save_session(path.toUtf8().constData())) << m_session->get_last_error();

  KRN_TX_SESSION reopened(new WEXA_SESSION_OBJECT, true);
  ASSERT_TRUE(reopened.open_session(path.toUtf8().constData())) << reopened.get_last_error();
  for (const LEVEL& level : LEVELS)
  {
    SCOPED_TRACE("level " + std::to_string(level.m_level));
    WEXA_TRIGGER_OBJECT* before = condition(*m_session, level.m_level);
    WEXA_TRIGGER_OBJECT* after = condition(reopened, level.m_level);
    // Stops before the first use, because a lost condition would otherwise end the whole run with
    // a null pointer.
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(structure(after), structure(before));
    EXPECT_EQ(after->get_objects().size(), before->get_objects().size());
    // Both triggers must share one condition after reading as well; two equal copies would pass
    // the other checks but drift apart on the next edit.
    EXPECT_EQ(reopened.get_trigger_at(1)->get_advanced_trigger_object(level.m_level), after);
    for (bool power_up : {false, true})
    {
      bool complete_before = false, complete_after = false;
      EXPECT_EQ(equation(reopened, level, power_up, &complete_after),
                equation(*m_session, level, power_up, &complete_before));
      EXPECT_TRUE(complete_after);
    }
  }
  // The unconnected fragment came back as a root of its own.
  EXPECT_EQ(condition(reopened, 0)->get_child_count(), 2);

  auto* flow = dynamic_cast<WEXA_STATE_MACHINE_OBJECT*>(reopened.get_trigger_at(0)->get_state_machine());
  ASSERT_NE(flow, nullptr);
  ASSERT_EQ(flow->get_state_count(), 2);
  EXPECT_EQ(flow->get_state_name(1), QStringLiteral("ST2"));
  // The outer white space is trimmed and the line ends become plain line feeds, while the
  // indentation inside the body stays.
  EXPECT_EQ(flow->get_state_text(0), QStringLiteral("increment wait_state;\n  goto ST2;"));
  EXPECT_EQ(flow->get_state_text(1), QStringLiteral("if (wait_state > 3) trigger;"));
}

// Copies from trigger 0 to the power-up trigger, so both must then give the normal equation. The
// first condition, for instance, reads variable(2) with < in both, where the power-up one had
// variable(1) with >. Checking the normal side as well shows that the copy did not run the other
// way.
TEST_F(ADVANCED_TRIGGER_SESSION_TEST, duplicate_to_power_up_copies_the_values)
{
  ASSERT_TRUE(m_session->duplicate_trigger_to_other(0));
  for (int i = 0; i < 4; ++i)
  {
    bool complete = false;
    EXPECT_EQ(equation(*m_session, LEVELS[i], true, &complete), EQUATIONS[i][0]) << "level " << LEVELS[i].m_level;
    EXPECT_EQ(equation(*m_session, LEVELS[i], false, &complete), EQUATIONS[i][0]) << "level " << LEVELS[i].m_level;
  }
}

}  // namespace
