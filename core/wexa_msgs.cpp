/*
 * Turns message numbers into message objects and shows them. Each message has a catalogue entry
 * with its kind and source text, and a small function that gives the number, the message class and
 * the arguments. These functions go through make, which checks the class against the catalogue and
 * fills in the text, or through make_posted, which first asks whether the user has suppressed the
 * number. The caller hands the result to wexa_show or wexa_ask, which delete it after use. When
 * the library is loaded, the numbers of the posted kinds are registered with the message index.
 */
#include "core/wexa_msgs.h"

#include "base/wexa_internal_error.h"

#include <pirnol/msg_index.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace
{

// One catalogue entry. Entries must stand in ascending order of number, because find_def searches
// by halving; an entry out of place may not be found, and making its message then fails the kind
// check.
struct WEXA_MSG_DEF
{
  int m_number;
  // Must agree with the class that the message's function makes. The disagreement shows only at
  // run time, when that message is first made.
  MSG_KIND m_kind;
  // The text, then a slash and the id, which begins with the letters of the kind. Placeholders are
  // numbered from 1 in argument order: %1!s! takes a text, %2!d! a whole number. Changing their
  // number or type means changing the function that passes the arguments.
  const char* m_source;
};

// By number. Texts and ids are the product's own, misspellings included.
// clang-format off
const WEXA_MSG_DEF WEXA_MSG_CATALOGUE[] = {
    {11974, MSG_KIND::O, "You openned a Trovik file of which content was automatically stripped by Zelmora upon compilation.  The file name is restored back to its original name when you save this file./OWEXA_AUTO_RENAME_STRIPPED"},
    {11975, MSG_KIND::O, "The file with the same name is open already.  Please close the open file before openning this file/OWEXA_AUTO_RENAME_STRIPPED_ERR"},
    {268000, MSG_KIND::O, "Cannot save to the file that is currently open in the Zelmora software.  This file is not saved.  Please save as a different file name./OWEXA_SAVE_TO_OPEN_FILE"},
    {268001, MSG_KIND::O, "Cannot save file.  Please save as a different file name or to a different path./OWEXA_CANNOT_SAVE"},
    {268002, MSG_KIND::W, "The following post-fitting nodes may not be tappable because incremental compilation is not enabled for the project./WWEXA_INVALID_TROVIK_NODE_ASSIGNMENT_LIST"},
    {268003, MSG_KIND::W, "The netlist type of the partitions of the following nodes should be set to Source File./WWEXA_PRE_SYNTHESIS_INVALID_PARTITION_LIST"},
    {268004, MSG_KIND::W, "The netlist type of the partitions of the following nodes should be set to Post-Fit, Post-Fit (Strict), or Post-Fit (Import-based)./WWEXA_POST_FITTING_INVALID_PARTITION_LIST"},
    {268005, MSG_KIND::O, "Cannot attach Kelbit File \"%1!s!\" -- file does not exist or cannot be read/OWEXA_INVALID_KBF_FILE_TO_EMBED"},
    {268006, MSG_KIND::O, "Cannot extract Kelbit File. Attached KBF in Trovik File is corrupt, or you do not have permission to write to KBF./OWEXA_ERROR_EXTRACT_EMBEDDED_KBF_FILE"},
    {268007, MSG_KIND::I, "Node \"%1!s!\"/IWEXA_INVALID_TROVIK_NODE_ASSIGNMENT_ITEM"},
    {268008, MSG_KIND::O, "Advanced Trigger %1!d! in instance \"%2!s!\" is incomplete or has an error that can cause compilation errors/OWEXA_ERROR_IN_ADVANCED_TRIGGER"},
    {268009, MSG_KIND::I, "Post-fitting node \"%1!s!\"/IWEXA_PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM"},
    {268010, MSG_KIND::O, "Post-fitting nodes may not be tappable when incremental compilation is not enabled for the project.  See the Messages window for more information./OWEXA_INVALID_POST_FITTING_NODE_ASSIGNMENTS"},
    {268011, MSG_KIND::O, "Pre-synthesis nodes should be added to partitions with a netlist type of Source File.  See the Messages window for more information./OWEXA_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS"},
    {268012, MSG_KIND::O, "Post-fitting nodes should be added to partitions with a netlist type of Post-Fit, Post-Fit (Strict), or Post-Fit (Import-based).  See the Messages window for more information./OWEXA_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS"},
    {268013, MSG_KIND::I, "Pre-synthesis node \"%1!s!\"/IWEXA_PRE_SYNTHESIS_INVALID_PARTITION_ITEM"},
    {268014, MSG_KIND::I, "Post-fitting node \"%1!s!\"/IWEXA_POST_FITTING_INVALID_PARTITION_ITEM"},
    {268015, MSG_KIND::O, "No node assigned as clock signal -- pin generated for clock signal/OWEXA_MISSING_TROVIK_CLOCK_ASSIGNMENT_ITEM"},
    {268016, MSG_KIND::O, "Cannot use node \"%1!s!\" as a Trigger Out signal/OWEXA_INVALID_TROVIK_TRIGGER_OUT_ASSIGNMENT_ITEM"},
    {268017, MSG_KIND::O, "Cannot perform action -- Trovik Logic Analyzer data acquisition is in progress/OWEXA_CANT_CLOSE_TVK_FILE"},
    {268018, MSG_KIND::O, "Cannot delete an instance while acquisition is in progress/OWEXA_CANT_DELETE_INSTANCE"},
    {268019, MSG_KIND::YN, "Trovik File contains an instance created in a previous version of the Zelmora software. You must update it to compile the current project with the TVK File. If you need to acquire data from the Kelbit File generated in a previous version, make a copy of the file.  Do you want to update the file?/YNWEXA_UPDATE_VERSION"},
    {268020, MSG_KIND::O, "Trovik File contains an instance created in a newer version of the Zelmora software. You must use a newer version of the Zelmora software to open this file./OWEXA_NEWER_VERSION"},
    {268021, MSG_KIND::O, "Cannot define signal \"%1!s!\" as both clock signal and Trovik signal -- removing duplicate/OWEXA_CLK_CONFLICT"},
    {268022, MSG_KIND::O, "Value exceeds %1!d! bit(s) long when converted to binary/OWEXA_CONVERSION_OVER_BOUNDS"},
    {268023, MSG_KIND::O, "Mnemonic table must have a name/OWEXA_NO_NAME"},
    {268024, MSG_KIND::O, "Mnemonic table entry must contain mnemonic name/OWEXA_NO_MNEMONIC_NAME"},
    {268025, MSG_KIND::O, "Mnemonic entry must contain a value/OWEXA_NO_VALUE"},
    {268026, MSG_KIND::O, "Cannot delete -- no tables exist/OWEXA_NOTHING_TO_DELETE"},
    {268027, MSG_KIND::O, "Cannot create List File/OWEXA_LIST_NOT_WRITTEN"},
    {268028, MSG_KIND::I, "Create an instance/IWEXA_NO_INSTANCES"},
    {268029, MSG_KIND::I, "Add nodes to the current instance/IWEXA_NO_NODES"},
    {268030, MSG_KIND::I, "Invalid JTAG configuration/IWEXA_INVALID_JTAG_CONFIGURATION"},
    {268031, MSG_KIND::I, "Ready to acquire/IWEXA_READY_TO_ACQUIRE"},
    {268032, MSG_KIND::I, "Not running/IWEXA_NOT_RUNNING"},
    {268033, MSG_KIND::I, "Acquisition in progress/IWEXA_ACQUISITION_IN_PROGRESS"},
    {268034, MSG_KIND::I, "Compile the project to continue/IWEXA_COMPILE_DESIGN"},
    {268035, MSG_KIND::I, "Reroute the design to continue/IWEXA_REROUTE_DESIGN"},
    {268036, MSG_KIND::I, "Program the device to continue/IWEXA_PROGRAM_DEVICE"},
    {268037, MSG_KIND::I, "Waiting for clock/IWEXA_WAITING_FOR_CLOCK"},
    {268038, MSG_KIND::I, "Acquiring pre-trigger data/IWEXA_ACQUIRING_PRE_TRIGGER_DATA"},
    {268039, MSG_KIND::I, "Acquiring post-trigger data/IWEXA_ACQUIRING_POST_TRIGGER_DATA"},
    {268040, MSG_KIND::I, "Offloading acquired data/IWEXA_OFFLOADING_DATA"},
    {268041, MSG_KIND::I, "Waiting for trigger/IWEXA_WAITING_FOR_TRIGGER"},
    {268042, MSG_KIND::I, "Power-up trigger waiting for clock/IWEXA_POWERUP_WAITING_FOR_CLOCK"},
    {268043, MSG_KIND::I, "Waiting for power-up trigger/IWEXA_POWERUP_WAITING_FOR_TRIGGER"},
    {268044, MSG_KIND::I, "Acquiring power-up pre-trigger data/IWEXA_POWERUP_ACQUIRING_PRE_TRIGGER_DATA"},
    {268045, MSG_KIND::I, "Acquiring power-up post-trigger data/IWEXA_POWERUP_ACQUIRING_POST_TRIGGER_DATA"},
    {268046, MSG_KIND::I, "Offloading acquired power-up data/IWEXA_POWERUP_OFFLOADING_DATA"},
    {268047, MSG_KIND::I, "Trigger in conditions met/IWEXA_TRIGGER_IN_MET"},
    {268048, MSG_KIND::I, "Trigger level met/IWEXA_TRIGGER_LEVEL"},
    {268049, MSG_KIND::I, "Waiting for JTAG/IWEXA_WAITING_FOR_JTAG"},
    {268050, MSG_KIND::I, "JTAG ready/IWEXA_JTAG_READY"},
    {268051, MSG_KIND::I, "Acquisition in progress/IWEXA_JTAG_RUNNING"},
    {268052, MSG_KIND::I, "Looking for devices/IWEXA_JTAG_LOOKING_FOR_DEVICES"},
    {268053, MSG_KIND::I, "Programming device/IWEXA_JTAG_PROGRAMMING_DEVICE"},
    {268054, MSG_KIND::I, "No device is selected/IWEXA_JTAG_NO_DEVICE_SELECTED"},
    {268055, MSG_KIND::I, "No devices detected/IWEXA_JTAG_NO_DEVICES_DETECTED"},
    {268056, MSG_KIND::I, "Selected device not found/IWEXA_JTAG_SELECTED_DEVICE_NOT_FOUND"},
    {268057, MSG_KIND::I, "JTAG communication error/IWEXA_JTAG_COMMUNICATION_ERROR"},
    {268058, MSG_KIND::I, "JTAG is busy.  Wait until JTAG chain is available./IWEXA_JTAG_COMMUNICATION_BUSY"},
    {268059, MSG_KIND::E, "Version not supported/EWEXA_JTAG_ERR_VERSION_DIFF"},
    {268060, MSG_KIND::E, "Instance version mismatch/EWEXA_JTAG_ERR_VERSION_MISMATCH"},
    {268061, MSG_KIND::E, "Invalid JTAG hardware/EWEXA_JTAG_ERR_NO_HARDWARE"},
    {268062, MSG_KIND::E, "Invalid data received/EWEXA_JTAG_ERR_HANDWARE_CHANGED"},
    {268063, MSG_KIND::E, "JTAG communication in use/EWEXA_JTAG_ERR_HANDWARE_BUSY"},
    {268064, MSG_KIND::E, "Instance not found/EWEXA_JTAG_ERR_NO_PXD_NODE"},
    {268065, MSG_KIND::E, "Unexpected JTAG communication error/EWEXA_JTAG_ERR_JTAG_ERROR"},
    {268066, MSG_KIND::E, "Not compatible with the device/EWEXA_JTAG_ERR_KBF_INCOMPATIBLE"},
    {268067, MSG_KIND::YN, "This modification to the Trovik File cannot be undone.  Do you still want to continue?/YNWEXA_NO_UNDO_SUPPORT"},
    {268068, MSG_KIND::O, "Specify a maximum of 2048 nodes in a Trovik instance/OWEXA_LIMIT_PASSED"},
    {268069, MSG_KIND::O, "Ignored duplicate name/OWEXA_DUPLICATE_NAME"},
    {268070, MSG_KIND::O, "Input \"%1!s!\" is empty/OWEXA_ZERO_INPUT"},
    {268071, MSG_KIND::O, "File contains no instances/OWEXA_ZERO_INSTANCES"},
    {268072, MSG_KIND::O, "Successfully exported data to file \"%1!s!\"/OWEXA_SUCCESSFUL_EXPORT"},
    {268073, MSG_KIND::O, "Cannot export data -- data log contains no data/OWEXA_FAILED_EXPORT"},
    {268074, MSG_KIND::O, "One or more trigger input nodes for instance \"%1!s!\" are incrementally routed, and all Trigger Levels are set to Advanced. However, the incrementally routed trigger input nodes are not used in any of the Advanced Trigger levels. The Condition for Incrementally Routed Nodes object must be connected to the Result object in at least one Advanced Trigger level./OWEXA_UNUSED_POST_FITTING_TRIGGERS"},
    {268075, MSG_KIND::OC, "Mnemonic table \"%1!s!\" already exists. Do you want to overwrite it?/OCWEXA_OVERWRITE_OR_NOT"},
    {268076, MSG_KIND::OC, "Setting trigger nodes allocated and data nodes allocated to manual to use Lock mode/OCWEXA_FORCING_ALLOCATE_NODES_TO_MANUAL"},
    {268077, MSG_KIND::O, "Set either trigger nodes allocated or data nodes allocated to a value greater than zero to allow only incremental route changes/OWEXA_SET_ALLOCATE_NODES_POSITIVE"},
    {268078, MSG_KIND::YN, "Reached start of document. Do you want to continue searching from end of document?/YNWEXA_START_OF_DOCUMENT_REACHED"},
    {268079, MSG_KIND::YN, "Reached end of document. Do you want to continue searching from start of document?/YNWEXA_END_OF_DOCUMENT_REACHED"},
    {268080, MSG_KIND::YNC, "Do you want to enable Trovik File \"%1!s!\" for the current project?/YNCWEXA_ENABLE_CURRENT_TROVIK_FILE_ON_SAVE"},
    {268081, MSG_KIND::O, "Cannot find Trovik File \"%1!s!\"/OWEXA_FILE_NOT_FOUND"},
    {268082, MSG_KIND::O, "Invalid Trovik File \"%1!s!\"/OWEXA_INVALID_TVK_FILE_STRUCTURE"},
    {268083, MSG_KIND::I, "Specifies the format of the shifter. The default value is \"Logical\". The sign bit is extended for \"Arithmetic\". For a \"Logical\" right shift, zeros are always shifted into the MSB./IWEXA_PARAMETER_SHIFT_TYPE"},
    {268084, MSG_KIND::I, "Specifies the number of positions to shift the data[] input in the direction specified by the direction port./IWEXA_PARAMETER_SHIFT_DISTANCE"},
    {268085, MSG_KIND::I, "Specifies the number of clock cycles of latency associated with the result[] output. A value of zero indicates that no latency exists, and that a purely combinational function will be instantiated. You can increase performance of this parameter by specifying a value of three or less. This parameter does not change the logic function. The pipeline will be automatically applied to the rest of the objects in the advanced trigger condition during implementation of the advanced trigger condition./IWEXA_PARAMETER_PIPELINE"},
    {268086, MSG_KIND::I, "Specifies the comparison type used when comparing inputs. For example, Greater Than defines input a > input b./IWEXA_PARAMETER_COMPARISON_TYPE"},
    {268087, MSG_KIND::I, "Specifies whether the inputs to the comparison will be signed or unsigned integers./IWEXA_PARAMETER_SIGNED_COMPARISON_TYPE"},
    {268088, MSG_KIND::I, "Specifies the pattern used to compare with inputs. Create patterns using the following legal characters: 1=High, 0=Low, H=High, L=Low, R=Rising Edge, F=Falling Edge, E=Either Edge, X=Don't Care./IWEXA_PARAMETER_PATTERN"},
    {268089, MSG_KIND::I, "Specifies the radix of the Bus Value parameter setting./IWEXA_PARAMETER_BUS_DISPLAY_FORMAT"},
    {268090, MSG_KIND::I, "Specifies the bit order used to concatenate the bus value. The bit order is from top to bottom among the objects connected to the Bus object in the Advanced Trigger Condition Editor. For example, the LSB to MSB setting specifies that the top-most, first bit connected to the Bus object in the Advanced Trigger Condition Editor is the least significant bit./IWEXA_PARAMETER_BIT_ORDER"},
    {268091, MSG_KIND::I, "Specifies the number of acquisition clock cycles prior to the current acquisition clock cycle to sample the value of the signal./IWEXA_PARAMETER_DATA_DELAY"},
    {268092, MSG_KIND::I, "Specifies the bus value. The radix of the bus value can be specified using the Bus Radix parameter./IWEXA_PARAMETER_BUS_VALUE"},
    {268093, MSG_KIND::I, "Specifies the original node name of the bus generated by the Compiler./IWEXA_PARAMETER_BUS_NAME"},
    {268094, MSG_KIND::I, "Specifies the bit value./IWEXA_PARAMETER_BIT_VALUE"},
    {268095, MSG_KIND::I, "Specifies the direction to shift the data[] input. Left specifies a shift towards the MSB. Right specifies a shift towards the LSB./IWEXA_PARAMETER_SHIFT_DIRECTION"},
    {268096, MSG_KIND::I, "Specifies the bitwise operator type./IWEXA_PARAMETER_BITWISE_OPERATOR_TYPE"},
    {268097, MSG_KIND::I, "Specifies the logical operator type./IWEXA_PARAMETER_LOGICAL_OPERATOR_TYPE"},
    {268098, MSG_KIND::I, "Specifies the reduction operator type./IWEXA_PARAMETER_REDUCTION_OPERATOR_TYPE"},
    {268099, MSG_KIND::I, "Specifies the type of counter in the Advanced Trigger condition. The default type is \"Event\". The \"Continuous\" counter type counts consecutive high values. The \"Event\" counter type counts sequential high values. The \"State\" counter type counts low to high transitions./IWEXA_PARAMETER_COUNTER_TYPE"},
    {268100, MSG_KIND::I, "This message specifies the maximum number of events that can be specified for the Counter Value setting. The maximum number of events must be between 1 and 2^31-1. The default value is 255./IWEXA_PARAMETER_COUNTER_WIDTH"},
    {268101, MSG_KIND::I, "Specifies the number of events that must occur before the Counter object triggers. The default value is 1. The Counter Value setting cannot exceed the Max Counter Value setting./IWEXA_PARAMETER_COUNTER_VALUE"},
    {268102, MSG_KIND::I, "Specifies whether or not the output stays high after reaching the maximum counter value./IWEXA_PARAMETER_COUNTER_HOLD"},
    {268103, MSG_KIND::O, "Trovik is not supported for the currently selected device/OWEXA_TROVIK_NOT_SUPPORTED"},
    {268104, MSG_KIND::O, "The Add Nodes with Plug-In command could not be completed because you need to run an Analysis and Elaboration first./OWEXA_PLUGIN_MISSING_NODE_NAMES"},
    {268105, MSG_KIND::O, "The Add Nodes with Plug-In command could not be completed because the nodes couldn't be added to the current design./OWEXA_PLUGIN_ADD_NODES_FAILED"},
    {268106, MSG_KIND::O, "The Add Nodes with Plug-In command could not be completed because the selected IP could not be found in the current design./OWEXA_PLUGIN_MISSING_HIERARCHY"},
    {268107, MSG_KIND::O, "The selected member nodes of the bus added with Plug-In command are excluded from this operation.  Please select a bus node of this type only./OWEXA_PLUGIN_MEM_NODES_EXCLUSION"},
    {268108, MSG_KIND::O, "The incremental routing feature is used in this TVK file.  The current release of the Zelmora software no longer supports this feature.  If the TVK file contains log entries, please read the system message for all entries affected./OWEXA_OLD_INCREMENTAL_ROUTE_USED"},
    {268109, MSG_KIND::W, "The incremental routing feature is used in the instance: %1!s!, the signal set: %2!s!, and the trigger: %3!s!.  The current release of the Zelmora software no longer supports this feature./WWEXA_OLD_INCREMENTAL_ROUTE_USED_SYS"},
    {268110, MSG_KIND::O, "Please select a bus before using the Find Bus Value command./OWEXA_FIND_BUS_VALUE_NO_BUS_SELECTED"},
    {268111, MSG_KIND::O, "Bus data not found./OWEXA_FIND_BUS_VALUE_NO_BUS_DATA"},
    {268112, MSG_KIND::O, "Bus value not found./OWEXA_FIND_BUS_VALUE_NOT_FOUND"},
    {268113, MSG_KIND::YN, "Do you want to set the netlist type of the Top partition to Source File since you are adding pre-synthesis nodes? See the Messages window for more information./YNWEXA_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT"},
    {268114, MSG_KIND::YN, "Do you want to set the netlist type of the corresponding partition to Source File since you are adding pre-synthesis nodes? See the Messages window for more information./YNWEXA_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS"},
    {268115, MSG_KIND::I, "The netlist type of the partitions of the following nodes have been set to Source File./IWEXA_PRE_SYNTHESIS_VALID_PARTITION_LIST"},
    {268116, MSG_KIND::I, "Pre-synthesis node \"%1!s!\"/IWEXA_PRE_SYNTHESIS_VALID_PARTITION_ITEM"},
    {268117, MSG_KIND::O, "Could not set the netlist type of the corresponding partition to Source File. See the Messages window for more information./OWEXA_PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED"},
    {268118, MSG_KIND::YN, "Do you want to set the Netlist Type of the Top partition to Post-Fit since you are adding post-fitting nodes? See the Messages window for more information./YNWEXA_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT"},
    {268119, MSG_KIND::YN, "Do you want to set the Netlist Type of the corresponding partition to Post-Fit since you are adding post-ftting nodes? See the Messages window for more information./YNWEXA_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS"},
    {268120, MSG_KIND::I, "The netlist type of the partitions of the following nodes have been set to Post-Fit or Post-Fit (Import-based)./IWEXA_POST_FITTING_VALID_PARTITION_LIST"},
    {268121, MSG_KIND::I, "Post-fitting node \"%1!s!\"/IWEXA_POST_FITTING_VALID_PARTITION_ITEM"},
    {268122, MSG_KIND::O, "Could not set the Netlist Type of the corresponding partition to Post-Fit or Post-Fit (Import-based). See the Messages window for more information./OWEXA_POST_FITTING_PARTITION_NOT_SUPPORTED"},
    {268123, MSG_KIND::O, "The state-based storage qualifier is only available when using the state-based trigger flow control./OWEXA_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE"},
    {268124, MSG_KIND::O, "Cannot choose a bus.  Please select a single bit node instead./OWEXA_NO_BUS_NODE_ALLOWED"},
    {268126, MSG_KIND::O, "Enter a value between %1!s! and %2!s!/OWEXA_VALUE_OUT_OF_RANGE"},
    {268127, MSG_KIND::YN, "Do you want to set the Netlist Type of all the other partitions to Post-Fit?/YNWEXA_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS"},
    {268128, MSG_KIND::W, "Instance \"%1!s!\" stores %2!d! time bars but at most %3!d! can be shown -- no time bars were restored/WWEXA_TOO_MANY_TIME_BARS"},
    {268130, MSG_KIND::W, "The plug-in \"%1!s!\" is not used because it cannot be loaded: %2!s!/WWEXA_PLUGIN_NOT_LOADED"},
    {268131, MSG_KIND::W, "The plug-in \"%1!s!\" is not used because it does not report version 3 of the plug-in interface./WWEXA_PLUGIN_WRONG_VERSION"},
    {268132, MSG_KIND::W, "The plug-in \"%1!s!\" is not used because it does not export the function %2!s!./WWEXA_PLUGIN_MISSING_FUNCTION"},
    {268133, MSG_KIND::W, "The plug-in \"%1!s!\" is not used because it could not be opened./WWEXA_PLUGIN_OPEN_FAILED"},
    {268134, MSG_KIND::W, "The plug-in \"%1!s!\" returned data from %2!s! that is not valid (a missing text, a count out of range or a text without its end); the data is not used./WWEXA_PLUGIN_INVALID_OUTPUT"},
    {268135, MSG_KIND::W, "The mnemonic table \"%1!s!\" already has an entry with the symbol or the value of \"%2!s!\" = %3!s!; the first entry is kept./WWEXA_MNEMONIC_ENTRY_NOT_ADDED"},
    {268140, MSG_KIND::E, "The setup file cannot be read: %1!s!/EWEXA_SETUP_FILE_NOT_READ"},
    {268141, MSG_KIND::E, "Invalid data received for instance \"%1!s!\": %2!s!/EWEXA_DEVICE_DATA_NOT_READ"},
    {268150, MSG_KIND::O, "Cannot open the Node Finder -- %1!s!/OWEXA_NODE_FINDER_NOT_AVAILABLE"},
    {268160, MSG_KIND::YNC, "The design has changed. Do you wish to recompile before running the logic analyzer?/YNCWEXA_RECOMPILE_BEFORE_RUN"},
    {268170, MSG_KIND::O, "Cannot write the file \"%1!s!\" -- %2!s!/OWEXA_EXPORT_NOT_WRITTEN"},
    {268171, MSG_KIND::O, "Cannot export a picture of %1!d! x %2!d! pixels -- it is larger than a picture can be/OWEXA_EXPORT_IMAGE_TOO_LARGE"},
    {268172, MSG_KIND::O, "Enter the name of the file to export the data to/OWEXA_EXPORT_NO_FILE_NAME"},
    {268180, MSG_KIND::O, "A bus value can have at most %1!d! characters, but the value typed has %2!d!; the trigger condition is not changed./OWEXA_BUS_VALUE_TOO_LONG"},
    {268181, MSG_KIND::O, "A node list can have at most %1!d! rows; the rows that did not fit were not copied./OWEXA_ROW_LIMIT_PASSED"},
    {268185, MSG_KIND::O, "The list file \"%1!s!\" cannot be written: %2!s!/OWEXA_LIST_FILE_NOT_WRITTEN"},
    {268186, MSG_KIND::O, "The list file \"%1!s!\" was written but cannot be shown: %2!s!/OWEXA_LIST_FILE_NOT_SHOWN"},
    {268187, MSG_KIND::YN, "The print has %1!d! pages. Do you want to print all of them?/YNWEXA_PRINT_MANY_PAGES"},
    {268188, MSG_KIND::O, "The print failed -- %1!s!/OWEXA_PRINT_FAILED"},
    {268190, MSG_KIND::O, "Cannot show the help -- %1!s!/OWEXA_HELP_NOT_AVAILABLE"},
    {268200, MSG_KIND::O, "A name cannot be empty -- the name is not changed/OWEXA_EMPTY_NAME"},
    {268201, MSG_KIND::O, "A name can have at most %1!d! characters -- the name is not changed/OWEXA_NAME_TOO_LONG"},
    {268202, MSG_KIND::O, "Cannot delete the signal set or trigger that the instance uses -- make another one active first/OWEXA_CANNOT_DELETE_ACTIVE_ITEM"},
    {268220, MSG_KIND::E, "The acquisition was not started: %1!s!/EWEXA_RUN_NOT_STARTED"},
    {268221, MSG_KIND::W, "The compiled design does not match the setup: %1!s!/WWEXA_COMPILED_DESIGN_DIFFERS"},
    {268222, MSG_KIND::W, "The acquisition was not started: the design is compiled again first; run the acquisition when the compilation is done/WWEXA_RUN_AFTER_COMPILATION"},
    {268225, MSG_KIND::W, "The acquisition of instance \"%1!s!\" captured no data -- %2!s!/WWEXA_ACQUISITION_WITHOUT_DATA"},
    {268240, MSG_KIND::O, "%1!s!/OWEXA_STATE_MACHINE_DUMP"},
    {268241, MSG_KIND::W, "The design database does not hold the state machine %1!s! as it lists it (%2!s!) -- it is left out/WWEXA_STATE_MACHINE_NOT_READ"},
    {268242, MSG_KIND::W, "Cannot read the keypoint database %1!s! -- the post-fitting state machines are not listed/WWEXA_KEYPOINTS_NOT_READ"},
    {268250, MSG_KIND::O, "The design database does not say in which design file %1!s! is declared/OWEXA_NO_DESIGN_FILE"},
    {268251, MSG_KIND::O, "Cannot show the design file of %1!s! -- %2!s!/OWEXA_DESIGN_FILE_NOT_SHOWN"},
};
// clang-format on

const WEXA_MSG_DEF* find_def(int number)
{
  // Finds the first entry whose number is not below the one asked for; when all are below, the
  // result is the end of the table.
  const WEXA_MSG_DEF* end = std::end(WEXA_MSG_CATALOGUE);
  const WEXA_MSG_DEF* it = std::lower_bound(std::begin(WEXA_MSG_CATALOGUE), end, number,
                                            [](const WEXA_MSG_DEF& def, int n) { return def.m_number < n; });
  // The end is ruled out before the entry is read. A gap lands on its neighbour: 268125 stops at
  // 268126, the numbers differ and the result is null.
  return it != end && it->m_number == number ? it : nullptr;
}

// Gives the post type for the kinds that go to the message list. The kinds shown as boxes (O, OC,
// YN, YNC) give -1, which keeps them out of the registration below.
int post_type_of(MSG_KIND kind)
{
  switch (kind)
  {
  case MSG_KIND::E:
    return MSG_POST_ERROR;
  case MSG_KIND::I:
    return MSG_POST_INFORMATION;
  case MSG_KIND::W:
    return MSG_POST_WARNING;
  default:
    return -1;
  }
}

// Registers the numbers of the posted messages (E, I, W) with their post
// types when the library is loaded.
class WEXA_MSG_REGISTRATION
{
public:
  // Builds two parallel lists, number i belonging to type i. 268002 (W) goes in as a warning and
  // 268007 (I) as information, while 268000 (O) is passed over.
  WEXA_MSG_REGISTRATION()
  {
    std::vector<int> numbers;
    std::vector<int> types;
    for (const WEXA_MSG_DEF& def : WEXA_MSG_CATALOGUE)
    {
      const int type = post_type_of(def.m_kind);
      // Zero counts as a real post type; only the -1 of post_type_of is left out.
      if (type >= 0)
      {
        numbers.push_back(def.m_number);
        types.push_back(type);
      }
    }
    m_registrar = std::make_unique<MSG_ID_REGISTRAR>(numbers.data(), types.data(), static_cast<int>(numbers.size()));
  }

private:
  // Owned here so that the registrar lives exactly as long as the registration object, which is
  // until the library's static objects are destroyed.
  std::unique_ptr<MSG_ID_REGISTRAR> m_registrar;
};

// Its constructor does the work, so nothing has to call it. It stands below the catalogue it
// reads, because static objects of one source file are initialized in the order they are defined.
const WEXA_MSG_REGISTRATION wexa_msg_registration;

// Makes a message of class T for a catalogue number. The caller owns the result and normally
// passes it straight to wexa_show or wexa_ask.
template <class T, class... ARGS>
T* make(int number, const ARGS&... args)
{
  // Held by a smart pointer until the message is complete, so that it is deleted if the check or
  // the filling throws.
  std::unique_ptr<T> msg(new T);
  // Has to come before fill_args: it also proves that the number exists, so the source text
  // fetched next is not null.
  wexa_msg_check_kind(number, msg->get_kind());
  msg->fill_args(wexa_msg_source_text(number), args...);
  msg->set_id(number);
  return msg.release();
}

// For the kinds a user can suppress. NULL_T must derive from T, since a suppressed number gives a
// NULL_T in place of the real message and callers treat both alike.
template <class T, class NULL_T, class... ARGS>
T* make_posted(int number, const ARGS&... args)
{
  // Asked when the message is made, not when it is posted. In the suppressed case the arguments
  // are ignored and the object gets neither text nor number here.
  if (MSG_INDEX::get_default_index()->is_suppressed(number))
    return new NULL_T;
  return make<T>(number, args...);
}

}  // namespace

