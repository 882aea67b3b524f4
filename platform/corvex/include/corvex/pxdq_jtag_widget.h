// Base of the JTAG chain panes of the host's tools.
#pragma once

#include <QFrame>

class QAction;

// A pane with its own visibility action: a checkable action, checked at
// first, whose toggling shows and hides the pane.
class PXDQ_JTAG_WIDGET : public QFrame
{
  Q_OBJECT

public:
  explicit PXDQ_JTAG_WIDGET(QWidget* parent);
  ~PXDQ_JTAG_WIDGET() override;

  QAction* get_visibility_action() const { return m_visibility_action; }

protected:
  QAction* m_visibility_action;
};
