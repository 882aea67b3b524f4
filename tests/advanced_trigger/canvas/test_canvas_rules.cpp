// The canvas's decisions that need no window: zoom mapping, title,
// background, scroll ranges and the fitting of the expression line.
#include "advanced_trigger/canvas/wexa_canvas_rules.h"

#include <lumtor/lmtq_action.h>

#include <wexa_test_support.h>

namespace
{

// Zoom counts tenths of a canvas unit per widget pixel, so the mapping is p * zoom / 10 and its
// inverse m * 10 / zoom. Zoom 10 is one to one, and a larger zoom covers more canvas in the same
// window. Both directions use integer division, so a round trip can lose a fraction.
TEST(CANVAS_RULES, widget_points_in_canvas_units_truncate_toward_zero)
{
  struct CASE
  {
    int m_p, m_zoom, m_model;
  };
  // The negative rows tell truncation from flooring: -7 at zoom 3 is -2.1 and must give -2, and -9
  // at zoom 1 is -0.9 and must give 0. Rounding is ruled out by 19 at zoom 15, where 28.5 gives
  // 28.
  const CASE cases[] = {
      {123, 10, 123}, {123, 1, 12}, {123, 40, 492}, {7, 3, 2}, {-7, 3, -2}, {-9, 1, 0}, {0, 25, 0}, {19, 15, 28},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(QStringLiteral("%1 at zoom %2").arg(c.m_p).arg(c.m_zoom).toStdString());
    EXPECT_EQ(wexa_canvas_to_model(c.m_p, c.m_zoom), c.m_model);
  }
  // A rectangle is mapped by its two corners, not by its size. The right edge 30 gives 15, while
  // scaling the width of 21 would give 10 and put the right edge at 14. The bottom edge 41 gives
  // 20.5, cut to 20.
  EXPECT_EQ(wexa_canvas_to_model(QRect(QPoint(10, 20), QPoint(30, 41)), 5), QRect(QPoint(5, 10), QPoint(15, 20)));
  EXPECT_EQ(wexa_canvas_to_widget(492, 40), 123);
  EXPECT_EQ(wexa_canvas_to_widget(13, 1), 130);
  // The inverse truncates toward zero as well: -150 / 20 is -7.5 and gives -7.
  EXPECT_EQ(wexa_canvas_to_widget(-15, 20), -7);
}

// Negative levels select the storage qualifiers, while levels from 0 up are conditions counted
// from zero and shown from one, so level 9 reads "Condition 10". The three leading blanks are part
// of the expected title.
TEST(CANVAS_RULES, titles_of_levels_and_patterns)
{
  EXPECT_EQ(wexa_canvas_title(-3),
            QStringLiteral("   Advanced Trigger Condition Editor: Conditional Storage Qualifier"));
  EXPECT_EQ(wexa_canvas_title(-2), QStringLiteral("   Advanced Trigger Condition Editor: Start Storage Qualifier"));
  EXPECT_EQ(wexa_canvas_title(-1), QStringLiteral("   Advanced Trigger Condition Editor: Stop Storage Qualifier"));
  EXPECT_EQ(wexa_canvas_title(0), QStringLiteral("   Advanced Trigger Condition Editor: Condition 1"));
  EXPECT_EQ(wexa_canvas_title(9), QStringLiteral("   Advanced Trigger Condition Editor: Condition 10"));
}

// Read-only wins over the other two flags. Without it, the structural flag matters just in the
// power-up view, where it chooses between the power-up and the locked background; outside that
// view both of its values give the editable one.
TEST(CANVAS_RULES, background_by_read_only_power_up_and_lock)
{
  struct CASE
  {
    bool m_read_only, m_power_up, m_structural;
    WEXA_CANVAS_BACKGROUND m_background;
  };
  const CASE cases[] = {
      {false, false, true, WEXA_CANVAS_BACKGROUND_EDITABLE}, {false, false, false, WEXA_CANVAS_BACKGROUND_EDITABLE},
      {false, true, true, WEXA_CANVAS_BACKGROUND_POWER_UP},  {false, true, false, WEXA_CANVAS_BACKGROUND_LOCKED},
      {true, false, true, WEXA_CANVAS_BACKGROUND_LOCKED},    {true, true, true, WEXA_CANVAS_BACKGROUND_LOCKED},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.m_read_only << c.m_power_up << c.m_structural);
    EXPECT_EQ(wexa_canvas_background(c.m_read_only, c.m_power_up, c.m_structural), c.m_background);
  }
}

