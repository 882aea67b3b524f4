/*
 * Derives the table's column widths and row heights from plain descriptions of the page and the
 * rows, with 0 meaning hidden. The page picks the columns, and the waveform column then takes what
 * the others leave of the view. Row heights start with the header heights and continue in one pass
 * over the node rows that remembers whether the current group is open, so a parent must come
 * before its members.
 */
#include "view/table/wexa_table_model.h"

#include <kernov/krn_types.h>

#include <algorithm>

// Indexed by column: the second line of values starts at column 12, the first trigger level, and
// ends with 78 for column 22.
const WEXA_TABLE_STORED_WIDTHS WEXA_TABLE_DEFAULT_WIDTHS = {34,  34,  140, 74,  68,  70,  88,  88,  98,  98,  88, 88,
                                                            110, 101, 101, 101, 101, 101, 101, 101, 101, 107, 78};

namespace
{

int shown(const WEXA_TABLE_STORED_WIDTHS& stored, int column, bool visible)
{
  return visible ? std::max(stored[static_cast<size_t>(column)], 0) : 0;
}

}  // namespace

WEXA_TABLE_WIDTHS wexa_table_column_widths(const WEXA_TABLE_MODE& mode, const WEXA_TABLE_STORED_WIDTHS& stored,
                                           const WEXA_TABLE_AREA& area)
{
  WEXA_TABLE_WIDTHS widths;
  widths.fill(0);
  for (int column : {0, 1, 2})
    widths[static_cast<size_t>(column)] = shown(stored, column, true);

  bool waveforms = false;
  if (mode.m_page == WEXA_TABLE_PAGE_SETUP)
  {
    const int sq = mode.m_storage_qualifier_type;
    // Column 4 is assigned on no page and keeps the 0 from the fill.
    widths[3] = shown(stored, 3, mode.m_incremental_route_available);
    widths[5] = shown(stored, 5, true);
    widths[6] = shown(stored, 6, true);
    widths[7] =
        shown(stored, 7, sq == KRN_SQTYPE_TRANSITIONAL || sq == KRN_SQTYPE_CONDITIONAL || sq == KRN_SQTYPE_START_STOP);
    widths[8] = shown(stored, 8, sq == KRN_SQTYPE_TRANSITIONAL);
    widths[9] = shown(stored, 9, sq == KRN_SQTYPE_CONDITIONAL);
    widths[10] = shown(stored, 10, sq == KRN_SQTYPE_START_STOP);
    widths[11] = shown(stored, 11, sq == KRN_SQTYPE_START_STOP);
    for (int k = 0; k < KRN_MAX_TRIGGER_LEVELS; ++k)
    {
      // Three levels show columns 12 to 14; without an instance no level column shows.
      const int column = WEXA_TABLE_FIRST_LEVEL_COLUMN + k;
      widths[static_cast<size_t>(column)] = shown(stored, column, mode.m_has_instance && k < mode.m_level_count);
    }
  }
  else if (mode.m_page == WEXA_TABLE_PAGE_DATA)
  {
    widths[WEXA_TABLE_VALUE_COLUMN] = shown(stored, WEXA_TABLE_VALUE_COLUMN, mode.m_time_bar_count > 0);
    waveforms = true;
  }

  if (waveforms && !area.m_table_scrolled)
  {
    // This must follow the other widths. With the default widths, a time bar, a view of 1000 and a
    // scroll bar of 17, it is 1000 - 34 - 34 - 140 - 78 - 1 - 17 = 696.
    const int rest = area.m_view_width - widths[0] - widths[1] - widths[2] - widths[WEXA_TABLE_VALUE_COLUMN] - 1 -
                     area.m_vertical_bar_width;
    widths[WEXA_TABLE_WAVEFORM_COLUMN] = std::max(rest, 0);
  }
  return widths;
}

