/*
 * Places widgets made by the caller in one grid, with the button box beside the rows, and supplies
 * the number locale that goes with the dialogs' fields.
 */
#include "dialogs/wexa_time_dialog_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

void wexa_lay_out_time_dialog(QDialog* dialog, QLabel* time_label, QLineEdit* time, QComboBox* unit,
                              QLabel* sample_label, QLineEdit* sample, QCheckBox* master, QDialogButtonBox* buttons)
{
  QGridLayout* grid = new QGridLayout(dialog);
  grid->addWidget((time_label), 0, 0);
  grid->addWidget((time), 0, 1, 1, 2);
  grid->addWidget((unit), 0, 3);
  grid->addWidget((sample_label), 1, 0, 1, 2);
  grid->addWidget((sample), 1, 2, 1, 2);
  grid->addWidget((master), 2, 0, 1, 4);
  grid->addWidget((buttons), 0, 4, 3, 1);
}

QLocale wexa_time_dialog_number_locale()
{
  QLocale locale = QLocale::c();
  // With this option a text such as 1,000 is refused instead of being read as 1000.
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  return locale;
}
