// The document manager: the plug-in registry's queries, the design search
// for the blocks a plug-in serves, the library's copy of a plug-in's table
// record, and the Add Nodes with Plug-In command, whose node insertion is
// WEXA_PLUGIN_NODES's (wexa_plugin_nodes.h).
#include "core/wexa_tx_manager.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_borrowed_netlist.h"
#include "core/wexa_critical_box.h"
#include "core/wexa_msgs.h"
#include "core/wexa_plugin_interface.h"
#include "core/wexa_plugin_nodes.h"
#include "core/wexa_plugin_registry.h"
#include "core/wexa_plugin_struct.h"
#include "core/wexa_tx_dialogs.h"

#include <gelvan/glvn_manager.h>
#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <morvik/mrv_instance_name.h>
#include <pelnor/cfg_ini.h>
#include <sotmir/gen_module_path.h>
#include <talsek/tsk_process_state.h>

#include <QStringList>

#include <algorithm>
#include <memory>

namespace
{

// Returns a reference to the slot, so the setter can assign through it. The slot is allocated once
// and not freed; the registered reset only puts null back into it.
WEXA_TX_DIALOGS*& installed_dialogs()
{
  static WEXA_TX_DIALOGS** const dialogs = []
  {
    auto** created = new WEXA_TX_DIALOGS*(nullptr);
    tsk_register_reset("wexa.tx_dialogs", [created] { *created = nullptr; });
    return created;
  }();
  return *dialogs;
}

// Null text becomes an empty string, which lets the record copies below pass optional fields
// without testing them.
QString text_of(const char* text) { return text == nullptr ? QString() : QString::fromUtf8(text); }

}  // namespace

// The previous dialogs are returned so that a caller can put them back afterwards. Ownership does
// not change; only the pointer is stored.
WEXA_TX_DIALOGS* wexa_set_tx_dialogs(WEXA_TX_DIALOGS* dialogs)
{
  WEXA_TX_DIALOGS* previous = installed_dialogs();
  installed_dialogs() = dialogs;
  return previous;
}

namespace
{
// Kept apart from the installed dialogs, so the reset of that slot leaves the default in place.
WEXA_TX_DIALOGS* g_default_dialogs = nullptr;
}  // namespace

// Installed dialogs win over the default. The result is null if neither was set, and callers must
// allow for that.
WEXA_TX_DIALOGS* wexa_get_tx_dialogs() { return installed_dialogs() ? installed_dialogs() : g_default_dialogs; }

void wexa_set_default_tx_dialogs(WEXA_TX_DIALOGS* dialogs) { g_default_dialogs = dialogs; }

// ---------------------------------------------------------------- loading

void WEXA_TX_MANAGER::load_plugins()
{
  // The plug-ins lie beside this library.
  const void* here = reinterpret_cast<const void*>(&WEXA_TX_MANAGER::load_plugins);
  // The address of a function in this library is what leads to the library's own directory,
  // independent of the current directory or of where the program was started.
  WEXA_PLUGIN_REGISTRY::get_registry().load_directory(gen_get_module_path(here));
}

void WEXA_TX_MANAGER::unload_plugins() { WEXA_PLUGIN_REGISTRY::get_registry().unload_all(); }

void WEXA_TX_MANAGER::forget_plugin_table_handles()
{
  // Handles are given out by the plug-ins, so they must not be used once a plug-in is gone. Only
  // the handle is cleared: names, parameters and options stay in the record, and
  // open_plugin_mnemonic_tables can open the table again from them.
  if (m_tx_session == nullptr)
    return;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    // Trigger and signal set keep separate table records, so both lists of each instance have to
    // be visited. Either may be null.
    KRN_TX_SIGNAL_NODES* lists[] = {m_tx_session->get_trigger_at(i), m_tx_session->get_signal_set_at(i)};
    for (KRN_TX_SIGNAL_NODES* list : lists)
    {
      for (int row = 0; list != nullptr && row < list->get_node_count(); ++row)
      {
        if (KRN_TX_PLUGIN_TABLE* table = list->get_plugin_table(row))
          table->set_table_handle(nullptr);
      }
    }
  }
}

// ---------------------------------------------------------------- registry queries

