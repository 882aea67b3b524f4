// The document manager: instances and their data log tree, power-up
// triggers, acquisition state words, and the JTAG choices and programming
// files of the setup.
#include "core/wexa_tx_manager.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"

#include <kernov/krn_tx.h>
#include <wolmar/dev_family.h>
#include <zemral/zmrio.h>

#include <QFile>

#include <algorithm>
#include <cstring>

namespace
{

const char* const ACTIVE_TAB_KEY = "active tab";
const char* const COMPATIBLE_TEXT = "compatible";

// Null and the empty string both mean "not given" to the functions below.
bool is_blank(const char* text) { return text == nullptr || *text == '\0'; }

KRN_DATA_TRIGGER* power_up_of(KRN_DATA_TRIGGER* trigger) { return trigger ? trigger->get_power_up_trigger() : nullptr; }

// Log number `log` of a trigger: its own logs first, then its power-up logs.
KRN_DATA_LOG* log_at(KRN_DATA_TRIGGER* trigger, int log)
{
  // With 3 own logs and 2 power-up logs, numbers 0 to 2 are the trigger's own, 3 and 4 become 0
  // and 1 of the power-up trigger, and 5 gives null.
  if (!trigger || log < 0)
    return nullptr;
  if (log < trigger->get_num_logs())
    return trigger->get_log_at(log);
  KRN_DATA_TRIGGER* power_up = power_up_of(trigger);
  const int rest = log - trigger->get_num_logs();
  return power_up && rest < power_up->get_num_logs() ? power_up->get_log_at(rest) : nullptr;
}

KRN_DATA_LOG* find_log(KRN_DATA_TRIGGER* trigger, const char* name)
{
  if (!trigger || is_blank(name))
    return nullptr;
  // The trigger's own logs are searched first, so a name found in both places means the trigger's
  // own log.
  if (KRN_DATA_LOG* log = trigger->find_log(name))
    return log;
  KRN_DATA_TRIGGER* power_up = power_up_of(trigger);
  return power_up ? power_up->find_log(name) : nullptr;
}

// Zero-padded to eight upper-case digits: 0x1A2B becomes "00001A2B".
QString hex8(quint32 value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

// ---------------------------------------------------------------- current instance

void WEXA_TX_MANAGER::set_instance(int index)
{
  // The index has to be stored before the refresh, which brings the cached objects in line with
  // it. It is not checked here, so callers pass one they have already resolved.
  m_instance_index = index;
  refresh_tx_cache();
}

void WEXA_TX_MANAGER::set_instance(const QString& name)
{
  if (name.isEmpty())
    WEXA_INTERNAL_ERROR("!name.isEmpty()");
  if (!m_tx_session)
    return;
  // Names are compared as UTF-8 bytes. The array is a named variable because constData() is used
  // throughout the loop. The first match wins, and a name that is not found leaves the current
  // instance as it is.
  const QByteArray wanted = name.toUtf8();
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    if (std::strcmp(m_tx_session->get_instance_at(i)->get_name(), wanted.constData()) == 0)
    {
      set_instance(i);
      return;
    }
  }
}

int WEXA_TX_MANAGER::get_num_instances() const { return is_empty() ? 0 : m_tx_session->get_num_instances(); }

const char* WEXA_TX_MANAGER::get_instance() const { return m_tx_instance ? m_tx_instance->get_name() : nullptr; }

const char* WEXA_TX_MANAGER::get_signal_set() const
{
  KRN_DATA_SIGNAL_SET* signal_set = m_tx_signals ? m_tx_signals->get_data_signal_set() : nullptr;
  return signal_set ? signal_set->get_name() : nullptr;
}

const char* WEXA_TX_MANAGER::get_trigger() const
{
  KRN_DATA_TRIGGER* trigger = m_tx_trigger ? m_tx_trigger->data_trigger() : nullptr;
  return trigger ? trigger->get_name() : nullptr;
}

const char* WEXA_TX_MANAGER::get_log() const { return m_data_log ? m_data_log->get_name() : nullptr; }

const char* WEXA_TX_MANAGER::get_instance_name_at(int instance, bool* expanded) const
{
  // The index must name an existing instance here. The signal set, trigger and log getters further
  // down answer null for a missing item instead.
  KRN_TX_INSTANCE* return_value = m_tx_session ? m_tx_session->get_instance_at(instance) : nullptr;
  WEXA_ASSERT(return_value != NULL);
  if (expanded)
    *expanded = return_value->get_data_instance()->is_expanded();
  return return_value->get_name();
}

KRN_TX_INSTANCE* WEXA_TX_MANAGER::get_instance_at(int instance) const
{
  KRN_TX_INSTANCE* return_value = m_tx_session ? m_tx_session->get_instance_at(instance) : nullptr;
  WEXA_ASSERT(return_value != NULL);
  return return_value;
}

// ---------------------------------------------------------------- acquisition state words

int WEXA_TX_MANAGER::get_acq_state(int index) const
{
  // An index without a stored word reads as not running, so callers need not care how long the
  // list is.
  return index >= 0 && index < static_cast<int>(m_acq_state.size()) ? m_acq_state[static_cast<size_t>(index)]
                                                                    : WEXA_ACQ_STATE_NOT_RUNNING;
}

void WEXA_TX_MANAGER::set_instance_acq_state(int instance, int word)
{
  // The limit is the larger of the fixed count and the number of instances, so words may arrive
  // for low indexes before their instances exist.
  const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
  // Words for indexes that no instance can have are dropped.
  if (instance < 0 || instance >= std::max(WEXA_ACQ_STATE_COUNT, count))
    return;
  // The gap is filled with idle words: with four words stored, one for index 6 makes the list
  // seven long, and 4 and 5 read as not running.
  if (instance >= static_cast<int>(m_acq_state.size()))
    m_acq_state.resize(static_cast<size_t>(instance) + 1, WEXA_ACQ_STATE_NOT_RUNNING);
  // Bits outside the mask are dropped before the word is stored.
  m_acq_state[static_cast<size_t>(instance)] = word & WEXA_ACQ_STATE_MASK;
}

// A new index before `index`: the words from there on move up with their instances.
void WEXA_TX_MANAGER::insert_acq_state(int index)
{
  // An index equal to the size is allowed and appends a word.
  if (index < 0 || index > static_cast<int>(m_acq_state.size()))
    return;
  m_acq_state.insert(m_acq_state.begin() + index, WEXA_ACQ_STATE_NOT_RUNNING);
  const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
  // The insertion may have pushed an idle word past the limit, and such words are trimmed from the
  // end. A word with another state stops the trimming, so no running state is lost.
  while (static_cast<int>(m_acq_state.size()) > std::max(WEXA_ACQ_STATE_COUNT, count) &&
         m_acq_state.back() == WEXA_ACQ_STATE_NOT_RUNNING)
    m_acq_state.pop_back();
}

// Index `index` is gone: the words after it move down with their instances.
void WEXA_TX_MANAGER::erase_acq_state(int index)
{
  if (index < 0 || index >= static_cast<int>(m_acq_state.size()))
    return;
  m_acq_state.erase(m_acq_state.begin() + index);
  // One new idle word makes up for the one erased and keeps the list from shrinking below the
  // fixed count.
  if (static_cast<int>(m_acq_state.size()) < WEXA_ACQ_STATE_COUNT)
    m_acq_state.push_back(WEXA_ACQ_STATE_NOT_RUNNING);
}

bool WEXA_TX_MANAGER::is_instance_acquiring(int instance) const
{
  if (is_empty())
    return false;
  // Every state that is not idle counts as acquiring.
  return !wexa_is_acq_state_idle(get_acq_state(resolve_index(instance)));
}

bool WEXA_TX_MANAGER::is_any_instance_acquiring() const
{
  if (!m_tx_session || is_empty())
    return false;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
    if (!wexa_is_acq_state_idle(get_acq_state(i)))
      return true;
  return false;
}

// ---------------------------------------------------------------- adding and removing

bool WEXA_TX_MANAGER::add_instance()
{
  const int index = m_tx_session ? m_tx_session->create_trovik_instance(nullptr) : -1;
  const bool added = index >= 0;
  if (added)
  {
    // Inserted before the cache is refreshed, so that the words already match the new instance
    // indexes by then.
    insert_acq_state(index);
    m_instance_index = m_tx_session->get_num_instances() - 1;
    refresh_tx_cache();
  }
  update_modified_flag();
  return added;
}

bool WEXA_TX_MANAGER::remove_instance(int instance)
{
  if (!m_tx_session)
    return false;
  const int i = resolve_index(instance);
  // The power-up view goes with its instance.
  const int k = m_tx_session->is_power_up_view(i) ? i - 1 : i;
  KRN_TX_INSTANCE* removed = m_tx_session->get_instance_at(k);
  const int n = m_tx_session->get_num_instances();
  // An instance with a power-up trigger takes two indexes, its own and the next one for the view.
  // Removing instance 2 with a view therefore covers k = 2 to last = 3.
  const int views = m_tx_session->is_power_up_trigger(k) ? 2 : 1;
  const int last = k + views - 1;
  const int current = m_instance_index;
  const bool removes_current = current >= k && current <= last;

  // The next index is worked out before the removal, while the session can still answer for the
  // old indexes. If the current instance lies before the removed range, its index stays.
  int next = current;
  // -1 stands for no current instance, as nothing is left after the removal.
  if (n - views < 1)
    next = -1;
  else if (removes_current)
  {
    // Take five indexes with 4 removed: if 3 is the power-up view of 2, the next index is 2,
    // otherwise it is 3.
    if (last == n - 1)
      // The current instance was the last one: the one before it, its own
      // index rather than its power-up view.
      next = k >= 2 && m_tx_session->is_power_up_view(k - 1) ? k - 2 : k - 1;
    else
      next = k;  // the instance after it moves to index k
  }
  else if (current > last)
    next = current - views;

  // Done while the object still exists, so that no watch is left on a removed instance.
  if (removed && removed == m_watched_instance)
    forget_watched_instance();
  if (removes_current)
  {
    // The cached objects are about to go with their instance.
    m_tx_instance = nullptr;
    m_tx_signals = nullptr;
    m_tx_trigger = nullptr;
    m_data_log = nullptr;
  }
  const bool result = removed && m_tx_session->remove_trovik_instance(k);
  // After a failed removal the index and the state words stay as they were. Only the cache needs
  // rebuilding, and only if it was cleared above.
  if (result)
  {
    // Erasing at k each time is right, because the view's word moves down to k once the instance's
    // own word is gone.
    for (int v = 0; v < views; ++v)
      erase_acq_state(k);
    // With current index 4 and instance 1 removed together with its view, this becomes 4 - 2 = 2,
    // the new place of the same instance.
    m_instance_index = next;
    refresh_tx_cache();
  }
  else if (removes_current)
    refresh_tx_cache();
  update_modified_flag();
  return result;
}

void WEXA_TX_MANAGER::remove_log_tree_item(const char* signal_set, const char* trigger, const char* log)
{
  // Without a signal set the item is the instance itself, so the whole current instance is
  // removed.
  if (is_blank(signal_set))
  {
    remove_instance(m_instance_index);
    return;
  }
  // Blank names become null, and the session gets null for the levels that were not given. The
  // deepest name given decides what is removed.
  const char* trigger_name = is_blank(trigger) ? nullptr : trigger;
  const char* log_name = is_blank(log) ? nullptr : log;
  // A log can be found only below its trigger, so a log name alone is a caller's mistake.
  if (!trigger_name && log_name)
    WEXA_INTERNAL_ERROR("log_name == NULL");
  const bool rc = m_tx_session && m_tx_session->remove(m_instance_index, signal_set, trigger_name, log_name);
  WEXA_ASSERT(rc);
  // The removed item may be one of the cached objects, so the cache is rebuilt before anyone uses
  // it.
  refresh_tx_cache();
  update_modified_flag();
}

// ---------------------------------------------------------------- data log tree

namespace
{

// The three helpers build on each other and pass null down when a level is missing. The getters
// below therefore have to check only the last result.
KRN_DATA_INSTANCE* data_instance(KRN_TX_SESSION* session, int instance)
{
  KRN_TX_INSTANCE* tx = session ? session->get_instance_at(instance) : nullptr;
  return tx ? tx->get_data_instance() : nullptr;
}

KRN_DATA_SIGNAL_SET* data_signal_set(KRN_TX_SESSION* session, int instance, int signal_set)
{
  KRN_DATA_INSTANCE* data = data_instance(session, instance);
  return data ? data->get_signal_set_at(signal_set) : nullptr;
}

KRN_DATA_TRIGGER* data_trigger(KRN_TX_SESSION* session, int instance, int signal_set, int trigger)
{
  KRN_DATA_SIGNAL_SET* data = data_signal_set(session, instance, signal_set);
  return data ? data->get_trigger_at(trigger) : nullptr;
}

}  // namespace

int WEXA_TX_MANAGER::get_num_signal_sets(int instance) const
{
  KRN_DATA_INSTANCE* data = data_instance(m_tx_session, instance);
  return data ? data->get_num_signal_sets() : 0;
}

const char* WEXA_TX_MANAGER::get_signal_set_name_at(int instance, int signal_set, bool* expanded) const
{
  KRN_DATA_SIGNAL_SET* data = data_signal_set(m_tx_session, instance, signal_set);
  // Written even when the item is missing, so the caller gets false and not an old value.
  if (expanded)
    *expanded = data && data->is_expanded();
  return data ? data->get_name() : nullptr;
}

int WEXA_TX_MANAGER::get_num_triggers(int instance, int signal_set) const
{
  KRN_DATA_SIGNAL_SET* data = data_signal_set(m_tx_session, instance, signal_set);
  return data ? data->get_num_triggers() : 0;
}

const char* WEXA_TX_MANAGER::get_trigger_name_at(int instance, int signal_set, int trigger, bool* expanded) const
{
  KRN_DATA_TRIGGER* data = data_trigger(m_tx_session, instance, signal_set, trigger);
  if (expanded)
    *expanded = data && data->is_expanded();
  return data ? data->get_name() : nullptr;
}

int WEXA_TX_MANAGER::get_num_logs(int instance, int signal_set, int trigger) const
{
  KRN_DATA_TRIGGER* data = data_trigger(m_tx_session, instance, signal_set, trigger);
  if (!data)
    return 0;
  // Power-up logs are counted as well, to match the numbering of log_at: 3 own and 2 power-up logs
  // give 5, with valid numbers 0 to 4.
  KRN_DATA_TRIGGER* power_up = power_up_of(data);
  return data->get_num_logs() + (power_up ? power_up->get_num_logs() : 0);
}

const char* WEXA_TX_MANAGER::get_log_name_at(int instance, int signal_set, int trigger, int log) const
{
  KRN_DATA_LOG* data = log_at(data_trigger(m_tx_session, instance, signal_set, trigger), log);
  return data ? data->get_name() : nullptr;
}

bool WEXA_TX_MANAGER::is_powerup_trigger(int instance, int signal_set, int trigger, int log) const
{
  KRN_DATA_LOG* data = log_at(data_trigger(m_tx_session, instance, signal_set, trigger), log);
  // A log counts as power-up if it is marked so itself or if the trigger that owns it is.
  return data && (data->is_power_up_trigger() || (data->get_trigger() && data->get_trigger()->is_power_up_trigger()));
}

void WEXA_TX_MANAGER::set_expanded(bool on, const char* instance, const char* signal_set, const char* trigger)
{
  KRN_DATA_SESSION* session = m_tx_session ? m_tx_session->get_data_session() : nullptr;
  KRN_DATA_INSTANCE* data = session && !is_blank(instance) ? session->find_instance(instance) : nullptr;
  if (!data)
    return;
  // The first blank name ends the descent, and the level above it is the one that changes. A name
  // that is not found changes nothing.
  if (is_blank(signal_set))
  {
    data->set_expanded(on);
    return;
  }
  KRN_DATA_SIGNAL_SET* set = data->find_signal_set(signal_set);
  if (!set)
    return;
  if (is_blank(trigger))
  {
    set->set_expanded(on);
    return;
  }
  if (KRN_DATA_TRIGGER* found = set->find_trigger(trigger))
    found->set_expanded(on);
}

// ---------------------------------------------------------------- renames

void WEXA_TX_MANAGER::rename_instance_set(const char* new_name, const char* old_name)
{
  // The old name is looked up in the whole session, so an instance that is not current can be
  // renamed. The other renames search the current instance only.
  KRN_DATA_SESSION* session = m_tx_session ? m_tx_session->get_data_session() : nullptr;
  KRN_DATA_INSTANCE* data = session && !is_blank(old_name) ? session->find_instance(old_name) : nullptr;
  if (!data || is_blank(new_name))
    return;
  const bool renamed = data->set_name(new_name);
  finish_rename(renamed, WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_LOG | WEXA_UPDATE_VIEW);
  // These two updates go out only after a successful rename, following the one sent by
  // finish_rename.
  if (renamed)
  {
    emit_update(WEXA_UPDATE_POSITION | WEXA_UPDATE_VALUES | WEXA_UPDATE_INSTANCE);
    emit_update(WEXA_UPDATE_RESET | WEXA_UPDATE_JTAG);
  }
}

namespace
{

KRN_DATA_SIGNAL_SET* current_signal_set_named(KRN_TX_INSTANCE* instance, const char* name)
{
  return instance && !is_blank(name) ? instance->get_data_instance()->find_signal_set(name) : nullptr;
}

}  // namespace

void WEXA_TX_MANAGER::finish_rename(bool renamed, unsigned int hint)
{
  // A false result from set_name is reported to the user as a duplicate name; the modified flag
  // and the views are left alone.
  if (!renamed)
  {
    wexa_show(wexa_msg_o_duplicate_name());
    return;
  }
  m_tx_session->set_undoable_modified_flag();
  update_modified_flag();
  emit_update(hint);
}

void WEXA_TX_MANAGER::rename_signal_set(const char* new_name, const char* old_name)
{
  KRN_DATA_SIGNAL_SET* item = current_signal_set_named(m_tx_instance, old_name);
  if (item && !is_blank(new_name))
    finish_rename(item->set_name(new_name), WEXA_UPDATE_VALUES | WEXA_UPDATE_LOG);
}

void WEXA_TX_MANAGER::rename_trigger_set(const char* new_name, const char* old_name, const char* signal_set)
{
  KRN_DATA_SIGNAL_SET* set = current_signal_set_named(m_tx_instance, signal_set);
  KRN_DATA_TRIGGER* item = set && !is_blank(old_name) ? set->find_trigger(old_name) : nullptr;
  if (item && !is_blank(new_name))
    finish_rename(item->set_name(new_name), WEXA_UPDATE_VALUES | WEXA_UPDATE_LOG);
}

void WEXA_TX_MANAGER::rename_log_set(const char* new_name, const char* old_name, const char* trigger,
                                     const char* signal_set)
{
  KRN_DATA_SIGNAL_SET* set = current_signal_set_named(m_tx_instance, signal_set);
  KRN_DATA_TRIGGER* owner = set && !is_blank(trigger) ? set->find_trigger(trigger) : nullptr;
  // The lookup covers the power-up logs too, so they can be renamed under the name of the main
  // trigger.
  KRN_DATA_LOG* item = find_log(owner, old_name);
  if (item && !is_blank(new_name))
    finish_rename(item->set_name(new_name), WEXA_UPDATE_VALUES | WEXA_UPDATE_LOG);
}

// ---------------------------------------------------------------- power-up triggers

bool WEXA_TX_MANAGER::is_powerup_trigger_enabled(int instance) const
{
  return m_tx_session && m_tx_session->is_power_up_trigger(instance);
}

bool WEXA_TX_MANAGER::is_powerup_trigger(int instance) const
{
  // This asks whether the index is itself a power-up view, while is_powerup_trigger_enabled asks
  // whether the instance at the index has a power-up trigger.
  return !is_empty() && m_tx_session->is_power_up_view(resolve_index(instance));
}

bool WEXA_TX_MANAGER::enable_powerup_trigger(int instance, bool on)
{
  if (!m_tx_session)
    return false;
  int k = instance;
  const bool is_enabled = on;
  if (!is_empty() && m_tx_session->is_power_up_view(instance))
  {
    if (is_enabled)
      WEXA_ASSERT(!is_enabled);
    // A call on the view is turned to the instance that owns it, one index lower: view 3 belongs
    // to instance 2.
    k = instance - 1;
  }
  else
  {
    if (is_enabled && m_tx_session->is_power_up_trigger(instance))
      WEXA_ASSERT(!is_enabled);
    if (on && instance == m_instance_index && m_tx_instance)
      m_tx_instance->set_position_data(ACTIVE_TAB_KEY, 1);
  }
  KRN_TX_INSTANCE* target = m_tx_session->get_instance_at(k);
  if (!target)
    return false;
  // The mode is already as requested, so no undo step is opened and the current index stays.
  if (m_tx_session->is_power_up_trigger(k) == on)
    return k >= 0;

  target->begin_action();
  const bool changed = m_tx_session->set_power_up_trigger_mode(k, on);
  target->end_action();
  if (m_frame)
    refresh_undo_actions();
  update_modified_flag();
  if (!changed)
    return false;
  // The view sits right after its instance. Turning it on for k = 2 puts an idle word at 3 and
  // moves the old word 3 to 4; turning it off reverses this.
  if (on)
    insert_acq_state(k + 1);
  else
    erase_acq_state(k + 1);
  // The new view becomes current when switched on, its owner when switched off. The index is set
  // before the refresh that depends on it.
  m_instance_index = on ? k + 1 : k;
  refresh_tx_cache();
  return true;
}

bool WEXA_TX_MANAGER::duplicate_powerup_trigger(int instance)
{
  KRN_TX_INSTANCE* target = m_tx_session ? m_tx_session->get_instance_at(instance) : nullptr;
  if (!target)
    return false;
  target->begin_action();
  const bool duplicated = m_tx_session->duplicate_trigger_to_other(instance);
  target->end_action();
  // The step has been opened and closed whether or not the copy succeeded, so the undo actions are
  // refreshed in both cases.
  if (m_frame)
    refresh_undo_actions();
  update_modified_flag();
  return duplicated;
}

bool WEXA_TX_MANAGER::is_plenwick_generated() const
{
  return m_tx_instance && m_tx_instance->get_data_instance()->info().c == 2;
}

// ---------------------------------------------------------------- logging

bool WEXA_TX_MANAGER::get_logging() const { return m_tx_session && m_tx_session->is_gui_logging_enabled(); }

void WEXA_TX_MANAGER::set_logging(bool on)
{
  if (m_tx_session)
    m_tx_session->set_gui_logging(on);
  update_modified_flag();
}

bool WEXA_TX_MANAGER::can_save_to_log() const
{
  // Only a global temporary log can be saved.
  return !is_empty() && m_data_log != nullptr && m_data_log->is_global_temp();
}

void WEXA_TX_MANAGER::save_to_log()
{
  if (is_empty())
    return;
  // Input counts as missing only if no nodes are in use and none are allocated: 0 used with 8
  // allocated gives no message.
  if (m_tx_trigger->get_used_data_nodes() < 1 && m_tx_signals->get_data_nodes_allocated() < 1)
    wexa_show(wexa_msg_o_zero_input("Data"));
  if (m_tx_trigger->get_used_trigger_nodes() < 1 && m_tx_signals->get_trigger_nodes_allocated() < 1)
    wexa_show(wexa_msg_o_zero_input("Trigger"));
  check_nodes_allocated(m_instance_index);
  const bool saved = m_tx_session->save_to_log(m_instance_index);
  // Read again whatever the result, so that the cached log is the one the session now holds for
  // this index.
  m_data_log = m_tx_session->get_log_at(m_instance_index);
  if (saved)
  {
    emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_LOG | WEXA_UPDATE_CONFIG);
    update_modified_flag();
  }
}

