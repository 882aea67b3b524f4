/*
 * Holds the option tables of the package's Tcl commands and resolves option names against them. A
 * command number indexes DEFINITIONS, whose record carries the command's name, its option list and
 * a lookup function bound to that number; a KTCL_CMD built from the record is what the argument
 * parser is given. A typed name goes through that lookup to lookup_option, which answers with an
 * id, and wexa_auto_argument_name turns an id back into its full name. The tables are constant;
 * only the set of command objects changes, filled on demand.
 */
#include "frame/wexa_tcl_args_auto.h"

#include "base/wexa_internal_error.h"

#include <talsek/tsk_memory.h>

#include <array>
#include <cstring>
#include <new>

namespace
{

constexpr int S = KTCL_ARG_STRING;
constexpr int I = KTCL_ARG_INT;
constexpr int U = KTCL_ARG_UINT;
constexpr unsigned char REQUIRED = 0;
constexpr unsigned char OPTIONAL = 1;
// Closes every option list. lookup_option walks a list until it meets id 0 and knows no length, so
// a list without this record would be read past its end.
constexpr KTCL_OPTION END = {0, 0, 0, 0};

// clang-format off
// Indexed by WEXA_AUTO_ARGUMENT_ENUM.
const char* const ARGUMENT_NAMES[] = {
    nullptr,         "h",          "help",         "long_help",       "action",        "combobox_type",
    "direction",     "entry_mnemonic", "entry_radix", "entry_row",    "entry_value",   "filename",
    "find_string",   "import_filename", "keyboard_key", "keyboard_modifier", "log_name", "nodename",
    "sample_number", "schema",     "signal_set_name", "table_name",  "table_width",   "time",
    "time_unit_index", "trigger_name", "type",     "x_coord",         "y_coord",
};
// The 29 slots above make WEXA_AUTO_ARGUMENT_NO_NAME 29. Only the count is checked: a new name
// must also stand at the position of its enum value, or its id would match and print as another
// option.
static_assert(sizeof(ARGUMENT_NAMES) / sizeof(ARGUMENT_NAMES[0]) == WEXA_AUTO_ARGUMENT_NO_NAME,
              "one name per option id");

// Option lists, in id order. Commands with the same options share a list.
const KTCL_OPTION NO_OPTIONS[] = {END};
const KTCL_OPTION DO_LOCATE_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_SCHEMA, S, 0, REQUIRED}, END};
const KTCL_OPTION SHOW_LIST_VIEW_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_FILENAME, S, 0, OPTIONAL}, END};
const KTCL_OPTION OPEN_FILE_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_FILENAME, S, 0, REQUIRED}, END};
const KTCL_OPTION ADD_NODE_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_FILENAME, S, 0, REQUIRED},
                                        {WEXA_AUTO_ARGUMENT_NODENAME, S, 0, REQUIRED}, END};
// Joins action with the options of the table, entry, file and row lists below, so an abbreviation
// unique there can be ambiguous here: entry_r means entry_radix in ADD_ENTRY_OPTIONS, but here it
// also fits entry_row and finds nothing.
const KTCL_OPTION MNEMONIC_DIALOG_OPTIONS[] = {
    {WEXA_AUTO_ARGUMENT_ACTION, S, 0, REQUIRED},          {WEXA_AUTO_ARGUMENT_ENTRY_MNEMONIC, S, 0, OPTIONAL},
    {WEXA_AUTO_ARGUMENT_ENTRY_RADIX, S, 0, OPTIONAL},     {WEXA_AUTO_ARGUMENT_ENTRY_ROW, S, 0, OPTIONAL},
    {WEXA_AUTO_ARGUMENT_ENTRY_VALUE, S, 0, OPTIONAL},     {WEXA_AUTO_ARGUMENT_IMPORT_FILENAME, S, 0, OPTIONAL},
    {WEXA_AUTO_ARGUMENT_TABLE_NAME, S, 0, OPTIONAL},      {WEXA_AUTO_ARGUMENT_TABLE_WIDTH, S, 0, OPTIONAL},
    END};
const KTCL_OPTION ADD_TABLE_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_TABLE_NAME, S, 0, OPTIONAL},
                                         {WEXA_AUTO_ARGUMENT_TABLE_WIDTH, S, 0, OPTIONAL}, END};
const KTCL_OPTION ADD_ENTRY_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_ENTRY_MNEMONIC, S, 0, OPTIONAL},
                                         {WEXA_AUTO_ARGUMENT_ENTRY_RADIX, S, 0, OPTIONAL},
                                         {WEXA_AUTO_ARGUMENT_ENTRY_VALUE, S, 0, OPTIONAL}, END};
