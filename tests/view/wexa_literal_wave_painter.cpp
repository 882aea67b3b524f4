// Literal bit and bus painters; see wexa_literal_wave_painter.h.
#include "wexa_literal_wave_painter.h"

#include "core/wexa_number.h"
#include "view/wexa_wave_span.h"
#include "view/wexa_wave_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>

namespace wexa_literal
{

void paint_bit_waveform(const BYTES& bits, const BYTES& mask, const WEXA_WAVE_SPAN& span, bool value_cell,
                        const QRect& rect, const WEXA_WAVE_STYLE& style, QPainter* painter)
{
  // 1. The level lines; nothing in a rectangle narrower than 2 pixels.
  if (rect.isEmpty() || rect.right() - rect.left() < 2)
    return;
  const int top = rect.top() + 1;
  const int low = rect.bottom() - 2;
  const int left = rect.left();
  const int first = span.m_first;
  const int end = span.m_end;
  const int depth = span.m_depth;
  const double pps = span.m_pps;
  auto y = [&](bool level) { return level ? top : low; };
  auto pen = [&](bool level) { return level ? style.m_high_pen : style.m_low_pen; };
  auto valid = [&](int s) { return s >= 0 && s < depth && mask[static_cast<size_t>(s)] != 0; };
  auto bit = [&](int s) { return bits[static_cast<size_t>(s)] != 0; };

  // 4. The starting level and where the first run starts.
  bool level = first == 0 ? bit(0) : (valid(first - 1) ? bit(first - 1) : bit(first));
  int run = first == 0 ? left + 1 : left;
  painter->setPen(pen(level));

  // 5. Sample by sample.
  for (int s = first; s < end; ++s)
  {
    const int x = span.get_x(s);
    if (!valid(s))
    {
      // Nothing for an invalid sample; the next run starts at the next sample.
      if (valid(s + 1))
      {
        level = bit(s + 1);
        painter->setPen(pen(level));
      }
      run = span.get_x(s + 1);
      continue;
    }
    if ((s == 0 || valid(s - 1)) && bit(s) != level)
    {
      painter->setPen(style.m_low_pen);
      painter->drawLine(x, y(level), x, y(!level));
      level = bit(s);
      painter->setPen(pen(level));
    }
    if (value_cell)
    {
      const QString text = level ? QStringLiteral("1") : QStringLiteral("0");
      const QRect box(QPoint(x, top), QPoint(x + static_cast<int>(pps) - 1, low));
      if (painter->fontMetrics().boundingRect(text).width() <= box.width())
        painter->drawText(box, Qt::AlignCenter, text);
    }
    const int x_end = std::max(span.get_x(s + 1), left + 1);
    const bool last = s == end - 1;
    if (last || !valid(s + 1) || bit(s + 1) != level)
    {
      if (!last)
        painter->drawLine(run, y(level), x_end, y(level));
      else if (s + 1 >= depth || !valid(s + 1) || bit(s + 1) == level)
        painter->drawLine(run, y(level), x_end + 1, y(level));
      else
      {
        painter->drawLine(run, y(level), x_end, y(level));
        const bool next = bit(s + 1);
        painter->setPen(pen(next));
        painter->drawLine(x_end, y(level), x_end, next ? top - 1 : low + 1);
        painter->setPen(pen(level));
      }
      run = x_end;
    }
  }
}

namespace
{

// One column of the bit rows as a value.
struct VALUES
{
  const std::vector<BYTES>& m_rows;
  std::vector<const unsigned char*> m_pointers;
  explicit VALUES(const std::vector<BYTES>& rows) : m_rows(rows)
  {
    for (const BYTES& row : rows)
      m_pointers.push_back(row.data());
  }
  WEXA_NUMBER at(int s) const { return WEXA_NUMBER(m_pointers.data(), static_cast<int>(m_rows.size()), s); }
  bool same(int a, int b) const { return at(a) == at(b); }
};

}  // namespace

void paint_bus_values(const std::vector<BYTES>& rows, const BYTES& mask, const WEXA_WAVE_SPAN& span, const QRect& rect,
                      const WEXA_WAVE_STYLE& style, const WEXA_BUS_TEXT& text, QPainter* painter)
{
  // 1. The shape rectangle.
  const int left = rect.left();
  const int top = rect.top() + 1;
  const int right = rect.right() - 1;
  const int bottom = rect.bottom() - 2;
  if (rect.isEmpty() || right - left < 2)
    return;
  const int mid = top + (bottom - top + 1) / 2;
  // 2. The span and the width of a crossing.
  const int first = span.m_first;
  const int end = span.m_end;
  const int depth = span.m_depth;
  const double pps = span.m_pps;
  const int slant = pps < 6.0 ? static_cast<int>(pps) : 6;
  const VALUES values(rows);
  auto valid = [&](int s) { return s >= 0 && s < depth && mask[static_cast<size_t>(s)] != 0; };
  // 3. The shape pen.
  painter->setPen(style.m_shape_pen);

  // 7. The text of a run, when it fits between its start and its end point.
  auto draw_text = [&](int value_sample, int from, int to, int set)
  {
    QString shown;
    const bool mnemonic = text(values.at(value_sample), &shown);
    const QRect box(QPoint(from, top + 1), QPoint(to, bottom));
    if (painter->fontMetrics().boundingRect(shown).width() <= box.width())
    {
      painter->setPen(mnemonic ? style.m_mnemonic_pen[set] : style.m_text_pen);
      painter->drawText(box, Qt::AlignCenter, shown);
      painter->setPen(style.m_shape_pen);
    }
  };

  // 4. The run value and where the first run starts.
  int run_value = std::max(first - 1, 0);
  int run = first == 0 ? left + 1 : left;
  int run_end = run;  // where the last run's lines ended
  for (int s = first; s < end; ++s)
  {
    const int x = span.get_x(s);
    if (!valid(s))
    {
      run = span.get_x(s + 1);
      continue;
    }
    if (s > 0 && !valid(s - 1))
      run_value = s;  // a run after invalid samples holds the value it starts with
    else if (!values.same(s, run_value))
    {
      // 5. A change after a valid sample.
      if (s == first)
      {
        painter->drawLine(x + slant / 2, bottom, x, mid);
        painter->drawLine(x, mid, x + slant / 2, top);
        run = x + slant / 2 + 1;
      }
      else
      {
        const int xc = run_end;
        painter->drawLine(xc, top, xc + slant, bottom);
        painter->drawLine(xc, bottom, xc + slant, top);
        if (xc > run + 1)
          draw_text(run_value, run, xc, 0);
        run = xc + slant + 1;
      }
      run_value = s;
    }
    // 6. The end of a run.
    const int x_end = std::max(span.get_x(s + 1), left + 1);
    const bool last = s == end - 1;
    const bool next_valid = valid(s + 1);
    const bool next_differs = next_valid && !values.same(s + 1, run_value);
    if (last || !next_valid || next_differs)
    {
      const int end_point = next_differs ? x_end - slant / 2 : x_end + 1;
      painter->drawLine(run, top, end_point, top);
      painter->drawLine(run, bottom, end_point, bottom);
      if (next_differs && last)
      {
        painter->drawLine(end_point, top, x_end, mid);
        painter->drawLine(x_end, mid, end_point, bottom);
      }
      // A run ended by a change has its text drawn with the crossing.
      if (last || !next_valid)
      {
        const int text_end = last && end == depth ? x_end : end_point;
        if (text_end > run + 1)
          draw_text(run_value, run, text_end, 1);
      }
      run_end = end_point;
    }
  }
}

}  // namespace wexa_literal
