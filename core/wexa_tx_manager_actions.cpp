// The document manager: change notification, the action registry, undo
// steps, undo and redo, and the lock mode.
#include "core/wexa_tx_manager.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_window.h"

#include <kernov/krn_tx.h>
#include <talsek/tsk_process_state.h>

#include <QAction>
#include <QWidget>

// While this is true, the text overload of set_lock_mode returns before it looks at its argument.
bool WEXA_UPDATING = false;
// True while no guard is open anywhere in the process. The constructor reports an internal error
// when it finds this false, so guards must not be nested, even across two managers.
bool WEXA_ACTION_GUARD::m_action_done = true;

namespace
{

const QString LOCK_MODE_INCREMENTAL_ROUTE_TEXT = QStringLiteral("Allow incremental route changes only");
const QString LOCK_MODE_TRIGGER_CONDITION_TEXT = QStringLiteral("Allow trigger condition changes only");
const QString LOCK_MODE_ALL_TEXT = QStringLiteral("Allow all changes");

// Both flags are shared by every manager of the process; a test run puts them
// back between tests.
const bool edit_flags_registered = []
{
  tsk_register_reset("wexa.edit_flags",
                     []
                     {
                       WEXA_UPDATING = false;
                       WEXA_ACTION_GUARD::m_action_done = true;
                     });
  return true;
}();

// These ids become checkable actions that start checked and enabled. The other ids start disabled
// and wait for enable_action.
bool is_pane_toggle(LMTQ_ACTION_ENUM id)
{
  switch (id)
  {
  case LMTQ_DATA_LOG_PANE_ACTION:
  case LMTQ_HIERARCHY_PANE_ACTION:
  case LMTQ_INSTANCE_MANAGER_PANE_ACTION:
  case LMTQ_JTAG_CHAIN_PANE_ACTION:
  case LMTQ_SIGNAL_CONFIG_PANE_ACTION:
    return true;
  default:
    return false;
  }
}

}  // namespace

// Defined after the three texts because objects in one source file are initialised in order of
// definition. wexa_lock_mode_text is the reverse lookup, so a new mode has to be added to both.
const QMap<QString, WEXA_LOCK_MODE> WEXA_LOCK_MODE_MAP = {
    {LOCK_MODE_INCREMENTAL_ROUTE_TEXT, WEXA_LOCK_MODE_INCREMENTAL_ROUTE},
    {LOCK_MODE_TRIGGER_CONDITION_TEXT, WEXA_LOCK_MODE_TRIGGER_CONDITION},
    {LOCK_MODE_ALL_TEXT, WEXA_LOCK_MODE_ALL},
};

QString wexa_lock_mode_text(WEXA_LOCK_MODE mode)
{
  switch (mode)
  {
  case WEXA_LOCK_MODE_INCREMENTAL_ROUTE:
    return LOCK_MODE_INCREMENTAL_ROUTE_TEXT;
  case WEXA_LOCK_MODE_TRIGGER_CONDITION:
    return LOCK_MODE_TRIGGER_CONDITION_TEXT;
  case WEXA_LOCK_MODE_ALL:
    return LOCK_MODE_ALL_TEXT;
  }
  return QString();
}

// ---------------------------------------------------------------- the action guard

WEXA_ACTION_GUARD::WEXA_ACTION_GUARD(WEXA_TX_MANAGER* manager) : m_manager(manager), m_instance(nullptr)
{
  if (!m_action_done)
    WEXA_INTERNAL_ERROR("this->m_action_done");
  KRN_TX_INSTANCE* return_value = manager->get_tx_instance();
  WEXA_ASSERT(return_value != NULL);
  // Lowered only once the instance is known to exist. The instance is then kept by pointer, so the
  // destructor closes the right step even if the current index has changed.
  m_action_done = false;
  m_instance = return_value;
  m_instance->begin_action();
}

