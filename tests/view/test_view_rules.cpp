// The node table's rules without a widget: which edits are allowed, the
// selection's bounds, bus trigger patterns and the tool-tip texts.
#include "view/table/wexa_bus_pattern.h"
#include "view/table/wexa_node_selection.h"
#include "view/table/wexa_tool_tip_text.h"
#include "widgets/wexa_edit_permissions.h"

#include <wexa_test_support.h>

#include <kernov/krn_types.h>

#include <QString>

#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------- permissions

TEST(EditPermissions, LockModeAcquisitionPowerUpAndNodeKind)
{
  // Each row: the state, the node (tap mode 2 post-fitting or 0 pre-synthesis,
  // data and trigger enables, whether a data and a trigger node are free),
  // then trigger change, setup change, and the node's enable changes: data
  // column enabling, data column disabling, other column enabling, other
  // column disabling.
  struct ROW
  {
    // Goes into SCOPED_TRACE, so a failed expectation names the table row it came from.
    const char* m_name;
    // False in the two wizard rows. There lock 0 with a pre-synthesis node and no free nodes still
    // expects every change to be allowed, so the lock mode counts for nothing without a frame.
    bool m_frame;
    bool m_instance;
    // The table uses 0, 1 and 2: 2 permits setup changes, 1 leaves trigger changes, and 0 also
    // permits node enable changes that fit the free nodes.
    int m_lock;
    bool m_power_up;
    bool m_acquiring;
    int m_tap;
    bool m_data_on;
    bool m_trigger_on;
    // Not passed on as a flag: the loop turns it into a used count of 7 or 8 out of 8 allocated
    // nodes, and likewise for the trigger nodes.
    bool m_data_free;
    bool m_trigger_free;
    // From here on the fields are expected results, in the order in which the loop checks them.
    bool m_trigger_change;
    bool m_setup_change;
    bool m_data_enable;
    bool m_data_disable;
    bool m_other_enable;
    bool m_other_disable;
  };
  // The states overlap on purpose, to show which rule wins. Acquiring refuses everything, even at
  // lock 2 and in the wizard. The power-up view at lock 2 leaves the trigger change alone, and at
  // lock 1 not even that. Free nodes matter at lock 0: "lock 2, idle" has none free and a
  // pre-synthesis node, yet expects six times true. With both roles on and both pools full, the
  // two disabling changes still pass, because the node already holds the data or trigger node that
  // it would need, while the two enabling changes are refused.
  const ROW rows[] = {
      {"no instance", true, false, 2, false, false, 2, false, false, true, true, true, true, true, true, true, true},
      {"lock 2, idle", true, true, 2, false, false, 0, false, false, false, false, true, true, true, true, true, true},
      {"lock 2, acquiring", true, true, 2, false, true, 2, false, false, true, true, false, false, false, false, false,
       false},
      {"lock 2, power-up view, idle", true, true, 2, true, false, 2, true, true, true, true, true, false, false, false,
       false, false},
      {"lock 2, power-up view, acquiring", true, true, 2, true, true, 2, true, true, true, true, false, false, false,
       false, false, false},
      {"lock 1", true, true, 1, false, false, 2, true, true, true, true, true, false, false, false, false, false},
      {"lock 1, power-up view", true, true, 1, true, false, 2, true, true, true, true, false, false, false, false,
       false, false},
      {"lock 0, pre-synthesis node", true, true, 0, false, false, 0, true, true, true, true, true, false, false, false,
       false, false},
      {"lock 0, post-fitting, both roles on", true, true, 0, false, false, 2, true, true, false, false, true, false,
       false, true, false, true},
      {"lock 0, post-fitting, room for both", true, true, 0, false, false, 2, false, false, true, true, true, false,
       true, true, true, true},
      // Enabling data or disabling another enable takes a data node; the
      // other two changes take a trigger node.
      {"lock 0, post-fitting, no data node free", true, true, 0, false, false, 2, false, false, false, true, true,
       false, false, true, true, false},
      {"lock 0, post-fitting, no trigger node free", true, true, 0, false, false, 2, false, false, true, false, true,
       false, true, false, false, true},
      {"lock 0, acquiring", true, true, 0, false, true, 2, false, false, true, true, false, false, false, false, false,
       false},
      {"wizard, lock 0", false, true, 0, false, false, 0, false, false, false, false, true, true, true, true, true,
       true},
      {"wizard, acquiring", false, true, 0, true, true, 0, false, false, false, false, false, false, false, false,
       false, false},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // Built anew for each row, so no field carries over from the row before.
    WEXA_EDIT_STATE state;
    state.m_has_frame = row.m_frame;
    state.m_has_instance = row.m_instance;
    state.m_lock_mode = row.m_lock;
    state.m_power_up_view = row.m_power_up;
    state.m_acquiring = row.m_acquiring;
    WEXA_EDIT_NODE node;
    // Any real node index would do here; a node without one is refused under lock 0, which the
    // next test covers.
    node.m_node = 4;
    node.m_tap_mode = row.m_tap;
    node.m_data_enabled = row.m_data_on;
    node.m_trigger_enabled = row.m_trigger_on;
    node.m_data_nodes_allocated = 8;
    // 7 of 8 used leaves exactly one node to take, and 8 of 8 leaves none, so each row sits right
    // at the limit.
    node.m_data_nodes_used = row.m_data_free ? 7 : 8;
    node.m_trigger_nodes_allocated = 8;
    node.m_trigger_nodes_used = row.m_trigger_free ? 7 : 8;
    // These two questions depend on the state alone; the node and its budget enter with the four
    // enable checks below.
    EXPECT_EQ(WEXA_EDIT_PERMISSIONS::is_trigger_change_allowed(state), row.m_trigger_change);
    EXPECT_EQ(WEXA_EDIT_PERMISSIONS::is_setup_change_allowed(state), row.m_setup_change);
    // The third argument is true for the data column and false for another enable column; the
    // fourth is true when the change switches the enable off. The four calls cover each
    // combination once.
    EXPECT_EQ(WEXA_EDIT_PERMISSIONS::can_change_node_enable(state, node, true, false), row.m_data_enable);
    EXPECT_EQ(WEXA_EDIT_PERMISSIONS::can_change_node_enable(state, node, true, true), row.m_data_disable);
    EXPECT_EQ(WEXA_EDIT_PERMISSIONS::can_change_node_enable(state, node, false, false), row.m_other_enable);
    EXPECT_EQ(WEXA_EDIT_PERMISSIONS::can_change_node_enable(state, node, false, true), row.m_other_disable);
  }
}

