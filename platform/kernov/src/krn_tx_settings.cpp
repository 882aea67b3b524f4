// Settings of signal sets and triggers that live in their named values (so the
// setup file keeps them without a format change), the editor's validity marks,
// the row lookups between the lists of one instance, and the text forms of the
// stored signal sets and triggers.
#include <kernov/krn_tx.h>

#include "krn_flow_keys.h"
#include "krn_setting_keys.h"

#include <array>
#include <string>

namespace
{

// Keys of the named values.
const char* const CLOCK_POST_FITTING_KEY = "clock post fitting";
const char* const PLENWICK_DATA_NODES_KEY = krn_keys::PLENWICK_DATA_NODES;
const char* const PLENWICK_TRIGGER_NODES_KEY = krn_keys::PLENWICK_TRIGGER_NODES;
const char* const ASSIGNMENT_VALUE_KEY = "assignment value";
const char* const TRIGGER_IN_NODE_POST_FITTING_KEY = "trigger in node post fitting";
const char* const TRIGGER_OUT_TARGETS_KEY = "trigger out targets";
const char* const TRIGGER_OUT_HNL_EVENT_INDEX_KEY = "trigger out hnl event index";
const char* const STORAGE_QUALIFIER_PORT_POST_FITTING_KEY = "storage qualifier port post fitting";

// Key of one level's on/off value; level 2 gives "level 2 enabled". is_trigger_level_enabled and
// set_pattern_enabled both build their key here, so a change to the text would cut both off from
// values already stored.
std::string level_enabled_key(int level) { return "level " + std::to_string(level) + " enabled"; }

// The names a level has until it is given one: "condition1" for level 0.
const std::array<std::string, KRN_MAX_TRIGGER_LEVELS>& default_level_names()
{
  // Built once, on the first call, and kept until the program ends, because get_trigger_level_name
  // hands out c_str() pointers into these strings.
  static const std::array<std::string, KRN_MAX_TRIGGER_LEVELS> names = []
  {
    std::array<std::string, KRN_MAX_TRIGGER_LEVELS> out;
    for (int i = 0; i < KRN_MAX_TRIGGER_LEVELS; ++i)
      out[static_cast<size_t>(i)] = krn_flow_keys::default_level_name(i);
    return out;
  }();
  return names;
}

// The kinds accepted here are later used as shift counts. is_target_selected and select_target ask
// this first, so an arbitrary number never reaches 1 << kind.
bool is_target_kind(int kind)
{
  return kind == KRN_TIO_PIN || kind == KRN_TIO_INSTANCE || kind == KRN_TIO_HNL_TRIGGER_IN ||
         kind == KRN_TIO_HNL_EVENT_INDEX;
}

}  // namespace

// ---------------------------------------------------------------- rows of the lists

int KRN_TX_SIGNAL_NODES::get_wire_count() const
{
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  return ss ? static_cast<int>(ss->setup().wires.size()) : 0;
}

int KRN_TX_SIGNAL_NODES::get_node_wire_id(int row) const
{
  // Only the first row that wire_rows gives is looked at, so a row standing for several wires
  // answers with the id of the first. No rows, or no wire at that row, gives -1.
  std::vector<int> wires = wire_rows(row);
  KRN_WIRE* wire = wires.empty() ? nullptr : wire_at(wires.front());
  return wire ? wire->id : -1;
}

// Gives the first row that shows the wire. A negative id is turned away before the search, so the
// -1 of get_node_wire_id can be passed straight in and comes back as -1.
int KRN_TX_SIGNAL_NODES::find_wire_row(int wire_id) const
{
  KRN_ROWS* list = rows();
  if (!list || wire_id < 0)
    return -1;
  // Group rows are skipped before their wire field is compared, so whatever id they hold can't
  // produce a match.
  for (size_t i = 0; i < list->size(); ++i)
    if (!(*list)[i].group && (*list)[i].wire == wire_id)
      return static_cast<int>(i);
  return -1;
}

