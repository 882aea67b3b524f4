// Two dialogs of the time axis in one class:
//  - "Time Units" (built with the view alone): the sample clock's period, or
//    its frequency in MHz, that labels the time axis;
//  - "Insert Time Bar" while the time axis shows time (built with the sample
//    range and the period): the time of a new bar in a unit of choice, which
//    the view turns into a sample. The limits and the period follow the unit
//    chosen, so that they keep meaning the same samples. With "MHz" the
//    period is a frequency and times are in microseconds, as the time axis
//    shows them for a clock given in MHz.
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleValidator;
class QLabel;
class QLineEdit;

class WEXA_TIME_UNITS_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // The smallest period the Time Units use takes: the least positive value
  // the field (10 decimals) can hold.
  static constexpr double MIN_PERIOD = 1e-10;

  // The Time Units use.
  explicit WEXA_TIME_UNITS_DLG(QWidget* parent);
  // The insert use: the bar lies from min_sample to max_sample (counted from
  // the trigger sample); period is the view's clock period in the unit the
  // caller presets in m_unit.
  WEXA_TIME_UNITS_DLG(QWidget* parent, int min_sample, int max_sample, double period, bool make_master);
  ~WEXA_TIME_UNITS_DLG() override;

  // Selects the preset m_unit and sets the mode; run after setting m_unit
  // (and for the Time Units use m_value).
  void initialize_controls();

  // The insert use: the chosen time as a sample count from the trigger
  // sample, rounded up (a quotient that misses a whole number only by the
  // rounding of binary fractions is that number).
  int get_sample_offset() const;
  bool is_make_master() const;

  // m_value, m_unit and m_period by name.
  void set_value(double value) { m_value = value; }
  double get_value() const { return m_value; }
  void set_unit_text(const QString& unit) { m_unit = unit; }
  const QString& get_unit_text() const { return m_unit; }
  double get_period() const { return m_period; }

  QLineEdit* get_value_edit() const { return m_value_edit; }
  QComboBox* get_unit_combo() const { return m_unit_combo; }
  QLineEdit* get_sample_edit() const { return m_sample_edit; }
  QLabel* get_sample_label() const { return m_sample_label; }
  QCheckBox* get_master_box() const { return m_master_box; }
  QDialogButtonBox* get_button_box() const { return m_button_box; }

  QString m_unit;
  double m_value = 0;

public Q_SLOTS:
  void on_update_time_units_edit(const QString& text);
  void on_sel_change_time_units_combo(const QString& unit);
  void accept() override;

private:
  void create_controls();

  QLabel* m_time_label = nullptr;
  QLineEdit* m_value_edit = nullptr;
  QComboBox* m_unit_combo = nullptr;
  QLabel* m_sample_label = nullptr;
  QLineEdit* m_sample_edit = nullptr;
  QCheckBox* m_master_box = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  QDoubleValidator* m_validator = nullptr;

public:
  double m_min_value;
  double m_max_value;
  double m_period;
  bool m_insert_mode;
};
