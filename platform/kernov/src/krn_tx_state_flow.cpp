// The state-based flow of a trigger: its flags, counters and run-time
// configurable options (kept in the trigger's named values), the editor's
// state-machine object, and the checker of the flow language.
//
// The language: a flow is one or more states, "state" name ":" body. A body
// is one statement; "begin" statements "end" makes a block of many.
// Statements: "if" "(" condition ")" statement ["else" statement]; "goto"
// state ";"; "trigger" ";"; "segment_trigger" ";"; "start_store" ";";
// "stop_store" ";"; "increment", "decrement" or "clear" counter ";"; "set" or
// "reset" flag ";". A condition combines condition (trigger level) names,
// flag names and counter comparisons (counter, one of < <= == != >= >, an
// unsigned decimal that fits the counter) with "&&", "||", "!" and
// parentheses. Names are letters, digits and '_', not starting with a digit;
// the words of the language are not names.
#include <kernov/krn_tx.h>

#include <kernov/krn_tree_object.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{

const char* const FLAG_COUNT_KEY = "flow flag count";
const char* const COUNTER_COUNT_KEY = "flow counter count";
const char* const STATE_MACHINE_ATTRIBUTE = "state_machine_flow_expression";
const int DEFAULT_COUNTER_WIDTH = 32;

std::string flag_key(int flag, const char* what) { return "flow flag " + std::to_string(flag) + " " + what; }
std::string counter_key(int counter, const char* what)
{
  return "flow counter " + std::to_string(counter) + " " + what;
}
std::string configurable_key(int option) { return "flow configurable " + std::to_string(option); }

// ---------------------------------------------------------------- flow checker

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

class FLOW_CHECKER
{
public:
  FLOW_CHECKER(const std::string& text, std::set<std::string> conditions, std::set<std::string> flags,
               std::vector<std::pair<std::string, int>> counters)
      : m_conditions(std::move(conditions)), m_flags(std::move(flags)), m_counters(std::move(counters))
  {
    m_ok = tokenize(text);
  }

  bool check()
  {
    // The state names and header lines first: a goto may name a later state.
    for (std::size_t i = 0; i + 1 < m_tokens.size(); ++i)
    {
      if (m_tokens[i].m_kind != TOKEN::NAME || m_tokens[i].m_text != "state")
        continue;
      m_headers.push_back(m_tokens[i].m_line);
      if (m_tokens[i + 1].m_kind == TOKEN::NAME && !is_keyword(m_tokens[i + 1].m_text))
        m_states.insert(m_tokens[i + 1].m_text);
    }
    if (!m_ok)
      return false;
    if (peek().m_kind == TOKEN::END)
      return fail("the flow has no state", peek());
    std::set<std::string> defined;
    while (peek().m_kind != TOKEN::END)
    {
      if (!expect_word("state"))
        return false;
      const TOKEN& name = peek();
      if (name.m_kind != TOKEN::NAME || is_keyword(name.m_text))
        return fail("a state name is expected after \"state\"", name);
      if (!defined.insert(name.m_text).second)
        return fail("the state " + name.m_text + " is defined twice", name);
      next();
      if (!expect_sign(":") || !statement())
        return false;
    }
    return true;
  }

  const std::string& get_message() const { return m_message; }
  int get_line() const { return m_line; }
  // The header lines of the states met, in order.
  const std::vector<int>& get_headers() const { return m_headers; }

private:
  bool tokenize(const std::string& text)
  {
    int line = 1;
    std::size_t i = 0;
    while (i < text.size())
    {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n')
      {
        ++line;
        ++i;
        continue;
      }
      if (std::isspace(c))
      {
        ++i;
        continue;
      }
      TOKEN token;
      token.m_line = line;
      if (std::isalpha(c) || c == '_')
      {
        token.m_kind = TOKEN::NAME;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
          token.m_text += text[i++];
      }
      else if (std::isdigit(c))
      {
        token.m_kind = TOKEN::NUMBER;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
          token.m_text += text[i++];
      }
      else
      {
        static const char* const SIGNS[] = {"&&", "||", "!=", "==", "<=", ">=", "!", "<", ">", "(", ")", ";", ":"};
        token.m_kind = TOKEN::SIGN;
        for (const char* sign : SIGNS)
        {
          if (text.compare(i, std::char_traits<char>::length(sign), sign) == 0)
          {
            token.m_text = sign;
            break;
          }
        }
        if (token.m_text.empty())
        {
          m_line = line;
          m_message = c < 0x80 && std::isprint(c) ? std::string("the character '") + text[i] + "' is not allowed here"
                                                  : std::string("a character that is not allowed here");
          return false;
        }
        i += token.m_text.size();
      }
      m_tokens.push_back(token);
    }
    TOKEN end;
    end.m_line = line;
    m_tokens.push_back(end);
    return true;
  }

