// Host actions by id. Each id has a fixed menu text, an optional shortcut
// and icon, and may be checkable; the table is listed in docs/actions.md.
#pragma once

class QAction;
class QObject;
class QString;

// Ids of the host's actions. Values outside the named ones are valid ids
// too (they get a generic text, see lmtq_create_action).
enum LMTQ_ACTION_ENUM : int
{
  LMTQ_DATA_LOG_ENABLE_ACTION = 111,
  LMTQ_SAVE_TO_LOG_ACTION = 114,
  LMTQ_REDO_ACTION = 415,
  LMTQ_UNDO_ACTION = 635,
  // Pane toggles: checked shows the pane.
  LMTQ_DATA_LOG_PANE_ACTION = 639,
  LMTQ_HIERARCHY_PANE_ACTION = 641,
  LMTQ_INSTANCE_MANAGER_PANE_ACTION = 642,
  LMTQ_JTAG_CHAIN_PANE_ACTION = 643,
  LMTQ_SIGNAL_CONFIG_PANE_ACTION = 646,
};

// A new action for the id: its text, shortcut, icon and checkability from
// the table, its object name the id's name ("LMTQ_UNDO_ACTION"). An id not
// in the table gets the text "Action <id>", no shortcut and no icon, and
// the object name "LMTQ_ACTION_<id>". Icons come from the application's
// style and are left out when the application is not a QApplication.
//
// With a parent the parent owns the action. Without one the host framework
// keeps it: it lives until the process state is reset
// (tsk_reset_process_state) or the process ends, whichever comes first.
QAction* lmtq_create_action(LMTQ_ACTION_ENUM id, QObject* parent);
