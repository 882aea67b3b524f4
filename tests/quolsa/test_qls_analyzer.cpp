// The analyzer of one instance, fed a 4-bit counter: sample s holds the
// value s mod 16 in data bits 0 (least significant) to 3, so every expected
// sample below follows from its number alone.
#include <quolsa/qls_analyzer.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Trigger conditions and kinds as the data library numbers them.
enum
{
  HIGH = 3,
  LOW = 4,
  RISE = 5,
  FALL = 6,
  EITHER = 7,
  ACTIVE_HIGH = 1,
  ACTIVE_LOW = 2,
  DONT_CARE = 8
};

// Sample s: the counter in bits 0-3, and bit 4 from `extra` (the port,
// trigger-in and such).
typedef std::function<bool(long long)> EXTRA;

uint64_t counter_sample(long long s, const EXTRA& extra)
{
  return static_cast<uint64_t>(s & 15) | (extra && extra(s) ? 16u : 0u);
}

QLS_ANALYZER_SETUP counter_setup(int depth)
{
  QLS_ANALYZER_SETUP setup;
  setup.m_depth = depth;
  setup.m_data_width = 4;
  setup.m_sample_bits = 5;
  for (int b = 0; b < 5; ++b)
  {
    QLS_NODE_CONDITIONS n;
    n.m_bit = b;
    n.m_name = b < 4 ? "count[" + std::to_string(b) + "]" : "extra";
    n.m_levels.fill(DONT_CARE);
    n.m_patterns.fill(DONT_CARE);
    setup.m_nodes.push_back(n);
    setup.m_node_bits.push_back({n.m_name, b});
  }
  return setup;
}

struct RUN
{
  std::vector<QLS_EVENT> m_events;
  std::vector<QLS_CAPTURE> m_captures;
};

// Feeds samples first..first+count-1 and collects what comes out.
void feed(QLS_ANALYZER& a, long long first, long long count, RUN* run, const EXTRA& extra = nullptr)
{
  for (long long s = first; s < first + count; ++s)
  {
    const uint64_t word = counter_sample(s, extra);
    a.on_sample(&word);
  }
  for (const QLS_EVENT& e : a.take_events())
    run->m_events.push_back(e);
  QLS_CAPTURE c;
  while (a.take_capture(&c))
    run->m_captures.push_back(c);
}

RUN run_setup(const QLS_ANALYZER_SETUP& setup, long long samples, const EXTRA& extra = nullptr)
{
  QLS_ANALYZER a;
  std::string error;
  EXPECT_TRUE(a.configure(setup, &error)) << error;
  RUN run;
  feed(a, 0, samples, &run, extra);
  return run;
}

int value_at(const QLS_CAPTURE& c, int row)
{
  int v = 0;
  for (int b = 0; b < c.m_width; ++b)
    v |= c.get_bit(b, row) ? 1 << b : 0;
  return v;
}

// The capture as text: per row the counter value, or '-' for an invalid
// row; '|' before a row with a break mark and '*' after the trigger row.
std::string rows_of(const QLS_CAPTURE& c)
{
  std::string s;
  for (int r = 0; r < c.m_depth; ++r)
  {
    if (!s.empty())
      s += ' ';
    if (c.is_break(r))
      s += '|';
    s += c.is_valid(r) ? std::to_string(value_at(c, r)) : std::string("-");
    if (c.is_trigger(r))
      s += '*';
  }
  return s;
}

// The samples whose counter values fill rows, for an expected capture.
std::string expected_rows(const std::vector<long long>& samples, int trigger_row)
{
  std::string s;
  for (std::size_t r = 0; r < samples.size(); ++r)
  {
    if (!s.empty())
      s += ' ';
    s += samples[r] < 0 ? std::string("-") : std::to_string(samples[r] & 15);
    if (static_cast<int>(r) == trigger_row)
      s += '*';
  }
  return s;
}

