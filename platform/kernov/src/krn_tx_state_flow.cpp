// The state-based flow of a trigger: its flags, counters and run-time
// configurable options (kept in the trigger's named values), the editor's
// state-machine object, and the check of its text (krn_flow.cpp).
#include <kernov/krn_tx.h>

#include "krn_flow_keys.h"

#include <kernov/krn_flow.h>
#include <kernov/krn_tree_object.h>

#include <algorithm>
#include <string>
#include <vector>

// ---------------------------------------------------------------- flags and counters

// A count a setup file gives out of range reads as the nearest one allowed.
int KRN_TX_TRIGGER::get_flag_count() const
{
  return std::min(std::max(get_int_value(krn_flow_keys::flag_count(), 0), 0), int(KRN_MAX_FLOW_RESOURCES));
}

bool KRN_TX_TRIGGER::set_flag_count(int count)
{
  // Unlike the getter, which pulls a bad stored count into range, this refuses one. Only the count
  // is written here, not the names or initial values of the flags.
  return count >= 0 && count <= KRN_MAX_FLOW_RESOURCES && set_int_value(krn_flow_keys::flag_count(), count);
}

const char* KRN_TX_TRIGGER::get_flag(int flag, int* initial) const
{
  // Null is returned only for a flag outside the current count, and then *initial is left
  // unwritten. is_name_taken relies on this when it builds a string from the result without a null
  // check.
  if (flag < 0 || flag >= get_flag_count())
    return nullptr;
  if (initial)
    *initial = get_int_value(krn_flow_keys::flag(flag, "initial").c_str(), 0);
  const char* name = get_text_value(krn_flow_keys::flag(flag, "name").c_str());
  if (name)
    return name;
  // The default name, kept for the life of the process.
  static std::vector<std::string> defaults;
  while (static_cast<int>(defaults.size()) <= flag)
    defaults.push_back(krn_flow_keys::default_flag_name(static_cast<int>(defaults.size())));
  return defaults[static_cast<std::size_t>(flag)].c_str();
}

int KRN_TX_TRIGGER::get_counter_count() const
{
  return std::min(std::max(get_int_value(krn_flow_keys::counter_count(), 0), 0), int(KRN_MAX_FLOW_RESOURCES));
}

bool KRN_TX_TRIGGER::set_counter_count(int count)
{
  return count >= 0 && count <= KRN_MAX_FLOW_RESOURCES && set_int_value(krn_flow_keys::counter_count(), count);
}

const char* KRN_TX_TRIGGER::get_counter(int counter, int* width, unsigned* initial) const
{
  if (counter < 0 || counter >= get_counter_count())
    return nullptr;
  if (width)
    *width = get_int_value(krn_flow_keys::counter(counter, "width").c_str(), krn_flow_keys::DEFAULT_COUNTER_WIDTH);
  // The value is stored as a signed int, and this cast undoes the one in set_counter: 0xFFFFFFFF
  // is held as -1 and comes back whole.
  if (initial)
    *initial = static_cast<unsigned>(get_int_value(krn_flow_keys::counter(counter, "initial").c_str(), 0));
  const char* name = get_text_value(krn_flow_keys::counter(counter, "name").c_str());
  if (name)
    return name;
  static std::vector<std::string> defaults;
  while (static_cast<int>(defaults.size()) <= counter)
    defaults.push_back(krn_flow_keys::default_counter_name(static_cast<int>(defaults.size())));
  return defaults[static_cast<std::size_t>(counter)].c_str();
}

namespace
{

// Whether a flag or counter other than the one given already has the name.
bool is_name_taken(const KRN_TX_TRIGGER& trigger, const char* name, int own_flag, int own_counter)
{
  for (int i = 0; i < trigger.get_flag_count(); ++i)
  {
    // get_flag also returns default names, so a name is taken even if the flag holding it was
    // never named.
    if (i != own_flag && std::string(trigger.get_flag(i, nullptr)) == name)
      return true;
  }
  for (int i = 0; i < trigger.get_counter_count(); ++i)
  {
    if (i != own_counter && std::string(trigger.get_counter(i, nullptr, nullptr)) == name)
      return true;
  }
  return false;
}

}  // namespace

// A null name or initial means "leave as it is". All arguments are checked before the first write,
// so an initial of 2 or a name in use is refused with nothing changed.
bool KRN_TX_TRIGGER::set_flag(int flag, const char* name, const int* initial)
{
  if (flag < 0 || flag >= get_flag_count() || (name && (!*name || is_name_taken(*this, name, flag, -1))) ||
      (initial && *initial != 0 && *initial != 1))
    return false;
  if (name && !set_text_value(krn_flow_keys::flag(flag, "name").c_str(), name))
    return false;
  return !initial || set_int_value(krn_flow_keys::flag(flag, "initial").c_str(), *initial);
}

