// Every enabled command of every menu of the example, clicked in turn, does
// something that can be seen or says why it cannot.
#include "frame_fixture.h"

#include "view/wexa_view.h"
#include "view/wexa_waveform_dialogs.h"

#include <lumtor/lmtq_file_dlg.h>
#include <tirvol/trv_manager.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <set>

namespace
{

// Answers every question with Cancel and notes it.
class CANCELLING_RESPONDER : public MSG_RESPONDER
{
public:
  int answer(const MSG_BASE& question, QWidget*) override
  {
    ++m_count;
    m_last = question.get_text();
    return MSG_ANSWER_CANCEL;
  }
  int m_count = 0;
  QString m_last;
};

// What a user can see of the editor and its files.
struct SEEN
{
  QByteArray m_pixels;
  QString m_focus;
  QString m_title;
  QString m_clipboard;
  int m_undo = 0;
  bool m_modified = false;
  QStringList m_files;
  QStringList m_windows;
  bool operator==(const SEEN& o) const
  {
    return m_pixels == o.m_pixels && m_focus == o.m_focus && m_title == o.m_title && m_clipboard == o.m_clipboard &&
           m_undo == o.m_undo && m_modified == o.m_modified && m_files == o.m_files && m_windows == o.m_windows;
  }
};

}  // namespace

class EVERY_COMMAND_TEST : public FRAME_TEST
{
protected:
  SEEN seen() const
  {
    SEEN s;
    const QImage image = m_frame->grab().toImage();
    s.m_pixels = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes())),
        QCryptographicHash::Sha1);
    if (QWidget* focus = QApplication::focusWidget())
      s.m_focus = QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char('/') + focus->objectName();
    s.m_title = m_frame->windowTitle();
    if (const QMimeData* mime = QApplication::clipboard()->mimeData())
      s.m_clipboard = mime->formats().join(QLatin1Char(',')) + QLatin1Char('|') + mime->text();
    s.m_modified = session()->is_modified();
    s.m_files = QDir(wexa_test::temp_dir()).entryList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : QDir(wexa_test::temp_dir()).entryInfoList(QDir::Files, QDir::Name))
      s.m_files << QString::number(info.size()) + info.lastModified().toString(Qt::ISODateWithMs);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && window != m_frame.get())
        s.m_windows << QString::fromLatin1(window->metaObject()->className()) + window->windowTitle();
    s.m_windows.sort();
    return s;
  }
};

// The commands that end the session are run by the frame tests: here the
// walk goes on past them.
const std::set<QString> ENDS_THE_SESSION = {QStringLiteral("LMTQ_EXIT_ACTION"), QStringLiteral("LMTQ_CLOSE_ACTION")};

