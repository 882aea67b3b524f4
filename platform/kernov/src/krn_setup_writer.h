// Writes a session as a setup file (docs/setup-file.md), element by element,
// through KRN_XML_WRITER.
#pragma once

#include <kernov/krn_data.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KRN_XML_WRITER;

class KRN_SETUP_WRITER
{
public:
  // Inline trees: each level carries its tree itself (the checksum's canonical form)
  // instead of referring to the instance's list of trees.
  KRN_SETUP_WRITER(KRN_XML_WRITER& xml, bool inline_trees) : m_xml(xml), m_inline_trees(inline_trees) {}

  void session(KRN_DATA_SESSION& session);
  void trigger_setup(const KRN_TRIGGER_SETUP& setup);
  // About the bytes session() writes, to reserve once.
  static size_t estimate_size(KRN_DATA_SESSION& session);

private:
  void text(const char* name, const std::string& value);
  void number(const char* name, long long value);
  void flag(const char* name, bool value);
  void start(const char* name);
  void end();

  void int_list(const int* values, size_t count);
  void named_ints(const char* element, const KRN_NAMED_INTS& values);
  void int_values(const std::map<std::string, int>& values);
  void text_values(const std::map<std::string, std::string>& values);
  void table(const char* element, const KRN_DATA_MNEMONICS_TABLE& table, int index);
  void bytes_text(const unsigned char* bytes, size_t size);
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

  KRN_XML_WRITER& m_xml;
  bool m_inline_trees;
  // Trees of the instance being written, by their source.
  std::map<const void*, int> m_tree_ids;
  std::vector<std::shared_ptr<const KRN_TREE_STORE>> m_trees;
  std::string m_scratch;  // an int list being written
};
