// Bit waveforms and bus values: sampled pixels of small cases written out
// here, and the painters against the literal sample-by-sample painters of
// wexa_literal_painters.cpp over random logs, pixel for pixel, at
// pixels per sample from 0.01 to 40.
#include "pixel_compare.h"
#include "wexa_literal_painters.h"

#include "core/wexa_number.h"
#include "view/waveforms/wexa_wave_painter.h"
#include "view/waveforms/wexa_wave_span.h"
#include "view/waveforms/wexa_wave_style.h"

#include <wexa_test_support.h>

#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using wexa_literal::BYTES;
using wexa_pixels::BACKGROUND;
using wexa_pixels::blank;
using wexa_pixels::pin_font;
using wexa_pixels::same_pixels;

// Each role has its own colour, so a probed pixel tells which pen drew it last, not merely that
// something was drawn.
const QColor HIGH(200, 0, 0);
const QColor LOW(0, 150, 0);
const QColor SHAPE(0, 0, 200);
const QColor TEXT(60, 60, 60);
const QColor MNEMONIC_AT_CROSSING(150, 0, 150);
const QColor MNEMONIC_AT_END(0, 150, 150);
const QColor SELECTION(20, 20, 20);

// Width 0 gives a cosmetic pen, one pixel wide under any transform; another width gives an
// ordinary pen of that size. The cap matters at line ends: a square cap reaches past the end point
// and a flat one does not.
QPen cosmetic(const QColor& colour, Qt::PenCapStyle cap = Qt::SquareCap, qreal width = 0)
{
  QPen pen(colour, width, Qt::SolidLine, cap, Qt::MiterJoin);
  pen.setCosmetic(width == 0);
  return pen;
}

// A pen per role, each its own colour; the selected form draws the levels
// in one colour with flat caps, as a selected row of the focused view does.
WEXA_WAVE_STYLE test_style(bool selected)
{
  WEXA_WAVE_STYLE style;
  style.m_high_pen = selected ? cosmetic(SELECTION, Qt::FlatCap) : cosmetic(HIGH);
  style.m_low_pen = selected ? cosmetic(SELECTION, Qt::FlatCap) : cosmetic(LOW);
  style.m_shape_pen = cosmetic(selected ? SELECTION : SHAPE);
  style.m_text_pen = cosmetic(selected ? SELECTION : TEXT);
  style.m_mnemonic_pen[0] = cosmetic(MNEMONIC_AT_CROSSING);
  style.m_mnemonic_pen[1] = cosmetic(MNEMONIC_AT_END);
  style.m_zero_line = Qt::black;
  return style;
}

// Hexadecimal, and the mnemonic "three" for the value 3.
bool hex_text(const WEXA_NUMBER& value, QString* text)
{
  // The width is tested first, so the conversion to an unsigned int is made for values of at most
  // 32 bits. The result true marks the text as a mnemonic; false marks it as a plain number.
  if (value.get_width() <= 32 && value.to_unsigned_int() == 3)
  {
    *text = QStringLiteral("three");
    return true;
  }
  *text = QString::fromLatin1(value.to_hexadecimal_string(false));
  return false;
}

// A log of one value per bit position from the given samples (sample s of
// bit b is bit b of values[s]), all valid.
std::unique_ptr<KRN_DATA_LOG> small_log(const std::vector<int>& values, int width)
{
  // No validity is written here, so the cases rely on a newly allocated log counting its samples
  // as valid. A value of 2 at a sample sets bit 1 there and clears bit 0.
  auto log = std::make_unique<KRN_DATA_LOG>(nullptr, "small");
  EXPECT_TRUE(log->allocate(width, static_cast<int>(values.size())));
  KRN_DATA_LOG_WRITER writer(log.get());
  for (size_t s = 0; s < values.size(); ++s)
    for (int b = 0; b < width; ++b)
      writer.set_bit(b, static_cast<int>(s), (values[s] >> b) & 1);
  return log;
}

struct PIXEL
{
  const char* m_what;
  int m_x, m_y;
  QColor m_colour;
};

