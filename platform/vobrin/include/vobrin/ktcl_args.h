// Options of script commands, written "-name value".
//
// A command is described by a static KTCL_CMD_DEFINITION; a KTCL_CMD is made
// from it once, and each call parses its words with a local KTCL_ARGS:
//
//     KTCL_ARGS args;
//     bool help_shown = false;
//     int code = args.process_tcl_command_arguments(command, &help_shown, argc, argv);
//     if (code == TCL_OK && !help_shown)
//         open(args.get_qstring_arg_option(MY_FILENAME));
//     return code;
//
// The definition's lookup function turns a written name into an option id
// (it decides which abbreviations count). Every command also takes -h,
// -help and -long_help, which set a help text as the result. Unknown and
// ambiguous names, missing values, values of the wrong kind, repeated
// options, stray words and missing required options are Tcl errors with a
// message naming the command and the option.
#pragma once

#include <tcl.h>

#include <QString>

#include <string>
#include <vector>

// Kinds of option values.
enum KTCL_ARG_KIND : int
{
  KTCL_ARG_STRING = 1,
  KTCL_ARG_INT = 3,
  KTCL_ARG_UINT = 4,
};

// One option of a command. A list of them ends with an all-zero record.
struct KTCL_OPTION
{
  int m_id;                  // the command's option id, never 0
  int m_kind;                // a KTCL_ARG_KIND
  unsigned char m_flag;      // not used; zero
  unsigned char m_optional;  // non-zero: the option may be left out
};

// The name of an option id, without the dash.
using KTCL_OPTION_NAME_FN = const char* (*)(int id);
// The option id of a written name (without the dash); 0 when the command has
// no such option.
using KTCL_OPTION_LOOKUP_FN = int (*)(const char* name);

struct KTCL_CMD_DEFINITION
{
  const char* m_package;  // the owner package's short name
  const char* m_name;     // the command name
  KTCL_OPTION_NAME_FN m_option_name;
  KTCL_OPTION_LOOKUP_FN m_option_lookup;
  const void* m_reserved_1;  // the reserved fields are left null
  const void* m_reserved_2;
  const KTCL_OPTION* m_options;
  const void* m_reserved_3;
  const void* m_reserved_4;
  const void* m_reserved_5;
};

// A command made from its definition. The definition must outlive it. A
// definition that contradicts itself (an unknown kind, an id or name given
// twice, a lookup that does not know -h, -help or -long_help) is an internal
// error.
class KTCL_CMD
{
public:
  struct OPTION
  {
    int m_id;
    int m_kind;
    bool m_optional;
    std::string m_name;
  };

  explicit KTCL_CMD(const KTCL_CMD_DEFINITION& definition);

  const KTCL_CMD_DEFINITION& get_definition() const { return *m_definition; }
  const char* get_name() const { return m_definition->m_name; }
  const std::vector<OPTION>& get_options() const { return m_options; }
  // The option of that id, or null.
  const OPTION* find_option(int id) const;
  // The ids the lookup gives -h, -help and -long_help.
  int get_h_id() const { return m_h_id; }
  int get_help_id() const { return m_help_id; }
  int get_long_help_id() const { return m_long_help_id; }

  // "wexa_open_file -filename <string>", optional options in ?...?.
  std::string get_usage() const;
  // The usage and one line per option.
  std::string get_long_help() const;

private:
  const KTCL_CMD_DEFINITION* m_definition;
  std::vector<OPTION> m_options;
  int m_h_id = 0;
  int m_help_id = 0;
  int m_long_help_id = 0;
};

// The options of one call. Values stay valid while the call's argument words
// do.
class KTCL_ARGS
{
public:
  KTCL_ARGS() = default;
  KTCL_ARGS(const KTCL_ARGS&) = delete;
  KTCL_ARGS& operator=(const KTCL_ARGS&) = delete;

  // Parses argv[1] to argv[argc - 1] (argv[0] is the command's name) for the
  // command, in the current interpreter. On an error the message is the
  // interpreter's result and the answer TCL_ERROR. A help option sets the
  // help text as the result, sets *help_shown and answers TCL_OK.
  int process_tcl_command_arguments(KTCL_CMD* command, bool* help_shown, int argc, const char* argv[]);

  // The value of a string option as Tcl gave it (UTF-8); "" when absent.
  const char* get_one_arg_option(int id) const;
  // The same as a QString.
  QString get_qstring_arg_option(int id) const;
  // Whether the call gave the option (an optional one may be absent).
  bool is_given(int id) const;
  // The value of an int or unsigned option; 0 when absent.
  int get_int_arg_option(int id) const;
  unsigned get_uint_arg_option(int id) const;

private:
  struct VALUE
  {
    int m_id;
    const char* m_text;
    long long m_number;
  };

  // The value of the option, checked against the command's definition.
  const VALUE* find_value(int id, int kind) const;

  const KTCL_CMD* m_command = nullptr;
  std::vector<VALUE> m_values;
};
