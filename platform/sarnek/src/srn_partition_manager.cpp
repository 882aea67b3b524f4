/*
 * Keeps one object per design partition as a working copy of the design database's partitions.
 * Getting the instance compares the database's generation with the loaded one and reloads when
 * they differ. Changes run in a bracket: begin_modify takes a snapshot, set_netlist_type edits the
 * objects in place, and end_modify stores them or puts the snapshot back. While the bracket is
 * open no reload takes place, so the edits are not overwritten.
 */
#include <sarnek/srn_partition_manager.h>

#include <gelvan/glvn_manager.h>
#include <talsek/tsk_process_state.h>

namespace
{

bool is_netlist_type(int type)
{
  switch (type)
  {
  case SRN_NETLIST_TYPE_EMPTY:
  case SRN_NETLIST_TYPE_SOURCE:
  case SRN_NETLIST_TYPE_POST_SYNTHESIS:
  case SRN_NETLIST_TYPE_POST_FIT:
  case SRN_NETLIST_TYPE_IMPORTED:
    return true;
  default:
    return false;
  }
}

}  // namespace

SRN_PARTITION_MANAGER* SRN_PARTITION_MANAGER::get_instance()
{
  // Never destroyed, so it can be asked from static destructors.
  static SRN_PARTITION_MANAGER* const manager = []
  {
    auto* created = new SRN_PARTITION_MANAGER;
    tsk_register_reset("sarnek.partitions", [created] { created->reset(); });
    return created;
  }();
  return manager->refresh() ? manager : nullptr;
}

// Destroys the partition objects, so pointers handed out earlier are dead afterwards; an open
// change is dropped without being stored.
void SRN_PARTITION_MANAGER::reset()
{
  m_partitions.clear();
  m_map.clear();
  m_info = SRN_PROJECT_INFO();
  m_generation = 0;
  m_loaded = false;
  m_modifying = false;
  m_before_modify.clear();
  m_last_error.clear();
  m_refuse_next_modify = false;
  m_refuse_next_set = false;
}

bool SRN_PARTITION_MANAGER::refresh()
{
  // An open change keeps what it changes.
  if (m_modifying)
    return true;
  GLVN_MANAGER* lender = GLVN_MANAGER::get_glvn_manager(0);
  const GLVN_DESIGN_DATABASE* design = lender->get_design_database();
  const unsigned generation = lender->get_generation();
  if (design == nullptr || !design->has_partitions())
  {
    // The objects stay in m_partitions, so if partitions come back, load finds them by id and
    // reuses them.
    m_loaded = false;
    return false;
  }
  if (!m_loaded || generation != m_generation)
  {
    load(design->get_partitions(), design->get_incremental_mode());
    m_generation = generation;
    m_loaded = true;
  }
  return true;
}

void SRN_PARTITION_MANAGER::load(const std::vector<GLVN_PARTITION>& partitions, int mode)
{
  // Partitions keep their objects by id, so pointers held across a change
  // of the design stay valid while their partition stays.
  std::map<int, std::unique_ptr<SRN_PARTITION>> kept;
  for (const GLVN_PARTITION& data : partitions)
  {
    auto found = m_partitions.find(data.m_id);
    if (found != m_partitions.end())
    {
      found->second->m_data = data;
      kept.emplace(data.m_id, std::move(found->second));
    }
    else
    {
      kept.emplace(data.m_id, std::make_unique<SRN_PARTITION>(data));
    }
  }
  // Objects whose ids are not in the list are destroyed here, so m_map, which holds bare pointers,
  // is rebuilt afterwards. With 1, 2 and 3 held and a list of 2 and 4, object 2 takes the new
  // data, 4 is made, and 1 and 3 go.
  m_partitions = std::move(kept);
  m_map.clear();
  for (const auto& entry : m_partitions)
    m_map.emplace(entry.first, entry.second.get());
  m_info.m_mode = mode;
}

std::vector<GLVN_PARTITION> SRN_PARTITION_MANAGER::collect() const
{
  std::vector<GLVN_PARTITION> partitions;
  partitions.reserve(m_partitions.size());
  for (const auto& entry : m_partitions)
    partitions.push_back(entry.second->m_data);
  return partitions;
}

SRN_PARTITION* SRN_PARTITION_MANAGER::get_partition_by_id(int id) const
{
  const auto found = m_map.find(id);
  return found != m_map.end() ? found->second : nullptr;
}

SRN_PARTITION* SRN_PARTITION_MANAGER::get_partition_by_short_hpath(const QString& hpath) const
{
  SRN_PARTITION* other_case = nullptr;
  // An exact match wins even when a match in another case comes first: with "Top" before "top",
  // asking for "top" skips past "Top".
  for (const auto& entry : m_map)
  {
    const QString& path = entry.second->get_short_hpath();
    if (path == hpath)
      return entry.second;
    if (other_case == nullptr && path.compare(hpath, Qt::CaseInsensitive) == 0)
      other_case = entry.second;
  }
  return other_case;
}

bool SRN_PARTITION_MANAGER::begin_modify()
{
  if (m_modifying)
    return false;
  if (m_refuse_next_modify)
  {
    m_refuse_next_modify = false;
    return false;
  }
  m_before_modify = collect();
  m_modifying = true;
  return true;
}

bool SRN_PARTITION_MANAGER::set_netlist_type(SRN_PARTITION* partition, int netlist_type)
{
  // The partition must be alive, since its id is read; looking that id up then rejects an object
  // this manager does not hold, even one with a known id.
  if (!m_modifying || partition == nullptr || get_partition_by_id(partition->get_id()) != partition ||
      !is_netlist_type(netlist_type))
    return false;
  if (m_refuse_next_set)
  {
    m_refuse_next_set = false;
    return false;
  }
  partition->m_data.m_netlist_type = netlist_type;
  return true;
}

bool SRN_PARTITION_MANAGER::end_modify(bool discard)
{
  if (!m_modifying)
    return false;
  m_modifying = false;
  const std::vector<GLVN_PARTITION> changed = collect();
  bool stored = true;
  m_last_error.clear();
  if (!discard)
  {
    GLVN_MANAGER* lender = GLVN_MANAGER::get_glvn_manager(0);
    stored = lender->store_partitions(changed, m_info.m_mode, &m_last_error);
    // Taking over the generation after the store keeps the next refresh from reloading what was
    // just written.
    if (stored)
      m_generation = lender->get_generation();
  }
  // Loading the snapshot writes the old data back into the same objects, so pointers to them stay
  // valid. m_generation is left alone, so a design that moved on meanwhile is still picked up by
  // the next refresh.
  if (discard || !stored)
    load(m_before_modify, m_info.m_mode);
  m_before_modify.clear();
  return stored;
}
