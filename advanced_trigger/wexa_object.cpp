/*
 * Implements one block of a condition tree: its properties, its links to parent and inputs, and
 * the texts shown for it. Nearly all state lives in the property cells, and get_kind() folds the
 * type and its sub-properties into one kind number that indexes a table of names, port limits,
 * width classes and ranks. Width, connection and text methods start from that kind and recurse
 * through the inputs, sometimes up to the parent. Wiring goes through attach_input() and
 * remove_input(), which keep both ends of a link in step and the tree free of cycles.
 */
#include "advanced_trigger/wexa_object.h"

#include "advanced_trigger/wexa_object_view.h"
#include "advanced_trigger/wexa_tree_generator.h"
#include "advanced_trigger/wexa_tree_objects.h"
#include "base/wexa_internal_error.h"

#include <talsek/tsk_process_state.h>

#include <algorithm>
#include <vector>

namespace
{

// Qt cursor shapes the object's rules look at.
const int ARROW_CURSOR = 0;       // Qt::ArrowCursor
const int CROSS_CURSOR = 2;       // Qt::CrossCursor
const int SIZE_ALL_CURSOR = 9;    // Qt::SizeAllCursor
const int OPEN_HAND_CURSOR = 17;  // Qt::OpenHandCursor

// The fixed facts of one kind. The input and output classes decide which blocks may be wired
// together, and the symbol is what a block shows when it has no alias or name to show.
struct KIND_INFO
{
  const char* m_name;
  const char* m_token;
  int m_max_inputs;
  WEXA_WIDTH_CLASS m_input;
  WEXA_WIDTH_CLASS m_output;
  const char* m_symbol;
  // get_expression_text() puts a kind in parentheses when its rank is lower than that of the
  // operator around it.
  int m_rank;
};

const int U = WEXA_UNBOUNDED_INPUTS;
const int MAX = WEXA_RANK_MAX;
const WEXA_WIDTH_CLASS BIT = WEXA_WIDTH_BIT;
const WEXA_WIDTH_CLASS BUS = WEXA_WIDTH_BUS;
const WEXA_WIDTH_CLASS NONE = WEXA_WIDTH_NONE;

// The row number is the kind number, so rows can't be reordered freely: get_kind() reaches a row
// by adding an offset to the first kind of a group. The eight relations, for example, stand in the
// same order in all four comparison groups.
const KIND_INFO KINDS[WEXA_KIND_COUNT] = {
    {"Unknown", "", 0, NONE, NONE, "", MAX},
    {"Condition for Incrementally Routed Nodes", "imbpm", 0, NONE, BIT, "CIRN", -1},
    {"Advanced Trigger Level Result", "", 1, BIT, NONE, "Result", -1},
    {"Edge and Level Detector", "mbpm", U, BUS, BIT, "ELD", -1},
    {"Node", "", 0, NONE, BIT, "Node", MAX},
    {"Bus", "", U, BUS, BUS, "Bus", -1},
    {"Constant High", "1", 0, NONE, BIT, "True", MAX},
    {"Constant Low", "0", 0, NONE, BIT, "False", MAX},
    {"Variable High", "variable", 0, NONE, BIT, "True", MAX},
    {"Variable Low", "variable", 0, NONE, BIT, "False", MAX},
    {"Constant Bus Value", "", 0, NONE, BUS, "Constant", MAX},
    {"Variable Bus Value", "variable", 0, NONE, BUS, "Variable", MAX},

    {"Constant Unsigned Less Than", "<", 2, BUS, BIT, "<", 22},
    {"Constant Unsigned Less Than or Equal To", "<=", 2, BUS, BIT, "<=", 18},
    {"Constant Unsigned Equality", "==", 2, BUS, BIT, "=", 14},
    {"Constant Unsigned Inequality", "!=", 2, BUS, BIT, "!=", 12},
    {"Constant Unsigned Greater Than or Equal To", ">=", 2, BUS, BIT, ">=", 16},
    {"Constant Unsigned Greater Than", ">", 2, BUS, BIT, ">", 20},
    {"Constant Unsigned True", "1", 2, BUS, BIT, "True", MAX},
    {"Constant Unsigned False", "0", 2, BUS, BIT, "False", MAX},

    {"Variable Unsigned Less Than", "<", 2, BUS, BIT, "<", 21},
    {"Variable Unsigned Less Than or Equal To", "<=", 2, BUS, BIT, "<=", 17},
    {"Variable Unsigned Equality", "==", 2, BUS, BIT, "=", 13},
    {"Variable Unsigned Inequality", "!=", 2, BUS, BIT, "!=", 11},
    {"Variable Unsigned Greater Than or Equal To", ">=", 2, BUS, BIT, ">=", 15},
    {"Variable Unsigned Greater Than", ">", 2, BUS, BIT, ">", 19},
    {"Variable Unsigned True", "TRUE", 2, BUS, BIT, "True", 10},
    {"Variable Unsigned False", "FALSE", 2, BUS, BIT, "False", 9},

    {"Constant Signed Less Than", "<", 2, BUS, BIT, "<", 14},
    {"Constant Signed Less Than or Equal To", "<=", 2, BUS, BIT, "<=", 12},
    {"Constant Signed Equality", "==", 2, BUS, BIT, "=", 16},
    {"Constant Signed Inequality", "!=", 2, BUS, BIT, "!=", 20},
    {"Constant Signed Greater Than or Equal To", ">=", 2, BUS, BIT, ">=", MAX},
    {"Constant Signed Greater Than", ">", 2, BUS, BIT, ">", MAX},
    {"Constant Signed True", "1", 2, BUS, BIT, "True", 21},
    {"Constant Signed False", "0", 2, BUS, BIT, "False", 17},

    {"Variable Signed Less Than", "<", 2, BUS, BIT, "<", 13},
    {"Variable Signed Less Than or Equal To", "<=", 2, BUS, BIT, "<=", 11},
    {"Variable Signed Equality", "==", 2, BUS, BIT, "=", 15},
    {"Variable Signed Inequality", "!=", 2, BUS, BIT, "!=", 19},
    {"Variable Signed Greater Than or Equal To", ">=", 2, BUS, BIT, ">=", 10},
    {"Variable Signed Greater Than", ">", 2, BUS, BIT, ">", 9},
    {"Variable Signed True", "TRUE", 2, BUS, BIT, "True", 31},
    {"Variable Signed False", "FALSE", 2, BUS, BIT, "False", 8},

    {"Bitwise Complement", "~", 1, BUS, BUS, "~", 6},
    {"Bitwise And", "&", 2, BUS, BUS, "&", 7},
    {"Bitwise Or", "|", 2, BUS, BUS, "|", 30},
    {"Bitwise Xor", "^", 2, BUS, BUS, "^", 5},

    {"Logical Not", "!", 1, BIT, BIT, "!", 3},
    {"Logical And", "and", U, BIT, BIT, "&&", 4},
    {"Logical Or", "or", U, BIT, BIT, "||", 2},
    {"Logical Xor", "xor", U, BIT, BIT, "^^", 0},

    {"Reduction And", "&", 1, BUS, BIT, "&", 1},
    {"Reduction Or", "|", 1, BUS, BIT, "|", 28},
    {"Reduction Xor", "^", 1, BUS, BIT, "^", 25},

    {"Logical Left Shift", "shift", 1, BUS, BUS, "<<", 27},
    {"Logical Right Shift", "shift", 1, BUS, BUS, ">>", 24},
    {"Rotate Left Shift", "shift", 1, BUS, BUS, "<<", 26},
    {"Rotate Right Shift", "shift", 1, BUS, BUS, ">>", 25},
    {"Arithmetic Left Shift", "shift", 1, BUS, BUS, "<<", 29},
    {"Arithmetic Right Shift", "shift", 1, BUS, BUS, ">>", 29},

    {"Registered Continuous Counter", "ec", 1, BIT, BIT, "Counter", 29},
    {"Registered Event Counter", "ec", 1, BIT, BIT, "Counter", 29},
    {"Registered State Counter", "ec", 1, BIT, BIT, "Counter", 29},
    {"Dynamic Continuous Counter", "ec", 1, BIT, BIT, "Counter", 29},
    {"Dynamic Event Counter", "ec", 1, BIT, BIT, "Counter", 0},
    {"Dynamic State Counter", "ec", 1, BIT, BIT, "Counter", 0},
};

// A kind outside the table falls back to the Unknown row, so the lookups built on this need no
// range check of their own.
const KIND_INFO& kind_info(int kind) { return KINDS[kind >= 0 && kind < WEXA_KIND_COUNT ? kind : WEXA_KIND_UNKNOWN]; }

// The palette's kinds: name, type and the sub-property that tells them apart.
struct INSERTABLE_KIND
{
  const char* m_name;
  int m_type;
  int m_property;  // -1 when only the type is stored
  int m_value;
  int m_second_property;
  int m_second_value;
};

// The position here is the index that set_insertable_kind() takes and the order in which
// get_insertable_kind_names() lists the names. The names are also the lookup keys of
// set_insertable_kind_by_name(), so changing one changes what callers must pass.
const INSERTABLE_KIND INSERTABLE_KINDS[WEXA_OBJECT::INSERTABLE_KIND_COUNT] = {
    {"Edge & Level Detector", WEXA_TYPE_DETECTOR, -1, 0, -1, 0},
    {"Bit Value", WEXA_TYPE_BIT_VALUE, WEXA_INT_BIT_VALUE, 0, -1, 0},
    {"Bus Value", WEXA_TYPE_BUS_VALUE, -1, 0, -1, 0},
    {"Bus", WEXA_TYPE_BUS, -1, 0, -1, 0},
    {"Less Than", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 0, -1, 0},
    {"Less Than or Equal To", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 1, -1, 0},
    {"Equality", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 2, -1, 0},
    {"Inequality", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 3, -1, 0},
    {"Greater Than or Equal To", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 4, -1, 0},
    {"Greater Than", WEXA_TYPE_COMPARISON, WEXA_INT_COMPARISON, 5, -1, 0},
    {"Bitwise Complement", WEXA_TYPE_BITWISE, WEXA_INT_BITWISE, 0, -1, 0},
    {"Bitwise And", WEXA_TYPE_BITWISE, WEXA_INT_BITWISE, 1, -1, 0},
    {"Bitwise Or", WEXA_TYPE_BITWISE, WEXA_INT_BITWISE, 2, -1, 0},
    {"Bitwise Xor", WEXA_TYPE_BITWISE, WEXA_INT_BITWISE, 3, -1, 0},
    {"Logical Not", WEXA_TYPE_LOGICAL, WEXA_INT_LOGICAL, 0, -1, 0},
    {"Logical And", WEXA_TYPE_LOGICAL, WEXA_INT_LOGICAL, 1, -1, 0},
    {"Logical Or", WEXA_TYPE_LOGICAL, WEXA_INT_LOGICAL, 2, -1, 0},
    {"Logical Xor", WEXA_TYPE_LOGICAL, WEXA_INT_LOGICAL, 3, -1, 0},
    {"Reduction And", WEXA_TYPE_REDUCTION, WEXA_INT_REDUCTION, 0, -1, 0},
    {"Reduction Or", WEXA_TYPE_REDUCTION, WEXA_INT_REDUCTION, 1, -1, 0},
    {"Reduction Xor", WEXA_TYPE_REDUCTION, WEXA_INT_REDUCTION, 2, -1, 0},
    {"Left Shift", WEXA_TYPE_SHIFT, WEXA_INT_SHIFT_TYPE, 0, WEXA_INT_SHIFT_DIRECTION, 0},
    {"Right Shift", WEXA_TYPE_SHIFT, WEXA_INT_SHIFT_TYPE, 0, WEXA_INT_SHIFT_DIRECTION, 1},
    {"Continuous Counter", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_TYPE, 0, WEXA_INT_COUNTER_HOLD, 0},
    {"Event Counter", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_TYPE, 1, WEXA_INT_COUNTER_HOLD, 0},
    {"State Counter", WEXA_TYPE_COUNTER, WEXA_INT_COUNTER_TYPE, 2, WEXA_INT_COUNTER_HOLD, 0},
};

// One cursor shape shared by all objects. The first call registers the reset and starts with the
// arrow; later calls only return the reference.
int& cursor_shape_value()
{
  static int shape = []
  {
    // The callback comes back into this function through set_cursor_shape(), so it may run only
    // after this initialiser has finished.
    tsk_register_reset("wexa.object_cursor_shape", [] { WEXA_OBJECT::set_cursor_shape(ARROW_CURSOR); });
    return ARROW_CURSOR;
  }();
  return shape;
}

// Keeps what follows the last bar: "top|sub|data" becomes "data", or "...data" with the ellipsis.
// A name without a bar is returned whole and gets no ellipsis, since nothing was cut.
QString short_name(const QString& name, bool ellipsis)
{
  const int bar = name.lastIndexOf(QLatin1Char('|'));
  if (bar < 0)
    return name;
  return (ellipsis ? QStringLiteral("...") : QString()) + name.mid(bar + 1);
}

}  // namespace

