// The time axis: the texts of offsets and times, the label step, the
// ruler's ticks and labels at written-out positions, the ruler's walk over
// pixel columns and the trigger and segment lines against the literal
// painters of wexa_literal_painters.cpp (which visit every sample) pixel for
// pixel, and the time-bar band by sampled pixels.
#include "pixel_compare.h"
#include "wexa_literal_painters.h"

#include "view/waveforms/wexa_time_axis.h"
#include "view/waveforms/wexa_time_format.h"

#include <wexa_test_support.h>

#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <lumtor/lmtq_style.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace
{

TEST(TimeFormat, OffsetsAndTimes)
{
  struct ROW
  {
    const char* m_name;
    bool m_time_units;
    double m_period;
    const char* m_unit;
    int m_offset;
    bool m_sign;
    bool m_force;
    const char* m_text;
  };
  const ROW rows[] = {
      {"1500 samples of 100 ns", true, 100.0, "ns", 1500, false, false, "150us"},
      {"with a sign", true, 100.0, "ns", 1500, true, false, "+150us"},
      {"negative, with a sign", true, 100.0, "ns", -1500, true, false, "-150us"},
      {"3 samples of 2.5 ns", true, 2.5, "ns", 3, false, false, "7.5ns"},
      {"1 sample at 10 MHz", true, 10.0, "MHz", 1, false, false, "100ns"},
      {"125 samples of 8 ns", true, 8.0, "ns", 125, true, false, "+1us"},
      {"125 samples at 50 MHz", true, 50.0, "MHz", 125, true, false, "+2.5us"},
      {"two decimals", true, 1.0, "ns", 1234, false, false, "1.23us"},
      {"below a picosecond stays in ps", true, 0.0001, "ns", 3, false, false, "0.3ps"},
      {"two decimals in ps", true, 0.00001, "ns", 3, false, false, "0.03ps"},
      {"beyond 1000 s stays in s", true, 2.0, "s", 1000, false, false, "2000s"},
      {"0 without a sign", true, 100.0, "ns", 0, false, false, "0"},
      {"0 with a sign has the unit", true, 100.0, "ns", 0, true, false, "+0ns"},
      {"0 with a sign at a frequency", true, 100.0, "MHz", 0, true, false, "+0us"},
      {"forced to samples", true, 100.0, "ns", 1500, true, true, "+1500"},
      {"0 forced to samples", true, 100.0, "ns", 0, true, true, "+0"},
      {"sample numbers", false, 100.0, "ns", 1500, false, false, "1500"},
      {"sample numbers with a sign", false, 100.0, "ns", 12, true, false, "+12"},
      {"negative sample numbers", false, 100.0, "ns", -12, true, false, "-12"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const WEXA_TIME_FORMAT format(row.m_time_units, row.m_period, QString::fromLatin1(row.m_unit));
    EXPECT_EQ(format.format_sample_offset(row.m_offset, row.m_sign, row.m_force), QString::fromLatin1(row.m_text));
  }
  EXPECT_EQ(WEXA_TIME_FORMAT().format_sample_offset(7, false, false), QStringLiteral("7")) << "samples by default";
}

TEST(TimeFormat, RulerLabelStep)
{
  struct ROW
  {
    double m_pps;
    int m_label_width;
    int m_step;
  };
  const ROW rows[] = {
      {0.5, 40, 128},  // 60 pixels need 120 samples, rounded up to a power of two
      {0.5, 21, 64},   // 31.5 pixels, truncated to 31: 62 samples
      {0.5, 42, 128},  // 63 pixels: 126 samples
      {0.5, 43, 128},  // 64.5 pixels, truncated to 64: 128 samples, a power of two already
      {0.5, 44, 256},  // 66 pixels: 132 samples
      {10.0, 40, 8},   // 60 pixels: 6 samples
      {100.0, 40, 1},  // one sample is wider than the label
      {0.0, 40, 0},    // no pixels per sample
      {-3.0, 40, 0},   // nor fewer
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE("pps " + std::to_string(row.m_pps) + ", width " + std::to_string(row.m_label_width));
    EXPECT_EQ(wexa_get_ruler_label_step(row.m_pps, row.m_label_width), row.m_step);
  }
}

// ---------------------------------------------------------------- against the literal painters

using wexa_pixels::BACKGROUND;
using wexa_pixels::blank;
using wexa_pixels::same_pixels;

// Distinct styles for the axis, and one small font.
void set_axis_styles()
{
  for (int id : {61, 62, 63, 64})
    lmtq_set_font(id, wexa_pixels::small_font());
  lmtq_set_color(296, QColor(0, 0, 220));
  lmtq_set_color(297, QColor(220, 0, 0));
  lmtq_set_color(307, QColor(40, 40, 40));
  lmtq_set_color(308, QColor(0, 120, 0));
  lmtq_set_brush(26, QBrush(QColor(120, 60, 0)));
}

// A log with breaks and trigger marks here and there.
std::unique_ptr<KRN_DATA_LOG> marked_log(int depth, int every, unsigned seed)
{
  auto log = std::make_unique<KRN_DATA_LOG>(nullptr, "marks");
  EXPECT_TRUE(log->allocate(1, depth));
  KRN_DATA_LOG_WRITER writer(log.get());
  std::mt19937 random(seed);
  for (int s = 1; s < depth; ++s)
  {
    if (random() % every == 0)
      writer.set_break_previous(s, true);
    if (random() % every == 0)
      writer.set_bit_trigger(s, true);
  }
  log->set_data_trigger_position(depth / 3);
  return log;
}

const QRect RULER(10, 4, 300, 18);

WEXA_TIME_AXIS_STATE axis_state(const KRN_DATA_LOG* log, double pps, int first, int depth)
{
  WEXA_TIME_AXIS_STATE state;
  state.m_log = log;
  state.m_span.m_pps = pps;
  state.m_span.m_first = first;
  state.m_span.m_depth = depth;
  state.m_span.m_left = RULER.left();
  state.m_span.m_end = std::min(depth, first + static_cast<int>((RULER.width() - 2) / pps));
  state.m_font = wexa_pixels::small_font();
  return state;
}

struct RULER_CASE
{
  const char* m_name;
  WEXA_SEGMENT_MODE m_mode;
  int m_size;
  int m_header_row;
  bool m_time_units;
};

class TimeAxisAgainstLiteral : public testing::TestWithParam<double>
{
};

TEST_P(TimeAxisAgainstLiteral, RulerRows)
{
  set_axis_styles();
  const double pps = GetParam();
  const int depth = std::max(800, static_cast<int>(1.5 * RULER.width() / pps));
  const std::unique_ptr<KRN_DATA_LOG> log = marked_log(depth, pps < 1 ? 7 : 40, 3);
  const RULER_CASE cases[] = {
      {"offsets", WEXA_SEGMENTS_NONE, 0, 2, false},
      {"times", WEXA_SEGMENTS_NONE, 0, 2, true},
      {"offsets in fixed segments", WEXA_SEGMENTS_FIXED, 64, 2, false},
      {"fixed segments of 1", WEXA_SEGMENTS_FIXED, 1, 1, false},
      {"fixed segments of 7", WEXA_SEGMENTS_FIXED, 7, 1, false},
      {"fixed segments of 500", WEXA_SEGMENTS_FIXED, 500, 1, false},
      {"segments at breaks", WEXA_SEGMENTS_BREAKS, 0, 1, false},
  };
  const int visible = static_cast<int>((RULER.width() - 2) / pps);
  for (const RULER_CASE& c : cases)
  {
    for (int first : {0, 1, depth / 2 + 5, std::max(depth - visible, 0)})
    {
      for (int trigger : {0, 137})
      {
        WEXA_TIME_AXIS_STATE state = axis_state(log.get(), pps, first, depth);
        state.m_trigger = trigger;
        state.m_segment_mode = c.m_mode;
        state.m_segment_size = c.m_size;
        state.m_format = WEXA_TIME_FORMAT(c.m_time_units, 2.5, QStringLiteral("ns"));
        state.m_segment_sample = [&](int sample, int* segment)
        {
          if (segment)
            *segment = sample / std::max(c.m_size, 1);
          return sample % std::max(c.m_size, 1) - 3;
        };
        const WEXA_TIME_AXIS axis(state);
        for (int column : {23, 22})
        {
          for (int master : {0, 5, depth - 1, depth})
          {
            if (column == 23 && master != 0)
              continue;
            SCOPED_TRACE(std::string(c.m_name) + ", first " + std::to_string(first) + ", trigger " +
                         std::to_string(trigger) + ", column " + std::to_string(column) + ", master " +
                         std::to_string(master));
            const QRect rect = column == 22 ? QRect(10, 4, 70, 18) : RULER;
            QImage expected = blank();
            QImage actual = blank();
            {
              QPainter painter(&expected);
              wexa_literal::paint_ruler(state, axis.get_label_step(), rect, &painter, column, c.m_header_row, master);
            }
            {
              QPainter painter(&actual);
              axis.paint_ruler(rect, &painter, column, c.m_header_row, master);
            }
            ASSERT_TRUE(same_pixels(expected, actual));
          }
        }
      }
    }
  }
}

TEST_P(TimeAxisAgainstLiteral, TriggerAndSegmentLines)
{
  set_axis_styles();
  const double pps = GetParam();
  const int depth = std::max(800, static_cast<int>(1.5 * RULER.width() / pps));
  const QRect area(10, 30, 300, 60);
  for (int every : {3, 50})
  {
    const std::unique_ptr<KRN_DATA_LOG> log = marked_log(depth, every, 5);
    for (WEXA_SEGMENT_MODE mode : {WEXA_SEGMENTS_NONE, WEXA_SEGMENTS_FIXED, WEXA_SEGMENTS_BREAKS})
    {
      for (int size : {1, 2, 16, 300})
      {
        for (int first : {0, depth / 3 - 10, depth - 1})
        {
          SCOPED_TRACE("every " + std::to_string(every) + ", mode " + std::to_string(mode) + ", size " +
                       std::to_string(size) + ", first " + std::to_string(first));
          WEXA_TIME_AXIS_STATE state = axis_state(log.get(), pps, first, depth);
          state.m_span.m_left = area.left();
          state.m_segment_mode = mode;
          state.m_segment_size = size;
          QImage expected = blank(340, 100);
          QImage actual = blank(340, 100);
          {
            QPainter painter(&expected);
            wexa_literal::paint_trigger_marker(state, area, &painter);
          }
          {
            QPainter painter(&actual);
            WEXA_TIME_AXIS(state).paint_trigger_marker(area, &painter);
          }
          ASSERT_TRUE(same_pixels(expected, actual));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PixelsPerSample, TimeAxisAgainstLiteral, testing::Values(0.01, 0.3, 1.0, 1.5, 7.0, 40.0));

// ---------------------------------------------------------------- the ruler's marks

// A ruler row laid out: per x its longest tick, and the labels in order as
// "x:text".
struct RULER_LAYOUT
{
  std::map<int, int> m_ticks;
  std::vector<std::string> m_labels;
};

RULER_LAYOUT layout_of(const std::vector<WEXA_RULER_MARK>& marks, const QRect& rect)
{
  RULER_LAYOUT out;
  const QRect area(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
  for (const WEXA_RULER_MARK& mark : marks)
  {
    if (mark.m_text.isNull())
    {
      int& length = out.m_ticks[mark.m_x];
      length = std::max(length, mark.m_length);
      continue;
    }
    out.m_labels.push_back(std::to_string(mark.m_x) + ":" + mark.m_text.toStdString());
    // A label stays inside the row, one pixel from either side, raised one.
    EXPECT_GE(mark.m_box.left(), area.left() + 1) << mark.m_text.toStdString();
    EXPECT_LE(mark.m_box.right(), area.right() - 1) << mark.m_text.toStdString();
    EXPECT_EQ(mark.m_box.top(), area.top() - 1);
  }
  return out;
}

// The ticks and labels of a ruler row at written-out positions: offsets
// from the trigger at two zooms, segment numbers of fixed segments and at
// breaks, the Value column, and a label too wide for its row.
TEST(TimeAxisRuler, TicksAndLabelsAtTheirSamples)
{
  set_axis_styles();
  // Samples 4, 6 and 9 start segments.
  KRN_DATA_LOG log(nullptr, "breaks");
  ASSERT_TRUE(log.allocate(1, 20));
  {
    KRN_DATA_LOG_WRITER writer(&log);
    for (int s : {4, 6, 9})
      writer.set_break_previous(s, true);
  }
  const QRect row(10, 4, 101, 18);  // the area is x 10 to 109
  auto state_of = [&](double pps, int first, int end, int trigger)
  {
    WEXA_TIME_AXIS_STATE state;
    state.m_log = &log;
    state.m_span.m_pps = pps;
    state.m_span.m_first = first;
    state.m_span.m_end = end;
    state.m_span.m_depth = 20;
    state.m_span.m_left = 10;
    state.m_trigger = trigger;
    state.m_font = wexa_pixels::small_font();
    return state;
  };

  {
    SCOPED_TRACE("offsets, 10 pixels a sample, labels every 4 samples");
    const WEXA_TIME_AXIS_STATE state = state_of(10, 0, 9, 0);
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(row, 23, 2, 0, 4), row);
    EXPECT_EQ(layout.m_ticks, (std::map<int, int>{{10, 5}, {20, 2}, {30, 3}, {40, 2}, {50, 5}, {60, 2}, {70, 3},
                                                  {80, 2}, {90, 5}, {100, 2}}));
    EXPECT_EQ(layout.m_labels, (std::vector<std::string>{"10:0", "50:4", "90:8"}));
  }
  {
    SCOPED_TRACE("offsets from a trigger at 3, from sample 1");
    const WEXA_TIME_AXIS_STATE state = state_of(10, 1, 10, 3);
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(row, 23, 2, 0, 4), row);
    EXPECT_EQ(layout.m_ticks, (std::map<int, int>{{10, 3}, {20, 2}, {30, 5}, {40, 2}, {50, 3}, {60, 2}, {70, 5},
                                                  {80, 2}, {90, 3}, {100, 2}}));
    EXPECT_EQ(layout.m_labels, (std::vector<std::string>{"30:0", "70:4"}));
  }
  {
    SCOPED_TRACE("offsets, two samples a pixel, labels every 32 samples");
    WEXA_TIME_AXIS_STATE state = state_of(0.5, 0, 196, 0);
    state.m_span.m_depth = 400;
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(row, 23, 2, 0, 32), row);
    // Pixel column k holds samples 2k and 2k + 1: the longest tick of the two.
    std::map<int, int> ticks;
    for (int k = 0; k <= 98; ++k)
      ticks[10 + k] = k % 16 == 0 ? 5 : k % 8 == 0 ? 3 : 2;
    EXPECT_EQ(layout.m_ticks, ticks);
    EXPECT_EQ(layout.m_labels,
              (std::vector<std::string>{"10:0", "26:32", "42:64", "58:96", "74:128", "90:160", "106:192"}));
  }
  {
    SCOPED_TRACE("segments of 7 from sample 3");
    WEXA_TIME_AXIS_STATE state = state_of(10, 3, 12, 0);
    state.m_segment_mode = WEXA_SEGMENTS_FIXED;
    state.m_segment_size = 7;
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(row, 23, 1, 0, 7), row);
    // Sample 3, the first shown, on a half step; 7 starts segment 1.
    EXPECT_EQ(layout.m_ticks, (std::map<int, int>{{10, 3}, {50, 5}}));
    EXPECT_EQ(layout.m_labels, (std::vector<std::string>{"50:1"}));
  }
  {
    SCOPED_TRACE("segments of 64, two samples a pixel");
    WEXA_TIME_AXIS_STATE state = state_of(0.5, 0, 196, 0);
    state.m_span.m_depth = 400;
    state.m_segment_mode = WEXA_SEGMENTS_FIXED;
    state.m_segment_size = 64;
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(row, 23, 1, 0, 32), row);
    EXPECT_EQ(layout.m_ticks, (std::map<int, int>{{10, 5}, {42, 5}, {74, 5}, {106, 5}}));
    EXPECT_EQ(layout.m_labels, (std::vector<std::string>{"10:0", "42:1", "74:2", "106:3"}));
  }
  {
    SCOPED_TRACE("segments at breaks");
    WEXA_TIME_AXIS_STATE state = state_of(10, 0, 9, 0);
    state.m_segment_mode = WEXA_SEGMENTS_BREAKS;
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(row, 23, 1, 0, 4), row);
    // The break at 6 comes 2 samples after the label at 4: a tick only.
    EXPECT_EQ(layout.m_ticks, (std::map<int, int>{{10, 5}, {50, 5}, {70, 5}, {100, 5}}));
    EXPECT_EQ(layout.m_labels, (std::vector<std::string>{"10:0", "50:1", "100:3"}));
  }
  {
    SCOPED_TRACE("the Value column at the master bar's sample 5");
    const QRect value(10, 4, 71, 18);  // the area is x 10 to 79, one sample wide
    const WEXA_TIME_AXIS_STATE state = state_of(10, 0, 9, 0);
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(value, 22, 2, 5, 4), value);
    EXPECT_EQ(layout.m_ticks, (std::map<int, int>{{10, 5}, {80, 5}}));
    EXPECT_EQ(layout.m_labels, (std::vector<std::string>{"10:5", "80:6"}));
  }
  {
    SCOPED_TRACE("a label wider than the row ends it");
    const QRect narrow(10, 4, 5, 18);
    const WEXA_TIME_AXIS_STATE state = state_of(10, 0, 9, -1000);
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(narrow, 23, 2, 0, 4), narrow);
    EXPECT_EQ(layout.m_ticks, (std::map<int, int>{{10, 5}}));
    EXPECT_TRUE(layout.m_labels.empty());
  }
  {
    SCOPED_TRACE("no pixels per sample: no ticks");
    const WEXA_TIME_AXIS_STATE state = state_of(10, 0, 9, 0);
    const RULER_LAYOUT layout = layout_of(WEXA_TIME_AXIS(state).get_ruler_marks(row, 23, 2, 0, 0), row);
    EXPECT_TRUE(layout.m_ticks.empty());
    EXPECT_TRUE(layout.m_labels.empty());
  }
}

