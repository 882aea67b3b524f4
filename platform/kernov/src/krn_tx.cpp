// The editing layer: session, instances with undo steps, signal sets and triggers.
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>

#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_equation.h>
#include <fileio/fio_read_file.h>
#include <fileio/fio_save_file.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include <unistd.h>

namespace
{
// State ids are unique across the process, so an id never matches a state of another instance.
unsigned long long next_state_id()
{
  // Counting starts at 0 and the value is raised before it is returned, so the first id handed out
  // is 1. Undo and redo don't draw a new id; they put back the one stored with the state.
  static unsigned long long id = 0;
  return ++id;
}

// Returns true only when the value really differs, and the setters below call touch() or
// mark_session_changed() on that result. Writing the same value again therefore leaves the state
// id alone and makes no undo step. Both arguments must have the same type T, which is why callers
// convert first, for example through text().
template <class T>
bool assign(T& slot, const T& value)
{
  if (slot == value)
    return false;
  slot = value;
  return true;
}

// A null pointer becomes the empty string, since building a std::string from null is undefined.
// Setters that pass through here treat null as "clear the value", and lookups with a null name
// search for the empty key.
std::string text(const char* s) { return s ? s : ""; }

// 256 * 1048576 = 268435456 bytes. The size check refuses what is greater, so a file of exactly
// this size is still accepted.
const qint64 MAX_EMBEDDED_FILE = qint64(256) << 20;

}  // namespace

// ---------------------------------------------------------------- signal set

KRN_ROWS* KRN_TX_SIGNAL_SET::rows() const
{
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  return ss ? &ss->setup().rows : nullptr;
}

// The active signal set is looked up on each call and not kept, so this object follows the
// instance when KRN_TX_SESSION::set_active switches to another one.
KRN_DATA_SIGNAL_SET* KRN_TX_SIGNAL_SET::data_signal_set() const
{
  return m_instance->get_data_instance()->get_active_signal_set();
}

// This is the normal trigger of the instance, even while a power-up trigger exists; the power-up
// one is reached through KRN_TX_TRIGGER::data_trigger.
KRN_DATA_TRIGGER* KRN_TX_SIGNAL_SET::data_trigger_for_conditions() const
{
  return m_instance->get_data_instance()->get_active_trigger();
}

#define KRN_SS_SETUP data_signal_set()->setup()
// The body is wrapped in do/while(0) so that a use followed by a semicolon is one statement, also
// under an if. The second argument must have exactly the type of the field, because assign()
// deduces a single T from both.
#define KRN_SS_SET(field, value)                                                                                       \
  do                                                                                                                   \
  {                                                                                                                    \
    if (assign(KRN_SS_SETUP.field, value))                                                                             \
      touch();                                                                                                         \
  } while (0)

// The pointer refers to the string held in the setup. It stops being valid when the name is
// changed or when undo or redo replaces the whole setup, so callers that need it longer must copy
// it.
const char* KRN_TX_SIGNAL_SET::get_clock_name() const { return KRN_SS_SETUP.clock_name.c_str(); }
bool KRN_TX_SIGNAL_SET::set_clock_name(const char* name)
{
  KRN_SS_SET(clock_name, text(name));
  return true;
}
int KRN_TX_SIGNAL_SET::get_sample_depth() const { return KRN_SS_SETUP.sample_depth; }

bool KRN_TX_SIGNAL_SET::set_sample_depth(int depth)
{
  // A power of two has a single bit set, so depth & (depth - 1) is 0: 1024 & 1023 = 0 passes,
  // while 1000 & 999 = 992 is refused. Zero passes as well, since 0 & -1 = 0. The negative test
  // comes first, so depth - 1 can't overflow.
  if (depth < 0 || depth > KRN_MAX_SAMPLE_DEPTH || (depth & (depth - 1)) != 0)
    return false;
  KRN_SS_SET(sample_depth, depth);
  return true;
}

int KRN_TX_SIGNAL_SET::get_ram_type() const { return KRN_SS_SETUP.ram_type; }

bool KRN_TX_SIGNAL_SET::set_ram_type(int type)
{
  if (type < KRN_RAM_AUTO || type > KRN_RAM_LARGE)
    return false;
  KRN_SS_SET(ram_type, type);
  return true;
}

int KRN_TX_SIGNAL_SET::get_data_nodes_allocated() const { return KRN_SS_SETUP.data_nodes_allocated; }

bool KRN_TX_SIGNAL_SET::set_data_nodes_allocated(int count)
{
  if (count < 0 || count > KRN_MAX_NODES)
    return false;
  KRN_SS_SET(data_nodes_allocated, count);
  return true;
}

int KRN_TX_SIGNAL_SET::get_trigger_nodes_allocated() const { return KRN_SS_SETUP.trigger_nodes_allocated; }

bool KRN_TX_SIGNAL_SET::set_trigger_nodes_allocated(int count)
{
  if (count < 0 || count > KRN_MAX_NODES)
    return false;
  KRN_SS_SET(trigger_nodes_allocated, count);
  return true;
}

bool KRN_TX_SIGNAL_SET::is_nodes_allocated() const { return KRN_SS_SETUP.nodes_allocated; }
bool KRN_TX_SIGNAL_SET::set_nodes_allocated(bool on)
{
  KRN_SS_SET(nodes_allocated, on);
  return true;
}

// An empty name is reported as null, unlike get_clock_name, which returns an empty string. A
// caller can thus tell "no top entity" by testing the pointer, but must not pass the result on
// unchecked.
const char* KRN_TX_SIGNAL_SET::get_top_entity_name() const
{
  const std::string& t = KRN_SS_SETUP.top_entity;
  return t.empty() ? nullptr : t.c_str();
}

bool KRN_TX_SIGNAL_SET::set_top_entity_name(const char* name)
{
  KRN_SS_SET(top_entity, text(name));
  return true;
}
bool KRN_TX_SIGNAL_SET::is_trigger_in_enabled() const { return KRN_SS_SETUP.trigger_in_enabled; }
bool KRN_TX_SIGNAL_SET::enable_trigger_in(bool on)
{
  KRN_SS_SET(trigger_in_enabled, on);
  return true;
}
bool KRN_TX_SIGNAL_SET::is_trigger_out_enabled() const { return KRN_SS_SETUP.trigger_out_enabled; }
bool KRN_TX_SIGNAL_SET::enable_trigger_out(bool on)
{
  KRN_SS_SET(trigger_out_enabled, on);
  return true;
}
bool KRN_TX_SIGNAL_SET::is_incremental_routing() const { return KRN_SS_SETUP.incremental_routing; }
bool KRN_TX_SIGNAL_SET::set_incremental_routing(bool on)
{
  KRN_SS_SET(incremental_routing, on);
  return true;
}

// The caller chooses what a missing name returns, so a stored value equal to absent can't be told
// apart from no value.
int KRN_TX_SIGNAL_SET::get_int_value(const char* name, int absent) const
{
  auto it = KRN_SS_SETUP.int_values.find(text(name));
  return it == KRN_SS_SETUP.int_values.end() ? absent : it->second;
}

bool KRN_TX_SIGNAL_SET::set_int_value(const char* name, int value)
{
  if (!name || !*name)
    return false;
  auto& values = KRN_SS_SETUP.int_values;
  auto it = values.find(name);
  // The missing entry is tested apart from the value. Comparing through values[name] would create
  // the entry as 0, and setting 0 for a new name would then look like no change and skip touch().
  if (it == values.end() || it->second != value)
  {
    values[name] = value;
    touch();
  }
  return true;
}

const char* KRN_TX_SIGNAL_SET::get_text_value(const char* name) const
{
  auto it = KRN_SS_SETUP.text_values.find(text(name));
  return it == KRN_SS_SETUP.text_values.end() ? nullptr : it->second.c_str();
}

// Null and the empty string mean different things here: null removes the entry, after which
// get_text_value returns null, while "" is stored as a value and is read back as "". Removing a
// name that isn't there succeeds without counting as a change.
bool KRN_TX_SIGNAL_SET::set_text_value(const char* name, const char* value)
{
  if (!name || !*name)
    return false;
  auto& values = KRN_SS_SETUP.text_values;
  auto it = values.find(name);
  if (!value)
  {
    if (it != values.end())
    {
      values.erase(it);
      touch();
    }
    return true;
  }
  if (it == values.end() || it->second != value)
  {
    values[name] = value;
    touch();
  }
  return true;
}

#undef KRN_SS_SET
#undef KRN_SS_SETUP

// ---------------------------------------------------------------- trigger

KRN_TX_TRIGGER::KRN_TX_TRIGGER(KRN_TX_INSTANCE* instance, bool power_up)
    : KRN_TX_SIGNAL_NODES(instance), m_power_up(power_up), m_trigger_in(this), m_trigger_out(this)
{
}

// The normal and the power-up view are two objects of this class that differ by m_power_up. The
// power-up trigger hangs below the active normal one, so the result is null when there is no
// active trigger or when no power-up trigger has been made for it. Whether it is enabled is not
// looked at here.
KRN_DATA_TRIGGER* KRN_TX_TRIGGER::data_trigger() const
{
  KRN_DATA_TRIGGER* t = m_instance->get_data_instance()->get_active_trigger();
  if (!t || !m_power_up)
    return t;
  return t->get_power_up_trigger();
}

