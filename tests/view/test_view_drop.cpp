// The node table as a drag source and a drop target: where a drop lands,
// the view's own drags that move (or on the Data page copy) the selection
// in one undo step, node names dropped as text or as the host's instance
// lists, what comes from outside and is refused, the auto-scroll, and the
// drag data of instance lists read with care.
#include "interact_fixture.h"

#include "core/wexa_node_drag.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_data_transfer_manager.h>

#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>

#include <string>
#include <vector>

namespace
{

// Delivers the view's own drag as the window system would: enter, one
// move and the drop (or a leave) at one point.
class SCRIPTED_DRAG : public WEXA_DRAG_RUNNER
{
public:
  explicit SCRIPTED_DRAG(WEXA_VIEW* view) : m_view(view) {}

  // Stands in for the real drag loop and runs inside the view's press handling, so the drag is
  // over by the time the test's click returns. The result is the action the view settled on, or
  // IgnoreAction when the view refused an event or the drag was told to leave.
  Qt::DropAction run(QDrag* drag, Qt::DropActions actions) override
  {
    ++m_drags;
    // What the view offered is recorded before m_copy narrows it, so a test can check the full
    // offer even when the events allow a copy only.
    m_offered = actions;
    const QMimeData* data = drag->mimeData();
    m_format = data->formats().join(QLatin1Char(','));
    m_rows = data->data(QStringLiteral("WEXA_NODE_CLIPBOARD_FORMAT"));
    // With m_copy set the events allow nothing but a copy, so the view cannot settle on a move.
    const Qt::DropActions possible = m_copy ? Qt::DropActions(Qt::CopyAction) : actions;
    QDragEnterEvent enter(m_at, possible, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &enter);
    // A refusal here leaves m_marker at -2, since no move was sent.
    if (!enter.isAccepted())
      return Qt::IgnoreAction;
    QDragMoveEvent move(m_at, possible, data, Qt::LeftButton, Qt::NoModifier);
    // Starting from ignored, an accepted move can only be the view's own answer.
    move.ignore();
    QApplication::sendEvent(m_view, &move);
    // The marker has to be read between the move and the drop or leave, because it is gone once
    // the drag has ended.
    m_marker = m_view->get_drop_node();
    m_marker_before = m_view->is_drop_before();
    if (!move.isAccepted() || !m_drop)
    {
      QDragLeaveEvent leave;
      QApplication::sendEvent(m_view, &leave);
      return Qt::IgnoreAction;
    }
    QDropEvent drop(m_at, possible, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &drop);
    // Read from the event after delivery, as the view may change the action while it handles the
    // drop.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }

  WEXA_VIEW* m_view;
  // In the view's own coordinates, like the points given by cell() and centre().
  QPoint m_at;
  bool m_copy = false;
  // False ends the drag with a leave after the move, even when the view would have taken the drop.
  bool m_drop = true;
  int m_drags = 0;
  Qt::DropActions m_offered;
  QString m_format;
  // A copy of the bytes, so that a test can decode them after the drag and its mime data are gone.
  QByteArray m_rows;
  // The view reports -1 for no marker; -2 therefore tells a drag that got no further than the
  // enter from one whose move showed no marker.
  int m_marker = -2;
  bool m_marker_before = false;
};

// Sends a drag from outside the view: the enter, and the drop when the
// enter was accepted. Whether it was.
bool drop_from_outside(WEXA_VIEW* view, const QMimeData& data, Qt::DropActions actions = Qt::CopyAction)
{
  const QPoint at = view->rect().center();
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &enter);
  // False can mean a refused enter or an ignored drop; after a refused enter no drop is sent, just
  // as a window system would hold it back.
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  // Events sent by hand share nothing, so the action agreed at the enter has to be carried over to
  // the drop.
  drop.setDropAction(enter.dropAction());
  QApplication::sendEvent(view, &drop);
  return drop.isAccepted();
}

// One entry per row in list order. A group row counts as a row, so the small setup's trigger gives
// six names for its five nodes.
std::vector<std::string> names(KRN_TX_SIGNAL_NODES* list)
{
  std::vector<std::string> out;
  for (int row = 0; row < list->get_node_count(); ++row)
    out.push_back(list->get_node_name(row));
  return out;
}

}  // namespace

class DROP_TEST : public INTERACT_TEST
{
protected:
  // Asked of the manager at each call, so it follows a setup that was opened again within a loop.
  KRN_TX_TRIGGER* trigger() const { return manager()->get_tx_trigger(); }
};

