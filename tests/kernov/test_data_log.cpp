// Data logs: what is written through the writer reads back, sample by sample
// and in bulk; transition queries answer the changes the test wrote, across
// word and summary boundaries, forwards and backwards; indexes follow writes
// and acquisitions.
#include <kernov/krn_data.h>
#include <kernov/krn_data_log_writer.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The bit pattern the bulk tests write: irregular, different per bit.
bool pattern(int bit, int sample) { return ((sample * 7 + bit * 13) % 11) < 4 || sample == 127 + bit; }

void fill(KRN_DATA_LOG* log)
{
  KRN_DATA_LOG_WRITER writer(log);
  std::vector<unsigned char> values(static_cast<size_t>(log->get_data_sample_depth()));
  for (int b = 0; b < log->get_data_width(); ++b)
  {
    for (size_t s = 0; s < values.size(); ++s)
      values[s] = pattern(b, static_cast<int>(s)) ? 1 : 0;
    ASSERT_EQ(writer.set_bits(b, 0, static_cast<int>(values.size()), values.data()), log->get_data_sample_depth());
  }
}

struct RANGE
{
  const char* name;
  int first, count;
  int inside;  // samples of the range inside a log of 200 samples
};

const RANGE RANGES[] = {
    {"whole", 0, 200, 200},
    {"inside, unaligned", 37, 91, 91},
    {"one sample", 63, 1, 1},
    {"across a word", 60, 10, 10},
    {"last sample", 199, 1, 1},
    {"past the end", 190, 20, 10},
    {"before the start", -30, 40, 10},
    {"wholly before", -30, 20, 0},
    {"wholly after", 200, 5, 0},
    {"over both ends", -5, 300, 200},
};

TEST(DataLogRead, BulkReadsGiveTheBitsWritten)
{
  KRN_DATA_LOG log(nullptr, "log");
  ASSERT_TRUE(log.allocate(3, 200));
  fill(&log);
  {
    KRN_DATA_LOG_WRITER writer(&log);
    for (int s : {0, 64, 65, 150, 199})
      writer.set_bit_valid(s, false);
  }
  auto valid = [](int s) { return s >= 0 && s < 200 && s != 0 && s != 64 && s != 65 && s != 150 && s != 199; };
  for (const RANGE& r : RANGES)
  {
    SCOPED_TRACE(r.name);
    const int bit = 1;
    std::vector<unsigned char> bytes(static_cast<size_t>(r.count), 9);
    EXPECT_EQ(log.get_bits(bit, r.first, r.count, bytes.data()), r.inside);
    std::vector<uint64_t> words(static_cast<size_t>((r.count + 63) / 64), ~uint64_t(0));
    EXPECT_EQ(log.get_bit_words(bit, r.first, r.count, words.data()), r.inside);
    std::vector<unsigned char> validity(static_cast<size_t>(r.count), 9);
    EXPECT_EQ(log.get_valid(r.first, r.count, validity.data()), r.inside);
    for (int k = 0; k < r.count; ++k)
    {
      int s = r.first + k;
      bool expected = s >= 0 && s < 200 && pattern(bit, s);
      ASSERT_EQ(bytes[static_cast<size_t>(k)], expected ? 1 : 0) << "sample " << s;
      ASSERT_EQ((words[static_cast<size_t>(k) / 64] >> (k % 64)) & 1, expected ? 1u : 0u) << "sample " << s;
      ASSERT_EQ(validity[static_cast<size_t>(k)], valid(s) ? 1 : 0) << "sample " << s;
      ASSERT_EQ(log.get_bit(bit, s), expected) << "sample " << s;
      ASSERT_EQ(log.is_bit_valid(s), valid(s)) << "sample " << s;
    }
    // Packed words carry nothing past the range.
    if (r.count % 64)
    {
      EXPECT_EQ(words.back() >> (r.count % 64), 0u);
    }
  }
  // A bit outside the log reads as 0 and counts no sample.
  std::vector<unsigned char> bytes(20, 9);
  EXPECT_EQ(log.get_bits(3, 0, 20, bytes.data()), 0);
  EXPECT_EQ(bytes, std::vector<unsigned char>(20, 0));
  EXPECT_EQ(log.get_bits(-1, 0, 20, bytes.data()), 0);
  EXPECT_FALSE(log.get_bit(-1, 0));
  EXPECT_EQ(log.get_sample_words(3), nullptr);
}

