// Node lists of the editing layer.
#include <kernov/krn_tx.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>

namespace
{

// Edits the row lists that present a signal set's wires, where a row is either a group parent or a
// reference by id to a wire in a shared pool. Groups are flat: a parent is followed directly by
// rows flagged as members, and normalize restores that layout after rows are removed or moved.
// Calls on a row resolve it through rows() and wire_at, or wire_trigger_at for values kept per
// trigger, while wire_rows spreads a call on a group over its members. Inserting or deleting wires
// also updates the pool and the trigger records and renumbers the data bits. Setters report a
// change to the owning instance through touch().
bool is_parent(const KRN_ROW& r) { return r.group.has_value(); }

// Every list of a signal set: its own rows and those of each trigger and power-up trigger.
std::vector<KRN_ROWS*> all_lists(KRN_DATA_SIGNAL_SET* ss)
{
  // The pointers refer to the live lists, so callers edit the rows in place.
  std::vector<KRN_ROWS*> lists;
  lists.push_back(&ss->setup().rows);
  for (int i = 0; i < ss->get_num_triggers(); ++i)
  {
    KRN_DATA_TRIGGER* t = ss->get_trigger_at(i);
    lists.push_back(&t->setup().rows);
    if (KRN_DATA_TRIGGER* p = t->get_power_up_trigger())
      lists.push_back(&p->setup().rows);
  }
  return lists;
}

// Triggers in order, each followed by its power-up trigger if it has one. Both kinds keep their
// own map of wire records, so adding or dropping a wire has to visit both.
std::vector<KRN_DATA_TRIGGER*> all_triggers(KRN_DATA_SIGNAL_SET* ss)
{
  std::vector<KRN_DATA_TRIGGER*> out;
  for (int i = 0; i < ss->get_num_triggers(); ++i)
  {
    KRN_DATA_TRIGGER* t = ss->get_trigger_at(i);
    out.push_back(t);
    if (KRN_DATA_TRIGGER* p = t->get_power_up_trigger())
      out.push_back(p);
  }
  return out;
}

// Parent rows left without members go; member rows that follow no group become standalone.
void normalize(KRN_ROWS& rows)
{
  // Builds a new list instead of erasing in place, so the test for a following member reads the
  // input while the test for a preceding group reads the rows already kept.
  KRN_ROWS out;
  out.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
  {
    KRN_ROW r = rows[i];
    if (is_parent(r))
    {
      r.member = false;
      // A parent survives only if the very next row is a member wire. With G1, G2, a, where a is a
      // member, G1 is dropped because a parent follows it, and G2 stays.
      bool has_member = i + 1 < rows.size() && rows[i + 1].member && !is_parent(rows[i + 1]);
      if (!has_member)
        continue;
    }
    else if (r.member)
    {
      // Looking at the last kept row makes the result carry forward: once one stray member is made
      // standalone, a member right behind it no longer follows a group and becomes standalone too.
      bool follows_group = !out.empty() && (is_parent(out.back()) || out.back().member);
      if (!follows_group)
        r.member = false;
    }
    out.push_back(std::move(r));
  }
  rows.swap(out);
}

// Data bits follow the pool order of the wires that capture data.
void renumber_data_indexes(KRN_SIGNAL_SET_SETUP& setup)
{
  // Wires without the data flag get -1 and use up no number: data, trigger-only, data gives 0, -1,
  // 1. Any index set by hand is overwritten here.
  int next = 0;
  for (auto& w : setup.wires)
    w.data_index = (w.capture_type & KRN_CTYPE_DATA) ? next++ : -1;
}

// Index of the last row that belongs with this one, inclusive. A parent at row 2 with members at 3
// and 4 gives 4; a wire row, or a parent without members, gives row itself. The row must already
// be known to be valid.
int end_of_block(const KRN_ROWS& rows, int row)
{
  int last = row;
  if (is_parent(rows[static_cast<size_t>(row)]))
    while (last + 1 < static_cast<int>(rows.size()) && rows[static_cast<size_t>(last + 1)].member)
      ++last;
  return last;
}

}  // namespace

// ---------------------------------------------------------------- helpers

namespace
{
// Stores value in slot; true when that changed anything.
template <class T, class V>
bool change(T& slot, const V& value)
{
  // Equal values are not written, which lets setters skip touch() when nothing changes.
  if (slot == value)
    return false;
  slot = value;
  return true;
}
}  // namespace

// Const because it changes the instance, not this object.
void KRN_TX_SIGNAL_NODES::touch() const { m_instance->touch(); }

// Resolves a row to its wire in the shared pool, so a write through the result shows in every list
// that refers to that wire. Null for a bad row, a group parent, or an id the pool does not hold;
// callers rely on this to reject group rows.
KRN_WIRE* KRN_TX_SIGNAL_NODES::wire_at(int row) const
{
  KRN_ROWS* r = rows();
  if (!r || row < 0 || row >= static_cast<int>(r->size()))
    return nullptr;
  const KRN_ROW& x = (*r)[static_cast<size_t>(row)];
  if (is_parent(x))
    return nullptr;
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  return ss ? ss->find_wire(x.wire) : nullptr;
}

