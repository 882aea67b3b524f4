// Evaluates the condition of one advanced trigger level sample by sample, as
// the analyzer's hardware does (docs/advanced-trigger-evaluation.md gives the
// meaning of every node kind).
//
//     FVN_EVALUATOR eval;
//     if (!eval.compile(factory.get_root(), resolve, &error)) ...
//     for each sample: bool met = eval.step(sample_words);
//
// A sample is the value of every tapped node bit at one clock edge, packed:
// bit n of the sample is bit n % 64 of word n / 64. The resolver gives the
// bit number of a design node by its name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FVN_ADVANCED_TRIGGER_BASE;

class FVN_EVALUATOR
{
public:
  // The sample bit of a design node, or -1 when the node is not tapped.
  typedef std::function<int(const std::string& name)> NODE_RESOLVER;

  FVN_EVALUATOR();
  ~FVN_EVALUATOR();
  FVN_EVALUATOR(const FVN_EVALUATOR&) = delete;
  FVN_EVALUATOR& operator=(const FVN_EVALUATOR&) = delete;

  // Prepares the evaluation of the tree below output (a level's result).
  // False, with the reason, when a design node is not tapped, an input is
  // missing, two operands differ in width, or a detector's pattern does not
  // have one character per input bit; the evaluator is then empty.
  bool compile(const FVN_ADVANCED_TRIGGER_BASE* output, const NODE_RESOLVER& resolve, std::string* error);
  bool is_compiled() const { return !m_ops.empty(); }

  // The highest sample bit the condition reads, -1 when it reads none.
  int get_highest_bit() const { return m_highest_bit; }
  // Clock cycles between a sample and the condition's registered result in
  // the hardware (the tree's pipeline latency). The analyzer aligns for it:
  // step() gives the condition of the sample it is handed.
  int get_latency() const { return m_latency; }

  // Forgets every sample before: delayed reads, edges, counters and held
  // counter results start again with the next sample.
  void reset();
  // The trigger level was entered: counters that count in state mode start
  // again from 0 (and drop a held result).
  void restart_state_counters();

  // Takes the next sample and gives the condition's value at it.
  bool step(const uint64_t* sample);

private:
  struct OP;
  struct HISTORY;

  int add_node(const FVN_ADVANCED_TRIGGER_BASE* node, int data_delay, bool signed_context, std::string* error);
  int new_value(int width);
  int history_of(int bit, int delay);
  bool read_bit(int history, int delay) const;
  bool test_pattern(const std::string& pattern, const uint64_t* now, const uint64_t* before, int width) const;

  const NODE_RESOLVER* m_resolve = nullptr;
  std::vector<OP> m_ops;
  std::vector<uint64_t> m_values;  // every op's result, and the earlier inputs of detectors
  std::vector<HISTORY> m_histories;
  int m_highest_bit = -1;
  int m_latency = 0;
  bool m_first = true;
};