std::vector<long long> span(long long first, int count)
{
  std::vector<long long> v;
  for (int i = 0; i < count; ++i)
    v.push_back(first + i);
  return v;
}

std::string kinds_of(const std::vector<QLS_EVENT>& events)
{
  static const char* const names[] = {"pre", "waiting", "trigger-in", "level", "post", "captured"};
  std::string s;
  for (const QLS_EVENT& e : events)
  {
    if (!s.empty())
      s += ' ';
    s += names[e.m_kind];
    if (e.m_kind == QLS_EVENT_LEVEL_MET)
      s += std::to_string(e.m_level);
    s += "@" + std::to_string(e.m_sample);
  }
  return s;
}

TEST(QLS_ANALYZER, the_trigger_sits_at_the_position_asked_with_the_samples_around_it)
{
  // Bit 3 rises first at sample 8 (7 -> 8).
  struct ROW
  {
    int m_position;
    int m_trigger_row;
    std::vector<long long> m_samples;
  };
  const ROW rows[] = {
      {0, 2, span(6, 16)},  // pre: 16 / 8 samples before the trigger
      {1, 8, span(0, 16)},  // center: 8 before
      {2, 13,
       [] {  // post: 13 before, but only samples 0-7 came before the trigger
         std::vector<long long> v(5, -1);
         for (long long s : span(0, 11))
           v.push_back(s);
         return v;
       }()},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_position);
    QLS_ANALYZER_SETUP setup = counter_setup(16);
    setup.m_trigger_position = row.m_position;
    setup.m_nodes[3].m_levels[0] = RISE;
    const RUN run = run_setup(setup, 64);
    ASSERT_EQ(run.m_captures.size(), 1u);
    const QLS_CAPTURE& c = run.m_captures[0];
    EXPECT_EQ(c.m_depth, 16);
    EXPECT_EQ(c.m_trigger_position, row.m_trigger_row);
    EXPECT_EQ(rows_of(c), expected_rows(row.m_samples, row.m_trigger_row));
  }
}

TEST(QLS_ANALYZER, statuses_follow_the_capture)
{
  QLS_ANALYZER_SETUP setup = counter_setup(16);
  setup.m_nodes[3].m_levels[0] = RISE;
  const RUN run = run_setup(setup, 64);
  // Two samples before the trigger are stored by sample 1; the trigger at 8
  // is followed by 13 samples, the last one at 21.
  EXPECT_EQ(kinds_of(run.m_events), "pre@0 waiting@1 level0@8 post@8 captured@21");
}

TEST(QLS_ANALYZER, every_condition_kind_finds_its_first_sample)
{
  struct ROW
  {
    const char* m_name;
    int m_bit;
    int m_condition;
    long long m_trigger;  // the first sample that meets it
  };
  // Bit 1 over samples 0..: 0 0 1 1 0 0 1 1 ...; bit 3 is 0 for samples 0-7.
  const ROW rows[] = {
      {"high", 1, HIGH, 2},     {"active high", 1, ACTIVE_HIGH, 2},
      {"low", 1, LOW, 0},       {"active low", 3, ACTIVE_LOW, 0},
      {"rising", 1, RISE, 2},   {"falling", 1, FALL, 4},
      {"either", 1, EITHER, 2}, {"falling bit 3", 3, FALL, 16},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QLS_ANALYZER_SETUP setup = counter_setup(8);
    setup.m_trigger_position = 1;  // center: 4 before
    setup.m_nodes[static_cast<std::size_t>(row.m_bit)].m_levels[0] = static_cast<int8_t>(row.m_condition);
    const RUN run = run_setup(setup, 64);
    ASSERT_EQ(run.m_captures.size(), 1u);
    const QLS_CAPTURE& c = run.m_captures[0];
    ASSERT_EQ(c.m_trigger_position, 4);
    EXPECT_EQ(value_at(c, 4), row.m_trigger & 15);
    ASSERT_FALSE(run.m_events.empty());
    bool found = false;
    for (const QLS_EVENT& e : run.m_events)
      if (e.m_kind == QLS_EVENT_LEVEL_MET)
      {
        EXPECT_EQ(e.m_sample, row.m_trigger);
        found = true;
      }
    EXPECT_TRUE(found);
  }
}

