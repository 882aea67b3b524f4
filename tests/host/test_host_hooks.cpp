// The host's test mode and the dialogs a script opens: in test mode (the
// option or the environment variable) the editor's test hooks work every
// dialog of their chains, as the worked example of docs/tcl-commands.md
// shows; without it, and without a display, a dialog ends at once with its
// message instead of waiting for a person.
#include "host_runner.h"

#include <wexa_mnemonic_text.h>
#include <wexa_test_support.h>

#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_tree_objects.h"

#include <kernov/krn_data.h>
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>

#include <QFile>
#include <QProcessEnvironment>

#include <string>

namespace
{

// A copy of an example setup in the test's folder.
QString copy_example(const char* name = "counter.tvk")
{
  const QString path = wexa_test::temp_path(QStringLiteral("demo.tvk"));
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(QStringLiteral(WEXA_EXAMPLES_DIR "/") + QString::fromLatin1(name), path));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  return path;
}

QString script(const char* name, const QByteArray& text)
{
  return wexa_test::write_temp_file(QString::fromLatin1(name), text);
}

// The tables of a setup file as wexa_mnemonic_tables_text gives them.
QStringList tables_of(const QString& path)
{
  std::string error;
  const std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_file(path.toStdString(), &error);
  if (!session)
    return {QStringLiteral("unreadable: ") + QString::fromStdString(error)};
  return wexa_mnemonic_tables_text(session->get_mnemonics());
}

// "name=alias" for each block of the first level's advanced condition that
// has an alias.
QStringList aliases_of(const QString& path)
{
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  if (!session.open_session(path.toUtf8().constData()))
    return {QStringLiteral("unreadable: ") + QString::fromStdString(session.get_last_error())};
  QStringList aliases;
  if (auto* condition =
          dynamic_cast<WEXA_TRIGGER_OBJECT*>(session.get_trigger_at(0)->get_advanced_trigger_object(0, false)))
    for (const WEXA_OBJECT* object : condition->get_objects())
      if (!object->get_alias().isEmpty())
        aliases << object->get_name() + QLatin1Char('=') + object->get_alias();
  session.close_session();
  return aliases;
}

}  // namespace

TEST(HostWithoutUser, ADialogAScriptOpensEndsAtOnceWithItsMessage)
{
  const QString setup = copy_example();
  const QString hooks = script("hooks.tcl", "wexa_on_time_units_dialog -time 10 -time_unit_index 3\n"
                                            "puts \"after Time Units\"\n"
                                            "# The File menu's enablers, as when it opens.\n"
                                            "host::is_action_enabled LMTQ_EXPORT_ACTION\n"
                                            "catch {host::trigger_action LMTQ_EXPORT_ACTION} message\n"
                                            "puts \"after Export: $message\"\n");
  // The bound is far below the 1000 ms a hook would be left: nothing waits.
  const HOST_RUN run = run_host({QStringLiteral("--editor-main"), QStringLiteral("--script"), hooks, setup},
                                wexa_test::temp_dir(), 30000);
  ASSERT_TRUE(run.m_finished);
  EXPECT_EQ(run.m_status, 1) << "a cancelled dialog is an error of the run";
  const QByteArray cancelled = "wexa_host: error: The dialog \"%1\" was cancelled: no user can answer it without a "
                               "display (in test mode, --test-mode or WEXA_TEST_MODE=1, the editor's test hooks work "
                               "its dialogs)\n";
  for (const char* dialog : {"Time Units", "Export"})
    EXPECT_TRUE(run.m_output.contains(QString::fromLatin1(cancelled).arg(QLatin1String(dialog)).toUtf8()))
        << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("after Time Units\n"));
  EXPECT_TRUE(run.m_output.contains("after Export: the action \"LMTQ_EXPORT_ACTION\" failed: The dialog \"Export\""))
      << run.m_output.constData();

  // In test mode too, a dialog no hook was announced for.
  QProcessEnvironment environment = offscreen_environment();
  environment.insert(QStringLiteral("WEXA_TEST_MODE"), QStringLiteral("1"));
  const QString unknown = script("unknown.tcl", "wexa_on_mnemonic_dialog -action {Add Table}\n");
  const HOST_RUN test_mode = run_host({QStringLiteral("--editor-main"), QStringLiteral("--script"), unknown, setup},
                                      wexa_test::temp_dir(), 30000, environment);
  EXPECT_EQ(test_mode.m_status, 1);
  EXPECT_TRUE(test_mode.m_output.contains("The dialog \"Mnemonic Table Setup\" was cancelled: no user can answer it "
                                          "without a display, and no test hook was announced for it\n"))
      << test_mode.m_output.constData();
}

// The worked example, then a save: every chain ran inside its dialogs, each
// Mnemonic Table Setup wrote its tables. Test mode by the option and by the
// environment variable alike.
TEST(HostTestMode, TheDialogHooksExampleWorksEveryChain)
{
  const QString save = script("save.tcl", "host::trigger_action LMTQ_SAVE_ACTION\n");
  struct CASE
  {
    const char* m_option;
    const char* m_variable;
  };
  for (const CASE& c : {CASE{"--test-mode", nullptr}, CASE{nullptr, "yes"}})
  {
    const QString setup = copy_example();
    QProcessEnvironment environment = offscreen_environment();
    QStringList arguments{QStringLiteral("--editor-main")};
    if (c.m_option)
      arguments << QString::fromLatin1(c.m_option);
    if (c.m_variable)
      environment.insert(QStringLiteral("WEXA_TEST_MODE"), QString::fromLatin1(c.m_variable));
    arguments << QStringLiteral("--script") << QStringLiteral(WEXA_EXAMPLES_DIR "/dialog-hooks.tcl")
              << QStringLiteral("--script") << save << setup;
    const HOST_RUN run = run_host(arguments, wexa_test::temp_dir(), 60000, environment);
    ASSERT_TRUE(run.m_finished);
    EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
    EXPECT_TRUE(run.m_output.contains("dialog-hooks: every chain ran\n")) << run.m_output.constData();
    EXPECT_EQ(tables_of(setup), QStringList({"phase : width = 2/2: 00=LOW 10=HIGH",
                                             "state/2: 00=IDLE 01=RUN 10=PAUSE 11=DONE", "enable/1: 0=off 1=on"}));
    QFile::remove(setup);
  }
}

