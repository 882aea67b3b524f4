// The document manager: node validity and the node counts that the panes and
// the IP-core wizard read and write.
#include "base/wexa_internal_error.h"
#include "core/wexa_borrowed_netlist.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"

#include <gelvan/glvn_manager.h>
#include <kernov/krn_tx.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <sarnek/srn_partition_manager.h>
#include <tirvol/trv_manager.h>

namespace
{

// The text form of a count that is no decimal number stores the largest count.
const int DEFAULT_ALLOCATED_COUNT = KRN_MAX_NODES;

// The callers may pass a null `out` when they want only the return value; the text is then dropped
// and the result is still true.
bool fill(QString* out, const QString& text)
{
  if (out)
    *out = text;
  return true;
}

// Accepts only text that reads back exactly as Qt prints the number. "12" gives 12, but "012"
// parses to 12, prints as "12", differs and so gives KRN_MAX_NODES, as do empty text and a number
// too large for int. A negative such as "-5" does read back the same and goes on to the setter,
// which can refuse it.
int count_of(const QString& text)
{
  bool ok = false;
  const int count = text.toInt(&ok);
  return ok && QString::number(count) == text ? count : DEFAULT_ALLOCATED_COUNT;
}

// A design name that is tappable, and for the post-fitting netlist also a post-fitting name.
bool is_tappable(const MRV_INSTANCE_NAME* root, const char* name, unsigned flags)
{
  const MRV_INSTANCE_NAME* found = root->find_in_descendants(QString::fromUtf8(name));
  return found && found->check_flag(flags);
}

}  // namespace

// ---------------------------------------------------------------- incremental compilation

bool WEXA_TX_MANAGER::is_incremental_compile() const
{
  // Tested first, so that without a document the partition manager is not asked at all.
  if (!m_tx_instance)
    return false;
  // Without partition settings nothing is compiled incrementally.
  SRN_PARTITION_MANAGER* partitions = SRN_PARTITION_MANAGER::get_instance();
  return partitions &&
         partitions->get_project_info()->get_effective_incremental_compilation_mode() == SRN_INCREMENTAL_ON;
}

// ---------------------------------------------------------------- validity

bool WEXA_TX_MANAGER::mark_invalid_nodes(int instance, int kind, bool incremental)
{
  const WEXA_BORROWED_NETLIST database(kind);
  // Without a netlist nothing can be judged: the result is false and the marks stay as
  // check_node_validity cleared them.
  if (!database.get())
    return false;
  const MRV_INSTANCE_NAME* root = database.get_root();
  const bool post_fitting_pass = kind == MRV_NETLIST_POST_FITTING;
  const unsigned flags = post_fitting_pass ? MRV_FLAG_TAPPABLE | MRV_FLAG_POST_FITTING : MRV_FLAG_TAPPABLE;
  bool found = false;
  KRN_TX_SIGNAL_SET* signal_set = m_tx_session->get_signal_set_at(instance, false);
  KRN_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(instance, false);

  // Under incremental compilation post-fitting names belong to the post-fitting pass.
  const bool clock_here =
      post_fitting_pass ? signal_set->is_clock_post_fitting() : !(incremental && signal_set->is_clock_post_fitting());
  // An empty clock name is not looked up, so an instance without a clock does not count as invalid
  // here.
  if (clock_here && *signal_set->get_clock_name())
  {
    const bool invalid = !is_tappable(root, signal_set->get_clock_name(), flags);
    signal_set->set_clock_invalid(invalid);
    found = found || invalid;
  }
  for (int row = 0; row < trigger->get_node_count(); ++row)
  {
    // Parent rows are not looked up themselves; the other rows are checked one by one.
    if (is_parent_item(row, instance))
      continue;
    const bool post_fitting_row = trigger->get_tap_mode(row) == KRN_TAP_POST_FITTING;
    // With incremental on, a post-fitting row is skipped in the pre-synthesis pass and checked in
    // the post-fitting one, and other rows the reverse. With it off there is no second pass, so
    // the pre-synthesis pass takes every row that is not a parent.
    if (post_fitting_pass ? !post_fitting_row : incremental && post_fitting_row)
      continue;
    const bool invalid = !is_tappable(root, trigger->get_node_name(row), flags);
    trigger->set_node_invalid(row, invalid);
    found = found || invalid;
  }
  return found;
}

