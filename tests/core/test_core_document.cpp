// The document lifecycle of the manager: new, open, save and close, their
// update hints, the versions of opened files, the checks made on save, and
// the mode queries.
#include "tx_manager_fixture.h"

#include <wexa_non_ascii_fixture.h>

#include "core/wexa_msgs.h"

#include <kernov/krn_data.h>
#include <tirvol/trv_manager.h>

#include <QDir>
#include <QFileInfo>

namespace
{

// The key under which tests store the index of the instance to select on open. It has to be the
// key the manager reads, or a stored 1 would be ignored and instance 0 selected.
const char* const ACTIVE_INSTANCE = "active instance";

// Sets the version of instance i of a session being written.
std::function<void(KRN_TX_SESSION&)> with_versions(std::vector<int> versions)
{
  // The list is captured by value because the returned function runs later, inside write_setup,
  // when the parameter of with_versions no longer exists.
  return [versions](KRN_TX_SESSION& session)
  {
    // Versions go to instances by position: {1, 4} makes instance 0 version 1 and instance 1
    // version 4. The session needs at least as many instances as the list has entries, so callers
    // give write_setup the same count.
    for (size_t i = 0; i < versions.size(); ++i)
      session.get_instance_at(static_cast<int>(i))->get_data_instance()->set_version(versions[i]);
  };
}

}  // namespace

// ---------------------------------------------------------------- hints

TEST_F(TX_MANAGER_TEST, LifecycleOperationsAnnounceTheirHintsInOrderAndQueued)
{
  const QString path = write_setup("hints.tvk", 2);
  // The steps run in this order on one manager, and each builds on the state the previous one
  // left: the saves need the document opened before them, and the acquisition state set in the
  // second save is still there for the steps after it.
  struct CASE
  {
    const char* m_what;
    std::function<void()> m_run;
    HINTS m_hints;
  };
  const std::vector<CASE> cases = {
      {"new", [&] { m_manager->new_document(path_of("new.tvk").constData()); }, {0x20000050, 0x20000001}},
      {"open", [&] { EXPECT_TRUE(open(path)); }, {0x20000070, 0x20000001, 0x100, 0x10000020}},
      {"save",
       [&]
       {
         // 268070 is the question about empty inputs. It comes up during the save, so its answer
         // must be queued before the call.
         wexa_test::responder().expect(268070, MSG_ANSWER_OK);
         EXPECT_TRUE(m_manager->save_document(path.toUtf8().constData()));
       },
       {0x2000000d}},
      {"save while acquiring",
       [&]
       {
         // The same save announces 0x20000009 instead of 0x2000000d once the current instance
         // waits for a trigger.
         m_manager->set_instance_acq_state(m_manager->get_current_instance_index(), WEXA_ACQ_STATE_WAITING_FOR_TRIGGER);
         wexa_test::responder().expect(268070, MSG_ANSWER_OK);
         EXPECT_TRUE(m_manager->save_document(path.toUtf8().constData()));
       },
       {0x20000009}},
      {"modified flag", [&] { m_manager->update_modified_flag(); }, {0x80000020}},
      {"close", [&] { m_manager->close_document(); }, {}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    // The spy records each emission at once, while the receiver gets its hints through the event
    // loop. Both are made anew for each step, before it runs, so that no hint is missed and none
    // carries over from the step before.
    QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
    HINT_RECEIVER receiver(m_manager.get());
    c.m_run();
    EXPECT_EQ(hints_of(spy), c.m_hints);
    for (const QList<QVariant>& call : spy)
      EXPECT_EQ(call.at(0).value<QObject*>(), nullptr);
    EXPECT_TRUE(receiver.m_hints.empty()) << "receivers run after the operation";
    // Delivers the queued hints. Without this call the receiver would stay empty and the
    // comparison below would fail for each step that announces something.
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.m_hints, c.m_hints);
  }
}

// ---------------------------------------------------------------- opening

