// "Insert Time Bar" while the time axis counts samples: the sample number,
// counted from the trigger sample, at which a time bar is inserted, and
// whether it becomes the master time bar.
#pragma once

#include <lumtor/lmtq_dialog.h>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class WEXA_INSERT_TIME_BAR_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  WEXA_INSERT_TIME_BAR_DLG(QWidget* parent, int min_sample, int max_sample, bool make_master);
  ~WEXA_INSERT_TIME_BAR_DLG() override;

  // The sample field's number, rounded to the nearest sample (the field
  // takes fractions and exponents).
  int get_sample() const;
  bool is_make_master() const;

  QLineEdit* get_sample_edit() const { return m_sample_edit; }
  QCheckBox* get_master_box() const { return m_master_box; }
  QDialogButtonBox* get_button_box() const { return m_button_box; }

public Q_SLOTS:
  void accept() override;

private:
  QLabel* m_time_label;
  QLineEdit* m_time_edit;
  QComboBox* m_unit_combo;
  QLabel* m_sample_label;
  QLineEdit* m_sample_edit;
  QCheckBox* m_master_box;
  QDialogButtonBox* m_button_box;
  int m_min_sample;
  int m_max_sample;
};