// ------------------------------------------------------------------ owner

bool WEXA_OBJECT_OWNER::is_power_up_view() const
{
  // An attached view decides, whatever the owner code says; the code counts only when there is no
  // view.
  if (m_view)
    return m_view->is_power_up_view();
  return m_code == WEXA_OWNER_POWER_UP;
}

// ------------------------------------------------------------------ object: lifetime and tree operations

WEXA_OBJECT::WEXA_OBJECT(const WEXA_OBJECT_OWNER& owner, const QPoint& position, WEXA_TRIGGER_OBJECT* trigger_object)
    : m_owner(owner), m_trigger_object(trigger_object)
{
  m_property.set_parent(this);
  set_position(position);
}

// Unlinks the object in both directions but does not delete its inputs: they become roots of their
// own trees, and whoever holds them must still free them.
WEXA_OBJECT::~WEXA_OBJECT()
{
  // Without this the parent's input list would keep a pointer to a destroyed object.
  if (m_parent)
    m_parent->remove_input(this);
  for (WEXA_OBJECT* input : m_inputs)
    if (input->m_parent == this)
      input->m_parent = nullptr;
  m_inputs.clear();
}

KRN_TX_TREE_OBJECT* WEXA_OBJECT::get_child_object(int index) { return get_input(index); }

int WEXA_OBJECT::get_child_count() { return m_inputs.size(); }

// The index is ignored: the new child goes to the end of the input list.
KRN_TX_TREE_OBJECT* WEXA_OBJECT::create_child_object(int) { return create_input(); }

