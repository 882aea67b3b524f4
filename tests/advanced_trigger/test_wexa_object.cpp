// Blocks of an advanced trigger condition: kinds, widths, connections,
// wiring edits, selection and visibility, and the texts they show.
#include "condition_builder.h"

#include <advanced_trigger/wexa_object_view.h>

#include <wexa_test_support.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{

typedef CONDITION_BUILDER B;

// A collapsed object prints only its label in an expression text, so expression_line expands the
// whole tree through this helper before it reads the text. Call it after the tree is built;
// objects made later are not reached.
void expand_all(B& b)
{
  for (WEXA_OBJECT* object : b.condition()->get_objects())
    object->set_expanded(true);
}

// ---------------------------------------------------------------- kinds

struct KIND_CASE
{
  // One row of the kind table: the type, the settings applied on top of it in the order given, and
  // the kind number that must come out. An empty list checks the defaults of the type.
  int m_type;
  std::vector<std::pair<int, int>> m_settings;
  int m_kind;
};

// A kind is a base number for the type plus offsets from its settings. Comparisons start at 12
// (constant unsigned), 20 (variable unsigned), 28 (constant signed) or 36 (variable signed) and
// add the comparison, so signed with comparison 5 gives 36 + 5 = 41. With nothing set the
// comparison counts as 2, hence 22. Shifts give 55 + 2 * type + direction, where direction 5
// counts as 1: 55 + 4 + 1 = 60. An operator number outside its range, such as comparison 8 or -1,
// gives kind 0 instead of running into the next group.
TEST(ADVANCED_TRIGGER_OBJECT, kind_from_type_and_settings)
{
  const KIND_CASE cases[] = {
      {WEXA_TYPE_ROUTED_CONDITION, {}, 1},
      {WEXA_TYPE_RESULT, {}, 2},
      {WEXA_TYPE_DETECTOR, {}, 3},
      {WEXA_TYPE_NODE, {}, 4},
      {WEXA_TYPE_BUS, {}, 5},
      {WEXA_TYPE_BIT_VALUE, {{WEXA_INT_CONFIGURABLE, 1}}, 6},
      {WEXA_TYPE_BIT_VALUE, {{WEXA_INT_CONFIGURABLE, 1}, {WEXA_INT_BIT_VALUE, 1}}, 7},
      {WEXA_TYPE_BIT_VALUE, {}, 8},
      {WEXA_TYPE_BIT_VALUE, {{WEXA_INT_BIT_VALUE, 1}}, 9},
      {WEXA_TYPE_BUS_VALUE, {{WEXA_INT_CONFIGURABLE, 2}}, 10},
      {WEXA_TYPE_BUS_VALUE, {}, 11},
      {WEXA_TYPE_COMPARISON, {}, 22},
      {WEXA_TYPE_COMPARISON, {{WEXA_INT_CONFIGURABLE, 1}, {WEXA_INT_COMPARISON, 0}}, 12},
      {WEXA_TYPE_COMPARISON,
       {{WEXA_INT_CONFIGURABLE, 1}, {WEXA_INT_SIGNED_COMPARISON, 2}, {WEXA_INT_COMPARISON, 1}},
       13},
      {WEXA_TYPE_COMPARISON,
       {{WEXA_INT_CONFIGURABLE, 1}, {WEXA_INT_SIGNED_COMPARISON, 1}, {WEXA_INT_COMPARISON, 7}},
       35},
      {WEXA_TYPE_COMPARISON, {{WEXA_INT_SIGNED_COMPARISON, 1}, {WEXA_INT_COMPARISON, 5}}, 41},
      {WEXA_TYPE_COMPARISON, {{WEXA_INT_COMPARISON, 8}}, 0},
      {WEXA_TYPE_COMPARISON, {{WEXA_INT_COMPARISON, -1}}, 0},
      {WEXA_TYPE_BITWISE, {}, 45},
      {WEXA_TYPE_BITWISE, {{WEXA_INT_BITWISE, 0}}, 44},
      {WEXA_TYPE_BITWISE, {{WEXA_INT_BITWISE, 4}}, 0},
      {WEXA_TYPE_LOGICAL, {}, 49},
      {WEXA_TYPE_LOGICAL, {{WEXA_INT_LOGICAL, 3}}, 51},
      {WEXA_TYPE_REDUCTION, {}, 53},
      {WEXA_TYPE_REDUCTION, {{WEXA_INT_REDUCTION, 3}}, 0},
      {WEXA_TYPE_SHIFT, {}, 55},
      {WEXA_TYPE_SHIFT, {{WEXA_INT_SHIFT_TYPE, 1}, {WEXA_INT_SHIFT_DIRECTION, 1}}, 58},
      {WEXA_TYPE_SHIFT, {{WEXA_INT_SHIFT_TYPE, 2}, {WEXA_INT_SHIFT_DIRECTION, 5}}, 60},
      {WEXA_TYPE_SHIFT, {{WEXA_INT_SHIFT_TYPE, 3}}, 0},
      {WEXA_TYPE_COUNTER, {}, 62},
      {WEXA_TYPE_COUNTER, {{WEXA_INT_COUNTER_TYPE, 0}}, 61},
      {WEXA_TYPE_COUNTER, {{WEXA_INT_COUNTER_TYPE, 2}, {WEXA_INT_COUNTER_HOLD, 1}}, 66},
      {WEXA_TYPE_COUNTER, {{WEXA_INT_COUNTER_TYPE, 3}}, 0},
      {WEXA_TYPE_UNKNOWN, {}, 0},
      {14, {}, 0},
  };
  for (const KIND_CASE& c : cases)
  {
    // A new object for each row, so that settings of one row cannot leak into the kind of the
    // next.
    WEXA_OBJECT object;
    object.set_type(c.m_type);
    for (const auto& setting : c.m_settings)
      object.get_property().set_int_value(setting.first, setting.second);
    EXPECT_EQ(object.get_kind(), c.m_kind) << "type " << c.m_type;
  }
}

