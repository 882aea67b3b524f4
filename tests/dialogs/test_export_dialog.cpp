// The Export dialog and WEXA_WAVEFORM_EXPORT_DATA: the controls, the rules
// that turn the fields into a file name and a clock interval, what OK does
// with good and bad input and how each ending is reported; and, in a frame,
// the default file name and the pictures of the waveform display.
#include "dialogs/wexa_export_dlg.h"
#include "dialogs/wexa_image_export_option.h"
#include "dialogs/wexa_image_export_status.h"
#include "dialogs/wexa_waveform_export_data.h"

#include <view_fixture.h>
#include <wexa_special_files.h>
#include <wexa_test_log.h>
#include <wexa_test_support.h>

#include <kernov/krn_data_log_writer.h>
#include <lumtor/lmtq_line_edit_browse_button.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

namespace
{

using wexa_test::WEXA_TEST_LOG;

QByteArray read_file(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList files_in(const QString& folder)
{
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Notes whether a watched widget was resized.
class RESIZE_WATCH : public QObject
{
public:
  bool eventFilter(QObject*, QEvent* event) override
  {
    m_resized = m_resized || event->type() == QEvent::Resize;
    return false;
  }
  bool m_resized = false;
};

// ---------------------------------------------------------------- the export settings

TEST(WaveformExportData, SettersKeepOrRefuseAndTheExportWritesTheFile)
{
  WEXA_WAVEFORM_EXPORT_DATA data;
  EXPECT_EQ(data.get_filename(), "");
  EXPECT_EQ(data.get_type(), NBX_OUTPUT_FORMAT_TBL);
  EXPECT_EQ(data.get_clock_interval(), 0);
  EXPECT_EQ(data.get_time_unit(), BIG_TIME::TIME_UNIT_NS);

  EXPECT_TRUE(data.set_filename("a b.csv"));
  EXPECT_FALSE(data.set_filename(nullptr));
  EXPECT_EQ(data.get_filename(), "a b.csv");
  EXPECT_TRUE(data.set_clock_interval(1));
  EXPECT_EQ(data.get_clock_interval(), 1);
  EXPECT_FALSE(data.set_clock_interval(0));
  EXPECT_EQ(data.get_clock_interval(), 0);
  EXPECT_TRUE(data.set_clock_interval(10000000000000000));
  EXPECT_FALSE(data.set_clock_interval(-3));
  EXPECT_EQ(data.get_clock_interval(), 0);
  EXPECT_TRUE(data.set_time_unit(BIG_TIME::TIME_UNIT_MHZ));
  EXPECT_EQ(data.get_time_unit(), BIG_TIME::TIME_UNIT_MHZ);
  EXPECT_TRUE(data.set_type(NBX_OUTPUT_FORMAT_CSV));
  EXPECT_FALSE(data.create_vector_database(nullptr));

  WEXA_TEST_LOG log("top", "clk");
  log.add_node("a", "011");
  log.add_node("b", "110");
  KRN_DATA_LOG* data_log = log.make_log(1);
  EXPECT_EQ(data.get_full_data_signal_by_index(data_log, -1), nullptr);
  ASSERT_NE(data.get_full_data_signal_by_index(data_log, 0), nullptr);
  EXPECT_EQ(data.get_full_data_signal_by_index(data_log, 1)->name, "b");
  EXPECT_EQ(data.get_full_data_signal_by_index(data_log, 2), nullptr);
  EXPECT_EQ(data.get_full_data_signal_by_index(nullptr, 0), nullptr);

  const QString path = wexa_test::temp_path("settings.csv");
  ASSERT_TRUE(data.set_filename(QFile::encodeName(path).constData()));
  // Without an interval the exporter refuses.
  EXPECT_FALSE(data.create_vector_database(data_log));
  EXPECT_EQ(data.get_error(), NBX_EXPORT_BAD_ARGUMENT);
  ASSERT_TRUE(data.set_clock_interval(500));
  EXPECT_TRUE(data.create_vector_database(data_log));
  EXPECT_EQ(read_file(path), QByteArray("Sample,Time (ps),a,b\r\n-1,-500,0,1\r\n0,0,1,1\r\n1,500,1,0\r\n"));
}

// ---------------------------------------------------------------- the rules of the fields

TEST(ExportDialogRules, TheFileNameGetsTheFormatsExtensionUnlessItEndsWithIt)
{
  struct ROW
  {
    int m_format;
    const char* m_typed;
    const char* m_path;
  };
  const ROW rows[] = {
      {0, "out", "out.csv"},
      {0, "out.csv", "out.csv"},
      {0, "out.CSV", "out.CSV.csv"},
      {2, "out.txt", "out.txt.vcd"},
      {1, "/d/out.tbl", "/d/out.tbl"},
      {3, "pic", "pic.bmp"},
      {4, "pic.jpg", "pic.jpg"},
      {7, "out", "out.tbl"},
      // The extension elsewhere in the name is no extension: the file is
      // the one named, never another one.
      {0, "data.csv.old", "data.csv.old.csv"},
      {0, "/d/x.csv.d/out", "/d/x.csv.d/out.csv"},
      {2, "a.vcd b", "a.vcd b.vcd"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_typed);
    EXPECT_EQ(WEXA_EXPORT_DLG::get_export_path(QString::fromUtf8(row.m_typed), row.m_format),
              QString::fromUtf8(row.m_path));
  }
  const int codes[] = {1, 0, 2, 3, 4, 0, 0};
  for (int index = 0; index < 7; ++index)
    EXPECT_EQ(WEXA_EXPORT_DLG::get_format_code(index == 6 ? -1 : index), codes[index]) << index;
}

TEST(ExportDialogRules, ThePeriodAndUnitGiveTheIntervalInWholePicoseconds)
{
  struct ROW
  {
    double m_period;
    int m_unit;
    int64_t m_interval;
    int m_time_unit;
  };
  const ROW rows[] = {
      {3, 5, 333333, 7},                 // MHz: truncated, not rounded
      {1, 0, 1000000000000, 6},          // s
      {10000, 0, 10000000000000000, 6},  // the largest period still fits
      {1, 1, 1000000000, 5},             // ms
      {2.5, 2, 2500000, 4},              // us
      {1.13, 2, 1130000, 4},             // 1.13 x 10^6 misses 1130000 by a binary fraction
      {10, 3, 10000, 3},                 // ns
      {1.5, 4, 1, 2},                    // ps, truncated
      {10000, 5, 100, 7},                // 10 GHz
      {7, 9, 7, 2},                      // a row outside the table is ps
      // Both sides of each limit: one picosecond, a whole number, the range.
      {1, 4, 1, 2},                                   // ps: the least interval
      {1.9999, 4, 1, 2},                              // just below 2 ps, truncated
      {1e6, 5, 1, 7},                                 // 1 THz: 1 ps
      {3.0000001, 2, 3000000, 4},                     // just above 3 us, truncated
      {2.9999999, 2, 2999999, 4},                     // just below 3 us, truncated
      {9.1e6, 0, INT64_C(9100000000000000000), 6},    // s, near the end of the range
      {1e7, 0, INT64_MAX, 6},                         // s, past the range: the largest interval
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_period) + " unit " + std::to_string(row.m_unit));
    EXPECT_EQ(WEXA_EXPORT_DLG::get_clock_interval(row.m_period, row.m_unit), row.m_interval);
    EXPECT_EQ(WEXA_EXPORT_DLG::get_time_unit(row.m_unit), row.m_time_unit);
  }
  // Less than one picosecond is no interval.
  EXPECT_EQ(WEXA_EXPORT_DLG::get_clock_interval(0.5, 4), 0);
  EXPECT_EQ(WEXA_EXPORT_DLG::get_clock_interval(0.9999, 4), 0);
  EXPECT_EQ(WEXA_EXPORT_DLG::get_clock_interval(1.000001e6, 5), 0);
  EXPECT_EQ(WEXA_EXPORT_DLG::get_clock_interval(0, 4), 0);
  EXPECT_EQ(WEXA_EXPORT_DLG::get_clock_interval(-2, 3), 0);
  EXPECT_EQ(WEXA_EXPORT_DLG::get_clock_interval(std::nan(""), 0), 0);
}

TEST(ExportDialogRules, TheDefaultFileNameIsTheSetupFilesNameWithoutFolderOrExtension)
{
  struct ROW
  {
    const char* m_setup;
    const char* m_default;
  };
  const ROW rows[] = {
      {"C:/work/top.tvk", "top"},
      {"C:\\work\\top.tvk", "top"},
      {"/home/u/a.b.tvk", "a.b"},
      {"top.tvk", "top.tvk"},          // no folder: the name stays whole
      {"C:/work/top", "C:/work/top"},  // no extension: the name stays whole
      // The last dot in a folder's name: the file name has no extension, so
      // the name stays whole (it never becomes empty).
      {"C:/a.b/top", "C:/a.b/top"},
      {"", ""},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_setup);
    EXPECT_EQ(WEXA_EXPORT_DLG::get_default_file_name(QString::fromUtf8(row.m_setup)), QString::fromUtf8(row.m_default));
  }
}

