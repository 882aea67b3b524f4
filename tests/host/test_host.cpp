// The stand-in host run without a display, as scripts and screenshots run
// it: a setup file that asks a question on open gets the question's default
// answer at once, the question and the answer are in the host's output, and
// nothing is written to the file.
#include "host_runner.h"

#include <wexa_non_ascii_fixture.h>

#include <kernov/krn_data.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

const char* const STRIPPED = "You openned a Trovik file of which content was automatically stripped by Zelmora upon "
                             "compilation.  The file name is restored back to its original name when you save this "
                             "file. (11974)";
const char* const SAME_NAME_OPEN = "The file with the same name is open already.  Please close the open file before "
                                   "openning this file (11975)";
const char* const UPDATE = "(268019)";
const char* const NEWER = "Trovik File contains an instance created in a newer version of the Zelmora software. You "
                          "must use a newer version of the Zelmora software to open this file. (268020)";

struct QUESTION
{
  const char* m_text;    // the end of the question's line
  const char* m_answer;  // the answer's line that follows it
};

struct FILE_CASE
{
  const char* m_name;
  std::function<void(KRN_TX_SESSION&)> m_edit;
  std::vector<QUESTION> m_questions;
  bool m_opened;
};

void set_version(KRN_TX_SESSION& session, int version)
{
  session.get_instance_at(0)->get_data_instance()->set_version(version);
}

void strip(KRN_TX_SESSION& session, const std::string& original)
{
  session.get_data_session()->stripped() = true;
  session.get_data_session()->original_name() = original;
}

const char* const ANSWERED_OK = "wexa_host:   info: Answered OK: no user to ask\n";
const char* const ANSWERED_YES = "wexa_host:   info: Answered Yes: no user to ask\n";

// Checks that each question's line, then its answer's line, come in order.
void expect_questions(const QByteArray& output, const std::vector<QUESTION>& questions)
{
  int from = 0;
  for (const QUESTION& question : questions)
  {
    const int asked = output.indexOf(QByteArray(question.m_text) + '\n', from);
    ASSERT_GE(asked, 0) << "question \"" << question.m_text << "\" not after offset " << from;
    const int line_end = output.indexOf('\n', asked);
    EXPECT_EQ(output.mid(line_end + 1, static_cast<int>(std::strlen(question.m_answer))), question.m_answer);
    from = line_end + 1;
  }
}

}  // namespace

TEST(HostWithoutUser, QuestionsOnOpenGetTheirDefaultAnswerInBoundedTime)
{
  const QString original = wexa_test::temp_path(QStringLiteral("original.tvk"));
  const FILE_CASE files[] = {
      {"stripped.tvk", [&](KRN_TX_SESSION& s) { strip(s, original.toStdString()); }, {{STRIPPED, ANSWERED_OK}}, true},
      {"stripped_unnamed.tvk",
       [](KRN_TX_SESSION& s) { strip(s, std::string()); },
       {{STRIPPED, ANSWERED_OK}, {SAME_NAME_OPEN, ANSWERED_OK}},
       false},
      {"older.tvk", [](KRN_TX_SESSION& s) { set_version(s, 1); }, {{UPDATE, ANSWERED_YES}}, true},
      {"newer.tvk", [](KRN_TX_SESSION& s) { set_version(s, KRN_CURRENT_VERSION + 1); }, {{NEWER, ANSWERED_OK}}, false},
  };
  const QString script = wexa_test::write_temp_file(QStringLiteral("empty.tcl"), "set done 1\n");
  const QString shot = wexa_test::temp_path(QStringLiteral("shot.png"));
  const std::vector<QStringList> modes = {
      {QStringLiteral("--screenshot"), shot},
      {QStringLiteral("--editor-main"), QStringLiteral("--screenshot"), shot},
      {QStringLiteral("--script"), script},
  };
  for (const FILE_CASE& file : files)
  {
    const QString path = write_setup(QString::fromLatin1(file.m_name), 1, file.m_edit);
    const QByteArray before = file_bytes(path);
    for (const QStringList& mode : modes)
    {
      SCOPED_TRACE(std::string(file.m_name) + " " + mode.join(QLatin1Char(' ')).toStdString());
      const HOST_RUN run = run_host(QStringList(mode) << path, wexa_test::temp_dir());
      ASSERT_TRUE(run.m_finished);
      EXPECT_EQ(run.m_status, file.m_opened ? 0 : 1) << run.m_output.constData();
      expect_questions(run.m_output, file.m_questions);
      const QByteArray outcome = (file.m_opened ? "Opened " : "Cannot open ") + QFile::encodeName(path);
      EXPECT_TRUE(run.m_output.contains(outcome)) << run.m_output.constData();
      EXPECT_EQ(file_bytes(path), before);
      EXPECT_FALSE(QFile::exists(original));
    }
  }
}

