// The library as the Tcl package "::zelmora::wexa" 1.0: its entry points and
// its command table.
//
// Tcl reaches the package in one of two ways: `load libpxd_wexa.so Wexa` (or
// `package require ::zelmora::wexa` through the pkgIndex.tcl beside the
// library), or `load {} Wexa`, through the static package "Wexa" that a
// program linked with the library gets at start-up, or through a library
// loaded before. Either way Tcl calls Wexa_Init for the interpreter, which
// registers the commands there.
#pragma once

#include <wexa_export.h>

#include <tcl.h>

// Package identity.
constexpr const char* WEXA_TCL_PACKAGE = "::zelmora::wexa";
constexpr const char* WEXA_TCL_VERSION = "1.0";
constexpr const char* WEXA_TCL_STATIC_PACKAGE = "Wexa";
constexpr const char* WEXA_TCL_LIBRARY = "pxd_wexa";
constexpr const char* WEXA_TCL_ENTRY_PREFIX = "wexa_wexa";

extern "C"
{
  // Registers the package in the interpreter Tcl initialises it for (null:
  // the current interpreter). TCL_OK, or TCL_ERROR with Tcl's message when
  // the package cannot be provided (another version of it is present); the
  // commands are then removed again.
  WEXA_EXPORT int Wexa_Init(Tcl_Interp* interp);
  // Removes the package's commands from the interpreter (null: the current
  // one). Always TCL_OK.
  WEXA_EXPORT int Wexa_Unload(Tcl_Interp* interp, int flags);

  // Registers the commands in the current interpreter and provides the
  // package there; the result of Tcl_PkgProvide. Without an interpreter it
  // is an internal error.
  WEXA_EXPORT int wexa_wexa_register_tcl();
  // Removes the commands from the current interpreter. Without an
  // interpreter it is an internal error.
  WEXA_EXPORT void wexa_wexa_unregister_tcl();
}

// What the library does about the package when it is unloaded: when the
// host runs with its Qt user interface (gen_get_is_qt), the commands go from
// the current interpreter if they are still registered there; nothing
// happens without that interface or when the interpreter is gone (deleted,
// or Tcl finalised at process exit).
void wexa_tcl_release_at_unload();
