/*
 * Parses a value change dump from a file or from memory: first the header, with its scopes,
 * variables and signals, then the times and values that go to a handler. Both open calls reset the
 * reader and read the header at once, and only then can changes be read. Words come from
 * next_token, which scans the unread window between m_begin and m_end and lets fill bring in more
 * of the file. Declarations fill tables from identifier code to signal, and the change steps look
 * codes up there. Each failure goes through fail, which keeps the first message, so outer layers
 * may report again without hiding the cause.
 */
#include "vcd/vcd_reader.h"
#include "vcd/vcd_reader_direct.h"

#include <fileio/fio_read_file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace
{

constexpr int CODE_FIRST = 33;  // identifier codes are printable ASCII, '!' to '~'
constexpr int CODE_RANGE = 94;
// One table for both short lengths: slots 0 to 93 for one-character codes, then 94 * 94 = 8836 for
// two-character codes.
constexpr int SHORT_CODE_SLOTS = CODE_RANGE + CODE_RANGE * CODE_RANGE;
constexpr int CODE3_SLOTS = CODE_RANGE * CODE_RANGE * CODE_RANGE;
// Must differ from -1, which marks a code that no variable has; callers test for the two
// separately.
constexpr int SKIPPED_SIGNAL = -2;

using vcd_detail::is_space;
using vcd_detail::value_char;

// Shows at most 40 characters, so a very long word does not swell the message.
std::string quoted(const char* text, std::size_t length)
{
  const std::size_t shown = std::min<std::size_t>(length, 40);
  std::string s = "'" + std::string(text, shown);
  if (shown < length)
    s += "...";
  return s + "'";
}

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
    // Tests the limit before multiplying, so v never wraps. With max 255 and v 25, digit 5 passes
    // as (255 - 5) / 10 is 25, and digit 6 fails as 249 / 10 is 24. The subtraction needs max to
    // be at least 9.
    if (v > (max - d) / 10)
      return false;
    v = v * 10 + d;
  }
  *out = v;
  return true;
}

bool parse_signed_int(const std::string& text, int* out)
{
  const bool negative = !text.empty() && text[0] == '-';
  uint64_t v = 0;
  // The magnitude is held to the largest int, so the negation below cannot overflow; the smallest
  // int itself is refused. A lone "-" leaves no digits and fails.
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
  // msb may already be written when the second half fails, so callers must use the outputs only
  // after true.
  return parse_signed_int(inner.substr(0, colon), msb) && parse_signed_int(inner.substr(colon + 1), lsb);
}

// The number of bits [msb:lsb] spans.
int64_t range_span(int msb, int lsb)
{
  // Taken in 64 bits because the difference of two ints can exceed an int. Both [7:0] and [0:7]
  // span 8.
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

// Types whose variables are listed in the header but get no signal; their value changes are read
// and passed over.
bool is_skipped_type(const std::string& type)
{
  return type == "real" || type == "realtime" || type == "shortreal" || type == "string";
}

}  // namespace

std::string VCD_ERROR::get_text() const
{
  if (m_line <= 0)
    return m_message;
  return "line " + std::to_string(m_line) + ": " + m_message;
}

std::string VCD_HEADER::get_scope_path(int scope, char separator) const
{
  std::vector<int> chain;
  // Collects the scopes from the inside out, so the path is joined in reverse below. An index
  // outside the list, such as -1 for no scope, gives an empty path. The walk ends because
  // read_scope gives each scope a parent with a lower index.
  for (int s = scope; s >= 0 && s < static_cast<int>(m_scopes.size()); s = m_scopes[s].m_parent)
    chain.push_back(s);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
  {
    if (!path.empty())
      path += separator;
    path += m_scopes[*it].m_name;
  }
  return path;
}

std::string VCD_HEADER::get_full_name(int variable, char separator) const
{
  if (variable < 0 || variable >= static_cast<int>(m_variables.size()))
    return std::string();
  const VCD_VARIABLE& v = m_variables[variable];
  std::string path = get_scope_path(v.m_scope, separator);
  if (!path.empty())
    path += separator;
  return path + v.m_name;
}