KRN_ROWS* KRN_TX_TRIGGER::rows() const
{
  KRN_DATA_TRIGGER* t = data_trigger();
  return t ? &t->setup().rows : nullptr;
}

KRN_DATA_SIGNAL_SET* KRN_TX_TRIGGER::data_signal_set() const
{
  return m_instance->get_data_instance()->get_active_signal_set();
}

// Returns null when this view has no trigger behind it, and the setters turn that into false. The
// caller gets the live setup, so it must call touch() itself after changing something.
KRN_TRIGGER_SETUP* KRN_TX_TRIGGER::setup_for_edit() const
{
  KRN_DATA_TRIGGER* t = data_trigger();
  return t ? &t->setup() : nullptr;
}

const KRN_TRIGGER_SETUP& KRN_TX_TRIGGER::setup_view() const
{
  // Getters read through this shared default setup when there is no trigger, so they return
  // defaults where the setters fail. It is static because callers return references and c_str()
  // pointers into it, which would dangle with a local object.
  static const KRN_TRIGGER_SETUP empty;
  KRN_DATA_TRIGGER* t = data_trigger();
  return t ? t->setup() : empty;
}

// Switching the power-up trigger off keeps its data, so existence alone is not enough: it must
// also be enabled. The question is answered from the active normal trigger, hence both views of an
// instance give the same answer.
bool KRN_TX_TRIGGER::has_power_up_trigger() const
{
  KRN_DATA_TRIGGER* t = m_instance->get_data_instance()->get_active_trigger();
  return t && t->get_power_up_trigger() && t->is_power_up_enabled();
}

// Unlike data_trigger(), this returns null until a stored setup exists, which commit_session()
// creates. Code that needs the trigger while it is still being edited has to use data_trigger().
KRN_DATA_TRIGGER* KRN_TX_TRIGGER::get_data_trigger() const
{
  KRN_DATA_TRIGGER* t = data_trigger();
  return t && t->get_stored_setup() ? t : nullptr;
}

// One number addresses two arrays: levels from 0 upward, storage-qualifier patterns by negative
// numbers. Adding KRN_PATTERN_COUNT maps a negative number to its array index, so -1 is the last
// pattern. The pointer into levels is invalid after the level count changes.
KRN_LEVEL* KRN_TX_TRIGGER::level_slot(int level) const
{
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  if (!s)
    return nullptr;
  if (level >= 0 && level < static_cast<int>(s->levels.size()))
    return &s->levels[static_cast<size_t>(level)];
  if (level >= KRN_PATTERN_CONDITIONAL && level < 0)
    return &s->patterns[static_cast<size_t>(level + KRN_PATTERN_COUNT)];
  return nullptr;
}

int KRN_TX_TRIGGER::get_trigger_level_count() const { return static_cast<int>(setup_view().levels.size()); }

bool KRN_TX_TRIGGER::set_trigger_level_count(int count)
{
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  if (!s || count < KRN_MIN_TRIGGER_LEVELS || count > KRN_MAX_TRIGGER_LEVELS)
    return false;
  // An equal count is a success without touch(), so it adds no undo step. The limits were tested
  // before this, so the size always stays between the minimum and the maximum.
  if (static_cast<int>(s->levels.size()) == count)
    return true;
  // Shrinking drops the levels but leaves the conditions of the wires in their arrays. Going from
  // 3 levels to 1 and back to 3 would bring the old conditions of levels 1 and 2 back, so the loop
  // resets indexes 1 and 2. The old size has to be read before the resize.
  int old = static_cast<int>(s->levels.size());
  s->levels.resize(static_cast<size_t>(count));
  // Conditions of levels that come back start out disabled.
  if (count > old)
    for (auto& kv : s->wires)
      for (int l = old; l < count; ++l)
        kv.second.conditions[static_cast<size_t>(l)] = KRN_COND_DISABLED;
  touch();
  return true;
}

// At the maximum the new count is out of range, so this returns false and adds nothing. Without a
// trigger the count reads from the default setup, and the setter then fails on the missing
// trigger.
bool KRN_TX_TRIGGER::append_new_level() { return set_trigger_level_count(get_trigger_level_count() + 1); }

int KRN_TX_TRIGGER::get_trigger_level_type(int level) const
{
  // The test for level >= 0 keeps pattern numbers out, because level_slot() would accept a
  // negative number and return a pattern. Patterns have their own pair of methods below.
  KRN_LEVEL* l = level >= 0 ? level_slot(level) : nullptr;
  return l ? l->type : KRN_LTYPE_BASIC_AND;
}

bool KRN_TX_TRIGGER::set_trigger_level_type(int level, int type)
{
  KRN_LEVEL* l = level >= 0 ? level_slot(level) : nullptr;
  if (!l || type < KRN_LTYPE_BASIC_AND || type > KRN_LTYPE_ADVANCED)
    return false;
  if (assign(l->type, type))
    touch();
  return true;
}

int KRN_TX_TRIGGER::get_pattern_type(int pattern) const
{
  // Callers count patterns from 0, level_slot() expects the negative form: pattern 0 becomes
  // -KRN_PATTERN_COUNT, which level_slot() maps back to array index 0. The range is tested first,
  // since a pattern equal to KRN_PATTERN_COUNT would turn into level 0.
  KRN_LEVEL* l = pattern >= 0 && pattern < KRN_PATTERN_COUNT ? level_slot(pattern - KRN_PATTERN_COUNT) : nullptr;
  return l ? l->type : KRN_LTYPE_BASIC_AND;
}

bool KRN_TX_TRIGGER::set_pattern_type(int pattern, int type)
{
  KRN_LEVEL* l = pattern >= 0 && pattern < KRN_PATTERN_COUNT ? level_slot(pattern - KRN_PATTERN_COUNT) : nullptr;
  if (!l || type < KRN_LTYPE_BASIC_AND || type > KRN_LTYPE_ADVANCED)
    return false;
  if (assign(l->type, type))
    touch();
  return true;
}

// Takes both level numbers and negative pattern numbers. An empty expression is returned as null.
const char* KRN_TX_TRIGGER::get_advanced_trigger_expression(int level) const
{
  KRN_LEVEL* l = level_slot(level);
  return l && !l->advanced_expression.empty() ? l->advanced_expression.c_str() : nullptr;
}

// This changes the text and leaves the editor objects of the level as they are. If the level has
// such an object, the next commit_session() writes the equation made from it over this text.
bool KRN_TX_TRIGGER::set_advanced_trigger_expression(int level, const char* expression)
{
  KRN_LEVEL* l = level_slot(level);
  if (!l)
    return false;
  if (assign(l->advanced_expression, text(expression)))
    touch();
  return true;
}

KRN_TX_TREE_OBJECT* KRN_TX_TRIGGER::get_advanced_trigger_object(int level, bool create)
{
  KRN_LEVEL* l = level_slot(level);
  if (!l)
    return nullptr;
  // Without create this is a pure query: a level with no editor object returns null and nothing
  // changes. A level that already has one returns it whatever create says.
  if (!l->tree && create)
  {
    KRN_TREE_REF ref = m_instance->get_tx_session()->make_tree_ref(KRN_TREE_CHILD_TRIGGER);
    if (!ref)
      return nullptr;
    l->tree = ref;
    // The power-up trigger shares the objects of its normal trigger.
    KRN_DATA_TRIGGER* normal = m_instance->get_data_instance()->get_active_trigger();
    // The view that asks may be either of the two, so the other one is the normal trigger when
    // this is the power-up view and the power-up trigger otherwise. It can be null, and then the
    // object belongs to this level alone.
    KRN_DATA_TRIGGER* other = m_power_up ? normal : (normal ? normal->get_power_up_trigger() : nullptr);
    if (other)
    {
      // The two triggers can have different level counts, so the level may not exist on the other
      // side and is looked up with its own bound. An object that the other level already has is
      // kept, because replacing it would lose that condition.
      KRN_TRIGGER_SETUP& o = other->setup();
      KRN_LEVEL* ol =
          level >= 0 ? (level < static_cast<int>(o.levels.size()) ? &o.levels[static_cast<size_t>(level)] : nullptr)
                     : &o.patterns[static_cast<size_t>(level + KRN_PATTERN_COUNT)];
      if (ol && !ol->tree)
        ol->tree = ref;
    }
    touch();
  }
  return l->tree ? l->tree->get_object() : nullptr;
}

KRN_TX_TREE_OBJECT* KRN_TX_TRIGGER::get_state_machine(bool create)
{
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  if (!s)
    return nullptr;
  // Making the default flow changes nothing the user sees: the setup does not count as changed.
  if (!s->state_machine && create)
    s->state_machine = m_instance->get_tx_session()->make_tree_ref(KRN_TREE_CHILD_STATE_MACHINE);
  return s->state_machine ? s->state_machine->get_object() : nullptr;
}

// Writes a getter and a setter for one field. The check is an expression over the setter's
// parameter, which must be called value. The setter returns false for a missing trigger or a
// failed check, and true without touch() when the value is already set.
#define KRN_TRIGGER_VALUE(getter, setter, field, type, check)                                                          \
  type KRN_TX_TRIGGER::getter() const { return setup_view().field; }                                                   \
  bool KRN_TX_TRIGGER::setter(type value)                                                                              \
  {                                                                                                                    \
    KRN_TRIGGER_SETUP* s = setup_for_edit();                                                                           \
    if (!s || !(check))                                                                                                \
      return false;                                                                                                    \
    if (assign(s->field, value))                                                                                       \
      touch();                                                                                                         \
    return true;                                                                                                       \
  }

