// Reading a setup file into a session; see krn_setup_reader.h.
#include "krn_setup_reader.h"

#include "krn_flow_keys.h"
#include "krn_setup_limits.h"
#include "krn_setup_text.h"

#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_flow.h>
#include <kernov/krn_setup_file.h>

#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

using namespace krn_setup_text;
using namespace krn_setup_limits;

// ---------------------------------------------------------------- attributes

const KRN_XML_READER::ATTRIBUTE* KRN_SETUP_READER::ATTRS::find(std::string_view name) const
{
  for (const KRN_XML_READER::ATTRIBUTE& a : list)
    if (a.name == name)
      return &a;
  return nullptr;
}

const KRN_XML_READER::ATTRIBUTE* KRN_SETUP_READER::ATTRS::find_b64(std::string_view name) const
{
  for (const KRN_XML_READER::ATTRIBUTE& a : list)
    if (a.name.size() == name.size() + 4 && a.name.compare(0, name.size(), name) == 0 &&
        a.name.compare(name.size(), 4, "_b64") == 0)
      return &a;
  return nullptr;
}

bool KRN_SETUP_READER::ATTRS::has(std::string_view name) const { return find(name) != nullptr; }

std::string_view KRN_SETUP_READER::ATTRS::value(std::string_view name) const
{
  const KRN_XML_READER::ATTRIBUTE* a = find(name);
  return a != nullptr ? a->value : std::string_view();
}

KRN_SETUP_READER::ATTRS KRN_SETUP_READER::attrs(const char* element) const
{
  ATTRS a;
  a.element = element;
  a.list = m_xml.attributes();
  // Decoded values live in the XML reader until its next element: keep copies.
  for (KRN_XML_READER::ATTRIBUTE& attribute : a.list)
    if (!m_xml.is_in_input(attribute.value))
    {
      if (a.decoded.empty())
        a.decoded.reserve(a.list.size());
      a.decoded.emplace_back(attribute.value);
      attribute.value = a.decoded.back();
    }
  return a;
}

// ---------------------------------------------------------------- walking the elements

KRN_SETUP_READER::KRN_SETUP_READER(const char* data, size_t size, size_t memory_limit)
    : m_xml(data, size, MAX_ATTRIBUTES), m_memory_limit(memory_limit)
{
}

bool KRN_SETUP_READER::charge(size_t bytes)
{
  m_memory += bytes;
  if (m_memory > m_memory_limit)
    return fail("the file needs more than " + std::to_string(m_memory_limit >> 20) +
                " MiB of memory to open, more than a setup file of its size may take");
  return true;
}

size_t KRN_SETUP_READER::cost(const KRN_TRIGGER_SETUP& setup)
{
  return sizeof(KRN_TRIGGER_SETUP) + setup.rows.size() * sizeof(KRN_ROW) + setup.wires.size() * 64 +
         setup.levels.size() * sizeof(KRN_LEVEL);
}

bool KRN_SETUP_READER::fail(const std::string& message)
{
  // A character at fault anywhere in the file is its error before any other.
  if (m_error.empty())
  {
    const bool characters_pass = m_xml.check_rest();
    m_error = "line " + std::to_string(m_xml.line()) + ": " + (characters_pass ? message : m_xml.error());
  }
  return false;
}

// Moves to the next child element of the current element: true on its start,
// false at the end of the current element or on an error.
bool KRN_SETUP_READER::next_child()
{
  if (failed())
    return false;
  for (;;)
  {
    switch (m_xml.next())
    {
    case KRN_XML_READER::KRN_XML_START:
      if (++m_depth > MAX_XML_DEPTH)
        return fail("elements nest deeper than " + std::to_string(MAX_XML_DEPTH) + " levels");
      return true;
    case KRN_XML_READER::KRN_XML_END:
      --m_depth;
      return false;
    case KRN_XML_READER::KRN_XML_ERROR:
      return fail(m_xml.error());
    case KRN_XML_READER::KRN_XML_END_DOCUMENT:
      return fail("unexpected end of the document");
    default:
      break;  // character data between elements
    }
  }
}

// Skips the rest of the current element (an element this version does not know).
bool KRN_SETUP_READER::skip()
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

bool KRN_SETUP_READER::children(const std::function<bool()>& on_child)
{
  while (next_child())
    if (!on_child())
      return false;
  return !failed();
}

bool KRN_SETUP_READER::children(const char* name, const std::function<bool()>& on_child)
{
  return children([&] { return is(name) ? on_child() : skip(); });
}

bool KRN_SETUP_READER::once(bool* seen, const std::string& where, const char* element)
{
  if (*seen)
    return fail(where + " has a second <" + element + ">");
  *seen = true;
  return true;
}

// Hands each chunk of the current element's character data to on_text, up to
// the element's end; child elements are skipped.
bool KRN_SETUP_READER::read_characters(const std::function<bool(std::string_view)>& on_text)
{
  int open = 1;
  while (open > 0)
  {
    switch (m_xml.next())
    {
    case KRN_XML_READER::KRN_XML_START:
      if (++m_depth > MAX_XML_DEPTH)
        return fail("elements nest deeper than " + std::to_string(MAX_XML_DEPTH) + " levels");
      ++open;
      break;
    case KRN_XML_READER::KRN_XML_END:
      --m_depth;
      --open;
      break;
    case KRN_XML_READER::KRN_XML_TEXT:
      if (open == 1 && !on_text(m_xml.text()))
        return false;
      break;
    case KRN_XML_READER::KRN_XML_ERROR:
      return fail(m_xml.error());
    default:
      return fail("unexpected end of the document");
    }
  }
  return true;
}

