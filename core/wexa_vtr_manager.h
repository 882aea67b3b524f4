// The state machines of the compiled revision's keypoint databases
// (docs/keypoints.md): <db folder>/<revision>.map.vtr composed on
// <revision>.cmp.vtr. Each register transformation is one state machine:
// its transformed registers are its nodes, and each state's entries its
// pattern.
#pragma once

#include "core/wexa_base_manager.h"

class VTR_KEYPOINTS_DB;
class VTR_KEYPOINTS_MANAGER;
class VTR_STATE_TABLE;

class WEXA_VTR_MANAGER : public WEXA_BASE_MANAGER
{
public:
  // Loads both databases; a file that cannot be read is said in a message
  // and leaves the reader not loaded.
  WEXA_VTR_MANAGER();
  ~WEXA_VTR_MANAGER() override;

  void get_state_machine_list(QStringList* state_machines) override;
  void get_node_list(const QString& state_machine, QStringList* nodes) override;
  void get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns) override;
  void dump() override;
  bool is_database_loaded() override { return m_map_db != nullptr; }

  // The name the map database is loaded under: "my_trovik_db" unless another
  // reader holds that.
  QString get_map_name() const;

private:
  // The first state table of that state machine; null when none.
  const VTR_STATE_TABLE* find(const QString& state_machine) const;

  VTR_KEYPOINTS_MANAGER* m_vtr_keypoints_manager;
  VTR_KEYPOINTS_DB* m_map_db = nullptr;
  VTR_KEYPOINTS_DB* m_cmp_db = nullptr;
};
