// The status callback of one instance's acquisition, as the document manager
// knows it: the hardware-control library's callback base plus the instance
// entry it reports for. The instance manager pane's WEXA_CONTROL_CMD_ELA_INT
// is one.
//
// Callbacks are made with new. WEXA_TX_MANAGER::run deletes the callback of
// every request it does not start; a started request's callback lives until
// its final status has been handled.
#pragma once

#include <quolsa/qls_control.h>

class KRN_DATA_INSTANCE;
class KRN_TX_SESSION;

class WEXA_ACQ_STATUS_CALLBACK : public QLS_CONTROL_ELA_INT
{
public:
  // The instance entry (index) the request was made for.
  virtual int get_instance_index() const = 0;

  // Set by the document manager when the request is started: which instance
  // of which document (the manager's document serial) it reports, whatever
  // index that instance moves to meanwhile.
  void bind_instance(const KRN_DATA_INSTANCE* instance, bool power_up_view, unsigned document)
  {
    m_bound_instance = instance;
    m_bound_power_up = power_up_view;
    m_bound_document = document;
  }
  // The entry that shows the reported instance now (its power-up view for a
  // power-up request); -1 when the instance or its document is gone (an
  // instance of a later document at the same address is another one), or
  // the request was never started.
  int find_entry(const KRN_TX_SESSION* session, unsigned document) const;

private:
  const KRN_DATA_INSTANCE* m_bound_instance = nullptr;
  bool m_bound_power_up = false;
  unsigned m_bound_document = 0;
};
