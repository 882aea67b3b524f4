/*
 * Keeps the settings of one condition object in two banks of cells, index 0 for the power-up
 * trigger and index 1 for the normal one, and converts them to and from dialog text and stored
 * attributes. The descriptor tables, indexed by property id, tell which values have a power-up
 * version. A lookup "as viewed" first passes through resolve_int_bank or resolve_text_bank, which
 * combine the descriptor flags, the configurable cell of bank 1 and the parent's current view.
 * Dialog and attributes share the same value names. For a multiple selection, merge folds sets
 * together and marks differing values invalid or unset, and assign_valid skips such cells when
 * copying.
 */
#include "advanced_trigger/wexa_property.h"

#include "advanced_trigger/wexa_object.h"
#include "base/wexa_internal_error.h"

#include <fevlan/fvn_types.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace
{

const char* const POWER_UP_PREFIX = "powerup_";
// Must equal the number of characters in the prefix: read_attribute compares and then skips
// exactly this many, so "powerup_pattern" becomes "pattern".
const std::size_t POWER_UP_PREFIX_LENGTH = 8;

// Rows are found by position, so their order has to follow the text property ids. The pattern has
// a power-up version of its own in any case; bus_value and mnemonic_table have one only while the
// configurable cell is 0.
const WEXA_PROPERTY_DESCRIPTOR TEXT_DESCRIPTORS[WEXA_TEXT_PROPERTY_COUNT] = {
    {"name", "", 0, false, false},
    {"alias", "", 0, false, false},
    {"pattern", "Edge & Level Detector Pattern", 0, true, false},
    {"bus_name", "Bus Name", 0, false, false},
    {"bus_value", "Bus Value", 0, true, true},
    {"mnemonic_table", "Mnemonic Table", 0, true, true},
};

// Rows are found by position, so their order has to follow the integer property ids. The number is
// the default, for an enumerated property an index into its name list: comparison 2 is "Equality",
// display_format 1 is "Decimal". Defaults are left out by write_attributes, so changing one here
// changes what stored sets without that key mean.
const WEXA_PROPERTY_DESCRIPTOR INT_DESCRIPTORS[WEXA_INT_PROPERTY_COUNT] = {
    {"selected", "", 0, false, false},
    {"expanded", "", 0, false, false},
    {"first_port_empty", "", 0, false, false},
    {"top", "", 0, false, false},
    {"left", "", 0, false, false},
    {"configurable", "", 0, false, false},
    {"type", "Object Type", 0, false, false},
    // The radix belongs to the value it reads: shared like `bus_value`.
    {"display_format", "Bus Value Radix", 1, true, true},
    {"bit_order", "Bit Order", 0, false, false},
    {"bit_value", "Bit Value", 0, true, true},
    {"comparison", "Comparison Type", 2, true, true},
    {"signed_comparison", "Signed/Unsigned Type", 0, false, false},
    {"bitwise", "Bitwise Operator Type", 1, false, false},
    {"logical", "Logical Operator Type", 1, false, false},
    {"reduction", "Reduction Operator Type", 1, false, false},
    {"shift_distance", "Shift Distance", 0, true, false},
    {"shift_direction", "Shift Direction", 0, true, false},
    {"shift_type", "Shift Type", 0, false, false},
    {"pipeline_length", "Pipeline", 0, false, false},
    {"data_delay", "Data Delay", 0, false, false},
    {"counter_value", "Counter Value", 1, true, false},
    {"max_counter_value", "Max Counter Value", 255, false, false},
    {"counter_type", "Counter Type", 1, true, false},
    {"counter_hold", "Counter Hold", 0, true, false},
};

// Value names of the enumerated integer properties, null-terminated lists.
const char* const TYPE_NAMES[] = {"Unknown",
                                  "Condition for Incrementally Routed Nodes",
                                  "Advanced Trigger Level Result",
                                  "Edge & Level Detector",
                                  "Node",
                                  "Bus",
                                  "Bit Value",
                                  "Bus Value",
                                  "Comparison Operator",
                                  "Bitwise Operator",
                                  "Logical Operator",
                                  "Reduction Operator",
                                  "Shift Operator",
                                  "Counter Operator",
                                  nullptr};
const char* const DISPLAY_FORMAT_NAMES[] = {"Hexadecimal", "Decimal", "Octal", "Binary", "8-bit ASCII", nullptr};
const char* const BIT_ORDER_NAMES[] = {"MSB to LSB", "LSB to MSB", nullptr};
// The index is the stored number, so here 0 stands for "True" and 1 for "False".
const char* const BIT_VALUE_NAMES[] = {"True", "False", nullptr};
// The position of a name is its stored number, and the name itself is what write_attributes emits.
// Reordering entries changes the meaning of numbers held in cells, and rewording one makes
// set_int_text refuse attributes stored with the old word.
const char* const COMPARISON_NAMES[] = {"Less Than",
                                        "Less Than or Equal To",
                                        "Equality",
                                        "Inequality",
                                        "Greater Than or Equal To",
                                        "Greater Than",
                                        "True",
                                        "False",
                                        nullptr};
const char* const SIGNED_COMPARISON_NAMES[] = {"Unsigned Comparison", "Signed Comparison", nullptr};
const char* const BITWISE_NAMES[] = {"Bitwise Complement", "Bitwise And", "Bitwise Or", "Bitwise Xor", nullptr};
const char* const LOGICAL_NAMES[] = {"Logical Not", "Logical And", "Logical Or", "Logical Xor", nullptr};
const char* const REDUCTION_NAMES[] = {"Reduction And", "Reduction Or", "Reduction Xor", nullptr};
const char* const SHIFT_DIRECTION_NAMES[] = {"Left", "Right", nullptr};
const char* const SHIFT_TYPE_NAMES[] = {"Logical", "Rotate", "Arithmetic", nullptr};
const char* const COUNTER_TYPE_NAMES[] = {"Continuous", "Event", "State", nullptr};
const char* const COUNTER_HOLD_NAMES[] = {"Yes", "No", nullptr};

// A null result marks a plain number; is_enumerated and the text conversions depend on that to
// tell the two kinds apart.
const char* const* value_name_list(int id)
{
  switch (id)
  {
  case WEXA_INT_TYPE:
    return TYPE_NAMES;
  case WEXA_INT_DISPLAY_FORMAT:
    return DISPLAY_FORMAT_NAMES;
  case WEXA_INT_BIT_ORDER:
    return BIT_ORDER_NAMES;
  case WEXA_INT_BIT_VALUE:
    return BIT_VALUE_NAMES;
  case WEXA_INT_COMPARISON:
    return COMPARISON_NAMES;
  case WEXA_INT_SIGNED_COMPARISON:
    return SIGNED_COMPARISON_NAMES;
  case WEXA_INT_BITWISE:
    return BITWISE_NAMES;
  case WEXA_INT_LOGICAL:
    return LOGICAL_NAMES;
  case WEXA_INT_REDUCTION:
    return REDUCTION_NAMES;
  case WEXA_INT_SHIFT_DIRECTION:
    return SHIFT_DIRECTION_NAMES;
  case WEXA_INT_SHIFT_TYPE:
    return SHIFT_TYPE_NAMES;
  case WEXA_INT_COUNTER_TYPE:
    return COUNTER_TYPE_NAMES;
  case WEXA_INT_COUNTER_HOLD:
    return COUNTER_HOLD_NAMES;
  default:
    return nullptr;
  }
}

// The index of the text among the names; -1 when it is none of them.
int value_index(const char* const* names, const QString& text)
{
  // A property without names answers like an unknown text, so callers need only test for a
  // negative index.
  if (!names)
    return -1;
  for (int i = 0; names[i]; ++i)
    if (text == QLatin1String(names[i]))
      return i;
  return -1;
}

// The list must not be null. The closing null is not counted: BIT_ORDER_NAMES gives 2.
int value_name_count(const char* const* names)
{
  int count = 0;
  while (names[count])
    ++count;
  return count;
}

// Text and integer properties have their bits in the same unsigned mask, which is why
// get_type_mask can join the results of texts and ints with a bitwise or.
unsigned texts(std::initializer_list<int> ids)
{
  unsigned mask = 0;
  for (int id : ids)
    mask |= wexa_text_property_bit(id);
  return mask;
}

unsigned ints(std::initializer_list<int> ids)
{
  unsigned mask = 0;
  for (int id : ids)
    mask |= wexa_int_property_bit(id);
  return mask;
}

void check_text_id(int id) { WEXA_ASSERT(id >= 0 && id < WEXA_TEXT_PROPERTY_COUNT); }

void check_int_id(int id) { WEXA_ASSERT(id >= 0 && id < WEXA_INT_PROPERTY_COUNT); }

}  // namespace

