// The node table's pointer and keyboard: selection by the Shift and Ctrl
// rules, the small boxes of the cells, enable toggles and group expansion
// as undo steps, column resizing, the double click beside the table, the
// wheel and the keys; in the waveform column time bars added and dragged,
// zoom clicks and the zoom band.
#include "interact_fixture.h"

#include "view/table/wexa_edit.h"
#include "view/table/wexa_node_selection.h"

#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_action.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

std::vector<int> flags_of(const WEXA_NODE_SELECTION& selection, int count)
{
  std::vector<int> nodes;
  for (int node = 0; node < count; ++node)
    if (selection.is_selected(node))
      nodes.push_back(node);
  return nodes;
}

// Adds standalone nodes n0, n1, ... to the trigger.
void add_plain_nodes(KRN_TX_SESSION& session, int count)
{
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
  for (int i = 0; i < count; ++i)
  {
    const int row = trigger->insert_node(("n" + std::to_string(i)).c_str(), 4, KRN_TAP_PRE_SYNTHESIS, false);
    EXPECT_GE(row, 0);
    EXPECT_TRUE(trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER));
  }
}

}  // namespace

// ---------------------------------------------------------------- the click rules

TEST(NodeSelection, ClicksFollowTheShiftAndCtrlRules)
{
  struct CLICK
  {
    int m_node;
    bool m_shift;
    bool m_ctrl;
  };
  struct CASE
  {
    const char* m_name;
    int m_count;
    std::vector<CLICK> m_clicks;
    std::vector<int> m_selected;
    int m_anchor;
    int m_start_anchor = 0;
  };
  const CASE cases[] = {
      {"a plain click selects one node and makes it the anchor", 10, {{2, false, false}, {4, false, false}}, {4}, 4},
      {"Shift selects from the anchor and drops what was outside",
       10,
       {{7, false, false}, {2, false, true}, {4, true, false}},
       {2, 3, 4},
       2},
      {"Shift three rows further keeps the anchor", 10, {{3, false, false}, {6, true, false}}, {3, 4, 5, 6}, 3},
      {"Shift above the anchor", 10, {{5, false, false}, {1, true, false}}, {1, 2, 3, 4, 5}, 5},
      {"Ctrl adds to the selection", 10, {{1, false, false}, {5, false, true}}, {1, 5}, 5},
      {"a click below the rows selects nothing and anchors at the last node",
       10,
       {{12, false, false}, {8, true, false}},
       {8, 9},
       9},
      {"a click above the rows anchors at the first node", 10, {{-1, false, false}, {2, true, false}}, {0, 1, 2}, 0},
      {"an empty list: a Shift click after a click below writes nothing",
       0,
       {{0, false, false}, {3, true, false}},
       {},
       -1},
      {"an anchor past a list that shrank is cut to the list", 5, {{2, true, false}}, {2, 3, 4}, 9, 9},
      {"nodes past the table are never selected", 5000, {{4500, false, false}}, {}, 4500},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    WEXA_NODE_SELECTION selection;
    int anchor = c.m_start_anchor;
    for (const CLICK& click : c.m_clicks)
    {
      // A press clears the selection unless a modifier keeps it.
      if (!click.m_shift && !click.m_ctrl)
        selection.set_all(false);
      selection.click(click.m_node, c.m_count, &anchor, click.m_shift, click.m_ctrl);
      selection.save_press_selection();
    }
    EXPECT_EQ(flags_of(selection, std::max(c.m_count, WEXA_MAX_SELECTED_NODES)), c.m_selected);
    EXPECT_EQ(anchor, c.m_anchor);
  }
}

TEST(NodeSelection, CtrlTogglesAgainstTheSelectionAtThePress)
{
  WEXA_NODE_SELECTION selection;
  selection.set_selected(3, true);
  selection.save_press_selection();
  selection.select_by_modifiers(3, true, 10, false, true);
  EXPECT_FALSE(selection.is_selected(3));
  // With Shift the flag only grows.
  selection.select_by_modifiers(3, true, 10, true, false);
  EXPECT_TRUE(selection.is_selected(3));
  selection.select_by_modifiers(3, false, 10, true, false);
  EXPECT_TRUE(selection.is_selected(3));
  // Nothing at or past the node count.
  selection.select_by_modifiers(10, true, 10, false, false);
  EXPECT_FALSE(selection.is_selected(10));
}

