// The document manager: the plug-in registry's queries, the design search
// for the blocks a plug-in serves, and the library's copy of a plug-in's
// table record.
#include "core/wexa_tx_manager.h"

#include "core/wexa_critical_box.h"
#include "core/wexa_msgs.h"
#include "core/wexa_plugin_interface.h"
#include "core/wexa_plugin_registry.h"
#include "core/wexa_plugin_struct.h"
#include "core/wexa_tx_dialogs.h"
#include "base/wexa_internal_error.h"

#include <gelvan/glvn_manager.h>
#include <kernov/krn_tx.h>
#include <morvik/mrv_instance_name.h>
#include <sotmir/gen_module_path.h>
#include <talsek/tsk_process_state.h>

#include <QStringList>

#include <algorithm>
#include <memory>

namespace
{

const char* const BORROWER = "wexa_tx_manager";

void show(MSG_O* message)
{
  std::unique_ptr<MSG_O> owned(message);
  owned->prompt(nullptr);
}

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

// The pre-synthesis design database, borrowed for the life of the object.
class BORROWED_DATABASE
{
public:
  BORROWED_DATABASE()
  {
    m_lender = GLVN_MANAGER::get_glvn_manager(0);
    WEXA_ASSERT(m_lender != NULL);
    m_database = m_lender->get_mrv_cmp_action_pt_instance(BORROWER, MRV_NETLIST_PRE_SYNTHESIS);
  }
  ~BORROWED_DATABASE() { m_lender->unget_mrv_cmp_action_pt_instance(&m_database, BORROWER); }
  BORROWED_DATABASE(const BORROWED_DATABASE&) = delete;
  BORROWED_DATABASE& operator=(const BORROWED_DATABASE&) = delete;

  MRV_INSTANCE_NAME* get_root() const { return m_database == nullptr ? nullptr : m_database->get_m_rooted_at(); }

private:
  GLVN_MANAGER* m_lender;
  MRV_CMP_ACTION_PT_INSTANCE* m_database = nullptr;
};

QString text_of(const char* text) { return text == nullptr ? QString() : QString::fromUtf8(text); }

}  // namespace

WEXA_TX_DIALOGS* wexa_set_tx_dialogs(WEXA_TX_DIALOGS* dialogs)
{
  WEXA_TX_DIALOGS* previous = installed_dialogs();
  installed_dialogs() = dialogs;
  return previous;
}

WEXA_TX_DIALOGS* wexa_get_tx_dialogs() { return installed_dialogs(); }

// ---------------------------------------------------------------- loading

void WEXA_TX_MANAGER::load_plugins()
{
  // The plug-ins lie beside this library.
  const void* here = reinterpret_cast<const void*>(&WEXA_TX_MANAGER::load_plugins);
  WEXA_PLUGIN_REGISTRY::get_registry().load_directory(gen_get_module_path(here));
}

void WEXA_TX_MANAGER::unload_plugins() { WEXA_PLUGIN_REGISTRY::get_registry().unload_all(); }

void WEXA_TX_MANAGER::forget_plugin_table_handles()
{
  if (m_tx_session == nullptr)
    return;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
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
  if (i < 0 || i >= names.size())
    return false;
  *name = names.at(i);
  return true;
}

bool WEXA_TX_MANAGER::show_plugin_error_msg(const QString& plugin_name)
{
  const WEXA_PLUGIN_RECORD* plugin = WEXA_PLUGIN_REGISTRY::get_registry().find(plugin_name);
  QString text;
  if (plugin == nullptr || !plugin->get_error_text(&text))
    return false;
  wexa_show_critical_box(text);
  return true;
}

// ---------------------------------------------------------------- design search

bool WEXA_TX_MANAGER::get_plugin_hierarchy(QString* hierarchy, const QStringList& unit_names)
{
  BORROWED_DATABASE database;
  const MRV_INSTANCE_NAME* root = database.get_root();
  if (root == nullptr)
  {
    show(wexa_msg_o_plugin_missing_node_names());
    return false;
  }
  QStringList paths;
  get_plugin_hierarchy_list(&paths, root, unit_names);
  if (paths.isEmpty())
  {
    show(wexa_msg_o_plugin_missing_hierarchy());
    return false;
  }
  paths.removeDuplicates();
  paths.sort();
  WEXA_TX_DIALOGS* dialogs = wexa_get_tx_dialogs();
  return dialogs != nullptr && dialogs->choose_plugin_hierarchy(paths, hierarchy);
}

void WEXA_TX_MANAGER::get_plugin_hierarchy_list(QStringList* paths, const MRV_INSTANCE_NAME* design_name,
                                                const QStringList& unit_names)
{
  const std::vector<MRV_INSTANCE_NAME*>& children = design_name->get_children();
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
  BORROWED_DATABASE database;
  const MRV_INSTANCE_NAME* root = database.get_root();
  const MRV_INSTANCE_NAME* level = root == nullptr ? nullptr : root->find_in_descendants(hierarchy);
  if (level == nullptr)
  {
    show(wexa_msg_o_plugin_missing_node_names());
    return false;
  }
  for (const MRV_INSTANCE_NAME* child : level->get_children())
  {
    if (child->get_kind() != MRV_KIND_INSTANCE && child->check_flag(MRV_FLAG_TAPPABLE) &&
        !child->check_flag(MRV_FLAG_NO_PLUGIN_NODE))
      node_names->append(child->get_unit_name());
  }
  return true;
}

// ---------------------------------------------------------------- table records

void WEXA_TX_MANAGER::copy_from_plugin_struct(WEXA_PLUGIN_STRUCT* destination, const PLUGIN_MNEMONIC_TABLE* source)
{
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
    option.m_kind = source->options[i].kind == nullptr ? QStringLiteral("string") : text_of(source->options[i].kind);
    destination->m_user_options.append(option);
  }
  for (int i = 0; i < source->parameter_count; ++i)
  {
    const PLUGIN_PARAMETER& parameter = source->parameters[i];
    destination->m_table_parameters.append(
        qMakePair(QByteArray(parameter.name), QByteArray(parameter.value == nullptr ? "" : parameter.value)));
  }
}
