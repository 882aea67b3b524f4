// Node edits through the document manager on a setup with 10 trigger levels:
// insert N design nodes from the host's names (one undo step, with the design
// lookups and the validity check), group them, ungroup them, and undo all of
// it. Two ways to group:
//   - BM_NodeEdits/Batch: all N nodes in one group, one step each way;
//   - BM_NodeEdits/Buses: one 8-bit group per step, as a user groups buses
//     one by one (N/8 steps each way).
// After the table the program prints the time per node and how it grows from
// one size to the next (2.0 is linear for doubled N).
#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_tx_manager.h"
#include "bench_widget_main.h"

#include <benchmark/benchmark.h>
#include <gelvan/glvn_manager.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_instance_name.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <tirvol/trv_manager.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{

const int LEVELS = 10;
const int BUS_WIDTH = 8;

// The project and the design whose nodes are inserted: top|n0 .. top|n<N-1>.
class DESIGN
{
public:
  explicit DESIGN(int nodes)
  {
    const QString project = m_dir.filePath(QStringLiteral("bench.prj"));
    QFile file(project);
    if (!file.open(QIODevice::WriteOnly) || file.write("[project]\n") < 0)
      throw std::runtime_error("cannot write the project file");
    file.close();
    if (!TRV_MANAGER::get_instance()->open_project(project))
      throw std::runtime_error("cannot open the project");
    auto database = std::make_unique<GLVN_DESIGN_DATABASE>();
    MRV_CMP_ACTION_PT_INSTANCE* netlist = database->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, QStringLiteral("top"));
    for (int i = 0; i < nodes; ++i)
      netlist->add(QStringLiteral("n%1").arg(i), MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER);
    GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(database));
    for (int i = 0; i < nodes; ++i)
      m_names.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|n%1").arg(i), 0, MRV_FLAG_REGISTER));
  }
  ~DESIGN() { TRV_MANAGER::get_instance()->close_project(); }

  const QList<LMTQ_INSTANCE_NAME>& names() const { return m_names; }
  QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
  QTemporaryDir m_dir;
  QList<LMTQ_INSTANCE_NAME> m_names;
};

void run(WEXA_TX_MANAGER& manager, const DESIGN& design, int nodes, bool buses)
{
  {
    WEXA_ACTION_GUARD step(&manager);
    manager.insert_nodes(design.names());
  }
  if (manager.get_trigger_node_count(-1) != nodes)
    throw std::runtime_error("not every node was inserted");
  const int groups = buses ? nodes / BUS_WIDTH : 1;
  const int width = buses ? BUS_WIDTH : nodes;
  // A group adds its parent row before its members.
  auto group_row = [width](int g) { return g * (width + 1); };
  for (int g = 0; g < groups; ++g)
  {
    WEXA_ACTION_GUARD step(&manager);
    manager.group_node(g * (width + 1), g * (width + 1) + width - 1);
  }
  for (int g = groups - 1; g >= 0; --g)
  {
    WEXA_ACTION_GUARD step(&manager);
    manager.ungroup_node(group_row(g));
  }
  KRN_TX_INSTANCE* instance = manager.get_tx_instance();
  while (instance->is_undo_available())
    manager.on_edit_undo();
  if (manager.get_trigger_node_count(-1) != 0)
    throw std::runtime_error("undo left nodes behind");
}

void BM_NodeEdits(benchmark::State& state, bool buses)
{
  const int nodes = static_cast<int>(state.range(0));
  DESIGN design(nodes);
  for (auto _ : state)
  {
    state.PauseTiming();
    auto manager = std::make_unique<WEXA_TX_MANAGER>(nullptr);
    manager->new_document(design.path("bench.tvk").toUtf8().constData());
    manager->get_tx_trigger()->set_trigger_level_count(LEVELS);
    manager->get_tx_instance()->set_max_undo_steps(2 * nodes + 8);
    manager->get_tx_instance()->clear_undo();
    state.ResumeTiming();
    run(*manager, design, nodes, buses);
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  state.SetItemsProcessed(state.iterations() * nodes);
}

BENCHMARK_CAPTURE(BM_NodeEdits, Batch, false)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodeEdits, Buses, true)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMillisecond);

// Prints the growth of each benchmark from one size to the next.
class GROWTH_REPORTER : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
      // Single runs, or the median of repetitions.
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate && run.aggregate_name != "median")
        continue;
      if (!aggregate && run.repetitions > 1)
        continue;
      const std::string name = run.benchmark_name();
      const std::string family = run.run_name.function_name;
      const double ms = run.GetAdjustedRealTime();
      auto found = m_last.find(family);
      if (found != m_last.end())
        m_lines.push_back(name + ": x" + std::to_string(ms / found->second) + " for twice the nodes");
      m_last[family] = ms;
    }
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    std::printf("\nGrowth (2.0 is linear):\n");
    for (const std::string& line : m_lines)
      std::printf("  %s\n", line.c_str());
  }

private:
  std::map<std::string, double> m_last;
  std::vector<std::string> m_lines;
};

}  // namespace

int main(int argc, char** argv)
{
  GROWTH_REPORTER reporter;
  return wexa_bench_widget_main(argc, argv, [] {}, &reporter);
}