WEXA_ACTION_GUARD::~WEXA_ACTION_GUARD()
{
  // The step is closed on the instance it was opened on, as long as that
  // instance still belongs to the document.
  KRN_TX_SESSION* session = m_manager->get_tx_session();
  if (session && session->get_index_of(m_instance) >= 0)
    m_instance->end_action();
  m_manager->emit_update(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE);
  if (m_manager->m_frame)
    m_manager->refresh_undo_actions();
  // Raised last, so a guard opened while the update above is being sent still counts as nested.
  m_action_done = true;
}

// ---------------------------------------------------------------- notification and actions

void WEXA_TX_MANAGER::update_all_views(QObject* sender, int hint)
{
  post_update(sender, static_cast<unsigned int>(hint));
}

QAction* WEXA_TX_MANAGER::get_action(LMTQ_ACTION_ENUM id, const QVariant& data)
{
  // An action is created on the first request for its id and reused afterwards. `data` counts only
  // at creation: a later call with other data gets the existing action with its old data.
  const auto found = m_action_map.constFind(id);
  if (found != m_action_map.constEnd())
    return found.value();
  QAction* action = lmtq_create_action(id, nullptr);
  if (is_pane_toggle(id))
  {
    action->setCheckable(true);
    action->setChecked(true);
    if (m_frame)
      m_frame->get_action_holder()->addAction(action);
  }
  else
    action->setEnabled(false);
  action->setData(data);
  m_action_map.insert(id, action);
  return action;
}

void WEXA_TX_MANAGER::insert_action(LMTQ_ACTION_ENUM id, QAction* action) { m_action_map.insert(id, action); }

// Going through get_action means that a missing action is created here, so the state is kept even
// if nobody has asked for the action yet.
void WEXA_TX_MANAGER::enable_action(LMTQ_ACTION_ENUM id, bool on) { get_action(id, QVariant())->setEnabled(on); }

// ---------------------------------------------------------------- undo steps

KRN_TX_INSTANCE* WEXA_TX_MANAGER::instance_or_current(int instance) const
{
  // An index of -1 means the current instance; another index, such as 2, is looked up in the
  // session. The assertion covers both a missing session and an index without an instance.
  KRN_TX_INSTANCE* return_value = instance == -1 ? m_tx_instance
                                  : m_tx_session ? m_tx_session->get_instance_at(instance)
                                                 : nullptr;
  WEXA_ASSERT(return_value != NULL);
  return return_value;
}

void WEXA_TX_MANAGER::refresh_undo_actions()
{
  on_update_edit_undo();
  on_update_edit_redo();
}

// Pair this with end_action. An index of -1 is looked up anew there, so the current instance must
// stay the same between the two calls.
void WEXA_TX_MANAGER::begin_action(int instance) { instance_or_current(instance)->begin_action(); }

void WEXA_TX_MANAGER::end_action(WEXA_CHECK_COMPILATION_STATUS status, int instance)
{
  instance_or_current(instance)->end_action();
  // YES sends the update for any instance, POWER_UP only when the index is a power-up view. With
  // other values the step closes without this update.
  if (status == WEXA_CHECK_COMPILATION_STATUS_YES || (status == WEXA_CHECK_COMPILATION_STATUS_POWER_UP && !is_empty() &&
                                                      m_tx_session->is_power_up_view(resolve_index(instance))))
    emit_update(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE);
  if (m_frame)
    refresh_undo_actions();
}

int WEXA_TX_MANAGER::get_max_undo_steps() const { return m_tx_instance ? m_tx_instance->get_max_undo_steps() : 0; }

void WEXA_TX_MANAGER::set_max_undo_steps(int steps)
{
  if (m_tx_instance)
    m_tx_instance->set_max_undo_steps(steps);
}

void WEXA_TX_MANAGER::undo_or_redo(bool redo)
{
  if (is_empty())
    return;
  // The undo listener refreshes the cached objects when the step is restored.
  if (redo)
    m_tx_instance->redo();
  else
    m_tx_instance->undo();
  // The restored step comes first, then the objects that depend on it, then the actions and the
  // modified flag. The updates go out last, so that listeners read settled state.
  on_instance_undone();
  if (m_tx_trigger)
    m_tx_trigger->refresh_after_undo();
  refresh_undo_actions();
  update_modified_flag();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_CONFIG | WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_VIEW);
  emit_update(WEXA_UPDATE_POSITION | WEXA_UPDATE_VALUES | WEXA_UPDATE_INSTANCE);
  emit_update(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE);
}

