// Feeds arbitrary words to the option parser of every script command of the
// package, as a script would write them, without a document: the first byte
// picks the command, the rest are its words, split at NUL bytes. The parser
// must answer TCL_OK or TCL_ERROR; an error's message starts with the
// command's name and is bounded by what was written; an accepted call holds
// every required option, and each option reads back as its kind. A crash,
// sanitizer report or abort here is a bug.
#include "frame/wexa_tcl_args_auto.h"

#include <vobrin/ktcl_args.h>
#include <vobrin/ktcl_interp.h>

#include <tcl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

[[noreturn]] void fail(const char* what, const std::string& text)
{
  std::fprintf(stderr, "%s: %s\n", what, text.c_str());
  std::abort();
}

Tcl_Interp* interpreter()
{
  static Tcl_Interp* const interp = []
  {
    Tcl_FindExecutable(nullptr);
    return Tcl_CreateInterp();
  }();
  return interp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const int command = data[0] % WEXA_TCL_COMMAND_COUNT;
  const KTCL_CMD_DEFINITION& definition = wexa_tcl_command_definition(command);
  // The words: the command's name, then the input split at NUL bytes.
  std::vector<std::string> words{definition.m_name};
  std::string word;
  for (size_t i = 1; i < size; ++i)
  {
    if (data[i] == 0)
    {
      words.push_back(word);
      word.clear();
    }
    else
      word.push_back(static_cast<char>(data[i]));
  }
  words.push_back(word);
  std::vector<const char*> argv;
  std::size_t written = 0;
  for (const std::string& w : words)
  {
    argv.push_back(w.c_str());
    written += w.size();
  }

  Tcl_Interp* const interp = interpreter();
  Tcl_ResetResult(interp);
  KTCL_INTERP_SCOPE scope(interp);
  KTCL_ARGS args;
  bool help_shown = false;
  const int code =
      args.process_tcl_command_arguments(wexa_tcl_command(command), &help_shown, static_cast<int>(argv.size()),
                                         argv.data());
  const std::string result = Tcl_GetStringResult(interp);
  if (code != TCL_OK && code != TCL_ERROR)
    fail("an answer that is neither TCL_OK nor TCL_ERROR", result);
  if (code == TCL_ERROR)
  {
    if (result.compare(0, std::strlen(definition.m_name) + 2, std::string(definition.m_name) + ": ") != 0)
      fail("an error that does not start with the command's name", result);
    // The message names the command, its usage and at most what was written.
    if (result.size() > written + 4096)
      fail("an error longer than what was written", result);
    return 0;
  }
  if (help_shown)
    return 0;
  for (const KTCL_OPTION* option = definition.m_options; option && option->m_id != 0; ++option)
  {
    if (!option->m_optional && !args.is_given(option->m_id))
      fail("a call accepted without a required option", wexa_auto_argument_name(option->m_id));
    if (!args.is_given(option->m_id))
      continue;
    switch (option->m_kind)
    {
    case KTCL_ARG_STRING:
      if (args.get_one_arg_option(option->m_id) == nullptr)
        fail("a text option without its text", wexa_auto_argument_name(option->m_id));
      (void)args.get_qstring_arg_option(option->m_id);
      break;
    case KTCL_ARG_INT:
      (void)args.get_int_arg_option(option->m_id);
      break;
    default:
      (void)args.get_uint_arg_option(option->m_id);
      break;
    }
  }
  return 0;
}
