// The dialogs as the view's commands run them, in a frame on a capture:
// Find Bus Value searching the bus both ways, Insert Time Bar by sample and
// by time, Time Units, and the size choice of a picture too wide to keep
// its spacing. Each dialog is worked as a user would, while it runs.
#include "dialogs/wexa_image_export_option.h"
#include "dialogs/wexa_image_export_status.h"
#include "dialogs/wexa_insert_time_bar_dlg.h"
#include "dialogs/wexa_time_units_dlg.h"
#include "dialogs/wexa_trigger_value_dlg.h"
#include "view/wexa_waveform_dialogs.h"

#include <view_fixture.h>
#include <wexa_test_support.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log_writer.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace
{

constexpr int DEPTH = 64;
constexpr int TRIGGER = 32;

// The small setup's signal set groups count[2..0] into the bus count (row
// 1 of the Data page); its log: count reads the sample number modulo 8.
void add_capture(KRN_TX_SESSION& session)
{
  KRN_TX_SIGNAL_SET* signals = session.get_signal_set_at(0);
  ASSERT_TRUE(signals->group_node(1, 3, 0));
  ASSERT_TRUE(signals->set_group_node_name(1, "count"));
  ASSERT_TRUE(signals->set_sample_depth(DEPTH));
  KRN_DATA_LOG* log = session.create_new_log(0);
  ASSERT_NE(log, nullptr);
  KRN_DATA_LOG_WRITER writer(log);
  for (int b = 0; b < log->get_data_width(); ++b)
    writer.set_connection_status(b, 1);
  for (int s = 0; s < DEPTH; ++s)
    for (int k = 0; k < 3; ++k)
      writer.set_bit(signals->get_node_data_index(2 + k), s, (s >> (2 - k)) & 1);
  log->set_data_trigger_position(TRIGGER);
  log->set_data_available(true);
  log->set_global_temp(false);
}

class VIEW_DIALOG_TEST : public VIEW_TEST
{
protected:
  // The editor's own dialogs (the library makes them the default when it
  // loads; a test program links only what it names).
  void SetUp() override { wexa_set_view_dialogs(&m_dialogs); }
  void TearDown() override
  {
    wexa_set_view_dialogs(nullptr);
    VIEW_TEST::TearDown();
  }
  WEXA_VIEW* open_capture()
  {
    WEXA_VIEW* v = open_setup(1, add_capture);
    show_page(0);
    return v;
  }
  // Runs the command; `answer` works the modal dialog of type DIALOG it
  // opens, and must close it.
  template <class DIALOG>
  void run(const std::function<void()>& command, const std::function<void(DIALOG*)>& answer)
  {
    bool answered = false;
    QTimer::singleShot(0,
                       [&]()
                       {
                         DIALOG* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
                         answered = dialog != nullptr;
                         if (dialog)
                           answer(dialog);
                         else if (QApplication::activeModalWidget())
                           QApplication::activeModalWidget()->close();
                       });
    command();
    EXPECT_TRUE(answered) << "the dialog did not open";
  }

  WEXA_WAVEFORM_DIALOGS m_dialogs;
};

void press(QDialogButtonBox* box, QDialogButtonBox::StandardButton button) { box->button(button)->click(); }

// The value typed in hexadecimal: Find Next from the start, again, then
// Find Previous; a value wider than the bus is refused and moves nothing;
// after the dialog, Find Next Bus Value goes on with the last value.
TEST_F(VIEW_DIALOG_TEST, FindBusValueSearchesTheBusBothWays)
{
  WEXA_VIEW* v = open_capture();
  v->select_all_rows(false);
  v->select_node(1, true);
  std::vector<int> bars;
  run<WEXA_TRIGGER_VALUE_DLG>([v] { v->on_find_bus_value(); },
                              [&](WEXA_TRIGGER_VALUE_DLG* dialog)
                              {
                                EXPECT_EQ(dialog->windowTitle(), "Find Bus Value");
                                EXPECT_EQ(dialog->get_radix(), 5);
                                EXPECT_EQ(dialog->get_width(), 3);
                                dialog->get_value_edit()->setText("5");
                                dialog->get_ok_button()->click();
                                bars.push_back(v->get_time_bar(0));
                                dialog->get_ok_button()->click();
                                bars.push_back(v->get_time_bar(0));
                                dialog->get_find_previous_button()->click();
                                bars.push_back(v->get_time_bar(0));
                                dialog->get_value_edit()->setText("9");
                                wexa_test::responder().expect(268022, MSG_ANSWER_OK);
                                dialog->get_ok_button()->click();
                                bars.push_back(v->get_time_bar(0));
                                EXPECT_TRUE(dialog->isVisible());
                                press(dialog->get_button_box(), QDialogButtonBox::Cancel);
                              });
  EXPECT_EQ(bars, (std::vector<int>{5, 13, 5, 5}));
  v->on_find_next_bus_value();
  EXPECT_EQ(v->get_time_bar(0), 13);
}

// A sample number counted from the trigger; a fraction or an exponent is
// the nearest sample; outside the log it is refused with the limits.
TEST_F(VIEW_DIALOG_TEST, InsertTimeBarBySampleNumber)
{
  WEXA_VIEW* v = open_capture();
  ASSERT_EQ(v->get_time_bar_count(), 0);
  run<WEXA_INSERT_TIME_BAR_DLG>([v] { v->on_insert_time_bar(); },
                                [](WEXA_INSERT_TIME_BAR_DLG* dialog)
                                {
                                  // The first bar is the master.
                                  EXPECT_TRUE(dialog->is_make_master());
                                  dialog->get_sample_edit()->setText("40");
                                  wexa_test::responder().expect(268126, MSG_ANSWER_OK);
                                  press(dialog->get_button_box(), QDialogButtonBox::Ok);
                                  EXPECT_TRUE(dialog->isVisible());
                                  dialog->get_sample_edit()->setText("12.5");
                                  press(dialog->get_button_box(), QDialogButtonBox::Ok);
                                });
  EXPECT_EQ(wexa_test::responder().asked().back().m_text, "Enter a value between -32 and 32");
  ASSERT_EQ(v->get_time_bar_count(), 1);
  EXPECT_EQ(v->get_time_bar(0), TRIGGER + 13);
  run<WEXA_INSERT_TIME_BAR_DLG>([v] { v->on_insert_time_bar(); },
                                [](WEXA_INSERT_TIME_BAR_DLG* dialog)
                                {
                                  EXPECT_FALSE(dialog->is_make_master());
                                  dialog->get_sample_edit()->setText("-3.2e1");
                                  press(dialog->get_button_box(), QDialogButtonBox::Ok);
                                });
  ASSERT_EQ(v->get_time_bar_count(), 2);
  EXPECT_EQ(v->get_time_bar(1), 0);
}

// Both ends of the range are taken, and the numbers just past them refused.
TEST_F(VIEW_DIALOG_TEST, InsertTimeBarTakesBothEndsOfTheLogAndNothingPast)
{
  WEXA_VIEW* v = open_capture();
  struct ROW
  {
    const char* m_text;
    int m_sample;  // -1: refused
  };
  // The number typed is checked, not the sample it is rounded to.
  const ROW rows[] = {{"32", TRIGGER + 32}, {"-32", 0}, {"33", -1},   {"-33", -1},   {"31", TRIGGER + 31},
                      {"-31", 1},           {"32.4", -1}, {"-32.4", -1}, {"31.6", TRIGGER + 32}, {"-31.6", 0}};
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    v->remove_all_time_bars();
    run<WEXA_INSERT_TIME_BAR_DLG>([v] { v->on_insert_time_bar(); },
                                  [&row](WEXA_INSERT_TIME_BAR_DLG* dialog)
                                  {
                                    dialog->get_sample_edit()->setText(QString::fromLatin1(row.m_text));
                                    if (row.m_sample < 0)
                                      wexa_test::responder().expect(268126, MSG_ANSWER_OK);
                                    press(dialog->get_button_box(), QDialogButtonBox::Ok);
                                    EXPECT_EQ(dialog->isVisible(), row.m_sample < 0);
                                    if (dialog->isVisible())
                                      press(dialog->get_button_box(), QDialogButtonBox::Cancel);
                                  });
    if (row.m_sample < 0)
    {
      EXPECT_EQ(v->get_time_bar_count(), 0);
      continue;
    }
    ASSERT_EQ(v->get_time_bar_count(), 1);
    EXPECT_EQ(v->get_time_bar(0), row.m_sample);
  }
}

