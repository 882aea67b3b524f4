// The host's regression-test mode: set while the suite runs unattended
// scripts, so that commands take their defaults instead of asking.
#pragma once

bool tst_is_regtest_mode();
// Reset (off) with the process state.
void tst_set_regtest_mode(bool on);