// Per-trigger settings of the row's wire, taken from the trigger that
// data_trigger_for_conditions() selects. Null when the row has no wire or there is no such
// trigger.
KRN_WIRE_TRIGGER* KRN_TX_SIGNAL_NODES::wire_trigger_at(int row) const
{
  KRN_WIRE* w = wire_at(row);
  KRN_DATA_TRIGGER* t = data_trigger_for_conditions();
  if (!w || !t)
    return nullptr;
  auto it = t->setup().wires.find(w->id);
  // A wire without a record gets a default one on first use, so getters that come through here can
  // add an entry to the map as well.
  if (it == t->setup().wires.end())
    it = t->setup().wires.emplace(w->id, KRN_WIRE_TRIGGER()).first;
  return &it->second;
}

// Turns a row into the wire rows it stands for: a wire row gives itself, a parent gives its
// members without the parent. A parent at 2 with members 3 and 4 gives {3, 4}. An invalid row
// gives an empty result, which callers treat as failure.
std::vector<int> KRN_TX_SIGNAL_NODES::wire_rows(int row) const
{
  std::vector<int> out;
  KRN_ROWS* r = rows();
  if (!r || row < 0 || row >= static_cast<int>(r->size()))
    return out;
  if (!is_parent((*r)[static_cast<size_t>(row)]))
  {
    out.push_back(row);
    return out;
  }
  int last = end_of_block(*r, row);
  for (int i = row + 1; i <= last; ++i)
    out.push_back(i);
  return out;
}

// Drops the wire from the pool, from each list and from each trigger's records, so no row is left
// pointing at a missing id. It neither renumbers data bits nor calls touch(); delete_nodes does
// both once after its loop. The signal set must exist.
bool KRN_TX_SIGNAL_NODES::remove_wire_everywhere(int wire_id)
{
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  auto& wires = ss->setup().wires;
  auto it = std::find_if(wires.begin(), wires.end(), [wire_id](const KRN_WIRE& w) { return w.id == wire_id; });
  if (it == wires.end())
    return false;
  wires.erase(it);
  for (KRN_ROWS* list : all_lists(ss))
  {
    list->erase(std::remove_if(list->begin(), list->end(),
                               [wire_id](const KRN_ROW& r) { return !is_parent(r) && r.wire == wire_id; }),
                list->end());
    // Removing the wire may have emptied a group in this list, and its parent must then go as
    // well.
    normalize(*list);
  }
  for (KRN_DATA_TRIGGER* t : all_triggers(ss))
    t->setup().wires.erase(wire_id);
  return true;
}

// ---------------------------------------------------------------- queries

int KRN_TX_SIGNAL_NODES::get_node_count() const
{
  KRN_ROWS* r = rows();
  return r ? static_cast<int>(r->size()) : 0;
}

// Index of the first row with this exact name, or -1. Group names are compared as well as wire
// names, so a group placed above a wire of the same name wins.
int KRN_TX_SIGNAL_NODES::find_node(const char* name) const
{
  if (!name)
    return -1;
  int count = get_node_count();
  for (int i = 0; i < count; ++i)
    if (std::strcmp(get_node_name(i), name) == 0)
      return i;
  return -1;
}

// The returned text belongs to the stored group or wire, so it is good only until that name
// changes or its owner goes away. A bad row gives an empty string, never null.
const char* KRN_TX_SIGNAL_NODES::get_node_name(int row) const
{
  if (!is_valid_row(row))
    return "";
  const KRN_ROW& r = (*rows())[static_cast<size_t>(row)];
  if (is_parent(r))
    return r.group->name.c_str();
  KRN_WIRE* w = wire_at(row);
  return w ? w->name.c_str() : "";
}

// Groups have no second name, so a parent row gives an empty string.
const char* KRN_TX_SIGNAL_NODES::get_node_second_name(int row) const
{
  KRN_WIRE* w = wire_at(row);
  return w ? w->second_name.c_str() : "";
}

// Unlike the name getters, this returns null when there is no alias, so callers must test before
// using the text.
const char* KRN_TX_SIGNAL_NODES::get_node_alias(int row) const
{
  if (!is_valid_row(row))
    return nullptr;
  const KRN_ROW& r = (*rows())[static_cast<size_t>(row)];
  if (is_parent(r))
    return r.group->alias ? r.group->alias->c_str() : nullptr;
  KRN_WIRE* w = wire_at(row);
  return w && w->alias ? w->alias->c_str() : nullptr;
}

// The type depends on the neighbour as well as on the row itself. For a parent followed by members
// a and b, a is a plain member and b the last member, because no member row comes after it.
int KRN_TX_SIGNAL_NODES::get_node_display_type(int row) const
{
  if (!is_valid_row(row))
    return -1;
  const KRN_ROWS& r = *rows();
  const KRN_ROW& x = r[static_cast<size_t>(row)];
  if (is_parent(x))
    return x.group->expanded ? KRN_NTYPE_GROUP_EXPANDED : KRN_NTYPE_GROUP_COLLAPSED;
  if (!x.member)
    return KRN_NTYPE_NODE;
  bool next_member = row + 1 < static_cast<int>(r.size()) && r[static_cast<size_t>(row + 1)].member;
  return next_member ? KRN_NTYPE_MEMBER : KRN_NTYPE_LAST_MEMBER;
}