TEST_F(TX_MANAGER_TEST, OpenSelectsTheStoredActiveInstanceWithinTheInstances)
{
  struct CASE
  {
    int m_instances;
    bool m_stored;
    int m_value;
    int m_expected;
  };
  // A stored index is clamped to the instances there are. With three instances 7 becomes 2, and so
  // does 3, the first index past the end; -5 becomes 0. With nothing stored, instance 0 is
  // selected.
  const CASE cases[] = {
      {3, false, 0, 0}, {3, true, 1, 1}, {3, true, 7, 2}, {3, true, 3, 2}, {3, true, -5, 0}, {1, true, 0, 0},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.m_instances << " instances, stored " << c.m_value);
    // Each round writes the same file name again, so the document of the previous round is closed
    // first. The first round makes this call before the test has opened anything.
    m_manager->close_document();
    const QString path = write_setup("active.tvk", c.m_instances,
                                     [&](KRN_TX_SESSION& session)
                                     {
                                       if (c.m_stored)
                                         session.set_global_data(ACTIVE_INSTANCE, c.m_value);
                                     });
    ASSERT_TRUE(open(path));
    EXPECT_EQ(m_manager->get_current_instance_index(), c.m_expected);
    EXPECT_EQ(m_manager->get_tx_instance(), session()->get_instance_at(c.m_expected));
    EXPECT_EQ(m_manager->get_num_instances(), c.m_instances);
  }
}

// After a refused open there must be no session and no current index, or a later save to the same
// path could replace the user's file with a partly loaded document. The test makes that save and
// compares the file byte for byte.
TEST_F(TX_MANAGER_TEST, RefusedOpenKeepsNoDocumentThatASaveCouldWriteOverTheFile)
{
  struct CASE
  {
    const char* m_what;
    std::vector<int> m_versions;
    std::vector<int> m_questions;
  };
  // The mixed rows hold the same versions in both orders. Only the refusal 268020 is queued for
  // them, not the upgrade question 268019: one newer instance decides the outcome wherever it
  // stands.
  const CASE cases[] = {
      {"unreadable file", {}, {}},
      {"newer instance", {4}, {268020}},
      {"older instance before a newer one", {1, 4}, {268020}},
      {"newer instance before an older one", {4, 1}, {268020}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    // An empty version list stands for a file that is no setup at all; no question is expected for
    // it.
    const QString path = c.m_versions.empty() ? wexa_test::write_temp_file("broken.tvk", "<not a setup file")
                                              : write_setup("refused.tvk", static_cast<int>(c.m_versions.size()),
                                                            with_versions(c.m_versions));
    const QByteArray before = file_bytes(path);
    for (int number : c.m_questions)
      wexa_test::responder().expect(number, MSG_ANSWER_OK);
    QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
    EXPECT_FALSE(open(path));
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(session(), nullptr);
    EXPECT_EQ(m_manager->get_current_instance_index(), -1);

    // Saving with no document gives two messages, first that there are no instances and then that
    // the file cannot be saved, and returns false.
    wexa_test::responder().expect(WEXA_MSG_ZERO_INSTANCES, MSG_ANSWER_OK);
    wexa_test::responder().expect(WEXA_MSG_CANNOT_SAVE, MSG_ANSWER_OK);
    EXPECT_FALSE(m_manager->save_document(path.toUtf8().constData()));
    EXPECT_EQ(file_bytes(path), before);
  }
}

// The open succeeds with either answer. No leaves instance 0 at version 1 and the session
// unmodified; Yes brings it to the current version, which counts as a change to the document.
TEST_F(TX_MANAGER_TEST, OlderInstancesAreUpgradedOnlyWhenTheUserAgrees)
{
  for (const int answer : {MSG_ANSWER_NO, MSG_ANSWER_YES})
  {
    SCOPED_TRACE(answer);
    // Only the first instance is old, so is_current_version() of instance 0 shows what the answer
    // did.
    const QString path = write_setup("older.tvk", 2, with_versions({1, KRN_CURRENT_VERSION}));
    wexa_test::responder().expect(268019, answer);
    QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
    ASSERT_TRUE(open(path));
    KRN_TX_INSTANCE* older = session()->get_instance_at(0);
    EXPECT_EQ(older->is_current_version(), answer == MSG_ANSWER_YES);
    EXPECT_EQ(session()->is_modified(), answer == MSG_ANSWER_YES);
    const HINTS opened = {0x20000070, 0x20000001, 0x100, 0x10000020};
    HINTS expected = opened;
    // An upgrade adds one hint, the one update_modified_flag announces, and it comes before the
    // hints of the open itself.
    if (answer == MSG_ANSWER_YES)
      expected.insert(expected.begin(), 0x80000020);
    EXPECT_EQ(hints_of(spy), expected);
    m_manager->close_document();
  }
}

// Agreeing to the upgrade brings a second message, 268108, while the details go to the message
// sink as record 268109. The upgrade is still carried out, as the last check shows.
TEST_F(TX_MANAGER_TEST, UpgradeReportsIncrementalRoutingThatIsNoLongerSupported)
{
  const QString path = write_setup("routed.tvk", 1,
                                   [](KRN_TX_SESSION& session)
                                   {
                                     KRN_DATA_INSTANCE* instance = session.get_instance_at(0)->get_data_instance();
                                     // The old version is what leads the open into the upgrade,
                                     // where the routing flag set below is noticed. Both settings
                                     // are needed for the report.
                                     instance->set_version(2);
                                     instance->get_active_signal_set()->setup().incremental_routing = true;
                                   });
  wexa_test::responder().expect(268019, MSG_ANSWER_YES);
  wexa_test::responder().expect(268108, MSG_ANSWER_OK);
  ASSERT_TRUE(open(path));
  KRN_DATA_INSTANCE* instance = session()->get_instance_at(0)->get_data_instance();
  const std::vector<MSG_RECORD>& posted = wexa_test::sink().records();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].m_number, 268109);
  // The names are taken from the opened session. Passing all three to one arg() call fills the
  // places in a single pass, so a name that itself contains %1 or %2 would not be expanded again.
  EXPECT_EQ(posted[0].m_text, QStringLiteral("The incremental routing feature is used in the instance: %1, the signal "
                                             "set: %2, and the trigger: %3.  The current release of the Zelmora "
                                             "software no longer supports this feature.")
                                  .arg(QString::fromUtf8(instance->get_name()),
                                       QString::fromUtf8(instance->get_active_signal_set()->get_name()),
                                       QString::fromUtf8(instance->get_active_trigger()->get_name())));
  EXPECT_TRUE(session()->get_instance_at(0)->is_current_version());
}

