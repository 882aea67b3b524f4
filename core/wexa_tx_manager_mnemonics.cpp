// The document manager: user mnemonic tables. The data library keeps them in
// the session's mnemonics; a group row of display type 0 names the table its
// values are shown with.
#include "core/wexa_tx_manager.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>

namespace
{

KRN_DATA_MNEMONICS* mnemonics_of(KRN_TX_SESSION* session)
{
  KRN_DATA_SESSION* data = session ? session->get_data_session() : nullptr;
  return data ? data->get_mnemonics() : nullptr;
}

}  // namespace

KRN_DATA_MNEMONICS_TABLE* WEXA_TX_MANAGER::find_user_table(KRN_TX_SIGNAL_NODES* nodes, int row) const
{
  KRN_DATA_MNEMONICS* mnemonics = mnemonics_of(m_tx_session);
  if (nodes == nullptr || mnemonics == nullptr || nodes->get_group_display_type(row) == KRN_GTYPE_INVALID)
    return nullptr;
  const char* name = nodes->get_group_mnemonics_table_name(row);
  return name && *name ? mnemonics->find_table(name) : nullptr;
}

bool WEXA_TX_MANAGER::get_mnemonics_table_name(int i, QString* name) const
{
  KRN_DATA_MNEMONICS* mnemonics = mnemonics_of(m_tx_session);
  if (i < 0 || mnemonics == nullptr)
    return false;
  if (i >= mnemonics->get_num_tables())
    return true;  // a plug-in table
  const KRN_DATA_MNEMONICS_TABLE* table = mnemonics->get_table(i);
  if (table == nullptr)
    return false;
  *name = QString::fromUtf8(table->get_name());
  return true;
}

bool WEXA_TX_MANAGER::is_plugin_mnemonic_table(int i) const
{
  KRN_DATA_MNEMONICS* mnemonics = mnemonics_of(m_tx_session);
  return mnemonics != nullptr && i >= mnemonics->get_num_tables();
}

bool WEXA_TX_MANAGER::get_node_mnemonics_table_name(int row, QString* name, KRN_TX_SIGNAL_NODES* nodes)
{
  KRN_TX_SIGNAL_NODES* list = nodes ? nodes : get_nodes(-1);
  const int type = list ? list->get_group_display_type(row) : KRN_GTYPE_INVALID;
  if (type == KRN_GTYPE_MNEMONICS)
  {
    *name = QString::fromUtf8(list->get_group_mnemonics_table_name(row));
    return !name->isEmpty();
  }
  if (type == KRN_GTYPE_PLUGIN)
    return get_plugin_mnemonic_table_name_menu_string(name, row, list);
  name->clear();
  return false;
}

bool WEXA_TX_MANAGER::get_node_mnemonics_symbol(int row, const QString& value, QString* symbol,
                                                KRN_TX_SIGNAL_NODES* nodes)
{
  const QByteArray value_text = value.toUtf8();
  if (nodes == nullptr)
  {
    // The viewed data: a plug-in group's symbols are those stored with the current log.
    KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
    const KRN_DATA_MNEMONICS_TABLE* table = nullptr;
    if (KRN_TX_PLUGIN_TABLE* record = find_plugin_table(list, row))
    {
      const int index = record->get_static_table_index();
      if (index == -1 || m_data_log == nullptr)
        return true;
      table = m_data_log->get_static_plugin_mnemonics_table(index);
    }
    else
      table = find_user_table(list, row);
    // A group without a table (no name, or one the document lacks) shows no symbol.
    const char* found = table ? table->get_first_symbol(value_text.constData()) : nullptr;
    if (found)
      *symbol = QString::fromUtf8(found);
    return true;
  }
  if (const KRN_DATA_MNEMONICS_TABLE* table = find_user_table(nodes, row))
  {
    if (const char* found = table->get_first_symbol(value_text.constData()))
      *symbol = QString::fromUtf8(found);
    return true;
  }
  if (nodes->get_group_display_type(row) != KRN_GTYPE_PLUGIN)
    return true;
  return get_plugin_mnemonic(symbol, value_text.constData(), row, nodes);
}

