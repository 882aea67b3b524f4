// Writes the condition of one advanced level as a Verilog-2001 module that
// gives, cycle for cycle, what FVN_EVALUATOR gives sample for sample, later
// by the level's latency (docs/trigger-hdl.md).
//
// Each node becomes combinational logic at a pipeline stage (the number of
// register stages between the sample and its inputs) followed by its own
// pipeline registers; inputs that arrive at earlier stages are delayed to
// the stage of the latest one. Nodes that keep state (edge detectors,
// counters) work only on valid samples of their stage, and the level's
// result is masked until the first sample has reached it, so nothing the
// registers hold after reset reaches the trigger output.
#include "fevlan/fvn_advanced_trigger_utility.h"

#include "fevlan/fvn_advanced_trigger.h"
#include "fevlan/fvn_equation.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

// The comparison in is_valid_module_name is exact and Verilog is case-sensitive, so "module" is
// refused while "Module" passes. The nets and registers written inside the module need no such
// check, because their names are short stems that end in a number.
const char* const VERILOG_KEYWORDS[] = {
    "always", "and", "assign", "automatic", "begin", "buf", "bufif0", "bufif1", "case", "casex", "casez", "cell",
    "cmos", "config", "deassign", "default", "defparam", "design", "disable", "edge", "else", "end", "endcase",
    "endconfig", "endfunction", "endgenerate", "endmodule", "endprimitive", "endspecify", "endtable", "endtask",
    "event", "for", "force", "forever", "fork", "function", "generate", "genvar", "highz0", "highz1", "if",
    "ifnone", "incdir", "include", "initial", "inout", "input", "instance", "integer", "join", "large", "liblist",
    "library", "localparam", "macromodule", "medium", "module", "nand", "negedge", "nmos", "nor",
    "noshowcancelled", "not", "notif0", "notif1", "or", "output", "parameter", "pmos", "posedge", "primitive",
    "pull0", "pull1", "pulldown", "pullup", "pulsestyle_onevent", "pulsestyle_ondetect", "rcmos", "real",
    "realtime", "reg", "release", "repeat", "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "scalared",
    "showcancelled", "signed", "small", "specify", "specparam", "strong0", "strong1", "supply0", "supply1",
    "table", "task", "time", "tran", "tranif0", "tranif1", "tri", "tri0", "tri1", "triand", "trior", "trireg",
    "unsigned", "use", "uwire", "vectored", "wait", "wand", "weak0", "weak1", "while", "wire", "wor", "xnor", "xor"};

// Verilog tools may limit the length of an identifier, but must accept at least 1024 characters,
// so a name within this bound is portable.
constexpr std::size_t MAX_MODULE_NAME = 1024;

// A value as the module holds it: a net of `width` bits that carries the
// node's result at pipeline stage `stage`.
struct SIGNAL
{
  std::string m_name;
  int m_width = 1;
  // Counted in clock edges: a value at stage k belongs to the sample taken k edges earlier. Two
  // signals may be combined only when their stages agree, or when one of them is constant.
  long long m_stage = 0;
  bool m_constant = false;  // the same at every stage
};

// A one-bit net gets no range and is declared as a scalar. Code that selects bits must therefore
// treat width 1 apart, since Verilog does not allow a bit select on a scalar.
std::string range(int width) { return width > 1 ? "[" + std::to_string(width - 1) + ":0] " : ""; }