// With an original name the open succeeds and hands that name back to the caller. With an empty
// one a second message, 11975, follows the rename message, the open fails and no session remains.
TEST_F(TX_MANAGER_TEST, StrippedCopyGetsItsOriginalNameBackOrIsRefused)
{
  const QString original = wexa_test::temp_path("original.tvk");
  for (const bool has_original : {true, false})
  {
    SCOPED_TRACE(has_original);
    const QString path = write_setup("stripped.tvk", 1,
                                     [&](KRN_TX_SESSION& session)
                                     {
                                       session.get_data_session()->stripped() = true;
                                       session.get_data_session()->original_name() =
                                           has_original ? original.toStdString() : std::string();
                                     });
    wexa_test::responder().expect(WEXA_MSG_AUTO_RENAME_STRIPPED, MSG_ANSWER_OK);
    if (!has_original)
      wexa_test::responder().expect(11975, MSG_ANSWER_OK);
    // The flag starts as the opposite of the expected result, so the check passes only if
    // open_document writes it in both rounds. The name starts as "unchanged" to show that a
    // refused open leaves it alone.
    bool renamed = !has_original;
    std::string new_name = "unchanged";
    EXPECT_EQ(m_manager->open_document(path.toUtf8().constData(), &renamed, &new_name), has_original);
    EXPECT_EQ(renamed, has_original);
    EXPECT_EQ(new_name, has_original ? original.toStdString() : std::string("unchanged"));
    EXPECT_EQ(session() != nullptr, has_original);
    m_manager->close_document();
  }
}

// This overload of open_document takes a session the caller owns. The manager may use it but must
// not delete it, neither when another document takes its place nor when it refuses the session.
TEST_F(TX_MANAGER_TEST, AdoptedSessionStaysTheCallersAndNewerOnesAreRefused)
{
  KRN_TX_SESSION own(new WEXA_SESSION_OBJECT, true);
  ASSERT_TRUE(own.create_session(path_of("adopted.tvk").constData()));
  // The new session already has one instance; this adds the second, which makes the stored index 1
  // below a valid one.
  ASSERT_GE(own.create_trovik_instance(nullptr), 0);
  own.set_global_data(ACTIVE_INSTANCE, 1);
  QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
  ASSERT_TRUE(m_manager->open_document(&own));
  EXPECT_EQ(m_manager->get_current_instance_index(), 1);
  EXPECT_TRUE(spy.isEmpty());

  // A document made afterwards belongs to the manager; the caller's session lives on.
  m_manager->new_document(path_of("made.tvk").constData());
  EXPECT_NE(session(), &own);
  EXPECT_EQ(own.get_num_instances(), 2);

  // The old instance stands before the newer one on purpose. Were instances upgraded while the
  // versions are still being checked, instance 0 would no longer be at version 1 after the
  // refusal.
  own.get_instance_at(0)->get_data_instance()->set_version(1);
  own.get_instance_at(1)->get_data_instance()->set_version(4);
  wexa_test::responder().expect(268020, MSG_ANSWER_OK);
  EXPECT_FALSE(m_manager->open_document(&own));
  // The refusal also leaves the manager without the document made above: the old document is given
  // up even though the new one is not taken.
  EXPECT_EQ(session(), nullptr);
  EXPECT_EQ(own.get_instance_at(0)->get_data_instance()->get_version(), 1);
  EXPECT_EQ(own.get_num_instances(), 2);
}

