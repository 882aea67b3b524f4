/*
 * Answers modal dialogs during tests so that they do not wait for a user. A test announces a
 * command, an application-wide event filter sees the next modal dialog being shown, and the
 * installed runner executes the command in that dialog's event loop; its result accepts or rejects
 * the dialog. With no command announced, the unattended handler, if set, is told of the dialog,
 * which is then rejected. A single watcher holds this state.
 */
#include <harvek/hrv_modal_test.h>

#include <talsek/tsk_process_state.h>
#include <wendra/tst_regtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace
{

// Watches for modal dialogs being shown while a command is announced.
class MODAL_WATCHER : public QObject
{
public:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show)
    {
      QDialog* const dialog = qobject_cast<QDialog*>(watched);
      if (dialog && dialog->isModal())
      {
        if (!m_command.isEmpty())
          run_in(dialog);
        else if (m_unattended)
          cancel(dialog);
      }
    }
    return QObject::eventFilter(watched, event);
  }

  // From the dialog's own event loop, once it runs: a dialog closed while it
  // is being shown would leave its loop waiting.
  void cancel(QDialog* dialog)
  {
    m_unattended(dialog);
    const QPointer<QDialog> shown(dialog);
    QTimer::singleShot(0, dialog,
                       [shown]
                       {
                         if (shown && shown->isVisible())
                           shown->reject();
                       });
  }

  void install()
  {
    // Without an application object the flag stays false, so a later call can still install the
    // filter.
    if (!m_installed && qApp)
    {
      qApp->installEventFilter(this);
      m_installed = true;
    }
  }

  void run_in(QDialog* dialog)
  {
    const QString command = m_command;
    const int timeout = m_timeout;
    // Cleared before the command runs, so one announcement serves one dialog. Another modal dialog
    // opened by the command itself goes to the unattended handler.
    m_command.clear();
    const QPointer<QDialog> shown(dialog);
    // From the dialog's own event loop, once it runs.
    QTimer::singleShot(0, dialog,
                       [this, command, timeout, shown]
                       {
                         // A missing runner counts as failure, so the dialog is rejected.
                         const bool succeeded = m_runner && m_runner(command);
                         // The command may have closed or even deleted the dialog; in that case
                         // its own result stands.
                         if (shown && shown->isVisible())
                         {
                           if (succeeded)
                             shown->accept();
                           else
                             shown->reject();
                         }
                         // Catches a dialog that is still open after accept() or reject(). The
                         // time counts from the end of the command, so it does not limit how long
                         // the command may run.
                         if (shown)
                           QTimer::singleShot(timeout, shown.data(),
                                              [shown]
                                              {
                                                if (shown && shown->isVisible())
                                                  shown->reject();
                                              });
                       });
  }

  QString m_command;
  int m_timeout = 0;
  HRV_TEST_COMMAND_RUNNER m_runner;
  HRV_UNATTENDED_MODAL_HANDLER m_unattended;
  bool m_installed = false;
};

MODAL_WATCHER& watcher()
{
  static MODAL_WATCHER* const made = []
  {
    auto* created = new MODAL_WATCHER;
    tsk_register_reset("harvek.modal_test",
                       [created]
                       {
                         // The reset leaves m_installed alone: the filter remains on the
                         // application and must not be added twice.
                         created->m_command.clear();
                         created->m_runner = nullptr;
                         created->m_unattended = nullptr;
                       });
    return created;
  }();
  return *made;
}

}  // namespace

void hrv_prepare_for_modal_dlg_if_in_test(const QString& command, int timeout_ms)
{
  MODAL_WATCHER& w = watcher();
  if (!tst_is_regtest_mode())
    return;
  w.m_command = command;
  w.m_timeout = timeout_ms;
  w.install();
}

QString hrv_get_prepared_modal_dlg_command() { return watcher().m_command; }

void hrv_set_test_command_runner(HRV_TEST_COMMAND_RUNNER runner) { watcher().m_runner = std::move(runner); }

bool hrv_has_test_command_runner() { return static_cast<bool>(watcher().m_runner); }

void hrv_set_unattended_modal_handler(HRV_UNATTENDED_MODAL_HANDLER handler)
{
  MODAL_WATCHER& w = watcher();
  w.m_unattended = std::move(handler);
  if (w.m_unattended)
    w.install();
}
