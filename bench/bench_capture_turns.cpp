// A capture on the GUI thread's timer, as the host runs it, from a long dump
// whose trigger never comes, stopped by the user after 300 ms:
//
// longest_turn_ms: the longest turn of the event loop while it ran, seen by a
// 1 ms heartbeat (the longest gap between two beats); longest_tick_ms: the
// longest tick of the driver itself; stop_ms: from the moment Stop was due to
// the last status; samples: how far the device had read when it stopped.
// Arg 0: the slice a tick may read (10 ms by default; 0 reads until the next
// status, as the driver did before), Arg 1: the dump's clock edges.
#include "bench_sim_capture.h"

#include <quolsa/qls_control.h>
#include <quolsa/qls_sim_chain.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace
{

// clk and one node that toggles at every edge; `pulse` never rises.
std::string make_dump(int edges)
{
  static QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("long_%1.vcd").arg(edges)).toStdString();
  if (QFile::exists(QString::fromStdString(path)))
    return path;
  std::ofstream out(path);
  out << "$timescale 1ns $end\n$scope module tb $end\n$var wire 1 ! clk $end\n$var wire 1 \" n $end\n"
         "$var wire 1 # pulse $end\n$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n0!\n0\"\n0#\n$end\n";
  std::string block;
  for (int k = 0; k < edges; ++k)
  {
    block.clear();
    block += '#' + std::to_string(2 * k + 1) + '\n' + ((k & 1) ? '0' : '1') + "\"\n1!\n#" + std::to_string(2 * k + 2) +
             "\n0!\n";
    out << block;
  }
  return path;
}

class FINAL_CALLBACK : public QLS_CONTROL_ELA_INT
{
public:
  void on_status(unsigned status, unsigned, KRN_DATA_LOG*) override
  {
    if (status == QLS_STATUS_NOT_RUNNING || status == QLS_STATUS_JTAG_ERROR)
    {
      m_final = true;
      m_elapsed.start();
      if (m_loop)
        m_loop->quit();
    }
  }
  bool m_final = false;
  QEventLoop* m_loop = nullptr;
  QElapsedTimer m_elapsed;
};

void capture_turns(benchmark::State& state)
{
  const int slice = static_cast<int>(state.range(0));
  const int edges = static_cast<int>(state.range(1));
  const std::string dump = make_dump(edges);
  double longest_turn = 0, longest_tick = 0, stop_ms = 0, samples = 0;
  int rounds = 0;
  for (auto _ : state)
  {
    auto setup = std::make_unique<BENCH_SIM_CAPTURE>(dump, "turns", 1024);
    KRN_DATA_INSTANCE* const instance = setup->instance();
    setup->add_wire(1, "n", 0, KRN_CTYPE_DATA);
    setup->add_wire(2, "pulse", -1, KRN_CTYPE_TRIGGER, KRN_COND_RISING_EDGE);
    KRN_DATA_LOG* log = setup->create_log();

    QLS_CONTROL::set_driver(QLS_DRIVER_TIMER, 20);
    QLS_CONTROL::set_timer_slice(slice);
    QEventLoop loop;
    FINAL_CALLBACK callback;
    callback.m_loop = &loop;
    QElapsedTimer beat_clock;
    qint64 last_beat = 0, longest_gap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout,
                     [&]
                     {
                       const qint64 now = beat_clock.nsecsElapsed();
                       longest_gap = std::max(longest_gap, now - last_beat);
                       last_beat = now;
                     });
    QElapsedTimer due;
    QTimer::singleShot(300,
                       [&]
                       {
                         due.start();
                         QLS_CONTROL::stop(instance);
                       });
    std::vector<QLS_CONTROL::ACQ_PARAMETER> records(1);
    records[0].m_log = log;
    records[0].m_callback = &callback;
    // The Stop is due 300 ms after the start, whether or not the loop can
    // run then.
    QElapsedTimer since_start;
    since_start.start();
    beat_clock.start();
    heartbeat.start();
    if (!QLS_CONTROL::run(&records))
    {
      state.SkipWithError("the run was refused");
      break;
    }
    if (!callback.m_final)
      loop.exec();
    heartbeat.stop();
    const double total_ms = static_cast<double>(since_start.nsecsElapsed()) / 1e6;
    longest_turn = std::max(longest_turn, static_cast<double>(longest_gap) / 1e6);
    longest_tick = std::max(longest_tick, QLS_CONTROL::get_longest_timer_tick_ms());
    stop_ms += std::max(0.0, total_ms - 300.0);
    const std::string reason = log->get_no_data_reason();
    const std::size_t after = reason.rfind("after ");
    samples += after == std::string::npos ? 0 : std::stod(reason.substr(after + 6));
    ++rounds;
    setup.reset();
    QLS_CONTROL::set_driver(QLS_DRIVER_MANUAL);
  }
  state.counters["longest_turn_ms"] = longest_turn;
  state.counters["longest_tick_ms"] = longest_tick;
  state.counters["stop_ms"] = rounds ? stop_ms / rounds : 0;
  state.counters["samples"] = rounds ? samples / rounds : 0;
}
BENCHMARK(capture_turns)
    ->Args({10, 1000000})
    ->Args({10, 4000000})
    ->Args({0, 1000000})
    ->Args({0, 4000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
