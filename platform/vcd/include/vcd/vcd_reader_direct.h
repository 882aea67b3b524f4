// The VCD reader's change loop, for read_changes and for handlers whose
// type is known where they are read (VCD_READER::read_changes_direct): the
// calls of the hot loop are then not virtual. Only the reader and the
// capture's sampler include this.
#pragma once

#include "vcd/vcd_reader.h"

#include <cstring>

// The word-wide scans below read eight characters as a word, the first as
// its lowest byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the VCD reader's scans want a little-endian machine");

namespace vcd_detail
{

constexpr uint8_t NO_BIT = 0xFF;

// Character classes, built at compile time so that the hot loops pay no
// guard of a function-local static.
struct CHAR_TABLES
{
  bool m_space[256] = {};
  char m_value[256] = {};   // the value a dump character stands for, 0 for none
  uint8_t m_bit[256] = {};  // the bit it reads as: 1 for 1 (and H), 0 for the others, NO_BIT for none

  constexpr CHAR_TABLES()
  {
    const char spaces[] = {' ', '\t', '\n', '\r', '\v', '\f'};
    for (char c : spaces)
      m_space[static_cast<unsigned char>(c)] = true;
    // Each pair: a character of a dump and the value it stands for.
    const char pairs[] = "0011xxXxuxUxwxWx-xzzZzl0L0h1H1";
    for (int i = 0; pairs[i] != '\0'; i += 2)
      m_value[static_cast<unsigned char>(pairs[i])] = pairs[i + 1];
    for (int c = 0; c < 256; ++c)
      m_bit[c] = m_value[c] == 0 ? NO_BIT : m_value[c] == '1' ? 1 : 0;
  }
};

inline constexpr CHAR_TABLES TABLES{};

inline bool is_space(char c) { return TABLES.m_space[static_cast<unsigned char>(c)]; }
inline char value_char(char c) { return TABLES.m_value[static_cast<unsigned char>(c)]; }

// The bits of a value's characters, its least significant (last) character
// at bit 0 of words[0]; the words past the value are cleared. Eight
// characters of 0 and 1 go at a time. False for a character that is no value.
inline bool text_to_bits(const char* text, std::size_t length, uint64_t* words, std::size_t word_count)
{
  std::memset(words, 0, sizeof(uint64_t) * word_count);
  std::size_t bit = 0;
  std::size_t at = length;
  while (at >= 8)
  {
    uint64_t chunk;
    std::memcpy(&chunk, text + at - 8, sizeof chunk);
    if ((chunk & 0xFEFEFEFEFEFEFEFEull) == 0x3030303030303030ull)
    {
      // Bit 0 of each character, the last one first (byte k to bit 7 - k).
      const uint64_t byte = ((chunk & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56;
      words[bit / 64] |= byte << (bit % 64);
    }
    else
    {
      for (std::size_t k = 0; k < 8; ++k)
      {
        const uint8_t b = TABLES.m_bit[static_cast<unsigned char>(text[at - 1 - k])];
        if (b == NO_BIT)
          return false;
        words[(bit + k) / 64] |= static_cast<uint64_t>(b) << ((bit + k) % 64);
      }
    }
    bit += 8;
    at -= 8;
  }
  for (; at > 0; --at, ++bit)
  {
    const uint8_t b = TABLES.m_bit[static_cast<unsigned char>(text[at - 1])];
    if (b == NO_BIT)
      return false;
    words[bit / 64] |= static_cast<uint64_t>(b) << (bit % 64);
  }
  return true;
}

// A time's digits; false for anything else, or more than 19 of them.
inline bool parse_time(const char* text, std::size_t length, uint64_t* time)
{
  if (length == 0 || length > 19)
    return false;
  uint64_t v = 0;
  for (std::size_t i = 0; i < length; ++i)
  {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
    if (d > 9)
      return false;
    v = v * 10 + d;
  }
  *time = v;
  return true;
}

// The first character at or after p that is a blank or a control
// character (at most 0x20), or end: eight characters at a time, as a
// word-wide memchr does.
inline const char* word_end(const char* p, const char* end)
{
  while (end - p >= 8)
  {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    // A byte below 0x21 borrows in x - 0x21...: its high bit turns on. The
    // lowest such byte is exact (a borrow runs upwards only).
    const uint64_t low = (x - 0x2121212121212121ull) & ~x & 0x8080808080808080ull;
    if (low != 0)
      return p + (__builtin_ctzll(low) >> 3);
    p += 8;
  }
  while (p<end&& static_cast<unsigned char>(*p)> 0x20)
    ++p;
  return p;
}

// The digits at p, up to eight of them (eight characters are read): how many
// there are, their value in *value.
inline int eight_digits(const char* p, uint64_t* value)
{
  uint64_t x;
  std::memcpy(&x, p, sizeof x);
  // Each character less '0'; a byte of a digit reads 0 to 9 and no more. A
  // borrow or carry runs upwards only, past the first other character.
  const uint64_t a = x - 0x3030303030303030ull;
  const uint64_t other = ((a + 0x7676767676767676ull) | a) & 0x8080808080808080ull;
  const int n = other == 0 ? 8 : __builtin_ctzll(other) >> 3;
  if (n == 0)
    return 0;
  // The digits at the top, then pairs, fours and eights combined.
  uint64_t v = a << (8 * (8 - n));
  v = ((v & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
  v = ((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
  *value = v;
  return n;
}

}  // namespace vcd_detail

// Ends of line and changes of one-bit signals whose codes have one or two
// characters, from p while the buffer holds more than 24 characters: where
// they stop.
template <class HANDLER>
const char* VCD_READER::scalar_changes(HANDLER* handler, const char* p, const char* end, int* line_count)
{
  const int* const fast = m_fast.data();
  const bool targets = m_fast_targets;
  const bool bits = m_bits_handler;
  int line = *line_count;
  while (end - p > 24)
  {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n')
    {
      ++line;
      ++p;
      continue;
    }
    const uint8_t bit = vcd_detail::TABLES.m_bit[c];
    if (bit == vcd_detail::NO_BIT)
      break;
    // The code's entry: a target of the handler's, or a signal.
    int entry;
    const char* q;
    if (vcd_detail::is_space(p[2]))
    {
      entry = fast[static_cast<unsigned char>(p[1])];
      q = p + 2;
    }
    else if (vcd_detail::is_space(p[3]))
    {
      const unsigned a = static_cast<unsigned>(static_cast<unsigned char>(p[1])) - 33;
      const unsigned b = static_cast<unsigned>(static_cast<unsigned char>(p[2])) - 33;
      entry = a < 94 && b < 94 ? fast[256 + a * 94 + b] : -1;
      q = p + 3;
    }
    else
      break;
    if (entry < 0 && entry != TARGET_NONE)
      break;
    // The change and the end of its line.
    const bool end_of_line = *q == '\n';
    line += end_of_line ? 1 : 0;
    p = q + (end_of_line ? 1 : 0);
    if (targets)
    {
      if (entry >= 0)
        handler->on_bit(entry, bit != 0);
    }
    else if (bits)
    {
      const uint64_t value = bit;
      handler->on_bits(entry, &value);
    }
    else
    {
      m_value[0] = vcd_detail::value_char(static_cast<char>(c));
      m_value[1] = '\0';
      handler->on_value(entry, m_value.data());
    }
  }
  *line_count = line;
  return p;
}

// A vector change of up to 64 bits of 0 and 1 whose code has one to three
// characters, the value scanned and turned into bits eight characters at a
// time, for a handler of bits: where it ends, or null for anything else (or
// when it goes on beyond the buffer).
template <class HANDLER>
const char* VCD_READER::vector_change(HANDLER* handler, const char* p, const char* end, int* line_count)
{
  const char* v = p + 1;
  uint64_t bits = 0;
  int length = 0;
  for (;;)
  {
    if (end - v < 8 || length > 56)
      return nullptr;
    uint64_t x;
    std::memcpy(&x, v, sizeof x);
    // The first blank (or control character) among the eight.
    const uint64_t low = (x - 0x2121212121212121ull) & ~x & 0x8080808080808080ull;
    const int k = low == 0 ? 8 : __builtin_ctzll(low) >> 3;
    // The k characters before it are all 0 or 1.
    const uint64_t before = k == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * k)) - 1;
    if ((((x & 0xFEFEFEFEFEFEFEFEull) ^ 0x3030303030303030ull) & before) != 0)
      return nullptr;
    // Bit 0 of each character, the first one highest.
    const uint64_t eight = ((x & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56;
    if (k == 8)
    {
      bits = bits << 8 | eight;
      length += 8;
      v += 8;
      continue;
    }
    if (k > 0)
      bits = bits << k | eight >> (8 - k);
    length += k;
    v += k;
    break;
  }
  if (length == 0 || !vcd_detail::is_space(*v))
    return nullptr;
  // Blanks on its line, then the code.
  const char* r = v;
  while (end - r > 4 && (*r == ' ' || *r == '\t'))
    ++r;
  if (end - r <= 4 || r == v)
    return nullptr;
  const char* e = vcd_detail::is_space(r[1])   ? r + 1
                  : vcd_detail::is_space(r[2]) ? r + 2
                  : vcd_detail::is_space(r[3]) ? r + 3
                                               : nullptr;
  if (e == nullptr || (r[0] <= ' '))
    return nullptr;
  const int signal = code_signal(r, static_cast<std::size_t>(e - r));
  if (signal < 0)
    return nullptr;
  const int width = m_widths[static_cast<std::size_t>(signal)];
  // Leading zeros beyond the width go; more bits are no value of it.
  if (width > 64 || (length > width && (bits >> width) != 0))
    return nullptr;
  const bool end_of_line = *e == '\n';
  *line_count += end_of_line ? 1 : 0;
  handler->on_bits(signal, &bits);
  return e + (end_of_line ? 1 : 0);
}

// As many well-formed times and value changes as the input holds, read in
// place from the buffer (every token ends before the buffer does, or at the
// end of the input): STEP_STOPPED when the handler stopped, else STEP_ON with
// m_begin at what slow_step is to read, which is anything else (a section,
// a real value, a fault, the end of the input).
template <class HANDLER>
VCD_READER::STEP VCD_READER::fast_steps(HANDLER* handler)
{
  const char* p = m_begin;
  const char* end = m_end;
  int line = m_line;
  // Keeps where reading is, for slow_step, fill and a stop.
  auto keep = [&](const char* at)
  {
    m_begin = at;
    m_line = line;
  };
  // Reads more behind p; false when nothing more can come (slow_step then
  // reads what is left, or reports why).
  auto more = [&]()
  {
    keep(p);
    const bool got = fill() || m_at_eof;
    p = m_begin;
    end = m_end;
    return got;
  };
  // One one-bit change of signal to v ('0' or '1'), as bits or as text.
  auto bit_change = [&](int signal, char v)
  {
    static const uint64_t ZERO = 0, ONE = 1;
    if (m_bits_handler)
      handler->on_bits(signal, v == '1' ? &ONE : &ZERO);
    else
    {
      m_value[0] = v;
      m_value[1] = '\0';
      handler->on_value(signal, m_value.data());
    }
  };
  for (;;)
  {
    // The most frequent by far, while the buffer holds more than one of
    // them: times, and (in a loop of their own, which calls nothing but
    // what it inlines) ends of line and changes of one-bit signals whose
    // codes have one or two characters.
    while (end - p > 24)
    {
      p = scalar_changes(handler, p, end, &line);
      if (end - p <= 24)
        break;
      if ((*p == 'b' || *p == 'B') && m_bits_handler)
      {
        const char* const after = vector_change(handler, p, end, &line);
        if (after == nullptr)
          break;
        p = after;
        continue;
      }
      if (*p != '#')
        break;
      // A time: its digits up to a blank, eight at a time.
      uint64_t time = 0;
      const int n = vcd_detail::eight_digits(p + 1, &time);
      const char* q = p + 1 + n;
      unsigned d;
      while (n == 8 && (d = static_cast<unsigned>(static_cast<unsigned char>(*q)) - '0') <= 9 && q - p <= 19)
      {
        time = time * 10 + d;
        ++q;
      }
      if (q == p + 1 || q - p > 19 || !vcd_detail::is_space(*q) || (m_have_time && time < m_last_time))
        break;
      m_have_time = true;
      m_last_time = time;
      const bool end_of_line = *q == '\n';
      line += end_of_line ? 1 : 0;
      p = q + (end_of_line ? 1 : 0);
      if (!handler->on_time(time))
      {
        keep(p);
        return STEP_STOPPED;
      }
    }
    // The blanks before the next word: most often one end of line.
    if (p < end && *p == '\n')
    {
      ++line;
      ++p;
    }
    while (p < end && vcd_detail::is_space(*p))
    {
      line += *p == '\n' ? 1 : 0;
      ++p;
    }
    if (p == end)
    {
      keep(p);
      if (!fill())
        return STEP_ON;
      p = m_begin;
      end = m_end;
      continue;
    }
    const char c = *p;
    const char v = vcd_detail::value_char(c);
    if (v != 0 && end - p > 4)
    {
      // A scalar change, the most frequent: its code of one to three
      // characters ends before the buffer does.
      const char* q = vcd_detail::is_space(p[1])   ? p + 1
                      : vcd_detail::is_space(p[2]) ? p + 2
                      : vcd_detail::is_space(p[3]) ? p + 3
                      : vcd_detail::is_space(p[4]) ? p + 4
                                                   : nullptr;
      const int signal = q != nullptr && q > p + 1 ? code_signal(p + 1, static_cast<std::size_t>(q - p - 1)) : -1;
      if (signal >= 0 && m_widths[static_cast<std::size_t>(signal)] == 1)
      {
        p = q;
        bit_change(signal, v);
        continue;
      }
    }
    const char* q = vcd_detail::word_end(p + 1, end);
    if (q == end && !m_at_eof)
    {
      if (more())
        continue;
      keep(p);
      return STEP_ON;
    }
    if (q < end && !vcd_detail::is_space(*q))
    {
      keep(p);
      return STEP_ON;
    }
    if (c == '#')
    {
      uint64_t time = 0;
      if (!vcd_detail::parse_time(p + 1, static_cast<std::size_t>(q - p - 1), &time) ||
          (m_have_time && time < m_last_time))
      {
        keep(p);
        return STEP_ON;
      }
      m_have_time = true;
      m_last_time = time;
      p = q;
      if (!handler->on_time(time))
      {
        keep(p);
        return STEP_STOPPED;
      }
      continue;
    }
    if (c == 'b' || c == 'B')
    {
      // The value, blanks on its line, the code.
      const char* r = q;
      while (r < end && (*r == ' ' || *r == '\t'))
        ++r;
      const char* e = vcd_detail::word_end(r, end);
      if (e == end && !m_at_eof)
      {
        // The change goes on behind the buffer: read more and look again.
        if (more())
          continue;
        keep(p);
        return STEP_ON;
      }
      int signal = -1;
      if (q > p + 1 && e > r && (e == end || vcd_detail::is_space(*e)))
        signal = code_signal(r, static_cast<std::size_t>(e - r));
      if (signal < 0)
      {
        keep(p);
        return STEP_ON;
      }
      const char* text = p + 1;
      std::size_t length = static_cast<std::size_t>(q - text);
      const int width = m_widths[static_cast<std::size_t>(signal)];
      if (m_bits_handler)
      {
        while (length > static_cast<std::size_t>(width) && *text == '0')
        {
          ++text;
          --length;
        }
        if (length > static_cast<std::size_t>(width) ||
            !vcd_detail::text_to_bits(text, length, m_words.data(), (static_cast<std::size_t>(width) + 63) / 64))
        {
          keep(p);
          return STEP_ON;
        }
        p = e;
        handler->on_bits(signal, m_words.data());
      }
      else
      {
        if (!value_to_chars(signal, text, length))
        {
          keep(p);
          return STEP_ON;
        }
        p = e;
        handler->on_value(signal, m_value.data());
      }
      continue;
    }
    const int signal = v != 0 && q > p + 1 ? code_signal(p + 1, static_cast<std::size_t>(q - p - 1)) : -1;
    if (signal < 0 || m_widths[static_cast<std::size_t>(signal)] != 1)
    {
      keep(p);
      return STEP_ON;
    }
    p = q;
    bit_change(signal, v);
  }
}

template <class HANDLER>
VCD_READ_RESULT VCD_READER::read_changes_direct(HANDLER* handler, VCD_ERROR* error)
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
  m_bits_handler = handler->takes_bits();
  set_fast_codes(handler);
  if (m_changes_state == CHANGES_PAUSED)
  {
    // Where the handler stopped: the time it refused comes again.
    m_changes_state = CHANGES_READING;
    if (!handler->on_time(m_last_time))
    {
      m_changes_state = CHANGES_PAUSED;
      return VCD_READ_STOPPED;
    }
  }
  m_changes_state = CHANGES_READING;
  for (;;)
  {
    STEP step = fast_steps(handler);
    if (step == STEP_ON)
      step = slow_step(handler);
    switch (step)
    {
    case STEP_ON:
      break;
    case STEP_STOPPED:
      m_changes_state = CHANGES_PAUSED;
      if (error)
        *error = m_error;
      return VCD_READ_STOPPED;
    case STEP_END:
      m_changes_state = CHANGES_ENDED;
      if (error)
        *error = m_error;
      return VCD_READ_END;
    case STEP_FAILED:
      return failed();
    }
  }
}
