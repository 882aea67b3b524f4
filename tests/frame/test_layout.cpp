// The pane layout: splitter groups, the containers that lend the view and
// the canvas, hidden pane groups, the layout state kept in the setup file,
// and how the tabs follow the user and the update hints.
#include "frame_fixture.h"

#include <wexa_non_ascii_fixture.h>

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_update_inbox.h"
#include "frame/wexa_container_widget.h"
#include "frame/wexa_splitter.h"
#include "panes/wexa_config_widget.h"
#include "panes/wexa_hierarchy_widget.h"
#include "panes/wexa_instance_widget.h"
#include "panes/wexa_jtag_widget.h"
#include "panes/wexa_log_widget.h"
#include "view/wexa_view.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitterHandle>

namespace
{

// Drags handle `index` of the splitter by delta pixels, as the user does.
void drag_handle(QSplitter* splitter, int index, int delta)
{
  // QSplitter's handle 0 is always hidden, so callers pass 1 for the handle between the first and
  // the second pane. sendEvent() delivers at once, which means the move and its signal are done
  // when this function returns.
  QSplitterHandle* handle = splitter->handle(index);
  const QPoint start = handle->rect().center();
  // The offset follows the splitter's direction: a positive delta moves the handle right in a
  // horizontal splitter and down in a vertical one.
  const QPoint end = start + (splitter->orientation() == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta));
  QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &press);
  // A move event names no button of its own, so the left button appears only in the set of held
  // buttons. The handle ignores moves without it.
  QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &release);
}

// The handle position of the splitter's last move.
int moved_to(const QSignalSpy& spy) { return spy.isEmpty() ? -1 : spy.last().at(0).toInt(); }

// The caller owns the returned spy. It records only moves announced after its creation, so it has
// to be made before the drag.
QSignalSpy* spy_moves(QSplitter* splitter)
{
  return new QSignalSpy(splitter, qOverload<int, int>(&QSplitter::splitterMoved));
}

class LAYOUT_TEST : public FRAME_TEST
{
protected:
  // The splitters of one instance's pages.
  WEXA_SPLITTER* instance_page(int i) const { return qobject_cast<WEXA_SPLITTER*>(instance_tabs()->widget(i)); }
  // The helpers below mirror the nesting of an instance page, where child 1 is the splitter of the
  // hierarchy and log panes. The casts give null when a widget is of another class, as the Data
  // page is, being a bare container.
  WEXA_SPLITTER* hierarchy_log(int i) const { return qobject_cast<WEXA_SPLITTER*>(instance_page(i)->widget(1)); }
  WEXA_SPLITTER* setup_page(int i) const { return qobject_cast<WEXA_SPLITTER*>(pages(i)->widget(1)); }
  WEXA_SPLITTER* page(int i, int tab) const { return qobject_cast<WEXA_SPLITTER*>(pages(i)->widget(tab)); }

  int global(const char* key) const { return session()->get_global_data(key); }
  QAction* jtag_action() const { return layout()->get_jtag_widget()->get_visibility_action(); }
};

}  // namespace

// ---------------------------------------------------------------- splitter groups

TEST_F(LAYOUT_TEST, SplittersOfOneGroupMoveTogether)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_setup_with_nodes("two.tvk", 2)));
  struct GROUP
  {
    const char* m_name;
    // A function and not a pointer, so that one row can give the splitter of either instance.
    std::function<WEXA_SPLITTER*(int)> m_splitter;
    int m_delta;
    const char* m_key;  // what the layout stores of the move, if anything
  };
  const GROUP groups[] = {
      {"Setup page", [this](int i) { return setup_page(i); }, -200, nullptr},
      {"hierarchy and log", [this](int i) { return hierarchy_log(i); }, 150, "hierarchy widget width"},
  };
  for (const GROUP& group : groups)
  {
    SCOPED_TRACE(group.m_name);
    // The previous round ended on the second tab, so each round goes back to the first before
    // dragging there.
    instance_tabs()->setCurrentIndex(0);
    pump();
    WEXA_SPLITTER* moved = group.m_splitter(0);
    WEXA_SPLITTER* other = group.m_splitter(1);
    std::unique_ptr<QSignalSpy> moved_spy(spy_moves(moved));
    std::unique_ptr<QSignalSpy> other_spy(spy_moves(other));
    drag_handle(moved, 1, group.m_delta);
    // Only the splitter the user moved announces it.
    ASSERT_EQ(moved_spy->count(), 1);
    EXPECT_EQ(other_spy->count(), 0);
    if (group.m_key)
    {
      EXPECT_EQ(global(group.m_key), moved_to(*moved_spy));
    }
    // The sizes are compared only after the second page has been shown and the event loop has
    // turned, because a page that is not on screen need not have been laid out yet.
    const QList<int> sizes = moved->sizes();
    instance_tabs()->setCurrentIndex(1);
    pump();
    EXPECT_EQ(other->sizes(), sizes);
  }
}