  const TOKEN& peek() const { return m_tokens[m_position]; }
  const TOKEN& next() { return m_tokens[m_position < m_tokens.size() - 1 ? m_position++ : m_position]; }
  bool is_word(const char* word) const { return peek().m_kind == TOKEN::NAME && peek().m_text == word; }
  bool is_sign(const char* sign) const { return peek().m_kind == TOKEN::SIGN && peek().m_text == sign; }

  static std::string shown(const TOKEN& token)
  {
    return token.m_kind == TOKEN::END ? std::string("the end of the flow") : "\"" + token.m_text + "\"";
  }
  bool fail(const std::string& message, const TOKEN& at)
  {
    m_message = message;
    m_line = at.m_line;
    return false;
  }
  bool expect_word(const char* word)
  {
    if (!is_word(word))
      return fail(std::string("\"") + word + "\" is expected, not " + shown(peek()), peek());
    next();
    return true;
  }
  bool expect_sign(const char* sign)
  {
    if (!is_sign(sign))
      return fail(std::string("\"") + sign + "\" is expected, not " + shown(peek()), peek());
    next();
    return true;
  }

  int counter_width(const std::string& name) const
  {
    for (const auto& counter : m_counters)
    {
      if (counter.first == name)
        return counter.second;
    }
    return 0;
  }

  bool statement()
  {
    const TOKEN& token = peek();
    if (token.m_kind != TOKEN::NAME)
      return fail("a statement is expected, not " + shown(token), token);
    const std::string word = token.m_text;
    next();
    if (word == "begin")
    {
      while (!is_word("end"))
      {
        if (peek().m_kind == TOKEN::END || is_word("state"))
          return fail("\"end\" is missing for the \"begin\" on line " + std::to_string(token.m_line), peek());
        if (!statement())
          return false;
      }
      next();
      return true;
    }
    if (word == "if")
    {
      if (!expect_sign("(") || !condition() || !expect_sign(")") || !statement())
        return false;
      if (is_word("else"))
      {
        next();
        return statement();
      }
      return true;
    }
    if (word == "goto")
    {
      const TOKEN& target = peek();
      if (target.m_kind != TOKEN::NAME || m_states.count(target.m_text) == 0)
        return fail("\"goto\" names no state of the flow: " + shown(target), target);
      next();
      return expect_sign(";");
    }
    if (word == "trigger" || word == "segment_trigger" || word == "start_store" || word == "stop_store")
      return expect_sign(";");
    if (word == "increment" || word == "decrement" || word == "clear")
    {
      const TOKEN& counter = peek();
      if (counter.m_kind != TOKEN::NAME || counter_width(counter.m_text) == 0)
        return fail("\"" + word + "\" names no counter: " + shown(counter), counter);
      next();
      return expect_sign(";");
    }
    if (word == "set" || word == "reset")
    {
      const TOKEN& flag = peek();
      if (flag.m_kind != TOKEN::NAME || m_flags.count(flag.m_text) == 0)
        return fail("\"" + word + "\" names no flag: " + shown(flag), flag);
      next();
      return expect_sign(";");
    }
    if (word == "else")
      return fail("\"else\" without \"if\"", token);
    return fail("\"" + word + "\" is no statement", token);
  }

  bool condition()
  {
    if (!conjunction())
      return false;
    while (is_sign("||"))
    {
      next();
      if (!conjunction())
        return false;
    }
    return true;
  }

  bool conjunction()
  {
    if (!unary())
      return false;
    while (is_sign("&&"))
    {
      next();
      if (!unary())
        return false;
    }
    return true;
  }

