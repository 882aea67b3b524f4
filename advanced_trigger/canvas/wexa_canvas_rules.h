// The decisions of the condition canvas that need no window: the title, the
// background, the mapping between widget pixels and canvas units at each
// zoom level, the scroll ranges, and how the expression line is fitted into
// the width it has. The canvas asks these and draws what they say.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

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
