// The Tcl interpreter the editor works with, and text passed between Tcl
// and Qt.
//
// There is one host interpreter per process, named by the host program. While
// a command registered through this binding runs, and while a package entry
// point holds a KTCL_INTERP_SCOPE, the interpreter in use is the one Tcl
// called in. An interpreter that is deleted, or all of them when Tcl is
// finalised, is forgotten at once: the binding never hands out a dead one.
#pragma once

#include <tcl.h>

#include <QString>

// The interpreter of the innermost scope, else the host interpreter; null
// when there is neither.
Tcl_Interp* ktcl_get_interpreter();

// Names the host interpreter; null forgets it.
void ktcl_set_interpreter(Tcl_Interp* interp);

// Makes ktcl_get_interpreter() answer interp while the object lives. A null
// interpreter changes nothing. Scopes nest.
class KTCL_INTERP_SCOPE
{
public:
  explicit KTCL_INTERP_SCOPE(Tcl_Interp* interp);
  ~KTCL_INTERP_SCOPE();
  KTCL_INTERP_SCOPE(const KTCL_INTERP_SCOPE&) = delete;
  KTCL_INTERP_SCOPE& operator=(const KTCL_INTERP_SCOPE&) = delete;

private:
  bool m_pushed;
};

// Tcl keeps text as UTF-8. A string Tcl handed out (a command argument, a
// result) as a QString; null gives the empty string.
QString ktcl_to_qstring(const char* text);
// Sets the interpreter's result to the text.
void ktcl_set_result(Tcl_Interp* interp, const QString& text);

// The object a handle names: a handle a library left as a script's result
// (tsk_make_handle). TCL_OK with *pointer set; for a text that is no live
// handle TCL_ERROR, *pointer null and the reason as the interpreter's result.
int ktcl_get_ptr(Tcl_Interp* interp, const char* handle, void** pointer);