// An edit node whose index was not set stands for no node at all.
TEST(EditPermissions, NoNodeIsNeverAllowedUnderARestrictedLock)
{
  WEXA_EDIT_STATE state;
  state.m_has_frame = state.m_has_instance = true;
  state.m_lock_mode = 0;
  WEXA_EDIT_NODE none;
  // Tap mode 2 and nodes in both pools meet the other conditions of lock 0, so the refusal comes
  // from the unset index.
  none.m_tap_mode = 2;
  none.m_data_nodes_allocated = none.m_trigger_nodes_allocated = 5;
  EXPECT_FALSE(WEXA_EDIT_PERMISSIONS::can_change_node_enable(state, none, true, false));
  // The same node passes at lock 2, where neither the index nor the budget is looked at.
  state.m_lock_mode = 2;
  EXPECT_TRUE(WEXA_EDIT_PERMISSIONS::can_change_node_enable(state, none, true, false));
}

// ---------------------------------------------------------------- selection

TEST(NodeSelection, IndexesNeverLeaveTheTable)
{
  // One object serves the whole test, so each block builds on the flags that the earlier ones
  // left.
  WEXA_NODE_SELECTION selection;
  // A Shift-click in an empty list: the anchor is -1 and the list has no row.
  selection.set_range(-1, -1, true, 0);
  // The end index is valid for the table but lies past a list of 0 nodes, so the node count has to
  // stop the range before a flag is written.
  selection.set_range(-1, 5, true, 0);
  // Looks through the full table rather than the empty list, so a flag set by either call above
  // would be found.
  EXPECT_FALSE(selection.has_selection(WEXA_MAX_SELECTED_NODES));
  EXPECT_FALSE(selection.set_selected(-1, true));
  EXPECT_FALSE(selection.is_selected(-1));

  // A list that grew past the table: the last flag is the table's end.
  EXPECT_TRUE(selection.set_selected(4095, true));
  // The table has 4096 flags, 0 to 4095. The return value says whether the index was inside it,
  // and an index outside changes nothing.
  EXPECT_FALSE(selection.set_selected(4096, true));
  EXPECT_FALSE(selection.is_selected(4096));
  // Neither the end 5000 nor the node count 6000 fits the table, so the range is cut at flag 4095.
  selection.set_range(4090, 5000, true, 6000);
  // Flags 4090 to 4095 make 6; 4095 was set before and is not counted twice. The count of 6000
  // passed here goes past the table too and must be cut in the same way.
  EXPECT_EQ(selection.get_selected_count(6000), 6);
  EXPECT_TRUE(selection.is_selected(4090));

  // Ranges go either way and stop at the node count.
  selection.set_all(false);
  // The ends are swapped to 3 to 9, then cut at the node count 6, which leaves 3, 4 and 5.
  selection.set_range(9, 3, true, 6);
  // Counting up to 100 instead of 6 would reveal flags set beyond the node count.
  EXPECT_EQ(selection.get_selected_count(100), 3);
  EXPECT_TRUE(selection.is_selected(3));
  EXPECT_TRUE(selection.is_selected(5));
  EXPECT_FALSE(selection.is_selected(6));
}