// Spot checks of the static table that is indexed by kind number. Kind 0 has an empty token and
// takes no inputs, and the index just past the end, WEXA_KIND_COUNT, must answer "Unknown". Tokens
// differ even for the same comparison number: comparison 6 is "TRUE" as 20 + 6 = 26 but "1" as 28
// + 6 = 34.
TEST(ADVANCED_TRIGGER_OBJECT, kind_table)
{
  EXPECT_STREQ(WEXA_OBJECT::get_kind_name(3), "Edge and Level Detector");
  EXPECT_STREQ(WEXA_OBJECT::get_kind_name(22), "Variable Unsigned Equality");
  EXPECT_STREQ(WEXA_OBJECT::get_kind_name(41), "Variable Signed Greater Than");
  EXPECT_STREQ(WEXA_OBJECT::get_kind_name(66), "Dynamic State Counter");
  EXPECT_STREQ(WEXA_OBJECT::get_kind_token(0), "");
  EXPECT_STREQ(WEXA_OBJECT::get_kind_token(26), "TRUE");
  EXPECT_STREQ(WEXA_OBJECT::get_kind_token(34), "1");
  EXPECT_STREQ(WEXA_OBJECT::get_kind_token(50), "or");
  EXPECT_EQ(WEXA_OBJECT::get_kind_max_inputs(0), 0);
  EXPECT_EQ(WEXA_OBJECT::get_kind_max_inputs(49), WEXA_UNBOUNDED_INPUTS);
  EXPECT_EQ(WEXA_OBJECT::get_kind_input_class(3), WEXA_WIDTH_BUS);
  EXPECT_EQ(WEXA_OBJECT::get_kind_output_class(2), WEXA_WIDTH_NONE);
  EXPECT_EQ(WEXA_OBJECT::get_kind_output_class(52), WEXA_WIDTH_BIT);
  EXPECT_STREQ(WEXA_OBJECT::get_kind_name(WEXA_KIND_COUNT), "Unknown");
}

// The same object can hold a different comparison in each property bank, and the owner decides
// which one is read. A variable comparison goes from 20 + 2 = 22 to 20 + 5 = 25 when the owner
// changes to power-up. A constant one stays at 12 + 2 = 14, because it keeps using the normal
// bank.
TEST(ADVANCED_TRIGGER_OBJECT, kind_follows_the_viewed_bank)
{
  for (bool constant : {false, true})
  {
    WEXA_OBJECT object(WEXA_OWNER_NORMAL);
    object.set_type(WEXA_TYPE_COMPARISON);
    object.get_property().set_int_value(WEXA_INT_CONFIGURABLE, constant ? 1 : 0);
    object.get_property().set_int_value(WEXA_INT_COMPARISON, 2, WEXA_PROPERTY_BANK_NORMAL);
    object.get_property().set_int_value(WEXA_INT_COMPARISON, 5, WEXA_PROPERTY_BANK_POWER_UP);
    EXPECT_EQ(object.get_kind(), constant ? 14 : 22);
    object.set_owner(WEXA_OWNER_POWER_UP);
    EXPECT_EQ(object.get_kind(), constant ? 14 : 25);
  }
}

// ---------------------------------------------------------------- widths

TEST(ADVANCED_TRIGGER_OBJECT, widths)
{
  // Widths that need no surroundings: an empty bus or detector counts 0 bits, and a bus adds up
  // its inputs, here 1 + 1 + 1 = 3. One value of unknown width makes the whole bus undetermined,
  // and inputs of 4 and 8 bits are reported as different instead of one being picked. A comparison
  // yields 1 bit even with no inputs.
  B b;
  EXPECT_EQ(b.bus({})->get_output_width(false), 0);
  EXPECT_EQ(b.detector("", {})->get_input_width(), 0);
  EXPECT_EQ(b.bus({b.node("a"), b.node("b"), b.bit(true)})->get_output_width(false), 3);
  EXPECT_EQ(b.bus({b.value("1")})->get_output_width(true), WEXA_WIDTH_UNDETERMINED);
  EXPECT_EQ(b.compare(2, {b.nodes_bus(4), b.nodes_bus(8)})->get_input_width(), WEXA_WIDTH_DIFFERENT);
  EXPECT_EQ(b.compare(2, {})->get_output_width(true), 1);
  EXPECT_EQ(b.value("1")->get_output_width(true), WEXA_WIDTH_UNDETERMINED);

  // A constant has no width of its own and borrows that of its neighbour, here the 6-bit bus.
  // Passing true to get_output_width allows this lookup through the parent; false asks for the
  // object's own width only and leaves it undetermined.
  WEXA_OBJECT* value = b.value("1");
  WEXA_OBJECT* a = b.bitwise(1, {b.nodes_bus(6), value});
  EXPECT_EQ(a->get_input_width(), 6);
  EXPECT_EQ(value->get_output_width(true), 6);
  EXPECT_EQ(value->get_output_width(false), WEXA_WIDTH_UNDETERMINED);

  // Values under values take the width of the operator above them.
  WEXA_OBJECT* inner = b.bitwise(1, {b.value("1"), b.value("2")});
  // Neither input of inner knows its width, so the search goes one level higher: the 8-bit bus
  // next to inner under the comparison settles it, and the answer 8 comes back down to the values.
  // The comparison's pointer is not needed, only the wiring it creates.
  b.compare(2, {inner, b.nodes_bus(8)});
  EXPECT_EQ(inner->get_input_width(), 8);
  EXPECT_EQ(inner->get_input(0)->get_output_width(true), 8);
}

// ---------------------------------------------------------------- connections