// The character data of the current element, at most max_chars of it.
bool KRN_SETUP_READER::read_text(std::string* out, size_t max_chars, const char* element)
{
  out->clear();
  return read_characters(
      [&](std::string_view text)
      {
        if (out->size() + text.size() > max_chars)
          return fail(std::string("<") + element + "> holds more text than expected");
        out->append(text);
        return true;
      });
}

// ---------------------------------------------------------------- values

bool KRN_SETUP_READER::get_text(const ATTRS& a, const char* name, std::string* out, int max_characters)
{
  // Every text is bounded, so that no later stage is handed more than it can
  // take (a text of a gigabyte, widened, would not fit in memory).
  const auto too_long = [&](const std::string& what)
  { return fail(std::string("<") + a.element + "> " + name + " is longer than " + what); };
  if (const KRN_XML_READER::ATTRIBUTE* encoded = a.find_b64(name))
  {
    std::string_view v = encoded->value;
    long long size = base64_decoded_size(v);
    if (size > KRN_MAX_TEXT_LENGTH)
      return too_long(std::to_string(KRN_MAX_TEXT_LENGTH) + " bytes");
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size < 0 || !decode_base64(v, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size()))
      return fail(std::string("<") + a.element + "> " + name + "_b64 is not valid base64");
    *out = std::move(bytes);
  }
  else if (const KRN_XML_READER::ATTRIBUTE* plain = a.find(name))
  {
    if (plain->value.size() > static_cast<size_t>(KRN_MAX_TEXT_LENGTH))
      return too_long(std::to_string(KRN_MAX_TEXT_LENGTH) + " bytes");
    out->assign(plain->value);
  }
  if (max_characters > 0 && !krn_is_within_length(out->c_str(), max_characters))
    return too_long(std::to_string(max_characters) + " characters");
  return charge(out->size());
}

bool KRN_SETUP_READER::get_optional_text(const ATTRS& a, const char* name, std::optional<std::string>* out,
                                         int max_characters)
{
  if (!a.has(name) && !a.has(std::string(name) + "_b64"))
  {
    out->reset();
    return true;
  }
  std::string v;
  if (!get_text(a, name, &v, max_characters))
    return false;
  *out = std::move(v);
  return true;
}

// A name of an object of the repository: present, not empty, no NUL character.
bool KRN_SETUP_READER::get_name(const ATTRS& a, const char* what, std::string* out)
{
  out->clear();
  if (!get_text(a, "name", out, KRN_MAX_NAME_LENGTH))
    return false;
  if (out->empty())
    return fail(std::string(what) + " without a name");
  if (out->find('\0') != std::string::npos)
    return fail(std::string(what) + " name " + quoted(*out) + " contains a NUL character");
  return true;
}

// An absent attribute leaves *out unchanged (its default).
bool KRN_SETUP_READER::get_number(const ATTRS& a, const char* name, long long min, long long max, long long* out)
{
  const KRN_XML_READER::ATTRIBUTE* found = a.find(name);
  if (found == nullptr)
    return true;
  std::string_view v = found->value;
  long long value = 0;
  if (!parse_integer(v, &value))
    return fail(std::string("<") + a.element + "> " + name + " " + quoted(v) + " is not a number");
  if (value < min || value > max)
    return fail(std::string("<") + a.element + "> " + name + " " + std::to_string(value) + " is out of range " +
                std::to_string(min) + ".." + std::to_string(max));
  *out = value;
  return true;
}

bool KRN_SETUP_READER::get_flag(const ATTRS& a, const char* name, bool* out)
{
  const KRN_XML_READER::ATTRIBUTE* found = a.find(name);
  if (found == nullptr)
    return true;
  std::string_view v = found->value;
  if (v == "1")
    *out = true;
  else if (v == "0")
    *out = false;
  else
    return fail(std::string("<") + a.element + "> " + name + " " + quoted(v) + " is not 0 or 1");
  return true;
}

bool KRN_SETUP_READER::count(int* counter, int max, const char* what)
{
  if (++*counter > max)
    return fail(std::string("more than ") + std::to_string(max) + " " + what);
  return true;
}

