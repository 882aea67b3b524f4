// Bus values: conversions between bits and the texts of the bus display
// formats. The decimal forms work on the value packed into machine words
// (division by 10^19 for bits to text, multiplication by 10^9 for text to
// bits), so a 2048-bit value costs a few thousand word operations.
#include "core/wexa_number.h"

#include "base/wexa_internal_error.h"

#include <bitword/bwd_bits.h>
#include <kernov/krn_types.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// The shared result buffer of every conversion.
char g_result_buffer[WEXA_NUMBER_RESULT_SIZE];

constexpr int WORDS = MAX_BUS_WIDTH / 64;  // 64-bit words of the widest value

// 32-bit words of the binary value of MAX_BUS_WIDTH decimal digits
// (log2(10) * 2048 < 6804 bits), with room to spare.
constexpr int DECIMAL_PARSE_WORDS = 216;

constexpr uint32_t CHUNK = 1000000000u;  // 10^9

const char HEX_DIGITS[] = "0123456789ABCDEF";

// The eight characters '0'/'1' of a byte, most significant bit first.
struct BYTE_BITS_TABLE
{
  char m_chars[256][8];
  constexpr BYTE_BITS_TABLE() : m_chars()
  {
    for (int b = 0; b < 256; ++b)
    {
      for (int i = 0; i < 8; ++i)
        m_chars[b][i] = static_cast<char>('0' + ((b >> (7 - i)) & 1));
    }
  }
};
constexpr BYTE_BITS_TABLE BYTE_BITS;

// Digit value of a character in hexadecimal (0-15), 16 for 'X' and 'x', -1
// for a character that is skipped.
struct HEX_VALUE_TABLE
{
  signed char m_value[128];
  constexpr HEX_VALUE_TABLE() : m_value()
  {
    for (int c = 0; c < 128; ++c)
      m_value[c] = -1;
    for (int c = '0'; c <= '9'; ++c)
      m_value[c] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
      m_value[c] = static_cast<signed char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
      m_value[c] = static_cast<signed char>(c - 'a' + 10);
    m_value[int('X')] = 16;
    m_value[int('x')] = 16;
  }
};
constexpr HEX_VALUE_TABLE HEX_VALUE;

// Each byte with its bits in reverse order.
struct REVERSED_BYTE_TABLE
{
  unsigned char m_byte[256];
  constexpr REVERSED_BYTE_TABLE() : m_byte()
  {
    for (int b = 0; b < 256; ++b)
    {
      int r = 0;
      for (int i = 0; i < 8; ++i)
        r |= ((b >> i) & 1) << (7 - i);
      m_byte[b] = static_cast<unsigned char>(r);
    }
  }
};
constexpr REVERSED_BYTE_TABLE REVERSED_BYTE;

// Calls emit(d, value) for the groups d = 0 .. groups - 1 of GROUP_BITS bits
// (at most 8), counted from the least significant end of the words.
template <int GROUP_BITS, typename EMIT>
inline void for_each_group(const uint64_t* words, int groups, EMIT emit)
{
  constexpr uint64_t mask = (uint64_t(1) << GROUP_BITS) - 1;
  uint64_t bits = words[0];
  int have = 64;
  int next = 1;
  for (int d = 0; d < groups; ++d)
  {
    if (have >= GROUP_BITS)
    {
      emit(d, static_cast<unsigned>(bits & mask));
      bits >>= GROUP_BITS;
      have -= GROUP_BITS;
    }
    else
    {
      // The group straddles two words.
      const uint64_t word = words[next++];
      emit(d, static_cast<unsigned>((bits | (word << have)) & mask));
      bits = word >> (GROUP_BITS - have);
      have += 64 - GROUP_BITS;
    }
  }
}

int hex_value(char16_t c) { return c < 128 ? HEX_VALUE.m_value[c] : -1; }

