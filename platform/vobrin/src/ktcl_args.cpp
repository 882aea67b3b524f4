/*
 * Turns the words of a Tcl command into checked option values. A KTCL_CMD holds the options of a
 * definition table and asserts that the table is consistent; process_tcl_command_arguments reads
 * -name value pairs against it, stores them in m_values and then looks for missing required
 * options. Mistakes in a script come back as TCL_ERROR with the message as the interpreter's
 * result, while mistakes in the program hit MSG_ASSERT. The getters work only after a parse that
 * returned TCL_OK without showing help, because m_command is set at that point alone.
 */
#include <vobrin/ktcl_args.h>
#include <vobrin/ktcl_interp.h>

#include <pirnol/msg_internal_error.h>

#include <climits>
#include <cstring>

namespace
{

const char* const HELP_NAMES[] = {"h", "help", "long_help"};

const char* kind_text(int kind)
{
  switch (kind)
  {
  case KTCL_ARG_INT:
    return "<integer>";
  case KTCL_ARG_UINT:
    return "<unsigned integer>";
  default:
    return "<string>";
  }
}

// A value as an error quotes it: its first 40 bytes (a whole UTF-8
// character at the end), then "...".
std::string shown(const char* text)
{
  std::size_t n = 0;
  while (n < 40 && text[n])
    ++n;
  if (!text[n])
    return text;
  // text[n] is the first byte to be cut. A continuation byte (10xxxxxx) there means the cut splits
  // a character, so it moves back to the lead byte: a three-byte character at 39 to 41 moves n
  // from 40 to 39, and 39 bytes are kept.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
    --n;
  return std::string(text, n) + "...";
}

bool is_known_kind(int kind) { return kind == KTCL_ARG_STRING || kind == KTCL_ARG_INT || kind == KTCL_ARG_UINT; }

bool starts_with(const std::string& name, const char* prefix)
{
  return name.compare(0, std::strlen(prefix), prefix) == 0;
}

// Builds the error message of one call: "<command>: <text>".
class ERROR_TEXT
{
public:
  // The object starts without a reference and fail() hands it to the interpreter, so every chain
  // of << has to end in one fail().
  ERROR_TEXT(Tcl_Interp* interp, const KTCL_CMD& command) : m_interp(interp), m_text(Tcl_NewObj())
  {
    Tcl_AppendStringsToObj(m_text, command.get_name(), ": ", static_cast<char*>(nullptr));
  }

  ERROR_TEXT& operator<<(const char* text)
  {
    Tcl_AppendToObj(m_text, text, -1);
    return *this;
  }
  ERROR_TEXT& operator<<(const std::string& text)
  {
    Tcl_AppendToObj(m_text, text.c_str(), static_cast<int>(text.size()));
    return *this;
  }

