#include "host/wexa_host.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_tcl.h"
#include "panes/wexa_control_cmd_ela_int.h"
#include "panes/wexa_update_state_event.h"

#include <bralin/brl_file_name.h>
#include <bralin/brl_file_rules.h>
#include <gelvan/glvn_manager.h>
#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_modal_test.h>
#include <harvek/hrv_menu.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmt_clsid.h>
#include <lumtor/lmtq_action.h>
#include <lumtor/lmtq_file_dlg.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <morvik/mrv_instance_name.h>
#include <quolsa/qls_control.h>
#include <quolsa/qls_sim_chain.h>
#include <tirvol/trv_manager.h>
#include <vobrin/ktcl_interp.h>
#include <wendra/tst_regtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPrinter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{

// The untitled document's name, as the suite calls it.
const char* const UNTITLED_NAME = "New Trovik File";
// Rounds of the event loop the window gets to settle before a screenshot.
constexpr int SETTLE_ROUNDS = 5;
// The largest script file run (a script is text a person writes).
constexpr qint64 MAX_SCRIPT_SIZE = qint64(64) << 20;
// The message window's title and its latest lines: the editor's window takes
// the rest of the height.
constexpr int MESSAGE_WINDOW_HEIGHT = 60;

QString kind_text(MSG_KIND kind)
{
  switch (kind)
  {
  case MSG_KIND::E:
    return QStringLiteral("Error");
  case MSG_KIND::W:
    return QStringLiteral("Warning");
  default:
    return QStringLiteral("Info");
  }
}

QIcon kind_icon(MSG_KIND kind)
{
  const QStyle::StandardPixmap pixmap = kind == MSG_KIND::E   ? QStyle::SP_MessageBoxCritical
                                        : kind == MSG_KIND::W ? QStyle::SP_MessageBoxWarning
                                                              : QStyle::SP_MessageBoxInformation;
  return QApplication::style()->standardIcon(pixmap);
}

// Written by its length: a text may hold a NUL (Tcl's error texts can).
void print_line(MSG_KIND kind, const QString& text, int depth)
{
  const QByteArray line =
      "wexa_host: " + QByteArray(2 * depth, ' ') + kind_text(kind).toLower().toUtf8() + ": " + text.toUtf8() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

// The library file that holds the editor (this program is linked with it).
QString library_path()
{
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&Wexa_Init), &info) == 0 || info.dli_fname == nullptr)
    return QString();
  return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

