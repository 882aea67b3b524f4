// The frame's file and edit commands, its menu enablers and the host's
// notifications.
#include "frame_fixture.h"

#include <wexa_non_ascii_fixture.h>

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "core/wexa_msgs.h"
#include "view/wexa_view.h"
#include "view/wexa_view_dialogs.h"

#include <bralin/brl_path.h>
#include <gelvan/glvn_manager.h>
#include <lumtor/lmtq_file_dlg.h>
#include <nuvrel/nvrq_notify_target.h>
#include <rendal/rndq_wexa_keys.h>
#include <tirvol/trv_manager.h>
#include <wendra/tst_regtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>

#include <algorithm>

namespace
{

// What the installed file dialog runner saw of the dialog it answered.
struct DIALOG_SEEN
{
  // Goes up on every dialog the runner answers and is not reset by it, so a test that reuses one
  // DIALOG_SEEN sees the sum.
  int m_runs = 0;
  QString m_title;
  QString m_file_name;  // the text of the dialog's file name field
  // True only if the field holds text and all of it is selected, so typing would replace the
  // offered name; an empty field gives false.
  bool m_file_name_selected = false;
  QString m_type_label;
  QStringList m_filters;
  QFileDialog::AcceptMode m_accept_mode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode m_file_mode = QFileDialog::AnyFile;
};

// Answers every file dialog with `result` and `files`, noting what it saw.
void answer_file_dialogs(DIALOG_SEEN* seen, int result, const QStringList& files)
{
  // The lambda copies `result`, `files` and the pointer `seen`. The list may therefore be a
  // temporary of the caller, but the DIALOG_SEEN has to outlive every dialog this runner can still
  // answer.
  LMTQ_FILE_DLG::set_runner(
      [=](LMTQ_FILE_DLG& dialog, QStringList* chosen)
      {
        ++seen->m_runs;
        seen->m_title = dialog.windowTitle();
        // The field is looked up by its object name. If the dialog has no such child, the two name
        // fields keep what an earlier dialog left in them.
        if (QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        {
          seen->m_file_name = name->text();
          seen->m_file_name_selected = name->selectedText() == name->text() && !name->text().isEmpty();
        }
        seen->m_type_label = dialog.labelText(QFileDialog::FileType);
        seen->m_filters = dialog.nameFilters();
        seen->m_accept_mode = dialog.acceptMode();
        seen->m_file_mode = dialog.fileMode();
        *chosen = files;
        // The files are handed over even when `result` is Rejected, so a caller that ignored the
        // result would act on them and the cancel tests would notice.
        return result;
      });
}

// Sample depth of the first instance. The tests set it to different values to tell which version
// of a document they are looking at.
int sample_depth(KRN_TX_SESSION* session) { return session->get_signal_set_at(0)->get_sample_depth(); }

}  // namespace

// ---------------------------------------------------------------- new, open, save, save as

TEST_F(FRAME_TEST, NewOpenSaveAndSaveAsRoundTripTheFile)
{
  make_frame();
  ASSERT_TRUE(m_frame->new_file());
  pump();
  // windowTitle() returns the text with Qt's [*] placeholder still in it, whether or not the
  // window is modified, so these comparisons do not depend on unsaved changes.
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("New Trovik File[*]"));
  ASSERT_NE(session(), nullptr);
  EXPECT_EQ(session()->get_num_instances(), 1);
  EXPECT_EQ(instance_tabs()->count(), 1);
  add_node(*session(), 0);
  // Any value other than 128 will do: 128 is what a new document starts with, as the end of this
  // test checks.
  ASSERT_TRUE(session()->get_signal_set_at(0)->set_sample_depth(256));

  // Save As inside the suite: the host asks for the name.
  const QString first = wexa_test::temp_path("first.tvk");
  DIALOG_SEEN seen;
  answer_file_dialogs(&seen, QDialog::Accepted, {first});
  // An empty path means no name is given, which is what makes the frame run the file dialog.
  ASSERT_TRUE(m_frame->save_as(BRL_PATH()));
  EXPECT_EQ(seen.m_runs, 1);
  EXPECT_EQ(seen.m_accept_mode, QFileDialog::AcceptSave);
  EXPECT_TRUE(QFileInfo::exists(first));
  EXPECT_EQ(m_frame->get_file_path(), first);
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("first.tvk[*]"));

  // Save As wrote 256 and this save writes 512. Reading 512 in the other frame below shows that
  // the plain save replaced the contents of the file.
  ASSERT_TRUE(session()->get_signal_set_at(0)->set_sample_depth(512));
  ASSERT_TRUE(m_frame->save_file(first));

  // Another frame opens what was saved, the way the host's Open does.
  WEXA_FRAME_WND other(&m_info, HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
  ASSERT_TRUE(other.open_file(first, false, false, false, true, true));
  pump();
  EXPECT_EQ(other.get_file_path(), first);
  EXPECT_EQ(other.windowTitle(), QStringLiteral("first.tvk[*]"));
  EXPECT_EQ(sample_depth(other.get_tx_manager()->get_tx_session()), 512);
  EXPECT_EQ(other.get_layout_widget()->get_instance_tab_widget()->count(), 1);
  EXPECT_TRUE(other.find_open_file(first, false));

  // New replaces it with a fresh document.
  ASSERT_TRUE(other.new_file());
  // The document just opened has depth 512, so both the empty path and the depth of 128 show that
  // nothing of it was carried over.
  EXPECT_TRUE(other.get_file_path().isEmpty());
  EXPECT_EQ(sample_depth(other.get_tx_manager()->get_tx_session()), 128);
}