TEST(ADVANCED_TRIGGER_OBJECT, valid_connections)
{
  B b;
  WEXA_OBJECT* node = b.node("a");
  WEXA_OBJECT* bus = b.nodes_bus(2);
  WEXA_OBJECT* result = b.result();
  WEXA_OBJECT* complement = b.bitwise(0, {});
  WEXA_OBJECT* comparison = b.compare(2, {});
  WEXA_OBJECT* logical = b.logical(1, {b.node("b"), b.node("c"), b.node("d")});
  // Each row asks whether the target would take the candidate; nothing is wired by the question.
  // The rows contrast width classes: a logical operator takes a single bit but not a 2-bit bus, a
  // comparison takes a bus but not a bare node, and a bus takes both kinds. A node accepts no
  // input at all.
  struct ROW
  {
    WEXA_OBJECT* m_target;
    WEXA_OBJECT* m_candidate;
    bool m_valid;
  };
  const ROW rows[] = {
      {logical, node, true},
      {logical, bus, false},
      {bus, node, true},
      {bus, comparison, true},
      {bus, complement, true},
      {b.detector("", {}), node, true},
      {result, node, true},
      {result, complement, false},
      {node, b.node("e"), false},
      {comparison, bus, true},
      {comparison, node, false},
      // An object without output feeds nothing, not even a bus.
      {bus, result, false},
      {b.detector("", {}), result, false},
  };
  for (const ROW& row : rows)
    EXPECT_EQ(row.m_target->is_valid_connection(row.m_candidate), row.m_valid)
        << WEXA_OBJECT::get_kind_name(row.m_target->get_kind()) << " <- "
        << WEXA_OBJECT::get_kind_name(row.m_candidate->get_kind());
  // Three inputs are fine here because logical operators have no upper limit on inputs, unlike the
  // comparison below, which stops at two.
  EXPECT_TRUE(logical->has_valid_inputs());

  // Too many inputs: the first ones are accepted, the rest refused.
  WEXA_OBJECT* third = b.nodes_bus(2);
  // The builder wires all three inputs without refusing the surplus, which is what makes this
  // state testable. Validity of an input that is already wired depends on its place in the list:
  // places 0 and 1 pass, place 2 does not, and one refused input makes has_valid_inputs false for
  // the whole object.
  WEXA_OBJECT* crowded = b.compare(2, {b.nodes_bus(2), b.nodes_bus(2), third});
  EXPECT_TRUE(crowded->is_valid_connection(crowded->get_input(0)));
  EXPECT_TRUE(crowded->is_valid_connection(crowded->get_input(1)));
  EXPECT_FALSE(crowded->is_valid_connection(third));
  EXPECT_FALSE(crowded->has_valid_inputs());

  // Without a candidate: whether the object is a valid input of its parent.
  WEXA_OBJECT* under_result = b.node("f");
  // The result object is made only to give the node a parent. The three checks after it cover an
  // input its parent accepts, the surplus third input from above, and a node with no parent, which
  // counts as valid.
  b.result(under_result);
  EXPECT_TRUE(under_result->is_valid_connection(nullptr));
  EXPECT_FALSE(third->is_valid_connection(nullptr));
  EXPECT_TRUE(b.node("g")->is_valid_connection(nullptr));
}

// ---------------------------------------------------------------- wiring

TEST(ADVANCED_TRIGGER_OBJECT, first_port_follows_the_inputs)
{
  B b;
  WEXA_OBJECT* a = b.nodes_bus(1);
  WEXA_OBJECT* c = b.compare(2, {a, b.nodes_bus(1)});
  c->remove_input(a);
  EXPECT_TRUE(c->is_first_port_empty());

  // One input below the centre of an empty two-port object goes to the lower port.
  WEXA_OBJECT* empty = b.compare(2, {});
  WEXA_OBJECT* low = b.nodes_bus(1);
  low->set_position(0, 80);
  EXPECT_TRUE(empty->attach_input(low, true));
  EXPECT_TRUE(empty->is_first_port_empty());
  // The high object is attached last but lies above the centre, so it takes the free first port.
  // The list then reads high, low: input order follows the ports, not the order of the calls.
  WEXA_OBJECT* high = b.nodes_bus(1);
  high->set_position(0, -40);
  empty->attach_input(high, true);
  EXPECT_FALSE(empty->is_first_port_empty());
  EXPECT_EQ(empty->get_inputs(), (QList<WEXA_OBJECT*>{high, low}));
}

// Wiring must stay a tree: each object has at most one parent, and following parents upwards has
// to end at a root. Walks such as get_root and is_ancestor_of rely on this, so a link that would
// close a loop has to be refused.
TEST(ADVANCED_TRIGGER_OBJECT, attach_moves_and_refuses_cycles)
{
  B b;
  WEXA_OBJECT* grandchild = b.node("g");
  WEXA_OBJECT* child = b.logical(1, {grandchild});
  WEXA_OBJECT* root = b.logical(1, {child});
  WEXA_OBJECT* other = b.logical(1, {});

  // Refused in turn: the object itself, its direct parent, an ancestor two levels up, and null.
  // The checks that follow make sure a refusal leaves the existing links as they were, with no
  // half-made change on either side.
  EXPECT_FALSE(child->attach_input(child));
  EXPECT_FALSE(child->attach_input(root));
  EXPECT_FALSE(grandchild->attach_input(root));
  EXPECT_FALSE(root->attach_input(nullptr));
  EXPECT_EQ(root->get_parent(), nullptr);
  EXPECT_EQ(child->get_inputs(), (QList<WEXA_OBJECT*>{grandchild}));
  EXPECT_EQ(grandchild->get_root(), root);
  EXPECT_TRUE(root->is_ancestor_of(grandchild));
  EXPECT_FALSE(grandchild->is_ancestor_of(root));

  // Attaching an object that already has a parent moves it: the old parent loses it from its list
  // in the same call. If it stayed in both lists, one object would be reached through two parents
  // while pointing back to only one.
  EXPECT_TRUE(other->attach_input(grandchild));
  EXPECT_EQ(grandchild->get_parent(), other);
  EXPECT_TRUE(child->get_inputs().isEmpty());
  EXPECT_TRUE(other->attach_input(grandchild));  // already there: nothing changes
  EXPECT_EQ(other->get_input_count(), 1);
}

