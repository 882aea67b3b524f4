/*
 * Two fixed-size bit tables hold the current flags and a press-time snapshot. select_by_modifiers
 * combines its input with the snapshot and writes the current flags, so the snapshot must be saved
 * before a gesture changes anything. set_all, clear_from and remove_entry change both tables to
 * keep them in step, while ranges and clicks write the current flags alone.
 */
#include "view/table/wexa_node_selection.h"

#include <algorithm>

bool WEXA_NODE_SELECTION::has_selection(int node_count) const { return get_selected_count(node_count) > 0; }

int WEXA_NODE_SELECTION::get_selected_count(int node_count) const
{
  // A negative count becomes 0 and counts nothing.
  const int end = std::min(std::max(node_count, 0), WEXA_MAX_SELECTED_NODES);
  if (end == WEXA_MAX_SELECTED_NODES)
    return static_cast<int>(m_selected.count());
  // Flags at node_count and beyond may be set, for example after set_all, so a partial count can't
  // use the bitset's own.
  int count = 0;
  for (int node = 0; node < end; ++node)
    count += m_selected[static_cast<size_t>(node)] ? 1 : 0;
  return count;
}

bool WEXA_NODE_SELECTION::set_selected(int node, bool selected)
{
  if (!is_index(node))
    return false;
  m_selected[static_cast<size_t>(node)] = selected;
  return true;
}

void WEXA_NODE_SELECTION::set_range(int first, int last, bool selected, int node_count)
{
  if (first > last)
    std::swap(first, last);
  first = std::max(first, 0);
  // An empty list gives last = -1, so the loop doesn't run. With node_count 4, the range 5 to -1
  // is swapped and cut to 0 to 3.
  last = std::min({last, node_count - 1, WEXA_MAX_SELECTED_NODES - 1});
  for (int node = first; node <= last; ++node)
    m_selected[static_cast<size_t>(node)] = selected;
}

void WEXA_NODE_SELECTION::set_all(bool selected)
{
  if (selected)
  {
    m_selected.set();
    m_at_press.set();
  }
  else
  {
    m_selected.reset();
    m_at_press.reset();
  }
}

void WEXA_NODE_SELECTION::clear_from(int node_count)
{
  for (int node = std::max(node_count, 0); node < WEXA_MAX_SELECTED_NODES; ++node)
  {
    m_selected[static_cast<size_t>(node)] = false;
    m_at_press[static_cast<size_t>(node)] = false;
  }
}

void WEXA_NODE_SELECTION::remove_entry(int node)
{
  if (!is_index(node))
    return;
  // Ascending order reads each flag before it is overwritten.
  for (int i = node; i + 1 < WEXA_MAX_SELECTED_NODES; ++i)
  {
    m_selected[static_cast<size_t>(i)] = m_selected[static_cast<size_t>(i) + 1];
    m_at_press[static_cast<size_t>(i)] = m_at_press[static_cast<size_t>(i) + 1];
  }
}

void WEXA_NODE_SELECTION::select_by_modifiers(int node, bool selected, int node_count, bool shift, bool ctrl)
{
  if (node >= node_count || !is_index(node))
    return;
  const size_t at = static_cast<size_t>(node);
  // With Ctrl, a node set at press time and selected = true gives false, so the click toggles it
  // off.
  if (shift)
    m_selected[at] = m_at_press[at] || selected;
  else if (ctrl)
    m_selected[at] = m_at_press[at] != selected;
  else
    m_selected[at] = selected;
}

void WEXA_NODE_SELECTION::click(int node, int node_count, int* anchor, bool shift, bool ctrl)
{
  if (shift)
  {
    m_selected.reset();
    if (node <= *anchor)
      set_range(std::max(node, 0), *anchor, true, node_count);
    else
      set_range(*anchor, std::min(node, node_count - 1), true, node_count);
    return;
  }
  if (node < 0)
  {
    *anchor = 0;
  }
  else if (node < node_count)
  {
    select_by_modifiers(node, true, node_count, false, ctrl);
    *anchor = node;
  }
  else
  {
    *anchor = node_count - 1;
  }
}
