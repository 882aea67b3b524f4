#include "frame/wexa_container_widget.h"

#include <QApplication>
#include <QVBoxLayout>

WEXA_CONTAINER_WIDGET::WEXA_CONTAINER_WIDGET(QWidget* shared_widget, QWidget* parent)
    : QFrame(parent), m_shared_widget(shared_widget)
{
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QVBoxLayout* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
}

WEXA_CONTAINER_WIDGET::~WEXA_CONTAINER_WIDGET()
{
  // Only a widget this container still holds is let go; another page may
  // have taken it already.
  if (!m_shared_widget || m_shared_widget->parentWidget() != this)
    return;
  layout()->removeWidget(m_shared_widget);
  if (m_shared_widget->isAncestorOf(QApplication::focusWidget()) || m_shared_widget->hasFocus())
    m_shared_widget->clearFocus();
  // The container's window may be on its way out: the hide must not touch
  // a native window.
  const bool created = m_shared_widget->testAttribute(Qt::WA_WState_Created);
  m_shared_widget->setAttribute(Qt::WA_WState_Created, false);
  m_shared_widget->hide();
  m_shared_widget->setAttribute(Qt::WA_WState_Created, created);
  m_shared_widget->setParent(nullptr);
}

void WEXA_CONTAINER_WIDGET::showEvent(QShowEvent* event)
{
  if (m_shared_widget)
  {
    layout()->addWidget(m_shared_widget);
    m_shared_widget->show();
  }
  QFrame::showEvent(event);
}

void WEXA_CONTAINER_WIDGET::hideEvent(QHideEvent* event)
{
  if (m_shared_widget)
    layout()->removeWidget(m_shared_widget);
  QFrame::hideEvent(event);
}
