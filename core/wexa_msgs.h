// The editor's message catalogue: every message it shows in a box or posts to
// the host's message window, with its number, kind and text.
//
// A factory builds a new message object with its arguments filled in; the
// caller hands it to wexa_show or wexa_ask, which show it and delete it, or
// only reads its text and then deletes it. An I or W factory
// returns an empty MSG_I_NULL or MSG_W_NULL when the message index suppresses
// its number; posting that shows nothing.
//
// A few messages are built in place by the operation that shows them; their
// numbers are named below and their source texts come from
// wexa_msg_source_text, so that every text is written once, here.
#pragma once

#include <pirnol/msg_base.h>

#include <memory>

class QWidget;

// Shows the message and deletes it: a box for an O, OC, YN or YNC message
// (its answer is not needed), the host's message window for an E, I or W
// message.
void wexa_show(MSG_QUESTION* msg, QWidget* parent = nullptr);
void wexa_show(MSG_POSTED* msg);
// Asks the question in a box, deletes it and returns the answer
// (MSG_ANSWER_OK, _CANCEL, _YES or _NO).
int wexa_ask(MSG_QUESTION* msg, QWidget* parent = nullptr);

// Messages that their operations build in place.
enum WEXA_MSG_NUMBER : int
{
  WEXA_MSG_AUTO_RENAME_STRIPPED = 11974,
  WEXA_MSG_CANNOT_SAVE = 268001,
  WEXA_MSG_LIMIT_PASSED = 268068,
  WEXA_MSG_ZERO_INSTANCES = 268071,
  WEXA_MSG_PLUGIN_ADD_NODES_FAILED = 268105,
  WEXA_MSG_PLUGIN_MEM_NODES_EXCLUSION = 268107,
  WEXA_MSG_FIND_BUS_VALUE_NO_BUS_SELECTED = 268110,
  WEXA_MSG_FIND_BUS_VALUE_NOT_FOUND = 268112,
};

// The source text of a catalogue message ("text/ID", placeholders unfilled)
// and its kind; NULL and false for a number the catalogue does not hold.
const char* wexa_msg_source_text(int number);
bool wexa_msg_kind(int number, MSG_KIND* kind);

// Builds a message of the catalogue without arguments in place: a new object
// of the class, its text set and its number. The class must match the
// message's kind (an internal error otherwise).
template <class T>
T* wexa_msg_build(int number);