bool WEXA_OBJECT::delete_child_object(KRN_TX_TREE_OBJECT*)
{
  WEXA_INTERNAL_ERROR("delete_child_object() should only be called on a WEXA_SESSION_OBJECT");
}

bool WEXA_OBJECT::get_equation(std::string*, KRN_DATA_MNEMONICS*, KRN_TX_TRIGGER*, int, bool)
{
  WEXA_INTERNAL_ERROR("get_equation() should only be called on a WEXA_TRIGGER_OBJECT");
}

bool WEXA_OBJECT::duplicate_trigger(bool to_power_up) { return m_property.copy_between_banks(to_power_up); }

void WEXA_OBJECT::write_attributes()
{
  m_property.write_attributes([this](const char* name, const char* value) { add_attribute(name, value); });
}

void WEXA_OBJECT::generate_tree(FVN_ADVANCED_TRIGGER_FACTORY* factory)
{
  WEXA_ASSERT(factory != NULL);
  wexa_generate_tree(this, factory);
}

void WEXA_OBJECT::read_attribute(const char* name, const char* value) { m_property.read_attribute(name, value); }

// ------------------------------------------------------------------ object: shortcuts

QString WEXA_OBJECT::get_name() const { return m_property.get_string(WEXA_TEXT_NAME); }

void WEXA_OBJECT::set_name(const QString& name) { m_property.set_string_text(WEXA_TEXT_NAME, name); }

// A null pointer is taken as an empty name.
void WEXA_OBJECT::set_name(const char* name) { set_name(QString::fromUtf8(name ? name : "")); }

QString WEXA_OBJECT::get_alias() const { return m_property.get_string(WEXA_TEXT_ALIAS); }

void WEXA_OBJECT::set_alias(const QString& alias) { m_property.set_string_text(WEXA_TEXT_ALIAS, alias); }

QString WEXA_OBJECT::get_pattern() const { return m_property.get_string(WEXA_TEXT_PATTERN); }

QString WEXA_OBJECT::get_bus_name() const { return m_property.get_string(WEXA_TEXT_BUS_NAME); }

int WEXA_OBJECT::get_type() const { return get_int(WEXA_INT_TYPE); }

void WEXA_OBJECT::set_type(int type) { m_property.set_int_value(WEXA_INT_TYPE, type); }

bool WEXA_OBJECT::is_selected() const { return get_int(WEXA_INT_SELECTED) == 1; }

bool WEXA_OBJECT::is_expanded() const { return get_int(WEXA_INT_EXPANDED) == 1; }

void WEXA_OBJECT::set_expanded(bool expanded) { m_property.set_int_value(WEXA_INT_EXPANDED, expanded ? 1 : 0); }

bool WEXA_OBJECT::is_first_port_empty() const { return get_int(WEXA_INT_FIRST_PORT_EMPTY) != 0; }

void WEXA_OBJECT::set_first_port_empty(bool empty)
{
  m_property.set_int_value(WEXA_INT_FIRST_PORT_EMPTY, empty ? 1 : 0);
}

int WEXA_OBJECT::get_left() const { return get_int(WEXA_INT_LEFT); }

int WEXA_OBJECT::get_top() const { return get_int(WEXA_INT_TOP); }

void WEXA_OBJECT::set_top(int top) { m_property.set_int_value(WEXA_INT_TOP, top); }

QPoint WEXA_OBJECT::get_position() const { return QPoint(get_left(), get_top()); }

void WEXA_OBJECT::set_position(int x, int y)
{
  m_property.set_int_value(WEXA_INT_LEFT, x);
  m_property.set_int_value(WEXA_INT_TOP, y);
}

// The height in canvas units follows from the type. A node or bus grows from 20 to 33 when it has
// a data delay of its own; a delay inherited from the bus above doesn't count. get_display_text()
// also uses a height below 100 to recognise the small blocks.
int WEXA_OBJECT::get_height() const
{
  switch (get_type())
  {
  case WEXA_TYPE_RESULT:
  case WEXA_TYPE_BIT_VALUE:
  case WEXA_TYPE_BUS_VALUE:
    return 20;
  case WEXA_TYPE_NODE:
  case WEXA_TYPE_BUS:
    return get_data_delay_text(false).isEmpty() ? 20 : 33;
  default:
    return 100;
  }
}

// The division rounds down: top 40 and height 33 give 56. Input order on the canvas is decided by
// this value, not by the top edge, because blocks differ in height.
int WEXA_OBJECT::get_vertical_centre() const { return get_top() + get_height() / 2; }

// Wraps the name in single quotes and puts a backslash before each quote or backslash inside it,
// so a'b becomes 'a\'b'. An empty name gives just the two quotes.
QString WEXA_OBJECT::quote_name(const QString& name)
{
  QString out;
  out.reserve(name.size() + 2);
  out += QLatin1Char('\'');
  for (QChar c : name)
  {
    if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    out += c;
  }
  out += QLatin1Char('\'');
  return out;
}

// Stores the names as one comma-separated text. Each name is quoted first, so a comma inside a
// name can't be mistaken for a separator; an empty list stores an empty text.
void WEXA_OBJECT::set_condition_node_names(const QStringList& names)
{
  QStringList quoted;
  for (const QString& name : names)
    quoted << quote_name(name);
  m_condition_nodes = quoted.join(QLatin1Char(','));
}

// Tells whether the current type has the given integer property at all. The text methods ask this
// first, so that a delay or pipeline length is shown only for types that use it.
bool WEXA_OBJECT::type_uses(int int_id) const
{
  return (WEXA_PROPERTY::get_type_mask(get_type()) & wexa_int_property_bit(int_id)) != 0;
}

// ------------------------------------------------------------------ object: kinds, widths, connections

const char* WEXA_OBJECT::get_kind_name(int kind) { return kind_info(kind).m_name; }

const char* WEXA_OBJECT::get_kind_token(int kind) { return kind_info(kind).m_token; }

int WEXA_OBJECT::get_kind_max_inputs(int kind) { return kind_info(kind).m_max_inputs; }

WEXA_WIDTH_CLASS WEXA_OBJECT::get_kind_input_class(int kind) { return kind_info(kind).m_input; }

WEXA_WIDTH_CLASS WEXA_OBJECT::get_kind_output_class(int kind) { return kind_info(kind).m_output; }

const char* WEXA_OBJECT::get_kind_symbol(int kind) { return kind_info(kind).m_symbol; }

int WEXA_OBJECT::get_kind_rank(int kind) { return kind_info(kind).m_rank; }

