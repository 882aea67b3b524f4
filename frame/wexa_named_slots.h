// The slots the script commands run by their names: the condition canvas's
// enablers of its context menu, and the view's enabler of the Locate menu.
// A receiver without one of them is passed over, as the scripts allow, so
// every name is kept here once, where the commands take it from and where a
// test holds it against its receiver's meta-object.
#pragma once

class QObject;

// The canvas's context menu by the names scripts use: the action id, and
// the canvas's enabler of it.
struct WEXA_OBJECT_MENU_ACTION
{
  const char* m_name;
  int m_action_id;
  const char* m_enabler;
};
extern const WEXA_OBJECT_MENU_ACTION WEXA_OBJECT_MENU_ACTIONS[10];
// The canvas's enablers that run before any action of its context menu.
extern const char* const WEXA_OBJECT_MENU_ENABLERS[3];
// The view's enabler of the host frame's Locate menu.
extern const char* const WEXA_VIEW_LOCATE_ENABLER;

// Runs the receiver's slot of that name (one taking no arguments) when it
// has one; whether it ran.
bool wexa_run_named_slot(QObject* receiver, const char* name);
