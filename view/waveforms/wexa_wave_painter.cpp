// Bit waveforms and bus values of the viewed log; see wexa_wave_painter.h.
//
// Both painters walk the events of the visible samples in order: a change
// of value, the first invalid sample after valid ones, the first valid one
// after invalid ones, and the last visible sample. Between events nothing is
// drawn, so they are found by searching the packed words (and, for long
// stretches, the transition indexes) instead of visiting samples. Where
// several changes fall into one pixel column, each change after the first
// draws the same strokes at the same x as the change two before it, and
// drawing a sequence of strokes twice leaves the pixels it left once: so the
// column is drawn with the first change and as many more (one, two or three)
// as give the same pixels, found by counting the changes in the column.
#include "view/waveforms/wexa_wave_painter.h"

#include "core/wexa_number.h"
#include "view/waveforms/wexa_bus_changes.h"
#include "view/waveforms/wexa_chart_geometry.h"
#include "view/waveforms/wexa_chart_values.h"
#include "view/waveforms/wexa_wave_style.h"

#include <bitword/bwd_bits.h>
#include <kernov/krn_data_log.h>

#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <memory>

namespace
{

// The high pixels of a stretch of edge columns, reused from row to row.
std::vector<int>& dense_highs()
{
  static std::vector<int> highs;
  return highs;
}

// Words scanned for a change before a search asks the index instead.
constexpr int SCAN_WORDS = 8;

// Where a packed plane changes: either a plane of values (a change is a
// sample that differs from the one before) or a plane whose set bits are
// the changes (the union of a bus's members).
class CHANGES
{
public:
  CHANGES(const uint64_t* words, int size, bool values, const KRN_TRANSITION_INDEX* index)
      : m_words(words), m_size(size), m_values(values), m_index(index)
  {
  }

  bool is_change(int s) const
  {
    if (s <= 0 || s >= m_size || !m_words)
      return false;
    return (word(static_cast<size_t>(s) >> 6) >> (s & 63)) & 1;
  }

  // The first change in [s, limit), or limit (limit <= the plane's size).
  int next(int s, int limit) const
  {
    s = std::max(s, 1);
    if (!m_words || s >= limit)
      return limit;
    size_t i = static_cast<size_t>(s) >> 6;
    const size_t last = static_cast<size_t>(limit - 1) >> 6;
    uint64_t w = word(i) & (~uint64_t(0) << (s & 63));
    for (int scanned = 0;; ++scanned)
    {
      if (w)
        return std::min(static_cast<int>(i * 64) + bwd_ctz(w), limit);
      if (i >= last)
        return limit;
      if (scanned == SCAN_WORDS && m_index)
        return std::min(m_index->get_next(static_cast<int>(i + 1) * 64), limit);
      w = word(++i);
    }
  }

  // Changes in [s, e).
  int count(int s, int e) const
  {
    s = std::max(s, 1);
    e = std::min(e, m_size);
    if (!m_words || s >= e)
      return 0;
    size_t i = static_cast<size_t>(s) >> 6;
    const size_t last = static_cast<size_t>(e - 1) >> 6;
    int n = 0;
    for (; i <= last; ++i)
    {
      uint64_t w = word(i);
      if (i == (static_cast<size_t>(s) >> 6))
        w &= ~uint64_t(0) << (s & 63);
      if (i == last && (e & 63))
        w &= (uint64_t(1) << (e & 63)) - 1;
      n += bwd_popcount(w);
    }
    return n;
  }

private:
  uint64_t word(size_t i) const
  {
    if (!m_values)
      return m_words[i];
    const uint64_t w = m_words[i];
    const uint64_t carry = i ? m_words[i - 1] >> 63 : (w & 1);
    uint64_t c = w ^ ((w << 1) | carry);
    if ((i + 1) * 64 > static_cast<size_t>(m_size))
      c &= (uint64_t(1) << (m_size & 63)) - 1;  // nothing past the last sample
    return c;
  }