// ---------------------------------------------------------------- clicks in the table

TEST_F(INTERACT_TEST, ClicksSelectNodesAndAClickBesideTheTableClearsThem)
{
  WEXA_VIEW* view = open_on_setup_page();
  struct STEP
  {
    const char* m_name;
    int m_node;  // the type column of the node; 99: below the table
    Qt::KeyboardModifiers m_modifiers;
    std::vector<int> m_selected;
    int m_anchor;
  };
  const STEP steps[] = {
      {"plain", 0, Qt::NoModifier, {0}, 0},
      {"Shift three rows further", 3, Qt::ShiftModifier, {0, 1, 2, 3}, 0},
      {"Ctrl on an unselected node", 5, Qt::ControlModifier, {0, 1, 2, 3, 5}, 5},
      {"Ctrl on a selected node", 2, Qt::ControlModifier, {0, 1, 3, 5}, 2},
      {"below the last row", 99, Qt::NoModifier, {}, 2},
      {"plain again", 4, Qt::NoModifier, {4}, 4},
  };
  for (const STEP& step : steps)
  {
    SCOPED_TRACE(step.m_name);
    const QRect last = cell(5, 0);
    click(step.m_node == 99 ? QPoint(last.center().x(), last.bottom() + 30) : centre(step.m_node, 0), step.m_modifiers);
    EXPECT_EQ(selected(), step.m_selected);
    EXPECT_EQ(view->get_anchor_node(), step.m_anchor);
  }
}

// Runs the view's drags without the window system, counting them.
class COUNTING_RUNNER : public WEXA_DRAG_RUNNER
{
public:
  Qt::DropAction run(QDrag*, Qt::DropActions actions) override
  {
    ++m_drags;
    m_actions = actions;
    return Qt::IgnoreAction;
  }
  int m_drags = 0;
  Qt::DropActions m_actions;
};

TEST_F(INTERACT_TEST, APressOnASelectedRowStartsADragAndAPlainClickThereKeepsThatNode)
{
  WEXA_VIEW* view = open_on_setup_page();
  COUNTING_RUNNER runner;
  view->set_drag_runner(&runner);
  select({0, 2, 5});
  click(2, 0);
  EXPECT_EQ(runner.m_drags, 1);
  // Only moves on the Setup page.
  EXPECT_EQ(runner.m_actions, Qt::DropActions(Qt::MoveAction));
  // No drag reached the view: the press was a click on one of several.
  EXPECT_EQ(selected(), (std::vector<int>{2}));
  EXPECT_EQ(view->get_edit(), nullptr);

  // A click on the name of the only selected node renames it.
  click(2, 2);
  EXPECT_EQ(runner.m_drags, 2);
  ASSERT_NE(view->get_edit(), nullptr);
  EXPECT_EQ(view->get_edit()->get_column(), 2);
  EXPECT_EQ(view->get_edit()->text(), QStringLiteral("count[2]"));

  // An unselected row: no drag.
  click(4, 0);
  EXPECT_EQ(runner.m_drags, 2);
  view->set_drag_runner(nullptr);
}