TEST(QLS_ANALYZER, basic_levels_join_their_conditions_with_and_or_or)
{
  struct ROW
  {
    int m_type;
    long long m_trigger;
  };
  // Bit 0 high and bit 2 high: first at 5 (0101); either of them: first at 1.
  for (const ROW& row : {ROW{0, 5}, ROW{1, 1}})
  {
    SCOPED_TRACE(row.m_type);
    QLS_ANALYZER_SETUP setup = counter_setup(8);
    setup.m_trigger_position = 1;
    setup.m_levels[0].m_type = row.m_type;
    setup.m_nodes[0].m_levels[0] = HIGH;
    setup.m_nodes[2].m_levels[0] = HIGH;
    const RUN run = run_setup(setup, 32);
    ASSERT_EQ(run.m_captures.size(), 1u);
    EXPECT_EQ(rows_of(run.m_captures[0]), expected_rows(span(row.m_trigger - 4, 8), 4));
  }
  // A level without any condition is met at once (the first sample), with
  // one sample before the trigger asked (position pre, 8 / 8) and none there.
  const RUN run = run_setup(counter_setup(8), 32);
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), expected_rows({-1, 0, 1, 2, 3, 4, 5, 6}, 1));
}

TEST(QLS_ANALYZER, levels_are_met_in_sequence_each_from_the_sample_after_the_one_before)
{
  QLS_ANALYZER_SETUP setup = counter_setup(8);
  setup.m_trigger_position = 1;
  setup.m_levels.resize(3);
  setup.m_nodes[3].m_levels[0] = HIGH;  // first at 8
  setup.m_nodes[3].m_levels[1] = HIGH;  // at 9: not at the same sample as level 1
  setup.m_nodes[0].m_levels[2] = RISE;  // bit 0 rises at odd samples: 11
  const RUN run = run_setup(setup, 64);
  EXPECT_EQ(kinds_of(run.m_events), "pre@0 waiting@3 level0@8 level1@9 level2@11 post@11 captured@14");
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), expected_rows(span(7, 8), 4));
}

TEST(QLS_ANALYZER, each_storage_qualifier_keeps_its_samples)
{
  struct ROW
  {
    const char* m_name;
    std::function<void(QLS_ANALYZER_SETUP&)> m_set;
    // The trigger is the first sample (no condition); position pre asks for
    // one sample before it, which there is not.
    const char* m_rows;
  };
  const ROW rows[] = {
      {"continuous", [](QLS_ANALYZER_SETUP&) {}, "- 0* 1 2 3 4 5 6"},
      // Only samples with bit 0 high, and the trigger sample (0) itself; gaps marked.
      {"conditional",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_storage_qualifier = 1;
         s.m_nodes[0].m_patterns[0] = HIGH;
       },
       "- 0* 1 |3 |5 |7 |9 |11"},
      // Start at a value x100 (4, 12), stop after a value x11x (6, 7, 14, 15).
      {"start/stop",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_storage_qualifier = 2;
         s.m_patterns[1].m_type = 0;
         s.m_nodes[2].m_patterns[1] = HIGH;  // 4: 0100
         s.m_nodes[0].m_patterns[1] = LOW;
         s.m_nodes[1].m_patterns[1] = LOW;
         s.m_nodes[1].m_patterns[2] = HIGH;  // 6: 0110
         s.m_nodes[2].m_patterns[2] = HIGH;
       },
       "- 0* |4 5 6 |12 13 14"},
      // Samples where bit 1 changed since the sample before (and the first one).
      {"transitional",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_storage_qualifier = 3;
         s.m_nodes[1].m_transition = true;
       },
       "- 0* |2 |4 |6 |8 |10 |12"},
      // The input port (bit 4) high on every third sample.
      {"input port",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_storage_qualifier = 5;
         s.m_storage_port_bit = 4;
       },
       "- 0* |3 |6 |9 |12 |15 |2"},
      // Switched off at run time: every sample.
      {"disabled",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_storage_qualifier = 1;
         s.m_storage_qualifier_disabled = true;
         s.m_nodes[0].m_patterns[0] = HIGH;
       },
       "- 0* 1 2 3 4 5 6"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QLS_ANALYZER_SETUP setup = counter_setup(8);
    setup.m_record_gaps = true;
    row.m_set(setup);
    const RUN run = run_setup(setup, 200, [](long long s) { return s % 3 == 0; });
    ASSERT_EQ(run.m_captures.size(), 1u);
    EXPECT_EQ(rows_of(run.m_captures[0]), row.m_rows);
  }
  // Without recording gaps there are no break marks.
  QLS_ANALYZER_SETUP setup = counter_setup(8);
  setup.m_storage_qualifier = 1;
  setup.m_nodes[0].m_patterns[0] = HIGH;
  const RUN run = run_setup(setup, 200);
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), "- 0* 1 3 5 7 9 11");
}

