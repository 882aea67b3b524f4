// Waveform strokes as pixels; see wexa_wave_canvas.h.
#include "view/waveforms/wexa_wave_canvas.h"

#include <talsek/tsk_process_state.h>

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace
{

// The widest and tallest slanted line whose pixels are kept.
constexpr int MAX_PATTERN_DX = 64;
constexpr int MAX_PATTERN_DY = 512;

struct OFFSET
{
  int m_dx;
  int m_dy;
};

struct PATTERN
{
  std::vector<OFFSET> m_pixels;
  QRect m_bounds;  // of the offsets
};

// The pixels of a slanted line from (0, 0) to (dx, dy), as Qt draws it with
// an aliased one-pixel pen of that cap: they follow from the extent alone,
// wherever the line lies.
const PATTERN& pattern(int dx, int dy, bool flat)
{
  using KEY = std::tuple<int, int, bool>;
  // The map is created on first use and never deleted; the registered reset only empties it, so
  // the pointer stays valid. A reset does end the references that pattern has returned.
  static std::map<KEY, PATTERN>* const patterns = []
  {
    auto* created = new std::map<KEY, PATTERN>();
    tsk_register_reset("wexa.wave_canvas_patterns", [created] { created->clear(); });
    return created;
  }();
  PATTERN& found = (*patterns)[KEY(dx, dy, flat)];
  // The lookup creates a missing entry, so an empty pixel list marks a pattern that is still to be
  // drawn.
  if (!found.m_pixels.empty())
    return found;
  // The margin leaves room for pixels that the cap puts beyond the end points. A negative extent
  // moves the start instead: for dx -5 the line runs from x 8 to x 3 in an image 12 wide.
  const int margin = 3;
  const int x0 = margin + std::max(0, -dx);
  const int y0 = margin + std::max(0, -dy);
  QImage scratch(std::abs(dx) + 2 * margin + 1, std::abs(dy) + 2 * margin + 1, QImage::Format_RGB32);
  scratch.fill(Qt::white);
  {
    QPainter painter(&scratch);
    QPen pen(Qt::black, 0, Qt::SolidLine, flat ? Qt::FlatCap : Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLine(x0, y0, x0 + dx, y0 + dy);
  }
  for (int y = 0; y < scratch.height(); ++y)
  {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    for (int x = 0; x < scratch.width(); ++x)
    {
      if (row[x] != qRgb(255, 255, 255))
      {
        // Offsets are relative to the start point, so they can be negative; line adds its first
        // point to them.
        found.m_pixels.push_back({x - x0, y - y0});
        found.m_bounds |= QRect(x - x0, y - y0, 1, 1);
      }
    }
  }
  return found;
}

}  // namespace

bool WEXA_WAVE_CANVAS::is_plain_pen(const QPen& pen)
{
  // The canvas writes one opaque colour per pixel and knows neither dashes nor blending nor wider
  // strokes, so other pens do not qualify.
  return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 &&
         pen.widthF() <= 1.0;
}

bool WEXA_WAVE_CANVAS::is_pixel_exact(QPainter* painter)
{
  const QPaintEngine* engine = painter->paintEngine();
  const QTransform transform = painter->deviceTransform();
  // Canvas pixels are copied one to one, so the painter may only shift by whole pixels. Scaling, a
  // fractional shift, antialiasing or opacity below 1 would make its own lines differ from the
  // stored ones. Neither begin nor the stroke methods test this; it is for the caller to ask.
  return engine && engine->type() == QPaintEngine::Raster && transform.type() <= QTransform::TxTranslate &&
         transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy()) &&
         !painter->testRenderHint(QPainter::Antialiasing) &&
         painter->compositionMode() == QPainter::CompositionMode_SourceOver && painter->opacity() == 1.0;
}

