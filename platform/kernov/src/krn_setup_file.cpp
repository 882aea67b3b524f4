// Reading and writing setup files: XML through QXmlStreamReader and
// QXmlStreamWriter. docs/setup-file.md describes the format element by element.
//
// The reader never trusts its input: every count, index, enumeration and size
// is checked before it is used, nesting is bounded, and sample data is only
// allocated once the file has shown that it really holds that much data. Bad
// input comes back as a reason ("line 12: ..."), never as an internal error.
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_setup_file.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace
{

const char ROOT_ELEMENT[] = "wexa_setup";

// Bounds of the reader beyond those of krn_types.h.
const int MAX_TREE_DEPTH = 512;                   // record nesting; krn_capture_store's bound
const int MAX_XML_DEPTH = MAX_TREE_DEPTH + 32;    // the structure around a tree is < 10 deep
const int MAX_LOG_WIDTH = KRN_MAX_BUS_WIDTH * 4;  // KRN_DATA_LOG::allocate's bound
const int MAX_WIRES = KRN_MAX_NODES * 4;          // wires of one signal set
const int MAX_ROWS = MAX_WIRES * 2;               // rows of one node list (wires and parent rows)
const int MAX_SIGNAL_SETS = 256;                  // per instance
const int MAX_TRIGGERS = 256;                     // per signal set
const int MAX_LOGS = 1024;                        // per trigger
const int MAX_TABLES = 4096;                      // mnemonic tables of a session or a log
const int MAX_ENTRIES = 16384;                    // entries of one mnemonic table
const int MAX_NAMED = 4096;                       // named values, user options, parameters of one owner
const int MAX_INTS = 1 << 20;                     // values of one named int array
const int MAX_EMBEDDED = 256;                     // embedded files
const int MAX_TREES = 65536;                      // trees of one instance
const int MAX_TREE_RECORDS = 1 << 20;             // records of one tree
const int MAX_TREE_ATTRIBUTES = 4096;             // attributes of one record
const int MAX_FILE_NAME = 255;                    // bytes of an embedded file name

// ---------------------------------------------------------------- text helpers

// True when s is UTF-8 made only of characters that XML 1.0 can carry. Other
// text is written base64-encoded so that every string survives a round trip.
bool is_xml_text(const std::string& s)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  while (p < end)
  {
    unsigned c = *p;
    if (c < 0x80)
    {
      if (c < 0x20 && c != 0x09 && c != 0x0a && c != 0x0d)
        return false;
      ++p;
      continue;
    }
    int extra;
    unsigned cp;
    if (c >= 0xc2 && c <= 0xdf)
    {
      extra = 1;
      cp = c & 0x1f;
    }
    else if (c >= 0xe0 && c <= 0xef)
    {
      extra = 2;
      cp = c & 0x0f;
    }
    else if (c >= 0xf0 && c <= 0xf4)
    {
      extra = 3;
      cp = c & 0x07;
    }
    else
      return false;
    if (end - p <= extra)
      return false;
    for (int i = 1; i <= extra; ++i)
    {
      if ((p[i] & 0xc0) != 0x80)
        return false;
      cp = (cp << 6) | (p[i] & 0x3f);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff) || cp == 0xfffe || cp == 0xffff)
      return false;
    p += extra + 1;
  }
  return true;
}

std::string quoted(const std::string& s)
{
  const size_t MAX_SHOWN = 60;
  std::string out = "'";
  out += s.size() > MAX_SHOWN ? s.substr(0, MAX_SHOWN) + "..." : s;
  out += "'";
  return out;
}

std::string quoted(const QStringRef& s) { return quoted(s.left(80).toString().toStdString()); }

