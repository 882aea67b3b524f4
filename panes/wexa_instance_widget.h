// The instance manager pane at the top of the frame.
#pragma once

#include <QFrame>

class WEXA_FRAME_WND;
class WEXA_TX_MANAGER;

// Shows its title; pane action LMTQ_INSTANCE_MANAGER_PANE_ACTION shows and
// hides it.
class WEXA_INSTANCE_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_INSTANCE_WIDGET(QWidget* parent, WEXA_FRAME_WND* frame);
  ~WEXA_INSTANCE_WIDGET() override;

public Q_SLOTS:
  void on_update(QObject* sender, int hint);
  // The user chose the instance tab of that index.
  void on_sel_change_instance_tab(int index);

private:
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
