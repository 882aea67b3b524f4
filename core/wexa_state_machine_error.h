// The result of checking a trigger's state-based flow.
#pragma once

#include <QString>

struct WEXA_STATE_MACHINE_ERROR
{
  int m_error = 0;  // 0 the flow is valid, 1 it has an error
  QString m_message;
  int m_line = 0;        // in the whole flow text, from 1
  int m_state = 0;       // index of the state whose block holds the line
  int m_state_line = 0;  // the line within that block: 0 its header, 1 its first body line
};
