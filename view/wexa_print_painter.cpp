/*
 * Draws the pieces of one printed page through a borrowed QPainter. The ruler, bit and bus
 * painters all place samples with get_spacing, which is what lines their ticks and edges up. Both
 * waveform painters also fetch the sample before the page and the one at its right edge, so that a
 * change on a page border shows on both pages. Neighbouring equal samples are merged into one run
 * and drawn when the run ends. Painters that change the pen or brush hold a PAINTER_STATE, so
 * calls can follow one another in any order.
 */
#include "view/wexa_print_painter.h"

#include "core/wexa_number.h"

#include <kernov/krn_data_log.h>
#include <lumtor/lmtq_style.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace
{

// Pens of the bit waveform's high level and of its low level and edges.
constexpr int HIGH_PEN = 108;
constexpr int LOW_PEN = 109;
constexpr int FACE_BRUSH = 22;
// Letters of the signal types, by type code.
struct TYPE_LETTER
{
  int m_type;
  const char* m_letter;
};
const TYPE_LETTER TYPE_LETTERS[] = {{4, "I"}, {8, "O"}, {16, "B"}, {32, "M"}, {64, "R"}, {128, "C"}, {1024, "S"}};

// A cosmetic pen keeps its width under the painter's scaling, so lines stay thin on a
// high-resolution printer.
QPen black_pen(Qt::PenStyle style = Qt::SolidLine)
{
  QPen pen(Qt::black, 0, style);
  pen.setCosmetic(true);
  return pen;
}

// Restores the painter's pen and brush when it goes.
class PAINTER_STATE
{
public:
  // The painter must outlive this object, because the destructor writes to it. The font is not
  // saved.
  explicit PAINTER_STATE(QPainter* painter) : m_painter(painter), m_pen(painter->pen()), m_brush(painter->brush()) {}
  ~PAINTER_STATE()
  {
    m_painter->setPen(m_pen);
    m_painter->setBrush(m_brush);
  }
  // A copy would restore the same pen and brush a second time, possibly undoing later changes.
  PAINTER_STATE(const PAINTER_STATE&) = delete;
  PAINTER_STATE& operator=(const PAINTER_STATE&) = delete;

private:
  QPainter* m_painter;
  QPen m_pen;
  QBrush m_brush;
};

// Doubles from 1 until k is reached, so 5 gives 8 and 8 stays 8.
int round_up_to_power_of_two(int k)
{
  if (k <= 1)
    return k;
  int power = 1;
  while (power < k)
    power *= 2;
  return power;
}

}  // namespace

// The data is copied, but the painter and the log inside the data are still only pointed to, so
// both must outlive this object.
WEXA_PRINT_PAINTER::WEXA_PRINT_PAINTER(QPainter* painter, int first, int last, const WEXA_PRINT_DATA& data,
                                       WEXA_PRINT_OFFSET_TEXT offset_text)
    : m_painter(painter), m_first(first), m_last(last), m_data(data), m_offset_text(std::move(offset_text))
{
}

double WEXA_PRINT_PAINTER::get_spacing(int width) const
{
  const int samples = m_last - m_first;
  if (samples <= 0)
    return 0;
  // 100 units for 30 samples give 3 each, leaving 10 unused at the right; 100 units for 400
  // samples give 0.25.
  const int whole = width / samples;
  return whole > 0 ? whole : static_cast<double>(width) / samples;
}

void WEXA_PRINT_PAINTER::paint_cell_frame(int row, int frame, const QRect& cell)
{
  const PAINTER_STATE state(m_painter);
  // The panel is inset by one unit and filled first, which leaves the cell's border free for the
  // black rectangle.
  const QBrush face = LMTQ_BRUSH(FACE_BRUSH).get_brush();
  if (row == 0)
    qDrawShadePanel(m_painter, cell.adjusted(1, 1, -1, -1), QApplication::palette(), true, 1, &face);
  else if (frame == 0 || frame == 1)
    qDrawShadePanel(m_painter, cell.adjusted(1, 1, -1, -1), QApplication::palette(), false, 1, &face);
  m_painter->setPen(black_pen());
  m_painter->setBrush(Qt::NoBrush);
  // QPainter outlines a rectangle one unit beyond its right and bottom, so the corner is pulled in
  // to put the line on the cell's own edge.
  m_painter->drawRect(QRect(cell.topLeft(), cell.bottomRight() - QPoint(1, 1)));
}

