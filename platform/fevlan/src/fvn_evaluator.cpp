/*
 * Turns a trigger condition tree into a flat list of operations and runs that list once per sample
 * to tell whether the condition holds. compile() walks the tree through add_node(), which places
 * inputs ahead of their consumer, so step() can run m_ops from front to back. Operations name
 * their inputs by index in m_ops and keep results at offsets in the shared m_values. Node reads
 * come from per-bit histories, which step() advances before any operation runs. step() returns
 * false until compile() has succeeded; compile() ends with reset(), which is also the call to make
 * before a new run of samples.
 */
#include "fevlan/fvn_evaluator.h"

#include "fevlan/fvn_advanced_trigger.h"

#include <bitword/bwd_bits.h>

#include <algorithm>

namespace
{

// Coarser than the node types: constants and variables share OP_VALUE, and both comparison types
// share OP_COMPARE, because they evaluate alike.
enum OP_KIND
{
  OP_NODE,
  OP_VALUE,
  OP_CONCAT,
  OP_COMPARE,
  OP_BITWISE,
  OP_LOGICAL,
  OP_UNARY,
  OP_SHIFT,
  OP_MBPM,
  OP_IMBPM,
  OP_COUNTER,
  OP_OUTPUT
};

// Rounds up to whole 64-bit words: 64 bits take one word, 65 take two, and 0 take none.
int words_for(int width) { return (width + 63) / 64; }

uint64_t top_mask(int width)
{
  // A width that fills its last word needs its own case, since the general formula would give 0
  // and wipe that word. For width 70, r is 6 and the mask is 0x3F.
  const int r = width % 64;
  return r == 0 ? ~uint64_t(0) : (uint64_t(1) << r) - 1;
}

// Looks at whole words, so it relies on the bits above a value's width being zero. Every operation
// that stores a result has to keep that rule.
bool any_bit(const uint64_t* v, int words)
{
  for (int i = 0; i < words; ++i)
    if (v[i])
      return true;
  return false;
}

// -1, 0 or 1 as a is below, equal to or above b (both width bits).
int compare_values(const uint64_t* a, const uint64_t* b, int width, bool signed_mode)
{
  // Differing sign bits settle a signed comparison. With equal signs, two's complement values
  // order as unsigned ones do, so the word loop serves both modes: in 4 bits, -1 (15) is above -2
  // (14).
  if (signed_mode)
  {
    const bool na = bwd_test_bit(a, width - 1), nb = bwd_test_bit(b, width - 1);
    if (na != nb)
      return na ? -1 : 1;
  }
  // The most significant word comes first, because the highest word that differs decides.
  for (int i = words_for(width) - 1; i >= 0; --i)
    if (a[i] != b[i])
      return a[i] < b[i] ? -1 : 1;
  return 0;
}

}  // namespace

// One step of the compiled condition. Inputs are indices and results are offsets, not pointers,
// because m_ops and m_values both grow and may move while the tree is compiled.
struct FVN_EVALUATOR::OP
{
  OP_KIND m_kind = OP_VALUE;
  int m_width = 1;
  int m_value = 0;  // offset of the result in m_values
  std::vector<int> m_inputs;
  // Holds a relation, a logic operation or a shift type, depending on m_kind.
  int m_operation = 0;
  bool m_signed = false;
  int m_amount = 0;
  bool m_right = false;
  // One character per tested bit, as add_node() enforces; test_pattern() indexes it on that basis.
  std::string m_pattern;
  int m_history = -1;            // a node: its bit's history; a routed condition: see m_histories
  int m_delay = 0;               // a node: samples back
  std::vector<int> m_histories;  // a routed condition: one history per listed node
  int m_previous = -1;           // a detector: offset of its input's value at the sample before
  // A counter.
  int m_mode = 0;
  bool m_hold = false;
  // Kept at 1 or more; a target of 0 would be reached even without an event.
  uint32_t m_target = 1;
  uint32_t m_count = 0;
  // Set once a holding counter reaches its target; from then on its result stays true until the
  // state is cleared.
  bool m_held = false;
};

// The last samples of one sample bit, as far back as the deepest read.
struct FVN_EVALUATOR::HISTORY
{
  int m_bit = 0;
  // Sized to the deepest delay plus one, so that the current sample has a place too.
  std::vector<uint8_t> m_ring;
  // Index of the newest sample; older ones lie behind it, wrapping at the start of the ring.
  int m_head = 0;
};