TEST_F(INTERACT_TEST, TheBoxesOfTheCellsAreHitWithinTheirBounds)
{
  WEXA_VIEW* view = open_on_setup_page();
  struct CASE
  {
    const char* m_name;
    int m_node;
    int m_column;
    int m_dx;  // from the box's corner named below
    int m_dy;
    bool m_left_top;  // the left/top corner, else the right/bottom one
    bool m_hit;
  };
  // The check box spans cx - 6 .. cx + 5 and cy - 6 .. cy + 5, the
  // expand box of a group row left + 5 .. left + 15 and cy - 5 .. cy + 5.
  const CASE cases[] = {
      {"check box, top left", 0, 5, 0, 0, true, true},
      {"check box, left of it", 0, 5, -1, 0, true, false},
      {"check box, above it", 0, 5, 0, -1, true, false},
      {"check box, bottom right", 0, 5, 0, 0, false, true},
      {"check box, right of it", 0, 5, 1, 0, false, false},
      {"check box, below it", 0, 5, 0, 1, false, false},
      {"expand box, top left", 1, 2, 0, 0, true, true},
      {"expand box, left of it", 1, 2, -1, 0, true, false},
      {"expand box, bottom right", 1, 2, 0, 0, false, true},
      {"expand box, below it", 1, 2, 0, 1, false, false},
      {"a standalone row has no expand box", 0, 2, 0, 0, true, false},
      {"the alias column has no box", 0, 1, 0, 0, true, false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    const QRect rect = cell(c.m_node, c.m_column);
    const int cx = (rect.left() + rect.right()) / 2;
    const int cy = (rect.top() + rect.bottom()) / 2;
    QPoint corner;
    if (c.m_column == 2)
      corner = c.m_left_top ? QPoint(rect.left() + 5, cy - 5) : QPoint(rect.left() + 15, cy + 5);
    else
      corner = c.m_left_top ? QPoint(cx - 6, cy - 6) : QPoint(cx + 5, cy + 5);
    EXPECT_EQ(view->hit_cell_box(c.m_node + 3, c.m_column, corner + QPoint(c.m_dx, c.m_dy), rect), c.m_hit);
  }
}

// ---------------------------------------------------------------- toggles as undo steps

TEST_F(INTERACT_TEST, EachEnableBoxTogglesItsRowInOneUndoStep)
{
  struct CASE
  {
    const char* m_name;
    int m_node;
    int m_column;
    // The row's members' flags after the toggle: data, trigger, storage, transition.
    std::function<bool(KRN_TX_TRIGGER*)> m_changed;
  };
  const CASE cases[] = {
      {"data enable of a node", 0, 5, [](KRN_TX_TRIGGER* t) { return t->get_capture_type(0) == KRN_CTYPE_TRIGGER; }},
      {"data enable of a partly enabled group enables every member", 1, 5,
       [](KRN_TX_TRIGGER* t)
       {
         return t->get_capture_type(2) == KRN_CTYPE_DATA_AND_TRIGGER && t->get_capture_type(3) == KRN_CTYPE_DATA &&
                t->get_capture_type(4) == KRN_CTYPE_DATA_AND_TRIGGER;
       }},
      // A node that takes no part in the trigger any more keeps no condition.
      {"trigger enable", 5, 6,
       [](KRN_TX_TRIGGER* t) { return t->get_capture_type(5) == KRN_CTYPE_NONE && t->get_condition(5, 0) == 0; }},
      {"storage-qualifier enable", 5, 7, [](KRN_TX_TRIGGER* t) { return !t->get_storage_enable(5); }},
      {"transition enable", 0, 8, [](KRN_TX_TRIGGER* t) { return !t->get_transition_enable(0); }},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    open_on_setup_page(1,
                       [](KRN_TX_SESSION& session)
                       {
                         KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
                         EXPECT_TRUE(trigger->set_storage_qualifier_type(KRN_SQTYPE_TRANSITIONAL));
                         EXPECT_TRUE(trigger->set_storage_enable(0, true));
                         EXPECT_TRUE(trigger->set_transition_enable(0, true));
                         // The group's members: data on, data off, data on.
                         EXPECT_TRUE(trigger->set_capture_type(3, KRN_CTYPE_NONE));
                       });
    instance()->clear_undo();
    const INSTANCE_SNAPSHOT before = saved_snapshot();
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    click(c.m_node, c.m_column);
    EXPECT_TRUE(c.m_changed(manager()->get_tx_trigger()));
    EXPECT_EQ(change_hints(spy), (HINTS{STEP_END | 0x20000005}));
    // A toggle is no selection.
    EXPECT_EQ(selected(), std::vector<int>{});
    expect_one_undo_step(before);
  }
}

TEST_F(INTERACT_TEST, ARefusedToggleFallsBackToTheSelection)
{
  open_on_setup_page();
  // Lock mode 1 keeps the enables as they are.
  manager()->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
  instance()->clear_undo();
  const int capture = manager()->get_tx_trigger()->get_capture_type(0);
  click(0, 5);
  EXPECT_EQ(manager()->get_tx_trigger()->get_capture_type(0), capture);
  EXPECT_FALSE(instance()->is_undo_available());
  EXPECT_EQ(selected(), (std::vector<int>{0}));
}

TEST_F(INTERACT_TEST, TheExpandBoxOpensAndClosesAGroupInOneUndoStep)
{
  WEXA_VIEW* view = open_on_setup_page();
  instance()->clear_undo();
  const INSTANCE_SNAPSHOT before = saved_snapshot();
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  const QRect group = cell(1, 2);
  click(QPoint(group.left() + 10, (group.top() + group.bottom()) / 2));
  EXPECT_FALSE(manager()->get_tx_trigger()->is_node_expanded(1));
  // Its members (node 2 on: row 5) no longer show.
  EXPECT_EQ(view->get_row_height(5), 0);
  EXPECT_EQ(change_hints(spy), HINTS{});
  expect_one_undo_step(before);
}

TEST_F(INTERACT_TEST, TheLevelEnableBoxTogglesTheLevelsPattern)
{
  WEXA_VIEW* view = open_on_setup_page();
  // The box is where the level header's painter puts it.
  QRect header;
  ASSERT_TRUE(view->get_cell_rect(2, 12, &header));
  QPoint in_box;
  for (int x = header.left(); x <= header.right() && in_box.isNull(); ++x)
    if (view->hit_cell_box(2, 12, QPoint(x, header.center().y()), header))
      in_box = QPoint(x + 2, header.center().y());
  ASSERT_FALSE(in_box.isNull());
  instance()->clear_undo();
  const INSTANCE_SNAPSHOT before = saved_snapshot();
  ASSERT_TRUE(manager()->is_pattern_enabled(0));
  select({0});
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  click(in_box);
  EXPECT_FALSE(manager()->is_pattern_enabled(0));
  // Outside the power-up view only the trigger-setup hint.
  EXPECT_EQ(change_hints(spy), (HINTS{0x20000001}));
  // A press in the band always clears the selection.
  EXPECT_EQ(selected(), std::vector<int>{});
  expect_one_undo_step(before);

  // Beside the box nothing toggles.
  instance()->clear_undo();
  click(QPoint(header.right() - 3, header.center().y()));
  EXPECT_FALSE(instance()->is_undo_available());
}

// ---------------------------------------------------------------- column resize

TEST_F(INTERACT_TEST, AHeaderBorderDragResizesItsColumnAndStoresTheWidths)
{
  WEXA_VIEW* view = open_on_setup_page();
  const QRect name = cell(-1, 2);
  const QPoint border(name.right() - 1, name.center().y());
  select({0});
  view->set_keyboard_modifiers(Qt::NoModifier);
  QTest::mouseMove(view, border);
  EXPECT_EQ(view->get_offered_cursor(), WEXA_VIEW_CURSOR_SPLIT);
  EXPECT_EQ(view->get_resize_column(), 2);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, border);
  // The press on a border clears the selection (Ctrl would keep it).
  EXPECT_EQ(selected(), std::vector<int>{});
  const int left = name.left();
  drag_to(QPoint(left + 200, border.y()));
  EXPECT_EQ(view->get_stored_column_width(2), 200);
  // Never narrower than 10 pixels.
  drag_to(QPoint(left + 3, border.y()));
  EXPECT_EQ(view->get_stored_column_width(2), 10);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(left + 3, border.y()));
  const std::vector<int> stored = session()->get_global_data_array("column width");
  ASSERT_EQ(stored.size(), 23u);
  EXPECT_EQ(stored[2], 10);
  EXPECT_EQ(stored[0], 34);
  EXPECT_EQ(stored[22], 78);
}