// Derives the kind afresh from the type and its sub-properties on each call, so it can't go stale
// after a property changes. Sub-property values outside their range give the Unknown kind, which
// takes no inputs.
int WEXA_OBJECT::get_kind() const
{
  const int type = get_type();
  switch (type)
  {
  case WEXA_TYPE_ROUTED_CONDITION:
  case WEXA_TYPE_RESULT:
  case WEXA_TYPE_DETECTOR:
  case WEXA_TYPE_NODE:
  case WEXA_TYPE_BUS:
    // For these types the type code and the kind number are the same, and the two enumerations
    // must stay aligned.
    return type;
  case WEXA_TYPE_BIT_VALUE:
  {
    const bool low = get_int(WEXA_INT_BIT_VALUE) != 0;
    if (get_int(WEXA_INT_CONFIGURABLE) != 0)
      return low ? WEXA_KIND_CONSTANT_LOW : WEXA_KIND_CONSTANT_HIGH;
    return low ? WEXA_KIND_VARIABLE_LOW : WEXA_KIND_VARIABLE_HIGH;
  }
  case WEXA_TYPE_BUS_VALUE:
    return get_int(WEXA_INT_CONFIGURABLE) != 0 ? WEXA_KIND_CONSTANT_BUS_VALUE : WEXA_KIND_VARIABLE_BUS_VALUE;
  case WEXA_TYPE_COMPARISON:
  {
    const bool is_signed = get_int(WEXA_INT_SIGNED_COMPARISON) == 1;
    const bool constant = get_int(WEXA_INT_CONFIGURABLE) != 0;
    const int relation = get_int(WEXA_INT_COMPARISON);
    if (relation < 0 || relation > 7)
      return WEXA_KIND_UNKNOWN;
    // The sign and the configurable flag select one of four groups of eight rows, and the relation
    // is the offset inside it. An unsigned constant comparison with relation 2 lands on "Constant
    // Unsigned Equality".
    const int base = is_signed
                         ? (constant ? WEXA_KIND_CONSTANT_SIGNED_COMPARISON : WEXA_KIND_VARIABLE_SIGNED_COMPARISON)
                         : (constant ? WEXA_KIND_CONSTANT_UNSIGNED_COMPARISON : WEXA_KIND_VARIABLE_UNSIGNED_COMPARISON);
    return base + relation;
  }
  case WEXA_TYPE_BITWISE:
  {
    const int op = get_int(WEXA_INT_BITWISE);
    return op >= 0 && op <= 3 ? WEXA_KIND_BITWISE_COMPLEMENT + op : WEXA_KIND_UNKNOWN;
  }
  case WEXA_TYPE_LOGICAL:
  {
    const int op = get_int(WEXA_INT_LOGICAL);
    return op >= 0 && op <= 3 ? WEXA_KIND_LOGICAL_NOT + op : WEXA_KIND_UNKNOWN;
  }
  case WEXA_TYPE_REDUCTION:
  {
    const int op = get_int(WEXA_INT_REDUCTION);
    return op >= 0 && op <= 2 ? WEXA_KIND_REDUCTION_AND + op : WEXA_KIND_UNKNOWN;
  }
  case WEXA_TYPE_SHIFT:
  {
    const int shift_type = get_int(WEXA_INT_SHIFT_TYPE);
    if (shift_type < 0 || shift_type > 2)
      return WEXA_KIND_UNKNOWN;
    // Left and right alternate within each shift type. Shift type 1 with a nonzero direction gives
    // offset 2 * 1 + 1 = 3, the "Rotate Right Shift" row.
    return WEXA_KIND_LOGICAL_LEFT_SHIFT + 2 * shift_type + (get_int(WEXA_INT_SHIFT_DIRECTION) != 0 ? 1 : 0);
  }
  case WEXA_TYPE_COUNTER:
  {
    const int counter_type = get_int(WEXA_INT_COUNTER_TYPE);
    if (counter_type < 0 || counter_type > 2)
      return WEXA_KIND_UNKNOWN;
    // The three counters with hold follow the three without it, so counter type 1 with hold gives
    // offset 4, "Dynamic Event Counter".
    return WEXA_KIND_REGISTERED_CONTINUOUS_COUNTER + counter_type + (get_int(WEXA_INT_COUNTER_HOLD) != 0 ? 3 : 0);
  }
  default:
    return WEXA_KIND_UNKNOWN;
  }
}

// Returns the width in bits, or WEXA_WIDTH_UNDETERMINED. With from_parent set, a value block may
// take its width from the operator it feeds. The two answers can differ, so the cache keeps a
// separate map for each. Cached results hold only while the wiring and properties stay as they
// are.
int WEXA_OBJECT::get_output_width(bool from_parent, WEXA_WIDTH_CACHE* cache) const
{
  if (cache)
  {
    auto found = cache->m_output[from_parent].find(this);
    if (found != cache->m_output[from_parent].end())
      return found->second;
    const int width = compute_output_width(from_parent, cache);
    cache->m_output[from_parent][this] = width;
    return width;
  }
  return compute_output_width(from_parent, nullptr);
}

// Works out the width by output class: one for a bit, the sum of the inputs for a bus, and the
// agreed width of the operands for other operators.
int WEXA_OBJECT::compute_output_width(bool from_parent, WEXA_WIDTH_CACHE* cache) const
{
  const int kind = get_kind();
  const int max = get_kind_max_inputs(kind);
  const int count = m_inputs.size();
  if (get_kind_output_class(kind) == WEXA_WIDTH_BIT)
    return 1;
  if (kind == WEXA_KIND_BUS)
  {
    // A bus joins its inputs end to end: two nodes and a 3-bit bus make 5, and an empty bus makes
    // 0. One input of unknown width leaves the whole sum unknown.
    int sum = 0;
    for (const WEXA_OBJECT* input : m_inputs)
    {
      const int width = input->get_output_width(false, cache);
      if (width == WEXA_WIDTH_UNDETERMINED)
        return WEXA_WIDTH_UNDETERMINED;
      sum += width;
    }
    return sum;
  }
  if (max == 0)
  {
    // A value takes the width of the other inputs of the operator it feeds.
    if (!from_parent || !m_parent)
      return WEXA_WIDTH_UNDETERMINED;
    // This can't loop back here, because compute_input_width() asks its inputs with from_parent
    // off and a value then answers undetermined. In a comparison with an 8-bit bus, the value gets
    // 8.
    return m_parent->get_input_width(cache);
  }
  // An operator with a missing or surplus input has no width.
  if (max == WEXA_UNBOUNDED_INPUTS ? count == 0 : count != max)
    return WEXA_WIDTH_UNDETERMINED;
  // Inputs of unknown width are passed over, so 8 and undetermined give 8. Two known widths that
  // disagree, such as 8 and 4, give undetermined here, while compute_input_width() reports that
  // case as different.
  int width = m_inputs[0]->get_output_width(from_parent, cache);
  for (int i = 1; i < count && i < max; ++i)
  {
    const int other = m_inputs[i]->get_output_width(from_parent, cache);
    if (width == WEXA_WIDTH_UNDETERMINED)
      width = other;
    else if (other != WEXA_WIDTH_UNDETERMINED && other != width)
      return WEXA_WIDTH_UNDETERMINED;
  }
  return width;
}

// The width the inputs share or add up to, looked up in the cache first if there is one. An
// undetermined result is cached as well, so it isn't worked out again.
int WEXA_OBJECT::get_input_width(WEXA_WIDTH_CACHE* cache) const
{
  if (cache)
  {
    auto found = cache->m_input.find(this);
    if (found != cache->m_input.end())
      return found->second;
    const int width = compute_input_width(cache);
    cache->m_input[this] = width;
    return width;
  }
  return compute_input_width(nullptr);
}