// Whether a user can answer a box: the offscreen and minimal platforms show
// windows on no display.
bool has_user()
{
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The message handler that was installed before ours.
QtMessageHandler previous_message_handler = nullptr;

bool is_displayless_platform()
{
  const QString platform = QGuiApplication::instance() ? QGuiApplication::platformName()
                                                       : QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
  return platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal"));
}

void filter_message(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (type != QtFatalMsg && is_displayless_platform() &&
      (message.startsWith(QLatin1String("This plugin does not support ")) ||
       message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
    return;
  if (previous_message_handler)
  {
    previous_message_handler(type, context, message);
    return;
  }
  const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

}  // namespace

bool wexa_host_is_test_mode_value(const QString& value)
{
  const QString v = value.trimmed().toLower();
  return v == QLatin1String("1") || v == QLatin1String("on") || v == QLatin1String("yes") || v == QLatin1String("true");
}

namespace
{

// A Tcl word for a path: internal text is UTF-8.
QByteArray tcl_text(const QString& text) { return text.toUtf8(); }

// Runs a script file. Tcl names files by UTF-8 text, which cannot hold a
// name whose bytes are not UTF-8: such a file is read here, and its text
// run as Tcl would read it (in the system encoding).
int eval_script_file(Tcl_Interp* interp, const QString& path)
{
  // Read here in every case, so that a FIFO or a device is never waited on
  // (the rule for every reader).
  QByteArray bytes;
  QString reason;
  if (!brl_read_file(path, MAX_SCRIPT_SIZE, &bytes, &reason))
  {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("couldn't read file \"%s\": %s", brl_display_name(path).toUtf8().constData(),
                                           reason.toUtf8().constData()));
    return TCL_ERROR;
  }
  if (QFile::encodeName(path) == tcl_text(path))
    return Tcl_EvalFile(interp, tcl_text(path).constData());
  Tcl_DString text;
  Tcl_ExternalToUtfDString(nullptr, bytes.constData(), bytes.size(), &text);
  const int code = Tcl_EvalEx(interp, Tcl_DStringValue(&text), Tcl_DStringLength(&text), TCL_EVAL_GLOBAL);
  Tcl_DStringFree(&text);
  return code;
}

// How an acquisition that the chain ended with a JTAG error sub-code ended
// (the sub-codes of the simulated analyzer, docs/simulated-analyzer.md).
QString wexa_host_jtag_error_text(unsigned sub_code)
{
  static const char* const reasons[] = {
      "the analyzer's version differs",
      "there is no JTAG hardware",
      "the JTAG hardware changed, or the device's dump cannot be read",
      "the JTAG hardware is busy",
      "the device is not programmed with this instance: compile the design with it, or program the device",
      "JTAG communication failed",
      "the device's programming is incompatible",
      "the analyzer's version does not match",
  };
  const QString reason = sub_code >= 1 && sub_code <= 8 ? QString::fromLatin1(reasons[sub_code - 1])
                                                         : QStringLiteral("an unknown JTAG error");
  return QStringLiteral("JTAG error %1: %2").arg(sub_code).arg(reason);
}

// The instance a status callback reports for. The callback's class is the
// editor's own and not exported, so its type cannot be checked here (the
// undefined-behaviour sanitizer's check needs its type information); the
// event that carries it is made by the editor for its instance pane only.
__attribute__((no_sanitize("vptr"))) int sender_instance(const WEXA_CONTROL_CMD_ELA_INT* sender)
{
  return sender->m_instance;
}

}  // namespace

// ---------------------------------------------------------------- command line

void wexa_host_install_message_filter() { previous_message_handler = qInstallMessageHandler(filter_message); }

QString wexa_host_usage()
{
  return QStringLiteral("Usage: wexa_host [options] [setup-file.tvk ...]\n"
                        "\n"
                        "A stand-in host for the logic analyzer editor. It loads libpxd_wexa.so as the\n"
                        "Tcl package ::zelmora::wexa 1.0 and opens each setup file in an editor frame.\n"
                        "By default it acts as the design suite: the frames are documents inside the\n"
                        "host's main window (lock mode 2, all changes allowed), and Processing > Start\n"
                        "Compilation (and the editor's recompile question) compiles the project's\n"
                        "enabled setup file into the simulated design.\n"
                        "\n"
                        "Options:\n"
                        "  --script FILE      run the Tcl script FILE once the setup files are open;\n"
                        "                     may be given more than once. The host quits when its\n"
                        "                     scripts are done, with status 1 if one failed.\n"
                        "  --screenshot FILE  save a PNG image of the window once it has settled,\n"
                        "                     then quit.\n"
                        "  --project FILE     open the project FILE (its device, compiled design and\n"
                        "                     simulated JTAG chain) before the setup files.\n"
                        "  --printer-file FILE  the host's printer prints to the PDF file FILE.\n"
                        "  --editor-main      run the editor frame as the main window (stand-alone);\n"
                        "                     takes at most one setup file.\n"
                        "  --test-mode        the host's test mode (also WEXA_TEST_MODE=1): a dialog a\n"
                        "                     script opens runs the test hook announced for it\n"
                        "                     (docs/tcl-commands.md, GUI test hooks).\n"
                        "  -h, --help         show this text.\n"
                        "\n"
                        "The host's own Tcl commands, beside the editor's (docs/tcl-commands.md); each\n"
                        "works in both modes, on the frame opened last:\n"
                        "  host::trigger_action NAME     what a click on the action does (NAME is its\n"
                        "                                object name, as LMTQ_RUN_ANALYSIS_ACTION); fails\n"
                        "                                when it is disabled or posted an error message.\n"
                        "  host::is_action_enabled NAME  1 when the action can be used now, else 0.\n"
                        "  host::wait MS                 runs the window's events for MS milliseconds.\n"
                        "  host::errors                  the error messages shown so far, oldest first.\n"
                        "  host::wait_for_capture ?MS?   waits (at most MS ms, default 60000) until the\n"
                        "                                acquisition ends; answers the instances that\n"
                        "                                gave data, or fails with the reason.\n"
                        "Most of the editor's own commands work on the main window and so need\n"
                        "--editor-main; wexa_add_node and wexa_do_locate work in both modes.\n"
                        "\n"
                        "QT_QPA_PLATFORM picks the Qt platform. Without a display (DISPLAY and\n"
                        "WAYLAND_DISPLAY unset) and with no platform named, a run with --script or\n"
                        "--screenshot draws off screen (the offscreen platform) and says so. Without\n"
                        "a display no one can answer a question: each gets its default answer at\n"
                        "once, and both are written to the messages and to stderr; a dialog that no\n"
                        "test hook works is cancelled at once, with an error message.\n");
}

WEXA_HOST_PARSE wexa_host_parse_arguments(const QStringList& arguments, WEXA_HOST_OPTIONS* options, QString* error)
{
  *options = WEXA_HOST_OPTIONS();
  bool options_end = false;
  for (int i = 0; i < arguments.size(); ++i)
  {
    const QString& argument = arguments.at(i);
    if (options_end || !argument.startsWith('-') || argument == QLatin1String("-"))
    {
      options->m_setup_files << argument;
      continue;
    }
    if (argument == QLatin1String("--"))
    {
      options_end = true;
      continue;
    }
    if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
      return WEXA_HOST_PARSE::HELP;
    if (argument == QLatin1String("--editor-main"))
    {
      options->m_editor_main = true;
      continue;
    }
    if (argument == QLatin1String("--test-mode"))
    {
      options->m_test_mode = true;
      continue;
    }
    // Options with a file: "--script FILE" or "--script=FILE".
    const QString name = argument.section('=', 0, 0);
    if (name != QLatin1String("--script") && name != QLatin1String("--screenshot") &&
        name != QLatin1String("--project") && name != QLatin1String("--printer-file"))
    {
      *error = QStringLiteral("unknown option \"%1\"").arg(argument);
      return WEXA_HOST_PARSE::BAD;
    }
    QString value;
    if (argument.contains('='))
      value = argument.section('=', 1);
    else if (i + 1 < arguments.size())
      value = arguments.at(++i);
    if (value.isEmpty())
    {
      *error = QStringLiteral("%1 needs a file name").arg(name);
      return WEXA_HOST_PARSE::BAD;
    }
    if (name == QLatin1String("--script"))
    {
      options->m_scripts << value;
      continue;
    }
    // The other options with a file are given once.
    QString* const once = name == QLatin1String("--project")        ? &options->m_project
                          : name == QLatin1String("--printer-file") ? &options->m_printer_file
                                                                    : &options->m_screenshot;
    if (!once->isEmpty())
    {
      *error = QStringLiteral("%1 is given more than once").arg(name);
      return WEXA_HOST_PARSE::BAD;
    }
    *once = value;
  }
  if (options->m_editor_main && options->m_setup_files.size() > 1)
  {
    *error = QStringLiteral("--editor-main opens at most one setup file");
    return WEXA_HOST_PARSE::BAD;
  }
  return WEXA_HOST_PARSE::RUN;
}

// ---------------------------------------------------------------- message window

WEXA_HOST_MESSAGE_WINDOW::WEXA_HOST_MESSAGE_WINDOW(QWidget* parent)
    : QDockWidget(tr("Messages"), parent), m_list(new QTreeWidget(this))
{
  setObjectName(QStringLiteral("wexa_host_messages"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  m_list->setHeaderHidden(true);
  m_list->setRootIsDecorated(false);
  // As low as two lines, so that the window can give the editor its height.
  m_list->setMinimumHeight(2 * m_list->fontMetrics().height() + 2 * m_list->frameWidth());
  setWidget(m_list);
}

void WEXA_HOST_MESSAGE_WINDOW::on_post(const MSG_RECORD& record)
{
  // A message and its sub-messages, each as a line under its parent.
  const std::function<void(const MSG_RECORD&, QTreeWidgetItem*, int)> add_record =
      [&](const MSG_RECORD& r, QTreeWidgetItem* parent, int depth)
  {
    // Paths keep bytes that are not UTF-8; they are shown readably.
    QString text = brl_display_name(r.m_text);
    if (r.m_number != 0)
      text += QStringLiteral(" (%1)").arg(r.m_number);
    auto* item = new QTreeWidgetItem(QStringList(QStringLiteral("%1: %2").arg(kind_text(r.m_kind), text)));
    item->setIcon(0, kind_icon(r.m_kind));
    if (parent != nullptr)
      parent->addChild(item);
    else
      m_list->addTopLevelItem(item);
    print_line(r.m_kind, text, depth);
    for (const MSG_RECORD& sub : r.m_items)
      add_record(sub, item, depth + 1);
    item->setExpanded(true);
    m_list->scrollToItem(item);
  };
  m_list->setRootIsDecorated(m_list->rootIsDecorated() || !record.m_items.empty());
  add_record(record, nullptr, 0);
  QStringList items;
  for (const MSG_RECORD& item : record.m_items)
    items << brl_display_name(item.m_text);
  const QString text = brl_display_name(record.m_text);
  m_posted.append({record.m_kind, items.isEmpty() ? text : text + QStringLiteral(": ") + items.join(QStringLiteral("; "))});
}

QStringList WEXA_HOST_MESSAGE_WINDOW::get_texts_since(int count, const QList<MSG_KIND>& kinds) const
{
  QStringList texts;
  for (int i = std::max(0, count); i < m_posted.size(); ++i)
  {
    if (kinds.isEmpty() || kinds.contains(m_posted.at(i).first))
      texts << m_posted.at(i).second;
  }
  return texts;
}

void WEXA_HOST_MESSAGE_WINDOW::add(MSG_KIND kind, const QString& text)
{
  MSG_RECORD record;
  record.m_kind = kind;
  record.m_text = text;
  on_post(record);
}

// ---------------------------------------------------------------- host

WEXA_HOST::WEXA_HOST(const WEXA_HOST_OPTIONS& options)
    : m_options(options), m_suite([this](MSG_KIND kind, const QString& text) { report(kind, text); }),
      m_frame_info(LMT_CLSID_WEX_DEFAULT_DOC, QString::fromUtf8(UNTITLED_NAME))
{
  // The frames ask this host for its compilation flow.
  m_previous_host = hrv_set_host(&m_suite);
  m_main_window = new QMainWindow;
  m_main_window->setWindowTitle(tr("wexa host"));
  m_main_window->resize(1280, 800);
  // The documents, one tab each; one document needs no tab of its own (the
  // window's title names it), so the editor gets the whole height.
  m_documents = new QTabWidget(m_main_window);
  m_documents->setObjectName(QStringLiteral("wexa_host_documents"));
  m_documents->setDocumentMode(true);
  m_documents->setTabBarAutoHide(true);
  connect(m_documents, &QTabWidget::currentChanged, this, &WEXA_HOST::update_titles);
  m_main_window->setCentralWidget(m_documents);
  m_messages = new WEXA_HOST_MESSAGE_WINDOW(m_main_window);
  m_main_window->addDockWidget(Qt::BottomDockWidgetArea, m_messages);
  m_main_window->resizeDocks({m_messages.data()}, {MESSAGE_WINDOW_HEIGHT}, Qt::Vertical);
  build_menus();
  msg_set_sink(m_messages);
  // Nothing would answer a box: questions get their default answer at once,
  // and the question and the answer go to the message window (and stderr).
  if (!has_user())
    msg_set_responder(msg_unattended_responder());
  // In test mode the editor's test hooks work the dialogs a script opens.
  if (m_options.m_test_mode || wexa_host_is_test_mode_value(qEnvironmentVariable("WEXA_TEST_MODE")))
    tst_set_regtest_mode(true);
  // Nothing would answer a dialog either: one that no test hook works is
  // cancelled at once, and said so.
  if (!has_user())
    hrv_set_unattended_modal_handler(
        [this](QDialog* dialog)
        {
          const QString title = dialog->windowTitle().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                                : dialog->windowTitle();
          report(MSG_KIND::E,
                 tst_is_regtest_mode()
                     ? QStringLiteral("The dialog \"%1\" was cancelled: no user can answer it without a display, "
                                      "and no test hook was announced for it")
                           .arg(title)
                     : QStringLiteral("The dialog \"%1\" was cancelled: no user can answer it without a display "
                                      "(in test mode, --test-mode or WEXA_TEST_MODE=1, the editor's test hooks "
                                      "work its dialogs)")
                           .arg(title));
        });

  m_tcl_timer.setInterval(20);
  connect(&m_tcl_timer, &QTimer::timeout, this, &WEXA_HOST::service_tcl);
  // Acquisition statuses, wherever they go in the process; the main
  // window's closing.
  qApp->installEventFilter(this);
}

bool WEXA_HOST::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == WEXA_UPDATE_STATE_EVENT::TYPE)
  {
    // The instance manager pane of some frame is told a status: remember
    // the data-ready ones and how each acquisition ended.
    const auto* update = static_cast<const WEXA_UPDATE_STATE_EVENT*>(event);
    HRV_FRAME_WND* frame = nullptr;
    for (QObject* object = watched; object != nullptr && frame == nullptr; object = object->parent())
      frame = qobject_cast<HRV_FRAME_WND*>(object);
    if (frame != nullptr && update->m_sender != nullptr)
    {
      const int instance = sender_instance(update->m_sender);
      WEXA_HOST_CAPTURE_WATCH& watch = m_capture_watch[frame];
      const unsigned word = update->m_state & WEXA_ACQ_STATE_MASK;
      if (word == WEXA_ACQ_STATE_DATA_READY && update->m_log != nullptr)
        watch.m_data_ready.insert(instance);
      else if (word == WEXA_ACQ_STATE_NOT_RUNNING)
        watch.m_endings[instance] = QStringLiteral("it was stopped before its trigger");
      else if (word == WEXA_ACQ_STATE_JTAG_ERROR)
        watch.m_endings[instance] = wexa_host_jtag_error_text(update->m_argument);
    }
    return false;
  }
  if (event->type() == QEvent::Close && watched == shown_window())
  {
    // Nothing is lost when the window closes: each frame may save first.
    for (HRV_FRAME_WND* frame : get_frames())
    {
      if (!frame->save_modified(true))
      {
        event->ignore();
        return true;
      }
    }
  }
  return false;
}

WEXA_HOST_CAPTURE_WATCH WEXA_HOST::take_capture_watch(HRV_FRAME_WND* frame)
{
  return m_capture_watch.take(frame);
}

WEXA_HOST::~WEXA_HOST()
{
  qApp->removeEventFilter(this);
  m_tcl_timer.stop();
  if (msg_get_sink() == m_messages.data())
    msg_set_sink(nullptr);
  if (msg_get_responder() == msg_unattended_responder())
    msg_set_responder(nullptr);
  hrv_set_unattended_modal_handler(nullptr);
  // What is still posted is delivered before the frames go: a widget that
  // goes with events pending takes them out of the queue itself, a scan of
  // the whole queue for each, which with the widgets of many instances costs
  // far more than delivering them once.
  QCoreApplication::sendPostedEvents();
  // The host owns its frames; they go while the interpreter still exists.
  for (const QPointer<HRV_FRAME_WND>& frame : m_frames)
    delete frame.data();
  delete m_main_window;
  if (m_interp != nullptr)
  {
    ktcl_set_interpreter(nullptr);
    Tcl_DeleteInterp(m_interp);
  }
  if (hrv_get_host() == &m_suite)
    hrv_set_host(m_previous_host);
  if (HRV_PRJ_UI_MGR::get_prj_ui_mgr() == &m_project_ui)
    HRV_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
}

void WEXA_HOST::report(MSG_KIND kind, const QString& text)
{
  if (kind == MSG_KIND::E)
    m_status = 1;
  if (m_messages != nullptr)
    m_messages->add(kind, text);
  else
    print_line(kind, text, 0);
}

bool WEXA_HOST::start_tcl()
{
  m_interp = Tcl_CreateInterp();
  if (Tcl_Init(m_interp) != TCL_OK)
  {
    report(MSG_KIND::E, QStringLiteral("Tcl cannot start: %1").arg(ktcl_to_qstring(Tcl_GetStringResult(m_interp))));
    return false;
  }
  ktcl_set_interpreter(m_interp);
  register_commands();
  return true;
}

bool WEXA_HOST::open_project()
{
  // The suite's JTAG server works the simulated chain on a timer.
  QLS_CONTROL::set_driver(QLS_DRIVER_TIMER);
  if (m_options.m_project.isEmpty())
    return true;
  QString error;
  const QString path = QFileInfo(m_options.m_project).absoluteFilePath();
  if (!TRV_MANAGER::get_instance()->open_project(path, &error))
  {
    report(MSG_KIND::E, QStringLiteral("Cannot open the project %1: %2").arg(path, error));
    return false;
  }
  if (!QLS_SIM_CHAIN::get_chain()->load_project(&error))
  {
    report(MSG_KIND::E, QStringLiteral("Cannot read the JTAG chain of the project: %1").arg(error));
    return false;
  }
  // The project's top-level entity, as the suite names it: the compiled
  // design's root (its unit, or its name when the design gives none).
  QString top;
  GLVN_MANAGER* const lender = GLVN_MANAGER::get_glvn_manager(0);
  MRV_CMP_ACTION_PT_INSTANCE* design = lender->get_mrv_cmp_action_pt_instance("wexa_host", MRV_NETLIST_PRE_SYNTHESIS);
  if (design != nullptr)
  {
    if (const MRV_INSTANCE_NAME* root = design->get_m_rooted_at())
      top = root->get_unit_name().isEmpty() ? root->get_name() : root->get_unit_name();
    lender->unget_mrv_cmp_action_pt_instance(&design, "wexa_host");
  }
  m_project_ui.set_project(true, top);
  HRV_PRJ_UI_MGR::set_prj_ui_mgr(&m_project_ui);
  report(MSG_KIND::I, QStringLiteral("Opened the project %1").arg(path));
  return true;
}

namespace
{

// The action of that object name in the active frame (its menus, tool bars
// and buttons); null when it has none.
QAction* find_frame_action(const WEXA_HOST& host, const QString& name)
{
  const QList<HRV_FRAME_WND*> frames = host.get_frames();
  if (frames.isEmpty())
    return nullptr;
  QWidget* frame = frames.last();
  QList<QWidget*> widgets = frame->findChildren<QWidget*>();
  widgets.prepend(frame);
  for (QWidget* widget : widgets)
  {
    QList<QAction*> actions = widget->actions();
    if (QToolButton* button = qobject_cast<QToolButton*>(widget))
      actions << button->defaultAction();
    for (QAction* action : actions)
    {
      if (action && action->objectName() == name)
        return action;
    }
  }
  return nullptr;
}

int action_command(ClientData data, Tcl_Interp* interp, int argc, const char** argv, bool trigger)
{
  if (argc != 2)
  {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("wrong # args: should be \"%s action_name\"", argv[0]));
    return TCL_ERROR;
  }
  QAction* action = find_frame_action(*static_cast<WEXA_HOST*>(data), QString::fromUtf8(argv[1]));
  if (!action)
  {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("no action \"%s\" in the active frame", argv[1]));
    return TCL_ERROR;
  }
  if (!trigger)
  {
    // As when the user opens a menu that holds it: the menu's enablers run first.
    for (QMenu* menu : static_cast<WEXA_HOST*>(data)->get_frames().last()->findChildren<QMenu*>())
    {
      if (menu->actions().contains(action))
        Q_EMIT menu->aboutToShow();
    }
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(action->isEnabled()));
    return TCL_OK;
  }
  if (!action->isEnabled())
  {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("the action \"%s\" is disabled", argv[1]));
    return TCL_ERROR;
  }
  // What the action posts tells how it went: an error message fails the command.
  WEXA_HOST* const host = static_cast<WEXA_HOST*>(data);
  WEXA_HOST_MESSAGE_WINDOW* const messages = host->get_messages();
  const int posted = messages != nullptr ? messages->get_count() : 0;
  action->trigger();
  if (messages == nullptr)
    return TCL_OK;
  host->set_last_action_messages(messages->get_texts_since(posted, {MSG_KIND::E, MSG_KIND::W}));
  const QStringList errors = messages->get_texts_since(posted, {MSG_KIND::E});
  if (errors.isEmpty())
    return TCL_OK;
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("the action \"%s\" failed: %s", argv[1],
                                         errors.join(QStringLiteral("; ")).toUtf8().constData()));
  return TCL_ERROR;
}