int WEXA_TX_MANAGER::get_plugin_count() { return WEXA_PLUGIN_REGISTRY::get_registry().get_count(); }

QStringList WEXA_TX_MANAGER::get_plugin_names() { return WEXA_PLUGIN_REGISTRY::get_registry().get_names(); }

bool WEXA_TX_MANAGER::get_plugin_name(int i, QString* name)
{
  const QStringList names = get_plugin_names();
  // An index outside the list leaves *name as it was.
  if (i < 0 || i >= names.size())
    return false;
  *name = names.at(i);
  return true;
}

bool WEXA_TX_MANAGER::show_plugin_error_msg(const QString& plugin_name)
{
  const WEXA_PLUGIN_RECORD* plugin = WEXA_PLUGIN_REGISTRY::get_registry().find(plugin_name);
  QString text;
  // False means that nothing was shown, either because the plug-in is not loaded or because it has
  // no error text to give.
  if (plugin == nullptr || !plugin->get_error_text(&text))
    return false;
  wexa_show_critical_box(text);
  return true;
}

// ---------------------------------------------------------------- design search

bool WEXA_TX_MANAGER::get_plugin_hierarchy(QString* hierarchy, const QStringList& unit_names)
{
  // Held until the function returns, since the design names walked below belong to the borrowed
  // netlist.
  const WEXA_BORROWED_NETLIST database(MRV_NETLIST_PRE_SYNTHESIS);
  const MRV_INSTANCE_NAME* root = database.get_root();
  if (root == nullptr)
  {
    wexa_show(wexa_msg_o_plugin_missing_node_names());
    return false;
  }
  QStringList paths;
  get_plugin_hierarchy_list(&paths, root, unit_names);
  if (paths.isEmpty())
  {
    wexa_show(wexa_msg_o_plugin_missing_hierarchy());
    return false;
  }
  // Each path is offered once and in sorted order, whatever order the walk found them in.
  paths.removeDuplicates();
  paths.sort();
  WEXA_TX_DIALOGS* dialogs = wexa_get_tx_dialogs();
  // Without dialogs there is nobody to choose, so the search counts as cancelled and *hierarchy is
  // not written.
  return dialogs != nullptr && dialogs->choose_plugin_hierarchy(paths, hierarchy);
}

void WEXA_TX_MANAGER::get_plugin_hierarchy_list(QStringList* paths, const MRV_INSTANCE_NAME* design_name,
                                                const QStringList& unit_names)
{
  const std::vector<MRV_INSTANCE_NAME*>& children = design_name->get_children();
  // The first matching instance among the children ends the search at this level. With children A,
  // B and C where only B matches, B's path is added and nothing below A, B or C is visited. Only
  // if no child matches does the walk go deeper.
  const auto match = std::find_if(children.begin(), children.end(),
                                  [&](const MRV_INSTANCE_NAME* child) {
                                    return child->get_kind() == MRV_KIND_INSTANCE &&
                                           unit_names.contains(child->get_unit_name(), Qt::CaseSensitive);
                                  });
  if (match != children.end())
  {
    paths->append((*match)->get_short_hpath());
    return;
  }
  for (const MRV_INSTANCE_NAME* child : children)
    get_plugin_hierarchy_list(paths, child, unit_names);
}

bool WEXA_TX_MANAGER::get_plugin_discovered_node_list(QStringList* node_names, const QString& hierarchy)
{
  const WEXA_BORROWED_NETLIST database(MRV_NETLIST_PRE_SYNTHESIS);
  const MRV_INSTANCE_NAME* root = database.get_root();
  // The path chosen in get_plugin_hierarchy is looked up again here, because the netlist borrowed
  // for that search has been given back since.
  const MRV_INSTANCE_NAME* level = root == nullptr ? nullptr : root->find_in_descendants(hierarchy);
  if (level == nullptr)
  {
    wexa_show(wexa_msg_o_plugin_missing_node_names());
    return false;
  }
  for (const MRV_INSTANCE_NAME* child : level->get_children())
  {
    // Only direct children are taken, not those of deeper levels. They must be tappable, must not
    // be instances themselves, and must not carry the flag that keeps them from plug-ins.
    if (child->get_kind() != MRV_KIND_INSTANCE && child->check_flag(MRV_FLAG_TAPPABLE) &&
        !child->check_flag(MRV_FLAG_NO_PLUGIN_NODE))
      node_names->append(child->get_unit_name());
  }
  return true;
}