// Uses EXPECT, so one run reports each wrong pixel of the list with its description and not just
// the first.
void expect_pixels(const QImage& image, const std::vector<PIXEL>& pixels)
{
  for (const PIXEL& p : pixels)
    EXPECT_EQ(QColor(image.pixel(p.m_x, p.m_y)), p.m_colour) << p.m_what << " at (" << p.m_x << ", " << p.m_y << ")";
}

TEST(WavePainter, BitWaveformAtTenPixelsPerSample)
{
  // Samples 0 0 1 1 0 at 10 pixels per sample from x = 0: the levels at y 1 and 17.
  const std::unique_ptr<KRN_DATA_LOG> log = small_log({0, 0, 1, 1, 0}, 1);
  // The first sample and the left edge keep their defaults, so sample s starts at x = 10 * s: the
  // rise at sample 2 is at x = 20 and the fall at sample 4 at x = 40.
  WEXA_WAVE_SPAN span;
  span.m_pps = 10;
  span.m_end = span.m_depth = 5;
  QImage image = blank(80, 24);
  {
    // The inner block ends the painter before the image is read, so the drawing is complete when
    // the pixels are sampled.
    QPainter painter(&image);
    WEXA_WAVE_PAINTER(*log, span).paint_bit_waveform(0, false, QRect(0, 0, 60, 20), test_style(false), &painter);
  }
  // Where an edge meets a level two pens touch the same pixel, and the later stroke wins. At x =
  // 20 the high run covers the top of the rising edge; at x = 40 the falling edge covers the end
  // of the high run. Reordering the strokes changes these pixels even if the shapes stay the same.
  // The data ends at 5 * 10 = 50, and the last run at 51.
  expect_pixels(image, {
                           {"left of the first run, where the data-start lines stand", 0, 17, BACKGROUND},
                           {"the first run starts 1 pixel in", 1, 17, LOW},
                           {"low run", 19, 17, LOW},
                           {"rising edge", 20, 9, LOW},
                           {"the high run is drawn after the rising edge", 20, 1, HIGH},
                           {"high run", 39, 1, HIGH},
                           {"no low line under the high run", 30, 17, BACKGROUND},
                           {"the falling edge is drawn after the high run", 40, 1, LOW},
                           {"falling edge", 40, 9, LOW},
                           {"the last run ends 1 pixel past the last sample", 51, 17, LOW},
                           {"and no further", 52, 17, BACKGROUND},
                       });
}

TEST(WavePainter, BusValuesAtTenPixelsPerSample)
{
  // Values 0 0 1 1 1: one crossing of width 6 ending the first run 3 pixels
  // before the change at x = 20; each run labelled in its middle.
  const std::unique_ptr<KRN_DATA_LOG> log = small_log({0, 0, 1, 1, 1}, 2);
  WEXA_WAVE_SPAN span;
  span.m_pps = 10;
  span.m_end = span.m_depth = 5;
  QImage image = blank(80, 24);
  {
    QPainter painter(&image);
    pin_font(&painter);
    const WEXA_WAVE_BUS bus{{1, 0}, {0, 0}};
    WEXA_WAVE_PAINTER(*log, span).paint_bus_values(bus, QRect(0, 0, 80, 20), test_style(false), hex_text, &painter);
  }
  // A crossing of width 6 centred on x = 20 spans 17 to 23, so the first run's lines stop at 17
  // and the next run's are present at 24. At x = 18 the slant has already left the top line, which
  // is why that pixel is background.
  expect_pixels(image, {
                           {"before the first run", 0, 1, BACKGROUND},
                           {"top line of the first run", 1, 1, SHAPE},
                           {"bottom line of the first run", 1, 17, SHAPE},
                           {"the top line ends where the crossing starts", 17, 1, SHAPE},
                           {"crossing, middle", 20, 9, SHAPE},
                           {"the next run starts after the crossing", 24, 1, SHAPE},
                           {"no line inside the crossing's slant", 18, 1, BACKGROUND},
                           {"the last run ends 1 pixel past the last sample", 51, 17, SHAPE},
                           {"and no further", 52, 17, BACKGROUND},
                       });
  // Text is recognised as a colour that is neither background nor shape, so the check does not
  // depend on the glyphs or their smoothing. Rows 2 to 16 leave out the run's own lines at 1 and
  // 17.
  auto has_text = [&](int from, int to)
  {
    for (int x = from; x <= to; ++x)
      for (int y = 2; y <= 16; ++y)
        if (QColor(image.pixel(x, y)) != BACKGROUND && QColor(image.pixel(x, y)) != SHAPE)
          return true;
    return false;
  };
  EXPECT_TRUE(has_text(4, 14)) << "the text of the first run";
  EXPECT_TRUE(has_text(27, 47)) << "the text of the last run";
}

