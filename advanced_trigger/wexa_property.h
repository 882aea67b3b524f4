// The settings of one advanced trigger block: 6 text and 24 integer
// properties, each kept twice, for the run-time (normal) trigger and for the
// power-up trigger.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class WEXA_OBJECT;

// Which of the two values an accessor reads or writes.
enum WEXA_PROPERTY_BANK
{
  WEXA_PROPERTY_BANK_POWER_UP = 0,
  WEXA_PROPERTY_BANK_NORMAL = 1,
  // The bank the owning object's view selects (see WEXA_PROPERTY::resolve_bank).
  WEXA_PROPERTY_BANK_AS_VIEWED = 2
};

// Text property ids.
enum WEXA_TEXT_PROPERTY
{
  WEXA_TEXT_NAME = 0,
  WEXA_TEXT_ALIAS = 1,
  WEXA_TEXT_PATTERN = 2,
  WEXA_TEXT_BUS_NAME = 3,
  WEXA_TEXT_BUS_VALUE = 4,
  WEXA_TEXT_MNEMONIC_TABLE = 5,
  WEXA_TEXT_PROPERTY_COUNT = 6
};

// Integer property ids.
enum WEXA_INT_PROPERTY
{
  WEXA_INT_SELECTED = 0,
  WEXA_INT_EXPANDED = 1,
  WEXA_INT_FIRST_PORT_EMPTY = 2,
  WEXA_INT_TOP = 3,
  WEXA_INT_LEFT = 4,
  WEXA_INT_CONFIGURABLE = 5,
  WEXA_INT_TYPE = 6,
  WEXA_INT_DISPLAY_FORMAT = 7,
  WEXA_INT_BIT_ORDER = 8,
  WEXA_INT_BIT_VALUE = 9,
  WEXA_INT_COMPARISON = 10,
  WEXA_INT_SIGNED_COMPARISON = 11,
  WEXA_INT_BITWISE = 12,
  WEXA_INT_LOGICAL = 13,
  WEXA_INT_REDUCTION = 14,
  WEXA_INT_SHIFT_DISTANCE = 15,
  WEXA_INT_SHIFT_DIRECTION = 16,
  WEXA_INT_SHIFT_TYPE = 17,
  WEXA_INT_PIPELINE_LENGTH = 18,
  WEXA_INT_DATA_DELAY = 19,
  WEXA_INT_COUNTER_VALUE = 20,
  WEXA_INT_MAX_COUNTER_VALUE = 21,
  WEXA_INT_COUNTER_TYPE = 22,
  WEXA_INT_COUNTER_HOLD = 23,
  WEXA_INT_PROPERTY_COUNT = 24
};

// Object types (integer property `type`); the names are the value names of `type`.
enum WEXA_OBJECT_TYPE
{
  WEXA_TYPE_UNKNOWN = 0,
  WEXA_TYPE_ROUTED_CONDITION = 1,  // "Condition for Incrementally Routed Nodes"
  WEXA_TYPE_RESULT = 2,            // "Advanced Trigger Level Result"
  WEXA_TYPE_DETECTOR = 3,          // "Edge & Level Detector"
  WEXA_TYPE_NODE = 4,
  WEXA_TYPE_BUS = 5,
  WEXA_TYPE_BIT_VALUE = 6,
  WEXA_TYPE_BUS_VALUE = 7,
  WEXA_TYPE_COMPARISON = 8,
  WEXA_TYPE_BITWISE = 9,
  WEXA_TYPE_LOGICAL = 10,
  WEXA_TYPE_REDUCTION = 11,
  WEXA_TYPE_SHIFT = 12,
  WEXA_TYPE_COUNTER = 13,
  WEXA_TYPE_COUNT = 14
};

// Values of `display_format`.
enum WEXA_DISPLAY_FORMAT
{
  WEXA_FORMAT_HEXADECIMAL = 0,
  WEXA_FORMAT_DECIMAL = 1,
  WEXA_FORMAT_OCTAL = 2,
  WEXA_FORMAT_BINARY = 3,
  WEXA_FORMAT_ASCII = 4
};

// A row of the properties dialog names its property: an integer id as is, a text id
// as WEXA_TEXT_PARAMETER_BASE + id.
const int WEXA_TEXT_PARAMETER_BASE = 65536;

// Bit of a property in a property mask: text ids at bits 0 to 5, integer ids at 6 + id.
inline unsigned wexa_text_property_bit(int id) { return 1u << id; }
inline unsigned wexa_int_property_bit(int id) { return 1u << (WEXA_TEXT_PROPERTY_COUNT + id); }

struct WEXA_INT_CELL
{
  int m_value = 0;
  bool m_is_blank = false;  // shown and written as empty text
  bool m_is_valid = true;   // false in a merged set where the objects differ
};

struct WEXA_TEXT_CELL
{
  QString m_text;
  bool m_is_set = false;
};

// Fixed facts of one property.
struct WEXA_PROPERTY_DESCRIPTOR
{
  const char* m_key;    // attribute name in the setup file
  const char* m_label;  // row label of the properties dialog; empty for structural properties
  int m_default;        // integer properties only
  bool m_power_up;      // the power-up trigger has a value of its own
  bool m_shared;        // a "Constant" object keeps one value for both triggers
};

class WEXA_PROPERTY
{
public:
  typedef std::function<void(const char* name, const char* value)> ATTRIBUTE_SINK;

  WEXA_PROPERTY();
  virtual ~WEXA_PROPERTY();
  WEXA_PROPERTY(const WEXA_PROPERTY&) = default;
  WEXA_PROPERTY& operator=(const WEXA_PROPERTY&) = default;

