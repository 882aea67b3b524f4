// Next and previous transition and Find Bus Value over small logs written
// out here, and the zoom steps of the fully zoomed-out column.
#include "core/wexa_number.h"
#include "view/waveforms/wexa_sample_search.h"
#include "view/waveforms/wexa_wave_painter.h"
#include "view/waveforms/wexa_zoom_steps.h"

#include <wexa_test_support.h>

#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// One string per bit: '0' and '1', and '-' and '+' for 0 and 1 at an invalid
// sample (any bit's invalid mark makes the sample invalid); all of one length.
std::unique_ptr<KRN_DATA_LOG> log_of(const std::vector<std::string>& bits)
{
  // The depth is taken from the first string, so the list must not be empty and no later string
  // may be shorter.
  auto log = std::make_unique<KRN_DATA_LOG>(nullptr, "search");
  const int depth = static_cast<int>(bits.front().size());
  // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a value.
  EXPECT_TRUE(log->allocate(static_cast<int>(bits.size()), depth));
  KRN_DATA_LOG_WRITER writer(log.get());
  for (size_t b = 0; b < bits.size(); ++b)
  {
    for (int s = 0; s < depth; ++s)
    {
      const char c = bits[b][static_cast<size_t>(s)];
      // The value is written for invalid samples too, so '+' and '-' differ in value and the
      // searches can be tested on whether they look at it.
      writer.set_bit(static_cast<int>(b), s, c == '1' || c == '+');
      if (c == '-' || c == '+')
        writer.set_bit_valid(s, false);
    }
  }
  return log;
}

TEST(SampleSearch, NextAndPreviousTransition)
{
  // Both searches run from the same m_master; m_next and m_previous are the samples they must
  // return.
  struct ROW
  {
    const char* m_name;
    std::vector<std::string> m_bits;
    std::vector<int> m_considered;
    int m_master;
    int m_next;
    int m_previous;
  };
  // The rows together define a transition at sample s: either s is valid and its value differs
  // from that of s - 1, or s is invalid and s - 1 is valid. In "0011000111" the changes are at 2,
  // 4 and 7, so from master 3 the next is 4 and the previous 2. The master itself is not returned,
  // and a failed search gives the depth forward and 0 backward.
  const ROW rows[] = {
      {"one bit", {"0011000111"}, {0}, 3, 4, 2},
      {"the nearest change of several bits", {"0000001111", "0001111111"}, {0, 1}, 0, 3, 0},
      {"only the considered bits", {"0000001111", "0001111111"}, {0}, 0, 6, 0},
      {"no transition after the master: the depth", {"0011111111"}, {0}, 2, 10, 0},
      {"no transition before the master: 0", {"0000000111"}, {0}, 5, 7, 0},
      {"an invalid sample after a valid one", {"0000--0000"}, {0}, 1, 4, 0},
      {"valid again after invalid ones is no transition of itself", {"0000--0000"}, {0}, 4, 10, 0},
      {"back to the invalid sample after a valid one", {"0000--0000"}, {0}, 8, 10, 4},
      {"changes among invalid samples are none", {"000-+-0000"}, {0}, 3, 10, 0},
      {"the fall before them is one", {"000-+-0000"}, {0}, 9, 10, 3},
      {"a valid sample differing from the invalid one before", {"00--10--01"}, {0}, 2, 4, 0},
      {"a valid change after invalid ones", {"0--1111110"}, {0}, 1, 3, 0},
      {"a master at the depth", {"0101010101"}, {0}, 10, 10, 9},
      {"a master past the depth", {"0101010101"}, {0}, 12, 10, 9},
  };
  for (const ROW& row : rows)
  {
    // Names the row in a failure message, as the checks are shared by all rows.
    SCOPED_TRACE(row.m_name);
    const std::unique_ptr<KRN_DATA_LOG> log = log_of(row.m_bits);
    EXPECT_EQ(WEXA_SAMPLE_SEARCH::next_transition(*log, row.m_considered, row.m_master), row.m_next);
    EXPECT_EQ(WEXA_SAMPLE_SEARCH::previous_transition(*log, row.m_considered, row.m_master), row.m_previous);
  }
}

