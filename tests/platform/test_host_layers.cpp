/*
 * GoogleTest cases for the layers between a Qt host application and its tools: actions, wait
 * cursor and locate menu, frame windows with a replaceable host, the text project file, the device
 * family table and a reader for sectioned programming files. Many calls reach process-wide
 * objects: the installed host, the project UI manager, the single project manager and the scripted
 * message responder. A test that changes one of these puts it back by a reset, by installing the
 * former object or by letting the installed object go out of scope. Project data is read and
 * changed under counted locks, and a commit rewrites only the lines that changed. Table rows carry
 * both input and expected result, so a new case is usually one more row.
 */
#include <harvek/hrv_frame_wnd.h>
#include <harvek/hrv_locate.h>
#include <harvek/hrv_prj_ui_mgr.h>
#include <lumtor/lmtq_action.h>
#include <lumtor/lmtq_locate_menu.h>
#include <lumtor/lmtq_wait_cursor.h>
#include <pirnol/msg_location_schema.h>
#include <tirvol/trv_manager.h>
#include <tirvol/trv_project_file.h>
#include <wolmar/dev_family.h>
#include <zemral/zmrio.h>

#include <talsek/tsk_process_state.h>

#include <wexa_test_support.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QSignalSpy>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Reads without the Text flag, so CR LF pairs and the byte-order mark arrive as stored, which the
// byte-for-byte comparisons need. A file that cannot be opened gives the same empty array as an
// empty file.
QByteArray read_file(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---------------------------------------------------------------- lumtor

TEST(LumtorActions, EachIdGetsItsTextNameAndBehaviour)
{
  // One expected action. The id is a plain int so that the table can also hold numbers without a
  // named action.
  struct ROW
  {
    int m_id;
    const char* m_name;
    const char* m_text;
    bool m_checkable;
    // UnknownKey means that the action must have no shortcut at all.
    QKeySequence::StandardKey m_shortcut;
  };
  // The last two rows have no wording of their own. Their name and text are built from the number,
  // sign included: -7 gives "LMTQ_ACTION_-7" and "Action -7".
  const ROW rows[] = {
      {111, "LMTQ_DATA_LOG_ENABLE_ACTION", "Enable Data &Logging", true, QKeySequence::UnknownKey},
      {114, "LMTQ_SAVE_TO_LOG_ACTION", "Save to &Log", false, QKeySequence::UnknownKey},
      {415, "LMTQ_REDO_ACTION", "&Redo", false, QKeySequence::Redo},
      {635, "LMTQ_UNDO_ACTION", "&Undo", false, QKeySequence::Undo},
      {639, "LMTQ_DATA_LOG_PANE_ACTION", "&Data Log", true, QKeySequence::UnknownKey},
      {641, "LMTQ_HIERARCHY_PANE_ACTION", "&Hierarchy Display", true, QKeySequence::UnknownKey},
      {642, "LMTQ_INSTANCE_MANAGER_PANE_ACTION", "&Instance Manager", true, QKeySequence::UnknownKey},
      {643, "LMTQ_JTAG_CHAIN_PANE_ACTION", "&JTAG Chain Configuration", true, QKeySequence::UnknownKey},
      {646, "LMTQ_SIGNAL_CONFIG_PANE_ACTION", "&Signal Configuration", true, QKeySequence::UnknownKey},
      {12345, "LMTQ_ACTION_12345", "Action 12345", false, QKeySequence::UnknownKey},
      {-7, "LMTQ_ACTION_-7", "Action -7", false, QKeySequence::UnknownKey},
  };
  QObject owner;
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_id);
    QAction* action = lmtq_create_action(static_cast<LMTQ_ACTION_ENUM>(row.m_id), &owner);
    // Fatal, because the checks below dereference the pointer.
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->parent(), &owner);
    EXPECT_EQ(action->text(), QString::fromLatin1(row.m_text));
    EXPECT_EQ(action->objectName(), QString::fromLatin1(row.m_name));
    EXPECT_EQ(action->isCheckable(), row.m_checkable);
    // The expected keys are asked of Qt instead of being written out, since the bindings for Undo
    // and Redo differ between platforms.
    if (row.m_shortcut == QKeySequence::UnknownKey)
      EXPECT_TRUE(action->shortcuts().isEmpty());
    else
      EXPECT_EQ(action->shortcuts(), QKeySequence::keyBindings(row.m_shortcut));
    // A new object per call, starting in Qt's default state.
    QAction* again = lmtq_create_action(static_cast<LMTQ_ACTION_ENUM>(row.m_id), &owner);
    // The first action is still alive under the same owner, so an equal pointer could only mean a
    // shared object, not a reused address.
    EXPECT_NE(again, action);
    EXPECT_TRUE(again->isEnabled());
    EXPECT_FALSE(again->isChecked());
  }
  // Icons are not in the table; one action with an icon and one without stand for the two cases.
  EXPECT_FALSE(lmtq_create_action(LMTQ_UNDO_ACTION, &owner)->icon().isNull());
  EXPECT_TRUE(lmtq_create_action(LMTQ_DATA_LOG_PANE_ACTION, &owner)->icon().isNull());
}

// Actions made without a parent are held by the process state and deleted by its reset, while a
// parented action follows the usual Qt ownership and dies with its parent.
TEST(LumtorActions, ParentlessActionsLiveUntilTheProcessStateIsReset)
{
  // A QPointer turns null when its object is deleted, which is how this test sees a deletion
  // without touching freed memory.
  QPointer<QAction> kept = lmtq_create_action(LMTQ_UNDO_ACTION, nullptr);
  // A raw pointer is enough here, because the test deletes this action itself before the reset.
  QAction* deleted_early = lmtq_create_action(LMTQ_REDO_ACTION, nullptr);
  QPointer<QAction> owned;
  {
    QObject owner;
    // Has the same id as the kept action but a parent, so the end of this block must delete it
    // without any reset.
    owned = lmtq_create_action(LMTQ_UNDO_ACTION, &owner);
  }
  EXPECT_TRUE(owned.isNull());
  ASSERT_FALSE(kept.isNull());
  // Someone else may delete a kept action; the reset must not delete it again.
  delete deleted_early;
  // Made after another kept action was deleted by hand, to show that keeping still works for later
  // ones.
  QPointer<QAction> later = lmtq_create_action(LMTQ_SAVE_TO_LOG_ACTION, nullptr);
  tsk_reset_process_state();
  EXPECT_TRUE(kept.isNull());
  EXPECT_TRUE(later.isNull());
}

