/*
 * Moves, copies, deletes or groups the selected rows of a node list, turning a scattered selection
 * into runs of consecutive rows. Moving and copying first settle the drop target and widen the
 * selection to whole groups in take_groups_along, then walk the runs from top to bottom. The
 * selection keeps the row numbers from before that walk while the list changes under it, so
 * moving, copying and deleting carry offsets from those numbers to the current ones.
 */
#include "view/table/wexa_node_reorder.h"

#include "base/wexa_internal_error.h"
#include "view/table/wexa_node_selection.h"

#include <kernov/krn_types.h>

#include <algorithm>

namespace
{

bool is_parent_kind(int kind) { return kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED; }

bool is_member_kind(int kind) { return kind == KRN_NTYPE_MEMBER || kind == KRN_NTYPE_LAST_MEMBER; }

// The rows a function may read the selection for.
int selectable_count(const WEXA_NODE_ORDER_LIST& list)
{
  return std::min(list.get_node_count(), WEXA_MAX_SELECTED_NODES);
}

}  // namespace

// Gives the row in front of which a drop lands: marker 4 gives 4 before it and 5 after it. A
// marker outside the list means the end.
int WEXA_NODE_REORDER::get_target_row(const WEXA_NODE_ORDER_LIST& list, int marker_node, bool before)
{
  const int count = list.get_node_count();
  if (marker_node < 0 || marker_node >= count)
    return count;
  return before ? marker_node : marker_node + 1;
}

bool WEXA_NODE_REORDER::is_drop_into_group(const WEXA_NODE_ORDER_LIST& list, int marker_node, bool before)
{
  if (marker_node < 0 || marker_node >= list.get_node_count())
    return false;
  const int target = get_target_row(list, marker_node, before);
  // A drop in front of a member lands inside its group, even right below the group row. Behind a
  // last member the next row no longer belongs to that group, so the row above the target decides.
  return is_member_kind(list.get_node_kind(target)) ||
         (!before && list.get_node_kind(target - 1) == KRN_NTYPE_LAST_MEMBER);
}

int WEXA_NODE_REORDER::get_group_row(const WEXA_NODE_ORDER_LIST& list, int row)
{
  if (!is_member_kind(list.get_node_kind(row)))
    return -1;
  int parent = row - 1;
  while (parent >= 0 && is_member_kind(list.get_node_kind(parent)))
    --parent;
  return parent >= 0 && is_parent_kind(list.get_node_kind(parent)) ? parent : -1;
}

int WEXA_NODE_REORDER::get_taken_group(const WEXA_NODE_ORDER_LIST& list, int memo, int row)
{
  if (list.get_node_kind(row) != KRN_NTYPE_LAST_MEMBER)
    return -1;
  // Both ends of the group are selected, so it is taken whole. Comparing group rows rejects a memo
  // left from an earlier group: memo 4 under group row 3 says nothing about a last member under
  // group row 7.
  if (memo >= 0 && get_group_row(list, memo) == get_group_row(list, row))
    return memo - 1;
  // A group with a single member has no separate first member to remember; its last member stands
  // directly below the group row.
  return is_parent_kind(list.get_node_kind(row - 1)) ? row - 1 : -1;
}

int WEXA_NODE_REORDER::select_group(const WEXA_NODE_ORDER_LIST& list, WEXA_NODE_SELECTION* selection, int row,
                                    bool selected)
{
  if (!is_parent_kind(list.get_node_kind(row)))
    return -1;
  selection->set_selected(row, selected);
  const int count = list.get_node_count();
  int last = row;
  for (int member = row + 1; member < count && is_member_kind(list.get_node_kind(member)); ++member)
  {
    selection->set_selected(member, selected);
    last = member;
  }
  // Callers go on scanning behind this row; for a group without members it is the group row
  // itself.
  return last;
}