TEST_F(EVERY_COMMAND_TEST, every_enabled_command_of_every_menu_does_something_or_says_why_not)
{
  QString error;
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(WEXA_EXAMPLES_DIR "/design/counter.project", &error))
      << error.toStdString();
  const QString copy = wexa_test::temp_path(QStringLiteral("counter.tvk"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(WEXA_EXAMPLES_DIR "/counter.tvk"), copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  make_frame(HRV_FW_STATE_MAIN_WINDOW);
  show_frame();
  ASSERT_TRUE(open(copy));

  // The editor's dialogs, as the library installs them when it is loaded
  // whole. Questions are answered Cancel; dialogs are closed as soon as
  // they show.
  WEXA_WAVEFORM_DIALOGS view_dialogs;
  wexa_set_view_dialogs(&view_dialogs);
  CANCELLING_RESPONDER responder;
  MSG_RESPONDER* const old_responder = msg_set_responder(&responder);
  QStringList dialogs;
  LMTQ_FILE_DLG::set_runner(
      [&](LMTQ_FILE_DLG& dialog, QStringList*)
      {
        dialogs << dialog.windowTitle();
        return int(QDialog::Rejected);
      });
  QObject::connect(m_frame.get(), &HRV_FRAME_WND::message_window_requested, [&] { dialogs << "Messages"; });
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout,
                   [&]
                   {
                     if (QWidget* modal = QApplication::activeModalWidget())
                     {
                       dialogs << modal->windowTitle();
                       if (auto* dialog = qobject_cast<QDialog*>(modal))
                         dialog->reject();
                       else
                         modal->close();
                     }
                   });
  closer.start(5);

  std::set<QString> enabled_somewhere;
  std::set<QString> inert;
  QWidget* focus = nullptr;
  const auto give_focus = [&]
  {
    QApplication::setActiveWindow(m_frame.get());
    focus->setFocus(Qt::MouseFocusReason);
    pump();
  };
  std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path)
  {
    Q_EMIT menu->aboutToShow();
    pump();
    for (QAction* action : menu->actions())
    {
      if (action->isSeparator() || !action->isVisible())
        continue;
      const QString name = path + QStringLiteral(" > ") + action->text().remove(QLatin1Char('&'));
      if (action->menu())
      {
        if (action->isEnabled())
          walk(action->menu(), name);
        continue;
      }
      if (!action->isEnabled() || ENDS_THE_SESSION.count(action->objectName()) > 0)
        continue;
      enabled_somewhere.insert(action->objectName());
      const SEEN before = seen();
      const int questions = responder.m_count;
      const size_t posted = wexa_test::sink().records().size();
      const int shown = dialogs.size();
      action->trigger();
      pump();
      const bool observed = !(before == seen()) || responder.m_count != questions ||
                            wexa_test::sink().records().size() != posted || dialogs.size() != shown;
      if (!observed)
        inert.insert(name + QStringLiteral(" [") + action->objectName() + QLatin1Char(']'));
      // A dialog that closed may leave the focus elsewhere: it goes back
      // where the user put it, and the menu is opened again.
      give_focus();
      Q_EMIT menu->aboutToShow();
      pump();
    }
  };
  const auto walk_menus = [&](QWidget* widget)
  {
    focus = widget;
    for (QAction* top : m_frame->menuBar()->actions())
    {
      if (!top->menu() || !top->isVisible())
        continue;
      give_focus();
      walk(top->menu(), top->text().remove(QLatin1Char('&')));
    }
  };

  // The table with the focus and one node chosen, on each page, in the lock
  // mode the stand-alone editor starts in and with every change allowed;
  // then the table without the focus.
  WEXA_VIEW* const view = layout()->get_view();
  QComboBox* const lock_mode = view->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(lock_mode, nullptr);
  for (int round : {0, 1, 2, 3})
  {
    const int page = round % 2 == 0 ? 1 : 0;
    if (round == 2)
    {
      const int all = lock_mode->findText(wexa_lock_mode_text(WEXA_LOCK_MODE_ALL));
      ASSERT_GE(all, 0);
      lock_mode->setCurrentIndex(all);
      pump();
      ASSERT_EQ(manager()->get_lock_mode(false), WEXA_LOCK_MODE_ALL);
    }
    SCOPED_TRACE(testing::Message() << (page == 1 ? "Setup page" : "Data page") << ", lock mode "
                                    << manager()->get_lock_mode(false));
    pages(0)->setCurrentIndex(page);
    pump();
    focus = view;
    give_focus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    view->get_selection().set_all(false);
    view->get_selection().set_selected(0, true);
    walk_menus(view);
  }
  walk_menus(instance_tabs()->tabBar());

  closer.stop();
  wexa_set_view_dialogs(nullptr);
  msg_set_responder(old_responder);
  LMTQ_FILE_DLG::set_runner(nullptr);
  EXPECT_TRUE(inert.empty()) << "enabled and doing nothing: "
                             << QStringList(inert.begin(), inert.end()).join(QStringLiteral("; ")).toStdString();
  // The commands whose dialogs came last are enabled where they apply.
  for (const char* name : {"LMTQ_FIND_ACTION", "LMTQ_FIND_NEXT_ACTION", "LMTQ_MNEMONIC_TABLE_SETUP_ACTION",
                           "LMTQ_ADD_STATE_MACHINE_NODES_ACTION", "LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION"})
    EXPECT_EQ(enabled_somewhere.count(QString::fromLatin1(name)), 1u) << name << " was never enabled";
}
