// Where a block sits on the canvas: its box, ports, expand box, output and
// label; what a point hits and where a drop wires; and the arrangement of
// trees (leaves stacked, operators beside their inputs, sibling subtrees kept
// apart).
#include "condition_builder.h"

#include <wexa_test_support.h>

#include <QRect>

namespace
{

typedef CONDITION_BUILDER B;

// Takes both corners as belonging to the box. QRect built from two points has right() and bottom()
// at exactly the given values, so box(100, 200, 200, 300) is 101 wide by QRect's own count
// although the block is 100 wide.
QRect box(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }

// Moves the one block and returns it for use inside an expression. Inputs attached to it stay
// where they are, so tests that need a whole tree in place position each part or run one of the
// arranging methods.
WEXA_OBJECT* at(WEXA_OBJECT* object, int left, int top)
{
  object->set_position(left, top);
  return object;
}

// ---------------------------------------------------------------- geometry

TEST(ADVANCED_TRIGGER_LAYOUT, ports_of_the_three_heights)
{
  B b;
  // Port and m_other values are offsets from the block's top, which the loop puts at 200. For the
  // comparison, port 1 is expected at 200 + 35 = 235.
  struct CASE
  {
    const char* m_name;
    WEXA_OBJECT* m_object;
    int m_height;
    int m_port1, m_port2, m_port3, m_other;
  };
  const CASE cases[] = {
      {"comparison", b.compare(2, {}), 100, 35, 50, 65, 100}, {"node", b.node("a"), 20, 8, 10, 12, 20},
      {"delayed node", b.node("a", 3), 33, 13, 16, 21, 33},   {"result", b.result(), 20, 8, 10, 12, 20},
      {"bus value", b.value("1"), 20, 8, 10, 12, 20},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    at(c.m_object, 100, 200);
    EXPECT_EQ(c.m_object->get_height(), c.m_height);
    EXPECT_EQ(c.m_object->get_rect(), box(100, 200, 200, 200 + c.m_height));
    EXPECT_EQ(c.m_object->get_bottom(), 200 + c.m_height);
    EXPECT_EQ(c.m_object->get_port_point(1), QPoint(100, 200 + c.m_port1));
    EXPECT_EQ(c.m_object->get_port_point(2), QPoint(100, 200 + c.m_port2));
    EXPECT_EQ(c.m_object->get_port_point(3), QPoint(100, 200 + c.m_port3));
    // A number other than 1, 2 or 3, here 0, gives the lower left corner of the block, so the
    // offset equals the height.
    EXPECT_EQ(c.m_object->get_port_point(0), QPoint(100, 200 + c.m_other));
  }
}

TEST(ADVANCED_TRIGGER_LAYOUT, expand_box_output_and_label_rectangles)
{
  B b;
  WEXA_OBJECT* lone = at(b.compare(2, {}), 100, 200);
  WEXA_OBJECT* node = b.node("n");
  WEXA_OBJECT* delayed_bus = at(b.bus({node}, false, 3), 100, 200);
  WEXA_OBJECT* bitwise = at(b.bitwise(1, {}), 100, 200);
  WEXA_OBJECT* fed = at(b.compare(2, {}), 100, 200);
  // Building the parent matters for its effect on fed: with a parent, fed's output rectangle ends
  // at 215, while the same comparison without one ends at 207.
  WEXA_OBJECT* parent = b.logical(1, {fed});
  WEXA_OBJECT* value = at(b.value("5"), 100, 200);
  WEXA_OBJECT* empty_bus = at(b.bus({}), 100, 200);
  WEXA_OBJECT* plain_node = at(b.node("m"), 100, 200);
  WEXA_OBJECT* with_inputs = at(b.logical(1, {b.node("x")}), 100, 200);
  ASSERT_NE(parent, nullptr);

  QRect rect;
  lone->get_expand_box(&rect);
  EXPECT_TRUE(rect.isNull());
  delayed_bus->get_expand_box(&rect);
  EXPECT_EQ(rect, box(105, 212, 114, 221));  // height 33: 12 below the top
  with_inputs->get_expand_box(&rect);
  // The box is 10 by 10, starts 5 in from the left edge and, on this block of height 100, 6 below
  // the top.
  EXPECT_EQ(rect, box(105, 206, 114, 215));

  lone->get_output_rect(&rect);
  // The output area begins 10 inside the right edge, ends 7 outside it and covers 5 above and
  // below the centre, 250. It therefore overlaps the block's own box, so a hit on those 10 columns
  // is a hit on both.
  EXPECT_EQ(rect, box(190, 245, 207, 255));
  fed->get_output_rect(&rect);
  EXPECT_EQ(rect, box(190, 245, 215, 255));
  bitwise->get_output_rect(&rect);
  EXPECT_EQ(rect, box(190, 245, 216, 255));  // a bus output reaches 9 further

  lone->get_text_rect(&rect);
  EXPECT_EQ(rect, box(103, 203, 197, 217));
  with_inputs->get_text_rect(&rect);
  // With an expand box the label starts at 115, just right of the box, which ends at 114. Without
  // one it can start at 103, as for the lone comparison above.
  EXPECT_EQ(rect, box(115, 203, 197, 217));
  plain_node->get_text_rect(&rect);
  EXPECT_EQ(rect, box(103, 203, 191, 217));
  value->get_text_rect(&rect);
  EXPECT_EQ(rect, box(104, 204, 190, 216));
  empty_bus->get_text_rect(&rect);
  EXPECT_EQ(rect, box(109, 203, 191, 217));  // takes inputs, has none
  delayed_bus->get_text_rect(&rect);
  EXPECT_EQ(rect, box(115, 203, 197, 217));
}

// ---------------------------------------------------------------- hits and drops

TEST(ADVANCED_TRIGGER_LAYOUT, hit_test_of_boxes_outputs_and_ports)
{
  B b;
  WEXA_OBJECT* comparison = at(b.compare(2, {}), 100, 200);
  WEXA_OBJECT* logical = at(b.logical(1, {}), 100, 500);
  WEXA_OBJECT* node = at(b.node("a"), 100, 800);
  WEXA_OBJECT* input = at(b.node("b"), 0, 1000);
  WEXA_OBJECT* fed = at(b.compare(2, {input}), 100, 1000);
  // The port areas exist for a block with inputs only while it is expanded, so the two rows about
  // the longer reach need this; the checks after the loop collapse it again.
  fed->set_expanded(true);
  struct CASE
  {
    const char* m_name;
    WEXA_OBJECT* m_object;
    QPoint m_point;
    bool m_hit;
  };
  // Edges count as hits. A port area reaches 11 left of the box, to 89, and 5 above and below the
  // port: port 1 at 235 is hit at y = 230 and port 3 at 265 is hit at y = 270, while y = 250 lies
  // between the two areas.
  const CASE cases[] = {
      {"inside the box", comparison, {150, 250}, true},
      {"right edge of the box", comparison, {200, 300}, true},
      {"output", comparison, {207, 250}, true},
      {"past the output", comparison, {208, 250}, false},
      {"port 1", comparison, {95, 235}, true},
      {"port 1 far end", comparison, {89, 230}, true},
      {"left of port 1", comparison, {88, 235}, false},
      {"between the ports", comparison, {95, 250}, false},
      {"port 3", comparison, {95, 270}, true},
      {"unbounded kind: port 2", logical, {95, 550}, true},
      {"unbounded kind: no port 1", logical, {95, 535}, false},
      {"no inputs, no ports", node, {95, 810}, false},
      {"with inputs the port reaches 9 further", fed, {80, 1035}, true},
      {"past that", fed, {79, 1035}, false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    EXPECT_EQ(c.m_object->hit_test(c.m_point), c.m_hit);
  }
  // Collapsed with inputs: the ports are gone, the box and output stay.
  fed->set_expanded(false);
  EXPECT_FALSE(fed->hit_test({95, 1035}));
  // The block has no parent, so its output ends at x = 207, and 205 at the centre height 1050 is
  // still inside.
  EXPECT_TRUE(fed->hit_test({205, 1050}));
  // A hidden object hits nothing.
  EXPECT_TRUE(input->is_hidden());
  // The point is inside the input's own box, 0 to 100 by 1000 to 1020, so it is being hidden below
  // the collapsed comparison that makes this a miss.
  EXPECT_FALSE(input->hit_test({50, 1010}));
}

TEST(ADVANCED_TRIGGER_LAYOUT, a_drop_wires_where_the_output_meets_a_free_port)
{
  B b;
  // The dropped block's output rectangle decides, not its box: near's box ends at x = 95, left of
  // the target at 100. The centre of near is 225 + 10 = 235, level with port 1, and that of low is
  // 255 + 10 = 265, level with port 3.
  WEXA_OBJECT* target = at(b.compare(2, {}), 100, 200);
  WEXA_OBJECT* near = at(b.node("a"), -5, 225);  // output (85, 230)-(102, 240) on port 1's area
  WEXA_OBJECT* low = at(b.node("c"), -5, 255);   // on port 3's area
  WEXA_OBJECT* far = at(b.node("b"), -5, 100);
  // Sits exactly where near does, so its refusal can't come from the position.
  WEXA_OBJECT* result = at(b.result(), -5, 225);
  WEXA_OBJECT* node_target = at(b.node("t"), 300, 200);
  WEXA_OBJECT* beside_node = at(b.node("u"), 195, 205);
  EXPECT_TRUE(near->accepts_drop(target));
  EXPECT_TRUE(low->accepts_drop(target));
  EXPECT_FALSE(far->accepts_drop(target));
  EXPECT_FALSE(result->accepts_drop(target));            // no output
  EXPECT_FALSE(beside_node->accepts_drop(node_target));  // a node takes no inputs
  EXPECT_FALSE(near->accepts_drop(nullptr));

  // Full: a comparison takes two inputs.
  target->attach_input(b.node("x"));
  EXPECT_TRUE(near->accepts_drop(target));
  target->attach_input(b.node("y"));
  EXPECT_FALSE(near->accepts_drop(target));
}

TEST(ADVANCED_TRIGGER_LAYOUT, centre_order)
{
  B b;
  WEXA_OBJECT* tall = at(b.compare(2, {}), 0, 0);  // centre 50
  WEXA_OBJECT* small = at(b.node("a"), 0, 35);     // centre 45
  EXPECT_TRUE(WEXA_OBJECT::is_centre_above(small, tall));
  EXPECT_FALSE(WEXA_OBJECT::is_centre_above(tall, small));
  // Equal centres must give false both ways. An order that called each of two blocks above the
  // other could not be used for sorting.
  at(small, 0, 40);  // centre 50: neither is above
  EXPECT_FALSE(WEXA_OBJECT::is_centre_above(small, tall));
  EXPECT_FALSE(WEXA_OBJECT::is_centre_above(tall, small));
}

// ---------------------------------------------------------------- arranging

TEST(ADVANCED_TRIGGER_LAYOUT, layout_subtree_stacks_leaves_and_centres_operators)
{
  B b;
  WEXA_OBJECT* leaf = at(b.node("a"), 50, 60);
  // The pointer is both input and output: a leaf takes this y as its top and moves the value on by
  // its height and a gap of 10, here 40 + 20 + 10 = 70. The leaf's old position is dropped and its
  // x becomes 0.
  int next_y = 40;
  leaf->layout_subtree(&next_y);
  EXPECT_EQ(leaf->get_position(), QPoint(0, 40));
  EXPECT_EQ(next_y, 70);
  leaf->layout_subtree(nullptr);  // without a row to go to, a leaf stays
  EXPECT_EQ(leaf->get_position(), QPoint(0, 40));

  WEXA_OBJECT* n1 = b.node("n1");
  WEXA_OBJECT* n2 = b.node("n2");
  // The operator is left collapsed, and its inputs are laid out all the same. This differs from
  // arrange_inputs, which leaves the inputs of a collapsed block alone.
  WEXA_OBJECT* top = at(b.logical(1, {n1, n2}), 500, 500);
  next_y = 0;
  top->layout_subtree(&next_y);
  EXPECT_EQ(n1->get_position(), QPoint(0, 0));
  EXPECT_EQ(n2->get_position(), QPoint(0, 30));
  // x is the input width of 100 plus a gap of 30. For y, the input centres are 10 and 40, their
  // middle is 25, and taking off half the operator's height gives -25. The operator uses no row
  // itself, so next_y stays at the 60 reached after two leaves.
  EXPECT_EQ(top->get_position(), QPoint(130, 10 + 15 - 50));
  EXPECT_EQ(next_y, 60);

  // arrange_tree keeps the top object where it was.
  at(top, 500, 500);
  // The fresh layout would put the top at (130, -25), so the whole tree is shifted by (370, 525)
  // to bring it back to (500, 500). That takes n1 from (0, 0) to (370, 525) and n2 from (0, 30) to
  // (370, 555).
  top->arrange_tree();
  EXPECT_EQ(top->get_position(), QPoint(500, 500));
  EXPECT_EQ(n1->get_position(), QPoint(370, 525));
  EXPECT_EQ(n2->get_position(), QPoint(370, 555));
}

TEST(ADVANCED_TRIGGER_LAYOUT, arrange_inputs_centres_on_the_port_in_use)
{
  // m_tops holds the expected top of each input, in input order, and must have m_inputs entries,
  // since the last loop indexes it by input number.
  struct CASE
  {
    const char* m_name;
    int m_inputs;
    bool m_first_port_empty;
    std::vector<int> m_tops;
  };
  const CASE cases[] = {
      {"one input on port 1", 1, false, {25}},
      {"one input on port 3", 1, true, {55}},
      {"two inputs around port 2", 2, false, {25, 55}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    B b;
    WEXA_OBJECT* comparison = at(b.compare(2, {}), 300, 0);
    for (int i = 0; i < c.m_inputs; ++i)
      comparison->attach_input(at(b.node(QStringLiteral("n%1").arg(i)), 0, 0));
    // The flag chooses the port on which a single input is centred: 35 - 10 = 25 for port 1, or 65
    // - 10 = 55 for port 3. Two inputs with their gap are 50 high, and centred on port 2 at 50
    // they start at 25.
    comparison->set_first_port_empty(c.m_first_port_empty);
    comparison->set_expanded(true);
    comparison->arrange_inputs();
    for (int i = 0; i < c.m_inputs; ++i)
      EXPECT_EQ(comparison->get_input(i)->get_position(), QPoint(170, c.m_tops[static_cast<std::size_t>(i)]));
  }

  // Any number of inputs around port 2; nothing moves while collapsed.
  B b;
  WEXA_OBJECT* logical = at(b.logical(1, {b.node("a"), b.node("b"), b.node("c")}), 300, 0);
  logical->arrange_inputs();
  EXPECT_EQ(logical->get_input(0)->get_position(), QPoint(0, 0));
  logical->set_expanded(true);
  logical->arrange_inputs();
  // Three inputs of 20 with two gaps of 10 are 80 high, so around the port at 50 they start at 10
  // and follow every 30. The x is 300 - 30 - 100 = 170.
  EXPECT_EQ(logical->get_input(0)->get_position(), QPoint(170, 10));
  EXPECT_EQ(logical->get_input(1)->get_position(), QPoint(170, 40));
  EXPECT_EQ(logical->get_input(2)->get_position(), QPoint(170, 70));
}

TEST(ADVANCED_TRIGGER_LAYOUT, overlapping_sibling_subtrees_are_pushed_apart_and_centred_again)
{
  B b;
  // A column of four comparisons is 4 * 100 + 3 * 10 = 430 high, far more than the operator it
  // feeds. It must be expanded, because the inputs of a collapsed block add no extent that could
  // collide with a neighbour.
  auto column = [&b]()
  {
    WEXA_OBJECT* op = b.logical(1, {b.compare(2, {}), b.compare(2, {}), b.compare(2, {}), b.compare(2, {})});
    op->set_expanded(true);
    return op;
  };
  WEXA_OBJECT* upper = column();
  WEXA_OBJECT* lower = column();
  WEXA_OBJECT* top = at(b.logical(1, {upper, lower}), 400, 0);
  top->set_expanded(true);
  top->arrange_inputs();
  // Placed at -55 and 55, their inputs overlap by 320; pushed apart by 330 and
  // moved back up by 165.
  EXPECT_EQ(upper->get_position(), QPoint(270, -220));
  EXPECT_EQ(lower->get_position(), QPoint(270, 220));
  EXPECT_EQ(upper->get_input(0)->get_top(), -385);
  EXPECT_EQ(upper->get_input(3)->get_bottom(), 45);
  EXPECT_EQ(lower->get_input(0)->get_top(), 55);  // 10 below the upper column
  EXPECT_EQ(lower->get_input(0)->get_left(), 140);
}

TEST(ADVANCED_TRIGGER_LAYOUT, contours_of_expanded_and_collapsed_trees)
{
  B b;
  WEXA_OBJECT* deep = at(b.node("d"), 0, 500);
  WEXA_OBJECT* inner = at(b.logical(1, {deep}), 100, 400);
  WEXA_OBJECT* side = at(b.node("s"), 100, -30);
  WEXA_OBJECT* top = at(b.logical(1, {inner, side}), 200, 0);
  top->set_expanded(true);
  inner->set_expanded(true);
  WEXA_CONTOUR contour;
  top->build_contour(&contour);
  // A level holds the smallest top and the largest bottom of all visible blocks at that depth. At
  // depth 1, inner spans 400 to 500 and side -30 to -10, which gives -30 and 500 although the
  // space between them is empty.
  EXPECT_EQ(contour.m_top_array, (QList<int>{0, -30, 500}));
  EXPECT_EQ(contour.m_bottom_array, (QList<int>{100, 500, 520}));
  inner->set_expanded(false);
  // The same contour object is filled again, and the level for deep is gone from it, so
  // build_contour starts afresh and does not add to what was there.
  top->build_contour(&contour);
  EXPECT_EQ(contour.m_top_array, (QList<int>{0, -30}));

  // Top and bottom arrays must have the same length, as one index stands for one level in both.
  // The check also covers the contour passed to merge, not just the one it is called on.
  WEXA_CONTOUR broken;
  broken.m_top_array = {0, 1};
  broken.m_bottom_array = {2};
  EXPECT_INTERNAL_ERROR(broken.get_level_count(), "this->m_top_array.size() == this->m_bottom_array.size()");
  EXPECT_INTERNAL_ERROR(contour.merge(broken), "this->m_top_array.size() == this->m_bottom_array.size()");
}

TEST(ADVANCED_TRIGGER_LAYOUT, moving_subtrees)
{
  B b;
  WEXA_OBJECT* a = at(b.node("a"), 0, 0);
  WEXA_OBJECT* c = at(b.node("c"), 0, 40);
  WEXA_OBJECT* d = at(b.node("d"), 0, 80);
  WEXA_OBJECT* top = at(b.logical(1, {a, c, d}), 130, 0);
  // Moves the given input and those after it, and leaves the ones before it and the operator in
  // place: c goes from 40 to 47 and d from 80 to 87.
  top->push_inputs_down_from(c, 7);
  EXPECT_EQ(a->get_top(), 0);
  EXPECT_EQ(c->get_top(), 47);
  EXPECT_EQ(d->get_top(), 87);
  // Moves the operator together with its inputs, even though it is collapsed and they are hidden.
  // d therefore goes from 87 to 77 here, and the shift by (5, 1) below takes it to (5, 78).
  top->move_subtree_up(10);
  EXPECT_EQ(top->get_top(), -10);
  EXPECT_EQ(a->get_top(), -10);
  top->translate_subtree(QPoint(5, 1));
  EXPECT_EQ(top->get_position(), QPoint(135, -9));
  EXPECT_EQ(d->get_position(), QPoint(5, 78));
}

}  // namespace
