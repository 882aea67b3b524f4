// The message catalogue: every message with its number, kind, id and filled
// text; suppression of information and warning messages; the registration of
// the posted numbers.
#include "core/wexa_msgs.h"

#include <wexa_test_support.h>

#include <pirnol/msg_index.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace
{

// Checks the message catalogue from outside, by comparing what the factories, the lookup functions
// and the register of posted numbers return with a table written out by hand. Three of the tests
// walk that table: one builds each message and compares it, one suppresses each number before
// building, and one compares kinds with the register. Two of them also scan a wide range of
// numbers, so an entry that exists on one side only is found as well. The last two tests leave the
// table aside and look at building by number and at who deletes a message. They share state
// outside this code: the default message index, the sink that records posted messages and the
// responder that answers shown ones.
struct CATALOGUE_ROW
{
  // The key of the row, which has to be unique because the first test reports a number that is
  // listed twice. The rows need not stand in strict order: 268160 comes between 268080 and 268081,
  // and this does no harm because the tests collect the numbers in sets.
  int m_number;
  MSG_KIND m_kind;
  // The complete id, with its leading kind letters, as in WWEXA_PLUGIN_NOT_LOADED for a W message
  // or YNCWEXA_RECOMPILE_BEFORE_RUN for a YNC one. A new row needs both the letters and the kind
  // field, since nothing here derives one from the other.
  const char* m_id;
  // Each call makes a new message on the heap, and the caller owns it. The lambdas return
  // different message classes; std::function converts each result to MSG_BASE*, which lets one
  // table hold them all. Rows call either a named factory or wexa_msg_build with the number, and
  // both have to give a message that matches the other fields.
  std::function<MSG_BASE*()> m_make;
  // The text after the arguments have been put in, compared character for character, so double
  // spaces and punctuation count. For example 268022 is built with 7 and must read "Value exceeds
  // 7 bit(s) long when converted to binary". The sample path C:\p/a b.kbf holds a backslash, a
  // slash and a space, and all three must come through unchanged. The slash matters because a
  // slash also ends the text in a raw message string, as the TRACED messages further down show.
  const char* m_text;
};

// The whole catalogue, by number, each factory called with sample arguments.
const CATALOGUE_ROW CATALOGUE[] =
    {
        {11974, MSG_KIND::O, "OWEXA_AUTO_RENAME_STRIPPED", [] { return wexa_msg_build<MSG_O>(11974); },
         "You openned a Trovik file of which content was automatically stripped by Zelmora upon compilation.  The file name is restored back to its original name when you save this file."},
        {11975, MSG_KIND::O, "OWEXA_AUTO_RENAME_STRIPPED_ERR", [] { return wexa_msg_o_auto_rename_stripped_err(); },
         "The file with the same name is open already.  Please close the open file before openning this file"},
        {268000, MSG_KIND::O, "OWEXA_SAVE_TO_OPEN_FILE", [] { return wexa_msg_o_save_to_open_file(); },
         "Cannot save to the file that is currently open in the Zelmora software.  This file is not saved.  Please save as a different file name."},
        {268001, MSG_KIND::O, "OWEXA_CANNOT_SAVE", [] { return wexa_msg_build<MSG_O>(268001); },
         "Cannot save file.  Please save as a different file name or to a different path."},
        {268002, MSG_KIND::W, "WWEXA_INVALID_TROVIK_NODE_ASSIGNMENT_LIST",
         [] { return wexa_msg_w_invalid_trovik_node_assignment_list(); },
         "The following post-fitting nodes may not be tappable because incremental compilation is not enabled for the project."},
        {268003, MSG_KIND::W, "WWEXA_PRE_SYNTHESIS_INVALID_PARTITION_LIST",
         [] { return wexa_msg_w_pre_synthesis_invalid_partition_list(); },
         "The netlist type of the partitions of the following nodes should be set to Source File."},
        {268004, MSG_KIND::W, "WWEXA_POST_FITTING_INVALID_PARTITION_LIST",
         [] { return wexa_msg_w_post_fitting_invalid_partition_list(); },
         "The netlist type of the partitions of the following nodes should be set to Post-Fit, Post-Fit (Strict), or Post-Fit (Import-based)."},
        {268005, MSG_KIND::O, "OWEXA_INVALID_KBF_FILE_TO_EMBED",
         [] { return wexa_msg_o_invalid_kbf_file_to_embed("C:\\p/a b.kbf"); },
         "Cannot attach Kelbit File \"C:\\p/a b.kbf\" -- file does not exist or cannot be read"},
        {268006, MSG_KIND::O, "OWEXA_ERROR_EXTRACT_EMBEDDED_KBF_FILE",
         [] { return wexa_msg_o_error_extract_embedded_kbf_file(); },
         "Cannot extract Kelbit File. Attached KBF in Trovik File is corrupt, or you do not have permission to write to KBF."},
        {268007, MSG_KIND::I, "IWEXA_INVALID_TROVIK_NODE_ASSIGNMENT_ITEM",
         [] { return wexa_msg_i_invalid_trovik_node_assignment_item("C:\\p/a b.kbf"); }, "Node \"C:\\p/a b.kbf\""},
        {268008, MSG_KIND::O, "OWEXA_ERROR_IN_ADVANCED_TRIGGER",
         [] { return wexa_msg_o_error_in_advanced_trigger(3, "inst_0"); },
         "Advanced Trigger 3 in instance \"inst_0\" is incomplete or has an error that can cause compilation errors"},
        {268009, MSG_KIND::I, "IWEXA_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM",
         [] { return wexa_msg_i_pre_synthesis_node_assignment_item("C:\\p/a b.kbf"); },
         "Post-fitting node \"C:\\p/a b.kbf\""},
        {268010, MSG_KIND::O, "OWEXA_INVALID_POST_FITTING_NODE_ASSIGNMENTS",
         [] { return wexa_msg_o_invalid_post_fitting_node_assignments(); },
         "Post-fitting nodes may not be tappable when incremental compilation is not enabled for the project.  See the Messages window for more information."},
        {268011, MSG_KIND::O, "OWEXA_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS",
         [] { return wexa_msg_o_pre_synthesis_invalid_partition_assignments(); },
         "Pre-synthesis nodes should be added to partitions with a netlist type of Source File.  See the Messages window for more information."},
        {268012, MSG_KIND::O, "OWEXA_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS",
         [] { return wexa_msg_o_post_fitting_invalid_partition_assignments(); },
         "Post-fitting nodes should be added to partitions with a netlist type of Post-Fit, Post-Fit (Strict), or Post-Fit (Import-based).  See the Messages window for more information."},
        {268013, MSG_KIND::I, "IWEXA_PRE_SYNTHESIS_INVALID_PARTITION_ITEM",
         [] { return wexa_msg_i_pre_synthesis_invalid_partition_item("C:\\p/a b.kbf"); },
         "Pre-synthesis node \"C:\\p/a b.kbf\""},
        {268014, MSG_KIND::I, "IWEXA_POST_FITTING_INVALID_PARTITION_ITEM",
         [] { return wexa_msg_i_post_fitting_invalid_partition_item("C:\\p/a b.kbf"); },
         "Post-fitting node \"C:\\p/a b.kbf\""},
        {268015, MSG_KIND::O, "OWEXA_MISSING_TROVIK_CLOCK_ASSIGNMENT_ITEM",
         [] { return wexa_msg_o_missing_trovik_clock_assignment_item(); },
         "No node assigned as clock signal -- pin generated for clock signal"},
        {268016, MSG_KIND::O, "OWEXA_INVALID_TROVIK_TRIGGER_OUT_ASSIGNMENT_ITEM",
         [] { return wexa_msg_o_invalid_trovik_trigger_out_assignment_item("C:\\p/a b.kbf"); },
         "Cannot use node \"C:\\p/a b.kbf\" as a Trigger Out signal"},
        {268017, MSG_KIND::O, "OWEXA_CANT_CLOSE_TVK_FILE", [] { return wexa_msg_o_cant_close_tvk_file(); },
         "Cannot perform action -- Trovik Logic Analyzer data acquisition is in progress"},
        {268018, MSG_KIND::O, "OWEXA_CANT_DELETE_INSTANCE", [] { return wexa_msg_o_cant_delete_instance(); },
         "Cannot delete an instance while acquisition is in progress"},
        {268019, MSG_KIND::YN, "YNWEXA_UPDATE_VERSION", [] { return wexa_msg_yn_update_version(); },
         "Trovik File contains an instance created in a previous version of the Zelmora software. You must update it to compile the current project with the TVK File. If you need to acquire data from the Kelbit File generated in a previous version, make a copy of the file.  Do you want to update the file?"},
        {268020, MSG_KIND::O, "OWEXA_NEWER_VERSION", [] { return wexa_msg_o_newer_version(); },
         "Trovik File contains an instance created in a newer version of the Zelmora software. You must use a newer version of the Zelmora software to open this file."},
        {268021, MSG_KIND::O, "OWEXA_CLK_CONFLICT", [] { return wexa_msg_o_clk_conflict("C:\\p/a b.kbf"); },
         "Cannot define signal \"C:\\p/a b.kbf\" as both clock signal and Trovik signal -- removing duplicate"},
        {268022, MSG_KIND::O, "OWEXA_CONVERSION_OVER_BOUNDS", [] { return wexa_msg_o_conversion_over_bounds(7); },
         "Value exceeds 7 bit(s) long when converted to binary"},
        {268023, MSG_KIND::O, "OWEXA_NO_NAME", [] { return wexa_msg_o_no_name(); }, "Mnemonic table must have a name"},
        {268024, MSG_KIND::O, "OWEXA_NO_MNEMONIC_NAME", [] { return wexa_msg_o_no_mnemonic_name(); },
         "Mnemonic table entry must contain mnemonic name"},
        {268025, MSG_KIND::O, "OWEXA_NO_VALUE", [] { return wexa_msg_o_no_value(); },
         "Mnemonic entry must contain a value"},
        {268026, MSG_KIND::O, "OWEXA_NOTHING_TO_DELETE", [] { return wexa_msg_o_nothing_to_delete(); },
         "Cannot delete -- no tables exist"},
        {268027, MSG_KIND::O, "OWEXA_LIST_NOT_WRITTEN", [] { return wexa_msg_o_list_not_written(); },
         "Cannot create List File"},
        {268028, MSG_KIND::I, "IWEXA_NO_INSTANCES", [] { return wexa_msg_i_no_instances(); }, "Create an instance"},
        {268029, MSG_KIND::I, "IWEXA_NO_NODES", [] { return wexa_msg_i_no_nodes(); },
         "Add nodes to the current instance"},
        {268030, MSG_KIND::I, "IWEXA_INVALID_JTAG_CONFIGURATION",
         [] { return wexa_msg_i_invalid_jtag_configuration(); }, "Invalid JTAG configuration"},
        {268031, MSG_KIND::I, "IWEXA_READY_TO_ACQUIRE", [] { return wexa_msg_i_ready_to_acquire(); },
         "Ready to acquire"},
        {268032, MSG_KIND::I, "IWEXA_NOT_RUNNING", [] { return wexa_msg_i_not_running(); }, "Not running"},
        {268033, MSG_KIND::I, "IWEXA_ACQUISITION_IN_PROGRESS", [] { return wexa_msg_i_acquisition_in_progress(); },
         "Acquisition in progress"},
        {268034, MSG_KIND::I, "IWEXA_COMPILE_DESIGN", [] { return wexa_msg_i_compile_design(); },
         "Compile the project to continue"},
        {268035, MSG_KIND::I, "IWEXA_REROUTE_DESIGN", [] { return wexa_msg_i_reroute_design(); },
         "Reroute the design to continue"},
        {268036, MSG_KIND::I, "IWEXA_PROGRAM_DEVICE", [] { return wexa_msg_i_program_device(); },
         "Program the device to continue"},
        {268037, MSG_KIND::I, "IWEXA_WAITING_FOR_CLOCK", [] { return wexa_msg_i_waiting_for_clock(); },
         "Waiting for clock"},
        {268038, MSG_KIND::I, "IWEXA_ACQUIRING_PRE_TRIGGER_DATA",
         [] { return wexa_msg_i_acquiring_pre_trigger_data(); }, "Acquiring pre-trigger data"},
        {268039, MSG_KIND::I, "IWEXA_ACQUIRING_POST_TRIGGER_DATA",
         [] { return wexa_msg_i_acquiring_post_trigger_data(); }, "Acquiring post-trigger data"},
        {268040, MSG_KIND::I, "IWEXA_OFFLOADING_DATA", [] { return wexa_msg_i_offloading_data(); },
         "Offloading acquired data"},
        {268041, MSG_KIND::I, "IWEXA_WAITING_FOR_TRIGGER", [] { return wexa_msg_i_waiting_for_trigger(); },
         "Waiting for trigger"},
        {268042, MSG_KIND::I, "IWEXA_POWERUP_WAITING_FOR_CLOCK", [] { return wexa_msg_i_powerup_waiting_for_clock(); },
         "Power-up trigger waiting for clock"},
        {268043, MSG_KIND::I, "IWEXA_POWERUP_WAITING_FOR_TRIGGER",
         [] { return wexa_msg_i_powerup_waiting_for_trigger(); }, "Waiting for power-up trigger"},
        {268044, MSG_KIND::I, "IWEXA_POWERUP_ACQUIRING_PRE_TRIGGER_DATA",
         [] { return wexa_msg_i_powerup_acquiring_pre_trigger_data(); }, "Acquiring power-up pre-trigger data"},
        {268045, MSG_KIND::I, "IWEXA_POWERUP_ACQUIRING_POST_TRIGGER_DATA",
         [] { return wexa_msg_i_powerup_acquiring_post_trigger_data(); }, "Acquiring power-up post-trigger data"},
        {268046, MSG_KIND::I, "IWEXA_POWERUP_OFFLOADING_DATA", [] { return wexa_msg_i_powerup_offloading_data(); },
         "Offloading acquired power-up data"},
        {268047, MSG_KIND::I, "IWEXA_TRIGGER_IN_MET", [] { return wexa_msg_i_trigger_in_met(); },
         "Trigger in conditions met"},
        {268048, MSG_KIND::I, "IWEXA_TRIGGER_LEVEL", [] { return wexa_msg_i_trigger_level(); }, "Trigger level met"},
        {268049, MSG_KIND::I, "IWEXA_WAITING_FOR_JTAG", [] { return wexa_msg_i_waiting_for_jtag(); },
         "Waiting for JTAG"},
        {268050, MSG_KIND::I, "IWEXA_JTAG_READY", [] { return wexa_msg_i_jtag_ready(); }, "JTAG ready"},
        {268051, MSG_KIND::I, "IWEXA_JTAG_RUNNING", [] { return wexa_msg_i_jtag_running(); },
         "Acquisition in progress"},
        {268052, MSG_KIND::I, "IWEXA_JTAG_LOOKING_FOR_DEVICES", [] { return wexa_msg_i_jtag_looking_for_devices(); },
         "Looking for devices"},
        {268053, MSG_KIND::I, "IWEXA_JTAG_PROGRAMMING_DEVICE", [] { return wexa_msg_i_jtag_programming_device(); },
         "Programming device"},
        {268054, MSG_KIND::I, "IWEXA_JTAG_NO_DEVICE_SELECTED", [] { return wexa_msg_i_jtag_no_device_selected(); },
         "No device is selected"},
        {268055, MSG_KIND::I, "IWEXA_JTAG_NO_DEVICES_DETECTED", [] { return wexa_msg_i_jtag_no_devices_detected(); },
         "No devices detected"},
        {268056, MSG_KIND::I, "IWEXA_JTAG_SELECTED_DEVICE_NOT_FOUND",
         [] { return wexa_msg_i_jtag_selected_device_not_found(); }, "Selected device not found"},
        {268057, MSG_KIND::I, "IWEXA_JTAG_COMMUNICATION_ERROR", [] { return wexa_msg_i_jtag_communication_error(); },
         "JTAG communication error"},
        {268058, MSG_KIND::I, "IWEXA_JTAG_COMMUNICATION_BUSY", [] { return wexa_msg_i_jtag_communication_busy(); },
         "JTAG is busy.  Wait until JTAG chain is available."},
        {268059, MSG_KIND::E, "EWEXA_JTAG_ERR_VERSION_DIFF", [] { return wexa_msg_e_jtag_err_version_diff(); },
         "Version not supported"},
        {268060, MSG_KIND::E, "EWEXA_JTAG_ERR_VERSION_MISMATCH", [] { return wexa_msg_e_jtag_err_version_mismatch(); },
         "Instance version mismatch"},
        {268061, MSG_KIND::E, "EWEXA_JTAG_ERR_NO_HARDWARE", [] { return wexa_msg_e_jtag_err_no_hardware(); },
         "Invalid JTAG hardware"},
        {268062, MSG_KIND::E, "EWEXA_JTAG_ERR_HANDWARE_CHANGED", [] { return wexa_msg_e_jtag_err_handware_changed(); },
         "Invalid data received"},
        {268063, MSG_KIND::E, "EWEXA_JTAG_ERR_HANDWARE_BUSY", [] { return wexa_msg_e_jtag_err_handware_busy(); },
         "JTAG communication in use"},
        {268064, MSG_KIND::E, "EWEXA_JTAG_ERR_NO_PXD_NODE", [] { return wexa_msg_e_jtag_err_no_pxd_node(); },
         "Instance not found"},
        {268065, MSG_KIND::E, "EWEXA_JTAG_ERR_JTAG_ERROR", [] { return wexa_msg_e_jtag_err_jtag_error(); },
         "Unexpected JTAG communication error"},
        {268066, MSG_KIND::E, "EWEXA_JTAG_ERR_KBF_INCOMPATIBLE", [] { return wexa_msg_e_jtag_err_kbf_incompatible(); },
         "Not compatible with the device"},
        {268067, MSG_KIND::YN, "YNWEXA_NO_UNDO_SUPPORT", [] { return wexa_msg_yn_no_undo_support(); },
         "This modification to the Trovik File cannot be undone.  Do you still want to continue?"},
        {268068, MSG_KIND::O, "OWEXA_LIMIT_PASSED", [] { return wexa_msg_build<MSG_O>(268068); },
         "Specify a maximum of 2048 nodes in a Trovik instance"},
        {268069, MSG_KIND::O, "OWEXA_DUPLICATE_NAME", [] { return wexa_msg_o_duplicate_name(); },
         "Ignored duplicate name"},
        {268070, MSG_KIND::O, "OWEXA_ZERO_INPUT", [] { return wexa_msg_o_zero_input("C:\\p/a b.kbf"); },
         "Input \"C:\\p/a b.kbf\" is empty"},
        {268071, MSG_KIND::O, "OWEXA_ZERO_INSTANCES", [] { return wexa_msg_build<MSG_O>(268071); },
         "File contains no instances"},
        {268072, MSG_KIND::O, "OWEXA_SUCCESSFUL_EXPORT", [] { return wexa_msg_o_successful_export("C:\\p/a b.kbf"); },
         "Successfully exported data to file \"C:\\p/a b.kbf\""},
        {268073, MSG_KIND::O, "OWEXA_FAILED_EXPORT", [] { return wexa_msg_o_failed_export(); },
         "Cannot export data -- data log contains no data"},
        {268074, MSG_KIND::O, "OWEXA_UNUSED_POST_FITTING_TRIGGERS",
         [] { return wexa_msg_o_unused_post_fitting_triggers("C:\\p/a b.kbf"); },
         "One or more trigger input nodes for instance \"C:\\p/a b.kbf\" are incrementally routed, and all Trigger Levels are set to Advanced. However, the incrementally routed trigger input nodes are not used in any of the Advanced Trigger levels. The Condition for Incrementally Routed Nodes object must be connected to the Result object in at least one Advanced Trigger level."},
        {268075, MSG_KIND::OC, "OCWEXA_OVERWRITE_OR_NOT", [] { return wexa_msg_oc_overwrite_or_not("C:\\p/a b.kbf"); },
         "Mnemonic table \"C:\\p/a b.kbf\" already exists. Do you want to overwrite it?"},
        {268076, MSG_KIND::OC, "OCWEXA_FORCING_ALLOCATE_NODES_TO_MANUAL",
         [] { return wexa_msg_oc_forcing_allocate_nodes_to_manual(); },
         "Setting trigger nodes allocated and data nodes allocated to manual to use Lock mode"},
        {268077, MSG_KIND::O, "OWEXA_SET_ALLOCATE_NODES_POSITIVE",
         [] { return wexa_msg_o_set_allocate_nodes_positive(); },
         "Set either trigger nodes allocated or data nodes allocated to a value greater than zero to allow only incremental route changes"},
        {268078, MSG_KIND::YN, "YNWEXA_START_OF_DOCUMENT_REACHED",
         [] { return wexa_msg_yn_start_of_document_reached(); },
         "Reached start of document. Do you want to continue searching from end of document?"},
        {268079, MSG_KIND::YN, "YNWEXA_END_OF_DOCUMENT_REACHED", [] { return wexa_msg_yn_end_of_document_reached(); },
         "Reached end of document. Do you want to continue searching from start of document?"},
        {268080, MSG_KIND::YNC, "YNCWEXA_ENABLE_CURRENT_TROVIK_FILE_ON_SAVE",
         [] { return wexa_msg_ync_enable_current_trovik_file_on_save("C:\\p/a b.kbf"); },
         "Do you want to enable Trovik File \"C:\\p/a b.kbf\" for the current project?"},
        {268160, MSG_KIND::YNC, "YNCWEXA_RECOMPILE_BEFORE_RUN", [] { return wexa_msg_ync_recompile_before_run(); },
         "The design has changed. Do you wish to recompile before running the logic analyzer?"},
        {268081, MSG_KIND::O, "OWEXA_FILE_NOT_FOUND", [] { return wexa_msg_o_file_not_found("C:\\p/a b.kbf"); },
         "Cannot find Trovik File \"C:\\p/a b.kbf\""},
        {268082, MSG_KIND::O, "OWEXA_INVALID_TVK_FILE_STRUCTURE",
         [] { return wexa_msg_o_invalid_tvk_file_structure("C:\\p/a b.kbf"); },
         "Invalid Trovik File \"C:\\p/a b.kbf\""},
        {268083, MSG_KIND::I, "IWEXA_PARAMETER_SHIFT_TYPE", [] { return wexa_msg_i_parameter_shift_type(); },
         "Specifies the format of the shifter. The default value is \"Logical\". The sign bit is extended for \"Arithmetic\". For a \"Logical\" right shift, zeros are always shifted into the MSB."},
        {268084, MSG_KIND::I, "IWEXA_PARAMETER_SHIFT_DISTANCE", [] { return wexa_msg_i_parameter_shift_distance(); },
         "Specifies the number of positions to shift the data[] input in the direction specified by the direction port."},
        {268085, MSG_KIND::I, "IWEXA_PARAMETER_PIPELINE", [] { return wexa_msg_i_parameter_pipeline(); },
         "Specifies the number of clock cycles of latency associated with the result[] output. A value of zero indicates that no latency exists, and that a purely combinational function will be instantiated. You can increase performance of this parameter by specifying a value of three or less. This parameter does not change the logic function. The pipeline will be automatically applied to the rest of the objects in the advanced trigger condition during implementation of the advanced trigger condition."},
        {268086, MSG_KIND::I, "IWEXA_PARAMETER_COMPARISON_TYPE", [] { return wexa_msg_i_parameter_comparison_type(); },
         "Specifies the comparison type used when comparing inputs. For example, Greater Than defines input a > input b."},
        {268087, MSG_KIND::I, "IWEXA_PARAMETER_SIGNED_COMPARISON_TYPE",
         [] { return wexa_msg_i_parameter_signed_comparison_type(); },
         "Specifies whether the inputs to the comparison will be signed or unsigned integers."},
        {268088, MSG_KIND::I, "IWEXA_PARAMETER_PATTERN", [] { return wexa_msg_i_parameter_pattern(); },
         "Specifies the pattern used to compare with inputs. Create patterns using the following legal characters: 1=High, 0=Low, H=High, L=Low, R=Rising Edge, F=Falling Edge, E=Either Edge, X=Don't Care."},
        {268089, MSG_KIND::I, "IWEXA_PARAMETER_BUS_DISPLAY_FORMAT",
         [] { return wexa_msg_i_parameter_bus_display_format(); },
         "Specifies the radix of the Bus Value parameter setting."},
        {268090, MSG_KIND::I, "IWEXA_PARAMETER_BIT_ORDER", [] { return wexa_msg_i_parameter_bit_order(); }, "Specifies the bit order used to concatenate the bus value. The bit order is from top to bottom among the objects connected to the Bus object in the Advanced Trigger Condition Editor. For example, the LSB to MSB setting specifies that the top-most, first bit connected to the Bus object in the Advanced Trigger Condition Editor is the least significant bit."},
        {268091, MSG_KIND::I, "IWEXA_PARAMETER_DATA_DELAY", [] { return wexa_msg_i_parameter_data_delay(); },
         "Specifies the number of acquisition clock cycles prior to the current acquisition clock cycle to sample the value of the signal."},
        {268092, MSG_KIND::I, "IWEXA_PARAMETER_BUS_VALUE", [] { return wexa_msg_i_parameter_bus_value(); },
         "Specifies the bus value. The radix of the bus value can be specified using the Bus Radix parameter."},
        {268093, MSG_KIND::I, "IWEXA_PARAMETER_BUS_NAME", [] { return wexa_msg_i_parameter_bus_name(); },
         "Specifies the original node name of the bus generated by the Compiler."},
        {268094, MSG_KIND::I, "IWEXA_PARAMETER_BIT_VALUE", [] { return wexa_msg_i_parameter_bit_value(); },
         "Specifies the bit value."},
        {268095, MSG_KIND::I, "IWEXA_PARAMETER_SHIFT_DIRECTION", [] { return wexa_msg_i_parameter_shift_direction(); },
         "Specifies the direction to shift the data[] input. Left specifies a shift towards the MSB. Right specifies a shift towards the LSB."},
        {268096, MSG_KIND::I, "IWEXA_PARAMETER_BITWISE_OPERATOR_TYPE",
         [] { return wexa_msg_i_parameter_bitwise_operator_type(); }, "Specifies the bitwise operator type."},
        {268097, MSG_KIND::I, "IWEXA_PARAMETER_LOGICAL_OPERATOR_TYPE",
         [] { return wexa_msg_i_parameter_logical_operator_type(); }, "Specifies the logical operator type."},
        {268098, MSG_KIND::I, "IWEXA_PARAMETER_REDUCTION_OPERATOR_TYPE",
         [] { return wexa_msg_i_parameter_reduction_operator_type(); }, "Specifies the reduction operator type."},
        {268099, MSG_KIND::I, "IWEXA_PARAMETER_COUNTER_TYPE", [] { return wexa_msg_i_parameter_counter_type(); },
         "Specifies the type of counter in the Advanced Trigger condition. The default type is \"Event\". The \"Continuous\" counter type counts consecutive high values. The \"Event\" counter type counts sequential high values. The \"State\" counter type counts low to high transitions."},
        {268100, MSG_KIND::I, "IWEXA_PARAMETER_COUNTER_WIDTH", [] { return wexa_msg_i_parameter_counter_width(); },
         "This message specifies the maximum number of events that can be specified for the Counter Value setting. The maximum number of events must be between 1 and 2^31-1. The default value is 255."},
        {268101, MSG_KIND::I, "IWEXA_PARAMETER_COUNTER_VALUE", [] { return wexa_msg_i_parameter_counter_value(); },
         "Specifies the number of events that must occur before the Counter object triggers. The default value is 1. The Counter Value setting cannot exceed the Max Counter Value setting."},
        {268102, MSG_KIND::I, "IWEXA_PARAMETER_COUNTER_HOLD", [] { return wexa_msg_i_parameter_counter_hold(); },
         "Specifies whether or not the output stays high after reaching the maximum counter value."},
        {268103, MSG_KIND::O, "OWEXA_TROVIK_NOT_SUPPORTED", [] { return wexa_msg_o_trovik_not_supported(); },
         "Trovik is not supported for the currently selected device"},
        {268104, MSG_KIND::O, "OWEXA_PLUGIN_MISSING_NODE_NAMES", [] { return wexa_msg_o_plugin_missing_node_names(); },
         "The Add Nodes with Plug-In command could not be completed because you need to run an Analysis and Elaboration first."},
        {268105, MSG_KIND::O, "OWEXA_PLUGIN_ADD_NODES_FAILED", [] { return wexa_msg_build<MSG_O>(268105); },
         "The Add Nodes with Plug-In command could not be completed because the nodes couldn't be added to the current design."},
        {268106, MSG_KIND::O, "OWEXA_PLUGIN_MISSING_HIERARCHY", [] { return wexa_msg_o_plugin_missing_hierarchy(); },
         "The Add Nodes with Plug-In command could not be completed because the selected IP could not be found in the current design."},
        {268107, MSG_KIND::O, "OWEXA_PLUGIN_MEM_NODES_EXCLUSION", [] { return wexa_msg_build<MSG_O>(268107); },
         "The selected member nodes of the bus added with Plug-In command are excluded from this operation.  Please select a bus node of this type only."},
        {268108, MSG_KIND::O, "OWEXA_OLD_INCREMENTAL_ROUTE_USED",
         [] { return wexa_msg_o_old_incremental_route_used(); },
         "The incremental routing feature is used in this TVK file.  The current release of the Zelmora software no longer supports this feature.  If the TVK file contains log entries, please read the system message for all entries affected."},
        {268109, MSG_KIND::W, "WWEXA_OLD_INCREMENTAL_ROUTE_USED_SYS",
         [] { return wexa_msg_w_old_incremental_route_used_sys("inst_0", "set_1", "trig_2"); },
         "The incremental routing feature is used in the instance: inst_0, the signal set: set_1, and the trigger: trig_2.  The current release of the Zelmora software no longer supports this feature."},
        {268110, MSG_KIND::O, "OWEXA_FIND_BUS_VALUE_NO_BUS_SELECTED", [] { return wexa_msg_build<MSG_O>(268110); },
         "Please select a bus before using the Find Bus Value command."},
        {268111, MSG_KIND::O, "OWEXA_FIND_BUS_VALUE_NO_BUS_DATA",
         [] { return wexa_msg_o_find_bus_value_no_bus_data(); }, "Bus data not found."},
        {268112, MSG_KIND::O, "OWEXA_FIND_BUS_VALUE_NOT_FOUND", [] { return wexa_msg_build<MSG_O>(268112); },
         "Bus value not found."},
        {268113, MSG_KIND::YN, "YNWEXA_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT",
         [] { return wexa_msg_yn_pre_synthesis_invalid_top_partition_assignment(); },
         "Do you want to set the netlist type of the Top partition to Source File since you are adding pre-synthesis nodes? See the Messages window for more information."},
        {268114, MSG_KIND::YN, "YNWEXA_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS",
         [] { return wexa_msg_yn_pre_synthesis_invalid_partition_assignments(); },
         "Do you want to set the netlist type of the corresponding partition to Source File since you are adding pre-synthesis nodes? See the Messages window for more information."},
        {268115, MSG_KIND::I, "IWEXA_PRE_SYNTHESIS_VALID_PARTITION_LIST",
         [] { return wexa_msg_i_pre_synthesis_valid_partition_list(); },
         "The netlist type of the partitions of the following nodes have been set to Source File."},
        {268116, MSG_KIND::I, "IWEXA_PRE_SYNTHESIS_VALID_PARTITION_ITEM",
         [] { return wexa_msg_i_pre_synthesis_valid_partition_item("C:\\p/a b.kbf"); },
         "Pre-synthesis node \"C:\\p/a b.kbf\""},
        {268117, MSG_KIND::O, "OWEXA_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED",
         [] { return wexa_msg_o_pre_synthesis_partition_not_supported(); },
         "Could not set the netlist type of the corresponding partition to Source File. See the Messages window for more information."},
        {268118, MSG_KIND::YN, "YNWEXA_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT",
         [] { return wexa_msg_yn_post_fitting_invalid_top_partition_assignment(); },
         "Do you want to set the Netlist Type of the Top partition to Post-Fit since you are adding post-fitting nodes? See the Messages window for more information."},
        {268119, MSG_KIND::YN, "YNWEXA_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS",
         [] { return wexa_msg_yn_post_fitting_invalid_partition_assignments(); },
         "Do you want to set the Netlist Type of the corresponding partition to Post-Fit since you are adding post-ftting nodes? See the Messages window for more information."},
        {268120, MSG_KIND::I, "IWEXA_POST_FITTING_VALID_PARTITION_LIST",
         [] { return wexa_msg_i_post_fitting_valid_partition_list(); },
         "The netlist type of the partitions of the following nodes have been set to Post-Fit or Post-Fit (Import-based)."},
        {268121, MSG_KIND::I, "IWEXA_POST_FITTING_VALID_PARTITION_ITEM",
         [] { return wexa_msg_i_post_fitting_valid_partition_item("C:\\p/a b.kbf"); },
         "Post-fitting node \"C:\\p/a b.kbf\""},
        {268122, MSG_KIND::O, "OWEXA_POST_FITTING_PARTITION_NOT_SUPPORTED",
         [] { return wexa_msg_o_post_fitting_partition_not_supported(); },
         "Could not set the Netlist Type of the corresponding partition to Post-Fit or Post-Fit (Import-based). See the Messages window for more information."},
        {268123, MSG_KIND::O, "OWEXA_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE",
         [] { return wexa_msg_o_state_based_storage_qualifier_not_available(); },
         "The state-based storage qualifier is only available when using the state-based trigger flow control."},
        {268124, MSG_KIND::O, "OWEXA_NO_BUS_NODE_ALLOWED", [] { return wexa_msg_o_no_bus_node_allowed(); },
         "Cannot choose a bus.  Please select a single bit node instead."},
        {268126, MSG_KIND::O, "OWEXA_VALUE_OUT_OF_RANGE", [] { return wexa_msg_o_value_out_of_range("0", "255"); },
         "Enter a value between 0 and 255"},
        {268127, MSG_KIND::YN, "YNWEXA_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS",
         [] { return wexa_msg_yn_post_fitting_invalid_other_partition_assignments(); },
         "Do you want to set the Netlist Type of all the other partitions to Post-Fit?"},
        {268128, MSG_KIND::W, "WWEXA_TOO_MANY_TIME_BARS",
         [] { return wexa_msg_w_too_many_time_bars("inst0", 101, 100); },
         "Instance \"inst0\" stores 101 time bars but at most 100 can be shown -- no time bars were restored"},
        {268130, MSG_KIND::W, "WWEXA_PLUGIN_NOT_LOADED",
         [] { return wexa_msg_w_plugin_not_loaded("/p/libpxd_wex_a.so", "no such file"); },
         "The plug-in \"/p/libpxd_wex_a.so\" is not used because it cannot be loaded: no such file"},
        {268131, MSG_KIND::W, "WWEXA_PLUGIN_WRONG_VERSION", [] { return wexa_msg_w_plugin_wrong_version("/p/b.so"); },
         "The plug-in \"/p/b.so\" is not used because it does not report version 3 of the plug-in interface."},
        {268132, MSG_KIND::W, "WWEXA_PLUGIN_MISSING_FUNCTION",
         [] { return wexa_msg_w_plugin_missing_function("/p/c.so", "plugin_close"); },
         "The plug-in \"/p/c.so\" is not used because it does not export the function plugin_close."},
        {268133, MSG_KIND::W, "WWEXA_PLUGIN_OPEN_FAILED", [] { return wexa_msg_w_plugin_open_failed("/p/d.so"); },
         "The plug-in \"/p/d.so\" is not used because it could not be opened."},
        {268134, MSG_KIND::W, "WWEXA_PLUGIN_INVALID_OUTPUT",
         [] { return wexa_msg_w_plugin_invalid_output("FIFO", "plugin_open"); },
         "The plug-in \"FIFO\" returned data from plugin_open that is not valid (a missing text, a count out of range or a text without its end); the data is not used."},
        {268135, MSG_KIND::W, "WWEXA_MNEMONIC_ENTRY_NOT_ADDED",
         [] { return wexa_msg_w_mnemonic_entry_not_added("states", "IDLE", "01"); },
         "The mnemonic table \"states\" already has an entry with the symbol or the value of \"IDLE\" = 01; the first entry is kept."},
        {268140, MSG_KIND::E, "EWEXA_SETUP_FILE_NOT_READ",
         [] { return wexa_msg_e_setup_file_not_read("/d/a.tvk: line 3: unexpected end of file"); },
         "The setup file cannot be read: /d/a.tvk: line 3: unexpected end of file"},
        {268141, MSG_KIND::E, "EWEXA_DEVICE_DATA_NOT_READ",
         [] { return wexa_msg_e_device_data_not_read("inst0", "/d/a.vcd:9: unknown identifier code '?'"); },
         "Invalid data received for instance \"inst0\": /d/a.vcd:9: unknown identifier code '?'"},
        {268150, MSG_KIND::O, "OWEXA_NODE_FINDER_NOT_AVAILABLE",
         [] { return wexa_msg_o_node_finder_not_available("cannot load libdravelq.so"); },
         "Cannot open the Node Finder -- cannot load libdravelq.so"},
        {268170, MSG_KIND::O, "OWEXA_EXPORT_NOT_WRITTEN",
         [] { return wexa_msg_o_export_not_written("/d/out.csv", "No space left on device"); },
         "Cannot write the file \"/d/out.csv\" -- No space left on device"},
        {268171, MSG_KIND::O, "OWEXA_EXPORT_IMAGE_TOO_LARGE",
         [] { return wexa_msg_o_export_image_too_large(32765, 70000); },
         "Cannot export a picture of 32765 x 70000 pixels -- it is larger than a picture can be"},
        {268172, MSG_KIND::O, "OWEXA_EXPORT_NO_FILE_NAME", [] { return wexa_msg_o_export_no_file_name(); },
         "Enter the name of the file to export the data to"},
        {268180, MSG_KIND::O, "OWEXA_BUS_VALUE_TOO_LONG", [] { return wexa_msg_o_bus_value_too_long(2048, 2049); },
         "A bus value can have at most 2048 characters, but the value typed has 2049; the trigger condition is not changed."},
        {268181, MSG_KIND::O, "OWEXA_ROW_LIMIT_PASSED", [] { return wexa_msg_o_row_limit_passed(4096); },
         "A node list can have at most 4096 rows; the rows that did not fit were not copied."},
        {268185, MSG_KIND::O, "OWEXA_LIST_FILE_NOT_WRITTEN",
         [] { return wexa_msg_o_list_file_not_written("/d/a_inst.txt", "Permission denied"); },
         "The list file \"/d/a_inst.txt\" cannot be written: Permission denied"},
        {268186, MSG_KIND::O, "OWEXA_LIST_FILE_NOT_SHOWN",
         [] { return wexa_msg_o_list_file_not_shown("/d/a_inst.txt", "No such file or directory"); },
         "The list file \"/d/a_inst.txt\" was written but cannot be shown: No such file or directory"},
        {268187, MSG_KIND::YN, "YNWEXA_PRINT_MANY_PAGES", [] { return wexa_msg_yn_print_many_pages(4370); },
         "The print has 4370 pages. Do you want to print all of them?"},
        {268188, MSG_KIND::O, "OWEXA_PRINT_FAILED",
         [] { return wexa_msg_o_print_failed("cannot write /d/print.pdf: File too large"); },
         "The print failed -- cannot write /d/print.pdf: File too large"},
        {268190, MSG_KIND::O, "OWEXA_HELP_NOT_AVAILABLE",
         [] { return wexa_msg_o_help_not_available("cannot load libtelvaq.so"); },
         "Cannot show the help -- cannot load libtelvaq.so"},
        {268200, MSG_KIND::O, "OWEXA_EMPTY_NAME", [] { return wexa_msg_o_empty_name(); },
         "A name cannot be empty -- the name is not changed"},
        {268201, MSG_KIND::O, "OWEXA_NAME_TOO_LONG", [] { return wexa_msg_o_name_too_long(255); },
         "A name can have at most 255 characters -- the name is not changed"},
        {268202, MSG_KIND::O, "OWEXA_CANNOT_DELETE_ACTIVE_ITEM", [] { return wexa_msg_o_cannot_delete_active_item(); },
         "Cannot delete the signal set or trigger that the instance uses -- make another one active first"},
        {268220, MSG_KIND::E, "EWEXA_RUN_NOT_STARTED",
         [] { return wexa_msg_e_run_not_started("no JTAG hardware or device chosen"); },
         "The acquisition was not started: no JTAG hardware or device chosen"},
        {268221, MSG_KIND::W, "WWEXA_COMPILED_DESIGN_DIFFERS",
         [] { return wexa_msg_w_compiled_design_differs("instance \"a\" is not in the compiled design"); },
         "The compiled design does not match the setup: instance \"a\" is not in the compiled design"},
        {268222, MSG_KIND::W, "WWEXA_RUN_AFTER_COMPILATION", [] { return wexa_msg_w_run_after_compilation(); },
         "The acquisition was not started: the design is compiled again first; run the acquisition when the "
         "compilation is done"},
        {268225, MSG_KIND::W, "WWEXA_ACQUISITION_WITHOUT_DATA",
         [] { return wexa_msg_w_acquisition_without_data("inst0", "no dump at /d/x.vcd"); },
         "The acquisition of instance \"inst0\" captured no data -- no dump at /d/x.vcd"},
        {268240, MSG_KIND::O, "OWEXA_STATE_MACHINE_DUMP", [] { return wexa_msg_o_state_machine_dump("fsm name: a"); },
         "fsm name: a"},
        {268241, MSG_KIND::W, "WWEXA_STATE_MACHINE_NOT_READ",
         [] { return wexa_msg_w_state_machine_not_read("u1|fsm", "no such name"); },
         "The design database does not hold the state machine u1|fsm as it lists it (no such name) -- it is left out"},
        {268242, MSG_KIND::W, "WWEXA_KEYPOINTS_NOT_READ",
         [] { return wexa_msg_w_keypoints_not_read("/d/rev.map.vtr:2: unknown statement \"x\""); },
         "Cannot read the keypoint database /d/rev.map.vtr:2: unknown statement \"x\" -- the post-fitting state machines "
         "are not listed"},
        {268250, MSG_KIND::O, "OWEXA_NO_DESIGN_FILE", [] { return wexa_msg_o_no_design_file("top|u1|q"); },
         "The design database does not say in which design file top|u1|q is declared"},
        {268251, MSG_KIND::O, "OWEXA_DESIGN_FILE_NOT_SHOWN",
         [] { return wexa_msg_o_design_file_not_shown("top|q", "cannot open /d/q.v: no such file"); },
         "Cannot show the design file of top|q -- cannot open /d/q.v: no such file"},
};

// Past every number the catalogue may hold.
const int CATALOGUE_SCAN_END = 1000000;

bool is_posted(MSG_KIND kind) { return kind == MSG_KIND::E || kind == MSG_KIND::I || kind == MSG_KIND::W; }

}  // namespace