TEST(DataLogRead, BusValuesHoldEachMemberAtItsPlace)
{
  // 70 members: two words per value, the second group of 64 partly used; members in an order
  // of their own, one repeated and one outside the log.
  KRN_DATA_LOG log(nullptr, "log");
  ASSERT_TRUE(log.allocate(80, 300));
  fill(&log);
  std::vector<int> members;
  for (int k = 0; k < 70; ++k)
    members.push_back((k * 37) % 80);
  members[5] = members[6];
  members[69] = 500;
  for (const RANGE& r : {RANGE{"whole", 0, 300, 300}, RANGE{"unaligned, past the end", 250, 100, 50},
                         RANGE{"before the start", -10, 30, 20}})
  {
    SCOPED_TRACE(r.name);
    std::vector<uint64_t> values(static_cast<size_t>(r.count) * 2, ~uint64_t(0));
    EXPECT_EQ(log.get_bus_values(members.data(), 70, r.first, r.count, values.data()), r.inside);
    for (int j = 0; j < r.count; ++j)
    {
      int s = r.first + j;
      for (int k = 0; k < 70; ++k)
      {
        bool expected =
            s >= 0 && s < 300 && members[static_cast<size_t>(k)] < 80 && pattern(members[static_cast<size_t>(k)], s);
        uint64_t word = values[static_cast<size_t>(j) * 2 + static_cast<size_t>(k / 64)];
        ASSERT_EQ((word >> (k % 64)) & 1, expected ? 1u : 0u) << "sample " << s << " member " << k;
      }
      ASSERT_EQ(values[static_cast<size_t>(j) * 2 + 1] >> 6, 0u) << "bits past the bus width";
    }
  }
}

TEST(DataLogShape, WidthAndDepthLimitsAreTakenAtTheLimitAndRefusedPast)
{
  KRN_DATA_LOG log(nullptr, "log");
  EXPECT_TRUE(log.allocate(8192, 64));
  EXPECT_EQ(log.get_data_width(), 8192);
  EXPECT_FALSE(log.allocate(8193, 64));
  EXPECT_EQ(log.get_data_width(), 8192) << "a refused shape changes nothing";
  EXPECT_TRUE(log.allocate(1, KRN_MAX_SAMPLE_DEPTH));
  EXPECT_TRUE(log.is_bit_valid(KRN_MAX_SAMPLE_DEPTH - 1));
  EXPECT_FALSE(log.is_bit_valid(KRN_MAX_SAMPLE_DEPTH));
  EXPECT_FALSE(log.allocate(1, KRN_MAX_SAMPLE_DEPTH + 1));
  EXPECT_FALSE(log.allocate(-1, 10));
}

// ---------------------------------------------------------------- transitions

// A log of one bit whose value flips at each of the given samples.
void write_changes(KRN_DATA_LOG* log, int depth, const std::vector<int>& changes)
{
  ASSERT_TRUE(log->allocate(1, depth));
  KRN_DATA_LOG_WRITER writer(log);
  bool value = false;
  size_t next = 0;
  for (int s = 0; s < depth; ++s)
  {
    if (next < changes.size() && changes[next] == s)
    {
      value = !value;
      ++next;
    }
    if (value)
      writer.set_bit(0, s, true);
  }
}

struct CHANGES
{
  const char* name;
  int depth;
  std::vector<int> changes;  // samples where the value flips (sample 0 counts only as a start at 1)
};

const CHANGES CHANGE_CASES[] = {
    {"no change", 1000, {}},
    {"one sample", 1, {}},
    {"starts high, never changes", 130, {0}},
    {"word edges", 200, {1, 63, 64, 65, 127, 128, 199}},
    {"every sample", 70, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                          24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                          47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69}},
    // Far apart in a long log, so the searches climb and descend the summary levels.
    {"sparse, long", 1 << 20, {5, 4095, 4096, 262143, 262144, 700001, (1 << 20) - 1}},
    {"one change at the very end", 1 << 20, {(1 << 20) - 1}},
};