// Works in three steps: collect the instances, clear their marks, then look the names up again. An
// `instance` of -1 takes all instances, and an index that matches none leaves the list empty and
// gives false. Power-up views are left out of both the clearing and the lookup.
bool WEXA_TX_MANAGER::check_node_validity(int instance)
{
  bool found = false;
  const int count = is_empty() ? 0 : m_tx_session->get_num_instances();
  std::vector<int> checked;
  for (int i = 0; i < count; ++i)
    if ((instance == -1 || i == instance) && !m_tx_session->is_power_up_view(i))
      checked.push_back(i);

  // Marks of an earlier check go first, so that a check that cannot look
  // anything up leaves no stale mark.
  for (int i : checked)
  {
    m_tx_session->get_signal_set_at(i, false)->set_clock_invalid(false);
    KRN_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
    for (int row = 0; row < trigger->get_node_count(); ++row)
      trigger->set_node_invalid(row, false);
  }

  // When one of these conditions fails, `found` stays false, so the document counts as having no
  // invalid nodes.
  if (!is_empty() && !is_plenwick_generated() && TRV_MANAGER::get_instance()->is_project_open())
  {
    const bool incremental = is_incremental_compile();
    for (int i : checked)
    {
      // The call stands to the left of `||` so that it runs even when `found` is already true; the
      // other way round, the first invalid instance would stop the marking of those after it.
      found = mark_invalid_nodes(i, MRV_NETLIST_PRE_SYNTHESIS, incremental) || found;
      if (incremental)
        found = mark_invalid_nodes(i, MRV_NETLIST_POST_FITTING, incremental) || found;
    }
  }

  // Receivers are told only when the overall result flips, and the member is stored before the
  // notice so that they read the new value.
  if (found != m_node_invalid)
  {
    m_node_invalid = found;
    emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_ADVANCED_MODIFIED | WEXA_UPDATE_INSTANCE | WEXA_UPDATE_VIEW);
  }
  return found;
}

bool WEXA_TX_MANAGER::check_nodes_allocated(int instance)
{
  // With neither data nor trigger nodes in use, the clock is not looked up.
  if (get_data_nodes_used(instance) < 1 && get_trigger_nodes_used(instance) < 1)
    return true;
  QString clock;
  if (!get_clock(&clock, instance) || clock.isEmpty())
  {
    wexa_show(wexa_msg_o_missing_trovik_clock_assignment_item());
  }
  return true;
}

// ---------------------------------------------------------------- allocated counts

bool WEXA_TX_MANAGER::set_allocated_count(int instance, int count, bool (KRN_TX_SIGNAL_SET::*setter)(int),
                                          int (KRN_TX_SIGNAL_SET::*getter)() const)
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  if (!signal_set)
    return false;
  if ((signal_set->*getter)() == count)
    return true;
  if (!(signal_set->*setter)(count))
    return false;
  // The modified flag is brought up to date before the notice goes out, so receivers do not see
  // the new count with the old flag.
  update_modified_flag();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
  return true;
}

bool WEXA_TX_MANAGER::set_data_nodes_allocated(int count, int instance)
{
  return set_allocated_count(instance, count, &KRN_TX_SIGNAL_SET::set_data_nodes_allocated,
                             &KRN_TX_SIGNAL_SET::get_data_nodes_allocated);
}

bool WEXA_TX_MANAGER::set_trigger_nodes_allocated(int count, int instance)
{
  return set_allocated_count(instance, count, &KRN_TX_SIGNAL_SET::set_trigger_nodes_allocated,
                             &KRN_TX_SIGNAL_SET::get_trigger_nodes_allocated);
}

bool WEXA_TX_MANAGER::set_plenwick_data_nodes_allocated(int count, int instance)
{
  return set_allocated_count(instance, count, &KRN_TX_SIGNAL_SET::set_plenwick_data_nodes_allocated,
                             &KRN_TX_SIGNAL_SET::get_plenwick_data_nodes_allocated);
}