// Works in two directions. The loop over the table proves that each row can be built and looked up
// with the listed values, and the scan after it proves that the catalogue has no number without a
// row. Adding a message to the catalogue therefore fails here until a row is added, and removing
// one fails until its row goes.
TEST(WexaMsgs, EveryMessageHasItsNumberKindIdAndText)
{
  // Filled by the loop over the table and then used as the reference for the scan. It has to be
  // complete before the scan starts, or listed numbers would be reported as unexpected.
  std::set<int> numbers;
  for (const CATALOGUE_ROW& row : CATALOGUE)
  {
    // Adds the row's number to each failure reported inside this pass of the loop. The checks
    // below are the same for every row, so without it a failure would not tell which message it
    // belongs to.
    SCOPED_TRACE(row.m_number);
    // insert() returns a pair whose second part is false when the number was in the set already. A
    // row copied with its old number, say a second 268071, is caught here; the set alone would
    // swallow it without a trace.
    EXPECT_TRUE(numbers.insert(row.m_number).second) << "listed twice";
    // Takes over the message the factory made, so it is deleted at the end of each pass, also when
    // the assertion on the next line leaves the test early.
    std::unique_ptr<MSG_BASE> msg(row.m_make());
    // An assertion and not an expectation, because the lines below call methods through the
    // pointer. When it fails, the test function returns at once, so the remaining rows and the
    // scan of the catalogue do not run.
    ASSERT_NE(msg, nullptr);
    EXPECT_FALSE(msg->is_null());
    EXPECT_EQ(msg->get_number(), row.m_number);
    EXPECT_EQ(msg->get_kind(), row.m_kind);
    EXPECT_EQ(msg->get_id(), row.m_id);
    // The expected text is read as UTF-8 and compared as a QString. A long literal may be split
    // over two source lines, as for 268222, because the compiler joins neighbouring literals into
    // one string before the comparison.
    EXPECT_EQ(msg->get_text(), QString::fromUtf8(row.m_text));
    // The lookup below is only expected to succeed, not asserted, so the comparison after it runs
    // even if the lookup returns false. The start value makes sure that a defined value is
    // compared in that case.
    MSG_KIND kind = MSG_KIND::O;
    // Asks the catalogue for the kind by number alone, without the message object. Together with
    // the get_kind() check above, it ties the class a factory builds to the kind stored under the
    // number, so the two cannot drift apart unnoticed.
    EXPECT_TRUE(wexa_msg_kind(row.m_number, &kind));
    EXPECT_EQ(kind, row.m_kind);
  }
  // The catalogue holds the messages of this table and no others.
  for (int n = 0; n < CATALOGUE_SCAN_END; ++n)
    if (wexa_msg_kind(n, nullptr) != (numbers.count(n) == 1))
      ADD_FAILURE() << n << (numbers.count(n) ? " is missing from the catalogue" : " is in the catalogue, not here");
  // 268125 lies in a gap: the table goes from 268124 to 268126. A number without a message must
  // give a null pointer and not an empty string, so a caller can tell that it is unknown. The kind
  // lookup on the next line has to return false for the same number; its second argument may be
  // null when only the presence of a number is asked for.
  EXPECT_EQ(wexa_msg_source_text(268125), nullptr);
  EXPECT_FALSE(wexa_msg_kind(268125, nullptr));
}

