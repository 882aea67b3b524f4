// The equation text of advanced trigger conditions and the checks made while writing it.
#include "condition_builder.h"

#include <advanced_trigger/wexa_object_view.h>

#include <kernov/krn_data.h>

#include <wexa_test_support.h>

#include <climits>
#include <functional>

namespace
{

typedef CONDITION_BUILDER B;
// Expected text of the eight-node bus that nodes_bus(8) builds. Cases put it in place of %1, so a
// change in how a bus is written shows up in all of them at once.
const char* const BUS8 = "{'n0','n1','n2','n3','n4','n5','n6','n7'}";

// One tree and the text expected from it. m_build gets a fresh builder and returns the object at
// which the check starts, which need not be a result object.
struct EQUATION_CASE
{
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* m_name;
  std::function<WEXA_OBJECT*(B&)> m_build;
  QString m_normal;
  // Because empty stands for "same text", a row cannot expect an empty power-up text next to a
  // non-empty normal one.
  QString m_power_up;  // empty: the same as m_normal
};

// Power-up values of a block, written into its power-up bank.
void power_up_int(WEXA_OBJECT* object, int id, int value)
{
  // The bank argument keeps the normal value as the builder set it, so one object can hold two
  // values for the same id.
  object->get_property().set_int_value(id, value, WEXA_PROPERTY_BANK_POWER_UP);
}
void power_up_text(WEXA_OBJECT* object, int id, const QString& text)
{
  object->get_property().set_string_text(id, text, WEXA_PROPERTY_BANK_POWER_UP);
}

// Power-up values that a row leaves unset fall back to defaults, which the expected texts pin
// down: a detector pattern becomes all X, a shift goes left by 0 and a variable bus value is 0.
const EQUATION_CASE EQUATION_CASES[] = {
    {"operands_sorted_and_relation_mirrored",
     [](B& b) {
       // Kind 5 with the bus as first operand means bus > 3. Sorting puts the value in front, so
       // the relation has to flip to 3 < bus to keep its meaning.
       return b.result(b.compare(5, {b.bus({b.node("a"), b.node("b")}), b.value("3")}));
     },
     "compare(3,<,{'a','b'},cc,uc)", ""},
    {"variable_comparison_reads_each_trigger",
     [](B& b)
     {
       // The false arguments make both the value and the comparison variable. Normal reads bus >
       // 3, written as 3 < bus; power-up reads kind 0 with value 1, bus < 1, written as 1 > bus.
       WEXA_OBJECT* value = b.value("3", WEXA_FORMAT_DECIMAL, false);
       WEXA_OBJECT* c = b.compare(5, {b.bus({b.node("a"), b.node("b")}), value}, false);
       power_up_int(c, WEXA_INT_COMPARISON, 0);
       power_up_text(value, WEXA_TEXT_BUS_VALUE, "1");
       return b.result(c);
     },
     "compare(variable(3),<,{'a','b'},vc,uc)", "compare(variable(1),>,{'a','b'},vc,uc)"},
    {"constant_comparison_shares_its_values",
     [](B& b)
     {
       // Value and comparison are constant here, so the two power-up writes below must have no
       // effect: both triggers get 2 > bus.
       WEXA_OBJECT* value = b.value("2");
       WEXA_OBJECT* c = b.compare(0, {b.bus({b.node("a"), b.node("b")}), value});
       power_up_int(c, WEXA_INT_COMPARISON, 3);
       power_up_text(value, WEXA_TEXT_BUS_VALUE, "1");
       return b.result(c);
     },
     "compare(2,>,{'a','b'},cc,uc)", ""},
    {"bus_lsb_first_passes_its_delay_to_nodes",
     [](B& b) {
       // The flag lists the least significant node first, which turns a, b into b, a. The bus
       // delay of 2 has no text of its own and appears on the nodes.
       return b.bus({b.node("a"), b.node("b")}, true, 2);
     },
     "{('b'@2),('a'@2)}", ""},
    {"node_keeps_its_own_delay",
     [](B& b) {
       // A delay set on a node wins over that of its bus: a stays at 3, while b, which has none,
       // takes the 2.
       return b.bus({b.node("a", 3), b.node("b")}, false, 2);
     },
     "{('a'@3),('b'@2)}", ""},
    {"detector_without_pattern_matches_anything",
     [](B& b) {
       // An empty pattern is filled with one X per input bit, so two nodes give XX and no length
       // error.
       return b.detector("", {b.node("a"), b.node("b")});
     },
     "mbpm('XX',{'a','b'})", ""},
    {"detector_pattern_per_trigger",
     [](B& b)
     {
       WEXA_OBJECT* d = b.detector("R0", {b.node("a"), b.node("b")});
       power_up_text(d, WEXA_TEXT_PATTERN, "F1");
       return d;
     },
     "mbpm('R0',{'a','b'})", "mbpm('F1',{'a','b'})"},
    {"detector_over_one_bus_uses_its_braces",
     [](B& b) {
       // With a bus as the sole input its own braces serve as the list, so the text has one pair
       // and not two. The power-up pattern is unset and becomes XX.
       return b.detector("R0", {b.bus({b.node("a"), b.node("b")})});
     },
     "mbpm('R0',{'a','b'})", "mbpm('XX',{'a','b'})"},
    {"label_and_pipeline_wrap_the_body",
     [](B& b)
     {
       // The order of wrapping matters: the body gets its parentheses, the label goes in front of
       // them, and the pipeline length follows an outer pair. Quote and backslash in the label are
       // each escaped with a backslash.
       WEXA_OBJECT* c = b.compare(2, {b.bus({b.node("a"), b.node("b")}), b.value("1")});
       c->get_property().set_int_value(WEXA_INT_PIPELINE_LENGTH, 3);
       c->set_name(QStringLiteral("x'y\\z"));
       return c;
     },
     "('x\\'y\\\\z':(compare(1,==,{'a','b'},cc,uc)))#3", ""},
    {"label_replaces_own_parentheses",
     [](B& b)
     {
       // The operator already brings parentheses, so the label is followed by that one pair and no
       // second is added. The operands are also sorted, a,b before c,d.
       WEXA_OBJECT* o = b.bitwise(1, {b.bus({b.node("c"), b.node("d")}), b.bus({b.node("a"), b.node("b")})});
       o->set_name(QStringLiteral("m"));
       return o;
     },
     "'m':({'a','b'}&{'c','d'})", ""},
    {"node_names_are_escaped", [](B& b) { return b.node(QStringLiteral("top|x'y\\")); }, "'top|x\\'y\\\\'", ""},
    {"logical_inputs_sorted",
     [](B& b) {
       // Inputs are written in sorted order, not in the order attached: the quoted names come
       // before the bare constant 0.
       return b.logical(1, {b.node("b"), b.bit(false), b.node("a")});
     },
     "and('a','b',0)", ""},
    {"logical_not_and_complement_without_parentheses",
     [](B& b) { return b.logical(0, {b.op(WEXA_TYPE_REDUCTION, 1, {b.bitwise(0, {b.bus({b.node("a")})})})}); },
     "!(|~{'a'})", ""},
    {"variable_bit_values",
     [](B& b)
     {
       // The stored bit value runs opposite to the text: the power-up bank gets 1 here and the
       // equation reads variable(0). The constant bit attached second sorts first.
       WEXA_OBJECT* high = b.bit(true, false);
       power_up_int(high, WEXA_INT_BIT_VALUE, 1);
       return b.logical(2, {high, b.bit(true)});
     },
     "or(1,variable(1))", "or(1,variable(0))"},
    {"constant_unsigned_true_is_a_bit",
     [](B& b) {
       // Kind 6 is the comparison that is true for any input. Unsigned, it shrinks to the bit 1
       // and its operands vanish from the text.
       return b.compare(6, {b.bus({b.node("a"), b.node("b")}), b.bus({b.node("c"), b.node("d")})});
     },
     "1", ""},
    {"constant_signed_true_stays_a_comparison",
     [](B& b) {
       // The signed form is kept as a full comparison with 1 in the place of the relation, and its
       // operands are still sorted.
       return b.compare(6, {b.bus({b.node("c"), b.node("d")}), b.bus({b.node("a"), b.node("b")})}, true, true);
     },
     "compare({'a','b'},1,{'c','d'},cc,sc)", ""},
    {"routed_condition_without_nodes", [](B& b) { return b.make(WEXA_TYPE_ROUTED_CONDITION); }, "imbpm()", ""},
    {"routed_condition_per_trigger",
     [](B& b)
     {
       // The conditions are stored once per trigger, but the node names are shared, so both texts
       // list the same nodes. The quote in a name is escaped here too.
       WEXA_OBJECT* o = b.make(WEXA_TYPE_ROUTED_CONDITION);
       o->set_conditions(QStringLiteral("1R"));
       o->set_power_up_conditions(QStringLiteral("0F"));
       o->set_condition_node_names({QStringLiteral("a"), QStringLiteral("x'y")});
       return o;
     },
     "imbpm('1R',{'a','x\\'y'})", "imbpm('0F',{'a','x\\'y'})"},
    {"event_counter",
     [](B& b)
     {
       // The leading 8 is the bit length of the maximum, 255, and is the same for both triggers.
       // The power-up writes change the count and the two fields after it.
       WEXA_OBJECT* c = b.counter(1, true, 10, 255, {b.node("a")});
       power_up_int(c, WEXA_INT_COUNTER_VALUE, 20);
       power_up_int(c, WEXA_INT_COUNTER_TYPE, 0);
       power_up_int(c, WEXA_INT_COUNTER_HOLD, 1);
       return b.result(c);
     },
     "ec(8,10,e,1,'a')", "ec(8,20,c,0,'a')"},
    {"shift_of_a_decimal_constant_is_folded",
     [](B& b)
     {
       // A constant decimal input lets the shift be worked out while writing: 3 shifted left by 2
       // is 12 for normal, and 3 shifted right by 1 is 1 for power-up.
       WEXA_OBJECT* s = b.shift(0, 0, 2, {b.value("3")});
       power_up_int(s, WEXA_INT_SHIFT_DIRECTION, 1);
       power_up_int(s, WEXA_INT_SHIFT_DISTANCE, 1);
       return b.compare(2, {s, b.nodes_bus(8)});
     },
     QStringLiteral("compare(constant(12),==,%1,cc,uc)").arg(BUS8),
     QStringLiteral("compare(constant(1),==,%1,cc,uc)").arg(BUS8)},
    {"shift_of_a_hexadecimal_constant_is_not_folded",
     [](B& b) {
       // The same shift with a hexadecimal input is written out in full. With no power-up distance
       // set, that trigger shows a distance of 0.
       return b.compare(2, {b.shift(0, 0, 2, {b.value("3", WEXA_FORMAT_HEXADECIMAL)}), b.nodes_bus(8)});
     },
     QStringLiteral("compare(shift(logical,left,2,3),==,%1,cc,uc)").arg(BUS8),
     QStringLiteral("compare(shift(logical,left,0,3),==,%1,cc,uc)").arg(BUS8)},
    {"shift_of_a_variable_constant_stays_variable",
     [](B& b) {
       // Type 1 rotates, and the width of 8 comes from the other operand. 129 is 0x81; a left
       // rotation by 9 in 8 bits equals one by 1 and gives 0x03, hence variable(3).
       return b.compare(2, {b.shift(1, 0, 9, {b.value("129", WEXA_FORMAT_DECIMAL, false)}), b.nodes_bus(8)});
     },
     QStringLiteral("compare(variable(3),==,%1,cc,uc)").arg(BUS8),
     QStringLiteral("compare(variable(0),==,%1,cc,uc)").arg(BUS8)},
    {"shift_distance_limited_to_the_width", [](B& b) { return b.shift(0, 1, 10, {b.nodes_bus(4)}); },
     "shift(logical,right,4,{'n0','n1','n2','n3'})", "shift(logical,left,0,{'n0','n1','n2','n3'})"},
    {"hexadecimal_value_unsigned",
     [](B& b) {
       // Read without sign, FF in 8 bits is 255. The signed case below reads the same digits as
       // two's complement and gets -1.
       return b.compare(2, {b.nodes_bus(8), b.value("FF", WEXA_FORMAT_HEXADECIMAL)});
     },
     QStringLiteral("compare(255,==,%1,cc,uc)").arg(BUS8), ""},
    {"hexadecimal_value_signed",
     [](B& b) {
       return b.compare(2, {b.nodes_bus(8), b.value("FF", WEXA_FORMAT_HEXADECIMAL)}, true, true);
     },
     QStringLiteral("compare(-1,==,%1,cc,sc)").arg(BUS8), ""},
    {"negative_decimal_value_signed",
     [](B& b) {
       // -128 is the lowest value 8 signed bits can hold; ERROR_CASES has -129 as the first one
       // refused.
       return b.compare(2, {b.nodes_bus(8), b.value("-128")}, true, true);
     },
     QStringLiteral("compare(-128,==,%1,cc,sc)").arg(BUS8), ""},
    {"octal_binary_and_ascii_values",
     [](B& b)
     {
       // Octal 17 is 15, binary 101 is 5 and the character A is 65. The expected order 15, 5, 65
       // is that of text, not of number. Kind 4, bus >= 65, is mirrored to 65 <= bus.
       return b.logical(1, {b.compare(2, {b.nodes_bus(8), b.value("17", WEXA_FORMAT_OCTAL)}),
                            b.compare(3, {b.nodes_bus(8, "m"), b.value("101", WEXA_FORMAT_BINARY)}),
                            b.compare(4, {b.nodes_bus(8, "k"), b.value("A", WEXA_FORMAT_ASCII)})});
     },
     "and(compare(15,==,{'n0','n1','n2','n3','n4','n5','n6','n7'},cc,uc),"
     "compare(5,!=,{'m0','m1','m2','m3','m4','m5','m6','m7'},cc,uc),"
     "compare(65,<=,{'k0','k1','k2','k3','k4','k5','k6','k7'},cc,uc))",
     ""},
    // The printable characters run from ' ' to '~'.
    {"ascii_value_of_the_first_and_last_printable_characters",
     [](B& b) {
       // The first character takes the high byte: 32 * 256 + 126 = 8318, so two characters need
       // the 16 nodes.
       return b.compare(2, {b.nodes_bus(16), b.value(QStringLiteral(" ~"), WEXA_FORMAT_ASCII)});
     },
     "compare(8318,==,{'n0','n1','n2','n3','n4','n5','n6','n7','n8','n9','n10','n11','n12','n13','n14','n15'},cc,uc)",
     ""},
};

class EQUATION_TEST : public ::testing::TestWithParam<EQUATION_CASE>
{
};

// Both checks run on the same tree, normal first, so this also shows that writing one trigger's
// text leaves the values of the other intact.
TEST_P(EQUATION_TEST, writes_the_checked_text_for_both_triggers)
{
  B b;
  WEXA_OBJECT* top = GetParam().m_build(b);
  const EQUATION_CHECK normal = b.check(top, false);
  EXPECT_EQ(normal.m_text, GetParam().m_normal);
  EXPECT_EQ(normal.m_error, WEXA_EQUATION_OK) << wexa_equation_error_text(normal.m_error);
  const EQUATION_CHECK power_up = b.check(top, true);
  EXPECT_EQ(power_up.m_text, GetParam().m_power_up.isEmpty() ? GetParam().m_normal : GetParam().m_power_up);
  EXPECT_EQ(power_up.m_error, WEXA_EQUATION_OK) << wexa_equation_error_text(power_up.m_error);
}

INSTANTIATE_TEST_SUITE_P(ADVANCED_TRIGGER, EQUATION_TEST, ::testing::ValuesIn(EQUATION_CASES),
                         [](const ::testing::TestParamInfo<EQUATION_CASE>& info) { return info.param.m_name; });

// ---------------------------------------------------------------- checker

struct ERROR_CASE
{
  // Used as part of the test's name, with the same limits as in EQUATION_CASE.
  const char* m_name;
  // Builds the tree and names the object at fault.
  std::function<WEXA_OBJECT*(B&, WEXA_OBJECT*& fault)> m_build;
  // Trigger level passed to the check. It matters for counters, which are accepted at level 1 and
  // reported at level 2.
  int m_level;
  // Written as a plain number, so that renumbering the error codes makes the table fail instead of
  // following along.
  int m_error;
  const char* m_message;
  // The text is produced in spite of the error. Refused bus values appear as 0 and counter values
  // are limited to their range: 9 with a maximum of 5 gives ec(3,5,...).
  QString m_text;
};

// A builder that returns "fault = ..." blames the top object itself; the others assign fault to an
// inner object and return the tree around it.
const ERROR_CASE ERROR_CASES[] = {
    {"width_undetermined",
     [](B& b, WEXA_OBJECT*& fault) {
       // A constant has no width of its own and takes it from the other operand. With constants on
       // both sides there is nothing to take, and both are written as 0.
       return fault = b.compare(2, {b.value("1"), b.value("2")});
     },
     1, 2, "Input width cannot be determined.", "compare(0,==,0,cc,uc)"},
    {"widths_differ",
     [](B& b, WEXA_OBJECT*& fault) {
       return fault = b.compare(2, {b.bus({b.node("b"), b.node("c")}), b.bus({b.node("a")})});
     },
     1, 3, "Input objects have different output widths.", "compare({'a'},==,{'b','c'},cc,uc)"},
    {"no_inputs", [](B& b, WEXA_OBJECT*& fault) { return fault = b.logical(1, {}); }, 1, 4,
     "Object does not have enough inputs.", "and()"},
    {"result_without_input", [](B& b, WEXA_OBJECT*& fault) { return fault = b.result(); }, 1, 5,
     "Object has an incorrect number of inputs.", ""},
    {"bus_into_a_bit_input", [](B& b, WEXA_OBJECT*& fault) { return fault = b.result(b.bus({b.node("a")})); }, 1, 5,
     "Object has an incorrect number of inputs.", "{'a'}"},
    {"node_without_name",
     [](B& b, WEXA_OBJECT*& fault) {
       // The nameless node leaves an empty place in the list, which sorts before 'a'.
       return b.logical(2, {fault = b.node(""), b.node("a")});
     },
     1, 6, "Node object is missing a node name.", "or(,'a')"},
    {"pattern_characters",
     [](B& b, WEXA_OBJECT*& fault) {
       // The length is right for two nodes, so it is the character 2 alone that raises the error.
       return fault = b.detector("R2", {b.node("a"), b.node("b")});
     },
     1, 10, "The pattern specified contains invalid characters.", "mbpm('R2',{'a','b'})"},
    {"pattern_quote_is_escaped",
     [](B& b, WEXA_OBJECT*& fault) {
       // Even a refused pattern is escaped, so a quote in it cannot end the quoted text early.
       return fault = b.detector("R'", {b.node("a"), b.node("b")});
     },
     1, 10, "The pattern specified contains invalid characters.", "mbpm('R\\'',{'a','b'})"},
    {"pattern_too_short",
     [](B& b, WEXA_OBJECT*& fault) {
       return fault = b.detector("R", {b.node("a"), b.node("b")});
     },
     1, 11, "The pattern specified doesn't contain enough characters.", "mbpm('R',{'a','b'})"},
    {"pattern_too_long",
     [](B& b, WEXA_OBJECT*& fault) {
       return fault = b.detector("R0X", {b.node("a"), b.node("b")});
     },
     1, 12, "The pattern specified contains too many characters.", "mbpm('R0X',{'a','b'})"},
    {"later_rule_wins", [](B& b, WEXA_OBJECT*& fault) { return fault = b.detector("1", {}); }, 1, 12,
     "The pattern specified contains too many characters.", "mbpm('1',)"},
    {"counter_outside_level_1",
     [](B& b, WEXA_OBJECT*& fault) { return b.result(fault = b.counter(1, true, 10, 255, {b.node("a")})); }, 2, 13,
     "Counter Operators can only be used in Advanced Trigger 1.", "ec(8,10,e,1,'a')"},
    {"value_above_signed_width",
     [](B& b, WEXA_OBJECT*& fault) {
       // Eight signed bits reach 127, so 200 is refused although it would fit unsigned. The value
       // is blamed, not the comparison that sets the width.
       return b.compare(2, {b.nodes_bus(8), fault = b.value("200")}, true, true);
     },
     1, 8, "The value is larger than the output bus width.", QStringLiteral("compare(0,==,%1,cc,sc)").arg(BUS8)},
    {"negative_value_above_signed_width",
     [](B& b, WEXA_OBJECT*& fault) {
       return b.compare(2, {b.nodes_bus(8), fault = b.value("-129")}, true, true);
     },
     1, 8, "The value is larger than the output bus width.", QStringLiteral("compare(0,==,%1,cc,sc)").arg(BUS8)},
    {"value_above_width",
     [](B& b, WEXA_OBJECT*& fault) {
       // The largest unsigned 8-bit value is 255.
       return b.compare(2, {b.nodes_bus(8), fault = b.value("300")});
     },
     1, 8, "The value is larger than the output bus width.", QStringLiteral("compare(0,==,%1,cc,uc)").arg(BUS8)},
    {"value_is_no_number",
     [](B& b, WEXA_OBJECT*& fault) {
       // F is no decimal digit. The whole value counts as invalid; the leading 1 is not used.
       return b.compare(2, {b.nodes_bus(8), fault = b.value("1F")});
     },
     1, 17, "The bus value specified is invalid.", QStringLiteral("compare(0,==,%1,cc,uc)").arg(BUS8)},
    {"ascii_value_past_the_printable_characters",
     [](B& b, WEXA_OBJECT*& fault) {
       // 0x7F is the code right after '~', the last character accepted.
       return b.compare(2, {b.nodes_bus(8), fault = b.value(QStringLiteral("\x7f"), WEXA_FORMAT_ASCII)});
     },
     1, 17, "The bus value specified is invalid.", QStringLiteral("compare(0,==,%1,cc,uc)").arg(BUS8)},
    {"negative_value_unsigned",
     [](B& b, WEXA_OBJECT*& fault) {
       // A minus sign in an unsigned comparison is reported as an invalid value, code 17, and not
       // with the separate text for negative values, code 14.
       return b.compare(2, {b.nodes_bus(8), fault = b.value("-1")});
     },
     1, 17, "The bus value specified is invalid.", QStringLiteral("compare(0,==,%1,cc,uc)").arg(BUS8)},
    {"shift_of_one_bit", [](B& b, WEXA_OBJECT*& fault) { return fault = b.shift(0, 0, 1, {b.bus({b.node("a")})}); }, 1,
     18, "The input to the shift object must have a width greater than 1.", "shift(logical,left,1,{'a'})"},
    {"bus_delay_over_a_bus",
     [](B& b, WEXA_OBJECT*& fault) {
       // The delay reaches the node as @1 but cannot be passed to the inner bus, which is written
       // without it.
       return fault = b.bus({b.node("a"), b.bus({b.node("b")})}, false, 1);
     },
     1, 19, "Data delay for busses can only be used if all inputs are nodes or values.", "{('a'@1),{'b'}}"},
    {"counter_value_below_1",
     [](B& b, WEXA_OBJECT*& fault) { return b.result(fault = b.counter(1, true, 0, 255, {b.node("a")})); }, 1, 20,
     "The counter value is invalid.", "ec(8,1,e,1,'a')"},
    {"max_counter_value_below_1",
     [](B& b, WEXA_OBJECT*& fault) { return b.result(fault = b.counter(1, true, 1, 0, {b.node("a")})); }, 1, 21,
     "The max counter value is invalid.", "ec(1,1,e,1,'a')"},
    {"counter_value_above_max",
     [](B& b, WEXA_OBJECT*& fault) { return b.result(fault = b.counter(1, true, 9, 5, {b.node("a")})); }, 1, 22,
     "The counter value is larger than the max counter value.", "ec(3,5,e,1,'a')"},
};

class EQUATION_ERROR_TEST : public ::testing::TestWithParam<ERROR_CASE>
{
};

// A tree can break several rules, and the last one found is kept. A detector with pattern "1" and
// no inputs also lacks inputs, code 4, yet 12 is expected. Reordering the checks can therefore
// change the results.
TEST_P(EQUATION_ERROR_TEST, reports_the_last_problem_and_its_object)
{
  B b;
  WEXA_OBJECT* fault = nullptr;
  WEXA_OBJECT* top = GetParam().m_build(b, fault);
  const EQUATION_CHECK check = b.check(top, false, GetParam().m_level);
  EXPECT_EQ(check.m_error, GetParam().m_error);
  EXPECT_STREQ(wexa_equation_error_text(check.m_error), GetParam().m_message);
  // Compares pointers: the check has to hand back the very object the user should correct, not an
  // equal one.
  EXPECT_EQ(check.m_object, fault);
  EXPECT_EQ(check.m_text, GetParam().m_text);
}

INSTANTIATE_TEST_SUITE_P(ADVANCED_TRIGGER, EQUATION_ERROR_TEST, ::testing::ValuesIn(ERROR_CASES),
                         [](const ::testing::TestParamInfo<ERROR_CASE>& info) { return info.param.m_name; });

// Codes 1, 7 and 14 have no row in ERROR_CASES, so their texts are pinned here. Zero and codes
// outside the table must give an empty string, not a null pointer, which EXPECT_STREQ would tell
// apart.
TEST(ADVANCED_TRIGGER_EQUATION, error_texts_of_the_reserved_and_unknown_codes)
{
  EXPECT_STREQ(wexa_equation_error_text(1), "Output of the trigger expression must be a single bit.");
  EXPECT_STREQ(wexa_equation_error_text(7), "The value is too large, only 64 bit integers are supported.");
  EXPECT_STREQ(wexa_equation_error_text(14), "The value is negative, only unsigned 64 bit integers are supported.");
  EXPECT_STREQ(wexa_equation_error_text(0), "");
  EXPECT_STREQ(wexa_equation_error_text(23), "");
  EXPECT_STREQ(wexa_equation_error_text(-1), "");
}

TEST(ADVANCED_TRIGGER_EQUATION, value_above_64_bits)
{
  B b;
  // This is 2^63, one more than the largest signed 64-bit value, so it fails in a signed
  // comparison even though the bus has 64 nodes.
  WEXA_OBJECT* value = b.value(QStringLiteral("9223372036854775808"));
  WEXA_OBJECT* c = b.compare(2, {b.nodes_bus(64), value}, true, true);
  EQUATION_CHECK check = b.check(c);
  EXPECT_EQ(check.m_error, WEXA_EQUATION_VALUE_ABOVE_64_BITS);
  EXPECT_EQ(check.m_object, value);
  EXPECT_TRUE(check.m_text.startsWith(QStringLiteral("compare(0,==,{"))) << check.m_text.toStdString();

  // The same value fits 64 unsigned bits.
  c->get_property().set_int_value(WEXA_INT_SIGNED_COMPARISON, 0);
  // The tree is the same with one property changed, so the check has to work everything out again
  // and drop the earlier error.
  check = b.check(c);
  EXPECT_EQ(check.m_error, WEXA_EQUATION_OK);
  EXPECT_TRUE(check.m_text.startsWith(QStringLiteral("compare(9223372036854775808,==,{")));
}

// The outcome depends on table, symbol and whether tables are passed at all. IDLE stands for
// binary 10 in a table of width 2, which matches the two-node bus and is written as 2.
TEST(ADVANCED_TRIGGER_EQUATION, mnemonic_symbols)
{
  KRN_DATA_MNEMONICS mnemonics;
  KRN_DATA_MNEMONICS_TABLE* table = mnemonics.create_table("states", 2);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->add_entry("IDLE", "10"));

