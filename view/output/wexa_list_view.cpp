#include "view/output/wexa_list_view.h"

#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"

#include <bitword/bwd_bits.h>
#include <fileio/fio_save_file.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_transition_index.h>
#include <kernov/krn_tx.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// Bytes gathered before they go to the file.
constexpr std::size_t OUTPUT_BLOCK = std::size_t(1) << 20;
// A line's label is padded to this many characters.
constexpr int LABEL_WIDTH = 10;

int digits_of(int key)
{
  int digits = 1;
  for (int rest = key; rest >= 10; rest /= 10)
    ++digits;
  return digits;
}

// Characters of a UTF-8 text (a mnemonic symbol may hold non-ASCII ones):
// the cells are aligned by characters, not bytes.
int characters_of(const char* text, std::size_t bytes)
{
  int characters = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    characters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
  return characters;
}

bool is_group_kind(int kind) { return kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED; }
bool is_member_kind(int kind) { return kind == KRN_NTYPE_MEMBER || kind == KRN_NTYPE_LAST_MEMBER; }

// Writes to the file in large blocks and remembers the first failure. A
// piece of any size goes through: a text longer than a block is written
// straight after the block, and room asked for beyond a block is a block of
// its own size.
class OUTPUT
{
public:
  explicit OUTPUT(FIO_SAVE_FILE* file) : m_file(file), m_buffer(OUTPUT_BLOCK) {}

  // Room for n more bytes, all of which the caller fills.
  char* reserve(std::size_t n)
  {
    if (m_buffer.size() - m_size < n)
    {
      flush();
      if (m_buffer.size() < n)
        m_buffer.resize(n);
    }
    char* const at = m_buffer.data() + m_size;
    m_size += n;
    return at;
  }
  void put(const char* text, std::size_t n)
  {
    if (n < OUTPUT_BLOCK)
    {
      std::memcpy(reserve(n), text, n);
      return;
    }
    flush();
    write(text, n);
  }
  void put(const std::string& text) { put(text.data(), text.size()); }
  void put(const QByteArray& text) { put(text.constData(), static_cast<std::size_t>(text.size())); }
  void spaces(int n)
  {
    for (std::size_t left = n > 0 ? static_cast<std::size_t>(n) : 0; left > 0;)
    {
      const std::size_t part = std::min(left, OUTPUT_BLOCK);
      std::memset(reserve(part), ' ', part);
      left -= part;
    }
  }

  bool flush()
  {
    write(m_buffer.data(), m_size);
    m_size = 0;
    return !m_failed;
  }

private:
  void write(const char* data, std::size_t n)
  {
    if (n != 0 && !m_failed)
      m_failed = !m_file->write(data, n);
  }

  FIO_SAVE_FILE* m_file;
  std::vector<char> m_buffer;
  std::size_t m_size = 0;
  bool m_failed = false;
};

}  // namespace

// One listed row: a key of the legend and a column of the table.
struct WEXA_LIST_COLUMN
{
  int m_row = 0;
  int m_key = 0;
  bool m_group = false;
  // Whether its data can be shown: a bit with a data bit the log reports
  // connected; a group whose members all are.
  bool m_connected = false;
  int m_data_index = -1;                       // a bit column's bit of the log
  std::vector<int> m_member_bits;              // a group's members' bits, in row order
  std::vector<unsigned char> m_member_invert;  // and whether each is inverted
  int m_width = 1;                             // the column's width without its separating space
};

struct WEXA_LIST_VIEW::PLAN
{
  int m_depth = 0;
  int m_segment_size = 0;
  int m_trigger = 0;
  const KRN_DATA_LOG* m_log = nullptr;
  bool m_has_data = false;
  QByteArray m_legend;
  std::vector<WEXA_LIST_COLUMN> m_columns;
};