// A group reports the type of its first member; a row without a wire gives 0.
KRN_DATA_SIGNAL_TYPE KRN_TX_SIGNAL_NODES::get_node_signal_type(int row) const
{
  std::vector<int> w = wire_rows(row);
  KRN_WIRE* x = w.empty() ? nullptr : wire_at(w.front());
  return x ? x->signal_type : 0;
}

// The block end minus the parent's own row is the number of members: a parent at 2 whose block
// ends at 5 has 3.
int KRN_TX_SIGNAL_NODES::get_group_member_count(int row) const
{
  if (!is_valid_row(row) || !is_parent((*rows())[static_cast<size_t>(row)]))
    return 0;
  return end_of_block(*rows(), row) - row;
}

// Walks up to the nearest parent, which is the right one because groups do not nest and members
// sit directly below their parent. Standalone rows and parents give -1.
int KRN_TX_SIGNAL_NODES::get_group_parent(int row) const
{
  if (!is_valid_row(row) || !(*rows())[static_cast<size_t>(row)].member)
    return -1;
  for (int i = row - 1; i >= 0; --i)
    if (is_parent((*rows())[static_cast<size_t>(i)]))
      return i;
  return -1;
}

// ---------------------------------------------------------------- group rows

#define KRN_GROUP_AT(row, fail)                                                                                        \
  if (!is_valid_row(row) || !is_parent((*rows())[static_cast<size_t>(row)]))                                           \
    return fail;                                                                                                       \
  KRN_GROUP& g = *(*rows())[static_cast<size_t>(row)].group

// KRN_GROUP_AT returns its second argument when the row is not a valid parent, and otherwise binds
// g to the stored group, so writes through g change the list itself.
int KRN_TX_SIGNAL_NODES::get_group_display_type(int row) const
{
  KRN_GROUP_AT(row, KRN_GTYPE_INVALID);
  return g.display_type;
}

bool KRN_TX_SIGNAL_NODES::set_group_display_type(int row, int type)
{
  // KRN_GTYPE_INVALID is what the getter returns on failure, so it is refused here as a value to
  // store.
  if (type < KRN_GTYPE_MNEMONICS || type >= KRN_GTYPE_INVALID)
    return false;
  KRN_GROUP_AT(row, false);
  if (change(g.display_type, type))
    touch();
  // True means the value was accepted, even if it was already set; only a real change calls
  // touch(). The other group setters follow the same rule.
  return true;
}

const char* KRN_TX_SIGNAL_NODES::get_group_mnemonics_table_name(int row) const
{
  KRN_GROUP_AT(row, "");
  return g.mnemonics_table.c_str();
}

bool KRN_TX_SIGNAL_NODES::set_group_mnemonics_table_name(int row, const char* name)
{
  KRN_GROUP_AT(row, false);
  // A null name is stored as empty text, which clears the table name.
  std::string n = name ? name : "";
  if (change(g.mnemonics_table, n))
    touch();
  return true;
}

bool KRN_TX_SIGNAL_NODES::get_node_lsb_to_msb(int row) const
{
  KRN_GROUP_AT(row, false);
  return g.lsb_to_msb;
}

bool KRN_TX_SIGNAL_NODES::set_node_lsb_to_msb(int row, bool lsb_to_msb)
{
  KRN_GROUP_AT(row, false);
  if (change(g.lsb_to_msb, lsb_to_msb))
    touch();
  return true;
}

int KRN_TX_SIGNAL_NODES::get_group_node_link_type(int row) const
{
  KRN_GROUP_AT(row, 0);
  return g.link_type;
}

bool KRN_TX_SIGNAL_NODES::set_group_node_link_type(int row, int type)
{
  KRN_GROUP_AT(row, false);
  if (change(g.link_type, type))
    touch();
  return true;
}

bool KRN_TX_SIGNAL_NODES::is_node_expanded(int row) const
{
  KRN_GROUP_AT(row, false);
  return g.expanded;
}

// Flipping always changes the state, so touch() needs no comparison first.
bool KRN_TX_SIGNAL_NODES::toggle_node(int row)
{
  KRN_GROUP_AT(row, false);
  g.expanded = !g.expanded;
  touch();
  return true;
}

bool KRN_TX_SIGNAL_NODES::set_group_node_name(int row, const char* name)
{
  // Null, empty and overlong names are refused before the row is looked at.
  if (!name || !*name || !krn_is_within_length(name, KRN_MAX_NODE_NAME_LENGTH))
    return false;
  KRN_GROUP_AT(row, false);
  if (change(g.name, std::string(name)))
    touch();
  return true;
}