bool KRN_SETUP_READER::read_int_list(const char* element, std::vector<int>* out, size_t max_count)
{
  std::string text;
  if (!read_text(&text, max_count * 13 + 64, element))
    return false;
  out->clear();
  size_t n = text.size();
  for (size_t i = 0; i < n;)
  {
    if (is_space(text[i]))
    {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && !is_space(text[j]))
      ++j;
    std::string_view item(text.data() + i, j - i);
    long long v = 0;
    if (!parse_integer(item, &v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return fail(std::string("<") + element + "> value " + quoted(item) + " is not a 32-bit integer");
    if (out->size() >= max_count)
      return fail(std::string("<") + element + "> holds more than " + std::to_string(max_count) + " values");
    out->push_back(static_cast<int>(v));
    i = j;
  }
  return charge(out->size() * sizeof(int) + 64);
}

bool KRN_SETUP_READER::read_named_ints(KRN_NAMED_INTS* out)
{
  int n = 0;
  return children("ints",
                  [&]
                  {
                    ATTRS a = attrs("ints");
                    std::string name;
                    if (!count(&n, MAX_NAMED, "named int arrays") || !get_text(a, "name", &name))
                      return false;
                    if (out->count(name))
                      return fail("duplicate int array " + quoted(name));
                    return read_int_list("ints", &(*out)[name], MAX_INTS);
                  });
}

// <int> and <text> children of a setup.
bool KRN_SETUP_READER::read_named_value(std::map<std::string, int>* ints, std::map<std::string, std::string>* texts,
                                        int* counter)
{
  bool is_int = is("int");
  ATTRS a = attrs(is_int ? "int" : "text");
  std::string name;
  if (!count(counter, MAX_NAMED, "named values") || !charge(96) || !get_text(a, "name", &name))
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
    // A trigger level's name is bounded as every name is.
    bool level_name = false;
    for (int level = 0; level < KRN_MAX_TRIGGER_LEVELS && !level_name; ++level)
      level_name = name == krn_flow_keys::level_name(level);
    if (!get_text(a, "value", &value, level_name ? KRN_MAX_NAME_LENGTH : 0))
      return false;
    (*texts)[name] = value;
  }
  return skip();
}

bool KRN_SETUP_READER::read_table_entries(KRN_DATA_MNEMONICS_TABLE* table)
{
  int n = 0;
  return children("entry",
                  [&]
                  {
                    ATTRS a = attrs("entry");
                    std::string symbol, value;
                    if (!count(&n, MAX_ENTRIES, "entries in a mnemonic table") || !get_text(a, "symbol", &symbol) ||
                        !get_text(a, "value", &value) ||
                        !charge(sizeof(KRN_MNEMONIC_ENTRY) + 128 + 2 * (symbol.size() + value.size())))
                      return false;
                    if (symbol.empty() || symbol.find('\0') != std::string::npos)
                      return fail("mnemonic table " + quoted(table->get_name()) +
                                  " has an entry without a usable symbol");
                    if (value.find('\0') != std::string::npos || !table->add_entry(symbol.c_str(), value.c_str()))
                      return fail("mnemonic entry " + quoted(symbol) + " = " + quoted(value) + " of table " +
                                  quoted(table->get_name()) + " repeats a symbol or value, or is not " +
                                  std::to_string(table->get_width()) + " characters of 0, 1 and X");
                    return skip();
                  });
}

bool KRN_SETUP_READER::read_mnemonics(KRN_DATA_MNEMONICS* mnemonics)
{
  int n = 0;
  std::set<std::string> names;
  return children("table",
                  [&]
                  {
                    ATTRS a = attrs("table");
                    std::string name;
                    int width = 0;
                    if (!count(&n, MAX_TABLES, "mnemonic tables") || !get_name(a, "mnemonic table", &name) ||
                        !get(a, "width", 0, KRN_MAX_BUS_WIDTH, &width))
                      return false;
                    if (!charge(sizeof(KRN_DATA_MNEMONICS_TABLE)))
                      return false;
                    KRN_DATA_MNEMONICS_TABLE* table =
                        names.insert(name).second ? mnemonics->create_table(name.c_str(), width) : nullptr;
                    if (!table)
                      return fail("duplicate mnemonic table " + quoted(name));
                    return read_table_entries(table);
                  });
}

bool KRN_SETUP_READER::read_embedded(KRN_DATA_SESSION* session, std::set<std::string>* names)
{
  ATTRS a = attrs("embedded_file");
  KRN_EMBEDDED_FILE file;
  if (session->embedded_files().size() >= static_cast<size_t>(MAX_EMBEDDED))
    return fail("more than " + std::to_string(MAX_EMBEDDED) + " embedded files");
  if (!get_text(a, "name", &file.name) || !get_text(a, "id_text", &file.id_text))
    return false;
  if (!KRN_SETUP_FILE::is_plain_file_name(file.name))
    return fail("embedded file name " + quoted(file.name) + " is not a plain file name");
  if (!names->insert(file.name).second)
    return fail("duplicate embedded file " + quoted(file.name));
  // The text is decoded where the file holds it when it comes in one chunk, as it does unless
  // references or CDATA split it.
  std::string joined;
  std::string_view single;
  bool is_joined = false;
  if (!read_characters(
          [&](std::string_view text)
          {
            // A first chunk that lies in the file stays where it is; anything else is copied at
            // once (a decoded chunk lives in the XML reader only until the next one).
            if (!is_joined && single.empty() && m_xml.is_in_input(text))
            {
              single = text;
              return true;
            }
            if (!is_joined)
            {
              joined.assign(single);
              is_joined = true;
            }
            if (joined.size() + text.size() > static_cast<size_t>(KRN_SETUP_FILE::MAX_FILE_SIZE))
              return fail("<embedded_file> holds more text than expected");
            joined.append(text);
            return true;
          }))
    return false;
  std::string_view encoded = trimmed(is_joined ? std::string_view(joined) : single);
  long long size = base64_decoded_size(encoded);
  if (size < 0)
    return fail("the bytes of embedded file " + quoted(file.name) + " are not valid base64");
  if (!charge(static_cast<size_t>(size)))
    return false;
  file.bytes.resize(static_cast<size_t>(size));
  if (!decode_base64(encoded, file.bytes.data(), file.bytes.size()))
    return fail("the bytes of embedded file " + quoted(file.name) + " are not valid base64");
  session->embedded_files().push_back(std::move(file));
  return true;
}

// Exactly `words` little-endian 64-bit words, base64-encoded. The text normally
// arrives in one chunk and is decoded where the file holds it; text in several
// chunks (character references, CDATA) is joined first. The words are decoded
// a block at a time straight into the vector that keeps them, which is never
// filled with zeros first.
bool KRN_SETUP_READER::read_words(const char* element, size_t words, std::vector<uint64_t>* out)
{
  size_t bytes = words * 8;
  size_t expected = base64_length(bytes);
  if (!charge(bytes))
    return false;
  auto decode = [&](std::string_view text)
  {
    if (text.size() != expected)
      return fail(std::string("<") + element + "> holds " + std::to_string(text.size()) +
                  " base64 characters; the log's size needs " + std::to_string(expected));
    if (base64_decoded_size(text) != static_cast<long long>(bytes))
      return fail(std::string("<") + element + "> is not valid base64");
    // 1536 words (12 KiB) from each 16384 characters, a block at a time.
    constexpr size_t BLOCK_WORDS = 1536, BLOCK_CHARS = BLOCK_WORDS * 8 / 3 * 4;
    uint64_t block[BLOCK_WORDS];
    out->clear();
    out->reserve(words);
    for (size_t at = 0; at < text.size(); at += BLOCK_CHARS)
    {
      const std::string_view part = text.substr(at, BLOCK_CHARS);
      const size_t part_words = std::min(BLOCK_WORDS, words - out->size());
      if (!decode_base64(part, reinterpret_cast<unsigned char*>(block), part_words * 8))
        return fail(std::string("<") + element + "> is not valid base64");
      out->insert(out->end(), block, block + part_words);
    }
    return true;
  };
  bool decoded = false;
  std::string joined;
  bool ok = read_characters(
      [&](std::string_view text)
      {
        std::string_view bare = trimmed(text);
        if (decoded)
          return bare.empty() || fail(std::string("<") + element + "> holds more text than expected");
        if (joined.empty() && bare.size() == expected)
        {
          decoded = true;
          return decode(bare);
        }
        if (joined.size() + text.size() > expected + 4096)
          return fail(std::string("<") + element + "> holds more text than expected");
        joined.append(text);
        return true;
      });
  if (!ok || (!decoded && !decode(trimmed(joined))))
    return false;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
  for (uint64_t& w : *out)
    w = qFromLittleEndian(w);
#endif
  return true;
}

// ---------------------------------------------------------------- the document

std::unique_ptr<KRN_DATA_SESSION> KRN_SETUP_READER::read(const std::string& name)
{
  // Up to the root element.
  for (;;)
  {
    KRN_XML_READER::KRN_XML_TOKEN t = m_xml.next();
    if (t == KRN_XML_READER::KRN_XML_START)
      break;
    if (t == KRN_XML_READER::KRN_XML_ERROR)
    {
      fail(m_xml.error());
      return nullptr;
    }
    if (t == KRN_XML_READER::KRN_XML_END_DOCUMENT)
    {
      fail("the file holds no element");
      return nullptr;
    }
  }
  std::string_view encoding = m_xml.encoding();
  if (!encoding.empty() &&
      !(encoding.size() == 5 && std::toupper(static_cast<unsigned char>(encoding[0])) == 'U' &&
        std::toupper(static_cast<unsigned char>(encoding[1])) == 'T' &&
        std::toupper(static_cast<unsigned char>(encoding[2])) == 'F' && encoding[3] == '-' && encoding[4] == '8'))
  {
    fail("the file declares the encoding " + quoted(encoding) + "; setup files are UTF-8");
    return nullptr;
  }
  m_depth = 1;
  if (!is(ROOT_ELEMENT))
  {
    fail("not a setup file: the root element is <" + std::string(m_xml.name()) + ">, not <" + ROOT_ELEMENT + ">");
    return nullptr;
  }
  ATTRS a = attrs(ROOT_ELEMENT);
  if (!a.has("format_version"))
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
  std::set<std::string> embedded_names;
  bool ok = children(
      [&]
      {
        if (is("mnemonics"))
          return once(&have_mnemonics, "the file", "mnemonics") && read_mnemonics(session->get_mnemonics());
        if (is("global_data"))
          return once(&have_global, "the file", "global_data") && read_named_ints(&session->global_data());
        if (is("embedded_file"))
          return read_embedded(session.get(), &embedded_names);
        if (is("instance"))
          return read_instance(session.get());
        return skip();
      });
  if (!ok)
    return nullptr;
  // Only comments and processing instructions may follow; the XML reader refuses anything else.
  for (;;)
  {
    KRN_XML_READER::KRN_XML_TOKEN t = m_xml.next();
    if (t == KRN_XML_READER::KRN_XML_END_DOCUMENT)
      break;
    if (t == KRN_XML_READER::KRN_XML_ERROR)
    {
      fail(m_xml.error());
      return nullptr;
    }
  }
  return session;
}

bool KRN_SETUP_READER::read_instance(KRN_DATA_SESSION* session)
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
  if (!charge(sizeof(KRN_DATA_INSTANCE) + sizeof(KRN_DATA_SIGNAL_SET) + sizeof(KRN_DATA_TRIGGER)))
    return false;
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
  const std::string where = "instance " + quoted(name);
  bool ok = children(
      [&]
      {
        if (is("info"))
        {
          ATTRS ia = attrs("info");
          KRN_DATA_INSTANCE_INFO& info = inst->info();
          return once(&have_info, where, "info") && get(ia, "a", 0, 255, &info.a) &&
                 get(ia, "b", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &info.b) &&
                 get(ia, "c", 0, 255, &info.c) && get(ia, "version", 0, 255, &info.version) &&
                 get_flag(ia, "version_defined", &info.version_defined) && skip();
        }
        if (is("position_data"))
          return once(&have_position, where, "position_data") && read_named_ints(&inst->position_data());
        if (is("trees"))
          return once(&have_trees, where, "trees") && read_trees(&trees);
        if (is("signal_set"))
          return read_signal_set(inst, trees);
        return skip();
      });
  if (!ok)
    return false;

  if ((active_set < 0) != (active_trigger < 0))
    return fail(where + " has an active signal set without an active trigger or the reverse");
  if (active_set >= 0)
  {
    KRN_DATA_SIGNAL_SET* set = inst->get_signal_set_at(active_set);
    KRN_DATA_TRIGGER* trigger = set ? set->get_trigger_at(active_trigger) : nullptr;
    if (!trigger)
      return fail(where + " has no signal set " + std::to_string(active_set) + " with trigger " +
                  std::to_string(active_trigger) + " to make active");
    inst->set_active(set, trigger);
  }
  return true;
}

