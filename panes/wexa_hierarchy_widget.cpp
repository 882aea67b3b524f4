#include "panes/wexa_hierarchy_widget.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

WEXA_HIERARCHY_WIDGET::WEXA_HIERARCHY_WIDGET(QWidget* parent, int instance, WEXA_FRAME_WND* frame)
    : QFrame(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager()), m_instance(instance)
{
  QVBoxLayout* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->addWidget(new QLabel(tr("Hierarchy Display:"), this));
  box->addStretch(1);
  connect(m_tx_manager->get_action(LMTQ_HIERARCHY_PANE_ACTION), &QAction::toggled, this, &QWidget::setVisible);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_HIERARCHY_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_HIERARCHY_WIDGET::~WEXA_HIERARCHY_WIDGET() = default;

bool WEXA_HIERARCHY_WIDGET::is_path_unchecked(const QString&) const { return false; }

void WEXA_HIERARCHY_WIDGET::on_update(QObject*, int) {}
