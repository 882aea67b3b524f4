// The equation checker, which the canvas runs on every repaint, over
// balanced trees of depth 10 to 13 (the work doubles with each level):
// condition_check_logical, logical Ands over single nodes; and
// condition_check_bitwise, bitwise Ands over 2-bit buses of nodes, compared
// at the top with a value, so that every level asks for bus widths. The
// time per object should stay the same as the tree grows.
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "advanced_trigger/wexa_tree_objects.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>

namespace
{

struct TREE
{
  std::unique_ptr<WEXA_TRIGGER_OBJECT> m_condition = std::make_unique<WEXA_TRIGGER_OBJECT>();
  WEXA_OBJECT* m_result = nullptr;
  int m_nodes = 0;

  WEXA_OBJECT* make(int type)
  {
    WEXA_OBJECT* object = m_condition->create_object();
    object->set_owner(WEXA_OWNER_NORMAL);
    object->set_type(type);
    return object;
  }
  WEXA_OBJECT* node()
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_NODE);
    object->set_name(QStringLiteral("top|n%1").arg(m_nodes++));
    return object;
  }
  WEXA_OBJECT* logical(int depth)
  {
    if (depth == 0)
      return node();
    WEXA_OBJECT* object = make(WEXA_TYPE_LOGICAL);
    object->get_property().set_int_value(WEXA_INT_LOGICAL, 1);
    object->attach_input(logical(depth - 1));
    object->attach_input(logical(depth - 1));
    return object;
  }
  WEXA_OBJECT* bitwise(int depth)
  {
    if (depth == 0)
    {
      WEXA_OBJECT* bus = make(WEXA_TYPE_BUS);
      bus->attach_input(node());
      bus->attach_input(node());
      return bus;
    }
    WEXA_OBJECT* object = make(WEXA_TYPE_BITWISE);
    object->get_property().set_int_value(WEXA_INT_BITWISE, 1);
    object->attach_input(bitwise(depth - 1));
    object->attach_input(bitwise(depth - 1));
    return object;
  }
};

void check(benchmark::State& state, TREE& tree)
{
  for (auto _ : state)
  {
    QString text;
    int error = 0;
    WEXA_OBJECT* error_object = nullptr;
    tree.m_result->generate_equation(text, nullptr, nullptr, &error, &error_object, 1, false);
    benchmark::DoNotOptimize(text);
    if (error != 0)
      state.SkipWithError("the tree does not check");
  }
  state.counters["objects"] = tree.m_condition->get_objects().size();
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(tree.m_condition->get_objects().size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_condition_check_logical(benchmark::State& state)
{
  TREE tree;
  tree.m_result = tree.make(WEXA_TYPE_RESULT);
  tree.m_result->attach_input(tree.logical(static_cast<int>(state.range(0))));
  check(state, tree);
}

void BM_condition_check_bitwise(benchmark::State& state)
{
  TREE tree;
  tree.m_result = tree.make(WEXA_TYPE_RESULT);
  WEXA_OBJECT* compare = tree.make(WEXA_TYPE_COMPARISON);
  compare->get_property().set_int_value(WEXA_INT_CONFIGURABLE, 1);
  compare->attach_input(tree.bitwise(static_cast<int>(state.range(0))));
  WEXA_OBJECT* value = tree.make(WEXA_TYPE_BUS_VALUE);
  value->get_property().set_int_value(WEXA_INT_CONFIGURABLE, 1);
  value->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("1"));
  compare->attach_input(value);
  tree.m_result->attach_input(compare);
  check(state, tree);
}

}  // namespace

BENCHMARK(BM_condition_check_logical)->DenseRange(10, 13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_condition_check_bitwise)->DenseRange(10, 13)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