// Gives 0 for a kind without inputs and 1 for one that takes bits. Detectors and buses add up
// their inputs, and the remaining kinds need all their inputs to agree on one width.
int WEXA_OBJECT::compute_input_width(WEXA_WIDTH_CACHE* cache) const
{
  const int kind = get_kind();
  const WEXA_WIDTH_CLASS input_class = get_kind_input_class(kind);
  if (input_class == WEXA_WIDTH_NONE)
    return 0;
  if (input_class == WEXA_WIDTH_BIT)
    return 1;
  const int max = get_kind_max_inputs(kind);
  const int count = m_inputs.size();
  if (max == WEXA_UNBOUNDED_INPUTS)
  {
    // A node beside an 8-bit bus makes 9 here. With no inputs the sum is 0, not undetermined.
    int sum = 0;
    for (const WEXA_OBJECT* input : m_inputs)
    {
      const int width = input->get_output_width(false, cache);
      if (width == WEXA_WIDTH_UNDETERMINED)
        return WEXA_WIDTH_UNDETERMINED;
      sum += width;
    }
    return sum;
  }
  if (count == 0 || count != max)
    return WEXA_WIDTH_UNDETERMINED;
  // Starts from the first input and lets any later known width fill in an unknown one. An 8-bit
  // bus compared with a value therefore gives 8 whichever comes first.
  int width = m_inputs[0]->get_output_width(false, cache);
  for (int i = 1; i < count && i < max; ++i)
  {
    const int other = m_inputs[i]->get_output_width(false, cache);
    if (width == WEXA_WIDTH_UNDETERMINED)
      width = other;
    else if (other != WEXA_WIDTH_UNDETERMINED && other != width)
    {
      // Kept apart from undetermined so that a real mismatch can be told from a width not known
      // yet. It also keeps the step below from replacing the mismatch with the parent's width.
      width = WEXA_WIDTH_DIFFERENT;
      break;
    }
  }
  // A bus-valued operator whose inputs are all values takes its width from above.
  if (get_kind_output_class(kind) == WEXA_WIDTH_BUS && width == WEXA_WIDTH_UNDETERMINED && m_parent &&
      get_kind_input_class(m_parent->get_kind()) == WEXA_WIDTH_BUS)
    return m_parent->get_input_width(cache);
  return width;
}

// Tells whether the candidate may feed this object, going by width classes and port count but not
// by actual bit widths. With a null candidate the question becomes whether this object suits its
// own parent; a root always does.
bool WEXA_OBJECT::is_valid_connection(const WEXA_OBJECT* candidate) const
{
  if (!candidate)
    return !m_parent || m_parent->is_valid_connection(this);
  const int kind = get_kind();
  const WEXA_WIDTH_CLASS input_class = get_kind_input_class(kind);
  if (input_class == WEXA_WIDTH_NONE)
    return false;
  const WEXA_WIDTH_CLASS candidate_class = get_kind_output_class(candidate->get_kind());
  // An object without output feeds nothing.
  if (candidate_class == WEXA_WIDTH_NONE)
    return false;
  const int max = get_kind_max_inputs(kind);
  if (candidate_class == input_class)
  {
    const int count = m_inputs.size();
    if (count <= max || count < 1)
      return true;
    // With more inputs than ports, only the surplus ones are invalid: of three inputs on a
    // two-port operator, positions 0 and 1 pass and position 2 fails. A candidate that isn't wired
    // here yet is judged by its class alone.
    const int position = m_inputs.indexOf(const_cast<WEXA_OBJECT*>(candidate));
    if (position < 0)
      return true;
    return position + 1 <= max;
  }
  // A detector or a bus takes single bits and buses alike.
  return input_class == WEXA_WIDTH_BUS && max == WEXA_UNBOUNDED_INPUTS;
}

// Checks the direct inputs only. No inputs counts as valid, so this doesn't tell whether an
// operator is complete.
bool WEXA_OBJECT::has_valid_inputs() const
{
  for (const WEXA_OBJECT* input : m_inputs)
    if (!is_valid_connection(input))
      return false;
  return true;
}

QStringList WEXA_OBJECT::get_insertable_kind_names()
{
  QStringList names;
  for (const INSERTABLE_KIND& kind : INSERTABLE_KINDS)
    names << QString::fromLatin1(kind.m_name);
  return names;
}

// Turns this object into the palette kind at the index by writing its type and up to two
// sub-properties. Index 22, "Right Shift", sets shift type 0 and direction 1, which get_kind()
// reads as "Logical Right Shift". An index out of range changes nothing.
void WEXA_OBJECT::set_insertable_kind(int index)
{
  if (index < 0 || index >= INSERTABLE_KIND_COUNT)
    return;
  const INSERTABLE_KIND& kind = INSERTABLE_KINDS[index];
  set_type(kind.m_type);
  // A property id of -1 means there is nothing to store, and any value already held in the
  // sub-properties stays.
  if (kind.m_property >= 0)
    m_property.set_int_value(kind.m_property, kind.m_value);
  if (kind.m_second_property >= 0)
    m_property.set_int_value(kind.m_second_property, kind.m_second_value);
}

// The match is exact and case-sensitive; an unknown name leaves the object as it was.
void WEXA_OBJECT::set_insertable_kind_by_name(const QString& name)
{
  for (int i = 0; i < INSERTABLE_KIND_COUNT; ++i)
    if (name == QLatin1String(INSERTABLE_KINDS[i].m_name))
    {
      set_insertable_kind(i);
      return;
    }
}

// ------------------------------------------------------------------ object: wiring

WEXA_OBJECT* WEXA_OBJECT::get_input(int index) const
{
  return index >= 0 && index < m_inputs.size() ? m_inputs[index] : nullptr;
}

WEXA_OBJECT* WEXA_OBJECT::get_first_input() const { return get_input(0); }

// Follows the parent links to the top and returns the object itself when it has no parent. It ends
// only because attach_input() refuses cycles.
WEXA_OBJECT* WEXA_OBJECT::get_root()
{
  WEXA_OBJECT* object = this;
  while (object->m_parent)
    object = object->m_parent;
  return object;
}

// The test is strict: an object is not its own ancestor, and a null object has none.
bool WEXA_OBJECT::is_ancestor_of(const WEXA_OBJECT* object) const
{
  for (const WEXA_OBJECT* p = object ? object->m_parent : nullptr; p; p = p->m_parent)
    if (p == this)
      return true;
  return false;
}

// Makes a child through the trigger object, which must be set, and gives it this object's owner.
// It is attached without arranging, so children created one after another keep their order of
// creation whatever their positions.
WEXA_OBJECT* WEXA_OBJECT::create_input()
{
  WEXA_ASSERT(this->m_trigger_object != NULL);
  WEXA_OBJECT* child = m_trigger_object->create_object();
  child->set_owner(m_owner);
  attach_input(child, false);
  return child;
}

// Makes the child an input of this object, taking it away from any earlier parent. It returns
// false when the link is refused and true when the child is already an input, in which case
// neither order nor flags change.
bool WEXA_OBJECT::attach_input(WEXA_OBJECT* child, bool arrange)
{
  // Wiring an object under itself or its own descendant would make the tree a cycle.
  if (!child || child == this || child->is_ancestor_of(this))
    return false;
  if (child->m_parent == this)
    return true;
  // The old parent must let go first, or the child would stand in two input lists with a single
  // parent link.
  if (child->m_parent)
    child->m_parent->remove_input(child);
  m_inputs.append(child);
  child->m_parent = this;
  if (arrange)
  {
    // A lone input whose centre lies below this object's centre is taken to sit on the second
    // port. A node centred at 70 under an operator centred at 50 thus leaves the first port empty.
    // Any further input clears the flag.
    set_first_port_empty(m_inputs.size() == 1 && child->get_vertical_centre() > get_vertical_centre());
    sort_inputs_by_position();
  }
  return true;
}

