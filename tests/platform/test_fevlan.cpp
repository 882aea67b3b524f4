/*
 * Checks that trigger equations read into node trees and print back, that the factory keeps those
 * trees within their limits, and that latency adds up along them. Most tests pass text to
 * fvn_parse_equation, which fills a factory, and then walk the tree from get_root or print it with
 * fvn_print_equation; the others build trees by hand with the create calls and connect. A
 * successful read replaces the tree a factory held before, so node pointers are used here only
 * until the next read into the same factory. A refused text must leave a position and a message in
 * the error and no nodes in the factory.
 */
#include <fevlan/fvn_advanced_trigger.h>
#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_equation.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

// "{'b<count-1>',...,'b0'}": a bus of count single-bit nodes.
std::string bus_of(int count)
{
  std::string text = "{";
  // Counts down because the notation writes the most significant bit first: bus_of(3) gives
  // {'b2','b1','b0'}. The comma is left out after b0, the last one written.
  for (int i = count - 1; i >= 0; --i)
    text += "'b" + std::to_string(i) + "'" + (i > 0 ? "," : "");
  return text + "}";
}

// Expects text to be refused, returns the message and leaves the position in error, which must not
// be null. The factory is new for each call, so the checks for no root and no nodes show that
// nothing half built stays behind. They are EXPECT checks because a gtest ASSERT cannot be used in
// a function that returns a value.
std::string parse_error(const std::string& text, FVN_EQUATION_ERROR* error)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  EXPECT_FALSE(fvn_parse_equation(text, &factory, error)) << text;
  EXPECT_EQ(factory.get_root(), nullptr);
  EXPECT_EQ(factory.get_node_count(), 0);
  return error->m_message;
}

// ------------------------------------------------------------ parse and print

// Text in the editor's own form reads into a tree that prints back to the
// same text, for every kind of object and every wrapper.
TEST(FevlanEquation, CanonicalTextPrintsBackUnchanged)
{
  // Each row must already be in the printer's own form, since the comparison is exact. The
  // spelling of a constant relation follows the mode: a comparison with cc writes 1 or 0, one with
  // vc writes TRUE or FALSE. Large values sit on the edges of 64 bits: 18446744073709551615 is
  // 2^64-1 and -9223372036854775808 is -2^63. Likewise 2147483647 is the largest count that fits
  // the 31 bits of its counter.
  const std::vector<std::string> equations = {
      "'a'",
      "'top|sub|a'",
      "'it\\'s'",
      "'back\\\\slash'",
      "('a'@3)",
      "1",
      "0",
      "variable(1)",
      "variable(0)",
      "and('a','b','c')",
      "or('a',!'b')",
      "xor('a',1)",
      "!'a'",
      "!!and('a')",
      "compare({'a','b'},<,3,cc,uc)",
      "compare(3,<,{'a','b'},cc,uc)",
      "compare({'a','b'},TRUE,variable(1),vc,sc)",
      "compare({'a','b'},FALSE,{'c','d'},vc,uc)",
      "compare({'a','b'},1,-2,cc,sc)",
      "compare({'a','b'},0,{'c','d'},cc,sc)",
      "compare({'a','b','c'},>=,-4,cc,sc)",
      "compare({'a','b'},<=,variable(-1),vc,sc)",
      "compare(({'a','b'}&{'c','d'}),==,(3|1),cc,uc)",
      "compare(~{'a','b'},!=,variable(2),vc,uc)",
      "compare(~(1^2),>,{'a','b'},cc,uc)",
      "(&{'a','b'})",
      "or((|{'a','b'}),(^{'c',1}))",
      "compare(shift(rotate,right,1,{'a','b','c'}),>=,constant(6),cc,uc)",
      "compare(shift(arithmetic,left,2,{'a','b','c'}),>,5,cc,uc)",
      "compare(shift(logical,left,2,255),==," + bus_of(8) + ",cc,uc)",
      "compare(shift(rotate,left,2,variable(3)),==,{'a','b','c'},cc,uc)",
      "compare(shift(rotate,left,2,'s':(variable(3))),==,{'a','b','c'},cc,uc)",
      "mbpm('R0',{'a','b'})",
      "mbpm('xX',{('a'@2),('b'@2)})",
      "mbpm('XHL',{'a',{'b','c'}})",
      "mbpm('10','bus':({'a','b'}))",
      "mbpm('eE',{(compare({'a'},==,1,cc,uc))#2,'b'})",
      "(mbpm('RF',{'a','b'}))#2",
      "('d':(mbpm('RF',{'a','b'})))#2",
      "('x\\'y':(compare({'a'},==,1,cc,uc)))#3",
      "imbpm()",
      "imbpm('10R',{'a','b|c','d'})",
      "ec(8,10,e,1,'a')",
      "ec(31,2147483647,c,0,and('a','b'))",
      "ec(1,1,s,0,ec(2,3,e,1,'a'))",
      "'r':('a')",
      "'r':(('a'@2))",
      "'n':(and('a','b'))",
      "'red':(&{'a','b'})",
      "'r':((compare({'a'},==,1,cc,uc))#2)",
      "'r':('c':(compare({'a'},==,1,cc,uc)))",
      "compare('bw':({'a','b'}&{'c','d'}),==,'v':(0),cc,uc)",
      "compare('s':(constant(3)),==,{'a','b'},cc,uc)",
      "compare(" + bus_of(64) + ",==,18446744073709551615,cc,uc)",
      "compare(" + bus_of(64) + ",<,-9223372036854775808,cc,sc)",
      "compare(" + bus_of(70) + ",!=,18446744073709551615,cc,uc)",
      "compare(constant(18446744073709551615),==," + bus_of(64) + ",cc,uc)",
      "compare(variable(9223372036854775808),==," + bus_of(64) + ",cc,sc)",
      // Each bounded count at its limit.
      "('a'@65535)",
      "(compare({'a'},==,1,cc,uc))#65535",
      "compare(" + bus_of(2048) + ",==,1,cc,uc)",
      "compare(shift(logical,left,2048,{'a','b'}),==,0,cc,uc)",
      "ec(8,255,e,0,'a')",
  };
  for (const std::string& text : equations)
  {
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    FVN_EQUATION_ERROR error;
    // An ASSERT, because the print below needs a root and a refused text leaves none.
    ASSERT_TRUE(fvn_parse_equation(text, &factory, &error))
        << text << "\n at " << error.m_position << ": " << error.m_message;
    // After a successful read the position is -1, which cannot be mistaken for an error at the
    // first character, position 0.
    EXPECT_EQ(error.m_position, -1);
    EXPECT_EQ(fvn_print_equation(factory.get_root()), text);
  }
}

