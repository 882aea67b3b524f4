/*
 * Reads a value change dump word by word and turns it into clocked samples. The reader parses the
 * declarations when a dump is opened, then read_changes passes times and values to a handler and
 * can pause at a time and go on later. The sampler is such a handler: it collects the changes of
 * one time, looks for rising clocks, hands each consumer the values from before that time, and
 * then takes the new ones. A dump has to be opened before names are resolved, and slots are needed
 * before consumers can refer to them.
 */
#include "old_capture_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace
{

// Also the first size of the buffer, which fill() enlarges when a single word fills it.
constexpr std::size_t BLOCK_SIZE = 1 << 18;  // bytes read from a file at a time
constexpr int CODE_FIRST = 33;               // identifier codes are printable ASCII, '!' to '~'
constexpr int CODE_RANGE = 94;
// One slot for each code of one character, then one for each code of two: 94 + 94 * 94 = 8930.
// Longer codes go to a map.
constexpr int SHORT_CODE_SLOTS = CODE_RANGE + CODE_RANGE * CODE_RANGE;
// Differs from -1, which means that no variable has the code, so that read_changes can pass over a
// real value for a skipped variable yet refuse an unknown code.
constexpr int SKIPPED_SIGNAL = -2;

// Character classes, built at compile time so that the hot loops pay no
// guard of a function-local static.
struct CHAR_TABLES
{
  bool m_space[256] = {};
  char m_value[256] = {};  // the value a dump character stands for, 0 for none

  constexpr CHAR_TABLES()
  {
    const char spaces[] = {' ', '\t', '\n', '\r', '\v', '\f'};
    for (char c : spaces)
      m_space[static_cast<unsigned char>(c)] = true;
    // Each pair: a character of a dump and the value it stands for.
    const char pairs[] = "0011xxXxuxUxwxWx-xzzZzl0L0h1H1";
    // The table folds the nine-state letters into four values: 'H' becomes '1', 'L' becomes '0',
    // and 'U', 'W' and '-' become 'x'. Characters not listed keep 0, which callers take as "not a
    // value".
    for (int i = 0; pairs[i] != '\0'; i += 2)
      m_value[static_cast<unsigned char>(pairs[i])] = pairs[i + 1];
  }
};

constexpr CHAR_TABLES TABLES{};

inline bool is_space(char c) { return TABLES.m_space[static_cast<unsigned char>(c)]; }
inline char value_char(char c) { return TABLES.m_value[static_cast<unsigned char>(c)]; }

// Cuts the text at 40 characters, because a word from the dump can be very long and would
// otherwise fill the error message.
std::string quoted(const char* text, std::size_t length)
{
  const std::size_t shown = std::min<std::size_t>(length, 40);
  std::string s = "'" + std::string(text, shown);
  if (shown < length)
    s += "...";
  return s + "'";
}

// Accepts digits only, without sign or blank, and leaves *out alone on failure. max must be at
// least 9, or max - d could wrap around.
bool parse_unsigned(const char* text, std::size_t length, uint64_t max, uint64_t* out)
{
  if (length == 0)
    return false;
  uint64_t v = 0;
  for (std::size_t i = 0; i < length; ++i)
  {
    const char c = text[i];
    if (c < '0' || c > '9')
      return false;
    const unsigned d = static_cast<unsigned>(c - '0');
    // Tests for overflow before multiplying. With max 25 and the text "26", v is 2 and d is 6: (25
    // - 6) / 10 is 1, and 2 > 1 refuses it. For "25" the bound is 2, so it passes.
    if (v > (max - d) / 10)
      return false;
    v = v * 10 + d;
  }
  *out = v;
  return true;
}

// The magnitude is held to the largest int, so the negation cannot overflow; the smallest int is
// therefore refused. A lone "-" leaves no digits and fails.
bool parse_signed_int(const std::string& text, int* out)
{
  const bool negative = !text.empty() && text[0] == '-';
  uint64_t v = 0;
  if (!parse_unsigned(text.data() + (negative ? 1 : 0), text.size() - (negative ? 1 : 0),
                      static_cast<uint64_t>(std::numeric_limits<int>::max()), &v))
    return false;
  *out = negative ? -static_cast<int>(v) : static_cast<int>(v);
  return true;
}

// "[7:0]" or "[3]" into msb and lsb.
bool parse_range(const std::string& text, int* msb, int* lsb)
{
  if (text.size() < 3 || text.front() != '[' || text.back() != ']')
    return false;
  const std::string inner = text.substr(1, text.size() - 2);
  const std::size_t colon = inner.find(':');
  if (colon == std::string::npos)
  {
    if (!parse_signed_int(inner, msb))
      return false;
    *lsb = *msb;
    return true;
  }
  return parse_signed_int(inner.substr(0, colon), msb) && parse_signed_int(inner.substr(colon + 1), lsb);
}

// The number of bits [msb:lsb] spans.
int64_t range_span(int msb, int lsb)
{
  const int64_t span = static_cast<int64_t>(msb) - lsb;
  return (span < 0 ? -span : span) + 1;
}

// words[first, end) joined by single blanks.
std::string join_name(const std::vector<std::string>& words, std::size_t first, std::size_t end)
{
  std::string name;
  for (std::size_t i = first; i < end; ++i)
  {
    if (i > first)
      name += ' ';
    name += words[i];
  }
  return name;
}

// Variables of these types carry no bits to sample. They are noted in the header and get no
// signal, and their changes are passed over.
bool is_skipped_type(const std::string& type)
{
  return type == "real" || type == "realtime" || type == "shortreal" || type == "string";
}

}  // namespace

// The token points into the input and has no terminating zero, so the lengths are compared first
// and then exactly that many bytes.
bool OLD_VCD_READER::TOKEN::is(const char* word) const
{
  return std::strlen(word) == m_length && std::memcmp(word, m_text, m_length) == 0;
}

OLD_VCD_READER::OLD_VCD_READER() = default;