TEST(HostTestMode, TheVariableTurnsItOnForItsUsualWords)
{
  // The values are read by the host's own rule; one that is off leaves the
  // dialogs cancelled (above).
  const QString setup = copy_example();
  const QString hooks = script("one.tcl", "wexa_on_time_units_dialog -time 10 -time_unit_index 3\n");
  for (const char* value : {"1", "on", "TRUE", "0", "no", ""})
  {
    QProcessEnvironment environment = offscreen_environment();
    environment.insert(QStringLiteral("WEXA_TEST_MODE"), QString::fromLatin1(value));
    const HOST_RUN run = run_host({QStringLiteral("--editor-main"), QStringLiteral("--script"), hooks, setup},
                                  wexa_test::temp_dir(), 30000, environment);
    const bool on = QByteArray(value) == "1" || QByteArray(value) == "on" || QByteArray(value) == "TRUE";
    EXPECT_EQ(run.m_status, on ? 0 : 1) << value << run.m_output.constData();
  }
}

// The canvas's worked example, then a save: Find selected the node, the
// double-click on it opened Object Properties, whose hook gave it its alias.
// Without test mode both dialogs end at once, and nothing changes.
TEST(HostTestMode, TheCanvasHooksExampleFindsABlockAndEditsItsProperties)
{
  const QString save = script("save.tcl", "host::trigger_action LMTQ_SAVE_ACTION\n");
  for (bool test_mode : {true, false})
  {
    SCOPED_TRACE(test_mode ? "test mode" : "no test mode");
    const QString setup = copy_example("counter_advanced.tvk");
    ASSERT_TRUE(aliases_of(setup).isEmpty());
    QStringList arguments{QStringLiteral("--editor-main")};
    if (test_mode)
      arguments << QStringLiteral("--test-mode");
    arguments << QStringLiteral("--script") << QStringLiteral(WEXA_EXAMPLES_DIR "/canvas-hooks.tcl")
              << QStringLiteral("--script") << save << setup;
    const HOST_RUN run = run_host(arguments, wexa_test::temp_dir(), 60000);
    ASSERT_TRUE(run.m_finished);
    if (!test_mode)
    {
      EXPECT_EQ(run.m_status, 1);
      for (const char* dialog : {"Find", "Object Properties"})
        EXPECT_TRUE(run.m_output.contains(QStringLiteral("The dialog \"%1\" was cancelled").arg(dialog).toUtf8()))
            << run.m_output.constData();
      EXPECT_TRUE(aliases_of(setup).isEmpty());
      continue;
    }
    EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
    EXPECT_TRUE(run.m_output.contains("canvas-hooks: every chain ran\n")) << run.m_output.constData();
    // Past the one match, the dialog's second search and the canvas's Find
    // Next each asked once, and had Yes.
    EXPECT_EQ(run.m_output.count("Reached end of document."), 2) << run.m_output.constData();
    EXPECT_EQ(aliases_of(setup), QStringList{"dut|state[0]=test"});
  }
}

// The stand-alone editor starts in the trigger-condition lock mode, which
// guards the table's hands: a script's own delete still takes every node.
TEST(HostScripts, DeleteAllNodesWorksInTheLockModeTheEditorStartsIn)
{
  const QString setup = copy_example();
  const QString delete_all = script("delete.tcl", "wexa_delete_all_node_in_view\n"
                                                  "puts \"deleted, undo [host::is_action_enabled LMTQ_UNDO_ACTION]\"\n");
  const HOST_RUN run = run_host({QStringLiteral("--editor-main"), QStringLiteral("--script"), delete_all, setup},
                                wexa_test::temp_dir(), 30000);
  ASSERT_TRUE(run.m_finished);
  EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("deleted, undo 1\n")) << run.m_output.constData();
}

// host::is_action_enabled runs the enablers of the menus that hold the
// action, as opening them does: with the node table focused, Fit in Window
// is there once the waveform is zoomed in, and not at the fitted zoom.
TEST(HostScripts, IsActionEnabledAnswersFromTheEnablers)
{
  const QString setup = copy_example();
  const QString fit = script("fit.tcl", "wexa_check_locate_enable\n"
                                        "puts \"fitted: [host::is_action_enabled LMTQ_FIT_IN_WINDOW_ACTION]\"\n"
                                        "host::trigger_action LMTQ_ZOOM_IN_ACTION\n"
                                        "puts \"zoomed in: [host::is_action_enabled LMTQ_FIT_IN_WINDOW_ACTION]\"\n");
  const HOST_RUN run =
      run_host({QStringLiteral("--editor-main"), QStringLiteral("--script"), fit, setup}, wexa_test::temp_dir(), 30000);
  ASSERT_TRUE(run.m_finished);
  EXPECT_EQ(run.m_status, 0) << run.m_output.constData();
  EXPECT_TRUE(run.m_output.contains("fitted: 0\nzoomed in: 1\n")) << run.m_output.constData();
}
