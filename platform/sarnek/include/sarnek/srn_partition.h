// One design partition, and the project information of the partition
// manager. Both belong to SRN_PARTITION_MANAGER, which makes them from the
// current design (gelvan) and keeps them until that design changes.
#pragma once

#include <gelvan/glvn_design_database.h>

#include <QString>

// Netlist types of a partition (SRN_PARTITION::get_netlist_type).
enum SRN_NETLIST_TYPE : int
{
  SRN_NETLIST_TYPE_EMPTY = GLVN_NETLIST_TYPE_EMPTY,
  SRN_NETLIST_TYPE_SOURCE = GLVN_NETLIST_TYPE_SOURCE,
  SRN_NETLIST_TYPE_POST_SYNTHESIS = GLVN_NETLIST_TYPE_POST_SYNTHESIS,
  SRN_NETLIST_TYPE_POST_FIT = GLVN_NETLIST_TYPE_POST_FIT,
  SRN_NETLIST_TYPE_IMPORTED = GLVN_NETLIST_TYPE_IMPORTED,
};

// Partition types (SRN_PARTITION::get_type).
enum SRN_PARTITION_TYPE : int
{
  SRN_PARTITION_TYPE_TOP = GLVN_PARTITION_TYPE_TOP,
  SRN_PARTITION_TYPE_USER = GLVN_PARTITION_TYPE_USER,
};

// Incremental-compilation modes (SRN_PROJECT_INFO).
enum SRN_INCREMENTAL_MODE : int
{
  SRN_INCREMENTAL_OFF = GLVN_INCREMENTAL_OFF,
  SRN_INCREMENTAL_ON = GLVN_INCREMENTAL_ON,
};

class SRN_PARTITION
{
public:
  explicit SRN_PARTITION(const GLVN_PARTITION& data) : m_data(data) {}

  // 0 for the Top partition.
  int get_id() const { return m_data.m_id; }
  const QString& get_name() const { return m_data.m_name; }
  // The short path of the partition's hierarchy level; "|" for Top.
  const QString& get_short_hpath() const { return m_data.m_hpath; }
  int get_type() const { return m_data.m_type; }
  int get_netlist_type() const { return m_data.m_netlist_type; }

  const GLVN_PARTITION& get_data() const { return m_data; }

private:
  friend class SRN_PARTITION_MANAGER;
  GLVN_PARTITION m_data;
};

class SRN_PROJECT_INFO
{
public:
  // The mode the next compilation uses (SRN_INCREMENTAL_MODE). The design
  // database stores one mode, so the set and the effective mode agree.
  int get_incremental_compilation_mode() const { return m_mode; }
  int get_effective_incremental_compilation_mode() const { return m_mode; }

private:
  friend class SRN_PARTITION_MANAGER;
  int m_mode = SRN_INCREMENTAL_OFF;
};
