// Editing on the canvas through its events: the commands' enable rules as the
// updaters set them, the gestures (click, Ctrl-click, rubber band, move with
// its unwiring, connect with its junctions, the expand box), the keys, the
// internal drag and the drops of node rows and palette kinds, the clipboard,
// rename, and the snapshot undo: every edit is one undo step that undo and
// redo restore exactly, and marks the document modified.
#include "editing_fixture.h"

#include "advanced_trigger/canvas/wexa_operator_widget.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

namespace
{

// The commands of the context menu, in its order.
const LMTQ_ACTION_ENUM MENU_COMMANDS[] = {
    LMTQ_UNDO_ACTION,
    LMTQ_REDO_ACTION,
    LMTQ_CUT_ACTION,
    LMTQ_COPY_ACTION,
    LMTQ_PASTE_ACTION,
    LMTQ_DELETE_ACTION,
    LMTQ_SELECT_ALL_ACTION,
    LMTQ_ARRANGE_ALL_OBJECTS_ACTION,
    LMTQ_OBJECT_RENAME_ACTION,
    LMTQ_OBJECT_DETACH_ACTION,
    LMTQ_OBJECT_INSERT_ACTION,
    LMTQ_OBJECT_REMOVE_ACTION,
    LMTQ_OBJECT_APPEND_ACTION,
    LMTQ_OBJECT_MOVE_UP_ACTION,
    LMTQ_OBJECT_MOVE_DOWN_ACTION,
    LMTQ_OBJECT_EXPAND_ACTION,
    LMTQ_OBJECT_COLLAPSE_ACTION,
    LMTQ_OBJECT_PROPERTIES_ACTION,
};

}  // namespace

// ---------------------------------------------------------------- the enable table

TEST_F(EDIT_TEST, the_updaters_enable_the_commands_by_the_selection_and_the_state)
{
  // A column pairs one selection or state with the pattern of enabled commands it must give. The
  // set-ups are functions because they name objects that exist only after build(), which runs
  // after the table is declared.
  struct COLUMN
  {
    const char* m_name;
    std::function<void(EDIT_TEST*)> m_set_up;
    // Read by position against the command list above. "100010110000000000", for example, enables
    // Undo, Paste, Select All and Arrange and nothing else, so reordering MENU_COMMANDS means
    // reordering these digits too.
    const char* m_enabled;  // one digit a command, in the menu's order
  };
  // Undo Redo Cut Copy Paste Delete SelectAll Arrange Rename Detach Insert Remove
  // Append MoveUp MoveDown Expand Collapse Properties
  const COLUMN columns[] = {
      {"nothing selected", [](EDIT_TEST* t) { t->m_canvas->select_only(nullptr); }, "100010110000000000"},
      {"fixed selection (the result)", [](EDIT_TEST* t) { t->m_canvas->select_only(t->result()); },
       "100010111010100111"},
      {"with a parent (the node a)", [](EDIT_TEST* t) { t->select({"a"}); }, "101111111111111001"},
      {"with inputs (the And)", [](EDIT_TEST* t) { t->select({"logical_0"}); }, "101111111111111111"},
      {"read-only (acquiring)",
       [](EDIT_TEST* t)
       {
         // The selection matches the column before it, where seventeen of the eighteen commands
         // are on, so the zeros here come from the acquisition state alone.
         t->select({"logical_0"});
         t->m_manager->set_instance_acq_state(0, WEXA_ACQ_STATE_STARTED);
       },
       "000000000000000000"},
      {"lock mode 1",
       [](EDIT_TEST* t)
       {
         t->select({"logical_0"});
         t->m_manager->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
       },
       "100100111000000111"},
  };
  // Must come before the loop: the set-ups look up a, c and logical_0 by name.
  build();
  // Something to paste.
  select({"c"});
  const QPoint anchor(150, 460);
  // The copy fills the clipboard for the whole loop, so a 0 in the Paste place is caused by the
  // column's state and not by an empty clipboard.
  m_canvas->on_edit_copy(&anchor);
  for (const COLUMN& column : columns)
  {
    SCOPED_TRACE(column.m_name);
    column.m_set_up(this);
    // The set-up has to be done by now: opening the menu gives the enabled states that are read
    // from m_menu below.
    m_canvas->context_menu(QPoint(10, 40));
    ASSERT_EQ(m_menu.size(), 18);
    QString enabled;
    for (LMTQ_ACTION_ENUM id : MENU_COMMANDS)
    {
      // Asking for the key first matters, since value() on a missing action gives false and would
      // pass for a disabled command.
      ASSERT_TRUE(m_menu.contains(action(id))) << id;
      enabled += m_menu.value(action(id)) ? QLatin1Char('1') : QLatin1Char('0');
    }
    EXPECT_EQ(enabled, QString::fromLatin1(column.m_enabled));
    // State and lock outlive a column, so both go back here. Left acquiring, the canvas would give
    // zeros in the lock column as well. The selection needs no reset because the set-ups replace
    // it.
    m_manager->set_instance_acq_state(0, WEXA_ACQ_STATE_IDLE);
    m_manager->set_lock_mode(WEXA_LOCK_MODE_ALL, false);
  }
  // After an undo, Redo; at the first snapshot, no Undo.
  m_canvas->on_edit_undo();
  // One undo is enough to reach the first snapshot: binding took that one and build() added a
  // single step, while selecting, copying and opening menus added none.
  m_canvas->context_menu(QPoint(10, 40));
  EXPECT_FALSE(m_menu.value(action(LMTQ_UNDO_ACTION)));
  EXPECT_TRUE(m_menu.value(action(LMTQ_REDO_ACTION)));
}

// Power-up view and structural edits. The expected pattern is the one of the "lock mode 1" column,
// though the lock mode is never changed here: the view by itself imposes the same limits on
// commands, gestures and drops.
TEST_F(EDIT_TEST, the_power_up_view_allows_no_structural_command)
{
  ASSERT_TRUE(m_manager->enable_powerup_trigger(0, true));
  m_manager->set_instance(1);
  // Binds the canvas to the condition now shown, so that build() adds its objects there.
  bind();
  ASSERT_TRUE(m_canvas->is_power_up_view());
  build();
  select({"c"});
  const QPoint anchor(150, 460);
  // With c on the clipboard, the 0 for Paste can only come from the view.
  m_canvas->on_edit_copy(&anchor);
  select({"logical_0"});
  m_canvas->context_menu(QPoint(10, 40));
  QString enabled;
  for (LMTQ_ACTION_ENUM id : MENU_COMMANDS)
    enabled += m_menu.value(action(id)) ? QLatin1Char('1') : QLatin1Char('0');
  EXPECT_EQ(enabled, QStringLiteral("100100111000000111"));
  // Nor does a gesture or a drop change the wiring: a moved input keeps its parent.
  focus();
  const QPoint a = centre(named("a"));
  // 200 units to the left is far beyond the 30 at which an ordinary view still keeps the wire, so
  // the parent that remains shows that the view does not unwire.
  gesture(a, a + QPoint(-200, 0));
  EXPECT_EQ(named("a")->get_parent(), both());
  std::unique_ptr<QMimeData> rows(node_rows({3}));
  // The same kind of drop on empty space is accepted with a copy feedback in the normal view.
  EXPECT_EQ(drop_at(rows.get(), QPoint(600, 100)).m_feedback, Qt::IgnoreAction);
}

