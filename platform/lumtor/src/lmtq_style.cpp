#include <lumtor/lmtq_style.h>

#include "lmtq_canvas_icons.h"

#include <rendal/rndq_registry_key.h>
#include <talsek/tsk_process_state.h>

#include <QApplication>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QStyle>
#include <QWidget>

#include <cstddef>
#include <initializer_list>

namespace
{

struct STYLE_DEFAULT
{
  int m_id;
  QRgb m_rgb;
  // 0: the style has the colour m_rgb; else it takes LMTQ_COLOR(m_color_id).
  int m_color_id;
};

// Colours. 294 to 311 are the items of the colour options page.
const STYLE_DEFAULT COLOR_DEFAULTS[] = {
    {1, qRgb(0, 0, 0), 0},          // drop markers, zero line of signed charts, rim of raised cells
    {5, qRgb(192, 0, 0), 0},        // names of invalid nodes
    {294, qRgb(0, 0, 128), 0},      // selection highlight
    {295, qRgb(255, 255, 255), 0},  // background
    {296, qRgb(0, 0, 255), 0},      // time bars
    {297, qRgb(255, 0, 0), 0},      // trigger position bar
    {298, qRgb(128, 128, 128), 0},  // end of samples bar
    {299, qRgb(0, 0, 0), 0},        // column header text
    {300, qRgb(224, 224, 224), 0},  // waveform grid lines
    {301, qRgb(0, 0, 0), 0},        // Data/Setup window titles
    {302, qRgb(0, 0, 0), 0},        // pre-synthesis node names
    {303, qRgb(0, 96, 160), 0},     // post-fitting node names
    {304, qRgb(0, 0, 160), 0},      // group names
    {305, qRgb(128, 0, 128), 0},    // trigger mnemonics
    {306, qRgb(128, 0, 128), 0},    // data mnemonics
    {307, qRgb(0, 0, 0), 0},        // sample numbers
    {308, qRgb(0, 0, 0), 0},        // segment numbers
    {309, qRgb(0, 128, 0), 0},      // high values
    {310, qRgb(0, 128, 0), 0},      // low values
    {311, qRgb(0, 0, 0), 0},        // bus values
};

const STYLE_DEFAULT BRUSH_DEFAULTS[] = {
    {4, qRgb(200, 240, 200), 0},   // status of an acquisition in progress
    {5, qRgb(255, 200, 200), 0},   // status of an acquisition ended by a JTAG error
    {8, qRgb(255, 248, 176), 0},   // status of an acquisition waiting for its clock or for JTAG
    {22, qRgb(212, 208, 200), 0},  // face of panels, cells that cannot change, the time-bar band
    {24, 0, 300},                  // horizontal grid of the waveform cells
    {26, qRgb(128, 128, 128), 0},  // cell frames, the title band, group boxes
};

const STYLE_DEFAULT PEN_DEFAULTS[] = {
    {5, qRgb(0, 0, 0), 0},         // bus patterns
    {6, qRgb(255, 255, 255), 0},   // anything in a selected row of the focused table
    {18, qRgb(0, 0, 0), 0},        // labels, selected names without the focus, group boxes
    {21, qRgb(255, 255, 255), 0},  // selected names and mnemonics of the focused table
    {27, qRgb(128, 128, 128), 0},  // status texts, patterns that cannot change
    {108, 0, 309},                 // high level of a bit waveform
    {109, 0, 310},                 // low level and edges of a bit waveform
};

// Fonts: the items of the font options page.
const int FONT_FIRST = 54;
const int FONT_LAST = 65;
// The size of every font by default: the editor's tables are laid out in
// fixed pixel widths made for it.
const int FONT_POINT_SIZE = 8;

// Fonts drawn bold by default: window titles and column headers.
bool is_bold_font(int id) { return id == 54 || id == 55; }

// The key of the user's settings that holds the stored choices.
const int STORE_KEY = 40;

struct USER_STYLES
{
  bool m_loaded = false;
  QMap<int, QColor> m_colors;
  QMap<int, QBrush> m_brushes;
  QMap<int, QPen> m_pens;
  QMap<int, QFont> m_fonts;
};

QMap<int, QIcon>& icon_cache();

QString color_key(int id) { return QStringLiteral("color_%1").arg(id); }
QString font_key(int id) { return QStringLiteral("font_%1").arg(id); }

// Never destroyed: style objects may still be made when the application
// has gone.
USER_STYLES& user_styles_unloaded()
{
  static USER_STYLES* const styles = []
  {
    tsk_register_reset("lumtor.styles", [] { user_styles_unloaded() = USER_STYLES(); });
    return new USER_STYLES;
  }();
  return *styles;
}

// The choices, with those stored by earlier processes read on first use.
USER_STYLES& user_styles()
{
  USER_STYLES& styles = user_styles_unloaded();
  if (styles.m_loaded)
    return styles;
  styles.m_loaded = true;
  const RNDQ_REGISTRY_KEY key(STORE_KEY);
  QVariant value;
  for (const STYLE_DEFAULT& entry : COLOR_DEFAULTS)
  {
    if (!key.get_value(color_key(entry.m_id).toUtf8().constData(), &value))
      continue;
    const QColor color(value.toString());
    if (color.isValid())
      styles.m_colors.insert(entry.m_id, color);
  }
  for (int id = FONT_FIRST; id <= FONT_LAST; ++id)
  {
    QFont font;
    if (key.get_value(font_key(id).toUtf8().constData(), &value) && font.fromString(value.toString()))
      styles.m_fonts.insert(id, font);
  }
  return styles;
}

const STYLE_DEFAULT* find_default(const STYLE_DEFAULT* first, const STYLE_DEFAULT* last, int id)
{
  for (const STYLE_DEFAULT* entry = first; entry != last; ++entry)
  {
    if (entry->m_id == id)
      return entry;
  }
  return nullptr;
}

template <std::size_t N>
const STYLE_DEFAULT* find_default(const STYLE_DEFAULT (&table)[N], int id)
{
  return find_default(table, table + N, id);
}

// The colour of a brush or pen default: its own, or the one it follows.
QColor default_color_of(const STYLE_DEFAULT* entry, int id)
{
  if (entry == nullptr)
    return LMTQ_COLOR(id).get_color();
  return entry->m_color_id != 0 ? LMTQ_COLOR(entry->m_color_id).get_color() : QColor(entry->m_rgb);
}

QMap<int, QIcon>& icon_cache()
{
  static QMap<int, QIcon>* const icons = new QMap<int, QIcon>;
  return *icons;
}

// A small square of the colour with a darker rim, for ids the style has no
// picture for.
QIcon swatch_icon(const QColor& color)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(color.darker(150));
  painter.setBrush(color);
  painter.drawRect(2, 2, 11, 11);
  return QIcon(pixmap);
}

