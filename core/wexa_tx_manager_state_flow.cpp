// The document manager: the state-based trigger flow of a trigger. Its
// states live in the trigger's flow object; its flags, counters, options
// and checker in the data library's trigger. Every edit is one undo step:
// an edited flow object is a copy of the one an undo step keeps
// (KRN_TX_TRIGGER::edit_state_machine), so undo finds the flow as it was.
#include "core/wexa_tx_manager.h"

#include "advanced_trigger/wexa_tree_objects.h"
#include "base/wexa_internal_error.h"
#include "core/wexa_state_machine_error.h"

#include <fevlan/fvn_types.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>

#include <QStringList>

#include <algorithm>

#include <string>

// ---------------------------------------------------------------- the flow object

WEXA_STATE_MACHINE_OBJECT* WEXA_TX_MANAGER::find_state_machine_object(int instance) const
{
  // Null has two causes here, no trigger for the instance or no flow object of this type, and the
  // dynamic_cast folds both into one answer. The readers below then fall back to a default flow
  // instead of failing.
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? dynamic_cast<WEXA_STATE_MACHINE_OBJECT*>(trigger->get_state_machine(false)) : nullptr;
}

WEXA_STATE_MACHINE_OBJECT* WEXA_TX_MANAGER::get_state_machine_object(int instance) const
{
  // The strict counterpart of find_state_machine_object(): it passes true and treats a missing
  // trigger or flow object as an internal error, so callers may use the result without a null
  // check.
  KRN_TX_TRIGGER* return_value = trigger_of(instance);
  if (return_value == nullptr)
    WEXA_INTERNAL_ERROR("return_value");
  auto* wexa_state_machine_object = dynamic_cast<WEXA_STATE_MACHINE_OBJECT*>(return_value->get_state_machine(true));
  WEXA_ASSERT(wexa_state_machine_object != NULL);
  return wexa_state_machine_object;
}

WEXA_STATE_MACHINE_OBJECT* WEXA_TX_MANAGER::edit_state_machine_object()
{
  WEXA_ASSERT(this->m_tx_trigger != NULL);
  // The trigger hands back the object to edit and, through this pointer, the one it replaced. When
  // there is a previous one its content is copied over, since the new object would otherwise lack
  // the states already entered. Setters must write through the returned object, as writing to one
  // from find_state_machine_object() would alter the flow an undo step holds.
  KRN_TX_TREE_OBJECT* previous = nullptr;
  auto* wexa_state_machine_object =
      dynamic_cast<WEXA_STATE_MACHINE_OBJECT*>(m_tx_trigger->edit_state_machine(&previous));
  WEXA_ASSERT(wexa_state_machine_object != NULL);
  if (auto* kept = dynamic_cast<WEXA_STATE_MACHINE_OBJECT*>(previous))
    wexa_state_machine_object->copy_from(*kept);
  return wexa_state_machine_object;
}

// ---------------------------------------------------------------- states

int WEXA_TX_MANAGER::get_state_count(int instance) const
{
  const WEXA_STATE_MACHINE_OBJECT* object = find_state_machine_object(instance);
  // Without a flow object the answer is 1, the smallest count set_state_count() accepts, so
  // callers can loop over states from 0 without a special case.
  return object ? object->get_state_count() : 1;
}

QStringList WEXA_TX_MANAGER::get_state_names(int instance) const
{
  QStringList names;
  const WEXA_STATE_MACHINE_OBJECT* object = find_state_machine_object(instance);
  // The count falls back to 1 just as in get_state_count(), and the name of that one state then
  // comes from a temporary default flow object.
  const int count = object ? object->get_state_count() : 1;
  for (int state = 0; state < count; ++state)
    names.append(object ? object->get_state_name(state) : WEXA_STATE_MACHINE_OBJECT().get_state_name(state));
  return names;
}

void WEXA_TX_MANAGER::get_state_name(int state, QString* name, int instance) const
{
  const WEXA_STATE_MACHINE_OBJECT* object = find_state_machine_object(instance);
  *name = object ? object->get_state_name(state) : WEXA_STATE_MACHINE_OBJECT().get_state_name(state);
}

void WEXA_TX_MANAGER::set_state_name(int state, const QString& name)
{
  // There is no upper check on the state here; the manager refuses negative numbers and leaves the
  // rest to the flow object.
  if (m_tx_trigger == nullptr || state < 0)
    return;
  edit_state_machine_object()->set_state_name(state, name);
  // Not undone on its own, but the document is changed.
  set_state_machine_modified();
}