TEST_F(LAYOUT_TEST, EachGroupHasOneHubThatOutlivesThePages)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  const QMap<int, WEXA_SPLITTER*> hubs = layout()->get_splitter_hub_map();
  EXPECT_EQ(hubs.keys(), (QList<int>{510, 708, 778, 1324, 1392, 1563}));
  for (WEXA_SPLITTER* hub : hubs)
  {
    // A hub has group id 0, no parent and no place on screen. Being outside the page tree, it is
    // not deleted with the pages, and the map has to hold the same pointers after a rebuild.
    EXPECT_EQ(hub->get_group_id(), 0);
    EXPECT_EQ(hub->parent(), nullptr);
    EXPECT_FALSE(hub->isVisible());
  }
  // Every splitter of the pages belongs to one of the groups.
  for (WEXA_SPLITTER* splitter : instance_tabs()->findChildren<WEXA_SPLITTER*>())
    EXPECT_TRUE(hubs.contains(splitter->get_group_id())) << splitter->get_group_id();

  layout()->rebuild_instance_tabs();
  pump();
  EXPECT_EQ(layout()->get_splitter_hub_map(), hubs);
  // The new pages have joined the hubs.
  std::unique_ptr<QSignalSpy> other_spy(spy_moves(setup_page(1)));
  drag_handle(setup_page(0), 1, -100);
  const QList<int> sizes = setup_page(0)->sizes();
  EXPECT_EQ(other_spy->count(), 0);
  instance_tabs()->setCurrentIndex(1);
  pump();
  EXPECT_EQ(setup_page(1)->sizes(), sizes);
}

// ---------------------------------------------------------------- containers

TEST_F(LAYOUT_TEST, ContainersLendTheOneViewAndCanvasToThePageShown)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  WEXA_VIEW* view = layout()->get_view();
  WEXA_OBJECT_WIDGET* canvas = layout()->get_object_widget();
  // Gives null when the widget has no parent or its parent is not a container, so the assertions
  // below fail cleanly where a page does not hold the view or the canvas.
  auto container_of = [](QWidget* widget) { return qobject_cast<WEXA_CONTAINER_WIDGET*>(widget->parentWidget()); };

  pages(0)->setCurrentIndex(0);
  pump();
  // How deep the container sits depends on the page. On Data it is the page itself, on Setup it is
  // a child of the page, and on an advanced page the view's container lies one splitter deeper
  // while the canvas's is again a direct child.
  EXPECT_EQ(container_of(view), pages(0)->widget(0));
  pages(0)->setCurrentIndex(1);
  pump();
  ASSERT_NE(container_of(view), nullptr);
  EXPECT_EQ(container_of(view)->parentWidget(), pages(0)->widget(1));
  EXPECT_TRUE(view->isVisible());
  pages(0)->setCurrentIndex(3);
  pump();
  ASSERT_NE(container_of(view), nullptr);
  EXPECT_EQ(container_of(view)->parentWidget()->parentWidget(), pages(0)->widget(3));
  ASSERT_NE(container_of(canvas), nullptr);
  EXPECT_EQ(container_of(canvas)->parentWidget(), pages(0)->widget(3));
  EXPECT_TRUE(canvas->isVisible());
  EXPECT_EQ(container_of(view)->frameStyle(), QFrame::Panel | QFrame::Sunken);

  // Closing a page that does not hold them leaves them where they are;
  // closing the one that does leaves both alive without a parent.
  pages(1)->setCurrentIndex(0);
  // The second tab goes first so that index 0 still names the first one. Deleting a page's widget
  // removes its tab from the tab widget.
  delete instance_tabs()->widget(1);
  EXPECT_EQ(container_of(view)->parentWidget()->parentWidget(), pages(0)->widget(3));
  delete instance_tabs()->widget(0);
  QPointer<WEXA_VIEW> view_alive(view);
  QPointer<WEXA_OBJECT_WIDGET> canvas_alive(canvas);
  pump();
  ASSERT_FALSE(view_alive.isNull());
  ASSERT_FALSE(canvas_alive.isNull());
  // Qt deletes child widgets with their parent, so the two survive only if the container lets go
  // of them before it is destroyed.
  EXPECT_EQ(view->parentWidget(), nullptr);
  EXPECT_EQ(canvas->parentWidget(), nullptr);
  EXPECT_TRUE(view->isHidden());
}

// ---------------------------------------------------------------- hidden pane groups

