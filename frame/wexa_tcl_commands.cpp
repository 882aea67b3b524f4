// The script commands that serve the suite's other tools and scripts:
// locate and add nodes, open, print and list files, choose the active signal
// set, trigger and log, set the storage qualifier, undo, redo, delete every
// node, and the view's two test commands.
#include "frame/wexa_tcl_commands.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_layout_widget.h"
#include "frame/wexa_named_slots.h"
#include "frame/wexa_print_as_pdf.h"
#include "frame/wexa_tcl_args_auto.h"
#include "frame/wexa_tcl_call.h"
#include "view/wexa_view.h"

#include <bralin/brl_file_rules.h>
#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_frame_wnd.h>
#include <harvek/hrv_menu.h>
#include <kernov/krn_data.h>
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>
#include <lumtor/lmt_clsid.h>
#include <lumtor/lmtq_locate_menu.h>
#include <pirnol/msg_debug.h>
#include <pirnol/msg_location_schema.h>
#include <vobrin/ktcl_interp.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTabWidget>

namespace
{

// The texts -type of wexa_set_storage_qualifier takes.
const char* const STORAGE_QUALIFIER_TYPES[] = {"Continuous",   "Conditional", "Start/Stop",
                                               "Transitional", "State-based", "Input port"};

QString storage_qualifier_choices()
{
  QString text;
  const int count = static_cast<int>(sizeof STORAGE_QUALIFIER_TYPES / sizeof STORAGE_QUALIFIER_TYPES[0]);
  for (int i = 0; i < count; ++i)
  {
    if (i > 0)
      text += i + 1 == count ? QStringLiteral(" or ") : QStringLiteral(", ");
    text += QLatin1Char('"') + QString::fromLatin1(STORAGE_QUALIFIER_TYPES[i]) + QLatin1Char('"');
  }
  return text;
}

// The host's open analyzer frames, in the host's order.
QList<HRV_FRAME_WND*> analyzer_frames()
{
  return HRV_FRAME_MGR::get_frame_mgr()->get_opened_frame_wnd_list(LMT_CLSID_WEX_DEFAULT_DOC);
}

// A frame that can take nodes; null, with the reason, for another kind.
WEXA_FRAME_WND* as_analyzer_frame(WEXA_TCL_CALL& call, HRV_FRAME_WND* frame)
{
  WEXA_FRAME_WND* const analyzer = qobject_cast<WEXA_FRAME_WND*>(frame);
  if (analyzer == nullptr)
    call.fail(QStringLiteral("the window that shows %1 is no logic analyzer window").arg(frame->get_file_path()));
  return analyzer;
}

// Why a setup file cannot be opened, read as the editor would read it; empty
// when it can. The window's document is left alone while this is asked.
QString setup_file_refusal(const QString& path)
{
  // The words of the rule for every reader ("is a folder", "is not a
  // regular file"); nothing waits on a FIFO.
  const QString reason = brl_check_readable(path);
  if (!reason.isEmpty())
    return reason;
  std::string error;
  if (!KRN_SETUP_FILE::read_file(QFile::encodeName(path).toStdString(), &error))
    return QString::fromStdString(error);
  return QString();
}

// Whether the instance has the signal set, trigger and log wexa_set_active
// names (empty names keep the active ones), looked up as the instance
// takes them; the reason when not.
QString missing_active_name(const KRN_DATA_INSTANCE* instance, const QString& signal_set, const QString& trigger,
                            const QString& log)
{
  const KRN_DATA_SIGNAL_SET* set = signal_set.isEmpty() ? instance->get_active_signal_set()
                                                        : instance->find_signal_set(signal_set.toUtf8().constData());
  if (set == nullptr)
    return signal_set.isEmpty() ? QStringLiteral("the instance has no active signal set")
                                : QStringLiteral("the instance has no signal set \"%1\"").arg(signal_set);
  const QString set_name = QString::fromUtf8(set->get_name());
  const KRN_DATA_TRIGGER* found = nullptr;
  if (!trigger.isEmpty())
    found = set->find_trigger(trigger.toUtf8().constData());
  else
    found = set == instance->get_active_signal_set() ? instance->get_active_trigger() : set->get_trigger_at(0);
  if (found == nullptr)
    return trigger.isEmpty()
               ? QStringLiteral("the signal set \"%1\" has no trigger").arg(set_name)
               : QStringLiteral("the signal set \"%1\" has no trigger \"%2\"").arg(set_name, trigger);
  if (!log.isEmpty() && found->find_log(log.toUtf8().constData()) == nullptr)
    return QStringLiteral("the trigger \"%1\" has no log \"%2\"").arg(QString::fromUtf8(found->get_name()), log);
  return QString();
}

}  // namespace