// A failed open has already released the previous document, so tabs and pages that point into it
// must be gone when open_file returns, not later when the queued hints arrive.
TEST_F(FRAME_TEST, AFailedOpenLeavesNoPagesOverTheReleasedDocument)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  ASSERT_EQ(instance_tabs()->count(), 2);
  // QPointer turns null when the view is deleted. That lets the test tell a view that was only
  // taken out of its page from one that was destroyed along with it.
  QPointer<WEXA_VIEW> view(layout()->get_view());

  // Created after the good open, so it records only the hints that the failed open sends.
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  const QString broken = wexa_test::write_temp_file(QStringLiteral("broken.tvk"), "not a setup file\n");
  EXPECT_FALSE(m_frame->open_file(broken));
  // At once, before any hint is delivered.
  EXPECT_EQ(session(), nullptr);
  EXPECT_EQ(instance_tabs()->count(), 0);
  EXPECT_EQ(pages(), nullptr);
  // findChildren searches the whole widget tree, so one remaining QTabWidget means that no page
  // widget is left hidden somewhere below the frame.
  EXPECT_TRUE(m_frame->findChildren<QTabWidget*>().size() == 1);
  EXPECT_EQ(hints_of(spy), HINTS{0x3000017F});
  // The view outlives the pages and has no parent, so removing the pages must detach it first; a
  // QWidget deletes its children.
  ASSERT_FALSE(view.isNull());
  EXPECT_EQ(view->parentWidget(), nullptr);

  // Delivers what is still queued. A late hint must not bring the tabs back for a document that no
  // longer exists.
  pump();
  EXPECT_EQ(instance_tabs()->count(), 0);
  // The menus still open over the empty frame.
  Q_EMIT menu()->get_edit_menu()->aboutToShow();
  // The signals are emitted by hand because no menu pops up here. The enablers run from
  // aboutToShow and have to cope with a null session.
  Q_EMIT menu()->get_view_menu()->aboutToShow();
  Q_EMIT menu()->get_file_menu()->aboutToShow();
  EXPECT_FALSE(action(LMTQ_UNDO_ACTION)->isEnabled());

  // A good file opens again afterwards.
  EXPECT_TRUE(open(write_setup_with_nodes("good.tvk", 1)));
  EXPECT_EQ(instance_tabs()->count(), 1);
}

// After a failed open the window names no document: not the untitled one
// it never made, not the one it let go (nor that one's unsaved changes); the
// reader's reason is in the messages.
TEST_F(FRAME_TEST, AFailedOpenNamesNoDocumentAndPostsTheReadersReason)
{
  const QString broken = wexa_test::write_temp_file(QStringLiteral("broken.tvk"), "not a setup file\n");
  const QString good = write_setup_with_nodes(QStringLiteral("good.tvk"), 1);
  // The first round fails in a frame that has opened nothing, the second in one that holds a file
  // with unsaved changes; both must end in the same state.
  for (const bool had_document : {false, true})
  {
    SCOPED_TRACE(had_document);
    make_frame();
    if (had_document)
    {
      ASSERT_TRUE(m_frame->open_file(good, false, false, false, true, true));
      ASSERT_TRUE(session()->get_signal_set_at(0)->set_sample_depth(256));
      // The depth was set directly on the session, so the manager is told to work out the modified
      // flag anew. The assertion after it matters: without a modified window, the later check that
      // the mark is gone would prove nothing.
      manager()->update_modified_flag();
      ASSERT_TRUE(m_frame->isWindowModified());
    }
    // Drops messages from making the frame and opening the good file, so that the count of one
    // below belongs to the failed open alone.
    wexa_test::sink().clear();
    EXPECT_FALSE(m_frame->open_file(broken, false, false, false, true, true));
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("No setup file open"));
    EXPECT_TRUE(m_frame->get_file_path().isEmpty());
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_FALSE(m_frame->find_open_file(broken, false));
    ASSERT_EQ(wexa_test::sink().records().size(), 1u);
    EXPECT_EQ(wexa_test::sink().records()[0].m_number, 268140);
    // Only the start of the text is compared: message, path and line number. The wording of the
    // reason after it is free to change.
    EXPECT_TRUE(wexa_test::sink().records()[0].m_text.startsWith(
        QStringLiteral("The setup file cannot be read: %1: line 1").arg(broken)))
        << wexa_test::sink().records()[0].m_text.toStdString();
  }
}

