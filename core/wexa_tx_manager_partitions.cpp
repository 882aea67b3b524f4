// The document manager: partition checks of added nodes. Nodes that cannot
// be tapped as they are, or that lie in a design partition whose netlist type
// does not suit them, are collected into one message per kind while a batch
// of nodes is added, and posted when the batch ends; where the user agrees,
// the partition's netlist type is changed instead.
#include "base/wexa_internal_error.h"
#include "core/wexa_borrowed_netlist.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"

#include <gelvan/glvn_manager.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <pelnor/cfg_ini.h>
#include <sarnek/srn_partition_manager.h>
#include <talsek/tsk_process_state.h>

#include <functional>
#include <optional>

namespace
{

// Nodes named one by one in a list; the next one adds "etc." and the rest are only counted.
const int NAMED_ITEMS = 100;
// Given to the item builders in place of a node name, so the closing entry has the same form as
// the named ones.
const char* const ETC = "etc.";
// The id that selects the question worded for the top partition.
const int TOP_PARTITION = 0;

// One collected list message and the items it counted.
struct COLLECTED_LIST
{
  // Owned by the list and deleted by drop. Null means that no node has been collected since the
  // last post, which is also how add knows to create the message.
  MSG_POSTED* m_msg = nullptr;
  // Goes on counting past the named items, so that the "etc." entry is added once and not for each
  // further node.
  int m_count = 0;
};

// The lists of the process: every manager adds to the same ones.
struct COLLECTED_LISTS
{
  COLLECTED_LIST m_untappable;
  COLLECTED_LIST m_pre_synthesis_invalid;
  COLLECTED_LIST m_pre_synthesis_changed;
  COLLECTED_LIST m_post_fitting_invalid;
  COLLECTED_LIST m_post_fitting_changed;
  std::optional<bool> m_ask_netlist_type;  // the ini switch, read once
};

// Assigning a fresh list clears the pointer along with the count, so a later drop deletes nothing
// twice.
void drop(COLLECTED_LIST& list)
{
  delete list.m_msg;
  list = COLLECTED_LIST();
}

COLLECTED_LISTS& lists()
{
  static COLLECTED_LISTS collected;
  // The static runs the registration once, on the first call. The callback reaches the lists
  // through this function again, drops unposted messages without posting them, and makes the ini
  // switch be read anew.
  static const bool registered = []
  {
    tsk_register_reset("wexa.partition_lists",
                       []
                       {
                         COLLECTED_LISTS& c = lists();
                         for (COLLECTED_LIST* l :
                              {&c.m_untappable, &c.m_pre_synthesis_invalid, &c.m_pre_synthesis_changed,
                               &c.m_post_fitting_invalid, &c.m_post_fitting_changed})
                           drop(*l);
                         c.m_ask_netlist_type.reset();
                       });
    return true;
  }();
  (void)registered;
  return collected;
}

bool ask_netlist_type()
{
  COLLECTED_LISTS& c = lists();
  // An empty optional means not read yet. After the first read the answer stays the same until the
  // registered reset clears it.
  if (!c.m_ask_netlist_type)
    c.m_ask_netlist_type = cfg_is_on("wexa_use_equivalent_netlist_dialog", true);
  return *c.m_ask_netlist_type;
}

// Adds a node to a list, making the list (and showing its note) on first use.
void add(COLLECTED_LIST& list, const char* node, const std::function<MSG_POSTED*()>& make_list,
         const std::function<MSG_POSTED*(const char*)>& make_item, const std::function<MSG_POSTED*()>& make_etc,
         MSG_QUESTION* note)
{
  // The note comes into this function's hands: it is shown when the list is started, and deleted
  // if the list already exists. Callers must not use it afterwards.
  if (!list.m_msg)
  {
    list.m_msg = make_list();
    if (note)
    {
      WEXA_UPDATING_SCOPE updating;
      wexa_show(note);
    }
  }
  else
    delete note;
  // The count is tested before it is raised. Nodes 1 to 100 see counts 0 to 99 and are named, node
  // 101 sees 100 and adds "etc.", and from node 102 on only the count grows.
  if (list.m_count < NAMED_ITEMS)
    list.m_msg->add_msg(make_item(node));
  else if (list.m_count == NAMED_ITEMS)
    list.m_msg->add_msg(make_etc());
  ++list.m_count;
}

void post(COLLECTED_LIST& list)
{
  // A list that collected nothing posts nothing. The drop afterwards lets the next batch start
  // with a new message and a count of 0.
  if (list.m_msg)
    list.m_msg->post();
  drop(list);
}

int ask_in_edit(MSG_QUESTION* question)
{
  // Guarded setters reached from the box's event loop write nothing.
  WEXA_UPDATING_SCOPE updating;
  return wexa_ask(question);
}

// One change of netlist types: begin, set each, end; a failed set drops the change.
bool change_netlist_types(SRN_PARTITION_MANAGER* partitions, const std::vector<SRN_PARTITION*>& targets, int type)
{
  // If the change cannot be begun there is nothing to end, so end_modify is not called on this
  // path.
  if (!partitions || !partitions->begin_modify())
    return false;
  bool set = true;
  // Once one partition fails, the short circuit skips the setter for the ones after it.
  for (SRN_PARTITION* partition : targets)
    set = set && partitions->set_netlist_type(partition, type);
  // The change is ended after a failed set too, so that it does not stay open. The answer is true
  // only if each set and the ending succeeded.
  return partitions->end_modify(!set) && set;
}

}  // namespace