// ---------------------------------------------------------------- JTAG choices

bool WEXA_TX_MANAGER::get_jtag_hardware(QString* name) const
{
  // fromUtf8 turns a null pointer into an empty string, so a name that was never set and an empty
  // one both give false.
  const QString stored = m_tx_session ? QString::fromUtf8(m_tx_session->get_jtag_chain_name()) : QString();
  if (name)
    *name = stored;
  return !stored.isEmpty();
}

bool WEXA_TX_MANAGER::get_jtag_device(QString* name) const
{
  const QString stored = m_tx_session ? QString::fromUtf8(m_tx_session->get_jtag_device_name()) : QString();
  if (name)
    *name = stored;
  return !stored.isEmpty();
}

bool WEXA_TX_MANAGER::set_jtag_chain(const QString& file)
{
  // Setting the stored name again sends no update. The result tells only whether a file was given:
  // it is true for an unchanged name and false when the name is cleared.
  if (m_tx_session && file != QString::fromUtf8(m_tx_session->get_kbf_file_name()))
  {
    m_tx_session->set_kbf_file_name(file.toUtf8().constData());
    emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_JTAG);
    update_modified_flag();
  }
  return !file.isEmpty();
}

bool WEXA_TX_MANAGER::set_jtag_hardware(const QString& name, bool notify)
{
  if (is_empty())
    return false;
  if (name != QString::fromUtf8(m_tx_session->get_jtag_chain_name()))
  {
    m_tx_session->set_jtag_chain_name(name.toUtf8().constData());
    // With `notify` off the name is stored silently, and sending the update and refreshing the
    // modified flag are left to the caller.
    if (notify)
    {
      emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG);
      update_modified_flag();
    }
  }
  return !name.isEmpty();
}