  bool unary()
  {
    if (is_sign("!"))
    {
      next();
      return unary();
    }
    if (is_sign("("))
    {
      next();
      return condition() && expect_sign(")");
    }
    const TOKEN& name = peek();
    if (name.m_kind != TOKEN::NAME || is_keyword(name.m_text))
      return fail("a condition, flag or counter is expected, not " + shown(name), name);
    next();
    if (m_conditions.count(name.m_text) != 0 || m_flags.count(name.m_text) != 0)
      return true;
    const int width = counter_width(name.m_text);
    if (width == 0)
      return fail("\"" + name.m_text + "\" is no condition, flag or counter of the trigger", name);
    static const char* const COMPARISONS[] = {"<", "<=", "==", "!=", ">=", ">"};
    bool compared = false;
    for (const char* comparison : COMPARISONS)
      compared = compared || is_sign(comparison);
    if (!compared)
      return fail("the counter " + name.m_text + " is compared with a number", peek());
    next();
    const TOKEN& number = peek();
    if (number.m_kind != TOKEN::NUMBER)
      return fail("a number is expected, not " + shown(number), number);
    // The value must fit the counter's width (leading zeros aside).
    const std::size_t first = number.m_text.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? std::string("0") : number.m_text.substr(first);
    const uint64_t limit = (uint64_t(1) << width) - 1;
    uint64_t value = 0;
    const bool short_enough = digits.size() <= 10;
    for (std::size_t d = 0; short_enough && d < digits.size(); ++d)
      value = value * 10 + static_cast<uint64_t>(digits[d] - '0');
    if (!short_enough || value > limit)
      return fail("the value " + number.m_text + " does not fit the " + std::to_string(width) + " bits of " +
                      name.m_text,
                  number);
    next();
    return true;
  }

  std::set<std::string> m_conditions;
  std::set<std::string> m_flags;
  std::vector<std::pair<std::string, int>> m_counters;
  std::set<std::string> m_states;
  std::vector<TOKEN> m_tokens;
  std::size_t m_position = 0;
  std::vector<int> m_headers;
  bool m_ok = true;
  std::string m_message;
  int m_line = 0;
};

}  // namespace

// ---------------------------------------------------------------- flags and counters

int KRN_TX_TRIGGER::get_flag_count() const { return get_int_value(FLAG_COUNT_KEY, 0); }

bool KRN_TX_TRIGGER::set_flag_count(int count)
{
  return count >= 0 && count <= KRN_MAX_FLOW_RESOURCES && set_int_value(FLAG_COUNT_KEY, count);
}

const char* KRN_TX_TRIGGER::get_flag(int flag, int* initial) const
{
  if (flag < 0 || flag >= get_flag_count())
    return nullptr;
  if (initial)
    *initial = get_int_value(flag_key(flag, "initial").c_str(), 0);
  const char* name = get_text_value(flag_key(flag, "name").c_str());
  if (name)
    return name;
  // The default name, kept for the life of the process.
  static std::vector<std::string> defaults;
  while (static_cast<int>(defaults.size()) <= flag)
    defaults.push_back("f" + std::to_string(defaults.size() + 1));
  return defaults[static_cast<std::size_t>(flag)].c_str();
}

int KRN_TX_TRIGGER::get_counter_count() const { return get_int_value(COUNTER_COUNT_KEY, 0); }

bool KRN_TX_TRIGGER::set_counter_count(int count)
{
  return count >= 0 && count <= KRN_MAX_FLOW_RESOURCES && set_int_value(COUNTER_COUNT_KEY, count);
}

const char* KRN_TX_TRIGGER::get_counter(int counter, int* width, unsigned* initial) const
{
  if (counter < 0 || counter >= get_counter_count())
    return nullptr;
  if (width)
    *width = get_int_value(counter_key(counter, "width").c_str(), DEFAULT_COUNTER_WIDTH);
  if (initial)
    *initial = static_cast<unsigned>(get_int_value(counter_key(counter, "initial").c_str(), 0));
  const char* name = get_text_value(counter_key(counter, "name").c_str());
  if (name)
    return name;
  static std::vector<std::string> defaults;
  while (static_cast<int>(defaults.size()) <= counter)
    defaults.push_back("c" + std::to_string(defaults.size() + 1));
  return defaults[static_cast<std::size_t>(counter)].c_str();
}

namespace
{

// Whether a flag or counter other than the one given already has the name.
bool is_name_taken(const KRN_TX_TRIGGER& trigger, const char* name, int own_flag, int own_counter)
{
  for (int i = 0; i < trigger.get_flag_count(); ++i)
  {
    if (i != own_flag && std::string(trigger.get_flag(i, nullptr)) == name)
      return true;
  }
  for (int i = 0; i < trigger.get_counter_count(); ++i)
  {
    if (i != own_counter && std::string(trigger.get_counter(i, nullptr, nullptr)) == name)
      return true;
  }
  return false;
}

}  // namespace

bool KRN_TX_TRIGGER::set_flag(int flag, const char* name, const int* initial)
{
  if (flag < 0 || flag >= get_flag_count() || (name && (!*name || is_name_taken(*this, name, flag, -1))) ||
      (initial && *initial != 0 && *initial != 1))
    return false;
  if (name && !set_text_value(flag_key(flag, "name").c_str(), name))
    return false;
  return !initial || set_int_value(flag_key(flag, "initial").c_str(), *initial);
}

