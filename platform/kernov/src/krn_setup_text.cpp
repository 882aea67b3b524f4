// Encoding helpers of the setup file; see krn_setup_text.h.
#include "krn_setup_text.h"

#include <QtEndian>

#include <cstring>

namespace krn_setup_text
{

namespace
{

const char B64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two characters for each 12 bits.
struct ENCODE_TABLE
{
  char pair[4096][2];
  ENCODE_TABLE()
  {
    for (int v = 0; v < 4096; ++v)
    {
      // The upper six bits pick the first character and the lower six the second: 0x4d6 gives 19
      // and 22, so "TW".
      pair[v][0] = B64_ALPHABET[v >> 6];
      pair[v][1] = B64_ALPHABET[v & 63];
    }
  }
};

// The 6-bit value of a character; -1 for one outside the alphabet.
struct DECODE_TABLE
{
  int8_t value[256];
  // A character's six bits already in place for each position of a quantum,
  // 0x01000000 for a character not of the alphabet.
  uint32_t placed[4][256];
  DECODE_TABLE()
  {
    // Filling with 0xff bytes makes each int8_t entry -1, so a character stays invalid unless the
    // loop below assigns it a value.
    std::memset(value, -1, sizeof value);
    for (int i = 0; i < 64; ++i)
      value[static_cast<unsigned char>(B64_ALPHABET[i])] = static_cast<int8_t>(i);
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 256; ++c)
        placed[k][c] = value[c] < 0 ? 0x01000000u : static_cast<uint32_t>(value[c]) << (18 - 6 * k);
  }
};

}  // namespace

// Decodes one character at p and returns its length in bytes, or 0 for a malformed or cut-off
// sequence, in which case *cp is left unset. The caller must ensure p < end, because the first
// byte is read unchecked.
int utf8_next(const unsigned char* p, const unsigned char* end, uint32_t* cp)
{
  unsigned c = *p;
  if (c < 0x80)
  {
    *cp = c;
    return 1;
  }
  int extra;
  uint32_t v;
  // Starting at 0xc2 leaves out 0xc0 and 0xc1, which could only begin overlong forms of ASCII;
  // stray continuation bytes fall through to the final return 0.
  if (c >= 0xc2 && c <= 0xdf)
  {
    extra = 1;
    v = c & 0x1f;
  }
  else if (c >= 0xe0 && c <= 0xef)
  {
    extra = 2;
    v = c & 0x0f;
  }
  else if (c >= 0xf0 && c <= 0xf4)
  {
    extra = 3;
    v = c & 0x07;
  }
  else
    return 0;
  // The sequence needs extra + 1 bytes, so this keeps the loop below from reading past end.
  if (end - p <= extra)
    return 0;
  for (int i = 1; i <= extra; ++i)
  {
    if ((p[i] & 0xc0) != 0x80)
      return 0;
    v = (v << 6) | (p[i] & 0x3f);
  }
  // Refuses what the bit pattern alone lets through: overlong forms (e0 80 80 gives 0), values
  // past 0x10ffff (f4 90 80 80 gives 0x110000) and surrogates (ed a0 80 gives 0xd800).
  if ((extra == 2 && v < 0x800) || (extra == 3 && (v < 0x10000 || v > 0x10ffff)) || (v >= 0xd800 && v <= 0xdfff))
    return 0;
  *cp = v;
  return extra + 1;
}

