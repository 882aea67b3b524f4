// The trigger HDL of an advanced level: Icarus Verilog compiles every module
// without a warning, and in simulation each module fires exactly at the
// samples where the evaluator says its condition holds, later by the
// module's latency. Also the lining up of the levels and what the writer
// refuses.
#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_advanced_trigger_utility.h>
#include <fevlan/fvn_equation.h>
#include <fevlan/fvn_evaluator.h>

#include "wexa_hdl_simulation.h"
#include "wexa_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// A parse error is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value, and the factory is returned all the same. Callers keep it alive for as long as they use
// the root, which is a plain pointer into it.
std::unique_ptr<FVN_ADVANCED_TRIGGER_FACTORY> compile(const std::string& equation)
{
  auto factory = std::make_unique<FVN_ADVANCED_TRIGGER_FACTORY>();
  FVN_EQUATION_ERROR error;
  EXPECT_TRUE(fvn_parse_equation(equation, factory.get(), &error)) << equation << ": " << error.m_message;
  return factory;
}

// bus_of("w", 3) gives {'w0','w1','w2'}. The first name is the most significant bit, so w0 is the
// sign bit in the signed comparison of the wide bus.
std::string bus_of(const char* stem, int count)
{
  std::string text = "{";
  for (int i = 0; i < count; ++i)
    text += std::string(i ? "," : "") + "'" + stem + std::to_string(i) + "'";
  return text + "}";
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed check of its
// text.
QByteArray read_all(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(FVN_ADVANCED_TRIGGER_UTILITY, coordinated_delays_line_every_level_up_with_the_slowest)
{
  auto slow = compile("(compare({'a','b'},==,3,cc,uc))#4");   // latency 5
  auto middle = compile("and((mbpm('R',{'a'}))#1,'b')");      // latency 2
  auto quick = compile("'a'");                                // latency 1
  ASSERT_EQ(slow->get_root()->get_pipeline_latency(), 5);
  ASSERT_EQ(middle->get_root()->get_pipeline_latency(), 2);

  FVN_ADVANCED_TRIGGER_UTILITY utility;
  {
    // The first level has no root and stands for a basic one. The slowest latency is 5, so the
    // delays come to 5-1, 5-5, 5-2 and 5-1.
    FVN_ADVANCED_TRIGGER_OUTPUT* roots[FVN_MAX_TRIGGER_LEVELS] = {nullptr, slow->get_root(), middle->get_root(),
                                                                  quick->get_root()};
    int delays[FVN_MAX_TRIGGER_LEVELS];
    // The value -7 marks untouched entries: the fifth must still hold it, as only four levels are
    // passed.
    std::fill(std::begin(delays), std::end(delays), -7);
    ASSERT_TRUE(utility.set_coordinated_latency_delay(roots, delays, 4));
    // A basic level (no root) counts as the level result's one cycle.
    EXPECT_EQ(std::vector<int>(delays, delays + 5), (std::vector<int>{4, 0, 3, 4, -7}));
    // The utility remembers the delays of its last successful call by root, so they can be asked
    // for without the array.
    EXPECT_EQ(utility.get_coordinated_latency_delay(middle->get_root()), 3);
    EXPECT_EQ(utility.get_coordinated_latency_delay(quick->get_root()), 4);
  }
  {
    // With no advanced level at all, each of the ten counts one cycle and none has to wait.
    FVN_ADVANCED_TRIGGER_OUTPUT* roots[FVN_MAX_TRIGGER_LEVELS] = {};
    int delays[FVN_MAX_TRIGGER_LEVELS];
    std::fill(std::begin(delays), std::end(delays), -7);
    ASSERT_TRUE(utility.set_coordinated_latency_delay(roots, delays, 10));
    EXPECT_EQ(std::vector<int>(delays, delays + 10), std::vector<int>(10, 0));
    // The delays of the earlier call are gone.
    EXPECT_EQ(utility.get_coordinated_latency_delay(middle->get_root()), 0);
    // More levels than a trigger has, or no arrays, are refused and write nothing.
    EXPECT_FALSE(utility.set_coordinated_latency_delay(roots, delays, 11));
    EXPECT_FALSE(utility.set_coordinated_latency_delay(roots, nullptr, 1));
    EXPECT_FALSE(utility.set_coordinated_latency_delay(roots, delays, -1));
    // Null arrays are accepted with a count of 0, since there is nothing to read or write.
    EXPECT_TRUE(utility.set_coordinated_latency_delay(nullptr, nullptr, 0));
  }
}

TEST(FVN_ADVANCED_TRIGGER_UTILITY, every_module_fires_where_the_evaluator_says_its_condition_holds)
{
  // The text is the reason why no simulation can run. Without the simulator the test is skipped
  // and not failed.
  const std::string missing = wexa_test::hdl_simulator_missing();
  if (!missing.empty())
    GTEST_SKIP() << missing;

  struct ROW
  {
    std::string m_equation;
    // Extra cycles on top of the pipeline latency of the tree; they move the expected edges but
    // not which samples fire.
    int m_delay;       // coordinated delay
    // Set for the rows with a counter of kind s, the kind that restart_state_counters clears.
    bool m_enter;      // level_enter pulses now and then
  };
  // Seventy nodes do not fit in one 64-bit word, so these rows exercise the parts of the evaluator
  // and of the HDL that cross a word boundary.
  const std::string wide = bus_of("w", 70);
  // Several shifts go past the width of the bus. Rotating three bits left by 5 equals rotating by
  // 2, so the result 6 needs a=1, b=0, c=1. An arithmetic shift right by 7 leaves copies of a, so
  // 7 means a is 1, and a logical shift right by 4 leaves 0 at each sample. The arithmetic shift
  // by 2 turns a,b,c,d into a,a,a,b, which equals d,c,b,a when all four nodes agree.
  const std::vector<ROW> rows = {
      {"and('a',!'b')", 0, false},
      {"or(('a'@3),xor('b','c','d'))", 2, false},
      {"(compare({'a','b','c','d'},>,5,cc,uc))#2", 0, false},
      {"compare({'a','b','c'},<,-2,cc,sc)", 0, false},
      {"compare({'a','b','c'},>=,-3,cc,sc)", 1, false},
      {"compare({'a','b'},<=,variable(2),vc,uc)", 0, false},
      {"compare({'a','b'},TRUE,variable(1),vc,uc)", 0, false},
      {"compare({'a','b'},FALSE,variable(1),vc,uc)", 0, false},
      {"mbpm('R1XF',{'a','b','c','d'})", 0, false},
      {"(mbpm('EX',{('a'@2),'b'}))#3", 0, false},
      {"imbpm('1F',{'a','b'})", 0, false},
      {"imbpm()", 0, false},
      {"ec(3,5,c,0,'a')", 0, false},
      {"ec(4,3,e,1,and('a','b'))", 0, false},
      {"ec(2,2,s,0,'c')", 0, true},
      {"ec(3,3,s,1,(compare({'a','b'},>,1,cc,uc))#2)", 1, true},
      {"compare(shift(rotate,right,1,{'a','b','c'}),==,3,cc,uc)", 0, false},
      {"compare(shift(rotate,left,5,{'a','b','c'}),==,6,cc,uc)", 0, false},
      {"compare(shift(arithmetic,right,2,{'a','b','c','d'}),==,{'d','c','b','a'},cc,uc)", 0, false},
      {"compare(shift(arithmetic,right,7,{'a','b','c'}),==,7,cc,uc)", 0, false},
      {"compare(shift(logical,left,1,{'a','b','c'}),==,6,cc,uc)", 0, false},
      {"compare(shift(logical,right,4,{'a','b','c'}),==,0,cc,uc)", 0, false},
      {"compare(({'a','b'}&{'c','d'}),!=,0,cc,uc)", 0, false},
      {"compare(({'a','b'}^{'c','d'}),==,3,cc,uc)", 0, false},
      {"compare(~{'a','b','c'},==,2,cc,uc)", 0, false},
      {"(&{'a','b','c'})", 0, false},
      {"(^{'a','b','c','d'})", 0, false},
      {"and((compare({'a','b'},==,3,cc,uc))#3,'c',(mbpm('R',{'d'}))#1)", 0, false},
      {"or(ec(2,2,s,1,'a'),ec(2,3,e,1,'b'))", 0, true},
      {"compare(" + wide + ",>,12345678901234,cc,uc)", 0, false},
      {"compare(" + wide + ",<,-5,cc,sc)", 0, false},
      {"mbpm('" + std::string(69, 'X') + "R'," + wide + ")", 0, false},
  };

  // Node k of the alphabet a..h, then w0..w69, is sample bit k.
  std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h"};
  for (int i = 0; i < 70; ++i)
    names.push_back("w" + std::to_string(i));
  // Follows the same contract as the resolver of the evaluator: the bit of the name, or -1 for an
  // unknown one. The evaluator and the stimulus below share it, so both read a node from the same
  // bit.
  auto bit_of = [&](const std::string& name)
  {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name)
        return static_cast<int>(i);
    return -1;
  };

  // Samples: the low nodes change often, the wide bus is mostly ones so that
  // its comparisons go both ways.
  const int sample_count = 400;
  // The seed is fixed and the raw output of the generator is used without a distribution, so each
  // run gets the same samples and a failure can be repeated.
  std::mt19937 random(20240611);
  // The names take up 8 + 70 = 78 bits, hence two words per sample.
  std::vector<std::vector<uint64_t>> samples(sample_count, std::vector<uint64_t>(2, 0));
  std::vector<bool> enter(sample_count);
  for (int s = 0; s < sample_count; ++s)
  {
    for (int b = 0; b < static_cast<int>(names.size()); ++b)
    {
      // The low nodes are 1 about half the time. A wide node is 1 in 97 of 100 draws for the first
      // 25 samples of each 50, and in 3 of 100 for the rest: sample 60 falls in the first group,
      // as 60 % 50 is 10.
      const bool on = b < 8 ? (random() & 1) != 0 : (random() % 100) < (s % 50 < 25 ? 97 : 3);
      if (on)
        samples[static_cast<std::size_t>(s)][static_cast<std::size_t>(b / 64)] |= uint64_t(1) << (b % 64);
    }
    enter[static_cast<std::size_t>(s)] = random() % 9 == 0;
  }

  const QString folder = wexa_test::temp_dir();
  QStringList files;
  std::vector<wexa_test::HDL_UNDER_TEST> modules;
  std::vector<std::vector<int>> expected;
  FVN_ADVANCED_TRIGGER_UTILITY utility;
  for (std::size_t r = 0; r < rows.size(); ++r)
  {
    const ROW& row = rows[r];
    SCOPED_TRACE(row.m_equation);
    auto factory = compile(row.m_equation);
    FVN_ADVANCED_TRIGGER_OUTPUT* root = factory->get_root();
    // A parse error in compile does not stop the test, so the root is checked before it is used.
    ASSERT_NE(root, nullptr);

    FVN_EVALUATOR eval;
    std::string why;
    ASSERT_TRUE(eval.compile(root, bit_of, &why)) << why;
    // For a condition with #2 and no extra delay this is 3, so a match at sample 10 is expected at
    // edge 13.
    const int latency = root->get_pipeline_latency() + row.m_delay;
    std::vector<int> fires;
    for (int s = 0; s < sample_count; ++s)
    {
      // The restart comes before the step, so the sample that arrives with level_enter already
      // counts: with a count of 2, a match at that sample and at the next one is enough.
      if (row.m_enter && enter[static_cast<std::size_t>(s)])
        eval.restart_state_counters();
      if (eval.step(samples[static_cast<std::size_t>(s)].data()))
        fires.push_back(s + latency);
    }
    expected.push_back(fires);

    // The module of the row, lined up by its delay.
    FVN_ADVANCED_TRIGGER_OUTPUT* roots[1] = {root};
    int delays[1];
    ASSERT_TRUE(utility.set_coordinated_latency_delay(roots, delays, 1));
    std::string text, error;
    // An equation cannot serve as a Verilog identifier, and the modules are simulated together, so
    // the row number gives each a name of its own.
    const std::string module = "cond_" + std::to_string(r);
    // The delay is passed straight in from the row, so a delayed module can be tested without
    // building a slower level beside it.
    ASSERT_TRUE(FVN_ADVANCED_TRIGGER_UTILITY::generate_verilog(module, root, row.m_delay, false, &text, &error))
        << error;
    EXPECT_NE(text.find("// Latency: " + std::to_string(latency) + " cycles"), std::string::npos);
    const QString file = QDir(folder).filePath(QString::fromStdString(module) + ".v");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.data(), static_cast<qint64>(text.size()));
    // Closing writes out what is still buffered; the compiler opens the file by its name right
    // after this.
    out.close();
    files << file;

    // Each module alone compiles without a word from iverilog.
    QString messages;
    // Compiling each file by itself ties a message to its equation. The output alone.vvp is
    // overwritten by the next row, and the simulation further down starts from the sources again.
    EXPECT_TRUE(wexa_test::hdl_compile({file}, QDir(folder).filePath("alone.vvp"), &messages)) << messages.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.toStdString();

    wexa_test::HDL_UNDER_TEST u;
    u.m_module = QString::fromStdString(module);
    // The stimulus has to follow the order of these names, which is that of the module's input
    // bits and can differ from the order of the sample bits.
    const std::vector<std::string> ports = FVN_ADVANCED_TRIGGER_UTILITY::get_input_node_names(root);
    // The row "imbpm()" reads no nodes, yet the input of a module cannot be zero bits wide, so at
    // least one is declared.
    u.m_node_bits = std::max<int>(1, static_cast<int>(ports.size()));
    for (int s = 0; s < sample_count; ++s)
    {
      std::vector<bool> bits;
      for (const std::string& name : ports)
      {
        // This cannot be -1, because eval.compile has already resolved the nodes of this tree with
        // the same function. For w69 it is 8 + 69 = 77, read from bit 13 of the second word.
        const int b = bit_of(name);
        bits.push_back(((samples[static_cast<std::size_t>(s)][static_cast<std::size_t>(b / 64)] >> (b % 64)) & 1) != 0);
      }
      u.m_nodes.push_back(bits);
    }
    if (row.m_enter)
      u.m_enter = enter;
    modules.push_back(u);
  }

  std::vector<std::vector<int>> fired;
  QString messages;
  ASSERT_TRUE(wexa_test::hdl_simulate(files, modules, 12, folder, &fired, &messages)) << messages.toStdString();
  for (std::size_t r = 0; r < rows.size(); ++r)
  {
    SCOPED_TRACE(rows[r].m_equation);
    // Only the edges that answer for one of the samples count.
    std::vector<int> seen;
    // The factories of the first loop are gone by now, so the equation is parsed again. The
    // temporary factory lives until the end of the statement, long enough to read the latency.
    const int latency = compile(rows[r].m_equation)->get_root()->get_pipeline_latency() + rows[r].m_delay;
    // Edge e answers for sample e - latency. With a latency of 3, edge 402 belongs to the last
    // sample, 399, and later edges to none. Edges before the latency are kept, so a module that
    // fires too early fails the comparison.
    for (int edge : fired[r])
      if (edge < sample_count + latency)
        seen.push_back(edge);
    EXPECT_EQ(seen, expected[r]);
    // Two empty lists would compare equal and prove nothing, so each condition has to be met at
    // least once. The row with FALSE is left out because it can never hold.
    if (rows[r].m_equation.find("FALSE") == std::string::npos)
    {
      EXPECT_FALSE(expected[r].empty()) << "the samples never meet the condition";
    }
  }
}

