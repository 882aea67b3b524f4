// The document manager: every change of an instance's node list (inserting
// design nodes by name, by the host's instance names or from the node
// finder, named state-machine groups, deleting, moving, copying, grouping,
// renaming, aliases and the bus settings of group rows).
//
// Callers that edit for the user open the undo step themselves; these
// operations change the data model and refresh the modified flag.
#include "base/wexa_internal_error.h"
#include "core/wexa_borrowed_netlist.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "core/wexa_tx_window.h"

#include <dravelq/drvq_node_finder.h>
#include <gelvan/glvn_manager.h>
#include <hostav/thr_drl.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_instance_name.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <tirvol/trv_manager.h>

#include <QWidget>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace
{

const char* const ACTIVE_TAB_KEY = "active tab";
const int SETUP_PAGE = 1;
// The project's assignment whose text the signal set keeps.
const int ASSIGNMENT_VARIABLE = 309;
// Numbered forms of a name tried before giving up.
const int MAX_NAME_RETRIES = 4096;

// The order of a bus's or an instance's members: by the text before the
// first "[" (the greater first), then the first and second index (the
// greater first, a name without index after those with one), then the rest
// of the text. A strict weak order, so bus bits come from the highest index
// down and any mix of names sorts consistently.
struct MEMBER_KEY
{
  QString m_base;
  bool m_indexed = false;
  qlonglong m_first = LLONG_MIN;
  qlonglong m_second = LLONG_MIN;
  QString m_tail;
};

qlonglong index_at(const QString& text, int open)
{
  const int close = text.indexOf(QLatin1Char(']'), open);
  bool ok = false;
  const qlonglong value = close > open ? text.mid(open + 1, close - open - 1).toLongLong(&ok) : 0;
  return ok ? value : LLONG_MIN;
}

MEMBER_KEY member_key(const QString& path)
{
  MEMBER_KEY key;
  const int open = path.indexOf(QLatin1Char('['));
  if (open < 0)
  {
    key.m_base = path;
    return key;
  }
  key.m_base = path.left(open);
  key.m_indexed = true;
  key.m_first = index_at(path, open);
  key.m_tail = path.mid(open);
  const int second = path.indexOf(QLatin1Char('['), path.indexOf(QLatin1Char(']'), open));
  if (second > open)
    key.m_second = index_at(path, second);
  return key;
}

bool comes_before(const MEMBER_KEY& a, const MEMBER_KEY& b)
{
  if (a.m_base != b.m_base)
    return a.m_base > b.m_base;
  if (a.m_indexed != b.m_indexed)
    return a.m_indexed;
  if (a.m_first != b.m_first)
    return a.m_first > b.m_first;
  if (a.m_second != b.m_second)
    return a.m_second > b.m_second;
  return a.m_tail > b.m_tail;
}

// The indexes from first to last bound, inclusive, in the direction of the last.
std::vector<unsigned> walk(const LMTQ_INSTANCE_NAME::DIMENSION& bounds)
{
  std::vector<unsigned> out;
  const unsigned step_count =
      bounds.first > bounds.second ? bounds.first - bounds.second : bounds.second - bounds.first;
  out.reserve(static_cast<size_t>(step_count) + 1);
  for (unsigned i = 0;; ++i)
  {
    out.push_back(bounds.first > bounds.second ? bounds.first - i : bounds.first + i);
    if (i == step_count)
      break;
  }
  return out;
}

qulonglong bound_size(const LMTQ_INSTANCE_NAME::DIMENSION& bounds)
{
  return (bounds.first > bounds.second ? bounds.first - bounds.second : bounds.second - bounds.first) + qulonglong(1);
}

}  // namespace

// ---------------------------------------------------------------- design lookups

bool WEXA_TX_MANAGER::is_using_pre_synthesis_filter() const
{
  if (m_frame && get_lock_mode(false) == WEXA_LOCK_MODE_INCREMENTAL_ROUTE)
    return false;
  return m_using_pre_synthesis_filter || !is_incremental_compile();
}

int WEXA_TX_MANAGER::filter_netlist_kind() const
{
  return is_using_pre_synthesis_filter() ? MRV_NETLIST_PRE_SYNTHESIS : MRV_NETLIST_POST_FITTING;
}