// Defaulted here, after OP and HISTORY are defined, because destroying the containers that hold
// them needs the complete types.
FVN_EVALUATOR::FVN_EVALUATOR() = default;
FVN_EVALUATOR::~FVN_EVALUATOR() = default;

// Reserves zeroed words at the end of m_values. A 70-bit value at offset 0 takes two words, so the
// next one starts at 2. The resize may move the storage, so a pointer taken into m_values earlier
// must not be used afterwards.
int FVN_EVALUATOR::new_value(int width)
{
  const int offset = static_cast<int>(m_values.size());
  m_values.resize(m_values.size() + static_cast<std::size_t>(words_for(width)), 0);
  return offset;
}

// Readers of the same sample bit share one history, which grows to the deepest delay asked for:
// reads of a bit at delays 0 and 3 leave one ring of 4 entries. Growth happens only during
// compile(), before any sample is stored.
int FVN_EVALUATOR::history_of(int bit, int delay)
{
  m_highest_bit = std::max(m_highest_bit, bit);
  for (std::size_t i = 0; i < m_histories.size(); ++i)
  {
    if (m_histories[i].m_bit == bit)
    {
      if (static_cast<int>(m_histories[i].m_ring.size()) < delay + 1)
        m_histories[i].m_ring.resize(static_cast<std::size_t>(delay) + 1, 0);
      return static_cast<int>(i);
    }
  }
  HISTORY h;
  h.m_bit = bit;
  h.m_ring.assign(static_cast<std::size_t>(delay) + 1, 0);
  m_histories.push_back(std::move(h));
  return static_cast<int>(m_histories.size()) - 1;
}

bool FVN_EVALUATOR::read_bit(int history, int delay) const
{
  const HISTORY& h = m_histories[history];
  const int size = static_cast<int>(h.m_ring.size());
  // Adding size keeps the index from going negative: with 4 entries, head 1 and delay 3, it is (1
  // - 3 + 4) % 4 = 2.
  return h.m_ring[static_cast<std::size_t>((h.m_head - delay % size + size) % size)] != 0;
}