bool WEXA_TX_MANAGER::is_state_name(const QString& text, int instance) const
{
  // The match is exact and case-sensitive, and default names count too, because get_state_names()
  // supplies them when there is no flow object.
  return get_state_names(instance).contains(text, Qt::CaseSensitive);
}

void WEXA_TX_MANAGER::get_state_text(int state, QString* text, int instance) const
{
  const WEXA_STATE_MACHINE_OBJECT* object = find_state_machine_object(instance);
  *text = object ? object->get_state_text(state) : QString();
}

void WEXA_TX_MANAGER::get_unified_state_text(QString* text, int instance) const
{
  // The two empty cases differ: without a trigger the text is cleared, while a trigger that has no
  // flow object yet gives the text of a default flow. set_unified_state_text() compares against
  // this, so entering the default text again is no edit.
  if (trigger_of(instance) == nullptr)
  {
    text->clear();
    return;
  }
  WEXA_STATE_MACHINE_OBJECT* object = find_state_machine_object(instance);
  *text = object ? object->get_flow_text() : WEXA_STATE_MACHINE_OBJECT().get_flow_text();
}

WEXA_STATE_TYPE WEXA_TX_MANAGER::get_state_type(int state, int instance) const
{
  WEXA_STATE_MACHINE_OBJECT* object = find_state_machine_object(instance);
  // The list of types may be shorter than the number of states, since set_state_type() grows it on
  // demand. A state past its end therefore reads as type 0, the same value used to fill gaps.
  if (object == nullptr || state < 0 || state >= object->get_state_types().size())
    return 0;
  return object->get_state_types().at(state);
}

void WEXA_TX_MANAGER::set_state_type(int state, WEXA_STATE_TYPE type)
{
  // Only a state of the flow has a type; the list grows to it.
  if (m_tx_trigger == nullptr || state < 0 || state >= get_state_count(-1))
    return;
  // This must stay a reference, or the changes would go to a copy and be lost. With one type
  // stored and state 3 to set, the loop appends three zeros, giving size 4, and then index 3 is
  // valid for the assignment.
  QList<WEXA_STATE_TYPE>& types = edit_state_machine_object()->get_state_types();
  while (types.size() <= state)
    types.append(0);
  types[state] = type;
  set_state_machine_modified();
}

// ---------------------------------------------------------------- flags, counters, conditions

int WEXA_TX_MANAGER::get_flag_count(int instance) const
{
  const KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_flag_count() : 0;
}

int WEXA_TX_MANAGER::get_counter_count(int instance) const
{
  const KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_counter_count() : 0;
}

int WEXA_TX_MANAGER::get_condition_count(int instance) const
{
  const KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_trigger_level_count() : 0;
}

QStringList WEXA_TX_MANAGER::get_flag_names(int instance) const
{
  QStringList names;
  // Without a trigger the count is 0 and the list stays empty, so the null name that
  // get_flag_name() gives in that case is not reached.
  for (int i = 0; i < get_flag_count(instance); ++i)
    names.append(QString::fromUtf8(get_flag_name(i, instance)));
  return names;
}

QStringList WEXA_TX_MANAGER::get_counter_names(int instance) const
{
  QStringList names;
  for (int i = 0; i < get_counter_count(instance); ++i)
    names.append(QString::fromUtf8(get_counter_name(i, instance)));
  return names;
}

QStringList WEXA_TX_MANAGER::get_condition_names(int instance) const
{
  QStringList names;
  for (int i = 0; i < get_condition_count(instance); ++i)
    names.append(QString::fromUtf8(get_trigger_level_name(i, instance)));
  return names;
}

const char* WEXA_TX_MANAGER::get_flag_name(int flag, int instance, int* initial) const
{
  const KRN_TX_TRIGGER* trigger = trigger_of(instance);
  // Without a trigger the name is null and the initial value is left unwritten, so a caller that
  // passes a pointer has to preset its variable.
  return trigger ? trigger->get_flag(flag, initial) : nullptr;
}

const char* WEXA_TX_MANAGER::get_counter_name(int counter, int instance, int* width, unsigned* initial) const
{
  const KRN_TX_TRIGGER* trigger = trigger_of(instance);
  // As with flags, width and initial value stay as the caller set them when there is no trigger.
  return trigger ? trigger->get_counter(counter, width, initial) : nullptr;
}

bool WEXA_TX_MANAGER::is_flag_name(const QString& text, int instance) const
{
  return get_flag_names(instance).contains(text, Qt::CaseSensitive);
}

bool WEXA_TX_MANAGER::is_counter_name(const QString& text, int instance) const
{
  return get_counter_names(instance).contains(text, Qt::CaseSensitive);
}

