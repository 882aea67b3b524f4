// The event a status callback posts to the instance manager pane for every
// status the hardware-control library reports (event type 1000).
#pragma once

#include <QEvent>

class KRN_DATA_LOG;
class WEXA_CONTROL_CMD_ELA_INT;

class WEXA_UPDATE_STATE_EVENT : public QEvent
{
public:
  static constexpr QEvent::Type TYPE = static_cast<QEvent::Type>(1000);

  // argument: the argument of the status call that made this event.
  WEXA_UPDATE_STATE_EVENT(unsigned state, WEXA_CONTROL_CMD_ELA_INT* sender, KRN_DATA_LOG* log, unsigned argument = 0);

  unsigned m_state;                    // the WEXA_ACQ_STATE word, power-up flag included
  WEXA_CONTROL_CMD_ELA_INT* m_sender;  // not owned
  KRN_DATA_LOG* m_log;                 // not owned; the captured data for DATA_READY
  // The argument of this event's own status call. The sender's m_argument
  // holds the latest one, which may already be a later call's.
  unsigned m_argument;
};
