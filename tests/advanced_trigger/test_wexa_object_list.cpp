// The canvas's operations on a condition's object list, without a canvas:
// selection queries, copies for the clipboard and the undo snapshots,
// default names, junctions, the structure commands and the properties
// dialog's write-back.
#include "condition_builder.h"
#include "condition_state.h"

#include <advanced_trigger/wexa_object_list.h>

#include <wexa_test_support.h>

namespace
{

typedef CONDITION_BUILDER B;
typedef WEXA_OBJECT_LIST L;

// Returning the object lets a builder call be placed and stored in one expression, which keeps the
// geometry beside the object it belongs to.
WEXA_OBJECT* at(WEXA_OBJECT* object, int left, int top)
{
  object->set_position(left, top);
  return object;
}

// Hands out the condition's own list, not a copy, so whatever the list operations add, remove or
// reorder through it shows up in the condition at once.
QList<WEXA_OBJECT*>* objects_of(B& b) { return b.condition()->get_object_array(); }

// Adds to the selection and clears nothing, so successive calls within one test accumulate. Use
// L::select_only where the earlier selection has to go.
void select(std::initializer_list<WEXA_OBJECT*> objects)
{
  for (WEXA_OBJECT* object : objects)
    object->set_selected(true);
}

// Keeps the list's order, so a comparison against the result checks the order of the objects as
// well as which ones are there.
QStringList names(const QList<WEXA_OBJECT*>& list)
{
  QStringList out;
  for (const WEXA_OBJECT* object : list)
    out << object->get_name();
  return out;
}

// ---------------------------------------------------------------- queries

TEST(ADVANCED_TRIGGER_LIST, selection_queries)
{
  B b;
  WEXA_OBJECT* a = b.node("a");
  WEXA_OBJECT* c = b.node("c");
  WEXA_OBJECT* op = b.logical(1, {a, c});
  WEXA_OBJECT* other = b.node("o");
  WEXA_OBJECT* result = b.result(op);
  QList<WEXA_OBJECT*>* list = objects_of(b);
  EXPECT_FALSE(L::has_selection(list));
  // A null list is accepted and counts as one with nothing selected.
  EXPECT_FALSE(L::has_selection(nullptr));
  EXPECT_EQ(L::get_common_parent(list), nullptr);

  // Passed in the reverse of their list order, so getting a back below shows that the list decides
  // and not the order of selecting.
  select({c, a});
  EXPECT_EQ(L::get_selected_object_count(list), 2);
  EXPECT_EQ(L::get_selected_object(list), a);  // the first in list order
  EXPECT_TRUE(L::has_selected_connected_object(list));
  EXPECT_FALSE(L::has_selected_object_with_inputs(list));
  EXPECT_EQ(L::get_common_parent(list), op);
  // A selected parent's selected inputs do not count; the parent's parent does.
  select({op});
  EXPECT_TRUE(L::has_selected_object_with_inputs(list));
  EXPECT_EQ(L::get_common_parent(list), result);
  // Two different parents: none in common.
  select({other});
  // other is a root, so its missing parent is set against op's parent, result. A root in the
  // selection is not skipped when looking for a common parent.
  EXPECT_EQ(L::get_common_parent(list), nullptr);

  // The search answers with a position in the list, not a pointer. Both a missing type and a null
  // list give -1, so check the value before indexing with it.
  EXPECT_EQ(L::find_object_of_type(list, WEXA_TYPE_LOGICAL), list->indexOf(op));
  EXPECT_EQ(L::find_object_of_type(list, WEXA_TYPE_SHIFT), -1);
  EXPECT_EQ(L::find_object_of_type(nullptr, WEXA_TYPE_NODE), -1);
}

// A selection is fixed when all of it consists of objects that have to stay, or when the read-only
// flag is set. The flag wins even with nothing selected, while an empty selection in a writable
// list is not fixed.
TEST(ADVANCED_TRIGGER_LIST, fixed_selection)
{
  B b;
  WEXA_OBJECT* result = b.result();
  WEXA_OBJECT* routed = b.make(WEXA_TYPE_ROUTED_CONDITION);
  WEXA_OBJECT* node = b.node("n");
  QList<WEXA_OBJECT*>* list = objects_of(b);
  EXPECT_FALSE(L::is_selection_fixed(list, false));  // nothing selected
  EXPECT_TRUE(L::is_selection_fixed(list, true));    // read-only
  select({result, routed});
  EXPECT_TRUE(L::is_selection_fixed(list, false));
  // The result and the routed condition are still selected here. One ordinary object among them is
  // enough to make the selection no longer fixed.
  select({node});
  EXPECT_FALSE(L::is_selection_fixed(list, false));
}

// With two results in the list, the canvas lookup and the equation must settle on the same one. If
// they differed, the user would see one result marked while the equation came from another.
TEST(ADVANCED_TRIGGER_LIST, the_result_is_the_last_of_its_type_for_the_canvas_and_the_equation)
{
  B b;
  b.result(b.node("first"));
  WEXA_OBJECT* second = b.result(b.node("second"));
  EXPECT_EQ(L::find_result_object(objects_of(b)), second);
  std::string equation;
  ASSERT_TRUE(b.condition()->get_equation(&equation, nullptr, nullptr, 1, false));
  EXPECT_EQ(equation, "'second'");
  EXPECT_EQ(L::find_result_object(nullptr), nullptr);
}

TEST(ADVANCED_TRIGGER_LIST, object_at_takes_the_last_drawn_first_and_select_only_moves_it_there)
{
  // The comparisons are 100 by 100, so under covers 0 to 100 and over covers 50 to 150 on both
  // axes. The point (60, 60) lies in both, (10, 10) in under alone.
  B b;
  WEXA_OBJECT* under = at(b.compare(2, {}), 0, 0);
  WEXA_OBJECT* over = at(b.compare(2, {}), 50, 50);
  QList<WEXA_OBJECT*>* list = objects_of(b);
  EXPECT_EQ(L::object_at(list, QPoint(60, 60)), over);
  EXPECT_EQ(L::object_at(list, QPoint(10, 10)), under);
  EXPECT_EQ(L::object_at(list, QPoint(500, 500)), nullptr);
  over->set_selected(true);
  // Selecting also reorders the list: under moves to the end, so the same point (60, 60) that hit
  // over before now hits under. Code that holds list indexes across this call has to look them up
  // again.
  L::select_only(list, under);
  EXPECT_TRUE(under->is_selected());
  EXPECT_FALSE(over->is_selected());
  EXPECT_EQ(list->last(), under);
  EXPECT_EQ(L::object_at(list, QPoint(60, 60)), under);
  // A null object is the way to clear the whole selection.
  L::select_only(list, nullptr);
  EXPECT_FALSE(L::has_selection(list));
}

// ---------------------------------------------------------------- copies

TEST(ADVANCED_TRIGGER_LIST, copy_keeps_the_selection_with_what_it_hides)
{
  struct CASE
  {
    const char* m_name;
    bool m_collapsed;
    bool m_select_result;
    QStringList m_copied;  // names, inputs ahead of their parents
  };
  const CASE cases[] = {
      {"collapsed operator takes its hidden inputs", true, false, {"a", "c", "op"}},
      {"expanded operator without selected inputs goes alone", false, false, {"op"}},
      {"the result never goes", false, true, {"op"}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    B b;
    WEXA_OBJECT* op = b.logical(1, {b.node("a"), b.node("c")});
    op->set_name(QStringLiteral("op"));
    // Collapsing decides whether the inputs count as hidden. Hidden inputs travel with their
    // operator although they are not selected, visible ones have to be selected themselves.
    op->set_expanded(!c.m_collapsed);
    WEXA_OBJECT* result = b.result(op);
    // Keeps op from being a hidden input of a collapsed result, so each case depends on op's own
    // state.
    result->set_expanded(true);
    select({op});
    if (c.m_select_result)
      select({result});
    QList<WEXA_OBJECT*> copies;
    // Copying is done in two steps: first the whole list is duplicated, with no new parent and no
    // condition, then the copies that may not go are dropped. The second step works on the copies,
    // so the condition itself is left as it was.
    L::copy_objects(&copies, *objects_of(b), nullptr, WEXA_OWNER_NONE, nullptr);
    L::keep_copyable_objects(&copies);
    EXPECT_EQ(names(copies), c.m_copied);
    // The kept copies are wired among themselves only.
    WEXA_OBJECT* top = copies.last();
    // The result's copy was dropped, so the operator's copy must have lost its link to it and
    // become a root.
    EXPECT_EQ(top->get_parent(), nullptr);
    // Collapsed, the copies of a and c stay attached, which gives 2. Expanded, they are dropped
    // and the links to them are cut, which gives 0.
    EXPECT_EQ(top->get_input_count(), c.m_collapsed ? 2 : 0);
    EXPECT_TRUE(top->is_selected());
    if (c.m_collapsed)
    {
      // The first copy is the hidden input a. It came along for its operator's sake and keeps its
      // own unselected state.
      EXPECT_FALSE(copies.first()->is_selected());
    }
    // The list holds plain pointers and would not free the copies when it goes out of scope, so it
    // is emptied through the class.
    L::clear_object_list(&copies);
    EXPECT_TRUE(copies.isEmpty());
  }
}

// Follows the round trip of an undo: copy out, empty the condition, copy back in. The objects that
// come back are new ones, so the states are compared as text and not by pointer.
TEST(ADVANCED_TRIGGER_LIST, copies_carry_settings_routed_texts_and_their_condition)
{
  B b;
  WEXA_OBJECT* routed = b.make(WEXA_TYPE_ROUTED_CONDITION);
  routed->set_conditions(QStringLiteral("10"));
  routed->set_power_up_conditions(QStringLiteral("X1"));
  routed->set_condition_node_names({QStringLiteral("a"), QStringLiteral("b")});
  b.result(b.logical(1, {routed, b.node("n")}));
  const QString before = describe_condition(*objects_of(b));

  QList<WEXA_OBJECT*> snapshot;
  // The snapshot is taken with a null condition. The real one is passed on the way back, and every
  // restored object has to point to it.
  L::copy_objects(&snapshot, *objects_of(b), nullptr, WEXA_OWNER_NONE, nullptr);
  L::clear_object_list(objects_of(b));
  L::copy_objects(objects_of(b), snapshot, nullptr, WEXA_OWNER_NONE, b.condition());
  EXPECT_EQ(describe_condition(*objects_of(b)), before);
  for (const WEXA_OBJECT* object : *objects_of(b))
    EXPECT_EQ(object->get_trigger_object(), b.condition());
  // A copy made in the condition can make inputs of its own.
  WEXA_OBJECT* input = objects_of(b)->first()->create_input();
  EXPECT_EQ(input->get_trigger_object(), b.condition());
  L::clear_object_list(&snapshot);
}

TEST(ADVANCED_TRIGGER_LIST, default_names_take_the_smallest_free_number_from_the_end)
{
  B b;
  b.result();
  WEXA_OBJECT* named = b.compare(2, {});
  named->set_name(QStringLiteral("comparison_1"));
  WEXA_OBJECT* first = b.compare(2, {});
  WEXA_OBJECT* second = b.compare(2, {});
  WEXA_OBJECT* third = b.compare(2, {});
  WEXA_OBJECT* node = b.make(WEXA_TYPE_NODE);
  WEXA_OBJECT* bus = b.make(WEXA_TYPE_BUS);
  // Walking back from the end, bus and node get 0 of their own series, third gets comparison_0,
  // second skips the taken 1 and gets 2, and first gets 3. Numbers are counted per type, and names
  // that already exist are left alone.
  L::assign_default_names(objects_of(b));
  EXPECT_EQ(bus->get_name(), QStringLiteral("bus_0"));
  // A node's default name has an empty prefix, so just the underscore and the number remain.
  EXPECT_EQ(node->get_name(), QStringLiteral("_0"));
  EXPECT_EQ(third->get_name(), QStringLiteral("comparison_0"));
  EXPECT_EQ(second->get_name(), QStringLiteral("comparison_2"));
  EXPECT_EQ(first->get_name(), QStringLiteral("comparison_3"));
  EXPECT_EQ(named->get_name(), QStringLiteral("comparison_1"));
  EXPECT_EQ(objects_of(b)->first()->get_name(), QString());  // the result stays unnamed

  // This builds the text from type and number alone. It looks at no list, so whether the name is
  // free has to be asked separately.
  EXPECT_EQ(L::get_default_name(WEXA_TYPE_BIT_VALUE, 4), QStringLiteral("bit_value_4"));
  EXPECT_EQ(L::get_default_name(WEXA_TYPE_COUNTER, 0), QStringLiteral("counter_0"));
  // The numbers 0 to 3 are in use after the naming above, so 4 is the first free one.
  EXPECT_TRUE(L::is_name_unused(*objects_of(b), QStringLiteral("comparison_4")));
  EXPECT_FALSE(L::is_name_unused(*objects_of(b), QStringLiteral("comparison_3")));
}

// A node's name is what the equation prints, so clearing it would change the condition's meaning,
// and two nodes may share one. Other objects' names have to be unique within the list.
TEST(ADVANCED_TRIGGER_LIST, pasted_names_that_are_taken_are_cleared_but_node_names_stay)
{
  B b;
  b.node("top|a");
  WEXA_OBJECT* op = b.logical(1, {});
  op->set_name(QStringLiteral("logical_0"));
  B clip;
  WEXA_OBJECT* pasted_node = clip.node("top|a");
  WEXA_OBJECT* pasted_op = clip.logical(1, {});
  pasted_op->set_name(QStringLiteral("logical_0"));
  WEXA_OBJECT* fresh_op = clip.logical(1, {});
  fresh_op->set_name(QStringLiteral("logical_7"));
  L::clear_duplicate_names(objects_of(clip), *objects_of(b));
  EXPECT_EQ(pasted_node->get_name(), QStringLiteral("top|a"));
  // The name is emptied, not renumbered. An empty name is what assign_default_names fills in.
  EXPECT_EQ(pasted_op->get_name(), QString());
  EXPECT_EQ(fresh_op->get_name(), QStringLiteral("logical_7"));
}

// ---------------------------------------------------------------- junctions

TEST(ADVANCED_TRIGGER_LIST, single_bits_into_a_comparison_share_one_bus_junction)
{
  B b;
  WEXA_OBJECT* compare = at(b.compare(2, {}), 300, 0);
  B clip;
  at(clip.node("a"), 0, 0);
  at(clip.node("c"), 0, 30);
  // Passing compare as the parent wires the pasted roots into it. Each node is a single bit and
  // compare has two inputs, so one bus gathers both bits and takes up one input instead of two.
  L::copy_objects(objects_of(b), *objects_of(clip), compare, WEXA_OWNER_NONE, b.condition());
  ASSERT_EQ(compare->get_input_count(), 1);
  WEXA_OBJECT* junction = compare->get_input(0);
  EXPECT_EQ(junction->get_type(), WEXA_TYPE_BUS);
  EXPECT_TRUE(junction->is_expanded());
  EXPECT_TRUE(compare->is_expanded());
  EXPECT_EQ(names(junction->get_inputs()), (QStringList{"a", "c"}));
  EXPECT_EQ(junction->get_name(), QStringLiteral("bus_0"));
  EXPECT_EQ(junction->get_trigger_object(), b.condition());
}

TEST(ADVANCED_TRIGGER_LIST, a_bus_into_a_bit_input_gets_a_reduction_or)
{
  B b;
  WEXA_OBJECT* logical = b.logical(1, {});
  WEXA_OBJECT* bus = b.nodes_bus(3);
  WEXA_OBJECT* direct = b.node("d");
  // The input is attached first and insert_junction then works on the existing link, putting an
  // object between the two where their widths do not match.
  logical->attach_input(bus);
  // Null comes back although a reduction was put in, so the return value does not tell whether the
  // wiring changed. Look at the parent's inputs for that.
  EXPECT_EQ(L::insert_junction(objects_of(b), logical, bus, nullptr, WEXA_OWNER_NONE, b.condition()), nullptr);
  ASSERT_EQ(logical->get_input_count(), 1);
  WEXA_OBJECT* reduction = logical->get_input(0);
  // The OR reduction is the kind directly after the AND one.
  EXPECT_EQ(reduction->get_kind(), WEXA_KIND_REDUCTION_AND + 1);
  EXPECT_EQ(reduction->get_inputs(), (QList<WEXA_OBJECT*>{bus}));
  EXPECT_EQ(reduction->get_name(), QStringLiteral("reduction_0"));
  // A bit into a bit input, and a bit into an unbounded bus input, need nothing.
  logical->attach_input(direct);
  EXPECT_EQ(L::insert_junction(objects_of(b), logical, direct, nullptr, WEXA_OWNER_NONE, nullptr), nullptr);
  EXPECT_EQ(direct->get_parent(), logical);
  WEXA_OBJECT* detector = b.detector("", {});
  WEXA_OBJECT* bit = b.node("e");
  detector->attach_input(bit);
  L::insert_junction(objects_of(b), detector, bit, nullptr, WEXA_OWNER_NONE, nullptr);
  EXPECT_EQ(bit->get_parent(), detector);
}

TEST(ADVANCED_TRIGGER_LIST, a_paste_target_must_have_room_and_take_inputs)
{
  B clip;
  clip.node("a");
  clip.node("c");
  // This copies the list but not the objects, which still belong to clip, so clip has to outlive
  // its use.
  const QList<WEXA_OBJECT*> two_bits = *objects_of(clip);
  B bus_clip;
  bus_clip.nodes_bus(2);
  // The bus is the one root in this list. Its nodes are already attached to it and ask for no
  // input of their own at the target.
  const QList<WEXA_OBJECT*> one_bus = bus_clip.condition()->get_objects();  // the bus and its nodes
  B result_clip;
  result_clip.result();

  B b;
  WEXA_OBJECT* compare = b.compare(2, {});
  WEXA_OBJECT* half_full = b.compare(2, {b.nodes_bus(2)});
  WEXA_OBJECT* full = b.compare(2, {b.nodes_bus(2), b.value("1")});
  WEXA_OBJECT* result = b.result();
  WEXA_OBJECT* taken_result = b.result(b.node("r"));
  WEXA_OBJECT* node = b.node("n");
  WEXA_OBJECT* logical = b.logical(1, {b.node("x")});
  EXPECT_TRUE(L::can_take_inputs(compare, two_bits));  // one shared junction
  // One of two inputs is taken and the two bits share a bus, so 1 + 1 still fits. In full both
  // inputs are taken, and even a shared junction has no place.
  EXPECT_TRUE(L::can_take_inputs(half_full, two_bits));
  EXPECT_FALSE(L::can_take_inputs(full, two_bits));
  EXPECT_TRUE(L::can_take_inputs(result, one_bus));    // through a Reduction Or
  // Bits are not gathered into a bus for a bit input, so two of them would need two inputs here.
  EXPECT_FALSE(L::can_take_inputs(result, two_bits));  // one input only
  EXPECT_FALSE(L::can_take_inputs(taken_result, one_bus));
  EXPECT_FALSE(L::can_take_inputs(node, two_bits));                                         // takes no inputs
  EXPECT_TRUE(L::can_take_inputs(logical, two_bits));                                       // any number
  EXPECT_FALSE(L::can_take_inputs(logical, *result_clip.condition()->get_object_array()));  // no output
  EXPECT_FALSE(L::can_take_inputs(nullptr, two_bits));
}

// ---------------------------------------------------------------- structure commands

TEST(ADVANCED_TRIGGER_LIST, delete_takes_hidden_inputs_and_spares_result_and_routed_condition)
{
  B b;
  WEXA_OBJECT* hidden = b.node("h");
  WEXA_OBJECT* closed = b.logical(1, {hidden});
  WEXA_OBJECT* kept = b.node("k");
  WEXA_OBJECT* open = b.logical(2, {kept});
  open->set_expanded(true);
  WEXA_OBJECT* routed = b.make(WEXA_TYPE_ROUTED_CONDITION);
  WEXA_OBJECT* result = b.result(b.logical(1, {closed, open, routed}));
  // The levels above the selected operators are opened, so these are visible objects and not
  // hidden inputs of a collapsed parent.
  result->set_expanded(true);
  result->get_input(0)->set_expanded(true);
  // Neither input is selected. hidden goes because its operator is collapsed, kept stays because
  // its operator is open.
  select({closed, open, routed, result});
  L::delete_selected_objects(objects_of(b));
  // The survivors keep their relative order. The operator under the result was not selected and
  // stays, with the deleted inputs taken out of it.
  EXPECT_EQ(*objects_of(b), (QList<WEXA_OBJECT*>{kept, routed, result->get_input(0), result}));
  EXPECT_EQ(kept->get_parent(), nullptr);  // its operator went: a root now
  EXPECT_EQ(result->get_input(0)->get_inputs(), (QList<WEXA_OBJECT*>{routed}));
}

// The new operator takes the selected objects as its inputs and goes to their former parent as one
// input in their place.
TEST(ADVANCED_TRIGGER_LIST, insert_above_three_selected_objects)
{
  B b;
  WEXA_OBJECT* a = at(b.node("a"), 0, 0);         // centre 10
  WEXA_OBJECT* c = at(b.compare(2, {}), 40, 50);  // centre 100, right 140
  WEXA_OBJECT* d = at(b.node("d"), 10, 200);      // centre 210
  WEXA_OBJECT* parent = b.logical(1, {a, c, d});
  WEXA_OBJECT* left_alone = b.node("e");
  parent->attach_input(left_alone);
  select({a, c, d});
  WEXA_OBJECT* inserted = L::insert_above_selection(objects_of(b), WEXA_OWNER_NONE, b.condition());
  ASSERT_NE(inserted, nullptr);
  // The left edge is 30 past the furthest right edge, 140, so 170. The mean centre is 320 / 3 =
  // 106 in whole numbers, and taking off half the height of 100 gives a top of 56.
  EXPECT_EQ(inserted->get_position(), QPoint(140 + 30, (10 + 100 + 210) / 3 - 50));
  EXPECT_EQ(inserted->get_inputs(), (QList<WEXA_OBJECT*>{a, c, d}));  // sorted by centre
  EXPECT_EQ(inserted->get_parent(), parent);
  // The selected inputs are detached before the new object is attached, so it lands behind
  // left_alone and not at the position where a was.
  EXPECT_EQ(parent->get_inputs(), (QList<WEXA_OBJECT*>{left_alone, inserted}));
  EXPECT_TRUE(inserted->is_selected());
  EXPECT_EQ(L::get_selected_object_count(objects_of(b)), 1);
  EXPECT_EQ(objects_of(b)->last(), inserted);
  EXPECT_EQ(inserted->get_trigger_object(), b.condition());
  EXPECT_EQ(L::insert_above_selection(nullptr, WEXA_OWNER_NONE, nullptr), nullptr);
}

// Unlike a delete, a remove keeps the removed object's inputs in the tree by passing them up one
// level.
TEST(ADVANCED_TRIGGER_LIST, remove_hands_the_inputs_to_the_parent_reversed)
{
  B b;
  WEXA_OBJECT* a = b.node("a");
  WEXA_OBJECT* c = b.node("c");
  WEXA_OBJECT* removed = b.logical(2, {a, c});
  WEXA_OBJECT* other = b.node("o");
  WEXA_OBJECT* parent = b.logical(1, {other, removed});
  WEXA_OBJECT* result = b.result(parent);
  select({removed});
  L::remove_selected(objects_of(b));
  EXPECT_FALSE(objects_of(b)->contains(removed));
  // removed leaves its place after other, and its inputs a and c are appended last one first. The
  // order matters to whoever reads the parent's inputs by index.
  EXPECT_EQ(parent->get_inputs(), (QList<WEXA_OBJECT*>{other, c, a}));
  EXPECT_TRUE(parent->is_selected());  // the common parent, selected alone
  EXPECT_EQ(L::get_selected_object_count(objects_of(b)), 1);
  // The result is never removed.
  L::select_only(objects_of(b), result);
  L::remove_selected(objects_of(b));
  EXPECT_TRUE(objects_of(b)->contains(result));
  EXPECT_EQ(result->get_inputs(), (QList<WEXA_OBJECT*>{parent}));
}

TEST(ADVANCED_TRIGGER_LIST, append_detach_and_move)
{
  B b;
  WEXA_OBJECT* a = b.node("a");
  WEXA_OBJECT* c = b.node("c");
  WEXA_OBJECT* d = b.node("d");
  WEXA_OBJECT* op = b.logical(1, {a, c, d});
  select({op});
  // The new object becomes the last input, and the selection passes from op to it. op is opened as
  // well, since a collapsed operator would hide its new input.
  L::append_to_selection(objects_of(b), WEXA_OWNER_NONE, b.condition());
  ASSERT_EQ(op->get_input_count(), 4);
  WEXA_OBJECT* appended = op->get_input(3);
  EXPECT_TRUE(appended->is_selected());
  EXPECT_FALSE(op->is_selected());
  EXPECT_TRUE(op->is_expanded());
  EXPECT_EQ(objects_of(b)->last(), appended);
  EXPECT_EQ(appended->get_trigger_object(), b.condition());

  L::select_only(objects_of(b), d);
  // d stands at index 2 and changes places with c. The two moves down then take it from index 1 to
  // 3, past c and appended.
  L::move_selected_up(objects_of(b));
  EXPECT_EQ(op->get_inputs(), (QList<WEXA_OBJECT*>{a, d, c, appended}));
  L::move_selected_down(objects_of(b));
  L::move_selected_down(objects_of(b));
  EXPECT_EQ(op->get_inputs(), (QList<WEXA_OBJECT*>{a, c, appended, d}));

  // d is still selected from the moves above, so this detaches both a and d. They stay in the
  // condition's list as roots.
  select({a});
  L::detach_selected(objects_of(b));
  EXPECT_EQ(op->get_inputs(), (QList<WEXA_OBJECT*>{c, appended}));
  EXPECT_EQ(a->get_parent(), nullptr);
  EXPECT_EQ(d->get_parent(), nullptr);
}

// One call changes one level of a nested selection, so repeating the command walks through the
// tree step by step.
TEST(ADVANCED_TRIGGER_LIST, collapse_goes_from_the_inside_out_and_expand_from_the_outside_in)
{
  B b;
  WEXA_OBJECT* inner = b.logical(1, {b.node("a")});
  WEXA_OBJECT* middle = b.logical(1, {inner});
  WEXA_OBJECT* outer = b.logical(1, {middle});
  for (WEXA_OBJECT* object : {inner, middle, outer})
    object->set_expanded(true);
  select({inner, middle, outer});
  // All three are open and selected, yet just inner closes, because the other two still have an
  // open selected object inside them. The next call closes middle, the third outer.
  L::collapse_selected(objects_of(b));
  EXPECT_EQ((QList<bool>{outer->is_expanded(), middle->is_expanded(), inner->is_expanded()}),
            (QList<bool>{true, true, false}));
  L::collapse_selected(objects_of(b));
  EXPECT_EQ((QList<bool>{outer->is_expanded(), middle->is_expanded(), inner->is_expanded()}),
            (QList<bool>{true, false, false}));
  L::collapse_selected(objects_of(b));
  EXPECT_FALSE(outer->is_expanded());

  // Opening starts at outer. Opening inner first would show nothing while the levels around it are
  // closed.
  L::expand_selected(objects_of(b));
  EXPECT_EQ((QList<bool>{outer->is_expanded(), middle->is_expanded(), inner->is_expanded()}),
            (QList<bool>{true, false, false}));
  L::expand_selected(objects_of(b));
  L::expand_selected(objects_of(b));
  EXPECT_EQ((QList<bool>{outer->is_expanded(), middle->is_expanded(), inner->is_expanded()}),
            (QList<bool>{true, true, true}));
}

TEST(ADVANCED_TRIGGER_LIST, arrange_all_lays_the_trees_out_in_one_column_by_height)
{
  B b;
  WEXA_OBJECT* low = at(b.node("low"), 500, 900);
  WEXA_OBJECT* input = b.node("in");
  WEXA_OBJECT* high = at(b.logical(1, {input}), 800, -400);
  high->set_expanded(true);
  // The trees are ordered by their old vertical position, -400 before 900, and the old horizontal
  // one plays no part. Just the roots enter the column; input follows high.
  L::arrange_all(objects_of(b), WEXA_OWNER_NONE);
  // The column (at the origin, port 2 at 10) holds high (100) and low (20) with a gap of
  // 10: it starts at 10 - 65.
  EXPECT_EQ(high->get_position(), QPoint(-130, -55));
  // high starts at -55 and is 100 tall, so with the gap of 10 the next tree starts at -55 + 100 +
  // 10 = 55.
  EXPECT_EQ(low->get_position(), QPoint(-130, 55));
  // It sits another 130 to the left of high and is centred on it: high's middle is -55 + 50 = -5,
  // and half the node's height of 20 above that is -15.
  EXPECT_EQ(input->get_position(), QPoint(-260, -15));  // laid out below its tree
  // The trees are still roots and the list still has three objects, so nothing used for the layout
  // stays behind in the condition.
  EXPECT_EQ(high->get_parent(), nullptr);
  EXPECT_EQ(low->get_parent(), nullptr);
  EXPECT_EQ(objects_of(b)->size(), 3);
}

// ---------------------------------------------------------------- snapshots

TEST(ADVANCED_TRIGGER_LIST, snapshots_restore_exactly_drop_the_undone_and_stay_bounded)
{
  B b;
  WEXA_OBJECT* result = b.result();
  QList<QList<WEXA_OBJECT*>*> snapshots;
  // The index names the snapshot that matches the current state, and -1 means there is none yet.
  // Saving writes behind it and moves it on.
  int index = -1;
  QStringList states;
  for (int i = 0; i < 3; ++i)
  {
    result->attach_input(b.node(QStringLiteral("n%1").arg(i)));
    states << describe_condition(*objects_of(b));
    L::save_snapshot(&snapshots, &index, *objects_of(b), WEXA_OWNER_NONE);
    EXPECT_EQ(index, i);
  }
  // Restoring takes the position by value and leaves index alone, so the caller has to keep the
  // two in step.
  L::restore_snapshot(snapshots, 1, objects_of(b), WEXA_OWNER_NONE, b.condition());
  EXPECT_EQ(describe_condition(*objects_of(b)), states[1]);
  // A new state after index 0 drops the two later snapshots.
  index = 0;
  L::save_snapshot(&snapshots, &index, *objects_of(b), WEXA_OWNER_NONE);
  EXPECT_EQ(snapshots.size(), 2);
  EXPECT_EQ(index, 1);

  // The oldest snapshots go past the bound.
  for (int i = 0; i < L::MAX_SNAPSHOTS + 5; ++i)
  {
    // The loop number is stored as a position, which marks each snapshot so that the oldest one
    // kept can be recognised below.
    objects_of(b)->last()->set_position(i, 0);
    L::save_snapshot(&snapshots, &index, *objects_of(b), WEXA_OWNER_NONE);
  }
  EXPECT_EQ(snapshots.size(), L::MAX_SNAPSHOTS);
  // Dropping from the front shifts the remaining snapshots down, and index has to follow so that
  // it still names the newest.
  EXPECT_EQ(index, L::MAX_SNAPSHOTS - 1);
  // Of 207 snapshots the first 7 went: the oldest kept is the loop's sixth.
  EXPECT_EQ(snapshots.first()->last()->get_left(), 5);
  L::clear_snapshots(&snapshots);
  EXPECT_TRUE(snapshots.isEmpty());
}

// ---------------------------------------------------------------- the properties dialog's write-back

TEST(ADVANCED_TRIGGER_LIST, applying_the_unedited_merge_of_a_multiple_selection_changes_nothing)
{
  B b;
  // The selected objects differ on purpose: unlike values and formats, a power-up text in just
  // one, a mnemonic table in just one, two bus names. A merge that wrote one object's value into
  // the others would show up in the description.
  WEXA_OBJECT* first = b.value("12", WEXA_FORMAT_HEXADECIMAL, false);
  first->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("3"), WEXA_PROPERTY_BANK_POWER_UP);
  WEXA_OBJECT* second = b.value("7", WEXA_FORMAT_DECIMAL, false);
  second->get_property().set_string_text(WEXA_TEXT_MNEMONIC_TABLE, QStringLiteral("states"));
  WEXA_OBJECT* bus = b.bus({});
  bus->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("top|count"));
  WEXA_OBJECT* other_bus = b.bus({});
  other_bus->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("top|state"));
  select({first, second, bus, other_bus});
  b.set_owners(false);
  const QString before = describe_condition(*objects_of(b));

  // Both passes use the same objects and the same starting description, so the second also depends
  // on the first having left no trace.
  for (bool power_up : {false, true})
  {
    SCOPED_TRACE(power_up ? "power-up view" : "normal view");
    b.set_owners(power_up);
    WEXA_PROPERTY edited;
    edited.set_parent(objects_of(b)->first());
    for (const WEXA_OBJECT* object : *objects_of(b))
      if (object->is_selected())
        edited.merge(object->get_property());
    // What the Parameters tab does when it shows: every row reset from the edited set.
    for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
      edited.reset_parameter(WEXA_TEXT_PARAMETER_BASE + id, nullptr, edited, power_up);
    for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
      edited.reset_parameter(id, nullptr, edited, power_up);
    L::apply_to_selection(edited, objects_of(b));
    // The description from before was taken in the normal view, so that view is set again to
    // compare like with like.
    b.set_owners(false);
    EXPECT_EQ(describe_condition(*objects_of(b)), before);
  }
}