std::string to_std(const QStringRef& s)
{
  QByteArray utf8 = s.toUtf8();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

bool is_space(ushort c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Decimal integer: an optional '-' and up to 18 digits, nothing else.
bool parse_integer(const QChar* p, qsizetype n, long long* out)
{
  qsizetype i = 0;
  bool negative = false;
  if (n > 0 && p[0] == QLatin1Char('-'))
  {
    negative = true;
    i = 1;
  }
  if (i == n || n - i > 18)
    return false;
  long long value = 0;
  for (; i < n; ++i)
  {
    ushort c = p[i].unicode();
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  *out = negative ? -value : value;
  return true;
}

// ---------------------------------------------------------------- base64

const char B64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

size_t base64_length(size_t bytes) { return (bytes + 2) / 3 * 4; }

// Appends the encoding of data to out (3 bytes -> 4 characters, '=' padding).
void encode_base64(const unsigned char* data, size_t size, ushort* out)
{
  size_t i = 0;
  for (; i + 3 <= size; i += 3)
  {
    unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
    *out++ = static_cast<ushort>(B64_ALPHABET[(v >> 18) & 63]);
    *out++ = static_cast<ushort>(B64_ALPHABET[(v >> 12) & 63]);
    *out++ = static_cast<ushort>(B64_ALPHABET[(v >> 6) & 63]);
    *out++ = static_cast<ushort>(B64_ALPHABET[v & 63]);
  }
  if (i < size)
  {
    unsigned v = unsigned(data[i]) << 16;
    if (i + 1 < size)
      v |= unsigned(data[i + 1]) << 8;
    *out++ = static_cast<ushort>(B64_ALPHABET[(v >> 18) & 63]);
    *out++ = static_cast<ushort>(B64_ALPHABET[(v >> 12) & 63]);
    *out++ = i + 1 < size ? static_cast<ushort>(B64_ALPHABET[(v >> 6) & 63]) : ushort('=');
    *out++ = '=';
  }
}

QString to_base64(const unsigned char* data, size_t size)
{
  QString out(static_cast<int>(base64_length(size)), Qt::Uninitialized);
  encode_base64(data, size, reinterpret_cast<ushort*>(out.data()));
  return out;
}

struct BASE64_TABLE
{
  signed char value[128];
  BASE64_TABLE()
  {
    std::memset(value, -1, sizeof value);
    for (int i = 0; i < 64; ++i)
      value[static_cast<unsigned char>(B64_ALPHABET[i])] = static_cast<signed char>(i);
  }
};

// Size the strict (unwrapped, padded) encoding text decodes to; -1 when its length cannot be one.
long long base64_decoded_size(const QChar* text, qsizetype n)
{
  if (n % 4 != 0)
    return -1;
  long long size = n / 4 * 3;
  if (n >= 1 && text[n - 1] == QLatin1Char('='))
    --size;
  if (n >= 2 && text[n - 2] == QLatin1Char('='))
    --size;
  return size;
}

// Decodes exactly `size` bytes (base64_decoded_size of the text) into out. False on a bad character.
bool decode_base64(const QChar* text, qsizetype n, unsigned char* out, size_t size)
{
  static const BASE64_TABLE table;
  const signed char* value = table.value;
  const ushort* s = reinterpret_cast<const ushort*>(text);
  size_t o = 0;
  qsizetype i = 0;
  // Whole quanta before the last one, which alone may carry padding.
  for (qsizetype body = n - 4; i < body; i += 4)
  {
    ushort c0 = s[i], c1 = s[i + 1], c2 = s[i + 2], c3 = s[i + 3];
    if ((c0 | c1 | c2 | c3) & 0xff80)
      return false;
    int v0 = value[c0], v1 = value[c1], v2 = value[c2], v3 = value[c3];
    if ((v0 | v1 | v2 | v3) < 0 || o + 3 > size)
      return false;
    unsigned bits = (unsigned(v0) << 18) | (unsigned(v1) << 12) | (unsigned(v2) << 6) | unsigned(v3);
    out[o] = static_cast<unsigned char>(bits >> 16);
    out[o + 1] = static_cast<unsigned char>(bits >> 8);
    out[o + 2] = static_cast<unsigned char>(bits);
    o += 3;
  }
  if (i < n)
  {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k)
    {
      ushort c = s[i + k];
      if (c == '=' && k >= 2)
      {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0 || c >= 128 || value[c] < 0)
        return false;  // a character after padding, or not of the alphabet
      v[k] = value[c];
    }
    unsigned bits = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
    unsigned char b[3] = {static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 8),
                          static_cast<unsigned char>(bits)};
    for (int k = 0; k < 3 - pad; ++k)
    {
      if (o >= size)
        return false;
      out[o++] = b[k];
    }
  }
  return o == size;
}

// ---------------------------------------------------------------- checksum

uint32_t crc32(const QByteArray& bytes)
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
  for (char ch : bytes)
    crc = table.v[(crc ^ static_cast<unsigned char>(ch)) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

// ---------------------------------------------------------------- trees

// A level (or state machine) is saved from its live editor objects when it has
// them, else from the stored form it was read with.
const void* tree_key(const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  if (live && live->get_object())
    return live.get();
  return pending.get();
}

std::shared_ptr<const KRN_TREE_STORE> tree_store(const KRN_TREE_REF& live,
                                                 const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  if (live && live->get_object())
    return std::make_shared<KRN_TREE_STORE>(krn_capture_store(live->get_object(), live->get_kind()));
  return pending;
}

// ---------------------------------------------------------------- writer

class WRITER
{
public:
  // Inline trees: each level carries its tree itself (the checksum's canonical form)
  // instead of referring to the instance's list of trees.
  WRITER(QXmlStreamWriter& xml, bool inline_trees) : m_xml(xml), m_inline_trees(inline_trees) {}

  void session(KRN_DATA_SESSION& session);
  void trigger_setup(const KRN_TRIGGER_SETUP& setup);

private:
  void text(const char* name, const std::string& value);
  void number(const char* name, long long value) { m_xml.writeAttribute(QLatin1String(name), QString::number(value)); }
  void flag(const char* name, bool value)
  {
    m_xml.writeAttribute(QLatin1String(name), value ? QStringLiteral("1") : QStringLiteral("0"));
  }
  void start(const char* name) { m_xml.writeStartElement(QLatin1String(name)); }
  void end() { m_xml.writeEndElement(); }

  void named_ints(const char* element, const KRN_NAMED_INTS& values);
  void int_values(const std::map<std::string, int>& values);
  void text_values(const std::map<std::string, std::string>& values);
  void table(const char* element, const KRN_DATA_MNEMONICS_TABLE& table, int index);
  void words(const char* element, const uint64_t* words, size_t count);

  void instance(KRN_DATA_INSTANCE& instance);
  void collect_trees(const KRN_TRIGGER_SETUP& setup);
  void collect_tree(const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending);
  void tree(const KRN_TREE_STORE& store, int id);
  void record(const KRN_TREE_RECORD& record, int depth);
  void tree_reference(const char* name, const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending);
  void inline_tree(const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending);

  void signal_set(KRN_DATA_SIGNAL_SET& signal_set);
  void signal_set_setup(const KRN_SIGNAL_SET_SETUP& setup);
  void rows(const KRN_ROWS& rows);
  void trigger(KRN_DATA_TRIGGER& trigger);
  void trigger_body(KRN_DATA_TRIGGER& trigger);
  void level(const char* element, const KRN_LEVEL& level);
  void log(const KRN_DATA_LOG& log);

  QXmlStreamWriter& m_xml;
  bool m_inline_trees;
  // Trees of the instance being written, by their source.
  std::map<const void*, int> m_tree_ids;
  std::vector<std::shared_ptr<const KRN_TREE_STORE>> m_trees;
};

void WRITER::text(const char* name, const std::string& value)
{
  if (is_xml_text(value))
    m_xml.writeAttribute(QLatin1String(name), QString::fromUtf8(value.data(), static_cast<int>(value.size())));
  else
    m_xml.writeAttribute(QLatin1String(name) + QLatin1String("_b64"),
                         to_base64(reinterpret_cast<const unsigned char*>(value.data()), value.size()));
}

void WRITER::session(KRN_DATA_SESSION& session)
{
  m_xml.writeStartDocument();
  start(ROOT_ELEMENT);
  number("format_version", KRN_SETUP_FILE::FORMAT_VERSION);
  text("jtag_chain", session.jtag_chain_name());
  text("jtag_device", session.jtag_device_name());
  text("kbf_file", session.kbf_file_name());
  flag("gui_logging", session.gui_logging());
  flag("stripped", session.stripped());
  text("original_name", session.original_name());
  flag("tx_gen2", session.tx_gen2());

  KRN_DATA_MNEMONICS* mnemonics = session.get_mnemonics();
  start("mnemonics");
  for (int i = 0; i < mnemonics->get_num_tables(); ++i)
    table("table", *mnemonics->get_table(i), -1);
  end();
  named_ints("global_data", session.global_data());
  for (const KRN_EMBEDDED_FILE& file : session.embedded_files())
  {
    start("embedded_file");
    text("name", file.name);
    text("id_text", file.id_text);
    m_xml.writeCharacters(to_base64(file.bytes.data(), file.bytes.size()));
    end();
  }
  for (int i = 0; i < session.get_num_instances(); ++i)
    instance(*session.get_instance_at(i));
  end();
  m_xml.writeEndDocument();
}

void WRITER::named_ints(const char* element, const KRN_NAMED_INTS& values)
{
  start(element);
  for (const auto& kv : values)
  {
    start("ints");
    text("name", kv.first);
    QString list;
    list.reserve(static_cast<int>(kv.second.size()) * 4);
    for (size_t i = 0; i < kv.second.size(); ++i)
    {
      if (i)
        list += QLatin1Char(' ');
      list += QString::number(kv.second[i]);
    }
    m_xml.writeCharacters(list);
    end();
  }
  end();
}

void WRITER::int_values(const std::map<std::string, int>& values)
{
  for (const auto& kv : values)
  {
    start("int");
    text("name", kv.first);
    number("value", kv.second);
    end();
  }
}

void WRITER::text_values(const std::map<std::string, std::string>& values)
{
  for (const auto& kv : values)
  {
    start("text");
    text("name", kv.first);
    text("value", kv.second);
    end();
  }
}

void WRITER::table(const char* element, const KRN_DATA_MNEMONICS_TABLE& t, int index)
{
  start(element);
  if (index >= 0)
    number("index", index);
  text("name", t.get_name());
  number("width", t.get_width());
  for (const KRN_MNEMONIC_ENTRY& e : t.entries())
  {
    start("entry");
    text("symbol", e.symbol);
    text("value", e.value);
    end();
  }
  end();
}

// Little-endian bytes of the words, base64-encoded in pieces so that no single
// string of the whole log is ever built.
void WRITER::words(const char* element, const uint64_t* words, size_t word_count)
{
  start(element);
  const size_t WORDS_PER_PIECE = 3 * 16384;  // a multiple of 3 bytes: pieces join without padding
  std::vector<uint64_t> le;
  for (size_t first = 0; first < word_count; first += WORDS_PER_PIECE)
  {
    size_t count = std::min(WORDS_PER_PIECE, word_count - first);
    const uint64_t* piece = words + first;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    le.assign(piece, piece + count);
    for (uint64_t& w : le)
      w = qToLittleEndian(w);
    piece = le.data();
#endif
    m_xml.writeCharacters(to_base64(reinterpret_cast<const unsigned char*>(piece), count * 8));
  }
  end();
}

void WRITER::instance(KRN_DATA_INSTANCE& inst)
{
  // The instance's trees first, each once however many levels share it.
  m_tree_ids.clear();
  m_trees.clear();
  for (int s = 0; s < inst.get_num_signal_sets(); ++s)
  {
    KRN_DATA_SIGNAL_SET* set = inst.get_signal_set_at(s);
    for (int t = 0; t < set->get_num_triggers(); ++t)
    {
      KRN_DATA_TRIGGER* trigger = set->get_trigger_at(t);
      for (KRN_DATA_TRIGGER* x : {trigger, trigger->get_power_up_trigger()})
      {
        if (!x)
          continue;
        collect_trees(x->setup());
        if (x->get_stored_setup())
          collect_trees(*x->get_stored_setup());
      }
    }
  }

  int active_set = -1, active_trigger = -1;
  for (int s = 0; s < inst.get_num_signal_sets(); ++s)
    if (inst.get_signal_set_at(s) == inst.get_active_signal_set())
    {
      KRN_DATA_SIGNAL_SET* set = inst.get_signal_set_at(s);
      for (int t = 0; t < set->get_num_triggers(); ++t)
        if (set->get_trigger_at(t) == inst.get_active_trigger())
        {
          active_set = s;
          active_trigger = t;
        }
    }

  start("instance");
  text("name", inst.get_name());
  flag("expanded", inst.is_expanded());
  number("version", inst.get_version());
  number("active_signal_set", active_set);
  number("active_trigger", active_trigger);
  const KRN_DATA_INSTANCE_INFO& info = inst.info();
  start("info");
  number("a", info.a);
  number("b", info.b);
  number("c", info.c);
  number("version", info.version);
  flag("version_defined", info.version_defined);
  end();
  named_ints("position_data", inst.position_data());
  start("trees");
  for (size_t i = 0; i < m_trees.size(); ++i)
    tree(*m_trees[i], static_cast<int>(i));
  end();
  for (int s = 0; s < inst.get_num_signal_sets(); ++s)
    signal_set(*inst.get_signal_set_at(s));
  end();
}

void WRITER::collect_trees(const KRN_TRIGGER_SETUP& setup)
{
  for (const KRN_LEVEL& l : setup.levels)
    collect_tree(l.tree, l.pending);
  for (const KRN_LEVEL& l : setup.patterns)
    collect_tree(l.tree, l.pending);
  collect_tree(setup.state_machine, setup.state_machine_pending);
}

void WRITER::collect_tree(const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  const void* key = tree_key(live, pending);
  if (!key || m_tree_ids.count(key))
    return;
  m_tree_ids[key] = static_cast<int>(m_trees.size());
  m_trees.push_back(tree_store(live, pending));
}

void WRITER::tree(const KRN_TREE_STORE& store, int id)
{
  start("tree");
  if (id >= 0)
    number("id", id);
  number("kind", store.kind);
  if (store.kind == KRN_TREE_CHILD_STATE_MACHINE)
  {
    // A state machine is its own attributes only.
    KRN_TREE_RECORD top;
    top.attributes = store.top.attributes;
    record(top, 0);
  }
  else
    record(store.top, 0);
  end();
}

// The record's attributes and children inside the current element. Records
// deeper than the reader accepts are left out, as krn_capture_store does.
void WRITER::record(const KRN_TREE_RECORD& rec, int depth)
{
  for (const auto& kv : rec.attributes)
  {
    start("a");
    text("n", kv.first);
    text("v", kv.second);
    end();
  }
  if (depth >= MAX_TREE_DEPTH)
    return;
  for (const KRN_TREE_RECORD& child : rec.children)
  {
    start("record");
    record(child, depth + 1);
    end();
  }
}

void WRITER::tree_reference(const char* name, const KRN_TREE_REF& live,
                            const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  if (m_inline_trees)
    return;
  auto it = m_tree_ids.find(tree_key(live, pending));
  if (it != m_tree_ids.end())
    number(name, it->second);
}

void WRITER::inline_tree(const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  if (!m_inline_trees)
    return;
  std::shared_ptr<const KRN_TREE_STORE> store = tree_store(live, pending);
  if (store)
    tree(*store, -1);
}

void WRITER::signal_set(KRN_DATA_SIGNAL_SET& set)
{
  start("signal_set");
  text("name", set.get_name());
  flag("expanded", set.is_expanded());
  signal_set_setup(set.setup());
  for (int t = 0; t < set.get_num_triggers(); ++t)
    trigger(*set.get_trigger_at(t));
  end();
}

void WRITER::signal_set_setup(const KRN_SIGNAL_SET_SETUP& s)
{
  start("setup");
  text("clock", s.clock_name);
  number("sample_depth", s.sample_depth);
  number("ram_type", s.ram_type);
  number("data_nodes_allocated", s.data_nodes_allocated);
  number("trigger_nodes_allocated", s.trigger_nodes_allocated);
  flag("nodes_allocated", s.nodes_allocated);
  text("top_entity", s.top_entity);
  flag("trigger_in_enabled", s.trigger_in_enabled);
  flag("trigger_out_enabled", s.trigger_out_enabled);
  flag("incremental_routing", s.incremental_routing);
  number("next_wire_id", s.next_wire_id);
  for (const KRN_WIRE& w : s.wires)
  {
    start("wire");
    number("id", w.id);
    text("name", w.name);
    text("second_name", w.second_name);
    if (w.alias)
      text("alias", *w.alias);
    number("signal_type", w.signal_type);
    number("capture_type", w.capture_type);
    number("tap_mode", w.tap_mode);
    flag("inverted", w.inverted);
    number("data_index", w.data_index);
    flag("plugin_data_node", w.plugin_data_node);
    flag("plugin_trigger_node", w.plugin_trigger_node);
    end();
  }
  rows(s.rows);
  int_values(s.int_values);
  text_values(s.text_values);
  end();
}

void WRITER::rows(const KRN_ROWS& rows)
{
  start("rows");
  for (const KRN_ROW& row : rows)
  {
    if (!row.group)
    {
      start("node");
      number("wire", row.wire);
      if (row.member)
        flag("member", true);
      end();
      continue;
    }
    const KRN_GROUP& g = *row.group;
    start("group");
    text("name", g.name);
    if (g.alias)
      text("alias", *g.alias);
    number("display_type", g.display_type);
    text("mnemonics_table", g.mnemonics_table);
    flag("lsb_to_msb", g.lsb_to_msb);
    flag("expanded", g.expanded);
    number("link_type", g.link_type);
    flag("inverted", g.inverted);
    if (row.member)
      flag("member", true);
    if (g.plugin_table)
    {
      const KRN_PLUGIN_TABLE_DATA& p = *g.plugin_table;
      start("plugin_table");
      text("plugin_name", p.plugin_name);
      text("table_name", p.table_name);
      number("width", p.width);
      number("static_table_index", p.static_table_index);
      for (const KRN_USER_OPTION& o : p.user_options)
      {
        start("option");
        text("name", o.name);
        text("value", o.value);
        text("description", o.description);
        number("kind", o.kind);
        end();
      }
      for (const auto& kv : p.table_parameters)
      {
        start("parameter");
        text("name", kv.first);
        text("value", kv.second);
        end();
      }
      for (const auto& kv : p.trigger_symbols)
      {
        start("symbol");
        number("level", kv.first);
        text("value", kv.second);
        end();
      }
      end();
    }
    end();
  }
  end();
}

void WRITER::trigger(KRN_DATA_TRIGGER& t)
{
  start("trigger");
  trigger_body(t);
  end();
}

// What a normal trigger and its power-up trigger have alike; a normal trigger's
// power-up trigger follows as its <power_up> child.
void WRITER::trigger_body(KRN_DATA_TRIGGER& t)
{
  int active = -1;
  for (int i = 0; i < t.get_num_logs(); ++i)
    if (t.get_log_at(i) == t.get_active_log())
      active = i;
  text("name", t.get_name());
  flag("expanded", t.is_expanded());
  number("active_log", active);
  if (!t.is_power_up_trigger())
    flag("power_up_enabled", t.is_power_up_enabled());
  trigger_setup(t.setup());
  for (int i = 0; i < t.get_num_logs(); ++i)
    log(*t.get_log_at(i));
  if (const KRN_TRIGGER_SETUP* stored = t.get_stored_setup())
  {
    start("stored");
    m_xml.writeAttribute(QStringLiteral("crc"), QStringLiteral("%1").arg(t.get_crc_value(0), 8, 16, QLatin1Char('0')));
    trigger_setup(*stored);
    end();
  }
  KRN_DATA_TRIGGER* power_up = t.is_power_up_trigger() ? nullptr : t.get_power_up_trigger();
  if (power_up)
  {
    start("power_up");
    trigger_body(*power_up);
    end();
  }
}

void WRITER::level(const char* element, const KRN_LEVEL& l)
{
  start(element);
  number("type", l.type);
  text("expression", l.advanced_expression);
  tree_reference("tree", l.tree, l.pending);
  inline_tree(l.tree, l.pending);
  end();
}

void WRITER::trigger_setup(const KRN_TRIGGER_SETUP& s)
{
  start("setup");
  number("storage_qualifier_type", s.storage_qualifier_type);
  flag("disable_storage_qualifier", s.disable_storage_qualifier);
  flag("storage_qualifier_gap_record", s.storage_qualifier_gap_record);
  text("storage_qualifier_port", s.storage_qualifier_port);
  number("trigger_position", s.trigger_position);
  number("flow_type", s.flow_type);
  flag("segmented", s.segmented);
  number("segment_size", s.segment_size);
  tree_reference("state_machine", s.state_machine, s.state_machine_pending);
  if (m_inline_trees && tree_key(s.state_machine, s.state_machine_pending))
  {
    start("state_machine");
    inline_tree(s.state_machine, s.state_machine_pending);
    end();
  }
  for (const KRN_LEVEL& l : s.levels)
    level("level", l);
  for (const KRN_LEVEL& l : s.patterns)
    level("pattern", l);
  rows(s.rows);
  for (const auto& kv : s.wires)
  {
    // One digit per level and pattern; a condition outside 0..8 is saved as disabled.
    auto digits = [](const int8_t* c, int n)
    {
      QString out(n, QLatin1Char('0'));
      for (int i = 0; i < n; ++i)
        if (c[i] >= KRN_COND_DISABLED && c[i] <= KRN_COND_DONT_CARE)
          out[i] = QLatin1Char(static_cast<char>('0' + c[i]));
      return out;
    };
    start("wire_trigger");
    number("wire", kv.first);
    m_xml.writeAttribute(QStringLiteral("conditions"), digits(kv.second.conditions.data(), KRN_MAX_TRIGGER_LEVELS));
    m_xml.writeAttribute(QStringLiteral("patterns"), digits(kv.second.pattern_conditions.data(), KRN_PATTERN_COUNT));
    flag("storage_enable", kv.second.storage_enable);
    flag("transition_enable", kv.second.transition_enable);
    end();
  }
  const KRN_TRIGGER_IN& in = s.trigger_in;
  start("trigger_in");
  flag("enabled", in.enabled);
  number("source", in.source);
  text("pin_name", in.pin_name);
  text("node_name", in.node_name);
  text("source_instance", in.source_instance);
  number("condition", in.condition);
  end();
  const KRN_TRIGGER_OUT& out = s.trigger_out;
  start("trigger_out");
  flag("enabled", out.enabled);
  number("target", out.target);
  text("pin_name", out.pin_name);
  text("target_instance", out.target_instance);
  number("level", out.level);
  number("latency_delay", out.latency_delay);
  end();
  int_values(s.int_values);
  text_values(s.text_values);
  end();
}

void WRITER::log(const KRN_DATA_LOG& l)
{
  start("log");
  text("name", l.get_name());
  flag("power_up", l.is_power_up_trigger());
  number("width", l.get_data_width());
  number("depth", l.get_data_sample_depth());
  number("trigger_position", l.get_data_trigger_position());
  flag("data_available", l.is_data_available(true));
  if (l.get_data_sample_depth() > 0)
  {
    if (l.get_data_width() > 0)
      words("samples", l.get_sample_words(0), static_cast<size_t>(l.get_data_width()) * l.words_per_bit());
    words("valid", l.get_valid_words().data(), l.get_valid_words().size());
    words("break", l.get_break_words().data(), l.get_break_words().size());
    words("trigger_marks", l.get_trigger_words().data(), l.get_trigger_words().size());
  }
  if (!l.get_connection_statuses().empty())
  {
    start("connection");
    QString list;
    const std::vector<int>& status = l.get_connection_statuses();
    for (size_t i = 0; i < status.size(); ++i)
    {
      if (i)
        list += QLatin1Char(' ');
      list += QString::number(status[i]);
    }
    m_xml.writeCharacters(list);
    end();
  }
  for (const auto& kv : l.get_static_tables())
    if (kv.second)
      table("static_table", *kv.second, kv.first);
  end();
}

// ---------------------------------------------------------------- reader

typedef std::map<int, std::shared_ptr<const KRN_TREE_STORE>> TREE_MAP;

struct ATTRS
{
  QXmlStreamAttributes list;
  const char* element;
};

class READER
{
public:
  explicit READER(const QByteArray& bytes) : m_xml(bytes) {}

  std::unique_ptr<KRN_DATA_SESSION> read(const std::string& name);
  const std::string& error() const { return m_error; }

private:
  bool fail(const std::string& message);
  bool failed() const { return !m_error.empty(); }
  bool next_child();
  bool skip();
  bool read_characters(const std::function<bool(const QStringRef&)>& on_text);
  bool read_text(QString* out, qsizetype max_chars, const char* element);
  bool is(const char* name) const { return m_xml.name() == QLatin1String(name); }
  ATTRS attrs(const char* element) const { return ATTRS{m_xml.attributes(), element}; }

  bool get_text(const ATTRS& a, const char* name, std::string* out);
  bool get_optional_text(const ATTRS& a, const char* name, std::optional<std::string>* out);
  bool get_name(const ATTRS& a, const char* what, std::string* out);
  bool get_number(const ATTRS& a, const char* name, long long min, long long max, long long* out);
  template <class T>
  bool get(const ATTRS& a, const char* name, long long min, long long max, T* out)
  {
    long long v = static_cast<long long>(*out);
    if (!get_number(a, name, min, max, &v))
      return false;
    *out = static_cast<T>(v);
    return true;
  }
  bool get_flag(const ATTRS& a, const char* name, bool* out);
  bool count(int* counter, int max, const char* what);

  bool read_int_list(const char* element, std::vector<int>* out, size_t max_count);
  bool read_named_ints(KRN_NAMED_INTS* out);
  bool read_named_value(std::map<std::string, int>* ints, std::map<std::string, std::string>* texts, int* counter);
  bool read_table_entries(KRN_DATA_MNEMONICS_TABLE* table);
  bool read_mnemonics(KRN_DATA_MNEMONICS* mnemonics);
  bool read_embedded(KRN_DATA_SESSION* session);
  bool read_words(const char* element, size_t words, std::vector<uint64_t>* out);

  bool read_instance(KRN_DATA_SESSION* session);
  bool read_trees(TREE_MAP* trees);
  bool read_record(KRN_TREE_RECORD* record, int depth, int kind, int* records);
  bool find_tree(const ATTRS& a, const char* name, const TREE_MAP& trees, int kind,
                 std::shared_ptr<const KRN_TREE_STORE>* out);
  bool read_signal_set(KRN_DATA_INSTANCE* instance, const TREE_MAP& trees);
  bool read_signal_set_setup(KRN_SIGNAL_SET_SETUP* setup);
  bool read_rows(KRN_ROWS* rows, const std::set<int>& wires);
  bool read_group(KRN_GROUP* group, bool* member);
  bool read_plugin_table(KRN_PLUGIN_TABLE_DATA* table);
  bool read_trigger(KRN_DATA_SIGNAL_SET* set, const TREE_MAP& trees);
  bool read_trigger_body(KRN_DATA_TRIGGER* trigger, const KRN_DATA_SIGNAL_SET& set, const TREE_MAP& trees,
                         bool* power_up_enabled);
  bool read_trigger_setup(KRN_TRIGGER_SETUP* setup, const KRN_DATA_SIGNAL_SET& set, const TREE_MAP& trees);
  bool read_level(KRN_LEVEL* level, const TREE_MAP& trees);
  bool read_wire_trigger(KRN_TRIGGER_SETUP* setup, const std::set<int>& wires);
  bool read_log(KRN_DATA_TRIGGER* trigger);

  QXmlStreamReader m_xml;
  std::string m_error;
  int m_depth = 0;
};

bool READER::fail(const std::string& message)
{
  if (m_error.empty())
    m_error = "line " + std::to_string(m_xml.lineNumber()) + ": " + message;
  return false;
}

// Moves to the next child element of the current element: true on its start,
// false at the end of the current element or on an error.
bool READER::next_child()
{
  if (failed())
    return false;
  for (;;)
  {
    switch (m_xml.readNext())
    {
    case QXmlStreamReader::StartElement:
      if (++m_depth > MAX_XML_DEPTH)
        return fail("elements nest deeper than " + std::to_string(MAX_XML_DEPTH) + " levels");
      return true;
    case QXmlStreamReader::EndElement:
      --m_depth;
      return false;
    case QXmlStreamReader::DTD:
      return fail("document type declarations are not accepted");
    case QXmlStreamReader::EntityReference:
      return fail("unresolved entity reference '&" + to_std(m_xml.name()) + ";'");
    case QXmlStreamReader::Invalid:
      return fail(m_xml.errorString().toStdString());
    case QXmlStreamReader::EndDocument:
      return fail("unexpected end of the document");
    default:
      break;  // character data, comments and processing instructions between elements
    }
  }
}

// Skips the rest of the current element (an element this version does not know).
bool READER::skip()
{
  int open = 1;
  while (open > 0)
  {
    if (next_child())
      ++open;
    else if (failed())
      return false;
    else
      --open;
  }
  return true;
}

// Hands each piece of the current element's character data to on_text, up to
// the element's end; child elements are skipped.
bool READER::read_characters(const std::function<bool(const QStringRef&)>& on_text)
{
  int open = 1;
  while (open > 0)
  {
    switch (m_xml.readNext())
    {
    case QXmlStreamReader::StartElement:
      if (++m_depth > MAX_XML_DEPTH)
        return fail("elements nest deeper than " + std::to_string(MAX_XML_DEPTH) + " levels");
      ++open;
      break;
    case QXmlStreamReader::EndElement:
      --m_depth;
      --open;
      break;
    case QXmlStreamReader::Characters:
      if (open == 1 && !on_text(m_xml.text()))
        return false;
      break;
    case QXmlStreamReader::DTD:
      return fail("document type declarations are not accepted");
    case QXmlStreamReader::EntityReference:
      return fail("unresolved entity reference '&" + to_std(m_xml.name()) + ";'");
    case QXmlStreamReader::Invalid:
      return fail(m_xml.errorString().toStdString());
    case QXmlStreamReader::EndDocument:
      return fail("unexpected end of the document");
    default:
      break;
    }
  }
  return true;
}

// The character data of the current element, at most max_chars of it.
bool READER::read_text(QString* out, qsizetype max_chars, const char* element)
{
  out->clear();
  return read_characters(
      [&](const QStringRef& text)
      {
        if (out->size() + text.size() > max_chars)
          return fail(std::string("<") + element + "> holds more text than expected");
        out->append(text);
        return true;
      });
}

bool READER::get_text(const ATTRS& a, const char* name, std::string* out)
{
  QString encoded = QLatin1String(name) + QLatin1String("_b64");
  if (a.list.hasAttribute(encoded))
  {
    QStringRef v = a.list.value(encoded);
    long long size = base64_decoded_size(v.unicode(), v.size());
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size < 0 || !decode_base64(v.unicode(), v.size(), reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size()))
      return fail(std::string("<") + a.element + "> " + name + "_b64 is not valid base64");
    *out = std::move(bytes);
    return true;
  }
  if (a.list.hasAttribute(QLatin1String(name)))
    *out = to_std(a.list.value(QLatin1String(name)));
  return true;
}

bool READER::get_optional_text(const ATTRS& a, const char* name, std::optional<std::string>* out)
{
  if (!a.list.hasAttribute(QLatin1String(name)) && !a.list.hasAttribute(QLatin1String(name) + QLatin1String("_b64")))
  {
    out->reset();
    return true;
  }
  std::string v;
  if (!get_text(a, name, &v))
    return false;
  *out = std::move(v);
  return true;
}

// A name of an object of the repository: present, not empty, no NUL character.
bool READER::get_name(const ATTRS& a, const char* what, std::string* out)
{
  out->clear();
  if (!get_text(a, "name", out))
    return false;
  if (out->empty())
    return fail(std::string(what) + " without a name");
  if (out->find('\0') != std::string::npos)
    return fail(std::string(what) + " name " + quoted(*out) + " contains a NUL character");
  return true;
}

// An absent attribute leaves *out unchanged (its default).
bool READER::get_number(const ATTRS& a, const char* name, long long min, long long max, long long* out)
{
  if (!a.list.hasAttribute(QLatin1String(name)))
    return true;
  QStringRef v = a.list.value(QLatin1String(name));
  long long value = 0;
  if (!parse_integer(v.unicode(), v.size(), &value))
    return fail(std::string("<") + a.element + "> " + name + " " + quoted(v) + " is not a number");
  if (value < min || value > max)
    return fail(std::string("<") + a.element + "> " + name + " " + std::to_string(value) + " is out of range " +
                std::to_string(min) + ".." + std::to_string(max));
  *out = value;
  return true;
}

bool READER::get_flag(const ATTRS& a, const char* name, bool* out)
{
  if (!a.list.hasAttribute(QLatin1String(name)))
    return true;
  QStringRef v = a.list.value(QLatin1String(name));
  if (v == QLatin1String("1"))
    *out = true;
  else if (v == QLatin1String("0"))
    *out = false;
  else
    return fail(std::string("<") + a.element + "> " + name + " " + quoted(v) + " is not 0 or 1");
  return true;
}

bool READER::count(int* counter, int max, const char* what)
{
  if (++*counter > max)
    return fail(std::string("more than ") + std::to_string(max) + " " + what);
  return true;
}

bool READER::read_int_list(const char* element, std::vector<int>* out, size_t max_count)
{
  QString text;
  if (!read_text(&text, static_cast<qsizetype>(max_count) * 13 + 64, element))
    return false;
  out->clear();
  const QChar* p = text.unicode();
  qsizetype n = text.size();
  for (qsizetype i = 0; i < n;)
  {
    if (is_space(p[i].unicode()))
    {
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && !is_space(p[j].unicode()))
      ++j;
    long long v = 0;
    if (!parse_integer(p + i, j - i, &v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return fail(std::string("<") + element + "> value " +
                  quoted(QStringRef(&text, static_cast<int>(i), static_cast<int>(j - i))) + " is not a 32-bit integer");
    if (out->size() >= max_count)
      return fail(std::string("<") + element + "> holds more than " + std::to_string(max_count) + " values");
    out->push_back(static_cast<int>(v));
    i = j;
  }
  return true;
}

bool READER::read_named_ints(KRN_NAMED_INTS* out)
{
  int n = 0;
  while (next_child())
  {
    if (!is("ints"))
    {
      if (!skip())
        return false;
      continue;
    }
    ATTRS a = attrs("ints");
    std::string name;
    if (!count(&n, MAX_NAMED, "named int arrays") || !get_text(a, "name", &name))
      return false;
    if (out->count(name))
      return fail("duplicate int array " + quoted(name));
    if (!read_int_list("ints", &(*out)[name], MAX_INTS))
      return false;
  }
  return !failed();
}

// <int> and <text> children of a setup.
bool READER::read_named_value(std::map<std::string, int>* ints, std::map<std::string, std::string>* texts, int* counter)
{
  bool is_int = is("int");
  ATTRS a = attrs(is_int ? "int" : "text");
  std::string name;
  if (!count(counter, MAX_NAMED, "named values") || !get_text(a, "name", &name))
    return false;
  if (is_int)
  {
    int value = 0;
    if (ints->count(name))
      return fail("duplicate int value " + quoted(name));
    if (!get(a, "value", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &value))
      return false;
    (*ints)[name] = value;
  }
  else
  {
    std::string value;
    if (texts->count(name))
      return fail("duplicate text value " + quoted(name));
    if (!get_text(a, "value", &value))
      return false;
    (*texts)[name] = value;
  }
  return skip();
}

bool READER::read_table_entries(KRN_DATA_MNEMONICS_TABLE* table)
{
  int n = 0;
  while (next_child())
  {
    if (!is("entry"))
    {
      if (!skip())
        return false;
      continue;
    }
    ATTRS a = attrs("entry");
    std::string symbol, value;
    if (!count(&n, MAX_ENTRIES, "entries in a mnemonic table") || !get_text(a, "symbol", &symbol) ||
        !get_text(a, "value", &value))
      return false;
    if (symbol.empty() || symbol.find('\0') != std::string::npos)
      return fail("mnemonic table " + quoted(table->get_name()) + " has an entry without a usable symbol");
    if (!table->add_entry(symbol.c_str(), value.c_str()) || value.find('\0') != std::string::npos)
      return fail("mnemonic entry " + quoted(symbol) + " = " + quoted(value) + " of table " +
                  quoted(table->get_name()) + " repeats a symbol or value, or is not " +
                  std::to_string(table->get_width()) + " characters of 0, 1 and X");
    if (!skip())
      return false;
  }
  return !failed();
}

bool READER::read_mnemonics(KRN_DATA_MNEMONICS* mnemonics)
{
  int n = 0;
  while (next_child())
  {
    if (!is("table"))
    {
      if (!skip())
        return false;
      continue;
    }
    ATTRS a = attrs("table");
    std::string name;
    int width = 0;
    if (!count(&n, MAX_TABLES, "mnemonic tables") || !get_name(a, "mnemonic table", &name) ||
        !get(a, "width", 1, KRN_MAX_BUS_WIDTH, &width))
      return false;
    if (width < 1)
      return fail("mnemonic table " + quoted(name) + " has no width");
    KRN_DATA_MNEMONICS_TABLE* table = mnemonics->create_table(name.c_str(), width);
    if (!table)
      return fail("duplicate mnemonic table " + quoted(name));
    if (!read_table_entries(table))
      return false;
  }
  return !failed();
}

bool READER::read_embedded(KRN_DATA_SESSION* session)
{
  ATTRS a = attrs("embedded_file");
  KRN_EMBEDDED_FILE file;
  if (session->embedded_files().size() >= static_cast<size_t>(MAX_EMBEDDED))
    return fail("more than " + std::to_string(MAX_EMBEDDED) + " embedded files");
  if (!get_text(a, "name", &file.name) || !get_text(a, "id_text", &file.id_text))
    return false;
  if (!KRN_SETUP_FILE::is_plain_file_name(file.name))
    return fail("embedded file name " + quoted(file.name) + " is not a plain file name");
  for (const KRN_EMBEDDED_FILE& other : session->embedded_files())
    if (other.name == file.name)
      return fail("duplicate embedded file " + quoted(file.name));
  QString text;
  if (!read_text(&text, KRN_SETUP_FILE::MAX_FILE_SIZE, "embedded_file"))
    return false;
  QStringRef trimmed = QStringRef(&text).trimmed();
  long long size = base64_decoded_size(trimmed.unicode(), trimmed.size());
  if (size < 0)
    return fail("the bytes of embedded file " + quoted(file.name) + " are not valid base64");
  file.bytes.resize(static_cast<size_t>(size));
  if (!decode_base64(trimmed.unicode(), trimmed.size(), file.bytes.data(), file.bytes.size()))
    return fail("the bytes of embedded file " + quoted(file.name) + " are not valid base64");
  session->embedded_files().push_back(std::move(file));
  return true;
}

// Exactly `words` little-endian 64-bit words, base64-encoded. The text normally
// arrives in one piece and is decoded where the parser holds it; text in several
// pieces (character references, CDATA) is joined first.
bool READER::read_words(const char* element, size_t words, std::vector<uint64_t>* out)
{
  size_t bytes = words * 8;
  size_t expected = base64_length(bytes);
  auto decode = [&](const QStringRef& text)
  {
    if (static_cast<size_t>(text.size()) != expected)
      return fail(std::string("<") + element + "> holds " + std::to_string(text.size()) +
                  " base64 characters; the log's size needs " + std::to_string(expected));
    out->assign(words, 0);
    if (base64_decoded_size(text.unicode(), text.size()) != static_cast<long long>(bytes) ||
        !decode_base64(text.unicode(), text.size(), reinterpret_cast<unsigned char*>(out->data()), bytes))
      return fail(std::string("<") + element + "> is not valid base64");
    return true;
  };
  bool decoded = false;
  QString joined;
  bool ok = read_characters(
      [&](const QStringRef& text)
      {
        QStringRef trimmed = text.trimmed();
        if (decoded)
          return trimmed.isEmpty() || fail(std::string("<") + element + "> holds more text than expected");
        if (joined.isEmpty() && static_cast<size_t>(trimmed.size()) == expected)
        {
          decoded = true;
          return decode(trimmed);
        }
        if (static_cast<size_t>(joined.size() + text.size()) > expected + 4096)
          return fail(std::string("<") + element + "> holds more text than expected");
        joined.append(text);
        return true;
      });
  if (!ok || (!decoded && !decode(QStringRef(&joined).trimmed())))
    return false;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
  for (uint64_t& w : *out)
    w = qFromLittleEndian(w);
#endif
  return true;
}

std::unique_ptr<KRN_DATA_SESSION> READER::read(const std::string& name)
{
  // Up to the root element.
  for (;;)
  {
    QXmlStreamReader::TokenType t = m_xml.readNext();
    if (t == QXmlStreamReader::StartDocument)
    {
      QStringRef encoding = m_xml.documentEncoding();
      if (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
      {
        fail("the file declares the encoding " + quoted(encoding) + "; setup files are UTF-8");
        return nullptr;
      }
    }
    else if (t == QXmlStreamReader::StartElement)
      break;
    else if (t == QXmlStreamReader::DTD)
    {
      fail("document type declarations are not accepted");
      return nullptr;
    }
    else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
    {
      fail(m_xml.hasError() ? m_xml.errorString().toStdString() : "the file holds no element");
      return nullptr;
    }
  }
  m_depth = 1;
  if (!is(ROOT_ELEMENT))
  {
    fail("not a setup file: the root element is <" + to_std(m_xml.name()) + ">, not <" + ROOT_ELEMENT + ">");
    return nullptr;
  }
  ATTRS a = attrs(ROOT_ELEMENT);
  if (!a.list.hasAttribute(QLatin1String("format_version")))
  {
    fail("the root element has no format_version");
    return nullptr;
  }
  long long version = 0;
  if (!get_number(a, "format_version", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &version))
    return nullptr;
  if (version > KRN_SETUP_FILE::FORMAT_VERSION)
  {
    fail("the file has format version " + std::to_string(version) + ", newer than version " +
         std::to_string(KRN_SETUP_FILE::FORMAT_VERSION) + " that this program reads; open it with a newer version");
    return nullptr;
  }
  if (version < 1)
  {
    fail("format version " + std::to_string(version) + " is not valid");
    return nullptr;
  }

  auto session = std::make_unique<KRN_DATA_SESSION>(name);
  if (!get_text(a, "jtag_chain", &session->jtag_chain_name()) ||
      !get_text(a, "jtag_device", &session->jtag_device_name()) ||
      !get_text(a, "kbf_file", &session->kbf_file_name()) || !get_flag(a, "gui_logging", &session->gui_logging()) ||
      !get_flag(a, "stripped", &session->stripped()) || !get_text(a, "original_name", &session->original_name()) ||
      !get_flag(a, "tx_gen2", &session->tx_gen2()))
    return nullptr;

  bool have_mnemonics = false, have_global = false;
  while (next_child())
  {
    bool ok;
    if (is("mnemonics"))
    {
      if (have_mnemonics)
      {
        fail("a second <mnemonics>");
        return nullptr;
      }
      have_mnemonics = true;
      ok = read_mnemonics(session->get_mnemonics());
    }
    else if (is("global_data"))
    {
      if (have_global)
      {
        fail("a second <global_data>");
        return nullptr;
      }
      have_global = true;
      ok = read_named_ints(&session->global_data());
    }
    else if (is("embedded_file"))
      ok = read_embedded(session.get());
    else if (is("instance"))
      ok = read_instance(session.get());
    else
      ok = skip();
    if (!ok)
      return nullptr;
  }
  if (failed())
    return nullptr;
  // Only comments and processing instructions may follow; the parser refuses anything else.
  while (!m_xml.atEnd())
  {
    if (m_xml.readNext() == QXmlStreamReader::Invalid)
    {
      fail(m_xml.errorString().toStdString());
      return nullptr;
    }
  }
  return session;
}

bool READER::read_instance(KRN_DATA_SESSION* session)
{
  ATTRS a = attrs("instance");
  std::string name;
  bool expanded = true;
  int version = KRN_CURRENT_VERSION, active_set = -1, active_trigger = -1;
  if (!get_name(a, "instance", &name) || !get_flag(a, "expanded", &expanded) ||
      !get(a, "version", 0, std::numeric_limits<int>::max(), &version) ||
      !get(a, "active_signal_set", -1, MAX_SIGNAL_SETS - 1, &active_set) ||
      !get(a, "active_trigger", -1, MAX_TRIGGERS - 1, &active_trigger))
    return false;
  if (session->get_num_instances() >= KRN_MAX_INSTANCES)
    return fail("more than " + std::to_string(KRN_MAX_INSTANCES) + " instances");
  KRN_DATA_INSTANCE* inst = session->create_trovik_instance(name.c_str());
  if (!inst)
    return fail("duplicate instance " + quoted(name));
  // The instance comes with a signal set and trigger of its own; the file says what it holds.
  inst->clear_active();
  while (inst->get_num_signal_sets() > 0 && inst->remove_signal_set(inst->get_signal_set_at(0)))
  {
  }
  inst->set_expanded(expanded);
  inst->set_version(version);

  TREE_MAP trees;
  bool have_info = false, have_position = false, have_trees = false;
  while (next_child())
  {
    bool ok;
    if (is("info"))
    {
      ATTRS ia = attrs("info");
      KRN_DATA_INSTANCE_INFO& info = inst->info();
      ok = !have_info && get(ia, "a", 0, 255, &info.a) &&
           get(ia, "b", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &info.b) &&
           get(ia, "c", 0, 255, &info.c) && get(ia, "version", 0, 255, &info.version) &&
           get_flag(ia, "version_defined", &info.version_defined) && skip();
      if (have_info)
        return fail("a second <info> in instance " + quoted(name));
      have_info = true;
    }
    else if (is("position_data"))
    {
      if (have_position)
        return fail("a second <position_data> in instance " + quoted(name));
      have_position = true;
      ok = read_named_ints(&inst->position_data());
    }
    else if (is("trees"))
    {
      if (have_trees)
        return fail("a second <trees> in instance " + quoted(name));
      have_trees = true;
      ok = read_trees(&trees);
    }
    else if (is("signal_set"))
      ok = read_signal_set(inst, trees);
    else
      ok = skip();
    if (!ok)
      return false;
  }
  if (failed())
    return false;

  if ((active_set < 0) != (active_trigger < 0))
    return fail("instance " + quoted(name) + " has an active signal set without an active trigger or the reverse");
  if (active_set >= 0)
  {
    KRN_DATA_SIGNAL_SET* set = inst->get_signal_set_at(active_set);
    KRN_DATA_TRIGGER* trigger = set ? set->get_trigger_at(active_trigger) : nullptr;
    if (!trigger)
      return fail("instance " + quoted(name) + " has no signal set " + std::to_string(active_set) + " with trigger " +
                  std::to_string(active_trigger) + " to make active");
    inst->set_active(set, trigger);
  }
  return true;
}

bool READER::read_trees(TREE_MAP* trees)
{
  int n = 0;
  while (next_child())
  {
    if (!is("tree"))
    {
      if (!skip())
        return false;
      continue;
    }
    ATTRS a = attrs("tree");
    int id = -1;
    auto store = std::make_shared<KRN_TREE_STORE>();
    if (!count(&n, MAX_TREES, "trees in an instance") || !get(a, "id", 0, std::numeric_limits<int>::max(), &id) ||
        !get(a, "kind", KRN_TREE_CHILD_TRIGGER, KRN_TREE_CHILD_STATE_MACHINE, &store->kind))
      return false;
    if (id < 0)
      return fail("a <tree> without an id");
    if (trees->count(id))
      return fail("duplicate tree id " + std::to_string(id));
    int records = 1;
    if (!read_record(&store->top, 0, store->kind, &records))
      return false;
    (*trees)[id] = store;
  }
  return !failed();
}

bool READER::read_record(KRN_TREE_RECORD* record, int depth, int kind, int* records)
{
  while (next_child())
  {
    if (is("a"))
    {
      ATTRS a = attrs("a");
      std::pair<std::string, std::string> kv;
      if (record->attributes.size() >= static_cast<size_t>(MAX_TREE_ATTRIBUTES))
        return fail("a tree record with more than " + std::to_string(MAX_TREE_ATTRIBUTES) + " attributes");
      if (!get_text(a, "n", &kv.first) || !get_text(a, "v", &kv.second) || !skip())
        return false;
      record->attributes.push_back(std::move(kv));
    }
    else if (is("record"))
    {
      if (kind == KRN_TREE_CHILD_STATE_MACHINE)
        return fail("a state machine tree holds only attributes, not <record>");
      if (depth + 1 > MAX_TREE_DEPTH)
        return fail("tree records nest deeper than " + std::to_string(MAX_TREE_DEPTH) + " levels");
      if (!count(records, MAX_TREE_RECORDS, "records in a tree"))
        return false;
      record->children.emplace_back();
      if (!read_record(&record->children.back(), depth + 1, kind, records))
        return false;
    }
    else if (!skip())
      return false;
  }
  return !failed();
}

bool READER::find_tree(const ATTRS& a, const char* name, const TREE_MAP& trees, int kind,
                       std::shared_ptr<const KRN_TREE_STORE>* out)
{
  int id = -1;
  if (!get(a, name, 0, std::numeric_limits<int>::max(), &id))
    return false;
  if (id < 0)
    return true;
  auto it = trees.find(id);
  if (it == trees.end())
    return fail(std::string("<") + a.element + "> refers to tree " + std::to_string(id) +
                ", which the instance's <trees> does not hold");
  if (it->second->kind != kind)
    return fail(std::string("<") + a.element + "> refers to tree " + std::to_string(id) + ", which is a " +
                (it->second->kind == KRN_TREE_CHILD_STATE_MACHINE ? "state machine" : "trigger condition"));
  *out = it->second;
  return true;
}

bool READER::read_signal_set(KRN_DATA_INSTANCE* inst, const TREE_MAP& trees)
{
  ATTRS a = attrs("signal_set");
  std::string name;
  bool expanded = true;
  if (!get_name(a, "signal set", &name) || !get_flag(a, "expanded", &expanded))
    return false;
  if (inst->get_num_signal_sets() >= MAX_SIGNAL_SETS)
    return fail("more than " + std::to_string(MAX_SIGNAL_SETS) + " signal sets in an instance");
  KRN_DATA_SIGNAL_SET* set = inst->create_signal_set(name.c_str(), false);
  if (!set)
    return fail("duplicate signal set " + quoted(name));
  set->set_expanded(expanded);
  bool have_setup = false;
  while (next_child())
  {
    bool ok;
    if (is("setup"))
    {
      // The setup holds the wires that the triggers refer to; it comes first.
      if (have_setup || set->get_num_triggers() > 0)
        return fail("signal set " + quoted(name) + " needs exactly one <setup>, before its triggers");
      have_setup = true;
      ok = read_signal_set_setup(&set->setup());
    }
    else if (is("trigger"))
      ok = read_trigger(set, trees);
    else
      ok = skip();
    if (!ok)
      return false;
  }
  return !failed();
}

bool READER::read_signal_set_setup(KRN_SIGNAL_SET_SETUP* s)
{
  ATTRS a = attrs("setup");
  if (!get_text(a, "clock", &s->clock_name) || !get(a, "sample_depth", 0, KRN_MAX_SAMPLE_DEPTH, &s->sample_depth) ||
      !get(a, "ram_type", KRN_RAM_AUTO, KRN_RAM_LARGE, &s->ram_type) ||
      !get(a, "data_nodes_allocated", 0, MAX_LOG_WIDTH, &s->data_nodes_allocated) ||
      !get(a, "trigger_nodes_allocated", 0, MAX_LOG_WIDTH, &s->trigger_nodes_allocated) ||
      !get_flag(a, "nodes_allocated", &s->nodes_allocated) || !get_text(a, "top_entity", &s->top_entity) ||
      !get_flag(a, "trigger_in_enabled", &s->trigger_in_enabled) ||
      !get_flag(a, "trigger_out_enabled", &s->trigger_out_enabled) ||
      !get_flag(a, "incremental_routing", &s->incremental_routing) ||
      !get(a, "next_wire_id", 0, std::numeric_limits<int>::max(), &s->next_wire_id))
    return false;
  std::set<int> ids;
  int named = 0;
  bool have_rows = false;
  while (next_child())
  {
    bool ok;
    if (is("wire"))
    {
      ATTRS w = attrs("wire");
      KRN_WIRE wire;
      wire.id = -1;
      ok = get(w, "id", 0, std::numeric_limits<int>::max(), &wire.id) && get_text(w, "name", &wire.name) &&
           get_text(w, "second_name", &wire.second_name) && get_optional_text(w, "alias", &wire.alias) &&
           get(w, "signal_type", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &wire.signal_type) &&
           get(w, "capture_type", KRN_CTYPE_NONE, KRN_CTYPE_DATA_AND_TRIGGER, &wire.capture_type) &&
           get(w, "tap_mode", KRN_TAP_PRE_SYNTHESIS, KRN_TAP_POST_FITTING, &wire.tap_mode) &&
           get_flag(w, "inverted", &wire.inverted) && get(w, "data_index", -1, MAX_LOG_WIDTH - 1, &wire.data_index) &&
           get_flag(w, "plugin_data_node", &wire.plugin_data_node) &&
           get_flag(w, "plugin_trigger_node", &wire.plugin_trigger_node) && skip();
      if (!ok)
        return false;
      if (wire.id < 0)
        return fail("a <wire> without an id");
      if (wire.tap_mode != KRN_TAP_PRE_SYNTHESIS && wire.tap_mode != KRN_TAP_POST_FITTING)
        return fail("<wire> tap_mode " + std::to_string(wire.tap_mode) + " is not 0 or 2");
      if (!ids.insert(wire.id).second)
        return fail("duplicate wire id " + std::to_string(wire.id));
      if (s->wires.size() >= static_cast<size_t>(MAX_WIRES))
        return fail("more than " + std::to_string(MAX_WIRES) + " wires in a signal set");
      s->wires.push_back(std::move(wire));
    }
    else if (is("rows"))
    {
      if (have_rows)
        return fail("a second <rows> in a signal set setup");
      have_rows = true;
      ok = read_rows(&s->rows, ids);
    }
    else if (is("int") || is("text"))
      ok = read_named_value(&s->int_values, &s->text_values, &named);
    else
      ok = skip();
    if (!ok)
      return false;
  }
  return !failed();
}

bool READER::read_rows(KRN_ROWS* rows, const std::set<int>& wires)
{
  rows->clear();
  while (next_child())
  {
    bool node = is("node");
    if (!node && !is("group"))
    {
      if (!skip())
        return false;
      continue;
    }
    if (rows->size() >= static_cast<size_t>(MAX_ROWS))
      return fail("more than " + std::to_string(MAX_ROWS) + " rows in a node list");
    KRN_ROW row;
    if (node)
    {
      ATTRS a = attrs("node");
      row.wire = -1;
      if (!get(a, "wire", -1, std::numeric_limits<int>::max(), &row.wire) || !get_flag(a, "member", &row.member) ||
          !skip())
        return false;
      if (!wires.count(row.wire))
        return fail("a row refers to unknown wire " + std::to_string(row.wire));
      // A member follows its group's parent row or another member.
      if (row.member && (rows->empty() || !(rows->back().group || rows->back().member)))
        return fail("member row of wire " + std::to_string(row.wire) + " has no parent group");
    }
    else
    {
      row.group.emplace();
      bool member = false;
      if (!read_group(&*row.group, &member))
        return false;
      if (member)
        return fail("group " + quoted(row.group->name) + " cannot be a member of another group");
    }
    rows->push_back(std::move(row));
  }
  return !failed();
}

bool READER::read_group(KRN_GROUP* g, bool* member)
{
  ATTRS a = attrs("group");
  if (!get_text(a, "name", &g->name) || !get_optional_text(a, "alias", &g->alias) ||
      !get(a, "display_type", KRN_GTYPE_MNEMONICS, KRN_GTYPE_INVALID, &g->display_type) ||
      !get_text(a, "mnemonics_table", &g->mnemonics_table) || !get_flag(a, "lsb_to_msb", &g->lsb_to_msb) ||
      !get_flag(a, "expanded", &g->expanded) ||
      !get(a, "link_type", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &g->link_type) ||
      !get_flag(a, "inverted", &g->inverted) || !get_flag(a, "member", member))
    return false;
  while (next_child())
  {
    if (is("plugin_table"))
    {
      if (g->plugin_table)
        return fail("group " + quoted(g->name) + " has a second <plugin_table>");
      g->plugin_table.emplace();
      if (!read_plugin_table(&*g->plugin_table))
        return false;
    }
    else if (!skip())
      return false;
  }
  return !failed();
}

bool READER::read_plugin_table(KRN_PLUGIN_TABLE_DATA* p)
{
  ATTRS a = attrs("plugin_table");
  if (!get_text(a, "plugin_name", &p->plugin_name) || !get_text(a, "table_name", &p->table_name) ||
      !get(a, "width", 0, KRN_MAX_BUS_WIDTH, &p->width) ||
      !get(a, "static_table_index", -1, std::numeric_limits<int>::max(), &p->static_table_index))
    return false;
  int n = 0;
  while (next_child())
  {
    bool ok = true;
    if (is("option"))
    {
      ATTRS o = attrs("option");
      KRN_USER_OPTION option;
      ok = count(&n, MAX_NAMED, "plug-in table settings") && get_text(o, "name", &option.name) &&
           get_text(o, "value", &option.value) && get_text(o, "description", &option.description) &&
           get(o, "kind", 0, 2, &option.kind);
      if (ok)
        p->user_options.push_back(std::move(option));
    }
    else if (is("parameter"))
    {
      ATTRS o = attrs("parameter");
      std::pair<std::string, std::string> kv;
      ok = count(&n, MAX_NAMED, "plug-in table settings") && get_text(o, "name", &kv.first) &&
           get_text(o, "value", &kv.second);
      if (ok)
        p->table_parameters.push_back(std::move(kv));
    }
    else if (is("symbol"))
    {
      ATTRS o = attrs("symbol");
      int level = KRN_PATTERN_CONDITIONAL - 1;
      std::string value;
      ok = count(&n, MAX_NAMED, "plug-in table settings") &&
           get(o, "level", KRN_PATTERN_CONDITIONAL, KRN_MAX_TRIGGER_LEVELS, &level) && get_text(o, "value", &value);
      if (ok && level < KRN_PATTERN_CONDITIONAL)
        return fail("a <symbol> without a level");
      if (ok && !p->trigger_symbols.emplace(level, value).second)
        return fail("plug-in table " + quoted(p->table_name) + " has two symbols for level " + std::to_string(level));
    }
    if (!ok || !skip())
      return false;
  }
  return !failed();
}

bool READER::read_trigger(KRN_DATA_SIGNAL_SET* set, const TREE_MAP& trees)
{
  ATTRS a = attrs("trigger");
  std::string name;
  if (!get_name(a, "trigger", &name))
    return false;
  if (set->get_num_triggers() >= MAX_TRIGGERS)
    return fail("more than " + std::to_string(MAX_TRIGGERS) + " triggers in a signal set");
  KRN_DATA_TRIGGER* trigger = set->create_trigger(name.c_str());
  if (!trigger)
    return fail("duplicate trigger " + quoted(name));
  bool power_up_enabled = false;
  if (!read_trigger_body(trigger, *set, trees, &power_up_enabled))
    return false;
  trigger->set_power_up_enabled(power_up_enabled);
  return true;
}

// What a normal trigger and its power-up trigger have alike: name, setup, logs,
// stored form; a normal trigger's <power_up> holds its power-up trigger.
bool READER::read_trigger_body(KRN_DATA_TRIGGER* trigger, const KRN_DATA_SIGNAL_SET& set, const TREE_MAP& trees,
                               bool* power_up_enabled)
{
  const char* element = trigger->is_power_up_trigger() ? "power_up" : "trigger";
  ATTRS a = attrs(element);
  std::string name;
  bool expanded = true;
  int active_log = -1;
  if (!get_name(a, "trigger", &name) || !get_flag(a, "expanded", &expanded) ||
      !get(a, "active_log", -1, MAX_LOGS - 1, &active_log) ||
      (power_up_enabled && !get_flag(a, "power_up_enabled", power_up_enabled)))
    return false;
  trigger->set_name(name.c_str());
  trigger->set_expanded(expanded);
  bool have_setup = false, have_stored = false;
  while (next_child())
  {
    bool ok;
    if (is("setup"))
    {
      if (have_setup)
        return fail("trigger " + quoted(name) + " has a second <setup>");
      have_setup = true;
      KRN_TRIGGER_SETUP setup;
      ok = read_trigger_setup(&setup, set, trees);
      trigger->setup() = std::move(setup);
    }
    else if (is("log"))
      ok = read_log(trigger);
    else if (is("stored"))
    {
      ATTRS sa = attrs("stored");
      if (have_stored)
        return fail("trigger " + quoted(name) + " has a second <stored>");
      have_stored = true;
      QStringRef crc_text = sa.list.value(QLatin1String("crc"));
      bool crc_ok = crc_text.size() >= 1 && crc_text.size() <= 8;
      for (QChar c : crc_text)
        crc_ok = crc_ok && std::isxdigit(c.unicode() < 128 ? c.unicode() : 'g');
      if (!crc_ok)
        return fail("<stored> crc " + quoted(crc_text) + " is not 1 to 8 hexadecimal digits");
      uint32_t crc = crc_text.toUInt(nullptr, 16);
      KRN_TRIGGER_SETUP stored;
      bool have = false;
      while (next_child())
      {
        if (is("setup") && !have)
        {
          have = true;
          if (!read_trigger_setup(&stored, set, trees))
            return false;
        }
        else if (is("setup"))
          return fail("<stored> has a second <setup>");
        else if (!skip())
          return false;
      }
      if (failed())
        return false;
      if (!have)
        return fail("<stored> of trigger " + quoted(name) + " has no <setup>");
      trigger->set_stored_setup(stored, crc);
      ok = true;
    }
    else if (is("power_up") && power_up_enabled)
    {
      if (trigger->get_power_up_trigger())
        return fail("trigger " + quoted(name) + " has a second <power_up>");
      ok = read_trigger_body(trigger->create_power_up_trigger(), set, trees, nullptr);
    }
    else
      ok = skip();
    if (!ok)
      return false;
  }
  if (failed())
    return false;
  if (active_log >= trigger->get_num_logs())
    return fail("trigger " + quoted(name) + " has no log " + std::to_string(active_log) + " to make active");
  trigger->set_active_log(active_log >= 0 ? trigger->get_log_at(active_log) : nullptr);
  return true;
}

bool READER::read_level(KRN_LEVEL* level, const TREE_MAP& trees)
{
  ATTRS a = attrs(is("level") ? "level" : "pattern");
  if (!get(a, "type", KRN_LTYPE_BASIC_AND, KRN_LTYPE_ADVANCED, &level->type) ||
      !get_text(a, "expression", &level->advanced_expression) ||
      !find_tree(a, "tree", trees, KRN_TREE_CHILD_TRIGGER, &level->pending))
    return false;
  return skip();
}

bool READER::read_wire_trigger(KRN_TRIGGER_SETUP* s, const std::set<int>& wires)
{
  ATTRS a = attrs("wire_trigger");
  int wire = -1;
  KRN_WIRE_TRIGGER wt;
  if (!get(a, "wire", -1, std::numeric_limits<int>::max(), &wire) ||
      !get_flag(a, "storage_enable", &wt.storage_enable) || !get_flag(a, "transition_enable", &wt.transition_enable))
    return false;
  if (!wires.count(wire))
    return fail("trigger settings for unknown wire " + std::to_string(wire));
  if (s->wires.count(wire))
    return fail("a second <wire_trigger> for wire " + std::to_string(wire));
  auto digits = [&](const char* name, int8_t* out, int n)
  {
    QStringRef v = a.list.value(QLatin1String(name));
    if (!a.list.hasAttribute(QLatin1String(name)))
      return true;
    if (v.size() != n)
      return fail("<wire_trigger> " + std::string(name) + " " + quoted(v) + " is not " + std::to_string(n) + " digits");
    for (int i = 0; i < n; ++i)
    {
      ushort c = v.at(i).unicode();
      if (c < '0' + KRN_COND_DISABLED || c > '0' + KRN_COND_DONT_CARE)
        return fail("<wire_trigger> " + std::string(name) + " " + quoted(v) + ": condition " +
                    std::string(1, c < 128 ? static_cast<char>(c) : '?') + " is out of range 0..8");
      out[i] = static_cast<int8_t>(c - '0');
    }
    return true;
  };
  if (!digits("conditions", wt.conditions.data(), KRN_MAX_TRIGGER_LEVELS) ||
      !digits("patterns", wt.pattern_conditions.data(), KRN_PATTERN_COUNT))
    return false;
  s->wires[wire] = wt;
  return skip();
}

bool READER::read_trigger_setup(KRN_TRIGGER_SETUP* s, const KRN_DATA_SIGNAL_SET& set, const TREE_MAP& trees)
{
  ATTRS a = attrs("setup");
  s->levels.clear();
  if (!get(a, "storage_qualifier_type", KRN_SQTYPE_CONTINUOUS, KRN_SQTYPE_INVALID_TYPE, &s->storage_qualifier_type) ||
      !get_flag(a, "disable_storage_qualifier", &s->disable_storage_qualifier) ||
      !get_flag(a, "storage_qualifier_gap_record", &s->storage_qualifier_gap_record) ||
      !get_text(a, "storage_qualifier_port", &s->storage_qualifier_port) ||
      !get(a, "trigger_position", KRN_TPOS_PRE, KRN_TPOS_CONTINUOUS, &s->trigger_position) ||
      !get(a, "flow_type", KRN_FLOW_SEQUENTIAL, KRN_FLOW_STATE_BASED, &s->flow_type) ||
      !get_flag(a, "segmented", &s->segmented) || !get(a, "segment_size", 0, KRN_MAX_SAMPLE_DEPTH, &s->segment_size) ||
      !find_tree(a, "state_machine", trees, KRN_TREE_CHILD_STATE_MACHINE, &s->state_machine_pending))
    return false;
  std::set<int> wires;
  for (const KRN_WIRE& w : set.setup().wires)
    wires.insert(w.id);
  size_t patterns = 0;
  int named = 0;
  bool have_rows = false, have_in = false, have_out = false;
  while (next_child())
  {
    bool ok;
    if (is("level"))
    {
      if (s->levels.size() >= static_cast<size_t>(KRN_MAX_TRIGGER_LEVELS))
        return fail("trigger level count " + std::to_string(s->levels.size() + 1) + " is out of range " +
                    std::to_string(KRN_MIN_TRIGGER_LEVELS) + ".." + std::to_string(KRN_MAX_TRIGGER_LEVELS));
      s->levels.emplace_back();
      ok = read_level(&s->levels.back(), trees);
    }
    else if (is("pattern"))
    {
      if (patterns >= s->patterns.size())
        return fail("more than " + std::to_string(s->patterns.size()) + " storage-qualifier patterns");
      ok = read_level(&s->patterns[patterns++], trees);
    }
    else if (is("rows"))
    {
      if (have_rows)
        return fail("a second <rows> in a trigger setup");
      have_rows = true;
      ok = read_rows(&s->rows, wires);
    }
    else if (is("wire_trigger"))
    {
      if (s->wires.size() >= static_cast<size_t>(MAX_WIRES))
        return fail("more than " + std::to_string(MAX_WIRES) + " wire trigger settings");
      ok = read_wire_trigger(s, wires);
    }
    else if (is("trigger_in"))
    {
      ATTRS t = attrs("trigger_in");
      KRN_TRIGGER_IN& in = s->trigger_in;
      ok = !have_in && get_flag(t, "enabled", &in.enabled) &&
           get(t, "source", KRN_TIO_PIN, KRN_TIO_HNL_EVENT_INDEX, &in.source) &&
           get_text(t, "pin_name", &in.pin_name) && get_text(t, "node_name", &in.node_name) &&
           get_text(t, "source_instance", &in.source_instance) &&
           get(t, "condition", KRN_COND_DISABLED, KRN_COND_DONT_CARE, &in.condition) && skip();
      if (have_in)
        return fail("a second <trigger_in>");
      have_in = true;
    }
    else if (is("trigger_out"))
    {
      ATTRS t = attrs("trigger_out");
      KRN_TRIGGER_OUT& out = s->trigger_out;
      ok = !have_out && get_flag(t, "enabled", &out.enabled) &&
           get(t, "target", KRN_TIO_PIN, KRN_TIO_HNL_EVENT_INDEX, &out.target) &&
           get_text(t, "pin_name", &out.pin_name) && get_text(t, "target_instance", &out.target_instance) &&
           get(t, "level", 1, 2, &out.level) &&
           get(t, "latency_delay", 0, std::numeric_limits<int>::max(), &out.latency_delay) && skip();
      if (have_out)
        return fail("a second <trigger_out>");
      have_out = true;
    }
    else if (is("int") || is("text"))
      ok = read_named_value(&s->int_values, &s->text_values, &named);
    else
      ok = skip();
    if (!ok)
      return false;
  }
  if (failed())
    return false;
  if (s->levels.size() < static_cast<size_t>(KRN_MIN_TRIGGER_LEVELS))
    return fail("trigger level count " + std::to_string(s->levels.size()) + " is out of range " +
                std::to_string(KRN_MIN_TRIGGER_LEVELS) + ".." + std::to_string(KRN_MAX_TRIGGER_LEVELS));
  return true;
}

bool READER::read_log(KRN_DATA_TRIGGER* trigger)
{
  ATTRS a = attrs("log");
  std::string name;
  bool power_up = trigger->is_power_up_trigger(), available = false;
  int width = 0, depth = 0, position = 0;
  if (!get_name(a, "log", &name) || !get_flag(a, "power_up", &power_up) || !get(a, "width", 0, MAX_LOG_WIDTH, &width) ||
      !get(a, "depth", 0, KRN_MAX_SAMPLE_DEPTH, &depth) ||
      !get(a, "trigger_position", -1, std::max(depth - 1, 0), &position) || !get_flag(a, "data_available", &available))
    return false;
  if (trigger->get_num_logs() >= MAX_LOGS)
    return fail("more than " + std::to_string(MAX_LOGS) + " logs in a trigger");
  KRN_DATA_LOG* log = trigger->create_log(name.c_str());
  if (!log)
    return fail("duplicate log " + quoted(name));

  // The sample data is checked against the log's shape as it is read and only
  // then given to the log, so a small file cannot make the log allocate much.
  size_t words = (static_cast<size_t>(depth) + 63) / 64;
  std::vector<uint64_t> samples, valid, breaks, marks;
  std::vector<int> connection;
  bool have_samples = false, have_valid = false, have_break = false, have_marks = false, have_connection = false;
  std::map<int, std::unique_ptr<KRN_DATA_MNEMONICS_TABLE>> tables;
  while (next_child())
  {
    bool ok;
    auto once = [&](bool* seen, const char* element)
    {
      if (*seen)
        return fail("log " + quoted(name) + " has a second <" + element + ">");
      *seen = true;
      return true;
    };
    if (is("samples"))
      ok = once(&have_samples, "samples") && read_words("samples", words * static_cast<size_t>(width), &samples);
    else if (is("valid"))
      ok = once(&have_valid, "valid") && read_words("valid", words, &valid);
    else if (is("break"))
      ok = once(&have_break, "break") && read_words("break", words, &breaks);
    else if (is("trigger_marks"))
      ok = once(&have_marks, "trigger_marks") && read_words("trigger_marks", words, &marks);
    else if (is("connection"))
    {
      ok = once(&have_connection, "connection") &&
           read_int_list("connection", &connection, static_cast<size_t>(std::max(width, 1)));
      if (ok && connection.size() != static_cast<size_t>(width))
        return fail("log " + quoted(name) + " has " + std::to_string(connection.size()) +
                    " connection states for a width of " + std::to_string(width));
    }
    else if (is("static_table"))
    {
      ATTRS t = attrs("static_table");
      int index = -1, table_width = 0;
      std::string table_name;
      if (tables.size() >= static_cast<size_t>(MAX_TABLES))
        return fail("more than " + std::to_string(MAX_TABLES) + " static tables in a log");
      if (!get(t, "index", 0, std::numeric_limits<int>::max(), &index) ||
          !get(t, "width", 1, KRN_MAX_BUS_WIDTH, &table_width) || !get_name(t, "static mnemonic table", &table_name))
        return false;
      if (index < 0 || table_width < 1)
        return fail("a <static_table> needs an index and a width");
      if (tables.count(index))
        return fail("log " + quoted(name) + " has two static tables of index " + std::to_string(index));
      auto table = std::make_unique<KRN_DATA_MNEMONICS_TABLE>(table_name, table_width);
      ok = read_table_entries(table.get());
      tables[index] = std::move(table);
    }
    else
      ok = skip();
    if (!ok)
      return false;
  }
  if (failed())
    return false;
  if (width > 0 && depth > 0 && !have_samples)
    return fail("log " + quoted(name) + " of " + std::to_string(width) + " x " + std::to_string(depth) +
                " samples has no <samples>");

  log->allocate(width, depth);
  KRN_DATA_LOG_WRITER writer(log);
  if (have_samples)
    writer.swap_sample_words(samples);
  if (have_valid)
    writer.swap_valid_words(valid);
  if (have_break)
    writer.swap_break_words(breaks);
  if (have_marks)
    writer.swap_trigger_words(marks);
  if (have_connection)
    writer.swap_connection_statuses(connection);
  for (auto& kv : tables)
    log->create_static_plugin_mnemonics_table(kv.second->get_width(), kv.first)->clone(*kv.second);
  log->set_power_up_trigger(power_up);
  log->set_data_trigger_position(position);
  log->set_data_available(available);
  return true;
}

// Names of embedded files checked before anything is written.
bool check_embedded_names(KRN_DATA_SESSION& session, std::string* error)
{
  for (const KRN_EMBEDDED_FILE& file : session.embedded_files())
    if (!KRN_SETUP_FILE::is_plain_file_name(file.name))
    {
      if (error)
        *error = "embedded file name " + quoted(file.name) + " is not a plain file name";
      return false;
    }
  return true;
}

void set_error(std::string* error, const std::string& text)
{
  if (error)
    *error = text;
}

}  // namespace

// ---------------------------------------------------------------- KRN_SETUP_FILE

bool KRN_SETUP_FILE::is_plain_file_name(const std::string& name)
{
  if (name.empty() || name.size() > static_cast<size_t>(MAX_FILE_NAME) || name == "." ||
      name.find("..") != std::string::npos)
    return false;
  for (char ch : name)
  {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':')
      return false;
  }
  return true;
}

QByteArray KRN_SETUP_FILE::to_bytes(KRN_DATA_SESSION& session)
{
  if (!check_embedded_names(session, nullptr))
    return QByteArray();
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(1);
  WRITER(xml, false).session(session);
  return bytes;
}

bool KRN_SETUP_FILE::write_file(KRN_DATA_SESSION& session, const std::string& path, std::string* error)
{
  if (path.empty())
  {
    set_error(error, "no file name to save to");
    return false;
  }
  if (!check_embedded_names(session, error))
    return false;
  QSaveFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::WriteOnly))
  {
    set_error(error, "cannot save " + path + ": " + file.errorString().toStdString());
    return false;
  }
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(1);
  WRITER(xml, false).session(session);
  if (xml.hasError() || file.error() != QFileDevice::NoError)
  {
    std::string reason = file.errorString().toStdString();
    file.cancelWriting();
    set_error(error, "cannot save " + path + ": " + (reason.empty() ? "write error" : reason));
    return false;
  }
  if (!file.commit())
  {
    set_error(error, "cannot save " + path + ": " + file.errorString().toStdString());
    return false;
  }
  return true;
}