// ---------------------------------------------------------------- saving

TEST_F(TX_MANAGER_TEST, SaveNamesTheEmptyInputsAndStillWrites)
{
  struct CASE
  {
    std::vector<int> m_capture_types;
    const char* m_message;
  };
  // The message names whichever input has no node. A trigger-only node leaves "Data" empty, a
  // data-only node leaves "Trigger" empty, and no node at all gives the combined name. The last
  // row fills both, so no question is queued for it.
  const CASE cases[] = {
      {{}, "Input \"Data and Trigger\" is empty"},
      {{KRN_CTYPE_TRIGGER}, "Input \"Data\" is empty"},
      {{KRN_CTYPE_DATA}, "Input \"Trigger\" is empty"},
      {{KRN_CTYPE_DATA, KRN_CTYPE_TRIGGER}, nullptr},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_message ? c.m_message : "none");
    const QString path = wexa_test::temp_path("inputs.tvk");
    m_manager->new_document(path.toUtf8().constData());
    ASSERT_TRUE(session()->get_signal_set_at(0)->set_clock("clk", false));
    KRN_TX_TRIGGER* trigger = session()->get_trigger_at(0);
    // The nodes are named n0, n1 and so on, one for each capture type of the row. insert_node
    // returns the row that set_capture_type then needs.
    for (size_t n = 0; n < c.m_capture_types.size(); ++n)
    {
      const int row = trigger->insert_node(("n" + std::to_string(n)).c_str(), 0, KRN_TAP_PRE_SYNTHESIS, false);
      ASSERT_GE(row, 0);
      ASSERT_TRUE(trigger->set_capture_type(row, c.m_capture_types[n]));
    }
    if (c.m_message)
      wexa_test::responder().expect(268070, MSG_ANSWER_OK);
    EXPECT_TRUE(m_manager->save_document(path.toUtf8().constData()));
    if (c.m_message)
    {
      EXPECT_EQ(wexa_test::responder().asked().back().m_text, QString::fromUtf8(c.m_message));
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    // Removed so that the exists check of the next round cannot pass on the file of this one.
    QFile::remove(path);
    wexa_test::responder().reset();
  }
}

// Without a current instance the save gives the zero instances message although the document has
// an instance. Unlike a save with no document it still writes and returns true, but it announces
// no hint.
TEST_F(TX_MANAGER_TEST, SaveWithoutCurrentInstanceSaysSoAndWrites)
{
  const QString path = wexa_test::temp_path("none.tvk");
  m_manager->new_document(path.toUtf8().constData());
  m_manager->set_instance(-1);
  wexa_test::responder().expect(WEXA_MSG_ZERO_INSTANCES, MSG_ANSWER_OK);
  QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
  EXPECT_TRUE(m_manager->save_document(path.toUtf8().constData()));
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(spy.isEmpty());
}

// The two managers live in one process, and the first has to notice that the path belongs to a
// document of the second. The refusal must come before anything is written, which the byte
// comparison shows.
TEST_F(TX_MANAGER_TEST, SaveRefusesAPathAnotherDocumentHasOpen)
{
  const QString other = write_setup("other.tvk", 1);
  WEXA_TX_MANAGER second(nullptr);
  ASSERT_TRUE(second.open_document(other.toUtf8().constData(), nullptr, nullptr));
  const QByteArray before = file_bytes(other);

  m_manager->new_document(path_of("mine.tvk").constData());
  wexa_test::responder().expect(268000, MSG_ANSWER_OK);
  EXPECT_FALSE(m_manager->save_document(other.toUtf8().constData()));
  EXPECT_EQ(file_bytes(other), before);

  // Saving the document onto its own file is allowed.
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  EXPECT_TRUE(second.save_document(other.toUtf8().constData()));
}