  struct ROW
  {
    const char* m_table;
    const char* m_symbol;
    // False passes a null pointer for the tables, while the value still carries its table name.
    bool m_with_tables;
    int m_error;
    const char* m_value;
  };
  const ROW rows[] = {
      {"states", "IDLE", true, WEXA_EQUATION_OK, "2"},
      {"states", "BUSY", true, WEXA_EQUATION_MNEMONIC_SYMBOL, "0"},
      {"others", "IDLE", true, WEXA_EQUATION_MNEMONIC_TABLE, "0"},
      // Without tables the symbol is read as a number of its radix.
      {"states", "IDLE", false, WEXA_EQUATION_BUS_VALUE, "0"},
      {"states", "11", false, WEXA_EQUATION_OK, "3"},
  };
  for (const ROW& row : rows)
  {
    // A new builder per row keeps errors and objects of one row out of the next.
    B b;
    WEXA_OBJECT* value = b.value(QString::fromLatin1(row.m_symbol), WEXA_FORMAT_BINARY);
    value->get_property().set_string_text(WEXA_TEXT_MNEMONIC_TABLE, QString::fromLatin1(row.m_table));
    WEXA_OBJECT* c = b.compare(2, {b.bus({b.node("a"), b.node("b")}), value});
    const EQUATION_CHECK check = b.check(c, false, 1, nullptr, row.m_with_tables ? &mnemonics : nullptr);
    SCOPED_TRACE(std::string(row.m_table) + " " + row.m_symbol);
    EXPECT_EQ(check.m_error, row.m_error);
    EXPECT_EQ(check.m_text, QStringLiteral("compare(%1,==,{'a','b'},cc,uc)").arg(row.m_value));
    // The line and the tool tip show the symbol as typed.
    EXPECT_EQ(value->get_bus_value_text(-1, nullptr, nullptr, nullptr), QString::fromLatin1(row.m_symbol));
  }
}

