// The dialogs of the time axis: Insert Time Bar by sample number, Time
// Units, and Insert Time Bar by time, whose limits and period follow the
// unit chosen.
#include "dialogs/wexa_insert_time_bar_dlg.h"
#include "dialogs/wexa_time_units_dlg.h"

#include <wexa_test_support.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QValidator>

#include <cfloat>

namespace
{

bool takes(QLineEdit* edit, const QString& text)
{
  QString copy = text;
  int position = copy.size();
  return edit->validator()->validate(copy, position) != QValidator::Invalid;
}

void press_ok(QDialogButtonBox* box) { box->button(QDialogButtonBox::Ok)->click(); }

// The range is checked on OK: at each limit accepted, past it refused with
// the limits in the message and the dialog open.
TEST(InsertTimeBarDialog, TheSampleMustLieWithinTheLog)
{
  struct ROW
  {
    const char* m_text;
    bool m_accepted;
    int m_sample;
  };
  const ROW rows[] = {
      {"0", true, 0},       {"1023", true, 1023}, {"-20", true, -20},  {"1024", false, 0}, {"-21", false, 0},
      {"1023.5", false, 0}, {"12.5", true, 13},   {"1e3", true, 1000}, {"", true, 0},      {"-19.6", true, -20},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    WEXA_INSERT_TIME_BAR_DLG dialog(nullptr, -20, 1023, true);
    dialog.show();
    dialog.get_sample_edit()->setText(row.m_text);
    if (!row.m_accepted)
      wexa_test::responder().expect(268126, MSG_ANSWER_OK);
    press_ok(dialog.get_button_box());
    EXPECT_EQ(dialog.isVisible(), !row.m_accepted);
    if (row.m_accepted)
    {
      EXPECT_EQ(dialog.get_sample(), row.m_sample);
    }
  }
  EXPECT_EQ(wexa_test::responder().asked().front().m_text, "Enter a value between -20 and 1023");
}

TEST(InsertTimeBarDialog, TheControlsStartAsTheyShould)
{
  for (bool master : {false, true})
  {
    SCOPED_TRACE(master);
    WEXA_INSERT_TIME_BAR_DLG dialog(nullptr, 0, 100, master);
    EXPECT_EQ(dialog.windowTitle(), "Insert Time Bar");
    EXPECT_EQ(dialog.get_sample_edit()->text(), "0");
    EXPECT_EQ(dialog.is_make_master(), master);
    EXPECT_FALSE(dialog.get_master_box()->isEnabled());
    EXPECT_EQ(dialog.get_button_box()->orientation(), Qt::Vertical);
  }
}

// The fields take numbers in the C form they are read in, also where the
// user's locale writes a decimal comma.
TEST(TimeDialogs, FieldsTakeCNumbersInAnyLocale)
{
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  WEXA_INSERT_TIME_BAR_DLG bar(nullptr, 0, 100, false);
  WEXA_TIME_UNITS_DLG units(nullptr);
  for (QLineEdit* edit : {bar.get_sample_edit(), units.get_value_edit()})
  {
    EXPECT_TRUE(takes(edit, "1.5"));
    EXPECT_FALSE(takes(edit, "1,5"));
  }
  QLocale::setDefault(before);
}

// Opened with the view's period and unit, OK at once confirms them; a
// cleared field disables OK until a digit is typed.
TEST(TimeUnitsDialog, OkConfirmsThePresetPeriodAndUnit)
{
  WEXA_TIME_UNITS_DLG dialog(nullptr);
  dialog.m_value = 10;
  dialog.m_unit = "NS";
  dialog.initialize_controls();
  EXPECT_EQ(dialog.windowTitle(), "Time Units");
  EXPECT_EQ(dialog.get_unit_combo()->currentText(), "ns");
  EXPECT_TRUE(dialog.get_sample_edit()->isHidden());
  EXPECT_TRUE(dialog.get_sample_label()->isHidden());
  EXPECT_TRUE(dialog.get_master_box()->isHidden());
  QPushButton* ok = dialog.get_button_box()->button(QDialogButtonBox::Ok);
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(dialog.get_value_edit()->maxLength(), 10);

  dialog.get_value_edit()->setText("4");
  dialog.get_value_edit()->clear();
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(dialog.m_value, 0.0);
  dialog.get_value_edit()->setText("2");
  EXPECT_TRUE(ok->isEnabled());
  dialog.get_unit_combo()->setCurrentText("MHz");
  EXPECT_EQ(dialog.m_unit, "MHz");
  dialog.show();
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_value, 2.0);
  EXPECT_EQ(dialog.m_unit, "MHz");

  WEXA_TIME_UNITS_DLG preset(nullptr);
  preset.m_value = 10;
  preset.m_unit = "ns";
  preset.initialize_controls();
  preset.show();
  preset.get_button_box()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(preset.result(), QDialog::Accepted);
  EXPECT_EQ(preset.m_value, 10.0);
  EXPECT_EQ(preset.m_unit, "ns");
}

