// The data log pane of one instance, beside its hierarchy pane.
#pragma once

#include <QFrame>

class WEXA_FRAME_WND;
class WEXA_TX_MANAGER;

// Shows its title; pane action LMTQ_DATA_LOG_PANE_ACTION shows and hides it.
class WEXA_LOG_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_LOG_WIDGET(QWidget* parent, int instance, WEXA_FRAME_WND* frame);
  ~WEXA_LOG_WIDGET() override;

public Q_SLOTS:
  void on_update(QObject* sender, int hint);

private:
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