// Each row starts over with a new frame on first.tvk and checks the answer of save_as, the frame's
// file afterwards, what is on disk and what the dialog offered.
TEST_F(FRAME_TEST, StandAloneSaveAsAsksForTheNameItself)
{
  struct CASE
  {
    const char* m_name;
    bool m_regtest;
    bool m_read_only;  // the current file may not be written by its owner
    int m_flags;
    int m_answer;          // -1: no dialog may show
    const char* m_chosen;  // the file the dialog gives, in the test's directory; "-" in a missing directory
    bool m_saved;          // what save_as answers
    // Text expected in the dialog's name field; empty means that no name is offered. It is not
    // checked in rows that allow no dialog.
    const char* m_preselected;
    const char* m_file;  // the frame's file afterwards
  };
  // The rows cross two questions: is the current file offered, and who answers. A read-only
  // first.tvk is not offered, so the dialog starts empty, and in regression test mode, where
  // nobody can be asked, save_as fails. With flag 0x4 the same read-only file is offered again.
  const CASE cases[] = {
      {"accepted", false, false, 0, QDialog::Accepted, "second.tvk", true, "first.tvk", "second.tvk"},
      {"cancelled", false, false, 0, QDialog::Rejected, "second.tvk", false, "first.tvk", "first.tvk"},
      {"read-only file is not offered", false, true, 0, QDialog::Accepted, "second.tvk", true, "", "second.tvk"},
      {"host flag 0x4 offers it anyway", false, true, 0x4, QDialog::Accepted, "second.tvk", true, "first.tvk",
       "second.tvk"},
      {"nothing chosen", false, false, 0, QDialog::Accepted, "", false, "first.tvk", "first.tvk"},
      {"regression test takes the offered file", true, false, 0, -1, "", true, "", "first.tvk"},
      {"regression test without an offered file", true, true, 0, -1, "", false, "", "first.tvk"},
      {"the save fails", false, false, 0, QDialog::Accepted, "-", false, "first.tvk", "first.tvk"},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    const QString first = write_setup_with_nodes(QStringLiteral("first.tvk"), 1);
    // An earlier row may have written second.tvk. The check for its existence below is only
    // meaningful if the row starts without it.
    QFile::remove(wexa_test::temp_path(QStringLiteral("second.tvk")));
    make_frame(HRV_FW_STATE_MAIN_WINDOW);
    ASSERT_TRUE(m_frame->open_file(first, false, false, false, true, true));
    pump();
    // Done after the open, so the frame has the file loaded before it loses write permission, and
    // save_as meets the change on disk.
    if (c.m_read_only)
      QFile::setPermissions(first, QFile::ReadOwner | QFile::ReadGroup);
    m_frame->set_flags(c.m_flags);
    tst_set_regtest_mode(c.m_regtest);
    // "-" stands for a path in a directory that is not there, so the dialog is accepted but
    // writing the file fails.
    const QString chosen = QString::fromLatin1(c.m_chosen) == QLatin1String("-")
                               ? wexa_test::temp_path(QStringLiteral("missing/second.tvk"))
                               : wexa_test::temp_path(QString::fromLatin1(c.m_chosen));
    DIALOG_SEEN seen;
    // An empty m_chosen must give an empty list. Passing `chosen` would hand over the path of the
    // test's directory instead of no choice at all.
    answer_file_dialogs(&seen, c.m_answer, *c.m_chosen ? QStringList{chosen} : QStringList{});
    // The failing save reports message 268001. It is announced before save_as runs, because the
    // message is answered during that call.
    if (*c.m_chosen == '-')
      wexa_test::responder().expect(268001, MSG_ANSWER_OK);

    EXPECT_EQ(m_frame->save_as(BRL_PATH()), c.m_saved);
    EXPECT_EQ(m_frame->get_file_path(), wexa_test::temp_path(QString::fromLatin1(c.m_file)));
    // The new file exists exactly in the rows where the frame moved on to it; after a cancel, an
    // empty choice or a failed save nothing may be left behind.
    EXPECT_EQ(QFileInfo::exists(wexa_test::temp_path(QStringLiteral("second.tvk"))),
              QString::fromLatin1(c.m_file) == QLatin1String("second.tvk"));
    if (c.m_answer == -1)
      EXPECT_EQ(seen.m_runs, 0);
    else
    {
      EXPECT_EQ(seen.m_runs, 1);
      EXPECT_EQ(seen.m_file_name, QString::fromLatin1(c.m_preselected));
      // An offered name is selected as a whole; an empty field counts as not selected, so this
      // follows from m_preselected.
      EXPECT_EQ(seen.m_file_name_selected, *c.m_preselected != '\0');
      EXPECT_EQ(seen.m_type_label, QStringLiteral("Save as type:"));
      EXPECT_EQ(seen.m_filters, QStringList{QStringLiteral("Trovik Files (*.tvk)")});
      EXPECT_EQ(seen.m_accept_mode, QFileDialog::AcceptSave);
      EXPECT_EQ(seen.m_file_mode, QFileDialog::AnyFile);
    }
    // The frame goes first, while the row's permissions and mode still hold. Then first.tvk is
    // made writable again, since the next row writes it anew.
    m_frame.reset();
    QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner);
    // This mode is not part of the frame, so destroying the frame does not end it. Left on, it
    // would keep dialogs from showing in the rows and tests that follow.
    tst_set_regtest_mode(false);
    // Closes the row's account of expected messages, so that one that did not come is reported
    // here and not met by the next row.
    wexa_test::responder().verify_and_clear();
  }
}