bool WEXA_TX_MANAGER::set_jtag_device(const QString& name, bool notify)
{
  if (is_empty())
    return false;
  if (name != QString::fromUtf8(m_tx_session->get_jtag_device_name()))
  {
    m_tx_session->set_jtag_device_name(name.toUtf8().constData());
    // A device change refreshes the modified flag but sends no update, unlike a hardware change.
    if (notify)
      update_modified_flag();
  }
  return !name.isEmpty();
}

bool WEXA_TX_MANAGER::get_kbf_file_name(QString* name) const
{
  if (is_empty())
  {
    if (name)
      name->clear();
    return false;
  }
  if (name)
    *name = QString::fromUtf8(m_tx_session->get_kbf_file_name());
  // True means that there is a document to ask; the file name itself may still be empty.
  return true;
}

void WEXA_TX_MANAGER::program()
{
  QString name;
  get_kbf_file_name(&name);
}

// ---------------------------------------------------------------- programming files

bool WEXA_TX_MANAGER::embed_kbf_file(const QString& path, QString* name)
{
  if (!path.isEmpty() && name)
  {
    // The part after the last separator becomes the embedded name: "C:\work\top.kbf" gives
    // "top.kbf".
    int separator = path.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0)
      separator = path.lastIndexOf(QLatin1Char('/'));
    if (separator >= 0)
      *name = path.mid(separator + 1);
  }
  if (!path.isEmpty() && m_tx_session)
  {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray embedded = name ? name->toUtf8() : QByteArray();
    if (m_tx_session->embed_kbf_file(file.constData(), embedded.isEmpty() ? nullptr : embedded.constData()))
    {
      // The file just embedded is taken to be the last one, at count - 1, and the text read from
      // it is stored there. If nothing can be read, the text stays empty.
      const int count = m_tx_session->get_embedded_kbf_file_count();
      QString text;
      retrieve_kbf_file_info_str(path, &text);
      m_tx_session->set_embedded_kbf_inst_id_crc_at(count - 1, text.toUtf8().constData());
      return true;
    }
  }
  // An empty path, a missing session and a file the session refuses all end in this message.
  wexa_show(wexa_msg_o_invalid_kbf_file_to_embed(path.toUtf8().constData()));
  return false;
}