// Names from the command line reach the file system as the system gave them,
// also when they are not UTF-8, and are shown with U+FFFD for such bytes.
TEST(HostCommandLine, PathsThatAreNotUtf8ReachTheirFiles)
{
  const QString setup = write_setup(wexa_test::not_utf8_path(), 1);
  const QByteArray script_name = QFile::encodeName(wexa_test::temp_dir()) + "/r\xE9sum\xE9.tcl";
  QFile script(QFile::decodeName(script_name));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("puts \"script ran: [expr {6 * 7}]\"\n");
  script.close();

  const HOST_RUN run = run_host({QStringLiteral("--script"), script.fileName(), setup}, wexa_test::temp_dir());
  ASSERT_TRUE(run.m_finished);
  EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
  const QByteArray shown = QFile::encodeName(wexa_test::temp_dir()) + "/Pr\xEF\xBF\xBD"
                                                                      "fstand/z\xEF\xBF\xBDhler.tvk";
  EXPECT_TRUE(run.m_output.contains("wexa_host: info: Opened " + shown + "\n")) << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("script ran: 42\n")) << run.m_output.constData();
}

// Each file that cannot be opened says why: a missing file, a folder, and a
// file the reader refuses, with the reader's reason (its line) next to the
// host's own line.
TEST(HostCommandLine, EachFileThatDoesNotOpenSaysWhy)
{
  const QString missing = wexa_test::temp_path(QStringLiteral("missing.tvk"));
  const QString folder = wexa_test::temp_path(QStringLiteral("folder.tvk"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString fifo = wexa_test::temp_path(QStringLiteral("fifo.tvk"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString broken =
      wexa_test::write_temp_file(QStringLiteral("broken.tvk"),
                                 "<?xml version=\"1.0\"?>\n<wexa_setup format_version=\"1\">\n <instance name=\"a\"");
  const struct
  {
    QString m_file;
    std::vector<QByteArray> m_lines;  // in this order
  } cases[] = {
      {missing, {"wexa_host: error: Cannot open " + QFile::encodeName(missing) + ": no such file\n"}},
      {folder, {"wexa_host: error: Cannot open " + QFile::encodeName(folder) + ": is a folder\n"}},
      {fifo, {"wexa_host: error: Cannot open " + QFile::encodeName(fifo) + ": is not a regular file\n"}},
      {broken,
       {"wexa_host: error: The setup file cannot be read: " + QFile::encodeName(broken) + ": line 3: ",
        "wexa_host: error: Cannot open " + QFile::encodeName(broken) + "\n"}},
  };
  const QString shot = wexa_test::temp_path(QStringLiteral("shot.png"));
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.m_file.toStdString());
    const HOST_RUN run = run_host({QStringLiteral("--screenshot"), shot, c.m_file}, wexa_test::temp_dir());
    ASSERT_TRUE(run.m_finished);
    EXPECT_EQ(run.m_status, 1);
    int from = 0;
    for (const QByteArray& line : c.m_lines)
    {
      const int at = run.m_output.indexOf(line, from);
      EXPECT_GE(at, from) << line.constData() << " in\n" << run.m_output.constData();
      from = at < 0 ? from : at + line.size();
    }
  }
}

// A script that is a FIFO or a folder is refused at once with its reason,
// never waited on; so is a screenshot target that is a folder.
TEST(HostCommandLine, AScriptOrAScreenshotThatIsNotARegularFileIsRefused)
{
  const QString fifo = wexa_test::temp_path(QStringLiteral("fifo.tcl"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = wexa_test::temp_path(QStringLiteral("folder.tcl"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const auto& [script, reason] :
       std::vector<std::pair<QString, QByteArray>>{{fifo, "is not a regular file"}, {folder, "is a folder"}})
  {
    SCOPED_TRACE(script.toStdString());
    const HOST_RUN run = run_host({QStringLiteral("--script"), script}, wexa_test::temp_dir());
    ASSERT_TRUE(run.m_finished);
    EXPECT_NE(run.m_status, 0);
    EXPECT_TRUE(run.m_output.contains("couldn't read file \"" + QFile::encodeName(script) + "\": " + reason))
        << run.m_output.constData();
  }
  const QString shot = wexa_test::temp_path(QStringLiteral("shot.png"));
  ASSERT_TRUE(QDir().mkpath(shot));
  const HOST_RUN run = run_host({QStringLiteral("--screenshot"), shot}, wexa_test::temp_dir());
  ASSERT_TRUE(run.m_finished);
  EXPECT_TRUE(run.m_output.contains("Cannot write the screenshot " + QFile::encodeName(shot) + ": is a folder"))
      << run.m_output.constData();
  EXPECT_TRUE(QFileInfo(shot).isDir());
}

// With no display and no platform named, a run that needs no user draws off
// screen by itself and says so; one that would need a window says why it
// cannot run instead of aborting.
TEST(HostCommandLine, WithoutADisplayARunThatNeedsNoUserDrawsOffScreen)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  const QString shot = wexa_test::temp_path(QStringLiteral("shot.png"));
  const QString script = wexa_test::write_temp_file(QStringLiteral("s.tcl"), "puts \"platform ran\"\n");
  const struct
  {
    const char* m_name;
    QStringList m_arguments;
    int m_status;
    const char* m_said;
  } rows[] = {
      {"screenshot", {QStringLiteral("--screenshot"), shot}, 0, "drawing off screen (QT_QPA_PLATFORM=offscreen)"},
      {"script", {QStringLiteral("--script"), script}, 0, "drawing off screen (QT_QPA_PLATFORM=offscreen)"},
      {"a window only", {}, 2, "give --script or --screenshot to run without one"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QFile::remove(shot);
    const HOST_RUN run = run_host(row.m_arguments, wexa_test::temp_dir(), 60000, environment);
    ASSERT_TRUE(run.m_finished);
    EXPECT_EQ(run.m_status, row.m_status) << run.m_output.constData();
    EXPECT_TRUE(run.m_output.contains(row.m_said)) << run.m_output.constData();
    EXPECT_FALSE(run.m_output.contains("could not connect to display")) << run.m_output.constData();
    EXPECT_EQ(!QImage(shot).isNull(), row.m_arguments.contains(QStringLiteral("--screenshot")));
  }
}

// --help names the host's own Tcl commands and what each mode allows.
TEST(HostCommandLine, HelpNamesTheHostsOwnTclCommands)
{
  const HOST_RUN run = run_host({QStringLiteral("--help")}, wexa_test::temp_dir());
  ASSERT_TRUE(run.m_finished);
  EXPECT_EQ(run.m_status, 0);
  for (const char* text : {"host::trigger_action NAME", "host::is_action_enabled NAME", "host::wait MS",
                           "host::wait_for_capture ?MS?", "host::errors", "--editor-main;", "Start\nCompilation"})
    EXPECT_TRUE(run.m_output.contains(text)) << text << " in\n" << run.m_output.constData();
}
