// The example of the state machine dialog, walked in the stand-in host:
// examples/counter_states.tvk taps the example design without its state
// machine; Edit > Add State Machine Nodes taps it from the post-fitting
// netlist (the keypoint files beside the design database), the setup is
// saved and compiled, a capture is made by examples/run-capture.tcl, and the
// waveforms show the states by name.
#include "host/wexa_host.h"

#include "core/wexa_tx_manager.h"

#include <recording_paint_device.h>
#include <wexa_test_support.h>

#include <harvek/hrv_menu.h>
#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_action.h>
#include <vobrin/ktcl_interp.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <tcl.h>

#include <memory>

namespace
{

void pump()
{
  for (int i = 0; i < 6; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The example design and the setup in the test's folder, with a project
// that enables the setup for compilation.
QString write_example_project()
{
  for (const char* name : {"design/counter.vcd", "design/counter.pxdb.json", "design/counter.map.vtr",
                           "design/counter.cmp.vtr", "counter_states.tvk"})
  {
    const QString from = QStringLiteral(WEXA_EXAMPLES_DIR "/") + QString::fromLatin1(name);
    wexa_test::write_temp_file(QString::fromLatin1(name).section(QLatin1Char('/'), -1), wexa_test::read_file(from));
  }
  return wexa_test::write_temp_file(
      QStringLiteral("states.project"),
      "[project]\nfamily = Corvana II\ndatabase = counter.pxdb.json\n\n"
      "[assignments]\n1235 = On\n1233 = counter_states.tvk\n\n"
      "[compiled]\ninstance = 18000300,24234B89\n\n"
      "[jtag]\ndevice = SimBlaster [USB-0] | @1: CVA2 (0x020A40DD) | counter.vcd | counter_tb\n");
}

QWidget* find_view(QWidget* frame)
{
  for (QWidget* widget : frame->findChildren<QWidget*>())
    if (widget->inherits("WEXA_VIEW") && widget->isVisible())
      return widget;
  return nullptr;
}

}  // namespace

TEST(HostStateMachine, TheDialogTapsTheExamplesStateMachineAndTheCaptureNamesItsStates)
{
  Tcl_FindExecutable(nullptr);
  const QString project = write_example_project();
  const QString setup = wexa_test::temp_path(QStringLiteral("counter_states.tvk"));
  WEXA_HOST_OPTIONS options;
  options.m_project = project;
  options.m_setup_files = QStringList{setup};
  auto host = std::make_unique<WEXA_HOST>(options);
  ASSERT_TRUE(host->start());
  pump();
  ASSERT_EQ(host->get_frames().size(), 1);
  HRV_FRAME_WND* const frame = host->get_frames().first();
  WEXA_TX_MANAGER* const manager = wexa_host_frame_manager(frame);
  ASSERT_NE(manager, nullptr);

  // A click into the node table gives it the focus, and with it the Edit
  // menu's commands; the menu's enablers run as it opens.
  QWidget* view = find_view(frame);
  ASSERT_NE(view, nullptr);
  QApplication::setActiveWindow(view->window());
  view->setFocus(Qt::MouseFocusReason);
  pump();
  ASSERT_TRUE(view->hasFocus());
  QAction* const add = manager->get_action(LMTQ_ADD_STATE_MACHINE_NODES_ACTION);
  ASSERT_NE(add, nullptr);
  for (QMenu* menu : frame->findChildren<QMenu*>())
    if (menu->actions().contains(add))
      Q_EMIT menu->aboutToShow();
  ASSERT_TRUE(add->isEnabled());

  // Edit > Add State Machine Nodes: the post-fitting netlist, the state
  // machine with the table name proposed, OK.
  bool answered = false;
  QTimer::singleShot(0,
                     [&]
                     {
                       QWidget* dialog = QApplication::activeModalWidget();
                       ASSERT_NE(dialog, nullptr);
                       EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add State Machine Nodes"));
                       auto* netlist = dialog->findChild<QComboBox*>();
                       auto* table = dialog->findChild<QAbstractItemView*>();
                       auto* buttons = dialog->findChild<QDialogButtonBox*>();
                       if (!netlist || !table || !buttons)
                       {
                         dialog->close();
                         FAIL() << "the dialog's controls";
                       }
                       EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("dut|state"));
                       netlist->setCurrentIndex(1);
                       ASSERT_EQ(table->model()->rowCount(), 1);
                       EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("dut|state"));
                       EXPECT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("state_table"));
                       table->selectionModel()->select(table->model()->index(0, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
                       answered = true;
                       buttons->button(QDialogButtonBox::Ok)->click();
                     });
  add->trigger();
  pump();
  ASSERT_TRUE(answered) << "the dialog did not open";
  // The group and its table in the list shown (the Data page's, which the
  // capture the setup holds opened).
  KRN_TX_SIGNAL_NODES* const shown = manager->get_nodes(-1);
  ASSERT_EQ(shown, manager->get_tx_session()->get_signal_set_at(0));
  const int group = shown->find_node("dut|state");
  ASSERT_GE(group, 0);
  EXPECT_EQ(shown->get_group_display_type(group), KRN_GTYPE_MNEMONICS);
  EXPECT_STREQ(shown->get_group_mnemonics_table_name(group), "state_table");
  EXPECT_STREQ(shown->get_node_name(group + 1), "dut|state[0]");
  EXPECT_EQ(shown->get_tap_mode(group + 1), KRN_TAP_POST_FITTING);

  // Save, Processing > Start Compilation, and a capture.
  frame->get_host_action(QStringLiteral("LMTQ_SAVE_ACTION"))->trigger();
  pump();
  QAction* const compile = frame->get_menu()->get_analysis_run_action();
  ASSERT_TRUE(compile->isEnabled());
  compile->trigger();
  pump();
  const QByteArray compiled = wexa_test::read_file(project);
  EXPECT_TRUE(compiled.contains("[compiled]\ninstance = 18000300,")) << compiled.constData();
  EXPECT_FALSE(compiled.contains("instance = 18000300,24234B89")) << "compiled with the state machine";
  Tcl_Interp* const interp = ktcl_get_interpreter();
  ASSERT_NE(interp, nullptr);
  ASSERT_EQ(Tcl_EvalFile(interp, WEXA_EXAMPLES_DIR "/run-capture.tcl"), TCL_OK) << Tcl_GetStringResult(interp);
  pump();

  // The waveforms name the states: the master time bar stands at the
  // trigger, where done rises as the machine enters DONE from RUN.
  view = find_view(frame);
  ASSERT_NE(view, nullptr);
  RECORDING_PAINT_DEVICE device(view->width(), view->height());
  view->render(&device);
  QStringList texts;
  for (const RECORDED_TEXT& text : device.texts())
    texts << text.m_text;
  EXPECT_TRUE(texts.contains(QStringLiteral("DONE"))) << texts.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("RUN"))) << texts.join(QLatin1Char(' ')).toStdString();

  frame->get_host_action(QStringLiteral("LMTQ_SAVE_ACTION"))->trigger();
  pump();
  host.reset();

  // The saved capture: at the trigger the state bits read DONE in the table
  // the dialog made, the sample before RUN.
  KRN_TX_SESSION saved(nullptr, false);
  ASSERT_TRUE(saved.open_session(QFile::encodeName(setup).constData())) << saved.get_last_error();
  KRN_DATA_SESSION* data = saved.get_data_session();
  const KRN_DATA_MNEMONICS_TABLE* table = data->get_mnemonics()->find_table("state_table");
  ASSERT_NE(table, nullptr);
  KRN_DATA_INSTANCE* const instance = saved.get_instance_at(0)->get_data_instance();
  KRN_DATA_SIGNAL_SET* const set = instance->get_active_signal_set();
  KRN_DATA_LOG* const log = instance->get_active_trigger()->get_active_log();
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->is_data_available(true));
  int bit[2] = {-1, -1};
  for (int d = 0; d < set->get_data_wire_width(); ++d)
    for (int b = 0; b < 2; ++b)
      if (set->get_data_wire_at(d)->name == "dut|state[" + std::to_string(b) + "]")
        bit[b] = d;
  ASSERT_GE(bit[0], 0);
  ASSERT_GE(bit[1], 0);
  auto state_at = [&](int sample)
  {
    const std::string pattern = std::string(log->get_bit(bit[1], sample) ? "1" : "0") +
                                (log->get_bit(bit[0], sample) ? "1" : "0");
    const char* symbol = table->get_first_symbol(pattern.c_str());
    return std::string(symbol ? symbol : "?");
  };
  const int position = log->get_data_trigger_position();
  EXPECT_EQ(state_at(position), "DONE");
  EXPECT_EQ(state_at(position - 1), "RUN");
}
