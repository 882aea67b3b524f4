/* Plug-ins for the tests, one source built in variants (see CMakeLists.txt):
 * a well-behaved plug-in, and plug-ins that break the interface in one way
 * each. Besides the eleven entry points each exports test_plugin_log (the
 * calls it received), test_plugin_clear_log and test_plugin_set_mode (a
 * misbehaviour of its later calls), which the tests resolve directly.
 *
 * The well-behaved plug-in serves the units "fifo_ctrl" (TEST_PLUGIN_UNIT)
 * and "fifo_ctrl_wide". For the nodes it is
 * given it offers the setup table "ctrl" over state[1] and state[0] (group
 * "ctrl_state", alias "ctrl state", options Depth (number) and Map file
 * (file), parameter encoding=gray) and the data table "level" over state[0],
 * count[1] and count[0] (group "fill", no alias, no options). Display
 * mnemonics of ctrl: 00 EMPTY, 01 FILL, 10 FULL, 11 ERROR; trigger patterns:
 * EMPTY 00, FULL 10, ANY XX, RISE 0R. */
#include "core/wexa_plugin_interface.h"

#include <stdio.h>
#include <string.h>

#ifndef TEST_PLUGIN_NAME
/* The build can define any of these macros beforehand to make a variant; the values given here are
   those of the well-behaved plug-in. */
#define TEST_PLUGIN_NAME "TEST_FIFO"
#endif
#ifndef TEST_PLUGIN_UNIT
#define TEST_PLUGIN_UNIT "fifo_ctrl"
#endif
#ifndef TEST_PLUGIN_VERSION
#define TEST_PLUGIN_VERSION 3
#endif
#ifndef TEST_PLUGIN_VERSION_RESULT
/* Separate from the version number, so that a variant can report the right version and still
   return a failure. */
#define TEST_PLUGIN_VERSION_RESULT 0
#endif
/* How plugin_open behaves. */
#define OPEN_OK 0
/* Values 1 and 2 make plugin_open return a failure. Values 3 to 7 return success with one bad
   output, which the host can notice only by checking what it was given. */
#define OPEN_FAILS_WITH_TEXT 1
#define OPEN_FAILS_SILENTLY 2
#define OPEN_NEGATIVE_UNIT_COUNT 3
#define OPEN_NULL_UNIT_NAMES 4
#define OPEN_UNTERMINATED_NAME 5
#define OPEN_EMPTY_NAME 6
#define OPEN_NAME_NOT_UTF8 7
#ifndef TEST_PLUGIN_OPEN
/* Fixed at build time because the host calls plugin_open while loading, before a test can reach
   test_plugin_set_mode. */
#define TEST_PLUGIN_OPEN OPEN_OK
#endif

/* Misbehaviours of the later calls (test_plugin_set_mode). */
enum
{
  /* These numbers must match TEST_PLUGIN_MODE in plugin_fixture.h, as the mode crosses over as a
     plain int. */
  MODE_GOOD = 0,
  MODE_NEGATIVE_TABLE_COUNT = 1,
  MODE_TABLE_TOO_WIDE = 2,
  MODE_NULL_NODE_NAME = 3,
  MODE_UNTERMINATED_TEXTS = 4,
  MODE_CALLS_FAIL = 5,
  MODE_NULL_HANDLE = 6,
  MODE_OPTION_COMPLAINTS = 7,
  MODE_NULL_OPTION_NAME = 8,
};

static int g_mode = MODE_GOOD;
/* Text of the latest failure. Later successes do not clear it, and it is null until something
   fails. */
static const char* g_error = NULL;
static char g_log[1 << 16];

/* Adds a whole line or nothing: the 2 covers the newline and the terminator, and a line that no
   longer fits is dropped. An "open" on an empty log needs 0 + 4 + 2 bytes. */
static void log_line(const char* text)
{
  const size_t used = strlen(g_log);
  if (used + strlen(text) + 2 < sizeof(g_log))
  {
    strcat(g_log, text);
    strcat(g_log, "\n");
  }
}

