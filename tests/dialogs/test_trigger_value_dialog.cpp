// The value entry dialog in its three modes: the radix a caller's code
// selects, what the value field takes in each radix, conversions when the
// radix changes, the width check, and what OK, Find Next and Find Previous
// hand back.
#include "dialogs/wexa_trigger_value_dlg.h"

#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "view/wexa_view.h"

#include <wexa_test_support.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QValidator>

namespace
{

// Whether the value field takes the text as it stands.
bool takes(WEXA_TRIGGER_VALUE_DLG& dialog, const QString& text)
{
  QString copy = text;
  int position = copy.size();
  return dialog.get_value_edit()->validator()->validate(copy, position) == QValidator::Acceptable;
}

void type(WEXA_TRIGGER_VALUE_DLG& dialog, const QString& value, const QString& mnemonic = QString())
{
  dialog.get_value_edit()->setText(value);
  dialog.get_mnemonic_edit()->setText(mnemonic);
}

TEST(TriggerValueDialog, TheRadixCodeSelectsTheEntryTitleAndFields)
{
  struct ROW
  {
    int m_radix;
    int m_entry;
    int m_radix_shown;
    const char* m_title;
    const char* m_zero;  // an empty value of 8 bits in the radix
  };
  const ROW rows[] = {
      {0, 0, 5, "Insert Value", "00"},  {1, 5, 1, "Insert Value", "00000000"}, {2, 2, 2, "Insert Value", "0"},
      {3, 3, 3, "Insert Value", "0"},   {4, 1, 4, "Insert Value", "0"},        {5, 0, 5, "Insert Value", "00"},
      {6, 4, 6, "Insert Value", "000"}, {7, 6, 7, "Insert Value", " "},        {8, 0, 5, "Insert Value", "00"},
      {12, 0, 5, "Insert Value", "00"}, {13, 1, 4, "Add Entry", "0"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_radix);
    WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 8, nullptr, row.m_radix);
    EXPECT_EQ(dialog.get_radix_combo()->currentIndex(), row.m_entry);
    EXPECT_EQ(dialog.get_radix(), row.m_radix_shown);
    EXPECT_EQ(dialog.windowTitle(), row.m_title);
    EXPECT_EQ(dialog.get_value_edit()->text(), row.m_zero);
    EXPECT_EQ(dialog.is_mnemonic_mode(), row.m_radix == 13);
    EXPECT_EQ(dialog.get_mnemonic_edit()->isHidden(), row.m_radix != 13);
    EXPECT_EQ(dialog.get_mnemonic_label()->isHidden(), row.m_radix != 13);
    EXPECT_TRUE(dialog.get_find_previous_button()->isHidden());
    EXPECT_EQ(dialog.get_ok_button()->text(), "OK");
  }
  const QStringList entries = {"Hexadecimal",
                               "Unsigned Decimal",
                               "Signed Decimal in Two's Complement",
                               "Signed Decimal in Sign Magnitude",
                               "Octal",
                               "Binary",
                               "8-bit ASCII"};
  WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 8, nullptr, 5);
  QStringList shown;
  for (int i = 0; i < dialog.get_radix_combo()->count(); ++i)
    shown << dialog.get_radix_combo()->itemText(i);
  EXPECT_EQ(shown, entries);
  EXPECT_EQ(dialog.get_button_box()->standardButtons(), QDialogButtonBox::Cancel | QDialogButtonBox::Help);
}

TEST(TriggerValueDialog, TheGivenBinaryValueShowsInTheRadix)
{
  QString binary = "00101010";
  struct ROW
  {
    int m_radix;
    const char* m_text;
  };
  for (const ROW& row : {ROW{5, "2A"}, ROW{4, "42"}, ROW{1, "00101010"}, ROW{6, "052"}, ROW{7, "*"}, ROW{13, "42"}})
  {
    SCOPED_TRACE(row.m_radix);
    WEXA_TRIGGER_VALUE_DLG dialog(&binary, 8, nullptr, row.m_radix);
    EXPECT_EQ(dialog.get_value_edit()->text(), row.m_text);
  }
}