// Adds the ops of node and its inputs (inputs first); gives the op's index,
// or -1 with *error filled.
int FVN_EVALUATOR::add_node(const FVN_ADVANCED_TRIGGER_BASE* node, int data_delay, bool signed_context,
                            std::string* error)
{
  // data_delay carries the delays of enclosing concatenations down to the nodes, where they take
  // effect. signed_context matters only to a constant directly under a comparison.
  OP op;
  op.m_width = node->get_width();
  const FVN_NODE_TYPE type = node->get_node_type();
  const int inputs = node->get_input_count();
  auto input = [&](int i, int delay, bool signed_input) -> int
  {
    const FVN_ADVANCED_TRIGGER_BASE* in = node->get_input_connection_at(i);
    return in ? add_node(in, delay, signed_input, error) : -1;
  };
  // Checked before the inputs are compiled, since step() reads its operands without testing that
  // they exist.
  auto needs_inputs = [&](int count)
  {
    if (inputs >= count)
      return true;
    *error = "a " + std::string(type == FVN_NTYPE_OUTPUT ? "level result" : "condition object") + " without its " +
             (count == 1 ? "input" : std::to_string(count) + " inputs");
    return false;
  };

  switch (type)
  {
  case FVN_NTYPE_OUTPUT:
  {
    if (!needs_inputs(1))
      return -1;
    op.m_kind = OP_OUTPUT;
    const int in = input(0, 0, false);
    if (in < 0)
      return -1;
    op.m_inputs.push_back(in);
    break;
  }
  case FVN_NTYPE_INPUT_NODE:
  {
    // The resolver maps a node name to its bit position in the sample; a negative answer means the
    // node is not in it.
    const int bit = (*m_resolve)(node->get_name());
    if (bit < 0)
    {
      *error = "the node '" + node->get_name() + "' is not tapped";
      return -1;
    }
    op.m_kind = OP_NODE;
    op.m_width = 1;
    // Delays add up: a node with delay 1 on a bus with delay 2 reads 3 samples back, so its
    // history keeps at least 4 entries.
    op.m_delay = data_delay + node->get_delay();
    op.m_history = history_of(bit, op.m_delay);
    break;
  }
  case FVN_NTYPE_INPUT_CONSTANT:
  case FVN_NTYPE_INPUT_VARIABLE:
  {
    const auto* value = static_cast<const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node);
    op.m_kind = OP_VALUE;
    // A value is written once, here, and step() passes over it. This case returns by itself
    // because the code after the switch would allocate a second result.
    op.m_value = new_value(op.m_width);
    uint64_t* v = &m_values[static_cast<std::size_t>(op.m_value)];
    v[0] = static_cast<uint64_t>(value->get_value());
    // The stored value fills only the first word. Wider operands are extended with ones when a
    // negative value is compared as signed, else with zeros.
    const uint64_t fill = signed_context && value->get_value() < 0 ? ~uint64_t(0) : 0;
    for (int w = 1; w < words_for(op.m_width); ++w)
      v[w] = fill;
    // Clears what lies above the width, as whole-word tests require: -1 in 4 bits is stored as
    // 0xF.
    v[words_for(op.m_width) - 1] &= top_mask(op.m_width);
    m_ops.push_back(op);
    return static_cast<int>(m_ops.size()) - 1;
  }
  case FVN_NTYPE_CONCAT:
    if (!needs_inputs(1))
      return -1;
    op.m_kind = OP_CONCAT;
    for (int i = 0; i < inputs; ++i)
    {
      // Passes the accumulated delay on, so nested buses add theirs as well.
      const int in = input(i, data_delay + node->get_delay(), false);
      if (in < 0)
        return -1;
      op.m_inputs.push_back(in);
    }
    break;
  case FVN_NTYPE_COMPARE_CONSTANT:
  case FVN_NTYPE_COMPARE_VARIABLE:
  {
    const auto* cmp = static_cast<const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(node);
    if (!needs_inputs(2))
      return -1;
    op.m_kind = OP_COMPARE;
    op.m_operation = cmp->get_operation();
    op.m_signed = cmp->get_signed_mode();
    for (int i = 0; i < 2; ++i)
    {
      // Both operands get the comparison's signedness, so a wide negative constant is extended to
      // suit the way it will be compared.
      const int in = input(i, 0, op.m_signed);
      if (in < 0)
        return -1;
      op.m_inputs.push_back(in);
    }
    // step() passes only the first operand's width to compare_values(), so the two must agree.
    if (m_ops[op.m_inputs[0]].m_width != m_ops[op.m_inputs[1]].m_width)
    {
      *error = "a comparison of a " + std::to_string(m_ops[op.m_inputs[0]].m_width) + "-bit and a " +
               std::to_string(m_ops[op.m_inputs[1]].m_width) + "-bit operand";
      return -1;
    }
    break;
  }
  case FVN_NTYPE_BITWISE:
  case FVN_NTYPE_LOGICAL:
  case FVN_NTYPE_UNARY:
  {
    const FVN_LOGIC_TYPE operation =
        type == FVN_NTYPE_BITWISE   ? static_cast<const FVN_ADVANCED_TRIGGER_BITWISE*>(node)->get_operation()
        : type == FVN_NTYPE_LOGICAL ? static_cast<const FVN_ADVANCED_TRIGGER_LOGICAL*>(node)->get_operation()
                                    : static_cast<const FVN_ADVANCED_TRIGGER_UNARY*>(node)->get_operation();
    // Two-operand bitwise operations read inputs 0 and 1 directly. Logical and unary operations,
    // and bitwise NOT, can work from a single input.
    const int needed = type == FVN_NTYPE_BITWISE && operation != FVN_LTYPE_NOT ? 2 : 1;
    if (!needs_inputs(needed))
      return -1;
    op.m_kind = type == FVN_NTYPE_BITWISE ? OP_BITWISE : type == FVN_NTYPE_LOGICAL ? OP_LOGICAL : OP_UNARY;
    op.m_operation = operation;
    for (int i = 0; i < inputs; ++i)
    {
      const int in = input(i, 0, false);
      if (in < 0)
        return -1;
      op.m_inputs.push_back(in);
    }
    // The words are combined pairwise, so a 65-bit operand beside a 64-bit one would have a second
    // word with no partner.
    if (op.m_kind == OP_BITWISE && needed == 2 && m_ops[op.m_inputs[0]].m_width != m_ops[op.m_inputs[1]].m_width)
    {
      *error = "a bitwise operation on a " + std::to_string(m_ops[op.m_inputs[0]].m_width) + "-bit and a " +
               std::to_string(m_ops[op.m_inputs[1]].m_width) + "-bit operand";
      return -1;
    }
    break;
  }
  case FVN_NTYPE_SHIFT:
  {
    const auto* shift = static_cast<const FVN_ADVANCED_TRIGGER_SHIFT*>(node);
    if (!needs_inputs(1))
      return -1;
    op.m_kind = OP_SHIFT;
    op.m_operation = shift->get_operation();
    op.m_amount = shift->get_shift_amount();
    op.m_right = shift->get_shift_direction();
    const int in = input(0, 0, false);
    if (in < 0)
      return -1;
    op.m_inputs.push_back(in);
    break;
  }
  case FVN_NTYPE_MBPM:
  {
    const auto* mbpm = static_cast<const FVN_ADVANCED_TRIGGER_MBPM*>(node);
    if (!needs_inputs(1))
      return -1;
    op.m_kind = OP_MBPM;
    op.m_pattern = mbpm->get_pattern();
    int bits = 0;
    for (int i = 0; i < inputs; ++i)
    {
      const int in = input(i, 0, false);
      if (in < 0)
        return -1;
      op.m_inputs.push_back(in);
      bits += m_ops[in].m_width;
    }
    // test_pattern() takes one character for every joined bit, so the lengths have to match
    // exactly.
    if (static_cast<int>(op.m_pattern.size()) != bits)
    {
      *error = "the detector pattern '" + op.m_pattern + "' has " + std::to_string(op.m_pattern.size()) +
               " characters for " + std::to_string(bits) + " input bits";
      return -1;
    }
    op.m_width = bits;  // the joined inputs; the detector's own result is one bit
    // A separate area, since the joined inputs must survive until the next sample while the result
    // word is rewritten.
    op.m_previous = new_value(bits);
    break;
  }
  case FVN_NTYPE_IMBPM:
  {
    const auto* imbpm = static_cast<const FVN_ADVANCED_TRIGGER_IMBPM*>(node);
    op.m_kind = OP_IMBPM;
    op.m_pattern = imbpm->get_pattern();
    // Two empty lists pass this check, and the condition then holds on every sample because no
    // character can fail.
    if (op.m_pattern.size() != imbpm->get_node_names().size())
    {
      *error = "the routed condition '" + op.m_pattern + "' does not have one character per node";
      return -1;
    }
    for (const std::string& name : imbpm->get_node_names())
    {
      const int bit = (*m_resolve)(name);
      if (bit < 0)
      {
        *error = "the node '" + name + "' is not tapped";
        return -1;
      }
      // Delay 1 keeps two samples, the current one and the one before, which is what the edge
      // characters compare.
      op.m_histories.push_back(history_of(bit, 1));
    }
    break;
  }
  case FVN_NTYPE_EVENT_COUNTER:
  {
    const auto* counter = static_cast<const FVN_ADVANCED_TRIGGER_EVENT_COUNTER*>(node);
    if (!needs_inputs(1))
      return -1;
    op.m_kind = OP_COUNTER;
    op.m_mode = counter->get_mode();
    op.m_hold = counter->get_hold_status();
    op.m_target = static_cast<uint32_t>(std::max(1, counter->get_counter_value()));
    const int in = input(0, 0, false);
    if (in < 0)
      return -1;
    op.m_inputs.push_back(in);
    break;
  }
  }
  const int result_width = op.m_kind == OP_MBPM ? 1 : op.m_width;
  // At least one word is reserved even for a width of 0, because step() writes its one-bit results
  // to out[0].
  op.m_value = new_value(std::max(1, result_width));
  // Consumers take an input's width from its operation, so they must see the single result bit
  // here, not the joined inputs.
  if (op.m_kind == OP_MBPM)
    op.m_width = 1;
  // The operation is added after its inputs, so each input has a lower index and is already
  // computed when step() gets here. The tree's root ends up last.
  m_ops.push_back(op);
  return static_cast<int>(m_ops.size()) - 1;
}