// A text character as the binary form copies it: printable ASCII as it is,
// anything else (which would not survive a C string) as '?'.
char plain_char(char16_t c) { return c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?'; }

// Writes the binary digits of the 32-bit words w[0..count) without leading
// zeros ("0" for zero) and returns the end.
char* write_binary_words(const uint32_t* w, int count, char* out)
{
  while (count > 0 && w[count - 1] == 0)
    --count;
  if (count == 0)
  {
    *out++ = '0';
    return out;
  }
  uint32_t top = w[count - 1];
  int bits = 32;
  while ((top & 0x80000000u) == 0)
  {
    top <<= 1;
    --bits;
  }
  for (int i = 0; i < bits; ++i, top <<= 1)
    *out++ = (top & 0x80000000u) != 0 ? '1' : '0';
  for (int i = count - 2; i >= 0; --i)
  {
    const uint32_t word = w[i];
    for (int shift = 24; shift >= 0; shift -= 8)
    {
      std::memcpy(out, BYTE_BITS.m_chars[(word >> shift) & 0xFF], 8);
      out += 8;
    }
  }
  return out;
}

__extension__ typedef unsigned __int128 UINT128;

// Decimal texts are made 19 digits at a time: 10^19 is at least 2^63, so a
// two-word number below 10^19 * 2^64 divides by it with one multiplication
// by its reciprocal (the 2-by-1 division of Moller and Granlund).
constexpr uint64_t TEN_19 = 10000000000000000000ull;
constexpr uint64_t TEN_19_RECIPROCAL = static_cast<uint64_t>(~UINT128(0) / TEN_19);  // less 2^64
// Remainders of 10^19 a value of MAX_BUS_WIDTH bits has at most: each
// division takes more than 63 bits off.
constexpr std::size_t DECIMAL_CHUNKS = MAX_BUS_WIDTH / 63 + 2;

// high:low / 10^19 for high < 10^19; the remainder in *rest.
inline uint64_t divide_by_ten_19(uint64_t high, uint64_t low, uint64_t* rest)
{
  const UINT128 product = UINT128(TEN_19_RECIPROCAL) * high + ((UINT128(high) << 64) | low);
  uint64_t quotient = static_cast<uint64_t>(product >> 64) + 1;
  uint64_t remainder = low - quotient * TEN_19;
  // The first correction is as likely as not: made without a branch.
  const uint64_t over = uint64_t(0) - static_cast<uint64_t>(remainder > static_cast<uint64_t>(product));
  quotient += over;
  remainder += over & TEN_19;
  if (__builtin_expect(remainder >= TEN_19, 0))
  {
    ++quotient;
    remainder -= TEN_19;
  }
  *rest = remainder;
  return quotient;
}

// "00" to "99".
constexpr std::array<char, 200> TWO_DIGITS = []
{
  std::array<char, 200> table{};
  for (int v = 0; v < 100; ++v)
  {
    table[static_cast<std::size_t>(2 * v)] = static_cast<char>('0' + v / 10);
    table[static_cast<std::size_t>(2 * v + 1)] = static_cast<char>('0' + v % 10);
  }
  return table;
}();

// The 8 digits of a value below 10^8, with its leading zeros: halves,
// quarters and digits split side by side in the lanes of one word.
inline void write_8_digits(uint32_t value, char* out)
{
  // Lanes of 32 bits: the first four digits, the last four.
  uint64_t lanes = (value / 10000) | (uint64_t(value % 10000) << 32);
  // Lanes of 16 bits: hundreds (a lane / 100 is (lane * 10486) >> 20 below
  // 10000), then tens ((lane * 103) >> 10 below 100).
  uint64_t high = ((lanes * 10486) >> 20) & 0x0000007F0000007Full;
  lanes = high | ((lanes - high * 100) << 16);
  high = ((lanes * 103) >> 10) & 0x000F000F000F000Full;
  lanes = high | ((lanes - high * 10) << 8);
  lanes |= 0x3030303030303030ull;
  // The first digit is in the lowest byte.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(out, &lanes, 8);
#else
  for (int b = 0; b < 8; ++b)
    out[b] = static_cast<char>(lanes >> (8 * b));
#endif
}

// The 16 digits of a value below 10^16, with its leading zeros.
inline void write_16_digits(uint64_t value, char* out)
{
  const uint32_t first = static_cast<uint32_t>(value / 100000000u);
  const uint32_t last = static_cast<uint32_t>(value % 100000000u);
#if defined(__SSE2__)
  // The two halves of 8 digits in the two 64-bit lanes, split as in
  // write_8_digits: into 4 digits (n / 10000 is (n * 0xD1B71759) >> 45
  // below 10^8), 2 digits ((n * 5243) >> 19 below 10000) and digits
  // ((n * 6554) >> 16 below 100).
  const __m128i halves = _mm_set_epi64x(last, first);
  const __m128i fours = _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(static_cast<int>(0xD1B71759u))), 45);
  const __m128i rest = _mm_sub_epi32(halves, _mm_mul_epu32(fours, _mm_set1_epi32(10000)));
  const __m128i by_four = _mm_or_si128(fours, _mm_slli_epi64(rest, 32));
  const __m128i twos = _mm_srli_epi16(_mm_mulhi_epu16(by_four, _mm_set1_epi16(5243)), 3);
  const __m128i by_two =
      _mm_or_si128(twos, _mm_slli_epi32(_mm_sub_epi16(by_four, _mm_mullo_epi16(twos, _mm_set1_epi16(100))), 16));
  const __m128i tens = _mm_mulhi_epu16(by_two, _mm_set1_epi16(6554));
  const __m128i ones = _mm_sub_epi16(by_two, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
  const __m128i digits = _mm_or_si128(tens, _mm_slli_epi16(ones, 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi8(digits, _mm_set1_epi8('0')));
#else
  write_8_digits(first, out);
  write_8_digits(last, out + 8);
#endif
}

// The 19 digits of a value below 10^19, with its leading zeros.
inline void write_19_digits(uint64_t value, char* out)
{
  const uint32_t top = static_cast<uint32_t>(value / 10000000000000000ull);
  const uint64_t rest = value % 10000000000000000ull;
  out[0] = static_cast<char>('0' + top / 100);
  std::memcpy(out + 1, &TWO_DIGITS[2 * (top % 100)], 2);
  write_16_digits(rest, out + 3);
}

// The digits of a value below 10^19 without its leading zeros (one for 0).
inline std::size_t count_digits(uint64_t value)
{
  static constexpr uint64_t POWERS[] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull,
                                        1000000000000000000ull,
                                        10000000000000000000ull};
  if (value == 0)
    return 1;
  // log10(2) is a little less than 1233 / 4096: with t that many tenths of
  // the bits, the value has t digits, or t + 1 from 10^t on.
  const std::size_t t = static_cast<std::size_t>((64 - bwd_clz(value)) * 1233) >> 12;
  return t + (value < POWERS[t] ? 0 : 1);
}