TEST(ADVANCED_TRIGGER_OBJECT, remove_and_lift_inputs)
{
  B b;
  WEXA_OBJECT* a = b.node("a");
  WEXA_OBJECT* c = b.node("c");
  WEXA_OBJECT* x = b.logical(1, {a, b.node("b"), c});
  WEXA_OBJECT* y = b.logical(1, {b.node("y")});
  WEXA_OBJECT* parent = b.logical(2, {x});

  // A child wired elsewhere keeps its link.
  x->remove_input(y->get_input(0));
  EXPECT_EQ(y->get_input(0)->get_parent(), y);

  // All three inputs move up beside x, which itself stays wired to parent, so the count is 1 + 3 =
  // 4. They arrive in reverse order: c lands at index 1 and a at index 3.
  x->lift_inputs_to_parent();
  ASSERT_EQ(parent->get_input_count(), 4);
  EXPECT_EQ(parent->get_input(1), c);
  EXPECT_EQ(parent->get_input(3), a);
  EXPECT_TRUE(x->get_inputs().isEmpty());

  // Passing null makes x detach itself from its own parent, unlike the call above, which names an
  // input to be dropped.
  x->remove_input(nullptr);
  EXPECT_EQ(x->get_parent(), nullptr);
  EXPECT_FALSE(parent->get_inputs().contains(x));
}

TEST(ADVANCED_TRIGGER_OBJECT, destroying_an_object_unwires_it)
{
  // Declared before the builder, which is given a pointer to it and so has to be destroyed first;
  // locals are destroyed in reverse order.
  WEXA_TRIGGER_OBJECT condition;
  B b(&condition);
  WEXA_OBJECT* a = b.node("a");
  WEXA_OBJECT* middle = b.logical(1, {a});
  WEXA_OBJECT* top = b.logical(2, {middle});
  // The object must leave the condition's list before it is deleted, or the list would keep a
  // pointer to freed memory. The destructor then cuts the links on both sides: top loses its input
  // and a loses its parent, while a itself lives on and can still be read.
  condition.get_object_array()->removeOne(middle);
  delete middle;
  EXPECT_TRUE(top->get_inputs().isEmpty());
  EXPECT_EQ(a->get_parent(), nullptr);
  EXPECT_EQ(a->get_name(), QStringLiteral("a"));
}

TEST(ADVANCED_TRIGGER_OBJECT, move_selected_inputs)
{
  // The four inputs start as "abcd"; m_selected holds the letters to select and m_order the
  // result. A selected block moves one place and keeps its inner order: "bc" moving up passes a,
  // giving "bcad". Separate selections move independently, so "bd" up gives "badc". A selected
  // input already at the end it moves towards stays, as "a" up and "d" down show.
  struct ROW
  {
    bool m_up;
    const char* m_selected;
    const char* m_order;
  };
  const ROW rows[] = {{true, "bc", "bcad"}, {false, "bc", "adbc"}, {true, "a", "abcd"},
                      {false, "d", "abcd"}, {true, "bd", "badc"},  {false, "ac", "badc"}};
  for (const ROW& row : rows)
  {
    B b;
    WEXA_OBJECT* parent = b.logical(1, {b.node("a"), b.node("b"), b.node("c"), b.node("d")});
    // Input names are single letters, so a substring test is enough to pick the selected ones, and
    // joining the names afterwards spells out the order.
    for (WEXA_OBJECT* input : parent->get_inputs())
      input->set_selected(QString::fromLatin1(row.m_selected).contains(input->get_name()));
    row.m_up ? parent->move_selected_inputs_up() : parent->move_selected_inputs_down();
    QString order;
    for (WEXA_OBJECT* input : parent->get_inputs())
      order += input->get_name();
    EXPECT_EQ(order, QString::fromLatin1(row.m_order)) << (row.m_up ? "up " : "down ") << row.m_selected;
  }
}

TEST(ADVANCED_TRIGGER_OBJECT, copy_subtree_copies_settings_wiring_and_routed_texts)
{
  B b;
  // The routed condition carries texts that are not ordinary properties: separate conditions for
  // normal and power-up use, and a list of node names. They are set here so that a copy that took
  // over only properties and wiring would be noticed.
  WEXA_OBJECT* routed = b.make(WEXA_TYPE_ROUTED_CONDITION);
  routed->set_conditions(QStringLiteral("1R"));
  routed->set_power_up_conditions(QStringLiteral("0F"));
  routed->set_condition_node_names({QStringLiteral("a"), QStringLiteral("b")});
  WEXA_OBJECT* source = b.logical(1, {b.bus({b.node("a"), b.node("b")}, true), routed});
  source->set_alias(QStringLiteral("both"));

  QList<WEXA_OBJECT*> copies;
  // The target of the copy is created by the caller and is not listed in copies. The source tree
  // has five objects, so copies receives the other four: the bus, its two nodes and the routed
  // condition. Using the same owner keeps both trees on the same bank, so that their texts can be
  // compared.
  WEXA_OBJECT top(source->get_owner());
  top.copy_subtree(*source, &copies, nullptr);
  EXPECT_EQ(copies.size(), 4);
  EXPECT_EQ(top.get_alias(), QStringLiteral("both"));
  // The copies belong to no condition, so nothing but the caller will free them; qDeleteAll below
  // does that.
  for (WEXA_OBJECT* copy : copies)
    EXPECT_EQ(copy->get_trigger_object(), nullptr);
  EXPECT_EQ(b.check(&top).m_text, b.check(source).m_text);
  EXPECT_EQ(b.check(&top).m_text, QStringLiteral("and(imbpm('1R',{'a','b'}),{'b','a'})"));
  EXPECT_EQ(top.get_input(1)->get_power_up_conditions(), QStringLiteral("0F"));
  // The copies are wired to each other only.
  EXPECT_EQ(source->get_input_count(), 2);
  // Deleting the copies also unwires them from top, which is still alive on the stack and must not
  // be left holding pointers to them.
  qDeleteAll(copies);
  EXPECT_TRUE(top.get_inputs().isEmpty());
}

