// Dumps of small designs as the common simulators and converters write them
// (tests/vcd/dumps, made by its make-dumps script): each is read by the
// reader, made into a design database by vcd2pxdb (names and flags
// checked), and captured by the simulated analyzer on every node the
// database offers, the samples compared with what a plain reading of the
// dump gives, written here apart from the analyzer's code.
#include "vcd_to_design_database.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <quolsa/qls_control.h>
#include <quolsa/qls_sim_chain.h>
#include <vcd/vcd_reader.h>

#include <gtest/gtest.h>

#include "wexa_test_support.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr unsigned REG = MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER;
constexpr unsigned NET = MRV_FLAG_TAPPABLE | MRV_FLAG_COMBINATIONAL;

std::string dump_path(const std::string& name) { return WEXA_DUMPS_DIR "/" + name + ".vcd"; }

// ---------------------------------------------------------------- a plain reading

// What a dump says, read the simplest way: every word between blanks in
// turn, every variable's value kept as text, and at each rising edge of the
// clock the values the bits held before the edge's time. A bit reads 1 only
// for '1' (and the nine-valued 'H'). Which node name stands for which bit of
// which variable is the database's rule: the scope path and the name, a bit
// of a vector as name[i] by its declared range, a one-bit variable by its
// name (and as name[i] when it is declared with the range [i]).
class PLAIN_READING
{
public:
  PLAIN_READING(const std::string& path, const std::string& clock_path)
  {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
      words.push_back(w);
    std::size_t i = 0;
    std::vector<std::string> scopes;
    auto until_end = [&]()
    {
      std::vector<std::string> list;
      while (i < words.size() && words[i] != "$end")
        list.push_back(words[i++]);
      ++i;
      return list;
    };
    // The header.
    while (i < words.size() && words[i] != "$enddefinitions")
    {
      const std::string keyword = words[i++];
      std::vector<std::string> list = until_end();
      if (keyword == "$scope")
        scopes.push_back(join(list, 1, list.size()));
      else if (keyword == "$upscope")
        scopes.pop_back();
      else if (keyword == "$var")
        declare(list, scopes);
    }
    until_end();
    const auto clock = m_bits.find(clock_path);
    if (clock == m_bits.end())
      return;
    // The value changes.
    std::map<std::string, std::string> next = m_values;
    // From $dumpoff to the end of the time of $dumpon no edge counts.
    bool started = false, off = false, resuming = false;
    auto finish_time = [&]()
    {
      const char before = bit_of(m_values, clock->second);
      const char after = bit_of(next, clock->second);
      if (started && before == '0' && after == '1')
        m_edges.push_back(m_values);
      m_values = next;
      started = true;
    };
    bool open_time = false;
    while (i < words.size())
    {
      const std::string w = words[i++];
      if (w[0] == '#')
      {
        if (open_time)
          finish_time();
        open_time = true;
        off = off && !resuming;
        resuming = false;
      }
      else if (w == "$dumpoff")
      {
        if (open_time && !off)
          finish_time();
        off = true;
      }
      else if (w == "$dumpon")
        resuming = off;
      else if (w == "$comment")
        until_end();
      else if (w[0] == '$')
        continue;
      else if (w[0] == 'b' || w[0] == 'B' || w[0] == 'r' || w[0] == 'R' || w[0] == 's' || w[0] == 'S')
        set(w[0] == 'b' || w[0] == 'B' ? w.substr(1) : "", words[i++], off, &next);
      else
        set(w.substr(0, 1), w.substr(1), off, &next);
    }
    if (open_time)
      finish_time();
  }

  bool knows(const std::string& node) const { return m_bits.count(node) != 0; }
  int edges() const { return static_cast<int>(m_edges.size()); }
  // The bit at edge k: '0' or '1'.
  char at(int edge, const std::string& node) const
  {
    return bit_of(m_edges[static_cast<std::size_t>(edge)], m_bits.at(node));
  }

private:
  struct BIT
  {
    std::string m_code;
    int m_from_right = 0;  // characters from the value's end
  };

