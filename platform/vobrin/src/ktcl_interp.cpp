/*
 * Tracks the interpreter the binding works in and converts text and handles between Tcl and Qt.
 * The tracking rests on one KTCL_STATE: ktcl_set_interpreter stores the host, KTCL_INTERP_SCOPE
 * stacks temporary ones above it, and ktcl_get_interpreter answers with the innermost that is
 * alive. Taking in an interpreter also arranges the exit handler, which drops the stored
 * interpreters and command records when Tcl is finalised.
 */
#include <vobrin/ktcl_interp.h>

#include "ktcl_state.h"

#include <talsek/tsk_handle.h>
#include <talsek/tsk_process_state.h>

#include <QByteArray>

namespace
{

void on_host_interp_deleted(ClientData, Tcl_Interp* interp)
{
  KTCL_STATE& state = ktcl_state();
  if (state.m_host_interp == interp)
    state.m_host_interp = nullptr;
}

// Tcl_Finalize runs this before it takes Tcl apart; nothing of Tcl may be
// touched from here on, so everything is dropped without calling Tcl.
void on_tcl_exit(ClientData)
{
  KTCL_STATE& state = ktcl_state();
  // m_packages and m_setup stay, as they hold strings and flags but nothing of Tcl.
  state.m_host_interp = nullptr;
  state.m_scopes.clear();
  for (KTCL_COMMAND_RECORD* record : state.m_commands)
    delete record;
  state.m_commands.clear();
  // A later use of Tcl in the same process then registers the handler anew.
  state.m_exit_handler_set = false;
}

bool is_alive(Tcl_Interp* interp) { return interp != nullptr && !Tcl_InterpDeleted(interp); }

// Each call takes a reference that the caller gives back with Tcl_FreeEncoding.
Tcl_Encoding utf8_encoding() { return Tcl_GetEncoding(nullptr, "utf-8"); }

}  // namespace

KTCL_STATE& ktcl_state()
{
  static KTCL_STATE* const state = []
  {
    // Back to load-time values between tests; commands stay with their
    // interpreters, which delete them.
    tsk_register_reset("vobrin",
                       []
                       {
                         // Going through the setter also withdraws the deletion callback from the
                         // old host.
                         ktcl_set_interpreter(nullptr);
                         KTCL_STATE& s = ktcl_state();
                         s.m_scopes.clear();
                         s.m_setup = KTCL_SETUP_BLOCK();
                         s.m_packages.clear();
                       });
    return new KTCL_STATE;
  }();
  return *state;
}

void ktcl_watch_tcl_exit()
{
  KTCL_STATE& state = ktcl_state();
  if (state.m_exit_handler_set)
    return;
  Tcl_CreateExitHandler(on_tcl_exit, nullptr);
  state.m_exit_handler_set = true;
}

Tcl_Interp* ktcl_get_interpreter()
{
  const KTCL_STATE& state = ktcl_state();
  // Dead entries are skipped, not removed, because each scope's destructor pops one. With host H
  // and scopes A then B, a deleted B gives A.
  for (auto it = state.m_scopes.rbegin(); it != state.m_scopes.rend(); ++it)
    if (is_alive(*it))
      return *it;
  return is_alive(state.m_host_interp) ? state.m_host_interp : nullptr;
}

void ktcl_set_interpreter(Tcl_Interp* interp)
{
  KTCL_STATE& state = ktcl_state();
  // Setting the same host again must not register a second deletion callback.
  if (state.m_host_interp == interp)
    return;
  if (state.m_host_interp != nullptr)
    Tcl_DontCallWhenDeleted(state.m_host_interp, on_host_interp_deleted, nullptr);
  state.m_host_interp = interp;
  if (interp != nullptr)
  {
    ktcl_watch_tcl_exit();
    Tcl_CallWhenDeleted(interp, on_host_interp_deleted, nullptr);
  }
}

KTCL_INTERP_SCOPE::KTCL_INTERP_SCOPE(Tcl_Interp* interp) : m_pushed(interp != nullptr)
{
  if (m_pushed)
  {
    ktcl_watch_tcl_exit();
    ktcl_state().m_scopes.push_back(interp);
  }
}

KTCL_INTERP_SCOPE::~KTCL_INTERP_SCOPE()
{
  // Tcl_Finalize inside the scope has emptied the stack already.
  KTCL_STATE& state = ktcl_state();
  // Popping takes the last entry, whichever it is, so scopes must end in the reverse order of
  // their start.
  if (m_pushed && !state.m_scopes.empty())
    state.m_scopes.pop_back();
}

QString ktcl_to_qstring(const char* text)
{
  if (text == nullptr)
    return QString();
  // Tcl's own form differs from UTF-8 in a few byte sequences (a NUL is
  // C0 80); Tcl's utf-8 encoding gives the standard bytes.
  Tcl_Encoding encoding = utf8_encoding();
  Tcl_DString bytes;
  Tcl_UtfToExternalDString(encoding, text, -1, &bytes);
  const QString result = QString::fromUtf8(Tcl_DStringValue(&bytes), Tcl_DStringLength(&bytes));
  Tcl_DStringFree(&bytes);
  Tcl_FreeEncoding(encoding);
  return result;
}

void ktcl_set_result(Tcl_Interp* interp, const QString& text)
{
  if (interp == nullptr)
    return;
  const QByteArray utf8 = text.toUtf8();
  Tcl_Encoding encoding = utf8_encoding();
  Tcl_DString internal;
  Tcl_ExternalToUtfDString(encoding, utf8.constData(), utf8.size(), &internal);
  // Tcl takes over the string's storage here, so no Tcl_DStringFree follows.
  Tcl_DStringResult(interp, &internal);
  Tcl_FreeEncoding(encoding);
}

int ktcl_get_ptr(Tcl_Interp* interp, const char* handle, void** pointer)
{
  // *pointer is written on failure too, as null.
  void* const object = tsk_find_handle(handle);
  if (pointer)
    *pointer = object;
  if (object)
    return TCL_OK;
  if (interp)
    ktcl_set_result(interp, QStringLiteral("\"%1\" names no object").arg(ktcl_to_qstring(handle)));
  return TCL_ERROR;
}
