// The design partitions of the current compiled design and its
// incremental-compilation mode, as the design database holds them (gelvan).
//
//     SRN_PARTITION_MANAGER* partitions = SRN_PARTITION_MANAGER::get_instance();
//     if (partitions != nullptr && partitions->begin_modify())
//     {
//       bool ok = partitions->set_netlist_type(partition, SRN_NETLIST_TYPE_SOURCE);
//       ok = partitions->end_modify(false) && ok;
//     }
#pragma once

#include <sarnek/srn_partition.h>

#include <QString>

#include <map>
#include <memory>
#include <vector>

class SRN_PARTITION_MANAGER
{
public:
  // The process-wide manager while the current design has partition
  // settings; null without a current design or without such settings.
  // Partitions and the project information follow the current design;
  // their pointers stay valid until a partition of that id vanishes from it.
  static SRN_PARTITION_MANAGER* get_instance();

  // Never null.
  SRN_PROJECT_INFO* get_project_info() { return &m_info; }

  // Every partition by id (Top is 0); no entry is null.
  const std::map<int, SRN_PARTITION*>& get_partition_map() const { return m_map; }
  SRN_PARTITION* get_partition_by_id(int id) const;
  // The partition made on that hierarchy level ("|" for Top): a path
  // written with the same case is preferred, else the first that matches
  // ignoring case; null when no partition is made there.
  SRN_PARTITION* get_partition_by_short_hpath(const QString& hpath) const;

  // Changes go between begin_modify and end_modify. begin_modify is false
  // while a change is open or when refused (refuse_next_modify).
  bool begin_modify();
  // False, changing nothing, outside begin/end, for a partition that is not
  // this manager's, for a netlist type that is not one of SRN_NETLIST_TYPE,
  // or when refused (refuse_next_set).
  bool set_netlist_type(SRN_PARTITION* partition, int netlist_type);
  // Closes the change. With `discard` false the changes are stored in the
  // design (GLVN_MANAGER::store_partitions, which rewrites the design's
  // file); when they cannot be stored they are dropped and the result is
  // false. With `discard` true they are dropped. False without begin_modify.
  bool end_modify(bool discard);
  bool is_modifying() const { return m_modifying; }
  // Why the last end_modify could not store; empty after a stored one.
  const QString& get_last_error() const { return m_last_error; }

  // Failure switches for tests: the next begin_modify / set_netlist_type
  // fails once. Cleared with the process state.
  void refuse_next_modify() { m_refuse_next_modify = true; }
  void refuse_next_set() { m_refuse_next_set = true; }

private:
  SRN_PARTITION_MANAGER() = default;
  void reset();
  // Follows the current design; false when it has no partition settings.
  bool refresh();
  void load(const std::vector<GLVN_PARTITION>& partitions, int mode);
  std::vector<GLVN_PARTITION> collect() const;

  std::map<int, std::unique_ptr<SRN_PARTITION>> m_partitions;
  std::map<int, SRN_PARTITION*> m_map;
  SRN_PROJECT_INFO m_info;
  unsigned m_generation = 0;
  bool m_loaded = false;
  bool m_modifying = false;
  std::vector<GLVN_PARTITION> m_before_modify;
  QString m_last_error;
  bool m_refuse_next_modify = false;
  bool m_refuse_next_set = false;
};