// ---------------------------------------------------------------- logs

enum PATTERN
{
  PATTERN_RANDOM,    // a new random value every sample
  PATTERN_RUNS,      // random values held for 1 to 300 samples
  PATTERN_CLOCK,     // toggles every sample
  PATTERN_SLOW,      // toggles every 1000 to 5000 samples
  PATTERN_CONSTANT,  // one value throughout
};

enum VALIDITY
{
  VALIDITY_ALL,     // every sample valid
  VALIDITY_GAPS,    // a few stretches of 1 to 80 invalid samples
  VALIDITY_SPARSE,  // single invalid samples here and there
  VALIDITY_DENSE,   // every sample invalid with probability 0.3
};

// One generated log: m_bits gives a pattern for each data bit, so its size is the log's width,
// while m_validity applies to whole samples and is shared by the bits.
struct LOG_CASE
{
  const char* m_name;
  std::vector<PATTERN> m_bits;
  VALIDITY m_validity;
};

// The same case, depth and seed give the same log, because the output of std::mt19937 is fixed by
// the standard and is reduced with % instead of a library distribution. The bits draw first and
// the validity after them, so an added draw shifts what follows it.
std::unique_ptr<KRN_DATA_LOG> make_log(const LOG_CASE& c, int depth, unsigned seed)
{
  auto log = std::make_unique<KRN_DATA_LOG>(nullptr, "log");
  EXPECT_TRUE(log->allocate(static_cast<int>(c.m_bits.size()), depth));
  KRN_DATA_LOG_WRITER writer(log.get());
  std::mt19937 random(seed);
  BYTES values(static_cast<size_t>(depth));
  for (size_t b = 0; b < c.m_bits.size(); ++b)
  {
    unsigned char level = random() & 1;
    int hold = 0;
    for (int s = 0; s < depth; ++s)
    {
      switch (c.m_bits[b])
      {
      case PATTERN_RANDOM:
        level = random() & 1;
        break;
      case PATTERN_RUNS:
        // The test reads the counter before lowering it, so a value held with hold = 2 covers
        // three samples: the one that drew it and two more. Draws of 0 to 299 thus give 1 to 300
        // samples. Neighbouring draws may pick the same level and merge into a longer run.
        if (hold-- <= 0)
        {
          level = random() & 1;
          hold = static_cast<int>(random() % 300);
        }
        break;
      case PATTERN_CLOCK:
        level ^= 1;
        break;
      case PATTERN_SLOW:
        // The counter starts at 0, so the level already toggles at sample 0. The next toggle comes
        // at least 1001 samples later, so in a log of 600 samples this bit stays constant after
        // the start.
        if (hold-- <= 0)
        {
          level ^= 1;
          hold = 1000 + static_cast<int>(random() % 4000);
        }
        break;
      case PATTERN_CONSTANT:
        break;
      }
      values[static_cast<size_t>(s)] = level;
    }
    writer.set_bits(static_cast<int>(b), 0, depth, values.data());
  }
  for (int s = 0; s < depth; ++s)
  {
    bool valid = true;
    switch (c.m_validity)
    {
    case VALIDITY_ALL:
      break;
    case VALIDITY_GAPS:
      // The inner loop moves s itself to the end of the gap, and the outer loop then steps over
      // one more sample, which stays valid. Two gaps are therefore separated by at least one valid
      // sample. The bound on s cuts a gap off at the end of the log.
      if (random() % 2000 == 0)
      {
        const int length = 1 + static_cast<int>(random() % 80);
        for (int k = 0; k < length && s < depth; ++k, ++s)
          writer.set_bit_valid(s, false);
      }
      break;
    case VALIDITY_SPARSE:
      valid = random() % 97 != 0;
      break;
    case VALIDITY_DENSE:
      valid = random() % 10 >= 3;
      break;
    }
    if (!valid)
      writer.set_bit_valid(s, false);
  }
  return log;
}

