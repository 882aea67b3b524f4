// Setting up a Tcl package: its commands are registered, and removed again,
// inside a setup block that names the package.
//
//     ktcl_begin_package_setup("::zelmora::wexa", "1.0", NULL, NULL, false);
//     ktcl_register_callbacks(commands);
//     ktcl_end_package_setup();
//
// A command "name" of package "::a::b" is created as ::a::b::name in the
// current interpreter (ktcl_get_interpreter) and imported into the global
// namespace, so scripts call it by its bare name. The procedure runs with
// that interpreter as the current one. Registering a package again in the
// same interpreter replaces its commands.
#pragma once

#include <tcl.h>

// One command of a package. A table of them ends with an all-zero record.
struct KTCL_CALLBACK
{
  Tcl_CmdProc* m_proc;
  const char* m_name;
  ClientData m_client_data;  // handed to the procedure
};

// Whether the library that holds `exported_function` (a function it exports)
// is being loaded at run time (dlopen: Tcl's load command, or the host
// loading it) rather than with the program. Asked by a library's load-time
// initialisers: while Tcl's load runs them it holds its library lock, so they
// must not call into Tcl's package loading (Tcl_StaticPackage would wait
// forever). A library loaded at run time is found by later `load {} Prefix`
// calls anyway. Code that cannot be told apart (a function not exported)
// counts as loaded at run time.
bool ktcl_is_dynamically_loading(const void* exported_function);

// Opens the setup block of a package. With unload false the block registers
// commands, with unload true it removes them. The library name and the
// entry-point prefix describe where the package comes from and may be null.
// A block may not be opened while another is open.
void ktcl_begin_package_setup(const char* package, const char* version, const char* library, const char* prefix,
                              bool unload);
// Creates every command of the table in the current interpreter. Without one
// the table is only remembered for the package.
void ktcl_register_callbacks(const KTCL_CALLBACK* table);
// Removes the commands of the block's package from the interpreter.
void ktcl_unregister_package(Tcl_Interp* interp);
void ktcl_end_package_setup();

// Whether commands of the package are registered in the interpreter.
bool ktcl_package_has_commands(Tcl_Interp* interp, const char* package);

// Requires a package in the interpreter; TCL_OK or TCL_ERROR. A name
// without "::" that is the last part of exactly one package set up through
// the binding stands for that package ("wexa" for "::zelmora::wexa"). A
// null version accepts any. exact asks for that version only. quiet leaves
// the interpreter's result as it was; otherwise a failure leaves Tcl's error
// message there.
int ktcl_package_require(Tcl_Interp* interp, const char* package, const char* version, bool exact, bool quiet);