MSG_O* wexa_msg_o_auto_rename_stripped_err();
MSG_O* wexa_msg_o_save_to_open_file();
MSG_W* wexa_msg_w_invalid_trovik_node_assignment_list();
MSG_W* wexa_msg_w_pre_synthesis_invalid_partition_list();
MSG_W* wexa_msg_w_post_fitting_invalid_partition_list();
MSG_O* wexa_msg_o_invalid_kbf_file_to_embed(const char* path);
MSG_O* wexa_msg_o_error_extract_embedded_kbf_file();
MSG_I* wexa_msg_i_invalid_trovik_node_assignment_item(const char* node);
MSG_O* wexa_msg_o_error_in_advanced_trigger(int level, const char* instance);
MSG_I* wexa_msg_i_pre_synthesis_node_assignment_item(const char* node);
MSG_O* wexa_msg_o_invalid_post_fitting_node_assignments();
MSG_O* wexa_msg_o_pre_synthesis_invalid_partition_assignments();
MSG_O* wexa_msg_o_post_fitting_invalid_partition_assignments();
MSG_I* wexa_msg_i_pre_synthesis_invalid_partition_item(const char* node);
MSG_I* wexa_msg_i_post_fitting_invalid_partition_item(const char* node);
MSG_O* wexa_msg_o_missing_trovik_clock_assignment_item();
MSG_O* wexa_msg_o_invalid_trovik_trigger_out_assignment_item(const char* node);
MSG_O* wexa_msg_o_cant_close_tvk_file();
MSG_O* wexa_msg_o_cant_delete_instance();
MSG_YN* wexa_msg_yn_update_version();
MSG_O* wexa_msg_o_newer_version();
MSG_O* wexa_msg_o_clk_conflict(const char* signal);
MSG_O* wexa_msg_o_conversion_over_bounds(int width);
MSG_O* wexa_msg_o_no_name();
MSG_O* wexa_msg_o_no_mnemonic_name();
MSG_O* wexa_msg_o_no_value();
MSG_O* wexa_msg_o_nothing_to_delete();
MSG_O* wexa_msg_o_list_not_written();
MSG_I* wexa_msg_i_no_instances();
MSG_I* wexa_msg_i_no_nodes();
MSG_I* wexa_msg_i_invalid_jtag_configuration();
MSG_I* wexa_msg_i_ready_to_acquire();
MSG_I* wexa_msg_i_not_running();
MSG_I* wexa_msg_i_acquisition_in_progress();
MSG_I* wexa_msg_i_compile_design();
MSG_I* wexa_msg_i_reroute_design();
MSG_I* wexa_msg_i_program_device();
MSG_I* wexa_msg_i_waiting_for_clock();
MSG_I* wexa_msg_i_acquiring_pre_trigger_data();
MSG_I* wexa_msg_i_acquiring_post_trigger_data();
MSG_I* wexa_msg_i_offloading_data();
MSG_I* wexa_msg_i_waiting_for_trigger();
MSG_I* wexa_msg_i_powerup_waiting_for_clock();
MSG_I* wexa_msg_i_powerup_waiting_for_trigger();
MSG_I* wexa_msg_i_powerup_acquiring_pre_trigger_data();
MSG_I* wexa_msg_i_powerup_acquiring_post_trigger_data();
MSG_I* wexa_msg_i_powerup_offloading_data();
MSG_I* wexa_msg_i_trigger_in_met();
MSG_I* wexa_msg_i_trigger_level();
MSG_I* wexa_msg_i_waiting_for_jtag();
MSG_I* wexa_msg_i_jtag_ready();
MSG_I* wexa_msg_i_jtag_running();
MSG_I* wexa_msg_i_jtag_looking_for_devices();
MSG_I* wexa_msg_i_jtag_programming_device();
MSG_I* wexa_msg_i_jtag_no_device_selected();
MSG_I* wexa_msg_i_jtag_no_devices_detected();
MSG_I* wexa_msg_i_jtag_selected_device_not_found();
MSG_I* wexa_msg_i_jtag_communication_error();
MSG_I* wexa_msg_i_jtag_communication_busy();
MSG_E* wexa_msg_e_jtag_err_version_diff();
MSG_E* wexa_msg_e_jtag_err_version_mismatch();
MSG_E* wexa_msg_e_jtag_err_no_hardware();
MSG_E* wexa_msg_e_jtag_err_handware_changed();
MSG_E* wexa_msg_e_jtag_err_handware_busy();
MSG_E* wexa_msg_e_jtag_err_no_pxd_node();
MSG_E* wexa_msg_e_jtag_err_jtag_error();
MSG_E* wexa_msg_e_jtag_err_kbf_incompatible();
MSG_YN* wexa_msg_yn_no_undo_support();
MSG_O* wexa_msg_o_duplicate_name();
MSG_O* wexa_msg_o_zero_input(const char* input);
MSG_O* wexa_msg_o_successful_export(const char* path);
MSG_O* wexa_msg_o_failed_export();
// An export whose file could not be written, with the system's reason.
MSG_O* wexa_msg_o_export_not_written(const char* path, const char* reason);
MSG_O* wexa_msg_o_export_image_too_large(int width, int height);
MSG_O* wexa_msg_o_export_no_file_name();
MSG_O* wexa_msg_o_unused_post_fitting_triggers(const char* instance);
MSG_OC* wexa_msg_oc_overwrite_or_not(const char* table);
MSG_OC* wexa_msg_oc_forcing_allocate_nodes_to_manual();
MSG_O* wexa_msg_o_set_allocate_nodes_positive();
MSG_YN* wexa_msg_yn_start_of_document_reached();
MSG_YN* wexa_msg_yn_end_of_document_reached();
MSG_YNC* wexa_msg_ync_enable_current_trovik_file_on_save(const char* path);
MSG_YNC* wexa_msg_ync_recompile_before_run();
MSG_O* wexa_msg_o_empty_name();
MSG_O* wexa_msg_o_name_too_long(int limit);
MSG_O* wexa_msg_o_cannot_delete_active_item();
// The design's state machines as a reader holds them (its dump).
MSG_O* wexa_msg_o_state_machine_dump(const char* text);
MSG_W* wexa_msg_w_state_machine_not_read(const char* state_machine, const char* reason);
MSG_W* wexa_msg_w_keypoints_not_read(const char* reason);
// Locate in Design File: the design does not say where the name is
// declared, or the host could not show the file.
MSG_O* wexa_msg_o_no_design_file(const char* name);
MSG_O* wexa_msg_o_design_file_not_shown(const char* name, const char* reason);
MSG_O* wexa_msg_o_file_not_found(const char* path);
MSG_O* wexa_msg_o_invalid_tvk_file_structure(const char* path);
MSG_I* wexa_msg_i_parameter_shift_type();
MSG_I* wexa_msg_i_parameter_shift_distance();
MSG_I* wexa_msg_i_parameter_pipeline();
MSG_I* wexa_msg_i_parameter_comparison_type();
MSG_I* wexa_msg_i_parameter_signed_comparison_type();
MSG_I* wexa_msg_i_parameter_pattern();
MSG_I* wexa_msg_i_parameter_bus_display_format();
MSG_I* wexa_msg_i_parameter_bit_order();
MSG_I* wexa_msg_i_parameter_data_delay();
MSG_I* wexa_msg_i_parameter_bus_value();
MSG_I* wexa_msg_i_parameter_bus_name();
MSG_I* wexa_msg_i_parameter_bit_value();
MSG_I* wexa_msg_i_parameter_shift_direction();
MSG_I* wexa_msg_i_parameter_bitwise_operator_type();
MSG_I* wexa_msg_i_parameter_logical_operator_type();
MSG_I* wexa_msg_i_parameter_reduction_operator_type();
MSG_I* wexa_msg_i_parameter_counter_type();
MSG_I* wexa_msg_i_parameter_counter_width();
MSG_I* wexa_msg_i_parameter_counter_value();
MSG_I* wexa_msg_i_parameter_counter_hold();
MSG_O* wexa_msg_o_trovik_not_supported();
MSG_O* wexa_msg_o_plugin_missing_node_names();
MSG_O* wexa_msg_o_plugin_missing_hierarchy();
MSG_O* wexa_msg_o_old_incremental_route_used();
MSG_W* wexa_msg_w_old_incremental_route_used_sys(const char* instance, const char* signal_set, const char* trigger);
MSG_O* wexa_msg_o_find_bus_value_no_bus_data();
MSG_YN* wexa_msg_yn_pre_synthesis_invalid_top_partition_assignment();
MSG_YN* wexa_msg_yn_pre_synthesis_invalid_partition_assignments();
MSG_I* wexa_msg_i_pre_synthesis_valid_partition_list();
MSG_I* wexa_msg_i_pre_synthesis_valid_partition_item(const char* node);
MSG_O* wexa_msg_o_pre_synthesis_partition_not_supported();
MSG_YN* wexa_msg_yn_post_fitting_invalid_top_partition_assignment();
MSG_YN* wexa_msg_yn_post_fitting_invalid_partition_assignments();
MSG_I* wexa_msg_i_post_fitting_valid_partition_list();
MSG_I* wexa_msg_i_post_fitting_valid_partition_item(const char* node);
MSG_O* wexa_msg_o_post_fitting_partition_not_supported();
MSG_O* wexa_msg_o_state_based_storage_qualifier_not_available();
MSG_O* wexa_msg_o_no_bus_node_allowed();
MSG_O* wexa_msg_o_value_out_of_range(const char* low, const char* high);
MSG_YN* wexa_msg_yn_post_fitting_invalid_other_partition_assignments();
MSG_W* wexa_msg_w_too_many_time_bars(const char* instance, int count, int limit);
// An acquisition ended and its log holds no data: why (the data log's reason).
MSG_W* wexa_msg_w_acquisition_without_data(const char* instance, const char* reason);
MSG_O* wexa_msg_o_node_finder_not_available(const char* reason);
MSG_O* wexa_msg_o_bus_value_too_long(int limit, int length);
MSG_O* wexa_msg_o_row_limit_passed(int limit);
MSG_O* wexa_msg_o_help_not_available(const char* reason);
MSG_W* wexa_msg_w_plugin_not_loaded(const char* file, const char* reason);
MSG_W* wexa_msg_w_plugin_wrong_version(const char* file);
MSG_W* wexa_msg_w_plugin_missing_function(const char* file, const char* function);
MSG_W* wexa_msg_w_plugin_open_failed(const char* file);
MSG_W* wexa_msg_w_plugin_invalid_output(const char* plugin, const char* function);
MSG_W* wexa_msg_w_mnemonic_entry_not_added(const char* table, const char* symbol, const char* value);
// The reason comes from the data library: what is wrong and where.
MSG_E* wexa_msg_e_setup_file_not_read(const char* reason);
// An acquisition ended with invalid data: the device's behaviour (the
// simulated device's dump) could not be read, or its setup not sampled.
MSG_E* wexa_msg_e_device_data_not_read(const char* instance, const char* reason);
// A run that does not start says why: the chain refused it (no hardware or
// device, a device that does not answer), or the design cannot be compiled
// again before it.
MSG_E* wexa_msg_e_run_not_started(const char* reason);
// Before the recompile question: which instance differs from the compiled
// design, and how.
MSG_W* wexa_msg_w_compiled_design_differs(const char* reason);
// A run that asked for a compilation first (a warning: nothing ran).
MSG_W* wexa_msg_w_run_after_compilation();
// The list file could not be written, or written but not opened for the
// user; the reason is the system's.
MSG_O* wexa_msg_o_list_file_not_written(const char* path, const char* reason);
MSG_O* wexa_msg_o_list_file_not_shown(const char* path, const char* reason);
// Asked before a print of more pages than a user would print by mistake.
MSG_YN* wexa_msg_yn_print_many_pages(int pages);
// A print that could not be made (to a file: the file and the system's reason).
MSG_O* wexa_msg_o_print_failed(const char* reason);

// ---------------------------------------------------------------- implementation

// Internal error unless the catalogue holds the number with that kind.
void wexa_msg_check_kind(int number, MSG_KIND kind);

template <class T>
T* wexa_msg_build(int number)
{
  std::unique_ptr<T> msg(new T);
  wexa_msg_check_kind(number, msg->get_kind());
  msg->fill_args(wexa_msg_source_text(number));
  msg->set_id(number);
  return msg.release();
}
