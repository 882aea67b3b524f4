// Waveform painting at the size of a full-screen view: 2048 nodes of a log
// of 4K, 32K or 128K samples (single bits, 32-bit buses and one 2048-bit bus
// shown in hexadecimal; constant, clock, counter or random data), painted
// into a 1920 x 1080 image: fully zoomed out and at one pixel per sample
// near the end.
#include "core/wexa_number.h"
#include "view/wexa_sample_search.h"
#include "view/wexa_wave_painter.h"
#include "view/wexa_wave_span.h"
#include "view/wexa_wave_style.h"

#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{

const int NODES = 2048;
const int ROW_HEIGHT = 22;
const int WIDTH = 1920;
const int HEIGHT = 1080;
const int HEADER = 63;      // the header bands above the node rows
const int WAVE_LEFT = 212;  // columns 0 to 2 and the cell border

enum DATA
{
  CONSTANT,
  CLOCK,
  COUNTER,
  RANDOM
};

// Data bit b: bits 0..2047 form the wide bus, then groups of 32 for the
// 32-bit buses; the counter counts in each bus from its lowest bit.
KRN_DATA_LOG& log_of(DATA data, int depth)
{
  static std::map<std::pair<int, int>, std::unique_ptr<KRN_DATA_LOG>> logs;
  std::unique_ptr<KRN_DATA_LOG>& log = logs[{data, depth}];
  if (!log)
  {
    log = std::make_unique<KRN_DATA_LOG>(nullptr, "bench");
    log->allocate(NODES * 2, depth);
    KRN_DATA_LOG_WRITER writer(log.get());
    std::mt19937_64 random(7);
    std::vector<uint64_t> words(static_cast<size_t>(log->words_per_bit()));
    for (int b = 0; b < NODES * 2; ++b)
    {
      const int position = b < NODES ? b : (b - NODES) % 32;
      for (size_t i = 0; i < words.size(); ++i)
      {
        uint64_t w = 0;
        for (int k = 0; k < 64; ++k)
        {
          const uint64_t s = i * 64 + static_cast<uint64_t>(k);
          bool bit = false;
          switch (data)
          {
          case CONSTANT:
            bit = (b % 3) == 0;
            break;
          case CLOCK:
            bit = (s & 1) != 0;
            break;
          case COUNTER:
            bit = position < 63 && ((s >> position) & 1);
            break;
          case RANDOM:
            bit = false;
            break;
          }
          w |= uint64_t(bit) << k;
        }
        words[i] = data == RANDOM ? random() : w;
      }
      writer.set_sample_words(b, words.data());
    }
  }
  return *log;
}

// What one screen of the view shows: the 2048-bit bus, then 32-bit buses
// and single bits by turns.
struct ROW
{
  bool m_bus;
  WEXA_WAVE_BUS m_members;
  int m_bit;
};

std::vector<ROW> screen_rows()
{
  std::vector<ROW> rows;
  ROW wide{true, {}, -1};
  for (int b = NODES - 1; b >= 0; --b)
  {
    wide.m_members.m_bits.push_back(b);
    wide.m_members.m_inverted.push_back(0);
  }
  rows.push_back(wide);
  int next_bus = 0;
  int next_bit = NODES;
  const int count = (HEIGHT - HEADER) / ROW_HEIGHT;
  while (static_cast<int>(rows.size()) < count)
  {
    if (rows.size() % 4 == 1)
    {
      ROW bus{true, {}, -1};
      for (int k = 31; k >= 0; --k)
      {
        bus.m_members.m_bits.push_back(NODES + next_bus * 32 + k);
        bus.m_members.m_inverted.push_back(0);
      }
      ++next_bus;
      rows.push_back(bus);
    }
    else
      rows.push_back({false, {}, next_bit++});
  }
  return rows;
}

bool hex_text(const WEXA_NUMBER& value, QString* text)
{
  *text = QString::fromLatin1(value.to_hexadecimal_string(false));
  return false;
}

void paint(QImage* image, const KRN_DATA_LOG& log, const WEXA_WAVE_SPAN& span, const std::vector<ROW>& rows)
{
  QPainter painter(image);
  const WEXA_WAVE_STYLE style = WEXA_WAVE_STYLE::from_resources(false);
  const WEXA_WAVE_PAINTER waves(log, span);
  int y = HEADER;
  for (const ROW& row : rows)
  {
    const QRect content(WAVE_LEFT, y + 2, WIDTH - WAVE_LEFT - 4, ROW_HEIGHT - 3);
    if (row.m_bus)
      waves.paint_bus_values(row.m_members, content, style, hex_text, &painter);
    else
      waves.paint_bit_waveform(row.m_bit, false, content, style, &painter);
    y += ROW_HEIGHT;
  }
}

void BM_repaint(benchmark::State& state)
{
  const DATA data = static_cast<DATA>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  const bool zoomed_out = state.range(2) == 0;
  const KRN_DATA_LOG& log = log_of(data, depth);
  const std::vector<ROW> rows = screen_rows();
  const int width = WIDTH - WAVE_LEFT - 4;
  WEXA_WAVE_SPAN span;
  span.m_left = WAVE_LEFT;
  span.m_depth = depth;
  if (zoomed_out)
  {
    span.m_first = 0;
    span.m_end = depth;
    span.m_pps = (width - 2) / static_cast<double>(depth);
  }
  else
  {
    span.m_pps = 1.0;
    span.m_end = depth - 100;
    span.m_first = span.m_end - (width - 2);
  }
  QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
  for (auto _ : state)
  {
    image.fill(Qt::white);
    paint(&image, log, span, rows);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetLabel(std::to_string(rows.size()) + " rows");
}

// Next Transition with every node considered and no change after the master:
// the search answers the depth.
void BM_next_transition_worst_case(benchmark::State& state)
{
  const int depth = static_cast<int>(state.range(0));
  const KRN_DATA_LOG& log = log_of(CONSTANT, depth);
  std::vector<int> bits(NODES * 2);
  for (int b = 0; b < NODES * 2; ++b)
    bits[static_cast<size_t>(b)] = b;
  int found = 0;
  for (auto _ : state)
  {
    found = WEXA_SAMPLE_SEARCH::next_transition(log, bits, 0);
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(std::to_string(bits.size()) + " bits, found " + std::to_string(found));
}

BENCHMARK(BM_next_transition_worst_case)->Arg(4096)->Arg(32768)->Arg(131072)->Unit(benchmark::kMicrosecond);

// Find Bus Value over the 2048-bit bus of random data for a value it never holds.
void BM_find_bus_value_absent(benchmark::State& state)
{
  const int depth = static_cast<int>(state.range(0));
  const KRN_DATA_LOG& log = log_of(RANDOM, depth);
  const ROW wide = screen_rows().front();
  const QString value(NODES, QLatin1Char('1'));
  for (auto _ : state)
    benchmark::DoNotOptimize(WEXA_SAMPLE_SEARCH::find_bus_value(log, wide.m_members, value, 0, true));
}

BENCHMARK(BM_find_bus_value_absent)->Arg(4096)->Arg(32768)->Arg(131072)->Unit(benchmark::kMicrosecond);

const char* const DATA_NAMES[] = {"constant", "clock", "counter", "random"};

void repaint_args(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"data", "depth", "zoom"});
  for (int zoom : {0, 1})
    for (int data = 0; data < 4; ++data)
      for (int depth : {4096, 32768, 131072})
        b->Args({data, depth, zoom});
}

BENCHMARK(BM_repaint)->Apply(repaint_args)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  (void)DATA_NAMES;
  return 0;
}
