// Recursive-descent reader of the equation notation. Syntax errors are
// thrown as PARSE_FAILURE from wherever they are met and caught once in
// fvn_parse_equation, which then empties the factory; the nodes made so far
// belong to the factory all along, so nothing leaks on the way out.
#include "fevlan/fvn_equation.h"

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fevlan/fvn_advanced_trigger_factory.h"

namespace
{

// Parser frames per tree level are few (a pipeline, a label and the object
// itself); this bounds the recursion even for text made only of brackets.
constexpr int MAX_NESTING = 4 * FVN_MAX_TREE_DEPTH;

// Carries a zero-based offset into the equation text, which fvn_parse_equation copies unchanged
// into the caller's error.
struct PARSE_FAILURE
{
  int m_position;
  std::string m_message;
};

// How a term was written, which decides what may wrap it.
enum TERM_SHAPE
{
  SHAPE_CORE,      // an object written bare: may take a label
  SHAPE_NODE,      // a design node, 'name': never labelled
  SHAPE_LABELLED,  // 'label':(...): may still take a pipeline
  SHAPE_WRAPPED    // in its own brackets, delayed or pipelined
};

// What a parse method hands back. The node belongs to the factory; m_position is where the written
// term starts, its label or bracket included, and can differ from the object's own position in
// NODE_INFO.
struct TERM
{
  FVN_ADVANCED_TRIGGER_BASE* m_node;
  int m_position;
  TERM_SHAPE m_shape;
};

// Facts about the text that the tree itself does not hold. The width pass runs after reading has
// ended and needs them to place its messages and to tell a minus sign from a large unsigned
// literal.
struct NODE_INFO
{
  int m_position = 0;
  bool m_negative = false;  // a value written with a minus sign
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_bitwise_token(char c) { return c == '&' || c == '|' || c == '^'; }

// Anything but '&' and '|' becomes XOR, so callers test the character with is_bitwise_token first.
FVN_LOGIC_TYPE logic_type_of(char token)
{
  return token == '&' ? FVN_LTYPE_AND : token == '|' ? FVN_LTYPE_OR : FVN_LTYPE_XOR;
}

// Classes that may feed an input expecting a bus. Values belong here although require_bit_input
// lets them pass as a single bit too, since their width comes from the place they are used in.
bool is_bus_class(FVN_NODE_TYPE type)
{
  return type == FVN_NTYPE_CONCAT || type == FVN_NTYPE_BITWISE || type == FVN_NTYPE_SHIFT ||
         type == FVN_NTYPE_INPUT_CONSTANT || type == FVN_NTYPE_INPUT_VARIABLE;
}

bool is_value(FVN_NODE_TYPE type) { return type == FVN_NTYPE_INPUT_CONSTANT || type == FVN_NTYPE_INPUT_VARIABLE; }

bool is_compare(FVN_NODE_TYPE type) { return type == FVN_NTYPE_COMPARE_CONSTANT || type == FVN_NTYPE_COMPARE_VARIABLE; }

// Casts away the const of get_input_connection_at: the parser owns the tree
// it builds and sets the widths of its values.
FVN_ADVANCED_TRIGGER_BASE* input_of(const FVN_ADVANCED_TRIGGER_BASE* node, int index)
{
  return const_cast<FVN_ADVANCED_TRIGGER_BASE*>(node->get_input_connection_at(index));
}

// Builds the tree in two passes. The parse methods read the text and connect nodes from the leaves
// up; resolve then walks from the output down, gives the values their widths and checks which
// input may go where. The second pass needs the whole tree, because the width of a value can come
// from a sibling written after it. One object reads one equation, since m_pos and the maps are not
// reset.
class PARSER
{
public:
  PARSER(const std::string& text, FVN_ADVANCED_TRIGGER_FACTORY* factory) : m_text(text), m_factory(factory) {}

  void parse_equation();

private:
  // Reading.
  [[noreturn]] void fail(size_t position, const std::string& message) const
  {
    throw PARSE_FAILURE{static_cast<int>(position), message};
  }
  void skip_space()
  {
    while (m_pos < m_text.size() && is_space(m_text[m_pos]))
      ++m_pos;
  }
  // Skips blanks and leaves m_pos on the character returned. The end of the text reads as '\0',
  // and so does a NUL inside the text, which is why callers that must tell them apart also ask
  // at_end.
  char peek()
  {
    skip_space();
    return m_pos < m_text.size() ? m_text[m_pos] : '\0';
  }
  bool at_end()
  {
    skip_space();
    return m_pos >= m_text.size();
  }
  void expect(char c);
  std::string describe_here();
  std::string read_word();
  std::string read_quoted_name();
  uint64_t read_unsigned(uint64_t max, const char* what);
  int read_count(int max, const char* what);

  // Terms.
  TERM parse_term(std::string* result_label);
  TERM parse_label(const std::string& label, size_t position, std::string* result_label);
  TERM parse_group(size_t position);
  FVN_ADVANCED_TRIGGER_BASE* parse_bitwise_rest(const TERM& first, size_t position);
  TERM parse_concat(size_t position);
  TERM parse_literal(size_t position, bool variable);
  TERM parse_word(size_t position);
  TERM parse_compare(size_t position);
  TERM parse_mbpm(size_t position);
  TERM parse_imbpm(size_t position);
  TERM parse_event_counter(size_t position);
  TERM parse_shift(size_t position);
  TERM parse_logical(size_t position, FVN_LOGIC_TYPE operation);

  template <class NODE>
  NODE* made(NODE* node, size_t position);
  void connect(FVN_ADVANCED_TRIGGER_BASE* consumer, const TERM& input);

  // Widths and connection rules, once the tree stands.
  int natural_width(const FVN_ADVANCED_TRIGGER_BASE* node);
  void resolve(FVN_ADVANCED_TRIGGER_BASE* node, int offered);
  void resolve_value(FVN_ADVANCED_TRIGGER_BASE* node, int width);
  void require_bit_input(const FVN_ADVANCED_TRIGGER_BASE* input);
  void require_bus_input(const FVN_ADVANCED_TRIGGER_BASE* input);
  int common_width(const FVN_ADVANCED_TRIGGER_BASE* node);
  int position_of(const FVN_ADVANCED_TRIGGER_BASE* node) const;