// The zoom actions are shared with the rest of the window, so their enabled state has to follow
// the canvas's focus. A higher level means a smaller picture: zooming out goes from 10 to 11.
TEST_F(EDIT_TEST, the_zoom_and_find_actions_serve_the_canvas_while_it_has_the_focus)
{
  build();
  focus();
  EXPECT_TRUE(action(LMTQ_ZOOM_OUT_ACTION)->isEnabled());
  action(LMTQ_ZOOM_OUT_ACTION)->trigger();
  EXPECT_EQ(m_canvas->get_zoom_level(), 11);
  QLineEdit other;
  other.show();
  // Qt gives keyboard focus only inside the active window, so the line edit's window is activated
  // before setFocus(), and the events are pumped to let the canvas see its focus go.
  QApplication::setActiveWindow(&other);
  other.setFocus();
  pump_events();
  // Stops here if the focus did not move, since the checks below would then say nothing about the
  // rule.
  ASSERT_FALSE(m_canvas->hasFocus());
  EXPECT_FALSE(action(LMTQ_ZOOM_OUT_ACTION)->isEnabled());
  // Triggering a disabled QAction does nothing, so the level must still be 11.
  action(LMTQ_ZOOM_OUT_ACTION)->trigger();
  EXPECT_EQ(m_canvas->get_zoom_level(), 11);
}

// ---------------------------------------------------------------- cursors and clicks

TEST_F(EDIT_TEST, the_hover_cursor_tells_what_a_press_would_do)
{
  build();
  focus();
  struct CASE
  {
    const char* m_name;
    QPoint m_at;
    Qt::KeyboardModifiers m_modifiers;
    Qt::CursorShape m_cursor;
  };
  // The points are worked out once, from the layout build() made. That holds for the whole table
  // because hovering moves no object.
  const CASE cases[] = {
      {"empty space", QPoint(700, 100), Qt::NoModifier, Qt::ArrowCursor},
      {"empty space with Alt", QPoint(700, 100), Qt::AltModifier, Qt::OpenHandCursor},
      {"an input: moves it", centre(named("a")), Qt::NoModifier, Qt::SizeAllCursor},
      {"an input with Ctrl: selects", centre(named("a")), Qt::ControlModifier, Qt::ArrowCursor},
      {"a root: moves its tree", centre(named("c")), Qt::NoModifier, Qt::OpenHandCursor},
      {"an output: connects", output(named("c")), Qt::NoModifier, Qt::CrossCursor},
      {"the expand box", both()->get_rect().topLeft() + QPoint(8, 10), Qt::NoModifier, Qt::ArrowCursor},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    hover(c.m_at, c.m_modifiers);
    EXPECT_EQ(m_canvas->cursor().shape(), c.m_cursor);
    // The shape is kept twice, on the widget and as one value shared by the object class, and the
    // two must agree after a hover.
    EXPECT_EQ(WEXA_OBJECT::get_cursor_shape(), int(c.m_cursor));
  }
  // Under a lock every object only moves.
  m_manager->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
  // This point gave the cross cursor in the table. With the open hand a press on an output would
  // move c's tree instead of drawing a wire.
  hover(output(named("c")));
  EXPECT_EQ(m_canvas->cursor().shape(), Qt::OpenHandCursor);
}

// Clicks, Ctrl-clicks and the distance that turns a Ctrl-press into a drag. The clipboard serves
// as the witness: it holds c from the start, and only an internal drag replaces it, so its content
// tells whether a drag began.
TEST_F(EDIT_TEST, a_click_selects_alone_and_a_ctrl_click_adds_without_a_drag_or_a_copy)
{
  build();
  focus();
  select({"c"});
  const QPoint anchor(150, 460);
  m_canvas->on_edit_copy(&anchor);
  ASSERT_EQ(m_canvas->get_clipboard().size(), 1);
  // Selecting is not an edit, so this count must be the same after the Ctrl-clicks.
  const int steps = snapshot_count();

  click(centre(named("a")), Qt::ControlModifier);
  EXPECT_TRUE(named("a")->is_selected());
  EXPECT_TRUE(named("c")->is_selected());
  // A small move below the drag distance is still a click.
  const QPoint b = centre(named("b"));
  hover(b, Qt::ControlModifier);
  press(b, Qt::ControlModifier);
  // A shift of (2, 1) has a Manhattan length of 3, under Qt's default start distance of 10.
  drag_to(b + QPoint(2, 1), Qt::ControlModifier);
  release(b + QPoint(2, 1), Qt::ControlModifier);
  EXPECT_EQ(m_drags, 0);
  EXPECT_TRUE(named("b")->is_selected());
  ASSERT_EQ(m_canvas->get_clipboard().size(), 1);
  EXPECT_EQ(m_canvas->get_clipboard().first()->get_name(), QStringLiteral("c"));
  // The three are c from the start, a from the first Ctrl-click and b from the second.
  EXPECT_EQ(m_canvas->get_selected_object_count(), 3);
  EXPECT_EQ(snapshot_count(), steps);

  // A plain click selects alone.
  click(centre(named("b")));
  EXPECT_EQ(m_canvas->get_selected_object_count(), 1);
  EXPECT_TRUE(named("b")->is_selected());
  // Past the drag distance the Ctrl-press becomes the internal drag, which copies what it
  // drags; without Ctrl the press moves the object.
  hover(b, Qt::ControlModifier);
  press(b, Qt::ControlModifier);
  // Exactly the start distance is already enough; the limit itself counts as a drag.
  drag_to(b + QPoint(QApplication::startDragDistance(), 0), Qt::ControlModifier);
  EXPECT_EQ(m_drags, 1);
  ASSERT_EQ(m_canvas->get_clipboard().size(), 1);
  // The drag has put b in the clipboard in place of c, which the small move above did not do.
  EXPECT_EQ(m_canvas->get_clipboard().first()->get_name(), QStringLiteral("b"));
  release(b, Qt::ControlModifier);
}