// The painter draws the marks: the tick colour where a tick is, and
// nothing right of the last one.
TEST(TimeAxisRuler, ThePainterDrawsTheMarks)
{
  set_axis_styles();
  WEXA_TIME_AXIS_STATE state;
  state.m_span.m_pps = 10;
  state.m_span.m_first = 0;
  state.m_span.m_end = 9;
  state.m_span.m_depth = 20;
  state.m_span.m_left = 10;
  state.m_font = wexa_pixels::small_font();
  const QRect row(10, 4, 101, 18);
  const WEXA_TIME_AXIS axis(state);
  QImage image = blank();
  {
    QPainter painter(&image);
    axis.paint_ruler(row, &painter, 23, 2, 0);
  }
  const int bottom = row.top() + row.height() - 2;
  for (const WEXA_RULER_MARK& mark : axis.get_ruler_marks(row, 23, 2, 0, axis.get_label_step()))
  {
    if (!mark.m_text.isNull())
      continue;
    EXPECT_EQ(QColor(image.pixel(mark.m_x, bottom)), QColor(0, 0, 220)) << mark.m_x;
    EXPECT_EQ(QColor(image.pixel(mark.m_x, bottom - mark.m_length + 1)), QColor(0, 0, 220)) << mark.m_x;
    EXPECT_EQ(QColor(image.pixel(mark.m_x + 1, bottom)), BACKGROUND) << mark.m_x;
  }
  for (int x = 101; x < 110; ++x)
    EXPECT_EQ(QColor(image.pixel(x, bottom)), BACKGROUND) << x;
}


