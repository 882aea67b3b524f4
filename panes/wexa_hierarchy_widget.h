// The hierarchy pane of one instance, below its Data/Setup pages.
#pragma once

#include <QFrame>

class WEXA_FRAME_WND;
class WEXA_TX_MANAGER;

// Shows its title; pane action LMTQ_HIERARCHY_PANE_ACTION shows and hides it.
class WEXA_HIERARCHY_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_HIERARCHY_WIDGET(QWidget* parent, int instance, WEXA_FRAME_WND* frame);
  ~WEXA_HIERARCHY_WIDGET() override;

  // Whether the pane has the node name's path unchecked, so that the node
  // table hides the node. This form of the pane has no hierarchy tree yet:
  // every path counts as checked.
  bool is_path_unchecked(const QString& path) const;

public Q_SLOTS:
  void on_update(QObject* sender, int hint);

private:
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