// A trigger condition as a small waveform on a 16 x 16 transparent square:
// the line runs along the points, from left to right.
QIcon condition_icon(const QPolygon& line, bool cross)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(QColor(0, 0, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  if (cross)
  {
    painter.drawLine(3, 3, 12, 12);
    painter.drawLine(3, 12, 12, 3);
  }
  else
  {
    painter.drawPolyline(line);
  }
  return QIcon(pixmap);
}

// A trigger position or storage-qualifier window: a line with upright marks
// at the given x positions of a 16 x 16 transparent square.
QIcon marker_icon(std::initializer_list<int> marks)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(QColor(0, 0, 0), 1));
  painter.drawLine(1, 12, 14, 12);
  painter.setPen(QPen(QColor(200, 0, 0), 2));
  for (int x : marks)
    painter.drawLine(x, 2, x, 13);
  return QIcon(pixmap);
}

// An item of the data log tree: a rounded square of the colour, filled for
// the item the document shows and drawn as an outline otherwise.
QIcon log_tree_icon(const QColor& color, bool current)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(color.darker(150), 2));
  painter.setBrush(current ? QBrush(color) : QBrush(Qt::NoBrush));
  painter.drawRoundedRect(2, 2, 11, 11, 3, 3);
  return QIcon(pixmap);
}

// A node type: a coloured shape, drawn twice (offset) for a bus or group.
QIcon node_type_icon(const QColor& color, int shape, bool group)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(color.darker(170));
  painter.setBrush(color);
  for (int copy = group ? 1 : 0; copy >= 0; --copy)
  {
    const int d = copy * 3;
    switch (shape)
    {
    case 0:  // pin: a triangle pointing right
      painter.drawPolygon(
          QPolygon(QVector<QPoint>{QPoint(2 + d, 3 + d), QPoint(10 + d, 7 + d), QPoint(2 + d, 11 + d)}));
      break;
    case 1:  // a square
      painter.drawRect(2 + d, 2 + d, 9, 9);
      break;
    case 2:  // a circle
      painter.drawEllipse(2 + d, 2 + d, 9, 9);
      break;
    default:  // a diamond
      painter.drawPolygon(QPolygon(
          QVector<QPoint>{QPoint(7 + d, 2 + d), QPoint(12 + d, 7 + d), QPoint(7 + d, 12 + d), QPoint(2 + d, 7 + d)}));
      break;
    }
  }
  return QIcon(pixmap);
}