// Follows Qt's stack of override cursors through a nested use: wait, then cross, then wait again,
// unwound in reverse order.
TEST(LumtorWaitCursor, OverridesTheCursorWhileInScopeAndNests)
{
  // The override stack belongs to the whole application, so an entry left by earlier code would
  // spoil the checks that follow.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    LMTQ_WAIT_CURSOR outer;
    EXPECT_TRUE(outer.is_active());
    // Fatal, since the next line reads the shape through this pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Pushes a different shape between the two scopes. With two wait cursors in a row, the end of
    // the inner scope could not be told from no change at all.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
      LMTQ_WAIT_CURSOR inner;
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Takes off the cross cursor pushed by hand. Qt removes only the top entry, so this must
    // happen before the outer scope ends or an override cursor would remain.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---------------------------------------------------------------- harvek

struct FLOW_CALL
{
  // One start_flow call as it reached the host, kept for checks after the call has returned.
  int m_flow;
  // Held as a std::string, so the record does not depend on how long the caller's text lives.
  std::string m_args;
  // The three flags a, b and c in parameter order.
  bool m_flags[3];
};

// Host double with preset answers that records the flows it is asked to start, in call order.
class RECORDING_HOST : public HRV_HOST
{
public:
  bool can_start_flow(const HRV_FRAME_WND&) override { return m_can_start; }
  bool start_flow(HRV_FRAME_WND&, int flow, const char* args, bool a, bool b, bool c) override
  {
    // Building the std::string needs a non-null args. The recording comes before the answer, so a
    // flow that is reported as failed is listed too.
    m_flows.push_back({flow, args, {a, b, c}});
    return m_start_result;
  }

  // Only can_start_flow answers with this; start_flow here does not look at it and uses
  // m_start_result instead.
  bool m_can_start = true;
  bool m_start_result = true;
  std::vector<FLOW_CALL> m_flows;
};

// A frame that records what the host asks it to save.
class SAVING_FRAME : public HRV_FRAME_WND
{
public:
  bool save_file(const QString& path) override
  {
    // Recorded before the save is tried, so a failing save still counts as requested.
    m_saved.push_back(path);
    // The base class runs first and m_save_result can only turn its success into a failure. A row
    // that expects a successful save therefore needs the base call to succeed as well.
    return HRV_FRAME_WND::save_file(path) && m_save_result;
  }

  bool m_save_result = true;
  std::vector<QString> m_saved;
};

// The frame keeps no host of its own: the same frame object gives different answers as the
// installed host changes.
TEST(HarvekFrame, FlowsGoToTheInstalledHost)
{
  HRV_FRAME_WND frame;
  EXPECT_FALSE(frame.is_main_window());
  // Without a design suite no flow can start.
  EXPECT_FALSE(frame.can_start_flow());
  EXPECT_FALSE(frame.start_flow(14, "", true, false, true));

  // Remembered so that the later checks can tell the default host from merely some other host.
  HRV_HOST* const default_host = hrv_get_host();
  RECORDING_HOST host;
  // hrv_set_host returns the host that was installed before, which lets a caller put it back.
  EXPECT_EQ(hrv_set_host(&host), default_host);
  EXPECT_EQ(hrv_get_host(), &host);
  EXPECT_TRUE(frame.can_start_flow());
  EXPECT_TRUE(frame.start_flow(14, "", true, false, true));
  host.m_start_result = false;
  // Passes a null argument text and a failing host: the failure must come back through the frame,
  // and the null must not reach the host as null.
  EXPECT_FALSE(frame.start_flow(3, nullptr, false, true, false));
  // Both calls are recorded although the second one failed. Fatal, because the entries are indexed
  // below.
  ASSERT_EQ(host.m_flows.size(), 2u);
  EXPECT_EQ(host.m_flows[0].m_flow, 14);
  EXPECT_EQ(host.m_flows[0].m_args, "");
  EXPECT_TRUE(host.m_flows[0].m_flags[0]);
  EXPECT_FALSE(host.m_flows[0].m_flags[1]);
  EXPECT_TRUE(host.m_flows[0].m_flags[2]);
  EXPECT_EQ(host.m_flows[1].m_flow, 3);
  // The null text given to the frame arrived as an empty string.
  EXPECT_EQ(host.m_flows[1].m_args, "");
  EXPECT_FALSE(host.m_flows[1].m_flags[0]);
  EXPECT_TRUE(host.m_flows[1].m_flags[1]);

  // The process reset puts the default host back, and so does a host that goes away.
  EXPECT_EQ(hrv_set_host(nullptr), &host);
  EXPECT_EQ(hrv_get_host(), default_host);
  // Installed again so that the reset has something to undo.
  hrv_set_host(&host);
  tsk_reset_process_state();
  EXPECT_EQ(hrv_get_host(), default_host);
  {
    // Destroying an installed host also uninstalls it. Otherwise the frame would call through a
    // dangling pointer after this block.
    RECORDING_HOST short_lived;
    hrv_set_host(&short_lived);
    EXPECT_TRUE(frame.can_start_flow());
  }
  EXPECT_FALSE(frame.can_start_flow());
  EXPECT_FALSE(frame.start_flow(14, "", true, false, true));
}

// Walks save_modified through its outcomes: nothing to save, saved, save failed, declined,
// cancelled and no path to save to. A true result means the caller may go on, which includes the
// answer No.
TEST(HarvekFrame, SaveModifiedAsksThroughTheResponder)
{
  struct ROW
  {
    const char* m_case;
    bool m_modified;
    // Handed to save_modified; false saves without putting a question.
    bool m_ask;
    const char* m_path;
    int m_answer;  // 0: no question expected
    bool m_save_result;
    bool m_expected;
    // Whether save_file must be called, kept apart from the result. In "yes, save fails" the call
    // is made and the result is still false.
    bool m_saves;
  };
  // The two untitled rows show that an empty path stops the save before save_file: asked or not,
  // nothing is recorded and the result is false.
  const ROW rows[] = {
      {"unmodified", false, true, "/p/a.pxd", 0, true, true, false},
      {"yes saves", true, true, "/p/a.pxd", MSG_ANSWER_YES, true, true, true},
      {"yes, save fails", true, true, "/p/a.pxd", MSG_ANSWER_YES, false, false, true},
      {"no leaves it", true, true, "/p/a.pxd", MSG_ANSWER_NO, true, true, false},
      {"cancel stops", true, true, "/p/a.pxd", MSG_ANSWER_CANCEL, true, false, false},
      {"without asking", true, false, "/p/a.pxd", 0, true, true, true},
      {"without asking, untitled", true, false, "", 0, true, false, false},
      {"yes, untitled", true, true, "", MSG_ANSWER_YES, true, false, false},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_case);
    // The responder is shared by the rows, so questions from the previous row must be dropped
    // before they are counted here.
    wexa_test::responder().reset();
    SAVING_FRAME frame;
    // "[*]" is Qt's placeholder for the modified mark. Qt expects it in the title before
    // setWindowModified is used, and the question for an untitled frame must show the title
    // without it.
    frame.setWindowTitle(QStringLiteral("untitled.pxd[*]"));
    frame.set_file_path(QString::fromLatin1(row.m_path));
    frame.setWindowModified(row.m_modified);
    frame.m_save_result = row.m_save_result;
    // The answer has to be scripted before save_modified runs, because the question is put during
    // that call.
    if (row.m_answer != 0)
      wexa_test::responder().expect(HRV_MSG_SAVE_MODIFIED, row.m_answer);
    EXPECT_EQ(frame.save_modified(row.m_ask), row.m_expected);
    EXPECT_EQ(frame.m_saved.size(), row.m_saves ? 1u : 0u);
    if (row.m_saves)
    {
      EXPECT_EQ(frame.m_saved[0], QString::fromLatin1(row.m_path));
    }
    const auto& asked = wexa_test::responder().asked();
    // Exactly one question when an answer was scripted and none otherwise. Fatal, as asked[0] is
    // read next.
    ASSERT_EQ(asked.size(), row.m_answer != 0 ? 1u : 0u);
    if (row.m_answer != 0)
    {
      EXPECT_EQ(asked[0].m_kind, MSG_KIND::YNC);
      // With a path, the question names only its last part, so "/p/a.pxd" becomes "a.pxd"; without
      // one it falls back to the window title.
      EXPECT_EQ(asked[0].m_text,
                QString::fromLatin1(*row.m_path != '\0' ? "Do you want to save the changes to a.pxd?"
                                                        : "Do you want to save the changes to untitled.pxd?"));
    }
    wexa_test::responder().verify_and_clear();
  }
}

