// The data log's transition index and bulk reads at the size the view draws:
// 2048 bits x 131072 samples. Building every bit's index, the searches the
// view makes (next/previous change anywhere, "a change in this pixel column"),
// a 2048-bit bus's union index and bus values into a caller buffer.
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

const int WIDTH = 2048;
const int DEPTH = 131072;

enum DATA
{
  RANDOM,  // a change at every other sample
  SPARSE,  // about 4 changes per bit: searches cross the summary levels
  CONSTANT
};

KRN_DATA_LOG& log_of(DATA data)
{
  static std::unique_ptr<KRN_DATA_LOG> logs[3];
  std::unique_ptr<KRN_DATA_LOG>& log = logs[data];
  if (!log)
  {
    log = std::make_unique<KRN_DATA_LOG>(nullptr, "bench");
    log->allocate(WIDTH, DEPTH);
    KRN_DATA_LOG_WRITER writer(log.get());
    std::mt19937_64 random(7);
    std::vector<uint64_t> words(static_cast<size_t>(log->words_per_bit()));
    for (int b = 0; b < WIDTH; ++b)
    {
      for (size_t i = 0; i < words.size(); ++i)
        words[i] = data == RANDOM ? random() : 0;
      if (data == SPARSE)
        for (int k = 0; k < 2; ++k)
        {
          size_t from = random() % words.size();
          size_t to = from + random() % (words.size() - from);
          for (size_t i = from; i < to; ++i)
            words[i] = ~uint64_t(0);
        }
      writer.set_sample_words(b, words.data());
    }
  }
  return *log;
}

void drop_indexes(KRN_DATA_LOG& log) { KRN_DATA_LOG_WRITER writer(&log); }

void BM_index_build_all_bits(benchmark::State& state)
{
  KRN_DATA_LOG& log = log_of(static_cast<DATA>(state.range(0)));
  size_t memory = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    drop_indexes(log);
    state.ResumeTiming();
    memory = 0;
    for (int b = 0; b < WIDTH; ++b)
      memory += log.get_transition_index(b)->get_memory();
  }
  state.counters["index_bytes"] = static_cast<double>(memory);
  state.counters["sample_bytes"] = static_cast<double>(WIDTH) * log.words_per_bit() * 8;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * WIDTH * log.words_per_bit() * 8);
}

// Next and previous change from random places, over random bits (indexes built beforehand).
void BM_next_previous_change(benchmark::State& state)
{
  KRN_DATA_LOG& log = log_of(static_cast<DATA>(state.range(0)));
  for (int b = 0; b < WIDTH; ++b)
    log.get_transition_index(b);
  std::mt19937 random(3);
  std::vector<std::pair<int, int>> asks(4096);
  for (auto& a : asks)
    a = {static_cast<int>(random() % WIDTH), static_cast<int>(random() % DEPTH)};
  size_t i = 0;
  for (auto _ : state)
  {
    const auto& a = asks[i++ & 4095];
    benchmark::DoNotOptimize(log.get_next_change(a.first, a.second));
    benchmark::DoNotOptimize(log.get_previous_change(a.first, a.second));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// One waveform row fully zoomed out: 1500 pixel columns, each "a change in [a, b)?" and its value.
void BM_row_of_pixel_columns(benchmark::State& state)
{
  KRN_DATA_LOG& log = log_of(static_cast<DATA>(state.range(0)));
  const int COLUMNS = 1500;
  int bit = 0;
  for (auto _ : state)
  {
    bit = (bit + 1) % WIDTH;
    int changes = 0;
    for (int x = 0; x < COLUMNS; ++x)
    {
      int a = static_cast<int>(static_cast<long long>(x) * DEPTH / COLUMNS);
      int b = static_cast<int>(static_cast<long long>(x + 1) * DEPTH / COLUMNS);
      int next = 0;
      changes += log.get_value(bit, a, &next);
      changes += log.has_change(bit, a, b);
    }
    benchmark::DoNotOptimize(changes);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * COLUMNS);
}

// The union index of a bus of all 2048 bits: built once per bus and log.
void BM_bus_union_index(benchmark::State& state)
{
  KRN_DATA_LOG& log = log_of(static_cast<DATA>(state.range(0)));
  std::vector<int> members(static_cast<size_t>(state.range(1)));
  for (size_t k = 0; k < members.size(); ++k)
    members[k] = static_cast<int>(k);
  for (auto _ : state)
  {
    KRN_TRANSITION_INDEX index = log.make_change_index(members);
    benchmark::DoNotOptimize(index.get_next(DEPTH / 2));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(1) * log.words_per_bit() * 8);
}

// Bus values into a caller buffer: width members over count samples.
void BM_bus_values(benchmark::State& state)
{
  KRN_DATA_LOG& log = log_of(RANDOM);
  int width = static_cast<int>(state.range(0));
  int count = static_cast<int>(state.range(1));
  std::vector<int> members(static_cast<size_t>(width));
  for (int k = 0; k < width; ++k)
    members[static_cast<size_t>(k)] = k;
  std::vector<uint64_t> out(static_cast<size_t>(count) * ((static_cast<size_t>(width) + 63) / 64));
  for (auto _ : state)
  {
    log.get_bus_values(members.data(), width, 1000, count, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * count / 8);
}

// One bit over the whole depth as bytes (the view's fill of a row, and exporters).
void BM_bits_as_bytes(benchmark::State& state)
{
  KRN_DATA_LOG& log = log_of(RANDOM);
  std::vector<unsigned char> out(DEPTH);
  int bit = 0;
  for (auto _ : state)
  {
    log.get_bits(bit = (bit + 1) % WIDTH, 0, DEPTH, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * DEPTH);
}

}  // namespace

BENCHMARK(BM_index_build_all_bits)->ArgName("data")->Arg(RANDOM)->Arg(SPARSE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_next_previous_change)->ArgName("data")->Arg(RANDOM)->Arg(SPARSE)->Arg(CONSTANT);
BENCHMARK(BM_row_of_pixel_columns)->ArgName("data")->Arg(RANDOM)->Arg(SPARSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bus_union_index)
    ->ArgNames({"data", "width"})
    ->Args({RANDOM, 32})
    ->Args({RANDOM, 2048})
    ->Args({SPARSE, 2048})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bus_values)
    ->ArgNames({"width", "samples"})
    ->Args({32, 131072})
    ->Args({2048, 1500})
    ->Args({2048, 131072})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bits_as_bytes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