// Time Units sets the axis to 10 ns a sample; a bar inserted by time then
// lands on the sample the time reaches, rounded up, in any unit chosen.
TEST_F(VIEW_DIALOG_TEST, TimeUnitsThenInsertTimeBarByTime)
{
  WEXA_VIEW* v = open_capture();
  run<WEXA_TIME_UNITS_DLG>([v] { v->on_time_units(); },
                           [](WEXA_TIME_UNITS_DLG* dialog)
                           {
                             EXPECT_EQ(dialog->windowTitle(), "Time Units");
                             dialog->get_value_edit()->setText("10");
                             dialog->get_unit_combo()->setCurrentText("ns");
                             press(dialog->get_button_box(), QDialogButtonBox::Ok);
                           });
  EXPECT_TRUE(v->get_time_format().is_time_units());
  EXPECT_EQ(v->get_time_format().get_period(), 10.0);
  EXPECT_EQ(v->get_time_format().get_unit(), "ns");

  struct ROW
  {
    const char* m_unit;
    const char* m_time;
    int m_sample;
  };
  for (const ROW& row : {ROW{"ns", "25", TRIGGER + 3}, ROW{"us", "0.07", TRIGGER + 7}, ROW{"ps", "-1e5", TRIGGER - 10}})
  {
    SCOPED_TRACE(row.m_unit);
    v->remove_all_time_bars();
    run<WEXA_TIME_UNITS_DLG>([v] { v->on_insert_time_bar(); },
                             [&row](WEXA_TIME_UNITS_DLG* dialog)
                             {
                               EXPECT_EQ(dialog->windowTitle(), "Insert Time Bar");
                               EXPECT_EQ(dialog->get_unit_combo()->currentText(), "ns");
                               dialog->get_unit_combo()->setCurrentText(row.m_unit);
                               dialog->get_value_edit()->setText(row.m_time);
                               press(dialog->get_button_box(), QDialogButtonBox::Ok);
                             });
    ASSERT_EQ(v->get_time_bar_count(), 1);
    EXPECT_EQ(v->get_time_bar(0), row.m_sample);
  }
}

