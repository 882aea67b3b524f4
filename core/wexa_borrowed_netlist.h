// A netlist of the current design, borrowed from the design manager by the
// document manager for the life of the object and given back at its end.
#pragma once

#include <gelvan/glvn_manager.h>
#include <morvik/mrv_cmp_action_pt_instance.h>

class WEXA_BORROWED_NETLIST
{
public:
  // kind: MRV_NETLIST_PRE_SYNTHESIS or MRV_NETLIST_POST_FITTING.
  explicit WEXA_BORROWED_NETLIST(int kind)
      : m_lender(GLVN_MANAGER::get_glvn_manager(0)), m_netlist(m_lender->get_mrv_cmp_action_pt_instance(BORROWER, kind))
  {
  }
  ~WEXA_BORROWED_NETLIST() { m_lender->unget_mrv_cmp_action_pt_instance(&m_netlist, BORROWER); }
  WEXA_BORROWED_NETLIST(const WEXA_BORROWED_NETLIST&) = delete;
  WEXA_BORROWED_NETLIST& operator=(const WEXA_BORROWED_NETLIST&) = delete;

  // Null when the design manager has no such netlist to lend.
  MRV_CMP_ACTION_PT_INSTANCE* get() const { return m_netlist; }
  // The design's top level; null without a netlist.
  MRV_INSTANCE_NAME* get_root() const { return m_netlist ? m_netlist->get_m_rooted_at() : nullptr; }

private:
  static constexpr const char* BORROWER = "wexa_tx_manager";

  GLVN_MANAGER* m_lender;
  MRV_CMP_ACTION_PT_INSTANCE* m_netlist;
};