// The upper bound is exclusive here because KRN_SQTYPE_INVALID_TYPE is itself not a type that may
// be set. The other ranges below include their last constant.
KRN_TRIGGER_VALUE(get_storage_qualifier_type, set_storage_qualifier_type, storage_qualifier_type, int,
                  value >= KRN_SQTYPE_CONTINUOUS && value < KRN_SQTYPE_INVALID_TYPE)
KRN_TRIGGER_VALUE(get_disable_storage_qualifier, set_disable_storage_qualifier, disable_storage_qualifier, bool, true)
KRN_TRIGGER_VALUE(get_storage_qualifier_gap_record, set_storage_qualifier_gap_record, storage_qualifier_gap_record,
                  bool, true)
KRN_TRIGGER_VALUE(get_trigger_position, set_trigger_position, trigger_position, int,
                  value >= KRN_TPOS_PRE && value <= KRN_TPOS_CONTINUOUS)
KRN_TRIGGER_VALUE(get_flow_type, set_flow_type, flow_type, int,
                  value == KRN_FLOW_SEQUENTIAL || value == KRN_FLOW_STATE_BASED)
KRN_TRIGGER_VALUE(is_segmented, set_segmented, segmented, bool, true)
KRN_TRIGGER_VALUE(get_segment_size, set_segment_size, segment_size, int, value >= 0 && value <= KRN_MAX_SAMPLE_DEPTH)

#undef KRN_TRIGGER_VALUE

const char* KRN_TX_TRIGGER::get_storage_qualifier_port() const { return setup_view().storage_qualifier_port.c_str(); }

bool KRN_TX_TRIGGER::set_storage_qualifier_port(const char* name)
{
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  if (!s)
    return false;
  if (assign(s->storage_qualifier_port, text(name)))
    touch();
  return true;
}

int KRN_TX_TRIGGER::get_int_value(const char* name, int absent) const
{
  const auto& values = setup_view().int_values;
  auto it = values.find(text(name));
  return it == values.end() ? absent : it->second;
}

// A missing trigger, a null name and an empty name are refused before the map is touched. As in
// the signal set, a new entry counts as a change even when its value is 0.
bool KRN_TX_TRIGGER::set_int_value(const char* name, int value)
{
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  if (!s || !name || !*name)
    return false;
  auto it = s->int_values.find(name);
  if (it == s->int_values.end() || it->second != value)
  {
    s->int_values[name] = value;
    touch();
  }
  return true;
}

const char* KRN_TX_TRIGGER::get_text_value(const char* name) const
{
  const auto& values = setup_view().text_values;
  auto it = values.find(text(name));
  return it == values.end() ? nullptr : it->second.c_str();
}

bool KRN_TX_TRIGGER::set_text_value(const char* name, const char* value)
{
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  if (!s || !name || !*name)
    return false;
  auto it = s->text_values.find(name);
  // Null removes the entry while an empty string is stored, the same convention as
  // KRN_TX_SIGNAL_SET::set_text_value.
  if (!value)
  {
    if (it != s->text_values.end())
    {
      s->text_values.erase(it);
      touch();
    }
    return true;
  }
  if (it == s->text_values.end() || it->second != value)
  {
    s->text_values[name] = value;
    touch();
  }
  return true;
}

// Disables the conditions of wires that no longer take part in triggering, on the levels and on
// the patterns of this view's trigger. The other trigger of the instance has its own conditions,
// so it needs its own call.
void KRN_TX_TRIGGER::sync_upon_capture_type_change()
{
  KRN_TRIGGER_SETUP* s = setup_for_edit();
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  if (!s || !ss)
    return;
  bool changed = false;
  // Both are ordered by wire id: one walk over the pool finds each wire.
  const std::vector<KRN_WIRE>& pool = ss->setup().wires;
  auto w = pool.begin();
  for (auto& kv : s->wires)
  {
    // The pool position only moves forward. With pool ids 2, 5, 9 and conditions for wires 5 and
    // 7, the walk stops at 5 and handles it, then moves to 9 for wire 7, finds no match and leaves
    // its conditions alone. A pool out of id order would make wires be missed, which is why
    // attach() sorts it.
    while (w != pool.end() && w->id < kv.first)
      ++w;
    if (w == pool.end() || w->id != kv.first || (w->capture_type & KRN_CTYPE_TRIGGER))
      continue;
    // The |= must stay: unlike ||, it runs assign() for every condition even after the first
    // change was found. The type is given explicitly because the constant and the int8_t slot
    // would otherwise deduce two different types for T.
    for (auto& c : kv.second.conditions)
      changed |= assign<int8_t>(c, KRN_COND_DISABLED);
    for (auto& c : kv.second.pattern_conditions)
      changed |= assign<int8_t>(c, KRN_COND_DISABLED);
  }
  if (changed)
    touch();
}

int KRN_TX_TRIGGER::get_used_data_nodes() const
{
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  return ss ? ss->get_data_wire_width() : 0;
}

// Counts the wires whose capture type has the trigger bit, so a wire captured both as data and as
// trigger is counted here too. Whether it has an enabled condition makes no difference.
int KRN_TX_TRIGGER::get_used_trigger_nodes() const
{
  KRN_DATA_SIGNAL_SET* ss = data_signal_set();
  if (!ss)
    return 0;
  return static_cast<int>(std::count_if(ss->setup().wires.begin(), ss->setup().wires.end(),
                                        [](const KRN_WIRE& w) { return (w.capture_type & KRN_CTYPE_TRIGGER) != 0; }));
}

// ---------------------------------------------------------------- trigger in and out

#define KRN_TIO_VALUE(cls, member, getter, setter, field, type, ret, conv, check)                                      \
  ret cls::getter() const { return conv(m_trigger->setup_view().member.field); }                                       \
  bool cls::setter(type value)                                                                                         \
  {                                                                                                                    \
    KRN_TRIGGER_SETUP* s = m_trigger->setup_for_edit();                                                                \
    if (!s || !(check))                                                                                                \
      return false;                                                                                                    \
    if (assign(s->member.field, decltype(s->member.field)(value)))                                                     \
      m_trigger->touch();                                                                                              \
    return true;                                                                                                       \
  }

#define KRN_AS_IS(x) (x)
#define KRN_AS_TEXT(x) (x).c_str()
#define KRN_IN KRN_TX_TRIGGER_IN_INTERFACE
#define KRN_OUT KRN_TX_TRIGGER_OUT_INTERFACE

// In the text rows below, the check is just the pointer: null is refused, while an empty string is
// accepted and clears the name. The setter converts the value to the type of the field first, so
// that assign() compares strings and not pointers.
KRN_TIO_VALUE(KRN_IN, trigger_in, is_enabled, set_enabled, enabled, bool, bool, KRN_AS_IS, true)
KRN_TIO_VALUE(KRN_IN, trigger_in, get_source, set_source, source, int, int, KRN_AS_IS,
              value >= KRN_TIO_PIN && value <= KRN_TIO_HARD_PROCESSOR)
KRN_TIO_VALUE(KRN_IN, trigger_in, get_pin_name, set_pin_name, pin_name, const char*, const char*, KRN_AS_TEXT, value)
KRN_TIO_VALUE(KRN_IN, trigger_in, get_node_name, set_node_name, node_name, const char*, const char*, KRN_AS_TEXT, value)
KRN_TIO_VALUE(KRN_IN, trigger_in, get_source_instance, set_source_instance, source_instance, const char*, const char*,
              KRN_AS_TEXT, value)
KRN_TIO_VALUE(KRN_IN, trigger_in, get_condition, set_condition, condition, int, int, KRN_AS_IS,
              value >= KRN_COND_DISABLED && value <= KRN_COND_DONT_CARE)
KRN_TIO_VALUE(KRN_OUT, trigger_out, is_enabled, set_enabled, enabled, bool, bool, KRN_AS_IS, true)
KRN_TIO_VALUE(KRN_OUT, trigger_out, get_target, set_target, target, int, int, KRN_AS_IS,
              value >= KRN_TIO_PIN && value <= KRN_TIO_HNL_EVENT_INDEX)
KRN_TIO_VALUE(KRN_OUT, trigger_out, get_pin_name, set_pin_name, pin_name, const char*, const char*, KRN_AS_TEXT, value)
KRN_TIO_VALUE(KRN_OUT, trigger_out, get_target_instance, set_target_instance, target_instance, const char*, const char*,
              KRN_AS_TEXT, value)
KRN_TIO_VALUE(KRN_OUT, trigger_out, get_level, set_level, level, int, int, KRN_AS_IS, value == 1 || value == 2)
KRN_TIO_VALUE(KRN_OUT, trigger_out, get_latency_delay, set_latency_delay, latency_delay, int, int, KRN_AS_IS,
              value >= 0)

#undef KRN_IN
#undef KRN_OUT
#undef KRN_AS_IS
#undef KRN_AS_TEXT
#undef KRN_TIO_VALUE

// ---------------------------------------------------------------- instance