/* Hands out the live buffer, so a caller must copy the text before the log is cleared or the
   library unloaded. */
PXD_WEX_PLUGIN_EXPORT const char* test_plugin_log(void) { return g_log; }
PXD_WEX_PLUGIN_EXPORT void test_plugin_clear_log(void) { g_log[0] = '\0'; }
PXD_WEX_PLUGIN_EXPORT void test_plugin_set_mode(int mode) { g_mode = mode; }

/* The casts only satisfy the interface's char* fields; the strings are literals and must not be
   written to. The second unit is the same in every variant. */
static char* g_units[] = {(char*)TEST_PLUGIN_UNIT, (char*)"fifo_ctrl_wide"};

/* These arrays are static because the tables given to the host keep pointing into them after the
   call has returned. */
static PLUGIN_NODE_ENTRY g_ctrl_nodes[] = {{(char*)"state[1]", (char*)"s1"}, {(char*)"state[0]", (char*)"s0"}};
static PLUGIN_USER_OPTION g_ctrl_options[] = {{(char*)"Depth", (char*)"FIFO depth in words", (char*)"number"},
                                              {(char*)"Map file", (char*)"State encoding map", (char*)"file"}};
static PLUGIN_PARAMETER g_ctrl_parameters[] = {{(char*)"encoding", (char*)"gray"}};
static PLUGIN_NODE_ENTRY g_level_nodes[] = {
    {(char*)"state[0]", NULL}, {(char*)"count[1]", (char*)"c1"}, {(char*)"count[0]", (char*)"c0"}};
/* An entry that is counted but has no name; the option below lacks its name too, though its other
   fields are filled. */
static PLUGIN_NODE_ENTRY g_bad_nodes[] = {{NULL, NULL}};
static PLUGIN_USER_OPTION g_bad_options[] = {{NULL, (char*)"described but not named", (char*)"number"}};

/* One set for the whole library: each call of plugin_get_mnemonic_tables overwrites what the
   previous one returned. */
static PLUGIN_MNEMONIC_TABLE g_setup_tables[1];
static PLUGIN_MNEMONIC_TABLE g_data_tables[1];

/* Handles: one per open table, by name. */
static int g_ctrl_handle = 1;
/* The handles are the addresses of these variables; the numbers stored in them are never read. */
static int g_level_handle = 2;

/* Lets an entry point record its text and return a failure in one statement. Only the pointer is
   kept, so the text has to be a literal or otherwise outlive the call. */
static int fail(const char* text)
{
  g_error = text;
  return 1;
}

PXD_WEX_PLUGIN_EXPORT int plugin_get_version(int* version)
{
  *version = TEST_PLUGIN_VERSION;
  return TEST_PLUGIN_VERSION_RESULT;
}

