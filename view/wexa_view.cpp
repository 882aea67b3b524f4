#include "view/wexa_view.h"

#include "core/wexa_tx_manager.h"

WEXA_VIEW::WEXA_VIEW(QWidget* parent, WEXA_TX_MANAGER* tx_manager)
    : QWidget(parent), m_frame_wnd(tx_manager->get_frame_wnd()), m_tx_manager(tx_manager)
{
  setFocusPolicy(Qt::ClickFocus);
}

WEXA_VIEW::~WEXA_VIEW() = default;

void WEXA_VIEW::select_all_rows(bool) {}

void WEXA_VIEW::on_update(QObject*, int) {}

void WEXA_VIEW::on_print(QPrinter*) {}

void WEXA_VIEW::on_update_waveform_menu() {}

void WEXA_VIEW::on_update_edit_menu() {}

void WEXA_VIEW::on_edit_find_next() {}

void WEXA_VIEW::on_edit_find() {}

void WEXA_VIEW::on_edit_delete() {}
