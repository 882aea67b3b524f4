// The nodes of a plug-in's tables; see wexa_plugin_nodes.h.
#include "core/wexa_plugin_nodes.h"

#include "core/wexa_msgs.h"
#include "core/wexa_plugin_struct.h"

#include <kernov/krn_tx.h>
#include <pelnor/cfg_ini.h>

using WEXA_PLUGIN_STRUCT = WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT;
using WEXA_PLUGIN_INFO = WEXA_TX_MANAGER::WEXA_PLUGIN_INFO;

bool WEXA_PLUGIN_NODES::add_tables(const QList<WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy)
{
  KRN_TX_SESSION* session = m_manager->get_tx_session();
  if (session == nullptr)
    return false;
  return session->is_tx_gen2() ? add_tables_gen2(tables, hierarchy) : add_tables_gen1(tables, hierarchy);
}

bool WEXA_PLUGIN_NODES::insert_node(const QString& name, KRN_DATA_WIRE_TAP_MODE tap_mode, int* trigger_row,
                                    int* signal_row)
{
  const int trigger_rows = trigger()->get_node_count();
  const int signal_rows = signal_set()->get_node_count();
  if (!m_manager->insert_node(name, tap_mode))
    return false;
  // A node of a table is one bit: a name that brought more rows (a bus, an
  // instance) or none cannot stand for the table's entry.
  if (trigger()->get_node_count() != trigger_rows + 1 || signal_set()->get_node_count() != signal_rows + 1)
    return false;
  *trigger_row = trigger_rows;
  *signal_row = signal_rows;
  return true;
}

namespace
{

void show_add_nodes_failed() { wexa_show(wexa_msg_build<MSG_O>(WEXA_MSG_PLUGIN_ADD_NODES_FAILED)); }

// An entry's alias. A node's alias is the node's in every list: an entry
// without one leaves the alias another table gave it.
void set_plugin_node_alias(KRN_TX_SIGNAL_NODES* list, int row, const QString& alias)
{
  if (!alias.isEmpty())
    list->set_node_alias(row, alias.toUtf8().constData());
}

// Deletes the rows of the range whose node keeps another row in the list,
// later rows first.
void delete_copied_rows(KRN_TX_SIGNAL_NODES* list, int first, int end)
{
  for (int row = end - 1; row >= first; --row)
  {
    const int wire = list->get_node_wire_id(row);
    bool elsewhere = false;
    for (int other = 0; other < list->get_node_count() && !elsewhere; ++other)
      elsewhere = other != row && list->get_node_wire_id(other) == wire &&
                  list->get_node_display_type(other) != KRN_NTYPE_GROUP_EXPANDED &&
                  list->get_node_display_type(other) != KRN_NTYPE_GROUP_COLLAPSED;
    if (wire >= 0 && elsewhere)
      list->delete_nodes(row, row);
  }
}

}  // namespace

bool WEXA_PLUGIN_NODES::add_setup_table(WEXA_PLUGIN_STRUCT* table, const QList<WEXA_PLUGIN_STRUCT*>& tables,
                                        const QString& hierarchy, KRN_DATA_WIRE_TAP_MODE tap_mode, bool mark,
                                        bool* grouped)
{
  const WEXA_PLUGIN_INFO& info = *table->m_info;
  int first = -1;
  int last = -1;
  for (int k = 0; k < info.m_node_names.size(); ++k)
  {
    int row = -1;
    int signal_row = -1;
    if (!insert_node(hierarchy + info.m_node_names[k], tap_mode, &row, &signal_row))
      return false;
    if (first < 0)
      first = row;
    last = row;
    set_plugin_node_alias(trigger(), row, info.m_node_aliases[k]);
    if (!WEXA_TX_MANAGER::is_data_plugin_node(info.m_node_names[k], tables))
      trigger()->set_capture_type(row, KRN_CTYPE_TRIGGER);
    if (mark)
      trigger()->mark_plugin_trigger_node(row, true);
  }
  // Only rows that came out one after the other make the table's group.
  if (first < 0 || last - first != info.m_node_names.size() - 1)
    return true;
  if (!trigger()->group_node(first, last, 0))
    return false;
  const bool opened = m_manager->open_plugin_mnemonic_table(first, table);
  trigger()->set_group_node_name(first, (hierarchy + info.m_group_name).toUtf8().constData());
  set_plugin_node_alias(trigger(), first, info.m_group_alias);
  if (mark)
    trigger()->mark_plugin_trigger_node(first, true);
  *grouped = true;
  return opened;
}