// The rubber band in both its modes. Touching is enough, an object need not lie inside the band,
// and the selection changes leave the undo steps alone.
TEST_F(EDIT_TEST, the_rubber_band_selects_what_it_touches_and_ctrl_toggles)
{
  build();
  focus();
  const int steps = snapshot_count();
  // The rectangles are copied before any gesture and stay valid, since a band moves nothing.
  const QRect a = named("a")->get_rect();
  const QRect b = named("b")->get_rect();
  // From empty space left of a and b down across both.
  gesture(QPoint(a.left() - 20, a.top() - 5), QPoint(a.left() + 10, b.bottom() - 2));
  EXPECT_TRUE(named("a")->is_selected());
  EXPECT_TRUE(named("b")->is_selected());
  // The band ends 10 units into a and b, short of the And to their right, so exactly two objects
  // are touched.
  EXPECT_EQ(m_canvas->get_selected_object_count(), 2);
  // Ctrl: the band over a alone turns a off and keeps b.
  gesture(QPoint(a.left() - 20, a.top() - 5), QPoint(a.left() + 10, a.top() + 2), Qt::ControlModifier);
  // The second band reaches only 2 units below a's top and so misses b. Objects it touches are
  // toggled and the others keep their state, which is why b is still selected.
  EXPECT_FALSE(named("a")->is_selected());
  EXPECT_TRUE(named("b")->is_selected());
  // A click on empty space deselects.
  click(QPoint(700, 100));
  EXPECT_FALSE(m_canvas->has_selection());
  EXPECT_EQ(snapshot_count(), steps);
}

// ---------------------------------------------------------------- move and connect

TEST_F(EDIT_TEST, a_moved_input_is_unwired_past_its_reach)
{
  // a stands 30 units left of the And's left edge, its port 25 below a's centre line.
  struct CASE
  {
    // How far a is dragged, in canvas units; at zoom 10 one unit is one pixel.
    QPoint m_by;
    // Whether a is still an input of the And afterwards.
    bool m_keeps;
  };
  const CASE cases[] = {
      {QPoint(-30, 0), true}, {QPoint(-31, 0), false}, {QPoint(67, 0), true},  {QPoint(68, 0), false},
      {QPoint(0, 90), true},  {QPoint(0, 91), false},  {QPoint(0, -60), true}, {QPoint(0, -61), false},
  };
  build();
  focus();
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.m_by.x() << "," << c.m_by.y());
    const int index = m_canvas->get_undo_index();
    // Looked up again in each pass, because an undo may have rebuilt the objects since the last
    // one.
    const QPoint a = centre(named("a"));
    gesture(a, a + c.m_by);
    EXPECT_EQ(named("a")->get_parent() == both(), c.m_keeps);
    // One step in either outcome, also when the wire holds.
    EXPECT_EQ(m_canvas->get_undo_index(), index + 1);
    // Only a cut wire has to be undone. After a kept move the next case counts on a being laid out
    // at its place again: if the moves added up, 90 down, 60 up and 61 up would end only 31 above
    // the start, and the last case could not cut the wire.
    if (!c.m_keeps)
      m_canvas->on_edit_undo();
    ASSERT_EQ(named("a")->get_parent(), both());
  }
}

// Moving roots: a root dropped with its output on a port becomes an input there, and Alt over
// empty space moves the whole diagram.
TEST_F(EDIT_TEST, a_moved_root_carries_its_tree_and_wires_in_where_its_output_meets_a_port)
{
  build();
  focus();
  const QPoint c = centre(named("c"));
  // Its output onto the And's port.
  const QPoint port = both()->get_port_point(2);
  QRect out;
  named("c")->get_output_rect(&out);
  // Dragging shifts c as a whole, so the press point is shifted by the distance from c's output to
  // the port. The output's point is taken 5 units inside its right edge at half height, which
  // makes that point land exactly on the port.
  const QPoint to = c + (port - QPoint(out.right() - 5, (out.top() + out.bottom()) / 2));
  gesture(c, to, Qt::NoModifier, 4);
  EXPECT_EQ(named("c")->get_parent(), both());
  // a and b were there already, and c is the third.
  EXPECT_EQ(both()->get_input_count(), 3);
  // The whole diagram with Alt over empty space.
  const QPoint result_before = result()->get_position();
  gesture(QPoint(700, 80), QPoint(710, 100), Qt::AltModifier);
  // The pointer goes from (700, 80) to (710, 100), and the result, on which nothing was pressed,
  // moves by the same (10, 20).
  EXPECT_EQ(result()->get_position(), result_before + QPoint(10, 20));
}

// Wiring by dragging from an output. Where the widths of source and target differ, the canvas puts
// a junction between them. The test reads the parents upwards, from source to junction to target,
// because the junction is a new object to which no pointer exists beforehand.
TEST_F(EDIT_TEST, connecting_an_output_to_an_object_wires_it_in_with_the_junction_it_needs)
{
  build();
  WEXA_OBJECT* compare = make(WEXA_TYPE_COMPARISON, QPoint(500, 420));
  WEXA_OBJECT* bus = make(WEXA_TYPE_BUS, QPoint(100, 600));
  bus->set_expanded(true);
  bus->attach_input(node("d", QPoint(0, 0)), true);
  // The hand-made objects are named, laid out and saved as a step before the gestures, so that
  // output() and centre() read final positions and the gestures start from a saved state.
  m_canvas->assign_default_names();
  m_canvas->relayout_roots();
  m_canvas->save_undo_state(true);
  focus();

  // A single bit into a bus comparison: through a new Bus.
  gesture(output(named("c")), centre(compare), Qt::NoModifier, 3);
  WEXA_OBJECT* junction = named("c")->get_parent();
  // Stops before the pointer is used: without a wire c would have no parent.
  ASSERT_NE(junction, nullptr);
  EXPECT_EQ(junction->get_type(), WEXA_TYPE_BUS);
  EXPECT_EQ(junction->get_parent(), compare);
  // A bus into the And of bits: through a Reduction Or.
  gesture(output(bus), centre(both()), Qt::NoModifier, 3);
  WEXA_OBJECT* reduction = bus->get_parent();
  ASSERT_NE(reduction, nullptr);
  EXPECT_EQ(reduction->get_type(), WEXA_TYPE_REDUCTION);
  EXPECT_EQ(reduction->get_property().get_int_value(WEXA_INT_REDUCTION), 1);
  EXPECT_EQ(reduction->get_parent(), both());
  // The junction is named by the same edit that makes it.
  EXPECT_FALSE(reduction->get_name().isEmpty());
  // Onto an object that takes no inputs: nothing; through empty space the wire comes off.
  gesture(output(both()), centre(named("a")));
  EXPECT_EQ(both()->get_parent(), result());
  // The refused wire must also leave the target alone: a keeps its own parent.
  EXPECT_EQ(named("a")->get_parent(), both());
  gesture(output(both()), QPoint(700, 80));
  EXPECT_EQ(both()->get_parent(), nullptr);
}

