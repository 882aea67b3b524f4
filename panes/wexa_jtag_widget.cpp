#include "panes/wexa_jtag_widget.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_layout_widget.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{

const char* const KBF_MANAGER_VISIBLE_KEY = "kbf manager visible";

QWidget* titled_widget(const QString& title, QWidget* parent)
{
  QWidget* widget = new QWidget(parent);
  QVBoxLayout* box = new QVBoxLayout(widget);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(new QLabel(title, widget));
  box->addStretch(1);
  return widget;
}

}  // namespace

WEXA_JTAG_WIDGET::WEXA_JTAG_WIDGET(QWidget* parent, WEXA_FRAME_WND* frame)
    : PXDQ_JTAG_WIDGET(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager()),
      m_splitter(new QSplitter(Qt::Vertical, this)),
      m_kbf_manager(titled_widget(tr("Programming File Manager:"), m_splitter))
{
  m_splitter->insertWidget(0, titled_widget(tr("JTAG Chain Configuration:"), m_splitter));
  m_kbf_manager->hide();
  QVBoxLayout* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->addWidget(m_splitter);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_JTAG_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_JTAG_WIDGET::~WEXA_JTAG_WIDGET() = default;

void WEXA_JTAG_WIDGET::on_update(QObject*, int) {}

void WEXA_JTAG_WIDGET::on_kbf_manager_toggle()
{
  const bool show = m_kbf_manager->isHidden();
  m_kbf_manager->setVisible(show);
  m_tx_manager->set_visible_state(KBF_MANAGER_VISIBLE_KEY, show);
  if (show)
  {
    // The manager takes the lower half of the pane.
    const int height = m_splitter->height();
    m_splitter->setSizes({height - height / 2, height / 2});
  }
  m_frame_wnd->get_layout_widget()->on_jtag_widget_resized();
}
