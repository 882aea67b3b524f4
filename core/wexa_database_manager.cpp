/*
 * Picks a state machine reader when a facade is built and forwards each query to it. Selection 0
 * borrows the pre-synthesis netlist, any other selection reads the post-fitting databases. A
 * facade built on a dialog takes its post-fitting reader from the dialog and leaves it there for
 * the next one. The reader is held by shared pointer, so facades, their copies and the dialog can
 * hold the same one.
 */
#include "core/wexa_database_manager.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_base_manager.h"
#include "core/wexa_mrv_manager.h"
#include "core/wexa_vtr_manager.h"

WEXA_DATABASE_MANAGER::WEXA_DATABASE_MANAGER(int selection) : m_current_selection(selection)
{
  WEXA_ASSERT(this->m_current_selection != -1);
  if (selection == 0)
    m_wexa_base_manager = std::make_shared<WEXA_MRV_MANAGER>(0);
  else
    m_wexa_base_manager = std::make_shared<WEXA_VTR_MANAGER>();
}

WEXA_DATABASE_MANAGER::WEXA_DATABASE_MANAGER(WEXA_STATE_MACHINE_READERS* dialog)
    : m_current_selection(dialog->get_netlist_selection())
{
  WEXA_ASSERT(this->m_current_selection != -1);
  if (m_current_selection == 0)
  {
    // Not kept in the dialog: each pre-synthesis facade borrows the netlist anew, and the netlist
    // goes back when the last copy of that facade goes.
    m_wexa_base_manager = std::make_shared<WEXA_MRV_MANAGER>(0);
    return;
  }
  // The dialog's own post-fitting reader: the keypoint databases are read once.
  std::shared_ptr<WEXA_BASE_MANAGER>& cached = dialog->get_post_fitting_reader();
  if (!cached)
    cached = std::make_shared<WEXA_VTR_MANAGER>();
  m_wexa_base_manager = cached;
}

WEXA_DATABASE_MANAGER::~WEXA_DATABASE_MANAGER() = default;
WEXA_DATABASE_MANAGER::WEXA_DATABASE_MANAGER(const WEXA_DATABASE_MANAGER& other) = default;
WEXA_DATABASE_MANAGER& WEXA_DATABASE_MANAGER::operator=(const WEXA_DATABASE_MANAGER& other) = default;

void WEXA_DATABASE_MANAGER::get_state_machine_list(QStringList* state_machines)
{
  // The reader is checked before the call, so a facade without one is reported as an internal
  // error, not as a null access inside the reader.
  if (!this->m_wexa_base_manager)
    WEXA_INTERNAL_ERROR("this->m_wexa_base_manager != NULL");
  m_wexa_base_manager->get_state_machine_list(state_machines);
}

void WEXA_DATABASE_MANAGER::get_node_list(const QString& state_machine, QStringList* nodes)
{
  if (!this->m_wexa_base_manager)
    WEXA_INTERNAL_ERROR("this->m_wexa_base_manager != NULL");
  m_wexa_base_manager->get_node_list(state_machine, nodes);
}

void WEXA_DATABASE_MANAGER::get_mnemonic_list(const QString& state_machine, QStringList* state_names,
                                              QStringList* patterns)
{
  if (!this->m_wexa_base_manager)
    WEXA_INTERNAL_ERROR("this->m_wexa_base_manager != NULL");
  m_wexa_base_manager->get_mnemonic_list(state_machine, state_names, patterns);
}

void WEXA_DATABASE_MANAGER::dump()
{
  if (!this->m_wexa_base_manager)
    WEXA_INTERNAL_ERROR("this->m_wexa_base_manager != NULL");
  m_wexa_base_manager->dump();
}

bool WEXA_DATABASE_MANAGER::is_database_loaded()
{
  if (!this->m_wexa_base_manager)
    WEXA_INTERNAL_ERROR("this->m_wexa_base_manager != NULL");
  return m_wexa_base_manager->is_database_loaded();
}