// host::wait_for_capture ?MS?: waits until the active frame's acquisition
// has ended, then answers the instances that gave data since the last wait.
int wait_for_capture_command(ClientData data, Tcl_Interp* interp, int argc, const char** argv)
{
  int bound = 60000;
  if (argc > 2 || (argc == 2 && (Tcl_GetInt(interp, argv[1], &bound) != TCL_OK || bound < 0 || bound > 600000)))
  {
    Tcl_ResetResult(interp);
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("usage: %s ?milliseconds? (0 to 600000, default 60000)", argv[0]));
    return TCL_ERROR;
  }
  WEXA_HOST* const host = static_cast<WEXA_HOST*>(data);
  const QList<HRV_FRAME_WND*> frames = host->get_frames();
  WEXA_TX_MANAGER* const manager = frames.isEmpty() ? nullptr : wexa_host_frame_manager(frames.last());
  KRN_TX_SESSION* const session = manager != nullptr ? manager->get_tx_session() : nullptr;
  if (session == nullptr)
  {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("no logic analyzer document is open", -1));
    return TCL_ERROR;
  }
  auto acquiring = [&]()
  {
    for (int i = 0; i < session->get_num_instances(); ++i)
    {
      if (!wexa_is_acq_state_idle(manager->get_acq_state(i)))
        return true;
    }
    return false;
  };
  WEXA_HOST_MESSAGE_WINDOW* const messages = host->get_messages();
  const int posted = messages != nullptr ? messages->get_count() : 0;
  QElapsedTimer clock;
  clock.start();
  while (acquiring() && clock.elapsed() < bound)
  {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (acquiring())
  {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("no capture within %d ms: the acquisition still runs", bound));
    return TCL_ERROR;
  }
  // The last statuses are handled by now: the events of this turn are done.
  QCoreApplication::sendPostedEvents();
  const WEXA_HOST_CAPTURE_WATCH watch = host->take_capture_watch(frames.last());
  auto name_of = [&](int i)
  {
    const KRN_TX_INSTANCE* instance = session->get_instance_at(i);
    return instance != nullptr ? QString::fromUtf8(instance->get_name()) : QStringLiteral("#%1").arg(i);
  };
  if (!watch.m_data_ready.isEmpty())
  {
    QList<int> ready = watch.m_data_ready.values();
    std::sort(ready.begin(), ready.end());
    Tcl_Obj* const result = Tcl_NewListObj(0, nullptr);
    for (int i : ready)
      Tcl_ListObjAppendElement(interp, result, Tcl_NewStringObj(name_of(i).toUtf8().constData(), -1));
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
  }
  QStringList endings;
  for (auto it = watch.m_endings.begin(); it != watch.m_endings.end(); ++it)
    endings << QStringLiteral("instance \"%1\": %2").arg(name_of(it.key()), it.value());
  // The errors the run posted meanwhile say more (a device's data that
  // cannot be read, for one).
  if (messages != nullptr)
    endings << messages->get_texts_since(posted, {MSG_KIND::E});
  const QString reason =
      !endings.isEmpty()
          ? QStringLiteral("the acquisition ended without data: %1").arg(endings.join(QStringLiteral("; ")))
          : QStringLiteral("no acquisition was started") +
                (host->get_last_action_messages().isEmpty()
                     ? QString()
                     : QStringLiteral(": ") + host->get_last_action_messages().join(QStringLiteral("; ")));
  Tcl_SetObjResult(interp, Tcl_NewStringObj(reason.toUtf8().constData(), -1));
  return TCL_ERROR;
}

}  // namespace

