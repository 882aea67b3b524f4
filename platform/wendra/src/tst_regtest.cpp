/*
 * Holds one process-wide flag, off until set, whose first use also registers the reset that turns
 * it off.
 */
#include <wendra/tst_regtest.h>

#include <talsek/tsk_process_state.h>

namespace
{

bool& regtest_mode()
{
  static bool* const mode = []
  {
    tsk_register_reset("wendra.regtest_mode", [] { regtest_mode() = false; });
    return new bool(false);
  }();
  return *mode;
}

}  // namespace

bool tst_is_regtest_mode() { return regtest_mode(); }

void tst_set_regtest_mode(bool on) { regtest_mode() = on; }