// Values that may differ between the triggers are left out but their commas stay, so one object
// has one structural form for both triggers.
TEST(ADVANCED_TRIGGER_EQUATION, structural_form_leaves_out_labels_and_per_trigger_values)
{
  B b;
  WEXA_OBJECT* value = b.value("3", WEXA_FORMAT_DECIMAL, false);
  WEXA_OBJECT* c = b.compare(5, {b.bus({b.node("a"), b.node("b")}), value}, false);
  // The variable value and relation are empty, while the constant parts, the operands and the vc
  // and uc marks, remain.
  EXPECT_EQ(b.structural(c), QStringLiteral("compare(variable(),,{'a','b'},vc,uc)"));

  WEXA_OBJECT* labelled = b.compare(2, {b.bus({b.node("a"), b.node("b")}), b.value("1")});
  labelled->get_property().set_int_value(WEXA_INT_PIPELINE_LENGTH, 3);
  labelled->set_name(QStringLiteral("x'y"));
  // The pipeline length is part of the structure and stays; the label is dropped together with its
  // quoted text.
  EXPECT_EQ(b.structural(labelled), QStringLiteral("(compare(1,==,{'a','b'},cc,uc))#3"));

  EXPECT_EQ(b.structural(b.shift(0, 0, 2, {b.nodes_bus(4)})), QStringLiteral("shift(logical,,,{'n0','n1','n2','n3'})"));
  // A worked-out shift without its result, which follows each trigger's shift settings.
  EXPECT_EQ(b.structural(b.shift(0, 0, 2, {b.value("3")})), QStringLiteral("constant()"));
  EXPECT_EQ(b.structural(b.shift(0, 0, 2, {b.value("3", WEXA_FORMAT_DECIMAL, false)})), QStringLiteral("variable()"));
  // The width of 8 remains because it follows from the maximum, which both triggers share. Count
  // and mode fields are empty.
  EXPECT_EQ(b.structural(b.counter(1, true, 10, 255, {b.node("a")})), QStringLiteral("ec(8,,,,'a')"));
  EXPECT_EQ(b.structural(b.detector("R0", {b.node("a"), b.node("b")})), QStringLiteral("mbpm(,{'a','b'})"));
}