// Integer cells start out valid in both banks, so an untouched set already answers with the
// descriptor defaults.
WEXA_PROPERTY::WEXA_PROPERTY()
{
  for (auto& bank : m_int_cells)
    for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
    {
      bank[id].m_value = INT_DESCRIPTORS[id].m_default;
      // Blank means shown as empty text while a number stays behind it: a new counter value reads
      // as "" through get_int_text but as 1 through get_int_value.
      bank[id].m_is_blank = id == WEXA_INT_SHIFT_DISTANCE || id == WEXA_INT_DATA_DELAY || id == WEXA_INT_COUNTER_VALUE;
      bank[id].m_is_valid = true;
    }
}

WEXA_PROPERTY::~WEXA_PROPERTY() = default;

const WEXA_PROPERTY_DESCRIPTOR& WEXA_PROPERTY::get_text_descriptor(int id)
{
  check_text_id(id);
  return TEXT_DESCRIPTORS[id];
}

const WEXA_PROPERTY_DESCRIPTOR& WEXA_PROPERTY::get_int_descriptor(int id)
{
  check_int_id(id);
  return INT_DESCRIPTORS[id];
}

QStringList WEXA_PROPERTY::get_value_names(int id)
{
  QStringList out;
  if (const char* const* names = value_name_list(id))
    for (int i = 0; names[i]; ++i)
      out << QString::fromLatin1(names[i]);
  return out;
}