TEST_F(LAYOUT_TEST, ASplitterGoesWhenAllItsPanesAreHidden)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_setup_with_nodes("two.tvk", 2)));
  struct GROUP
  {
    const char* m_name;
    QAction* m_first;
    QAction* m_second;
    // One action governs the panes of all instances, so the hierarchy and log row lists a splitter
    // for each instance, while the top part has only one.
    std::vector<QSplitter*> m_splitters;
  };
  const GROUP groups[] = {
      // The second instance's page has not been on screen yet.
      {"hierarchy and log",
       action(LMTQ_HIERARCHY_PANE_ACTION),
       action(LMTQ_DATA_LOG_PANE_ACTION),
       {hierarchy_log(0), hierarchy_log(1)}},
      {"top", action(LMTQ_INSTANCE_MANAGER_PANE_ACTION), jtag_action(), {layout()->get_top_splitter()}},
  };
  const std::pair<bool, bool> hidden[] = {{true, false}, {false, true}, {true, true}};
  for (const GROUP& group : groups)
  {
    for (const auto& row : hidden)
    {
      SCOPED_TRACE(std::string(group.m_name) + (row.first ? " first" : "") + (row.second ? " second" : ""));
      group.m_first->setChecked(!row.first);
      group.m_second->setChecked(!row.second);
      // isHidden() tells whether the widget itself was hidden. isVisible() would be false for the
      // second instance's splitter in any case, because its page is not on screen.
      for (QSplitter* splitter : group.m_splitters)
        EXPECT_EQ(splitter->isHidden(), row.first && row.second);
      // Showing one pane brings the splitter back.
      group.m_second->setChecked(true);
      for (QSplitter* splitter : group.m_splitters)
        EXPECT_FALSE(splitter->isHidden());
      group.m_first->setChecked(true);
    }
  }
}

TEST_F(LAYOUT_TEST, PanesOfUncheckedActionsStartHidden)
{
  make_frame();
  // The actions are unchecked while no file is open, so the panes made later have to take their
  // first state from the actions.
  for (LMTQ_ACTION_ENUM id : {LMTQ_HIERARCHY_PANE_ACTION, LMTQ_DATA_LOG_PANE_ACTION, LMTQ_SIGNAL_CONFIG_PANE_ACTION})
    action(id)->setChecked(false);
  // Nothing in the file asks for the panes.
  ASSERT_TRUE(m_frame->open_file(write_setup_with_nodes(
      "hidden.tvk", 2,
      [](KRN_TX_SESSION& s)
      {
        for (const char* key : {"hierarchy widget visible", "data log widget visible", "config widget visible"})
          s.set_global_data(key, 0);
      })));
  pump();
  for (QWidget* pane : m_frame->findChildren<QWidget*>())
  {
    if (qobject_cast<WEXA_HIERARCHY_WIDGET*>(pane) || qobject_cast<WEXA_LOG_WIDGET*>(pane) ||
        qobject_cast<WEXA_CONFIG_WIDGET*>(pane))
    {
      EXPECT_TRUE(pane->isHidden()) << pane->metaObject()->className();
    }
  }
  // With both of its panes hidden from the start, the splitter around them has to be hidden too,
  // also in the instance whose page has not been shown.
  EXPECT_TRUE(hierarchy_log(0)->isHidden());
  EXPECT_TRUE(hierarchy_log(1)->isHidden());
}

// ---------------------------------------------------------------- layout state in the file

TEST_F(LAYOUT_TEST, AFileWithoutLayoutStateShowsEveryPaneAtItsDefaultSize)
{
  make_frame();
  show_frame();
  // Without a document the user's moves are not kept anywhere.
  drag_handle(layout(), 1, 30);
  drag_handle(layout()->get_top_splitter(), 1, -30);

  ASSERT_TRUE(open(write_setup_with_nodes("plain.tvk", 1)));
  for (QAction* toggle : {action(LMTQ_INSTANCE_MANAGER_PANE_ACTION), action(LMTQ_SIGNAL_CONFIG_PANE_ACTION),
                          action(LMTQ_HIERARCHY_PANE_ACTION), action(LMTQ_DATA_LOG_PANE_ACTION), jtag_action()})
    EXPECT_TRUE(toggle->isChecked()) << toggle->objectName().toStdString();
  // The drags above, 30 down and 30 to the left, must not leak into a file that stores no sizes:
  // the top part comes back at 120 high and the JTAG pane at 398 wide.
  EXPECT_EQ(layout()->sizes().value(0), 120);
  EXPECT_EQ(layout()->get_top_splitter()->sizes().value(1), 398);
  // No minimum size of its own: only what its layout needs.
  EXPECT_EQ(m_frame->minimumSize(), m_frame->layout()->totalMinimumSize());
  EXPECT_TRUE(layout()->get_jtag_widget()->get_kbf_manager()->isHidden());
}