// The names run against the variables on purpose: the object called first is named "second". Its
// equal structure then leaves the name to decide, and an order by creation would fail.
TEST(ADVANCED_TRIGGER_EQUATION, equal_structures_sort_by_name)
{
  B b;
  WEXA_OBJECT* x = b.node("x");
  WEXA_OBJECT* first = b.compare(2, {b.bus({b.node("a")}), b.value("1")});
  first->set_name(QStringLiteral("second"));
  WEXA_OBJECT* second = b.compare(2, {b.bus({b.node("a")}), b.value("1")});
  second->set_name(QStringLiteral("first"));
  // Attaching the inputs to one operator gives them the parent that get_sorted_inputs is called on
  // below.
  b.logical(1, {first, x, second});
  EXPECT_TRUE(WEXA_OBJECT::equation_less_than(x, first));
  EXPECT_TRUE(WEXA_OBJECT::equation_less_than(second, first));
  EXPECT_FALSE(WEXA_OBJECT::equation_less_than(first, second));
  QList<WEXA_OBJECT*> sorted;
  // The limit of 2 picks inputs in attached order before sorting. The first two are first and x,
  // sorted to x, first; limiting afterwards would have given x and second.
  first->get_parent()->get_sorted_inputs(&sorted, 2);
  EXPECT_EQ(sorted, (QList<WEXA_OBJECT*>{x, first}));
}