TEST(QLS_ANALYZER, segments_are_triggered_one_after_another_by_the_last_level)
{
  QLS_ANALYZER_SETUP setup = counter_setup(16);
  setup.m_segmented = true;
  setup.m_segment_size = 4;
  setup.m_trigger_position = 1;  // 2 samples before each trigger
  setup.m_levels.resize(2);
  setup.m_nodes[3].m_levels[0] = HIGH;  // once, at 8
  setup.m_nodes[1].m_levels[1] = RISE;  // then each rise of bit 1: 10, 14, 18, 22, ...
  const RUN run = run_setup(setup, 200);
  ASSERT_EQ(run.m_captures.size(), 1u);
  const QLS_CAPTURE& c = run.m_captures[0];
  EXPECT_EQ(c.m_segment_size, 4);
  EXPECT_EQ(c.m_trigger_position, 2);
  // Samples 8-11, 12-15, 16-19, 20-23: the counter wraps after 15.
  EXPECT_EQ(rows_of(c), "8 9 10* 11 12 13 14* 15 0 1 2* 3 4 5 6* 7");
  // A segment whose trigger comes before its samples before the trigger
  // are stored: bit 1 changes at 2, 4, 6, 8; each segment starts right
  // after the one before ends.
  setup.m_levels.resize(1);
  setup.m_nodes[3].m_levels[0] = DONT_CARE;
  setup.m_nodes[1].m_levels[0] = EITHER;
  const RUN tight = run_setup(setup, 200);
  ASSERT_EQ(tight.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(tight.m_captures[0]), "0 1 2* 3 - - 4* 5 - - 6* 7 - - 8* 9");
}

TEST(QLS_ANALYZER, stop_ends_each_phase_as_the_device_would)
{
  struct ROW
  {
    const char* m_name;
    int m_position;
    long long m_samples;  // before the stop
    const char* m_rows;   // empty: nothing captured
    int m_trigger;
  };
  // Trigger at 8 (bit 3 rises), position pre: 2 before, 13 after.
  const ROW rows[] = {
      {"before any sample", 0, 0, "", -1},
      {"storing the samples before", 0, 1, "", -1},
      {"waiting for the trigger", 0, 5, "", -1},
      {"after the trigger", 0, 11, "6 7 8* 9 10 - - - - - - - - - - -", 2},
      {"continuous, not full", 3, 5, "0 1 2 3 4 - - - - - - - - - - -", -1},
      {"continuous, full", 3, 40, "8 9 10 11 12 13 14 15 0 1 2 3 4 5 6 7", -1},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QLS_ANALYZER_SETUP setup = counter_setup(16);
    setup.m_trigger_position = row.m_position;
    setup.m_nodes[3].m_levels[0] = RISE;
    QLS_ANALYZER a;
    ASSERT_TRUE(a.configure(setup, nullptr));
    RUN run;
    feed(a, 0, row.m_samples, &run);
    a.stop();
    EXPECT_TRUE(a.is_finished());
    feed(a, row.m_samples, 50, &run);  // samples after the stop change nothing
    a.stop();
    RUN after;
    feed(a, 0, 0, &after);
    EXPECT_TRUE(after.m_events.empty());
    if (*row.m_rows == '\0')
    {
      EXPECT_TRUE(run.m_captures.empty());
      continue;
    }
    ASSERT_EQ(run.m_captures.size(), 1u);
    EXPECT_EQ(rows_of(run.m_captures[0]), row.m_rows);
    EXPECT_EQ(run.m_captures[0].m_trigger_position, row.m_trigger);
  }
}