void WEXA_HOST::register_commands()
{
  // In a namespace of the host's own, apart from the editor's commands.
  Tcl_CreateNamespace(m_interp, "::host", nullptr, nullptr);
  // host::trigger_action NAME: what a click on the action does.
  Tcl_CreateCommand(
      m_interp, "::host::trigger_action",
      [](ClientData data, Tcl_Interp* interp, int argc, const char** argv)
      { return action_command(data, interp, argc, argv, true); },
      this, nullptr);
  // host::is_action_enabled NAME: 1 when the action can be used now.
  Tcl_CreateCommand(
      m_interp, "::host::is_action_enabled",
      [](ClientData data, Tcl_Interp* interp, int argc, const char** argv)
      { return action_command(data, interp, argc, argv, false); },
      this, nullptr);
  // host::wait_for_capture ?MS?: the end of the acquisition, and its data.
  Tcl_CreateCommand(m_interp, "::host::wait_for_capture", wait_for_capture_command, this, nullptr);
  // host::errors: the error messages the message window has shown, oldest
  // first.
  Tcl_CreateCommand(
      m_interp, "::host::errors",
      [](ClientData data, Tcl_Interp* interp, int argc, const char** argv)
      {
        if (argc != 1)
        {
          Tcl_SetObjResult(interp, Tcl_ObjPrintf("wrong # args: should be \"%s\"", argv[0]));
          return TCL_ERROR;
        }
        Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
        const WEXA_HOST* host = static_cast<WEXA_HOST*>(data);
        if (host->m_messages != nullptr)
        {
          for (const QString& error : host->m_messages->get_errors())
          {
            const QByteArray text = tcl_text(error);
            Tcl_ListObjAppendElement(interp, list, Tcl_NewStringObj(text.constData(), text.size()));
          }
        }
        Tcl_SetObjResult(interp, list);
        return TCL_OK;
      },
      this, nullptr);
  // host::wait MS: the window's events for that long (0 to 60000 ms).
  Tcl_CreateCommand(
      m_interp, "::host::wait",
      [](ClientData, Tcl_Interp* interp, int argc, const char** argv)
      {
        int ms = -1;
        if (argc != 2 || Tcl_GetInt(interp, argv[1], &ms) != TCL_OK || ms < 0 || ms > 60000)
        {
          Tcl_ResetResult(interp);
          Tcl_SetObjResult(interp, Tcl_ObjPrintf("usage: %s milliseconds (0 to 60000)", argv[0]));
          return TCL_ERROR;
        }
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return TCL_OK;
      },
      nullptr, nullptr);
}

