/*
 * Turns hardware status codes into state words and hands them to the Qt event queue, so that a
 * call from another thread reaches the pane in the pane's own thread. One mutex guards the target
 * and the final-status flag. Both on_status and detach take it, so whichever comes second sees
 * what the first one did, and that settles who deletes the callback.
 */
#include "panes/wexa_control_cmd_ela_int.h"

#include "core/wexa_tx_manager.h"
#include "panes/wexa_update_state_event.h"

#include <QCoreApplication>

WEXA_CONTROL_CMD_ELA_INT::WEXA_CONTROL_CMD_ELA_INT(QObject* target, int instance)
    : m_target(target), m_argument(0), m_instance(instance)
{
}

unsigned WEXA_CONTROL_CMD_ELA_INT::state_of(unsigned status)
{
  // Indexed by the status code, so the order of the rows matters. Code 5, for example, gives the
  // pre-trigger state with the power-up bit; code 17 is past the end and gives 0.
  static const unsigned words[] = {
      WEXA_ACQ_STATE_STARTED,                                                // 0
      WEXA_ACQ_STATE_WAITING_FOR_TRIGGER,                                    // 1
      WEXA_ACQ_STATE_TRIGGER_LEVEL,                                          // 2
      WEXA_ACQ_STATE_TRIGGER_LEVEL | WEXA_ACQ_STATE_POWER_UP,                // 3
      WEXA_ACQ_STATE_ACQUIRING_PRE_TRIGGER_DATA,                             // 4
      WEXA_ACQ_STATE_ACQUIRING_PRE_TRIGGER_DATA | WEXA_ACQ_STATE_POWER_UP,   // 5
      WEXA_ACQ_STATE_ACQUIRING_POST_TRIGGER_DATA,                            // 6
      WEXA_ACQ_STATE_ACQUIRING_POST_TRIGGER_DATA | WEXA_ACQ_STATE_POWER_UP,  // 7
      WEXA_ACQ_STATE_OFFLOADING_DATA,                                        // 8
      WEXA_ACQ_STATE_OFFLOADING_DATA | WEXA_ACQ_STATE_POWER_UP,              // 9
      WEXA_ACQ_STATE_DATA_READY,                                             // 10
      WEXA_ACQ_STATE_DATA_READY | WEXA_ACQ_STATE_POWER_UP,                   // 11
      WEXA_ACQ_STATE_NOT_RUNNING,                                            // 12
      WEXA_ACQ_STATE_NOT_RUNNING | WEXA_ACQ_STATE_POWER_UP,                  // 13
      WEXA_ACQ_STATE_WAITING_FOR_CLOCK,                                      // 14
      WEXA_ACQ_STATE_JTAG_BUSY,                                              // 15
      WEXA_ACQ_STATE_JTAG_ERROR,                                             // 16
  };
  return status < sizeof(words) / sizeof(words[0]) ? words[status] : 0u;
}

bool WEXA_CONTROL_CMD_ELA_INT::is_final(unsigned word)
{
  const unsigned state = word & WEXA_ACQ_STATE_MASK;
  return state == WEXA_ACQ_STATE_NOT_RUNNING || state == WEXA_ACQ_STATE_JTAG_ERROR;
}

void WEXA_CONTROL_CMD_ELA_INT::on_status(unsigned status, unsigned argument, KRN_DATA_LOG* log)
{
  const unsigned word = state_of(status);
  // Decided under the lock but acted on after it: the mutex is a member, so deleting inside the
  // block would destroy it while the guard still holds it.
  bool orphaned = false;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_argument = argument;
    if (m_target)
      QCoreApplication::postEvent(m_target, new WEXA_UPDATE_STATE_EVENT(word, this, log, argument));
    m_final_given = m_final_given || is_final(word);
    orphaned = !m_target && is_final(word);
  }
  // The library never calls again after the final status, and no pane
  // waits for it.
  if (orphaned)
    delete this;
}

// After false the caller must not use the pointer again: a final status from another thread may
// delete the callback at any moment.
bool WEXA_CONTROL_CMD_ELA_INT::detach()
{
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_target = nullptr;
  return m_final_given;
}