// The scroll value grows as the objects move left or up. The ranges let the objects leave the area
// until a strip of 100 pixels across or 20 pixels down is still inside it.
TEST(CANVAS_RULES, scroll_ranges_keep_the_diagram_within_reach)
{
  // An area of 0..779 by 22..559 and objects spanning 100..400 by 50..170.
  const QRect area(QPoint(0, 22), QPoint(779, 559));
  const QRect objects(QPoint(100, 50), QPoint(400, 170));
  const WEXA_CANVAS_SCROLL s = wexa_canvas_scroll_ranges(area, objects);
  // The 198 is twice 99, one margin for each end, which gives 881. At value 0 the objects' left
  // edge would be at 680, showing 680..779; at 881 their right edge would be at 99, showing 0..99.
  EXPECT_EQ(s.m_horizontal_maximum, 779 + 300 - 198);
  // The page is the inclusive pixel count of the area, 0..779 being 780 pixels, whereas the
  // maximum above is built from the plain difference of the edges, 779.
  EXPECT_EQ(s.m_horizontal_page, 780);
  EXPECT_EQ(s.m_horizontal_value, 779 - 100 - 99);
  // The same rule with a margin of 19 at each end gives 619. At that value the objects' bottom
  // edge would be at 41, leaving rows 22..41 of the area covered.
  EXPECT_EQ(s.m_vertical_maximum, 537 + 120 - 38);
  EXPECT_EQ(s.m_vertical_page, 538);
  EXPECT_EQ(s.m_vertical_value, 559 - 50 - 19);
  // The values describe the objects where they are: no move.
  EXPECT_EQ(wexa_canvas_scroll_delta(area, objects, s.m_horizontal_value, s.m_vertical_value), QPoint(0, 0));
  // A value 10 higher moves them 10 left (and up).
  EXPECT_EQ(wexa_canvas_scroll_delta(area, objects, s.m_horizontal_value + 10, s.m_vertical_value + 4),
            QPoint(-10, -4));
}

// The new value is value * new maximum / old maximum in integers, so a bar a quarter along its old
// range stays a quarter along the new one.
TEST(CANVAS_RULES, zoom_keeps_the_bars_relative_positions)
{
  EXPECT_EQ(wexa_canvas_keep_scroll_ratio(1000, 250, 2000), 500);
  EXPECT_EQ(wexa_canvas_keep_scroll_ratio(1000, 0, 2000), 0);
  // An old maximum of 0 has no ratio to keep and must give 0 instead of a division by zero.
  EXPECT_EQ(wexa_canvas_keep_scroll_ratio(0, 0, 500), 0);
  // 100 * 100 / 300 is 33.3 and is cut to 33.
  EXPECT_EQ(wexa_canvas_keep_scroll_ratio(300, 100, 100), 33);
}

// Passed as the measuring function, it makes widths a plain multiple of the character count, so
// the expected cuts can be worked out by hand and don't depend on a font.
int ten_per_character(int characters) { return 10 * characters; }

// The line scrolls only in the second half of the bar's range, so that its start stays readable
// over the first half. Text scrolled off is replaced by blanks and dots, and text past the right
// edge by dots.
TEST(CANVAS_RULES, the_expression_line_is_cut_and_scrolled_into_its_width)
{
  struct CASE
  {
    const char* m_name;
    const char* m_text;
    // The prefix is the width already taken in front of the text, so the text has m_width -
    // m_prefix left. With 30 and 150 that is 120: nine characters of 10 and the dots of 30. When
    // the prefix alone exceeds the width, the text comes back uncut with offset 0.
    int m_prefix, m_width, m_position, m_maximum;
    const char* m_fitted;
    int m_offset;
  };
  const CASE cases[] = {
      {"fits", "abcdef", 30, 200, 900, 1000, "abcdef", 0},
      {"too long: cut at the right", "abcdefghijklmnop", 30, 150, 100, 1000, "abcdefghi...", 0},
      {"first half of the range: not scrolled", "abcdefghijklmnop", 30, 150, 500, 1000, "abcdefghi...", 0},
      // At the end of the range the whole overflow (30 + 160 - 150 = 40) scrolls off:
      // 4 blanks and "..." stand for the first 7 characters.
      {"end of the range", "abcdefghijklmnop", 30, 150, 1000, 1000, "    ...hijklmnop", 40},
      // Three quarters: half the overflow (20) scrolls off, then the rest is cut.
      {"three quarters", "abcdefghijklmnop", 30, 150, 750, 1000, "  ...fghijk...", 20},
      {"nothing fits", "abcdef", 30, 20, 0, 1000, "abcdef", 0},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // The last two arguments, 30 and 10, agree with the measuring function: the width of "..." and
    // of one blank. At three quarters, two blanks and the dots cover the first five characters,
    // and 30 + 140 - 20 fills the 150 exactly.
    const WEXA_CANVAS_LINE line = wexa_canvas_fit_line(QString::fromLatin1(c.m_text), c.m_prefix, c.m_width,
                                                       c.m_position, c.m_maximum, ten_per_character, 30, 10);
    EXPECT_EQ(line.m_text, QString::fromLatin1(c.m_fitted));
    EXPECT_EQ(line.m_offset, c.m_offset);
  }
}

}  // namespace

