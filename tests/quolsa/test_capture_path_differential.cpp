// The capture path after its speed work against the path before it
// (tests/reference): random dumps of every shape the format allows, read by
// both readers and sampled by both samplers, give the same changes, the same
// edges with the same samples, and the same errors at the same lines.
#include <quolsa/qls_dump_sampler.h>
#include <vcd/vcd_reader.h>

#include "old_capture_path.h"

#include <gtest/gtest.h>

#include "wexa_test_support.h"

#include <QFile>

#include <random>
#include <string>
#include <vector>

namespace
{

// Random choices from a seed.
class CHOICES
{
public:
  explicit CHOICES(unsigned seed) : m_random(seed) {}
  int pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

private:
  std::mt19937 m_random;
};

struct VARIABLE
{
  std::string m_code;
  std::string m_name;
  int m_width;
  bool m_real = false;
};

// A random dump: one-bit signals and vectors of many widths and ranges,
// codes of one to four characters, values written every way the format
// allows (short, with leading zeros, x and z, nine-valued characters,
// several on a line, CR LF ends), dumping off and on, comments and reals.
// With `fault`, one change somewhere is broken.
class RANDOM_DUMP : private CHOICES
{
public:
  RANDOM_DUMP(unsigned seed, int times, bool fault) : CHOICES(seed)
  {
    const int count = 2 + pick(40);
    std::string text = "$timescale 1ns $end\n$scope module tb $end\n";
    for (int i = 0; i < count; ++i)
    {
      VARIABLE v;
      v.m_code = code();
      v.m_name = "v" + std::to_string(i);
      const int kind = pick(10);
      v.m_width = kind < 5 ? 1 : kind < 9 ? 1 + pick(70) : 1 + pick(200);
      v.m_real = kind == 9 && pick(2) == 0;
      if (i == 0)
      {
        v.m_width = 1;
        v.m_real = false;
        v.m_name = "clk";
      }
      text += "$var " + std::string(v.m_real ? "real 64 " : "wire " + std::to_string(v.m_width) + " ") + v.m_code +
              " " + v.m_name;
      if (!v.m_real && v.m_width > 1)
      {
        const int low = pick(8) - 4;
        text += pick(2) == 0 ? " [" + std::to_string(low + v.m_width - 1) + ":" + std::to_string(low) + "]"
                             : " [" + std::to_string(low) + ":" + std::to_string(low + v.m_width - 1) + "]";
      }
      text += " $end\n";
      m_variables.push_back(v);
    }
    text += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    for (const VARIABLE& v : m_variables)
      text += change(v) + "\n";
    text += "$end\n";
    const int broken_at = fault ? pick(times) : -1;
    uint64_t time = 0;
    bool off = false;
    for (int t = 0; t < times; ++t)
    {
      time += static_cast<uint64_t>(pick(4) == 0 ? 0 : 1 + pick(3));
      text += "#" + std::to_string(time) + eol();
      if (pick(40) == 0)
      {
        text += std::string(off ? "$dumpon" : "$dumpoff") + eol();
        for (const VARIABLE& v : m_variables)
          text += (off ? change(v) : unknown(v)) + eol();
        text += "$end" + eol();
        off = !off;
        continue;
      }
      if (off)
        continue;
      if (pick(30) == 0)
        text += "$comment a note $end" + eol();
      const int changes = pick(6);
      for (int c = 0; c < changes; ++c)
        text += change(m_variables[static_cast<std::size_t>(pick(static_cast<int>(m_variables.size())))]) +
                (pick(5) == 0 ? " " : eol());
      // The clock toggles often.
      if (pick(2) == 0)
        text += std::string(1, pick(2) == 0 ? '0' : '1') + m_variables[0].m_code + eol();
      if (t == broken_at)
        text += broken() + eol();
    }
    m_text = text;
  }