void WEXA_TX_MANAGER::on_edit_undo() { undo_or_redo(false); }

void WEXA_TX_MANAGER::on_edit_redo() { undo_or_redo(true); }

void WEXA_TX_MANAGER::on_update_edit_undo()
{
  enable_action(LMTQ_UNDO_ACTION, !is_empty() && m_tx_instance && m_tx_instance->is_undo_available());
}

void WEXA_TX_MANAGER::on_update_edit_redo()
{
  enable_action(LMTQ_REDO_ACTION, !is_empty() && m_tx_instance && m_tx_instance->is_redo_available());
}

// ---------------------------------------------------------------- lock mode

WEXA_LOCK_MODE WEXA_TX_MANAGER::get_lock_mode(bool power_up_counts) const
{
  // Without a frame the stored mode is ignored and every change is allowed.
  if (!m_frame)
    return WEXA_LOCK_MODE_ALL;
  // A power-up view overrides the stored mode for this answer only; m_lock_mode keeps its value
  // for when another instance becomes current.
  if (power_up_counts && !is_empty() && m_tx_session->is_power_up_view(m_instance_index))
    return WEXA_LOCK_MODE_TRIGGER_CONDITION;
  return m_lock_mode;
}

void WEXA_TX_MANAGER::set_lock_mode(WEXA_LOCK_MODE mode, bool notify)
{
  if (mode == WEXA_LOCK_MODE_TRIGGER_CONDITION || mode == WEXA_LOCK_MODE_ALL)
    m_lock_mode = mode;
  else if (mode == WEXA_LOCK_MODE_INCREMENTAL_ROUTE)
  {
    // Incremental route needs both node counts to be allocated already. Otherwise the counts in
    // use are offered as the allocation, and the mode changes only if the user agrees.
    if (!is_empty() && m_tx_signals->get_data_nodes_allocated() > 0 && m_tx_signals->get_trigger_nodes_allocated() > 0)
      m_lock_mode = mode;
    else
    {
      const int used_data = is_empty() ? 0 : m_tx_trigger->get_used_data_nodes();
      const int used_trigger = is_empty() ? 0 : m_tx_trigger->get_used_trigger_nodes();
      // An empty document also ends here, with 0 and 0. One positive count is enough to go on: 12
      // data nodes and 0 trigger nodes lead to the question.
      if (used_data == 0 && used_trigger == 0)
        wexa_show(wexa_msg_o_set_allocate_nodes_positive());
      else if (wexa_ask(wexa_msg_oc_forcing_allocate_nodes_to_manual()) == MSG_ANSWER_OK)
      {
        {
          // The counts go through their setters, so that their hints go out.
          WEXA_ACTION_GUARD guard(this);
          set_data_nodes_allocated(used_data, -1);
          set_trigger_nodes_allocated(used_trigger, -1);
        }
        // Set after the inner block, when the guard has closed its step and sent its update.
        m_lock_mode = mode;
      }
    }
  }
  // Sent even when the mode was refused, so that views which already show the new choice can read
  // back the mode that is still in force.
  if (notify)
    emit_update((is_instance_acquiring(-1) ? WEXA_UPDATE_LOCKED : WEXA_UPDATE_UNLOCKED) | WEXA_UPDATE_VALUES |
                WEXA_UPDATE_INSTANCE | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW);
}

void WEXA_TX_MANAGER::set_lock_mode(const QString& lock_mode)
{
  if (WEXA_UPDATING)
    return;
  // An unknown text is reported, because value() would return a default-constructed mode for it.
  if (!WEXA_LOCK_MODE_MAP.contains(lock_mode))
    WEXA_INTERNAL_ERROR("WEXA_LOCK_MODE_MAP.contains(lock_mode)");
  set_lock_mode(WEXA_LOCK_MODE_MAP.value(lock_mode), true);
}
