// The time-units dialog in two forms. Settings: the sampling period (or,
// with the unit "MHz", the sampling frequency) behind every time label.
// Insert: "Insert Time Bar" by time, a time between min_sample and
// max_sample periods in the period's unit, and whether the new bar becomes
// the master.
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class WEXA_TIME_UNITS_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // The settings form (values from 0 to the largest double).
  explicit WEXA_TIME_UNITS_DLG(QWidget* parent);
  // The insert form.
  WEXA_TIME_UNITS_DLG(QWidget* parent, int min_sample, int max_sample, double period, bool make_master);
  ~WEXA_TIME_UNITS_DLG() override;

  void set_value(double value) { m_value_number = value; }
  void set_unit_text(const QString& unit) { m_unit_text = unit; }
  // Shows the value, selects the unit that matches the unit text, and
  // enables OK only for a value in range.
  void initialize_controls();

  // After acceptance: the value typed (settings: the period; insert: the
  // time in the unit), the unit chosen, the period and the check box.
  double get_value() const;
  QString get_unit_text() const;
  double get_period() const { return m_period; }
  bool is_make_master() const;

  QLineEdit* get_value_edit() const { return m_value; }
  QComboBox* get_unit_combo() const { return m_unit; }

private:
  void build(bool insert);
  void on_changed();

  bool m_insert = false;
  double m_min = 0.0;
  double m_max = 0.0;
  double m_period = 1.0;
  double m_value_number = 0.0;
  QString m_unit_text = QStringLiteral("ns");
  QLineEdit* m_value = nullptr;
  QComboBox* m_unit = nullptr;
  QCheckBox* m_make_master = nullptr;
  QPushButton* m_ok = nullptr;
};
