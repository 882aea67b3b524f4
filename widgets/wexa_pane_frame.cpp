/*
 * Builds a pane in two steps: the constructor styles it and starts the header, then finish() adds
 * the rest and installs the layout. Nothing owns the layouts before that, so call finish() exactly
 * once, after adding any header controls.
 */
#include "widgets/wexa_pane_frame.h"

#include "core/wexa_tx_manager.h"

#include <lumtor/lmtq_style.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

WEXA_PANE_FRAME::WEXA_PANE_FRAME(QFrame* pane, WEXA_TX_MANAGER* manager, QWidget* title, LMTQ_ACTION_ENUM action)
    : m_pane(pane), m_box(new QVBoxLayout), m_header(new QHBoxLayout)
{
  m_pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  if (action != NO_ACTION)
  {
    m_action = manager->get_action(action, QVariant());
    // Only later changes of the action reach the pane; its current state is not applied here.
    QObject::connect(m_action, &QAction::toggled, m_pane, &QWidget::setVisible);
  }
  m_box->setContentsMargins(0, 0, 0, 0);
  m_box->setSpacing(0);
  m_header->setContentsMargins(7, 0, 0, 0);
  m_header->addWidget(title, 0);
}

QToolButton* WEXA_PANE_FRAME::finish(QWidget* body, bool stretch)
{
  if (stretch)
    m_header->addStretch(1);
  QToolButton* close_button = nullptr;
  if (m_action)
  {
    close_button = new QToolButton;
    close_button->setIcon(lmtq_get_icon(CLOSE_ICON));
    close_button->setAutoRaise(true);
    if (stretch)
      m_header->addWidget(close_button, 0, Qt::AlignRight);
    else
      m_header->addWidget(close_button, 0);
    // Hidden at once; the action then reports the pane as closed.
    QObject::connect(close_button, &QToolButton::pressed, m_pane, &QWidget::hide);
    // Slots run in connection order, so the pane is already hidden here. This flips the action,
    // which must therefore be checked while the pane shows, or setVisible(true) would reopen it.
    QObject::connect(close_button, &QToolButton::pressed, m_action, &QAction::toggle);
  }
  m_box->addLayout(m_header, 0);

  QFrame* separator = new QFrame;
  separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  // A sunken line is twice the line width plus the mid-line width thick: 2 * 0 + 1 = 1 pixel.
  separator->setLineWidth(0);
  separator->setMidLineWidth(1);
  separator->setMaximumHeight(1);
  m_box->addWidget(separator, 0);

  if (QAbstractScrollArea* view = qobject_cast<QAbstractScrollArea*>(body))
    view->setFrameStyle(QFrame::NoFrame);
  m_box->addWidget(body, 1);
  m_pane->setLayout(m_box);
  return close_button;
}
