// What a block draws: its body and frame pictures, expand box, label, width
// marks, wires, input stubs and junction dot, read from the draw list the
// block fills (the canvas paints that list as it stands).
#include "condition_builder.h"

#include <advanced_trigger/wexa_draw_list.h>

#include <wexa_test_support.h>

namespace
{

typedef CONDITION_BUILDER B;

// Hands the block back so that building, placing and naming it fit in one expression. It sets the
// position of this block alone; inputs attached to it are placed separately where a test needs
// them.
WEXA_OBJECT* at(WEXA_OBJECT* object, int left, int top)
{
  object->set_position(left, top);
  return object;
}

// Returns copies in the order the block issued them. The order counts, because the canvas paints
// the list as it stands: a later command covers an earlier one where they overlap.
QList<WEXA_DRAW_COMMAND> of_kind(const WEXA_DRAW_LIST& list, WEXA_DRAW_COMMAND::KIND kind)
{
  QList<WEXA_DRAW_COMMAND> out;
  for (const WEXA_DRAW_COMMAND& c : list.get_commands())
    if (c.m_kind == kind)
      out.append(c);
  return out;
}

// Keeps the drawing order too, so a test can compare a whole wire, corner by corner, with one
// expected list. Such a comparison also fails on an extra or missing segment.
QList<QLine> lines(const WEXA_DRAW_LIST& list)
{
  QList<QLine> out;
  for (const WEXA_DRAW_COMMAND& c : of_kind(list, WEXA_DRAW_COMMAND::LINE))
    out.append(c.m_line);
  return out;
}

// ---------------------------------------------------------------- pictures

TEST(ADVANCED_TRIGGER_DRAWING, body_icon_by_kind_details_alias_delay_and_inputs)
{
  B b;
  WEXA_OBJECT* aliased_variable_bit = b.bit(true, false);
  aliased_variable_bit->set_alias(QStringLiteral("go"));
  WEXA_OBJECT* aliased_constant_bit = b.bit(false, true);
  aliased_constant_bit->set_alias(QStringLiteral("stop"));
  WEXA_OBJECT* aliased_value = b.value("3");
  aliased_value->set_alias(QStringLiteral("three"));
  // One row gives the object, the two flags passed to get_body_icon and its two results. Note that
  // the row holds m_details before m_two_ports, while the call takes them the other way round.
  struct CASE
  {
    const char* m_name;
    WEXA_OBJECT* m_object;
    bool m_details;
    bool m_two_ports;
    int m_icon;
    bool m_symbol_only;
  };
  // With details the picture depends on the kind, on constant or variable, and for bits on an
  // alias. Without details it depends on the input count: an operator of two inputs gets 314 if
  // ports are asked for and 278 if not, an operator of any number gets 278 even with ports asked
  // for, and an object that takes no inputs gets 327.
  const CASE cases[] = {
      {"bus", b.bus({}), true, true, 252, false},
      {"bus with inputs", b.bus({b.node("a")}), true, true, 277, false},
      {"delayed bus", b.bus({}, false, 2), false, true, 263, false},
      {"delayed bus with inputs", b.bus({b.node("b")}, false, 2), true, true, 264, false},
      {"result", b.result(), true, true, 311, false},
      {"result with input", b.result(b.node("c")), false, true, 312, false},
      {"delayed node", b.node("d", 1), true, true, 264, false},
      {"delayed node plain", b.node("e", 1), false, true, 264, false},
      {"node", b.node("f"), true, true, 277, false},
      {"variable bit with alias", aliased_variable_bit, true, true, 315, false},
      {"constant bit with alias", aliased_constant_bit, true, true, 254, false},
      {"constant high", b.bit(true, true), true, true, 255, false},
      {"variable low", b.bit(false, false), true, true, 325, false},
      {"constant equality", b.compare(2, {}), true, true, 260, false},
      {"variable greater than", b.compare(5, {}, false), true, true, 319, false},
      {"signed variable false", b.compare(7, {}, false, true), true, true, 302, false},
      {"logical and", b.logical(1, {}), true, true, 271, false},
      {"rotate right", b.shift(1, 1, 1, {}), true, true, 289, false},
      {"dynamic state counter", b.counter(2, false, 1, 5, {}), true, true, 259, false},
      {"plain small object", b.value("7"), false, true, 277, true},
      {"plain small object with alias", aliased_value, false, true, 277, false},
      {"plain operator of two inputs", b.compare(2, {}), false, true, 314, true},
      {"plain operator, one picture for all", b.compare(2, {}), false, false, 278, true},
      {"plain operator of any number", b.logical(1, {}), false, true, 278, true},
      {"plain object without inputs", b.make(WEXA_TYPE_ROUTED_CONDITION), false, true, 327, true},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Starts with the opposite of the expected answer, so the check passes only if get_body_icon
    // really writes through the pointer. A row expecting false starts at true and the other way
    // round.
    bool symbol_only = !c.m_symbol_only;
    EXPECT_EQ(c.m_object->get_body_icon(c.m_two_ports, c.m_details, &symbol_only), c.m_icon);
    EXPECT_EQ(symbol_only, c.m_symbol_only);
  }
}

TEST(ADVANCED_TRIGGER_DRAWING, frame_and_expand_box_pictures)
{
  // The picture follows the block height, 20, 33 or 100, and each height has a plain and a focused
  // frame. The height must be one a block really has, since the pictures are made for those three.
  EXPECT_EQ(WEXA_OBJECT::get_frame_icon(20, false), 280);
  EXPECT_EQ(WEXA_OBJECT::get_frame_icon(33, false), 279);
  EXPECT_EQ(WEXA_OBJECT::get_frame_icon(100, false), 281);
  EXPECT_EQ(WEXA_OBJECT::get_frame_icon(20, true), 291);
  EXPECT_EQ(WEXA_OBJECT::get_frame_icon(33, true), 290);
  EXPECT_EQ(WEXA_OBJECT::get_frame_icon(100, true), 292);

  B b;
  WEXA_OBJECT* lone = b.logical(1, {});
  // Icon 0 means there is no box to draw: without inputs there is nothing to expand. Once there
  // are inputs, the picture tells collapsed (253) from expanded (261), and an input the operator
  // can't take gets a picture of its own (268).
  EXPECT_EQ(lone->get_expand_box_icon(), 0);
  WEXA_OBJECT* logical = b.logical(1, {b.node("a")});
  EXPECT_EQ(logical->get_expand_box_icon(), 253);
  logical->set_expanded(true);
  EXPECT_EQ(logical->get_expand_box_icon(), 261);
  // A bus under a logical operator is no valid input.
  WEXA_OBJECT* wrong = b.logical(1, {b.bus({b.node("b")})});
  EXPECT_EQ(wrong->get_expand_box_icon(), 268);
}

TEST(ADVANCED_TRIGGER_DRAWING, width_label_text)
{
  EXPECT_EQ(WEXA_OBJECT::get_width_label_text(8), QStringLiteral("8"));
  EXPECT_EQ(WEXA_OBJECT::get_width_label_text(1), QStringLiteral("1"));
  // Zero and the two marker values are no widths that could be shown as a number, so all three
  // give a question mark instead of leaking the marker into the label.
  EXPECT_EQ(WEXA_OBJECT::get_width_label_text(0), QStringLiteral("?"));
  EXPECT_EQ(WEXA_OBJECT::get_width_label_text(WEXA_WIDTH_UNDETERMINED), QStringLiteral("?"));
  EXPECT_EQ(WEXA_OBJECT::get_width_label_text(WEXA_WIDTH_DIFFERENT), QStringLiteral("?"));
}

// ---------------------------------------------------------------- one object

TEST(ADVANCED_TRIGGER_DRAWING, selected_bus_operator_draws_frame_body_label_and_width_mark)
{
  B b;
  // The operator is built with inputs but not expanded. That gives it an expand box in its
  // collapsed form, and it keeps the inputs below it hidden, which the last part of this test
  // relies on.
  WEXA_OBJECT* bus = b.nodes_bus(4);
  WEXA_OBJECT* op = at(b.bitwise(1, {bus, b.value("3")}), 100, 200);
  op->set_name(QStringLiteral("mask"));
  op->set_selected(true);
  WEXA_DRAW_LIST list;
  op->draw_object(&list, true, true, true, false);
  const QList<WEXA_DRAW_COMMAND> icons = of_kind(list, WEXA_DRAW_COMMAND::ICON);
  // The frame comes first, the body over it and the expand box last. Since the list is painted in
  // order, putting the body before the box keeps the box visible.
  ASSERT_EQ(icons.size(), 3);
  EXPECT_EQ(icons[0].m_icon, 292);  // focused frame of height 100
  // The frame starts 3 left of and above the box. With a size of 106 it covers 97 to 202, so it
  // ends 2 past the box's right edge at 200, and the same holds vertically.
  EXPECT_EQ(icons[0].m_rect, QRect(97, 197, 106, 106));
  EXPECT_EQ(icons[1].m_icon, 247);  // Bitwise And
  EXPECT_EQ(icons[1].m_rect, op->get_rect());
  EXPECT_EQ(icons[2].m_icon, 253);  // collapsed, valid inputs
  const QList<WEXA_DRAW_COMMAND> texts = of_kind(list, WEXA_DRAW_COMMAND::TEXT);
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0].m_text, QStringLiteral("mask"));
  EXPECT_EQ(texts[0].m_color, WEXA_DRAW_DARK);
  EXPECT_EQ(texts[1].m_text, QStringLiteral("4"));  // the output width
  EXPECT_EQ(texts[1].m_text_mode, WEXA_DRAW_TEXT_AT_BASELINE);
  EXPECT_EQ(texts[1].m_rect.topLeft(), QPoint(207, 268));
  // The width mark is a slash across the output stub: its middle is (207, 250), which is 7 past
  // the right edge at the block's centre height, and it runs 6 up and 6 down from there.
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(204, 244, 210, 256)}));

  // Without details no width mark, and the symbol stands for the label.
  list.clear();
  op->set_selected(false);
  op->draw_object(&list, true, false, false, false);
  EXPECT_TRUE(lines(list).isEmpty());
  // The first picture is now the body, not a frame, because the block is no longer selected. 314
  // is the picture for an operator of two inputs drawn without details.
  EXPECT_EQ(of_kind(list, WEXA_DRAW_COMMAND::ICON).first().m_icon, 314);
  EXPECT_EQ(of_kind(list, WEXA_DRAW_COMMAND::TEXT).last().m_text, QStringLiteral("&"));
  // A hidden object draws nothing.
  WEXA_OBJECT* hidden = bus->get_input(0);
  list.clear();
  hidden->draw_object(&list, true, true, false, false);
  EXPECT_TRUE(list.get_commands().isEmpty());
}