TEST(ADVANCED_TRIGGER_LIST, applying_an_edit_writes_it_into_every_selected_object_only)
{
  B b;
  WEXA_OBJECT* first = b.compare(2, {});
  WEXA_OBJECT* second = b.compare(4, {});
  WEXA_OBJECT* unselected = b.compare(2, {});
  select({first, second});
  WEXA_PROPERTY edited;
  // The merged set gets one of the selected objects as its parent, although it stands for both of
  // them.
  edited.set_parent(first);
  edited.merge(first->get_property());
  edited.merge(second->get_property());
  // This is the one value set after the merge. The comparison kinds, 2 and 4, differ between the
  // objects and are not touched here, so applying the set must not level them.
  EXPECT_TRUE(edited.set_parameter_text(WEXA_INT_PIPELINE_LENGTH, QStringLiteral("3")));
  L::apply_to_selection(edited, objects_of(b));
  EXPECT_EQ(first->get_pipeline_text(), QStringLiteral("3"));
  EXPECT_EQ(second->get_pipeline_text(), QStringLiteral("3"));
  EXPECT_EQ(unselected->get_pipeline_text(), QString());
  EXPECT_EQ(first->get_property().get_int_value(WEXA_INT_COMPARISON), 2);  // differed: left alone
  EXPECT_EQ(second->get_property().get_int_value(WEXA_INT_COMPARISON), 4);
}

}  // namespace
