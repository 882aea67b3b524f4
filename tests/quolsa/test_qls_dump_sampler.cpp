// Sampling a dump as synchronous hardware does: the values just before each
// rising clock edge, whatever order the simulator listed the changes in.
#include <quolsa/qls_dump_sampler.h>

#include <gtest/gtest.h>

#include "wexa_test_support.h"

#include <string>
#include <vector>

namespace
{

// Writes each edge's sample as its bits ("010"), with the time.
class EDGES : public QLS_DUMP_CONSUMER
{
public:
  explicit EDGES(std::size_t bits) : m_bits(bits) {}
  void on_edge(const uint64_t* sample, uint64_t time) override
  {
    std::string s = std::to_string(time) + ":";
    for (std::size_t i = 0; i < m_bits; ++i)
      s += ((sample[i / 64] >> (i % 64)) & 1) ? '1' : '0';
    m_edges.push_back(s);
  }
  std::size_t m_bits;
  std::vector<std::string> m_edges;
};

// Registers load under the same time as the edge that loads them, listed
// before the clock, as Icarus Verilog writes them.
const char* const DUMP = R"($timescale 1ns $end
$scope module tb $end
$var wire 1 * clk2 $end
$scope module dut $end
$var wire 1 ! clk $end
$var reg 4 " q [3:0] $end
$var wire 1 # d $end
$var reg 4 $ r [0:3] $end
$var wire 1 % b [5] $end
$upscope $end
$upscope $end
$enddefinitions $end
#0
$dumpvars
1!
0*
bx "
0#
b0001 $
1%
$end
#2
0!
#5
b0 "
1!
1*
#10
0!
1#
#15
b1 "
1!
#20
0!
0*
#25
b10 "
1!
1*
#30
1!
0!
z#
#35
1!
)";

QString dump_file() { return wexa_test::write_temp_file("dump.vcd", DUMP); }

TEST(QLS_DUMP_SAMPLER, each_edge_samples_the_values_held_just_before_it)
{
  QLS_DUMP_SAMPLER sampler;
  std::string error;
  ASSERT_TRUE(sampler.open(dump_file().toStdString(), "tb.dut", &error)) << error;
  EDGES fast(3), slow(1);
  sampler.add_consumer(&fast, sampler.resolve("clk"),
                       {sampler.resolve("q[0]"), sampler.resolve("q[1]"), sampler.resolve("d")});
  sampler.add_consumer(&slow, sampler.resolve("tb|clk2"), {sampler.resolve("q[0]")});
  EXPECT_EQ(sampler.advance([] { return false; }), QLS_DUMP_SAMPLER::ENDED);
  // clk: up at 0 (the first time only starts the values), down at 2, edges
  // at 5, 15, 25 and 35; at 30 it goes up and down within one time. q loads
  // 0, 1, 2 at 5, 15, 25: each edge sees the value loaded by the edge before
  // (x before the first); d goes to 1 at 10 and to z at 30 (read as 0).
  EXPECT_EQ(fast.m_edges, (std::vector<std::string>{"5:000", "15:001", "25:101", "35:010"}));
  EXPECT_EQ(slow.m_edges, (std::vector<std::string>{"5:0", "25:1"}));
  EXPECT_EQ(sampler.advance([] { return false; }), QLS_DUMP_SAMPLER::ENDED);
}

TEST(QLS_DUMP_SAMPLER, reading_pauses_after_a_time_and_goes_on)
{
  QLS_DUMP_SAMPLER sampler;
  ASSERT_TRUE(sampler.open(dump_file().toStdString(), "tb.dut", nullptr));
  EDGES edges(1);
  sampler.add_consumer(&edges, sampler.resolve("clk"), {sampler.resolve("d")});
  std::vector<std::size_t> per_call;
  for (int guard = 0; guard < 20; ++guard)
  {
    const std::size_t before = edges.m_edges.size();
    const QLS_DUMP_SAMPLER::RESULT r = sampler.advance([&] { return edges.m_edges.size() > before; });
    per_call.push_back(edges.m_edges.size() - before);
    if (r == QLS_DUMP_SAMPLER::ENDED)
      break;
  }
  EXPECT_EQ(per_call, (std::vector<std::size_t>{1, 1, 1, 1}));  // the last edge comes with the end
  EXPECT_EQ(edges.m_edges, (std::vector<std::string>{"5:0", "15:1", "25:1", "35:0"}));
}

TEST(QLS_DUMP_SAMPLER, node_names_find_their_bits_in_the_dump)
{
  QLS_DUMP_SAMPLER sampler;
  ASSERT_TRUE(sampler.open(dump_file().toStdString(), "tb.dut", nullptr));
  struct ROW
  {
    const char* m_name;
    bool m_found;
  };
  const ROW rows[] = {
      {"clk", true},
      {"q[3]", true},
      {"q[0]", true},
      {"tb|dut|q[2]", true},
      {"tb:tb|dut:dut|d", true},
      {"counter:dut|q[1]", false},
      {"r[0]", true},
      {"r[3]", true},
      {"b[5]", true},
      {"q[4]", false},
      {"q", false},
      {"nothing", false},
      {"tb|clk2", true},
      {"clk2", false},
      {"", false},
      {"q[", false},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    EXPECT_EQ(sampler.resolve(row.m_name) >= 0, row.m_found);
  }
  EXPECT_EQ(sampler.resolve("q[3]"), sampler.resolve("q[3]"));
  EXPECT_NE(sampler.resolve("q[3]"), sampler.resolve("q[2]"));

  // Which character of the value each bit is: r [0:3] holds r[0] first.
  // At the edge of 5 r reads 0001 (as written): r[3] is 1, r[0] is 0; q[3:0]
  // was x (0); b[5] is 1.
  EDGES edges(4);
  sampler.add_consumer(&edges, sampler.resolve("clk"),
                       {sampler.resolve("r[0]"), sampler.resolve("r[3]"), sampler.resolve("b[5]"), -1});
  sampler.advance([] { return false; });
  ASSERT_FALSE(edges.m_edges.empty());
  EXPECT_EQ(edges.m_edges[0], "5:0110");
}

