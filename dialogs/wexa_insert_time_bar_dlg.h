// "Insert Time Bar" by sample number: an offset from the trigger position
// between the given limits, and whether the new bar becomes the master.
#pragma once

#include <lumtor/lmtq_dialog.h>

class QCheckBox;
class QLineEdit;
class QPushButton;

class WEXA_INSERT_TIME_BAR_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  WEXA_INSERT_TIME_BAR_DLG(QWidget* parent, int min_sample, int max_sample, bool make_master);
  ~WEXA_INSERT_TIME_BAR_DLG() override;

  QLineEdit* get_sample_edit() const { return m_sample; }
  QCheckBox* get_make_master_check() const { return m_make_master; }
  // The offset typed (valid once the dialog was accepted).
  int get_sample() const;
  bool is_make_master() const;

private:
  void on_text_changed();

  QLineEdit* m_sample;
  QCheckBox* m_make_master;
  QPushButton* m_ok;
};