// ---------------------------------------------------------------- the dialog without a frame

class ExportDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_log.add_node("a", "");
    m_data = m_log.make_log(0, 20000);
  }
  // Types the fields and presses OK.
  void press_ok(WEXA_EXPORT_DLG& dialog, const QString& name, int format, const QString& period = "1", int unit = 3)
  {
    dialog.get_file_name_editor()->set_text(name);
    dialog.get_format_combo()->setCurrentIndex(format);
    dialog.get_period_editor()->setText(period);
    dialog.get_unit_combo()->setCurrentIndex(unit);
    dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
  }

  WEXA_TEST_LOG m_log{"top", "clk"};
  KRN_DATA_LOG* m_data = nullptr;
  QWidget m_parent;
};

TEST_F(ExportDialogTest, TheControlsStartAsTheyShould)
{
  WEXA_EXPORT_DLG dialog(m_data, nullptr, &m_parent);
  EXPECT_EQ(dialog.windowTitle(), "Export");
  const QStringList formats = {"Comma Separated Values - (*.csv)", "Table File - (*.tbl)",
                               "Value Change Dump - (*.vcd)", "BMP Image File - (*.bmp)", "JPEG Image File - (*.jpg)"};
  const QStringList units = {"s", "ms", "us", "ns", "ps", "MHz"};
  QStringList shown_formats;
  QStringList shown_units;
  for (int i = 0; i < dialog.get_format_combo()->count(); ++i)
    shown_formats << dialog.get_format_combo()->itemText(i);
  for (int i = 0; i < dialog.get_unit_combo()->count(); ++i)
    shown_units << dialog.get_unit_combo()->itemText(i);
  EXPECT_EQ(shown_formats, formats);
  EXPECT_EQ(shown_units, units);
  EXPECT_EQ(dialog.get_format_combo()->currentIndex(), 0);
  EXPECT_EQ(dialog.get_unit_combo()->currentIndex(), 0);
  EXPECT_EQ(dialog.get_period_editor()->text(), "1");
  EXPECT_EQ(dialog.get_clock_name_field()->text(), "clk");
  EXPECT_TRUE(dialog.get_clock_name_field()->isReadOnly());
  EXPECT_EQ(dialog.get_clock_name_field()->palette().brush(QPalette::Active, QPalette::Base).style(), Qt::NoBrush);
  EXPECT_EQ(dialog.get_file_name_editor()->text(), "");
  EXPECT_EQ(dialog.get_file_name_editor()->get_name_filters(),
            (QStringList{"Export Types (*.csv *.tbl *.vcd *.bmp *.jpg)", "All Files (*)"}));

  // Pictures have no period; only the dump splits buses.
  struct ROW
  {
    int m_format;
    bool m_period;
    bool m_split;
  };
  for (const ROW& row : {ROW{0, true, false}, ROW{1, true, false}, ROW{2, true, true}, ROW{3, false, false},
                         ROW{4, false, false}, ROW{0, true, false}})
  {
    SCOPED_TRACE(row.m_format);
    dialog.get_format_combo()->setCurrentIndex(row.m_format);
    EXPECT_EQ(dialog.get_period_editor()->isEnabled(), row.m_period);
    EXPECT_EQ(dialog.get_unit_combo()->isEnabled(), row.m_period);
    EXPECT_EQ(dialog.get_split_buses_box()->isEnabled(), row.m_split);
  }
  QSignalSpy help(&dialog, &LMTQ_DIALOG::help_requested);
  dialog.get_button_box()->button(QDialogButtonBox::Help)->click();
  EXPECT_EQ(help.count(), 1);
}