// From $dumpoff to the end of the time that holds $dumpon there is no
// sample: the x values of $dumpoff are no values of the design, and the
// values of that time start again as the dump's first time does, also with
// the clock high, also when it rises in that time. Simulators list the
// values inside the sections, GTKWave's fst2vcd after them.
TEST(QLS_DUMP_SAMPLER, nothing_is_sampled_while_dumping_is_off)
{
  const char* const head = "$scope module tb $end\n$var wire 1 ! clk $end\n$var reg 2 \" q [1:0] $end\n"
                           "$upscope $end\n$enddefinitions $end\n#0 $dumpvars 0! b00 \" $end\n"
                           "#5 b01 \" 1!\n#10 0!\n#15 b10 \" 1!\n";
  const char* const tail = "#45 0!\n#50 b00 \" 1!\n#55 0!\n";
  const struct
  {
    const char* m_name;
    std::string m_text;
  } forms[] = {
      {"sections", std::string(head) + "#17 $dumpoff x! bxx \" $end\n#40 $dumpon 1! b11 \" $end\n" + tail +
                       "#60 $dumpoff x! bxx \" $end\n#70 $dumpon 0! b01 \" $end b10 \" 1!\n#75 0!\n#80 1!\n"},
      {"values after the sections", std::string(head) + "#17 $dumpoff $end x! bxx \"\n#40 $dumpon $end 1! b11 \"\n" +
                                        tail +
                                        "#60 $dumpoff $end x! bxx \"\n#70 $dumpon $end b10 \" 1!\n#75 0!\n#80 1!\n"},
  };
  for (const auto& form : forms)
  {
    SCOPED_TRACE(form.m_name);
    const QString path = wexa_test::write_temp_file("off.vcd", QByteArray::fromStdString(form.m_text));
    QLS_DUMP_SAMPLER sampler;
    std::string error;
    ASSERT_TRUE(sampler.open(path.toStdString(), "tb", &error)) << error;
    EDGES edges(2);
    sampler.add_consumer(&edges, sampler.resolve("clk"), {sampler.resolve("q[0]"), sampler.resolve("q[1]")});
    EXPECT_EQ(sampler.advance([] { return false; }), QLS_DUMP_SAMPLER::ENDED);
    // No edge at 40 (the clock is high when dumping comes on) nor at 70 (it
    // rises in the time dumping comes on); the edge at 80 samples q as the
    // time of 70 left it.
    EXPECT_EQ(edges.m_edges, (std::vector<std::string>{"5:00", "15:10", "50:11", "80:01"}));
  }
}

TEST(QLS_DUMP_SAMPLER, external_slots_hold_what_the_caller_sets)
{
  QLS_DUMP_SAMPLER sampler;
  ASSERT_TRUE(sampler.open(dump_file().toStdString(), "", nullptr));
  const int line = sampler.add_external_slot();
  EDGES edges(1);
  sampler.add_consumer(&edges, sampler.resolve("tb|dut|clk"), {line});
  sampler.advance([&] { return !edges.m_edges.empty(); });  // after the first edge
  sampler.set_external(line, true);
  sampler.advance([] { return false; });
  EXPECT_EQ(edges.m_edges, (std::vector<std::string>{"5:0", "15:1", "25:1", "35:1"}));
}

TEST(QLS_DUMP_SAMPLER, dumps_it_cannot_use_are_refused_with_the_reason)
{
  QLS_DUMP_SAMPLER sampler;
  std::string error;
  EXPECT_FALSE(sampler.open(dump_file().toStdString(), "tb.nope", &error));
  EXPECT_EQ(error, dump_file().toStdString() + ": the dump has no scope tb.nope");
  const QString broken = wexa_test::write_temp_file("broken.vcd", "$var wire 1 ! a $end\n$upscope $end\n");
  QLS_DUMP_SAMPLER other;
  EXPECT_FALSE(other.open(broken.toStdString(), "", &error));
  EXPECT_EQ(error, broken.toStdString() + ":2: $upscope without an open $scope");

  // A change that cannot be read stops the sampling with its line.
  const QString bad_change =
      wexa_test::write_temp_file("bad.vcd", "$var wire 1 ! a $end $enddefinitions $end\n#0\n1!\n#5\n1?\n");
  QLS_DUMP_SAMPLER third;
  ASSERT_TRUE(third.open(bad_change.toStdString(), "", &error));
  EXPECT_EQ(third.advance([] { return false; }), QLS_DUMP_SAMPLER::FAILED);
  EXPECT_EQ(third.get_error(), bad_change.toStdString() + ":5: unknown identifier code '?'");
}

}  // namespace