  static std::string join(const std::vector<std::string>& list, std::size_t first, std::size_t end)
  {
    std::string s;
    for (std::size_t k = first; k < end; ++k)
      s += (k > first ? " " : "") + list[k];
    return s;
  }
  static char bit_of(const std::map<std::string, std::string>& values, const BIT& bit)
  {
    const auto it = values.find(bit.m_code);
    if (it == values.end() || bit.m_from_right >= static_cast<int>(it->second.size()))
      return '0';
    const char c = it->second[it->second.size() - 1 - static_cast<std::size_t>(bit.m_from_right)];
    return c == '1' || c == 'H' || c == 'h' ? '1' : '0';
  }

  void declare(const std::vector<std::string>& list, const std::vector<std::string>& scopes)
  {
    static const std::set<std::string> skipped = {"real", "realtime", "shortreal", "string"};
    if (list.size() < 4 || skipped.count(list[0]) != 0)
      return;
    const int width = std::stoi(list[1]);
    const std::string code = list[2];
    static const std::regex range_word(R"(\[(-?\d+)(?::(-?\d+))?\])");
    static const std::regex with_range(R"(([^\\].*)\[(-?\d+)(?::(-?\d+))?\])");
    std::smatch m;
    std::string name = join(list, 3, list.size());
    bool ranged = false;
    int msb = width - 1, lsb = 0;
    auto take = [&](const std::smatch& found, int first)
    {
      msb = std::stoi(found[first].str());
      lsb = found[first + 1].matched ? std::stoi(found[first + 1].str()) : msb;
      ranged = true;
    };
    if (list.size() > 4 && std::regex_match(list.back(), m, range_word))
    {
      take(m, 1);
      name = join(list, 3, list.size() - 1);
    }
    else if (std::regex_match(name, m, with_range) &&
             std::abs(std::stoi(m[2].str()) - (m[3].matched ? std::stoi(m[3].str()) : std::stoi(m[2].str()))) + 1 ==
                 width)
    {
      const std::string base = m[1].str();
      take(m, 2);
      name = base;
    }
    std::string path;
    for (const std::string& s : scopes)
      path += s + "|";
    path += name;
    m_values.emplace(code, std::string(static_cast<std::size_t>(width), 'x'));
    if (width == 1)
      m_bits.emplace(path, BIT{code, 0});
    if (width == 1 && !ranged)
      return;
    const int step = msb >= lsb ? -1 : 1;
    for (int b = msb, k = width - 1;; b += step, --k)
    {
      m_bits.emplace(path + "[" + std::to_string(b) + "]", BIT{code, k});
      if (b == lsb)
        break;
    }
  }

  void set(const std::string& value, const std::string& code, bool off, std::map<std::string, std::string>* next)
  {
    const auto known = m_values.find(code);
    if (known == m_values.end() || value.empty())
      return;  // a skipped variable's
    const std::size_t width = known->second.size();
    std::string v = value.size() > width ? value.substr(value.size() - width) : value;
    v = std::string(width - v.size(), '0') + v;
    (*next)[code] = v;
    if (off)
      m_values[code] = v;  // no sample while dumping is off: no edge either
  }

  std::map<std::string, BIT> m_bits;            // by node path from the dump's root
  std::map<std::string, std::string> m_values;  // by code, before the current time
  std::vector<std::map<std::string, std::string>> m_edges;
};

// ---------------------------------------------------------------- the dumps

struct NAME
{
  const char* m_path;
  MRV_INSTANCE_NAME_KIND m_kind;
  MRV_DIMENSION m_range;
  unsigned m_flags;  // pre-synthesis; post-fitting adds post_fitting to registers
};

struct DUMP
{
  const char* m_file;
  const char* m_top;   // the scope of the design, '.' between levels
  const char* m_root;  // the database's root
  std::vector<NAME> m_names;
  std::vector<std::string> m_warnings;
  // Rising clock edges the plain reading sees: every 10 ns but the dump-off
  // periods' (Icarus: edges from 5 to 295 ns, of which 115 to 155 and 205 to
  // 235 are off), the demo device's pattern for sigrok.
  int m_edges;
};

const char* const NETS_AS_REGISTERS = "the dump types every variable as a net; all are taken for registers";