  const uint64_t* m_words;
  int m_size;
  bool m_values;
  const KRN_TRANSITION_INDEX* m_index;
};

// The validity of the samples.
class VALIDITY
{
public:
  VALIDITY(const uint64_t* words, int size, const KRN_TRANSITION_INDEX* index)
      : m_words(words), m_size(size), m_changes(words, size, true, index)
  {
  }
  bool is_valid(int s) const { return s >= 0 && s < m_size && bwd_test_bit(m_words, static_cast<size_t>(s)); }
  // The first valid (invalid) sample in [s, limit), or limit.
  int next_valid(int s, int limit) const { return is_valid(s) || s >= limit ? s : m_changes.next(s + 1, limit); }
  int next_invalid(int s, int limit) const
  {
    if (s >= limit || !is_valid(s))
      return std::min(s, limit);
    return m_changes.next(s + 1, std::min(limit, m_size));
  }

private:
  const uint64_t* m_words;
  int m_size;
  CHANGES m_changes;
};

// The values of one bit.
struct BIT_VALUES
{
  const uint64_t* m_words;
  int m_size;
  bool m_inverted;
  bool get(int s) const
  {
    const bool bit = m_words && s >= 0 && s < m_size && bwd_test_bit(m_words, static_cast<size_t>(s));
    return bit != m_inverted;
  }
};

// Where each pixel column of the span ends: the first sample right of it.
class COLUMNS
{
public:
  COLUMNS(const WEXA_WAVE_SPAN& span, const std::vector<int>* ends) : m_span(span), m_ends(ends) {}
  int end_of(int x) const
  {
    const size_t i = static_cast<size_t>(x - m_span.m_left);
    if (m_ends && x >= m_span.m_left && i < m_ends->size())
      return (*m_ends)[i];
    return m_span.get_first_sample_at(x + 1);
  }

private:
  const WEXA_WAVE_SPAN& m_span;
  const std::vector<int>* m_ends;
};

// ---------------------------------------------------------------- bit waveforms

// Receives the strokes of a bit waveform in drawing order; `high` chooses
// the pen of the high level, else the pen of the low level and the edges.
class BIT_STROKES
{
public:
  virtual ~BIT_STROKES() = default;
  virtual void hline(bool high, int y, int xa, int xb) = 0;
  virtual void vline(bool high, int x, int ya, int yb) = 0;
  // The Value column's level text at a sample starting at x.
  virtual void level_text(bool level, int x) = 0;
  // Columns x0 to x1 from the top line to the low line in the low pen, and
  // the high pen at (x, top) for each x of highs.
  virtual void edge_block(int, int, int, int, const std::vector<int>&) {}
};

// Strokes drawn one by one.
class DIRECT_BIT_STROKES final : public BIT_STROKES
{
public:
  DIRECT_BIT_STROKES(QPainter* painter, const WEXA_WAVE_STYLE& style, int top, int low, double pps)
      : m_painter(painter), m_style(style), m_top(top), m_low(low), m_pps(pps)
  {
  }
  void hline(bool high, int y, int xa, int xb) override
  {
    m_painter->setPen(high ? m_style.m_high_pen : m_style.m_low_pen);
    m_painter->drawLine(xa, y, xb, y);
  }
  void vline(bool high, int x, int ya, int yb) override
  {
    m_painter->setPen(high ? m_style.m_high_pen : m_style.m_low_pen);
    m_painter->drawLine(x, ya, x, yb);
  }
  void level_text(bool level, int x) override
  {
    const QString text = level ? QStringLiteral("1") : QStringLiteral("0");
    const QRect box(QPoint(x, m_top), QPoint(x + static_cast<int>(m_pps) - 1, m_low));
    if (m_painter->fontMetrics().boundingRect(text).width() <= box.width())
    {
      m_painter->setPen(level ? m_style.m_high_pen : m_style.m_low_pen);
      m_painter->drawText(box, Qt::AlignCenter, text);
    }
  }

private:
  QPainter* m_painter;
  const WEXA_WAVE_STYLE& m_style;
  int m_top;
  int m_low;
  double m_pps;
};

// Strokes set as pixels of the canvas; pen 0 draws the high level.
class CANVAS_BIT_STROKES final : public BIT_STROKES
{
public:
  explicit CANVAS_BIT_STROKES(WEXA_WAVE_CANVAS* canvas) : m_canvas(canvas) {}
  void hline(bool high, int y, int xa, int xb) override { m_canvas->line(high ? 0 : 1, xa, y, xb, y); }
  void vline(bool high, int x, int ya, int yb) override { m_canvas->line(high ? 0 : 1, x, ya, x, yb); }
  void level_text(bool, int) override {}
  void edge_block(int x0, int x1, int top, int low, const std::vector<int>& highs) override
  {
    m_canvas->fill(1, QRect(QPoint(x0, top), QPoint(x1, low)));
    for (int x : highs)
      m_canvas->line(0, x, top, x, top);
  }

private:
  WEXA_WAVE_CANVAS* m_canvas;
};

// The strokes of a bit waveform over the span, in the order the sample by
// sample description draws them.
template <class STROKES>
void walk_bit(const BIT_VALUES& bits, const CHANGES& changes, const VALIDITY& validity, const WEXA_WAVE_SPAN& span,
              const COLUMNS& columns, int top, int low, bool value_cell, bool edges_cover_low, STROKES* out)
{
  const int first = span.m_first;
  const int end = span.m_end;
  const int left = span.m_left;
  if (end <= first)
    return;
  auto y = [&](bool level) { return level ? top : low; };
  // Where a run ends before sample s, and where the run after a change at s starts.
  auto x_end = [&](int s) { return std::max(span.get_x(s), left + 1); };
  const bool collapse = span.m_pps < 1.0;

  bool level = false;
  int run = left;
  int s = first;
  bool in_gap = !validity.is_valid(first);
  if (!in_gap)
  {
    level = first == 0 ? bits.get(0) : (validity.is_valid(first - 1) ? bits.get(first - 1) : bits.get(first));
    run = first == 0 ? left + 1 : left;
    if (first > 0 && validity.is_valid(first - 1) && bits.get(first) != level)
    {
      out->vline(false, left, y(level), y(!level));
      level = !level;
    }
    if (value_cell)
      out->level_text(level, span.get_x(first));
    s = first + 1;
  }
  int gap = -1;  // the first invalid sample (or end) at or after s while in a run
  for (;;)
  {
    if (in_gap)
    {
      const int v = validity.next_valid(s, end);
      if (v >= end)
        return;
      level = bits.get(v);
      run = span.get_x(v);
      in_gap = false;
      if (value_cell)
        out->level_text(level, run);
      s = v + 1;
      gap = -1;
      continue;
    }
    if (gap < s)
      gap = validity.next_invalid(s, end);
    const int c = changes.next(s, gap);
    if (c < gap && collapse && edges_cover_low && span.get_x(c) > left)
    {
      // A stretch of pixel columns each holding a change. With edges over
      // both level lines each column ends up an edge whose top pixel is high
      // when the column ends high (the next run starts there): drawn as one
      // block and its high pixels.
      const int x0 = span.get_x(c);
      int x = x0;
      int column_end = std::min(columns.end_of(x), gap);
      std::vector<int>& highs = dense_highs();
      highs.clear();
      for (;;)
      {
        if (bits.get(column_end - 1))
          highs.push_back(x);
        if (column_end >= gap)
          break;
        const int next_end = std::min(columns.end_of(x + 1), gap);
        if (changes.next(column_end, next_end) >= next_end)
          break;
        ++x;
        column_end = next_end;
      }
      if (x > x0)
      {
        out->hline(level, y(level), run, x_end(c));
        out->edge_block(x0, x, top, low, highs);
        level = bits.get(column_end - 1);
        run = std::max(x, left + 1);
        s = column_end;
        continue;
      }
    }
    if (c < gap)
    {
      // The run ends before the change; an edge at the change.
      const int x = span.get_x(c);
      out->hline(level, y(level), run, x_end(c));
      out->vline(false, x, y(level), y(!level));
      level = !level;
      run = x_end(c);
      if (value_cell)
        out->level_text(level, x);
      s = c + 1;
      if (collapse)
      {
        // The other changes of this pixel column.
        const int limit = std::min(columns.end_of(x), gap);
        const int more = changes.count(s, limit);
        if (more > 0)
        {
          // Each further change draws a dot of its run and the edge again.
          // Every edge of the column covers the same pixels, and the last
          // one comes after every dot: one edge after the dots gives them
          // all. An edge that covers both level lines covers every dot.
          const int drawn = more <= 3 ? more : (more % 2 ? 3 : 2);
          for (int i = 0; i < drawn; ++i)
          {
            if (!edges_cover_low)
              out->hline(level, y(level), run, run);
            level = !level;
          }
          out->vline(false, x, y(level), y(!level));
          s = limit;
        }
      }
      continue;
    }
    if (gap < end)
    {
      // The run ends before invalid samples.
      out->hline(level, y(level), run, x_end(gap));
      in_gap = true;
      s = gap;
      continue;
    }
    // The last visible sample ends the run: one pixel further, or a stroke
    // toward the level of the sample after it.
    const int x = x_end(end);
    const int depth = span.m_depth;
    if (end >= depth || !validity.is_valid(end) || bits.get(end) == level)
      out->hline(level, y(level), run, x + 1);
    else
    {
      out->hline(level, y(level), run, x);
      const bool next = bits.get(end);
      out->vline(next, x, y(level), next ? top - 1 : low + 1);
    }
    return;
  }
}

// ---------------------------------------------------------------- bus values

// Receives the lines and texts of a bus in drawing order.
class BUS_STROKES
{
public:
  virtual ~BUS_STROKES() = default;
  virtual void line(int x1, int y1, int x2, int y2) = 0;
  // Half crossings at the left edge (x, opening right) and at the right
  // end (from x_from to the point x_to): two lines each.
  virtual void half_crossing(int x_from, int x_to) = 0;
  // The text of the run holding the value of sample `sample`, between x_from
  // and x_to; set 0 for a run ended by a change.
  virtual void text(int sample, int x_from, int x_to, int set) = 0;
  // Vertical lines from the top to the bottom in columns x0 to x1.
  virtual void block(int x0, int x1, int top, int bottom)
  {
    for (int x = x0; x <= x1; ++x)
      line(x, top, x, bottom);
  }
};

// The value texts of a bus.
class BUS_TEXTS
{
public:
  BUS_TEXTS(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus, int offset, const WEXA_WAVE_STYLE& style,
            const WEXA_BUS_TEXT& text, int top, int bottom)
      : m_log(log), m_bus(bus), m_offset(offset), m_style(style), m_text(text), m_top(top), m_bottom(bottom)
  {
  }