// ---------------------------------------------------------------- where a drop lands

TEST_F(DROP_TEST, ADropLandsBeforeOrAfterTheRowUnderThePointer)
{
  WEXA_VIEW* view = open_on_setup_page();
  const QRect row2 = cell(2, 2);
  // Rows below zero are the header bands: -1 is band 2, the one right above row 0, and -3 is the
  // topmost.
  const QRect header = cell(-1, 2);
  struct CASE
  {
    const char* m_name;
    QPoint m_point;
    int m_node;
    bool m_before;
  };
  // The edges are tested from both sides: 6 pixels below the top is still before the row and 7 is
  // after it; bottom() - 5 starts the last six pixels, since bottom() is itself a pixel of the
  // row, and bottom() - 6 is just outside them. Below the table the result is 6, the row count,
  // and not 5, the last row.
  const CASE cases[] = {
      {"the upper part of a row: before it", QPoint(row2.center().x(), row2.top() + 6), 2, true},
      {"the middle: after it", QPoint(row2.center().x(), row2.top() + 7), 2, false},
      {"the lowest 6 pixels: before the next row", QPoint(row2.center().x(), row2.bottom() - 5), 3, true},
      {"just above them: after it", QPoint(row2.center().x(), row2.bottom() - 6), 2, false},
      {"the lowest pixels of band 2: before the first node", QPoint(header.center().x(), header.bottom() - 2), 0, true},
      {"below the last row: after the last node", QPoint(row2.center().x(), cell(5, 2).bottom() + 30), 6, false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Seeded with the wrong answer, so the check passes only if the call really writes the flag.
    bool before = !c.m_before;
    EXPECT_EQ(view->get_drop_position(c.m_point, &before), c.m_node);
    EXPECT_EQ(before, c.m_before);
  }
  // The upper bands give no node.
  bool before = false;
  EXPECT_LT(view->get_drop_position(centre(-3, 2), &before), 0);
}

// ---------------------------------------------------------------- the view's own drags

TEST_F(DROP_TEST, DraggingTheSelectionMovesItInOneUndoStep)
{
  WEXA_VIEW* view = open_on_setup_page();
  SCRIPTED_DRAG drag(view);
  view->set_drag_runner(&drag);
  // Emptied first, so that whatever can be undone afterwards comes from the drag.
  instance()->clear_undo();
  select({0});
  const INSTANCE_SNAPSHOT before = saved_snapshot();
  // Onto the middle of the last row: after it.
  drag.m_at = centre(5, 2);
  // Created after the selection was made, so only notices from the drag itself are counted.
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  // Row 0 is already selected, so pressing it starts the drag; the runner plays it to its end
  // before click returns.
  click(0, 0);
  EXPECT_EQ(drag.m_drags, 1);
  EXPECT_EQ(drag.m_format, QStringLiteral("WEXA_NODE_CLIPBOARD_FORMAT"));
  EXPECT_EQ(drag.m_marker, 5);
  EXPECT_FALSE(drag.m_marker_before);
  EXPECT_EQ(names(trigger()),
            (std::vector<std::string>{"count", "count[2]", "count[1]", "count[0]", "reset", "enable"}));
  // Exactly one notice for the whole move, with the step's end in it.
  EXPECT_EQ(change_hints(spy), (HINTS{STEP_END | 0x20000007}));
  EXPECT_EQ(selected(), std::vector<int>{});
  EXPECT_EQ(view->get_drop_node(), -1);
  expect_one_undo_step(before);
  // The runner is a local of the test while the view belongs to the fixture, so the view must let
  // go of it before it goes out of scope.
  view->set_drag_runner(nullptr);
}

TEST_F(DROP_TEST, TheMarkerIsNeverOnADraggedRowNorInsideAPlugInBus)
{
  struct CASE
  {
    const char* m_name;
    std::vector<int> m_selection;
    int m_node;  // the middle of its row: after it
    bool m_plugin_bus;
  };
  // Row 5 is itself part of the first selection. In the second case the point after row 2 lies
  // between count[2] and count[1], and row 1 is the bus's group row that gets the plug-in type.
  const CASE cases[] = {
      {"a selected row", {0, 5}, 5, false},
      {"between the members of a plug-in bus", {0}, 2, true},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Opened anew for each case, so the plug-in type set for one does not reach another.
    WEXA_VIEW* view =
        open_on_setup_page(1,
                           [&c](KRN_TX_SESSION& s)
                           {
                             if (c.m_plugin_bus)
                             {
                               EXPECT_TRUE(s.get_trigger_at(0)->set_group_display_type(1, KRN_GTYPE_PLUGIN));
                             }
                           });
    SCRIPTED_DRAG drag(view);
    view->set_drag_runner(&drag);
    instance()->clear_undo();
    select(c.m_selection);
    drag.m_at = centre(c.m_node, 2);
    click(c.m_selection.front(), 0);
    // -1 and not -2: the move was delivered and the view answered it without a marker.
    EXPECT_EQ(drag.m_marker, -1);
    EXPECT_FALSE(instance()->is_undo_available());
    view->set_drag_runner(nullptr);
  }
}

TEST_F(DROP_TEST, OnTheDataPageADragMayCopyTheSelection)
{
  WEXA_VIEW* view = open_on_setup_page();
  show_page(0);
  focus_view();
  SCRIPTED_DRAG drag(view);
  drag.m_copy = true;
  view->set_drag_runner(&drag);
  instance()->clear_undo();
  KRN_TX_SIGNAL_SET* signals = manager()->get_tx_signals();
  // This list has no group row for count, so its row numbers differ from the trigger's: count[1]
  // is row 2 here and row 3 there.
  ASSERT_EQ(names(signals), (std::vector<std::string>{"enable", "count[2]", "count[1]", "count[0]", "reset"}));
  select({0, 4});
  const INSTANCE_SNAPSHOT before = saved_snapshot();
  // Onto the upper part of count[1]: before it.
  const QRect target = cell(2, 2);
  // Three pixels below the top is within the part that means before the row.
  drag.m_at = QPoint(target.center().x(), target.top() + 3);
  // Pressing either selected row drags both; row 4 is used here, yet the copies keep the list
  // order, enable before reset.
  click(4, 0);
  // The view offers both actions on this page; it was the runner that cut the events down to a
  // copy.
  EXPECT_EQ(drag.m_offered, Qt::DropActions(Qt::CopyAction | Qt::MoveAction));
  // The originals stay and the two copies go in before count[1], so five rows become seven.
  EXPECT_EQ(names(signals),
            (std::vector<std::string>{"enable", "count[2]", "enable", "reset", "count[1]", "count[0]", "reset"}));
  expect_one_undo_step(before);
  view->set_drag_runner(nullptr);
}

TEST_F(DROP_TEST, ACopyThatWouldPassTheRowLimitStopsWithItsMessage)
{
  WEXA_VIEW* view = open_on_setup_page(
      1,
      [](KRN_TX_SESSION& s)
      {
        KRN_TX_TRIGGER* trigger = s.get_trigger_at(0);
        for (int i = 0; i < 2000; ++i)
          EXPECT_GE(trigger->insert_node(("n" + std::to_string(i)).c_str(), 4, KRN_TAP_PRE_SYNTHESIS, false), 0);
        // 2005 nodes; the signal set's list copied up to one row short
        // of its limit.
        KRN_TX_SIGNAL_SET* signals = s.get_signal_set_at(0);
        // Both ends of the range are included: rows 0 to 2004 are 2005 rows, copied before row
        // 2005, which makes 4010.
        EXPECT_GE(signals->copy_before_node(0, 2004, 2005, false), 0);
        // The last row copied is KRN_MAX_ROWS - 4012, so this adds KRN_MAX_ROWS - 4011 rows to the
        // 4010 and ends one short of the limit.
        EXPECT_GE(signals->copy_before_node(0, KRN_MAX_ROWS - 4010 - 2, 4010, false), 0);
        EXPECT_EQ(signals->get_node_count(), KRN_MAX_ROWS - 1);
      });
  show_page(0);
  focus_view();
  KRN_TX_SIGNAL_SET* signals = manager()->get_tx_signals();
  SCRIPTED_DRAG drag(view);
  drag.m_copy = true;
  view->set_drag_runner(&drag);
  // Two rows for one free place.
  select({0, 1});
  drag.m_at = centre(3, 2);
  // Has to be announced before the click, because the message comes up while the drop is being
  // handled.
  wexa_test::responder().expect(268181, MSG_ANSWER_OK);
  click(0, 0);
  // The copy is all or nothing: not even the one row that had room was added.
  EXPECT_EQ(signals->get_node_count(), KRN_MAX_ROWS - 1);
  // One row fits.
  select({0});
  click(0, 0);
  // The same drop point with a single row fills the list exactly to its limit, so the limit itself
  // is still allowed.
  EXPECT_EQ(signals->get_node_count(), KRN_MAX_ROWS);
  view->set_drag_runner(nullptr);
}

TEST_F(DROP_TEST, ADragThatEntersAndLeavesChangesNothing)
{
  WEXA_VIEW* view = open_on_setup_page();
  SCRIPTED_DRAG drag(view);
  view->set_drag_runner(&drag);
  // The drag enters and leaves: the press changed nothing.
  drag.m_drop = false;
  drag.m_at = centre(3, 2);
  select({0, 5});
  click(5, 0);
  // Pressing a selected row normally could narrow the selection to it; here both rows must still
  // be selected after the drag left.
  EXPECT_EQ(selected(), (std::vector<int>{0, 5}));
  // The drag carried the selected rows, for targets outside the table.
  QList<int> rows;
  // Decoding takes the manager as well as the bytes, and gives back row numbers rather than names.
  EXPECT_TRUE(wexa_decode_node_drag(drag.m_rows, manager(), &rows));
  EXPECT_EQ(rows, (QList<int>{0, 5}));
  view->set_drag_runner(nullptr);
}

// ---------------------------------------------------------------- drops from outside

TEST_F(DROP_TEST, NamesDroppedAsTextAreInsertedInOneUndoStep)
{
  open_on_setup_page();
  instance()->clear_undo();
  const INSTANCE_SNAPSHOT before = saved_snapshot();
  QMimeData data;
  // Two spaces, a tab and a closing line break: runs of white space part the names and the end
  // adds no empty one, so three names come out.
  data.setText(QStringLiteral("top|a  top|b\ttop|c\n"));
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  EXPECT_TRUE(drop_from_outside(view(), data));
  // Six rows, group row included, and the three new ones; the last name dropped is the last row,
  // so their order is kept.
  EXPECT_EQ(trigger()->get_node_count(), 9);
  EXPECT_EQ(std::string(trigger()->get_node_name(8)), "top|c");
  // The inserts' own notices join the step's one.
  EXPECT_EQ(change_hints(spy), (HINTS{STEP_END | 0x20000007}));
  expect_one_undo_step(before);
}

TEST_F(DROP_TEST, AnInstanceListDroppedOnTheDataPageShowsTheSetupPageAndInsertsTheNodes)
{
  open_on_setup_page();
  show_page(0);
  instance()->clear_undo();
  QMimeData data;
  LMTQ_INSTANCE_NAME_LIST list;
  list.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|x"), LMTQ_INAME_KIND_NODE, 0));
  list.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|bus"), LMTQ_INAME_KIND_BUS, 0, {1, 0}));
  LMTQ_DATA_TRANSFER_MANAGER::get_instance()->set_instance_name_list_transfer_data(&data, list);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  EXPECT_TRUE(drop_from_outside(view(), data));
  EXPECT_EQ(instance()->get_position_data("active tab"), 1);
  // Must hold before first() is called below, which needs a list that is not empty.
  ASSERT_FALSE(spy.isEmpty());
  // Only the first notice is looked at here; the number of notices is left open.
  EXPECT_EQ(static_cast<unsigned>(spy.first().at(1).toInt()), 0x20000041u);
  // A node and a bus of two bits with its group row.
  EXPECT_EQ(trigger()->get_node_count(), 6 + 1 + 3);
  EXPECT_TRUE(instance()->is_undo_available());
}

TEST_F(DROP_TEST, DroppedNamesStopAtTheNodeLimitWithItsMessage)
{
  struct CASE
  {
    const char* m_name;
    // Fills the mime data in the form under test, so both forms run through the same checks.
    std::function<void(QMimeData*)> m_fill;
  };
  const CASE cases[] = {
      {"names as text", [](QMimeData* data) { data->setText(QStringLiteral("top|a top|b top|c")); }},
      {"an instance list",
       [](QMimeData* data)
       {
         LMTQ_INSTANCE_NAME_LIST list;
         for (const char* name : {"top|a", "top|b", "top|c"})
           list.append(LMTQ_INSTANCE_NAME(QString::fromLatin1(name), LMTQ_INAME_KIND_NODE, 0));
         LMTQ_DATA_TRANSFER_MANAGER::get_instance()->set_instance_name_list_transfer_data(data, list);
       }},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Two nodes short of the limit: the small setup's five and 2041 more.
    open_on_setup_page(
        1,
        [](KRN_TX_SESSION& s)
        {
          KRN_TX_TRIGGER* trigger = s.get_trigger_at(0);
          for (int i = 0; i < 2041; ++i)
            EXPECT_GE(trigger->insert_node(("n" + std::to_string(i)).c_str(), 4, KRN_TAP_PRE_SYNTHESIS, false), 0);
        });
    // Wires leave out the group row that get_node_count includes, which is why the limit is
    // checked with this count and the row positions below with the other.
    ASSERT_EQ(trigger()->get_wire_count(), 2046);
    instance()->clear_undo();
    QMimeData data;
    c.m_fill(&data);
    wexa_test::responder().expect(268068, MSG_ANSWER_OK);
    // The drop counts as accepted although only part of it fits: 2046 and two of the three names
    // make 2048. Unlike the row copy on the Data page, what fits is kept, and it can be undone.
    EXPECT_TRUE(drop_from_outside(view(), data));
    EXPECT_EQ(trigger()->get_wire_count(), 2048);
    const int rows = trigger()->get_node_count();
    EXPECT_EQ(std::string(trigger()->get_node_name(rows - 2)), "top|a");
    EXPECT_EQ(std::string(trigger()->get_node_name(rows - 1)), "top|b");
    EXPECT_TRUE(instance()->is_undo_available());
  }
}

TEST_F(DROP_TEST, DropsFromOutsideAreRefusedWhereTheyCannotBeTaken)
{
  struct CASE
  {
    const char* m_name;
    // Applied once the setup is open, so that opening and its preparation are not affected by the
    // lock mode.
    std::function<void(WEXA_TX_MANAGER*)> m_state;
    const char* m_format;
    Qt::DropActions m_actions;
  };
  const CASE cases[] = {
      {"lock mode 1", [](WEXA_TX_MANAGER* m) { m->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false); },
       "text/plain", Qt::CopyAction},
      {"lock mode 0", [](WEXA_TX_MANAGER* m) { m->set_lock_mode(WEXA_LOCK_MODE_INCREMENTAL_ROUTE, false); },
       "text/plain", Qt::CopyAction},
      // Its rows are another view's selection, which this view cannot see.
      {"another view's node drag", [](WEXA_TX_MANAGER*) {}, "WEXA_NODE_CLIPBOARD_FORMAT", Qt::MoveAction},
      {"a drag offering only a link", [](WEXA_TX_MANAGER*) {}, "text/plain", Qt::LinkAction},
      {"a format the table does not read", [](WEXA_TX_MANAGER*) {}, "image/png", Qt::CopyAction},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Lock mode 0 needs the node counts allocated by hand.
    open_on_setup_page(1,
                       [](KRN_TX_SESSION& s)
                       {
                         EXPECT_TRUE(s.get_signal_set_at(0)->set_data_nodes_allocated(8));
                         EXPECT_TRUE(s.get_signal_set_at(0)->set_trigger_nodes_allocated(8));
                       });
    c.m_state(manager());
    instance()->clear_undo();
    // This view's own selection stays where it is.
    select({0, 5});
    const std::vector<std::string> rows = names(trigger());
    QMimeData data;
    // Every case carries the same bytes, which would be a good name as plain text; what differs is
    // the lock mode, the format or the offered actions.
    data.setData(QString::fromLatin1(c.m_format), QByteArrayLiteral("top|z"));
    // A refusal has to leave no trace: the checks below compare the rows, the selection and the
    // undo state.
    EXPECT_FALSE(drop_from_outside(view(), data, c.m_actions));
    EXPECT_EQ(names(trigger()), rows);
    EXPECT_EQ(selected(), (std::vector<int>{0, 5}));
    EXPECT_FALSE(instance()->is_undo_available());
  }
}