const std::vector<DUMP>& dumps()
{
  static const std::vector<DUMP> rows = {
      {"icarus",
       "tb",
       "tb",
       {{"clk", MRV_KIND_NODE, {}, REG},
        {"count", MRV_KIND_BUS, {7, 0}, NET},
        {"d", MRV_KIND_INSTANCE, {}, 0},
        {"d|clk", MRV_KIND_NODE, {}, NET},
        {"d|\\x[3]", MRV_KIND_NODE, {}, NET},
        {"d|\\mem[2]", MRV_KIND_BUS, {3, 0}, REG},
        {"d|\\mem[2][3]", MRV_KIND_NODE, {}, REG},
        {"d|neg", MRV_KIND_BUS, {-1, -4}, REG},
        {"d|asc", MRV_KIND_BUS, {0, 3}, REG},
        {"d|i", MRV_KIND_BUS, {31, 0}, REG},
        {"d|tick", MRV_KIND_NODE, {}, 0},
        {"d|gen[1]|s|q", MRV_KIND_NODE, {}, REG}},
       {"line 23: \"r\" is left out: the reader skips real variables"},
       21},
      {"fst2vcd",
       "tb",
       "tb",
       {{"clk", MRV_KIND_NODE, {}, REG},
        {"d|\\x[3]", MRV_KIND_NODE, {}, NET},
        {"d|\\mem[2]", MRV_KIND_BUS, {3, 0}, REG},
        {"d|neg", MRV_KIND_BUS, {-1, -4}, REG}},
       {"line 23: \"r\" is left out: the reader skips real variables"},
       21},
      {"lxt2vcd",
       "tb",
       "tb",
       {{"clk", MRV_KIND_NODE, {}, REG},  // "clk [0]": a node, not a one-bit bus
        {"d|\\x[3]", MRV_KIND_NODE, {}, REG},
        {"d|gen[0]|s|q", MRV_KIND_NODE, {}, REG},
        {"d|neg", MRV_KIND_BUS, {-1, -4}, REG},
        {"d|\\mem[2]", MRV_KIND_BUS, {3, 0}, REG}},
       {"line 34: \"r\" is left out: the reader skips real variables", NETS_AS_REGISTERS},
       30},
      {"verilator",
       "TOP.tb",
       "tb",
       {{"clk", MRV_KIND_NODE, {}, REG},
        {"dut|count", MRV_KIND_BUS, {4, 0}, REG},
        {"dut|asc", MRV_KIND_BUS, {0, 2}, REG},
        {"dut|item", MRV_KIND_INSTANCE, {}, 0},
        {"dut|item|tag", MRV_KIND_BUS, {2, 0}, REG},
        {"dut|item|valid", MRV_KIND_NODE, {}, REG},
        {"dut|WIDTH", MRV_KIND_BUS, {31, 0}, REG}},
       {NETS_AS_REGISTERS},
       30},
      {"yosys",
       "tb",
       "tb",
       {{"clk", MRV_KIND_NODE, {}, REG},
        {"taps", MRV_KIND_BUS, {3, 0}, NET},
        {"dut|\\shreg[3]", MRV_KIND_NODE, {}, NET},
        {"dut|\\shreg[0]", MRV_KIND_NODE, {}, NET},
        {"dut|shreg_reg[3]", MRV_KIND_INSTANCE, {}, 0},
        {"dut|shreg_reg[3]|Q", MRV_KIND_NODE, {}, REG},
        {"dut|shreg_reg[3]|C", MRV_KIND_NODE, {}, NET}},
       {},
       24},
      {"ghdl",
       "tb",
       "tb",
       {{"clk", MRV_KIND_NODE, {}, REG},
        {"count", MRV_KIND_BUS, {3, 0}, REG},
        {"asc", MRV_KIND_BUS, {0, 2}, REG},
        {"weak", MRV_KIND_NODE, {}, REG},
        {"n", MRV_KIND_BUS, {31, 0}, REG}},
       {},
       25},
      {"ghdl_fst",  // its variables are outside any scope: children of the root
       "",
       "top",
       {{"clk", MRV_KIND_NODE, {}, REG}, {"count", MRV_KIND_BUS, {3, 0}, REG}, {"weak", MRV_KIND_NODE, {}, REG}},
       {"line 11: \"state\" is left out: the reader skips string variables"},
       25},
      {"sigrok",
       "libsigrok",
       "libsigrok",
       {{"clk", MRV_KIND_NODE, {}, REG}, {"data bus", MRV_KIND_NODE, {}, REG}, {"b[2:0]", MRV_KIND_NODE, {}, REG}},
       {NETS_AS_REGISTERS},
       32},
  };
  return rows;
}