  // A reference, so the caller's string has to outlive the parser.
  const std::string& m_text;
  FVN_ADVANCED_TRIGGER_FACTORY* m_factory;
  size_t m_pos = 0;
  // Number of parse_term calls currently open, kept by NESTING_GUARD.
  int m_nesting = 0;
  // Filled by made for each node the parser creates; entries are never removed, since nodes are
  // not deleted while parsing.
  std::unordered_map<const FVN_ADVANCED_TRIGGER_BASE*, NODE_INFO> m_info;
  // Results of natural_width, 0 included. They stay valid through the width pass because inserting
  // a worked-out shift above a value does not change the natural width of what lies over it.
  std::unordered_map<const FVN_ADVANCED_TRIGGER_BASE*, int> m_natural;
};

// Counts a parse_term call for as long as it is open. The destructor also runs when a
// PARSE_FAILURE passes through, and copying is barred because a copy would count down twice.
class NESTING_GUARD
{
public:
  explicit NESTING_GUARD(int* nesting) : m_nesting(nesting) { ++*m_nesting; }
  ~NESTING_GUARD() { --*m_nesting; }
  NESTING_GUARD(const NESTING_GUARD&) = delete;
  NESTING_GUARD& operator=(const NESTING_GUARD&) = delete;

private:
  int* m_nesting;
};

std::string PARSER::describe_here()
{
  if (at_end())
    return "the end of the equation";
  char c = m_text[m_pos];
  // The casts matter where char is signed: a byte from 0x80 up would otherwise compare as negative
  // and be taken for a control character.
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
    return "a character that is not printable ASCII";
  return std::string("'") + c + "'";
}

void PARSER::expect(char c)
{
  if (peek() != c || at_end())
    fail(m_pos, std::string("Expected '") + c + "' but found " + describe_here() + ".");
  ++m_pos;
}

// Returns an empty string, without failing, when no letter stands here; callers then report their
// own expectation. Digits count after the first character, so "x1" is one word while "1x" gives
// nothing.
std::string PARSER::read_word()
{
  skip_space();
  size_t start = m_pos;
  while (m_pos < m_text.size() && (is_letter(m_text[m_pos]) || (m_pos > start && is_digit(m_text[m_pos]))))
    ++m_pos;
  return m_text.substr(start, m_pos - start);
}

// Used for design nodes and labels alike. It returns the name with its escapes undone and leaves
// m_pos behind the closing quote: the text 'a\'b' yields a'b.
std::string PARSER::read_quoted_name()
{
  skip_space();
  size_t start = m_pos;
  if (m_pos >= m_text.size() || m_text[m_pos] != '\'')
    fail(m_pos, "Expected a name in single quotes but found " + describe_here() + ".");
  ++m_pos;
  std::string name;
  for (;;)
  {
    // Reported at the opening quote, since the end of the text would not show which name was left
    // open.
    if (m_pos >= m_text.size())
      fail(start, "The name is not closed by a single quote.");
    char c = m_text[m_pos];
    if (c == '\'')
      break;
    // Bytes from 0x80 up are let through, so names in a multi-byte encoding are kept as they are.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      fail(m_pos, "A name may not hold control characters.");
    if (c == '\\')
    {
      ++m_pos;
      // The position is that of the backslash, which the step above has already passed.
      if (m_pos >= m_text.size() || (m_text[m_pos] != '\'' && m_text[m_pos] != '\\'))
        fail(m_pos - 1, "A backslash in a name must be followed by a single quote or a backslash.");
      c = m_text[m_pos];
    }
    name += c;
    ++m_pos;
  }
  ++m_pos;
  if (name.empty())
    fail(start, "The name is empty.");
  return name;
}

// Reads decimal digits up to max, which must be at least 9 because max - digit is unsigned and
// would wrap. The number is consumed to its last digit even when it is too large, and the message
// then points at its start.
uint64_t PARSER::read_unsigned(uint64_t max, const char* what)
{
  skip_space();
  size_t start = m_pos;
  if (m_pos >= m_text.size() || !is_digit(m_text[m_pos]))
    fail(m_pos, std::string("Expected ") + what + " but found " + describe_here() + ".");
  uint64_t value = 0;
  bool too_large = false;
  while (m_pos < m_text.size() && is_digit(m_text[m_pos]))
  {
    uint64_t digit = static_cast<uint64_t>(m_text[m_pos] - '0');
    // Tests before multiplying, so value itself cannot overflow. With max 63 and value 6, the
    // digit 3 gives (63 - 3) / 10 = 6 and is taken, while 4 gives 59 / 10 = 5 and is refused.
    if (value > (max - digit) / 10)
      too_large = true;
    else
      value = value * 10 + digit;
    ++m_pos;
  }
  // The flag decides, not value, because digits read after the refused one may still have been
  // added.
  if (too_large)
    fail(start, std::string("The ") + what + " is larger than " + std::to_string(max) + ".");
  return value;
}

int PARSER::read_count(int max, const char* what)
{
  // The cast loses nothing, as the result is at most max and max is an int.
  return static_cast<int>(read_unsigned(static_cast<uint64_t>(max), what));
}

// Every node the parser creates goes through here: a null from the factory becomes the error about
// the object limit, and the position is noted for the width pass.
template <class NODE>
NODE* PARSER::made(NODE* node, size_t position)
{
  if (!node)
    fail(position, "The condition has more than " + std::to_string(FVN_MAX_NODES) + " objects.");
  m_info[node].m_position = static_cast<int>(position);
  return node;
}

// Inputs are attached in the order of the calls, so callers decide the operand order by the order
// in which they connect.
void PARSER::connect(FVN_ADVANCED_TRIGGER_BASE* consumer, const TERM& input)
{
  // The parser makes every consumer with room for its inputs, so only the
  // depth rule can refuse here.
  if (!m_factory->connect(consumer, input.m_node))
    fail(static_cast<size_t>(input.m_position),
         "The condition is nested more than " + std::to_string(FVN_MAX_TREE_DEPTH) + " levels deep.");
}

void PARSER::parse_equation()
{
  // Comes first so that the later offsets, which are stored as int, stay within this limit.
  if (m_text.size() > static_cast<size_t>(FVN_MAX_EQUATION_LENGTH))
    fail(static_cast<size_t>(FVN_MAX_EQUATION_LENGTH),
         "The equation is longer than " + std::to_string(FVN_MAX_EQUATION_LENGTH) + " characters.");
  if (at_end())
    fail(m_pos, "The equation is empty.");
  // Stays empty unless the outermost label could not go to an object itself; the output node then
  // carries it.
  std::string result_label;
  // The one call that passes a place for the result label. Terms further down get null, so a label
  // there must fit the object it encloses.
  TERM top = parse_term(&result_label);
  if (!at_end())
    fail(m_pos, "Unexpected " + describe_here() + " after the end of the condition.");
  // The output is created after the term, so it takes the last object slot of the condition.
  FVN_ADVANCED_TRIGGER_OUTPUT* root = made(m_factory->create_output(), 0);
  root->set_name(result_label);
  connect(root, top);
  // The result of a condition is one bit, hence the width 1.
  resolve(root, 1);
}

// Chooses the reader by the first character and returns with m_pos behind the term. Operators
// between two terms are not handled here but by the bracket that encloses them.
TERM PARSER::parse_term(std::string* result_label)
{
  NESTING_GUARD guard(&m_nesting);
  skip_space();
  size_t position = m_pos;
  // Checked before anything is read, so text such as a long run of "(" ends in an error instead of
  // exhausting the stack.
  if (m_nesting > MAX_NESTING)
    fail(position, "The equation is nested too deeply.");
  char c = peek();
  if (at_end())
    fail(position, "Expected a term but found the end of the equation.");
  if (c == '\'')
  {
    std::string name = read_quoted_name();
    // A quoted name is a label if ':' follows and a design node otherwise; nothing is created
    // until that is known.
    if (peek() == ':')
      return parse_label(name, position, result_label);
    FVN_ADVANCED_TRIGGER_INPUT_NODE* node = made(m_factory->create_input_node(name), position);
    return TERM{node, static_cast<int>(position), SHAPE_NODE};
  }
  if (c == '(')
    return parse_group(position);
  if (c == '{')
    return parse_concat(position);
  if (c == '~' || c == '!')
  {
    // Both signs take exactly one term. '~' makes a bitwise NOT over a bus, '!' a logical NOT over
    // a single bit; whether the term suits the sign is settled later, in resolve.
    ++m_pos;
    TERM input = parse_term(nullptr);
    FVN_ADVANCED_TRIGGER_BASE* node;
    if (c == '~')
      node = made(m_factory->create_bitwise(FVN_LTYPE_NOT), position);
    else
      node = made(m_factory->create_logical(FVN_LTYPE_NOT), position);
    connect(node, input);
    return TERM{node, static_cast<int>(position), SHAPE_CORE};
  }
  // A bare number is a fixed value; a run-time value has to be written as variable(...).
  if (is_digit(c) || c == '-')
    return parse_literal(position, false);
  if (is_letter(c))
    return parse_word(position);
  fail(position, "Expected a term but found " + describe_here() + ".");
}

// 'label':(...). Inside the brackets a bitwise operator or a reduction is
// written without its own brackets. A label belongs to the object it
// encloses; only the result of the level labels a design node or an object
// that brings its own brackets (the editor writes such a label outermost).
TERM PARSER::parse_label(const std::string& label, size_t position, std::string* result_label)
{
  expect(':');
  expect('(');
  char c = peek();
  if (is_bitwise_token(c))
  {
    // The object is placed at its operator while the returned term starts at the label, so a width
    // error points inside the brackets.
    size_t reduction_position = m_pos;
    ++m_pos;
    TERM input = parse_term(nullptr);
    FVN_ADVANCED_TRIGGER_UNARY* node = made(m_factory->create_unary(logic_type_of(c)), reduction_position);
    connect(node, input);
    expect(')');
    node->set_name(label);
    return TERM{node, static_cast<int>(position), SHAPE_LABELLED};
  }
  // Null is passed on, so a label within a label cannot claim the result a second time.
  TERM inner = parse_term(nullptr);
  if (is_bitwise_token(peek()))
  {
    FVN_ADVANCED_TRIGGER_BASE* node = parse_bitwise_rest(inner, static_cast<size_t>(inner.m_position));
    expect(')');
    node->set_name(label);
    return TERM{node, static_cast<int>(position), SHAPE_LABELLED};
  }
  expect(')');
  // A bare object takes the label as its name and becomes SHAPE_LABELLED, which keeps a second
  // label off it.
  if (inner.m_shape == SHAPE_CORE)
  {
    inner.m_node->set_name(label);
    return TERM{inner.m_node, static_cast<int>(position), SHAPE_LABELLED};
  }
  // In 'a':('b':({'x','y'})) the bus is already named b and cannot take a as well. At the
  // outermost term a therefore goes to the output; anywhere deeper the same text is an error.
  if (result_label)
  {
    *result_label = label;
    return inner;
  }
  fail(position, inner.m_shape == SHAPE_NODE ? "A design node cannot carry a label."
                                             : "This label encloses an object that cannot carry it.");
}

// Everything that opens with "(": a reduction "(&x)", a delayed node
// "('n'@d)", a bitwise operator "(x&y)" or a pipelined comparison or
// detector "(...)#p".
TERM PARSER::parse_group(size_t position)
{
  expect('(');
  char c = peek();
  if (is_bitwise_token(c))
  {
    ++m_pos;
    TERM input = parse_term(nullptr);
    FVN_ADVANCED_TRIGGER_UNARY* node = made(m_factory->create_unary(logic_type_of(c)), position);
    connect(node, input);
    expect(')');
    return TERM{node, static_cast<int>(position), SHAPE_WRAPPED};
  }
  if (c == '\'')
  {
    // Remembered because a name after "(" can open a delayed node, a labelled object or a plain
    // operand, and only the character behind it tells which.
    size_t name_position = m_pos;
    std::string name = read_quoted_name();
    if (peek() == '@')
    {
      ++m_pos;
      int delay = read_count(FVN_MAX_DELAY, "data delay");
      expect(')');
      FVN_ADVANCED_TRIGGER_INPUT_NODE* node = made(m_factory->create_input_node(name), name_position);
      node->set_delay(delay);
      return TERM{node, static_cast<int>(position), SHAPE_WRAPPED};
    }
    // No '@' follows, so the name is read again by parse_term, which knows labels. No node has
    // been made yet, so going back leaves nothing behind.
    m_pos = name_position;
  }
  TERM inner = parse_term(nullptr);
  if (is_bitwise_token(peek()))
  {
    FVN_ADVANCED_TRIGGER_BASE* node = parse_bitwise_rest(inner, position);
    expect(')');
    return TERM{node, static_cast<int>(position), SHAPE_WRAPPED};
  }
  // Brackets around a single term have no meaning of their own: "(x)" without '#' is refused.
  expect(')');
  if (peek() != '#')
    fail(m_pos, "Expected '#' and a pipeline length after the bracket closed here.");
  ++m_pos;
  // The comma expression skips the blanks first, so that the position is that of the number and
  // not of the gap before it. The same form is used further down.
  size_t length_position = (skip_space(), m_pos);
  int pipeline = read_count(FVN_MAX_DELAY, "pipeline length");
  FVN_NODE_TYPE type = inner.m_node->get_node_type();
  // The type is tested before the shape, so a design node or a bus gets this message and not the
  // one about a second pipeline.
  if (!is_compare(type) && type != FVN_NTYPE_MBPM)
    fail(length_position, "Only comparisons and detectors take a pipeline.");
  // In ((compare(...))#1)#2 the inner group comes back as SHAPE_WRAPPED, and the second length is
  // refused here instead of overwriting the first.
  if (inner.m_shape != SHAPE_CORE && inner.m_shape != SHAPE_LABELLED)
    fail(length_position, "This object already has a pipeline.");
  // The pipeline length is stored through the same set_delay that holds the data delay of a design
  // node.
  inner.m_node->set_delay(pipeline);
  return TERM{inner.m_node, static_cast<int>(position), SHAPE_WRAPPED};
}

// The operator and second operand of "x&y"; the first operand is read.
FVN_ADVANCED_TRIGGER_BASE* PARSER::parse_bitwise_rest(const TERM& first, size_t position)
{
  // The caller has already seen a bitwise token here, so it can be consumed without a further
  // test.
  char token = peek();
  ++m_pos;
  TERM second = parse_term(nullptr);
  // There is no precedence and no chaining: "(x&y&z)" is refused, while "((x&y)&z)" is read as two
  // operators.
  if (is_bitwise_token(peek()))
    fail(m_pos, "A bitwise operator takes exactly two inputs.");
  FVN_ADVANCED_TRIGGER_BITWISE* node = made(m_factory->create_bitwise(logic_type_of(token)), position);
  connect(node, first);
  connect(node, second);
  return node;
}

TERM PARSER::parse_concat(size_t position)
{
  expect('{');
  if (peek() == '}')
    fail(m_pos, "A bus needs at least one input.");
  // Collected first because the inputs have to be connected in the reverse of the order in which
  // they are read.
  std::vector<TERM> inputs;
  for (;;)
  {
    inputs.push_back(parse_term(nullptr));
    char c = peek();
    // The at_end test goes with peek, which gives the same '\0' for the end and for a NUL in the
    // text.
    if (c == '}' && !at_end())
      break;
    if (c != ',' || at_end())
      fail(m_pos, "Expected ',' or '}' but found " + describe_here() + ".");
    ++m_pos;
  }
  ++m_pos;
  // The text names the most significant input first; the model keeps it last.
  FVN_ADVANCED_TRIGGER_CONCAT* node = made(m_factory->create_concat(), position);
  // For {'a','b','c'} the calls connect c, then b, then a, which makes c the least significant
  // bit.
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
    connect(node, *it);
  return TERM{node, static_cast<int>(position), SHAPE_CORE};
}

// Serves bare numbers as well as the inside of variable(...) and constant(...). The value is
// created one bit wide; resolve_value replaces that width once the consumer is known.
TERM PARSER::parse_literal(size_t position, bool variable)
{
  skip_space();
  size_t start = m_pos;
  bool negative = false;
  if (m_pos < m_text.size() && m_text[m_pos] == '-')
  {
    negative = true;
    ++m_pos;
  }
  // Two's complement reaches one further below zero than above it, so a minus sign allows a
  // magnitude of exactly 2^63. Without a sign the whole unsigned range is open.
  uint64_t limit = negative ? (uint64_t(1) << 63) : std::numeric_limits<uint64_t>::max();
  // Blanks are not skipped here, so the digits have to follow the minus sign directly.
  if (m_pos >= m_text.size() || !is_digit(m_text[m_pos]))
    fail(m_pos, "Expected digits but found " + describe_here() + ".");
  uint64_t magnitude = 0;
  bool too_large = false;
  while (m_pos < m_text.size() && is_digit(m_text[m_pos]))
  {
    uint64_t digit = static_cast<uint64_t>(m_text[m_pos] - '0');
    if (magnitude > (limit - digit) / 10)
      too_large = true;
    else
      magnitude = magnitude * 10 + digit;
    ++m_pos;
  }
  if (too_large)
    fail(start, "The value is outside the 64-bit range.");
  // Negated as unsigned, which is defined for 2^63 too. A literal from 2^63 up also ends as a
  // negative int64_t: 18446744073709551615 and -1 store the same bits, and only m_negative keeps
  // them apart.
  int64_t value = static_cast<int64_t>(negative ? (~magnitude + 1) : magnitude);
  FVN_ADVANCED_TRIGGER_INPUT_CONSTANT* node;
  if (variable)
    node = made(m_factory->create_input_variable(value, 1), position);
  else
    node = made(m_factory->create_input_constant(value, 1), position);
  // "-0" counts as plain zero and is therefore accepted where negative values are not.
  m_info[node].m_negative = negative && magnitude != 0;
  return TERM{node, static_cast<int>(position), SHAPE_CORE};
}

TERM PARSER::parse_word(size_t position)
{
  // Words are matched exactly, case included.
  std::string word = read_word();
  if (word == "compare")
    return parse_compare(position);
  if (word == "mbpm")
    return parse_mbpm(position);
  if (word == "imbpm")
    return parse_imbpm(position);
  if (word == "ec")
    return parse_event_counter(position);
  if (word == "shift")
    return parse_shift(position);
  if (word == "and")
    return parse_logical(position, FVN_LTYPE_AND);
  if (word == "or")
    return parse_logical(position, FVN_LTYPE_OR);
  if (word == "xor")
    return parse_logical(position, FVN_LTYPE_XOR);
  if (word == "variable" || word == "constant")
  {
    expect('(');
    TERM value = parse_literal((skip_space(), m_pos), word == "variable");
    expect(')');
    if (word == "variable")
    {
      // Moves the value's position from the digits to the keyword, so later messages point at the
      // whole variable(...).
      m_info[value.m_node].m_position = static_cast<int>(position);
      return TERM{value.m_node, static_cast<int>(position), SHAPE_CORE};
    }
    // A shift of a constant, already worked out by the editor: kept as a
    // shift by nothing so that the constant stays a shift's result (the
    // same for a run-time value under a shift, see parse_shift).
    FVN_ADVANCED_TRIGGER_SHIFT* shift = made(m_factory->create_shift(FVN_STYPE_LOGICAL, 0, false), position);
    // The literal keeps its own position while the shift has that of the keyword, so a value that
    // does not fit is reported at its digits.
    connect(shift, value);
    return TERM{shift, static_cast<int>(position), SHAPE_CORE};
  }
  fail(position, "Unknown operator '" + word + "'.");
}

TERM PARSER::parse_compare(size_t position)
{
  expect('(');
  TERM first = parse_term(nullptr);
  expect(',');
  skip_space();
  size_t relation_position = m_pos;
  struct RELATION
  {
    const char* m_token;
    FVN_COMPARE_TYPE m_type;
    int m_form;  // 0 either, 1 constant only, 2 variable only
  };
  // The first token that matches wins, so the two-character relations must stay ahead of "<" and
  // ">"; otherwise "<=" would be read as "<" and the '=' left over would fail at the comma.
  static const RELATION relations[] = {{"<=", FVN_CTYPE_LESS_THAN_OR_EQUAL_TO, 0},
                                       {">=", FVN_CTYPE_GREATER_THAN_OR_EQUAL_TO, 0},
                                       {"==", FVN_CTYPE_EQUAL_TO, 0},
                                       {"!=", FVN_CTYPE_NOT_EQUAL_TO, 0},
                                       {"<", FVN_CTYPE_LESS_THAN, 0},
                                       {">", FVN_CTYPE_GREATER_THAN, 0},
                                       {"1", FVN_CTYPE_TRUE, 1},
                                       {"0", FVN_CTYPE_FALSE, 1},
                                       {"TRUE", FVN_CTYPE_TRUE, 2},
                                       {"FALSE", FVN_CTYPE_FALSE, 2}};
  const RELATION* relation = nullptr;
  for (const RELATION& candidate : relations)
  {
    std::string token(candidate.m_token);
    // Text shorter than the token compares unequal, and m_pos never exceeds the size, so this
    // cannot throw near the end.
    if (m_text.compare(m_pos, token.size(), token) == 0)
    {
      relation = &candidate;
      m_pos += token.size();
      break;
    }
  }
  if (!relation)
    fail(relation_position, "Expected a relation (<, <=, ==, !=, >=, >, 1, 0, TRUE or FALSE).");
  expect(',');
  TERM second = parse_term(nullptr);
  expect(',');
  size_t form_position = (skip_space(), m_pos);
  std::string form = read_word();
  if (form != "cc" && form != "vc")
    fail(form_position, "Expected 'cc' or 'vc'.");
  bool variable = form == "vc";
  // Can be judged only now, since the relation is written before the form. The message still
  // points at the relation: compare(x,1,y,vc,uc) is reported at the 1.
  if ((relation->m_form == 1 && variable) || (relation->m_form == 2 && !variable))
    fail(relation_position, variable ? "A run-time comparison writes TRUE or FALSE, not 1 or 0."
                                     : "A fixed comparison writes 1 or 0, not TRUE or FALSE.");
  expect(',');
  size_t sign_position = (skip_space(), m_pos);
  std::string sign = read_word();
  if (sign != "sc" && sign != "uc")
    fail(sign_position, "Expected 'sc' or 'uc'.");
  expect(')');
  FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT* node;
  if (variable)
    node = made(m_factory->create_compare_variable(relation->m_type, sign == "sc"), position);
  else
    node = made(m_factory->create_compare_constant(relation->m_type, sign == "sc"), position);
  // The order counts for the unequal relations: the first term is the left side.
  connect(node, first);
  connect(node, second);
  return TERM{node, static_cast<int>(position), SHAPE_CORE};
}

TERM PARSER::parse_mbpm(size_t position)
{
  expect('(');
  skip_space();
  size_t pattern_position = m_pos;
  // The pattern is taken character by character up to the closing quote, without escapes, and a
  // blank inside it is refused like any other foreign character.
  expect('\'');
  std::string pattern;
  for (;;)
  {
    if (m_pos >= m_text.size())
      fail(pattern_position, "The pattern is not closed by a single quote.");
    char c = m_text[m_pos];
    if (c == '\'')
      break;
    if (std::string("XLFRHExlfrhe01").find(c) == std::string::npos)
      fail(m_pos, "The pattern may hold only X, L, F, R, H, E, 0 and 1.");
    pattern += c;
    ++m_pos;
  }
  ++m_pos;
  expect(',');
  TERM input = parse_term(nullptr);
  // Tested before the detector is created. A labelled bus is fine. The pattern length is compared
  // later, in resolve, when the widths of the bus inputs are known.
  if (input.m_node->get_node_type() != FVN_NTYPE_CONCAT || input.m_shape == SHAPE_WRAPPED)
    fail(static_cast<size_t>(input.m_position), "A detector reads a bus: expected '{'.");
  expect(')');
  FVN_ADVANCED_TRIGGER_MBPM* node = made(m_factory->create_mbpm(pattern), position);
  connect(node, input);
  return TERM{node, static_cast<int>(position), SHAPE_CORE};
}

TERM PARSER::parse_imbpm(size_t position)
{
  expect('(');
  std::string pattern;
  std::vector<std::string> names;
  // imbpm() without arguments is accepted and leaves both the condition and the node list empty.
  if (peek() != ')')
  {
    skip_space();
    size_t pattern_position = m_pos;
    expect('\'');
    for (;;)
    {
      if (m_pos >= m_text.size())
        fail(pattern_position, "The condition is not closed by a single quote.");
      char c = m_text[m_pos];
      if (c == '\'')
        break;
      // Unlike the pattern of mbpm, this one takes capital letters only.
      if (std::string("10RFEX").find(c) == std::string::npos)
        fail(m_pos, "A routed condition may hold only 1, 0, R, F, E and X.");
      pattern += c;
      ++m_pos;
    }
    ++m_pos;
    expect(',');
    expect('{');
    if (peek() != '}')
    {
      for (;;)
      {
        // The nodes are kept as names inside the object and do not become tree nodes, so the
        // object has no inputs for resolve to visit.
        names.push_back(read_quoted_name());
        if (peek() != ',')
          break;
        ++m_pos;
      }
    }
    expect('}');
    if (pattern.size() != names.size())
      fail(pattern_position, "The routed condition needs one condition character per node (" +
                                 std::to_string(pattern.size()) + " for " + std::to_string(names.size()) + ").");
  }
  expect(')');
  FVN_ADVANCED_TRIGGER_IMBPM* node = made(m_factory->create_imbpm(pattern, names), position);
  return TERM{node, static_cast<int>(position), SHAPE_CORE};
}

TERM PARSER::parse_event_counter(size_t position)
{
  expect('(');
  size_t width_position = (skip_space(), m_pos);
  // The wide bound lets a number slightly out of range reach the clearer message below, which
  // names both ends.
  int width = read_count(1000, "counter width");
  if (width < 1 || width > FVN_MAX_COUNTER_WIDTH)
    fail(width_position, "The counter width must be 1 to " + std::to_string(FVN_MAX_COUNTER_WIDTH) + " bits.");
  expect(',');
  size_t value_position = (skip_space(), m_pos);
  // Shifted in 64 bits so that a width of 31 works: it gives 2147483647, the largest int. Width 4
  // gives 15. A larger FVN_MAX_COUNTER_WIDTH would no longer fit the cast.
  int max_value = static_cast<int>((int64_t(1) << width) - 1);
  int value = read_count(std::numeric_limits<int>::max(), "counter value");
  // Zero is refused, so the counter waits for at least one event.
  if (value < 1 || value > max_value)
    fail(value_position, "The counter value must be 1 to " + std::to_string(max_value) + ".");
  expect(',');
  size_t mode_position = (skip_space(), m_pos);
  std::string mode = read_word();
  FVN_EVENT_TYPE type;
  if (mode == "c")
    type = FVN_ETYPE_CONTINUOUS;
  else if (mode == "e")
    type = FVN_ETYPE_EVENT;
  else if (mode == "s")
    type = FVN_ETYPE_STATE;
  else
    fail(mode_position, "Expected the counter type 'c', 'e' or 's'.");
  expect(',');
  size_t hold_position = (skip_space(), m_pos);
  // Reading up to 9 leaves 2 to 9 to the message below.
  int hold = read_count(9, "hold flag");
  if (hold > 1)
    fail(hold_position, "The hold flag must be 0 or 1.");
  expect(',');
  TERM input = parse_term(nullptr);
  expect(')');
  FVN_ADVANCED_TRIGGER_EVENT_COUNTER* node =
      made(m_factory->create_event_counter(type, hold == 1, width, value), position);
  connect(node, input);
  return TERM{node, static_cast<int>(position), SHAPE_CORE};
}

TERM PARSER::parse_shift(size_t position)
{
  expect('(');
  size_t type_position = (skip_space(), m_pos);
  std::string type_word = read_word();
  FVN_SHIFT_TYPE type;
  if (type_word == "logical")
    type = FVN_STYPE_LOGICAL;
  else if (type_word == "rotate")
    type = FVN_STYPE_ROTATE;
  else if (type_word == "arithmetic")
    type = FVN_STYPE_ARITHMETIC;
  else
    fail(type_position, "Expected the shift type 'logical', 'rotate' or 'arithmetic'.");
  expect(',');
  size_t direction_position = (skip_space(), m_pos);
  std::string direction = read_word();
  if (direction != "left" && direction != "right")
    fail(direction_position, "Expected the shift direction 'left' or 'right'.");
  expect(',');
  // Bounded by the widest bus, not by this input, whose width is not known yet.
  int amount = read_count(FVN_MAX_BUS_WIDTH, "shift distance");
  expect(',');
  TERM input = parse_term(nullptr);
  expect(')');
  FVN_ADVANCED_TRIGGER_SHIFT* node = made(m_factory->create_shift(type, amount, direction == "right"), position);
  // shift(logical,left,2,variable(5)) becomes a shift by 2 over a shift by 0 over the value 5. A
  // fixed value needs no such step, as constant(...) already brings its own shift.
  if (input.m_node->get_node_type() == FVN_NTYPE_INPUT_VARIABLE)
  {
    // The editor writes a run-time value under a shift as the result of an
    // inner shift it worked out; keep that shift, with its label.
    FVN_ADVANCED_TRIGGER_SHIFT* inner =
        made(m_factory->create_shift(FVN_STYPE_LOGICAL, 0, false), static_cast<size_t>(input.m_position));
    // The label was put on the value while it was read; it moves to the shift and is cleared below
    // so that it does not appear twice.
    inner->set_name(input.m_node->get_name());
    input.m_node->set_name(std::string());
    connect(inner, input);
    // Changes the local term only; its position still refers to the written value and serves the
    // connect that follows.
    input.m_node = inner;
  }
  connect(node, input);
  return TERM{node, static_cast<int>(position), SHAPE_CORE};
}

TERM PARSER::parse_logical(size_t position, FVN_LOGIC_TYPE operation)
{
  expect('(');
  // Created before its inputs so that each can be connected as soon as it is read. One input is
  // enough, but and() fails, since parse_term finds ')' where a term should start.
  FVN_ADVANCED_TRIGGER_LOGICAL* node = made(m_factory->create_logical(operation), position);
  for (;;)
  {
    connect(node, parse_term(nullptr));
    if (peek() != ',')
      break;
    ++m_pos;
  }
  expect(')');
  return TERM{node, static_cast<int>(position), SHAPE_CORE};
}

// Looks up without inserting; 0, the start of the text, stands in for a node without an entry.
int PARSER::position_of(const FVN_ADVANCED_TRIGGER_BASE* node) const
{
  auto it = m_info.find(node);
  return it == m_info.end() ? 0 : it->second.m_position;
}

// Width of a node from below, 0 when it follows from its consumer: values,
// and bitwise operators and shifts of values only. A value inside a bus is
// one bit wide.
int PARSER::natural_width(const FVN_ADVANCED_TRIGGER_BASE* node)
{
  // Each node is worked out once; otherwise every operator on the way down would walk its whole
  // subtree again.
  auto known = m_natural.find(node);
  if (known != m_natural.end())
    return known->second;
  int width = 1;
  switch (node->get_node_type())
  {
  case FVN_NTYPE_INPUT_CONSTANT:
  case FVN_NTYPE_INPUT_VARIABLE:
    width = 0;
    break;
  case FVN_NTYPE_CONCAT:
    width = 0;
    for (int i = 0; i < node->get_input_count(); ++i)
    {
      const FVN_ADVANCED_TRIGGER_BASE* input = node->get_input_connection_at(i);
      // One input of unknown width makes the whole bus unknown. With a design node, a value and a
      // 3-bit bus as inputs the sum is 1 + 1 + 3 = 5.
      int part = is_value(input->get_node_type()) ? 1 : natural_width(input);
      if (part == 0)
      {
        width = 0;
        break;
      }
      width += part;
    }
    break;
  case FVN_NTYPE_BITWISE:
  case FVN_NTYPE_SHIFT:
    width = 0;
    // Stops at the first input with a width of its own; whether the others agree is left to
    // common_width, which resolve calls for the same node.
    for (int i = 0; i < node->get_input_count() && width == 0; ++i)
      width = natural_width(node->get_input_connection_at(i));
    break;
  // Design nodes, comparisons, detectors, reductions, logical operators and counters all deliver
  // one bit.
  default:
    break;
  }
  m_natural[node] = width;
  return width;
}

// The width the inputs of a comparison or bitwise operator share, 0 when
// none of them has one of its own.
int PARSER::common_width(const FVN_ADVANCED_TRIGGER_BASE* node)
{
  int width = 0;
  for (int i = 0; i < node->get_input_count(); ++i)
  {
    // Values are skipped rather than counted as one bit, because here they adapt to the others: a
    // 4-bit bus beside the value 9 gives 4.
    int part = natural_width(node->get_input_connection_at(i));
    if (part == 0)
      continue;
    if (width != 0 && part != width)
      fail(static_cast<size_t>(position_of(node)), "The inputs of this operator have different widths (" +
                                                       std::to_string(width) + " and " + std::to_string(part) +
                                                       " bits).");
    width = part;
  }
  return width;
}

void PARSER::require_bit_input(const FVN_ADVANCED_TRIGGER_BASE* input)
{
  FVN_NODE_TYPE type = input->get_node_type();
  // A value passes, as resolve then offers it the width 1 and resolve_value accepts just 0 or 1.
  if (is_bus_class(type) && !is_value(type))
    fail(static_cast<size_t>(position_of(input)), "This input is a bus where a single bit is expected.");
}

void PARSER::require_bus_input(const FVN_ADVANCED_TRIGGER_BASE* input)
{
  if (!is_bus_class(input->get_node_type()))
    fail(static_cast<size_t>(position_of(input)), "This input is a single bit where a bus is expected.");
}

// How the editor writes a value: two's complement in a signed comparison;
// as the result of a shift it worked out, the bits of the width (from 64
// bits on a value with a minus sign is read in two's complement too);
// anywhere else unsigned.
enum VALUE_READING
{
  READING_UNSIGNED,
  READING_SIGNED,
  READING_SHIFT_RESULT
};

// Recognises a logical left shift by 0, the form made for constant(...) and for run-time values. A
// null consumer is simply not one.
bool is_worked_out_shift(const FVN_ADVANCED_TRIGGER_BASE* node)
{
  if (!node || node->get_node_type() != FVN_NTYPE_SHIFT)
    return false;
  auto* shift = static_cast<const FVN_ADVANCED_TRIGGER_SHIFT*>(node);
  return shift->get_operation() == FVN_STYPE_LOGICAL && !shift->get_shift_direction() && shift->get_shift_amount() == 0;
}

bool value_fits(VALUE_READING reading, int64_t value, bool negative, int width)
{
  uint64_t bits = static_cast<uint64_t>(value);
  // Shifting by 64 or more is undefined, so such widths are answered without it; 64 stored bits
  // always fit there.
  bool below_width = width >= 64 || bits < (uint64_t(1) << width);
  switch (reading)
  {
  case READING_SIGNED:
    // A literal above the signed 64-bit range reads negative in value.
    if (!negative && value < 0)
      return false;
    if (width >= 64)
      return true;
    // Four bits allow -8 to 7, so 8 is refused here although an unsigned reading takes values up
    // to 15.
    return value >= -(int64_t(1) << (width - 1)) && value < (int64_t(1) << (width - 1));
  case READING_SHIFT_RESULT:
    return width >= 64 || (!negative && below_width);
  case READING_UNSIGNED:
    break;
  }
  return !negative && below_width;
}

// Sets the width, then checks the literal against it in the reading its direct consumer asks for.
// May add a shift above the value, which changes the tree while resolve is walking it.
void PARSER::resolve_value(FVN_ADVANCED_TRIGGER_BASE* node, int width)
{
  size_t position = static_cast<size_t>(position_of(node));
  if (width <= 0)
    fail(position, "The width of this value cannot be determined.");
  auto* value = static_cast<FVN_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node);
  value->set_width(width);
  const FVN_ADVANCED_TRIGGER_BASE* consumer = node->get_output_connection();
  VALUE_READING reading = READING_UNSIGNED;
  // Only the direct consumer counts: a value below a bitwise operator is read unsigned even if the
  // comparison further up is signed.
  if (consumer && is_compare(consumer->get_node_type()) &&
      static_cast<const FVN_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(consumer)->get_signed_mode())
    reading = READING_SIGNED;
  else if (is_worked_out_shift(consumer))
    reading = READING_SHIFT_RESULT;
  bool negative = m_info[node].m_negative;
  if (value_fits(reading, value->get_value(), negative, width))
    return;
  // A run-time value that only a worked-out shift can have written (its
  // bits unsigned in a signed comparison, or a 64-bit result with the top
  // bit set) is that shift's result.
  if (node->get_node_type() == FVN_NTYPE_INPUT_VARIABLE &&
      value_fits(READING_SHIFT_RESULT, value->get_value(), negative, width))
  {
    FVN_ADVANCED_TRIGGER_SHIFT* shift = made(m_factory->create_shift(FVN_STYPE_LOGICAL, 0, false), position);
    shift->set_name(node->get_name());
    node->set_name(std::string());
    // The shift adds a level above the value, so a tree that was just within the depth limit can
    // exceed it here.
    if (!m_factory->insert_above(node, shift))
      fail(position, "The condition is nested more than " + std::to_string(FVN_MAX_TREE_DEPTH) + " levels deep.");
    return;
  }
  // A negative value under a worked-out shift gets the general message instead, since the sign is
  // not what rules it out from 64 bits on.
  if (negative && reading == READING_UNSIGNED)
    fail(position, "A negative value is allowed only in a signed comparison.");
  fail(position, "The value does not fit in " + std::to_string(width) + (width == 1 ? " bit." : " bits."));
}

// Gives every value its width and checks the connection rules, from the
// output down; offered is the width the consumer passes to a node whose
// width follows from it.
void PARSER::resolve(FVN_ADVANCED_TRIGGER_BASE* node, int offered)
{
  FVN_NODE_TYPE type = node->get_node_type();
  // Read once; a shift inserted above a value takes that value's place and leaves the number of
  // inputs as it is.
  int count = node->get_input_count();
  switch (type)
  {
  case FVN_NTYPE_INPUT_CONSTANT:
  case FVN_NTYPE_INPUT_VARIABLE:
    resolve_value(node, offered);
    return;
  case FVN_NTYPE_OUTPUT:
  case FVN_NTYPE_LOGICAL:
  case FVN_NTYPE_EVENT_COUNTER:
    for (int i = 0; i < count; ++i)
    {
      // The class is checked before descending, so a bus in the wrong place is reported as such
      // and not as a width problem.
      require_bit_input(node->get_input_connection_at(i));
      resolve(input_of(node, i), 1);
    }
    return;
  case FVN_NTYPE_CONCAT:
    // A value in a bus is a single bit; anything else brings its own width.
    for (int i = 0; i < count; ++i)
      resolve(input_of(node, i), is_value(node->get_input_connection_at(i)->get_node_type()) ? 1 : 0);
    // Has to follow the loop, because the bus width depends on the widths just given to its
    // values.
    if (node->get_width() > FVN_MAX_BUS_WIDTH)
      fail(static_cast<size_t>(position_of(node)),
           "The bus is wider than " + std::to_string(FVN_MAX_BUS_WIDTH) + " bits.");
    return;
  case FVN_NTYPE_MBPM:
  {
    int width = 0;
    for (int i = 0; i < count; ++i)
    {
      resolve(input_of(node, i), is_value(node->get_input_connection_at(i)->get_node_type()) ? 1 : 0);
      // Fetched again after resolve and only then measured. For a detector over {'a','b','c'} the
      // sum is 3, so its pattern needs three characters.
      width += node->get_input_connection_at(i)->get_width();
    }
    const std::string& pattern = static_cast<const FVN_ADVANCED_TRIGGER_MBPM*>(node)->get_pattern();
    if (static_cast<int>(pattern.size()) != width)
      fail(static_cast<size_t>(position_of(node)), "The pattern has " + std::to_string(pattern.size()) +
                                                       " characters for " + std::to_string(width) + " input bits.");
    return;
  }
  case FVN_NTYPE_COMPARE_CONSTANT:
  case FVN_NTYPE_COMPARE_VARIABLE:
  case FVN_NTYPE_BITWISE:
  case FVN_NTYPE_SHIFT:
  case FVN_NTYPE_UNARY:
  {
    for (int i = 0; i < count; ++i)
      require_bus_input(node->get_input_connection_at(i));
    // In compare({'a','b','c','d'},==,(3&5),cc,uc) the bus gives 4 and the operator 0, so the
    // comparison passes 4 down. The operator finds no width of its own, takes the offered 4 and
    // hands it to 3 and 5.
    int width = common_width(node);
    // Bitwise operators and shifts of values take the width of their
    // consumer; comparisons and reductions have nothing to take it from.
    if (width == 0 && (type == FVN_NTYPE_BITWISE || type == FVN_NTYPE_SHIFT))
      width = offered;
    // Reached by compare(5,==,5,cc,uc), and also by constant(1) inside a bus, since a bus offers 0
    // to anything that is not a bare value.
    if (width == 0)
      fail(static_cast<size_t>(position_of(node)), "The input width of this operator cannot be determined.");
    for (int i = 0; i < count; ++i)
      resolve(input_of(node, i), width);
    // A value is exempt because constant(...) stands for a finished result and may be one bit
    // wide, as when it is compared with a one-bit bus.
    if (type == FVN_NTYPE_SHIFT && width < 2 && !is_value(node->get_input_connection_at(0)->get_node_type()))
      fail(static_cast<size_t>(position_of(node)), "The input of a shift must be wider than 1 bit.");
    return;
  }
  // Leaves of the tree: no inputs to visit and no width to receive.
  case FVN_NTYPE_INPUT_NODE:
  case FVN_NTYPE_IMBPM:
    return;
  }
}

}  // namespace

// Returns true with the finished tree in the factory, or false with the factory empty and the
// first error described. error may be null if the caller does not need the reason.
bool fvn_parse_equation(const std::string& text, FVN_ADVANCED_TRIGGER_FACTORY* factory, FVN_EQUATION_ERROR* error)
{
  if (error)
    *error = FVN_EQUATION_ERROR();
  if (!factory)
  {
    if (error)
    {
      error->m_position = 0;
      error->m_message = "No factory to build the condition in.";
    }
    return false;
  }
  // Whatever the factory held before is dropped even if the new text turns out to be wrong;
  // pointers into the old tree must not be used after this call.
  factory->clear();
  try
  {
    PARSER parser(text, factory);
    parser.parse_equation();
    return true;
  }
  catch (const PARSE_FAILURE& failure)
  {
    // The parser and its maps are already gone here, so no pointer of theirs outlives the nodes.
    // Other exceptions, such as a failed allocation, are not caught and pass to the caller without
    // this cleanup.
    factory->clear();
    if (error)
    {
      error->m_position = failure.m_position;
      error->m_message = failure.m_message;
    }
    return false;
  }
}