// A host that overrides save_modified takes the whole decision: its answer is returned as it is,
// and the frame neither asks the user nor saves the file.
TEST(HarvekFrame, AnInstalledHostAnswersSaveModified)
{
  // Records the ask flag of each request and returns a preset answer, which starts as false.
  // Declared before the frame, so it outlives it.
  class SAVE_HOST : public HRV_HOST
  {
  public:
    bool save_modified(HRV_FRAME_WND& frame, bool ask) override
    {
      m_calls.push_back(ask);
      return m_answer;
    }
    bool m_answer = false;
    std::vector<bool> m_calls;
  } host;
  hrv_set_host(&host);
  SAVING_FRAME frame;
  frame.set_file_path(QStringLiteral("/p/a.pxd"));
  EXPECT_TRUE(frame.save_modified(true));  // not modified: the host is not asked
  frame.setWindowModified(true);
  EXPECT_FALSE(frame.save_modified(true));
  host.m_answer = true;
  EXPECT_TRUE(frame.save_modified(false));
  // The two entries are the calls made after the frame was marked modified, each with its own ask
  // flag. The extra parentheses keep the comma in the braces from splitting the macro arguments.
  EXPECT_EQ(host.m_calls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(frame.m_saved.empty());
  EXPECT_TRUE(wexa_test::responder().asked().empty());
}

// The signal carries the window's modified mark at the time of notify_modified.
TEST(HarvekFrame, NotifyModifiedAnnouncesTheWindowMark)
{
  HRV_FRAME_WND frame;
  QSignalSpy spy(&frame, &HRV_FRAME_WND::modified);
  frame.setWindowModified(true);
  frame.notify_modified();
  frame.setWindowModified(false);
  frame.notify_modified();
  // Two signals for two notify_modified calls: changing the mark alone emits nothing.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_TRUE(spy[0][0].toBool());
  EXPECT_FALSE(spy[1][0].toBool());

  // Actions held by the frame belong to the window, not to a child widget.
  QAction* action = lmtq_create_action(LMTQ_DATA_LOG_PANE_ACTION, &frame);
  // Adding to the holder must show up in the frame's own action list, where Qt looks for actions
  // with window-wide shortcuts.
  frame.get_action_holder()->addAction(action);
  EXPECT_TRUE(frame.actions().contains(action));
}

// The project UI manager is optional, so callers have to expect a null pointer until one is
// installed, and again after a reset or after the installed object is destroyed.
TEST(HarvekProjectUi, AbsentUntilInstalled)
{
  EXPECT_EQ(HRV_PRJ_UI_MGR::get_prj_ui_mgr(), nullptr);
  HRV_PRJ_UI_MGR mgr;
  // A manager without an open project cannot locate, whether or not it is installed.
  EXPECT_FALSE(mgr.can_locate());
  // Returns the manager that was installed before, here none.
  EXPECT_EQ(HRV_PRJ_UI_MGR::set_prj_ui_mgr(&mgr), nullptr);
  ASSERT_EQ(HRV_PRJ_UI_MGR::get_prj_ui_mgr(), &mgr);
  mgr.set_project(true, QStringLiteral("top_core"));
  EXPECT_TRUE(HRV_PRJ_UI_MGR::get_prj_ui_mgr()->can_locate());
  EXPECT_EQ(HRV_PRJ_UI_MGR::get_prj_ui_mgr()->get_top_level_entity_name(), QStringLiteral("top_core"));
  // A closed project has no top-level entity.
  mgr.set_project(false, QStringLiteral("top_core"));
  // The name passed along with false is not kept.
  EXPECT_EQ(mgr.get_top_level_entity_name(), QString());

  // The reset only forgets the pointer; the manager itself is owned by this test and stays alive.
  tsk_reset_process_state();
  EXPECT_EQ(HRV_PRJ_UI_MGR::get_prj_ui_mgr(), nullptr);
  {
    // As with a host, the end of the object's life takes it out of the global slot.
    HRV_PRJ_UI_MGR short_lived;
    HRV_PRJ_UI_MGR::set_prj_ui_mgr(&short_lived);
  }
  EXPECT_EQ(HRV_PRJ_UI_MGR::get_prj_ui_mgr(), nullptr);
}

// ---------------------------------------------------------------- tirvol

const char* const GOOD_PROJECT = "\xEF\xBB\xBF# demo project\r\n"
                                 "[project]\r\n"
                                 "directory = work/../design\r\n"
                                 "family = corvana ii\r\n"
                                 "\r\n"
                                 "[Assignments]\r\n"
                                 "; the analyzer file\r\n"
                                 "1235 = On\r\n"
                                 "1233.2 = -section_id auto\r\n"
                                 "1233 = stp/a.pxd\r\n"
                                 "56 = stp/a.pxd = copy\r\n";

// The sample file mixes what the reader must accept: a byte-order mark, CR LF line ends, both
// comment signs, a section name in other letter case, and an argument line (1233.2) that comes
// before the value it belongs to (1233).
TEST(TirvolProjectFile, ReadsDirectoryFamilyAndAssignments)
{
  TRV_MANAGER* prj = TRV_MANAGER::get_instance();
  EXPECT_FALSE(prj->is_project_open());
  const QString path = wexa_test::write_temp_file(QStringLiteral("demo.prj"), GOOD_PROJECT);
  QString error;
  ASSERT_TRUE(prj->open_project(path, &error)) << error.toStdString();
  EXPECT_TRUE(prj->is_project_open());
  EXPECT_EQ(prj->get_project_file(), QDir(wexa_test::temp_dir()).absoluteFilePath(QStringLiteral("demo.prj")));
  // A relative directory is taken from the project file's folder and then cleaned, so
  // "work/../design" ends as "design" beside the file. The folder does not have to exist.
  EXPECT_EQ(prj->get_project_directory(), QDir::cleanPath(wexa_test::temp_dir() + QStringLiteral("/design")));

  TRV_REVISION_MANAGER* rev = prj->get_revision_manager();
  ASSERT_TRUE(rev->read_lock());
  QString value;
  TRV_ARGS args;
  // The family is read like any other variable, although the file gives it as a key of [project]
  // and not as an assignment.
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_DEVICE_FAMILY, &value));
  EXPECT_EQ(value, QStringLiteral("corvana ii"));
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_ANALYZER_ENABLE, &value));
  EXPECT_EQ(value, QStringLiteral("On"));
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_PROJECT_FILE, &value));
  // Only the first "=" separates key and value; later ones belong to the value.
  EXPECT_EQ(value, QStringLiteral("stp/a.pxd = copy"));
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_ANALYZER_FILE, &value));
  EXPECT_EQ(value, QStringLiteral("stp/a.pxd"));
  ASSERT_TRUE(rev->get_global_args(TRV_VAR_ANALYZER_FILE, &args));
  // The number after the dot is the argument index, so "1233.2" fills slot 2 and the other slots
  // stay empty.
  for (int a = 0; a < TRV_ARG_COUNT; ++a)
    EXPECT_EQ(args[static_cast<std::size_t>(a)], a == 2 ? QStringLiteral("-section_id auto") : QString()) << a;
  value = QStringLiteral("untouched");
  // A variable without a value gives false and leaves the output as it was, so a caller may preset
  // a default.
  EXPECT_FALSE(rev->get_global_value(1, &value));
  EXPECT_EQ(value, QStringLiteral("untouched"));
  rev->read_unlock();

  // The directory defaults to the file's folder; an absolute one is kept.
  const struct
  {
    const char* m_text;
    // A QString, because the first expected value depends on the temporary folder and is known
    // only at run time.
    QString m_directory;
  } dirs[] = {
      {"[project]\n", QDir::cleanPath(wexa_test::temp_dir())},
      {"[project]\ndirectory = /opt/designs/./x/\n", QStringLiteral("/opt/designs/x")},
  };
  for (const auto& row : dirs)
  {
    // Opens over a project that is still open; no close is needed in between.
    ASSERT_TRUE(prj->open_project(wexa_test::write_temp_file(QStringLiteral("d.prj"), row.m_text), &error))
        << error.toStdString();
    EXPECT_EQ(prj->get_project_directory(), row.m_directory);
  }
  prj->close_project();
  EXPECT_FALSE(prj->is_project_open());
  EXPECT_TRUE(prj->get_project_directory().isEmpty());
}