bool WEXA_NODE_REORDER::take_groups_along(WEXA_NODE_ORDER_LIST* list, WEXA_NODE_SELECTION* selection, int marker_node,
                                          bool before, int* target, bool* into_drop_group)
{
  *target = get_target_row(*list, marker_node, before);
  const bool into_group = *into_drop_group = is_drop_into_group(*list, marker_node, before);
  bool changed = into_group;
  // The first member of the group being looked at, while its last member
  // is still to come.
  int memo = -1;
  // A group taken whole: its rows stay selected and, dropped into another
  // group, its group row goes.
  auto take = [&](int group_row)
  {
    int last = select_group(*list, selection, group_row, true);
    if (into_group)
    {
      // Removing the group row moves everything below it up by one. With the group at row 3,
      // members 4 to 6 and target 9, the target becomes 8, the last member 5, and the scan goes on
      // at 6.
      if (group_row < *target)
        --*target;
      list->ungroup_node(group_row);
      selection->remove_entry(group_row);
      --last;
    }
    memo = -1;
    changed = true;
    return last;
  };
  // The count is read again on each round because take may remove a group row.
  for (int i = 0; i < selectable_count(*list);)
  {
    if (!selection->is_selected(i) || i == *target)
    {
      ++i;
      continue;
    }
    const int kind = list->get_node_kind(i);
    if (is_parent_kind(kind))
    {
      i = take(i) + 1;
      continue;
    }
    if (!is_member_kind(kind))
    {
      memo = -1;
      ++i;
      continue;
    }
    if (kind == KRN_NTYPE_MEMBER && is_parent_kind(list->get_node_kind(i - 1)))
      memo = i;
    const int group_row = get_taken_group(*list, memo, i);
    if (group_row >= 0)
    {
      i = take(group_row) + 1;
      continue;
    }
    // A member that leaves its group alone.
    changed = true;
    ++i;
  }
  // True for a drop into a group, a group taken whole or a member taken alone; standalone rows by
  // themselves leave it false.
  return changed;
}

WEXA_DROP_RESULT WEXA_NODE_REORDER::move_selection(WEXA_NODE_ORDER_LIST* list, WEXA_NODE_SELECTION* selection,
                                                   int marker_node, bool before)
{
  WEXA_DROP_RESULT result;
  int target = 0;
  bool into_group = false;
  // This has to come before the row count and the walk, since it can shorten the list, shift the
  // target and select more rows.
  result.m_changed = take_groups_along(list, selection, marker_node, before, &target, &into_group);

  const int count = selectable_count(*list);
  // Where the next run goes, and how far the rows above the target moved
  // up since the runs before them went below it.
  int dest = target;
  int offset = 0;
  for (int i = 0; i < count;)
  {
    if (!selection->is_selected(i))
    {
      ++i;
      continue;
    }
    if (i == target)
    {
      // The rows starting at the target stay; what follows goes after them.
      for (; i < count && selection->is_selected(i); ++i)
        ++dest;
      continue;
    }
    const bool standalone = list->get_node_kind(i) == KRN_NTYPE_NODE;
    int j = i;
    while (j + 1 < count && j + 1 != target && selection->is_selected(j + 1) &&
           (list->get_node_kind(j + 1) == KRN_NTYPE_NODE) == standalone)
      ++j;
    const int length = j - i + 1;
    const int off = i > target ? 0 : offset;
    // A run that already ends right above dest stays where it is. Otherwise, with rows 1 and 3
    // selected and target 5, row 1 goes first and offset becomes -1, so old row 3 is moved from
    // row 2.
    if (off + j + 1 != dest)
    {
      const int row = list->move_before_node(off + i, off + j, dest, into_group);
      if (row < 0)
        break;
      dest = row + length;
      // Only a run from above the target shifts rows still to be visited; one from below moves up
      // past rows already handled.
      if (i < target)
        offset = off - length;
    }
    i = j + 1;
  }
  return result;
}

