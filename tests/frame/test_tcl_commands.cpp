// The package's commands from a script, in a process that shows analyzer
// frames as a host does: every command with good and bad options, what each
// changes, and the machinery that runs test hooks inside modal dialogs.
#include "frame_fixture.h"

#include "advanced_trigger/canvas/wexa_canvas_rules.h"
#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "frame/wexa_print_as_pdf.h"
#include "frame/wexa_tcl.h"
#include "frame/wexa_tcl_args_auto.h"
#include "frame/wexa_tcl_commands.h"
#include "view/wexa_view.h"
#include "view/wexa_waveform_dialogs.h"

#include <wexa_mnemonic_text.h>

#include <gelvan/glvn_design_database.h>
#include <gelvan/glvn_manager.h>
#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_modal_test.h>
#include <harvek/hrv_prj_ui_mgr.h>
#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_file_dlg.h>
#include <pirnol/msg_location_schema.h>
#include <tirvol/trv_manager.h>
#include <vobrin/ktcl_interp.h>
#include <wendra/tst_regtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPrinter>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A Tcl interpreter with the package, as the host's.
class TCL_COMMAND_TEST : public FRAME_TEST
{
protected:
  static void SetUpTestSuite() { Tcl_FindExecutable(nullptr); }

  void SetUp() override
  {
    m_interp = Tcl_CreateInterp();
    ktcl_set_interpreter(m_interp);
    ASSERT_EQ(Wexa_Init(m_interp), TCL_OK);
  }
  void TearDown() override
  {
    m_others.clear();
    FRAME_TEST::TearDown();
    Tcl_DeleteInterp(m_interp);
  }

  std::pair<int, QString> eval(const QString& script)
  {
    const QByteArray text = script.toUtf8();
    const int code = Tcl_EvalEx(m_interp, text.constData(), text.size(), TCL_EVAL_GLOBAL);
    return {code, ktcl_to_qstring(Tcl_GetStringResult(m_interp))};
  }
  // The script succeeds with an empty result.
  void ok(const QString& script) { EXPECT_EQ(eval(script), std::make_pair(TCL_OK, QString())) << script.toStdString(); }
  void error(const QString& script, const QString& message)
  {
    EXPECT_EQ(eval(script), std::make_pair(TCL_ERROR, message)) << script.toStdString();
  }