  // The text of the run with the value of `sample` when it fits between
  // x_from and x_to (false without drawing anything otherwise); then draw().
  bool fits(QPainter* painter, int sample, int x_from, int x_to) const
  {
    const int width = static_cast<int>(m_bus.m_bits.size());
    if (m_planes.empty())
    {
      for (int bit : m_bus.m_bits)
        m_planes.push_back(m_log.get_sample_words(bit));
    }
    // Bit p of the value (the first member most significant) as row p of a
    // one-column matrix; a bus wider than a value can be is refused by the value.
    static unsigned char bytes[MAX_BUS_WIDTH];
    static const unsigned char* rows[MAX_BUS_WIDTH];
    const int s = sample + m_offset;
    const bool inside = s >= 0 && s < m_log.get_data_sample_depth();
    const size_t word = inside ? static_cast<size_t>(s) >> 6 : 0;
    const int shift = s & 63;
    for (int p = 0; p < width && p < MAX_BUS_WIDTH; ++p)
    {
      const uint64_t* plane = m_planes[static_cast<size_t>(p)];
      const bool bit = inside && plane && ((plane[word] >> shift) & 1);
      bytes[p] = static_cast<unsigned char>(bit != (m_bus.m_inverted[static_cast<size_t>(p)] != 0));
      rows[p] = &bytes[p];
    }
    const WEXA_NUMBER number(rows, width, 0);
    m_mnemonic = m_text(number, &m_shown);
    m_box = QRect(QPoint(x_from, m_top + 1), QPoint(x_to, m_bottom));
    // Measuring a long text costs far more than making it: a text whose
    // characters alone are well wider than the box is left out unmeasured.
    if (is_surely_wider(painter, m_shown, m_box.width()))
      return false;
    return painter->fontMetrics().boundingRect(m_shown).width() <= m_box.width();
  }

