/*
 * Converts row heights, column widths and a scroll value into pixel positions, and points back
 * into cells. Changing the heights or the scroll value rebuilds parallel arrays with one entry per
 * walked row, plus a table of tops indexed by table row. Vertical queries read those arrays, by
 * binary search or by index, while horizontal ones add up the column widths on demand. The
 * searches depend on the bottoms being sorted, which holds because rows of height 0 are left out.
 */
#include "view/table/wexa_table_geometry.h"

#include <QPoint>
#include <QRect>

#include <algorithm>

// Starting with three zero heights makes the row count 3 at once; the rebuild then sizes
// m_row_tops to match, as get_row_top needs.
WEXA_TABLE_GEOMETRY::WEXA_TABLE_GEOMETRY() : m_heights(HEADER_ROW_COUNT, 0)
{
  m_widths.fill(0);
  rebuild_walk();
}

void WEXA_TABLE_GEOMETRY::set_row_heights(const std::vector<int>& heights)
{
  m_heights = heights;
  if (m_heights.size() < HEADER_ROW_COUNT)
    m_heights.resize(HEADER_ROW_COUNT, 0);
  // Must come before the rebuild, which skips only heights equal to 0; a negative one would make
  // the bottoms run backwards.
  for (int& height : m_heights)
    height = std::max(height, 0);
  rebuild_walk();
}

void WEXA_TABLE_GEOMETRY::set_vertical_scroll(int value)
{
  // There is no upper limit here: a value past the last shown node leaves only header rows in the
  // walk.
  value = std::max(value, 0);
  if (value == m_vertical_scroll)
    return;
  m_vertical_scroll = value;
  rebuild_walk();
}

void WEXA_TABLE_GEOMETRY::set_columns(const std::array<int, COLUMN_COUNT>& widths, int x_origin)
{
  // No rebuild is needed, since the walk holds nothing about columns.
  for (int column = 0; column < COLUMN_COUNT; ++column)
    m_widths[static_cast<size_t>(column)] = std::max(widths[static_cast<size_t>(column)], 0);
  m_x_origin = x_origin;
}

int WEXA_TABLE_GEOMETRY::get_row_height(int row) const
{
  return row >= 0 && row < get_row_count() ? m_heights[static_cast<size_t>(row)] : 0;
}

int WEXA_TABLE_GEOMETRY::get_column_width(int column) const
{
  return column >= 0 && column < COLUMN_COUNT ? m_widths[static_cast<size_t>(column)] : 0;
}

void WEXA_TABLE_GEOMETRY::rebuild_walk()
{
  m_walked_rows.clear();
  m_walked_tops.clear();
  m_walked_bottoms.clear();
  m_walked_counts.clear();
  m_row_tops.assign(m_heights.size(), -1);
  m_shown_node_count = 0;
  int y = 0;
  for (int row = 0; row < get_row_count(); ++row)
  {
    const int height = m_heights[static_cast<size_t>(row)];
    if (height == 0)
      continue;
    if (row >= HEADER_ROW_COUNT)
    {
      // Counted before the scroll test, so scrolled-off rows are included. With a scroll value of
      // 2, the third shown node is the first one walked, and its count is 3.
      ++m_shown_node_count;
      if (m_shown_node_count <= m_vertical_scroll)
        continue;
    }
    m_row_tops[static_cast<size_t>(row)] = y;
    m_walked_rows.push_back(row);
    m_walked_tops.push_back(y);
    // A row of height 20 at y = 0 gets bottom 21, while the next row starts at 20: the two overlap
    // in their border lines.
    m_walked_bottoms.push_back(y + height + 1);
    m_walked_counts.push_back(row >= HEADER_ROW_COUNT ? m_shown_node_count : 0);
    y += height;
  }
}

int WEXA_TABLE_GEOMETRY::find_first_walked_row_below(int y) const
{
  // Bottoms grow strictly, since every walked row is at least 1 high.
  const auto found = std::upper_bound(m_walked_bottoms.begin(), m_walked_bottoms.end(), y);
  // With bottoms 21 and 41, y = 21 gives index 1 here, whereas the lower_bound in hit_test still
  // finds index 0.
  return static_cast<int>(found - m_walked_bottoms.begin());
}

int WEXA_TABLE_GEOMETRY::get_node_rows_counted_at(int walked_index) const
{
  if (walked_index < 0 || walked_index >= static_cast<int>(m_walked_counts.size()))
    return 0;
  return m_walked_counts[static_cast<size_t>(walked_index)];
}

int WEXA_TABLE_GEOMETRY::get_row_top(int row) const
{
  return row >= 0 && row < get_row_count() ? m_row_tops[static_cast<size_t>(row)] : -1;
}

bool WEXA_TABLE_GEOMETRY::get_column_left(int column, int* left) const
{
  // A column outside the table has width 0 too, so this test also keeps the loop below within
  // m_widths.
  if (get_column_width(column) == 0)
    return false;
  int x = m_x_origin;
  for (int c = 0; c < column; ++c)
    x += m_widths[static_cast<size_t>(c)];
  *left = x;
  return true;
}

bool WEXA_TABLE_GEOMETRY::hit_test(const QPoint& point, int* row, int* column, QRect* cell) const
{
  // The first walked row whose bottom border is at or below the point.
  const auto found = std::lower_bound(m_walked_bottoms.begin(), m_walked_bottoms.end(), point.y());
  if (found != m_walked_bottoms.end())
  {
    int x = m_x_origin;
    for (int c = 0; c < COLUMN_COUNT; ++c)
    {
      const int width = m_widths[static_cast<size_t>(c)];
      if (width == 0)
        continue;
      // Only the right border is compared, so a shared border goes to the left column: from x
      // origin 0, a first column of width 34 takes points up to x = 35, although the next one
      // starts at 34.
      if (point.x() <= x + width + 1)
      {
        const size_t index = static_cast<size_t>(found - m_walked_bottoms.begin());
        if (row)
          *row = m_walked_rows[index];
        if (column)
          *column = c;
        // QRect includes both corner points, so the cell is width + 2 pixels wide.
        if (cell)
          *cell = QRect(QPoint(x, m_walked_tops[index]), QPoint(x + width + 1, *found));
        return true;
      }
      x += width;
    }
  }
  // On a miss, column and cell keep the caller's values.
  if (row)
    *row = get_row_count();
  return false;
}

bool WEXA_TABLE_GEOMETRY::get_cell_rect(int row, int column, QRect* cell) const
{
  const int top = get_row_top(row);
  int left = 0;
  if (top < 0 || !get_column_left(column, &left))
    return false;
  if (cell)
    *cell = QRect(QPoint(left, top),
                  QPoint(left + get_column_width(column) + 1, top + m_heights[static_cast<size_t>(row)] + 1));
  return true;
}