MSG_GEN_LOCATION_SCHEMA* wexa_get_location_schema(const char* text, QString* error)
{
  Tcl_Interp* const interp = ktcl_get_interpreter();
  WEXA_ASSERT(interp != NULL);
  const QByteArray command = QByteArray("func ") + text;
  int count = 0;
  const char** words = nullptr;
  MSG_GEN_LOCATION_SCHEMA* schema = nullptr;
  if (Tcl_SplitList(interp, command.constData(), &count, &words) != TCL_OK)
    *error = ktcl_to_qstring(Tcl_GetStringResult(interp));
  else if (MSG_LOCATION_SCHEMA::from_tcl_string(nullptr, interp, count, words) != TCL_OK)
    *error = ktcl_to_qstring(Tcl_GetStringResult(interp));
  else
  {
    void* pointer = nullptr;
    ktcl_get_ptr(interp, Tcl_GetStringResult(interp), &pointer);
    MSG_LOCATION_SCHEMA* const loc_schema = static_cast<MSG_LOCATION_SCHEMA*>(pointer);
    WEXA_ASSERT(loc_schema != NULL);
    if (loc_schema->get_location_type() != MSG_LOCATION_TYPE_GEN)
      WEXA_INTERNAL_ERROR("Qt code should only create MSG_GEN_LOCATION_SCHEMAs.");
    schema = loc_schema->cast_to_gen();
  }
  if (words != nullptr)
    Tcl_Free(reinterpret_cast<char*>(words));
  // The location's handle is no result of the command.
  Tcl_ResetResult(interp);
  return schema;
}

int wexa_do_locate(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DO_LOCATE, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  const QList<HRV_FRAME_WND*> frames = analyzer_frames();
  QString reason;
  MSG_GEN_LOCATION_SCHEMA* const schema =
      wexa_get_location_schema(call.get_text(WEXA_AUTO_ARGUMENT_SCHEMA).toUtf8().constData(), &reason);
  if (schema == nullptr)
    return call.fail(QStringLiteral("the location cannot be read: %1").arg(reason));
  const QString source = ktcl_to_qstring(schema->get_source().get_string());
  const bool untitled = source == QLatin1String(WEXA_TCL_UNTITLED_FILE);
  int code = TCL_OK;
  for (HRV_FRAME_WND* frame : frames)
  {
    HRV_FRAME_WND* const target = untitled ? frames.last() : frame;
    if (!untitled && source != target->get_file_path())
      continue;
    WEXA_FRAME_WND* const analyzer = as_analyzer_frame(call, target);
    for (auto object = schema->get_objects_begin(); analyzer && object != schema->get_objects_end(); ++object)
    {
      const MSG_LOCATION_NODE* const loc_node = object->get();
      WEXA_ASSERT(loc_node != NULL);
      QString error;
      if (!analyzer->insert_location_node(ktcl_to_qstring(loc_node->get_label()), &error))
      {
        code = call.fail(error);
        break;
      }
    }
    if (!analyzer)
      code = TCL_ERROR;
    break;
  }
  MSG_LOCATION_SCHEMA::destroy(schema);
  return code;
}

int wexa_show_list_view(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_SHOW_LIST_VIEW, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  if (call.get_document_manager() == nullptr)
    return TCL_ERROR;
  WEXA_VIEW* const view = call.get_view();
  if (view == nullptr)
    return TCL_ERROR;
  QString error, path;
  if (!call.get_path(WEXA_AUTO_ARGUMENT_FILENAME, &path))
    return TCL_ERROR;
  if (!view->show_list_view(path, &error))
    return call.fail(error);
  return call.done();
}