// Reads the whole row as one byte per sample. Inversion flips the lowest bit of each byte, which
// relies on the bytes being 0 or 1.
BYTES bits_of(const KRN_DATA_LOG& log, int bit, bool inverted)
{
  BYTES bits(static_cast<size_t>(log.get_data_sample_depth()));
  log.get_bits(bit, 0, static_cast<int>(bits.size()), bits.data());
  if (inverted)
    for (unsigned char& b : bits)
      b ^= 1;
  return bits;
}

BYTES mask_of(const KRN_DATA_LOG& log)
{
  BYTES mask(static_cast<size_t>(log.get_data_sample_depth()));
  log.get_valid(0, static_cast<int>(mask.size()), mask.data());
  return mask;
}

// The three samples around the master bar, as the Value column reads them.
BYTES window_of(const BYTES& all, int sample)
{
  // Positions outside the data stay 0, which reads as invalid when the input is a mask. At sample
  // 0 the window is 0, s0, s1; at the depth it is the last sample followed by two zeros, so the
  // middle entry, the bar's own sample, is invalid.
  BYTES window(3, 0);
  for (int k = 0; k < 3; ++k)
  {
    const int s = sample - 1 + k;
    if (s >= 0 && s < static_cast<int>(all.size()))
      window[static_cast<size_t>(k)] = all[static_cast<size_t>(s)];
  }
  return window;
}

// Every bit of the log as one bus, from bit 0 up (or down with msb_last),
// the bits b with b % 4 == inverted_member shown inverted; and the rows the
// literal painters read for it.
WEXA_WAVE_BUS bus_of(const KRN_DATA_LOG& log, bool msb_last, int inverted_member)
{
  // The inversion flag follows the bit number, not its place in the list. A log of 4 bits with
  // msb_last and inverted_member 1 gives the bits 3, 2, 1, 0 with the flags 0, 0, 1, 0.
  WEXA_WAVE_BUS bus;
  const int width = log.get_data_width();
  for (int k = 0; k < width; ++k)
  {
    const int b = msb_last ? width - 1 - k : k;
    bus.m_bits.push_back(b);
    bus.m_inverted.push_back(b % 4 == inverted_member ? 1 : 0);
  }
  return bus;
}

// The rows come in the order of the bus with the inversion already applied, because the literal
// painters take plain values and know nothing of the flags.
std::vector<BYTES> rows_of(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus)
{
  std::vector<BYTES> rows;
  for (size_t p = 0; p < bus.m_bits.size(); ++p)
    rows.push_back(bits_of(log, bus.m_bits[p], bus.m_inverted[p] != 0));
  return rows;
}

const LOG_CASE LOG_CASES[] = {
    {"random, all valid", {PATTERN_RANDOM, PATTERN_RUNS, PATTERN_CLOCK}, VALIDITY_ALL},
    {"runs with gaps", {PATTERN_RUNS, PATTERN_SLOW, PATTERN_RANDOM}, VALIDITY_GAPS},
    {"sparse invalid samples", {PATTERN_CLOCK, PATTERN_RUNS, PATTERN_CONSTANT}, VALIDITY_SPARSE},
    {"dense invalid samples", {PATTERN_RANDOM, PATTERN_RUNS, PATTERN_SLOW}, VALIDITY_DENSE},
};

// The rectangle starts away from the origin, so a painter that ignored its left or top edge would
// not match.
const QRect CONTENT(10, 8, 300, 20);

