/*
 * Captures one status call's values in a Qt event for later delivery.
 */
#include "panes/wexa_update_state_event.h"

// Both pointers are stored as given, null included.
WEXA_UPDATE_STATE_EVENT::WEXA_UPDATE_STATE_EVENT(unsigned state, WEXA_CONTROL_CMD_ELA_INT* sender, KRN_DATA_LOG* log,
                                                 unsigned argument)
    : QEvent(TYPE), m_state(state), m_sender(sender), m_log(log), m_argument(argument)
{
}