// Several files chosen in one dialog are opened one after the other in the same frame, so the last
// one that can be opened is the one that stays.
TEST_F(FRAME_TEST, StandAloneOpenTakesEachChosenFileInTurn)
{
  // The number tells the files apart once they are open: two.tvk shows up below with 2 instances
  // and 2 tabs.
  const QString one = write_setup_with_nodes(QStringLiteral("one.tvk"), 1);
  const QString two = write_setup_with_nodes(QStringLiteral("two.tvk"), 2);
  const QString shown_elsewhere = write_setup_with_nodes(QStringLiteral("elsewhere.tvk"), 3);
  // This frame must hold its file before the dialog runs, and stay alive through the test, for the
  // file to count as shown elsewhere.
  WEXA_FRAME_WND other(&m_info, HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
  ASSERT_TRUE(other.open_file(shown_elsewhere, false, false, false, true, true));

  make_frame(HRV_FW_STATE_MAIN_WINDOW);
  QSignalSpy opened(manager(), &WEXA_TX_MANAGER::updated);
  DIALOG_SEEN seen;
  // The file that is open elsewhere comes last on purpose. If it were opened here too, the frame
  // would end on it and not on two.tvk.
  answer_file_dialogs(&seen, QDialog::Accepted, {one, two, shown_elsewhere});
  menu()->get_file_menu()->get_action(LMTQ_OPEN_ACTION)->trigger();
  pump();
  EXPECT_EQ(seen.m_title, QStringLiteral("Open File"));
  EXPECT_EQ(seen.m_accept_mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(seen.m_filters, QStringList{QStringLiteral("Trovik Files (*.tvk)")});
  // The file another frame shows is left to it.
  EXPECT_EQ(m_frame->get_file_path(), two);
  EXPECT_EQ(session()->get_num_instances(), 2);
  EXPECT_EQ(instance_tabs()->count(), 2);
  const HINTS hints = hints_of(opened);
  // Three files were chosen but the hint comes twice: once for one.tvk, once for two.tvk, and not
  // for the file left to the other frame.
  EXPECT_EQ(std::count(hints.begin(), hints.end(), 0x10000020u), 2);

  // A cancelled dialog opens nothing.
  answer_file_dialogs(&seen, QDialog::Rejected, {one});
  // The runner still hands over one.tvk along with Rejected, so the path stays at two.tvk only if
  // the frame heeds the result.
  menu()->get_file_menu()->get_action(LMTQ_OPEN_ACTION)->trigger();
  EXPECT_EQ(m_frame->get_file_path(), two);
}

// Paths chosen in the dialogs reach the file system as they are, also when
// their names are not ASCII or not even UTF-8; the title shows the name
// readably, with U+FFFD for bytes that are not UTF-8.
TEST_F(FRAME_TEST, ChosenPathsKeepTheirBytesAndTitlesShowThemReadably)
{
  const QString non_ascii = wexa_test::write_non_ascii_setup(
      [](KRN_TX_SESSION& session)
      {
        add_node(session, 0);
        add_node(session, 1);
      });
  const QString not_utf8 = write_setup_with_nodes(wexa_test::not_utf8_path(), 1);
  make_frame(HRV_FW_STATE_MAIN_WINDOW);
  DIALOG_SEEN seen;
  struct CASE
  {
    QString m_path;
    QString m_title;
  };
  // In the second title one byte that is not UTF-8 becomes one U+FFFD. That title cannot be turned
  // back into the path, which is why the path is compared separately.
  const CASE cases[] = {
      {non_ascii, QStringLiteral("z\u00e4hler \u2013 \u03a9.tvk[*]")},
      {not_utf8, QStringLiteral("z\ufffdhler.tvk[*]")},
  };
  for (const CASE& c : cases)
  {
    // The trace shows the encoded bytes, because the QString of a name that is not UTF-8 does not
    // print usefully.
    SCOPED_TRACE(QFile::encodeName(c.m_path).toStdString());
    answer_file_dialogs(&seen, QDialog::Accepted, {c.m_path});
    menu()->get_file_menu()->get_action(LMTQ_OPEN_ACTION)->trigger();
    pump();
    ASSERT_NE(session(), nullptr);
    EXPECT_EQ(m_frame->get_file_path(), c.m_path);
    EXPECT_EQ(m_frame->windowTitle(), c.m_title);
    ASSERT_TRUE(session()->get_signal_set_at(0)->set_sample_depth(1024));
    ASSERT_TRUE(m_frame->save_file(m_frame->get_file_path()));
    // Saving must hit the very file that was opened. If the name were encoded differently on the
    // way back, the folder would hold a second file next to the first.
    EXPECT_EQ(QDir(QFileInfo(c.m_path).path()).entryList(QDir::Files), QStringList(QFileInfo(c.m_path).fileName()));
  }

  // A stripped copy takes back its original name, which is not ASCII either.
  const QString original = QDir(wexa_test::non_ascii_folder()).filePath(QStringLiteral("\u03a9 original.tvk"));
  // The callback marks the setup as stripped and stores the original path as encoded bytes, since
  // original_name is a std::string. Nothing has been written under that path yet, so finding the
  // file at the end shows that the save went there.
  const QString stripped = write_setup_with_nodes(QStringLiteral("stripped.tvk"), 1,
                                                  [&](KRN_TX_SESSION& session)
                                                  {
                                                    session.get_data_session()->stripped() = true;
                                                    session.get_data_session()->original_name() =
                                                        QFile::encodeName(original).toStdString();
                                                  });
  answer_file_dialogs(&seen, QDialog::Accepted, {stripped});
  // Opening a stripped file asks about taking back the original name; OK accepts it, and the frame
  // then reports the original path, not that of stripped.tvk.
  wexa_test::responder().expect(WEXA_MSG_AUTO_RENAME_STRIPPED, MSG_ANSWER_OK);
  menu()->get_file_menu()->get_action(LMTQ_OPEN_ACTION)->trigger();
  pump();
  EXPECT_EQ(m_frame->get_file_path(), original);
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("\u03a9 original.tvk[*]"));
  ASSERT_TRUE(session()->get_signal_set_at(0)->set_sample_depth(1024));
  ASSERT_TRUE(m_frame->save_file(m_frame->get_file_path()));
  EXPECT_TRUE(QFileInfo::exists(original));

  // Save As to a new name that is not UTF-8 either.
  const QString copy = QFile::decodeName(QFile::encodeName(QFileInfo(not_utf8).path()) + "/copie \xE9t\xE9.tvk");
  answer_file_dialogs(&seen, QDialog::Accepted, {copy});
  ASSERT_TRUE(m_frame->save_as(BRL_PATH()));
  // Each lone byte E9 starts a UTF-8 sequence that the next character does not continue, so the
  // two of them become two U+FFFD.
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("copie \ufffdt\ufffd.tvk[*]"));
  WEXA_FRAME_WND other(&m_info, HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
  ASSERT_TRUE(other.open_file(copy, false, false, false, true, true));
  // 1024 was set in the document saved under the original name just before. Finding it here shows
  // that the copy was written and found again under the same bytes.
  EXPECT_EQ(sample_depth(other.get_tx_manager()->get_tx_session()), 1024);
}

TEST_F(FRAME_TEST, ClosingIsRefusedWhileAnInstanceAcquires)
{
  make_frame();
  ASSERT_TRUE(open(write_setup_with_nodes("acquiring.tvk", 2)));
  // With nothing modified and nothing running, the frame may close without asking; no message is
  // expected at this point.
  EXPECT_TRUE(m_frame->save_modified(true));
  // The second instance is the one that acquires, so a check of the first instance alone would let
  // the frame close.
  manager()->set_instance_acq_state(1, WEXA_ACQ_STATE_WAITING_FOR_TRIGGER);
  wexa_test::responder().expect(268017, MSG_ANSWER_OK);
  EXPECT_FALSE(m_frame->save_modified(true));
  manager()->set_instance_acq_state(1, WEXA_ACQ_STATE_NOT_RUNNING);
  // Only the window's mark is set, which is enough to make save_modified ask. The answer No gives
  // up the changes and lets the close go on, hence true.
  m_frame->setWindowModified(true);
  wexa_test::responder().expect(HRV_MSG_SAVE_MODIFIED, MSG_ANSWER_NO);
  EXPECT_TRUE(m_frame->save_modified(true));
}

// ---------------------------------------------------------------- edit commands

TEST_F(FRAME_TEST, EditCommandsGoToTheWidgetWithTheFocus)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  WEXA_OBJECT_WIDGET* canvas = layout()->get_object_widget();
  WEXA_VIEW* view = layout()->get_view();
  QWidget* pane = instance_tabs()->tabBar();
  // Find and Find Next reach the canvas's Find dialog or the node table's
  // (neither shown here), once each.
  QList<bool> canvas_finds;
  // The runner takes the place of the dialog and notes its `next` argument: false for Find, true
  // for Find Next.
  canvas->set_find_runner([&canvas_finds](WEXA_FIND_DLG*, bool next) { canvas_finds << next; });
  canvas->get_find_options()->m_text = QStringLiteral("counter");
  // Only find_node is of interest. The other overrides are there because the interface asks for
  // them, and they answer as if the user had cancelled.
  struct NODE_FINDS : WEXA_VIEW_DIALOGS
  {
    bool insert_time_bar(QWidget*, int, int, bool*, int*) override { return false; }
    bool insert_time_bar_at_time(QWidget*, int, int, const QString&, double, bool*, int*) override { return false; }
    bool edit_time_units(QWidget*, double*, QString*) override { return false; }
    void find_bus_value(WEXA_VIEW*, int, int*, QString*) override {}
    void find_node(WEXA_VIEW*, bool next) override { m_finds << next; }
    QList<bool> m_finds;
  } node_finds;
  // Installs a pointer to a local object, so it has to be taken out again at the end of the test,
  // before node_finds goes out of scope.
  wexa_set_view_dialogs(&node_finds);

  struct FOCUS
  {
    const char* m_name;
    int m_page;  // the Data/Setup page to show
    QWidget* m_widget;
    bool m_to_manager;  // Undo and Redo reach the document's undo steps
  };
  const FOCUS focuses[] = {
      {"canvas", 3, canvas, false},
      {"view", 1, view, true},
      {"pane", 1, pane, true},
  };
  for (const FOCUS& focus : focuses)
  {
    SCOPED_TRACE(focus.m_name);
    {
      // The guard's scope makes the change one undo step. The block ends before the events are
      // pumped, so the step is complete when Undo is tried.
      WEXA_ACTION_GUARD guard(manager());
      ASSERT_TRUE(session()->get_signal_set_at(0)->set_sample_depth(1024));
    }
    pump();
    pages(0)->setCurrentIndex(focus.m_page);
    pump();
    // The page is switched and the events are pumped first, because a widget on a page that is not
    // shown cannot take the focus.
    focus.m_widget->setFocus();
    ASSERT_EQ(m_frame->focusWidget(), focus.m_widget);

    // Nothing but Undo and Redo changes the document here.
    for (LMTQ_ACTION_ENUM id : {LMTQ_CUT_ACTION, LMTQ_COPY_ACTION, LMTQ_PASTE_ACTION, LMTQ_DELETE_ACTION,
                                LMTQ_SELECT_ALL_ACTION, LMTQ_FIND_ACTION, LMTQ_FIND_NEXT_ACTION})
    {
      // trigger() does nothing on a disabled QAction. Enabling each one by force tests where the
      // command goes, apart from what the menu enablers would allow.
      action(id)->setEnabled(true);
      action(id)->trigger();
    }
    EXPECT_EQ(sample_depth(session()), 1024);
    // Find comes before Find Next in the list above, so the side that has the focus records false,
    // then true, and the other side records nothing.
    EXPECT_EQ(canvas_finds, focus.m_widget == canvas ? (QList<bool>{false, true}) : QList<bool>());
    EXPECT_EQ(node_finds.m_finds, focus.m_widget == canvas ? QList<bool>() : (QList<bool>{false, true}));
    canvas_finds.clear();
    node_finds.m_finds.clear();

    action(LMTQ_UNDO_ACTION)->setEnabled(true);
    action(LMTQ_UNDO_ACTION)->trigger();
    // With the focus on the view or the tab bar, Undo takes the document from 1024 back to 128. On
    // the canvas it goes to the canvas's own steps, and the document stays at 1024.
    EXPECT_EQ(sample_depth(session()), focus.m_to_manager ? 128 : 1024);
    action(LMTQ_REDO_ACTION)->setEnabled(true);
    action(LMTQ_REDO_ACTION)->trigger();
    EXPECT_EQ(sample_depth(session()), 1024);
    pump();
    {
      // Back to 128, so that setting 1024 in the next round is a real change with a step to undo.
      WEXA_ACTION_GUARD guard(manager());
      ASSERT_TRUE(session()->get_signal_set_at(0)->set_sample_depth(128));
    }
  }
  wexa_set_view_dialogs(nullptr);
}