  const std::string& text() const { return m_text; }

private:
  // A new code: of one to four characters, often one that begins with
  // another code (so that a code cut short is another one's).
  std::string code()
  {
    for (;;)
    {
      const int length = 1 + (pick(4) == 0 ? pick(4) : 0);
      std::string c;
      if (!m_variables.empty() && pick(3) == 0)
        c = m_variables[static_cast<std::size_t>(pick(static_cast<int>(m_variables.size())))].m_code;
      for (int i = 0; i < length; ++i)
        c += static_cast<char>(33 + pick(94));
      bool taken = false;
      for (const VARIABLE& v : m_variables)
        taken = taken || v.m_code == c;
      if (!taken)
        return c;
    }
  }
  std::string eol() { return pick(20) == 0 ? "\r\n" : pick(20) == 0 ? "\t\n" : "\n"; }
  char value_character()
  {
    static const char chars[] = "0101010101xzXZuUwW-lLhH";
    return chars[pick(static_cast<int>(sizeof chars) - 1)];
  }
  std::string change(const VARIABLE& v)
  {
    if (v.m_real)
      return "r" + std::to_string(pick(1000)) + ".5 " + v.m_code;
    if (v.m_width == 1 && pick(4) != 0)
      return std::string(1, value_character()) + v.m_code;
    // Shorter, longer with leading zeros, or just as wide.
    int length = v.m_width;
    const int form = pick(4);
    if (form == 0)
      length = 1 + pick(v.m_width);
    std::string bits;
    if (form == 1)
      bits = std::string(static_cast<std::size_t>(1 + pick(5)), '0');
    for (int i = 0; i < length; ++i)
      bits += pick(8) == 0 ? value_character() : static_cast<char>('0' + pick(2));
    return std::string(pick(6) == 0 ? "B" : "b") + bits + (pick(6) == 0 ? "\t" : " ") + v.m_code;
  }
  std::string unknown(const VARIABLE& v)
  {
    if (v.m_real)
      return "r0 " + v.m_code;
    return v.m_width == 1 ? "x" + v.m_code : "bx " + v.m_code;
  }
  std::string broken()
  {
    static const char* const faults[] = {"1?!?", "b102 " /* code follows */, "b11", "q!", "#1", "$end"};
    const int f = pick(6);
    if (f == 1)
      return std::string(faults[f]) + m_variables[0].m_code;
    return faults[f];
  }

  std::vector<VARIABLE> m_variables;
  std::string m_text;
};

// Every change a reader hands out, as text: values as characters, or as bits.
class RECORDER : public VCD_CHANGE_HANDLER
{
public:
  explicit RECORDER(bool bits) : m_bits(bits) {}
  bool on_time(uint64_t time) override
  {
    m_events.push_back("#" + std::to_string(time));
    return true;
  }
  void on_value(int signal, const char* value) override { m_events.push_back(std::to_string(signal) + "=" + value); }
  bool takes_bits() const override { return m_bits; }
  void on_bits(int signal, const uint64_t* ones) override
  {
    m_events.push_back(std::to_string(signal) + ":" + words(ones, m_widths[static_cast<std::size_t>(signal)]));
  }
  void on_dump_enabled(bool enabled) override { m_events.push_back(enabled ? "on" : "off"); }

  // A value's characters as the bits a handler of bits gets.
  static std::string words(const uint64_t* ones, int width)
  {
    std::string s;
    for (int w = 0; w < (width + 63) / 64; ++w)
      s += std::to_string(ones[w]) + ",";
    return s;
  }
  static std::string words_of(const std::string& value)
  {
    const std::size_t width = value.size();
    std::vector<uint64_t> ones((width + 63) / 64, 0);
    for (std::size_t i = 0; i < width; ++i)
      if (value[width - 1 - i] == '1')
        ones[i / 64] |= uint64_t{1} << (i % 64);
    return words(ones.data(), static_cast<int>(width));
  }