// Each radix takes its own characters; find mode takes X for a hexadecimal
// or octal digit of any value. The signed radixes take a minus sign in front
// only, and ASCII every printable character, "\" and "]" too.
TEST(TriggerValueDialog, TheValueFieldTakesTheCharactersOfItsRadix)
{
  WEXA_TX_MANAGER manager(nullptr);
  WEXA_VIEW view(nullptr, &manager);
  struct ROW
  {
    int m_radix;
    bool m_find;
    const char* m_text;
    bool m_taken;
  };
  const ROW rows[] = {
      {5, false, "", true},           {5, false, "09afAF", true},   {5, false, "X", false},
      {5, true, "X", true},           {5, true, "1x", true},        {5, false, "G", false},
      {4, false, "0123456789", true}, {4, false, "-1", false},      {2, false, "-128", true},
      {2, false, "-", true},          {2, false, "5-3", false},     {3, false, "--1", false},
      {3, false, "12", true},         {6, false, "01234567", true}, {6, false, "8", false},
      {6, false, "7X", false},        {6, true, "7X", true},        {1, false, "01XLFRHE", true},
      {1, false, "xlfrhe", true},     {1, false, "2", false},       {1, false, "Z", false},
      {7, false, " ~\\]^-[", true},   {7, false, "a\tb", false},    {7, false, "\xC3\xA9", false},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_radix) + (row.m_find ? " find " : " value ") + row.m_text);
    if (row.m_find)
    {
      WEXA_TRIGGER_VALUE_DLG dialog(&view, 8, row.m_radix);
      EXPECT_EQ(takes(dialog, QString::fromUtf8(row.m_text)), row.m_taken);
    }
    else
    {
      WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 8, nullptr, row.m_radix);
      EXPECT_EQ(takes(dialog, QString::fromUtf8(row.m_text)), row.m_taken);
    }
  }
  // No text longer than the widest bus can be typed.
  WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 8, nullptr, 7);
  EXPECT_EQ(dialog.get_value_edit()->maxLength(), MAX_BUS_WIDTH);
}

TEST(TriggerValueDialog, ChangingTheRadixKeepsTheBitsOfTheWidth)
{
  WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 8, nullptr, 5);
  struct STEP
  {
    int m_entry;
    const char* m_text;
  };
  dialog.get_value_edit()->setText("FF");
  for (const STEP& step : {STEP{5, "11111111"}, STEP{0, "FF"}, STEP{2, "-1"}, STEP{3, "-127"}, STEP{1, "255"},
                           STEP{4, "377"}, STEP{6, "\xC3\xBF"}})
  {
    SCOPED_TRACE(step.m_entry);
    dialog.get_radix_combo()->setCurrentIndex(step.m_entry);
    if (step.m_entry == 6)
      EXPECT_EQ(dialog.get_value_edit()->text(), " ");  // 255 is no printable character
    else
      EXPECT_EQ(dialog.get_value_edit()->text(), QString::fromUtf8(step.m_text));
  }
  // Digits past the width are cut off, and stay so.
  dialog.get_radix_combo()->setCurrentIndex(0);
  dialog.get_value_edit()->setText("1AB");
  dialog.get_radix_combo()->setCurrentIndex(5);
  EXPECT_EQ(dialog.get_value_edit()->text(), "10101011");
  dialog.get_radix_combo()->setCurrentIndex(0);
  EXPECT_EQ(dialog.get_value_edit()->text(), "AB");
}

TEST(TriggerValueDialog, TheBinaryLengthOfATypedValue)
{
  struct ROW
  {
    int m_radix;
    const char* m_text;
    int m_length;
  };
  const ROW rows[] = {
      {5, "", 0},     {5, "0F", 4}, {5, "1F", 5},  {5, "000", 0},  {5, "x1", 8},  {1, "0010", 2},
      {1, "0X01", 3}, {6, "17", 4}, {6, "007", 3}, {4, "0", 1},    {4, "255", 8}, {4, "256", 9},
      {2, "8", 4},    {2, "-8", 5}, {3, "-8", 5},  {2, "-128", 9}, {7, "A", 8},   {7, "AB", 16},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_radix) + " " + row.m_text);
    const QString text = QString::fromUtf8(row.m_text);
    EXPECT_EQ(WEXA_NUMBER(&text).get_binary_length(row.m_radix), row.m_length);
  }
}

// A mnemonic entry of 4 bits: the checks in their order, each with its
// message and the dialog open; what passes is handed back in binary.
TEST(TriggerValueDialog, MnemonicEntryChecksTheValueThenTheName)
{
  struct ROW
  {
    int m_entry;
    const char* m_value;
    const char* m_mnemonic;
    int m_message;  // 0: accepted
    const char* m_binary;
  };
  const ROW rows[] = {
      {0, "1F", "", 268022, nullptr},   {0, "1F", "IDLE", 268022, nullptr}, {0, "0F", "IDLE", 0, "1111"},
      {0, "", "IDLE", 268025, nullptr}, {0, "0", "", 268024, nullptr},      {1, "16", "A", 268022, nullptr},
      {1, "15", "A", 0, "1111"},        {2, "-8", "A", 268022, nullptr},    {2, "-7", "A", 0, "1001"},
      {4, "17", "A", 0, "1111"},        {4, "20", "A", 268022, nullptr},    {5, "00001010", "A", 0, "1010"},
      {6, "A", "A", 268022, nullptr},
  };
  // OK, and an accept of the host's test machinery, check alike.
  for (bool by_button : {true, false})
  {
    for (const ROW& row : rows)
    {
      SCOPED_TRACE(std::to_string(row.m_entry) + " " + row.m_value + " " + row.m_mnemonic);
      WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 4, nullptr, 13);
      dialog.show();
      dialog.get_radix_combo()->setCurrentIndex(row.m_entry);
      type(dialog, row.m_value, row.m_mnemonic);
      if (row.m_message)
        wexa_test::responder().expect(row.m_message, MSG_ANSWER_OK);
      if (by_button)
        dialog.get_ok_button()->click();
      else
        dialog.accept();
      EXPECT_EQ(dialog.isVisible(), row.m_message != 0);
      if (!row.m_message)
      {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.get_value_edit()->text(), row.m_binary);
        EXPECT_EQ(dialog.get_mnemonic_edit()->text(), row.m_mnemonic);
      }
    }
  }
  EXPECT_EQ(wexa_test::responder().asked().front().m_text, "Value exceeds 4 bit(s) long when converted to binary");
  // Zero passes in every radix but ASCII, whose characters are 8 bits.
  for (int entry = 0; entry < 6; ++entry)
  {
    SCOPED_TRACE(entry);
    WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 4, nullptr, 13);
    dialog.get_radix_combo()->setCurrentIndex(entry);
    type(dialog, "0", "ZERO");
    dialog.get_ok_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.get_value_edit()->text(), "0000");
  }
}