bool WEXA_PROPERTY::is_enumerated(int id) { return value_name_list(id) != nullptr; }

// Tells which properties an object of this type offers. It also decides what remains common to a
// mixed selection: a node and a bus share only the data delay.
unsigned WEXA_PROPERTY::get_type_mask(int type)
{
  switch (type)
  {
  case WEXA_TYPE_DETECTOR:
    return texts({WEXA_TEXT_PATTERN}) | ints({WEXA_INT_PIPELINE_LENGTH});
  case WEXA_TYPE_NODE:
    return ints({WEXA_INT_DATA_DELAY});
  case WEXA_TYPE_BUS:
    return texts({WEXA_TEXT_BUS_NAME}) | ints({WEXA_INT_BIT_ORDER, WEXA_INT_DATA_DELAY});
  case WEXA_TYPE_BIT_VALUE:
    return ints({WEXA_INT_BIT_VALUE});
  case WEXA_TYPE_BUS_VALUE:
    return texts({WEXA_TEXT_BUS_VALUE}) | ints({WEXA_INT_DISPLAY_FORMAT});
  case WEXA_TYPE_COMPARISON:
    return ints({WEXA_INT_COMPARISON, WEXA_INT_SIGNED_COMPARISON, WEXA_INT_PIPELINE_LENGTH});
  case WEXA_TYPE_BITWISE:
    return ints({WEXA_INT_BITWISE});
  case WEXA_TYPE_LOGICAL:
    return ints({WEXA_INT_LOGICAL});
  case WEXA_TYPE_REDUCTION:
    return ints({WEXA_INT_REDUCTION});
  case WEXA_TYPE_SHIFT:
    return ints({WEXA_INT_SHIFT_DISTANCE, WEXA_INT_SHIFT_DIRECTION, WEXA_INT_SHIFT_TYPE});
  case WEXA_TYPE_COUNTER:
    return ints({WEXA_INT_COUNTER_VALUE, WEXA_INT_MAX_COUNTER_VALUE, WEXA_INT_COUNTER_TYPE, WEXA_INT_COUNTER_HOLD});
  default:
    // Results, routed conditions and unknown types offer no properties.
    return 0;
  }
}

int WEXA_PROPERTY::bank_index(WEXA_PROPERTY_BANK bank)
{
  // The as-viewed choice is no bank of its own and has to be resolved before it gets here.
  WEXA_ASSERT(bank == WEXA_PROPERTY_BANK_POWER_UP || bank == WEXA_PROPERTY_BANK_NORMAL);
  return bank == WEXA_PROPERTY_BANK_POWER_UP ? 0 : 1;
}

bool WEXA_PROPERTY::is_viewed_in_power_up() const
{
  // The view is known only through the parent. A set without one can still be read as viewed where
  // the resolvers decide earlier, such as for the type, or with an explicit bank.
  WEXA_ASSERT(this->m_parent != NULL);
  return m_parent->is_viewed_in_power_up();
}

