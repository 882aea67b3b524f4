// Edits through the manager: the action registry, undo steps and their
// hints, undo and redo, and the lock mode.
#include "tx_manager_fixture.h"

#include "core/wexa_edit_step.h"
#include "core/wexa_msgs.h"
#include "core/wexa_update_hints.h"
#include "core/wexa_update_inbox.h"

#include <kernov/krn_data.h>
#include <talsek/tsk_process_state.h>

#include <QAction>

namespace
{

// The manager of a frame with a new one-instance document.
class TX_FRAME_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The frame is built first because the manager is handed its raw pointer, and TearDown takes
    // the two down in the opposite order.
    m_frame = std::make_unique<FAKE_TX_WINDOW>();
    m_manager = std::make_unique<WEXA_TX_MANAGER>(m_frame.get());
    m_manager->set_layout_widget(m_frame.get());
    manager()->new_document(wexa_test::temp_path("edits.tvk").toUtf8().constData());
  }
  void TearDown() override
  {
    m_manager.reset();
    m_frame.reset();
  }

  // Follows the manager's choice, so it is null after set_instance(-1) and must not be
  // dereferenced then.
  WEXA_TX_MANAGER* manager() const { return m_manager.get(); }
  KRN_TX_INSTANCE* instance() const { return manager()->get_tx_instance(); }
  // Taken from the session at index 0, not from the current instance. That is why tests can still
  // read the sample depth after set_instance(-1), and why edits made through it go past the
  // manager's own setters and their notices.
  KRN_TX_SIGNAL_SET* signal_set() const { return manager()->get_tx_session()->get_signal_set_at(0); }
  KRN_TX_TRIGGER* trigger() const { return manager()->get_tx_session()->get_trigger_at(0); }
  // Reads the action as the manager last set it. After the current instance changes,
  // on_update_edit_undo() has to run before this shows the new state.
  bool undo_enabled() { return manager()->get_action(LMTQ_UNDO_ACTION)->isEnabled(); }
  bool redo_enabled() { return manager()->get_action(LMTQ_REDO_ACTION)->isEnabled(); }

  // One change of the setup inside a guarded step.
  void guarded_edit(int depth)
  {
    // The guard closes the step in its destructor, so the end hint has gone out and the undo step
    // exists by the time this function returns.
    WEXA_ACTION_GUARD guard(manager());
    signal_set()->set_sample_depth(depth);
  }

  std::unique_ptr<FAKE_TX_WINDOW> m_frame;
  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
};

}  // namespace

// ---------------------------------------------------------------- action registry

TEST_F(TX_FRAME_TEST, RegistryCreatesEachActionOnceAndChecksThePaneToggles)
{
  // The second request passes 9 as data, but the action already exists, so the first data, 5,
  // stays. 305 is cast because the registry takes its key as the enum, and an action made this way
  // starts disabled.
  QAction* first = manager()->get_action(static_cast<LMTQ_ACTION_ENUM>(305), QVariant(5));
  QAction* again = manager()->get_action(static_cast<LMTQ_ACTION_ENUM>(305), QVariant(9));
  EXPECT_EQ(first, again);
  EXPECT_EQ(again->data().toInt(), 5);
  EXPECT_FALSE(first->isEnabled());

  // Unlike the action above, the pane toggles come out of the registry checkable, checked and
  // enabled, and they are added to the frame's action holder as well.
  for (LMTQ_ACTION_ENUM toggle :
       {LMTQ_DATA_LOG_PANE_ACTION, LMTQ_HIERARCHY_PANE_ACTION, LMTQ_INSTANCE_MANAGER_PANE_ACTION,
        LMTQ_JTAG_CHAIN_PANE_ACTION, LMTQ_SIGNAL_CONFIG_PANE_ACTION})
  {
    SCOPED_TRACE(static_cast<int>(toggle));
    QAction* action = manager()->get_action(toggle);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(m_frame->get_action_holder()->actions().contains(action));
  }

  // Another manager has actions of its own.
  WEXA_TX_MANAGER other(nullptr);
  EXPECT_NE(other.get_action(LMTQ_UNDO_ACTION), manager()->get_action(LMTQ_UNDO_ACTION));

  // The host's own action replaces the registry's.
  QAction* own = manager()->get_action(LMTQ_UNDO_ACTION);
  // Lives on the stack while the manager lives until TearDown, so the registry has to get its own
  // action back before this test body ends.
  QAction host_action(nullptr);
  host_action.setEnabled(false);
  manager()->insert_action(LMTQ_UNDO_ACTION, &host_action);
  EXPECT_EQ(manager()->get_action(LMTQ_UNDO_ACTION), &host_action);
  // Has to reach the action now registered, which is the host's and was disabled just before.
  manager()->enable_action(LMTQ_UNDO_ACTION, true);
  EXPECT_TRUE(host_action.isEnabled());
  manager()->insert_action(LMTQ_UNDO_ACTION, own);
}

