// The export of a data log to comma separated values, the table file and the
// value change dump: the exact text of a small log, what other tools read of
// our files (vcd2fst and fst2vcd, sigrok-cli, Python's csv module, and our
// own VCD reader), bounded memory on the largest log, and files written
// atomically under exactly the name given.
#include <nebrix/nbx_data_log_exporter.h>

#include <vcd/vcd_reader.h>

#include "wexa_special_files.h"
#include "wexa_test_log.h"
#include "wexa_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <random>

#include <sys/resource.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WEXA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WEXA_TEST_ASAN 1
#endif
#ifdef WEXA_TEST_ASAN
// The sanitizer's allocator counts what it hands out (its malloc statistics
// are not glibc's).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace
{

using wexa_test::WEXA_TEST_LOG;
using wexa_test::WEXA_TEST_NODE;

// Bytes of the heap in use now.
size_t heap_in_use()
{
#ifdef WEXA_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

QByteArray file_bytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read " + path.toUtf8() + ")");
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

bool export_log(KRN_DATA_LOG* log, NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT format, int64_t interval, const QString& path,
                bool split = false)
{
  NBX_DATA_LOG_EXPORTER exporter;
  exporter.set_split_buses(split);
  if (!exporter.create_vector_database(log, format, interval))
    return false;
  const bool written = exporter.export_file(encoded(path).constData());
  EXPECT_TRUE(written) << exporter.get_error() << " " << exporter.get_error_text();
  return written;
}

// A peer program's exit code (-1 when it did not run), its output in *out.
int run(const QString& program, const QStringList& arguments, QByteArray* out = nullptr)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000))
  {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  if (out)
    *out = process.readAllStandardOutput();
  if (process.exitStatus() != QProcess::NormalExit)
    return -1;
  if (process.exitCode() != 0)
    ADD_FAILURE() << program.toStdString() << " said: " << process.readAllStandardError().toStdString();
  return process.exitCode();
}

QString tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// ---------------------------------------------------------------- a dump read back through our reader

// The value of every variable at every sample of a dump whose samples are
// `step` time units apart, keyed by the variable's full name ('|' between
// scopes; a 1-bit variable declared with its bit, as "count[3]", with it).
struct DUMP
{
  VCD_HEADER m_header;
  std::map<std::string, std::vector<std::string>> m_values;
  uint64_t m_last_time = 0;
};

class DUMP_HANDLER : public VCD_CHANGE_HANDLER
{
public:
  explicit DUMP_HANDLER(std::size_t signals) : m_changes(signals) {}
  bool on_time(uint64_t time) override
  {
    m_time = time;
    return true;
  }
  void on_value(int signal, const char* value) override
  {
    m_changes[static_cast<std::size_t>(signal)].push_back(std::make_pair(m_time, std::string(value)));
  }
  std::vector<std::vector<std::pair<uint64_t, std::string>>> m_changes;
  uint64_t m_time = 0;
};

bool read_dump(const QString& path, uint64_t step, int depth, DUMP* dump)
{
  VCD_READER reader;
  VCD_ERROR error;
  if (!reader.open_file(path.toStdString(), &error))
  {
    ADD_FAILURE() << error.get_text();
    return false;
  }
  dump->m_header = reader.get_header();
  DUMP_HANDLER handler(dump->m_header.m_signals.size());
  if (reader.read_changes(&handler, &error) != VCD_READ_END)
  {
    ADD_FAILURE() << error.get_text();
    return false;
  }
  dump->m_last_time = handler.m_time;
  for (std::size_t v = 0; v < dump->m_header.m_variables.size(); ++v)
  {
    const VCD_VARIABLE& variable = dump->m_header.m_variables[v];
    const auto& changes = handler.m_changes[static_cast<std::size_t>(variable.m_signal)];
    std::vector<std::string> values;
    std::size_t next = 0;
    std::string value(static_cast<std::size_t>(variable.m_width), '?');
    for (int s = 0; s < depth; ++s)
    {
      while (next < changes.size() && changes[next].first <= static_cast<uint64_t>(s) * step)
        value = changes[next++].second;
      values.push_back(value);
    }
    std::string name = dump->m_header.get_full_name(static_cast<int>(v), '|');
    if (variable.m_has_range && variable.m_msb == variable.m_lsb)
      name += "[" + std::to_string(variable.m_msb) + "]";
    dump->m_values[name] = values;
  }
  return true;
}

// ---------------------------------------------------------------- the small log

// Six samples, the trigger at sample 2, sample 4 not valid. An inverted
// node, a 5-bit bus in a sub-scope, a 2-bit bus counted from its least
// significant bit with a name that CSV must quote, a node not connected, a
// bus with one member not connected, and a node that only triggers.
class EXPORT_SMALL_LOG : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_log.add_node("reset", "100000");
    m_log.add_node(WEXA_TEST_NODE{"enable", "110011", true});
    m_log.add_bus("u1|count", {{"u1|count[4]", "000001"},
                               {"u1|count[3]", "000000"},
                               {"u1|count[2]", "000000"},
                               {"u1|count[1]", "000110"},
                               {"u1|count[0]", "001011"}});
    m_log.add_bus("state, \"fsm\"", {{"st[0]", "010110"}, {"st[1]", "001101"}}, true);
    m_log.add_trigger_only_node("trig");
    m_log.add_node(WEXA_TEST_NODE{"done", "111111", false, false});
    m_log.add_bus("mix", {{"m1", "110001"}, WEXA_TEST_NODE{"m0", "000000", false, false}});
    m_log.set_valid("111101");
    m_data = m_log.make_log(2);
  }

  WEXA_TEST_LOG m_log{"counter", "clk"};
  KRN_DATA_LOG* m_data = nullptr;
};