bool WEXA_PRINT_PAINTER::paint_header_cell(int column, const QRect& rect)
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
    if (m_data.m_data_segment_size > 0 && m_data.m_segmented)
    {
      // Segment numbers above, offsets within the segment below.
      QRect upper = rect;
      // A cell from 0 to 19 is split into 0 to 9 and 10 to 19.
      upper.setBottom(rect.top() + rect.height() / 2 - 1);
      QRect lower = rect;
      lower.setTop(upper.bottom() + 1);
      // Row 1 with frame 23 matches neither panel case, so each half gets just the rectangle.
      paint_cell_frame(1, 23, upper);
      paint_ruler(upper, true);
      paint_cell_frame(1, 23, lower);
      paint_ruler(lower, false);
    }
    else
      paint_ruler(rect, m_data.m_data_segment_size != 0);
    // Returns before the text call below, as this column has set no title.
    return true;
  default:
    return false;
  }
  paint_text(QString::fromLatin1(title), rect, Qt::AlignCenter);
  return true;
}

int WEXA_PRINT_PAINTER::get_label_step(const QRect& rect) const
{
  // Leaves out the cell's margins: a cell from 0 to 99 gives 95 units.
  const double spacing = get_spacing(rect.right() - 3 - (rect.left() + 2) + 1);
  if (spacing <= 0)
    return 0;
  // The label of the page's right edge stands in for the widest one, with an extra M as slack.
  // Measuring uses the painter's current font, so the font must be set beforehand.
  const QString widest = m_offset_text(m_last, false) + QLatin1Char('M');
  const int width = m_painter->fontMetrics().boundingRect(widest).width() + 1;
  // Half a label's width is kept as a gap. A 40-unit label needs 60 units; at 7 units a sample
  // that is 9 samples, rounded up to 16.
  const int needed = static_cast<int>(width * 1.5);
  const int k = static_cast<int>(std::ceil(needed / spacing));
  return round_up_to_power_of_two(k);
}

void WEXA_PRINT_PAINTER::paint_ruler(const QRect& rect, bool segment_mode)
{
  if (m_data.m_depth < 1)
    return;
  const QRect area(rect.topLeft(), rect.bottomRight() - QPoint(1, 1));
  if (area.width() < 2)
    return;
  const PAINTER_STATE state(m_painter);
  m_painter->setPen(black_pen());
  // At least 1, because it is the divisor of the segment test below.
  const int segment = std::max(m_data.m_segment_size, 1);
  int step = get_label_step(rect);
  if (step == 0)
    step = 1;
  // This width equals rect.right() - rect.left(), the one the waveform painters use, so ticks
  // stand above their samples in a cell of the same horizontal extent.
  const double spacing = get_spacing(area.width());
  const QFontMetrics metrics = m_painter->fontMetrics();
  // The loop includes m_last so that the page's right edge gets a tick too.
  for (int s = m_first; s <= m_last; ++s)
  {
    const int a = static_cast<int>((s - m_first) * spacing);
    const int offset = s - m_data.m_trigger;
    // In segment mode only segment starts and the page's first sample remain. With the trigger at
    // 10 and segments of 8, that is 2, 10 and 18.
    if (segment_mode && offset % segment != 0 && s != m_first)
      continue;
    int tick = 2;
    // Tests the sample number, not the offset from the trigger: with step 16 labels stand at 0, 16
    // and 32, and samples 8 and 24 get the medium tick.
    if (s % step == 0)
    {
      const QString label = m_offset_text(offset, segment_mode);
      const QRect bounds = metrics.boundingRect(label);
      if (bounds.width() > area.width())
        break;
      QRect box(area.topLeft(), bounds.size());
      // Centres the label on its tick, then pushes it back inside the cell. The left edge is
      // checked last, so it wins if both are crossed.
      box.translate(a - (bounds.width() + 1) / 2, 0);
      if (box.right() > area.right() + 2)
        box.moveRight(area.right() + 2);
      if (box.left() < area.left() + 1)
        box.moveLeft(area.left() + 1);
      box = box.intersected(area).translated(0, -1);
      m_painter->drawText(box, Qt::AlignCenter, label);
      tick = 5;
    }
    else if (step >= 2 && s % (step / 2) == 0)
      tick = 3;
    const int x = area.left() + a;
    m_painter->drawLine(x, area.bottom(), x, area.bottom() - tick + 1);
  }
}