namespace
{

// Words of the log (64 samples each) whose values a bus turns into one value
// per sample at a time: a member's 8 words are one cache line.
constexpr std::size_t BLOCK_WORDS = 8;

// The bits of a digit of `bits` bits from bit `first` of a value held least
// significant word first (the words past the value's width are 0).
unsigned digit_at(const uint64_t* words, int first, int bits)
{
  const int word = first >> 6;
  const int shift = first & 63;
  uint64_t value = words[word] >> shift;
  if (shift + bits > 64)
    value |= words[word + 1] << (64 - shift);
  return static_cast<unsigned>(value & ((uint64_t(1) << bits) - 1));
}

// The 32 hexadecimal digits of the 128 bits two[1]:two[0], most
// significant first.
void write_hex_32(const uint64_t* two, char* out)
{
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(two));
  // Bytes in reverse order: halves swapped, the 16-bit words of each half
  // reversed, the bytes of each word swapped.
  v = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
  const __m128i low = _mm_and_si128(v, nibble);
  const auto ascii = [](__m128i n)
  {
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letter);
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), ascii(_mm_unpacklo_epi8(high, low)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), ascii(_mm_unpackhi_epi8(high, low)));
#else
  static const char DIGITS[] = "0123456789ABCDEF";
  for (int b = 15; b >= 0; --b)
  {
    const unsigned byte = static_cast<unsigned>(two[b / 8] >> (8 * (b % 8))) & 0xFFu;
    *out++ = DIGITS[byte >> 4];
    *out++ = DIGITS[byte & 15];
  }
#endif
}

// The value texts of one group, sample after sample. A text is made only
// where the group's value changes (the log's index of its members'
// changes); between changes it stays.
//
// Binary, octal, hexadecimal and unsigned decimal texts are written here
// straight from the group's values, BLOCK_WORDS x 64 samples at a time (the
// members' sample words turned into one value per sample), as the node table
// writes them; the other display types go through the bus value
// conversions.
class GROUP_TEXTS
{
public:
  GROUP_TEXTS(WEXA_TX_MANAGER* manager, const KRN_DATA_LOG& log, const WEXA_LIST_COLUMN& column)
      : m_manager(manager), m_log(log), m_column(column)
  {
    const std::size_t width = column.m_member_bits.size();
    for (std::size_t k = 0; k < width; ++k)
      m_words.push_back(log.get_sample_words(column.m_member_bits[k]));
    m_log_words = static_cast<std::size_t>(log.words_per_bit());

    KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
    manager->get_node_group_display_type(column.m_row, &type);
    manager->get_node_lsb_to_msb(column.m_row, &m_lsb_to_msb);
    m_digit_bits = type == KRN_GTYPE_BINARY ? 1 : type == KRN_GTYPE_OCTAL ? 3 : type == KRN_GTYPE_HEX ? 4 : 0;
    m_suffix = type == KRN_GTYPE_BINARY ? 'b' : type == KRN_GTYPE_OCTAL ? 'o' : 'h';
    m_decimal = type == KRN_GTYPE_UNSIGNED;
    m_packed = m_digit_bits != 0 || m_decimal;
    m_show_zeros = WEXA_TX_MANAGER::cfg_show_leading_zeroes();
    if (m_packed)
    {
      m_chunks = (width + 63) / 64;
      // One word more per sample: an octal digit may reach past the last
      // one, and hexadecimal digits are made 128 bits at a time.
      m_stride = m_chunks + 1;
      m_values.assign(64 * BLOCK_WORDS * m_stride, 0);
      m_text.reserve(width + 2);
      // Hexadecimal: the digits of whole 128-bit spans.
      m_digits.resize(32 * (m_stride / 2) + 32);
    }
    else
    {
      m_matrix.resize(width * 64);
      for (std::size_t k = 0; k < width; ++k)
        m_rows.push_back(&m_matrix[k * 64]);
    }
  }

  // Writes the cell of sample s, `width` characters and a space, to out;
  // samples are asked in increasing order.
  void put(OUTPUT* out, int s, int width)
  {
    if (!m_has_changes)
    {
      m_changes = m_log.make_change_index(m_column.m_member_bits);
      m_has_changes = true;
    }
    if (!m_packed)
    {
      if (s >= m_next)
      {
        make(s);
        m_next = m_changes.get_next(s + 1);
      }
      out->put(m_text);
      out->spaces(width - m_characters + 1);
      return;
    }
    // Packed texts are ASCII and at most `width` characters long.
    char* const cell = out->reserve(static_cast<std::size_t>(width) + 1);
    std::size_t length = m_text.size();
    if (s >= m_next)
    {
      length = make_packed_text(value_at(s), cell);
      m_next = m_changes.get_next(s + 1);
      // Kept only for the samples that show it again.
      if (m_next != s + 1)
        m_text.assign(cell, length);
    }
    else
      std::memcpy(cell, m_text.data(), length);
    std::memset(cell + length, ' ', static_cast<std::size_t>(width) + 1 - length);
  }