bool WEXA_TX_MANAGER::set_node_mnemonics_symbol(int row, const QString& value, const QString& symbol)
{
  KRN_DATA_MNEMONICS_TABLE* table = find_user_table(get_nodes(-1), row);
  if (table == nullptr || !table->add_entry(symbol.toUtf8().constData(), value.toUtf8().constData()))
    return false;
  // The tables belong to the document: the change must be saved.
  m_tx_session->set_undoable_modified_flag();
  set_modified_flag(true);
  return true;
}

bool WEXA_TX_MANAGER::get_node_mnemonics_width(int row, int* width)
{
  if (const KRN_DATA_MNEMONICS_TABLE* table = find_user_table(get_nodes(-1), row))
  {
    *width = table->get_width();
    return true;
  }
  return get_plugin_mnemonic_width(width, row);
}

void WEXA_TX_MANAGER::create_mnemonic_table(int row, const QString& table_name, const QStringList& symbols,
                                            const QStringList& values)
{
  const int node_index = row;
  const int node_count = symbols.size();
  const QStringList& pattern_list = values;
  WEXA_ASSERT(node_index != -1);
  WEXA_ASSERT(node_count == pattern_list.size());
  KRN_DATA_SESSION* krn_data_session = m_tx_session ? m_tx_session->get_data_session() : nullptr;
  WEXA_ASSERT(krn_data_session != NULL);
  KRN_DATA_MNEMONICS* krn_data_mnemonics = krn_data_session->get_mnemonics();
  WEXA_ASSERT(krn_data_mnemonics != NULL);
  const int width = node_count > 0 ? pattern_list[0].size() : 0;
  for (int i = 0; i < node_count; ++i)
    WEXA_ASSERT(pattern_list[i].size() == width);
  // Without entries the table has width 0: it still replaces the old one.
  const QByteArray name = table_name.toUtf8();
  if (KRN_DATA_MNEMONICS_TABLE* old_table = krn_data_mnemonics->find_table(name.constData()))
  {
    if (!krn_data_mnemonics->delete_table(old_table))
      WEXA_INTERNAL_ERROR("krn_data_mnemonics->delete_table(krn_data_mnemonics_table)");
  }
  KRN_DATA_MNEMONICS_TABLE* krn_data_mnemonics_table = krn_data_mnemonics->create_table(name.constData(), width);
  WEXA_ASSERT(krn_data_mnemonics_table != NULL);
  const QStringList& mnemonic_list = symbols;
  for (int i = 0; i < node_count; ++i)
  {
    const QByteArray symbol = mnemonic_list[i].toUtf8();
    const QByteArray pattern = pattern_list[i].toUtf8();
    // A symbol or value met before keeps its first entry; the user is told.
    if (krn_data_mnemonics_table->get_value(symbol.constData()) ||
        krn_data_mnemonics_table->get_first_symbol(pattern.constData()))
    {
      wexa_show(wexa_msg_w_mnemonic_entry_not_added(name.constData(), symbol.constData(), pattern.constData()));
      continue;
    }
    if (!krn_data_mnemonics_table->add_entry(symbol.constData(), pattern.constData()))
      WEXA_INTERNAL_ERROR(
          "krn_data_mnemonics_table->add_entry(qPrintable(mnemonic_list[i]), qPrintable(pattern_list[i]))");
  }
  KRN_TX_SIGNAL_NODES* nodes = get_nodes(-1);
  WEXA_ASSERT(nodes != NULL);
  const int type = nodes->get_group_display_type(node_index);
  if (type == KRN_GTYPE_INVALID)
    WEXA_INTERNAL_ERROR("this->get_node_group_display_type(node_index, &type)");
  if (type != KRN_GTYPE_MNEMONICS)
  {
    if (!nodes->set_group_display_type(node_index, KRN_GTYPE_MNEMONICS))
      WEXA_INTERNAL_ERROR("this->set_node_group_display_type(node_index, KRN_GTYPE_MNEMONICS)");
    nodes->set_group_mnemonics_table_name(node_index, name.constData());
  }
  else if (QString::fromUtf8(nodes->get_group_mnemonics_table_name(node_index)) != table_name)
  {
    if (!nodes->set_group_mnemonics_table_name(node_index, name.constData()))
      WEXA_INTERNAL_ERROR("this->set_node_mnemonics_table_name(node_index, mnemonic_table_name)");
  }
  m_tx_session->set_undoable_modified_flag();
  set_modified_flag(true);
}

