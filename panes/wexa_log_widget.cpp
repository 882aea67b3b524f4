#include "panes/wexa_log_widget.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "panes/wexa_pane_frame.h"

#include <QLabel>
#include <QWidget>

WEXA_LOG_WIDGET::WEXA_LOG_WIDGET(QWidget* parent, int instance, WEXA_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame(frame), m_tx_manager(frame->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Data Log:")), LMTQ_DATA_LOG_PANE_ACTION);
  shape.finish(new QWidget);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_LOG_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_LOG_WIDGET::~WEXA_LOG_WIDGET() = default;

void WEXA_LOG_WIDGET::on_update(QObject*, int) {}