int wexa_open_file(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_OPEN_FILE, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  QString path;
  if (!call.get_path(WEXA_AUTO_ARGUMENT_FILENAME, &path))
    return TCL_ERROR;
  HRV_FRAME_WND* const frame = call.get_host_frame();
  if (frame == nullptr)
    return TCL_ERROR;
  // A file that cannot be opened leaves the open document as it is.
  const QString refusal = setup_file_refusal(path);
  if (!refusal.isEmpty())
    return call.fail(refusal.startsWith(path + QStringLiteral(": "))
                         ? QStringLiteral("cannot open %1").arg(refusal)
                         : QStringLiteral("cannot open %1: %2").arg(path, refusal));
  // As File > Open: the changes of the open document may be saved first.
  if (!frame->save_modified(true))
    return call.fail(QStringLiteral("cannot open %1: the open document keeps its unsaved changes").arg(path));
  // As the host's Open command opens it: the window then names the file,
  // so that later commands find the frame by its path.
  if (!frame->open_file(path, false, false, false, true, true))
    return call.fail(QStringLiteral("cannot open %1").arg(path));
  return call.done();
}

int wexa_on_print_file(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_ON_PRINT_FILE, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  HRV_FRAME_WND* const frame = call.get_host_frame();
  if (frame == nullptr)
    return TCL_ERROR;
  // An analyzer window without a document has nothing to print.
  if (qobject_cast<WEXA_FRAME_WND*>(frame) != nullptr && call.get_document_manager() == nullptr)
    return TCL_ERROR;
  QPrinter* const printer = frame->get_printer();
  if (printer->outputFileName().isEmpty())
    return call.fail(QStringLiteral("the host's printer names no file to print to"));
  QString error;
  const bool printed = wexa_print_as_pdf(printer, [&] { return frame->print_file(&error); });
  return printed ? call.done() : call.fail(error);
}

int wexa_add_node(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_ADD_NODE, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  QString path, node;
  if (!call.get_path(WEXA_AUTO_ARGUMENT_FILENAME, &path) ||
      !call.get_name(WEXA_AUTO_ARGUMENT_NODENAME, KRN_MAX_NODE_NAME_LENGTH, "the node name", &node))
    return TCL_ERROR;
  for (HRV_FRAME_WND* frame : analyzer_frames())
  {
    if (frame->get_file_path() != path)
      continue;
    WEXA_FRAME_WND* const analyzer = as_analyzer_frame(call, frame);
    if (analyzer == nullptr)
      return TCL_ERROR;
    QString error;
    if (!analyzer->insert_location_node(node, &error))
      return call.fail(error);
    return call.done();
  }
  // The node would go nowhere: the script is told.
  return call.fail(QStringLiteral("no logic analyzer window shows %1").arg(path));
}

int wexa_check_locate_enable(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_CHECK_LOCATE_ENABLE, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_FRAME_WND* const frame = call.get_frame();
  if (frame == nullptr)
    return TCL_ERROR;
  WEXA_VIEW* const view = frame->get_layout_widget()->get_view();
  // The enabler answers for the node table that has the focus, in the
  // active window.
  view->window()->activateWindow();
  QApplication::setActiveWindow(view->window());
  view->setFocus(Qt::OtherFocusReason);
  view->select_node(0, true);
  wexa_run_named_slot(view, WEXA_VIEW_LOCATE_ENABLER);
  // The first action of the host's Locate menu tells: Locate in Design File.
  const QList<QAction*> actions = frame->get_locate_menu()->actions();
  const bool enabled = !actions.isEmpty() && actions.first()->isEnabled();
  msg_local_debug("WEXA", 2, "%s", enabled ? "locate enabled" : "locate disabled");
  return call.done();
}

