// The nodes of one advanced trigger level: made, wired and owned here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fevlan/fvn_advanced_trigger.h"

class FVN_ADVANCED_TRIGGER_FACTORY
{
public:
  FVN_ADVANCED_TRIGGER_FACTORY() = default;
  FVN_ADVANCED_TRIGGER_FACTORY(const FVN_ADVANCED_TRIGGER_FACTORY&) = delete;
  FVN_ADVANCED_TRIGGER_FACTORY& operator=(const FVN_ADVANCED_TRIGGER_FACTORY&) = delete;
  ~FVN_ADVANCED_TRIGGER_FACTORY();

  // The level's result, or null while none was made.
  FVN_ADVANCED_TRIGGER_OUTPUT* get_root() const { return m_root; }
  int get_node_count() const { return static_cast<int>(m_nodes.size()); }
  // Destroys every node, the root included.
  void clear();

  // Each maker returns the new node, or null when an argument is out of its
  // range, when the factory already holds FVN_MAX_NODES nodes, or (for the
  // output) when the level already has its root.
  FVN_ADVANCED_TRIGGER_OUTPUT* create_output();
  FVN_ADVANCED_TRIGGER_INPUT_NODE* create_input_node(const std::string& name);
  // width 1 to FVN_MAX_BUS_WIDTH.
  FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* create_input_constant(int64_t value, int width);
  FVN_ADVANCED_TRIGGER_INPUT_VARIABLE* create_input_variable(int64_t value, int width);
  FVN_ADVANCED_TRIGGER_CONCAT* create_concat();
  FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* create_compare_constant(FVN_COMPARE_TYPE operation, bool signed_mode);
  FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE* create_compare_variable(FVN_COMPARE_TYPE operation, bool signed_mode);
  // AND, OR, XOR or NOT (complement).
  FVN_ADVANCED_TRIGGER_BITWISE* create_bitwise(FVN_LOGIC_TYPE operation);
  // AND, OR, XOR or NOT.
  FVN_ADVANCED_TRIGGER_LOGICAL* create_logical(FVN_LOGIC_TYPE operation);
  // AND, OR or XOR.
  FVN_ADVANCED_TRIGGER_UNARY* create_unary(FVN_LOGIC_TYPE operation);
  // amount 0 to FVN_MAX_BUS_WIDTH.
  FVN_ADVANCED_TRIGGER_SHIFT* create_shift(FVN_SHIFT_TYPE operation, int amount, bool right);
  FVN_ADVANCED_TRIGGER_MBPM* create_mbpm(const std::string& pattern);
  FVN_ADVANCED_TRIGGER_IMBPM* create_imbpm(const std::string& pattern, const std::vector<std::string>& node_names);
  // width 1 to FVN_MAX_COUNTER_WIDTH, value 1 to 2^width - 1.
  FVN_ADVANCED_TRIGGER_EVENT_COUNTER* create_event_counter(FVN_EVENT_TYPE mode, bool hold, int width, int value);

  // Appends input to the inputs of consumer. Refused (false, nothing
  // changes) when either is null or belongs to another factory, when input
  // is the output, already feeds a node, is consumer itself or one of its
  // consumers (a cycle), when consumer has all its inputs, or when the tree
  // would become deeper than FVN_MAX_TREE_DEPTH.
  bool connect(FVN_ADVANCED_TRIGGER_BASE* consumer, FVN_ADVANCED_TRIGGER_BASE* input);

  // Puts above, a node without inputs and consumer that takes one input,
  // between node and the consumer node feeds (in the same input place), so
  // that node becomes its input. Refused like connect when it would break
  // those rules.
  bool insert_above(FVN_ADVANCED_TRIGGER_BASE* node, FVN_ADVANCED_TRIGGER_BASE* above);

private:
  template <class NODE>
  NODE* adopt(NODE* node);

  std::vector<std::unique_ptr<FVN_ADVANCED_TRIGGER_BASE>> m_nodes;
  FVN_ADVANCED_TRIGGER_OUTPUT* m_root = nullptr;
};
