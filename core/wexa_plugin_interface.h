/* The interface between the editor and its analyzer plug-ins. A plug-in is a
 * shared library named "libpxd_wex_<name>.so" in the editor's own directory
 * (the Windows build's "pxd_wex_*.dll"); the editor loads each such file by
 * its full path when the first document manager of the process is created
 * and unloads it when the last one goes. docs/plugins.md describes the
 * interface; this header is what plug-ins compile against, in C or C++.
 *
 * A plug-in exports the eleven functions declared at the end with C linkage
 * and undecorated names. Every int result is 0 for success. Texts are
 * NUL-terminated UTF-8. The plug-in owns every record and array it hands out
 * and keeps them valid until its next call; the editor copies what it
 * needs. Output buffers are WEXA_PLUGIN_TEXT_SIZE bytes and must hold a
 * NUL-terminated text on success. The editor checks what it is given: a
 * missing text, a negative count or one past the limits below, or a buffer
 * without its terminating NUL makes it refuse the result. */
#ifndef WEXA_PLUGIN_INTERFACE_H
#define WEXA_PLUGIN_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

/* The version plugin_get_version must report. */
#define WEXA_PLUGIN_INTERFACE_VERSION 3
/* Size of every text buffer the editor hands to a plug-in. */
#define WEXA_PLUGIN_TEXT_SIZE 1024
/* Limits of what a plug-in may hand out: unit names, tables of one call,
 * options and parameters of one table, and the length of any text. A
 * table's node entries are its bits: at most 2048. */
#define WEXA_PLUGIN_MAX_COUNT 4096
#define WEXA_PLUGIN_MAX_TABLE_WIDTH 2048
#define WEXA_PLUGIN_MAX_TEXT_LENGTH 4096

  /* One design node of a table, relative to the block's hierarchy. */
  typedef struct PLUGIN_NODE_ENTRY
  {
    char* name;
    char* alias; /* may be NULL */
  } PLUGIN_NODE_ENTRY;

  /* A setting the user can give a table. */
  typedef struct PLUGIN_USER_OPTION
  {
    char* name;
    char* description; /* may be NULL */
    char* kind;        /* "number", "file" or "string"; NULL reads as "string" */
  } PLUGIN_USER_OPTION;

  /* A (name, value) pair: a table's parameters, handed back when it opens. */
  typedef struct PLUGIN_PARAMETER
  {
    char* name;
    char* value; /* may be NULL */
  } PLUGIN_PARAMETER;

  /* One mnemonic table a plug-in offers for a group of design nodes. */
  typedef struct PLUGIN_MNEMONIC_TABLE
  {
    char* table_name;
    char* group_name;  /* the name of the node group that carries the table */
    char* group_alias; /* may be NULL */
    PLUGIN_NODE_ENTRY* nodes;
    int node_count; /* also the table's width in bits */
    PLUGIN_USER_OPTION* options;
    int option_count;
    PLUGIN_PARAMETER* parameters;
    int parameter_count;
  } PLUGIN_MNEMONIC_TABLE;

/* The record layout is frozen: plug-ins built once keep working. */
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#ifdef __cplusplus
#define WEXA_PLUGIN_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define WEXA_PLUGIN_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif
  WEXA_PLUGIN_STATIC_ASSERT(sizeof(PLUGIN_NODE_ENTRY) == 16, "PLUGIN_NODE_ENTRY is 16 bytes");
  WEXA_PLUGIN_STATIC_ASSERT(sizeof(PLUGIN_USER_OPTION) == 24, "PLUGIN_USER_OPTION is 24 bytes");
  WEXA_PLUGIN_STATIC_ASSERT(sizeof(PLUGIN_PARAMETER) == 16, "PLUGIN_PARAMETER is 16 bytes");
  WEXA_PLUGIN_STATIC_ASSERT(sizeof(PLUGIN_MNEMONIC_TABLE) == 72, "PLUGIN_MNEMONIC_TABLE is 72 bytes");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, table_name) == 0, "table name at 0");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, group_name) == 8, "group name at 8");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, group_alias) == 16, "group alias at 16");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, nodes) == 24, "node entries at 24");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, node_count) == 32, "node count at 32");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, options) == 40, "options at 40");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, option_count) == 48, "option count at 48");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, parameters) == 56, "parameters at 56");
  WEXA_PLUGIN_STATIC_ASSERT(offsetof(PLUGIN_MNEMONIC_TABLE, parameter_count) == 64, "parameter count at 64");