  // The editor as the host's main window, on a setup of one node.
  void open_main(const QString& name = QStringLiteral("a.tvk"))
  {
    make_frame(HRV_FW_STATE_MAIN_WINDOW);
    show_frame();
    m_path = write_setup_with_nodes(name, 1);
    ok(QStringLiteral("wexa_open_file -filename {%1}").arg(m_path));
  }
  // One more analyzer frame inside the host, showing a setup.
  WEXA_FRAME_WND* open_other(const QString& name)
  {
    m_others.push_back(std::make_unique<WEXA_FRAME_WND>(&m_info, HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags()));
    WEXA_FRAME_WND* frame = m_others.back().get();
    EXPECT_TRUE(frame->open_file(write_setup_with_nodes(name, 1), false, false, false, true, true));
    pump();
    return frame;
  }
  static int nodes(WEXA_FRAME_WND* frame) { return frame->get_tx_manager()->get_trigger_node_count(-1); }
  static QString node_name(WEXA_FRAME_WND* frame, int row)
  {
    return QString::fromUtf8(frame->get_tx_manager()->get_tx_trigger()->get_node_name(row));
  }
  WEXA_VIEW* view() const { return layout()->get_view(); }
  // A copy of the advanced example, opened on the page of its condition.
  void open_advanced()
  {
    // A dialog no hook works would wait: it is cancelled at once, and the
    // test fails.
    hrv_set_unattended_modal_handler([](QDialog* dialog)
                                     { ADD_FAILURE() << "cancelled: " << dialog->windowTitle().toStdString(); });
    const QString path = wexa_test::temp_path(QStringLiteral("advanced.tvk"));
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QStringLiteral(WEXA_EXAMPLES_DIR "/counter_advanced.tvk"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ok(QStringLiteral("wexa_open_file -filename {%1}").arg(path));
    pump();
    ASSERT_NE(layout()->get_object_widget()->get_objects(), nullptr);
  }
  WEXA_OBJECT* canvas_object(const QString& name) const
  {
    if (QList<WEXA_OBJECT*>* objects = layout()->get_object_widget()->get_objects())
      for (WEXA_OBJECT* object : *objects)
        if (object->get_name() == name)
          return object;
    return nullptr;
  }
  // Where a click hits the block's body, in the canvas's widget pixels.
  QPoint body(const WEXA_OBJECT* object) const
  {
    const int zoom = layout()->get_object_widget()->get_zoom_level();
    const QRect r = object->get_rect();
    const QPoint model(r.left() + 30, r.center().y());
    return QPoint(wexa_canvas_to_widget(model.x(), zoom), wexa_canvas_to_widget(model.y(), zoom));
  }

  Tcl_Interp* m_interp = nullptr;
  QString m_path;
  std::vector<std::unique_ptr<WEXA_FRAME_WND>> m_others;
};

// ---------------------------------------------------------------- every command

TEST_F(TCL_COMMAND_TEST, every_command_gives_its_help_and_refuses_what_it_does_not_take_without_doing_work)
{
  for (int command = 0; command < WEXA_TCL_COMMAND_COUNT; ++command)
  {
    const QString name = QString::fromUtf8(wexa_tcl_command_definition(command).m_name);
    SCOPED_TRACE(name.toStdString());
    // Neither needs a window: the binding answers before any work.
    const std::pair<int, QString> help = eval(name + " -h");
    EXPECT_EQ(help.first, TCL_OK);
    EXPECT_TRUE(help.second.startsWith("usage: " + name)) << help.second.toStdString();
    const std::pair<int, QString> bogus = eval(name + " -bogus 1");
    EXPECT_EQ(bogus.first, TCL_ERROR);
    EXPECT_TRUE(bogus.second.startsWith(name + ": unknown option \"-bogus\"")) << bogus.second.toStdString();
    EXPECT_EQ(eval(name + " word").first, TCL_ERROR);
  }
}

TEST_F(TCL_COMMAND_TEST, a_command_needs_an_analyzer_window_as_the_hosts_main_window)
{
  // No window, and then the host's own main window: errors, never a stop.
  const char* const lines[] = {
      "wexa_show_list_view",
      "wexa_open_file -filename /x.tvk",
      "wexa_on_print_file",
      "wexa_switch_to_advanced_view -combobox_type 3",
      "wexa_test_advanced_menu_actions -action insert -x_coord 1 -y_coord 1",
      "wexa_test_advanced_focus_in",
      "wexa_on_advanced_key_press -keyboard_key I -keyboard_modifier 1",
      "wexa_check_locate_enable",
      "wexa_set_storage_qualifier -type Continuous",
      "wexa_undo_view",
      "wexa_redo_view",
      "wexa_set_active",
      "wexa_delete_all_node_in_view",
      "wexa_test_update_waveform_menu",
  };
  for (const char* line : lines)
  {
    const QString command = QString::fromLatin1(line).section(' ', 0, 0);
    error(line, command + ": the host has no main window to work in");
  }
  HRV_FRAME_WND host(nullptr, HRV_FW_STATE_MAIN_WINDOW, nullptr, Qt::WindowFlags());
  host.get_printer()->setOutputFileName(wexa_test::temp_path(QStringLiteral("host.pdf")));
  for (const char* line : lines)
  {
    const QString command = QString::fromLatin1(line).section(' ', 0, 0);
    // Opening and printing are the host's own commands.
    if (command == "wexa_open_file" || command == "wexa_on_print_file")
      continue;
    error(line, command + ": the host's main window is no logic analyzer window");
  }
  // Without analyzer frames a node to add goes nowhere, which the script is
  // told; a location no frame shows is none of the editor's (nothing happens).
  error("wexa_add_node -filename /x.tvk -nodename n", "wexa_add_node: no logic analyzer window shows /x.tvk");
  ok("wexa_do_locate -schema {-source /x.tvk -object n}");
}

// The editor's window without a document (its file could not be read):
// every command that works on the document says so instead of answering OK.
TEST_F(TCL_COMMAND_TEST, a_command_that_needs_a_document_says_when_none_is_open)
{
  make_frame(HRV_FW_STATE_MAIN_WINDOW);
  show_frame();
  const QString broken = wexa_test::write_temp_file(QStringLiteral("broken.tvk"), "<wexa_setup");
  EXPECT_FALSE(m_frame->open_file(broken, false, false, false, true, true));
  m_frame->get_printer()->setOutputFileName(wexa_test::temp_path(QStringLiteral("out.pdf")));
  for (const char* line : {"wexa_show_list_view", "wexa_on_print_file", "wexa_undo_view", "wexa_redo_view",
                           "wexa_set_active", "wexa_set_storage_qualifier -type Continuous",
                           "wexa_delete_all_node_in_view", "wexa_switch_to_advanced_view -combobox_type 3"})
  {
    const QString command = QString::fromLatin1(line).section(' ', 0, 0);
    error(line, command + ": no document is open in the logic analyzer window");
  }
  EXPECT_FALSE(QFile::exists(wexa_test::temp_path(QStringLiteral("out.pdf"))));
}

// ---------------------------------------------------------------- files

TEST_F(TCL_COMMAND_TEST, open_file_opens_as_the_hosts_open_does_and_says_when_it_cannot)
{
  open_main();
  EXPECT_EQ(m_frame->get_file_path(), m_path);
  EXPECT_EQ(nodes(m_frame.get()), 1);
  // Options may be abbreviated; names keep their non-ASCII letters.
  const QString other = write_setup_with_nodes(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                                                 "e.tvk"),
                                               1);
  ok(QStringLiteral("wexa_open_file -fil {%1}").arg(other));
  EXPECT_EQ(m_frame->get_file_path(), other);
  // A file that cannot be opened says why and leaves the open document,
  // with its unsaved changes, where it was.
  ok(QStringLiteral("wexa_add_node -filename {%1} -nodename added").arg(other));
  ASSERT_EQ(nodes(m_frame.get()), 2);
  const QString missing = wexa_test::temp_path(QStringLiteral("missing.tvk"));
  const QString folder = wexa_test::temp_path(QStringLiteral("folder.tvk"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString broken = wexa_test::write_temp_file(QStringLiteral("broken.tvk"), "<wexa_setup");
  const struct
  {
    QString m_file;
    QString m_message;
  } refused[] = {
      {missing, QStringLiteral("wexa_open_file: cannot open %1: no such file").arg(missing)},
      {folder, QStringLiteral("wexa_open_file: cannot open %1: is a folder").arg(folder)},
      {broken, QStringLiteral("wexa_open_file: cannot open %1: line 1: ").arg(broken)},
  };
  for (const auto& row : refused)
  {
    SCOPED_TRACE(row.m_file.toStdString());
    const std::pair<int, QString> answer = eval(QStringLiteral("wexa_open_file -filename {%1}").arg(row.m_file));
    EXPECT_EQ(answer.first, TCL_ERROR);
    EXPECT_TRUE(answer.second.startsWith(row.m_message)) << answer.second.toStdString();
    EXPECT_EQ(m_frame->get_file_path(), other);
    EXPECT_EQ(nodes(m_frame.get()), 2);
    ok(QStringLiteral("wexa_add_node -filename {%1} -nodename {more}").arg(other));
    ok("wexa_undo_view");
  }
  EXPECT_TRUE(wexa_test::responder().asked().empty());
  // A file that opens: first the question File > Open asks about the
  // changes; Cancel keeps them, No lets them go.
  wexa_test::responder().expect(HRV_MSG_SAVE_MODIFIED, MSG_ANSWER_CANCEL);
  error(QStringLiteral("wexa_open_file -filename {%1}").arg(m_path),
        QStringLiteral("wexa_open_file: cannot open %1: the open document keeps its unsaved changes").arg(m_path));
  EXPECT_EQ(m_frame->get_file_path(), other);
  EXPECT_EQ(nodes(m_frame.get()), 2);
  wexa_test::responder().expect(HRV_MSG_SAVE_MODIFIED, MSG_ANSWER_NO);
  ok(QStringLiteral("wexa_open_file -filename {%1}").arg(m_path));
  EXPECT_EQ(m_frame->get_file_path(), m_path);
  EXPECT_EQ(nodes(m_frame.get()), 1);
  error("wexa_open_file", "wexa_open_file: missing option -filename; usage: wexa_open_file -filename <string>");
}

// A printer that keeps any format, as one with a native printer does:
// print_file's switch to PDF is seen where Qt without a printer ignores it.
struct FORMAT_PRINTER
{
  QPrinter::OutputFormat outputFormat() const { return m_format; }
  void setOutputFormat(QPrinter::OutputFormat format)
  {
    m_format = format;
    ++m_changes;
  }
  QPrinter::OutputFormat m_format = QPrinter::NativeFormat;
  int m_changes = 0;
};

TEST(PRINT_AS_PDF, the_print_sees_pdf_and_the_printer_gets_its_format_back_however_it_ends)
{
  struct ROW
  {
    const char* m_name;
    bool m_printed;
    bool m_throws;
  };
  for (const ROW& row : {ROW{"printed", true, false}, ROW{"failed", false, false}, ROW{"thrown", false, true}})
  {
    SCOPED_TRACE(row.m_name);
    FORMAT_PRINTER printer;
    QPrinter::OutputFormat during = QPrinter::NativeFormat;
    bool result = !row.m_printed;
    try
    {
      result = wexa_print_as_pdf(&printer,
                                 [&]
                                 {
                                   during = printer.outputFormat();
                                   if (row.m_throws)
                                     throw std::runtime_error("out of paper");
                                   return row.m_printed;
                                 });
      EXPECT_FALSE(row.m_throws);
    }
    catch (const std::runtime_error&)
    {
      EXPECT_TRUE(row.m_throws);
    }
    EXPECT_EQ(during, QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    if (!row.m_throws)
    {
      EXPECT_EQ(result, row.m_printed);
    }
  }
  // A printer in PDF already stays so.
  FORMAT_PRINTER pdf;
  pdf.m_format = QPrinter::PdfFormat;
  EXPECT_TRUE(wexa_print_as_pdf(&pdf, [] { return true; }));
  EXPECT_EQ(pdf.outputFormat(), QPrinter::PdfFormat);
}

TEST_F(TCL_COMMAND_TEST, print_file_prints_to_the_hosts_pdf_file_and_leaves_its_printer_as_it_was)
{
  open_main();
  error("wexa_on_print_file", "wexa_on_print_file: the host's printer names no file to print to");
  QPrinter* printer = m_frame->get_printer();
  const QString pdf = wexa_test::temp_path(QStringLiteral("out.pdf"));
  printer->setOutputFileName(pdf);
  // Without a native printer Qt keeps a QPrinter in PDF: the switch and its
  // undoing are seen in PRINT_AS_PDF above.
  const QPrinter::OutputFormat before = printer->outputFormat();
  ok("wexa_on_print_file");
  EXPECT_EQ(printer->outputFormat(), before);
  EXPECT_EQ(printer->outputFileName(), pdf);

  // A print that fails is a Tcl error with the reason, and told in the window.
  const QString folder = wexa_test::temp_path(QStringLiteral("folder.pdf"));
  ASSERT_TRUE(QDir().mkpath(folder));
  printer->setOutputFileName(folder);
  wexa_test::responder().expect(268188, MSG_ANSWER_OK);
  error("wexa_on_print_file", QStringLiteral("wexa_on_print_file: cannot write %1: is a folder").arg(folder));
  EXPECT_EQ(printer->outputFormat(), before);
}

TEST_F(TCL_COMMAND_TEST, show_list_view_writes_the_list_file_or_says_why_not)
{
  open_main();
  const QString list = wexa_test::temp_path(QStringLiteral("list.txt"));
  wexa_test::responder().expect(268027, MSG_ANSWER_OK);
  error(QStringLiteral("wexa_show_list_view -filename {%1}").arg(list),
        "wexa_show_list_view: there is no acquired data to list");
  EXPECT_FALSE(QFile::exists(list));

  KRN_DATA_LOG* log = session()->create_new_log(0);
  ASSERT_TRUE(log->allocate(1, 2));
  KRN_DATA_LOG_WRITER(log).set_bits(0, 0, 2, reinterpret_cast<const unsigned char*>("\x01\x00"));
  KRN_DATA_LOG_WRITER(log).set_connection_status(0, 1);
  log->set_data_available(true);
  manager()->set_view_log(0, log);
  ok(QStringLiteral("wexa_show_list_view -filename {%1}").arg(list));
  EXPECT_EQ(file_bytes(list), QByteArray("Signal Legend:\n\nKey        Signal Name\n\n0        = counter[0]\n\n"
                                         "Data Table:\n\nSignals-> 0 \n\nsample\n\n0         1 \n1         0 \n"));
}

// ---------------------------------------------------------------- nodes

TEST_F(TCL_COMMAND_TEST, add_node_adds_one_node_to_the_frame_that_shows_the_file_as_one_undo_step)
{
  open_main();
  QSignalSpy hints(manager(), &WEXA_TX_MANAGER::updated);
  ok(QStringLiteral("wexa_add_node -filename {%1} -nodename {top|cnt[3]}").arg(m_path));
  ASSERT_EQ(nodes(m_frame.get()), 2);
  EXPECT_EQ(node_name(m_frame.get(), 1), QStringLiteral("top|cnt[3]"));
  // One notice: the document's modified mark, the step's end and the node
  // table's refresh (the JTAG pane, asked nothing by the mark, is left out).
  EXPECT_EQ(hints_of(hints), (HINTS{0x80000000u | 0x4000010u | 0x20000007u}));
  pump();
  EXPECT_EQ(manager()->get_node_count(-1), 2);

  // Only the exact path counts; an empty name adds nothing.
  error(QStringLiteral("wexa_add_node -filename {%1} -nodename other").arg(m_path.toUpper()),
        QStringLiteral("wexa_add_node: no logic analyzer window shows %1").arg(m_path.toUpper()));
  ok(QStringLiteral("wexa_add_node -filename {%1} -nodename {}").arg(m_path));
  EXPECT_EQ(nodes(m_frame.get()), 2);
  // With a compiled design, a name it does not have is refused and adds nothing.
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(
      wexa_test::write_temp_file(QStringLiteral("design.prj"), "[project]\n")));
  auto database = std::make_unique<GLVN_DESIGN_DATABASE>();
  MRV_CMP_ACTION_PT_INSTANCE* netlist = database->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, QStringLiteral("top"));
  netlist->add(QStringLiteral("known"), 0x80000008u);
  GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(database));
  error(QStringLiteral("wexa_add_node -filename {%1} -nodename unknown").arg(m_path),
        "wexa_add_node: the design has no node \"unknown\" (in its pre-synthesis netlist)");
  EXPECT_EQ(nodes(m_frame.get()), 2);
  ok(QStringLiteral("wexa_add_node -filename {%1} -nodename known").arg(m_path));
  EXPECT_EQ(nodes(m_frame.get()), 3);
  ok("wexa_undo_view");
  TRV_MANAGER::get_instance()->close_project();
  // A name the list holds is refused.
  error(QStringLiteral("wexa_add_node -filename {%1} -nodename {top|cnt[3]}").arg(m_path),
        "wexa_add_node: the node \"top|cnt[3]\" cannot be added: the list holds a node of that name, or has no room "
        "for all of its bits");

