// The stand-in host's compilation flow and the reasons a run does not start,
// through the host program: Start Compilation and the recompile question
// record the setup's instances in the project's [compiled] section and
// program the device; a run that does not start says why in the messages,
// on stderr and in the script's Tcl error.
#include "host_runner.h"

#include <wexa_test_support.h>

#include <QFile>

#include <string>
#include <vector>

namespace
{

// The example setup's instance as the design holds it once compiled: its
// identification key and its trigger's checksum (examples/design/counter.project).
const char* const COMPILED_LINE = "instance = 18000000,BC4B62DA";
const char* const CHAIN = "[jtag]\n"
                          "device = SimBlaster [USB-0] | @1: CVA2 (0x020A40DD) | counter.vcd | counter_tb\n";
const char* const ENABLED = "[assignments]\n"
                            "# the analyzer, as the editor enables it\n"
                            "1235 = On\n"
                            "1233 = counter.tvk\n";

// The example's design and setup in the test's folder, with a project of
// the given sections.
QString write_example_project(const QByteArray& sections)
{
  for (const char* name : {"design/counter.vcd", "design/counter.pxdb.json", "counter.tvk"})
  {
    const QString from = QStringLiteral(WEXA_EXAMPLES_DIR "/") + QString::fromLatin1(name);
    wexa_test::write_temp_file(QString::fromLatin1(name).section(QLatin1Char('/'), -1), wexa_test::read_file(from));
  }
  return wexa_test::write_temp_file(QStringLiteral("mine.project"),
                                    "# my own project\n[project]\nfamily = Corvana II\n"
                                    "database = counter.pxdb.json\n\n" +
                                        sections);
}

HOST_RUN run_script(const QString& project, const QByteArray& script)
{
  const QString file = wexa_test::write_temp_file(QStringLiteral("walk.tcl"), script);
  return run_host({QStringLiteral("--project"), project, QStringLiteral("--script"), file,
                   wexa_test::temp_path(QStringLiteral("counter.tvk"))},
                  wexa_test::temp_dir());
}

}  // namespace

TEST(HostCompile, StartCompilationRecordsTheSetupAndRunCapturesIt)
{
  const QString project = write_example_project(QByteArray(ENABLED) + "\n[compiled]\n# not compiled yet\n\n" + CHAIN);
  const HOST_RUN run = run_script(project, "host::trigger_action LMTQ_START_COMPILATION_ACTION\n"
                                           "host::trigger_action LMTQ_RUN_ANALYSIS_ACTION\n"
                                           "puts \"captured: [host::wait_for_capture]\"\n");
  ASSERT_TRUE(run.m_finished);
  EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("identification key 18000000, trigger checksum BC4B62DA"))
      << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("Programmed @1: CVA2 (0x020A40DD) on SimBlaster [USB-0] with the compiled design"))
      << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("captured: counter\n")) << run.m_output.constData();
  // The project holds the compiled instance, and the user's lines as written.
  const QByteArray text = wexa_test::read_file(project);
  EXPECT_TRUE(text.contains(QByteArray("[compiled]\n") + COMPILED_LINE + "\n# not compiled yet\n")) << text.constData();
  EXPECT_TRUE(text.startsWith("# my own project\n[project]\n")) << text.constData();
  EXPECT_TRUE(text.contains(ENABLED)) << text.constData();
}

// Each way a run does not start, or starts and gives nothing, says why; a
// design that must be compiled again is compiled on the way, so that the
// next run captures.
TEST(HostCompile, ARunThatDoesNotCaptureSaysWhy)
{
  const struct
  {
    const char* m_name;
    QByteArray m_sections;
    std::vector<const char*> m_said;  // in the output, each once at least
    const char* m_compiled;           // the [compiled] line afterwards ("" none)
    bool m_second_run_captures;
  } rows[] = {
      {"not compiled: the question compiles it",
       QByteArray(ENABLED) + "[compiled]\n" + CHAIN,
       {"The compiled design does not match the setup: instance \"counter\" is not in the compiled design: the "
        "[compiled] section of ",
        "has no line for its identification key 18000000",
        "first: no acquisition was started: The compiled design does not match the setup",
        "the design is compiled again first"},
       COMPILED_LINE,
       true},
      {"another checksum, no setup enabled",
       QByteArray("[compiled]\ninstance = 18000000,00000000\n") + CHAIN,
       {"instance \"counter\" was compiled with the trigger checksum 00000000, and its trigger now has the checksum "
        "BC4B62DA",
        "the design is compiled without a logic analyzer",
        "second: no acquisition was started: The compiled design does not match the setup: instance \"counter\" is "
        "not in the compiled design"},
       "",
       false},
      {"no JTAG hardware",
       QByteArray("[compiled]\n") + COMPILED_LINE + "\n",
       {"wexa_host: error: The acquisition was not started: no such hardware: SimBlaster [USB-0] (268220)",
        "first: the action \"LMTQ_RUN_ANALYSIS_ACTION\" failed: The acquisition was not started: no such hardware: "
        "SimBlaster [USB-0]"},
       COMPILED_LINE,
       false},
      {"a device without the instance",
       QByteArray("[compiled]\n") + COMPILED_LINE + "\n[jtag]\n" +
           "device = SimBlaster [USB-0] | @1: CVA2 (0x020A40DD) | counter.vcd | counter_tb | blank\n",
       {"first: the acquisition ended without data: instance \"counter\": JTAG error 5: the device is not programmed "
        "with this instance"},
       COMPILED_LINE,
       false},
  };
  const QByteArray script = "foreach attempt {first second} {\n"
                            "  if {[catch {host::trigger_action LMTQ_RUN_ANALYSIS_ACTION\n"
                            "              host::wait_for_capture} answer]} {\n"
                            "    puts \"$attempt: $answer\"\n"
                            "  } else {\n"
                            "    puts \"$attempt: captured $answer\"\n"
                            "  }\n"
                            "}\n";
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const QString project = write_example_project(row.m_sections);
    const HOST_RUN run = run_script(project, script);
    ASSERT_TRUE(run.m_finished);
    EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
    for (const char* said : row.m_said)
      EXPECT_TRUE(run.m_output.contains(said)) << said << "\nin\n" << run.m_output.constData();
    EXPECT_EQ(run.m_output.contains("second: captured counter\n"), row.m_second_run_captures)
        << run.m_output.constData();
    const QByteArray text = wexa_test::read_file(project);
    if (row.m_compiled[0] != '\0')
      EXPECT_TRUE(text.contains(QByteArray("[compiled]\n") + row.m_compiled + "\n")) << text.constData();
    else
      EXPECT_FALSE(text.contains("instance =")) << text.constData();
  }
}
