// The node table view in a frame: its construction, which list and rows
// each page shows, the update hints it reacts to, the actions it binds
// while it has the focus, and the view state it keeps per instance.
#include "view_fixture.h"

#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_tx_manager.h"
#include "view/table/wexa_table_model.h"

#include <wexa_test_support.h>

#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_action.h>
#include <nuvrel/nvrq_notify_target.h>
#include <tirvol/trv_manager.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

std::vector<int> column_widths(WEXA_VIEW* view)
{
  std::vector<int> widths;
  for (int column = 0; column < WEXA_TABLE_COLUMN_COUNT; ++column)
    widths.push_back(column == WEXA_TABLE_WAVEFORM_COLUMN ? view->get_column_width(column) > 0
                                                          : view->get_column_width(column));
  return widths;
}

std::vector<int> row_heights(WEXA_VIEW* view)
{
  std::vector<int> heights;
  for (int row = 0; row < view->get_row_count(); ++row)
    heights.push_back(view->get_row_height(row));
  return heights;
}

// The names the name column shows, row by row (hidden rows as "-").
std::vector<std::string> shown_names(WEXA_VIEW* view)
{
  std::vector<std::string> names;
  for (int row = 3; row < view->get_row_count(); ++row)
  {
    QRect cell;
    if (!view->get_cell_rect(row, 2, &cell))
    {
      names.push_back("-");
      continue;
    }
    names.push_back(view->get_tool_tip_text(cell.center()).toStdString());
  }
  return names;
}

// ---------------------------------------------------------------- construction