TEST_F(TX_MANAGER_TEST, SaveNamesAdvancedLevelsWithoutACompleteConditionAndStillWrites)
{
  const QString path = wexa_test::temp_path("advanced.tvk");
  m_manager->new_document(path.toUtf8().constData());
  KRN_TX_TRIGGER* trigger = session()->get_trigger_at(0);
  // Three levels have the indexes 0 to 2, while the messages count from 1: index 1 is reported as
  // "Advanced Trigger 2" and index 2 as "Advanced Trigger 3".
  ASSERT_TRUE(trigger->set_trigger_level_count(3));
  // Level 2 is advanced without any condition objects (as a damaged file
  // gives it); level 3 has an empty condition.
  ASSERT_TRUE(trigger->set_trigger_level_type(1, KRN_LTYPE_ADVANCED));
  ASSERT_TRUE(trigger->set_trigger_level_type(2, KRN_LTYPE_ADVANCED));
  // This gives the last level its condition object, still empty, while index 1 has none. Saving
  // must report both and must not rely on the object being there.
  ASSERT_NE(trigger->get_advanced_trigger_object(2, true), nullptr);
  const QString name = QString::fromUtf8(session()->get_instance_at(0)->get_name());
  // One 268008 for each incomplete level, in level order, and then the question about empty
  // inputs.
  wexa_test::responder().expect(268008, MSG_ANSWER_OK);
  wexa_test::responder().expect(268008, MSG_ANSWER_OK);
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  EXPECT_TRUE(m_manager->save_document(path.toUtf8().constData()));
  const auto& asked = wexa_test::responder().asked();
  ASSERT_EQ(asked.size(), 3u);
  const QString tail = QStringLiteral(" is incomplete or has an error that can cause compilation errors");
  EXPECT_EQ(asked[0].m_text, QStringLiteral("Advanced Trigger 2 in instance \"%1\"").arg(name) + tail);
  EXPECT_EQ(asked[1].m_text, QStringLiteral("Advanced Trigger 3 in instance \"%1\"").arg(name) + tail);
  EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(TX_MANAGER_TEST, FailedWriteSaysSoAndKeepsTheModifiedState)
{
  FAKE_TX_WINDOW window;
  // The manager is a member of the fixture and would outlive the window, which is local to this
  // test. That is why it is reset at the end of the body, while the window still exists.
  m_manager = std::make_unique<WEXA_TX_MANAGER>(&window);
  m_manager->set_layout_widget(&window);
  const QByteArray saved_path = path_of("x.tvk");
  m_manager->new_document(saved_path.constData());
  // A single edit, which gives undo exactly one step back to the new document.
  m_manager->set_sample_depth(QStringLiteral("256"));
  ASSERT_TRUE(session()->is_modified());
  ASSERT_TRUE(window.m_modified);

  // The parent folder does not exist, so the file cannot be created. The question about empty
  // inputs still comes first, as the write is tried only after the checks.
  const QString path = wexa_test::temp_path("missing/folder/x.tvk");
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  wexa_test::responder().expect(WEXA_MSG_CANNOT_SAVE, MSG_ANSWER_OK);
  EXPECT_FALSE(m_manager->save_document(path.toUtf8().constData()));
  EXPECT_FALSE(QFileInfo::exists(path));
  // Nothing was saved: the document and its window still say so, and it
  // keeps the name it had.
  EXPECT_TRUE(session()->is_modified());
  EXPECT_TRUE(window.m_modified);
  // The document must not take the name of the failed path, or the next save would aim at a file
  // that was never written.
  EXPECT_EQ(session()->get_data_session()->get_name(), saved_path.toStdString());
  // Undo goes back to the state last saved: the new document.
  m_manager->on_edit_undo();
  // The saved mark has stayed at the new document, so undoing the one depth edit makes the session
  // unmodified and redoing it makes it modified again. Had the failed save moved the mark to the
  // edited state, both results would be reversed.
  EXPECT_FALSE(session()->is_modified());
  m_manager->on_edit_redo();
  EXPECT_TRUE(session()->is_modified());
  m_manager.reset();
}

// The project question: the file is compiled into the open project only when
// the user agrees; Cancel abandons the save.
TEST_F(TX_MANAGER_TEST, SaveOffersToEnableTheFileForTheProject)
{
  struct CASE
  {
    const char* m_what;
    const char* m_family;
    const char* m_assignments;
    int m_question;
    int m_answer;
    bool m_refuse_set;
    bool m_saved;
    bool m_enabled;
  };
  // Only an entry that names this very file saves the question; being enabled for other.tvk still
  // asks. Cancel is the one answer that leaves no file behind. With No, or when the project
  // refuses the setting, the file is saved but not enabled. A question number of 0 means that none
  // is queued.
  const CASE cases[] = {
      {"unsupported family", "Pelvia LP", "", 268103, MSG_ANSWER_OK, false, true, false},
      {"already enabled", "Corvana II", "1235 = on\n1233 = setup.tvk\n", 0, 0, false, true, true},
      {"enabled for another file", "Corvana II", "1235 = On\n1233 = other.tvk\n", 268080, MSG_ANSWER_NO, false, true,
       false},
      {"cancel", "Corvana II", "", 268080, MSG_ANSWER_CANCEL, false, false, false},
      {"no", "Corvana II", "", 268080, MSG_ANSWER_NO, false, true, false},
      {"yes", "Corvana II", "1233 = old.tvk\n1233.0 = -section_id auto\n", 268080, MSG_ANSWER_YES, false, true, true},
      {"yes, refused by the project", "Corvana II", "", 268080, MSG_ANSWER_YES, true, true, false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    const QString project_file = wexa_test::write_temp_file(
        "design.prj", QByteArray("[project]\nfamily = ") + c.m_family + "\n[assignments]\n" + c.m_assignments);
    QString error;
    ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(project_file, &error)) << error.toStdString();
    // This pointer is also used after the project is opened a second time below, so it relies on
    // the revision manager staying the same object across open_project.
    TRV_REVISION_MANAGER* revision = TRV_MANAGER::get_instance()->get_revision_manager();
    if (c.m_refuse_set)
      revision->refuse_next_set();
    const QString path = wexa_test::temp_path("setup.tvk");
    // A file left by an earlier round would make the cancel row look as if it had been saved.
    QFile::remove(path);
    m_manager->new_document(path.toUtf8().constData());
    // The empty inputs are asked about in each row, before the project question, so even the
    // cancelled save needs this answer.
    wexa_test::responder().expect(268070, MSG_ANSWER_OK);
    if (c.m_question)
      wexa_test::responder().expect(c.m_question, c.m_answer);
    EXPECT_EQ(m_manager->save_document(path.toUtf8().constData()), c.m_saved);
    EXPECT_EQ(QFileInfo::exists(path), c.m_saved);
    if (c.m_question == 268080)
    {
      EXPECT_EQ(wexa_test::responder().asked().back().m_text,
                QStringLiteral("Do you want to enable Trovik File \"setup.tvk\" for the current project?"));
    }

    // Read back what the project file now holds.
    ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(project_file, &error)) << error.toStdString();
    QString enable, file, listed;
    TRV_ARGS args;
    // The values are read under a read lock, which has to be released again before the lock count
    // is checked below.
    ASSERT_TRUE(revision->read_lock());
    revision->get_global_value(TRV_VAR_ANALYZER_ENABLE, &enable);
    revision->get_global_value(TRV_VAR_ANALYZER_FILE, &file);
    revision->get_global_value(TRV_VAR_PROJECT_FILE, &listed);
    revision->get_global_args(TRV_VAR_ANALYZER_FILE, &args);
    revision->read_unlock();
    // When the file is not enabled only the file entry is checked, because the switch may rightly
    // be on for another file, as in the other.tvk row.
    if (c.m_enabled)
    {
      EXPECT_EQ(enable.toLower(), QStringLiteral("on"));
      EXPECT_EQ(file, QStringLiteral("setup.tvk"));
    }
    else
      EXPECT_NE(file, QStringLiteral("setup.tvk"));
    // Agreeing also lists the file in the project, and the arguments of the old entry survive:
    // old.tvk is replaced by setup.tvk, but "-section_id auto" stays. The row that was enabled
    // from the start is left out, as no question was answered there.
    if (c.m_answer == MSG_ANSWER_YES && c.m_enabled)
    {
      EXPECT_EQ(listed, QStringLiteral("setup.tvk"));
      EXPECT_EQ(args[0], QStringLiteral("-section_id auto"));
    }
    // The save must give back its locks on each of these paths, including Cancel and the refused
    // setting.
    EXPECT_FALSE(revision->has_write_lock());
    EXPECT_EQ(revision->get_read_lock_count(), 0);
    TRV_MANAGER::get_instance()->close_project();
    m_manager->close_document();
    wexa_test::responder().reset();
  }
}

