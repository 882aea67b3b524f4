// Captures from a value change dump through the simulated analyzer, as the
// editor's Run does: the dump read and sampled at every rising clock edge,
// the trigger followed, the log written. 256 one-bit nodes at growing sample
// depths (time, and the peak memory a capture adds, from one capture in a
// child process), and 64 one-bit variables x 131072 samples beside
// sigrok-cli reading the same dump (-I vcd -O null), whose time ratio is
// printed at the end.
//
// The mixed shape: 64 one-bit signals that flip with p = 1/4 and a 32-bit
// bus that changes every cycle, 97 nodes (with the clock) captured at
// 131072 samples from dumps of 1, 4 and 16 times that many cycles; beside
// cat, sigrok-cli (-I vcd -O null) and vcd2fst on the same files, and the
// ingest alone (reader and sampler) of the path before its speed work and
// of today's. The ratios and the growth are printed at the end.
#include <quolsa/qls_control.h>
#include <quolsa/qls_dump_sampler.h>
#include <quolsa/qls_sim_chain.h>

#include "old_capture_path.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>

#include "bench_memory.h"
#include "bench_sim_capture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

QTemporaryDir& folder()
{
  static QTemporaryDir dir;
  return dir;
}

std::string code_of(int index)
{
  std::string s;
  ++index;
  while (index > 0)
  {
    --index;
    s += static_cast<char>(33 + index % 94);
    index /= 94;
  }
  return s;
}

// clk and `nodes` one-bit nodes n0..; a period of 2 time units, the nodes
// changing (each with probability 1/4) under the time of the rising edge,
// as simulators write registers; `trigger` rises at edge `trigger_edge`.
std::string make_dump(int nodes, int edges, int trigger_edge, bool with_trigger)
{
  const std::string path =
      folder().filePath(QStringLiteral("d_%1_%2_%3.vcd").arg(nodes).arg(edges).arg(with_trigger)).toStdString();
  if (QFile::exists(QString::fromStdString(path)))
    return path;
  std::ofstream out(path);
  out << "$timescale 1ns $end\n$scope module tb $end\n$var wire 1 " << code_of(0) << " clk $end\n";
  const int first = 1;
  for (int n = 0; n < nodes; ++n)
    out << "$var wire 1 " << code_of(first + n) << " n" << n << " $end\n";
  if (with_trigger)
    out << "$var wire 1 " << code_of(first + nodes) << " trig $end\n";
  out << "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n0" << code_of(0) << "\n";
  std::vector<char> value(static_cast<std::size_t>(nodes), '0');
  for (int n = 0; n < nodes; ++n)
    out << '0' << code_of(first + n) << '\n';
  if (with_trigger)
    out << '0' << code_of(first + nodes) << '\n';
  out << "$end\n";
  std::mt19937 random(12345);
  std::string block;
  for (int k = 0; k < edges; ++k)
  {
    block.clear();
    block += "#" + std::to_string(2 * k + 1) + "\n";
    for (int n = 0; n < nodes; ++n)
    {
      if ((random() & 3) == 0)
      {
        value[static_cast<std::size_t>(n)] ^= 1;
        block += value[static_cast<std::size_t>(n)];
        block += code_of(first + n);
        block += '\n';
      }
    }
    if (with_trigger && k + 1 == trigger_edge)
      block += "1" + code_of(first + nodes) + "\n";
    block += "1" + code_of(0) + "\n#" + std::to_string(2 * k + 2) + "\n0" + code_of(0) + "\n";
    out << block;
  }
  return path;
}

