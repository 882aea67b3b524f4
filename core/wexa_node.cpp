// The check-box columns of one node-table row, over group members.
#include "core/wexa_node.h"

#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

namespace
{

bool is_parent_kind(int kind) { return kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED; }
bool is_member_kind(int kind) { return kind == KRN_NTYPE_MEMBER || kind == KRN_NTYPE_LAST_MEMBER; }

bool has_data(int capture_type) { return capture_type == KRN_CTYPE_DATA || capture_type == KRN_CTYPE_DATA_AND_TRIGGER; }
bool has_trigger(int capture_type)
{
  return capture_type == KRN_CTYPE_TRIGGER || capture_type == KRN_CTYPE_DATA_AND_TRIGGER;
}

}  // namespace

// KRN_CTYPE_DATA_AND_TRIGGER loses only its data half and becomes KRN_CTYPE_TRIGGER; a type not
// listed counts as none and becomes KRN_CTYPE_DATA.
int WEXA_NODE::toggled_data(int type)
{
  return type == KRN_CTYPE_DATA               ? KRN_CTYPE_NONE
         : type == KRN_CTYPE_TRIGGER          ? KRN_CTYPE_DATA_AND_TRIGGER
         : type == KRN_CTYPE_DATA_AND_TRIGGER ? KRN_CTYPE_TRIGGER
                                              : KRN_CTYPE_DATA;
}

int WEXA_NODE::toggled_trigger(int type)
{
  return type == KRN_CTYPE_DATA               ? KRN_CTYPE_DATA_AND_TRIGGER
         : type == KRN_CTYPE_TRIGGER          ? KRN_CTYPE_NONE
         : type == KRN_CTYPE_DATA_AND_TRIGGER ? KRN_CTYPE_DATA
                                              : KRN_CTYPE_TRIGGER;
}

// False for a null list too, so callers fall through to the single-row code, which checks for null
// itself, and for_each_member is reached only with a list.
bool WEXA_NODE::is_group() const { return m_node_list && is_parent_kind(m_node_list->get_node_display_type(m_row)); }

// Members are read from the object's own list: the rows that follow the group
// row while they are members.
template <class F>
void WEXA_NODE::for_each_member(F visit) const
{
  // The count is read once, so visit may change a member's enables but must not add or remove
  // rows. Returning false from visit ends the walk early.
  const int count = m_node_list->get_node_count();
  for (int row = m_row + 1; row < count && is_member_kind(m_node_list->get_node_display_type(row)); ++row)
    if (!visit(WEXA_NODE(m_manager, m_node_list, row)))
      return;
}

bool WEXA_NODE::get_single(FAMILY family, int level) const
{
  if (!m_node_list)
    return false;
  switch (family)
  {
  case FAMILY_DATA:
    return has_data(m_node_list->get_capture_type(m_row));
  case FAMILY_TRIGGER:
    // Storage-qualifier levels answer before the capture type is looked at, so a row without a
    // trigger can still be on here. Level -4 lies below this range.
    if (level >= KRN_PATTERN_CONDITIONAL && level < 0)
      return m_node_list->get_storage_enable(m_row);
    if (!has_trigger(m_node_list->get_capture_type(m_row)))
      return false;
    if (level == -4)
      return true;
    // At an advanced level a row can read as off although its capture type includes the trigger.
    if (m_manager->is_advanced_trigger(level, -1))
      return m_node_list->get_tap_mode(m_row) != KRN_TAP_PRE_SYNTHESIS && !m_manager->is_incremental_compile();
    return true;
  case FAMILY_STORAGE:
    return m_node_list->get_storage_enable(m_row);
  case FAMILY_TRANSITION:
    return m_node_list->get_transition_enable(m_row);
  case FAMILY_INVERTED:
    return m_node_list->get_inverted(m_row);
  }
  return false;
}

bool WEXA_NODE::get(FAMILY family, int level, bool* partial) const
{
  if (partial)
    *partial = false;
  if (!is_group())
    return get_single(family, level);
  // A group with no counted member leaves both flags false and reads as off, not partial.
  bool any = false;
  bool off_seen = false;
  for_each_member(
      [&](const WEXA_NODE& member)
      {
        // The member is skipped, not counted as off: if one member has storage and transition on
        // and the other has both off, the group reads as fully on.
        if (family == FAMILY_TRANSITION && !member.get_single(FAMILY_STORAGE, level))
          return true;
        if (member.get_single(family, level))
          any = true;
        else
          off_seen = true;
        // Without partial the first member that is on settles the answer; with it the walk goes on
        // until both an on and an off member are seen.
        if (!partial)
          return !any;
        return !(any && off_seen);
      });
  if (partial && any && off_seen)
    *partial = true;
  return any;
}

