// The node table and waveform view: the one widget a frame shows on every
// Data, Setup and advanced-trigger page.
#pragma once

#include <QWidget>

class QPrinter;
class WEXA_FRAME_WND;
class WEXA_TX_MANAGER;

// This form of the view takes the keyboard focus on a click and offers the
// commands the frame forwards to it; it draws no table yet and its
// commands and menu enablers change nothing.
class WEXA_VIEW : public QWidget
{
  Q_OBJECT

public:
  // The frame is taken from the manager (null in wizard mode).
  WEXA_VIEW(QWidget* parent, WEXA_TX_MANAGER* tx_manager);
  ~WEXA_VIEW() override;

  // Selects (true) or clears every node row.
  void select_all_rows(bool select);

public Q_SLOTS:
  void on_update(QObject* sender, int hint);
  void on_print(QPrinter* printer);
  void on_update_waveform_menu();
  void on_update_edit_menu();
  void on_edit_find_next();
  void on_edit_find();
  void on_edit_delete();

private:
  WEXA_FRAME_WND* m_frame_wnd;
  WEXA_TX_MANAGER* m_tx_manager;
};
