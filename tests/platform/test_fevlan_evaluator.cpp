// The evaluator of advanced trigger conditions: each node kind gives, sample
// by sample, the value worked out by hand below from the nodes' samples.
#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_equation.h>
#include <fevlan/fvn_evaluator.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Nodes 'a' to 'd' are sample bits 0 to 3.
int resolve_letter(const std::string& name)
{
  // Only a one-character name from 'a' to 'd' gets a bit, 'c' giving 2 for instance. A longer name
  // such as 'zz', or a letter past 'd' such as 'q', gives -1, which compile reports as a node that
  // is not tapped.
  return name.size() == 1 && name[0] >= 'a' && name[0] <= 'd' ? name[0] - 'a' : -1;
}

// One sample written as the values of a, b, c, d in that order ("10" is a=1, b=0).
uint64_t sample_of(const std::string& bits)
{
  // Positions past the end of the text stay 0, so "1" sets a and leaves b, c and d low. The
  // leftmost character is the lowest bit of the word: "01" gives 2, although a comparison of
  // {'a','b'} reads the same sample as 1.
  uint64_t word = 0;
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1')
      word |= uint64_t(1) << i;
  return word;
}

// Nothing is reset here, so delays, edge history and counts go on from the previous call on the
// same evaluator. The state counter test relies on that; a caller that wants a fresh start calls
// reset first.
std::string run(FVN_EVALUATOR& eval, const std::vector<std::string>& samples)
{
  std::string out;
  for (const std::string& s : samples)
  {
    // A single word holds the whole sample because resolve_letter hands out no bit above 3.
    const uint64_t word = sample_of(s);
    out += eval.step(&word) ? '1' : '0';
  }
  return out;
}

struct CASE
{
  const char* m_equation;
  std::vector<std::string> m_samples;
  // Holds one '0' or '1' per entry of m_samples; a string of another length fails the comparison
  // too.
  const char* m_expected;  // the condition at each sample
};

TEST(FVN_EVALUATOR, every_node_kind_gives_the_value_worked_out_by_hand)
{
  // Signed rows read the bus as two's complement: 100 is -4 and 110 is -2, both below -1, while
  // 111 is -1 and is not. For 'RX' only a rise of a counts, so 10, 00, 10 gives 001: the first 1
  // has no earlier sample to rise from. With ('b'@2) and b going 1, 0, 0, 0, the delayed values
  // are 1, 1, 1, 0. In "ec(2,3,c,1,'a')" the 0 at the third sample clears the count, so 3 is
  // reached at the sixth sample and then held although a drops.
  const CASE cases[] = {
      // Logical operators over single bits.
      {"and('a','b')", {"00", "10", "11", "01", "11"}, "00101"},
      {"or('a',!'b')", {"00", "01", "11", "10"}, "1011"},
      {"xor('a','b','c')", {"000", "100", "110", "111", "011"}, "01010"},
      // Comparisons: {a,b,c} has a as its most significant bit.
      {"compare({'a','b','c'},==,5,cc,uc)", {"101", "100", "011", "101"}, "1001"},
      {"compare({'a','b','c'},<,-1,cc,sc)", {"100", "110", "111", "011", "000"}, "11000"},
      {"compare({'a','b','c'},>=,-2,cc,sc)", {"100", "110", "111", "011", "101"}, "01110"},
      {"compare({'a','b'},>,1,cc,uc)", {"00", "01", "10", "11"}, "0011"},
      {"compare({'a','b'},<=,variable(2),vc,uc)", {"11", "10", "01", "00"}, "0111"},
      {"compare({'a','b'},!=,variable(1),vc,uc)", {"01", "10"}, "01"},
      {"compare({'a','b'},TRUE,variable(1),vc,uc)", {"01", "10"}, "11"},
      {"compare({'a','b'},FALSE,variable(1),vc,uc)", {"01", "10"}, "00"},
      // Reductions, bitwise operators and shifts on buses.
      {"(&{'a','b'})", {"11", "10", "01"}, "100"},
      {"(|{'a','b'})", {"00", "10", "01"}, "011"},
      {"(^{'a','b','c'})", {"100", "110", "111"}, "101"},
      {"compare(({'a','b'}&{'c','d'}),==,1,cc,uc)", {"0101", "1111", "0111", "0001"}, "1010"},
      {"compare(({'a','b'}|{'c','d'}),==,2,cc,uc)", {"1000", "0010", "1010", "0100"}, "1110"},
      {"compare(({'a','b'}^{'c','d'}),==,3,cc,uc)", {"1001", "1111", "0110"}, "101"},
      {"compare(~{'a','b'},==,2,cc,uc)", {"01", "10", "00"}, "100"},
      {"compare(shift(logical,left,1,{'a','b','c'}),==,6,cc,uc)", {"011", "111", "101"}, "110"},
      {"compare(shift(logical,right,2,{'a','b','c'}),==,1,cc,uc)", {"100", "010", "111"}, "101"},
      {"compare(shift(arithmetic,right,1,{'a','b','c'}),==,7,cc,uc)", {"110", "100", "111"}, "101"},
      {"compare(shift(rotate,left,1,{'a','b','c'}),==,1,cc,uc)", {"100", "001", "010"}, "100"},
      {"compare(shift(rotate,right,1,{'a','b','c'}),==,4,cc,uc)", {"001", "100"}, "10"},
      // Edge and level detectors: no edge at the first sample.
      {"mbpm('RX',{'a','b'})", {"10", "00", "10", "11", "01", "11"}, "001001"},
      {"mbpm('1F',{'a','b'})", {"11", "10", "01", "00", "11", "10"}, "010001"},
      {"mbpm('E0',{'a','b'})", {"00", "10", "11", "00", "01"}, "01010"},
      {"mbpm('XL',{'a','b'})", {"00", "11"}, "10"},
      {"imbpm('1R',{'a','b'})", {"10", "11", "10", "11", "01"}, "01010"},
      {"imbpm('FX',{'a','b'})", {"10", "01", "11"}, "010"},
      // A node read two samples back: before the first sample it held its first value.
      {"and('a',('b'@2))", {"01", "00", "10", "10", "00"}, "00100"},
      {"and('a',('a'@1))", {"1", "1", "0", "1", "1"}, "11001"},
      // Counters: continuous restarts at 0; dynamic gives one sample and counts again; registered holds.
      {"ec(2,3,c,0,'a')", {"1", "1", "1", "1", "1", "1", "0", "1"}, "00100100"},
      {"ec(2,3,c,1,'a')", {"1", "1", "0", "1", "1", "1", "0"}, "0000011"},
      {"ec(2,2,e,0,'a')", {"1", "0", "1", "0", "1", "1"}, "001001"},
      {"ec(3,3,e,1,'a')", {"1", "0", "1", "0", "1", "0"}, "000011"},
      // Pipeline stages add latency, not a different condition.
      {"(compare({'a','b'},==,3,cc,uc))#2", {"11", "01", "11"}, "101"},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_equation);
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    FVN_EQUATION_ERROR parse_error;
    // A failed ASSERT leaves the whole test, so the rows after it are not run; a failed EXPECT
    // below lets the loop go on to the next equation.
    ASSERT_TRUE(fvn_parse_equation(c.m_equation, &factory, &parse_error)) << parse_error.m_message;
    FVN_EVALUATOR eval;
    std::string error;
    ASSERT_TRUE(eval.compile(factory.get_root(), resolve_letter, &error)) << error;
    EXPECT_EQ(run(eval, c.m_samples), c.m_expected);
    // After a reset the same samples give the same answers.
    eval.reset();
    // The row "ec(2,3,c,1,'a')" ends with its result held at 1, so without the reset its second
    // run would begin with '1'. Edge detectors must likewise forget the last sample, or the first
    // one could count as an edge.
    EXPECT_EQ(run(eval, c.m_samples), c.m_expected);
  }
}

