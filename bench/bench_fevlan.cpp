// Compiling and printing a large advanced trigger equation: an or() of 2000
// labelled, pipelined comparisons and detectors over 16-bit buses of
// delayed nodes, about 800 kB of text and 38000 nodes.
#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_equation.h>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace
{

const int TERMS = 2000;
// Sets both the entries of the bus and the X's of the detector's pattern, so the two keep the same
// length.
const int BUS_WIDTH = 16;

std::string make_equation()
{
  std::string bus = "{";
  for (int i = 0; i < BUS_WIDTH; ++i)
    bus += "('top|core|data[" + std::to_string(i) + "]'@2)" + (i + 1 < BUS_WIDTH ? "," : "");
  bus += "}";
  std::string text = "or(";
  for (int t = 0; t < TERMS; ++t)
  {
    if (t > 0)
      text += ",";
    // Odd terms are labelled comparisons and even ones detectors, 1000 of each. The number t is
    // both the label and the value compared with, so no two comparisons are alike: t = 1 gives
    // label c1 and <=,1.
    if (t % 2)
      text +=
          "('c" + std::to_string(t) + "':(compare((" + bus + "&variable(255)),<=," + std::to_string(t) + ",vc,uc)))#2";
    else
      text += "(mbpm('" + std::string(BUS_WIDTH, 'X') + "'," + bus + "))#1";
  }
  return text + ")";
}

void BM_fevlan_parse(benchmark::State& state)
{
  const std::string text = make_equation();
  for (auto _ : state)
  {
    // A new factory for each pass, so no parse adds to the nodes of an earlier one; making and
    // freeing it is timed too.
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    if (!fvn_parse_equation(text, &factory, nullptr))
      throw std::runtime_error("the benchmark equation does not parse");
    benchmark::DoNotOptimize(factory.get_root());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_fevlan_print(benchmark::State& state)
{
  // Filled once, outside the timing, and kept alive through the loop because the root printed
  // there comes from it.
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  if (!fvn_parse_equation(make_equation(), &factory, nullptr))
    throw std::runtime_error("the benchmark equation does not parse");
  for (auto _ : state)
    benchmark::DoNotOptimize(fvn_print_equation(factory.get_root()));
}

}  // namespace

BENCHMARK(BM_fevlan_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fevlan_print)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