WEXA_DROP_RESULT WEXA_NODE_REORDER::copy_selection(WEXA_NODE_ORDER_LIST* list, WEXA_NODE_SELECTION* selection,
                                                   int marker_node, bool before)
{
  WEXA_DROP_RESULT result;
  int target = 0;
  bool into_group = false;
  result.m_changed = take_groups_along(list, selection, marker_node, before, &target, &into_group);

  // The original rows: the copies that go in are never copied again.
  const int count = selectable_count(*list);
  int dest = target;
  // Rows copied in above the rows below the target since the last run from
  // below, and how far the last run from below moved down.
  int inserted_above = 0;
  int shift_below = 0;
  for (int i = 0; i < count;)
  {
    if (!selection->is_selected(i) || i == target)
    {
      ++i;
      continue;
    }
    int j = i;
    // A run must not cross the target, because copies put in there shift the rows below it but not
    // those above.
    while (j + 1 < count && j + 1 != target && selection->is_selected(j + 1))
      ++j;
    const int length = j - i + 1;
    int off = 0;
    if (i > target)
    {
      // With rows 1, 3 and 7 selected and target 5, two copies go in above old row 7, so it is
      // read at row 9. Its own copy makes the shift 3 for the next run.
      off = shift_below + inserted_above;
      inserted_above = 0;
    }
    const int row = list->copy_before_node(off + i, off + j, dest, into_group);
    if (row < 0)
    {
      // A refused copy ends the walk, and the copies made so far stay. The flag tells whether this
      // run would have passed the row limit.
      result.m_limit_passed = list->get_node_count() + length > KRN_MAX_ROWS;
      break;
    }
    dest = row + length;
    if (i < target)
    {
      shift_below = 0;
      inserted_above += length;
    }
    else
    {
      shift_below = off + length;
    }
    i = j + 1;
  }
  return result;
}

int WEXA_NODE_REORDER::delete_selection(WEXA_NODE_ORDER_LIST* list, WEXA_NODE_SELECTION* selection)
{
  const int count = selectable_count(*list);
  int memo = -1;
  for (int i = 0; i < count; ++i)
  {
    if (!selection->is_selected(i) || !list->is_node_deletable(i))
      continue;
    const int kind = list->get_node_kind(i);
    if (is_parent_kind(kind))
    {
      // Nothing is deleted in this first pass; it only completes the selection, so the row numbers
      // still match the list.
      i = select_group(*list, selection, i, true);
      memo = -1;
      continue;
    }
    if (!is_member_kind(kind))
      continue;
    if (kind == KRN_NTYPE_MEMBER && is_parent_kind(list->get_node_kind(i - 1)))
      memo = i;
    const int group_row = get_taken_group(*list, memo, i);
    if (group_row >= 0)
    {
      i = select_group(*list, selection, group_row, true);
      memo = -1;
    }
  }

  // Each run of consecutive selected rows that may go, at its current place.
  int removed = 0;
  for (int i = 0; i < count;)
  {
    if (!selection->is_selected(i) || !list->is_node_deletable(i - removed))
    {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < count && selection->is_selected(j + 1) && list->is_node_deletable(j + 1 - removed))
      ++j;
    // Rows deleted so far are the shift for the rest: with 2, 3 and 6 selected, rows 2 and 3 go
    // first, then old row 6 is deleted at row 4.
    removed += list->delete_node(i - removed, j - removed);
    i = j + 1;
  }
  return removed;
}

bool WEXA_NODE_REORDER::group_selection(WEXA_NODE_ORDER_LIST* list, const WEXA_NODE_SELECTION& selection)
{
  const int count = selectable_count(*list);
  int first = 0;
  while (first < count && !selection.is_selected(first))
    ++first;
  if (first == count)
    return false;
  int dest = first + 1;
  int n = 1;
  for (int i = first + 1; i < count; ++i)
  {
    if (!selection.is_selected(i))
      continue;
    if (i != dest)
    {
      // Rows are only pulled up, so those below i keep their numbers and their selection still
      // fits. With 2, 5 and 7 selected, 5 goes to 3 and 7 to 4, and rows 2 to 4 are grouped.
      const int rc_index = list->move_before_node(i, i, dest, false);
      if (!(rc_index >= 0))
        WEXA_INTERNAL_ERROR("rc_index >= 0");
    }
    ++dest;
    ++n;
  }
  return list->group_node(first, first + n - 1);
}