TEST(FVN_EVALUATOR, latency_and_the_bits_read_come_from_the_tree)
{
  struct ROW
  {
    const char* m_equation;
    int m_latency;
    // The index of the highest sample bit the condition reads, counted from 0, whatever the order
    // in the equation: 'c' before 'a' still gives 2.
    int m_highest_bit;
  };
  // The level result itself takes one cycle and #2 adds two, which makes 3. Reading a node seven
  // samples back, or counting, adds no latency.
  const ROW rows[] = {
      {"'a'", 1, 0},
      {"(compare({'a','b'},==,3,cc,uc))#2", 3, 1},
      {"and(('c'@7),'a')", 1, 2},
      {"ec(2,1,e,0,'d')", 1, 3},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_equation);
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(fvn_parse_equation(row.m_equation, &factory, nullptr));
    FVN_EVALUATOR eval;
    ASSERT_TRUE(eval.compile(factory.get_root(), resolve_letter, nullptr));
    EXPECT_EQ(eval.get_latency(), row.m_latency);
    EXPECT_EQ(eval.get_highest_bit(), row.m_highest_bit);
  }
}

TEST(FVN_EVALUATOR, state_counters_start_again_when_their_level_is_entered)
{
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  ASSERT_TRUE(fvn_parse_equation("or(ec(2,2,s,1,'a'),ec(2,3,e,1,'b'))", &factory, nullptr));
  FVN_EVALUATOR eval;
  ASSERT_TRUE(eval.compile(factory.get_root(), resolve_letter, nullptr));
  // Both counters see two ones here: the state counter reaches its 2 and holds, the event counter
  // stands at 2 of 3.
  EXPECT_EQ(run(eval, {"11", "11"}), "01");  // the state counter reached 2
  eval.restart_state_counters();
  // The leading '0' shows that the restart cleared the held result of the state counter as well as
  // its count. The event counter keeps its 2 through the restart, so the single b in the second
  // sample completes it.
  EXPECT_EQ(run(eval, {"10", "11"}), "01");  // counting again from 0; then the event counter reaches 3
  eval.restart_state_counters();
  EXPECT_EQ(run(eval, {"00"}), "1");  // the event counter keeps its held result
}