bool WEXA_HOST::load_package()
{
  // The package index beside the library loads it with
  // `load libpxd_wexa.so Wexa`, which runs Wexa_Init for this interpreter.
  m_library_path = library_path();
  const QString directory = QFileInfo(m_library_path).absolutePath();
  Tcl_SetVar2(m_interp, "auto_path", nullptr, tcl_text(directory).constData(),
              TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
  const char* const version = Tcl_PkgRequire(m_interp, WEXA_TCL_PACKAGE, WEXA_TCL_VERSION, 0);
  if (version == nullptr)
  {
    report(MSG_KIND::E, QStringLiteral("Cannot load the package %1 %2 from %3: %4")
                            .arg(QString::fromUtf8(WEXA_TCL_PACKAGE), QString::fromUtf8(WEXA_TCL_VERSION), directory,
                                 ktcl_to_qstring(Tcl_GetStringResult(m_interp))));
    return false;
  }
  report(MSG_KIND::I, QStringLiteral("Package %1 %2 loaded from %3")
                          .arg(QString::fromUtf8(WEXA_TCL_PACKAGE), QString::fromUtf8(version), m_library_path));
  return true;
}

void WEXA_HOST::build_menus()
{
  // Also without a document the host can make one or open a file.
  QAction* const new_action = lmtq_create_action(LMTQ_NEW_ACTION, m_main_window);
  QAction* const open_action = lmtq_create_action(LMTQ_OPEN_ACTION, m_main_window);
  QAction* const exit_action = lmtq_create_action(LMTQ_EXIT_ACTION, m_main_window);
  new_action->setShortcut(QKeySequence::New);
  open_action->setShortcut(QKeySequence::Open);
  exit_action->setShortcut(QKeySequence::Quit);
  for (QAction* action : {new_action, open_action, exit_action})
    action->setEnabled(true);
  connect(new_action, &QAction::triggered, this, &WEXA_HOST::on_new_action);
  connect(open_action, &QAction::triggered, this, &WEXA_HOST::on_open_action);
  connect(exit_action, &QAction::triggered, m_main_window, &QWidget::close);

  QMenu* const file = m_main_window->menuBar()->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("wexa_host_file_menu"));
  file->addAction(new_action);
  file->addAction(open_action);
  file->addSeparator();
  file->addAction(exit_action);
  QToolBar* const toolbar = m_main_window->addToolBar(tr("File"));
  toolbar->setObjectName(QStringLiteral("wexa_host_file_toolbar"));
  toolbar->addAction(new_action);
  toolbar->addAction(open_action);
  m_menu_bar = m_main_window->menuBar();
  m_tool_bar = toolbar;
}