// Each object's sort key is made once per walk: nested operators used to cost twice
// as much per level.
TEST(ADVANCED_TRIGGER_EQUATION, deep_nesting_is_written_in_one_walk)
{
  B b;
  WEXA_OBJECT* top = b.logical(1, {b.node("n00")});
  QString expected = QStringLiteral("and('n00')");
  for (int level = 1; level <= 48; ++level)
  {
    const QString name = QStringLiteral("n%1").arg(level, 2, 10, QLatin1Char('0'));
    top = b.logical(1, {top, b.node(name)});
    // The quoted name sorts before the nested and(...), so the new node is written first although
    // it is attached second.
    expected = QStringLiteral("and('%1',%2)").arg(name, expected);
  }
  const EQUATION_CHECK check = b.check(b.result(top));
  EXPECT_EQ(check.m_text, expected);
  EXPECT_EQ(check.m_error, WEXA_EQUATION_OK);
}

// ---------------------------------------------------------------- the condition's equation

class TEST_VIEW : public WEXA_OBJECT_VIEW
{
public:
  bool is_power_up_view() const override { return m_power_up; }
  bool m_power_up = false;
};

TEST(ADVANCED_TRIGGER_EQUATION, condition_equation_of_each_trigger)
{
  B b;
  WEXA_OBJECT* value = b.value("3", WEXA_FORMAT_DECIMAL, false);
  power_up_text(value, WEXA_TEXT_BUS_VALUE, "2");
  b.result(b.compare(2, {b.bus({b.node("a"), b.node("b")}), value}));
  std::string text;
  // The same string is used for both calls, so the exact comparison also proves that the text is
  // replaced and not appended.
  EXPECT_TRUE(b.condition()->get_equation(&text, nullptr, nullptr, 1, false));
  EXPECT_EQ(text, "compare(variable(3),==,{'a','b'},cc,uc)");
  EXPECT_TRUE(b.condition()->get_equation(&text, nullptr, nullptr, 1, true));
  EXPECT_EQ(text, "compare(variable(2),==,{'a','b'},cc,uc)");
}