TEST(FVN_EVALUATOR, a_bus_read_samples_back_reads_its_nodes_that_far_back)
{
  // {'a','b'} one sample back, compared with 2 (a was 1 and b 0 a sample ago).
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  FVN_ADVANCED_TRIGGER_OUTPUT* out = factory.create_output();
  FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* cmp = factory.create_compare_constant(FVN_CTYPE_EQUAL_TO, false);
  FVN_ADVANCED_TRIGGER_CONCAT* bus = factory.create_concat();
  // The delay sits on the bus and not on its nodes, so the evaluator has to pass it down to both
  // inputs.
  ASSERT_TRUE(bus->set_delay(1));
  ASSERT_TRUE(factory.connect(out, cmp));
  ASSERT_TRUE(factory.connect(cmp, bus));
  // The second argument is the width in bits; it has to match the two nodes of the bus, since a
  // comparison of unequal widths is refused.
  ASSERT_TRUE(factory.connect(cmp, factory.create_input_constant(2, 2)));
  ASSERT_TRUE(factory.connect(bus, factory.create_input_node("b")));  // input 0: the least significant bit
  ASSERT_TRUE(factory.connect(bus, factory.create_input_node("a")));
  FVN_EVALUATOR eval;
  std::string error;
  ASSERT_TRUE(eval.compile(out, resolve_letter, &error)) << error;
  // One sample back the bus reads 10, 10, 00, 10, 11, the first value standing in for the sample
  // before it. Compared with 2 that gives 1, 1, 0, 1, 0.
  EXPECT_EQ(run(eval, {"10", "00", "10", "11", "00"}), "11010");
}

TEST(FVN_EVALUATOR, trees_it_cannot_evaluate_are_refused_with_the_reason)
{
  {
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(fvn_parse_equation("and('a','zz')", &factory, nullptr));
    FVN_EVALUATOR eval;
    std::string error;
    EXPECT_FALSE(eval.compile(factory.get_root(), resolve_letter, &error));
    EXPECT_EQ(error, "the node 'zz' is not tapped");
    EXPECT_FALSE(eval.is_compiled());
    const uint64_t word = 1;
    // After a failed compile step answers false, even though this word would set a.
    EXPECT_FALSE(eval.step(&word));
  }
  {
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(fvn_parse_equation("imbpm('1',{'q'})", &factory, nullptr));
    FVN_EVALUATOR eval;
    std::string error;
    EXPECT_FALSE(eval.compile(factory.get_root(), resolve_letter, &error));
    EXPECT_EQ(error, "the node 'q' is not tapped");
  }
  struct ROW
  {
    const char* m_name;
    // Builds a tree by hand inside the given factory, for shapes that the equations of this test
    // do not produce. The factory has to outlive the use of the returned pointer.
    std::function<FVN_ADVANCED_TRIGGER_OUTPUT*(FVN_ADVANCED_TRIGGER_FACTORY&)> m_build;
    const char* m_error;
  };
  const ROW rows[] = {
      {"no output", [](FVN_ADVANCED_TRIGGER_FACTORY&) { return static_cast<FVN_ADVANCED_TRIGGER_OUTPUT*>(nullptr); },
       "the condition has no level result"},
      {"output without input", [](FVN_ADVANCED_TRIGGER_FACTORY& f) { return f.create_output(); },
       "a level result without its input"},
      {"comparison with one input",
       [](FVN_ADVANCED_TRIGGER_FACTORY& f)
       {
         FVN_ADVANCED_TRIGGER_OUTPUT* out = f.create_output();
         FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* cmp = f.create_compare_constant(FVN_CTYPE_EQUAL_TO, false);
         f.connect(out, cmp);
         f.connect(cmp, f.create_input_node("a"));
         return out;
       },
       "a condition object without its 2 inputs"},
      {"comparison of two widths",
       [](FVN_ADVANCED_TRIGGER_FACTORY& f)
       {
         FVN_ADVANCED_TRIGGER_OUTPUT* out = f.create_output();
         FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* cmp = f.create_compare_constant(FVN_CTYPE_EQUAL_TO, false);
         f.connect(out, cmp);
         // Both constants have the value 1, so the widths 2 and 3 alone cause the refusal.
         f.connect(cmp, f.create_input_constant(1, 2));
         f.connect(cmp, f.create_input_constant(1, 3));
         return out;
       },
       "a comparison of a 2-bit and a 3-bit operand"},
      {"detector pattern too short",
       [](FVN_ADVANCED_TRIGGER_FACTORY& f)
       {
         FVN_ADVANCED_TRIGGER_OUTPUT* out = f.create_output();
         FVN_ADVANCED_TRIGGER_MBPM* mbpm = f.create_mbpm("R");
         f.connect(out, mbpm);
         // One input is connected, but it is two bits wide: the pattern needs a character per bit
         // and not per connected object.
         f.connect(mbpm, f.create_input_constant(1, 2));
         return out;
       },
       "the detector pattern 'R' has 1 characters for 2 input bits"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    FVN_EVALUATOR eval;
    std::string error;
    EXPECT_FALSE(eval.compile(row.m_build(factory), resolve_letter, &error));
    EXPECT_EQ(error, row.m_error);
  }
}

}  // namespace