// Each malformed text is written to a file and opened, and the message must begin with the path
// and the number of the offending line.
TEST(TirvolProjectFile, RefusesMalformedFilesWithTheirLine)
{
  const struct
  {
    const char* m_text;
    // Lines count from 1 and include blank ones. For something given twice the second place is
    // named. Keys compare as numbers, so "056" repeats "56" and "56.01" repeats "56.1". An
    // argument without a value is reported at the argument's own line, although the value might
    // have followed later.
    const char* m_error;  // after "<path>"
  } rows[] = {
      {"1235 = On\n", ":1: \"1235\" outside a section"},
      {"[project]\n[other]\n", ":2: unknown section \"other\""},
      {"[project\n", ":1: a section line is \"[name]\""},
      {"[project]\n[assignments]\n[project]\n", ":3: section \"project\" given twice"},
      {"[project]\nname = x\n", ":2: unknown key \"name\" in [project]"},
      {"[project]\nfamily = a\nfamily = b\n", ":3: \"family\" given twice"},
      {"[project]\ndirectory =\n", ":2: the directory is empty"},
      {"[assignments]\n1235\n", ":2: expected \"key = value\""},
      {"[assignments]\n = On\n", ":2: the key is missing"},
      {"[assignments]\n-5 = On\n", ":2: expected \"<variable>\" or"},
      {"[assignments]\n100000 = On\n", ":2: expected \"<variable>\" or"},
      {"[assignments]\n56.11 = x\n", ":2: expected \"<variable>\" or"},
      {"[assignments]\n56.x = x\n", ":2: expected \"<variable>\" or"},
      {"[assignments]\n303 = Lystra\n", ":2: the device family is given as \"family\" in [project]"},
      {"[assignments]\n56 = a\n056 = b\n", ":3: \"56\" given twice"},
      {"[assignments]\n56.1 = a\n56.01 = b\n", ":3: \"56.1\" given twice"},
      {"[assignments]\n\n1233.4 = a\n56 = b\n", ":3: argument of variable 1233, which has no value"},
  };
  TRV_MANAGER* prj = TRV_MANAGER::get_instance();
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    // A failed open also closes the project that was open before.
    ASSERT_TRUE(prj->open_project(wexa_test::write_temp_file(QStringLiteral("ok.prj"), "[project]\n")));
    const QString path = wexa_test::write_temp_file(QStringLiteral("bad.prj"), row.m_text);
    QString error;
    EXPECT_FALSE(prj->open_project(path, &error));
    // Only the start is compared, since some rows give just the first part of a longer message.
    EXPECT_TRUE(error.startsWith(path + QString::fromLatin1(row.m_error))) << error.toStdString();
    EXPECT_FALSE(prj->is_project_open());
  }

  QString error;
  EXPECT_FALSE(prj->open_project(wexa_test::temp_path(QStringLiteral("missing.prj")), &error));
  EXPECT_TRUE(error.endsWith(QStringLiteral(": no such file")));
  EXPECT_FALSE(prj->open_project(wexa_test::temp_dir(), &error));
  EXPECT_TRUE(error.endsWith(QStringLiteral(": is a folder")));
  // The length is given because the text holds a NUL, at which the plain constructor would stop:
  // 10 bytes of heading and line break, the NUL and one letter make 12.
  const QByteArray with_nul("[project]\n\0x", 12);
  EXPECT_FALSE(prj->open_project(wexa_test::write_temp_file(QStringLiteral("nul.prj"), with_nul), &error));
  EXPECT_TRUE(error.endsWith(QStringLiteral(": not a text file")));
  EXPECT_FALSE(prj->open_project(
      wexa_test::write_temp_file(QStringLiteral("long.prj"), "[project]\n# " + QByteArray(5000, 'x') + "\n"), &error));
  EXPECT_TRUE(error.endsWith(QStringLiteral(":2: line longer than 4096 bytes")));
  QByteArray big = "[project]\n";
  // Gives 1048586 bytes, and the second line is also far too long. The message about the file size
  // must win, so size is checked before lines.
  big += QByteArray(1024 * 1024, '#');
  EXPECT_FALSE(prj->open_project(wexa_test::write_temp_file(QStringLiteral("big.prj"), big), &error));
  EXPECT_TRUE(error.endsWith(QStringLiteral(": the file is larger than 1048576 bytes")));

  // Each limit: the case at it is read, the one past it refused.
  QByteArray largest = "[project]\n";
  // Ten bytes to start with and two per round reach 1048576 exactly, since both numbers are even.
  // Many short lines keep the line limit out of this case.
  while (largest.size() < 1024 * 1024)
    largest += "#\n";
  const struct
  {
    const char* m_case;
    // The "#" counts towards the line but the line break does not: 1 + 4095 bytes is the longest
    // line allowed and 1 + 4096 is one too many.
    QByteArray m_text;
    const char* m_error;  // after "<path>"; null when read
  } limits[] = {
      {"line of 4096 bytes", "[project]\n#" + QByteArray(4095, 'x') + "\n", nullptr},
      {"line of 4097 bytes", "[project]\n#" + QByteArray(4096, 'x') + "\n", ":2: line longer than 4096 bytes"},
      {"file of 1048576 bytes", largest, nullptr},
      {"file of 1048577 bytes", largest + "#", ": the file is larger than 1048576 bytes"},
      {"variable 99999", "[assignments]\n99999 = x\n", nullptr},
      {"variable 100000", "[assignments]\n100000 = x\n", ":2: expected \"<variable>\" or"},
  };
  for (const auto& row : limits)
  {
    SCOPED_TRACE(row.m_case);
    const QString path = wexa_test::write_temp_file(QStringLiteral("limit.prj"), row.m_text);
    EXPECT_EQ(prj->open_project(path, &error), row.m_error == nullptr) << error.toStdString();
    if (row.m_error)
    {
      EXPECT_TRUE(error.startsWith(path + QString::fromLatin1(row.m_error))) << error.toStdString();
    }
    // The same bytes given to the reader itself.
    TRV_PROJECT_FILE project;
    // Calls the parser without a file, so the limits have to hold in the parser as well as in
    // open_project. The given name takes the place of the path in messages.
    EXPECT_EQ(trv_parse_project_file(row.m_text, QStringLiteral("bytes"), &project, &error), row.m_error == nullptr)
        << error.toStdString();
    if (row.m_error)
    {
      EXPECT_TRUE(error.startsWith(QStringLiteral("bytes") + QString::fromLatin1(row.m_error))) << error.toStdString();
    }
  }
  prj->close_project();
}

// Read locks are counted, a write lock excludes others from writing and allows reading, and both
// need an open project. The refuse switches let a test force a failure once.
TEST(TirvolLocks, AreCountedAndCanBeRefused)
{
  TRV_MANAGER* prj = TRV_MANAGER::get_instance();
  // This pointer is used through opening, closing and reset, so it does not have to be fetched
  // again for each project.
  TRV_REVISION_MANAGER* rev = prj->get_revision_manager();
  // No project: nothing can be locked.
  EXPECT_FALSE(rev->read_lock());
  EXPECT_FALSE(rev->write_lock(false));
  ASSERT_TRUE(prj->open_project(wexa_test::write_temp_file(QStringLiteral("p.prj"), GOOD_PROJECT)));

  QString value;
  EXPECT_FALSE(rev->get_global_value(TRV_VAR_ANALYZER_ENABLE, &value));  // reads need a lock
  ASSERT_TRUE(rev->read_lock());
  // A second read lock adds to the count, and each needs its own read_unlock.
  ASSERT_TRUE(rev->read_lock());
  EXPECT_EQ(rev->get_read_lock_count(), 2);
  EXPECT_FALSE(rev->write_lock(false));  // not while reading
  // A read lock is not enough to change a value.
  EXPECT_FALSE(rev->set_global_value(TRV_VAR_ANALYZER_ENABLE, QStringLiteral("Off"), TRV_ARGS()));
  rev->read_unlock();
  rev->read_unlock();
  rev->read_unlock();  // one too many: harmless
  EXPECT_FALSE(rev->has_read_lock());

  // The switch works for one lock request only: the next is refused and the one after it is
  // granted. It applies to write locks too.
  rev->refuse_next_lock();
  EXPECT_FALSE(rev->read_lock());
  EXPECT_TRUE(rev->read_lock());
  rev->read_unlock();
  rev->refuse_next_lock();
  EXPECT_FALSE(rev->write_lock(false));
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->has_write_lock());
  EXPECT_FALSE(rev->write_lock(false));                                 // not twice
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_ANALYZER_ENABLE, &value));  // a write lock reads too
  // While the write lock is held, a read lock may still be taken, so reading code can be called
  // from a writer.
  EXPECT_TRUE(rev->read_lock());
  rev->read_unlock();
  EXPECT_TRUE(rev->write_unlock(false));
  // Without a write lock there is nothing to end, which is reported as false.
  EXPECT_FALSE(rev->write_unlock(false));

  // Closing the project drops its locks; the reset clears the switches.
  ASSERT_TRUE(rev->read_lock());
  // Both switches are left pending on purpose. Were they to survive the reset, the write_lock or
  // the set_global_value further down would fail.
  rev->refuse_next_lock();
  rev->refuse_next_set();
  prj->close_project();
  EXPECT_EQ(rev->get_read_lock_count(), 0);
  tsk_reset_process_state();
  ASSERT_TRUE(prj->open_project(wexa_test::write_temp_file(QStringLiteral("p.prj"), GOOD_PROJECT)));
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_global_value(56, QStringLiteral("x"), TRV_ARGS()));
  EXPECT_TRUE(rev->write_unlock(false));
  tsk_reset_process_state();
  EXPECT_FALSE(prj->is_project_open());
}

