// Adds the nodes of a plug-in's tables to the current instance, as the Add
// Nodes with Plug-In command does once the user picked the block: the setup
// tables' nodes go to the trigger, grouped with their table attached, the
// data tables' to the signal set, in the passes of the data library's
// generation. The manager's add_plugin_tables and its two generations
// forward here.
#pragma once

#include "core/wexa_tx_manager.h"

#include <QList>

class QString;

class WEXA_PLUGIN_NODES
{
public:
  explicit WEXA_PLUGIN_NODES(WEXA_TX_MANAGER* manager) : m_manager(manager) {}

  // The pass of the session's generation; false without a session.
  bool add_tables(const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy);
  // Generation 1: the setup tables in the trigger; the data tables' nodes
  // that no setup table names, data only; then grouped copies of every data
  // table at the end of the signal set, which keeps only the copies.
  bool add_tables_gen1(const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy);
  // Generation 2: the setup tables in the trigger, their nodes and groups
  // marked; the data tables in the signal set only, marked.
  bool add_tables_gen2(const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy);

private:
  // Adds a setup table's nodes to the trigger and groups them with the table
  // attached (marked as plug-in rows when `mark`); false on a failure, which
  // ends the pass.
  bool add_setup_table(WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT* table,
                       const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy,
                       KRN_DATA_WIRE_TAP_MODE tap_mode, bool mark, bool* grouped);
  // Inserts one node of a plug-in table into the trigger (and so the signal
  // set): true with its rows when exactly one row was added to each.
  bool insert_node(const QString& name, KRN_DATA_WIRE_TAP_MODE tap_mode, int* trigger_row, int* signal_row);
  // The current instance's trigger and signal set, asked at each use.
  KRN_TX_TRIGGER* trigger() const { return m_manager->get_tx_trigger(); }
  KRN_TX_SIGNAL_SET* signal_set() const { return m_manager->get_tx_signals(); }

  WEXA_TX_MANAGER* m_manager;
};