TEST(ADVANCED_TRIGGER_OBJECT, inputs_of_a_condition)
{
  // Objects made through a condition, whether directly or as an input of another object, are
  // entered in the condition's list in the order of creation. An index past the last child yields
  // null, not an error.
  WEXA_TRIGGER_OBJECT condition;
  WEXA_OBJECT* root = condition.create_object();
  WEXA_OBJECT* input = static_cast<WEXA_OBJECT*>(root->create_child_object(7));
  EXPECT_EQ(input->get_parent(), root);
  EXPECT_EQ(input->get_trigger_object(), &condition);
  EXPECT_EQ(root->get_child_count(), 1);
  EXPECT_EQ(root->get_child_object(0), input);
  EXPECT_EQ(root->get_child_object(1), nullptr);
  EXPECT_EQ(condition.get_objects(), (QList<WEXA_OBJECT*>{root, input}));

  // A new input has to be entered in a condition, and an object created on its own has none.
  // create_input treats this as an internal error and does not return an input without an owner.
  WEXA_OBJECT loose;
  EXPECT_INTERNAL_ERROR(loose.create_input(), "this->m_trigger_object != NULL");
}

// ---------------------------------------------------------------- selection and visibility

TEST(ADVANCED_TRIGGER_OBJECT, set_selected)
{
  // Without flags the result is simply m_on. With only_add, switching off has no effect, so a
  // selected object stays selected. With toggle, the result is the saved state flipped by m_on,
  // and the current state is ignored: saved 1 and on 1 give 0. Toggle wins over only_add, as the
  // last row shows: saved 0 and on 0 give 0 although the object was selected.
  struct ROW
  {
    bool m_saved, m_current, m_on, m_only_add, m_toggle, m_result;
  };
  const ROW rows[] = {
      {false, false, true, false, false, true}, {false, true, false, false, false, false},
      {false, true, false, true, false, true},  {false, false, true, true, false, true},
      {false, true, true, false, true, true},   {true, false, true, false, true, false},
      {true, false, false, false, true, true},  {false, true, false, true, true, false},
  };
  for (const ROW& row : rows)
  {
    WEXA_OBJECT object;
    object.set_saved_selected(row.m_saved);
    object.set_selected(row.m_current);
    object.set_selected(row.m_on, row.m_only_add, row.m_toggle);
    EXPECT_EQ(object.is_selected(), row.m_result)
        << row.m_saved << row.m_current << row.m_on << row.m_only_add << row.m_toggle;
  }
}

TEST(ADVANCED_TRIGGER_OBJECT, subtree_selection_and_expansion)
{
  B b;
  WEXA_OBJECT* leaf = b.node("a");
  WEXA_OBJECT* middle = b.logical(1, {leaf});
  WEXA_OBJECT* top = b.logical(2, {middle});
  // Only the objects below top are selected, not top itself. The next query is still false
  // although middle is selected, because top is collapsed and its inputs do not count until it is
  // expanded.
  top->select_subtree();
  EXPECT_FALSE(top->is_selected());
  EXPECT_TRUE(middle->is_selected() && leaf->is_selected());
  EXPECT_FALSE(top->has_expanded_selected_input());
  // Opens the path down to the leaf: everything above it is expanded, while the leaf keeps its own
  // state. That is enough for the query on top to turn true without any change to the selection.
  leaf->expand_ancestors();
  EXPECT_TRUE(top->is_expanded() && middle->is_expanded());
  EXPECT_FALSE(leaf->is_expanded());
  EXPECT_TRUE(top->has_expanded_selected_input());
}

TEST(ADVANCED_TRIGGER_OBJECT, hidden_by_collapsed_ancestors)
{
  // Three objects in a line: root, child, leaf. In general an object is hidden when a collapsed
  // ancestor is met on the way up. The dragging flags and the cursor shape change where that walk
  // stops and which ancestors count, so the rows vary all of them together.
  struct ROW
  {
    int m_cursor;
    bool m_root_expanded, m_child_expanded;
    bool m_root_dragging, m_child_dragging, m_leaf_dragging;
    bool m_child_hidden, m_leaf_hidden;
  };
  const ROW rows[] = {
      {0, true, true, false, false, false, false, false},
      {0, false, true, false, false, false, true, true},
      {0, true, false, false, false, false, false, true},
      {0, false, false, false, false, true, true, false},  // a dragged object shows
      {0, false, true, false, true, false, false, false},  // a dragged parent ends the walk
      {0, false, false, false, true, false, false, true},
      // While objects are moved only the moved part counts.
      {9, false, true, false, true, true, false, false},
      {17, true, false, false, true, true, false, true},
      {9, true, false, false, false, true, false, false},
      {17, false, true, false, false, false, true, true},
  };
  for (const ROW& row : rows)
  {
    B b;
    WEXA_OBJECT* leaf = b.node("a");
    WEXA_OBJECT* child = b.logical(1, {leaf});
    WEXA_OBJECT* root = b.logical(1, {child});
    root->set_expanded(row.m_root_expanded);
    child->set_expanded(row.m_child_expanded);
    root->set_dragging(row.m_root_dragging);
    child->set_dragging(row.m_child_dragging);
    leaf->set_dragging(row.m_leaf_dragging);
    // The shape is static and shared by all objects, so each row sets it, even to 0; otherwise the
    // value of the previous row would decide the outcome. In the row with shape 17 and both lower
    // objects dragged, the leaf stays hidden because its collapsed parent moves with it.
    WEXA_OBJECT::set_cursor_shape(row.m_cursor);
    EXPECT_FALSE(root->is_hidden());
    EXPECT_EQ(child->is_hidden(), row.m_child_hidden) << "row " << (&row - rows);
    EXPECT_EQ(leaf->is_hidden(), row.m_leaf_hidden) << "row " << (&row - rows);
  }
}

// Dragging stores the distance from the pointer to each object in the subtree and later subtracts
// it from the new pointer position. For the leaf that is (110,60) - (0,40) = (110,20); for top it
// is (10,10), so a pointer at (210,60) puts top at (200,50).
TEST(ADVANCED_TRIGGER_OBJECT, dragging_moves_visible_objects)
{
  B b;
  WEXA_OBJECT* leaf = b.node("a");
  WEXA_OBJECT* top = b.logical(1, {leaf});
  top->set_position(100, 50);
  leaf->set_position(0, 40);
  top->begin_drag(QPoint(110, 60));
  EXPECT_TRUE(leaf->is_dragging());
  EXPECT_EQ(leaf->get_drag_offset(), QPoint(110, 20));
  // With shape 0 a dragged object counts as visible even under a collapsed parent, and the leaf
  // would move along. This shape is what keeps it in place in the next step.
  WEXA_OBJECT::set_cursor_shape(9);  // Qt::SizeAllCursor while objects are moved
  top->drag_to(QPoint(210, 60));
  leaf->drag_to(QPoint(210, 60));  // hidden under the collapsed top: stays
  EXPECT_EQ(top->get_position(), QPoint(200, 50));
  EXPECT_EQ(leaf->get_position(), QPoint(0, 40));
  // Expanding top makes the leaf visible, so the same call now takes effect: (210,60) - (110,20) =
  // (100,40). The offset stored at the start of the drag is still valid.
  top->set_expanded(true);
  leaf->drag_to(QPoint(210, 60));
  EXPECT_EQ(leaf->get_position(), QPoint(100, 40));
}

