// The tree generator, and the round trip through the compiled tree:
// blocks -> equation -> compiled tree -> blocks -> the same equation.
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_tree_generator.h"
#include "condition_builder.h"

#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_equation.h>

#include <wexa_test_support.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

// Checks the blocks built from a compiled tree, and that their equation is the text the tree was
// compiled from. Trees come from factory calls, from equations that rebuild parses, or from random
// conditions turned into text first. In each case a fresh result object receives the tree through
// the generator, and equation_of walks the blocks back into text. The helpers write settings to
// the normal bank, the one equation_of reads; power-up values are written explicitly where a test
// needs them.
int int_of(const WEXA_OBJECT* object, int id) { return object->get_property().get_int_value(id); }

QString text_of(const WEXA_OBJECT* object, int id) { return object->get_property().get_string(id); }

void set_int(WEXA_OBJECT* object, int id, int value)
{
  object->get_property().set_int_value(id, value, WEXA_PROPERTY_BANK_NORMAL);
}

void set_text(WEXA_OBJECT* object, int id, const QString& value)
{
  object->get_property().set_string_text(id, value, WEXA_PROPERTY_BANK_NORMAL);
}

// The full equation of a condition (level 1, no mnemonics, no node list);
// error receives the checker's code.
std::string equation_of(WEXA_TRIGGER_OBJECT& condition, int* error)
{
  WEXA_OBJECT* result = nullptr;
  for (WEXA_OBJECT* object : condition.get_objects())
    if (object->get_type() == WEXA_TYPE_RESULT)
      result = object;
  *error = -1;
  // The error is already -1 here, so a condition without a result block cannot pass for one whose
  // check found nothing.
  if (!result)
    return std::string();
  QString text;
  WEXA_OBJECT* error_object = nullptr;
  *error = 0;
  // The walk starts at the result block, so blocks that are not connected to it do not appear in
  // the text.
  result->generate_equation(text, nullptr, nullptr, error, &error_object, 1, false);
  return text.toStdString();
}

// The blocks of a compiled condition, as the data library asks for them: a
// new result object whose generate_tree gets the level's factory.
struct REBUILT
{
  FVN_ADVANCED_TRIGGER_FACTORY m_factory;
  WEXA_TRIGGER_OBJECT m_condition;
  // Points to an object created in m_condition, so it and the inputs reached from it are good only
  // while this struct lives.
  WEXA_OBJECT* m_result = nullptr;
};

std::unique_ptr<REBUILT> rebuild(const std::string& equation)
{
  auto rebuilt = std::make_unique<REBUILT>();
  FVN_EQUATION_ERROR error;
  // A fatal assertion cannot be used in a function that returns a value. A parse error is
  // therefore recorded with its position, and the caller goes on with whatever the factory holds.
  EXPECT_TRUE(fvn_parse_equation(equation, &rebuilt->m_factory, &error))
      << equation << "\n at " << error.m_position << ": " << error.m_message;
  // No type is set here: the generator itself has to make this object the result.
  rebuilt->m_result = rebuilt->m_condition.create_object();
  rebuilt->m_result->generate_tree(&rebuilt->m_factory);
  return rebuilt;
}

// bus_of(2) gives {'b0','b1'}. These are the same names in the same order as nodes_bus(2, "b") of
// the condition builder, so the two can stand on either side of a comparison.
std::string bus_of(int count)
{
  std::string text = "{";
  for (int i = 0; i < count; ++i)
    text += "'b" + std::to_string(i) + "'" + (i + 1 < count ? "," : "");
  return text + "}";
}

// ------------------------------------------------------------ the generator