// ---------------------------------------------------------------- menu enablers

TEST_F(FRAME_TEST, FileMenuEnablesExportAndPrintByPageLogAndAcquisition)
{
  make_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  struct CASE
  {
    const char* m_name;
    int m_page;
    bool m_log;
    bool m_data;
    bool m_acquiring;
    bool m_export;
    bool m_print;
  };
  // The order of the rows matters: a log once created stays for the rows after it, so "no log" has
  // to come first. Export depends on the log and the page, even without data or during an
  // acquisition; Print needs data and an instance at rest, whatever the page.
  const CASE cases[] = {
      {"no log", 0, false, false, false, false, false},
      {"empty log on Data", 0, true, false, false, true, false},
      {"data on Data", 0, true, true, false, true, true},
      {"data on Setup", 1, true, true, false, false, true},
      {"data on an advanced page", 3, true, true, false, true, true},
      {"data while acquiring", 0, true, true, true, true, false},
  };
  HRV_QMENU* file = menu()->get_file_menu();
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Runs only in the first row that wants a log; later rows find it there and change only its
    // data flag.
    if (c.m_log && !manager()->get_data_log())
    {
      ASSERT_NE(session()->create_new_log(0), nullptr);
    }
    // Selecting the instance again after the log may have been created comes before the manager is
    // asked for its log.
    manager()->set_instance(0);
    if (KRN_DATA_LOG* log = manager()->get_data_log())
      log->set_data_available(c.m_data);
    manager()->set_instance_acq_state(0, c.m_acquiring ? WEXA_ACQ_STATE_ACQUIRING_POST_TRIGGER_DATA
                                                       : WEXA_ACQ_STATE_NOT_RUNNING);
    pages(0)->setCurrentIndex(c.m_page);
    // The enablers run when the menu is about to show, so the signal comes last, once log, state
    // and page are those of the row.
    Q_EMIT file->aboutToShow();
    EXPECT_EQ(action(LMTQ_EXPORT_ACTION)->isEnabled(), c.m_export);
    EXPECT_EQ(file->get_action(LMTQ_PRINT_ACTION)->isEnabled(), c.m_print);
    EXPECT_EQ(file->get_action(LMTQ_PRINT_PREVIEW_ACTION)->isEnabled(), c.m_print);
  }
}

