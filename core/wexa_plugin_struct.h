// The library's copy of one plug-in mnemonic table: what the Add Nodes with
// Plug-In command, the options dialog and the view's plug-in commands pass
// between them.
#pragma once

#include "core/wexa_tx_manager.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class KRN_TX_PLUGIN_TABLE;

// One user option of a table.
struct WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION
{
  QString m_name;
  QString m_description;
  QString m_kind;        // "number", "file" or "string"
  QByteArray m_value;    // the user's setting (UTF-8), empty at first
  QByteArray m_message;  // the plug-in's complaint about the setting, empty when none
};

// What a table names of the design: its nodes and the group they form.
struct WEXA_TX_MANAGER::WEXA_PLUGIN_INFO
{
  bool m_is_setup_table = false;  // from the setup tables (trigger nodes), not the data tables
  QString m_group_name;
  QString m_group_alias;
  QStringList m_node_names;    // relative to the block's hierarchy
  QStringList m_node_aliases;  // same length; empty for a node without alias
};

struct WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT
{
  WEXA_PLUGIN_STRUCT() = default;
  WEXA_PLUGIN_STRUCT(const WEXA_PLUGIN_STRUCT&) = delete;
  WEXA_PLUGIN_STRUCT& operator=(const WEXA_PLUGIN_STRUCT&) = delete;

  QString m_plugin_name;  // the registry name of the plug-in
  QString m_table_name;
  QVector<WEXA_PLUGIN_OPTION> m_user_options;
  // (name, value) pairs, the library's own copies.
  QVector<QPair<QByteArray, QByteArray>> m_table_parameters;
  // Owned; null for a struct made from a group's stored table.
  std::unique_ptr<WEXA_PLUGIN_INFO> m_info;
  // The data library's record of the group that carries the table; null
  // before the table is attached. Not owned.
  KRN_TX_PLUGIN_TABLE* m_table_object = nullptr;
};

typedef QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*> WEXA_PLUGIN_STRUCT_LIST;
Q_DECLARE_METATYPE(WEXA_PLUGIN_STRUCT_LIST)
