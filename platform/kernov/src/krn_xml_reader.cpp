// The setup file's XML reader; see krn_xml_reader.h.
#include "krn_xml_reader.h"

#include "krn_setup_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// Turns bytes in memory into a stream of XML tokens, one for each call of next(). That method
// keeps a character check running ahead of the read position, then picks the routine for the next
// construct by its first one or two bytes; a result of KRN_XML_SKIP makes it go round again. The
// routines share m_pos as cursor, m_token as start of the current construct, and m_open as stack
// of open element names. A failure goes through fail() or the check, sets m_failed and ends the
// reading for good. Decoded text and values live in buffers that later tokens overwrite.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Takes an unsigned byte because a plain char may be signed, which would make the test for 0x80
// and up fail. Bytes of that range are let in without decoding, so a name may hold multi-byte
// characters; whether they are valid UTF-8 is left to check_to().
bool is_name_start(unsigned char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

// Classes of characters, made at compile time: those of names, and those an
// attribute value holds only when it needs a closer look ('<', references,
// white space other than blanks).
struct CHARACTER_CLASSES
{
  bool m_name[256] = {};
  bool m_special_in_value[256] = {};
  constexpr CHARACTER_CLASSES()
  {
    for (int c = 0; c < 256; ++c)
      m_name[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80 ||
                  (c >= '0' && c <= '9') || c == '-' || c == '.';
    // A blank is left out because it stays as it is in a value, so the common value with blanks
    // needs no second look.
    for (char c : {'<', '&', '\t', '\n', '\r'})
      m_special_in_value[static_cast<unsigned char>(c)] = true;
  }
};
constexpr CHARACTER_CLASSES CLASSES{};

bool is_name_char(unsigned char c) { return CLASSES.m_name[c]; }

// Used for numeric references, whose code points are spelled in digits and so escape the byte
// check. It refuses &#0; and surrogates such as &#xd800;.
bool is_xml_char(uint32_t cp)
{
  return cp == 0x9 || cp == 0xa || cp == 0xd || (cp >= 0x20 && cp <= 0xd7ff) || (cp >= 0xe000 && cp <= 0xfffd) ||
         (cp >= 0x10000 && cp <= 0x10ffff);
}

// Expects a code point that is_xml_char() accepted. For example 0xe9 gives c3 a9, 0x20ac gives e2
// 82 ac and 0x1f600 gives f0 9f 98 80.
void append_utf8(std::string* out, uint32_t cp)
{
  if (cp < 0x80)
    out->push_back(static_cast<char>(cp));
  else if (cp < 0x800)
  {
    out->push_back(static_cast<char>(0xc0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
  else if (cp < 0x10000)
  {
    out->push_back(static_cast<char>(0xe0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
  else
  {
    out->push_back(static_cast<char>(0xf0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

const char* find(const char* from, const char* end, const char* what, size_t n)
{
  // Compared as a length first, since end - n would point before the input when fewer than n bytes
  // are left.
  if (static_cast<size_t>(end - from) < n)
    return nullptr;
  // The last place where a match still fits: with 10 bytes and n = 3 it is from + 7. The memchr
  // below stops there, so memcmp cannot read past the end.
  const char* last = end - n;
  for (const char* p = from; p <= last; ++p)
  {
    p = static_cast<const char*>(std::memchr(p, what[0], static_cast<size_t>(last - p) + 1));
    if (!p)
      return nullptr;
    if (std::memcmp(p, what, n) == 0)
      return p;
  }
  return nullptr;
}

// Whether an attribute value holds a reference or white space other than ' ' (which XML
// normalises), eight bytes at a time.
bool needs_decoding(std::string_view raw)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
  size_t n = raw.size(), i = 0;
  for (; i + 8 <= n; i += 8)
  {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    const uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    // The XOR turns a '&' byte into zero, and the next line finds a zero byte: 0x00 - 0x01 borrows
    // to 0xff, whose top bit survives the masks. The line after works alike: a tab gives 0x09 -
    // 0x0e = 0xfb, top bit set, while a blank gives 0x12 and is passed over.
    uint64_t amp = w ^ (ones * '&');
    uint64_t has_amp = (amp - ones) & ~amp & high;
    uint64_t low = (w - ones * 0x0e) & ~w & high;  // bytes below 0x0e: tab, line feed, carriage return
    if (has_amp | low)
      break;
  }
  // Handles the tail of fewer than eight bytes and also the rest of the value after a hit. The
  // word test stops at other control bytes too, so the exact comparison here decides.
  for (; i < n; ++i)
    if (p[i] == '&' || p[i] == '\t' || p[i] == '\n' || p[i] == '\r')
      return true;
  return false;
}

bool starts_with(const char* p, const char* end, const char* what)
{
  // The length is compared before the bytes, so a prefix cut off by the end of the input is no
  // match and nothing beyond the end is read.
  size_t n = std::strlen(what);
  return static_cast<size_t>(end - p) >= n && std::memcmp(p, what, n) == 0;
}

}  // namespace

KRN_XML_READER::KRN_XML_READER(const char* data, size_t size, int max_attributes)
    : m_data(data), m_size(size), m_max_attributes(max_attributes)
{
  // A byte order mark may open the file.
  if (size >= 3 && std::memcmp(data, "\xef\xbb\xbf", 3) == 0)
    m_pos = m_start = 3;
  m_attributes.reserve(16);
  // Sized once and not grown later: attribute values are views into these strings, and moving a
  // short string could move its characters. The minimum of one keeps a slot even for a bound of
  // zero or less, where start_tag() refuses the first attribute before using it.
  m_decoded.resize(static_cast<size_t>(std::max(max_attributes, 1)));
  m_open.reserve(64);
}

// Records the first failure and lets later ones pass without effect. Moving m_token to the fault
// makes line() report the place of the error instead of the start of the token. The result is the
// error token, so callers can return it directly.
KRN_XML_READER::KRN_XML_TOKEN KRN_XML_READER::fail(const std::string& message, size_t at)
{
  // A fault of a character anywhere comes first.
  if (!m_failed && !check_to(m_size))
    return KRN_XML_ERROR;
  if (!m_failed)
  {
    m_failed = true;
    m_error = message;
    m_token = std::min(at, m_size);
  }
  return KRN_XML_ERROR;
}

int KRN_XML_READER::line() const
{
  if (m_token < m_line_offset)
  {
    m_line_offset = 0;
    m_line_at_offset = 1;
  }
  const char* p = m_data + m_line_offset;
  const char* end = m_data + m_token;
  while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr)
  {
    ++m_line_at_offset;
    ++p;
  }
  m_line_offset = m_token;
  return m_line_at_offset;
}

// The character check: UTF-8 only, XML characters only. It runs a step
// ahead of the reading (and over the whole of a longer token before the
// token is used), and over the rest of the input when the reading fails
// otherwise: a fault of a character anywhere is the input's error, as if
// every character had been checked before reading began.
bool KRN_XML_READER::check_to(size_t to)
{
  if (m_char_failed)
    return false;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(m_data);
  const size_t n = m_size;
  // The fast steps below may still carry the check past this bound, by up to 15 bytes, because
  // they test against the end of the input. The extra bytes are checked as well, so m_checked_to
  // may count them.
  to = std::min(to, n);
  size_t i = m_checked_to;
  while (i < to)
  {
#if defined(__SSE2__)
    // 64 plain ASCII bytes at a time (none below 0x20, none above 0x7f),
    // then sixteen.
    while (i + 64 <= to)
    {
      const __m128i space = _mm_set1_epi8(0x20), amp = _mm_set1_epi8('&');
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
      // Signed: bytes from 0x80 up are below 0x20 too.
      const __m128i other = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi8(space, a), _mm_cmpgt_epi8(space, b)),
                                         _mm_or_si128(_mm_cmpgt_epi8(space, c), _mm_cmpgt_epi8(space, d)));
      // The block is not consumed when a byte needs a closer look; the smaller steps below start
      // again at the same i and narrow it down.
      if (_mm_movemask_epi8(other) != 0)
        break;
      const __m128i refs = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, amp), _mm_cmpeq_epi8(b, amp)),
                                        _mm_or_si128(_mm_cmpeq_epi8(c, amp), _mm_cmpeq_epi8(d, amp)));
      // Carriage returns need no such test here: they are below 0x20, so they stop the fast steps
      // and reach the single-character step, which notes them.
      m_has_ampersand = m_has_ampersand || _mm_movemask_epi8(refs) != 0;
      i += 64;
    }
    if (i >= to)
      break;
    if (i + 16 <= n)
    {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      // Signed: bytes from 0x80 up are below 0x20 too.
      const int other = _mm_movemask_epi8(_mm_cmpgt_epi8(_mm_set1_epi8(0x20), x));
      m_has_ampersand = m_has_ampersand || _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('&'))) != 0;
      if (other == 0)
      {
        i += 16;
        continue;
      }
    }
#endif
    // Eight plain ASCII bytes at a time (none below 0x20, none above 0x7f).
    if (i + 8 <= n)
    {
      uint64_t w;
      std::memcpy(&w, s + i, 8);
      const uint64_t high = 0x8080808080808080ULL, ones = 0x0101010101010101ULL;
      // Subtracting 0x20 borrows into the top bit of a smaller byte, and ~w drops bytes whose top
      // bit was set before. A line feed gives 0x0a - 0x20 = 0xea and is found; 'A' gives 0x21 and
      // is not.
      uint64_t low = (w - 0x2020202020202020ULL) & ~w & high;  // bytes below 0x20
      uint64_t amp = w ^ (ones * '&');
      m_has_ampersand = m_has_ampersand || ((amp - ones) & ~amp & high);
      if (((w & high) | low) == 0)
      {
        i += 8;
        continue;
      }
    }
    // One character by itself, for what the fast steps refused or the last few bytes of the input.
    // After it the loop tries the fast steps again, so a single line feed or accented letter costs
    // one slow step.
    m_has_ampersand = m_has_ampersand || s[i] == '&';
    m_has_carriage_return = m_has_carriage_return || s[i] == '\r';
    uint32_t cp;
    // A length of 0 stands for bytes that do not decode. The other results move i by the whole
    // character, so the next step starts on a character boundary.
    int length = krn_setup_text::utf8_next(s + i, s + n, &cp);
    const char* fault = length == 0 ? "Encountered incorrectly encoded content."
                        : (cp < 0x20 && cp != 0x9 && cp != 0xa && cp != 0xd) || cp == 0xfffe || cp == 0xffff
                            ? "Invalid XML character."
                            : nullptr;
    if (fault != nullptr)
    {
      // This error and no other.
      m_char_failed = true;
      // Both flags are set: m_failed stops next(), and m_char_failed makes later calls of
      // check_to() return false at once. Setting them here also keeps fail() from replacing this
      // message.
      m_failed = true;
      m_error = fault;
      m_token = i;
      m_checked_to = i;
      find_first_nul(i);
      return false;
    }
    i += static_cast<size_t>(length);
  }
  m_checked_to = std::max(m_checked_to, i);
  return true;
}

// No NUL comes before a character that fails the pass; where one comes
// after, if any.
void KRN_XML_READER::find_first_nul(size_t from)
{
  for (size_t at = from; at < m_size;)
  {
    // Searching in steps lets the owner take back memory during the scan, as in normal reading.
    // Without a NUL the loop runs to the end and m_first_nul keeps its npos.
    const size_t chunk = std::min(m_size - at, RELEASE_STEP);
    if (const void* nul = std::memchr(m_data + at, 0, chunk))
    {
      m_first_nul = static_cast<size_t>(static_cast<const char*>(nul) - m_data);
      break;
    }
    at += chunk;
    if (m_release)
      m_release(at);
  }
}

void KRN_XML_READER::skip_space()
{
  while (m_pos < m_size && is_space(m_data[m_pos]))
    ++m_pos;
}

// Leaves m_pos behind the name on success and where it was on failure. Callers rely on this: they
// look at m_pos after a failure to tell the end of the input from a wrong character.
bool KRN_XML_READER::read_name(std::string_view* out)
{
  size_t start = m_pos;
  if (m_pos >= m_size || !is_name_start(static_cast<unsigned char>(m_data[m_pos])))
    return false;
  ++m_pos;
  while (m_pos < m_size && is_name_char(static_cast<unsigned char>(m_data[m_pos])))
    ++m_pos;
  *out = std::string_view(m_data + start, m_pos - start);
  return true;
}

// References and line ends of raw text: "\r\n" and "\r" are "\n"; in an attribute value each
// literal tab, line feed or carriage return is a space. at: where raw starts, for errors.
bool KRN_XML_READER::decode(std::string_view raw, bool attribute, std::string* out, size_t at)
{
  // The buffer keeps its capacity from call to call, and the output is not longer than raw, since
  // a reference takes more bytes than the character it stands for. One reservation is therefore
  // enough.
  out->clear();
  out->reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i)
  {
    char c = raw[i];
    if (c == '\r')
    {
      // Skips the line feed of the pair so that it yields one character: "a\r\nb" becomes "a\nb"
      // as text and "a b" in an attribute.
      if (i + 1 < raw.size() && raw[i + 1] == '\n')
        ++i;
      out->push_back(attribute ? ' ' : '\n');
      continue;
    }
    if (attribute && (c == '\t' || c == '\n'))
    {
      out->push_back(' ');
      continue;
    }
    if (c != '&')
    {
      out->push_back(c);
      continue;
    }
    size_t semicolon = raw.find(';', i + 1);
    if (semicolon == std::string_view::npos)
    {
      fail("Unexpected character.", at + i);
      return false;
    }
    std::string_view ref = raw.substr(i + 1, semicolon - i - 1);
    if (!ref.empty() && ref[0] == '#')
    {
      uint32_t cp = 0;
      bool hex = ref.size() > 1 && ref[1] == 'x';
      size_t k = hex ? 2 : 1;
      // At least one digit and at most eight, which keeps cp from overflowing: ffffffff still fits
      // 32 bits, and so does 99999999. The range itself is tested after the loop.
      bool ok = k < ref.size() && ref.size() - k <= 8;
      for (; ok && k < ref.size(); ++k)
      {
        char d = ref[k];
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        ok = v >= 0;
        // For &#x41; this goes 4, then 4 * 16 + 1 = 65, which is 'A'. A bad digit adds 0 and ends
        // the loop through ok.
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(std::max(v, 0));
      }
      if (!ok || !is_xml_char(cp))
      {
        fail("Invalid character reference.", at + i);
        return false;
      }
      // Appended directly, past the white space rules above: &#10; in an attribute stays a line
      // feed, where a literal one becomes a blank. The same holds for a '&' made by a reference,
      // which is not read again.
      append_utf8(out, cp);
    }
    else if (ref == "lt")
      out->push_back('<');
    else if (ref == "gt")
      out->push_back('>');
    else if (ref == "amp")
      out->push_back('&');
    else if (ref == "apos")
      out->push_back('\'');
    else if (ref == "quot")
      out->push_back('"');
    else
    {
      // Decides the message alone: &foo; is a well-formed reference to an unknown entity, while "&
      // b;" is a stray ampersand. Both are refused.
      bool name =
          !ref.empty() && is_name_start(static_cast<unsigned char>(ref[0])) &&
          std::all_of(ref.begin(), ref.end(), [](char x) { return is_name_char(static_cast<unsigned char>(x)); });
      fail(name ? "Entity '" + std::string(ref) + "' not declared." : std::string("Unexpected character."), at + i);
      return false;
    }
    // The loop's own step then moves past the semicolon.
    i = semicolon;
  }
  return true;
}

// Returns true when no two names are the same. Up to 16 names are compared in pairs, at most 120
// comparisons and no allocation; beyond that sorting keeps the work from growing with the square
// of the count.
bool KRN_XML_READER::check_attribute_names()
{
  size_t n = m_attributes.size();
  if (n <= 16)
  {
    for (size_t i = 1; i < n; ++i)
      for (size_t j = 0; j < i; ++j)
        if (m_attributes[i].name == m_attributes[j].name)
          return false;
    return true;
  }
  // Sorts a copy of the views, so attributes() keeps the order of the input.
  std::vector<std::string_view> names;
  names.reserve(n);
  for (const ATTRIBUTE& a : m_attributes)
    names.push_back(a.name);
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}

// Reads the whole tag with its attributes and puts the name on m_open, also for an empty element.
// There it sets m_pending_end, and the next call of next() pops the name and reports the end, so a
// caller sees <a/> as a start and an end.
KRN_XML_READER::KRN_XML_TOKEN KRN_XML_READER::start_tag()
{
  ++m_pos;  // '<'
  if (m_root_done)
    return fail("Extra content at end of document.", m_token);
  if (!read_name(&m_name))
    return m_pos >= m_size ? fail("Premature end of document.") : fail("Expected element name.");
  m_attributes.clear();
  for (;;)
  {
    // Remembered to see whether skip_space() moved. An attribute needs white space before it, so
    // a="1"b="2" is refused, while '>' and '/' may follow directly.
    size_t before = m_pos;
    skip_space();
    if (m_pos >= m_size)
      return fail("Premature end of document.");
    char c = m_data[m_pos];
    if (c == '>' || c == '/')
    {
      if (c == '/')
      {
        if (m_pos + 1 >= m_size)
          return fail("Premature end of document.");
        if (m_data[m_pos + 1] != '>')
          return fail("Expected '>'.");
        ++m_pos;
        m_pending_end = true;
      }
      ++m_pos;
      break;
    }
    if (before == m_pos)
      return fail("Expected whitespace before an attribute.");
    ATTRIBUTE a;
    if (!read_name(&a.name))
      return fail("Expected attribute name.");
    skip_space();
    if (m_pos >= m_size)
      return fail("Premature end of document.");
    if (m_data[m_pos] != '=')
      return fail("Expected '='.");
    ++m_pos;
    skip_space();
    if (m_pos >= m_size)
      return fail("Premature end of document.");
    char quote = m_data[m_pos];
    if (quote != '"' && quote != '\'')
      return fail("Expected '\"' or '''.");
    size_t value_start = ++m_pos;
    // A short value up to its quote in one pass that also sees whether it
    // holds anything to look at closer; a longer one by memchr.
    const char* close = nullptr;
    bool special = false;
    for (const size_t limit = std::min(m_size, m_pos + 48); m_pos < limit; ++m_pos)
    {
      const unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
      if (c == static_cast<unsigned char>(quote))
      {
        close = m_data + m_pos;
        break;
      }
      special = special || CLASSES.m_special_in_value[c];
    }
    if (close == nullptr)
    {
      close = static_cast<const char*>(std::memchr(m_data + m_pos, quote, m_size - m_pos));
      // The bytes searched by memchr were not classified, so the value is treated as special and
      // gets the full tests below. The same flag does no harm when no quote is found, as the next
      // test fails then.
      special = true;
    }
    if (!close)
      return fail("Premature end of document.");
    std::string_view raw(m_data + value_start, static_cast<size_t>(close - (m_data + value_start)));
    m_pos = static_cast<size_t>(close - m_data) + 1;
    if (special && raw.find('<') != std::string_view::npos)
      return fail("'<' is not allowed in an attribute value.", value_start + raw.find('<'));
    // Tested before the attribute is added: with a bound of 3 the third passes and the fourth
    // fails. It also keeps the index into m_decoded below its size.
    if (static_cast<int>(m_attributes.size()) >= m_max_attributes)
      return fail("more than " + std::to_string(m_max_attributes) + " attributes on one element", m_token);
    a.value = raw;
    if (special && needs_decoding(raw))
    {
      std::string& slot = m_decoded[m_attributes.size()];
      if (!decode(raw, true, &slot, value_start))
        return KRN_XML_ERROR;
      a.value = slot;
    }
    m_attributes.push_back(a);
  }
  if (!check_attribute_names())
    return fail("Attribute redefined.", m_token);
  // Names on the stack are views into the input, so an open element costs no copy of its name.
  m_open.push_back(m_name);
  return KRN_XML_START;
}

KRN_XML_READER::KRN_XML_TOKEN KRN_XML_READER::end_tag()
{
  m_pos += 2;  // "</"
  std::string_view name;
  if (!read_name(&name))
    return m_pos >= m_size ? fail("Premature end of document.") : fail("Expected element name.");
  skip_space();
  if (m_pos >= m_size)
    return fail("Premature end of document.");
  if (m_data[m_pos] != '>')
    return fail("Expected '>'.");
  ++m_pos;
  // The empty test comes first, as back() on an empty vector is undefined. It covers an end tag
  // before or after the root, which gets the same message.
  if (m_open.empty() || m_open.back() != name)
    return fail("Opening and ending tag mismatch.", m_token);
  m_open.pop_back();
  m_name = name;
  // From here on start_tag(), markup() and character_data() refuse further content, and the end of
  // the input becomes a proper end of the document.
  if (m_open.empty())
    m_root_done = true;
  return KRN_XML_END;
}

KRN_XML_READER::KRN_XML_TOKEN KRN_XML_READER::declaration(size_t end)
{
  // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>: only the encoding matters here.
  std::string_view body(m_data + m_token + 5, end - (m_token + 5));
  size_t at = body.find("encoding");
  if (at != std::string_view::npos)
  {
    size_t q = body.find_first_of("\"'", at);
    if (q != std::string_view::npos)
    {
      // Looks for the same kind of quote that opened the value, so the other kind may stand inside
      // it.
      size_t close = body.find(body[q], q + 1);
      if (close == std::string_view::npos)
        return fail("Invalid XML declaration.", m_token);
      m_encoding = body.substr(q + 1, close - q - 1);
    }
  }
  if (body.find("version") == std::string_view::npos)
    return fail("Invalid XML declaration: no version.", m_token);
  return KRN_XML_SKIP;
}

KRN_XML_READER::KRN_XML_TOKEN KRN_XML_READER::markup()
{
  const char* p = m_data + m_pos;
  const char* end = m_data + m_size;
  if (starts_with(p, end, "<!--"))
  {
    // The search starts behind the four opening bytes, so the dashes of "<!-->" do not serve as
    // its close.
    const char* close = find(p + 4, end, "-->", 3);
    if (!close)
      return fail("Premature end of document.");
    m_pos = static_cast<size_t>(close - m_data) + 3;
    return KRN_XML_SKIP;
  }
  if (starts_with(p, end, "<?"))
  {
    const char* close = find(p + 2, end, "?>", 2);
    if (!close)
      return fail("Premature end of document.");
    size_t close_at = static_cast<size_t>(close - m_data);
    m_pos = m_pos + 2;
    std::string_view target;
    if (!read_name(&target))
      return fail("Expected processing instruction target.");
    // Setting bit 0x20 turns an ASCII capital into its small letter, so the target is recognised
    // in either case. A longer target such as xml-stylesheet fails the length test and is skipped
    // like other instructions.
    bool is_xml =
        target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
    m_pos = close_at + 2;
    if (is_xml)
    {
      // Compared with m_start and not 0, so a declaration right behind a byte order mark is
      // accepted and one behind white space is not.
      if (m_token != m_start)
        return fail("XML declaration not at start of document.", m_token);
      return declaration(close_at);
    }
    return KRN_XML_SKIP;
  }
  if (starts_with(p, end, "<![CDATA["))
  {
    if (m_open.empty())
      return fail(m_root_done ? "Extra content at end of document." : "Start tag expected.");
    const char* close = find(p + 9, end, "]]>", 3);
    if (!close)
      return fail("Premature end of document.");
    std::string_view raw(p + 9, static_cast<size_t>(close - (p + 9)));
    m_pos = static_cast<size_t>(close - m_data) + 3;
    m_text = raw;
    if (raw.find('\r') != std::string_view::npos)
    {
      m_text_buffer.clear();
      // A '\r' before '\n' is dropped, as the '\n' follows in its own turn; a lone one becomes
      // '\n'. So "a\r\nb\rc" gives "a\nb\nc". References are not decoded here, since '&' is plain
      // text in a CDATA section.
      for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] != '\r')
          m_text_buffer.push_back(raw[i]);
        else if (i + 1 >= raw.size() || raw[i + 1] != '\n')
          m_text_buffer.push_back('\n');
      m_text = m_text_buffer;
    }
    return KRN_XML_TEXT;
  }
  if (starts_with(p, end, "<!DOCTYPE"))
    return fail("document type declarations are not accepted");
  // Nine is the length of "<![CDATA[" and of "<!DOCTYPE"; with fewer bytes left, the input may
  // have ended inside one of them.
  return fail(static_cast<size_t>(end - p) < 9 ? "Premature end of document." : "Unexpected '<!'.");
}