  // The characters of the widest text of the samples before `depth`.
  int get_widest(int depth)
  {
    int widest = 0;
    if (m_decimal)
    {
      // The largest value has the most digits: only that one is written.
      const std::vector<uint64_t> largest = get_largest(depth);
      char digits[MAX_BUS_WIDTH / 3 + 2];
      return static_cast<int>(WEXA_NUMBER::write_unsigned_decimal(largest.data(), static_cast<int>(m_chunks), digits) -
                              digits);
    }
    if (m_digit_bits == 0)
    {
      // A text stays until the value changes.
      m_changes = m_log.make_change_index(m_column.m_member_bits);
      m_has_changes = true;
      for (int s = 0; s < depth; s = m_next)
      {
        make(s);
        m_next = m_changes.get_next(s + 1);
        widest = std::max(widest, m_characters);
      }
      return widest;
    }
    // Binary, octal, hexadecimal: all digits with leading zeros shown, else
    // as many as the highest value bit ever set needs, and the suffix.
    const int width = static_cast<int>(m_words.size());
    if (m_show_zeros || depth <= 0)
      return get_digits(width) + 1;
    const std::size_t words = (static_cast<std::size_t>(depth) + 63) / 64;
    const uint64_t last_mask = get_last_mask(depth);
    int highest = 0;
    for (std::size_t k = 0; k < m_words.size(); ++k)
    {
      const int v = m_lsb_to_msb ? static_cast<int>(k) : width - 1 - static_cast<int>(k);
      if (v + 1 <= highest)
        continue;
      uint64_t any = 0;
      for (std::size_t w = 0; w < words && any == 0; ++w)
        any = member_word(k, w) & (w + 1 == words ? last_mask : ~uint64_t(0));
      if (any != 0)
        highest = v + 1;
    }
    return get_digits(highest) + 1;
  }

private:
  // The samples of the last word of the log before `depth`.
  static uint64_t get_last_mask(int depth)
  {
    return (depth & 63) == 0 ? ~uint64_t(0) : (uint64_t(1) << (depth & 63)) - 1;
  }

  // A member's bits (inverted where the member is) of the 64 samples of one
  // word of the log.
  uint64_t member_word(std::size_t k, std::size_t word) const
  {
    const uint64_t bits = m_words[k] ? m_words[k][word] : 0;
    return m_column.m_member_invert[k] ? ~bits : bits;
  }

  // The largest value of the samples before `depth`, least significant word
  // first, found bit by bit from the most significant: a bit is set where a
  // sample still in the running has it, and only those stay in the running.
  std::vector<uint64_t> get_largest(int depth) const
  {
    std::vector<uint64_t> largest(m_chunks, 0);
    if (depth <= 0)
      return largest;
    const std::size_t words = (static_cast<std::size_t>(depth) + 63) / 64;
    // The samples in the running, a bit each, and the words holding any.
    std::vector<uint64_t> running(words, ~uint64_t(0));
    running.back() = get_last_mask(depth);
    std::vector<std::size_t> live(words);
    std::iota(live.begin(), live.end(), std::size_t(0));
    const std::size_t width = m_words.size();
    for (std::size_t v = width; v-- > 0;)
    {
      const std::size_t k = m_lsb_to_msb ? v : width - 1 - v;
      bool any = false;
      for (std::size_t i = 0; i < live.size() && !any; ++i)
        any = (member_word(k, live[i]) & running[live[i]]) != 0;
      if (!any)
        continue;
      bwd_set_bit(largest.data(), v);
      std::size_t kept = 0;
      for (const std::size_t w : live)
      {
        running[w] &= member_word(k, w);
        if (running[w] != 0)
          live[kept++] = w;
      }
      live.resize(kept);
    }
    return largest;
  }

