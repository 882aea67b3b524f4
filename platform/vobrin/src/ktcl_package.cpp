/*
 * Creates, finds and deletes the Tcl commands of packages. Work happens inside a setup block:
 * ktcl_begin_package_setup opens it with the package's name and direction, ktcl_register_callbacks
 * or ktcl_unregister_package acts on it, and ktcl_end_package_setup closes it. Every command has a
 * heap record as its client data: dispatch reads the procedure from it, and on_command_deleted
 * frees it when Tcl drops the command. Package names are remembered apart from the commands, so
 * that ktcl_package_require can complete a short name.
 */
#include <vobrin/ktcl_interp.h>
#include <vobrin/ktcl_package.h>

#include "ktcl_state.h"

#include <pirnol/msg_debug.h>
#include <pirnol/msg_internal_error.h>

#include <dlfcn.h>

#include <algorithm>
#include <exception>
#include <new>

namespace
{

// The namespace of a package: "::zelmora::wexa" as it is, "wexa" as "::wexa".
std::string namespace_of(const std::string& package)
{
  return package.compare(0, 2, "::") == 0 ? package : "::" + package;
}

// The part after the last "::".
std::string tail_of(const std::string& package)
{
  const std::size_t colons = package.rfind("::");
  return colons == std::string::npos ? package : package.substr(colons + 2);
}

int dispatch(ClientData data, Tcl_Interp* interp, int argc, const char* argv[])
{
  // Read before the call, because the procedure may delete its own command and with it the record.
  const KTCL_CALLBACK* callback = static_cast<const KTCL_COMMAND_RECORD*>(data)->m_callback;
  // While the procedure runs, ktcl_get_interpreter answers with the calling interpreter, even if
  // the host is another.
  KTCL_INTERP_SCOPE scope(interp);
  // Exceptions must not unwind through Tcl.
  try
  {
    return callback->m_proc(callback->m_client_data, interp, argc, argv);
  }
  catch (const std::bad_alloc&)
  {
    // std::bad_alloc derives from std::exception, so its handler has to come first.
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s: there is not enough memory to do it", argv[0]));
  }
  catch (const std::exception& error)
  {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s: %s", argv[0], error.what()));
  }
  catch (...)
  {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s: unexpected failure", argv[0]));
  }
  return TCL_ERROR;
}

// Tcl deletes the command: by unregistering, by the script, or with its
// interpreter.
void on_command_deleted(ClientData data)
{
  auto* record = static_cast<KTCL_COMMAND_RECORD*>(data);
  std::vector<KTCL_COMMAND_RECORD*>& commands = ktcl_state().m_commands;
  commands.erase(std::remove(commands.begin(), commands.end(), record), commands.end());
  delete record;
}

// One entry per name: setting a package up again updates the version. A second entry would make
// ktcl_package_require count two matches and give up on the short name.
void remember_package(const KTCL_SETUP_BLOCK& setup)
{
  std::vector<KTCL_PACKAGE_RECORD>& packages = ktcl_state().m_packages;
  for (KTCL_PACKAGE_RECORD& package : packages)
    if (package.m_name == setup.m_package)
    {
      package.m_version = setup.m_version;
      return;
    }
  packages.push_back({setup.m_package, setup.m_version});
}

void create_command(Tcl_Interp* interp, Tcl_Namespace* ns, const std::string& package, const KTCL_CALLBACK* callback)
{
  const std::string full_name = std::string(ns->fullName) + "::" + callback->m_name;
  // The token is filled in afterwards, since Tcl hands it out only once it has the record as
  // client data.
  auto* record = new KTCL_COMMAND_RECORD{interp, package, callback, nullptr};
  // Replacing a command of the same name deletes the old one (and its
  // imports) first.
  record->m_token = Tcl_CreateCommand(interp, full_name.c_str(), dispatch, record, on_command_deleted);
  ktcl_state().m_commands.push_back(record);
  // Import without overwriting fails when the global namespace already has a command of that name.
  // That command is left alone and the new one stays reachable by its full name, so the failure is
  // only logged.
  if (Tcl_Export(interp, ns, callback->m_name, 0) != TCL_OK ||
      Tcl_Import(interp, Tcl_GetGlobalNamespace(interp), full_name.c_str(), 0) != TCL_OK)
    msg_local_debug("VOBRIN", 1, "%s is callable only by its full name: %s", full_name.c_str(),
                    Tcl_GetStringResult(interp));
}

}  // namespace

bool ktcl_is_dynamically_loading(const void* exported_function)
{
  // The library came with the program when the program's start-up set of
  // objects resolves the function's name to this very code; an object added
  // by dlopen is not in that set while its initialisers run.
  Dl_info self;
  // Every doubtful case answers true: no symbol name, or an address inside a function instead of
  // at its start.
  if (exported_function == nullptr || dladdr(exported_function, &self) == 0 || self.dli_sname == nullptr ||
      self.dli_saddr != exported_function)
    return true;
  void* const program = dlopen(nullptr, RTLD_LAZY);
  if (program == nullptr)
    return true;
  const bool with_program = dlsym(program, self.dli_sname) == exported_function;
  dlclose(program);
  return !with_program;
}