TEST(TreeGenerator, ComparisonAndItsValues)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  FVN_ADVANCED_TRIGGER_OUTPUT* root = factory.create_output();
  FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* compare = factory.create_compare_constant(FVN_CTYPE_GREATER_THAN, false);
  FVN_ADVANCED_TRIGGER_CONCAT* bus = factory.create_concat();
  FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* value = factory.create_input_constant(200, 8);
  // The constant is connected before the bus, and the order of connection becomes the order of the
  // block's inputs: value first, bus second.
  ASSERT_TRUE(factory.connect(root, compare) && factory.connect(compare, value) && factory.connect(compare, bus));
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
    ASSERT_TRUE(factory.connect(bus, factory.create_input_node(name)));
  // The two delays end up in different properties. The 3 on the comparison becomes its pipeline
  // length, and the 2 on the bus becomes its data delay.
  compare->set_delay(3);
  bus->set_delay(2);
  bus->set_name("data");

  WEXA_TRIGGER_OBJECT condition;
  WEXA_OBJECT* result = condition.create_object();
  // Any position other than the origin would do; it makes the check for (0, 0) below show that the
  // generator resets it.
  result->set_position(40, 50);
  result->generate_tree(&factory);

  ASSERT_EQ(result->get_input_count(), 1);
  EXPECT_EQ(result->get_type(), WEXA_TYPE_RESULT);
  EXPECT_EQ(result->get_position(), QPoint(0, 0));
  WEXA_OBJECT* comparison = result->get_input(0);
  EXPECT_EQ(comparison->get_type(), WEXA_TYPE_COMPARISON);
  EXPECT_EQ(int_of(comparison, WEXA_INT_COMPARISON), 5);  // Greater Than
  // 1 stands for a fixed comparison, written "cc"; a run-time one has 0 and is written "vc".
  EXPECT_EQ(int_of(comparison, WEXA_INT_CONFIGURABLE), 1);
  EXPECT_EQ(int_of(comparison, WEXA_INT_SIGNED_COMPARISON), 0);
  EXPECT_EQ(int_of(comparison, WEXA_INT_PIPELINE_LENGTH), 3);
  ASSERT_EQ(comparison->get_input_count(), 2);

  WEXA_OBJECT* bus_value = comparison->get_input(0);
  EXPECT_EQ(bus_value->get_type(), WEXA_TYPE_BUS_VALUE);
  EXPECT_EQ(bus_value->get_kind(), WEXA_KIND_CONSTANT_BUS_VALUE);
  EXPECT_EQ(text_of(bus_value, WEXA_TEXT_BUS_VALUE), "200");
  EXPECT_EQ(int_of(bus_value, WEXA_INT_DISPLAY_FORMAT), WEXA_FORMAT_DECIMAL);

  // The model's last bus input is the block's first (most significant).
  WEXA_OBJECT* block_bus = comparison->get_input(1);
  EXPECT_EQ(block_bus->get_type(), WEXA_TYPE_BUS);
  EXPECT_EQ(int_of(block_bus, WEXA_INT_BIT_ORDER), 0);
  EXPECT_EQ(int_of(block_bus, WEXA_INT_DATA_DELAY), 2);
  EXPECT_EQ(block_bus->get_name(), "data");
  EXPECT_EQ(block_bus->get_bus_name(), "data");
  EXPECT_FALSE(block_bus->is_expanded());
  QStringList names;
  for (WEXA_OBJECT* node : block_bus->get_inputs())
    names << node->get_name();
  EXPECT_EQ(names, QStringList({"h", "g", "f", "e", "d", "c", "b", "a"}));

  // Parents before their inputs, depth first; everything at (0, 0) and
  // expanded but the bus.
  const WEXA_TRIGGER_OBJECT::OBJECT_LIST& objects = condition.get_objects();
  // One result, one comparison, one bus value, one bus and eight nodes make twelve.
  ASSERT_EQ(objects.size(), 12);
  EXPECT_EQ(objects[0], result);
  EXPECT_EQ(objects[1], comparison);
  EXPECT_EQ(objects[2], bus_value);
  EXPECT_EQ(objects[3], block_bus);
  for (WEXA_OBJECT* object : objects)
  {
    EXPECT_EQ(object->get_position(), QPoint(0, 0));
    EXPECT_EQ(object->is_expanded(), object != block_bus);
  }

  int error = 0;
  // The data delay of 2 is written at each node and not at the bus, while the pipeline length of 3
  // closes the whole comparison. The bus label stands before the braces.
  EXPECT_EQ(equation_of(condition, &error),
            "(compare(200,>,'data':({('h'@2),('g'@2),('f'@2),('e'@2),('d'@2),('c'@2),('b'@2),"
            "('a'@2)}),cc,uc))#3");
  EXPECT_EQ(error, 0);
}

// A 1-bit value is a Bit Value where single bits are consumed and a Bus
// Value anywhere else.
TEST(TreeGenerator, BitOrBusValueByConsumer)
{
  // The last member is the expected bus value text. It is empty for a Bit Value, whose level is
  // part of its kind.
  struct CASE
  {
    std::string m_equation;
    std::vector<int> m_path;  // input indexes from the result to the value
    int m_kind;
    const char* m_bus_value;
  };
  const std::vector<CASE> cases = {
      {"1", {0}, WEXA_KIND_CONSTANT_HIGH, ""},
      {"0", {0}, WEXA_KIND_CONSTANT_LOW, ""},
      {"and('a',variable(1))", {0, 1}, WEXA_KIND_VARIABLE_HIGH, ""},
      {"!variable(0)", {0, 0}, WEXA_KIND_VARIABLE_LOW, ""},
      {"mbpm('XX',{'a',1})", {0, 0, 1}, WEXA_KIND_CONSTANT_HIGH, ""},
      {"ec(8,1,e,0,1)", {0, 0}, WEXA_KIND_CONSTANT_HIGH, ""},
      {"compare(1,==,{'a'},cc,uc)", {0, 0}, WEXA_KIND_CONSTANT_BUS_VALUE, "1"},
      {"compare(variable(1),==,{'a'},vc,uc)", {0, 0}, WEXA_KIND_VARIABLE_BUS_VALUE, "1"},
      {"compare((1&{'a'}),==,{'b'},cc,uc)", {0, 0, 0}, WEXA_KIND_CONSTANT_BUS_VALUE, "1"},
      {"compare(-1,==,{'a'},cc,sc)", {0, 0}, WEXA_KIND_CONSTANT_BUS_VALUE, "-1"},
      // A full 64-bit value stays unsigned outside signed comparisons.
      {"compare(18446744073709551615,==," + bus_of(64) + ",cc,uc)",
       {0, 0},
       WEXA_KIND_CONSTANT_BUS_VALUE,
       "18446744073709551615"},
      {"compare(-9223372036854775808,==," + bus_of(64) + ",cc,sc)",
       {0, 0},
       WEXA_KIND_CONSTANT_BUS_VALUE,
       "-9223372036854775808"},
      // So does a worked-out shift's result, also in a signed comparison.
      {"compare(constant(9223372036854775808),==," + bus_of(64) + ",cc,uc)",
       {0, 0, 0},
       WEXA_KIND_CONSTANT_BUS_VALUE,
       "9223372036854775808"},
      {"compare(variable(9223372036854775808),==," + bus_of(64) + ",cc,sc)",
       {0, 0, 0},
       WEXA_KIND_VARIABLE_BUS_VALUE,
       "9223372036854775808"},
  };
  for (const CASE& c : cases)
  {
    std::unique_ptr<REBUILT> rebuilt = rebuild(c.m_equation);
    // For mbpm('XX',{'a',1}) the path 0, 0, 1 leads from the result to the detector, then to its
    // bus, then to the second input of that bus. A bus takes single bits, so the 1 there is a Bit
    // Value.
    WEXA_OBJECT* object = rebuilt->m_result;
    for (int index : c.m_path)
    {
      // Stops before an input is fetched that the block does not have.
      ASSERT_LT(index, object->get_input_count()) << c.m_equation;
      object = object->get_input(index);
    }
    EXPECT_EQ(object->get_kind(), c.m_kind) << c.m_equation;
    EXPECT_EQ(text_of(object, WEXA_TEXT_BUS_VALUE), c.m_bus_value) << c.m_equation;
    int error = 0;
    // The choice between bit and bus value must not show in the text: the equation has to come
    // back as it was.
    EXPECT_EQ(equation_of(rebuilt->m_condition, &error), c.m_equation);
    EXPECT_EQ(error, 0) << c.m_equation;
  }
}