  // The text fits() found fitting, centred in its box.
  void draw(QPainter* painter, int set) const
  {
    painter->setPen(m_mnemonic ? m_style.m_mnemonic_pen[set] : m_style.m_text_pen);
    painter->drawText(m_box, Qt::AlignCenter, m_shown);
  }

  // Whether the text's advance less a tenth, its bearings and 2 pixels still
  // exceeds the width (printable ASCII only; other texts are measured).
  static bool is_surely_wider(QPainter* painter, const QString& text, int width)
  {
    struct ADVANCES
    {
      QString m_key;
      int m_advance[128] = {};
      int m_bearings = 0;
    };
    static ADVANCES advances;
    const QFont& font = painter->font();
    if (advances.m_key != font.key())
    {
      const QFontMetrics metrics(font);
      advances.m_key = font.key();
      for (int c = 32; c < 127; ++c)
        advances.m_advance[c] = metrics.horizontalAdvance(QChar(c));
      advances.m_bearings = std::min(metrics.minLeftBearing(), 0) + std::min(metrics.minRightBearing(), 0);
    }
    long long sum = 0;
    for (QChar c : text)
    {
      const ushort u = c.unicode();
      if (u < 32 || u >= 127)
        return false;
      sum += advances.m_advance[u];
    }
    return sum - sum / 10 + advances.m_bearings - 2 > width;
  }

private:
  const KRN_DATA_LOG& m_log;
  const WEXA_WAVE_BUS& m_bus;
  int m_offset;
  const WEXA_WAVE_STYLE& m_style;
  const WEXA_BUS_TEXT& m_text;
  int m_top;
  int m_bottom;
  mutable std::vector<const uint64_t*> m_planes;  // each member's words, found once
  mutable QString m_shown;
  mutable bool m_mnemonic = false;
  mutable QRect m_box;
};

// Lines batched into one drawLines per text they lead up to.
class BATCH_BUS_STROKES final : public BUS_STROKES
{
public:
  BATCH_BUS_STROKES(QPainter* painter, const WEXA_WAVE_STYLE& style, const BUS_TEXTS& texts, int top, int mid,
                    int bottom)
      : m_painter(painter), m_style(style), m_texts(texts), m_top(top), m_mid(mid), m_bottom(bottom)
  {
  }
  ~BATCH_BUS_STROKES() override { flush(); }
  void line(int x1, int y1, int x2, int y2) override { m_lines.emplace_back(x1, y1, x2, y2); }
  void half_crossing(int x_from, int x_to) override
  {
    if (x_from > x_to)
    {
      // At the left edge: from the bottom to the middle of the edge and back up.
      m_lines.emplace_back(x_from, m_bottom, x_to, m_mid);
      m_lines.emplace_back(x_to, m_mid, x_from, m_top);
    }
    else
    {
      m_lines.emplace_back(x_from, m_top, x_to, m_mid);
      m_lines.emplace_back(x_to, m_mid, x_from, m_bottom);
    }
  }
  void text(int sample, int x_from, int x_to, int set) override
  {
    if (!m_texts.fits(m_painter, sample, x_from, x_to))
      return;
    flush();
    m_texts.draw(m_painter, set);
  }
  void flush()
  {
    if (m_lines.empty())
      return;
    m_painter->setPen(m_style.m_shape_pen);
    m_painter->drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
    m_lines.clear();
  }

private:
  QPainter* m_painter;
  const WEXA_WAVE_STYLE& m_style;
  const BUS_TEXTS& m_texts;
  int m_top;
  int m_mid;
  int m_bottom;
  std::vector<QLine> m_lines;
};

// Lines set as pixels of the canvas, drawn before each text and at the end.
class CANVAS_BUS_STROKES final : public BUS_STROKES
{
public:
  CANVAS_BUS_STROKES(WEXA_WAVE_CANVAS* canvas, QPainter* painter, const BUS_TEXTS& texts, int top, int mid, int bottom)
      : m_canvas(canvas), m_painter(painter), m_texts(texts), m_top(top), m_mid(mid), m_bottom(bottom)
  {
  }
  ~CANVAS_BUS_STROKES() override { m_canvas->end(); }
  void line(int x1, int y1, int x2, int y2) override { m_canvas->line(0, x1, y1, x2, y2); }
  void half_crossing(int x_from, int x_to) override
  {
    if (x_from > x_to)
    {
      m_canvas->line(0, x_from, m_bottom, x_to, m_mid);
      m_canvas->line(0, x_to, m_mid, x_from, m_top);
    }
    else
    {
      m_canvas->line(0, x_from, m_top, x_to, m_mid);
      m_canvas->line(0, x_to, m_mid, x_from, m_bottom);
    }
  }
  void text(int sample, int x_from, int x_to, int set) override
  {
    if (!m_texts.fits(m_painter, sample, x_from, x_to))
      return;
    m_canvas->flush();
    m_texts.draw(m_painter, set);
  }
  void block(int x0, int x1, int top, int bottom) override
  {
    m_canvas->fill(0, QRect(QPoint(x0, top), QPoint(x1, bottom)));
  }

private:
  WEXA_WAVE_CANVAS* m_canvas;
  QPainter* m_painter;
  const BUS_TEXTS& m_texts;
  int m_top;
  int m_mid;
  int m_bottom;
};

// The lines and texts of a bus over the span, in the order the sample by
// sample description draws them.
template <class STROKES>
void walk_bus(const CHANGES& changes, const VALIDITY& validity, const WEXA_WAVE_SPAN& span, const COLUMNS& columns,
              int top, int mid, int bottom, STROKES* out)
{
  const int first = span.m_first;
  const int end = span.m_end;
  const int left = span.m_left;
  if (end <= first)
    return;
  const int slant = span.m_pps < 6.0 ? static_cast<int>(span.m_pps) : 6;
  const bool collapse = span.m_pps < 1.0;
  auto x_end = [&](int s) { return std::max(span.get_x(s), left + 1); };
  auto run_lines = [&](int from, int to)
  {
    out->line(from, top, to, top);
    out->line(from, bottom, to, bottom);
  };

  int value = std::max(first - 1, 0);  // a sample holding the run's value
  int run = first == 0 ? left + 1 : left;
  int s = first;  // the last sample known to belong to the run
  bool in_gap = !validity.is_valid(first);
  if (!in_gap && first > 0)
  {
    if (!validity.is_valid(first - 1))
      value = first;
    else if (changes.is_change(first))
    {
      out->half_crossing(left + slant / 2, left);
      run = left + slant / 2 + 1;
      value = first;
    }
  }
  int gap = -1;
  for (;;)
  {
    if (in_gap)
    {
      const int v = validity.next_valid(s, end);
      if (v >= end)
        return;
      run = span.get_x(v);
      value = s = v;
      in_gap = false;
      gap = -1;
      continue;
    }
    if (gap <= s)
      gap = validity.next_invalid(s + 1, end);
    const int c = changes.next(s + 1, gap);
    if (c < gap)
    {
      // The run ends where the value changes; a crossing follows.
      const int xc = x_end(c) - slant / 2;
      run_lines(run, xc);
      out->line(xc, top, xc + slant, bottom);
      if (slant > 0)
        out->line(xc, bottom, xc + slant, top);  // without a slant both lines are one
      const bool text = xc > run + 1;
      if (text)
        out->text(value, run, xc, 0);
      run = xc + slant + 1;
      value = s = c;
      if (collapse)
      {
        // The other changes of the pixel column draw the same lines again:
        // the crossing (which matters only over the text just drawn) and
        // the stubs of the runs between them.
        const int limit = std::min(columns.end_of(span.get_x(c)), gap);
        if (changes.count(c + 1, limit) > 0)
        {
          run_lines(run, xc);
          if (text)
            out->line(xc, top, xc, bottom);
          value = s = limit - 1;
        }
        if (xc == span.get_x(c))
        {
          // The following columns that each hold a change draw nothing but
          // their crossing from the top to the bottom and the stubs of their
          // runs: one block (the last stub, one column past it, lies under
          // the lines of the run that follows).
          int x = xc;
          int column_end = limit;
          while (column_end < gap)
          {
            const int next_end = std::min(columns.end_of(x + 1), gap);
            if (changes.next(column_end, next_end) >= next_end)
              break;
            ++x;
            column_end = next_end;
          }
          if (x > xc)
          {
            out->block(xc + 1, x, top, bottom);
            run = x + 1;
            value = s = column_end - 1;
          }
        }
      }
      continue;
    }
    if (gap < end)
    {
      // The run ends before invalid samples.
      const int to = x_end(gap) + 1;
      run_lines(run, to);
      if (to > run + 1)
        out->text(value, run, to, 1);
      in_gap = true;
      s = gap;
      continue;
    }
    // The last visible sample ends the run.
    const int x = x_end(end);
    const bool differs = validity.is_valid(end) && changes.is_change(end);
    const int to = differs ? x - slant / 2 : x + 1;
    run_lines(run, to);
    if (differs)
      out->half_crossing(to, x);
    const int text_to = end == span.m_depth ? x : to;
    if (text_to > run + 1)
      out->text(value, run, text_to, 1);
    return;
  }
}

// The three samples around `sample` as a log of three samples: bits of
// sample - 1 + k at bit k.
struct VALUE_WINDOW
{
  uint64_t m_valid = 0;
  explicit VALUE_WINDOW(const KRN_DATA_LOG& log, int sample)
  {
    for (int k = 0; k < 3; ++k)
    {
      if (log.is_bit_valid(sample - 1 + k))
        m_valid |= uint64_t(1) << k;
    }
  }
};

}  // namespace

