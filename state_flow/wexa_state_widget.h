// The "State Machine:" pane of a state-based trigger flow page: the display
// mode, the flow's editors (one per state, or one for the whole text) and,
// beside the title, the flow checker's result 500 ms after the last change.
#pragma once

#include "core/wexa_state_machine_error.h"

#include <QFrame>
#include <QList>
#include <QTimer>

class QLabel;
class QScrollArea;
class WEXA_FRAME_WND;
class WEXA_PANE_LAYOUT;
class WEXA_STATE_TEXT_EDIT;
class WEXA_TX_MANAGER;

class WEXA_STATE_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_STATE_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_STATE_WIDGET() override;

  QLabel* get_error_label() const { return m_error_label; }
  const QTimer& get_timer() const { return m_timer; }
  // The editors shown, in state order.
  QList<WEXA_STATE_TEXT_EDIT*> get_editors() const;

public Q_SLOTS:
  // With WEXA_UPDATE_VIEW: the editors are built again on WEXA_UPDATE_RESET,
  // and the check runs 500 ms after the last update.
  void on_update(QObject* sender, int hint);
  void on_timer();

private:
  QWidget* create_editors();
  // The editors of the widget leave it: each goes once no handler of its
  // own runs, the widget right away.
  void dispose_editors(QWidget* editors);

  QScrollArea* m_scroll_area;
  QTimer m_timer;
  WEXA_STATE_MACHINE_ERROR m_error;
  QLabel* m_error_label;
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