// The decimal text of a value of `count` words, least significant first,
// without leading zeros; its length.
//
// Each pass divides the value by 10^19 from its most significant word down
// and leaves a remainder of 19 digits. The passes run side by side, word by
// word: a pass divides a word as soon as the pass before has made it, so the
// divisions of one pass do not wait for the whole pass before.
std::size_t write_decimal_words(const uint64_t* value, std::size_t count, char* out)
{
  const int highest = bwd_highest_bit(value, count);
  if (highest < 0)
  {
    *out = '0';
    return 1;
  }
  count = static_cast<std::size_t>(highest) / 64 + 1;
  // The digits the value may have (1234 / 4096 is more than log10(2)), in
  // chunks of 19.
  const std::size_t digits = (static_cast<std::size_t>(highest + 1) * 1234 >> 12) + 1;
  const std::size_t passes = (digits + 18) / 19;
  uint64_t chunks[DECIMAL_CHUNKS];
  std::fill(chunks, chunks + passes, uint64_t(0));
  const std::size_t bits = static_cast<std::size_t>(highest) + 1;
  for (std::size_t w = count; w-- > 0;)
  {
    // 10^19 is more than 2^63: what pass p divides has at most bits - 63p
    // bits, so word w of it is 0 (and the pass's remainder still 0) unless
    // 63p < bits - 64w.
    const std::size_t active = std::min(passes, (bits - 64 * w + 62) / 63);
    uint64_t word = value[w];
    for (std::size_t p = 0; p < active; ++p)
      word = divide_by_ten_19(chunks[p], word, &chunks[p]);
  }
  std::size_t chunk_count = passes;
  while (chunk_count > 1 && chunks[chunk_count - 1] == 0)
    --chunk_count;
  // The most significant chunk without its leading zeros, then 19 digits
  // each.
  char top[19];
  write_19_digits(chunks[chunk_count - 1], top);
  const std::size_t top_length = count_digits(chunks[chunk_count - 1]);
  std::memcpy(out, top + 19 - top_length, top_length);
  char* at = out + top_length;
  for (std::size_t c = chunk_count - 1; c-- > 0; at += 19)
    write_19_digits(chunks[c], at);
  return static_cast<std::size_t>(at - out);
}

// Writes the decimal text of the value in words[0..count) (64-bit words,
// least significant first) and returns the end.
char* write_decimal(const uint64_t* words, int count, char* out)
{
  return out + write_decimal_words(words, static_cast<std::size_t>(count), out);
}