// ---------------------------------------------------------------- sampled pixels

const QColor BAR(0, 0, 220);            // colour 296
const QColor BAND_FILL(212, 208, 200);  // brush 22
const QColor FRAME(120, 60, 0);         // brush 26, as set_axis_styles sets it
const QColor DATA_END(128, 128, 128);   // colour 298

TEST(TimeAxis, DataBoundsAtTheStartAndTheEndOfTheData)
{
  set_axis_styles();
  struct ROW
  {
    const char* m_name;
    int m_first;
    int m_end;
    bool m_grid;
    std::vector<int> m_lines;  // x of the double lines
    int m_bottom;              // their last row
  };
  // The area runs from x 10 to 309, y 30 to 89.
  const ROW rows[] = {
      {"start and end in view", 0, 1000, true, {9, 10, 308, 309}, 92},
      {"start only, no horizontal grid", 0, 500, false, {9, 10}, 93},
      {"end only", 200, 1000, true, {308, 309}, 92},
      {"neither", 200, 500, true, {}, 92},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    WEXA_TIME_AXIS_STATE state;
    state.m_span.m_first = row.m_first;
    state.m_span.m_end = row.m_end;
    state.m_span.m_depth = 1000;
    QImage image = blank(340, 100);
    {
      QPainter painter(&image);
      WEXA_TIME_AXIS(state).paint_data_bounds(QRect(10, 30, 300, 60), row.m_grid, &painter);
    }
    for (int x : {9, 10, 308, 309})
    {
      const bool line = std::find(row.m_lines.begin(), row.m_lines.end(), x) != row.m_lines.end();
      EXPECT_EQ(QColor(image.pixel(x, 28)), line ? DATA_END : BACKGROUND) << "top of x " << x;
      EXPECT_EQ(QColor(image.pixel(x, row.m_bottom)), line ? DATA_END : BACKGROUND) << "bottom of x " << x;
      EXPECT_EQ(QColor(image.pixel(x, row.m_bottom + 1)), BACKGROUND) << "below x " << x;
      EXPECT_EQ(QColor(image.pixel(x, 27)), BACKGROUND) << "above x " << x;
    }
  }
}