  ok("wexa_undo_view");
  EXPECT_EQ(nodes(m_frame.get()), 1);
  ok("wexa_redo_view");
  EXPECT_EQ(nodes(m_frame.get()), 2);
  error("wexa_add_node -filename x", "wexa_add_node: missing option -nodename; usage: wexa_add_node -filename <string> "
                                     "-nodename <string>");
}

// Names and paths past their limits are refused at once with the limit: a
// node name at 65536 characters is added, one more character is not; names
// of the other objects stop at 1024; a path longer than the system takes is
// refused before it is looked at.
TEST_F(TCL_COMMAND_TEST, names_and_paths_past_their_limits_are_refused_with_the_limit)
{
  open_main();
  const QString at_limit(KRN_MAX_NODE_NAME_LENGTH, QLatin1Char('n'));
  ok(QStringLiteral("wexa_add_node -filename {%1} -nodename %2").arg(m_path, at_limit));
  EXPECT_EQ(node_name(m_frame.get(), 1), at_limit);
  error(QStringLiteral("wexa_add_node -filename {%1} -nodename %2x").arg(m_path, at_limit),
        "wexa_add_node: the node name is longer than 65536 characters");
  EXPECT_EQ(nodes(m_frame.get()), 2);
  const QString long_name(KRN_MAX_NAME_LENGTH + 1, QLatin1Char('s'));
  for (const char* option : {"signal_set_name", "trigger_name", "log_name"})
  {
    SCOPED_TRACE(option);
    QString what = QString::fromLatin1(option).replace(QLatin1Char('_'), QLatin1Char(' '));
    error(QStringLiteral("wexa_set_active -%1 %2").arg(QString::fromLatin1(option), long_name),
          QStringLiteral("wexa_set_active: the %1 is longer than 1024 characters").arg(what));
  }
  const QString long_path = QStringLiteral("/") + QString(16 << 20, QLatin1Char('p'));
  for (const char* command : {"wexa_open_file", "wexa_show_list_view"})
  {
    SCOPED_TRACE(command);
    error(QStringLiteral("%1 -filename %2").arg(QString::fromLatin1(command), long_path),
          QStringLiteral("%1: the file name is longer than a path may be (4095 bytes)").arg(QString::fromLatin1(command)));
  }
  error(QStringLiteral("wexa_add_node -filename %1 -nodename n").arg(long_path),
        "wexa_add_node: the file name is longer than a path may be (4095 bytes)");
}