// ---------------------------------------------------------------- table records

void WEXA_TX_MANAGER::copy_from_plugin_struct(WEXA_PLUGIN_STRUCT* destination, const PLUGIN_MNEMONIC_TABLE* source)
{
  // A fresh info block is made first and the fields are filled after it, so anything set in an
  // earlier block is lost. The texts are copied, and the result does not depend on the plug-in's
  // memory.
  destination->m_info = std::make_unique<WEXA_PLUGIN_INFO>();
  WEXA_PLUGIN_INFO& info = *destination->m_info;
  destination->m_table_name = text_of(source->table_name);
  info.m_group_name = text_of(source->group_name);
  info.m_group_alias = text_of(source->group_alias);
  for (int i = 0; i < source->node_count; ++i)
  {
    info.m_node_names.append(text_of(source->nodes[i].name));
    info.m_node_aliases.append(text_of(source->nodes[i].alias));
  }
  for (int i = 0; i < source->option_count; ++i)
  {
    WEXA_PLUGIN_OPTION option;
    option.m_name = text_of(source->options[i].name);
    option.m_description = text_of(source->options[i].description);
    // An option that names no kind is treated as a string.
    option.m_kind = source->options[i].kind == nullptr ? QStringLiteral("string") : text_of(source->options[i].kind);
    destination->m_user_options.append(option);
  }
  for (int i = 0; i < source->parameter_count; ++i)
  {
    const PLUGIN_PARAMETER& parameter = source->parameters[i];
    // Parameters stay raw bytes instead of becoming QString, so they go back to the plug-in
    // unchanged. A missing value becomes an empty one.
    destination->m_table_parameters.append(
        qMakePair(QByteArray(parameter.name), QByteArray(parameter.value == nullptr ? "" : parameter.value)));
  }
}

// ---------------------------------------------------------------- tables of group rows

namespace
{

// Null both for a row without a record and for a plug-in that is not loaded, so one test by the
// caller covers the two cases.
const WEXA_PLUGIN_RECORD* plugin_of(const KRN_TX_PLUGIN_TABLE* record)
{
  return record ? WEXA_PLUGIN_REGISTRY::get_registry().find(QString::fromUtf8(record->get_plugin_name())) : nullptr;
}

// The option kinds as the table record stores them.
char kind_code(const QString& kind)
{
  // kind_text reverses this mapping, and the two must be changed together. "file" becomes 2 and
  // comes back as "file"; a kind unknown here becomes 0 and comes back as "string".
  if (kind == QLatin1String("number"))
    return 1;
  if (kind == QLatin1String("file"))
    return 2;
  return 0;
}

QString kind_text(int code)
{
  return code == 1 ? QStringLiteral("number") : code == 2 ? QStringLiteral("file") : QStringLiteral("string");
}

// An index of the log's stored plug-in tables that no other group of the list uses.
int next_static_table_index(KRN_TX_SIGNAL_NODES* list)
{
  // One more than the highest index in use, without filling gaps: indexes 0 and 3 give 4. A list
  // without plug-in records gives 0.
  int next = 0;
  for (int row = 0; row < list->get_node_count(); ++row)
  {
    if (const KRN_TX_PLUGIN_TABLE* record = list->get_plugin_table(row))
      next = std::max(next, record->get_static_table_index() + 1);
  }
  return next;
}

// A level of the trigger (0 and up) or a storage-qualifier pattern (-3..-1).
void check_level(int nTriggerLevel)
{
  // Only the lower bound is tested: -3 and 0 pass, while -4 raises the internal error.
  if (nTriggerLevel < -3)
    WEXA_INTERNAL_ERROR("nTriggerLevel >= -3 && nTriggerLevel <= -1");
}

}  // namespace

