// The host's machinery for GUI tests that drive modal dialogs. A modal
// dialog runs its own event loop, so the command that opens one returns only
// when it closes; before it opens the dialog, the command announces the
// script command that is to run while the dialog is up.
//
// In test mode (the regression-test mode, tst_is_regtest_mode) the next
// modal dialog that is shown runs the announced command through the
// installed runner, from its own event loop. When the command succeeds and
// the dialog is still open it is accepted (as a user's OK would), else
// rejected; one still open `timeout_ms` milliseconds later (its OK refused
// the fields) is rejected, so that an unattended test never waits for a
// person. Outside test mode announcements are ignored.
//
// A host that runs without a user installs an unattended handler: then a
// modal dialog that is shown while no command is announced for it (outside
// test mode every one) is cancelled at once instead of waiting for a person,
// and the handler is told which one it was.
#pragma once

#include <QString>

#include <functional>

class QDialog;

// Announces the command for the next modal dialog; an empty command takes
// back what was announced before.
void hrv_prepare_for_modal_dlg_if_in_test(const QString& command, int timeout_ms);
// The command announced and not yet run; empty when none.
QString hrv_get_prepared_modal_dlg_command();

// Runs an announced command (a script command of the host's interpreter);
// true when it succeeded. Back to none with the process state.
using HRV_TEST_COMMAND_RUNNER = std::function<bool(const QString& command)>;
void hrv_set_test_command_runner(HRV_TEST_COMMAND_RUNNER runner);
bool hrv_has_test_command_runner();

// Told of each modal dialog cancelled because nothing would answer it,
// before it is cancelled. An empty handler lets dialogs wait again. Back to
// none with the process state.
using HRV_UNATTENDED_MODAL_HANDLER = std::function<void(QDialog* dialog)>;
void hrv_set_unattended_modal_handler(HRV_UNATTENDED_MODAL_HANDLER handler);
