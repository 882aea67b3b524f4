// The signal-configuration pane of one instance, on its Setup page.
#pragma once

#include <QFrame>

class WEXA_FRAME_WND;
class WEXA_TX_MANAGER;

// Shows its title; pane action LMTQ_SIGNAL_CONFIG_PANE_ACTION shows and hides it.
class WEXA_CONFIG_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_CONFIG_WIDGET(QWidget* parent, int instance, WEXA_FRAME_WND* frame);
  ~WEXA_CONFIG_WIDGET() override;

public Q_SLOTS:
  void on_update(QObject* sender, int hint);

private:
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