KRN_TX_INSTANCE::KRN_TX_INSTANCE(KRN_TX_SESSION* session, KRN_DATA_INSTANCE* data)
    : m_session(session), m_data(data), m_signal_set(this), m_trigger(this, false), m_power_up_trigger(this, true)
{
  // Both ids start equal, so a new instance has no difference from its saved state. An edit draws
  // a new m_state_id and leaves m_saved_state_id where it was.
  m_state_id = next_state_id();
  m_saved_state_id = m_state_id;
}

KRN_TX_INSTANCE::~KRN_TX_INSTANCE() = default;

bool KRN_TX_INSTANCE::set_name(const char* name)
{
  if (!name || !*name)
    return false;
  // The present name is compared first, so giving an instance its own name succeeds without
  // marking the session as changed. A new name can still be refused by the data instance. Renaming
  // counts as a session change and is not part of the undo steps.
  if (std::strcmp(name, m_data->get_name()) == 0)
    return true;
  if (!m_data->set_name(name))
    return false;
  m_session->mark_session_changed();
  return true;
}

// Every edit of the setup has to end here. Inside an open step the change is noted, so that
// end_action() keeps the state taken at the beginning; outside a step no undo state is recorded.
void KRN_TX_INSTANCE::touch()
{
  m_state_id = next_state_id();
  if (m_depth > 0)
    m_changed_in_step = true;
  else
    m_redo.clear();  // a change outside a step ends the redo history
}

// Takes full copies of the setups, not differences. Copying a setup copies its shared tree
// references, so the editor objects stay alive as long as a step refers to them, even after the
// level that used them is gone. Mnemonics are left out, since they belong to the session;
// keep_mnemonics_for_undo() adds them when needed.
KRN_TX_INSTANCE::STATE KRN_TX_INSTANCE::capture() const
{
  STATE s;
  s.signal_set = m_data->get_active_signal_set();
  s.trigger = m_data->get_active_trigger();
  if (s.signal_set)
    s.signal_set_setup = s.signal_set->setup();
  if (s.trigger)
  {
    s.trigger_setup = s.trigger->setup();
    s.power_up_enabled = s.trigger->is_power_up_enabled();
    if (KRN_DATA_TRIGGER* p = s.trigger->get_power_up_trigger())
    {
      s.has_power_up = true;
      s.power_up_setup = p->setup();
    }
  }
  s.id = m_state_id;
  return s;
}

void KRN_TX_INSTANCE::restore(const STATE& state)
{
  // Steps are cleared whenever the active signal set or trigger changes, so they match.
  if (state.signal_set && state.signal_set == m_data->get_active_signal_set())
    state.signal_set->setup() = state.signal_set_setup;
  // The stored pointers are compared with the active objects and used after the match. The trigger
  // also has to be handled as a pair: setup first, then its power-up trigger, which may have been
  // created or dropped since the state was taken.
  if (state.trigger && state.trigger == m_data->get_active_trigger())
  {
    state.trigger->setup() = state.trigger_setup;
    // Read before anything is restored, since the comparison below decides whether the rows of the
    // session index have to be rebuilt.
    const bool was_enabled = state.trigger->is_power_up_enabled();
    KRN_DATA_TRIGGER* power_up = state.trigger->get_power_up_trigger();
    if (state.has_power_up)
    {
      if (!power_up)
        power_up = state.trigger->create_power_up_trigger();
      power_up->setup() = state.power_up_setup;
    }
    else if (power_up && power_up->get_num_logs() == 0)
      state.trigger->drop_power_up_trigger();  // made after the state; one with logs keeps them
    // Switching the power-up trigger on or off adds or removes its view.
    state.trigger->set_power_up_enabled(state.power_up_enabled);
    if (was_enabled != state.power_up_enabled)
      m_session->rebuild_index();
  }
  // The old id comes back instead of a new one being drawn. For example, a setup saved with id 5
  // and edited to 6 has id 5 again after undo, so it matches the saved id; redo brings 6 back.
  m_state_id = state.id;
}

// Most steps carry no mnemonics and leave the session's table alone. When the target has one, the
// present table is first put into current, which goes on the opposite stack; without that, a redo
// after this undo could not bring it back.
void KRN_TX_INSTANCE::restore_mnemonics(const STATE& target, STATE* current)
{
  KRN_DATA_SESSION* data = m_session->get_data_session();
  if (!target.mnemonics || data == nullptr)
    return;
  current->mnemonics = std::make_shared<const KRN_DATA_MNEMONICS>(*data->get_mnemonics());
  *data->get_mnemonics() = *target.mnemonics;
}

// Must be called inside an open step and before the mnemonics are changed, because it copies the
// table as it is now. A second call in the same step keeps the first copy. It also calls touch(),
// so the step is kept even if no setup changes; false means that nothing was recorded.
bool KRN_TX_INSTANCE::keep_mnemonics_for_undo()
{
  KRN_DATA_SESSION* data = m_session->get_data_session();
  if (m_depth == 0 || !m_before || data == nullptr)
    return false;
  if (!m_before->mnemonics)
    m_before->mnemonics = std::make_shared<const KRN_DATA_MNEMONICS>(*data->get_mnemonics());
  touch();
  return true;
}

void KRN_TX_INSTANCE::begin_action()
{
  // Steps nest: with begin, begin, end, end, the state is captured at the first begin and one undo
  // step is made at the last end. Inner calls only raise the depth.
  if (m_depth++ == 0)
  {
    m_before = std::make_unique<STATE>(capture());
    m_changed_in_step = false;
  }
}

void KRN_TX_INSTANCE::end_action()
{
  if (m_depth == 0)
    return;  // unbalanced end: nothing open
  if (--m_depth > 0)
    return;
  // A step in which nothing called touch() is dropped, so opening and closing a dialog leaves both
  // histories as they were. A kept step drops the oldest one when the limit is passed and ends the
  // redo history, whose states follow from a setup that no longer exists.
  if (m_changed_in_step && m_before)
  {
    m_undo.push_back(std::move(*m_before));
    if (static_cast<int>(m_undo.size()) > m_max_steps)
      m_undo.erase(m_undo.begin());
    m_redo.clear();
  }
  m_before.reset();
  m_changed_in_step = false;
}

bool KRN_TX_INSTANCE::undo()
{
  // Refused while a step is open, since the state held in m_before would no longer fit the setup
  // after a restore.
  if (m_depth > 0 || m_undo.empty())
    return false;
  // The present state is captured before anything is restored and becomes the redo entry.
  // Mnemonics come next, since they add the present table to that entry before it is moved.
  // Listeners are told last, when setup and both stacks are already final.
  STATE current = capture();
  STATE previous = std::move(m_undo.back());
  m_undo.pop_back();
  restore_mnemonics(previous, &current);
  restore(previous);
  m_redo.push_back(std::move(current));
  notify(false);
  return true;
}

// The mirror image of undo(). It pushes onto the undo stack without applying the limit: the entry
// takes the place of the one that undo() removed.
bool KRN_TX_INSTANCE::redo()
{
  if (m_depth > 0 || m_redo.empty())
    return false;
  STATE current = capture();
  STATE next = std::move(m_redo.back());
  m_redo.pop_back();
  restore_mnemonics(next, &current);
  restore(next);
  m_undo.push_back(std::move(current));
  notify(true);
  return true;
}

void KRN_TX_INSTANCE::set_max_undo_steps(int steps)
{
  // Zero and negative limits become 1, so the latest step can be undone in any case. Lowering the
  // limit drops the oldest steps at once.
  m_max_steps = std::max(1, steps);
  while (static_cast<int>(m_undo.size()) > m_max_steps)
    m_undo.erase(m_undo.begin());
}

// Needed when the active signal set or trigger is switched: restore() skips states of other
// objects, so old steps would be used up without bringing their setup back.
void KRN_TX_INSTANCE::clear_undo()
{
  m_undo.clear();
  m_redo.clear();
}

// Ids are counted up and not reused after a removal, so a late remove_undo_listener() with an old
// id can't hit another listener.
int KRN_TX_INSTANCE::add_undo_listener(KRN_UNDO_LISTENER listener)
{
  int id = m_next_listener++;
  m_listeners.emplace_back(id, std::move(listener));
  return id;
}

void KRN_TX_INSTANCE::remove_undo_listener(int id)
{
  m_listeners.erase(
      std::remove_if(m_listeners.begin(), m_listeners.end(), [id](const auto& l) { return l.first == id; }),
      m_listeners.end());
}

void KRN_TX_INSTANCE::notify(bool redo)
{
  // A listener may remove itself while it is told.
  auto listeners = m_listeners;
  for (auto& l : listeners)
    l.second(this, redo);
}