TEST(ADVANCED_TRIGGER_DRAWING, labels_by_type)
{
  B b;
  WEXA_OBJECT* aliased = b.logical(1, {});
  aliased->set_alias(QStringLiteral("both"));
  WEXA_OBJECT* named_bus = b.bus({});
  // The bus name is kept as a property apart from the object's own name. Where it is set, the
  // label takes it and shortens the path to its last part, so "top|count" becomes "...count"; the
  // unnamed bus below falls back to its object name.
  named_bus->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("top|count"));
  WEXA_OBJECT* unnamed_bus = b.bus({});
  unnamed_bus->set_name(QStringLiteral("bus_0"));
  unnamed_bus->set_selected(true);
  WEXA_OBJECT* detector = b.detector("R0", {});
  // m_texts lists the texts in drawing order, and m_first_color belongs to the first command. An
  // empty m_texts means that the label draws nothing, and the color of that row is then not looked
  // at.
  struct CASE
  {
    const char* m_name;
    WEXA_OBJECT* m_object;
    bool m_blue;
    QStringList m_texts;
    WEXA_DRAW_COLOR m_first_color;
  };
  const CASE cases[] = {
      {"alias", aliased, false, {QStringLiteral("both")}, WEXA_DRAW_DARK_GREEN},
      {"node", b.node("top|sub|a"), false, {QStringLiteral("...a")}, WEXA_DRAW_BLACK},
      {"routed node in blue", b.node("top|b"), true, {QStringLiteral("...b")}, WEXA_DRAW_BLUE},
      {"node without name", b.make(WEXA_TYPE_NODE), false, {QStringLiteral("Node")}, WEXA_DRAW_BLACK},
      {"bus with bus name", named_bus, false, {QStringLiteral("...count")}, WEXA_DRAW_BLACK},
      {"selected bus without bus name", unnamed_bus, false, {QStringLiteral("bus_0")}, WEXA_DRAW_NAVY},
      {"bus value", b.value("FF", WEXA_FORMAT_HEXADECIMAL), false, {QStringLiteral("FFh")}, WEXA_DRAW_BLACK},
      {"empty bus value", b.make(WEXA_TYPE_BUS_VALUE), false, {QStringLiteral("Variable")}, WEXA_DRAW_BLACK},
      {"result", b.result(), false, {QStringLiteral("Result")}, WEXA_DRAW_BLACK},
      {"bit value", b.bit(true), false, {}, WEXA_DRAW_BLACK},
      {"detector pattern", detector, false, {QStringLiteral("R0")}, WEXA_DRAW_BLACK},
      {"shift distance", b.shift(0, 0, 2, {b.nodes_bus(4)}), false, {QStringLiteral("2")}, WEXA_DRAW_BLACK},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    WEXA_DRAW_LIST list;
    c.m_object->draw_label(&list, c.m_object->get_type(), c.m_object->get_kind(), false, c.m_blue);
    QStringList texts;
    for (const WEXA_DRAW_COMMAND& command : list.get_commands())
      texts << command.m_text;
    EXPECT_EQ(texts, c.m_texts);
    // The bit value has no label text and leaves the list empty, and first() on an empty QList is
    // not allowed, so the color is compared only when something was drawn.
    if (!list.get_commands().isEmpty())
    {
      EXPECT_EQ(list.get_commands().first().m_color, c.m_first_color);
    }
  }
  // The pattern sits in the box's upper part, 4 in from both sides.
  WEXA_DRAW_LIST list;
  at(detector, 100, 200)->draw_label(&list, WEXA_TYPE_DETECTOR, detector->get_kind(), false, false);
  EXPECT_EQ(list.get_commands().first().m_rect, QRect(QPoint(104, 218), QPoint(196, 230)));
  EXPECT_EQ(list.get_commands().first().m_text_mode, WEXA_DRAW_TEXT_ELIDED_RIGHT_TOP);
}