TEST_F(EDIT_TEST, the_expand_box_collapses_and_expands_in_one_step_each)
{
  build();
  focus();
  // Read once and used for both clicks, which works only as long as collapsing leaves the And's
  // top left corner in place.
  const QPoint box = both()->get_rect().topLeft() + QPoint(8, 10);
  const int steps = snapshot_count();
  click(box);
  EXPECT_FALSE(both()->is_expanded());
  // The inputs of a collapsed object stay in the condition and are only hidden.
  EXPECT_TRUE(named("a")->is_hidden());
  click(box);
  EXPECT_TRUE(both()->is_expanded());
  EXPECT_EQ(snapshot_count(), steps + 2);
}

TEST_F(EDIT_TEST, the_keys_run_the_commands_they_name)
{
  build();
  focus();
  select({"a"});
  key(Qt::Key_D);
  EXPECT_EQ(named("a")->get_parent(), nullptr);
  select({"b"});
  key(Qt::Key_Delete);
  EXPECT_EQ(named("b"), nullptr);
  select({"a"});
  // The dialog's answer has to be arranged before the key, because the insert opens the dialog
  // while the key is being handled.
  dialog_chooses_type(QStringLiteral("Logical Operator"));
  key(Qt::Key_I);
  // a was detached above, so a parent here can only be the block just inserted.
  ASSERT_NE(named("a")->get_parent(), nullptr);
  EXPECT_EQ(named("a")->get_parent()->get_type(), WEXA_TYPE_LOGICAL);
  WEXA_OBJECT* inserted = named("a")->get_parent();
  m_canvas->select_only(inserted);
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_FALSE(named("a")->get_parent()->is_expanded());
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_TRUE(named("a")->get_parent()->is_expanded());
  // Read-only, the keys do nothing.
  m_manager->set_instance_acq_state(0, WEXA_ACQ_STATE_STARTED);
  // Selecting still works while the instance acquires; only the edit is refused.
  select({"c"});
  key(Qt::Key_Delete);
  EXPECT_NE(named("c"), nullptr);
}

// ---------------------------------------------------------------- clipboard

TEST_F(EDIT_TEST, paste_names_the_copies_anew_and_wires_them_only_where_they_fit)
{
  build();
  select({"logical_0", "a", "b"});
  const QPoint anchor = centre(both());
  // The anchor is the point that will lie under the paste position, so copies are shifted by the
  // paste point minus the anchor.
  m_canvas->on_edit_copy(&anchor);
  // The And and its two nodes, the copies anchored at the point.
  ASSERT_EQ(m_canvas->get_clipboard().size(), 3);
  const QPoint below = anchor + QPoint(0, 300);
  m_canvas->on_edit_paste(&below);
  // Six objects and three copies. Copied nodes keep their names, which stand for signals and may
  // occur twice, while the copied And gets the next free number, logical_1.
  EXPECT_EQ(names(), (QStringList{"", "a", "a", "b", "b", "c", "condition_0", "logical_0", "logical_1"}));
  WEXA_OBJECT* copy = named("logical_1");
  ASSERT_NE(copy, nullptr);
  // The copy's parent, the result, was not copied with it, and the paste point is away from other
  // objects, so it stays a root.
  EXPECT_EQ(copy->get_parent(), nullptr);
  EXPECT_EQ(copy->get_position(), both()->get_position() + QPoint(0, 300));
  EXPECT_EQ(copy->get_trigger_object(), condition());
  EXPECT_EQ(copy->get_owner().get_view(), m_canvas.get());

  // Onto a node (no inputs) the copies stay unwired; onto the result (full) too.
  select({"c"});
  const QPoint at_c = centre(named("c"));
  // Replaces the And and its nodes in the clipboard, so the pastes below bring one c each.
  m_canvas->on_edit_copy(&at_c);
  const QPoint on_a = centre(named("a"));
  m_canvas->on_edit_paste(&on_a);
  // Checks the original c and its copy alike, since both carry the name.
  for (WEXA_OBJECT* object : *objects())
    EXPECT_TRUE(object->get_name() != QStringLiteral("c") || object->get_parent() == nullptr);
  const QPoint on_result = centre(result());
  m_canvas->on_edit_paste(&on_result);
  // The And already fills the result's one input.
  EXPECT_EQ(result()->get_input_count(), 1);
  // Onto the And: wired in as its next input.
  const QPoint on_and = centre(both());
  m_canvas->on_edit_paste(&on_and);
  // The And takes further inputs, so the same clipboard that stayed loose above is now wired in
  // beside a and b.
  EXPECT_EQ(both()->get_input_count(), 3);
}

// Three objects are selected, c with the two fixed ones. Copy and Delete must skip the fixed ones
// and still act on c, instead of refusing the whole selection.
TEST_F(EDIT_TEST, the_result_and_the_routed_condition_are_neither_copied_nor_deleted)
{
  build();
  select({"c"});
  of_type(WEXA_TYPE_ROUTED_CONDITION)->set_selected(true, true);
  result()->set_selected(true, true);
  const QPoint anchor(0, 0);
  m_canvas->on_edit_copy(&anchor);
  ASSERT_EQ(m_canvas->get_clipboard().size(), 1);
  m_canvas->on_edit_delete();
  EXPECT_NE(of_type(WEXA_TYPE_ROUTED_CONDITION), nullptr);
  EXPECT_NE(result(), nullptr);
  EXPECT_EQ(named("c"), nullptr);
}

// ---------------------------------------------------------------- drops

TEST_F(EDIT_TEST, the_drag_feedback_follows_the_source_and_the_target)
{
  build();
  focus();
  WEXA_OPERATOR_WIDGET palette(nullptr);
  std::unique_ptr<QMimeData> rows(node_rows({3}));
  // The same drag format and row as the accepted data, but with another document's mark in front.
  QMimeData foreign;
  foreign.setData(QString::fromLatin1(WEXA_NODE_DRAG_FORMAT), QByteArray("1:abc;3"));
  QMimeData text;
  text.setText(QStringLiteral("d"));
  struct CASE
  {
    const char* m_name;
    const QMimeData* m_data;
    // What the drag reports as its origin. The same text data is accepted with the palette's tree
    // here and refused with none, so the origin decides and not the data.
    QObject* m_source;
    QPoint m_at;
    Qt::DropAction m_feedback;
  };
  const CASE cases[] = {
      {"node rows over empty space", rows.get(), nullptr, QPoint(700, 100), Qt::CopyAction},
      {"node rows over the And", rows.get(), nullptr, centre(both()), Qt::LinkAction},
      {"node rows over the full result", rows.get(), nullptr, centre(result()), Qt::IgnoreAction},
      {"node rows of another document", &foreign, nullptr, QPoint(700, 100), Qt::IgnoreAction},
      {"a palette kind", &text, palette.get_tree(), QPoint(700, 100), Qt::CopyAction},
      {"text from elsewhere, nothing copied", &text, nullptr, QPoint(700, 100), Qt::IgnoreAction},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    m_source = c.m_source;
    // Both actions are offered so that the canvas can choose: copy for new loose objects, link
    // where the drop would wire them in.
    EXPECT_EQ(drop_at(c.m_data, c.m_at, Qt::CopyAction | Qt::LinkAction, Qt::NoModifier, false).m_feedback,
              c.m_feedback);
  }
  // The selection shows where a drop would wire in.
  m_source = nullptr;
  // The highlight does not depend on the link action being offered; here only copying is.
  drop_at(rows.get(), centre(both()), Qt::CopyAction, Qt::NoModifier, false);
  EXPECT_TRUE(both()->is_selected());
  EXPECT_EQ(m_canvas->get_selected_object_count(), 1);
}