TEST(QLS_ANALYZER, a_repeated_acquisition_captures_again_after_each_capture)
{
  QLS_ANALYZER_SETUP setup = counter_setup(4);
  setup.m_trigger_position = 1;  // 2 before
  setup.m_repeat = true;
  setup.m_nodes[3].m_levels[0] = RISE;  // 8, 24, 40
  const RUN run = run_setup(setup, 45);
  ASSERT_EQ(run.m_captures.size(), 3u);
  EXPECT_EQ(rows_of(run.m_captures[0]), "6 7 8* 9");
  EXPECT_EQ(rows_of(run.m_captures[1]), "6 7 8* 9");  // samples 22 to 25
  EXPECT_EQ(rows_of(run.m_captures[2]), "6 7 8* 9");  // samples 38 to 41
  EXPECT_EQ(kinds_of(run.m_events), "pre@0 waiting@1 level0@8 post@8 captured@9 pre@10 waiting@11 level0@24 post@24 "
                                    "captured@25 pre@26 waiting@27 level0@40 post@40 captured@41 pre@42 waiting@43");
}

TEST(QLS_ANALYZER, trigger_in_comes_before_the_first_level_and_trigger_out_follows_the_trigger)
{
  QLS_ANALYZER_SETUP setup = counter_setup(8);
  setup.m_trigger_position = 1;
  setup.m_trigger_in = true;
  setup.m_trigger_in_bit = 4;
  setup.m_trigger_in_condition = RISE;  // bit 4 rises at 20
  setup.m_trigger_out = true;
  setup.m_trigger_out_delay = 2;
  setup.m_nodes[0].m_levels[0] = HIGH;  // then the first odd sample after: 21
  QLS_ANALYZER a;
  ASSERT_TRUE(a.configure(setup, nullptr));
  RUN run;
  const EXTRA extra = [](long long s) { return s >= 20; };
  feed(a, 0, 22, &run, extra);
  EXPECT_FALSE(a.get_trigger_out_line());  // trigger at 21, the line two samples later
  feed(a, 22, 1, &run, extra);
  EXPECT_FALSE(a.get_trigger_out_line());
  feed(a, 23, 1, &run, extra);
  EXPECT_TRUE(a.get_trigger_out_line());
  feed(a, 24, 10, &run, extra);
  EXPECT_EQ(kinds_of(run.m_events), "pre@0 waiting@3 trigger-in@20 level0@21 post@21 captured@24");
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), expected_rows(span(17, 8), 4));

  // An active-low line is high until it is active; a source the device never
  // asserts (no bit) never lets the levels start.
  setup.m_trigger_out_level = 2;
  setup.m_trigger_in_bit = -1;
  QLS_ANALYZER b;
  ASSERT_TRUE(b.configure(setup, nullptr));
  RUN never;
  feed(b, 0, 100, &never, extra);
  EXPECT_TRUE(b.get_trigger_out_line());
  EXPECT_TRUE(never.m_captures.empty());
}

