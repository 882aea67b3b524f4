/*
 * Fixes the text under which each preference is saved. RNDQ_REGISTRY_KEY(32) puts its group in
 * front, so "wexa_link_groups" is looked up as "key32/wexa_link_groups". Changing a string here
 * means that values saved under the old one are no longer found.
 */
#include <rendal/rndq_wexa_keys.h>

// A const pointer at namespace scope is private to its file by default. The extern declarations in
// the included header make these visible to other files, so the include must stay.
const char* const RNDQ_WEXA_SHOW_DUPLICATE_BUTTONS_STR = "wexa_show_duplicate_buttons";
const char* const RNDQ_WEXA_LINK_GROUPS_STR = "wexa_link_groups";
const char* const RNDQ_WEXA_LINK_PROPERTIES_STR = "wexa_link_properties";
const char* const RNDQ_WEXA_LINK_ORDER_STR = "wexa_link_order";
const char* const RNDQ_WEXA_LINK_MNEMONICS_STR = "wexa_link_mnemonics";
const char* const RNDQ_WEXA_AUTO_RECOMPILE_STR = "wexa_auto_recompile";
const char* const RNDQ_WEXA_SHOW_HORZ_GRID_STR = "wexa_show_horz_grid";
const char* const RNDQ_WEXA_INTER_LINE_SPACING_STR = "wexa_inter_line_spacing";
const char* const RNDQ_WEXA_ALIGN_LEFT_STR = "wexa_align_left";
const char* const RNDQ_WEXA_MSB_FIRST_STR = "wexa_msb_first";
const char* const RNDQ_WEXA_SHOW_LEADING_ZEROES_STR = "wexa_show_leading_zeroes";
const char* const RNDQ_WEXA_SHOW_VERT_GRID_STR = "wexa_show_vert_grid";
const char* const RNDQ_WEXA_SHOW_TIME_BARS_STR = "wexa_show_time_bars";
const char* const RNDQ_WEXA_FIT_DATA_STR = "wexa_fit_data";
const char* const RNDQ_WEXA_ROWPP_STR = "wexa_rows_per_page";
const char* const RNDQ_WEXA_COLUMNPP_STR = "wexa_columns_per_page";
const char* const RNDQ_WEXA_PAGES_WIDE_STR = "wexa_pages_wide";
const char* const RNDQ_WEXA_PAGES_TALL_STR = "wexa_pages_tall";
const char* const RNDQ_WEXA_NAME_WIDTH_STR = "wexa_name_width";
const char* const RNDQ_WEXA_SHOW_TYPE_STR = "wexa_show_type";
const char* const RNDQ_WEXA_SHOW_ALIAS_STR = "wexa_show_alias";
const char* const RNDQ_WEXA_DISPLAY_MODE_STR = "wexa_display_mode";