KRN_DATA_SIGNAL_TYPE WEXA_TX_MANAGER::get_type(unsigned flags)
{
  for (unsigned bit : {0x4u, 0x8u, 0x10u, 0x40u, 0x80u, 0x20u, 0x400u})
    if (flags & bit)
      return static_cast<KRN_DATA_SIGNAL_TYPE>(bit);
  return KRN_STYPE_UNKNOWN;
}

KRN_DATA_SIGNAL_TYPE WEXA_TX_MANAGER::get_type(const MRV_INSTANCE_NAME* name)
{
  return name ? get_type(name->get_flags().get_value()) : KRN_STYPE_UNKNOWN;
}

void WEXA_TX_MANAGER::hand_on_assignment_value()
{
  TRV_REVISION_MANAGER* revision = TRV_MANAGER::get_instance()->get_revision_manager();
  const bool locked = revision->has_read_lock() || revision->has_write_lock();
  if (!m_tx_signals || (!locked && !revision->read_lock()))
    return;
  QString value;
  if (revision->get_global_value(ASSIGNMENT_VARIABLE, &value))
    m_tx_signals->set_assignment_value(value.toUtf8().constData());
  if (!locked)
    revision->read_unlock();
}

void WEXA_TX_MANAGER::get_short_name(QString* short_name, const QString& full_name)
{
  if (!short_name)
    return;
  *short_name = full_name;
  WEXA_BORROWED_NETLIST netlist(filter_netlist_kind());
  if (!netlist.get())
    return;
  // The root's path ends at a separator: "top" does not begin "topx|a".
  const QString root = netlist.get()->get_m_rooted_at()->get_full_hpath() + QLatin1Char('|');
  if (full_name.startsWith(root, Qt::CaseInsensitive))
    *short_name = full_name.mid(root.size());
  else if (full_name.compare(root.left(root.size() - 1), Qt::CaseInsensitive) == 0)
    short_name->clear();
}

int WEXA_TX_MANAGER::get_link_flags() const
{
  int flags = m_cfg_link_properties ? 9 : 1;
  if (m_cfg_link_order)
    flags += 2;
  if (m_cfg_link_mnemonics)
    flags += 4;
  return flags;
}

// ---------------------------------------------------------------- inserting

bool WEXA_TX_MANAGER::insert_node(const QString& name, KRN_DATA_SIGNAL_TYPE type, KRN_DATA_WIRE_TAP_MODE tap_mode,
                                  bool allow_duplicate_node_name)
{
  if (!m_tx_trigger || !m_tx_signals)
    return false;
  if (TRV_MANAGER::get_instance()->is_project_open())
  {
    WEXA_BORROWED_NETLIST netlist(filter_netlist_kind());
    if (netlist.get())
      hand_on_assignment_value();
  }
  const bool in_suite = m_frame && !m_frame->is_main_window();
  const QByteArray text = name.toUtf8();
  if (in_suite && !name.isEmpty() && name == QString::fromUtf8(m_tx_signals->get_clock_name()))
  {
    m_tx_signals->set_clock("", m_tx_signals->is_clock_post_fitting());
    WEXA_UPDATING_SCOPE updating;
    wexa_show(wexa_msg_o_clk_conflict(text.constData()));
  }
  if (m_tx_trigger->get_wire_count() >= KRN_MAX_NODES)
  {
    m_node_limit_passed = true;
    return false;
  }
  const bool inserted = m_tx_trigger->insert_node(text.constData(), type, tap_mode, allow_duplicate_node_name) >= 0;
  if (inserted && in_suite)
  {
    if (is_incremental_compile())
      check_node_partition(name, tap_mode);
    else if (tap_mode == KRN_TAP_POST_FITTING)
      show_untappable_msg(text.constData());
  }
  if (inserted)
    update_modified_flag();
  return inserted;
}

bool WEXA_TX_MANAGER::is_name_in_design(const QString& name, KRN_DATA_WIRE_TAP_MODE tap_mode) const
{
  if (!TRV_MANAGER::get_instance()->is_project_open())
    return true;
  const WEXA_BORROWED_NETLIST netlist(tap_mode == KRN_TAP_POST_FITTING ? MRV_NETLIST_POST_FITTING
                                                                       : MRV_NETLIST_PRE_SYNTHESIS);
  return !netlist.get() || netlist.get()->get_instance_name(name) != nullptr;
}