TEST_F(TCL_COMMAND_TEST, add_node_stops_at_the_node_limit_and_while_an_acquisition_runs)
{
  open_main();
  KRN_TX_TRIGGER* trigger = manager()->get_tx_trigger();
  for (int i = trigger->get_wire_count(); i < KRN_MAX_NODES - 1; ++i)
    ASSERT_GE(trigger->insert_node(("n" + std::to_string(i)).c_str(), KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false),
              0);
  // The last one that fits, then one past the limit.
  ok(QStringLiteral("wexa_add_node -filename {%1} -nodename last").arg(m_path));
  EXPECT_EQ(trigger->get_wire_count(), 2048);
  error(QStringLiteral("wexa_add_node -filename {%1} -nodename past").arg(m_path),
        "wexa_add_node: the instance holds 2048 nodes, the most it takes");
  EXPECT_EQ(trigger->get_wire_count(), 2048);

  ok("wexa_undo_view");
  manager()->set_instance_acq_state(0, WEXA_ACQ_STATE_STARTED);
  error(QStringLiteral("wexa_add_node -filename {%1} -nodename late").arg(m_path),
        "wexa_add_node: an acquisition of the instance is running");
  EXPECT_EQ(trigger->get_wire_count(), 2047);
}

TEST_F(TCL_COMMAND_TEST, do_locate_adds_each_object_of_the_location_in_order_as_its_own_undo_step)
{
  open_main();
  WEXA_FRAME_WND* other = open_other(QStringLiteral("b.tvk"));
  // The location names the other frame's file.
  ok(QStringLiteral("wexa_do_locate -schema {-source {%1} -object u|a -object {} -object u|b -object u|c}")
         .arg(other->get_file_path()));
  ASSERT_EQ(nodes(other), 4);
  EXPECT_EQ(node_name(other, 1), QStringLiteral("u|a"));
  EXPECT_EQ(node_name(other, 3), QStringLiteral("u|c"));
  EXPECT_EQ(nodes(m_frame.get()), 1);
  KRN_TX_INSTANCE* instance = other->get_tx_manager()->get_tx_instance();
  for (int left = 3; left >= 1; --left)
  {
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(nodes(other), left);
  }
  EXPECT_FALSE(instance->undo());

  // The untitled file: the last analyzer frame opened.
  ok("wexa_do_locate -schema {-source {New Trovik File} -object u|z}");
  EXPECT_EQ(nodes(other), 2);
  // A location of no frame changes nothing.
  ok("wexa_do_locate -schema {-source /nowhere.tvk -object u|y}");

  const struct
  {
    const char* m_schema;
    const char* m_error;
  } bad[] = {
      {"-object u|a", "the location names no -source"},
      {"-source a -source b", "the location names its -source more than once"},
      {"-source a -object", "the location's option \"-object\" needs a value"},
      {"-source a -where x", "unknown option \"-where\" in the location: must be -source or -object"},
      {"-source {a", "unmatched open brace in list"},
  };
  for (const auto& b : bad)
  {
    Tcl_SetVar(m_interp, "schema", b.m_schema, TCL_GLOBAL_ONLY);
    error("wexa_do_locate -schema $schema",
          QStringLiteral("wexa_do_locate: the location cannot be read: %1").arg(b.m_error));
  }
  EXPECT_EQ(nodes(other), 2);
}

// Every node goes in one undo step, and one undo brings them all back, in
// the lock mode the stand-alone editor starts in (trigger conditions only:
// it guards the table's hands, not a script's own command). Where the list
// cannot change (here during an acquisition) the script is told.
TEST_F(TCL_COMMAND_TEST, delete_all_node_in_view_deletes_every_row_in_one_undo_step)
{
  open_main();
  ok(QStringLiteral("wexa_add_node -filename {%1} -nodename b").arg(m_path));
  pump();
  const int before = manager()->get_node_count(-1);
  ASSERT_GE(before, 2);
  ASSERT_EQ(manager()->get_lock_mode(false), WEXA_LOCK_MODE_TRIGGER_CONDITION);
  manager()->set_instance_acq_state(0, WEXA_ACQ_STATE_ACQUIRING_POST_TRIGGER_DATA);
  error("wexa_delete_all_node_in_view",
        "wexa_delete_all_node_in_view: the nodes cannot be deleted now: the Setup page deletes them, outside the "
        "advanced view and the power-up trigger, while the trigger may change");
  EXPECT_EQ(manager()->get_node_count(-1), before);
  EXPECT_FALSE(view()->is_node_selected(0));
  manager()->set_instance_acq_state(0, WEXA_ACQ_STATE_NOT_RUNNING);

  view()->clearFocus();
  ok("wexa_delete_all_node_in_view");
  pump();
  EXPECT_EQ(manager()->get_node_count(-1), 0);
  ok("wexa_undo_view");
  pump();
  EXPECT_EQ(manager()->get_node_count(-1), before);
  // An empty list: nothing to delete, nothing refused.
  ok("wexa_redo_view");
  pump();
  ok("wexa_delete_all_node_in_view");
}

// ---------------------------------------------------------------- setup commands

TEST_F(TCL_COMMAND_TEST, set_storage_qualifier_takes_the_panes_texts_only)
{
  open_main();
  KRN_TX_TRIGGER* trigger = manager()->get_tx_trigger();
  ok("wexa_set_storage_qualifier -type Conditional");
  EXPECT_EQ(trigger->get_storage_qualifier_type(), KRN_SQTYPE_CONDITIONAL);
  ok("wexa_set_storage_qualifier -t {Start/Stop}");
  EXPECT_EQ(trigger->get_storage_qualifier_type(), KRN_SQTYPE_START_STOP);
  const QString choices = "must be \"Continuous\", \"Conditional\", \"Start/Stop\", \"Transitional\", \"State-based\" "
                          "or \"Input port\"";
  error("wexa_set_storage_qualifier", "wexa_set_storage_qualifier: bad storage qualifier type \"\": " + choices);
  error("wexa_set_storage_qualifier -type conditional",
        "wexa_set_storage_qualifier: bad storage qualifier type \"conditional\": " + choices);
  // State-based needs the state-based flow: the user is told, and so is the script.
  wexa_test::responder().expect(268123, MSG_ANSWER_OK);
  error("wexa_set_storage_qualifier -type State-based",
        "wexa_set_storage_qualifier: the storage qualifier cannot be \"State-based\" in this trigger");
  EXPECT_EQ(trigger->get_storage_qualifier_type(), KRN_SQTYPE_START_STOP);
}