QIcon make_icon(int id)
{
  QStyle* style = QApplication::style();
  switch (id)
  {
  case 5:
    return style->standardIcon(QStyle::SP_ArrowLeft);
  case 9:  // autorun
    return style->standardIcon(QStyle::SP_BrowserReload);
  case 33:  // close a pane
    return style->standardIcon(QStyle::SP_TitleBarCloseButton);
  case 88:  // attach a file
    return style->standardIcon(QStyle::SP_FileLinkIcon);
  case 146:  // help on a status
    return style->standardIcon(QStyle::SP_MessageBoxQuestion);
  case 375:  // read data
    return style->standardIcon(QStyle::SP_ArrowDown);
  case 401:  // run
    return style->standardIcon(QStyle::SP_MediaPlay);
  case 490:  // stop
    return style->standardIcon(QStyle::SP_MediaStop);
  case 6:
    return style->standardIcon(QStyle::SP_ArrowRight);
  case 163:
    return swatch_icon(QColor(192, 192, 192));
  case 164:
    return swatch_icon(QColor(0, 160, 0));
  case 191:
    return style->standardIcon(QStyle::SP_MessageBoxWarning);
  case 192:
    return style->standardIcon(QStyle::SP_DialogApplyButton);
  case 493:
    return swatch_icon(QColor(160, 0, 160));
  case 494:
    return swatch_icon(QColor(0, 96, 192));
  case 495:
    return swatch_icon(QColor(192, 128, 0));
  case 496:
    return swatch_icon(QColor(0, 160, 160));
  case 542:  // don't care
    return condition_icon(QPolygon(), true);
  case 543:  // either edge
    return condition_icon(QPolygon(QVector<QPoint>{QPoint(1, 12), QPoint(5, 12), QPoint(5, 3), QPoint(10, 3),
                                                   QPoint(10, 12), QPoint(14, 12)}),
                          false);
  case 544:  // falling edge
    return condition_icon(QPolygon(QVector<QPoint>{QPoint(1, 3), QPoint(7, 3), QPoint(7, 12), QPoint(14, 12)}), false);
  case 545:  // high
    return condition_icon(QPolygon(QVector<QPoint>{QPoint(1, 3), QPoint(14, 3)}), false);
  case 546:  // low
    return condition_icon(QPolygon(QVector<QPoint>{QPoint(1, 12), QPoint(14, 12)}), false);
  case 547:  // rising edge
    return condition_icon(QPolygon(QVector<QPoint>{QPoint(1, 12), QPoint(7, 12), QPoint(7, 3), QPoint(14, 3)}), false);
  case 160:
  case 162:
    return node_type_icon(QColor(0, 160, 0), 0, id == 160);
  case 332:
  case 334:
    return node_type_icon(QColor(200, 0, 0), 0, id == 332);
  case 15:
  case 17:
    return node_type_icon(QColor(200, 120, 0), 0, id == 15);
  case 202:
  case 204:
    return node_type_icon(QColor(0, 120, 200), 1, id == 202);
  case 381:
  case 383:
    return node_type_icon(QColor(120, 120, 120), 1, id == 381);
  case 36:
  case 38:
    return node_type_icon(QColor(160, 160, 0), 2, id == 36);
  case 195:
  case 197:
    return node_type_icon(QColor(160, 0, 160), 3, id == 195);
  case 556:
  case 571:
    return node_type_icon(QColor(96, 96, 96), 2, id == 556);
  // The setup panes: data log tree items (instance, log, shown log, signal
  // set, shown signal set, trigger, shown trigger), a hierarchy level, save
  // to log, the trigger-out levels and the trigger positions.
  case 52:
    return log_tree_icon(QColor(0, 96, 192), true);
  case 53:
  case 54:
    return log_tree_icon(QColor(0, 160, 0), id == 54);
  case 57:
  case 58:
    return log_tree_icon(QColor(192, 128, 0), id == 58);
  case 59:
  case 60:
    return log_tree_icon(QColor(160, 0, 160), id == 60);
  case 149:
    return style->standardIcon(QStyle::SP_DirIcon);
  case 415:
    return style->standardIcon(QStyle::SP_DialogSaveButton);
  case 548:  // active high: a wide high pulse
    return condition_icon(QPolygon(QVector<QPoint>{QPoint(1, 12), QPoint(3, 12), QPoint(3, 3), QPoint(12, 3),
                                                   QPoint(12, 12), QPoint(14, 12)}),
                          false);
  case 549:  // active low: a wide low pulse
    return condition_icon(QPolygon(QVector<QPoint>{QPoint(1, 3), QPoint(3, 3), QPoint(3, 12), QPoint(12, 12),
                                                   QPoint(12, 3), QPoint(14, 3)}),
                          false);
  case 550:  // centre position, conditional storage
    return marker_icon({8});
  case 551:  // start/stop storage
    return marker_icon({4, 11});
  case 552:  // post-trigger position
    return marker_icon({3});
  case 553:  // pre-trigger position
    return marker_icon({13});
  default:
    // The advanced-trigger canvas's blocks, frames and expand boxes.
    return lmtq_canvas_icon(id);
  }
}