bool WEXA_TX_MANAGER::insert_node(const QString& name, KRN_DATA_WIRE_TAP_MODE tap_mode)
{
  if (!m_tx_trigger)
    return false;
  std::unique_ptr<WEXA_BORROWED_NETLIST> netlist;
  if (TRV_MANAGER::get_instance()->is_project_open())
    netlist = std::make_unique<WEXA_BORROWED_NETLIST>(filter_netlist_kind());
  MRV_INSTANCE_NAME* found = netlist && netlist->get() ? netlist->get()->get_instance_name(name) : nullptr;
  // A name the design does not know goes in as it is; the validity check marks it.
  if (!found)
    return insert_node(name, KRN_STYPE_UNKNOWN, tap_mode, false);

  // The user's letter case of a path the design holds in another case.
  QString path = found->get_short_hpath();
  if (name.size() > path.size() && !name.contains(path) && name.endsWith(path, Qt::CaseInsensitive))
    path = name.right(path.size());
  hand_on_assignment_value();

  std::vector<MRV_INSTANCE_NAME*> members =
      found->get_kind() == MRV_KIND_INSTANCE ? found->get_children() : found->get_members();
  // Hierarchy levels below an instance are no nodes of it.
  members.erase(std::remove_if(members.begin(), members.end(),
                               [](const MRV_INSTANCE_NAME* m) { return m && m->get_kind() == MRV_KIND_INSTANCE; }),
                members.end());
  if (members.empty())
    return insert_node(path, get_type(found), tap_mode, false);

  const int first = m_tx_trigger->get_node_count();
  const bool limit_before = m_node_limit_passed;
  std::vector<std::pair<MEMBER_KEY, MRV_INSTANCE_NAME*>> sorted;
  sorted.reserve(members.size());
  for (MRV_INSTANCE_NAME* member : members)
  {
    WEXA_ASSERT(member != NULL);
    sorted.emplace_back(member_key(member->get_short_hpath()), member);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return comes_before(a.first, b.first); });
  bool any = false;
  bool dimensioned = false;
  for (const auto& entry : sorted)
  {
    MRV_INSTANCE_NAME* member = entry.second;
    if (member->size_dimension() != 0)
    {
      dimensioned = true;
      any = insert_node(member->get_short_hpath(), tap_mode) || any;
    }
    else
      any = insert_node(member->get_short_hpath(), get_type(member), tap_mode, false) || any;
  }
  const int last = m_tx_trigger->get_node_count() - 1;
  // A bus is whole or not there: one that passed the row limit is taken out again.
  if (!limit_before && m_node_limit_passed)
  {
    if (last >= first)
      m_tx_trigger->delete_nodes(first, last);
    update_modified_flag();
    return false;
  }
  if (dimensioned || last < first)
    return any;
  return group_inserted_nodes(first, last, path);
}

bool WEXA_TX_MANAGER::insert_node(const LMTQ_INSTANCE_NAME& name)
{
  if (!m_tx_trigger)
    return false;
  QString short_name;
  get_short_name(&short_name, name.get_full_name());
  if (short_name.isEmpty())
    return false;
  const KRN_DATA_WIRE_TAP_MODE tap_mode =
      name.test_flag(LMTQ_INAME_FLAG_POST_FITTING) ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS;
  const KRN_DATA_SIGNAL_TYPE type = get_type(name.get_flags());
  switch (name.get_kind())
  {
  case LMTQ_INAME_KIND_NODE:
    return insert_node(short_name, type, tap_mode, false);
  case LMTQ_INAME_KIND_BUS:
  case LMTQ_INAME_KIND_ARRAY:
    break;
  default:
    // A hierarchy level, or a kind the host does not hand over, is no node.
    return false;
  }

  // The whole bus must fit below the node limit, and its group row below the row limit.
  const bool array = name.get_kind() == LMTQ_INAME_KIND_ARRAY;
  const qulonglong nodes =
      bound_size(name.get_first_dimension()) * (array ? bound_size(name.get_second_dimension()) : qulonglong(1));
  const int first = m_tx_trigger->get_node_count();
  if (nodes > static_cast<qulonglong>(KRN_MAX_NODES - m_tx_trigger->get_wire_count()) ||
      nodes + 1 > static_cast<qulonglong>(KRN_MAX_ROWS - first))
  {
    m_node_limit_passed = true;
    return false;
  }
  bool any = false;
  for (unsigned i : walk(name.get_first_dimension()))
  {
    if (!array)
    {
      any = insert_node(QStringLiteral("%1[%2]").arg(short_name).arg(i), type, tap_mode, false) || any;
      continue;
    }
    for (unsigned j : walk(name.get_second_dimension()))
      any = insert_node(QStringLiteral("%1[%2][%3]").arg(short_name).arg(i).arg(j), type, tap_mode, false) || any;
  }
  const int last = m_tx_trigger->get_node_count() - 1;
  if (last < first)
    return any;
  return group_inserted_nodes(first, last, short_name);
}