// Unlinks the child without deleting it. A null child means the reverse: this object leaves its
// own parent.
void WEXA_OBJECT::remove_input(WEXA_OBJECT* child)
{
  if (!child)
  {
    if (m_parent)
      m_parent->remove_input(this);
    m_parent = nullptr;
    return;
  }
  const int index = m_inputs.indexOf(child);
  if (index >= 0)
  {
    // When the first of two inputs goes, the one left was on the second port; the flag keeps it
    // there instead of letting it slide up.
    if (index == 0 && m_inputs.size() == 2)
      set_first_port_empty(true);
    m_inputs.removeAt(index);
  }
  // An object wired to another parent keeps its link.
  if (child->m_parent == this)
    child->m_parent = nullptr;
}

void WEXA_OBJECT::lift_inputs_to_parent()
{
  if (!m_parent)
    return;
  // Iterates over a copy because attach_input() takes each object out of m_inputs. Going from the
  // last to the first also means that remove_input() never sees the first of two inputs leave, so
  // the empty-port flag stays untouched. Inputs A, B arrive at the end of the parent's list as B,
  // A.
  const QList<WEXA_OBJECT*> inputs = m_inputs;
  for (int i = inputs.size() - 1; i >= 0; --i)
    m_parent->attach_input(inputs[i], false);
}

// Moves each selected input one place towards the front. Scanning forwards lets a selected block
// move as a group: with B and C selected, a, B, C becomes B, a, C and then B, C, a. A selected
// input at the front stays.
void WEXA_OBJECT::move_selected_inputs_up()
{
  for (int i = 1; i < m_inputs.size(); ++i)
    if (m_inputs[i]->is_selected() && !m_inputs[i - 1]->is_selected())
      m_inputs.swapItemsAt(i, i - 1);
}

// The mirror image of moving up. It scans from the end, since a forward scan would carry one
// selected input all the way down instead of a single place.
void WEXA_OBJECT::move_selected_inputs_down()
{
  for (int i = m_inputs.size() - 2; i >= 0; --i)
    if (m_inputs[i]->is_selected() && !m_inputs[i + 1]->is_selected())
      m_inputs.swapItemsAt(i, i + 1);
}

// The order of the inputs is the order of the operands, so this can change what the condition
// means. The sort is stable: inputs with equal centres keep their earlier order.
void WEXA_OBJECT::sort_inputs_by_position()
{
  std::vector<WEXA_OBJECT*> inputs(m_inputs.begin(), m_inputs.end());
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](const WEXA_OBJECT* a, const WEXA_OBJECT* b)
                   { return a->get_vertical_centre() < b->get_vertical_centre(); });
  m_inputs = QList<WEXA_OBJECT*>(inputs.begin(), inputs.end());
}

// Makes this object a copy of the source and creates new objects for everything below it, in the
// same input order. The list receives each new object after its own descendants. It doesn't
// receive this object, which the caller already has.
void WEXA_OBJECT::copy_subtree(const WEXA_OBJECT& source, QList<WEXA_OBJECT*>* out, WEXA_OBJECT* parent)
{
  m_property.assign_valid(source.m_property);
  // The routed condition's texts belong to its settings: a copy without them would
  // compile to an empty condition.
  m_power_up_conditions = source.m_power_up_conditions;
  m_conditions = source.m_conditions;
  m_condition_nodes = source.m_condition_nodes;
  if (parent)
    parent->attach_input(this, false);
  for (const WEXA_OBJECT* input : source.m_inputs)
  {
    // The copies of the inputs belong where this copy does.
    WEXA_OBJECT* copy = new WEXA_OBJECT(m_owner, QPoint(0, 0), m_trigger_object);
    copy->copy_subtree(*input, out, this);
    if (out)
      out->append(copy);
  }
}

// ------------------------------------------------------------------ object: selection, expansion, dragging

void WEXA_OBJECT::set_selected(bool on, bool only_add, bool toggle)
{
  // Toggling works from the saved state, not the current one, so repeated calls during one gesture
  // don't flip back and forth: on gives the opposite of the saved state, off restores it. With
  // only_add an off call leaves the selection alone.
  bool selected = is_selected();
  if (toggle)
    selected = on ? !m_saved_selected : m_saved_selected;
  else if (!only_add)
    selected = on;
  else if (on)
    selected = true;
  m_property.set_int_value(WEXA_INT_SELECTED, selected ? 1 : 0);
}

// Selects all descendants but leaves this object's own state as it is.
void WEXA_OBJECT::select_subtree()
{
  for (WEXA_OBJECT* input : m_inputs)
  {
    input->m_property.set_int_value(WEXA_INT_SELECTED, 1);
    input->select_subtree();
  }
}

// A collapsed ancestor hides everything below it, so all of them up to the root must be opened to
// bring this object into view.
void WEXA_OBJECT::expand_ancestors()
{
  for (WEXA_OBJECT* p = m_parent; p; p = p->m_parent)
    p->set_expanded(true);
}

// Looks at direct inputs only, and one without inputs of its own doesn't count, as it has nothing
// to collapse.
bool WEXA_OBJECT::has_expanded_selected_input() const
{
  for (const WEXA_OBJECT* input : m_inputs)
    if (input->is_selected() && !input->m_inputs.isEmpty() && input->is_expanded())
      return true;
  return false;
}

int WEXA_OBJECT::get_cursor_shape() { return cursor_shape_value(); }

void WEXA_OBJECT::set_cursor_shape(int shape) { cursor_shape_value() = shape; }

// Walks up the parents looking for a collapsed one. The current cursor shape selects between two
// sets of rules, so the answer can change without any change to the tree.
bool WEXA_OBJECT::is_hidden() const
{
  const int shape = get_cursor_shape();
  if (shape != SIZE_ALL_CURSOR && shape != OPEN_HAND_CURSOR)
  {
    if (m_dragging || !m_parent)
      return false;
    for (const WEXA_OBJECT* p = m_parent; p; p = p->m_parent)
    {
      // The collapsed test comes before the dragging test, so a dragged parent that is collapsed
      // still hides its inputs, while a dragged and expanded one shows them even if something
      // above it is collapsed.
      if (!p->is_expanded())
        return true;
      if (p->m_dragging)
        return false;
    }
    return false;
  }
  // While objects are moved, only a collapsed ancestor within the moved part hides.
  for (const WEXA_OBJECT* p = m_parent; p; p = p->m_parent)
  {
    // The walk stops where the moved part meets the part that stays. A block dragged out from
    // under a collapsed operator is therefore visible, although that operator is still its parent.
    if (p->m_dragging != m_dragging)
      return false;
    if (!p->is_expanded())
      return true;
  }
  return false;
}

// Marks the whole subtree as dragged and stores each object's own offset from the pointer.
// Pressing at (50, 60) on an object at (40, 40) stores (10, 20), and drag_to() with (70, 70) then
// puts it at (60, 50).
void WEXA_OBJECT::begin_drag(const QPoint& point)
{
  m_drag_offset = point - get_position();
  m_dragging = true;
  for (WEXA_OBJECT* input : m_inputs)
    input->begin_drag(point);
}

