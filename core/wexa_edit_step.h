// One user edit = one undo step and one notification.
//
// A command of a window (the node table, a pane, the canvas, a state pane, a
// Tcl command of the frame) that changes the document opens a WEXA_EDIT_STEP
// for the length of the change:
//
//     {
//       WEXA_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
//       m_tx_manager->set_node_alias(node, alias);   // setters, as many as needed
//       step.notify(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
//     }   // one undo step closed, one notice sent
//
// While a step is open, every notice of the manager (its setters' hints, the
// end of their own guarded steps, update_all_views) is gathered; when the
// outermost step closes, the gathered notices go out joined
// (wexa_update_hints.h): one notice, or as few as the receivers need when
// one edit both resets one part and only refreshes another. Steps nest: an
// inner step joins the outer one, in the undo history and in the notice.
//
// WEXA_UPDATE_BATCH is the gathering alone, for a reaction that changes no
// undoable data (an acquisition's status) but announces several things.
//
// Nothing outside core opens the data library's undo steps or emits the
// manager's signals itself.
#pragma once

#include "core/wexa_tx_manager.h"

class KRN_TX_INSTANCE;

class WEXA_UPDATE_BATCH
{
public:
  explicit WEXA_UPDATE_BATCH(WEXA_TX_MANAGER* manager);
  ~WEXA_UPDATE_BATCH();
  WEXA_UPDATE_BATCH(const WEXA_UPDATE_BATCH&) = delete;
  WEXA_UPDATE_BATCH& operator=(const WEXA_UPDATE_BATCH&) = delete;

  // Adds a notice of the caller's own (update_all_views does the same).
  void notify(unsigned int hint);

protected:
  WEXA_TX_MANAGER* m_manager;
};

class WEXA_EDIT_STEP : public WEXA_UPDATE_BATCH
{
public:
  // Opens an undo step on the instance (-1: the current one; internal error
  // "return_value != NULL" when there is none). When it closes, the status
  // adds what the manager's end_action announces for it: 1 (YES)
  // WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE; 2 (POWER_UP) the same when
  // the instance shows its power-up view; 0 (NO) nothing.
  explicit WEXA_EDIT_STEP(WEXA_TX_MANAGER* manager,
                          WEXA_CHECK_COMPILATION_STATUS status = WEXA_CHECK_COMPILATION_STATUS_NO, int instance = -1);
  // Closes the undo step on the instance it was opened on, as long as the
  // document still holds it, refreshes Undo and Redo, then sends the notice.
  ~WEXA_EDIT_STEP();

  void set_status(WEXA_CHECK_COMPILATION_STATUS status) { m_status = status; }

private:
  KRN_TX_INSTANCE* m_instance;
  int m_instance_index;
  WEXA_CHECK_COMPILATION_STATUS m_status;
};