int wexa_set_storage_qualifier(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_SET_STORAGE_QUALIFIER, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  const QString type = call.get_text(WEXA_AUTO_ARGUMENT_TYPE);
  bool known = false;
  for (const char* text : STORAGE_QUALIFIER_TYPES)
    known = known || type == QLatin1String(text);
  if (!known)
    return call.fail(
        QStringLiteral("bad storage qualifier type \"%1\": must be %2").arg(type, storage_qualifier_choices()));
  WEXA_TX_MANAGER* const manager = call.get_document_manager();
  if (manager == nullptr)
    return TCL_ERROR;
  manager->set_storage_qualifier_type(type);
  QString now;
  manager->get_storage_qualifier_type(&now, -1);
  if (now != type)
    return call.fail(QStringLiteral("the storage qualifier cannot be \"%1\" in this trigger").arg(type));
  return call.done();
}

int wexa_undo_view(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_UNDO_VIEW, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_TX_MANAGER* const manager = call.get_document_manager();
  if (manager == nullptr)
    return TCL_ERROR;
  manager->on_edit_undo();
  return call.done();
}

int wexa_redo_view(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_REDO_VIEW, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_TX_MANAGER* const manager = call.get_document_manager();
  if (manager == nullptr)
    return TCL_ERROR;
  manager->on_edit_redo();
  return call.done();
}

int wexa_set_active(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_SET_ACTIVE, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  QString signal_set, trigger, log;
  if (!call.get_name(WEXA_AUTO_ARGUMENT_SIGNAL_SET_NAME, KRN_MAX_NAME_LENGTH, "the signal set name", &signal_set) ||
      !call.get_name(WEXA_AUTO_ARGUMENT_TRIGGER_NAME, KRN_MAX_NAME_LENGTH, "the trigger name", &trigger) ||
      !call.get_name(WEXA_AUTO_ARGUMENT_LOG_NAME, KRN_MAX_NAME_LENGTH, "the log name", &log))
    return TCL_ERROR;
  WEXA_TX_MANAGER* const manager = call.get_document_manager();
  if (manager == nullptr)
    return TCL_ERROR;
  // Names the instance does not have are refused before the user is asked
  // to give up the instance's undo steps.
  const QString missing =
      missing_active_name(manager->get_tx_instance()->get_data_instance(), signal_set, trigger, log);
  if (!missing.isEmpty())
    return call.fail(missing);
  const bool activated = manager->set_active(signal_set, trigger, log);
  // The pages too: another trigger may have other advanced levels or flow.
  manager->update_all_views(
      nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW));
  if (!activated)
    return call.fail(QStringLiteral("the instance keeps its unsaved changes: its signal set, trigger and log stay as "
                                    "they are"));
  return call.done();
}

int wexa_delete_all_node_in_view(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DELETE_ALL_NODE_IN_VIEW, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_TX_MANAGER* const manager = call.get_document_manager();
  if (manager == nullptr)
    return TCL_ERROR;
  WEXA_VIEW* const view = call.get_view();
  // Nodes are deleted on the Setup page: it is shown first, as the user
  // would show it (a setup with a capture opens on the Data page).
  if (!manager->is_empty() && !manager->is_setup_mode())
  {
    if (QTabWidget* pages = call.get_frame()->get_layout_widget()->get_data_setup_tab_widget(-1))
      pages->setCurrentIndex(1);
    QCoreApplication::sendPostedEvents();
  }
  view->setFocus(Qt::OtherFocusReason);
  view->select_all_rows(true);
  view->on_update_edit_menu();
  // Deleted whether or not the window has the focus, and in any lock mode
  // (the script is the user's own command; the lock mode guards the table's
  // hands, and the stand-alone editor starts in the trigger-condition mode);
  // a list that cannot be changed now is the script's error, not a silent
  // success.
  if (manager->get_node_count(-1) > 0 && !view->delete_selected_nodes(false))
  {
    view->select_all_rows(false);
    return call.fail(QStringLiteral("the nodes cannot be deleted now: the Setup page deletes them, outside the "
                                    "advanced view and the power-up trigger, while the trigger may change"));
  }
  return call.done();
}

int wexa_test_update_waveform_menu(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_TEST_UPDATE_WAVEFORM_MENU, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_VIEW* const view = call.get_view();
  if (view == nullptr)
    return TCL_ERROR;
  view->on_update_waveform_menu();
  return call.done();
}
