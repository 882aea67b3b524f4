// The frame's central widget: one tab per instance of the setup, each with
// its Data/Setup tab widget.
#pragma once

#include <QMap>
#include <QSplitter>

class QTabWidget;
class WEXA_FRAME_WND;
class WEXA_TX_MANAGER;

class WEXA_LAYOUT_WIDGET : public QSplitter
{
  Q_OBJECT

public:
  explicit WEXA_LAYOUT_WIDGET(WEXA_FRAME_WND* frame);
  ~WEXA_LAYOUT_WIDGET() override;

  // The Data/Setup tab widget of an instance index; -1 is the instance of the
  // current instance tab. NULL while there are none.
  QTabWidget* get_data_setup_tab_widget(int instance_index) const;
  // Stores the pane layout in the document before it is written.
  bool save_layout_state();

public Q_SLOTS:
  void on_update(QObject* sender, int hint);

protected Q_SLOTS:
  void update_instance_tabs();

private:
  void build_instance_tabs(QTabWidget* instance_tab_widget);
  QTabWidget* build_data_setup_tab_widget(int instance_index, QWidget* parent);

  WEXA_FRAME_WND* m_frame_wnd;
  WEXA_TX_MANAGER* m_tx_manager;
  QTabWidget* m_instance_tab_widget;
  QMap<int, QTabWidget*> m_data_setup_tab_widget_map;
};
