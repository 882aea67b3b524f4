// The node table at its largest: 2048 rows in 64 open groups (a parent row
// and 31 members each) with ten trigger levels, shown in a frame on the
// Setup page.
//
// node_table_paint: one paint of the whole table (all 24 columns' cells of
// the rows that fit) into a 1920 x 1080 QImage through the view's paint
// path, the same the widget and the image export use; the row geometry is
// rebuilt from the document on each paint.
// node_table_hit_test: the hit test a mouse move or tool tip makes, at the
// last row of the table scrolled to its end. node_table_geometry: the
// rebuild of the row geometry alone. Each runs for 256 to 2048 rows; the hit
// test should not grow with them.
#include "advanced_trigger/wexa_tree_objects.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_layout_widget.h"
#include "view/wexa_view.h"
#include "bench_widget_main.h"

#include <harvek/hrv_frame_wnd.h>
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
#include <stdexcept>
#include <string>

namespace
{

// Rows of a group: its parent row and 31 members.
const int GROUP_ROWS = 32;

void pump()
{
  for (int i = 0; i < 4; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// A setup of `rows` node rows: open groups of a parent row and 31 members,
// each member a data and trigger input with a condition at each of its ten
// levels.
std::string write_setup(const QString& dir, int rows)
{
  const std::string path = (dir + QStringLiteral("/table_%1.tvk").arg(rows)).toStdString();
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  if (!session.create_session(path.c_str()))
    throw std::runtime_error(session.get_last_error());
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
  trigger->set_trigger_level_count(KRN_MAX_TRIGGER_LEVELS);
  trigger->set_storage_qualifier_type(KRN_SQTYPE_TRANSITIONAL);
  const int groups = rows / GROUP_ROWS;
  for (int node = 0; node < groups * (GROUP_ROWS - 1); ++node)
  {
    const std::string name =
        "bus" + std::to_string(node / (GROUP_ROWS - 1)) + "[" + std::to_string(node % (GROUP_ROWS - 1)) + "]";
    const int row = trigger->insert_node(name.c_str(), 64, KRN_TAP_PRE_SYNTHESIS, false);
    if (row < 0)
      throw std::runtime_error("cannot insert " + name);
    trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER);
    for (int level = 0; level < KRN_MAX_TRIGGER_LEVELS; ++level)
      trigger->set_condition(row, level, KRN_COND_HIGH + (node + level) % 6);
  }
  // Each group takes a parent row: grouped from the end, earlier rows keep their indexes.
  for (int group = groups - 1; group >= 0; --group)
  {
    const int first = group * (GROUP_ROWS - 1);
    if (!trigger->group_node(first, first + GROUP_ROWS - 2, 0))
      throw std::runtime_error("cannot group bus" + std::to_string(group));
    if (!trigger->is_node_expanded(first))
      trigger->toggle_node(first);
  }
  if (trigger->get_node_count() != rows)
    throw std::runtime_error("the setup has " + std::to_string(trigger->get_node_count()) + " rows");
  if (!session.save_session(path.c_str()))
    throw std::runtime_error(session.get_last_error());
  session.close_session();
  return path;
}

struct TABLE
{
  std::unique_ptr<HRV_FRAME_INFO> m_info;
  std::unique_ptr<WEXA_FRAME_WND> m_frame;
  WEXA_VIEW* m_view = nullptr;
};

// One shown frame per size, made on first use and kept for the run.
std::map<int, TABLE>& tables()
{
  static std::map<int, TABLE> made;
  return made;
}

TABLE& table_of(int nodes)
{
  static QTemporaryDir dir;
  TABLE& table = tables()[nodes];
  if (table.m_view)
    return table;
  const std::string path = write_setup(dir.path(), nodes);
  table.m_info = std::make_unique<HRV_FRAME_INFO>(LMT_CLSID_WEX_DEFAULT_DOC, QStringLiteral("New Trovik File"));
  table.m_frame =
      std::make_unique<WEXA_FRAME_WND>(table.m_info.get(), HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
  table.m_frame->resize(1920, 1200);
  table.m_frame->show();
  pump();
  if (!table.m_frame->open_file(QString::fromStdString(path)))
    throw std::runtime_error("cannot open " + path);
  pump();
  table.m_frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
  pump();
  table.m_view = table.m_frame->get_layout_widget()->get_view();
  table.m_view->resize(1920, 1080);
  pump();
  return table;
}

void node_table_paint(benchmark::State& state)
{
  WEXA_VIEW* view = table_of(static_cast<int>(state.range(0))).m_view;
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state)
  {
    QPainter painter(&image);
    view->paint(&painter, 0, view, image.rect(), true);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["rows"] = view->get_row_count() - 3;
  state.counters["painted"] = view->get_painted_node_rows();
}
BENCHMARK(node_table_paint)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// What each paint and update hint redo: the row geometry read from the
// document (kinds, heights, hidden rows), linear in the rows.
void node_table_geometry(benchmark::State& state)
{
  WEXA_VIEW* view = table_of(static_cast<int>(state.range(0))).m_view;
  for (auto _ : state)
  {
    view->invalidate_geometry();
    benchmark::DoNotOptimize(view->get_row_count());
  }
}
BENCHMARK(node_table_geometry)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

void node_table_hit_test(benchmark::State& state)
{
  WEXA_VIEW* view = table_of(static_cast<int>(state.range(0))).m_view;
  QScrollBar* bar = view->get_vertical_scroll_bar();
  bar->setValue(bar->maximum());
  // The last row of the table, as the last paint left the geometry.
  const int last = view->get_row_count() - 1;
  QRect cell;
  if (!view->get_cell_rect(last, 2, &cell))
  {
    state.SkipWithError("the last row is not shown");
    return;
  }
  const QPoint point = cell.center();
  int row = 0;
  int column = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(view->hit_test(point, &row, &column, &cell));
    benchmark::DoNotOptimize(row);
  }
  if (row != last)
    state.SkipWithError("the hit test missed the last row");
}
BENCHMARK(node_table_hit_test)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return wexa_bench_widget_main(argc, argv, [] { tables().clear(); }); }