OLD_VCD_READER::~OLD_VCD_READER() { reset(); }

// Brings the reader back to its unopened state, so one object can open several dumps in turn. Both
// open functions start here and the destructor ends here, which makes this the one place that
// closes the file. The limits in m_limits are kept.
void OLD_VCD_READER::reset()
{
  if (m_file)
    std::fclose(m_file);
  m_file = nullptr;
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  m_begin = m_end = nullptr;
  m_at_eof = false;
  m_line = 1;
  m_header_done = false;
  m_changes_state = CHANGES_NOT_STARTED;
  m_in_section = false;
  m_have_time = false;
  m_last_time = 0;
  m_raw.clear();
  m_header = VCD_HEADER();
  m_error = VCD_ERROR();
  m_scope_stack.clear();
  m_scope_index.clear();
  m_short_codes.assign(SHORT_CODE_SLOTS, -1);
  m_long_codes.clear();
  m_value.clear();
}

bool OLD_VCD_READER::open_file(const std::string& path, VCD_ERROR* error)
{
  reset();
  // Binary mode keeps the bytes as they are; a carriage return is handled as a blank by the
  // tokenizer.
  m_file = std::fopen(path.c_str(), "rb");
  if (!m_file)
  {
    fail(0, "cannot open " + path + ": " + std::strerror(errno));
  }
  else
  {
    m_buffer.resize(BLOCK_SIZE);
    m_begin = m_end = m_buffer.data();
    read_header();
  }
  if (error)
    *error = m_error;
  return m_header_done;
}

bool OLD_VCD_READER::open_memory(const char* data, std::size_t size, VCD_ERROR* error)
{
  reset();
  // The data is not copied: tokens point straight into the caller's memory, which must stay valid
  // until the changes have been read. With m_at_eof set, fill() never tries to load more.
  m_begin = data;
  m_end = data + size;
  m_at_eof = true;
  read_header();
  if (error)
    *error = m_error;
  return m_header_done;
}

// Keeps the first error only, since later ones are often its consequences: when a word is too
// long, the caller's "not closed by $end" is dropped. It returns false so that callers can report
// and leave in one statement.
bool OLD_VCD_READER::fail(int line, const std::string& message)
{
  if (m_error.m_message.empty())
  {
    m_error.m_line = line;
    m_error.m_message = message;
  }
  return false;
}

// Reads more of the file behind the unread input, keeping the unread input
// (moved to the front of the buffer). False when nothing more came.
bool OLD_VCD_READER::fill()
{
  if (!m_file || m_at_eof)
    return false;
  // The unread bytes have to survive, because next_token calls this in the middle of a word that
  // crosses the end of the buffer.
  const std::size_t keep = static_cast<std::size_t>(m_end - m_begin);
  if (keep == m_buffer.size())
  {
    // One word fills the whole buffer: make room for more of it.
    const std::size_t bigger = std::min<std::size_t>(m_buffer.size() * 2, VCD_MAX_TOKEN_LENGTH + BLOCK_SIZE);
    if (bigger <= m_buffer.size())
      return false;
    std::vector<char> grown(bigger);
    // The old buffer goes away with grown at the end of this block, so m_begin and m_end dangle
    // until they are set again below.
    std::memcpy(grown.data(), m_begin, keep);
    m_buffer.swap(grown);
  }
  else if (keep > 0 && m_begin != m_buffer.data())
  {
    // Source and target may overlap, which memmove allows and memcpy does not.
    std::memmove(m_buffer.data(), m_begin, keep);
  }
  char* base = m_buffer.data();
  const std::size_t got = std::fread(base + keep, 1, m_buffer.size() - keep, m_file);
  m_begin = base;
  m_end = base + keep + got;
  if (got == 0)
  {
    // A read error and a plain end both deliver nothing; ferror tells them apart. The error is
    // recorded here, and next_token checks for it before it hands out a word.
    if (std::ferror(m_file))
      fail(m_line, std::string("cannot read the file: ") + std::strerror(errno));
    m_at_eof = true;
    return false;
  }
  return true;
}

// The next word between blanks; false at the end of the input or on an
// error (m_error set). The word stays valid until the next call.
bool OLD_VCD_READER::next_token(TOKEN* token)
{
  for (;;)
  {
    const char* p = m_begin;
    while (p < m_end && is_space(*p))
    {
      if (*p == '\n')
        ++m_line;
      ++p;
    }
    // Drops the blanks before more is read, so that fill() does not carry them to the front of the
    // buffer.
    m_begin = p;
    if (p < m_end)
      break;
    if (!fill())
      return false;
  }
  // Progress through the word is kept as an offset, because fill() can move the text or replace
  // the buffer, and a pointer would then be stale.
  std::size_t scanned = 0;
  for (;;)
  {
    const char* p = m_begin + scanned;
    while (p < m_end && !is_space(*p))
      ++p;
    scanned = static_cast<std::size_t>(p - m_begin);
    // Checked before more input is fetched, so an endless word is refused here and does not make
    // the buffer grow any further.
    if (scanned > static_cast<std::size_t>(VCD_MAX_TOKEN_LENGTH))
      return fail(m_line, "a word longer than " + std::to_string(VCD_MAX_TOKEN_LENGTH) + " characters");
    if (p < m_end || !fill())
      break;
  }
  // Catches a read error that cut the word short. It also makes errors stick: once one is
  // recorded, no further word is returned.
  if (!m_error.m_message.empty())
    return false;
  token->m_text = m_begin;
  token->m_length = scanned;
  token->m_line = m_line;
  m_begin += scanned;
  return true;
}

bool OLD_VCD_READER::skip_until_end(const char* keyword)
{
  // The keyword was the last word read, so this is still its line; an unclosed section is reported
  // where it began and not at the end of the dump.
  const int line = m_line;
  TOKEN t;
  while (next_token(&t))
  {
    if (t.is("$end"))
      return true;
  }
  return fail(line, std::string(keyword) + " is not closed by $end");
}