#undef WEXA_PLUGIN_STATIC_ASSERT
#endif

  /* The entry points, as the editor calls them. */
  typedef int (*PLUGIN_GET_VERSION_FN)(int* version);
  typedef int (*PLUGIN_OPEN_FN)(char* buffer, int size, char*** unit_names, int* unit_count);
  typedef int (*PLUGIN_CLOSE_FN)(void);
  typedef int (*PLUGIN_GET_MNEMONIC_TABLES_FN)(PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                               PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count, char** node_names,
                                               int node_count);
  typedef int (*PLUGIN_OPEN_MNEMONIC_TABLE_FN)(void** table_handle, const char* table_name,
                                               const PLUGIN_PARAMETER* parameters, int parameter_count);
  typedef int (*PLUGIN_CLOSE_MNEMONIC_TABLE_FN)(void* table_handle);
  typedef int (*PLUGIN_SET_USER_OPTIONS_FN)(void* table_handle, char** values, int value_count, char** messages,
                                            int message_size);
  typedef int (*PLUGIN_REFRESH_DISPLAY_MNEMONICS_FN)(void* table_handle);
  typedef int (*PLUGIN_GET_DISPLAY_MNEMONIC_FN)(void* table_handle, char* buffer, int size, const char* value);
  typedef int (*PLUGIN_GET_TRIGGER_DATA_FN)(void* table_handle, char* buffer, int size, const char* symbol);
  typedef const char* (*PLUGIN_GET_ERROR_MSG_FN)(void);

/* Declarations for plug-ins: define each of these in the plug-in. */
#if defined(_WIN32)
#define PXD_WEX_PLUGIN_EXPORT __declspec(dllexport)
#else
#define PXD_WEX_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

  /* Sets *version to WEXA_PLUGIN_INTERFACE_VERSION. */
  PXD_WEX_PLUGIN_EXPORT int plugin_get_version(int* version);
  /* Writes the plug-in's name into buffer (size bytes) and hands out the names
 * of the design units (IP block entities) it serves. */
  PXD_WEX_PLUGIN_EXPORT int plugin_open(char* buffer, int size, char*** unit_names, int* unit_count);
  /* Exported, never called. */
  PXD_WEX_PLUGIN_EXPORT int plugin_close(void);
  /* The tables for the given design nodes (names relative to the block):
 * setup tables (trigger nodes) and data tables (captured nodes). */
  PXD_WEX_PLUGIN_EXPORT int plugin_get_mnemonic_tables(PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                                       PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                                                       char** node_names, int node_count);
  /* Opens a table with its parameters; *table_handle starts as NULL. */
  PXD_WEX_PLUGIN_EXPORT int plugin_open_mnemonic_table(void** table_handle, const char* table_name,
                                                       const PLUGIN_PARAMETER* parameters, int parameter_count);
  /* Exported, never called. */
  PXD_WEX_PLUGIN_EXPORT int plugin_close_mnemonic_table(void* table_handle);
  /* Takes the table's option values in option order; messages holds one
 * writable buffer of message_size bytes per option, empty at first, for the
 * plug-in's complaint about that option. */
  PXD_WEX_PLUGIN_EXPORT int plugin_set_user_options(void* table_handle, char** values, int value_count, char** messages,
                                                    int message_size);
  /* Called when an acquisition starts. */
  PXD_WEX_PLUGIN_EXPORT int plugin_refresh_display_mnemonics(void* table_handle);
  /* The display text of a value: a string of '0' and '1' of the table's
 * width, most significant bit first. */
  PXD_WEX_PLUGIN_EXPORT int plugin_get_display_mnemonic(void* table_handle, char* buffer, int size, const char* value);
  /* The trigger pattern of a symbol the user typed: one letter per bit, most
 * significant first: 0 or L low, 1 or H high, R rising, F falling, E either
 * edge, X don't care. */
  PXD_WEX_PLUGIN_EXPORT int plugin_get_trigger_data(void* table_handle, char* buffer, int size, const char* symbol);
  /* The text of the last error, or NULL. */
  PXD_WEX_PLUGIN_EXPORT const char* plugin_get_error_msg(void);

#ifdef __cplusplus
}
#endif

#endif