// Scrolling at the edges during drops and gestures. One event moves a bar by at most one step. A
// drop drag in a corner moves both bars at once, whereas a rubber band moves down first and leaves
// the horizontal bar until the vertical one is done.
TEST_F(EDIT_TEST, a_drag_or_a_gesture_at_an_edge_scrolls_one_step_per_event)
{
  build();
  focus();
  QScrollBar* v = m_canvas->get_vertical_scroll_bar();
  QScrollBar* h = m_canvas->get_horizontal_scroll_bar();
  ASSERT_GT(v->maximum(), 2);
  ASSERT_GT(h->maximum(), 2);
  // From the middle a bar has room for a step either way, so a value that does not change means no
  // scrolling and not an end stop.
  v->setValue(v->maximum() / 2);
  h->setValue(h->maximum() / 2);
  // The area under the title strip and inside the bars, in widget pixels (zoom 10).
  const int top = WEXA_CANVAS_TITLE_HEIGHT;
  // A hidden bar takes no room, and the area then runs to the widget's own edge.
  const int bottom = h->isHidden() ? m_canvas->height() - 1 : h->geometry().top() - 1;
  const int right = v->isHidden() ? m_canvas->width() - 1 : v->geometry().left() - 1;
  std::unique_ptr<QMimeData> rows(node_rows({3}));
  struct CASE
  {
    const char* m_name;
    QPoint m_at;
    // The expected change of the vertical bar, then of the horizontal one, for a single event.
    int m_dv;
    int m_dh;
    bool m_refused;
  };
  const CASE cases[] = {
      {"in the middle", QPoint(right / 2, (top + bottom) / 2), 0, 0, false},
      {"near the bottom", QPoint(right / 2, bottom - 4), 1, 0, false},
      {"near the top", QPoint(right / 2, top + 4), -1, 0, false},
      {"near the right", QPoint(right - 4, (top + bottom) / 2), 0, 1, false},
      {"near the left", QPoint(4, (top + bottom) / 2), 0, -1, false},
      {"in the bottom right corner", QPoint(right - 4, bottom - 4), 1, 1, false},
      {"on the title strip", QPoint(right / 2, top - 5), 0, 0, true},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Read again for each case, since the steps of earlier cases stay in the bars.
    const int v0 = v->value();
    const int h0 = h->value();
    const DROP drop = drop_at(rows.get(), c.m_at, Qt::CopyAction, Qt::NoModifier, false);
    EXPECT_EQ(v->value(), v0 + c.m_dv);
    EXPECT_EQ(h->value(), h0 + c.m_dh);
    // Only the title strip refuses the drop. It lies above the canvas area, so it does not count
    // as the top edge band either.
    EXPECT_EQ(drop.m_feedback == Qt::IgnoreAction, c.m_refused);
  }
  // Where the view cannot scroll further, the edge band takes drops without scrolling.
  v->setValue(v->maximum());
  drop_at(rows.get(), QPoint(right / 2, bottom - 4), Qt::CopyAction, Qt::NoModifier, false);
  EXPECT_EQ(v->value(), v->maximum());

  // A rubber band dragged past the bottom right corner of the widget scrolls one step a
  // move, down before right; the scrolling takes no undo step.
  v->setValue(v->maximum() / 2);
  const int h0 = h->value();
  const int index = m_canvas->get_undo_index();
  const QPoint empty(right / 2, (top + bottom) / 2);
  hover(empty);
  press(empty);
  for (int i = 0; i < 3; ++i)
    drag_to(QPoint(m_canvas->width() + 20, m_canvas->height() + 20));
  // Three moves to the same point give three steps: it is the event that scrolls, not a change of
  // position.
  EXPECT_EQ(v->value(), v->maximum() / 2 + 3);
  EXPECT_EQ(h->value(), h0);
  release(QPoint(m_canvas->width() + 20, m_canvas->height() + 20));
  // The scrolling moved the objects, yet the undo position is still the one from before the press.
  EXPECT_EQ(m_canvas->get_undo_index(), index);
}

// The internal drag as copy and as move. A move adds the object at the new place and takes the old
// one away, and both parts must form one undo step. Undoing after each case gives the next the
// same start.
TEST_F(EDIT_TEST, the_internal_drag_copies_and_with_shift_moves_in_one_step)
{
  build();
  focus();
  struct CASE
  {
    const char* m_name;
    Qt::KeyboardModifiers m_modifiers;
    int m_c_count;
  };
  for (const CASE& c : {CASE{"plain: a copy", Qt::NoModifier, 2}, CASE{"Shift: a move", Qt::ShiftModifier, 1}})
  {
    SCOPED_TRACE(c.m_name);
    const int index = m_canvas->get_undo_index();
    const QString before = content();
    const QPoint from = centre(named("c"));
    // The target and modifiers are set before the press, because the drag runs to its end inside
    // internal_drag().
    drag_runs_to(QPoint(600, 150), c.m_modifiers);
    // Selects c alone, so that nothing else is dragged along.
    click(from);
    internal_drag(from);
    EXPECT_EQ(m_drags, 1);
    // Set back so that the second case can again expect exactly one.
    m_drags = 0;
    int count = 0;
    WEXA_OBJECT* moved = nullptr;
    for (WEXA_OBJECT* object : *objects())
      if (object->get_name() == QStringLiteral("c"))
      {
        ++count;
        // The drop is at x = 600 and the original c lies left of 400, which tells the two apart
        // when both exist.
        if (object->get_left() > 400)
          moved = object;
      }
    EXPECT_EQ(count, c.m_c_count);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->get_trigger_object(), condition());
    EXPECT_EQ(m_canvas->get_undo_index(), index + 1);
    // The routed condition keeps its texts through the rebuilt diagram.
    EXPECT_EQ(of_type(WEXA_TYPE_ROUTED_CONDITION)->get_conditions(), QStringLiteral("imbpm('y')"));
    m_canvas->on_edit_undo();
    EXPECT_EQ(content(), before);
  }
}