  bool m_bits;
  std::vector<int> m_widths;
  std::vector<std::string> m_events;
};

template <class READER>
std::vector<std::string> read_events(const std::string& path, bool bits, std::string* error, int block = 0)
{
  READER reader;
  if (block > 0)
  {
    VCD_LIMITS limits;
    limits.m_block_size = block;
    reader.set_limits(limits);
  }
  VCD_ERROR e;
  RECORDER recorder(bits);
  if (!reader.open_file(path, &e))
  {
    *error = "open: " + e.get_text();
    return recorder.m_events;
  }
  for (const VCD_SIGNAL& s : reader.get_header().m_signals)
    recorder.m_widths.push_back(s.m_width);
  const VCD_READ_RESULT r = reader.read_changes(&recorder, &e);
  *error = std::to_string(r) + " " + e.get_text();
  return recorder.m_events;
}

TEST(CAPTURE_PATH_DIFFERENTIAL, the_readers_hand_out_the_same_changes_and_errors)
{
  for (unsigned seed = 1; seed <= 150; ++seed)
  {
    SCOPED_TRACE(seed);
    RANDOM_DUMP dump(seed, 300, seed % 3 == 0);
    const QString path = wexa_test::write_temp_file("random.vcd", QByteArray::fromStdString(dump.text()));
    std::string old_error, new_error, bits_error;
    const std::vector<std::string> old_events = read_events<OLD_VCD_READER>(path.toStdString(), false, &old_error);
    const std::vector<std::string> new_events = read_events<VCD_READER>(path.toStdString(), false, &new_error);
    const std::vector<std::string> bit_events = read_events<VCD_READER>(path.toStdString(), true, &bits_error);
    EXPECT_EQ(new_error, old_error);
    EXPECT_EQ(bits_error, old_error);
    ASSERT_EQ(new_events, old_events);
    // The same changes as bits.
    ASSERT_EQ(bit_events.size(), old_events.size());
    for (std::size_t i = 0; i < old_events.size(); ++i)
    {
      const std::size_t equals = old_events[i].find('=');
      if (equals == std::string::npos)
        ASSERT_EQ(bit_events[i], old_events[i]);
      else
        ASSERT_EQ(bit_events[i],
                  old_events[i].substr(0, equals) + ":" + RECORDER::words_of(old_events[i].substr(equals + 1)));
    }
  }
}

// Each edge of each consumer as text: its time and its sample's bits.
class EDGES : public QLS_DUMP_CONSUMER
{
public:
  EDGES(std::vector<std::string>* log, int id, std::size_t bits) : m_log(log), m_id(id), m_bits(bits) {}
  void on_edge(const uint64_t* sample, uint64_t time) override
  {
    std::string s = std::to_string(m_id) + "@" + std::to_string(time) + ":";
    for (std::size_t i = 0; i < m_bits; ++i)
      s += ((sample[i / 64] >> (i % 64)) & 1) ? '1' : '0';
    m_log->push_back(s);
  }

private:
  std::vector<std::string>* m_log;
  int m_id;
  std::size_t m_bits;
};

// The node names a setup would tap: bits of every variable in random order,
// some twice, some that the dump lacks.
std::vector<std::string> node_names(CHOICES* choices, const VCD_HEADER& header)
{
  std::vector<std::string> names;
  for (const VCD_VARIABLE& v : header.m_variables)
  {
    if (v.m_signal < 0)
      continue;
    if (v.m_width == 1 && !v.m_has_range)
    {
      names.push_back(v.m_name);
      continue;
    }
    for (int b = 0; b < v.m_width; ++b)
      names.push_back(v.m_name + "[" + std::to_string(std::min(v.m_msb, v.m_lsb) + b) + "]");
  }
  std::vector<std::string> picked;
  const int count = 1 + choices->pick(static_cast<int>(names.size()) + 40);
  for (int i = 0; i < count; ++i)
  {
    const int at = choices->pick(static_cast<int>(names.size()) + 3);
    picked.push_back(at < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(at)] : "missing");
  }
  // Runs of a vector's bits in order, as setups list them.
  if (names.size() > 20 && choices->pick(2) == 0)
    picked.insert(picked.begin(), names.begin(), names.begin() + 20);
  return picked;
}