WEXA_WAVE_PAINTER::WEXA_WAVE_PAINTER(const KRN_DATA_LOG& log, const WEXA_WAVE_SPAN& span) : m_log(log), m_span(span)
{
  // Never a sample past the log's.
  m_span.m_depth = log.get_data_sample_depth();
  m_span.m_end = std::min(m_span.m_end, m_span.m_depth);
  if (m_span.m_pps < 1.0 && m_span.m_end > m_span.m_first)
  {
    // Below one pixel per sample every row asks where its columns end.
    const int last = m_span.get_x(m_span.m_end - 1);
    m_column_ends.reserve(static_cast<size_t>(last - m_span.m_left + 1));
    for (int x = m_span.m_left; x <= last; ++x)
      m_column_ends.push_back(m_span.get_first_sample_at(x + 1));
  }
}

QRect WEXA_WAVE_PAINTER::get_canvas_area(const QRect& rect) const
{
  // Every stroke of a row: from the span's left edge to a crossing past the
  // last sample, one pixel above and below the level lines.
  const int right = std::max(m_span.get_x(m_span.m_end), m_span.m_left + 1) + 8;
  return QRect(QPoint(m_span.m_left - 1, rect.top() - 1), QPoint(right, rect.bottom() + 1));
}

WEXA_WAVE_SPAN WEXA_WAVE_PAINTER::get_value_span(const QRect& rect)
{
  WEXA_WAVE_SPAN span;
  span.m_first = 1;
  span.m_end = 2;
  span.m_depth = 3;
  span.m_pps = rect.right() - rect.left();
  span.m_left = rect.left();
  return span;
}

