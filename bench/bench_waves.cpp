// The waveform column of a full-screen view, through the view's paint path
// (the one the widget and the image export use): a frame on the Data page
// of a setup of 2048 nodes captured at a depth of 4K, 32K or 128K samples.
// The screen shows a 2048-bit bus in hexadecimal over all of them, then
// 32-bit buses and single bits by turns (copies of the same nodes); the data
// is constant, a clock, a counter or random.
//
// view_repaint: one paint of the whole 1920 x 1080 view fully zoomed out, or
// at one to two pixels per sample near the end of the data; view_repaint_3840
// the same on a 3840 x 2160 view (four times the pixels, twice the rows).
// view_scroll_page: a page of horizontal scrolling and the paint after it,
// zoomed in six steps. next_transition_worst_case: Next Transition with every
// node considered and nothing changing after the master bar.
// find_bus_value_absent: Find Bus Value on the 2048-bit bus for a value it
// never holds.
#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_layout_widget.h"
#include "view/waveforms/wexa_sample_search.h"
#include "view/waveforms/wexa_wave_painter.h"
#include "view/wexa_view.h"

#include <harvek/hrv_frame_wnd.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>
#include <lumtor/lmt_clsid.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

const int NODES = 2048;

enum DATA
{
  CONSTANT,
  CLOCK,
  COUNTER,
  RANDOM
};

void pump()
{
  for (int i = 0; i < 4; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

void check(bool ok, const std::string& what)
{
  if (!ok)
    throw std::runtime_error("cannot " + what);
}

// 2048 data nodes; the Data page's list groups all of them into one bus,
// collapsed, and after it copies of them as 32-bit buses and single bits,
// screen_rows rows in all.
std::string write_setup(const QString& dir, int depth, int screen_rows)
{
  const std::string path = (dir + QStringLiteral("/waves_%1_%2.tvk").arg(depth).arg(screen_rows)).toStdString();
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  check(session.create_session(path.c_str()), session.get_last_error());
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
  for (int node = 0; node < NODES; ++node)
  {
    const std::string name = "node[" + std::to_string(node) + "]";
    const int row = trigger->insert_node(name.c_str(), 64, KRN_TAP_PRE_SYNTHESIS, false);
    check(row >= 0, "insert " + name);
    trigger->set_capture_type(row, KRN_CTYPE_DATA);
  }
  KRN_TX_SIGNAL_SET* signals = session.get_signal_set_at(0);
  check(signals->set_sample_depth(depth), "set the depth");
  auto collapse = [&](int parent)
  {
    check(signals->set_group_display_type(parent, KRN_GTYPE_HEX), "choose hexadecimal");
    if (signals->is_node_expanded(parent))
      check(signals->toggle_node(parent), "collapse a bus");
  };
  int next_bus = 0;
  for (int k = 1; k < screen_rows; ++k)
  {
    const int end = signals->get_node_count();
    if (k % 4 == 1)
    {
      const int first = 32 * next_bus++;
      const int at = signals->copy_before_node(first, first + 31, end, false);
      check(at >= 0 && signals->group_node(at, at + 31, 0), "copy a 32-bit bus");
      collapse(at);
    }
    else
      check(signals->copy_before_node(1024 + k, 1024 + k, end, false) >= 0, "copy a node");
  }
  check(signals->group_node(0, NODES - 1, 0), "group the wide bus");
  collapse(0);
  check(session.save_session(path.c_str()), session.get_last_error());
  session.close_session();
  return path;
}

// The samples of data bit b: the counter counts in the wide bus from bit 0
// and in each 32-bit group of bits from its first.
void fill(KRN_DATA_LOG* log, DATA data)
{
  KRN_DATA_LOG_WRITER writer(log);
  std::mt19937_64 random(7);
  std::vector<uint64_t> words(static_cast<size_t>(log->words_per_bit()));
  for (int b = 0; b < log->get_data_width(); ++b)
  {
    for (size_t i = 0; i < words.size(); ++i)
    {
      uint64_t w = 0;
      switch (data)
      {
      case CONSTANT:
        w = (b % 3) == 0 ? ~uint64_t(0) : 0;
        break;
      case CLOCK:
        w = 0xAAAAAAAAAAAAAAAAull;
        break;
      case COUNTER:
        for (int k = 0; k < 64; ++k)
          w |= uint64_t(b < 40 && (((i * 64 + static_cast<uint64_t>(k)) >> b) & 1)) << k;
        break;
      case RANDOM:
        w = random();
        break;
      }
      words[i] = w;
    }
    writer.set_sample_words(b, words.data());
    writer.set_connection_status(b, 1);
  }
}

struct SCREEN
{
  std::unique_ptr<HRV_FRAME_INFO> m_info;
  std::unique_ptr<WEXA_FRAME_WND> m_frame;
  WEXA_VIEW* m_view = nullptr;
  KRN_DATA_LOG* m_log = nullptr;
  int m_data = -1;
};

const QSize FULL_HD(1920, 1080);
const QSize UHD(3840, 2160);

std::map<std::pair<int, int>, SCREEN>& screens()
{
  static std::map<std::pair<int, int>, SCREEN> made;
  return made;
}

// One shown frame per depth and view size, made on first use; its log
// refilled with the data asked for.
SCREEN& screen_of(int depth, DATA data, QSize size = FULL_HD)
{
  static QTemporaryDir dir;
  SCREEN& screen = screens()[{depth, size.width()}];
  if (!screen.m_view)
  {
    // 48 rows fill the smaller screen, 96 the taller one.
    const std::string path = write_setup(dir.path(), depth, size.height() / 1080 * 48);
    screen.m_info = std::make_unique<HRV_FRAME_INFO>(LMT_CLSID_WEX_DEFAULT_DOC, QStringLiteral("New Trovik File"));
    screen.m_frame =
        std::make_unique<WEXA_FRAME_WND>(screen.m_info.get(), HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
    screen.m_frame->resize(size.width(), size.height() + 120);
    screen.m_frame->show();
    pump();
    check(screen.m_frame->open_file(QString::fromStdString(path)), "open " + path);
    pump();
    WEXA_TX_MANAGER* manager = screen.m_frame->get_tx_manager();
    KRN_DATA_LOG* log = manager->get_tx_session()->create_new_log(0);
    check(log != nullptr, "make a log");
    log->set_data_trigger_position(depth / 2);
    log->set_data_available(true);
    manager->refresh_tx_cache();
    screen.m_log = manager->get_data_log();
    check(screen.m_log == log, "view the log");
    screen.m_frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    pump();
    screen.m_view = screen.m_frame->get_layout_widget()->get_view();
    screen.m_view->resize(size);
    pump();
  }
  if (screen.m_data != data)
  {
    fill(screen.m_log, data);
    screen.m_data = data;
  }
  return screen;
}

void paint(WEXA_VIEW* view, QImage* image)
{
  QPainter painter(image);
  view->paint(&painter, 0, view, image->rect(), true);
}

// Zoomed out fully, or in until a sample takes at least a pixel and scrolled near the end.
void set_zoom(WEXA_VIEW* view, bool zoomed_out)
{
  view->on_fit_in_window();
  if (zoomed_out)
    return;
  while (view->get_pixels_per_sample() < 1.0 && view->zoom_in(nullptr))
  {
  }
  QScrollBar* bar = view->get_horizontal_scroll_bar();
  bar->setValue(bar->maximum() - 100);
}

void repaint_on(benchmark::State& state, QSize size)
{
  const DATA data = static_cast<DATA>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  SCREEN& screen = screen_of(depth, data, size);
  set_zoom(screen.m_view, state.range(2) == 0);
  QImage image(size, QImage::Format_RGB32);
  paint(screen.m_view, &image);  // the caches of the log's revision
  for (auto _ : state)
    paint(screen.m_view, &image);
  state.counters["pixels_per_sample"] = screen.m_view->get_pixels_per_sample();
  state.counters["rows"] = screen.m_view->get_painted_node_rows();
}

void view_repaint(benchmark::State& state) { repaint_on(state, FULL_HD); }

void view_repaint_3840(benchmark::State& state) { repaint_on(state, UHD); }

void repaint_args(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"data", "depth", "zoom"});
  for (int zoom : {0, 1})
    for (int data = 0; data < 4; ++data)
      for (int depth : {4096, 32768, 131072})
        b->Args({data, depth, zoom});
}

BENCHMARK(view_repaint)->Apply(repaint_args)->Unit(benchmark::kMillisecond);
BENCHMARK(view_repaint_3840)->Apply(repaint_args)->Unit(benchmark::kMillisecond);

void view_scroll_page(benchmark::State& state)
{
  const int depth = static_cast<int>(state.range(0));
  SCREEN& screen = screen_of(depth, RANDOM);
  WEXA_VIEW* view = screen.m_view;
  view->on_fit_in_window();
  for (int i = 0; i < 6; ++i)
    view->zoom_in(nullptr);
  QScrollBar* bar = view->get_horizontal_scroll_bar();
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state)
  {
    bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
    paint(view, &image);
  }
}