bool VCD_READER::TOKEN::is(const char* word) const
{
  // The word in the buffer has no terminator, so the lengths must agree before the bytes are
  // compared.
  return std::strlen(word) == m_length && std::memcmp(word, m_text, m_length) == 0;
}

VCD_READER::VCD_READER() = default;

VCD_READER::~VCD_READER() { reset(); }

// Returns the reader to its unopened state, closing the file if one is open; the open calls and
// the destructor rely on it. The limits are left as they are. The widths, scalar table and word
// buffer are not cleared here, since finish_header rebuilds them for the next header.
void VCD_READER::reset()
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
  m_code3.clear();
  m_code3.shrink_to_fit();
  // An empty table and a false flag make set_fast_codes build anew, so targets cached for an
  // earlier dump cannot match by chance.
  m_fast.clear();
  m_fast_targets = false;
  m_targets = nullptr;
  m_long_codes.clear();
  m_value.clear();
}

bool VCD_READER::open_file(const std::string& path, VCD_ERROR* error)
{
  reset();
  // Never waits on a FIFO or a device, and refuses what is not a regular file.
  std::string reason;
  m_file = fio_fopen_for_reading(path, &reason);
  if (!m_file)
  {
    fail(0, "cannot open " + path + ": " + reason);
  }
  else
  {
    // At least 16 bytes whatever the limits say, so a zero or negative block size still leaves
    // room to read into.
    m_buffer.resize(static_cast<std::size_t>(std::max(16, m_limits.m_block_size)));
    m_begin = m_end = m_buffer.data();
    skip_byte_order_mark();
    read_header();
  }
  if (error)
    *error = m_error;
  // Set only at the end of finish_header, so a header that failed halfway reports false here.
  return m_header_done;
}

// Reads straight from the caller's bytes without copying them, so they must stay in place until
// the last change is read. With the end of input already marked, fill returns false at once.
bool VCD_READER::open_memory(const char* data, std::size_t size, VCD_ERROR* error)
{
  reset();
  m_begin = data;
  m_end = data + size;
  m_at_eof = true;
  skip_byte_order_mark();
  read_header();
  if (error)
    *error = m_error;
  return m_header_done;
}

// Keeps only the first error: a read fault noted by fill is not replaced by the "not closed by
// $end" that follows from it. The result is false so that a caller can report and return in one
// statement.
bool VCD_READER::fail(int line, const std::string& message)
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
bool VCD_READER::fill()
{
  if (!m_file || m_at_eof)
    return false;
  const std::size_t keep = static_cast<std::size_t>(m_end - m_begin);
  if (keep == m_buffer.size())
  {
    // One word fills the whole buffer: make room for more of it.
    const std::size_t bigger = std::min<std::size_t>(
        m_buffer.size() * 2, VCD_MAX_TOKEN_LENGTH + static_cast<std::size_t>(std::max(16, m_limits.m_block_size)));
    if (bigger <= m_buffer.size())
      return false;
    std::vector<char> grown(bigger);
    std::memcpy(grown.data(), m_begin, keep);
    m_buffer.swap(grown);
  }
  else if (keep > 0 && m_begin != m_buffer.data())
  {
    // The old and new places may overlap, hence memmove. Pointers into the earlier window no
    // longer hold after this, and the text of the last token may be overwritten.
    std::memmove(m_buffer.data(), m_begin, keep);
  }
  char* base = m_buffer.data();
  const std::size_t got = std::fread(base + keep, 1, m_buffer.size() - keep, m_file);
  m_begin = base;
  m_end = base + keep + got;
  if (got == 0)
  {
    // A read error also gives zero bytes; it is recorded here so that it is not taken for the
    // plain end of the file.
    if (std::ferror(m_file))
      fail(m_line, std::string("cannot read the file: ") + std::strerror(errno));
    m_at_eof = true;
    return false;
  }
  return true;
}