TEST(FVN_ADVANCED_TRIGGER_UTILITY, the_file_is_written_beside_and_only_under_a_plain_name_into_a_folder)
{
  auto factory = compile("and('acq_trigger_in[0]',!'acq_trigger_in[1]')");
  FVN_ADVANCED_TRIGGER_UTILITY utility;
  const std::string folder = QFile::encodeName(wexa_test::temp_dir()).toStdString();

  // Of the three flags, the second asks for encrypted HDL: the call still succeeds and the file
  // carries a note about it.
  ASSERT_TRUE(utility.create_advanced_trigger_hdl("trig_level_1", factory->get_root(), false, true, false, folder))
      << utility.get_last_error();
  const QString path = wexa_test::temp_path("trig_level_1.v");
  const QByteArray text = read_all(path);
  EXPECT_TRUE(text.startsWith("// trig_level_1: "));
  EXPECT_TRUE(text.contains("module trig_level_1 ("));
  EXPECT_TRUE(text.contains("// Encrypted HDL was asked for; this library writes plain HDL only.\n"));
  EXPECT_TRUE(text.contains("//              [0] 'acq_trigger_in[0]'\n"));
  EXPECT_TRUE(text.contains("//              [1] 'acq_trigger_in[1]'\n"));
  EXPECT_EQ(FVN_ADVANCED_TRIGGER_UTILITY::get_input_node_names(factory->get_root()),
            (std::vector<std::string>{"acq_trigger_in[0]", "acq_trigger_in[1]"}));

  struct REFUSED
  {
    std::string m_name;
    std::string m_folder;
    // When true, the call is refused even though the name and the folder are fine.
    bool m_reserved;
  };
  const std::string missing_folder = folder + "/no such folder";
  // The names fail for holding a path separator, being empty, starting with a digit, being a
  // Verilog keyword, or holding a space or bytes outside ASCII. The last two rows have a good name
  // and fail for the folder and for the flag.
  const REFUSED refused[] = {
      {"../trig_level_1", folder, false}, {"sub/trig", folder, false}, {"a\\b", folder, false},
      {"", folder, false},                {"1st", folder, false},      {"module", folder, false},
      {"trig level", folder, false},      {"tr\xc3\xa9s", folder, false}, {"trig", missing_folder, false},
      {"trig", folder, true},
  };
  for (const REFUSED& r : refused)
  {
    SCOPED_TRACE(r.m_name + " in " + r.m_folder);
    EXPECT_FALSE(utility.create_advanced_trigger_hdl(r.m_name, factory->get_root(), r.m_reserved, false, false,
                                                     r.m_folder));
    EXPECT_FALSE(utility.get_last_error().empty());
  }
  // The refused calls left nothing in the folder, and the successful one left no temporary file
  // beside its result.
  EXPECT_EQ(QDir(wexa_test::temp_dir()).entryList(QDir::Files), QStringList{"trig_level_1.v"});

  // A folder in the file's place is left alone; a file of the name is replaced whole.
  ASSERT_TRUE(QDir(wexa_test::temp_dir()).mkdir("trig_level_2.v"));
  EXPECT_FALSE(utility.create_advanced_trigger_hdl("trig_level_2", factory->get_root(), false, false, false, folder));
  EXPECT_NE(utility.get_last_error().find(": is a folder"), std::string::npos) << utility.get_last_error();
  auto other = compile("'acq_trigger_in[3]'");
  // Another condition is written under the first name without asking for encryption, so text
  // surviving from the old file would show as the encryption note.
  ASSERT_TRUE(utility.create_advanced_trigger_hdl("trig_level_1", other->get_root(), false, false, false, folder));
  const QByteArray replaced = read_all(path);
  EXPECT_TRUE(replaced.contains("[0] 'acq_trigger_in[3]'"));
  EXPECT_FALSE(replaced.contains("Encrypted"));
}