TEST_F(EXPORT_SMALL_LOG, each_format_has_its_exact_text)
{
  const QString path = wexa_test::temp_path("out");
  ASSERT_TRUE(export_log(m_data, NBX_OUTPUT_FORMAT_CSV, 10000, path));
  EXPECT_EQ(file_bytes(path).toStdString(), "Sample,Time (ps),reset,enable,u1|count,\"state, \"\"fsm\"\"\",done,mix\r\n"
                                            "-2,-20000,1,0,00,0,Z,X\r\n"
                                            "-1,-10000,0,0,00,1,Z,X\r\n"
                                            "0,0,0,1,01,2,Z,X\r\n"
                                            "1,10000,0,1,02,3,Z,X\r\n"
                                            "2,20000,X,X,XX,X,X,X\r\n"
                                            "3,30000,0,0,11,2,Z,X\r\n");

  ASSERT_TRUE(export_log(m_data, NBX_OUTPUT_FORMAT_TBL, 10000, path));
  EXPECT_EQ(file_bytes(path).toStdString(), "# pxd_wexa data log table\n"
                                            "# clock: clk\n"
                                            "# sample period: 10000 ps\n"
                                            "# trigger at sample: 2\n"
                                            "# samples: 6\n"
                                            "# sample  time_ps  reset  enable  u1|count  state,_\"fsm\"  done  mix\n"
                                            "      -2   -20000      1       0        00             0     Z    X\n"
                                            "      -1   -10000      0       0        00             1     Z    X\n"
                                            "       0        0      0       1        01             2     Z    X\n"
                                            "       1    10000      0       1        02             3     Z    X\n"
                                            "       2    20000      X       X        XX             X     X    X\n"
                                            "       3    30000      0       0        11             2     Z    X\n");

  ASSERT_TRUE(export_log(m_data, NBX_OUTPUT_FORMAT_VCD, 10000, path));
  EXPECT_EQ(file_bytes(path).toStdString(),
            "$version pxd_wexa data log export $end\n"
            "$comment clock clk, sample period 10000 ps, 6 samples, trigger at sample 2 $end\n"
            "$timescale 10 ns $end\n"
            "$scope module counter $end\n"
            "$var wire 1 ! reset $end\n"
            "$var wire 1 \" enable $end\n"
            "$var wire 2 % state,_\"fsm\" [1:0] $end\n"
            "$var wire 1 & done $end\n"
            "$var wire 2 ' mix [1:0] $end\n"
            "$scope module u1 $end\n"
            "$var wire 5 # count [4:0] $end\n"
            "$upscope $end\n"
            "$upscope $end\n"
            "$enddefinitions $end\n"
            "#0\n$dumpvars\n1!\n0\"\nb00000 #\nb00 %\nz&\nb1z '\n$end\n"
            "#1\n0!\nb01 %\n"
            "#2\n1\"\nb00001 #\nb10 %\nb0z '\n"
            "#3\nb00010 #\nb11 %\n"
            "#4\nx!\nx\"\nbxxxxx #\nbxx %\nx&\nbxx '\n"
            "#5\n0!\n0\"\nb10001 #\nb10 %\nz&\nb1z '\n"
            "#6\n");
}

TEST_F(EXPORT_SMALL_LOG, split_buses_give_one_bit_variables_our_reader_reads_back)
{
  const QString path = wexa_test::temp_path("split.vcd");
  ASSERT_TRUE(export_log(m_data, NBX_OUTPUT_FORMAT_VCD, 10000, path, true));
  DUMP dump;
  ASSERT_TRUE(read_dump(path, 1, 6, &dump));
  for (const VCD_VARIABLE& variable : dump.m_header.m_variables)
    EXPECT_EQ(variable.m_width, 1) << variable.m_name;
  const std::map<std::string, std::vector<std::string>> expected = {
      {"counter|reset", {"1", "0", "0", "0", "x", "0"}},       {"counter|enable", {"0", "0", "1", "1", "x", "0"}},
      {"counter|u1|count[4]", {"0", "0", "0", "0", "x", "1"}}, {"counter|u1|count[3]", {"0", "0", "0", "0", "x", "0"}},
      {"counter|u1|count[2]", {"0", "0", "0", "0", "x", "0"}}, {"counter|u1|count[1]", {"0", "0", "0", "1", "x", "0"}},
      {"counter|u1|count[0]", {"0", "0", "1", "0", "x", "1"}}, {"counter|st[1]", {"0", "0", "1", "1", "x", "1"}},
      {"counter|st[0]", {"0", "1", "0", "1", "x", "0"}},       {"counter|done", {"z", "z", "z", "z", "x", "z"}},
      {"counter|m1", {"1", "1", "0", "0", "x", "1"}},          {"counter|m0", {"z", "z", "z", "z", "x", "z"}}};
  EXPECT_EQ(dump.m_values, expected);
  EXPECT_EQ(dump.m_last_time, 6u);
}