std::unique_ptr<KRN_DATA_SESSION> KRN_SETUP_FILE::read_file(const std::string& path, std::string* error)
{
  QFile file(QFile::decodeName(path.c_str()));
  QFileInfo info(file);
  if (path.empty() || !info.exists())
  {
    set_error(error, "cannot open " + path + ": no such file");
    return nullptr;
  }
  if (!info.isFile())
  {
    set_error(error, "cannot open " + path + ": not a regular file");
    return nullptr;
  }
  if (info.size() > MAX_FILE_SIZE)
  {
    set_error(error,
              "cannot open " + path + ": the file is larger than " + std::to_string(MAX_FILE_SIZE >> 20) + " MiB");
    return nullptr;
  }
  if (!file.open(QIODevice::ReadOnly))
  {
    set_error(error, "cannot open " + path + ": " + file.errorString().toStdString());
    return nullptr;
  }
  // Read at most one byte past the limit: the file may have grown since it was measured.
  QByteArray bytes = file.read(MAX_FILE_SIZE + 1);
  if (file.error() != QFileDevice::NoError)
  {
    set_error(error, "cannot read " + path + ": " + file.errorString().toStdString());
    return nullptr;
  }
  std::string reason;
  std::unique_ptr<KRN_DATA_SESSION> session = read_bytes(bytes, path, &reason);
  if (!session)
    set_error(error, path + ": " + reason);
  return session;
}

std::unique_ptr<KRN_DATA_SESSION> KRN_SETUP_FILE::read_bytes(const QByteArray& bytes, const std::string& name,
                                                             std::string* error)
{
  if (bytes.size() > MAX_FILE_SIZE)
  {
    set_error(error, "the file is larger than " + std::to_string(MAX_FILE_SIZE >> 20) + " MiB");
    return nullptr;
  }
  // UTF-8 never holds NUL; UTF-16 and UTF-32 text always does.
  if (const void* nul = std::memchr(bytes.constData(), 0, static_cast<size_t>(bytes.size())))
  {
    set_error(error, "byte " + std::to_string(static_cast<const char*>(nul) - bytes.constData()) +
                         " is NUL: the file is not UTF-8 text");
    return nullptr;
  }
  READER reader(bytes);
  std::unique_ptr<KRN_DATA_SESSION> session = reader.read(name);
  if (!session)
    set_error(error, reader.error().empty() ? "the file could not be read" : reader.error());
  return session;
}

uint32_t krn_trigger_crc(const KRN_TRIGGER_SETUP& setup)
{
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  WRITER(xml, true).trigger_setup(setup);
  return crc32(bytes);
}