// Writing the power-up equation must leave the objects tied to the view that shows them. Otherwise
// the canvas would afterwards read 2, the power-up value, instead of 3.
TEST(ADVANCED_TRIGGER_EQUATION, condition_equation_restores_the_owners)
{
  B b;
  TEST_VIEW view;
  WEXA_OBJECT* value = b.value("3", WEXA_FORMAT_DECIMAL, false);
  power_up_text(value, WEXA_TEXT_BUS_VALUE, "2");
  b.result(b.compare(2, {b.bus({b.node("a"), b.node("b")}), value}));
  for (WEXA_OBJECT* object : b.condition()->get_objects())
    object->set_owner(&view);
  std::string text;
  ASSERT_TRUE(b.condition()->get_equation(&text, nullptr, nullptr, 1, true));
  for (WEXA_OBJECT* object : b.condition()->get_objects())
    EXPECT_EQ(object->get_owner().get_view(), &view);
  // The canvas still reads the normal values it shows.
  EXPECT_EQ(value->get_property().get_string(WEXA_TEXT_BUS_VALUE), QStringLiteral("3"));
}

// The steps build on one condition: no result object, a result without input, a faulty input, then
// a second result. The stale text at the start shows that a failure clears the string.
TEST(ADVANCED_TRIGGER_EQUATION, condition_equation_needs_a_result_with_input)
{
  B b;
  std::string text = "stale";
  EXPECT_FALSE(b.condition()->get_equation(&text, nullptr, nullptr, 1, false));
  EXPECT_EQ(text, "");

  WEXA_OBJECT* result = b.result();
  EXPECT_FALSE(b.condition()->get_equation(&text, nullptr, nullptr, 1, false));
  EXPECT_EQ(text, "");
  // The canvas walks the same result and shows why.
  EXPECT_EQ(b.check(result).m_error, WEXA_EQUATION_WRONG_INPUT_COUNT);

  // With a problem the text is still written, and the result is false.
  result->attach_input(b.counter(1, true, 9, 5, {b.node("a")}));
  // The counter value 9 exceeds its maximum of 5, so the text holds the limited 5 and the call
  // returns false. Callers have to test the return value, not whether the text is empty.
  EXPECT_FALSE(b.condition()->get_equation(&text, nullptr, nullptr, 1, false));
  EXPECT_EQ(text, "ec(3,5,e,1,'a')");

  // The last result object is the condition's.
  b.result(b.node("z"));
  // The faulty first result is still in the condition, but it no longer counts, so the call
  // succeeds.
  EXPECT_TRUE(b.condition()->get_equation(&text, nullptr, nullptr, 1, false));
  EXPECT_EQ(text, "'z'");
}