TEST(QLS_ANALYZER, an_advanced_level_evaluates_its_condition_on_the_nodes)
{
  QLS_ANALYZER_SETUP setup = counter_setup(8);
  setup.m_trigger_position = 1;
  setup.m_levels.resize(2);
  setup.m_levels[0].m_type = 2;
  setup.m_levels[0].m_expression = "compare({'count[3]','count[2]','count[1]','count[0]'},==,5,cc,uc)";
  setup.m_levels[1].m_type = 2;
  setup.m_levels[1].m_expression = "ec(4,3,s,1,'count[0]')";  // three odd samples after entering the level
  const RUN run = run_setup(setup, 64);
  // Level 1 at 5; level 2 counts 7, 9, 11 from sample 6 on.
  EXPECT_EQ(kinds_of(run.m_events), "pre@0 waiting@3 level0@5 level1@11 post@11 captured@14");
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), expected_rows(span(7, 8), 4));
}

TEST(QLS_ANALYZER, setups_the_device_cannot_run_are_refused_with_the_reason)
{
  struct ROW
  {
    const char* m_name;
    std::function<void(QLS_ANALYZER_SETUP&)> m_set;
    const char* m_error;
  };
  const ROW rows[] = {
      {"depth 0", [](QLS_ANALYZER_SETUP& s) { s.m_depth = 0; }, "the sample depth 0 is not 1 to 1048576"},
      {"depth past the limit", [](QLS_ANALYZER_SETUP& s) { s.m_depth = (1 << 20) + 1; },
       "the sample depth 1048577 is not 1 to 1048576"},
      {"segment larger than the depth",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_segmented = true;
         s.m_segment_size = 17;
       },
       "the segment size 17 is not 1 to the sample depth 16"},
      {"negative depth", [](QLS_ANALYZER_SETUP& s) { s.m_depth = -1; }, "the sample depth -1 is not 1 to 1048576"},
      {"segment of no samples",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_segmented = true;
         s.m_segment_size = 0;
       },
       "the segment size 0 is not 1 to the sample depth 16"},
      {"eleven levels", [](QLS_ANALYZER_SETUP& s) { s.m_levels.resize(11); }, "a trigger has 1 to 10 levels, not 11"},
      {"no level", [](QLS_ANALYZER_SETUP& s) { s.m_levels.clear(); }, "a trigger has 1 to 10 levels, not 0"},
      {"fewer sample bits than data bits", [](QLS_ANALYZER_SETUP& s) { s.m_sample_bits = 3; },
       "the sample holds 3 bits for 4 data bits"},
      {"node outside the sample", [](QLS_ANALYZER_SETUP& s) { s.m_nodes[0].m_bit = 5; },
       "the node count[0] has no bit in the sample"},
      {"node below the sample", [](QLS_ANALYZER_SETUP& s) { s.m_nodes[1].m_bit = -1; },
       "the node count[1] has no bit in the sample"},
      {"unreadable condition",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_levels[0].m_type = 2;
         s.m_levels[0].m_expression = "and(";
       },
       "trigger level 1: the advanced condition does not read: Expected a term but found the end of the equation."},
      {"untapped node",
       [](QLS_ANALYZER_SETUP& s)
       {
         s.m_patterns[0].m_type = 2;
         s.m_patterns[0].m_expression = "'other'";
       },
       "the storage-qualifier condition: the node 'other' is not tapped"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QLS_ANALYZER_SETUP setup = counter_setup(16);
    row.m_set(setup);
    QLS_ANALYZER a;
    std::string error;
    EXPECT_FALSE(a.configure(setup, &error));
    EXPECT_EQ(error, row.m_error);
  }
  // The limits themselves are accepted: the largest and the smallest.
  QLS_ANALYZER_SETUP at_limit = counter_setup(1 << 20);
  at_limit.m_levels.resize(10);
  at_limit.m_segmented = true;
  at_limit.m_segment_size = 1 << 20;
  at_limit.m_nodes[0].m_bit = 4;
  QLS_ANALYZER a;
  std::string error;
  EXPECT_TRUE(a.configure(at_limit, &error)) << error;
  QLS_ANALYZER_SETUP smallest = counter_setup(1);
  smallest.m_levels.resize(1);
  smallest.m_segmented = true;
  smallest.m_segment_size = 1;
  smallest.m_nodes[1].m_bit = 0;
  QLS_ANALYZER b;
  EXPECT_TRUE(b.configure(smallest, &error)) << error;
}