// Drops the earlier program first, so a failed compile does not leave the old condition running.
bool FVN_EVALUATOR::compile(const FVN_ADVANCED_TRIGGER_BASE* output, const NODE_RESOLVER& resolve, std::string* error)
{
  m_ops.clear();
  m_values.clear();
  m_histories.clear();
  m_highest_bit = -1;
  m_latency = 0;
  std::string reason;
  if (!output || output->get_node_type() != FVN_NTYPE_OUTPUT)
  {
    reason = "the condition has no level result";
  }
  else
  {
    // Borrowed only for the walk and cleared on both outcomes, so no pointer to the caller's
    // resolver outlives this call.
    m_resolve = &resolve;
    if (add_node(output, 0, false, &reason) >= 0)
    {
      m_resolve = nullptr;
      m_latency = output->get_pipeline_latency();
      // Comes after the walk, once every history has its final size.
      reset();
      return true;
    }
    m_resolve = nullptr;
  }
  // Discards the partly built list; an empty m_ops is what makes step() return false.
  m_ops.clear();
  m_values.clear();
  m_histories.clear();
  m_highest_bit = -1;
  if (error)
    *error = reason;
  return false;
}

// The previous values of detectors need no clearing here: with m_first set, the next step()
// overwrites them before they are read.
void FVN_EVALUATOR::reset()
{
  m_first = true;
  for (HISTORY& h : m_histories)
  {
    std::fill(h.m_ring.begin(), h.m_ring.end(), 0);
    h.m_head = 0;
  }
  for (OP& op : m_ops)
  {
    op.m_count = 0;
    op.m_held = false;
  }
}

