// The state-based trigger flow editor of one instance.
#pragma once

#include <QFrame>

class WEXA_FRAME_WND;
class WEXA_PANE_LAYOUT;
class WEXA_TX_MANAGER;

// Shows its title.
class WEXA_STATE_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_STATE_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_STATE_WIDGET() override;

public Q_SLOTS:
  void on_update(QObject* sender, int hint);

private:
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
