// A session with one instance and a few helpers shared by the data-library tests.
#pragma once

#include <kernov/krn_tx.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A root that creates plain children and counts what it destroys.
class TEST_TREE_OBJECT : public KRN_TX_TREE_OBJECT
{
public:
  // The counter is not a constructor argument. An object takes part in the count only once m_alive
  // has been set from outside, as SetUp does for the root and create_child_object for its
  // children.
  explicit TEST_TREE_OBJECT(std::vector<std::string>* log = nullptr, int kind = 0) : m_log(log), m_kind(kind) {}
  ~TEST_TREE_OBJECT() override
  {
    // Each object owns its children, so deleting the root takes down the whole tree, every counted
    // object subtracting one. The root was never added, so its own destruction takes a counter
    // back at 0 to -1.
    for (auto* c : m_children)
      delete c;
    if (m_alive)
      --*m_alive;
  }

  KRN_TX_TREE_OBJECT* get_child_object(int index) override
  {
    note("get_child_object " + std::to_string(index));
    return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[static_cast<size_t>(index)] : nullptr;
  }
  int get_child_count() override
  {
    note("get_child_count");
    return static_cast<int>(m_children.size());
  }
  KRN_TX_TREE_OBJECT* create_child_object(int kind) override
  {
    note("create_child_object " + std::to_string(kind));
    auto* child = new TEST_TREE_OBJECT(m_log, kind);
    // The counter is passed on before the child can create children of its own, so deeper levels
    // are counted too.
    child->m_alive = m_alive;
    if (m_alive)
      ++*m_alive;
    m_children.push_back(child);
    return child;
  }
  bool delete_child_object(KRN_TX_TREE_OBJECT* child) override
  {
    note("delete_child_object");
    // Only direct children are searched. The return right after the erase matters, because the
    // positions behind the erased entry have shifted.
    for (size_t i = 0; i < m_children.size(); ++i)
      if (m_children[i] == child)
      {
        delete child;
        m_children.erase(m_children.begin() + static_cast<long>(i));
        return true;
      }
    return false;
  }
  bool get_equation(std::string* equation, KRN_DATA_MNEMONICS*, KRN_TX_TRIGGER*, int level, bool power_up) override
  {
    note("get_equation " + std::to_string(level) + (power_up ? " power-up" : ""));
    *equation = m_equation;
    // An empty equation counts as having none: the output is still assigned, but the result is
    // false.
    return !m_equation.empty();
  }
  bool duplicate_trigger(bool to_power_up) override
  {
    note(std::string("duplicate_trigger ") + (to_power_up ? "to power-up" : "to normal"));
    return true;
  }
  void write_attributes() override
  {
    note("write_attributes");
    // Pairs go out in the order read_attribute stored them, and a name read twice is written
    // twice.
    for (const auto& kv : m_attributes)
      add_attribute(kv.first.c_str(), kv.second.c_str());
  }
  void generate_tree(FVN_ADVANCED_TRIGGER_FACTORY*) override { note("generate_tree"); }
  void read_attribute(const char* name, const char* value) override
  {
    note(std::string("read_attribute ") + name);
    m_attributes.emplace_back(name, value);
  }

  void note(const std::string& what)
  {
    if (m_log)
      m_log->push_back(what);
  }

  std::vector<std::pair<std::string, std::string>> m_attributes;
  std::vector<TEST_TREE_OBJECT*> m_children;
  // Not owned and shared with every child, so calls across the tree land in one sequence. The
  // vector must outlive the tree.
  std::vector<std::string>* m_log;
  int m_kind;
  std::string m_equation;
  int* m_alive = nullptr;
};

class KERNOV_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_root = new TEST_TREE_OBJECT(&m_calls);
    // Set before the session exists, so that no child the session asks for goes uncounted.
    m_root->m_alive = &m_alive;
    m_session = std::make_unique<KRN_TX_SESSION>(m_root, true);
    ASSERT_TRUE(m_session->create_session("")) << m_session->get_last_error();
  }

  KRN_TX_INSTANCE* instance(int i = 0) { return m_session->get_instance_at(i); }
  KRN_TX_TRIGGER* trigger(int i = 0) { return m_session->get_trigger_at(i); }
  KRN_TX_SIGNAL_SET* signal_set(int i = 0) { return m_session->get_signal_set_at(i); }

  // Inserts nodes named prefix0.. into the trigger (and so into the signal set).
  void add_nodes(int count, const std::string& prefix = "n")
  {
    // A failed assertion leaves only this helper, not the calling test.
    for (int k = 0; k < count; ++k)
      ASSERT_GE(trigger()->insert_node((prefix + std::to_string(k)).c_str(), 0, KRN_TAP_PRE_SYNTHESIS, false), 0);
  }

  static std::vector<std::string> names(KRN_TX_SIGNAL_NODES* list)
  {
    std::vector<std::string> out;
    for (int r = 0; r < list->get_node_count(); ++r)
      out.push_back(list->get_node_name(r));
    return out;
  }

  // Row kinds as one string: N standalone, G/g group (expanded/collapsed), m member, l last member.
  static std::string kinds(KRN_TX_SIGNAL_NODES* list)
  {
    // Indexed by the display type's number, so the letters must keep that order: types 0, 1, 3, 4
    // give "NGml".
    static const char letters[] = "NGgml";
    std::string out;
    for (int r = 0; r < list->get_node_count(); ++r)
      out += letters[list->get_node_display_type(r)];
    return out;
  }

  std::vector<std::string> m_calls;
  int m_alive = 0;
  TEST_TREE_OBJECT* m_root = nullptr;
  // Declared last and so destroyed first, while the log and the counter that the tree objects
  // point to still exist.
  std::unique_ptr<KRN_TX_SESSION> m_session;
};
