// The package's script commands, in the order of its command table: Tcl
// command procedures in the string-argument shape. The commands that serve
// other tools and scripts are in wexa_tcl_commands.cpp, the GUI test hooks
// in wexa_tcl_hooks.cpp. docs/tcl-commands.md describes each.
#pragma once

#include <QString>

#include <tcl.h>

#include <utility>
#include <vector>

class MSG_GEN_LOCATION_SCHEMA;

#define WEXA_TCL_PROC(name) int name(ClientData, Tcl_Interp* interp, int argc, const char* argv[])

WEXA_TCL_PROC(wexa_do_locate);
WEXA_TCL_PROC(wexa_show_list_view);
WEXA_TCL_PROC(wexa_open_file);
WEXA_TCL_PROC(wexa_on_print_file);
WEXA_TCL_PROC(wexa_add_node);
WEXA_TCL_PROC(wexa_on_mnemonic_dialog);
WEXA_TCL_PROC(wexa_dlg_trigger_add_table_dialog);
WEXA_TCL_PROC(wexa_dlg_trigger_add_table_dialog_accept);
WEXA_TCL_PROC(wexa_dlg_trigger_add_entry_dialog);
WEXA_TCL_PROC(wexa_dlg_trigger_add_entry_dialog_accept);
WEXA_TCL_PROC(wexa_dlg_trigger_file_dialog);
WEXA_TCL_PROC(wexa_dlg_trigger_file_dialog_accept);
WEXA_TCL_PROC(wexa_dlg_trigger_import_dialog_accept);
WEXA_TCL_PROC(wexa_dlg_trigger_delete_table);
WEXA_TCL_PROC(wexa_dlg_trigger_delete_entry);
WEXA_TCL_PROC(wexa_switch_to_advanced_view);
WEXA_TCL_PROC(wexa_on_property_dialog);
WEXA_TCL_PROC(wexa_dlg_trigger_property_dialog);
WEXA_TCL_PROC(wexa_dlg_trigger_property_dialog_accept);
WEXA_TCL_PROC(wexa_test_advanced_menu_actions);
WEXA_TCL_PROC(wexa_test_advanced_focus_in);
WEXA_TCL_PROC(wexa_dlg_trigger_property_dialog_insert);
WEXA_TCL_PROC(wexa_on_time_units_dialog);
WEXA_TCL_PROC(wexa_dlg_trigger_time_units_dialog);
WEXA_TCL_PROC(wexa_on_insert_time_bar_dialog);
WEXA_TCL_PROC(wexa_dlg_trigger_insert_time_bar_dialog);
WEXA_TCL_PROC(wexa_on_advanced_key_press);
WEXA_TCL_PROC(wexa_find);
WEXA_TCL_PROC(wexa_dlg_trigger_find_dialog);
WEXA_TCL_PROC(wexa_check_locate_enable);
WEXA_TCL_PROC(wexa_set_storage_qualifier);
WEXA_TCL_PROC(wexa_undo_view);
WEXA_TCL_PROC(wexa_redo_view);
WEXA_TCL_PROC(wexa_set_active);
WEXA_TCL_PROC(wexa_delete_all_node_in_view);
WEXA_TCL_PROC(wexa_test_update_waveform_menu);

#undef WEXA_TCL_PROC

// The untitled document's name in a location: its nodes go to the last
// analyzer frame opened.
constexpr const char* WEXA_TCL_UNTITLED_FILE = "New Trovik File";

// The generic location a location text describes (the words after the
// command name of MSG_LOCATION_SCHEMA::from_tcl_string); null, with the
// reason in *error, when the text cannot be read. The caller gives the
// location to MSG_LOCATION_SCHEMA::destroy.
MSG_GEN_LOCATION_SCHEMA* wexa_get_location_schema(const char* text, QString* error);

// The command line a test hook announces for the next modal dialog: the
// command's name, then each option's name and value. Each value is one word
// of the line exactly as given (quoted as a Tcl list element), so the host
// that runs the line substitutes nothing in it.
QString wexa_tcl_announced_command(const char* command, const std::vector<std::pair<const char*, QString>>& options);