void WEXA_NODE::toggle_single(FAMILY family)
{
  if (!m_node_list)
    return;
  bool written = false;
  switch (family)
  {
  case FAMILY_DATA:
    written = m_node_list->set_capture_type(m_row, toggled_data(m_node_list->get_capture_type(m_row)));
    break;
  case FAMILY_TRIGGER:
    written = m_node_list->set_capture_type(m_row, toggled_trigger(m_node_list->get_capture_type(m_row)));
    break;
  case FAMILY_STORAGE:
    written = m_node_list->set_storage_enable(m_row, !m_node_list->get_storage_enable(m_row));
    break;
  case FAMILY_TRANSITION:
    written = m_node_list->set_transition_enable(m_row, !m_node_list->get_transition_enable(m_row));
    break;
  case FAMILY_INVERTED:
    // No result is taken from this setter, so the change always counts as written.
    m_node_list->set_inverted(m_row, !m_node_list->get_inverted(m_row));
    written = true;
    break;
  }
  // A setter that returns false leaves the modified flag alone.
  if (written)
    m_manager->update_modified_flag();
}

void WEXA_NODE::toggle(FAMILY family)
{
  if (!is_group())
  {
    toggle_single(family);
    return;
  }
  // A mixed group turns fully on first: with data on in one member and off in the other, on and
  // partial are both true, so set gets true and changes only the second. The next toggle turns
  // both off.
  bool partial = false;
  const bool on = get(family, -4, &partial);
  set(family, !(on && !partial));
}

void WEXA_NODE::set(FAMILY family, bool on)
{
  if (!is_group())
  {
    // Level -4 reads the same trigger enable that toggle_single flips. An advanced level could
    // read off for a row whose trigger is on, and the toggle would then clear it.
    if (get_single(family, -4) != on)
      toggle_single(family);
    return;
  }
  for_each_member(
      [&](WEXA_NODE member)
      {
        if (member.get_single(family, -4) != on)
          member.toggle_single(family);
        return true;
      });
}

bool WEXA_NODE::is_data_enabled(bool* partial) const { return get(FAMILY_DATA, -4, partial); }
void WEXA_NODE::toggle_data_enable() { toggle(FAMILY_DATA); }
void WEXA_NODE::set_data_enable(bool on) { set(FAMILY_DATA, on); }

bool WEXA_NODE::is_trigger_enabled(int level, bool* partial) const { return get(FAMILY_TRIGGER, level, partial); }
void WEXA_NODE::toggle_trigger_enable() { toggle(FAMILY_TRIGGER); }
void WEXA_NODE::set_trigger_enable(bool on) { set(FAMILY_TRIGGER, on); }

bool WEXA_NODE::is_storage_enabled(bool* partial) const { return get(FAMILY_STORAGE, -4, partial); }
void WEXA_NODE::toggle_storage_enable() { toggle(FAMILY_STORAGE); }
void WEXA_NODE::set_storage_enable(bool on) { set(FAMILY_STORAGE, on); }

bool WEXA_NODE::is_transition_enabled(bool* partial) const { return get(FAMILY_TRANSITION, -4, partial); }
void WEXA_NODE::toggle_transition_enable() { toggle(FAMILY_TRANSITION); }
void WEXA_NODE::set_transition_enable(bool on) { set(FAMILY_TRANSITION, on); }

bool WEXA_NODE::is_inverted(bool* partial) const { return get(FAMILY_INVERTED, -4, partial); }
void WEXA_NODE::toggle_inverted() { toggle(FAMILY_INVERTED); }
void WEXA_NODE::set_inverted(bool on) { set(FAMILY_INVERTED, on); }

KRN_DATA_WIRE_TAP_MODE WEXA_NODE::get_tap_mode() const
{
  if (!m_node_list)
    return KRN_TAP_PRE_SYNTHESIS;
  if (!is_group())
    return static_cast<KRN_DATA_WIRE_TAP_MODE>(m_node_list->get_tap_mode(m_row));
  bool all_post_fitting = true;
  for_each_member(
      [&](const WEXA_NODE& member)
      {
        // Overwriting the flag is enough because the walk stops at the first member that is not
        // post-fitting.
        all_post_fitting = member.get_tap_mode() == KRN_TAP_POST_FITTING;
        return all_post_fitting;
      });
  return all_post_fitting ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS;
}