TEST_F(INTERACT_TEST, TheBorderAfterAHiddenColumnResizesTheShownColumnBeforeIt)
{
  WEXA_VIEW* view = open_on_setup_page();
  // Column 4 is hidden on the Setup page; the border between columns 3 and
  // 5 is column 3's from either side.
  ASSERT_EQ(view->get_column_width(4), 0);
  const QRect data = cell(-1, 5);
  QTest::mouseMove(view, QPoint(data.left() + 1, data.center().y()));
  EXPECT_EQ(view->get_offered_cursor(), WEXA_VIEW_CURSOR_SPLIT);
  EXPECT_EQ(view->get_resize_column(), 3);
}

// ---------------------------------------------------------------- double click

TEST_F(INTERACT_TEST, ADoubleClickBesideTheTableOpensTheNodeFinderInsideTheSuiteOnly)
{
  WEXA_VIEW* view = open_on_setup_page();
  QAction* finder = manager()->get_action(LMTQ_NODE_FINDER_ACTION);
  // Only the count below takes the action, not the manager's node finder.
  QObject::disconnect(finder, nullptr, manager(), nullptr);
  int opened = 0;
  QObject::connect(finder, &QAction::triggered, [&opened] { ++opened; });
  finder->setEnabled(true);
  const QRect last = cell(5, 0);
  const QPoint beside(last.center().x(), last.bottom() + 40);
  // (The release ends the gesture for the pointer tests that follow.)
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, beside);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, beside);
  EXPECT_EQ(opened, 1);
  // On a row: nothing.
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre(0, 0));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centre(0, 0));
  EXPECT_EQ(opened, 1);
  // The editor running stand-alone: nothing.
  m_frame->set_main_window(true);
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, beside);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, beside);
  EXPECT_EQ(opened, 1);
}

