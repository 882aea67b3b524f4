// "Image Size Limit Reached": what a picture of the waveforms shows when all
// data at the current sample spacing would be too wide for one picture.
#pragma once

#include <lumtor/lmtq_dialog.h>

class QDialogButtonBox;
class QRadioButton;

class WEXA_IMAGE_EXPORT_OPTION : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  explicit WEXA_IMAGE_EXPORT_OPTION(QWidget* parent);
  ~WEXA_IMAGE_EXPORT_OPTION() override;

  // false: only the data in the current view, at the current sample
  // spacing; true: all data, fitted to the widest picture.
  bool m_fit_all = false;

  QRadioButton* get_truncate_button() const { return m_truncate_button; }
  QRadioButton* get_fit_all_button() const { return m_fit_all_button; }
  QDialogButtonBox* get_button_box() const { return m_button_box; }

public Q_SLOTS:
  void on_truncate_button(bool);
  void on_fitall_button(bool);

private:
  QRadioButton* m_truncate_button;
  QRadioButton* m_fit_all_button;
  QDialogButtonBox* m_button_box;
};