bool WEXA_TX_MANAGER::is_condition_name(const QString& text, int instance) const
{
  return get_condition_names(instance).contains(text, Qt::CaseSensitive);
}

// The log of an instance index, -1 being the current instance's.
namespace
{

KRN_DATA_LOG* log_of(KRN_TX_SESSION* session, int index)
{
  // The index must already be resolved: a negative one gives null here, which is why the callers
  // pass their instance through resolve_index() first. The range check also covers an instance
  // that the session does not have.
  return session && index >= 0 && index < session->get_num_instances() ? session->get_log_at(index) : nullptr;
}

}  // namespace

bool WEXA_TX_MANAGER::get_flag_current_value(int flag, int instance, int* value) const
{
  // The flag is checked against the number of flags in the log, not in the trigger, because the
  // setup may have been edited since. The output is written only when true is returned.
  const KRN_DATA_LOG* log = log_of(m_tx_session, resolve_index(instance));
  if (log == nullptr || flag < 0 || flag >= log->get_number_flags())
    return false;
  *value = log->get_flag_value(flag);
  return true;
}

bool WEXA_TX_MANAGER::get_counter_current_value(int counter, int instance, int* value) const
{
  // The same rules hold as for flags: the log's own counter number is the bound, and a false
  // answer leaves the output untouched.
  const KRN_DATA_LOG* log = log_of(m_tx_session, resolve_index(instance));
  if (log == nullptr || counter < 0 || counter >= log->get_number_counters())
    return false;
  *value = static_cast<int>(log->get_counter_value(counter));
  return true;
}

int WEXA_TX_MANAGER::get_state_current_value(int instance) const
{
  const KRN_DATA_LOG* log = log_of(m_tx_session, resolve_index(instance));
  // States count from 0, so -1 can stand for having no log.
  return log ? log->get_state_value() : -1;
}

bool WEXA_TX_MANAGER::is_configurable(FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, int instance) const
{
  const KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger && trigger->is_configurable(option);
}

// ---------------------------------------------------------------- checking

void WEXA_TX_MANAGER::check_state_machine(WEXA_STATE_MACHINE_ERROR* error, int instance)
{
  KRN_TX_TRIGGER* return_value = trigger_of(instance);
  if (return_value == nullptr)
    WEXA_INTERNAL_ERROR("return_value");
  std::string message;
  int line = 0;
  int state = 0;
  int state_line = 0;
  // Success replaces the whole error with a fresh one, so a message or line from an earlier check
  // does not linger. Failure fills in the message and all three positions.
  if (return_value->check_state_machine(&message, &line, &state, &state_line))
  {
    *error = WEXA_STATE_MACHINE_ERROR();
  }
  else
  {
    // The checker places the line by the headers of the text it checked.
    error->m_error = 1;
    error->m_message = QString::fromUtf8(message.c_str());
    error->m_line = line;
    error->m_state = state;
    error->m_state_line = state_line;
  }
  // The update is sent after both outcomes, because a check that passes changes what is to be
  // shown as much as one that fails.
  emit_update(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE);
}

void WEXA_TX_MANAGER::set_state_machine_modified()
{
  WEXA_ASSERT(this->m_tx_trigger != NULL);
  m_tx_trigger->set_state_machine_modified();
  // The document flag is raised on the first change only; once m_modified is set, further edits
  // skip the call. The trigger's own mark above is set each time.
  if (m_frame && !m_modified)
    set_modified_flag(true);
}

// ---------------------------------------------------------------- edits

void WEXA_TX_MANAGER::set_state_count(int count)
{
  // A flow has at least one state.
  if (WEXA_UPDATING || m_tx_trigger == nullptr || count < 1 || count == get_state_count(-1))
    return;
  // The guard comes after the early returns, so a refused or unchanged count opens no undo step,
  // and before the edit, so the new flow object falls inside the step. Later setters keep the same
  // order.
  WEXA_ACTION_GUARD guard(this);
  edit_state_machine_object()->set_state_count(count);
  set_state_machine_modified();
  emit_update(WEXA_UPDATE_RESET | WEXA_UPDATE_VIEW);
}

void WEXA_TX_MANAGER::set_state_text(int state, const QString& text)
{
  if (WEXA_UPDATING || m_tx_trigger == nullptr || state < 0)
    return;
  // Comparing with the present text first keeps a write of unchanged text from creating an undo
  // step and marking the document modified.
  QString current;
  get_state_text(state, &current, -1);
  if (text == current)
    return;
  WEXA_ACTION_GUARD guard(this);
  edit_state_machine_object()->set_state_text(state, text);
  set_state_machine_modified();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
}