TEST_F(TX_FRAME_TEST, LoggingActionsDriveTheSession)
{
  // The action is switched directly, as a click in the menu would do it. The manager has to follow
  // its state and announce each of the two switches.
  QAction* logging = manager()->get_action(LMTQ_DATA_LOG_ENABLE_ACTION);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  logging->setChecked(true);
  EXPECT_TRUE(manager()->get_logging());
  logging->setChecked(false);
  EXPECT_FALSE(manager()->get_logging());
  EXPECT_EQ(hints_of(spy), (HINTS{0x80000020, 0x80000020}));
}

// ---------------------------------------------------------------- undo steps

TEST_F(TX_FRAME_TEST, GuardedStepIsOneUndoStepEndingWithItsHint)
{
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  guarded_edit(256);
  // The depth was set on the signal set itself, so no setter of the manager announced the modified
  // mark. What remains is the hint of the guard's end.
  EXPECT_EQ(hints_of(spy), HINTS{0x4000010});
  EXPECT_TRUE(instance()->is_undo_available());
  EXPECT_TRUE(undo_enabled());
  EXPECT_FALSE(redo_enabled());
  EXPECT_TRUE(WEXA_ACTION_GUARD::m_action_done);

  // A step without a change leaves no undo step but still ends with the hint.
  instance()->clear_undo();
  // The edit above left an undo step. Without clearing it, the check below would find that one
  // instead of showing that the empty guard adds none.
  spy.clear();
  {
    WEXA_ACTION_GUARD guard(manager());
  }
  EXPECT_EQ(hints_of(spy), HINTS{0x4000010});
  EXPECT_FALSE(instance()->is_undo_available());
}

TEST_F(TX_FRAME_TEST, GuardRefusesNestingAndAMissingInstance)
{
  {
    WEXA_ACTION_GUARD outer(manager());
    // While a guard is open the static m_action_done is false, and the next constructor checks it.
    // The text is the condition that the internal error has to report.
    EXPECT_INTERNAL_ERROR(WEXA_ACTION_GUARD inner(manager()), "this->m_action_done");
  }
  EXPECT_TRUE(WEXA_ACTION_GUARD::m_action_done);
  // The refused inner guard must neither open a second level nor close the outer one, so the depth
  // is back at 0 once the outer guard has ended.
  EXPECT_EQ(instance()->get_action_depth(), 0);

  manager()->set_instance(-1);
  EXPECT_INTERNAL_ERROR(WEXA_ACTION_GUARD guard(manager()), "return_value != NULL");
  // The refused constructor has to leave the flag true. If it stayed false, the next guard
  // anywhere in the process would be refused as nested.
  EXPECT_TRUE(WEXA_ACTION_GUARD::m_action_done);
}

TEST_F(TX_FRAME_TEST, ExportedEndActionAnnouncesByStatus)
{
  ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));  // index 1 is now the power-up view
  // m_current is the index made current beforehand. m_instance goes to both begin_action and
  // end_action, where -1 stands for the current index.
  struct CASE
  {
    int m_current;
    WEXA_CHECK_COMPILATION_STATUS m_status;
    int m_instance;
    HINTS m_hints;
  };
  // NO stays silent and YES announces. POWER_UP announces when the index it applies to is a
  // power-up view, and a named index goes before the current one: with 0 current and 1 named the
  // hint goes out, with 1 current and 0 named it does not.
  const CASE cases[] = {
      {0, WEXA_CHECK_COMPILATION_STATUS_NO, -1, {}},
      {0, WEXA_CHECK_COMPILATION_STATUS_YES, -1, {0x4000010}},
      {0, WEXA_CHECK_COMPILATION_STATUS_POWER_UP, -1, {}},
      {1, WEXA_CHECK_COMPILATION_STATUS_POWER_UP, -1, {0x4000010}},
      {0, WEXA_CHECK_COMPILATION_STATUS_POWER_UP, 1, {0x4000010}},
      {1, WEXA_CHECK_COMPILATION_STATUS_POWER_UP, 0, {}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "current " << c.m_current << ", status " << c.m_status << ", instance "
                                    << c.m_instance);
    manager()->set_instance(c.m_current);
    manager()->begin_action(c.m_instance);
    // Doubling makes each case a real change, 128 to 256 in the first, so that there is something
    // to undo whatever the status says.
    signal_set()->set_sample_depth(signal_set()->get_sample_depth() * 2);
    // Created after begin_action and the edit, so it records what end_action sends and nothing
    // before it.
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    manager()->end_action(c.m_status, c.m_instance);
    EXPECT_EQ(hints_of(spy), c.m_hints);
    EXPECT_EQ(instance()->get_action_depth(), 0);
    // The status decides about the notice alone; a silent end still leaves its undo step.
    EXPECT_TRUE(undo_enabled());
  }
  WEXA_TX_MANAGER wizard(nullptr);
  EXPECT_INTERNAL_ERROR(wizard.begin_action(-1), "return_value != NULL");
}