TEST(WexaMsgs, SuppressionEmptiesOnlyInformationAndWarnings)
{
  // A loop of its own, so that all the numbers are suppressed before the first message is built
  // below. The setting lives in the default index, which is shared by the whole process and not
  // owned by this test; nothing in this body takes it back.
  for (const CATALOGUE_ROW& row : CATALOGUE)
    MSG_INDEX::get_default_index()->set_suppressed(row.m_number, true);
  for (const CATALOGUE_ROW& row : CATALOGUE)
  {
    SCOPED_TRACE(row.m_number);
    std::unique_ptr<MSG_BASE> msg(row.m_make());
    // Written out here from the kind in the table, so that the test does not ask the code under
    // test which kinds it treats as suppressible. If another kind becomes suppressible, this line
    // has to change with it.
    const bool suppressible = row.m_kind == MSG_KIND::I || row.m_kind == MSG_KIND::W;
    EXPECT_EQ(msg->is_null(), suppressible);
    if (suppressible)
    {
      // The kind survives suppression while the text and the number do not. Code that chooses its
      // path by the kind of a message therefore still works with an emptied one.
      EXPECT_EQ(msg->get_kind(), row.m_kind);
      EXPECT_TRUE(msg->get_text().isEmpty());
      // An emptied message reports 0 and not its own number, so code that receives one cannot tell
      // from get_number() which message it was. The number in the trace above comes from the row
      // for that reason.
      EXPECT_EQ(msg->get_number(), 0);
      static_cast<MSG_POSTED*>(msg.get())->post();
    }
    else
      EXPECT_EQ(msg->get_text(), QString::fromUtf8(row.m_text));
  }
  // Covers all the post() calls of the loop together. It also shows that building a message does
  // not post it, since the E messages were built above with their text intact and still left no
  // record. The sink has to be empty when the test starts.
  EXPECT_TRUE(wexa_test::sink().records().empty());
}

