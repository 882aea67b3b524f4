// The JTAG chain pane at the top right of the frame, with its programming
// file manager.
#pragma once

#include <corvex/pxdq_jtag_widget.h>

class QSplitter;
class WEXA_FRAME_WND;
class WEXA_TX_MANAGER;

// The pane's visibility action (PXDQ_JTAG_WIDGET) shows and hides it. The
// programming-file manager below the chain starts hidden.
class WEXA_JTAG_WIDGET : public PXDQ_JTAG_WIDGET
{
  Q_OBJECT

public:
  WEXA_JTAG_WIDGET(QWidget* parent, WEXA_FRAME_WND* frame);
  ~WEXA_JTAG_WIDGET() override;

  QWidget* get_kbf_manager() const { return m_kbf_manager; }

public Q_SLOTS:
  void on_update(QObject* sender, int hint);
  // Shows the programming-file manager when it is hidden and hides it when
  // it is shown; the choice is kept in the document ("kbf manager visible")
  // and the layout stores the pane's new size.
  void on_kbf_manager_toggle();

private:
  WEXA_FRAME_WND* m_frame_wnd;
  WEXA_TX_MANAGER* m_tx_manager;
  QSplitter* m_splitter;
  QWidget* m_kbf_manager;
};