TEST(FVN_ADVANCED_TRIGGER_UTILITY, trees_the_evaluator_refuses_give_no_hdl)
{
  struct ROW
  {
    const char* m_name;
    std::function<FVN_ADVANCED_TRIGGER_OUTPUT*(FVN_ADVANCED_TRIGGER_FACTORY&)> m_build;
    const char* m_error;
  };
  // The reasons for unfinished trees match those of the evaluator word for word; only a missing
  // root has a wording of its own.
  const ROW rows[] = {
      {"no root", [](FVN_ADVANCED_TRIGGER_FACTORY&) { return static_cast<FVN_ADVANCED_TRIGGER_OUTPUT*>(nullptr); },
       "the level has no condition"},
      {"output without input", [](FVN_ADVANCED_TRIGGER_FACTORY& f) { return f.create_output(); },
       "a level result without its input"},
      {"comparison with one operand",
       [](FVN_ADVANCED_TRIGGER_FACTORY& f)
       {
         FVN_ADVANCED_TRIGGER_OUTPUT* out = f.create_output();
         FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* cmp = f.create_compare_constant(FVN_CTYPE_EQUAL_TO, false);
         f.connect(out, cmp);
         f.connect(cmp, f.create_input_node("a"));
         return out;
       },
       "a condition object without its 2 inputs"},
      {"operands of two widths",
       [](FVN_ADVANCED_TRIGGER_FACTORY& f)
       {
         FVN_ADVANCED_TRIGGER_OUTPUT* out = f.create_output();
         FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* cmp = f.create_compare_constant(FVN_CTYPE_EQUAL_TO, false);
         f.connect(out, cmp);
         f.connect(cmp, f.create_input_node("a"));
         // A single node is one bit wide and the constant two, so the operands differ although
         // both inputs are connected.
         f.connect(cmp, f.create_input_constant(2, 2));
         return out;
       },
       "a comparison of a 1-bit and a 2-bit operand"},
      {"pattern too short",
       [](FVN_ADVANCED_TRIGGER_FACTORY& f)
       {
         FVN_ADVANCED_TRIGGER_OUTPUT* out = f.create_output();
         FVN_ADVANCED_TRIGGER_MBPM* mbpm = f.create_mbpm("R");
         f.connect(out, mbpm);
         f.connect(mbpm, f.create_input_node("a"));
         f.connect(mbpm, f.create_input_node("b"));
         return out;
       },
       "the detector pattern 'R' has 1 characters for 2 input bits"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    FVN_ADVANCED_TRIGGER_OUTPUT* root = row.m_build(factory);
    // The text starts with a known value to show that a refusal leaves the caller's string as it
    // was.
    std::string text = "untouched", error;
    EXPECT_FALSE(FVN_ADVANCED_TRIGGER_UTILITY::generate_verilog("cond", root, 0, false, &text, &error));
    EXPECT_EQ(error, row.m_error);
    EXPECT_EQ(text, "untouched");
  }
  // A pipeline too long for the register budget is refused, not written.
  auto deep = compile("(compare({'a','b'},==,3,cc,uc))#65535");
  std::string text, error;
  EXPECT_TRUE(FVN_ADVANCED_TRIGGER_UTILITY::generate_verilog("cond", deep->get_root(), 0, false, &text, &error));
  // The tree alone has a latency of 1 + 65535 = 65536 cycles and is still accepted. The
  // coordinated delay needs registers too, and 1 << 22, about 4.2 million more cycles, goes past
  // the budget.
  EXPECT_FALSE(FVN_ADVANCED_TRIGGER_UTILITY::generate_verilog("cond", deep->get_root(), 1 << 22, false, &text, &error));
  EXPECT_NE(error.find("register bits"), std::string::npos) << error;
}
