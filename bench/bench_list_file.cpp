// The list file of a large acquisition, side by side with `cat` copying a
// file of the same size (the list file itself) to the same disk.
//
// Cases: 512 single-bit nodes x 32768 samples of random bits; 8 buses of 256
// bits x 32768 samples in hexadecimal and in unsigned decimal, their values
// random at every sample (each sample needs a new value text) or changing
// every 64 samples.
//
// Time is the view's write of the list file (show_list_view with a path, as
// the Tcl command does: the file is written and closed, not flushed to disk,
// as cat's copy is not). Counters: `cat_ms` the copy's time, `vs_cat` =
// cat_ms / the list file's time (1.0 is cat's speed, 0.5 half of it),
// `file_MB`, and the peak memory each needed: `peak_MB` the most heap the
// write held beyond what the editor held before (sampled while it runs),
// `cat_peak_MB` cat's whole resident peak (its program, libraries and
// buffer).
#include "advanced_trigger/wexa_tree_objects.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_layout_widget.h"
#include "view/wexa_view.h"

#include "core/wexa_tx_manager.h"
#include "bench_widget_main.h"

#include <harvek/hrv_frame_wnd.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>
#include <lumtor/lmt_clsid.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

const int DEPTH = 32768;

enum CASE
{
  BITS_512,
  BUSES_HEX_RANDOM,
  BUSES_DECIMAL_RANDOM,
  BUSES_HEX_SLOW,
};