// ---------------------------------------------------------------- state-based flows

// The counter setup with a state-based flow over its levels, with the
// flags and counters given (names f1.., c1..).
QLS_ANALYZER_SETUP flow_setup(int depth, const std::string& text, int flags, std::vector<int> counter_widths)
{
  QLS_ANALYZER_SETUP setup = counter_setup(depth);
  setup.m_state_based = true;
  for (std::size_t l = 0; l < setup.m_levels.size(); ++l)
    setup.m_flow_resources.m_conditions.push_back("condition" + std::to_string(l + 1));
  for (int f = 0; f < flags; ++f)
    setup.m_flow_resources.m_flags.push_back({"f" + std::to_string(f + 1), false});
  for (std::size_t c = 0; c < counter_widths.size(); ++c)
    setup.m_flow_resources.m_counters.push_back({"c" + std::to_string(c + 1), counter_widths[c], 0});
  KRN_FLOW_ERROR error;
  EXPECT_TRUE(krn_parse_flow(text, setup.m_flow_resources, &setup.m_flow, &error)) << error.m_message;
  return setup;
}

TEST(QLS_ANALYZER, a_state_based_flow_triggers_each_segment_and_its_trigger_ends_the_capture)
{
  // condition1: bit 1 rises, at 2, 6, 10, ...; four segments of 4, 2 samples before each trigger.
  QLS_ANALYZER_SETUP setup = flow_setup(16, "state S: if (condition1) segment_trigger;", 0, {});
  setup.m_nodes[1].m_levels[0] = RISE;
  setup.m_segmented = true;
  setup.m_segment_size = 4;
  setup.m_trigger_position = 1;
  RUN run = run_setup(setup, 100);
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), "0 1 2* 3 4 5 6* 7 8 9 10* 11 12 13 14* 15");
  EXPECT_EQ(kinds_of(run.m_events), "pre@0 waiting@1 post@2 pre@4 waiting@5 post@6 pre@8 waiting@9 post@10 pre@12 "
                                    "waiting@13 post@14 captured@15");

  // The second rise triggers with trigger: that segment is the last.
  setup = flow_setup(16,
                     "state S: begin\n  if (condition1 && c1 == 1) trigger;\n  else if (condition1) segment_trigger;\n"
                     "  if (condition1) increment c1;\nend",
                     0, {4});
  setup.m_nodes[1].m_levels[0] = RISE;
  setup.m_segmented = true;
  setup.m_segment_size = 4;
  setup.m_trigger_position = 1;
  run = run_setup(setup, 100);
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), "0 1 2* 3 4 5 6* 7 - - - - - - - -");
  EXPECT_EQ(run.m_captures[0].m_counters, std::vector<unsigned>{2});  // after sample 7

  // Without segments, segment_trigger does nothing.
  setup = flow_setup(8, "state S: if (condition1) segment_trigger;", 0, {});
  setup.m_nodes[1].m_levels[0] = RISE;
  run = run_setup(setup, 100);
  EXPECT_TRUE(run.m_captures.empty());
}