namespace
{
// Returns the first number of the list. A missing name and an empty list both give -1, and so does
// a stored -1.
int read_named(const KRN_NAMED_INTS& map, const char* name)
{
  auto it = map.find(text(name));
  return it == map.end() || it->second.empty() ? -1 : it->second.front();
}

// Returns the stored length, not the number copied, so a caller can detect that its buffer was too
// small: with 5 stored numbers and a capacity of 3, three are copied and 5 is returned. With a
// null buffer nothing is copied and the length is returned, which allows a first call to ask for
// the size. A missing name gives -1.
int read_named(const KRN_NAMED_INTS& map, const char* name, int* values, int capacity)
{
  auto it = map.find(text(name));
  if (it == map.end())
    return -1;
  int count = static_cast<int>(it->second.size());
  if (values)
    std::copy_n(it->second.begin(), std::max(0, std::min(count, capacity)), values);
  return count;
}

// Invalid input leaves the map unchanged and is not reported. A count of 0 is valid, also with a
// null pointer: it stores an empty list, for which the single-value read returns -1 and the array
// read returns a length of 0.
void write_named(KRN_NAMED_INTS& map, const char* name, const int* values, int count)
{
  if (!name || !*name || count < 0 || (count > 0 && !values))
    return;
  map[name].assign(values, values + count);
}

std::vector<int> read_named_array(const KRN_NAMED_INTS& map, const char* name)
{
  auto it = map.find(text(name));
  return it == map.end() ? std::vector<int>() : it->second;
}
}  // namespace

int KRN_TX_INSTANCE::get_position_data(const char* name) const { return read_named(m_data->position_data(), name); }

int KRN_TX_INSTANCE::get_position_data(const char* name, int* values, int capacity) const
{
  return read_named(m_data->position_data(), name, values, capacity);
}

std::vector<int> KRN_TX_INSTANCE::get_position_data_array(const char* name) const
{
  return read_named_array(m_data->position_data(), name);
}

void KRN_TX_INSTANCE::set_position_data(const char* name, int value)
{
  write_named(m_data->position_data(), name, &value, 1);
}

void KRN_TX_INSTANCE::set_position_data(const char* name, const int* values, int count)
{
  write_named(m_data->position_data(), name, values, count);
}

bool KRN_TX_INSTANCE::update_to_current_version()
{
  // False means the instance was written by a newer version and was left alone. Being current
  // already is a success and doesn't mark the session as changed.
  if (is_newer_version())
    return false;  // never downgrade what a newer library wrote
  if (!is_current_version())
  {
    m_data->set_version(KRN_CURRENT_VERSION);
    m_session->mark_session_changed();
  }
  return true;
}

// ---------------------------------------------------------------- session

KRN_TX_SESSION::KRN_TX_SESSION(KRN_TX_TREE_OBJECT* root, bool owns_root) : m_root(root), m_owns_root(owns_root) {}

KRN_TX_SESSION::~KRN_TX_SESSION()
{
  // The order matters: closing drops the tree handles, and their destructors call into m_root to
  // delete their objects. The root may be deleted only after that.
  close_session();
  if (m_owns_root)
    delete m_root;
}

namespace
{
// Walks the stored data, not the view objects, so signal sets and triggers that aren't active are
// reached too. The power-up trigger is asked for after fn has run on its normal trigger, and is
// visited whether or not it is enabled.
void each_trigger(KRN_DATA_SESSION* data, const std::function<void(KRN_DATA_TRIGGER*)>& fn)
{
  for (int i = 0; i < data->get_num_instances(); ++i)
  {
    KRN_DATA_INSTANCE* inst = data->get_instance_at(i);
    for (int s = 0; s < inst->get_num_signal_sets(); ++s)
    {
      KRN_DATA_SIGNAL_SET* ss = inst->get_signal_set_at(s);
      for (int t = 0; t < ss->get_num_triggers(); ++t)
      {
        KRN_DATA_TRIGGER* trig = ss->get_trigger_at(t);
        fn(trig);
        if (KRN_DATA_TRIGGER* p = trig->get_power_up_trigger())
          fn(p);
      }
    }
  }
}

// The slots are passed by reference, so the callback may replace or reset them. The stored setup
// of a trigger is separate and is not visited; callers copy it and pass the copy.
void each_tree_slot(KRN_TRIGGER_SETUP& s,
                    const std::function<void(KRN_TREE_REF&, std::shared_ptr<const KRN_TREE_STORE>&)>& fn)
{
  for (auto& l : s.levels)
    fn(l.tree, l.pending);
  for (auto& l : s.patterns)
    fn(l.tree, l.pending);
  fn(s.state_machine, s.state_machine_pending);
}
}  // namespace

// The returned handle shares ownership of the object among the levels, undo steps and compiled
// copies that refer to it. For a trigger object, the last reference to go deletes it from the
// root. Null means there is no root or the root made no object.
KRN_TREE_REF KRN_TX_SESSION::make_tree_ref(int kind)
{
  if (!m_root)
    return nullptr;
  KRN_TX_TREE_OBJECT* object = m_root->create_child_object(kind);
  if (!object)
    return nullptr;
  return std::make_shared<KRN_TREE_HANDLE>(m_root, object, kind);
}

void KRN_TX_SESSION::materialize_trees()
{
  if (!m_root || !m_data)
    return;
  // Slots that point to the same stored form must share one live object again, so what was built
  // is remembered by the address of that form. Without this map, a level and its compiled copy
  // would each get a separate object.
  std::map<const KRN_TREE_STORE*, KRN_TREE_REF> made;
  auto materialize = [&](KRN_TREE_REF& tree, std::shared_ptr<const KRN_TREE_STORE>& pending)
  {
    if (!pending || tree)
      return;
    KRN_TREE_REF& ref = made[pending.get()];
    if (!ref)
    {
      KRN_TX_TREE_OBJECT* object = krn_restore_store(m_root, *pending);
      if (object)
        ref = std::make_shared<KRN_TREE_HANDLE>(m_root, object, pending->kind);
    }
    // The stored form is given up only when a live object has been made from it. If the root could
    // not create one, pending stays and the condition isn't lost.
    tree = ref;
    if (tree)
      pending.reset();
  };
  each_trigger(m_data,
               [&](KRN_DATA_TRIGGER* t)
               {
                 each_tree_slot(t->setup(), materialize);
                 // The compiled copy shares the objects of the levels it was compiled from.
                 if (t->get_stored_setup())
                 {
                   // The stored setup is not changed in place: it is copied, the trees are filled
                   // in and the copy is set again. The old checksum goes back with it, because a
                   // new one could make an unchanged trigger look recompiled.
                   KRN_TRIGGER_SETUP copy = *t->get_stored_setup();
                   const uint32_t crc = t->get_crc_value(0);
                   each_tree_slot(copy, materialize);
                   t->set_stored_setup(copy, crc);
                 }
                 // A level given its equation as text (a host building a setup) gets its
                 // objects from the compiled tree.
                 auto from_text = [&](KRN_LEVEL& level)
                 {
                   // Applies only to an advanced level that has text but neither a live nor a
                   // stored tree, so it can't overwrite what was restored above. If the text
                   // doesn't parse, or the root makes no object, the level keeps its text.
                   if (level.type != KRN_LTYPE_ADVANCED || level.tree || level.pending ||
                       level.advanced_expression.empty())
                     return;
                   FVN_ADVANCED_TRIGGER_FACTORY factory;
                   if (!fvn_parse_equation(level.advanced_expression, &factory, nullptr))
                     return;
                   KRN_TX_TREE_OBJECT* object = m_root->create_child_object(KRN_TREE_CHILD_TRIGGER);
                   if (!object)
                     return;
                   level.tree = std::make_shared<KRN_TREE_HANDLE>(m_root, object, KRN_TREE_CHILD_TRIGGER);
                   if (KRN_TX_TREE_OBJECT* result = object->create_child_object(KRN_TREE_CHILD_TRIGGER))
                     result->generate_tree(&factory);
                 };
                 for (KRN_LEVEL& level : t->setup().levels)
                   from_text(level);
                 for (KRN_LEVEL& level : t->setup().patterns)
                   from_text(level);
               });
}

// The order of the steps matters: the data is completed and sorted first, then the instances are
// made, and the trees and the index follow since they rely on both. The change counters are set to
// 0 last, so that repairs made here don't show as session changes.
bool KRN_TX_SESSION::attach(KRN_DATA_SESSION* data, bool owned_by_us)
{
  m_data = data;
  m_close_data = owned_by_us;
  // Make sure every instance has an active signal set and trigger, and the wire pool is ordered by id.
  for (int i = 0; i < data->get_num_instances(); ++i)
  {
    KRN_DATA_INSTANCE* inst = data->get_instance_at(i);
    if (inst->get_num_signal_sets() == 0)
      inst->create_signal_set(nullptr, true);
    if (!inst->get_active_signal_set())
    {
      // Reached with at least one signal set, since an empty instance got one just above. A set
      // without triggers gets its first one here.
      KRN_DATA_SIGNAL_SET* ss = inst->get_signal_set_at(0);
      KRN_DATA_TRIGGER* t = ss->get_num_triggers() ? ss->get_trigger_at(0) : ss->create_trigger();
      inst->set_active(ss, t);
    }
    for (int s = 0; s < inst->get_num_signal_sets(); ++s)
    {
      auto& wires = inst->get_signal_set_at(s)->setup().wires;
      // Sorting by id is what the single walk in sync_upon_capture_type_change() relies on. A
      // stable sort keeps wires with equal ids in the order they had.
      std::stable_sort(wires.begin(), wires.end(), [](const KRN_WIRE& a, const KRN_WIRE& b) { return a.id < b.id; });
    }
    m_instances.push_back(std::make_unique<KRN_TX_INSTANCE>(this, inst));
  }
  materialize_trees();
  rebuild_index();
  m_session_changes = m_saved_session_changes = 0;
  return true;
}