// ---------------------------------------------------------------- texts

TEST(ADVANCED_TRIGGER_OBJECT, short_names)
{
  // The short form is the part after the last bar. The flag asks for a leading "..." as a sign
  // that something was cut, so a name without a bar such as "plain" comes back unchanged.
  WEXA_OBJECT object;
  object.set_name(QStringLiteral("a|b|c"));
  object.get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("plain"));
  QString text;
  object.get_short_name(&text, false);
  EXPECT_EQ(text, QStringLiteral("c"));
  object.get_short_name(&text, true);
  EXPECT_EQ(text, QStringLiteral("...c"));
  object.get_short_bus_name(&text, true);
  EXPECT_EQ(text, QStringLiteral("plain"));
}

TEST(ADVANCED_TRIGGER_OBJECT, display_texts)
{
  // The object is built by a function, not stored in the row, because it has to be created in the
  // builder that is alive while that row is checked.
  struct ROW
  {
    const char* m_name;
    std::function<WEXA_OBJECT*(B&)> m_build;
    const char* m_text;
  };
  const ROW rows[] = {
      {"node", [](B& b) { return b.node("a|b|c"); }, "c"},
      {"node_with_delay", [](B& b) { return b.node("a|b|c", 3); }, "c@3"},
      {"collapsed_alias",
       [](B& b)
       {
         WEXA_OBJECT* o = b.node("a|b|c");
         o->set_alias(QStringLiteral("clk"));
         return o;
       },
       "clk"},
      {"bus_name",
       [](B& b)
       {
         WEXA_OBJECT* o = b.bus({}, false, 2);
         o->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("top|data"));
         return o;
       },
       "data@2"},
      {"bus_value", [](B& b) { return b.value("FF", WEXA_FORMAT_HEXADECIMAL); }, "FFh"},
      {"ascii_value", [](B& b) { return b.value("ok", WEXA_FORMAT_ASCII); }, "\"ok\""},
      {"empty_value", [](B& b) { return b.value(""); }, "Constant"},
      {"bit", [](B& b) { return b.bit(false); }, "False"},
      {"comparison_symbol_and_pipeline",
       [](B& b)
       {
         // The alias is set but must not show: it replaces the text only while the object is
         // collapsed, and this one is expanded. What remains is the symbol of the comparison
         // followed by "#" and the pipeline length.
         WEXA_OBJECT* o = b.compare(5, {});
         o->get_property().set_int_value(WEXA_INT_PIPELINE_LENGTH, 2);
         o->set_alias(QStringLiteral("big"));
         o->set_expanded(true);
         return o;
       },
       ">#2"},
      {"collapsed_operator_alias",
       [](B& b)
       {
         WEXA_OBJECT* o = b.compare(5, {});
         o->set_alias(QStringLiteral("big"));
         return o;
       },
       "big"},
  };
  for (const ROW& row : rows)
  {
    B b;
    EXPECT_EQ(row.m_build(b)->get_display_text(), QString::fromLatin1(row.m_text)) << row.m_name;
  }
}

TEST(ADVANCED_TRIGGER_OBJECT, counter_texts)
{
  // The value is brought into the range 1 to the maximum, and the maximum itself counts as at
  // least 1. So 300 of 255 shows "255", and 5 of 0 shows "1", both with error 22. With 1 of 0 the
  // value fits the raised limit, and error 21 is given for the maximum instead. A value of 0 shows
  // "1" with error 20.
  struct ROW
  {
    int m_value;
    int m_max;
    bool m_blank;
    const char* m_text;
    int m_error;
  };
  const ROW rows[] = {{10, 255, false, "10", -1}, {0, 255, false, "1", 20},     {5, 0, false, "1", 22},
                      {1, 0, false, "1", 21},     {300, 255, false, "255", 22}, {5, 255, true, "", -1}};
  for (const ROW& row : rows)
  {
    B b;
    WEXA_OBJECT* counter = b.counter(1, true, row.m_value, row.m_max, {});
    // Replaces the number set by the builder with an empty text. A blank value is passed through
    // as blank and reports no error, unlike the number 0.
    if (row.m_blank)
      counter->get_property().set_int_text(WEXA_INT_COUNTER_VALUE, QString());
    int error = -1;
    WEXA_OBJECT* object = nullptr;
    EXPECT_EQ(counter->get_counter_value_text(&error, &object), QString::fromLatin1(row.m_text));
    EXPECT_EQ(error, row.m_error) << row.m_value << "/" << row.m_max;
    // The object is filled in only together with an error, so that a caller can point to the
    // counter at fault.
    EXPECT_EQ(object, row.m_error < 0 ? nullptr : counter);
  }
  B b;
  WEXA_OBJECT* counter = b.counter(1, true, 1, 1, {});
  EXPECT_EQ(counter->get_counter_hold_text(), QStringLiteral("1"));
  counter->get_property().set_int_text(WEXA_INT_COUNTER_HOLD, QStringLiteral("No"));
  EXPECT_EQ(counter->get_counter_hold_text(), QStringLiteral("0"));
  // Marks the cell itself as invalid while its text remains. The hold text still has to be a
  // usable "0", not an empty string.
  counter->get_property().int_cell(WEXA_INT_COUNTER_HOLD, WEXA_PROPERTY_BANK_NORMAL).m_is_valid = false;
  EXPECT_EQ(counter->get_counter_hold_text(), QStringLiteral("0"));
}