TEST_F(LAYOUT_TEST, TheLayoutComesBackFromTheSetupFile)
{
  make_frame();
  show_frame();
  m_frame->resize(1100, 700);
  const QString path = write_setup_with_nodes("kept.tvk", 2);
  ASSERT_TRUE(open(path));
  drag_handle(layout(), 1, 40);
  std::unique_ptr<QSignalSpy> top_spy(spy_moves(layout()->get_top_splitter()));
  drag_handle(layout()->get_top_splitter(), 1, -100);
  action(LMTQ_DATA_LOG_PANE_ACTION)->setChecked(false);
  // The manager starts hidden, as the previous test shows, so one toggle makes it visible and the
  // file then stores 1 for it.
  layout()->get_jtag_widget()->on_kbf_manager_toggle();
  pump();
  const int top_height = layout()->sizes().value(0);
  const int jtag_width = layout()->get_top_splitter()->sizes().value(1);
  ASSERT_TRUE(m_frame->save_file(path));

  EXPECT_EQ(session()->get_global_data_array("frame size"), (std::vector<int>{1100, 700}));
  // One key holds two sizes from two splitters: the width comes from the top splitter's second
  // pane and the height from the layout's first.
  EXPECT_EQ(session()->get_global_data_array("jtag widget size"), (std::vector<int>{jtag_width, top_height}));
  const std::pair<const char*, int> visible[] = {
      {"jtag widget visible", 1},      {"instance widget visible", 1}, {"config widget visible", 1},
      {"hierarchy widget visible", 1}, {"data log widget visible", 0}, {"kbf manager visible", 1},
  };
  for (const auto& key : visible)
    EXPECT_EQ(global(key.first), key.second) << key.first;

  // Another frame, smaller, opens the file and arranges itself the same way.
  make_frame();
  show_frame();
  m_frame->resize(800, 600);
  pump();
  ASSERT_TRUE(m_frame->open_file(path));
  // Until the event loop turns, the stored size is held as the frame's minimum, which forces the
  // frame to grow to it. After the turn the minimum falls back to what the layout needs, while the
  // size stays, so the user can shrink the frame again.
  EXPECT_EQ(m_frame->minimumSize(), QSize(1100, 700));
  pump();
  EXPECT_EQ(m_frame->minimumSize(), m_frame->layout()->totalMinimumSize());
  EXPECT_EQ(m_frame->size(), QSize(1100, 700));
  EXPECT_FALSE(action(LMTQ_DATA_LOG_PANE_ACTION)->isChecked());
  EXPECT_TRUE(action(LMTQ_HIERARCHY_PANE_ACTION)->isChecked());
  EXPECT_EQ(layout()->sizes().value(0), top_height);
  EXPECT_EQ(layout()->get_top_splitter()->sizes().value(1), jtag_width);
  EXPECT_FALSE(layout()->get_jtag_widget()->get_kbf_manager()->isHidden());
}

TEST_F(LAYOUT_TEST, SplitterMovesAreKeptByTheirFormulas)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  // The last two rows drag splitters of the advanced page, so that page has to be the one on
  // screen.
  pages(0)->setCurrentIndex(3);
  pump();
  struct ROW
  {
    const char* m_key;
    QSplitter* m_splitter;
    int m_delta;
    // Gives the number expected in the file for a handle position. The hierarchy height is
    // measured from the bottom: with a splitter 400 high and the handle at 260, it is 399 - 260 -
    // 5 = 134. The node widget width is one less than the position, so 90 is stored as 89.
    std::function<int(int pos, QSplitter*)> m_value;
  };
  const ROW rows[] = {
      {"hierarchy widget height", instance_page(0), -60,
       [](int pos, QSplitter* s) { return (s->height() - 1) - pos - 5; }},
      {"hierarchy widget width", hierarchy_log(0), 80, [](int pos, QSplitter*) { return pos; }},
      {"advanced trigger node widget width", page(0, 3), 90, [](int pos, QSplitter*) { return pos - 1; }},
      {"advanced trigger node widget height", qobject_cast<QSplitter*>(page(0, 3)->widget(0)), 70,
       [](int pos, QSplitter*) { return pos; }},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_key);
    ASSERT_NE(row.m_splitter, nullptr);
    std::unique_ptr<QSignalSpy> spy(spy_moves(row.m_splitter));
    drag_handle(row.m_splitter, 1, row.m_delta);
    // Exactly one move has to be announced per drag, and the assertion also makes sure there is a
    // position for the formula to use.
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(global(row.m_key), row.m_value(moved_to(*spy), row.m_splitter));
  }
}

TEST_F(LAYOUT_TEST, StoredVisibilityHidesOnlyWhatIsStoredAsHidden)
{
  // A key hides its pane only when it is stored with a value other than 1.
  const std::pair<int, bool> rows[] = {{-1, true}, {0, false}, {1, true}, {2, false}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.first);
    make_frame();
    ASSERT_TRUE(open(write_setup_with_nodes("log.tvk", 1,
                                            [&](KRN_TX_SESSION& s)
                                            {
                                              // The value -1 in a row means that the key is not
                                              // written at all, which stands for a file that never
                                              // stored this pane's state.
                                              if (row.first != -1)
                                                s.set_global_data("data log widget visible", row.first);
                                            })));
    EXPECT_EQ(action(LMTQ_DATA_LOG_PANE_ACTION)->isChecked(), row.second);
  }

  // Both panes at the top hidden: no top part at all.
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_setup_with_nodes("top.tvk", 1,
                                          [](KRN_TX_SESSION& s)
                                          {
                                            s.set_global_data("instance widget visible", 0);
                                            s.set_global_data("jtag widget visible", 0);
                                          })));
  EXPECT_TRUE(layout()->get_top_splitter()->isHidden());
  EXPECT_FALSE(action(LMTQ_INSTANCE_MANAGER_PANE_ACTION)->isChecked());
  EXPECT_FALSE(jtag_action()->isChecked());

  // A stored height of 0 leaves the sizes as they were built; a width of 0
  // hides the JTAG pane together with its action.
  make_frame();
  show_frame();
  // Taken before the file is opened, because these are the sizes the frame was built with and the
  // ones a stored height of 0 must leave alone.
  const QList<int> built = layout()->sizes();
  ASSERT_TRUE(open(write_setup_with_nodes("zero.tvk", 1,
                                          [](KRN_TX_SESSION& s)
                                          {
                                            // The order is width, then height, as in the files the
                                            // frame saves.
                                            const int size[2] = {0, 0};
                                            s.set_global_data("jtag widget size", size, 2);
                                          })));
  EXPECT_EQ(layout()->sizes(), built);
  EXPECT_TRUE(layout()->get_jtag_widget()->isHidden());
  EXPECT_FALSE(jtag_action()->isChecked());
}