// ---------------------------------------------------------------- names that are not ASCII

// Folder, file and instance names that are not ASCII keep their text on
// the way in, in the messages that name them (given as const char*), and
// on the way out: the file is written where it was read, under its name.
TEST_F(TX_MANAGER_TEST, NamesThatAreNotAsciiKeepTheirTextInMessagesAndFiles)
{
  const QString path = wexa_test::write_non_ascii_setup(
      [](KRN_TX_SESSION& session)
      {
        // An advanced level without condition objects: saving names its instance.
        ASSERT_TRUE(session.get_trigger_at(0)->set_trigger_level_count(2));
        ASSERT_TRUE(session.get_trigger_at(0)->set_trigger_level_type(1, KRN_LTYPE_ADVANCED));
      });
  ASSERT_TRUE(open(path));
  EXPECT_EQ(QString::fromUtf8(m_manager->get_instance_name_at(0)), QStringLiteral("Z\u00e4hler_\u00fc"));
  EXPECT_EQ(QString::fromUtf8(m_manager->get_instance_name_at(1)), QStringLiteral("\u8a08\u6570\u5668 \u21162"));
  // The instance manager selects instances by these names.
  m_manager->set_instance(QStringLiteral("\u8a08\u6570\u5668 \u21162"));
  EXPECT_EQ(m_manager->get_current_instance_index(), 1);
  m_manager->set_instance(QStringLiteral("Z\u00e4hler_\u00fc"));
  EXPECT_EQ(m_manager->get_current_instance_index(), 0);

  wexa_test::responder().expect(268008, MSG_ANSWER_OK);
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  // The path is passed in the encoding of the file system, as open and save expect bytes that name
  // the file on disk.
  ASSERT_TRUE(m_manager->save_document(QFile::encodeName(path).constData()));
  EXPECT_EQ(wexa_test::responder().asked().at(0).m_text,
            QStringLiteral("Advanced Trigger 2 in instance \"Z\u00e4hler_\u00fc\" is incomplete or has an error that "
                           "can cause compilation errors"));
  const QDir folder(wexa_test::temp_path(QStringLiteral("Pr\u00fcfstand \u2713 \u6e2c\u8a66")));
  // The folder must hold exactly this one file. A second entry would mean that the save had
  // written beside the original under a garbled name.
  EXPECT_EQ(folder.entryList(QDir::Files), QStringList(QStringLiteral("z\u00e4hler \u2013 \u03a9.tvk")));
  m_manager->close_document();
  // Opening the file again shows that the instance names also survived being written, not just
  // being held in memory.
  ASSERT_TRUE(open(folder.filePath(QStringLiteral("z\u00e4hler \u2013 \u03a9.tvk"))));
  EXPECT_EQ(QString::fromUtf8(m_manager->get_instance_name_at(1)), QStringLiteral("\u8a08\u6570\u5668 \u21162"));
}