const KTCL_OPTION FILE_DIALOG_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_IMPORT_FILENAME, S, 0, OPTIONAL}, END};
const KTCL_OPTION DELETE_ENTRY_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_ENTRY_ROW, S, 0, OPTIONAL}, END};
const KTCL_OPTION ADVANCED_VIEW_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_COMBOBOX_TYPE, I, 0, REQUIRED}, END};
const KTCL_OPTION PROPERTY_DIALOG_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_X_COORD, I, 0, REQUIRED},
                                               {WEXA_AUTO_ARGUMENT_Y_COORD, I, 0, REQUIRED}, END};
const KTCL_OPTION MENU_ACTIONS_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_ACTION, S, 0, REQUIRED},
                                            {WEXA_AUTO_ARGUMENT_X_COORD, I, 0, REQUIRED},
                                            {WEXA_AUTO_ARGUMENT_Y_COORD, I, 0, REQUIRED}, END};
// One name begins the other: time is taken as the exact match, time_ abbreviates time_unit_index,
// and tim fits both and finds nothing.
const KTCL_OPTION TIME_UNITS_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_TIME, S, 0, REQUIRED},
                                          {WEXA_AUTO_ARGUMENT_TIME_UNIT_INDEX, S, 0, REQUIRED}, END};
const KTCL_OPTION TIME_BAR_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_SAMPLE_NUMBER, S, 0, OPTIONAL},
                                        {WEXA_AUTO_ARGUMENT_TIME, S, 0, OPTIONAL},
                                        {WEXA_AUTO_ARGUMENT_TIME_UNIT_INDEX, S, 0, OPTIONAL}, END};
const KTCL_OPTION KEY_PRESS_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_KEYBOARD_KEY, S, 0, REQUIRED},
                                         {WEXA_AUTO_ARGUMENT_KEYBOARD_MODIFIER, U, 0, REQUIRED}, END};
const KTCL_OPTION FIND_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_DIRECTION, U, 0, REQUIRED},
                                    {WEXA_AUTO_ARGUMENT_FIND_STRING, S, 0, REQUIRED}, END};
const KTCL_OPTION STORAGE_QUALIFIER_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_TYPE, S, 0, OPTIONAL}, END};
// log_name competes with long_help, which each command accepts: l alone is ambiguous here, but
// means long_help for a command with NO_OPTIONS.
const KTCL_OPTION SET_ACTIVE_OPTIONS[] = {{WEXA_AUTO_ARGUMENT_LOG_NAME, S, 0, OPTIONAL},
                                          {WEXA_AUTO_ARGUMENT_SIGNAL_SET_NAME, S, 0, OPTIONAL},
                                          {WEXA_AUTO_ARGUMENT_TRIGGER_NAME, S, 0, OPTIONAL}, END};

// Declared ahead to break a circle: lookup_option reads DEFINITIONS, whose records hold the lookup
// functions that call lookup_option.
const KTCL_CMD_DEFINITION& definition_at(int command);

// prefix_length must be the length of prefix. A prefix longer than name fails at name's
// terminating NUL.
bool starts_with(const char* name, const char* prefix, std::size_t prefix_length)
{
  return std::strncmp(name, prefix, prefix_length) == 0;
}

// The lookup shared by all commands: an exact accepted name, else the one
// accepted name the text abbreviates.
int lookup_option(int command, const char* name)
{
  // An empty text would otherwise count as an abbreviation of every name. It gets NO_NAME,
  // distinct from the NONE of an unknown or ambiguous name.
  if (name == nullptr || *name == '\0')
    return WEXA_AUTO_ARGUMENT_NO_NAME;
  const std::size_t length = std::strlen(name);
  int exact = 0;
  int abbreviated = 0;
  int abbreviations = 0;
  // Each id must be offered once. An option listed twice, or a help option repeated in a command's
  // list, would count as two abbreviations and make a unique one ambiguous.
  const auto consider = [&](int id)
  {
    const char* const accepted = ARGUMENT_NAMES[id];
    if (std::strcmp(accepted, name) == 0)
      exact = id;
    else if (starts_with(accepted, name, length))
    {
      abbreviated = id;
      ++abbreviations;
    }
  };
  consider(WEXA_AUTO_ARGUMENT_H);
  consider(WEXA_AUTO_ARGUMENT_HELP);
  consider(WEXA_AUTO_ARGUMENT_LONG_HELP);
  for (const KTCL_OPTION* option = definition_at(command).m_options; option->m_id != 0; ++option)
    consider(option->m_id);
  // An exact name wins over the longer names it begins: h stays h although it also begins help,
  // while he fits help alone and becomes help.
  if (exact != 0)
    return exact;
  return abbreviations == 1 ? abbreviated : WEXA_AUTO_ARGUMENT_NONE;
}