TEST_F(EXPORT_SMALL_LOG, python_csv_module_reads_one_header_row_and_the_values)
{
  const QString python = tool("python3");
  if (python.isEmpty())
    GTEST_SKIP() << "python3 is not installed";
  const QString path = wexa_test::temp_path("out.csv");
  ASSERT_TRUE(export_log(m_data, NBX_OUTPUT_FORMAT_CSV, 10000, path));
  QByteArray json;
  ASSERT_EQ(run(python, {QStringLiteral(WEXA_TEST_SOURCE_DIR "/csv_fields.py"), path}, &json), 0);
  const QJsonArray rows = QJsonDocument::fromJson(json).array();
  const std::vector<std::vector<std::string>> expected = {
      {"Sample", "Time (ps)", "reset", "enable", "u1|count", "state, \"fsm\"", "done", "mix"},
      {"-2", "-20000", "1", "0", "00", "0", "Z", "X"},
      {"-1", "-10000", "0", "0", "00", "1", "Z", "X"},
      {"0", "0", "0", "1", "01", "2", "Z", "X"},
      {"1", "10000", "0", "1", "02", "3", "Z", "X"},
      {"2", "20000", "X", "X", "XX", "X", "X", "X"},
      {"3", "30000", "0", "0", "11", "2", "Z", "X"}};
  std::vector<std::vector<std::string>> read;
  for (const QJsonValue& row : rows)
  {
    read.emplace_back();
    for (const QJsonValue& field : row.toArray())
      read.back().push_back(field.toString().toStdString());
  }
  EXPECT_EQ(read, expected);
}

TEST_F(EXPORT_SMALL_LOG, vcd2fst_converts_both_forms_and_fst2vcd_gives_the_values_back)
{
  const QString vcd2fst = tool("vcd2fst");
  const QString fst2vcd = tool("fst2vcd");
  if (vcd2fst.isEmpty() || fst2vcd.isEmpty())
    GTEST_SKIP() << "GTKWave's vcd2fst and fst2vcd are not installed (Debian package gtkwave)";
  for (bool split : {false, true})
  {
    SCOPED_TRACE(split ? "split buses" : "buses as vectors");
    const QString vcd = wexa_test::temp_path("out.vcd");
    const QString fst = wexa_test::temp_path("out.fst");
    const QString back = wexa_test::temp_path("back.vcd");
    ASSERT_TRUE(export_log(m_data, NBX_OUTPUT_FORMAT_VCD, 10000, vcd, split));
    ASSERT_EQ(run(vcd2fst, {vcd, fst}), 0);
    QByteArray text;
    ASSERT_EQ(run(fst2vcd, {fst}, &text), 0);
    QFile file(back);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    DUMP ours;
    DUMP theirs;
    ASSERT_TRUE(read_dump(vcd, 1, 6, &ours));
    ASSERT_TRUE(read_dump(back, 1, 6, &theirs));
    EXPECT_EQ(theirs.m_header.m_timescale_factor, 10);
    EXPECT_EQ(theirs.m_header.m_timescale_exponent, -9);
    EXPECT_EQ(theirs.m_values, ours.m_values);
    EXPECT_EQ(theirs.m_values.size(), split ? 12u : 6u);
    if (!split)
    {
      EXPECT_EQ(theirs.m_values["counter|u1|count"],
                (std::vector<std::string>{"00000", "00000", "00001", "00010", "xxxxx", "10001"}));
    }
  }
}

// Rows of many 1-bit columns are written four digits at a time: the runs,
// the digits between them and the last ones before the line end.
TEST(EXPORT_CSV, many_one_bit_columns_keep_their_order_and_inversion)
{
  for (int nodes : {4, 5, 8, 9, 70})
  {
    SCOPED_TRACE(nodes);
    WEXA_TEST_LOG log("top", "clk");
    std::string header = "Sample,Time (ps)";
    std::string rows[3] = {"0,0", "1,7", "2,14"};
    for (int n = 0; n < nodes; ++n)
    {
      // Node n reads 1 at sample n % 3, inverted for every fifth node.
      std::string samples = "000";
      samples[static_cast<std::size_t>(n % 3)] = '1';
      const bool inverted = n % 5 == 4;
      log.add_node(WEXA_TEST_NODE{"n" + std::to_string(n), samples, inverted});
      header += ",n" + std::to_string(n);
      for (int s = 0; s < 3; ++s)
        rows[s] += std::string(",") + static_cast<char>('0' + ((s == n % 3) != inverted));
    }
    KRN_DATA_LOG* data = log.make_log(0);
    const QString path = wexa_test::temp_path("many.csv");
    ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_CSV, 7, path));
    EXPECT_EQ(file_bytes(path).toStdString(), header + "\r\n" + rows[0] + "\r\n" + rows[1] + "\r\n" + rows[2] + "\r\n");
  }
}

// ---------------------------------------------------------------- invalid samples at block edges