// Visible samples at a zoom: the view's span fills the content width less 2 pixels.
WEXA_WAVE_SPAN span_at(double pps, int first, int depth)
{
  // At 7 pixels per sample the 298 usable pixels hold 42 whole samples, so a span from 0 ends at
  // 42. Near the end of the log the depth cuts it short, leaving part of the column without data.
  WEXA_WAVE_SPAN span;
  span.m_pps = pps;
  span.m_left = CONTENT.left();
  span.m_depth = depth;
  span.m_first = first;
  span.m_end = std::min(depth, first + static_cast<int>((CONTENT.width() - 2) / pps));
  return span;
}

std::vector<int> firsts_for(double pps, int depth)
{
  // The starts cover the beginning, one sample in, the middle, the last full window, and a window
  // whose second half lies past the data. At 7 pixels per sample and depth 600 they are 0, 1, 303,
  // 558 and 579.
  const int visible = static_cast<int>((CONTENT.width() - 2) / pps);
  return {0, 1, depth / 2 + 3, std::max(depth - visible, 0), std::max(depth - visible / 2, 0)};
}

// A log is at least 1.4 times as long as the content shows, so there is something to scroll: 42000
// samples at 0.01 pixels per sample, where 29800 are visible. From 1 pixel per sample up the
// minimum of 600 applies.
int depth_for(double pps) { return std::max(600, static_cast<int>(1.4 * CONTENT.width() / pps)); }

class WavePainterAgainstLiteral : public testing::TestWithParam<double>
{
};

TEST_P(WavePainterAgainstLiteral, BitWaveformsArePixelForPixelTheLiteralOnes)
{
  const double pps = GetParam();
  const int depth = depth_for(pps);
  unsigned seed = 11;
  for (const LOG_CASE& c : LOG_CASES)
  {
    const std::unique_ptr<KRN_DATA_LOG> log = make_log(c, depth, seed++);
    const BYTES mask = mask_of(*log);
    for (int first : firsts_for(pps, depth))
    {
      const WEXA_WAVE_SPAN span = span_at(pps, first, depth);
      // One painter draws each bit and variant of a span, so anything it carried over from one
      // paint to the next would show up as a difference.
      const WEXA_WAVE_PAINTER fast(*log, span);
      for (int bit = 0; bit < log->get_data_width(); ++bit)
      {
        for (int variant = 0; variant < 3; ++variant)
        {
          // Plain, selected (flat caps) and inverted with a two-pixel pen.
          WEXA_WAVE_STYLE style = test_style(variant == 1);
          const bool inverted = variant == 2;
          // This pen is two pixels wide and not cosmetic, while the high pen keeps its single
          // pixel, so the low runs and edges cover more than the high runs.
          if (variant == 2)
            style.m_low_pen = cosmetic(LOW, Qt::SquareCap, 2);
          SCOPED_TRACE(std::string(c.m_name) + ", first " + std::to_string(first) + ", bit " + std::to_string(bit) +
                       ", variant " + std::to_string(variant));
          QImage expected = blank();
          QImage actual = blank();
          {
            QPainter painter(&expected);
            // The literal painter receives bits that are already inverted, while the painter under
            // test gets the flag and inverts them itself.
            wexa_literal::paint_bit_waveform(bits_of(*log, bit, inverted), mask, span, false, CONTENT, style, &painter);
          }
          {
            QPainter painter(&actual);
            fast.paint_bit_waveform(bit, inverted, CONTENT, style, &painter);
          }
          // Stops at the first mismatch, and the trace above names the log, first sample, bit and
          // variant that produced it.
          ASSERT_TRUE(same_pixels(expected, actual));
        }
      }
    }
  }
}