template <class SAMPLER>
std::vector<std::string> sample(const std::string& path, unsigned seed, std::string* error)
{
  CHOICES choices(seed * 7919);  // the same choices for both samplers
  std::vector<std::string> log;
  SAMPLER sampler;
  if (!sampler.open(path, "tb", error))
    return log;
  const std::vector<std::string> names = node_names(&choices, sampler.get_header());
  std::vector<std::unique_ptr<EDGES>> consumers;
  const int consumer_count = 1 + choices.pick(3);
  std::vector<int> external;
  for (int c = 0; c < consumer_count; ++c)
  {
    std::vector<int> slots;
    for (const std::string& name : names)
      slots.push_back(choices.pick(10) == 0 ? -1 : sampler.resolve(name));
    if (choices.pick(2) == 0)
    {
      external.push_back(sampler.add_external_slot());
      slots.push_back(external.back());
    }
    const int clock =
        c == 0 ? sampler.resolve("clk") : sampler.resolve(names[static_cast<std::size_t>(c) % names.size()]);
    consumers.push_back(std::make_unique<EDGES>(&log, c, slots.size()));
    sampler.add_consumer(consumers.back().get(), clock, slots);
  }
  // Pauses after random edges; the external slots change there, as an
  // instance's trigger-out line changes when it learns of an edge.
  std::mt19937 pauses(seed);
  std::size_t seen = 0;
  int guard = 0;
  for (;;)
  {
    const typename SAMPLER::RESULT r = sampler.advance(
        [&]
        {
          if (log.size() == seen)
            return false;
          seen = log.size();
          return pauses() % 3 == 0;
        });
    for (std::size_t e = 0; e < external.size(); ++e)
      sampler.set_external(external[e], (pauses() & 1) != 0);
    if (r != SAMPLER::PAUSED || ++guard > 100000)
    {
      *error = std::to_string(static_cast<int>(r)) + " " + sampler.get_error();
      break;
    }
  }
  return log;
}

TEST(CAPTURE_PATH_DIFFERENTIAL, the_samplers_give_the_same_edges_and_samples)
{
  for (unsigned seed = 1; seed <= 150; ++seed)
  {
    SCOPED_TRACE(seed);
    RANDOM_DUMP dump(seed, 400, seed % 4 == 0);
    const QString path = wexa_test::write_temp_file("random.vcd", QByteArray::fromStdString(dump.text()));
    std::string old_error, new_error;
    const std::vector<std::string> old_edges = sample<OLD_DUMP_SAMPLER>(path.toStdString(), seed, &old_error);
    const std::vector<std::string> new_edges = sample<QLS_DUMP_SAMPLER>(path.toStdString(), seed, &new_error);
    EXPECT_EQ(new_error, old_error);
    ASSERT_EQ(new_edges, old_edges);
  }
}

// The file is read in blocks: every change that crosses from one block into
// the next (here blocks of a few bytes, and a dump of megabytes) reads the
// same.
TEST(CAPTURE_PATH_DIFFERENTIAL, changes_across_read_blocks_read_the_same)
{
  for (unsigned seed = 2001; seed <= 2040; ++seed)
  {
    SCOPED_TRACE(seed);
    RANDOM_DUMP dump(seed, 300, seed % 5 == 0);
    const QString path = wexa_test::write_temp_file("random.vcd", QByteArray::fromStdString(dump.text()));
    std::string old_error;
    const std::vector<std::string> old_events = read_events<OLD_VCD_READER>(path.toStdString(), false, &old_error);
    for (int block : {16, 17, 31, 100, 999})
    {
      SCOPED_TRACE(block);
      std::string error;
      EXPECT_EQ(read_events<VCD_READER>(path.toStdString(), false, &error, block), old_events);
      EXPECT_EQ(error, old_error);
      EXPECT_EQ(read_events<VCD_READER>(path.toStdString(), true, &error, block).size(), old_events.size());
      EXPECT_EQ(error, old_error);
    }
  }
  for (unsigned seed = 1001; seed <= 1002; ++seed)
  {
    SCOPED_TRACE(seed);
    RANDOM_DUMP dump(seed, 80000, false);
    ASSERT_GT(dump.text().size(), std::size_t{1} << 20);
    const QString path = wexa_test::write_temp_file("long.vcd", QByteArray::fromStdString(dump.text()));
    std::string old_error, new_error;
    EXPECT_EQ(read_events<VCD_READER>(path.toStdString(), false, &new_error),
              read_events<OLD_VCD_READER>(path.toStdString(), false, &old_error));
    EXPECT_EQ(new_error, old_error);
    EXPECT_EQ(sample<QLS_DUMP_SAMPLER>(path.toStdString(), seed, &new_error),
              sample<OLD_DUMP_SAMPLER>(path.toStdString(), seed, &old_error));
    EXPECT_EQ(new_error, old_error);
  }
}

}  // namespace