// A write lock works as a transaction: write_unlock(true) commits to memory and disk,
// write_unlock(false) drops the changes.
TEST(TirvolAssignments, CommitWritesTheProjectFileAndRollbackRestores)
{
  TRV_MANAGER* prj = TRV_MANAGER::get_instance();
  TRV_REVISION_MANAGER* rev = prj->get_revision_manager();
  const QString path = wexa_test::write_temp_file(QStringLiteral("p.prj"), GOOD_PROJECT);
  ASSERT_TRUE(prj->open_project(path));
  TRV_ARGS args;
  // Slots 0 and 10 are the first one and the last one used; the matching key 56.11 is refused by
  // the reader.
  args[0] = QStringLiteral("-entity top");
  args[10] = QStringLiteral("last");

  // Rolled back: nothing changed, in memory or on disk.
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_ANALYZER_ENABLE, QStringLiteral("Off"), args));
  EXPECT_TRUE(rev->write_unlock(false));
  // Committed without a change: the file is not rewritten.
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->write_unlock(true));
  // One comparison covers both cases above: neither the rollback nor the empty commit may have
  // altered a byte.
  EXPECT_EQ(read_file(path).toStdString(), std::string(GOOD_PROJECT));

  // Refused sets change nothing.
  ASSERT_TRUE(rev->write_lock(false));
  rev->refuse_next_set();
  // Fails because of the switch, which this call uses up. The refusals after it come from the
  // arguments themselves.
  EXPECT_FALSE(rev->set_global_value(TRV_VAR_ANALYZER_FILE, QStringLiteral("new.pxd"), args));
  // The file holds one assignment per line, so a line break inside a value or an argument could
  // not be read back. A lone CR is refused for the same reason.
  EXPECT_FALSE(rev->set_global_value(TRV_VAR_ANALYZER_FILE, QStringLiteral("a\nb"), args));
  TRV_ARGS bad_args;
  bad_args[3] = QStringLiteral("x\ry");
  EXPECT_FALSE(rev->set_global_value(TRV_VAR_ANALYZER_FILE, QStringLiteral("new.pxd"), bad_args));
  EXPECT_FALSE(rev->set_global_value(-1, QStringLiteral("x"), args));
  // Variable numbers end at 99999, which is accepted a few lines below.
  EXPECT_FALSE(rev->set_global_value(100000, QStringLiteral("x"), args));
  // Committed changes reach the file and come back on the next open.
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_ANALYZER_FILE, QStringLiteral("new.pxd"), args));
  // An empty value is still a value: it is written and later found again, unlike a variable that
  // was never set.
  EXPECT_TRUE(rev->set_global_value(777, QStringLiteral(""), TRV_ARGS()));
  EXPECT_TRUE(rev->set_global_value(99999, QStringLiteral("last"), TRV_ARGS()));
  // Goes to the family key in [project], as an assignment with the family's number would be
  // refused on the next open.
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_DEVICE_FAMILY, QStringLiteral("Lystra"), TRV_ARGS()));
  EXPECT_TRUE(rev->write_unlock(true));
  EXPECT_NE(read_file(path), QByteArray(GOOD_PROJECT));

  // Opened again so that the values below come from the file and not from memory.
  ASSERT_TRUE(prj->open_project(path));
  ASSERT_TRUE(rev->read_lock());
  QString value;
  TRV_ARGS read_args;
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_ANALYZER_ENABLE, &value));
  // Still the value from the sample file, so the "Off" that was rolled back did not slip in with
  // the later commit.
  EXPECT_EQ(value, QStringLiteral("On"));
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_ANALYZER_FILE, &value));
  EXPECT_EQ(value, QStringLiteral("new.pxd"));
  EXPECT_TRUE(rev->get_global_args(TRV_VAR_ANALYZER_FILE, &read_args));
  EXPECT_EQ(read_args, args);
  EXPECT_TRUE(rev->get_global_value(777, &value));
  EXPECT_EQ(value, QString());
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_DEVICE_FAMILY, &value));
  EXPECT_EQ(value, QStringLiteral("Lystra"));
  EXPECT_EQ(prj->get_project_directory(), QDir::cleanPath(wexa_test::temp_dir() + QStringLiteral("/design")));
  rev->read_unlock();

  // A file that cannot be written: false, the change stays in memory.
  const QString sub = wexa_test::temp_path(QStringLiteral("gone"));
  // The folder has to exist before the project file can be placed in it.
  ASSERT_TRUE(QDir().mkpath(sub));
  ASSERT_TRUE(prj->open_project(wexa_test::write_temp_file(QStringLiteral("gone/p.prj"), GOOD_PROJECT)));
  // With its folder gone the file cannot be written, which makes the commit fail while the project
  // stays open.
  ASSERT_TRUE(QDir(sub).removeRecursively());
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_ANALYZER_ENABLE, QStringLiteral("Off"), TRV_ARGS()));
  EXPECT_FALSE(rev->write_unlock(true));
  // The lock is released even though the write failed, so the caller must not unlock again.
  EXPECT_FALSE(rev->has_write_lock());
  ASSERT_TRUE(rev->read_lock());
  EXPECT_TRUE(rev->get_global_value(TRV_VAR_ANALYZER_ENABLE, &value));
  EXPECT_EQ(value, QStringLiteral("Off"));
  rev->read_unlock();
}

// Compares whole files byte for byte, so a change in how lines are edited shows up here first.
TEST(TirvolAssignments, AWriteKeepsCommentsBlankLinesAndHowTheLinesAreWritten)
{
  // What the user wrote stays as written: byte-order mark, CRLF, comments,
  // blank lines, letter case and spacing; only the changed values are
  // rewritten, a value that is gone loses its line, new ones come at the end
  // of their section, a new section at the end of the file.
  const char* const text = "\xEF\xBB\xBF# my project\r\n"
                           "[Project]\r\n"
                           "Family   =   Corvana II\r\n"
                           "; built from my own dump\r\n"
                           "database = db.json\r\n"
                           "\r\n"
                           "[assignments]\r\n"
                           "# the analyzer\r\n"
                           "1235 =    Off\r\n"
                           "0056 =  keep.tvk\r\n"
                           "1233 = old.tvk\r\n"
                           "1233.1 = gone\r\n"
                           "\r\n"
                           "# the chain\r\n"
                           "[jtag]\r\n"
                           "device = H | D | d.vcd\r\n";
  const QString path = wexa_test::write_temp_file(QStringLiteral("mine.prj"), text);
  TRV_MANAGER* prj = TRV_MANAGER::get_instance();
  TRV_REVISION_MANAGER* rev = prj->get_revision_manager();
  ASSERT_TRUE(prj->open_project(path));
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_ANALYZER_ENABLE, QStringLiteral("On"), TRV_ARGS()));
  // The empty arguments drop the line "1233.1 = gone", while the line of the value is rewritten in
  // place.
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_ANALYZER_FILE, QStringLiteral("mine.tvk"), TRV_ARGS()));
  // Sets the value the file already has. Its line keeps the leading zeros and the double space
  // because an unchanged value is not rewritten.
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_PROJECT_FILE, QStringLiteral("keep.tvk"), TRV_ARGS()));
  // Lands after the last assignment and before the blank line, so the comment that leads to [jtag]
  // stays next to its heading.
  EXPECT_TRUE(rev->set_global_value(2000, QStringLiteral("new"), TRV_ARGS()));
  // The 0 fills the line number, which has no meaning for an entry that is not read from a file.
  EXPECT_TRUE(rev->set_section(QStringLiteral("compiled"), {{QStringLiteral("instance"),
                                                             QStringLiteral("18000000,0A1B2C3D"), 0}}));
  EXPECT_TRUE(rev->write_unlock(true));
  // Rewritten lines take the plain "key = value" form, so "1235 =    Off" becomes "1235 = On". The
  // new section follows a blank line and uses CR LF like the rest of the file.
  EXPECT_EQ(read_file(path).toStdString(), std::string("\xEF\xBB\xBF# my project\r\n"
                                        "[Project]\r\n"
                                        "Family   =   Corvana II\r\n"
                                        "; built from my own dump\r\n"
                                        "database = db.json\r\n"
                                        "\r\n"
                                        "[assignments]\r\n"
                                        "# the analyzer\r\n"
                                        "1235 = On\r\n"
                                        "0056 =  keep.tvk\r\n"
                                        "1233 = mine.tvk\r\n"
                                        "2000 = new\r\n"
                                        "\r\n"
                                        "# the chain\r\n"
                                        "[jtag]\r\n"
                                        "device = H | D | d.vcd\r\n"
                                        "\r\n"
                                        "[compiled]\r\n"
                                        "instance = 18000000,0A1B2C3D\r\n"));
  // A second write edits the file as it is now, and a file without a final
  // line break keeps that when nothing comes after its last line.
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_DEVICE_FAMILY, QStringLiteral("Lystra"), TRV_ARGS()));
  EXPECT_TRUE(rev->write_unlock(true));
  // The key keeps the user's spelling "Family", but the spacing around "=" becomes normal because
  // this line is now rewritten.
  EXPECT_TRUE(read_file(path).contains("[Project]\r\nFamily = Lystra\r\n; built from my own dump\r\n"));
  EXPECT_TRUE(read_file(path).endsWith("[compiled]\r\ninstance = 18000000,0A1B2C3D\r\n"));

  const QString open_end = wexa_test::write_temp_file(QStringLiteral("open.prj"), "[project]\n# no line break\n"
                                                                                  "family = Lystra");
  ASSERT_TRUE(prj->open_project(open_end));
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_DEVICE_FAMILY, QStringLiteral("Corvana"), TRV_ARGS()));
  EXPECT_TRUE(rev->write_unlock(true));
  EXPECT_EQ(read_file(open_end).toStdString(), std::string("[project]\n# no line break\nfamily = Corvana"));
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_global_value(TRV_VAR_ANALYZER_ENABLE, QStringLiteral("On"), TRV_ARGS()));
  EXPECT_TRUE(rev->write_unlock(true));
  // Adding a section after an unfinished last line first ends that line, then puts a blank line
  // before the heading. The breaks are plain LF, as in the rest of this file.
  EXPECT_EQ(read_file(open_end).toStdString(), std::string("[project]\n# no line break\nfamily = Corvana\n\n[assignments]\n1235 = On\n"));
}