TEST_F(EDIT_TEST, dropped_node_rows_become_nodes_and_group_rows_buses)
{
  build();
  focus();
  // d, then the group of a and b (its row, then its members).
  ASSERT_TRUE(m_manager->group_node(0, 1));
  QList<int> group;
  QStringList rows;
  // Walks the whole table so that positions in rows equal row numbers; indexOf() below can then
  // serve as the row to drag.
  for (int row = 0; row < m_manager->get_node_count(); ++row)
  {
    QString name;
    KRN_DATA_NODE_DISPLAY_TYPE type = KRN_NTYPE_NODE;
    m_manager->get_node(row, &type, &name, nullptr, nullptr, nullptr, nullptr, nullptr, -100, nullptr);
    rows << name;
    // Either display state counts, as the test does not depend on how the table shows a new group.
    if (type == KRN_NTYPE_GROUP_EXPANDED || type == KRN_NTYPE_GROUP_COLLAPSED)
      group << row;
  }
  ASSERT_EQ(group.size(), 1) << rows.join(QLatin1Char(',')).toStdString();
  const int d = rows.indexOf(QStringLiteral("d"));
  ASSERT_GE(d, 0);

  const int steps = snapshot_count();
  std::unique_ptr<QMimeData> one(node_rows({d}));
  EXPECT_TRUE(drop_at(one.get(), centre(both())).m_dropped);
  WEXA_OBJECT* dropped = named("d");
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->get_parent(), both());
  EXPECT_EQ(snapshot_count(), steps + 1);

  // The group row alone: a Bus of all its members, collapsed, named by Paste.
  std::unique_ptr<QMimeData> bus(node_rows({group.first()}));
  EXPECT_TRUE(drop_at(bus.get(), QPoint(600, 120)).m_dropped);
  WEXA_OBJECT* made = nullptr;
  for (WEXA_OBJECT* object : *objects())
    if (object->get_type() == WEXA_TYPE_BUS)
      made = object;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->get_bus_name(), rows.at(group.first()));
  EXPECT_EQ(made->get_input_count(), 2);
  EXPECT_FALSE(made->is_expanded());
  EXPECT_FALSE(made->get_name().isEmpty());
  EXPECT_EQ(snapshot_count(), steps + 2);

  // Rows of another document are refused, and change nothing.
  WEXA_TX_MANAGER other(m_window.get());
  QMimeData foreign;
  foreign.setData(QString::fromLatin1(WEXA_NODE_DRAG_FORMAT), wexa_encode_node_drag(&other, {d}));
  const QString before = content();
  const DROP refused = drop_at(&foreign, QPoint(600, 300));
  EXPECT_EQ(refused.m_feedback, Qt::IgnoreAction);
  EXPECT_FALSE(refused.m_dropped);
  EXPECT_EQ(content(), before);
  EXPECT_EQ(snapshot_count(), steps + 2);
}

TEST_F(EDIT_TEST, a_dropped_palette_kind_becomes_a_new_object_wired_in_at_the_point)
{
  build();
  focus();
  WEXA_OPERATOR_WIDGET palette(nullptr);
  QTreeView* tree = palette.get_tree();
  const QStandardItemModel* model = qobject_cast<const QStandardItemModel*>(tree->model());
  // "Input Objects" / "Bit Value".
  const QStandardItem* inputs = model->item(1);
  const QStandardItem* bit = nullptr;
  for (int row = 0; row < inputs->rowCount(); ++row)
    if (inputs->child(row)->text() == QStringLiteral("Bit Value"))
      bit = inputs->child(row);
  ASSERT_NE(bit, nullptr);
  // The drop takes its kinds from the selected rows of the source tree. The same data object is
  // used for both drops below, and only the selection differs.
  tree->selectionModel()->select(bit->index(), QItemSelectionModel::ClearAndSelect);
  m_source = tree;
  QMimeData data;
  data.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
  const int steps = snapshot_count();
  EXPECT_TRUE(drop_at(&data, centre(both())).m_dropped);
  ASSERT_EQ(both()->get_input_count(), 3);
  WEXA_OBJECT* made = of_type(WEXA_TYPE_BIT_VALUE);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->get_parent(), both());
  EXPECT_FALSE(made->get_name().isEmpty());
  EXPECT_EQ(snapshot_count(), steps + 1);
  // A category row gives all its kinds.
  tree->selectionModel()->select(model->item(5)->index(), QItemSelectionModel::ClearAndSelect);
  EXPECT_TRUE(drop_at(&data, QPoint(650, 100)).m_dropped);
  int reductions = 0;
  for (const WEXA_OBJECT* object : *objects())
    reductions += object->get_type() == WEXA_TYPE_REDUCTION ? 1 : 0;
  EXPECT_EQ(reductions, 3);
}

// ---------------------------------------------------------------- rename and cancels

TEST_F(EDIT_TEST, rename_in_place_is_one_undo_step_and_marks_the_document)
{
  build();
  focus();
  select({"c"});
  clear_modified();
  const int steps = snapshot_count();
  m_canvas->on_rename();
  WEXA_RENAME_EDIT* edit = m_canvas->get_rename_edit();
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("start"));
  // Return is sent to the editor, not to the canvas, and commits the text.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &enter);
  EXPECT_EQ(named("c")->get_alias(), QStringLiteral("start"));
  EXPECT_EQ(snapshot_count(), steps + 1);
  EXPECT_TRUE(modified());
  // deleteLater() takes effect only once control is back in the event loop, so the test delivers
  // the deferred deletes itself before looking for the editor.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(m_canvas->get_rename_edit(), nullptr);
  // The same alias again is no step; an editor left open over an undone object writes nothing.
  m_canvas->commit_rename(named("c"), QStringLiteral("start"));
  EXPECT_EQ(snapshot_count(), steps + 1);
  m_canvas->on_rename();
  // QPointer turns null when the editor is destroyed, which lets the test check it without
  // touching a deleted object.
  QPointer<WEXA_RENAME_EDIT> open = m_canvas->get_rename_edit();
  m_canvas->on_edit_undo();
  EXPECT_EQ(named("c")->get_alias(), QString());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull());
}