// Compares three sources: a list of posted numbers written out here, the kinds in the table, and
// the register itself. A wrong kind in a row is thus found even if the register has the same
// mistake. The body builds no message, so the registration cannot depend on a message being built
// in this test.
TEST(WexaMsgs, PostedNumbersAreRegisteredWithTheirKinds)
{
  std::set<int> posted;
  // The posted numbers that stand alone or in short runs between messages of other kinds. 268002
  // to 268004 are warnings, for example, while 268005 and 268006 are O messages and must stay out.
  // The longer unbroken runs follow as loops.
  for (int n : {268002, 268003, 268004, 268007, 268009, 268013, 268014, 268109, 268115, 268116, 268120, 268121, 268128,
                268140, 268141, 268220, 268221, 268222, 268225, 268241, 268242})
    posted.insert(n);
  // The bounds of this loop and the two after it are inclusive. This one adds the six warnings
  // 268130 to 268135; the numbers next to it, 268129 and 268136, have no row in the table.
  for (int n = 268130; n <= 268135; ++n)
    posted.insert(n);
  for (int n = 268028; n <= 268066; ++n)
    posted.insert(n);
  for (int n = 268083; n <= 268102; ++n)
    posted.insert(n);
  // Collected while the rows are checked and used twice afterwards: to find a number in the posted
  // list that has no row, and to limit the last scan to numbers the loop has not looked at.
  std::set<int> listed;
  for (const CATALOGUE_ROW& row : CATALOGUE)
  {
    SCOPED_TRACE(row.m_number);
    listed.insert(row.m_number);
    // Fails in either direction: for a posted kind whose number is not in the list above, and for
    // a number in the list whose row has another kind. Row 268005 is an O and absent from the
    // list, so both sides are false and the check passes.
    EXPECT_EQ(is_posted(row.m_kind), posted.count(row.m_number) == 1);
    // Translates the kind of the row into the constant the register uses. A kind that is not
    // posted gives -1, which is the answer expected for a number that is not registered. So 268059
    // expects MSG_POST_ERROR, 268028 expects MSG_POST_INFORMATION, and the question 268067 expects
    // -1.
    const int expected = row.m_kind == MSG_KIND::E   ? MSG_POST_ERROR
                         : row.m_kind == MSG_KIND::I ? MSG_POST_INFORMATION
                         : row.m_kind == MSG_KIND::W ? MSG_POST_WARNING
                                                     : -1;
    // Checks the exact kind and not just the presence of the number, so a warning registered as
    // information fails. For O, OC, YN and YNC rows the same line proves that the number is not
    // registered at all.
    EXPECT_EQ(msg_registered_kind(row.m_number), expected);
  }
  // Every posted number is in the table, and nothing else is registered.
  for (int n : posted)
    EXPECT_EQ(listed.count(n), 1u) << n;
  // Listed numbers are skipped because the loop over the table has already compared them with an
  // exact value. What remains must give -1 throughout. A failure is added for each stray number
  // and the scan goes on, so one run shows them all.
  for (int n = 0; n < CATALOGUE_SCAN_END; ++n)
    if (listed.count(n) == 0 && msg_registered_kind(n) != -1)
      ADD_FAILURE() << n << " is registered but not in the catalogue";
}

