// Locating design objects in the host's tools and design files, through the
// installed host (HRV_HOST).
#pragma once

#include <lumtor/lmt_clsid.h>

#include <QString>

class LMTQ_LOCATE_MENU;
class MSG_FILE_LOCATION_SCHEMA;
class MSG_GEN_LOCATION_SCHEMA;

// What a window's selection holds that a tool may locate.
enum HRV_LOCATE_KIND : int
{
  HRV_LOCATE_NOTHING = 0,  // nothing to locate: every tool entry is disabled
  HRV_LOCATE_LEVEL = 1,    // a hierarchy level
  HRV_LOCATE_NODE = 2,     // a node of the design
};

// Enables the tool entries of the menu whose tool the host has
// (HRV_HOST::can_locate), all of them disabled for HRV_LOCATE_NOTHING. The
// design-file entry is the window's: it is left as it is. Nothing for a null
// menu.
void hrv_enable_locate_menu_actions(LMTQ_LOCATE_MENU* menu, int kind);
// Shows the location's objects in the tool (HRV_HOST::locate); false for a
// null location or a tool the host does not have. `flags` is the host's and
// has no effect.
bool hrv_locate(LMT_CLSID tool, MSG_GEN_LOCATION_SCHEMA* location, int flags);
// Whether the host can show design files (HRV_HOST::can_locate_to_design_file).
bool hrv_can_locate_to_design_file();
// Shows the design file at the location's line
// (HRV_HOST::locate_to_design_file); false with the reason in *error (when
// not null). `flags` is the host's and has no effect.
bool hrv_locate_to_design_file(MSG_FILE_LOCATION_SCHEMA* location, int flags, QString* error = nullptr);