  int fail()
  {
    Tcl_SetObjResult(m_interp, m_text);
    return TCL_ERROR;
  }

private:
  Tcl_Interp* m_interp;
  Tcl_Obj* m_text;
};

// "-a, -b or -c" (or "and")
std::string name_list(const std::vector<std::string>& names, const char* last_joint = " or ")
{
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
  {
    if (i > 0)
      text += i + 1 == names.size() ? last_joint : ", ";
    text += "-" + names[i];
  }
  return text;
}

// Every name the command accepts, in the order of its help text.
std::vector<std::string> accepted_names(const KTCL_CMD& command)
{
  std::vector<std::string> names;
  for (const KTCL_CMD::OPTION& option : command.get_options())
    names.push_back(option.m_name);
  names.insert(names.end(), std::begin(HELP_NAMES), std::end(HELP_NAMES));
  return names;
}

// Reads a number of the option's kind; false when the text is not one or
// lies outside the kind's range.
bool read_number(const char* text, int kind, long long* number)
{
  Tcl_Obj* value = Tcl_NewStringObj(text, -1);
  // The reference keeps the object alive through the conversion, and dropping it frees the object
  // on both outcomes. No interpreter is passed, so Tcl leaves no message and the caller words its
  // own.
  Tcl_IncrRefCount(value);
  Tcl_WideInt wide = 0;
  const bool is_integer = Tcl_GetWideIntFromObj(nullptr, value, &wide) == TCL_OK;
  Tcl_DecrRefCount(value);
  if (!is_integer)
    return false;
  // The range is checked while the number is still wide, so that the getters' casts lose nothing:
  // 3000000000 fails as KTCL_ARG_INT but passes as KTCL_ARG_UINT, and -1 the reverse.
  if (kind == KTCL_ARG_INT && (wide < INT_MIN || wide > INT_MAX))
    return false;
  if (kind == KTCL_ARG_UINT && (wide < 0 || wide > static_cast<Tcl_WideInt>(UINT_MAX)))
    return false;
  *number = wide;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- KTCL_CMD

KTCL_CMD::KTCL_CMD(const KTCL_CMD_DEFINITION& definition) : m_definition(&definition)
{
  MSG_ASSERT("VOBRIN", definition.m_name != nullptr && definition.m_option_name != nullptr);
  MSG_ASSERT("VOBRIN", definition.m_option_lookup != nullptr && definition.m_options != nullptr);
  // An entry with id 0 ends the table, so 0 cannot be an option's id.
  for (const KTCL_OPTION* option = definition.m_options; option->m_id != 0; ++option)
  {
    MSG_ASSERT("VOBRIN", is_known_kind(option->m_kind));
    // m_options holds just the entries before this one, so finding the id means a duplicate; the
    // loop below does the same for names.
    MSG_ASSERT("VOBRIN", find_option(option->m_id) == nullptr);
    const char* const name = definition.m_option_name(option->m_id);
    MSG_ASSERT("VOBRIN", name != nullptr && *name != '\0');
    for (const OPTION& known : m_options)
      MSG_ASSERT("VOBRIN", known.m_name != name);
    m_options.push_back({option->m_id, option->m_kind, option->m_optional != 0, name});
  }
  // The help words go through the same lookup as the options, so they need ids of their own. The
  // parser tests for them first, and an option sharing an id with one could never be reached.
  m_h_id = definition.m_option_lookup("h");
  m_help_id = definition.m_option_lookup("help");
  m_long_help_id = definition.m_option_lookup("long_help");
  for (const int id : {m_h_id, m_help_id, m_long_help_id})
    MSG_ASSERT("VOBRIN", id != 0 && find_option(id) == nullptr);
  MSG_ASSERT("VOBRIN", m_h_id != m_help_id && m_h_id != m_long_help_id && m_help_id != m_long_help_id);
}

const KTCL_CMD::OPTION* KTCL_CMD::find_option(int id) const
{
  for (const OPTION& option : m_options)
    if (option.m_id == id)
      return &option;
  return nullptr;
}

std::string KTCL_CMD::get_usage() const
{
  std::string text = get_name();
  for (const OPTION& option : m_options)
  {
    const std::string word = "-" + option.m_name + " " + kind_text(option.m_kind);
    text += option.m_optional ? " ?" + word + "?" : " " + word;
  }
  return text;
}

std::string KTCL_CMD::get_long_help() const
{
  std::string text = "usage: " + get_usage() + "\noptions:";
  for (const OPTION& option : m_options)
    text +=
        "\n  -" + option.m_name + " " + kind_text(option.m_kind) + (option.m_optional ? "  optional" : "  required");
  text += "\n  -h, -help  the usage line\n  -long_help  this text";
  return text;
}

// ---------------------------------------------------------------- KTCL_ARGS

int KTCL_ARGS::process_tcl_command_arguments(KTCL_CMD* command, bool* help_shown, int argc, const char* argv[])
{
  MSG_ASSERT("VOBRIN", command != nullptr && help_shown != nullptr && argc >= 1 && argv != nullptr);
  Tcl_Interp* const interp = ktcl_get_interpreter();
  MSG_ASSERT("VOBRIN", interp != nullptr);
  // Clearing both first means that after an error or a help request the getters assert instead of
  // answering from an earlier parse.
  m_command = nullptr;
  m_values.clear();

  for (int i = 1; i < argc; ++i)
  {
    const char* const word = argv[i];
    if (word[0] != '-')
      return (ERROR_TEXT(interp, *command) << "unexpected argument \"" << word << "\"; options are written -name value")
          .fail();
    const int id = command->get_definition().m_option_lookup(word + 1);
    // Help wins over all that follows it, including missing required options, but an error in an
    // earlier word is reported first. m_command stays null although the result is TCL_OK, so the
    // caller has to look at *help_shown before using a getter.
    if (id == command->get_h_id() || id == command->get_help_id() || id == command->get_long_help_id())
    {
      const std::string help =
          id == command->get_long_help_id() ? command->get_long_help() : "usage: " + command->get_usage();
      Tcl_SetObjResult(interp, Tcl_NewStringObj(help.c_str(), static_cast<int>(help.size())));
      *help_shown = true;
      return TCL_OK;
    }
    const KTCL_CMD::OPTION* const option = command->find_option(id);
    if (option == nullptr)
    {
      // A bare dash would match every name as a prefix and be called ambiguous.
      if (word[1] == '\0')
        return (ERROR_TEXT(interp, *command) << "an option name must follow \"-\"").fail();
      std::vector<std::string> candidates;
      for (const std::string& name : accepted_names(*command))
        if (starts_with(name, word + 1))
          candidates.push_back(name);
      if (candidates.size() > 1)
        return (ERROR_TEXT(interp, *command)
                << "ambiguous option \"" << word << "\": could be " << name_list(candidates))
            .fail();
      return (ERROR_TEXT(interp, *command)
              << "unknown option \"" << word << "\": must be " << name_list(accepted_names(*command)))
          .fail();
    }
    for (const VALUE& given : m_values)
      if (given.m_id == id)
        return (ERROR_TEXT(interp, *command) << "option -" << option->m_name << " is given more than once").fail();
    if (i + 1 >= argc)
      return (ERROR_TEXT(interp, *command)
              << "option -" << option->m_name << " needs a value " << kind_text(option->m_kind))
          .fail();
    // The next word is the value whatever it looks like, which lets -5 be a number; it also means
    // that in "-a -b" the word -b is the value of -a.
    const char* const text = argv[++i];
    long long number = 0;
    if (option->m_kind != KTCL_ARG_STRING && !read_number(text, option->m_kind, &number))
      return (ERROR_TEXT(interp, *command)
              << "bad value \"" << shown(text) << "\" for option -" << option->m_name << ": expected "
              << (option->m_kind == KTCL_ARG_INT ? "an" : "an unsigned") << " integer")
          .fail();
    // text is kept as a pointer into argv, not a copy, so a string read later is good only while
    // the caller's argv is. For a string option the number stays 0.
    m_values.push_back({id, text, number});
  }

  // All missing options are collected before failing, so one message names them together: "missing
  // options -a and -b".
  std::vector<std::string> missing;
  for (const KTCL_CMD::OPTION& option : command->get_options())
  {
    bool given = false;
    for (const VALUE& value : m_values)
      given = given || value.m_id == option.m_id;
    if (!option.m_optional && !given)
      missing.push_back(option.m_name);
  }
  if (!missing.empty())
  {
    const std::string names = name_list(missing, " and ");
    return (ERROR_TEXT(interp, *command) << (missing.size() == 1 ? "missing option " : "missing options ") << names
                                         << "; usage: " << command->get_usage())
        .fail();
  }
  m_command = command;
  return TCL_OK;
}

const KTCL_ARGS::VALUE* KTCL_ARGS::find_value(int id, int kind) const
{
  // Reading an option the command lacks, one of another kind, or before a
  // successful parse is a programming error.
  MSG_ASSERT("VOBRIN", m_command != nullptr);
  const KTCL_CMD::OPTION* const option = m_command->find_option(id);
  MSG_ASSERT("VOBRIN", option != nullptr && option->m_kind == kind);
  for (const VALUE& value : m_values)
    if (value.m_id == id)
      return &value;
  // Only an optional option can get here, since the parse fails on a missing required one; each
  // getter turns the null into its default.
  return nullptr;
}

// Tells an option left out from one given as 0 or an empty string, which the value getters answer
// alike.
bool KTCL_ARGS::is_given(int id) const
{
  MSG_ASSERT("VOBRIN", m_command != nullptr && m_command->find_option(id) != nullptr);
  for (const VALUE& value : m_values)
    if (value.m_id == id)
      return true;
  return false;
}

const char* KTCL_ARGS::get_one_arg_option(int id) const
{
  const VALUE* const value = find_value(id, KTCL_ARG_STRING);
  return value != nullptr ? value->m_text : "";
}

QString KTCL_ARGS::get_qstring_arg_option(int id) const { return ktcl_to_qstring(get_one_arg_option(id)); }

int KTCL_ARGS::get_int_arg_option(int id) const
{
  const VALUE* const value = find_value(id, KTCL_ARG_INT);
  return value != nullptr ? static_cast<int>(value->m_number) : 0;
}

unsigned KTCL_ARGS::get_uint_arg_option(int id) const
{
  const VALUE* const value = find_value(id, KTCL_ARG_UINT);
  return value != nullptr ? static_cast<unsigned>(value->m_number) : 0u;
}