// An explicit bank is returned unchanged, even for a property that has no power-up version. Only
// the as-viewed choice is worked out from the flags and the view.
WEXA_PROPERTY_BANK WEXA_PROPERTY::resolve_int_bank(int id, WEXA_PROPERTY_BANK bank) const
{
  check_int_id(id);
  if (bank != WEXA_PROPERTY_BANK_AS_VIEWED)
    return bank;
  const WEXA_PROPERTY_DESCRIPTOR& d = INT_DESCRIPTORS[id];
  // This test comes before the view is asked, so values without a power-up version can be read on
  // a set that has no parent.
  if (!d.m_power_up)
    return WEXA_PROPERTY_BANK_NORMAL;
  // A shared value of a "Constant" object is one value for both triggers.
  if (d.m_shared && m_int_cells[1][WEXA_INT_CONFIGURABLE].m_value != 0)
    return WEXA_PROPERTY_BANK_NORMAL;
  // With the power-up trigger shown, bit_value comes from the power-up bank while the configurable
  // cell is 0 and from the normal bank once it is 1; counter_value, which is not shared, comes
  // from the power-up bank in both cases.
  return is_viewed_in_power_up() ? WEXA_PROPERTY_BANK_POWER_UP : WEXA_PROPERTY_BANK_NORMAL;
}

// Follows the same rule as resolve_int_bank, and the configurable cell is an integer cell here
// too. Change both together, or a bus value and its radix could come from different banks.
WEXA_PROPERTY_BANK WEXA_PROPERTY::resolve_text_bank(int id, WEXA_PROPERTY_BANK bank) const
{
  check_text_id(id);
  if (bank != WEXA_PROPERTY_BANK_AS_VIEWED)
    return bank;
  const WEXA_PROPERTY_DESCRIPTOR& d = TEXT_DESCRIPTORS[id];
  if (!d.m_power_up)
    return WEXA_PROPERTY_BANK_NORMAL;
  if (d.m_shared && m_int_cells[1][WEXA_INT_CONFIGURABLE].m_value != 0)
    return WEXA_PROPERTY_BANK_NORMAL;
  return is_viewed_in_power_up() ? WEXA_PROPERTY_BANK_POWER_UP : WEXA_PROPERTY_BANK_NORMAL;
}

// The returned reference points into the resolved bank. It does not follow a later change of the
// view or of the configurable cell.
WEXA_INT_CELL& WEXA_PROPERTY::int_cell(int id, WEXA_PROPERTY_BANK bank)
{
  return m_int_cells[bank_index(resolve_int_bank(id, bank))][id];
}

const WEXA_INT_CELL& WEXA_PROPERTY::int_cell(int id, WEXA_PROPERTY_BANK bank) const
{
  return m_int_cells[bank_index(resolve_int_bank(id, bank))][id];
}

WEXA_TEXT_CELL& WEXA_PROPERTY::string_cell(int id, WEXA_PROPERTY_BANK bank)
{
  return m_text_cells[bank_index(resolve_text_bank(id, bank))][id];
}

const WEXA_TEXT_CELL& WEXA_PROPERTY::string_cell(int id, WEXA_PROPERTY_BANK bank) const
{
  return m_text_cells[bank_index(resolve_text_bank(id, bank))][id];
}

// Returns the raw number without looking at the blank and valid marks; use get_int_value_if_valid
// where a merged set may hold differing values.
int WEXA_PROPERTY::get_int_value(int id) const { return int_cell(id, WEXA_PROPERTY_BANK_AS_VIEWED).m_value; }

// On false, *value is left untouched. A blank cell still counts as valid and hands out the number
// behind it.
bool WEXA_PROPERTY::get_int_value_if_valid(int id, int* value) const
{
  const WEXA_INT_CELL& cell = int_cell(id, WEXA_PROPERTY_BANK_AS_VIEWED);
  if (!cell.m_is_valid)
    return false;
  if (value)
    *value = cell.m_value;
  return true;
}

// Storing a number also ends the blank and invalid states, so a setting on which merged objects
// differed becomes a definite one.
void WEXA_PROPERTY::set_int_value(int id, int value, WEXA_PROPERTY_BANK bank)
{
  WEXA_INT_CELL& cell = int_cell(id, bank);
  cell.m_is_valid = true;
  cell.m_is_blank = false;
  cell.m_value = value;
}