// The callback receives a name but no command, so the command number is fixed as a template
// argument and each command gets a function of its own.
template <int COMMAND> int lookup(const char* name) { return lookup_option(COMMAND, name); }

// COMMAND must equal the record's position in DEFINITIONS, because lookup<COMMAND> reads the
// option list back from that position, not from the options passed here.
template <int COMMAND> constexpr KTCL_CMD_DEFINITION define(const char* name, const KTCL_OPTION* options)
{
  return {"wexa", name, wexa_auto_argument_name, lookup<COMMAND>, nullptr, nullptr, options, nullptr, nullptr, nullptr};
}

// Records stand in the order of the command enum. The check below compares counts only and would
// not notice two records swapped.
const KTCL_CMD_DEFINITION DEFINITIONS[] = {
    define<WEXA_TCL_DO_LOCATE>("wexa_do_locate", DO_LOCATE_OPTIONS),
    define<WEXA_TCL_SHOW_LIST_VIEW>("wexa_show_list_view", SHOW_LIST_VIEW_OPTIONS),
    define<WEXA_TCL_OPEN_FILE>("wexa_open_file", OPEN_FILE_OPTIONS),
    define<WEXA_TCL_ON_PRINT_FILE>("wexa_on_print_file", NO_OPTIONS),
    define<WEXA_TCL_ADD_NODE>("wexa_add_node", ADD_NODE_OPTIONS),
    define<WEXA_TCL_ON_MNEMONIC_DIALOG>("wexa_on_mnemonic_dialog", MNEMONIC_DIALOG_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_ADD_TABLE_DIALOG>("wexa_dlg_trigger_add_table_dialog", ADD_TABLE_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_ADD_TABLE_DIALOG_ACCEPT>("wexa_dlg_trigger_add_table_dialog_accept",
                                                         ADD_TABLE_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_ADD_ENTRY_DIALOG>("wexa_dlg_trigger_add_entry_dialog", ADD_ENTRY_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT>("wexa_dlg_trigger_add_entry_dialog_accept",
                                                         ADD_ENTRY_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_FILE_DIALOG>("wexa_dlg_trigger_file_dialog", FILE_DIALOG_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_FILE_DIALOG_ACCEPT>("wexa_dlg_trigger_file_dialog_accept", FILE_DIALOG_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_IMPORT_DIALOG_ACCEPT>("wexa_dlg_trigger_import_dialog_accept", NO_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_DELETE_TABLE>("wexa_dlg_trigger_delete_table", NO_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_DELETE_ENTRY>("wexa_dlg_trigger_delete_entry", DELETE_ENTRY_OPTIONS),
    define<WEXA_TCL_SWITCH_TO_ADVANCED_VIEW>("wexa_switch_to_advanced_view", ADVANCED_VIEW_OPTIONS),
    define<WEXA_TCL_ON_PROPERTY_DIALOG>("wexa_on_property_dialog", PROPERTY_DIALOG_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_PROPERTY_DIALOG>("wexa_dlg_trigger_property_dialog", NO_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT>("wexa_dlg_trigger_property_dialog_accept", NO_OPTIONS),
    define<WEXA_TCL_TEST_ADVANCED_MENU_ACTIONS>("wexa_test_advanced_menu_actions", MENU_ACTIONS_OPTIONS),
    define<WEXA_TCL_TEST_ADVANCED_FOCUS_IN>("wexa_test_advanced_focus_in", NO_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_PROPERTY_DIALOG_INSERT>("wexa_dlg_trigger_property_dialog_insert", NO_OPTIONS),
    define<WEXA_TCL_ON_TIME_UNITS_DIALOG>("wexa_on_time_units_dialog", TIME_UNITS_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_TIME_UNITS_DIALOG>("wexa_dlg_trigger_time_units_dialog", TIME_UNITS_OPTIONS),
    define<WEXA_TCL_ON_INSERT_TIME_BAR_DIALOG>("wexa_on_insert_time_bar_dialog", TIME_BAR_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_INSERT_TIME_BAR_DIALOG>("wexa_dlg_trigger_insert_time_bar_dialog",
                                                        TIME_BAR_OPTIONS),
    define<WEXA_TCL_ON_ADVANCED_KEY_PRESS>("wexa_on_advanced_key_press", KEY_PRESS_OPTIONS),
    define<WEXA_TCL_FIND>("wexa_find", FIND_OPTIONS),
    define<WEXA_TCL_DLG_TRIGGER_FIND_DIALOG>("wexa_dlg_trigger_find_dialog", NO_OPTIONS),
    define<WEXA_TCL_CHECK_LOCATE_ENABLE>("wexa_check_locate_enable", NO_OPTIONS),
    define<WEXA_TCL_SET_STORAGE_QUALIFIER>("wexa_set_storage_qualifier", STORAGE_QUALIFIER_OPTIONS),
    define<WEXA_TCL_UNDO_VIEW>("wexa_undo_view", NO_OPTIONS),
    define<WEXA_TCL_REDO_VIEW>("wexa_redo_view", NO_OPTIONS),
    define<WEXA_TCL_SET_ACTIVE>("wexa_set_active", SET_ACTIVE_OPTIONS),
    define<WEXA_TCL_DELETE_ALL_NODE_IN_VIEW>("wexa_delete_all_node_in_view", NO_OPTIONS),
    define<WEXA_TCL_TEST_UPDATE_WAVEFORM_MENU>("wexa_test_update_waveform_menu", NO_OPTIONS),
};
// clang-format on
static_assert(sizeof(DEFINITIONS) / sizeof(DEFINITIONS[0]) == WEXA_TCL_COMMAND_COUNT, "one definition per command");

const KTCL_CMD_DEFINITION& definition_at(int command) { return DEFINITIONS[command]; }

// The command objects; destroyed when the library is unloaded, before the
// static package (which was declared first).
class COMMAND_OBJECTS
{
public:
  COMMAND_OBJECTS() = default;
  // A copy would hold the same pointers and destroy each object a second time.
  COMMAND_OBJECTS(const COMMAND_OBJECTS&) = delete;
  COMMAND_OBJECTS& operator=(const COMMAND_OBJECTS&) = delete;

  // Undoes get by hand, destructor first and storage second, since the objects were built by
  // placement new in the allocator's memory. Slots of commands never asked for are null and
  // skipped.
  ~COMMAND_OBJECTS()
  {
    for (KTCL_CMD*& object : m_objects)
      if (object != nullptr)
      {
        object->~KTCL_CMD();
        m_allocator.deallocate(object, 1);
        object = nullptr;
      }
  }

  // Gives the one object of a command, built at the first request and kept for later ones. It
  // stays owned here, so callers must not delete it.
  KTCL_CMD* get(int command)
  {
    KTCL_CMD*& object = m_objects[static_cast<std::size_t>(command)];
    if (object == nullptr)
    {
      KTCL_CMD* const memory = m_allocator.allocate(1);
      try
      {
        object = new (memory) KTCL_CMD(DEFINITIONS[command]);
      }
      catch (...)
      {
        // The constructor threw, so there is no object to destroy, only raw memory to give back.
        // The slot is still null and the next call tries again.
        m_allocator.deallocate(memory, 1);
        throw;
      }
    }
    return object;
  }

private:
  MEM_STL_ALLOCATOR<KTCL_CMD> m_allocator;  // booked under "WEXA"
  std::array<KTCL_CMD*, WEXA_TCL_COMMAND_COUNT> m_objects{};
};

}  // namespace

// Valid ids lie strictly between the two sentinels: 28 gives y_coord, 29 is refused. lookup_option
// can return either sentinel, and neither has a name.
const char* wexa_auto_argument_name(int id)
{
  if (id <= WEXA_AUTO_ARGUMENT_NONE || id >= WEXA_AUTO_ARGUMENT_NO_NAME)
    WEXA_INTERNAL_ERROR("The calling function has passed an illegal WEXA_AUTO_ARGUMENT_ENUM");
  return ARGUMENT_NAMES[id];
}

// Zero is a valid command, unlike with option ids. The record is static, so pointers taken from
// it, such as the name WEXA_TCL_CALL keeps, last as long as the library.
const KTCL_CMD_DEFINITION& wexa_tcl_command_definition(int command)
{
  WEXA_ASSERT(command >= 0 && command < WEXA_TCL_COMMAND_COUNT);
  return DEFINITIONS[command];
}

KTCL_CMD* wexa_tcl_command(int command)
{
  WEXA_ASSERT(command >= 0 && command < WEXA_TCL_COMMAND_COUNT);
  // Constructed at the first call, not while the library loads.
  static COMMAND_OBJECTS objects;
  return objects.get(command);
}
