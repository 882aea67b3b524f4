// A capture of the example from the instance manager in the stand-in host:
// the script presses Run and waits for the data, and the screenshot shows the
// captured waveforms.
#include "host_runner.h"

#include "advanced_trigger/wexa_tree_objects.h"

#include <wexa_test_support.h>

#include <kernov/krn_tx.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <functional>

#include <sys/stat.h>

namespace
{

// Pixels of the colour the view draws high levels with ("High values").
int high_level_pixels(const QImage& image)
{
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixelColor(x, y) == QColor(0, 128, 0) ? 1 : 0;
  return n;
}

// The example setup without the capture it holds.
QString example_without_data()
{
  const QString path = wexa_test::temp_path(QStringLiteral("counter.tvk"));
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  EXPECT_TRUE(session.open_session(WEXA_EXAMPLES_DIR "/counter.tvk")) << session.get_last_error();
  EXPECT_TRUE(session.remove(0, session.get_signal_set_at(0)->get_data_signal_set()->get_name(),
                             session.get_trigger_at(0)->get_data_trigger_object()->get_name(),
                             session.get_log_at(0)->get_name()));
  EXPECT_EQ(session.get_log_at(0), nullptr);
  EXPECT_TRUE(session.save_session(QFile::encodeName(path).constData())) << session.get_last_error();
  session.close_session();
  return path;
}

TEST(HostCapture, TheExampleIsCapturedFromTheInstanceManager)
{
  const QString setup = example_without_data();
  struct ROW
  {
    const char* m_name;
    bool m_capture;
  } rows[] = {{"opened only: no data", false}, {"captured", true}};
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const QString shot = wexa_test::temp_path(QStringLiteral("capture.png"));
    QStringList arguments{QStringLiteral("--project"), QStringLiteral(WEXA_EXAMPLES_DIR "/design/counter.project"),
                          QStringLiteral("--screenshot"), shot};
    if (row.m_capture)
      arguments << QStringLiteral("--script") << QStringLiteral(WEXA_EXAMPLES_DIR "/run-capture.tcl");
    arguments << setup;
    const HOST_RUN run = run_host(arguments, wexa_test::temp_dir());
    ASSERT_TRUE(run.m_finished);
    EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
    EXPECT_EQ(run.m_output.contains("run-capture.tcl done"), row.m_capture) << run.m_output.constData();
    // Without a display the output is the host's own: none of the platform's
    // notices about the windows it cannot show, nor of the runtime folder
    // such a session lacks.
    EXPECT_FALSE(run.m_output.contains("This plugin does not support")) << run.m_output.constData();
    EXPECT_FALSE(run.m_output.contains("XDG_RUNTIME_DIR")) << run.m_output.constData();
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    if (row.m_capture)
      EXPECT_GT(high_level_pixels(image), 1000) << "the waveforms of the capture";
    else
      EXPECT_EQ(high_level_pixels(image), 0);
  }
}

// A project whose device's dump cannot be read (a time that goes back, a
// FIFO, a folder): the run ends at once, never waiting on the dump, and the
// reader's reason reaches the message window (and stderr) and the script's
// Tcl error.
TEST(HostCapture, ADumpThatCannotBeReadSaysWhyInTheMessagesAndTheTclError)
{
  const QString setup = example_without_data();
  const QString folder = wexa_test::temp_dir();
  for (const char* file : {"counter.project", "counter.pxdb.json"})
  {
    ASSERT_TRUE(QFile::copy(QStringLiteral(WEXA_EXAMPLES_DIR "/design/") + QString::fromLatin1(file),
                            folder + QStringLiteral("/") + QString::fromLatin1(file)));
  }
  QFile original(QStringLiteral(WEXA_EXAMPLES_DIR "/design/counter.vcd"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QString dump = folder + QStringLiteral("/counter.vcd");
  const QByteArray dump_name = QFile::encodeName(dump);
  // The dump cut short in a time that goes back.
  QByteArray cut = original.readAll();
  cut.truncate(cut.indexOf("#55000"));
  cut += "#50\n";
  const int line = cut.count('\n');
  struct ROW
  {
    const char* m_name;
    std::function<void()> m_make;
    QByteArray m_reason;
  };
  const ROW rows[] = {
      {"a time that goes back", [&] { wexa_test::write_temp_file(QStringLiteral("counter.vcd"), cut); },
       dump_name + ":" + QByteArray::number(line) + ": the time 50 comes after the later time "},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(dump_name.constData(), 0600), 0); },
       "cannot open " + dump_name + ": is not a regular file"},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(dump)); }, "cannot open " + dump_name + ": is a folder"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QFile::remove(dump);
    QDir().rmdir(dump);
    row.m_make();
    const HOST_RUN run =
        run_host({QStringLiteral("--project"), folder + QStringLiteral("/counter.project"), QStringLiteral("--script"),
                  QStringLiteral(WEXA_EXAMPLES_DIR "/run-capture.tcl"), setup},
                 folder);
    ASSERT_TRUE(run.m_finished);
    EXPECT_EQ(run.m_status, 1) << run.m_output.constData();
    EXPECT_TRUE(run.m_output.contains("error: Invalid data received for instance \"counter\": " + row.m_reason))
        << run.m_output.constData();
    EXPECT_TRUE(
        run.m_output.contains("failed: the acquisition ended without data: instance \"counter\": JTAG error 3: "))
        << run.m_output.constData();
    EXPECT_TRUE(run.m_output.contains("; Invalid data received for instance \"counter\": " + row.m_reason))
        << run.m_output.constData();
  }
}