bool KRN_TX_SIGNAL_NODES::has_group_node_name(int row) const
{
  // The range check has to stay on the left: && stops there for a bad row, before the list is
  // indexed.
  return is_valid_row(row) && (*rows())[static_cast<size_t>(row)].group.has_value();
}

// The pointer leads into the row's own group name, so it holds only until that row or its name
// changes. Rows that are not groups, and rows out of range, give "".
const char* KRN_TX_SIGNAL_NODES::get_group_node_name(int row) const
{
  return has_group_node_name(row) ? (*rows())[static_cast<size_t>(row)].group->name.c_str() : "";
}

// The mark is kept on the wire, not on the row. It fails only where wire_at finds no wire for the
// row.
bool KRN_TX_SIGNAL_NODES::set_node_invalid(int row, bool on)
{
  KRN_WIRE* wire = wire_at(row);
  if (!wire)
    return false;
  wire->invalid = on;
  return true;
}

bool KRN_TX_SIGNAL_NODES::is_node_marked_invalid(int row) const
{
  KRN_WIRE* wire = wire_at(row);
  return wire && wire->invalid;
}

// ---------------------------------------------------------------- signal set

bool KRN_TX_SIGNAL_SET::is_clock_post_fitting() const { return get_int_value(CLOCK_POST_FITTING_KEY, 0) != 0; }

bool KRN_TX_SIGNAL_SET::set_clock(const char* name, bool post_fitting)
{
  if (!data_signal_set())
    return false;
  // The name goes first, and && stops if it is refused, so a bad name leaves the stored
  // post-fitting flag as it was.
  return set_clock_name(name) && set_int_value(CLOCK_POST_FITTING_KEY, post_fitting ? 1 : 0);
}

int KRN_TX_SIGNAL_SET::get_plenwick_data_nodes_allocated() const { return get_int_value(PLENWICK_DATA_NODES_KEY, 0); }

bool KRN_TX_SIGNAL_SET::set_plenwick_data_nodes_allocated(int count)
{
  // Both 0 and KRN_MAX_NODES are allowed. A count outside that range is refused and nothing is
  // stored; it is not moved to the nearest bound. The getter makes no such check and returns the
  // stored number as it is.
  return count >= 0 && count <= KRN_MAX_NODES && set_int_value(PLENWICK_DATA_NODES_KEY, count);
}

int KRN_TX_SIGNAL_SET::get_plenwick_trigger_nodes_allocated() const
{
  return get_int_value(PLENWICK_TRIGGER_NODES_KEY, 0);
}

bool KRN_TX_SIGNAL_SET::set_plenwick_trigger_nodes_allocated(int count)
{
  return count >= 0 && count <= KRN_MAX_NODES && set_int_value(PLENWICK_TRIGGER_NODES_KEY, count);
}

const char* KRN_TX_SIGNAL_SET::get_assignment_value() const
{
  // Callers get a string even when no value is stored, so they need no null check. The setter
  // likewise turns null into "" before storing.
  const char* value = get_text_value(ASSIGNMENT_VALUE_KEY);
  return value ? value : "";
}

bool KRN_TX_SIGNAL_SET::set_assignment_value(const char* text)
{
  return set_text_value(ASSIGNMENT_VALUE_KEY, text ? text : "");
}

// ---------------------------------------------------------------- trigger in and out

bool KRN_TX_TRIGGER_IN_INTERFACE::is_node_post_fitting() const
{
  return m_trigger->get_int_value(TRIGGER_IN_NODE_POST_FITTING_KEY, 0) != 0;
}

bool KRN_TX_TRIGGER_IN_INTERFACE::set_node_post_fitting(bool on)
{
  return m_trigger->set_int_value(TRIGGER_IN_NODE_POST_FITTING_KEY, on ? 1 : 0);
}