  // Row k of the matrix: member k's bits of the 64 samples of one word of
  // the log, a byte each.
  void fill_matrix(std::size_t word)
  {
    // The bytes of 8 bits, 0 or 1 each.
    static const std::vector<uint64_t> spread = []
    {
      std::vector<uint64_t> table(256);
      for (unsigned v = 0; v < 256; ++v)
        for (unsigned b = 0; b < 8; ++b)
          table[v] |= uint64_t((v >> b) & 1u) << (8 * b);
      return table;
    }();
    for (std::size_t k = 0; k < m_words.size(); ++k)
    {
      const uint64_t bits = member_word(k, word);
      unsigned char* const row = &m_matrix[k * 64];
      for (int b = 0; b < 8; ++b)
      {
        const uint64_t bytes = spread[(bits >> (8 * b)) & 0xFFu];
        std::memcpy(row + 8 * b, &bytes, sizeof bytes);
      }
    }
  }

  // The values of the samples of BLOCK_WORDS words of the log, least
  // significant word first: bit v of the value is the first member row's
  // for v = width - 1 (the first row is the most significant) unless the
  // group lists its least significant bit first.
  void fill_values(std::size_t block)
  {
    const std::size_t width = m_words.size();
    const std::size_t first_word = block * BLOCK_WORDS;
    const std::size_t words = std::min(BLOCK_WORDS, m_log_words - first_word);
    uint64_t lines[BLOCK_WORDS][64];
    for (std::size_t c = 0; c < m_chunks; ++c)
    {
      for (std::size_t j = 0; j < 64; ++j)
      {
        const std::size_t v = c * 64 + j;
        if (v >= width)
        {
          for (std::size_t w = 0; w < words; ++w)
            lines[w][j] = 0;
          continue;
        }
        const std::size_t k = m_lsb_to_msb ? v : width - 1 - v;
        const uint64_t flip = m_column.m_member_invert[k] ? ~uint64_t(0) : 0;
        const uint64_t* const source = m_words[k];
        if (!source)
        {
          for (std::size_t w = 0; w < words; ++w)
            lines[w][j] = flip;
          continue;
        }
        // The member's next block is asked for ahead of its use.
        if (first_word + BLOCK_WORDS < m_log_words)
          __builtin_prefetch(source + first_word + BLOCK_WORDS);
        for (std::size_t w = 0; w < words; ++w)
          lines[w][j] = source[first_word + w] ^ flip;
      }
      for (std::size_t w = 0; w < words; ++w)
      {
        bwd_transpose_64(lines[w]);
        for (std::size_t s = 0; s < 64; ++s)
          m_values[(w * 64 + s) * m_stride + c] = lines[w][s];
      }
    }
  }

  // The text of a type the bus value conversions make.
  void make(int s)
  {
    const std::size_t word = static_cast<std::size_t>(s) >> 6;
    if (word != m_block)
    {
      m_block = word;
      fill_matrix(word);
    }
    WEXA_NUMBER number(m_rows.data(), static_cast<int>(m_rows.size()), s & 63);
    char* start = nullptr;
    number.get_display_string(m_manager, m_column.m_row, &start, true, true, nullptr, -1);
    m_text.assign(start);
    m_characters = characters_of(m_text.data(), m_text.size());
  }

  // The value at sample s, least significant word first.
  const uint64_t* value_at(int s)
  {
    const std::size_t word = static_cast<std::size_t>(s) >> 6;
    if (word / BLOCK_WORDS != m_block)
    {
      m_block = word / BLOCK_WORDS;
      fill_values(m_block);
    }
    return &m_values[static_cast<std::size_t>(s) % (64 * BLOCK_WORDS) * m_stride];
  }

  // The digits of a binary, octal or hexadecimal text of `bits` bits.
  int get_digits(int bits) const { return bits <= 0 ? 1 : (bits - 1) / m_digit_bits + 1; }