// ---------------------------------------------------------------- one user edit

TEST_F(TX_FRAME_TEST, TwoEditsInOneStepAreOneUndoStepAndOneNotice)
{
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  // The spy sees the manager's signal as it is emitted, while this receiver gets its notice when
  // the event loop turns. Together they show both ends of the path.
  HINT_RECEIVER receiver(manager());
  {
    WEXA_EDIT_STEP step(manager(), WEXA_CHECK_COMPILATION_STATUS_YES);
    manager()->set_sample_depth(QStringLiteral("256"));
    {
      // A step inside a step joins it.
      WEXA_EDIT_STEP inner(manager(), WEXA_CHECK_COMPILATION_STATUS_YES);
      manager()->set_sample_depth(QStringLiteral("512"));
    }
    step.notify(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
    // Nothing goes out while the step is open.
    EXPECT_TRUE(spy.isEmpty());
    // The inner step has ended by now, yet the action is still open at depth 1: ending a joined
    // step must not close the outer one.
    EXPECT_EQ(instance()->get_action_depth(), 1);
  }
  // Each setter announced the modified mark (0x80000020) and the end of its
  // guarded step (0x4000010), the step its end and the view's refresh: all
  // of it in one notice, which the receivers get once.
  EXPECT_EQ(hints_of(spy), HINTS{0xA4000011});
  QCoreApplication::processEvents();
  // The joined value is no plain union. The modified mark 0x80000020 and the step's end 0x4000010
  // give 0x84000010, without the mark's 0x20, and the view's 0x20000001 then makes it 0xA4000011.
  EXPECT_EQ(receiver.m_hints, HINTS{0xA4000011});
  EXPECT_EQ(signal_set()->get_sample_depth(), 512);
  EXPECT_TRUE(undo_enabled());

  // One undo goes back past both edits, from 512 over 256 to the 128 of the new document, and
  // nothing is left to undo.
  manager()->on_edit_undo();
  EXPECT_EQ(signal_set()->get_sample_depth(), 128);
  EXPECT_FALSE(instance()->is_undo_available());

  // A step that changes nothing and ends with status 0 says nothing.
  spy.clear();
  {
    WEXA_EDIT_STEP step(manager());
  }
  EXPECT_TRUE(spy.isEmpty());
  EXPECT_FALSE(instance()->is_undo_available());

  // Without an instance the step is refused, and leaves nothing open.
  manager()->set_instance(-1);
  EXPECT_INTERNAL_ERROR(WEXA_EDIT_STEP step(manager()), "return_value != NULL");
  // Shows that the refused step left no batch open: a batch still open would hold this notice
  // back, and the spy would stay empty.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VIEW));
  EXPECT_EQ(hints_of(spy), HINTS{0x1});
}

TEST_F(TX_FRAME_TEST, AStepKeepsApartWhatOneNoticeWouldChange)
{
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  {
    // An instance chosen anew resets the tabs but only refreshes the table.
    WEXA_UPDATE_BATCH batch(manager());
    manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_LAYOUT));
    manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
    // A plain repaint of the view adds nothing to the waiting 0x20000001 and is absorbed by it, so
    // two notices go out for three calls, in the order in which they were asked.
    manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VIEW));
  }
  EXPECT_EQ(hints_of(spy), (HINTS{0x10000040, 0x20000001}));
}

