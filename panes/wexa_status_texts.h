// The acquisition status texts of the instance manager pane (its status line
// and the status cell of each instance), each the text of a message of the
// catalogue, and the way back from a shown text to its message for the
// status help.
//
// The texts are made on first use from the catalogue's own texts, so that a
// message number the user's message index suppresses still has its status
// text and its help.
#pragma once

class MSG_BASE;
class QString;
class QWidget;

enum WEXA_STATUS_TEXT : int
{
  WEXA_STATUS_NO_INSTANCES,                 // "Create an instance"
  WEXA_STATUS_NO_NODES,                     // "Add nodes to the current instance"
  WEXA_STATUS_INVALID_JTAG_CONFIGURATION,   // "Invalid JTAG configuration"
  WEXA_STATUS_READY_TO_ACQUIRE,             // "Ready to acquire"
  WEXA_STATUS_NOT_RUNNING,                  // "Not running"
  WEXA_STATUS_ACQUISITION_IN_PROGRESS,      // "Acquisition in progress"
  WEXA_STATUS_COMPILE_DESIGN,               // "Compile the project to continue"
  WEXA_STATUS_REROUTE_DESIGN,               // "Reroute the design to continue"
  WEXA_STATUS_PROGRAM_DEVICE,               // "Program the device to continue"
  WEXA_STATUS_WAITING_FOR_CLOCK,            // "Waiting for clock"
  WEXA_STATUS_ACQUIRING_PRE_TRIGGER_DATA,   // "Acquiring pre-trigger data"
  WEXA_STATUS_ACQUIRING_POST_TRIGGER_DATA,  // "Acquiring post-trigger data"
  WEXA_STATUS_OFFLOADING_DATA,              // "Offloading acquired data"
  WEXA_STATUS_WAITING_FOR_TRIGGER,          // "Waiting for trigger"
  WEXA_STATUS_POWERUP_WAITING_FOR_CLOCK,
  WEXA_STATUS_POWERUP_WAITING_FOR_TRIGGER,
  WEXA_STATUS_POWERUP_ACQUIRING_PRE_TRIGGER_DATA,
  WEXA_STATUS_POWERUP_ACQUIRING_POST_TRIGGER_DATA,
  WEXA_STATUS_POWERUP_OFFLOADING_DATA,
  WEXA_STATUS_TRIGGER_IN_MET,            // "Trigger in conditions met"
  WEXA_STATUS_TRIGGER_LEVEL,             // "Trigger level met" (the cell shows "Trigger level %1 met")
  WEXA_STATUS_WAITING_FOR_JTAG,          // "Waiting for JTAG"
  WEXA_STATUS_JTAG_COMMUNICATION_ERROR,  // "JTAG communication error"
  WEXA_STATUS_JTAG_BUSY,                 // "JTAG is busy.  Wait until JTAG chain is available."
  // The texts of the JTAG error sub-codes 1 to 8, in the order of the
  // messages (not of the sub-codes): see wexa_jtag_error_status_text.
  WEXA_STATUS_JTAG_ERR_VERSION_DIFF,
  WEXA_STATUS_JTAG_ERR_VERSION_MISMATCH,
  WEXA_STATUS_JTAG_ERR_NO_HARDWARE,
  WEXA_STATUS_JTAG_ERR_HARDWARE_CHANGED,
  WEXA_STATUS_JTAG_ERR_HARDWARE_BUSY,
  WEXA_STATUS_JTAG_ERR_NO_PXD_NODE,
  WEXA_STATUS_JTAG_ERR_JTAG_ERROR,
  WEXA_STATUS_JTAG_ERR_KBF_INCOMPATIBLE,
  WEXA_STATUS_TEXT_COUNT
};

// The text of a status.
const QString& wexa_status_text(WEXA_STATUS_TEXT status);
// The text of a JTAG error sub-code 1 to 8; "Not running" for any other.
const QString& wexa_jtag_error_status_text(unsigned sub_code);

// The message a status text was made from (the map owns it); internal error
// for a text that is none of them.
const MSG_BASE* wexa_find_status_text_msg(const QString& text);

// Shows the help of the message through the help library, loaded once by
// file name beside the editor's libraries. Without the library or its help
// function the user is told why, in a box.
void wexa_show_msg_help(const MSG_BASE& msg, QWidget* parent);
