// User mnemonic tables through the document manager, the text the node
// table shows for a bus value, and typed values becoming per-bit trigger
// conditions.
#include "node_fixture.h"

#include "core/wexa_number.h"

#include <kernov/krn_data.h>
#include <rendal/rndq_wexa_keys.h>

#include <QSettings>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace
{

// A value in bit rows, position 0 first ('1' set), read at column 0.
class BITS
{
public:
  explicit BITS(const std::string& positions)
  {
    // Each character other than '1' becomes a 0, so "0101" gives the bytes 0, 1, 0, 1.
    for (char c : positions)
      m_bytes.push_back(c == '1' ? 1 : 0);
    // The pointers are taken in a second loop, after m_bytes has its final size; a push_back may
    // move the bytes and would leave earlier pointers dangling.
    for (unsigned char& byte : m_bytes)
      m_rows.push_back(&byte);
  }
  // Gives the number one row pointer per bit and column 0. The pointers lead into this object, so
  // the tests keep the BITS in a named variable that lives as long as the number.
  WEXA_NUMBER value() const { return WEXA_NUMBER(m_rows.data(), static_cast<int>(m_rows.size()), 0); }

private:
  std::vector<unsigned char> m_bytes;
  // Points into m_bytes, one entry per byte in the same order. A copied BITS would still point at
  // the bytes of the original, so pass it by reference.
  std::vector<const unsigned char*> m_rows;
};

// The letters of the conditions of rows first..first+count-1 at a level.
std::string conditions_of(KRN_TX_TRIGGER* trigger, int first, int count, int level)
{
  std::string out;
  for (int row = first; row < first + count; ++row)
  {
    // Each row adds exactly one letter, so the result is always count characters long and can be
    // compared with an expected string position by position.
    switch (trigger->get_condition(row, level))
    {
    case KRN_COND_LOW:
      out += '0';
      break;
    case KRN_COND_HIGH:
      out += '1';
      break;
    case KRN_COND_RISING_EDGE:
      out += 'R';
      break;
    case KRN_COND_FALLING_EDGE:
      out += 'F';
      break;
    case KRN_COND_EITHER_EDGE:
      out += 'E';
      break;
    case KRN_COND_DONT_CARE:
      out += 'X';
      break;
    // Any other value, which the tests below expect for a row that no typed value has reached.
    default:
      out += '-';
    }
  }
  return out;
}

// Adds to the node fixture what the tests here share: a way to build a grouped bus, access to the
// user tables and a switch for the leading zeros setting.
class MNEMONIC_TEST : public NODE_FRAME_TEST
{
protected:
  // A bus of the width in the trigger (so in both lists); returns its row.
  int make_bus(const char* name, int width, int display_type, bool lsb_to_msb = false)
  {
    std::vector<const char*> names;
    std::vector<std::string> storage;
    // Names run from the highest bit down: width 4 and the name "bus" give bus[3], bus[2], bus[1],
    // bus[0].
    for (int i = 0; i < width; ++i)
      storage.push_back(std::string(name) + "[" + std::to_string(width - 1 - i) + "]");
    // The character pointers are collected only once storage is complete, because a growing vector
    // moves its strings and could invalidate pointers taken earlier.
    for (const std::string& s : storage)
      names.push_back(s.c_str());
    const std::vector<int> rows = add_nodes(trigger(), names);
    EXPECT_TRUE(trigger()->group_node(rows.front(), rows.back(), 0));
    // Once grouped, the group row stands at the index of the first added row and the members
    // follow it, which is why the tests read the conditions from bus + 1. The checks above are
    // EXPECT and not ASSERT because a function that returns a value cannot use ASSERT.
    const int group = rows.front();
    EXPECT_TRUE(trigger()->set_group_node_name(group, name));
    EXPECT_TRUE(trigger()->set_group_display_type(group, display_type));
    EXPECT_TRUE(trigger()->set_node_lsb_to_msb(group, lsb_to_msb));
    return group;
  }
  KRN_DATA_MNEMONICS* mnemonics() const { return manager()->get_tx_session()->get_data_session()->get_mnemonics(); }
  // Changes the setting through the settings file instead of a setter. The file is synced first,
  // so that the manager reads the new value when it initializes its registry settings again.
  void show_leading_zeroes(bool on)
  {
    QSettings settings(wexa_test::settings_file_path(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("key32/%1").arg(RNDQ_WEXA_SHOW_LEADING_ZEROES_STR), on);
    settings.sync();
    manager()->cfg_initialize_user_registry_settings();
  }
};

}  // namespace

// ---------------------------------------------------------------- user tables

TEST_F(MNEMONIC_TEST, CreatingATableReplacesItAndPointsTheGroupAtIt)
{
  const int bus = make_bus("state", 2, KRN_GTYPE_HEX);
  manager()->create_mnemonic_table(bus, "fsm", {"IDLE", "RUN", "DONE"}, {"00", "01", "11"});
  // The table is looked up by name after each creation; a pointer from before a replacement should
  // not be used again.
  KRN_DATA_MNEMONICS_TABLE* table = mnemonics()->find_table("fsm");
  ASSERT_NE(table, nullptr);
  // The width follows from the two-character patterns. The bus started as hexadecimal, so the
  // mnemonic display type checked below was set by the creation itself.
  EXPECT_EQ(2, table->get_width());
  EXPECT_EQ(3, table->get_num_entries());
  EXPECT_EQ(KRN_GTYPE_MNEMONICS, trigger()->get_group_display_type(bus));
  QString name;
  EXPECT_TRUE(manager()->get_node_mnemonics_table_name(bus, &name));
  EXPECT_EQ("fsm", name);
  EXPECT_TRUE(m_window->m_modified);

  // Again with the same name: the old entries are gone, the group keeps type 0.
  manager()->create_mnemonic_table(bus, "fsm", {"OFF"}, {"10"});
  table = mnemonics()->find_table("fsm");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(1, table->get_num_entries());
  EXPECT_EQ(nullptr, table->get_value("IDLE"));
  EXPECT_EQ(KRN_GTYPE_MNEMONICS, trigger()->get_group_display_type(bus));
  // Still one table after two calls with the same name: the second call replaced the first table
  // and did not add another.
  EXPECT_EQ(1, mnemonics()->get_num_tables());

  // Another name moves the group to it.
  manager()->create_mnemonic_table(bus, "other", {"A"}, {"00"});
  EXPECT_TRUE(manager()->get_node_mnemonics_table_name(bus, &name));
  EXPECT_EQ("other", name);
}

// The whole set at once: one undo step that Undo takes back, nothing written
// for an equal set, and no group left naming a table that went.
TEST_F(MNEMONIC_TEST, SettingTheTablesIsOneUndoStepAndDropsNamesOfTablesThatWent)
{
  const int kept = make_bus("kept", 2, KRN_GTYPE_HEX);
  const int gone = make_bus("gone", 2, KRN_GTYPE_HEX);
  manager()->create_mnemonic_table(kept, "fsm", {"IDLE"}, {"00"});
  manager()->create_mnemonic_table(gone, "old", {"A"}, {"01"});
  // Building the buses and tables changed the session, so the modified state and the undo list are
  // cleared here. What the checks below see then comes from set_user_mnemonic_tables alone.
  manager()->get_tx_session()->clear_modified();
  manager()->update_modified_flag();
  instance()->clear_undo();
  // A copy by value, not a reference, because it is compared with the live tables again after they
  // have been changed and undone.
  const KRN_DATA_MNEMONICS before = *mnemonics();
  // Created after the setup, so it counts only the signals sent from here on.
  QSignalSpy updates(manager(), &WEXA_TX_MANAGER::updated);

  // The same set: nothing happens.
  EXPECT_FALSE(manager()->set_user_mnemonic_tables(before));
  EXPECT_FALSE(instance()->is_undo_available());
  EXPECT_FALSE(m_window->m_modified);
  EXPECT_EQ(updates.count(), 0);

  // The new set keeps "fsm" with one more entry, leaves out "old" and adds a table without entries
  // whose name holds spaces, a colon and an equals sign. The equality check below also covers that
  // name.
  KRN_DATA_MNEMONICS tables;
  KRN_DATA_MNEMONICS_TABLE* fsm = tables.create_table("fsm", 2);
  ASSERT_TRUE(fsm->add_entry("IDLE", "00"));
  ASSERT_TRUE(fsm->add_entry("RUN", "01"));
  ASSERT_NE(tables.create_table("new : width = 4", 4), nullptr);
  EXPECT_TRUE(manager()->set_user_mnemonic_tables(tables));
  EXPECT_TRUE(*mnemonics() == tables);
  EXPECT_TRUE(m_window->m_modified);
  // The group whose table is still in the set stays mnemonic. The one that used "old" falls back
  // to hexadecimal and loses its table name, so no stale name remains.
  EXPECT_EQ(trigger()->get_group_display_type(kept), KRN_GTYPE_MNEMONICS);
  EXPECT_EQ(trigger()->get_group_display_type(gone), KRN_GTYPE_HEX);
  EXPECT_STREQ(trigger()->get_group_mnemonics_table_name(gone), "");
  EXPECT_GT(updates.count(), 0);

  // Undo: the tables and the group as they were, and not modified.
  ASSERT_TRUE(instance()->undo());
  EXPECT_TRUE(*mnemonics() == before);
  EXPECT_EQ(trigger()->get_group_display_type(gone), KRN_GTYPE_MNEMONICS);
  EXPECT_STREQ(trigger()->get_group_mnemonics_table_name(gone), "old");
  // One undo call emptied the list, which shows that the tables and the group's changes were
  // recorded as a single step.
  EXPECT_FALSE(instance()->is_undo_available());
  // The state is again the one at which the modified flag was cleared, so the session counts as
  // unmodified.
  EXPECT_FALSE(manager()->get_tx_session()->is_modified());
}

// Of the four entries, the second "IDLE" clashes by symbol although its value 10 is free, and
// "WAIT" clashes by value because 01 already belongs to "RUN". Two entries stay and two messages
// are posted, in the order of the list.
TEST_F(MNEMONIC_TEST, RepeatedSymbolsOrValuesKeepTheFirstEntryAndAreReported)
{
  const int bus = make_bus("state", 2, KRN_GTYPE_HEX);
  manager()->create_mnemonic_table(bus, "fsm", {"IDLE", "RUN", "IDLE", "WAIT"}, {"00", "01", "10", "01"});
  const KRN_DATA_MNEMONICS_TABLE* table = mnemonics()->find_table("fsm");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(2, table->get_num_entries());
  EXPECT_STREQ("00", table->get_value("IDLE"));
  EXPECT_STREQ("RUN", table->get_first_symbol("01"));
  const auto& posted = wexa_test::sink().records();
  // ASSERT, because the lines below index the records; the exact count also shows that building
  // the bus and the table posted nothing else.
  ASSERT_EQ(2u, posted.size());
  EXPECT_EQ(268135, posted[0].m_number);
  EXPECT_EQ("The mnemonic table \"fsm\" already has an entry with the symbol or the value of \"IDLE\" = 10; the "
            "first entry is kept.",
            posted[0].m_text);
  EXPECT_TRUE(posted[1].m_text.contains("\"WAIT\" = 01"));
}

TEST_F(MNEMONIC_TEST, CreatingATableChecksItsCaller)
{
  const int bus = make_bus("state", 2, KRN_GTYPE_HEX);
  // The macro names the condition that must fail: here a row of -1, then two symbols with one
  // pattern, then patterns of lengths 2 and 3.
  EXPECT_INTERNAL_ERROR(manager()->create_mnemonic_table(-1, "t", {"A"}, {"0"}), "node_index != -1");
  EXPECT_INTERNAL_ERROR(manager()->create_mnemonic_table(bus, "t", {"A", "B"}, {"00"}),
                        "node_count == pattern_list.size()");
  EXPECT_INTERNAL_ERROR(manager()->create_mnemonic_table(bus, "t", {"A", "B"}, {"00", "011"}),
                        "pattern_list[i].size() == width");
  // Without entries the call still makes the table, of width 0, and points the row at it.
  manager()->create_mnemonic_table(bus, "empty", {}, {});
  const KRN_DATA_MNEMONICS_TABLE* empty = mnemonics()->find_table("empty");
  ASSERT_NE(nullptr, empty);
  // The bus has two members, yet the width is 0: the width comes from the patterns and not from
  // the bus.
  EXPECT_EQ(0, empty->get_width());
  EXPECT_EQ(0, empty->get_num_entries());
  EXPECT_EQ(KRN_GTYPE_MNEMONICS, trigger()->get_group_display_type(bus));
  EXPECT_STREQ("empty", trigger()->get_group_mnemonics_table_name(bus));
  // A table of that name with entries is replaced as well: its old entries go.
  manager()->create_mnemonic_table(bus, "fsm", {"IDLE", "RUN"}, {"00", "01"});
  manager()->create_mnemonic_table(bus, "fsm", {}, {});
  ASSERT_NE(nullptr, mnemonics()->find_table("fsm"));
  EXPECT_EQ(0, mnemonics()->find_table("fsm")->get_num_entries());
  EXPECT_STREQ("fsm", trigger()->get_group_mnemonics_table_name(bus));
}

TEST_F(MNEMONIC_TEST, TableIndexesNamesSymbolsAndWidths)
{
  const int bus = make_bus("state", 2, KRN_GTYPE_HEX);
  manager()->create_mnemonic_table(bus, "fsm", {"IDLE", "RUN"}, {"00", "01"});
  // The preset text shows whether a call wrote to its output, which the return value alone does
  // not tell.
  QString name = "unchanged";
  EXPECT_TRUE(manager()->get_mnemonics_table_name(0, &name));
  EXPECT_EQ("fsm", name);
  name = "unchanged";
  EXPECT_TRUE(manager()->get_mnemonics_table_name(1, &name)) << "an index past the user tables is a plug-in table";
  EXPECT_EQ("unchanged", name);
  EXPECT_FALSE(manager()->get_mnemonics_table_name(-1, &name));
  // With one user table, index 0 is the user table and indexes from 1 on count as plug-in tables.
  EXPECT_FALSE(manager()->is_plugin_mnemonic_table(0));
  EXPECT_TRUE(manager()->is_plugin_mnemonic_table(1));

  int width = 0;
  EXPECT_TRUE(manager()->get_node_mnemonics_width(bus, &width));
  EXPECT_EQ(2, width);
  QString symbol;
  EXPECT_TRUE(manager()->get_node_mnemonics_symbol(bus, "01", &symbol));
  EXPECT_EQ("RUN", symbol);
  // No entry has the value 11 yet. The lookup still returns true and leaves the output alone, so a
  // caller cannot take true to mean that a symbol was found.
  symbol = "kept";
  EXPECT_TRUE(manager()->get_node_mnemonics_symbol(bus, "11", &symbol));
  EXPECT_EQ("kept", symbol);
  EXPECT_TRUE(manager()->get_node_mnemonics_symbol(bus, "00", &symbol, trigger()));
  EXPECT_EQ("IDLE", symbol);

  // A new entry; one whose symbol is taken is refused.
  EXPECT_TRUE(manager()->set_node_mnemonics_symbol(bus, "11", "DONE"));
  EXPECT_TRUE(manager()->get_node_mnemonics_symbol(bus, "11", &symbol));
  EXPECT_EQ("DONE", symbol);
  // The value 10 is free, but "DONE" already stands for 11, and a symbol may occur only once in a
  // table.
  EXPECT_FALSE(manager()->set_node_mnemonics_symbol(bus, "10", "DONE"));

  // A mnemonic group without a table name, and a row that is no mnemonic group.
  const int other = make_bus("data", 4, KRN_GTYPE_MNEMONICS);
  EXPECT_FALSE(manager()->get_node_mnemonics_table_name(other, &name));
  EXPECT_TRUE(name.isEmpty());
  EXPECT_FALSE(manager()->get_node_mnemonics_width(other, &width));
  symbol = "kept";
  EXPECT_TRUE(manager()->get_node_mnemonics_symbol(other, "0000", &symbol));
  EXPECT_EQ("kept", symbol);
  EXPECT_FALSE(manager()->set_node_mnemonics_symbol(other, "0000", "ZERO"));
  ASSERT_TRUE(trigger()->set_group_display_type(other, KRN_GTYPE_HEX));
  EXPECT_FALSE(manager()->get_node_mnemonics_table_name(other, &name));
  // Starts as false, so the true checked below must have been written by the call.
  bool enable = false;
  manager()->on_update_mnemonic(&enable);
  EXPECT_TRUE(enable);
}

// ---------------------------------------------------------------- display text

struct DISPLAY_ROW
{
  const char* m_name;
  int m_display_type;
  // One '0' or '1' per member row, first row first; its length is also the width of the bus.
  std::string m_positions;
  bool m_lsb_to_msb;
  bool m_use_display_type;
  bool m_with_suffix;
  bool m_show_leading_zeroes;
  const char* m_text;   // the whole text
  const char* m_shown;  // from *start
  bool m_is_symbol;
};

// Each row is formatted twice from the same bits: with its own leading zeros setting for m_shown,
// then with zeros shown for m_text.
TEST_F(MNEMONIC_TEST, TheDisplayTextOfABusValue)
{
  // Worked values: 000010100 is 014 in hexadecimal, three digits for nine bits, and 14 once the
  // zero is hidden; a value of zero keeps its last digit. With the least significant bit first,
  // 0101 is read as 1010, so A. The bits 1010 are 10 unsigned, 10 - 16 = -6 in two's complement,
  // and -2 as a sign bit followed by 010. Without a matching symbol, 11 becomes 3h, or 11b when
  // the display type is not used.
  const DISPLAY_ROW rows[] = {
      {"binary, zeros hidden", KRN_GTYPE_BINARY, "00101", false, true, true, false, "00101b", "101b", false},
      {"binary, all zeros", KRN_GTYPE_BINARY, "00000", false, true, true, false, "00000b", "0b", false},
      {"binary, zeros shown", KRN_GTYPE_BINARY, "00101", false, true, true, true, "00101b", "00101b", false},
      {"hexadecimal without suffix", KRN_GTYPE_HEX, "000010100", false, true, false, false, "014", "14", false},
      {"octal of zero", KRN_GTYPE_OCTAL, "0000000", false, true, true, false, "000o", "0o", false},
      {"least significant bit first", KRN_GTYPE_HEX, "0101", true, true, true, true, "Ah", "Ah", false},
      {"two's complement", KRN_GTYPE_SIGNED_TWOS, "1010", false, true, true, false, "-6", "-6", false},
      {"signed line chart", 11, "1010", false, true, true, false, "-6", "-6", false},
      {"sign and magnitude", KRN_GTYPE_SIGNED_MAGNITUDE, "1010", false, true, true, false, "-2", "-2", false},
      {"unsigned bar chart", 8, "1010", false, true, true, false, "10", "10", false},
      {"ASCII quoted", KRN_GTYPE_ASCII, "01000001", false, true, true, false, "\"A\"", "\"A\"", false},
      {"numbers in binary", KRN_GTYPE_SIGNED_TWOS, "1010", false, false, false, false, "1010", "1010", false},
      {"a symbol", KRN_GTYPE_MNEMONICS, "01", false, true, true, false, "RUN", "RUN", true},
      {"no symbol: hexadecimal", KRN_GTYPE_MNEMONICS, "11", false, true, true, false, "3h", "3h", false},
      {"no symbol, no display type: binary", KRN_GTYPE_MNEMONICS, "11", false, false, true, false, "11b", "11b", false},
  };
  for (const DISPLAY_ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // The framework has already run SetUp for this test, so each row tears that down first and
    // starts with a fresh fixture. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    show_leading_zeroes(row.m_show_leading_zeroes);
    const int bus = make_bus("bus", static_cast<int>(row.m_positions.size()), row.m_display_type, row.m_lsb_to_msb);
    // Only for mnemonic rows, because creating a table switches the group to the mnemonic type and
    // would override the type under test.
    if (row.m_display_type == KRN_GTYPE_MNEMONICS)
      manager()->create_mnemonic_table(bus, "fsm", {"IDLE", "RUN"}, {"00", "01"});
    const BITS bits(row.m_positions);
    WEXA_NUMBER value = bits.value();
    char* start = nullptr;
    const bool symbol =
        value.get_display_string(manager(), bus, &start, row.m_use_display_type, row.m_with_suffix, nullptr, -1);
    EXPECT_EQ(row.m_is_symbol, symbol);
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(row.m_shown, start);
    // The number was built without a bit order; after formatting it reports the one of the bus
    // row.
    EXPECT_EQ(row.m_lsb_to_msb, value.is_lsb_to_msb());
    // With leading zeros shown the text starts at its beginning.
    show_leading_zeroes(true);
    WEXA_NUMBER again = bits.value();
    again.get_display_string(manager(), bus, &start, row.m_use_display_type, row.m_with_suffix, nullptr, -1);
    EXPECT_STREQ(row.m_text, start);
  }
}

TEST_F(MNEMONIC_TEST, EditorsAreToldTheCharactersOfTheRowsType)
{
  QString printable;
  // Codes 32 to 126 are the printable ASCII characters, from space to tilde; 127 is a control
  // character and stays out.
  for (char c = 32; c < 127; ++c)
    printable += QLatin1Char(c);
  const struct
  {
    int m_type;
    QString m_valid;
  } rows[] = {{KRN_GTYPE_MNEMONICS, printable},
              {KRN_GTYPE_BINARY, "01XLFRHExlfrhe"},
              {KRN_GTYPE_SIGNED_TWOS, "-0123456789"},
              {KRN_GTYPE_SIGNED_MAGNITUDE, "-0123456789"},
              {KRN_GTYPE_UNSIGNED, "0123456789"},
              {KRN_GTYPE_HEX, "0123456789ABCDEFabcdefXx"},
              {KRN_GTYPE_OCTAL, "01234567Xx"},
              {KRN_GTYPE_ASCII, printable},
              {9, ""},
              {KRN_GTYPE_PLUGIN, printable}};
  const int bus = make_bus("bus", 4, KRN_GTYPE_HEX);
  const BITS bits("0000");
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_type);
    ASSERT_TRUE(trigger()->set_group_display_type(bus, row.m_type));
    // The preset text tells an empty set of characters, as expected for type 9, from an output
    // that was never written.
    QString valid = "unset";
    WEXA_NUMBER value = bits.value();
    // Even when the text is shown in binary, the row's own type decides.
    value.get_display_string(manager(), bus, nullptr, false, false, &valid, -1);
    EXPECT_EQ(row.m_valid, valid);
  }
  // The tool-tip form: hexadecimal with its suffix in the row's bit order.
  ASSERT_TRUE(trigger()->set_node_lsb_to_msb(bus, true));
  // Read with the least significant bit first, 1100 is 0011, so the digit is 3; in the other order
  // it would be C.
  const BITS tip("1100");
  WEXA_NUMBER value = tip.value();
  EXPECT_STREQ("3h", value.to_hexadecimal_string(manager(), bus));
}

