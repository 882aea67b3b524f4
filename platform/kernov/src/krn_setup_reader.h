// Reads a setup file (docs/setup-file.md) into a new session. It never
// trusts its input: every count, index, enumeration and size is checked
// before it is used, nesting is bounded, and sample data is only allocated
// once the file has shown that it really holds that much data. Bad input
// comes back as a reason ("line 12: ..."), never as an internal error.
#pragma once

#include "krn_xml_reader.h"

#include <kernov/krn_data.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class KRN_SETUP_READER
{
public:
  // memory_limit: the bytes the session built from the file may take (estimated as it is built);
  // a file that needs more is refused.
  KRN_SETUP_READER(const char* data, size_t size, size_t memory_limit);

  std::unique_ptr<KRN_DATA_SESSION> read(const std::string& name);
  const std::string& error() const { return m_error; }
  // The XML reader's (see there).
  void set_release(std::function<void(size_t)> release) { m_xml.set_release(std::move(release)); }
  size_t first_nul() const { return m_xml.first_nul(); }

private:
  typedef std::map<int, std::shared_ptr<const KRN_TREE_STORE>> TREE_MAP;

  // The attributes of the element being read, kept while its children are read.
  struct ATTRS
  {
    std::vector<KRN_XML_READER::ATTRIBUTE> list;
    std::vector<std::string> decoded;  // values that are not views into the input
    const char* element;
    bool has(std::string_view name) const;
    std::string_view value(std::string_view name) const;
    const KRN_XML_READER::ATTRIBUTE* find(std::string_view name) const;
    // The attribute named name + "_b64".
    const KRN_XML_READER::ATTRIBUTE* find_b64(std::string_view name) const;
  };

  bool fail(const std::string& message);
  bool failed() const { return !m_error.empty(); }
  bool next_child();
  bool skip();
  // Calls on_child at the start of each child element of the current element (which must read
  // or skip the child); false as soon as on_child or the reading fails.
  bool children(const std::function<bool()>& on_child);
  // The children named name, others skipped.
  bool children(const char* name, const std::function<bool()>& on_child);
  // True the first time; false with "<what> ... a second <element>" after.
  bool once(bool* seen, const std::string& where, const char* element);
  bool read_characters(const std::function<bool(std::string_view)>& on_text);
  bool read_text(std::string* out, size_t max_chars, const char* element);
  template <std::size_t N>
  bool is(const char (&name)[N]) const
  {
    return m_xml.name() == std::string_view(name, N - 1);
  }
  bool is(std::string_view name) const { return m_xml.name() == name; }
  ATTRS attrs(const char* element) const;

  // A text of at most KRN_MAX_TEXT_LENGTH bytes, and of at most max_characters
  // characters when that is given (a name).
  bool get_text(const ATTRS& a, const char* name, std::string* out, int max_characters = 0);
  bool get_optional_text(const ATTRS& a, const char* name, std::optional<std::string>* out, int max_characters = 0);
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
  // Counts bytes the session takes against the memory limit.
  bool charge(size_t bytes);
  static size_t cost(const KRN_TRIGGER_SETUP& setup);

  bool read_int_list(const char* element, std::vector<int>* out, size_t max_count);
  bool read_named_ints(KRN_NAMED_INTS* out);
  bool read_named_value(std::map<std::string, int>* ints, std::map<std::string, std::string>* texts, int* counter);
  bool read_table_entries(KRN_DATA_MNEMONICS_TABLE* table);
  bool read_mnemonics(KRN_DATA_MNEMONICS* mnemonics);
  bool read_embedded(KRN_DATA_SESSION* session, std::set<std::string>* names);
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
  bool read_stored(KRN_DATA_TRIGGER* trigger, const KRN_DATA_SIGNAL_SET& set, const TREE_MAP& trees);
  bool read_trigger_setup(KRN_TRIGGER_SETUP* setup, const KRN_DATA_SIGNAL_SET& set, const TREE_MAP& trees);
  bool read_level(KRN_LEVEL* level, const TREE_MAP& trees);
  bool read_wire_trigger(KRN_TRIGGER_SETUP* setup, const std::set<int>& wires);
  bool read_log(KRN_DATA_TRIGGER* trigger);

  KRN_XML_READER m_xml;
  std::string m_error;
  int m_depth = 0;
  size_t m_memory_limit;
  size_t m_memory = 0;
};