// The targets are stored as one number with a bit per kind, so several can be selected at once.
// Until that number is stored, only the kind given by get_target() counts as selected.
bool KRN_TX_TRIGGER_OUT_INTERFACE::is_target_selected(int kind) const
{
  if (!is_target_kind(kind))
    return false;
  const int targets = m_trigger->get_int_value(TRIGGER_OUT_TARGETS_KEY, 1 << get_target());
  return (targets & (1 << kind)) != 0;
}

bool KRN_TX_TRIGGER_OUT_INTERFACE::select_target(int kind, bool on)
{
  if (!is_target_kind(kind))
    return false;
  // Starts from the same fallback as is_target_selected, so the first extra selection keeps the
  // target already in force instead of replacing it.
  int targets = m_trigger->get_int_value(TRIGGER_OUT_TARGETS_KEY, 1 << get_target());
  // With bits 0010 stored, switching kind 3 on gives 1010; switching kind 1 off after that gives
  // 1000. The other bits are never disturbed.
  targets = on ? targets | (1 << kind) : targets & ~(1 << kind);
  return m_trigger->set_int_value(TRIGGER_OUT_TARGETS_KEY, targets);
}

int KRN_TX_TRIGGER_OUT_INTERFACE::get_hnl_event_index() const
{
  return m_trigger->get_int_value(TRIGGER_OUT_HNL_EVENT_INDEX_KEY, 0);
}

bool KRN_TX_TRIGGER_OUT_INTERFACE::set_hnl_event_index(int index)
{
  // Only negative indexes are refused; no upper limit is checked here.
  return index >= 0 && m_trigger->set_int_value(TRIGGER_OUT_HNL_EVENT_INDEX_KEY, index);
}

// ---------------------------------------------------------------- trigger

const char* KRN_TX_TRIGGER::get_trigger_level_name(int level) const
{
  // The check also guards the default name array below, which is indexed by level. That relies on
  // the level count staying within KRN_MAX_TRIGGER_LEVELS.
  if (level < 0 || level >= get_trigger_level_count())
    return "";
  const char* stored = get_text_value(krn_flow_keys::level_name(level).c_str());
  return stored ? stored : default_level_names()[static_cast<size_t>(level)].c_str();
}

bool KRN_TX_TRIGGER::set_trigger_level_name(int level, const char* name)
{
  if (level < 0 || level >= get_trigger_level_count() || !name || !*name ||
      !krn_is_within_length(name, KRN_MAX_NAME_LENGTH))
    return false;
  // Names must differ between levels, and default names count too: level 1 can't be called
  // "condition1" while level 0 has no name of its own. Skipping the level itself lets it be given
  // its present name again. The std::string makes == compare the text, not the pointers.
  for (int other = 0; other < get_trigger_level_count(); ++other)
    if (other != level && std::string(get_trigger_level_name(other)) == name)
      return false;
  return set_text_value(krn_flow_keys::level_name(level).c_str(), name);
}

bool KRN_TX_TRIGGER::is_trigger_level_enabled(int level) const
{
  if (level < KRN_PATTERN_CONDITIONAL || level >= get_trigger_level_count())
    return false;
  // A level with no stored value counts as enabled, so only a level that was switched off reads as
  // off. Levels below KRN_PATTERN_CONDITIONAL were already answered with false.
  return get_int_value(level_enabled_key(level).c_str(), 1) != 0;
}

bool KRN_TX_TRIGGER::set_pattern_enabled(int level, bool on)
{
  if (level < KRN_PATTERN_CONDITIONAL || level >= get_trigger_level_count())
    return false;
  return set_int_value(level_enabled_key(level).c_str(), on ? 1 : 0);
}

bool KRN_TX_TRIGGER::is_storage_qualifier_port_post_fitting() const
{
  return get_int_value(STORAGE_QUALIFIER_PORT_POST_FITTING_KEY, 0) != 0;
}