// The result tells blank from invalid, as both give an empty text: true for a blank cell, false
// for an invalid one. Comparison 5 gives "Greater Than", and 9, outside the names, gives "9".
bool WEXA_PROPERTY::get_int_text(int id, QString* text, WEXA_PROPERTY_BANK bank) const
{
  const WEXA_INT_CELL& cell = int_cell(id, bank);
  QString out;
  bool result = cell.m_is_valid;
  if (cell.m_is_valid && !cell.m_is_blank)
  {
    const char* const* names = value_name_list(id);
    // A value outside the name table is written as its number.
    if (names && cell.m_value >= 0 && cell.m_value < value_name_count(names))
      out = QString::fromLatin1(names[cell.m_value]);
    else
      out = QString::number(cell.m_value);
  }
  if (text)
    *text = out;
  return result;
}

// Enumerated properties accept only their exact names and return false for other text, the empty
// one included. Plain numbers return true for whatever text they get.
bool WEXA_PROPERTY::set_int_text(int id, const QString& text, WEXA_PROPERTY_BANK bank)
{
  WEXA_INT_CELL& cell = int_cell(id, bank);
  cell.m_is_blank = false;
  if (const char* const* names = value_name_list(id))
  {
    for (int i = 0; names[i]; ++i)
      if (text == QLatin1String(names[i]))
      {
        set_int_value(id, i, bank);
        return true;
      }
    return false;
  }
  if (text.isEmpty())
  {
    // An emptied number field becomes blank but stays valid, so it counts as a definite setting
    // when sets are merged or copied.
    cell.m_value = 0;
    cell.m_is_blank = true;
    cell.m_is_valid = true;
    return true;
  }
  bool ok = false;
  const int value = text.toInt(&ok);
  // Text that does not parse as an int, or that overflows one, stores 0. The range check of
  // set_parameter_text has to come before this step.
  set_int_value(id, ok ? value : 0, bank);
  return true;
}

bool WEXA_PROPERTY::get_string_text(int id, QString* text, WEXA_PROPERTY_BANK bank) const
{
  if (text)
    *text = get_string(id, bank);
  return true;
}

// An unset text reads as a null string, so callers that must tell unset from empty have to look at
// the cell.
QString WEXA_PROPERTY::get_string(int id, WEXA_PROPERTY_BANK bank) const
{
  const WEXA_TEXT_CELL& cell = string_cell(id, bank);
  return cell.m_is_set ? cell.m_text : QString();
}

void WEXA_PROPERTY::set_string_text(int id, const QString& text, WEXA_PROPERTY_BANK bank)
{
  WEXA_TEXT_CELL& cell = string_cell(id, bank);
  cell.m_text = text;
  // An empty text is stored as set, which makes assign_valid copy it and so clear the text in the
  // receiving object.
  cell.m_is_set = true;
}

unsigned WEXA_PROPERTY::get_property_mask() const
{
  // The type has no power-up version, so bank 1 is read directly and no parent is needed. When
  // merged objects differ in type, merge resets this cell to its default, 0, and the intersection
  // collected in m_type_mask applies instead.
  const int type = m_int_cells[1][WEXA_INT_TYPE].m_value;
  return type == WEXA_TYPE_UNKNOWN ? m_type_mask : get_type_mask(type);
}

bool WEXA_PROPERTY::has_string_property(int id) const
{
  check_text_id(id);
  return (get_property_mask() & wexa_text_property_bit(id)) != 0;
}

bool WEXA_PROPERTY::has_int_property(int id) const
{
  check_int_id(id);
  return (get_property_mask() & wexa_int_property_bit(id)) != 0;
}

void WEXA_PROPERTY::set_runtime_configurable(bool allow)
{
  // The cell holds the opposite of the argument: 0 means configurable at run time, 1 means
  // constant. It lives in the normal bank because the resolvers read it there.
  set_int_value(WEXA_INT_CONFIGURABLE, allow ? 0 : 1, WEXA_PROPERTY_BANK_NORMAL);
}

// Copies whole cells, with their blank, valid and set marks, and only for properties that have a
// power-up version; the others are left alone in both banks.
bool WEXA_PROPERTY::copy_between_banks(bool to_power_up)
{
  const int from = to_power_up ? 1 : 0;
  const int to = to_power_up ? 0 : 1;
  for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
    if (INT_DESCRIPTORS[id].m_power_up)
      m_int_cells[to][id] = m_int_cells[from][id];
  for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
    if (TEXT_DESCRIPTORS[id].m_power_up)
      m_text_cells[to][id] = m_text_cells[from][id];
  return true;
}