// Samples are written 64 at a time: an invalid sample alone at the end of
// a log whose depth is no multiple of 64, on either side of the border of
// two blocks, and first or last in a block, in every format. Node a
// changes every third sample, b only where the second block begins, the
// bus counts; the dump is read back by our reader.
TEST(EXPORT_BLOCKS, invalid_samples_at_the_edges_of_a_block_are_written_in_every_format)
{
  struct ROW
  {
    const char* m_name;
    int m_depth;
    std::vector<int> m_invalid;
  };
  const ROW rows[] = {
      {"the last sample of 70", 70, {69}},
      {"the last of the first block", 70, {63}},
      {"the first of the second block", 70, {64}},
      {"both sides of the border", 128, {63, 64}},
      {"the last of two full blocks", 128, {127}},
      {"alone in the last block", 129, {128}},
      {"the first sample", 65, {0}},
      {"every sample of the last block", 68, {64, 65, 66, 67}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const int depth = row.m_depth;
    auto invalid = [&](int s) { return std::find(row.m_invalid.begin(), row.m_invalid.end(), s) != row.m_invalid.end(); };
    auto a = [](int s) { return (s / 3) % 2 == 1; };
    auto b = [](int s) { return s >= 64; };
    auto bus = [](int s) { return s % 8; };
    std::string a_text, b_text, bus_text[3], valid;
    for (int s = 0; s < depth; ++s)
    {
      a_text += a(s) ? '1' : '0';
      b_text += b(s) ? '1' : '0';
      for (int bit = 0; bit < 3; ++bit)
        bus_text[bit] += (bus(s) >> bit) & 1 ? '1' : '0';
      valid += invalid(s) ? '0' : '1';
    }
    WEXA_TEST_LOG log("top", "clk");
    log.add_node("a", a_text);
    log.add_node("b", b_text);
    log.add_bus("bus", {{"bus[2]", bus_text[2]}, {"bus[1]", bus_text[1]}, {"bus[0]", bus_text[0]}});
    log.set_valid(valid);
    KRN_DATA_LOG* data = log.make_log(0);

    // The fields of every row, as the table and the CSV give them.
    std::vector<std::vector<std::string>> fields;
    for (int s = 0; s < depth; ++s)
    {
      const std::string number = std::to_string(s), time = std::to_string(10 * s);
      if (invalid(s))
        fields.push_back({number, time, "X", "X", "X"});
      else
        fields.push_back({number, time, a(s) ? "1" : "0", b(s) ? "1" : "0", std::to_string(bus(s))});
    }

    const QString csv = wexa_test::temp_path("blocks.csv");
    ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_CSV, 10, csv));
    std::string expected_csv = "Sample,Time (ps),a,b,bus\r\n";
    for (const auto& f : fields)
      expected_csv += f[0] + "," + f[1] + "," + f[2] + "," + f[3] + "," + f[4] + "\r\n";
    EXPECT_EQ(file_bytes(csv).toStdString(), expected_csv);

    const QString table = wexa_test::temp_path("blocks.tbl");
    ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_TBL, 10, table));
    std::vector<std::vector<std::string>> read;
    for (const QByteArray& line : file_bytes(table).split('\n'))
    {
      if (line.isEmpty() || line.startsWith('#'))
        continue;
      read.emplace_back();
      for (const QByteArray& field : line.simplified().split(' '))
        read.back().push_back(field.toStdString());
    }
    EXPECT_EQ(read, fields);

    const QString vcd = wexa_test::temp_path("blocks.vcd");
    ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_VCD, 10, vcd));
    DUMP dump;
    ASSERT_TRUE(read_dump(vcd, 1, depth, &dump));
    std::map<std::string, std::vector<std::string>> expected;
    for (int s = 0; s < depth; ++s)
    {
      std::string bits;
      for (int bit = 2; bit >= 0; --bit)
        bits += invalid(s) ? 'x' : (bus(s) >> bit) & 1 ? '1' : '0';
      expected["top|a"].push_back(invalid(s) ? "x" : a(s) ? "1" : "0");
      expected["top|b"].push_back(invalid(s) ? "x" : b(s) ? "1" : "0");
      expected["top|bus"].push_back(bits);
    }
    EXPECT_EQ(dump.m_values, expected);
    EXPECT_EQ(dump.m_last_time, static_cast<uint64_t>(depth));
  }
}

// ---------------------------------------------------------------- names a dump reserves

