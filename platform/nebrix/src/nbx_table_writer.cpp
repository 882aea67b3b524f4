// The comma separated values and the table file: one row per sample, the
// sample number and time counted from the trigger sample, then one field per
// column, a bus in hexadecimal. Every row of a log has the same fields of
// the same widths after its sample number and time, so a row's fields are
// copied from a template and only the digits are filled in: a block of 64
// rows at a time, one column after the other.
#include "nbx_export_columns.h"
#include "nbx_export_output.h"

#include <bitword/bwd_bits.h>

#include <algorithm>
#include <cstring>

namespace
{

const char HEX_DIGITS[] = "0123456789ABCDEF";

// A digit of a row whose value comes from one to four bits.
struct DIGIT
{
  int m_offset = 0;  // in the row's fields
  int m_bit_count = 0;
  const uint64_t* m_words[4] = {};  // least significant first
  uint64_t m_invert[4] = {};
};

bool needs_quotes(const std::string& text)
{
  return text.find_first_of(",\"\r\n") != std::string::npos ||
         (!text.empty() && (text.front() == ' ' || text.back() == ' '));
}

// A field of comma separated values (RFC 4180).
std::string csv_field(const std::string& text)
{
  if (!needs_quotes(text))
    return text;
  std::string quoted = "\"";
  for (char c : text)
  {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A name of the table file: a word without blanks.
std::string table_word(const std::string& text)
{
  std::string word = text.empty() ? std::string("_") : text;
  for (char& c : word)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f')
      c = '_';
  return word;
}

// Text for a comment line of the table file.
std::string one_line(const std::string& text)
{
  std::string line = text;
  for (char& c : line)
    if (c == '\r' || c == '\n')
      c = ' ';
  return line;
}

int digit_count(const NBX_EXPORT_COLUMN& column) { return (static_cast<int>(column.m_bits.size()) + 3) / 4; }

std::string pad_left(const std::string& text, std::size_t width)
{
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string pad_right(const std::string& text, std::size_t width)
{
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string decimal(NBX_INT128 value)
{
  char text[48];
  return std::string(text, static_cast<std::size_t>(nbx_format_decimal(value, text)));
}

// The fields after a row's sample number and time, for a valid sample (with
// the digits of bits that are not connected already in place) and for an
// invalid one, and the digits to fill in.
struct ROW_LAYOUT
{
  std::string m_valid;
  std::string m_invalid;
  std::vector<DIGIT> m_single;  // digits of one bit
  std::vector<DIGIT> m_multi;   // digits of two to four bits
  // Runs of four 1-bit digits each followed by one separator ("0,1,1,0,"),
  // written as one 8-byte word: where each starts, and their bits, four a
  // run, the run's first digit first.
  std::vector<int> m_quad_offsets;
  std::vector<const uint64_t*> m_quad_words;
  std::vector<uint64_t> m_quad_inverts;
};

// Makes runs of four of the 1-bit digits that stand two characters apart
// with one separator after each.
void find_quads(ROW_LAYOUT* layout)
{
  std::vector<DIGIT> single;
  const std::vector<DIGIT>& digits = layout->m_single;
  const std::string& text = layout->m_valid;
  auto separator = [&](int offset) { return text[static_cast<std::size_t>(offset)] == ','; };
  for (std::size_t i = 0; i < digits.size();)
  {
    const int o = digits[i].m_offset;
    const bool quad = i + 3 < digits.size() && digits[i + 1].m_offset == o + 2 && digits[i + 2].m_offset == o + 4 &&
                      digits[i + 3].m_offset == o + 6 && static_cast<std::size_t>(o + 7) < text.size() &&
                      separator(o + 1) && separator(o + 3) && separator(o + 5) && separator(o + 7);
    if (!quad)
    {
      single.push_back(digits[i++]);
      continue;
    }
    layout->m_quad_offsets.push_back(o);
    for (int k = 0; k < 4; ++k, ++i)
    {
      layout->m_quad_words.push_back(digits[i].m_words[0]);
      layout->m_quad_inverts.push_back(digits[i].m_invert[0]);
    }
  }
  layout->m_single = single;
}

// The 8 characters of a run of four bits: bit i of the index is digit i.
struct QUAD_TEXTS
{
  QUAD_TEXTS()
  {
    for (int n = 0; n < 16; ++n)
    {
      char text[8];
      for (int i = 0; i < 4; ++i)
      {
        text[2 * i] = static_cast<char>('0' + ((n >> i) & 1));
        text[2 * i + 1] = ',';
      }
      std::memcpy(&m_text[n], text, 8);
    }
  }
  uint64_t m_text[16];
};
const QUAD_TEXTS QUAD_TEXT;

// Places the column's digits at the end of the fields so far. A digit with
// a bit that is not connected reads as Z when all its bits are, else X.
void add_digits(const NBX_EXPORT_COLUMN& column, ROW_LAYOUT* layout)
{
  const int width = static_cast<int>(column.m_bits.size());
  const int digits = digit_count(column);
  const int start = static_cast<int>(layout->m_valid.size());
  layout->m_valid.append(static_cast<std::size_t>(digits), '0');
  layout->m_invalid.append(static_cast<std::size_t>(digits), 'X');
  for (int d = 0; d < digits; ++d)
  {
    // Digit d counts from the least significant end; the text starts with
    // the most significant one.
    DIGIT digit;
    digit.m_offset = start + digits - 1 - d;
    int unconnected = 0;
    for (int k = 0; k < 4 && 4 * d + k < width; ++k)
    {
      const NBX_EXPORT_BIT& bit = column.m_bits[static_cast<std::size_t>(width - 1 - (4 * d + k))];
      digit.m_words[k] = bit.m_words;
      digit.m_invert[k] = bit.m_invert;
      digit.m_bit_count = k + 1;
      if (!bit.m_words)
        ++unconnected;
    }
    if (unconnected > 0)
      layout->m_valid[static_cast<std::size_t>(digit.m_offset)] = unconnected == digit.m_bit_count ? 'Z' : 'X';
    else if (digit.m_bit_count == 1)
      layout->m_single.push_back(digit);
    else
      layout->m_multi.push_back(digit);
  }
}

// Fills the digits of `count` rows of one block; body[k] is where row k's
// fields start.
void fill_digits(const ROW_LAYOUT& layout, std::size_t block, int count, char* const* body)
{
  // Runs of four, 16 runs (64 bits) at a time: turned around, a row's word
  // holds the bits of its 16 runs.
  const std::size_t quad_bits = layout.m_quad_words.size();
  for (std::size_t chunk = 0; chunk < quad_bits; chunk += 64)
  {
    uint64_t rows[64] = {};
    const std::size_t n = std::min<std::size_t>(64, quad_bits - chunk);
    for (std::size_t j = 0; j < n; ++j)
      rows[j] = layout.m_quad_words[chunk + j][block] ^ layout.m_quad_inverts[chunk + j];
    bwd_transpose_64(rows);
    const int* offsets = &layout.m_quad_offsets[chunk / 4];
    const std::size_t quads = n / 4;
    for (int k = 0; k < count; ++k)
    {
      const uint64_t bits = rows[k];
      char* const row = body[k];
      for (std::size_t q = 0; q < quads; ++q)
        std::memcpy(row + offsets[q], &QUAD_TEXT.m_text[(bits >> (4 * q)) & 15], 8);
    }
  }
  for (const DIGIT& digit : layout.m_single)
  {
    const uint64_t w = digit.m_words[0][block] ^ digit.m_invert[0];
    const int offset = digit.m_offset;
    for (int k = 0; k < count; ++k)
      body[k][offset] = static_cast<char>('0' + ((w >> k) & 1));
  }
  for (const DIGIT& digit : layout.m_multi)
  {
    uint64_t w[4] = {};
    for (int b = 0; b < digit.m_bit_count; ++b)
      w[b] = digit.m_words[b][block] ^ digit.m_invert[b];
    const int offset = digit.m_offset;
    for (int k = 0; k < count; ++k)
    {
      const unsigned v = static_cast<unsigned>(((w[0] >> k) & 1) | (((w[1] >> k) & 1) << 1) | (((w[2] >> k) & 1) << 2) |
                                               (((w[3] >> k) & 1) << 3));
      body[k][offset] = HEX_DIGITS[v];
    }
  }
}

// Writes the sample number and time of each row.
class ROW_PREFIX
{
public:
  ROW_PREFIX(bool csv, int first_sample, int last_sample, int64_t interval) : m_csv(csv), m_interval(interval)
  {
    m_sample_width = std::max({std::strlen(SAMPLE_HEADER), decimal(first_sample).size(), decimal(last_sample).size()});
    m_time_width = std::max({std::strlen(TIME_HEADER), decimal(NBX_INT128(first_sample) * interval).size(),
                             decimal(NBX_INT128(last_sample) * interval).size()});
  }

  static constexpr const char* SAMPLE_HEADER = "# sample";
  static constexpr const char* TIME_HEADER = "time_ps";

  std::string header() const
  {
    if (m_csv)
      return "Sample,Time (ps)";
    return pad_right(SAMPLE_HEADER, m_sample_width) + "  " + pad_left(TIME_HEADER, m_time_width);
  }
  std::size_t max_length() const { return m_csv ? 2 * 41 + 1 : m_sample_width + 2 + m_time_width; }

  // The prefix of a row at `to`; returns its length.
  std::size_t write(int sample, char* to) const
  {
    char number[48];
    char time[48];
    const int n = nbx_format_decimal(sample, number);
    const int t = nbx_format_decimal(NBX_INT128(sample) * m_interval, time);
    if (m_csv)
    {
      std::memcpy(to, number, static_cast<std::size_t>(n));
      to[n] = ',';
      std::memcpy(to + n + 1, time, static_cast<std::size_t>(t));
      return static_cast<std::size_t>(n + 1 + t);
    }
    char* p = to;
    p = pad_to(p, number, static_cast<std::size_t>(n), m_sample_width);
    *p++ = ' ';
    *p++ = ' ';
    p = pad_to(p, time, static_cast<std::size_t>(t), m_time_width);
    return static_cast<std::size_t>(p - to);
  }

private:
  static char* pad_to(char* p, const char* text, std::size_t n, std::size_t width)
  {
    if (n < width)
    {
      std::memset(p, ' ', width - n);
      p += width - n;
    }
    std::memcpy(p, text, n);
    return p + n;
  }

  bool m_csv;
  int64_t m_interval;
  std::size_t m_sample_width = 0;
  std::size_t m_time_width = 0;
};

}  // namespace

int nbx_format_decimal(NBX_INT128 value, char* to)
{
  __extension__ typedef unsigned __int128 UNSIGNED_128;
  UNSIGNED_128 v = value < 0 ? UNSIGNED_128(0) - UNSIGNED_128(value) : UNSIGNED_128(value);
  char digits[48];
  int n = 0;
  // 128-bit division is a call; most numbers fit 64 bits.
  for (; v > UINT64_MAX; v /= 10)
    digits[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
  uint64_t low = static_cast<uint64_t>(v);
  do
  {
    digits[n++] = static_cast<char>('0' + low % 10);
    low /= 10;
  } while (low);
  int length = 0;
  if (value < 0)
    to[length++] = '-';
  while (n)
    to[length++] = digits[--n];
  return length;
}

bool nbx_write_table(const NBX_DATA_LOG_EXPORTER::COLUMNS& columns, bool csv, int64_t interval, NBX_EXPORT_OUTPUT* out,
                     NBX_EXPORT_PROGRESS* progress)
{
  const int depth = columns.m_depth;
  const int trigger = columns.m_trigger;
  const ROW_PREFIX prefix(csv, -trigger, depth - 1 - trigger, interval);
  const char* end_of_line = csv ? "\r\n" : "\n";

  ROW_LAYOUT layout;
  std::string header = prefix.header();
  if (!csv)
  {
    out->put("# pxd_wexa data log table\n");
    out->put("# clock: " + one_line(columns.m_clock_name) + "\n");
    out->put("# sample period: " + decimal(interval) + " ps\n");
    out->put("# trigger at sample: " + decimal(trigger) + "\n");
    out->put("# samples: " + decimal(depth) + "\n");
  }
  for (const NBX_EXPORT_COLUMN& column : columns.m_columns)
  {
    if (csv)
    {
      header += ',' + csv_field(column.m_name);
      layout.m_valid += ',';
      layout.m_invalid += ',';
    }
    else
    {
      const std::string name = table_word(column.m_name);
      const std::size_t width = std::max(name.size(), static_cast<std::size_t>(digit_count(column)));
      header += "  " + pad_left(name, width);
      const std::string gap(2 + width - static_cast<std::size_t>(digit_count(column)), ' ');
      layout.m_valid += gap;
      layout.m_invalid += gap;
    }
    add_digits(column, &layout);
  }
  header += end_of_line;
  layout.m_valid += end_of_line;
  layout.m_invalid += end_of_line;
  find_quads(&layout);
  out->put(header);

  const std::size_t body_length = layout.m_valid.size();
  const std::size_t row_length = prefix.max_length() + body_length;
  char* body[64];
  for (int first = 0; first < depth; first += 64)
  {
    if (!progress->at(first))
      return false;
    const int count = std::min(64, depth - first);
    const std::size_t block = static_cast<std::size_t>(first / 64);
    char* const start = out->reserve(row_length * static_cast<std::size_t>(count));
    char* p = start;
    for (int k = 0; k < count; ++k)
    {
      p += prefix.write(first + k - trigger, p);
      body[k] = p;
      std::memcpy(p, layout.m_valid.data(), body_length);
      p += body_length;
    }
    fill_digits(layout, block, count, body);
    const uint64_t valid = columns.m_valid[block];
    if (~valid & (count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1))
      for (int k = 0; k < count; ++k)
        if (!((valid >> k) & 1))
          std::memcpy(body[k], layout.m_invalid.data(), body_length);
    out->advance(static_cast<std::size_t>(p - start));
    if (out->is_failed())
      return false;
  }
  return progress->done();
}