// A receiver of its own notices, connected through an inbox.
class PROBE : public QObject
{
public:
  void on_update(QObject* sender, int hint)
  {
    EXPECT_EQ(sender, nullptr);
    // Stored unsigned because the modified mark sets the top bit, which would make the int
    // negative and unlike the hexadecimal values of the tests.
    m_hints.push_back(static_cast<unsigned int>(hint));
  }
  HINTS m_hints;
};

TEST_F(TX_FRAME_TEST, AnInboxDeliversWhatWaitsJoinedAndLater)
{
  PROBE view;
  PROBE jtag;
  // The last argument names the part the receiver answers for, and the inbox holds its notices
  // until the event loop turns. The returned inbox is kept to read its counters.
  WEXA_UPDATE_INBOX* view_inbox = wexa_connect_updates(manager(), &view, &PROBE::on_update, WEXA_UPDATE_VIEW);
  WEXA_UPDATE_INBOX* jtag_inbox = wexa_connect_updates(manager(), &jtag, &PROBE::on_update, WEXA_UPDATE_JTAG);

  // Edits without a turn of the event loop: one notice waits.
  const int edits = 1000;
  for (int i = 0; i < edits; ++i)
  {
    {
      WEXA_EDIT_STEP step(manager(), WEXA_CHECK_COMPILATION_STATUS_YES);
      // The depth alternates between 512 and 256, starting with 512 against the document's 128, so
      // each of the thousand steps changes something.
      manager()->set_sample_depth(QString::number(i % 2 ? 256 : 512));
      // Each third step, beginning with the first, also asks to keep the position. One such
      // request is enough for the joined notice to carry it, which turns 0xA4000011 into
      // 0xE4000011.
      step.notify(i % 3 == 0 ? WEXA_UPDATE_POSITION | WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW
                             : WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
    }
    // Checked inside the loop, so a queue that grows with the edits stops the test at the first
    // step that adds a second notice.
    ASSERT_EQ(view_inbox->get_pending_count(), 1) << i;
  }
  EXPECT_TRUE(view.m_hints.empty()) << "still queued";
  // The JTAG pane is named only by the modified mark, which asks nothing of it.
  EXPECT_EQ(jtag_inbox->get_pending_count(), 0);
  QCoreApplication::processEvents();
  // The union: the modified mark, the ends of the steps, the values and the
  // position of the view.
  EXPECT_EQ(view.m_hints, HINTS{0xE4000011});
  EXPECT_TRUE(jtag.m_hints.empty());
  EXPECT_EQ(view_inbox->get_delivered_count(), 1);

  // What would change what the view does waits apart, in its order.
  view.m_hints.clear();
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_VIEW));
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_VIEW));
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_LOG));
  // Four calls leave two notices. The refresh and the reset stay apart, the second reset is the
  // same as the first and joins it, and the last call does not name the view at all.
  EXPECT_EQ(view_inbox->get_pending_count(), 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.m_hints, (HINTS{0x20000001, 0x10000001}));

  // A receiver that goes while its notice waits gets nothing.
  auto* gone = new PROBE;
  wexa_connect_updates(manager(), gone, &PROBE::on_update, WEXA_UPDATE_VIEW);
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VIEW));
  delete gone;
  // This turn of the event loop would call into the deleted probe if its waiting notice had
  // outlived it.
  QCoreApplication::processEvents();
}