// ---------------------------------------------------------------- collecting

void WEXA_TX_MANAGER::show_untappable_msg(const char* node)
{
  COLLECTED_LIST& list = lists().m_untappable;
  // A null node is the signal that the batch has ended; a real name adds to the list.
  if (!node)
  {
    post(list);
    if (m_node_limit_passed)
    {
      // Cleared before the box opens, so that a call arriving from the box's event loop does not
      // show the same message again.
      m_node_limit_passed = false;
      WEXA_UPDATING_SCOPE updating;
      wexa_show(wexa_msg_build<MSG_O>(WEXA_MSG_LIMIT_PASSED));
    }
    return;
  }
  // The note is built only when this node starts the list; otherwise add would just delete it.
  add(
      list, node, [] { return wexa_msg_w_invalid_trovik_node_assignment_list(); },
      [](const char* n) { return wexa_msg_i_pre_synthesis_node_assignment_item(n); },
      [] { return wexa_msg_i_invalid_trovik_node_assignment_item(ETC); },
      list.m_msg ? nullptr : wexa_msg_o_invalid_post_fitting_node_assignments());
}

// Whoever adds a batch of nodes must call this at its end, because the collected messages stay
// unposted until then. The null node tells each of the three collectors to post.
void WEXA_TX_MANAGER::end_node_batch()
{
  show_untappable_msg(nullptr);
  show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
  show_post_fitting_invalid_partition_msg(nullptr, nullptr);
}

void WEXA_TX_MANAGER::show_pre_synthesis_invalid_partition_msg(const char* node, SRN_PARTITION* partition)
{
  COLLECTED_LISTS& c = lists();
  if (!node)
  {
    post(c.m_pre_synthesis_changed);
    post(c.m_pre_synthesis_invalid);
    return;
  }
  // Adds the node to the list of invalid assignments. The note is wanted only where no question is
  // asked, since a question already tells the user of the problem.
  auto warn = [&](bool with_note)
  {
    add(
        c.m_pre_synthesis_invalid, node, [] { return wexa_msg_w_pre_synthesis_invalid_partition_list(); },
        [](const char* n) { return wexa_msg_i_pre_synthesis_invalid_partition_item(n); },
        [] { return wexa_msg_i_pre_synthesis_invalid_partition_item(ETC); },
        with_note && !c.m_pre_synthesis_invalid.m_msg ? wexa_msg_o_pre_synthesis_invalid_partition_assignments()
                                                      : nullptr);
  };
  const bool asking = ask_netlist_type();
  // No question is asked if the ini switch is off, if no partition is given, or if the user
  // already declined for this partition. A batch with fifty nodes in one declined partition
  // therefore asks once.
  if (!asking || !partition || m_pre_synthesis_partitions.count(partition->get_id()))
  {
    warn(!asking);
    return;
  }
  const int answer =
      ask_in_edit(partition->get_id() == TOP_PARTITION ? wexa_msg_yn_pre_synthesis_invalid_top_partition_assignment()
                                                       : wexa_msg_yn_pre_synthesis_invalid_partition_assignments());
  if (answer == MSG_ANSWER_YES)
  {
    // A successful change makes the node valid, so it goes to the list of changed assignments and
    // skips the warning. If the change fails, the user is told and the node is still listed as
    // invalid.
    if (change_netlist_types(SRN_PARTITION_MANAGER::get_instance(), {partition}, SRN_NETLIST_TYPE_SOURCE))
    {
      add(
          c.m_pre_synthesis_changed, node, [] { return wexa_msg_i_pre_synthesis_valid_partition_list(); },
          [](const char* n) { return wexa_msg_i_pre_synthesis_valid_partition_item(n); },
          [] { return wexa_msg_i_pre_synthesis_valid_partition_item(ETC); }, nullptr);
      return;
    }
    WEXA_UPDATING_SCOPE updating;
    wexa_show(wexa_msg_o_pre_synthesis_partition_not_supported());
  }
  else
    m_pre_synthesis_partitions.insert(partition->get_id());
  warn(false);
}

