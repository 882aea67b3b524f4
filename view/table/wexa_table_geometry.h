// Where the rows and columns of the node table lie: the walks over rows and
// columns that hit testing, cell rectangles and painting share.
//
// The table has three header bands (rows 0 to 2) and then one row per node.
// A row of height 0 is hidden: it takes no space, is never hit and never
// painted. The vertical scroll value is the number of shown node rows
// scrolled off the top; header rows never scroll. The first walked row
// starts at y = 0 and each walked row starts at the previous one's start
// plus its height; a row's cells span y to y + height + 1, so neighbouring
// rows share their border lines. Columns work the same way from a given x
// origin.
//
// The walk is computed once when the rows, the columns or the scroll value
// change; hit tests and cell rectangles then cost O(log rows), so a hit test
// per mouse move does not walk every row.
#pragma once

#include <array>
#include <vector>

class QPoint;
class QRect;

class WEXA_TABLE_GEOMETRY
{
public:
  static constexpr int HEADER_ROW_COUNT = 3;
  static constexpr int COLUMN_COUNT = 24;

  // An empty table: three hidden header rows, no node rows, no columns.
  WEXA_TABLE_GEOMETRY();

  // The heights of every row, header rows first (rows beyond the given
  // ones do not exist; a missing header row counts as hidden); negative
  // heights count as 0.
  void set_row_heights(const std::vector<int>& heights);
  // The number of shown node rows scrolled off the top (negative counts as 0).
  void set_vertical_scroll(int value);
  // The widths of the 24 columns (negative counts as 0) and the x of the
  // first one.
  void set_columns(const std::array<int, COLUMN_COUNT>& widths, int x_origin);

  int get_row_count() const { return static_cast<int>(m_heights.size()); }
  // 0 for a hidden row and for one that does not exist.
  int get_row_height(int row) const;
  int get_column_width(int column) const;
  // Node rows with a height above 0.
  int get_shown_node_count() const { return m_shown_node_count; }

  // The cell under a point: the first walked row whose bottom border is at
  // or below point.y, the first shown column whose right border is at or
  // right of point.x; row, column and cell are written and the result is
  // true. Otherwise *row (when given) is set to the row count and the
  // result is false.
  bool hit_test(const QPoint& point, int* row, int* column, QRect* cell) const;
  // The rectangle of a cell: false when the row is hidden, scrolled off or
  // does not exist, or when the column is hidden.
  bool get_cell_rect(int row, int column, QRect* cell) const;
  // The top of a walked row; -1 for a row that is not walked.
  int get_row_top(int row) const;
  // The x of a shown column's left border; false for a hidden column.
  bool get_column_left(int column, int* left) const;

  // The walked rows in order, as table row indexes.
  const std::vector<int>& get_walked_rows() const { return m_walked_rows; }
  // The index into get_walked_rows() of the first walked row whose cells
  // reach below y (bottom border above y); the count of walked rows when
  // none does.
  int find_first_walked_row_below(int y) const;
  // The number of shown node rows up to a walked row, counting those
  // scrolled off the top (0 for a header row).
  int get_node_rows_counted_at(int walked_index) const;

private:
  void rebuild_walk();

  std::vector<int> m_heights;
  int m_vertical_scroll = 0;
  std::array<int, COLUMN_COUNT> m_widths;
  int m_x_origin = 0;
  int m_shown_node_count = 0;
  // The walk: per walked row its table row, top and the node rows counted
  // up to it; per table row its top (-1 when not walked).
  std::vector<int> m_walked_rows;
  std::vector<int> m_walked_tops;
  std::vector<int> m_walked_bottoms;
  std::vector<int> m_walked_counts;
  std::vector<int> m_row_tops;
};