// The class given as template argument must belong to the kind stored under the number. The
// compiler cannot check this, as the number is an ordinary run-time value, so the function checks
// it when called. The test takes one matching pair and the two ways to fail: a known number with
// the wrong class, and an unknown number.
TEST(WexaMsgs, BuildingInPlaceChecksTheKind)
{
  // The matching case: the number belongs to an O message and the class is MSG_O. The caller owns
  // the result, as with the factories in the table.
  std::unique_ptr<MSG_O> ok(wexa_msg_build<MSG_O>(WEXA_MSG_ZERO_INSTANCES));
  EXPECT_EQ(ok->get_text(), QStringLiteral("File contains no instances"));
  // The number is known, so the first half of the condition holds and the comparison of the kinds
  // fails, O against YN. The expected string is the text of the failing condition, so rewording
  // that condition means changing it here too. The delete frees the message if the check should
  // ever let one through.
  EXPECT_INTERNAL_ERROR(delete wexa_msg_build<MSG_YN>(WEXA_MSG_ZERO_INSTANCES), "def != NULL && def->m_kind == kind");
  // Here the number has no definition, so the first half of the same condition already fails. The
  // order of the halves matters: the null test must come first, because the second half reads the
  // kind through that pointer.
  EXPECT_INTERNAL_ERROR(delete wexa_msg_build<MSG_O>(268125), "def != NULL && def->m_kind == kind");
}

