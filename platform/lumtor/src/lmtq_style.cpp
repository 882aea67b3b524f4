#include <lumtor/lmtq_style.h>

#include <talsek/tsk_process_state.h>

#include <QApplication>
#include <QBitmap>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace
{

struct COLOR_DEFAULT
{
  int m_id;
  QRgb m_rgb;
};

// Defaults of the colours the options page offers (ids 294 to 311).
const COLOR_DEFAULT COLOR_DEFAULTS[] = {
    {294, qRgb(0, 0, 128)},      // selection highlight
    {295, qRgb(255, 255, 255)},  // background
    {296, qRgb(0, 0, 255)},      // time bars
    {297, qRgb(255, 0, 0)},      // trigger position bar
    {298, qRgb(128, 128, 128)},  // end of samples bar
    {299, qRgb(0, 0, 0)},        // column header text
    {300, qRgb(224, 224, 224)},  // waveform grid lines
    {301, qRgb(0, 0, 0)},        // Data/Setup window titles
    {302, qRgb(0, 0, 0)},        // pre-synthesis node names
    {303, qRgb(0, 96, 160)},     // post-fitting node names
    {304, qRgb(0, 0, 160)},      // group names
    {305, qRgb(128, 0, 128)},    // trigger mnemonics
    {306, qRgb(128, 0, 128)},    // data mnemonics
    {307, qRgb(0, 0, 0)},        // sample numbers
    {308, qRgb(0, 0, 0)},        // segment numbers
    {309, qRgb(0, 128, 0)},      // high values
    {310, qRgb(0, 128, 0)},      // low values
    {311, qRgb(0, 0, 0)},        // bus values
};

// Fonts drawn bold by default: window titles and column headers.
bool is_bold_font(int id) { return id == 54 || id == 55; }

QMap<int, QColor>& user_colors();
QMap<int, QFont>& user_fonts();
QMap<int, QIcon>& icon_cache();

const bool registered = []
{
  tsk_register_reset("lumtor.styles",
                     []
                     {
                       user_colors().clear();
                       user_fonts().clear();
                     });
  return true;
}();

// Never destroyed: the maps may still hold style objects when the
// application has gone.
QMap<int, QColor>& user_colors()
{
  static QMap<int, QColor>* const colors = new QMap<int, QColor>;
  return *colors;
}

QMap<int, QFont>& user_fonts()
{
  static QMap<int, QFont>* const fonts = new QMap<int, QFont>;
  return *fonts;
}

QMap<int, QIcon>& icon_cache()
{
  static QMap<int, QIcon>* const icons = new QMap<int, QIcon>;
  return *icons;
}

QColor default_color(int id)
{
  for (const COLOR_DEFAULT& entry : COLOR_DEFAULTS)
  {
    if (entry.m_id == id)
      return QColor(entry.m_rgb);
  }
  return QColor(Qt::black);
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

QIcon make_icon(int id)
{
  QStyle* style = QApplication::style();
  switch (id)
  {
  case 5:
    return style->standardIcon(QStyle::SP_ArrowLeft);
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
  default:
    return QIcon();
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
  const QMap<int, QColor>& colors = user_colors();
  const auto found = colors.constFind(id);
  m_color = found != colors.constEnd() ? found.value() : default_color(id);
}

LMTQ_BRUSH::LMTQ_BRUSH(int id) : m_brush(LMTQ_COLOR(id).get_color(), Qt::SolidPattern) {}

LMTQ_PEN::LMTQ_PEN(int id) : m_pen(LMTQ_COLOR(id).get_color(), 0, Qt::SolidLine) {}

LMTQ_FONT::LMTQ_FONT(int id)
{
  const QMap<int, QFont>& fonts = user_fonts();
  const auto found = fonts.constFind(id);
  if (found != fonts.constEnd())
  {
    m_font = found.value();
    return;
  }
  m_font = QApplication::font();
  if (is_bold_font(id))
    m_font.setBold(true);
}

void lmtq_set_color(int id, const QColor& color) { user_colors().insert(id, color); }

void lmtq_set_font(int id, const QFont& font) { user_fonts().insert(id, font); }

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