TEST(ADVANCED_TRIGGER_OBJECT, delay_and_pipeline_texts)
{
  B b;
  // An object's own delay wins over that of the bus above it and is not added to it: 3 stays 3,
  // not 5. A delay of 0 counts as none, so the second node shows the 2 of its bus when the flag
  // allows looking at the parent, and nothing when it does not.
  WEXA_OBJECT* own = b.node("a", 3);
  WEXA_OBJECT* zero = b.node("b");
  zero->get_property().set_int_value(WEXA_INT_DATA_DELAY, 0);
  WEXA_OBJECT* bus = b.bus({own, zero}, false, 2);
  EXPECT_EQ(own->get_data_delay_text(true), QStringLiteral("3"));
  EXPECT_EQ(zero->get_data_delay_text(true), QStringLiteral("2"));
  EXPECT_EQ(zero->get_data_delay_text(false), QString());
  EXPECT_EQ(bus->get_pipeline_text(), QString());
  WEXA_OBJECT* comparison = b.compare(2, {});
  comparison->get_property().set_int_value(WEXA_INT_DATA_DELAY, 4);
  EXPECT_EQ(comparison->get_data_delay_text(false), QString());  // comparisons have no data delay
  comparison->get_property().set_int_value(WEXA_INT_PIPELINE_LENGTH, 0);
  EXPECT_EQ(comparison->get_pipeline_text(), QString());
}

TEST(ADVANCED_TRIGGER_OBJECT, tool_tips)
{
  B b;
  WEXA_OBJECT* bus = b.bus({b.node("a")}, false, 2);
  bus->set_name(QStringLiteral("b1"));
  bus->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("top|data"));
  WEXA_OBJECT* comparison = b.compare(5, {});
  comparison->get_property().set_int_value(WEXA_INT_PIPELINE_LENGTH, 3);
  // The shift distance of 9 is larger than the 4-bit input, so the tip further down shows it
  // limited to 4.
  WEXA_OBJECT* shift = b.shift(0, 0, 9, {b.nodes_bus(4)});
  const int other_cursor = 13;  // Qt::PointingHandCursor
  // One string is reused for all tips, so each call has to replace the previous text. The cursor
  // shape selects the kind of tip: 2 gives the hint for connecting, 0 the hint for expanding or
  // collapsing, and the other shape used here a description of the object, with the full bus name
  // instead of its short form.
  QString tip;
  bus->get_tool_tip(&tip, 2);
  EXPECT_EQ(tip, QStringLiteral("drag and drop onto another object to connect"));
  bus->get_tool_tip(&tip, 0);
  EXPECT_EQ(tip, QStringLiteral("click to expand"));
  bus->set_expanded(true);
  bus->get_tool_tip(&tip, 0);
  EXPECT_EQ(tip, QStringLiteral("click to collapse"));
  bus->get_tool_tip(&tip, other_cursor);
  EXPECT_EQ(tip, QStringLiteral("Bus, b1, top|data, data delay 2"));
  comparison->get_tool_tip(&tip, other_cursor);
  EXPECT_EQ(tip, QStringLiteral("Constant Unsigned Greater Than, pipeline 3"));
  shift->get_tool_tip(&tip, other_cursor);
  EXPECT_EQ(tip, QStringLiteral("Logical Left Shift, 4"));
  b.value("7", WEXA_FORMAT_OCTAL)->get_tool_tip(&tip, other_cursor);
  EXPECT_EQ(tip, QStringLiteral("Constant Bus Value, 7o"));
}

TEST(ADVANCED_TRIGGER_OBJECT, expression_line)
{
  struct ROW
  {
    const char* m_name;
    std::function<WEXA_OBJECT*(B&)> m_build;
    const char* m_text;
  };
  const ROW rows[] = {
      {"bus_lsb_first",
       [](B& b) {
         // The flag marks the first input as the lowest bit. The text is written with the highest
         // bit first, so a, b, c comes out reversed.
         return b.bus({b.node("a"), b.node("b"), b.node("c")}, true, 2);
       },
       "{c,b,a}@2"},
      {"detector_over_one_bus",
       [](B& b) {
         // A single bus brings its own braces, and the detector adds no second pair. With loose
         // nodes, as in the next row, the detector writes the braces itself; an empty level text
         // also drops the comma.
         return b.detector("R0", {b.bus({b.node("a"), b.node("b")})});
       },
       "ELD({a,b},R0)"},
      {"detector_over_nodes",
       [](B& b) {
         return b.detector("", {b.node("a"), b.node("b")});
       },
       "ELD({a,b})"},
      {"grouping_by_rank",
       [](B& b) {
         // "Or" binds more weakly than "and", so as an input of "and" it needs parentheses. The
         // next row swaps the two operators, and the parentheses are left out.
         return b.logical(1, {b.logical(2, {b.node("a"), b.node("b")}), b.node("c")});
       },
       "(a||b)&&c"},
      {"no_parentheses_for_a_higher_rank",
       [](B& b) {
         return b.logical(2, {b.logical(1, {b.node("a"), b.node("b")}), b.node("c")});
       },
       "a&&b||c"},
      {"comparison",
       [](B& b) {
         return b.compare(5, {b.bus({b.node("a")}), b.bus({b.node("b")})});
       },
       "{a}>{b}"},
      {"prefix_operators", [](B& b) { return b.logical(0, {b.op(WEXA_TYPE_REDUCTION, 1, {b.bus({b.node("a")})})}); },
       "!|{a}"},
      {"counter", [](B& b) { return b.counter(1, true, 5, 255, {b.node("a")}); }, "a*5"},
      {"shift", [](B& b) { return b.shift(0, 1, 2, {b.nodes_bus(4)}); }, "{n0,n1,n2,n3}>>2"},
      {"unsigned_true_prints_like_a_bit",
       [](B& b) {
         // This comparison does not depend on its inputs, so they are left out of the text
         // altogether.
         return b.compare(6, {b.bus({b.node("a")}), b.bus({b.node("b")})});
       },
       "True"},
      {"single_input", [](B& b) { return b.logical(1, {b.node("a")}); }, "a&&"},
  };
  for (const ROW& row : rows)
  {
    B b;
    WEXA_OBJECT* top = row.m_build(b);
    // Has to come after the build, since it is the finished tree that must be open; otherwise the
    // rows with operators would yield just the top label.
    expand_all(b);
    QString text;
    top->get_expression_text(&text, false);
    EXPECT_EQ(text, QString::fromLatin1(row.m_text)) << row.m_name;
  }

  // A collapsed object shows its label only.
  B b;
  WEXA_OBJECT* top = b.logical(1, {b.node("a"), b.node("b")});
  QString text;
  top->get_expression_text(&text, false);
  EXPECT_EQ(text, QStringLiteral("&&"));

  // The selected and the unselected parts lie over each other.
  top->set_expanded(true);
  // Both texts cover the full length of "a&&b", with blanks where the other part stands, so that
  // drawing them at the same place in two styles gives one line. The input takes one column and
  // the operator with the second input takes three.
  top->get_input(0)->set_selected(true);
  QString selected, unselected;
  top->get_expression_text(&selected, true);
  top->get_expression_text(&unselected, false);
  EXPECT_EQ(selected, QStringLiteral("a   "));
  EXPECT_EQ(unselected, QStringLiteral(" &&b"));
}