TEST_F(FRAME_TEST, EditAndViewMenusFollowThePageShown)
{
  make_frame();
  HRV_QMENU* edit = menu()->get_edit_menu();
  HRV_QMENU* view = menu()->get_view_menu();
  const LMTQ_ACTION_ENUM document_actions[] = {LMTQ_UNDO_ACTION,
                                               LMTQ_REDO_ACTION,
                                               LMTQ_MNEMONIC_TABLE_SETUP_ACTION,
                                               LMTQ_SAVE_TO_LOG_ACTION,
                                               LMTQ_DATA_LOG_ENABLE_ACTION,
                                               LMTQ_NODE_FINDER_ACTION,
                                               LMTQ_ADD_STATE_MACHINE_NODES_ACTION,
                                               LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION};
  const LMTQ_ACTION_ENUM zoom_actions[] = {LMTQ_FIT_IN_WINDOW_ACTION, LMTQ_ZOOM_IN_ACTION, LMTQ_ZOOM_OUT_ACTION,
                                           LMTQ_CENTER_ON_TRIGGER_ACTION};
  // Puts every action in the state opposite to the one mostly expected. An enabler that does not
  // touch an action then leaves it enabled or visible, and the check fails.
  auto enable_all = [&]
  {
    for (LMTQ_ACTION_ENUM id : document_actions)
      action(id)->setEnabled(true);
    for (LMTQ_ACTION_ENUM id : zoom_actions)
      action(id)->setEnabled(true);
    m_frame->get_plugin_menu()->menuAction()->setEnabled(true);
    for (LMTQ_ACTION_ENUM id : {LMTQ_COPY_ACTION, LMTQ_CUT_ACTION, LMTQ_PASTE_ACTION})
      action(id)->setVisible(true);
  };

  // Without a document.
  enable_all();
  Q_EMIT edit->aboutToShow();
  for (LMTQ_ACTION_ENUM id : document_actions)
    EXPECT_FALSE(action(id)->isEnabled()) << id;
  EXPECT_FALSE(m_frame->get_plugin_menu()->menuAction()->isEnabled());

  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  // The node table runs Mnemonic Table Setup: the command is there while
  // the table has the focus.
  show_frame();
  // Keyboard focus belongs to the active window, so the frame is made active before the node table
  // asks for the focus.
  QApplication::setActiveWindow(m_frame.get());
  layout()->get_view()->setFocus();
  pump();
  struct CASE
  {
    const char* m_name;
    int m_page;
    bool m_mnemonics;  // Mnemonic Table Setup
    bool m_fit, m_zoom_in, m_zoom_out;
  };
  // m_mnemonics is true only on Setup, so the loop also uses it to tell that page from the
  // advanced ones when it checks Undo.
  const CASE cases[] = {
      {"Setup", 1, true, false, false, false},
      {"advanced", 3, false, false, true, true},
      {"storage qualifier", 2, false, false, true, true},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    pages(0)->setCurrentIndex(c.m_page);
    // Comes after the page switch, which may update actions by itself; what is checked below is
    // then the work of aboutToShow.
    enable_all();
    Q_EMIT edit->aboutToShow();
    EXPECT_EQ(action(LMTQ_MNEMONIC_TABLE_SETUP_ACTION)->isEnabled(), c.m_mnemonics);
    // The example holds no capture that is not kept yet: Save to Log has nothing to save.
    EXPECT_FALSE(action(LMTQ_SAVE_TO_LOG_ACTION)->isEnabled());
    EXPECT_TRUE(action(LMTQ_DATA_LOG_ENABLE_ACTION)->isEnabled());
    for (LMTQ_ACTION_ENUM id : {LMTQ_COPY_ACTION, LMTQ_CUT_ACTION, LMTQ_PASTE_ACTION})
    {
      EXPECT_FALSE(action(id)->isVisible()) << id;
      EXPECT_FALSE(action(id)->isEnabled()) << id;
    }
    // Off the advanced pages Undo and Redo follow the document: nothing to undo yet.
    EXPECT_EQ(action(LMTQ_UNDO_ACTION)->isEnabled(), !c.m_mnemonics);

    Q_EMIT view->aboutToShow();
    // Fit in Window stays off in all three rows; the two zoom commands are on only for pages 3 and
    // 2.
    EXPECT_EQ(action(LMTQ_FIT_IN_WINDOW_ACTION)->isEnabled(), c.m_fit);
    EXPECT_EQ(action(LMTQ_ZOOM_IN_ACTION)->isEnabled(), c.m_zoom_in);
    EXPECT_EQ(action(LMTQ_ZOOM_OUT_ACTION)->isEnabled(), c.m_zoom_out);
    EXPECT_FALSE(action(LMTQ_CENTER_ON_TRIGGER_ACTION)->isEnabled());
  }
  // Same page as the first row, where the command was enabled. Only the focus has moved to the tab
  // bar, so the focus alone decides.
  pages(0)->setCurrentIndex(1);
  instance_tabs()->tabBar()->setFocus();
  pump();
  Q_EMIT edit->aboutToShow();
  EXPECT_FALSE(action(LMTQ_MNEMONIC_TABLE_SETUP_ACTION)->isEnabled()) << "without the table it would reach nothing";
}

