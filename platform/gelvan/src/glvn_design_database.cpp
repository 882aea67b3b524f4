/*
 * Keeps one design in memory: a pre-synthesis and a post-fitting netlist, either of which may be
 * absent, with the design units, partitions and state machines beside them. The netlists work with
 * the unit list and source folder handed to them, so a new netlist gets the current ones and later
 * changes are pushed into both. Partitions and state machines are checked as whole lists, and a
 * refused list leaves the stored one as it was. Units are filtered instead of refused.
 */
#include <gelvan/glvn_design_database.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace
{

bool is_netlist_type(int type)
{
  switch (type)
  {
  case GLVN_NETLIST_TYPE_EMPTY:
  case GLVN_NETLIST_TYPE_SOURCE:
  case GLVN_NETLIST_TYPE_POST_SYNTHESIS:
  case GLVN_NETLIST_TYPE_POST_FIT:
  case GLVN_NETLIST_TYPE_IMPORTED:
    return true;
  default:
    return false;
  }
}

// Returns false on every path, so a check can report and leave in one statement. A caller that
// wants no message passes null.
bool fail(QString* error, const QString& text)
{
  if (error != nullptr)
    *error = text;
  return false;
}

// A partition's level: "|" (Top only) or a short path without empty levels.
bool is_partition_path(const QString& path)
{
  if (path.isEmpty() || path.size() > 4096)
    return false;
  // This has to come before the split: "|" splits into two empty levels and would be refused
  // below. "a|b" passes, while "|a", "a|" and "a||b" each give an empty level.
  if (path == QLatin1String("|"))
    return true;
  for (const QStringRef& level : path.splitRef(QLatin1Char('|')))
  {
    if (level.isEmpty())
      return false;
  }
  return true;
}

}  // namespace

GLVN_DESIGN_DATABASE::GLVN_DESIGN_DATABASE() = default;
GLVN_DESIGN_DATABASE::~GLVN_DESIGN_DATABASE() = default;

// Takes a plain int so that values from a table can be passed in. Null means an unknown kind or a
// netlist not created yet. The database keeps ownership.
MRV_CMP_ACTION_PT_INSTANCE* GLVN_DESIGN_DATABASE::get_netlist(int kind) const
{
  switch (kind)
  {
  case MRV_NETLIST_POST_FITTING:
    return m_post_fitting.get();
  case MRV_NETLIST_PRE_SYNTHESIS:
    return m_pre_synthesis.get();
  default:
    return nullptr;
  }
}

// Replaces a netlist of the same kind, which destroys the old one, so pointers into it must be
// dropped first. The returned pointer stays owned by the database.
MRV_CMP_ACTION_PT_INSTANCE* GLVN_DESIGN_DATABASE::create_netlist(MRV_NETLIST_KIND kind, const QString& root_name,
                                                                 const QString& root_unit)
{
  std::unique_ptr<MRV_CMP_ACTION_PT_INSTANCE>* slot = nullptr;
  if (kind == MRV_NETLIST_POST_FITTING)
    slot = &m_post_fitting;
  else if (kind == MRV_NETLIST_PRE_SYNTHESIS)
    slot = &m_pre_synthesis;
  else
    return nullptr;
  *slot = std::make_unique<MRV_CMP_ACTION_PT_INSTANCE>(kind, root_name, root_unit);
  (*slot)->set_design_units(m_units);
  (*slot)->set_source_folder(source_folder());
  return slot->get();
}

// Empty while no file path is set, as for a database built in memory or parsed from bytes alone.
QString GLVN_DESIGN_DATABASE::source_folder() const
{
  return m_file_path.isEmpty() ? QString() : QFileInfo(m_file_path).absolutePath();
}

