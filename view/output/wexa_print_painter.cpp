// The printed cells; see wexa_print_painter.h.
#include "view/output/wexa_print_painter.h"

#include "core/wexa_number.h"

#include <lumtor/lmtq_style.h>

#include <QApplication>
#include <QBrush>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>
#include <qdrawutil.h>

#include <algorithm>

namespace
{

// Paints the cells of a printed node table: column headers with sample rulers, single-bit traces,
// bus values, hatched cells and cell frames. The header entry point picks a title or leads on to
// the frame and ruler; the waveform methods draw the shared marks first and their own trace over
// them. A sample's x is the cell's left edge plus its distance from the first sample times a whole
// number of units per sample, so rulers and traces depend on the same first and last. Depth,
// trigger, segment sizes and number format come from m_state, which is read here and not changed.
QPen black_pen(Qt::PenStyle style = Qt::SolidLine)
{
  QPen pen(Qt::black, 1, style);
  pen.setCosmetic(true);
  return pen;
}

// The next power of two from k (k itself when it is one, 0 or 1).
int power_of_two_from(int k)
{
  if (k <= 1)
    return k;
  int power = 1;
  // The bound of 2^30 keeps the shift from overflowing an int; a larger k gets 2^30 back. For
  // example, 5 goes through 1, 2, 4 and returns 8.
  while (power < k && power < (1 << 30))
    power <<= 1;
  return power;
}

// The data start, the trigger and the time bars of a printed cell.
void paint_marks(QPainter* painter, const QRect& rect, int first, int last, int pps, int trigger,
                 const std::vector<unsigned char>& bar_marks, int top, int bottom)
{
  const int left = rect.left();
  if (first == 0)
  {
    painter->setPen(black_pen());
    painter->drawLine(left, rect.top() - 1, left, rect.bottom() + 1);
    painter->drawLine(left - 1, rect.top() - 1, left - 1, rect.bottom() + 1);
  }
  // A negative trigger draws nothing, and neither does one outside first to last, both ends
  // included. With first 30, trigger 35 and 20 units a sample the dotted line stands at left +
  // 100.
  if (trigger >= 0 && trigger >= first && trigger <= last)
  {
    painter->setPen(black_pen(Qt::DotLine));
    const int x = static_cast<int>((trigger - first) * static_cast<double>(pps) + left);
    painter->drawLine(x, rect.top(), x, rect.bottom() + 1);
  }
  // The trigger may have left a dotted pen set. This pen also stays set on return, so callers
  // bracket the marks with save and restore.
  painter->setPen(black_pen());
  for (int s = first, k = 0; s <= last; ++s, ++k)
  {
    // Only a mark of exactly 1 draws a bar, and samples beyond the end of bar_marks count as
    // unmarked, so a short or empty vector is accepted.
    if (s < 0 || s >= static_cast<int>(bar_marks.size()) || bar_marks[static_cast<size_t>(s)] != 1)
      continue;
    const int x = static_cast<int>(k * static_cast<double>(pps) + left);
    // The bar is broken into short dashes that start every 3 units and run from y to y + 1.
    for (int y = top; y < bottom + 3; y += 3)
      painter->drawLine(x, y, x, y + 1);
  }
}

}  // namespace

// Returns false, with nothing drawn, for a column that has no printed header. Titles use the pen
// and font the painter already has.
bool WEXA_PRINT_PAINTER::paint_print_header_cell(int column, const QRect& rect, QPainter* painter, int first,
                                                 int last) const
{
  const char* title = nullptr;
  switch (column)
  {
  case 0:
    title = "Type";
    break;
  case 1:
    title = "Alias";
    break;
  case 2:
    title = "Name";
    break;
  case 4:
    title = "Pattern";
    break;
  case 24:
    title = "Row";
    break;
  case 23:
    if (m_state.m_data_segment_size > 0 && m_state.m_segmented)
    {
      // A segmented log gets two rulers, segments above and samples below. The lower half starts
      // right under the upper one and takes the odd unit: a height of 41 splits into 20 and 21.
      const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
      const QRect lower(QPoint(rect.left(), upper.bottom() + 1), rect.bottomRight());
      paint_print_cell_frame(0, 23, upper, painter);
      paint_print_ruler(upper, painter, first, last, true);
      paint_print_cell_frame(0, 23, lower, painter);
      paint_print_ruler(lower, painter, first, last, false);
    }
    else
      paint_print_ruler(rect, painter, first, last, m_state.m_data_segment_size != 0);
    return true;
  default:
    return false;
  }
  painter->drawText(rect, Qt::AlignCenter, QString::fromLatin1(title));
  return true;
}

