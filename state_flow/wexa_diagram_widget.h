// The state diagram of one instance, left of its flow editor.
#pragma once

#include <QFrame>

class WEXA_FRAME_WND;
class WEXA_PANE_LAYOUT;
class WEXA_TX_MANAGER;

// Shows its title.
class WEXA_DIAGRAM_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_DIAGRAM_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_DIAGRAM_WIDGET() override;

public Q_SLOTS:
  void on_update(QObject* sender, int hint);

private:
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