void WEXA_WAVE_PAINTER::paint_bit_waveform(int bit, bool inverted, const QRect& rect, const WEXA_WAVE_STYLE& style,
                                           QPainter* painter) const
{
  if (rect.isEmpty() || rect.right() - rect.left() < 2)
    return;
  const int top = rect.top() + 1;
  const int low = rect.bottom() - 2;
  const int depth = m_log.get_data_sample_depth();
  const uint64_t* words = m_log.get_sample_words(bit);
  const BIT_VALUES values{words, depth, inverted};
  const CHANGES changes(words, depth, true, m_log.get_transition_index(bit));
  const VALIDITY validity(m_log.get_valid_words().data(), depth, m_log.get_validity_index());
  if (WEXA_WAVE_CANVAS::can_draw(painter, style.m_high_pen, style.m_low_pen))
  {
    m_canvas.begin(painter, get_canvas_area(rect), style.m_high_pen, style.m_low_pen);
    CANVAS_BIT_STROKES out(&m_canvas);
    const bool edges_cover_low = style.m_low_pen.capStyle() != Qt::FlatCap;
    walk_bit(values, changes, validity, m_span, COLUMNS(m_span, &m_column_ends), top, low, false, edges_cover_low,
             &out);
    m_canvas.end();
  }
  else
  {
    DIRECT_BIT_STROKES out(painter, style, top, low, m_span.m_pps);
    walk_bit(values, changes, validity, m_span, COLUMNS(m_span, &m_column_ends), top, low, false, false, &out);
  }
}

void WEXA_WAVE_PAINTER::paint_bus_values(const WEXA_WAVE_BUS& bus, const QRect& rect, const WEXA_WAVE_STYLE& style,
                                         const WEXA_BUS_TEXT& text, QPainter* painter) const
{
  const int top = rect.top() + 1;
  const int bottom = rect.bottom() - 2;
  if (rect.isEmpty() || rect.right() - 1 - rect.left() < 2 || bus.m_bits.empty())
    return;
  const int mid = top + (bottom - top + 1) / 2;
  const std::shared_ptr<const WEXA_BUS_CHANGES> bus_changes = WEXA_BUS_CHANGES::get(m_log, bus.m_bits);
  const int depth = m_log.get_data_sample_depth();
  const CHANGES changes(bus_changes->get_words(), depth, false, &bus_changes->get_index());
  const VALIDITY validity(m_log.get_valid_words().data(), depth, m_log.get_validity_index());
  const BUS_TEXTS texts(m_log, bus, 0, style, text, top, bottom);
  if (WEXA_WAVE_CANVAS::can_draw(painter, style.m_shape_pen, style.m_shape_pen))
  {
    m_canvas.begin(painter, get_canvas_area(rect), style.m_shape_pen, style.m_shape_pen);
    CANVAS_BUS_STROKES out(&m_canvas, painter, texts, top, mid, bottom);
    walk_bus(changes, validity, m_span, COLUMNS(m_span, &m_column_ends), top, mid, bottom, &out);
  }
  else
  {
    BATCH_BUS_STROKES out(painter, style, texts, top, mid, bottom);
    walk_bus(changes, validity, m_span, COLUMNS(m_span, &m_column_ends), top, mid, bottom, &out);
  }
}

