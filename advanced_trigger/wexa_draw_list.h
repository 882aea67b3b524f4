// What a condition object draws, as a list of simple commands in canvas
// units: pictures by icon number, lines, a dot and texts. The objects fill
// the list; the canvas paints it. Deciding what to draw needs no painter, so
// the decisions can be checked without a window.
#pragma once

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

// The colours a condition object draws with.
enum WEXA_DRAW_COLOR : int
{
  WEXA_DRAW_BLACK = 0,
  WEXA_DRAW_RED = 1,         // 255, 0, 0: faulty wires, inputs and outputs of nothing
  WEXA_DRAW_DARK_GREEN = 2,  // 0, 128, 0: aliases
  WEXA_DRAW_NAVY = 3,        // 0, 0, 128: names of selected objects
  WEXA_DRAW_BLUE = 4,        // 0, 0, 255: node names of incrementally routed nodes
  WEXA_DRAW_DARK = 5         // the default palette's Dark colour: operator names
};

// How a text command is placed.
enum WEXA_DRAW_TEXT_MODE : int
{
  // Shortened from the left ("..." in front) to the rectangle's width, centred.
  WEXA_DRAW_TEXT_ELIDED_LEFT = 0,
  // A kind's symbol: one line, centred, transparent background.
  WEXA_DRAW_TEXT_SYMBOL = 1,
  // Shortened from the right, centred horizontally at the top of one line.
  WEXA_DRAW_TEXT_ELIDED_RIGHT_TOP = 2,
  // The text's baseline starts at the point (m_rect's top-left).
  WEXA_DRAW_TEXT_AT_BASELINE = 3
};

struct WEXA_DRAW_COMMAND
{
  enum KIND : int
  {
    ICON = 0,  // the host's picture m_icon painted centred into m_rect
    LINE = 1,  // m_line with a pen of m_color and m_width, square caps
    DOT = 2,   // a circle in m_rect, filled black, outlined with the pen
    TEXT = 3   // m_text in m_rect in m_color, placed by m_text_mode
  };
  KIND m_kind = ICON;
  int m_icon = 0;
  QRect m_rect;
  QLine m_line;
  WEXA_DRAW_COLOR m_color = WEXA_DRAW_BLACK;
  int m_width = 1;
  WEXA_DRAW_TEXT_MODE m_text_mode = WEXA_DRAW_TEXT_ELIDED_LEFT;
  QString m_text;
};

class WEXA_DRAW_LIST
{
public:
  void icon(int icon, const QRect& rect)
  {
    WEXA_DRAW_COMMAND c;
    c.m_kind = WEXA_DRAW_COMMAND::ICON;
    c.m_icon = icon;
    c.m_rect = rect;
    m_commands.append(c);
  }
  void line(const QPoint& from, const QPoint& to, WEXA_DRAW_COLOR color, int width)
  {
    WEXA_DRAW_COMMAND c;
    c.m_kind = WEXA_DRAW_COMMAND::LINE;
    c.m_line = QLine(from, to);
    c.m_color = color;
    c.m_width = width;
    m_commands.append(c);
  }
  void dot(const QRect& rect, WEXA_DRAW_COLOR outline, int width)
  {
    WEXA_DRAW_COMMAND c;
    c.m_kind = WEXA_DRAW_COMMAND::DOT;
    c.m_rect = rect;
    c.m_color = outline;
    c.m_width = width;
    m_commands.append(c);
  }
  void text(const QString& text, const QRect& rect, WEXA_DRAW_COLOR color, WEXA_DRAW_TEXT_MODE mode)
  {
    WEXA_DRAW_COMMAND c;
    c.m_kind = WEXA_DRAW_COMMAND::TEXT;
    c.m_text = text;
    c.m_rect = rect;
    c.m_color = color;
    c.m_text_mode = mode;
    m_commands.append(c);
  }

  const QVector<WEXA_DRAW_COMMAND>& get_commands() const { return m_commands; }
  void clear() { m_commands.clear(); }

private:
  QVector<WEXA_DRAW_COMMAND> m_commands;
};