// Joined notices, for every receiver and for one alone.
TEST(UpdateHintJoin, JoinsWhereNoReceiverActsOtherwise)
{
  const unsigned int ALL = WEXA_UPDATE_RECEIVER_BITS;
  // m_receivers limits whose reaction counts when two hints are compared. Where m_joins is false,
  // m_joined is 0, because a refused join must leave no value behind.
  struct CASE
  {
    const char* m_name;
    unsigned int m_pending;
    unsigned int m_next;
    unsigned int m_receivers;
    bool m_joins;
    unsigned int m_joined;
  };
  // Bits follow different rules. 0x00800000 survives if both hints carry it, so 0x20800001 with
  // 0x20000001 gives 0x20000001, while 0x40000000 survives from one of them. The last row repeats
  // the refused pair 0x10000040 and 0x20000001 for the view alone; there they join to 0x20000041,
  // without the reset bit.
  const CASE cases[] = {
      {"the modified mark and the end of a step", 0x80000020, 0x04000010, ALL, true, 0x84000010},
      {"a refresh of the values asked twice", 0x20000001, 0x20000001, ALL, true, 0x20000001},
      {"no repaint only where each notice of the view asks", 0x20800001, 0x20000001, ALL, true, 0x20000001},
      {"no repaint where both ask", 0x20800001, 0x20800101, ALL, true, 0x20800101},
      {"restoring the position is asked by one", 0x60000001, 0x20000001, ALL, true, 0x60000001},
      {"the view's values and the signal-configuration pane's", 0x20000004, 0x00000001, ALL, true, 0x20000005},
      {"a reset of the tabs and a refresh of the table", 0x10000040, 0x20000001, ALL, false, 0},
      {"new data and the table's values", 0x00400040, 0x20000001, ALL, false, 0},
      {"new data and a plain repaint", 0x02400040, 0x00000001, ALL, true, 0x02400041},
      {"the power-up flag of an end is no new data", 0x00400040, 0x02000050, ALL, true, 0x00400050},
      {"a lock of the JTAG pane and the end of a step", 0x08000020, 0x04000010, ALL, true, 0x08000030},
      {"the JTAG pane locked, then unlocked", 0x08000020, 0x04000020, ALL, false, 0},
      // The JTAG pane takes the unlock and leaves the values.
      {"the JTAG pane unlocked, the table refreshed", 0x04000020, 0x20000001, ALL, true, 0x24000021},
      {"the tabs refreshed, the JTAG pane unlocked", 0x20000040, 0x04000020, ALL, false, 0},
      {"the JTAG pane's values with the configuration's", 0x20000020, 0x20000004, ALL, true, 0x20000024},
      {"waiting for JTAG, then the whole pane", 0x00000810, 0x00000010, ALL, false, 0},
      {"for the view alone the tabs' reset is no one's", 0x10000040, 0x20000001, WEXA_UPDATE_VIEW, true, 0x20000041},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    unsigned int joined = 0;
    EXPECT_EQ(wexa_join_update_hints(c.m_pending, c.m_next, c.m_receivers, &joined), c.m_joins);
    EXPECT_EQ(joined, c.m_joined);
  }
}

TEST_F(TX_FRAME_TEST, UndoAndRedoRestoreTheStepAndAnnounceIt)
{
  // Runs before the spy exists, so the lists below hold the notices of undo and redo alone.
  guarded_edit(256);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  manager()->on_edit_undo();
  EXPECT_EQ(signal_set()->get_sample_depth(), 128);
  EXPECT_FALSE(undo_enabled());
  EXPECT_TRUE(redo_enabled());
  // No batch is open, so the four notices go out one by one, from the modified mark to the step's
  // end. Redo has to send the same four.
  const HINTS announced = {0x80000020, 0x20000047, 0x60000010, 0x4000010};
  EXPECT_EQ(hints_of(spy), announced);
  // Undo also takes back the frame's modified state, which the redo below sets again.
  EXPECT_FALSE(m_frame->m_modified);

  spy.clear();
  manager()->on_edit_redo();
  EXPECT_EQ(signal_set()->get_sample_depth(), 256);
  EXPECT_TRUE(undo_enabled());
  EXPECT_FALSE(redo_enabled());
  EXPECT_EQ(hints_of(spy), announced);
  EXPECT_TRUE(m_frame->m_modified);

  // Without a current instance nothing happens.
  manager()->set_instance(-1);
  spy.clear();
  manager()->on_edit_undo();
  EXPECT_TRUE(spy.isEmpty());
  EXPECT_EQ(signal_set()->get_sample_depth(), 256);
  // The action keeps its old state until this handler asks the current instance again; without
  // one, undo ends up disabled.
  manager()->on_update_edit_undo();
  EXPECT_FALSE(undo_enabled());
}

TEST_F(TX_FRAME_TEST, UndoOfTheInstanceRefreshesTheCachedObjects)
{
  guarded_edit(256);
  // A log made behind the manager's back: the cache still shows none.
  KRN_DATA_LOG* log = manager()->get_tx_session()->create_new_log(0);
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(manager()->get_data_log(), nullptr);
  // Undo is called on the instance, not on the manager, so the manager has to notice it and fetch
  // its cached objects anew. The log was not part of the undone step and therefore still exists.
  ASSERT_TRUE(instance()->undo());
  EXPECT_EQ(manager()->get_data_log(), log);
  EXPECT_STREQ(manager()->get_log(), log->get_name());
}