// Gives an editing wrapper for the group's plug-in table, or null until create_plugin_table has
// made the record. The map owns the wrapper, so callers must not delete it.
KRN_TX_PLUGIN_TABLE* KRN_TX_SIGNAL_NODES::get_plugin_table(int row)
{
  KRN_GROUP_AT(row, nullptr);
  if (!g.plugin_table)
    return nullptr;
  auto& wrapper = m_plugin_tables[&*g.plugin_table];
  if (!wrapper)
    wrapper = std::make_unique<KRN_TX_PLUGIN_TABLE>(&*g.plugin_table, m_instance);
  return wrapper.get();
}

bool KRN_TX_SIGNAL_NODES::create_plugin_table(int row)
{
  KRN_GROUP_AT(row, false);
  // Calling emplace on an existing record would reset it, so a second call leaves the stored data
  // alone and still succeeds.
  if (!g.plugin_table)
  {
    g.plugin_table.emplace();
    touch();
  }
  return true;
}

#undef KRN_GROUP_AT

// ---------------------------------------------------------------- wire values

bool KRN_TX_SIGNAL_NODES::set_node_name(int row, const char* name)
{
  // Parent rows give no wire here and are refused; groups are renamed through set_group_node_name.
  // The new name shows in every list, because it is stored on the pooled wire.
  KRN_WIRE* w = wire_at(row);
  if (!w || !name || !*name || !krn_is_within_length(name, KRN_MAX_NODE_NAME_LENGTH))
    return false;
  if (change(w->name, std::string(name)))
    touch();
  return true;
}

bool KRN_TX_SIGNAL_NODES::set_node_alias(int row, const char* alias)
{
  if (!is_valid_row(row) || !krn_is_within_length(alias, KRN_MAX_NAME_LENGTH))
    return false;
  // Null and empty input both leave this without a value, which clears the alias below.
  std::optional<std::string> value;
  if (alias && *alias)
    value = std::string(alias);
  KRN_ROW& r = (*rows())[static_cast<size_t>(row)];
  // Points at the alias of the group or of the wire, so the checks and the write below serve both
  // kinds of row.
  std::optional<std::string>* slot = nullptr;
  if (is_parent(r))
    slot = &r.group->alias;
  else if (KRN_WIRE* w = wire_at(row))
    slot = &w->alias;
  if (!slot)
    return false;
  // An alias names one node or group: another one holding it refuses it.
  if (value && *slot != value && is_alias_taken(*value))
    return false;
  if (*slot != value)
  {
    *slot = value;
    touch();
  }
  return true;
}

// Compares against the wires of the whole pool but, for groups, just those in the current list.
bool KRN_TX_SIGNAL_NODES::is_alias_taken(const std::string& alias) const
{
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  if (ss)
    for (const KRN_WIRE& w : ss->setup().wires)
      if (w.alias && *w.alias == alias)
        return true;
  if (KRN_ROWS* list = rows())
    for (const KRN_ROW& r : *list)
      if (is_parent(r) && r.group->alias && *r.group->alias == alias)
        return true;
  return false;
}

// A group answers with its first member's value, even when the other members differ.
int KRN_TX_SIGNAL_NODES::get_capture_type(int row) const
{
  std::vector<int> w = wire_rows(row);
  KRN_WIRE* x = w.empty() ? nullptr : wire_at(w.front());
  return x ? x->capture_type : KRN_CTYPE_NONE;
}

bool KRN_TX_SIGNAL_NODES::set_capture_type(int row, int type)
{
  if (type < KRN_CTYPE_NONE || type > KRN_CTYPE_DATA_AND_TRIGGER)
    return false;
  std::vector<int> w = wire_rows(row);
  if (w.empty())
    return false;
  bool changed = false;
  // On a group the type goes to each member that has a wire; changed collects whether any of them
  // really differed.
  for (int r : w)
    if (KRN_WIRE* x = wire_at(r))
      if (x->capture_type != type)
      {
        x->capture_type = type;
        changed = true;
      }
  if (changed)
  {
    // Turning data capture on or off for one wire shifts the numbers of the wires behind it in the
    // pool, so the whole pool is renumbered before touch().
    renumber_data_indexes(data_signal_set()->setup());
    touch();
  }
  return true;
}

// Defines a getter and setter pair for one field. The holder argument is the lookup that turns a
// row into the record with that field. A group reads its first member and writes each member;
// without a record the getter gives type(), which is false for bool.
#define KRN_WIRE_FLAG(getter, setter, field, type, holder)                                                             \
  type KRN_TX_SIGNAL_NODES::getter(int row) const                                                                      \
  {                                                                                                                    \
    std::vector<int> w = wire_rows(row);                                                                               \
    auto* x = w.empty() ? nullptr : holder(w.front());                                                                 \
    return x ? x->field : type();                                                                                      \
  }                                                                                                                    \
  bool KRN_TX_SIGNAL_NODES::setter(int row, type value)                                                                \
  {                                                                                                                    \
    std::vector<int> w = wire_rows(row);                                                                               \
    if (w.empty())                                                                                                     \
      return false;                                                                                                    \
    bool changed = false;                                                                                              \
    for (int r : w)                                                                                                    \
      if (auto* x = holder(r))                                                                                         \
        if (x->field != value)                                                                                         \
        {                                                                                                              \
          x->field = value;                                                                                            \
          changed = true;                                                                                              \
        }                                                                                                              \
    if (changed)                                                                                                       \
      touch();                                                                                                         \
    return true;                                                                                                       \
  }