void WEXA_WAVE_PAINTER::paint_bit_value(const KRN_DATA_LOG& log, int bit, bool inverted, int sample, const QRect& rect,
                                        const WEXA_WAVE_STYLE& style, QPainter* painter)
{
  if (rect.isEmpty() || rect.right() - rect.left() < 2)
    return;
  const VALUE_WINDOW window(log, sample);
  uint64_t bits = 0;
  for (int k = 0; k < 3; ++k)
  {
    if (log.get_bit(bit, sample - 1 + k))
      bits |= uint64_t(1) << k;
  }
  const int top = rect.top() + 1;
  const int low = rect.bottom() - 2;
  const WEXA_WAVE_SPAN span = get_value_span(rect);
  const BIT_VALUES values{&bits, 3, inverted};
  const CHANGES changes(&bits, 3, true, nullptr);
  const VALIDITY validity(&window.m_valid, 3, nullptr);
  DIRECT_BIT_STROKES out(painter, style, top, low, span.m_pps);
  walk_bit(values, changes, validity, span, COLUMNS(span, nullptr), top, low, true, false, &out);
}

void WEXA_WAVE_PAINTER::paint_bus_value(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus, int sample,
                                        const QRect& rect, const WEXA_WAVE_STYLE& style, const WEXA_BUS_TEXT& text,
                                        QPainter* painter)
{
  const int top = rect.top() + 1;
  const int bottom = rect.bottom() - 2;
  if (rect.isEmpty() || rect.right() - 1 - rect.left() < 2 || bus.m_bits.empty())
    return;
  const int mid = top + (bottom - top + 1) / 2;
  const VALUE_WINDOW window(log, sample);
  // Changes at 1 and 2 of the window: the value differs from the sample before.
  const int width = static_cast<int>(bus.m_bits.size());
  const int words = (width + 63) / 64;
  std::vector<uint64_t> values(static_cast<size_t>(words) * 3);
  log.get_bus_values(bus.m_bits.data(), width, sample - 1, 3, values.data());
  uint64_t change_words = 0;
  for (int k = 1; k < 3; ++k)
  {
    if (!std::equal(values.begin() + (k - 1) * words, values.begin() + k * words, values.begin() + k * words))
      change_words |= uint64_t(1) << k;
  }
  const WEXA_WAVE_SPAN span = get_value_span(rect);
  const CHANGES changes(&change_words, 3, false, nullptr);
  const VALIDITY validity(&window.m_valid, 3, nullptr);
  const BUS_TEXTS texts(log, bus, sample - 1, style, text, top, bottom);
  BATCH_BUS_STROKES out(painter, style, texts, top, mid, bottom);
  walk_bus(changes, validity, span, COLUMNS(span, nullptr), top, mid, bottom, &out);
}

namespace
{

// Receives a chart's bars, lines and marks (pen 0, the shape's) and its
// zero line (pen 1).
class CHART_STROKES
{
public:
  virtual ~CHART_STROKES() = default;
  virtual void fill(const QRect& rect) = 0;
  virtual void line(int pen, int x1, int y1, int x2, int y2) = 0;
};

class DIRECT_CHART_STROKES final : public CHART_STROKES
{
public:
  DIRECT_CHART_STROKES(QPainter* painter, const QPen& shape, const QPen& zero) : m_painter(painter), m_pens{shape, zero}
  {
  }
  void fill(const QRect& rect) override { m_painter->fillRect(rect, m_pens[0].color()); }
  void line(int pen, int x1, int y1, int x2, int y2) override
  {
    m_painter->setPen(m_pens[pen]);
    m_painter->drawLine(x1, y1, x2, y2);
  }

private:
  QPainter* m_painter;
  QPen m_pens[2];
};

class CANVAS_CHART_STROKES final : public CHART_STROKES
{
public:
  explicit CANVAS_CHART_STROKES(WEXA_WAVE_CANVAS* canvas) : m_canvas(canvas) {}
  ~CANVAS_CHART_STROKES() override { m_canvas->end(); }
  void fill(const QRect& rect) override { m_canvas->fill(0, rect); }
  void line(int pen, int x1, int y1, int x2, int y2) override { m_canvas->line(pen, x1, y1, x2, y2); }

private:
  WEXA_WAVE_CANVAS* m_canvas;
};

}  // namespace