KRN_TX_PLUGIN_TABLE* WEXA_TX_MANAGER::find_plugin_table(KRN_TX_SIGNAL_NODES* nodes, int row) const
{
  // The display type is tested as well as the record, so a group now shown in another way is not
  // treated as a plug-in group.
  if (nodes == nullptr || nodes->get_group_display_type(row) != KRN_GTYPE_PLUGIN)
    return nullptr;
  return nodes->get_plugin_table(row);
}

bool WEXA_TX_MANAGER::is_setup_plugin_node(const QString& node_name, const QList<WEXA_PLUGIN_STRUCT*>& tables)
{
  return std::any_of(tables.begin(), tables.end(),
                     [&](const WEXA_PLUGIN_STRUCT* table) {
                       // Tables built by get_plugin_struct carry no info block, hence the test
                       // before it is read.
                       return table->m_info && table->m_info->m_is_setup_table &&
                              table->m_info->m_node_names.contains(node_name);
                     });
}

bool WEXA_TX_MANAGER::is_data_plugin_node(const QString& node_name, const QList<WEXA_PLUGIN_STRUCT*>& tables)
{
  return std::any_of(tables.begin(), tables.end(),
                     [&](const WEXA_PLUGIN_STRUCT* table) {
                       return table->m_info && !table->m_info->m_is_setup_table &&
                              table->m_info->m_node_names.contains(node_name);
                     });
}

bool WEXA_TX_MANAGER::insert_plugin_data_node(const QString& full_name)
{
  if (m_tx_signals == nullptr)
    return false;
  // Compared as UTF-8 bytes with the stored node names. The first row with the name decides the
  // result, and -1 from the copy means failure; a name that is not in the signal set also gives
  // false.
  const QByteArray name = full_name.toUtf8();
  for (int row = 0; row < m_tx_signals->get_node_count(); ++row)
  {
    if (name == m_tx_signals->get_node_name(row))
      return m_tx_signals->copy_before_node(row, row, m_tx_signals->get_node_count(), false) != -1;
  }
  return false;
}

bool WEXA_TX_MANAGER::open_plugin_mnemonic_table(int group_row, WEXA_PLUGIN_STRUCT* table)
{
  const WEXA_PLUGIN_RECORD* plugin = WEXA_PLUGIN_REGISTRY::get_registry().find(table->m_plugin_name);
  if (plugin == nullptr)
    return false;
  bool result = true;
  void* handle = nullptr;
  const WEXA_PLUGIN_CALL opened = plugin->open_mnemonic_table(table->m_table_name, table->m_table_parameters, &handle);
  // A table that does not open is still recorded below, with whatever handle the call left, so its
  // settings are kept in the document. The function then answers false. The plug-in is asked for
  // its error text only if the call itself reported a failure.
  if (opened != WEXA_PLUGIN_CALL_OK)
  {
    if (opened == WEXA_PLUGIN_CALL_FAILED)
      show_plugin_error_msg(table->m_plugin_name);
    result = false;
  }
  // Data tables belong to the signal set. Setup tables, and tables without an info block, belong
  // to the trigger. group_row must be a row of the list chosen here.
  KRN_TX_SIGNAL_NODES* nodes = table->m_info && !table->m_info->m_is_setup_table
                                   ? static_cast<KRN_TX_SIGNAL_NODES*>(m_tx_signals)
                                   : static_cast<KRN_TX_SIGNAL_NODES*>(m_tx_trigger);
  // The group must become a plug-in group before its record is created and filled; if either step
  // fails, no field is written.
  if (nodes == nullptr || !nodes->set_group_display_type(group_row, KRN_GTYPE_PLUGIN) ||
      !nodes->create_plugin_table(group_row))
    return false;
  KRN_TX_PLUGIN_TABLE* record = nodes->get_plugin_table(group_row);
  // The logs keep the table's symbols under an index of its own.
  if (record->get_static_table_index() < 0)
    record->set_static_table_index(next_static_table_index(nodes));
  record->set_table_handle(handle);
  record->set_plugin_name(table->m_plugin_name.toUtf8().constData());
  record->set_table_name(table->m_table_name.toUtf8().constData());
  // The width is the number of nodes in the table, so a table with 8 node names is 8 wide.
  record->set_width(table->m_info ? table->m_info->m_node_names.size() : 0);
  // Options and parameters are cleared before they are added, so a record that already held some
  // does not end up with both sets.
  record->clear_user_options();
  for (const WEXA_PLUGIN_OPTION& option : table->m_user_options)
    record->add_user_option(option.m_name.toUtf8().constData(), option.m_value.constData(), kind_code(option.m_kind),
                            option.m_description.toUtf8().constData());
  record->clear_table_parameters();
  for (const auto& parameter : table->m_table_parameters)
    record->add_table_parameter(parameter.first.constData(), parameter.second.constData());
  // Links the table to its record, which set_plugin_user_options later uses to find the plug-in
  // and the handle. The record stays the property of the node list.
  table->m_table_object = record;
  return result;
}