// Inversion sits on the pooled wire and so holds for all triggers, while the two enables below go
// through wire_trigger_at and can differ from trigger to trigger.
KRN_WIRE_FLAG(get_inverted, set_inverted, inverted, bool, wire_at)
KRN_WIRE_FLAG(get_storage_enable, set_storage_enable, storage_enable, bool, wire_trigger_at)
KRN_WIRE_FLAG(get_transition_enable, set_transition_enable, transition_enable, bool, wire_trigger_at)

#undef KRN_WIRE_FLAG

int KRN_TX_SIGNAL_NODES::get_tap_mode(int row) const
{
  // Like the other group reads, this takes the first member, and falls back to pre-synthesis when
  // there is no wire.
  std::vector<int> w = wire_rows(row);
  KRN_WIRE* x = w.empty() ? nullptr : wire_at(w.front());
  return x ? x->tap_mode : KRN_TAP_PRE_SYNTHESIS;
}

bool KRN_TX_SIGNAL_NODES::set_tap_mode(int row, int mode)
{
  // The two named modes are tested one by one, so no order or range of their values is assumed.
  if (mode != KRN_TAP_PRE_SYNTHESIS && mode != KRN_TAP_POST_FITTING)
    return false;
  std::vector<int> w = wire_rows(row);
  if (w.empty())
    return false;
  bool changed = false;
  for (int r : w)
    if (KRN_WIRE* x = wire_at(r))
      if (x->tap_mode != mode)
      {
        x->tap_mode = mode;
        changed = true;
      }
  if (changed)
    touch();
  return true;
}

// Reads one wire, not a group: a parent row gives -1, the same answer as a wire that captures no
// data.
int KRN_TX_SIGNAL_NODES::get_node_data_index(int row) const
{
  KRN_WIRE* w = wire_at(row);
  return w ? w->data_index : -1;
}

// Sets the index of one wire directly, with -1 meaning no data bit. The value lasts until the next
// renumbering, which a capture type change or an insertion triggers.
bool KRN_TX_SIGNAL_NODES::set_node_data_index(int row, int index)
{
  KRN_WIRE* w = wire_at(row);
  if (!w || index < -1)
    return false;
  if (change(w->data_index, index))
    touch();
  return true;
}

bool KRN_TX_SIGNAL_NODES::mark_plugin_data_node(int row, bool on)
{
  // wire_at gives null for a parent, so this mark is set wire by wire and not for a whole group.
  KRN_WIRE* w = wire_at(row);
  if (!w)
    return false;
  if (change(w->plugin_data_node, on))
    touch();
  return true;
}

bool KRN_TX_SIGNAL_NODES::mark_plugin_trigger_node(int row, bool on)
{
  KRN_WIRE* w = wire_at(row);
  if (!w)
    return false;
  if (change(w->plugin_trigger_node, on))
    touch();
  return true;
}

// ---------------------------------------------------------------- conditions

namespace
{
// Finds where a condition is stored. Levels from 0 up to level_count - 1 index the normal
// conditions; negative levels down to KRN_PATTERN_CONDITIONAL index the pattern conditions.
int8_t* condition_slot(KRN_WIRE_TRIGGER* t, int level, int level_count)
{
  if (!t)
    return nullptr;
  if (level >= 0 && level < level_count)
    return &t->conditions[static_cast<size_t>(level)];
  // Adding the count turns a negative level into an array index, so level -1 becomes
  // KRN_PATTERN_COUNT - 1.
  if (level >= KRN_PATTERN_CONDITIONAL && level < 0)
    return &t->pattern_conditions[static_cast<size_t>(level + KRN_PATTERN_COUNT)];
  return nullptr;
}
}  // namespace

// A missing trigger, an invalid row and an out-of-range level all read as disabled. A group shows
// its first member's condition.
int KRN_TX_SIGNAL_NODES::get_condition(int row, int level) const
{
  KRN_DATA_TRIGGER* t = data_trigger_for_conditions();
  std::vector<int> w = wire_rows(row);
  if (!t || w.empty())
    return KRN_COND_DISABLED;
  int8_t* slot = condition_slot(wire_trigger_at(w.front()), level, t->get_trigger_level_count());
  return slot ? static_cast<int>(*slot) : static_cast<int>(KRN_COND_DISABLED);
}

bool KRN_TX_SIGNAL_NODES::set_condition(int row, int level, int condition)
{
  KRN_DATA_TRIGGER* t = data_trigger_for_conditions();
  if (!t || condition < KRN_COND_DISABLED || condition > KRN_COND_DONT_CARE)
    return false;
  std::vector<int> w = wire_rows(row);
  if (w.empty())
    return false;
  bool changed = false;
  for (int r : w)
  {
    // Whether the level is in range does not depend on the row, so a bad level fails on the first
    // one, before anything is written.
    int8_t* slot = condition_slot(wire_trigger_at(r), level, t->get_trigger_level_count());
    if (!slot)
      return false;
    if (*slot != condition)
    {
      *slot = static_cast<int8_t>(condition);
      changed = true;
    }
  }
  if (changed)
    touch();
  return true;
}