void WEXA_PRINT_PAINTER::paint_bit_waveform(int bit, bool inverted, const QRect& rect)
{
  const int depth = m_data.m_depth;
  if (depth < 1 || rect.right() - rect.left() <= 1 || m_last <= m_first || !m_data.m_log)
    return;
  // The page's samples, with the one before it and the one at its edge.
  const int from = std::max(m_first - 1, 0);
  const int to = std::min(m_last, depth - 1);
  std::vector<unsigned char> samples(static_cast<std::size_t>(to - from + 1));
  m_data.m_log->get_bits(bit, from, to - from + 1, samples.data());
  // Comparing with inverted acts as an exclusive or. s must lie between from and to.
  const auto level_of = [&](int s) { return (samples[static_cast<std::size_t>(s - from)] != 0) != inverted; };

  const PAINTER_STATE state(m_painter);
  const int top = rect.top() + 1;
  const int bottom = rect.bottom() - 2;
  const int left = rect.left();
  const double spacing = get_spacing(rect.right() - left);
  const QPen high = LMTQ_PEN(HIGH_PEN).get_pen();
  const QPen low = LMTQ_PEN(LOW_PEN).get_pen();

  // Starting from the sample before the page makes a change at m_first draw its edge at the left
  // border. On the first page the level is sample 0's own, so no edge appears.
  bool level = level_of(m_first > 0 ? m_first - 1 : 0);
  int y = level ? top : bottom;
  m_painter->setPen(black_pen());
  // A double bar marks the start of the data, so only the page that begins at sample 0 has it.
  if (m_first == 0)
  {
    m_painter->drawLine(left, rect.top() - 1, left, rect.bottom() + 1);
    m_painter->drawLine(left - 1, rect.top() - 1, left - 1, rect.bottom() + 1);
  }
  const int trigger = m_data.m_log->get_data_trigger_position();
  // Both ends are included, so a trigger on a page border is drawn on both pages. It comes before
  // the waveform, which is painted over it.
  if (trigger >= m_first && trigger <= m_last)
  {
    m_painter->setPen(black_pen(Qt::DotLine));
    const int x = static_cast<int>((trigger - m_first) * spacing + left);
    m_painter->drawLine(x, rect.top(), x, rect.bottom() + 1);
  }

  QPoint point(m_first == 0 ? left + 1 : left, y);
  m_painter->setPen(level ? high : low);
  double run = left;
  // Declared outside the loop because the closing bars reuse the last position.
  int x = point.x();
  for (int s = m_first; s < m_last; ++s)
  {
    const bool value = level_of(s);
    if (value != level)
    {
      const int other = value ? top : bottom;
      m_painter->setPen(low);
      m_painter->drawLine(point, QPoint(point.x(), other));
      point.setY(other);
      m_painter->setPen(value ? high : low);
    }
    // The sum keeps the fraction and only x is truncated: from 10 with spacing 0.4, run is 10.4,
    // 10.8, 11.2 and x is 11, 11, 11, the first two lifted off the left edge.
    run += spacing;
    x = static_cast<int>(run);
    if (x == left)
      x = left + 1;
    const bool last_sample = s == m_last - 1;
    // While the level holds, nothing is drawn and point stays at the run's start, so a long level
    // becomes one line.
    const bool next_differs = !last_sample && level_of(s + 1) != value;
    if (last_sample || next_differs)
    {
      if (last_sample)
      {
        // Must be tested before level_of(m_last), since at the end of the data that sample was not
        // fetched.
        const bool at_end = m_last >= depth;
        if (at_end || level_of(m_last) == value)
          m_painter->drawLine(point, QPoint(x + 1, point.y()));
        else
        {
          m_painter->drawLine(point, QPoint(x, point.y()));
          m_painter->setPen(low);
          // The level changes at the next page's first sample, so the edge is drawn here as well.
          m_painter->drawLine(QPoint(x, point.y()), QPoint(x, level_of(m_last) ? top - 1 : bottom + 1));
        }
      }
      else
        m_painter->drawLine(point, QPoint(x, point.y()));
      point.setX(x);
    }
    level = value;
  }
  if (m_last >= depth)
  {
    m_painter->setPen(black_pen());
    m_painter->drawLine(x, top - 2, x, bottom + 3);
    m_painter->drawLine(x + 1, top - 2, x + 1, bottom + 3);
  }
}