// For boxes whose answer does not matter: the answer from wexa_ask is dropped. A message with a
// real choice (YN, YNC, OC) belongs in wexa_ask.
void wexa_show(MSG_QUESTION* msg, QWidget* parent) { wexa_ask(msg, parent); }

// Takes ownership: the message is deleted when this returns, also if posting throws, so the caller
// must not use the pointer again or post it twice.
void wexa_show(MSG_POSTED* msg)
{
  const std::unique_ptr<MSG_POSTED> owned(msg);
  owned->post();
}

// Takes ownership like wexa_show and returns the answer of prompt unchanged. The message lives
// until the prompt has returned.
int wexa_ask(MSG_QUESTION* msg, QWidget* parent)
{
  const std::unique_ptr<MSG_QUESTION> owned(msg);
  return owned->prompt(parent);
}

// Null for a number outside the catalogue. Otherwise the pointer leads into the static catalogue,
// so it stays valid and must not be freed. The text is the raw one, with its placeholders and the
// id after the slash.
const char* wexa_msg_source_text(int number)
{
  const WEXA_MSG_DEF* def = find_def(number);
  return def ? def->m_source : nullptr;
}

// The result says whether the number exists. A null kind is allowed when only that is asked, and
// for an unknown number *kind keeps its old value.
bool wexa_msg_kind(int number, MSG_KIND* kind)
{
  const WEXA_MSG_DEF* def = find_def(number);
  if (def && kind)
    *kind = def->m_kind;
  return def != nullptr;
}

