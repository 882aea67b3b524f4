// The current node list of a document as the node table's rearranging
// commands see it (WEXA_NODE_REORDER): every change goes through the
// document manager, which keeps the document's other lists and its
// modified state in line.
#pragma once

#include "view/table/wexa_node_reorder.h"

class WEXA_TX_MANAGER;

class WEXA_MANAGER_ORDER_LIST : public WEXA_NODE_ORDER_LIST
{
public:
  explicit WEXA_MANAGER_ORDER_LIST(WEXA_TX_MANAGER* manager) : m_manager(manager) {}

  int get_node_count() const override;
  int get_node_kind(int row) const override;
  bool is_node_deletable(int row) const override;
  int move_before_node(int first, int last, int before, bool into_group) override;
  int copy_before_node(int first, int last, int before, bool into_group) override;
  bool ungroup_node(int row) override;
  bool group_node(int first, int last) override;
  int delete_node(int first, int last) override;

private:
  WEXA_TX_MANAGER* m_manager;
};