bool KRN_SETUP_READER::read_trees(TREE_MAP* trees)
{
  int n = 0;
  return children("tree",
                  [&]
                  {
                    ATTRS a = attrs("tree");
                    int id = -1;
                    auto store = std::make_shared<KRN_TREE_STORE>();
                    if (!count(&n, MAX_TREES, "trees in an instance") ||
                        !get(a, "id", 0, std::numeric_limits<int>::max(), &id) ||
                        !get(a, "kind", KRN_TREE_CHILD_TRIGGER, KRN_TREE_CHILD_STATE_MACHINE, &store->kind))
                      return false;
                    if (id < 0)
                      return fail("a <tree> without an id");
                    if (trees->count(id))
                      return fail("duplicate tree id " + std::to_string(id));
                    if (!charge(sizeof(KRN_TREE_STORE) + 64))
                      return false;
                    int records = 1;
                    if (!read_record(&store->top, 0, store->kind, &records))
                      return false;
                    (*trees)[id] = store;
                    return true;
                  });
}

bool KRN_SETUP_READER::read_record(KRN_TREE_RECORD* record, int depth, int kind, int* records)
{
  return children(
      [&]
      {
        if (is("a"))
        {
          ATTRS a = attrs("a");
          std::pair<std::string, std::string> kv;
          if (record->attributes.size() >= static_cast<size_t>(MAX_TREE_ATTRIBUTES))
            return fail("a tree record with more than " + std::to_string(MAX_TREE_ATTRIBUTES) + " attributes");
          if (!get_text(a, "n", &kv.first) || !get_text(a, "v", &kv.second) || !charge(sizeof(kv)) || !skip())
            return false;
          record->attributes.push_back(std::move(kv));
          return true;
        }
        if (is("record"))
        {
          if (kind == KRN_TREE_CHILD_STATE_MACHINE)
            return fail("a state machine tree holds only attributes, not <record>");
          if (depth + 1 > MAX_TREE_DEPTH)
            return fail("tree records nest deeper than " + std::to_string(MAX_TREE_DEPTH) + " levels");
          if (!count(records, MAX_TREE_RECORDS, "records in a tree") || !charge(sizeof(KRN_TREE_RECORD)))
            return false;
          record->children.emplace_back();
          return read_record(&record->children.back(), depth + 1, kind, records);
        }
        return skip();
      });
}

