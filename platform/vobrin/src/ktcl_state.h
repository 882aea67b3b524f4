// What the binding keeps for the process: the host interpreter, the scope
// stack, the open setup block, the packages set up and the commands created.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

struct KTCL_CALLBACK;

// One command created in one interpreter; the command's client data.
struct KTCL_COMMAND_RECORD
{
  Tcl_Interp* m_interp;
  std::string m_package;
  const KTCL_CALLBACK* m_callback;
  Tcl_Command m_token;
};

struct KTCL_PACKAGE_RECORD
{
  std::string m_name;
  std::string m_version;
};

struct KTCL_SETUP_BLOCK
{
  bool m_open = false;
  std::string m_package;
  std::string m_version;
  bool m_unload = false;
};

struct KTCL_STATE
{
  Tcl_Interp* m_host_interp = nullptr;
  std::vector<Tcl_Interp*> m_scopes;
  bool m_exit_handler_set = false;
  KTCL_SETUP_BLOCK m_setup;
  std::vector<KTCL_PACKAGE_RECORD> m_packages;
  std::vector<KTCL_COMMAND_RECORD*> m_commands;
};

// Never destroyed, so library unload and process exit may still ask it.
KTCL_STATE& ktcl_state();

// Makes sure the binding forgets every interpreter when Tcl is finalised.
// Call it whenever an interpreter is taken in.
void ktcl_watch_tcl_exit();
