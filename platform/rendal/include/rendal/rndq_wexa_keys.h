// Value names of the editor's user preferences, stored under registry key 32
// (RNDQ_REGISTRY_KEY(32)). The host's options pages write them; the editor
// only reads them.
#pragma once

// Each constant is passed as the name argument of RNDQ_REGISTRY_KEY::get_value. The text itself is
// given only in rndq_wexa_keys.cpp, so code that uses the constants does not depend on its
// spelling.
extern const char* const RNDQ_WEXA_SHOW_DUPLICATE_BUTTONS_STR;
extern const char* const RNDQ_WEXA_LINK_GROUPS_STR;
extern const char* const RNDQ_WEXA_LINK_PROPERTIES_STR;
extern const char* const RNDQ_WEXA_LINK_ORDER_STR;
extern const char* const RNDQ_WEXA_LINK_MNEMONICS_STR;
extern const char* const RNDQ_WEXA_AUTO_RECOMPILE_STR;
extern const char* const RNDQ_WEXA_SHOW_HORZ_GRID_STR;
extern const char* const RNDQ_WEXA_INTER_LINE_SPACING_STR;
extern const char* const RNDQ_WEXA_ALIGN_LEFT_STR;
extern const char* const RNDQ_WEXA_MSB_FIRST_STR;
extern const char* const RNDQ_WEXA_SHOW_LEADING_ZEROES_STR;
extern const char* const RNDQ_WEXA_SHOW_VERT_GRID_STR;
extern const char* const RNDQ_WEXA_SHOW_TIME_BARS_STR;
extern const char* const RNDQ_WEXA_FIT_DATA_STR;
// Here the constant and the stored text differ: ROWPP is saved as "wexa_rows_per_page" and
// COLUMNPP as "wexa_columns_per_page", which are the names to look for in the INI file.
extern const char* const RNDQ_WEXA_ROWPP_STR;
extern const char* const RNDQ_WEXA_COLUMNPP_STR;
extern const char* const RNDQ_WEXA_PAGES_WIDE_STR;
extern const char* const RNDQ_WEXA_PAGES_TALL_STR;
extern const char* const RNDQ_WEXA_NAME_WIDTH_STR;
extern const char* const RNDQ_WEXA_SHOW_TYPE_STR;
extern const char* const RNDQ_WEXA_SHOW_ALIAS_STR;
extern const char* const RNDQ_WEXA_DISPLAY_MODE_STR;