// The selection holds two sets of flags: the current ones, and a copy that tells what was selected
// when the mouse button went down.
TEST(NodeSelection, ThePressCopyFollowsOnlyWhenSavedOrSetAll)
{
  WEXA_NODE_SELECTION selection;
  selection.set_selected(2, true);
  // A single change touches the current flags and leaves the copy as it was.
  EXPECT_FALSE(selection.was_selected_at_press(2));
  selection.save_press_selection();
  EXPECT_TRUE(selection.was_selected_at_press(2));
  // Clearing the current flag must not reach the copy, or the state at the press would be lost as
  // soon as the selection changes.
  selection.set_selected(2, false);
  EXPECT_TRUE(selection.was_selected_at_press(2));
  // Setting all flags writes the copy as well, with no save in between, up to the last flag 4095.
  selection.set_all(true);
  EXPECT_TRUE(selection.was_selected_at_press(4095));
  // All 4096 flags are set, but the count stops at the number of nodes given.
  EXPECT_EQ(selection.get_selected_count(10), 10);
  // Clears the copy as well as the current flags, so node 2, saved earlier, no longer reads as
  // selected at the press.
  selection.set_all(false);
  EXPECT_FALSE(selection.was_selected_at_press(2));
}

// ---------------------------------------------------------------- bus patterns

TEST(BusTriggerPattern, TextAndWhetherTheBusFormatShowsIt)
{
  // One-letter names keep the condition lists below as short as the patterns they are compared
  // with.
  const int H = KRN_COND_HIGH, L = KRN_COND_LOW, X = KRN_COND_DONT_CARE, R = KRN_COND_RISING_EDGE;
  const int F = KRN_COND_FALLING_EDGE, E = KRN_COND_EITHER_EDGE, D = KRN_COND_DISABLED;
  struct ROW
  {
    const char* m_name;
    // One condition for each bus member, in row order; the pattern gets one character for each
    // member that is not disabled.
    std::vector<int> m_conditions;
    int m_format;
    bool m_lsb_to_msb;
    const char* m_pattern;
    // The function's return value: whether the bus format can show the pattern. An X has to fill a
    // whole digit, and an edge has no digit.
    bool m_in_radix;
  };
  // Digits are cut from the least significant end. Hex XXXX0101 gives XXXX and 0101, and each
  // digit is all X or all bits, so it can be shown. 11XXXX01 gives 11XX and XX01, both mixed, so
  // it cannot. In XX0101 the top digit is a short XX, which still counts as whole. Octal XX1101
  // gives XX1 and 101, and the first is mixed. Unsigned decimal has no groups of bits, so a single
  // X rules it out.
  const ROW rows[] = {
      {"plain bits in hex", {H, L, H, H}, KRN_GTYPE_HEX, false, "1011", true},
      {"whole hex digits of X", {X, X, X, X, L, H, L, H}, KRN_GTYPE_HEX, false, "XXXX0101", true},
      {"a mixed last hex digit", {H, H, X, X, X, X, L, H}, KRN_GTYPE_HEX, false, "11XXXX01", false},
      {"a short top digit of X", {X, X, L, H, L, H}, KRN_GTYPE_HEX, false, "XX0101", true},
      {"edges", {R, F, E, X}, KRN_GTYPE_HEX, false, "RFEX", false},
      {"octal groups of three", {X, X, X, H, L, H}, KRN_GTYPE_OCTAL, false, "XXX101", true},
      {"octal mixed", {X, X, H, H, L, H}, KRN_GTYPE_OCTAL, false, "XX1101", false},
      {"mnemonics count as hex", {X, X, X, X}, KRN_GTYPE_MNEMONICS, false, "XXXX", true},
      {"X in unsigned decimal", {X, H}, KRN_GTYPE_UNSIGNED, false, "X1", false},
      {"unsigned without X", {H, L}, KRN_GTYPE_UNSIGNED, false, "10", true},
      {"disabled members add nothing", {H, D, L}, KRN_GTYPE_BINARY, false, "10", true},
      // Least significant member first: digits are grouped from the last
      // member's end, and the text keeps row order.
      {"LSB first, whole digit", {H, L, H, L, X, X, X, X}, KRN_GTYPE_HEX, true, "1010XXXX", true},
      {"LSB first, mixed digit", {X, X, H, H, X, X, X, X}, KRN_GTYPE_HEX, true, "XX11XXXX", false},
      {"empty", {}, KRN_GTYPE_HEX, false, "", true},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QString pattern;
    // The pattern text is filled in for both results, so the rows that expect false still have
    // their text checked below.
    EXPECT_EQ(wexa_bus_trigger_pattern(row.m_conditions, row.m_format, row.m_lsb_to_msb, &pattern), row.m_in_radix);
    EXPECT_EQ(pattern, QString::fromLatin1(row.m_pattern));
  }
}

