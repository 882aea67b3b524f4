// The shape of the node table: which columns show with which widths, how
// high the header bands and node rows are, and the columns' titles. These
// are functions of a small description of the document's state (the page
// shown, the storage qualifier, the levels, the time bars) and of the rows
// (their kinds and what hides them), so that tests call them without a
// document or a widget.
//
// Columns: 0 "Type", 1 "Alias", 2 "Name", 3 "Incremental Route", 4 "Debug
// Port Out" (never shown), 5 to 7 the data, trigger and storage enables, 8
// the transitional storage qualifier, 9 the conditional storage-qualifier
// pattern, 10 and 11 its start and stop patterns, 12 to 21 trigger levels 1
// to 10, 22 the value at the master time bar, 23 the waveforms.
#pragma once

#include <array>
#include <vector>

// The page the node table is shown on.
enum WEXA_TABLE_PAGE : int
{
  WEXA_TABLE_PAGE_OTHER = 0,  // an advanced-trigger or state-flow page, no page, or no frame
  WEXA_TABLE_PAGE_SETUP = 1,
  WEXA_TABLE_PAGE_DATA = 2,
};

// An advanced-trigger page hides the rows that are no trigger inputs; a
// storage-qualifier page those that are no storage-qualifier inputs.
enum WEXA_TABLE_ADVANCED_PAGE : int
{
  WEXA_TABLE_ADVANCED_PAGE_NONE = 0,
  WEXA_TABLE_ADVANCED_PAGE_TRIGGER = 1,
  WEXA_TABLE_ADVANCED_PAGE_STORAGE_QUALIFIER = 2,
};

constexpr int WEXA_TABLE_COLUMN_COUNT = 24;
// Columns 0 to 22 have a stored width; column 23 takes the rest of the view.
constexpr int WEXA_TABLE_STORED_COLUMN_COUNT = 23;
// Column of the first trigger level (level = column - 12; columns 9, 10 and
// 11 give the storage-qualifier patterns -3, -2 and -1).
constexpr int WEXA_TABLE_FIRST_LEVEL_COLUMN = 12;
constexpr int WEXA_TABLE_VALUE_COLUMN = 22;
constexpr int WEXA_TABLE_WAVEFORM_COLUMN = 23;

typedef std::array<int, WEXA_TABLE_STORED_COLUMN_COUNT> WEXA_TABLE_STORED_WIDTHS;
typedef std::array<int, WEXA_TABLE_COLUMN_COUNT> WEXA_TABLE_WIDTHS;

// The widths a new view starts with.
extern const WEXA_TABLE_STORED_WIDTHS WEXA_TABLE_DEFAULT_WIDTHS;

// What the table's shape depends on, read from the document.
struct WEXA_TABLE_MODE
{
  WEXA_TABLE_PAGE m_page = WEXA_TABLE_PAGE_OTHER;
  bool m_has_frame = false;
  bool m_has_instance = false;
  bool m_incremental_route_available = false;
  // KRN_DATA_STORAGE_QUALIFIER_TYPE; -1 when it cannot be read.
  int m_storage_qualifier_type = -1;
  int m_level_count = 0;
  int m_time_bar_count = 0;
  bool m_sequential = true;
  int m_data_segment_size = 0;
  // A viewed data log exists and its trigger position is 0 or more.
  bool m_log_trigger_known = false;
  bool m_records_discontinuities = false;
  int m_inter_line_spacing = 0;
  // With a frame: whether the current instance has its hierarchy pane.
  bool m_has_hierarchy_pane = true;
  WEXA_TABLE_ADVANCED_PAGE m_advanced_page = WEXA_TABLE_ADVANCED_PAGE_NONE;
};

// The room the table has in the view.
struct WEXA_TABLE_AREA
{
  int m_view_width = 0;
  // The vertical scroll bar's width, 0 while it is hidden.
  int m_vertical_bar_width = 0;
  // The horizontal bar scrolls the table in pixels, is shown and is not at 0.
  bool m_table_scrolled = false;
};

// One node row as the table needs it.
struct WEXA_TABLE_NODE_ROW
{
  int m_kind = 0;  // KRN_DATA_NODE_DISPLAY_TYPE
  // The hierarchy pane has the node's name path unchecked.
  bool m_unchecked = false;
  // A parent row whose bus display format is one of the four charts.
  bool m_chart = false;
  // The advanced-trigger or storage-qualifier page shown hides the row.
  bool m_hidden_on_page = false;
};

// Width of every column in the mode; 0 for a hidden column. A view too
// narrow for the waveform column gives it 0.
WEXA_TABLE_WIDTHS wexa_table_column_widths(const WEXA_TABLE_MODE& mode, const WEXA_TABLE_STORED_WIDTHS& stored,
                                           const WEXA_TABLE_AREA& area);

// Heights of header rows 0 to 2.
std::array<int, 3> wexa_table_header_heights(const WEXA_TABLE_MODE& mode);

// Heights of every row of the table: the three header rows, then one per
// node row. A member row shows only while its group is expanded (its
// parent row has kind 1).
std::vector<int> wexa_table_row_heights(const WEXA_TABLE_MODE& mode, const std::vector<WEXA_TABLE_NODE_ROW>& rows);

// The fixed title of a header cell: band 1 (row 1) or the lower band (row
// 2); NULL where the title depends on the document (node counts, level
// numbers and names, the value and waveform columns) or a column shows none.
const char* wexa_table_header_title(int column, int band);