TEST_F(TCL_COMMAND_TEST, set_active_chooses_by_name_and_refreshes_the_pages)
{
  open_main();
  QSignalSpy hints(manager(), &WEXA_TX_MANAGER::updated);
  ok("wexa_set_active");
  ASSERT_FALSE(hints.isEmpty());
  EXPECT_EQ(hints_of(hints).back(), 0x20000045u);
  const QString signal_set = QString::fromUtf8(manager()->get_signal_set());
  ok(QStringLiteral("wexa_set_active -signal_set_name {%1}").arg(signal_set));
  // With changes whose undo steps a switch drops, names the instance does
  // not have are refused before the user is asked.
  ok(QStringLiteral("wexa_add_node -filename {%1} -nodename b").arg(m_path));
  const QString trigger = QString::fromUtf8(manager()->get_trigger());
  const std::pair<const char*, QString> refused[] = {
      {"-signal_set_name nothing", QStringLiteral("the instance has no signal set \"nothing\"")},
      {"-trigger_name nothing", QStringLiteral("the signal set \"%1\" has no trigger \"nothing\"").arg(signal_set)},
      {"-log_name nothing", QStringLiteral("the trigger \"%1\" has no log \"nothing\"").arg(trigger)},
  };
  for (const auto& row : refused)
    error(QStringLiteral("wexa_set_active ") + QString::fromLatin1(row.first), "wexa_set_active: " + row.second);
  EXPECT_TRUE(wexa_test::responder().asked().empty());
  // Names it has: asked, and No keeps everything.
  wexa_test::responder().expect(268067, MSG_ANSWER_NO);
  error(QStringLiteral("wexa_set_active -signal_set_name {%1}").arg(signal_set),
        "wexa_set_active: the instance keeps its unsaved changes: its signal set, trigger and log stay as they are");
  EXPECT_EQ(wexa_test::responder().asked().size(), 1u);
  EXPECT_EQ(manager()->get_node_count(-1), 2);
  error("wexa_set_active -l x", "wexa_set_active: ambiguous option \"-l\": could be -log_name or -long_help");
}

TEST_F(TCL_COMMAND_TEST, switch_to_advanced_view_makes_the_combos_level_advanced)
{
  open_main();
  ASSERT_TRUE(manager()->get_tx_trigger()->set_trigger_level_count(2));
  pump();
  ok("wexa_switch_to_advanced_view -combobox_type 4");
  pump();
  EXPECT_EQ(view()->get_advanced_trigger_combo(4)->currentIndex(), 2);
  EXPECT_EQ(view()->get_advanced_trigger_combo(3)->currentIndex(), 0);
  // Combo 4 is the second trigger level's: that level is advanced now.
  EXPECT_TRUE(manager()->is_advanced_trigger(1, -1));
  EXPECT_FALSE(manager()->is_advanced_trigger(0, -1));
  for (const char* number : {"-1", "13"})
    error(QStringLiteral("wexa_switch_to_advanced_view -combobox_type %1").arg(number),
          QStringLiteral("wexa_switch_to_advanced_view: bad level-type combo %1: must be 0 to 12").arg(number));
  error("wexa_switch_to_advanced_view -combobox_type x",
        "wexa_switch_to_advanced_view: bad value \"x\" for option -combobox_type: expected an integer");
  ok("wexa_test_update_waveform_menu");
}

// ---------------------------------------------------------------- test hooks

TEST_F(TCL_COMMAND_TEST, the_canvas_hooks_need_a_condition_that_may_change_and_their_dialogs)
{
  open_main();
  // The Setup page: the canvas shows no condition.
  const QString none = QStringLiteral("the advanced-trigger canvas shows no condition: show an advanced trigger or "
                                      "storage qualifier page");
  error("wexa_find -direction 1 -find_string x", "wexa_find: " + none);
  error("wexa_on_property_dialog -x_coord 10 -y_coord 20", "wexa_on_property_dialog: " + none);
  error("wexa_dlg_trigger_property_dialog", "wexa_dlg_trigger_property_dialog: no Object Properties dialog is open");
  error("wexa_dlg_trigger_property_dialog_insert",
        "wexa_dlg_trigger_property_dialog_insert: no Object Properties dialog is open");
  // Their options still count.
  error("wexa_on_mnemonic_dialog -table_name T", "wexa_on_mnemonic_dialog: missing option -action; usage: "
                                                 "wexa_on_mnemonic_dialog -action <string> ?-entry_mnemonic <string>? "
                                                 "?-entry_radix <string>? ?-entry_row <string>? ?-entry_value "
                                                 "<string>? ?-import_filename <string>? ?-table_name <string>? "
                                                 "?-table_width <string>?");
  error("wexa_on_property_dialog -x_coord a -y_coord 1",
        "wexa_on_property_dialog: bad value \"a\" for option -x_coord: expected an integer");
  EXPECT_EQ(eval("wexa_dlg_trigger_property_dialog_accept"), std::make_pair(TCL_OK, QStringLiteral("1")));

  // On the advanced example's page, while the instance acquires: read-only.
  open_advanced();
  const int instance = manager()->get_current_instance_index();
  manager()->set_instance_acq_state(instance, WEXA_ACQ_STATE_STARTED);
  const QString read_only = QStringLiteral("the condition on the canvas cannot change now: its pattern is disabled or "
                                           "the instance acquires");
  error("wexa_find -direction 1 -find_string x", "wexa_find: " + read_only);
  error("wexa_on_property_dialog -x_coord 10 -y_coord 20", "wexa_on_property_dialog: " + read_only);
  manager()->set_instance_acq_state(instance, WEXA_ACQ_STATE_IDLE);
}

// wexa_find opens the canvas's Find dialog with its fixed options; the hook
// inside runs the dialog's test run: Find Next twice in the dialog (the one
// match, then past the end and, on Yes, from the start), then the canvas's
// Find Next after it (past the end again, and on Yes from the start).
TEST_F(TCL_COMMAND_TEST, find_runs_the_find_dialogs_test_run_on_the_canvas)
{
  open_main();
  open_advanced();
  WEXA_OBJECT_WIDGET* const canvas = layout()->get_object_widget();
  WEXA_OBJECT* const state = canvas_object(QStringLiteral("dut|state[0]"));
  ASSERT_NE(state, nullptr);
  canvas->select_only(nullptr);
  tst_set_regtest_mode(true);
  wexa_test::responder().expect(268079, MSG_ANSWER_YES);
  wexa_test::responder().expect(268079, MSG_ANSWER_YES);
  ok("wexa_find -direction 2 -find_string {state[0]}");
  EXPECT_EQ(wexa_test::responder().get_pending_count(), 0u);
  EXPECT_EQ(canvas->get_selected_object_count(), 1);
  EXPECT_EQ(canvas->get_selected_object(), state);
  const WEXA_FIND_OPTIONS* options = canvas->get_find_options();
  EXPECT_EQ(options->m_text, QStringLiteral("state[0]"));
  EXPECT_EQ(options->m_direction, QStringLiteral("Down"));
  EXPECT_EQ(hrv_get_prepared_modal_dlg_command(), QString());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Up (1), and a text found nowhere: each of the three searches asks once,
  // and Yes finds nothing from the other end either.
  for (int i = 0; i < 3; ++i)
    wexa_test::responder().expect(268078, MSG_ANSWER_YES);
  ok("wexa_find -direction 1 -find_string nowhere");
  EXPECT_EQ(wexa_test::responder().get_pending_count(), 0u);
  EXPECT_EQ(options->m_direction, QStringLiteral("Up"));
  EXPECT_EQ(canvas->get_selected_object(), state);
}