// The band of header row 0 over x 10..309 (the cell's content), the span's
// samples 0..299 at one pixel each from x 12.
struct BAND_FIXTURE
{
  std::unique_ptr<KRN_DATA_LOG> m_log = marked_log(300, 1000000, 1);
  WEXA_TIME_AXIS_STATE m_state;
  WEXA_TIME_BAR_BAND m_band;
  BAND_FIXTURE()
  {
    set_axis_styles();
    m_state = axis_state(m_log.get(), 1.0, 0, 300);
    m_state.m_span.m_left = 12;
    m_state.m_span.m_end = 296;
    m_state.m_trigger = 100;
    m_band.m_bottom = 199;
  }
  QImage paint() const
  {
    QImage image = blank(340, 200);
    QPainter painter(&image);
    WEXA_TIME_AXIS(m_state).paint_time_bar_band(QRect(10, 4, 300, 19), m_band, &painter);
    return image;
  }
};

TEST(TimeAxis, BandWithoutBarsInvitesToInsertOne)
{
  BAND_FIXTURE fixture;
  const QImage image = fixture.paint();
  EXPECT_EQ(QColor(image.pixel(8, 2)), FRAME) << "the band's left edge, 2 pixels left of the cell";
  EXPECT_EQ(QColor(image.pixel(9, 2)), BAND_FILL);
  EXPECT_EQ(QColor(image.pixel(309, 21)), BAND_FILL) << "down to 1 pixel above the cell's bottom";
  EXPECT_EQ(QColor(image.pixel(309, 22)), BACKGROUND);
  int text = 0;
  for (int x = 100; x < 220; ++x)
    for (int y = 2; y < 22; ++y)
      text += QColor(image.pixel(x, y)) != BAND_FILL ? 1 : 0;
  EXPECT_GT(text, 20) << "\"click to insert time bar\" in the middle";
}