TEST_P(WavePainterAgainstLiteral, BusValuesArePixelForPixelTheLiteralOnes)
{
  const double pps = GetParam();
  const int depth = depth_for(pps);
  unsigned seed = 101;
  // Buses of two or more bits can reach the value 3 and so draw the mnemonic pens; the one-bit bus
  // cannot, and keeps to plain numbers. It also has no bit 1, so nothing in it is inverted.
  const LOG_CASE buses[] = {
      {"slow bus", {PATTERN_RUNS, PATTERN_RUNS, PATTERN_SLOW}, VALIDITY_ALL},
      {"random bus", {PATTERN_RANDOM, PATTERN_CLOCK}, VALIDITY_ALL},
      {"two bits with gaps", {PATTERN_RUNS, PATTERN_RUNS}, VALIDITY_GAPS},
      {"random bits, sparse invalid", {PATTERN_RUNS, PATTERN_RANDOM, PATTERN_CONSTANT, PATTERN_RUNS}, VALIDITY_SPARSE},
      {"one bit, dense invalid", {PATTERN_RUNS}, VALIDITY_DENSE},
  };
  for (const LOG_CASE& c : buses)
  {
    const std::unique_ptr<KRN_DATA_LOG> log = make_log(c, depth, seed++);
    const BYTES mask = mask_of(*log);
    const WEXA_WAVE_BUS bus = bus_of(*log, true, 1);
    const std::vector<BYTES> rows = rows_of(*log, bus);
    for (int first : firsts_for(pps, depth))
    {
      const WEXA_WAVE_SPAN span = span_at(pps, first, depth);
      const WEXA_WAVE_PAINTER fast(*log, span);
      for (bool selected : {false, true})
      {
        SCOPED_TRACE(std::string(c.m_name) + ", first " + std::to_string(first) + (selected ? ", selected" : ""));
        const WEXA_WAVE_STYLE style = test_style(selected);
        QImage expected = blank();
        QImage actual = blank();
        {
          QPainter painter(&expected);
          // Both painters get the same pinned font, since the text is compared pixel by pixel as
          // well.
          pin_font(&painter);
          wexa_literal::paint_bus_values(rows, mask, span, CONTENT, style, hex_text, &painter);
        }
        {
          QPainter painter(&actual);
          pin_font(&painter);
          fast.paint_bus_values(bus, CONTENT, style, hex_text, &painter);
        }
        ASSERT_TRUE(same_pixels(expected, actual));
      }
    }
  }
}

TEST_P(WavePainterAgainstLiteral, ChartsArePixelForPixelTheLiteralOnes)
{
  const double pps = GetParam();
  const int depth = depth_for(pps);
  unsigned seed = 301;
  // Twenty-five bits give values up to 33554431 on a chart 60 pixels high, so many different
  // values fall on the same pixel row and the rounding has to agree.
  const LOG_CASE charts[] = {
      {"one bit", {PATTERN_RUNS}, VALIDITY_ALL},
      {"three bits with gaps", {PATTERN_RUNS, PATTERN_RANDOM, PATTERN_SLOW}, VALIDITY_GAPS},
      {"a counter's top bits, sparse invalid", std::vector<PATTERN>(25, PATTERN_RUNS), VALIDITY_SPARSE},
      {"random, dense invalid", std::vector<PATTERN>(6, PATTERN_RANDOM), VALIDITY_DENSE},
  };
  const QRect tall(CONTENT.left(), 4, CONTENT.width(), 60);
  for (const LOG_CASE& c : charts)
  {
    const std::unique_ptr<KRN_DATA_LOG> log = make_log(c, depth, seed++);
    const BYTES mask = mask_of(*log);
    // The bits are listed from 0 up here, the reverse of the bus value test. Both painters receive
    // the same order, so the comparison holds.
    const WEXA_WAVE_BUS bus = bus_of(*log, false, 1);
    const std::vector<BYTES> rows = rows_of(*log, bus);
    for (int first : firsts_for(pps, depth))
    {
      const WEXA_WAVE_SPAN span = span_at(pps, first, depth);
      const WEXA_WAVE_PAINTER fast(*log, span);
      for (int type = 8; type <= 11; ++type)
      {
        SCOPED_TRACE(std::string(c.m_name) + ", first " + std::to_string(first) + ", type " + std::to_string(type));
        const WEXA_WAVE_STYLE style = test_style(false);
        // The image is larger than the chart's rectangle on each side, so strokes that stray
        // outside the rectangle are compared too.
        QImage expected = blank(340, 70);
        QImage actual = blank(340, 70);
        {
          QPainter painter(&expected);
          wexa_literal::paint_chart(type, rows, mask, span, tall, style, &painter);
        }
        {
          QPainter painter(&actual);
          fast.paint_chart(type, bus, tall, style, &painter);
        }
        ASSERT_TRUE(same_pixels(expected, actual));
      }
    }
  }
}