void GLVN_DESIGN_DATABASE::set_design_units(const std::vector<MRV_DESIGN_UNIT>& units)
{
  m_units.clear();
  QSet<QString> names;
  for (const MRV_DESIGN_UNIT& unit : units)
  {
    // Skips an entry without a name, a repeated name (the first one wins) and whatever exceeds the
    // limit. Nothing is reported, so a caller that wants an error must check beforehand.
    if (unit.m_name.isEmpty() || names.contains(unit.m_name) ||
        static_cast<int>(m_units.size()) >= MRV_MAX_DESIGN_UNITS)
      continue;
    names.insert(unit.m_name);
    m_units.push_back(unit);
    // A negative line becomes 0, the value that stands for no known line.
    m_units.back().m_line = std::max(0, unit.m_line);
  }
  // Either pointer may be null here, since the netlists are created independently of the units.
  for (MRV_CMP_ACTION_PT_INSTANCE* netlist : {m_pre_synthesis.get(), m_post_fitting.get()})
  {
    if (netlist != nullptr)
      netlist->set_design_units(m_units);
  }
}

void GLVN_DESIGN_DATABASE::set_file_path(const QString& path)
{
  m_file_path = path;
  for (MRV_CMP_ACTION_PT_INSTANCE* netlist : {m_pre_synthesis.get(), m_post_fitting.get()})
  {
    if (netlist != nullptr)
      netlist->set_source_folder(source_folder());
  }
}

void GLVN_DESIGN_DATABASE::remove_netlist(MRV_NETLIST_KIND kind)
{
  if (kind == MRV_NETLIST_POST_FITTING)
    m_post_fitting.reset();
  else if (kind == MRV_NETLIST_PRE_SYNTHESIS)
    m_pre_synthesis.reset();
}

// The mode and list size are tested first, then each partition against those before it. The
// members are assigned after the last test. An empty list is accepted and still counts as having
// partitions.
bool GLVN_DESIGN_DATABASE::set_partitions(const std::vector<GLVN_PARTITION>& partitions, int incremental_mode,
                                          QString* error)
{
  if (incremental_mode != GLVN_INCREMENTAL_OFF && incremental_mode != GLVN_INCREMENTAL_ON)
    return fail(error, QStringLiteral("the incremental-compilation mode %1 is unknown").arg(incremental_mode));
  if (partitions.size() > static_cast<std::size_t>(GLVN_MAX_PARTITIONS))
    return fail(error, QStringLiteral("more than %1 partitions").arg(GLVN_MAX_PARTITIONS));
  QSet<int> ids;
  QSet<QString> paths;
  for (const GLVN_PARTITION& partition : partitions)
  {
    const QString which = QStringLiteral("partition %1").arg(partition.m_id);
    if (partition.m_id < 0)
      return fail(error, QStringLiteral("a partition id is negative (%1)").arg(partition.m_id));
    if (ids.contains(partition.m_id))
      return fail(error, QStringLiteral("the partition id %1 is given twice").arg(partition.m_id));
    if (!is_partition_path(partition.m_hpath))
      return fail(error, which + QStringLiteral(": the hierarchy path is empty or has an empty level"));
    if (paths.contains(partition.m_hpath))
      return fail(error, which + QStringLiteral(": the hierarchy path \"%1\" has another partition already")
                                     .arg(partition.m_hpath.left(80)));
    if (partition.m_type != GLVN_PARTITION_TYPE_TOP && partition.m_type != GLVN_PARTITION_TYPE_USER)
      return fail(error, which + QStringLiteral(": the partition type %1 is unknown").arg(partition.m_type));
    const bool is_top_type = partition.m_type == GLVN_PARTITION_TYPE_TOP;
    // Either sign of the Top place, id 0 or the path "|", demands the Top type. Id 0 with the path
    // "a" and the user type gives place true and type false, and is refused. Id 3 with "|" and the
    // Top type agrees on both, so the second half of the condition refuses it for its id.
    const bool is_top_place = partition.m_id == 0 || partition.m_hpath == QLatin1String("|");
    if (is_top_type != is_top_place || (is_top_type && (partition.m_id != 0 || partition.m_hpath != "|")))
      return fail(error, which + QStringLiteral(": only the Top partition has id 0 and the path \"|\""));
    if (!is_netlist_type(partition.m_netlist_type))
      return fail(error, which + QStringLiteral(": the netlist type %1 is unknown").arg(partition.m_netlist_type));
    ids.insert(partition.m_id);
    paths.insert(partition.m_hpath);
  }
  m_partitions = partitions;
  m_incremental_mode = incremental_mode;
  m_has_partitions = true;
  return true;
}