// Node names that hold what a dump gives a meaning of its own: words that
// begin with '$' (keywords, even "$end"), blanks, and brackets that could
// be read as a bit select. The dump stays readable, every node keeps a
// variable of its own with its values, and each name comes back with its
// blanks and '$' written as '_' and its brackets as they are.
TEST(EXPORT_NAMES, names_with_keywords_blanks_and_brackets_come_back_from_the_dump)
{
  struct ROW
  {
    const char* m_node;
    const char* m_read_back;  // under scope "top"
  };
  const ROW rows[] = {
      {"$end", "top|_end"},
      {"$var wire 1 ! x", "top|_var_wire_1_!_x"},
      {"two words", "top|two_words"},
      {"tab\there", "top|tab_here"},
      {"u 1|$scope", "top|u_1|_scope"},
      {"pin]", "top|pin]"},
      {"[pin", "top|[pin"},
      {"pin[2]x", "top|pin[2]x"},
      {"pin[7]", "top|pin[7]"},
      {"cost$", "top|cost_"},
  };
  WEXA_TEST_LOG log("top", "clk");
  std::map<std::string, std::vector<std::string>> expected;
  int k = 0;
  for (const ROW& row : rows)
  {
    // Each node its own pattern: sample s holds bit k of s + k.
    std::string samples;
    std::vector<std::string> values;
    for (int s = 0; s < 8; ++s)
    {
      const bool bit = ((s + k) >> (k % 3)) & 1;
      samples += bit ? '1' : '0';
      values.push_back(bit ? "1" : "0");
    }
    log.add_node(row.m_node, samples);
    expected[row.m_read_back] = values;
    ++k;
  }
  // A bus with a keyword for a name and members whose names hold blanks.
  log.add_bus("$dumpvars", {{"m 1", "00001111"}, {"m 0", "00110011"}});
  expected["top|_dumpvars"] = {"00", "00", "01", "01", "10", "10", "11", "11"};
  KRN_DATA_LOG* data = log.make_log(0);

  const QString vcd = wexa_test::temp_path("names.vcd");
  ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_VCD, 10, vcd));
  DUMP dump;
  ASSERT_TRUE(read_dump(vcd, 1, 8, &dump));
  EXPECT_EQ(dump.m_values, expected) << file_bytes(vcd).toStdString();
  EXPECT_EQ(dump.m_last_time, 8u);

  ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_VCD, 10, vcd, true));
  expected.erase("top|_dumpvars");
  expected["top|m_1"] = {"0", "0", "0", "0", "1", "1", "1", "1"};
  expected["top|m_0"] = {"0", "0", "1", "1", "0", "0", "1", "1"};
  DUMP split;
  ASSERT_TRUE(read_dump(vcd, 1, 8, &split));
  EXPECT_EQ(split.m_values, expected) << file_bytes(vcd).toStdString();
}

// ---------------------------------------------------------------- sigrok-cli against our CSV

// sigrok-cli reads the 1-bit variables of a dump (it drops a dump that
// holds vectors): over 93 nodes, so identifier codes take two characters,
// and a bus split into its bits.
TEST(EXPORT_PEERS, sigrok_cli_reads_the_split_dump_with_the_values_of_our_csv)
{
  const QString sigrok = tool("sigrok-cli");
  const QString python = tool("python3");
  if (sigrok.isEmpty() || python.isEmpty())
    GTEST_SKIP() << "sigrok-cli or python3 is not installed (Debian packages sigrok-cli, python3)";
  const int depth = 300;
  std::mt19937 random(19);
  WEXA_TEST_LOG log("top", "clk");
  std::vector<std::string> bits;  // our CSV's node columns as bits, MSB first within the bus
  auto samples = [&](int period)
  {
    std::string s;
    for (int k = 0; k < depth; ++k)
      s += period == 0 ? static_cast<char>('0' + (random() & 1)) : static_cast<char>('0' + (k / period) % 2);
    return s;
  };
  for (int n = 0; n < 100; ++n)
    log.add_node("blk" + std::to_string(n / 10) + "|n" + std::to_string(n), samples(n % 7));
  std::vector<WEXA_TEST_NODE> members;
  for (int b = 7; b >= 0; --b)
    members.push_back({"bus[" + std::to_string(b) + "]", samples(0)});
  log.add_bus("bus", members);
  KRN_DATA_LOG* data = log.make_log(100);

  const QString csv = wexa_test::temp_path("peer.csv");
  const QString vcd = wexa_test::temp_path("peer.vcd");
  ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_CSV, 20000, csv));
  ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_VCD, 20000, vcd, true));

  // Our CSV, through Python: per sample the bits of the 100 nodes, then of
  // the bus's hexadecimal value, most significant first.
  QByteArray json;
  ASSERT_EQ(run(python, {QStringLiteral(WEXA_TEST_SOURCE_DIR "/csv_fields.py"), csv}, &json), 0);
  const QJsonArray rows = QJsonDocument::fromJson(json).array();
  ASSERT_EQ(rows.size(), depth + 1);
  std::vector<std::string> ours;
  for (int r = 1; r <= depth; ++r)
  {
    const QJsonArray row = rows[r].toArray();
    ASSERT_EQ(row.size(), 2 + 101);
    std::string line;
    for (int c = 2; c < 102; ++c)
      line += row[c].toString().toStdString();
    const int bus = row[102].toString().toInt(nullptr, 16);
    for (int b = 7; b >= 0; --b)
      line += static_cast<char>('0' + ((bus >> b) & 1));
    ours.push_back(line);
  }

  // sigrok's channels are the dump's variables in the order declared; put
  // them in the CSV's order by their names.
  DUMP dump;
  ASSERT_TRUE(read_dump(vcd, 1, depth, &dump));
  std::vector<int> order;  // CSV position of each declared variable
  for (std::size_t v = 0; v < dump.m_header.m_variables.size(); ++v)
  {
    const VCD_VARIABLE& variable = dump.m_header.m_variables[v];
    if (variable.m_name == "bus")
      order.push_back(100 + 7 - variable.m_msb);
    else
      order.push_back(std::stoi(variable.m_name.substr(1)));
  }
  ASSERT_EQ(order.size(), 108u);
  QByteArray text;
  ASSERT_EQ(run(sigrok,
                {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"), vcd, QStringLiteral("-O"),
                 QStringLiteral("csv")},
                &text),
            0);
  std::vector<std::string> theirs;
  for (const QByteArray& line : text.split('\n'))
  {
    if (line.isEmpty() || line.startsWith(';') || line.startsWith("META") || line.startsWith("logic"))
      continue;
    const QList<QByteArray> fields = line.trimmed().split(',');
    ASSERT_EQ(fields.size(), 108) << line.toStdString();
    std::string row(108, '?');
    for (int f = 0; f < 108; ++f)
      row[static_cast<std::size_t>(order[static_cast<std::size_t>(f)])] = fields[f].at(0);
    theirs.push_back(row);
  }
  // sigrok-cli gives a row per time unit: the dump's unit is 10 ns, the
  // sample period 20 ns.
  ASSERT_EQ(theirs.size(), 2u * depth);
  for (int s = 0; s < depth; ++s)
  {
    EXPECT_EQ(theirs[static_cast<std::size_t>(2 * s)], ours[static_cast<std::size_t>(s)]) << "sample " << s;
    EXPECT_EQ(theirs[static_cast<std::size_t>(2 * s + 1)], ours[static_cast<std::size_t>(s)]) << "sample " << s;
  }
}