bool OLD_VCD_READER::read_text_until_end(const char* keyword, std::string* text)
{
  const int line = m_line;
  text->clear();
  bool cut = false;
  TOKEN t;
  while (next_token(&t))
  {
    if (t.is("$end"))
    {
      if (cut)
        m_header.m_notes.push_back(
            {line, std::string(keyword) + " text cut at " + std::to_string(VCD_MAX_TEXT_LENGTH) + " characters"});
      return true;
    }
    // Counts one extra character for the joining blank. A word that does not fit is dropped, but
    // reading goes on to $end, so that the next section starts at the right place.
    if (text->size() + t.m_length + 1 > static_cast<std::size_t>(VCD_MAX_TEXT_LENGTH))
    {
      cut = true;
      continue;
    }
    if (!text->empty())
      *text += ' ';
    text->append(t.m_text, t.m_length);
  }
  return fail(line, std::string(keyword) + " is not closed by $end");
}

// Blanks are removed first, so "10 ns" and "10ns" both become "10ns", which splits into the number
// "10" and the unit "ns". The result is then factor 10 and exponent -9.
bool OLD_VCD_READER::read_timescale(const TOKEN& at)
{
  std::string text;
  if (!read_text_until_end("$timescale", &text))
    return false;
  std::string compact;
  for (char c : text)
    if (c != ' ')
      compact += c;
  std::size_t digits = 0;
  while (digits < compact.size() && compact[digits] >= '0' && compact[digits] <= '9')
    ++digits;
  const std::string number = compact.substr(0, digits);
  const std::string unit = compact.substr(digits);
  static const struct
  {
    const char* m_unit;
    int m_exponent;
  } units[] = {{"s", 0}, {"ms", -3}, {"us", -6}, {"ns", -9}, {"ps", -12}, {"fs", -15}};
  // The real exponents are 0 or below, so 1 can stand for an unknown unit.
  int exponent = 1;
  for (const auto& u : units)
    if (unit == u.m_unit)
      exponent = u.m_exponent;
  if ((number != "1" && number != "10" && number != "100") || exponent == 1)
    return fail(at.m_line, "the time scale " + quoted(text.data(), text.size()) +
                               " is not 1, 10 or 100 of s, ms, us, ns, ps or fs");
  m_header.m_has_timescale = true;
  m_header.m_timescale_factor = std::stoi(number);
  m_header.m_timescale_exponent = exponent;
  return true;
}

// The words of a declaration up to its $end, each no longer than a name may
// be, and together (with a blank between two) no longer either.
bool OLD_VCD_READER::read_words(const TOKEN& at, const char* keyword, std::vector<std::string>* words)
{
  std::size_t total = 0;
  TOKEN t;
  for (;;)
  {
    if (!next_token(&t))
      return fail(at.m_line, std::string(keyword) + " is not closed by $end");
    if (t.is("$end"))
      return true;
    total += t.m_length + (words->empty() ? 0 : 1);
    if (t.m_length > static_cast<std::size_t>(VCD_MAX_NAME_LENGTH))
      return fail(t.m_line, "a name longer than " + std::to_string(VCD_MAX_NAME_LENGTH) + " characters");
    if (total > static_cast<std::size_t>(VCD_MAX_DECLARATION_LENGTH))
      return fail(at.m_line,
                  std::string(keyword) + " longer than " + std::to_string(VCD_MAX_DECLARATION_LENGTH) + " characters");
    words->push_back(t.str());
  }
}

bool OLD_VCD_READER::read_scope(const TOKEN& at)
{
  std::vector<std::string> words;
  if (!read_words(at, "$scope", &words))
    return false;
  if (words.size() < 2)
    return fail(at.m_line, "$scope takes a kind and a name, then $end");
  if (static_cast<int>(m_scope_stack.size()) >= VCD_MAX_SCOPE_DEPTH)
    return fail(at.m_line, "scopes nested deeper than " + std::to_string(VCD_MAX_SCOPE_DEPTH));
  // -1 stands for the root, so a scope there is looked up in the same way as a nested one.
  const int parent = m_scope_stack.empty() ? -1 : m_scope_stack.back();
  std::string name = join_name(words, 1, words.size());
  // A scope entered again (simulators write the top scope once per
  // $dumpvars argument) is the same scope.
  const auto known = m_scope_index.find({parent, name});
  if (known != m_scope_index.end())
  {
    m_scope_stack.push_back(known->second);
    return true;
  }
  if (static_cast<int>(m_header.m_scopes.size()) >= m_limits.m_max_scopes)
    return fail(at.m_line, "more than " + std::to_string(m_limits.m_max_scopes) + " scopes");
  // The index is the size before the scope is appended. The map, the stack and the later children
  // all refer to the scope by this number, so scopes must not be reordered or removed.
  const int index = static_cast<int>(m_header.m_scopes.size());
  VCD_SCOPE scope;
  scope.m_kind = words[0];
  scope.m_name = name;
  scope.m_parent = parent;
  scope.m_line = at.m_line;
  m_scope_index.emplace(std::make_pair(parent, std::move(name)), index);
  m_scope_stack.push_back(index);
  m_header.m_scopes.push_back(std::move(scope));
  return true;
}

// The signal of an identifier code: its index, SKIPPED_SIGNAL for a skipped
// variable's code, -1 for a code no variable has.
int OLD_VCD_READER::find_signal(const char* code, std::size_t length) const
{
  if (length == 0 || length > static_cast<std::size_t>(VCD_MAX_CODE_LENGTH))
    return -1;
  if (length <= 2)
  {
    // The unsigned subtraction lets one comparison check both ends: a character below '!' wraps to
    // a huge number and fails the test like one above '~'.
    const unsigned a = static_cast<unsigned>(static_cast<unsigned char>(code[0])) - CODE_FIRST;
    if (a >= static_cast<unsigned>(CODE_RANGE))
      return -1;
    if (length == 1)
      return m_short_codes[a];
    const unsigned b = static_cast<unsigned>(static_cast<unsigned char>(code[1])) - CODE_FIRST;
    if (b >= static_cast<unsigned>(CODE_RANGE))
      return -1;
    // Codes of two characters follow the 94 single ones: "!!" is slot 94, "\"!" is 94 + 1 * 94 + 0
    // = 188, and "~~" is 8929, the last.
    return m_short_codes[CODE_RANGE + a * CODE_RANGE + b];
  }
  auto it = m_long_codes.find(std::string(code, length));
  return it == m_long_codes.end() ? -1 : it->second;
}

