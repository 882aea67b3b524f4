#include "view/wexa_list_view.h"

#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_data_log.h>
#include <kernov/krn_transition_index.h>
#include <kernov/krn_tx.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

// Writes to the file in large blocks and remembers the first failure.
class OUTPUT
{
public:
  explicit OUTPUT(QFile* file) : m_file(file) { m_buffer.reserve(OUTPUT_BLOCK + 4096); }

  char* reserve(std::size_t n)
  {
    if (m_buffer.size() + n > OUTPUT_BLOCK)
      flush();
    const std::size_t at = m_buffer.size();
    m_buffer.resize(at + n);
    return m_buffer.data() + at;
  }
  void put(const char* text, std::size_t n) { std::memcpy(reserve(n), text, n); }
  void put(const std::string& text) { put(text.data(), text.size()); }
  void put(const QByteArray& text) { put(text.constData(), static_cast<std::size_t>(text.size())); }
  void spaces(int n)
  {
    if (n > 0)
      std::memset(reserve(static_cast<std::size_t>(n)), ' ', static_cast<std::size_t>(n));
  }

  bool flush()
  {
    if (!m_buffer.empty() && !m_failed)
    {
      const qint64 size = static_cast<qint64>(m_buffer.size());
      m_failed = m_file->write(m_buffer.data(), size) != size;
    }
    m_buffer.clear();
    return !m_failed;
  }

private:
  QFile* m_file;
  std::vector<char> m_buffer;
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

// The value texts of one group, sample after sample. A text is made only
// where the group's value changes (the log's index of its members'
// changes); between changes it stays.
class GROUP_TEXTS
{
public:
  GROUP_TEXTS(WEXA_TX_MANAGER* manager, const KRN_DATA_LOG& log, const WEXA_LIST_COLUMN& column)
      : m_manager(manager), m_column(column)
  {
    const std::size_t width = column.m_member_bits.size();
    m_matrix.resize(width * 64);
    for (std::size_t k = 0; k < width; ++k)
    {
      m_words.push_back(log.get_sample_words(column.m_member_bits[k]));
      m_rows.push_back(&m_matrix[k * 64]);
    }
    m_changes = log.make_change_index(column.m_member_bits);
  }

  // The text at sample s; samples are asked in increasing order.
  const std::string& at(int s)
  {
    if (s >= m_next)
    {
      make(s);
      m_next = m_changes.get_next(s + 1);
    }
    return m_text;
  }
  int get_characters() const { return m_characters; }
  // The first sample after the last one asked whose text may differ.
  int get_next() const { return m_next; }

private:
  // Row k of the matrix: member k's bits (inverted where the member is) of
  // the 64 samples of one word of the log, a byte each.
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
      uint64_t bits = m_words[k] ? m_words[k][word] : 0;
      if (m_column.m_member_invert[k])
        bits = ~bits;
      unsigned char* const row = &m_matrix[k * 64];
      for (int b = 0; b < 8; ++b)
      {
        const uint64_t bytes = spread[(bits >> (8 * b)) & 0xFFu];
        std::memcpy(row + 8 * b, &bytes, sizeof bytes);
      }
    }
    m_matrix_word = word;
  }

  void make(int s)
  {
    const std::size_t word = static_cast<std::size_t>(s) >> 6;
    if (word != m_matrix_word)
      fill_matrix(word);
    WEXA_NUMBER number(m_rows.data(), static_cast<int>(m_rows.size()), s & 63);
    char* start = nullptr;
    number.get_display_string(m_manager, m_column.m_row, &start, true, true, nullptr, -1);
    m_text.assign(start);
    m_characters = characters_of(m_text.data(), m_text.size());
  }

  WEXA_TX_MANAGER* m_manager;
  const WEXA_LIST_COLUMN& m_column;
  std::vector<const uint64_t*> m_words;
  std::vector<unsigned char> m_matrix;
  std::size_t m_matrix_word = static_cast<std::size_t>(-1);
  std::vector<const unsigned char*> m_rows;
  KRN_TRANSITION_INDEX m_changes;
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
    int widest = 0;
    // A text stays until the value changes.
    for (int s = 0; s < depth; s = texts.get_next())
    {
      texts.at(s);
      widest = std::max(widest, texts.get_characters());
    }
    column.m_width = std::max(column.m_width, widest);
  }

  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    if (error)
      *error = file.errorString();
    return false;
  }
  OUTPUT out(&file);
  out.put(plan.m_legend);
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
      {
        out.put(texts->at(s));
        out.spaces(width - texts->get_characters() + 1);
      }
      else
      {
        out.put("x", 1);
        out.spaces(width);
      }
    }
    out.put("\n", 1);
  }

  const bool written = out.flush() && file.flush();
  if (!written && error)
    *error = file.errorString();
  file.close();
  if (!written || file.error() != QFileDevice::NoError)
  {
    if (error && error->isEmpty())
      *error = file.errorString();
    file.remove();
    return false;
  }
  return true;
}