// ---------------------------------------------------------------- time scales

struct TIMESCALE_ROW
{
  const char* m_name;
  int64_t m_interval;
  int m_depth;
  const char* m_timescale;
  uint64_t m_second_time;  // of sample 1
  uint64_t m_end_time;     // after the last sample
  bool m_rounded;
};

// The coarsest unit that keeps every time exact, and a coarser one, with
// times rounded, where the last time would pass 63 bits.
TEST(EXPORT_TIMESCALE, every_sample_time_fits_the_dump)
{
  const TIMESCALE_ROW rows[] = {
      {"10 ns", 10000, 4, "10 ns", 1, 4, false},
      {"3 MHz", 333333, 4, "1 ps", 333333, 1333332, false},
      {"1 s", 1000000000000, 4, "1 s", 1, 4, false},
      {"10000 s", 10000000000000000, 2000, "100 s", 100, 200000, false},
      {"at the 63-bit limit", 4611686018427387903, 2, "1 ps", 4611686018427387903, 9223372036854775806u, false},
      {"one past it", 4611686018427387903, 3, "10 ps", 461168601842738790, 1383505805528216371, true},
      {"10000 s less 1 ps", 9999999999999999, 2000, "10 ps", 1000000000000000, 1999999999999999800, true},
  };
  for (const TIMESCALE_ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    WEXA_TEST_LOG log("top", "");
    log.add_node("a", std::string(static_cast<std::size_t>(row.m_depth), '0'));
    KRN_DATA_LOG* data = log.make_log(0);
    KRN_DATA_LOG_WRITER(data).set_bit(0, 1, true);
    const QString path = wexa_test::temp_path("t.vcd");
    ASSERT_TRUE(export_log(data, NBX_OUTPUT_FORMAT_VCD, row.m_interval, path));
    const std::string text = file_bytes(path).toStdString();
    EXPECT_NE(text.find("$timescale " + std::string(row.m_timescale) + " $end\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n#" + std::to_string(row.m_second_time) + "\n1!\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.rfind('#')), "#" + std::to_string(row.m_end_time) + "\n");
    EXPECT_EQ(text.find("times rounded") != std::string::npos, row.m_rounded);
  }
}

// ---------------------------------------------------------------- refusals

TEST(EXPORT_REFUSALS, nothing_to_write_or_a_bad_argument_is_refused_and_writes_nothing)
{
  WEXA_TEST_LOG with_data("top", "clk");
  with_data.add_node("a", "01");
  KRN_DATA_LOG* data = with_data.make_log(0);
  WEXA_TEST_LOG no_nodes("top", "clk");
  no_nodes.add_trigger_only_node("t");
  no_nodes.set_valid("11");
  KRN_DATA_LOG* only_trigger_nodes = no_nodes.make_log(0);
  WEXA_TEST_LOG unavailable("top", "clk");
  unavailable.add_node("a", "01");
  KRN_DATA_LOG* not_available = unavailable.make_log(0);
  not_available->set_data_available(false);
  WEXA_TEST_LOG acquiring("top", "clk");
  acquiring.add_node("a", "01");
  KRN_DATA_LOG* being_acquired = acquiring.make_log(0);
  being_acquired->set_acquiring_data(true);

  struct ROW
  {
    const char* m_name;
    KRN_DATA_LOG* m_log;
    int m_format;
    int64_t m_interval;
    NBX_EXPORT_ERROR m_error;
  };
  const ROW rows[] = {
      {"the smallest interval", data, NBX_OUTPUT_FORMAT_CSV, 1, NBX_EXPORT_OK},
      {"an interval of 0", data, NBX_OUTPUT_FORMAT_CSV, 0, NBX_EXPORT_BAD_ARGUMENT},
      {"a negative interval", data, NBX_OUTPUT_FORMAT_VCD, -10, NBX_EXPORT_BAD_ARGUMENT},
      {"a picture format", data, NBX_OUTPUT_FORMAT_BMP, 10, NBX_EXPORT_BAD_ARGUMENT},
      {"a format past the last", data, 5, 10, NBX_EXPORT_BAD_ARGUMENT},
      {"a negative format", data, -1, 10, NBX_EXPORT_BAD_ARGUMENT},
      {"no log", nullptr, NBX_OUTPUT_FORMAT_TBL, 10, NBX_EXPORT_NO_DATA},
      {"no captured node", only_trigger_nodes, NBX_OUTPUT_FORMAT_TBL, 10, NBX_EXPORT_NO_DATA},
      {"no data", not_available, NBX_OUTPUT_FORMAT_TBL, 10, NBX_EXPORT_NO_DATA},
      {"still acquiring", being_acquired, NBX_OUTPUT_FORMAT_TBL, 10, NBX_EXPORT_NO_DATA},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    NBX_DATA_LOG_EXPORTER exporter;
    EXPECT_EQ(exporter.create_vector_database(row.m_log, static_cast<NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT>(row.m_format),
                                              row.m_interval),
              row.m_error == NBX_EXPORT_OK);
    EXPECT_EQ(exporter.get_error(), row.m_error);
    const QString path = wexa_test::temp_path("refused");
    if (row.m_error != NBX_EXPORT_OK)
    {
      EXPECT_FALSE(exporter.export_file(encoded(path).constData()));
      EXPECT_EQ(exporter.get_error(), NBX_EXPORT_NOT_PREPARED);
      EXPECT_FALSE(QFile::exists(path));
    }
  }
}

// ---------------------------------------------------------------- files

// Names with blanks, shell characters, a leading dash, a line break, bytes
// that are not UTF-8 and 255 bytes: each is the one file written, under
// exactly that name.
TEST(EXPORT_FILES, a_file_name_is_used_exactly_as_given)
{
  WEXA_TEST_LOG log("top", "clk");
  log.add_node("a", "01");
  KRN_DATA_LOG* data = log.make_log(0);
  const QByteArray names[] = {
      "two words.csv",
      "semi;colon&amp|pipe.csv",
      "$(touch pwned) `touch pwned2`.csv",
      "-leading-dash.csv",
      "quote\"'.csv",
      "line\nbreak.csv",
      "z\xE4hler.csv",
      QByteArray(251, 'n') + ".csv",
      "out.csv.old",
  };
  for (const QByteArray& name : names)
  {
    SCOPED_TRACE(name.toStdString());
    const QString folder = wexa_test::temp_path(QString::number(qHash(name)));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray path = QFile::encodeName(folder) + "/" + name;
    NBX_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(data, NBX_OUTPUT_FORMAT_CSV, 10));
    ASSERT_TRUE(exporter.export_file(path.constData())) << exporter.get_error_text();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFile::decodeName(name)});
    EXPECT_EQ(file_bytes(QFile::decodeName(path)), QByteArray("Sample,Time (ps),a\r\n0,0,0\r\n1,10,1\r\n"));
  }
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned2")));
}

