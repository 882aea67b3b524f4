// Literal bit and bus painters; see wexa_literal_painters.h.
#include "wexa_literal_painters.h"

#include "core/wexa_number.h"
#include "view/waveforms/wexa_wave_span.h"
#include "view/waveforms/wexa_wave_style.h"

#include <kernov/krn_data_log.h>
#include <lumtor/lmtq_style.h>

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

namespace wexa_literal
{

// Draws bit waveforms, bus values, charts, the ruler and trigger lines straight from per-sample
// data onto a QPainter. The painters walk the visible samples from m_first to m_end and turn
// sample numbers into x positions with the span's scale. The waveform painters gather equal
// neighbouring samples into a run and draw it when it ends, while samples with a zero mask byte
// leave a gap. Bus and chart painters read their numbers through VALUES. The painters share no
// state, but several leave the painter's pen changed for the caller.
void paint_bit_waveform(const BYTES& bits, const BYTES& mask, const WEXA_WAVE_SPAN& span, bool value_cell,
                        const QRect& rect, const WEXA_WAVE_STYLE& style, QPainter* painter)
{
  // 1. The level lines; nothing in a rectangle narrower than 2 pixels.
  if (rect.isEmpty() || rect.right() - rect.left() < 2)
    return;
  // QRect's bottom() is the last row inside, so a height of 20 from y 0 gives top 1 and low 17.
  // The edge drawn at the right border goes one pixel beyond these and still stays in the
  // rectangle.
  const int top = rect.top() + 1;
  const int low = rect.bottom() - 2;
  const int left = rect.left();
  const int first = span.m_first;
  const int end = span.m_end;
  const int depth = span.m_depth;
  const double pps = span.m_pps;
  auto y = [&](bool level) { return level ? top : low; };
  auto pen = [&](bool level) { return level ? style.m_high_pen : style.m_low_pen; };
  // Takes any index: -1 and depth give false before the mask is read. bit() has no such check, so
  // a neighbouring sample is passed to it only after valid() has accepted it.
  auto valid = [&](int s) { return s >= 0 && s < depth && mask[static_cast<size_t>(s)] != 0; };
  auto bit = [&](int s) { return bits[static_cast<size_t>(s)] != 0; };

  // 4. The starting level and where the first run starts.
  bool level = first == 0 ? bit(0) : (valid(first - 1) ? bit(first - 1) : bit(first));
  // The level above comes from the sample before the view when that is valid, so a change at the
  // first visible sample still gets its vertical edge. At sample 0 nothing precedes, and the line
  // starts one pixel in.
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
        // The change test below skips a sample that follows an invalid one, so the level has to be
        // taken over here; otherwise the run after the gap would be drawn at the level from before
        // it.
        level = bit(s + 1);
        painter->setPen(pen(level));
      }
      run = span.get_x(s + 1);
      continue;
    }
    if ((s == 0 || valid(s - 1)) && bit(s) != level)
    {
      // Edges in both directions use the low pen; the new level's pen is set after the edge is
      // drawn.
      painter->setPen(style.m_low_pen);
      painter->drawLine(x, y(level), x, y(!level));
      level = bit(s);
      painter->setPen(pen(level));
    }
    if (value_cell)
    {
      // The digit is drawn per sample, not per run, and left out when it is wider than the
      // sample's whole pixels.
      const QString text = level ? QStringLiteral("1") : QStringLiteral("0");
      const QRect box(QPoint(x, top), QPoint(x + static_cast<int>(pps) - 1, low));
      if (painter->fontMetrics().boundingRect(text).width() <= box.width())
        painter->drawText(box, Qt::AlignCenter, text);
    }
    // At a small scale the next sample can still fall on the left border; the end is then kept
    // from lying before a run that began at left + 1.
    const int x_end = std::max(span.get_x(s + 1), left + 1);
    const bool last = s == end - 1;
    // A run goes on until the view ends, a gap follows or the level changes, so a long level costs
    // a single line.
    if (last || !valid(s + 1) || bit(s + 1) != level)
    {
      // Inside the view the next sample draws the edge at x_end. After the last visible sample no
      // further pass comes, so its line either runs one pixel on or gets the edge right here.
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
  // Held by reference, with m_pointers aimed into the same buffers: the rows must outlive this
  // object and must not be resized meanwhile.
  const std::vector<BYTES>& m_rows;
  std::vector<const unsigned char*> m_pointers;
  explicit VALUES(const std::vector<BYTES>& rows) : m_rows(rows)
  {
    for (const BYTES& row : rows)
      m_pointers.push_back(row.data());
  }
  // Nothing here checks s against the row length; callers test it with valid() or pass a sample
  // known to exist.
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
  // A crossing is at most 6 pixels wide and never wider than a sample: 3.5 pixels per sample give
  // 3, and 0.25 gives 0, which makes it a vertical line.
  const int slant = pps < 6.0 ? static_cast<int>(pps) : 6;
  const VALUES values(rows);
  auto valid = [&](int s) { return s >= 0 && s < depth && mask[static_cast<size_t>(s)] != 0; };
  // 3. The shape pen.
  painter->setPen(style.m_shape_pen);

  // 7. The text of a run, when it fits between its start and its end point.
  auto draw_text = [&](int value_sample, int from, int to, int set)
  {
    QString shown;
    // The callback fills in the text and its result picks the pen. The index set is 0 for a run
    // closed by a crossing inside the view and 1 for one closed by a gap or the view's end.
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
        // The left half of this crossing lies outside the view, so only the half opening from mid
        // is drawn. The change is noticed because run_value starts at the sample before the view.
        painter->drawLine(x + slant / 2, bottom, x, mid);
        painter->drawLine(x, mid, x + slant / 2, top);
        run = x + slant / 2 + 1;
      }
      else
      {
        // The previous run stopped half a slant early, which centres the crossing on the change:
        // for x 100 and slant 6 its lines end at 97, the crossing spans 97 to 103 and the next run
        // starts at 104. The old run's text must be drawn before run and run_value move on.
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
      // Stops short to leave room for the crossing, or goes one pixel on when no change follows.
      const int end_point = next_differs ? x_end - slant / 2 : x_end + 1;
      painter->drawLine(run, top, end_point, top);
      painter->drawLine(run, bottom, end_point, bottom);
      if (next_differs && last)
      {
        // The change lies just past the view, so the run closes to a point at the border with the
        // left half of a crossing.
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

void paint_chart(int type, const std::vector<BYTES>& rows, const BYTES& mask, const WEXA_WAVE_SPAN& span,
                 const QRect& rect, const WEXA_WAVE_STYLE& style, QPainter* painter)
{
  if (rect.isEmpty() || rect.right() - rect.left() < 2)
    return;
  // 1. The plot rectangle, the gap between bars and the colour.
  const int left = rect.left();
  const int top = rect.top() + 2;
  const int bottom = rect.bottom() - 2;
  const double pps = span.m_pps;
  const int first = span.m_first;
  const int end = span.m_end;
  const int depth = span.m_depth;
  const int gap = pps < 6.0 ? static_cast<int>(pps) : 6;
  // Type 8 is unsigned bars, 10 signed bars, 11 a signed line; any other type is drawn as an
  // unsigned line.
  const bool is_signed = type == 10 || type == 11;
  const bool bars = type == 8 || type == 10;
  const VALUES values(rows);
  const int width = static_cast<int>(rows.size());
  auto valid = [&](int s) { return s >= 0 && s < depth && mask[static_cast<size_t>(s)] != 0; };
  auto value = [&](int s) -> double
  {
    // Passing through uint32_t keeps the value between 0 and 4294967295, so a set top bit does not
    // make it negative.
    return is_signed ? values.at(s).to_signed_int()
                     : static_cast<double>(static_cast<uint32_t>(values.at(s).to_unsigned_int()));
  };
  // 2. Unsigned: up to 2^width - 1 over the height. 3. Signed: both ways
  // from the middle line, up to 2^(width - 1) - 1 (at least 1).
  const double max = is_signed ? std::max(std::ldexp(1.0, std::max(width - 1, 1)) - 1.0, 1.0)
                               : std::max(std::ldexp(1.0, width) - 1.0, 1.0);
  // For 8 bits and h 16, the value 128 rises 128 / 255 * 16, cut to 8 pixels, above bottom. Full
  // scale rises 16, one pixel above top, where the rectangle still has room.
  const int h = bottom - top + 1;
  const int y0 = top + (bottom - top) / 2;
  auto y_of = [&](double v)
  { return is_signed ? y0 - static_cast<int>(v / max * (y0 - top + 1)) : bottom - static_cast<int>(v / max * h); };
  const QColor colour = style.m_shape_pen.color();
  painter->setPen(style.m_shape_pen);
  if (bars)
  {
    for (int s = first; s < end; ++s)
    {
      if (!valid(s))
        continue;
      const double v = value(s);
      const int x = span.get_x(s);
      const int x1 = x + gap / 2;
      // At 40 pixels per sample the bar runs from x + 3 to x + 37. Below 6 the gap takes up the
      // whole pixels and x2 equals x1, which still leaves a bar one pixel wide.
      const int x2 = x + gap / 2 + static_cast<int>(pps) - gap;
      if (!is_signed)
        painter->fillRect(QRect(QPoint(x1, y_of(v)), QPoint(x2, bottom)), colour);
      else
      {
        const int hb = static_cast<int>(std::fabs(v) / max * (y0 - top + 1));
        if (v >= 0)
          painter->fillRect(QRect(QPoint(x1, y0 - hb), QPoint(x2, y0)), colour);
        else
          painter->fillRect(QRect(QPoint(x1, y0), QPoint(x2, y0 + hb)), colour);
      }
    }
  }
  else
  {
    // Points at the samples' centres; the lead-in from the left edge.
    auto point_x = [&](int s) { return static_cast<int>(left + static_cast<int>(pps / 2) + (s - first) * pps); };
    bool previous = false;
    int px = 0, py = 0;
    if (first > 0 && valid(first - 1) && valid(first))
    {
      // The line enters at the left edge, halfway in height between the hidden sample and the
      // first visible one; the lead-out at the right does the same with the sample after the view.
      px = point_x(first) - static_cast<int>(pps / 2);
      py = (y_of(value(first - 1)) + y_of(value(first))) / 2;
      previous = true;
    }
    for (int s = first; s < end; ++s)
    {
      if (!valid(s))
        continue;
      const int x = point_x(s);
      const int y = y_of(value(s));
      if (s > 0 && valid(s - 1) && previous)
        painter->drawLine(px, py, x, y);
      // Three pixels mark the point itself, so a valid sample between two invalid ones stays
      // visible without a connecting line.
      painter->drawLine(x, y - 1, x, y + 1);
      px = x;
      py = y;
      previous = true;
    }
    // The lead-out to the right edge of the last visible sample.
    if (end < depth && end > first && valid(end - 1) && valid(end))
      painter->drawLine(px, py, span.get_x(end), (y_of(value(end - 1)) + y_of(value(end))) / 2);
  }
  if (is_signed)
  {
    // Drawn last, so that the zero line lies over the bars.
    QPen zero(style.m_zero_line, 0);
    zero.setCosmetic(true);
    painter->setPen(zero);
    painter->drawLine(left, y0, rect.right(), y0);
  }
}

void paint_ruler(const WEXA_TIME_AXIS_STATE& state, int step, const QRect& rect, QPainter* painter, int column,
                 int header_row, int master_sample)
{
  // The ruler area; nothing narrower than 2 pixels.
  const QRect area(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
  if (area.isEmpty() || area.width() < 2)
    return;
  WEXA_WAVE_SPAN span = state.m_span;
  if (column == 22)
  {
    // The single sample at master_sample is stretched over the whole area. The loops below include
    // m_end, so both of its borders are visited.
    span.m_pps = area.width();
    span.m_first = master_sample;
    span.m_end = master_sample + 1;
    span.m_left = area.left();
  }
  const bool value_column = column == 22;
  // A step of 1 makes this 0, which is why it is tested before being used as a divisor.
  const int half = step / 2;
  const int t = state.m_trigger;
  const int seg = state.m_segment_size;
  const int depth = span.m_depth;
  const WEXA_TIME_FORMAT& format = state.m_format;
  QPen tick_pen(LMTQ_COLOR(296).get_color(), 0);
  tick_pen.setCosmetic(true);
  auto tick = [&](int x, int length)
  {
    if (!step)
      return;  // no ticks without pixels per sample
    painter->setPen(tick_pen);
    painter->drawLine(x, area.bottom(), x, area.bottom() - (length - 1));
  };
  int first_right = 0;
  bool labelled = false;
  // A label centred on x, inside the area; false ends the ruler.
  auto label = [&](const QString& text, int x, bool segment)
  {
    const QFont font = LMTQ_FONT(segment ? 64 : 62).get_font();
    const int width = QFontMetrics(font).boundingRect(text).width() + 2;
    if (width > area.width())
      return false;
    // Centred first, then pushed inside: a label at the left border would begin half its width
    // outside. A text about as wide as the area can still stick out by a pixel after both moves,
    // which the intersection below cuts off.
    QRect box(x - width / 2, area.top(), width, area.height());
    if (box.left() < area.left() + 1)
      box.moveLeft(area.left() + 1);
    if (box.right() > area.right() - 1)
      box.moveRight(area.right() - 1);
    if (value_column && labelled && box.left() < first_right)
      return false;
    box &= area;
    box.translate(0, -1);
    if (!labelled)
      first_right = box.right();
    labelled = true;
    painter->save();
    painter->setFont(font);
    painter->setPen(LMTQ_COLOR(segment ? 308 : 307).get_color());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
    return true;
  };

  if (header_row == 1 && state.m_segment_mode == WEXA_SEGMENTS_BREAKS)
  {
    // 1. Counting breaks from sample 0 on; labels from the first visible sample on.
    int counter = 0;
    int last = span.m_first;
    // Starts at sample 0 to count the breaks left of the view. With breaks at 100 and 200 and the
    // view starting at 150, the first label is 1 and the one at 200 is 2.
    for (int s = 0; s <= span.m_end; ++s)
    {
      const bool is_break = s < depth && state.m_log && state.m_log->is_break_previous(s);
      if (is_break)
        ++counter;
      // The end of the data counts as one more border, closing the last segment.
      if (s == depth)
        ++counter;
      if (s < span.m_first)
        continue;
      const int x = span.get_x(s);
      if (s == span.m_first)
      {
        tick(x, 5);
        if (!label(format.format_sample_offset(counter, false, true), x, true))
          return;
        continue;
      }
      if (is_break || s == depth)
      {
        tick(x, 5);
        // A break closer than step samples to the last label keeps its tick but gets no number.
        if (value_column || s - last >= step)
        {
          if (!label(format.format_sample_offset(counter, false, true), x, true))
            return;
          last = s;
        }
      }
    }
    return;
  }

  // 2. Offsets from the trigger, or numbers of fixed-size segments.
  const bool segments = header_row == 1;
  // The size is a divisor below.
  if (segments && seg <= 0)
    return;
  for (int s = span.m_first; s <= span.m_end; ++s)
  {
    const int o = s - t;
    if (segments && o % seg != 0 && s != span.m_first)
      continue;
    const bool is_label = value_column || (step != 0 && o % step == 0);
    const int x = span.get_x(s);
    // With step 10, offset 20 gets the long tick, 15 the middle one and 17 the short one. Negative
    // offsets work too, as only a remainder of zero is tested.
    tick(x, is_label || (segments && o % seg == 0) ? 5 : (half && o % half == 0 ? 3 : 2));
    if (!is_label)
      continue;
    QString text;
    if (segments)
      text = format.format_sample_offset(o / seg, false, true);
    else
    {
      // The callback supplies the number shown, while o still decides where the labels stand.
      const int p = state.m_segment_mode == WEXA_SEGMENTS_FIXED && state.m_segment_sample
                        ? state.m_segment_sample(s, nullptr)
                        : o;
      text = format.format_sample_offset(p, false, false);
    }
    if (!label(text, x, segments))
      return;
  }
}

void paint_trigger_marker(const WEXA_TIME_AXIS_STATE& state, const QRect& area, QPainter* painter)
{
  const KRN_DATA_LOG* log = state.m_log;
  if (!log)
    return;
  const WEXA_WAVE_SPAN& span = state.m_span;
  const int t = log->get_data_trigger_position();
  auto line = [&](const QColor& colour, int s)
  {
    painter->setPen(QPen(colour, 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    const int x = static_cast<int>(area.left() + (s - span.m_first) * span.m_pps);
    painter->drawLine(x, area.top() - 1, x, area.bottom() + 3);
  };
  const QColor trigger = LMTQ_COLOR(297).get_color();
  const QColor boundary = LMTQ_BRUSH(26).get_brush().color();
  // The view's end can equal the depth, so the log is asked no further than its last sample. An
  // empty log gives -1 and the loops using this limit do not run.
  const int last = std::min(span.m_end, log->get_data_sample_depth() - 1);
  switch (state.m_segment_mode)
  {
  case WEXA_SEGMENTS_NONE:
    if (t >= 0 && span.m_first <= t && t <= span.m_end)
      line(trigger, t);
    break;
  case WEXA_SEGMENTS_FIXED:
  {
    const int size = state.m_segment_size;
    if (t < 0 || size <= 0)
      break;
    // Boundaries are left out when segments are 2 pixels or narrower: 128 samples at 0.01 pixels
    // make 1.28.
    if (size * span.m_pps > 2.0)
      for (int s = span.m_first; s <= span.m_end; ++s)
        if (s % size == 0)
          line(boundary, s);
    // A trigger on a multiple of the segment size gets no line of its own, since the boundary
    // stands there.
    for (int s = span.m_first; s <= last; ++s)
      if (s % size != 0 && log->is_bit_trigger(s))
        line(trigger, s);
    break;
  }
  case WEXA_SEGMENTS_BREAKS:
    // All boundaries are drawn before the triggers, so a trigger line comes out on top where both
    // fall on one sample.
    for (int s = span.m_first; s <= last; ++s)
      if (log->is_break_previous(s))
        line(boundary, s);
    for (int s = span.m_first; s <= last; ++s)
      if (log->is_bit_trigger(s))
        line(trigger, s);
    break;
  }
}

}  // namespace wexa_literal