// The next word between blanks; false at the end of the input or on an
// error (m_error set). The word stays valid until the next call.
bool VCD_READER::next_token(TOKEN* token)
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
    // The blanks are given up before fill is called, so they are not carried to the front of the
    // buffer.
    m_begin = p;
    if (p < m_end)
      break;
    if (!fill())
      return false;
  }
  // Kept as an offset from m_begin, because fill may move the word. It also lets the scan go on
  // from where it stopped instead of starting the word again.
  std::size_t scanned = 0;
  for (;;)
  {
    const char* p = m_begin + scanned;
    while (p < m_end && !is_space(*p))
      ++p;
    scanned = static_cast<std::size_t>(p - m_begin);
    if (scanned > static_cast<std::size_t>(VCD_MAX_TOKEN_LENGTH))
      return fail(m_line, "a word longer than " + std::to_string(VCD_MAX_TOKEN_LENGTH) + " characters");
    // A word that runs up to the end of the input is accepted as whole when fill has no more to
    // give.
    if (p < m_end || !fill())
      break;
  }
  // fill may have stopped on a read error, in which case the word could be cut short and must not
  // be used.
  if (!m_error.m_message.empty())
    return false;
  token->m_text = m_begin;
  token->m_length = scanned;
  token->m_line = m_line;
  m_begin += scanned;
  return true;
}

// Remembers the line it began on, so that an unclosed section is reported where it starts and not
// at the end of the input.
bool VCD_READER::skip_until_end(const char* keyword)
{
  const int line = m_line;
  TOKEN t;
  while (next_token(&t))
  {
    if (t.is("$end"))
      return true;
  }
  return fail(line, std::string(keyword) + " is not closed by $end");
}

bool VCD_READER::read_text_until_end(const char* keyword, std::string* text, bool* was_cut)
{
  const int line = m_line;
  text->clear();
  bool cut = false;
  TOKEN t;
  while (next_token(&t))
  {
    if (t.is("$end"))
    {
      if (was_cut)
        *was_cut = cut;
      if (cut)
        m_header.m_notes.push_back(
            {line, std::string(keyword) + " text cut at " + std::to_string(VCD_MAX_TEXT_LENGTH) + " characters"});
      return true;
    }
    // Counts one more for the blank between words. A word that does not fit is left out whole and
    // reading goes on to $end, so a later, shorter word may still be added.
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

bool VCD_READER::read_timescale(const TOKEN& at)
{
  std::string text;
  bool cut = false;
  if (!read_text_until_end("$timescale", &text, &cut))
    return false;
  // Blanks are dropped so that "10 ns" and "10ns" read alike: the digits give 10 and the rest
  // gives the unit "ns".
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
  // Marks an unknown unit, since the exponents in the table are zero or negative.
  int exponent = 1;
  for (const auto& u : units)
    if (unit == u.m_unit)
      exponent = u.m_exponent;
  const char* const allowed = " is not 1, 10 or 100 of s, ms, us, ns, ps or fs";
  // Refused before the parts are looked at, because a text with words left out might still read as
  // a good scale.
  if (cut)
    return fail(at.m_line, "the time scale is longer than " + std::to_string(VCD_MAX_TEXT_LENGTH) +
                               " characters, and so" + allowed);
  if ((number != "1" && number != "10" && number != "100") || exponent == 1)
  {
    // A long text is told by its parts, each quoted whole or by its start.
    if (text.size() > 40)
      return fail(at.m_line, "the time scale of " + std::to_string(digits) + " digits " +
                                 quoted(number.data(), number.size()) + " and the unit " +
                                 quoted(unit.data(), unit.size()) + allowed);
    return fail(at.m_line, "the time scale " + quoted(text.data(), text.size()) + allowed);
  }
  m_header.m_has_timescale = true;
  // The number is one of three short strings by now, so the conversion cannot throw.
  m_header.m_timescale_factor = std::stoi(number);
  m_header.m_timescale_exponent = exponent;
  return true;
}

// The words of a declaration up to its $end, each no longer than a name may
// be, and together (with a blank between two) no longer either.
bool VCD_READER::read_words(const TOKEN& at, const char* keyword, std::vector<std::string>* words)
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
    // Stored as a string of its own, because the token's text does not outlast the next read.
    words->push_back(t.str());
  }
}

