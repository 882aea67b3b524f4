// How a print of the node table is cut into pages: across the samples and
// down the shown node rows, each page drawn in a logical square of 800 by
// 800 units. Pure arithmetic over the print settings and the table's shape,
// so that every page's rows, samples and columns can be known (and tested)
// before anything is drawn.
#pragma once

#include <vector>

// The user's print settings.
struct WEXA_PRINT_SETTINGS
{
  int m_rows_per_page = 35;
  int m_samples_per_page = 30;
  int m_pages_wide = 1;
  int m_pages_tall = 1;
  bool m_fit_to_pages = false;
  int m_name_width_percent = 20;  // upper limit of the name column, in percent of the page
  bool m_show_alias = true;
  bool m_show_type = true;
};

// What the layout needs of one node row.
struct WEXA_PRINT_ROW
{
  int m_kind = 0;  // KRN_DATA_NODE_DISPLAY_TYPE
  int m_name_length = 0;
  int m_alias_length = 0;
  bool m_shown = true;  // false: hidden or in a collapsed group (row height 0)
};

// One printed column of a page: the view's column number (24 is the row
// number, a column of print only), its logical x extent and its frame kind.
struct WEXA_PRINT_COLUMN
{
  int m_column = 0;
  int m_left = 0;
  int m_right = 0;
  int m_frame = 0;
};

struct WEXA_PRINT_PAGE
{
  int m_index = 0;
  int m_page_row = 0;
  int m_page_column = 0;
  // Samples first to end - 1, node rows first to end - 1.
  int m_first_sample = 0;
  int m_end_sample = 0;
  int m_first_node = 0;
  int m_end_node = 0;
  // The row number of the page's first shown row, counted over the table.
  int m_first_ordinal = 0;
  std::vector<WEXA_PRINT_COLUMN> m_columns;
};

class WEXA_PRINT_LAYOUT
{
public:
  // The size of a logical page.
  static constexpr int PAGE_UNITS = 800;
  // Rows a page holds at most: one logical unit of height each.
  static constexpr int MAX_ROWS_PER_PAGE = PAGE_UNITS - 1;

  // depth: the samples of the data printed.
  WEXA_PRINT_LAYOUT(const WEXA_PRINT_SETTINGS& settings, int depth, const std::vector<WEXA_PRINT_ROW>& rows);

  int get_rows_per_page() const { return m_rows_per_page; }
  int get_samples_per_page() const { return m_samples_per_page; }
  int get_pages_across() const { return m_across; }
  int get_pages_down() const { return m_down; }
  // 0 when there is nothing to print (no samples or no shown rows).
  int get_page_count() const { return m_across * m_down; }
  // The height of a printed row, in logical units.
  int get_row_height() const { return m_row_height; }
  // Page index from 0 to get_page_count() - 1.
  WEXA_PRINT_PAGE get_page(int index) const;

private:
  // The widths of the name and alias columns for the rows before `end`.
  void get_name_widths(int end, int* name_width, int* alias_width) const;
  // Where the waveform column starts after names of those widths.
  int get_waveform_left(int name_width, int alias_width) const;
  void add_names(std::vector<WEXA_PRINT_COLUMN>* columns, int name_width, int alias_width) const;
  std::vector<WEXA_PRINT_COLUMN> get_columns(bool with_names, int end) const;

  WEXA_PRINT_SETTINGS m_settings;
  int m_depth;
  std::vector<WEXA_PRINT_ROW> m_rows;
  int m_rows_per_page = 1;
  int m_samples_per_page = 1;
  int m_across = 0;
  int m_down = 0;
  int m_row_height = 0;
  // The first node row of each page row, and the node count at the end.
  std::vector<int> m_page_row_starts;
};