TEST_F(EDIT_TEST, a_cancelled_insert_or_append_leaves_the_condition_and_the_steps_as_they_were)
{
  build();
  focus();
  // A change that no step holds: scrolling moves the objects.
  m_canvas->get_vertical_scroll_bar()->setValue(m_canvas->get_vertical_scroll_bar()->value() + 7);
  // The objects have now moved since the last snapshot. A cancel that simply restored that
  // snapshot would lose the scrolling and fail the content comparison below.
  m_canvas->on_scroll();
  struct CASE
  {
    const char* m_name;
    std::function<void(EDIT_TEST*)> m_run;
  };
  const CASE cases[] = {
      {"insert over a selection",
       [](EDIT_TEST* t)
       {
         t->select({"a", "b"});
         t->m_canvas->on_insert();
       }},
      {"append to a selection",
       [](EDIT_TEST* t)
       {
         t->select({"logical_0"});
         t->m_canvas->on_append();
       }},
      {"insert by a double click on empty space",
       [](EDIT_TEST* t)
       {
         t->m_canvas->select_only(nullptr);
         // The fixture's cursor is put at the event's point, so both name the same place.
         t->m_cursor = QPoint(700, 100);
         QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(700, 100),
                           QPointF(t->m_canvas->mapToGlobal({700, 100})), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
         QCoreApplication::sendEvent(t->m_canvas.get(), &event);
       }},
      {"properties cancelled",
       [](EDIT_TEST* t)
       {
         t->select({"a"});
         t->m_canvas->on_properties();
       }},
  };
  m_dialog = [](WEXA_OBJECT_PROPERTIES_DLG* dialog)
  {
    dialog->reject();
    return false;
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Without this count a command that never opened its dialog would pass as a clean cancel.
    const int dialogs = m_dialogs;
    const QString before = content();
    const int steps = snapshot_count();
    const int index = m_canvas->get_undo_index();
    c.m_run(this);
    EXPECT_EQ(m_dialogs, dialogs + 1);
    EXPECT_EQ(content(), before);
    EXPECT_EQ(snapshot_count(), steps);
    EXPECT_EQ(m_canvas->get_undo_index(), index);
    // Checks that the objects still belong to the condition, since a cancelled edit may have
    // worked on copies of them.
    for (const WEXA_OBJECT* object : *objects())
      EXPECT_EQ(object->get_trigger_object(), condition());
  }
}

// ---------------------------------------------------------------- one edit, one step

struct EDIT_CASE
{
  // Also becomes part of the test's name, so the names must still differ once other characters are
  // turned into underscores.
  const char* m_name;
  // A plain function pointer, so the lambdas of the table must capture nothing and get what they
  // need through the fixture.
  void (*m_run)(EDIT_TEST* test);
};

// GoogleTest finds this by its name and argument type and prints the case's name; otherwise it
// would dump the struct's bytes.
void PrintTo(const EDIT_CASE& c, std::ostream* os) { *os << c.m_name; }

// Carries one edit as a parameter on the editing fixture. The same round trip then covers the
// whole table: run, undo, redo, with contents, step count, modified mark and ownership checked on
// the way.
class UNDO_TEST : public EDIT_TEST, public ::testing::WithParamInterface<EDIT_CASE>
{
};

TEST_P(UNDO_TEST, the_edit_is_one_step_that_undo_and_redo_restore_exactly)
{
  build();
  focus();
  // Dialogs accept what the case set up, or choose a Bit Value for a new object.
  m_dialog = [](WEXA_OBJECT_PROPERTIES_DLG* dialog)
  {
    // The cases share one handler: insert, append and the double click open the dialog for a new
    // object, properties opens it for existing ones.
    if (dialog->is_new_object())
    {
      QComboBox* combo = dialog->get_general()->get_type_combo();
      combo->setCurrentIndex(combo->findText(QStringLiteral("Bit Value")));
    }
    else
      dialog->get_general()->get_alias_edit()->setText(QStringLiteral("edited"));
    dialog->accept();
    return dialog->result() == QDialog::Accepted;
  };
  clear_modified();
  const QString before = content();
  const int index = m_canvas->get_undo_index();
  GetParam().m_run(this);
  // A failed ASSERT in a helper leaves only that helper, so the test has to stop itself here.
  ASSERT_FALSE(HasFatalFailure());
  const QString after = state();
  EXPECT_NE(content(), before) << "the edit changed nothing";
  EXPECT_EQ(m_canvas->get_undo_index(), index + 1);
  // The position counts from 0. With index 1 before the edit it is 2 afterwards, and there are 3
  // snapshots. One more would be an extra step or a leftover redo.
  EXPECT_EQ(snapshot_count(), index + 2);
  // The snapshot must hold the finished edit, so it has to be taken after the last change and not
  // before it.
  EXPECT_EQ(snapshot(index + 1), after);
  EXPECT_TRUE(modified());
  for (const WEXA_OBJECT* object : *objects())
  {
    EXPECT_EQ(object->get_trigger_object(), condition());
    EXPECT_EQ(object->get_owner().get_view(), m_canvas.get());
  }

  // Cleared again before the undo and before the redo, so that each has to set the mark itself.
  clear_modified();
  m_canvas->on_edit_undo();
  EXPECT_EQ(content(), before);
  EXPECT_TRUE(modified());
  for (const WEXA_OBJECT* object : *objects())
    EXPECT_EQ(object->get_trigger_object(), condition());
  EXPECT_EQ(of_type(WEXA_TYPE_ROUTED_CONDITION)->get_conditions(), QStringLiteral("imbpm('y')"));
  clear_modified();
  m_canvas->on_edit_redo();
  EXPECT_EQ(state(), after);
  EXPECT_TRUE(modified());
  // Undo and redo only move the position; neither adds a snapshot.
  EXPECT_EQ(snapshot_count(), index + 2);
}

