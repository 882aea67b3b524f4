/*
 * Decides from the manager's present state whether flow controls accept edits; the lock and
 * power-up tests come first, so they hold even without a trigger or signals.
 */
#include "state_flow/wexa_flow_permissions.h"

#include "core/wexa_tx_manager.h"

bool wexa_flow_controls_enabled(const WEXA_TX_MANAGER* manager, int instance)
{
  if (manager->get_lock_mode(false) != WEXA_LOCK_MODE_ALL ||
      (!manager->is_wizard_mode() && manager->is_powerup_trigger(-1)))
    return false;
  if (manager->get_tx_trigger() == nullptr || manager->get_tx_signals() == nullptr)
    return true;
  const int index = instance >= 0 ? instance : manager->get_current_instance_index();
  return wexa_is_acq_state_idle(manager->get_acq_state(index));
}
