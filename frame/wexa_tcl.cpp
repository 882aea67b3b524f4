#include "frame/wexa_tcl.h"

#include "base/wexa_internal_error.h"
#include "frame/wexa_tcl_args_auto.h"

#include <vobrin/ktcl_interp.h>
#include <vobrin/ktcl_package.h>

namespace
{

// The skeleton of every command: parse the options, and only when that
// succeeded and showed no help, do the work. A parse error or a help request
// is answered by the binding.
template <class WORK>
int run_command(int command, int argc, const char* argv[], WORK&& work)
{
  KTCL_ARGS args;
  bool help_shown = false;
  const int code = args.process_tcl_command_arguments(wexa_tcl_command(command), &help_shown, argc, argv);
  if (code != TCL_OK || help_shown)
    return code;
  return work(args);
}

// The property dialog's accept hook only answers "1": the dialog's own hook
// chain accepts the dialog.
int wexa_dlg_trigger_property_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  return run_command(WEXA_TCL_DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT, argc, argv,
                     [interp](const KTCL_ARGS&)
                     {
                       Tcl_SetObjResult(interp, Tcl_NewStringObj("1", -1));
                       return TCL_OK;
                     });
}

// The commands this library registers, in the order of the command
// definitions. The commands that work on the frame, its view, canvas and
// dialogs join them together with those.
const KTCL_CALLBACK COMMANDS[] = {
    {wexa_dlg_trigger_property_dialog_accept, "wexa_dlg_trigger_property_dialog_accept", nullptr},
    {nullptr, nullptr, nullptr},
};

// Declares the static package "Wexa" when the library comes with the
// program, so that `load {} Wexa` works in any interpreter of the process. A
// library loaded at run time declares nothing: Tcl's load holds its library
// lock while the library's initialisers run (Tcl_StaticPackage would wait
// for it forever), and `load {} Wexa` finds a loaded library by its prefix
// anyway. At unload the commands go, as far as an interpreter is still there
// to take them from.
class WEXA_TCL_STATIC_PACKAGE_DECLARATION
{
public:
  WEXA_TCL_STATIC_PACKAGE_DECLARATION()
  {
    if (!ktcl_is_dynamically_loading(reinterpret_cast<const void*>(&Wexa_Init)))
      Tcl_StaticPackage(nullptr, WEXA_TCL_STATIC_PACKAGE, Wexa_Init, nullptr);
  }
  ~WEXA_TCL_STATIC_PACKAGE_DECLARATION() { wexa_tcl_release_at_unload(); }
  WEXA_TCL_STATIC_PACKAGE_DECLARATION(const WEXA_TCL_STATIC_PACKAGE_DECLARATION&) = delete;
  WEXA_TCL_STATIC_PACKAGE_DECLARATION& operator=(const WEXA_TCL_STATIC_PACKAGE_DECLARATION&) = delete;
};

const WEXA_TCL_STATIC_PACKAGE_DECLARATION static_package_declaration;

}  // namespace

int Wexa_Init(Tcl_Interp* interp)
{
  // Tcl names the interpreter it loads the package into; registration goes
  // there, also in a plain tclsh that has no host interpreter.
  const KTCL_INTERP_SCOPE scope(interp);
  const int code = wexa_wexa_register_tcl();
  if (code != TCL_OK)
  {
    // The package is not there, so neither are its commands. Tcl's message
    // stays the result.
    wexa_wexa_unregister_tcl();
    return code;
  }
  return TCL_OK;
}

int Wexa_Unload(Tcl_Interp* interp, int /*flags*/)
{
  const KTCL_INTERP_SCOPE scope(interp);
  wexa_wexa_unregister_tcl();
  return TCL_OK;
}

int wexa_wexa_register_tcl()
{
  ktcl_begin_package_setup(WEXA_TCL_PACKAGE, WEXA_TCL_VERSION, nullptr, nullptr, false);
  ktcl_register_callbacks(COMMANDS);
  ktcl_end_package_setup();
  if (ktcl_get_interpreter() == nullptr)
    WEXA_INTERNAL_ERROR("A Tcl interpreter must exist before registering ::zelmora::wexa!");
  return Tcl_PkgProvide(ktcl_get_interpreter(), WEXA_TCL_PACKAGE, WEXA_TCL_VERSION);
}

void wexa_wexa_unregister_tcl()
{
  Tcl_Interp* const interp = ktcl_get_interpreter();
  if (interp == nullptr)
    WEXA_INTERNAL_ERROR("A Tcl interpreter must exist before unregistering ::zelmora::wexa!");
  ktcl_begin_package_setup(WEXA_TCL_PACKAGE, WEXA_TCL_VERSION, WEXA_TCL_LIBRARY, WEXA_TCL_ENTRY_PREFIX, true);
  ktcl_unregister_package(interp);
  ktcl_end_package_setup();
}

void wexa_tcl_release_at_unload()
{
  Tcl_Interp* const interp = ktcl_get_interpreter();
  if (ktcl_package_has_commands(interp, WEXA_TCL_PACKAGE))
    wexa_wexa_unregister_tcl();
}
