// The "Resources:" pane of a state-based trigger flow page: the number of
// flags and counters, each flag's initial value and each counter's width and
// initial value, their values after the last capture, and which parts of the
// flow stay configurable at run time.
#pragma once

#include <QFrame>

class WEXA_CONFIG_CHECK_BOX;
class WEXA_FRAME_WND;
class WEXA_INT_COMBO_BOX;
class WEXA_PANE_LAYOUT;
class WEXA_TREE_WIDGET;
class WEXA_TX_MANAGER;

class WEXA_RESOURCES_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_RESOURCES_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_RESOURCES_WIDGET() override;

  WEXA_INT_COMBO_BOX* get_flag_combo() const { return m_flag_combo; }
  WEXA_INT_COMBO_BOX* get_counter_combo() const { return m_counter_combo; }
  WEXA_TREE_WIDGET* get_flag_list() const { return m_flag_list; }
  WEXA_TREE_WIDGET* get_counter_list() const { return m_counter_list; }
  // Options 1, 2, 8 and 4, as shown.
  WEXA_CONFIG_CHECK_BOX* get_check_box(int option) const;

public Q_SLOTS:
  // With WEXA_UPDATE_VIEW: every value again.
  void on_update(QObject* sender, int hint);

private:
  QWidget* create_resources();

  WEXA_INT_COMBO_BOX* m_flag_combo = nullptr;
  WEXA_INT_COMBO_BOX* m_counter_combo = nullptr;
  WEXA_TREE_WIDGET* m_flag_list = nullptr;
  WEXA_TREE_WIDGET* m_counter_list = nullptr;
  WEXA_CONFIG_CHECK_BOX* m_configurable_goto_check_box = nullptr;
  WEXA_CONFIG_CHECK_BOX* m_configurable_value_check_box = nullptr;
  WEXA_CONFIG_CHECK_BOX* m_configurable_comparison_check_box = nullptr;
  WEXA_CONFIG_CHECK_BOX* m_configurable_logical_check_box = nullptr;
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
