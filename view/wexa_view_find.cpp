// The view as the Find dialog searches it: one target per row of the node
// list it shows, named by the row's hierarchical name.
#include "view/wexa_view.h"

#include "core/wexa_tx_manager.h"
#include "view/wexa_view_window.h"

int WEXA_VIEW::get_find_node_count() const { return get_node_count(); }

QString WEXA_VIEW::get_find_node_name(int node, bool* is_parent) const
{
  KRN_DATA_NODE_DISPLAY_TYPE kind = KRN_NTYPE_NODE;
  QString name;
  m_tx_manager->get_node(node, &kind, &name, nullptr, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
  if (is_parent)
    *is_parent = kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED;
  return name;
}

bool WEXA_VIEW::is_find_node_hidden(const QString& name) const
{
  // Without a hierarchy pane no row is hidden.
  return m_view_layout != nullptr && !m_tx_manager->is_empty() && m_view_layout->has_hierarchy_pane() &&
         m_view_layout->is_hierarchy_path_unchecked(name);
}