// The mixed shape: clk, 64 one-bit signals n0.. that flip with p = 1/4 and a
// 32-bit bus that takes a new value every cycle (written without its leading
// zeros, as simulators write vectors), all under the time of the rising edge.
std::string make_mixed_dump(int edges)
{
  const std::string path = folder().filePath(QStringLiteral("mixed_%1.vcd").arg(edges)).toStdString();
  if (QFile::exists(QString::fromStdString(path)))
    return path;
  const int bits = 64;
  std::ofstream out(path);
  out << "$timescale 1ns $end\n$scope module tb $end\n$var wire 1 " << code_of(0) << " clk $end\n";
  for (int n = 0; n < bits; ++n)
    out << "$var reg 1 " << code_of(1 + n) << " n" << n << " $end\n";
  const std::string bus = code_of(1 + bits);
  out << "$var reg 32 " << bus << " bus [31:0] $end\n$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n0"
      << code_of(0) << "\n";
  for (int n = 0; n < bits; ++n)
    out << '0' << code_of(1 + n) << '\n';
  out << "b0 " << bus << "\n$end\n";
  std::vector<char> value(static_cast<std::size_t>(bits), '0');
  std::mt19937 random(4242);
  std::string block;
  for (int k = 0; k < edges; ++k)
  {
    block.clear();
    block += "#" + std::to_string(2 * k + 1) + "\n";
    for (int n = 0; n < bits; ++n)
    {
      if ((random() & 3) == 0)
      {
        value[static_cast<std::size_t>(n)] ^= 1;
        block += value[static_cast<std::size_t>(n)];
        block += code_of(1 + n);
        block += '\n';
      }
    }
    uint32_t word = static_cast<uint32_t>(random());
    block += 'b';
    bool leading = true;
    for (int b = 31; b >= 0; --b)
    {
      const bool one = ((word >> b) & 1) != 0;
      if (one || !leading || b == 0)
        block += one ? '1' : '0';
      leading = leading && !one;
    }
    block += " " + bus + "\n1" + code_of(0) + "\n#" + std::to_string(2 * k + 2) + "\n0" + code_of(0) + "\n";
    out << block;
  }
  return path;
}

// The 97 nodes of the mixed shape, in the order a setup lists them.
std::vector<std::string> mixed_nodes()
{
  std::vector<std::string> nodes{"clk"};
  for (int n = 0; n < 64; ++n)
    nodes.push_back("n" + std::to_string(n));
  for (int b = 0; b < 32; ++b)
    nodes.push_back("bus[" + std::to_string(b) + "]");
  return nodes;
}

class FINAL_CALLBACK : public QLS_CONTROL_ELA_INT
{
public:
  void on_status(unsigned status, unsigned, KRN_DATA_LOG* log) override
  {
    if (log)
      m_log = log;
    m_final = m_final || status == QLS_STATUS_NOT_RUNNING || status == QLS_STATUS_JTAG_ERROR;
  }
  KRN_DATA_LOG* m_log = nullptr;
  bool m_final = false;
};

// One capture of the named nodes at depth, continuous: the memory keeps the
// latest samples until the dump ends and the acquisition is stopped.
bool capture_nodes(const std::string& dump, const std::vector<std::string>& nodes, int depth)
{
  FINAL_CALLBACK callback;  // outlives the session
  BENCH_SIM_CAPTURE setup(dump, "bench", depth);
  setup.trigger().trigger_position = KRN_TPOS_CONTINUOUS;
  for (std::size_t n = 0; n < nodes.size(); ++n)
    setup.add_wire(static_cast<int>(n) + 1, nodes[n], static_cast<int>(n), KRN_CTYPE_DATA);
  KRN_DATA_INSTANCE* const instance = setup.instance();
  KRN_DATA_LOG* log = setup.create_log();
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records(1);
  records[0].m_log = log;
  records[0].m_callback = &callback;
  bool ok = QLS_CONTROL::run(&records);
  if (ok)
  {
    QLS_CONTROL::run_to_end();
    QLS_CONTROL::stop(instance);
    QLS_CONTROL::run_to_end();
    ok = callback.m_final && callback.m_log == log && log->get_data_sample_depth() == depth;
    for (int b = 0; ok && b < static_cast<int>(nodes.size()); ++b)
      ok = log->get_connection_status(b) != 0;
  }
  return ok;
}

// One capture of `nodes` nodes at depth: the trigger node high (edge depth
// / 8, position pre), so the capture reads about depth samples.
bool capture(const std::string& dump, int nodes, int depth, bool with_trigger)
{
  FINAL_CALLBACK callback;  // outlives the session
  BENCH_SIM_CAPTURE setup(dump, "bench", depth);
  // Without a trigger node the memory keeps the latest samples until stopped.
  if (!with_trigger)
    setup.trigger().trigger_position = KRN_TPOS_CONTINUOUS;
  for (int n = 0; n < nodes; ++n)
    setup.add_wire(n + 1, "n" + std::to_string(n), n, KRN_CTYPE_DATA);
  if (with_trigger)
    setup.add_wire(nodes + 1, "trig", -1, KRN_CTYPE_TRIGGER, KRN_COND_HIGH);
  KRN_DATA_INSTANCE* const instance = setup.instance();
  KRN_DATA_LOG* log = setup.create_log();
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records(1);
  records[0].m_log = log;
  records[0].m_callback = &callback;
  bool ok = QLS_CONTROL::run(&records);
  if (ok)
  {
    QLS_CONTROL::run_to_end();
    if (!callback.m_final)
      QLS_CONTROL::stop(instance);
    ok = callback.m_final && callback.m_log == log && log->get_data_sample_depth() == depth;
  }
  return ok;
}