bool VCD_READER::read_scope(const TOKEN& at)
{
  std::vector<std::string> words;
  if (!read_words(at, "$scope", &words))
    return false;
  if (words.size() < 2)
    return fail(at.m_line, "$scope takes a kind and a name, then $end");
  if (static_cast<int>(m_scope_stack.size()) >= VCD_MAX_SCOPE_DEPTH)
    return fail(at.m_line, "scopes nested deeper than " + std::to_string(VCD_MAX_SCOPE_DEPTH));
  const int parent = m_scope_stack.empty() ? -1 : m_scope_stack.back();
  // All words after the kind make the name, so a name with blanks is kept whole.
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
  const int index = static_cast<int>(m_header.m_scopes.size());
  VCD_SCOPE scope;
  scope.m_kind = words[0];
  scope.m_name = name;
  scope.m_parent = parent;
  scope.m_line = at.m_line;
  // The name is moved away here, which is why the scope took its copy first. The index equals the
  // place the scope gets in m_scopes two lines on.
  m_scope_index.emplace(std::make_pair(parent, std::move(name)), index);
  m_scope_stack.push_back(index);
  m_header.m_scopes.push_back(std::move(scope));
  return true;
}

// The signal of an identifier code: its index, SKIPPED_SIGNAL for a skipped
// variable's code, -1 for a code no variable has. Codes of up to three
// characters are found by direct index, longer ones by hash.
int VCD_READER::find_signal(const char* code, std::size_t length) const
{
  // Any length beyond the limit is answered at once, before a string is built for the hash lookup.
  if (length == 0 || length > static_cast<std::size_t>(VCD_MAX_CODE_LENGTH))
    return -1;
  if (length <= 3)
    return code_signal(code, length);
  auto it = m_long_codes.find(std::string(code, length));
  return it == m_long_codes.end() ? -1 : it->second;
}

// Relies on read_variable having checked that each character lies from '!' to '~', since the
// characters are used as base-94 digits. The code "!" goes to slot 0, and "!A", with digits 0 and
// 32, to slot 94 + 0 + 32 = 126.
void VCD_READER::set_signal(const std::string& code, int signal)
{
  auto digit = [&](std::size_t i) { return static_cast<unsigned char>(code[i]) - CODE_FIRST; };
  if (code.size() == 1)
    m_short_codes[digit(0)] = signal;
  else if (code.size() == 2)
    m_short_codes[CODE_RANGE + digit(0) * CODE_RANGE + digit(1)] = signal;
  else if (code.size() == 3)
  {
    // The table of 94^3 = 830584 entries is made only when the first three-character code comes.
    if (m_code3.empty())
      m_code3.assign(CODE3_SLOTS, -1);
    m_code3[(digit(0) * CODE_RANGE + digit(1)) * CODE_RANGE + digit(2)] = signal;
  }
  else
    m_long_codes[code] = signal;
}

