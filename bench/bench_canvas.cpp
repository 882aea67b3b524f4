// The advanced-trigger canvas at work, on conditions of 250 to 1000 objects
// (comparisons of 4-bit buses with values, joined by one logical Or, laid
// out as the canvas arranges them):
// canvas_paint: one paint of a 1920 x 1080 canvas (the checker's run, the
// expression line, every object's pictures and wires) at zoom 10 and at zoom
// 40, where four times the area shows. A repaint should stay well under a
// frame of 16 ms and grow no faster than the objects.
// canvas_edits: edits (renames, moves of inputs up and down, collapses and
// expansions, each one undo step), then undo and redo of as many as the
// snapshots keep: the time of an edit and of an undo or redo step, and the
// heap the snapshots hold. A step should cost in proportion to the objects and
// not grow with the edits; the memory should stop growing at the cap on
// snapshots (200), each snapshot in proportion to the objects.
#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <malloc.h>

#include <memory>

namespace
{

struct CANVAS
{
  explicit CANVAS(int objects)
  {
    m_manager = std::make_unique<WEXA_TX_MANAGER>(nullptr);
    m_manager->new_document((m_dir.path() + QStringLiteral("/bench.tvk")).toUtf8().constData());
    KRN_TX_TRIGGER* trigger = m_manager->get_tx_session()->get_trigger_at(0);
    for (int n = 0; n < objects; ++n)
      trigger->insert_node(("n" + std::to_string(n)).c_str(), KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false);
    m_canvas = std::make_unique<WEXA_OBJECT_WIDGET>(nullptr, m_manager.get());
    m_canvas->resize(1920, 1080);
    m_canvas->on_update(nullptr, WEXA_UPDATE_ADVANCED_TRIGGER);
    QList<WEXA_OBJECT*>* list = m_canvas->get_objects();
    WEXA_TRIGGER_OBJECT* condition = m_manager->shown_trigger_object();
    auto make = [&](int type)
    {
      WEXA_OBJECT* object = new WEXA_OBJECT(m_canvas.get(), QPoint(0, 0), condition);
      object->set_type(type);
      object->set_expanded(true);
      list->append(object);
      return object;
    };
    WEXA_OBJECT* any = make(WEXA_TYPE_LOGICAL);
    any->get_property().set_int_value(WEXA_INT_LOGICAL, 2);
    WEXA_OBJECT_LIST::find_result_object(list)->attach_input(any);
    WEXA_OBJECT_LIST::find_result_object(list)->set_expanded(true);
    int node = 0;
    while (list->size() + 7 <= objects)
    {
      WEXA_OBJECT* bus = make(WEXA_TYPE_BUS);
      for (int bit = 0; bit < 4; ++bit)
      {
        WEXA_OBJECT* input = make(WEXA_TYPE_NODE);
        input->set_name(QStringLiteral("n%1").arg(node++));
        bus->attach_input(input);
      }
      WEXA_OBJECT* value = make(WEXA_TYPE_BUS_VALUE);
      value->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("5"));
      value->get_property().set_int_value(WEXA_INT_CONFIGURABLE, 1);
      WEXA_OBJECT* compare = make(WEXA_TYPE_COMPARISON);
      compare->get_property().set_int_value(WEXA_INT_CONFIGURABLE, 1);
      compare->attach_input(bus);
      compare->attach_input(value);
      any->attach_input(compare);
    }
    WEXA_OBJECT_LIST::assign_default_names(list);
    WEXA_OBJECT_LIST::relayout_roots(list);
    m_canvas->update_scroll_bars();
  }

  QTemporaryDir m_dir;
  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
  std::unique_ptr<WEXA_OBJECT_WIDGET> m_canvas;
};

void BM_canvas_paint(benchmark::State& state)
{
  CANVAS canvas(static_cast<int>(state.range(0)));
  canvas.m_canvas->set_zoom_level(static_cast<int>(state.range(1)));
  QImage image(canvas.m_canvas->size(), QImage::Format_RGB32);
  for (auto _ : state)
  {
    canvas.m_canvas->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  if (canvas.m_canvas->get_error_code() != 0)
    state.SkipWithError("the condition does not check");
  state.counters["objects"] = canvas.m_canvas->get_objects()->size();
}

std::size_t heap_in_use() { return mallinfo2().uordblks; }

// One edit of the canvas, chosen by n among four kinds, on the n-th comparison's inputs.
void edit(WEXA_OBJECT_WIDGET* canvas, int n)
{
  QList<WEXA_OBJECT*> compares;
  for (WEXA_OBJECT* object : *canvas->get_objects())
    if (object->get_type() == WEXA_TYPE_COMPARISON)
      compares.append(object);
  WEXA_OBJECT* compare = compares.at((n / 4) % compares.size());
  switch (n % 4)
  {
  case 0:
    canvas->commit_rename(compare, QStringLiteral("edit %1").arg(n));
    break;
  case 1:
    canvas->select_only(compare->get_input(1));
    canvas->on_move_up();
    break;
  case 2:
    canvas->select_only(compare);
    canvas->on_collapse();
    break;
  default:
    canvas->select_only(compare);
    canvas->on_expand();
    break;
  }
}

void BM_canvas_edits(benchmark::State& state)
{
  const int edits = static_cast<int>(state.range(1));
  std::size_t snapshot_bytes = 0;
  int snapshots = 0;
  int steps = 0;
  double edit_seconds = 0;
  double undo_redo_seconds = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    CANVAS canvas(static_cast<int>(state.range(0)));
    WEXA_OBJECT_WIDGET* c = canvas.m_canvas.get();
    c->save_undo_state(true);
    const std::size_t before = heap_in_use();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < edits; ++n)
      edit(c, n);
    const auto edited = std::chrono::steady_clock::now();
    state.PauseTiming();
    snapshot_bytes = heap_in_use() - before;
    snapshots = c->get_snapshots()->size();
    state.ResumeTiming();
    const auto restart = std::chrono::steady_clock::now();
    const int back = c->get_undo_index();
    for (int n = 0; n < back; ++n)
      c->on_edit_undo();
    for (int n = 0; n < back; ++n)
      c->on_edit_redo();
    const auto done = std::chrono::steady_clock::now();
    steps = edits + 2 * back;
    edit_seconds += std::chrono::duration<double>(edited - start).count() / edits;
    undo_redo_seconds += back > 0 ? std::chrono::duration<double>(done - restart).count() / (2 * back) : 0.0;
    state.PauseTiming();
    if (c->get_undo_index() != back)
      state.SkipWithError("undo and redo did not come back");
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["steps"] = steps;
  state.counters["us_per_edit"] = edit_seconds * 1e6 / runs;
  state.counters["us_per_undo_redo"] = undo_redo_seconds * 1e6 / runs;
  state.counters["snapshots"] = snapshots;
  state.counters["snapshot_MiB"] = static_cast<double>(snapshot_bytes) / (1024.0 * 1024.0);
  state.counters["KiB_per_snapshot"] = static_cast<double>(snapshot_bytes) / 1024.0 / std::max(snapshots - 1, 1);
}

}  // namespace

BENCHMARK(BM_canvas_paint)
    ->ArgNames({"objects", "zoom"})
    ->Args({250, 10})
    ->Args({500, 10})
    ->Args({1000, 10})
    ->Args({250, 40})
    ->Args({500, 40})
    ->Args({1000, 40})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_canvas_edits)
    ->ArgNames({"objects", "edits"})
    ->Args({500, 100})
    ->Args({500, 250})
    ->Args({500, 1000})
    ->Args({500, 2000})
    ->Args({250, 1000})
    ->Args({1000, 1000})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
