/*
 * Holds an override wait cursor for its own lifetime; m_active lets the destructor pop only what
 * the constructor pushed.
 */
#include <lumtor/lmtq_wait_cursor.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

LMTQ_WAIT_CURSOR::LMTQ_WAIT_CURSOR()
{
  QCoreApplication* app = QCoreApplication::instance();
  // The cast also fails for a null app, so app->thread() is not reached without an application.
  if (qobject_cast<QGuiApplication*>(app) == nullptr || QThread::currentThread() != app->thread())
    return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  m_active = true;
}

LMTQ_WAIT_CURSOR::~LMTQ_WAIT_CURSOR()
{
  // The application may have gone while the scope was open.
  if (m_active && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    QGuiApplication::restoreOverrideCursor();
}