// ---------------------------------------------------------------- typed trigger values

struct TYPED_ROW
{
  const char* m_name;
  int m_width;
  int m_display_type;
  bool m_lsb_to_msb;
  // The text as a user would enter it: digits, a symbol, or letters for levels and edges in either
  // case.
  const char* m_typed;
  // One letter per member, as conditions_of writes them. Short plain numbers are filled with 0 on
  // the high side, so "1" gives 0001, while a text read as condition letters is filled with X, so
  // "R" gives XXXR.
  const char* m_conditions;  // member rows in order; '-' untouched
  bool m_applied;
};

TEST_F(MNEMONIC_TEST, TypedValuesBecomeConditionsOfTheMembers)
{
  // "1F" needs eight bits as hexadecimal; on four members it is read as the conditions 1 and F
  // instead. Unsigned 12 is 1100 and keeps its low bits 100 on three members. -5 is 16 - 5 = 11,
  // so 1011, in two's complement, and sign 1 with 101 as sign and magnitude. With the least
  // significant bit first, "1110" on two members is cut to "10" and stored as 01. "BUSY" is no
  // symbol, and B, its only hexadecimal digit, gives 1011.
  const TYPED_ROW rows[] = {
      {"hexadecimal too wide for hexadecimal: edges", 4, KRN_GTYPE_HEX, false, "1F", "XX1F", true},
      {"the same on a wider bus: hexadecimal", 8, KRN_GTYPE_HEX, false, "1F", "00011111", true},
      {"hexadecimal digit", 4, KRN_GTYPE_HEX, false, "A", "1010", true},
      {"hexadecimal don't care", 4, KRN_GTYPE_HEX, false, "X", "XXXX", true},
      {"hexadecimal with a level letter", 4, KRN_GTYPE_HEX, false, "h0", "XX10", true},
      {"unsigned with an edge", 4, KRN_GTYPE_UNSIGNED, false, "1R", "XX1R", true},
      {"unsigned", 4, KRN_GTYPE_UNSIGNED, false, "12", "1100", true},
      {"unsigned cut to the bus", 3, KRN_GTYPE_UNSIGNED, false, "12", "100", true},
      {"two's complement", 4, KRN_GTYPE_SIGNED_TWOS, false, "-5", "1011", true},
      {"sign and magnitude", 4, KRN_GTYPE_SIGNED_MAGNITUDE, false, "-5", "1101", true},
      {"octal", 6, KRN_GTYPE_OCTAL, false, "5x", "101XXX", true},
      {"octal with an edge", 4, KRN_GTYPE_OCTAL, false, "0F", "XX0F", true},
      {"ASCII", 8, KRN_GTYPE_ASCII, false, "A", "01000001", true},
      {"binary", 4, KRN_GTYPE_BINARY, false, "1", "0001", true},
      {"binary edge", 4, KRN_GTYPE_BINARY, false, "R", "XXXR", true},
      {"least significant bit first", 4, KRN_GTYPE_BINARY, true, "1", "1000", true},
      {"least significant bit first, cut", 2, KRN_GTYPE_BINARY, true, "1110", "01", true},
      {"a foreign character", 4, KRN_GTYPE_BINARY, false, "10Z1", "----", false},
      {"a symbol of the table", 4, KRN_GTYPE_MNEMONICS, false, "IDLE", "0000", true},
      {"a symbol with don't cares", 4, KRN_GTYPE_MNEMONICS, false, "ANY", "XX1X", true},
      {"not a symbol: hexadecimal", 4, KRN_GTYPE_MNEMONICS, false, "9", "1001", true},
      {"not a symbol: hexadecimal digits only", 4, KRN_GTYPE_MNEMONICS, false, "BUSY", "1011", true},
      {"an empty text", 4, KRN_GTYPE_HEX, false, "", "----", false},
      {"a display type without conditions", 4, KRN_GTYPE_PLUGIN + 0, false, "", "----", false},
  };
  for (const TYPED_ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    TearDown();
    SetUp();
    const int bus = make_bus("bus", row.m_width, row.m_display_type, row.m_lsb_to_msb);
    if (row.m_display_type == KRN_GTYPE_MNEMONICS)
      manager()->create_mnemonic_table(bus, "states", {"IDLE", "ANY"}, {"0000", "XX1X"});
    // The number is built from a pointer to the string, so the string is a named variable that
    // outlives it and not a temporary.
    const QString typed = row.m_typed;
    WEXA_NUMBER value(&typed);
    EXPECT_EQ(row.m_applied, value.apply_trigger_value(manager(), bus, 0, 0));
    // Starts at bus + 1, because the row at bus is the group itself. For refused texts this also
    // checks that no member was changed part of the way.
    EXPECT_EQ(row.m_conditions, conditions_of(trigger(), bus + 1, row.m_width, 0));
  }
}