bool VCD_READER::read_variable(const TOKEN& at)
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
  // With just four words the last is the name even when it looks like a range, so "wire 1 ! [0]"
  // declares a variable named "[0]".
  if (words.size() > 4 && parse_range(words.back(), &msb, &lsb))
  {
    range = words.back();
    --name_end;
  }
  v.m_name = join_name(words, 3, name_end);
  if (v.m_name.size() > static_cast<std::size_t>(VCD_MAX_NAME_LENGTH))
    return fail(at.m_line, "a name longer than " + std::to_string(VCD_MAX_NAME_LENGTH) + " characters");

  uint64_t width = 0;
  // A skipped type may give size 0, since no bits are kept for it; a bit variable needs at least
  // one.
  if (!parse_unsigned(words[1].data(), words[1].size(), VCD_MAX_WIDTH, &width) || (width == 0 && !skipped))
    return fail(at.m_line, "the size " + quoted(words[1].data(), words[1].size()) + " of " + v.m_name +
                               " is not a number of bits from 1 to " + std::to_string(VCD_MAX_WIDTH));
  v.m_width = static_cast<int>(width);

  if (v.m_code.size() > static_cast<std::size_t>(VCD_MAX_CODE_LENGTH))
    return fail(at.m_line, "an identifier code longer than " + std::to_string(VCD_MAX_CODE_LENGTH) + " characters");
  // Keeps the digits of set_signal inside its tables; a character outside the range would index
  // past them.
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
    // For size 8, "count[7:0]" splits, as the range spans 8 bits. "mem[3]" of size 8 stays whole,
    // as [3:3] spans only one. A skipped type has no size to compare, so a readable range is
    // enough.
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
    // A range written as its own word must match the size, and a mismatch is an error. One joined
    // to the name has already been checked and is merely left in the name when it does not match.
    if (!skipped && range_span(msb, lsb) != static_cast<int64_t>(v.m_width))
      return fail(at.m_line, "the bit range " + range + " of " + v.m_name + " does not hold its size of " +
                                 std::to_string(v.m_width) + " bits");
  }

  // Taken before the push at the end of the method; nothing is added to the variables in between,
  // so the signal's first variable points here.
  const int index = static_cast<int>(m_header.m_variables.size());
  const int known = find_signal(v.m_code.data(), v.m_code.size());
  if (skipped)
  {
    // One code cannot serve both a skipped and a bit variable, as a change under it could not be
    // told apart. The opposite order of declaration is refused further down.
    if (known >= 0)
      return fail(at.m_line, "the identifier code " + v.m_code + " of the " + v.m_type + " variable " + v.m_name +
                                 " is also a bit variable's");
    m_header.m_notes.push_back({at.m_line, v.m_type + " variable " + m_header.get_scope_path(v.m_scope, '.') +
                                               (v.m_scope >= 0 ? "." : "") + v.m_name + " skipped"});
    v.m_signal = -1;
  }
  else if (known >= 0)
  {
    VCD_SIGNAL& signal = m_header.m_signals[known];
    if (signal.m_width != v.m_width)
      return fail(at.m_line, "the identifier code " + v.m_code + " has " + std::to_string(v.m_width) +
                                 " bits here and " + std::to_string(signal.m_width) + " bits at line " +
                                 std::to_string(m_header.m_variables[signal.m_first_variable].m_line));
    // Variables that share a code are aliases of one signal, so a change is delivered once under
    // that index. They must agree in width.
    v.m_signal = known;
  }
  else if (known == SKIPPED_SIGNAL)
  {
    return fail(at.m_line, "the identifier code " + v.m_code + " of " + v.m_name + " is also a skipped variable's");
  }
  else
  {
    v.m_signal = static_cast<int>(m_header.m_signals.size());
    m_header.m_signals.push_back({v.m_code, v.m_width, index});
  }
  // Only a new code needs an entry. A repeated one already maps to the same signal or to the
  // skipped mark.
  if (known == -1)
    set_signal(v.m_code, skipped ? SKIPPED_SIGNAL : v.m_signal);
  m_header.m_variables.push_back(std::move(v));
  return true;
}

