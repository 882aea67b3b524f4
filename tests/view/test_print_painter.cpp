// The printed cells of a page: the label step, the ruler's ticks in segment
// mode, the data start and end lines around the trace, the time-bar dashes
// and the hatch, by sampled pixels.
#include "view/output/wexa_print_painter.h"

#include "pixel_compare.h"

#include <wexa_test_support.h>

#include <lumtor/lmtq_style.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace
{

const QColor WHITE(255, 255, 255);
const QColor BLACK(0, 0, 0);
const QColor HIGH(200, 0, 0);
const QColor LOW(0, 150, 0);

QImage page(int width = 640, int height = 60)
{
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so without this fill the checks for WHITE would read
  // garbage.
  image.fill(WHITE);
  return image;
}

using wexa_pixels::pin_font;

TEST(PrintPainter, LabelStep)
{
  WEXA_PRINT_STATE state;
  state.m_depth = 4096;
  const WEXA_PRINT_PAINTER printer(state);
  QImage image = page();
  QPainter painter(&image);
  pin_font(&painter);
  // 1000 samples on a ruler of 500 pixels: no whole pixel per sample.
  EXPECT_EQ(printer.get_print_label_step(&painter, QRect(0, 0, 505, 20), 0, 1000), 0);
  // 100 pixels per sample: every sample is wider than a label.
  EXPECT_EQ(printer.get_print_label_step(&painter, QRect(0, 0, 1004, 20), 0, 10), 1);
  EXPECT_EQ(printer.get_print_label_step(&painter, QRect(0, 0, 1004, 20), 5, 5), 0) << "no samples on the page";
}

TEST(PrintPainter, SegmentModeTicksOnlyAtSegmentStarts)
{
  WEXA_PRINT_STATE state;
  state.m_depth = 256;
  state.m_trigger = 10;
  // Segments start at the trigger position plus multiples of the size: 10, 74 and 138 here. The
  // next start, 202, lies past the last painted sample, 200.
  state.m_segment_size = 64;
  const WEXA_PRINT_PAINTER printer(state);
  QImage image = page();
  {
    // The inner scope ends the painter before the image is read, so the drawing is finished when
    // the pixels are sampled.
    QPainter painter(&image);
    pin_font(&painter);
    // 2 pixels per sample over samples 0 to 200, the ruler from x 0.
    printer.paint_print_ruler(QRect(0, 0, 401, 20), &painter, 0, 200, true);
  }
  const int bottom = 18;  // the ruler area less its last row
  for (int s : {10, 74, 138})
    EXPECT_EQ(QColor(image.pixel(2 * s, bottom)), BLACK) << "a tick at segment start " << s;
  // 11 and 73 are direct neighbours of a segment start, 42 is the middle of a segment and 100 is a
  // round number, where a ruler without segments could well put a tick.
  for (int s : {11, 42, 73, 100})
    EXPECT_EQ(QColor(image.pixel(2 * s, bottom)), WHITE) << "no tick at " << s;
}

TEST(PrintPainter, TraceBetweenTheDataStartAndEnd)
{
  // The pens are set outside the painter object, so this has to come before painting. Width 0 is
  // Qt's cosmetic pen, one pixel wide at any scale.
  lmtq_set_pen(108, QPen(HIGH, 0));
  lmtq_set_pen(109, QPen(LOW, 0));
  WEXA_PRINT_STATE state;
  state.m_depth = 8;
  state.m_trigger = 4;
  const WEXA_PRINT_PAINTER printer(state);
  const std::vector<unsigned char> bits = {0, 0, 1, 1, 1, 0, 0, 1};
  std::vector<unsigned char> bars(8, 0);
  bars[6] = 1;
  QImage image = page();
  // Sample s falls at x 20 + 10 * s: the rise at sample 2 is at x 40, the trigger at 60, the time
  // bar at 80 and the data end at 100, the last column of the rectangle.
  const QRect rect(20, 10, 81, 20);  // 10 pixels per sample over 8 samples
  {
    QPainter painter(&image);
    printer.paint_print_bit_waveform(bits, rect, &painter, 0, 8, bars);
  }
  // Row 11 carries the high level of the trace and row 27 the low level.
  const int top = rect.top() + 1;
  const int bottom = rect.bottom() - 2;
  EXPECT_EQ(QColor(image.pixel(20, 15)), BLACK) << "the data start, at the left edge";
  EXPECT_EQ(QColor(image.pixel(19, 15)), BLACK) << "and left of it";
  EXPECT_EQ(QColor(image.pixel(21, bottom)), LOW) << "the trace starts 1 pixel right of the edge";
  EXPECT_EQ(QColor(image.pixel(40, 20)), LOW) << "the edge at sample 2";
  EXPECT_EQ(QColor(image.pixel(45, top)), HIGH);
  EXPECT_EQ(QColor(image.pixel(60, top + 2)), BLACK) << "the dotted trigger line at sample 4";
  // Sample 6 is low, so the trace runs along the bottom there and leaves the top rows to the
  // dashes.
  EXPECT_EQ(QColor(image.pixel(80, top)), BLACK) << "a time-bar dash at sample 6";
  EXPECT_EQ(QColor(image.pixel(80, top + 2)), WHITE) << "a gap between dashes";
  // Row 30 is one below the rectangle and row 9, in the next check, one above it: the end line
  // overshoots the cell both ways.
  EXPECT_EQ(QColor(image.pixel(100, bottom + 3)), BLACK) << "the data end, at the last x";
  EXPECT_EQ(QColor(image.pixel(101, top - 2)), BLACK) << "and right of it";
  EXPECT_EQ(QColor(image.pixel(102, top)), WHITE);
}

TEST(PrintPainter, HatchAndFrame)
{
  WEXA_PRINT_STATE state;
  state.m_depth = 8;
  const WEXA_PRINT_PAINTER printer(state);
  QImage image = page();
  {
    QPainter painter(&image);
    const QPen pen(Qt::red);
    painter.setPen(pen);
    printer.paint_print_hatch(QRect(10, 10, 100, 30), &painter);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red)) << "the pen is restored";
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush) << "and the brush";
  }
  int inside = 0;
  // The hatch has to stay within these bounds, one pixel inside the left, top and right edges and
  // four rows short of the last row, 39.
  for (int y = 11; y <= 35; ++y)
    for (int x = 11; x <= 108; ++x)
      inside += QColor(image.pixel(x, y)) == BLACK ? 1 : 0;
  EXPECT_GT(inside, 100) << "crossed lines inside";
  for (int x = 10; x < 112; ++x)
  {
    EXPECT_EQ(QColor(image.pixel(x, 10)), WHITE) << "not on the top row, x " << x;
    EXPECT_EQ(QColor(image.pixel(x, 36)), WHITE) << "nor 3 rows above the bottom, x " << x;
  }
  EXPECT_EQ(QColor(image.pixel(109, 20)), WHITE) << "nor on the right column";
}

}  // namespace