TEST_F(LAYOUT_TEST, SavingAnUnshownFrameKeepsTheJtagPaneShown)
{
  make_frame();
  const QString path = write_setup_with_nodes("scripted.tvk", 1);
  ASSERT_TRUE(open(path));
  ASSERT_TRUE(m_frame->save_file(path));
  // The frame was never shown, so isVisible() is false for the pane, and yet 1 has to be stored.
  // Saving must therefore go by whether the pane itself was switched off, or a scripted save would
  // hide it at the next open.
  EXPECT_EQ(global("jtag widget visible"), 1);
  jtag_action()->setChecked(false);
  ASSERT_TRUE(m_frame->save_file(path));
  EXPECT_EQ(global("jtag widget visible"), 0);
}

// ---------------------------------------------------------------- tabs

// ---------------------------------------------------------------- queued notices

// A script that never gives the event loop a turn: each window part gets one
// notice for all of it, once the loop turns.
TEST_F(LAYOUT_TEST, QueuedEditsAndOpensReachEachPartOnce)
{
  make_frame();
  show_frame();
  const QString path = write_example_setup("queued.tvk");
  ASSERT_TRUE(open(path));
  // The list is taken once and kept, so the counts before and after the edits match up by
  // position.
  const QList<WEXA_UPDATE_INBOX*> inboxes = m_frame->findChildren<WEXA_UPDATE_INBOX*>();
  // The view, the canvas, the layout and the panes of both instances.
  ASSERT_GE(inboxes.size(), 8);
  const auto delivered = [&]
  {
    std::vector<int> counts;
    for (WEXA_UPDATE_INBOX* inbox : inboxes)
      counts.push_back(inbox->get_delivered_count());
    return counts;
  };
  WEXA_UPDATE_INBOX* const view_inbox = layout()->get_view()->findChild<WEXA_UPDATE_INBOX*>();
  ASSERT_NE(view_inbox, nullptr);

  const int edits = 500;
  std::vector<int> before = delivered();
  for (int i = 0; i < edits; ++i)
  {
    // The step ends with the loop body, so this makes 500 separate steps, and the changing alias
    // gives each of them a real change to report.
    WEXA_EDIT_STEP step(manager(), WEXA_CHECK_COMPILATION_STATUS_YES);
    manager()->set_node_alias(0, QStringLiteral("alias %1").arg(i));
    step.notify(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
  }
  // However many notices arrive before the loop turns, an inbox merges them into at most one that
  // is pending.
  for (WEXA_UPDATE_INBOX* inbox : inboxes)
    EXPECT_LE(inbox->get_pending_count(), 1);
  pump();
  std::vector<int> after = delivered();
  // At most one and not exactly one, because a part may have no use for these hints. The view does
  // use them, so the check below wants exactly one delivery there.
  for (std::size_t k = 0; k < after.size(); ++k)
    EXPECT_LE(after[k] - before[k], 1) << "inbox " << k;
  EXPECT_EQ(view_inbox->get_delivered_count(), before[static_cast<std::size_t>(inboxes.indexOf(view_inbox))] + 1);
  // The union of the edits' notices: the modified mark, the steps' ends and
  // the table's values.
  EXPECT_EQ(view_inbox->get_last_delivered(), 0xA4000011u);

  // Opens, one after the other without a turn between them: the layout
  // rebuilds the instance pages once, the view refreshes once.
  WEXA_UPDATE_INBOX* const layout_inbox =
      layout()->findChild<WEXA_UPDATE_INBOX*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(layout_inbox, nullptr);
  const int layout_before = layout_inbox->get_delivered_count();
  const int view_before = view_inbox->get_delivered_count();
  // From here on only the layout's and the view's inboxes are read. The list from above also holds
  // those of panes on instance pages, and the opens cause these pages to be rebuilt.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(m_frame->open_file(path));
  EXPECT_LE(layout_inbox->get_pending_count(), 1);
  EXPECT_LE(view_inbox->get_pending_count(), 1);
  pump();
  EXPECT_EQ(layout_inbox->get_delivered_count(), layout_before + 1);
  EXPECT_EQ(view_inbox->get_delivered_count(), view_before + 1);
  EXPECT_EQ(instance_tabs()->count(), 2);
  // After the last open the manager has to work on the document that is now open, so its node
  // count matches the first trigger of the current session.
  EXPECT_EQ(manager()->get_node_count(-1), session()->get_trigger_at(0)->get_node_count());
}

TEST_F(LAYOUT_TEST, TheStoredTabIsShownWhenItStillExists)
{
  // Each row holds the stored tab and the tab shown. With nothing stored the Setup page at 1
  // appears, 0 and 2 are taken as they are, and 7 falls back to 1 because this instance has only
  // five pages.
  const std::pair<int, int> rows[] = {{-1, 1}, {0, 0}, {2, 2}, {7, 1}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.first);
    make_frame();
    ASSERT_TRUE(open(write_example_setup("tabs.tvk")));
    if (row.first != -1)
    {
      // The value is written after the file has been opened, so the layout applies it only when
      // the hints below reach it and the event loop turns.
      session()->get_instance_at(0)->set_position_data("active tab", row.first);
      manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT));
      pump();
    }
    EXPECT_EQ(pages(0)->currentIndex(), row.second);
    // What is shown is what the file keeps (an absent key stays absent).
    EXPECT_EQ(session()->get_instance_at(0)->get_position_data("active tab"), row.first == -1 ? -1 : row.second);
  }
}