bool VCD_READER::finish_header(const TOKEN& at)
{
  // Scopes left open are noted, innermost first, and do not stop the reading. Their paths need
  // m_scopes only, so the stack can be cleared afterwards.
  for (auto it = m_scope_stack.rbegin(); it != m_scope_stack.rend(); ++it)
    m_header.m_notes.push_back({at.m_line, "scope " + m_header.get_scope_path(*it, '.') + " not closed by $upscope"});
  m_scope_stack.clear();
  m_scope_index.clear();
  int widest = 1;
  m_widths.clear();
  for (const VCD_SIGNAL& s : m_header.m_signals)
  {
    widest = std::max(widest, s.m_width);
    m_widths.push_back(s.m_width);
  }
  // Rearranges the short codes for direct lookup: a one-character code sits at its own character
  // value, a two-character code from 256 on. "!" is at 33, and "!!", slot 94, at 256 + 94 - 94 =
  // 256.
  m_scalars.assign(256 + SHORT_CODE_SLOTS - CODE_RANGE, -1);
  for (int i = 0; i < SHORT_CODE_SLOTS; ++i)
  {
    const int signal = m_short_codes[static_cast<std::size_t>(i)];
    // Skipped and unused codes, and signals wider than one bit, keep -1 in the scalar table.
    if (signal < 0 || m_widths[static_cast<std::size_t>(signal)] != 1)
      continue;
    if (i < CODE_RANGE)
      m_scalars[static_cast<std::size_t>(CODE_FIRST + i)] = signal;
    else
      m_scalars[static_cast<std::size_t>(256 + i - CODE_RANGE)] = signal;
  }
  // One buffer serves all signals, so it takes the widest value and its terminator. The words are
  // rounded up: 65 bits need (65 + 63) / 64 = 2.
  m_value.assign(static_cast<std::size_t>(widest) + 1, '\0');
  m_words.assign((static_cast<std::size_t>(widest) + 63) / 64, 0);
  m_header_done = true;
  return true;
}

// A UTF-8 byte-order mark, which some editors put before text, is passed over.
void VCD_READER::skip_byte_order_mark()
{
  // One read may bring fewer than three bytes, so it is repeated until there are enough or the
  // input ends. A shorter input is left untouched.
  while (m_end - m_begin < 3 && fill())
  {
  }
  if (m_end - m_begin >= 3 && std::memcmp(m_begin, "\xEF\xBB\xBF", 3) == 0)
    m_begin += 3;
}