PXD_WEX_PLUGIN_EXPORT int plugin_open(char* buffer, int size, char*** unit_names, int* unit_count)
{
  log_line("open");
  *unit_names = g_units;
  *unit_count = 2;
  /* The good unit list is already in place, so each case spoils just one thing. Cases that break
     go on to write the normal name and return success. */
  switch (TEST_PLUGIN_OPEN)
  {
  case OPEN_FAILS_WITH_TEXT:
    return fail("the plug-in's licence file is missing");
  case OPEN_FAILS_SILENTLY:
    /* Leaves plugin_get_error_msg with null, so the host has a failure but no words for it. */
    g_error = NULL;
    return 1;
  case OPEN_NEGATIVE_UNIT_COUNT:
    *unit_count = -1;
    break;
  case OPEN_NULL_UNIT_NAMES:
    *unit_names = NULL;
    break;
  case OPEN_UNTERMINATED_NAME:
    /* Fills the buffer to its last byte with no terminator, and returns at once so that the normal
       name does not repair it. */
    memset(buffer, 'N', (size_t)size);
    return 0;
  case OPEN_EMPTY_NAME:
    buffer[0] = '\0';
    return 0;
  case OPEN_NAME_NOT_UTF8:
    /* The byte C3 opens a two-byte UTF-8 sequence, but "(" cannot continue one. */
    snprintf(buffer, (size_t)size, "%s", "TEST_\xC3(");
    return 0;
  default:
    break;
  }
  snprintf(buffer, (size_t)size, "%s", TEST_PLUGIN_NAME);
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_close(void) { return 0; }

PXD_WEX_PLUGIN_EXPORT int plugin_get_mnemonic_tables(PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                                     PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                                                     char** node_names, int node_count)
{
  /* The log line is built by bounded appends, so a long node list is cut off rather than
     overrunning the array. Nodes clk and count give "get_mnemonic_tables clk,count". */
  char line[4096] = "get_mnemonic_tables";
  for (int i = 0; i < node_count; ++i)
  {
    strncat(line, i == 0 ? " " : ",", sizeof(line) - strlen(line) - 1);
    strncat(line, node_names[i], sizeof(line) - strlen(line) - 1);
  }
  /* Logged ahead of the failure check, so refused calls show up in the log as well. */
  log_line(line);
  if (g_mode == MODE_CALLS_FAIL)
    return fail("no tables for these nodes");
  /* Both tables are rebuilt on every call, which wipes out whatever an earlier mode spoiled in the
     static copies. */
  PLUGIN_MNEMONIC_TABLE ctrl = {(char*)"ctrl",
                                (char*)"ctrl_state",
                                (char*)"ctrl state",
                                g_ctrl_nodes,
                                2,
                                g_ctrl_options,
                                2,
                                g_ctrl_parameters,
                                1};
  PLUGIN_MNEMONIC_TABLE level = {(char*)"level", (char*)"fill", NULL, g_level_nodes, 3, NULL, 0, NULL, 0};
  g_setup_tables[0] = ctrl;
  g_data_tables[0] = level;
  *setup_tables = g_setup_tables;
  *setup_count = 1;
  *data_tables = g_data_tables;
  *data_count = 1;
  /* Each of these modes still returns success, so the fault shows only in the tables themselves. */
  switch (g_mode)
  {
  case MODE_NEGATIVE_TABLE_COUNT:
    *data_count = -1;
    break;
  case MODE_TABLE_TOO_WIDE:
    /* More entries than any table may have, and than the array holds. */
    g_setup_tables[0].node_count = WEXA_PLUGIN_MAX_TABLE_WIDTH + 1;
    break;
  case MODE_NULL_NODE_NAME:
    g_data_tables[0].nodes = g_bad_nodes;
    g_data_tables[0].node_count = 1;
    break;
  case MODE_NULL_OPTION_NAME:
    g_setup_tables[0].options = g_bad_options;
    g_setup_tables[0].option_count = 1;
    break;
  default:
    break;
  }
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_open_mnemonic_table(void** table_handle, const char* table_name,
                                                     const PLUGIN_PARAMETER* parameters, int parameter_count)
{
  char line[4096];
  snprintf(line, sizeof(line), "open_mnemonic_table %s", table_name);
  for (int i = 0; i < parameter_count; ++i)
  {
    strncat(line, " ", sizeof(line) - strlen(line) - 1);
    strncat(line, parameters[i].name, sizeof(line) - strlen(line) - 1);
    strncat(line, "=", sizeof(line) - strlen(line) - 1);
    strncat(line, parameters[i].value, sizeof(line) - strlen(line) - 1);
  }
  log_line(line);
  if (g_mode == MODE_CALLS_FAIL)
    return fail("cannot open the table");
  if (g_mode == MODE_NULL_HANDLE)
  {
    *table_handle = NULL;
    return 0;
  }
  *table_handle = strcmp(table_name, "ctrl") == 0 ? (void*)&g_ctrl_handle : (void*)&g_level_handle;
  /* Any name other than "ctrl" has received the level handle; an unknown table is not refused
     here. */
  return 0;
}

#ifndef TEST_PLUGIN_WITHOUT_CLOSE_TABLE
/* A build that defines TEST_PLUGIN_WITHOUT_CLOSE_TABLE lacks this symbol, which leaves ten of the
   eleven entry points. */
PXD_WEX_PLUGIN_EXPORT int plugin_close_mnemonic_table(void* table_handle)
{
  (void)table_handle;
  log_line("close_mnemonic_table");
  return 0;
}
#endif

/* Goes by address alone, so every handle that is not the ctrl one, null included, reads as
   "level". */
static const char* table_of(void* handle) { return handle == (void*)&g_ctrl_handle ? "ctrl" : "level"; }

PXD_WEX_PLUGIN_EXPORT int plugin_set_user_options(void* table_handle, char** values, int value_count, char** messages,
                                                  int message_size)
{
  char line[4096];
  snprintf(line, sizeof(line), "set_user_options %s", table_of(table_handle));
  for (int i = 0; i < value_count; ++i)
  {
    strncat(line, i == 0 ? " " : ",", sizeof(line) - strlen(line) - 1);
    strncat(line, values[i], sizeof(line) - strlen(line) - 1);
  }
  log_line(line);
  if (g_mode == MODE_CALLS_FAIL)
    return fail("the options were refused");
  /* There is one message buffer per value. Buffers without a complaint are left untouched, so the
     caller has to empty them first. A complaint does not fail the call: with the value "x" first,
     its buffer gets "x is not a depth" and the result is still 0. */
  for (int i = 0; i < value_count; ++i)
  {
    if (g_mode == MODE_UNTERMINATED_TEXTS)
      memset(messages[i], 'M', (size_t)message_size);
    else if (g_mode == MODE_OPTION_COMPLAINTS && i == 0)
      snprintf(messages[i], (size_t)message_size, "%s is not a depth", values[i]);
  }
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_refresh_display_mnemonics(void* table_handle)
{
  char line[256];
  snprintf(line, sizeof(line), "refresh_display_mnemonics %s", table_of(table_handle));
  log_line(line);
  return g_mode == MODE_CALLS_FAIL ? fail("cannot refresh") : 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_get_display_mnemonic(void* table_handle, char* buffer, int size, const char* value)
{
  static const char* const names[] = {"EMPTY", "FILL", "FULL", "ERROR"};
  if (g_mode == MODE_CALLS_FAIL)
    return fail("no mnemonic");
  if (g_mode == MODE_UNTERMINATED_TEXTS)
  {
    memset(buffer, 'D', (size_t)size);
    return 0;
  }
  /* Both digits are checked before they form an index, as anything else would reach outside the
     four names. "10" gives 1 * 2 + 0 = 2, FULL; "1X" on ctrl gives "ctrl?1X", and level always
     takes the second form. */
  if (table_handle == (void*)&g_ctrl_handle && strlen(value) == 2 && (value[0] == '0' || value[0] == '1') &&
      (value[1] == '0' || value[1] == '1'))
    snprintf(buffer, (size_t)size, "%s", names[(value[0] - '0') * 2 + (value[1] - '0')]);
  else
    snprintf(buffer, (size_t)size, "%s?%s", table_of(table_handle), value);
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_get_trigger_data(void* table_handle, char* buffer, int size, const char* symbol)
{
  static const char* const symbols[][2] = {{"EMPTY", "00"}, {"FULL", "10"}, {"ANY", "XX"}, {"RISE", "0R"}};
  char line[256];
  snprintf(line, sizeof(line), "get_trigger_data %s %s", table_of(table_handle), symbol);
  log_line(line);
  if (g_mode == MODE_CALLS_FAIL)
    return fail("no trigger data");
  if (g_mode == MODE_UNTERMINATED_TEXTS)
  {
    memset(buffer, 'T', (size_t)size);
    return 0;
  }
  /* The table handle only goes into the log, so both tables know the same symbols. The match is
     exact, and unlike a display value an unknown symbol is a failure. */
  for (size_t i = 0; i < sizeof(symbols) / sizeof(symbols[0]); ++i)
  {
    if (strcmp(symbol, symbols[i][0]) == 0)
    {
      snprintf(buffer, (size_t)size, "%s", symbols[i][1]);
      return 0;
    }
  }
  return fail("unknown symbol");
}

PXD_WEX_PLUGIN_EXPORT const char* plugin_get_error_msg(void) { return g_error; }
