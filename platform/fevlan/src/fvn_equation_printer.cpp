// Writes a tree in the equation notation: the same wrappers, tokens and
// value forms as the editor's equation, with the inputs in tree order.
#include "fevlan/fvn_equation.h"

#include "fevlan/fvn_advanced_trigger.h"

namespace
{

// Puts a backslash before each quote and backslash, so a name can stand between single quotes
// without ending them early: a'b becomes a\'b. The reserved size is only a starting point, since
// each escape adds a character.
std::string escaped(const std::string& name)
{
  std::string out;
  out.reserve(name.size());
  for (char c : name)
  {
    if (c == '\'' || c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

// NOT leaves the switch and shares the final return, which also answers for a value outside the
// enum.
const char* logic_token(FVN_LOGIC_TYPE operation)
{
  switch (operation)
  {
  case FVN_LTYPE_AND:
    return "&";
  case FVN_LTYPE_OR:
    return "|";
  case FVN_LTYPE_XOR:
    return "^";
  case FVN_LTYPE_NOT:
    break;
  }
  return "~";
}

// Used by visit_logical() for the function form. That method writes NOT by itself and returns
// before it gets here, so in practice this supplies and, or and xor.
const char* logic_word(FVN_LOGIC_TYPE operation)
{
  switch (operation)
  {
  case FVN_LTYPE_AND:
    return "and";
  case FVN_LTYPE_OR:
    return "or";
  case FVN_LTYPE_XOR:
    return "xor";
  case FVN_LTYPE_NOT:
    break;
  }
  return "!";
}

// The flag changes only how the two fixed outcomes are spelled: TRUE and FALSE for a variable
// comparison, 1 and 0 for a constant one. The six ordering relations read the same in both.
const char* relation_token(FVN_COMPARE_TYPE operation, bool variable)
{
  switch (operation)
  {
  case FVN_CTYPE_GREATER_THAN:
    return ">";
  case FVN_CTYPE_GREATER_THAN_OR_EQUAL_TO:
    return ">=";
  case FVN_CTYPE_LESS_THAN:
    return "<";
  case FVN_CTYPE_LESS_THAN_OR_EQUAL_TO:
    return "<=";
  case FVN_CTYPE_EQUAL_TO:
    return "==";
  case FVN_CTYPE_NOT_EQUAL_TO:
    return "!=";
  case FVN_CTYPE_FALSE:
    return variable ? "FALSE" : "0";
  case FVN_CTYPE_TRUE:
    break;
  }
  return variable ? "TRUE" : "1";
}

// Guards the cast in value_text(): only these two node types may be viewed as a COMPARE_CONSTANT
// to ask for the signed mode.
bool is_compare(const FVN_ADVANCED_TRIGGER_BASE* node)
{
  FVN_NODE_TYPE type = node->get_node_type();
  return type == FVN_NTYPE_COMPARE_CONSTANT || type == FVN_NTYPE_COMPARE_VARIABLE;
}

// A value under a signed comparison is written signed; every other value
// unsigned, the result of a shift the editor worked out included.
std::string value_text(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node)
{
  // The consumer decides the notation, so the same stored value can print in two ways: -1 is "-1"
  // directly under a signed comparison and 18446744073709551615 anywhere else. A value with no
  // consumer counts as unsigned.
  const FVN_ADVANCED_TRIGGER_BASE* consumer = node->get_output_connection();
  bool is_signed = consumer && is_compare(consumer) &&
                   static_cast<const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(consumer)->get_signed_mode();
  if (is_signed)
    return std::to_string(node->get_value());
  return std::to_string(static_cast<uint64_t>(node->get_value()));
}

// Walks the tree depth first, each visit appending its opening text, then its inputs through
// accept(), then its closing text. The text therefore comes out in order and nothing is inserted
// later. m_out is not cleared between visits, so each print needs a new instance.
class PRINTER : public FVN_ADVANCED_TRIGGER_VISITOR
{
public:
  std::string m_out;

  void visit_event_counter(const FVN_ADVANCED_TRIGGER_EVENT_COUNTER* node) override
  {
    // Indexed by the counter's mode number. A mode outside 0 to 2 leaves the field empty but keeps
    // its commas, so the later fields stay in position.
    static const char* const modes[] = {"c", "e", "s"};
    int mode = node->get_mode();
    wrapped(node,
            [&](bool)
            {
              m_out += "ec(" + std::to_string(node->get_counter_width()) + "," +
                       std::to_string(node->get_counter_value()) + "," + (mode >= 0 && mode <= 2 ? modes[mode] : "") +
                       "," + (node->get_hold_status() ? "1" : "0") + ",";
              input(node, 0);
              m_out += ")";
            });
  }

  void visit_imbpm(const FVN_ADVANCED_TRIGGER_IMBPM* node) override
  {
    wrapped(node,
            [&](bool)
            {
              m_out += "imbpm(";
              // With neither pattern nor names the result is a bare imbpm(). Otherwise the names
              // follow in list order, matching the pattern's characters one for one: pattern 1R
              // over a and b gives imbpm('1R',{'a','b'}).
              if (!node->get_pattern().empty() || !node->get_node_names().empty())
              {
                m_out += "'" + node->get_pattern() + "',{";
                bool first = true;
                for (const std::string& name : node->get_node_names())
                {
                  if (!first)
                    m_out += ",";
                  first = false;
                  m_out += "'" + escaped(name) + "'";
                }
                m_out += "}";
              }
              m_out += ")";
            });
  }

  void visit_mbpm(const FVN_ADVANCED_TRIGGER_MBPM* node) override
  {
    wrapped(node,
            [&](bool)
            {
              m_out += "mbpm('" + node->get_pattern() + "',";
              const FVN_ADVANCED_TRIGGER_BASE* only =
                  node->get_input_count() == 1 ? node->get_input_connection_at(0) : nullptr;
              // A concatenation writes its own braces, so a sole concat input is printed directly.
              // Adding braces here as well would double them.
              if (only && only->get_node_type() == FVN_NTYPE_CONCAT)
                only->accept(this);
              else
              {
                m_out += "{";
                inputs(node, 0, ",");
                m_out += "}";
              }
              m_out += ")";
            });
  }

  void visit_concat(const FVN_ADVANCED_TRIGGER_CONCAT* node) override
  {
    wrapped(node,
            [&](bool)
            {
              m_out += "{";
              // Runs from the last input to the first because input 0 is the least significant,
              // while the notation puts the most significant first: inputs a, b, c print as
              // {'c','b','a'}.
              for (int i = node->get_input_count() - 1; i >= 0; --i)
              {
                node->get_input_connection_at(i)->accept(this);
                if (i > 0)
                  m_out += ",";
              }
              m_out += "}";
            });
  }

  void visit_input_variable(const FVN_ADVANCED_TRIGGER_INPUT_VARIABLE* node) override
  {
    wrapped(node, [&](bool) { m_out += "variable(" + value_text(node) + ")"; });
  }

  void visit_input_constant(const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node) override
  {
    wrapped(node, [&](bool) { m_out += value_text(node); });
  }

  // Does not go through wrapped(): here the name is the operand itself, not a label on a body.
  void visit_input_node(const FVN_ADVANCED_TRIGGER_INPUT_NODE* node) override
  {
    // A node without a delay of its own reads its bus's.
    int delay = node->get_delay();
    const FVN_ADVANCED_TRIGGER_BASE* bus = node->get_output_connection();
    // The concat visit writes no delay, so a bus delay appears only through its nodes: a bus
    // delayed by 3 over a and b prints as {('b'@3),('a'@3)}.
    if (delay == 0 && bus && bus->get_node_type() == FVN_NTYPE_CONCAT)
      delay = bus->get_delay();
    if (delay > 0)
      m_out += "(";
    m_out += "'" + escaped(node->get_name()) + "'";
    if (delay > 0)
      m_out += "@" + std::to_string(delay) + ")";
  }

  void visit_output(const FVN_ADVANCED_TRIGGER_OUTPUT* node) override
  {
    // An output without inputs prints nothing at all, not even its label.
    if (node->get_input_count() > 0)
      wrapped(node, [&](bool) { input(node, 0); });
  }

  void visit_shift(const FVN_ADVANCED_TRIGGER_SHIFT* node) override
  {
    static const char* const types[] = {"rotate", "arithmetic", "logical"};
    int type = node->get_operation();
    wrapped(node,
            [&](bool)
            {
              const FVN_ADVANCED_TRIGGER_BASE* only = node->get_input_connection_at(0);
              // A missing input is given the OUTPUT type merely as one that is neither constant
              // nor variable, so the short form below is not chosen for it.
              FVN_NODE_TYPE input_type = only ? only->get_node_type() : FVN_NTYPE_OUTPUT;
              bool value = input_type == FVN_NTYPE_INPUT_CONSTANT || input_type == FVN_NTYPE_INPUT_VARIABLE;
              // A logical left shift by 0 leaves its value unchanged, so a constant 5 under it is
              // written constant(5) instead of shift(logical,left,0,5).
              if (value && type == FVN_STYPE_LOGICAL && !node->get_shift_direction() && node->get_shift_amount() == 0)
              {
                // The editor's form of a shift of a value that it has worked out.
                m_out += std::string(input_type == FVN_NTYPE_INPUT_CONSTANT ? "constant(" : "variable(") +
                         value_text(static_cast<const FVN_ADVANCED_TRIGGER_INPUT_CONSTANT*>(only)) + ")";
                return;
              }
              m_out += std::string("shift(") + (type >= 0 && type <= 2 ? types[type] : "") + "," +
                       (node->get_shift_direction() ? "right" : "left") + "," +
                       std::to_string(node->get_shift_amount()) + ",";
              input(node, 0);
              m_out += ")";
            });
  }

  void visit_compare_variable(const FVN_ADVANCED_TRIGGER_COMPARE_VARIABLE* node) override { compare(node, true); }
  void visit_compare_constant(const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* node) override { compare(node, false); }

  void visit_bitwise(const FVN_ADVANCED_TRIGGER_BITWISE* node) override
  {
    wrapped(node,
            [&](bool own_brackets)
            {
              // NOT is a prefix on a single input and takes no brackets. The other operations are
              // infix and need them, unless a label already supplies a pair: ('a'&'b') without a
              // label, 'x':('a'&'b') with label x.
              if (node->get_operation() == FVN_LTYPE_NOT)
              {
                m_out += "~";
                input(node, 0);
                return;
              }
              if (own_brackets)
                m_out += "(";
              inputs(node, 0, logic_token(node->get_operation()));
              if (own_brackets)
                m_out += ")";
            });
  }

  void visit_unary(const FVN_ADVANCED_TRIGGER_UNARY* node) override
  {
    wrapped(node,
            [&](bool own_brackets)
            {
              // The token comes before its one operand, so AND over a two-bit bus reads
              // (&{'b','a'}).
              if (own_brackets)
                m_out += "(";
              m_out += logic_token(node->get_operation());
              input(node, 0);
              if (own_brackets)
                m_out += ")";
            });
  }

  void visit_logical(const FVN_ADVANCED_TRIGGER_LOGICAL* node) override
  {
    wrapped(node,
            [&](bool)
            {
              // NOT is the prefix "!"; the other operations take the function form, as in
              // and('a','b').
              if (node->get_operation() == FVN_LTYPE_NOT)
              {
                m_out += "!";
                input(node, 0);
                return;
              }
              m_out += std::string(logic_word(node->get_operation())) + "(";
              inputs(node, 0, ",");
              m_out += ")";
            });
  }

private:
  // An unconnected input adds no text, while the caller still writes the punctuation around it.
  void input(const FVN_ADVANCED_TRIGGER_BASE* node, int index)
  {
    if (const FVN_ADVANCED_TRIGGER_BASE* in = node->get_input_connection_at(index))
      in->accept(this);
  }

  void inputs(const FVN_ADVANCED_TRIGGER_BASE* node, int from, const char* separator)
  {
    for (int i = from; i < node->get_input_count(); ++i)
    {
      // Separators go by position, not by whether the input before wrote anything.
      if (i > from)
        m_out += separator;
      input(node, i);
    }
  }

  // Serves both comparison visits; the flag picks the spelling of the relation and the vc or cc
  // field. A two-bit bus tested against 3 prints as compare({'b','a'},>=,3,cc,uc).
  void compare(const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* node, bool variable)
  {
    wrapped(node,
            [&](bool)
            {
              m_out += "compare(";
              input(node, 0);
              m_out += std::string(",") + relation_token(node->get_operation(), variable) + ",";
              input(node, 1);
              m_out +=
                  std::string(",") + (variable ? "vc" : "cc") + "," + (node->get_signed_mode() ? "sc" : "uc") + ")";
            });
  }

  // The pipeline of a comparison or detector, then the label, around the
  // body; the body is told whether it still needs brackets of its own.
  template <class BODY>
  void wrapped(const FVN_ADVANCED_TRIGGER_BASE* node, BODY body)
  {
    FVN_NODE_TYPE type = node->get_node_type();
    // Only comparisons and mbpm detectors show their delay as a "#" suffix. The pipeline brackets
    // enclose the label, so a comparison named t with delay 1 becomes ('t':(compare(...)))#1.
    bool pipeline = node->get_delay() > 0 && (type == FVN_NTYPE_COMPARE_CONSTANT ||
                                              type == FVN_NTYPE_COMPARE_VARIABLE || type == FVN_NTYPE_MBPM);
    bool label = !node->get_name().empty();
    if (pipeline)
      m_out += "(";
    if (label)
      m_out += "'" + escaped(node->get_name()) + "':(";
    body(!pipeline && !label);
    if (label)
      m_out += ")";
    if (pipeline)
      m_out += ")#" + std::to_string(node->get_delay());
  }
};

}  // namespace

std::string fvn_print_equation(const FVN_ADVANCED_TRIGGER_BASE* node)
{
  // A null tree gives an empty string.
  if (!node)
    return std::string();
  PRINTER printer;
  node->accept(&printer);
  return printer.m_out;
}
