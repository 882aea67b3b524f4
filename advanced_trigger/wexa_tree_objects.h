// The tree objects through which the data library loads, saves, copies and
// compiles advanced trigger conditions and state-based flows: the session's
// root (WEXA_SESSION_OBJECT), one condition (WEXA_TRIGGER_OBJECT) and one
// flow (WEXA_STATE_MACHINE_OBJECT).
#pragma once

#include <kernov/krn_tree_object.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class FVN_ADVANCED_TRIGGER_FACTORY;
class KRN_DATA_MNEMONICS;
class KRN_TX_TRIGGER;
class WEXA_OBJECT;

// One advanced trigger condition: a trigger level or a storage-qualifier pattern.
// Owns its blocks and the canvas's undo snapshots.
class WEXA_TRIGGER_OBJECT : public KRN_TX_TREE_OBJECT
{
public:
  typedef QList<WEXA_OBJECT*> OBJECT_LIST;

  WEXA_TRIGGER_OBJECT();
  ~WEXA_TRIGGER_OBJECT() override;

  // The index-th root (object without parent); null when there are not that many.
  KRN_TX_TREE_OBJECT* get_child_object(int index) override;
  // The number of roots.
  int get_child_count() override;
  // A new root object (see create_object); the kind is not used.
  KRN_TX_TREE_OBJECT* create_child_object(int kind) override;
  bool delete_child_object(KRN_TX_TREE_OBJECT* child) override;
  // The equation of the condition's result object (the last object of type 2), in UTF-8;
  // true when it has an input and the check found no problem.
  bool get_equation(std::string* equation, KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger, int level,
                    bool power_up) override;
  bool duplicate_trigger(bool to_power_up) override;
  void write_attributes() override {}
  void generate_tree(FVN_ADVANCED_TRIGGER_FACTORY*) override {}
  void read_attribute(const char*, const char*) override {}

  // A new object with owner code 0 at (0, 0), appended to the object list.
  WEXA_OBJECT* create_object();
  // Every block of the condition, roots and inputs, in creation order; owned.
  OBJECT_LIST* get_object_array() { return &m_object_array; }
  const OBJECT_LIST& get_objects() const { return m_object_array; }
  // The canvas's snapshots, each a complete copy of an object list; owned with their objects.
  QList<OBJECT_LIST*>* get_undo_list() { return &m_undo_list; }
  // The snapshot that matches the current state.
  int* get_undo_position() { return &m_undo_position; }
  // Expires when the condition is destroyed: a view that holds the lists above checks it
  // before it touches them.
  std::weak_ptr<void> get_lifetime() const { return m_lifetime; }

private:
  std::shared_ptr<void> m_lifetime = std::make_shared<int>(0);
  OBJECT_LIST m_object_array;
  QList<OBJECT_LIST*> m_undo_list;
  int m_undo_position = 0;
};

// Per-state type of a state-based flow, kept for the document controller.
typedef int WEXA_STATE_TYPE;

// One state-based trigger flow: its states' names and bodies, and the whole
// flow text built from them or last set.
class WEXA_STATE_MACHINE_OBJECT : public KRN_TX_TREE_OBJECT
{
public:
  WEXA_STATE_MACHINE_OBJECT();
  ~WEXA_STATE_MACHINE_OBJECT() override;

  KRN_TX_TREE_OBJECT* get_child_object(int index) override;
  int get_child_count() override;
  KRN_TX_TREE_OBJECT* create_child_object(int kind) override;
  bool delete_child_object(KRN_TX_TREE_OBJECT* child) override;
  bool get_equation(std::string* equation, KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger, int level,
                    bool power_up) override;
  bool duplicate_trigger(bool to_power_up) override;
  // The flow text without carriage returns, as "state_machine_flow_expression".
  void write_attributes() override;
  void generate_tree(FVN_ADVANCED_TRIGGER_FACTORY* factory) override;
  void read_attribute(const char* name, const char* value) override;

  int get_state_count() const { return m_state_count; }
  void set_state_count(int count);
  // The stored name, or "ST<index + 1>" when none is stored.
  void get_state_name(int index, QString* name) const;
  QString get_state_name(int index) const;
  // Pads the name list with empty names up to the index and stores the name.
  void set_state_name(int index, const QString& name);
  // Takes over everything of another flow object (count, names, bodies, the
  // cached text and the state types).
  void copy_from(const WEXA_STATE_MACHINE_OBJECT& other);
  // The stored body of a state; empty when none.
  QString get_state_text(int index) const;
  // Stores the body of a state; index -1 only drops the cached flow text.
  void set_state_text(int index, const QString& body);
  // The whole flow text: as last set, or built from the states.
  void get_flow_text(QString* out);
  QString get_flow_text();
  // Splits a whole flow text into states. A state begins at the word "state" (any
  // letter case) standing as a word of its own at the start of a statement,
  // followed by a name and a colon. Text before the first such header joins the
  // first state's body; a header without name or colon stays text of the body
  // it stands in, so no text is lost when the states are built into a text again.
  void set_flow_text(const QString& text);
  QList<WEXA_STATE_TYPE>& get_state_types() { return m_state_types; }

private:
  int m_state_count = 1;
  QStringList m_state_names;
  QStringList m_state_texts;
  QString m_flow_text;
  QList<WEXA_STATE_TYPE> m_state_types;
};

// The root of the document's tree objects. Owns every condition and flow.
class WEXA_SESSION_OBJECT : public KRN_TX_TREE_OBJECT
{
public:
  WEXA_SESSION_OBJECT();
  ~WEXA_SESSION_OBJECT() override;

  // The trigger object at the index; null past the end. Flows are not children.
  KRN_TX_TREE_OBJECT* get_child_object(int index) override;
  int get_child_count() override;
  // Kind 1 (KRN_TREE_CHILD_STATE_MACHINE) makes a flow, every other kind a condition.
  KRN_TX_TREE_OBJECT* create_child_object(int kind) override;
  // Destroys one of the trigger objects; false for anything else.
  bool delete_child_object(KRN_TX_TREE_OBJECT* child) override;
  bool get_equation(std::string* equation, KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger, int level,
                    bool power_up) override;
  bool duplicate_trigger(bool to_power_up) override;
  void write_attributes() override {}
  void generate_tree(FVN_ADVANCED_TRIGGER_FACTORY*) override {}
  void read_attribute(const char*, const char*) override {}

  const QList<WEXA_TRIGGER_OBJECT*>& get_trigger_objects() const { return m_trigger_objects; }
  const QList<WEXA_STATE_MACHINE_OBJECT*>& get_state_machine_objects() const { return m_state_machine_objects; }

private:
  QList<WEXA_TRIGGER_OBJECT*> m_trigger_objects;
  QList<WEXA_STATE_MACHINE_OBJECT*> m_state_machine_objects;
};