bool WEXA_TX_MANAGER::open_plugin_mnemonic_tables()
{
  // With no session there are no tables to open, which counts as success.
  if (m_tx_session == nullptr)
    return true;
  bool result = true;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    KRN_TX_SIGNAL_NODES* lists[] = {m_tx_session->get_trigger_at(i), m_tx_session->get_signal_set_at(i)};
    for (KRN_TX_SIGNAL_NODES* list : lists)
    {
      for (int row = 0; list != nullptr && row < list->get_node_count(); ++row)
      {
        KRN_TX_PLUGIN_TABLE* record = find_plugin_table(list, row);
        const WEXA_PLUGIN_RECORD* plugin = plugin_of(record);
        // Rows without a plug-in table and tables of plug-ins that are not loaded are passed over
        // silently; their records stay as they are.
        if (plugin == nullptr)
          continue;
        // Rebuilt from the record in the form open_plugin_mnemonic_table used, so the plug-in gets
        // the same parameters in the same order.
        QVector<QPair<QByteArray, QByteArray>> parameters;
        for (int p = 0; p < record->get_table_parameter_count(); ++p)
        {
          std::string name;
          std::string value;
          record->get_table_parameter(p, &name, &value);
          parameters.append(qMakePair(QByteArray(name.c_str()), QByteArray(value.c_str())));
        }
        void* handle = nullptr;
        const WEXA_PLUGIN_CALL opened =
            plugin->open_mnemonic_table(QString::fromUtf8(record->get_table_name()), parameters, &handle);
        if (opened == WEXA_PLUGIN_CALL_FAILED)
          show_plugin_error_msg(plugin->get_name());
        // A table that did not open has no handle: no old one is kept.
        record->set_table_handle(handle);
        // Options can only be given to an open table, so one without a handle is finished here.
        if (handle == nullptr)
          continue;
        QVector<QByteArray> values;
        // Values are passed by position. An option that cannot be read still takes up an empty
        // place, as otherwise the values after it would reach the wrong options.
        for (int o = 0; o < record->get_user_option_count(); ++o)
        {
          std::string value;
          values.append(record->get_user_option(o, nullptr, &value, nullptr, nullptr) ? QByteArray(value.c_str())
                                                                                      : QByteArray());
        }
        QVector<QByteArray> messages;
        const WEXA_PLUGIN_CALL set = plugin->set_user_options(handle, values, &messages);
        if (set != WEXA_PLUGIN_CALL_OK)
        {
          if (set == WEXA_PLUGIN_CALL_FAILED)
            show_plugin_error_msg(plugin->get_name());
          result = false;
        }
        // The plug-in can return a message for single options even when the call as a whole
        // succeeds, so these are shown regardless of the result.
        for (const QByteArray& message : messages)
        {
          if (!message.isEmpty())
            wexa_show_critical_box(QString::fromUtf8(message));
        }
      }
    }
  }
  return result;
}

WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT* WEXA_TX_MANAGER::get_plugin_struct(int row)
{
  KRN_TX_PLUGIN_TABLE* record = find_plugin_table(get_nodes(-1), row);
  if (record == nullptr)
    return nullptr;
  // The caller owns the returned table and must delete it. Its record is only borrowed from the
  // node list, and the info block stays null.
  auto* table = new WEXA_PLUGIN_STRUCT;
  table->m_plugin_name = QString::fromUtf8(record->get_plugin_name());
  table->m_table_name = QString::fromUtf8(record->get_table_name());
  table->m_table_object = record;
  for (int o = 0; o < record->get_user_option_count(); ++o)
  {
    std::string name;
    std::string value;
    std::string description;
    int kind = 0;
    // An option that cannot be read is left out here, so the table can hold fewer options than the
    // record.
    if (!record->get_user_option(o, &name, &value, &kind, &description))
      continue;
    WEXA_PLUGIN_OPTION option;
    option.m_name = QString::fromUtf8(name.c_str());
    option.m_description = QString::fromUtf8(description.c_str());
    option.m_kind = kind_text(kind);
    option.m_value = QByteArray(value.c_str());
    table->m_user_options.append(option);
  }
  for (int p = 0; p < record->get_table_parameter_count(); ++p)
  {
    std::string name;
    std::string value;
    if (record->get_table_parameter(p, &name, &value))
      table->m_table_parameters.append(qMakePair(QByteArray(name.c_str()), QByteArray(value.c_str())));
  }
  return table;
}

bool WEXA_TX_MANAGER::get_plugin_user_options(QList<WEXA_PLUGIN_STRUCT*>* tables)
{
  // The dialogs may edit the tables in place. Without dialogs the tables stay as they are, and the
  // answer is true in both cases.
  if (WEXA_TX_DIALOGS* dialogs = wexa_get_tx_dialogs())
    dialogs->edit_plugin_user_options(this, tables);
  return true;
}

bool WEXA_TX_MANAGER::set_plugin_user_options(const QList<WEXA_PLUGIN_STRUCT*>& tables)
{
  bool result = true;
  // The work is done in two steps: each plug-in first judges its table, and only the tables
  // collected here are written to their records afterwards. A table that is turned down keeps its
  // earlier options in the record.
  QList<WEXA_PLUGIN_STRUCT*> taken;
  for (WEXA_PLUGIN_STRUCT* table : tables)
  {
    const WEXA_PLUGIN_RECORD* plugin = plugin_of(table->m_table_object);
    if (plugin == nullptr)
    {
      // A plug-in that is not loaded cannot judge the settings: they are kept as given.
      taken.append(table);
      continue;
    }
    // With no options there is nothing to ask the plug-in.
    if (table->m_user_options.isEmpty())
    {
      taken.append(table);
      continue;
    }
    QVector<QByteArray> values;
    for (WEXA_PLUGIN_OPTION& option : table->m_user_options)
    {
      values.append(option.m_value);
      option.m_message = QByteArray(WEXA_PLUGIN_TEXT_SIZE, '\0');
    }
    QVector<QByteArray> messages;
    const WEXA_PLUGIN_CALL set = plugin->set_user_options(table->m_table_object->get_table_handle(), values, &messages);
    // Messages belong to options by position. If the plug-in returned fewer messages than there
    // are options, the remaining ones are set to empty.
    for (int o = 0; o < table->m_user_options.size(); ++o)
      table->m_user_options[o].m_message = o < messages.size() ? messages[o] : QByteArray();
    if (set != WEXA_PLUGIN_CALL_OK)
    {
      if (set == WEXA_PLUGIN_CALL_FAILED)
        show_plugin_error_msg(plugin->get_name());
      result = false;
      // One refused table makes the overall answer false, but the tables after it are still judged
      // and stored.
      continue;
    }
    // Settings the plug-in complained about are not kept.
    if (std::none_of(messages.begin(), messages.end(), [](const QByteArray& message) { return !message.isEmpty(); }))
      taken.append(table);
  }
  // The file keeps the settings a plug-in took (or had no say on).
  for (WEXA_PLUGIN_STRUCT* table : taken)
  {
    // A table without a record does get this far, because plugin_of finds no plug-in for it and
    // the loop above keeps it.
    if (table->m_table_object == nullptr)
      continue;
    // The options are written back in their own order, which matters because their values are
    // later passed to the plug-in by position.
    table->m_table_object->clear_user_options();
    for (const WEXA_PLUGIN_OPTION& option : table->m_user_options)
      table->m_table_object->add_user_option(option.m_name.toUtf8().constData(), option.m_value.constData(),
                                             kind_code(option.m_kind), option.m_description.toUtf8().constData());
  }
  return result;
}