// A file whose folder and name are not UTF-8 opens and saves where it is,
// and the project file's path to it (the same bytes) names that file: the
// file counts as enabled for the project, so nothing is asked about it.
TEST_F(TX_MANAGER_TEST, FilesWhoseNamesAreNotUtf8OpenSaveAndMatchTheProjectsPath)
{
  const QString path = write_setup(wexa_test::not_utf8_path(), 1);
  // The literal is split after \xFC because a hex escape takes in all hex digits that follow, and
  // the f of "fstand" is one. After \xE4 comes an h, which is not, so no split is needed there.
  const QString project_file =
      wexa_test::write_temp_file(QStringLiteral("design.prj"), "[project]\nfamily = Corvana II\n[assignments]\n"
                                                               "1235 = On\n1233 = Pr\xFC"
                                                               "fstand/z\xE4hler.tvk\n");
  QString error;
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(project_file, &error)) << error.toStdString();

  ASSERT_TRUE(open(path)) << QFile::encodeName(path).toStdString();
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  ASSERT_TRUE(m_manager->save_document(QFile::encodeName(path).constData()));
  // The one question is that about the empty inputs. A second would be the project question,
  // meaning that the path in the project file was not matched with the document's.
  EXPECT_EQ(wexa_test::responder().asked().size(), 1u);
  const QByteArray folder = QFile::encodeName(wexa_test::temp_dir()) + "/Pr\xFC"
                                                                       "fstand";
  EXPECT_EQ(QDir(QFile::decodeName(folder)).entryList(QDir::Files), QStringList(QFile::decodeName("z\xE4hler.tvk")));
  EXPECT_TRUE(QFileInfo(QFile::decodeName(folder + "/z\xE4hler.tvk")).isFile());
  TRV_MANAGER::get_instance()->close_project();
}