// ---------------------------------------------------------------- wheel and keys

TEST_F(INTERACT_TEST, TheWheelScrollsTheRowsOrWithCtrlTheTableAndTakesTheFocusFromTheEditor)
{
  WEXA_VIEW* view = open_on_setup_page(1, [](KRN_TX_SESSION& session) { add_plain_nodes(session, 60); });
  m_frame->resize(500, 800);
  pump();
  QScrollBar* vertical = view->get_vertical_scroll_bar();
  QScrollBar* horizontal = view->get_horizontal_scroll_bar();
  ASSERT_FALSE(vertical->isHidden());
  ASSERT_FALSE(horizontal->isHidden());
  auto wheel = [view](Qt::KeyboardModifiers modifiers)
  {
    const QPoint at = view->rect().center();
    QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    // As the window system delivers it: sendEvent would mark it as the
    // application's own.
    QSpontaneKeyEvent::setSpontaneous(&event);
    static_cast<QObject*>(view)->event(&event);
  };
  // From the middle of both bars, whichever way a turn goes.
  vertical->setValue(vertical->maximum() / 2);
  horizontal->setValue(horizontal->maximum() / 2);
  const int rows = vertical->value();
  const int pixels = horizontal->value();
  wheel(Qt::NoModifier);
  EXPECT_NE(vertical->value(), rows);
  EXPECT_EQ(horizontal->value(), pixels);
  const int turned = vertical->value();
  wheel(Qt::ControlModifier);
  EXPECT_NE(horizontal->value(), pixels);
  EXPECT_EQ(vertical->value(), turned);
  const int rows_now = vertical->value();

  // A wheel event the view sent itself is left alone.
  const QPoint at = view->rect().center();
  QWheelEvent own(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
  QApplication::sendEvent(view, &own);
  EXPECT_EQ(vertical->value(), rows_now);

  // The editor open: a turn takes the focus from it, which commits.
  vertical->setValue(0);
  pump();
  select({3});
  view->on_node_set_alias();
  ASSERT_NE(view->get_edit(), nullptr);
  ASSERT_TRUE(view->get_edit()->hasFocus());
  view->get_edit()->setText(QStringLiteral("scrolled"));
  wheel(Qt::NoModifier);
  pump();
  EXPECT_EQ(view->get_edit(), nullptr);
  QString alias;
  manager()->get_node_alias(3, &alias);
  EXPECT_EQ(alias, QStringLiteral("scrolled"));
}

TEST_F(INTERACT_TEST, KeysStepTheScrollBars)
{
  WEXA_VIEW* view = open_on_setup_page(1, [](KRN_TX_SESSION& session) { add_plain_nodes(session, 60); });
  m_frame->resize(500, 800);
  pump();
  focus_view();
  QScrollBar* vertical = view->get_vertical_scroll_bar();
  QScrollBar* horizontal = view->get_horizontal_scroll_bar();
  ASSERT_FALSE(vertical->isHidden());
  ASSERT_FALSE(horizontal->isHidden());
  struct CASE
  {
    Qt::Key m_key;
    Qt::KeyboardModifiers m_modifiers;
    int m_vertical;  // the values after the key, from 5 / 5; -1 the maximum
    int m_horizontal;
  };
  const CASE cases[] = {
      {Qt::Key_Down, Qt::NoModifier, 6, 5},      {Qt::Key_Up, Qt::NoModifier, 4, 5},
      {Qt::Key_Right, Qt::NoModifier, 5, 6},     {Qt::Key_Left, Qt::NoModifier, 5, 4},
      {Qt::Key_Home, Qt::NoModifier, 0, 5},      {Qt::Key_End, Qt::NoModifier, -1, 5},
      {Qt::Key_Home, Qt::ControlModifier, 5, 0}, {Qt::Key_End, Qt::ControlModifier, 5, -1},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_key);
    vertical->setValue(5);
    horizontal->setValue(5);
    QTest::keyClick(view, c.m_key, c.m_modifiers);
    EXPECT_EQ(vertical->value(), c.m_vertical < 0 ? vertical->maximum() : c.m_vertical);
    EXPECT_EQ(horizontal->value(), c.m_horizontal < 0 ? horizontal->maximum() : c.m_horizontal);
  }
  // A page is a page step of the rows.
  vertical->setValue(0);
  QTest::keyClick(view, Qt::Key_PageDown);
  EXPECT_EQ(vertical->value(), vertical->pageStep());
  QTest::keyClick(view, Qt::Key_PageUp);
  EXPECT_EQ(vertical->value(), 0);
}