bool WEXA_TX_MANAGER::refresh_plugin_mnemonics(int row, KRN_TX_SIGNAL_NODES* nodes)
{
  KRN_TX_SIGNAL_NODES* krn_tx_signal_nodes = nodes;
  WEXA_ASSERT(krn_tx_signal_nodes != NULL);
  KRN_TX_PLUGIN_TABLE* record = nodes->get_plugin_table(row);
  const WEXA_PLUGIN_RECORD* plugin = plugin_of(record);
  // A plug-in can only be found through a record, so once this test has passed the record is not
  // null either.
  if (plugin == nullptr)
    return false;
  if (plugin->refresh_display_mnemonics(record->get_table_handle()) == WEXA_PLUGIN_CALL_OK)
    return true;
  show_plugin_error_msg(plugin->get_name());
  return false;
}

bool WEXA_TX_MANAGER::get_plugin_mnemonic(QString* text, const char* value, int row, KRN_TX_SIGNAL_NODES* nodes)
{
  // A caller may name the list the row belongs to; without one, the row is taken from the list on
  // display.
  KRN_TX_PLUGIN_TABLE* record = find_plugin_table(nodes ? nodes : get_nodes(-1), row);
  const WEXA_PLUGIN_RECORD* plugin = plugin_of(record);
  // Painting asks for every value: a plug-in that gives none fails quietly.
  return plugin != nullptr &&
         plugin->get_display_mnemonic(record->get_table_handle(), value, text) == WEXA_PLUGIN_CALL_OK;
}

bool WEXA_TX_MANAGER::get_plugin_mnemonic_width(int* width, int row)
{
  // The width comes from the record alone, so it is available even when the plug-in is not loaded.
  const KRN_TX_PLUGIN_TABLE* record = find_plugin_table(get_nodes(-1), row);
  if (record == nullptr)
    return false;
  *width = record->get_width();
  return true;
}

bool WEXA_TX_MANAGER::get_plugin_mnemonic_table_name_menu_string(QString* text, int row, KRN_TX_SIGNAL_NODES* nodes)
{
  // Needs only the record, not the plug-in. A table named "states" with width 4 reads "states :
  // width = 4".
  const KRN_TX_PLUGIN_TABLE* record = find_plugin_table(nodes ? nodes : get_nodes(-1), row);
  if (record == nullptr)
    return false;
  *text = QStringLiteral("%1 : width = %2").arg(QString::fromUtf8(record->get_table_name())).arg(record->get_width());
  return true;
}

bool WEXA_TX_MANAGER::get_plugin_trigger(QString* pattern, const char* symbol, int row, int instance)
{
  // The row is looked up in the trigger of the instance, never in the signal set, so a row of the
  // displayed list may have to be mapped first.
  KRN_TX_PLUGIN_TABLE* record = find_plugin_table(trigger_of(instance), row);
  const WEXA_PLUGIN_RECORD* plugin = plugin_of(record);
  if (plugin == nullptr)
    return false;
  const WEXA_PLUGIN_CALL got = plugin->get_trigger_data(record->get_table_handle(), symbol, pattern);
  // Only a call that failed has an error text worth showing; other results just give false.
  if (got == WEXA_PLUGIN_CALL_FAILED)
    show_plugin_error_msg(plugin->get_name());
  return got == WEXA_PLUGIN_CALL_OK;
}

bool WEXA_TX_MANAGER::get_plugin_trigger_condition_symbol(QString* symbol, int row, int level, int instance)
{
  const KRN_TX_PLUGIN_TABLE* record = find_plugin_table(trigger_of(instance), row);
  if (record == nullptr)
    return false;
  check_level(level);
  // Symbols are kept for trigger levels only. For a storage-qualifier pattern, -3 to -1, the call
  // succeeds but leaves *symbol as the caller set it.
  if (level >= 0)
    *symbol = QString::fromUtf8(record->get_trigger_symbol(level));
  return true;
}

bool WEXA_TX_MANAGER::set_plugin_trigger_condition_symbol(const QString& symbol, int row, int level, int instance)
{
  KRN_TX_PLUGIN_TABLE* record = find_plugin_table(trigger_of(instance), row);
  if (record == nullptr)
    return false;
  check_level(level);
  // Storage-qualifier patterns are accepted without storing anything, which matches what the
  // getter above gives back for them.
  if (level >= 0)
    record->set_trigger_symbol(level, symbol.toUtf8().constData());
  return true;
}