// Keeps the last `width` characters of the NUL-terminated text at the start
// of the result buffer, padding with `pad` on the left; returns the buffer.
const char* fit_result(int width, char pad)
{
  const int length = static_cast<int>(std::strlen(g_result_buffer));
  if (length >= width)
    std::memmove(g_result_buffer, g_result_buffer + (length - width), static_cast<size_t>(width));
  else
  {
    std::memmove(g_result_buffer + (width - length), g_result_buffer, static_cast<size_t>(length));
    std::memset(g_result_buffer, pad, static_cast<size_t>(width - length));
  }
  g_result_buffer[width] = '\0';
  return g_result_buffer;
}

}  // namespace

// ---------------------------------------------------------------- construction

WEXA_NUMBER::WEXA_NUMBER(const unsigned char* const* rows, int width, int column)
    : m_width(width), m_column(column < 0 ? 0 : column), m_data(rows), m_text(nullptr), m_lsb_to_msb(false)
{
  WEXA_ASSERT(this->m_width <= MAX_BUS_WIDTH);
  if (m_width < 0)
    m_width = 0;
}

WEXA_NUMBER::WEXA_NUMBER(const QString* text)
    : m_width(text == nullptr ? 0 : text->size()), m_column(0), m_data(nullptr), m_text(text), m_lsb_to_msb(false)
{
  WEXA_ASSERT(this->m_width <= MAX_BUS_WIDTH);
}

WEXA_NUMBER::~WEXA_NUMBER() = default;

char* WEXA_NUMBER::result_buffer() { return g_result_buffer; }

// ---------------------------------------------------------------- bit access

char16_t WEXA_NUMBER::get_char(int position) const
{
  if (m_text == nullptr || position < 0 || position >= m_text->size())
    return 0;
  return m_text->at(position).unicode();
}

bool WEXA_NUMBER::get_bit(int position) const
{
  if (m_text != nullptr)
    return get_char(position) == u'1';
  if (m_data == nullptr || position < 0 || position >= m_width)
    return false;
  return m_data[position][m_column] != 0;
}

namespace
{

// Packs bits into words: bit_of(k) gives the bit of significance k.
template <typename BIT_OF>
void pack_words(uint64_t* words, int width, BIT_OF bit_of)
{
  for (int first = 0, i = 0; first < width; first += 64, ++i)
  {
    const int bits = std::min(64, width - first);
    uint64_t word = 0;
    int b = 0;
    // Eight bits at a time with constant shifts, so that they combine in parallel.
    for (; b + 8 <= bits; b += 8)
    {
      const int k = first + b;
      const unsigned byte = unsigned(bit_of(k)) | unsigned(bit_of(k + 1)) << 1 | unsigned(bit_of(k + 2)) << 2 |
                            unsigned(bit_of(k + 3)) << 3 | unsigned(bit_of(k + 4)) << 4 | unsigned(bit_of(k + 5)) << 5 |
                            unsigned(bit_of(k + 6)) << 6 | unsigned(bit_of(k + 7)) << 7;
      word |= uint64_t(byte) << b;
    }
    for (; b < bits; ++b)
      word |= uint64_t(bit_of(first + b)) << b;
    words[i] = word;
  }
}

}  // namespace

int WEXA_NUMBER::gather(uint64_t* words, bool* has_x) const
{
  const int count = (m_width + 63) / 64;
  // One word more than the value uses: a digit group may reach into it.
  std::fill(words, words + count + 1, 0);
  const int width = m_width;
  if (m_text != nullptr)
  {
    // A text that shrank since the value was made reads as 0 past its end.
    const int length = std::min(width, static_cast<int>(m_text->size()));
    const char16_t* chars = reinterpret_cast<const char16_t*>(m_text->constData());
    if (length < width)
    {
      pack_words(words, width, [&](int k) { return get_char(position_of(k)) == u'1'; });
      if (has_x != nullptr)
        *has_x = std::find(chars, chars + length, u'X') != chars + length;
    }
#if defined(__SSE2__)
    else
    {
      // Eight characters at a time: compare with '1', one mask bit per
      // character, in reverse order when position 0 is the most significant.
      const __m128i one = _mm_set1_epi16('1');
      const __m128i x = _mm_set1_epi16('X');
      __m128i any_x = _mm_setzero_si128();
      unsigned char* bytes = reinterpret_cast<unsigned char*>(words);
      const bool lsb_to_msb = m_lsb_to_msb;
      int k = 0;
      for (; k + 8 <= width; k += 8)
      {
        const char16_t* source = lsb_to_msb ? chars + k : chars + (width - 8 - k);
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i equal = _mm_cmpeq_epi16(eight, one);
        any_x = _mm_or_si128(any_x, _mm_cmpeq_epi16(eight, x));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(equal, equal))) & 0xFF;
        bytes[k >> 3] = lsb_to_msb ? static_cast<unsigned char>(mask) : REVERSED_BYTE.m_byte[mask];
      }
      bool found_x = _mm_movemask_epi8(any_x) != 0;
      for (; k < width; ++k)
      {
        const char16_t c = chars[lsb_to_msb ? k : width - 1 - k];
        found_x = found_x || c == u'X';
        if (c == u'1')
          bwd_set_bit(words, static_cast<std::size_t>(k));
      }
      if (has_x != nullptr)
        *has_x = found_x;
    }