bool WEXA_TX_MANAGER::group_inserted_nodes(int first, int last, const QString& name)
{
  if (!m_tx_trigger->group_node(first, last, 0))
    return false;
  m_tx_trigger->set_group_node_name(first, name.toUtf8().constData());
  if (m_cfg_link_groups)
    m_tx_trigger->link_group_node(first, get_link_flags());
  update_modified_flag();
  return true;
}

bool WEXA_TX_MANAGER::insert_nodes(const QList<LMTQ_INSTANCE_NAME>& names)
{
  if (names.isEmpty() || !m_tx_trigger)
    return true;
  for (const LMTQ_INSTANCE_NAME& name : names)
  {
    if (m_tx_trigger->get_wire_count() >= KRN_MAX_NODES)
    {
      m_node_limit_passed = true;
      break;
    }
    // Each name is read against the netlist it comes from.
    set_using_pre_synthesis_filter(!name.test_flag(LMTQ_INAME_FLAG_POST_FITTING));
    insert_node(name);
  }
  end_node_batch();
  check_node_validity(-1);
  return true;
}

int WEXA_TX_MANAGER::insert_nodes(const QString& group_name, const QStringList& names, KRN_DATA_WIRE_TAP_MODE tap_mode,
                                  bool allow_duplicate_node_name)
{
  if (!m_tx_trigger || !m_tx_signals)
    return -1;
  // The nodes go into the trigger, so its rows are the group's.
  const int first = m_tx_trigger->get_node_count();
  int inserted = 0;
  for (const QString& name : names)
    if (insert_node(name, KRN_STYPE_MACHINE, tap_mode, allow_duplicate_node_name))
      ++inserted;
  // The group is one batch: its messages go out now.
  end_node_batch();
  const int last = m_tx_trigger->get_node_count() - 1;
  if (inserted == 0 || last < first)
    return -1;
  const QByteArray group = group_name.toUtf8();

  if (allow_duplicate_node_name && !m_tx_session->is_tx_gen2())
  {
    // The signal set got the nodes appended; it is grouped on its own.
    const int count = m_tx_signals->get_node_count();
    const int signal_first = count - inserted;
    if (!m_tx_signals->group_node(signal_first, count - 1, 0) ||
        !m_tx_signals->set_group_node_name(signal_first, group.constData()) ||
        !m_tx_signals->set_node_lsb_to_msb(signal_first, true) ||
        !m_tx_signals->set_group_node_link_type(signal_first, get_link_flags()))
      return -1;
  }
  if (!m_tx_trigger->group_node(first, last, 0))
    return -1;
  bool named = m_tx_trigger->set_group_node_name(first, group.constData());
  for (int n = 1; !named && n <= MAX_NAME_RETRIES; ++n)
    named =
        m_tx_trigger->set_group_node_name(first, QStringLiteral("%1 (%2)").arg(group_name).arg(n).toUtf8().constData());
  if (!named || !m_tx_trigger->set_node_lsb_to_msb(first, true))
    return -1;
  if (allow_duplicate_node_name && !m_tx_session->is_tx_gen2())
    m_tx_trigger->set_group_node_link_type(first, get_link_flags());
  else if (m_cfg_link_groups)
    m_tx_trigger->link_group_node(first, get_link_flags());
  // As any grouping: Basic OR levels count the groups.
  if (has_at_least_one_basic_or_trigger_level())
    emit_update(WEXA_UPDATE_INSTANCE);
  update_modified_flag();
  return first;
}