// A cancelled export and one that cannot write leave the old file as it was
// and no other file beside it.
TEST(EXPORT_FILES, a_failed_or_cancelled_export_leaves_the_old_file)
{
  WEXA_TEST_LOG log("top", "clk");
  log.add_node("a", "");
  KRN_DATA_LOG* data = log.make_log(0, 20000);
  const QString folder = wexa_test::temp_path("files");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + "/old.vcd";
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old contents");
  old.close();

  for (NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT format :
       {NBX_OUTPUT_FORMAT_TBL, NBX_OUTPUT_FORMAT_CSV, NBX_OUTPUT_FORMAT_VCD})
  {
    SCOPED_TRACE(format);
    NBX_DATA_LOG_EXPORTER exporter;
    std::vector<int64_t> told;
    exporter.set_progress(
        [&](int64_t done, int64_t total)
        {
          EXPECT_EQ(total, 20000);
          told.push_back(done);
          return done < 8192;
        });
    ASSERT_TRUE(exporter.create_vector_database(data, format, 10));
    EXPECT_FALSE(exporter.export_file(encoded(path).constData()));
    EXPECT_EQ(exporter.get_error(), NBX_EXPORT_CANCELLED);
    EXPECT_EQ(told, (std::vector<int64_t>{0, 4096, 8192}));
    EXPECT_EQ(file_bytes(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"old.vcd"});
  }

  // Told of every block to the end.
  NBX_DATA_LOG_EXPORTER exporter;
  std::vector<int64_t> told;
  exporter.set_progress(
      [&](int64_t done, int64_t)
      {
        told.push_back(done);
        return true;
      });
  ASSERT_TRUE(exporter.create_vector_database(data, NBX_OUTPUT_FORMAT_TBL, 10));
  EXPECT_TRUE(exporter.export_file(encoded(path).constData()));
  EXPECT_EQ(told, (std::vector<int64_t>{0, 4096, 8192, 12288, 16384, 20000}));

  const QString cannot[] = {folder + "/missing folder/out.csv", folder};
  for (const QString& target : cannot)
  {
    SCOPED_TRACE(target.toStdString());
    ASSERT_TRUE(exporter.create_vector_database(data, NBX_OUTPUT_FORMAT_CSV, 10));
    EXPECT_FALSE(exporter.export_file(encoded(target).constData()));
    EXPECT_EQ(exporter.get_error(), NBX_EXPORT_CANNOT_WRITE);
    EXPECT_FALSE(exporter.get_error_text().empty());
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"old.vcd"});
}

