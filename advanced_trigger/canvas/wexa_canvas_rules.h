// The decisions of the condition canvas that need no window: the title, the
// background, the mapping between widget pixels and canvas units at each
// zoom level, the scroll ranges, and how the expression line is fitted into
// the width it has. The canvas asks these and draws what they say.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <functional>

// The zoom levels: 10 shows canvas units as pixels, 1 ten times larger, 40 a
// quarter.
const int WEXA_CANVAS_MIN_ZOOM = 1;
const int WEXA_CANVAS_DEFAULT_ZOOM = 10;
const int WEXA_CANVAS_MAX_ZOOM = 40;

// The title bar's height; the canvas area starts one line below it.
const int WEXA_CANVAS_TITLE_HEIGHT = 22;
const int WEXA_CANVAS_AREA_TOP = 23;

// A widget coordinate in canvas units: trunc(p * zoom / 10.0).
int wexa_canvas_to_model(int p, int zoom);
QPoint wexa_canvas_to_model(const QPoint& p, int zoom);
// A rectangle corner by corner.
QRect wexa_canvas_to_model(const QRect& r, int zoom);
// A canvas coordinate in widget pixels: trunc(c / (zoom / 10.0)).
int wexa_canvas_to_widget(int c, int zoom);

// The title of the page of a trigger level (0 and up) or a storage-qualifier
// pattern (-3 to -1).
QString wexa_canvas_title(int level);

enum WEXA_CANVAS_BACKGROUND
{
  WEXA_CANVAS_BACKGROUND_EDITABLE = 0,  // the framework's background colour
  WEXA_CANVAS_BACKGROUND_POWER_UP = 1,  // the power-up highlight: the power-up trigger, editable
  WEXA_CANVAS_BACKGROUND_LOCKED = 2     // the framework's face of panels: nothing structural may change
};
WEXA_CANVAS_BACKGROUND wexa_canvas_background(bool read_only, bool power_up_view, bool structural_edits_allowed);

// The two scroll bars. They do not move a viewport: scrolling moves the
// objects. `area` is the canvas area in widget pixels (below the title and
// left of and above the bars); `objects` the union of the visible objects'
// rectangles (null when there is none).
struct WEXA_CANVAS_SCROLL
{
  int m_horizontal_maximum = 0;
  int m_horizontal_page = 0;
  int m_horizontal_value = 0;
  int m_vertical_maximum = 0;
  int m_vertical_page = 0;
  int m_vertical_value = 0;
};
WEXA_CANVAS_SCROLL wexa_canvas_scroll_ranges(const QRect& area, const QRect& objects);
// How far the visible objects move so that the bars' values describe them again.
QPoint wexa_canvas_scroll_delta(const QRect& area, const QRect& objects, int horizontal_value, int vertical_value);
// A bar's position after its maximum changed with the zoom, keeping the ratio of
// maximum to position; 0 stays 0.
int wexa_canvas_keep_scroll_ratio(int old_maximum, int old_position, int new_maximum);

// The expression line fitted into width pixels after a prefix of prefix_width:
// the text to draw and its offset to the left. The line starts to scroll with the
// horizontal bar's second half, cut with "..." at the right and with blanks and
// "..." for what has scrolled off at the left. start_width gives the width of the
// text's first n characters, blank_width that of one blank.
struct WEXA_CANVAS_LINE
{
  QString m_text;
  int m_offset = 0;
};
WEXA_CANVAS_LINE wexa_canvas_fit_line(const QString& text, int prefix_width, int width, int position, int maximum,
                                      const std::function<int(int)>& start_width, int ellipsis_width, int blank_width);

// ---------------------------------------------------------------- editing

// What the enable rules of the canvas's commands look at.
struct WEXA_CANVAS_STATE
{
  bool m_bound = false;       // a condition is shown
  bool m_read_only = false;   // is_read_only
  bool m_structural = false;  // structural edits allowed (lock mode and not the power-up view)
  bool m_has_selection = false;
  bool m_fixed_selection = false;  // read-only, or only results and routed conditions selected
  bool m_selected_with_parent = false;
  bool m_selected_with_inputs = false;
  int m_selected_count = 0;
  bool m_list_empty = true;
  bool m_clipboard_empty = true;
  int m_undo_index = -1;
  int m_last_undo_index = -1;
  bool m_find_text_saved = false;
};
// Whether the command (a host action id) is enabled on the canvas.
bool wexa_canvas_command_enabled(int action, const WEXA_CANVAS_STATE& state);