void wexa_msg_check_kind(int number, MSG_KIND kind)
{
  const WEXA_MSG_DEF* def = find_def(number);
  // The null test comes first, so an unknown number fails the assertion without an entry being
  // read. For 268005 the kind O passes, while W would fail.
  WEXA_ASSERT(def != NULL && def->m_kind == kind);
}

// The numbers below 268000 come first in the catalogue, so the same search finds them.
MSG_O* wexa_msg_o_auto_rename_stripped_err() { return make<MSG_O>(11975); }
MSG_O* wexa_msg_o_save_to_open_file() { return make<MSG_O>(268000); }
// Only the heading of a list; the nodes follow in messages of their own. Heading and items have
// different numbers and are suppressed separately, so either can appear without the other.
MSG_W* wexa_msg_w_invalid_trovik_node_assignment_list() { return make_posted<MSG_W, MSG_W_NULL>(268002); }
MSG_W* wexa_msg_w_pre_synthesis_invalid_partition_list() { return make_posted<MSG_W, MSG_W_NULL>(268003); }
MSG_W* wexa_msg_w_post_fitting_invalid_partition_list() { return make_posted<MSG_W, MSG_W_NULL>(268004); }
// The catalogue text already puts quotation marks around the path, so the caller passes it bare.
// The same holds for the other names and paths quoted in the texts.
MSG_O* wexa_msg_o_invalid_kbf_file_to_embed(const char* path) { return make<MSG_O>(268005, path); }
MSG_O* wexa_msg_o_error_extract_embedded_kbf_file() { return make<MSG_O>(268006); }
// One message for one node: a list of five nodes takes five calls. With "clk" the line reads: Node
// "clk".
MSG_I* wexa_msg_i_invalid_trovik_node_assignment_item(const char* node)
{
  return make_posted<MSG_I, MSG_I_NULL>(268007, node);
}
MSG_O* wexa_msg_o_error_in_advanced_trigger(int level, const char* instance)
{
  // The level is %1!d! and the instance %2!s!, so level 2 of "auto_0" begins: Advanced Trigger 2
  // in instance "auto_0" is incomplete.
  return make<MSG_O>(268008, level, instance);
}
MSG_I* wexa_msg_i_pre_synthesis_node_assignment_item(const char* node)
{
  // The text for this number begins with "Post-fitting node", followed by the quoted name.
  return make_posted<MSG_I, MSG_I_NULL>(268009, node);
}
// The box names no node and sends the user to the Messages window, so the heading and the items
// have to be posted as well for the reference to lead anywhere. This also holds for the next two
// boxes.
MSG_O* wexa_msg_o_invalid_post_fitting_node_assignments() { return make<MSG_O>(268010); }
MSG_O* wexa_msg_o_pre_synthesis_invalid_partition_assignments() { return make<MSG_O>(268011); }
MSG_O* wexa_msg_o_post_fitting_invalid_partition_assignments() { return make<MSG_O>(268012); }
MSG_I* wexa_msg_i_pre_synthesis_invalid_partition_item(const char* node)
{
  // Differs from 268007 and 268009 in number as well as in text, so suppressing one kind of item
  // leaves the others visible.
  return make_posted<MSG_I, MSG_I_NULL>(268013, node);
}
MSG_I* wexa_msg_i_post_fitting_invalid_partition_item(const char* node)
{
  return make_posted<MSG_I, MSG_I_NULL>(268014, node);
}
MSG_O* wexa_msg_o_missing_trovik_clock_assignment_item() { return make<MSG_O>(268015); }
// The node is the one rejected as Trigger Out; its name is the only thing that tells the user
// which assignment to change.
MSG_O* wexa_msg_o_invalid_trovik_trigger_out_assignment_item(const char* node) { return make<MSG_O>(268016, node); }
MSG_O* wexa_msg_o_cant_close_tvk_file() { return make<MSG_O>(268017); }
MSG_O* wexa_msg_o_cant_delete_instance() { return make<MSG_O>(268018); }
// A question whose answer decides what happens to the file, so it is meant for wexa_ask; wexa_show
// would lose a No.
MSG_YN* wexa_msg_yn_update_version() { return make<MSG_YN>(268019); }
MSG_O* wexa_msg_o_newer_version() { return make<MSG_O>(268020); }
// The text says that the duplicate is being removed, so the message goes with that removal and
// offers no choice.
MSG_O* wexa_msg_o_clk_conflict(const char* signal) { return make<MSG_O>(268021, signal); }
// The width is the number of bits allowed, not the length of the value: for an 8-bit field the
// text begins "Value exceeds 8 bit(s)".
MSG_O* wexa_msg_o_conversion_over_bounds(int width) { return make<MSG_O>(268022, width); }
// This one is about the table's own name; the next two are about an entry's name and its value, so
// an entry lacking both has a message for each.
MSG_O* wexa_msg_o_no_name() { return make<MSG_O>(268023); }
MSG_O* wexa_msg_o_no_mnemonic_name() { return make<MSG_O>(268024); }
MSG_O* wexa_msg_o_no_value() { return make<MSG_O>(268025); }
MSG_O* wexa_msg_o_nothing_to_delete() { return make<MSG_O>(268026); }
MSG_O* wexa_msg_o_list_not_written() { return make<MSG_O>(268027); }
// From here to 268058 come short status texts without arguments. They are of kind I, so a
// suppressed number gives a MSG_I_NULL and code that reads a status text from the object must
// allow for that.
MSG_I* wexa_msg_i_no_instances() { return make_posted<MSG_I, MSG_I_NULL>(268028); }
MSG_I* wexa_msg_i_no_nodes() { return make_posted<MSG_I, MSG_I_NULL>(268029); }
MSG_I* wexa_msg_i_invalid_jtag_configuration() { return make_posted<MSG_I, MSG_I_NULL>(268030); }
MSG_I* wexa_msg_i_ready_to_acquire() { return make_posted<MSG_I, MSG_I_NULL>(268031); }
MSG_I* wexa_msg_i_not_running() { return make_posted<MSG_I, MSG_I_NULL>(268032); }
// Has the same wording as the JTAG status 268051 but another number, so the two are registered and
// suppressed independently.
MSG_I* wexa_msg_i_acquisition_in_progress() { return make_posted<MSG_I, MSG_I_NULL>(268033); }
MSG_I* wexa_msg_i_compile_design() { return make_posted<MSG_I, MSG_I_NULL>(268034); }
MSG_I* wexa_msg_i_reroute_design() { return make_posted<MSG_I, MSG_I_NULL>(268035); }
MSG_I* wexa_msg_i_program_device() { return make_posted<MSG_I, MSG_I_NULL>(268036); }
MSG_I* wexa_msg_i_waiting_for_clock() { return make_posted<MSG_I, MSG_I_NULL>(268037); }
MSG_I* wexa_msg_i_acquiring_pre_trigger_data() { return make_posted<MSG_I, MSG_I_NULL>(268038); }
MSG_I* wexa_msg_i_acquiring_post_trigger_data() { return make_posted<MSG_I, MSG_I_NULL>(268039); }
MSG_I* wexa_msg_i_offloading_data() { return make_posted<MSG_I, MSG_I_NULL>(268040); }
MSG_I* wexa_msg_i_waiting_for_trigger() { return make_posted<MSG_I, MSG_I_NULL>(268041); }
// The power-up states have numbers of their own beside the ordinary ones, so the same phase of an
// acquisition is chosen by number according to which trigger is running.
MSG_I* wexa_msg_i_powerup_waiting_for_clock() { return make_posted<MSG_I, MSG_I_NULL>(268042); }
MSG_I* wexa_msg_i_powerup_waiting_for_trigger() { return make_posted<MSG_I, MSG_I_NULL>(268043); }
MSG_I* wexa_msg_i_powerup_acquiring_pre_trigger_data() { return make_posted<MSG_I, MSG_I_NULL>(268044); }
MSG_I* wexa_msg_i_powerup_acquiring_post_trigger_data() { return make_posted<MSG_I, MSG_I_NULL>(268045); }
MSG_I* wexa_msg_i_powerup_offloading_data() { return make_posted<MSG_I, MSG_I_NULL>(268046); }
MSG_I* wexa_msg_i_trigger_in_met() { return make_posted<MSG_I, MSG_I_NULL>(268047); }
MSG_I* wexa_msg_i_trigger_level() { return make_posted<MSG_I, MSG_I_NULL>(268048); }
MSG_I* wexa_msg_i_waiting_for_jtag() { return make_posted<MSG_I, MSG_I_NULL>(268049); }
MSG_I* wexa_msg_i_jtag_ready() { return make_posted<MSG_I, MSG_I_NULL>(268050); }
// Reads "Acquisition in progress", the same as 268033. Code that must tell the two apart has to
// use the number, not the text.
MSG_I* wexa_msg_i_jtag_running() { return make_posted<MSG_I, MSG_I_NULL>(268051); }
MSG_I* wexa_msg_i_jtag_looking_for_devices() { return make_posted<MSG_I, MSG_I_NULL>(268052); }
MSG_I* wexa_msg_i_jtag_programming_device() { return make_posted<MSG_I, MSG_I_NULL>(268053); }
MSG_I* wexa_msg_i_jtag_no_device_selected() { return make_posted<MSG_I, MSG_I_NULL>(268054); }
MSG_I* wexa_msg_i_jtag_no_devices_detected() { return make_posted<MSG_I, MSG_I_NULL>(268055); }
MSG_I* wexa_msg_i_jtag_selected_device_not_found() { return make_posted<MSG_I, MSG_I_NULL>(268056); }
MSG_I* wexa_msg_i_jtag_communication_error() { return make_posted<MSG_I, MSG_I_NULL>(268057); }
MSG_I* wexa_msg_i_jtag_communication_busy() { return make_posted<MSG_I, MSG_I_NULL>(268058); }
// Errors are made with make, not make_posted: the suppression index is not asked, so the caller
// gets the real message in every case. Their numbers are still registered as errors when the
// library is loaded.
MSG_E* wexa_msg_e_jtag_err_version_diff() { return make<MSG_E>(268059); }
MSG_E* wexa_msg_e_jtag_err_version_mismatch() { return make<MSG_E>(268060); }
MSG_E* wexa_msg_e_jtag_err_no_hardware() { return make<MSG_E>(268061); }
// The user reads "Invalid data received"; the id in the catalogue is what carries the word about
// the hardware.
MSG_E* wexa_msg_e_jtag_err_handware_changed() { return make<MSG_E>(268062); }
MSG_E* wexa_msg_e_jtag_err_handware_busy() { return make<MSG_E>(268063); }
// The text says only "Instance not found" and takes no argument, so a caller that knows which
// instance is meant has to show it some other way.
MSG_E* wexa_msg_e_jtag_err_no_pxd_node() { return make<MSG_E>(268064); }
MSG_E* wexa_msg_e_jtag_err_jtag_error() { return make<MSG_E>(268065); }
MSG_E* wexa_msg_e_jtag_err_kbf_incompatible() { return make<MSG_E>(268066); }
// Has to be asked before the change is made, since the text offers the user the chance not to
// continue.
MSG_YN* wexa_msg_yn_no_undo_support() { return make<MSG_YN>(268067); }
MSG_O* wexa_msg_o_duplicate_name() { return make<MSG_O>(268069); }
// The argument is the name of the empty input, not its contents, which would leave nothing between
// the quotation marks.
MSG_O* wexa_msg_o_zero_input(const char* input) { return make<MSG_O>(268070, input); }
MSG_O* wexa_msg_o_successful_export(const char* path) { return make<MSG_O>(268072, path); }
MSG_O* wexa_msg_o_failed_export() { return make<MSG_O>(268073); }
// The functions stand by subject and the catalogue by number, so 268170 may follow 268073 here.
// Only the catalogue's order matters to the search.
MSG_O* wexa_msg_o_export_not_written(const char* path, const char* reason) { return make<MSG_O>(268170, path, reason); }
// Width comes first, then height. Both are whole numbers, so the compiler does not notice a swap:
// 40000 and 30000 give "40000 x 30000 pixels".
MSG_O* wexa_msg_o_export_image_too_large(int width, int height) { return make<MSG_O>(268171, width, height); }
MSG_O* wexa_msg_o_export_no_file_name() { return make<MSG_O>(268172); }
MSG_O* wexa_msg_o_unused_post_fitting_triggers(const char* instance) { return make<MSG_O>(268074, instance); }
// A box of kind OC: the user can cancel, and the table may be overwritten only on the other
// answer, so the result of wexa_ask has to be read.
MSG_OC* wexa_msg_oc_overwrite_or_not(const char* table) { return make<MSG_OC>(268075, table); }
MSG_OC* wexa_msg_oc_forcing_allocate_nodes_to_manual() { return make<MSG_OC>(268076); }
MSG_O* wexa_msg_o_set_allocate_nodes_positive() { return make<MSG_O>(268077); }
// This one belongs to a search going backwards, which continues from the end; the next one belongs
// to a search going forwards, which continues from the start.
MSG_YN* wexa_msg_yn_start_of_document_reached() { return make<MSG_YN>(268078); }
MSG_YN* wexa_msg_yn_end_of_document_reached() { return make<MSG_YN>(268079); }
// Kind YNC has three answers. No and Cancel are different, so the caller cannot treat the result
// as a plain yes or no.
MSG_YNC* wexa_msg_ync_enable_current_trovik_file_on_save(const char* path) { return make<MSG_YNC>(268080, path); }
MSG_YNC* wexa_msg_ync_recompile_before_run() { return make<MSG_YNC>(268160); }
MSG_O* wexa_msg_o_empty_name() { return make<MSG_O>(268200); }
// The limit is put into the text as given, so pass the value that the check uses: with 255 the
// text says "at most 255 characters". It also says that the name is unchanged, so the old name has
// to stay.
MSG_O* wexa_msg_o_name_too_long(int limit) { return make<MSG_O>(268201, limit); }
MSG_O* wexa_msg_o_cannot_delete_active_item() { return make<MSG_O>(268202); }
// The catalogue text for this number is a lone %1!s!, so the dump makes up the whole box. It goes
// in as an argument and is not itself the pattern, so names from the design are not read as
// placeholders.
MSG_O* wexa_msg_o_state_machine_dump(const char* text) { return make<MSG_O>(268240, text); }
// The netlist reader passes the bytes of a temporary string. That holds because the message is
// made and posted within one expression, and the temporary lives until that expression ends.
MSG_W* wexa_msg_w_state_machine_not_read(const char* state_machine, const char* reason)
{
  return make_posted<MSG_W, MSG_W_NULL>(268241, state_machine, reason);
}
// The argument goes in directly after "Cannot read the keypoint database", before the dashes, so
// it has to read on from those words.
MSG_W* wexa_msg_w_keypoints_not_read(const char* reason) { return make_posted<MSG_W, MSG_W_NULL>(268242, reason); }
MSG_O* wexa_msg_o_no_design_file(const char* name) { return make<MSG_O>(268250, name); }
// The name comes first and the reason ends the sentence after the dashes; both are texts, so a
// swap compiles and only the wording shows it.
MSG_O* wexa_msg_o_design_file_not_shown(const char* name, const char* reason)
{
  return make<MSG_O>(268251, name, reason);
}
// Says that the file was not found, while the next one is for a file whose structure is not valid.
// Both quote the path.
MSG_O* wexa_msg_o_file_not_found(const char* path) { return make<MSG_O>(268081, path); }
MSG_O* wexa_msg_o_invalid_tvk_file_structure(const char* path) { return make<MSG_O>(268082, path); }
// From here to 268102 the messages explain the parameters of the advanced trigger objects. They
// take no arguments: the defaults, ranges and legal characters they mention are plain text in the
// catalogue and do not follow a change in the code.
MSG_I* wexa_msg_i_parameter_shift_type() { return make_posted<MSG_I, MSG_I_NULL>(268083); }
MSG_I* wexa_msg_i_parameter_shift_distance() { return make_posted<MSG_I, MSG_I_NULL>(268084); }
MSG_I* wexa_msg_i_parameter_pipeline() { return make_posted<MSG_I, MSG_I_NULL>(268085); }
MSG_I* wexa_msg_i_parameter_comparison_type() { return make_posted<MSG_I, MSG_I_NULL>(268086); }
MSG_I* wexa_msg_i_parameter_signed_comparison_type() { return make_posted<MSG_I, MSG_I_NULL>(268087); }
// The text lists the eight legal pattern characters itself, so a character added to the pattern
// syntax has to be added to the catalogue text too.
MSG_I* wexa_msg_i_parameter_pattern() { return make_posted<MSG_I, MSG_I_NULL>(268088); }
MSG_I* wexa_msg_i_parameter_bus_display_format() { return make_posted<MSG_I, MSG_I_NULL>(268089); }
// The text explains the order by the position of the objects on the canvas: with LSB to MSB, the
// top-most bit connected to the Bus object is the least significant.
MSG_I* wexa_msg_i_parameter_bit_order() { return make_posted<MSG_I, MSG_I_NULL>(268090); }
MSG_I* wexa_msg_i_parameter_data_delay() { return make_posted<MSG_I, MSG_I_NULL>(268091); }
MSG_I* wexa_msg_i_parameter_bus_value() { return make_posted<MSG_I, MSG_I_NULL>(268092); }
MSG_I* wexa_msg_i_parameter_bus_name() { return make_posted<MSG_I, MSG_I_NULL>(268093); }
MSG_I* wexa_msg_i_parameter_bit_value() { return make_posted<MSG_I, MSG_I_NULL>(268094); }
MSG_I* wexa_msg_i_parameter_shift_direction() { return make_posted<MSG_I, MSG_I_NULL>(268095); }
MSG_I* wexa_msg_i_parameter_bitwise_operator_type() { return make_posted<MSG_I, MSG_I_NULL>(268096); }
MSG_I* wexa_msg_i_parameter_logical_operator_type() { return make_posted<MSG_I, MSG_I_NULL>(268097); }
MSG_I* wexa_msg_i_parameter_reduction_operator_type() { return make_posted<MSG_I, MSG_I_NULL>(268098); }
MSG_I* wexa_msg_i_parameter_counter_type() { return make_posted<MSG_I, MSG_I_NULL>(268099); }
// The range from 1 to 2^31-1 and the default of 255 are part of the text, not taken from a
// constant.
MSG_I* wexa_msg_i_parameter_counter_width() { return make_posted<MSG_I, MSG_I_NULL>(268100); }
// States a default of 1 and ties the value to the Max Counter Value setting, which is what 268100
// describes, so the two texts have to agree.
MSG_I* wexa_msg_i_parameter_counter_value() { return make_posted<MSG_I, MSG_I_NULL>(268101); }
MSG_I* wexa_msg_i_parameter_counter_hold() { return make_posted<MSG_I, MSG_I_NULL>(268102); }
MSG_O* wexa_msg_o_trovik_not_supported() { return make<MSG_O>(268103); }
MSG_O* wexa_msg_o_plugin_missing_node_names() { return make<MSG_O>(268104); }
MSG_O* wexa_msg_o_plugin_missing_hierarchy() { return make<MSG_O>(268106); }
MSG_O* wexa_msg_o_old_incremental_route_used() { return make<MSG_O>(268108); }
// The three names fill the text in the order instance, signal set, trigger. The box 268108 only
// points to the system messages; this one gives the details, one message for each affected entry.
MSG_W* wexa_msg_w_old_incremental_route_used_sys(const char* instance, const char* signal_set, const char* trigger)
{
  return make_posted<MSG_W, MSG_W_NULL>(268109, instance, signal_set, trigger);
}
MSG_O* wexa_msg_o_find_bus_value_no_bus_data() { return make<MSG_O>(268111); }
// Asks about the Top partition and takes no name; the next question is the same for any other
// partition a node belongs to. Both ask for consent, so the netlist type should be changed only
// after the answer.
MSG_YN* wexa_msg_yn_pre_synthesis_invalid_top_partition_assignment() { return make<MSG_YN>(268113); }
MSG_YN* wexa_msg_yn_pre_synthesis_invalid_partition_assignments() { return make<MSG_YN>(268114); }
// Written as done ("have been set"), so it is to be posted after the partitions were changed; one
// item for each node follows it.
MSG_I* wexa_msg_i_pre_synthesis_valid_partition_list() { return make_posted<MSG_I, MSG_I_NULL>(268115); }
MSG_I* wexa_msg_i_pre_synthesis_valid_partition_item(const char* node)
{
  return make_posted<MSG_I, MSG_I_NULL>(268116, node);
}
// The counterpart of 268115 for a change that did not succeed. It is a box, so suppressing posted
// messages does not hide it.
MSG_O* wexa_msg_o_pre_synthesis_partition_not_supported() { return make<MSG_O>(268117); }
// From here the same set of question, heading, item and failure is repeated for post-fitting
// nodes, with Post-Fit as the netlist type. A change to one set usually needs the same change in
// the other.
MSG_YN* wexa_msg_yn_post_fitting_invalid_top_partition_assignment() { return make<MSG_YN>(268118); }
MSG_YN* wexa_msg_yn_post_fitting_invalid_partition_assignments() { return make<MSG_YN>(268119); }
MSG_I* wexa_msg_i_post_fitting_valid_partition_list() { return make_posted<MSG_I, MSG_I_NULL>(268120); }
MSG_I* wexa_msg_i_post_fitting_valid_partition_item(const char* node)
{
  return make_posted<MSG_I, MSG_I_NULL>(268121, node);
}
MSG_O* wexa_msg_o_post_fitting_partition_not_supported() { return make<MSG_O>(268122); }
MSG_O* wexa_msg_o_state_based_storage_qualifier_not_available() { return make<MSG_O>(268123); }
MSG_O* wexa_msg_o_no_bus_node_allowed() { return make<MSG_O>(268124); }
// The limits are texts, not numbers, so the caller formats them and can use any notation: "1" and
// "16" give "Enter a value between 1 and 16".
MSG_O* wexa_msg_o_value_out_of_range(const char* low, const char* high) { return make<MSG_O>(268126, low, high); }
// Concerns all the other partitions at once, unlike 268118 and 268119, which ask about the Top
// partition or a node's own.
MSG_YN* wexa_msg_yn_post_fitting_invalid_other_partition_assignments() { return make<MSG_YN>(268127); }
// The reason ends the sentence after the dashes, so it should be a phrase without a capital or a
// full stop.
MSG_W* wexa_msg_w_acquisition_without_data(const char* instance, const char* reason)
{
  return make_posted<MSG_W, MSG_W_NULL>(268225, instance, reason);
}
// The number stored comes before the number allowed. Both are whole numbers, so a swap compiles:
// 12 and 8 must read "stores 12 time bars but at most 8 can be shown". The text also says that
// none were restored, not that the first 8 were kept.
MSG_W* wexa_msg_w_too_many_time_bars(const char* instance, int count, int limit)
{
  return make_posted<MSG_W, MSG_W_NULL>(268128, instance, count, limit);
}
MSG_O* wexa_msg_o_node_finder_not_available(const char* reason) { return make<MSG_O>(268150, reason); }
// Here the limit comes first and the typed length second, the reverse of 268128. With 64 and 70
// the text reads "at most 64 characters, but the value typed has 70".
MSG_O* wexa_msg_o_bus_value_too_long(int limit, int length) { return make<MSG_O>(268180, limit, length); }
// The text says that the rows that did not fit were not copied, so it suits a copy that stops at
// the limit and keeps the rows before it.
MSG_O* wexa_msg_o_row_limit_passed(int limit) { return make<MSG_O>(268181, limit); }
MSG_O* wexa_msg_o_help_not_available(const char* reason) { return make<MSG_O>(268190, reason); }
// The reason follows a colon and ends the message, so the loader's own error text can be passed as
// it is.
MSG_W* wexa_msg_w_plugin_not_loaded(const char* file, const char* reason)
{
  return make_posted<MSG_W, MSG_W_NULL>(268130, file, reason);
}
// The required version, 3, is written in the catalogue text, so raising the interface version
// means changing that text as well.
MSG_W* wexa_msg_w_plugin_wrong_version(const char* file) { return make_posted<MSG_W, MSG_W_NULL>(268131, file); }
// The file is %1 and the function %2. A plug-in lacking several functions needs one call for each
// of them, since the text has room for one name.
MSG_W* wexa_msg_w_plugin_missing_function(const char* file, const char* function)
{
  return make_posted<MSG_W, MSG_W_NULL>(268132, file, function);
}
MSG_W* wexa_msg_w_plugin_open_failed(const char* file) { return make_posted<MSG_W, MSG_W_NULL>(268133, file); }
// The function name stands in the middle of the sentence, after "returned data from", so it should
// be the bare name.
MSG_W* wexa_msg_w_plugin_invalid_output(const char* plugin, const char* function)
{
  return make_posted<MSG_W, MSG_W_NULL>(268134, plugin, function);
}
// Takes table, symbol and value, in that order; the last two are joined as "symbol" = value. The
// text says that the first entry is kept, so it is meant for the entry that was refused, not for
// the one already in the table.
MSG_W* wexa_msg_w_mnemonic_entry_not_added(const char* table, const char* symbol, const char* value)
{
  return make_posted<MSG_W, MSG_W_NULL>(268135, table, symbol, value);
}
// The reason is the whole explanation: the text does not name the file, so a caller that wants it
// shown has to include it in the reason.
MSG_E* wexa_msg_e_setup_file_not_read(const char* reason) { return make<MSG_E>(268140, reason); }
// The instance is quoted and the reason follows the colon. With "auto_0" and "too short" it reads:
// Invalid data received for instance "auto_0": too short.
MSG_E* wexa_msg_e_device_data_not_read(const char* instance, const char* reason)
{
  return make<MSG_E>(268141, instance, reason);
}
// An error, so it is made even when its number is suppressed, while the related 268221 and 268222
// are warnings and can be silenced.
MSG_E* wexa_msg_e_run_not_started(const char* reason) { return make<MSG_E>(268220, reason); }
MSG_W* wexa_msg_w_compiled_design_differs(const char* reason)
{
  return make_posted<MSG_W, MSG_W_NULL>(268221, reason);
}
// Takes no reason because the text holds it: the design is compiled first. It also tells the user
// to start the acquisition again, so the run is not promised to follow by itself.
MSG_W* wexa_msg_w_run_after_compilation() { return make_posted<MSG_W, MSG_W_NULL>(268222); }
// For a list file that could not be written at all; the next one is for a file that was written
// but could not be displayed, so there the path leads to a usable file.
MSG_O* wexa_msg_o_list_file_not_written(const char* path, const char* reason)
{
  return make<MSG_O>(268185, path, reason);
}
MSG_O* wexa_msg_o_list_file_not_shown(const char* path, const char* reason)
{
  return make<MSG_O>(268186, path, reason);
}
// The count is shown as given, and the user may refuse, so it has to be asked before the first
// page is printed.
MSG_YN* wexa_msg_yn_print_many_pages(int pages) { return make<MSG_YN>(268187, pages); }
MSG_O* wexa_msg_o_print_failed(const char* reason) { return make<MSG_O>(268188, reason); }