// The memory one capture adds at its peak: a child process does it, its
// peak reset to what it holds when it starts.
double peak_added_mib(const std::string& dump, int nodes, int depth)
{
  int channel[2];
  if (pipe(channel) != 0)
    return -1;
  const pid_t child = fork();
  if (child == 0)
  {
    close(channel[0]);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long start = bench_status_kib("VmRSS");
    const bool ok = capture(dump, nodes, depth, true);
    const long added = ok && start >= 0 ? bench_status_kib("VmHWM") - start : -1;
    if (write(channel[1], &added, sizeof added) != static_cast<ssize_t>(sizeof added))
      _exit(1);
    _exit(0);
  }
  close(channel[1]);
  long added = -1;
  if (read(channel[0], &added, sizeof added) != static_cast<ssize_t>(sizeof added))
    added = -1;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return added < 0 ? -1 : static_cast<double>(added) / 1024;
}

void BM_capture_256_nodes(benchmark::State& state)
{
  const int depth = static_cast<int>(state.range(0));
  const std::string dump = make_dump(256, depth + depth / 8 + 16, depth / 8, true);
  for (auto _ : state)
    if (!capture(dump, 256, depth, true))
      state.SkipWithError("the capture failed");
  state.counters["samples_per_s"] =
      benchmark::Counter(static_cast<double>(depth), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_added_MiB"] = peak_added_mib(dump, 256, depth);
  state.counters["dump_MiB"] = static_cast<double>(QFileInfo(QString::fromStdString(dump)).size()) / (1 << 20);
}

const int SIGROK_EDGES = 131072;
const int SIGROK_NODES = 63;  // with the clock, 64 one-bit variables: what sigrok-cli reads

void BM_capture_64_variables(benchmark::State& state)
{
  const std::string dump = make_dump(SIGROK_NODES, SIGROK_EDGES, 0, false);
  for (auto _ : state)
    if (!capture(dump, SIGROK_NODES, SIGROK_EDGES, false))
      state.SkipWithError("the capture failed");
  state.counters["dump_MiB"] = static_cast<double>(QFileInfo(QString::fromStdString(dump)).size()) / (1 << 20);
}

// The reference: sigrok-cli reading the same dump, a whole process per run.
void BM_sigrok_cli_64_variables(benchmark::State& state)
{
  const QString sigrok = QStandardPaths::findExecutable(QStringLiteral("sigrok-cli"));
  if (sigrok.isEmpty())
  {
    state.SkipWithError("sigrok-cli is not installed");
    return;
  }
  const std::string dump = make_dump(SIGROK_NODES, SIGROK_EDGES, 0, false);
  const std::string command = "'" + sigrok.toStdString() + "' -i '" + dump + "' -I vcd -O null > /dev/null 2>&1";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("sigrok-cli failed");
}

const int MIXED_DEPTH = 131072;

double file_mib(const std::string& path)
{
  return static_cast<double>(QFileInfo(QString::fromStdString(path)).size()) / (1 << 20);
}

void BM_capture_mixed(benchmark::State& state)
{
  const std::string dump = make_mixed_dump(MIXED_DEPTH * static_cast<int>(state.range(0)));
  const std::vector<std::string> nodes = mixed_nodes();
  for (auto _ : state)
    if (!capture_nodes(dump, nodes, MIXED_DEPTH))
      state.SkipWithError("the capture failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QFileInfo(QString::fromStdString(dump)).size());
  state.counters["dump_MiB"] = file_mib(dump);
}

// Reader and sampler alone, every edge handed to a consumer that keeps a
// checksum of the samples: the path before its speed work and today's.
class CHECKSUM : public QLS_DUMP_CONSUMER
{
public:
  void on_edge(const uint64_t* sample, uint64_t) override
  {
    m_sum = (m_sum * 31) ^ sample[0] ^ (sample[1] << 7);
    ++m_edges;
  }
  uint64_t m_sum = 0;
  int64_t m_edges = 0;
};

template <class SAMPLER>
bool ingest(const std::string& dump, CHECKSUM* sum)
{
  SAMPLER sampler;
  std::string error;
  if (!sampler.open(dump, "tb", &error))
    return false;
  std::vector<int> slots;
  for (const std::string& node : mixed_nodes())
    slots.push_back(sampler.resolve(node));
  sampler.add_consumer(sum, slots[0], slots);
  return sampler.advance([] { return false; }) == SAMPLER::ENDED;
}

template <class SAMPLER>
void BM_ingest_mixed(benchmark::State& state)
{
  const std::string dump = make_mixed_dump(MIXED_DEPTH * static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    CHECKSUM sum;
    if (!ingest<SAMPLER>(dump, &sum) || sum.m_edges != MIXED_DEPTH * state.range(0))
      state.SkipWithError("the ingest failed");
    benchmark::DoNotOptimize(sum.m_sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QFileInfo(QString::fromStdString(dump)).size());
}
void BM_ingest_mixed_before(benchmark::State& state) { BM_ingest_mixed<OLD_DUMP_SAMPLER>(state); }
void BM_ingest_mixed_now(benchmark::State& state) { BM_ingest_mixed<QLS_DUMP_SAMPLER>(state); }

// The references, a whole process per run on the same file.
void run_reference(benchmark::State& state, const char* program, const std::string& arguments)
{
  const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
  if (found.isEmpty())
  {
    state.SkipWithError((std::string(program) + " is not installed").c_str());
    return;
  }
  const std::string dump = make_mixed_dump(MIXED_DEPTH * static_cast<int>(state.range(0)));
  std::string command = "'" + found.toStdString() + "' " + arguments + " > /dev/null 2>&1";
  const std::size_t at = command.find("DUMP");
  command.replace(at, 4, "'" + dump + "'");
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError((std::string(program) + " failed").c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QFileInfo(QString::fromStdString(dump)).size());
}
void BM_cat_mixed(benchmark::State& state) { run_reference(state, "cat", "DUMP"); }
void BM_sigrok_cli_mixed(benchmark::State& state) { run_reference(state, "sigrok-cli", "-I vcd -O null -i DUMP"); }
void BM_vcd2fst_mixed(benchmark::State& state)
{
  const std::string out = folder().filePath(QStringLiteral("mixed.fst")).toStdString();
  run_reference(state, "vcd2fst", "DUMP '" + out + "'");
}

// With repetitions, the fastest run besides mean and median: on a shared
// machine the least disturbed one.
double fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_capture_mixed)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_ingest_mixed_before)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_ingest_mixed_now)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_cat_mixed)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sigrok_cli_mixed)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_vcd2fst_mixed)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_capture_256_nodes)
    ->Arg(16384)
    ->Arg(32768)
    ->Arg(65536)
    ->Arg(131072)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_capture_64_variables)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sigrok_cli_64_variables)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints what the console reporter prints, then the time ratio of