// What the cursor over the canvas shows while no button is down.
struct WEXA_HOVER_STATE
{
  bool m_read_only = false;
  bool m_on_object = false;
  bool m_in_expand_box = false;
  bool m_moving = false;        // a gesture is under way
  bool m_lock_mode_all = true;  // the lock mode allows structural edits
  bool m_power_up_view = false;
  bool m_in_output = false;  // over the object's output (of an object that has one)
  bool m_shift_or_ctrl = false;
  bool m_alt_or_middle = false;  // Alt held or the middle button down
  bool m_has_parent = false;
};
// A Qt::CursorShape: the arrow, the open hand, the cross (connect) or the move cursor.
int wexa_canvas_hover_cursor(const WEXA_HOVER_STATE& state);

// Where a drag comes from.
enum WEXA_DRAG_SOURCE
{
  WEXA_DRAG_SOURCE_NONE = 0,     // another application: no source widget
  WEXA_DRAG_SOURCE_SELF = 1,     // this canvas's internal drag
  WEXA_DRAG_SOURCE_PALETTE = 2,  // the operator palette's tree
  WEXA_DRAG_SOURCE_OTHER = 3     // any other widget of this process (a node table among them)
};

struct WEXA_DRAG_STATE
{
  Qt::DropAction m_proposed = Qt::CopyAction;
  bool m_read_only = false;
  bool m_target = false;       // an object under the point
  bool m_target_full = false;  // it has the maximum number of inputs of its kind
  bool m_lock_mode_all = true;
  bool m_power_up_view = false;
  bool m_clipboard_empty = true;
  bool m_node_format = false;     // node-table rows
  bool m_node_rows_ours = false;  // of this document, from this process
  WEXA_DRAG_SOURCE m_source = WEXA_DRAG_SOURCE_NONE;
  bool m_internal = false;  // the canvas's own drag runs
  bool m_ctrl = false;
  bool m_target_in_rest = false;  // the target is not one of the dragged objects
};

enum WEXA_DRAG_SELECTION
{
  WEXA_DRAG_SELECT_NOTHING = 0,  // the selection stays as it is
  WEXA_DRAG_SELECT_NONE = 1,     // nothing selected
  WEXA_DRAG_SELECT_TARGET = 2    // the target alone (none without one)
};

struct WEXA_DRAG_DECISION
{
  Qt::DropAction m_action = Qt::IgnoreAction;
  WEXA_DRAG_SELECTION m_selection = WEXA_DRAG_SELECT_NOTHING;
};
// The feedback of a drag over the canvas: the drop action and what is selected
// (the object the drop would wire into).
WEXA_DRAG_DECISION wexa_canvas_drag_feedback(const WEXA_DRAG_STATE& state);

// What a drop does.
enum WEXA_DROP_KIND
{
  WEXA_DROP_REFUSED = 0,    // node rows of another document or process
  WEXA_DROP_NODE_ROWS = 1,  // blocks for the node table's rows, pasted
  WEXA_DROP_PALETTE = 2,    // blocks for the palette's kinds, pasted
  WEXA_DROP_MOVE = 3,       // the canvas's own drag with Shift: the dragged objects move
  WEXA_DROP_PASTE = 4       // the clipboard pasted at the point
};

struct WEXA_DROP_STATE
{
  bool m_node_format = false;
  bool m_node_rows_ours = false;
  WEXA_DRAG_SOURCE m_source = WEXA_DRAG_SOURCE_NONE;
  Qt::DropAction m_proposed = Qt::CopyAction;
  bool m_shift = false;
};
WEXA_DROP_KIND wexa_canvas_drop_kind(const WEXA_DROP_STATE& state);
