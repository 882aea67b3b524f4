// What the document manager asks of the window that shows its document. The
// frame window and its pane layout implement these; the manager holds them
// by these interfaces and knows nothing else of the window.
#pragma once

class QWidget;
class WEXA_FRAME_WND;
class WEXA_LAYOUT_WIDGET;

// The page an instance's tab shows.
enum WEXA_PAGE_KIND : int
{
  WEXA_PAGE_KIND_NO_PAGES = 0,    // the instance has no pages
  WEXA_PAGE_KIND_NOT_SHOWN = 1,   // it has pages but shows none of them
  WEXA_PAGE_KIND_DATA = 2,        // the Data page
  WEXA_PAGE_KIND_SETUP = 3,       // the Setup page
  WEXA_PAGE_KIND_ADVANCED = 4,    // an advanced-trigger or storage-qualifier page
  WEXA_PAGE_KIND_STATE_FLOW = 5,  // the state-based trigger flow page
};

// Implemented by the frame window.
class WEXA_TX_FRAME
{
public:
  virtual ~WEXA_TX_FRAME() = default;

  // The frame itself, as the rest of the editor knows it.
  virtual WEXA_FRAME_WND* get_frame_wnd() = 0;
  // True when the frame is the host's main window (the editor runs
  // stand-alone).
  virtual bool is_main_window() const = 0;
  // The widget that holds the pane toggle actions, so that their shortcuts
  // work anywhere in the frame.
  virtual QWidget* get_action_holder() = 0;
  // Shows or clears the frame's modified mark and tells the host.
  virtual void show_modified(bool modified) = 0;
  // Whether the host can start one of its compilation flows from the frame.
  virtual bool can_start_flow_in_host() const { return false; }
  // Starts the host's flow number `flow`; true when it was started.
  virtual bool start_flow_in_host(int flow, const char* args, bool flag1, bool flag2, bool flag3) { return false; }
  // Has the host save the modified document, asking first when `ask`; true
  // when the caller may go on (saved, or the user chose not to save).
  virtual bool save_modified_in_host(bool ask) { return true; }

protected:
  WEXA_TX_FRAME() = default;
  WEXA_TX_FRAME(const WEXA_TX_FRAME&) = default;
  WEXA_TX_FRAME& operator=(const WEXA_TX_FRAME&) = default;
};

// Implemented by the frame's pane layout.
class WEXA_TX_LAYOUT
{
public:
  virtual ~WEXA_TX_LAYOUT() = default;

  // The layout itself, as the rest of the editor knows it.
  virtual WEXA_LAYOUT_WIDGET* get_layout_widget() = 0;
  // The page that the tab of an instance index shows (-1: the current
  // instance). For an advanced page *level, when given, receives its trigger
  // level (0 to 9, or -3 to -1 for the storage-qualifier patterns); it is
  // left alone otherwise.
  virtual WEXA_PAGE_KIND get_page_kind(int instance_index, int* level) const = 0;
  // Stores the window's layout in the document; called just before the
  // document is written.
  virtual bool save_layout_state() = 0;

protected:
  WEXA_TX_LAYOUT() = default;
  WEXA_TX_LAYOUT(const WEXA_TX_LAYOUT&) = default;
  WEXA_TX_LAYOUT& operator=(const WEXA_TX_LAYOUT&) = default;
};