// Uses the same slots as find_signal but checks nothing, so the code must already be known to hold
// printable ASCII. read_variable makes sure of that before it calls.
void OLD_VCD_READER::set_signal(const std::string& code, int signal)
{
  if (code.size() == 1)
    m_short_codes[static_cast<unsigned char>(code[0]) - CODE_FIRST] = signal;
  else if (code.size() == 2)
    m_short_codes[CODE_RANGE + (static_cast<unsigned char>(code[0]) - CODE_FIRST) * CODE_RANGE +
                  (static_cast<unsigned char>(code[1]) - CODE_FIRST)] = signal;
  else
    m_long_codes[code] = signal;
}

// Turns one $var declaration into a variable and, when its code is new, a signal. Several
// variables can share one signal. The checks that can fail come before anything is added to the
// variables or signals, so a refused declaration leaves neither behind.
bool OLD_VCD_READER::read_variable(const TOKEN& at)
{
  std::vector<std::string> words;
  if (!read_words(at, "$var", &words))
    return false;
  if (words.size() < 4)
    return fail(at.m_line, "$var takes a type, a size, a code and a name, then $end");
  if (static_cast<int>(m_header.m_variables.size()) >= m_limits.m_max_variables)
    return fail(at.m_line, "more than " + std::to_string(m_limits.m_max_variables) + " variables");

  VCD_VARIABLE v;
  v.m_type = words[0];
  v.m_code = words[2];
  v.m_scope = m_scope_stack.empty() ? -1 : m_scope_stack.back();
  v.m_line = at.m_line;
  const bool skipped = is_skipped_type(v.m_type);

  // The words after the code: the name, then its bit range when the last
  // word is one. A word that is no range belongs to the name, which then
  // holds blanks (as a logic analyzer's channel names may).
  std::size_t name_end = words.size();
  std::string range;
  int msb = 0, lsb = 0;
  // More than four words are required so that a name is left over. In "wire 8 ! data [7:0]" the
  // fifth word is the range; in "wire 1 ! [3]" the bracket is the name itself.
  if (words.size() > 4 && parse_range(words.back(), &msb, &lsb))
  {
    range = words.back();
    --name_end;
  }
  v.m_name = join_name(words, 3, name_end);
  if (v.m_name.size() > static_cast<std::size_t>(VCD_MAX_NAME_LENGTH))
    return fail(at.m_line, "a name longer than " + std::to_string(VCD_MAX_NAME_LENGTH) + " characters");

  uint64_t width = 0;
  // A width of 0 is accepted for the skipped types only, as their values are never stored as bits.
  if (!parse_unsigned(words[1].data(), words[1].size(), VCD_MAX_WIDTH, &width) || (width == 0 && !skipped))
    return fail(at.m_line, "the size " + quoted(words[1].data(), words[1].size()) + " of " + v.m_name +
                               " is not a number of bits from 1 to " + std::to_string(VCD_MAX_WIDTH));
  v.m_width = static_cast<int>(width);

  if (v.m_code.size() > static_cast<std::size_t>(VCD_MAX_CODE_LENGTH))
    return fail(at.m_line, "an identifier code longer than " + std::to_string(VCD_MAX_CODE_LENGTH) + " characters");
  for (char c : v.m_code)
    if (static_cast<unsigned char>(c) < CODE_FIRST || static_cast<unsigned char>(c) >= CODE_FIRST + CODE_RANGE)
      return fail(at.m_line, "the identifier code " + quoted(v.m_code.data(), v.m_code.size()) +
                                 " holds a character that is not printable ASCII");

  if (range.empty() && v.m_name.size() > 1 && v.m_name[0] != '\\' && v.m_name.back() == ']')
  {
    // "count[7:0]" written as one word: the trailing bracket is the range
    // when it reads as one of the variable's size; otherwise it is part of
    // the name, as an escaped identifier's brackets are.
    const std::size_t open = v.m_name.rfind('[');
    // The size decides: "count[7:0]" of 8 bits becomes "count" with range 7 to 0, but "mem[3]" of
    // 8 bits keeps its brackets because [3] spans one bit. A bracket at the very start is left
    // alone, so the name cannot become empty.
    if (open != std::string::npos && open > 0 && parse_range(v.m_name.substr(open), &msb, &lsb) &&
        (skipped || range_span(msb, lsb) == static_cast<int64_t>(v.m_width)))
    {
      range = v.m_name.substr(open);
      v.m_name.erase(open);
    }
  }
  if (!range.empty())
  {
    v.m_has_range = true;
    v.m_msb = msb;
    v.m_lsb = lsb;
    // This can fail only for a range written as its own word; one cut from the name has already
    // passed the same test.
    if (!skipped && range_span(msb, lsb) != static_cast<int64_t>(v.m_width))
      return fail(at.m_line, "the bit range " + range + " of " + v.m_name + " does not hold its size of " +
                                 std::to_string(v.m_width) + " bits");
  }

  const int index = static_cast<int>(m_header.m_variables.size());
  const int known = find_signal(v.m_code.data(), v.m_code.size());
  if (skipped)
  {
    // A code stands for either a bit signal or skipped variables, never both, or a change could
    // not be assigned. Several skipped variables may share one.
    if (known >= 0)
      return fail(at.m_line, "the identifier code " + v.m_code + " of the " + v.m_type + " variable " + v.m_name +
                                 " is also a bit variable's");
    m_header.m_notes.push_back({at.m_line, v.m_type + " variable " + m_header.get_scope_path(v.m_scope, '.') +
                                               (v.m_scope >= 0 ? "." : "") + v.m_name + " skipped"});
    v.m_signal = -1;
  }
  else if (known >= 0)
  {
    // A repeated code is another name for the same signal, so it adds no signal, but the widths
    // must agree because one value serves all its variables.
    VCD_SIGNAL& signal = m_header.m_signals[known];
    if (signal.m_width != v.m_width)
      return fail(at.m_line, "the identifier code " + v.m_code + " has " + std::to_string(v.m_width) +
                                 " bits here and " + std::to_string(signal.m_width) + " bits at line " +
                                 std::to_string(m_header.m_variables[signal.m_first_variable].m_line));
    v.m_signal = known;
  }
  else if (known == SKIPPED_SIGNAL)
  {
    return fail(at.m_line, "the identifier code " + v.m_code + " of " + v.m_name + " is also a skipped variable's");
  }
  else
  {
    v.m_signal = static_cast<int>(m_header.m_signals.size());
    // index is the place this variable takes when it is appended below, so the two additions
    // belong together.
    m_header.m_signals.push_back({v.m_code, v.m_width, index});
  }
  // Only a new code is entered; for a known one the table already holds the right answer.
  if (known == -1)
    set_signal(v.m_code, skipped ? SKIPPED_SIGNAL : v.m_signal);
  m_header.m_variables.push_back(std::move(v));
  return true;
}