void KRN_TX_SESSION::detach()
{
  if (!m_data)
    return;
  // Undo steps go first; then live editor objects are turned back into their stored form,
  // so that a data session that stays open never refers to objects of our root.
  m_instances.clear();
  m_index.clear();
  each_trigger(m_data,
               [&](KRN_DATA_TRIGGER* t)
               {
                 // Within one trigger, the setup and its compiled copy can refer to the same
                 // object. The map gives both the same stored form, so materialize_trees() can
                 // join them to one object again.
                 std::map<KRN_TREE_HANDLE*, std::shared_ptr<const KRN_TREE_STORE>> stored;
                 auto release = [&](KRN_TRIGGER_SETUP& s)
                 {
                   each_tree_slot(s,
                                  [&](KRN_TREE_REF& tree, std::shared_ptr<const KRN_TREE_STORE>& pending)
                                  {
                                    if (!tree)
                                      return;
                                    // Storing the trees is needed only for data that stays open
                                    // after us. Data we close ourselves just drops its references,
                                    // which saves walking each tree.
                                    if (!m_close_data)
                                    {
                                      auto& st = stored[tree.get()];
                                      if (!st)
                                        st = std::make_shared<KRN_TREE_STORE>(
                                            krn_capture_store(tree->get_object(), tree->get_kind()));
                                      pending = st;
                                    }
                                    tree.reset();
                                  });
                 };
                 release(t->setup());
                 if (t->get_stored_setup())
                 {
                   KRN_TRIGGER_SETUP copy = *t->get_stored_setup();
                   uint32_t crc = t->get_crc_value(0);
                   release(copy);
                   t->set_stored_setup(copy, crc);
                 }
               });
  // Comes after the trees were released, because closing ends the data they are reached through. A
  // session handed in by the caller is left open for its owner.
  if (m_close_data)
    KRN_DATA_MANAGER::get_data_repository_manager()->close_session(m_data);
  m_data = nullptr;
  m_close_data = false;
}

bool KRN_TX_SESSION::create_session(const char* path)
{
  m_error.clear();
  if (m_data)
    return fail("a setup is already open in this session");
  KRN_DATA_SESSION* data = KRN_DATA_MANAGER::get_data_repository_manager()->create_session(path ? path : "");
  // A new setup starts with one instance. If that fails, the data session just created has to be
  // closed here, since attach() has not yet taken it over.
  if (!data->create_trovik_instance(nullptr))
  {
    KRN_DATA_MANAGER::get_data_repository_manager()->close_session(data);
    return fail("cannot create the first instance");
  }
  return attach(data, true);
}

bool KRN_TX_SESSION::open_session(const char* path)
{
  m_error.clear();
  if (m_data)
    return fail("a setup is already open in this session");
  std::string reason;
  KRN_DATA_SESSION* data = KRN_DATA_MANAGER::get_data_repository_manager()->open_session(path, &reason);
  if (!data)
    return fail(reason);
  return attach(data, true);
}

// The data session stays the caller's: closing this session turns the trees back into their stored
// form and leaves the data open. It must outlive its use here, as its address is kept.
bool KRN_TX_SESSION::open_session(KRN_DATA_SESSION* session)
{
  m_error.clear();
  if (m_data)
    return fail("a setup is already open in this session");
  if (!session)
    return fail("no session given");
  return attach(session, false);
}

bool KRN_TX_SESSION::save_session(const char* path)
{
  m_error.clear();
  if (!m_data)
    return fail("no setup is open");
  // A missing or empty path saves under the present name. A path that is given becomes the new
  // name of the session after a successful write, so later saves go there too.
  std::string target = path && *path ? path : m_data->get_name();
  if (target.empty())
    return fail("no file name given");
  std::string reason;
  // Name and saved marks are changed after the file has been written. A failed save thus leaves
  // the session modified and under its old name.
  if (!KRN_SETUP_FILE::write_file(*m_data, target, &reason))
    return fail(reason);
  m_data->set_name(target);
  for (auto& inst : m_instances)
    inst->mark_saved();
  m_saved_session_changes = m_session_changes;
  return true;
}

bool KRN_TX_SESSION::close_session()
{
  if (!m_data)
    return false;
  detach();
  return true;
}

// Changes are tracked in two places: session-wide ones by a counter, setup edits by the state id
// of each instance. Undo brings back the second kind but doesn't lower the counter.
bool KRN_TX_SESSION::is_modified() const
{
  if (m_session_changes != m_saved_session_changes)
    return true;
  return std::any_of(m_instances.begin(), m_instances.end(), [](const auto& i) { return i->is_modified(); });
}

void KRN_TX_SESSION::set_undoable_modified_flag() { mark_session_changed(); }

void KRN_TX_SESSION::clear_modified()
{
  for (auto& inst : m_instances)
    inst->mark_saved();
  m_saved_session_changes = m_session_changes;
}

// An instance with an enabled power-up trigger takes two rows. With two instances, the first
// having one, row 0 is the first instance, row 1 its power-up view and row 2 the second instance.
// Indexes held by callers can therefore shift whenever this runs, and it has to run after each
// change to instances, active triggers or the power-up switch.
void KRN_TX_SESSION::rebuild_index()
{
  m_index.clear();
  for (auto& inst : m_instances)
  {
    m_index.push_back({inst.get(), false});
    KRN_DATA_TRIGGER* t = inst->get_data_instance()->get_active_trigger();
    if (t && t->is_power_up_enabled() && t->get_power_up_trigger())
      m_index.push_back({inst.get(), true});
  }
}

// Both rows of an instance return the same object. Which of its two triggers a row means is told
// by power_up_view, which get_trigger_at() evaluates.
KRN_TX_INSTANCE* KRN_TX_SESSION::get_instance_at(int index, bool) const
{
  if (index < 0 || index >= get_num_instances())
    return nullptr;
  return m_index[static_cast<size_t>(index)].instance;
}

KRN_TX_SIGNAL_SET* KRN_TX_SESSION::get_signal_set_at(int index, bool) const
{
  KRN_TX_INSTANCE* inst = get_instance_at(index);
  return inst ? inst->get_signal_set() : nullptr;
}

KRN_TX_TRIGGER* KRN_TX_SESSION::get_trigger_at(int index, bool) const
{
  KRN_TX_INSTANCE* inst = get_instance_at(index);
  if (!inst)
    return nullptr;
  return m_index[static_cast<size_t>(index)].power_up_view ? inst->get_power_up_trigger() : inst->get_trigger();
}

KRN_DATA_LOG* KRN_TX_SESSION::get_log_at(int index, bool) const
{
  KRN_TX_TRIGGER* t = get_trigger_at(index);
  KRN_DATA_TRIGGER* d = t ? t->data_trigger() : nullptr;
  return d ? d->get_active_log() : nullptr;
}

bool KRN_TX_SESSION::is_power_up_view(int index) const
{
  return index >= 0 && index < get_num_instances() && m_index[static_cast<size_t>(index)].power_up_view;
}

// True for the normal row of an instance whose power-up trigger is enabled, and false for the
// power-up row itself. is_power_up_view() is the one that recognises that second row.
bool KRN_TX_SESSION::is_power_up_trigger(int index) const
{
  if (index < 0 || index >= get_num_instances() || m_index[static_cast<size_t>(index)].power_up_view)
    return false;
  return m_index[static_cast<size_t>(index)].instance->get_trigger()->has_power_up_trigger();
}

// Returns the normal row and skips the power-up view. The result holds until the index is rebuilt.
int KRN_TX_SESSION::get_index_of(const KRN_TX_INSTANCE* instance) const
{
  for (size_t i = 0; i < m_index.size(); ++i)
    if (m_index[i].instance == instance && !m_index[i].power_up_view)
      return static_cast<int>(i);
  return -1;
}

bool KRN_TX_SESSION::set_power_up_trigger_mode(int index, bool on)
{
  if (is_power_up_view(index))
    return false;
  KRN_TX_INSTANCE* inst = get_instance_at(index);
  KRN_DATA_TRIGGER* t = inst ? inst->get_data_instance()->get_active_trigger() : nullptr;
  if (!t)
    return false;
  if (t->is_power_up_enabled() == on)
    return true;
  // The power-up trigger is created the first time it is switched on. Switching off clears just
  // the flag, so its setup and logs are there again when it is switched on later.
  if (on && !t->get_power_up_trigger())
  {
    t->create_power_up_trigger();
    // The copy shares the normal trigger's editor objects.
  }
  t->set_power_up_enabled(on);
  rebuild_index();
  inst->touch();  // an edit of the instance, undone with its step
  return true;
}

// The row decides the direction: the normal row copies to the power-up trigger, the power-up row
// copies back. The target's whole setup is overwritten, and a power-up trigger must exist, enabled
// or not.
bool KRN_TX_SESSION::duplicate_trigger_to_other(int index)
{
  KRN_TX_INSTANCE* inst = get_instance_at(index);
  KRN_DATA_TRIGGER* normal = inst ? inst->get_data_instance()->get_active_trigger() : nullptr;
  KRN_DATA_TRIGGER* power_up = normal ? normal->get_power_up_trigger() : nullptr;
  if (!power_up)
    return false;
  bool to_power_up = !is_power_up_view(index);
  KRN_DATA_TRIGGER* from = to_power_up ? normal : power_up;
  KRN_DATA_TRIGGER* to = to_power_up ? power_up : normal;
  to->setup() = from->setup();
  bool ok = true;
  // After the copy both setups refer to the same editor objects, so each object has to carry over
  // its own part. Several slots may share one object, and the set makes sure it is told once.
  // State machine objects are passed over.
  std::set<KRN_TX_TREE_OBJECT*> done;
  each_tree_slot(to->setup(),
                 [&](KRN_TREE_REF& tree, std::shared_ptr<const KRN_TREE_STORE>&)
                 {
                   if (tree && tree->get_kind() == KRN_TREE_CHILD_TRIGGER && done.insert(tree->get_object()).second)
                     ok = tree->get_object()->duplicate_trigger(to_power_up) && ok;
                 });
  inst->touch();
  return ok;
}

