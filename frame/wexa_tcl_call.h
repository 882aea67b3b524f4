// One call of a script command of the package: its words parsed against the
// command's definition, the objects the command works on, and its answer.
//
//     WEXA_TCL_CALL call(WEXA_TCL_OPEN_FILE, interp, argc, argv);
//     if (!call.is_work())
//       return call.get_code();  // a parse error or a help text: the binding's answer
//     WEXA_FRAME_WND* frame = call.get_frame();
//     if (!frame)
//       return TCL_ERROR;        // the reason is the result already
//     ...
//     return call.done();
//
// Failures of the work are Tcl errors "<command>: <reason>", never a stop.
#pragma once

#include <vobrin/ktcl_args.h>

#include <QString>

#include <tcl.h>

class HRV_FRAME_WND;
class WEXA_FRAME_WND;
class WEXA_OBJECT_WIDGET;
class WEXA_TX_MANAGER;
class WEXA_VIEW;

class WEXA_TCL_CALL
{
public:
  // command: a WEXA_TCL_COMMAND_ENUM.
  WEXA_TCL_CALL(int command, Tcl_Interp* interp, int argc, const char* argv[]);
  // A command that a script runs (not one nested in another command's
  // dialog) first takes back what an earlier command announced for a modal
  // dialog that never came.
  ~WEXA_TCL_CALL();
  WEXA_TCL_CALL(const WEXA_TCL_CALL&) = delete;
  WEXA_TCL_CALL& operator=(const WEXA_TCL_CALL&) = delete;

  // True when the options parsed and no help was asked for: the command
  // does its work then, and only then.
  bool is_work() const { return m_code == TCL_OK && !m_help_shown; }
  // The binding's answer to the words.
  int get_code() const { return m_code; }
  const char* get_name() const { return m_name; }

  // Option values: text as Tcl gave it (UTF-8; "" when absent), numbers.
  QString get_text(int option) const { return m_args.get_qstring_arg_option(option); }
  // A name of at most `limit` characters (KRN_MAX_NODE_NAME_LENGTH, ...) in
  // *out; false, with "<what> is longer than N characters" as the result,
  // for a longer one.
  bool get_name(int option, int limit, const char* what, QString* out);
  // A file name in *out; false, with the reason as the result, for one
  // longer than the system takes as a path (refused before it is looked at).
  bool get_path(int option, QString* out);
  int get_int(int option) const { return m_args.get_int_arg_option(option); }
  unsigned get_unsigned(int option) const { return m_args.get_uint_arg_option(option); }
  // Whether the option was written (an optional one may be left out).
  bool has(int option) const;

  // The host's main frame window; null, with the reason as the result, when
  // the host has none.
  HRV_FRAME_WND* get_host_frame();
  // The host's main frame window as the editor's frame, with the document
  // manager, the pane layout, the view and the canvas; null, with the reason
  // as the result, when the main window is no analyzer frame.
  WEXA_FRAME_WND* get_frame();
  WEXA_TX_MANAGER* get_manager();
  // The manager of a frame that shows a document (one with a current
  // instance); null, with the reason as the result, when none is open.
  WEXA_TX_MANAGER* get_document_manager();
  WEXA_VIEW* get_view();
  WEXA_OBJECT_WIDGET* get_canvas();

  // "<command>: <reason>" as the result; TCL_ERROR.
  int fail(const QString& reason);
  // TCL_OK; the result stays empty, or is "1".
  int done();
  int done_with_one();

private:
  KTCL_ARGS m_args;
  Tcl_Interp* m_interp;
  const char* m_name;
  bool m_help_shown = false;
  int m_code;
};