// All data at the current spacing would be wider than 32765 pixels: the
// size choice decides, and closing it without OK writes nothing.
TEST_F(VIEW_DIALOG_TEST, ATooWidePictureAsksFirst)
{
  WEXA_VIEW* v = open_capture();
  while (DEPTH * v->get_pixels_per_sample() <= 40000 && v->zoom_in(nullptr))
  {
  }
  ASSERT_GT(DEPTH * v->get_pixels_per_sample(), 32765.0);
  const int width = v->width();
  const QString path = wexa_test::temp_path("wide.bmp");
  struct ROW
  {
    const char* m_name;
    int m_answer;  // -1: closed, 0: keep the spacing, 1: fit all
  };
  for (const ROW& row : {ROW{"closed", -1}, ROW{"fit all", 1}, ROW{"keep the spacing", 0}})
  {
    SCOPED_TRACE(row.m_name);
    QFile::remove(path);
    WEXA_IMAGE_EXPORT_STATUS status;
    bool written = false;
    run<WEXA_IMAGE_EXPORT_OPTION>(
        [&] { written = v->export_image(path, &status); },
        [&row](WEXA_IMAGE_EXPORT_OPTION* option)
        {
          if (row.m_answer < 0)
          {
            option->reject();
            return;
          }
          (row.m_answer ? option->get_fit_all_button() : option->get_truncate_button())->click();
          press(option->get_button_box(), QDialogButtonBox::Ok);
        });
    EXPECT_EQ(written, row.m_answer >= 0);
    EXPECT_EQ(QFile::exists(path), row.m_answer >= 0);
    if (row.m_answer < 0)
    {
      EXPECT_EQ(status.m_result, WEXA_IMAGE_EXPORT_STATUS::CANCELLED);
      continue;
    }
    const QImage image(path);
    if (row.m_answer == 1)
    {
      EXPECT_EQ(image.width(), 32765);
    }
    else
    {
      EXPECT_LE(image.width(), width);
      EXPECT_GT(image.width(), width / 2);
    }
    EXPECT_EQ(v->width(), width);
  }
}

}  // namespace