TEST_F(LAYOUT_TEST, TabChangesAnnounceWhatToRefresh)
{
  make_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  {
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    instance_tabs()->setCurrentIndex(1);
    EXPECT_EQ(manager()->get_current_instance_index(), 1);
    EXPECT_EQ(hints_of(spy), HINTS{0x60000017});
    instance_tabs()->setCurrentIndex(0);
    pump();
  }

  struct ROW
  {
    const char* m_name;
    int m_instance;
    int m_tab;
    bool m_acquiring;
    // The hints in the order in which they are sent; the comparison covers the order as well as
    // the values.
    HINTS m_hints;
  };
  // The last two hints are the same in all rows. Setup and the advanced page put one more in
  // front, and for Setup that one depends on whether the instance is acquiring.
  const ROW rows[] = {
      {"Setup", 0, 1, false, {0x24000004, 0x60000002, 0x60000009}},
      {"Setup while acquiring", 0, 1, true, {0x28000004, 0x60000002, 0x60000009}},
      {"advanced page", 0, 3, false, {0x20000100, 0x60000002, 0x60000009}},
      {"Data", 0, 0, false, {0x60000002, 0x60000009}},
      {"state-based flow", 1, 2, false, {0x60000002, 0x60000009}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    instance_tabs()->setCurrentIndex(row.m_instance);
    manager()->set_instance_acq_state(row.m_instance, row.m_acquiring ? WEXA_ACQ_STATE_WAITING_FOR_TRIGGER
                                                                      : WEXA_ACQ_STATE_NOT_RUNNING);
    {
      // currentChanged comes only with a real change of index, so the tabs are first moved to
      // another page with signals blocked. The layout hears nothing of this, and the switch below
      // is the first change it sees. For tab 0 the start is tab 1, for the others it is 0.
      const QSignalBlocker blocker(pages(row.m_instance));
      pages(row.m_instance)->setCurrentIndex(row.m_tab == 0 ? 1 : 0);
    }
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    pages(row.m_instance)->setCurrentIndex(row.m_tab);
    EXPECT_EQ(hints_of(spy), row.m_hints);
    EXPECT_EQ(session()->get_instance_at(row.m_instance)->get_position_data("active tab"), row.m_tab);
    // Leaves the instance idle and empties the queue, so the next row's spy sees only its own
    // hints.
    manager()->set_instance_acq_state(row.m_instance, WEXA_ACQ_STATE_NOT_RUNNING);
    pump();
  }
}

TEST_F(LAYOUT_TEST, NewDataShowsTheDataTabUnlessTheUserChoseAnother)
{
  make_frame();
  ASSERT_TRUE(open(write_example_setup("data.tvk")));
  const int new_data = static_cast<int>(WEXA_UPDATE_LAYOUT | WEXA_UPDATE_NEW_DATA);
  // Starts from Setup, so that ending on the Data tab below can come only from the new data.
  ASSERT_EQ(pages()->currentIndex(), 1);
  manager()->update_all_views(nullptr, new_data);
  pump();
  EXPECT_EQ(pages()->currentIndex(), 0);
  EXPECT_EQ(session()->get_instance_at(0)->get_position_data("active tab"), 0);

  // A page chosen during an acquisition stays until the acquisition ends;
  // one chosen before it does not. Every kind of page (instance 0 shows
  // advanced pages, instance 1 the state-based flow).
  struct ROW
  {
    const char* m_name;
    int m_instance;
    int m_tab;
    bool m_acquiring;
  };
  const ROW rows[] = {
      {"Setup", 0, 1, true},  {"advanced page", 0, 3, true},  {"state-based flow", 1, 2, true},
      {"Setup", 0, 1, false}, {"advanced page", 0, 3, false}, {"state-based flow", 1, 2, false},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.m_name << (row.m_acquiring ? " while acquiring" : ""));
    instance_tabs()->setCurrentIndex(row.m_instance);
    pump();
    // The state is set before the page is chosen, because what counts is whether an acquisition
    // was running at the moment of the choice.
    manager()->set_instance_acq_state(row.m_instance, row.m_acquiring ? WEXA_ACQ_STATE_WAITING_FOR_TRIGGER
                                                                      : WEXA_ACQ_STATE_NOT_RUNNING);
    {
      // Goes to the Data page without the layout noticing, so this step is not taken for a choice
      // by the user and the next one is a real change.
      const QSignalBlocker blocker(pages(row.m_instance));
      pages(row.m_instance)->setCurrentIndex(0);
    }
    pages(row.m_instance)->setCurrentIndex(row.m_tab);
    pump();
    manager()->update_all_views(nullptr, new_data);
    pump();
    // For the advanced page the result is 3 when it was chosen while acquiring, and 0 when it was
    // chosen before.
    EXPECT_EQ(pages(row.m_instance)->currentIndex(), row.m_acquiring ? row.m_tab : 0);

    manager()->set_instance_acq_state(row.m_instance, WEXA_ACQ_STATE_NOT_RUNNING);
    // The end of the acquisition and the next data are announced without a turn of the loop
    // between them. Even when both are handled together, the earlier choice has to be released
    // first, so that the Data tab comes up.
    manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_LAYOUT));
    manager()->update_all_views(nullptr, new_data);
    pump();
    EXPECT_EQ(pages(row.m_instance)->currentIndex(), 0) << "after the acquisition";
  }
}

