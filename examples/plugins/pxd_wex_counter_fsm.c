/* An analyzer plug-in for the example design (examples/design/counter.v):
 * it knows the state machine of the unit "counter" and gives the editor
 *   - a mnemonic table "counter_state" over the two state bits state[1] and
 *     state[0], for the Setup page (trigger) and the Data page (display),
 *     grouped as "state" with the alias "FSM state";
 *   - the state names as display mnemonics: 00 IDLE, 01 RUN, 10 PAUSE,
 *     11 DONE (with the option "Show codes" set to "yes": "RUN (01)");
 *   - trigger symbols: the four state names, ANY (don't care), and the two
 *     transitions START (IDLE to RUN: state[1] low, state[0] rising, "0R")
 *     and WRAP (RUN to DONE: state[1] rising, state[0] high, "R1").
 * Built as libpxd_wex_counter_fsm.so beside the editor's library, which
 * loads it when its first document manager is made (docs/plugins.md). */
#include "core/wexa_plugin_interface.h"

#include <stdio.h>
#include <string.h>

static const char* g_error = NULL;

static char* g_units[] = {(char*)"counter"};

static PLUGIN_NODE_ENTRY g_state_nodes[] = {{(char*)"state[1]", (char*)"state_hi"},
                                            {(char*)"state[0]", (char*)"state_lo"}};
static PLUGIN_USER_OPTION g_options[] = {
    {(char*)"Show codes", (char*)"yes: show the state code after its name, no: the name only", (char*)"string"}};
static PLUGIN_PARAMETER g_parameters[] = {{(char*)"encoding", (char*)"binary"}};

static PLUGIN_MNEMONIC_TABLE g_setup_tables[1];
static PLUGIN_MNEMONIC_TABLE g_data_tables[1];

static const char* const STATE_NAMES[] = {"IDLE", "RUN", "PAUSE", "DONE"};

/* One open table; handles stay valid for the life of the plug-in. */
typedef struct TABLE
{
  int m_in_use;
  int m_show_codes;
} TABLE;
static TABLE g_tables[64];

static int fail(const char* text)
{
  g_error = text;
  return 1;
}

PXD_WEX_PLUGIN_EXPORT int plugin_get_version(int* version)
{
  *version = WEXA_PLUGIN_INTERFACE_VERSION;
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_open(char* buffer, int size, char*** unit_names, int* unit_count)
{
  snprintf(buffer, (size_t)size, "%s", "COUNTER_FSM");
  *unit_names = g_units;
  *unit_count = 1;
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_close(void) { return 0; }

PXD_WEX_PLUGIN_EXPORT int plugin_get_mnemonic_tables(PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                                     PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                                                     char** node_names, int node_count)
{
  int has_state = 0;
  for (int i = 0; i < node_count; ++i)
    has_state = has_state || strcmp(node_names[i], "state") == 0;
  *setup_tables = g_setup_tables;
  *data_tables = g_data_tables;
  *setup_count = 0;
  *data_count = 0;
  if (!has_state)
    return 0;
  PLUGIN_MNEMONIC_TABLE table = {
      (char*)"counter_state", (char*)"state", (char*)"FSM state", g_state_nodes, 2, g_options, 1, g_parameters, 1};
  g_setup_tables[0] = table;
  g_data_tables[0] = table;
  *setup_count = 1;
  *data_count = 1;
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_open_mnemonic_table(void** table_handle, const char* table_name,
                                                     const PLUGIN_PARAMETER* parameters, int parameter_count)
{
  if (strcmp(table_name, "counter_state") != 0)
    return fail("COUNTER_FSM has no table of that name");
  for (int i = 0; i < parameter_count; ++i)
  {
    if (strcmp(parameters[i].name, "encoding") == 0 && strcmp(parameters[i].value, "binary") != 0)
      return fail("COUNTER_FSM knows only the binary state encoding");
  }
  for (size_t i = 0; i < sizeof(g_tables) / sizeof(g_tables[0]); ++i)
  {
    if (!g_tables[i].m_in_use)
    {
      g_tables[i].m_in_use = 1;
      g_tables[i].m_show_codes = 0;
      *table_handle = &g_tables[i];
      return 0;
    }
  }
  return fail("COUNTER_FSM has too many open tables");
}

PXD_WEX_PLUGIN_EXPORT int plugin_close_mnemonic_table(void* table_handle)
{
  ((TABLE*)table_handle)->m_in_use = 0;
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_set_user_options(void* table_handle, char** values, int value_count, char** messages,
                                                  int message_size)
{
  TABLE* table = (TABLE*)table_handle;
  if (value_count != 1)
    return fail("COUNTER_FSM expects one option, Show codes");
  if (strcmp(values[0], "yes") == 0)
    table->m_show_codes = 1;
  else if (strcmp(values[0], "no") == 0 || values[0][0] == '\0')
    table->m_show_codes = 0;
  else
    snprintf(messages[0], (size_t)message_size, "Show codes is \"yes\" or \"no\", not \"%s\"", values[0]);
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_refresh_display_mnemonics(void* table_handle)
{
  (void)table_handle;
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_get_display_mnemonic(void* table_handle, char* buffer, int size, const char* value)
{
  const TABLE* table = (const TABLE*)table_handle;
  if (strlen(value) != 2 || (value[0] != '0' && value[0] != '1') || (value[1] != '0' && value[1] != '1'))
    return fail("COUNTER_FSM shows two-bit state values only");
  const char* name = STATE_NAMES[(value[0] - '0') * 2 + (value[1] - '0')];
  if (table->m_show_codes)
    snprintf(buffer, (size_t)size, "%s (%s)", name, value);
  else
    snprintf(buffer, (size_t)size, "%s", name);
  return 0;
}

PXD_WEX_PLUGIN_EXPORT int plugin_get_trigger_data(void* table_handle, char* buffer, int size, const char* symbol)
{
  static const char* const SYMBOLS[][2] = {{"IDLE", "00"}, {"RUN", "01"},   {"PAUSE", "10"}, {"DONE", "11"},
                                           {"ANY", "XX"},  {"START", "0R"}, {"WRAP", "R1"}};
  (void)table_handle;
  for (size_t i = 0; i < sizeof(SYMBOLS) / sizeof(SYMBOLS[0]); ++i)
  {
    if (strcmp(symbol, SYMBOLS[i][0]) == 0)
    {
      snprintf(buffer, (size_t)size, "%s", SYMBOLS[i][1]);
      return 0;
    }
  }
  return fail("COUNTER_FSM knows the symbols IDLE, RUN, PAUSE, DONE, ANY, START and WRAP");
}

PXD_WEX_PLUGIN_EXPORT const char* plugin_get_error_msg(void) { return g_error; }