// Locate in Design File in the stand-in host: the node table's first node of
// the example (dut|enable) shown in the example design's source at the line
// that declares it; without the sources in the database the host is not
// asked and the editor says why.
TEST(HostCapture, LocateInDesignFileShowsTheExampleSourceAtTheNode)
{
  QFile source(QStringLiteral(WEXA_EXAMPLES_DIR "/design/counter.v"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = source.readAll().split('\n');
  int declared = 0;
  for (int i = 0; i < lines.size() && declared == 0; ++i)
    declared = lines[i].contains("enable,") ? i + 1 : 0;
  ASSERT_GT(declared, 0);
  const QString script = wexa_test::write_temp_file(
      QStringLiteral("locate.tcl"), "wexa_check_locate_enable\n"
                                    "puts \"offered [host::is_action_enabled LMTQ_LOCATE_IN_DESIGN_FILE_ACTION]\"\n"
                                    "host::trigger_action LMTQ_LOCATE_IN_DESIGN_FILE_ACTION\n");
  const QString setup = wexa_test::temp_path(QStringLiteral("counter.tvk"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(WEXA_EXAMPLES_DIR "/counter.tvk"), setup));
  const HOST_RUN run =
      run_host({QStringLiteral("--editor-main"), QStringLiteral("--project"),
                QStringLiteral(WEXA_EXAMPLES_DIR "/design/counter.project"), QStringLiteral("--script"), script, setup},
               wexa_test::temp_dir());
  ASSERT_TRUE(run.m_finished);
  EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("offered 1")) << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("info: Design file " + QFile::encodeName(QStringLiteral(WEXA_EXAMPLES_DIR)) +
                                    "/design/counter.v shown at line " + QByteArray::number(declared) + "\n"))
      << run.m_output.constData();

  // A database without sources: the entry is offered, and says it cannot.
  const QString folder = wexa_test::temp_dir();
  for (const char* file : {"counter.project", "counter.vcd"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(WEXA_EXAMPLES_DIR "/design/") + QString::fromLatin1(file),
                            folder + QStringLiteral("/") + QString::fromLatin1(file)));
  QFile database(QStringLiteral(WEXA_EXAMPLES_DIR "/design/counter.pxdb.json"));
  ASSERT_TRUE(database.open(QIODevice::ReadOnly));
  QByteArray text = database.readAll();
  text.truncate(text.indexOf(",\n  \"units\""));
  wexa_test::write_temp_file(QStringLiteral("counter.pxdb.json"), text + "\n}\n");
  const HOST_RUN without =
      run_host({QStringLiteral("--editor-main"), QStringLiteral("--project"),
                folder + QStringLiteral("/counter.project"), QStringLiteral("--script"), script, setup},
               folder);
  ASSERT_TRUE(without.m_finished);
  EXPECT_EQ(without.m_status, 0) << without.m_output.constData();
  EXPECT_FALSE(without.m_output.contains("Design file ")) << without.m_output.constData();
  EXPECT_TRUE(without.m_output.contains("The design database does not say in which design file counter_tb|dut|enable "
                                        "is declared"))
      << without.m_output.constData();
}

}  // namespace