  // Writes the text of a binary, octal, hexadecimal or unsigned decimal
  // value (m_stride words, the last ones 0); its length.
  std::size_t make_packed_text(const uint64_t* value, char* out)
  {
    if (m_decimal)
      return static_cast<std::size_t>(WEXA_NUMBER::write_unsigned_decimal(value, static_cast<int>(m_chunks), out) -
                                      out);
    // The digits, most significant first, and the suffix; leading zeros are
    // left out, down to one digit, unless the user shows them.
    const int bits = m_digit_bits;
    std::size_t digits = static_cast<std::size_t>(get_digits(static_cast<int>(m_words.size())));
    if (!m_show_zeros)
    {
      const int highest = bwd_highest_bit(value, m_chunks);
      digits = highest < 0 ? 1 : static_cast<std::size_t>(highest / bits + 1);
    }
    if (bits == 4)
    {
      // 32 digits of each 128 bits; the value's words past its width are 0.
      const std::size_t spans = m_stride / 2;
      char* const all = m_digits.data();
      for (std::size_t p = 0; p < spans; ++p)
        write_hex_32(value + 2 * (spans - 1 - p), all + 32 * p);
      std::memcpy(out, all + 32 * spans - digits, digits);
    }
    else
    {
      for (std::size_t d = 0; d < digits; ++d)
        out[d] = static_cast<char>('0' + digit_at(value, static_cast<int>(digits - 1 - d) * bits, bits));
    }
    out[digits] = m_suffix;
    return digits + 1;
  }

  WEXA_TX_MANAGER* m_manager;
  const KRN_DATA_LOG& m_log;
  const WEXA_LIST_COLUMN& m_column;
  std::vector<const uint64_t*> m_words;
  // Made on the first cell: the width pass of a packed type needs none.
  KRN_TRANSITION_INDEX m_changes;
  bool m_has_changes = false;
  std::size_t m_log_words = 0;
  // The block of words the values (or the matrix) hold.
  std::size_t m_block = static_cast<std::size_t>(-1);
  // Binary, octal, hexadecimal: the digit's bits, the suffix, the bit order
  // and the values of the current BLOCK_WORDS x 64 samples.
  int m_digit_bits = 0;
  char m_suffix = 'h';
  bool m_lsb_to_msb = false;
  bool m_show_zeros = false;
  // Unsigned decimal texts are made from the values too.
  bool m_decimal = false;
  bool m_packed = false;
  std::vector<char> m_digits;
  std::size_t m_chunks = 0;
  std::size_t m_stride = 0;
  std::vector<uint64_t> m_values;
  // Other types: the members' bytes of the current 64 samples.
  std::vector<unsigned char> m_matrix;
  std::vector<const unsigned char*> m_rows;
  int m_next = 0;  // the first sample the text is not known for
  std::string m_text;
  int m_characters = 0;
};

// A stretch of a line between group cells: fixed text with the single bits
// put in at their places.
struct BIT_PIECE
{
  std::string m_template;
  std::vector<std::size_t> m_places;     // of the bits in the template
  std::vector<const uint64_t*> m_words;  // the bits' samples
  std::vector<uint64_t> m_current;       // their words of the current 64 samples

  void put(char* line, int s)
  {
    if ((s & 63) == 0)
      for (std::size_t k = 0; k < m_words.size(); ++k)
        m_current[k] = m_words[k][static_cast<std::size_t>(s) >> 6];
    const int bit = s & 63;
    std::memcpy(line, m_template.data(), m_template.size());
    for (std::size_t k = 0; k < m_places.size(); ++k)
      line[m_places[k]] = static_cast<char>('0' + ((m_current[k] >> bit) & 1u));
  }
};

}  // namespace

WEXA_LIST_VIEW::WEXA_LIST_VIEW(WEXA_TX_MANAGER* manager, WEXA_LIST_LABEL label)
    : m_manager(manager), m_label(std::move(label)), m_plan(std::make_unique<PLAN>())
{
}

WEXA_LIST_VIEW::~WEXA_LIST_VIEW() = default;

bool WEXA_LIST_VIEW::has_log() const { return m_manager->get_data_log() != nullptr; }

QString WEXA_LIST_VIEW::get_default_path(const QString& setup_name, const QString& instance_name)
{
  // Only the setup's own suffix goes: a folder named "x.tvk_old" stays.
  QString base = setup_name;
  if (base.endsWith(QLatin1String(".tvk")))
    base.chop(4);
  if (QFileInfo(base).fileName().isEmpty())
    base += QStringLiteral("TrovikList");
  QString instance = instance_name;
  for (QChar& c : instance)
  {
    if (c.unicode() < 32 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
        c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') ||
        c == QLatin1Char('>') || c == QLatin1Char('|') || c.unicode() == 127)
      c = QLatin1Char('_');
  }
  return QFileInfo(base + QLatin1Char('_') + instance + QStringLiteral(".txt")).absoluteFilePath();
}