TEST(FevlanEquation, SpacesBetweenTokensAreIgnored)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  // The error argument may be null when the caller wants only the yes or no. Blanks, a tab and a
  // line break are dropped, at both ends too, and the printer puts none back.
  ASSERT_TRUE(
      fvn_parse_equation(" and ( 'a' ,\t!'b' ,\n compare ( { 'c' , 'd' } , <= , 2 , cc , uc ) ) ", &factory, nullptr));
  EXPECT_EQ(fvn_print_equation(factory.get_root()), "and('a',!'b',compare({'c','d'},<=,2,cc,uc))");
}

// What the tree holds for the notation's less obvious parts.
TEST(FevlanEquation, TreeShapeOfTheNotation)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  // The label 'r' belongs to the output, while #2 becomes the delay of the comparison beneath it.
  // The value 5 is written without a width and takes the four bits of the bus it is compared with.
  ASSERT_TRUE(fvn_parse_equation("'r':((compare({'a',('b'@4),'c','d'},<,variable(5),vc,sc))#2)", &factory, nullptr));
  const FVN_ADVANCED_TRIGGER_OUTPUT* root = factory.get_root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->get_name(), "r");
  ASSERT_EQ(root->get_input_count(), 1);

  // Each dynamic_cast here gives null if the reader made another kind of node, and the ASSERT
  // after it stops the test before that null is used.
  auto* compare = dynamic_cast<const FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE*>(root->get_input_connection_at(0));
  ASSERT_NE(compare, nullptr);
  // Links run both ways: a node knows its inputs and also the one node it feeds.
  EXPECT_EQ(compare->get_output_connection(), root);
  EXPECT_EQ(compare->get_operation(), FVN_CTYPE_LESS_THAN);
  EXPECT_TRUE(compare->get_signed_mode());
  EXPECT_EQ(compare->get_delay(), 2);
  EXPECT_EQ(compare->get_name(), "");

  // The bus keeps its least significant input first.
  const FVN_ADVANCED_TRIGGER_BASE* bus = compare->get_input_connection_at(0);
  ASSERT_EQ(bus->get_node_type(), FVN_NTYPE_CONCAT);
  ASSERT_EQ(bus->get_input_count(), 4);
  EXPECT_EQ(bus->get_width(), 4);
  // The text lists a, b, c, d from the most significant bit down, so index 0 holds d and index 3
  // holds a.
  EXPECT_EQ(bus->get_input_connection_at(0)->get_name(), "d");
  EXPECT_EQ(bus->get_input_connection_at(1)->get_name(), "c");
  EXPECT_EQ(bus->get_input_connection_at(2)->get_name(), "b");
  EXPECT_EQ(bus->get_input_connection_at(2)->get_delay(), 4);
  EXPECT_EQ(bus->get_input_connection_at(3)->get_name(), "a");

  auto* value = dynamic_cast<const FVN_ADVANCED_TRIGGER_INPUT_VARIABLE*>(compare->get_input_connection_at(1));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->get_value(), 5);
  // 5 would need only three bits unsigned, but the width comes from the bus. In four signed bits
  // the range is -8 to 7, so 5 fits.
  EXPECT_EQ(value->get_width(), 4);
  EXPECT_EQ(value->get_node_type(), FVN_NTYPE_INPUT_VARIABLE);

  // A folded shift is a shift by nothing of a constant.
  ASSERT_TRUE(fvn_parse_equation("compare(constant(200),>," + bus_of(8) + ",cc,uc)", &factory, nullptr));
  // The first step from the root reaches the comparison, the second its left operand, which
  // constant(200) turned into a shift.
  auto* shift = dynamic_cast<const FVN_ADVANCED_TRIGGER_SHIFT*>(
      factory.get_root()->get_input_connection_at(0)->get_input_connection_at(0));
  ASSERT_NE(shift, nullptr);
  EXPECT_EQ(shift->get_operation(), FVN_STYPE_LOGICAL);
  EXPECT_EQ(shift->get_shift_amount(), 0);
  EXPECT_FALSE(shift->get_shift_direction());
  // 200 needs eight bits unsigned, just what the bus on the other side supplies.
  EXPECT_EQ(shift->get_width(), 8);
  EXPECT_EQ(shift->get_input_connection_at(0)->get_node_type(), FVN_NTYPE_INPUT_CONSTANT);

  // So is a run-time value under a shift, which only a worked-out shift
  // puts there; its label stays with that shift.
  ASSERT_TRUE(
      fvn_parse_equation("compare(shift(rotate,left,2,'s':(variable(3))),==,{'a','b','c'},cc,uc)", &factory, nullptr));
  // This is the written rotate by 2. Its input is a second shift, by 0, standing between it and
  // the run-time value.
  const FVN_ADVANCED_TRIGGER_BASE* outer = factory.get_root()->get_input_connection_at(0)->get_input_connection_at(0);
  auto* inner = dynamic_cast<const FVN_ADVANCED_TRIGGER_SHIFT*>(outer->get_input_connection_at(0));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->get_shift_amount(), 0);
  EXPECT_EQ(inner->get_name(), "s");
  EXPECT_EQ(inner->get_input_connection_at(0)->get_node_type(), FVN_NTYPE_INPUT_VARIABLE);
  // The label sits on the inner shift alone; if the value carried it too, the print would have two
  // places to take it from.
  EXPECT_EQ(inner->get_input_connection_at(0)->get_name(), "");

  // Values take their width from the other operand, or from above.
  ASSERT_TRUE(fvn_parse_equation("compare((3&variable(1)),==," + bus_of(12) + ",cc,uc)", &factory, nullptr));
  const FVN_ADVANCED_TRIGGER_BASE* bitwise = factory.get_root()->get_input_connection_at(0)->get_input_connection_at(0);
  // The 12 bits of the right-hand bus pass down through the bitwise node to both values. With no
  // bus anywhere in the comparison there would be no width to hand down, and the text would be
  // refused.
  EXPECT_EQ(bitwise->get_width(), 12);
  EXPECT_EQ(bitwise->get_input_connection_at(0)->get_width(), 12);
  EXPECT_EQ(bitwise->get_input_connection_at(1)->get_width(), 12);

  // A 64-bit unsigned value keeps its bits.
  ASSERT_TRUE(fvn_parse_equation("compare(" + bus_of(64) + ",==,18446744073709551615,cc,uc)", &factory, nullptr));
  auto* wide = dynamic_cast<const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT*>(
      factory.get_root()->get_input_connection_at(0)->get_input_connection_at(1));
  ASSERT_NE(wide, nullptr);
  // Values are kept as signed 64-bit numbers, so 2^64-1, with all 64 bits set, reads as -1 here.
  // Printing the original number back depends on the comparison being unsigned, not on the stored
  // value alone.
  EXPECT_EQ(wide->get_value(), -1);
  EXPECT_EQ(wide->get_width(), 64);

  // The routed condition keeps its nodes as data.
  ASSERT_TRUE(fvn_parse_equation("imbpm('1F',{'a','x\\'y'})", &factory, nullptr));
  auto* routed = dynamic_cast<const FVN_ADVANCED_TRIGGER_IMBPM*>(factory.get_root()->get_input_connection_at(0));
  ASSERT_NE(routed, nullptr);
  EXPECT_EQ(routed->get_input_count(), 0);
  EXPECT_EQ(routed->get_pattern(), "1F");
  // The names stay in the order written, unlike the inputs of a bus, and are stored without their
  // escapes: x\'y in the text becomes x'y.
  EXPECT_EQ(routed->get_node_names(), (std::vector<std::string>{"a", "x'y"}));
}