#else
    else if (m_lsb_to_msb)
      pack_words(words, width, [chars](int k) { return chars[k] == u'1'; });
    else
    {
      const char16_t* last = chars + width - 1;
      pack_words(words, width, [last](int k) { return last[-k] == u'1'; });
    }
    if (has_x != nullptr)
      *has_x = std::find(chars, chars + length, u'X') != chars + length;
#endif
  }
  else if (m_data != nullptr)
  {
    const int column = m_column;
    const unsigned char* const* rows = m_data;
    if (m_lsb_to_msb)
      pack_words(words, width, [rows, column](int k) { return rows[k][column] != 0; });
    else
    {
      const unsigned char* const* last = rows + width - 1;
      pack_words(words, width, [last, column](int k) { return last[-k][column] != 0; });
    }
  }
  return count;
}

int WEXA_NUMBER::get_parse_length() const
{
  WEXA_ASSERT(this->m_text != NULL);
  return std::min(static_cast<int>(m_text->size()), MAX_BUS_WIDTH);
}

// ---------------------------------------------------------------- bits to text

const char* WEXA_NUMBER::to_binary_string(bool with_suffix, int width) const
{
  int pad = 0;
  if (width < 0 || width > MAX_BUS_WIDTH)
    width = width < 0 ? m_width : MAX_BUS_WIDTH;
  if (width > m_width)
  {
    if (m_text == nullptr)
      pad = width - m_width;
    width = m_width;
  }
  char* out = g_result_buffer;
  std::memset(out, 'X', static_cast<size_t>(pad));
  out += pad;
  // The `width` least significant bits, most significant first.
  if (m_text != nullptr)
  {
    const int length = static_cast<int>(m_text->size());
    const char16_t* chars = reinterpret_cast<const char16_t*>(m_text->constData());
    const int last = m_width - 1;
    const bool lsb_to_msb = m_lsb_to_msb;
    for (int k = width - 1; k >= 0; --k)
    {
      const int p = lsb_to_msb ? k : last - k;
      *out++ = plain_char(p < length ? chars[p] : 0);
    }
  }
  else if (m_data != nullptr)
  {
    const int column = m_column;
    const unsigned char* const* rows = m_data;
    if (m_lsb_to_msb)
    {
      for (int k = width - 1; k >= 0; --k)
        *out++ = static_cast<char>('0' + (rows[k][column] != 0));
    }
    else
    {
      for (int p = m_width - width; p < m_width; ++p)
        *out++ = static_cast<char>('0' + (rows[p][column] != 0));
    }
  }
  if (with_suffix)
    *out++ = 'b';
  *out = '\0';
  return g_result_buffer;
}

char* WEXA_NUMBER::write_unsigned_decimal(const uint64_t* words, int count, char* out)
{
  WEXA_ASSERT(count >= 0 && count <= WORDS);
  return write_decimal(words, count, out);
}

const char* WEXA_NUMBER::to_unsigned_decimal_string() const
{
  uint64_t words[WORDS + 1];
  const int count = gather(words);
  *write_decimal(words, count, g_result_buffer) = '\0';
  return g_result_buffer;
}

const char* WEXA_NUMBER::to_sign_magnitude_string() const
{
  if (m_width == 0 || !get_bit(position_of(m_width - 1)))
    return to_unsigned_decimal_string();
  uint64_t words[WORDS + 1];
  const int count = gather(words);
  const int sign = m_width - 1;
  bwd_put_bit(words, static_cast<std::size_t>(sign), false);
  g_result_buffer[0] = '-';
  *write_decimal(words, count, g_result_buffer + 1) = '\0';
  return g_result_buffer;
}

