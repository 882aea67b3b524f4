// The data repository objects.
#include <kernov/krn_data.h>
#include <kernov/krn_setup_file.h>

#include "krn_setting_keys.h"

#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_equation.h>
#include <fevlan/fvn_types.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace
{

// The pattern letters, either case: 0 and 1 (also written L and H), the
// edges R, F and E, and X for any value.
bool valid_pattern(const char* pattern, int width)
{
  // The length must equal the width exactly. A table of width 4 takes "01XR" but neither "01X" nor
  // "01XR0", and a null pattern is refused before strlen can read it.
  if (!pattern || static_cast<int>(std::strlen(pattern)) != width)
    return false;
  // The loop must stop at the terminator by itself, because strchr also finds the terminating zero
  // of the letter list and would accept it as a letter.
  for (const char* p = pattern; *p; ++p)
    if (!std::strchr("01XHLRFExhlrfe", *p))
      return false;
  return true;
}

std::string upper_pattern(const char* pattern)
{
  // Takes a non-null pattern; the callers check for null first. Only the case changes, so "h"
  // becomes "H" and not "1", and the two spellings of a level stay different keys in the lookup by
  // value.
  std::string out(pattern);
  for (char& c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A level letter as 0 or 1 (H is 1, L is 0); the others as they are.
char level_of(char letter) { return letter == 'H' ? '1' : letter == 'L' ? '0' : letter; }

// Two patterns collide when some value matches both ('X' matches anything).
bool patterns_overlap(const std::string& a, const std::string& b)
{
  // Both sides must be in upper case already, since a lowercase 'x' would not count as a wildcard
  // here. "1X0" and "H10" overlap: H reads as 1, X takes the 1, and the zeros agree. "R" and "1"
  // do not, because an edge equals just itself or X.
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != 'X' && b[i] != 'X' && level_of(a[i]) != level_of(b[i]))
      return false;
  return true;
}

template <class T>
T* find_by_name(const std::vector<std::unique_ptr<T>>& items, const char* name)
{
  // The comparison is exact and case-sensitive, and the first match in list order is returned. A
  // null name finds nothing, so callers may pass an optional name straight through.
  if (!name)
    return nullptr;
  for (const auto& item : items)
    if (std::strcmp(item->get_name(), name) == 0)
      return item.get();
  return nullptr;
}

template <class T>
bool name_free(const std::vector<std::unique_ptr<T>>& items, const char* name, const T* self)
{
  if (!name || !*name)
    return false;
  T* other = find_by_name(items, name);
  return other == nullptr || other == self;
}

template <class T>
bool remove_owned(std::vector<std::unique_ptr<T>>& items, const T* item)
{
  // The search compares addresses and does not dereference the argument, so a null or foreign
  // pointer simply returns false.
  auto it = std::find_if(items.begin(), items.end(), [item](const std::unique_ptr<T>& p) { return p.get() == item; });
  if (it == items.end())
    return false;
  // Erasing destroys the object, so the caller's pointer is dangling afterwards. The other objects
  // keep their addresses, since the vector holds only pointers to them, but the indexes of those
  // behind it drop by one.
  items.erase(it);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- equality of value types

bool KRN_WIRE::operator==(const KRN_WIRE& o) const
{
  // The id takes part, so two wires with the same name and settings but different ids are unequal.
  // Rows and trigger conditions refer to a wire by this id.
  return id == o.id && name == o.name && second_name == o.second_name && alias == o.alias &&
         signal_type == o.signal_type && capture_type == o.capture_type && tap_mode == o.tap_mode &&
         inverted == o.inverted && data_index == o.data_index && plugin_data_node == o.plugin_data_node &&
         plugin_trigger_node == o.plugin_trigger_node;
}

bool KRN_PLUGIN_TABLE_DATA::operator==(const KRN_PLUGIN_TABLE_DATA& o) const
{
  return plugin_name == o.plugin_name && table_name == o.table_name && width == o.width &&
         user_options == o.user_options && table_parameters == o.table_parameters &&
         trigger_symbols == o.trigger_symbols && static_table_index == o.static_table_index;
}

bool KRN_GROUP::operator==(const KRN_GROUP& o) const
{
  return name == o.name && alias == o.alias && display_type == o.display_type && mnemonics_table == o.mnemonics_table &&
         lsb_to_msb == o.lsb_to_msb && expanded == o.expanded && link_type == o.link_type && inverted == o.inverted &&
         plugin_table == o.plugin_table;
}

bool KRN_LEVEL::operator==(const KRN_LEVEL& o) const
{
  return type == o.type && advanced_expression == o.advanced_expression && tree == o.tree && pending == o.pending;
}

bool KRN_TRIGGER_SETUP::operator==(const KRN_TRIGGER_SETUP& o) const
{
  // Members are compared by hand here and in the neighbouring operators. A field added to one of
  // these structures must be added to its operator too, or setups that differ in just that field
  // will compare equal.
  return levels == o.levels && patterns == o.patterns && rows == o.rows && wires == o.wires &&
         storage_qualifier_type == o.storage_qualifier_type &&
         disable_storage_qualifier == o.disable_storage_qualifier &&
         storage_qualifier_gap_record == o.storage_qualifier_gap_record &&
         storage_qualifier_port == o.storage_qualifier_port && trigger_position == o.trigger_position &&
         flow_type == o.flow_type && segmented == o.segmented && segment_size == o.segment_size &&
         trigger_in == o.trigger_in && trigger_out == o.trigger_out && state_machine == o.state_machine &&
         state_machine_pending == o.state_machine_pending && int_values == o.int_values && text_values == o.text_values;
}

bool KRN_SIGNAL_SET_SETUP::operator==(const KRN_SIGNAL_SET_SETUP& o) const
{
  // The id counter is part of the comparison: two setups with equal wires still differ if the next
  // wire created in them would get a different id.
  return clock_name == o.clock_name && sample_depth == o.sample_depth && ram_type == o.ram_type &&
         data_nodes_allocated == o.data_nodes_allocated && trigger_nodes_allocated == o.trigger_nodes_allocated &&
         nodes_allocated == o.nodes_allocated && top_entity == o.top_entity &&
         trigger_in_enabled == o.trigger_in_enabled && trigger_out_enabled == o.trigger_out_enabled &&
         incremental_routing == o.incremental_routing && wires == o.wires && next_wire_id == o.next_wire_id &&
         rows == o.rows && int_values == o.int_values && text_values == o.text_values;
}

// ---------------------------------------------------------------- mnemonics

bool KRN_DATA_MNEMONICS_TABLE::set_name(const char* name)
{
  if (!name || !*name || !krn_is_within_length(name, KRN_MAX_NAME_LENGTH))
    return false;
  m_name = name;
  return true;
}

const char* KRN_DATA_MNEMONICS_TABLE::get_value(int entry) const
{
  if (entry < 0 || entry >= get_num_entries())
    return nullptr;
  // The pointer refers to the text inside the entry, so it is good only until the entries are
  // changed. A caller that keeps it longer has to copy the text.
  return m_entries[static_cast<size_t>(entry)].value.c_str();
}

const char* KRN_DATA_MNEMONICS_TABLE::get_value(const char* symbol) const
{
  if (!symbol)
    return nullptr;
  // The map gives the position of the entry in m_entries, which is why each change of the entries
  // must keep the maps in step.
  auto it = m_by_symbol.find(symbol);
  return it == m_by_symbol.end() ? nullptr : m_entries[static_cast<size_t>(it->second)].value.c_str();
}

const char* KRN_DATA_MNEMONICS_TABLE::get_first_symbol(int entry) const
{
  if (entry < 0 || entry >= get_num_entries())
    return nullptr;
  return m_entries[static_cast<size_t>(entry)].symbol.c_str();
}

const char* KRN_DATA_MNEMONICS_TABLE::get_first_symbol(const char* value) const
{
  if (!value)
    return nullptr;
  // Stored values are in upper case, so the value sought has to be folded the same way before it
  // can match a key.
  std::string v = upper_pattern(value);
  // An exact entry wins over one that only matches through 'X'.
  auto it = m_by_value.find(v);
  // With entries "1X" and "11" in that order, the value "11" yields the symbol of the second
  // entry, although the first one overlaps it too.
  if (it != m_by_value.end())
    return m_entries[static_cast<size_t>(it->second)].symbol.c_str();
  // A value that itself contains X stands for several values, so it is matched exactly or not at
  // all; the overlap test below would pair it with an arbitrary entry.
  if (v.find('X') != std::string::npos)
    return nullptr;
  // The first overlapping entry in table order wins, so the order of entries decides between
  // wildcards. The value "H0" reaches an entry "10" here, since the exact lookup treats H and 1 as
  // different letters.
  for (const auto& e : m_entries)
    if (patterns_overlap(e.value, v))
      return e.symbol.c_str();
  return nullptr;
}

bool KRN_DATA_MNEMONICS_TABLE::add_entry(const char* symbol, const char* pattern)
{
  // An entry needs a non-empty symbol and a pattern as wide as the table.
  if (!symbol || !*symbol || !valid_pattern(pattern, m_width))
    return false;
  std::string value = upper_pattern(pattern);
  // Symbols and values must both be unique, which keeps each map one-to-one with the entries.
  // Overlapping patterns are allowed: "1X" and "11" can stand side by side, and get_first_symbol
  // settles which one applies.
  if (m_by_symbol.count(symbol) || m_by_value.count(value))
    return false;
  // Taken before the push, the count is the position the new entry will have: 0 in an empty table,
  // 3 in a table of three.
  int index = get_num_entries();
  m_by_symbol.emplace(symbol, index);
  m_by_value.emplace(value, index);
  m_entries.push_back({symbol, value});
  return true;
}

bool KRN_DATA_MNEMONICS_TABLE::remove_entry(int entry)
{
  if (entry < 0 || entry >= get_num_entries())
    return false;
  m_entries.erase(m_entries.begin() + entry);
  // Entries behind the removed one have moved down by one, so the positions in both maps are out
  // of date and are rebuilt from scratch.
  index_entries();
  return true;
}

void KRN_DATA_MNEMONICS_TABLE::clear_entries()
{
  m_entries.clear();
  index_entries();
}

void KRN_DATA_MNEMONICS_TABLE::index_entries()
{
  // Both maps are emptied first because emplace leaves an existing key alone, so old positions
  // would otherwise survive.
  m_by_symbol.clear();
  m_by_value.clear();
  for (size_t i = 0; i < m_entries.size(); ++i)
  {
    m_by_symbol.emplace(m_entries[i].symbol, static_cast<int>(i));
    m_by_value.emplace(m_entries[i].value, static_cast<int>(i));
  }
}

void KRN_DATA_MNEMONICS_TABLE::clone(const KRN_DATA_MNEMONICS_TABLE& source)
{
  // Copies name, width and entries into this table, whose address stays the same, so pointers to
  // the table stay valid while pointers into its entries do not.
  if (&source == this)
    return;
  m_name = source.m_name;
  m_width = source.m_width;
  m_entries = source.m_entries;
  // The maps hold positions rather than pointers, so the copies fit the copied entries without a
  // rebuild.
  m_by_symbol = source.m_by_symbol;
  m_by_value = source.m_by_value;
}

KRN_DATA_MNEMONICS_TABLE* KRN_DATA_MNEMONICS::get_table(int index) const
{
  if (index < 0 || index >= get_num_tables())
    return nullptr;
  return m_tables[static_cast<size_t>(index)].get();
}

KRN_DATA_MNEMONICS_TABLE* KRN_DATA_MNEMONICS::find_table(const char* name) const
{
  return find_by_name(m_tables, name);
}

KRN_DATA_MNEMONICS_TABLE* KRN_DATA_MNEMONICS::create_table(const char* name, int width)
{
  // Returns null for an empty, overlong or already used name and for a width outside 0 to
  // KRN_MAX_BUS_WIDTH.
  if (!name || !*name || !krn_is_within_length(name, KRN_MAX_NAME_LENGTH) || find_table(name) || width < 0 ||
      width > KRN_MAX_BUS_WIDTH)
    return nullptr;
  m_tables.push_back(std::make_unique<KRN_DATA_MNEMONICS_TABLE>(name, width));
  // The table is allocated on its own, so the returned pointer survives later growth of the list
  // and ends with delete_table, an assignment to this object, or its destruction.
  return m_tables.back().get();
}

bool KRN_DATA_MNEMONICS::delete_table(KRN_DATA_MNEMONICS_TABLE* table) { return remove_owned(m_tables, table); }

KRN_DATA_MNEMONICS::KRN_DATA_MNEMONICS(const KRN_DATA_MNEMONICS& other) { *this = other; }

KRN_DATA_MNEMONICS& KRN_DATA_MNEMONICS::operator=(const KRN_DATA_MNEMONICS& other)
{
  if (&other == this)
    return *this;
  // The list owns its tables through unique_ptr, so a copy must duplicate each table. The
  // duplicates are built aside and swapped in at the end; if an allocation throws, the current
  // tables are untouched.
  std::vector<std::unique_ptr<KRN_DATA_MNEMONICS_TABLE>> tables;
  tables.reserve(other.m_tables.size());
  for (const auto& table : other.m_tables)
    tables.push_back(std::make_unique<KRN_DATA_MNEMONICS_TABLE>(*table));
  // After the swap the old tables belong to the local vector and are destroyed on return, so
  // pointers to them must not be kept across an assignment.
  m_tables.swap(tables);
  return *this;
}

bool KRN_DATA_MNEMONICS::operator==(const KRN_DATA_MNEMONICS& o) const
{
  if (m_tables.size() != o.m_tables.size())
    return false;
  // Tables are compared position by position and by content, not by address: the same tables in
  // another order are unequal.
  for (size_t i = 0; i < m_tables.size(); ++i)
    if (!(*m_tables[i] == *o.m_tables[i]))
      return false;
  return true;
}

// ---------------------------------------------------------------- trigger

KRN_DATA_TRIGGER::KRN_DATA_TRIGGER(KRN_DATA_SIGNAL_SET* signal_set, const std::string& name, bool power_up)
    : m_signal_set(signal_set), m_name(name), m_power_up(power_up)
{
}

KRN_DATA_TRIGGER::~KRN_DATA_TRIGGER() = default;

bool KRN_DATA_TRIGGER::set_name(const char* name)
{
  if (!name || !*name || !krn_is_within_length(name, KRN_MAX_NAME_LENGTH))
    return false;
  // A power-up trigger is left out of the uniqueness test because it carries the name of the
  // trigger it belongs to, and the lookup would report that trigger as a clash.
  if (m_signal_set && !m_power_up)
  {
    KRN_DATA_TRIGGER* other = m_signal_set->find_trigger(name);
    if (other && other != this)
      return false;
  }
  m_name = name;
  return true;
}

KRN_DATA_LOG* KRN_DATA_TRIGGER::get_log_at(int index) const
{
  if (index < 0 || index >= get_num_logs())
    return nullptr;
  return m_logs[static_cast<size_t>(index)].get();
}

KRN_DATA_LOG* KRN_DATA_TRIGGER::find_log(const char* name) const { return find_by_name(m_logs, name); }

KRN_DATA_LOG* KRN_DATA_TRIGGER::create_log(const char* name)
{
  std::string chosen;
  if (name && *name)
  {
    // A given name that is taken fails the call, while a missing name is generated below and so
    // cannot clash.
    if (find_log(name))
      return nullptr;
    chosen = name;
  }
  else
  {
    // The counter moves on with each try, so names already taken are skipped: if the counter is 3
    // and "log: 3" exists, the new log becomes "log: 4".
    do
      chosen = "log: " + std::to_string(m_next_log_number++);
    while (find_log(chosen.c_str()));
  }
  m_logs.push_back(std::make_unique<KRN_DATA_LOG>(this, chosen));
  return m_logs.back().get();
}

bool KRN_DATA_TRIGGER::remove_log(KRN_DATA_LOG* log)
{
  // This must be noted before the removal, which destroys the log that m_active_log may point to.
  bool was_active = log == m_active_log;
  if (!remove_owned(m_logs, log))
    return false;
  // The last remaining log takes over as the active one, or none if the list is now empty, so the
  // pointer does not refer to the destroyed log.
  if (was_active)
    m_active_log = m_logs.empty() ? nullptr : m_logs.back().get();
  return true;
}

bool KRN_DATA_TRIGGER::set_active_log(KRN_DATA_LOG* log)
{
  // Null is accepted and clears the active log; any other pointer must belong to this trigger's
  // own list.
  if (log && std::none_of(m_logs.begin(), m_logs.end(), [log](const auto& p) { return p.get() == log; }))
    return false;
  m_active_log = log;
  return true;
}

KRN_DATA_TRIGGER* KRN_DATA_TRIGGER::create_power_up_trigger()
{
  // A power-up trigger cannot have one of its own, so the nesting is one level deep.
  if (m_power_up)
    return nullptr;
  if (!m_power_up_trigger)
  {
    m_power_up_trigger = std::make_unique<KRN_DATA_TRIGGER>(m_signal_set, m_name, true);
    // The setup is copied once, at creation. From then on the two setups are edited separately,
    // and a further call returns the existing trigger without copying again.
    m_power_up_trigger->m_setup = m_setup;
  }
  return m_power_up_trigger.get();
}

void KRN_DATA_TRIGGER::set_stored_setup(const KRN_TRIGGER_SETUP& setup, uint32_t crc)
{
  // Keeps a separate copy next to the editable setup, together with its checksum. Once it is set,
  // get_advanced_trigger_expression and finalize_triggers read this copy instead of m_setup.
  m_stored = std::make_unique<KRN_TRIGGER_SETUP>(setup);
  m_crc = crc;
}

const char* KRN_DATA_TRIGGER::get_advanced_trigger_expression(int level, bool power_up) const
{
  const KRN_DATA_TRIGGER* t = this;
  // Without a power-up trigger the query falls back to this trigger, unlike the setters, which
  // fail in that case.
  if (power_up && m_power_up_trigger)
    t = m_power_up_trigger.get();
  const KRN_TRIGGER_SETUP& s = t->m_stored ? *t->m_stored : t->m_setup;
  const KRN_LEVEL* l = nullptr;
  // Levels count from 0, and the negative numbers address the storage-qualifier patterns: adding
  // KRN_PATTERN_COUNT turns -3, -2 and -1 into the indexes 0, 1 and 2 for conditional, start and
  // stop.
  if (level >= 0 && level < static_cast<int>(s.levels.size()))
    l = &s.levels[static_cast<size_t>(level)];
  else if (level >= KRN_PATTERN_CONDITIONAL && level < 0)
    l = &s.patterns[static_cast<size_t>(level + KRN_PATTERN_COUNT)];
  // An unknown level and an empty expression both give null, so the caller cannot tell them apart
  // from the result.
  if (!l || l->advanced_expression.empty())
    return nullptr;
  return l->advanced_expression.c_str();
}

bool KRN_DATA_TRIGGER::is_trigger_level_basic_condition(int level) const
{
  // A level that does not exist counts as basic, and so do the negative pattern numbers.
  if (level < 0 || level >= get_trigger_level_count())
    return true;
  return m_setup.levels[static_cast<size_t>(level)].type != KRN_LTYPE_ADVANCED;
}

namespace
{
// The trigger itself, or its power-up counterpart (null when it has none).
KRN_DATA_TRIGGER* variant(KRN_DATA_TRIGGER* trigger, bool power_up)
{
  // Asking a power-up trigger for its power-up variant gives the trigger itself. The result can be
  // null, so each setter tests it before use.
  return power_up && !trigger->is_power_up_trigger() ? trigger->get_power_up_trigger() : trigger;
}
}  // namespace

bool KRN_DATA_TRIGGER::set_segment_size(int size, bool power_up)
{
  KRN_DATA_TRIGGER* t = variant(this, power_up);
  if (!t || size < 0 || size > KRN_MAX_SAMPLE_DEPTH)
    return false;
  t->m_setup.segment_size = size;
  return true;
}

bool KRN_DATA_TRIGGER::set_trigger_type(int type, bool power_up)
{
  KRN_DATA_TRIGGER* t = variant(this, power_up);
  if (!t || (type != 0 && type != 1))
    return false;
  // Type 1 means segmented and 0 means not segmented; other values were refused above.
  t->m_setup.segmented = type == 1;
  return true;
}

bool KRN_DATA_TRIGGER::append_new_level(bool power_up)
{
  KRN_DATA_TRIGGER* t = variant(this, power_up);
  // The limit of KRN_MAX_TRIGGER_LEVELS also matters to finalize_triggers, which has one factory
  // slot per possible level and none for a level beyond them.
  if (!t || t->get_trigger_level_count() >= KRN_MAX_TRIGGER_LEVELS)
    return false;
  t->m_setup.levels.emplace_back();
  return true;
}

bool KRN_DATA_TRIGGER::set_trigger_level_cond_expr_type(int level, bool basic)
{
  if (level < 0 || level >= get_trigger_level_count())
    return false;
  int& type = m_setup.levels[static_cast<size_t>(level)].type;
  // Switching to basic leaves a level that is already basic as it is, so an OR level stays OR. A
  // level coming back from advanced becomes AND, since its earlier basic kind was overwritten.
  if (!basic)
    type = KRN_LTYPE_ADVANCED;
  else if (type == KRN_LTYPE_ADVANCED)
    type = KRN_LTYPE_BASIC_AND;
  return true;
}

bool KRN_DATA_TRIGGER::set_advanced_trigger_expression(int level, const char* text, bool power_up)
{
  KRN_DATA_TRIGGER* t = variant(this, power_up);
  const std::size_t length = text ? std::strlen(text) : 0;
  // Just the length is checked here. The syntax is left to finalize_triggers, so an unfinished
  // expression can be stored while it is being edited.
  if (!t || length > static_cast<std::size_t>(FVN_MAX_EQUATION_LENGTH))
    return false;
  KRN_LEVEL* l = nullptr;
  if (level >= 0 && level < t->get_trigger_level_count())
    l = &t->m_setup.levels[static_cast<size_t>(level)];
  else if (level >= KRN_PATTERN_CONDITIONAL && level < 0)
    l = &t->m_setup.patterns[static_cast<size_t>(level + KRN_PATTERN_COUNT)];
  if (!l)
    return false;
  // A null text clears the expression. Neither the level's type nor a factory built earlier is
  // changed by this call.
  l->advanced_expression.assign(text ? text : "", length);
  return true;
}

bool KRN_DATA_TRIGGER::set_storage_qualifier_type(int type)
{
  if (type < KRN_SQTYPE_CONTINUOUS || type >= KRN_SQTYPE_INVALID_TYPE)
    return false;
  m_setup.storage_qualifier_type = type;
  return true;
}

bool KRN_DATA_TRIGGER::finalize_triggers(std::string* error)
{
  bool all = true;
  // The stored setup is preferred when there is one, so the factories match the same text that
  // get_advanced_trigger_expression returns.
  const KRN_TRIGGER_SETUP& s = m_stored ? *m_stored : m_setup;
  for (std::size_t l = 0; l < m_factories.size(); ++l)
  {
    // Each slot is emptied first, so a level that was removed, made basic or no longer parses does
    // not keep its old factory. This also invalidates pointers handed out by
    // get_advanced_trigger_factory.
    m_factories[l].reset();
    if (l >= s.levels.size() || s.levels[l].type != KRN_LTYPE_ADVANCED)
      continue;
    std::string reason;
    // The parser fills a local factory that is moved into the slot only on success; a half-built
    // one is dropped at the end of the pass.
    auto factory = std::make_unique<FVN_ADVANCED_TRIGGER_FACTORY>();
    FVN_EQUATION_ERROR parse_error;
    if (s.levels[l].advanced_expression.empty())
      reason = "it has no condition";
    else if (!fvn_parse_equation(s.levels[l].advanced_expression, factory.get(), &parse_error))
      reason = "at character " + std::to_string(parse_error.m_position + 1) + ": " + parse_error.m_message;
    else
      m_factories[l] = std::move(factory);
    // Only the first failure is reported, but the loop goes on so that the later levels still get
    // their factories. Both the level and the character position count from 1 in the message:
    // level index 1 failing at position 4 reads "trigger level 2: at character 5: ...".
    if (!reason.empty() && all)
    {
      all = false;
      if (error)
        *error = "trigger level " + std::to_string(l + 1) + ": " + reason;
    }
  }
  if (m_power_up_trigger)
  {
    std::string power_up_error;
    // The call stands before the test of `all` on purpose: with the operands swapped, a failure in
    // the main trigger would skip building the power-up factories.
    if (!m_power_up_trigger->finalize_triggers(&power_up_error) && all)
    {
      all = false;
      if (error)
        *error = "power-up " + power_up_error;
    }
  }
  return all;
}

FVN_ADVANCED_TRIGGER_FACTORY* KRN_DATA_TRIGGER::get_advanced_trigger_factory(int level, bool power_up) const
{
  // There is no fallback here: asking for the power-up factory of a trigger without a power-up
  // trigger gives null.
  const KRN_DATA_TRIGGER* t = power_up && !m_power_up ? m_power_up_trigger.get() : this;
  if (!t || level < 0 || level >= KRN_MAX_TRIGGER_LEVELS)
    return nullptr;
  // The trigger keeps ownership. The slot is null for a basic or missing level, for one that
  // failed to parse, and until finalize_triggers has run.
  return t->m_factories[static_cast<size_t>(level)].get();
}

// ---------------------------------------------------------------- signal set

KRN_DATA_SIGNAL_SET::KRN_DATA_SIGNAL_SET(KRN_DATA_INSTANCE* instance, const std::string& name)
    : m_instance(instance), m_name(name)
{
}

bool KRN_DATA_SIGNAL_SET::set_name(const char* name)
{
  if (!krn_is_within_length(name, KRN_MAX_NAME_LENGTH))
    return false;
  if (m_instance)
  {
    // The length test above lets a null name through, and the lookup returns nothing for it, so
    // the null test can follow in the next condition.
    KRN_DATA_SIGNAL_SET* other = m_instance->find_signal_set(name);
    if (!name || !*name || (other && other != this))
      return false;
  }
  else if (!name || !*name)
    return false;
  m_name = name;
  return true;
}

// Wire ids grow with every insertion and the pool keeps insertion order, so it is sorted by id.
KRN_WIRE* KRN_DATA_SIGNAL_SET::find_wire(int id)
{
  // The binary search works only while the pool stays sorted by id, so wires have to be appended
  // with fresh ids and not inserted in the middle or reordered.
  auto it = std::lower_bound(m_setup.wires.begin(), m_setup.wires.end(), id,
                             [](const KRN_WIRE& w, int key) { return w.id < key; });
  return it != m_setup.wires.end() && it->id == id ? &*it : nullptr;
}

const KRN_WIRE* KRN_DATA_SIGNAL_SET::find_wire(int id) const
{
  // Dropping const is harmless because the other overload only reads, and the result is made const
  // again on return.
  return const_cast<KRN_DATA_SIGNAL_SET*>(this)->find_wire(id);
}

int KRN_DATA_SIGNAL_SET::get_data_wire_width() const
{
  int width = 0;
  // The width is the highest data index plus one. A wire that carries no data has index -1 and
  // adds 0, so indexes 0, -1 and 1 give a width of 2, and a set without data wires gives 0.
  for (const auto& w : m_setup.wires)
    width = std::max(width, w.data_index + 1);
  return width;
}

const KRN_WIRE* KRN_DATA_SIGNAL_SET::get_data_wire_at(int data_index) const
{
  // Negative indexes must be refused here, as -1 would otherwise match the first wire that carries
  // no data.
  if (data_index < 0)
    return nullptr;
  for (const auto& w : m_setup.wires)
    if (w.data_index == data_index)
      return &w;
  return nullptr;
}

bool KRN_DATA_SIGNAL_SET::set_sample_depth(int depth)
{
  // The last test admits powers of two, and 0 as well. For 1024 the bits of 1024 and 1023 do not
  // meet and the result is 0, while 1000 & 999 is 992 and is refused.
  if (depth < 0 || depth > KRN_MAX_SAMPLE_DEPTH || (depth & (depth - 1)) != 0)
    return false;
  m_setup.sample_depth = depth;
  return true;
}

void KRN_DATA_SIGNAL_SET::enable_trigger_in(bool on)
{
  m_setup.trigger_in_enabled = on;
  // The switch is held in the signal set and repeated in each trigger's own setup, so it is passed
  // on to the existing triggers and their power-up counterparts to keep them equal.
  for (const auto& t : m_triggers)
    for (KRN_DATA_TRIGGER* each : {t.get(), t->get_power_up_trigger()})
      if (each)
        each->setup().trigger_in.enabled = on;
}

void KRN_DATA_SIGNAL_SET::enable_trigger_out(bool on)
{
  m_setup.trigger_out_enabled = on;
  for (const auto& t : m_triggers)
    for (KRN_DATA_TRIGGER* each : {t.get(), t->get_power_up_trigger()})
      if (each)
        each->setup().trigger_out.enabled = on;
}

bool KRN_DATA_SIGNAL_SET::set_duvessa_ram_type(int type)
{
  if (type < KRN_RAM_AUTO || type > KRN_RAM_LARGE)
    return false;
  m_setup.ram_type = type;
  return true;
}

bool KRN_DATA_SIGNAL_SET::set_plenwick_data_node_size(int count)
{
  if (count < 0 || count > KRN_MAX_NODES)
    return false;
  // Kept in the general integer values under a key instead of in a field of its own, so the
  // setup's comparison covers it through int_values.
  m_setup.int_values[krn_keys::PLENWICK_DATA_NODES] = count;
  return true;
}

bool KRN_DATA_SIGNAL_SET::set_plenwick_trigger_node_size(int count)
{
  if (count < 0 || count > KRN_MAX_NODES)
    return false;
  m_setup.int_values[krn_keys::PLENWICK_TRIGGER_NODES] = count;
  return true;
}

int KRN_DATA_SIGNAL_SET::create_wire(const char* name, int capture_type, int tap_mode, const char* second_name)
{
  // Returns -1 on any refusal. The tap modes are tested one by one because their values are 0 and
  // 2, and a range test would let 1 through.
  if (!name || !*name || capture_type < KRN_CTYPE_NONE || capture_type > KRN_CTYPE_DATA_AND_TRIGGER ||
      (tap_mode != KRN_TAP_PRE_SYNTHESIS && tap_mode != KRN_TAP_POST_FITTING) ||
      static_cast<int>(m_setup.wires.size()) >= KRN_MAX_NODES)
    return -1;
  const std::string wanted(name);
  // Names are unique within the pool, and only the main name is compared, not the second name or
  // the alias.
  if (std::any_of(m_setup.wires.begin(), m_setup.wires.end(), [&](const KRN_WIRE& w) { return w.name == wanted; }))
    return -1;
  KRN_WIRE wire;
  // Ids come from a counter that only goes up here, which keeps the pool sorted for find_wire when
  // the wire is added at the end.
  wire.id = m_setup.next_wire_id++;
  wire.name = wanted;
  wire.second_name = second_name ? second_name : "";
  wire.capture_type = capture_type;
  wire.tap_mode = tap_mode;
  m_setup.wires.push_back(wire);
  // Data bits follow the pool's order, as the editing layer numbers them.
  int next = 0;
  // The data bit is set in the types DATA (1) and DATA_AND_TRIGGER (3). Wires of type data,
  // trigger and both, in that order, get the indexes 0, -1 and 1.
  for (KRN_WIRE& w : m_setup.wires)
    w.data_index = (w.capture_type & KRN_CTYPE_DATA) ? next++ : -1;
  return wire.id;
}

bool KRN_DATA_SIGNAL_SET::append(int wire_id, bool to_triggers)
{
  // Adds a row for a wire that create_wire has already put in the pool; creating a wire does not
  // list it by itself.
  if (!find_wire(wire_id) || static_cast<int>(m_setup.rows.size()) >= KRN_MAX_ROWS)
    return false;
  // Group rows are passed over, because their wire field does not name a listed wire.
  auto listed = [wire_id](const KRN_ROWS& rows)
  { return std::any_of(rows.begin(), rows.end(), [wire_id](const KRN_ROW& r) { return !r.group && r.wire == wire_id; }); };
  if (listed(m_setup.rows))
    return false;
  KRN_ROW row;
  row.wire = wire_id;
  m_setup.rows.push_back(row);
  if (to_triggers)
  {
    for (const auto& t : m_triggers)
    {
      for (KRN_DATA_TRIGGER* each : {t.get(), t->get_power_up_trigger()})
      {
        // A trigger that already lists the wire, or whose list is full, is skipped without failing
        // the call. Skipping the first kind also preserves the condition set for the wire there,
        // which the assignment below would reset.
        if (!each || listed(each->setup().rows) || static_cast<int>(each->setup().rows.size()) >= KRN_MAX_ROWS)
          continue;
        each->setup().rows.push_back(row);
        each->setup().wires[wire_id] = KRN_WIRE_TRIGGER();
      }
    }
  }
  return true;
}

KRN_DATA_TRIGGER* KRN_DATA_SIGNAL_SET::get_trigger_at(int index) const
{
  if (index < 0 || index >= get_num_triggers())
    return nullptr;
  return m_triggers[static_cast<size_t>(index)].get();
}

KRN_DATA_TRIGGER* KRN_DATA_SIGNAL_SET::find_trigger(const char* name) const { return find_by_name(m_triggers, name); }

void KRN_DATA_SIGNAL_SET::list_all_wires(KRN_TRIGGER_SETUP* setup) const
{
  // Old rows and conditions are dropped first. The new rows follow the wire pool and not the
  // signal set's own rows, so groups are not carried over, and each wire starts with a default
  // condition.
  setup->rows.clear();
  setup->wires.clear();
  for (const auto& w : m_setup.wires)
  {
    KRN_ROW row;
    row.wire = w.id;
    setup->rows.push_back(row);
    setup->wires[w.id] = KRN_WIRE_TRIGGER();
  }
}

KRN_DATA_TRIGGER* KRN_DATA_SIGNAL_SET::create_trigger(const char* name, bool with_nodes)
{
  std::string chosen;
  if (name && *name)
  {
    if (find_trigger(name))
      return nullptr;
    chosen = name;
  }
  else
  {
    // Trigger names carry a time stamp in the tool's own files; a counter serves the same purpose.
    do
      chosen = "trigger: " + std::to_string(m_next_trigger_number++);
    while (find_trigger(chosen.c_str()));
  }
  m_triggers.push_back(std::make_unique<KRN_DATA_TRIGGER>(this, chosen));
  KRN_DATA_TRIGGER* t = m_triggers.back().get();
  // Without nodes the trigger starts with a default setup, and its rows have to be added later,
  // for example by append.
  if (with_nodes)
    list_all_wires(&t->setup());
  return t;
}

bool KRN_DATA_SIGNAL_SET::remove_trigger(KRN_DATA_TRIGGER* trigger)
{
  // The instance holds a plain pointer to its active trigger, so that trigger must be replaced
  // through set_active before it can be removed.
  if (m_instance && m_instance->get_active_trigger() == trigger)
    return false;
  return remove_owned(m_triggers, trigger);
}

// ---------------------------------------------------------------- instance

KRN_DATA_INSTANCE::KRN_DATA_INSTANCE(KRN_DATA_SESSION* session, const std::string& name)
    : m_session(session), m_name(name)
{
}

bool KRN_DATA_INSTANCE::set_name(const char* name)
{
  if (!name || !*name || !krn_is_within_length(name, KRN_MAX_NAME_LENGTH))
    return false;
  if (m_session)
  {
    KRN_DATA_INSTANCE* other = m_session->find_instance(name);
    if (other && other != this)
      return false;
  }
  m_name = name;
  return true;
}

KRN_DATA_SIGNAL_SET* KRN_DATA_INSTANCE::get_signal_set_at(int index) const
{
  if (index < 0 || index >= get_num_signal_sets())
    return nullptr;
  return m_signal_sets[static_cast<size_t>(index)].get();
}

KRN_DATA_SIGNAL_SET* KRN_DATA_INSTANCE::find_signal_set(const char* name) const
{
  return find_by_name(m_signal_sets, name);
}

KRN_DATA_SIGNAL_SET* KRN_DATA_INSTANCE::create_signal_set(const char* name, bool with_trigger)
{
  std::string chosen;
  if (name && *name)
  {
    if (find_signal_set(name))
      return nullptr;
    chosen = name;
  }
  else
  {
    do
      chosen = "signal_set: " + std::to_string(m_next_signal_set_number++);
    while (find_signal_set(chosen.c_str()));
  }
  m_signal_sets.push_back(std::make_unique<KRN_DATA_SIGNAL_SET>(this, chosen));
  KRN_DATA_SIGNAL_SET* s = m_signal_sets.back().get();
  if (with_trigger)
  {
    KRN_DATA_TRIGGER* t = s->create_trigger();
    // Only the first signal set with a trigger becomes active by itself; later ones leave the
    // current choice alone. A set created without a trigger cannot be active, since set_active
    // needs both.
    if (!m_active_signal_set)
      set_active(s, t);
  }
  return s;
}

bool KRN_DATA_INSTANCE::remove_signal_set(KRN_DATA_SIGNAL_SET* signal_set)
{
  // Removing the active set would leave both active pointers dangling, so another set has to be
  // made active first.
  if (signal_set == m_active_signal_set)
    return false;
  return remove_owned(m_signal_sets, signal_set);
}

bool KRN_DATA_INSTANCE::set_active(KRN_DATA_SIGNAL_SET* signal_set, KRN_DATA_TRIGGER* trigger)
{
  // The trigger must belong to the given set, and a power-up trigger cannot be active in its own
  // right; it is reached through its main trigger.
  if (!signal_set || !trigger || trigger->get_signal_set() != signal_set || trigger->is_power_up_trigger())
    return false;
  if (std::none_of(m_signal_sets.begin(), m_signal_sets.end(),
                   [signal_set](const auto& p) { return p.get() == signal_set; }))
    return false;
  // The two pointers change together and only after all checks, so a refused call leaves the
  // former pair in place.
  m_active_signal_set = signal_set;
  m_active_trigger = trigger;
  return true;
}

// ---------------------------------------------------------------- session

KRN_DATA_SESSION::KRN_DATA_SESSION(const std::string& name) : m_name(name) {}

KRN_DATA_SESSION::~KRN_DATA_SESSION() = default;

KRN_DATA_INSTANCE* KRN_DATA_SESSION::get_instance_at(int index) const
{
  if (index < 0 || index >= get_num_instances())
    return nullptr;
  return m_instances[static_cast<size_t>(index)].get();
}

KRN_DATA_INSTANCE* KRN_DATA_SESSION::find_instance(const char* name) const { return find_by_name(m_instances, name); }

KRN_DATA_INSTANCE* KRN_DATA_SESSION::create_trovik_instance(const char* name)
{
  if (get_num_instances() >= KRN_MAX_INSTANCES)
    return nullptr;
  std::string chosen;
  if (name && *name)
  {
    if (find_instance(name) || !krn_is_within_length(name, KRN_MAX_NAME_LENGTH))
      return nullptr;
    chosen = name;
  }
  else
  {
    do
      chosen = "auto_trovik_" + std::to_string(m_next_instance_number++);
    while (find_instance(chosen.c_str()));
  }
  m_instances.push_back(std::make_unique<KRN_DATA_INSTANCE>(this, chosen));
  KRN_DATA_INSTANCE* instance = m_instances.back().get();
  // A new instance thus starts with one signal set and one trigger, both active, because no other
  // set exists yet.
  instance->create_signal_set(nullptr, true);
  return instance;
}

bool KRN_DATA_SESSION::remove_instance(KRN_DATA_INSTANCE* instance) { return remove_owned(m_instances, instance); }

int KRN_DATA_SESSION::index_of(const KRN_DATA_INSTANCE* instance) const
{
  for (size_t i = 0; i < m_instances.size(); ++i)
    if (m_instances[i].get() == instance)
      return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- manager

KRN_DATA_MANAGER* KRN_DATA_MANAGER::get_data_repository_manager()
{
  // The single manager is created on the first call, which the language makes thread-safe, and
  // lives until the program ends. Its other methods take no lock.
  static KRN_DATA_MANAGER manager;
  return &manager;
}

KRN_DATA_SESSION* KRN_DATA_MANAGER::create_session(const char* name)
{
  // Never frees a session of the same name: another document may still use it.
  return adopt(std::make_unique<KRN_DATA_SESSION>(name ? name : ""));
}

KRN_DATA_SESSION* KRN_DATA_MANAGER::open_session(const char* path, std::string* error)
{
  std::string reason;
  // A null path is passed on as an empty one. The caller's error text is written only on failure
  // and is otherwise left as it was.
  std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_file(path ? path : "", &reason);
  if (!session)
  {
    if (error)
      *error = reason;
    return nullptr;
  }
  // No search for an already open session is made here, so opening a path twice gives two
  // sessions; get_session_opened serves that check.
  return adopt(std::move(session));
}

namespace
{
QString canonical(const QString& path)
{
  QFileInfo info(path);
  // Qt returns an empty canonical path for a file that does not exist, and the absolute path then
  // stands in. For an existing file, symbolic links and ".." are resolved, so different spellings
  // compare equal.
  QString c = info.canonicalFilePath();
  return c.isEmpty() ? info.absoluteFilePath() : c;
}
}  // namespace

KRN_DATA_SESSION* KRN_DATA_MANAGER::get_session_opened(const char* path) const
{
  if (!path || !*path)
    return nullptr;
  QString wanted = canonical(QFile::decodeName(path));
  // Sessions without a name are skipped, as they have no path to compare.
  for (const auto& s : m_sessions)
    if (*s->get_name() && canonical(QFile::decodeName(s->get_name())) == wanted)
      return s.get();
  return nullptr;
}

bool KRN_DATA_MANAGER::close_session(KRN_DATA_SESSION* session) { return remove_owned(m_sessions, session); }

KRN_DATA_SESSION* KRN_DATA_MANAGER::adopt(std::unique_ptr<KRN_DATA_SESSION> session)
{
  // Moving the owner does not move the session, so its address holds however the list grows, until
  // close_session or reset destroys it.
  m_sessions.push_back(std::move(session));
  return m_sessions.back().get();
}

// Destroys the sessions with all they own, so pointers to their instances, signal sets, triggers
// and logs end here as well.
void KRN_DATA_MANAGER::reset() { m_sessions.clear(); }