TEST_F(LAYOUT_TEST, APowerUpViewShowsOnItsInstancesTab)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_setup_with_nodes("power.tvk", 2)));
  // Switching the trigger on puts a power-up view at index 1, right after its base instance, and
  // makes it current. The instance that was at 1 moves to 2.
  ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT));
  pump();
  ASSERT_EQ(session()->get_num_instances(), 3);
  ASSERT_TRUE(session()->is_power_up_view(1));
  ASSERT_EQ(manager()->get_current_instance_index(), 1);

  // Two tabs for three indexes; the base instance's is current and light blue.
  ASSERT_EQ(instance_tabs()->count(), 2);
  EXPECT_EQ(instance_tabs()->currentIndex(), 0);
  // The second tab now stands for instance 2, so its position no longer equals its instance index.
  EXPECT_EQ(instance_page(1)->property("instance index").toInt(), 2);
  EXPECT_EQ(layout()->get_hierarchy_widget(), hierarchy_log(0)->widget(0));
  const QColor power_up(153, 204, 255);
  // Qt keeps separate palette colours for active and inactive windows, so both are checked. The
  // grabbed pixel below shows that the colour is also painted and not only set.
  EXPECT_EQ(instance_page(0)->palette().color(QPalette::Active, QPalette::Window), power_up);
  EXPECT_EQ(instance_page(0)->palette().color(QPalette::Inactive, QPalette::Window), power_up);
  EXPECT_EQ(instance_page(0)->grab().toImage().pixelColor(0, 0), power_up);
  EXPECT_NE(instance_page(1)->palette().color(QPalette::Window), power_up);

  struct ROW
  {
    const char* m_name;
    int m_current;
    unsigned int m_hint;
    int m_after;
  };
  // The hints of the first two rows differ in bit 0x02000000 alone. With it, current index 0 moves
  // to the view at 1; without it, index 1 moves back to the base at 0.
  const ROW rows[] = {
      {"power-up data moves to the power-up view", 0, 0x02400040, 1},
      {"the base instance's data moves back", 1, 0x00400040, 0},
      // Instance 2 has no power-up view after it: the index stays.
      {"no power-up view to move to", 2, 0x02400040, 2},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // pages() takes an instance index and the tab widget a position, so for instance 2 the pages
    // are asked for with 2 and the tab with 1. Indexes 0 and 1 share the first tab.
    const int base = row.m_current == 2 ? 2 : 0;
    instance_tabs()->setCurrentIndex(base == 2 ? 1 : 0);
    // A tab stands for both the base instance and its power-up view, so the index is set directly
    // to reach the view.
    manager()->set_instance(row.m_current);
    {
      const QSignalBlocker blocker(pages(base));
      pages(base)->setCurrentIndex(1);
    }
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    manager()->update_all_views(nullptr, static_cast<int>(row.m_hint));
    pump();
    EXPECT_EQ(manager()->get_current_instance_index(), row.m_after);
    const HINTS hints = hints_of(spy);
    ASSERT_GE(hints.size(), 1u);
    // The first hint is the one sent above. A second, 0x60000010, must follow exactly when the
    // current index moved, as in the first row from 0 to 1 but not in the last. The size is tested
    // first so that hints[1] is not read when it does not exist.
    EXPECT_EQ(hints.size() > 1 && hints[1] == 0x60000010u, row.m_after != row.m_current);
    EXPECT_EQ(pages(base)->currentIndex(), 0);
  }

  // Undo of the switch takes the power-up view away again; redo brings it back.
  manager()->set_instance(1);
  pump();
  manager()->on_edit_undo();
  pump();
  EXPECT_EQ(session()->get_num_instances(), 2);
  EXPECT_EQ(manager()->get_current_instance_index(), 0);
  EXPECT_EQ(instance_tabs()->count(), 2);
  EXPECT_NE(instance_page(0)->palette().color(QPalette::Window), power_up);
  EXPECT_EQ(layout()->get_hierarchy_widget(), hierarchy_log(0)->widget(0));
  manager()->on_edit_redo();
  pump();
  EXPECT_EQ(session()->get_num_instances(), 3);
  EXPECT_EQ(manager()->get_current_instance_index(), 1);
  EXPECT_EQ(instance_page(0)->palette().color(QPalette::Window), power_up);
}

