// The node table's selection: one flag per node index, and a copy of the
// flags as they stood before the current pointer gesture (Shift and Ctrl
// clicks combine with it).
//
// The table holds at most WEXA_MAX_SELECTED_NODES flags. Every operation
// keeps to them: an index outside 0 to WEXA_MAX_SELECTED_NODES - 1 (an
// anchor of -1 in an empty list, a node of a list that grew past the
// table) reads as unselected and changes nothing; a range is cut to the
// table and to the node count it is given.
#pragma once

#include <bitset>

constexpr int WEXA_MAX_SELECTED_NODES = 4096;

class WEXA_NODE_SELECTION
{
public:
  bool is_selected(int node) const { return is_index(node) && m_selected[static_cast<size_t>(node)]; }
  bool was_selected_at_press(int node) const { return is_index(node) && m_at_press[static_cast<size_t>(node)]; }
  // Whether any of the first node_count flags is set.
  bool has_selection(int node_count) const;
  // The number of selected nodes among the first node_count.
  int get_selected_count(int node_count) const;

  // Sets one flag; false for an index outside the table.
  bool set_selected(int node, bool selected);
  // Sets the flags of the nodes from first to last (either order), cut to
  // 0 .. node_count - 1 and to the table.
  void set_range(int first, int last, bool selected, int node_count);
  // Sets every flag of both copies.
  void set_all(bool selected);
  // Makes the press-time copy equal to the selection.
  void save_press_selection() { m_at_press = m_selected; }
  // Clears the flags of both copies from node_count on, so that a list that
  // shrank (or a Select All over the whole table) leaves no flag behind its
  // last node.
  void clear_from(int node_count);
  // Removes the entry of both copies: later entries move up by one, the
  // last entry of the table keeps its flag.
  void remove_entry(int node);

  // The click rules, with the keyboard modifiers as the caller read them.
  // One node's flag by the modifier rules (nodes from node_count on are
  // left alone): with Shift it becomes its press-time flag OR selected,
  // else with Ctrl its press-time flag XOR selected, else selected.
  void select_by_modifiers(int node, bool selected, int node_count, bool shift, bool ctrl);
  // A click on node: negative above the first node, node_count and more
  // below the last. With Shift the nodes from the anchor to the clicked one
  // replace the selection and the anchor stays. Without Shift the clicked
  // node is selected by the modifier rules and becomes the anchor; a click
  // above the nodes makes node 0 the anchor, one below them the last node,
  // and selects nothing.
  void click(int node, int node_count, int* anchor, bool shift, bool ctrl);

private:
  static bool is_index(int node) { return node >= 0 && node < WEXA_MAX_SELECTED_NODES; }

  std::bitset<WEXA_MAX_SELECTED_NODES> m_selected;
  std::bitset<WEXA_MAX_SELECTED_NODES> m_at_press;
};
