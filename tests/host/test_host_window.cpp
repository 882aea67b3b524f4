// The stand-in host's window as a new user meets it: without a file it can
// make a document or open a file, and a file that does not open leaves no
// window behind that names a document.
#include "host/wexa_host.h"

#include <wexa_test_support.h>

#include <harvek/hrv_menu.h>

#include <lumtor/lmtq_file_dlg.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>

#include <tcl.h>

#include <memory>

namespace
{

// Delivers queued hints, as the host's loop does between two user actions.
void pump()
{
  for (int i = 0; i < 4; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

class HOST_WINDOW_TEST : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Tcl_FindExecutable(nullptr); }

  // One host at a time: the previous one goes first, with its interpreter.
  WEXA_HOST* start(const QStringList& files, bool editor_main = false)
  {
    m_host.reset();
    WEXA_HOST_OPTIONS options;
    options.m_setup_files = files;
    options.m_editor_main = editor_main;
    m_host = std::make_unique<WEXA_HOST>(options);
    EXPECT_TRUE(m_host->start());
    pump();
    return m_host.get();
  }

  void TearDown() override { m_host.reset(); }

  static QStringList texts(const QList<QAction*>& actions)
  {
    QStringList out;
    for (const QAction* action : actions)
      out << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return out;
  }

  // The instance tabs of one of the editor's frames: one a document
  // instance, none without a document.
  static int instance_tabs(HRV_FRAME_WND* frame)
  {
    EXPECT_TRUE(frame->inherits("WEXA_FRAME_WND"));
    const QTabWidget* tabs = frame->findChild<QTabWidget*>();
    return tabs != nullptr ? tabs->count() : -1;
  }

  // The example setup, copied into the test's folder.
  static QString good_file()
  {
    const QString path = wexa_test::temp_path(QStringLiteral("good.tvk"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(WEXA_EXAMPLES_DIR "/counter.tvk"), path));
    return path;
  }

  std::unique_ptr<WEXA_HOST> m_host;
};

}  // namespace

TEST_F(HOST_WINDOW_TEST, WithoutAFileTheHostStillMakesAndOpensDocuments)
{
  WEXA_HOST* host = start({});
  ASSERT_EQ(host->shown_window(), host->get_main_window());
  EXPECT_TRUE(host->get_frames().isEmpty());
  const QList<QAction*> menus = host->get_main_window()->menuBar()->actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
  const QList<QAction*> file = menus[0]->menu()->actions();
  EXPECT_EQ(texts(file), (QStringList{"&New...", "&Open...", "|", "E&xit"}));
  const QList<QToolBar*> toolbars = host->get_main_window()->findChildren<QToolBar*>();
  ASSERT_EQ(toolbars.size(), 1);
  EXPECT_EQ(texts(toolbars[0]->actions()), (QStringList{"&New...", "&Open..."}));
  for (QAction* action : file)
    EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();

  file[0]->trigger();
  pump();
  ASSERT_EQ(host->get_frames().size(), 1);
  EXPECT_EQ(host->get_frames()[0]->windowTitle(), QStringLiteral("New Trovik File[*]"));
  EXPECT_EQ(instance_tabs(host->get_frames()[0]), 1);
  // One menu bar and one row of tool bars: the frame's, whose File menu
  // makes and opens documents too.
  auto shown = [&](auto* widget) { return widget->isVisibleTo(host->get_main_window()); };
  int menu_bars = 0;
  for (QMenuBar* bar : host->get_main_window()->findChildren<QMenuBar*>())
    menu_bars += shown(bar) ? 1 : 0;
  EXPECT_EQ(menu_bars, 1);
  EXPECT_FALSE(shown(host->get_main_window()->menuBar()));
  EXPECT_FALSE(shown(toolbars[0]));
  EXPECT_TRUE(shown(host->get_frames()[0]->menuBar()));
  EXPECT_TRUE(host->get_frames()[0]->get_menu()->get_file_menu()->get_action(LMTQ_OPEN_ACTION)->isVisible());

  // Open: each chosen file in a frame of its own; one that does not open
  // leaves no frame, one shown already is not opened again.
  const QString good = good_file();
  const QString broken = wexa_test::write_temp_file(QStringLiteral("broken.tvk"), "not a setup file\n");
  LMTQ_FILE_DLG::set_runner(
      [&](LMTQ_FILE_DLG& dialog, QStringList* chosen)
      {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        *chosen = QStringList{good, broken, good};
        return QDialog::Accepted;
      });
  file[1]->trigger();
  LMTQ_FILE_DLG::set_runner(nullptr);
  pump();
  ASSERT_EQ(host->get_frames().size(), 2);
  EXPECT_EQ(host->get_frames()[1]->get_file_path(), good);
  EXPECT_EQ(host->get_frames()[1]->windowTitle(), QStringLiteral("good.tvk[*]"));
  EXPECT_EQ(instance_tabs(host->get_frames()[1]), 1);
}

TEST_F(HOST_WINDOW_TEST, EditorAsMainWindowWithoutAFileStartsANewDocument)
{
  WEXA_HOST* host = start({}, true);
  ASSERT_EQ(host->get_frames().size(), 1);
  HRV_FRAME_WND* frame = host->get_frames()[0];
  EXPECT_EQ(host->shown_window(), frame);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("New Trovik File[*]"));
  EXPECT_EQ(instance_tabs(frame), 1);
  EXPECT_TRUE(frame->get_menu()->get_file_menu()->get_action(LMTQ_OPEN_ACTION)->isVisible());
}

// Inside the suite a file that does not open gets no frame; the editor as
// the main window stays, and names no document.
TEST_F(HOST_WINDOW_TEST, AFileThatDoesNotOpenLeavesNoWindowNamingADocument)
{
  const QString missing = wexa_test::temp_path(QStringLiteral("missing.tvk"));
  const QString folder = wexa_test::temp_path(QStringLiteral("folder.tvk"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString broken = wexa_test::write_temp_file(QStringLiteral("broken.tvk"), "not a setup file\n");
  start({missing, folder, broken});
  EXPECT_TRUE(m_host->get_frames().isEmpty());

  for (const QString& file : {missing, folder, broken})
  {
    SCOPED_TRACE(file.toStdString());
    start({file}, true);
    ASSERT_EQ(m_host->get_frames().size(), 1);
    HRV_FRAME_WND* frame = m_host->get_frames()[0];
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("No setup file open"));
    EXPECT_TRUE(frame->get_file_path().isEmpty());
    EXPECT_EQ(instance_tabs(frame), 0);
  }
}