TEST_F(VIEW_TEST, TheSetupPageShowsItsColumnsBandsAndCombos)
{
  WEXA_VIEW* view = open_setup(1,
                               [](KRN_TX_SESSION& session)
                               {
                                 KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
                                 EXPECT_TRUE(trigger->set_trigger_level_count(3));
                                 EXPECT_TRUE(trigger->set_storage_qualifier_type(KRN_SQTYPE_START_STOP));
                               });
  show_page(1);
  // Incremental routing is available to this instance, so column 3 shows.
  EXPECT_EQ(column_widths(view),
            (std::vector<int>{34, 34, 140, 74, 0, 70, 88, 88, 0, 0, 88, 88, 110, 101, 101, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(row_heights(view), (std::vector<int>{23, 20, 20, 20, 20, 20, 20, 20, 20}));
  // Too wide for the view: the horizontal bar scrolls the table by the rest.
  EXPECT_EQ(view->get_horizontal_scroll_bar()->maximum(), 1017 - view->width());
  // Widened until the table fits: the page has no samples, so no bar.
  m_frame->resize(m_frame->width() + 500, m_frame->height());
  pump();
  ASSERT_GT(view->width(), 1017);
  EXPECT_TRUE(view->get_horizontal_scroll_bar()->isHidden());

  QComboBox* lock = view->get_lock_mode_combo();
  ASSERT_EQ(lock->count(), 3);
  EXPECT_EQ(lock->itemText(1), QStringLiteral("Allow incremental route changes only"));
  EXPECT_EQ(lock->currentText(), QStringLiteral("Allow all changes"));
  EXPECT_TRUE(lock->isVisible());
  // The start and stop patterns and three levels have their level-type combos.
  std::vector<bool> shown;
  for (int i = 0; i < WEXA_VIEW::ADVANCED_TRIGGER_COMBO_COUNT; ++i)
    shown.push_back(view->get_advanced_trigger_combo(i)->isVisible());
  EXPECT_EQ(shown,
            (std::vector<bool>{false, true, true, true, true, true, false, false, false, false, false, false, false}));
  EXPECT_EQ(view->get_advanced_trigger_combo(3)->currentText(), QStringLiteral("Basic AND"));
  EXPECT_EQ(view->get_advanced_trigger_combo(4)->property("trigger level").toInt(), 4);
}

TEST_F(VIEW_TEST, TheLockModeComboOffersWhatTheInstanceAllows)
{
  struct ROW
  {
    WEXA_LOCK_MODE m_mode;
    const char* m_current;
  };
  const ROW rows[] = {
      {WEXA_LOCK_MODE_ALL, "Allow all changes"},
      {WEXA_LOCK_MODE_INCREMENTAL_ROUTE, "Allow incremental route changes only"},
      {WEXA_LOCK_MODE_TRIGGER_CONDITION, "Allow trigger condition changes only"},
  };
  // Lock mode 0 needs the node counts allocated by hand.
  WEXA_VIEW* view = open_setup(1,
                               [](KRN_TX_SESSION& session)
                               {
                                 EXPECT_TRUE(session.get_signal_set_at(0)->set_data_nodes_allocated(8));
                                 EXPECT_TRUE(session.get_signal_set_at(0)->set_trigger_nodes_allocated(8));
                               });
  show_page(1);
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_current);
    manager()->set_lock_mode(row.m_mode, true);
    manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
    pump();
    EXPECT_EQ(view->get_lock_mode_combo()->currentText(), QString::fromLatin1(row.m_current));
    EXPECT_TRUE(view->get_lock_mode_combo()->isEnabled());
  }
}

TEST_F(VIEW_TEST, AnInstanceMadeByTheIpCoreWizardKeepsItsLockMode)
{
  WEXA_VIEW* view = open_setup(1,
                               [](KRN_TX_SESSION& session)
                               {
                                 session.get_instance_at(0)->get_data_instance()->info().c = 2;
                                 EXPECT_TRUE(session.get_signal_set_at(0)->set_data_nodes_allocated(8));
                                 EXPECT_TRUE(session.get_signal_set_at(0)->set_trigger_nodes_allocated(8));
                               });
  ASSERT_TRUE(manager()->is_plenwick_generated());
  show_page(1);
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
  pump();
  QComboBox* lock = view->get_lock_mode_combo();
  EXPECT_EQ(lock->currentIndex(), 1);
  EXPECT_FALSE(lock->isEnabled());
  // The manager took item 1's lock mode.
  EXPECT_EQ(manager()->get_lock_mode(false), WEXA_LOCK_MODE_INCREMENTAL_ROUTE);
}

TEST_F(VIEW_TEST, ContextSubmenusByColumn)
{
  WEXA_VIEW* view = open_setup();
  for (int column : {0, 3, 4, 22})
    EXPECT_EQ(view->get_context_menu(column), nullptr) << column;
  QMenu* conditions = view->get_context_menu(9);
  ASSERT_NE(conditions, nullptr);
  for (int column = 10; column <= 21; ++column)
    EXPECT_EQ(view->get_context_menu(column), conditions) << column;
  // The condition actions in their order, each carrying its condition.
  std::vector<int> data;
  for (QAction* action : conditions->actions())
    data.push_back(action->isSeparator() ? -1 : action->data().toInt());
  const QList<QAction*> actions = conditions->actions();
  ASSERT_EQ(actions.size(), 8);
  EXPECT_EQ(std::vector<int>(data.begin(), data.begin() + 7), (std::vector<int>{8, 4, 6, 5, 3, 7, -1}));
  EXPECT_EQ(actions[0], manager()->get_action(LMTQ_CONDITION_DONT_CARE_ACTION));
  EXPECT_EQ(actions[7], manager()->get_action(LMTQ_INSERT_VALUE_ACTION));
  EXPECT_TRUE(actions[0]->actionGroup()->isExclusive());
  EXPECT_EQ(actions[0]->actionGroup(), actions[5]->actionGroup());

  QMenu* waveform = view->get_context_menu(23);
  ASSERT_NE(waveform, nullptr);
  int separators = 0;
  for (QAction* action : waveform->actions())
    separators += action->isSeparator() ? 1 : 0;
  EXPECT_EQ(waveform->actions().size(), 15);
  EXPECT_EQ(separators, 3);
  EXPECT_EQ(waveform->actions().first(), manager()->get_action(LMTQ_INSERT_TIME_BAR_ACTION));
  EXPECT_EQ(view->get_context_menu(1)->actions().first(), manager()->get_action(LMTQ_SET_ALIAS_ACTION));
  EXPECT_EQ(view->get_context_menu(2)->actions().last()->menu(), m_frame->get_bus_display_format_menu());
}

TEST(ViewWithoutFrame, TheWizardsViewShowsOnlyTheNodeColumns)
{
  const QString path =
      write_setup(QStringLiteral("wizard.tvk"), 1, [](KRN_TX_SESSION& session) { add_small_setup(session, 0); });
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  ASSERT_TRUE(session.open_session(path.toUtf8().constData()));
  WEXA_TX_MANAGER manager(nullptr);
  ASSERT_TRUE(manager.open_document(&session));
  WEXA_VIEW view(nullptr, &manager);
  view.resize(800, 400);
  EXPECT_FALSE(view.acceptDrops());
  EXPECT_FALSE(view.get_lock_mode_combo()->isVisibleTo(&view));
  EXPECT_EQ(view.get_advanced_trigger_combo(0), nullptr);
  EXPECT_EQ(view.get_previous_transition_button(), nullptr);
  EXPECT_EQ(view.get_context_menu(2), nullptr);
  EXPECT_EQ(column_widths(&view),
            (std::vector<int>{34, 34, 140, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<int> heights = row_heights(&view);
  ASSERT_GE(heights.size(), 3u);
  EXPECT_EQ(std::vector<int>(heights.begin(), heights.begin() + 3), (std::vector<int>{23, 0, 20}));
  // Wizard mode edits an advanced level: rows without a trigger enable are hidden.
  EXPECT_EQ(std::vector<int>(heights.begin() + 3, heights.end()), (std::vector<int>{20, 20, 20, 0, 20, 20}));
  manager.close_document();
}

// ---------------------------------------------------------------- which list and rows

TEST_F(VIEW_TEST, EachPageShowsItsOwnListAndHidesWhatItShould)
{
  WEXA_VIEW* view = open_setup(1,
                               [](KRN_TX_SESSION& session)
                               {
                                 // The trigger lists reset first; the signal set keeps insertion order.
                                 KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
                                 EXPECT_EQ(trigger->move_before_node(5, 5, 0, false), 0);
                                 EXPECT_TRUE(trigger->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
                               });
  show_page(1);
  EXPECT_EQ(shown_names(view),
            (std::vector<std::string>{"reset", "enable", "count", "count[2]", "count[1]", "count[0]"}));
  show_page(0);
  EXPECT_EQ(shown_names(view), (std::vector<std::string>{"enable", "count[2]", "count[1]", "count[0]", "reset"}));

  // A collapsed group hides its members; the hit test goes past them.
  show_page(1);
  ASSERT_TRUE(session()->get_trigger_at(0)->toggle_node(2));
  view->invalidate_geometry();
  EXPECT_EQ(shown_names(view), (std::vector<std::string>{"reset", "enable", "count", "-", "-", "-"}));
  QRect group;
  ASSERT_TRUE(view->get_cell_rect(5, 2, &group));
  int row = 0;
  EXPECT_FALSE(view->hit_test(QPoint(group.center().x(), group.bottom() + 1), &row, nullptr, nullptr));
  EXPECT_EQ(row, 9);

  // The advanced level's page hides the node that is no trigger input.
  ASSERT_TRUE(session()->get_trigger_at(0)->toggle_node(2));
  show_page(2);
  ASSERT_TRUE(manager()->is_advanced_mode(nullptr));
  EXPECT_EQ(shown_names(view), (std::vector<std::string>{"reset", "enable", "count", "count[2]", "-", "count[0]"}));
}

// ---------------------------------------------------------------- update hints

TEST_F(VIEW_TEST, TheHintsTheViewReactsToAndWhatEachRefreshes)
{
  WEXA_VIEW* view = open_setup();
  show_page(0);
  const QSignalBlocker quiet(manager());
  auto send = [view](unsigned int hint) { view->on_update(nullptr, static_cast<int>(hint)); };
  auto prepare = [view]
  {
    view->select_node(1, true);
    ASSERT_TRUE(view->add_time_bar(10));
    view->get_lock_mode_combo()->setEnabled(true);
    // A scroll bar state that only the resize handling puts right.
    view->get_vertical_scroll_bar()->show();
  };

  // Not for the view: nothing changes.
  prepare();
  send(0x20000004);
  EXPECT_TRUE(view->is_node_selected(1));
  EXPECT_EQ(view->get_time_bar_count(), 1);
  EXPECT_FALSE(view->get_vertical_scroll_bar()->isHidden());

  // Values without a repaint: state is refreshed, the layout is not redone.
  send(0x20800001);
  EXPECT_TRUE(view->is_node_selected(1));
  EXPECT_EQ(view->get_time_bar_count(), 1);
  EXPECT_FALSE(view->get_vertical_scroll_bar()->isHidden());

  // Values: the layout is redone (six rows fit, so no vertical bar).
  send(0x20000001);
  EXPECT_TRUE(view->get_vertical_scroll_bar()->isHidden());
  EXPECT_TRUE(view->is_node_selected(1));

  // The structure was replaced: selection, bars and zoom level go, the
  // offset stays, the lock combo is disabled.
  manager()->set_int_state(-1, "zoom level numerator", 1024);
  manager()->set_int_state(-1, "zoom level denominator", 1);
  manager()->set_int_state(-1, "zoom offset numerator", 64);
  manager()->set_int_state(-1, "zoom offset denominator", 1);
  send(0x60000001);
  ASSERT_EQ(view->get_zoom_level().m_numerator, 1024);
  prepare();
  send(0x10000001);
  EXPECT_FALSE(view->is_node_selected(1));
  EXPECT_EQ(view->get_time_bar_count(), 0);
  EXPECT_EQ(view->get_zoom_level().m_numerator, 1);
  EXPECT_EQ(view->get_zoom_level().m_denominator, 1);
  EXPECT_EQ(view->get_zoom_offset().m_numerator, 64);
  EXPECT_FALSE(view->get_lock_mode_combo()->isEnabled());
  EXPECT_TRUE(view->get_vertical_scroll_bar()->isHidden());
}

TEST_F(VIEW_TEST, SwitchingBetweenTheDataAndSetupPagesClearsTheSelectionOnce)
{
  WEXA_VIEW* view = open_setup();
  auto refresh = [this]
  {
    manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
    pump();
  };
  show_page(1);
  refresh();
  view->select_node(2, true);
  refresh();
  EXPECT_TRUE(view->is_node_selected(2));
  show_page(0);
  refresh();
  EXPECT_FALSE(view->is_node_selected(2));
  view->select_node(2, true);
  refresh();
  EXPECT_TRUE(view->is_node_selected(2));
}

// ---------------------------------------------------------------- action binding

TEST_F(VIEW_TEST, ActionsFollowTheFocusAndStayWhileAMenuHasIt)
{
  open_setup();
  // A second view of the frame takes the shared actions over from the
  // frame's own view while it has the focus.
  WEXA_VIEW second(nullptr, manager(), layout());
  QLineEdit other;
  second.resize(600, 300);
  second.show();
  other.show();
  // A plain action, and two whose slots take the triggered member of their
  // group. Each slot ends its undo step with a notice of the manager, so the
  // notices tell how often the slots ran.
  QAction* enable = manager()->get_action(LMTQ_DATA_ENABLE_ACTION);
  QAction* high = manager()->get_action(LMTQ_CONDITION_HIGH_ACTION);
  QAction* msb = manager()->get_action(LMTQ_BUS_MSB_FIRST_ACTION);
  auto notices_of = [&](QAction* action)
  {
    QSignalSpy notices(manager(), &WEXA_TX_MANAGER::updated);
    // The menu enabler would enable it before the user can choose it.
    action->setEnabled(true);
    action->trigger();
    return notices.count();
  };
  auto focus_in = [&]
  {
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&second, &event);
  };
  auto focus_out = [&](Qt::FocusReason reason)
  {
    QFocusEvent event(QEvent::FocusOut, reason);
    QApplication::sendEvent(&second, &event);
  };

  focus_in();
  EXPECT_TRUE(second.is_actions_bound());
  // Bound actions wait for their menu enabler.
  EXPECT_FALSE(enable->isEnabled());
  EXPECT_FALSE(high->isEnabled());
  const int once_enable = notices_of(enable);
  const int once_high = notices_of(high);
  const int once_msb = notices_of(msb);
  EXPECT_GE(once_enable, 1);
  EXPECT_GE(once_high, 1);
  EXPECT_GE(once_msb, 1);

  // The user went to the frame's menu bar: the actions stay with the view.
  focus_out(Qt::MenuBarFocusReason);
  EXPECT_TRUE(second.is_actions_bound());
  // A popup of the view (its context menu) leaves the view the focus widget.
  second.activateWindow();
  second.setFocus(Qt::OtherFocusReason);
  pump();
  ASSERT_EQ(QApplication::focusWidget(), &second);
  focus_out(Qt::PopupFocusReason);
  EXPECT_TRUE(second.is_actions_bound());

  // Another widget takes the focus: unbound and disabled, the triggers reach
  // no slot.
  other.activateWindow();
  other.setFocus(Qt::OtherFocusReason);
  pump();
  focus_out(Qt::OtherFocusReason);
  EXPECT_FALSE(second.is_actions_bound());
  EXPECT_FALSE(enable->isEnabled());
  EXPECT_FALSE(high->isEnabled());
  EXPECT_EQ(notices_of(enable), 0);
  EXPECT_EQ(notices_of(high), 0);
  EXPECT_EQ(notices_of(msb), 0);

  // In, out and in again: each trigger reaches each slot once.
  focus_in();
  focus_out(Qt::OtherFocusReason);
  focus_in();
  EXPECT_EQ(notices_of(enable), once_enable);
  EXPECT_EQ(notices_of(high), once_high);
  EXPECT_EQ(notices_of(msb), once_msb);
}

TEST(ViewConnectIfSlotExists, ConnectsOnlyToASlotTheReceiverHas)
{
  QAction sender(nullptr);
  QAction receiver(nullptr);
  EXPECT_TRUE(WEXA_VIEW::wexa_connect_if_slot_exists(&sender, SIGNAL(triggered(bool)), &receiver, SLOT(toggle())));
  EXPECT_FALSE(
      WEXA_VIEW::wexa_connect_if_slot_exists(&sender, SIGNAL(triggered(bool)), &receiver, SLOT(no_such_slot())));
  receiver.setCheckable(true);
  sender.trigger();
  EXPECT_TRUE(receiver.isChecked());
}

// ---------------------------------------------------------------- view state

TEST_F(VIEW_TEST, ViewStateIsKeptPerInstanceAndPage)
{
  WEXA_VIEW* view = open_setup(2);
  show_page(1, 0);
  // The Setup page keeps only its scroll positions.
  ASSERT_TRUE(view->save_position_data());
  EXPECT_EQ(manager()->get_int_state(0, "setup vertical scroll position", -1), 0);
  EXPECT_EQ(manager()->get_int_state(0, "zoom level numerator", -1), -1);

  show_page(0, 0);
  // 64 of the 128 samples show.
  manager()->set_int_state(0, "zoom level numerator", 1024);
  manager()->set_int_state(0, "zoom level denominator", 1);
  manager()->set_int_state(0, "zoom offset numerator", 64);
  manager()->set_int_state(0, "zoom offset denominator", 1);
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_POSITION | WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
  pump();
  EXPECT_EQ(view->get_zoom_level().m_numerator, 1024);
  EXPECT_EQ(view->get_zoom_offset().m_numerator, 64);
  ASSERT_TRUE(view->save_position_data());
  EXPECT_EQ(manager()->get_int_state(0, "data horizontal scroll position", -1),
            view->get_horizontal_scroll_bar()->isHidden() ? 0 : view->get_horizontal_scroll_bar()->value());
  EXPECT_EQ(manager()->get_int_state(0, "zoom offset numerator", -1), 64);

  // The other instance has nothing stored: zoom 1/1 from offset 0/1, fitted
  // to its 128 samples, and its scroll values clamped at 0.
  instance_tabs()->setCurrentIndex(1);
  pump();
  show_page(0, 1);
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_POSITION | WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
  pump();
  EXPECT_EQ(manager()->get_current_instance_index(), 1);
  EXPECT_EQ(view->get_zoom_level().m_numerator, 1);
  EXPECT_EQ(view->get_zoom_level().m_denominator, 1);
  EXPECT_EQ(view->get_zoom_offset().m_numerator, 131072 - 128);
  EXPECT_EQ(view->get_vertical_scroll_bar()->value(), 0);
  EXPECT_EQ(view->get_horizontal_scroll_bar()->value(), 0);

  // Back on the first instance its zoom returns.
  instance_tabs()->setCurrentIndex(0);
  pump();
  EXPECT_EQ(view->get_zoom_level().m_numerator, 1024);
  EXPECT_EQ(view->get_zoom_offset().m_numerator, 64);
}

TEST_F(VIEW_TEST, StoredTimeBarsUpToTheLimitAreRestoredAndMoreAreRefused)
{
  WEXA_VIEW* view = open_setup();
  KRN_TX_INSTANCE* instance = manager()->get_tx_instance();
  auto restore = [&](std::vector<int> bars)
  {
    instance->set_position_data("timebars", bars.data(), static_cast<int>(bars.size()));
    wexa_test::sink().clear();
    return view->restore_time_bars();
  };

  // At the limit: 100 bars within the depth of 128.
  std::vector<int> hundred;
  for (int i = 0; i < 100; ++i)
    hundred.push_back(i);
  EXPECT_TRUE(restore(hundred));
  EXPECT_EQ(view->get_time_bar_count(), 100);
  EXPECT_EQ(view->get_time_bar(99), 99);
  EXPECT_TRUE(wexa_test::sink().records().empty());

  // One past it: none is taken, and the user is told.
  hundred.push_back(100);
  EXPECT_TRUE(restore(hundred));
  EXPECT_EQ(view->get_time_bar_count(), 0);
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  EXPECT_EQ(wexa_test::sink().records()[0].m_number, 268128);
  EXPECT_EQ(
      wexa_test::sink().records()[0].m_text,
      QStringLiteral("Instance \"auto_trovik_0\" stores 101 time bars but at most 100 can be shown -- no time bars "
                     "were restored"));

  // Bars outside 0 to the depth are dropped; the depth itself stays.
  EXPECT_TRUE(restore({5, -1, 128, 129, 64}));
  EXPECT_EQ(view->get_time_bar_count(), 3);
  EXPECT_EQ(view->get_time_bar(0), 5);
  EXPECT_EQ(view->get_time_bar(1), 128);
  EXPECT_EQ(view->get_time_bar(2), 64);
  EXPECT_TRUE(view->save_time_bars());
  EXPECT_EQ(instance->get_position_data_array("timebars"), (std::vector<int>{5, 128, 64}));
}

TEST_F(VIEW_TEST, TheTransitionButtonsFollowTheMasterBar)
{
  WEXA_VIEW* view = open_setup();
  QToolButton* previous = view->get_previous_transition_button();
  QToolButton* next = view->get_next_transition_button();
  struct ROW
  {
    int m_master;  // -1: no bar
    bool m_previous;
    bool m_next;
  };
  const ROW rows[] = {{-1, false, false}, {0, false, true}, {1, true, true}, {127, true, true}, {128, true, false}};
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_master);
    view->remove_all_time_bars();
    if (row.m_master >= 0)
    {
      ASSERT_TRUE(view->add_time_bar(row.m_master));
    }
    view->update_transition_buttons();
    EXPECT_EQ(previous->isEnabled(), row.m_previous);
    EXPECT_EQ(next->isEnabled(), row.m_next);
  }
}

TEST_F(VIEW_TEST, SamplesCountFromTheTriggerOfTheirSegment)
{
  WEXA_VIEW* view = open_setup(1,
                               [](KRN_TX_SESSION& session)
                               {
                                 KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
                                 EXPECT_TRUE(trigger->set_segmented(true));
                                 EXPECT_TRUE(trigger->set_segment_size(64));
                                 EXPECT_TRUE(session.get_signal_set_at(0)->set_sample_depth(256));
                                 KRN_DATA_LOG* log = session.create_new_log(0);
                                 ASSERT_NE(log, nullptr);
                                 // Segment 2 triggered at its sample 10; segment 0 not at all.
                                 KRN_DATA_LOG_WRITER(log).set_bit_trigger(2 * 64 + 10, true);
                                 log->set_data_trigger_position(2 * 64 + 10);
                                 log->set_data_available(true);
                                 log->set_global_temp(false);
                               });
  ASSERT_EQ(manager()->get_data_segment_size(), 64);
  struct ROW
  {
    int m_sample;
    int m_segment;
    int m_offset;
  };
  const ROW rows[] = {{140, 2, 2}, {138, 2, 0}, {130, 2, -8}, {5, 0, 5}, {70, 1, 6}, {256, 4, 0}};
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_sample);
    int segment = -1;
    EXPECT_EQ(view->get_segment_sample(row.m_sample, &segment), row.m_offset);
    EXPECT_EQ(segment, row.m_segment);
  }
}