void pump()
{
  for (int i = 0; i < 4; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

QTemporaryDir& bench_dir()
{
  static QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench_list_file.XXXXXX")));
  return dir;
}

// The setup: 512 standalone nodes, or 8 collapsed buses of 256 members.
std::string write_setup(CASE c)
{
  const std::string path = (bench_dir().path() + QStringLiteral("/list_%1.tvk").arg(c)).toStdString();
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  if (!session.create_session(path.c_str()))
    throw std::runtime_error(session.get_last_error());
  KRN_TX_SIGNAL_SET* set = session.get_signal_set_at(0);
  set->set_clock_name("clk");
  const bool buses = c != BITS_512;
  for (int b = 0; b < (buses ? 8 : 512); ++b)
  {
    const int first = set->get_node_count();
    for (int m = 0; m < (buses ? 256 : 1); ++m)
    {
      const std::string name =
          buses ? "bus" + std::to_string(b) + "[" + std::to_string(255 - m) + "]" : "node" + std::to_string(b);
      const int row = set->insert_node(name.c_str(), KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false);
      if (row < 0 || !set->set_capture_type(row, KRN_CTYPE_DATA))
        throw std::runtime_error("cannot insert " + name);
    }
    if (buses)
    {
      if (!set->group_node(first, set->get_node_count() - 1, 0))
        throw std::runtime_error("cannot group");
      set->set_group_node_name(first, ("bus" + std::to_string(b)).c_str());
      set->set_group_display_type(first, c == BUSES_DECIMAL_RANDOM ? KRN_GTYPE_UNSIGNED : KRN_GTYPE_HEX);
      // Collapsed: one column per bus.
      if (set->is_node_expanded(first))
        set->toggle_node(first);
    }
  }
  if (!session.save_session(path.c_str()))
    throw std::runtime_error(session.get_last_error());
  session.close_session();
  return path;
}

struct SETUP
{
  std::unique_ptr<HRV_FRAME_INFO> m_info;
  std::unique_ptr<WEXA_FRAME_WND> m_frame;
  WEXA_VIEW* m_view = nullptr;
};

// Made on first use; gone before the application object.
std::map<int, SETUP>& setups()
{
  static std::map<int, SETUP> made;
  return made;
}

SETUP& setup_of(CASE c)
{
  SETUP& setup = setups()[c];
  if (setup.m_view)
    return setup;
  const std::string path = write_setup(c);
  setup.m_info = std::make_unique<HRV_FRAME_INFO>(LMT_CLSID_WEX_DEFAULT_DOC, QStringLiteral("New Trovik File"));
  setup.m_frame =
      std::make_unique<WEXA_FRAME_WND>(setup.m_info.get(), HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
  if (!setup.m_frame->open_file(QString::fromStdString(path)))
    throw std::runtime_error("cannot open " + path);
  pump();
  WEXA_TX_MANAGER* manager = setup.m_frame->get_tx_manager();
  KRN_DATA_LOG* log = manager->get_tx_session()->create_new_log(0);
  const int width = c == BITS_512 ? 512 : 8 * 256;
  log->allocate(width, DEPTH);
  KRN_DATA_LOG_WRITER writer(log);
  std::mt19937_64 random(7);
  std::vector<uint64_t> words(static_cast<size_t>(log->words_per_bit()));
  for (int b = 0; b < width; ++b)
  {
    for (uint64_t& w : words)
      w = c == BUSES_HEX_SLOW ? (random() & 1 ? ~uint64_t(0) : 0) : random();
    writer.set_sample_words(b, words.data());
    writer.set_connection_status(b, 1);
  }
  log->set_data_trigger_position(DEPTH / 2);
  log->set_data_available(true);
  manager->set_view_log(0, log);
  pump();
  setup.m_view = setup.m_frame->get_layout_widget()->get_view();
  return setup;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// cat from > to, run without a shell, through the small program that
// measures its peak resident memory (*peak_kb). Seconds taken.
double cat(const std::string& from, const std::string& to, long* peak_kb)
{
  int pipe_ends[2] = {-1, -1};
  if (pipe(pipe_ends) != 0)
    return -1;
  const auto start = std::chrono::steady_clock::now();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  char* argv[] = {const_cast<char*>(WEXA_PEAK_RSS), const_cast<char*>(to.c_str()), const_cast<char*>("cat"),
                  const_cast<char*>(from.c_str()), nullptr};
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawn(&pid, WEXA_PEAK_RSS, &actions, nullptr, argv, environ) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double seconds = seconds_since(start);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  char text[32] = {};
  const ssize_t got = read(pipe_ends[0], text, sizeof text - 1);
  close(pipe_ends[0]);
  *peak_kb = got > 0 ? std::atol(text) : -1;
  return ran ? seconds : -1;
}

size_t heap_in_use()
{
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The most heap a write of the list file holds beyond what was in use
// before, sampled every 100 us while it runs.
double peak_heap_mb(WEXA_VIEW* view, const QString& path)
{
  const size_t before = heap_in_use();
  std::atomic<bool> done{false};
  std::atomic<size_t> peak{before};
  std::thread sampler(
      [&]
      {
        while (!done)
        {
          peak = std::max(peak.load(), heap_in_use());
          std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
      });
  const bool written = view->show_list_view(path);
  done = true;
  sampler.join();
  return written ? static_cast<double>(peak - before) / 1e6 : -1;
}

void BM_list_file(benchmark::State& state)
{
  WEXA_VIEW* view = setup_of(static_cast<CASE>(state.range(0))).m_view;
  const QString path = bench_dir().path() + QStringLiteral("/list.txt");
  const std::string list = QFile::encodeName(path).toStdString();
  const std::string copy = QFile::encodeName(bench_dir().path() + QStringLiteral("/copy.txt")).toStdString();
  double list_seconds = 0;
  double cat_seconds = 0;
  long cat_peak_kb = 0;
  for (auto _ : state)
  {
    const auto start = std::chrono::steady_clock::now();
    if (!view->show_list_view(path))
    {
      state.SkipWithError("the list file was not written");
      return;
    }
    const double seconds = seconds_since(start);
    state.SetIterationTime(seconds);
    list_seconds += seconds;
    cat_seconds += cat(list, copy, &cat_peak_kb);
  }
  const double size = static_cast<double>(QFile(path).size());
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
  state.counters["file_MB"] = size / 1e6;
  state.counters["cat_ms"] = 1e3 * cat_seconds / static_cast<double>(state.iterations());
  state.counters["vs_cat"] = cat_seconds / list_seconds;
  state.counters["peak_MB"] = peak_heap_mb(view, path);
  state.counters["cat_peak_MB"] = static_cast<double>(cat_peak_kb) / 1024;
  QFile::remove(path);
  QFile::remove(QFile::decodeName(copy.c_str()));
}

BENCHMARK(BM_list_file)
    ->ArgName("case")
    ->Arg(BITS_512)
    ->Arg(BUSES_HEX_RANDOM)
    ->Arg(BUSES_DECIMAL_RANDOM)
    ->Arg(BUSES_HEX_SLOW)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return wexa_bench_widget_main(argc, argv, [] { setups().clear(); }); }
