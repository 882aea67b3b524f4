// The design database: reading and writing its file and looking names up,
// for designs of 16 Ki to 1 Mi names (buses of 32 bits in levels of 16
// buses), and writing one whose levels nest 32 to 256 deep under names of
// 1000 characters (each name's path is written whole).
#include <gelvan/glvn_design_database_file.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// About `names` names: levels u<i>, each with 16 buses b<j>[31:0].
std::unique_ptr<GLVN_DESIGN_DATABASE> make_design(int names)
{
  auto design = std::make_unique<GLVN_DESIGN_DATABASE>();
  MRV_CMP_ACTION_PT_INSTANCE* netlist = design->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  // One name for the level and 33 for each bus, the bus itself and its 32 bits: 529 in all.
  const int per_level = 1 + 16 * 33;
  // Levels are added whole and the total stays below names: 16384 gives 30 levels with 15870
  // names, and anything under 530 gives none.
  for (int level = 0; (level + 1) * per_level < names; ++level)
  {
    MRV_INSTANCE_NAME* u = netlist->add_instance(netlist->get_m_rooted_at(), QString("u%1").arg(level), "unit", 0);
    for (int bus = 0; bus < 16; ++bus)
      netlist->add_bus(u, QString("b%1").arg(bus), {31, 0}, MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER);
  }
  return design;
}

void BM_read_file(benchmark::State& state)
{
  const auto design = make_design(static_cast<int>(state.range(0)));
  QString error;
  // Formatted once before the loop, so the time covers the parsing and not the making of the text.
  const QByteArray bytes = glvn_format_design_database(*design, &error);
  for (auto _ : state)
  {
    // Declared inside the loop, so freeing the parsed design counts in each iteration's time too.
    std::unique_ptr<GLVN_DESIGN_DATABASE> read;
    if (!glvn_parse_design_database(bytes, "bench.json", &read, &error))
      state.SkipWithError("not read");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
  state.counters["names"] = design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS)->get_name_count();
}

void BM_write_file(benchmark::State& state)
{
  const auto design = make_design(static_cast<int>(state.range(0)));
  QString error;
  qint64 bytes = 0;
  for (auto _ : state)
  {
    const QByteArray text = glvn_format_design_database(*design, &error);
    // The design does not change between iterations, so the last size stands for all of them in
    // the rate below.
    bytes = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["names"] = design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS)->get_name_count();
}

// Levels `depth` deep, each with a node beside the next level.
void BM_write_deep(benchmark::State& state)
{
  GLVN_DESIGN_DATABASE design;
  MRV_CMP_ACTION_PT_INSTANCE* netlist = design.create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  MRV_INSTANCE_NAME* level = netlist->get_m_rooted_at();
  const QString long_name(1000, QLatin1Char('x'));
  for (int d = 0; d < state.range(0) && level != nullptr; ++d)
  {
    // The node goes in before level moves down, so each depth from the root on gets one node and
    // one nested instance.
    netlist->add_node(level, QStringLiteral("n"), MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER);
    level = netlist->add_instance(level, long_name, "unit", 0);
  }
  // Null means an instance was not made; the error set here keeps the timed loop from running on a
  // shallower design.
  if (level == nullptr)
    state.SkipWithError("too deep");
  QString error;
  qint64 bytes = 0;
  for (auto _ : state)
  {
    const QByteArray text = glvn_format_design_database(design, &error);
    bytes = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  // A name d levels down has about 1000 * d characters of path, so twice the depth makes the file
  // about four times as large.
  state.counters["file_MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_lookup(benchmark::State& state)
{
  const auto design = make_design(static_cast<int>(state.range(0)));
  const MRV_CMP_ACTION_PT_INSTANCE* netlist = design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS);
  const int levels = netlist->get_m_rooted_at()->get_children().size();
  QStringList paths;
  // The stride scatters the lookups over the levels, and the remainders stay within the 16 buses
  // and 32 bits made above. With 30 levels, i = 1 gives u29|b1[1]. There must be at least one
  // level to divide by.
  for (int i = 0; i < 1024; ++i)
    paths << QString("u%1|b%2[%3]").arg((i * 7919) % levels).arg(i % 16).arg(i % 32);
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(netlist->get_instance_name(paths[i++ & 1023]));
}

}  // namespace

BENCHMARK(BM_read_file)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_file)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_deep)->RangeMultiplier(2)->Range(32, 256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup)->RangeMultiplier(4)->Range(16 << 10, 1 << 20);
BENCHMARK_MAIN();
