/*
 * Carries one script command from its words to its Tcl result. The constructor parses the words;
 * the getters then lead from the host's main window to the frame and on to its manager, view or
 * canvas. The step that fails writes the reason through fail and the later ones pass the null on,
 * so a caller just returns TCL_ERROR.
 */
#include "frame/wexa_tcl_call.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_layout_widget.h"
#include "frame/wexa_tcl_args_auto.h"

#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_modal_test.h>
#include <kernov/krn_types.h>
#include <vobrin/ktcl_interp.h>

#include <climits>
#include <cstring>

namespace
{

// Commands of the package running now, nested ones included.
int running_commands = 0;

}  // namespace

// The outermost call finds the counter at 0 and may clear the announcement; a nested one finds 1
// or more and leaves it.
WEXA_TCL_CALL::WEXA_TCL_CALL(int command, Tcl_Interp* interp, int argc, const char* argv[])
    : m_interp(interp), m_name(wexa_tcl_command_definition(command).m_name)
{
  // A script's next command takes back what an earlier one announced for a
  // modal dialog that never came; hooks nested in a dialog keep theirs.
  if (running_commands++ == 0 && !hrv_get_prepared_modal_dlg_command().isEmpty())
    hrv_prepare_for_modal_dlg_if_in_test(QString(), 0);
  m_code = m_args.process_tcl_command_arguments(wexa_tcl_command(command), &m_help_shown, argc, argv);
}

// The object must live as long as its command works, or a nested command would count as outermost.
WEXA_TCL_CALL::~WEXA_TCL_CALL() { --running_commands; }

bool WEXA_TCL_CALL::has(int option) const { return m_args.is_given(option); }

HRV_FRAME_WND* WEXA_TCL_CALL::get_host_frame()
{
  HRV_FRAME_WND* const frame = hrv_get_main_frame_wnd();
  if (frame == nullptr)
    fail(QStringLiteral("the host has no main window to work in"));
  return frame;
}

WEXA_FRAME_WND* WEXA_TCL_CALL::get_frame()
{
  HRV_FRAME_WND* const host_frame = get_host_frame();
  // Returning here keeps the reason already reported; the cast of a null would replace it with the
  // one below.
  if (host_frame == nullptr)
    return nullptr;
  WEXA_FRAME_WND* const frame = qobject_cast<WEXA_FRAME_WND*>(host_frame);
  if (frame == nullptr || frame->get_layout_widget() == nullptr)
  {
    fail(QStringLiteral("the host's main window is no logic analyzer window"));
    return nullptr;
  }
  return frame;
}

WEXA_TX_MANAGER* WEXA_TCL_CALL::get_manager()
{
  WEXA_FRAME_WND* const frame = get_frame();
  return frame ? frame->get_tx_manager() : nullptr;
}

WEXA_TX_MANAGER* WEXA_TCL_CALL::get_document_manager()
{
  WEXA_TX_MANAGER* const manager = get_manager();
  if (manager != nullptr && manager->get_tx_instance() == nullptr)
  {
    fail(QStringLiteral("no document is open in the logic analyzer window"));
    return nullptr;
  }
  return manager;
}

// The layout widget needs no test here or in get_canvas, since get_frame refuses a frame without
// one.
WEXA_VIEW* WEXA_TCL_CALL::get_view()
{
  WEXA_FRAME_WND* const frame = get_frame();
  return frame ? frame->get_layout_widget()->get_view() : nullptr;
}

WEXA_OBJECT_WIDGET* WEXA_TCL_CALL::get_canvas()
{
  WEXA_FRAME_WND* const frame = get_frame();
  return frame ? frame->get_layout_widget()->get_object_widget() : nullptr;
}

// Returns TCL_ERROR so that a command can end with the call itself.
int WEXA_TCL_CALL::fail(const QString& reason)
{
  ktcl_set_result(m_interp, QString::fromUtf8(m_name) + QStringLiteral(": ") + reason);
  return TCL_ERROR;
}

int WEXA_TCL_CALL::done() { return TCL_OK; }

bool WEXA_TCL_CALL::get_name(int option, int limit, const char* what, QString* out)
{
  const char* const text = m_args.get_one_arg_option(option);
  if (!krn_is_within_length(text, limit))
  {
    fail(QStringLiteral("%1 is longer than %2 characters").arg(QString::fromUtf8(what)).arg(limit));
    return false;
  }
  *out = get_text(option);
  return true;
}

bool WEXA_TCL_CALL::get_path(int option, QString* out)
{
  // Length is counted in bytes, so a non-ASCII character takes several. With a PATH_MAX of 4096,
  // 4095 bytes pass and 4096 are refused.
  const char* const text = m_args.get_one_arg_option(option);
  // The system's limit counts the terminating NUL.
  if (text && std::strlen(text) >= static_cast<std::size_t>(PATH_MAX))
  {
    fail(QStringLiteral("the file name is longer than a path may be (%1 bytes)").arg(PATH_MAX - 1));
    return false;
  }
  *out = get_text(option);
  return true;
}

int WEXA_TCL_CALL::done_with_one()
{
  // The -1 has Tcl measure the text up to its NUL. The interpreter takes over the new object, so
  // nothing is released here.
  Tcl_SetObjResult(m_interp, Tcl_NewStringObj("1", -1));
  return TCL_OK;
}