bool KRN_TX_TRIGGER::set_counter(int counter, const char* name, const int* width, const unsigned* initial)
{
  if (counter < 0 || counter >= get_counter_count() || (name && (!*name || is_name_taken(*this, name, -1, counter))))
    return false;
  int new_width = 0;
  unsigned new_initial = 0;
  // Starts from the values in force, so changing only the width is still checked against the
  // present initial value: a counter starting at 20 can't be narrowed to 4 bits.
  get_counter(counter, &new_width, &new_initial);
  if (width)
    new_width = *width;
  if (initial)
    new_initial = *initial;
  // The initial value must fit the width: with 4 bits, 1u << 4 is 16, so 15 passes and 16 is
  // refused. Width 32 skips the shift, which would be undefined for a 32-bit unsigned, and needs
  // no limit.
  if (new_width < 1 || new_width > 32 || (new_width < 32 && new_initial >= (1u << new_width)))
    return false;
  if (name && !set_text_value(krn_flow_keys::counter(counter, "name").c_str(), name))
    return false;
  // Both numbers are written even if only a name was given, so a default width becomes a stored
  // one.
  return set_int_value(krn_flow_keys::counter(counter, "width").c_str(), new_width) &&
         set_int_value(krn_flow_keys::counter(counter, "initial").c_str(), static_cast<int>(new_initial));
}

bool KRN_TX_TRIGGER::is_configurable(int option) const
{
  // An option with no stored value reads as not configurable.
  return get_int_value(krn_flow_keys::configurable(option).c_str(), 0) != 0;
}

bool KRN_TX_TRIGGER::set_configurable(int option, bool on)
{
  return set_int_value(krn_flow_keys::configurable(option).c_str(), on ? 1 : 0);
}

// ---------------------------------------------------------------- the state machine

KRN_TX_TREE_OBJECT* KRN_TX_TRIGGER::edit_state_machine(KRN_TX_TREE_OBJECT** previous)
{
  if (previous)
    *previous = nullptr;
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  // The lines below use s->state_machine without a null check, so the state machine has to be
  // obtained first.
  if (!s || !get_state_machine(true))
    return nullptr;
  // A count above 1 means something else also holds this tree, so editing it in place would change
  // it there too. A fresh tree is put in instead; it isn't filled here, and the old object is
  // reported through previous. When the tree isn't shared, previous stays null.
  if (s->state_machine.use_count() > 1)
  {
    KRN_TREE_REF fresh = m_instance->get_tx_session()->make_tree_ref(KRN_TREE_CHILD_STATE_MACHINE);
    if (!fresh)
      return nullptr;
    if (previous)
      *previous = s->state_machine->get_object();
    // The power-up trigger that shares the flow goes on sharing it.
    const KRN_TREE_REF old = s->state_machine;
    // The comparison uses the copy in old, since the loop replaces the field it was taken from. A
    // trigger holding a different tree keeps it.
    for (KRN_TX_TRIGGER* trigger : {m_instance->get_trigger(), m_instance->get_power_up_trigger()})
    {
      KRN_TRIGGER_SETUP* other = trigger->setup_for_edit();
      if (other && other->state_machine == old)
        other->state_machine = fresh;
    }
  }
  // Reached whether or not the tree was replaced, so asking for the object to edit already counts
  // as a change.
  touch();
  return s->state_machine->get_object();
}

void KRN_TX_TRIGGER::set_state_machine_modified()
{
  if (setup_for_edit())
    touch();
}

bool KRN_TX_TRIGGER::check_state_machine(std::string* message, int* line, int* state, int* state_line)
{
  // Works on the read-only view and doesn't call touch(), so checking the text doesn't mark the
  // trigger as changed.
  const KRN_TRIGGER_SETUP& setup = setup_view();
  KRN_FLOW_ERROR error;
  const bool valid = krn_parse_flow(krn_flow_text(setup), krn_flow_resources(setup), nullptr, &error);
  // Each output is optional, and those asked for are written for a valid flow as well, so callers
  // should go by the return value.
  if (message)
    *message = error.m_message;
  if (line)
    *line = error.m_line;
  if (state)
    *state = error.m_state;
  if (state_line)
    *state_line = error.m_state_line;
  return valid;
}
