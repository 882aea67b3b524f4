// The trigger HDL of a setup: the data library compiles the equations of 10
// advanced levels into trees, the levels are lined up, and each becomes a
// Verilog file, for levels of 100, 200 and 400 objects. BM_trigger_hdl_iverilog
// runs Icarus Verilog over the same files beside it (when installed), for
// scale.
#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_advanced_trigger_utility.h>
#include <fevlan/fvn_equation.h>
#include <kernov/krn_data.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>

namespace
{

const int LEVELS = 10;

// An or() of pipelined comparisons, detectors and logic over a 16-bit bus,
// grown until the level has `objects` objects.
std::string level_equation(int level, int objects)
{
  auto node = [](int i) { return "'core|data[" + std::to_string(i % 16) + "]'"; };
  std::string text;
  int count = 1;  // the or()
  for (int t = 0; count < objects; ++t)
  {
    std::string term;
    switch ((t + level) % 3)
    {
    case 0:  // comparison, bus of 3 and a value: 6 objects
      term = "(compare({" + node(t) + "," + node(t + 1) + "," + node(t + 2) + "},>=," + std::to_string(t % 8) +
             ",cc,uc))#1";
      count += 6;
      break;
    case 1:  // detector over a bus of 2: 4 objects
      term = "(mbpm('RX',{" + node(t + 3) + ",(" + node(t + 5) + "@2)}))#2";
      count += 4;
      break;
    default:  // logic: 4 objects
      term = "and(" + node(t + 7) + ",!" + node(t + 9) + ")";
      count += 4;
      break;
    }
    text += (text.empty() ? "" : ",") + term;
  }
  return "or(" + text + ")";
}

struct SETUP
{
  KRN_DATA_SESSION* m_session = nullptr;
  KRN_DATA_TRIGGER* m_trigger = nullptr;
};

SETUP make_setup(int objects)
{
  SETUP s;
  s.m_session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session("bench trigger hdl");
  s.m_trigger = s.m_session->create_trovik_instance(nullptr)->get_active_trigger();
  for (int l = 1; l < LEVELS; ++l)
    s.m_trigger->append_new_level();
  for (int l = 0; l < LEVELS; ++l)
  {
    s.m_trigger->set_trigger_level_cond_expr_type(l, false);
    s.m_trigger->set_advanced_trigger_expression(l, level_equation(l, objects).c_str());
  }
  return s;
}

// Compile, line up and write: what the wizard's create_triggers does after its commit.
void write_levels(KRN_DATA_TRIGGER* trigger, const std::string& folder)
{
  std::string error;
  if (!trigger->finalize_triggers(&error))
    throw std::runtime_error(error);
  FVN_ADVANCED_TRIGGER_OUTPUT* roots[LEVELS];
  int delays[LEVELS];
  for (int l = 0; l < LEVELS; ++l)
    roots[l] = trigger->get_advanced_trigger_factory(l)->get_root();
  FVN_ADVANCED_TRIGGER_UTILITY utility;
  utility.set_coordinated_latency_delay(roots, delays, LEVELS);
  for (int l = 0; l < LEVELS; ++l)
    if (!utility.create_advanced_trigger_hdl("trig_level_" + std::to_string(l + 1), roots[l], false, false, false,
                                             folder))
      throw std::runtime_error(utility.get_last_error());
}

void BM_trigger_hdl(benchmark::State& state)
{
  const int objects = static_cast<int>(state.range(0));
  SETUP s = make_setup(objects);
  QTemporaryDir dir;
  const std::string folder = QFile::encodeName(dir.path()).toStdString();
  for (auto _ : state)
    write_levels(s.m_trigger, folder);
  int total = 0;
  for (int l = 0; l < LEVELS; ++l)
    total += s.m_trigger->get_advanced_trigger_factory(l)->get_node_count();
  state.counters["objects_per_level"] = total / LEVELS;
  state.SetItemsProcessed(state.iterations() * total);
  KRN_DATA_MANAGER::get_data_repository_manager()->close_session(s.m_session);
}
BENCHMARK(BM_trigger_hdl)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The same without the files: compile, line up and the modules' text.
void BM_trigger_hdl_text(benchmark::State& state)
{
  SETUP s = make_setup(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state)
  {
    std::string error;
    if (!s.m_trigger->finalize_triggers(&error))
      throw std::runtime_error(error);
    FVN_ADVANCED_TRIGGER_OUTPUT* roots[LEVELS];
    int delays[LEVELS];
    for (int l = 0; l < LEVELS; ++l)
      roots[l] = s.m_trigger->get_advanced_trigger_factory(l)->get_root();
    FVN_ADVANCED_TRIGGER_UTILITY utility;
    utility.set_coordinated_latency_delay(roots, delays, LEVELS);
    bytes = 0;
    for (int l = 0; l < LEVELS; ++l)
    {
      std::string text;
      if (!FVN_ADVANCED_TRIGGER_UTILITY::generate_verilog("trig_level_" + std::to_string(l + 1), roots[l], delays[l],
                                                           false, &text, &error))
        throw std::runtime_error(error);
      bytes += text.size();
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.counters["hdl_bytes"] = static_cast<double>(bytes);
  KRN_DATA_MANAGER::get_data_repository_manager()->close_session(s.m_session);
}
BENCHMARK(BM_trigger_hdl_text)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_trigger_hdl_iverilog(benchmark::State& state)
{
  if (QStandardPaths::findExecutable("iverilog").isEmpty())
  {
    state.SkipWithError("iverilog is not installed");
    return;
  }
  SETUP s = make_setup(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  write_levels(s.m_trigger, QFile::encodeName(dir.path()).toStdString());
  QStringList arguments{"-g2001", "-Wall", "-o", QDir(dir.path()).filePath("levels.vvp")};
  for (int l = 0; l < LEVELS; ++l)
    arguments << QDir(dir.path()).filePath(QStringLiteral("trig_level_%1.v").arg(l + 1));
  for (auto _ : state)
  {
    QProcess iverilog;
    iverilog.start("iverilog", arguments);
    if (!iverilog.waitForFinished(120000) || iverilog.exitCode() != 0)
      throw std::runtime_error("iverilog failed");
  }
  KRN_DATA_MANAGER::get_data_repository_manager()->close_session(s.m_session);
}
BENCHMARK(BM_trigger_hdl_iverilog)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