bool OLD_VCD_READER::finish_header(const TOKEN& at)
{
  // Open scopes are tolerated and merely noted, innermost first. The stack has to be walked before
  // it is cleared.
  for (auto it = m_scope_stack.rbegin(); it != m_scope_stack.rend(); ++it)
    m_header.m_notes.push_back({at.m_line, "scope " + m_header.get_scope_path(*it, '.') + " not closed by $upscope"});
  m_scope_stack.clear();
  m_scope_index.clear();
  int widest = 1;
  for (const VCD_SIGNAL& s : m_header.m_signals)
    widest = std::max(widest, s.m_width);
  // One buffer serves every signal: it fits the widest value plus its terminating zero, so
  // read_value can write without a bounds check.
  m_value.assign(static_cast<std::size_t>(widest) + 1, '\0');
  m_header_done = true;
  return true;
}

// Handles one section per turn. The token's text is valid only until the next word is read, so the
// section readers get the token for its line number and read with tokens of their own.
bool OLD_VCD_READER::read_header()
{
  TOKEN t;
  for (;;)
  {
    if (!next_token(&t))
      return fail(m_line, "the dump ends before $enddefinitions");
    bool ok = true;
    if (t.is("$enddefinitions"))
      return skip_until_end("$enddefinitions") && finish_header(t);
    if (t.is("$date"))
      ok = read_text_until_end("$date", &m_header.m_date);
    else if (t.is("$version"))
      ok = read_text_until_end("$version", &m_header.m_version);
    else if (t.is("$comment"))
      ok = skip_until_end("$comment");
    else if (t.is("$timescale"))
      ok = read_timescale(t);
    else if (t.is("$scope"))
      ok = read_scope(t);
    else if (t.is("$var"))
      ok = read_variable(t);
    else if (t.is("$upscope"))
    {
      if (m_scope_stack.empty())
        return fail(t.m_line, "$upscope without an open $scope");
      m_scope_stack.pop_back();
      ok = skip_until_end("$upscope");
    }
    else if (t.m_text[0] == '$')
    {
      // The keyword is copied because skip_until_end reads on, which may overwrite the token's
      // text, and needs the word afterwards for its message.
      const std::string keyword = t.str();
      m_header.m_notes.push_back({t.m_line, "section " + quoted(t.m_text, t.m_length) + " skipped"});
      ok = skip_until_end(keyword.c_str());
    }
    else if (t.m_text[0] == '#')
      return fail(t.m_line, "value changes start before $enddefinitions");
    else
      return fail(t.m_line, "unexpected " + quoted(t.m_text, t.m_length) + " in the header");
    if (!ok)
      return false;
  }
}

// Writes the value into m_value at exactly the signal's width, most significant bit first and
// zero-terminated. The text must hold at least one character. The result lasts until the next
// call.
bool OLD_VCD_READER::read_value(int signal, const char* text, std::size_t length, int line)
{
  const int width = m_header.m_signals[signal].m_width;
  std::size_t n = length;
  // Surplus leading zeros are harmless: "0000101" for 4 bits becomes "0101". If another character
  // leads while the text is still too long, bits would be lost, so the value is refused.
  while (n > static_cast<std::size_t>(width) && *text == '0')
  {
    ++text;
    --n;
  }
  if (n > static_cast<std::size_t>(width))
    return fail(line, "a value of " + std::to_string(length) + " bits for the " + std::to_string(width) +
                          "-bit signal " + m_header.m_signals[signal].m_code);
  char* out = m_value.data();
  const std::size_t pad = static_cast<std::size_t>(width) - n;
  if (pad > 0)
  {
    // A short value is extended on the left. '0' and '1' extend with '0', x and z with themselves:
    // for 4 bits "10" becomes "0010" and "x1" becomes "xxx1".
    char fill = value_char(text[0]);
    if (fill == '1')
      fill = '0';
    if (fill == 0)
      fill = '0';  // the bad character is reported below
    std::memset(out, fill, pad);
  }
  for (std::size_t i = 0; i < n; ++i)
  {
    const char c = value_char(text[i]);
    if (c == 0)
      return fail(line, quoted(text + i, 1) + " is not a value (0, 1, x, z)");
    out[pad + i] = c;
  }
  out[width] = '\0';
  return true;
}