struct BAD_EQUATION
{
  std::string m_text;
  // Zero-based offset into m_text. It can equal the length when the text stops too early:
  // "and('a'" has 7 characters and is refused at 7.
  int m_position;
  std::string m_message;  // a part of the message
};

TEST(FevlanEquation, UnreadableTextIsRefusedWithPositionAndReason)
{
  // The position shows what is at fault: two operands of different widths point at the comparison,
  // offset 0, while a value too large for its width points at that value, offset 17 for the 2 in
  // "compare({'a'},==,2,cc,uc)". Two signed bits hold -2 to 1, which is why both 2 and -3 are
  // refused there.
  const std::vector<BAD_EQUATION> cases = {
      {"", 0, "empty"},
      {"   ", 3, "empty"},
      {"and('a'", 7, "Expected ')' but found the end"},
      {"'a", 0, "not closed"},
      {"''", 0, "name is empty"},
      {"'a\\x'", 2, "backslash"},
      {"and('a\x01')", 6, "control characters"},
      {"and('a',\x01)", 8, "not printable"},
      {"foo('a')", 0, "Unknown operator 'foo'"},
      {"'a' 'b'", 4, "after the end"},
      {"and('a';'b')", 7, "Expected ')' but found ';'"},
      {"compare({'a'},=,1,cc,uc)", 14, "Expected a relation"},
      {"compare({'a'},TRUE,1,cc,uc)", 14, "fixed comparison writes 1 or 0"},
      {"compare({'a'},1,1,vc,uc)", 14, "run-time comparison writes TRUE"},
      {"compare({'a'},==,1,xc,uc)", 19, "'cc' or 'vc'"},
      {"compare({'a'},==,1,cc,su)", 22, "'sc' or 'uc'"},
      {"compare({'a','b'},==,{'c'},cc,uc)", 0, "different widths (2 and 1 bits)"},
      {"compare(1,==,2,cc,uc)", 0, "input width of this operator cannot be determined"},
      {"compare({'a'},==,2,cc,uc)", 17, "does not fit in 1 bit"},
      {"compare({'a','b'},==,-1,cc,uc)", 21, "negative value"},
      {"compare({'a','b'},==,2,cc,sc)", 21, "does not fit in 2 bits"},
      {"compare({'a','b'},==,-3,cc,sc)", 21, "does not fit in 2 bits"},
      {"compare({'a'},==,99999999999999999999,cc,uc)", 17, "64-bit range"},
      {"compare('a',==,1,cc,uc)", 8, "single bit where a bus is expected"},
      {"and({'a','b'})", 4, "bus where a single bit is expected"},
      {"5", 0, "does not fit in 1 bit"},
      {"{'a',5}", 0, "bus where a single bit"},
      {"mbpm('X',{'a',5})", 14, "does not fit in 1 bit"},
      {"mbpm('X',{(1&0)})", 10, "input width of this operator cannot be determined"},
      {"mbpm('RX',{'a'})", 0, "pattern has 2 characters for 1 input bits"},
      {"mbpm('Q',{'a'})", 6, "only X, L, F, R, H, E, 0 and 1"},
      {"mbpm('X','a')", 9, "detector reads a bus"},
      {"mbpm('X',{'a'}", 14, "Expected ')'"},
      {"mbpm('',{})", 9, "at least one input"},
      {"(&'a')", 2, "single bit where a bus"},
      {"(&1)", 0, "input width of this operator cannot be determined"},
      {"({'a'})", 7, "Expected '#'"},
      {"({'a'}&{'b'}&{'c'})", 12, "exactly two inputs"},
      {"(and('a'))#2", 11, "Only comparisons and detectors"},
      {"((compare({'a'},==,1,cc,uc))#2)#3", 32, "already has a pipeline"},
      {"and('x':('a'),'b')", 4, "design node cannot carry a label"},
      {"and('x':(('a'@2)),'b')", 4, "cannot carry it"},
      {"ec(32,1,e,0,'a')", 3, "1 to 31 bits"},
      {"ec(8,256,e,0,'a')", 5, "1 to 255"},
      {"ec(8,0,e,0,'a')", 5, "1 to 255"},
      {"ec(8,1,q,0,'a')", 7, "'c', 'e' or 's'"},
      {"ec(8,1,e,2,'a')", 9, "0 or 1"},
      {"ec(8,1,e,0,)", 11, "Expected a term"},
      {"ec(8,1,e,0,{'a','b'})", 11, "bus where a single bit"},
      {"shift(logical,up,1,{'a','b'})", 14, "'left' or 'right'"},
      {"shift(sideways,left,1,{'a','b'})", 6, "'logical', 'rotate' or 'arithmetic'"},
      {"compare(shift(logical,left,1,{'a'}),==,1,cc,uc)", 8, "wider than 1 bit"},
      {"compare(shift(logical,left,3000,{'a','b'}),==,1,cc,uc)", 27, "larger than 2048"},
      {"imbpm('1',{'a','b'})", 6, "one condition character per node (1 for 2)"},
      {"imbpm('Q',{'a'})", 7, "only 1, 0, R, F, E and X"},
      {"('a'@-1)", 5, "Expected data delay"},
      {"('a'@70000)", 5, "larger than 65535"},
      {"compare(" + bus_of(2049) + ",==,1,cc,uc)", 8, "wider than 2048 bits"},
      // One past each bounded count.
      {"('a'@65536)", 5, "larger than 65535"},
      {"(compare({'a'},==,1,cc,uc))#65536", 28, "larger than 65535"},
      {"compare(shift(logical,left,2049,{'a','b'}),==,0,cc,uc)", 27, "larger than 2048"},
  };
  for (const BAD_EQUATION& bad : cases)
  {
    FVN_EQUATION_ERROR error;
    std::string message = parse_error(bad.m_text, &error);
    EXPECT_EQ(error.m_position, bad.m_position) << bad.m_text << ": " << message;
    // Only a part is looked for, so the wording around it may change without touching the table.
    EXPECT_NE(message.find(bad.m_message), std::string::npos) << bad.m_text << ": " << message;
  }
}