bool KRN_TX_TRIGGER::set_storage_qualifier_port_post_fitting(bool on)
{
  return set_int_value(STORAGE_QUALIFIER_PORT_POST_FITTING_KEY, on ? 1 : 0);
}

void KRN_TX_TRIGGER::set_advanced_trigger_modified(int level, bool content_changed, bool modified)
{
  if (level < KRN_PATTERN_CONDITIONAL || level >= get_trigger_level_count())
    return;
  // The two flags are not stored; either one is enough to touch the trigger. When both are false,
  // setup_for_edit isn't even called, and when it gives null there is no touch.
  if ((content_changed || modified) && setup_for_edit())
    touch();
}

int KRN_TX_TRIGGER::get_used_storage_qualifier_nodes() const
{
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  if (!ss)
    return 0;
  const auto& wires = setup_view().wires;
  int count = 0;
  // Walks the wires of the signal set, not the trigger's entries, so an entry for a wire that is
  // no longer in the set isn't counted.
  for (const KRN_WIRE& wire : ss->setup().wires)
  {
    auto found = wires.find(wire.id);
    // A wire without an entry counts as used. With 5 wires and entries for 2 of them, one of those
    // with storage_enable off, the result is 3 + 1 = 4.
    if (found == wires.end() || found->second.storage_enable)
      ++count;
  }
  return count;
}

// ---------------------------------------------------------------- text forms

namespace
{
// Shared by both to_string methods. A signal set passes a null trigger, which leaves out the
// conditions part of each node line.
void append_rows(const KRN_DATA_SIGNAL_SET& ss, const KRN_ROWS& rows, const KRN_TRIGGER_SETUP* trigger,
                 std::string* out)
{
  for (const KRN_ROW& row : rows)
  {
    if (row.group)
    {
      *out += "group \"" + row.group->name + "\"\n";
      continue;
    }
    // Rows refer to wires by id. A row whose id is not found in the signal set is left out of the
    // text.
    const KRN_WIRE* wire = ss.find_wire(row.wire);
    if (!wire)
      continue;
    *out += row.member ? "  node \"" : "node \"";
    *out += wire->name + "\"";
    if (trigger)
    {
      auto found = trigger->wires.find(wire->id);
      // A wire the trigger has no entry for prints the conditions of a default KRN_WIRE_TRIGGER,
      // so every node line has one character per level.
      const KRN_WIRE_TRIGGER conditions = found == trigger->wires.end() ? KRN_WIRE_TRIGGER() : found->second;
      *out += " conditions ";
      // Each level adds '0' plus its condition value: values 0, 3 and 1 print as 031. The
      // character is a digit only for values 0 to 9.
      for (size_t level = 0; level < trigger->levels.size(); ++level)
        *out += static_cast<char>('0' + conditions.conditions[level]);
    }
    *out += "\n";
  }
}
}  // namespace

std::string KRN_DATA_SIGNAL_SET::to_string() const
{
  std::string out = "signal set \"" + m_name + "\" clock \"" + m_setup.clock_name + "\" sample depth " +
                    std::to_string(m_setup.sample_depth) + "\n";
  append_rows(*this, m_setup.rows, nullptr, &out);
  return out;
}

std::string KRN_DATA_TRIGGER::to_string(bool power_up) const
{
  // Asking for the power-up form of a trigger that has no power-up trigger gives the text of this
  // trigger instead.
  const KRN_DATA_TRIGGER* trigger = power_up && m_power_up_trigger ? m_power_up_trigger.get() : this;
  std::string out =
      "trigger \"" + trigger->m_name + "\" levels " + std::to_string(trigger->m_setup.levels.size()) + "\n";
  // Rows and conditions come from the chosen trigger, but the wires are looked up in this object's
  // signal set in both cases.
  append_rows(*m_signal_set, trigger->m_setup.rows, &trigger->m_setup, &out);
  return out;
}