// A period outside 1 to 10000, or not a number, and an empty file name are
// refused with a message, the dialog open and nothing written.
TEST_F(ExportDialogTest, BadInputIsRefusedWithAMessageAndTheDialogStaysOpen)
{
  const QString folder = wexa_test::temp_path("refused");
  ASSERT_TRUE(QDir().mkpath(folder));
  struct ROW
  {
    const char* m_period;
    const char* m_name;
    int m_message;
  };
  const ROW rows[] = {
      {"0.999", "out", 268126}, {"10000.5", "out", 268126}, {"abc", "out", 268126}, {"", "out", 268126},
      {"-5", "out", 268126},    {"nan", "out", 268126},     {"inf", "out", 268126}, {"1", "", 268172},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::string(row.m_period) + " / " + row.m_name);
    WEXA_EXPORT_DLG dialog(m_data, nullptr, &m_parent);
    dialog.show();
    wexa_test::responder().expect(row.m_message, MSG_ANSWER_OK);
    press_ok(dialog, *row.m_name ? folder + "/" + row.m_name : QString(), 0, row.m_period);
    EXPECT_EQ(wexa_test::responder().get_pending_count(), 0u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(files_in(folder), QStringList());
  }
  EXPECT_EQ(wexa_test::responder().asked().front().m_text, "Enter a value between 1 and 10000");
  EXPECT_EQ(wexa_test::responder().asked().back().m_text, "Enter the name of the file to export the data to");
}