bool KRN_SETUP_READER::find_tree(const ATTRS& a, const char* name, const TREE_MAP& trees, int kind,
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

bool KRN_SETUP_READER::read_signal_set(KRN_DATA_INSTANCE* inst, const TREE_MAP& trees)
{
  ATTRS a = attrs("signal_set");
  std::string name;
  bool expanded = true;
  if (!get_name(a, "signal set", &name) || !get_flag(a, "expanded", &expanded))
    return false;
  if (inst->get_num_signal_sets() >= MAX_SIGNAL_SETS)
    return fail("more than " + std::to_string(MAX_SIGNAL_SETS) + " signal sets in an instance");
  if (!charge(sizeof(KRN_DATA_SIGNAL_SET)))
    return false;
  KRN_DATA_SIGNAL_SET* set = inst->create_signal_set(name.c_str(), false);
  if (!set)
    return fail("duplicate signal set " + quoted(name));
  set->set_expanded(expanded);
  bool have_setup = false;
  return children(
      [&]
      {
        if (is("setup"))
        {
          // The setup holds the wires that the triggers refer to; it comes first.
          if (have_setup || set->get_num_triggers() > 0)
            return fail("signal set " + quoted(name) + " needs exactly one <setup>, before its triggers");
          have_setup = true;
          return read_signal_set_setup(&set->setup());
        }
        if (is("trigger"))
          return read_trigger(set, trees);
        return skip();
      });
}

bool KRN_SETUP_READER::read_signal_set_setup(KRN_SIGNAL_SET_SETUP* s)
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
  return children(
      [&]
      {
        if (is("wire"))
        {
          ATTRS w = attrs("wire");
          KRN_WIRE wire;
          wire.id = -1;
          bool ok = get(w, "id", 0, std::numeric_limits<int>::max(), &wire.id) &&
                    get_text(w, "name", &wire.name, KRN_MAX_NODE_NAME_LENGTH) &&
                    get_text(w, "second_name", &wire.second_name, KRN_MAX_NODE_NAME_LENGTH) &&
                    get_optional_text(w, "alias", &wire.alias, KRN_MAX_NAME_LENGTH) &&
                    get(w, "signal_type", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                        &wire.signal_type) &&
                    get(w, "capture_type", KRN_CTYPE_NONE, KRN_CTYPE_DATA_AND_TRIGGER, &wire.capture_type) &&
                    get(w, "tap_mode", KRN_TAP_PRE_SYNTHESIS, KRN_TAP_POST_FITTING, &wire.tap_mode) &&
                    get_flag(w, "inverted", &wire.inverted) &&
                    get(w, "data_index", -1, MAX_LOG_WIDTH - 1, &wire.data_index) &&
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
          if (!charge(sizeof(KRN_WIRE)))
            return false;
          s->wires.push_back(std::move(wire));
          return true;
        }
        if (is("rows"))
          return once(&have_rows, "a signal set setup", "rows") && read_rows(&s->rows, ids);
        if (is("int") || is("text"))
          return read_named_value(&s->int_values, &s->text_values, &named);
        return skip();
      });
}