// A value the factory made wider than its width, or negative under an
// unsigned consumer, is written as the bits of its width.
TEST(TreeGenerator, ValueTextIsTheBitsOfTheWidth)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  FVN_ADVANCED_TRIGGER_OUTPUT* root = factory.create_output();
  FVN_ADVANCED_TRIGGER_LOGICAL* both = factory.create_logical(FVN_LTYPE_AND);
  FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* unsigned_compare = factory.create_compare_constant(FVN_CTYPE_EQUAL_TO, false);
  FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* signed_compare = factory.create_compare_constant(FVN_CTYPE_EQUAL_TO, true);
  ASSERT_TRUE(factory.connect(root, both) && factory.connect(both, unsigned_compare) &&
              factory.connect(both, signed_compare));
  // Each comparison gets its value and no second operand. That is enough here, since only the
  // value texts are read and no equation is generated. In four bits -1 is 1111, which reads as 15
  // without a sign.
  ASSERT_TRUE(factory.connect(unsigned_compare, factory.create_input_constant(-1, 4)));
  // 0x1C is 11100 in binary. The lowest four bits are 1100, which is 12 without a sign and 12 - 16
  // = -4 with one.
  ASSERT_TRUE(factory.connect(signed_compare, factory.create_input_constant(0x1C, 4)));

  WEXA_TRIGGER_OBJECT condition;
  WEXA_OBJECT* result = condition.create_object();
  // Calls the generator function directly, where the other tests go through the object's
  // generate_tree.
  wexa_generate_tree(result, &factory);
  WEXA_OBJECT* logical = result->get_input(0);
  EXPECT_EQ(text_of(logical->get_input(0)->get_input(0), WEXA_TEXT_BUS_VALUE), "15");
  EXPECT_EQ(text_of(logical->get_input(1)->get_input(0), WEXA_TEXT_BUS_VALUE), "-4");
}