TEST(SampleSearch, TransitionsFarApartCrossTheIndexLevels)
{
  auto log = std::make_unique<KRN_DATA_LOG>(nullptr, "far");
  ASSERT_TRUE(log->allocate(2, 131072));
  KRN_DATA_LOG_WRITER writer(log.get());
  // A single high sample makes two transitions, the rise at 70000 and the fall at 70001. Bit 1
  // likewise changes at 100000 and 100001.
  writer.set_bit(0, 70000, true);
  writer.set_bit(1, 100000, true);
  // The lone invalid sample counts once: becoming valid again at 120001 with the same value is no
  // transition, so the search from 120000 runs on to the depth.
  writer.set_bit_valid(120000, false);
  const std::vector<int> both = {0, 1};
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::next_transition(*log, both, 5), 70000);
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::next_transition(*log, both, 70000), 70001);
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::next_transition(*log, both, 100001), 120000);
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::next_transition(*log, both, 120000), 131072);
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::previous_transition(*log, both, 131072), 120000);
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::previous_transition(*log, both, 120000), 100001);
  // Bit 0 changes at 70000 and 70001, but it is not considered here, so the search goes back to 0.
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::previous_transition(*log, {1}, 99999), 0);
}

TEST(SampleSearch, FindBusValue)
{
  // A 3-bit bus over bits 2 (most significant), 1, 0: values 0 1 2 3 4 5 6 7 5 5.
  const std::unique_ptr<KRN_DATA_LOG> log = log_of({"0101010111", "0011001100", "0000111111"});
  // The first list gives the bit indexes, most significant first, in the order of the digits of
  // the searched text; the second marks inverted members.
  const WEXA_WAVE_BUS bus{{2, 1, 0}, {0, 0, 0}};
  // m_start is itself searched in both directions, and m_found is -1 when no sample matches.
  struct ROW
  {
    const char* m_name;
    const char* m_value;
    int m_start;
    bool m_forward;
    int m_found;
  };
  const ROW rows[] = {
      {"forward from the start", "101", 0, true, 5},
      {"the start itself counts", "101", 5, true, 5},
      {"forward past one", "101", 6, true, 8},
      {"backward", "101", 7, false, 5},
      {"backward from the start itself", "101", 9, false, 9},
      {"backward from the first sample searches it alone", "000", 0, false, 0},
      {"backward from the first sample, another value", "001", 0, false, -1},
      {"not there", "111", 8, true, -1},
      {"don't-care digits never match", "1X1", 0, true, -1},
      {"a shorter text never matches", "11", 0, true, -1},
      {"from the depth forward", "101", 10, true, -1},
      {"from past the depth backward", "101", 40, false, 9},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    EXPECT_EQ(
        WEXA_SAMPLE_SEARCH::find_bus_value(*log, bus, QString::fromLatin1(row.m_value), row.m_start, row.m_forward),
        row.m_found);
  }
  // An inverted member is compared as shown.
  const WEXA_WAVE_BUS inverted{{2, 1, 0}, {1, 0, 0}};
  // Inverting bit 2 turns the stored 101 of sample 5 into a shown 001. Compared as stored, the
  // search would stop at sample 1 instead.
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::find_bus_value(*log, inverted, QStringLiteral("001"), 0, true), 5);
}

TEST(SampleSearch, FindBusValueAcrossWordsOfAWideBus)
{
  // 200 bits don't fit one machine word, so the comparison has to carry on correctly from word to
  // word.
  auto log = std::make_unique<KRN_DATA_LOG>(nullptr, "wide");
  ASSERT_TRUE(log->allocate(200, 5000));
  KRN_DATA_LOG_WRITER writer(log.get());
  for (int b = 0; b < 200; ++b)
    writer.set_bit(b, 4321, (b % 3) == 0);
  WEXA_WAVE_BUS bus;
  QString value;
  // Bits and digits are appended in the same pass from the highest bit down, which keeps digit i
  // of the text in line with member i of the bus.
  for (int b = 199; b >= 0; --b)
  {
    bus.m_bits.push_back(b);
    bus.m_inverted.push_back(0);
    value += (b % 3) == 0 ? QLatin1Char('1') : QLatin1Char('0');
  }
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::find_bus_value(*log, bus, value, 100, true), 4321);
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::find_bus_value(*log, bus, value, 4999, false), 4321);
  // Sample 4321 is the one place with the pattern, so starting one past it finds nothing.
  EXPECT_EQ(WEXA_SAMPLE_SEARCH::find_bus_value(*log, bus, value, 4322, true), -1);
}

