#include "panes/wexa_instance_widget.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

WEXA_INSTANCE_WIDGET::WEXA_INSTANCE_WIDGET(QWidget* parent, WEXA_FRAME_WND* frame)
    : QFrame(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
  QVBoxLayout* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->addWidget(new QLabel(tr("Instance Manager:"), this));
  box->addStretch(1);
  connect(m_tx_manager->get_action(LMTQ_INSTANCE_MANAGER_PANE_ACTION), &QAction::toggled, this, &QWidget::setVisible);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_INSTANCE_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_INSTANCE_WIDGET::~WEXA_INSTANCE_WIDGET() = default;

void WEXA_INSTANCE_WIDGET::on_update(QObject*, int) {}

void WEXA_INSTANCE_WIDGET::on_sel_change_instance_tab(int) {}