// ---------------------------------------------------------------- structure

int KRN_TX_SIGNAL_NODES::insert_node(const char* name, KRN_DATA_SIGNAL_TYPE type, int tap_mode,
                                     bool allow_duplicate_node_name, int before, const char* second_name)
{
  // All checks come before the first change, so a refused insert uses up no wire id and leaves the
  // pool and lists as they were.
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  KRN_ROWS* list = rows();
  if (!ss || !list || !name || !*name || (tap_mode != KRN_TAP_PRE_SYNTHESIS && tap_mode != KRN_TAP_POST_FITTING) ||
      !krn_is_within_length(name, KRN_MAX_NODE_NAME_LENGTH) ||
      !krn_is_within_length(second_name, KRN_MAX_NODE_NAME_LENGTH))
    return -1;
  if (static_cast<int>(list->size()) >= KRN_MAX_ROWS || static_cast<int>(ss->setup().wires.size()) >= KRN_MAX_NODES)
    return -1;
  auto& wires = ss->setup().wires;
  const std::string_view wanted(name);
  // Duplicates are looked for in the whole pool, by exact name; the second name is not compared.
  if (!allow_duplicate_node_name &&
      std::any_of(wires.begin(), wires.end(), [wanted](const KRN_WIRE& w) { return w.name == wanted; }))
    return -1;

  KRN_WIRE wire;
  wire.id = ss->setup().next_wire_id++;
  wire.name = name;
  wire.second_name = second_name ? second_name : "";
  wire.signal_type = type;
  wire.tap_mode = tap_mode;
  wires.push_back(wire);
  // The new wire may capture data, so the indexes are assigned once it is in the pool.
  renumber_data_indexes(ss->setup());

  int count = static_cast<int>(list->size());
  // A negative position, or one past the end, means append.
  int at = (before < 0 || before > count) ? count : before;
  KRN_ROW row;
  row.wire = wire.id;
  // The new row joins a group when it pushes a member down. With parent G and members a, b,
  // inserting before row 1 or 2 puts it in the group, while inserting at the end, row 3, leaves it
  // outside.
  row.member = at < count && (*list)[static_cast<size_t>(at)].member;
  list->insert(list->begin() + at, row);
  // The other lists have their own order and grouping, so the position has no meaning there and
  // the row goes to the end.
  for (KRN_ROWS* other : all_lists(ss))
    if (other != list)
    {
      KRN_ROW appended;
      appended.wire = wire.id;
      other->push_back(appended);
    }
  // Gives each trigger a default record, so the new wire starts without settings from elsewhere.
  for (KRN_DATA_TRIGGER* t : all_triggers(ss))
    t->setup().wires[wire.id] = KRN_WIRE_TRIGGER();
  touch();
  return at;
}

// Simpler form of insert_node: no check for duplicate names, no second name and no position. The
// row goes to the end of the current list, and the triggers still get their records.
bool KRN_TX_SIGNAL_NODES::insert_node_by_name(const char* name, KRN_DATA_SIGNAL_TYPE type, int tap_mode)
{
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  KRN_ROWS* list = rows();
  if (!ss || !list || !name || !*name || !krn_is_within_length(name, KRN_MAX_NODE_NAME_LENGTH) ||
      static_cast<int>(list->size()) >= KRN_MAX_ROWS || static_cast<int>(ss->setup().wires.size()) >= KRN_MAX_NODES)
    return false;
  if (tap_mode != KRN_TAP_PRE_SYNTHESIS && tap_mode != KRN_TAP_POST_FITTING)
    return false;
  KRN_WIRE wire;
  wire.id = ss->setup().next_wire_id++;
  wire.name = name;
  wire.signal_type = type;
  wire.tap_mode = tap_mode;
  ss->setup().wires.push_back(wire);
  renumber_data_indexes(ss->setup());
  KRN_ROW row;
  row.wire = wire.id;
  list->push_back(row);
  for (KRN_DATA_TRIGGER* t : all_triggers(ss))
    t->setup().wires[wire.id] = KRN_WIRE_TRIGGER();
  touch();
  return true;
}

// Deletes a range of rows and returns how many rows this list lost. That can be more than the
// range, since a trailing parent takes its members along and an emptied group loses its parent. A
// bad range gives 0.
int KRN_TX_SIGNAL_NODES::delete_nodes(int first, int last)
{
  KRN_ROWS* list = rows();
  if (!list || first < 0 || last < first || last >= static_cast<int>(list->size()))
    return 0;
  last = end_of_block(*list, last);
  int before = static_cast<int>(list->size());
  // The ids are collected before the erase, as the rows that hold them are about to go.
  std::vector<int> wires;
  for (int i = first; i <= last; ++i)
    if (!is_parent((*list)[static_cast<size_t>(i)]))
      wires.push_back((*list)[static_cast<size_t>(i)].wire);
  list->erase(list->begin() + first, list->begin() + last + 1);
  // With parent G and members a, b, deleting rows 1 to 2 leaves G empty; it is dropped here, and
  // the call returns 3.
  normalize(*list);
  // A wire whose last row in this list went leaves every list.
  bool renumber = false;
  // Copied rows can name the same wire twice, and the set makes sure each id is handled once.
  for (int id : std::set<int>(wires.begin(), wires.end()))
  {
    // A wire that still has a copy elsewhere in this list stays in the pool and keeps its
    // settings.
    bool still_listed =
        std::any_of(list->begin(), list->end(), [id](const KRN_ROW& r) { return !is_parent(r) && r.wire == id; });
    if (!still_listed)
      renumber |= remove_wire_everywhere(id);
  }
  // Done once after the loop, since each removed wire could shift the numbers again.
  if (renumber)
    renumber_data_indexes(data_signal_set()->setup());
  int removed = before - static_cast<int>(list->size());
  if (removed > 0)
    touch();
  return removed;
}

