#include "panes/wexa_log_widget.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

WEXA_LOG_WIDGET::WEXA_LOG_WIDGET(QWidget* parent, int instance, WEXA_FRAME_WND* frame)
    : QFrame(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager()), m_instance(instance)
{
  QVBoxLayout* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->addWidget(new QLabel(tr("Data Log:"), this));
  box->addStretch(1);
  connect(m_tx_manager->get_action(LMTQ_DATA_LOG_PANE_ACTION), &QAction::toggled, this, &QWidget::setVisible);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_LOG_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_LOG_WIDGET::~WEXA_LOG_WIDGET() = default;

void WEXA_LOG_WIDGET::on_update(QObject*, int) {}
