/*
 * Answers queries on state tables and keeps the loaded databases in one map keyed by name. A load
 * reads the file, settles on a free name, parses into a database that is not in the map yet, and
 * stores it only once parsing has succeeded, so a failed load leaves no entry behind. Callers get
 * plain pointers to databases the map owns; these end when the database is destroyed or the
 * manager is reset.
 */
#include <vintar/vtr_keypoints.h>

#include <bralin/brl_file_rules.h>
#include <talsek/tsk_process_state.h>

VTR_STATE_TABLE::VTR_STATE_TABLE(QString fsm_name, std::vector<QString> registers, std::vector<STATE> states)
    : m_fsm_name(std::move(fsm_name)), m_registers(std::move(registers)), m_states(std::move(states))
{
}

QString VTR_STATE_TABLE::get_transformed(int index) const
{
  return index >= 1 && index <= get_state_transformed_size() ? m_registers[static_cast<std::size_t>(index - 1)]
                                                             : QString();
}

QString VTR_STATE_TABLE::get_state_name(int state) const
{
  return state >= 1 && state <= get_number_of_states() ? m_states[static_cast<std::size_t>(state - 1)].m_name
                                                       : QString();
}

int VTR_STATE_TABLE::get_transformed_entry(int state, int index) const
{
  // The row can be indexed by register because add_state_machine admits only states with one entry
  // per register.
  if (state < 1 || state > get_number_of_states() || index < 1 || index > get_state_transformed_size())
    return -1;
  return m_states[static_cast<std::size_t>(state - 1)].m_entries[static_cast<std::size_t>(index - 1)];
}

std::vector<const VTR_TRANSFORMATION*> VTR_KEYPOINTS_DB::get_transformations(unsigned filter) const
{
  std::vector<const VTR_TRANSFORMATION*> out;
  for (const auto& transformation : m_transformations)
  {
    if (transformation->get_kind() & filter)
      out.push_back(transformation.get());
  }
  return out;
}

// Both checks come before the push, so a refused state machine leaves the database as it was.
bool VTR_KEYPOINTS_DB::add_state_machine(const QString& fsm_name, const std::vector<QString>& registers,
                                         const std::vector<VTR_STATE_TABLE::STATE>& states)
{
  for (const auto& transformation : m_transformations)
  {
    if (transformation->get_state_table()->get_fsm_name() == fsm_name)
      return false;
  }
  for (const VTR_STATE_TABLE::STATE& state : states)
  {
    if (state.m_entries.size() != registers.size())
      return false;
  }
  m_transformations.push_back(
      std::make_unique<VTR_TRANSFORMATION>(std::make_unique<VTR_STATE_TABLE>(fsm_name, registers, states)));
  return true;
}

bool VTR_KEYPOINTS_DB::add_rename(const QString& from, const QString& to)
{
  // emplace keeps an existing entry: after a to b, adding a to c answers false and a still maps to
  // b.
  return m_renames.emplace(from, to).second;
}

bool VTR_KEYPOINTS_DB::compose_on_transformed(const VTR_KEYPOINTS_DB* other, const QString& name)
{
  if (!other)
    return false;
  for (auto& transformation : m_transformations)
  {
    for (QString& reg : transformation->get_state_table()->m_registers)
    {
      // One lookup per register, without following chains: with renames a to b and b to c,
      // register a becomes b. Composing the same database again would then make it c. A register
      // without a rename keeps its name.
      const auto renamed = other->m_renames.find(reg);
      if (renamed != other->m_renames.end())
        reg = renamed->second;
    }
  }
  if (!name.isEmpty())
    m_name = name;
  return true;
}

VTR_KEYPOINTS_MANAGER* VTR_KEYPOINTS_MANAGER::get_instance()
{
  // Never destroyed, so it can be asked from static destructors.
  static VTR_KEYPOINTS_MANAGER* const manager = []
  {
    auto* created = new VTR_KEYPOINTS_MANAGER;
    tsk_register_reset("vintar.keypoints", [created] { created->reset(); });
    return created;
  }();
  return manager;
}

void VTR_KEYPOINTS_MANAGER::reset()
{
  m_databases.clear();
  m_last_error.clear();
  m_loads = 0;
  m_next_name = 1;
}

VTR_KEYPOINTS_DB* VTR_KEYPOINTS_MANAGER::load_keypoints_db(const QString& path, const QString& name)
{
  m_last_error.clear();
  ++m_loads;
  QByteArray bytes;
  QString reason;
  if (!brl_read_file(path, VTR_MAX_FILE_SIZE, &bytes, &reason))
  {
    m_last_error = path + QStringLiteral(": ") + reason;
    return nullptr;
  }
  // A name that is empty or taken gets one of its own.
  QString chosen = name;
  if (chosen.isEmpty())
    chosen = QStringLiteral("keypoints %1").arg(m_next_name++);
  // The suffix goes on the requested name, not on the last try: with "my_db" and "my_db (2)" held,
  // the result is "my_db (3)".
  for (int n = 2; m_databases.count(chosen); ++n)
    chosen = QStringLiteral("%1 (%2)").arg(name.isEmpty() ? QStringLiteral("keypoints") : name).arg(n);
  auto database = std::make_unique<VTR_KEYPOINTS_DB>(chosen);
  if (!vtr_parse_keypoints(bytes, path, database.get(), &m_last_error))
    return nullptr;
  // Taken before the move, which leaves database null.
  VTR_KEYPOINTS_DB* loaded = database.get();
  m_databases[chosen] = std::move(database);
  return loaded;
}

bool VTR_KEYPOINTS_MANAGER::destroy_keypoints_db(const QString& name) { return m_databases.erase(name) > 0; }

VTR_KEYPOINTS_DB* VTR_KEYPOINTS_MANAGER::find_keypoints_db(const QString& name) const
{
  const auto it = m_databases.find(name);
  return it == m_databases.end() ? nullptr : it->second.get();
}