// ---------------------------------------------------------------- host notifications

TEST_F(FRAME_TEST, HostNotificationsRefreshTheViewsAndTheSettings)
{
  make_frame();
  ASSERT_TRUE(open(write_setup_with_nodes("notified.tvk", 1)));
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  nvrq_notify_flow_finish(7, true);
  // The whole list is compared, so a flow that changes nothing in the design may send this one
  // hint and no other.
  EXPECT_EQ(hints_of(spy), HINTS{0x20000031});
  EXPECT_TRUE(m_frame->nvrq_msg_post_notify_flow_finish(7, false));

  // A compilation that leaves the tapped node out of the design marks it.
  // (Opening the project already told the views of its device.)
  ASSERT_TRUE(
      TRV_MANAGER::get_instance()->open_project(wexa_test::write_temp_file(QStringLiteral("flow.prj"), "[project]\n")));
  spy.clear();
  // The netlist has a top and nothing in it, so the tapped node cannot be found there. Ownership
  // passes to the manager with the install below.
  auto database = std::make_unique<GLVN_DESIGN_DATABASE>();
  database->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, QStringLiteral("top"));
  GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(database));
  nvrq_notify_flow_finish(8, true);
  // The order counts: the hint about the changed node comes before the general one that every
  // finished flow sends.
  EXPECT_EQ(hints_of(spy), (HINTS{0x20000411, 0x20000031}));
  EXPECT_TRUE(manager()->get_tx_trigger()->is_node_marked_invalid(0));
  TRV_MANAGER::get_instance()->close_project();
  // Closing the project may send hints of its own; they must not mix with those of the settings
  // change.
  spy.clear();

  // The test writes the opposite of the current value, so it works whichever way the setting
  // stands at the start.
  const bool before = WEXA_TX_MANAGER::cfg_show_horz_grid();
  {
    // Written through a separate QSettings object, as another program would do it. sync() and the
    // end of the block put the value in the file before the notification makes the manager read
    // it.
    QSettings settings(wexa_test::settings_file_path(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("key32"));
    settings.setValue(QString::fromUtf8(RNDQ_WEXA_SHOW_HORZ_GRID_STR), !before);
    settings.endGroup();
    settings.sync();
  }
  nvrq_notify_user_settings_changed(3, true);
  EXPECT_EQ(WEXA_TX_MANAGER::cfg_show_horz_grid(), !before);
  EXPECT_EQ(hints_of(spy), HINTS{0x20000039});
}