// Draws each run of equal values as a pair of lines with the value between them, and a crossing
// where the value changes. inverted needs an entry for every entry of bits.
void WEXA_PRINT_PAINTER::paint_bus_values(const std::vector<int>& bits, const std::vector<char>& inverted,
                                          const WEXA_PRINT_BUS_TEXT& text, const QRect& rect)
{
  const int depth = m_data.m_depth;
  if (depth < 1 || m_last <= m_first || !m_data.m_log || bits.empty())
    return;
  const int top = rect.top() + 1;
  const int right = rect.right() - 1;
  const int bottom = rect.bottom() - 2;
  const int left = rect.left();
  if (right - left < 2)
    return;
  const int mid = top + (bottom - top + 1) / 2;
  const double spacing = get_spacing(rect.right() - left);
  // Width of a crossing, at most 6 units. At spacing 4 it is 4, and below 1 it is 0, which turns
  // the crossing into a vertical line.
  const int slant = spacing < 6 ? static_cast<int>(spacing) : 6;

  // The members' bits over the page's samples, the one before it and the
  // one at its edge: row k is member k, a byte per sample.
  const int from = std::max(m_first - 1, 0);
  const int to = std::min(m_last, depth - 1);
  const int count = to - from + 1;
  const std::size_t width = bits.size();
  // 8 members over 100 samples take 800 bytes. rows points into this buffer, so it must not be
  // resized afterwards.
  std::vector<unsigned char> matrix(width * static_cast<std::size_t>(count));
  std::vector<const unsigned char*> rows(width);
  for (std::size_t k = 0; k < width; ++k)
  {
    unsigned char* const row = &matrix[k * static_cast<std::size_t>(count)];
    m_data.m_log->get_bits(bits[k], from, count, row);
    // Inverting in the buffer lets both the comparisons and the value text see the bits as
    // displayed.
    if (inverted[k])
      for (int j = 0; j < count; ++j)
        row[j] ^= 1u;
    rows[k] = row;
  }
  // Takes sample numbers, which must lie between from and to, and stops at the first member that
  // differs.
  const auto same = [&](int a, int b)
  {
    for (std::size_t k = 0; k < width; ++k)
      if (rows[k][a - from] != rows[k][b - from])
        return false;
    return true;
  };

  const PAINTER_STATE state(m_painter);
  m_painter->setPen(black_pen());
  if (m_first == 0)
  {
    m_painter->drawLine(left, rect.top() - 1, left, rect.bottom() + 1);
    m_painter->drawLine(left - 1, rect.top() - 1, left - 1, rect.bottom() + 1);
  }
  const int trigger = m_data.m_log->get_data_trigger_position();
  if (trigger >= m_first && trigger <= m_last)
  {
    m_painter->setPen(black_pen(Qt::DotLine));
    const int x = static_cast<int>((trigger - m_first) * spacing + left);
    m_painter->drawLine(x, rect.top(), x, rect.bottom() + 1);
  }

  QPen shape(LMTQ_COLOR(LMTQ_COLOR_BUS_VALUES).get_color(), 0);
  shape.setCosmetic(true);
  m_painter->setPen(shape);
  const QFontMetrics metrics = m_painter->fontMetrics();
  const auto draw_text = [&](int run_value, int start, int end)
  {
    if (end - start <= 1)
      return;
    const QString shown = text(WEXA_NUMBER(rows.data(), static_cast<int>(width), run_value - from));
    const QRect box(QPoint(start, top + 1), QPoint(end, bottom));
    // A value that does not fit is left out whole instead of being shortened.
    if (metrics.boundingRect(shown).width() + 2 <= box.width())
      m_painter->drawText(box, Qt::AlignCenter, shown);
  };

  int run_value = m_first > 0 ? m_first - 1 : 0;  // the sample whose value the run shows
  int run_start = m_first == 0 ? left + 1 : left;
  int run_end = run_start;
  for (int s = m_first; s < m_last; ++s)
  {
    const int x = left + static_cast<int>((s - m_first) * spacing);
    if (!same(s, run_value))
    {
      // A change right at the page's left border has only its right half here: two slants opening
      // from mid, matching the closing ones on the page before.
      if (s == m_first)
      {
        m_painter->drawLine(x + slant / 2, bottom, x, mid);
        m_painter->drawLine(x, mid, x + slant / 2, top);
        run_start = x + slant / 2 + 1;
      }
      else
      {
        // The previous run stopped half a slant early, so this crossing is centred on the sample
        // boundary: with slant 6 it runs from 3 units before it to 3 after.
        m_painter->drawLine(run_end, top, run_end + slant, bottom);
        m_painter->drawLine(run_end, bottom, run_end + slant, top);
        run_start = run_end + slant + 1;
      }
      run_value = s;
    }
    const int x_end = std::max(static_cast<int>(x + spacing), left + 1);
    const bool last_sample = s == m_last - 1;
    const bool next_differs = !last_sample && !same(s + 1, s);
    if (!last_sample && !next_differs)
      continue;
    int end = x_end - slant / 2;
    // If the value goes on past the page, or the data ends, the lines run one unit beyond the edge
    // and stay open. m_last >= depth comes first because same may not be asked about a sample that
    // was not fetched.
    if (last_sample && (m_last >= depth || same(m_last, s)))
      end = x_end + 1;
    m_painter->drawLine(run_start, top, end, top);
    m_painter->drawLine(run_start, bottom, end, bottom);
    // An end other than x_end + 1 means the value changes at the page border, so the two lines are
    // closed to a point there.
    if (last_sample && end != x_end + 1)
    {
      m_painter->drawLine(end, top, x_end, mid);
      m_painter->drawLine(x_end, mid, end, bottom);
    }
    draw_text(run_value, run_start, end);
    // The next change starts its crossing here.
    run_end = end;
  }
}

void WEXA_PRINT_PAINTER::paint_node_type(int signal_type, bool group, const QRect& rect)
{
  for (const TYPE_LETTER& letter : TYPE_LETTERS)
    if (letter.m_type == signal_type)
    {
      const QString text = QString::fromLatin1(letter.m_letter);
      // A group of type 8 shows OO, a single node O.
      paint_text(group ? text + text : text, rect, Qt::AlignCenter);
      return;
    }
}

void WEXA_PRINT_PAINTER::paint_text(const QString& text, const QRect& rect, int alignment)
{
  const PAINTER_STATE state(m_painter);
  m_painter->setPen(black_pen());
  // Text wider than the cell is cut with an ellipsis, measured in the painter's current font.
  m_painter->drawText(rect, alignment | Qt::TextSingleLine,
                      m_painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
}