namespace
{

// A message that says when it is deleted.
template <class BASE>
class TRACED : public BASE
{
public:
  // Takes the raw form of a message, the text and the id with a slash between them: "Look
  // out/WWEXA_TEST_LOOK" is later recorded as "Look out". The number should be one whose kind fits
  // BASE, as 268076 does for MSG_OC. The flag is only stored here and not reset, so the caller
  // must set it to false first.
  TRACED(int number, const char* text, bool* deleted) : m_deleted(deleted)
  {
    // The calls go through this-> because BASE is a template parameter: without it the compiler
    // does not look for the names in the base class and rejects the code.
    this->fill_args(text);
    // Gives the message a catalogue number while its text stays the one passed in. The responder
    // and the sink can then be checked by number, and the text still shows that it was this very
    // object that was handled.
    this->set_id(number);
  }
  // Runs also when the message is deleted through a pointer to its base class, which is how the
  // functions under test hold it. The override makes the compiler insist that the base destructor
  // is virtual; without that, the flag would not be set reliably.
  ~TRACED() override { *m_deleted = true; }

private:
  // Points at a variable of the test and is not owned. The variable has to outlive the message,
  // because the destructor writes through the pointer.
  bool* m_deleted;
};

}  // namespace

// wexa_ask and wexa_show take ownership of the message they are given, so callers can pass a new
// object directly and must not touch or delete it afterwards. The test goes through three cases: a
// question with an answer, a message that is shown and confirmed, and a warning that is only
// posted.
TEST(WexaMsgs, ShowAndAskDeleteWhatTheyShow)
{
  bool deleted = false;
  // The answer has to be set up before the call, since wexa_ask returns it directly. It is given
  // for one number, which must be the one the message carries.
  wexa_test::responder().expect(268076, MSG_ANSWER_CANCEL);
  // Cancel must come back as the result, which shows that the answer is handed through to the
  // caller. The message is deleted by then, so the result cannot be something read from it later.
  EXPECT_EQ(wexa_ask(new TRACED<MSG_OC>(268076, "Force?/OCWEXA_TEST_FORCE", &deleted)), MSG_ANSWER_CANCEL);
  EXPECT_TRUE(deleted);

  // Reset before each case, as the flag is still true from the case before; otherwise the check
  // after the next call would pass even if nothing was deleted.
  deleted = false;
  // An O message also waits for an answer, though wexa_show does not return it to the test. The
  // only button answer it is given here is OK.
  wexa_test::responder().expect(268071, MSG_ANSWER_OK);
  wexa_show(new TRACED<MSG_O>(268071, "Nothing here/OWEXA_TEST_NOTHING", &deleted));
  EXPECT_TRUE(deleted);

  deleted = false;
  // A W message takes the other way through the same function: it is posted to the sink, and no
  // answer is prepared for it. Its number must not be suppressed here, since the record checked
  // below is expected to hold its text.
  wexa_show(new TRACED<MSG_W>(268002, "Look out/WWEXA_TEST_LOOK", &deleted));
  EXPECT_TRUE(deleted);
  // Stops the test if the count is wrong, because the lines below read the first record and there
  // might be none. Exactly one record also means that the two messages answered by the responder
  // did not reach the sink.
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  EXPECT_EQ(wexa_test::sink().records()[0].m_number, 268002);
  // The text is the one given to TRACED and not the catalogue text of 268002, and the slash and
  // the id after it are gone. The record is read after the message was deleted, so the sink must
  // hold a text of its own.
  EXPECT_EQ(wexa_test::sink().records()[0].m_text, QStringLiteral("Look out"));
}
