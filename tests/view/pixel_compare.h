// What the painter tests share: one small pinned font, a blank image of the
// waveform background and a pixel-for-pixel comparison that says where two
// pictures first differ.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace wexa_pixels
{

const QColor BACKGROUND(250, 250, 210);

// DejaVu Sans at 9 pixels, the same on every machine the tests run on.
inline QFont small_font()
{
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(9);
  return font;
}

inline void pin_font(QPainter* painter) { painter->setFont(small_font()); }

inline QImage blank(int width = 340, int height = 40)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(BACKGROUND);
  return image;
}

inline testing::AssertionResult same_pixels(const QImage& expected, const QImage& actual)
{
  int differing = 0;
  int fx = -1, fy = -1;
  for (int y = 0; y < expected.height(); ++y)
  {
    for (int x = 0; x < expected.width(); ++x)
    {
      if (expected.pixel(x, y) != actual.pixel(x, y))
      {
        if (differing++ == 0)
        {
          fx = x;
          fy = y;
        }
      }
    }
  }
  if (differing == 0)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " pixels differ, the first at (" << fx << ", " << fy
                                     << "): literal " << std::hex << expected.pixel(fx, fy) << ", painted "
                                     << actual.pixel(fx, fy);
}

}  // namespace wexa_pixels