// Object Properties from a double-click on a block: the hook inside types
// the alias, chooses the type where it may change and works the Parameters
// tab, and the dialog's OK makes one undo step. Insert's hook names the new
// block and gives it the first type.
TEST_F(TCL_COMMAND_TEST, the_property_hooks_work_the_object_properties_dialog)
{
  open_main();
  open_advanced();
  WEXA_OBJECT_WIDGET* const canvas = layout()->get_object_widget();
  QList<WEXA_OBJECT*>* const objects = canvas->get_objects();
  ASSERT_NE(objects, nullptr);
  const int count = objects->size();
  WEXA_OBJECT* const state = canvas_object(QStringLiteral("dut|state[0]"));
  WEXA_OBJECT* const result = WEXA_OBJECT_LIST::find_result_object(objects);
  ASSERT_NE(state, nullptr);
  ASSERT_NE(result, nullptr);
  tst_set_regtest_mode(true);
  const int index = canvas->get_undo_index();
  // The example's lock mode lets conditions change, not blocks' types: the
  // node's alias typed, its type as it was.
  ASSERT_EQ(manager()->get_lock_mode(false), WEXA_LOCK_MODE_TRIGGER_CONDITION);
  ok(QStringLiteral("wexa_on_property_dialog -x_coord %1 -y_coord %2").arg(body(state).x()).arg(body(state).y()));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(state->get_alias(), QStringLiteral("test"));
  EXPECT_EQ(state->get_type(), WEXA_TYPE_NODE);
  EXPECT_EQ(canvas->get_undo_index(), index + 1);
  // Allowing all changes, the fourth type of the list; never the result's.
  manager()->set_lock_mode(WEXA_LOCK_MODE_ALL, false);
  ok(QStringLiteral("wexa_on_property_dialog -x_coord %1 -y_coord %2").arg(body(state).x()).arg(body(state).y()));
  EXPECT_EQ(state->get_type(), WEXA_TYPE_BUS_VALUE);
  EXPECT_EQ(canvas->get_undo_index(), index + 2);
  ok(QStringLiteral("wexa_on_property_dialog -x_coord %1 -y_coord %2").arg(body(result).x()).arg(body(result).y()));
  EXPECT_EQ(result->get_alias(), QStringLiteral("test"));
  EXPECT_EQ(result->get_type(), WEXA_TYPE_RESULT);
  EXPECT_EQ(canvas->get_undo_index(), index + 3);

  // Insert (the key I) on the selected block: a new block, named by the hook.
  ASSERT_NE(canvas_object(QStringLiteral("dut|count[0]")), nullptr);
  canvas->select_only(canvas_object(QStringLiteral("dut|count[0]")));
  ok("wexa_on_advanced_key_press -keyboard_key I -keyboard_modifier 1");
  EXPECT_EQ(objects->size(), count + 1);
  WEXA_OBJECT* inserted = nullptr;
  for (WEXA_OBJECT* object : *objects)
    if (object->get_type() == WEXA_TYPE_DETECTOR && object->get_alias() == QStringLiteral("test"))
      inserted = object;
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(canvas->get_undo_index(), index + 4);
}

// Each chain of Mnemonic Table Setup from the script, the hooks inside
// running in test mode; each OK is one undo step.
TEST_F(TCL_COMMAND_TEST, the_mnemonic_hooks_work_the_dialogs_they_run_inside)
{
  open_main();
  WEXA_WAVEFORM_DIALOGS dialogs;
  wexa_set_view_dialogs(&dialogs);
  struct CASE
  {
    const char* m_line;
    const char* m_dialog;
  };
  const CASE outside[] = {
      {"wexa_dlg_trigger_add_table_dialog -table_name T", "Mnemonic Table Setup"},
      {"wexa_dlg_trigger_add_table_dialog_accept -table_width 8", "Add Table"},
      {"wexa_dlg_trigger_add_entry_dialog -entry_radix 2", "Mnemonic Table Setup"},
      {"wexa_dlg_trigger_add_entry_dialog_accept -entry_value 3", "value entry"},
      {"wexa_dlg_trigger_file_dialog -import_filename x", "Mnemonic Table Setup"},
      {"wexa_dlg_trigger_import_dialog_accept", "Import Table"},
      {"wexa_dlg_trigger_delete_table", "Mnemonic Table Setup"},
      {"wexa_dlg_trigger_delete_entry -entry_row 1", "Mnemonic Table Setup"},
      {"wexa_dlg_trigger_find_dialog", "Find"},
  };
  for (const CASE& c : outside)
  {
    const QString command = QString::fromLatin1(c.m_line).section(' ', 0, 0);
    error(c.m_line, command + QStringLiteral(": no %1 dialog is open").arg(c.m_dialog));
  }

  tst_set_regtest_mode(true);
  const QString other = write_setup(QStringLiteral("other.tvk"), 1,
                                    [](KRN_TX_SESSION& session)
                                    {
                                      KRN_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
                                      ASSERT_TRUE(tables->create_table("ext", 3)->add_entry("E", "111"));
                                    });
  const KRN_DATA_MNEMONICS* tables = manager()->get_user_mnemonic_tables();
  struct STEP
  {
    QString m_line;
    QStringList m_tables;
  };
  const STEP steps[] = {
      {"wexa_on_mnemonic_dialog -action {add table} -table_name Opcodes -table_width { 8}",
       {"Opcodes : width = 8/8:"}},
      // 10 in the dialog's first radix (unsigned), then the third radix item.
      {"wexa_on_mnemonic_dialog -action {add entry} -entry_value 10 -entry_radix 2 -entry_mnemonic TEN",
       {"Opcodes : width = 8/8: 00001010=TEN"}},
      {"wexa_on_mnemonic_dialog -action {add entry} -entry_value 7 -entry_radix 0 -entry_mnemonic SEVEN",
       {"Opcodes : width = 8/8: 00000111=SEVEN 00001010=TEN"}},
      // The last radix item, ASCII, keeps the bits too.
      {"wexa_on_mnemonic_dialog -action {add entry} -entry_value 65 -entry_radix 6 -entry_mnemonic A",
       {"Opcodes : width = 8/8: 00000111=SEVEN 00001010=TEN 01000001=A"}},
      {QStringLiteral("wexa_on_mnemonic_dialog -action {import file} -import_filename {%1}").arg(other),
       {"Opcodes : width = 8/8: 00000111=SEVEN 00001010=TEN 01000001=A", "ext/3: 111=E"}},
      {"wexa_on_mnemonic_dialog -action {delete entry} -entry_row 1",
       {"Opcodes : width = 8/8: 00000111=SEVEN 01000001=A", "ext/3: 111=E"}},
      {"wexa_on_mnemonic_dialog -action {delete table}", {"ext/3: 111=E"}},
  };
  int undo_steps = 0;
  for (const STEP& step : steps)
  {
    ok(step.m_line);
    EXPECT_EQ(wexa_mnemonic_tables_text(tables), step.m_tables) << step.m_line.toStdString();
    // Each changed the document in one undo step.
    ASSERT_TRUE(manager()->get_tx_instance()->is_undo_available());
    ++undo_steps;
  }
  // One past the last radix item: the hook inside fails, the dialog is
  // cancelled, and neither the tables nor the undo steps change.
  ok("wexa_on_mnemonic_dialog -action {add entry} -entry_value 2 -entry_radix 7 -entry_mnemonic TWO");
  EXPECT_EQ(wexa_mnemonic_tables_text(tables), QStringList{"ext/3: 111=E"});
  for (int i = 0; i < undo_steps; ++i)
    ASSERT_TRUE(manager()->get_tx_instance()->undo()) << i;
  EXPECT_TRUE(wexa_mnemonic_tables_text(tables).isEmpty());
  EXPECT_FALSE(manager()->get_tx_instance()->is_undo_available());

  // An -action the chains do not know announces nothing: the dialog still
  // opens, and a host without a user cancels it at once.
  QStringList cancelled;
  hrv_set_unattended_modal_handler([&](QDialog* dialog) { cancelled << dialog->windowTitle(); });
  ok("wexa_on_mnemonic_dialog -action {Add Table} -table_name T -table_width 8");
  EXPECT_EQ(cancelled, QStringList{"Mnemonic Table Setup"});
  EXPECT_TRUE(wexa_mnemonic_tables_text(tables).isEmpty());
}

