// Document classes of the host's frames.
#pragma once

// Identifies the kind of document a frame window shows; the frame manager
// lists open frames by it.
enum LMT_CLSID : int
{
  LMT_CLSID_NONE = 0,
  LMT_CLSID_WEX_DEFAULT_DOC = 31,  // setup files of the logic analyzer editor
  // The suite's tools that can locate design objects (LMTQ_LOCATE_MENU).
  LMT_CLSID_HIERARCHY_BROWSER = 40,
  LMT_CLSID_NETLIST_VIEWER = 41,
  LMT_CLSID_FLOORPLAN_VIEWER = 42,
};