TEST(FevlanEquation, SizeLimitsAreRefusedNotExhausted)
{
  FVN_EQUATION_ERROR error;

  // Brackets alone, far deeper than any tree may go.
  std::string brackets(100000, '(');
  EXPECT_NE(parse_error(brackets, &error).find("nested too deeply"), std::string::npos);

  // A chain of operators one level deeper than a tree may be (the output
  // and the node are levels too).
  std::string chain(FVN_MAX_TREE_DEPTH - 1, '!');
  EXPECT_NE(parse_error(chain + "'a'", &error).find("nested more than 256 levels"), std::string::npos);
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  // One ! fewer leaves 254 of them; with the output and the node that makes exactly 256 levels,
  // which is accepted.
  EXPECT_TRUE(fvn_parse_equation(chain.substr(1) + "'a'", &factory, nullptr));

  // The fixed parts take 8 characters, so this text is 8 over the limit. The position reported is
  // the limit itself, the offset of the first character that no longer fits.
  std::string long_text = "and(" + std::string(FVN_MAX_EQUATION_LENGTH, ' ') + "'a')";
  EXPECT_NE(parse_error(long_text, &error).find("longer than"), std::string::npos);
  EXPECT_EQ(error.m_position, FVN_MAX_EQUATION_LENGTH);
  // The longest text is read; one character more is refused where it passes.
  std::string longest = "and(" + std::string(FVN_MAX_EQUATION_LENGTH - 8, ' ') + "'a')";
  ASSERT_EQ(longest.size(), 1048576u);
  FVN_ADVANCED_TRIGGER_FACTORY longest_tree;
  EXPECT_TRUE(fvn_parse_equation(longest, &longest_tree, nullptr));
  // The added blank would be ignored between tokens, yet it counts towards the length.
  EXPECT_EQ(parse_error(longest + " ", &error), "The equation is longer than 1048576 characters.");
  EXPECT_EQ(error.m_position, 1048576);

  std::string many = "and(";
  // Each round adds four characters, about 262,000 in all. That is well below the length limit, so
  // the limit on objects is the one that stops this text.
  for (int i = 0; i < FVN_MAX_NODES; ++i)
    many += "'n',";
  many += "'n')";
  EXPECT_NE(parse_error(many, &error).find("more than 65536 objects"), std::string::npos);
  // The output, the and and 65534 nodes are as many objects as a tree may
  // hold; one node more is refused.
  std::string most = "and('n'";
  // Starts at 1 because one node is already written: 65533 more make 65534, and the output and the
  // and bring the total to 65536.
  for (int i = 1; i < 65534; ++i)
    most += ",'n'";
  FVN_ADVANCED_TRIGGER_FACTORY full;
  ASSERT_TRUE(fvn_parse_equation(most + ")", &full, &error)) << error.m_message;
  EXPECT_EQ(full.get_node_count(), 65536);
  EXPECT_EQ(parse_error(most + ",'n')", &error), "The condition has more than 65536 objects.");
}