// Reads until the input ends, an error occurs or the handler refuses a time. After a refusal it
// may be called again and carries on from there, with its position, section and last time kept in
// members. After the end or an error a further call fails.
VCD_READ_RESULT OLD_VCD_READER::read_changes(VCD_CHANGE_HANDLER* handler, VCD_ERROR* error)
{
  auto failed = [&]()
  {
    m_changes_state = CHANGES_ENDED;
    if (error)
      *error = m_error;
    return VCD_READ_FAILED;
  };
  if (!m_header_done)
  {
    fail(0, "the dump was not opened");
    return failed();
  }
  if (m_changes_state == CHANGES_ENDED)
  {
    fail(0, "the value changes were read already");
    return failed();
  }
  if (m_changes_state == CHANGES_PAUSED)
  {
    // Where the handler stopped: the time it refused comes again.
    m_changes_state = CHANGES_READING;
    // The refused time was already consumed from the input, so it is repeated from m_last_time
    // before any of its changes are read.
    if (!handler->on_time(m_last_time))
    {
      m_changes_state = CHANGES_PAUSED;
      return VCD_READ_STOPPED;
    }
  }
  m_changes_state = CHANGES_READING;

  // Ready-made terminated strings for one-bit signals, so that the commonest changes need no copy
  // through m_value.
  static const char scalar_values[4][2] = {"0", "1", "x", "z"};
  std::string& raw = m_raw;  // a vector value, kept while its code is read
  bool& in_section = m_in_section;
  TOKEN t;
  for (;;)
  {
    if (!next_token(&t))
    {
      // next_token returns false both for an error and for the end of the input; only a recorded
      // message tells the two apart.
      if (!m_error.m_message.empty())
        return failed();
      if (in_section)
      {
        fail(m_line, "the dump ends inside a $dump section");
        return failed();
      }
      m_changes_state = CHANGES_ENDED;
      if (error)
        *error = m_error;
      return VCD_READ_END;
    }
    const char first = t.m_text[0];
    if (first == '#')
    {
      uint64_t time = 0;
      if (!parse_unsigned(t.m_text + 1, t.m_length - 1, std::numeric_limits<uint64_t>::max(), &time))
      {
        fail(t.m_line, "the time " + quoted(t.m_text, t.m_length) + " is not a number up to 2^64 - 1");
        return failed();
      }
      // An equal time is allowed; only a step back is refused.
      if (m_have_time && time < m_last_time)
      {
        fail(t.m_line,
             "the time " + std::to_string(time) + " comes after the later time " + std::to_string(m_last_time));
        return failed();
      }
      m_have_time = true;
      // Stored before the handler is asked, because a refused time is repeated from here when
      // reading resumes.
      m_last_time = time;
      if (!handler->on_time(time))
      {
        m_changes_state = CHANGES_PAUSED;
        if (error)
          *error = m_error;
        return VCD_READ_STOPPED;
      }
      continue;
    }
    if (first == 'b' || first == 'B' || first == 'r' || first == 'R' || first == 's' || first == 'S')
    {
      const bool bits = first == 'b' || first == 'B';
      const int value_line = t.m_line;
      // The bits are copied out because reading the code below may move or overwrite the token's
      // text. A real or string value is not needed, so it is not kept.
      if (bits)
        raw.assign(t.m_text + 1, t.m_length - 1);
      if (!next_token(&t))
      {
        fail(value_line, "a value without an identifier code");
        return failed();
      }
      const int signal = find_signal(t.m_text, t.m_length);
      if (signal == -1)
      {
        fail(t.m_line, "unknown identifier code " + quoted(t.m_text, t.m_length));
        return failed();
      }
      if (!bits)
      {
        // Real and string values are valid for skipped variables, where they are dropped without
        // calling the handler. For a bit signal they are an error.
        if (signal >= 0)
        {
          fail(value_line, "a real or string value for the bit signal " + t.str());
          return failed();
        }
        continue;
      }
      if (signal == SKIPPED_SIGNAL)
      {
        fail(value_line, "a bit value for the skipped variable " + t.str());
        return failed();
      }
      if (raw.empty())
      {
        fail(value_line, "an empty vector value");
        return failed();
      }
      if (!read_value(signal, raw.data(), raw.size(), value_line))
        return failed();
      handler->on_value(signal, m_value.data());
      continue;
    }
    if (first == '$')
    {
      if (t.is("$end"))
      {
        if (!in_section)
        {
          fail(t.m_line, "$end without an open section");
          return failed();
        }
        in_section = false;
      }
      else if (t.is("$comment"))
      {
        if (!skip_until_end("$comment"))
          return failed();
      }
      else if (t.is("$dumpvars") || t.is("$dumpall") || t.is("$dumpon") || t.is("$dumpoff"))
      {
        if (in_section)
        {
          fail(t.m_line, quoted(t.m_text, t.m_length) + " inside another $dump section");
          return failed();
        }
        // Changes inside a section take the same path as those outside. The flag only pairs the
        // section with its $end and catches a dump that stops in between.
        in_section = true;
        if (t.is("$dumpon"))
          handler->on_dump_enabled(true);
        else if (t.is("$dumpoff"))
          handler->on_dump_enabled(false);
      }
      else
      {
        const std::string keyword = t.str();
        m_header.m_notes.push_back({t.m_line, "section " + quoted(t.m_text, t.m_length) + " skipped"});
        if (!skip_until_end(keyword.c_str()))
          return failed();
      }
      continue;
    }
    // A scalar change: one value character and the code in one word.
    const char v = value_char(first);
    if (v == 0)
    {
      fail(t.m_line, "unexpected " + quoted(t.m_text, t.m_length));
      return failed();
    }
    if (t.m_length < 2)
    {
      fail(t.m_line, "the value " + quoted(t.m_text, t.m_length) + " has no identifier code");
      return failed();
    }
    const char* code = t.m_text + 1;
    const std::size_t code_length = t.m_length - 1;
    const int signal = find_signal(code, code_length);
    if (signal == -1)
    {
      fail(t.m_line, "unknown identifier code " + quoted(code, code_length));
      return failed();
    }
    if (signal == SKIPPED_SIGNAL)
    {
      fail(t.m_line, "a bit value for the skipped variable " + std::string(code, code_length));
      return failed();
    }
    if (m_header.m_signals[signal].m_width == 1)
    {
      // The table has already reduced the character to '0', '1', 'x' or 'z', so the last choice
      // can only be 'z'.
      handler->on_value(signal, scalar_values[v == '0' ? 0 : v == '1' ? 1 : v == 'x' ? 2 : 3]);
      continue;
    }
    // A single character for a wider signal is extended like a short vector: for 8 bits '1' gives
    // "00000001" and 'x' gives eight x.
    if (!read_value(signal, &first, 1, t.m_line))
      return failed();
    handler->on_value(signal, m_value.data());
  }
}

