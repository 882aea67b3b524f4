// The walk of docs/your-own-design.md, step by step as a user makes it in the
// stand-in host, on a small design written here: its simulation dump, the
// design database vcd2pxdb makes of it, a project written by hand, a new
// setup with nodes from the Node Finder, the clock from the Signal
// Configuration pane and a trigger condition, Save As (enabling the file for
// the project), Start Compilation, and a capture by examples/run-capture.tcl.
// The capture is checked against the design's own rules.
#include "host/wexa_host.h"

#include "core/wexa_tx_manager.h"

#include <wexa_test_support.h>

#include <dravelq/drvq_node_finder.h>
#include <harvek/hrv_menu.h>
#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_action.h>
#include <lumtor/lmtq_file_dlg.h>
#include <vobrin/ktcl_interp.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTreeView>

#include <tcl.h>

#include <map>
#include <memory>
#include <string>

namespace
{

// Step 1: the design. A 4-bit counter "count" in the test bench's instance
// "dut", with "tick" high while the count is 9. The values change at the
// falling edge of the clock, so each rising edge samples the values the
// last falling edge set.
QByteArray small_design_dump(int cycles)
{
  QByteArray text = "$timescale 1ns $end\n"
                    "$scope module tb $end\n"
                    "$scope module dut $end\n"
                    "$var wire 1 ! clk $end\n"
                    "$var reg 4 \" count [3:0] $end\n"
                    "$var wire 1 # tick $end\n"
                    "$upscope $end\n"
                    "$upscope $end\n"
                    "$enddefinitions $end\n";
  auto bits = [](int value) { return QByteArray::number(value, 2).rightJustified(4, '0'); };
  for (int k = 0; k < cycles; ++k)
  {
    const int count = k % 16;
    text += "#" + QByteArray::number(10 * k) + "\n0!\nb" + bits(count) + " \"\n" + (count == 9 ? "1#\n" : "0#\n");
    text += "#" + QByteArray::number(10 * k + 5) + "\n1!\n";
  }
  return text;
}

// Step 3: the project, as the guide writes it, with a comment of the user's.
const char* const PROJECT = "# My own design\n"
                            "[project]\n"
                            "family = Corvana II\n"
                            "database = mine.pxdb.json\n"
                            "\n"
                            "[jtag]\n"
                            "# my board: one device that runs the dump\n"
                            "device = SimBlaster [USB-0] | @1: CVA2 (0x020A40DD) | mine.vcd | tb\n";

// Delivers queued hints and timers, as the host's loop does between two
// user actions.
void pump()
{
  for (int i = 0; i < 6; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The Node Finder shows nothing and picks these names (full paths) the next
// time it opens.
void pick_in_node_finder(std::initializer_list<const char*> names)
{
  const std::vector<const char*> list(names);
  drvq_test_script_picks(-1, list.data(), static_cast<int>(list.size()));
}

}  // namespace

TEST(HostGuide, YourOwnDesignFromItsDumpToACapture)
{
  Tcl_FindExecutable(nullptr);
  drvq_test_clear_script();

  // Steps 1 to 3: the dump, the design database, the project.
  const QString dump = wexa_test::write_temp_file(QStringLiteral("mine.vcd"), small_design_dump(300));
  QProcess vcd2pxdb;
  vcd2pxdb.setWorkingDirectory(wexa_test::temp_dir());
  vcd2pxdb.start(QStringLiteral(WEXA_VCD2PXDB_PROGRAM),
                 {QStringLiteral("--top"), QStringLiteral("tb"), QStringLiteral("mine.vcd"),
                  QStringLiteral("mine.pxdb.json")});
  ASSERT_TRUE(vcd2pxdb.waitForFinished(60000));
  ASSERT_EQ(vcd2pxdb.exitCode(), 0) << vcd2pxdb.readAllStandardError().constData();
  const QString project = wexa_test::write_temp_file(QStringLiteral("mine.project"), PROJECT);
  const QString setup = wexa_test::temp_path(QStringLiteral("mine.tvk"));

  // Step 4: the host on the project, and File > New.
  WEXA_HOST_OPTIONS options;
  options.m_project = project;
  auto host = std::make_unique<WEXA_HOST>(options);
  ASSERT_TRUE(host->start());
  pump();
  host->on_new_action();
  pump();
  ASSERT_EQ(host->get_frames().size(), 1);
  HRV_FRAME_WND* const frame = host->get_frames().first();
  WEXA_TX_MANAGER* const manager = wexa_host_frame_manager(frame);
  ASSERT_NE(manager, nullptr);

  // Step 5: a click into the node table (it takes the focus, and with it
  // the Edit menu's commands), then Edit > Node Finder..., the count and the
  // tick.
  QWidget* view = nullptr;
  for (QWidget* widget : frame->findChildren<QWidget*>())
    view = view == nullptr && widget->inherits("WEXA_VIEW") ? widget : view;
  ASSERT_NE(view, nullptr);
  QFocusEvent focus_in(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(view, &focus_in);
  pick_in_node_finder({"tb|dut|count", "tb|dut|tick"});
  manager->get_action(LMTQ_NODE_FINDER_ACTION)->trigger();
  pump();
  KRN_TX_TRIGGER* const trigger = manager->get_tx_session()->get_trigger_at(0);
  ASSERT_NE(trigger, nullptr);
  ASSERT_EQ(drvq_test_get_call_count(), 1);
  EXPECT_EQ(trigger->get_wire_count(), 5);
  // The Hierarchy Display shows them under the design's top, its dump's "tb".
  QStringList tops;
  for (QTreeView* tree : frame->findChildren<QTreeView*>())
  {
    if (tree->model() != nullptr && tree->model()->rowCount() > 0)
      tops << tree->model()->index(0, 0).data().toString();
  }
  EXPECT_TRUE(tops.contains(QStringLiteral("tb"))) << tops.join(QLatin1Char(',')).toStdString();

  // Step 6: the clock, with the Signal Configuration pane's "..." button.
  QPushButton* const browse_clock = frame->findChild<QPushButton*>(QStringLiteral("clock_browse_button"));
  ASSERT_NE(browse_clock, nullptr);
  ASSERT_TRUE(browse_clock->isEnabled());
  pick_in_node_finder({"tb|dut|clk"});
  browse_clock->click();
  pump();
  EXPECT_EQ(drvq_test_get_call_count(), 2);

  // Step 7: tick's trigger condition Rising Edge, as its Trigger Conditions
  // cell's menu sets it.
  const int tick_row = trigger->find_node("dut|tick");
  ASSERT_GE(tick_row, 0);
  ASSERT_TRUE(manager->set_trigger(tick_row, 0, KRN_COND_RISING_EDGE));
  manager->update_all_views(nullptr, 0x20000001);
  pump();

  // Step 8: the JTAG Chain Configuration pane's Hardware list: the
  // project's hardware, whose device comes with it.
  QComboBox* hardware = nullptr;
  for (QComboBox* combo : frame->findChildren<QComboBox*>())
    hardware = hardware == nullptr && combo->findText(QStringLiteral("SimBlaster [USB-0]")) >= 0 ? combo : hardware;
  ASSERT_NE(hardware, nullptr);
  hardware->setCurrentIndex(hardware->findText(QStringLiteral("SimBlaster [USB-0]")));
  Q_EMIT hardware->activated(hardware->currentIndex());
  pump();
  EXPECT_EQ(manager->get_tx_session()->get_data_session()->jtag_device_name(), "@1: CVA2 (0x020A40DD)");

  // Step 9: File > Save As mine.tvk; the editor asks to enable the file for
  // the project, and the default answer (Yes) does.
  LMTQ_FILE_DLG::set_runner(
      [&](LMTQ_FILE_DLG&, QStringList* chosen)
      {
        *chosen = QStringList{setup};
        return QDialog::Accepted;
      });
  frame->get_host_action(QStringLiteral("LMTQ_SAVE_AS_ACTION"))->trigger();
  LMTQ_FILE_DLG::set_runner(nullptr);
  pump();
  ASSERT_TRUE(QFile::exists(setup));
  const QByteArray enabled = wexa_test::read_file(project);
  EXPECT_TRUE(enabled.contains("[assignments]\n56 = mine.tvk\n1233 = mine.tvk\n1235 = On\n")) << enabled.constData();
  EXPECT_TRUE(enabled.startsWith("# My own design\n[project]\n")) << enabled.constData();
  EXPECT_TRUE(enabled.contains("# my board: one device that runs the dump\n")) << enabled.constData();

  // Step 10: Processing > Start Compilation.
  QAction* const compile = frame->get_menu()->get_analysis_run_action();
  ASSERT_TRUE(compile->isEnabled());
  compile->trigger();
  pump();
  EXPECT_TRUE(wexa_test::read_file(project).contains("[compiled]\ninstance = 18000000,")) << wexa_test::read_file(project).constData();

  // Step 11: Run, and wait for the capture, as examples/run-capture.tcl does.
  Tcl_Interp* const interp = ktcl_get_interpreter();
  ASSERT_NE(interp, nullptr);
  ASSERT_EQ(Tcl_EvalFile(interp, WEXA_EXAMPLES_DIR "/run-capture.tcl"), TCL_OK) << Tcl_GetStringResult(interp);
  pump();
  frame->get_host_action(QStringLiteral("LMTQ_SAVE_ACTION"))->trigger();
  pump();
  host.reset();

  // The capture against the design's rules: each valid sample's tick is high
  // exactly when its count is 9, the count steps by one from sample to
  // sample, and the trigger sample is the first with the tick high.
  KRN_TX_SESSION saved(nullptr, false);
  ASSERT_TRUE(saved.open_session(QFile::encodeName(setup).constData())) << saved.get_last_error();
  KRN_DATA_INSTANCE* const instance = saved.get_instance_at(0)->get_data_instance();
  KRN_DATA_SIGNAL_SET* const set = instance->get_active_signal_set();
  EXPECT_EQ(set->setup().clock_name, "dut|clk");
  KRN_DATA_LOG* const log = instance->get_active_trigger()->get_active_log();
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->is_data_available(true));
  std::map<std::string, int> bit_of;
  for (int d = 0; d < set->get_data_wire_width(); ++d)
    bit_of[set->get_data_wire_at(d)->name] = d;
  ASSERT_EQ(bit_of.size(), 5u);
  const int depth = log->get_data_sample_depth();
  const int position = log->get_data_trigger_position();
  ASSERT_GT(position, 0);
  int previous = -1;
  int valid = 0;
  for (int s = 0; s < depth; ++s)
  {
    if (!log->is_bit_valid(s))
      continue;
    ++valid;
    int count = 0;
    for (int b = 0; b < 4; ++b)
      count |= log->get_bit(bit_of.at("dut|count[" + std::to_string(b) + "]"), s) ? 1 << b : 0;
    const bool tick = log->get_bit(bit_of.at("dut|tick"), s);
    SCOPED_TRACE("sample " + std::to_string(s));
    EXPECT_EQ(tick, count == 9);
    if (previous >= 0)
    {
      EXPECT_EQ(count, (previous + 1) % 16);
    }
    if (s == position)
    {
      EXPECT_EQ(count, 9) << "the trigger: tick's rising edge";
    }
    previous = count;
  }
  EXPECT_GT(valid, depth / 2);
}