TEST_F(TX_FRAME_TEST, MaxUndoStepsAreTheCurrentInstances)
{
  manager()->set_max_undo_steps(3);
  EXPECT_EQ(instance()->get_max_undo_steps(), 3);
  EXPECT_EQ(manager()->get_max_undo_steps(), 3);
  manager()->set_instance(-1);
  // Without a current instance there is nobody to take the 7. It is dropped, and the getter
  // answers 0.
  manager()->set_max_undo_steps(7);
  EXPECT_EQ(manager()->get_max_undo_steps(), 0);
  EXPECT_EQ(instance(), nullptr);
}

// ---------------------------------------------------------------- lock mode

TEST(TxManagerLockMode, StartsByTheFrameAndCountsThePowerUpView)
{
  FAKE_TX_WINDOW frame;
  WEXA_TX_MANAGER framed(&frame);
  EXPECT_EQ(framed.get_lock_mode(false), WEXA_LOCK_MODE_ALL);
  // The frame is asked while a manager is constructed. Changing it here affects the next manager,
  // while the one built before keeps WEXA_LOCK_MODE_ALL, as the checks below still show.
  frame.m_main_window = true;
  WEXA_TX_MANAGER stand_alone(&frame);
  EXPECT_EQ(stand_alone.get_lock_mode(false), WEXA_LOCK_MODE_TRIGGER_CONDITION);
  WEXA_TX_MANAGER wizard(nullptr);
  wizard.set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
  EXPECT_EQ(wizard.get_lock_mode(false), WEXA_LOCK_MODE_ALL);

  WEXA_TX_MANAGER* manager = &framed;
  manager->new_document(wexa_test::temp_path("lock.tvk").toUtf8().constData());
  ASSERT_TRUE(manager->enable_powerup_trigger(0, true));
  EXPECT_EQ(manager->get_current_instance_index(), 1);
  // With true, a current power-up view counts as limited to trigger conditions whatever mode is
  // set. With false, the mode comes back as it was set.
  EXPECT_EQ(manager->get_lock_mode(true), WEXA_LOCK_MODE_TRIGGER_CONDITION);
  EXPECT_EQ(manager->get_lock_mode(false), WEXA_LOCK_MODE_ALL);
  manager->set_instance(0);
  EXPECT_EQ(manager->get_lock_mode(true), WEXA_LOCK_MODE_ALL);
}

TEST_F(TX_FRAME_TEST, LockModeTextsSelectTheirModes)
{
  // The order matters: the manager starts in WEXA_LOCK_MODE_ALL, so each text asks for a mode
  // other than the one in force.
  const std::pair<const char*, WEXA_LOCK_MODE> texts[] = {
      {"Allow trigger condition changes only", WEXA_LOCK_MODE_TRIGGER_CONDITION},
      {"Allow all changes", WEXA_LOCK_MODE_ALL},
  };
  for (const auto& text : texts)
  {
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    manager()->set_lock_mode(QString::fromUtf8(text.first));
    EXPECT_EQ(manager()->get_lock_mode(false), text.second);
    EXPECT_EQ(hints_of(spy), HINTS{0x24000015});
    EXPECT_EQ(wexa_lock_mode_text(text.second), QString::fromUtf8(text.first));
  }
  // The fallback differs from the expected mode, so a missing text would show up as
  // WEXA_LOCK_MODE_ALL and fail.
  EXPECT_EQ(WEXA_LOCK_MODE_MAP.value(QStringLiteral("Allow incremental route changes only"), WEXA_LOCK_MODE_ALL),
            WEXA_LOCK_MODE_INCREMENTAL_ROUTE);
  EXPECT_EQ(WEXA_LOCK_MODE_MAP.size(), 3);
  EXPECT_INTERNAL_ERROR(manager()->set_lock_mode(QStringLiteral("Allow nothing")),
                        "WEXA_LOCK_MODE_MAP.contains(lock_mode)");
}