namespace
{

// ---------------------------------------------------------------- editing rules

// The states of the command table: what is selected, and what the document allows.
enum STATE_ROW
{
  // The order of these values is the column order of m_enabled in the command table; moving one
  // here without moving its column would check commands against the wrong state.
  NOTHING_SELECTED,
  FIXED_SELECTION,
  WITH_PARENT,
  WITH_INPUTS,
  READ_ONLY,
  LOCK_MODE_1,
  POWER_UP_VIEW,
  // Must stay last: it is the number of states, which sizes the table's columns and ends the loop
  // over them.
  STATE_ROWS
};

// Starts from a state in which the general conditions for a command hold, then takes away what the
// row lacks. A disabled command in the table can therefore be traced to the few fields its row
// changes.
WEXA_CANVAS_STATE state_of(STATE_ROW row)
{
  WEXA_CANVAS_STATE s;
  s.m_bound = true;
  s.m_structural = true;
  s.m_list_empty = false;
  s.m_clipboard_empty = false;
  // Index 1 of 2 leaves one step in each direction, so neither undo nor redo is disabled by being
  // at an end.
  s.m_undo_index = 1;
  s.m_last_undo_index = 2;
  s.m_find_text_saved = true;
  // An operator with a parent and inputs, selected alone, unless the row says otherwise.
  s.m_has_selection = true;
  s.m_selected_count = 1;
  s.m_selected_with_parent = true;
  s.m_selected_with_inputs = true;
  switch (row)
  {
  case NOTHING_SELECTED:
    s.m_has_selection = false;
    s.m_selected_count = 0;
    s.m_selected_with_parent = false;
    s.m_selected_with_inputs = false;
    break;
  case FIXED_SELECTION:  // the result: inputs, no parent
    s.m_fixed_selection = true;
    s.m_selected_with_parent = false;
    break;
  case WITH_PARENT:
    s.m_selected_with_inputs = false;
    break;
  case WITH_INPUTS:
    s.m_selected_with_parent = false;
    break;
  case READ_ONLY:
    // The selection keeps its parent and inputs here, so the disabled commands of this column
    // don't come from a missing selection.
    s.m_read_only = true;
    s.m_fixed_selection = true;
    break;
  // Both rows produce the same state, since the rules see a lock and the power-up view alike as a
  // structure that may not change. Their two columns in the table must therefore be equal.
  case LOCK_MODE_1:
  case POWER_UP_VIEW:
    s.m_structural = false;
    break;
  default:
    break;
  }
  return s;
}

// Each command is checked in each state. Detach shows how a row reads: it needs a parent and a
// changeable structure, so it is enabled under PARENT alone. Copy and rename leave the structure
// as it is and stay enabled under a lock, while cut and paste do not.
TEST(CANVAS_RULES, the_command_table)
{
  struct ROW
  {
    int m_action;
    const char* m_name;
    // NOTHING, FIXED, PARENT, INPUTS, READ_ONLY, LOCK 1, POWER-UP
    bool m_enabled[STATE_ROWS];
  };
  const ROW rows[] = {
      {LMTQ_UNDO_ACTION, "undo", {1, 1, 1, 1, 0, 1, 1}},
      {LMTQ_REDO_ACTION, "redo", {1, 1, 1, 1, 0, 1, 1}},
      {LMTQ_CUT_ACTION, "cut", {0, 0, 1, 1, 0, 0, 0}},
      {LMTQ_COPY_ACTION, "copy", {0, 0, 1, 1, 0, 1, 1}},
      {LMTQ_PASTE_ACTION, "paste", {1, 1, 1, 1, 0, 0, 0}},
      {LMTQ_DELETE_ACTION, "delete", {0, 0, 1, 1, 0, 0, 0}},
      {LMTQ_SELECT_ALL_ACTION, "select all", {1, 1, 1, 1, 0, 1, 1}},
      {LMTQ_ARRANGE_ALL_OBJECTS_ACTION, "arrange", {1, 1, 1, 1, 0, 1, 1}},
      {LMTQ_OBJECT_RENAME_ACTION, "rename", {0, 1, 1, 1, 0, 1, 1}},
      {LMTQ_OBJECT_DETACH_ACTION, "detach", {0, 0, 1, 0, 0, 0, 0}},
      {LMTQ_OBJECT_INSERT_ACTION, "insert", {0, 1, 1, 1, 0, 0, 0}},
      {LMTQ_OBJECT_REMOVE_ACTION, "remove", {0, 0, 1, 1, 0, 0, 0}},
      {LMTQ_OBJECT_APPEND_ACTION, "append", {0, 1, 1, 1, 0, 0, 0}},
      {LMTQ_OBJECT_MOVE_UP_ACTION, "move up", {0, 0, 1, 0, 0, 0, 0}},
      {LMTQ_OBJECT_MOVE_DOWN_ACTION, "move down", {0, 0, 1, 0, 0, 0, 0}},
      {LMTQ_OBJECT_EXPAND_ACTION, "expand", {0, 1, 0, 1, 0, 1, 1}},
      {LMTQ_OBJECT_COLLAPSE_ACTION, "collapse", {0, 1, 0, 1, 0, 1, 1}},
      {LMTQ_OBJECT_PROPERTIES_ACTION, "properties", {0, 1, 1, 1, 0, 1, 1}},
      {LMTQ_FIND_ACTION, "find", {1, 1, 1, 1, 0, 1, 1}},
      {LMTQ_FIND_NEXT_ACTION, "find next", {1, 1, 1, 1, 0, 1, 1}},
  };
  for (const ROW& row : rows)
    for (int state = 0; state < STATE_ROWS; ++state)
    {
      SCOPED_TRACE(testing::Message() << row.m_name << " in state " << state);
      // The state is built anew for each cell, so no change carries over from one check to the
      // next.
      EXPECT_EQ(wexa_canvas_command_enabled(row.m_action, state_of(static_cast<STATE_ROW>(state))),
                row.m_enabled[state]);
    }
  // Nothing is enabled without a condition; undo at the first snapshot, redo at the last.
  WEXA_CANVAS_STATE unbound = state_of(WITH_PARENT);
  // This and the following variations start from WITH_PARENT, where the table has the tested
  // command enabled, so the one changed field must be what disables it.
  unbound.m_bound = false;
  EXPECT_FALSE(wexa_canvas_command_enabled(LMTQ_SELECT_ALL_ACTION, unbound));
  WEXA_CANVAS_STATE ends = state_of(WITH_PARENT);
  ends.m_undo_index = 0;
  EXPECT_FALSE(wexa_canvas_command_enabled(LMTQ_UNDO_ACTION, ends));
  // Moves the same state from the first snapshot to the last, where there is nothing left to redo.
  ends.m_undo_index = ends.m_last_undo_index;
  EXPECT_FALSE(wexa_canvas_command_enabled(LMTQ_REDO_ACTION, ends));
  WEXA_CANVAS_STATE two = state_of(WITH_PARENT);
  // Rename acts on a single object, so a second selected object disables it although the rest of
  // the state allows it.
  two.m_selected_count = 2;
  EXPECT_FALSE(wexa_canvas_command_enabled(LMTQ_OBJECT_RENAME_ACTION, two));
  WEXA_CANVAS_STATE no_text = state_of(WITH_PARENT);
  // Find can ask for a text and stays enabled; Find Next has to have one already.
  no_text.m_find_text_saved = false;
  EXPECT_TRUE(wexa_canvas_command_enabled(LMTQ_FIND_ACTION, no_text));
  EXPECT_FALSE(wexa_canvas_command_enabled(LMTQ_FIND_NEXT_ACTION, no_text));
}

TEST(CANVAS_RULES, the_hover_cursor)
{
  struct ROW
  {
    const char* m_name;
    WEXA_HOVER_STATE m_state;
    int m_cursor;
  };
  // Each row starts from an object with a parent, which with no further change gives the four-way
  // move cursor of the row "an input". The other rows show what overrides that.
  auto on = [](auto change)
  {
    WEXA_HOVER_STATE s;
    s.m_on_object = true;
    s.m_has_parent = true;
    change(s);
    return s;
  };
  const ROW rows[] = {
      {"empty space", on([](WEXA_HOVER_STATE& s) { s.m_on_object = false; }), Qt::ArrowCursor},
      {"empty space with Alt",
       on(
           [](WEXA_HOVER_STATE& s)
           {
             s.m_on_object = false;
             s.m_alt_or_middle = true;
           }),
       Qt::OpenHandCursor},
      {"read-only", on([](WEXA_HOVER_STATE& s) { s.m_read_only = true; }), Qt::ArrowCursor},
      {"expand box", on([](WEXA_HOVER_STATE& s) { s.m_in_expand_box = true; }), Qt::ArrowCursor},
      {"during a gesture", on([](WEXA_HOVER_STATE& s) { s.m_moving = true; }), Qt::ArrowCursor},
      {"a lock", on([](WEXA_HOVER_STATE& s) { s.m_lock_mode_all = false; }), Qt::OpenHandCursor},
      {"the power-up view",
       on(
           [](WEXA_HOVER_STATE& s)
           {
             // Both flags are set on purpose: the output alone gives the cross, so the open hand
             // here shows that the power-up view is decided before the output.
             s.m_power_up_view = true;
             s.m_in_output = true;
           }),
       Qt::OpenHandCursor},
      {"the output", on([](WEXA_HOVER_STATE& s) { s.m_in_output = true; }), Qt::CrossCursor},
      {"Shift or Ctrl", on([](WEXA_HOVER_STATE& s) { s.m_shift_or_ctrl = true; }), Qt::ArrowCursor},
      {"Alt", on([](WEXA_HOVER_STATE& s) { s.m_alt_or_middle = true; }), Qt::OpenHandCursor},
      {"a root", on([](WEXA_HOVER_STATE& s) { s.m_has_parent = false; }), Qt::OpenHandCursor},
      {"an input", on([](WEXA_HOVER_STATE&) {}), Qt::SizeAllCursor},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    EXPECT_EQ(wexa_canvas_hover_cursor(row.m_state), row.m_cursor);
  }
}

TEST(CANVAS_RULES, drag_feedback)
{
  struct ROW
  {
    const char* m_name;
    WEXA_DRAG_STATE m_state;
    Qt::DropAction m_action;
    WEXA_DRAG_SELECTION m_selection;
  };
  // The starting state is a drag from outside with a filled clipboard over empty space, which by
  // itself is accepted as a copy. A refusal in another row thus comes from the fields that row
  // sets.
  auto with = [](auto change)
  {
    WEXA_DRAG_STATE s;
    s.m_clipboard_empty = false;
    change(s);
    return s;
  };
  // WEXA_DRAG_SELECT_NONE is a different value from WEXA_DRAG_SELECT_NOTHING, which is expected
  // just for another application's drag with an empty clipboard, so this short name must not be
  // used there.
  const auto none = WEXA_DRAG_SELECT_NONE;
  const auto target = WEXA_DRAG_SELECT_TARGET;
  const ROW rows[] = {
      {"no action proposed", with([](WEXA_DRAG_STATE& s) { s.m_proposed = Qt::IgnoreAction; }), Qt::IgnoreAction, none},
      {"read-only", with([](WEXA_DRAG_STATE& s) { s.m_read_only = true; }), Qt::IgnoreAction, none},
      {"a full target",
       with(
           [](WEXA_DRAG_STATE& s)
           {
             s.m_target = true;
             s.m_target_full = true;
           }),
       Qt::IgnoreAction, none},
      {"lock mode 1", with([](WEXA_DRAG_STATE& s) { s.m_lock_mode_all = false; }), Qt::IgnoreAction, none},
      {"power-up view", with([](WEXA_DRAG_STATE& s) { s.m_power_up_view = true; }), Qt::IgnoreAction, none},
      {"another document's rows", with([](WEXA_DRAG_STATE& s) { s.m_node_format = true; }), Qt::IgnoreAction, none},
      {"own rows, empty clipboard, over a target",
       with(
           [](WEXA_DRAG_STATE& s)
           {
             // An empty clipboard does not stop the document's own node rows or the palette, but
             // it does refuse another application's drag.
             s.m_clipboard_empty = true;
             s.m_node_format = true;
             s.m_node_rows_ours = true;
             s.m_target = true;
           }),
       Qt::LinkAction, target},
      {"palette, empty clipboard, empty space",
       with(
           [](WEXA_DRAG_STATE& s)
           {
             s.m_clipboard_empty = true;
             s.m_source = WEXA_DRAG_SOURCE_PALETTE;
           }),
       Qt::CopyAction, target},
      {"another application, empty clipboard", with([](WEXA_DRAG_STATE& s) { s.m_clipboard_empty = true; }),
       Qt::IgnoreAction, WEXA_DRAG_SELECT_NOTHING},
      {"a clipboard and an outside drag", with([](WEXA_DRAG_STATE&) {}), Qt::CopyAction, target},
      {"internal with Ctrl",
       with(
           [](WEXA_DRAG_STATE& s)
           {
             s.m_internal = true;
             // Ctrl decides before the kind of target does: m_target_in_rest is not set here,
             // which without Ctrl would refuse the drop, as in the last row.
             s.m_ctrl = true;
             s.m_target = true;
           }),
       Qt::CopyAction, target},
      {"internal over empty space", with([](WEXA_DRAG_STATE& s) { s.m_internal = true; }), Qt::MoveAction, none},
      {"internal onto another object",
       with(
           [](WEXA_DRAG_STATE& s)
           {
             s.m_internal = true;
             s.m_target = true;
             // Marks the target as outside the dragged objects. Without it the target is one of
             // them, and linking is refused because the objects would be attached to themselves.
             s.m_target_in_rest = true;
           }),
       Qt::LinkAction, target},
      {"internal onto a dragged object",
       with(
           [](WEXA_DRAG_STATE& s)
           {
             s.m_internal = true;
             s.m_target = true;
           }),
       Qt::IgnoreAction, none},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const WEXA_DRAG_DECISION decision = wexa_canvas_drag_feedback(row.m_state);
    EXPECT_EQ(decision.m_action, row.m_action);
    EXPECT_EQ(decision.m_selection, row.m_selection);
  }
}

// The node format is looked at first: such rows are taken if they are the document's own and
// refused otherwise, whether the source is another widget or none. After that the source decides
// between palette, move and paste.
TEST(CANVAS_RULES, drop_dispatch)
{
  struct ROW
  {
    const char* m_name;
    bool m_node_format, m_ours;
    WEXA_DRAG_SOURCE m_source;
    Qt::DropAction m_proposed;
    // Shift matters only together with the canvas's own drag and a proposed move; if one of the
    // three is missing, the drop becomes a paste.
    bool m_shift;
    WEXA_DROP_KIND m_kind;
  };
  const ROW rows[] = {
      {"own node rows", true, true, WEXA_DRAG_SOURCE_OTHER, Qt::CopyAction, false, WEXA_DROP_NODE_ROWS},
      {"rows of another document", true, false, WEXA_DRAG_SOURCE_OTHER, Qt::CopyAction, false, WEXA_DROP_REFUSED},
      {"rows from another process", true, false, WEXA_DRAG_SOURCE_NONE, Qt::CopyAction, false, WEXA_DROP_REFUSED},
      {"the palette", false, false, WEXA_DRAG_SOURCE_PALETTE, Qt::CopyAction, false, WEXA_DROP_PALETTE},
      {"own drag with Shift", false, false, WEXA_DRAG_SOURCE_SELF, Qt::MoveAction, true, WEXA_DROP_MOVE},
      {"own drag without Shift", false, false, WEXA_DRAG_SOURCE_SELF, Qt::MoveAction, false, WEXA_DROP_PASTE},
      {"own drag proposing a copy", false, false, WEXA_DRAG_SOURCE_SELF, Qt::CopyAction, true, WEXA_DROP_PASTE},
      {"another widget's drag", false, false, WEXA_DRAG_SOURCE_OTHER, Qt::MoveAction, true, WEXA_DROP_PASTE},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    WEXA_DROP_STATE s;
    s.m_node_format = row.m_node_format;
    s.m_node_rows_ours = row.m_ours;
    s.m_source = row.m_source;
    s.m_proposed = row.m_proposed;
    s.m_shift = row.m_shift;
    EXPECT_EQ(wexa_canvas_drop_kind(s), row.m_kind);
  }
}

}  // namespace
