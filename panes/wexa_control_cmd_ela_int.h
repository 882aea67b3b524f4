// The acquisition status callback of one instance. The hardware-control
// library calls on_status, possibly from a thread of its own; the callback
// turns the status code into a state word, keeps the argument and posts a
// WEXA_UPDATE_STATE_EVENT to its target (the instance manager pane). It
// touches no widget and no document data.
//
// Made with new by the pane for each request; deleted by the pane when it
// handles the final event (NOT_RUNNING or JTAG_ERROR), or by the document
// manager for a request it does not start. A pane that goes before the
// final status detaches its callbacks: they post nothing more and delete
// themselves at their final status.
#pragma once

#include "core/wexa_acq_status_callback.h"

#include <atomic>
#include <mutex>

class QObject;

class WEXA_CONTROL_CMD_ELA_INT : public WEXA_ACQ_STATUS_CALLBACK
{
public:
  WEXA_CONTROL_CMD_ELA_INT(QObject* target, int instance);

  void on_status(unsigned status, unsigned argument, KRN_DATA_LOG* log) override;
  int get_instance_index() const override { return m_instance; }

  // No more events are posted. True when the final status was given
  // already (the caller then deletes the callback); otherwise the callback
  // deletes itself when the library gives it.
  bool detach();

  // The state word of a hardware status code (0 for a code outside the table).
  static unsigned state_of(unsigned status);
  // Whether a state word ends its acquisition (NOT_RUNNING or JTAG_ERROR).
  static bool is_final(unsigned word);

  QObject* m_target;                 // not owned; null once detached (read under m_mutex)
  std::atomic<unsigned> m_argument;  // the argument of the latest status call
  int m_instance;

private:
  std::mutex m_mutex;
  bool m_final_given = false;
};