void WEXA_WAVE_PAINTER::paint_chart(int type, const WEXA_WAVE_BUS& bus, const QRect& rect, const WEXA_WAVE_STYLE& style,
                                    QPainter* painter) const
{
  if (rect.isEmpty() || rect.right() - rect.left() < 2 || bus.m_bits.empty())
    return;
  const std::shared_ptr<const WEXA_CHART_VALUES> values = WEXA_CHART_VALUES::get(m_log, bus);
  const WEXA_CHART_GEOMETRY chart(type, values->get_width(), rect, m_span.m_pps);
  const int depth = m_log.get_data_sample_depth();
  const VALIDITY validity(m_log.get_valid_words().data(), depth, m_log.get_validity_index());
  const bool is_signed = chart.is_signed();
  auto value = [&](int s) -> int64_t
  { return is_signed ? static_cast<int64_t>(values->get_signed(s)) : static_cast<int64_t>(values->get_unsigned(s)); };
  QPen zero(style.m_zero_line, 0, Qt::SolidLine);
  zero.setCosmetic(true);
  std::unique_ptr<CHART_STROKES> out;
  if (WEXA_WAVE_CANVAS::can_draw(painter, style.m_shape_pen, zero) && style.m_shape_pen.capStyle() != Qt::FlatCap)
  {
    m_canvas.begin(painter, get_canvas_area(rect), style.m_shape_pen, zero);
    out = std::make_unique<CANVAS_CHART_STROKES>(&m_canvas);
  }
  else
    out = std::make_unique<DIRECT_CHART_STROKES>(painter, style.m_shape_pen, zero);

  const WEXA_WAVE_SPAN& span = m_span;
  const int first = span.m_first;
  const int end = span.m_end;
  const bool collapse = span.m_pps < 1.0 && dynamic_cast<CANVAS_CHART_STROKES*>(out.get()) != nullptr;
  const COLUMNS columns(span, &m_column_ends);
  // Lines: the previous point, when the sample before is valid.
  bool has_previous = false;
  int px = 0, py = 0;
  if (!chart.is_bars() && first > 0 && first < end && validity.is_valid(first - 1) && validity.is_valid(first))
  {
    px = span.m_left;
    py = (chart.y_of(value(first - 1)) + chart.y_of(value(first))) / 2;
    has_previous = true;
  }
  int s = first;
  while (s < end)
  {
    const int x = span.get_x(s);
    if (collapse)
    {
      // A pixel column of valid samples (and, for lines, a valid sample before it).
      const int column_end = std::min(columns.end_of(x), end);
      const int from = chart.is_bars() || s == 0 ? s : s - 1;
      if (column_end - s > 1 && validity.is_valid(from) && validity.next_invalid(from, column_end) >= column_end)
      {
        int64_t smallest = 0, largest = 0;
        values->get_range(s, column_end, is_signed, &smallest, &largest);
        if (chart.is_bars())
        {
          if (!is_signed)
            out->fill(QRect(QPoint(x, chart.y_of(largest)), QPoint(x, chart.bottom())));
          else
          {
            if (largest >= 0)
              out->fill(QRect(QPoint(x, chart.zero() - chart.bar_height(largest)), QPoint(x, chart.zero())));
            if (smallest < 0)
              out->fill(QRect(QPoint(x, chart.zero()), QPoint(x, chart.zero() + chart.bar_height(smallest))));
          }
        }
        else
        {
          const int y_first = chart.y_of(value(s));
          if (has_previous && s > 0)
            out->line(0, px, py, x, y_first);
          // The lines between the column's points and their marks.
          out->line(0, x, chart.y_of(largest) - 1, x, chart.y_of(smallest) + 1);
          px = x;
          py = chart.y_of(value(column_end - 1));
          has_previous = true;
        }
        s = column_end;
        continue;
      }
    }
    if (!validity.is_valid(s))
    {
      has_previous = false;
      ++s;
      continue;
    }
    const int64_t v = value(s);
    if (chart.is_bars())
    {
      const int x1 = x + chart.gap() / 2;
      const int x2 = x + chart.gap() / 2 + static_cast<int>(span.m_pps) - chart.gap();
      if (!is_signed)
        out->fill(QRect(QPoint(x1, chart.y_of(v)), QPoint(x2, chart.bottom())));
      else if (v >= 0)
        out->fill(QRect(QPoint(x1, chart.zero() - chart.bar_height(v)), QPoint(x2, chart.zero())));
      else
        out->fill(QRect(QPoint(x1, chart.zero()), QPoint(x2, chart.zero() + chart.bar_height(v))));
    }
    else
    {
      const int point_x = chart.point_x(span, s);
      const int y = chart.y_of(v);
      if (has_previous && s > 0 && validity.is_valid(s - 1))
        out->line(0, px, py, point_x, y);
      out->line(0, point_x, y - 1, point_x, y + 1);
      px = point_x;
      py = y;
      has_previous = true;
    }
    ++s;
  }
  if (!chart.is_bars() && has_previous && end < depth && validity.is_valid(end - 1) && validity.is_valid(end))
    out->line(0, px, py, span.get_x(end), (chart.y_of(value(end - 1)) + chart.y_of(value(end))) / 2);
  if (is_signed)
    out->line(1, rect.left(), chart.zero(), rect.right(), chart.zero());
}