void ktcl_begin_package_setup(const char* package, const char* version, const char* /*library*/, const char* /*prefix*/,
                              bool unload)
{
  // The library and prefix name the package's origin; commands are found
  // through their table, so the binding needs neither.
  KTCL_STATE& state = ktcl_state();
  MSG_ASSERT("VOBRIN", package != nullptr && *package != '\0');
  MSG_ASSERT("VOBRIN", !state.m_setup.m_open);
  state.m_setup.m_open = true;
  state.m_setup.m_package = package;
  state.m_setup.m_version = version != nullptr ? version : "";
  state.m_setup.m_unload = unload;
}

void ktcl_end_package_setup()
{
  KTCL_STATE& state = ktcl_state();
  MSG_ASSERT("VOBRIN", state.m_setup.m_open);
  state.m_setup = KTCL_SETUP_BLOCK();
}

void ktcl_register_callbacks(const KTCL_CALLBACK* table)
{
  KTCL_STATE& state = ktcl_state();
  MSG_ASSERT("VOBRIN", state.m_setup.m_open && !state.m_setup.m_unload);
  MSG_ASSERT("VOBRIN", table != nullptr);
  // Done before looking for an interpreter, so the name is known even when no commands can be
  // created yet.
  remember_package(state.m_setup);
  Tcl_Interp* const interp = ktcl_get_interpreter();
  if (interp == nullptr)
    return;
  ktcl_watch_tcl_exit();

  // Registration leaves the interpreter's result alone.
  Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
  const std::string ns_name = namespace_of(state.m_setup.m_package);
  Tcl_Namespace* ns = Tcl_FindNamespace(interp, ns_name.c_str(), nullptr, 0);
  if (ns == nullptr)
    ns = Tcl_CreateNamespace(interp, ns_name.c_str(), nullptr, nullptr);
  if (ns == nullptr)
    msg_local_debug("VOBRIN", 1, "no namespace %s: %s", ns_name.c_str(), Tcl_GetStringResult(interp));
  else
    for (const KTCL_CALLBACK* callback = table; callback->m_name != nullptr; ++callback)
    {
      MSG_ASSERT("VOBRIN", callback->m_proc != nullptr);
      create_command(interp, ns, state.m_setup.m_package, callback);
    }
  Tcl_RestoreInterpState(interp, saved);
}

void ktcl_unregister_package(Tcl_Interp* interp)
{
  const KTCL_STATE& state = ktcl_state();
  MSG_ASSERT("VOBRIN", state.m_setup.m_open && state.m_setup.m_unload);
  MSG_ASSERT("VOBRIN", interp != nullptr);
  if (Tcl_InterpDeleted(interp))
    return;  // its commands are going with it
  // The tokens are collected first, because each deletion runs on_command_deleted, which erases
  // from m_commands and would upset a loop over it. A token still finds a command that a script
  // has renamed.
  std::vector<Tcl_Command> tokens;
  for (const KTCL_COMMAND_RECORD* record : state.m_commands)
    if (record->m_interp == interp && record->m_package == state.m_setup.m_package)
      tokens.push_back(record->m_token);
  for (Tcl_Command token : tokens)
    Tcl_DeleteCommandFromToken(interp, token);
}

bool ktcl_package_has_commands(Tcl_Interp* interp, const char* package)
{
  if (interp == nullptr || package == nullptr)
    return false;
  const std::vector<KTCL_COMMAND_RECORD*>& commands = ktcl_state().m_commands;
  // The name must match as it was set up: "wexa" does not find "::zelmora::wexa" here.
  return std::any_of(commands.begin(), commands.end(),
                     [&](const KTCL_COMMAND_RECORD* record)
                     { return record->m_interp == interp && record->m_package == package; });
}

int ktcl_package_require(Tcl_Interp* interp, const char* package, const char* version, bool exact, bool quiet)
{
  if (interp == nullptr || package == nullptr)
    return TCL_ERROR;
  std::string name = package;
  if (name.find("::") == std::string::npos)
  {
    const KTCL_PACKAGE_RECORD* match = nullptr;
    int matches = 0;
    for (const KTCL_PACKAGE_RECORD& known : ktcl_state().m_packages)
      if (tail_of(known.m_name) == name)
      {
        match = &known;
        ++matches;
      }
    // Completed only when one package fits: with "::a::wexa" and "::b::wexa" set up, "wexa" goes
    // to Tcl unchanged. The name is copied, so match is not needed while Tcl_PkgRequire runs
    // scripts that may add packages.
    if (matches == 1)
      name = match->m_name;
  }
  Tcl_InterpState saved = quiet ? Tcl_SaveInterpState(interp, TCL_OK) : nullptr;
  const char* const provided = Tcl_PkgRequire(interp, name.c_str(), version, exact ? 1 : 0);
  // Success or failure, the interpreter's old result comes back; the return value is all the
  // caller learns.
  if (quiet)
    Tcl_RestoreInterpState(interp, saved);
  return provided != nullptr ? TCL_OK : TCL_ERROR;
}