void WEXA_LIST_VIEW::make_plan()
{
  PLAN& plan = *m_plan;
  WEXA_TX_MANAGER* const manager = m_manager;
  const int n = manager->get_node_count(-1);
  manager->get_data_sample_depth(&plan.m_depth, -1);
  plan.m_depth = std::max(plan.m_depth, 0);
  plan.m_segment_size = manager->get_data_segment_size();
  plan.m_log = manager->get_data_log();
  plan.m_trigger = std::max(plan.m_log->get_data_trigger_position(), 0);
  plan.m_has_data = plan.m_log->is_data_available(false);
  const KRN_TX_SIGNAL_NODES* const list = manager->get_nodes(-1);

  std::vector<int> kinds(static_cast<std::size_t>(n));
  std::vector<QString> names(static_cast<std::size_t>(n));
  std::vector<char> connected(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r)
  {
    KRN_DATA_NODE_DISPLAY_TYPE kind = KRN_NTYPE_NODE;
    manager->get_node(r, &kind, &names[r], nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr);
    kinds[r] = kind;
    connected[r] = manager->get_connection_status(r) ? 1 : 0;
  }

  plan.m_legend = "Signal Legend:\n\nKey        Signal Name\n\n";
  const auto legend_line = [&](int key, int row, bool note)
  {
    QByteArray line = QByteArray::number(key);
    line.append(QByteArray(std::max(0, 8 - line.size()), ' '));
    line.append(" = ");
    line.append(names[row].toUtf8());
    if (note)
      line.append(" [failed connection]");
    line.append('\n');
    plan.m_legend.append(line);
  };

  bool open_group = false;
  for (int r = 0; r < n; ++r)
  {
    const int kind = kinds[r];
    WEXA_LIST_COLUMN column;
    column.m_row = r;
    column.m_key = static_cast<int>(plan.m_columns.size());
    if (is_group_kind(kind))
    {
      // The value needs every member: one without data makes it unknown.
      column.m_group = true;
      column.m_connected = true;
      for (int m = r + 1; m < n && is_member_kind(kinds[m]); ++m)
      {
        if (!connected[m])
        {
          column.m_connected = false;
          break;
        }
        column.m_member_bits.push_back(list->get_node_data_index(m));
        column.m_member_invert.push_back(list->get_inverted(m) ? 1 : 0);
        if (kinds[m] == KRN_NTYPE_LAST_MEMBER)
          break;
      }
      // A value of no bits, or wider than any bus value, cannot be shown.
      if (column.m_member_bits.empty() || column.m_member_bits.size() > static_cast<std::size_t>(MAX_BUS_WIDTH))
        column.m_connected = false;
      if (!column.m_connected)
      {
        column.m_member_bits.clear();
        column.m_member_invert.clear();
      }
      legend_line(column.m_key, r, false);
      open_group = kind == KRN_NTYPE_GROUP_EXPANDED;
    }
    else if (is_member_kind(kind))
    {
      const bool listed = open_group;
      if (kind == KRN_NTYPE_LAST_MEMBER)
        open_group = false;
      if (!listed)
        continue;  // a member of a collapsed group shows in its group's value only
      column.m_connected = connected[r] != 0;
      column.m_data_index = list->get_node_data_index(r);
      legend_line(column.m_key, r, !column.m_connected);
    }
    else
    {
      column.m_connected = connected[r] != 0;
      column.m_data_index = list->get_node_data_index(r);
      legend_line(column.m_key, r, !column.m_connected);
      open_group = false;
    }
    column.m_width = digits_of(column.m_key);
    plan.m_columns.push_back(std::move(column));
  }
}

bool WEXA_LIST_VIEW::write(const QString& path, QString* error)
{
  if (!has_log())
  {
    if (error)
      *error = QStringLiteral("there is no acquired data to list");
    return false;
  }
  m_plan = std::make_unique<PLAN>();
  make_plan();
  const bool written = write_file(path, error);
  m_plan.reset();
  return written;
}