// Lock mode 0 needs allocated data and trigger nodes; the manager offers to
// set them to what the trigger uses.
TEST_F(TX_FRAME_TEST, IncrementalRouteLockModeNeedsAllocatedNodes)
{
  // m_question is the number of the message the manager is expected to ask, 0 for none, and
  // m_answer is the reply given to it.
  struct CASE
  {
    const char* m_what;
    int m_data_allocated, m_trigger_allocated;
    bool m_with_nodes;
    int m_question, m_answer;
    bool m_acquiring;
    WEXA_LOCK_MODE m_mode;
    HINTS m_hints;
  };
  // With 4 and 2 allocated the mode is accepted without a question. A count of 0 leads to 268076
  // if the trigger has nodes and to 268077 if it has none. Refused changes are announced too, and
  // an acquiring instance turns the 0x04000000 of the notice into 0x08000000.
  const CASE cases[] = {
      {"allocated", 4, 2, false, 0, 0, false, WEXA_LOCK_MODE_INCREMENTAL_ROUTE, {0x24000015}},
      {"nothing in use", 0, 0, false, 268077, MSG_ANSWER_OK, false, WEXA_LOCK_MODE_ALL, {0x24000015}},
      {"forced to manual",
       0,
       2,
       true,
       268076,
       MSG_ANSWER_OK,
       false,
       WEXA_LOCK_MODE_INCREMENTAL_ROUTE,
       // Each count through its setter: modified state and values, then the step's end.
       {0x80000020, 0x20000001, 0x80000020, 0x20000001, 0x4000010, 0x24000015}},
      {"declined", 4, 0, true, 268076, MSG_ANSWER_CANCEL, false, WEXA_LOCK_MODE_ALL, {0x24000015}},
      {"acquiring", 4, 2, false, 0, 0, true, WEXA_LOCK_MODE_INCREMENTAL_ROUTE, {0x28000015}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    manager()->new_document(wexa_test::temp_path("lock0.tvk").toUtf8().constData());
    // The lock mode belongs to the manager and outlives the new document, so the mode left by the
    // case before has to be put back.
    manager()->set_lock_mode(WEXA_LOCK_MODE_ALL, false);
    signal_set()->set_data_nodes_allocated(c.m_data_allocated);
    signal_set()->set_trigger_nodes_allocated(c.m_trigger_allocated);
    if (c.m_with_nodes)
    {
      for (const char* name : {"a", "b", "c"})
        ASSERT_GE(trigger()->insert_node(name, 0, KRN_TAP_POST_FITTING, false), 0);
    }
    manager()->set_instance_acq_state(0, c.m_acquiring ? WEXA_ACQ_STATE_WAITING_FOR_TRIGGER : 0);
    // Drops whatever the preparation recorded, so that an undo step found later comes from the
    // change of the lock mode.
    instance()->clear_undo();
    if (c.m_question)
      wexa_test::responder().expect(c.m_question, c.m_answer);
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    manager()->set_lock_mode(WEXA_LOCK_MODE_INCREMENTAL_ROUTE, true);
    EXPECT_EQ(manager()->get_lock_mode(false), c.m_mode);
    EXPECT_EQ(hints_of(spy), c.m_hints);
    // The counts change in the one case where the question was accepted. Both then equal what the
    // trigger uses, and the change can be undone.
    const bool forced = c.m_question == 268076 && c.m_answer == MSG_ANSWER_OK;
    EXPECT_EQ(instance()->is_undo_available(), forced);
    if (forced)
    {
      EXPECT_EQ(signal_set()->get_data_nodes_allocated(), trigger()->get_used_data_nodes());
      EXPECT_EQ(signal_set()->get_trigger_nodes_allocated(), trigger()->get_used_trigger_nodes());
    }
  }

  // Without a current instance there is nothing in use.
  manager()->set_lock_mode(WEXA_LOCK_MODE_ALL, false);
  manager()->set_instance(-1);
  wexa_test::responder().expect(268077, MSG_ANSWER_OK);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  // Refused like the second case above, but with false as last argument, so no notice goes out.
  manager()->set_lock_mode(WEXA_LOCK_MODE_INCREMENTAL_ROUTE, false);
  EXPECT_EQ(manager()->get_lock_mode(false), WEXA_LOCK_MODE_ALL);
  EXPECT_TRUE(spy.isEmpty());
}

// ---------------------------------------------------------------- process state

TEST(TxManagerProcessState, OneResetReachesTheEditorsFlags)
{
  // The editor's flags are registered with the one process-state registry
  // that the tests and the host reset.
  WEXA_UPDATING = true;
  // Both flags are put into the state they have in the middle of work. A reset that missed this
  // one would have the next guard refused.
  WEXA_ACTION_GUARD::m_action_done = false;
  tsk_reset_process_state();
  EXPECT_FALSE(WEXA_UPDATING);
  EXPECT_TRUE(WEXA_ACTION_GUARD::m_action_done);
}