TEST(TimeAxis, BandBarsAndTheirLinesBelow)
{
  BAND_FIXTURE fixture;
  fixture.m_band.m_bars = {50, 100, 200};  // the master at 50; a bar on the trigger position
  fixture.m_band.m_show_time_bars = true;
  fixture.m_band.m_row2_height = 20;
  const QImage image = fixture.paint();
  const int font_height = QFontMetrics(LMTQ_FONT(61).get_font()).height();
  const int band_top = 2;
  const int band_bottom = 21;
  EXPECT_EQ(QColor(image.pixel(62, band_top + font_height - 1)), BAND_FILL) << "above the master's line";
  EXPECT_EQ(QColor(image.pixel(62, band_top + font_height)), BAR) << "the master at x 12 + 50";
  EXPECT_EQ(QColor(image.pixel(61, band_bottom)), BAR) << "and its second line left of it";
  EXPECT_EQ(QColor(image.pixel(113, band_bottom)), BAR) << "a bar on the trigger position 1 pixel right";
  EXPECT_EQ(QColor(image.pixel(112, band_bottom)), BAND_FILL);
  EXPECT_EQ(QColor(image.pixel(212, band_bottom)), BAR);
  EXPECT_EQ(QColor(image.pixel(212, band_bottom + 19)), BACKGROUND) << "the line below starts 20 pixels lower";
  EXPECT_EQ(QColor(image.pixel(212, band_bottom + 20)), BAR);
  EXPECT_EQ(QColor(image.pixel(212, 199)), BAR) << "down to the widget's bottom";
  EXPECT_EQ(QColor(image.pixel(63, band_bottom + 19)), BACKGROUND) << "the master's second line below starts lower";
  EXPECT_EQ(QColor(image.pixel(63, band_bottom + 20)), BAR);
}