// The edits for UNDO_TEST, run on the diagram build() makes. An entry must change the content and
// take exactly one step, so moves go the way that has room: b up and a down both swap the And's
// inputs.
const EDIT_CASE EDIT_CASES[] = {
    {"delete",
     [](EDIT_TEST* t)
     {
       t->select({"c"});
       t->m_canvas->on_edit_delete();
     }},
    {"cut",
     [](EDIT_TEST* t)
     {
       t->select({"a"});
       t->m_canvas->on_edit_cut();
     }},
    {"paste",
     [](EDIT_TEST* t)
     {
       t->select({"c"});
       const QPoint anchor(150, 460);
       // Copying takes no step; only the paste counts.
       t->m_canvas->on_edit_copy(&anchor);
       const QPoint at(150, 600);
       t->m_canvas->on_edit_paste(&at);
     }},
    {"paste into the And",
     [](EDIT_TEST* t)
     {
       t->select({"c"});
       const QPoint anchor(150, 460);
       t->m_canvas->on_edit_copy(&anchor);
       const QPoint at = EDIT_TEST::centre(t->both());
       t->m_canvas->on_edit_paste(&at);
     }},
    {"detach",
     [](EDIT_TEST* t)
     {
       t->select({"b"});
       t->m_canvas->on_detach();
     }},
    {"insert",
     [](EDIT_TEST* t)
     {
       t->select({"a", "b"});
       t->m_canvas->on_insert();
     }},
    {"append",
     [](EDIT_TEST* t)
     {
       t->select({"logical_0"});
       t->m_canvas->on_append();
     }},
    {"remove",
     [](EDIT_TEST* t)
     {
       t->select({"logical_0"});
       t->m_canvas->on_remove();
     }},
    {"move up",
     [](EDIT_TEST* t)
     {
       t->select({"b"});
       t->m_canvas->on_move_up();
     }},
    {"move down",
     [](EDIT_TEST* t)
     {
       t->select({"a"});
       t->m_canvas->on_move_down();
     }},
    {"collapse",
     [](EDIT_TEST* t)
     {
       t->select({"logical_0"});
       t->m_canvas->on_collapse();
     }},
    {"properties",
     [](EDIT_TEST* t)
     {
       // Two objects are edited in one dialog, and that still makes a single step.
       t->select({"a", "c"});
       t->m_canvas->on_properties();
     }},
    {"arrange all", [](EDIT_TEST* t) { t->m_canvas->on_edit_arrange_all_objects(); }},
    {"rename",
     [](EDIT_TEST* t)
     {
       t->select({"c"});
       t->m_canvas->commit_rename(t->named("c"), QStringLiteral("start"));
     }},
    {"a move that unwires",
     [](EDIT_TEST* t)
     {
       const QPoint a = EDIT_TEST::centre(t->named("a"));
       // 100 units to the left is well past the 30 that a wire still bears.
       t->gesture(a, a + QPoint(-100, 0));
     }},
    {"a connection", [](EDIT_TEST* t)
     { t->gesture(EDIT_TEST::output(t->named("c")), EDIT_TEST::centre(t->both()), Qt::NoModifier, 3); }},
    {"the expand box", [](EDIT_TEST* t) { t->click(t->both()->get_rect().topLeft() + QPoint(8, 10)); }},
    {"the Delete key",
     [](EDIT_TEST* t)
     {
       t->select({"c"});
       t->key(Qt::Key_Delete);
     }},
    {"a drop of a node row",
     [](EDIT_TEST* t)
     {
       std::unique_ptr<QMimeData> rows(t->node_rows({3}));
       EXPECT_TRUE(t->drop_at(rows.get(), QPoint(600, 100)).m_dropped);
     }},
    {"an internal drag with Shift",
     [](EDIT_TEST* t)
     {
       const QPoint from = EDIT_TEST::centre(t->named("c"));
       t->drag_runs_to(QPoint(600, 150), Qt::ShiftModifier);
       t->click(from);
       t->internal_drag(from);
       EXPECT_EQ(t->m_drags, 1);
     }},
    {"a double click on empty space",
     [](EDIT_TEST* t)
     {
       t->m_cursor = QPoint(700, 100);
       QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(700, 100), QPointF(t->m_canvas->mapToGlobal({700, 100})),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
       QCoreApplication::sendEvent(t->m_canvas.get(), &event);
     }},
};

// Turns the case names into test names, which may hold only letters, digits and underscores:
// "paste into the And" becomes "paste_into_the_And".
INSTANTIATE_TEST_SUITE_P(EDITS, UNDO_TEST, ::testing::ValuesIn(EDIT_CASES),
                         [](const ::testing::TestParamInfo<EDIT_CASE>& info)
                         {
                           std::string name = info.param.m_name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });

// A setting has one value for normal use and one for power-up. Edited in the power-up view, only
// the latter may change, and undo and redo must carry it.
TEST_F(EDIT_TEST, the_power_up_bank_is_undone_on_its_own_view)
{
  ASSERT_TRUE(m_manager->enable_powerup_trigger(0, true));
  build();
  m_manager->set_instance(1);
  bind();
  ASSERT_TRUE(m_canvas->is_power_up_view());
  // A bit value whose power-up setting changes through the dialog.
  WEXA_OBJECT* value = make(WEXA_TYPE_BIT_VALUE, QPoint(600, 100));
  m_canvas->assign_default_names();
  m_canvas->save_undo_state(true);
  // Holds the object's name, by which it is found again after the dialog, and not a setting of the
  // normal bank.
  const QString normal = value->get_property().get_string(WEXA_TEXT_NAME);
  m_canvas->select_only(value);
  m_dialog = [](WEXA_OBJECT_PROPERTIES_DLG* dialog)
  {
    WEXA_PARAMETER_WIDGET* parameters = dialog->get_parameters();
    QStandardItemModel* rows = parameters->get_view()->get_model();
    for (int row = 0; row < rows->rowCount(); ++row)
      if (parameters->get_row_parameter(row) == WEXA_INT_BIT_VALUE)
      {
        parameters->get_view()->selectRow(row);
        EXPECT_TRUE(parameters->get_setting_combo()->isEnabled());
        parameters->get_setting_combo()->setCurrentIndex(1);
      }
    dialog->accept();
    return true;
  };
  const QString before = content();
  // The normal bank's value before the edit, to show later that the dialog left it alone.
  const int low = value->get_property().int_cell(WEXA_INT_BIT_VALUE, WEXA_PROPERTY_BANK_NORMAL).m_value;
  ASSERT_TRUE(m_canvas->open_properties(0, false));
  // Found again by name instead of using the old pointer, which an edit may have replaced.
  WEXA_OBJECT* edited = named(normal);
  ASSERT_NE(edited, nullptr);
  EXPECT_NE(edited->get_property().int_cell(WEXA_INT_BIT_VALUE, WEXA_PROPERTY_BANK_POWER_UP).m_value,
            edited->get_property().int_cell(WEXA_INT_BIT_VALUE, WEXA_PROPERTY_BANK_NORMAL).m_value);
  EXPECT_EQ(edited->get_property().int_cell(WEXA_INT_BIT_VALUE, WEXA_PROPERTY_BANK_NORMAL).m_value, low);
  const QString after = state();
  m_canvas->on_edit_undo();
  EXPECT_EQ(content(), before);
  m_canvas->on_edit_redo();
  EXPECT_EQ(state(), after);
}

// The limit on undo steps. Binding and build() leave 2 snapshots, and 250 moves make 252, so 52
// must go: those 2 and the first 50 moves. The oldest one left comes from i = 50, with c at 100 +
// 50 = 150.
TEST_F(EDIT_TEST, the_snapshots_stop_at_200_and_the_oldest_go)
{
  build();
  for (int i = 0; i < 250; ++i)
  {
    named("c")->set_position(100 + i, 450);
    m_canvas->save_undo_state(true);
  }
  EXPECT_EQ(snapshot_count(), 200);
  EXPECT_EQ(m_canvas->get_undo_index(), 199);
  // The condition keeps the position for a later binding, so it has to follow when old snapshots
  // are dropped.
  EXPECT_EQ(*condition()->get_undo_position(), 199);
  for (int i = 0; i < 199; ++i)
    m_canvas->on_edit_undo();
  EXPECT_EQ(m_canvas->get_undo_index(), 0);
  // The oldest kept is the state after the 51st move.
  EXPECT_EQ(named("c")->get_left(), 150);
}