// ---------------------------------------------------------------- device capabilities

TEST_F(VIEW_TEST, DeviceCapabilitiesFollowTheProjectAndAnnounceChanges)
{
  WEXA_VIEW* view = open_setup();
  HINTS hints;
  QObject::connect(manager(), &WEXA_TX_MANAGER::updated, view,
                   [&hints](QObject*, int hint) { hints.push_back(static_cast<unsigned int>(hint)); });
  struct ROW
  {
    const char* m_family;  // NULL: no project
    const char* m_part;    // the project's part assignment (551); empty for none
    std::vector<bool> m_flags;
    HINTS m_hints;
  };
  // Flag 3, no processor interface: set unless the part has hard-processor
  // trigger connections (LY3HP40 has two; LY3S40 and the generic part none).
  const ROW rows[] = {
      {"Corvana", "", {false, true, false, true}, {0x20000004}},
      {"Lystra", "", {false, false, false, true}, {0x20000004}},
      {"Lystra", "", {false, false, false, true}, {}},
      {"Lystra", "LY3HP40", {false, false, false, false}, {0x20000004}},
      {"Lystra", "LY3S40", {false, false, false, true}, {0x20000004}},
      {"Tavik GX", "", {true, false, true, true}, {0x20000005}},
      {nullptr, "", {false, false, false, false}, {0x20000005}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_family ? row.m_family : "no project");
    hints.clear();
    if (row.m_family)
    {
      QByteArray text = QByteArray("[project]\nfamily = ") + row.m_family + "\n";
      if (*row.m_part)
        text += QByteArray("[assignments]\n551 = ") + row.m_part + "\n";
      const QString file = wexa_test::write_temp_file(QStringLiteral("d.prj"), text);
      QString error;
      ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(file, &error)) << error.toStdString();
    }
    else
    {
      TRV_MANAGER::get_instance()->close_project();
    }
    std::vector<bool> flags;
    for (int i = 0; i < WEXA_VIEW::DEVICE_FLAG_COUNT; ++i)
      flags.push_back(view->get_device_flag(i));
    EXPECT_EQ(flags, row.m_flags);
    EXPECT_EQ(hints, row.m_hints);
  }
}

}  // namespace