// Moves this object alone, unlike begin_drag(), so it has to be called for each object being
// moved. Hidden objects keep their old position. It relies on the offset stored by begin_drag().
void WEXA_OBJECT::drag_to(const QPoint& point)
{
  if (!is_hidden())
    set_position(point - m_drag_offset);
}

// ------------------------------------------------------------------ object: texts

void WEXA_OBJECT::get_short_name(QString* out, bool ellipsis) const
{
  if (out)
    *out = short_name(get_name(), ellipsis);
}

void WEXA_OBJECT::get_short_bus_name(QString* out, bool ellipsis) const
{
  if (out)
    *out = short_name(get_bus_name(), ellipsis);
}

// An invalid, blank or zero pipeline length gives an empty text, which callers take as nothing to
// show.
QString WEXA_OBJECT::get_pipeline_text() const
{
  const WEXA_INT_CELL& cell = m_property.int_cell(WEXA_INT_PIPELINE_LENGTH, WEXA_PROPERTY_BANK_AS_VIEWED);
  if (!cell.m_is_valid || cell.m_is_blank || cell.m_value == 0)
    return QString();
  return QString::number(cell.m_value);
}

// Returns the object's own delay when it is set and not zero. Otherwise a node may, with inherit
// on, take the delay of the bus directly above it; the search goes no further up than that.
QString WEXA_OBJECT::get_data_delay_text(bool inherit) const
{
  if (!type_uses(WEXA_INT_DATA_DELAY))
    return QString();
  const WEXA_INT_CELL& cell = m_property.int_cell(WEXA_INT_DATA_DELAY, WEXA_PROPERTY_BANK_AS_VIEWED);
  if (cell.m_is_valid && !cell.m_is_blank && cell.m_value != 0)
    return QString::number(cell.m_value);
  if (inherit && get_type() == WEXA_TYPE_NODE && m_parent && m_parent->get_type() == WEXA_TYPE_BUS)
    return m_parent->get_data_delay_text(false);
  return QString();
}

// Returns the counter value limited to the range from 1 to the maximum, and reports a code when it
// had to adjust. With maximum 8, a value of 12 gives "8" and a value of 0 gives "1". An unset
// value gives an empty text and no code.
QString WEXA_OBJECT::get_counter_value_text(int* error, WEXA_OBJECT** error_object) const
{
  const WEXA_INT_CELL& value_cell = m_property.int_cell(WEXA_INT_COUNTER_VALUE, WEXA_PROPERTY_BANK_AS_VIEWED);
  if (!value_cell.m_is_valid || value_cell.m_is_blank)
    return QString();
  // The outputs are written only when something is wrong, so the caller must initialise them. The
  // object is reported only if an error pointer was passed too.
  auto record = [&](int code)
  {
    if (error)
    {
      *error = code;
      if (error_object)
        *error_object = const_cast<WEXA_OBJECT*>(this);
    }
  };
  int max = get_int(WEXA_INT_MAX_COUNTER_VALUE);
  if (max < 1)
  {
    // The value is then checked against this replaced maximum. With maximum 0 and value 5 the code
    // recorded here is overwritten by the one for a value above the maximum, as the last code
    // wins.
    max = 1;
    record(WEXA_EQUATION_MAX_COUNTER_VALUE);
  }
  int value = value_cell.m_value;
  if (value > max)
  {
    value = max;
    record(WEXA_EQUATION_COUNTER_ABOVE_MAX);
  }
  else if (value < 1)
  {
    value = 1;
    record(WEXA_EQUATION_COUNTER_VALUE);
  }
  return QString::number(value);
}

QString WEXA_OBJECT::get_counter_hold_text() const
{
  QString text;
  m_property.get_int_text(WEXA_INT_COUNTER_HOLD, &text);
  return text == QLatin1String("Yes") ? QStringLiteral("1") : QStringLiteral("0");
}

// Appends the object's own delay after "@" and its pipeline length after "#". A type using both,
// with delay 2 and length 3, turns data into data@2#3; parts that are empty add nothing.
QString WEXA_OBJECT::decorate_name(const QString& name) const
{
  QString out = name;
  if (type_uses(WEXA_INT_DATA_DELAY))
  {
    const QString delay = get_data_delay_text(false);
    if (!delay.isEmpty())
      out += QLatin1Char('@') + delay;
  }
  if (type_uses(WEXA_INT_PIPELINE_LENGTH))
  {
    const QString pipeline = get_pipeline_text();
    if (!pipeline.isEmpty())
      out += QLatin1Char('#') + pipeline;
  }
  return out;
}

// Picks the label: an alias where it applies, then the name or value, then the kind's symbol. A
// large block shows its alias only while collapsed; expanded, it shows the symbol, since its
// inputs are then visible.
QString WEXA_OBJECT::get_display_text() const
{
  const QString alias = get_alias();
  if (!is_expanded() && !alias.isEmpty())
    return decorate_name(alias);
  if (get_height() < 100)
  {
    if (!alias.isEmpty())
      return decorate_name(alias);
    const int type = get_type();
    QString text;
    if (type == WEXA_TYPE_BUS && !get_bus_name().isEmpty())
      get_short_bus_name(&text, false);
    else if (type == WEXA_TYPE_NODE && !get_name().isEmpty())
      get_short_name(&text, false);
    else if (type == WEXA_TYPE_BUS_VALUE)
      text = get_bus_value_text(-1, nullptr, nullptr, nullptr);
    if (!text.isEmpty())
      return decorate_name(text);
  }
  return decorate_name(QString::fromLatin1(get_kind_symbol(get_kind())));
}

// The text depends on the cursor first: over a port or an expander it describes the action, and
// otherwise the block itself. A null target is ignored.
void WEXA_OBJECT::get_tool_tip(QString* out, int cursor_shape) const
{
  if (!out)
    return;
  if (cursor_shape == CROSS_CURSOR)
  {
    *out = QStringLiteral("drag and drop onto another object to connect");
    return;
  }
  if (cursor_shape == ARROW_CURSOR)
  {
    *out = is_expanded() ? QStringLiteral("click to collapse") : QStringLiteral("click to expand");
    return;
  }
  // Builds the description from the kind, name, a detail for some types, and the delay. The
  // pipeline length is mentioned only for types that have no data delay property, unlike in
  // decorate_name().
  QString tip = QString::fromLatin1(get_kind_name(get_kind()));
  const QString name = get_name();
  if (!name.isEmpty())
    tip += QStringLiteral(", ") + name;
  QString detail;
  switch (get_type())
  {
  case WEXA_TYPE_BUS:
    detail = get_bus_name();
    break;
  case WEXA_TYPE_BUS_VALUE:
    detail = get_bus_value_text(-1, nullptr, nullptr, nullptr);
    break;
  case WEXA_TYPE_DETECTOR:
    detail = get_pattern();
    break;
  case WEXA_TYPE_SHIFT:
    detail = get_shift_distance_text();
    break;
  default:
    break;
  }
  if (!detail.isEmpty())
    tip += QStringLiteral(", ") + detail;
  if (type_uses(WEXA_INT_DATA_DELAY))
  {
    const QString delay = get_data_delay_text(false);
    if (!delay.isEmpty())
      tip += QStringLiteral(", data delay ") + delay;
  }
  else if (type_uses(WEXA_INT_PIPELINE_LENGTH))
  {
    const QString pipeline = get_pipeline_text();
    if (!pipeline.isEmpty())
      tip += QStringLiteral(", pipeline ") + pipeline;
  }
  *out = tip;
}

