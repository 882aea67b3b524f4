/*
 * Reads state machines out of a netlist borrowed from the design manager for the reader's life.
 * Names carrying the state-machine flag are collected level by level, and the registers of one
 * machine are found by a wildcard search beside it. Node lists and state patterns both come from
 * that search, so they follow the same register order. Without a netlist the root stays null and
 * the lists are empty.
 */
#include "core/wexa_mrv_manager.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"

#include <gelvan/glvn_manager.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <morvik/mrv_instance_name.h>

#include <vector>

namespace
{

const char* const BORROWER = "wexa_tx_manager";
const unsigned STATE_MACHINE_FLAG = 1024;

// The names a state machine can be found under: every child, with the
// state-machine flag, of the root or of a name below it.
std::vector<MRV_INSTANCE_NAME*> state_machine_names(const MRV_INSTANCE_NAME* root)
{
  std::vector<MRV_INSTANCE_NAME*> levels;
  root->get_descendants(&levels);
  // The root is put in front so that its own children are examined too. The root itself is not
  // tested for the flag, since names are reached only as somebody's child.
  levels.insert(levels.begin(), const_cast<MRV_INSTANCE_NAME*>(root));
  std::vector<MRV_INSTANCE_NAME*> out;
  for (const MRV_INSTANCE_NAME* level : levels)
  {
    for (MRV_INSTANCE_NAME* child : level->get_children())
    {
      if (child->check_flag(STATE_MACHINE_FLAG))
        out.push_back(child);
    }
  }
  return out;
}

}  // namespace

WEXA_MRV_MANAGER::WEXA_MRV_MANAGER(int selection)
    : m_netlist_kind(selection == 0 ? MRV_NETLIST_PRE_SYNTHESIS : MRV_NETLIST_POST_FITTING),
      m_glvn_manager(GLVN_MANAGER::get_glvn_manager(0))
{
  WEXA_ASSERT(this->m_glvn_manager != NULL);
  m_mrv_cmp_action_pt_instance = m_glvn_manager->get_mrv_cmp_action_pt_instance(BORROWER, m_netlist_kind, false);
  if (m_mrv_cmp_action_pt_instance)
    m_action_point_root = m_mrv_cmp_action_pt_instance->get_m_rooted_at();
}

WEXA_MRV_MANAGER::~WEXA_MRV_MANAGER()
{
  // Only a netlist that was lent is given back, under the same borrower name.
  if (m_mrv_cmp_action_pt_instance)
    m_glvn_manager->unget_mrv_cmp_action_pt_instance(&m_mrv_cmp_action_pt_instance, BORROWER);
}

bool WEXA_MRV_MANAGER::get_nodes(const QString& state_machine, std::vector<MRV_INSTANCE_NAME*>* nodes) const
{
  nodes->clear();
  if (!m_action_point_root)
    return false;
  // A name the database listed and no longer holds is said, not a stop.
  const MRV_INSTANCE_NAME* machine = m_action_point_root->find_in_descendants(state_machine, false);
  const MRV_INSTANCE_NAME* parent = machine ? machine->get_parent() : nullptr;
  if (!parent)
  {
    wexa_show(wexa_msg_w_state_machine_not_read(state_machine.toUtf8().constData(), "no such name"));
    return false;
  }
  // The search starts at the parent because the registers are siblings of the machine: for
  // "top|fsm" the pattern is "top|fsm.*", which finds "top|fsm.idle".
  parent->find_descendants_matching_wildcard(state_machine + QStringLiteral(".*"), nodes);
  return !nodes->empty();
}

void WEXA_MRV_MANAGER::get_state_machine_list(QStringList* state_machines)
{
  state_machines->clear();
  if (!m_action_point_root)
    return;
  for (const MRV_INSTANCE_NAME* name : state_machine_names(m_action_point_root))
  {
    const QString path = name->get_short_hpath();
    std::vector<MRV_INSTANCE_NAME*> nodes;
    // get_nodes comes last, so its message cannot appear for a name already ruled out by its path.
    // A machine without registers is left out as well.
    if (path.isEmpty() || path.contains(QLatin1Char('~')) || !get_nodes(path, &nodes))
      continue;
    state_machines->append(path);
  }
}

void WEXA_MRV_MANAGER::get_node_list(const QString& state_machine, QStringList* nodes)
{
  nodes->clear();
  std::vector<MRV_INSTANCE_NAME*> found;
  // The result need not be tested: whenever get_nodes returns false, the list it leaves is empty.
  get_nodes(state_machine, &found);
  for (const MRV_INSTANCE_NAME* node : found)
  {
    if (!node->get_short_hpath().isEmpty())
      nodes->append(node->get_short_hpath());
  }
}

void WEXA_MRV_MANAGER::get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns)
{
  state_names->clear();
  patterns->clear();
  std::vector<MRV_INSTANCE_NAME*> found;
  if (!get_nodes(state_machine, &found))
    return;
  // One-hot: the k-th register alone set, k places from the right.
  const int node_count = static_cast<int>(found.size());
  // A register without a unit name gives no state, but it still counts in the pattern width and
  // keeps its place.
  for (int k = 0; k < node_count; ++k)
  {
    const QString unit_name = found[static_cast<std::size_t>(k)]->get_unit_name();
    if (unit_name.isEmpty())
      continue;
    // "fsm.idle" gives the state "idle"; a name without a dot is taken whole.
    const int dot = unit_name.indexOf(QLatin1Char('.'));
    state_names->append(dot < 0 ? unit_name : unit_name.mid(dot + 1));
    // With 3 registers, k = 0 gives "001", k = 1 gives "010" and k = 2 gives "100", so the first
    // register is the last character.
    patterns->append(QString(node_count - 1 - k, QLatin1Char('0')) + QLatin1Char('1') +
                     QString(k, QLatin1Char('0')));
  }
}

void WEXA_MRV_MANAGER::dump()
{
  QString text;
  if (m_action_point_root)
  {
    for (const MRV_INSTANCE_NAME* name : state_machine_names(m_action_point_root))
    {
      if (name->get_short_hpath().isEmpty())
        continue;
      text += QStringLiteral("state machine: ") + name->get_short_hpath() + QLatin1Char('\n');
      for (const MRV_INSTANCE_NAME* child : name->get_children())
      {
        if (child->check_flag(STATE_MACHINE_FLAG) && !child->get_short_hpath().isEmpty())
          text += child->get_short_hpath() + QLatin1Char('\n');
      }
    }
  }
  wexa_show_dump(text.trimmed());
}

bool WEXA_MRV_MANAGER::contains_all_names(const QStringList& names) const
{
  // An empty list gives true even without a netlist; with at least one name, a missing netlist
  // gives false.
  for (const QString& name : names)
  {
    if (!m_action_point_root || !m_action_point_root->find_in_descendants(name, false))
      return false;
  }
  return true;
}

void wexa_show_dump(const QString& text) { wexa_show(wexa_msg_o_state_machine_dump(text.toUtf8().constData())); }
