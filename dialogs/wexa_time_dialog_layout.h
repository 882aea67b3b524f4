// What the two dialogs of the time axis share: their grid, and the form of
// the numbers their fields take.
#pragma once

#include <QLocale>

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Row 0: "Time:", the time field over two columns, the unit combo; row 1:
// "Sample number:" over two columns and the sample field over two; row 2:
// the check box over four; the button box in column 4 beside all three.
void wexa_lay_out_time_dialog(QDialog* dialog, QLabel* time_label, QLineEdit* time, QComboBox* unit,
                              QLabel* sample_label, QLineEdit* sample, QCheckBox* master, QDialogButtonBox* buttons);

// Numbers as the fields are read: the C form, without group separators,
// whatever the user's locale.
QLocale wexa_time_dialog_number_locale();
