// The flow language's lexer and parser (docs/state-flow.md). The lexer takes
// the longest sign at each place ("<=" before "<", "!=" before "!"); the
// parser descends the grammar once, resolving every name as it meets it, so
// that the error it gives is the first one in the text.
#include <kernov/krn_flow.h>

#include "krn_flow_keys.h"

#include <kernov/krn_model.h>
#include <kernov/krn_tree_object.h>
#include <kernov/krn_types.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace
{

// One lexical unit with the line it starts on. A default token is END with an empty text, which
// the lexer puts after the last real one.
struct TOKEN
{
  enum KIND
  {
    NAME,
    NUMBER,
    SIGN,
    END
  } m_kind = END;
  std::string m_text;
  int m_line = 1;
};

// Words with a fixed meaning, refused as state names and as operands in a condition.
const char* const KEYWORDS[] = {
    "state",       "begin",      "end",       "if",        "else",  "goto", "trigger", "segment_trigger",
    "start_store", "stop_store", "increment", "decrement", "clear", "set",  "reset"};

bool is_keyword(const std::string& word)
{
  for (const char* keyword : KEYWORDS)
  {
    if (word == keyword)
      return true;
  }
  return false;
}

// Longest first, so that a sign is never cut short.
const char* const SIGNS[] = {"&&", "||", "!=", "==", "<=", ">=", "!", "<", ">", "(", ")", ";", ":"};

// The whole text of a sign is compared with these, so their order is free, unlike that of SIGNS.
const struct
{
  const char* m_sign;
  KRN_FLOW_COMPARISON m_comparison;
} COMPARISONS[] = {{"<", KRN_FLOW_LESS},          {"<=", KRN_FLOW_LESS_EQUAL},   {"==", KRN_FLOW_EQUAL},
                   {"!=", KRN_FLOW_NOT_EQUAL},    {">=", KRN_FLOW_GREATER_EQUAL}, {">", KRN_FLOW_GREATER}};

// Letters, digits, '_', and every byte of a UTF-8 sequence (names may hold
// letters of any script).
bool is_name_byte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
// Digits are kept apart from name bytes because a name may contain one but not start with one:
// "12ab" is read as the number 12 followed by the name ab.
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Line breaks are left out, since the lexer has to count them.
bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A parser for one text, used once: the constructor splits it into tokens, parse() walks them with
// m_position, and after a failure get_error() tells what went wrong. Each method that meets an
// error records it through fail() and returns false, and its callers return at once, so the first
// error is the one kept.
class FLOW_PARSER
{
public:
  // The resources are held by reference and must outlive the parser. A lexical error is remembered
  // in m_ok and comes out when parse() is called.
  FLOW_PARSER(const std::string& text, const KRN_FLOW_RESOURCES& resources) : m_resources(resources)
  {
    m_ok = tokenize(text);
  }

  bool parse(KRN_FLOW_PROGRAM* program)
  {
    if (!m_ok)
      return false;
    // Every header first: a goto may name a state defined further down.
    for (std::size_t i = 0; i + 2 < m_tokens.size(); ++i)
    {
      // States are numbered in text order, so the number is also the place in m_states once the
      // text has parsed. A repeated name does not replace the first entry; the loop below reports
      // it as defined twice.
      if (is_word_at(i, "state") && m_tokens[i + 1].m_kind == TOKEN::NAME && !is_keyword(m_tokens[i + 1].m_text) &&
          m_tokens[i + 2].m_kind == TOKEN::SIGN && m_tokens[i + 2].m_text == ":")
        m_state_index.emplace(m_tokens[i + 1].m_text, static_cast<int>(m_state_index.size()));
    }
    if (peek().m_kind == TOKEN::END)
      return fail("the flow has no state", m_position);
    while (peek().m_kind != TOKEN::END)
    {
      const std::size_t header = m_position;
      if (!expect_word("state"))
        return false;
      const TOKEN& name = peek();
      if (name.m_kind != TOKEN::NAME || is_keyword(name.m_text))
        return fail("a state name is expected after \"state\", not " + shown(name), m_position);
      if (!krn_is_within_length(name.m_text.c_str(), KRN_MAX_NAME_LENGTH))
        return fail("a state name is longer than " + std::to_string(KRN_MAX_NAME_LENGTH) + " characters", m_position);
      // States are compared with those already finished, so the error points at the second
      // definition.
      for (const KRN_FLOW_STATE& state : program->m_states)
      {
        if (state.m_name == name.m_text)
          return fail("the state " + name.m_text + " is defined twice", m_position);
      }
      if (program->m_states.size() >= static_cast<std::size_t>(KRN_MAX_FLOW_STATES))
        return fail("a flow has at most " + std::to_string(KRN_MAX_FLOW_STATES) + " states", header);
      KRN_FLOW_STATE state;
      state.m_name = name.m_text;
      state.m_line = m_tokens[header].m_line;
      next();
      if (!expect_sign(":"))
        return false;
      // The error is put on the ":" just passed. Put on the next token, which may be the following
      // "state", it would be charged to the wrong state by get_error().
      if (peek().m_kind == TOKEN::END || is_word("state"))
        return fail("the state " + state.m_name + " has no statement", m_position - 1);
      int gotos = 0;
      // A state's body is exactly one statement; several need begin and end. The goto count starts
      // again at 0 for each state.
      if (!statement(0, &gotos, &state.m_body))
        return false;
      program->m_states.push_back(std::move(state));
    }
    return true;
  }

  // Fills the error record: the line, and the state whose header is the last
  // one at or before the token at fault.
  void get_error(KRN_FLOW_ERROR* error) const
  {
    error->m_message = m_message;
    error->m_line = m_line;
    error->m_state = 0;
    error->m_state_line = 0;
    int state = -1;
    // After a lexical error m_error_token is one past the last token, hence the separate bound on
    // the size.
    for (std::size_t i = 0; i < m_tokens.size() && i <= m_error_token; ++i)
    {
      if (is_word_at(i, "state"))
      {
        ++state;
        error->m_state = state;
        error->m_state_line = m_line - m_tokens[i].m_line;
      }
    }
  }

private:
  bool tokenize(const std::string& text)
  {
    int line = 1;
    std::size_t i = 0;
    while (i < text.size())
    {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n' || c == '\r')
      {
        // "\r\n" is one break.
        ++line;
        i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        continue;
      }
      if (is_blank(c))
      {
        ++i;
        continue;
      }
      TOKEN token;
      token.m_line = line;
      // The first byte decides the kind of token. Bytes from 0x80 up count as name bytes, so what
      // reaches the sign branch is ASCII.
      if (is_name_byte(c))
      {
        token.m_kind = TOKEN::NAME;
        const std::size_t start = i;
        while (i < text.size() &&
               (is_name_byte(static_cast<unsigned char>(text[i])) || is_digit(static_cast<unsigned char>(text[i]))))
          ++i;
        token.m_text = text.substr(start, i - start);
      }
      else if (is_digit(c))
      {
        token.m_kind = TOKEN::NUMBER;
        const std::size_t start = i;
        while (i < text.size() && is_digit(static_cast<unsigned char>(text[i])))
          ++i;
        token.m_text = text.substr(start, i - start);
      }
      else
      {
        token.m_kind = TOKEN::SIGN;
        for (const char* sign : SIGNS)
        {
          if (text.compare(i, std::strlen(sign), sign) == 0)
          {
            token.m_text = sign;
            break;
          }
        }
        if (token.m_text.empty())
        {
          // The faulty character has no token, so the record is filled in by hand: fail() would
          // look up a line in m_tokens at a place that does not exist.
          m_line = line;
          m_error_token = m_tokens.size();
          // Control characters are not quoted in the message, as they would not show.
          m_message = c >= 0x20 && c < 0x7F ? std::string("the character '") + text[i] + "' is not allowed here"
                                            : std::string("a character that is not allowed here");
          return false;
        }
        i += token.m_text.size();
      }
      m_tokens.push_back(std::move(token));
    }
    // The closing END token lets peek() work at the end of the text and gives errors there the
    // last line number.
    TOKEN end;
    end.m_line = line;
    m_tokens.push_back(end);
    return true;
  }

  bool is_word_at(std::size_t i, const char* word) const
  {
    return m_tokens[i].m_kind == TOKEN::NAME && m_tokens[i].m_text == word;
  }
  const TOKEN& peek() const { return m_tokens[m_position]; }
  // Stops at the END token, so m_position remains a valid index however often this is called.
  void next()
  {
    if (m_position + 1 < m_tokens.size())
      ++m_position;
  }
  bool is_word(const char* word) const { return is_word_at(m_position, word); }
  bool is_sign(const char* sign) const { return peek().m_kind == TOKEN::SIGN && peek().m_text == sign; }

  static std::string shown(const TOKEN& token)
  {
    return token.m_kind == TOKEN::END ? std::string("the end of the flow") : "\"" + token.m_text + "\"";
  }
  // Returns false in every case, so that a caller can record an error and leave with one return
  // statement.
  bool fail(const std::string& message, std::size_t at)
  {
    m_message = message;
    m_line = m_tokens[at].m_line;
    m_error_token = at;
    return false;
  }
  bool expect_word(const char* word)
  {
    if (!is_word(word))
      return fail(std::string("\"") + word + "\" is expected, not " + shown(peek()), m_position);
    next();
    return true;
  }
  bool expect_sign(const char* sign)
  {
    if (!is_sign(sign))
      return fail(std::string("\"") + sign + "\" is expected, not " + shown(peek()), m_position);
    next();
    return true;
  }
  // Returns true when the limit is passed: fail() gives false, which is negated. The limit bounds
  // the recursion of statements and conditions, so a long run of "(" or "!" cannot exhaust the
  // stack.
  bool too_deep(int depth)
  {
    return depth > KRN_MAX_FLOW_NESTING &&
           !fail("the flow nests deeper than " + std::to_string(KRN_MAX_FLOW_NESTING) + " levels", m_position);
  }

  // The three find methods return the first match, or -1 for none; the position found becomes the
  // index stored in the program.
  int find(const std::vector<std::string>& names, const std::string& name) const
  {
    for (std::size_t i = 0; i < names.size(); ++i)
    {
      if (names[i] == name)
        return static_cast<int>(i);
    }
    return -1;
  }
  int find_flag(const std::string& name) const
  {
    for (std::size_t i = 0; i < m_resources.m_flags.size(); ++i)
    {
      if (m_resources.m_flags[i].m_name == name)
        return static_cast<int>(i);
    }
    return -1;
  }
  int find_counter(const std::string& name) const
  {
    for (std::size_t i = 0; i < m_resources.m_counters.size(); ++i)
    {
      if (m_resources.m_counters[i].m_name == name)
        return static_cast<int>(i);
    }
    return -1;
  }

  // One statement. *gotos: the most gotos on a path to it, then through it.
  bool statement(int depth, int* gotos, KRN_FLOW_STATEMENT* out)
  {
    if (too_deep(depth))
      return false;
    // The reference stays good after next(), since the tokens do not change once the lexer is
    // done. The position is kept so that later errors can point back at the statement's first
    // word.
    const TOKEN& token = peek();
    const std::size_t at = m_position;
    out->m_line = token.m_line;
    if (token.m_kind != TOKEN::NAME)
      return fail("a statement is expected, not " + shown(token), at);
    const std::string word = token.m_text;
    next();
    if (word == "begin")
    {
      out->m_kind = KRN_FLOW_STATEMENT::BLOCK;
      while (!is_word("end"))
      {
        // A new "state" or the end of the text shows that the block was not closed. Without this
        // test the error would be about an unexpected statement and not about the open "begin".
        if (peek().m_kind == TOKEN::END || is_word("state"))
          return fail("\"end\" is missing for the \"begin\" on line " + std::to_string(out->m_line), m_position);
        // The element is added first and filled in place; nothing else is appended to this vector
        // until the recursive call returns, so the pointer holds.
        out->m_statements.emplace_back();
        // The same counter goes through all statements of the block, as they lie on one path:
        // "goto A; goto B;" in a block is refused at the second goto.
        if (!statement(depth + 1, gotos, &out->m_statements.back()))
          return false;
      }
      next();
      return true;
    }
    if (word == "if")
    {
      out->m_kind = KRN_FLOW_STATEMENT::IF;
      // Branches exclude each other, so each starts from the count before the if, and the largest
      // result goes on. After "if (a) goto X; else trigger;" the branches give 1 and 0, so the
      // count is 1 and a goto later in the same block is refused.
      const int before = *gotos;
      int most = before;
      for (;;)
      {
        // Conditions and statements are added in pairs, so condition i guards statement i. A final
        // else adds a statement alone, which shows as one statement more than there are
        // conditions.
        out->m_conditions.emplace_back();
        out->m_statements.emplace_back();
        int branch = before;
        if (!expect_sign("(") || !condition(depth + 1, &out->m_conditions.back()) || !expect_sign(")") ||
            !statement(depth + 1, &branch, &out->m_statements.back()))
          return false;
        most = std::max(most, branch);
        // An inner if has already taken any "else" that follows it, so an else belongs to the
        // nearest if.
        if (!is_word("else"))
          break;
        next();
        // "else if" goes round the loop again and does not recurse, so a long chain fills one flat
        // IF statement and adds no nesting depth.
        if (is_word("if"))
        {
          next();
          continue;
        }
        // The else branch; without one, the path past the if keeps its gotos.
        out->m_statements.emplace_back();
        branch = before;
        if (!statement(depth + 1, &branch, &out->m_statements.back()))
          return false;
        most = std::max(most, branch);
        break;
      }
      *gotos = most;
      return true;
    }
    out->m_kind = KRN_FLOW_STATEMENT::ACTION;
    // The operand is looked at but not yet taken. For an action without one, this token is the ";"
    // itself.
    const TOKEN& operand = peek();
    const std::size_t operand_at = m_position;
    if (word == "goto")
    {
      out->m_action = KRN_FLOW_GOTO;
      const auto state = m_state_index.find(operand.m_text);
      if (operand.m_kind != TOKEN::NAME || state == m_state_index.end())
        return fail("\"goto\" names no state of the flow: " + shown(operand), operand_at);
      // With at most one goto on any path, the next state is never in doubt. The error points at
      // the goto word and not at its operand.
      if (*gotos > 0)
        return fail("a second \"goto\" on one path (goto " + operand.m_text + ")", at);
      ++*gotos;
      // The number comes from the scan of headers, so the target state may not have been parsed
      // yet.
      out->m_target = state->second;
      next();
      return expect_sign(";");
    }
    // Three groups by operand: none, a counter or a flag. A new action word must also go into
    // KEYWORDS, or it would be accepted as a state name.
    static const struct
    {
      const char* m_word;
      KRN_FLOW_ACTION m_action;
    } PLAIN[] = {{"trigger", KRN_FLOW_TRIGGER},
                 {"segment_trigger", KRN_FLOW_SEGMENT_TRIGGER},
                 {"start_store", KRN_FLOW_START_STORE},
                 {"stop_store", KRN_FLOW_STOP_STORE}},
      ON_COUNTER[] = {{"increment", KRN_FLOW_INCREMENT}, {"decrement", KRN_FLOW_DECREMENT}, {"clear", KRN_FLOW_CLEAR}},
      ON_FLAG[] = {{"set", KRN_FLOW_SET}, {"reset", KRN_FLOW_RESET}};
    for (const auto& plain : PLAIN)
    {
      if (word == plain.m_word)
      {
        out->m_action = plain.m_action;
        return expect_sign(";");
      }
    }
    for (const auto& on_counter : ON_COUNTER)
    {
      if (word == on_counter.m_word)
      {
        out->m_action = on_counter.m_action;
        // The target is an index into the counters of the resources, so the program has to be used
        // with the same resources it was parsed with. This holds for flags too.
        out->m_target = operand.m_kind == TOKEN::NAME ? find_counter(operand.m_text) : -1;
        if (out->m_target < 0)
          return fail("\"" + word + "\" names no counter: " + shown(operand), operand_at);
        next();
        return expect_sign(";");
      }
    }
    for (const auto& on_flag : ON_FLAG)
    {
      if (word == on_flag.m_word)
      {
        out->m_action = on_flag.m_action;
        out->m_target = operand.m_kind == TOKEN::NAME ? find_flag(operand.m_text) : -1;
        if (out->m_target < 0)
          return fail("\"" + word + "\" names no flag: " + shown(operand), operand_at);
        next();
        return expect_sign(";");
      }
    }
    // These words have a place in the grammar but cannot start a statement, so each gets a message
    // of its own before the general one.
    if (word == "else")
      return fail("\"else\" without \"if\"", at);
    if (word == "end")
      return fail("\"end\" without \"begin\"", at);
    if (word == "state")
      return fail("a statement is expected, not \"state\"", at);
    return fail("\"" + word + "\" is no statement", at);
  }

  // cond ::= and { "||" and }
  bool condition(int depth, KRN_FLOW_CONDITION* out)
  {
    if (too_deep(depth))
      return false;
    // The first operand goes into a local, as it is not known yet whether an OR is needed. A lone
    // operand is moved out unwrapped, so "a" gives no OR node with a single child.
    KRN_FLOW_CONDITION first;
    if (!conjunction(depth, &first))
      return false;
    if (!is_sign("||"))
    {
      *out = std::move(first);
      return true;
    }
    out->m_kind = KRN_FLOW_CONDITION::OR;
    out->m_operands.push_back(std::move(first));
    while (is_sign("||"))
    {
      next();
      out->m_operands.emplace_back();
      // "&&" binds tighter because it is parsed one level down: "a || b && c" becomes OR of a and
      // (AND of b and c). Operands side by side share one depth.
      if (!conjunction(depth, &out->m_operands.back()))
        return false;
    }
    return true;
  }

  // and ::= not { "&&" not }
  bool conjunction(int depth, KRN_FLOW_CONDITION* out)
  {
    // Same pattern as in condition(): an AND node is made only when a "&&" follows.
    KRN_FLOW_CONDITION first;
    if (!negation(depth, &first))
      return false;
    if (!is_sign("&&"))
    {
      *out = std::move(first);
      return true;
    }
    out->m_kind = KRN_FLOW_CONDITION::AND;
    out->m_operands.push_back(std::move(first));
    while (is_sign("&&"))
    {
      next();
      out->m_operands.emplace_back();
      if (!negation(depth, &out->m_operands.back()))
        return false;
    }
    return true;
  }

  // not ::= "!" not | "(" cond ")" | CONDITION | FLAG | COUNTER cmp NUMBER
  bool negation(int depth, KRN_FLOW_CONDITION* out)
  {
    if (too_deep(depth))
      return false;
    if (is_sign("!"))
    {
      next();
      out->m_kind = KRN_FLOW_CONDITION::NOT;
      out->m_operands.emplace_back();
      // The recursion takes a whole comparison as its operand, so "!c == 3" means NOT (c == 3).
      return negation(depth + 1, &out->m_operands.back());
    }
    if (is_sign("("))
    {
      next();
      // Parentheses leave no node of their own; the inner condition is written straight into out.
      return condition(depth + 1, out) && expect_sign(")");
    }
    const TOKEN& name = peek();
    const std::size_t name_at = m_position;
    if (name.m_kind != TOKEN::NAME || is_keyword(name.m_text))
      return fail("a condition, flag or counter is expected, not " + shown(name), name_at);
    next();
    // Looks at the sign after the name before the name is resolved, because both outcomes below
    // need it: conditions and flags must not be compared, counters must be.
    const bool compared = peek().m_kind == TOKEN::SIGN &&
                          std::any_of(std::begin(COMPARISONS), std::end(COMPARISONS),
                                      [this](const auto& c) { return peek().m_text == c.m_sign; });
    // A name of two classes is the first of: condition, flag, counter.
    out->m_index = find(m_resources.m_conditions, name.m_text);
    out->m_kind = KRN_FLOW_CONDITION::LEVEL;
    if (out->m_index < 0)
    {
      out->m_index = find_flag(name.m_text);
      out->m_kind = KRN_FLOW_CONDITION::FLAG;
    }
    if (out->m_index >= 0)
    {
      if (compared)
        return fail("only a counter is compared with a number, not " + name.m_text, m_position);
      return true;
    }
    out->m_index = find_counter(name.m_text);
    out->m_kind = KRN_FLOW_CONDITION::COMPARE;
    if (out->m_index < 0)
      return fail("\"" + name.m_text + "\" is no condition, flag or counter of the trigger", name_at);
    if (!compared)
      return fail("the counter " + name.m_text + " must be compared with a number, not " + shown(peek()), m_position);
    for (const auto& comparison : COMPARISONS)
    {
      if (peek().m_text == comparison.m_sign)
        out->m_comparison = comparison.m_comparison;
    }
    next();
    const TOKEN& number = peek();
    if (number.m_kind != TOKEN::NUMBER)
      return fail("a number is expected, not " + shown(number), m_position);
    // The value must fit the counter's width (leading zeros aside).
    const int width = m_resources.m_counters[static_cast<std::size_t>(out->m_index)].m_width;
    // "007" becomes "7", and a text of zeros alone becomes "0", so leading zeros do not count
    // towards the digit limit below.
    const std::size_t first = number.m_text.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? std::string("0") : number.m_text.substr(first);
    // Worked out in 64 bits so that a width of 32 does not shift by the full size of the type:
    // width 8 gives 255, width 32 gives 4294967295.
    const uint64_t limit = (uint64_t(1) << std::min(std::max(width, 1), 32)) - 1;
    uint64_t value = 0;
    // The largest 32-bit value has 10 digits. Longer numbers are refused unread, and any 10 digits
    // fit in 64 bits, so the sum cannot wrap round to a small value that would pass.
    const bool short_enough = digits.size() <= 10;
    for (std::size_t d = 0; short_enough && d < digits.size(); ++d)
      value = value * 10 + static_cast<uint64_t>(digits[d] - '0');
    if (!short_enough || value > limit)
      return fail("the value " + number.m_text + " does not fit the " + std::to_string(width) + " bits of " +
                      name.m_text,
                  m_position);
    // Nothing is lost in the cast, as the limit is at most the largest 32-bit value.
    out->m_value = static_cast<uint32_t>(value);
    next();
    return true;
  }

  const KRN_FLOW_RESOURCES& m_resources;
  // State name to its number in text order, filled by parse() before the first statement is read.
  std::map<std::string, int> m_state_index;
  std::vector<TOKEN> m_tokens;
  std::size_t m_position = 0;
  bool m_ok = true;
  std::string m_message;
  int m_line = 0;
  // Index of the token at fault, from which get_error() works out the state.
  std::size_t m_error_token = 0;
};

}  // namespace