// ---------------------------------------------------------------- Add Nodes with Plug-In

bool WEXA_TX_MANAGER::open_plugin(const QString& plugin_name)
{
  const WEXA_PLUGIN_RECORD* plugin = WEXA_PLUGIN_REGISTRY::get_registry().find(plugin_name);
  // The trigger is required from the start, before the user is asked to choose a hierarchy.
  if (plugin == nullptr || m_tx_trigger == nullptr)
    return false;
  QString hierarchy;
  // Each step feeds the next: the unit names give a hierarchy, the hierarchy gives node names, and
  // the node names give the tables. A failed or cancelled step ends the command before anything is
  // added.
  if (!get_plugin_hierarchy(&hierarchy, plugin->get_unit_names()))
    return false;
  QStringList node_names;
  if (!get_plugin_discovered_node_list(&node_names, hierarchy))
    return false;
  const PLUGIN_MNEMONIC_TABLE* setup = nullptr;
  const PLUGIN_MNEMONIC_TABLE* data = nullptr;
  int setup_count = 0;
  int data_count = 0;
  // The plug-in hands out pointers to its own records. They are copied below and not freed here.
  const WEXA_PLUGIN_CALL got = plugin->get_mnemonic_tables(node_names, &setup, &setup_count, &data, &data_count);
  if (got != WEXA_PLUGIN_CALL_OK)
  {
    if (got == WEXA_PLUGIN_CALL_FAILED)
      show_plugin_error_msg(plugin_name);
    return false;
  }
  // The copies are the command's; they go when it ends.
  std::vector<std::unique_ptr<WEXA_PLUGIN_STRUCT>> owned;
  QList<WEXA_PLUGIN_STRUCT*> tables;
  // Setup tables come first, then data tables. With 2 setup tables and 1 data table the list has 3
  // entries, of which the first two are marked as setup.
  for (int pass = 0; pass < 2; ++pass)
  {
    const PLUGIN_MNEMONIC_TABLE* records = pass == 0 ? setup : data;
    const int count = pass == 0 ? setup_count : data_count;
    for (int i = 0; i < count; ++i)
    {
      // The vector owns each table, while the list beside it holds plain pointers to the same
      // objects. The tables live on the heap, so these pointers stay valid when the vector grows.
      owned.push_back(std::make_unique<WEXA_PLUGIN_STRUCT>());
      WEXA_PLUGIN_STRUCT* table = owned.back().get();
      copy_from_plugin_struct(table, &records[i]);
      table->m_plugin_name = plugin_name;
      // Can only be set after the copy, which is what creates the info block.
      table->m_info->m_is_setup_table = pass == 0;
      tables.append(table);
    }
  }
  // Node names are joined to the hierarchy, so a path needs the separator at its end: "a|b"
  // becomes "a|b|". An empty hierarchy stays empty, as otherwise names would begin with a bar.
  if (!hierarchy.isEmpty())
    hierarchy += QLatin1Char('|');
  if (!add_plugin_tables(tables, hierarchy))
    return false;
  // The options are edited last, once the tables have been added, because applying them needs the
  // records and handles of opened tables.
  get_plugin_user_options(&tables);
  return true;
}

bool WEXA_TX_MANAGER::add_plugin_tables(const QList<WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy)
{
  return WEXA_PLUGIN_NODES(this).add_tables(tables, hierarchy);
}

// The list is taken by value, but it holds pointers, so the tables themselves are shared with the
// caller and not copied.
bool WEXA_TX_MANAGER::add_plugin_tables_using_tx_gen1(QList<WEXA_PLUGIN_STRUCT*> tables, const QString& hierarchy)
{
  return WEXA_PLUGIN_NODES(this).add_tables_gen1(tables, hierarchy);
}

bool WEXA_TX_MANAGER::add_plugin_tables_using_tx_gen2(QList<WEXA_PLUGIN_STRUCT*> tables, const QString& hierarchy)
{
  return WEXA_PLUGIN_NODES(this).add_tables_gen2(tables, hierarchy);
}