// ---------------------------------------------------------------- the node finder

bool WEXA_TX_MANAGER::run_node_finder(QList<LMTQ_INSTANCE_NAME>* picked)
{
  picked->clear();
  // A missing or broken node finder is said, never a stop.
  THR_DRL_HANDLE* library = thr_drl_load(DRVQ_LIBRARY_NAME);
  auto run =
      library
          ? reinterpret_cast<DRVQ_NODE_FINDER_FUNCTION>(thr_drl_find_function(library, DRVQ_NODE_FINDER_FUNCTION_NAME))
          : nullptr;
  if (!run)
  {
    const std::string reason = thr_drl_get_error_text();
    thr_drl_unload(library);
    wexa_show(wexa_msg_o_node_finder_not_available(reason.c_str()));
    return false;
  }
  LMTQ_INSTANCE_NAME_LIST names;
  QWidget* parent = m_frame ? m_frame->get_action_holder()->window() : nullptr;
  run(parent, &names, is_using_pre_synthesis_filter() ? "Trovik: pre-synthesis" : "Trovik: post-fitting");
  thr_drl_unload(library);
  *picked = names;
  return true;
}

void WEXA_TX_MANAGER::on_node_insert()
{
  if (!m_tx_instance || WEXA_UPDATING)
    return;
  if (m_tx_instance->get_position_data(ACTIVE_TAB_KEY) != SETUP_PAGE)
  {
    m_tx_instance->set_position_data(ACTIVE_TAB_KEY, SETUP_PAGE);
    emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT);
  }
  QList<LMTQ_INSTANCE_NAME> picked;
  if (!run_node_finder(&picked))
    return;
  {
    WEXA_ACTION_GUARD guard(this);
    insert_nodes(picked);
  }
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW);
}

bool WEXA_TX_MANAGER::get_unb_node(QString* name, NODE_TYPE node_type, WEXA_IS_POST_FITTING_TYPE* kind)
{
  QList<LMTQ_INSTANCE_NAME> picked;
  if (!run_node_finder(&picked) || picked.isEmpty())
    return false;
  const LMTQ_INSTANCE_NAME& first = picked.first();
  if (first.get_kind() != LMTQ_INAME_KIND_NODE)
  {
    wexa_show(wexa_msg_o_no_bus_node_allowed());
    return false;
  }
  const bool post_fitting = first.test_flag(LMTQ_INAME_FLAG_POST_FITTING);
  set_using_pre_synthesis_filter(!post_fitting);
  QString short_name;
  get_short_name(&short_name, first.get_full_name());
  if (name)
    *name = short_name;
  if (kind)
    *kind = post_fitting ? WEXA_IS_POST_FITTING_POST_FITTING : WEXA_IS_POST_FITTING_PRE_SYNTHESIS;
  bool accepted = true;
  if (node_type == NODE_TYPE_OUTPUT && !first.test_flag(LMTQ_INAME_FLAG_MAY_DRIVE_OUTPUT))
  {
    wexa_show(wexa_msg_o_invalid_trovik_trigger_out_assignment_item(short_name.toUtf8().constData()));
    accepted = false;
  }
  else if (is_incremental_compile())
    check_node_partition(short_name, post_fitting ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS);
  else if (post_fitting)
    show_untappable_msg(short_name.toUtf8().constData());
  end_node_batch();
  return accepted;
}

void WEXA_TX_MANAGER::browse_clock()
{
  QString name;
  WEXA_IS_POST_FITTING_TYPE kind = WEXA_IS_POST_FITTING_KEEP;
  if (WEXA_UPDATING || is_empty() || !get_unb_node(&name, NODE_TYPE_CLOCK, &kind))
    return;
  check_node_validity(-1);
  set_clock(name, kind);
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG);
}

void WEXA_TX_MANAGER::browse_trigger_in()
{
  QString name;
  WEXA_IS_POST_FITTING_TYPE kind = WEXA_IS_POST_FITTING_KEEP;
  if (WEXA_UPDATING || is_empty() || !get_unb_node(&name, NODE_TYPE_INPUT, &kind))
    return;
  set_trigger_in_node(name, kind);
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG);
}