TEST_F(MNEMONIC_TEST, TypedValuesReachTheLevelOrPatternGiven)
{
  const int bus = make_bus("bus", 4, KRN_GTYPE_BINARY);
  // Three levels make 2 the last valid index, leaving levels 0 and 1 to stay untouched by the
  // first value.
  ASSERT_TRUE(trigger()->set_trigger_level_count(3));
  const QString typed = "1R0F";
  WEXA_NUMBER value(&typed);
  EXPECT_TRUE(value.apply_trigger_value(manager(), bus, 2, -1));
  EXPECT_EQ("1R0F", conditions_of(trigger(), bus + 1, 4, 2));
  // The neighbouring level has no conditions, so the value went only where the level index
  // pointed.
  EXPECT_EQ("----", conditions_of(trigger(), bus + 1, 4, 1));
  // A storage-qualifier pattern.
  EXPECT_TRUE(value.apply_trigger_value(manager(), bus, KRN_PATTERN_START, -1));
  EXPECT_EQ("1R0F", conditions_of(trigger(), bus + 1, 4, KRN_PATTERN_START));
  // Rows after the group are not its members.
  add_nodes(trigger(), {"after"});
  // Six characters for four members: only four conditions may be written, and the row added behind
  // the group must not receive one of the rest.
  const QString wide = "111111";
  WEXA_NUMBER more(&wide);
  EXPECT_TRUE(more.apply_trigger_value(manager(), bus, 1, -1));
  // Reads five rows, one more than the group has, so the final '-' belongs to the row "after".
  EXPECT_EQ("1111-", conditions_of(trigger(), bus + 1, 5, 1));
}