bool KRN_TX_SIGNAL_NODES::delete_node(const char* name)
{
  // A null or unknown name gives -1 and deletes nothing. The name of a group deletes the group
  // with its members.
  int row = find_node(name);
  return row >= 0 && delete_nodes(row, row) > 0;
}

namespace
{
// The rows first..last (a trailing parent takes its members) as a block ready to insert at `at`.
bool take_block(const KRN_ROWS& list, int first, int& last, int before, bool into_group, KRN_ROWS& block)
{
  int count = static_cast<int>(list.size());
  if (first < 0 || last < first || last >= count || before < 0 || before > count)
    return false;
  // last is passed by reference, so the caller goes on with the extended range.
  last = end_of_block(list, last);
  bool has_parent = false;
  for (int i = first; i <= last; ++i)
  {
    KRN_ROW r = list[static_cast<size_t>(i)];
    if (is_parent(r))
      has_parent = true;
    else
    {
      bool parent_in_block = false;
      if (r.member)
      {
        // Looks upward, within the block only, for the parent of this member, and stops at the
        // first row that is not a member.
        for (int k = i - 1; k >= first; --k)
        {
          if (is_parent(list[static_cast<size_t>(k)]))
          {
            parent_in_block = true;
            break;
          }
          if (!list[static_cast<size_t>(k)].member)
            break;
        }
      }
      // A row whose parent travels with it stays a member. Others take the state of the target: a
      // member moved without its parent becomes standalone unless into_group is set.
      if (!parent_in_block)
        r.member = into_group;
    }
    block.push_back(std::move(r));
  }
  // Groups do not nest.
  return !(into_group && has_parent);
}

// Where a block lands: inside a group only when asked, otherwise behind the group.
int landing_row(const KRN_ROWS& list, int at, bool into_group)
{
  if (into_group)
    return at;
  int count = static_cast<int>(list.size());
  // Skips the remaining members so the block does not split a group. With G, a, b, c, where a and
  // b are members, position 1 becomes 3.
  while (at < count && list[static_cast<size_t>(at)].member)
    ++at;
  return at;
}
}  // namespace

int KRN_TX_SIGNAL_NODES::move_before_node(int first, int last, int before, bool into_group)
{
  KRN_ROWS* list = rows();
  KRN_ROWS block;
  if (!list || !take_block(*list, first, last, before, into_group, block))
    return -1;
  // A position equal to first is not caught here, because such a call can still change membership,
  // such as letting a standalone row join the group above it.
  if (before > first && before <= last + 1)
    return first;  // into itself: nothing moves
  KRN_ROWS rest;
  rest.reserve(list->size());
  for (int i = 0; i < static_cast<int>(list->size()); ++i)
    if (i < first || i > last)
      rest.push_back((*list)[static_cast<size_t>(i)]);
  // The position counts rows of the full list, but the block is already missing from rest. Moving
  // rows 1 to 2 before row 5 therefore lands at 5 - 2 = 3.
  int at = before > last ? before - static_cast<int>(block.size()) : before;
  at = landing_row(rest, at, into_group);
  rest.insert(rest.begin() + at, block.begin(), block.end());
  // Drops a group the move has emptied, and makes rows standalone again if into_group was asked
  // for where no group precedes them.
  normalize(rest);
  list->swap(rest);
  touch();
  return at;
}

// The copies carry the same wire ids, so no wire is created and a later change to a wire shows on
// the original row and on its copy.
int KRN_TX_SIGNAL_NODES::copy_before_node(int first, int last, int before, bool into_group)
{
  KRN_ROWS* list = rows();
  KRN_ROWS block;
  if (!list || !take_block(*list, first, last, before, into_group, block))
    return -1;
  // Tested after take_block, because a trailing parent brings its members and makes the block
  // larger than the range given.
  if (static_cast<int>(list->size() + block.size()) > KRN_MAX_ROWS)
    return -1;
  int at = landing_row(*list, before, into_group);
  list->insert(list->begin() + at, block.begin(), block.end());
  normalize(*list);
  touch();
  return at;
}

