/*
 * Keeps which node rows are selected as one flag per row, up to a fixed capacity. Writes outside
 * that capacity are refused or clamped, and counts look only at the rows the caller says exist.
 */
#include "view/wexa_node_selection.h"

#include <algorithm>

bool WEXA_NODE_SELECTION::has_selection(int node_count) const { return get_selected_count(node_count) > 0; }

int WEXA_NODE_SELECTION::get_selected_count(int node_count) const
{
  const int end = std::min(std::max(node_count, 0), WEXA_MAX_SELECTED_NODES);
  // Rows at or past node_count may still hold set flags, for instance after set_all, so a smaller
  // table is counted row by row.
  if (end == WEXA_MAX_SELECTED_NODES)
    return static_cast<int>(m_selected.count());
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
  // With node_count 0 this gives -1, so the loop does not run.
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