// Random edits of valid equations never crash the reader: each text either
// reads into a tree whose printed form reads back to the same print, or is
// refused with a position inside the text and a reason.
TEST(FevlanEquation, MangledTextIsReadOrRefusedSafely)
{
  const std::vector<std::string> seeds = {
      "('x\\'y':(compare(shift(rotate,right,1,{'a','b','c'}),>=,constant(6),cc,uc)))#3",
      "and(mbpm('R0',{('a'@2),'b'}),imbpm('1F',{'c','d'}),ec(8,10,e,1,!'e'))",
      "compare(({'a','b'}&variable(2)),!=,~(1^2),vc,sc)",
      "'r':(or((&{'a','b'}),xor('c',0)))",
  };
  // Mostly characters the notation uses, so that many edits stay close to valid text, plus two
  // bytes that are not printable ASCII.
  const std::string alphabet = "(){},:'@#&|^~!<>=-019aAceXvsbr\\ \x01\xff";
  // The fixed seed makes every run try the same texts, so a failing one can be repeated. The
  // standard fixes the sequence of mt19937, and taking remainders instead of using a distribution
  // keeps the choices the same across libraries.
  std::mt19937 random(20240611u);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round)
  {
    std::string text = seeds[random() % seeds.size()];
    int edits = 1 + static_cast<int>(random() % 4);
    // An erase can empty the text; the check stops the edits then, because the remainder by a size
    // of 0 below would be undefined.
    for (int e = 0; e < edits && !text.empty(); ++e)
    {
      // Always the index of an existing character, so an insertion goes before one and never after
      // the last.
      size_t at = random() % text.size();
      char c = alphabet[random() % alphabet.size()];
      switch (random() % 3)
      {
      case 0:
        text.insert(at, 1, c);
        break;
      case 1:
        text.erase(at, 1);
        break;
      default:
        text[at] = c;
        break;
      }
    }
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    FVN_EQUATION_ERROR error;
    if (fvn_parse_equation(text, &factory, &error))
    {
      ++accepted;
      std::string printed = fvn_print_equation(factory.get_root());
      FVN_ADVANCED_TRIGGER_FACTORY again;
      ASSERT_TRUE(fvn_parse_equation(printed, &again, &error)) << text << " -> " << printed << ": " << error.m_message;
      // The edited text need not equal its print, for instance if it gained a blank. What must
      // hold is that printing settles: reading the print and printing again changes nothing.
      EXPECT_EQ(fvn_print_equation(again.get_root()), printed);
    }
    else
    {
      EXPECT_GE(error.m_position, 0) << text;
      // The size itself is allowed, since a text that ends too early is refused at its end.
      EXPECT_LE(error.m_position, static_cast<int>(text.size())) << text;
      EXPECT_FALSE(error.m_message.empty()) << text;
      EXPECT_EQ(factory.get_node_count(), 0);
    }
  }
  // Without this the loop could pass with every text refused and the print check never run.
  EXPECT_GT(accepted, 0);
}

