// The time-bar table: adding at the limit and one past it, removing (the
// next bar becoming the master), the menu commands, dragging and settling,
// and what a stored list restores.
#include "view/waveforms/wexa_time_bars.h"

#include <wexa_test_support.h>

#include <string>
#include <vector>

namespace
{

WEXA_TIME_BARS bars_of(const std::vector<int>& samples)
{
  WEXA_TIME_BARS bars;
  for (int s : samples)
    EXPECT_TRUE(bars.add(s)) << "adding " << s;
  return bars;
}

std::vector<int> hundred_bars()
{
  std::vector<int> samples;
  for (int i = 0; i < WEXA_TIME_BARS::MAX_TIME_BARS; ++i)
    samples.push_back(10 * i);
  return samples;
}

TEST(TimeBars, AddingAndRemoving)
{
  WEXA_TIME_BARS bars = bars_of(hundred_bars());
  EXPECT_EQ(bars.get_count(), 100) << "100 bars are accepted";
  EXPECT_FALSE(bars.add(5)) << "a 101st is refused";
  EXPECT_EQ(bars.get_count(), 100);
  EXPECT_FALSE(bars.add(990)) << "so is a second bar at one sample";

  WEXA_TIME_BARS few = bars_of({40, 10, 30});
  EXPECT_FALSE(few.add(10));
  EXPECT_FALSE(few.remove(-1));
  EXPECT_FALSE(few.remove(3));
  EXPECT_TRUE(few.remove(0));
  EXPECT_EQ(few.get_samples(), (std::vector<int>{10, 30})) << "the next bar becomes the master";
  EXPECT_EQ(few.get(2), -1);
  few.clear();
  EXPECT_TRUE(few.is_empty());
}

TEST(TimeBars, FindingTheBarUnderThePointer)
{
  const WEXA_TIME_BARS bars = bars_of({100, 104, 120});
  struct ROW
  {
    const char* m_name;
    int m_sample, m_first, m_last;
    int m_index;
  };
  const ROW rows[] = {
      {"exactly at a bar", 104, 99, 109, 1},
      {"the nearest in the window", 102, 97, 107, 0},
      {"the nearest, the other side", 103, 98, 108, 1},
      {"none in the window", 110, 105, 115, -1},
      {"at the window's edge only exact bars count", 115, 115, 125, -1},
      {"no sample under the pointer", -1, -1, 3, -1},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    EXPECT_EQ(bars.find(row.m_sample, row.m_first, row.m_last), row.m_index);
  }
}

TEST(TimeBars, MenuCommands)
{
  struct ROW
  {
    const char* m_name;
    std::vector<int> m_before;
    int m_command;  // 0 insert, 1 insert as master, 2 delete, 3 make master, 4 move master
    int m_sample;
    std::vector<int> m_after;
  };
  const ROW rows[] = {
      {"insert", {10, 20}, 0, 30, {10, 20, 30}},
      {"insert where a bar stands", {10, 20}, 0, 20, {10, 20}},
      {"insert the first bar as master", {}, 1, 30, {30}},
      {"insert as master on an ordinary bar", {10, 20, 30}, 1, 20, {20, 30, 10}},
      {"insert as master on the master", {10, 20}, 1, 10, {10, 20}},
      {"insert as master at a free sample", {10, 20}, 1, 15, {15, 20, 10}},
      {"delete the master", {10, 20, 30}, 2, 10, {20, 30}},
      {"delete where no bar stands", {10, 20}, 2, 15, {10, 20}},
      {"set as master", {10, 20, 30}, 3, 30, {30, 20, 10}},
      {"insert master at a free sample", {10, 20}, 3, 5, {5, 20, 10}},
      {"move the master onto a bar", {10, 20, 30}, 4, 30, {30, 20}},
      {"move the master to a free sample", {10, 20}, 4, 25, {25, 20}},
      {"move the master without bars", {}, 4, 25, {}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    WEXA_TIME_BARS bars = bars_of(row.m_before);
    switch (row.m_command)
    {
    case 0:
      bars.insert(row.m_sample, false);
      break;
    case 1:
      bars.insert(row.m_sample, true);
      break;
    case 2:
      bars.remove_at(row.m_sample);
      break;
    case 3:
      bars.make_master_at(row.m_sample);
      break;
    case 4:
      bars.move_master_to(row.m_sample);
      break;
    }
    EXPECT_EQ(bars.get_samples(), row.m_after);
  }

  // With 100 bars a master inserted at a free sample moves the master and drops its former place.
  WEXA_TIME_BARS full = bars_of(hundred_bars());
  full.insert(5, true);
  EXPECT_EQ(full.get_count(), 100);
  EXPECT_EQ(full.get(0), 5);
  EXPECT_EQ(full.index_at(0), -1);
  // And Insert Master Time Bar is refused where no bar stands.
  WEXA_TIME_BARS also_full = bars_of(hundred_bars());
  also_full.make_master_at(7);
  EXPECT_EQ(also_full.get(0), 0);
  EXPECT_EQ(also_full.index_at(7), -1);
}

TEST(TimeBars, DraggingAndSettling)
{
  {
    SCOPED_TRACE("an ordinary bar dropped on another merges into it");
    WEXA_TIME_BARS bars = bars_of({10, 20, 30});
    bars.drag(2, 20, false);
    EXPECT_FALSE(bars.settle(2));
    EXPECT_EQ(bars.get_samples(), (std::vector<int>{10, 20}));
  }
  {
    SCOPED_TRACE("the master dropped on another bar stays beside it");
    WEXA_TIME_BARS bars = bars_of({10, 20, 30});
    bars.drag(0, 30, false);
    EXPECT_FALSE(bars.settle(0));
    EXPECT_EQ(bars.get_samples(), (std::vector<int>{30, 20, 30}));
  }
  {
    SCOPED_TRACE("a bar left with no sample under the pointer goes");
    WEXA_TIME_BARS bars = bars_of({10, 20});
    bars.drag(1, -1, false);
    EXPECT_FALSE(bars.settle(1));
    EXPECT_EQ(bars.get_samples(), (std::vector<int>{10}));
  }
  {
    SCOPED_TRACE("a move to a free sample changes nothing more");
    WEXA_TIME_BARS bars = bars_of({10, 20});
    bars.drag(1, 25, false);
    EXPECT_TRUE(bars.settle(1));
    EXPECT_EQ(bars.get_samples(), (std::vector<int>{10, 25}));
  }
  {
    SCOPED_TRACE("all bars dragged together; those pushed outside the data go");
    WEXA_TIME_BARS bars = bars_of({10, 50, 95});
    bars.drag(1, 60, true);
    EXPECT_EQ(bars.get_samples(), (std::vector<int>{20, 60, 105}));
    EXPECT_TRUE(bars.remove_outside(100));
    EXPECT_EQ(bars.get_samples(), (std::vector<int>{20, 60}));
    bars.drag(0, -5, true);
    EXPECT_TRUE(bars.remove_outside(100));
    EXPECT_EQ(bars.get_samples(), (std::vector<int>{35}));
    EXPECT_FALSE(bars.remove_outside(100));
  }
}

TEST(TimeBars, Restoring)
{
  WEXA_TIME_BARS bars;
  bars.restore({40, 100, 101, -1, 7}, 100);
  EXPECT_EQ(bars.get_samples(), (std::vector<int>{40, 100, 7})) << "the depth itself is the end of the data";

  // A stored list longer than the table is cut, never written past it.
  std::vector<int> long_list;
  for (int i = 0; i < 150; ++i)
    long_list.push_back(i);
  bars.restore(long_list, 1000);
  EXPECT_EQ(bars.get_count(), 100);
  EXPECT_EQ(bars.get(99), 99);

  bars.restore({}, 1000);
  EXPECT_TRUE(bars.is_empty());
}

}  // namespace