// sigrok-cli to our capture of the same dump.
class RATIO_REPORTER : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    ratio("sigrok-cli / capture, 64 one-bit variables x 131072", "BM_sigrok_cli_64_variables/real_time",
          "BM_capture_64_variables/real_time");
    for (const char* size : {"1", "4", "16"})
    {
      const std::string at = std::string("/") + size + "/real_time";
      std::printf("mixed dump x%s:\n", size);
      ratio("  ingest before / now", "BM_ingest_mixed_before" + at, "BM_ingest_mixed_now" + at);
      ratio("  sigrok-cli / capture", "BM_sigrok_cli_mixed" + at, "BM_capture_mixed" + at);
      ratio("  vcd2fst / capture", "BM_vcd2fst_mixed" + at, "BM_capture_mixed" + at);
      ratio("  capture / cat", "BM_capture_mixed" + at, "BM_cat_mixed" + at);
    }
    for (const char* name : {"BM_capture_mixed", "BM_ingest_mixed_now", "BM_ingest_mixed_before", "BM_cat_mixed"})
    {
      ratio((std::string("growth of ") + name + ", x4 / x1").c_str(), std::string(name) + "/4/real_time",
            std::string(name) + "/1/real_time");
      ratio((std::string("growth of ") + name + ", x16 / x1").c_str(), std::string(name) + "/16/real_time",
            std::string(name) + "/1/real_time");
    }
  }

private:
  void ratio(const char* what, const std::string& a, const std::string& b) const
  {
    const auto x = m_seconds.find(a);
    const auto y = m_seconds.find(b);
    if (x != m_seconds.end() && y != m_seconds.end() && y->second > 0)
      std::printf("%s: %.2f\n", what, x->second / y->second);
  }

public:
private:
  std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RATIO_REPORTER reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