const char* WEXA_NUMBER::to_twos_complement_string() const
{
  if (m_width == 0 || !get_bit(position_of(m_width - 1)))
    return to_unsigned_decimal_string();
  uint64_t words[WORDS + 1];
  const int count = gather(words);
  // The magnitude is 2^width minus the value: invert, add one, keep width bits.
  uint64_t carry = 1;
  for (int i = 0; i < count; ++i)
  {
    const uint64_t inverted = ~words[i];
    words[i] = inverted + carry;
    carry = carry != 0 && words[i] == 0 ? 1 : 0;
  }
  const int top_bits = m_width & 63;
  if (top_bits != 0)
    words[count - 1] &= (uint64_t(1) << top_bits) - 1;
  // Only the sign bit set: the magnitude is 2^(width - 1), which the masking
  // above keeps, as the sign bit itself.
  g_result_buffer[0] = '-';
  *write_decimal(words, count, g_result_buffer + 1) = '\0';
  return g_result_buffer;
}

const char* WEXA_NUMBER::to_power_of_two_string(int group_bits, bool with_suffix, char suffix) const
{
  uint64_t words[WORDS + 1];
  bool has_x = false;
  gather(words, &has_x);
  const int digits = m_width == 0 ? 1 : (m_width - 1) / group_bits + 1;
  char* last = g_result_buffer + digits - 1;
  if (group_bits == 4)
    for_each_group<4>(words, digits, [last](int d, unsigned value) { last[-d] = HEX_DIGITS[value]; });
  else
    for_each_group<3>(words, digits, [last](int d, unsigned value) { last[-d] = HEX_DIGITS[value]; });
  if (has_x)
  {
    // A digit whose least significant position holds 'X' is 'X'.
    const int length = static_cast<int>(m_text->size());
    const char16_t* chars = reinterpret_cast<const char16_t*>(m_text->constData());
    const int width = m_width;
    const bool lsb_to_msb = m_lsb_to_msb;
    for (int d = 0, first = 0; first < width; ++d, first += group_bits)
    {
      const int p = lsb_to_msb ? first : width - 1 - first;
      if (p < length && chars[p] == u'X')
        last[-d] = 'X';
    }
  }
  char* out = last + 1;
  if (with_suffix)
    *out++ = suffix;
  *out = '\0';
  return g_result_buffer;
}

const char* WEXA_NUMBER::to_hexadecimal_string(bool with_suffix) const
{
  return to_power_of_two_string(4, with_suffix, 'h');
}

const char* WEXA_NUMBER::to_octal_string(bool with_suffix) const { return to_power_of_two_string(3, with_suffix, 'o'); }

const char* WEXA_NUMBER::to_ascii_string(bool quoted) const
{
  uint64_t words[WORDS + 1];
  gather(words);
  const int characters = m_width == 0 ? 1 : (m_width - 1) / 8 + 1;
  char* out = g_result_buffer;
  if (quoted)
    *out++ = '"';
  char* last = out + characters - 1;
  for_each_group<8>(words, characters,
                    [last](int c, unsigned value)
                    { last[-c] = value >= 32 && value <= 126 ? static_cast<char>(value) : ' '; });
  out = last + 1;
  if (quoted)
    *out++ = '"';
  *out = '\0';
  return g_result_buffer;
}

bool WEXA_NUMBER::is_exact_in_hexadecimal() const
{
  if (m_text == nullptr)
    return true;
  // Hexadecimal shows a text value exactly when it holds only '0' and '1',
  // and 'X' only in digits made of 'X' alone.
  for (int p = 0; p < m_width; ++p)
  {
    const char16_t c = get_char(p);
    if (c == u'0' || c == u'1')
      continue;
    if (c != u'X')
      return false;
    const int first = (m_lsb_to_msb ? p : m_width - 1 - p) / 4 * 4;
    for (int k = first; k < first + 4 && k < m_width; ++k)
    {
      if (get_char(position_of(k)) != u'X')
        return false;
    }
  }
  return true;
}

const char* WEXA_NUMBER::to_string(int display_type, int width, bool lsb_to_msb)
{
  m_lsb_to_msb = lsb_to_msb;
  switch (display_type)
  {
  case KRN_GTYPE_MNEMONICS:
  case KRN_GTYPE_PLUGIN:
    return is_exact_in_hexadecimal() ? to_hexadecimal_string(false) : to_binary_string(false);
  case KRN_GTYPE_BINARY:
    return to_binary_string(false);
  case KRN_GTYPE_SIGNED_TWOS:
    return to_twos_complement_string();
  case KRN_GTYPE_SIGNED_MAGNITUDE:
    return to_sign_magnitude_string();
  case KRN_GTYPE_UNSIGNED:
    return to_unsigned_decimal_string();
  case KRN_GTYPE_OCTAL:
    return to_octal_string(false);
  case KRN_GTYPE_ASCII:
    return to_ascii_string(false);
  default:
    return to_hexadecimal_string(false);
  }
}