TEST(QLS_ANALYZER, a_repeated_acquisition_starts_the_flow_anew_for_each_capture)
{
  // condition1: bit 3 rises at 8, 24, 40, 56. A at 8 goes to B, B triggers
  // at 24; anew, A at 40 goes to B, B triggers at 56 (left in B, it would
  // trigger at 40).
  QLS_ANALYZER_SETUP setup =
      flow_setup(4, "state A: if (condition1) goto B;\nstate B: if (condition1) trigger;", 0, {});
  setup.m_nodes[3].m_levels[0] = RISE;
  setup.m_trigger_position = 1;
  setup.m_repeat = true;
  const RUN run = run_setup(setup, 60);
  ASSERT_EQ(run.m_captures.size(), 2u);
  EXPECT_EQ(rows_of(run.m_captures[0]), "6 7 8* 9");  // samples 22 to 25
  EXPECT_EQ(rows_of(run.m_captures[1]), "6 7 8* 9");  // samples 54 to 57
  EXPECT_EQ(run.m_captures[0].m_flow_state, 1);
  EXPECT_EQ(kinds_of(run.m_events), "pre@0 waiting@1 post@24 captured@25 pre@26 waiting@27 post@56 captured@57 pre@58 "
                                    "waiting@59");
}

TEST(QLS_ANALYZER, a_flow_acts_at_the_edge_once_per_resource_and_starts_after_trigger_in)
{
  // Repeated increments add one; of set and reset the last one wins; the
  // comparison reads the value before the sample's actions.
  QLS_ANALYZER_SETUP setup = flow_setup(
      4, "state S: begin set f1; reset f1; set f2; increment c1; increment c1; if (c1 == 3) trigger; end", 2, {8});
  setup.m_trigger_position = 1;
  RUN run = run_setup(setup, 40);
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), "1 2 3* 4");
  EXPECT_EQ(run.m_captures[0].m_flags, (std::vector<int>{0, 1}));
  EXPECT_EQ(run.m_captures[0].m_counters, std::vector<unsigned>{5});
  EXPECT_EQ(run.m_captures[0].m_flow_state, 0);

  // With trigger in (bit 4 rises at 20), the flow starts at the sample after it.
  setup = flow_setup(8, "state S: begin increment c1; trigger; end", 0, {8});
  setup.m_trigger_in = true;
  setup.m_trigger_in_bit = 4;
  setup.m_trigger_in_condition = RISE;
  setup.m_trigger_position = 1;
  run = run_setup(setup, 40, [](long long s) { return s >= 20; });
  ASSERT_EQ(run.m_captures.size(), 1u);
  EXPECT_EQ(rows_of(run.m_captures[0]), expected_rows(span(17, 8), 4));  // the trigger at 21
  EXPECT_EQ(run.m_captures[0].m_counters, std::vector<unsigned>{4});  // samples 21 to 24

  // Continuous: no trigger, the flow runs on; a stop gives what it holds.
  setup = flow_setup(4, "state S: begin decrement c1; trigger; end", 0, {3});
  setup.m_trigger_position = 3;
  QLS_ANALYZER a;
  ASSERT_TRUE(a.configure(setup, nullptr));
  feed(a, 0, 10, &run);
  a.stop();
  QLS_CAPTURE c;
  ASSERT_TRUE(a.take_capture(&c));
  EXPECT_EQ(c.m_trigger_position, -1);
  EXPECT_EQ(c.m_counters, std::vector<unsigned>{6});  // 0 - 10, wrapping at 0 in 3 bits
}

TEST(QLS_ANALYZER, a_flow_naming_what_the_setup_has_not_is_refused)
{
  QLS_ANALYZER_SETUP setup = flow_setup(8, "state S: if (condition1) goto S;", 0, {});
  setup.m_flow.m_states[0].m_body.m_conditions[0].m_index = 1;  // there is one level
  std::string error;
  QLS_ANALYZER a;
  EXPECT_FALSE(a.configure(setup, &error));
  EXPECT_EQ(error, "the state-based flow names a condition, flag, counter or state the setup has not");
  setup.m_flow.m_states.clear();
  EXPECT_FALSE(a.configure(setup, &error));
  EXPECT_EQ(error, "the state-based flow has no state");
}

}  // namespace