int KRN_TX_SESSION::create_trovik_instance(const char* name)
{
  if (!m_data)
    return -1;
  KRN_DATA_INSTANCE* data = m_data->create_trovik_instance(name);
  if (!data)
    return -1;
  m_instances.push_back(std::make_unique<KRN_TX_INSTANCE>(this, data));
  rebuild_index();
  mark_session_changed();
  // The row is looked up after the index was rebuilt, since power-up rows of earlier instances
  // push it further down: with one instance that has two rows, the new one is row 2.
  return get_index_of(m_instances.back().get());
}

bool KRN_TX_SESSION::remove_trovik_instance(int index)
{
  if (is_power_up_view(index))
    return false;
  KRN_TX_INSTANCE* inst = get_instance_at(index);
  if (!inst)
    return false;
  // The data pointer is read first because inst is destroyed by the erase. The view object and its
  // undo states go before the data they point to, and the index still holds the old pointer until
  // it is rebuilt.
  KRN_DATA_INSTANCE* data = inst->get_data_instance();
  m_instances.erase(
      std::find_if(m_instances.begin(), m_instances.end(), [inst](const auto& p) { return p.get() == inst; }));
  m_data->remove_instance(data);
  rebuild_index();
  mark_session_changed();
  return true;
}

void KRN_TX_SESSION::remove_temporary_logs(int index, const KRN_DATA_LOG* keep)
{
  KRN_TX_TRIGGER* t = get_trigger_at(index);
  KRN_DATA_TRIGGER* d = t ? t->data_trigger() : nullptr;
  // With logging on, acquisitions are meant to be kept, so nothing is removed.
  if (!d || m_data->gui_logging())
    return;
  // Runs from the last log to the first, since a removal moves the later ones down and a forward
  // loop would skip the next. A log that is still acquiring stays, because data is being written
  // to it.
  for (int i = d->get_num_logs() - 1; i >= 0; --i)
    if (d->get_log_at(i) != keep && d->get_log_at(i)->is_global_temp() && !d->get_log_at(i)->is_acquiring_data())
      d->remove_log(d->get_log_at(i));
}

KRN_DATA_LOG* KRN_TX_SESSION::create_new_log(int index, bool replace_temporary)
{
  KRN_TX_TRIGGER* t = get_trigger_at(index);
  KRN_DATA_TRIGGER* d = t ? t->data_trigger() : nullptr;
  if (!d)
    return nullptr;
  // Without logging, the newest acquisition replaces the previous unsaved one.
  if (replace_temporary)
    remove_temporary_logs(index, nullptr);
  KRN_DATA_LOG* log = d->create_log(nullptr);
  if (!log)
    return nullptr;
  KRN_DATA_SIGNAL_SET* ss = d->get_signal_set();
  // The buffer is sized from the signal set as it is now, data width by sample depth. If it can't
  // be allocated the new log is taken out again, while temporary logs removed above are already
  // gone.
  if (!log->allocate(ss->get_data_wire_width(), ss->get_sample_depth()))
  {
    d->remove_log(log);
    return nullptr;
  }
  log->set_data_available(false);
  // With logging off the log is temporary and the next acquisition may replace it, until
  // save_to_log() clears the flag.
  log->set_global_temp(!m_data->gui_logging());
  d->set_active_log(log);
  mark_session_changed();
  return log;
}

bool KRN_TX_SESSION::remove_current_log(int index)
{
  KRN_TX_TRIGGER* t = get_trigger_at(index);
  KRN_DATA_TRIGGER* d = t ? t->data_trigger() : nullptr;
  if (!d || !d->get_active_log())
    return false;
  d->remove_log(d->get_active_log());
  mark_session_changed();
  return true;
}

bool KRN_TX_SESSION::set_active_log(int index, KRN_DATA_LOG* log)
{
  KRN_TX_TRIGGER* t = get_trigger_at(index);
  KRN_DATA_TRIGGER* d = t ? t->data_trigger() : nullptr;
  return d && d->set_active_log(log);
}

// Clearing the flag is enough to keep the log, since remove_temporary_logs() passes over logs
// without it. A log that is already kept returns false.
bool KRN_TX_SESSION::save_to_log(int index)
{
  KRN_DATA_LOG* log = get_log_at(index);
  if (!log || !log->is_global_temp())
    return false;
  log->set_global_temp(false);
  mark_session_changed();
  return true;
}

bool KRN_TX_SESSION::set_gui_logging(bool on)
{
  if (!m_data)
    return false;
  if (m_data->gui_logging() != on)
  {
    m_data->gui_logging() = on;
    mark_session_changed();
  }
  return true;
}

bool KRN_TX_SESSION::is_gui_logging_enabled() const { return m_data && m_data->gui_logging(); }

bool KRN_TX_SESSION::set_active(int index, const char* signal_set, const char* trigger, const char* log)
{
  KRN_TX_INSTANCE* inst = get_instance_at(index);
  if (!inst)
    return false;
  KRN_DATA_INSTANCE* data = inst->get_data_instance();
  // Null names mean "as it is": the active signal set, and its active trigger. For a signal set
  // other than the active one, a missing trigger name selects its first trigger. All names are
  // resolved before anything is switched, so an unknown name leaves the selection as it was.
  KRN_DATA_SIGNAL_SET* ss = signal_set ? data->find_signal_set(signal_set) : data->get_active_signal_set();
  if (!ss)
    return false;
  KRN_DATA_TRIGGER* t = nullptr;
  if (trigger)
    t = ss->find_trigger(trigger);
  else
    t = ss == data->get_active_signal_set() ? data->get_active_trigger() : ss->get_trigger_at(0);
  if (!t)
    return false;
  KRN_DATA_LOG* l = nullptr;
  if (log)
  {
    l = t->find_log(log);
    if (!l)
      return false;
  }
  bool switched = ss != data->get_active_signal_set() || t != data->get_active_trigger();
  if (switched)
  {
    data->set_active(ss, t);
    inst->clear_undo();  // steps belong to the signal set and trigger they were made on
    rebuild_index();
    mark_session_changed();
  }
  if (l)
    t->set_active_log(l);
  return true;
}

// The most specific name given decides what is removed: a log, a trigger with what belongs to it,
// or the whole signal set. A log name without a trigger name is ambiguous and returns false.
bool KRN_TX_SESSION::remove(int index, const char* signal_set, const char* trigger, const char* log)
{
  KRN_TX_INSTANCE* inst = get_instance_at(index);
  if (!inst || !signal_set)
    return false;
  KRN_DATA_INSTANCE* data = inst->get_data_instance();
  KRN_DATA_SIGNAL_SET* ss = data->find_signal_set(signal_set);
  if (!ss)
    return false;
  bool ok = false;
  if (trigger)
  {
    KRN_DATA_TRIGGER* t = ss->find_trigger(trigger);
    if (!t)
      return false;
    if (log)
    {
      KRN_DATA_LOG* l = t->find_log(log);
      // The log may belong to the power-up trigger, which has no name of its own here. Removal
      // then goes through the trigger the log reports as its owner, not through t.
      if (!l && t->get_power_up_trigger())
        l = t->get_power_up_trigger()->find_log(log);
      ok = l && l->get_trigger()->remove_log(l);
    }
    else
      ok = ss->remove_trigger(t);
  }
  else if (!log)
    ok = data->remove_signal_set(ss);
  if (ok)
    mark_session_changed();
  return ok;
}

int KRN_TX_SESSION::get_global_data(const char* name) const
{
  return m_data ? read_named(m_data->global_data(), name) : -1;
}

int KRN_TX_SESSION::get_global_data(const char* name, int* values, int capacity) const
{
  return m_data ? read_named(m_data->global_data(), name, values, capacity) : -1;
}

std::vector<int> KRN_TX_SESSION::get_global_data_array(const char* name) const
{
  return m_data ? read_named_array(m_data->global_data(), name) : std::vector<int>();
}

void KRN_TX_SESSION::set_global_data(const char* name, int value)
{
  if (m_data)
    write_named(m_data->global_data(), name, &value, 1);
}

void KRN_TX_SESSION::set_global_data(const char* name, const int* values, int count)
{
  if (m_data)
    write_named(m_data->global_data(), name, values, count);
}

// Writes a getter and a setter for one session-wide text. Without an open setup the getter returns
// an empty string, not null, and the setter does nothing.
#define KRN_SESSION_TEXT(getter, setter, field)                                                                        \
  const char* KRN_TX_SESSION::getter() const { return m_data ? m_data->field().c_str() : ""; }                         \
  void KRN_TX_SESSION::setter(const char* name)                                                                        \
  {                                                                                                                    \
    if (m_data && assign(m_data->field(), text(name)))                                                                 \
      mark_session_changed();                                                                                          \
  }