bool VCD_READER::read_header()
{
  TOKEN t;
  for (;;)
  {
    // This message is kept only at a plain end of input; a fault already noted by next_token
    // stays.
    if (!next_token(&t))
      return fail(m_line, "the dump ends before $enddefinitions");
    bool ok = true;
    // Skipping to $end may overwrite the text of t, so finish_header may use only its line.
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
      // Copied first, because reading on to $end can overwrite the text that the token points to.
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

// Writes the value into m_value at the signal's full width, most significant character first. The
// text must hold at least one character, since the first decides the padding; slow_step refuses an
// empty vector before it calls.
bool VCD_READER::read_value(int signal, const char* text, std::size_t length, int line)
{
  const int width = m_header.m_signals[signal].m_width;
  std::size_t n = length;
  // Only zeros beyond the width go: "0011" for two bits becomes "11", while "0111" stops at "111"
  // and is refused as too wide.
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
    // A short value is extended by its first character, except that 1 extends with 0. For four
    // bits "10" becomes "0010" and "x1" becomes "xxx1".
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

// A signal's value, read into m_value, to the handler: as its characters, or
// as words of its bits.
void VCD_READER::deliver(VCD_CHANGE_HANDLER* handler, int signal)
{
  // The kind of handler decides the form; m_value must already hold this signal's value.
  if (!m_bits_handler)
  {
    handler->on_value(signal, m_value.data());
    return;
  }
  const int width = m_header.m_signals[static_cast<std::size_t>(signal)].m_width;
  uint64_t* words = m_words.data();
  // Clears just the words this signal uses, since the bits below are only ever set and an earlier
  // value would show through.
  std::memset(words, 0, sizeof(uint64_t) * ((static_cast<std::size_t>(width) + 63) / 64));
  for (int i = 0; i < width; ++i)
    if (m_value[static_cast<std::size_t>(width - 1 - i)] == '1')
      words[i / 64] |= uint64_t{1} << (i % 64);
  handler->on_bits(signal, words);
}

// The characters of a value given as text of that length: leading zeros
// beyond the width dropped, a shorter value extended as the format says.
// False, with nothing reported, for a value too wide or a character that is
// no value (slow_step reports them).
bool VCD_READER::value_to_chars(int signal, const char* text, std::size_t length)
{
  const int width = m_header.m_signals[static_cast<std::size_t>(signal)].m_width;
  while (length > static_cast<std::size_t>(width) && *text == '0')
  {
    ++text;
    --length;
  }
  if (length > static_cast<std::size_t>(width))
    return false;
  char* out = m_value.data();
  const std::size_t pad = static_cast<std::size_t>(width) - length;
  if (pad > 0)
  {
    char fill = value_char(text[0]);
    if (fill == '1' || fill == 0)
      fill = '0';
    std::memset(out, fill, pad);
  }
  for (std::size_t i = 0; i < length; ++i)
  {
    const char c = value_char(text[i]);
    if (c == 0)
      return false;
    out[pad + i] = c;
  }
  out[width] = '\0';
  return true;
}

// One change, time or section of the dump, token by token: whatever the
// fast path leaves, and every fault with its message.
VCD_READER::STEP VCD_READER::slow_step(VCD_CHANGE_HANDLER* handler)
{
  std::string& raw = m_raw;  // a vector value, kept while its code is read
  bool& in_section = m_in_section;
  TOKEN t;
  if (!next_token(&t))
  {
    // next_token returns false both for a fault and for the end of the input; only the stored
    // message tells them apart.
    if (!m_error.m_message.empty())
      return STEP_FAILED;
    if (in_section)
    {
      fail(m_line, "the dump ends inside a $dump section");
      return STEP_FAILED;
    }
    return STEP_END;
  }
  const char first = t.m_text[0];
  if (first == '#')
  {
    uint64_t time = 0;
    if (!parse_unsigned(t.m_text + 1, t.m_length - 1, std::numeric_limits<uint64_t>::max(), &time))
    {
      fail(t.m_line, "the time " + quoted(t.m_text, t.m_length) + " is not a number up to 2^64 - 1");
      return STEP_FAILED;
    }
    // An equal time is allowed and is passed on to the handler again; only a step back is refused.
    if (m_have_time && time < m_last_time)
    {
      fail(t.m_line, "the time " + std::to_string(time) + " comes after the later time " + std::to_string(m_last_time));
      return STEP_FAILED;
    }
    m_have_time = true;
    m_last_time = time;
    return handler->on_time(time) ? STEP_ON : STEP_STOPPED;
  }
  if (first == 'b' || first == 'B' || first == 'r' || first == 'R' || first == 's' || first == 'S')
  {
    const bool bits = first == 'b' || first == 'B';
    const int value_line = t.m_line;
    // Copied because reading the code may move or refill the buffer under the value.
    if (bits)
      raw.assign(t.m_text + 1, t.m_length - 1);
    if (!next_token(&t))
    {
      fail(value_line, "a value without an identifier code");
      return STEP_FAILED;
    }
    const int signal = find_signal(t.m_text, t.m_length);
    if (signal == -1)
    {
      fail(t.m_line, "unknown identifier code " + quoted(t.m_text, t.m_length));
      return STEP_FAILED;
    }
    if (!bits)
    {
      if (signal >= 0)
      {
        fail(value_line, "a real or string value for the bit signal " + t.str());
        return STEP_FAILED;
      }
      // A real or string value for a skipped variable is passed over without a word to the
      // handler.
      return STEP_ON;
    }
    if (signal == SKIPPED_SIGNAL)
    {
      fail(value_line, "a bit value for the skipped variable " + t.str());
      return STEP_FAILED;
    }
    if (raw.empty())
    {
      fail(value_line, "an empty vector value");
      return STEP_FAILED;
    }
    if (!read_value(signal, raw.data(), raw.size(), value_line))
      return STEP_FAILED;
    deliver(handler, signal);
    return STEP_ON;
  }
  if (first == '$')
  {
    if (t.is("$end"))
    {
      if (!in_section)
      {
        fail(t.m_line, "$end without an open section");
        return STEP_FAILED;
      }
      // The flag lives in the reader, so a section may stretch over many steps. The values inside
      // it are delivered like any others.
      in_section = false;
    }
    else if (t.is("$comment"))
    {
      if (!skip_until_end("$comment"))
        return STEP_FAILED;
    }
    else if (t.is("$dumpvars") || t.is("$dumpall") || t.is("$dumpon") || t.is("$dumpoff"))
    {
      if (in_section)
      {
        fail(t.m_line, quoted(t.m_text, t.m_length) + " inside another $dump section");
        return STEP_FAILED;
      }
      // Sections do not nest, so one flag is enough.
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
        return STEP_FAILED;
    }
    return STEP_ON;
  }
  // A scalar change: one value character and the code in one word.
  const char v = value_char(first);
  if (v == 0)
  {
    fail(t.m_line, "unexpected " + quoted(t.m_text, t.m_length));
    return STEP_FAILED;
  }
  if (t.m_length < 2)
  {
    fail(t.m_line, "the value " + quoted(t.m_text, t.m_length) + " has no identifier code");
    return STEP_FAILED;
  }
  const char* code = t.m_text + 1;
  const std::size_t code_length = t.m_length - 1;
  const int signal = find_signal(code, code_length);
  if (signal == -1)
  {
    fail(t.m_line, "unknown identifier code " + quoted(code, code_length));
    return STEP_FAILED;
  }
  if (signal == SKIPPED_SIGNAL)
  {
    fail(t.m_line, "a bit value for the skipped variable " + std::string(code, code_length));
    return STEP_FAILED;
  }
  // A single character also serves a wider signal, by the usual extension: for four bits "1" gives
  // "0001" and "x" gives "xxxx".
  if (!read_value(signal, &first, 1, t.m_line))
    return STEP_FAILED;
  deliver(handler, signal);
  return STEP_ON;
}

// The codes of the fast loop: the signals, or the targets the handler gives
// them.
void VCD_READER::set_fast_codes(const VCD_CHANGE_HANDLER* handler)
{
  uint64_t version = 0;
  const std::vector<int>* targets = m_bits_handler ? handler->bit_targets(&version) : nullptr;
  if (targets == nullptr)
  {
    // The copy is saved when m_fast already holds the plain signals; it is needed after targets
    // were in use or after a reset.
    if (m_fast_targets || m_fast.empty())
      m_fast = m_scalars;
    m_fast_targets = false;
    m_targets = nullptr;
    return;
  }
  // The table is rebuilt only for another vector or version, so a handler that changes its targets
  // in place must also give a new version.
  if (m_fast_targets && targets == m_targets && version == m_targets_version)
    return;
  // Starts from the signals each time, since the loop overwrites entries with targets and they can
  // no longer be used as signal indexes.
  m_fast = m_scalars;
  for (int& entry : m_fast)
  {
    if (entry < 0)
      continue;
    // A signal beyond the end of the targets is treated as left to on_bits, so the vector may be
    // shorter than the signal list.
    const int target = static_cast<std::size_t>(entry) < targets->size() ? (*targets)[static_cast<std::size_t>(entry)]
                                                                         : VCD_TARGET_SIGNAL;
    // A signal left to on_bits goes the usual way.
    entry = target >= 0 || target == VCD_TARGET_NONE ? target : -1;
  }
  m_fast_targets = true;
  m_targets = targets;
  m_targets_version = version;
}

VCD_READ_RESULT VCD_READER::read_changes(VCD_CHANGE_HANDLER* handler, VCD_ERROR* error)
{
  return read_changes_direct(handler, error);
}

bool vcd_read_header(const std::string& path, VCD_HEADER* header, VCD_ERROR* error)
{
  // The reader lives only for this call and closes the file as it goes, so the header is copied
  // out. On failure *header is left as it was.
  VCD_READER reader;
  if (!reader.open_file(path, error))
    return false;
  *header = reader.get_header();
  return true;
}