// Touches only counters in state mode. Histories and detector values stay, so an edge that spans
// the restart is still seen.
void FVN_EVALUATOR::restart_state_counters()
{
  for (OP& op : m_ops)
  {
    if (op.m_kind == OP_COUNTER && op.m_mode == FVN_ETYPE_STATE)
    {
      op.m_count = 0;
      op.m_held = false;
    }
  }
}

// Whether the bits of now (and before, for edges) match the pattern, whose
// first character stands for the most significant bit.
bool FVN_EVALUATOR::test_pattern(const std::string& pattern, const uint64_t* now, const uint64_t* before,
                                 int width) const
{
  for (int i = 0; i < width; ++i)
  {
    // Character 0 maps to the highest bit, so in width 4 it tests bit 3. Pattern R1 matches when
    // the bits go from 01 to 11: the upper bit rises and the lower is high.
    const int bit = width - 1 - i;
    const bool n = bwd_test_bit(now, bit), b = bwd_test_bit(before, bit);
    switch (pattern[static_cast<std::size_t>(i)])
    {
    case '1':
    case 'H':
    case 'h':
      if (!n)
        return false;
      break;
    case '0':
    case 'L':
    case 'l':
      if (n)
        return false;
      break;
    case 'R':
    case 'r':
      if (!n || b)
        return false;
      break;
    case 'F':
    case 'f':
      if (n || !b)
        return false;
      break;
    case 'E':
    case 'e':
      if (n == b)
        return false;
      break;
    default:  // X: any value
      break;
    }
  }
  return true;
}