// Below 1 a pixel column stands for several samples, 100 of them at 0.01; above 1 a sample spreads
// over several columns, and at 40 just 7 whole samples fit. The fractional 1.5 makes samples start
// between pixels.
INSTANTIATE_TEST_SUITE_P(PixelsPerSample, WavePainterAgainstLiteral, testing::Values(0.01, 0.3, 1.0, 1.5, 7.0, 40.0));

TEST(WavePainterValueColumn, TheMasterSampleAcrossTheCellAsTheLiteralDrawsIt)
{
  const LOG_CASE c = {"value column", {PATTERN_RANDOM, PATTERN_RUNS, PATTERN_CLOCK}, VALIDITY_SPARSE};
  const int depth = 500;
  const std::unique_ptr<KRN_DATA_LOG> log = make_log(c, depth, 7);
  const QRect cell(4, 6, 70, 20);
  const BYTES mask = mask_of(*log);
  // Highest bit first, with bit 1 inverted in the bus. The single bits further down are painted
  // without inversion.
  WEXA_WAVE_BUS bus{{2, 1, 0}, {0, 1, 0}};
  std::vector<BYTES> all_rows;
  for (size_t p = 0; p < bus.m_bits.size(); ++p)
    all_rows.push_back(bits_of(*log, bus.m_bits[p], bus.m_inverted[p] != 0));
  // Runs up to and including the depth, because the master bar may stand one past the last sample.
  // There the painter must find nothing to show at the bar.
  for (int sample = 0; sample <= depth; ++sample)
  {
    SCOPED_TRACE("sample " + std::to_string(sample));
    // The literal painters draw the three-sample window as if it were a small capture, using the
    // span that the painter under test defines for the cell. The span depends on the cell alone
    // and is the same for each sample.
    const WEXA_WAVE_SPAN span = WEXA_WAVE_PAINTER::get_value_span(cell);
    for (int bit = 0; bit < 3; ++bit)
    {
      QImage expected = blank(80, 30);
      QImage actual = blank(80, 30);
      {
        QPainter painter(&expected);
        pin_font(&painter);
        // The flag true selects the literal painter's value column form; the waveform test above
        // passes false.
        wexa_literal::paint_bit_waveform(window_of(bits_of(*log, bit, false), sample), window_of(mask, sample), span,
                                         true, cell, test_style(false), &painter);
      }
      {
        QPainter painter(&actual);
        pin_font(&painter);
        WEXA_WAVE_PAINTER::paint_bit_value(*log, bit, false, sample, cell, test_style(false), &painter);
      }
      ASSERT_TRUE(same_pixels(expected, actual)) << "bit " << bit;
    }
    std::vector<BYTES> rows;
    // The full rows were read once before the loop; each step cuts its three samples out of them,
    // with the inversion already applied.
    for (const BYTES& row : all_rows)
      rows.push_back(window_of(row, sample));
    QImage expected = blank(80, 30);
    QImage actual = blank(80, 30);
    {
      QPainter painter(&expected);
      pin_font(&painter);
      wexa_literal::paint_bus_values(rows, window_of(mask, sample), span, cell, test_style(false), hex_text, &painter);
    }
    {
      QPainter painter(&actual);
      pin_font(&painter);
      WEXA_WAVE_PAINTER::paint_bus_value(*log, bus, sample, cell, test_style(false), hex_text, &painter);
    }
    ASSERT_TRUE(same_pixels(expected, actual)) << "bus";
  }
}

}  // namespace