bool KRN_SETUP_READER::read_rows(KRN_ROWS* rows, const std::set<int>& wires)
{
  rows->clear();
  return children(
      [&]
      {
        bool node = is("node");
        if (!node && !is("group"))
          return skip();
        if (rows->size() >= static_cast<size_t>(MAX_ROWS))
          return fail("more than " + std::to_string(MAX_ROWS) + " rows in a node list");
        if (!charge(sizeof(KRN_ROW)))
          return false;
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
        return true;
      });
}

bool KRN_SETUP_READER::read_group(KRN_GROUP* g, bool* member)
{
  ATTRS a = attrs("group");
  if (!get_text(a, "name", &g->name, KRN_MAX_NODE_NAME_LENGTH) ||
      !get_optional_text(a, "alias", &g->alias, KRN_MAX_NAME_LENGTH) ||
      !get(a, "display_type", KRN_GTYPE_MNEMONICS, KRN_GTYPE_INVALID, &g->display_type) ||
      !get_text(a, "mnemonics_table", &g->mnemonics_table, KRN_MAX_NAME_LENGTH) ||
      !get_flag(a, "lsb_to_msb", &g->lsb_to_msb) || !get_flag(a, "expanded", &g->expanded) ||
      !get(a, "link_type", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &g->link_type) ||
      !get_flag(a, "inverted", &g->inverted) || !get_flag(a, "member", member))
    return false;
  return children("plugin_table",
                  [&]
                  {
                    if (g->plugin_table)
                      return fail("group " + quoted(g->name) + " has a second <plugin_table>");
                    g->plugin_table.emplace();
                    return read_plugin_table(&*g->plugin_table);
                  });
}

bool KRN_SETUP_READER::read_plugin_table(KRN_PLUGIN_TABLE_DATA* p)
{
  ATTRS a = attrs("plugin_table");
  if (!get_text(a, "plugin_name", &p->plugin_name) || !get_text(a, "table_name", &p->table_name) ||
      !get(a, "width", 0, KRN_MAX_BUS_WIDTH, &p->width) ||
      !get(a, "static_table_index", -1, std::numeric_limits<int>::max(), &p->static_table_index))
    return false;
  int n = 0;
  return children(
      [&]
      {
        bool ok = charge(sizeof(KRN_USER_OPTION));
        if (!ok)
          return false;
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
            return fail("plug-in table " + quoted(p->table_name) + " has two symbols for level " +
                        std::to_string(level));
        }
        return ok && skip();
      });
}

bool KRN_SETUP_READER::read_trigger(KRN_DATA_SIGNAL_SET* set, const TREE_MAP& trees)
{
  ATTRS a = attrs("trigger");
  std::string name;
  if (!get_name(a, "trigger", &name))
    return false;
  if (set->get_num_triggers() >= MAX_TRIGGERS)
    return fail("more than " + std::to_string(MAX_TRIGGERS) + " triggers in a signal set");
  if (!charge(sizeof(KRN_DATA_TRIGGER)))
    return false;
  // The node list comes from the file's <setup>; without one the trigger lists every wire.
  KRN_DATA_TRIGGER* trigger = set->create_trigger(name.c_str(), false);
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
bool KRN_SETUP_READER::read_trigger_body(KRN_DATA_TRIGGER* trigger, const KRN_DATA_SIGNAL_SET& set,
                                         const TREE_MAP& trees, bool* power_up_enabled)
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
  const std::string where = "trigger " + quoted(name);
  bool ok = children(
      [&]
      {
        if (is("setup"))
        {
          if (!once(&have_setup, where, "setup"))
            return false;
          KRN_TRIGGER_SETUP setup;
          bool read = read_trigger_setup(&setup, set, trees);
          trigger->setup() = std::move(setup);
          return read;
        }
        if (is("log"))
          return read_log(trigger);
        if (is("stored"))
          return once(&have_stored, where, "stored") && read_stored(trigger, set, trees);
        if (is("power_up") && power_up_enabled)
        {
          if (trigger->get_power_up_trigger())
            return fail(where + " has a second <power_up>");
          // The power-up trigger starts as a copy of the setup read so far.
          if (!charge(sizeof(KRN_DATA_TRIGGER) + cost(trigger->setup())))
            return false;
          return read_trigger_body(trigger->create_power_up_trigger(), set, trees, nullptr);
        }
        return skip();
      });
  if (!ok)
    return false;
  if (!have_setup && power_up_enabled)
  {
    if (!charge(set.setup().wires.size() * (sizeof(KRN_ROW) + 64)))
      return false;
    set.list_all_wires(&trigger->setup());
  }
  if (active_log >= trigger->get_num_logs())
    return fail(where + " has no log " + std::to_string(active_log) + " to make active");
  trigger->set_active_log(active_log >= 0 ? trigger->get_log_at(active_log) : nullptr);
  return true;
}