bool database_of(const DUMP& dump, std::unique_ptr<GLVN_DESIGN_DATABASE>* design, QStringList* warnings)
{
  VCD_TO_DESIGN_DATABASE_OPTIONS options;
  options.m_top = QString::fromLatin1(dump.m_top);
  QString error;
  const bool made =
      vcd_to_design_database(QString::fromStdString(dump_path(dump.m_file)), options, design, warnings, &error);
  EXPECT_TRUE(made) << error.toStdString();
  return made;
}

// Each dump reads to its end.
TEST(SIMULATOR_DUMPS, each_dump_is_read_to_its_end)
{
  class COUNT : public VCD_CHANGE_HANDLER
  {
  public:
    bool on_time(uint64_t) override { return true; }
    void on_value(int, const char*) override { ++m_values; }
    int m_values = 0;
  };
  for (const DUMP& dump : dumps())
  {
    SCOPED_TRACE(dump.m_file);
    VCD_READER reader;
    VCD_ERROR error;
    ASSERT_TRUE(reader.open_file(dump_path(dump.m_file), &error)) << error.get_text();
    COUNT count;
    EXPECT_EQ(reader.read_changes(&count, &error), VCD_READ_END) << error.get_text();
    EXPECT_GT(count.m_values, 0);
  }
}

TEST(SIMULATOR_DUMPS, the_design_database_of_each_dump_holds_its_names_with_their_flags)
{
  for (const DUMP& dump : dumps())
  {
    SCOPED_TRACE(dump.m_file);
    std::unique_ptr<GLVN_DESIGN_DATABASE> design;
    QStringList warnings;
    ASSERT_TRUE(database_of(dump, &design, &warnings));
    QStringList expected_warnings;
    for (const std::string& w : dump.m_warnings)
      expected_warnings << QString::fromStdString(w);
    EXPECT_EQ(warnings, expected_warnings);
    for (const MRV_NETLIST_KIND kind : {MRV_NETLIST_PRE_SYNTHESIS, MRV_NETLIST_POST_FITTING})
    {
      const MRV_CMP_ACTION_PT_INSTANCE* netlist = design->get_netlist(kind);
      ASSERT_NE(netlist, nullptr);
      EXPECT_EQ(netlist->get_m_rooted_at()->get_name(), QString::fromLatin1(dump.m_root));
      for (const NAME& row : dump.m_names)
      {
        SCOPED_TRACE(std::string(row.m_path) + (kind == MRV_NETLIST_POST_FITTING ? " post-fitting" : ""));
        const MRV_INSTANCE_NAME* name = netlist->get_instance_name(QString::fromLatin1(row.m_path));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->get_short_hpath(), QString::fromLatin1(row.m_path));
        EXPECT_EQ(name->get_kind(), row.m_kind);
        EXPECT_EQ(name->get_dimension(0), row.m_range);
        const unsigned post =
            kind == MRV_NETLIST_POST_FITTING && (row.m_flags & MRV_FLAG_REGISTER) != 0 ? MRV_FLAG_POST_FITTING : 0u;
        EXPECT_EQ(name->get_flags().get_value(), row.m_flags | post);
      }
    }
  }
}

class FINAL : public QLS_CONTROL_ELA_INT
{
public:
  void on_status(unsigned status, unsigned, KRN_DATA_LOG*) override { m_codes.push_back(status); }
  std::vector<unsigned> m_codes;
};

