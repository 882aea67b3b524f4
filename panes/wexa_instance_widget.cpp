#include "panes/wexa_instance_widget.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "panes/wexa_pane_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

WEXA_INSTANCE_WIDGET::WEXA_INSTANCE_WIDGET(QWidget* parent, WEXA_FRAME_WND* frame)
    : QFrame(parent), m_frame(frame), m_tx_manager(frame->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Instance Manager:")), LMTQ_INSTANCE_MANAGER_PANE_ACTION);
  shape.get_header()->setSpacing(6);
  // The header ends in the close button: the status line takes the free width.
  shape.finish(new QWidget, false);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_INSTANCE_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_INSTANCE_WIDGET::~WEXA_INSTANCE_WIDGET() = default;

void WEXA_INSTANCE_WIDGET::on_update(QObject*, int) {}

void WEXA_INSTANCE_WIDGET::on_sel_change_instance_tab(int) {}