// Sections other than [project] and [assignments] are kept as ordered lists of key and value
// lines, where a key may repeat. They follow the same lock and commit rules as assignments.
TEST(TirvolSections, FurtherSectionsKeepTheirLinesAndAreWrittenUnderTheWriteLock)
{
  TRV_MANAGER* prj = TRV_MANAGER::get_instance();
  TRV_REVISION_MANAGER* rev = prj->get_revision_manager();
  const char* text = "[jtag]\n"
                     "device = A | 1 | a.vcd\n"
                     "# a comment\n"
                     "Device = B | 2 | b.vcd\n"
                     "[project]\n"
                     "[compiled]\n"
                     "instance = 00000000,0000ABCD\n";
  const QString path = wexa_test::write_temp_file(QStringLiteral("s.prj"), text);
  QString error;
  ASSERT_TRUE(prj->open_project(path, &error)) << error.toStdString();
  TRV_SECTION lines;
  EXPECT_FALSE(rev->get_section(QStringLiteral("jtag"), &lines));  // no lock
  ASSERT_TRUE(rev->read_lock());
  ASSERT_TRUE(rev->get_section(QStringLiteral("jtag"), &lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].m_key, QStringLiteral("device"));
  EXPECT_EQ(lines[0].m_value, QStringLiteral("A | 1 | a.vcd"));
  EXPECT_EQ(lines[0].m_line, 2);
  EXPECT_EQ(lines[1].m_key, QStringLiteral("device"));  // keys repeat and lose their case
  EXPECT_EQ(lines[1].m_line, 4);
  // A section that the file lacks is not an error: the call succeeds and empties the list, which
  // still held two lines.
  ASSERT_TRUE(rev->get_section(QStringLiteral("other"), &lines));
  EXPECT_TRUE(lines.empty());
  rev->read_unlock();

  const TRV_SECTION compiled = {{QStringLiteral("instance"), QStringLiteral("00000000,12345678"), 0},
                                {QStringLiteral("instance"), QStringLiteral("01000000,9ABCDEF0"), 0}};
  // Rolled back: nothing changes.
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_section(QStringLiteral("compiled"), compiled));
  EXPECT_TRUE(rev->write_unlock(false));
  EXPECT_EQ(read_file(path).toStdString(), std::string(text));
  // Refused: not a further section, a bad key or value, or a refused set.
  ASSERT_TRUE(rev->write_lock(false));
  // [project] has its own keys and checks, so it cannot be replaced as a list of lines.
  EXPECT_FALSE(rev->set_section(QStringLiteral("project"), compiled));
  // Written out, "a=b = x" would be read back as key "a", so an "=" in a key is refused; the blank
  // key and the broken value could not be read back either.
  EXPECT_FALSE(rev->set_section(QStringLiteral("compiled"), {{QStringLiteral("a=b"), QStringLiteral("x"), 0}}));
  EXPECT_FALSE(rev->set_section(QStringLiteral("compiled"), {{QStringLiteral(" "), QStringLiteral("x"), 0}}));
  EXPECT_FALSE(rev->set_section(QStringLiteral("compiled"), {{QStringLiteral("k"), QStringLiteral("x\ny"), 0}}));
  rev->refuse_next_set();
  EXPECT_FALSE(rev->set_section(QStringLiteral("compiled"), compiled));
  // Committed: the file holds the new lines, and the others as they were.
  EXPECT_TRUE(rev->set_section(QStringLiteral("compiled"), compiled));
  EXPECT_TRUE(rev->write_unlock(true));
  // The old instance line gives way to two new ones, while "Device" keeps its capital letter in
  // the file although it is read as "device".
  EXPECT_EQ(read_file(path).toStdString(), std::string("[jtag]\n"
                                        "device = A | 1 | a.vcd\n"
                                        "# a comment\n"
                                        "Device = B | 2 | b.vcd\n"
                                        "[project]\n"
                                        "[compiled]\n"
                                        "instance = 00000000,12345678\n"
                                        "instance = 01000000,9ABCDEF0\n"));
  // An empty list drops the section's lines; its comments stay.
  ASSERT_TRUE(rev->write_lock(false));
  EXPECT_TRUE(rev->set_section(QStringLiteral("jtag"), TRV_SECTION()));
  EXPECT_TRUE(rev->write_unlock(true));
  // The heading remains even when the last line of its section is gone.
  EXPECT_TRUE(read_file(path).startsWith("[jtag]\n# a comment\n[project]\n[compiled]\n"));
  ASSERT_TRUE(prj->open_project(path));
  ASSERT_TRUE(rev->read_lock());
  ASSERT_TRUE(rev->get_section(QStringLiteral("jtag"), &lines));
  EXPECT_TRUE(lines.empty());
  ASSERT_TRUE(rev->get_section(QStringLiteral("compiled"), &lines));
  // The entries read from the file carry real line numbers and the expected ones carry 0, so the
  // comparison has to leave the line number out.
  EXPECT_EQ(lines, compiled);
  rev->read_unlock();
}

// ---------------------------------------------------------------- wolmar

