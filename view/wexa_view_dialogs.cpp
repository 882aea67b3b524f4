// The dialogs of the waveform commands; see wexa_view_dialogs.h.
#include "view/wexa_view_dialogs.h"

#include <talsek/tsk_process_state.h>

namespace
{

// Holds the view's two dialog sets: the slot behind installed_dialogs wins while it is filled, and
// this default answers whenever the slot is null.
WEXA_VIEW_DIALOGS* g_default_dialogs = nullptr;

WEXA_VIEW_DIALOGS*& installed_dialogs()
{
  static WEXA_VIEW_DIALOGS** const dialogs = []
  {
    // Allocated once and not deleted, so the reset callback can null the slot through a valid
    // address.
    auto** created = new WEXA_VIEW_DIALOGS*(nullptr);
    tsk_register_reset("wexa.view_dialogs", [created] { *created = nullptr; });
    return created;
  }();
  return *dialogs;
}

}  // namespace

WEXA_VIEW_DIALOGS* wexa_set_view_dialogs(WEXA_VIEW_DIALOGS* dialogs)
{
  WEXA_VIEW_DIALOGS* previous = installed_dialogs();
  installed_dialogs() = dialogs;
  return previous;
}

void wexa_set_default_view_dialogs(WEXA_VIEW_DIALOGS* dialogs) { g_default_dialogs = dialogs; }

WEXA_VIEW_DIALOGS* wexa_get_view_dialogs() { return installed_dialogs() ? installed_dialogs() : g_default_dialogs; }