void WEXA_TX_MANAGER::retrieve_kbf_file_info_str(const QString& path, QString* text) const
{
  std::string data;
  // The caller's text is replaced only if the export succeeds and yields data; otherwise it keeps
  // its value.
  if (text && zmrio_export_pxd_data(QFile::encodeName(path).constData(), &data) && !data.empty())
    *text = QString::fromStdString(data);
}

QString WEXA_TX_MANAGER::get_kbf_compatibility_key(int instance) const
{
  KRN_TX_INSTANCE* tx = m_tx_session ? m_tx_session->get_instance_at(instance) : nullptr;
  KRN_TX_TRIGGER* trigger = m_tx_session ? m_tx_session->get_trigger_at(instance) : nullptr;
  KRN_DATA_TRIGGER* stored = trigger ? trigger->get_data_trigger() : nullptr;
  if (!tx || !stored)
    return QString();
  const KRN_DATA_INSTANCE* data = tx->get_data_instance();
  const KRN_DATA_INSTANCE_INFO& info = data->info();
  const quint32 version = info.version_defined ? info.version : static_cast<quint32>(data->get_current_version());
  // The fields start at bits 0, 8, 19 and 27, so a must fit in 8 bits, b in 11 and c in 8 to stay
  // apart. Only the low five bits of the version survive the shift. With a = 0x10, b = 2, c = 1
  // and version 1 the key is 08080210.
  const quint32 key = static_cast<quint32>(info.a) | (static_cast<quint32>(info.b) << 8) |
                      (static_cast<quint32>(info.c) << 19) | (version << 27);
  return hex8(key) + QLatin1Char(',') + hex8(stored->get_crc_value(0));
}

