// The "State Diagram:" pane of a state-based trigger flow page: the number
// of states, the state the acquisition last reported, and the states drawn
// with their goto transitions (WEXA_STATE_LIST_WIDGET).
#pragma once

#include <QFrame>

class QLineEdit;
class WEXA_FRAME_WND;
class WEXA_INT_COMBO_BOX;
class WEXA_PANE_LAYOUT;
class WEXA_STATE_LIST_WIDGET;
class WEXA_TX_MANAGER;

class WEXA_DIAGRAM_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_DIAGRAM_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_DIAGRAM_WIDGET() override;

  WEXA_INT_COMBO_BOX* get_state_count_combo() const { return m_state_count_combo; }
  QLineEdit* get_current_state_edit() const { return m_current_state_edit; }
  WEXA_STATE_LIST_WIDGET* get_state_list() const { return m_state_list; }

public Q_SLOTS:
  // With WEXA_UPDATE_VIEW: the states, their transitions, reachability and
  // the current state again; the items anew on WEXA_UPDATE_RESET or a new
  // number of states.
  void on_update(QObject* sender, int hint);

private:
  WEXA_INT_COMBO_BOX* m_state_count_combo;
  QLineEdit* m_current_state_edit;
  WEXA_STATE_LIST_WIDGET* m_state_list;
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