bool KRN_TX_TRIGGER::set_counter(int counter, const char* name, const int* width, const unsigned* initial)
{
  if (counter < 0 || counter >= get_counter_count() || (name && (!*name || is_name_taken(*this, name, -1, counter))))
    return false;
  int new_width = 0;
  unsigned new_initial = 0;
  get_counter(counter, &new_width, &new_initial);
  if (width)
    new_width = *width;
  if (initial)
    new_initial = *initial;
  if (new_width < 1 || new_width > 32 || (new_width < 32 && new_initial >= (1u << new_width)))
    return false;
  if (name && !set_text_value(counter_key(counter, "name").c_str(), name))
    return false;
  return set_int_value(counter_key(counter, "width").c_str(), new_width) &&
         set_int_value(counter_key(counter, "initial").c_str(), static_cast<int>(new_initial));
}

bool KRN_TX_TRIGGER::is_configurable(int option) const
{
  return get_int_value(configurable_key(option).c_str(), 0) != 0;
}

bool KRN_TX_TRIGGER::set_configurable(int option, bool on)
{
  return set_int_value(configurable_key(option).c_str(), on ? 1 : 0);
}

// ---------------------------------------------------------------- the state machine

KRN_TX_TREE_OBJECT* KRN_TX_TRIGGER::edit_state_machine(KRN_TX_TREE_OBJECT** previous)
{
  if (previous)
    *previous = nullptr;
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  if (!s || !get_state_machine(true))
    return nullptr;
  if (s->state_machine.use_count() > 1)
  {
    KRN_TREE_REF fresh = m_instance->get_tx_session()->make_tree_ref(KRN_TREE_CHILD_STATE_MACHINE);
    if (!fresh)
      return nullptr;
    if (previous)
      *previous = s->state_machine->get_object();
    // The power-up trigger that shares the flow goes on sharing it.
    const KRN_TREE_REF old = s->state_machine;
    for (KRN_TX_TRIGGER* trigger : {m_instance->get_trigger(), m_instance->get_power_up_trigger()})
    {
      KRN_TRIGGER_SETUP* other = trigger->setup_for_edit();
      if (other && other->state_machine == old)
        other->state_machine = fresh;
    }
  }
  touch();
  return s->state_machine->get_object();
}

void KRN_TX_TRIGGER::set_state_machine_modified()
{
  if (setup_for_edit())
    touch();
}

bool KRN_TX_TRIGGER::check_state_machine(std::string* message, int* line, int* state, int* state_line)
{
  // The text as the setup file keeps it; a trigger without a flow has the default one.
  std::string text = "state ST1:\ntrigger;";
  if (KRN_TX_TREE_OBJECT* object = get_state_machine(false))
  {
    const KRN_TREE_STORE store = krn_capture_store(object, KRN_TREE_CHILD_STATE_MACHINE);
    for (const auto& attribute : store.top.attributes)
    {
      if (attribute.first == STATE_MACHINE_ATTRIBUTE)
        text = attribute.second;
    }
  }
  std::set<std::string> conditions;
  for (int level = 0; level < get_trigger_level_count(); ++level)
    conditions.insert(get_trigger_level_name(level));
  std::set<std::string> flags;
  for (int i = 0; i < get_flag_count(); ++i)
    flags.insert(get_flag(i, nullptr));
  std::vector<std::pair<std::string, int>> counters;
  for (int i = 0; i < get_counter_count(); ++i)
  {
    int width = 0;
    const char* name = get_counter(i, &width, nullptr);
    counters.emplace_back(name, width);
  }
  FLOW_CHECKER checker(text, conditions, flags, counters);
  const bool valid = checker.check();
  if (message)
    *message = valid ? std::string() : checker.get_message();
  if (line)
    *line = valid ? 0 : checker.get_line();
  // Place the line in the block of the last state that starts at or before it.
  int found_state = 0;
  int found_line = 0;
  const std::vector<int>& headers = checker.get_headers();
  for (int s = 0; !valid && s < static_cast<int>(headers.size()); ++s)
  {
    if (headers[static_cast<std::size_t>(s)] <= checker.get_line())
    {
      found_state = s;
      found_line = checker.get_line() - headers[static_cast<std::size_t>(s)];
    }
  }
  if (state)
    *state = found_state;
  if (state_line)
    *state_line = found_line;
  return valid;
}
