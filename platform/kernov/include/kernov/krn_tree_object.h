// Callback objects through which the session loads, saves, copies and
// compiles the contents it does not understand itself: advanced trigger
// conditions and state-based trigger flows. See docs/tree-objects.md for
// the order in which the session calls them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class KRN_DATA_MNEMONICS;
class KRN_TX_TRIGGER;
class FVN_ADVANCED_TRIGGER_FACTORY;

// Kinds passed to the root's create_child_object.
enum KRN_TREE_CHILD_KIND
{
  KRN_TREE_CHILD_TRIGGER = 0,
  KRN_TREE_CHILD_STATE_MACHINE = 1
};

class KRN_TX_TREE_OBJECT
{
public:
  typedef std::vector<std::pair<std::string, std::string>> ATTRIBUTES;

  KRN_TX_TREE_OBJECT() = default;
  KRN_TX_TREE_OBJECT(const KRN_TX_TREE_OBJECT&) = delete;
  KRN_TX_TREE_OBJECT& operator=(const KRN_TX_TREE_OBJECT&) = delete;
  virtual ~KRN_TX_TREE_OBJECT() = default;

  virtual KRN_TX_TREE_OBJECT* get_child_object(int index) = 0;
  virtual int get_child_count() = 0;
  virtual KRN_TX_TREE_OBJECT* create_child_object(int kind) = 0;
  virtual bool delete_child_object(KRN_TX_TREE_OBJECT* child) = 0;
  // Builds the equation text of one advanced condition; level counts from 1.
  virtual bool get_equation(std::string* equation, KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger, int level,
                            bool power_up) = 0;
  virtual bool duplicate_trigger(bool to_power_up) = 0;
  virtual void write_attributes() = 0;
  virtual void generate_tree(FVN_ADVANCED_TRIGGER_FACTORY* factory) = 0;
  virtual void read_attribute(const char* name, const char* value) = 0;

  // Used by the library while it writes a file: collects what write_attributes() adds.
  ATTRIBUTES take_attributes()
  {
    ATTRIBUTES out;
    out.swap(m_attributes);
    return out;
  }

protected:
  void add_attribute(const char* name, const char* value)
  {
    m_attributes.emplace_back(name ? name : "", value ? value : "");
  }

private:
  ATTRIBUTES m_attributes;
};

// A stored tree: the attributes of one object and its children, as held in a file.
struct KRN_TREE_RECORD
{
  KRN_TX_TREE_OBJECT::ATTRIBUTES attributes;
  std::vector<KRN_TREE_RECORD> children;

  bool operator==(const KRN_TREE_RECORD& o) const { return attributes == o.attributes && children == o.children; }
};

// The stored form of one child of the root: a trigger object with its blocks
// below it, or a state machine with its attributes only.
struct KRN_TREE_STORE
{
  int kind = KRN_TREE_CHILD_TRIGGER;
  KRN_TREE_RECORD top;

  bool operator==(const KRN_TREE_STORE& o) const { return kind == o.kind && top == o.top; }
};

// Shared handle on a live child of the root. Kept by every trigger state
// (current and undo steps) that refers to it; the last one releases the
// child through the root.
class KRN_TREE_HANDLE
{
public:
  KRN_TREE_HANDLE(KRN_TX_TREE_OBJECT* root, KRN_TX_TREE_OBJECT* object, int kind)
      : m_root(root), m_object(object), m_kind(kind)
  {
  }
  ~KRN_TREE_HANDLE();
  KRN_TREE_HANDLE(const KRN_TREE_HANDLE&) = delete;
  KRN_TREE_HANDLE& operator=(const KRN_TREE_HANDLE&) = delete;

  KRN_TX_TREE_OBJECT* get_object() const { return m_object; }
  int get_kind() const { return m_kind; }
  // Called when the root goes away first: the root destroys its children itself.
  void detach()
  {
    m_root = nullptr;
    m_object = nullptr;
  }

private:
  KRN_TX_TREE_OBJECT* m_root;
  KRN_TX_TREE_OBJECT* m_object;
  int m_kind;
};

typedef std::shared_ptr<KRN_TREE_HANDLE> KRN_TREE_REF;

// Reads a live child of the root into its stored form. A trigger object is walked
// through its children (write_attributes, then get_child_count/get_child_object);
// a state machine only writes its own attributes.
KRN_TREE_STORE krn_capture_store(KRN_TX_TREE_OBJECT* object, int kind);
// Creates the child of root that a stored form describes and feeds it the attributes:
// read_attribute for each attribute, then create_child_object for each child, depth first.
KRN_TX_TREE_OBJECT* krn_restore_store(KRN_TX_TREE_OBJECT* root, const KRN_TREE_STORE& store);
