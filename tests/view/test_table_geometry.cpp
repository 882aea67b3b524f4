// The node table's shape without a widget: which columns show with which
// widths, how high the bands and rows are, where a point hits, and the
// fixed titles of the header bands.
#include "view/table/wexa_table_geometry.h"
#include "view/table/wexa_table_model.h"

#include <wexa_test_support.h>

#include <kernov/krn_types.h>

#include <QPoint>
#include <QRect>

#include <string>
#include <utility>
#include <vector>

namespace
{

// A mode on the setup page with frame and instance both present, the base that the tests change
// one field at a time.
WEXA_TABLE_MODE setup_mode(int storage_qualifier, int levels)
{
  WEXA_TABLE_MODE mode;
  mode.m_page = WEXA_TABLE_PAGE_SETUP;
  mode.m_has_frame = true;
  mode.m_has_instance = true;
  mode.m_storage_qualifier_type = storage_qualifier;
  mode.m_level_count = levels;
  return mode;
}

// A hidden column is one of width 0, so the indexes with a positive width are the columns on
// screen.
std::vector<int> shown_columns(const WEXA_TABLE_WIDTHS& widths)
{
  std::vector<int> columns;
  for (int column = 0; column < WEXA_TABLE_COLUMN_COUNT; ++column)
  {
    if (widths[static_cast<size_t>(column)] > 0)
      columns.push_back(column);
  }
  return columns;
}

TEST(TableModel, ColumnsShownOnEachPage)
{
  // m_columns lists the expected visible columns by index, in ascending order.
  struct ROW
  {
    const char* m_name;
    WEXA_TABLE_MODE m_mode;
    std::vector<int> m_columns;
  };
  // Each mode below differs from its base in one setting, so a failing row points at the rule for
  // that setting.
  WEXA_TABLE_MODE route = setup_mode(KRN_SQTYPE_CONTINUOUS, 1);
  route.m_incremental_route_available = true;
  WEXA_TABLE_MODE data;
  data.m_page = WEXA_TABLE_PAGE_DATA;
  data.m_has_frame = data.m_has_instance = true;
  WEXA_TABLE_MODE data_with_bar = data;
  data_with_bar.m_time_bar_count = 1;
  WEXA_TABLE_MODE no_instance = setup_mode(KRN_SQTYPE_CONTINUOUS, 3);
  no_instance.m_has_instance = false;
  WEXA_TABLE_MODE other = data;
  other.m_page = WEXA_TABLE_PAGE_OTHER;
  // Columns 0 to 2 show on every page. Setup adds 5 and 6, the columns of the storage qualifier
  // type, and one column per level from 12 on: ten levels fill 12 to 21. Without an instance the
  // level columns go. The data page adds 23, and 22 once there is a time bar.
  const ROW rows[] = {
      {"continuous, one level", setup_mode(KRN_SQTYPE_CONTINUOUS, 1), {0, 1, 2, 5, 6, 12}},
      {"start/stop", setup_mode(KRN_SQTYPE_START_STOP, 2), {0, 1, 2, 5, 6, 7, 10, 11, 12, 13}},
      {"transitional", setup_mode(KRN_SQTYPE_TRANSITIONAL, 1), {0, 1, 2, 5, 6, 7, 8, 12}},
      {"conditional, three levels", setup_mode(KRN_SQTYPE_CONDITIONAL, 3), {0, 1, 2, 5, 6, 7, 9, 12, 13, 14}},
      {"ten levels", setup_mode(KRN_SQTYPE_STATE_BASED, 10), {0, 1, 2, 5, 6, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
      {"incremental route available", route, {0, 1, 2, 3, 5, 6, 12}},
      {"setup without an instance", no_instance, {0, 1, 2, 5, 6}},
      {"data page without time bars", data, {0, 1, 2, 23}},
      {"data page with a time bar", data_with_bar, {0, 1, 2, 22, 23}},
      {"advanced page or wizard", other, {0, 1, 2}},
  };
  // The view is wide enough here for column 23 to get a positive width; in a narrow view it would
  // count as hidden.
  WEXA_TABLE_AREA area;
  area.m_view_width = 1000;
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    EXPECT_EQ(shown_columns(wexa_table_column_widths(row.m_mode, WEXA_TABLE_DEFAULT_WIDTHS, area)), row.m_columns);
  }
}

TEST(TableModel, DefaultWidthsAndTheWaveformColumnTakingTheRest)
{
  WEXA_TABLE_AREA area;
  area.m_view_width = 1000;
  const WEXA_TABLE_WIDTHS setup =
      wexa_table_column_widths(setup_mode(KRN_SQTYPE_TRANSITIONAL, 10), WEXA_TABLE_DEFAULT_WIDTHS, area);
  // By index: 12 is the first level column at 110, 13 to 20 take 101 each and 21 takes 107. Zeros
  // are hidden columns.
  const std::vector<int> expected = {34,  34,  140, 0,   0,   70,  88,  88,  98,  0,   0, 0,
                                     110, 101, 101, 101, 101, 101, 101, 101, 101, 107, 0, 0};
  EXPECT_EQ(std::vector<int>(setup.begin(), setup.end()), expected);

  // Column 23 gets what the fixed columns leave, and the time bars bring in column 22 with its 78
  // pixels.
  WEXA_TABLE_MODE data;
  data.m_page = WEXA_TABLE_PAGE_DATA;
  data.m_time_bar_count = 2;
  // 1000 - 34 - 34 - 140 - 78 - 1, less the vertical bar when it shows.
  EXPECT_EQ(wexa_table_column_widths(data, WEXA_TABLE_DEFAULT_WIDTHS, area)[23], 713);
  // area is changed step by step from here on, so the bar's 16 pixels also count in the checks
  // that follow.
  area.m_vertical_bar_width = 16;
  EXPECT_EQ(wexa_table_column_widths(data, WEXA_TABLE_DEFAULT_WIDTHS, area)[23], 697);
  // Scrolled sideways in pixels, and narrower than the fixed columns.
  area.m_table_scrolled = true;
  EXPECT_EQ(wexa_table_column_widths(data, WEXA_TABLE_DEFAULT_WIDTHS, area)[23], 0);
  area.m_table_scrolled = false;
  // The fixed columns need 286 pixels, so the rest would be negative; the width stops at 0.
  area.m_view_width = 200;
  EXPECT_EQ(wexa_table_column_widths(data, WEXA_TABLE_DEFAULT_WIDTHS, area)[23], 0);
}

TEST(TableModel, HeaderBandHeights)
{
  // m_heights holds the three header bands from top to bottom, and 0 means the band is left out.
  struct ROW
  {
    const char* m_name;
    WEXA_TABLE_MODE m_mode;
    std::array<int, 3> m_heights;
  };
  // The modes are copied from one another in a chain, so a change to data or data_bar carries over
  // to those after it.
  WEXA_TABLE_MODE state_based = setup_mode(KRN_SQTYPE_CONTINUOUS, 1);
  state_based.m_sequential = false;
  WEXA_TABLE_MODE data;
  data.m_page = WEXA_TABLE_PAGE_DATA;
  data.m_storage_qualifier_type = KRN_SQTYPE_CONDITIONAL;
  data.m_records_discontinuities = true;
  WEXA_TABLE_MODE data_bar = data;
  data_bar.m_time_bar_count = 1;
  WEXA_TABLE_MODE continuous = data_bar;
  continuous.m_storage_qualifier_type = KRN_SQTYPE_CONTINUOUS;
  // With segments the known trigger decides, not the storage qualifier: the same mode gives 38,
  // 20, 20 when it is known and 23, 0, 20 when it is not, although a time bar is set in both.
  WEXA_TABLE_MODE segments = data_bar;
  segments.m_data_segment_size = 64;
  segments.m_log_trigger_known = true;
  WEXA_TABLE_MODE segments_untriggered = segments;
  segments_untriggered.m_log_trigger_known = false;
  // Segments of one sample drop the lower band instead of the upper one.
  WEXA_TABLE_MODE single_samples = segments;
  single_samples.m_data_segment_size = 1;
  const ROW rows[] = {
      {"setup, sequential", setup_mode(KRN_SQTYPE_CONTINUOUS, 1), {23, 20, 20}},
      {"setup, state-based", state_based, {23, 40, 20}},
      {"data, discontinuities, no bar", data, {23, 20, 20}},
      {"data, discontinuities, a bar", data_bar, {38, 20, 20}},
      {"data, continuous", continuous, {23, 0, 20}},
      {"data, segments, triggered", segments, {38, 20, 20}},
      {"data, segments, not triggered", segments_untriggered, {23, 0, 20}},
      {"data, segments of one sample", single_samples, {23, 20, 0}},
      {"wizard or advanced page", WEXA_TABLE_MODE(), {23, 0, 20}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    EXPECT_EQ(wexa_table_header_heights(row.m_mode), row.m_heights);
  }
}

TEST(TableModel, NodeRowHeights)
{
  // The defaults describe a plain visible node, so each entry below spells out just what is
  // special about it.
  auto node = [](int kind, bool unchecked = false, bool chart = false, bool hidden = false)
  {
    WEXA_TABLE_NODE_ROW row;
    row.m_kind = kind;
    row.m_unchecked = unchecked;
    row.m_chart = chart;
    row.m_hidden_on_page = hidden;
    return row;
  };
  // The order matters: members belong to the group row before them, up to the last member. The
  // collapsed group hides its two members, and the final node is unchecked.
  const std::vector<WEXA_TABLE_NODE_ROW> rows = {
      node(KRN_NTYPE_NODE),
      node(KRN_NTYPE_GROUP_EXPANDED, false, true),
      node(KRN_NTYPE_MEMBER),
      node(KRN_NTYPE_LAST_MEMBER, false, false, true),
      node(KRN_NTYPE_GROUP_COLLAPSED),
      node(KRN_NTYPE_MEMBER),
      node(KRN_NTYPE_LAST_MEMBER),
      node(KRN_NTYPE_NODE, true),
  };
  // m_heights covers the node rows alone; the three header bands are cut off before the
  // comparison.
  struct ROW
  {
    const char* m_name;
    WEXA_TABLE_PAGE m_page;
    int m_spacing;
    WEXA_TABLE_ADVANCED_PAGE m_advanced;
    bool m_hierarchy;
    std::vector<int> m_heights;
  };
  // The height of a row is 20 plus the line spacing, and a chart bus on the data page takes three
  // of those: 3 * 24 = 72 with a spacing of 4. The hidden flag of the fourth entry takes effect on
  // the advanced page and not on setup or data.
  const ROW table[] = {
      {"setup", WEXA_TABLE_PAGE_SETUP, 0, WEXA_TABLE_ADVANCED_PAGE_NONE, true, {20, 20, 20, 20, 20, 0, 0, 0}},
      {"data: the chart bus is three rows high",
       WEXA_TABLE_PAGE_DATA,
       0,
       WEXA_TABLE_ADVANCED_PAGE_NONE,
       true,
       {20, 60, 20, 20, 20, 0, 0, 0}},
      {"line spacing", WEXA_TABLE_PAGE_DATA, 4, WEXA_TABLE_ADVANCED_PAGE_NONE, true, {24, 72, 24, 24, 24, 0, 0, 0}},
      {"advanced page hides",
       WEXA_TABLE_PAGE_OTHER,
       0,
       WEXA_TABLE_ADVANCED_PAGE_TRIGGER,
       true,
       {20, 20, 20, 0, 20, 0, 0, 0}},
      {"no hierarchy pane", WEXA_TABLE_PAGE_SETUP, 0, WEXA_TABLE_ADVANCED_PAGE_NONE, false, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const ROW& row : table)
  {
    SCOPED_TRACE(row.m_name);
    WEXA_TABLE_MODE mode;
    mode.m_page = row.m_page;
    mode.m_has_frame = true;
    mode.m_inter_line_spacing = row.m_spacing;
    mode.m_advanced_page = row.m_advanced;
    mode.m_has_hierarchy_pane = row.m_hierarchy;
    const std::vector<int> heights = wexa_table_row_heights(mode, rows);
    // ASSERT stops here on a wrong size, since the next line steps 3 elements into the vector.
    ASSERT_EQ(heights.size(), rows.size() + 3);
    EXPECT_EQ(std::vector<int>(heights.begin() + 3, heights.end()), row.m_heights);
  }
  // Without a frame the hierarchy pane hides nothing.
  WEXA_TABLE_MODE wizard;
  // The unchecked node keeps its 20 pixels here, while with a frame it had 0.
  EXPECT_EQ(wexa_table_row_heights(wizard, {node(KRN_NTYPE_NODE, true)}), (std::vector<int>{23, 0, 20, 20}));
}

TEST(TableModel, FixedTitlesOfTheHeaderBands)
{
  // A null title means the band has no fixed text for that column.
  struct ROW
  {
    int m_column;
    const char* m_upper;
    const char* m_lower;
  };
  const ROW rows[] = {
      {0, "Node", "Type"},
      {1, "Node", "Alias"},
      {2, "Node", "Name"},
      {3, "Incremental\nRoute", "Incremental\nRoute"},
      {4, "Debug Port\nOut", "Debug Port\nOut"},
      {5, "Data Enable", nullptr},
      {6, "Trigger Enable", nullptr},
      {7, "Storage Enable", nullptr},
      {8, "Storage Qualifier", "Transitional"},
      {9, "Storage Qualifier", nullptr},
      {10, "Storage Qualifier", "Start"},
      {11, "Storage Qualifier", "Stop"},
      {12, nullptr, nullptr},
      {22, nullptr, nullptr},
      {23, nullptr, nullptr},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_column);
    // The second argument picks the band: 1 for the upper and 2 for the lower.
    const char* upper = wexa_table_header_title(row.m_column, 1);
    const char* lower = wexa_table_header_title(row.m_column, 2);
    // Null can't be turned into a std::string, so "-" stands for it on both sides, and the text is
    // compared rather than the pointers.
    EXPECT_EQ(upper ? std::string(upper) : std::string("-"), row.m_upper ? std::string(row.m_upper) : "-");
    EXPECT_EQ(lower ? std::string(lower) : std::string("-"), row.m_lower ? std::string(row.m_lower) : "-");
  }
}

// Header bands 23, 20, 20; node rows: a node, an open group of two, a closed
// group of two, a node; 20 pixels each.
class TableGeometry : public ::testing::Test
{
protected:
  TableGeometry()
  {
    // The first three entries are the header bands, so node rows start at index 3. The zeros at 8
    // and 9 are the members of the closed group at 7.
    m_geometry.set_row_heights({23, 20, 20, 20, 20, 20, 20, 20, 0, 0, 20});
    WEXA_TABLE_WIDTHS widths;
    // WEXA_TABLE_WIDTHS is not cleared by its declaration, and the columns not set below have to
    // be hidden.
    widths.fill(0);
    widths[0] = 34;
    widths[1] = 34;
    widths[2] = 140;
    widths[5] = 70;
    m_geometry.set_columns(widths, 0);
  }

  // m_row is also checked on a miss, while m_column and m_cell count for hits alone.
  struct HIT
  {
    int m_x;
    int m_y;
    bool m_hit;
    int m_row;
    int m_column;
    QRect m_cell;
  };
  // Each hit is checked both ways: the cell found from the point must be the one get_cell_rect
  // gives for that row and column.
  void check(const std::vector<HIT>& hits)
  {
    for (const HIT& hit : hits)
    {
      SCOPED_TRACE(std::to_string(hit.m_x) + "," + std::to_string(hit.m_y));
      // -7 is neither a row nor a column, so it shows up if hit_test leaves an output unwritten.
      int row = -7;
      int column = -7;
      QRect cell;
      EXPECT_EQ(m_geometry.hit_test(QPoint(hit.m_x, hit.m_y), &row, &column, &cell), hit.m_hit);
      EXPECT_EQ(row, hit.m_row);
      if (!hit.m_hit)
        continue;
      EXPECT_EQ(column, hit.m_column);
      EXPECT_EQ(cell, hit.m_cell);
      QRect rect;
      EXPECT_TRUE(m_geometry.get_cell_rect(row, column, &rect));
      EXPECT_EQ(rect, hit.m_cell);
    }
  }

  WEXA_TABLE_GEOMETRY m_geometry;
};

TEST_F(TableGeometry, HitsShareBordersAndSkipHiddenRows)
{
  // The row count includes the three bands and the hidden rows; the node count leaves out both, 8
  // - 2 = 6.
  EXPECT_EQ(m_geometry.get_row_count(), 11);
  EXPECT_EQ(m_geometry.get_shown_node_count(), 6);
  // Both corners are inclusive, and a cell reaches one pixel past its size: column 0 is 34 wide
  // and covers x 0 to 35, while column 1 starts at 34. The two pixels they share go to the left
  // cell, as the shared rows go to the upper one. A miss reports row 11, the row count, even when
  // just the x is outside.
  check({
      {0, 0, true, 0, 0, QRect(QPoint(0, 0), QPoint(35, 24))},
      // The shared border line belongs to the upper row, the next pixel below.
      {35, 24, true, 0, 0, QRect(QPoint(0, 0), QPoint(35, 24))},
      {36, 25, true, 1, 1, QRect(QPoint(34, 23), QPoint(69, 44))},
      {100, 64, true, 2, 2, QRect(QPoint(68, 43), QPoint(209, 64))},
      {100, 65, true, 3, 2, QRect(QPoint(68, 63), QPoint(209, 84))},
      // Column 5 follows column 2 directly: hidden columns take no room.
      {210, 90, true, 4, 5, QRect(QPoint(208, 83), QPoint(279, 104))},
      // The closed group's row, then past its hidden members the last node.
      {10, 164, true, 7, 0, QRect(QPoint(0, 143), QPoint(35, 164))},
      {10, 165, true, 10, 0, QRect(QPoint(0, 163), QPoint(35, 184))},
      // Below the last row, and right of the last column.
      {10, 185, false, 11, 0, QRect()},
      {280, 10, false, 11, 0, QRect()},
  });
  QRect cell;
  // A hidden row, a hidden column and a row past the end have no rectangle.
  EXPECT_FALSE(m_geometry.get_cell_rect(8, 0, &cell));
  EXPECT_FALSE(m_geometry.get_cell_rect(3, 3, &cell));
  EXPECT_FALSE(m_geometry.get_cell_rect(11, 0, &cell));
}

TEST_F(TableGeometry, ScrollingSkipsShownNodeRowsAndSidewaysMovesColumns)
{
  // Two shown node rows off the top: the open group's first member follows the bands.
  m_geometry.set_vertical_scroll(2);
  WEXA_TABLE_WIDTHS widths;
  widths.fill(0);
  widths[0] = 34;
  widths[2] = 140;
  widths[23] = 9;
  // The second argument is the x of the first column: column 0 now covers -20 to 15, and column 2
  // starts at 14.
  m_geometry.set_columns(widths, -20);
  // Only the 24 columns have widths: none before the first, none after the last.
  for (const auto& [column, width] : {std::pair{-1, 0}, {0, 34}, {2, 140}, {23, 9}, {24, 0}})
    EXPECT_EQ(m_geometry.get_column_width(column), width) << column;
  check({
      {0, 10, true, 0, 0, QRect(QPoint(-20, 0), QPoint(15, 24))},
      {20, 65, true, 5, 2, QRect(QPoint(14, 63), QPoint(155, 84))},
      {20, 125, true, 10, 2, QRect(QPoint(14, 123), QPoint(155, 144))},
      {20, 145, false, 11, 0, QRect()},
  });
  QRect cell;
  EXPECT_FALSE(m_geometry.get_cell_rect(3, 0, &cell));
  // A row scrolled off the top has no position, which is reported as -1.
  EXPECT_EQ(m_geometry.get_row_top(3), -1);

  // The counted node rows include those scrolled off the top.
  const int first = m_geometry.find_first_walked_row_below(64);
  EXPECT_EQ(m_geometry.get_walked_rows()[static_cast<size_t>(first)], 5);
  // Rows 3, 4 and 5 make three: the count includes the row asked for. At position 0 stands a
  // header band, with no node row counted yet.
  EXPECT_EQ(m_geometry.get_node_rows_counted_at(first), 3);
  EXPECT_EQ(m_geometry.get_node_rows_counted_at(0), 0);
}

TEST(TableGeometryEmpty, AnEmptyListHitsNothingBelowTheBands)
{
  WEXA_TABLE_GEOMETRY geometry;
  WEXA_TABLE_WIDTHS widths;
  widths.fill(0);
  widths[0] = 34;
  // Columns come before row heights here and after them in the fixture; either order works.
  geometry.set_columns(widths, 0);
  geometry.set_row_heights({23, 0, 20});
  int row = -1;
  // Outputs that aren't needed may be null. The bands end at y 44, so y 50 is a miss, and the row
  // is again the row count, 3.
  EXPECT_FALSE(geometry.hit_test(QPoint(5, 50), &row, nullptr, nullptr));
  EXPECT_EQ(row, 3);
  // Band 1 has no height, so y 30 falls in band 2, which follows band 0 directly.
  EXPECT_TRUE(geometry.hit_test(QPoint(5, 30), &row, nullptr, nullptr));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(geometry.get_shown_node_count(), 0);
}

}  // namespace
