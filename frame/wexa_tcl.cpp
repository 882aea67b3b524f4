#include "frame/wexa_tcl.h"

#include "base/wexa_internal_error.h"
#include "frame/wexa_tcl_args_auto.h"
#include "frame/wexa_tcl_commands.h"

#include <harvek/hrv_modal_test.h>
#include <pirnol/msg_debug.h>
#include <sotmir/gen_ui.h>

#include <vobrin/ktcl_interp.h>
#include <vobrin/ktcl_package.h>

namespace
{

// The commands, in the order of the command definitions.
const KTCL_CALLBACK COMMANDS[] = {
    {wexa_do_locate, "wexa_do_locate", nullptr},
    {wexa_show_list_view, "wexa_show_list_view", nullptr},
    {wexa_open_file, "wexa_open_file", nullptr},
    {wexa_on_print_file, "wexa_on_print_file", nullptr},
    {wexa_add_node, "wexa_add_node", nullptr},
    {wexa_on_mnemonic_dialog, "wexa_on_mnemonic_dialog", nullptr},
    {wexa_dlg_trigger_add_table_dialog, "wexa_dlg_trigger_add_table_dialog", nullptr},
    {wexa_dlg_trigger_add_table_dialog_accept, "wexa_dlg_trigger_add_table_dialog_accept", nullptr},
    {wexa_dlg_trigger_add_entry_dialog, "wexa_dlg_trigger_add_entry_dialog", nullptr},
    {wexa_dlg_trigger_add_entry_dialog_accept, "wexa_dlg_trigger_add_entry_dialog_accept", nullptr},
    {wexa_dlg_trigger_file_dialog, "wexa_dlg_trigger_file_dialog", nullptr},
    {wexa_dlg_trigger_file_dialog_accept, "wexa_dlg_trigger_file_dialog_accept", nullptr},
    {wexa_dlg_trigger_import_dialog_accept, "wexa_dlg_trigger_import_dialog_accept", nullptr},
    {wexa_dlg_trigger_delete_table, "wexa_dlg_trigger_delete_table", nullptr},
    {wexa_dlg_trigger_delete_entry, "wexa_dlg_trigger_delete_entry", nullptr},
    {wexa_switch_to_advanced_view, "wexa_switch_to_advanced_view", nullptr},
    {wexa_on_property_dialog, "wexa_on_property_dialog", nullptr},
    {wexa_dlg_trigger_property_dialog, "wexa_dlg_trigger_property_dialog", nullptr},
    {wexa_dlg_trigger_property_dialog_accept, "wexa_dlg_trigger_property_dialog_accept", nullptr},
    {wexa_test_advanced_menu_actions, "wexa_test_advanced_menu_actions", nullptr},
    {wexa_test_advanced_focus_in, "wexa_test_advanced_focus_in", nullptr},
    {wexa_dlg_trigger_property_dialog_insert, "wexa_dlg_trigger_property_dialog_insert", nullptr},
    {wexa_on_time_units_dialog, "wexa_on_time_units_dialog", nullptr},
    {wexa_dlg_trigger_time_units_dialog, "wexa_dlg_trigger_time_units_dialog", nullptr},
    {wexa_on_insert_time_bar_dialog, "wexa_on_insert_time_bar_dialog", nullptr},
    {wexa_dlg_trigger_insert_time_bar_dialog, "wexa_dlg_trigger_insert_time_bar_dialog", nullptr},
    {wexa_on_advanced_key_press, "wexa_on_advanced_key_press", nullptr},
    {wexa_find, "wexa_find", nullptr},
    {wexa_dlg_trigger_find_dialog, "wexa_dlg_trigger_find_dialog", nullptr},
    {wexa_check_locate_enable, "wexa_check_locate_enable", nullptr},
    {wexa_set_storage_qualifier, "wexa_set_storage_qualifier", nullptr},
    {wexa_undo_view, "wexa_undo_view", nullptr},
    {wexa_redo_view, "wexa_redo_view", nullptr},
    {wexa_set_active, "wexa_set_active", nullptr},
    {wexa_delete_all_node_in_view, "wexa_delete_all_node_in_view", nullptr},
    {wexa_test_update_waveform_menu, "wexa_test_update_waveform_menu", nullptr},
    {nullptr, nullptr, nullptr},
};
static_assert(sizeof(COMMANDS) / sizeof(COMMANDS[0]) == WEXA_TCL_COMMAND_COUNT + 1, "one record per command");

// Runs a command a test hook announced, in the interpreter of the package,
// as the host's test machinery asks from a modal dialog's event loop. The
// result of the command that opened the dialog is left as it was.
bool run_announced_command(const QString& command)
{
  Tcl_Interp* const interp = ktcl_get_interpreter();
  if (interp == nullptr)
    return false;
  const QByteArray script = command.toUtf8();
  Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
  const bool succeeded = Tcl_EvalEx(interp, script.constData(), script.size(), TCL_EVAL_GLOBAL) == TCL_OK;
  if (!succeeded)
    msg_local_debug("WEXA", 2, "announced command failed: %s", Tcl_GetStringResult(interp));
  Tcl_RestoreInterpState(interp, state);
  return succeeded;
}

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
  if (!hrv_has_test_command_runner())
    hrv_set_test_command_runner(run_announced_command);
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
  // Only a host that runs with its Qt user interface unregisters here.
  if (!gen_get_is_qt())
    return;
  Tcl_Interp* const interp = ktcl_get_interpreter();
  if (ktcl_package_has_commands(interp, WEXA_TCL_PACKAGE))
    wexa_wexa_unregister_tcl();
}