// Cells that are invalid or unset in the other set leave this set's own values in place. That lets
// the common settings of several objects be written back without levelling those in which they
// differ. Both banks are copied, whichever is shown.
void WEXA_PROPERTY::assign_valid(const WEXA_PROPERTY& other)
{
  for (int b = 0; b < 2; ++b)
  {
    for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
      if (other.m_int_cells[b][id].m_is_valid)
        m_int_cells[b][id] = other.m_int_cells[b][id];
    for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
      if (other.m_text_cells[b][id].m_is_set)
        m_text_cells[b][id] = other.m_text_cells[b][id];
  }
}

// Call it once per object on a newly made set. The first call takes the object over, and each
// later one can only narrow the result: a cell that has become invalid or unset stays so, because
// a match needs both sides to hold a value.
void WEXA_PROPERTY::merge(const WEXA_PROPERTY& other)
{
  const unsigned mask = other.get_property_mask();
  if (!m_merged)
  {
    m_type_mask = mask;
    assign_valid(other);
    m_merged = true;
    return;
  }
  // Keeps the properties offered by each object so far. A detector and a comparison leave only the
  // pipeline length.
  m_type_mask &= mask;

  // The shown values are compared as viewed. The bank that is not shown is merged as
  // well, cell by cell: otherwise the first object's hidden values would be copied into
  // every selected object when the common settings are applied.
  auto merge_text = [](WEXA_TEXT_CELL& mine, const WEXA_TEXT_CELL& theirs)
  {
    if (!(mine.m_is_set && theirs.m_is_set && mine.m_text == theirs.m_text))
      mine = WEXA_TEXT_CELL();
  };
  auto merge_int = [](WEXA_INT_CELL& mine, const WEXA_INT_CELL& theirs, int id)
  {
    if (!(mine.m_is_valid && theirs.m_is_valid && mine.m_value == theirs.m_value))
    {
      // The default is stored along with the invalid mark so that get_int_value has a defined
      // answer; for the type it is also what switches get_property_mask to m_type_mask.
      mine.m_value = INT_DESCRIPTORS[id].m_default;
      mine.m_is_blank = false;
      mine.m_is_valid = false;
    }
  };
  for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
  {
    // Each set resolves its own bank: if one object is constant and the other configurable, the
    // values compared may come from different banks, as they would be shown.
    const int shown = bank_index(resolve_text_bank(id, WEXA_PROPERTY_BANK_AS_VIEWED));
    merge_text(m_text_cells[shown][id], other.string_cell(id, WEXA_PROPERTY_BANK_AS_VIEWED));
    merge_text(m_text_cells[1 - shown][id], other.m_text_cells[1 - shown][id]);
  }
  for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
  {
    const int shown = bank_index(resolve_int_bank(id, WEXA_PROPERTY_BANK_AS_VIEWED));
    merge_int(m_int_cells[shown][id], other.int_cell(id, WEXA_PROPERTY_BANK_AS_VIEWED), id);
    merge_int(m_int_cells[1 - shown][id], other.m_int_cells[1 - shown][id], id);
  }
}

// Goes through both banks with explicit indexes, so no parent or view is involved. For each
// property the power-up value goes out first, under the prefixed key, for instance
// "powerup_bit_value".
void WEXA_PROPERTY::write_attributes(const ATTRIBUTE_SINK& add) const
{
  const std::string prefix = POWER_UP_PREFIX;
  for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
    for (int b = 0; b < 2; ++b)
    {
      const WEXA_TEXT_CELL& cell = m_text_cells[b][id];
      if (!cell.m_is_set || cell.m_text.isEmpty())
        continue;
      const std::string key = (b == 0 ? prefix : std::string()) + TEXT_DESCRIPTORS[id].m_key;
      // The character data belongs to temporaries that end with this statement, so the sink has to
      // copy what it wants to keep.
      add(key.c_str(), cell.m_text.toUtf8().constData());
    }
  for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
    for (int b = 0; b < 2; ++b)
    {
      const WEXA_INT_CELL& cell = m_int_cells[b][id];
      // A missing attribute thus stands for a blank, invalid or default value. A logical operator
      // left at 1, "Logical And", writes nothing, while 2 writes "Logical Or".
      if (!cell.m_is_valid || cell.m_is_blank || cell.m_value == INT_DESCRIPTORS[id].m_default)
        continue;
      QString text;
      get_int_text(id, &text, b == 0 ? WEXA_PROPERTY_BANK_POWER_UP : WEXA_PROPERTY_BANK_NORMAL);
      const std::string key = (b == 0 ? prefix : std::string()) + INT_DESCRIPTORS[id].m_key;
      add(key.c_str(), text.toUtf8().constData());
    }
}