KRN_XML_READER::KRN_XML_TOKEN KRN_XML_READER::character_data()
{
  const char* p = m_data + m_pos;
  const char* lt = static_cast<const char*>(std::memchr(p, '<', m_size - m_pos));
  size_t end = lt ? static_cast<size_t>(lt - m_data) : m_size;
  std::string_view raw(p, end - m_pos);
  size_t start = m_pos;
  // Moved before the tests below, so that a skipped or returned run is already consumed; start
  // keeps its beginning for error offsets.
  m_pos = end;
  if (m_open.empty())
  {
    // Outside the root only white space may stand.
    for (size_t i = 0; i < raw.size(); ++i)
      if (!is_space(raw[i]))
        return fail(m_root_done ? "Extra content at end of document." : "Start tag expected.", start + i);
    return KRN_XML_SKIP;
  }
  m_text = raw;
  // The text is checked to its end before it is used; the check has seen
  // whether the input holds any reference or carriage return so far.
  if (!check_to(end))
    return KRN_XML_ERROR;
  // The flags spare the searches while the input so far holds neither character. Once set they
  // stay set, so memchr then decides for this run of text.
  if ((m_has_ampersand && std::memchr(raw.data(), '&', raw.size())) ||
      (m_has_carriage_return && std::memchr(raw.data(), '\r', raw.size())))
  {
    if (!decode(raw, false, &m_text_buffer, start))
      return KRN_XML_ERROR;
    m_text = m_text_buffer;
  }
  return KRN_XML_TEXT;
}