// Both output pointers may be null. The flow is parsed into a local program, so after a failure
// the caller's program is untouched and holds no half-read states; after a success the caller's
// error record is reset.
bool krn_parse_flow(const std::string& text, const KRN_FLOW_RESOURCES& resources, KRN_FLOW_PROGRAM* program,
                    KRN_FLOW_ERROR* error)
{
  FLOW_PARSER parser(text, resources);
  KRN_FLOW_PROGRAM parsed;
  if (!parser.parse(&parsed))
  {
    if (error)
      parser.get_error(error);
    return false;
  }
  if (error)
    *error = KRN_FLOW_ERROR();
  if (program)
    *program = std::move(parsed);
  return true;
}

std::string krn_flow_text(const KRN_TRIGGER_SETUP& setup)
{
  const KRN_TREE_STORE* store = setup.state_machine_pending.get();
  // Declared outside the block below because store may point to it until the end of the function.
  KRN_TREE_STORE captured;
  // A live state machine object wins over the pending store, and its attributes are captured anew
  // at each call.
  if (setup.state_machine && setup.state_machine->get_object())
  {
    captured = krn_capture_store(setup.state_machine->get_object(), KRN_TREE_CHILD_STATE_MACHINE);
    store = &captured;
  }
  if (store)
  {
    for (const auto& attribute : store->top.attributes)
    {
      if (attribute.first == krn_flow_keys::state_machine_attribute())
        return attribute.second;
    }
  }
  // Reached when there is no store or it lacks the attribute: a complete flow of one state that
  // triggers at once, so callers get a text that parses.
  return "state ST1:\ntrigger;";
}