void WEXA_TX_MANAGER::set_unified_state_text(const QString& text)
{
  if (WEXA_UPDATING || m_tx_trigger == nullptr)
    return;
  QString current;
  get_unified_state_text(&current, -1);
  if (text == current)
    return;
  WEXA_ACTION_GUARD guard(this);
  // The whole text goes to the flow object in one call, so it is a single undo step however many
  // states it touches.
  edit_state_machine_object()->set_flow_text(text);
  // The text is the document's: a change of it must be saved like any other.
  set_state_machine_modified();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
}

void WEXA_TX_MANAGER::set_flag_count(int count)
{
  if (WEXA_UPDATING || m_tx_trigger == nullptr)
    return;
  WEXA_ACTION_GUARD guard(this);
  // Flag and counter counts belong to the trigger, so these setters do not go through
  // edit_state_machine_object().
  m_tx_trigger->set_flag_count(count);
  set_state_machine_modified();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
}

void WEXA_TX_MANAGER::set_counter_count(int count)
{
  if (WEXA_UPDATING || m_tx_trigger == nullptr)
    return;
  WEXA_ACTION_GUARD guard(this);
  m_tx_trigger->set_counter_count(count);
  set_state_machine_modified();
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
}

void WEXA_TX_MANAGER::set_flag_initial_value(int flag, int value)
{
  if (WEXA_UPDATING)
    return;
  // Unlike the count setters, which return quietly, this one takes a missing trigger as a caller's
  // error.
  WEXA_ASSERT(this->m_tx_trigger != NULL);
  WEXA_ACTION_GUARD guard(this);
  m_tx_trigger->set_flag(flag, nullptr, &value);
  set_state_machine_modified();
}

void WEXA_TX_MANAGER::set_counter_initial_value(int counter, unsigned value)
{
  if (WEXA_UPDATING)
    return;
  WEXA_ASSERT(this->m_tx_trigger != NULL);
  WEXA_ACTION_GUARD guard(this);
  // A value past the counter's width is its largest value.
  int width = 32;
  // The width starts as 32 in case it is not filled in, and a width of 32 skips the limit because
  // shifting a 32-bit 1 by 32 is undefined. For width 8 the limit is 255, so a value of 300 is
  // stored as 255.
  m_tx_trigger->get_counter(counter, &width, nullptr);
  if (width >= 1 && width < 32)
    value = std::min(value, (1u << width) - 1u);
  m_tx_trigger->set_counter(counter, nullptr, nullptr, &value);
  set_state_machine_modified();
}

void WEXA_TX_MANAGER::set_counter_width(int counter, int width)
{
  if (WEXA_UPDATING)
    return;
  WEXA_ASSERT(this->m_tx_trigger != NULL);
  WEXA_ACTION_GUARD guard(this);
  // A narrower counter keeps the initial value it can hold: its largest one.
  unsigned initial = 0;
  m_tx_trigger->get_counter(counter, nullptr, &initial);
  // Width 4 allows at most 15, so an initial value of 20 becomes 15, while 9 stays and is not
  // written again. New width and reduced value go in one call, so the counter does not hold a
  // value too large for it in between.
  const bool clamped = width >= 1 && width < 32 && initial > (1u << width) - 1u;
  if (clamped)
    initial = (1u << width) - 1u;
  m_tx_trigger->set_counter(counter, nullptr, &width, clamped ? &initial : nullptr);
  set_state_machine_modified();
  // Only a reduced initial value needs the update, since then a second value has changed besides
  // the width that was edited.
  if (clamped)
    emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
}

void WEXA_TX_MANAGER::set_configurable(FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool on)
{
  if (WEXA_UPDATING || m_tx_trigger == nullptr)
    return;
  WEXA_ACTION_GUARD guard(this);
  m_tx_trigger->set_configurable(option, on);
  set_state_machine_modified();
  emit_update(WEXA_UPDATE_VIEW);
}

void WEXA_TX_MANAGER::set_state_display_mode(bool all_states_in_one_window)
{
  // A setting of the manager, not of the document: no undo step.
  if (WEXA_UPDATING)
    return;
  m_state_display_mode = all_states_in_one_window;
  // One window per state shows the states' bodies: the whole text is built anew from them.
  if (!all_states_in_one_window)
  {
    // This goes to the object directly, since the manager's set_state_text() refuses negative
    // states. It uses the find variant, so no copy is made and a trigger without a flow object is
    // left without one.
    if (WEXA_STATE_MACHINE_OBJECT* object = find_state_machine_object(-1))
      object->set_state_text(-1, QString());
  }
  emit_update(WEXA_UPDATE_RESET | WEXA_UPDATE_VIEW);
}