// The limits of the period are accepted; the file holds what the log holds
// at the interval the fields give.
TEST_F(ExportDialogTest, OkWritesTheFileAndSaysWhere)
{
  WEXA_TEST_LOG small("top", "clk");
  small.add_node("a", "01");
  KRN_DATA_LOG* data = small.make_log(0);
  struct ROW
  {
    const char* m_period;
    int m_unit;
    const char* m_contents;
  };
  const ROW rows[] = {
      {"1", 3, "Sample,Time (ps),a\r\n0,0,0\r\n1,1000,1\r\n"},
      {"10000", 4, "Sample,Time (ps),a\r\n0,0,0\r\n1,10000,1\r\n"},
      {" 2.5 ", 3, "Sample,Time (ps),a\r\n0,0,0\r\n1,2500,1\r\n"},
      {"3", 5, "Sample,Time (ps),a\r\n0,0,0\r\n1,333333,1\r\n"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_period);
    const QString path = wexa_test::temp_path(QString::fromUtf8("z\xC3\xA4hler \xE2\x80\x93 out"));
    WEXA_EXPORT_DLG dialog(data, nullptr, &m_parent);
    dialog.show();
    wexa_test::responder().expect(268072, MSG_ANSWER_OK);
    press_ok(dialog, path, 0, row.m_period, row.m_unit);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read_file(path + ".csv"), QByteArray(row.m_contents));
    EXPECT_EQ(wexa_test::responder().asked().back().m_text, "Successfully exported data to file \"" + path + ".csv\"");
  }
  EXPECT_DOUBLE_EQ(WEXA_EXPORT_DLG(data, nullptr, nullptr).get_period(), 0.0);
}

TEST_F(ExportDialogTest, TheDumpSplitsBusesWhenAsked)
{
  WEXA_TEST_LOG small("top", "clk");
  small.add_bus("b", {{"b[1]", "01"}, {"b[0]", "11"}});
  KRN_DATA_LOG* data = small.make_log(0);
  for (bool split : {false, true})
  {
    SCOPED_TRACE(split);
    const QString path = wexa_test::temp_path("bus.vcd");
    WEXA_EXPORT_DLG dialog(data, nullptr, &m_parent);
    dialog.get_format_combo()->setCurrentIndex(2);
    dialog.get_split_buses_box()->setChecked(split);
    wexa_test::responder().expect(268072, MSG_ANSWER_OK);
    press_ok(dialog, path, 2, "10", 3);
    const QByteArray text = read_file(path);
    EXPECT_EQ(text.contains("$var wire 2 ! b [1:0] $end"), !split) << text.toStdString();
    EXPECT_EQ(text.contains("$var wire 1 ! b[1] $end\n$var wire 1 \" b[0] $end"), split) << text.toStdString();
  }
}

