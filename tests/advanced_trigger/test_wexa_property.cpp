// The two banks of a block's settings: which bank a read uses, text forms,
// copies between sets and banks, and persistence as attributes.
#include "condition_builder.h"

#include <advanced_trigger/wexa_object.h>
#include <advanced_trigger/wexa_object_view.h>
#include <advanced_trigger/wexa_property.h>

#include <wexa_test_support.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// A vector of pairs keeps the order in which write_attributes reports the cells, so comparing two
// lists also checks that order.
typedef std::vector<std::pair<std::string, std::string>> ATTRIBUTES;

// The smallest view an object can have as its owner: it answers only whether it shows the power-up
// trigger. That answer decides which bank a plain read or write uses, so a test can choose the
// bank without a real window.
class TEST_VIEW : public WEXA_OBJECT_VIEW
{
public:
  explicit TEST_VIEW(bool power_up) : m_power_up(power_up) {}
  bool is_power_up_view() const override { return m_power_up; }
  bool m_power_up;
};

// The callback builds its own strings from both pointers at once, so the list does not depend on
// how long write_attributes keeps them. A cell that is not reported is missing from the list; it
// does not appear with an empty value.
ATTRIBUTES attributes_of(const WEXA_PROPERTY& property)
{
  ATTRIBUTES out;
  property.write_attributes([&](const char* name, const char* value) { out.emplace_back(name, value); });
  return out;
}

// Applies the pairs one by one in list order and clears nothing first. Tests that expect an exact
// copy therefore start from a new set.
void read_all(WEXA_PROPERTY& property, const ATTRIBUTES& attributes)
{
  for (const auto& kv : attributes)
    property.read_attribute(kv.first.c_str(), kv.second.c_str());
}

// The loops below also use these enumerators as numbers, to vary the test values and to label
// failures.
const WEXA_PROPERTY_BANK BANKS[] = {WEXA_PROPERTY_BANK_POWER_UP, WEXA_PROPERTY_BANK_NORMAL};

// ---------------------------------------------------------------- bank choice

enum OWNER_KIND
{
  // The test uses these values as indexes into its owners array, so both must keep the same order:
  // 0 is no owner, 1 and 2 are the fixed owner codes, 3 and 4 are the two views.
  CODE_NONE,
  CODE_POWER_UP,
  CODE_NORMAL,
  VIEW_NORMAL,
  VIEW_POWER_UP
};

// One plain access: the property, the flag and owner in force, and the bank the value must land
// in.
struct BANK_CASE
{
  // Tells which numbering m_id belongs to. Text and integer properties are both counted from 0, so
  // an id alone is ambiguous.
  bool m_text;
  int m_id;
  // Stored in WEXA_INT_CONFIGURABLE before the access. 1 marks a constant and 0 a value that can
  // change at run time, the reverse of the argument of set_runtime_configurable.
  int m_configurable;
  OWNER_KIND m_owner;
  WEXA_PROPERTY_BANK m_expected;
};

// Rows that differ only in m_configurable show where the flag matters. Under a power-up view
// WEXA_TEXT_BUS_VALUE goes to the normal bank with 1 and to the power-up bank with 0, while
// WEXA_TEXT_PATTERN goes to the power-up bank even with 1. A new property with a power-up value
// needs a row for each flag value that changes its bank.
const BANK_CASE BANK_CASES[] = {
    // No power-up value: always the normal bank.
    {false, WEXA_INT_TYPE, 0, CODE_POWER_UP, WEXA_PROPERTY_BANK_NORMAL},
    {true, WEXA_TEXT_NAME, 0, VIEW_POWER_UP, WEXA_PROPERTY_BANK_NORMAL},
    // A power-up value of its own follows the view.
    {false, WEXA_INT_SHIFT_DISTANCE, 1, CODE_POWER_UP, WEXA_PROPERTY_BANK_POWER_UP},
    {false, WEXA_INT_SHIFT_DISTANCE, 1, VIEW_POWER_UP, WEXA_PROPERTY_BANK_POWER_UP},
    {false, WEXA_INT_SHIFT_DISTANCE, 1, CODE_NORMAL, WEXA_PROPERTY_BANK_NORMAL},
    {false, WEXA_INT_SHIFT_DISTANCE, 1, CODE_NONE, WEXA_PROPERTY_BANK_NORMAL},
    {true, WEXA_TEXT_PATTERN, 0, VIEW_NORMAL, WEXA_PROPERTY_BANK_NORMAL},
    {true, WEXA_TEXT_PATTERN, 1, VIEW_POWER_UP, WEXA_PROPERTY_BANK_POWER_UP},
    // A shared value of a "Constant" object is one value for both triggers.
    {true, WEXA_TEXT_BUS_VALUE, 1, VIEW_POWER_UP, WEXA_PROPERTY_BANK_NORMAL},
    {true, WEXA_TEXT_BUS_VALUE, 0, VIEW_POWER_UP, WEXA_PROPERTY_BANK_POWER_UP},
    {true, WEXA_TEXT_MNEMONIC_TABLE, 1, CODE_POWER_UP, WEXA_PROPERTY_BANK_NORMAL},
    {false, WEXA_INT_BIT_VALUE, 1, CODE_POWER_UP, WEXA_PROPERTY_BANK_NORMAL},
    {false, WEXA_INT_BIT_VALUE, 0, CODE_POWER_UP, WEXA_PROPERTY_BANK_POWER_UP},
    {false, WEXA_INT_COMPARISON, 0, VIEW_NORMAL, WEXA_PROPERTY_BANK_NORMAL},
    {false, WEXA_INT_DISPLAY_FORMAT, 1, VIEW_POWER_UP, WEXA_PROPERTY_BANK_NORMAL},
    {false, WEXA_INT_DISPLAY_FORMAT, 0, VIEW_POWER_UP, WEXA_PROPERTY_BANK_POWER_UP},
};