KRN_SESSION_TEXT(get_jtag_chain_name, set_jtag_chain_name, jtag_chain_name)
KRN_SESSION_TEXT(get_jtag_device_name, set_jtag_device_name, jtag_device_name)
KRN_SESSION_TEXT(get_kbf_file_name, set_kbf_file_name, kbf_file_name)

#undef KRN_SESSION_TEXT

bool KRN_TX_SESSION::embed_kbf_file(const char* path, const char* name)
{
  m_error.clear();
  if (!m_data || !path || !*path)
    return fail("no file given");
  // Never waits on a FIFO or a device (the rule for every reader).
  std::string reason;
  const int fd = fio_open_for_reading(path, &reason);
  QFile file;
  if (fd < 0)
    return fail("cannot read " + std::string(path) + ": " + reason);
  // With AutoCloseHandle the QFile takes over the descriptor and closes it on each return below.
  // If the open fails it has not taken it over.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
  {
    ::close(fd);
    return fail("cannot read " + std::string(path) + ": " + file.errorString().toStdString());
  }
  // Tested before reading, so an oversized file is refused without loading it into memory.
  if (file.size() > MAX_EMBEDDED_FILE)
    return fail("the programming file is too large to embed");
  KRN_EMBEDDED_FILE embedded;
  // Without a name the last part of the path is used. A name from the caller goes through the same
  // check for folders, because it may later serve as a file name.
  embedded.name = name && *name ? name : QFileInfo(QFile::decodeName(path)).fileName().toStdString();
  if (!KRN_SETUP_FILE::is_plain_file_name(embedded.name))
    return fail("an embedded file name must not contain a folder: " + embedded.name);
  QByteArray bytes = file.readAll();
  embedded.bytes.assign(bytes.begin(), bytes.end());
  m_data->embedded_files().push_back(std::move(embedded));
  mark_session_changed();
  return true;
}

int KRN_TX_SESSION::get_embedded_kbf_file_count() const
{
  return m_data ? static_cast<int>(m_data->embedded_files().size()) : 0;
}

const char* KRN_TX_SESSION::get_embedded_kbf_filename_at(int n) const
{
  if (n < 0 || n >= get_embedded_kbf_file_count())
    return "";
  return m_data->embedded_files()[static_cast<size_t>(n)].name.c_str();
}

const char* KRN_TX_SESSION::get_embedded_kbf_inst_id_crc_at(int n) const
{
  if (n < 0 || n >= get_embedded_kbf_file_count())
    return "";
  return m_data->embedded_files()[static_cast<size_t>(n)].id_text.c_str();
}

bool KRN_TX_SESSION::set_embedded_kbf_inst_id_crc_at(int n, const char* id_text)
{
  if (n < 0 || n >= get_embedded_kbf_file_count())
    return false;
  if (assign(m_data->embedded_files()[static_cast<size_t>(n)].id_text, text(id_text)))
    mark_session_changed();
  return true;
}

bool KRN_TX_SESSION::rename_embedded_kbf_filename_at(int n, const char* name)
{
  if (n < 0 || n >= get_embedded_kbf_file_count() || !name || !KRN_SETUP_FILE::is_plain_file_name(name))
    return false;
  if (assign(m_data->embedded_files()[static_cast<size_t>(n)].name, std::string(name)))
    mark_session_changed();
  return true;
}

bool KRN_TX_SESSION::remove_embedded_kbf_at(int n)
{
  if (n < 0 || n >= get_embedded_kbf_file_count())
    return false;
  m_data->embedded_files().erase(m_data->embedded_files().begin() + n);
  mark_session_changed();
  return true;
}

bool KRN_TX_SESSION::extract_kbf_file(int n, const char* path) const
{
  if (n < 0 || n >= get_embedded_kbf_file_count() || !path || !*path)
    return false;
  const KRN_EMBEDDED_FILE& f = m_data->embedded_files()[static_cast<size_t>(n)];
  // Beside the file and renamed: what is not a regular file is refused and
  // the old file stays on any failure.
  FIO_SAVE_FILE out;
  // The chain stops at the first failure, so commit() is reached only after the whole content was
  // written.
  return out.open(path) && out.write(f.bytes.data(), f.bytes.size()) && out.commit();
}

bool KRN_TX_SESSION::is_stripped_version() const { return m_data && m_data->stripped(); }

bool KRN_TX_SESSION::rename_a_stripped_version()
{
  if (!m_data || !m_data->stripped() || m_data->original_name().empty())
    return false;
  // The original name has to be used before it is cleared. Afterwards the setup counts as a normal
  // one, and a second call returns false.
  m_data->set_name(m_data->original_name());
  m_data->stripped() = false;
  m_data->original_name().clear();
  mark_session_changed();
  return true;
}

bool KRN_TX_SESSION::is_tx_gen2() const { return m_data && m_data->tx_gen2(); }

bool KRN_TX_SESSION::commit_session()
{
  m_error.clear();
  if (!m_data)
    return fail("no setup is open");
  for (auto& inst : m_instances)
  {
    // Both views are compiled, the power-up one even while it is switched off. An instance without
    // a power-up trigger gives null here and is skipped.
    for (KRN_TX_TRIGGER* tx : {inst->get_trigger(), inst->get_power_up_trigger()})
    {
      KRN_DATA_TRIGGER* d = tx->data_trigger();
      if (!d)
        continue;
      KRN_TRIGGER_SETUP& s = d->setup();
      auto compile = [&](KRN_LEVEL& level, int number)
      {
        if (level.type != KRN_LTYPE_ADVANCED)
          return true;
        KRN_TX_TREE_OBJECT* object = level.tree ? level.tree->get_object() : nullptr;
        // A level that has text but no editor object is complete as it is; one with neither has no
        // condition and makes the commit fail.
        if (!object)
          return !level.advanced_expression.empty();  // compiled before, no editor objects
        std::string equation;
        // The equation is built in a local string, so a failure leaves the last good expression in
        // the level.
        if (!object->get_equation(&equation, m_data->get_mnemonics(), tx, number, tx->is_power_up_trigger()))
          return false;
        level.advanced_expression = equation;
        return true;
      };
      for (size_t l = 0; l < s.levels.size(); ++l)
        if (!compile(s.levels[l], static_cast<int>(l) + 1))
          return fail(std::string("instance ") + inst->get_name() + ", trigger level " + std::to_string(l + 1) +
                      ": the advanced trigger condition is incomplete");
      for (int p = 0; p < KRN_PATTERN_COUNT; ++p)
        if (!compile(s.patterns[static_cast<size_t>(p)], p - KRN_PATTERN_COUNT))
          return fail(std::string("instance ") + inst->get_name() +
                      ": an advanced storage-qualifier condition is incomplete");
      // Runs after the expressions of this trigger were written, so the stored copy and its
      // checksum describe the same setup. When a later trigger fails, the ones before it have
      // already been stored.
      d->set_stored_setup(s, krn_trigger_crc(s));
    }
  }
  return true;
}

unsigned KRN_TX_SESSION::get_instance_estimated_lcell_count_at(int index, int) const
{
  KRN_TX_TRIGGER* t = get_trigger_at(index);
  if (!t)
    return 0;
  unsigned data = static_cast<unsigned>(t->get_used_data_nodes());
  unsigned trig = static_cast<unsigned>(t->get_used_trigger_nodes());
  unsigned levels = static_cast<unsigned>(t->get_trigger_level_count());
  // A rough linear estimate: 32 data nodes, 16 trigger nodes and 2 levels give 200 + 12 * 32 + 6 *
  // 16 * 2 = 776. The trigger part grows with the levels, since each level compares each trigger
  // node.
  return 200 + 12 * data + 6 * trig * levels;
}

unsigned KRN_TX_SESSION::get_instance_ram_bits_usage_at(int index) const
{
  KRN_TX_SIGNAL_SET* ss = get_signal_set_at(index);
  KRN_TX_TRIGGER* t = get_trigger_at(index);
  if (!ss || !t)
    return 0;
  // One bit per data node and sample: a depth of 1024 with 32 data nodes gives 32768 bits. A depth
  // of 0 gives 0.
  return static_cast<unsigned>(ss->get_sample_depth()) * static_cast<unsigned>(t->get_used_data_nodes());
}

int KRN_TX_SESSION::get_instance_ram_type_at(int index) const
{
  KRN_TX_SIGNAL_SET* ss = get_signal_set_at(index);
  return ss ? ss->get_ram_type() : KRN_RAM_AUTO;
}

void KRN_TX_SESSION::check_instance_compilation_type_at(int index, bool* full_compile, bool* reroute) const
{
  KRN_TX_TRIGGER* t = get_trigger_at(index);
  KRN_DATA_TRIGGER* d = t ? t->data_trigger() : nullptr;
  // A trigger that was never committed needs a full compile. Otherwise the checksum of the present
  // setup is compared with that of the stored one, and a difference asks for a reroute. The two
  // results are never true together, and either pointer may be null.
  bool full = !d || !d->get_stored_setup();
  bool changed = !full && krn_trigger_crc(d->setup()) != d->get_crc_value(0);
  if (full_compile)
    *full_compile = full;
  if (reroute)
    *reroute = changed;
}