TEST_F(INTERACT_TEST, TheDeleteKeyDeletesOnlyWhereTheMenuWould)
{
  struct CASE
  {
    const char* m_name;
    std::function<void(WEXA_TX_MANAGER*)> m_state;
    bool m_deletes;
  };
  const CASE cases[] = {
      {"all changes allowed", [](WEXA_TX_MANAGER*) {}, true},
      {"lock mode 1", [](WEXA_TX_MANAGER* m) { m->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false); }, false},
      {"acquiring", [](WEXA_TX_MANAGER* m) { m->set_instance_acq_state(0, WEXA_ACQ_STATE_WAITING_FOR_TRIGGER); },
       false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    open_on_setup_page();
    c.m_state(manager());
    instance()->clear_undo();
    const INSTANCE_SNAPSHOT before = saved_snapshot();
    select({0, 5});
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(manager()->get_node_count(-1), c.m_deletes ? 4 : 6);
    if (c.m_deletes)
    {
      EXPECT_EQ(change_hints(spy), (HINTS{STEP_END | 0x20000007}));
      EXPECT_EQ(selected(), std::vector<int>{});
      expect_one_undo_step(before);
    }
    else
    {
      EXPECT_FALSE(instance()->is_undo_available());
    }
    manager()->set_instance_acq_state(0, WEXA_ACQ_STATE_IDLE);
  }
}

// ---------------------------------------------------------------- show_node

TEST_F(INTERACT_TEST, ShowingANodeMakesItTheOnlySelectionAndOpensOnlyAClosedGroup)
{
  WEXA_VIEW* view = open_on_setup_page(1, [](KRN_TX_SESSION& session) { add_plain_nodes(session, 60); });
  select({0, 5});
  // A member of an open group: the group stays open.
  view->show_node(3);
  EXPECT_EQ(selected(), (std::vector<int>{3}));
  EXPECT_TRUE(manager()->get_tx_trigger()->is_node_expanded(1));
  // A member of a closed group: it opens.
  ASSERT_TRUE(manager()->get_tx_trigger()->toggle_node(1));
  view->invalidate_geometry();
  view->show_node(4);
  EXPECT_TRUE(manager()->get_tx_trigger()->is_node_expanded(1));
  EXPECT_EQ(selected(), (std::vector<int>{4}));
  // A node further down becomes the first node row shown.
  QScrollBar* vertical = view->get_vertical_scroll_bar();
  ASSERT_FALSE(vertical->isHidden());
  view->show_node(20);
  EXPECT_EQ(vertical->value(), std::min(20, vertical->maximum()));
}