// Starts a pass over one area: strokes collect in the image, whose pixel (0, 0) stands for the
// area's top left corner, until flush copies them to the painter. An earlier pass must have been
// flushed, because the dirty rectangle is reset here without clearing the pixels it covered.
void WEXA_WAVE_CANVAS::begin(QPainter* painter, const QRect& area, const QPen& pen_a, const QPen& pen_b)
{
  m_painter = painter;
  m_area = area;
  if (m_image.width() < area.width() || m_image.height() < area.height())
  {
    // The image only grows, each side by itself: an 800 by 20 image asked for 300 by 40 becomes
    // 800 by 40. A large enough one is reused without clearing, which relies on flush leaving it
    // transparent.
    m_image = QImage(std::max(area.width(), m_image.width()), std::max(area.height(), m_image.height()),
                     QImage::Format_ARGB32_Premultiplied);
    m_image.fill(0);
  }
  m_pixels = reinterpret_cast<uint32_t*>(m_image.bits());
  // The stride counts pixels of four bytes and follows the image's width, which may exceed the
  // area's.
  m_stride = m_image.bytesPerLine() / 4;
  m_pens[0] = pen_a;
  m_pens[1] = pen_b;
  for (int k = 0; k < 2; ++k)
  {
    m_colours[k] = m_pens[k].color().rgba();  // opaque: premultiplied as it is
    m_flat[k] = m_pens[k].capStyle() == Qt::FlatCap;
  }
  m_dirty_left = m_dirty_top = 0;
  // A right edge left of the left edge means that nothing is dirty; touch and flush both test for
  // this.
  m_dirty_right = m_dirty_bottom = -1;
}

void WEXA_WAVE_CANVAS::touch(int x0, int y0, int x1, int y1)
{
  // The first stroke sets the rectangle outright; merging it with the reset values would pull in
  // the point (0, 0).
  if (m_dirty_right < m_dirty_left)
  {
    m_dirty_left = x0;
    m_dirty_top = y0;
    m_dirty_right = x1;
    m_dirty_bottom = y1;
    return;
  }
  m_dirty_left = std::min(m_dirty_left, x0);
  m_dirty_top = std::min(m_dirty_top, y0);
  m_dirty_right = std::max(m_dirty_right, x1);
  m_dirty_bottom = std::max(m_dirty_bottom, y1);
}

void WEXA_WAVE_CANVAS::draw_outside(int pen, int x1, int y1, int x2, int y2)
{
  // Earlier strokes must reach the painter first, or a later flush would lay them over this line.
  flush();
  m_painter->save();
  m_painter->setPen(m_pens[pen]);
  m_painter->drawLine(x1, y1, x2, y2);
  m_painter->restore();
}