BENCHMARK(view_scroll_page)->Arg(4096)->Arg(32768)->Arg(131072)->Unit(benchmark::kMillisecond);

// Every node considered, nothing changing after the master bar: the search answers the depth.
void next_transition_worst_case(benchmark::State& state)
{
  const int depth = static_cast<int>(state.range(0));
  SCREEN& screen = screen_of(depth, CONSTANT);
  WEXA_VIEW* view = screen.m_view;
  view->select_all_rows(false);
  for (auto _ : state)
  {
    state.PauseTiming();
    view->remove_all_time_bars();
    view->add_time_bar(0);
    state.ResumeTiming();
    view->on_next_transition();
  }
  state.counters["master"] = view->get_time_bar(0);
}

BENCHMARK(next_transition_worst_case)->Arg(4096)->Arg(32768)->Arg(131072)->Unit(benchmark::kMicrosecond);

void find_bus_value_absent(benchmark::State& state)
{
  const int depth = static_cast<int>(state.range(0));
  SCREEN& screen = screen_of(depth, RANDOM);
  WEXA_WAVE_BUS wide;
  for (int b = NODES - 1; b >= 0; --b)
  {
    wide.m_bits.push_back(b);
    wide.m_inverted.push_back(0);
  }
  const QString value(NODES, QLatin1Char('1'));
  for (auto _ : state)
    benchmark::DoNotOptimize(WEXA_SAMPLE_SEARCH::find_bus_value(*screen.m_log, wide, value, 0, true));
}

BENCHMARK(find_bus_value_absent)->Arg(4096)->Arg(32768)->Arg(131072)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  screens().clear();  // the frames go before the application
  return 0;
}
