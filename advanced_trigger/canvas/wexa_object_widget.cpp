#include "advanced_trigger/canvas/wexa_object_widget.h"

#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

#include <QAction>
#include <QMouseEvent>

WEXA_OBJECT_WIDGET::WEXA_OBJECT_WIDGET(QWidget* parent, WEXA_TX_MANAGER* manager)
    : QWidget(parent), m_tx_manager(manager)
{
  setFocusPolicy(Qt::ClickFocus);
}

WEXA_OBJECT_WIDGET::~WEXA_OBJECT_WIDGET() = default;

bool WEXA_OBJECT_WIDGET::is_power_up_view() const
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  const int index = m_tx_manager->get_current_instance_index();
  return session && !m_tx_manager->is_empty() && index >= 0 && session->is_power_up_view(index);
}

void WEXA_OBJECT_WIDGET::delete_selected_objects(QList<WEXA_OBJECT*>*) {}

void WEXA_OBJECT_WIDGET::save_undo_state(bool) {}

void WEXA_OBJECT_WIDGET::update_zoom_in_action()
{
  m_tx_manager->get_action(LMTQ_ZOOM_IN_ACTION)->setEnabled(m_zoom_level > 1);
}

void WEXA_OBJECT_WIDGET::update_zoom_out_action()
{
  m_tx_manager->get_action(LMTQ_ZOOM_OUT_ACTION)->setEnabled(m_zoom_level < 40);
}

void WEXA_OBJECT_WIDGET::update_fit_in_window_action()
{
  m_tx_manager->get_action(LMTQ_FIT_IN_WINDOW_ACTION)->setEnabled(m_zoom_level != 10);
}

void WEXA_OBJECT_WIDGET::on_update(QObject*, int) {}

void WEXA_OBJECT_WIDGET::on_edit_undo() {}

void WEXA_OBJECT_WIDGET::on_edit_redo() {}

void WEXA_OBJECT_WIDGET::on_edit_copy(const QPoint*) {}

void WEXA_OBJECT_WIDGET::on_edit_paste(const QPoint*) {}

void WEXA_OBJECT_WIDGET::on_edit_select_all() {}

void WEXA_OBJECT_WIDGET::on_edit_find() {}

void WEXA_OBJECT_WIDGET::on_edit_find_next() {}

void WEXA_OBJECT_WIDGET::mousePressEvent(QMouseEvent* event)
{
  m_mouse_press_point = event->pos();
  QWidget::mousePressEvent(event);
}