  // Descriptors and value names.
  static const WEXA_PROPERTY_DESCRIPTOR& get_text_descriptor(int id);
  static const WEXA_PROPERTY_DESCRIPTOR& get_int_descriptor(int id);
  // The value names of an enumerated integer property in value order; empty for the numeric ones.
  static QStringList get_value_names(int id);
  static bool is_enumerated(int id);
  // The properties an object type uses (one bit per property, see wexa_int_property_bit);
  // 0 for type 0 and unknown types.
  static unsigned get_type_mask(int type);

  // The object whose view decides the bank; the owning object for an embedded set.
  WEXA_OBJECT* get_parent() const { return m_parent; }
  void set_parent(WEXA_OBJECT* parent) { m_parent = parent; }

  // The physical bank (power-up or normal) that a selector names for a property.
  // AS_VIEWED picks the power-up bank when the property has a power-up value, is not a
  // shared value of a "Constant" object, and the parent object is viewed in power-up.
  WEXA_PROPERTY_BANK resolve_int_bank(int id, WEXA_PROPERTY_BANK bank) const;
  WEXA_PROPERTY_BANK resolve_text_bank(int id, WEXA_PROPERTY_BANK bank) const;

  // Cell access.
  WEXA_INT_CELL& int_cell(int id, WEXA_PROPERTY_BANK bank);
  const WEXA_INT_CELL& int_cell(int id, WEXA_PROPERTY_BANK bank) const;
  WEXA_TEXT_CELL& string_cell(int id, WEXA_PROPERTY_BANK bank);
  const WEXA_TEXT_CELL& string_cell(int id, WEXA_PROPERTY_BANK bank) const;

  // Values.
  int get_int_value(int id) const;
  bool get_int_value_if_valid(int id, int* value) const;
  void set_int_value(int id, int value, WEXA_PROPERTY_BANK bank = WEXA_PROPERTY_BANK_AS_VIEWED);
  // Empty text and false for an invalid cell, empty text for a blank one; otherwise the
  // value name or the signed decimal number.
  bool get_int_text(int id, QString* text, WEXA_PROPERTY_BANK bank = WEXA_PROPERTY_BANK_AS_VIEWED) const;
  // Enumerated properties take exactly one of their names (false otherwise); the others
  // take a decimal number, empty text making the cell blank.
  bool set_int_text(int id, const QString& text, WEXA_PROPERTY_BANK bank = WEXA_PROPERTY_BANK_AS_VIEWED);
  bool get_string_text(int id, QString* text, WEXA_PROPERTY_BANK bank = WEXA_PROPERTY_BANK_AS_VIEWED) const;
  QString get_string(int id, WEXA_PROPERTY_BANK bank = WEXA_PROPERTY_BANK_AS_VIEWED) const;
  void set_string_text(int id, const QString& text, WEXA_PROPERTY_BANK bank = WEXA_PROPERTY_BANK_AS_VIEWED);

  // Whether the property belongs to the set's object type (read from the normal bank).
  bool has_string_property(int id) const;
  bool has_int_property(int id) const;
  // The mask of the set's own type; a set of type 0 answers its merged mask.
  unsigned get_property_mask() const;

  // `configurable` 0 (the value may change at run time) when allow, else 1.
  void set_runtime_configurable(bool allow);

  // Copies every property that has a power-up value from the normal bank to the power-up
  // bank (to_power_up) or back. Returns true.
  bool copy_between_banks(bool to_power_up);
  // In both banks, copies every valid integer cell and every set text cell of other.
  void assign_valid(const WEXA_PROPERTY& other);
  // Folds other into the common settings of a multiple selection.
  void merge(const WEXA_PROPERTY& other);
  bool is_merged() const { return m_merged; }

  // ---- the properties dialog's edits on the edited set

  // The runtime configurability of a property by its descriptor: "Always" or "Never" for
  // one that is not shared (whether it has a power-up value), "Yes" or "No" for a shared
  // one (whether `configurable` is 0).
  void get_int_configurable_text(int id, QString* text) const;
  void get_string_configurable_text(int id, QString* text) const;
  // The bounds of the numbers a property takes from the dialog (pipeline, data delay,
  // shift distance); false for a property without bounds.
  static bool get_parameter_range(int id, int* low, int* high);
  // Stores a row's text as viewed (parameter: an integer id or WEXA_TEXT_PARAMETER_BASE +
  // a text id). The radix row takes a radix name, which empties the mnemonic table, or a
  // mnemonic table's name, which it stores with the radix "Binary". False, storing
  // nothing, for an enumerated value that is not one of its names and for a number out of
  // the property's bounds.
  bool set_parameter_text(int parameter, const QString& text);
  // Gives a row back its value in source (read in source's power-up values when
  // source_power_up, for the properties that have one) and writes the text to show.
  // Cells that source does not hold (merged away, or a text never set) are left as they
  // are, so that showing the edited set's own values changes nothing.
  void reset_parameter(int parameter, QString* text, const WEXA_PROPERTY& source, bool source_power_up);

  // Persistence: every non-default value as a (key, text) pair, power-up values under
  // "powerup_" + key, in UTF-8; and the reverse for one pair.
  void write_attributes(const ATTRIBUTE_SINK& add) const;
  void read_attribute(const char* name, const char* value);

private:
  bool is_viewed_in_power_up() const;
  // The bank of a property as seen with the given view, by the bank rule.
  int own_bank(int id, bool is_text, bool power_up_view) const;
  static int bank_index(WEXA_PROPERTY_BANK bank);

  WEXA_INT_CELL m_int_cells[2][WEXA_INT_PROPERTY_COUNT];  // [0] power-up, [1] normal
  WEXA_TEXT_CELL m_text_cells[2][WEXA_TEXT_PROPERTY_COUNT];
  unsigned m_type_mask = 0;
  bool m_merged = false;
  WEXA_OBJECT* m_parent = nullptr;
};
