// The time axis of the waveform column; see wexa_time_axis.h.
#include "view/waveforms/wexa_time_axis.h"

#include "view/waveforms/wexa_wave_canvas.h"

#include <kernov/krn_data_log.h>
#include <lumtor/lmtq_style.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>

namespace
{

// Floor and ceiling of a / b for b > 0.
long long floor_div(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Integer division truncates toward zero, which is wrong for samples before the trigger. Here
// floor_div(-7, 5) is -(11 / 5) = -2, and ceil_div(-7, 5) is -floor_div(7, 5) = -1.
long long ceil_div(long long a, long long b) { return -floor_div(-a, b); }

// Whether [from, to) holds a multiple of m (m > 0).
bool holds_multiple(long long from, long long to, long long m)
{
  // Compares the last multiple below `to` with the first one from `from` on. For m = 5, [11, 15)
  // gives 2 >= 3, no; [11, 16) gives 3 >= 3, yes.
  return to > from && floor_div(to - 1, m) >= ceil_div(from, m);
}

QPen cosmetic_pen(const QColor& colour)
{
  QPen pen(colour, 0, Qt::SolidLine);
  // A cosmetic pen keeps its width whatever the painter's scale.
  pen.setCosmetic(true);
  return pen;
}

// A vertical one-pixel line in a solid colour; as a rectangle where that
// gives the same pixels (a painter that maps a unit to a pixel), which Qt
// draws at a fraction of a line's cost per pixel.
void vertical_line(QPainter* painter, const QColor& colour, int x, int y0, int y1)
{
  // The rectangle's height needs ordered ends. Both end pixels belong to the line, hence the + 1
  // below.
  if (y1 < y0)
    std::swap(y0, y1);
  if (WEXA_WAVE_CANVAS::can_draw(painter, cosmetic_pen(colour), cosmetic_pen(colour)))
    painter->fillRect(QRect(x, y0, 1, y1 - y0 + 1), colour);
  else
  {
    painter->setPen(cosmetic_pen(colour));
    painter->drawLine(x, y0, x, y1);
  }
}

// The marks of a ruler row as they are laid out, in drawing order.
class RULER_MARKS
{
public:
  RULER_MARKS(const QRect& area, std::vector<WEXA_RULER_MARK>* out) : m_area(area), m_out(out) {}
  // A tick of `length` pixels at x, ending at the area's bottom.
  void tick(int x, int length)
  {
    // The layout code passes 0 for a pixel column without a tick, so such calls must add no mark.
    if (length <= 0)
      return;
    WEXA_RULER_MARK mark;
    mark.m_x = x;
    mark.m_length = length;
    m_out->push_back(mark);
  }
  // A label at x; false (the ruler ends) when it is wider than the area or
  // would start left of min_left.
  bool label(const QString& text, int x, bool segment, int min_left, int* right_edge)
  {
    // paint_ruler picks the font by the same rule. The two must agree, or the box measured here
    // would not fit the text drawn there.
    const QFont font = LMTQ_FONT(segment ? 64 : 62).get_font();
    const int width = QFontMetrics(font).boundingRect(text).width() + 2;
    if (width > m_area.width())
      return false;
    QRect box(x - width / 2, m_area.top(), width, m_area.height());
    // The box is pushed inside the area, one pixel off either edge. The right edge is handled last
    // and wins when a label is too wide for both margins; the intersection below then crops what
    // sticks out.
    if (box.left() < m_area.left() + 1)
      box.moveLeft(m_area.left() + 1);
    if (box.right() > m_area.right() - 1)
      box.moveRight(m_area.right() - 1);
    // Tested after the shifts, because they can move a label into the one before it.
    if (box.left() < min_left)
      return false;
    box &= m_area;
    box.translate(0, -1);
    if (right_edge)
      *right_edge = box.right();
    WEXA_RULER_MARK mark;
    // The mark keeps the sample's own x even when its box was shifted.
    mark.m_x = x;
    mark.m_text = text;
    mark.m_segment = segment;
    mark.m_box = box;
    m_out->push_back(mark);
    return true;
  }

private:
  QRect m_area;
  std::vector<WEXA_RULER_MARK>* m_out;
};

}  // namespace

int WEXA_TIME_AXIS::get_label_step() const
{
  const WEXA_WAVE_SPAN& span = m_state.m_span;
  // The text at the span's end, one letter longer, stands for the width of a label. The step
  // therefore changes with both the zoom and the size of the numbers shown.
  const QString text = m_state.m_format.format_sample_offset(span.m_end, false, false) + QStringLiteral("M");
  return wexa_get_ruler_label_step(span.m_pps, QFontMetrics(m_state.m_font).boundingRect(text).width());
}

int WEXA_TIME_AXIS::get_segment_index(int sample) const
{
  const KRN_DATA_LOG* log = m_state.m_log;
  if (!log || sample < 0)
    return 0;
  // The sample itself is counted, so a break starts its own segment: with breaks at 100 and 200,
  // sample 99 is in segment 0 and sample 100 in segment 1. Samples past the data count as the last
  // one.
  const int end = std::min(sample + 1, log->get_data_sample_depth());
  if (const KRN_TRANSITION_INDEX* breaks = log->get_break_index())
    return breaks->count(0, end);
  int count = 0;
  // Without an index each sample from 0 on is tested, so the cost grows with the position.
  for (int s = 0; s < end; ++s)
    count += log->is_break_previous(s) ? 1 : 0;
  return count;
}

void WEXA_TIME_AXIS::get_reference(int sample, int* offset, int* segment) const
{
  switch (m_state.m_segment_mode)
  {
  // The callback returns the offset and may write the segment through the pointer. Setting the
  // segment to 0 first keeps it defined when no callback is set.
  case WEXA_SEGMENTS_FIXED:
    *segment = 0;
    *offset = m_state.m_segment_sample ? m_state.m_segment_sample(sample, segment) : sample;
    return;
  // Only the segment number depends on the breaks; the offset is still counted from the trigger,
  // not from the segment's start.
  case WEXA_SEGMENTS_BREAKS:
    *offset = sample - m_state.m_trigger;
    *segment = get_segment_index(sample);
    return;
  case WEXA_SEGMENTS_NONE:
    break;
  }
  *offset = sample - m_state.m_trigger;
  *segment = 0;
}

void WEXA_TIME_AXIS::get_time_bar_text(const std::vector<int>& bars, int index, QString* offset_text,
                                       QString* segment_text) const
{
  // A bad index leaves both texts as the caller had them.
  if (index < 0 || index >= static_cast<int>(bars.size()))
    return;
  int offset = 0, segment = 0;
  get_reference(bars[static_cast<size_t>(index)], &offset, &segment);
  const bool sign = index != 0;
  // Bar 0 is the master and shows its own position. The others show their signed distance from it:
  // with the master at offset 100, a bar at 130 gives 30 and one at 80 gives -20.
  if (sign)
  {
    int master_offset = 0, master_segment = 0;
    get_reference(bars[0], &master_offset, &master_segment);
    offset -= master_offset;
    segment -= master_segment;
  }
  const WEXA_TIME_FORMAT& format = m_state.m_format;
  if (offset_text)
    *offset_text = format.format_sample_offset(offset, sign, false);
  // Without segments this text is left untouched, which paint_time_bar_band relies on to put in
  // its own zero.
  if (segment_text && m_state.m_segment_mode != WEXA_SEGMENTS_NONE)
    *segment_text = format.format_sample_offset(segment, sign, true);
}

QRect WEXA_TIME_AXIS::get_label_rect(QPainter* painter, const QRect& bounds, const QString& text, int x)
{
  // Measured with the painter's current font, so the caller has to set the label's font first.
  const int width = painter->fontMetrics().boundingRect(text).width() + 2;
  QRect box(x - width / 2, bounds.top(), width, bounds.height());
  if (box.right() > bounds.right())
    box.moveRight(bounds.right());
  // The left edge is handled last: a text wider than the bounds keeps its beginning and loses its
  // end.
  if (box.left() < bounds.left())
    box.moveLeft(bounds.left());
  return box & bounds;
}

void WEXA_TIME_AXIS::paint_ruler(const QRect& rect, QPainter* painter, int column, int header_row,
                                 int master_sample) const
{
  const QRect area(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
  // The layout is complete before anything is drawn. It stops at the first label that does not
  // fit, so the marks found up to there are still painted.
  const std::vector<WEXA_RULER_MARK> marks = get_ruler_marks(rect, column, header_row, master_sample, get_label_step());
  if (marks.empty())
    return;
  // Ticks through a canvas where it can, flushed before each label.
  const QPen pen = cosmetic_pen(LMTQ_COLOR(296).get_color());
  const bool canvas_ok = WEXA_WAVE_CANVAS::can_draw(painter, pen, pen);
  WEXA_WAVE_CANVAS canvas;
  if (canvas_ok)
  {
    // A tick's x is not limited to the area as a label's box is, so the canvas is widened to the
    // rightmost mark.
    int right = area.right();
    for (const WEXA_RULER_MARK& mark : marks)
      right = std::max(right, mark.m_x);
    canvas.begin(painter, QRect(QPoint(area.left() - 1, area.top() - 1), QPoint(right + 2, area.bottom() + 1)), pen,
                 pen);
  }
  for (const WEXA_RULER_MARK& mark : marks)
  {
    // A null text is what tells a tick from a label, as RULER_MARKS::tick never sets one.
    if (mark.m_text.isNull())
    {
      const int y0 = area.bottom();
      // Both ends are drawn, so a length of 5 runs from the bottom to 4 pixels above it.
      const int y1 = area.bottom() - (mark.m_length - 1);
      if (canvas_ok)
        canvas.line(0, mark.m_x, y0, mark.m_x, y1);
      else
      {
        painter->setPen(pen);
        painter->drawLine(mark.m_x, y0, mark.m_x, y1);
      }
      continue;
    }
    if (canvas_ok)
      canvas.flush();
    painter->save();
    painter->setFont(LMTQ_FONT(mark.m_segment ? 64 : 62).get_font());
    painter->setPen(LMTQ_COLOR(mark.m_segment ? 308 : 307).get_color());
    painter->drawText(mark.m_box, Qt::AlignLeft | Qt::AlignVCenter, mark.m_text);
    painter->restore();
  }
  if (canvas_ok)
    canvas.end();
}

std::vector<WEXA_RULER_MARK> WEXA_TIME_AXIS::get_ruler_marks(const QRect& rect, int column, int header_row,
                                                             int master_sample, int step) const
{
  std::vector<WEXA_RULER_MARK> marks;
  const QRect area(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
  if (area.isEmpty() || area.width() < 2)
    return marks;
  WEXA_WAVE_SPAN span = m_state.m_span;
  // The Value column shows a single sample, the master's, stretched over the full width. As the
  // walk includes the end, the sample after it is visited too.
  if (column == 22)
  {
    span.m_pps = area.width();
    span.m_first = master_sample;
    span.m_end = master_sample + 1;
    span.m_left = area.left();
  }
  const bool value_column = column == 22;
  const int half = step / 2;
  const int t = m_state.m_trigger;
  const int seg = m_state.m_segment_size;
  const int first = span.m_first;
  const int end = span.m_end;  // the walk includes it
  if (end < first)
    return marks;
  const WEXA_TIME_FORMAT& format = m_state.m_format;
  RULER_MARKS row(area, &marks);
  // Without a step there are no ticks at all: this becomes 0, longest() returns 0, and tick()
  // drops the mark.
  const int tick_of_label = step ? 5 : 0;
  int label_right = 0;
  bool labelled_once = false;
  // A label; false ends the ruler. In the Value column a later label must
  // not start left of the first one's end.
  auto label = [&](const QString& text, int x, bool segment)
  {
    int right = 0;
    if (!row.label(text, x, segment, value_column && labelled_once ? label_right : INT_MIN, &right))
      return false;
    if (!labelled_once)
      label_right = right;
    labelled_once = true;
    return true;
  };

  if (header_row == 1 && m_state.m_segment_mode == WEXA_SEGMENTS_BREAKS)
  {
    // Segment numbers where the log marks a break, and at the end of the data.
    const KRN_DATA_LOG* log = m_state.m_log;
    const int depth = span.m_depth;
    // The depth is not a sample, so it is counted as one past the last segment: with depth 300 and
    // breaks at 100 and 200, the end is labelled 2 + 1 = 3.
    auto counter = [&](int s) { return get_segment_index(std::min(s, depth - 1)) + (s == depth ? 1 : 0); };
    const KRN_TRANSITION_INDEX* breaks = log ? log->get_break_index() : nullptr;
    // A position past the depth comes back unchanged, which ends the loop below instead of finding
    // the depth again forever.
    auto next_event = [&](int s)
    {
      // The first segment start or the depth at or after s.
      if (s > depth)
        return s;
      int next = depth;
      if (breaks)
        next = breaks->get_next(s);
      else if (log)
      {
        next = s;
        while (next < depth && !log->is_break_previous(next))
          ++next;
      }
      return std::min(next, depth);
    };
    int last_label = first;
    // The first visible sample is marked whether or not a segment starts there, so that the row
    // names the segment the view begins in.
    if (step)
      row.tick(span.get_x(first), 5);
    if (!label(format.format_sample_offset(counter(first), false, true), span.get_x(first), true))
      return marks;
    int s = next_event(first + 1);
    while (s <= end && s <= depth)
    {
      const int x = span.get_x(s);
      if (value_column || s - last_label >= step)
      {
        if (step)
          row.tick(x, 5);
        if (!label(format.format_sample_offset(counter(s), false, true), x, true))
          return marks;
        last_label = s;
        s = next_event(s + 1);
        continue;
      }
      // Ticks only until a label may follow: one per pixel column.
      if (step)
        row.tick(x, 5);
      // Breaks sharing this pixel column are skipped, but not past the sample where a label is
      // due. If the next column begins at 104 and a label may follow from 102, the search resumes
      // at 102. The s + 1 guarantees progress.
      const int after_column = span.m_pps < 1.0 ? span.get_first_sample_at(x + 1) : s + 1;
      s = next_event(std::max(s + 1, std::min(after_column, last_label + step)));
    }
    return marks;
  }

  // Offsets from the trigger (header row 2), or segment numbers at the
  // starts of fixed-size segments (header row 1).
  const bool segments = header_row == 1;
  if (segments && seg <= 0)
    return marks;
  // In the segment row the first visible sample counts too, even in the middle of a segment.
  auto is_considered = [&](long long s) { return !segments || s == first || (s - t) % seg == 0; };
  auto is_labelled = [&](long long s) { return is_considered(s) && (value_column || (step && (s - t) % step == 0)); };
  // The longest tick of the considered samples in [from, to).
  auto longest = [&](long long from, long long to)
  {
    if (!step || to <= from)
      return 0;
    if (!segments)
    {
      if (value_column && from <= first && first < to)
        return 5;
      // For a step of 10 and the trigger at 0, a column covering 19 to 20 gets 5 pixels, 14 to 15
      // gets 3 for the half step, and 11 to 13 gets 2. A step of 1 has no half, so `half` is
      // checked before it divides.
      if (holds_multiple(from - t, to - t, step))
        return 5;
      if (half && holds_multiple(from - t, to - t, half))
        return 3;
      return 2;
    }
    // Segment starts get the full length. Otherwise only the first visible sample earns a tick,
    // its length set by its own offset, and other columns get none.
    if (holds_multiple(from - t, to - t, seg))
      return 5;
    if (from <= first && first < to)
      return is_labelled(first) ? 5 : ((half && (first - t) % half == 0) ? 3 : 2);
    return 0;
  };
  auto label_text = [&](long long s)
  {
    const int o = static_cast<int>(s - t);
    if (segments)
      return format.format_sample_offset(o / seg, false, true);
    // Only the offset is wanted here, so the callback is given a null segment pointer and has to
    // accept it.
    const int p = m_state.m_segment_mode == WEXA_SEGMENTS_FIXED && m_state.m_segment_sample
                      ? m_state.m_segment_sample(static_cast<int>(s), nullptr)
                      : o;
    return format.format_sample_offset(p, false, false);
  };
  // The labelled samples of [from, to), in order.
  auto labelled_in = [&](long long from, long long to, std::vector<long long>* out)
  {
    out->clear();
    if (value_column)
    {
      for (long long s = from; s < to; ++s)
        if (is_considered(s))
          out->push_back(s);
      return;
    }
    if (!step)
      return;
    // Walks the multiples of the step counted from the trigger: with the trigger at 100 and a step
    // of 50, [190, 260) starts at k = 2 and yields 200 and 250.
    for (long long k = ceil_div(from - t, step); k * step + t < to; ++k)
      if (is_labelled(k * step + t))
        out->push_back(k * step + t);
    if (from <= first && first < to && is_labelled(first) && (out->empty() || out->front() != first))
      out->insert(std::lower_bound(out->begin(), out->end(), static_cast<long long>(first)), first);
  };

  std::vector<long long> labels;
  long long s = first;
  while (s <= end)
  {
    // The samples of this pixel column.
    const int x = span.get_x(static_cast<int>(s));
    // Below one pixel per sample several samples share a column and are handled together;
    // otherwise each has its own. The limit is end + 1 because the end itself is still visited.
    long long column_end = span.m_pps < 1.0 ? span.get_first_sample_at(x + 1) : s + 1;
    column_end = std::min<long long>(column_end, static_cast<long long>(end) + 1);
    labelled_in(s, column_end, &labels);
    long long from = s;
    for (long long at : labels)
    {
      // The tick comes before its label and covers the samples since the previous one. It is at
      // least 5 long for the labelled sample itself, which lies outside [from, at).
      row.tick(x, std::max(longest(from, at), tick_of_label));
      if (!label(label_text(at), x, segments))
        return marks;
      from = at + 1;
    }
    // Samples left after the last label. When the label was the column's last sample the range is
    // empty and no tick is added.
    row.tick(x, longest(from, column_end));
    s = column_end;
    if (segments && s <= end && !value_column && step)
    {
      // Skip to the next pixel column holding a segment start.
      const long long next_start = ceil_div(s - t, seg) * seg + t;
      // With the trigger at 0 and segments of 1000, s = 1040 jumps to 2000. A start beyond the
      // view becomes end + 1, which ends the walk.
      if (next_start > s)
        s = std::min<long long>(next_start, static_cast<long long>(end) + 1);
    }
  }
  return marks;
}

void WEXA_TIME_AXIS::paint_trigger_marker(const QRect& area, QPainter* painter) const
{
  const KRN_DATA_LOG* log = m_state.m_log;
  if (!log)
    return;
  WEXA_WAVE_SPAN span = m_state.m_span;
  // The caller's area decides where sample positions begin, not the left edge stored in the state.
  span.m_left = area.left();
  const int first = span.m_first;
  const int last_mark = std::min(span.m_end, log->get_data_sample_depth() - 1);  // marks exist below the depth
  const int t = log->get_data_trigger_position();
  const int y0 = area.top() - 1;
  const int y1 = area.bottom() + 3;
  const QPen dashed(Qt::black, 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
  const QColor trigger = LMTQ_COLOR(297).get_color();
  const QColor boundary = LMTQ_BRUSH(26).get_brush().color();
  // The lines in drawing order: segment starts, then trigger samples.
  struct LINE
  {
    bool m_trigger;
    int m_x;
  };
  std::vector<LINE> lines;
  auto line = [&](bool is_trigger, int s) { lines.push_back({is_trigger, span.get_x(s)}); };
  // Lines at the marked samples, one per pixel column (each would give the
  // same pixels); with size, not at multiples of it (segment starts).
  auto marked =
      [&](const KRN_TRANSITION_INDEX* index, bool (KRN_DATA_LOG::*is_marked)(int) const, bool is_trigger, int size)
  {
    int s = first;
    while (s <= last_mark)
    {
      int at = s;
      if (index)
        at = index->get_next(s);
      else
        while (at <= last_mark && !(log->*is_marked)(at))
          ++at;
      if (at > last_mark)
        break;
      if (size > 0 && at % size == 0)
      {
        s = at + 1;
        continue;
      }
      line(is_trigger, at);
      // At low zoom the search resumes in the next pixel column; taking at least at + 1 keeps it
      // moving.
      s = span.m_pps < 1.0 ? std::max(at + 1, span.get_first_sample_at(span.get_x(at) + 1)) : at + 1;
    }
  };
  switch (m_state.m_segment_mode)
  {
  case WEXA_SEGMENTS_NONE:
    if (t >= 0 && first <= t && t <= span.m_end)
      line(true, t);
    break;
  case WEXA_SEGMENTS_FIXED:
  {
    const int size = m_state.m_segment_size;
    if (t < 0 || size <= 0)
      break;
    // Starts 2 pixels apart or closer are left out: at half a pixel per sample, segments of 4 give
    // 2.0 and no lines, segments of 5 give 2.5 and are drawn. The trigger marks below do not
    // depend on this.
    if (size * span.m_pps > 2.0)
    {
      for (long long s = ceil_div(first, size) * size; s <= span.m_end; s += size)
        line(false, static_cast<int>(s));
    }
    marked(log->get_trigger_mark_index(), &KRN_DATA_LOG::is_bit_trigger, true, size);
    break;
  }
  case WEXA_SEGMENTS_BREAKS:
    marked(log->get_break_index(), &KRN_DATA_LOG::is_break_previous, false, 0);
    // Collected after the breaks, so a trigger line covers a break line in the same pixel column.
    marked(log->get_trigger_mark_index(), &KRN_DATA_LOG::is_bit_trigger, true, 0);
    break;
  }
  if (lines.empty())
    return;
  painter->save();
  // Every line has the same length and top, so the same dashes: many are
  // set as pixels of one image where the painter allows, a few drawn.
  const int few = 8;
  // Few lines, translucent colours or a painter that does not map exactly to pixels take the
  // drawLine path below.
  if (static_cast<int>(lines.size()) > few && WEXA_WAVE_CANVAS::is_pixel_exact(painter) && trigger.alpha() == 255 &&
      boundary.alpha() == 255)
  {
    QPen a = dashed, b = dashed;
    a.setColor(boundary);
    b.setColor(trigger);
    WEXA_WAVE_CANVAS canvas;
    int left = lines.front().m_x, right = left;
    for (const LINE& l : lines)
    {
      left = std::min(left, l.m_x);
      right = std::max(right, l.m_x);
    }
    canvas.begin(painter, QRect(QPoint(left, y0 - 1), QPoint(right, y1 + 1)), a, b);
    // The dash pattern is worked out once for y0 to y1 and reused for each line. Pen 0 is the
    // segment colour and pen 1 the trigger colour, in the order given to begin().
    const std::vector<int> rows = WEXA_WAVE_CANVAS::column_pattern(painter, dashed, y0, y1);
    for (const LINE& l : lines)
      canvas.column(l.m_trigger ? 1 : 0, l.m_x, rows);
    canvas.end();
  }
  else
  {
    for (const LINE& l : lines)
    {
      QPen pen = dashed;
      pen.setColor(l.m_trigger ? trigger : boundary);
      painter->setPen(pen);
      painter->drawLine(l.m_x, y0, l.m_x, y1);
    }
  }
  painter->restore();
}

void WEXA_TIME_AXIS::paint_data_bounds(const QRect& area, bool horizontal_grid, QPainter* painter) const
{
  const WEXA_WAVE_SPAN& span = m_state.m_span;
  const int depth = span.m_depth;
  const QColor colour = LMTQ_COLOR(298).get_color();
  const int top = area.top() - 2;
  const int bottom = area.bottom() + (horizontal_grid && depth != 0 ? 3 : 4);
  painter->save();
  // Each bound shows only while the view touches that end of the data, as a line two pixels wide.
  // A view of the whole log has both.
  if (span.m_first == 0)
  {
    vertical_line(painter, colour, area.left() - 1, top, bottom);
    vertical_line(painter, colour, area.left(), top, bottom);
  }
  if (span.m_end == depth)
  {
    vertical_line(painter, colour, area.right() - 1, top, bottom);
    vertical_line(painter, colour, area.right(), top, bottom);
  }
  painter->restore();
}

void WEXA_TIME_AXIS::paint_time_bar_band(const QRect& rect, const WEXA_TIME_BAR_BAND& band, QPainter* painter) const
{
  painter->save();
  // 1. The band: filled, with a line down its left edge.
  QRect area(QPoint(rect.left() - 2, rect.top() - 2), QPoint(rect.right(), rect.bottom() - 1));
  painter->fillRect(area, LMTQ_BRUSH(22).get_brush());
  vertical_line(painter, LMTQ_BRUSH(26).get_brush().color(), area.left(), area.top(), area.bottom());
  // The labels are clamped to this area, so moving its left edge keeps them off the line just
  // drawn.
  area.setLeft(area.left() + 1);
  const int step = get_label_step();
  // The grid below divides by the step, so a step of 0 ends here with just the band. Each early
  // return has to undo the save() above.
  if (area.isEmpty() || step == 0)
  {
    painter->restore();
    return;
  }
  const WEXA_WAVE_SPAN& span = m_state.m_span;
  // The view's sample_to_x: the span's left edge is the first visible sample's.
  auto x_of = [&](int s) { return span.get_x(s); };

  // 2. The vertical grid below the header.
  if (band.m_show_vertical_grid)
  {
    const int grid_top =
        area.top() + (band.m_data_page_bands ? 38 : 23) + (band.m_one_sample_segments ? 0 : 20) + band.m_row1_height;
    const QColor grid = LMTQ_COLOR(300).get_color();
    // Starts at the first multiple of the step in view: from sample 130 with a step of 50, the
    // first line is at 150. The span's end gets none.
    for (long long s = ceil_div(span.m_first, step) * step; s < span.m_end; s += step)
      vertical_line(painter, grid, x_of(static_cast<int>(s)), grid_top, band.m_bottom);
  }

  // 3. Without bars an invitation.
  if (band.m_bars.empty())
  {
    painter->setPen(LMTQ_PEN(27).get_pen());
    painter->drawText(area, Qt::AlignCenter, QStringLiteral("click to insert time bar"));
    painter->restore();
    return;
  }

  // 4. The bars, the master last so that its labels lie above the others'.
  const int count = static_cast<int>(band.m_bars.size());
  const QColor bar_colour = LMTQ_COLOR(296).get_color();
  // With a single bar, k = 1 gives index 0 directly, so the master is still drawn once.
  for (int k = 1; k <= count; ++k)
  {
    const int index = k % count;  // 1, 2, ..., count - 1, then 0
    const bool master = index == 0;
    const int sample = band.m_bars[static_cast<size_t>(index)];
    const bool on_end = sample == span.m_end;
    int x = x_of(sample);
    const bool at_start = m_state.m_segment_mode == WEXA_SEGMENTS_FIXED
                              ? (m_state.m_segment_size > 0 && sample % m_state.m_segment_size == 0)
                              : sample == m_state.m_trigger;
    // At the span's end the bar moves left, as a move to the right would take it out of view.
    if (at_start)
      x += on_end ? -1 : 1;  // beside the segment or trigger line, so that both show
    const QFont offset_font = LMTQ_FONT(master ? 61 : 62).get_font();
    const QFont segment_font = LMTQ_FONT(master ? 63 : 64).get_font();
    const int font_height = QFontMetrics(offset_font).height();
    // Skips bars scrolled out of view, and all of them when the band is no taller than the label's
    // font.
    if (!area.contains(x, area.top() + font_height))
      continue;
    vertical_line(painter, bar_colour, x, area.top() + font_height, area.bottom());
    if (master)
      vertical_line(painter, bar_colour, on_end ? x + 1 : x - 1, area.top() + font_height, area.bottom());
    QString offset_text, segment_text;
    get_time_bar_text(band.m_bars, index, &offset_text, &segment_text);
    // Empty when the log is shown without segments, since get_time_bar_text then writes none.
    if (segment_text.isEmpty())
      segment_text = master ? QStringLiteral("0") : QStringLiteral("+0");
    auto draw_label = [&](const QString& text, const QFont& font, const QColor& colour, const QRect& bounds)
    {
      // The font must be set before get_label_rect, which measures with the painter's font.
      painter->setFont(font);
      painter->setPen(colour);
      painter->drawText(get_label_rect(painter, bounds, text, x), Qt::AlignLeft | Qt::AlignTop, text);
    };
    const QColor time_colour = LMTQ_COLOR(307).get_color();
    const QColor segment_colour = LMTQ_COLOR(308).get_color();
    // A hidden first row leaves only the offset, and one-sample segments leave only the segment
    // number. Otherwise both are drawn, the offset one segment-font height lower.
    if (!band.m_row1_shown)
      draw_label(offset_text, offset_font, time_colour, area);
    else if (band.m_one_sample_segments)
      draw_label(segment_text, segment_font, segment_colour, area);
    else
    {
      draw_label(segment_text, segment_font, segment_colour, area);
      draw_label(offset_text, offset_font, time_colour,
                 QRect(QPoint(area.left(), area.top() + QFontMetrics(segment_font).height()), area.bottomRight()));
    }
    if (band.m_show_time_bars)
    {
      // Continues the bar from the header down through the rows, starting 20 pixels lower when
      // segments hold more than one sample.
      vertical_line(painter, bar_colour, x, area.bottom() + (band.m_one_sample_segments ? 0 : 20), band.m_bottom);
      if (master)
        vertical_line(painter, bar_colour, x + 1, area.bottom() + band.m_row2_height, band.m_bottom);
    }
  }
  painter->restore();
}