// A period of 0 would leave the time axis without time (or divide by it, as
// a frequency): the smallest period the field holds is the least accepted.
TEST(TimeUnitsDialog, APeriodMustBePositive)
{
  struct ROW
  {
    const char* m_text;
    bool m_accepted;
  };
  for (const ROW& row : {ROW{"0", false}, ROW{"1e-10", true}, ROW{"9e-11", false}, ROW{"12345", true}})
  {
    SCOPED_TRACE(row.m_text);
    WEXA_TIME_UNITS_DLG dialog(nullptr);
    dialog.m_unit = "ns";
    dialog.initialize_controls();
    dialog.show();
    dialog.get_value_edit()->setText(row.m_text);
    if (!row.m_accepted)
      wexa_test::responder().expect(268126, MSG_ANSWER_OK);
    press_ok(dialog.get_button_box());
    EXPECT_EQ(dialog.isVisible(), !row.m_accepted);
  }
  EXPECT_EQ(wexa_test::responder().asked().front().m_text, "Enter a value between 1e-10 and 1.79769e+308");
}

// Insert use, 10 ns per sample, samples 0 to 100: the limits are times in
// the unit chosen and keep meaning the same samples through every unit.
TEST(TimeUnitsDialog, TheInsertLimitsFollowTheUnit)
{
  WEXA_TIME_UNITS_DLG dialog(nullptr, 0, 100, 10, false);
  dialog.m_unit = "ns";
  dialog.initialize_controls();
  EXPECT_EQ(dialog.windowTitle(), "Insert Time Bar");
  EXPECT_TRUE(dialog.get_master_box()->isEnabled());
  EXPECT_FALSE(dialog.get_sample_edit()->isHidden());
  struct STEP
  {
    const char* m_unit;
    double m_period;
    double m_min;
    double m_max;
  };
  const STEP steps[] = {
      {"ns", 10, 0, 1000},  {"us", 0.01, 0, 1},    {"ps", 10000, 0, 1000000},
      {"s", 1e-8, 0, 1e-6}, {"ms", 1e-5, 0, 1e-3}, {"MHz", 100, 0, 1},  // 100 MHz, times in us
      {"ns", 10, 0, 1000},
  };
  for (const STEP& step : steps)
  {
    SCOPED_TRACE(step.m_unit);
    dialog.get_unit_combo()->setCurrentText(step.m_unit);
    EXPECT_EQ(dialog.m_unit, step.m_unit);
    EXPECT_NEAR(dialog.m_period, step.m_period, step.m_period * 1e-12);
    EXPECT_NEAR(dialog.m_min_value, step.m_min, 1e-18);
    EXPECT_NEAR(dialog.m_max_value, step.m_max, step.m_max * 1e-12);
  }
  // Times past the limits are refused with them in general form.
  dialog.show();
  dialog.get_value_edit()->setText("1001");
  wexa_test::responder().expect(268126, MSG_ANSWER_OK);
  press_ok(dialog.get_button_box());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(wexa_test::responder().asked().back().m_text, "Enter a value between 0 and 1000");
  dialog.get_value_edit()->setText("1000");
  press_ok(dialog.get_button_box());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.get_sample_offset(), 100);
}

// The time entered, as the sample it lands on: rounded up to whole samples,
// except where the quotient misses a whole number only by the rounding of
// binary fractions (0.07 / 0.01 is 7.000000000000001 in doubles).
TEST(TimeUnitsDialog, TheTimeGivesTheSampleRoundedUp)
{
  struct ROW
  {
    const char* m_unit;
    double m_period;
    double m_value;
    int m_sample;
  };
  const ROW rows[] = {
      {"ns", 0.01, 0.07, 7}, {"ns", 10, 25, 3},  {"ns", 10, 30, 3},    {"us", 0.01, 0.015, 2},
      {"ns", 10, -25, -2},   {"MHz", 50, 1, 50}, {"MHz", 50, 0.05, 3}, {"ns", 10, 0, 0},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::string(row.m_unit) + " " + std::to_string(row.m_value));
    WEXA_TIME_UNITS_DLG dialog(nullptr, -1000, 1000, row.m_period, true);
    dialog.m_unit = row.m_unit;
    dialog.initialize_controls();
    EXPECT_FALSE(dialog.get_master_box()->isEnabled());
    dialog.m_value = row.m_value;
    EXPECT_EQ(dialog.get_sample_offset(), row.m_sample);
  }
}

// A preset unit the combo does not hold selects nothing, converts nothing
// and hangs nothing; choosing a unit then takes the period as given in it.
TEST(TimeUnitsDialog, AnUnknownPresetUnitIsNoUnit)
{
  WEXA_TIME_UNITS_DLG dialog(nullptr, 0, 100, 10, false);
  dialog.m_unit = "";
  dialog.initialize_controls();
  EXPECT_EQ(dialog.get_unit_combo()->currentIndex(), -1);
  dialog.get_unit_combo()->setCurrentText("us");
  EXPECT_EQ(dialog.m_unit, "us");
  EXPECT_EQ(dialog.m_period, 10.0);
  EXPECT_EQ(dialog.m_max_value, 1000.0);
  WEXA_TIME_UNITS_DLG odd(nullptr, 0, 100, 10, false);
  odd.m_unit = "fortnights";
  odd.initialize_controls();
  EXPECT_EQ(odd.get_unit_combo()->currentIndex(), -1);
  EXPECT_EQ(odd.m_unit, "fortnights");
}

}  // namespace
