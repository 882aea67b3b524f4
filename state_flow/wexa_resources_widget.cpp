#include "state_flow/wexa_resources_widget.h"

#include "core/wexa_tx_manager.h"
#include "widgets/wexa_pane_frame.h"
#include "widgets/wexa_pane_layout.h"

#include <QLabel>
#include <QWidget>

WEXA_RESOURCES_WIDGET::WEXA_RESOURCES_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout)
    : QFrame(parent), m_instance(instance), m_frame(pane_layout->get_frame_wnd()),
      m_tx_manager(pane_layout->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Resources:")));
  shape.finish(new QWidget);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_RESOURCES_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_RESOURCES_WIDGET::~WEXA_RESOURCES_WIDGET() = default;

void WEXA_RESOURCES_WIDGET::on_update(QObject*, int) {}