void WEXA_TX_MANAGER::browse_storage_qualifier_input_port()
{
  QString name;
  WEXA_IS_POST_FITTING_TYPE kind = WEXA_IS_POST_FITTING_KEEP;
  if (WEXA_UPDATING || is_empty() || !get_unb_node(&name, NODE_TYPE_INPUT, &kind))
    return;
  set_storage_qualifier_input_port(name, kind);
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG);
}

// ---------------------------------------------------------------- rows of the current list

int WEXA_TX_MANAGER::delete_node(int first, int last)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  const int removed = list ? list->delete_nodes(first, last) : 0;
  if (removed != 0)
    update_modified_flag();
  return removed;
}

bool WEXA_TX_MANAGER::delete_node(const char* name)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  const bool removed = list && list->delete_node(name);
  if (removed)
    update_modified_flag();
  return removed;
}

int WEXA_TX_MANAGER::move_before_node(int first, int last, int before, bool into_group)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return -1;
  const int row = list->move_before_node(first, last, before, into_group);
  update_modified_flag();
  return row;
}

int WEXA_TX_MANAGER::copy_before_node(int first, int last, int before, bool into_group)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return -1;
  const int row = list->copy_before_node(first, last, before, into_group);
  update_modified_flag();
  return row;
}

bool WEXA_TX_MANAGER::group_rows(KRN_TX_SIGNAL_NODES* list, int first, int last)
{
  bool grouped = list->group_node(first, last, 0);
  if (grouped && m_cfg_link_groups)
    grouped = list->link_group_node(first, get_link_flags());
  return grouped;
}

bool WEXA_TX_MANAGER::group_node(int first, int last)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return false;
  const bool grouped = group_rows(list, first, last);
  if (grouped && has_at_least_one_basic_or_trigger_level())
    emit_update(WEXA_UPDATE_INSTANCE);
  update_modified_flag();
  return grouped;
}

bool WEXA_TX_MANAGER::ungroup_node(int row)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return false;
  const bool ungrouped = list->ungroup_node(row);
  if (ungrouped && has_at_least_one_basic_or_trigger_level())
    emit_update(WEXA_UPDATE_INSTANCE);
  update_modified_flag();
  return ungrouped;
}

bool WEXA_TX_MANAGER::rename_node(int row, const QString& name)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list || name.isEmpty() || !list->set_node_name(row, name.toUtf8().constData()))
    return false;
  check_node_validity(-1);
  update_modified_flag();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE | WEXA_UPDATE_HIERARCHY);
  return true;
}

bool WEXA_TX_MANAGER::rename_group(int row, const QString& name)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list || name.isEmpty() || !list->set_group_node_name(row, name.toUtf8().constData()))
    return false;
  update_modified_flag();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_HIERARCHY);
  return true;
}

bool WEXA_TX_MANAGER::set_node_alias(int row, const QString& alias)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return false;
  bool written = false;
  if (alias.isEmpty())
    written = list->set_node_alias(row, nullptr);
  else
  {
    // An alias another node holds is numbered until one is free.
    written = list->set_node_alias(row, alias.toUtf8().constData());
    for (int n = 1; !written && n <= MAX_NAME_RETRIES && list->is_valid_row(row); ++n)
      written = list->set_node_alias(row, QStringLiteral("%1 (%2)").arg(alias).arg(n).toUtf8().constData());
  }
  update_modified_flag();
  return written;
}

bool WEXA_TX_MANAGER::set_node_group_display_type(int row, KRN_DATA_GROUP_DISPLAY_TYPE type)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  const bool written = list && list->set_group_display_type(row, type);
  if (written)
    update_modified_flag();
  return written;
}

bool WEXA_TX_MANAGER::set_node_mnemonics_table_name(int row, const QString& table)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  const bool written = list && list->set_group_mnemonics_table_name(row, table.toUtf8().constData());
  if (written)
    update_modified_flag();
  return written;
}

bool WEXA_TX_MANAGER::set_node_lsb_to_msb(int row, bool lsb_to_msb)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  const bool written = list && list->set_node_lsb_to_msb(row, lsb_to_msb);
  if (written)
    update_modified_flag();
  return written;
}

bool WEXA_TX_MANAGER::toggle_node(int row)
{
  KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!list)
    return false;
  const bool toggled = list->toggle_node(row);
  update_modified_flag();
  return toggled;
}