// Counterpart of write_attributes. It changes only the cell that is named, so attributes left out
// keep what the set held before; start from a new set to get the defaults. Null arguments and
// unknown names are ignored.
void WEXA_PROPERTY::read_attribute(const char* name, const char* value)
{
  if (!name || !value)
    return;
  WEXA_PROPERTY_BANK bank = WEXA_PROPERTY_BANK_NORMAL;
  // No descriptor key starts with this prefix itself, so stripping it cannot mistake a normal key
  // for a power-up one.
  if (std::strncmp(name, POWER_UP_PREFIX, POWER_UP_PREFIX_LENGTH) == 0)
  {
    name += POWER_UP_PREFIX_LENGTH;
    bank = WEXA_PROPERTY_BANK_POWER_UP;
  }
  const QString text = QString::fromUtf8(value);
  for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
    if (std::strcmp(name, TEXT_DESCRIPTORS[id].m_key) == 0)
    {
      set_string_text(id, text, bank);
      return;
    }
  for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
    if (std::strcmp(name, INT_DESCRIPTORS[id].m_key) == 0)
    {
      // A value name that is not in the table leaves the value as it is.
      set_int_text(id, text, bank);
      return;
    }
}

// ------------------------------------------------------------------ the properties dialog's edits

int WEXA_PROPERTY::own_bank(int id, bool is_text, bool power_up_view) const
{
  // Applies the rule of the resolvers, but takes the view as an argument instead of asking the
  // parent, and returns a bank index. reset_parameter can therefore read a source set that has no
  // parent.
  const WEXA_PROPERTY_DESCRIPTOR& d = is_text ? TEXT_DESCRIPTORS[id] : INT_DESCRIPTORS[id];
  if (!power_up_view || !d.m_power_up)
    return 1;
  if (d.m_shared && m_int_cells[1][WEXA_INT_CONFIGURABLE].m_value != 0)
    return 1;
  return 0;
}

