#include <corvex/pxdq_jtag_widget.h>

#include <lumtor/lmtq_action.h>

#include <QAction>

PXDQ_JTAG_WIDGET::PXDQ_JTAG_WIDGET(QWidget* parent)
    : QFrame(parent), m_visibility_action(lmtq_create_action(LMTQ_JTAG_CHAIN_PANE_ACTION, this))
{
  m_visibility_action->setCheckable(true);
  m_visibility_action->setChecked(true);
  connect(m_visibility_action, &QAction::toggled, this, &QWidget::setVisible);
}

PXDQ_JTAG_WIDGET::~PXDQ_JTAG_WIDGET() = default;