// Printable ASCII for a comment; other bytes as \xNN.
std::string comment_text(const std::string& text)
{
  std::string out;
  for (unsigned char c : text)
  {
    if (c >= 0x20 && c < 0x7f)
    {
      out += static_cast<char>(c);
    }
    else
    {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Collects the design nodes in the order the writer numbers them.
void collect_nodes(const FVN_ADVANCED_TRIGGER_BASE* node, std::vector<std::string>* names, std::set<std::string>* seen)
{
  if (!node)
    return;
  auto add = [&](const std::string& name)
  {
    if (seen->insert(name).second)
      names->push_back(name);
  };
  if (node->get_node_type() == FVN_NTYPE_INPUT_NODE)
    add(node->get_name());
  if (node->get_node_type() == FVN_NTYPE_IMBPM)
    for (const std::string& name : static_cast<const FVN_ADVANCED_TRIGGER_IMBPM*>(node)->get_node_names())
      add(name);
  for (int i = 0; i < node->get_input_count(); ++i)
    collect_nodes(node->get_input_connection_at(i), names, seen);
}

// Builds the text of one module and serves for a single run(), since the text, counters and depths
// only accumulate. The constructor numbers the nodes, then emit() walks the condition recursively
// and appends to m_declarations and m_body. On the way, tap(), valid(), first() and enter() record
// how much shared history and how many stage flags are needed, and run() writes those registers
// last.
class WRITER
{
public:
  WRITER(const FVN_ADVANCED_TRIGGER_OUTPUT* root, long long latency_delay) : m_root(root), m_latency_delay(latency_delay)
  {
    std::set<std::string> seen;
    collect_nodes(root, &m_nodes, &seen);
  }

  bool run(std::string* error);
  const std::vector<std::string>& nodes() const { return m_nodes; }
  std::string take_declarations() { return m_declarations; }
  std::string take_body() { return m_body; }
  long long total_latency() const { return m_total_latency; }
  bool uses_level_enter() const { return m_enter_depth >= 0; }

private:
  // Keeps the first reason, which is the most specific one, and returns false so that callers can
  // pass the failure on in one statement.
  bool fail(const std::string& reason)
  {
    if (m_error.empty())
      m_error = reason;
    return false;
  }
  // The limit applies to the module as a whole: delay chains, detectors, counters, sample history
  // and stage flags all add to one total. Code that declares a new register has to call this as
  // well, or the bound no longer holds.
  bool count_registers(long long bits)
  {
    m_register_bits += bits;
    if (m_register_bits > FVN_MAX_HDL_REGISTER_BITS)
      return fail("the condition needs more than " + std::to_string(FVN_MAX_HDL_REGISTER_BITS) + " register bits");
    return true;
  }
  // One counter serves every stem, so a number is never given out twice and p0 is followed by n1,
  // not by n0.
  std::string fresh(const char* stem) { return stem + std::to_string(m_next_name++); }
  std::string declare_wire(const char* stem, int width)
  {
    std::string name = fresh(stem);
    m_declarations += "  wire " + range(width) + name + ";\n";
    return name;
  }
  // valid / first / level-enter of a stage.
  std::string valid(long long stage)
  {
    m_valid_depth = std::max(m_valid_depth, stage + 1);
    return stage == 0 ? std::string("~rst") : "valid_q[" + std::to_string(stage) + "]";
  }
  // True for exactly one cycle, while sample 0 is at the stage: the stage's own flag is set and
  // the next one is not yet. For stage 0 this reads (~rst & ~valid_q[1]). It needs one flag more
  // than valid() uses, hence the depth of stage + 1.
  std::string first(long long stage)
  {
    m_valid_depth = std::max(m_valid_depth, stage + 1);
    return "(" + valid(stage) + " & ~valid_q[" + std::to_string(stage + 1) + "])";
  }
  // The depth remains -1 when no node asks for level_enter. A depth of 0 means the port is read
  // directly and no enter_q register is written.
  std::string enter(long long stage)
  {
    m_enter_depth = std::max(m_enter_depth, stage);
    return stage == 0 ? std::string("level_enter") : "enter_q[" + std::to_string(stage) + "]";
  }

  bool delay_chain(const std::string& in, int width, long long cycles, std::string* out);
  bool align(SIGNAL* signal, long long stage);
  bool emit(const FVN_ADVANCED_TRIGGER_BASE* node, int data_delay, bool signed_context, SIGNAL* out);
  bool emit_inputs(const FVN_ADVANCED_TRIGGER_BASE* node, int needed, int data_delay, bool signed_context,
                   std::vector<SIGNAL>* inputs);
  bool finish(const FVN_ADVANCED_TRIGGER_BASE* node, const std::string& value, int width, long long stage,
              SIGNAL* out);
  std::string tap(int bit, int delay);
  std::string constant(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node, bool signed_context, int width) const;
  std::string pattern_match(const std::string& pattern, const std::string& now, const std::string& before,
                            int width) const;

  const FVN_ADVANCED_TRIGGER_OUTPUT* m_root;
  long long m_latency_delay;
  std::vector<std::string> m_nodes;
  std::vector<int> m_history_depth;  // per node bit
  // A set, so a tap read by several parts of the condition is declared once.
  std::set<std::pair<int, int>> m_taps;
  std::string m_declarations, m_body, m_error;
  long long m_register_bits = 0;
  // Starts at 1 because valid_q is declared in every module, even one with no stage beyond 0.
  long long m_valid_depth = 1;
  long long m_enter_depth = -1;
  long long m_total_latency = 0;
  int m_next_name = 0;
};

// Makes one shift register of width * cycles bits, with the newest value in the low bits and the
// oldest at the top. A 4-bit value delayed by 3 cycles becomes reg [11:0] p, loaded with {p[7:0],
// in} and read at p[11:8]. With no cycles to wait, the input name is handed back and no register
// is spent.
bool WRITER::delay_chain(const std::string& in, int width, long long cycles, std::string* out)
{
  if (cycles <= 0)
  {
    *out = in;
    return true;
  }
  // The budget is checked before any text is written, and the product is taken in 64 bits because
  // a long delay of a wide bus can exceed an int.
  if (!count_registers(static_cast<long long>(width) * cycles))
    return false;
  const std::string name = fresh("p");
  const long long bits = static_cast<long long>(width) * cycles;
  m_declarations += "  reg [" + std::to_string(bits - 1) + ":0] " + name + ";\n";
  m_body += "  always @(posedge clk)\n    if (rst) " + name + " <= " + std::to_string(bits) + "'d0;\n    else " + name +
            " <= ";
  if (cycles == 1)
    m_body += in + ";\n";
  else
    m_body += "{" + name + "[" + std::to_string(bits - width - 1) + ":0], " + in + "};\n";
  *out = width == 1 && bits == 1 ? name
                                 : name + "[" + std::to_string(bits - 1) + ":" + std::to_string(bits - width) + "]";
  return true;
}

// Brings an early signal to a later stage by delaying it for the difference. Constants are left as
// they are, since registers would only repeat the same value. A signal already at or past the
// stage is also unchanged.
bool WRITER::align(SIGNAL* signal, long long stage)
{
  if (signal->m_constant || signal->m_stage >= stage)
    return true;
  std::string name;
  if (!delay_chain(signal->m_name, signal->m_width, stage - signal->m_stage, &name))
    return false;
  signal->m_name = name;
  signal->m_stage = stage;
  return true;
}

// Names one node bit as it was `delay` samples ago. The wire itself is written by run() after the
// walk, when the deepest delay of each node is known. A delay of 0 reads the port directly and
// costs no history.
std::string WRITER::tap(int bit, int delay)
{
  if (delay == 0)
    return "nodes[" + std::to_string(bit) + "]";
  m_history_depth[static_cast<std::size_t>(bit)] = std::max(m_history_depth[static_cast<std::size_t>(bit)], delay);
  m_taps.insert({bit, delay});
  return "tap_" + std::to_string(bit) + "_" + std::to_string(delay);
}

// The value's bits as the evaluator holds them: the low 64 bits from the
// number, above them zeros, or ones for a negative value read signed.
std::string WRITER::constant(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node, bool signed_context, int width) const
{
  const uint64_t low = static_cast<uint64_t>(node->get_value());
  const bool fill = signed_context && node->get_value() < 0;
  std::string hex;
  const int digits = (width + 3) / 4;
  for (int d = digits - 1; d >= 0; --d)
  {
    unsigned nibble = 0;
    for (int b = 3; b >= 0; --b)
    {
      const int bit = d * 4 + b;
      bool on = false;
      if (bit < width)
        on = bit < 64 ? ((low >> bit) & 1) != 0 : fill;
      nibble = nibble * 2 + (on ? 1 : 0);
    }
    hex += "0123456789abcdef"[nibble];
  }
  return std::to_string(width) + "'h" + hex;
}

// Turns each pattern character into a term on one bit and joins the terms with &. The pattern
// "1RX" on j and b gives j[2] & (j[1] & ~b[1]). The caller must have checked that the pattern has
// `width` characters, as it is indexed without a check here.
std::string WRITER::pattern_match(const std::string& pattern, const std::string& now, const std::string& before,
                                  int width) const
{
  std::string terms;
  auto bit = [width](const std::string& v, int i) { return width == 1 ? v : v + "[" + std::to_string(i) + "]"; };
  for (int i = 0; i < width; ++i)
  {
    const int b = width - 1 - i;  // the first character is the most significant bit
    std::string term;
    switch (pattern[static_cast<std::size_t>(i)])
    {
    case '1':
    case 'H':
    case 'h':
      term = bit(now, b);
      break;
    case '0':
    case 'L':
    case 'l':
      term = "~" + bit(now, b);
      break;
    case 'R':
    case 'r':
      term = "(" + bit(now, b) + " & ~" + bit(before, b) + ")";
      break;
    case 'F':
    case 'f':
      term = "(~" + bit(now, b) + " & " + bit(before, b) + ")";
      break;
    case 'E':
    case 'e':
      term = "(" + bit(now, b) + " ^ " + bit(before, b) + ")";
      break;
    // Every character not listed above lands here too and puts no condition on its bit. A pattern
    // made only of such characters has no terms and is returned as the constant 1'b1.
    default:  // X: any value
      break;
    }
    if (!term.empty())
      terms += (terms.empty() ? "" : " & ") + term;
  }
  return terms.empty() ? "1'b1" : terms;
}

// Writes all inputs of a node and leaves them at one common stage. `needed` is a minimum: further
// inputs are accepted, written and aligned like the rest.
bool WRITER::emit_inputs(const FVN_ADVANCED_TRIGGER_BASE* node, int needed, int data_delay, bool signed_context,
                         std::vector<SIGNAL>* inputs)
{
  const int count = node->get_input_count();
  if (count < needed)
  {
    return fail("a " + std::string(node->get_node_type() == FVN_NTYPE_OUTPUT ? "level result" : "condition object") +
                " without its " + (needed == 1 ? "input" : std::to_string(needed) + " inputs"));
  }
  long long stage = 0;
  for (int i = 0; i < count; ++i)
  {
    SIGNAL s;
    if (!emit(node->get_input_connection_at(i), data_delay, signed_context, &s))
      return false;
    stage = std::max(stage, s.m_stage);
    inputs->push_back(s);
  }
  // A second pass is needed because the latest stage is known only after every input has been
  // written. With inputs at stages 1 and 3, the first is delayed by 2 cycles and the second is
  // left alone.
  for (SIGNAL& s : *inputs)
    if (!align(&s, stage))
      return false;
  return true;
}

// The node's value computed at `stage`, then its own pipeline registers.
bool WRITER::finish(const FVN_ADVANCED_TRIGGER_BASE* node, const std::string& value, int width, long long stage,
                    SIGNAL* out)
{
  const std::string name = declare_wire("n", width);
  m_body += "  assign " + name + " = " + value + ";\n";
  out->m_width = width;
  out->m_constant = false;
  std::string result;
  if (!delay_chain(name, width, node->get_node_latency(), &result))
    return false;
  out->m_name = result;
  out->m_stage = stage + node->get_node_latency();
  return true;
}

// Writes the inputs first and then the node, so `out` describes a value whose logic is already in
// m_body. Results are not cached: a node reached by two paths is written twice, with separate
// registers and state. data_delay is the extra sample delay from enclosing concatenations, and
// signed_context affects only how constants are extended.
bool WRITER::emit(const FVN_ADVANCED_TRIGGER_BASE* node, int data_delay, bool signed_context, SIGNAL* out)
{
  if (!node)
    return fail("a condition object without its input");
  std::vector<SIGNAL> in;
  // Verilog puts the first item of a concatenation in the top bits. With false, three inputs are
  // listed as in2, in1, in0, so input 0 ends up in the lowest bits; with true, input 0 is on top.
  auto joined = [&](bool first_most_significant)
  {
    std::string text = "{";
    for (std::size_t i = 0; i < in.size(); ++i)
    {
      const SIGNAL& s = in[first_most_significant ? i : in.size() - 1 - i];
      text += (i ? ", " : "") + s.m_name;
    }
    return text + "}";
  };
  auto stage_of_inputs = [&]()
  {
    long long stage = 0;
    for (const SIGNAL& s : in)
      stage = std::max(stage, s.m_stage);
    return stage;
  };
  // Reduces a bus to one truth value: it counts as true when at least one bit is set.
  auto any = [](const SIGNAL& s) { return s.m_width > 1 ? "(|" + s.m_name + ")" : s.m_name; };

  switch (node->get_node_type())
  {
  case FVN_NTYPE_OUTPUT:
    return fail("a level result inside the condition");
  case FVN_NTYPE_INPUT_NODE:
  {
    const auto it = std::find(m_nodes.begin(), m_nodes.end(), node->get_name());
    // Delays on the data select an older sample from the history; they are not pipeline registers.
    // The stage therefore stays 0 and the delay adds nothing to the latency. A node delay of 2
    // inside a concatenation delayed by 1 reads the sample 3 back.
    out->m_name = tap(static_cast<int>(it - m_nodes.begin()), data_delay + node->get_delay());
    out->m_width = 1;
    out->m_stage = 0;
    out->m_constant = false;
    return true;
  }
  case FVN_NTYPE_INPUT_CONSTANT:
  case FVN_NTYPE_INPUT_VARIABLE:
  {
    const auto* value = static_cast<const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node);
    const int width = value->get_width();
    if (width < 1 || width > FVN_MAX_BUS_WIDTH)
      return fail("a value of " + std::to_string(width) + " bits");
    out->m_name = declare_wire("k", width);
    m_body += "  assign " + out->m_name + " = " + constant(value, signed_context, width) + ";\n";
    out->m_width = width;
    // A constant gets no registers, but its latency still counts when the stage of the consuming
    // node is chosen. The other inputs are then delayed to match, which keeps the stages in step
    // with the condition's pipeline latency.
    out->m_stage = node->get_node_latency();
    out->m_constant = true;
    return true;
  }
  case FVN_NTYPE_CONCAT:
  {
    // Only a concatenation passes a data delay down, adding its own to the one it received. The
    // other kinds start their inputs again at 0.
    if (!emit_inputs(node, 1, data_delay + node->get_delay(), false, &in))
      return false;
    int width = 0;
    for (const SIGNAL& s : in)
      width += s.m_width;
    return finish(node, joined(false), width, stage_of_inputs(), out);
  }
  case FVN_NTYPE_COMPARE_CONSTANT:
  case FVN_NTYPE_COMPARE_VARIABLE:
  {
    const auto* cmp = static_cast<const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(node);
    if (!emit_inputs(node, 2, 0, cmp->get_signed_mode(), &in))
      return false;
    if (in[0].m_width != in[1].m_width)
      return fail("a comparison of a " + std::to_string(in[0].m_width) + "-bit and a " +
                  std::to_string(in[1].m_width) + "-bit operand");
    // Verilog compares as signed only if both operands are signed, so both get the cast. For 4-bit
    // operands f and 1, "less than" is true when signed (-1 < 1) and false when unsigned (15 < 1).
    const std::string a = cmp->get_signed_mode() ? "$signed(" + in[0].m_name + ")" : in[0].m_name;
    const std::string b = cmp->get_signed_mode() ? "$signed(" + in[1].m_name + ")" : in[1].m_name;
    std::string value;
    switch (cmp->get_operation())
    {
    case FVN_CTYPE_GREATER_THAN:
      value = a + " > " + b;
      break;
    case FVN_CTYPE_GREATER_THAN_OR_EQUAL_TO:
      value = a + " >= " + b;
      break;
    case FVN_CTYPE_LESS_THAN:
      value = a + " < " + b;
      break;
    case FVN_CTYPE_LESS_THAN_OR_EQUAL_TO:
      value = a + " <= " + b;
      break;
    case FVN_CTYPE_EQUAL_TO:
      value = a + " == " + b;
      break;
    case FVN_CTYPE_NOT_EQUAL_TO:
      value = a + " != " + b;
      break;
    // The inputs are still written and aligned although the result ignores them, so the node keeps
    // the same stage as any other comparison. Operations without a case give a constant 0 in the
    // same way.
    case FVN_CTYPE_TRUE:
      value = "1'b1";
      break;
    default:
      value = "1'b0";
      break;
    }
    return finish(node, value, 1, stage_of_inputs(), out);
  }
  case FVN_NTYPE_BITWISE:
  {
    const FVN_LOGIC_TYPE operation = static_cast<const FVN_ADVANCED_TRIGGER_BITWISE*>(node)->get_operation();
    const bool complement = operation == FVN_LTYPE_NOT;
    if (!emit_inputs(node, complement ? 1 : 2, 0, false, &in))
      return false;
    if (!complement && in[0].m_width != in[1].m_width)
      return fail("a bitwise operation on a " + std::to_string(in[0].m_width) + "-bit and a " +
                  std::to_string(in[1].m_width) + "-bit operand");
    // Anything that is not AND or OR is written as exclusive or; the logical and unary kinds below
    // choose their operator by the same rule.
    const char* op = operation == FVN_LTYPE_AND ? " & " : operation == FVN_LTYPE_OR ? " | " : " ^ ";
    const std::string value = complement ? "~" + in[0].m_name : in[0].m_name + op + in[1].m_name;
    return finish(node, value, in[0].m_width, stage_of_inputs(), out);
  }
  case FVN_NTYPE_LOGICAL:
  {
    const FVN_LOGIC_TYPE operation = static_cast<const FVN_ADVANCED_TRIGGER_LOGICAL*>(node)->get_operation();
    if (!emit_inputs(node, 1, 0, false, &in))
      return false;
    std::string value;
    if (operation == FVN_LTYPE_NOT)
    {
      // Negation looks at input 0 only, after reducing it to one bit, so a bus gives 1 only when
      // all its bits are 0.
      value = "~" + any(in[0]);
    }
    else
    {
      const char* op = operation == FVN_LTYPE_AND ? " & " : operation == FVN_LTYPE_OR ? " | " : " ^ ";
      for (std::size_t i = 0; i < in.size(); ++i)
        value += (i ? op : "") + any(in[i]);
    }
    return finish(node, value, 1, stage_of_inputs(), out);
  }
  case FVN_NTYPE_UNARY:
  {
    const FVN_LOGIC_TYPE operation = static_cast<const FVN_ADVANCED_TRIGGER_UNARY*>(node)->get_operation();
    if (!emit_inputs(node, 1, 0, false, &in))
      return false;
    const char* op = operation == FVN_LTYPE_AND ? "&" : operation == FVN_LTYPE_OR ? "|" : "^";
    return finish(node, std::string(op) + in[0].m_name, 1, stage_of_inputs(), out);
  }
  case FVN_NTYPE_SHIFT:
  {
    const auto* shift = static_cast<const FVN_ADVANCED_TRIGGER_SHIFT*>(node);
    if (!emit_inputs(node, 1, 0, false, &in))
      return false;
    const int w = in[0].m_width;
    const std::string& x = in[0].m_name;
    auto bits = [&](int msb, int lsb) { return w == 1 ? x : x + "[" + std::to_string(msb) + ":" + std::to_string(lsb) + "]"; };
    const int n = shift->get_shift_amount();
    std::string value;
    if (shift->get_operation() == FVN_STYPE_ROTATE)
    {
      // Full turns drop out, so rotating 4 bits by 5 is the same as rotating by 1. To the right,
      // bit 0 then moves above bits 3 to 1; to the left, bit 3 moves below bits 2 to 0.
      const int k = n % w;
      if (k == 0)
        value = x;
      else if (shift->get_shift_direction())
        value = "{" + bits(k - 1, 0) + ", " + bits(w - 1, k) + "}";
      else
        value = "{" + bits(w - k - 1, 0) + ", " + bits(w - 1, w - k) + "}";
    }
    else if (n == 0)
    {
      value = x;
    }
    else
    {
      // Only an arithmetic shift to the right copies the sign bit; all other shifts fill with
      // zeros.
      const bool sign_fill = shift->get_operation() == FVN_STYPE_ARITHMETIC && shift->get_shift_direction();
      const std::string sign = w == 1 ? x : x + "[" + std::to_string(w - 1) + "]";
      // The fill never exceeds the operand's width. An 8-bit value shifted right by 3 has bits 7
      // to 3 below three fill bits, while a shift by 8 or more leaves nothing but fill.
      const int m = std::min(n, w);
      const std::string fill = sign_fill ? "{" + std::to_string(m) + "{" + sign + "}}" : std::to_string(m) + "'d0";
      if (n >= w)
        value = fill;
      else if (shift->get_shift_direction())
        value = "{" + fill + ", " + bits(w - 1, n) + "}";
      else
        value = "{" + bits(w - n - 1, 0) + ", " + fill + "}";
    }
    return finish(node, value, w, stage_of_inputs(), out);
  }
  case FVN_NTYPE_MBPM:
  {
    const std::string& pattern = static_cast<const FVN_ADVANCED_TRIGGER_MBPM*>(node)->get_pattern();
    if (!emit_inputs(node, 1, 0, false, &in))
      return false;
    int width = 0;
    for (const SIGNAL& s : in)
      width += s.m_width;
    // pattern_match() reads one character per bit, so the total width of the joined inputs has to
    // equal the pattern length before it is called.
    if (static_cast<int>(pattern.size()) != width)
      return fail("the detector pattern '" + pattern + "' has " + std::to_string(pattern.size()) +
                  " characters for " + std::to_string(width) + " input bits");
    const long long stage = stage_of_inputs();
    // The joined inputs, input 0 the most significant, and their value at the sample before.
    const std::string now = declare_wire("j", width);
    // The joined value goes onto a named wire because pattern_match() selects single bits, which
    // Verilog does not allow directly on a concatenation.
    m_body += "  assign " + now + " = " + joined(true) + ";\n";
    if (!count_registers(width))
      return false;
    const std::string last = fresh("m");
    m_declarations += "  reg " + range(width) + last + ";\n";
    const std::string before = declare_wire("b", width);
    // At the first sample there is no earlier value, so the current one stands in for it. Edge
    // characters then see no change and cannot match at sample 0, whatever the register held after
    // reset.
    m_body += "  assign " + before + " = " + first(stage) + " ? " + now + " : " + last + ";\n";
    // The register loads only when the stage holds a valid sample. At stage 2, for example, the
    // cycles before sample 0 arrives leave it untouched.
    m_body += "  always @(posedge clk)\n    if (rst) " + last + " <= " + std::to_string(width) + "'d0;\n    else if (" +
              valid(stage) + ") " + last + " <= " + now + ";\n";
    return finish(node, pattern_match(pattern, now, before, width), 1, stage, out);
  }
  case FVN_NTYPE_IMBPM:
  {
    const auto* imbpm = static_cast<const FVN_ADVANCED_TRIGGER_IMBPM*>(node);
    const std::string& pattern = imbpm->get_pattern();
    const std::vector<std::string>& names = imbpm->get_node_names();
    if (pattern.size() != names.size())
      return fail("the routed condition '" + pattern + "' does not have one character per node");
    std::string value = "1'b1";
    if (!names.empty())
    {
      const int n = static_cast<int>(names.size());
      std::string now = "{", before = "{";
      for (int i = 0; i < n; ++i)
      {
        const int bit = static_cast<int>(std::find(m_nodes.begin(), m_nodes.end(), names[static_cast<std::size_t>(i)]) -
                                         m_nodes.begin());
        // The comparison with the previous sample uses one step of the shared sample history, so
        // this kind has no register of its own and works at stage 0. The lookup finds every name,
        // because collect_nodes() added them in the constructor.
        now += (i ? ", " : "") + tap(bit, 0);
        before += (i ? ", " : "") + tap(bit, 1);
      }
      const std::string now_name = declare_wire("j", n), before_name = declare_wire("b", n);
      m_body += "  assign " + now_name + " = " + now + "};\n";
      m_body += "  assign " + before_name + " = " + before + "};\n";
      value = pattern_match(pattern, now_name, before_name, n);
    }
    return finish(node, value, 1, 0, out);
  }
  case FVN_NTYPE_EVENT_COUNTER:
  {
    const auto* counter = static_cast<const FVN_ADVANCED_TRIGGER_EVENT_COUNTER*>(node);
    if (!emit_inputs(node, 1, 0, false, &in))
      return false;
    const int w = counter->get_counter_width();
    if (w < 1 || w > FVN_MAX_COUNTER_WIDTH)
      return fail("a counter of " + std::to_string(w) + " bits");
    // A count of zero or less is treated as 1, so the counter needs at least one event. The target
    // must also be representable: 4 bits reach 15, and a target of 16 is refused because the
    // comparison could never be true.
    const long long target = std::max(1, counter->get_counter_value());
    if (target >= (1LL << w))
      return fail("a counter of " + std::to_string(w) + " bits that counts to " + std::to_string(target));
    const long long stage = stage_of_inputs();
    // One bit more than the counter, for the held flag.
    if (!count_registers(w + 1))
      return false;
    const std::string id = std::to_string(m_next_name++);
    const std::string count = "cnt" + id, held = "held" + id, ce = "ce" + id, he = "he" + id, cn = "cn" + id,
                      hit = "hit" + id;
    const std::string W = std::to_string(w);
    const bool state = counter->get_mode() == FVN_ETYPE_STATE;
    // Only state mode restarts with the level. The flag is taken at the counter's own stage, so it
    // arrives together with the sample it belongs to.
    const std::string restart = state ? enter(stage) : std::string("1'b0");
    m_declarations += "  reg " + range(w) + count + ";\n  reg " + held + ";\n  wire " + range(w) + ce + ", " + cn +
                      ";\n  wire " + he + ", " + hit + ";\n";
    // The restart acts before the sample is counted, not at the next edge. An event in the very
    // sample that enters the level therefore counts as 1.
    m_body += "  assign " + ce + " = " + restart + " ? " + W + "'d0 : " + count + ";\n";
    m_body += "  assign " + he + " = " + restart + " ? 1'b0 : " + held + ";\n";
    // Continuous mode drops to 0 at a sample without an event; the other modes keep the count.
    // With a target of 3 and events 1, 1, 0, 1, the count runs 1, 2, 0, 1 in continuous mode and
    // 1, 2, 2, 3 otherwise, where the fourth sample is a hit.
    m_body += "  assign " + cn + " = " + any(in[0]) + " ? " + ce + " + " + W + "'d1 : " +
              (counter->get_mode() == FVN_ETYPE_CONTINUOUS ? W + "'d0" : ce) + ";\n";
    m_body += "  assign " + hit + " = ~" + he + " & (" + cn + " >= " + W + "'d" + std::to_string(target) + ");\n";
    const bool hold = counter->get_hold_status();
    // With hold, the first hit sets the held flag, which also blocks further hits, so a later wrap
    // of the count does no harm. Without hold, a hit sends the count back to 0 and the next target
    // is counted afresh. Both registers move only on valid samples.
    m_body += "  always @(posedge clk)\n    if (rst) begin\n      " + count + " <= " + W + "'d0;\n      " + held +
              " <= 1'b0;\n    end\n    else if (" + valid(stage) + ") begin\n      " + held + " <= " + he + " | (" +
              hit + " & 1'b" + (hold ? "1" : "0") + ");\n      " + count + " <= " + (hold ? cn : hit + " ? " + W + "'d0 : " + cn) +
              ";\n    end\n";
    // The hit is visible for the same sample that completes the count. With hold, the held flag
    // keeps the result high from the next sample on; without it, the result is high only for
    // samples that hit.
    return finish(node, he + " | " + hit, 1, stage, out);
  }
  }
  return fail("a condition object of an unknown kind");
}

bool WRITER::run(std::string* error)
{
  // Must come before emit(), because tap() indexes this list by node bit.
  m_history_depth.assign(m_nodes.size(), 0);
  std::vector<SIGNAL> in;
  bool ok = false;
  long long stage = 0;
  if (m_root->get_input_count() < 1)
  {
    fail("a level result without its input");
  }
  else
  {
    SIGNAL s;
    ok = emit(m_root->get_input_connection_at(0), 0, false, &s);
    if (ok)
    {
      stage = s.m_stage;
      // The level's registered result, masked until the first sample reaches it.
      const std::string result = declare_wire("n", 1);
      // Masking before the last delay is enough: the registers behind it reset to 0 and then carry
      // only masked values. At stage 0 the mask is simply ~rst.
      m_body += "  assign " + result + " = (" + (s.m_width > 1 ? "|" + s.m_name : s.m_name) + ") & " + valid(stage) +
                ";\n";
      // What remains after `stage` is the output node's own latency plus the requested delay; both
      // become one chain of single-bit registers.
      m_total_latency = stage + m_root->get_node_latency() + m_latency_delay;
      std::string out;
      ok = delay_chain(result, 1, m_total_latency - stage, &out);
      if (ok)
        m_body += "  assign trigger = " + out + ";\n";
    }
  }
  // The stages were added up while writing, and the condition computes its latency separately. A
  // difference would move the trigger to another sample than the header promises, so the module is
  // refused.
  if (ok && m_total_latency != m_root->get_pipeline_latency() + m_latency_delay)
    ok = fail("the pipeline does not match the condition's latency");

  // The sample history: each node's earlier values, as far back as they are read.
  std::string history;
  // Runs after the walk, when the depths are final. Each node gets one shift register, shared by
  // all its taps, in which bit d - 1 holds the value d samples back.
  for (std::size_t b = 0; ok && b < m_nodes.size(); ++b)
  {
    const int depth = m_history_depth[b];
    if (depth == 0)
      continue;
    ok = count_registers(depth);
    const std::string h = "h" + std::to_string(b), bit = "nodes[" + std::to_string(b) + "]";
    m_declarations += "  reg " + range(depth) + h + ";\n";
    // The first sample fills the whole history. With a depth of 3, sample 0 is stored three times,
    // so at sample 1 a delay of 3 still reads sample 0 and not a reset value.
    const std::string all = depth > 1 ? "{" + std::to_string(depth) + "{" + bit + "}}" : bit;
    const std::string shifted = depth > 1 ? "{" + h + "[" + std::to_string(depth - 2) + ":0], " + bit + "}" : bit;
    history += "  always @(posedge clk)\n    if (rst) " + h + " <= " + std::to_string(depth) + "'d0;\n    else if (" +
               first(0) + ") " + h + " <= " + all + ";\n    else " + h + " <= " + shifted + ";\n";
  }
  for (const auto& t : m_taps)
  {
    const std::string name = "tap_" + std::to_string(t.first) + "_" + std::to_string(t.second);
    const std::string h = "h" + std::to_string(t.first);
    const std::string bit = m_history_depth[static_cast<std::size_t>(t.first)] > 1
                                ? h + "[" + std::to_string(t.second - 1) + "]"
                                : h;
    m_declarations += "  wire " + name + ";\n";
    // During sample 0 the history is not loaded yet, so the tap passes the current value through.
    // This agrees with the fill above: every delay that reaches before the start reads sample 0.
    history += "  assign " + name + " = " + first(0) + " ? nodes[" + std::to_string(t.first) + "] : " + bit + ";\n";
  }
  // Stage flags: valid_q[k] is set once a sample has reached stage k; enter_q[k]
  // is level_enter of the sample at stage k.
  std::string stages;
  // The flags come last because the history code above also calls first(), which can raise the
  // depth. A call to valid(), first() or enter() after this point could name a bit outside the
  // declared range.
  if (ok)
    ok = count_registers(m_valid_depth + std::max(0LL, m_enter_depth));
  if (ok)
  {
    const std::string depth = std::to_string(m_valid_depth);
    m_declarations += "  reg [" + depth + ":1] valid_q;\n";
    // Ones are shifted in from the bottom, so valid_q[k] is set after k edges with reset low.
    // Those are the edges that bring sample 0 to stage k.
    stages += "  always @(posedge clk)\n    if (rst) valid_q <= " + depth + "'d0;\n    else valid_q <= " +
              (m_valid_depth > 1 ? "{valid_q[" + std::to_string(m_valid_depth - 1) + ":1], 1'b1}" : std::string("1'b1")) +
              ";\n";
    if (m_enter_depth > 0)
    {
      const std::string e = std::to_string(m_enter_depth);
      m_declarations += "  reg [" + e + ":1] enter_q;\n";
      stages += "  always @(posedge clk)\n    if (rst) enter_q <= " + e + "'d0;\n    else enter_q <= " +
                (m_enter_depth > 1 ? "{enter_q[" + std::to_string(m_enter_depth - 1) + ":1], level_enter}"
                                   : std::string("level_enter")) +
                ";\n";
    }
  }
  // The order affects only how the module reads, since Verilog assigns and always blocks run
  // concurrently.
  m_body = stages + history + m_body;
  if (!ok && error)
    *error = m_error;
  return ok;
}

// Splits long text into pieces of 96 characters and indents the later ones by the length of the
// prefix. A text of 200 characters takes three lines of 96, 96 and 8. Escaping comes first, so the
// pieces are measured as printed; an empty text still gives one line with the prefix.
void comment_lines(std::string* out, const std::string& prefix, const std::string& text)
{
  const std::string clean = comment_text(text);
  const std::size_t width = 96;
  for (std::size_t at = 0; at < clean.size() || at == 0; at += width)
  {
    *out += "// " + (at == 0 ? prefix : std::string(prefix.size(), ' ')) + clean.substr(at, width) + "\n";
    if (clean.empty())
      break;
  }
}

}  // namespace

bool FVN_ADVANCED_TRIGGER_UTILITY::is_valid_module_name(const std::string& name)
{
  if (name.empty() || name.size() > MAX_MODULE_NAME)
    return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  // The test against 0x80 keeps out letters that isalpha accepts in some locales but Verilog does
  // not. A dollar sign is allowed in later positions only.
  if (!(std::isalpha(first) && first < 0x80) && first != '_')
    return false;
  for (unsigned char c : name)
    if (!(c < 0x80 && (std::isalnum(c) || c == '_' || c == '$')))
      return false;
  for (const char* keyword : VERILOG_KEYWORDS)
    if (name == keyword)
      return false;
  return true;
}

// Uses the same walk as the writer, so entry i of the result is bit i of the nodes port in the
// generated module.
std::vector<std::string> FVN_ADVANCED_TRIGGER_UTILITY::get_input_node_names(const FVN_ADVANCED_TRIGGER_BASE* root)
{
  std::vector<std::string> names;
  std::set<std::string> seen;
  collect_nodes(root, &names, &seen);
  return names;
}

// Returns true with the module in `text`, or false with the reason in `error`. `error` may be
// null, `text` may not, and `text` is left as it was on failure because it is assigned only at the
// very end.
bool FVN_ADVANCED_TRIGGER_UTILITY::generate_verilog(const std::string& module_name,
                                                     const FVN_ADVANCED_TRIGGER_OUTPUT* root, int latency_delay,
                                                     bool encrypted, std::string* text, std::string* error)
{
  auto refuse = [&](const std::string& reason)
  {
    if (error)
      *error = reason;
    return false;
  };
  if (!is_valid_module_name(module_name))
    return refuse("'" + comment_text(module_name) + "' is not a Verilog module name");
  if (!root)
    return refuse("the level has no condition");
  if (latency_delay < 0 || latency_delay > FVN_MAX_HDL_REGISTER_BITS)
    return refuse("a latency delay of " + std::to_string(latency_delay) + " cycles");
  WRITER writer(root, latency_delay);
  std::string reason;
  if (!writer.run(&reason))
    return refuse(reason);

  const std::vector<std::string>& nodes = writer.nodes();
  // A condition that reads no node still gets a one-bit port, because a width of 0 would give the
  // range [-1:0].
  const int width = std::max<int>(1, static_cast<int>(nodes.size()));
  std::string out;
  out += "// " + module_name + ": the condition of one advanced trigger level, written by the advanced-trigger\n";
  out += "// library as synthesizable Verilog-2001 (plain text).\n";
  // The request changes nothing except this added comment line.
  if (encrypted)
    out += "// Encrypted HDL was asked for; this library writes plain HDL only.\n";
  out += "//\n";
  // The printed equation can contain node names, so it goes through comment_lines() and cannot
  // break out of the comment.
  comment_lines(&out, "Condition: ", fvn_print_equation(root));
  out += "//\n";
  out += "// clk          the sample clock: each rising edge takes one sample from `nodes`.\n";
  out += "// rst          synchronous reset, active high; clears every register. The first\n";
  out += "//              rising edge with rst low takes sample 0.\n";
  out += "// level_enter  high with the first sample at which this level is the current one:\n";
  out += "//              counters in state mode start again from 0 with that sample.\n";
  out += "// nodes        the design nodes the condition reads, one bit each";
  out += nodes.empty() ? " (it reads none; unused)" : std::string(":");
  out += "\n";
  for (std::size_t i = 0; i < nodes.size(); ++i)
    comment_lines(&out, "             [" + std::to_string(i) + "] ", "'" + nodes[i] + "'");
  out += "// trigger      the condition of sample s, read at rising edge s + " +
         std::to_string(writer.total_latency()) + " (registered).\n";
  out += "//\n";
  out += "// Latency: " + std::to_string(writer.total_latency()) + " cycles = pipeline latency " +
         std::to_string(root->get_pipeline_latency()) + " + coordinated delay " + std::to_string(latency_delay) +
         ".\n";
  // With this setting a misspelled net is a compile error instead of a silent one-bit wire. The
  // directive outlives the module, so the default is restored after endmodule for sources compiled
  // later.
  out += "`default_nettype none\n";
  out += "module " + module_name + " (\n";
  out += "    input  wire clk,\n";
  out += "    input  wire rst,\n";
  out += "    input  wire level_enter,\n";
  // The range is written even for one node, as [0:0], because the body selects nodes[0] and that
  // needs a vector.
  out += "    input  wire [" + std::to_string(width - 1) + ":0] nodes,\n";
  out += "    output wire trigger\n";
  out += ");\n";
  out += writer.take_declarations();
  out += "\n";
  out += writer.take_body();
  out += "endmodule\n";
  out += "`default_nettype wire\n";
  *text = std::move(out);
  return true;
}