// ---------------------------------------------------------------- wires

TEST(ADVANCED_TRIGGER_DRAWING, wire_from_an_input_to_its_port_with_elbows)
{
  B b;
  WEXA_OBJECT* first = at(b.nodes_bus(2), 0, 0);   // centre 10
  WEXA_OBJECT* second = at(b.value("1"), 0, 100);  // centre 110
  WEXA_OBJECT* compare = at(b.compare(2, {first, second}), 300, 20);
  // An input of a collapsed block is hidden, so the comparison has to be expanded before the wires
  // of its two inputs can be tested.
  compare->set_expanded(true);
  WEXA_DRAW_LIST list;
  // An object draws the wire from its own output to its parent's port; the parent does not draw
  // it. The flags after the list ask for elbows and for separate ports, followed by the pointer
  // position and whether a connection is being dragged.
  first->draw_wires(&list, true, true, QPoint(), false);
  // Bus output: 3 wide, to port 1 (20 + 35) through x = 285.
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(100, 10, 285, 10), QLine(285, 10, 285, 55), QLine(285, 55, 304, 55)}));
  EXPECT_EQ(of_kind(list, WEXA_DRAW_COMMAND::LINE).first().m_width, 3);
  list.clear();
  second->draw_wires(&list, false, true, QPoint(), false);
  // As the second of two inputs it goes to port 3, at 20 + 65 = 85. A straight wire stops at the
  // box edge, 300, and does not run 4 inside it as the elbowed one does.
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(100, 110, 300, 85)}));  // straight to port 3
  list.clear();
  second->draw_wires(&list, false, false, QPoint(), false);
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(100, 110, 300, 70)}));  // without ports: port 2
  // The comparison (no parent, a bit output) ends in a stub; it has both inputs,
  // so no input stubs.
  list.clear();
  compare->draw_wires(&list, true, true, QPoint(), false);
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(400, 70, 407, 70)}));
  EXPECT_EQ(of_kind(list, WEXA_DRAW_COMMAND::LINE).first().m_color, WEXA_DRAW_BLACK);
}

