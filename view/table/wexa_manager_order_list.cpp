/*
 * Passes the calls of the node list interface straight on to the document manager, so row numbers
 * and results are the manager's own. Nothing is cached here: counts and kinds are asked for anew,
 * which callers rely on when they read them again between changes.
 */
#include "view/table/wexa_manager_order_list.h"

#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

int WEXA_MANAGER_ORDER_LIST::get_node_count() const { return m_manager->get_node_count(-1); }

int WEXA_MANAGER_ORDER_LIST::get_node_kind(int row) const
{
  KRN_TX_SIGNAL_NODES* list = m_manager->get_nodes(-1);
  // The manager may have no list to give; the kind is then -1.
  return list ? list->get_node_display_type(row) : -1;
}

bool WEXA_MANAGER_ORDER_LIST::is_node_deletable(int row) const { return m_manager->is_node_deletable(row); }

int WEXA_MANAGER_ORDER_LIST::move_before_node(int first, int last, int before, bool into_group)
{
  return m_manager->move_before_node(first, last, before, into_group);
}

int WEXA_MANAGER_ORDER_LIST::copy_before_node(int first, int last, int before, bool into_group)
{
  return m_manager->copy_before_node(first, last, before, into_group);
}

bool WEXA_MANAGER_ORDER_LIST::ungroup_node(int row) { return m_manager->ungroup_node(row); }

bool WEXA_MANAGER_ORDER_LIST::group_node(int first, int last) { return m_manager->group_node(first, last); }

int WEXA_MANAGER_ORDER_LIST::delete_node(int first, int last) { return m_manager->delete_node(first, last); }
