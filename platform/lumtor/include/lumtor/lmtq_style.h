// The host's user-configurable drawing styles, icons and cursors, by
// numeric id. Callers make a style object for each use and read it, so a
// change the user makes in the options dialog shows at the next paint.
//
// Each id has a default (docs/styles.md lists them all). A style is, in
// this order of precedence: the user's choice for the id, a choice stored
// in the user's settings by an earlier process (colours and fonts), the
// default. Pens and brushes without a colour of their own follow a colour
// id, so that the user's colour for, say, "High values" also colours the
// pen that draws the high level.
#pragma once

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPen>

// Colour ids of the logic analyzer editor's options page.
enum LMTQ_COLOR_ID : int
{
  LMTQ_COLOR_SELECTION = 294,
  LMTQ_COLOR_BACKGROUND = 295,
  LMTQ_COLOR_BUS_VALUES = 311,
};

class LMTQ_COLOR
{
public:
  explicit LMTQ_COLOR(int id);
  // The user's colour for the id, else its default; black for an id the
  // host does not know.
  QColor get_color() const { return m_color; }

private:
  QColor m_color;
};

// A solid brush; an id without a brush of its own is a solid brush of the
// colour of the same id.
class LMTQ_BRUSH
{
public:
  explicit LMTQ_BRUSH(int id);
  QBrush get_brush() const { return m_brush; }

private:
  QBrush m_brush;
};

// A solid cosmetic pen (one pixel wide whatever the painter's transform);
// an id without a pen of its own takes the colour of the same id.
class LMTQ_PEN
{
public:
  explicit LMTQ_PEN(int id);
  QPen get_pen() const { return m_pen; }

private:
  QPen m_pen;
};

class LMTQ_FONT
{
public:
  explicit LMTQ_FONT(int id);
  // The user's font for the id, else the application's font family at 8
  // points (bold for titles and column headers).
  QFont get_font() const { return m_font; }

private:
  QFont m_font;
};

// The user's choices for this process; dropped with the process state.
void lmtq_set_color(int id, const QColor& color);
void lmtq_set_brush(int id, const QBrush& brush);
void lmtq_set_pen(int id, const QPen& pen);
void lmtq_set_font(int id, const QFont& font);

// A choice of the options dialog: applies it and stores it in the user's
// settings (the store of rendal, key 40), where later processes find it.
// False, with the choice applied for this process only, when the settings
// cannot be written.
bool lmtq_store_color(int id, const QColor& color);
bool lmtq_store_font(int id, const QFont& font);

// Repaints every widget of the application, so that changed styles show.
void lmtq_styles_changed();

// The host's icon for an id: the same icon (same cache key) on every call;
// a null icon for an id the host does not know or without a QApplication.
//   5, 6      previous and next transition
//   9, 401, 490, 375  autorun, run, stop and read data
//   33        close a pane
//   88        attach a file
//   146       help on a status
//   163, 164  an instance tab; the current instance's tab
//   191, 192  a restricted and an unrestricted lock mode
//   493..496  advanced trigger, data, setup and state-based trigger pages
//   542..547  trigger conditions: don't care, either edge, falling edge,
//             high, low, rising edge
//   548, 549  trigger-out levels: active high, active low
//   550..553  centre position (and conditional storage), start/stop
//             storage, post-trigger and pre-trigger position
//   52        a data log tree's instance; 53/54 a log, 57/58 a signal set,
//             59/60 a trigger (each: other, and the one the document shows)
//   149       a hierarchy level
//   415       save to log
//   node types, a bus or group first, then a single node: 160/162 input
//   pin, 332/334 output pin, 15/17 bidirectional pin, 202/204 memory,
//   381/383 registered, 36/38 combinatorial, 195/197 state machine,
//   556/571 any other node
//   245..327  the advanced-trigger canvas: block bodies of every kind (with
//             the kind's sign where the canvas draws no symbol), selection
//             frames 279..281 and 290..292 (with the focus), expand boxes
//             253 (collapsed), 261 (expanded) and 268 (collapsed, a wire
//             below is wrong); drawn at whatever size they are painted
QIcon lmtq_get_icon(int id);

// The host's cursor for an id: 1 zoom in, 2 zoom out; the arrow otherwise.
QCursor lmtq_get_cursor(int id);