TEST(DataLogTransitions, QueriesAnswerTheChangesWritten)
{
  for (const CHANGES& c : CHANGE_CASES)
  {
    SCOPED_TRACE(c.name);
    KRN_DATA_LOG log(nullptr, "log");
    write_changes(&log, c.depth, c.changes);
    // What the queries must answer: a change at 0 is only the start value.
    std::vector<int> expected;
    for (int s : c.changes)
      if (s > 0)
        expected.push_back(s);
    // Samples to ask at: each change, its neighbours, the ends and outside.
    std::vector<int> asks = {-5, -1, 0, 1, c.depth / 2, c.depth - 1, c.depth, c.depth + 3};
    for (int s : expected)
      for (int d : {-1, 0, 1})
        asks.push_back(s + d);
    for (int s : asks)
    {
      int next = c.depth, previous = -1;
      for (int x : expected)
      {
        if (x >= s && next == c.depth)
          next = x;
        if (x < s)
          previous = x;
      }
      ASSERT_EQ(log.get_next_change(0, s), next) << "next at " << s;
      ASSERT_EQ(log.get_previous_change(0, s), previous) << "previous before " << s;
      int after = c.depth;
      for (int x : expected)
        if (x > s && after == c.depth)
          after = x;
      int next_change = -7;
      bool value = log.get_value(0, s, &next_change);
      ASSERT_EQ(next_change, after) << "next change after " << s;
      // The value written there: high after an odd number of flips; no sample outside the log.
      int flips = 0;
      for (int x : c.changes)
        flips += x <= s;
      ASSERT_EQ(value, s >= 0 && s < c.depth && flips % 2 == 1) << "value at " << s;
    }
    // Counts and "any change" over ranges.
    for (int first : {-3, 0, 1, 64, c.depth / 3})
      for (int end : {first, first + 1, first + 64, c.depth / 2, c.depth, c.depth + 10})
      {
        int n = 0;
        for (int x : expected)
          n += x >= first && x < end;
        ASSERT_EQ(log.count_changes(0, first, end), n) << first << ".." << end;
        ASSERT_EQ(log.has_change(0, first, end), n > 0) << first << ".." << end;
      }
  }
}

TEST(DataLogTransitions, ValuesComeWithTheirNextChange)
{
  KRN_DATA_LOG log(nullptr, "log");
  write_changes(&log, 100, {10, 20});  // 0 until 10, 1 from 10, 0 from 20
  struct ROW
  {
    int sample;
    bool value;
    int next;
  };
  for (const ROW& r : {ROW{0, false, 10}, ROW{9, false, 10}, ROW{10, true, 20}, ROW{19, true, 20}, ROW{20, false, 100},
                       ROW{99, false, 100}, ROW{100, false, 100}, ROW{-4, false, 10}})
  {
    int next = -7;
    EXPECT_EQ(log.get_value(0, r.sample, &next), r.value) << r.sample;
    EXPECT_EQ(next, r.next) << r.sample;
  }
}

TEST(DataLogTransitions, ABusChangesWhereAnyMemberDoes)
{
  KRN_DATA_LOG log(nullptr, "log");
  ASSERT_TRUE(log.allocate(3, 5000));
  {
    KRN_DATA_LOG_WRITER writer(&log);
    for (int s = 100; s < 5000; ++s)
      writer.set_bit(0, s, true);  // bit 0 changes at 100
    for (int s = 4200; s < 4300; ++s)
      writer.set_bit(2, s, true);  // bit 2 at 4200 and 4300
    for (int s = 50; s < 5000; ++s)
      writer.set_bit(1, s, s < 60 || s >= 4999);  // bit 1 (not a member) at 50, 60, 4999
  }
  const std::vector<int> bus = {0, 2, 9};  // 9: outside the log, never changes
  const std::vector<int> expected = {100, 4200, 4300};
  KRN_TRANSITION_INDEX index = log.make_change_index(bus);
  for (int s : {0, 99, 100, 101, 4199, 4200, 4250, 4300, 4301, 4999})
  {
    int next = 5000, previous = -1;
    for (int x : expected)
    {
      if (x >= s && next == 5000)
        next = x;
      if (x < s)
        previous = x;
    }
    EXPECT_EQ(log.get_next_change(bus, s), next) << s;
    EXPECT_EQ(log.get_previous_change(bus, s), previous) << s;
    EXPECT_EQ(index.get_next(s), next) << s;
    EXPECT_EQ(index.get_previous(s), previous) << s;
  }
  EXPECT_TRUE(index.has_any(4200, 4201));
  EXPECT_FALSE(index.has_any(4301, 6000));
  EXPECT_EQ(index.count(0, 5000), 3);
  EXPECT_EQ(index.count(101, 4300), 1);
}