// ---------------------------------------------------------------- the shown page

TEST(LayoutPages, TheManagersModesFollowTheShownPageOfTheCurrentInstance)
{
  WEXA_FRAME_WND frame;
  WEXA_TX_MANAGER* manager = frame.get_tx_manager();
  manager->new_document(wexa_test::temp_path("modes.tvk").toUtf8().constData());
  QCoreApplication::processEvents();
  QTabWidget* tabs = frame.get_layout_widget()->get_data_setup_tab_widget(-1);
  ASSERT_NE(tabs, nullptr);
  // Bare widgets are enough, because the manager has to tell the mode from a page's tab text and
  // its "trigger level" property. The tab widget takes ownership of the page added to it.
  auto add_page = [tabs](const char* text, int level)
  {
    QWidget* page = new QWidget;
    page->setProperty("trigger level", level);
    tabs->addTab(page, QString::fromUtf8(text));
  };
  add_page("Advanced Trigger 1", 0);
  add_page("Storage Qualifier", -3);
  // This page has level 0 just like the first advanced page, yet it must count as state mode and
  // not as advanced mode, so the level alone does not decide.
  add_page("State-Based Trigger Flow", 0);

  struct CASE
  {
    int m_tab;
    bool m_setup, m_data, m_advanced;
    int m_level;
    bool m_state;
  };
  const CASE cases[] = {
      {0, false, true, false, 99, false}, {1, true, false, false, 99, false}, {2, false, false, true, 0, false},
      {3, false, false, true, -3, false}, {4, false, false, false, 99, true},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_tab);
    tabs->setCurrentIndex(c.m_tab);
    // The level starts at 99 and has to read 99 again whenever the page is not an advanced one;
    // only tabs 2 and 3 give a level, 0 and -3.
    int level = 99;
    EXPECT_EQ(manager->is_setup_mode(), c.m_setup);
    EXPECT_EQ(manager->is_data_mode(-1), c.m_data);
    EXPECT_EQ(manager->is_data_mode(0), c.m_data);
    EXPECT_EQ(manager->is_advanced_mode(&level), c.m_advanced);
    EXPECT_EQ(level, c.m_level);
    EXPECT_EQ(manager->is_state_mode(), c.m_state);
  }

  // Without pages the current instance counts as shown in setup mode.
  manager->close_document();
  // Calls the slot by name through the meta-object. Within one thread this runs directly, so the
  // tabs are up to date on the next line without a turn of the event loop.
  QMetaObject::invokeMethod(frame.get_layout_widget(), "update_instance_tabs");
  EXPECT_TRUE(manager->is_setup_mode());
  EXPECT_FALSE(manager->is_data_mode(-1));
  // The level argument is optional, so the query has to accept null.
  EXPECT_FALSE(manager->is_advanced_mode(nullptr));
  EXPECT_FALSE(manager->is_state_mode());

  // A manager of a frame must have its layout.
  WEXA_TX_MANAGER unlaid(&frame);
  EXPECT_INTERNAL_ERROR(unlaid.is_setup_mode(), "this->m_layout_widget != NULL");
  EXPECT_INTERNAL_ERROR(unlaid.is_state_mode(), "this->m_layout_widget != NULL");
}

// ---------------------------------------------------------------- names that are not ASCII

// Instance names that are not ASCII name their tabs, and the layout state of
// a file in a folder with such a name comes back from it.
TEST_F(LAYOUT_TEST, InstanceTabsAndStateOfAFileWithNamesThatAreNotAscii)
{
  const QString path = wexa_test::write_non_ascii_setup();
  make_frame();
  show_frame();
  ASSERT_TRUE(open(path));
  ASSERT_EQ(instance_tabs()->count(), 2);
  // The escapes keep this source file in plain ASCII. The tab text has to match character for
  // character, so a name decoded with anything but UTF-8 on the way would show here.
  EXPECT_EQ(instance_tabs()->tabText(0), QStringLiteral("Z\u00e4hler_\u00fc"));
  EXPECT_EQ(instance_tabs()->tabText(1), QStringLiteral("\u8a08\u6570\u5668 \u21162"));

  // Chooses the second instance and its Data page, since a file without stored state would open on
  // the first instance and on Setup. Finding the choice again below shows that it came from the
  // file.
  instance_tabs()->setCurrentIndex(1);
  pages(1)->setCurrentIndex(0);
  pump();
  // The answer has to be in place before saving, because the message comes up during save_file().
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  ASSERT_TRUE(m_frame->save_file(path));
  make_frame();
  show_frame();
  ASSERT_TRUE(open(path));
  EXPECT_EQ(instance_tabs()->currentIndex(), 1);
  EXPECT_EQ(instance_tabs()->tabText(1), QStringLiteral("\u8a08\u6570\u5668 \u21162"));
  EXPECT_EQ(pages(1)->currentIndex(), 0);
}
