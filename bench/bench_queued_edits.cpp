// A script that never gives the event loop a turn, in a shown frame of the
// example-sized setup (two instances, one of them with advanced levels):
//
// queued_edits/N: N edits (a node alias each, one undo step and one notice
// each), then the event loop drains what they announced. per_edit_us is the
// whole per edit; queued_bytes_per_edit what the process grew by while the
// edits waited, per edit; drain_ms the drain alone. Linear in N means a
// constant per_edit_us and a drain that does not grow.
// queued_opens/N: N opens of the setup without a turn, then the drain.
#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "bench_widget_main.h"

#include <harvek/hrv_frame_wnd.h>
#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>
#include <lumtor/lmt_clsid.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{

void drain()
{
  for (int i = 0; i < 4; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // What was deleted later goes too.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The resident size of the process now, in bytes.
double resident_bytes()
{
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm)
    return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
    resident = 0;
  std::fclose(statm);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

std::string write_setup(const QString& dir)
{
  const std::string path = (dir + QStringLiteral("/queued.tvk")).toStdString();
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  if (!session.create_session(path.c_str()) || session.create_trovik_instance() < 0)
    throw std::runtime_error(session.get_last_error());
  for (int i = 0; i < 2; ++i)
  {
    session.get_signal_set_at(i)->set_clock("clk", false);
    KRN_TX_TRIGGER* trigger = session.get_trigger_at(i);
    for (int b = 0; b < 16; ++b)
    {
      const int row = trigger->insert_node(("count[" + std::to_string(b) + "]").c_str(), KRN_STYPE_UNKNOWN,
                                           KRN_TAP_PRE_SYNTHESIS, false);
      if (row < 0)
        throw std::runtime_error("cannot insert a node");
      trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER);
    }
  }
  KRN_TX_TRIGGER* first = session.get_trigger_at(0);
  first->set_trigger_level_count(3);
  first->set_trigger_level_type(0, KRN_LTYPE_ADVANCED);
  first->set_trigger_level_type(2, KRN_LTYPE_ADVANCED);
  if (!session.save_session(path.c_str()))
    throw std::runtime_error(session.get_last_error());
  session.close_session();
  return path;
}

struct FRAME
{
  HRV_FRAME_INFO m_info{LMT_CLSID_WEX_DEFAULT_DOC, QStringLiteral("New Trovik File")};
  std::unique_ptr<WEXA_FRAME_WND> m_frame;
  QString m_path;
};

std::unique_ptr<FRAME>& frame_holder()
{
  static std::unique_ptr<FRAME> frame;
  return frame;
}

FRAME& frame()
{
  static QTemporaryDir dir;
  std::unique_ptr<FRAME>& made = frame_holder();
  if (made)
    return *made;
  made = std::make_unique<FRAME>();
  made->m_path = QString::fromStdString(write_setup(dir.path()));
  made->m_frame = std::make_unique<WEXA_FRAME_WND>(&made->m_info, HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
  made->m_frame->resize(1600, 1000);
  made->m_frame->show();
  drain();
  if (!made->m_frame->open_file(made->m_path))
    throw std::runtime_error("cannot open the setup");
  drain();
  return *made;
}

void queued_edits(benchmark::State& state)
{
  FRAME& f = frame();
  WEXA_TX_MANAGER* manager = f.m_frame->get_tx_manager();
  const int edits = static_cast<int>(state.range(0));
  double grown = 0;
  double drain_ms = 0;
  double total_ms = 0;
  int round = 0;
  for (auto _ : state)
  {
    QElapsedTimer whole;
    whole.start();
    const double before = resident_bytes();
    for (int i = 0; i < edits; ++i)
    {
      WEXA_EDIT_STEP step(manager, WEXA_CHECK_COMPILATION_STATUS_YES);
      manager->set_node_alias(i % 16, QStringLiteral("alias %1 %2").arg(round).arg(i));
      step.notify(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
    }
    grown += resident_bytes() - before;
    QElapsedTimer timer;
    timer.start();
    drain();
    drain_ms += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    total_ms += static_cast<double>(whole.nsecsElapsed()) / 1e6;
    ++round;
  }
  state.counters["per_edit_us"] = total_ms * 1000 / round / edits;
  state.counters["queued_bytes_per_edit"] = grown / static_cast<double>(round) / edits;
  state.counters["drain_ms"] = drain_ms / round;
}
BENCHMARK(queued_edits)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void queued_opens(benchmark::State& state)
{
  FRAME& f = frame();
  const int opens = static_cast<int>(state.range(0));
  double drain_ms = 0;
  double total_ms = 0;
  int round = 0;
  for (auto _ : state)
  {
    QElapsedTimer whole;
    whole.start();
    for (int i = 0; i < opens; ++i)
    {
      if (!f.m_frame->open_file(f.m_path))
      {
        state.SkipWithError("an open failed");
        return;
      }
    }
    QElapsedTimer timer;
    timer.start();
    drain();
    drain_ms += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    total_ms += static_cast<double>(whole.nsecsElapsed()) / 1e6;
    ++round;
  }
  state.counters["drain_ms"] = drain_ms / round;
  state.counters["per_open_ms"] = total_ms / round / opens;
}
BENCHMARK(queued_opens)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return wexa_bench_widget_main(argc, argv, [] { frame_holder().reset(); }); }