void WEXA_WAVE_CANVAS::line(int pen, int x1, int y1, int x2, int y2)
{
  const uint32_t colour = m_colours[pen];
  if (y1 == y2 || x1 == x2)
  {
    // Axis-parallel: from the first point to the last, less the far end under a flat cap.
    int x_from = std::min(x1, x2), x_to = std::max(x1, x2);
    int y_from = std::min(y1, y2), y_to = std::max(y1, y2);
    // A flat cap from x 10 to 20 covers 10 to 19, a square cap 10 to 20. A line of no length keeps
    // its one pixel under both.
    if (m_flat[pen])
    {
      if (x_to > x_from)
        --x_to;
      else if (y_to > y_from)
        --y_to;
    }
    // A line that leaves the area anywhere goes to the painter whole; nothing is clipped here, and
    // the writes below rely on this test.
    if (x_from < m_area.left() || x_to > m_area.right() || y_from < m_area.top() || y_to > m_area.bottom())
    {
      draw_outside(pen, x1, y1, x2, y2);
      return;
    }
    touch(x_from, y_from, x_to, y_to);
    uint32_t* p = &m_pixels[(y_from - m_area.top()) * m_stride + (x_from - m_area.left())];
    if (y_from == y_to)
      std::fill(p, p + (x_to - x_from + 1), colour);
    else
    {
      const int stride = m_stride;
      for (int n = y_to - y_from; n >= 0; --n, p += stride)
        *p = colour;
    }
    return;
  }
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  // Longer slanted lines are not worth a pattern; the limits keep the scratch image within 71 by
  // 519 pixels.
  if (std::abs(dx) > MAX_PATTERN_DX || std::abs(dy) > MAX_PATTERN_DY)
  {
    draw_outside(pen, x1, y1, x2, y2);
    return;
  }
  const PATTERN& found = pattern(dx, dy, m_flat[pen]);
  // The pattern's bounds are tested rather than the end points, since cap pixels may lie beyond
  // them. Once they fit, each pixel below is inside the area.
  const QRect bounds = found.m_bounds.translated(x1, y1);
  if (!m_area.contains(bounds))
  {
    draw_outside(pen, x1, y1, x2, y2);
    return;
  }
  for (const OFFSET& o : found.m_pixels)
    set(x1 + o.m_dx, y1 + o.m_dy, colour);
  touch(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
}

void WEXA_WAVE_CANVAS::fill(int pen, const QRect& rect)
{
  if (rect.isEmpty())
    return;
  if (!m_area.contains(rect))
  {
    // The same order rule as in draw_outside: what is pending goes first. fillRect takes its
    // colour directly, so the painter's pen needs no saving.
    flush();
    m_painter->fillRect(rect, m_pens[pen].color());
    return;
  }
  const uint32_t colour = m_colours[pen];
  for (int y = rect.top(); y <= rect.bottom(); ++y)
  {
    uint32_t* p = &m_pixels[(y - m_area.top()) * m_stride + (rect.left() - m_area.left())];
    std::fill(p, p + rect.width(), colour);
  }
  touch(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void WEXA_WAVE_CANVAS::column(int pen, int x, const std::vector<int>& rows)
{
  if (rows.empty())
    return;
  // The rows may come in any order and with gaps, so the extremes are searched for.
  const int top = *std::min_element(rows.begin(), rows.end());
  const int bottom = *std::max_element(rows.begin(), rows.end());
  if (x < m_area.left() || x > m_area.right() || top < m_area.top() || bottom > m_area.bottom())
  {
    // Outside: row by row on the painter (each row one pixel).
    flush();
    m_painter->save();
    m_painter->setPen(Qt::NoPen);
    for (int y : rows)
      m_painter->fillRect(QRect(x, y, 1, 1), m_pens[pen].color());
    m_painter->restore();
    return;
  }
  for (int y : rows)
    set(x, y, m_colours[pen]);
  // The dirty rectangle spans the gaps too; their untouched pixels are transparent and leave the
  // painter's picture as it is.
  touch(x, top, x, bottom);
}

// Finds the rows a vertical line covers by drawing it on a scratch image at its device height and
// reading the pixels back. From 10 to 20 with a device shift of 100, it is drawn from 110 to 120
// in an image 123 high, and 100 is taken off each row found.
std::vector<int> WEXA_WAVE_CANVAS::column_pattern(QPainter* painter, const QPen& pen, int y0, int y1)
{
  // Drawn where the painter would draw it on its device.
  const int dy = static_cast<int>(painter->deviceTransform().dy());
  const int top = std::min(y0, y1) + dy;
  const int bottom = std::max(y0, y1) + dy;
  std::vector<int> rows;
  // A line wholly above the device has no rows, and the scratch image could not hold it.
  if (bottom < 0)
    return rows;
  QImage scratch(5, bottom + 3, QImage::Format_RGB32);
  scratch.fill(Qt::white);
  {
    QPainter scratch_painter(&scratch);
    QPen black = pen;
    // Black on white makes each drawn pixel detectable whatever the pen's colour; its style, width
    // and cap are kept.
    black.setColor(Qt::black);
    scratch_painter.setPen(black);
    scratch_painter.drawLine(2, y0 + dy, 2, y1 + dy);
  }
  // Starts two rows early for pixels of the cap above the line, but not above the image.
  for (int y = std::max(top - 2, 0); y < scratch.height(); ++y)
  {
    if (scratch.pixel(2, y) != qRgb(255, 255, 255))
      rows.push_back(y - dy);
  }
  return rows;
}

void WEXA_WAVE_CANVAS::flush()
{
  if (m_dirty_right < m_dirty_left || !m_painter)
    return;
  const QRect dirty(QPoint(m_dirty_left, m_dirty_top), QPoint(m_dirty_right, m_dirty_bottom));
  const QRect source = dirty.translated(-m_area.topLeft());
  // The source is in image coordinates, the target in the painter's.
  m_painter->drawImage(dirty.topLeft(), m_image, source);
  for (int y = source.top(); y <= source.bottom(); ++y)
  {
    uint32_t* p = &m_pixels[y * m_stride + source.left()];
    // Cleared pixels keep the next flush from drawing old strokes again and leave the image
    // transparent for the next begin.
    std::fill(p, p + source.width(), 0u);
  }
  m_dirty_left = m_dirty_top = 0;
  m_dirty_right = m_dirty_bottom = -1;
}
