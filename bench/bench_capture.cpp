// Captures from a value change dump through the simulated analyzer, as the
// editor's Run does: the dump read and sampled at every rising clock edge,
// the trigger followed, the log written. 256 one-bit nodes at growing sample
// depths (time, and the peak memory a capture adds, from one capture in a
// child process), and 64 one-bit variables x 131072 samples beside
// sigrok-cli reading the same dump (-I vcd -O null), whose time ratio is
// printed at the end.
#include <quolsa/qls_control.h>
#include <quolsa/qls_sim_chain.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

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

// One capture of `nodes` nodes at depth: the trigger node high (edge depth
// / 8, position pre), so the capture reads about depth samples.
bool capture(const std::string& dump, int nodes, int depth, bool with_trigger)
{
  QLS_SIM_CHAIN::get_chain()->clear();
  QLS_SIM_CHAIN::get_chain()->add_device("hw", "dev", dump, "tb")->m_image.push_back({0x18000000u, 0});
  KRN_DATA_SESSION* session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session("bench");
  session->jtag_chain_name() = "hw";
  session->jtag_device_name() = "dev";
  KRN_DATA_INSTANCE* instance = session->create_trovik_instance("i");
  KRN_SIGNAL_SET_SETUP& ss = instance->get_active_signal_set()->setup();
  KRN_TRIGGER_SETUP& ts = instance->get_active_trigger()->setup();
  ss.clock_name = "clk";
  ss.sample_depth = depth;
  // Without a trigger node the memory keeps the latest samples until stopped.
  if (!with_trigger)
    ts.trigger_position = KRN_TPOS_CONTINUOUS;
  for (int n = 0; n <= nodes; ++n)
  {
    if (n == nodes && !with_trigger)
      break;
    KRN_WIRE w;
    w.id = n + 1;
    w.name = n < nodes ? "n" + std::to_string(n) : "trig";
    w.data_index = n < nodes ? n : -1;
    w.capture_type = n < nodes ? KRN_CTYPE_DATA : KRN_CTYPE_TRIGGER;
    ss.wires.push_back(w);
    KRN_WIRE_TRIGGER wt;
    wt.conditions.fill(KRN_COND_DONT_CARE);
    wt.pattern_conditions.fill(KRN_COND_DONT_CARE);
    if (n == nodes)
      wt.conditions[0] = KRN_COND_HIGH;
    ts.wires[w.id] = wt;
  }
  KRN_DATA_LOG* log = instance->get_active_trigger()->create_log();
  FINAL_CALLBACK callback;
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
  KRN_DATA_MANAGER::get_data_repository_manager()->close_session(session);
  return ok;
}

// A figure of /proc/self/status ("VmRSS", "VmHWM") in KiB; -1 when absent.
long status_kib(const char* name)
{
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = -1;
  while (status >> key)
  {
    if (key == std::string(name) + ":")
    {
      status >> value;
      return value;
    }
    std::getline(status, key);
  }
  return -1;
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
    const long start = status_kib("VmRSS");
    const bool ok = capture(dump, nodes, depth, true);
    const long added = ok && start >= 0 ? status_kib("VmHWM") - start : -1;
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
    const auto ours = m_seconds.find("BM_capture_64_variables/real_time");
    const auto sigrok = m_seconds.find("BM_sigrok_cli_64_variables/real_time");
    if (ours != m_seconds.end() && sigrok != m_seconds.end() && ours->second > 0)
      std::printf("sigrok-cli / capture, same dump (%d x %d): %.2f\n", SIGROK_NODES + 1, SIGROK_EDGES,
                  sigrok->second / ours->second);
  }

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