std::array<int, 3> wexa_table_header_heights(const WEXA_TABLE_MODE& mode)
{
  std::array<int, 3> heights = {23, 0, 20};
  if (mode.m_page == WEXA_TABLE_PAGE_SETUP)
  {
    heights[1] = mode.m_sequential ? 20 : 40;
  }
  else if (mode.m_page == WEXA_TABLE_PAGE_DATA)
  {
    // With a segment size above 0 only the log's trigger decides about row 1; the storage
    // qualifier counts only without segments.
    if (mode.m_data_segment_size > 0)
      heights[1] = mode.m_log_trigger_known ? 20 : 0;
    else
      heights[1] = mode.m_storage_qualifier_type >= 0 && mode.m_storage_qualifier_type != KRN_SQTYPE_CONTINUOUS &&
                           mode.m_records_discontinuities
                       ? 20
                       : 0;
    // Needs the final heights[1], and must run before the next test, which reads heights[2].
    // Segment size 1 with a known trigger gives 23, 20, 0; size 8 with a time bar as well gives
    // 38, 20, 20.
    if (mode.m_data_segment_size == 1 && heights[1] > 0)
      heights[2] = 0;
    if (heights[1] > 0 && heights[2] > 0 && mode.m_time_bar_count > 0)
      heights[0] = 38;
  }
  return heights;
}

std::vector<int> wexa_table_row_heights(const WEXA_TABLE_MODE& mode, const std::vector<WEXA_TABLE_NODE_ROW>& rows)
{
  const std::array<int, 3> header = wexa_table_header_heights(mode);
  std::vector<int> heights(header.begin(), header.end());
  heights.reserve(rows.size() + header.size());
  // A spacing of -20 or less makes the base 0 and so hides every node row.
  const int base = std::max(mode.m_inter_line_spacing + 20, 0);
  bool group_open = false;
  for (const WEXA_TABLE_NODE_ROW& row : rows)
  {
    const bool parent = row.m_kind == KRN_NTYPE_GROUP_EXPANDED || row.m_kind == KRN_NTYPE_GROUP_COLLAPSED;
    const bool member = row.m_kind == KRN_NTYPE_MEMBER || row.m_kind == KRN_NTYPE_LAST_MEMBER;
    // Members leave the state alone and a standalone row closes the group. With base 20 and
    // nothing else hiding rows, an expanded parent with two members gives 20, 20, 20, a collapsed
    // one 20, 0, 0.
    if (parent)
      group_open = row.m_kind == KRN_NTYPE_GROUP_EXPANDED;
    else if (!member)
      group_open = false;

    int height = base;
    // Tested first, so an unchecked row stays hidden even in an open group. A parent hidden here
    // has already set group_open, so its members are still judged by their own flags.
    if (mode.m_has_frame && (!mode.m_has_hierarchy_pane || row.m_unchecked))
      height = 0;
    else if (member)
      height = group_open ? base : 0;
    else if (parent && row.m_chart && mode.m_page == WEXA_TABLE_PAGE_DATA)
      height = 3 * base;
    if (height > 0 && mode.m_advanced_page != WEXA_TABLE_ADVANCED_PAGE_NONE && row.m_hidden_on_page)
      height = 0;
    heights.push_back(height);
  }
  return heights;
}

const char* wexa_table_header_title(int column, int band)
{
  static const char* const UPPER[] = {
      "Node",
      "Node",
      "Node",
      "Incremental\nRoute",
      "Debug Port\nOut",
      "Data Enable",
      "Trigger Enable",
      "Storage Enable",
      "Storage Qualifier",
      "Storage Qualifier",
      "Storage Qualifier",
      "Storage Qualifier",
  };
  static const char* const LOWER[] = {
      "Type",  "Alias", "Name", "Incremental\nRoute", "Debug Port\nOut", nullptr, nullptr, nullptr, "Transitional",
      nullptr, "Start", "Stop",
  };
  // Both arrays have exactly 12 entries, one for each column below the first trigger level, so
  // this check keeps the index inside them.
  if (column < 0 || column >= WEXA_TABLE_FIRST_LEVEL_COLUMN)
    return nullptr;
  return band == 1 ? UPPER[column] : LOWER[column];
}