bool WEXA_LIST_VIEW::write_file(const QString& path, QString* error)
{
  PLAN& plan = *m_plan;
  const KRN_DATA_LOG& log = *plan.m_log;
  const int depth = plan.m_depth;

  // First pass: each group column is as wide as its widest value text.
  for (WEXA_LIST_COLUMN& column : plan.m_columns)
  {
    if (!column.m_group)
      continue;
    if (!column.m_connected)
    {
      column.m_width = std::max(column.m_width, 1);  // "x"
      continue;
    }
    GROUP_TEXTS texts(m_manager, log, column);
    column.m_width = std::max(column.m_width, texts.get_widest(depth));
  }

  // Written beside the file and renamed: whatever fails, an older list (or
  // the file a link names) stays as it was.
  FIO_SAVE_FILE file;
  if (!file.open(QFile::encodeName(path).toStdString()))
  {
    if (error)
      *error = QString::fromLocal8Bit(file.get_error_text().c_str());
    return false;
  }
  OUTPUT out(&file);
  out.put(plan.m_legend);
  // A log that an acquisition left empty says why: its nodes are marked as
  // not connected because nothing was captured.
  if (!plan.m_has_data && !log.get_no_data_reason().empty())
    out.put("\nNo data: " + log.get_no_data_reason() + "\n");
  out.put(std::string("\nData Table:\n\n"));

  // The header names every key; a cell is its column's width and a space.
  out.put(std::string("Signals-> "));
  for (const WEXA_LIST_COLUMN& column : plan.m_columns)
  {
    const QByteArray key = QByteArray::number(column.m_key);
    out.put(key);
    out.spaces(column.m_width - key.size() + 1);
  }
  out.put(std::string("\n\n"));
  if (plan.m_segment_size > 0)
    out.put(std::string("segment/\n"));
  out.put(std::string("sample\n\n"));

  // The lines: stretches of single bits as templates, group cells between.
  // Single bits are written only when the log holds data.
  std::vector<BIT_PIECE> pieces(1);
  std::vector<std::unique_ptr<GROUP_TEXTS>> groups;
  std::vector<int> group_widths;
  for (const WEXA_LIST_COLUMN& column : plan.m_columns)
  {
    if (column.m_group)
    {
      groups.push_back(column.m_connected ? std::make_unique<GROUP_TEXTS>(m_manager, log, column) : nullptr);
      group_widths.push_back(column.m_width);
      pieces.emplace_back();
      continue;
    }
    if (!plan.m_has_data)
      continue;
    BIT_PIECE& piece = pieces.back();
    const uint64_t* const words = column.m_connected ? log.get_sample_words(column.m_data_index) : nullptr;
    if (words)
    {
      piece.m_places.push_back(piece.m_template.size());
      piece.m_words.push_back(words);
      piece.m_current.push_back(0);
    }
    piece.m_template.push_back('x');
    piece.m_template.append(static_cast<std::size_t>(column.m_width), ' ');
  }

  QString label;
  for (int s = 0; s < depth; ++s)
  {
    if (plan.m_segment_size > 0)
      label = QStringLiteral("%1/%2").arg(s / plan.m_segment_size).arg(s % plan.m_segment_size);
    else
      m_label(&label, s - plan.m_trigger);
    const QByteArray label_bytes = label.toUtf8();
    out.put(label_bytes);
    out.spaces(LABEL_WIDTH - characters_of(label_bytes.constData(), static_cast<std::size_t>(label_bytes.size())));

    for (std::size_t p = 0; p < pieces.size(); ++p)
    {
      BIT_PIECE& piece = pieces[p];
      if (!piece.m_template.empty())
        piece.put(out.reserve(piece.m_template.size()), s);
      if (p + 1 == pieces.size())
        break;
      // The group cell that follows this stretch.
      const int width = group_widths[p];
      if (GROUP_TEXTS* const texts = groups[p].get())
        texts->put(&out, s, width);
      else
      {
        out.put("x", 1);
        out.spaces(width);
      }
    }
    out.put("\n", 1);
  }

  if (!out.flush() || !file.commit())
  {
    if (error)
      *error = QString::fromLocal8Bit(file.get_error_text().c_str());
    return false;
  }
  return true;
}