// Every tappable node of the database, captured on the dump's clock: the
// analyzer finds each one, and its samples are the plain reading's.
TEST(SIMULATOR_DUMPS, every_node_of_the_database_captures_what_the_dump_says)
{
  QLS_CONTROL::set_driver(QLS_DRIVER_MANUAL);
  for (const DUMP& dump : dumps())
  {
    SCOPED_TRACE(dump.m_file);
    std::unique_ptr<GLVN_DESIGN_DATABASE> design;
    QStringList warnings;
    ASSERT_TRUE(database_of(dump, &design, &warnings));
    std::vector<std::string> nodes;
    std::vector<MRV_INSTANCE_NAME*> names;
    design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS)->get_m_rooted_at()->get_descendants(&names);
    for (const MRV_INSTANCE_NAME* name : names)
      if (name->get_kind() == MRV_KIND_NODE && name->check_flag(MRV_FLAG_TAPPABLE))
        nodes.push_back(name->get_short_hpath().toStdString());
    ASSERT_FALSE(nodes.empty());

    // The plain reading names bits from the dump's root.
    std::string top;
    for (const char* c = dump.m_top; *c; ++c)
      top += *c == '.' ? '|' : *c;
    const std::string prefix = top.empty() ? "" : top + "|";
    const PLAIN_READING plain(dump_path(dump.m_file), prefix + "clk");
    EXPECT_EQ(plain.edges(), dump.m_edges);
    for (const std::string& node : nodes)
    {
      SCOPED_TRACE(node);
      EXPECT_TRUE(plain.knows(prefix + node));
    }

    QLS_SIM_CHAIN::get_chain()->clear();
    QLS_SIM_CHAIN::get_chain()
        ->add_device("hw", "dev", dump_path(dump.m_file), dump.m_top)
        ->m_image.push_back({0x18000000u, 0});
    KRN_DATA_SESSION* session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session(dump.m_file);
    session->jtag_chain_name() = "hw";
    session->jtag_device_name() = "dev";
    KRN_DATA_INSTANCE* instance = session->create_trovik_instance("i");
    KRN_SIGNAL_SET_SETUP& ss = instance->get_active_signal_set()->setup();
    ss.clock_name = "clk";
    ss.sample_depth = 256;
    instance->get_active_trigger()->setup().trigger_position = KRN_TPOS_CONTINUOUS;
    for (std::size_t n = 0; n < nodes.size(); ++n)
    {
      KRN_WIRE w;
      w.id = static_cast<int>(n) + 1;
      w.name = nodes[n];
      w.data_index = static_cast<int>(n);
      w.capture_type = KRN_CTYPE_DATA;
      ss.wires.push_back(w);
    }
    KRN_DATA_LOG* log = instance->get_active_trigger()->create_log();
    FINAL callback;
    std::vector<QLS_CONTROL::ACQ_PARAMETER> records(1);
    records[0].m_log = log;
    records[0].m_callback = &callback;
    ASSERT_TRUE(QLS_CONTROL::run(&records));
    QLS_CONTROL::run_to_end();
    QLS_CONTROL::stop(instance);
    QLS_CONTROL::run_to_end();
    ASSERT_FALSE(callback.m_codes.empty());
    EXPECT_EQ(callback.m_codes.back(), QLS_STATUS_NOT_RUNNING);
    ASSERT_TRUE(log->is_data_available(false));
    ASSERT_EQ(log->get_data_width(), static_cast<int>(nodes.size()));
    // The memory keeps the latest samples.
    int valid = 0;
    for (int r = 0; r < log->get_data_sample_depth(); ++r)
      valid += log->is_bit_valid(r) ? 1 : 0;
    EXPECT_EQ(valid, std::min(plain.edges(), log->get_data_sample_depth()));
    int row = plain.edges() - valid;
    for (int r = 0; r < log->get_data_sample_depth(); ++r)
    {
      if (!log->is_bit_valid(r))
        continue;
      ASSERT_LT(row, plain.edges());
      for (std::size_t n = 0; n < nodes.size(); ++n)
      {
        SCOPED_TRACE(nodes[n] + " at edge " + std::to_string(row));
        ASSERT_NE(log->get_connection_status(static_cast<int>(n)), 0);
        ASSERT_EQ(log->get_bit(static_cast<int>(n), r) ? '1' : '0', plain.at(row, prefix + nodes[n]));
      }
      ++row;
    }
    EXPECT_EQ(row, plain.edges());
    KRN_DATA_MANAGER::get_data_repository_manager()->close_session(session);
  }
}

}  // namespace