// The rule for every file written: a target that is not a regular file is
// refused and left as it was (never waited on), a link to nothing makes the
// file it names; a write past a file-size limit keeps the old file and gives
// the system's reason.
TEST(EXPORT_FILES, a_target_that_is_not_a_regular_file_is_refused_and_a_full_disk_says_why)
{
  WEXA_TEST_LOG log("top", "clk");
  log.add_node("a", "");
  KRN_DATA_LOG* data = log.make_log(0, 20000);
  const QString folder = wexa_test::temp_path("special");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder.toStdString()))
  {
    SCOPED_TRACE(row.m_name);
    const QFileInfo before(QString::fromStdString(row.m_path));
    wexa_test::FIFO_WATCH watch(row);
    NBX_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(data, NBX_OUTPUT_FORMAT_VCD, 10));
    bool exported = false;
    {
      const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
      exported = exporter.export_file(row.m_path.c_str());
    }
    EXPECT_FALSE(watch.was_blocked());
    if (row.m_dangling)
    {
      EXPECT_TRUE(exported) << exporter.get_error_text();
      EXPECT_TRUE(file_bytes(folder + "/nothing_here").startsWith("$version"));
      continue;
    }
    EXPECT_FALSE(exported);
    EXPECT_EQ(exporter.get_error(), NBX_EXPORT_CANNOT_WRITE);
    EXPECT_EQ(exporter.get_error_text(), row.m_unprivileged ? std::strerror(EACCES) : row.m_reason);
    const QFileInfo after(QString::fromStdString(row.m_path));
    EXPECT_EQ(after.isFile(), before.isFile());
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
  }

  const QString path = wexa_test::write_temp_file("old.csv", "old contents");
  NBX_DATA_LOG_EXPORTER exporter;
  ASSERT_TRUE(exporter.create_vector_database(data, NBX_OUTPUT_FORMAT_CSV, 10));
  bool exported = false;
  {
    const wexa_test::FILE_SIZE_LIMIT limit(4096);
    exported = exporter.export_file(encoded(path).constData());
  }
  EXPECT_FALSE(exported);
  EXPECT_EQ(exporter.get_error(), NBX_EXPORT_CANNOT_WRITE);
  EXPECT_EQ(exporter.get_error_text(), std::strerror(EFBIG));
  EXPECT_EQ(file_bytes(path), QByteArray("old contents"));
  EXPECT_EQ(QDir(wexa_test::temp_dir()).entryList(QStringList() << "old.csv*", QDir::Files | QDir::Hidden),
            QStringList{"old.csv"});
}

// The deepest log exported in every format: the heap in use grows by a
// bounded amount while files many times that size are written.
TEST(EXPORT_FILES, the_deepest_log_is_written_with_bounded_memory)
{
  const int depth = KRN_MAX_SAMPLE_DEPTH;
  WEXA_TEST_LOG log("top", "clk");
  for (int n = 0; n < 8; ++n)
    log.add_node("n" + std::to_string(n), "");
  std::vector<WEXA_TEST_NODE> members;
  for (int b = 15; b >= 0; --b)
    members.push_back({"bus[" + std::to_string(b) + "]", ""});
  log.add_bus("bus", members);
  KRN_DATA_LOG* data = log.make_log(depth / 2, depth);
  {
    // Bit b counts in steps of 2^b samples; the bus counts samples.
    KRN_DATA_LOG_WRITER writer(data);
    std::vector<uint64_t> words(static_cast<std::size_t>(data->words_per_bit()));
    for (int bit = 0; bit < 24; ++bit)
    {
      const int step = bit < 8 ? 1 << bit : 1 << (23 - bit);
      for (int s = 0; s < depth; ++s)
        if ((s / step) & 1)
          words[static_cast<std::size_t>(s / 64)] |= uint64_t(1) << (s % 64);
        else
          words[static_cast<std::size_t>(s / 64)] &= ~(uint64_t(1) << (s % 64));
      ASSERT_TRUE(writer.set_sample_words(bit, words.data()));
    }
  }
  const struct
  {
    NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT m_format;
    const char* m_last_line;
  } rows[] = {
      {NBX_OUTPUT_FORMAT_CSV, "524287,5242870,1,1,1,1,1,1,1,1,FFFF\r\n"},
      {NBX_OUTPUT_FORMAT_TBL, "  524287   5242870   1   1   1   1   1   1   1   1  FFFF\n"},
      {NBX_OUTPUT_FORMAT_VCD, "#1048576\n"},
  };
  const size_t bound = 4 << 20;
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_format);
    const QString path = wexa_test::temp_path("deep");
    NBX_DATA_LOG_EXPORTER exporter;
    const size_t before = heap_in_use();
    size_t peak = before;
    exporter.set_progress(
        [&](int64_t, int64_t)
        {
          peak = std::max(peak, heap_in_use());
          return true;
        });
    ASSERT_TRUE(exporter.create_vector_database(data, row.m_format, 10));
    ASSERT_TRUE(exporter.export_file(encoded(path).constData()));
    EXPECT_LT(peak - before, bound);
    QFile file(path);
    EXPECT_GT(file.size(), static_cast<qint64>(4 * bound));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string last = row.m_last_line;
    file.seek(file.size() - static_cast<qint64>(last.size()));
    EXPECT_EQ(file.readAll().toStdString(), last);
    file.close();
    QFile::remove(path);
  }
}

}  // namespace
