/*
 * Removes the title bar's context help button and turns help clicks into a signal.
 */
#include <lumtor/lmtq_dialog.h>

LMTQ_DIALOG::LMTQ_DIALOG(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

LMTQ_DIALOG::~LMTQ_DIALOG() = default;

void LMTQ_DIALOG::help_button_clicked() { Q_EMIT help_requested(); }
