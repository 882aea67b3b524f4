// The process-wide registry of loaded analyzer plug-ins, and the checked
// calls into them. The document manager loads the plug-ins when the first
// manager of the process is created and unloads them when the last one goes
// (WEXA_TX_MANAGER keeps the count).
#pragma once

#include "core/wexa_plugin_interface.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>

class QLibrary;

// The name pattern of plug-in files in the editor's directory.
extern const char* const WEXA_PLUGIN_FILE_PATTERN;

// What a checked call into a plug-in gave.
enum WEXA_PLUGIN_CALL : int
{
  WEXA_PLUGIN_CALL_OK = 0,
  WEXA_PLUGIN_CALL_FAILED = 1,   // the plug-in returned a non-zero result
  WEXA_PLUGIN_CALL_INVALID = 2,  // it returned 0 but its output breaks the interface
};

// One loaded plug-in: its library, the design units it serves and its entry
// points. The calls check every count, pointer and buffer the plug-in hands
// back before anything of it is read; output that breaks the interface is
// posted once per call as message 268134 and the call answers
// WEXA_PLUGIN_CALL_INVALID.
class WEXA_PLUGIN_RECORD
{
public:
  ~WEXA_PLUGIN_RECORD();
  WEXA_PLUGIN_RECORD(const WEXA_PLUGIN_RECORD&) = delete;
  WEXA_PLUGIN_RECORD& operator=(const WEXA_PLUGIN_RECORD&) = delete;

  const QString& get_name() const { return m_name; }
  const QString& get_file_path() const { return m_file_path; }
  const QStringList& get_unit_names() const { return m_unit_names; }

  // The plug-in's last error text; false when it gives none (or none the
  // interface allows).
  bool get_error_text(QString* text) const;

  // The setup and data tables of the nodes. The tables stay the plug-in's
  // until its next call; on WEXA_PLUGIN_CALL_OK each has been checked.
  WEXA_PLUGIN_CALL get_mnemonic_tables(const QStringList& node_names, const PLUGIN_MNEMONIC_TABLE** setup_tables,
                                       int* setup_count, const PLUGIN_MNEMONIC_TABLE** data_tables,
                                       int* data_count) const;
  // Opens a table; *handle is null unless the call succeeded.
  WEXA_PLUGIN_CALL open_mnemonic_table(const QString& table_name,
                                       const QVector<QPair<QByteArray, QByteArray>>& parameters, void** handle) const;
  // Hands the option values over; messages receives the plug-in's message
  // for each option (empty when none).
  WEXA_PLUGIN_CALL set_user_options(void* handle, const QVector<QByteArray>& values,
                                    QVector<QByteArray>* messages) const;
  WEXA_PLUGIN_CALL refresh_display_mnemonics(void* handle) const;
  WEXA_PLUGIN_CALL get_display_mnemonic(void* handle, const char* value, QString* text) const;
  WEXA_PLUGIN_CALL get_trigger_data(void* handle, const char* symbol, QString* pattern) const;

private:
  friend class WEXA_PLUGIN_REGISTRY;
  WEXA_PLUGIN_RECORD() = default;
  WEXA_PLUGIN_CALL invalid(const char* function) const;

  std::unique_ptr<QLibrary> m_library;
  QString m_name;
  QString m_file_path;
  QStringList m_unit_names;
  PLUGIN_CLOSE_FN m_close = nullptr;
  PLUGIN_GET_MNEMONIC_TABLES_FN m_get_mnemonic_tables = nullptr;
  PLUGIN_OPEN_MNEMONIC_TABLE_FN m_open_mnemonic_table = nullptr;
  PLUGIN_CLOSE_MNEMONIC_TABLE_FN m_close_mnemonic_table = nullptr;
  PLUGIN_SET_USER_OPTIONS_FN m_set_user_options = nullptr;
  PLUGIN_REFRESH_DISPLAY_MNEMONICS_FN m_refresh_display_mnemonics = nullptr;
  PLUGIN_GET_DISPLAY_MNEMONIC_FN m_get_display_mnemonic = nullptr;
  PLUGIN_GET_TRIGGER_DATA_FN m_get_trigger_data = nullptr;
  PLUGIN_GET_ERROR_MSG_FN m_get_error_msg = nullptr;
};

// Name -> loaded plug-in, ordered by name. Built empty on first use;
// emptied (every library unloaded) with the process state.
class WEXA_PLUGIN_REGISTRY
{
public:
  static WEXA_PLUGIN_REGISTRY& get_registry();

  // Loads every file of the directory that matches WEXA_PLUGIN_FILE_PATTERN,
  // in name order, by its full path. A file that does not load, reports
  // another version than 3, lacks one of the eleven entry points, fails to
  // open or hands out data that breaks the interface is unloaded and
  // skipped with a posted message naming it; when its opening failed with an
  // error text, that text is shown first. A plug-in that reports the name of
  // one loaded before replaces it (the earlier one is unloaded).
  void load_directory(const QString& directory);
  // Unloads every plug-in; the registry is empty after.
  void unload_all();

  int get_count() const { return static_cast<int>(m_plugins.size()); }
  QStringList get_names() const;
  // Null for a name that is not registered.
  const WEXA_PLUGIN_RECORD* find(const QString& name) const;

private:
  WEXA_PLUGIN_REGISTRY() = default;
  void load_file(const QString& path);

  std::map<QString, std::unique_ptr<WEXA_PLUGIN_RECORD>> m_plugins;
};