void WEXA_TX_MANAGER::show_post_fitting_invalid_partition_msg(const char* node, SRN_PARTITION* partition)
{
  COLLECTED_LISTS& c = lists();
  if (!node)
  {
    post(c.m_post_fitting_changed);
    post(c.m_post_fitting_invalid);
    return;
  }
  auto warn = [&](bool with_note)
  {
    add(
        c.m_post_fitting_invalid, node, [] { return wexa_msg_w_post_fitting_invalid_partition_list(); },
        [](const char* n) { return wexa_msg_i_post_fitting_invalid_partition_item(n); },
        [] { return wexa_msg_i_post_fitting_invalid_partition_item(ETC); },
        with_note && !c.m_post_fitting_invalid.m_msg ? wexa_msg_o_post_fitting_invalid_partition_assignments()
                                                     : nullptr);
  };
  // Works like the pre-synthesis check, but with its own set of declined ids, so an answer given
  // for one tap mode does not silence the question for the other.
  const bool asking = ask_netlist_type();
  if (!asking || !partition || m_post_fitting_partitions.count(partition->get_id()))
  {
    warn(!asking);
    return;
  }
  const int answer =
      ask_in_edit(partition->get_id() == TOP_PARTITION ? wexa_msg_yn_post_fitting_invalid_top_partition_assignment()
                                                       : wexa_msg_yn_post_fitting_invalid_partition_assignments());
  if (answer != MSG_ANSWER_YES)
  {
    // Only a declined question is remembered; the failed change further down leaves the id out of
    // the set.
    m_post_fitting_partitions.insert(partition->get_id());
    warn(false);
    return;
  }
  SRN_PARTITION_MANAGER* partitions = SRN_PARTITION_MANAGER::get_instance();
  if (!change_netlist_types(partitions, {partition}, SRN_NETLIST_TYPE_POST_FIT))
  {
    {
      // The inner braces end the updating scope as soon as the box has closed.
      WEXA_UPDATING_SCOPE updating;
      wexa_show(wexa_msg_o_post_fitting_partition_not_supported());
    }
    warn(false);
    return;
  }
  // The other user partitions may follow to post-fit in one change.
  std::vector<SRN_PARTITION*> others;
  // Only user partitions not yet at post-fit are collected. If none remains, the second question
  // is not asked.
  for (const auto& entry : partitions->get_partition_map())
  {
    SRN_PARTITION* p = entry.second;
    WEXA_ASSERT(p != NULL);
    if (p->get_type() == SRN_PARTITION_TYPE_USER && p->get_netlist_type() != SRN_NETLIST_TYPE_POST_FIT)
      others.push_back(p);
  }
  // The outcome of this second change does not affect the node: its own partition has already been
  // changed, so it is listed as changed in either case.
  if (!others.empty() && ask_in_edit(wexa_msg_yn_post_fitting_invalid_other_partition_assignments()) == MSG_ANSWER_YES)
    change_netlist_types(partitions, others, SRN_NETLIST_TYPE_POST_FIT);
  add(
      c.m_post_fitting_changed, node, [] { return wexa_msg_i_post_fitting_valid_partition_list(); },
      [](const char* n) { return wexa_msg_i_post_fitting_valid_partition_item(n); },
      [] { return wexa_msg_i_post_fitting_valid_partition_item(ETC); }, nullptr);
}

// ---------------------------------------------------------------- the partition of one node

bool WEXA_TX_MANAGER::check_node_partition(const QString& name, KRN_DATA_WIRE_TAP_MODE tap_mode)
{
  // The tap mode decides both which netlist is searched and which netlist type the partition
  // needs. The answer is true only if the node was handed to one of the collectors.
  const bool post_fitting = tap_mode == KRN_TAP_POST_FITTING;
  SRN_PARTITION* partition = nullptr;
  {
    // The netlist is borrowed for this block only and is given back before a question can open.
    // The partition found belongs to the partition manager, so its pointer is used after the
    // block.
    const WEXA_BORROWED_NETLIST netlist(post_fitting ? MRV_NETLIST_POST_FITTING : MRV_NETLIST_PRE_SYNTHESIS);
    if (!netlist.get())
      return false;
    // The search climbs from the node's parent and takes the first level that has a partition, so
    // the innermost one wins. The root, which has no parent, is looked up as "|".
    const MRV_INSTANCE_NAME* found = netlist.get_root()->find_in_descendants(name);
    SRN_PARTITION_MANAGER* partitions = SRN_PARTITION_MANAGER::get_instance();
    // Without partition settings, or outside incremental compilation, no node lies in a partition.
    if (found && partitions &&
        partitions->get_project_info()->get_effective_incremental_compilation_mode() == SRN_INCREMENTAL_ON)
      for (const MRV_INSTANCE_NAME* level = found->get_parent(); level && !partition; level = level->get_parent())
        partition = partitions->get_partition_by_short_hpath(level->get_parent() ? level->get_short_hpath()
                                                                                 : QStringLiteral("|"));
  }
  if (!partition)
    return false;
  const int type = partition->get_netlist_type();
  // Partitions of these two types are not checked, whatever the tap mode.
  if (type == SRN_NETLIST_TYPE_EMPTY || type == SRN_NETLIST_TYPE_IMPORTED)
    return false;
  // Kept in a local variable so that the pointer from constData stays valid throughout the call
  // below.
  const QByteArray node = name.toUtf8();
  if (post_fitting)
  {
    if (type == SRN_NETLIST_TYPE_POST_FIT)
      return false;
    show_post_fitting_invalid_partition_msg(node.constData(), partition);
    return true;
  }
  if (type == SRN_NETLIST_TYPE_SOURCE)
    return false;
  show_pre_synthesis_invalid_partition_msg(node.constData(), partition);
  return true;
}
