// How the node table's commands rearrange the rows of a node list around
// the selection: a drop of the selected rows (moved, or copied on the Data
// page) before a target row, the deletion of the selected rows, and the
// grouping of selected standalone rows. Pure functions over a node list
// seen through WEXA_NODE_ORDER_LIST, so that tests run them over a plain
// list of the data library and the view over its document.
//
// Rows are node indexes of the list. A parent row (a group or bus, kinds 1
// and 2) is followed by its member rows (kind 3, the last one kind 4). Every
// function reads the selection only for the rows the list had when it was
// called.
#pragma once

class WEXA_NODE_SELECTION;

// The node list the functions work on.
class WEXA_NODE_ORDER_LIST
{
public:
  virtual ~WEXA_NODE_ORDER_LIST() = default;

  virtual int get_node_count() const = 0;
  // KRN_DATA_NODE_DISPLAY_TYPE of a row; -1 for a row that is none.
  virtual int get_node_kind(int row) const = 0;
  virtual bool is_node_deletable(int row) const = 0;
  // As the data library's list operations: the row of the first moved or
  // copied row, or -1 when the list refuses (a copy past the row limit,
  // groups inside groups).
  virtual int move_before_node(int first, int last, int before, bool into_group) = 0;
  virtual int copy_before_node(int first, int last, int before, bool into_group) = 0;
  virtual bool ungroup_node(int row) = 0;
  virtual bool group_node(int first, int last) = 0;
  // The number of rows removed.
  virtual int delete_node(int first, int last) = 0;

protected:
  WEXA_NODE_ORDER_LIST() = default;
  WEXA_NODE_ORDER_LIST(const WEXA_NODE_ORDER_LIST&) = default;
  WEXA_NODE_ORDER_LIST& operator=(const WEXA_NODE_ORDER_LIST&) = default;
};

// What a drop did.
struct WEXA_DROP_RESULT
{
  // Some group was taken whole or dissolved, or a single member left its
  // group: the trigger's grouping changed.
  bool m_changed = false;
  // A copy was refused at the row limit of a node list (KRN_MAX_ROWS);
  // the copies before it stay.
  bool m_limit_passed = false;
};

class WEXA_NODE_REORDER
{
public:
  // Where a drop marker puts the dropped rows: before marker_node, or after
  // it; marker_node -1 without marker (the end of the list).
  static int get_target_row(const WEXA_NODE_ORDER_LIST& list, int marker_node, bool before);
  // Whether rows dropped at the marker land inside a group: the target row
  // is a member, or the marker is after the last member of a group.
  static bool is_drop_into_group(const WEXA_NODE_ORDER_LIST& list, int marker_node, bool before);

  // Selects (or clears) a group row and its members; the last member's
  // row, or the row itself without members; -1 for a row that is no group.
  static int select_group(const WEXA_NODE_ORDER_LIST& list, WEXA_NODE_SELECTION* selection, int row, bool selected);

  // Moves the selected rows before the marker's target row, in their order.
  // A selected group row takes its group along, and so does a selected
  // first and last member of one group; rows dropped into a group dissolve
  // the groups they bring along and become members of the target group. A
  // selected row at the target stays where it is.
  static WEXA_DROP_RESULT move_selection(WEXA_NODE_ORDER_LIST* list, WEXA_NODE_SELECTION* selection, int marker_node,
                                         bool before);
  // The same rows copied before the target row; the originals stay.
  static WEXA_DROP_RESULT copy_selection(WEXA_NODE_ORDER_LIST* list, WEXA_NODE_SELECTION* selection, int marker_node,
                                         bool before);

  // Deletes the selected rows that may be deleted, each run of consecutive
  // rows in one call. A selected deletable group row takes its group along,
  // and so does a selected first and last member of one group (or the one
  // member of a one-member group). The number of rows removed.
  static int delete_selection(WEXA_NODE_ORDER_LIST* list, WEXA_NODE_SELECTION* selection);

  // Moves the selected rows up under the first one and groups them there;
  // false when nothing is selected or the list refuses the group. A move the
  // list refuses is an internal error.
  static bool group_selection(WEXA_NODE_ORDER_LIST* list, const WEXA_NODE_SELECTION& selection);

private:
  // The group row of a member row; -1 for other rows.
  static int get_group_row(const WEXA_NODE_ORDER_LIST& list, int row);
  // The group row a selected last member takes along: its group's, when
  // the first member (memo, -1 for none) is selected too or it is the one
  // member; -1 otherwise.
  static int get_taken_group(const WEXA_NODE_ORDER_LIST& list, int memo, int row);
  // The first pass of a drop: the target row and whether the drop goes
  // into a group, and the groups taken along (dissolved when the drop goes
  // into a group, which moves the target up by one for each group row
  // above it). Whether the grouping changes.
  static bool take_groups_along(WEXA_NODE_ORDER_LIST* list, WEXA_NODE_SELECTION* selection, int marker_node,
                                bool before, int* target, bool* into_group);
};
