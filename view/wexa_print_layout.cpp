/*
 * Splits a printed node table into a grid of pages, shown rows going down and samples going
 * across. The constructor settles how much fits on a page and records the row at which each page
 * row starts; get_page then turns a page index into sample, node and column ranges. Its index must
 * lie within the grid, since it divides by m_across and looks up m_page_row_starts.
 */
#include "view/wexa_print_layout.h"

#include <kernov/krn_types.h>

#include <algorithm>

namespace
{

// The tallest printed row.
constexpr int MAX_ROW_HEIGHT = 30;
// Logical units per character of the name and alias columns.
constexpr int CHARACTER_UNITS = 9;

// Rounds up for a positive divisor: 101 rows at 50 a page give 150 / 50 = 3 pages.
int divide_up(int value, int divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

WEXA_PRINT_LAYOUT::WEXA_PRINT_LAYOUT(const WEXA_PRINT_SETTINGS& settings, int depth,
                                     const std::vector<WEXA_PRINT_ROW>& rows)
    : m_settings(settings), m_depth(std::max(depth, 0)), m_rows(rows)
{
  const int shown = static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.m_shown; }));
  // Settings of 0 (a damaged registry value) count as 1: no division by 0.
  m_rows_per_page = std::max(settings.m_rows_per_page, 1);
  m_samples_per_page = std::max(settings.m_samples_per_page, 1);
  if (settings.m_fit_to_pages)
  {
    // The + 1 keeps the quotient above 0 and covers the remainder: 41 rows over 2 pages give 21 a
    // page, so 2 pages, unless the cap below lowers it.
    m_rows_per_page = shown / std::max(settings.m_pages_tall, 1) + 1;
    m_samples_per_page = m_depth / std::max(settings.m_pages_wide, 1) + 1;
  }
  // Every printed row keeps at least one unit of the page's height.
  m_rows_per_page = std::min(m_rows_per_page, MAX_ROWS_PER_PAGE);
  if (m_depth > 0 && shown > 0)
  {
    m_across = divide_up(m_depth, m_samples_per_page);
    m_down = divide_up(shown, m_rows_per_page);
  }
  // The + 1 in the next line's divisor leaves height for one more row and prevents a division by 0
  // when there are no rows.
  const int rows_on_a_page = std::min(static_cast<int>(rows.size()), m_rows_per_page);
  m_row_height = std::min(PAGE_UNITS / (rows_on_a_page + 1), MAX_ROW_HEIGHT);

  int ordinal = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
  {
    if (!rows[static_cast<std::size_t>(r)].m_shown)
      continue;
    // Only shown rows advance the ordinal. With 2 rows a page and rows shown, hidden, shown,
    // shown, the starts are 0 and 3.
    if (ordinal % m_rows_per_page == 0)
      m_page_row_starts.push_back(r);
    ++ordinal;
  }
}

WEXA_PRINT_PAGE WEXA_PRINT_LAYOUT::get_page(int index) const
{
  WEXA_PRINT_PAGE page;
  page.m_index = index;
  // Pages run across first: with 3 across, index 7 is page row 2, column 1.
  page.m_page_row = index / m_across;
  page.m_page_column = index % m_across;
  page.m_first_sample = page.m_page_column * m_samples_per_page;
  page.m_end_sample = std::min(page.m_first_sample + m_samples_per_page, m_depth);
  page.m_first_node = m_page_row_starts[static_cast<std::size_t>(page.m_page_row)];
  // The end is exclusive, and the range can include hidden rows. The last page row runs to the end
  // of the list.
  page.m_end_node = page.m_page_row + 1 < static_cast<int>(m_page_row_starts.size())
                        ? m_page_row_starts[static_cast<std::size_t>(page.m_page_row + 1)]
                        : static_cast<int>(m_rows.size());
  page.m_first_ordinal = page.m_page_row * m_rows_per_page;

  // The row number, then on a page row's first page the type, alias and
  // name, then the waveform to the page's end; each column starts on its
  // left neighbour's right edge.
  auto add = [&page](int column, int width, int frame)
  {
    // The first column spans 0 to 51, so the next starts at 50 and the two frames share a border.
    const int left = page.m_columns.empty() ? 0 : page.m_columns.back().m_right - 1;
    page.m_columns.push_back({column, left, left + width, frame});
  };
  add(24, 51, 1);
  if (page.m_page_column == 0)
  {
    int name_characters = 0;
    int alias_characters = 0;
    // Measures from row 0, not from this page's first node, so the widths also reflect the rows of
    // earlier page rows.
    for (int r = 0; r < page.m_end_node; ++r)
    {
      const WEXA_PRINT_ROW& row = m_rows[static_cast<std::size_t>(r)];
      const bool parent = row.m_kind == KRN_NTYPE_GROUP_EXPANDED || row.m_kind == KRN_NTYPE_GROUP_COLLAPSED;
      const bool member = row.m_kind == KRN_NTYPE_MEMBER || row.m_kind == KRN_NTYPE_LAST_MEMBER;
      name_characters = std::max(name_characters, row.m_name_length + (parent ? 2 : member ? 5 : 0));
      alias_characters = std::max(alias_characters, row.m_alias_length);
    }
    // A 10-character name asks for 90 units; the percentage setting caps that so the waveform
    // keeps its share.
    const int name_width = static_cast<int>(std::min(double(std::max(name_characters, 4) * CHARACTER_UNITS),
                                                     m_settings.m_name_width_percent * PAGE_UNITS * 0.01));
    const int alias_width = std::max(alias_characters, 5) * CHARACTER_UNITS;
    if (m_settings.m_show_type)
      add(0, 51, 1);
    if (m_settings.m_show_alias)
      add(1, alias_width + 1, 1);
    add(2, name_width + 1, 2);
  }
  const int left = page.m_columns.back().m_right - 1;
  page.m_columns.push_back({23, left, PAGE_UNITS - 1, 5});
  return page;
}
