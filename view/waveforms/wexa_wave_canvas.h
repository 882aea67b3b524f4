// The strokes of one waveform row, set as pixels of a small image and drawn
// with one drawImage per text they lead up to.
//
// Qt draws a one-pixel line pixel by pixel, at a cost per pixel many times
// that of copying an image; a waveform row is a few thousand such pixels.
// The canvas sets the very pixels the painter's lines would set: a
// horizontal or vertical line covers its first point to its last (a flat
// cap leaves out the end with the larger coordinate); any other line covers
// the pixels Qt's aliased one-pixel line covers, which depend only on the
// line's extent and cap (found once per extent by drawing it, then reused
// anywhere). Where strokes overlap, the later one wins, as on a painter.
#pragma once

#include <QImage>
#include <QPen>
#include <QRect>

#include <vector>

class QPainter;

class WEXA_WAVE_CANVAS
{
public:
  // Whether strokes with these pens can go through a canvas on this painter:
  // opaque, solid, one pixel wide pens, and a painter that maps a unit to a
  // pixel, without antialiasing, onto a raster device.
  static bool can_draw(QPainter* painter, const QPen& pen_a, const QPen& pen_b)
  {
    return is_plain_pen(pen_a) && is_plain_pen(pen_b) && is_pixel_exact(painter);
  }
  static bool is_plain_pen(const QPen& pen);
  // The painter maps a unit to a pixel, without antialiasing or blending,
  // onto a raster device.
  static bool is_pixel_exact(QPainter* painter);

  // The painter, the pixels strokes may touch, and the two pens (by number
  // 0 and 1). A stroke that leaves the area is drawn on the painter itself.
  void begin(QPainter* painter, const QRect& area, const QPen& pen_a, const QPen& pen_b);
  void line(int pen, int x1, int y1, int x2, int y2);
  // The pixels of a rectangle, as fillRect sets them.
  void fill(int pen, const QRect& rect);
  // The pixels of column x at rows[k] (a pattern of column_pattern).
  void column(int pen, int x, const std::vector<int>& rows);
  // The rows a vertical line from (x, y0) to (x, y1) in this pen covers on
  // the painter, wherever x is (a dashed line's dashes depend on where on
  // the device it starts).
  static std::vector<int> column_pattern(QPainter* painter, const QPen& pen, int y0, int y1);
  // Draws what was set since the last flush, so that what the painter draws
  // next lies above it. end() flushes and lets the painter go.
  void flush();
  void end()
  {
    flush();
    m_painter = nullptr;
  }

private:
  void set(int x, int y, uint32_t colour) { m_pixels[(y - m_area.top()) * m_stride + (x - m_area.left())] = colour; }
  void touch(int x0, int y0, int x1, int y1);
  // A line that leaves the area: drawn on the painter itself (after what was set before).
  void draw_outside(int pen, int x1, int y1, int x2, int y2);

  QRect m_area;
  QImage m_image;
  uint32_t* m_pixels = nullptr;
  int m_stride = 0;
  QPen m_pens[2];
  uint32_t m_colours[2] = {0, 0};
  bool m_flat[2] = {false, false};
  // Set since the last flush (empty when right < left).
  int m_dirty_left = 0;
  int m_dirty_top = 0;
  int m_dirty_right = -1;
  int m_dirty_bottom = -1;
  QPainter* m_painter = nullptr;
};