bool KRN_SETUP_READER::read_stored(KRN_DATA_TRIGGER* trigger, const KRN_DATA_SIGNAL_SET& set, const TREE_MAP& trees)
{
  ATTRS sa = attrs("stored");
  std::string_view crc_text = sa.value("crc");
  bool crc_ok = crc_text.size() >= 1 && crc_text.size() <= 8;
  for (char c : crc_text)
    crc_ok = crc_ok && std::isxdigit(static_cast<unsigned char>(c));
  if (!crc_ok)
    return fail("<stored> crc " + quoted(crc_text) + " is not 1 to 8 hexadecimal digits");
  uint32_t crc = static_cast<uint32_t>(std::strtoul(std::string(crc_text).c_str(), nullptr, 16));
  KRN_TRIGGER_SETUP stored;
  bool have = false;
  bool ok = children("setup",
                     [&]
                     {
                       if (have)
                         return fail("<stored> has a second <setup>");
                       have = true;
                       return read_trigger_setup(&stored, set, trees);
                     });
  if (!ok)
    return false;
  if (!have)
    return fail("<stored> of trigger " + quoted(trigger->get_name()) + " has no <setup>");
  trigger->set_stored_setup(stored, crc);
  return true;
}

bool KRN_SETUP_READER::read_level(KRN_LEVEL* level, const TREE_MAP& trees)
{
  ATTRS a = attrs(is("level") ? "level" : "pattern");
  if (!get(a, "type", KRN_LTYPE_BASIC_AND, KRN_LTYPE_ADVANCED, &level->type) ||
      !get_text(a, "expression", &level->advanced_expression) ||
      !find_tree(a, "tree", trees, KRN_TREE_CHILD_TRIGGER, &level->pending))
    return false;
  return skip();
}

