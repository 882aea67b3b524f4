// The editor's window for one setup file.
#pragma once

#include <harvek/hrv_frame_wnd.h>

class WEXA_LAYOUT_WIDGET;
class WEXA_TX_MANAGER;

// Owns the document manager of its setup file and shows the pane layout as
// its central widget.
class WEXA_FRAME_WND : public HRV_FRAME_WND
{
  Q_OBJECT

public:
  explicit WEXA_FRAME_WND(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // Closes the document and deletes the manager.
  ~WEXA_FRAME_WND() override;

  WEXA_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }
  WEXA_LAYOUT_WIDGET* get_layout_widget() const { return m_layout_widget; }

private:
  WEXA_TX_MANAGER* m_tx_manager = nullptr;
  WEXA_LAYOUT_WIDGET* m_layout_widget = nullptr;
};