TEST(DataLogTransitions, ValidityAndMarksHaveIndexesOfTheirOwn)
{
  KRN_DATA_LOG log(nullptr, "log");
  ASSERT_TRUE(log.allocate(1, 10000));
  {
    KRN_DATA_LOG_WRITER writer(&log);
    for (int s = 3000; s < 3010; ++s)
      writer.set_bit_valid(s, false);  // validity changes at 3000 and 3010
    for (int s : {0, 4096, 9999})
      writer.set_break_previous(s, true);
    writer.set_bit_trigger(5000, true);
  }
  const KRN_TRANSITION_INDEX* validity = log.get_validity_index();
  ASSERT_NE(validity, nullptr);
  EXPECT_EQ(validity->get_next(0), 3000);
  EXPECT_EQ(validity->get_next(3001), 3010);
  EXPECT_EQ(validity->get_next(3011), 10000);
  EXPECT_EQ(validity->get_previous(10000), 3010);
  const KRN_TRANSITION_INDEX* breaks = log.get_break_index();
  ASSERT_NE(breaks, nullptr);
  // Breaks up to and including a sample: what segment numbering asks.
  EXPECT_EQ(breaks->count(0, 1), 1);
  EXPECT_EQ(breaks->count(0, 4096), 1);
  EXPECT_EQ(breaks->count(0, 4097), 2);
  EXPECT_EQ(breaks->count(0, 10000), 3);
  EXPECT_EQ(breaks->get_next(1), 4096);
  EXPECT_EQ(breaks->get_previous(4096), 0);
  const KRN_TRANSITION_INDEX* marks = log.get_trigger_mark_index();
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(marks->get_next(0), 5000);
  EXPECT_EQ(marks->get_next(5001), 10000);
  EXPECT_EQ(marks->get_previous(5000), -1);
}

TEST(DataLogTransitions, IndexesFollowWritesAndAreNotKeptWhileAcquiring)
{
  KRN_DATA_LOG log(nullptr, "log");
  write_changes(&log, 4096, {1000});
  const KRN_TRANSITION_INDEX* index = log.get_transition_index(0);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(log.get_transition_index(0), index) << "built once";
  EXPECT_EQ(log.get_next_change(0, 0), 1000);
  uint64_t revision = log.get_revision();

  KRN_DATA_LOG_WRITER(&log).set_bit(0, 500, true);  // changes at 500, 501 and 1000
  EXPECT_NE(log.get_revision(), revision);
  {
    // A cache keyed by revision never takes one log for another: a log written the same way
    // (here even at the same address, the first one gone) has a revision of its own.
    std::vector<uint64_t> seen = {revision, log.get_revision()};
    for (int i = 0; i < 2; ++i)
    {
      auto other = std::make_unique<KRN_DATA_LOG>(nullptr, "log");
      write_changes(other.get(), 4096, {1000});
      for (uint64_t earlier : seen)
        EXPECT_NE(other->get_revision(), earlier);
      seen.push_back(other->get_revision());
    }
  }
  EXPECT_EQ(log.get_next_change(0, 0), 500);
  EXPECT_EQ(log.get_next_change(0, 501), 501);
  EXPECT_EQ(log.count_changes(0, 0, 4096), 3);

  // While acquiring nothing is kept, and the answers still follow every write.
  log.set_acquiring_data(true);
  EXPECT_EQ(log.get_transition_index(0), nullptr);
  EXPECT_EQ(log.get_validity_index(), nullptr);
  KRN_DATA_LOG_WRITER(&log).set_bit(0, 2000, false);
  EXPECT_EQ(log.get_next_change(0, 1001), 2000);
  EXPECT_EQ(log.get_previous_change(0, 4096), 2001);
  log.end_post_acq_processing();
  ASSERT_NE(log.get_transition_index(0), nullptr);
  EXPECT_EQ(log.get_transition_index(0)->count(0, 4096), 5);
  EXPECT_EQ(log.get_transition_index(1), nullptr) << "no bit 1";
  EXPECT_EQ(log.get_next_change(1, 0), 4096);
  EXPECT_EQ(log.get_previous_change(1, 4096), -1);
}

TEST(DataLogTransitions, AllocateAndSwappedPlanesLeaveNoBitsPastTheDepth)
{
  KRN_DATA_LOG log(nullptr, "log");
  ASSERT_TRUE(log.allocate(2, 70));
  std::vector<uint64_t> planes(4, ~uint64_t(0));
  ASSERT_TRUE(KRN_DATA_LOG_WRITER(&log).swap_sample_words(planes));
  EXPECT_EQ(log.get_sample_words(0)[1], (uint64_t(1) << 6) - 1);
  EXPECT_EQ(log.get_sample_words(1)[1], (uint64_t(1) << 6) - 1);
  EXPECT_EQ(log.get_valid_words()[1], (uint64_t(1) << 6) - 1);
  // All ones: no change anywhere, and none at the depth.
  EXPECT_EQ(log.get_next_change(0, 0), 70);
  std::vector<uint64_t> wrong(3, 0);
  EXPECT_FALSE(KRN_DATA_LOG_WRITER(&log).swap_sample_words(wrong));
  EXPECT_EQ(wrong.size(), 3u) << "nothing taken";
}

}  // namespace