const KRN_DATA_MNEMONICS* WEXA_TX_MANAGER::get_user_mnemonic_tables() const { return mnemonics_of(m_tx_session); }

namespace
{

// Points the group rows of the list that name a table the tables lack at
// none, their values shown in hexadecimal. True when a row changed.
bool drop_missing_tables(KRN_TX_SIGNAL_NODES* list, const KRN_DATA_MNEMONICS& tables, bool check_only)
{
  bool found = false;
  const int count = list->get_node_count();
  for (int row = 0; row < count; ++row)
  {
    if (list->get_group_display_type(row) != KRN_GTYPE_MNEMONICS)
      continue;
    const char* name = list->get_group_mnemonics_table_name(row);
    if (name == nullptr || *name == '\0' || tables.find_table(name) != nullptr)
      continue;
    found = true;
    if (check_only)
      return true;
    list->set_group_display_type(row, KRN_GTYPE_HEX);
    list->set_group_mnemonics_table_name(row, "");
  }
  return found;
}

bool drop_missing_tables(KRN_TX_INSTANCE* instance, const KRN_DATA_MNEMONICS& tables, bool check_only)
{
  bool found = false;
  for (KRN_TX_SIGNAL_NODES* list : {static_cast<KRN_TX_SIGNAL_NODES*>(instance->get_signal_set()),
                                    static_cast<KRN_TX_SIGNAL_NODES*>(instance->get_trigger()),
                                    static_cast<KRN_TX_SIGNAL_NODES*>(instance->get_power_up_trigger())})
  {
    found = drop_missing_tables(list, tables, check_only) || found;
    if (found && check_only)
      return true;
  }
  return found;
}

}  // namespace

bool WEXA_TX_MANAGER::set_user_mnemonic_tables(const KRN_DATA_MNEMONICS& tables)
{
  KRN_DATA_MNEMONICS* mnemonics = mnemonics_of(m_tx_session);
  if (mnemonics == nullptr || *mnemonics == tables)
    return false;
  if (m_tx_instance != nullptr)
  {
    WEXA_ACTION_GUARD guard(this);
    m_tx_instance->keep_mnemonics_for_undo();
    *mnemonics = tables;
    drop_missing_tables(m_tx_instance, tables, false);
  }
  else
  {
    // Without a current instance no step holds it: the change stays.
    *mnemonics = tables;
    m_tx_session->set_undoable_modified_flag();
  }
  const int count = m_tx_session->get_num_instances();
  for (int i = 0; i < count; ++i)
  {
    KRN_TX_INSTANCE* instance = m_tx_session->get_instance_at(i);
    if (instance == nullptr || instance == m_tx_instance || !drop_missing_tables(instance, tables, true))
      continue;
    instance->begin_action();
    drop_missing_tables(instance, tables, false);
    instance->end_action();
  }
  update_modified_flag();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW | WEXA_UPDATE_CONFIG);
  return true;
}

void WEXA_TX_MANAGER::on_update_mnemonic(bool* enable) { *enable = true; }

void WEXA_TX_MANAGER::on_mnemonic() {}