// Each way an export can fail says what happened; a cancelled one says
// nothing. The old file stays as it was and nothing is left beside it.
TEST_F(ExportDialogTest, EachFailureGivesItsOwnMessage)
{
  const QString folder = wexa_test::temp_path("failing");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString old = folder + "/old.csv";
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }

  // The progress dialog's Cancel, pressed while the export runs.
  {
    WEXA_EXPORT_DLG dialog(m_data, nullptr, &m_parent);
    QTimer::singleShot(0, &m_parent,
                       [this]()
                       {
                         QProgressDialog* progress = m_parent.findChild<QProgressDialog*>();
                         ASSERT_NE(progress, nullptr);
                         progress->cancel();
                       });
    press_ok(dialog, old, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(wexa_test::responder().asked().empty());
  }
  EXPECT_EQ(read_file(old), QByteArray("old"));

  // A folder that does not exist.
  {
    WEXA_EXPORT_DLG dialog(m_data, nullptr, &m_parent);
    wexa_test::responder().expect(268170, MSG_ANSWER_OK);
    press_ok(dialog, folder + "/missing/out", 0);
    ASSERT_EQ(wexa_test::responder().asked().size(), 1u);
    EXPECT_TRUE(wexa_test::responder().asked().back().m_text.startsWith("Cannot write the file \"" + folder +
                                                                        "/missing/out.csv\" -- "))
        << wexa_test::responder().asked().back().m_text.toStdString();
  }

  // A log without a captured node has no data to export.
  {
    WEXA_TEST_LOG empty("top", "clk");
    empty.add_trigger_only_node("t");
    empty.set_valid("11");
    WEXA_EXPORT_DLG dialog(empty.make_log(0), nullptr, &m_parent);
    wexa_test::responder().expect(268073, MSG_ANSWER_OK);
    press_ok(dialog, old, 0);
    EXPECT_EQ(wexa_test::responder().asked().back().m_text, "Cannot export data -- data log contains no data");
  }
  EXPECT_EQ(read_file(old), QByteArray("old"));
  EXPECT_EQ(files_in(folder), QStringList{"old.csv"});
}

TEST_F(ExportDialogTest, ALogWithoutSignalSetIsAnInternalError)
{
  KRN_DATA_LOG alone(nullptr, "alone");
  WEXA_EXPORT_DLG dialog(&alone, nullptr, &m_parent);
  EXPECT_EQ(dialog.get_clock_name_field()->text(), "");
  EXPECT_INTERNAL_ERROR(dialog.accept(), "signal_set != NULL");
}

TEST(ImageExportOption, TheChoiceStartsAtKeepingTheSpacingAndOkOnlyCloses)
{
  WEXA_IMAGE_EXPORT_OPTION option(nullptr);
  EXPECT_EQ(option.windowTitle(), "Image Size Limit Reached");
  EXPECT_FALSE(option.m_fit_all);
  EXPECT_TRUE(option.get_truncate_button()->isChecked());
  EXPECT_EQ(option.get_button_box()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Help);
  option.get_fit_all_button()->click();
  EXPECT_TRUE(option.m_fit_all);
  option.get_truncate_button()->click();
  EXPECT_FALSE(option.m_fit_all);
  option.get_fit_all_button()->click();
  option.get_button_box()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(option.result(), QDialog::Accepted);
  EXPECT_TRUE(option.m_fit_all);
}

// ---------------------------------------------------------------- in a frame

// The small setup's signal set with a log of `depth` samples whose bits
// all connected; enable rises at sample 10.
void add_acquisition(KRN_TX_SESSION& session, int depth)
{
  KRN_TX_SIGNAL_SET* signal_set = session.get_signal_set_at(0);
  ASSERT_TRUE(signal_set->set_sample_depth(depth));
  KRN_DATA_LOG* log = session.create_new_log(0);
  ASSERT_NE(log, nullptr);
  KRN_DATA_LOG_WRITER writer(log);
  for (int sample = 10; sample < depth; ++sample)
    writer.set_bit(signal_set->get_node_data_index(0), sample, true);
  for (int bit = 0; bit < log->get_data_width(); ++bit)
    writer.set_connection_status(bit, 1);
  log->set_data_trigger_position(20);
  log->set_data_available(true);
  log->set_global_temp(false);
}

class ExportFrameTest : public VIEW_TEST
{
protected:
  WEXA_VIEW* open_with_data(int depth)
  {
    WEXA_VIEW* v = open_setup(1, [depth](KRN_TX_SESSION& session) { add_acquisition(session, depth); });
    show_page(0);
    return v;
  }
  // The picture writer the frame hands the dialog: the frame's view.
  WEXA_EXPORT_DLG::PICTURE_WRITER view_picture() const
  {
    return [this](const QString& path, WEXA_IMAGE_EXPORT_STATUS* status) { return view()->export_image(path, status); };
  }
};

