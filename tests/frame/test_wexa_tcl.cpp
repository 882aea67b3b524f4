// The Tcl package: the option tables and their lookup, option parsing of the
// commands, registration through Wexa_Init and the other entry points, and
// what unloading does.
#include <wexa_test_support.h>

#include "frame/wexa_tcl.h"
#include "frame/wexa_tcl_args_auto.h"

#include <vobrin/ktcl_interp.h>
#include <vobrin/ktcl_package.h>
#include <sotmir/gen_ui.h>

#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace
{

// Gives each test a fresh interpreter that the binding does not know until the test calls
// ktcl_set_interpreter or passes it to Wexa_Init. The helpers work on m_interp unless another
// interpreter is given, which the tests with a separate host use. A test that deletes m_interp
// itself must set it to null, or TearDown would delete it again.
class WEXA_TCL : public testing::Test
{
protected:
  // Initialises the Tcl library, which has to happen before SetUp creates the first interpreter.
  static void SetUpTestSuite() { Tcl_FindExecutable(nullptr); }

  void SetUp() override { m_interp = Tcl_CreateInterp(); }
  void TearDown() override
  {
    if (m_interp != nullptr)
      Tcl_DeleteInterp(m_interp);
  }

  // The script's code and result.
  std::pair<int, QString> eval(const char* script, Tcl_Interp* interp = nullptr)
  {
    // Null stands for the fixture's interpreter.
    interp = interp != nullptr ? interp : m_interp;
    const int code = Tcl_Eval(interp, script);
    // Converted to a QString at once, as the next script overwrites the text Tcl points to.
    return {code, ktcl_to_qstring(Tcl_GetStringResult(interp))};
  }
  // Sees the names usable without a namespace in the global one. Tcl lists commands in no fixed
  // order, so lsort makes the text comparable with ALL_COMMANDS.
  QString commands(Tcl_Interp* interp = nullptr) { return eval("lsort [info commands wexa_*]", interp).second; }

  Tcl_Interp* m_interp = nullptr;
};

// Every command of the package, as `lsort [info commands wexa_*]` lists them.
const QString ALL_COMMANDS = QStringLiteral(
    "wexa_add_node wexa_check_locate_enable wexa_delete_all_node_in_view wexa_dlg_trigger_add_entry_dialog "
    "wexa_dlg_trigger_add_entry_dialog_accept wexa_dlg_trigger_add_table_dialog "
    "wexa_dlg_trigger_add_table_dialog_accept wexa_dlg_trigger_delete_entry wexa_dlg_trigger_delete_table "
    "wexa_dlg_trigger_file_dialog wexa_dlg_trigger_file_dialog_accept wexa_dlg_trigger_find_dialog "
    "wexa_dlg_trigger_import_dialog_accept wexa_dlg_trigger_insert_time_bar_dialog "
    "wexa_dlg_trigger_property_dialog wexa_dlg_trigger_property_dialog_accept "
    "wexa_dlg_trigger_property_dialog_insert wexa_dlg_trigger_time_units_dialog wexa_do_locate wexa_find "
    "wexa_on_advanced_key_press wexa_on_insert_time_bar_dialog wexa_on_mnemonic_dialog wexa_on_print_file "
    "wexa_on_property_dialog wexa_on_time_units_dialog wexa_open_file wexa_redo_view wexa_set_active "
    "wexa_set_storage_qualifier wexa_show_list_view wexa_switch_to_advanced_view wexa_test_advanced_focus_in "
    "wexa_test_advanced_menu_actions wexa_test_update_waveform_menu wexa_undo_view");

// ---------------------------------------------------------------- option tables

TEST(WEXA_TCL_ARGS, lookup_takes_exact_names_and_unique_abbreviations)
{
  struct CASE
  {
    int m_command;
    const char* m_name;
    int m_id;
  };
  // A full name wins over longer ones that begin with it: "h" is not ambiguous with "help", nor
  // "time" with "time_unit_index". Otherwise the text must fit one option of that command: "lo"
  // fits log_name and long_help and gives NONE, "lon" fits one. The same text can differ by
  // command: "entry_r" is ambiguous where entry_radix and entry_row both exist and unique where
  // entry_row is missing. Case counts, and text longer than the name does not match. Empty and
  // null give NO_NAME, which is distinct from NONE.
  const CASE cases[] = {
      {WEXA_TCL_SET_ACTIVE, "l", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_SET_ACTIVE, "lo", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_SET_ACTIVE, "lon", WEXA_AUTO_ARGUMENT_LONG_HELP},
      {WEXA_TCL_SET_ACTIVE, "log", WEXA_AUTO_ARGUMENT_LOG_NAME},
      {WEXA_TCL_SET_ACTIVE, "s", WEXA_AUTO_ARGUMENT_SIGNAL_SET_NAME},
      {WEXA_TCL_OPEN_FILE, "h", WEXA_AUTO_ARGUMENT_H},
      {WEXA_TCL_OPEN_FILE, "he", WEXA_AUTO_ARGUMENT_HELP},
      {WEXA_TCL_OPEN_FILE, "hel", WEXA_AUTO_ARGUMENT_HELP},
      {WEXA_TCL_OPEN_FILE, "help", WEXA_AUTO_ARGUMENT_HELP},
      {WEXA_TCL_OPEN_FILE, "filename", WEXA_AUTO_ARGUMENT_FILENAME},
      {WEXA_TCL_OPEN_FILE, "Filename", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_OPEN_FILE, "filenames", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_OPEN_FILE, "nodename", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_ON_TIME_UNITS_DIALOG, "time", WEXA_AUTO_ARGUMENT_TIME},
      {WEXA_TCL_ON_TIME_UNITS_DIALOG, "time_", WEXA_AUTO_ARGUMENT_TIME_UNIT_INDEX},
      {WEXA_TCL_ON_TIME_UNITS_DIALOG, "ti", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_ON_MNEMONIC_DIALOG, "a", WEXA_AUTO_ARGUMENT_ACTION},
      {WEXA_TCL_ON_MNEMONIC_DIALOG, "entry_r", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_ON_MNEMONIC_DIALOG, "entry_ra", WEXA_AUTO_ARGUMENT_ENTRY_RADIX},
      {WEXA_TCL_ON_MNEMONIC_DIALOG, "entry_ro", WEXA_AUTO_ARGUMENT_ENTRY_ROW},
      {WEXA_TCL_DLG_TRIGGER_ADD_ENTRY_DIALOG, "entry_r", WEXA_AUTO_ARGUMENT_ENTRY_RADIX},
      {WEXA_TCL_FIND, "f", WEXA_AUTO_ARGUMENT_FIND_STRING},
      {WEXA_TCL_FIND, "d", WEXA_AUTO_ARGUMENT_DIRECTION},
      {WEXA_TCL_FIND, "filename", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_UNDO_VIEW, "l", WEXA_AUTO_ARGUMENT_LONG_HELP},
      {WEXA_TCL_UNDO_VIEW, "long_hel", WEXA_AUTO_ARGUMENT_LONG_HELP},
      {WEXA_TCL_UNDO_VIEW, "H", WEXA_AUTO_ARGUMENT_NONE},
      {WEXA_TCL_UNDO_VIEW, "", WEXA_AUTO_ARGUMENT_NO_NAME},
      {WEXA_TCL_UNDO_VIEW, nullptr, WEXA_AUTO_ARGUMENT_NO_NAME},
  };
  // The message replaces a null name by "(null)", since streaming a null char pointer is
  // undefined.
  for (const CASE& c : cases)
    EXPECT_EQ(wexa_tcl_command_definition(c.m_command).m_option_lookup(c.m_name), c.m_id)
        << wexa_tcl_command_definition(c.m_command).m_name << " " << (c.m_name ? c.m_name : "(null)");
}

// The expectation is written per option, while the definitions are stored per command, so the
// table is turned round before comparing. A wrong kind, a lost option, a wrong optional mark or a
// changed order in a definition shows up as a difference.
TEST(WEXA_TCL_ARGS, every_command_takes_the_options_of_the_option_table)
{
  // Per option: its kind and the commands that take it, "*" marking those
  // where it is optional.
  struct ROW
  {
    int m_id;
    int m_kind;
    // The command's number as text, with the star appended where the option may be left out.
    std::vector<const char*> m_commands;
  };
  // The rows must stay in ascending id order, because the lists built from them are compared
  // element by element. The options h, help and long_help have no row: the lookup answers them,
  // but the option lists do not hold them.
  const ROW rows[] = {
      {WEXA_AUTO_ARGUMENT_ACTION, KTCL_ARG_STRING, {"5", "19"}},
      {WEXA_AUTO_ARGUMENT_COMBOBOX_TYPE, KTCL_ARG_INT, {"15"}},
      {WEXA_AUTO_ARGUMENT_DIRECTION, KTCL_ARG_UINT, {"27"}},
      {WEXA_AUTO_ARGUMENT_ENTRY_MNEMONIC, KTCL_ARG_STRING, {"5*", "8*", "9*"}},
      {WEXA_AUTO_ARGUMENT_ENTRY_RADIX, KTCL_ARG_STRING, {"5*", "8*", "9*"}},
      {WEXA_AUTO_ARGUMENT_ENTRY_ROW, KTCL_ARG_STRING, {"5*", "14*"}},
      {WEXA_AUTO_ARGUMENT_ENTRY_VALUE, KTCL_ARG_STRING, {"5*", "8*", "9*"}},
      {WEXA_AUTO_ARGUMENT_FILENAME, KTCL_ARG_STRING, {"1*", "2", "4"}},
      {WEXA_AUTO_ARGUMENT_FIND_STRING, KTCL_ARG_STRING, {"27"}},
      {WEXA_AUTO_ARGUMENT_IMPORT_FILENAME, KTCL_ARG_STRING, {"5*", "10*", "11*"}},
      {WEXA_AUTO_ARGUMENT_KEYBOARD_KEY, KTCL_ARG_STRING, {"26"}},
      {WEXA_AUTO_ARGUMENT_KEYBOARD_MODIFIER, KTCL_ARG_UINT, {"26"}},
      {WEXA_AUTO_ARGUMENT_LOG_NAME, KTCL_ARG_STRING, {"33*"}},
      {WEXA_AUTO_ARGUMENT_NODENAME, KTCL_ARG_STRING, {"4"}},
      {WEXA_AUTO_ARGUMENT_SAMPLE_NUMBER, KTCL_ARG_STRING, {"24*", "25*"}},
      {WEXA_AUTO_ARGUMENT_SCHEMA, KTCL_ARG_STRING, {"0"}},
      {WEXA_AUTO_ARGUMENT_SIGNAL_SET_NAME, KTCL_ARG_STRING, {"33*"}},
      {WEXA_AUTO_ARGUMENT_TABLE_NAME, KTCL_ARG_STRING, {"5*", "6*", "7*"}},
      {WEXA_AUTO_ARGUMENT_TABLE_WIDTH, KTCL_ARG_STRING, {"5*", "6*", "7*"}},
      {WEXA_AUTO_ARGUMENT_TIME, KTCL_ARG_STRING, {"22", "23", "24*", "25*"}},
      {WEXA_AUTO_ARGUMENT_TIME_UNIT_INDEX, KTCL_ARG_STRING, {"22", "23", "24*", "25*"}},
      {WEXA_AUTO_ARGUMENT_TRIGGER_NAME, KTCL_ARG_STRING, {"33*"}},
      {WEXA_AUTO_ARGUMENT_TYPE, KTCL_ARG_STRING, {"30*"}},
      {WEXA_AUTO_ARGUMENT_X_COORD, KTCL_ARG_INT, {"16", "19"}},
      {WEXA_AUTO_ARGUMENT_Y_COORD, KTCL_ARG_INT, {"16", "19"}},
  };
  // Transposed into option lists in id order, as the definitions hold them.
  std::map<int, std::vector<std::vector<int>>> expected;
  // std::stoi stops at the star, so "24*" adds an optional entry to command 24, while "22" adds a
  // required one to command 22.
  for (const ROW& row : rows)
    for (const std::string command : row.m_commands)
      expected[std::stoi(command)].push_back({row.m_id, row.m_kind, command.back() == '*' ? 1 : 0});

  // A command without a row, such as number 3, gets an empty list from expected[command], so its
  // definition must hold no options at all.
  for (int command = 0; command < WEXA_TCL_COMMAND_COUNT; ++command)
  {
    const KTCL_CMD_DEFINITION& definition = wexa_tcl_command_definition(command);
    std::vector<std::vector<int>> options;
    // Id 0 ends the list, so no real option may have it.
    for (const KTCL_OPTION* option = definition.m_options; option->m_id != 0; ++option)
      options.push_back({option->m_id, option->m_kind, option->m_optional});
    EXPECT_EQ(options, expected[command]) << definition.m_name;
    EXPECT_STREQ(definition.m_package, "wexa");
    // The binding accepts the definition.
    ASSERT_NE(wexa_tcl_command(command), nullptr) << definition.m_name;
    EXPECT_STREQ(wexa_tcl_command(command)->get_name(), definition.m_name);
  }
  // The loop identifies commands by number alone. These two checks tie constants to names and
  // would notice if the numbering and the definitions drifted apart.
  EXPECT_STREQ(wexa_tcl_command_definition(WEXA_TCL_DO_LOCATE).m_name, "wexa_do_locate");
  EXPECT_STREQ(wexa_tcl_command_definition(WEXA_TCL_TEST_UPDATE_WAVEFORM_MENU).m_name,
               "wexa_test_update_waveform_menu");
}

TEST(WEXA_TCL_ARGS, option_names_exist_for_the_option_ids_only)
{
  EXPECT_STREQ(wexa_auto_argument_name(WEXA_AUTO_ARGUMENT_H), "h");
  EXPECT_STREQ(wexa_auto_argument_name(WEXA_AUTO_ARGUMENT_TIME_UNIT_INDEX), "time_unit_index");
  EXPECT_STREQ(wexa_auto_argument_name(WEXA_AUTO_ARGUMENT_Y_COORD), "y_coord");
  // These values are answers of the lookup or out of range, not options, so asking for their name
  // is an internal error and does not return null. The casts give the braced list a single type,
  // which the loop needs.
  for (const int id : {int(WEXA_AUTO_ARGUMENT_NONE), int(WEXA_AUTO_ARGUMENT_NO_NAME), -1})
    EXPECT_INTERNAL_ERROR(wexa_auto_argument_name(id),
                          "The calling function has passed an illegal WEXA_AUTO_ARGUMENT_ENUM");
}

// ---------------------------------------------------------------- parsing

// Parses like the command of the definition given as client data and
// answers "name=value" for each of its options.
int parse_probe(ClientData data, Tcl_Interp* interp, int argc, const char* argv[])
{
  // The client data is not an address but the command's number stored in a pointer. A null pointer
  // is therefore valid and means command 0.
  KTCL_CMD* const command = wexa_tcl_command(static_cast<int>(reinterpret_cast<intptr_t>(data)));
  KTCL_ARGS args;
  bool help_shown = false;
  const int code = args.process_tcl_command_arguments(command, &help_shown, argc, argv);
  // In both cases the text to report, an error or the help, is already the interpreter's result.
  // Going on would overwrite it and read options that may not have been parsed.
  if (code != TCL_OK || help_shown)
    return code;
  QStringList values;
  // Follows the definition's order and not that of the call, so "-f {a b} -d 1" still answers with
  // direction first.
  for (const KTCL_CMD::OPTION& option : command->get_options())
  {
    const QString name = QString::fromStdString(option.m_name);
    // An optional string that was not given reads as empty. The package's optional options are all
    // strings, so the numeric getters below are reached for required options, whose presence the
    // parser has already checked.
    if (option.m_kind == KTCL_ARG_STRING)
      values << name + "=" + args.get_qstring_arg_option(option.m_id);
    else if (option.m_kind == KTCL_ARG_INT)
      values << name + "=" + QString::number(args.get_int_arg_option(option.m_id));
    else
      values << name + "=" + QString::number(args.get_uint_arg_option(option.m_id));
  }
  ktcl_set_result(interp, values.join(' '));
  return TCL_OK;
}

// Tries the parser with the real definitions but without running the real commands. The probes are
// registered as probe_ names, yet the messages say wexa_find and the like, because the parser
// takes the name from the definition.
TEST_F(WEXA_TCL, options_parse_against_the_command_definitions)
{
  // probe_<command> parses like <command>.
  std::vector<std::string> names;
  // The names are completed before the table is built. The table keeps pointers into these
  // strings, and a vector that grew in between could move them and leave the pointers dangling.
  for (int command = 0; command < WEXA_TCL_COMMAND_COUNT; ++command)
    names.push_back(std::string("probe_") + wexa_tcl_command_definition(command).m_name);
  std::vector<KTCL_CALLBACK> table;
  for (int command = 0; command < WEXA_TCL_COMMAND_COUNT; ++command)
    table.push_back({parse_probe, names[command].c_str(), reinterpret_cast<ClientData>(intptr_t(command))});
  // Registration stops at this row; without it, it would read past the end of the vector.
  table.push_back({nullptr, nullptr, nullptr});
  ktcl_set_interpreter(m_interp);
  // A package name of its own keeps the probes apart from the commands of ::zelmora::wexa.
  ktcl_begin_package_setup("::wexa_probe", "1.0", nullptr, nullptr, false);
  ktcl_register_callbacks(table.data());
  ktcl_end_package_setup();

  struct CASE
  {
    const char* m_script;
    int m_code;
    const char* m_result;  // a prefix when it ends with "..."
  };
  // The word after an option is its value even if it starts with a dash: "-f -x" yields "-x", and
  // "-direction -1" fails as a bad number, not as an unknown option. The limits are tried on both
  // sides: 4294967295 fits an unsigned integer and 4294967296 does not; 2147483648 is one too many
  // for a signed one. Hexadecimal is accepted, so 0x10 gives 16. Help ends parsing on the spot,
  // which is why "-he -bogus" succeeds. Missing options are reported together, while a repeated
  // one is refused and does not replace the first.
  const CASE cases[] = {
      // exact names, abbreviations, kinds
      {"probe_wexa_find -direction 2 -find_string abc", TCL_OK, "direction=2 find_string=abc"},
      {"probe_wexa_find -f {a b} -d 1", TCL_OK, "direction=1 find_string=a b"},
      {"probe_wexa_find -d 4294967295 -f -x", TCL_OK, "direction=4294967295 find_string=-x"},
      {"probe_wexa_on_property_dialog -x_coord -20 -y 0x10", TCL_OK, "x_coord=-20 y_coord=16"},
      {"probe_wexa_on_time_units_dialog -time 5 -time_ 2", TCL_OK, "time=5 time_unit_index=2"},
      {"probe_wexa_dlg_trigger_add_entry_dialog -entry_r 2", TCL_OK, "entry_mnemonic= entry_radix=2 entry_value="},
      {"probe_wexa_set_active -log L", TCL_OK, "log_name=L signal_set_name= trigger_name="},
      {"probe_wexa_set_active", TCL_OK, "log_name= signal_set_name= trigger_name="},
      {"probe_wexa_open_file -fil /tmp/a.tvk", TCL_OK, "filename=/tmp/a.tvk"},
      // Tcl's text is UTF-8 and arrives as such
      {u8"probe_wexa_open_file -filename /tmp/Gr\u00fc\u00dfe/\u65e5\u672c.tvk", TCL_OK,
       u8"filename=/tmp/Gr\u00fc\u00dfe/\u65e5\u672c.tvk"},
      // help
      {"probe_wexa_open_file -h", TCL_OK, "usage: wexa_open_file -filename <string>"},
      {"probe_wexa_open_file -he -bogus", TCL_OK, "usage: wexa_open_file -filename <string>"},
      {"probe_wexa_set_active -lon", TCL_OK,
       "usage: wexa_set_active ?-log_name <string>? ?-signal_set_name <string>? ?-trigger_name <string>?\n"
       "options:\n  -log_name <string>  optional..."},
      // errors
      {"probe_wexa_find -filename x", TCL_ERROR,
       "wexa_find: unknown option \"-filename\": must be -direction, -find_string, -h, -help or -long_help"},
      {"probe_wexa_open_file -Filename x", TCL_ERROR, "wexa_open_file: unknown option \"-Filename\"..."},
      {"probe_wexa_set_active -l x", TCL_ERROR,
       "wexa_set_active: ambiguous option \"-l\": could be -log_name or -long_help"},
      {"probe_wexa_on_mnemonic_dialog -action a -entry_r 1", TCL_ERROR,
       "wexa_on_mnemonic_dialog: ambiguous option \"-entry_r\": could be -entry_radix or -entry_row"},
      {"probe_wexa_find -find_string x", TCL_ERROR,
       "wexa_find: missing option -direction; usage: wexa_find -direction <unsigned integer> -find_string <string>"},
      {"probe_wexa_on_time_units_dialog", TCL_ERROR,
       "wexa_on_time_units_dialog: missing options -time and -time_unit_index; usage:..."},
      {"probe_wexa_find -direction 1 -find_string", TCL_ERROR, "wexa_find: option -find_string needs a value <string>"},
      {"probe_wexa_find -direction -1 -find_string x", TCL_ERROR,
       "wexa_find: bad value \"-1\" for option -direction: expected an unsigned integer"},
      {"probe_wexa_find -direction 4294967296 -find_string x", TCL_ERROR,
       "wexa_find: bad value \"4294967296\" for option -direction..."},
      {"probe_wexa_on_property_dialog -x_coord 1.5 -y_coord 0", TCL_ERROR,
       "wexa_on_property_dialog: bad value \"1.5\" for option -x_coord: expected an integer"},
      {"probe_wexa_on_property_dialog -x_coord 2147483648 -y_coord 0", TCL_ERROR,
       "wexa_on_property_dialog: bad value \"2147483648\"..."},
      {"probe_wexa_find -d 1 -d 2 -f x", TCL_ERROR, "wexa_find: option -direction is given more than once"},
      {"probe_wexa_find stray", TCL_ERROR, "wexa_find: unexpected argument \"stray\"; options are written -name value"},
      {"probe_wexa_find -", TCL_ERROR, "wexa_find: an option name must follow \"-\""},
  };
  for (const CASE& c : cases)
  {
    const std::pair<int, QString> answer = eval(c.m_script);
    EXPECT_EQ(answer.first, c.m_code) << c.m_script;
    // Decoded as UTF-8 because the cases include names outside ASCII.
    QString expected = QString::fromUtf8(c.m_result);
    if (expected.endsWith("..."))
    {
      // Removes the three dots; what is left has to be the start of the answer. This keeps long
      // usage texts out of the table.
      expected.chop(3);
      EXPECT_TRUE(answer.second.startsWith(expected)) << c.m_script << "\n  gave " << answer.second.toStdString();
    }
    else
      EXPECT_EQ(answer.second, expected) << c.m_script;
  }
}

// ---------------------------------------------------------------- the package

TEST_F(WEXA_TCL, registration_provides_the_package_and_its_commands)
{
  // wexa_wexa_register_tcl takes no interpreter and uses the current one, so this has to come
  // first.
  ktcl_set_interpreter(m_interp);
  EXPECT_EQ(wexa_wexa_register_tcl(), TCL_OK);
  // "package present" reports a version already provided and loads nothing, so the answer can come
  // from the registration alone.
  EXPECT_EQ(eval("package present ::zelmora::wexa").second, "1.0");
  EXPECT_EQ(commands(), ALL_COMMANDS);

  struct CASE
  {
    const char* m_script;
    int m_code;
    const char* m_result;
  };
  // This command takes no options of its own, so a plain call goes through and answers 1, while
  // the help options still work. The first two cases show that the short and the qualified name
  // reach the same command.
  const CASE cases[] = {
      {"wexa_dlg_trigger_property_dialog_accept", TCL_OK, "1"},
      {"::zelmora::wexa::wexa_dlg_trigger_property_dialog_accept", TCL_OK, "1"},
      {"wexa_dlg_trigger_property_dialog_accept -h", TCL_OK, "usage: wexa_dlg_trigger_property_dialog_accept"},
      {"wexa_dlg_trigger_property_dialog_accept -x 1", TCL_ERROR,
       "wexa_dlg_trigger_property_dialog_accept: unknown option \"-x\": must be -h, -help or -long_help"},
      {"wexa_dlg_trigger_property_dialog_accept 1", TCL_ERROR,
       "wexa_dlg_trigger_property_dialog_accept: unexpected argument \"1\"; options are written -name value"},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(eval(c.m_script), std::make_pair(c.m_code, QString::fromUtf8(c.m_result))) << c.m_script;

  // Both forms must disappear: the names visible globally and the commands inside the namespace.
  wexa_wexa_unregister_tcl();
  EXPECT_EQ(commands(), "");
  EXPECT_EQ(eval("info commands ::zelmora::wexa::*").second, "");
  // Guards the expected list itself. It is pasted together from several literals, and a space lost
  // at a seam would fuse two names and lower the count.
  EXPECT_EQ(ALL_COMMANDS.split(' ').size(), 36);
}

// The fixture's interpreter exists but is not current, and that is what counts. Unlike
// ktcl_register_callbacks, which then creates nothing and goes on, these functions treat it as an
// internal error.
TEST_F(WEXA_TCL, registration_needs_an_interpreter)
{
  EXPECT_INTERNAL_ERROR(wexa_wexa_register_tcl(), "A Tcl interpreter must exist before registering ::zelmora::wexa!");
  EXPECT_INTERNAL_ERROR(wexa_wexa_unregister_tcl(),
                        "A Tcl interpreter must exist before unregistering ::zelmora::wexa!");
}

TEST_F(WEXA_TCL, init_registers_in_the_interpreter_tcl_names_or_else_the_current_one)
{
  // A plain tclsh names no host interpreter: the one Tcl loads into is used.
  EXPECT_EQ(Wexa_Init(m_interp), TCL_OK);
  EXPECT_EQ(commands(), ALL_COMMANDS);
  // Wexa_Init works in the given interpreter without leaving it behind as the current one.
  EXPECT_EQ(ktcl_get_interpreter(), nullptr);

  // From here on there are two interpreters: the host is current, while m_interp still holds the
  // commands from the first call. A null argument now means the host.
  Tcl_Interp* const host = Tcl_CreateInterp();
  ktcl_set_interpreter(host);
  EXPECT_EQ(Wexa_Init(nullptr), TCL_OK);
  EXPECT_EQ(eval("package present ::zelmora::wexa", host).second, "1.0");

  // Unloading one interpreter leaves the other's commands.
  EXPECT_EQ(Wexa_Unload(m_interp, 0), TCL_OK);
  EXPECT_EQ(commands(), "");
  // The host was current while m_interp was unloaded, so an unload that ignored its argument would
  // have emptied the wrong interpreter.
  EXPECT_EQ(commands(host), ALL_COMMANDS);
  // Null selects the current interpreter here as it does in Wexa_Init.
  EXPECT_EQ(Wexa_Unload(nullptr, 1), TCL_OK);
  EXPECT_EQ(commands(host), "");
  // The fixture owns m_interp alone, so the host is deleted here. That also makes the binding
  // forget it as the current interpreter.
  Tcl_DeleteInterp(host);
}

TEST_F(WEXA_TCL, init_reports_a_conflicting_version_and_leaves_no_commands)
{
  // Tcl allows one version of a package per interpreter, so providing 1.0 after this 2.0 has to
  // fail.
  Tcl_PkgProvide(m_interp, "::zelmora::wexa", "2.0");
  EXPECT_EQ(Wexa_Init(m_interp), TCL_ERROR);
  // Tcl's own explanation must remain the result after the failed call, because it is what the
  // user of "load" gets to see.
  EXPECT_TRUE(ktcl_to_qstring(Tcl_GetStringResult(m_interp)).contains("conflicting versions"));
  // A failed Wexa_Init must not leave a half-installed package whose commands can still be called.
  EXPECT_EQ(commands(), "");
}

TEST_F(WEXA_TCL, unloading_the_library_never_touches_a_deleted_interpreter)
{
  // Registered in a live host interpreter: the commands go, when the host
  // runs with its Qt user interface.
  ktcl_set_interpreter(m_interp);
  wexa_wexa_register_tcl();
  // Without the Qt user interface the release does nothing, so the commands are still there
  // afterwards. The same call removes them once the flag is true.
  gen_set_is_qt(false);
  wexa_tcl_release_at_unload();
  EXPECT_EQ(commands(), ALL_COMMANDS);
  // Stays true for the rest of the test, so the later calls cannot pass merely because the flag
  // holds the release back.
  gen_set_is_qt(true);
  wexa_tcl_release_at_unload();
  EXPECT_EQ(commands(), "");

  // Nothing registered, or the interpreter gone: nothing happens, and no
  // internal error either.
  wexa_tcl_release_at_unload();
  // Registers again so that the package counts as installed when its interpreter is deleted;
  // otherwise the last call would repeat the case of nothing registered.
  wexa_wexa_register_tcl();
  Tcl_DeleteInterp(m_interp);
  // Keeps TearDown from deleting the interpreter a second time.
  m_interp = nullptr;
  // With no current interpreter wexa_wexa_unregister_tcl would raise an internal error, so the
  // release below has to notice the loss before it tries to unregister.
  EXPECT_EQ(ktcl_get_interpreter(), nullptr);
  wexa_tcl_release_at_unload();
}

}  // namespace
