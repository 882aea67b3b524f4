// One row of a node list as the node table's check-box columns see it: its
// data, trigger, storage-qualifier and transition enables, its inversion and
// its tap mode. A group row answers for its members: on when any member is
// on, partially set when they differ, and a change of a group row changes
// every member. Built on the stack for one question.
#pragma once

#include <kernov/krn_types.h>

class KRN_TX_SIGNAL_NODES;
class WEXA_TX_MANAGER;

class WEXA_NODE
{
public:
  WEXA_NODE(WEXA_TX_MANAGER* manager, KRN_TX_SIGNAL_NODES* node_list, int row)
      : m_manager(manager), m_node_list(node_list), m_row(row)
  {
  }
  virtual ~WEXA_NODE() = default;

  // Each get writes into partial (when given) whether a group's members differ.
  bool is_data_enabled(bool* partial = nullptr) const;
  void toggle_data_enable();
  void set_data_enable(bool on);

  // Levels 0 and up are trigger levels (an advanced level takes no
  // pre-synthesis node, and none under incremental compilation); -3..-1 the
  // storage-qualifier patterns, which follow the storage enable; -4 the plain
  // trigger enable.
  bool is_trigger_enabled(int level, bool* partial = nullptr) const;
  void toggle_trigger_enable();
  void set_trigger_enable(bool on);

  bool is_storage_enabled(bool* partial = nullptr) const;
  void toggle_storage_enable();
  void set_storage_enable(bool on);

  // A group counts only its members whose storage enable is on.
  bool is_transition_enabled(bool* partial = nullptr) const;
  void toggle_transition_enable();
  void set_transition_enable(bool on);

  bool is_inverted(bool* partial = nullptr) const;
  void toggle_inverted();
  void set_inverted(bool on);

  // A group is post-fitting only when every member is (also with none).
  KRN_DATA_WIRE_TAP_MODE get_tap_mode() const;

  // The capture type after the data or the trigger enable is flipped; the
  // other enable stays.
  static int toggled_data(int capture_type);
  static int toggled_trigger(int capture_type);

  enum FAMILY
  {
    FAMILY_DATA,
    FAMILY_TRIGGER,
    FAMILY_STORAGE,
    FAMILY_TRANSITION,
    FAMILY_INVERTED
  };

private:
  bool is_group() const;
  // The member rows of a group row, in order.
  template <class F>
  void for_each_member(F visit) const;
  bool get_single(FAMILY family, int level) const;
  bool get(FAMILY family, int level, bool* partial) const;
  void toggle_single(FAMILY family);
  void toggle(FAMILY family);
  void set(FAMILY family, bool on);

  WEXA_TX_MANAGER* m_manager;
  KRN_TX_SIGNAL_NODES* m_node_list;
  int m_row;
};
