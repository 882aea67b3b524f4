// Document classes of the host's frames.
#pragma once

// Identifies the kind of document a frame window shows; the frame manager
// lists open frames by it.
enum LMT_CLSID : int
{
  LMT_CLSID_NONE = 0,
  LMT_CLSID_WEX_DEFAULT_DOC = 31,  // setup files of the logic analyzer editor
};