bool KRN_SETUP_READER::read_wire_trigger(KRN_TRIGGER_SETUP* s, const std::set<int>& wires)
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
    if (!a.has(name))
      return true;
    std::string_view v = a.value(name);
    if (v.size() != static_cast<size_t>(n))
      return fail("<wire_trigger> " + std::string(name) + " " + quoted(v) + " is not " + std::to_string(n) + " digits");
    for (int i = 0; i < n; ++i)
    {
      unsigned char c = static_cast<unsigned char>(v[static_cast<size_t>(i)]);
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

bool KRN_SETUP_READER::read_trigger_setup(KRN_TRIGGER_SETUP* s, const KRN_DATA_SIGNAL_SET& set, const TREE_MAP& trees)
{
  ATTRS a = attrs("setup");
  s->levels.clear();
  if (!charge(sizeof(KRN_TRIGGER_SETUP)))
    return false;
  // KRN_SQTYPE_INVALID_TYPE names no type: no setter takes it, and the editor cannot show it.
  if (!get(a, "storage_qualifier_type", KRN_SQTYPE_CONTINUOUS, KRN_SQTYPE_INPUT_PORT, &s->storage_qualifier_type) ||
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
  const std::string levels_range =
      std::to_string(KRN_MIN_TRIGGER_LEVELS) + ".." + std::to_string(KRN_MAX_TRIGGER_LEVELS);
  bool ok = children(
      [&]
      {
        if (is("level"))
        {
          if (s->levels.size() >= static_cast<size_t>(KRN_MAX_TRIGGER_LEVELS))
            return fail("trigger level count " + std::to_string(s->levels.size() + 1) + " is out of range " +
                        levels_range);
          s->levels.emplace_back();
          return charge(sizeof(KRN_LEVEL)) && read_level(&s->levels.back(), trees);
        }
        if (is("pattern"))
        {
          if (patterns >= s->patterns.size())
            return fail("more than " + std::to_string(s->patterns.size()) + " storage-qualifier patterns");
          return read_level(&s->patterns[patterns++], trees);
        }
        if (is("rows"))
          return once(&have_rows, "a trigger setup", "rows") && read_rows(&s->rows, wires);
        if (is("wire_trigger"))
        {
          if (s->wires.size() >= static_cast<size_t>(MAX_WIRES))
            return fail("more than " + std::to_string(MAX_WIRES) + " wire trigger settings");
          return charge(64) && read_wire_trigger(s, wires);
        }
        if (is("trigger_in"))
        {
          ATTRS t = attrs("trigger_in");
          KRN_TRIGGER_IN& in = s->trigger_in;
          return once(&have_in, "a trigger setup", "trigger_in") && get_flag(t, "enabled", &in.enabled) &&
                 get(t, "source", KRN_TIO_PIN, KRN_TIO_HNL_EVENT_INDEX, &in.source) &&
                 get_text(t, "pin_name", &in.pin_name) && get_text(t, "node_name", &in.node_name) &&
                 get_text(t, "source_instance", &in.source_instance) &&
                 get(t, "condition", KRN_COND_DISABLED, KRN_COND_DONT_CARE, &in.condition) && skip();
        }
        if (is("trigger_out"))
        {
          ATTRS t = attrs("trigger_out");
          KRN_TRIGGER_OUT& out = s->trigger_out;
          return once(&have_out, "a trigger setup", "trigger_out") && get_flag(t, "enabled", &out.enabled) &&
                 get(t, "target", KRN_TIO_PIN, KRN_TIO_HNL_EVENT_INDEX, &out.target) &&
                 get_text(t, "pin_name", &out.pin_name) && get_text(t, "target_instance", &out.target_instance) &&
                 get(t, "level", 1, 2, &out.level) &&
                 get(t, "latency_delay", 0, std::numeric_limits<int>::max(), &out.latency_delay) && skip();
        }
        if (is("int") || is("text"))
          return read_named_value(&s->int_values, &s->text_values, &named);
        return skip();
      });
  if (!ok)
    return false;
  if (s->levels.size() < static_cast<size_t>(KRN_MIN_TRIGGER_LEVELS))
    return fail("trigger level count " + std::to_string(s->levels.size()) + " is out of range " + levels_range);
  return true;
}

bool KRN_SETUP_READER::read_log(KRN_DATA_TRIGGER* trigger)
{
  ATTRS a = attrs("log");
  std::string name;
  bool power_up = trigger->is_power_up_trigger(), available = false, skip_flag = false;
  int width = 0, depth = 0, position = 0;
  if (!get_name(a, "log", &name) || !get_flag(a, "power_up", &power_up) || !get(a, "width", 0, MAX_LOG_WIDTH, &width) ||
      !get(a, "depth", 0, KRN_MAX_SAMPLE_DEPTH, &depth) ||
      !get(a, "trigger_position", -1, std::max(depth - 1, 0), &position) ||
      !get_flag(a, "data_available", &available) || !get_flag(a, "skip", &skip_flag))
    return false;
  if (trigger->get_num_logs() >= MAX_LOGS)
    return fail("more than " + std::to_string(MAX_LOGS) + " logs in a trigger");
  // The log's planes are allocated for its shape (the valid, break and trigger planes even
  // when the file leaves them out).
  size_t plane_bytes = (static_cast<size_t>(depth) + 63) / 64 * 8;
  if (!charge(sizeof(KRN_DATA_LOG) + 3 * plane_bytes + static_cast<size_t>(width) * sizeof(int)))
    return false;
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
  bool have_flow = false;
  int flow_state = -1;
  std::vector<int> flow_flags, flow_counters;
  const std::string where = "log " + quoted(name);
  bool ok = children(
      [&]
      {
        if (is("samples"))
          return once(&have_samples, where, "samples") &&
                 read_words("samples", words * static_cast<size_t>(width), &samples);
        if (is("valid"))
          return once(&have_valid, where, "valid") && read_words("valid", words, &valid);
        if (is("break"))
          return once(&have_break, where, "break") && read_words("break", words, &breaks);
        if (is("trigger_marks"))
          return once(&have_marks, where, "trigger_marks") && read_words("trigger_marks", words, &marks);
        if (is("connection"))
        {
          if (!once(&have_connection, where, "connection") ||
              !read_int_list("connection", &connection, static_cast<size_t>(std::max(width, 1))))
            return false;
          if (connection.size() != static_cast<size_t>(width))
            return fail(where + " has " + std::to_string(connection.size()) + " connection states for a width of " +
                        std::to_string(width));
          return true;
        }
        if (is("flow_values"))
        {
          if (!once(&have_flow, where, "flow_values") ||
              !get(attrs("flow_values"), "state", -1, KRN_MAX_FLOW_STATES - 1, &flow_state))
            return false;
          bool have_flags = false, have_counters = false;
          return children(
              [&]
              {
                if (is("flags"))
                  return once(&have_flags, where, "flags") &&
                         read_int_list("flags", &flow_flags, static_cast<size_t>(KRN_MAX_FLOW_RESOURCES));
                if (is("counters"))
                  return once(&have_counters, where, "counters") &&
                         read_int_list("counters", &flow_counters, static_cast<size_t>(KRN_MAX_FLOW_RESOURCES));
                return skip();
              });
        }
        if (is("static_table"))
        {
          ATTRS t = attrs("static_table");
          int index = -1, table_width = 0;
          std::string table_name;
          if (tables.size() >= static_cast<size_t>(MAX_TABLES))
            return fail("more than " + std::to_string(MAX_TABLES) + " static tables in a log");
          if (!get(t, "index", 0, std::numeric_limits<int>::max(), &index) ||
              !get(t, "width", 1, KRN_MAX_BUS_WIDTH, &table_width) ||
              !get_name(t, "static mnemonic table", &table_name))
            return false;
          if (index < 0 || table_width < 1)
            return fail("a <static_table> needs an index and a width");
          if (!charge(2 * sizeof(KRN_DATA_MNEMONICS_TABLE)))
            return false;
          if (tables.count(index))
            return fail(where + " has two static tables of index " + std::to_string(index));
          auto table = std::make_unique<KRN_DATA_MNEMONICS_TABLE>(table_name, table_width);
          bool read = read_table_entries(table.get());
          tables[index] = std::move(table);
          return read;
        }
        return skip();
      });
  if (!ok)
    return false;
  if (width > 0 && depth > 0 && !have_samples)
    return fail(where + " of " + std::to_string(width) + " x " + std::to_string(depth) + " samples has no <samples>");

  // The log takes its shape and the samples at once: no plane of samples is
  // made only to be replaced.
  KRN_DATA_LOG_WRITER writer(log);
  if (!have_samples || !writer.reshape_with_samples(width, depth, samples))
    log->allocate(width, depth);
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
  log->set_skip(skip_flag);
  log->set_data_available(available);
  for (const int flag : flow_flags)
    if (flag != 0 && flag != 1)
      return fail(where + " has a flag value other than 0 and 1");
  log->set_flow_values(flow_flags, std::vector<unsigned>(flow_counters.begin(), flow_counters.end()), flow_state);
  return true;
}