// ---------------------------------------------------------------- the sampler

namespace
{

// Empty parts are kept, and even an empty text gives one part, so the result always has a last
// element, which resolve relies on.
std::vector<std::string> split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  std::string part;
  for (char c : text)
  {
    if (c == separator)
    {
      parts.push_back(part);
      part.clear();
    }
    else
    {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// "dump.vcd:12: why", or "dump.vcd: why" without a line.
std::string error_text(const std::string& path, const VCD_ERROR& e)
{
  return path + (e.m_line > 0 ? ":" + std::to_string(e.m_line) : std::string()) + ": " + e.m_message;
}

}  // namespace

OLD_DUMP_SAMPLER::OLD_DUMP_SAMPLER() = default;
OLD_DUMP_SAMPLER::~OLD_DUMP_SAMPLER() = default;

bool OLD_DUMP_SAMPLER::open(const std::string& path, const std::string& top_scope, std::string* error)
{
  VCD_ERROR e;
  m_path = path;
  if (!m_reader.open_file(path, &e))
  {
    // A message without a line comes from a file that could not be opened and already names the
    // path, so the path is not added a second time.
    if (error)
      *error = e.m_line > 0 ? error_text(path, e) : e.m_message;
    return false;
  }
  const VCD_HEADER& h = m_reader.get_header();
  m_top.clear();
  // "tb.dut" becomes "tb|dut", the form used for the scope paths below. Empty parts are left out,
  // so stray dots do no harm, and a text without any names selects the whole dump.
  for (const std::string& part : split(top_scope, '.'))
  {
    if (part.empty())
      continue;
    if (!m_top.empty())
      m_top += '|';
    m_top += part;
  }
  bool top_found = m_top.empty();
  for (std::size_t s = 0; s < h.m_scopes.size() && !top_found; ++s)
    top_found = h.get_scope_path(static_cast<int>(s), '|') == m_top;
  if (!top_found)
  {
    if (error)
      *error = path + ": the dump has no scope " + top_scope;
    return false;
  }
  m_names = std::make_unique<VCD_NODE_NAMES>(h);
  // One list of watched bits for each signal, indexed by signal number. resolve fills the lists,
  // so it needs an opened dump.
  m_watch.assign(h.m_signals.size(), {});
  return true;
}

// Gives the slot that follows one bit of the dump, or -1 when the name is not found. A repeated
// name returns its first slot; two different names for the same bit get a slot each.
int OLD_DUMP_SAMPLER::resolve(const std::string& node_name)
{
  const auto known = m_slots_by_name.find(node_name);
  if (known != m_slots_by_name.end())
    return known->second;
  // Each level may be written "entity:instance"; the dump knows the instance.
  std::vector<std::string> parts = split(node_name, '|');
  std::string prefix;
  // The last part is the node's own name and stays as written, so only the levels before it lose
  // their entity: "cpu:u1|count" gives the prefix "u1" and the name "count".
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
  {
    const std::size_t colon = parts[i].rfind(':');
    if (!prefix.empty())
      prefix += '|';
    prefix += colon != std::string::npos ? parts[i].substr(colon + 1) : parts[i];
  }
  // Below the design's top scope first, then from the dump's root.
  VCD_NODE_BIT bit;
  const std::string below_top = m_top.empty() || prefix.empty() ? m_top : m_top + '|' + prefix;
  if (!(!m_top.empty() && m_names->find(below_top, parts.back(), &bit)) && !m_names->find(prefix, parts.back(), &bit))
    return -1;
  const VCD_HEADER& h = m_reader.get_header();
  const VCD_VARIABLE& variable = h.m_variables[static_cast<std::size_t>(bit.m_variable)];
  const int slot = add_external_slot();
  // Values arrive with the most significant bit first, so the offset is counted from the other
  // end: offset 0 of an 8-bit variable is character 7.
  m_watch[static_cast<std::size_t>(variable.m_signal)].push_back({slot, variable.m_width - 1 - bit.m_offset});
  m_slots_by_name[node_name] = slot;
  return slot;
}

// The three arrays share one index and must grow together. Slots are never removed, so a number
// handed out stays valid, and a new slot reads 0.
int OLD_DUMP_SAMPLER::add_external_slot()
{
  m_value.push_back(0);
  m_pending.push_back(0);
  m_dirty.push_back(0);
  return static_cast<int>(m_value.size()) - 1;
}

// Writes the current value directly and marks nothing as changed, so by itself it produces no edge
// in finish_time. Unknown slots are ignored, and the zero slot is protected because unconnected
// inputs read it.
void OLD_DUMP_SAMPLER::set_external(int slot, bool value)
{
  if (slot >= 0 && slot < static_cast<int>(m_value.size()) && slot != m_zero_slot)
    m_value[static_cast<std::size_t>(slot)] = value ? 1 : 0;
}

void OLD_DUMP_SAMPLER::add_consumer(QLS_DUMP_CONSUMER* consumer, int clock_slot, const std::vector<int>& slots)
{
  // The new consumer has no gather list yet, so finish_time must build the lists again before it
  // samples.
  m_gather_ready = false;
  CONSUMER c;
  c.m_consumer = consumer;
  c.m_clock = clock_slot;
  c.m_slots = slots;
  // Rounds up to whole 64-bit words: 64 slots take one word and 65 take two. At least one word is
  // kept, so a consumer without slots still receives a valid pointer.
  c.m_sample.assign(std::max<std::size_t>(1, (slots.size() + 63) / 64), 0);
  m_consumers.push_back(std::move(c));
}

// A slot holds a single bit, so x and z count as 0. Changes wait in m_pending until the time is
// complete, and the last one wins: a clock that goes up and down again within one time gives no
// edge.
void OLD_DUMP_SAMPLER::on_value(int signal, const char* value)
{
  if (m_dump_off)
  {
    // No sample of the design: the values are taken without edges.
    for (const auto& watched : m_watch[static_cast<std::size_t>(signal)])
      m_value[static_cast<std::size_t>(watched.first)] = value[watched.second] == '1' ? 1 : 0;
    return;
  }
  for (const auto& watched : m_watch[static_cast<std::size_t>(signal)])
  {
    const std::size_t slot = static_cast<std::size_t>(watched.first);
    m_pending[slot] = value[watched.second] == '1' ? 1 : 0;
    // The flag keeps a slot from entering the list twice when its signal changes several times in
    // one time.
    if (!m_dirty[slot])
    {
      m_dirty[slot] = 1;
      m_dirty_list.push_back(watched.first);
    }
  }
}

// The changes of one time are all read: hand out the edges it holds, with
// the values before it, then take its values.
void OLD_DUMP_SAMPLER::finish_time()
{
  if (!m_gather_ready)
  {
    // A slot that always reads 0, for the consumers' -1 slots.
    m_zero_slot = add_external_slot();
    for (CONSUMER& c : m_consumers)
    {
      c.m_gather.clear();
      for (int slot : c.m_slots)
        c.m_gather.push_back(static_cast<uint32_t>(slot >= 0 ? slot : m_zero_slot));
    }
    m_gather_ready = true;
  }
  // The first time only supplies starting values. Without this test, a clock that begins at 1
  // would look like a rise from the initial 0.
  if (m_started)
  {
    for (CONSUMER& c : m_consumers)
    {
      if (c.m_clock < 0)
        continue;
      const std::size_t clock = static_cast<std::size_t>(c.m_clock);
      const bool now = m_value[clock] != 0;
      // A clock without a pending change keeps its value, so it cannot rise.
      const bool next = m_dirty[clock] ? m_pending[clock] != 0 : now;
      if (now || !next)
        continue;
      // Slot -1 reads the value kept at the end of m_value, always 0.
      const uint8_t* values = m_value.data();
      const std::size_t n = c.m_slots.size();
      for (std::size_t w = 0; w * 64 < n; ++w)
      {
        uint64_t word = 0;
        const std::size_t end = std::min(n, w * 64 + 64);
        // Slot i goes to bit i % 64 of word i / 64, so entry 70 is bit 6 of word 1. m_gather has
        // already replaced -1 by the zero slot, which spares this loop a test.
        for (std::size_t i = w * 64; i < end; ++i)
          word |= static_cast<uint64_t>(values[c.m_gather[i]]) << (i & 63);
        c.m_sample[w] = word;
      }
      c.m_consumer->on_edge(c.m_sample.data(), m_time);
    }
  }
  // Must come after all consumers were served. A data bit that changes together with the clock is
  // therefore sampled with its old value, as a register would see it, and all consumers see the
  // same state.
  for (int slot : m_dirty_list)
  {
    m_value[static_cast<std::size_t>(slot)] = m_pending[static_cast<std::size_t>(slot)];
    m_dirty[static_cast<std::size_t>(slot)] = 0;
  }
  m_dirty_list.clear();
  m_started = true;
}

// Keeps the dump's switched-off stretch from being taken for clock activity. A $dumpon without an
// earlier $dumpoff changes nothing.
void OLD_DUMP_SAMPLER::on_dump_enabled(bool enabled)
{
  if (!enabled)
  {
    // The edges of the changes before $dumpoff are the design's; from here
    // to the end of the time of $dumpon nothing is sampled.
    if (!m_dump_off && m_open_time)
      finish_time();
    m_dump_off = true;
    // A $dumpoff after a $dumpon within the same time cancels the pending return to sampling.
    m_resuming = false;
  }
  else if (m_dump_off)
  {
    m_resuming = true;
  }
}

bool OLD_DUMP_SAMPLER::on_time(uint64_t time)
{
  if (m_open_time)
  {
    // Runs before m_time is replaced, because the edges found here belong to the time that is
    // ending.
    finish_time();
    m_open_time = false;
    if (m_resuming)
    {
      // The values of the time dumping came on again start the values anew.
      m_dump_off = false;
      m_resuming = false;
    }
    // Asked only after a time is fully processed. m_open_time is then false, so when the reader
    // repeats the refused time, it is opened without asking again; each call to advance can thus
    // make progress.
    if (m_pause && (*m_pause)())
      return false;
  }
  m_open_time = true;
  m_time = time;
  return true;
}

// Reads on until pause returns true between two times, or until the dump ends or fails. The last
// two outcomes are remembered, so later calls repeat them without reading. pause must hold a
// callable function.
OLD_DUMP_SAMPLER::RESULT OLD_DUMP_SAMPLER::advance(const std::function<bool()>& pause)
{
  if (!m_error.empty())
    return FAILED;
  if (m_ended)
    return ENDED;
  // The pointer refers to the caller's function and is cleared right after the read, so it is not
  // kept beyond this call.
  m_pause = &pause;
  VCD_ERROR e;
  const VCD_READ_RESULT r = m_reader.read_changes(this, &e);
  m_pause = nullptr;
  if (r == VCD_READ_STOPPED)
    return PAUSED;
  if (r == VCD_READ_FAILED)
  {
    m_error = error_text(m_path, e);
    return FAILED;
  }
  // No further time follows to close the last one, so its edges are handed out here. After a
  // failure the unfinished time is left out.
  if (m_open_time)
  {
    finish_time();
    m_open_time = false;
  }
  m_ended = true;
  return ENDED;
}