bool WEXA_TX_MANAGER::set_plenwick_trigger_nodes_allocated(int count, int instance)
{
  return set_allocated_count(instance, count, &KRN_TX_SIGNAL_SET::set_plenwick_trigger_nodes_allocated,
                             &KRN_TX_SIGNAL_SET::get_plenwick_trigger_nodes_allocated);
}

// While WEXA_UPDATING holds, the text is ignored and the result is false. Otherwise the int from
// count_of selects the overload that takes a count and an instance; the three text setters below
// work alike.
bool WEXA_TX_MANAGER::set_data_nodes_allocated(const QString& text)
{
  return !WEXA_UPDATING && set_data_nodes_allocated(count_of(text), -1);
}

bool WEXA_TX_MANAGER::set_trigger_nodes_allocated(const QString& text)
{
  return !WEXA_UPDATING && set_trigger_nodes_allocated(count_of(text), -1);
}

bool WEXA_TX_MANAGER::set_plenwick_data_nodes_allocated(const QString& text)
{
  return !WEXA_UPDATING && set_plenwick_data_nodes_allocated(count_of(text), -1);
}

bool WEXA_TX_MANAGER::set_plenwick_trigger_nodes_allocated(const QString& text)
{
  return !WEXA_UPDATING && set_plenwick_trigger_nodes_allocated(count_of(text), -1);
}

// ---------------------------------------------------------------- node counts

int WEXA_TX_MANAGER::get_data_nodes_allocated(int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  return signal_set ? signal_set->get_data_nodes_allocated() : 0;
}

int WEXA_TX_MANAGER::get_trigger_nodes_allocated(int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  return signal_set ? signal_set->get_trigger_nodes_allocated() : 0;
}

int WEXA_TX_MANAGER::get_plenwick_data_nodes_allocated(int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  return signal_set ? signal_set->get_plenwick_data_nodes_allocated() : 0;
}

int WEXA_TX_MANAGER::get_plenwick_trigger_nodes_allocated(int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  return signal_set ? signal_set->get_plenwick_trigger_nodes_allocated() : 0;
}

// Used counts come from the trigger, while allocated counts come from the signal set.
int WEXA_TX_MANAGER::get_data_nodes_used(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_used_data_nodes() : 0;
}

int WEXA_TX_MANAGER::get_trigger_nodes_used(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_used_trigger_nodes() : 0;
}

int WEXA_TX_MANAGER::get_storage_qualifier_nodes_used(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_used_storage_qualifier_nodes() : 0;
}

// The -1 selects the int overload. The result is true even when there is no signal set, in which
// case the text is "0".
bool WEXA_TX_MANAGER::get_data_nodes_allocated(QString* out) const
{
  return fill(out, QString::number(get_data_nodes_allocated(-1)));
}

bool WEXA_TX_MANAGER::get_trigger_nodes_allocated(QString* out) const
{
  return fill(out, QString::number(get_trigger_nodes_allocated(-1)));
}

bool WEXA_TX_MANAGER::get_plenwick_data_nodes_allocated(QString* out) const
{
  return fill(out, QString::number(get_plenwick_data_nodes_allocated(-1)));
}

bool WEXA_TX_MANAGER::get_plenwick_trigger_nodes_allocated(QString* out) const
{
  return fill(out, QString::number(get_plenwick_trigger_nodes_allocated(-1)));
}

// Unlike the allocated counts, the result here tells whether any node is in use: for a count of 0
// the text is still written as "0", but the result is false.
bool WEXA_TX_MANAGER::get_data_nodes_used(QString* out) const
{
  const int count = get_data_nodes_used(-1);
  fill(out, QString::number(count));
  return count != 0;
}

bool WEXA_TX_MANAGER::get_trigger_nodes_used(QString* out) const
{
  const int count = get_trigger_nodes_used(-1);
  fill(out, QString::number(count));
  return count != 0;
}

bool WEXA_TX_MANAGER::get_storage_qualifier_nodes_used(QString* out) const
{
  const int count = get_storage_qualifier_nodes_used(-1);
  fill(out, QString::number(count));
  return count != 0;
}