namespace
{

QString configurable_text(const WEXA_PROPERTY_DESCRIPTOR& d, int configurable)
{
  // Only shared properties depend on the configurable cell. The pattern shows "Always", the
  // pipeline length "Never", and the bus value "Yes" while the cell is 0 and "No" otherwise.
  if (!d.m_shared)
    return d.m_power_up ? QStringLiteral("Always") : QStringLiteral("Never");
  return configurable == 0 ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace

void WEXA_PROPERTY::get_int_configurable_text(int id, QString* text) const
{
  if (text)
    *text = configurable_text(get_int_descriptor(id), m_int_cells[1][WEXA_INT_CONFIGURABLE].m_value);
}

void WEXA_PROPERTY::get_string_configurable_text(int id, QString* text) const
{
  if (text)
    *text = configurable_text(get_text_descriptor(id), m_int_cells[1][WEXA_INT_CONFIGURABLE].m_value);
}

// Returns false for a property without a limit here and leaves both outputs untouched. Both ends
// belong to the range, and either pointer may be null.
bool WEXA_PROPERTY::get_parameter_range(int id, int* low, int* high)
{
  int lo = 0;
  int hi = 0;
  switch (id)
  {
  case WEXA_INT_PIPELINE_LENGTH:
  case WEXA_INT_DATA_DELAY:
    hi = FVN_MAX_DELAY;
    break;
  case WEXA_INT_SHIFT_DISTANCE:
    hi = FVN_MAX_BUS_WIDTH;
    break;
  default:
    return false;
  }
  if (low)
    *low = lo;
  if (high)
    *high = hi;
  return true;
}

bool WEXA_PROPERTY::set_parameter_text(int parameter, const QString& text)
{
  // Dialog rows number both kinds in one sequence: integer ids as they are, text ids raised by
  // WEXA_TEXT_PARAMETER_BASE.
  if (parameter >= WEXA_TEXT_PARAMETER_BASE)
  {
    const int id = parameter - WEXA_TEXT_PARAMETER_BASE;
    check_text_id(id);
    set_string_text(id, text);
    return true;
  }
  check_int_id(parameter);
  if (parameter == WEXA_INT_DISPLAY_FORMAT)
  {
    // The radix row takes either a radix name or the name of a mnemonic table, and the name list
    // decides which: "Octal" is a radix, a text outside the list is a table name.
    if (value_index(DISPLAY_FORMAT_NAMES, text) >= 0)
    {
      // The table has to be emptied when a radix is chosen, since reset_parameter shows a
      // non-empty table in place of the radix.
      set_string_text(WEXA_TEXT_MNEMONIC_TABLE, QString());
      return set_int_text(parameter, text);
    }
    set_string_text(WEXA_TEXT_MNEMONIC_TABLE, text);
    set_int_value(parameter, WEXA_FORMAT_BINARY);
    return true;
  }
  int low = 0;
  int high = 0;
  if (get_parameter_range(parameter, &low, &high) && !text.isEmpty())
  {
    bool ok = false;
    // Parsed wider than int so that a number such as 3000000000 can be compared with the limits
    // and refused; set_int_text alone would fail to parse it and store 0.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok && (value < low || value > high))
      return false;
  }
  // Refuses an unknown name before set_int_text gets to touch the cell.
  if (is_enumerated(parameter) && value_index(value_name_list(parameter), text) < 0)
    return false;
  return set_int_text(parameter, text);
}

// Brings one dialog row back to the value of source, seen in the given view, and hands its text
// out. An invalid or unset source value gives an empty text and stores nothing.
void WEXA_PROPERTY::reset_parameter(int parameter, QString* text, const WEXA_PROPERTY& source, bool source_power_up)
{
  // Shown from the set itself, a row only reads: rewriting a cell from itself could
  // still change it (a blank cell's hidden value, an unset text made empty).
  const bool store = &source != this;
  QString shown;
  if (parameter >= WEXA_TEXT_PARAMETER_BASE)
  {
    const int id = parameter - WEXA_TEXT_PARAMETER_BASE;
    check_text_id(id);
    const WEXA_TEXT_CELL& cell = source.m_text_cells[source.own_bank(id, true, source_power_up)][id];
    // A text the source does not hold is not written: an edited set of several objects
    // whose texts differ keeps each object's own text.
    if (cell.m_is_set)
    {
      shown = cell.m_text;
      if (store)
        set_string_text(id, shown);
    }
  }
  else
  {
    check_int_id(parameter);
    const int bank = source.own_bank(parameter, false, source_power_up);
    // own_bank answers with an index, while get_int_text expects the enum. Passing an explicit
    // bank keeps it from asking the source's parent for the view.
    const WEXA_PROPERTY_BANK source_bank = bank == 0 ? WEXA_PROPERTY_BANK_POWER_UP : WEXA_PROPERTY_BANK_NORMAL;
    const WEXA_INT_CELL& cell = source.m_int_cells[bank][parameter];
    const WEXA_TEXT_CELL& table =
        source.m_text_cells[source.own_bank(WEXA_TEXT_MNEMONIC_TABLE, true, source_power_up)][WEXA_TEXT_MNEMONIC_TABLE];
    // A non-empty mnemonic table takes the place of the radix in this row, matching
    // set_parameter_text, which accepts table names there.
    if (parameter == WEXA_INT_DISPLAY_FORMAT && table.m_is_set && !table.m_text.isEmpty())
    {
      shown = table.m_text;
      if (store)
      {
        int_cell(parameter, WEXA_PROPERTY_BANK_AS_VIEWED).m_is_blank = false;
        if (value_index(DISPLAY_FORMAT_NAMES, shown) >= 0)
          set_int_text(parameter, shown);
      }
    }
    else if (cell.m_is_valid)
    {
      source.get_int_text(parameter, &shown, source_bank);
      if (store)
      {
        // Going through the text carries the blank state over as well: an empty text makes a plain
        // number blank again, where set_int_value would turn it into a visible 0.
        set_int_text(parameter, shown);
        // A radix from another set also drops this set's mnemonic table, as choosing the
        // radix in the row does.
        if (parameter == WEXA_INT_DISPLAY_FORMAT && !get_string(WEXA_TEXT_MNEMONIC_TABLE).isEmpty())
          set_string_text(WEXA_TEXT_MNEMONIC_TABLE, QString());
      }
    }
  }
  if (text)
    *text = shown;
}