void WEXA_HOST::update_host_bars()
{
  bool shown_frames = false;
  for (HRV_FRAME_WND* frame : get_frames())
    shown_frames = shown_frames || !frame->is_main_window();
  m_menu_bar->setVisible(!shown_frames);
  m_tool_bar->setVisible(!shown_frames);
}

QList<HRV_FRAME_WND*> WEXA_HOST::get_frames() const
{
  QList<HRV_FRAME_WND*> frames;
  for (const QPointer<HRV_FRAME_WND>& frame : m_frames)
  {
    if (frame != nullptr)
      frames << frame.data();
  }
  return frames;
}

void WEXA_HOST::on_new_action()
{
  HRV_FRAME_WND* const frame = create_frame(HRV_FW_STATE_ATTACHED);
  if (frame != nullptr && !frame->new_file())
  {
    report(MSG_KIND::E, QStringLiteral("The editor could not make a new document"));
    remove_frame(frame);
  }
}

void WEXA_HOST::on_open_action()
{
  LMTQ_FILE_DLG dialog(m_main_window);
  dialog.setWindowTitle(tr("Open File"));
  dialog.setNameFilters(lmtq_create_filter(LMTQ_FILE_TYPE_SETUP, tr("All Files (*)"), -1).split(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted)
    return;
  for (const QString& file : dialog.get_selected_files())
  {
    // A file a frame shows already is shown there.
    if (HRV_FRAME_WND* const shown = HRV_FRAME_MGR::get_frame_mgr()->find_frame_wnd(file))
    {
      if (m_documents->indexOf(shown) >= 0)
        m_documents->setCurrentWidget(shown);
      continue;
    }
    open_setup_file(file, nullptr);
  }
}

HRV_FRAME_WND* WEXA_HOST::create_frame(HRV_FW_STATE_ENUM state)
{
  HRV_FRAME_WND* const frame = pxd_wexa_create_frame_wnd(state, &m_frame_info);
  if (frame == nullptr)
  {
    report(MSG_KIND::E, QStringLiteral("The editor could not make a frame window"));
    return nullptr;
  }
  m_frames << frame;
  if (!m_options.m_printer_file.isEmpty())
    frame->get_printer()->setOutputFileName(QFileInfo(m_options.m_printer_file).absoluteFilePath());
  // Processing > Start Compilation: the host's compilation flow, while a
  // project is open.
  if (QAction* const compile = frame->get_menu()->get_analysis_run_action())
  {
    compile->setEnabled(TRV_MANAGER::get_instance()->is_project_open());
    connect(compile, &QAction::triggered, this, [this]() { m_suite.compile(); });
  }
  // The frame's File > Exit leaves the host, as the suite's does.
  if (QAction* const exit = frame->get_host_action(QStringLiteral("LMTQ_EXIT_ACTION")))
  {
    if (state != HRV_FW_STATE_MAIN_WINDOW)
    {
      exit->disconnect(frame);
      connect(exit, &QAction::triggered, m_main_window, &QWidget::close);
    }
  }
  // View > Messages shows the host's message window.
  connect(frame, &HRV_FRAME_WND::message_window_requested, this,
          [this]()
          {
            if (m_messages == nullptr)
              return;
            m_messages->show();
            m_messages->raise();
          });
  connect(frame, &QObject::destroyed, this,
          [this, frame]()
          {
            m_capture_watch.remove(frame);
            QTimer::singleShot(0, this, &WEXA_HOST::update_host_bars);
          });
  if (state == HRV_FW_STATE_MAIN_WINDOW)
  {
    // The host's message window moves into the editor's main window.
    frame->resize(1280, 800);
    frame->addDockWidget(Qt::BottomDockWidgetArea, m_messages);
    frame->resizeDocks({m_messages.data()}, {MESSAGE_WINDOW_HEIGHT}, Qt::Vertical);
  }
  else
  {
    m_documents->addTab(frame, QString());
    m_documents->setCurrentWidget(frame);
    connect(frame, &QWidget::windowTitleChanged, this, &WEXA_HOST::update_titles);
    connect(frame, &HRV_FRAME_WND::modified, this, &WEXA_HOST::update_titles);
    update_titles();
  }
  update_host_bars();
  return frame;
}

void WEXA_HOST::update_titles()
{
  // A frame's title marks where the modified mark goes with "[*]".
  auto title_of = [](const QWidget* frame)
  {
    QString title = frame->windowTitle();
    return title.replace(QStringLiteral("[*]"), frame->isWindowModified() ? QStringLiteral("*") : QString());
  };
  for (int i = 0; i < m_documents->count(); ++i)
    m_documents->setTabText(i, title_of(m_documents->widget(i)));
  const QWidget* const current = m_documents->currentWidget();
  m_main_window->setWindowTitle(current != nullptr ? tr("%1 - wexa host").arg(title_of(current)) : tr("wexa host"));
}

void WEXA_HOST::remove_frame(HRV_FRAME_WND* frame)
{
  m_frames.removeAll(frame);
  delete frame;  // its tab goes with it
  update_host_bars();
  update_titles();
}

void WEXA_HOST::open_setup_files()
{
  if (!m_options.m_editor_main)
  {
    for (const QString& file : m_options.m_setup_files)
      open_setup_file(file, nullptr);
    return;
  }
  // The editor's frame is the window, with or without a document; without
  // a file it starts with a new one, which Save makes into a file.
  HRV_FRAME_WND* const frame = create_frame(HRV_FW_STATE_MAIN_WINDOW);
  if (frame == nullptr)
    return;
  if (m_options.m_setup_files.isEmpty())
    frame->new_file();
  else
    open_setup_file(m_options.m_setup_files.first(), frame);
}

bool WEXA_HOST::open_setup_file(const QString& file, HRV_FRAME_WND* frame)
{
  const QString path = QFileInfo(file).absoluteFilePath();
  // The words of the rule for every reader ("is a folder", "is not a
  // regular file"); the reader itself never waits on either.
  const QString refusal = brl_check_readable(path);
  if (!refusal.isEmpty())
  {
    report(MSG_KIND::E, QStringLiteral("Cannot open %1: %2").arg(path, refusal));
    return false;
  }
  HRV_FRAME_WND* const target = frame != nullptr ? frame : create_frame(HRV_FW_STATE_ATTACHED);
  if (target == nullptr)
    return false;
  // As the host's Open command does: the frame shows the file's path and title.
  if (target->open_file(path, false, false, false, true, true))
  {
    report(MSG_KIND::I, QStringLiteral("Opened %1").arg(path));
    return true;
  }
  // The reader's reason is in the messages already.
  report(MSG_KIND::E, QStringLiteral("Cannot open %1").arg(path));
  if (frame == nullptr)
    remove_frame(target);
  return false;
}

QWidget* WEXA_HOST::shown_window() const
{
  if (m_options.m_editor_main && !m_frames.isEmpty() && m_frames.first() != nullptr)
    return m_frames.first();
  return m_main_window;
}

bool WEXA_HOST::start()
{
  const bool started = start_tcl() && load_package() && open_project();
  if (started)
    open_setup_files();
  shown_window()->show();
  m_tcl_timer.start();
  return started;
}

int WEXA_HOST::run()
{
  start();
  QTimer::singleShot(0, this, &WEXA_HOST::on_started);
  QApplication::exec();
  return m_status;
}

void WEXA_HOST::on_started()
{
  for (const QString& script : m_options.m_scripts)
  {
    if (m_interp == nullptr)
      break;
    const QString path = QFileInfo(script).absoluteFilePath();
    if (eval_script_file(m_interp, path) != TCL_OK)
    {
      const char* const trace = Tcl_GetVar(m_interp, "errorInfo", TCL_GLOBAL_ONLY);
      report(MSG_KIND::E, QStringLiteral("Script %1 failed: %2")
                              .arg(path, ktcl_to_qstring(trace != nullptr ? trace : Tcl_GetStringResult(m_interp))));
    }
    else
      report(MSG_KIND::I, QStringLiteral("Script %1 done").arg(path));
  }
  if (!m_options.m_screenshot.isEmpty())
    take_screenshot();
  else if (!m_options.m_scripts.isEmpty())
    QApplication::exit(m_status);
}

void WEXA_HOST::take_screenshot()
{
  // Queued updates and zero-time timers (layout sizes, pane refreshes) get
  // a few rounds of the loop before the window is drawn.
  auto rounds = std::make_shared<int>(SETTLE_ROUNDS);
  auto settle = std::make_shared<std::function<void()>>();
  *settle = [this, rounds, settle]()
  {
    if (--*rounds > 0)
    {
      QTimer::singleShot(0, this, *settle);
      return;
    }
    const QString path = QFileInfo(m_options.m_screenshot).absoluteFilePath();
    // Written as every file is: beside it and renamed, what is not a
    // regular file refused.
    BRL_SAVE_DEVICE file;
    if (file.open_file(path) && shown_window()->grab().save(&file, "PNG") && file.commit())
      std::printf("wexa_host: screenshot written to %s\n", brl_display_name(path).toUtf8().constData());
    else
      report(MSG_KIND::E, QStringLiteral("Cannot write the screenshot %1: %2")
                              .arg(path, file.get_reason().isEmpty() ? QStringLiteral("the picture cannot be made")
                                                                     : file.get_reason()));
    *settle = nullptr;  // breaks the cycle of the shared pointers
    QApplication::exit(m_status);
  };
  QTimer::singleShot(0, this, *settle);
}

void WEXA_HOST::service_tcl()
{
  // Tcl's timers, idle callbacks and file events, a bounded number per tick.
  for (int i = 0; i < 1000 && Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0; ++i)
  {
  }
}
