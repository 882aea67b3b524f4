#include "frame/wexa_frame_wnd.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_layout_widget.h"

WEXA_FRAME_WND::WEXA_FRAME_WND(QWidget* parent, Qt::WindowFlags flags) : HRV_FRAME_WND(parent, flags)
{
  m_tx_manager = new WEXA_TX_MANAGER(this);
  m_layout_widget = new WEXA_LAYOUT_WIDGET(this);
  setCentralWidget(m_layout_widget);
  m_tx_manager->set_layout_widget(m_layout_widget);
}

WEXA_FRAME_WND::~WEXA_FRAME_WND()
{
  m_tx_manager->close_document();
  // The layout outlives the manager by a moment (it is a child widget); it
  // must not reach the manager any more.
  m_tx_manager->set_layout_widget(nullptr);
  delete m_tx_manager;
  m_tx_manager = nullptr;
}
