/*
 * Makes the nodes of one trigger level, owns them and links them into a tree. Each maker checks
 * its arguments and the node limit before it allocates, then hands the node to adopt, which stores
 * it in m_nodes; a new node stays unconnected until connect or insert_above links it. A link is
 * held twice, as an entry in the consumer's m_inputs and as the input's m_output, and both methods
 * check everything before they change either side. The upward links serve the cycle and depth
 * checks, the downward ones the height of a subtree.
 */
#include "fevlan/fvn_advanced_trigger_factory.h"

#include <algorithm>

namespace
{

// The codes run without gaps from 0 to 7, so a range test finds a value cast from an integer that
// names no relation.
bool is_compare_type(FVN_COMPARE_TYPE operation)
{
  return operation >= FVN_CTYPE_GREATER_THAN && operation <= FVN_CTYPE_TRUE;
}

// The codes are 0, 2, 4 and 6, so a range test would let 1, 3 and 5 through. Reductions pass
// with_not as false because they have no NOT.
bool is_logic_type(FVN_LOGIC_TYPE operation, bool with_not)
{
  return operation == FVN_LTYPE_AND || operation == FVN_LTYPE_OR || operation == FVN_LTYPE_XOR ||
         (with_not && operation == FVN_LTYPE_NOT);
}

// Levels of the tree below node, node included. Bounded by the depth rule
// that connect() keeps.
int height(const FVN_ADVANCED_TRIGGER_BASE* node)
{
  // A node without inputs has height 1. The whole subtree is visited on each call.
  int below = 0;
  for (int i = 0; i < node->get_input_count(); ++i)
    below = std::max(below, height(node->get_input_connection_at(i)));
  return below + 1;
}

}  // namespace

FVN_ADVANCED_TRIGGER_FACTORY::~FVN_ADVANCED_TRIGGER_FACTORY() = default;

void FVN_ADVANCED_TRIGGER_FACTORY::clear()
{
  // The root is also owned by m_nodes, so this pointer would dangle after the clear below, and
  // create_output would go on refusing a new root.
  m_root = nullptr;
  m_nodes.clear();
}

// Takes ownership of node. The pointer given back is only borrowed and is valid until clear() or
// the end of the factory.
template <class NODE>
NODE* FVN_ADVANCED_TRIGGER_FACTORY::adopt(NODE* node)
{
  m_nodes.emplace_back(node);
  return node;
}