// Puts a new parent above a range of standalone rows. The range may hold neither parents nor
// members, which keeps groups flat and undivided.
bool KRN_TX_SIGNAL_NODES::group_node(int first, int last, int link_type)
{
  KRN_ROWS* list = rows();
  if (!list || first < 0 || last < first || last >= static_cast<int>(list->size()))
    return false;
  // The parent takes one more row, so a full list cannot be grouped.
  if (static_cast<int>(list->size()) >= KRN_MAX_ROWS)
    return false;
  for (int i = first; i <= last; ++i)
  {
    const KRN_ROW& r = (*list)[static_cast<size_t>(i)];
    if (is_parent(r) || r.member)
      return false;
  }
  // A row after the range that is a member cannot exist here: the range holds no parents.
  KRN_ROW parent;
  parent.group.emplace();
  // Read before the parent is inserted, while first still points at the first wire row. The group
  // starts out with that wire's name.
  parent.group->name = get_node_name(first);
  parent.group->link_type = link_type;
  for (int i = first; i <= last; ++i)
    (*list)[static_cast<size_t>(i)].member = true;
  list->insert(list->begin() + first, parent);
  touch();
  return true;
}

bool KRN_TX_SIGNAL_NODES::ungroup_node(int row)
{
  KRN_ROWS* list = rows();
  if (!list || !is_valid_row(row) || !is_parent((*list)[static_cast<size_t>(row)]))
    return false;
  // The end is taken while the parent is still in place, because end_of_block needs it to find the
  // members.
  int last = end_of_block(*list, row);
  // The flags must be cleared, or the rows would fall to a group right above. With G1, a, G2, b,
  // removing G2 alone would make b a member of G1.
  for (int i = row + 1; i <= last; ++i)
    (*list)[static_cast<size_t>(i)].member = false;
  list->erase(list->begin() + row);
  touch();
  return true;
}

// ---------------------------------------------------------------- plug-in table record

void KRN_TX_PLUGIN_TABLE::set_plugin_name(const char* name)
{
  // The setters of this record write straight through to the group's data and call touch() without
  // comparing, so setting the same value again also counts as a change. Null text is stored as
  // empty.
  m_data->plugin_name = name ? name : "";
  m_owner->touch();
}

void KRN_TX_PLUGIN_TABLE::set_table_name(const char* name)
{
  m_data->table_name = name ? name : "";
  m_owner->touch();
}

void KRN_TX_PLUGIN_TABLE::set_width(int width)
{
  m_data->width = width;
  m_owner->touch();
}

void KRN_TX_PLUGIN_TABLE::clear_user_options()
{
  m_data->user_options.clear();
  m_owner->touch();
}

// Appends to the end without looking for an option of the same name, so order and duplicates are
// kept as given.
void KRN_TX_PLUGIN_TABLE::add_user_option(const char* name, const char* value, char kind, const char* description)
{
  KRN_USER_OPTION o;
  o.name = name ? name : "";
  o.value = value ? value : "";
  o.kind = kind;
  o.description = description ? description : "";
  m_data->user_options.push_back(o);
  m_owner->touch();
}

bool KRN_TX_PLUGIN_TABLE::get_user_option(int i, std::string* name, std::string* value, int* kind,
                                          std::string* description) const
{
  // A bad index returns false and leaves the outputs untouched. Callers pass null for each part
  // they do not need.
  if (i < 0 || i >= get_user_option_count())
    return false;
  const KRN_USER_OPTION& o = m_data->user_options[static_cast<size_t>(i)];
  if (name)
    *name = o.name;
  if (value)
    *value = o.value;
  if (kind)
    *kind = o.kind;
  if (description)
    *description = o.description;
  return true;
}

void KRN_TX_PLUGIN_TABLE::clear_table_parameters()
{
  m_data->table_parameters.clear();
  m_owner->touch();
}

void KRN_TX_PLUGIN_TABLE::add_table_parameter(const char* name, const char* value)
{
  // Stored as a name and value pair in call order; null for either becomes empty text.
  m_data->table_parameters.emplace_back(name ? name : "", value ? value : "");
  m_owner->touch();
}

bool KRN_TX_PLUGIN_TABLE::get_table_parameter(int i, std::string* name, std::string* value) const
{
  if (i < 0 || i >= get_table_parameter_count())
    return false;
  if (name)
    *name = m_data->table_parameters[static_cast<size_t>(i)].first;
  if (value)
    *value = m_data->table_parameters[static_cast<size_t>(i)].second;
  return true;
}

void KRN_TX_PLUGIN_TABLE::set_trigger_symbol(int level, const char* symbol)
{
  // Symbols are kept just for levels that have one, so null or empty text removes the entry
  // instead of storing a blank.
  if (symbol && *symbol)
    m_data->trigger_symbols[level] = symbol;
  else
    m_data->trigger_symbols.erase(level);
  m_owner->touch();
}

const char* KRN_TX_PLUGIN_TABLE::get_trigger_symbol(int level) const
{
  // Uses find, not operator[], so asking for a level without a symbol adds no entry and gives an
  // empty string.
  auto it = m_data->trigger_symbols.find(level);
  return it == m_data->trigger_symbols.end() ? "" : it->second.c_str();
}

void KRN_TX_PLUGIN_TABLE::set_static_table_index(int index)
{
  m_data->static_table_index = index;
  m_owner->touch();
}