// Find's test run inside the node table's Find dialog: twice the dialog's
// Find Next, then the dialog goes.
TEST_F(TCL_COMMAND_TEST, the_find_hook_runs_the_dialogs_test_run)
{
  open_main();
  WEXA_WAVEFORM_DIALOGS dialogs;
  wexa_set_view_dialogs(&dialogs);
  tst_set_regtest_mode(true);
  view()->get_find_state()->m_text = QStringLiteral("counter");
  hrv_prepare_for_modal_dlg_if_in_test(wexa_tcl_announced_command("wexa_dlg_trigger_find_dialog", {}), 1000);
  // The one node, found, then the question at the end (the default answer).
  wexa_test::responder().expect(268079, MSG_ANSWER_NO);
  view()->on_edit_find();
  EXPECT_TRUE(view()->is_node_selected(0));
  EXPECT_EQ(hrv_get_prepared_modal_dlg_command(), QString());
}

TEST_F(TCL_COMMAND_TEST, canvas_hooks_send_their_events_and_announce_the_hook_of_the_dialog_they_open)
{
  open_main();
  tst_set_regtest_mode(true);
  struct CASE
  {
    const char* m_key;
    unsigned m_modifier;
    const char* m_announced;
  };
  const CASE keys[] = {
      {"Enter", 1, "wexa_dlg_trigger_property_dialog_accept"},
      {"Enter", 2, ""},
      {"I", 3, "wexa_dlg_trigger_property_dialog_insert"},
      {"A", 9, "wexa_dlg_trigger_property_dialog_insert"},
      {"D", 1, ""},
      {"X", 1, ""},
  };
  for (const CASE& k : keys)
  {
    ok(QStringLiteral("wexa_on_advanced_key_press -keyboard_key %1 -keyboard_modifier %2")
           .arg(k.m_key)
           .arg(k.m_modifier));
    EXPECT_EQ(hrv_get_prepared_modal_dlg_command(), QString::fromLatin1(k.m_announced)) << k.m_key;
  }
  // The script's next command takes back an announcement no dialog took.
  ok("wexa_test_advanced_focus_in");
  EXPECT_EQ(hrv_get_prepared_modal_dlg_command(), QString());
  error("wexa_on_advanced_key_press -keyboard_key I -keyboard_modifier -1",
        "wexa_on_advanced_key_press: bad value \"-1\" for option -keyboard_modifier: expected an unsigned integer");

  // Menu actions by name: the action fires after the canvas's press.
  QSignalSpy append(manager()->get_action(static_cast<LMTQ_ACTION_ENUM>(7)), &QAction::triggered);
  QSignalSpy properties(manager()->get_action(static_cast<LMTQ_ACTION_ENUM>(15)), &QAction::triggered);
  manager()->get_action(static_cast<LMTQ_ACTION_ENUM>(7))->setEnabled(true);
  manager()->get_action(static_cast<LMTQ_ACTION_ENUM>(15))->setEnabled(true);
  ok("wexa_test_advanced_menu_actions -action append -x_coord 30 -y_coord 40");
  EXPECT_EQ(append.count(), 1);
  EXPECT_EQ(hrv_get_prepared_modal_dlg_command(), QStringLiteral("wexa_dlg_trigger_property_dialog_insert"));
  EXPECT_EQ(layout()->get_object_widget()->get_mouse_press_point(), QPoint(30, 40));
  ok("wexa_test_advanced_menu_actions -action properties -x_coord 1 -y_coord 2");
  EXPECT_EQ(properties.count(), 1);
  EXPECT_EQ(hrv_get_prepared_modal_dlg_command(), QStringLiteral("wexa_dlg_trigger_property_dialog_accept"));
  error("wexa_test_advanced_menu_actions -action Properties -x_coord 1 -y_coord 2",
        "wexa_test_advanced_menu_actions: bad action \"Properties\": must be \"arrange all objects\", \"detach\", "
        "\"insert\", \"remove\", \"append\", \"move up\", \"move down\", \"expand\", \"collapse\" or \"properties\"");
}

namespace
{

// A host that shows design files, as the design suite does.
class DESIGN_FILE_HOST : public HRV_HOST
{
public:
  bool can_locate_to_design_file() override { return true; }
};

}  // namespace

// The answer is the Locate enabler's: enabled for a node of the open
// project's design, disabled for one it does not hold.
TEST_F(TCL_COMMAND_TEST, check_locate_enable_tells_the_debug_channel)
{
  DESIGN_FILE_HOST host;
  HRV_HOST* const previous = hrv_set_host(&host);
  HRV_PRJ_UI_MGR project;
  project.set_project(true, QStringLiteral("top"));
  HRV_PRJ_UI_MGR::set_prj_ui_mgr(&project);
  open_main();
  pump();
  static QStringList lines;
  auto answer = [&]
  {
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("WEXA.debug=true"));
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines << text; });
    ok("wexa_check_locate_enable");
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules(QString());
    return lines.join('|');
  };
  auto design = [](const char* node)
  {
    auto database = std::make_unique<GLVN_DESIGN_DATABASE>();
    database->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, QStringLiteral("top"))->add(node, MRV_FLAG_TAPPABLE);
    GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(database));
  };
  design("counter[0]");
  EXPECT_EQ(answer(), QStringLiteral("[WEXA:2] locate enabled"));
  EXPECT_TRUE(view()->is_node_selected(0));
  design("other");
  EXPECT_EQ(answer(), QStringLiteral("[WEXA:2] locate disabled"));
  HRV_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
  hrv_set_host(previous);
}