// ---------------------------------------------------------------- auto-scroll

TEST_F(DROP_TEST, HoldingADragNearTheEdgesScrollsTheRowsOneAtATime)
{
  WEXA_VIEW* view = open_on_setup_page(1,
                                       [](KRN_TX_SESSION& s)
                                       {
                                         for (int i = 0; i < 60; ++i)
                                           EXPECT_GE(s.get_trigger_at(0)->insert_node(("n" + std::to_string(i)).c_str(),
                                                                                      4, KRN_TAP_PRE_SYNTHESIS, false),
                                                     0);
                                       });
  QScrollBar* vertical = view->get_vertical_scroll_bar();
  // With no scroll bar in use the steps below would have nothing to move, so the test stops here.
  ASSERT_FALSE(vertical->isHidden());
  // The height of the three header bands together, which is where the node rows begin.
  const int top = view->get_row_height(0) + view->get_row_height(1) + view->get_row_height(2);
  const int x = view->width() / 2;
  // Three rows down, so the three upward steps below end exactly at the top.
  vertical->setValue(3);
  // In the band of 23 pixels below the header bands.
  QCursor::setPos(view->mapToGlobal(QPoint(x, top + 10)));
  // Called directly, one call for one scroll step, so the test does not depend on timing.
  view->on_drag_scroll();
  EXPECT_EQ(vertical->value(), 2);
  view->on_drag_scroll();
  view->on_drag_scroll();
  EXPECT_EQ(vertical->value(), 0);
  // At the top the band is gone.
  view->on_drag_scroll();
  EXPECT_EQ(vertical->value(), 0);
  // Near the bottom: down.
  QCursor::setPos(view->mapToGlobal(QPoint(x, view->height() - 10)));
  view->on_drag_scroll();
  EXPECT_EQ(vertical->value(), 1);
  // In the middle: nothing.
  QCursor::setPos(view->mapToGlobal(QPoint(x, view->height() / 2)));
  view->on_drag_scroll();
  EXPECT_EQ(vertical->value(), 1);
}