// Carries only the parameter. The object is built in the test body because its owner differs from
// case to case.
class PROPERTY_BANK_TEST : public ::testing::TestWithParam<BANK_CASE>
{
};

// Writes without naming a bank, then looks at both banks by name. Checking the other bank as well
// catches a write that lands in both.
TEST_P(PROPERTY_BANK_TEST, plain_access_uses_the_viewed_bank)
{
  const BANK_CASE& c = GetParam();
  // Both views are declared before the object, so they are destroyed after it and the owner
  // pointer stays valid for the object's whole life.
  TEST_VIEW normal_view(false);
  TEST_VIEW power_up_view(true);
  const WEXA_OBJECT_OWNER owners[] = {WEXA_OWNER_NONE, WEXA_OWNER_POWER_UP, WEXA_OWNER_NORMAL, &normal_view,
                                      &power_up_view};
  WEXA_OBJECT object(owners[c.m_owner]);
  WEXA_PROPERTY& p = object.get_property();
  // The flag has to be in place before the access, because the choice of bank for bus values, bit
  // values, comparisons and radixes depends on it.
  p.set_int_value(WEXA_INT_CONFIGURABLE, c.m_configurable);
  const WEXA_PROPERTY_BANK other =
      c.m_expected == WEXA_PROPERTY_BANK_NORMAL ? WEXA_PROPERTY_BANK_POWER_UP : WEXA_PROPERTY_BANK_NORMAL;
  if (c.m_text)
  {
    p.set_string_text(c.m_id, QStringLiteral("viewed"));
    EXPECT_EQ(p.get_string(c.m_id, c.m_expected), QStringLiteral("viewed"));
    // Nothing has written to this new object's other bank, so a set cell here could only come from
    // the call above.
    EXPECT_FALSE(p.string_cell(c.m_id, other).m_is_set);
  }
  else
  {
    // The other bank still holds its default, so 3 must not be the default of any integer property
    // in the table; otherwise the last check would fail although the write was right.
    p.set_int_value(c.m_id, 3);
    EXPECT_EQ(p.int_cell(c.m_id, c.m_expected).m_value, 3);
    EXPECT_EQ(p.get_int_value(c.m_id), 3);
    EXPECT_NE(p.int_cell(c.m_id, other).m_value, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(ADVANCED_TRIGGER, PROPERTY_BANK_TEST, ::testing::ValuesIn(BANK_CASES));

// A set that stands alone has no object to ask for its view. Properties without a power-up value
// still work, because they use the normal bank whatever the view, and so does an access that names
// its bank. Only a plain access to a power-up value needs the parent.
TEST(ADVANCED_TRIGGER_PROPERTY, viewed_bank_needs_a_parent_only_for_power_up_values)
{
  WEXA_PROPERTY p;
  p.set_int_value(WEXA_INT_TYPE, 7);
  p.set_int_value(WEXA_INT_BIT_VALUE, 1, WEXA_PROPERTY_BANK_POWER_UP);
  EXPECT_EQ(p.get_int_value(WEXA_INT_TYPE), 7);
  EXPECT_EQ(p.int_cell(WEXA_INT_BIT_VALUE, WEXA_PROPERTY_BANK_POWER_UP).m_value, 1);
  // The expected text is the failed condition as written in the class, so renaming m_parent or
  // rewording that condition breaks these two lines.
  EXPECT_INTERNAL_ERROR(p.get_int_value(WEXA_INT_BIT_VALUE), "this->m_parent != NULL");
  EXPECT_INTERNAL_ERROR(p.set_string_text(WEXA_TEXT_PATTERN, QStringLiteral("R")), "this->m_parent != NULL");
}

// ---------------------------------------------------------------- text forms

struct TEXT_CASE
{
  int m_id;
  const char* m_input;
  // What set_int_text returns. When it is false, the remaining fields describe the untouched
  // default.
  bool m_accepted;
  const char* m_text;  // get_int_text afterwards
  // Checked for blank cells too: a cleared cell holds 0 beneath its blank flag.
  int m_value;
  bool m_blank;
};

TEST(ADVANCED_TRIGGER_PROPERTY, integer_text_forms)
{
  // Properties with value names take only an exact name: "Equality" stores 2, but "equality" and
  // even "2" are refused. Plain numbers take any text, and what cannot be read as an int becomes
  // 0, as with "abc" and 99999999999, which is too large. There is no range check at this level;
  // set_parameter_text adds one further below.
  const TEXT_CASE cases[] = {
      {WEXA_INT_COMPARISON, "Equality", true, "Equality", 2, false},
      {WEXA_INT_COMPARISON, "equality", false, "Equality", 2, false},  // the default stays
      {WEXA_INT_COMPARISON, "2", false, "Equality", 2, false},
      {WEXA_INT_TYPE, "Edge & Level Detector", true, "Edge & Level Detector", 3, false},
      {WEXA_INT_COUNTER_HOLD, "No", true, "No", 1, false},
      {WEXA_INT_SHIFT_DISTANCE, "4", true, "4", 4, false},
      {WEXA_INT_SHIFT_DISTANCE, "", true, "", 0, true},
      {WEXA_INT_DATA_DELAY, "-3", true, "-3", -3, false},
      {WEXA_INT_PIPELINE_LENGTH, "abc", true, "0", 0, false},
      {WEXA_INT_LEFT, "99999999999", true, "0", 0, false},
  };
  for (const TEXT_CASE& c : cases)
  {
    // A new set for each row, so that a refused text is compared with the default and not with the
    // value of the row before.
    WEXA_PROPERTY p;
    SCOPED_TRACE(std::string(WEXA_PROPERTY::get_int_descriptor(c.m_id).m_key) + " = \"" + c.m_input + "\"");
    EXPECT_EQ(p.set_int_text(c.m_id, QString::fromUtf8(c.m_input), WEXA_PROPERTY_BANK_NORMAL), c.m_accepted);
    QString text;
    EXPECT_TRUE(p.get_int_text(c.m_id, &text, WEXA_PROPERTY_BANK_NORMAL));
    EXPECT_EQ(text, QString::fromUtf8(c.m_text));
    const WEXA_INT_CELL& cell = p.int_cell(c.m_id, WEXA_PROPERTY_BANK_NORMAL);
    EXPECT_EQ(cell.m_value, c.m_value);
    EXPECT_EQ(cell.m_is_blank, c.m_blank);
    // A refused text does not make the cell invalid; the cell simply keeps its earlier value.
    EXPECT_TRUE(cell.m_is_valid);
  }
}

// Blank and invalid both give an empty text, and only the return value tells them apart: true for
// a blank cell, false for an invalid one.
TEST(ADVANCED_TRIGGER_PROPERTY, blank_and_invalid_cells_read_as_empty_text)
{
  WEXA_PROPERTY p;
  // Starts with other content to show that the call overwrites the text even when it has nothing
  // to show. A null and an empty QString compare equal, so the check accepts either.
  QString text = QStringLiteral("stale");
  EXPECT_TRUE(p.get_int_text(WEXA_INT_SHIFT_DISTANCE, &text, WEXA_PROPERTY_BANK_NORMAL));
  EXPECT_EQ(text, QString());
  p.int_cell(WEXA_INT_LEFT, WEXA_PROPERTY_BANK_NORMAL).m_is_valid = false;
  EXPECT_FALSE(p.get_int_text(WEXA_INT_LEFT, &text, WEXA_PROPERTY_BANK_NORMAL));
  EXPECT_EQ(text, QString());
  // set_int_value does not check the number against the value names. 9 has no name among the
  // comparisons, so it is shown as digits.
  p.set_int_value(WEXA_INT_COMPARISON, 9, WEXA_PROPERTY_BANK_NORMAL);
  EXPECT_TRUE(p.get_int_text(WEXA_INT_COMPARISON, &text, WEXA_PROPERTY_BANK_NORMAL));
  EXPECT_EQ(text, QStringLiteral("9"));
}

// The stored number is the reverse of the argument: false stores 1 and true stores 0. Code that
// reads WEXA_INT_CONFIGURABLE directly has to allow for this.
TEST(ADVANCED_TRIGGER_PROPERTY, runtime_configurable)
{
  WEXA_PROPERTY p;
  p.set_runtime_configurable(false);
  EXPECT_EQ(p.int_cell(WEXA_INT_CONFIGURABLE, WEXA_PROPERTY_BANK_NORMAL).m_value, 1);
  p.set_runtime_configurable(true);
  EXPECT_EQ(p.int_cell(WEXA_INT_CONFIGURABLE, WEXA_PROPERTY_BANK_NORMAL).m_value, 0);
}

// Which properties count depends on the block's type, and the table samples both used and unused
// ones. A result, for example, has no use for a name.
TEST(ADVANCED_TRIGGER_PROPERTY, properties_of_each_type)
{
  struct ROW
  {
    int m_type;
    bool m_text;
    int m_id;
    bool m_used;
  };
  const ROW rows[] = {
      {WEXA_TYPE_DETECTOR, true, WEXA_TEXT_PATTERN, true},
      {WEXA_TYPE_DETECTOR, false, WEXA_INT_PIPELINE_LENGTH, true},
      {WEXA_TYPE_BUS, true, WEXA_TEXT_BUS_NAME, true},
      {WEXA_TYPE_BUS, false, WEXA_INT_DATA_DELAY, true},
      {WEXA_TYPE_BUS_VALUE, false, WEXA_INT_DISPLAY_FORMAT, true},
      {WEXA_TYPE_BUS_VALUE, true, WEXA_TEXT_MNEMONIC_TABLE, false},
      {WEXA_TYPE_COUNTER, false, WEXA_INT_MAX_COUNTER_VALUE, true},
      {WEXA_TYPE_RESULT, true, WEXA_TEXT_NAME, false},
      {WEXA_TYPE_NODE, false, WEXA_INT_BIT_ORDER, false},
      {WEXA_TYPE_SHIFT, false, WEXA_INT_SHIFT_TYPE, true},
  };
  for (const ROW& row : rows)
  {
    // The type must be stored first, since has_string_property and has_int_property answer for the
    // type the set holds at that moment. It has no power-up value, so this works without a parent.
    WEXA_PROPERTY p;
    p.set_int_value(WEXA_INT_TYPE, row.m_type);
    EXPECT_EQ(row.m_text ? p.has_string_property(row.m_id) : p.has_int_property(row.m_id), row.m_used)
        << "type " << row.m_type << " property " << row.m_id;
  }
}

// ---------------------------------------------------------------- persistence

TEST(ADVANCED_TRIGGER_PROPERTY, new_set_writes_nothing) { EXPECT_TRUE(attributes_of(WEXA_PROPERTY()).empty()); }

// Eight cells are written but only five attributes come out. An empty text, an integer at its
// default and the cleared data delay are left out, which keeps a saved block short. Texts come
// before integers, and the power-up value of a property comes before its normal one.
TEST(ADVANCED_TRIGGER_PROPERTY, attributes_by_key_with_value_names)
{
  WEXA_PROPERTY p;
  p.set_string_text(WEXA_TEXT_NAME, QStringLiteral("n1"), WEXA_PROPERTY_BANK_NORMAL);
  p.set_string_text(WEXA_TEXT_ALIAS, QString(), WEXA_PROPERTY_BANK_NORMAL);  // set but empty
  p.set_string_text(WEXA_TEXT_PATTERN, QStringLiteral("R"), WEXA_PROPERTY_BANK_POWER_UP);
  p.set_string_text(WEXA_TEXT_PATTERN, QStringLiteral("F"), WEXA_PROPERTY_BANK_NORMAL);
  p.set_int_value(WEXA_INT_TYPE, WEXA_TYPE_DETECTOR, WEXA_PROPERTY_BANK_NORMAL);
  // Value names are numbered from 0, and number 1 of the bit value is "False", so the attribute
  // reads "False" although the cell holds 1.
  p.set_int_value(WEXA_INT_BIT_VALUE, 1, WEXA_PROPERTY_BANK_POWER_UP);
  p.set_int_value(WEXA_INT_MAX_COUNTER_VALUE, 255, WEXA_PROPERTY_BANK_NORMAL);  // the default
  p.set_int_text(WEXA_INT_DATA_DELAY, QString(), WEXA_PROPERTY_BANK_NORMAL);    // blank
  const ATTRIBUTES expected = {{"name", "n1"},
                               {"powerup_pattern", "R"},
                               {"pattern", "F"},
                               {"type", "Edge & Level Detector"},
                               {"powerup_bit_value", "False"}};
  EXPECT_EQ(attributes_of(p), expected);

  WEXA_PROPERTY back;
  read_all(back, expected);
  // The "powerup_" prefix alone decides the bank: the name "False" is turned back into 1 in the
  // power-up bank, and the normal bank keeps its 0.
  EXPECT_EQ(back.int_cell(WEXA_INT_BIT_VALUE, WEXA_PROPERTY_BANK_POWER_UP).m_value, 1);
  EXPECT_EQ(back.int_cell(WEXA_INT_BIT_VALUE, WEXA_PROPERTY_BANK_NORMAL).m_value, 0);
  EXPECT_EQ(back.int_cell(WEXA_INT_TYPE, WEXA_PROPERTY_BANK_NORMAL).m_value, WEXA_TYPE_DETECTOR);
}

// Every property in both banks, texts with quotes, markup, non-ASCII letters and line breaks.
TEST(ADVANCED_TRIGGER_PROPERTY, attributes_round_trip_every_cell)
{
  // Six texts, matching the % 6 below; a text added here is used only once that number changes
  // too.
  const char* const texts[] = {"top|it's \"quoted\" \\ back",
                               // One text, cut so that "e" is not read as a hex digit of \x9F.
                               ("Gr\xC3\xBC\xC3\x9F"
                                "e \xE6\x97\xA5\xE6\x9C\xAC"),
                               "line 1\nline 2\r\nline 3", "<a b='c'>&amp;</a>", "R0X", " leading and trailing "};
  WEXA_PROPERTY p;
  // The bank number added at the end makes the two texts of a property differ, so swapped banks
  // would show up.
  for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
    for (WEXA_PROPERTY_BANK bank : BANKS)
      p.set_string_text(id, QString::fromUtf8(texts[(id + bank) % 6]) + QString::number(bank), bank);
  for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
    for (WEXA_PROPERTY_BANK bank : BANKS)
    {
      // A value other than the default, different in the two banks where the names allow.
      const int names = WEXA_PROPERTY::get_value_names(id).size();
      const int value = WEXA_PROPERTY::get_int_descriptor(id).m_default + 1 + (names == 2 ? 0 : bank);
      // Plain numbers at odd ids become negative and a thousand times larger, which tests the sign
      // and longer numbers. Where nothing is added for the bank, a default of 255 gives 256 at an
      // even id and -256000 at an odd one.
      p.set_int_value(id, names ? value % names : (id % 2 ? -value * 1000 : value), bank);
    }
  const ATTRIBUTES written = attributes_of(p);
  // A cell at its default would not be written, so the full count also proves that the values
  // chosen above all differ from their defaults. It covers both banks even for properties that
  // plain access never reads from the power-up bank.
  EXPECT_EQ(written.size(), std::size_t(2 * (WEXA_TEXT_PROPERTY_COUNT + WEXA_INT_PROPERTY_COUNT)));

  WEXA_PROPERTY back;
  read_all(back, written);
  for (WEXA_PROPERTY_BANK bank : BANKS)
  {
    for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
      EXPECT_EQ(back.get_string(id, bank), p.get_string(id, bank)) << "text " << id << " bank " << bank;
    for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
    {
      // The number and both flags are compared, because a blank cell and a cell holding 0 can have
      // the same m_value.
      const WEXA_INT_CELL& a = p.int_cell(id, bank);
      const WEXA_INT_CELL& b = back.int_cell(id, bank);
      EXPECT_EQ(b.m_value, a.m_value) << WEXA_PROPERTY::get_int_descriptor(id).m_key << " bank " << bank;
      EXPECT_EQ(b.m_is_blank, a.m_is_blank);
      EXPECT_EQ(b.m_is_valid, a.m_is_valid);
    }
  }
}

// Reading skips a key it does not know, the bare prefix "powerup_" and a value name that does not
// exist. "Bigger" therefore leaves the comparison at its default 2, and writing the set again
// yields nothing.
TEST(ADVANCED_TRIGGER_PROPERTY, unknown_attributes_and_value_names_are_ignored)
{
  WEXA_PROPERTY p;
  read_all(p, {{"colour", "red"}, {"powerup_colour", "blue"}, {"comparison", "Bigger"}, {"powerup_", "x"}});
  EXPECT_TRUE(attributes_of(p).empty());
  EXPECT_EQ(p.int_cell(WEXA_INT_COMPARISON, WEXA_PROPERTY_BANK_NORMAL).m_value, 2);
}

// ---------------------------------------------------------------- copies

TEST(ADVANCED_TRIGGER_PROPERTY, copy_between_banks_copies_power_up_values_only)
{
  WEXA_PROPERTY p;
  p.set_int_value(WEXA_INT_TYPE, WEXA_TYPE_COUNTER, WEXA_PROPERTY_BANK_NORMAL);
  p.set_int_value(WEXA_INT_SELECTED, 1, WEXA_PROPERTY_BANK_NORMAL);
  p.set_string_text(WEXA_TEXT_NAME, QStringLiteral("c"), WEXA_PROPERTY_BANK_NORMAL);
  // A value to be overwritten: the normal counter value is never set, and the copy has to bring
  // that state over as well.
  p.set_int_value(WEXA_INT_COUNTER_VALUE, 7, WEXA_PROPERTY_BANK_POWER_UP);
  p.set_string_text(WEXA_TEXT_PATTERN, QStringLiteral("R1"), WEXA_PROPERTY_BANK_NORMAL);

  // The argument names the target: true copies normal to power-up, false copies back.
  EXPECT_TRUE(p.copy_between_banks(true));
  const WEXA_INT_CELL& value = p.int_cell(WEXA_INT_COUNTER_VALUE, WEXA_PROPERTY_BANK_POWER_UP);
  EXPECT_TRUE(value.m_is_blank);  // the normal value is blank
  // The whole cell is copied, so the 7 gives way to the number 1 that lies beneath the normal
  // cell's blank flag.
  EXPECT_EQ(value.m_value, 1);
  EXPECT_EQ(p.get_string(WEXA_TEXT_PATTERN, WEXA_PROPERTY_BANK_POWER_UP), QStringLiteral("R1"));
  // Type, selection and name have no power-up value, so their power-up cells keep the defaults
  // although the normal cells were set.
  EXPECT_EQ(p.int_cell(WEXA_INT_TYPE, WEXA_PROPERTY_BANK_POWER_UP).m_value, 0);
  EXPECT_EQ(p.int_cell(WEXA_INT_SELECTED, WEXA_PROPERTY_BANK_POWER_UP).m_value, 0);
  EXPECT_FALSE(p.string_cell(WEXA_TEXT_NAME, WEXA_PROPERTY_BANK_POWER_UP).m_is_set);

  p.set_int_value(WEXA_INT_SHIFT_DIRECTION, 1, WEXA_PROPERTY_BANK_POWER_UP);
  EXPECT_TRUE(p.copy_between_banks(false));
  EXPECT_EQ(p.int_cell(WEXA_INT_SHIFT_DIRECTION, WEXA_PROPERTY_BANK_NORMAL).m_value, 1);
}

// A cell moves only if the source vouches for it: an integer must be valid, a text must be set.
// The left position 40 and the alias arrive, while the invalid top position leaves 12 in place and
// the missing name leaves "keep".
TEST(ADVANCED_TRIGGER_PROPERTY, assign_valid_copies_valid_and_set_cells)
{
  WEXA_PROPERTY source;
  source.set_int_value(WEXA_INT_LEFT, 40, WEXA_PROPERTY_BANK_NORMAL);
  source.int_cell(WEXA_INT_TOP, WEXA_PROPERTY_BANK_NORMAL).m_is_valid = false;
  source.set_string_text(WEXA_TEXT_ALIAS, QStringLiteral("a"), WEXA_PROPERTY_BANK_POWER_UP);
  WEXA_PROPERTY target;
  target.set_int_value(WEXA_INT_TOP, 12, WEXA_PROPERTY_BANK_NORMAL);
  target.set_string_text(WEXA_TEXT_NAME, QStringLiteral("keep"), WEXA_PROPERTY_BANK_NORMAL);
  target.assign_valid(source);
  EXPECT_EQ(target.int_cell(WEXA_INT_LEFT, WEXA_PROPERTY_BANK_NORMAL).m_value, 40);
  EXPECT_EQ(target.int_cell(WEXA_INT_TOP, WEXA_PROPERTY_BANK_NORMAL).m_value, 12);
  EXPECT_EQ(target.get_string(WEXA_TEXT_ALIAS, WEXA_PROPERTY_BANK_POWER_UP), QStringLiteral("a"));
  EXPECT_EQ(target.get_string(WEXA_TEXT_NAME, WEXA_PROPERTY_BANK_NORMAL), QStringLiteral("keep"));
}

// Two selected objects and the set in which their common settings are edited, the situation of a
// properties dialog open on several blocks.
class PROPERTY_MERGE_TEST : public ::testing::Test
{
protected:
  // The edited set needs a parent, because the tests use plain access and a power-up value such as
  // the comparison asks the parent for its view.
  PROPERTY_MERGE_TEST() : m_first(WEXA_OWNER_NORMAL), m_second(WEXA_OWNER_NORMAL) { m_edited.set_parent(&m_first); }

  // Declared before m_edited and therefore destroyed after it, so the parent pointer does not
  // outlive its object.
  WEXA_OBJECT m_first;
  WEXA_OBJECT m_second;
  WEXA_PROPERTY m_edited;
};

// Merging keeps what both objects share and invalidates what differs: left is 10 and 30, so it
// reads as invalid, while top 5 and data delay 2 survive. The property mask shrinks to what both
// types use, here the data delay alone.
TEST_F(PROPERTY_MERGE_TEST, common_settings_of_a_bus_and_a_node)
{
  m_first.set_type(WEXA_TYPE_BUS);
  m_first.set_position(10, 5);
  m_first.get_property().set_int_value(WEXA_INT_DATA_DELAY, 2);
  m_second.set_type(WEXA_TYPE_NODE);
  m_second.set_position(30, 5);
  m_second.get_property().set_int_value(WEXA_INT_DATA_DELAY, 2);
  m_edited.merge(m_first.get_property());
  m_edited.merge(m_second.get_property());
  // A bus and a node have no type in common. The mask checked next is still the merged one,
  // although the type now stored is unknown.
  m_edited.set_int_value(WEXA_INT_TYPE, WEXA_TYPE_UNKNOWN);
  EXPECT_EQ(m_edited.get_property_mask(), wexa_int_property_bit(WEXA_INT_DATA_DELAY));
  EXPECT_TRUE(m_edited.has_int_property(WEXA_INT_DATA_DELAY));
  EXPECT_FALSE(m_edited.has_string_property(WEXA_TEXT_BUS_NAME));
  QString text;
  EXPECT_FALSE(m_edited.get_int_text(WEXA_INT_LEFT, &text));
  EXPECT_EQ(text, QString());
  // The position can be read although its bit is not in the mask: the mask tells which settings
  // apply, not which cells hold a value.
  EXPECT_TRUE(m_edited.get_int_text(WEXA_INT_TOP, &text));
  EXPECT_EQ(text, QStringLiteral("5"));
  EXPECT_TRUE(m_edited.get_int_text(WEXA_INT_DATA_DELAY, &text));
  EXPECT_EQ(text, QStringLiteral("2"));
}

// Applying the common settings must not copy one object's hidden power-up values
// over the other's.
TEST_F(PROPERTY_MERGE_TEST, values_of_the_hidden_bank_stay_each_objects_own)
{
  for (WEXA_OBJECT* o : {&m_first, &m_second})
  {
    o->set_type(WEXA_TYPE_COMPARISON);
    o->get_property().set_int_value(WEXA_INT_CONFIGURABLE, 0);
    o->get_property().set_int_value(WEXA_INT_COMPARISON, 2, WEXA_PROPERTY_BANK_NORMAL);
  }
  // Different values in the bank that the normal view does not show. If the merged set carried the
  // first object's 0 as a valid cell, assign_valid would write it over the second object's 5.
  m_first.get_property().set_int_value(WEXA_INT_COMPARISON, 0, WEXA_PROPERTY_BANK_POWER_UP);
  m_second.get_property().set_int_value(WEXA_INT_COMPARISON, 5, WEXA_PROPERTY_BANK_POWER_UP);
  m_edited.merge(m_first.get_property());
  m_edited.merge(m_second.get_property());
  EXPECT_EQ(m_edited.get_int_value(WEXA_INT_COMPARISON), 2);
  m_edited.set_int_value(WEXA_INT_SIGNED_COMPARISON, 1);  // the user's edit

  for (WEXA_OBJECT* o : {&m_first, &m_second})
    o->get_property().assign_valid(m_edited);
  EXPECT_EQ(m_first.get_property().int_cell(WEXA_INT_COMPARISON, WEXA_PROPERTY_BANK_POWER_UP).m_value, 0);
  EXPECT_EQ(m_second.get_property().int_cell(WEXA_INT_COMPARISON, WEXA_PROPERTY_BANK_POWER_UP).m_value, 5);
  // The kind follows from the settings: signed and variable select the base, and the comparison 2
  // is added to it. This shows that the edit reached the second object too.
  EXPECT_EQ(m_second.get_kind(), WEXA_KIND_VARIABLE_SIGNED_COMPARISON + 2);  // Variable Signed Equality
}

// ---------------------------------------------------------------- the properties dialog's edits

const int TEXT_ROW = WEXA_TEXT_PARAMETER_BASE;

// set_parameter_text takes a row number: an integer property's row is its id, and a text
// property's row is TEXT_ROW plus its id. Unlike set_int_text it checks ranges, so -3 is refused
// for the pipeline length here.
TEST(ADVANCED_TRIGGER_PROPERTY, setting_a_row_from_its_text)
{
  struct CASE
  {
    const char* m_name;
    int m_parameter;
    const char* m_text;
    bool m_stored;
    int m_value;  // the integer afterwards
    bool m_blank;
  };
  // Bounds are inclusive: a shift distance of 2048 is stored and 2049 refused. Clearing a bounded
  // number is allowed and makes it blank. A number without bounds still turns "abc" into 0 and
  // reports success.
  const CASE cases[] = {
      {"comparison name", WEXA_INT_COMPARISON, "Equality", true, 2, false},
      {"names in their own letter case only", WEXA_INT_COMPARISON, "equality", false, 7, false},
      {"pipeline", WEXA_INT_PIPELINE_LENGTH, "3", true, 3, false},
      {"pipeline at its bound", WEXA_INT_PIPELINE_LENGTH, "65535", true, 65535, false},
      {"pipeline past its bound", WEXA_INT_PIPELINE_LENGTH, "65536", false, 7, false},
      {"negative pipeline", WEXA_INT_PIPELINE_LENGTH, "-3", false, 7, false},
      {"data delay past its bound", WEXA_INT_DATA_DELAY, "99999999999", false, 7, false},
      {"data delay cleared", WEXA_INT_DATA_DELAY, "", true, 0, true},
      {"shift distance at its bound", WEXA_INT_SHIFT_DISTANCE, "2048", true, 2048, false},
      {"shift distance past its bound", WEXA_INT_SHIFT_DISTANCE, "2049", false, 7, false},
      {"negative shift distance", WEXA_INT_SHIFT_DISTANCE, "-1", false, 7, false},
      {"a number without bounds", WEXA_INT_MAX_COUNTER_VALUE, "100000", true, 100000, false},
      {"not a number stores 0", WEXA_INT_COUNTER_VALUE, "abc", true, 0, false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    WEXA_OBJECT object(WEXA_OWNER_NORMAL);
    WEXA_PROPERTY& p = object.get_property();
    // 7 is stored first so that a refused text can be recognized: the cell must still hold 7
    // afterwards.
    p.set_int_value(c.m_parameter, 7);
    EXPECT_EQ(p.set_parameter_text(c.m_parameter, QString::fromLatin1(c.m_text)), c.m_stored);
    const WEXA_INT_CELL& cell = p.int_cell(c.m_parameter, WEXA_PROPERTY_BANK_NORMAL);
    EXPECT_EQ(cell.m_value, c.m_value);
    EXPECT_EQ(cell.m_is_blank, c.m_blank);
    EXPECT_TRUE(cell.m_is_valid);
  }
  WEXA_OBJECT object(WEXA_OWNER_NORMAL);
  EXPECT_TRUE(object.get_property().set_parameter_text(TEXT_ROW + WEXA_TEXT_BUS_VALUE, QStringLiteral("FF")));
  EXPECT_EQ(object.get_property().get_string(WEXA_TEXT_BUS_VALUE), QStringLiteral("FF"));
  // The start values are both wrong, so the checks fail unless the call fills in both bounds.
  int low = 1;
  int high = 0;
  EXPECT_TRUE(WEXA_PROPERTY::get_parameter_range(WEXA_INT_SHIFT_DISTANCE, &low, &high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 2048);
  EXPECT_FALSE(WEXA_PROPERTY::get_parameter_range(WEXA_INT_COUNTER_VALUE, &low, &high));
}

// One row edits two properties. A text that names no radix, such as "states", is taken as a
// mnemonic table and sets the radix to binary; a radix name such as "Octal" sets the radix and
// empties the table. So a misspelt radix is not refused here but becomes a table name.
TEST(ADVANCED_TRIGGER_PROPERTY, the_radix_row_takes_a_radix_or_a_mnemonic_table)
{
  WEXA_OBJECT object(WEXA_OWNER_NORMAL);
  WEXA_PROPERTY& p = object.get_property();
  EXPECT_TRUE(p.set_parameter_text(WEXA_INT_DISPLAY_FORMAT, QStringLiteral("states")));
  EXPECT_EQ(p.get_string(WEXA_TEXT_MNEMONIC_TABLE), QStringLiteral("states"));
  EXPECT_EQ(p.get_int_value(WEXA_INT_DISPLAY_FORMAT), WEXA_FORMAT_BINARY);
  EXPECT_TRUE(p.set_parameter_text(WEXA_INT_DISPLAY_FORMAT, QStringLiteral("Octal")));
  EXPECT_EQ(p.get_int_value(WEXA_INT_DISPLAY_FORMAT), WEXA_FORMAT_OCTAL);
  // The table's cell stays set with an empty text instead of being unset. An empty text is not
  // written as an attribute, but assign_valid copies set cells, so the cleared table can still
  // reach other objects.
  EXPECT_TRUE(p.string_cell(WEXA_TEXT_MNEMONIC_TABLE, WEXA_PROPERTY_BANK_NORMAL).m_is_set);
  EXPECT_EQ(p.get_string(WEXA_TEXT_MNEMONIC_TABLE), QString());
}

// reset_parameter copies one row from the source into the edited set and returns the text to show.
// The last argument picks the source's bank, false meaning the normal one.
TEST(ADVANCED_TRIGGER_PROPERTY, resetting_rows_from_another_set)
{
  WEXA_OBJECT object(WEXA_OWNER_NORMAL);
  WEXA_PROPERTY& edited = object.get_property();
  edited.set_int_value(WEXA_INT_COMPARISON, 5);
  edited.set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("top|bus"));
  edited.set_parameter_text(WEXA_INT_DISPLAY_FORMAT, QStringLiteral("states"));
  const WEXA_PROPERTY defaults;
  QString text;
  edited.reset_parameter(WEXA_INT_COMPARISON, &text, defaults, false);
  EXPECT_EQ(text, QStringLiteral("Equality"));
  EXPECT_EQ(edited.get_int_value(WEXA_INT_COMPARISON), 2);
  // A text the source never had stays.
  edited.reset_parameter(TEXT_ROW + WEXA_TEXT_BUS_NAME, &text, defaults, false);
  EXPECT_EQ(text, QString());
  EXPECT_EQ(edited.get_string(WEXA_TEXT_BUS_NAME), QStringLiteral("top|bus"));
  // The radix comes back with its default and takes the mnemonic table away.
  edited.reset_parameter(WEXA_INT_DISPLAY_FORMAT, &text, defaults, false);
  EXPECT_EQ(text, QStringLiteral("Decimal"));
  EXPECT_EQ(edited.get_int_value(WEXA_INT_DISPLAY_FORMAT), WEXA_FORMAT_DECIMAL);
  EXPECT_EQ(edited.get_string(WEXA_TEXT_MNEMONIC_TABLE), QString());

  // A source with a mnemonic table shows the table's name.
  WEXA_PROPERTY with_table;
  // The shown text follows the rule for editing the row: a table name in the source takes
  // precedence over its radix.
  with_table.set_string_text(WEXA_TEXT_MNEMONIC_TABLE, QStringLiteral("modes"), WEXA_PROPERTY_BANK_NORMAL);
  edited.reset_parameter(WEXA_INT_DISPLAY_FORMAT, &text, with_table, false);
  EXPECT_EQ(text, QStringLiteral("modes"));
}

// Asking for power-up values gives them only for properties that have them. The pattern gives "R"
// from the power-up bank, while the bus name and the bit order fall back to the normal bank, where
// a plain edit would have put them.
TEST(ADVANCED_TRIGGER_PROPERTY, a_power_up_reset_reads_power_up_values_only_where_there_are_some)
{
  WEXA_PROPERTY source;
  source.set_int_value(WEXA_INT_CONFIGURABLE, 0, WEXA_PROPERTY_BANK_NORMAL);
  source.set_string_text(WEXA_TEXT_PATTERN, QStringLiteral("F"), WEXA_PROPERTY_BANK_NORMAL);
  source.set_string_text(WEXA_TEXT_PATTERN, QStringLiteral("R"), WEXA_PROPERTY_BANK_POWER_UP);
  source.set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("top|b"), WEXA_PROPERTY_BANK_NORMAL);
  source.set_int_value(WEXA_INT_BIT_ORDER, 1, WEXA_PROPERTY_BANK_NORMAL);
  // The edited object is owned by a power-up view, so that the value read from the source's
  // power-up bank is also stored in the object's own.
  TEST_VIEW view(true);
  WEXA_OBJECT object(&view);
  WEXA_PROPERTY& edited = object.get_property();
  QString text;
  edited.reset_parameter(TEXT_ROW + WEXA_TEXT_PATTERN, &text, source, true);
  EXPECT_EQ(text, QStringLiteral("R"));
  EXPECT_EQ(edited.get_string(WEXA_TEXT_PATTERN, WEXA_PROPERTY_BANK_POWER_UP), QStringLiteral("R"));
  // No power-up bus name or bit order exist: the normal ones count.
  edited.reset_parameter(TEXT_ROW + WEXA_TEXT_BUS_NAME, &text, source, true);
  EXPECT_EQ(text, QStringLiteral("top|b"));
  edited.reset_parameter(WEXA_INT_BIT_ORDER, &text, source, true);
  EXPECT_EQ(text, QStringLiteral("LSB to MSB"));
}

// Some properties have a fixed answer, "Always" or "Never", whatever the flag says. For the others
// the flag decides, with 0 shown as "Yes" and 1 as "No".
TEST(ADVANCED_TRIGGER_PROPERTY, runtime_configurability_texts)
{
  WEXA_PROPERTY p;
  QString text;
  p.get_string_configurable_text(WEXA_TEXT_PATTERN, &text);
  EXPECT_EQ(text, QStringLiteral("Always"));
  p.get_string_configurable_text(WEXA_TEXT_BUS_NAME, &text);
  EXPECT_EQ(text, QStringLiteral("Never"));
  p.get_int_configurable_text(WEXA_INT_COUNTER_VALUE, &text);
  EXPECT_EQ(text, QStringLiteral("Always"));
  p.get_int_configurable_text(WEXA_INT_TYPE, &text);
  EXPECT_EQ(text, QStringLiteral("Never"));
  for (int configurable : {0, 1})
  {
    SCOPED_TRACE(configurable);
    p.set_int_value(WEXA_INT_CONFIGURABLE, configurable, WEXA_PROPERTY_BANK_NORMAL);
    const QString expected = configurable == 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    for (int id : {WEXA_INT_BIT_VALUE, WEXA_INT_COMPARISON, WEXA_INT_DISPLAY_FORMAT})
    {
      p.get_int_configurable_text(id, &text);
      EXPECT_EQ(text, expected);
    }
    p.get_string_configurable_text(WEXA_TEXT_BUS_VALUE, &text);
    EXPECT_EQ(text, expected);
  }
}

// The radix reads the bus value's text: a Constant's text is one for both triggers, and
// so is its radix. With a radix of each trigger's own, a Constant whose radix is chosen
// in the power-up view would be one number in the power-up trigger and another in the
// run-time trigger, and its radix could change (and with it the fixed value) under a
// lock that allows only run-time changes.
TEST(ADVANCED_TRIGGER_PROPERTY, a_constant_keeps_one_radix_for_both_triggers)
{
  CONDITION_BUILDER b;
  WEXA_OBJECT* value = b.value("10", WEXA_FORMAT_HEXADECIMAL, true);
  WEXA_OBJECT* top = b.result(b.compare(2, {b.nodes_bus(8), value}));
  b.set_owners(true);  // the power-up view
  // Edited in the power-up view, but the value is a constant, so plain access goes to the normal
  // bank and both triggers see the change.
  EXPECT_TRUE(value->get_property().set_parameter_text(WEXA_INT_DISPLAY_FORMAT, QStringLiteral("Decimal")));
  const EQUATION_CHECK power_up = b.check(top, true);
  const EQUATION_CHECK normal = b.check(top, false);
  EXPECT_EQ(power_up.m_text, normal.m_text);
  // Read as decimal, "10" stays 10. Had the radix remained hexadecimal in one trigger, the same
  // text would stand for sixteen there.
  EXPECT_EQ(normal.m_text, QStringLiteral("compare(10,==,{'n0','n1','n2','n3','n4','n5','n6','n7'},cc,uc)"));
  QString text;
  value->get_property().get_int_configurable_text(WEXA_INT_DISPLAY_FORMAT, &text);
  EXPECT_EQ(text, QStringLiteral("No"));

  // A Variable value has a value, and a radix, of each trigger's own.
  value->get_property().set_runtime_configurable(true);
  b.set_owners(true);
  EXPECT_TRUE(value->get_property().set_parameter_text(WEXA_INT_DISPLAY_FORMAT, QStringLiteral("Hexadecimal")));
  // Once the value is variable, the same kind of edit lands in the power-up bank only, and the
  // normal bank keeps the decimal radix set above.
  EXPECT_EQ(value->get_property().int_cell(WEXA_INT_DISPLAY_FORMAT, WEXA_PROPERTY_BANK_POWER_UP).m_value,
            WEXA_FORMAT_HEXADECIMAL);
  EXPECT_EQ(value->get_property().int_cell(WEXA_INT_DISPLAY_FORMAT, WEXA_PROPERTY_BANK_NORMAL).m_value,
            WEXA_FORMAT_DECIMAL);
}

}  // namespace