// Collects the names the parser resolves against from the setup's value maps, with a default for
// each missing key. The order matters: a parsed program refers to conditions, flags and counters
// by their place in these vectors.
KRN_FLOW_RESOURCES krn_flow_resources(const KRN_TRIGGER_SETUP& setup)
{
  auto int_value = [&setup](const std::string& key, int absent)
  {
    const auto it = setup.int_values.find(key);
    return it == setup.int_values.end() ? absent : it->second;
  };
  auto text_value = [&setup](const std::string& key, const std::string& absent)
  {
    const auto it = setup.text_values.find(key);
    return it == setup.text_values.end() ? absent : it->second;
  };
  KRN_FLOW_RESOURCES resources;
  // One condition per trigger level, so a condition's index is its level number.
  for (std::size_t level = 0; level < setup.levels.size(); ++level)
  {
    const int l = static_cast<int>(level);
    resources.m_conditions.push_back(
        text_value(krn_flow_keys::level_name(l), krn_flow_keys::default_level_name(l)));
  }
  // A count outside the range is pulled to its nearest end: -3 gives no flags, and too large a
  // count gives the maximum.
  const int flags = std::min(std::max(int_value(krn_flow_keys::flag_count(), 0), 0), int(KRN_MAX_FLOW_RESOURCES));
  for (int i = 0; i < flags; ++i)
  {
    KRN_FLOW_RESOURCES::FLAG flag;
    flag.m_name = text_value(krn_flow_keys::flag(i, "name"), krn_flow_keys::default_flag_name(i));
    flag.m_initial = int_value(krn_flow_keys::flag(i, "initial"), 0) != 0;
    resources.m_flags.push_back(flag);
  }
  const int counters =
      std::min(std::max(int_value(krn_flow_keys::counter_count(), 0), 0), int(KRN_MAX_FLOW_RESOURCES));
  for (int i = 0; i < counters; ++i)
  {
    KRN_FLOW_RESOURCES::COUNTER counter;
    counter.m_name = text_value(krn_flow_keys::counter(i, "name"), krn_flow_keys::default_counter_name(i));
    // The width is held to 1..32, so 0 becomes 1 and 40 becomes 32; the value has to fit a
    // uint32_t.
    counter.m_width = std::min(std::max(int_value(krn_flow_keys::counter(i, "width"),
                                                  krn_flow_keys::DEFAULT_COUNTER_WIDTH),
                                        1),
                               32);
    counter.m_initial = static_cast<uint32_t>(int_value(krn_flow_keys::counter(i, "initial"), 0));
    // An initial value too large for the counter keeps its low bits: 20 in a 4-bit counter becomes
    // 4. Width 32 is passed over, since shifting a 32-bit value by 32 is undefined and there is
    // nothing to cut.
    if (counter.m_width < 32)
      counter.m_initial &= (uint32_t(1) << counter.m_width) - 1;
    resources.m_counters.push_back(counter);
  }
  return resources;
}