bool WEXA_PLUGIN_NODES::add_tables_gen1(const QList<WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy)
{
  if (trigger() == nullptr || signal_set() == nullptr)
    return false;
  bool ok = true;
  const KRN_DATA_WIRE_TAP_MODE tap_mode =
      cfg_is_on("tvk_plugin_add_presynthesis_nodes", false) || !m_manager->is_incremental_compile()
          ? KRN_TAP_PRE_SYNTHESIS
          : KRN_TAP_POST_FITTING;
  const int c0 = signal_set()->get_node_count();
  bool setup_group_made = false;
  // Pass 1: the setup tables' nodes in the trigger, grouped per table.
  for (WEXA_PLUGIN_STRUCT* table : tables)
  {
    if (ok && table->m_info && table->m_info->m_is_setup_table)
      ok = add_setup_table(table, tables, hierarchy, tap_mode, false, &setup_group_made);
  }
  // Pass 2: the data tables' nodes that no setup table names, data only.
  const int c1 = signal_set()->get_node_count();
  for (WEXA_PLUGIN_STRUCT* table : tables)
  {
    if (!ok)
      break;
    if (!table->m_info || table->m_info->m_is_setup_table)
      continue;
    const WEXA_PLUGIN_INFO& info = *table->m_info;
    for (int k = 0; k < info.m_node_names.size(); ++k)
    {
      if (WEXA_TX_MANAGER::is_setup_plugin_node(info.m_node_names[k], tables))
        continue;
      int row = -1;
      int signal_row = -1;
      if (!insert_node(hierarchy + info.m_node_names[k], tap_mode, &row, &signal_row))
      {
        ok = false;
        break;
      }
      // The new node's row in the current node list, and in the trigger.
      KRN_TX_SIGNAL_NODES* current = m_manager->get_nodes(-1);
      if (!info.m_node_aliases[k].isEmpty())
        m_manager->set_node_alias(current == signal_set() ? signal_row : row, info.m_node_aliases[k]);
      if (trigger()->get_capture_type(row) != KRN_CTYPE_DATA && trigger()->set_capture_type(row, KRN_CTYPE_DATA))
        m_manager->update_modified_flag();
    }
  }
  const int c2 = signal_set()->get_node_count();
  // Pass 3: grouped copies of every data table's nodes at the end of the signal set.
  for (WEXA_PLUGIN_STRUCT* table : tables)
  {
    if (!ok || !setup_group_made)
      break;
    if (!table->m_info || table->m_info->m_is_setup_table)
      continue;
    const WEXA_PLUGIN_INFO& info = *table->m_info;
    int first = -1;
    int last = -1;
    for (int k = 0; k < info.m_node_names.size(); ++k)
    {
      if (!m_manager->insert_plugin_data_node(hierarchy + info.m_node_names[k]))
      {
        ok = false;
        break;
      }
      const int row = signal_set()->get_node_count() - 1;
      if (first < 0)
        first = row;
      last = row;
      set_plugin_node_alias(signal_set(), row, info.m_node_aliases[k]);
    }
    if (!ok || first < 0 || last - first != info.m_node_names.size() - 1)
      continue;
    if (!signal_set()->group_node(first, last, 0))
    {
      ok = false;
      break;
    }
    ok = m_manager->open_plugin_mnemonic_table(first, table);
    signal_set()->set_group_node_name(first, (hierarchy + info.m_group_name).toUtf8().constData());
    set_plugin_node_alias(signal_set(), first, info.m_group_alias);
  }
  // The signal set keeps the grouped copies: the rows that passes 2 and 1
  // added go, later ones first. A node without a copy keeps its row (the
  // data library drops a node whose last row in the signal set goes, from
  // the trigger too).
  if (c2 > c1)
    delete_copied_rows(signal_set(), c1, c2);
  if (c1 > c0)
    delete_copied_rows(signal_set(), c0, c1);
  if (!ok)
    show_add_nodes_failed();
  return ok;
}

bool WEXA_PLUGIN_NODES::add_tables_gen2(const QList<WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy)
{
  if (trigger() == nullptr || signal_set() == nullptr)
    return false;
  bool ok = true;
  const KRN_DATA_WIRE_TAP_MODE tap_mode =
      cfg_is_on("tvk_plugin_add_postfitting_nodes", false) ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS;
  // Pass A: the setup tables in the trigger, their nodes and groups marked.
  bool grouped = false;
  for (WEXA_PLUGIN_STRUCT* table : tables)
  {
    if (ok && table->m_info && table->m_info->m_is_setup_table)
      ok = add_setup_table(table, tables, hierarchy, tap_mode, true, &grouped);
  }
  // Pass B: the data tables in the signal set only.
  for (WEXA_PLUGIN_STRUCT* table : tables)
  {
    if (!ok)
      break;
    if (!table->m_info || table->m_info->m_is_setup_table)
      continue;
    const WEXA_PLUGIN_INFO& info = *table->m_info;
    const int start = signal_set()->get_node_count();
    int last = -1;
    for (int k = 0; k < info.m_node_names.size(); ++k)
    {
      if (!signal_set()->insert_node_by_name((hierarchy + info.m_node_names[k]).toUtf8().constData(), 128, tap_mode))
      {
        ok = false;
        break;
      }
      const int row = start + k;
      last = row;
      set_plugin_node_alias(signal_set(), row, info.m_node_aliases[k]);
      signal_set()->set_capture_type(row, KRN_CTYPE_DATA);
      signal_set()->mark_plugin_data_node(row, true);
    }
    if (!ok || last < 0 || last - start != info.m_node_names.size() - 1)
      continue;
    if (!signal_set()->group_node(start, last, 0))
    {
      ok = false;
      break;
    }
    ok = m_manager->open_plugin_mnemonic_table(start, table);
    signal_set()->set_group_node_name(start, (hierarchy + info.m_group_name).toUtf8().constData());
    signal_set()->mark_plugin_data_node(start, true);
  }
  if (!ok)
    show_add_nodes_failed();
  return ok;
}