// Differs from setting an empty list: afterwards the database has no partitions at all.
void GLVN_DESIGN_DATABASE::clear_partitions()
{
  m_partitions.clear();
  m_incremental_mode = GLVN_INCREMENTAL_OFF;
  m_has_partitions = false;
}

namespace
{

// A path or name of the state machines: not empty, at most
// GLVN_MAX_TEXT_LENGTH characters, without blanks or control characters
// (the keypoint files take them as words).
bool is_machine_word(const QString& text)
{
  if (text.isEmpty() || text.size() > 4096)
    return false;
  for (const QChar c : text)
  {
    if (c.isSpace() || c.category() == QChar::Other_Control)
      return false;
  }
  return true;
}

}  // namespace

// Returns an empty string when the machine is acceptable, otherwise a reason that does not say
// which machine it is; the caller adds the name or place.
QString glvn_check_state_machine(const GLVN_STATE_MACHINE& machine)
{
  if (!is_machine_word(machine.m_name) || machine.m_name.startsWith(QLatin1Char('|')) ||
      machine.m_name.endsWith(QLatin1Char('|')) || machine.m_name.contains(QLatin1String("||")))
    return QStringLiteral("the name is empty, has an empty level, a blank or a control character");
  if (machine.m_registers.isEmpty() || machine.m_registers.size() > GLVN_MAX_STATE_REGISTERS)
    return QStringLiteral("it has not 1 to %1 registers").arg(GLVN_MAX_STATE_REGISTERS);
  QSet<QString> registers;
  for (const QString& reg : machine.m_registers)
  {
    if (!is_machine_word(reg))
      return QStringLiteral("a register name is empty, has a blank or a control character");
    if (registers.contains(reg))
      return QStringLiteral("the register %1 is given twice").arg(reg.left(80));
    registers.insert(reg);
  }
  if (machine.m_states.empty() || machine.m_states.size() > static_cast<std::size_t>(GLVN_MAX_STATES))
    return QStringLiteral("it has not 1 to %1 states").arg(GLVN_MAX_STATES);
  QSet<QString> names;
  QSet<QString> encodings;
  for (const GLVN_STATE& state : machine.m_states)
  {
    if (!is_machine_word(state.m_name))
      return QStringLiteral("a state name is empty, has a blank or a control character");
    if (names.contains(state.m_name))
      return QStringLiteral("the state %1 is given twice").arg(state.m_name.left(80));
    // With three registers "010" passes, "01" has the wrong length and "0x0" holds a character
    // other than 0 and 1.
    if (state.m_encoding.size() != machine.m_registers.size() ||
        state.m_encoding.contains(QRegularExpression(QStringLiteral("[^01]"))))
      return QStringLiteral("the encoding of %1 is not one 0 or 1 per register").arg(state.m_name.left(80));
    // Two states with equal register values could not be told apart, so an encoding must be unique
    // just as a name must.
    if (encodings.contains(state.m_encoding))
      return QStringLiteral("the encoding %1 is given twice").arg(state.m_encoding.left(80));
    names.insert(state.m_name);
    encodings.insert(state.m_encoding);
  }
  return QString();
}

// Messages give the machine's index, counted from 0, because its name may be the very thing that
// is wrong. The assignment follows the loop, so one bad machine keeps the whole list out.
bool GLVN_DESIGN_DATABASE::set_state_machines(const std::vector<GLVN_STATE_MACHINE>& machines, QString* error)
{
  if (machines.size() > static_cast<std::size_t>(GLVN_MAX_STATE_MACHINES))
    return fail(error, QStringLiteral("more than %1 state machines").arg(GLVN_MAX_STATE_MACHINES));
  QSet<QString> names;
  for (std::size_t i = 0; i < machines.size(); ++i)
  {
    const QString reason = glvn_check_state_machine(machines[i]);
    if (!reason.isEmpty())
      return fail(error, QStringLiteral("state machine %1: %2").arg(i).arg(reason));
    if (names.contains(machines[i].m_name))
      return fail(error, QStringLiteral("the state machine %1 is given twice").arg(machines[i].m_name.left(80)));
    names.insert(machines[i].m_name);
  }
  m_state_machines = machines;
  return true;
}
