#include "view/output/wexa_print_layout.h"

#include <kernov/krn_types.h>

#include <algorithm>

namespace
{

// The tallest printed row.
constexpr int MAX_ROW_HEIGHT = 30;
// Logical units per character of the name and alias columns.
constexpr int CHARACTER_UNITS = 9;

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
    m_rows_per_page = shown / std::max(settings.m_pages_tall, 1) + 1;
    m_samples_per_page = m_depth / std::max(settings.m_pages_wide, 1) + 1;
  }
  // Every printed row keeps at least one unit of the page's height, and
  // every sample one unit of the narrowest waveform column (a page row's
  // first page with the widest names): the waveform is drawn a whole number
  // of units a sample, and more samples than units would all stand at the
  // column's left edge.
  m_rows_per_page = std::min(m_rows_per_page, MAX_ROWS_PER_PAGE);
  int name_width = 0;
  int alias_width = 0;
  get_name_widths(static_cast<int>(rows.size()), &name_width, &alias_width);
  const int narrowest = PAGE_UNITS - 5 - get_waveform_left(name_width, alias_width);
  m_samples_per_page = std::max(1, std::min(m_samples_per_page, narrowest));
  if (m_depth > 0 && shown > 0)
  {
    m_across = divide_up(m_depth, m_samples_per_page);
    m_down = divide_up(shown, m_rows_per_page);
  }
  const int rows_on_a_page = std::min(static_cast<int>(rows.size()), m_rows_per_page);
  m_row_height = std::min(PAGE_UNITS / (rows_on_a_page + 1), MAX_ROW_HEIGHT);

  int ordinal = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
  {
    if (!rows[static_cast<std::size_t>(r)].m_shown)
      continue;
    if (ordinal % m_rows_per_page == 0)
      m_page_row_starts.push_back(r);
    ++ordinal;
  }
}

WEXA_PRINT_PAGE WEXA_PRINT_LAYOUT::get_page(int index) const
{
  WEXA_PRINT_PAGE page;
  page.m_index = index;
  page.m_page_row = index / m_across;
  page.m_page_column = index % m_across;
  page.m_first_sample = page.m_page_column * m_samples_per_page;
  page.m_end_sample = std::min(page.m_first_sample + m_samples_per_page, m_depth);
  page.m_first_node = m_page_row_starts[static_cast<std::size_t>(page.m_page_row)];
  page.m_end_node = page.m_page_row + 1 < static_cast<int>(m_page_row_starts.size())
                        ? m_page_row_starts[static_cast<std::size_t>(page.m_page_row + 1)]
                        : static_cast<int>(m_rows.size());
  page.m_first_ordinal = page.m_page_row * m_rows_per_page;

  page.m_columns = get_columns(page.m_page_column == 0, page.m_end_node);
  return page;
}

void WEXA_PRINT_LAYOUT::get_name_widths(int end, int* name_width, int* alias_width) const
{
  int name_characters = 0;
  int alias_characters = 0;
  for (int r = 0; r < end; ++r)
  {
    const WEXA_PRINT_ROW& row = m_rows[static_cast<std::size_t>(r)];
    const bool parent = row.m_kind == KRN_NTYPE_GROUP_EXPANDED || row.m_kind == KRN_NTYPE_GROUP_COLLAPSED;
    const bool member = row.m_kind == KRN_NTYPE_MEMBER || row.m_kind == KRN_NTYPE_LAST_MEMBER;
    name_characters = std::max(name_characters, row.m_name_length + (parent ? 2 : member ? 5 : 0));
    alias_characters = std::max(alias_characters, row.m_alias_length);
  }
  *name_width = std::max(0, static_cast<int>(std::min(double(std::max(name_characters, 4) * CHARACTER_UNITS),
                                                      m_settings.m_name_width_percent * PAGE_UNITS * 0.01)));
  *alias_width = std::max(alias_characters, 5) * CHARACTER_UNITS;
}

int WEXA_PRINT_LAYOUT::get_waveform_left(int name_width, int alias_width) const
{
  std::vector<WEXA_PRINT_COLUMN> columns;
  add_names(&columns, name_width, alias_width);
  return columns.back().m_right - 1;
}

void WEXA_PRINT_LAYOUT::add_names(std::vector<WEXA_PRINT_COLUMN>* columns, int name_width, int alias_width) const
{
  // Each column starts on its left neighbour's right edge.
  auto add = [columns](int column, int width, int frame)
  {
    const int left = columns->empty() ? 0 : columns->back().m_right - 1;
    columns->push_back({column, left, left + width, frame});
  };
  add(24, 51, 1);
  if (m_settings.m_show_type)
    add(0, 51, 1);
  if (m_settings.m_show_alias)
    add(1, alias_width + 1, 1);
  add(2, name_width + 1, 2);
}

std::vector<WEXA_PRINT_COLUMN> WEXA_PRINT_LAYOUT::get_columns(bool with_names, int end) const
{
  // The row number, then on a page row's first page the type, alias and
  // name (as wide as the names of the rows up to the page's last), then the
  // waveform to the page's end.
  std::vector<WEXA_PRINT_COLUMN> columns;
  if (with_names)
  {
    int name_width = 0;
    int alias_width = 0;
    get_name_widths(end, &name_width, &alias_width);
    add_names(&columns, name_width, alias_width);
  }
  else
    columns.push_back({24, 0, 51, 1});
  columns.push_back({23, columns.back().m_right - 1, PAGE_UNITS - 1, 5});
  return columns;
}