QString WEXA_TX_MANAGER::get_kbf_compatibility_state(int instance, const char* info) const
{
  const QString key = get_kbf_compatibility_key(instance);
  // The match is case-sensitive, so the text must hold the upper-case digits that hex8 writes. A
  // key that is not empty also proves that the session exists, which the call below relies on.
  if (key.isEmpty() || !info || !QString::fromUtf8(info).contains(key, Qt::CaseSensitive))
    return QString();
  bool full_compile = false;
  bool reroute = false;
  m_tx_session->check_instance_compilation_type_at(instance, &full_compile, &reroute);
  // A matching key is not enough: an instance that needs a full compile or a reroute is not
  // reported as compatible.
  return full_compile || reroute ? QString() : QString::fromLatin1(COMPATIBLE_TEXT);
}

// ---------------------------------------------------------------- resources

unsigned WEXA_TX_MANAGER::get_le_usage(int instance, DEV_FAMILY_ENUM family) const
{
  // Without a session the three resource getters answer 0, so a caller cannot tell that case from
  // a 0 reported by the session.
  return m_tx_session ? m_tx_session->get_le_usage(instance, family) : 0;
}

unsigned WEXA_TX_MANAGER::get_esb_usage(int instance) const
{
  return m_tx_session ? m_tx_session->get_esb_usage(instance) : 0;
}

int WEXA_TX_MANAGER::get_duvessa_ram_type(int instance) const
{
  return m_tx_session ? m_tx_session->get_duvessa_ram_type(instance) : 0;
}