// The name holds two accented letters given as UTF-8 bytes. They must come out as the same bytes,
// and the '|' of the path stays unescaped.
TEST(ADVANCED_TRIGGER_EQUATION, condition_equation_is_utf8)
{
  B b;
  b.result(b.node(QString::fromUtf8("top|d\xC3\xA9j\xC3\xA0")));
  std::string text;
  ASSERT_TRUE(b.condition()->get_equation(&text, nullptr, nullptr, 1, false));
  EXPECT_EQ(text, "'top|d\xC3\xA9j\xC3\xA0'");
}

// ---------------------------------------------------------------- helpers

struct SHIFT_CASE
{
  std::uint64_t m_value;
  // A width of 0 yields 0, and a width above 64 is treated as 64.
  int m_width;
  // 0 is a logical shift, 1 a rotation and 2 an arithmetic shift. Other types return the value cut
  // to the width.
  int m_type;
  // 0 is left and 1 is right; with another direction the value does not move.
  int m_direction;
  int m_distance;
  std::uint64_t m_result;
};

const std::uint64_t ALL_ONES = ~std::uint64_t(0);
const std::uint64_t TOP_BIT = std::uint64_t(1) << 63;

// The value is cut to the width first: all ones in 4 bits is 0xF, and one step right gives 7.
// Rotations take the distance modulo the width: INT_MAX leaves 7 in 8 bits, so 0x81 rotated left
// by 7 becomes 0xC0.
TEST(ADVANCED_TRIGGER_EQUATION, evaluate_shift)
{
  const SHIFT_CASE cases[] = {
      {3, 8, 0, 0, 2, 12},
      {0xF0, 8, 0, 0, 4, 0},
      {0xF0, 8, 0, 1, 4, 0x0F},
      {ALL_ONES, 4, 0, 1, 1, 0x7},
      {1, 8, 0, 0, 64, 0},  // every bit shifted out, also at 64 or more
      {0x80, 8, 0, 1, 100, 0},
      {5, 8, 0, 0, -3, 5},  // a negative distance shifts nothing
      {0x81, 8, 1, 0, 1, 0x03},
      {0x81, 8, 1, 1, 1, 0xC0},
      {0x81, 8, 1, 0, 9, 0x03},  // a rotation repeats after the width
      {0x81, 8, 1, 0, INT_MAX, 0xC0},
      {0x81, 8, 1, 1, 0, 0x81},
      {0x80, 8, 2, 1, 3, 0xF0},
      {0x40, 8, 2, 1, 3, 0x08},
      {0x80, 8, 2, 1, INT_MAX, 0xFF},
      {5, 8, 2, 0, 1, 10},
      {7, 0, 0, 0, 1, 0},         // no bits at all
      {0x1FF, 8, 5, 0, 1, 0xFF},  // another type: the value within the width
      {3, 8, 0, 2, 1, 3},         // another direction
      {ALL_ONES, 64, 0, 1, 63, 1},
      {1, 64, 0, 0, 63, TOP_BIT},
      {1, 100, 1, 1, 1, TOP_BIT},
      // 64-bit patterns: a logical right shift brings in zeros, an arithmetic one the top bit.
      {TOP_BIT, 64, 0, 1, 1, TOP_BIT >> 1},
      {TOP_BIT, 64, 2, 1, 1, TOP_BIT | (TOP_BIT >> 1)},
      {ALL_ONES, 64, 1, 0, 5, ALL_ONES},
  };
  for (const SHIFT_CASE& c : cases)
    EXPECT_EQ(wexa_evaluate_shift(c.m_value, c.m_width, c.m_type, c.m_direction, c.m_distance), c.m_result)
        << c.m_value << " width " << c.m_width << " type " << c.m_type << " direction " << c.m_direction << " distance "
        << c.m_distance;
}