// ---------------------------------------------------------------- the waveform column

namespace
{

// A capture of the small setup's four data bits, all low.
void add_quiet_capture(KRN_TX_SESSION& session, int depth)
{
  KRN_DATA_LOG* log = session.create_new_log(0);
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->allocate(4, depth));
  KRN_DATA_LOG_WRITER writer(log);
  for (int b = 0; b < 4; ++b)
    writer.set_connection_status(b, 1);
  log->set_data_trigger_position(depth / 2);
  log->set_data_available(true);
  log->set_global_temp(false);
}

}  // namespace

class WAVEFORM_MOUSE_TEST : public INTERACT_TEST
{
protected:
  WEXA_VIEW* open_capture(int depth)
  {
    WEXA_VIEW* view = open_setup(1, [depth](KRN_TX_SESSION& session) { add_quiet_capture(session, depth); });
    show_page(0);
    focus_view();
    view->set_keyboard_modifiers(Qt::NoModifier);
    return view;
  }
  // A point of the waveform column at a sample, in a row (band -3: the
  // time-bar band).
  QPoint at_sample(int sample, int node) const
  {
    return QPoint(view()->sample_to_x(sample) + 1, cell(node, WEXA_TABLE_WAVEFORM_COLUMN).center().y());
  }
  int visible_span() const
  {
    QScrollBar* bar = view()->get_horizontal_scroll_bar();
    return view()->get_zoom_end_sample() - (bar->isHidden() ? 0 : bar->value());
  }
};

TEST_F(WAVEFORM_MOUSE_TEST, AClickOnTheBandAddsABarAndADragMovesIt)
{
  WEXA_VIEW* view = open_capture(128);
  view->remove_all_time_bars();
  click(at_sample(40, -3));
  ASSERT_EQ(view->get_time_bar_count(), 1);
  EXPECT_EQ(view->get_time_bar(0), 40);
  EXPECT_EQ(instance()->get_position_data_array("timebars"), std::vector<int>{40});

  // The Value column shows now that there is a bar.
  pump();
  view->invalidate_geometry();
  // Over the bar the cursor offers to drag it; the bar follows the pointer.
  // (A move to where the pointer is already is no move.)
  const QPoint bar = at_sample(40, -3);
  QTest::mouseMove(view, bar + QPoint(0, 1));
  EXPECT_EQ(view->get_offered_cursor(), WEXA_VIEW_CURSOR_SIZE);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, bar);
  drag_to(at_sample(60, -3));
  EXPECT_EQ(view->get_time_bar(0), 60);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at_sample(60, -3));
  EXPECT_EQ(instance()->get_position_data_array("timebars"), std::vector<int>{60});

  // Dragged out of the column and let go there, the bar goes.
  QTest::mouseMove(view, at_sample(60, -3) + QPoint(0, 1));
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at_sample(60, -3));
  const QPoint outside = centre(-3, 2);
  drag_to(outside);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, outside);
  EXPECT_EQ(view->get_time_bar_count(), 0);
  EXPECT_TRUE(instance()->get_position_data_array("timebars").empty());
}

