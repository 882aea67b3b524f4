#include "state_flow/wexa_resources_widget.h"

#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "frame/wexa_frame_wnd.h"
#include "panes/wexa_pane_frame.h"

#include <QLabel>
#include <QWidget>

WEXA_RESOURCES_WIDGET::WEXA_RESOURCES_WIDGET(QWidget* parent, int instance, WEXA_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame(frame), m_tx_manager(frame->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Resources:")));
  shape.finish(new QWidget);
  wexa_connect_updates(m_tx_manager, this, &WEXA_RESOURCES_WIDGET::on_update, WEXA_UPDATE_VIEW);
}

WEXA_RESOURCES_WIDGET::~WEXA_RESOURCES_WIDGET() = default;

void WEXA_RESOURCES_WIDGET::on_update(QObject*, int) {}