// ---------------------------------------------------------------- bits to integers

int WEXA_NUMBER::to_unsigned_int() const
{
  uint32_t value = 0;
  for (int p = 0; p < m_width; ++p)
    value = (value << 1) | (get_bit(p) ? 1u : 0u);
  return static_cast<int>(value);
}

int WEXA_NUMBER::to_signed_int() const
{
  const uint32_t value = static_cast<uint32_t>(to_unsigned_int());
  if (m_width == 0)
    return 0;
  if (m_width >= 32)
    return static_cast<int32_t>(value);
  if (!get_bit(0))
    return static_cast<int>(value);
  return static_cast<int>(static_cast<int64_t>(value) - (int64_t(1) << m_width));
}

bool WEXA_NUMBER::operator==(const WEXA_NUMBER& wexa_number) const
{
  WEXA_ASSERT(this->m_width == wexa_number.m_width);
  WEXA_ASSERT(this->m_data != NULL);
  WEXA_ASSERT(wexa_number.m_data != NULL);
  WEXA_ASSERT(this->m_data == wexa_number.m_data);
  if (m_column == wexa_number.m_column || m_width < 1)
    return true;
  const int a = m_column;
  const int b = wexa_number.m_column;
  for (int p = 0; p < m_width; ++p)
  {
    if ((m_data[p][a] != 0) != (m_data[p][b] != 0))
      return false;
  }
  return true;
}

// ---------------------------------------------------------------- text to binary