// Appends the condition as text, showing only the objects whose selection matches the flag.
// Calling it once with each flag gives two texts of equal length that can be laid over each other
// in different colours.
void WEXA_OBJECT::get_expression_text(QString* out, bool selected, int outer_rank) const
{
  if (!out)
    return;
  const bool mine = is_selected() == selected;
  // The other objects' text becomes as many spaces, which keeps the columns aligned. For a&&b with
  // only a selected, the selected pass gives "a" and three spaces, and the other pass gives a
  // space and then "&&b".
  auto show = [&](const QString& text) { *out += mine ? text : QString(text.size(), QLatin1Char(' ')); };
  auto show_latin = [&](const char* text) { show(QString::fromLatin1(text)); };

  int kind = get_kind();
  int type = get_type();
  // The unsigned True and False comparisons print like bit values.
  if (kind == 18 || kind == 26)
  {
    // Only the local kind and type are replaced. The new kind takes no inputs, so the branch below
    // prints the label alone and skips the operands.
    kind = WEXA_KIND_VARIABLE_HIGH;
    type = WEXA_TYPE_BIT_VALUE;
  }
  else if (kind == 19 || kind == 27)
  {
    kind = WEXA_KIND_VARIABLE_LOW;
    type = WEXA_TYPE_BIT_VALUE;
  }
  const int rank = get_kind_rank(kind);
  // A Logical Or of rank 2 inside a Logical And of rank 4 prints as (a||b)&&c, while the And
  // inside the Or needs no parentheses. The parentheses belong to this object and follow its
  // selection.
  const bool parenthesised = rank < outer_rank && rank != WEXA_RANK_NEVER;
  if (parenthesised)
    show_latin("(");

  const int max = get_kind_max_inputs(kind);
  if (m_inputs.isEmpty() || max == 0 || !is_expanded())
    show(get_display_text());
  else if (type == WEXA_TYPE_SHIFT)
  {
    m_inputs[0]->get_expression_text(out, selected, rank);
    show(get_display_text());
    const QString distance = get_shift_distance_text();
    if (!distance.isEmpty())
      show(distance);
  }
  else if (type == WEXA_TYPE_DETECTOR)
  {
    show(get_display_text());
    show_latin("(");
    // A bus prints its own braces, so a single bus is passed through; any other set of inputs is
    // wrapped in braces here. Two nodes a and b give ELD({a,b}), with the pattern after a comma if
    // there is one.
    if (m_inputs.size() == 1 && m_inputs[0]->get_type() == WEXA_TYPE_BUS)
      m_inputs[0]->get_expression_text(out, selected, rank);
    else
    {
      show_latin("{");
      for (int i = 0; i < m_inputs.size(); ++i)
      {
        if (i > 0)
          show_latin(",");
        m_inputs[i]->get_expression_text(out, selected, rank);
      }
      show_latin("}");
    }
    const QString pattern = get_pattern();
    if (!pattern.isEmpty())
    {
      show_latin(",");
      show(pattern);
    }
    show_latin(")");
  }
  else if (kind == WEXA_KIND_BITWISE_COMPLEMENT || kind == WEXA_KIND_LOGICAL_NOT ||
           (kind >= WEXA_KIND_REDUCTION_AND && kind <= WEXA_KIND_REDUCTION_AND + 2))
  {
    // These take one operand and print the symbol before it; the operators further down print
    // theirs between operands.
    show_latin(get_kind_symbol(kind));
    m_inputs[0]->get_expression_text(out, selected, rank);
  }
  else if (type == WEXA_TYPE_COUNTER)
  {
    m_inputs[0]->get_expression_text(out, selected, rank);
    show_latin("*");
    show(get_counter_value_text(nullptr, nullptr));
  }
  else
  {
    const bool bus = type == WEXA_TYPE_BUS;
    // Surplus inputs beyond the port limit are left out of the text, though they stay wired.
    const int used = std::min(m_inputs.size(), max);
    QList<WEXA_OBJECT*> inputs = m_inputs.mid(0, used);
    // Only the local copy is turned round, so the bit order changes the text and not the wiring.
    if (bus && get_int(WEXA_INT_BIT_ORDER) == 1)
      std::reverse(inputs.begin(), inputs.end());
    if (bus)
      show_latin("{");
    for (int i = 0; i < inputs.size(); ++i)
    {
      inputs[i]->get_expression_text(out, selected, rank);
      // An operator's label goes between operands, but one with a single operand still prints it,
      // as in "a&&", so that the kind can be seen while an operand is missing.
      const bool last = i == inputs.size() - 1;
      if (bus)
      {
        if (!last)
          show_latin(",");
      }
      else if (!last || inputs.size() == 1)
        show(get_display_text());
    }
    if (bus)
    {
      show_latin("}");
      // The empty name leaves just the suffixes, so a bus with a delay of 2 prints as {a,b}@2.
      show(decorate_name(QString()));
    }
  }
  if (parenthesised)
    show_latin(")");
}

// Lists the searchable texts of this object and then of its inputs, parents before children. For
// the selected object it also sets the index from which a search continues.
void WEXA_OBJECT::collect_find_targets(QList<WEXA_OBJECT_FIND_ITEM>* targets, int direction,
                                       const WEXA_OBJECT* selected, std::size_t* start) const
{
  if (!targets)
    return;
  // Marks where this object's own entries begin, which is needed below to find the entry just
  // before them.
  const int before = targets->size();
  auto add = [&](int find_in, const QString& text)
  {
    WEXA_OBJECT_FIND_ITEM item;
    item.m_find_in = find_in;
    item.m_text = text;
    item.m_object = const_cast<WEXA_OBJECT*>(this);
    targets->append(item);
  };
  const int type = get_type();
  const QString name = get_name();
  // At most one name entry is added. A bus with a bus name is listed under that, and its plain
  // name is then left out.
  if (type == WEXA_TYPE_NODE && !name.isEmpty())
    add(WEXA_FIND_IN_NODE_NAMES, name);
  else if (type == WEXA_TYPE_BUS && !get_bus_name().isEmpty())
    add(WEXA_FIND_IN_BUS_NAMES, get_bus_name());
  else if (!name.isEmpty())
    add(WEXA_FIND_IN_OTHER_NAMES, name);
  const QString alias = get_alias();
  if (!alias.isEmpty())
    add(WEXA_FIND_IN_ALIASES, alias);
  add(WEXA_FIND_IN_TYPES, QString::fromLatin1(get_kind_name(get_kind())));
  // Starts past the selected object's own entries in either direction. If they take positions 5 to
  // 7, direction 2 starts at 4 and any other direction at 7. For the first object in the list,
  // direction 2 stays at 0.
  if (this == selected && start)
    *start = static_cast<std::size_t>(direction == 2 ? std::max(before - 1, 0) : targets->size() - 1);

  // Sorts a copy so that the search follows the layout from top to bottom while the wired order of
  // the inputs stays unchanged.
  std::vector<WEXA_OBJECT*> inputs(m_inputs.begin(), m_inputs.end());
  std::stable_sort(inputs.begin(), inputs.end(), &WEXA_OBJECT::is_centre_above);
  for (const WEXA_OBJECT* input : inputs)
    input->collect_find_targets(targets, direction, selected, start);
}