// The order matters: an earlier failure returns first, then characters are checked, memory is
// released, and a pending end goes out before more input is read. Names of end tags and of empty
// elements both come from here or end_tag(), with the stack already popped.
KRN_XML_READER::KRN_XML_TOKEN KRN_XML_READER::next()
{
  if (m_failed)
    return KRN_XML_ERROR;
  // The characters a step ahead are checked before the reading goes on.
  if (m_checked_to < m_size && m_checked_to < m_pos + RELEASE_STEP / 2 && !check_to(m_pos + RELEASE_STEP))
    return KRN_XML_ERROR;
  if (m_pos >= m_next_release && m_release)
  {
    m_release(m_pos);
    m_next_release = m_pos + RELEASE_STEP;
  }
  if (m_pending_end)
  {
    m_pending_end = false;
    m_name = m_open.back();
    m_open.pop_back();
    if (m_open.empty())
      m_root_done = true;
    return KRN_XML_END;
  }
  for (;;)
  {
    m_token = m_pos;
    if (m_pos >= m_size)
    {
      // This catches an empty input as well as unclosed elements, since m_root_done is set when
      // the last open name is popped.
      if (!m_root_done)
        return fail("Premature end of document.");
      return KRN_XML_END_DOCUMENT;
    }
    KRN_XML_TOKEN t;
    if (m_data[m_pos] != '<')
      t = character_data();
    else if (m_pos + 1 < m_size && m_data[m_pos + 1] == '/')
      t = end_tag();
    else if (m_pos + 1 < m_size && (m_data[m_pos + 1] == '!' || m_data[m_pos + 1] == '?'))
      t = markup();
    else
      t = start_tag();
    // A token longer than the step ahead is checked to its end before use.
    if (t != KRN_XML_ERROR && m_pos > m_checked_to && !check_to(m_pos))
      return KRN_XML_ERROR;
    if (t != KRN_XML_SKIP)
      return t;
  }
}