TEST(ADVANCED_TRIGGER_OBJECT, insertable_kinds)
{
  const QStringList names = WEXA_OBJECT::get_insertable_kind_names();
  ASSERT_EQ(names.size(), WEXA_OBJECT::INSERTABLE_KIND_COUNT);
  EXPECT_EQ(names.first(), QStringLiteral("Edge & Level Detector"));
  EXPECT_EQ(names.last(), QStringLiteral("State Counter"));
  const std::pair<const char*, int> rows[] = {
      {"Edge & Level Detector", 3},
      {"Bit Value", 8},
      {"Bus Value", 11},
      {"Bus", 5},
      {"Less Than", 20},
      {"Greater Than", 25},
      {"Bitwise Xor", 47},
      {"Logical Not", 48},
      {"Reduction Xor", 54},
      {"Left Shift", 55},
      {"Right Shift", 56},
      {"Continuous Counter", 61},
      {"Event Counter", 62},
      {"State Counter", 63},
  };
  for (const auto& row : rows)
  {
    WEXA_OBJECT object;
    // These two settings are left over on purpose. Choosing a kind has to clear them: otherwise
    // "Bit Value" would give 9 instead of 8, and "State Counter" would give 66 instead of 63.
    object.get_property().set_int_value(WEXA_INT_COUNTER_HOLD, 1);
    object.get_property().set_int_value(WEXA_INT_BIT_VALUE, 1);
    object.set_insertable_kind_by_name(QString::fromLatin1(row.first));
    EXPECT_EQ(object.get_kind(), row.second) << row.first;
  }
  // Names are matched with their exact case, and an index at the count or below zero is ignored.
  // In each case the object keeps the type it had, here unknown.
  WEXA_OBJECT object;
  object.set_insertable_kind_by_name(QStringLiteral("left shift"));
  object.set_insertable_kind(WEXA_OBJECT::INSERTABLE_KIND_COUNT);
  object.set_insertable_kind(-1);
  EXPECT_EQ(object.get_type(), WEXA_TYPE_UNKNOWN);
}

// ---------------------------------------------------------------- find targets

TEST(ADVANCED_TRIGGER_OBJECT, find_targets_in_vertical_order_with_the_start_beside_the_selection)
{
  B b;
  // The positions run against the wiring order: the node is wired first but lies lowest at 100,
  // the named bus is at the top and the plain bus at 50. The list must follow the vertical order,
  // with the texts of the operator itself ahead of those of its inputs.
  WEXA_OBJECT* node = b.node("a|b");
  node->set_position(0, 100);
  WEXA_OBJECT* named_bus = b.bus({});
  named_bus->set_name(QStringLiteral("bus_0"));
  named_bus->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("count"));
  WEXA_OBJECT* plain_bus = b.bus({});
  plain_bus->set_name(QStringLiteral("bus_1"));
  plain_bus->set_position(0, 50);
  WEXA_OBJECT* op = b.logical(1, {node, named_bus, plain_bus});
  op->set_name(QStringLiteral("op"));
  op->set_alias(QStringLiteral("both"));

  QList<WEXA_OBJECT_FIND_ITEM> targets;
  // The list built here has nine entries, so 99 cannot be a real index and shows whether start was
  // written at all.
  std::size_t start = 99;
  op->collect_find_targets(&targets, 2, plain_bus, &start);
  QStringList found;
  for (const WEXA_OBJECT_FIND_ITEM& item : targets)
    found << QStringLiteral("%1:%2").arg(item.m_find_in).arg(item.m_text);
  // Each entry is the number of the field searched and its text. A bus with a bus name is listed
  // by that name, so "count" appears and "bus_0" does not, while the plain bus falls back to
  // "bus_1". The node keeps its full "a|b", not the short form used for display.
  EXPECT_EQ(found, (QStringList{"4:op", "8:both", "16:Logical And", "2:count", "16:Bus", "4:bus_1", "16:Bus", "1:a|b",
                                "16:Node"}));
  EXPECT_EQ(targets[3].m_object, named_bus);
  EXPECT_EQ(start, 4u);  // down: the last text before the selected object's own
  // The list is emptied before each further call, so that the returned start index again counts
  // from the first text of the operator.
  targets.clear();
  op->collect_find_targets(&targets, 1, plain_bus, &start);
  EXPECT_EQ(start, 6u);  // the other directions: the selected object's last text
  targets.clear();
  op->collect_find_targets(&targets, 2, op, &start);
  EXPECT_EQ(start, 0u);  // nothing before the first object
  start = 99;
  targets.clear();
  // With no selected object there is no place to start from, so start is left as the caller set
  // it. Callers need to give it a sensible value beforehand.
  op->collect_find_targets(&targets, 2, nullptr, &start);
  EXPECT_EQ(start, 99u);
}

}  // namespace