TEST(TreeGenerator, OperationCodesBecomeBlockSettings)
{
  // Each case looks at a single property of a single block, so an equation may stand in the table
  // more than once.
  struct CASE
  {
    std::string m_equation;
    int m_type;
    int m_property;
    int m_value;
  };
  // A counter's width turns into its largest value: 8 bits give 2^8 - 1 = 255, and 31 bits give
  // 2^31 - 1 = 0x7FFFFFFF. Hold is inverted, so a 1 in the equation is stored as 0, the "Yes"
  // entry. The comparison codes follow the order of the editor's list and not the order of the
  // cases.
  const std::vector<CASE> cases = {
      {"compare({'a'},>,{'b'},cc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 5},
      {"compare({'a'},>=,{'b'},cc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 4},
      {"compare({'a'},<,{'b'},cc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 0},
      {"compare({'a'},<=,{'b'},cc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 1},
      {"compare({'a'},==,{'b'},cc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 2},
      {"compare({'a'},!=,{'b'},cc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 3},
      {"compare({'a'},FALSE,{'b'},vc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 7},
      {"compare({'a'},TRUE,{'b'},vc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 6},
      {"compare({'a'},TRUE,{'b'},vc,uc)", WEXA_TYPE_COMPARISON, WEXA_INT_CONFIGURABLE, 0},
      {"compare({'a'},<,{'b'},cc,sc)", WEXA_TYPE_COMPARISON, WEXA_INT_SIGNED_COMPARISON, 1},
      {"compare(shift(logical,left,1,{'a','b'}),==,{'c','d'},cc,uc)", WEXA_TYPE_SHIFT, WEXA_INT_SHIFT_TYPE, 0},
      {"compare(shift(rotate,left,1,{'a','b'}),==,{'c','d'},cc,uc)", WEXA_TYPE_SHIFT, WEXA_INT_SHIFT_TYPE, 1},
      {"compare(shift(arithmetic,left,1,{'a','b'}),==,{'c','d'},cc,uc)", WEXA_TYPE_SHIFT, WEXA_INT_SHIFT_TYPE, 2},
      {"compare(shift(logical,right,1,{'a','b'}),==,{'c','d'},cc,uc)", WEXA_TYPE_SHIFT, WEXA_INT_SHIFT_DIRECTION, 1},
      {"compare(shift(logical,left,2,{'a','b'}),==,{'c','d'},cc,uc)", WEXA_TYPE_SHIFT, WEXA_INT_SHIFT_DISTANCE, 2},
      {"compare(shift(logical,left,2,{'a','b'}),==,{'c','d'},cc,uc)", WEXA_TYPE_SHIFT, WEXA_INT_CONFIGURABLE, 0},
      {"compare(~{'a'},==,{'b'},cc,uc)", WEXA_TYPE_BITWISE, WEXA_INT_BITWISE, 0},
      {"compare(({'a'}&{'b'}),==,{'c'},cc,uc)", WEXA_TYPE_BITWISE, WEXA_INT_BITWISE, 1},
      {"compare(({'a'}|{'b'}),==,{'c'},cc,uc)", WEXA_TYPE_BITWISE, WEXA_INT_BITWISE, 2},
      {"compare(({'a'}^{'b'}),==,{'c'},cc,uc)", WEXA_TYPE_BITWISE, WEXA_INT_BITWISE, 3},
      {"!'a'", WEXA_TYPE_LOGICAL, WEXA_INT_LOGICAL, 0},
      {"and('a','b')", WEXA_TYPE_LOGICAL, WEXA_INT_LOGICAL, 1},
      {"or('a','b')", WEXA_TYPE_LOGICAL, WEXA_INT_LOGICAL, 2},
      {"xor('a','b')", WEXA_TYPE_LOGICAL, WEXA_INT_LOGICAL, 3},
      {"(&{'a','b'})", WEXA_TYPE_REDUCTION, WEXA_INT_REDUCTION, 0},
      {"(|{'a','b'})", WEXA_TYPE_REDUCTION, WEXA_INT_REDUCTION, 1},
      {"(^{'a','b'})", WEXA_TYPE_REDUCTION, WEXA_INT_REDUCTION, 2},
      {"ec(8,10,c,0,'a')", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_TYPE, 0},
      {"ec(8,10,e,0,'a')", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_TYPE, 1},
      {"ec(8,10,s,0,'a')", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_TYPE, 2},
      {"ec(8,10,e,1,'a')", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_HOLD, 0},  // "Yes"
      {"ec(8,10,e,0,'a')", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_HOLD, 1},  // "No"
      {"ec(8,10,e,0,'a')", WEXA_TYPE_COUNTER, WEXA_INT_MAX_COUNTER_VALUE, 255},
      {"ec(31,10,e,0,'a')", WEXA_TYPE_COUNTER, WEXA_INT_MAX_COUNTER_VALUE, 0x7FFFFFFF},
      {"ec(8,10,e,0,'a')", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_VALUE, 10},
      {"ec(8,10,e,0,'a')", WEXA_TYPE_COUNTER, WEXA_INT_CONFIGURABLE, 0},
      {"mbpm('X',{'a'})", WEXA_TYPE_DETECTOR, WEXA_INT_CONFIGURABLE, 1},
      {"(mbpm('X',{'a'}))#4", WEXA_TYPE_DETECTOR, WEXA_INT_PIPELINE_LENGTH, 4},
      {"imbpm('1',{'a'})", WEXA_TYPE_ROUTED_CONDITION, WEXA_INT_CONFIGURABLE, 0},
      {"and(('a'@3))", WEXA_TYPE_NODE, WEXA_INT_DATA_DELAY, 3},
  };
  for (const CASE& c : cases)
  {
    std::unique_ptr<REBUILT> rebuilt = rebuild(c.m_equation);
    const WEXA_OBJECT* found = nullptr;
    // The first match is kept. Parents come before their inputs in the list, so with nested blocks
    // of one type this would be the outer one.
    for (const WEXA_OBJECT* object : rebuilt->m_condition.get_objects())
      if (object->get_type() == c.m_type && !found)
        found = object;
    ASSERT_NE(found, nullptr) << c.m_equation;
    EXPECT_EQ(int_of(found, c.m_property), c.m_value) << c.m_equation << " property " << c.m_property;
  }

  std::unique_ptr<REBUILT> rebuilt = rebuild("mbpm('R0',{'a','b'})");
  EXPECT_EQ(rebuilt->m_result->get_input(0)->get_pattern(), "R0");
  // The assignment destroys the previous condition together with its blocks, so no pointer into it
  // may be kept across this line.
  rebuilt = rebuild("imbpm('1F',{'a','b'})");
  EXPECT_EQ(rebuilt->m_result->get_input(0)->get_pattern(), "1F");
}

TEST(TreeGenerator, LabelsBecomeNames)
{
  // A node's own name is the signal it stands for, so a label put on a lone node has no place on
  // the node and goes to the result block.
  std::unique_ptr<REBUILT> rebuilt = rebuild("'r':('a')");
  EXPECT_EQ(rebuilt->m_result->get_name(), "r");
  EXPECT_EQ(rebuilt->m_result->get_input(0)->get_name(), "a");

  // Here the label belongs to the and block, and the result stays without a name. The escaped
  // quote is stored as a plain one, and the bar in a node name is kept.
  rebuilt = rebuild("'it\\'s':(and('x|y','b'))");
  EXPECT_EQ(rebuilt->m_result->get_name(), "");
  EXPECT_EQ(rebuilt->m_result->get_input(0)->get_name(), "it's");
  EXPECT_EQ(rebuilt->m_result->get_input(0)->get_input(0)->get_name(), "x|y");
}

TEST(TreeGenerator, NothingToBuildAndNoFactory)
{
  FVN_ADVANCED_TRIGGER_FACTORY empty;
  WEXA_TRIGGER_OBJECT condition;
  WEXA_OBJECT* result = condition.create_object();
  // A factory without an output leaves the result block as it was, alone and without inputs.
  result->generate_tree(&empty);
  EXPECT_EQ(condition.get_objects().size(), 1);
  EXPECT_EQ(result->get_input_count(), 0);

  try
  {
    result->generate_tree(nullptr);
    // Reached only when the call above did not throw.
    ADD_FAILURE() << "no internal error";
  }
  catch (const MSG_INTERNAL_ERROR_EXCEPTION& error)
  {
    EXPECT_EQ(error.get_info().m_text, "factory != NULL");
  }
}

// ------------------------------------------------------------ round trip

// Equations in the editor's own form (inputs in its sort order) come back
// unchanged from their compiled tree.
TEST(TreeGeneratorRoundTrip, EditorEquationsComeBackUnchanged)
{
  // Bus inputs are not sorted, unlike the operands of commutative blocks, because their place is
  // their bit position. That is why {('b'@2),('a'@2)} has to keep b before a.
  const std::vector<std::string> equations = {
      "compare(3,<,{'a','b'},cc,uc)",
      "compare(variable(3),<,{'a','b'},vc,uc)",
      "mbpm('XX',{('b'@2),('a'@2)})",
      "mbpm('R0',{'a','b'})",
      "('x\\'y':(compare(1,==,{'a'},cc,uc)))#3",
      "ec(8,10,e,1,'a')",
      "compare(constant(12),==," + bus_of(8) + ",cc,uc)",
      "compare(-1,==," + bus_of(8) + ",cc,sc)",
      "compare(-128,<=," + bus_of(8) + ",cc,sc)",
      "compare({'a','b'},1,{'c','d'},cc,sc)",
      "and('a','b',compare({'c'},TRUE,{'d'},vc,uc))",
      "or((&{'a','b'}),(^{'c','d'}),(|{'e','f'}))",
      "compare((variable(2)&{'a','b'}),!=,~{'c','d'},cc,uc)",
      "compare(shift(rotate,right,1,{'a','b','c'}),>=,{'d','e','f'},cc,uc)",
      "'r':(xor(!'b','a'))",
      "mbpm('10','bus':({'a','b'}))",
  };
  for (const std::string& equation : equations)
  {
    std::unique_ptr<REBUILT> rebuilt = rebuild(equation);
    int error = 0;
    EXPECT_EQ(equation_of(rebuilt->m_condition, &error), equation);
    EXPECT_EQ(error, 0) << equation;
  }
}

// A worked-out shift: its place among commutative operands does not follow
// its result, which differs between the triggers, and its 64-bit results
// are unsigned. Each text also comes back unchanged from its compiled tree.
TEST(TreeGeneratorRoundTrip, WorkedOutShifts)
{
  typedef CONDITION_BUILDER B;
  // The builder's calls for values and shift distances write the normal bank, so the other trigger
  // gets its own number through this helper.
  auto power_up = [](WEXA_OBJECT* object, int id, int value)
  { object->get_property().set_int_value(id, value, WEXA_PROPERTY_BANK_POWER_UP); };
  // A value that may change at run time and has one text for each trigger.
  auto run_time_value = [](B& b, const char* normal, const char* power_up_text)
  {
    WEXA_OBJECT* object = b.value(QString::fromLatin1(normal), WEXA_FORMAT_DECIMAL, false);
    object->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QString::fromLatin1(power_up_text),
                                           WEXA_PROPERTY_BANK_POWER_UP);
    return object;
  };
  // m_build returns the block to put below the result. The two texts are what the same blocks must
  // give for the normal and for the power-up trigger.
  struct CASE
  {
    const char* m_name;
    std::function<WEXA_OBJECT*(B&)> m_build;
    std::string m_normal;
    std::string m_power_up;
  };
  const std::string bus8 = bus_of(8);
  const std::string bus64 = bus_of(64);
  const std::vector<CASE> cases = {
      {"results that sort apart in one trigger only",
       [&](B& b)
       {
         // 3 shifted left by 2 is 12, and by the power-up distance of 1 it is 6. As text "12"
         // sorts before "5" but "6" sorts after it, so ordering by the result would swap the
         // operands in one trigger only. The expected texts keep the shift first in both.
         WEXA_OBJECT* twelve = b.shift(0, 0, 2, {b.value("3")});
         power_up(twelve, WEXA_INT_SHIFT_DISTANCE, 1);
         return b.compare(2, {b.bitwise(1, {twelve, b.shift(0, 0, 0, {b.value("5")})}), b.nodes_bus(8, "b")});
       },
       "compare((constant(12)&constant(5)),==," + bus8 + ",cc,uc)",
       "compare((constant(6)&constant(5)),==," + bus8 + ",cc,uc)"},
      {"a worked-out run-time value sorts as a plain one",
       [&](B& b)
       {
         // In the normal trigger 3 shifted by 2 gives 12. In the power-up trigger the value is 1
         // and the distance is 0, since shift sets the distance in the normal bank alone, and the
         // result stays 1. The unnamed result comes before the named value in both.
         WEXA_OBJECT* named = run_time_value(b, "7", "7");
         named->set_name(QStringLiteral("x"));
         return b.compare(
             2, {b.bitwise(1, {named, b.shift(0, 0, 2, {run_time_value(b, "3", "1")})}), b.nodes_bus(8, "b")});
       },
       "compare((variable(12)&'x':(variable(7))),==," + bus8 + ",cc,uc)",
       "compare((variable(1)&'x':(variable(7))),==," + bus8 + ",cc,uc)"},
      {"a result with the top bit set",
       [](B& b) {
         // 1 shifted left by 63 sets the top bit alone, which is 2^63 = 9223372036854775808. Read
         // as a signed number it would be negative, and the text would carry a minus.
         return b.compare(2, {b.shift(0, 0, 63, {b.value("1")}), b.nodes_bus(64, "b")});
       },
       "compare(constant(9223372036854775808),==," + bus64 + ",cc,uc)", "compare(constant(1),==," + bus64 + ",cc,uc)"},
      {"a decimal above the signed range, shifted arithmetically",
       [](B& b) {
         // The decimal is 2^64 - 16, so its top bit is set and its lowest four bits are clear. An
         // arithmetic shift right by 4 fills with ones from the top and gives 2^64 - 1. With the
         // power-up distance of 0 the value stays as it is.
         return b.compare(2, {b.shift(2, 1, 4, {b.value("18446744073709551600")}), b.nodes_bus(64, "b")});
       },
       "compare(constant(18446744073709551615),==," + bus64 + ",cc,uc)",
       "compare(constant(18446744073709551600),==," + bus64 + ",cc,uc)"},
      {"a run-time result with the top bit set in a signed comparison",
       [&](B& b) {
         // Even in a signed comparison the worked-out result is written without a sign: 1 shifted
         // by 63 is 9223372036854775808 here too. The power-up trigger has the value 3 and the
         // distance 0.
         return b.compare(2, {b.shift(0, 0, 63, {run_time_value(b, "1", "3")}), b.nodes_bus(64, "b")}, true, true);
       },
       "compare(variable(9223372036854775808),==," + bus64 + ",cc,sc)", "compare(variable(3),==," + bus64 + ",cc,sc)"},
      {"a run-time result above the signed range under another shift",
       [&](B& b)
       {
         // The inner shift moves by 0 and is replaced by its result, the unchanged value. The
         // outer one rotates and stays in the text as a shift, so the large number has to survive
         // as the input of another shift.
         WEXA_OBJECT* inner = b.shift(0, 1, 0, {run_time_value(b, "18446744073709551615", "1")});
         return b.compare(2, {b.shift(1, 0, 1, {inner}), b.nodes_bus(64, "b")});
       },
       "compare(shift(rotate,left,1,variable(18446744073709551615)),==," + bus64 + ",cc,uc)",
       "compare(shift(rotate,left,0,variable(1)),==," + bus64 + ",cc,uc)"},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Each case gets a builder of its own, so the conditions hold the blocks of one case only.
    B b;
    b.result(c.m_build(b));
    // Both texts are taken from the same blocks, one trigger after the other, without changing
    // them in between.
    for (bool is_power_up : {false, true})
    {
      std::string text;
      EXPECT_TRUE(b.condition()->get_equation(&text, nullptr, nullptr, 1, is_power_up)) << text;
      const std::string& expected = is_power_up ? c.m_power_up : c.m_normal;
      EXPECT_EQ(text, expected);
      // The expected text is compiled, not the one just produced, so the second half still tests
      // something when the first half fails.
      std::unique_ptr<REBUILT> rebuilt = rebuild(expected);
      int error = 0;
      // The rebuilt blocks are read as the normal trigger in both turns, as the generator has
      // turned the text's numbers into ordinary settings.
      EXPECT_EQ(equation_of(rebuilt->m_condition, &error), expected);
      EXPECT_EQ(error, 0) << expected;
    }
  }
}

// Builds random conditions that keep the editor's width and connection
// rules, each through the blocks' own operations.
class RANDOM_CONDITION
{
public:
  RANDOM_CONDITION(std::mt19937* random, WEXA_TRIGGER_OBJECT* condition) : m_random(random), m_condition(condition)
  {
    static const char* const letters = "10RFEX";
    // One condition in three has an empty list; the others have one to three entries.
    int count = chance(3) ? 0 : 1 + pick(3);
    for (int i = 0; i < count; ++i)
    {
      // One character and one node are added together, so the text and the name list keep the same
      // length.
      m_routed_conditions += QChar(letters[pick(6)]);
      m_routed_nodes << node_name();
    }
  }

  WEXA_OBJECT* build()
  {
    WEXA_OBJECT* result = m_condition->create_object();
    result->set_type(WEXA_TYPE_RESULT);
    maybe_label(result);
    // A result takes one single-bit input, and the whole random tree hangs below it.
    bit(result, 0);
    return result;
  }

  // What the document controller gives every routed condition.
  void fill_routed_conditions(WEXA_TRIGGER_OBJECT* condition) const
  {
    for (WEXA_OBJECT* object : condition->get_objects())
      if (object->get_type() == WEXA_TYPE_ROUTED_CONDITION)
      {
        // All routed condition blocks of one condition get the same list. It is not part of what
        // build sets, so the caller has to fill it in before taking the equation.
        object->set_conditions(m_routed_conditions);
        object->set_condition_node_names(m_routed_nodes);
      }
  }

private:
  // From this depth on, bit picks only blocks without inputs, and bus picks a plain value or a bus
  // of single bits. This is what ends the recursion.
  static const int MAX_DEPTH = 5;

  // Gives 0 to n - 1, and n must be above 0. Each call advances the shared generator, so adding,
  // removing or moving a call changes every condition drawn after it.
  int pick(int n) { return static_cast<int>((*m_random)() % static_cast<unsigned>(n)); }
  // True about once in the given number of calls: chance(4) for one draw in four.
  bool chance(int one_in) { return pick(one_in) == 0; }

  QString node_name()
  {
    // The names include a hierarchy bar, an index, a quote and a backslash, so the escaping in the
    // equation is exercised both ways. The number in pick must match the number of names.
    static const char* const names[] = {"a", "b", "c", "top|sub|d", "e[3]", "q'uote", "back\\slash", "f"};
    return names[pick(8)];
  }

  void maybe_label(WEXA_OBJECT* object)
  {
    static const char* const labels[] = {"x", "n1", "it's", "a\\b", "sig|l"};
    if (chance(8))
      object->set_name(QString(labels[pick(5)]));
  }

  WEXA_OBJECT* make(WEXA_OBJECT* parent, int type)
  {
    // The new block is attached to its parent at once, so the order of the calls is the order of
    // the inputs.
    WEXA_OBJECT* object = parent->create_input();
    object->set_type(type);
    // A node is left out because its name is the signal; a label would replace it.
    if (type != WEXA_TYPE_NODE)
      maybe_label(object);
    return object;
  }

  void node(WEXA_OBJECT* parent, bool delays)
  {
    WEXA_OBJECT* object = make(parent, WEXA_TYPE_NODE);
    object->set_name(node_name());
    if (delays && chance(4))
      set_int(object, WEXA_INT_DATA_DELAY, 1 + pick(4));
  }

  void bit_value(WEXA_OBJECT* parent)
  {
    WEXA_OBJECT* object = make(parent, WEXA_TYPE_BIT_VALUE);
    set_int(object, WEXA_INT_BIT_VALUE, pick(2));
    set_int(object, WEXA_INT_CONFIGURABLE, pick(2));
  }

  void pipeline(WEXA_OBJECT* object)
  {
    if (chance(4))
      set_int(object, WEXA_INT_PIPELINE_LENGTH, 1 + pick(5));
  }

  // One object with a single-bit output below parent.
  void bit(WEXA_OBJECT* parent, int depth)
  {
    // The choices 0 to 2 have no inputs of their own, so they are the only ones left at the depth
    // limit. Comparisons and detectors have two numbers each and come up twice as often as the
    // other blocks.
    int choice = depth >= MAX_DEPTH ? pick(3) : pick(10);
    switch (choice)
    {
    case 0:
      node(parent, true);
      return;
    case 1:
      bit_value(parent);
      return;
    case 2:
      make(parent, WEXA_TYPE_ROUTED_CONDITION);
      return;
    case 3:
    case 4:
    {
      WEXA_OBJECT* object = make(parent, WEXA_TYPE_COMPARISON);
      // Passed on to the operands, because a decimal value directly under a signed comparison has
      // to be written with its sign.
      bool is_signed = chance(2);
      set_int(object, WEXA_INT_COMPARISON, pick(8));
      set_int(object, WEXA_INT_SIGNED_COMPARISON, is_signed ? 1 : 0);
      set_int(object, WEXA_INT_CONFIGURABLE, pick(2));
      pipeline(object);
      // The rare 64-bit case reaches the limit of the value arithmetic; other widths stay between
      // 1 and 6 to keep the trees small.
      int width = chance(12) ? 64 : 1 + pick(6);
      // One operand must bring its width; the other may take it.
      bool first_known = chance(2);
      // The flag tells an operand that it may take its width from the consumer. Exactly one of the
      // two calls passes true, so a bare value can stand on one side but never on both.
      bus(object, width, !first_known, is_signed, false, depth + 1);
      bus(object, width, first_known, is_signed, false, depth + 1);
      return;
    }
    case 5:
    {
      WEXA_OBJECT* object = make(parent, WEXA_TYPE_LOGICAL);
      int op = pick(4);
      set_int(object, WEXA_INT_LOGICAL, op);
      // Not takes exactly one input; and, or and xor take one to four.
      int count = op == 0 ? 1 : 1 + pick(4);
      for (int i = 0; i < count; ++i)
        bit(object, depth + 1);
      return;
    }
    case 6:
    {
      WEXA_OBJECT* object = make(parent, WEXA_TYPE_REDUCTION);
      set_int(object, WEXA_INT_REDUCTION, pick(3));
      // A reduction has no second operand to take a width from, so its input must bring its own.
      bus(object, 1 + pick(6), false, false, false, depth + 1);
      return;
    }
    case 7:
    case 8:
    {
      WEXA_OBJECT* object = make(parent, WEXA_TYPE_DETECTOR);
      pipeline(object);
      int width = 0;
      // The inputs are either one bus of the full width or one to three separate parts. The width
      // is added up along the way, since the pattern below needs one character for each bit.
      if (chance(2))
      {
        width = 1 + pick(6);
        bus_block(object, width, depth + 1);
      }
      else
        for (int i = 1 + pick(3); i > 0; --i)
        {
          // Half of the parts are single bits; the others are buses of two to four bits.
          int part = chance(2) ? 1 : 2 + pick(3);
          width += part;
          if (part == 1)
            bit(object, depth + 1);
          else
            bus(object, part, false, false, false, depth + 1);
        }
      static const char* const characters = "XLFRHExlfrhe01";
      QString pattern;
      // One detector in four keeps an empty pattern, which also has to come back unchanged.
      if (!chance(4))
        for (int i = 0; i < width; ++i)
          pattern += QChar(characters[pick(14)]);
      set_text(object, WEXA_TEXT_PATTERN, pattern);
      return;
    }
    default:
    {
      WEXA_OBJECT* object = make(parent, WEXA_TYPE_COUNTER);
      // Several maxima sit at the edge of a width: 255 is the largest 8-bit value and 256 needs a
      // ninth bit. They run up to the largest signed 32-bit number.
      static const int maxima[] = {1, 5, 100, 255, 256, 65535, (1 << 29) - 1, 0x7FFFFFFD, 0x7FFFFFFF};
      int max_value = maxima[pick(9)];
      set_int(object, WEXA_INT_COUNTER_TYPE, pick(3));
      set_int(object, WEXA_INT_COUNTER_HOLD, pick(2));
      set_int(object, WEXA_INT_MAX_COUNTER_VALUE, max_value);
      // The value lies between 1 and the maximum, both included, and the maximum itself is
      // favoured.
      set_int(object, WEXA_INT_COUNTER_VALUE, chance(3) ? max_value : 1 + pick(max_value));
      bit(object, depth + 1);
      return;
    }
    }
  }

  // A Bus block of width bits. A bus with a data delay holds only nodes
  // and bit values.
  void bus_block(WEXA_OBJECT* parent, int width, int depth)
  {
    WEXA_OBJECT* object = make(parent, WEXA_TYPE_BUS);
    bool delayed = chance(4);
    if (delayed)
      set_int(object, WEXA_INT_DATA_DELAY, 1 + pick(3));
    if (chance(3))
      set_int(object, WEXA_INT_BIT_ORDER, 1);
    while (width > 0)
    {
      // The condition covers all four tests before the question mark. A part is never wider than
      // what is left, so the parts add up to the width exactly: with 5 bits, a part of 2 leaves 3.
      // A delayed bus takes single bits only.
      int part = delayed || width == 1 || chance(2) || depth >= MAX_DEPTH ? 1 : 1 + pick(width);
      width -= part;
      // A bus adds up the widths of its inputs and gives none to them, so the nested part must
      // know its own.
      if (part > 1)
        bus(object, part, false, false, false, depth + 1);
      else if (delayed)
        chance(3) ? bit_value(object) : node(object, true);
      else
        bit(object, depth + 1);
    }
  }

  // One object with a bus output of width bits below parent. With given,
  // the width may come from the consumer (a value, or an operator of
  // values).
  void bus(WEXA_OBJECT* parent, int width, bool given, bool signed_parent, bool under_shift, int depth)
  {
    // Without a given width the choice runs from 1 to 5, so 0, the plain value, cannot come up.
    // With one it runs from 0 to 5. At the depth limit just the value or the bus block is left.
    int choice = depth >= MAX_DEPTH ? (given ? 0 : 1) : pick(given ? 6 : 5) + (given ? 0 : 1);
    switch (choice)
    {
    case 0:
      value(parent, width, signed_parent, under_shift);
      return;
    case 1:
    case 2:
      bus_block(parent, width, depth);
      return;
    case 3:
    {
      WEXA_OBJECT* object = make(parent, WEXA_TYPE_BITWISE);
      set_int(object, WEXA_INT_BITWISE, 1 + pick(3));
      bool first_known = chance(2);
      // If the consumer gives the width, both operands may do without one. If not, exactly one of
      // them has to bring it. Sign is not passed down: below an operator a value is written
      // unsigned, even in a signed comparison.
      bus(object, width, given || !first_known, false, false, depth + 1);
      bus(object, width, given || first_known, false, false, depth + 1);
      return;
    }
    case 4:
    {
      WEXA_OBJECT* object = make(parent, WEXA_TYPE_BITWISE);
      set_int(object, WEXA_INT_BITWISE, 0);
      // Not has one operand, so that operand knows its width exactly when the block itself was
      // allowed not to.
      bus(object, width, given, false, false, depth + 1);
      return;
    }
    default:
    {
      // No shift is made over a single bit; a bus block of that width takes its place.
      if (width < 2)
      {
        bus_block(parent, width, depth);
        return;
      }
      WEXA_OBJECT* object = make(parent, WEXA_TYPE_SHIFT);
      set_int(object, WEXA_INT_SHIFT_TYPE, pick(3));
      set_int(object, WEXA_INT_SHIFT_DIRECTION, pick(2));
      // Distances run from 0 to width + 1, so some shifts move nothing and others move every bit
      // out.
      set_int(object, WEXA_INT_SHIFT_DISTANCE, pick(width + 2));
      bus(object, width, given, false, true, depth + 1);
      return;
    }
    }
  }

  // A value under a shift is a decimal: the editor works out only decimals.
  void value(WEXA_OBJECT* parent, int width, bool signed_parent, bool under_shift)
  {
    WEXA_OBJECT* object = make(parent, WEXA_TYPE_BUS_VALUE);
    set_int(object, WEXA_INT_CONFIGURABLE, pick(2));
    // The generator gives 32 bits at a time, so two draws fill the 64.
    uint64_t bits = (static_cast<uint64_t>((*m_random)()) << 32) | (*m_random)();
    // One value in three is cut down to four bits, so that wide buses also meet small numbers.
    if (chance(3))
      bits &= 0xF;
    // The bits are cut to the width so that the value fits its consumer. At 64 bits nothing is
    // cut, and a shift by 64 would be undefined.
    if (width < 64)
      bits &= (uint64_t(1) << width) - 1;
    QString text;
    int format = under_shift ? WEXA_FORMAT_DECIMAL : pick(4);
    switch (format)
    {
    case WEXA_FORMAT_HEXADECIMAL:
      text = QString::number(static_cast<qulonglong>(bits), 16).toUpper();
      break;
    case WEXA_FORMAT_OCTAL:
      text = QString::number(static_cast<qulonglong>(bits), 8);
      break;
    case WEXA_FORMAT_BINARY:
      text = QString::number(static_cast<qulonglong>(bits), 2);
      break;
    default:
      // Under a signed comparison a decimal is the two's complement
      // reading of the bits.
      format = WEXA_FORMAT_DECIMAL;
      // With 4 bits, 12 is 1100 and its top bit is set, so the text is 12 - 16 = -4. At 64 bits
      // the power of two would not fit, and the plain cast in the next branch gives the signed
      // reading.
      if (signed_parent && width < 64 && (bits >> (width - 1)) != 0)
        text = QString::number(static_cast<qlonglong>(bits) - (qlonglong(1) << width));
      else if (signed_parent)
        text = QString::number(static_cast<qlonglong>(bits));
      else
        text = QString::number(static_cast<qulonglong>(bits));
      break;
    }
    set_int(object, WEXA_INT_DISPLAY_FORMAT, format);
    set_text(object, WEXA_TEXT_BUS_VALUE, text);
  }

  // Owned by the caller, as is the condition; both must outlive this object.
  std::mt19937* m_random;
  WEXA_TRIGGER_OBJECT* m_condition;
  QString m_routed_conditions;
  QStringList m_routed_nodes;
};

TEST(TreeGeneratorRoundTrip, RandomConditionsComeBackUnchanged)
{
  // The seed is fixed, so a failing round can be found again by its number. The generator lives
  // outside the loop, which makes each round draw a new condition.
  std::mt19937 random(5111u);
  std::set<int> kinds;
  for (int round = 0; round < 400; ++round)
  {
    WEXA_TRIGGER_OBJECT condition;
    RANDOM_CONDITION maker(&random, &condition);
    maker.build();
    maker.fill_routed_conditions(&condition);
    for (const WEXA_OBJECT* object : condition.get_objects())
      kinds.insert(object->get_kind());

    int error = 0;
    std::string equation = equation_of(condition, &error);
    // The test stops at the first bad round, because the rest of the round needs a valid equation
    // to compile.
    ASSERT_EQ(error, 0) << "round " << round << ": " << equation;

    FVN_ADVANCED_TRIGGER_FACTORY factory;
    FVN_EQUATION_ERROR parse_error;
    ASSERT_TRUE(fvn_parse_equation(equation, &factory, &parse_error))
        << "round " << round << ": " << equation << "\n at " << parse_error.m_position << ": " << parse_error.m_message;

    WEXA_TRIGGER_OBJECT again;
    WEXA_OBJECT* result = again.create_object();
    result->generate_tree(&factory);
    // The routed conditions' list belongs to the document and not to the tree, so the rebuilt
    // condition gets the same list as the first before the texts are compared.
    maker.fill_routed_conditions(&again);
    int again_error = 0;
    ASSERT_EQ(equation_of(again, &again_error), equation) << "round " << round;
    EXPECT_EQ(again_error, 0) << "round " << round << ": " << equation;
  }
  // Every kind of block took part.
  for (int kind = 1; kind < WEXA_KIND_COUNT; ++kind)
    EXPECT_EQ(kinds.count(kind), 1u) << "kind " << kind << " never made";
}

}  // namespace