bool FVN_EVALUATOR::step(const uint64_t* sample)
{
  if (m_ops.empty())
    return false;
  // All histories advance before the first operation runs, so every node read in this pass refers
  // to the same sample.
  for (HISTORY& h : m_histories)
  {
    const uint8_t bit = bwd_test_bit(sample, h.m_bit) ? 1 : 0;
    // Filling the whole ring keeps delayed reads and edge tests from seeing a change out of the
    // zeros left by reset().
    if (m_first)
    {
      // Before the first sample every node held its first value.
      std::fill(h.m_ring.begin(), h.m_ring.end(), bit);
    }
    else
    {
      h.m_head = (h.m_head + 1) % static_cast<int>(h.m_ring.size());
      h.m_ring[static_cast<std::size_t>(h.m_head)] = bit;
    }
  }

  for (OP& op : m_ops)
  {
    // The pointer stays valid for the whole pass, as m_values is not resized here.
    uint64_t* out = &m_values[static_cast<std::size_t>(op.m_value)];
    const int words = words_for(op.m_width);
    auto in = [&](int i) { return &m_values[static_cast<std::size_t>(m_ops[op.m_inputs[i]].m_value)]; };
    auto in_width = [&](int i) { return m_ops[op.m_inputs[i]].m_width; };
    switch (op.m_kind)
    {
    case OP_VALUE:
      break;
    case OP_NODE:
      out[0] = read_bit(op.m_history, op.m_delay) ? 1 : 0;
      break;
    case OP_CONCAT:
    {
      std::fill(out, out + words, 0);
      // With inputs of 2 and 3 bits, input 0 fills bits 0 and 1 and input 1 fills bits 2 to 4. The
      // detector below joins its inputs the other way round.
      int at = 0;  // input 0 holds the least significant bits
      for (std::size_t i = 0; i < op.m_inputs.size(); ++i)
      {
        const uint64_t* v = in(static_cast<int>(i));
        for (int b = 0; b < in_width(static_cast<int>(i)); ++b)
          bwd_put_bit(out, at + b, bwd_test_bit(v, b));
        at += in_width(static_cast<int>(i));
      }
      break;
    }
    case OP_COMPARE:
    {
      const int c = compare_values(in(0), in(1), in_width(0), op.m_signed);
      bool r = false;
      switch (op.m_operation)
      {
      case FVN_CTYPE_GREATER_THAN:
        r = c > 0;
        break;
      case FVN_CTYPE_GREATER_THAN_OR_EQUAL_TO:
        r = c >= 0;
        break;
      case FVN_CTYPE_LESS_THAN:
        r = c < 0;
        break;
      case FVN_CTYPE_LESS_THAN_OR_EQUAL_TO:
        r = c <= 0;
        break;
      case FVN_CTYPE_EQUAL_TO:
        r = c == 0;
        break;
      case FVN_CTYPE_NOT_EQUAL_TO:
        r = c != 0;
        break;
      case FVN_CTYPE_TRUE:
        r = true;
        break;
      default:  // FALSE
        r = false;
        break;
      }
      out[0] = r;
      break;
    }
    case OP_BITWISE:
    {
      const uint64_t* a = in(0);
      for (int w = 0; w < words; ++w)
      {
        switch (op.m_operation)
        {
        case FVN_LTYPE_AND:
          out[w] = a[w] & in(1)[w];
          break;
        case FVN_LTYPE_OR:
          out[w] = a[w] | in(1)[w];
          break;
        case FVN_LTYPE_XOR:
          out[w] = a[w] ^ in(1)[w];
          break;
        default:  // NOT: the complement
          out[w] = ~a[w];
          break;
        }
      }
      // The complement also sets the bits above the width: in 4 bits, ~0101 has to come out as
      // 1010 with nothing above it.
      out[words - 1] &= top_mask(op.m_width);
      break;
    }
    case OP_LOGICAL:
    {
      // The fold starts from the value that leaves the first operand unchanged: true for AND,
      // false for OR and XOR.
      bool r = op.m_operation == FVN_LTYPE_AND;
      if (op.m_operation == FVN_LTYPE_NOT)
      {
        r = !any_bit(in(0), words_for(in_width(0)));
      }
      else
      {
        for (std::size_t i = 0; i < op.m_inputs.size(); ++i)
        {
          // Each operand is first reduced to whether it is non-zero, so a bus holding 2 counts as
          // true. XOR over several operands is then true for an odd number of true ones.
          const bool v = any_bit(in(static_cast<int>(i)), words_for(in_width(static_cast<int>(i))));
          r = op.m_operation == FVN_LTYPE_AND ? (r && v) : op.m_operation == FVN_LTYPE_OR ? (r || v) : (r != v);
        }
      }
      out[0] = r;
      break;
    }
    case OP_UNARY:
    {
      const uint64_t* a = in(0);
      const int width = in_width(0);
      bool r = op.m_operation == FVN_LTYPE_AND;
      // Folds the bits of one operand, not several operands: 101 gives 0 for AND, 1 for OR and 0
      // for XOR.
      for (int b = 0; b < width; ++b)
      {
        const bool v = bwd_test_bit(a, b);
        r = op.m_operation == FVN_LTYPE_AND ? (r && v) : op.m_operation == FVN_LTYPE_OR ? (r || v) : (r != v);
      }
      out[0] = r;
      break;
    }
    case OP_SHIFT:
    {
      const uint64_t* a = in(0);
      const int width = op.m_width;
      // Fills the positions vacated by an arithmetic right shift: 1000 shifted right by 2 becomes
      // 1110. All other non-rotating shifts fill with zeros.
      const bool sign = bwd_test_bit(a, width - 1);
      for (int b = 0; b < width; ++b)
      {
        // Bit b of the result is bit `from` of the input.
        long long from = op.m_right ? static_cast<long long>(b) + op.m_amount : static_cast<long long>(b) - op.m_amount;
        bool v = false;
        // The remainder can be negative in a left rotation, so width is added before the second
        // one: in 4 bits, rotating left by 1, bit 0 has from = -1 and reads bit 3.
        if (op.m_operation == FVN_STYPE_ROTATE)
          v = bwd_test_bit(a, static_cast<int>(((from % width) + width) % width));
        else if (from >= 0 && from < width)
          v = bwd_test_bit(a, static_cast<int>(from));
        else
          v = op.m_operation == FVN_STYPE_ARITHMETIC && op.m_right && sign;
        bwd_put_bit(out, b, v);
      }
      break;
    }
    case OP_MBPM:
    {
      // The inputs joined, input 0 the most significant.
      const int bits = static_cast<int>(op.m_pattern.size());
      std::vector<uint64_t> joined(static_cast<std::size_t>(words_for(bits)), 0);
      // Counts down from the top: inputs of 2 and 3 bits land at bits 3 to 4 and bits 0 to 2.
      int at = bits;
      for (std::size_t i = 0; i < op.m_inputs.size(); ++i)
      {
        const int w = in_width(static_cast<int>(i));
        at -= w;
        const uint64_t* v = in(static_cast<int>(i));
        for (int b = 0; b < w; ++b)
          bwd_put_bit(joined.data(), at + b, bwd_test_bit(v, b));
      }
      uint64_t* before = &m_values[static_cast<std::size_t>(op.m_previous)];
      // On the first sample the previous value equals the current one, so no edge character can
      // match. The copy after the test must stay after it, or edges would never be seen.
      if (m_first)
        std::copy(joined.begin(), joined.end(), before);
      out[0] = test_pattern(op.m_pattern, joined.data(), before, bits);
      std::copy(joined.begin(), joined.end(), before);
      break;
    }
    case OP_IMBPM:
    {
      const int n = static_cast<int>(op.m_histories.size());
      // Room for at least one word, even when no node is listed.
      std::vector<uint64_t> now(static_cast<std::size_t>(words_for(std::max(1, n))), 0), before(now);
      for (int i = 0; i < n; ++i)
      {
        // The first listed node is the pattern's first character.
        bwd_put_bit(now.data(), n - 1 - i, read_bit(op.m_histories[static_cast<std::size_t>(i)], 0));
        bwd_put_bit(before.data(), n - 1 - i, read_bit(op.m_histories[static_cast<std::size_t>(i)], 1));
      }
      out[0] = test_pattern(op.m_pattern, now.data(), before.data(), n);
      break;
    }
    case OP_COUNTER:
    {
      const bool event = any_bit(in(0), words_for(in_width(0)));
      bool r = false;
      if (op.m_held)
      {
        r = true;
      }
      else
      {
        // Only continuous mode loses its count on a sample without the event. With target 3 and
        // events 1, 1, 0, 1, it counts 1, 2, 0, 1, while the other modes count 1, 2, 2, 3 and fire
        // on the last.
        if (event)
          ++op.m_count;
        else if (op.m_mode == FVN_ETYPE_CONTINUOUS)
          op.m_count = 0;
        if (op.m_count >= op.m_target)
        {
          r = true;
          // Without hold the count starts over, so target 3 with an event on every sample fires on
          // samples 3, 6, 9 and so on.
          if (op.m_hold)
            op.m_held = true;
          else
            op.m_count = 0;
        }
      }
      out[0] = r;
      break;
    }
    case OP_OUTPUT:
      out[0] = any_bit(in(0), words_for(in_width(0)));
      break;
    }
  }
  // Cleared only after the loop, because detectors inside it still test the flag.
  m_first = false;
  // The output node is the root, so its operation is the last one and its word holds the verdict.
  return m_values[static_cast<std::size_t>(m_ops.back().m_value)] != 0;
}