// ---------------------------------------------------------------- instance lists as drag data

TEST(InstanceNameListData, ARoundTripKeepsEveryFieldAndDamagedDataIsRefused)
{
  LMTQ_DATA_TRANSFER_MANAGER* manager = LMTQ_DATA_TRANSFER_MANAGER::get_instance();
  LMTQ_INSTANCE_NAME_LIST list;
  // Letters outside ASCII, flags and two ranges put a value in every field; the second entry
  // leaves the ranges at their defaults.
  list.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|\u00e9t\u00e9"), LMTQ_INAME_KIND_ARRAY, 0x2008, {7, 0}, {3, 1}));
  list.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|n"), LMTQ_INAME_KIND_NODE, 0));
  QMimeData data;
  manager->set_instance_name_list_transfer_data(&data, list);
  LMTQ_INSTANCE_NAME_LIST read;
  ASSERT_TRUE(manager->get_instance_name_list_transfer_data(&data, &read));
  EXPECT_EQ(read, list);

  // The good data serves as the base, so each damaged case differs from it in one respect.
  const QByteArray bytes = data.data(QString::fromLatin1(LMTQ_DATA_TRANSFER_MANAGER::INSTANCE_NAME_LIST_FORMAT));
  // Opening the array for writing does not empty it, so the two numbers overwrite its first eight
  // bytes, the version and the count, and the entries behind them stay as they were.
  auto with_count = [&bytes](quint32 count)
  {
    QByteArray changed = bytes;
    QDataStream out(&changed, QIODevice::WriteOnly);
    out << quint32(1) << count;
    return changed;
  };
  struct CASE
  {
    const char* m_name;
    QByteArray m_bytes;
  };
  // The version is a big-endian 32-bit 1, so its low byte is at index 3 and replacing that makes
  // it 2. The count of 0x7fffffff stands before the bytes of just two entries.
  const CASE cases[] = {
      {"cut short", bytes.left(bytes.size() - 3)},
      {"a count the data cannot hold", with_count(0x7fffffff)},
      {"bytes left over", bytes + QByteArrayLiteral("x")},
      {"another version", QByteArray(bytes).replace(3, 1, "\x02")},
      {"empty", QByteArray()},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    QMimeData damaged;
    damaged.setData(QString::fromLatin1(LMTQ_DATA_TRANSFER_MANAGER::INSTANCE_NAME_LIST_FORMAT), c.m_bytes);
    // Gives the list an entry before the call, so finding it empty afterwards proves that a
    // refused read clears its output.
    read.append(LMTQ_INSTANCE_NAME());
    EXPECT_FALSE(manager->get_instance_name_list_transfer_data(&damaged, &read));
    EXPECT_TRUE(read.isEmpty());
  }
}
