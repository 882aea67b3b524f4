#include "state_flow/wexa_resources_widget.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"

#include <QLabel>
#include <QVBoxLayout>

WEXA_RESOURCES_WIDGET::WEXA_RESOURCES_WIDGET(QWidget* parent, int instance, WEXA_FRAME_WND* frame)
    : QFrame(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager()), m_instance(instance)
{
  QVBoxLayout* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->addWidget(new QLabel(tr("Resources:"), this));
  box->addStretch(1);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_RESOURCES_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_RESOURCES_WIDGET::~WEXA_RESOURCES_WIDGET() = default;

void WEXA_RESOURCES_WIDGET::on_update(QObject*, int) {}