TEST_F(WAVEFORM_MOUSE_TEST, AShiftDragMovesEveryBarAndABarDroppedOnAnotherMergesUnlessItIsTheMaster)
{
  WEXA_VIEW* view = open_capture(128);
  view->remove_all_time_bars();
  for (int sample : {20, 40, 60})
    ASSERT_TRUE(view->add_time_bar(sample));
  pump();
  view->invalidate_geometry();
  const auto bars = [view]
  {
    std::vector<int> out;
    for (int i = 0; i < view->get_time_bar_count(); ++i)
      out.push_back(view->get_time_bar(i));
    return out;
  };
  // Moves the bar at one sample to another, with the modifiers held at the press.
  const auto drag_bar = [this, view](int from, int to, Qt::KeyboardModifiers modifiers)
  {
    QTest::mouseMove(view, at_sample(from, -3) + QPoint(0, 1));
    ASSERT_EQ(view->get_offered_cursor(), WEXA_VIEW_CURSOR_SIZE) << "no bar at " << from;
    view->set_keyboard_modifiers(modifiers);
    QTest::mousePress(view, Qt::LeftButton, modifiers, at_sample(from, -3));
    view->set_keyboard_modifiers(Qt::NoModifier);
    drag_to(at_sample(to, -3));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at_sample(to, -3));
  };
  drag_bar(40, 50, Qt::ShiftModifier);
  EXPECT_EQ(bars(), (std::vector<int>{30, 50, 70}));
  EXPECT_EQ(instance()->get_position_data_array("timebars"), (std::vector<int>{30, 50, 70}));
  // An ordinary bar let go on another goes into it.
  drag_bar(70, 50, Qt::NoModifier);
  EXPECT_EQ(bars(), (std::vector<int>{30, 50}));
  // The master let go on another bar: both stay there.
  drag_bar(30, 50, Qt::NoModifier);
  EXPECT_EQ(bars(), (std::vector<int>{50, 50}));
}

TEST_F(WAVEFORM_MOUSE_TEST, ClicksInTheWaveformsZoomInAndOutAndABandZoomsToItsSamples)
{
  WEXA_VIEW* view = open_capture(1024);
  view->on_fit_in_window();
  ASSERT_EQ(visible_span(), 1024);
  // A click: one step in, at the pointer.
  click(at_sample(300, 1));
  EXPECT_EQ(visible_span(), 512);
  // The right button: one step out.
  click(at_sample(300, 1), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(visible_span(), 1024);
  // With Shift held the cursor offers a step out, and a click takes it.
  click(at_sample(300, 1));
  ASSERT_EQ(visible_span(), 512);
  QMouseEvent shift_move(QEvent::MouseMove, at_sample(301, 1), view->mapToGlobal(at_sample(301, 1)), Qt::NoButton,
                         Qt::NoButton, Qt::ShiftModifier);
  QApplication::sendEvent(view, &shift_move);
  EXPECT_EQ(view->get_offered_cursor(), WEXA_VIEW_CURSOR_ZOOM_OUT);
  view->set_keyboard_modifiers(Qt::ShiftModifier);
  QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, at_sample(301, 1));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, at_sample(301, 1));
  view->set_keyboard_modifiers(Qt::NoModifier);
  EXPECT_EQ(visible_span(), 1024);

  // A band over about a hundred samples shows about those.
  const QPoint from = at_sample(100, 1);
  const QPoint to = at_sample(200, 3);
  QTest::mouseMove(view, from);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  drag_to(to);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_LE(visible_span(), 128);
  EXPECT_GE(visible_span(), 64);
  EXPECT_NEAR(view->get_horizontal_scroll_bar()->value(), 100, 2);

  // A press elsewhere that ends over the waveforms zooms nothing.
  const int span = visible_span();
  view->set_offered_cursor(WEXA_VIEW_CURSOR_ARROW);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre(0, 0));
  view->set_offered_cursor(WEXA_VIEW_CURSOR_ZOOM_IN);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at_sample(150, 1));
  EXPECT_EQ(visible_span(), span);
}

TEST_F(WAVEFORM_MOUSE_TEST, TheBandsSampleCountsOnlyForItsOwnContextMenu)
{
  WEXA_VIEW* view = open_capture(128);
  view->remove_all_time_bars();
  ASSERT_TRUE(view->add_time_bar(20));
  const QPoint bar = at_sample(20, -3);
  EXPECT_EQ(view->prepare_context_menu(bar), view->get_context_menu(23));
  EXPECT_EQ(view->get_context_sample(), 20);
  // The menu runs and closes: the frame's menus have no sample after it.
  QTimer::singleShot(0, [] { QApplication::activePopupWidget()->close(); });
  QContextMenuEvent event(QContextMenuEvent::Mouse, bar, view->mapToGlobal(bar));
  QApplication::sendEvent(view, &event);
  EXPECT_EQ(view->get_context_sample(), -1);
  view->on_update_waveform_menu();
  EXPECT_FALSE(manager()->get_action(LMTQ_DELETE_TIME_BAR_ACTION)->isEnabled());
}