TEST(TimeAxis, TimeBarTexts)
{
  BAND_FIXTURE fixture;
  const std::vector<int> bars = {150, 100, 162};
  const WEXA_TIME_AXIS axis(fixture.m_state);
  QString offset, segment;
  axis.get_time_bar_text(bars, 0, &offset, &segment);
  EXPECT_EQ(offset, QStringLiteral("50")) << "the master from the trigger, without a sign";
  axis.get_time_bar_text(bars, 1, &offset, nullptr);
  EXPECT_EQ(offset, QStringLiteral("-50")) << "another bar from the master";
  axis.get_time_bar_text(bars, 2, &offset, nullptr);
  EXPECT_EQ(offset, QStringLiteral("+12"));

  // Segments at breaks: the segment numbers count the breaks up to the bar.
  auto log = std::make_unique<KRN_DATA_LOG>(nullptr, "segments");
  log->allocate(1, 300);
  KRN_DATA_LOG_WRITER writer(log.get());
  for (int s : {40, 120, 160})
    writer.set_break_previous(s, true);
  WEXA_TIME_AXIS_STATE state = fixture.m_state;
  state.m_log = log.get();
  state.m_segment_mode = WEXA_SEGMENTS_BREAKS;
  const WEXA_TIME_AXIS segmented(state);
  segmented.get_time_bar_text(bars, 0, &offset, &segment);
  EXPECT_EQ(segment, QStringLiteral("2"));
  segmented.get_time_bar_text(bars, 1, &offset, &segment);
  EXPECT_EQ(segment, QStringLiteral("-1"));
  segmented.get_time_bar_text(bars, 2, &offset, &segment);
  EXPECT_EQ(segment, QStringLiteral("+1"));
  EXPECT_EQ(segmented.get_segment_index(160), 3);
  EXPECT_EQ(segmented.get_segment_index(299), 3);
  EXPECT_EQ(segmented.get_segment_index(300), 3) << "the depth itself is never read";
  EXPECT_EQ(segmented.get_segment_index(-1), 0);
}

}  // namespace