// Mirroring swaps the two kinds of a pair, so applying it twice gives back the start. Both
// directions are checked for that reason.
TEST(ADVANCED_TRIGGER_EQUATION, mirror_comparison_kind)
{
  const int pairs[][2] = {{12, 17}, {13, 16}, {20, 25}, {21, 24}, {28, 33}, {29, 32}, {36, 41}, {37, 40}};
  for (const auto& pair : pairs)
  {
    EXPECT_EQ(wexa_mirror_comparison_kind(pair[0]), pair[1]);
    EXPECT_EQ(wexa_mirror_comparison_kind(pair[1]), pair[0]);
  }
  // Kinds outside the pairs must come back unchanged, including 0 and 66.
  for (int kind : {0, 14, 15, 18, 19, 22, 23, 26, 43, 44, 66})
    EXPECT_EQ(wexa_mirror_comparison_kind(kind), kind);
}

// The width grows at powers of two: 255 needs 8 bits and 256 needs 9. A maximum of 0 or below
// still gives 1, and INT_MAX gives 31.
TEST(ADVANCED_TRIGGER_EQUATION, counter_width_is_the_bit_length_of_the_maximum)
{
  const int cases[][2] = {
      {-5, 1},           {0, 1},       {1, 1}, {2, 2}, {255, 8}, {256, 9}, {(1 << 29) - 1, 29}, {1 << 29, 30},
      {INT_MAX - 1, 31}, {INT_MAX, 31}};
  B b;
  // One counter without inputs serves all rows, since the width is read from the maximum alone and
  // needs no check beforehand.
  WEXA_OBJECT* c = b.counter(1, true, 1, 1, {});
  for (const auto& row : cases)
  {
    c->get_property().set_int_value(WEXA_INT_MAX_COUNTER_VALUE, row[0]);
    EXPECT_EQ(c->get_counter_width_text(), QString::number(row[1])) << row[0];
  }
}

}  // namespace