// ---------------------------------------------------------------- tool tips

TEST(ToolTipText, NodeCells)
{
  struct ROW
  {
    // The call is made while the table is being built, so a row holds the finished text and the
    // loop has only strings to compare.
    QString m_text;
    const char* m_expected;
  };
  // The bus flag appends " Bus" even to an empty type name, which is why type 0 expects a leading
  // space. For the enable texts, the column picks the subject (5 data capture, 6 trigger, 7
  // storage qualifier) and partially enabled takes precedence over enabled. Conditions without a
  // text of their own give an empty string.
  const ROW rows[] = {
      {WEXA_TOOL_TIP_TEXT::node_type(0x4, false), "Input Pin"},
      {WEXA_TOOL_TIP_TEXT::node_type(0x8, true), "Output Pin Bus"},
      {WEXA_TOOL_TIP_TEXT::node_type(0x10, false), "Bidir Pin"},
      {WEXA_TOOL_TIP_TEXT::node_type(0x20, false), "Memory"},
      {WEXA_TOOL_TIP_TEXT::node_type(0x40, false), "Registered"},
      {WEXA_TOOL_TIP_TEXT::node_type(0x80, false), "Combinatorial"},
      {WEXA_TOOL_TIP_TEXT::node_type(0x400, true), "State Machine Bus"},
      {WEXA_TOOL_TIP_TEXT::node_type(0x100, false), ""},
      {WEXA_TOOL_TIP_TEXT::node_type(0, true), " Bus"},
      {WEXA_TOOL_TIP_TEXT::alias(QString()), "click to set alias"},
      {WEXA_TOOL_TIP_TEXT::alias(QStringLiteral("clk")), "clk"},
      {WEXA_TOOL_TIP_TEXT::incremental_route(true), "Incremental route disabled in incremental compilation mode"},
      {WEXA_TOOL_TIP_TEXT::incremental_route(false), "Incremental route disabled for Halvern"},
      {WEXA_TOOL_TIP_TEXT::enable(5, false, false), "Data Capture Disabled"},
      {WEXA_TOOL_TIP_TEXT::enable(5, true, false), "Data Capture Enabled"},
      {WEXA_TOOL_TIP_TEXT::enable(5, true, true), "Data Capture Partially Enabled"},
      {WEXA_TOOL_TIP_TEXT::enable(6, true, true), "Trigger Partially Enabled"},
      {WEXA_TOOL_TIP_TEXT::enable(6, false, false), "Trigger Disabled"},
      {WEXA_TOOL_TIP_TEXT::enable(7, true, false), "Storage Qualifier Enabled"},
      {WEXA_TOOL_TIP_TEXT::transition(true, false, true), "Transition Storage Qualifier Enabled"},
      {WEXA_TOOL_TIP_TEXT::transition(true, true, true), "Transition Storage Qualifier Partially Enabled"},
      {WEXA_TOOL_TIP_TEXT::transition(false, false, true), "Transition Storage Qualifier Disabled"},
      {WEXA_TOOL_TIP_TEXT::transition(false, false, false), "Storage Qualifier Not Enabled"},
      {WEXA_TOOL_TIP_TEXT::not_enabled_at_level(9, false), "Storage Qualifier Not Enabled"},
      {WEXA_TOOL_TIP_TEXT::not_enabled_at_level(11, false), "Storage Qualifier Not Enabled"},
      {WEXA_TOOL_TIP_TEXT::not_enabled_at_level(12, false), "Trigger Not Enabled"},
      {WEXA_TOOL_TIP_TEXT::not_enabled_at_level(14, true), "Advanced Trigger"},
      {WEXA_TOOL_TIP_TEXT::condition(KRN_COND_HIGH), "High"},
      {WEXA_TOOL_TIP_TEXT::condition(KRN_COND_LOW), "Low"},
      {WEXA_TOOL_TIP_TEXT::condition(KRN_COND_RISING_EDGE), "Rising Edge"},
      {WEXA_TOOL_TIP_TEXT::condition(KRN_COND_FALLING_EDGE), "Falling Edge"},
      {WEXA_TOOL_TIP_TEXT::condition(KRN_COND_EITHER_EDGE), "Either Edge"},
      {WEXA_TOOL_TIP_TEXT::condition(KRN_COND_DONT_CARE), "Don't Care"},
      {WEXA_TOOL_TIP_TEXT::condition(KRN_COND_ACTIVE_HIGH), ""},
      {WEXA_TOOL_TIP_TEXT::condition(KRN_COND_PRE_SYNTHESIS_ADVANCED), ""},
  };
  // An empty expected text matches a null QString as well, since Qt compares the two as equal.
  for (const ROW& row : rows)
    EXPECT_EQ(row.m_text, QString::fromUtf8(row.m_expected));
}