// Trees made with the factory print in the same notation, including shapes
// the reader itself never makes.
TEST(FevlanEquation, FactoryTreesPrintInTheNotation)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  FVN_ADVANCED_TRIGGER_OUTPUT* root = factory.create_output();
  root->set_name("unused");
  // An output without an input prints as nothing, even though it has a name. The name appears in
  // the final print, once there is a condition to label.
  EXPECT_EQ(fvn_print_equation(root), "");

  FVN_ADVANCED_TRIGGER_LOGICAL* both = factory.create_logical(FVN_LTYPE_AND);
  // Four pattern characters for four input bits: the node a directly and three more through the
  // bus.
  FVN_ADVANCED_TRIGGER_MBPM* detector = factory.create_mbpm("XXXX");
  FVN_ADVANCED_TRIGGER_CONCAT* bus = factory.create_concat();
  FVN_ADVANCED_TRIGGER_INPUT_NODE* x = factory.create_input_node("x");
  FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* always = factory.create_compare_constant(FVN_CTYPE_TRUE, false);
  FVN_ADVANCED_TRIGGER_CONCAT* left = factory.create_concat();
  FVN_ADVANCED_TRIGGER_CONCAT* right = factory.create_concat();
  // The && runs these calls from left to right, and the order of connecting is the order of the
  // inputs, so the detector prints before the comparison.
  ASSERT_TRUE(factory.connect(root, both) && factory.connect(both, detector) && factory.connect(both, always));
  // A detector fed directly by a node and a bus; the bus's delay reaches
  // the node without one of its own.
  ASSERT_TRUE(factory.connect(detector, factory.create_input_node("a")) && factory.connect(detector, bus));
  ASSERT_TRUE(factory.connect(bus, factory.create_input_node("c")) && factory.connect(bus, x) &&
              factory.connect(bus, factory.create_input_node("b")));
  // Set after the bus was connected, and still seen by the print.
  bus->set_delay(3);
  x->set_delay(1);
  ASSERT_TRUE(factory.connect(always, left) && factory.connect(always, right));
  ASSERT_TRUE(factory.connect(left, factory.create_input_node("p")) &&
              factory.connect(right, factory.create_input_node("q")));
  const std::string printed = fvn_print_equation(root);
  // The bus was filled as c, x, b and prints the other way round, most significant first. Its
  // delay of 3 goes to b and c, while x keeps its own 1 and a, outside the bus, gets none. The
  // detector's direct inputs print in the order they were connected.
  EXPECT_EQ(printed, "'unused':(and(mbpm('XXXX',{'a',{('b'@3),('x'@1),('c'@3)}}),compare({'p'},1,{'q'},cc,uc)))");
  FVN_ADVANCED_TRIGGER_FACTORY again;
  ASSERT_TRUE(fvn_parse_equation(printed, &again, nullptr));
  // Compares prints, not nodes, because the tree read back need not have the shape of the one
  // built by hand.
  EXPECT_EQ(fvn_print_equation(again.get_root()), printed);
}

// ------------------------------------------------------------ factory