TEST(WolmarFamilies, NamesAndTraits)
{
  // Family names match without regard to letter case or outer spaces, but the inner space counts:
  // "CorvanaII" is unknown. An unknown name has no traits.
  const struct
  {
    const char* m_name;
    DEV_FAMILY_ENUM m_family;
    bool m_analyzer;
  } rows[] = {
      {"Corvana", DEV_FAMILY_CORVANA, false},
      {"Corvana II", DEV_FAMILY_CORVANA_II, true},
      {"  corvana ii ", DEV_FAMILY_CORVANA_II, true},
      {"LYSTRA", DEV_FAMILY_LYSTRA, true},
      {"Tavik GX", DEV_FAMILY_TAVIK_GX, true},
      {"Pelvia LP", DEV_FAMILY_PELVIA_LP, false},
      {"CorvanaII", DEV_FAMILY_NONE, false},
      {"Corvana III", DEV_FAMILY_NONE, false},
      {"", DEV_FAMILY_NONE, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const QString name = QString::fromLatin1(row.m_name);
    EXPECT_EQ(DEV_FAMILY_MANAGER::get_family_enum(name), row.m_family);
    EXPECT_EQ(DEV_FAMILY_MANAGER::is_family_known(name), row.m_family != DEV_FAMILY_NONE);
    EXPECT_EQ(DEV_FAMILY_MANAGER::has_trait(name, DEV_TRAIT_LOGIC_ANALYZER), row.m_analyzer);
    if (row.m_family != DEV_FAMILY_NONE)
    {
      // Compared in lower case because the manager returns its own spelling, whatever the spelling
      // of the lookup.
      EXPECT_EQ(DEV_FAMILY_MANAGER::get_family_name(row.m_family).toLower(), name.trimmed().toLower());
    }
  }
  // Traits are looked up per family and per number.
  EXPECT_TRUE(DEV_FAMILY_MANAGER::has_trait(DEV_FAMILY_TAVIK_GX, 14));
  // The same number that holds for one family must be false for the others, so traits are not
  // shared.
  EXPECT_FALSE(DEV_FAMILY_MANAGER::has_trait(DEV_FAMILY_LYSTRA, 14));
  EXPECT_FALSE(DEV_FAMILY_MANAGER::has_trait(DEV_FAMILY_CORVANA, 14));
  // Numbers that are no trait of this family, negative and large ones included, must give false
  // and not fail.
  for (int trait : {-1, 0, 63, 64, 1000})
    EXPECT_FALSE(DEV_FAMILY_MANAGER::has_trait(DEV_FAMILY_TAVIK_GX, trait)) << trait;
  // A value that is no listed family is answered in the same way, without an entry to look in.
  EXPECT_FALSE(DEV_FAMILY_MANAGER::has_trait(static_cast<DEV_FAMILY_ENUM>(99), DEV_TRAIT_LOGIC_ANALYZER));
  EXPECT_EQ(DEV_FAMILY_MANAGER::get_family_name(DEV_FAMILY_NONE), QString());
}

// A family's memory blocks and its traits tell the same story: a family that
// has only the two smaller kinds (trait 14) has no large blocks.
TEST(WolmarFamilies, MemoryBlocksAgreeWithTheTraits)
{
  const struct
  {
    DEV_FAMILY_ENUM m_family;
    // Expected value of the trait for families that have only small and medium blocks.
    bool m_small_kinds_only;
    // Indexed by memory kind, so the order has to follow the kind constants.
    int m_counts[3];  // small, medium, large
  } rows[] = {
      {DEV_FAMILY_CORVANA, false, {0, 48, 0}},     {DEV_FAMILY_CORVANA_II, false, {0, 240, 4}},
      {DEV_FAMILY_LYSTRA, false, {1500, 860, 12}}, {DEV_FAMILY_TAVIK_GX, true, {6000, 2560, 0}},
      {DEV_FAMILY_PELVIA_LP, false, {0, 120, 0}},  {DEV_FAMILY_NONE, false, {0, 0, 0}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(DEV_FAMILY_MANAGER::get_family_name(row.m_family).toStdString());
    EXPECT_EQ(DEV_FAMILY_MANAGER::has_trait(row.m_family, DEV_TRAIT_SMALL_MEMORY_ONLY), row.m_small_kinds_only);
    // Uses the kind as index into m_counts, which requires the constants to run from 0 for small
    // to 2 for large.
    for (int kind = DEV_MEMORY_SMALL; kind <= DEV_MEMORY_LARGE; ++kind)
      EXPECT_EQ(DEV_FAMILY_MANAGER::get_memory_blocks(row.m_family, kind).m_count, row.m_counts[kind]) << kind;
    // States the rule apart from the table, so a row with a wrong large count cannot make trait
    // and blocks disagree unnoticed.
    if (row.m_small_kinds_only)
    {
      EXPECT_EQ(DEV_FAMILY_MANAGER::get_memory_blocks(row.m_family, DEV_MEMORY_LARGE).m_count, 0);
    }
  }
}

// ---------------------------------------------------------------- zemral

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The file is a "KBF 1" line followed by sections: a header with name and size, that many bytes,
// and a line break that the size does not count. "20180201,0A1B2C3D" is 8 + 1 + 8 = 17 bytes, as
// its header says.
TEST(ZemralProgrammingFile, ReadsThePxdSection)
{
  // Bytes with a NUL, a line break and text that looks like a pxd header. A reader has to skip
  // them by size; searching for the header text would go wrong here. The length 19 is given
  // because the first byte is a NUL.
  const QByteArray binary("\x00\x01\n\xff section pxd 3\n", 19);
  const struct
  {
    const char* m_case;
    QByteArray m_file;
    std::string m_expected;
  } rows[] = {
      {"only section", "KBF 1\nsection pxd 17\n20180201,0A1B2C3D\n", "20180201,0A1B2C3D"},
      {"between binary sections",
       "KBF 1\nsection bitstream 19\n" + binary + "\nsection pxd 3\nabc\nsection crc_2 0\n\n", "abc"},
      {"line breaks inside, CRLF", "KBF 1\r\nsection pxd 5\r\na\nb\nc\r\n", "a\nb\nc"},
      {"empty section", "KBF 1\nsection pxd 0\n\n", ""},
      {"longest section name", "KBF 1\nsection " + QByteArray(32, 'n') + " 0\n\nsection pxd 1\nx\n", "x"},
      {"largest pxd section", "KBF 1\nsection pxd 65536\n" + QByteArray(65536, 'p') + "\n", std::string(65536, 'p')},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_case);
    const std::string path = local_path(wexa_test::write_temp_file(QStringLiteral("a.kbf"), row.m_file));
    // Filled beforehand so that the empty section shows that the output is replaced, not left
    // alone.
    std::string out = "old";
    std::string error;
    EXPECT_TRUE(zmrio_export_pxd_data(path.c_str(), &out, &error)) << error;
    EXPECT_EQ(out, row.m_expected);
    // The output may be null when the caller only wants to know whether the file is good.
    EXPECT_TRUE(zmrio_export_pxd_data(path.c_str(), nullptr));
  }
}

// Each row breaks one rule of the format, and a refusal must leave the caller's output unchanged
// and give a reason.
TEST(ZemralProgrammingFile, RefusesFilesItCannotTrust)
{
  const struct
  {
    const char* m_case;
    QByteArray m_file;
    // The limits appear as neighbours: 12 digits of size are parsed and 13 are refused, a header
    // line may have 128 bytes but not 129, a name 32 letters but not 33, and pxd data 65536 bytes
    // but not 65537. Sections count from 1, so text after the only section is reported as section
    // 2.
    const char* m_error;  // the end of the reason
  } rows[] = {
      {"empty", "", "does not start with \"KBF 1\""},
      {"other header", "KBF 2\nsection pxd 1\nx\n", "does not start with \"KBF 1\""},
      {"header only", "KBF 1\n", "holds no pxd section"},
      {"no pxd", "KBF 1\nsection bitstream 2\nab\n", "holds no pxd section"},
      {"two pxd", "KBF 1\nsection pxd 1\na\nsection pxd 1\nb\n", "has more than one pxd section"},
      {"size past end", "KBF 1\nsection pxd 50\nabc\n", "section 1: size 50 runs past the end of the file"},
      {"huge size", "KBF 1\nsection pxd 999999999999\nabc\n",
       "section 1: size 999999999999 runs past the end of the file"},
      {"size too long", "KBF 1\nsection pxd 0000000000001\nabc\n", "section 1: expected \"section <name> <size>\""},
      {"negative size", "KBF 1\nsection pxd -1\nabc\n", "section 1: expected \"section <name> <size>\""},
      {"upper-case name", "KBF 1\nsection PXD 1\na\n", "section 1: expected \"section <name> <size>\""},
      {"extra word", "KBF 1\nsection pxd 1 x\na\n", "section 1: expected \"section <name> <size>\""},
      {"no terminator", "KBF 1\nsection pxd 3\nabcsection x 0\n\n",
       "section 1: the section does not end with a line break"},
      {"cut after content", "KBF 1\nsection pxd 3\nabc", "section 1: the section does not end with a line break"},
      {"trailing text", "KBF 1\nsection pxd 1\na\ngarbage", "section 2: header line missing or too long"},
      {"long header line", "KBF 1\nsection " + QByteArray(200, 'a') + " 1\na\n",
       "section 1: header line missing or too long"},
      {"header line of 128 bytes", "KBF 1\n" + QByteArray(128, 'a') + "\n",
       "section 1: expected \"section <name> <size>\""},
      {"header line of 129 bytes", "KBF 1\n" + QByteArray(129, 'a') + "\n",
       "section 1: header line missing or too long"},
      {"section name of 33 letters", "KBF 1\nsection " + QByteArray(33, 'n') + " 0\n\nsection pxd 1\nx\n",
       "section 1: expected \"section <name> <size>\""},
      {"pxd too large", "KBF 1\nsection pxd 65537\n" + QByteArray(65537, 'x') + "\n",
       "pxd section larger than 65536 bytes"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_case);
    const std::string path = local_path(wexa_test::write_temp_file(QStringLiteral("b.kbf"), row.m_file));
    std::string out = "old";
    std::string error;
    EXPECT_FALSE(zmrio_export_pxd_data(path.c_str(), &out, &error));
    // Nothing is written to the output until the whole file has been accepted: the row with two
    // pxd sections fails after the first was already found.
    EXPECT_EQ(out, "old");
    EXPECT_NE(error.find(row.m_error), std::string::npos) << error;
  }

  std::string error;
  EXPECT_FALSE(zmrio_export_pxd_data(nullptr, nullptr, &error));
  EXPECT_FALSE(zmrio_export_pxd_data("", nullptr, &error));
  const std::string missing = local_path(wexa_test::temp_path(QStringLiteral("none.kbf")));
  EXPECT_FALSE(zmrio_export_pxd_data(missing.c_str(), nullptr, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  // A folder is refused like a file that cannot be read.
  EXPECT_FALSE(zmrio_export_pxd_data(local_path(wexa_test::temp_dir()).c_str(), nullptr, &error));

  // Too large: refused before anything is read (the file is sparse).
  const QString big = wexa_test::write_temp_file(QStringLiteral("big.kbf"), "KBF 1\nsection pxd 1\na\n");
  QFile file(big);
  // Growing the file by resize writes no data, so the test stays quick on file systems with sparse
  // files.
  ASSERT_TRUE(file.resize(ZMRIO_MAX_FILE_SIZE + 1));
  EXPECT_FALSE(zmrio_export_pxd_data(local_path(big).c_str(), nullptr, &error));
  EXPECT_NE(error.find("is larger than 67108864 bytes"), std::string::npos) << error;

  // At the size limit: read (a sparse section of zeros fills it).
  const QByteArray head = "KBF 1\nsection pxd 1\na\nsection zeros 67108818\n";
  const QString largest = wexa_test::write_temp_file(QStringLiteral("largest.kbf"), head);
  QFile full(largest);
  // The head takes 45 bytes and 45 + 67108818 = 67108863, so the zeros end one byte below the
  // limit and leave room for the closing line break.
  ASSERT_TRUE(full.resize(67108863));
  ASSERT_TRUE(full.open(QIODevice::Append));
  // The line break that must end the section; without it the file would be refused for its form
  // and not tested for its size.
  ASSERT_EQ(full.write("\n"), 1);
  // Closed before the size is checked, so that the buffered byte is in the file.
  full.close();
  // Guards the arithmetic above: if the head or the limit changes, this fails before the reader is
  // blamed.
  ASSERT_EQ(QFileInfo(largest).size(), ZMRIO_MAX_FILE_SIZE);
  std::string out;
  EXPECT_TRUE(zmrio_export_pxd_data(local_path(largest).c_str(), &out, &error)) << error;
  EXPECT_EQ(out, "a");
}

}  // namespace

// ---------------------------------------------------------------- locate

namespace
{

// Host double that has the floorplan viewer as its only tool and notes the requests that get
// through to it.
class ONE_TOOL_HOST : public HRV_HOST
{
public:
  bool can_locate(LMT_CLSID tool) override { return tool == LMT_CLSID_FLOORPLAN_VIEWER; }
  bool locate(LMT_CLSID tool, const MSG_GEN_LOCATION_SCHEMA&) override
  {
    m_located.push_back(tool);
    return true;
  }
  std::vector<LMT_CLSID> m_located;
};

}  // namespace

// The menu itself knows no host: hrv_enable_locate_menu_actions asks the installed host and sets
// the entries, and hrv_locate asks again before passing a request on.
TEST(HostLayers, TheLocateMenuOffersTheToolsTheHostHas)
{
  LMTQ_LOCATE_MENU menu(nullptr);
  ASSERT_EQ(menu.actions().size(), 4);
  // The design-file entry comes first and is reached by its own getter, as it is not one of the
  // tools.
  EXPECT_EQ(menu.actions()[0], menu.get_design_file_action());
  EXPECT_EQ(menu.get_design_file_action()->text(), QStringLiteral("Locate in &Design File"));
  EXPECT_EQ(menu.menuAction()->objectName(), QStringLiteral("LMTQ_LOCATE_MENU"));
  // An id that the menu does not offer gives null, so callers must check before using the action.
  EXPECT_EQ(menu.get_tool_action(LMT_CLSID_WEX_DEFAULT_DOC), nullptr);
  std::vector<LMT_CLSID> chosen;
  QObject::connect(&menu, &LMTQ_LOCATE_MENU::locate_triggered, [&](LMT_CLSID tool) { chosen.push_back(tool); });
  menu.get_tool_action(LMT_CLSID_NETLIST_VIEWER)->trigger();
  EXPECT_EQ(chosen, (std::vector<LMT_CLSID>{LMT_CLSID_NETLIST_VIEWER}));

  // The default host has no tool and shows no design file.
  menu.get_design_file_action()->setEnabled(true);
  // The design-file entry was enabled just before, so the check below can tell that this call
  // leaves it alone.
  hrv_enable_locate_menu_actions(&menu, HRV_LOCATE_NODE);
  for (LMT_CLSID tool : LMTQ_LOCATE_MENU::get_tools())
    EXPECT_FALSE(menu.get_tool_action(tool)->isEnabled()) << tool;
  EXPECT_TRUE(menu.get_design_file_action()->isEnabled()) << "the design-file entry is the window's";
  EXPECT_FALSE(hrv_can_locate_to_design_file());
  MSG_FILE_LOCATION_SCHEMA place("/d/top.v", 4);
  QString error;
  // With a valid place the refusal can only come from the host, and the message says so.
  EXPECT_FALSE(hrv_locate_to_design_file(&place, 0, &error));
  EXPECT_EQ(error, QStringLiteral("the host shows no design files"));
  EXPECT_FALSE(hrv_locate_to_design_file(nullptr, 0, &error));

  // A host with one tool: its entry, and only for something to locate.
  ONE_TOOL_HOST host;
  // Kept to be installed again at the end of the test.
  HRV_HOST* previous = hrv_set_host(&host);
  hrv_enable_locate_menu_actions(&menu, HRV_LOCATE_NODE);
  EXPECT_TRUE(menu.get_tool_action(LMT_CLSID_FLOORPLAN_VIEWER)->isEnabled());
  EXPECT_FALSE(menu.get_tool_action(LMT_CLSID_NETLIST_VIEWER)->isEnabled());
  // Having the tool is not enough: with nothing to locate its entry is disabled too.
  hrv_enable_locate_menu_actions(&menu, HRV_LOCATE_NOTHING);
  EXPECT_FALSE(menu.get_tool_action(LMT_CLSID_FLOORPLAN_VIEWER)->isEnabled());
  MSG_GEN_LOCATION_SCHEMA location("/d/top.pxdb.json");
  location.add_object("top|a");
  EXPECT_FALSE(hrv_locate(LMT_CLSID_NETLIST_VIEWER, &location, 0));
  EXPECT_TRUE(hrv_locate(LMT_CLSID_FLOORPLAN_VIEWER, &location, 0));
  // A missing location is refused even for the tool the host has.
  EXPECT_FALSE(hrv_locate(LMT_CLSID_FLOORPLAN_VIEWER, nullptr, 0));
  // One entry for three calls: the two refused ones were stopped before they reached the host's
  // locate.
  EXPECT_EQ(host.m_located, (std::vector<LMT_CLSID>{LMT_CLSID_FLOORPLAN_VIEWER}));
  // Put back while both hosts still exist, so no later code meets the local one.
  hrv_set_host(previous);
}