TEST_F(TCL_COMMAND_TEST, the_file_dialog_hook_fills_the_open_file_dialog)
{
  open_main();
  error("wexa_dlg_trigger_file_dialog_accept -import_filename x.txt",
        "wexa_dlg_trigger_file_dialog_accept: no file dialog is open");
  tst_set_regtest_mode(true);
  LMTQ_FILE_DLG dialog(m_frame.get());
  std::pair<int, QString> answer;
  QString field;
  QString announced;
  QTimer::singleShot(0, &dialog,
                     [&]
                     {
                       answer = eval(QString::fromUtf8("wexa_dlg_trigger_file_dialog_accept -import_filename "
                                                       "{t\xc3\xa4"
                                                       "ble [x].txt}"));
                       field = dialog.findChild<QLineEdit*>()->text();
                       announced = hrv_get_prepared_modal_dlg_command();
                       dialog.reject();
                     });
  dialog.exec();
  EXPECT_EQ(answer, std::make_pair(TCL_OK, QStringLiteral("1")));
  EXPECT_EQ(field, QString::fromUtf8("t\xc3\xa4"
                                     "ble [x].txt"));
  EXPECT_EQ(announced, QStringLiteral("wexa_dlg_trigger_import_dialog_accept"));
}

TEST_F(TCL_COMMAND_TEST, the_time_bar_and_time_unit_hooks_fill_their_dialogs_inside_them)
{
  open_main();
  error("wexa_dlg_trigger_time_units_dialog -time 1 -time_unit_index 0",
        "wexa_dlg_trigger_time_units_dialog: no Time Units dialog is open");
  error("wexa_dlg_trigger_insert_time_bar_dialog -sample_number 1",
        "wexa_dlg_trigger_insert_time_bar_dialog: no Insert Time Bar dialog is open");
  WEXA_WAVEFORM_DIALOGS dialogs;
  wexa_set_view_dialogs(&dialogs);
  tst_set_regtest_mode(true);
  // By sample number: the bar stands 5 samples after the trigger (sample 0).
  ok("wexa_on_insert_time_bar_dialog -sample_number 5");
  ASSERT_EQ(view()->get_time_bar_count(), 1);
  EXPECT_EQ(view()->get_time_bar(0), 5);

  // A unit the list does not hold (it holds 0 to 5): the hook inside fails,
  // the dialog is cancelled and nothing changes.
  QAction* time_units = manager()->get_action(LMTQ_TIME_UNITS_ACTION);
  for (const char* index : {"6", "-1", "9"})
  {
    SCOPED_TRACE(index);
    ok(QStringLiteral("wexa_on_time_units_dialog -time 2.5 -time_unit_index %1").arg(QLatin1String(index)));
    view()->on_update_time_units();
    EXPECT_FALSE(time_units->isChecked());
  }
  // The last unit, MHz, is taken.
  ok("wexa_on_time_units_dialog -time 2.5 -time_unit_index 5");
  view()->on_update_time_units();
  EXPECT_TRUE(time_units->isChecked());
  ok("wexa_on_time_units_dialog -time 2.5 -time_unit_index 0");
  view()->on_update_time_units();
  EXPECT_TRUE(time_units->isChecked());

  // With time units the bar is given as a time, in the units' dialog.
  ok("wexa_on_insert_time_bar_dialog -time 25 -time_unit_index 0");
  ASSERT_EQ(view()->get_time_bar_count(), 2);
  EXPECT_EQ(view()->get_time_bar(1), 10);
}

// ---------------------------------------------------------------- announcing and running hooks

TEST(TCL_ANNOUNCED_COMMAND, each_value_reaches_the_hook_as_given)
{
  Tcl_Interp* interp = Tcl_CreateInterp();
  const QString nasty = QString::fromUtf8("a\"b [set x 1] $y \\n {c \xc3\xbc");
  const QString line = wexa_tcl_announced_command("wexa_dlg_trigger_add_table_dialog_accept",
                                                  {{"table_name", nasty}, {"table_width", QString()}});
  int count = 0;
  const char** words = nullptr;
  const QByteArray text = line.toUtf8();
  ASSERT_EQ(Tcl_SplitList(interp, text.constData(), &count, &words), TCL_OK) << text.constData();
  ASSERT_EQ(count, 5);
  EXPECT_STREQ(words[0], "wexa_dlg_trigger_add_table_dialog_accept");
  EXPECT_STREQ(words[1], "-table_name");
  EXPECT_EQ(QString::fromUtf8(words[2]), nasty);
  EXPECT_STREQ(words[3], "-table_width");
  EXPECT_STREQ(words[4], "");
  Tcl_Free(reinterpret_cast<char*>(words));
  // Run as a script: nothing in it is substituted.
  Tcl_SetVar(interp, "x", "0", 0);
  ASSERT_EQ(
      Tcl_Eval(interp, ("proc wexa_dlg_trigger_add_table_dialog_accept {args} {return $args}\n" + text).constData()),
      TCL_OK);
  EXPECT_STREQ(Tcl_GetVar(interp, "x", 0), "0");
  EXPECT_EQ(wexa_tcl_announced_command("wexa_dlg_trigger_delete_table", {}), "wexa_dlg_trigger_delete_table");
  Tcl_DeleteInterp(interp);
}

TEST_F(TCL_COMMAND_TEST, an_announced_command_runs_inside_the_next_modal_dialog_in_test_mode_only)
{
  // Outside test mode nothing is announced.
  hrv_prepare_for_modal_dlg_if_in_test(QStringLiteral("set ::ran outside"), 10);
  EXPECT_EQ(hrv_get_prepared_modal_dlg_command(), QString());

  tst_set_regtest_mode(true);
  Tcl_SetResult(m_interp, const_cast<char*>("outer result"), TCL_VOLATILE);
  hrv_prepare_for_modal_dlg_if_in_test(QStringLiteral("set ::ran {inside [the] dialog}"), 10);
  QDialog dialog;
  dialog.setModal(true);
  // The hook succeeds: the dialog is accepted, as its OK would.
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_STREQ(Tcl_GetVar(m_interp, "::ran", TCL_GLOBAL_ONLY), "inside [the] dialog");
  EXPECT_STREQ(Tcl_GetStringResult(m_interp), "outer result");
  EXPECT_EQ(hrv_get_prepared_modal_dlg_command(), QString());
  // A hook that fails cancels it.
  hrv_prepare_for_modal_dlg_if_in_test(QStringLiteral("error {no such field}"), 10);
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  // A dialog that refuses its OK is cancelled once the time is up.
  class STUBBORN : public QDialog
  {
  public:
    void accept() override {}
  } stubborn;
  stubborn.setModal(true);
  hrv_prepare_for_modal_dlg_if_in_test(QStringLiteral("set ::ran again"), 10);
  EXPECT_EQ(stubborn.exec(), QDialog::Rejected);
  EXPECT_STREQ(Tcl_GetVar(m_interp, "::ran", TCL_GLOBAL_ONLY), "again");
}

}  // namespace