const char* WEXA_NUMBER::unsigned_decimal_to_binary() const
{
  const int length = get_parse_length();
  const QChar* chars = m_text->constData();
  uint32_t w[DECIMAL_PARSE_WORDS];
  int count = 0;
  bool any_digit = false;
  uint32_t chunk = 0;
  uint32_t scale = 1;
  // Adds the pending chunk: w = w * scale + chunk.
  auto flush = [&]()
  {
    uint64_t carry = chunk;
    for (int i = 0; i < count; ++i)
    {
      const uint64_t t = static_cast<uint64_t>(w[i]) * scale + carry;
      w[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0)
      w[count++] = static_cast<uint32_t>(carry);
    chunk = 0;
    scale = 1;
  };
  for (int i = 0; i < length; ++i)
  {
    char16_t c = chars[i].unicode();
    if (i == 0 && c == u'-')
      c = u'0';
    if (c < u'0' || c > u'9')
      continue;
    any_digit = true;
    chunk = chunk * 10 + static_cast<uint32_t>(c - u'0');
    scale *= 10;
    if (scale == CHUNK)
      flush();
  }
  if (scale != 1)
    flush();
  char* out = g_result_buffer;
  if (any_digit)
    out = write_binary_words(w, count, out);
  *out = '\0';
  return g_result_buffer;
}

const char* WEXA_NUMBER::sign_magnitude_to_binary(int width) const
{
  WEXA_ASSERT(width <= MAX_BUS_WIDTH);
  if (get_parse_length() == 0 || m_text->at(0) != QLatin1Char('-'))
    return unsigned_decimal_to_binary();
  unsigned_decimal_to_binary();
  if (width <= 0)
  {
    g_result_buffer[0] = '\0';
    return g_result_buffer;
  }
  // The sign, then the magnitude in width - 1 characters: padded with '0',
  // or, when too wide (out of range), its least significant bits.
  fit_result(width - 1, '0');
  std::memmove(g_result_buffer + 1, g_result_buffer, static_cast<size_t>(width));
  g_result_buffer[0] = '1';
  return g_result_buffer;
}

const char* WEXA_NUMBER::twos_complement_to_binary(int width) const
{
  WEXA_ASSERT(width <= MAX_BUS_WIDTH);
  if (get_parse_length() == 0 || m_text->at(0) != QLatin1Char('-'))
    return unsigned_decimal_to_binary();
  if (width < 0)
    width = 0;
  // The magnitude's `width` least significant bits, negated modulo 2^width.
  // For a magnitude from 1 to 2^(width - 1) the sign bit comes out set; a
  // negative zero gives all '0'.
  unsigned_decimal_to_binary();
  fit_result(width, '0');
  for (int i = 0; i < width; ++i)
    g_result_buffer[i] = g_result_buffer[i] == '0' ? '1' : '0';
  for (int i = width - 1; i >= 0; --i)
  {
    if (g_result_buffer[i] == '0')
    {
      g_result_buffer[i] = '1';
      break;
    }
    g_result_buffer[i] = '0';
  }
  return g_result_buffer;
}

const char* WEXA_NUMBER::hexadecimal_to_binary() const
{
  const int length = get_parse_length();
  const QChar* chars = m_text->constData();
  char* out = g_result_buffer;
  for (int i = 0; i < length; ++i)
  {
    const int value = hex_value(chars[i].unicode());
    if (value < 0)
      continue;
    if (value == 16)
      std::memcpy(out, "XXXX", 4);
    else
      std::memcpy(out, BYTE_BITS.m_chars[value] + 4, 4);
    out += 4;
  }
  *out = '\0';
  return g_result_buffer;
}

const char* WEXA_NUMBER::octal_to_binary() const
{
  const int length = get_parse_length();
  const QChar* chars = m_text->constData();
  char* out = g_result_buffer;
  for (int i = 0; i < length; ++i)
  {
    const char16_t c = chars[i].unicode();
    if (c == u'X' || c == u'x')
      std::memcpy(out, "XXX", 3);
    else if (c >= u'0' && c <= u'7')
      std::memcpy(out, BYTE_BITS.m_chars[c - u'0'] + 5, 3);
    else
      continue;
    out += 3;
  }
  *out = '\0';
  return g_result_buffer;
}

const char* WEXA_NUMBER::ascii_to_binary() const
{
  const int length = get_parse_length();
  const QChar* chars = m_text->constData();
  char* out = g_result_buffer;
  for (int i = 0; i < length; ++i)
  {
    const char16_t c = chars[i].unicode();
    if (c < 32 || c > 126)
      continue;
    std::memcpy(out, BYTE_BITS.m_chars[c], 8);
    out += 8;
  }
  *out = '\0';
  return g_result_buffer;
}

int WEXA_NUMBER::get_binary_length(int display_type) const
{
  WEXA_ASSERT(this->m_text != NULL);
  if (m_text->isEmpty())
    return 0;
  const char* digits = nullptr;
  int length = 0;
  switch (display_type)
  {
  case KRN_GTYPE_BINARY:
  {
    const int parsed = get_parse_length();
    int zeros = 0;
    while (zeros < parsed && m_text->at(zeros) == QLatin1Char('0'))
      ++zeros;
    return parsed - zeros;
  }
  case KRN_GTYPE_SIGNED_TWOS:
  case KRN_GTYPE_SIGNED_MAGNITUDE:
    length = static_cast<int>(std::strlen(unsigned_decimal_to_binary()));
    return m_text->at(0) == QLatin1Char('-') ? length + 1 : length;
  case KRN_GTYPE_UNSIGNED:
    return static_cast<int>(std::strlen(unsigned_decimal_to_binary()));
  case KRN_GTYPE_HEX:
    digits = hexadecimal_to_binary();
    break;
  case KRN_GTYPE_OCTAL:
    digits = octal_to_binary();
    break;
  case KRN_GTYPE_ASCII:
    return static_cast<int>(std::strlen(ascii_to_binary()));
  default:
    return 0;
  }
  while (*digits == '0')
    ++digits;
  return static_cast<int>(std::strlen(digits));
}

const char* WEXA_NUMBER::text_to_binary_string(int display_type, int width, bool lsb_to_msb)
{
  WEXA_ASSERT(width <= MAX_BUS_WIDTH);
  m_lsb_to_msb = lsb_to_msb;
  if (width < 0)
    width = 0;
  switch (display_type)
  {
  case KRN_GTYPE_BINARY:
  {
    const int length = get_parse_length();
    for (int i = 0; i < length; ++i)
      g_result_buffer[i] = plain_char(m_text->at(i).unicode());
    g_result_buffer[length] = '\0';
    break;
  }
  case KRN_GTYPE_SIGNED_TWOS:
    twos_complement_to_binary(width);
    break;
  case KRN_GTYPE_SIGNED_MAGNITUDE:
    sign_magnitude_to_binary(width);
    break;
  case KRN_GTYPE_UNSIGNED:
    unsigned_decimal_to_binary();
    break;
  case KRN_GTYPE_HEX:
    hexadecimal_to_binary();
    break;
  case KRN_GTYPE_OCTAL:
    octal_to_binary();
    break;
  case KRN_GTYPE_ASCII:
    ascii_to_binary();
    break;
  default:
    // Nothing to convert: the value reads as zero.
    g_result_buffer[0] = '\0';
    break;
  }
  fit_result(width, '0');
  if (lsb_to_msb)
    std::reverse(g_result_buffer, g_result_buffer + width);
  return g_result_buffer;
}