bool is_xml_text(std::string_view s)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  while (p < end)
  {
    uint32_t cp;
    int n = utf8_next(p, end, &cp);
    // n must be tested first, since cp holds no value after a failed decode. Tab, line feed and
    // carriage return are the control characters below 0x20 that pass.
    if (n == 0 || (cp < 0x20 && cp != 0x09 && cp != 0x0a && cp != 0x0d) || cp == 0xfffe || cp == 0xffff)
      return false;
    p += n;
  }
  return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s)
{
  size_t b = 0, e = s.size();
  while (b < e && is_space(s[b]))
    ++b;
  while (e > b && is_space(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

// Accepts an optional minus and 1 to 18 decimal digits, leading zeros included; a plus sign,
// spaces or an empty text fail. *out is written only on success.
bool parse_integer(std::string_view text, long long* out)
{
  size_t i = 0, n = text.size();
  bool negative = false;
  if (n > 0 && text[0] == '-')
  {
    negative = true;
    i = 1;
  }
  // Eighteen digits stay below 10^18, which fits a long long, so the loop needs no overflow check.
  if (i == n || n - i > 18)
    return false;
  long long value = 0;
  for (; i < n; ++i)
  {
    char c = text[i];
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  *out = negative ? -value : value;
  return true;
}

std::string quoted(std::string_view s)
{
  const size_t MAX_SHOWN = 60;
  std::string out = "'";
  if (s.size() > MAX_SHOWN)
  {
    out.append(s.substr(0, MAX_SHOWN));
    out += "...";
  }
  else
    out.append(s);
  out += "'";
  return out;
}

// Rounds up to whole groups of three bytes: 4 bytes give 6 / 3 * 4 = 8 characters.
size_t base64_length(size_t bytes) { return (bytes + 2) / 3 * 4; }

// Writes exactly base64_length(size) characters to out, without a terminating null, so the caller
// must provide that much room.
void encode_base64(const unsigned char* data, size_t size, char* out)
{
  static const ENCODE_TABLE table;
  size_t i = 0;
  for (; i + 3 <= size; i += 3, out += 4)
  {
    unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
    std::memcpy(out, table.pair[v >> 12], 2);
    std::memcpy(out + 2, table.pair[v & 0xfff], 2);
  }
  // One or two bytes remain, and the missing ones count as zero bits: the single byte 0x4d gives
  // indices 19 and 16, hence "TQ==".
  if (i < size)
  {
    unsigned v = unsigned(data[i]) << 16;
    if (i + 1 < size)
      v |= unsigned(data[i + 1]) << 8;
    out[0] = B64_ALPHABET[(v >> 18) & 63];
    out[1] = B64_ALPHABET[(v >> 12) & 63];
    out[2] = i + 1 < size ? B64_ALPHABET[(v >> 6) & 63] : '=';
    out[3] = '=';
  }
}

// Works from the length and the last two characters alone, so a result other than -1 doesn't mean
// the text is valid; decode_base64 checks the characters.
long long base64_decoded_size(std::string_view text)
{
  size_t n = text.size();
  if (n % 4 != 0)
    return -1;
  long long size = static_cast<long long>(n / 4 * 3);
  if (n >= 1 && text[n - 1] == '=')
    --size;
  if (n >= 2 && text[n - 2] == '=')
    --size;
  return size;
}

// Succeeds only if text decodes to exactly size bytes. The text length must be a multiple of four,
// because the last quantum is read as four characters. On failure out may already be partly
// written.
bool decode_base64(std::string_view text, unsigned char* out, size_t size)
{
  static const DECODE_TABLE table;
  const int8_t* value = table.value;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  size_t o = 0, i = 0;
  // Whole quanta before the last one, which alone may carry padding.
  size_t body = n >= 4 ? n - 4 : 0;
  // Bounds the output of all whole quanta up front, which is why the one-quantum loop below writes
  // without checking size.
  if (body / 4 * 3 > size)
    return false;
  // Two quanta at a time, their six bytes written as one word (its last two
  // bytes are written again by what follows), while the output has room.
  const uint32_t(*placed)[256] = table.placed;
  for (; i + 8 <= body && o + 8 <= size; i += 8, o += 6)
  {
    const uint32_t q0 = placed[0][s[i]] | placed[1][s[i + 1]] | placed[2][s[i + 2]] | placed[3][s[i + 3]];
    const uint32_t q1 = placed[0][s[i + 4]] | placed[1][s[i + 5]] | placed[2][s[i + 6]] | placed[3][s[i + 7]];
    // Valid characters fill only the low 24 bits, so one test of the combined words catches a bad
    // character in any of the eight positions.
    if (((q0 | q1) & 0xFF000000u) != 0)
      return false;
    const uint64_t bits = (uint64_t(q0) << 40) | (uint64_t(q1) << 16);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The first decoded byte sits in the top bits and must land at the lowest address, hence the
    // swap on little-endian machines.
    const uint64_t bytes = __builtin_bswap64(bits);
#else
    const uint64_t bytes = bits;
#endif
    std::memcpy(out + o, &bytes, sizeof bytes);
  }
  for (; i < body; i += 4, o += 3)
  {
    int v0 = value[s[i]], v1 = value[s[i + 1]], v2 = value[s[i + 2]], v3 = value[s[i + 3]];
    // A -1 has its sign bit set and the OR keeps it, so one comparison covers all four characters.
    if ((v0 | v1 | v2 | v3) < 0)
      return false;
    unsigned bits = (unsigned(v0) << 18) | (unsigned(v1) << 12) | (unsigned(v2) << 6) | unsigned(v3);
    out[o] = static_cast<unsigned char>(bits >> 16);
    out[o + 1] = static_cast<unsigned char>(bits >> 8);
    out[o + 2] = static_cast<unsigned char>(bits);
  }
  if (i < n)
  {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k)
    {
      unsigned char c = s[i + static_cast<size_t>(k)];
      // Padding counts only in the last two positions; an earlier '=' is rejected below as outside
      // the alphabet.
      if (c == '=' && k >= 2)
      {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0 || value[c] < 0)
        return false;  // a character after padding, or not of the alphabet
      v[k] = value[c];
    }
    unsigned bits = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
    unsigned char b[3] = {static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 8),
                          static_cast<unsigned char>(bits)};
    // Each '=' drops one output byte: "TQ==" has pad 2 and yields just 0x4d.
    for (int k = 0; k < 3 - pad; ++k)
    {
      if (o >= size)
        return false;
      out[o++] = b[k];
    }
  }
  return o == size;
}

// The common reflected CRC-32, as in zlib, processed a byte at a time through a table built on the
// first call. Empty input gives 0.
uint32_t crc32(const char* data, size_t size)
{
  static const struct TABLE
  {
    uint32_t v[256];
    TABLE()
    {
      for (uint32_t i = 0; i < 256; ++i)
      {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
          c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        v[i] = c;
      }
    }
  } table;
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < size; ++i)
    crc = table.v[(crc ^ static_cast<unsigned char>(data[i])) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

}  // namespace krn_setup_text
