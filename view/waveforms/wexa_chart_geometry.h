// Where a chart row draws a value: the plot rectangle (the cell's content
// less 2 pixels at the top and bottom and 1 at the right), the bars' gap,
// and the y of a value: unsigned charts (types 8, 9) from the bottom up to
// 2^width - 1, signed charts (10, 11) up and down from the middle line to
// 2^(width - 1) - 1 either way.
#pragma once

#include "view/waveforms/wexa_wave_span.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

class WEXA_CHART_GEOMETRY
{
public:
  WEXA_CHART_GEOMETRY(int type, int width, const QRect& rect, double pps)
      : m_bars(type == 8 || type == 10), m_signed(type == 10 || type == 11), m_top(rect.top() + 2),
        m_bottom(rect.bottom() - 2), m_gap(pps < 6.0 ? static_cast<int>(pps) : 6)
  {
    // A 1-bit signed chart has no magnitude bit: it is plotted as 0 and -1 of a range of 1.
    const int bits = std::max(m_signed ? width - 1 : width, 1);
    m_max = std::max<int64_t>((int64_t(1) << bits) - 1, 1);
    m_zero = m_top + (m_bottom - m_top) / 2;
  }

  bool is_bars() const { return m_bars; }
  bool is_signed() const { return m_signed; }
  int bottom() const { return m_bottom; }
  int zero() const { return m_zero; }
  int gap() const { return m_gap; }

  int y_of(int64_t v) const
  {
    if (!m_signed)
      return m_bottom - static_cast<int>(static_cast<double>(v) / m_max * (m_bottom - m_top + 1));
    return m_zero - static_cast<int>(static_cast<double>(v) / m_max * (m_zero - m_top + 1));
  }
  // Signed bars: the height of a value's bar above or below the middle line.
  int bar_height(int64_t v) const
  {
    return static_cast<int>(static_cast<double>(std::llabs(v)) / m_max * (m_zero - m_top + 1));
  }
  // Lines join the samples' centres.
  static int point_x(const WEXA_WAVE_SPAN& span, int sample)
  {
    return static_cast<int>(span.m_left + static_cast<int>(span.m_pps / 2) + (sample - span.m_first) * span.m_pps);
  }

private:
  bool m_bars;
  bool m_signed;
  int m_top;
  int m_bottom;
  int m_gap;
  int64_t m_max = 1;
  int m_zero = 0;
};
