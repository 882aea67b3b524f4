// The state-based flow editor's two passes over a whole flow: the data
// library's check (what the state pane runs 500 ms after the last edit) and
// the highlighting of the text. The flow has 20 states and 2000, 4000 or
// 8000 lines, each state a block of if / else if / else chains over three
// conditions, two counters and a flag, ending in one goto.
//
// flow_parse: krn_parse_flow on the text alone. flow_check: the manager's
// check_state_machine after the text was set, as the state pane calls it
// (the text is read back from the flow object, then checked).
// flow_highlight: a full re-highlight of the document holding the text.
// Each should grow linearly with the lines.
#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_state_machine_error.h"
#include "core/wexa_tx_manager.h"
#include "state_flow/wexa_syntax_highlighter.h"
#include "bench_widget_main.h"

#include <kernov/krn_flow.h>
#include <kernov/krn_tx.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{

const int STATES = 20;

std::string flow_text(int lines)
{
  static const char* const BODY[] = {
      "  if (condition1 && !f1 || (c1 >= 7)) increment c1;",
      "  else if (condition2 && c2 != 100) begin set f1; decrement c2; end",
      "  else begin clear c1; reset f1; start_store; end",
  };
  std::string text;
  const int per_state = lines / STATES;
  for (int s = 0; s < STATES; ++s)
  {
    text += "state ST" + std::to_string(s + 1) + ":\r\nbegin\r\n";
    for (int line = 0; line < per_state - 4; ++line)
      text += std::string(BODY[line % 3]) + "\r\n";
    text += "  if (condition3 && c2 <= 200) goto ST" + std::to_string((s + 1) % STATES + 1) + ";\r\nend\r\n";
  }
  return text;
}

KRN_FLOW_RESOURCES resources()
{
  KRN_FLOW_RESOURCES r;
  r.m_conditions = {"condition1", "condition2", "condition3"};
  r.m_flags = {{"f1", false}};
  r.m_counters = {{"c1", 4, 0}, {"c2", 8, 0}};
  return r;
}

// A document with the flow's conditions, flags and counters, and the text set.
struct DOCUMENT
{
  explicit DOCUMENT(int lines)
  {
    manager = std::make_unique<WEXA_TX_MANAGER>(nullptr);
    if (!dir.isValid() || !manager->new_document((dir.path() + QStringLiteral("/flow.tvk")).toUtf8().constData()))
      throw std::runtime_error("no document");
    KRN_TX_TRIGGER* trigger = manager->get_tx_session()->get_trigger_at(0);
    const int widths[] = {4, 8};
    if (!trigger->set_trigger_level_count(3) || !trigger->set_flag_count(1) || !trigger->set_counter_count(2) ||
        !trigger->set_counter(0, nullptr, &widths[0], nullptr) || !trigger->set_counter(1, nullptr, &widths[1], nullptr))
      throw std::runtime_error("no resources");
    text = QString::fromStdString(flow_text(lines));
    manager->set_unified_state_text(text);
  }
  QTemporaryDir dir;
  std::unique_ptr<WEXA_TX_MANAGER> manager;
  QString text;
};

void flow_parse(benchmark::State& state)
{
  const std::string text = flow_text(static_cast<int>(state.range(0)));
  const KRN_FLOW_RESOURCES r = resources();
  KRN_FLOW_ERROR error;
  if (!krn_parse_flow(text, r, nullptr, &error))
    state.SkipWithError(error.m_message.c_str());
  for (auto _ : state)
  {
    KRN_FLOW_PROGRAM program;
    benchmark::DoNotOptimize(krn_parse_flow(text, r, &program, &error));
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(flow_parse)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

void flow_check(benchmark::State& state)
{
  DOCUMENT document(static_cast<int>(state.range(0)));
  WEXA_STATE_MACHINE_ERROR error;
  document.manager->check_state_machine(&error, -1);
  if (error.m_error)
    state.SkipWithError(error.m_message.toUtf8().constData());
  for (auto _ : state)
    document.manager->check_state_machine(&error, -1);
  state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(flow_check)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

void flow_highlight(benchmark::State& state)
{
  DOCUMENT document(static_cast<int>(state.range(0)));
  QTextDocument text;
  text.setPlainText(document.text);
  WEXA_SYNTAX_HIGHLIGHTER highlighter(&text, document.manager.get(), -1);
  for (auto _ : state)
    highlighter.rehighlight();
  state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(flow_highlight)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return wexa_bench_widget_main(argc, argv); }
