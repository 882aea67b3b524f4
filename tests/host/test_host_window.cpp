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

// At 1280x800 the node table and waveforms take most of the height, the
// panes keep their sizes: the signal configuration pane 354 pixels wide,
// the top panes 120 pixels high with the JTAG pane 398 wide.
TEST_F(HOST_WINDOW_TEST, DefaultSizesGiveTheWaveformsTheMainShare)
{
  WEXA_HOST* host = start({good_file()});
  ASSERT_EQ(host->get_frames().size(), 1);
  HRV_FRAME_WND* frame = host->get_frames()[0];
  QMainWindow* window = host->get_main_window();
  ASSERT_EQ(window->size(), QSize(1280, 800));
  pump();
  auto find = [&](const char* class_name)
  {
    for (QWidget* widget : frame->findChildren<QWidget*>())
    {
      if (widget->inherits(class_name) && widget->isVisible())
        return widget;
    }
    return static_cast<QWidget*>(nullptr);
  };
  QTabWidget* data_setup = nullptr;
  for (QTabWidget* tabs : frame->findChildren<QTabWidget*>())
  {
    if (tabs->count() >= 2 && tabs->tabText(0) == QLatin1String("Data") && tabs->tabText(1) == QLatin1String("Setup"))
      data_setup = tabs;
  }
  ASSERT_NE(data_setup, nullptr);
  QWidget* hierarchy = find("WEXA_HIERARCHY_WIDGET");
  QWidget* jtag = find("WEXA_JTAG_WIDGET");
  QWidget* instances = find("WEXA_INSTANCE_WIDGET");
  ASSERT_NE(hierarchy, nullptr);
  ASSERT_NE(jtag, nullptr);
  ASSERT_NE(instances, nullptr);
  // The node table and waveforms: more than three times the panes below
  // them, and more than those and the panes above together.
  EXPECT_GT(data_setup->height(), 3 * hierarchy->height()) << data_setup->height() << " / " << hierarchy->height();
  EXPECT_GT(data_setup->height(), hierarchy->height() + instances->height() + 120) << data_setup->height();
  EXPECT_EQ(jtag->parentWidget()->height(), 120);
  EXPECT_EQ(jtag->width(), 398);
  EXPECT_EQ(instances->height(), 120);

  data_setup->setCurrentIndex(1);
  pump();
  QWidget* config = find("WEXA_CONFIG_WIDGET");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->width(), 354);
}
