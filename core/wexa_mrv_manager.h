// The state machines of a netlist of the design hierarchy (the
// pre-synthesis one, as synthesis extracted them): every name with the
// state-machine flag is one, its nodes are its one-hot registers
// "<name>.<state>" beside it, and the state named after each register has
// that register alone set.
#pragma once

#include "core/wexa_base_manager.h"

class GLVN_MANAGER;
class MRV_CMP_ACTION_PT_INSTANCE;
class MRV_INSTANCE_NAME;

class WEXA_MRV_MANAGER : public WEXA_BASE_MANAGER
{
public:
  // Borrows the pre-synthesis netlist for selection 0, else the
  // post-fitting one, as "wexa_tx_manager"; gives it back when destroyed.
  explicit WEXA_MRV_MANAGER(int selection);
  ~WEXA_MRV_MANAGER() override;

  void get_state_machine_list(QStringList* state_machines) override;
  void get_node_list(const QString& state_machine, QStringList* nodes) override;
  void get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns) override;
  void dump() override;
  bool is_database_loaded() override { return m_action_point_root != nullptr; }

  // Whether every name is a name of the netlist (true for none).
  bool contains_all_names(const QStringList& names) const;

private:
  // The state machine's one-hot registers; empty, after a message, when the
  // database no longer holds what it listed.
  bool get_nodes(const QString& state_machine, std::vector<MRV_INSTANCE_NAME*>* nodes) const;

  int m_netlist_kind;
  GLVN_MANAGER* m_glvn_manager;
  MRV_CMP_ACTION_PT_INSTANCE* m_mrv_cmp_action_pt_instance = nullptr;
  MRV_INSTANCE_NAME* m_action_point_root = nullptr;
};