TEST(FevlanFactory, MakersRefuseArgumentsOutOfRange)
{
  // A maker that refuses returns null and adds nothing, which the node count of 0 after these
  // calls confirms. The casts make enumeration values beyond those the maker accepts.
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  EXPECT_EQ(factory.create_input_constant(1, 0), nullptr);
  EXPECT_EQ(factory.create_input_variable(1, FVN_MAX_BUS_WIDTH + 1), nullptr);
  EXPECT_EQ(factory.create_compare_constant(static_cast<FVN_COMPARE_TYPE>(8), false), nullptr);
  EXPECT_EQ(factory.create_bitwise(static_cast<FVN_LOGIC_TYPE>(1)), nullptr);
  // A not is made with create_logical; this maker is for reductions of a bus to one bit, such as
  // (|{'a','b'}).
  EXPECT_EQ(factory.create_unary(FVN_LTYPE_NOT), nullptr);
  EXPECT_EQ(factory.create_shift(static_cast<FVN_SHIFT_TYPE>(3), 1, false), nullptr);
  EXPECT_EQ(factory.create_shift(FVN_STYPE_LOGICAL, -1, false), nullptr);
  EXPECT_EQ(factory.create_event_counter(static_cast<FVN_EVENT_TYPE>(3), false, 8, 1), nullptr);
  EXPECT_EQ(factory.create_event_counter(FVN_ETYPE_EVENT, false, 0, 1), nullptr);
  EXPECT_EQ(factory.create_event_counter(FVN_ETYPE_EVENT, false, 32, 1), nullptr);
  // Eight bits count to 255 at most, so 256 is one too many. The call accepted further down uses
  // 0x7FFFFFFF, 2^31-1, the largest count for 31 bits.
  EXPECT_EQ(factory.create_event_counter(FVN_ETYPE_EVENT, false, 8, 256), nullptr);
  EXPECT_EQ(factory.get_node_count(), 0);

  ASSERT_NE(factory.create_output(), nullptr);
  // A factory has one output at a time. The second request is refused and the first stays the
  // root, as the delay checks below rely on.
  EXPECT_EQ(factory.create_output(), nullptr);
  EXPECT_NE(factory.create_event_counter(FVN_ETYPE_STATE, true, 31, 0x7FFFFFFF), nullptr);
  EXPECT_FALSE(factory.get_root()->set_delay(-1));
  EXPECT_FALSE(factory.get_root()->set_delay(FVN_MAX_DELAY + 1));
  // A refused delay leaves the old value in place rather than being cut to the nearest limit.
  EXPECT_EQ(factory.get_root()->get_delay(), 0);
  factory.clear();
  EXPECT_EQ(factory.get_root(), nullptr);
  EXPECT_EQ(factory.get_node_count(), 0);
}

TEST(FevlanFactory, ConnectKeepsEveryTreeATree)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  FVN_ADVANCED_TRIGGER_FACTORY other;
  FVN_ADVANCED_TRIGGER_OUTPUT* root = factory.create_output();
  FVN_ADVANCED_TRIGGER_LOGICAL* outer = factory.create_logical(FVN_LTYPE_AND);
  FVN_ADVANCED_TRIGGER_LOGICAL* inner = factory.create_logical(FVN_LTYPE_OR);
  FVN_ADVANCED_TRIGGER_LOGICAL* negate = factory.create_logical(FVN_LTYPE_NOT);
  FVN_ADVANCED_TRIGGER_INPUT_NODE* a = factory.create_input_node("a");
  FVN_ADVANCED_TRIGGER_INPUT_NODE* b = factory.create_input_node("b");
  FVN_ADVANCED_TRIGGER_INPUT_NODE* foreign = other.create_input_node("x");
  // Two separate pieces to start with: output, outer and inner in one chain, and negate with a in
  // another.
  ASSERT_TRUE(factory.connect(root, outer));
  ASSERT_TRUE(factory.connect(outer, inner));
  ASSERT_TRUE(factory.connect(negate, a));

  EXPECT_FALSE(factory.connect(nullptr, b));
  EXPECT_FALSE(factory.connect(outer, nullptr));
  EXPECT_FALSE(factory.connect(outer, foreign));  // another factory's node
  EXPECT_FALSE(factory.connect(outer, root));     // the output feeds nothing
  EXPECT_FALSE(factory.connect(outer, inner));    // already feeds a node
  EXPECT_FALSE(factory.connect(inner, inner));    // itself
  EXPECT_FALSE(factory.connect(inner, outer));    // its own consumer
  EXPECT_FALSE(factory.connect(root, b));         // the output has its input
  EXPECT_FALSE(factory.connect(negate, b));       // a not has one input
  EXPECT_FALSE(factory.connect(a, b));            // a design node has none
  // A refused connect changes neither end: outer still has inner as its only input, and b still
  // feeds nothing, so it can be connected below.
  EXPECT_EQ(outer->get_input_count(), 1);
  EXPECT_EQ(b->get_output_connection(), nullptr);

  // Joins the second piece to the first as a whole; negate brings a along.
  EXPECT_TRUE(factory.connect(inner, negate));
  EXPECT_TRUE(factory.connect(inner, b));
  EXPECT_EQ(fvn_print_equation(root), "and(or(!'a','b'))");
  EXPECT_EQ(fvn_print_equation(nullptr), "");
}