// Finds how many samples apart labels must stand so as not to run into each other, measured on the
// text of the last sample with one character to spare. 0 means that no sample has a whole unit of
// width; the ruler then uses 1.
int WEXA_PRINT_PAINTER::get_print_label_step(QPainter* painter, const QRect& rect, int first, int last) const
{
  const int pps = whole_pps(rect.right() - 3 - (rect.left() + 2) + 1, first, last);
  if (pps <= 0)
    return 0;
  const QString text = m_state.m_format.format_sample_offset(last, false, false) + QStringLiteral("M");
  const QRect bounds = painter->fontMetrics().boundingRect(text);
  const int w = bounds.right() - bounds.left() + 2;
  const int n = static_cast<int>(w * 1.5);
  // Rounds up the samples needed for one and a half label widths, then goes to a power of two. A
  // width of 30 gives n = 45; at 20 units a sample k is 2, raised to 3 because 40 < 45, and the
  // step is 4.
  int k = n / pps;
  if (k * pps < n)
    ++k;
  return power_of_two_from(k);
}

// In segment mode only segment starts get ticks, and the page's first sample is considered for a
// label as well; otherwise every sample from first to last is ticked.
bool WEXA_PRINT_PAINTER::paint_print_ruler(const QRect& rect, QPainter* painter, int first, int last,
                                           bool segment_mode) const
{
  if (m_state.m_depth < 1)
    return false;
  const QRect area(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
  if (area.width() < 2)
    return false;
  const int size = m_state.m_segment_size;
  int step = get_print_label_step(painter, rect, first, last);
  // The step is a divisor below, so it must not be 0. A step of 1 makes half 0, which is why the
  // tick length tests half before dividing by it.
  if (step == 0)
    step = 1;
  const int half = step / 2;
  const int pps = whole_pps(area.width(), first, last);
  // Without a trigger the offsets count from sample 0.
  const int t = std::max(m_state.m_trigger, 0);
  painter->save();
  painter->setPen(black_pen());
  double a = 0.0;
  // The position advances in the loop header, so samples skipped by continue still take up their
  // width.
  for (int s = first; s <= last; ++s, a += pps)
  {
    const int o = s - t;
    // Segments are counted from the trigger in both directions: with size 8, offsets -8, 0 and 8
    // are all starts. A size of 0 yields none, and is tested before the division.
    const bool segment_start = !segment_mode || (size > 0 && o % size == 0);
    if (!segment_start && s != first)
      continue;
    // The tick shows the sample's rank: with a step of 4, sample 8 gets a label and length 5,
    // sample 10 length 3 and sample 9 length 2. The sample number decides this, not the offset
    // from the trigger.
    int length = 0;
    if (s % step == 0)
    {
      const QString text = m_state.m_format.format_sample_offset(o, false, segment_mode);
      QRect box = painter->fontMetrics().boundingRect(text);
      box.moveTopLeft(area.topLeft());
      const int w = box.width();
      // A label wider than the whole ruler ends the loop, ticks included; break rather than
      // return, so that the painter is still restored.
      if (w > area.width())
        break;
      // Centres the label on its sample, then pushes it back inside at the page's edges. The left
      // limit is applied last and wins when both are exceeded.
      box.translate(static_cast<int>(a) - (w + 1) / 2, 0);
      if (box.right() > area.right() + 2)
        box.moveRight(area.right() + 2);
      if (box.left() < area.left() + 1)
        box.moveLeft(area.left() + 1);
      box &= area;
      box.translate(0, -1);
      painter->drawText(box, Qt::AlignCenter, text);
      length = 5;
    }
    else
      length = half && s % half == 0 ? 3 : 2;
    if (!segment_start)
      continue;  // the page's first sample, labelled but not ticked
    const int x = area.left() + static_cast<int>(a);
    painter->drawLine(x, area.bottom(), x, area.bottom() - (length - 1));
  }
  painter->restore();
  return false;
}

// Draws one line per stretch of equal samples, not one per sample. Samples 0, 1, 1, 0 at 10 units
// each, with left 0, give a low line from 1 to 10, an edge at 10, a high line to 30, an edge at 30
// and a low line to the end.
bool WEXA_PRINT_PAINTER::paint_print_bit_waveform(const std::vector<unsigned char>& bits, const QRect& rect,
                                                  QPainter* painter, int first, int last,
                                                  const std::vector<unsigned char>& bar_marks) const
{
  const int depth = m_state.m_depth;
  if (depth < 1 || rect.right() - rect.left() <= 1)
    return true;
  const int top = rect.top() + 1;
  const int bottom = rect.bottom() - 2;
  const int left = rect.left();
  const int pps = whole_pps(rect.right() - left, first, last);
  auto bit = [&](int s) { return s >= 0 && s < static_cast<int>(bits.size()) && bits[static_cast<size_t>(s)] != 0; };
  auto y_of = [&](bool level) { return level ? top : bottom; };
  painter->save();
  // A later page starts from the level of the sample before it, so a change exactly at the page
  // break still gets its edge. At sample 0 there is no earlier level and no edge.
  bool level = bit(first == 0 ? 0 : first - 1);
  paint_marks(painter, rect, first, last, pps, m_state.m_trigger, bar_marks, top, bottom);
  // The trace: the high pen for high parts, the low pen for low parts and edges.
  const QPen high = LMTQ_PEN(108).get_pen();
  const QPen low = LMTQ_PEN(109).get_pen();
  int cx = first == 0 ? left + 1 : left;
  int cy = y_of(level);
  int x = cx;
  // Here last is one past the final traced sample, while the marks include it. That lets the loop
  // look at bit(s + 1) to see whether the level changes at the page's right edge.
  const int end = std::min(last, depth);
  for (int s = first; s < end; ++s)
  {
    if (bit(s) != level)
    {
      painter->setPen(low);
      painter->drawLine(cx, cy, cx, y_of(!level));
      cy = y_of(!level);
    }
    const bool current = bit(s);
    x = static_cast<int>(left + (s - first + 1) * static_cast<double>(pps));
    if (x == left)
      x = left + 1;
    const bool last_sample = s == end - 1;
    if (last_sample || bit(s + 1) != current)
    {
      painter->setPen(current ? high : low);
      // At the end of the data, or when the level goes on, the line runs one unit further. A
      // change at the page's edge instead ends the line at x and draws the edge there.
      if (last_sample && (last >= depth || bit(s + 1) == current))
        painter->drawLine(cx, cy, x + 1, cy);
      else
      {
        painter->drawLine(cx, cy, x, cy);
        if (last_sample)
        {
          painter->setPen(low);
          painter->drawLine(x, cy, x, bit(s + 1) ? top - 1 : bottom + 1);
        }
      }
      cx = x;
    }
    level = current;
  }
  // The page that reaches the end of the data closes the trace with a double vertical line, the
  // counterpart of the one at the data start.
  if (last >= depth)
  {
    painter->setPen(black_pen());
    painter->drawLine(x, top - 2, x, bottom + 3);
    painter->drawLine(x + 1, top - 2, x + 1, bottom + 3);
  }
  painter->restore();
  return true;
}

// Draws a bus as runs of equal values between two rails, with crossed lines at each change and the
// text inside the run. Every row must be as long as the first, whose size alone is checked before
// a number is built from all of them.
bool WEXA_PRINT_PAINTER::paint_print_bus_values(const std::vector<std::vector<unsigned char>>& rows,
                                                const std::vector<unsigned char>& bar_marks, const QRect& rect,
                                                QPainter* painter, int first, int last,
                                                const std::function<QString(const WEXA_NUMBER&)>& text) const
{
  const int depth = m_state.m_depth;
  const int left = rect.left();
  const int top = rect.top() + 1;
  const int right = rect.right() - 1;
  const int bottom = rect.bottom() - 2;
  if (depth < 1 || rows.empty() || right - left < 2)
    return true;
  const int mid = top + (bottom - top + 1) / 2;
  const int pps = whole_pps(rect.width(), first, last);
  // A crossing is at most 6 units wide and never wider than a sample.
  const int slant = pps < 6 ? pps : 6;
  const int end = std::min(last, depth);
  std::vector<const unsigned char*> pointers;
  for (const auto& row : rows)
    pointers.push_back(row.data());
  const int width = static_cast<int>(rows.size());
  auto in_rows = [&](int s) { return s >= 0 && s < static_cast<int>(rows.front().size()); };
  // A sample outside the rows compares as equal, so missing data never draws a change.
  auto same = [&](int a, int b)
  {
    return !in_rows(a) || !in_rows(b) ||
           WEXA_NUMBER(pointers.data(), width, a) == WEXA_NUMBER(pointers.data(), width, b);
  };
  auto x_of = [&](int s) { return static_cast<int>(left + (s - first) * static_cast<double>(pps)); };
  painter->save();
  paint_marks(painter, rect, first, last, pps, m_state.m_trigger, bar_marks, top, bottom);
  QPen pen(LMTQ_COLOR(311).get_color(), 0);
  pen.setCosmetic(true);
  // A run's text, when its width and 2 pixels fit.
  auto draw_text = [&](int value, int from, int to)
  {
    if (!in_rows(value))
      return;
    const QString shown = text(WEXA_NUMBER(pointers.data(), width, value));
    const QRect box(QPoint(from, top + 1), QPoint(to, bottom));
    if (painter->fontMetrics().boundingRect(shown).width() + 2 <= box.width())
      painter->drawText(box, Qt::AlignCenter, shown);
  };
  painter->setPen(pen);
  // This is the index of a sample that stands for the current run, not the value itself. On a
  // later page it starts at the sample before first, to detect a change at the page break.
  int value = std::max(first - 1, 0);
  int run = first == 0 ? left + 1 : left;
  int run_end = run;
  for (int s = first; s < end; ++s)
  {
    const int x = x_of(s);
    if (!same(s, value))
    {
      // A change at the page break gets only the right half of its crossing here; the page before
      // draws the left half at its own right edge.
      if (s == first)
      {
        painter->drawLine(x + slant / 2, bottom, x, mid);
        painter->drawLine(x, mid, x + slant / 2, top);
        run = x + slant / 2 + 1;
      }
      else
      {
        // The previous run's text waits until now because its right end was not known earlier; it
        // must be drawn before run and value move on. With a change at x = 60 and a slant of 6 the
        // rails stop at 57, the crossing spans 57 to 63 and the next run starts at 64.
        const int xc = run_end;
        painter->drawLine(xc, top, xc + slant, bottom);
        painter->drawLine(xc, bottom, xc + slant, top);
        if (xc > run + 1)
          draw_text(value, run, xc);
        run = xc + slant + 1;
      }
      value = s;
    }
    const int x_end = std::max(x_of(s + 1), left + 1);
    const bool last_sample = s == end - 1;
    const bool differs = s + 1 < depth && !same(s + 1, value);
    if (last_sample || differs)
    {
      // Before a change the rails stop half a slant early, which centres the crossing on the
      // sample boundary.
      const int to = differs ? x_end - slant / 2 : x_end + 1;
      painter->drawLine(run, top, to, top);
      painter->drawLine(run, bottom, to, bottom);
      if (differs && last_sample)
      {
        painter->drawLine(to, top, x_end, mid);
        painter->drawLine(x_end, mid, to, bottom);
      }
      if (last_sample)
      {
        const int text_to = end == depth ? x_end : to;
        if (text_to > run + 1)
          draw_text(value, run, text_to);
      }
      run_end = to;
    }
  }
  painter->restore();
  return true;
}

// Fills the cell, inset from its frame, with a black cross hatch and no outline. Returns true even
// when there is no data or the cell is too narrow to draw.
bool WEXA_PRINT_PAINTER::paint_print_hatch(const QRect& rect, QPainter* painter) const
{
  if (m_state.m_depth > 0 && rect.right() - rect.left() > 1)
  {
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
    painter->drawRect(QRect(QPoint(rect.left() + 1, rect.top() + 1), QPoint(rect.right() - 1, rect.bottom() - 4)));
    painter->restore();
  }
  return true;
}

// Row 0 gets a sunken panel and columns 0 and 1 of other rows a raised one; the remaining cells
// get just the black outline.
void WEXA_PRINT_PAINTER::paint_print_cell_frame(int row, int column, const QRect& cell, QPainter* painter)
{
  painter->save();
  painter->setPen(black_pen());
  const QRect inner = cell.adjusted(1, 1, -1, -1);
  const QBrush face = LMTQ_BRUSH(22).get_brush();
  if (row == 0)
    qDrawShadePanel(painter, inner, QApplication::palette(), true, 1, &face);
  else if (column == 0 || column == 1)
    qDrawShadePanel(painter, inner, QApplication::palette(), false, 1, &face);
  // The outline comes after the panel so that it stays on top, and without a brush so that it does
  // not cover the face. The rectangle is one unit smaller because drawRect puts its right and
  // bottom lines one unit beyond the size given.
  painter->setPen(black_pen());
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(cell.adjusted(0, 0, -1, -1));
  painter->restore();
}