// ---------------------------------------------------------------- small queries

TEST(TxManagerQueries, IntLengthCountsDigitsAndSign)
{
  // A minus sign counts as one character, so -10 gives 3. The digits counted stop at five: 123456
  // gives 5 just as 10000 does, and -123456 gives 6.
  const std::pair<int, int> cases[] = {{0, 1},    {9, 1},     {10, 2},     {99, 2},     {100, 3},
                                       {9999, 4}, {10000, 5}, {123456, 5}, {-1, 2},     {-9, 2},
                                       {-10, 3},  {-999, 4},  {-9999, 5},  {-10000, 6}, {-123456, 6}};
  for (const auto& c : cases)
    EXPECT_EQ(WEXA_TX_MANAGER::get_int_length(c.first), c.second) << c.first;
}

// ---------------------------------------------------------------- mode queries

TEST(TxManagerModes, ModesFollowThePageTheLayoutShows)
{
  struct CASE
  {
    WEXA_PAGE_KIND m_page;
    bool m_setup, m_data, m_advanced;
    int m_level;
    bool m_state;
  };
  // 99 is the value the level has before the call, so seeing it again proves that is_advanced_mode
  // left it alone; only the advanced page replaces it, with the window's -3. A layout without
  // pages counts as setup mode, while a page that is not shown matches no mode.
  const CASE cases[] = {
      {WEXA_PAGE_KIND_NO_PAGES, true, false, false, 99, false},
      {WEXA_PAGE_KIND_NOT_SHOWN, false, false, false, 99, false},
      {WEXA_PAGE_KIND_DATA, false, true, false, 99, false},
      {WEXA_PAGE_KIND_SETUP, true, false, false, 99, false},
      {WEXA_PAGE_KIND_ADVANCED, false, false, true, -3, false},
      {WEXA_PAGE_KIND_STATE_FLOW, false, false, false, 99, true},
  };
  // One fake object serves both as the manager's frame and as its layout widget.
  FAKE_TX_WINDOW window;
  window.m_level = -3;
  WEXA_TX_MANAGER manager(&window);
  manager.set_layout_widget(&window);
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.m_page));
    window.m_page = c.m_page;
    // Cleared in each round so that the list holds just the four queries below, in the order they
    // are made.
    window.m_asked_instances.clear();
    int level = 99;
    EXPECT_EQ(manager.is_setup_mode(), c.m_setup);
    EXPECT_EQ(manager.is_data_mode(2), c.m_data);
    EXPECT_EQ(manager.is_advanced_mode(&level), c.m_advanced);
    EXPECT_EQ(level, c.m_level);
    EXPECT_EQ(manager.is_state_mode(), c.m_state);
    // Only the data query names an instance; the others ask for the current one.
    EXPECT_EQ(window.m_asked_instances, (std::vector<int>{-1, 2, -1, -1}));
  }
  EXPECT_FALSE(manager.is_wizard_mode());

  // A manager of a frame must have its layout.
  manager.set_layout_widget(nullptr);
  // The expected text is the condition the manager checks, spelled out, so rewording that
  // condition or renaming the member breaks these checks.
  EXPECT_INTERNAL_ERROR(manager.is_setup_mode(), "this->m_layout_widget != NULL");
  EXPECT_INTERNAL_ERROR(manager.is_data_mode(-1), "this->m_layout_widget != NULL");
  EXPECT_INTERNAL_ERROR(manager.is_advanced_mode(nullptr), "this->m_layout_widget != NULL");
  EXPECT_INTERNAL_ERROR(manager.is_state_mode(), "this->m_layout_widget != NULL");
  EXPECT_INTERNAL_ERROR(manager.get_layout_widget(), "this->m_layout_widget != NULL");
}

// A manager without a frame is in wizard mode. It needs no layout: the queries answer from its own
// state instead of raising the internal error, and the level comes from set_trigger_level.
TEST(TxManagerModes, WizardModeEditsItsAdvancedLevel)
{
  WEXA_TX_MANAGER manager(nullptr);
  manager.set_trigger_level(4);
  int level = -1;
  EXPECT_TRUE(manager.is_advanced_mode(&level));
  EXPECT_EQ(level, 4);
  EXPECT_FALSE(manager.is_setup_mode());
  EXPECT_FALSE(manager.is_data_mode(-1));
  EXPECT_FALSE(manager.is_state_mode());
  EXPECT_TRUE(manager.is_wizard_mode());
  EXPECT_EQ(manager.get_help_prefix(), "WEX");
}
