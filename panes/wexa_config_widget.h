// The signal configuration pane of one instance, on its Setup page: the
// sample clock, sample depth and memory block type, segmented acquisition,
// storage qualifier, trigger flow control, trigger position, number of
// trigger conditions, and the trigger-in and trigger-out connections.
//
// The pane holds no setup values of its own: every control calls a setter
// slot of the document manager (one undo step each), and the refresh writes
// the document's values back and decides which controls are editable.
#pragma once

#include <QFrame>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QIcon;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStringList;
class QWidget;
class WEXA_FRAME_WND;
class WEXA_PANE_LAYOUT;
class WEXA_LINE_EDIT;
class WEXA_SAMPLE_DEPTH_COMBO_BOX;
class WEXA_SEGMENT_COMBO_BOX;
class WEXA_STORAGE_COMBO_BOX;
class WEXA_TX_MANAGER;

// Pane action LMTQ_SIGNAL_CONFIG_PANE_ACTION shows and hides it. Each
// control carries its member's name without "m_" as its object name.
class WEXA_CONFIG_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_CONFIG_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_CONFIG_WIDGET() override;

  // Empties the combo, appends the items in order and gives each the icon.
  static void set_combo_items(QComboBox* combo, const QStringList& items, const QIcon& icon);

public Q_SLOTS:
  // Writes the document's values into the controls and decides which are
  // editable, on a hint with WEXA_UPDATE_CONFIG and WEXA_UPDATE_VALUES (or
  // WEXA_UPDATE_LOCKED: an acquisition started).
  void on_update(QObject* sender, int hint);

private:
  // Runs the refresh once the event loop is reached.
  void refresh_later();
  QWidget* build_controls();
  void connect_controls();
  void connect_to_manager();
  // Enables a control the refresh found relevant when the document allows
  // its kind of change: a restricted control only where the whole setup may
  // change, the others where trigger conditions may.
  void set_lock_enabled(QWidget* widget, bool restricted);
  // The widget of a choice: the lock rule (restricted) while the choice's
  // button is checked, disabled otherwise.
  void set_lock_enabled_if(const QAbstractButton* chosen, QWidget* widget);
  // The instance entry whose values the pane shows: its instance, or the
  // instance's power-up view while the document shows that.
  int shown_entry() const;
  // A capability flag of the frame's node table (WEXA_VIEW::get_device_flag).
  bool has_device_flag(int flag) const;
  void refresh_clock_and_samples(int entry);
  void refresh_storage_qualifier(int entry);
  void refresh_trigger(int entry);
  void refresh_trigger_in(int entry);
  void refresh_trigger_out(int entry);
  void refresh_power_up_tint();

  WEXA_LINE_EDIT* m_clock_edit;
  QPushButton* m_clock_browse_button;
  WEXA_SAMPLE_DEPTH_COMBO_BOX* m_sample_depth_combo;
  QComboBox* m_ram_type_combo;
  QCheckBox* m_segmented_check;
  WEXA_SEGMENT_COMBO_BOX* m_segment_combo;
  WEXA_STORAGE_COMBO_BOX* m_storage_type_combo;
  WEXA_LINE_EDIT* m_sq_input_port_edit;
  QPushButton* m_sq_input_port_browse_button;
  QCheckBox* m_data_discontinuities_check;
  QCheckBox* m_disable_sq_check;
  QComboBox* m_trigger_flow_combo;
  QComboBox* m_trigger_position_combo;
  QComboBox* m_trigger_conditions_combo;
  QGroupBox* m_trigger_in_group;
  QButtonGroup* m_trigger_in_source_group;
  QRadioButton* m_trigger_in_pin_radio;
  WEXA_LINE_EDIT* m_trigger_in_pin_edit;
  QRadioButton* m_trigger_in_node_radio;
  WEXA_LINE_EDIT* m_trigger_in_node_edit;
  QPushButton* m_trigger_in_node_browse_button;
  QRadioButton* m_trigger_in_instance_radio;
  QComboBox* m_trigger_in_instance_combo;
  QRadioButton* m_trigger_in_hnl_radio;
  QComboBox* m_trigger_in_pattern_combo;
  QGroupBox* m_trigger_out_group;
  QCheckBox* m_trigger_out_pin_check;
  WEXA_LINE_EDIT* m_trigger_out_pin_edit;
  QCheckBox* m_trigger_out_instance_check;
  QComboBox* m_trigger_out_instance_combo;
  QCheckBox* m_trigger_out_hnl_trigger_in_check;
  QCheckBox* m_trigger_out_hnl_event_check;
  QComboBox* m_trigger_out_hnl_event_combo;
  QComboBox* m_trigger_out_level_combo;
  QLineEdit* m_trigger_out_latency_edit;
  int m_instance;
  WEXA_PANE_LAYOUT* m_layout;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