TEST(ADVANCED_TRIGGER_DRAWING, invalid_wires_are_red)
{
  B b;
  WEXA_OBJECT* bus = at(b.nodes_bus(2), 0, 0);
  // Expanding matters here as well: the wire belongs to the bus, which would be hidden below a
  // collapsed operator.
  b.logical(1, {bus})->set_expanded(true);  // a logical operator takes single bits
  WEXA_DRAW_LIST list;
  bus->draw_wires(&list, false, true, QPoint(), false);
  ASSERT_FALSE(lines(list).isEmpty());
  EXPECT_EQ(of_kind(list, WEXA_DRAW_COMMAND::LINE).first().m_color, WEXA_DRAW_RED);
}

TEST(ADVANCED_TRIGGER_DRAWING, free_input_stubs_junction_dots_and_the_connecting_wire)
{
  B b;
  WEXA_OBJECT* empty = at(b.compare(2, {}), 100, 0);
  WEXA_DRAW_LIST list;
  empty->draw_wires(&list, true, true, QPoint(), false);
  // Each input stub starts 4 inside the box and ends 7 left of it, at 93. Inputs come before the
  // output in the list, which is why the checks below can read the input stub with first().
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(104, 35, 93, 35), QLine(104, 65, 93, 65), QLine(200, 50, 207, 50)}));
  list.clear();
  empty->draw_wires(&list, true, false, QPoint(), false);  // without ports: port 2 only
  EXPECT_EQ(lines(list).first(), QLine(104, 50, 93, 50));

  // With one input attached, only the other port is free and gets a stub. Which one that is
  // depends on the first-port flag: unset, the input holds port 1 and port 3 (200 + 65) is free;
  // set, port 1 (200 + 35) is free.
  WEXA_OBJECT* one = at(b.compare(2, {b.node("a")}), 100, 200);
  one->set_expanded(true);
  list.clear();
  one->draw_wires(&list, true, true, QPoint(), false);
  EXPECT_EQ(lines(list).first(), QLine(104, 265, 93, 265));  // the free port 3
  one->set_first_port_empty(true);
  list.clear();
  one->draw_wires(&list, true, true, QPoint(), false);
  EXPECT_EQ(lines(list).first(), QLine(104, 235, 93, 235));
  one->set_expanded(false);  // collapsed with inputs: no stubs
  list.clear();
  one->draw_wires(&list, true, true, QPoint(), false);
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(200, 250, 207, 250)}));

  // Junction dot of an unbounded kind: bit inputs radius 2 (7 left without inputs),
  // bus inputs radius 4 (15 left with inputs).
  WEXA_OBJECT* logical = at(b.logical(1, {}), 100, 400);
  list.clear();
  logical->draw_wires(&list, true, true, QPoint(), false);
  QList<WEXA_DRAW_COMMAND> dots = of_kind(list, WEXA_DRAW_COMMAND::DOT);
  ASSERT_EQ(dots.size(), 1);
  // The rectangle reaches one more to the left and up than to the right and down. With its centre
  // at (93, 450) and radius 2 it spans 93 - 3 = 90 to 93 + 2 = 95, and 447 to 452.
  EXPECT_EQ(dots[0].m_rect, QRect(QPoint(90, 447), QPoint(95, 452)));
  WEXA_OBJECT* bus = at(b.nodes_bus(2), 100, 600);
  bus->set_expanded(true);
  list.clear();
  bus->draw_wires(&list, true, true, QPoint(), false);
  dots = of_kind(list, WEXA_DRAW_COMMAND::DOT);
  ASSERT_EQ(dots.size(), 1);
  // The same rule with radius 4 around (85, 610): 85 - 5 = 80 to 85 + 4 = 89, and 605 to 614. The
  // centre is 15 left of the box because this bus has inputs and is expanded.
  EXPECT_EQ(dots[0].m_rect, QRect(QPoint(80, 605), QPoint(89, 614)));
  EXPECT_EQ(dots[0].m_width, 3);
  list.clear();
  bus->draw_wires(&list, false, true, QPoint(), false);  // no dots without elbows
  EXPECT_TRUE(of_kind(list, WEXA_DRAW_COMMAND::DOT).isEmpty());

  // While a selected root is dragged to connect it, its output follows the pointer.
  WEXA_OBJECT* root = at(b.node("r"), 0, 800);
  // The pointer is followed only if the last argument asks for it. With the same selected and
  // dragging root, passing false gives the ordinary stub of 7, from 100 to 107.
  root->set_selected(true);
  root->set_dragging(true);
  list.clear();
  root->draw_wires(&list, true, true, QPoint(300, 900), true);
  // The wire leaves at the centre height, 810, runs across to the pointer's x and then turns down
  // to its y, so it has one corner and not the two of a wire that ends at a port.
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(100, 810, 300, 810), QLine(300, 810, 300, 900)}));
  list.clear();
  root->draw_wires(&list, true, true, QPoint(300, 900), false);
  EXPECT_EQ(lines(list), (QList<QLine>{QLine(100, 810, 107, 810)}));
}

}  // namespace