// OK in value mode leaves exactly the width of binary digits; a value that
// does not fit is refused as in mnemonic-entry mode, never cut short.
TEST(TriggerValueDialog, InsertValueHandsBackTheWidthOrRefusesAWiderValue)
{
  struct ROW
  {
    int m_radix;
    const char* m_value;
    const char* m_binary;  // null: refused
  };
  const ROW rows[] = {
      {5, "1F", "011111"},
      {5, "", "000000"},
      {5, "03f", "111111"},
      {1, "1R0x", "001R0x"},
      {1, "0001R0x", "001R0x"},
      {1, "1000000", nullptr},
      {4, "63", "111111"},
      {4, "064", nullptr},
      {4, "300", nullptr},
      {5, "40", nullptr},
      {6, "77", "111111"},
      {6, "100", nullptr},
      // Two's complement of 6 bits: -32 to 31; sign and magnitude: -31 to 31.
      {2, "-1", "111111"},
      {2, "-32", "100000"},
      {2, "31", "011111"},
      {2, "32", nullptr},
      {2, "-33", nullptr},
      {3, "-1", "100001"},
      {3, "-31", "111111"},
      {3, "-32", nullptr},
      {3, "-0", "100000"},
      {7, "A", nullptr},
  };

  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_radix) + " " + row.m_value);
    WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 6, nullptr, row.m_radix);
    dialog.show();
    type(dialog, row.m_value);
    if (!row.m_binary)
      wexa_test::responder().expect(268022, MSG_ANSWER_OK);
    dialog.get_ok_button()->click();
    if (row.m_binary)
    {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(dialog.get_value_edit()->text(), row.m_binary);
    }
    else
    {
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(dialog.get_value_edit()->text(), row.m_value);
    }
  }
  WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 6, nullptr, 5);
  dialog.show();
  dialog.get_button_box()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

// Find Next and Find Previous ask for a search with the value in binary and
// keep the dialog open; only Cancel closes it.
TEST(TriggerValueDialog, FindModeSearchesBothWaysAndStaysOpen)
{
  WEXA_TX_MANAGER manager(nullptr);
  WEXA_VIEW view(nullptr, &manager);
  WEXA_TRIGGER_VALUE_DLG dialog(&view, 8, 5, "7f");
  EXPECT_EQ(dialog.get_value_text(), "7f");
  // The controls are built once.
  dialog.create_controls();
  EXPECT_EQ(dialog.windowTitle(), "Find Bus Value");
  EXPECT_EQ(dialog.get_ok_button()->text(), "Find &Next");
  EXPECT_FALSE(dialog.get_find_previous_button()->isHidden());
  EXPECT_TRUE(dialog.get_mnemonic_edit()->isHidden());
  QSignalSpy searches(&dialog, &WEXA_TRIGGER_VALUE_DLG::find_bus_value_requested);
  dialog.show();
  type(dialog, "3x");
  dialog.get_ok_button()->click();
  type(dialog, "A");
  dialog.get_find_previous_button()->click();
  ASSERT_EQ(searches.count(), 2);
  EXPECT_EQ(searches[0][0].toString(), "0011XXXX");
  EXPECT_TRUE(searches[0][1].toBool());
  EXPECT_EQ(searches[1][0].toString(), "00001010");
  EXPECT_FALSE(searches[1][1].toBool());
  EXPECT_EQ(dialog.get_last_searched_value(), "A");
  EXPECT_EQ(dialog.get_radix(), 5);
  EXPECT_TRUE(dialog.isVisible());
  // X past the width matches anything: searched for as the bits there are.
  type(dialog, "X3x");
  dialog.get_ok_button()->click();
  ASSERT_EQ(searches.count(), 3);
  EXPECT_EQ(searches[2][0].toString(), "0011XXXX");
  // A value wider than the bus is not searched for.
  type(dialog, "1FF");
  wexa_test::responder().expect(268022, MSG_ANSWER_OK);
  dialog.get_ok_button()->click();
  EXPECT_EQ(searches.count(), 3);
  EXPECT_EQ(dialog.get_last_searched_value(), "X3x");
  dialog.get_button_box()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