TEST_F(ExportFrameTest, TheDefaultFileNameComesFromTheSetupFile)
{
  open_with_data(128);
  WEXA_EXPORT_DLG dialog(manager()->get_data_log(), manager(), m_frame.get());
  EXPECT_EQ(dialog.get_file_name_editor()->text(), "view");
}

// Pictures open as what their extension says at the size of the table with
// all data at the current spacing, drawn without resizing the view or its
// window; the view's zoom and scroll positions are as they were.
TEST_F(ExportFrameTest, PicturesHoldAllDataAtTheCurrentSpacing)
{
  WEXA_VIEW* v = open_with_data(128);
  const QSize size = v->size();
  const double spacing = v->get_pixels_per_sample();
  ASSERT_GT(spacing, 0.0);
  QRect wave;
  ASSERT_TRUE(v->get_cell_rect(0, 23, &wave));
  int rows = 2;
  for (int row = 0; row < v->get_row_count(); ++row)
    rows += v->get_row_height(row);
  const int bar = v->get_vertical_scroll_bar()->isHidden() ? 0 : v->get_vertical_scroll_bar()->width();
  const int expected_width =
      size.width() - bar - v->get_column_width(23) + static_cast<int>(std::ceil(128 * spacing)) + 4;
  const QImage shown = v->grab().toImage();

  for (const char* name : {"wave.bmp", "wave.jpg"})
  {
    SCOPED_TRACE(name);
    const QString path = wexa_test::temp_path(name);
    WEXA_IMAGE_EXPORT_STATUS status;
    RESIZE_WATCH watch;
    v->installEventFilter(&watch);
    m_frame->installEventFilter(&watch);
    ASSERT_TRUE(v->export_image(path, &status));
    v->removeEventFilter(&watch);
    m_frame->removeEventFilter(&watch);
    EXPECT_FALSE(watch.m_resized);
    EXPECT_EQ(status.m_result, WEXA_IMAGE_EXPORT_STATUS::EXPORTED);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(name).endsWith("bmp") ? QByteArray("bmp") : QByteArray("jpeg"));
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(expected_width, rows));
    // The name column of the first node row as the view shows it.
    if (QByteArray(name).endsWith("bmp"))
    {
      QRect name_cell;
      ASSERT_TRUE(v->get_cell_rect(3, 2, &name_cell));
      const QPoint inside = name_cell.topLeft() + QPoint(3, 3);
      EXPECT_EQ(image.pixel(inside), shown.pixel(inside));
    }
    EXPECT_EQ(v->size(), size);
    EXPECT_DOUBLE_EQ(v->get_pixels_per_sample(), spacing);
    // What another reader makes of the file.
    const QString file_tool = QStandardPaths::findExecutable("file");
    if (file_tool.isEmpty())
    {
      std::cout << "file(1) is not installed: the picture is not checked by another reader\n";
      continue;
    }
    QProcess file;
    file.start(file_tool, {"-b", path});
    ASSERT_TRUE(file.waitForFinished());
    const QString said = QString::fromUtf8(file.readAllStandardOutput());
    const QString expected = QByteArray(name).endsWith("bmp")
                                 ? QString("PC bitmap, Windows 3.x format, %1 x %2 x ").arg(expected_width).arg(rows)
                                 : QString("JPEG image data, JFIF standard");
    EXPECT_TRUE(said.startsWith(expected)) << said.toStdString();
    EXPECT_TRUE(said.contains(QString("%1 x %2").arg(expected_width).arg(rows)) ||
                said.contains(QString("%1x%2").arg(expected_width).arg(rows)))
        << said.toStdString();
  }
}

TEST(ImageExportSize, ThePictureMustFitAnImageAndAnImageFile)
{
  struct ROW
  {
    int m_width;
    int m_height;
    bool m_exportable;
  };
  for (const ROW& row : {ROW{32765, 16385, true}, ROW{32765, 16386, false}, ROW{100, 65500, true},
                         ROW{100, 65501, false}, ROW{1, 1, true}, ROW{0, 10, false}, ROW{10, 0, false}})
  {
    SCOPED_TRACE(std::to_string(row.m_width) + " x " + std::to_string(row.m_height));
    EXPECT_EQ(wexa_is_exportable_image_size(row.m_width, row.m_height), row.m_exportable);
  }
}