// The visible span of a column whose full span is 131072.
double span_of(const WEXA_DOUBLE& level, const WEXA_DOUBLE& offset)
{
  // The offset counts blank samples at the column's side and may be a fraction. Truncating it
  // rounds the span up: at level 16, 130072 / 16 is 8129.5, so 8192 - 8129 gives 63 and not 62.5.
  return 131072.0 / level.get_value() - std::trunc(offset.get_value());
}

TEST(ZoomSteps, InFromFullyZoomedOutReachesOneSample)
{
  // Depth 1000 fully zoomed out: level 1/1, offset (131072 - 1000)/1.
  WEXA_DOUBLE level(1, 1);
  WEXA_DOUBLE offset(131072 - 1000, 1);
  EXPECT_EQ(span_of(level, offset), 1000.0);
  for (double expected : {500.0, 250.0, 125.0, 63.0, 32.0, 16.0, 8.0, 4.0, 2.0, 1.0})
  {
    ASSERT_TRUE(wexa_zoom_in_step(&level, &offset));
    EXPECT_EQ(span_of(level, offset), expected);
  }
  // Ten halvings took the span from 1000 to 1, and the level doubled each time: 2 to the power of
  // 10.
  EXPECT_EQ(level.get_value(), 1024.0);
  // And back out: the span doubles each step.
  ASSERT_TRUE(wexa_zoom_out_step(&level, &offset));
  EXPECT_EQ(span_of(level, offset), 2.0);
  ASSERT_TRUE(wexa_zoom_out_step(&level, &offset));
  EXPECT_EQ(span_of(level, offset), 4.0);
}

TEST(ZoomSteps, NoStepPastTheRangeOfTheFractions)
{
  // Doubling 1 << 30 would overflow a 32-bit signed int, so the step must refuse and leave its
  // arguments as they were. Zooming in is limited by the numerator, zooming out by the
  // denominator.
  WEXA_DOUBLE level(1 << 30, 1);
  WEXA_DOUBLE offset(0, 1);
  EXPECT_FALSE(wexa_zoom_in_step(&level, &offset));
  EXPECT_EQ(level.m_numerator, 1 << 30) << "nothing changed";
  WEXA_DOUBLE small(1, 1 << 30);
  EXPECT_FALSE(wexa_zoom_out_step(&small, &offset));
  EXPECT_EQ(small.m_denominator, 1 << 30);
}

TEST(ZoomSteps, ZoomToSamples)
{
  // m_s1 and m_s2 are the ends of the selection in the order given; the rest are the expected
  // first sample and the numerators of level and offset.
  struct ROW
  {
    const char* m_name;
    int m_s1, m_s2;
    int m_first;
    int m_level;
    int m_offset;
  };
  // The level is the largest power of two not above 131072 / n, and the offset is what the n
  // samples leave free. For n = 10, 13107 drops to 8192, which shows 16 samples, 6 of them blank.
  // From right to left the starting sample counts too, so 110 to 100 makes 11 samples, and 42 to
  // 42 makes one.
  const ROW rows[] = {
      {"10 samples", 100, 110, 100, 8192, 16 - 10}, {"right to left", 110, 100, 100, 8192, 16 - 11},
      {"one sample", 5, 6, 5, 131072, 0},           {"the whole span", 0, 131072, 0, 1, 0},
      {"more than the span", 0, 200000, 0, 1, 0},
      // Both sides of each power of two: 131072 / n is 8192 from 16 samples down to 9.
      {"16 samples", 32, 48, 32, 8192, 0},          {"15 samples", 32, 47, 32, 8192, 1},
      {"17 samples", 32, 49, 32, 4096, 32 - 17},    {"9 samples", 0, 9, 0, 8192, 16 - 9},
      {"half the span", 7, 7 + 65536, 7, 2, 0},     {"one more", 7, 7 + 65537, 7, 1, 131072 - 65537},
      {"one sample more than the span", 0, 131073, 0, 1, 0},
      {"the same sample twice", 42, 42, 42, 131072, 0},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // -1 is no valid first sample, so an output left unwritten would fail the check.
    int first = -1;
    WEXA_DOUBLE level, offset;
    wexa_zoom_to_samples(row.m_s1, row.m_s2, 131072, &first, &level, &offset);
    EXPECT_EQ(first, row.m_first);
    EXPECT_EQ(level.m_numerator, row.m_level);
    EXPECT_EQ(level.m_denominator, 1);
    EXPECT_EQ(offset.m_numerator, row.m_offset);
  }
}

}  // namespace