TEST(ToolTipText, HeaderCells)
{
  struct ROW
  {
    int m_row;
    int m_column;
    // The number of nodes used, or -1 to leave that part out; 0 is a real count and prints "0
    // nodes used".
    int m_used;
    bool m_sequential;
    // Matters together with m_sequential: the flow control sentence is expected when this is true
    // and m_sequential is false.
    bool m_in_box;
    bool m_segmented;
    const char* m_expected;
  };
  // Trigger conditions start at column 12 and count from 1, so column 21 is condition 10. The
  // segmented text is expected at column 14 with m_sequential true; column 13 with m_sequential
  // false keeps its plain condition text although m_segmented is set. Column 22 depends on the
  // header row: row 2 names the current value and row 1 the segment number.
  const ROW rows[] = {
      {2, 0, -1, true, false, false, "Node Type"},
      {1, 1, -1, true, false, false, "Node Alias"},
      {2, 2, -1, true, false, false, "Node Name"},
      {2, 3, -1, true, false, false, "Incremental Route"},
      {2, 4, -1, true, false, false, "Debug Port Out"},
      {2, 5, 12, true, false, false, "Data Capture Enable: 12 nodes used"},
      {2, 5, -1, true, false, false, "Data Capture Enable"},
      {1, 6, 0, true, false, false, "Trigger Enable: 0 nodes used"},
      {2, 7, 3, true, false, false, "Storage Qualifier Enable: 3 nodes used"},
      {2, 8, -1, true, false, false, "Transitional Storage Qualifier"},
      {2, 9, -1, true, false, false, "Conditional Storage Qualifier"},
      {2, 10, -1, true, false, false, "Start Storage Qualifier"},
      {2, 11, -1, true, false, false, "Stop Storage Qualifier"},
      {2, 12, -1, true, false, false, "Trigger Condition 1"},
      {1, 21, -1, true, false, false, "Trigger Condition 10"},
      {2, 13, -1, false, true, false,
       "All triggers are enabled because the state-based flow control feature is being used"},
      {2, 13, -1, false, false, true, "Trigger Condition 2"},
      {2, 13, -1, true, true, false, "Trigger Condition 2"},
      {2, 14, -1, true, false, true, "Segmented Acquisition Trigger"},
      {2, 22, -1, true, false, false, "Master Time Bar Current Value"},
      {1, 22, -1, true, false, false, "Master Time Bar Segment Number"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_row) + "/" + std::to_string(row.m_column));
    EXPECT_EQ(WEXA_TOOL_TIP_TEXT::header(row.m_row, row.m_column, row.m_used, row.m_sequential, row.m_in_box,
                                         row.m_segmented),
              QString::fromUtf8(row.m_expected));
  }
}

}  // namespace