// A picture follows the rule for every file written: a target that is not a
// regular file is refused with its reason and left as it was, and a write
// past a file-size limit keeps the old file with the system's reason.
TEST_F(ExportFrameTest, APictureThatCannotBeWrittenKeepsTheOldFileAndSaysWhy)
{
  WEXA_VIEW* v = open_with_data(128);
  const std::string folder = wexa_test::temp_path("special").toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder))
  {
    SCOPED_TRACE(row.m_name);
    wexa_test::FIFO_WATCH watch(row);
    WEXA_IMAGE_EXPORT_STATUS status;
    bool written = false;
    {
      const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
      written = v->export_image(QString::fromStdString(row.m_path), &status);
    }
    EXPECT_FALSE(watch.was_blocked());
    if (row.m_dangling)
      continue;  // written where it points, when the name says a format
    EXPECT_FALSE(written);
    EXPECT_EQ(status.m_result, WEXA_IMAGE_EXPORT_STATUS::NOT_WRITTEN);
    EXPECT_EQ(status.m_reason.toStdString(), row.m_unprivileged ? std::strerror(EACCES) : row.m_reason);
  }
  const QString old = wexa_test::write_temp_file("old.bmp", "an older picture");
  WEXA_IMAGE_EXPORT_STATUS status;
  bool written = false;
  {
    const wexa_test::FILE_SIZE_LIMIT limit(64);
    written = v->export_image(old, &status);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(status.m_result, WEXA_IMAGE_EXPORT_STATUS::NOT_WRITTEN);
  EXPECT_EQ(status.m_reason, QStringLiteral("File too large"));
  EXPECT_EQ(file_bytes(old), QByteArray("an older picture"));
}

// A picture whose pixels would pass what an image can hold (2 GB) is
// refused with its size, and the dialog says so; nothing is written.
TEST_F(ExportFrameTest, APictureLargerThanAnImageCanBeIsRefused)
{
  open_setup(1,
             [](KRN_TX_SESSION& session)
             {
               KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
               for (int n = 0; n < 1200; ++n)
                 ASSERT_GE(trigger->insert_node(("wide" + std::to_string(n)).c_str(), 4, KRN_TAP_PRE_SYNTHESIS, false),
                           0);
               add_acquisition(session, 128);
             });
  show_page(0);
  m_frame->resize(30000, 800);
  pump();
  WEXA_VIEW* v = view();
  int rows = 2;
  for (int row = 0; row < v->get_row_count(); ++row)
    rows += v->get_row_height(row);
  ASSERT_GT(static_cast<double>(v->width()) * rows * 4, 2147483647.0);
  ASSERT_LE(v->width(), 32765);

  const QString path = wexa_test::temp_path("huge");
  WEXA_EXPORT_DLG dialog(manager()->get_data_log(), manager(), m_frame.get(), view_picture());
  dialog.get_file_name_editor()->set_text(path);
  dialog.get_format_combo()->setCurrentIndex(3);
  wexa_test::responder().expect(268171, MSG_ANSWER_OK);
  dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
  ASSERT_EQ(wexa_test::responder().asked().size(), 1u);
  EXPECT_TRUE(wexa_test::responder().asked().back().m_text.startsWith("Cannot export a picture of "))
      << wexa_test::responder().asked().back().m_text.toStdString();
  EXPECT_TRUE(wexa_test::responder().asked().back().m_text.contains(QString(" x %1 pixels").arg(rows)))
      << wexa_test::responder().asked().back().m_text.toStdString();
  EXPECT_FALSE(QFile::exists(path + ".bmp"));
}

// The Export dialog's picture formats go to the view; without data the
// view writes nothing and the dialog says so.
TEST_F(ExportFrameTest, TheDialogExportsPicturesThroughTheView)
{
  open_with_data(128);
  const QString path = wexa_test::temp_path("pic");
  WEXA_EXPORT_DLG dialog(manager()->get_data_log(), manager(), m_frame.get(), view_picture());
  dialog.get_file_name_editor()->set_text(path);
  dialog.get_format_combo()->setCurrentIndex(4);
  // The disabled period field is not read for pictures: the user cannot
  // correct it there, and checking it would end the export without a word.
  dialog.get_period_editor()->setText("0");
  wexa_test::responder().expect(268072, MSG_ANSWER_OK);
  dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(QImageReader(path + ".jpg").format(), QByteArray("jpeg"));
}

}  // namespace