// A magnifier with a plus (zoom in) or a minus (zoom out); hot spot at the
// centre of the lens.
QCursor zoom_cursor(bool zoom_in)
{
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(Qt::white);
  painter.drawEllipse(2, 2, 16, 16);
  painter.drawLine(16, 16, 28, 28);
  painter.drawLine(6, 10, 14, 10);
  if (zoom_in)
    painter.drawLine(10, 6, 10, 14);
  painter.end();
  return QCursor(pixmap, 10, 10);
}

}  // namespace

LMTQ_COLOR::LMTQ_COLOR(int id)
{
  const QMap<int, QColor>& colors = user_styles().m_colors;
  const auto found = colors.constFind(id);
  if (found != colors.constEnd())
  {
    m_color = found.value();
    return;
  }
  const STYLE_DEFAULT* entry = find_default(COLOR_DEFAULTS, id);
  m_color = entry != nullptr ? QColor(entry->m_rgb) : QColor(Qt::black);
}

LMTQ_BRUSH::LMTQ_BRUSH(int id)
{
  const QMap<int, QBrush>& brushes = user_styles().m_brushes;
  const auto found = brushes.constFind(id);
  if (found != brushes.constEnd())
    m_brush = found.value();
  else
    m_brush = QBrush(default_color_of(find_default(BRUSH_DEFAULTS, id), id), Qt::SolidPattern);
}

LMTQ_PEN::LMTQ_PEN(int id)
{
  const QMap<int, QPen>& pens = user_styles().m_pens;
  const auto found = pens.constFind(id);
  if (found != pens.constEnd())
    m_pen = found.value();
  else
    m_pen = QPen(default_color_of(find_default(PEN_DEFAULTS, id), id), 0, Qt::SolidLine);
}

LMTQ_FONT::LMTQ_FONT(int id)
{
  const QMap<int, QFont>& fonts = user_styles().m_fonts;
  const auto found = fonts.constFind(id);
  if (found != fonts.constEnd())
  {
    m_font = found.value();
    return;
  }
  m_font = QApplication::font();
  m_font.setPointSize(FONT_POINT_SIZE);
  if (is_bold_font(id))
    m_font.setBold(true);
}

void lmtq_set_color(int id, const QColor& color) { user_styles().m_colors.insert(id, color); }

void lmtq_set_brush(int id, const QBrush& brush) { user_styles().m_brushes.insert(id, brush); }

void lmtq_set_pen(int id, const QPen& pen) { user_styles().m_pens.insert(id, pen); }

void lmtq_set_font(int id, const QFont& font) { user_styles().m_fonts.insert(id, font); }

bool lmtq_store_color(int id, const QColor& color)
{
  lmtq_set_color(id, color);
  RNDQ_REGISTRY_KEY key(STORE_KEY);
  return key.set_value(color_key(id).toUtf8().constData(), color.name(QColor::HexRgb));
}

bool lmtq_store_font(int id, const QFont& font)
{
  lmtq_set_font(id, font);
  RNDQ_REGISTRY_KEY key(STORE_KEY);
  return key.set_value(font_key(id).toUtf8().constData(), font.toString());
}

void lmtq_styles_changed()
{
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return;
  for (QWidget* widget : QApplication::allWidgets())
    widget->update();
}

QIcon lmtq_get_icon(int id)
{
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return QIcon();
  QMap<int, QIcon>& icons = icon_cache();
  auto found = icons.find(id);
  if (found == icons.end())
    found = icons.insert(id, make_icon(id));
  return found.value();
}

QCursor lmtq_get_cursor(int id)
{
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || (id != 1 && id != 2))
    return QCursor(Qt::ArrowCursor);
  return zoom_cursor(id == 1);
}