TEST(FevlanFactory, DepthAndSizeStayBounded)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  // A chain grown from the top and one grown from the bottom both stop at
  // the depth limit.
  FVN_ADVANCED_TRIGGER_BASE* top = factory.create_output();
  // The output is level 1 and the loop adds 255 nots, so top ends at level 256 and a node below it
  // would be at 257.
  for (int depth = 1; depth < FVN_MAX_TREE_DEPTH; ++depth)
  {
    FVN_ADVANCED_TRIGGER_BASE* next = factory.create_logical(FVN_LTYPE_NOT);
    ASSERT_TRUE(factory.connect(top, next)) << depth;
    top = next;
  }
  EXPECT_FALSE(factory.connect(top, factory.create_input_node("a")));

  // This chain never gets an output, and the limit holds for it all the same.
  FVN_ADVANCED_TRIGGER_BASE* bottom = factory.create_input_node("b");
  for (int depth = 1; depth < FVN_MAX_TREE_DEPTH; ++depth)
  {
    FVN_ADVANCED_TRIGGER_BASE* next = factory.create_logical(FVN_LTYPE_NOT);
    ASSERT_TRUE(factory.connect(next, bottom)) << depth;
    bottom = next;
  }
  FVN_ADVANCED_TRIGGER_BASE* above = factory.create_logical(FVN_LTYPE_NOT);
  // The new not has nothing above it, so its own level cannot cause the refusal; connect has to
  // count the 256 levels below bottom as well.
  EXPECT_FALSE(factory.connect(above, bottom));

  // The last object a tree may hold is made; one more is refused.
  while (factory.get_node_count() < FVN_MAX_NODES - 1)
    ASSERT_NE(factory.create_concat(), nullptr);
  // Objects count whether connected or not. The loop stops at 65535, so this node takes the last
  // place.
  EXPECT_NE(factory.create_input_node("c"), nullptr);
  EXPECT_EQ(factory.get_node_count(), 65536);
  EXPECT_EQ(factory.create_input_node("d"), nullptr);
}

// ------------------------------------------------------------ latency

TEST(FevlanLatency, PipelinesAddUpAlongTheSlowestPath)
{
  struct CASE
  {
    std::string m_equation;
    int m_latency;
  };
  // The output gives 1 by itself, and of several inputs only the slowest counts: with branches of
  // 3 and 5 the result is 1 + 5 = 6. Delays in series add up, so the detector with 3 over a
  // comparison with 2 also gives 6. The counter adds nothing of its own: 1 + 4 = 5.
  const std::vector<CASE> cases = {
      {"'a'", 1},
      {"and(('a'@7),'b')", 1},  // a data delay reads an older sample
      {"(compare({'a'},==,1,cc,uc))#3", 4},
      {"and((compare({'a'},==,1,cc,uc))#3,(mbpm('X',{'b'}))#5)", 6},
      {"(mbpm('XX',{(compare({'a'},==,1,cc,uc))#2,'b'}))#3", 6},
      {"ec(8,1,e,0,(mbpm('R',{'a'}))#4)", 5},
  };
  for (const CASE& c : cases)
  {
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(fvn_parse_equation(c.m_equation, &factory, nullptr)) << c.m_equation;
    EXPECT_EQ(factory.get_root()->get_pipeline_latency(), c.m_latency) << c.m_equation;
  }

  // Delays on any other node are registers behind it; the output's own
  // delay counts too.
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  FVN_ADVANCED_TRIGGER_OUTPUT* root = factory.create_output();
  FVN_ADVANCED_TRIGGER_UNARY* reduction = factory.create_unary(FVN_LTYPE_OR);
  FVN_ADVANCED_TRIGGER_SHIFT* shift = factory.create_shift(FVN_STYPE_ROTATE, 1, true);
  FVN_ADVANCED_TRIGGER_CONCAT* bus = factory.create_concat();
  FVN_ADVANCED_TRIGGER_INPUT_NODE* a = factory.create_input_node("a");
  FVN_ADVANCED_TRIGGER_INPUT_NODE* b = factory.create_input_node("b");
  // A single chain from the output through the reduction and the shift to a bus of two nodes, each
  // with a part in the sum checked below except where its delay only reads older data.
  ASSERT_TRUE(factory.connect(root, reduction) && factory.connect(reduction, shift) && factory.connect(shift, bus) &&
              factory.connect(bus, a) && factory.connect(bus, b));
  root->set_delay(2);
  shift->set_delay(3);
  bus->set_delay(9);
  a->set_delay(4);
  // The 1 of the output itself, its delay of 2 and the shift's 3. The 9 on the bus and the 4 on a
  // add nothing, since they are data delays.
  EXPECT_EQ(root->get_pipeline_latency(), 1 + 2 + 3);
  // Asked at the shift, the sum covers only that node and what lies below it, so the output's 1
  // and 2 are missing.
  EXPECT_EQ(shift->get_pipeline_latency(), 3);
}

}  // namespace