FVN_ADVANCED_TRIGGER_OUTPUT* FVN_ADVANCED_TRIGGER_FACTORY::create_output()
{
  if (m_root || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  m_root = adopt(new FVN_ADVANCED_TRIGGER_OUTPUT(this));
  return m_root;
}

FVN_ADVANCED_TRIGGER_INPUT_NODE* FVN_ADVANCED_TRIGGER_FACTORY::create_input_node(const std::string& name)
{
  if (get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  FVN_ADVANCED_TRIGGER_INPUT_NODE* node = adopt(new FVN_ADVANCED_TRIGGER_INPUT_NODE(this));
  node->set_name(name);
  return node;
}

FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* FVN_ADVANCED_TRIGGER_FACTORY::create_input_constant(int64_t value, int width)
{
  if (width < 1 || width > FVN_MAX_BUS_WIDTH || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_INPUT_CONSTANT(this, value, width));
}

FVN_ADVANCED_TRIGGER_INPUT_VARIABLE* FVN_ADVANCED_TRIGGER_FACTORY::create_input_variable(int64_t value, int width)
{
  if (width < 1 || width > FVN_MAX_BUS_WIDTH || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_INPUT_VARIABLE(this, value, width));
}

FVN_ADVANCED_TRIGGER_CONCAT* FVN_ADVANCED_TRIGGER_FACTORY::create_concat()
{
  if (get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_CONCAT(this));
}

FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* FVN_ADVANCED_TRIGGER_FACTORY::create_compare_constant(FVN_COMPARE_TYPE operation,
                                                                                             bool signed_mode)
{
  if (!is_compare_type(operation) || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT(this, operation, signed_mode));
}

FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE* FVN_ADVANCED_TRIGGER_FACTORY::create_compare_variable(FVN_COMPARE_TYPE operation,
                                                                                             bool signed_mode)
{
  if (!is_compare_type(operation) || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE(this, operation, signed_mode));
}

FVN_ADVANCED_TRIGGER_BITWISE* FVN_ADVANCED_TRIGGER_FACTORY::create_bitwise(FVN_LOGIC_TYPE operation)
{
  if (!is_logic_type(operation, true) || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_BITWISE(this, operation));
}

FVN_ADVANCED_TRIGGER_LOGICAL* FVN_ADVANCED_TRIGGER_FACTORY::create_logical(FVN_LOGIC_TYPE operation)
{
  if (!is_logic_type(operation, true) || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_LOGICAL(this, operation));
}

FVN_ADVANCED_TRIGGER_UNARY* FVN_ADVANCED_TRIGGER_FACTORY::create_unary(FVN_LOGIC_TYPE operation)
{
  if (!is_logic_type(operation, false) || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_UNARY(this, operation));
}

FVN_ADVANCED_TRIGGER_SHIFT* FVN_ADVANCED_TRIGGER_FACTORY::create_shift(FVN_SHIFT_TYPE operation, int amount, bool right)
{
  bool known = operation == FVN_STYPE_ROTATE || operation == FVN_STYPE_ARITHMETIC || operation == FVN_STYPE_LOGICAL;
  if (!known || amount < 0 || amount > FVN_MAX_BUS_WIDTH || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_SHIFT(this, operation, amount, right));
}

FVN_ADVANCED_TRIGGER_MBPM* FVN_ADVANCED_TRIGGER_FACTORY::create_mbpm(const std::string& pattern)
{
  if (get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_MBPM(this, pattern));
}

FVN_ADVANCED_TRIGGER_IMBPM* FVN_ADVANCED_TRIGGER_FACTORY::create_imbpm(const std::string& pattern,
                                                                       const std::vector<std::string>& node_names)
{
  if (get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_IMBPM(this, pattern, node_names));
}

FVN_ADVANCED_TRIGGER_EVENT_COUNTER* FVN_ADVANCED_TRIGGER_FACTORY::create_event_counter(FVN_EVENT_TYPE mode, bool hold,
                                                                                       int width, int value)
{
  bool known = mode == FVN_ETYPE_CONTINUOUS || mode == FVN_ETYPE_EVENT || mode == FVN_ETYPE_STATE;
  if (!known || width < 1 || width > FVN_MAX_COUNTER_WIDTH || get_node_count() >= FVN_MAX_NODES)
    return nullptr;
  // Worked out in 64 bits because width 31 would overflow a 32-bit shift, and only after width was
  // checked. Width 4 gives 15, so a value of 16 is refused.
  int64_t max_value = (int64_t(1) << width) - 1;
  if (value < 1 || value > max_value)
    return nullptr;
  return adopt(new FVN_ADVANCED_TRIGGER_EVENT_COUNTER(this, mode, hold, width, value));
}

bool FVN_ADVANCED_TRIGGER_FACTORY::connect(FVN_ADVANCED_TRIGGER_BASE* consumer, FVN_ADVANCED_TRIGGER_BASE* input)
{
  if (!consumer || !input || consumer->m_factory != this || input->m_factory != this)
    return false;
  // One consumer per node keeps the structure a tree, so a subtree is never shared between two
  // places.
  if (input == m_root || input->m_output || consumer->get_input_count() >= consumer->get_max_inputs())
    return false;
  // Climbs from consumer to the top, counting levels with consumer included. Meeting input on the
  // way means the link would close a cycle; the first step also catches a node connected to
  // itself.
  int depth = 0;
  for (const FVN_ADVANCED_TRIGGER_BASE* above = consumer; above; above = above->m_output)
  {
    if (above == input)
      return false;
    ++depth;
  }
  // Only paths through the new link get longer, so other branches need no check. A consumer two
  // levels below the output has depth 3, and an input of height 2 makes 5 levels.
  if (depth + height(input) > FVN_MAX_TREE_DEPTH)
    return false;
  // The position in m_inputs is the input's index, so the order of connect calls decides which
  // operand is input 0.
  consumer->m_inputs.push_back(input);
  input->m_output = consumer;
  return true;
}

bool FVN_ADVANCED_TRIGGER_FACTORY::insert_above(FVN_ADVANCED_TRIGGER_BASE* node, FVN_ADVANCED_TRIGGER_BASE* above)
{
  if (!node || !above || node->m_factory != this || above->m_factory != this || above == node || above == m_root)
    return false;
  // With no links of its own, above cannot already be part of node's tree, so no walk in search of
  // a cycle is needed here.
  if (above->m_output || above->get_input_count() > 0 || above->get_max_inputs() < 1)
    return false;
  // Read before node->m_output is overwritten below, as it is the only way to the old consumer.
  FVN_ADVANCED_TRIGGER_BASE* consumer = node->m_output;
  // Starts at 1 to count above itself. If node has height 3 and feeds the output directly, depth
  // becomes 2 and the new path has 5 levels.
  int depth = 1;
  for (const FVN_ADVANCED_TRIGGER_BASE* up = consumer; up; up = up->m_output)
    ++depth;
  if (depth + height(node) > FVN_MAX_TREE_DEPTH)
    return false;
  if (consumer)
  {
    // The entry is replaced in place, not removed and appended, so the operand keeps its index:
    // input 1 of a comparison stays input 1. The consumer's input count does not change either, so
    // its maximum needs no check. When node has no consumer, above simply becomes the top of that
    // subtree.
    for (FVN_ADVANCED_TRIGGER_BASE*& slot : consumer->m_inputs)
      if (slot == node)
        slot = above;
    above->m_output = consumer;
  }
  above->m_inputs.push_back(node);
  node->m_output = above;
  return true;
}
