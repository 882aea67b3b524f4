// The dialogs of the waveform commands: their limits (the value at a limit
// accepted, one past it refused), the units, and the Find Bus Value form's
// conversion of the typed value.
#include "dialogs/wexa_insert_time_bar_dlg.h"
#include "dialogs/wexa_time_units_dlg.h"
#include "dialogs/wexa_trigger_value_dlg.h"

#include <wexa_test_support.h>

#include <kernov/krn_types.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Types text into the fields of three dialogs and judges the outcome by the OK button or the
// getters. ok_enabled looks the button box up among a dialog's children, so one helper serves both
// dialogs whose limits are checked; a dialog without a button box counts as not enabled. Table
// rows run under SCOPED_TRACE, which names the failing input.
bool ok_enabled(QDialog* dialog)
{
  QDialogButtonBox* box = dialog->findChild<QDialogButtonBox*>();
  return box && box->button(QDialogButtonBox::Ok)->isEnabled();
}

TEST(WaveformDialogs, InsertTimeBarTakesOffsetsWithinTheLimits)
{
  // The range is inclusive at both ends, and the last argument comes back as the state of the
  // check box.
  WEXA_INSERT_TIME_BAR_DLG dialog(nullptr, -64, 63, true);
  EXPECT_TRUE(dialog.get_make_master_check()->isChecked());
  for (const auto& row : std::vector<std::pair<const char*, bool>>{
           {"-64", true}, {"-65", false}, {"63", true}, {"64", false}, {"0", true}, {"", false}})
  {
    SCOPED_TRACE(row.first);
    dialog.get_sample_edit()->setText(QString::fromLatin1(row.first));
    EXPECT_EQ(ok_enabled(&dialog), row.second);
  }
  // The loop leaves the field empty, so a valid offset has to be typed before get_sample is read.
  dialog.get_sample_edit()->setText(QStringLiteral("-12"));
  EXPECT_EQ(dialog.get_sample(), -12);
}

TEST(WaveformDialogs, TimeUnitsSettings)
{
  WEXA_TIME_UNITS_DLG dialog(nullptr);
  // Value and unit go in before initialize_controls; the checks after it expect both in the
  // controls. Further down the direction turns, from the controls to the getters.
  dialog.set_value(2.5);
  dialog.set_unit_text(QStringLiteral("MHz"));
  dialog.initialize_controls();
  EXPECT_EQ(dialog.get_unit_combo()->currentText(), QStringLiteral("MHz"));
  EXPECT_EQ(dialog.get_value_edit()->text(), QStringLiteral("2.5"));
  EXPECT_TRUE(ok_enabled(&dialog));
  dialog.get_value_edit()->setText(QStringLiteral("0"));
  EXPECT_FALSE(ok_enabled(&dialog)) << "a period of 0 makes no times";
  dialog.get_value_edit()->setText(QString());
  EXPECT_FALSE(ok_enabled(&dialog));
  dialog.get_value_edit()->setText(QStringLiteral("8"));
  dialog.get_unit_combo()->setCurrentText(QStringLiteral("ps"));
  EXPECT_EQ(dialog.get_value(), 8.0);
  EXPECT_EQ(dialog.get_unit_text(), QStringLiteral("ps"));
}

TEST(WaveformDialogs, InsertTimeBarByTime)
{
  {
    SCOPED_TRACE("100 ns per sample: -6.4 us to 6.3 us");
    // The limits are sample offsets times the period: -64 * 100 = -6400 and 63 * 100 = 6300.
    // 6300.5 is refused though less than a sample too far, while 125.5 shows that a time between
    // two samples is accepted.
    WEXA_TIME_UNITS_DLG dialog(nullptr, -64, 63, 100.0, false);
    dialog.set_unit_text(QStringLiteral("ns"));
    dialog.initialize_controls();
    for (const auto& row : std::vector<std::pair<const char*, bool>>{
             {"-6400", true}, {"-6401", false}, {"6300", true}, {"6300.5", false}, {"125.5", true}})
    {
      SCOPED_TRACE(row.first);
      dialog.get_value_edit()->setText(QString::fromLatin1(row.first));
      EXPECT_EQ(ok_enabled(&dialog), row.second);
    }
  }
  {
    SCOPED_TRACE("at 50 MHz the times are in us: -1.28 to 1.26");
    // 50 MHz gives 0.02 us per sample, so 63 samples make 1.26 us and 1.27 is half a sample too
    // far.
    WEXA_TIME_UNITS_DLG dialog(nullptr, -64, 63, 50.0, true);
    dialog.set_unit_text(QStringLiteral("MHz"));
    dialog.initialize_controls();
    EXPECT_EQ(dialog.get_unit_combo()->currentText(), QStringLiteral("us"));
    dialog.get_value_edit()->setText(QStringLiteral("1.26"));
    EXPECT_TRUE(ok_enabled(&dialog));
    dialog.get_value_edit()->setText(QStringLiteral("1.27"));
    EXPECT_FALSE(ok_enabled(&dialog));
    EXPECT_TRUE(dialog.is_make_master());
  }
}

TEST(WaveformDialogs, FindBusValueTypedInARadix)
{
  struct ROW
  {
    int m_radix;
    const char* m_typed;
    const char* m_binary;
  };
  // Short input is filled with zeros on the left to 8 bits, and an X keeps its place. Unsigned 200
  // is 128 + 64 + 8.
  const ROW rows[] = {
      {KRN_GTYPE_HEX, "A", "00001010"},          {KRN_GTYPE_UNSIGNED, "200", "11001000"},
      {KRN_GTYPE_SIGNED_TWOS, "-1", "11111111"}, {KRN_GTYPE_OCTAL, "17", "00001111"},
      {KRN_GTYPE_BINARY, "1X01", "00001X01"},    {KRN_GTYPE_ASCII, "a", "01100001"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_typed);
    WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 8, row.m_radix, QString());
    EXPECT_EQ(dialog.get_radix(), row.m_radix) << "the radix offered first";
    dialog.get_value_edit()->setText(QString::fromLatin1(row.m_typed));
    EXPECT_EQ(dialog.get_binary_value(), QString::fromLatin1(row.m_binary));
  }
  // An invalid radix falls back to hexadecimal.
  WEXA_TRIGGER_VALUE_DLG dialog(nullptr, 8, KRN_GTYPE_INVALID, QString());
  EXPECT_EQ(dialog.get_radix_combo()->currentText(), QStringLiteral("Hexadecimal"));
  EXPECT_EQ(dialog.get_value_edit()->maxLength(), 2048) << "never more characters than a value holds";
}

}  // namespace
