// The GUI test hooks: commands that open the editor's dialogs and fill them
// while they are modal, and that send events to the advanced-trigger canvas.
//
// A hook that opens a modal dialog first announces the hook that is to run
// inside it (hrv_prepare_for_modal_dlg_if_in_test); the host's test
// machinery runs that one from the dialog's event loop.
#include "frame/wexa_tcl_commands.h"

#include "advanced_trigger/canvas/wexa_canvas_rules.h"
#include "advanced_trigger/canvas/wexa_object_properties_dlg.h"
#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "dialogs/wexa_find_dlg.h"
#include "dialogs/wexa_insert_time_bar_dlg.h"
#include "dialogs/wexa_mnemonic_dlg.h"
#include "dialogs/wexa_mnemonic_import_dlg.h"
#include "dialogs/wexa_time_units_dlg.h"
#include "dialogs/wexa_trigger_value_dlg.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_layout_widget.h"
#include "frame/wexa_tcl_args_auto.h"
#include "frame/wexa_tcl_call.h"
#include "view/wexa_view.h"

#include <harvek/hrv_modal_test.h>
#include <lumtor/lmtq_file_dlg.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include <cstring>

namespace
{

// How long the host's test machinery leaves a dialog open for the
// announced hook.
constexpr int ANNOUNCED_TIMEOUT_MS = 1000;

void announce(const QString& command) { hrv_prepare_for_modal_dlg_if_in_test(command, ANNOUNCED_TIMEOUT_MS); }

const char* const MNEMONIC_DIALOG = "Mnemonic Table Setup";
const char* const ADD_TABLE_DIALOG = "Add Table";
const char* const VALUE_DIALOG = "value entry";
const char* const IMPORT_DIALOG = "Import Table";
const char* const PROPERTIES_DIALOG = "Object Properties";
const char* const FIND_DIALOG = "Find";

struct KEY
{
  const char* m_text;
  Qt::Key m_key;
};

const KEY KEYS[] = {
    {"D", Qt::Key_D},       {"I", Qt::Key_I},         {"R", Qt::Key_R},
    {"A", Qt::Key_A},       {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},
    {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Enter", Qt::Key_Enter},
};

}  // namespace

QString wexa_tcl_announced_command(const char* command, const std::vector<std::pair<const char*, QString>>& options)
{
  std::vector<QByteArray> words{QByteArray(command)};
  for (const auto& option : options)
  {
    words.push_back(QByteArray("-") + option.first);
    words.push_back(option.second.toUtf8());
  }
  std::vector<const char*> argv;
  for (const QByteArray& word : words)
    argv.push_back(word.constData());
  char* const merged = Tcl_Merge(static_cast<int>(argv.size()), argv.data());
  const QString line = QString::fromUtf8(merged);
  Tcl_Free(merged);
  return line;
}

// ---------------------------------------------------------------- Mnemonic Table Setup

namespace
{

// The modal dialog a hook works inside: the last one shown of every dialog
// of the application (a hidden one that is not yet deleted does not count).
QDialog* active_modal_dialog()
{
  QDialog* found = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
  {
    QList<QDialog*> dialogs = window->findChildren<QDialog*>();
    if (QDialog* itself = qobject_cast<QDialog*>(window))
      dialogs.prepend(itself);
    for (QDialog* dialog : dialogs)
      if (dialog->isModal() && dialog->isVisible())
        found = dialog;
  }
  return found;
}

// A list item's number as text, read in base 10 (text that is no number is
// 0); false, with the error as the result, for one the list does not hold.
bool choose_item(WEXA_TCL_CALL& call, QComboBox* list, const QString& text, const char* option)
{
  bool is_number = false;
  int item = text.trimmed().toInt(&is_number, 10);
  if (!is_number)
    item = 0;
  if (item < 0 || item >= list->count())
  {
    call.fail(QStringLiteral("bad %1 %2: must be 0 to %3").arg(QLatin1String(option)).arg(item).arg(list->count() - 1));
    return false;
  }
  list->setCurrentIndex(item);
  return true;
}

// The Mnemonic Table Setup dialog the hook runs inside; null, with the
// error as the result, when none is open.
WEXA_MNEMONIC_DLG* mnemonic_dialog(WEXA_TCL_CALL& call)
{
  WEXA_MNEMONIC_DLG* dialog = qobject_cast<WEXA_MNEMONIC_DLG*>(active_modal_dialog());
  if (dialog == nullptr)
    call.fail(QStringLiteral("no %1 dialog is open").arg(QLatin1String(MNEMONIC_DIALOG)));
  return dialog;
}

// The dialog of the class that is modal now (a sub-dialog of Mnemonic Table
// Setup); null, with the error as the result, when it is not.
template <class DIALOG>
DIALOG* modal_dialog(WEXA_TCL_CALL& call, const char* name)
{
  DIALOG* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
  if (dialog == nullptr)
    call.fail(QStringLiteral("no %1 dialog is open").arg(QLatin1String(name)));
  return dialog;
}

}  // namespace

int wexa_on_mnemonic_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_ON_MNEMONIC_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_VIEW* const view = call.get_view();
  if (view == nullptr)
    return TCL_ERROR;
  // What runs inside the dialog, by -action (exactly as written).
  const QString action = call.get_text(WEXA_AUTO_ARGUMENT_ACTION);
  if (action == QLatin1String("add table"))
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_add_table_dialog",
                                        {{"table_name", call.get_text(WEXA_AUTO_ARGUMENT_TABLE_NAME)},
                                         {"table_width", call.get_text(WEXA_AUTO_ARGUMENT_TABLE_WIDTH)}}));
  else if (action == QLatin1String("import file"))
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_file_dialog",
                                        {{"import_filename", call.get_text(WEXA_AUTO_ARGUMENT_IMPORT_FILENAME)}}));
  else if (action == QLatin1String("delete table"))
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_delete_table", {}));
  else if (action == QLatin1String("add entry"))
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_add_entry_dialog",
                                        {{"entry_value", call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_VALUE)},
                                         {"entry_radix", call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_RADIX)},
                                         {"entry_mnemonic", call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_MNEMONIC)}}));
  else if (action == QLatin1String("delete entry"))
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_delete_entry",
                                        {{"entry_row", call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_ROW)}}));
  else
    announce(QString());
  view->on_mnemonic_table_setup();
  return call.done();
}

int wexa_dlg_trigger_add_table_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_ADD_TABLE_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_MNEMONIC_DLG* const dialog = mnemonic_dialog(call);
  if (dialog == nullptr)
    return TCL_ERROR;
  announce(wexa_tcl_announced_command("wexa_dlg_trigger_add_table_dialog_accept",
                                      {{"table_name", call.get_text(WEXA_AUTO_ARGUMENT_TABLE_NAME)},
                                       {"table_width", call.get_text(WEXA_AUTO_ARGUMENT_TABLE_WIDTH)}}));
  dialog->on_new();
  return call.done();
}

int wexa_dlg_trigger_add_table_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_ADD_TABLE_DIALOG_ACCEPT, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  auto* const dialog = modal_dialog<WEXA_MNEMONIC_NEW_TABLE_DLG>(call, ADD_TABLE_DIALOG);
  if (dialog == nullptr)
    return TCL_ERROR;
  dialog->get_name_edit()->setText(call.get_text(WEXA_AUTO_ARGUMENT_TABLE_NAME));
  dialog->get_width_edit()->setText(call.get_text(WEXA_AUTO_ARGUMENT_TABLE_WIDTH));
  return call.done_with_one();
}

int wexa_dlg_trigger_add_entry_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_ADD_ENTRY_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_MNEMONIC_DLG* const dialog = mnemonic_dialog(call);
  if (dialog == nullptr)
    return TCL_ERROR;
  announce(wexa_tcl_announced_command("wexa_dlg_trigger_add_entry_dialog_accept",
                                      {{"entry_value", call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_VALUE)},
                                       {"entry_radix", call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_RADIX)},
                                       {"entry_mnemonic", call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_MNEMONIC)}}));
  dialog->on_add_entry();
  return call.done();
}

int wexa_dlg_trigger_add_entry_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  auto* const dialog = modal_dialog<WEXA_TRIGGER_VALUE_DLG>(call, VALUE_DIALOG);
  if (dialog == nullptr)
    return TCL_ERROR;
  // The value as typed in the dialog's radix, then the radix: the value
  // keeps its bits.
  dialog->get_value_edit()->setText(call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_VALUE));
  dialog->get_mnemonic_edit()->setText(call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_MNEMONIC));
  if (!choose_item(call, dialog->get_radix_combo(), call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_RADIX), "-entry_radix"))
    return TCL_ERROR;
  return call.done_with_one();
}

int wexa_dlg_trigger_file_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_FILE_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_MNEMONIC_DLG* const dialog = mnemonic_dialog(call);
  if (dialog == nullptr)
    return TCL_ERROR;
  announce(wexa_tcl_announced_command("wexa_dlg_trigger_file_dialog_accept",
                                      {{"import_filename", call.get_text(WEXA_AUTO_ARGUMENT_IMPORT_FILENAME)}}));
  dialog->on_import();
  return call.done();
}

int wexa_dlg_trigger_file_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_FILE_DIALOG_ACCEPT, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  // Inside the host's file dialog: its file name field takes the name.
  LMTQ_FILE_DLG* const file_dlg = qobject_cast<LMTQ_FILE_DLG*>(QApplication::activeModalWidget());
  if (file_dlg == nullptr)
    return call.fail(QStringLiteral("no file dialog is open"));
  QLineEdit* const field = file_dlg->findChild<QLineEdit*>();
  if (field == nullptr)
    return call.fail(QStringLiteral("the file dialog has no file name field"));
  announce(wexa_tcl_announced_command("wexa_dlg_trigger_import_dialog_accept", {}));
  field->setText(call.get_text(WEXA_AUTO_ARGUMENT_IMPORT_FILENAME));
  return call.done_with_one();
}

int wexa_dlg_trigger_import_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_IMPORT_DIALOG_ACCEPT, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  if (call.get_frame() == nullptr)
    return TCL_ERROR;
  auto* const dialog = modal_dialog<WEXA_MNEMONIC_IMPORT_DLG>(call, IMPORT_DIALOG);
  if (dialog == nullptr)
    return TCL_ERROR;
  dialog->on_select();
  dialog->on_unselect();
  dialog->on_select_all();
  return call.done_with_one();
}

int wexa_dlg_trigger_delete_table(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_DELETE_TABLE, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_MNEMONIC_DLG* const dialog = mnemonic_dialog(call);
  if (dialog == nullptr)
    return TCL_ERROR;
  dialog->on_delete();
  return call.done_with_one();
}

int wexa_dlg_trigger_delete_entry(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_DELETE_ENTRY, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_MNEMONIC_DLG* const dialog = mnemonic_dialog(call);
  if (dialog == nullptr)
    return TCL_ERROR;
  WEXA_MNEMONIC_SET* const table = dialog->get_current_table();
  if (table == nullptr)
    return call.fail(QStringLiteral("the %1 dialog shows no table").arg(QLatin1String(MNEMONIC_DIALOG)));
  // The entry of the view's current row first, then the one at -entry_row
  // of what is left (the view is not filled again); a row outside the
  // table deletes nothing.
  const QModelIndex current = dialog->get_view()->currentIndex();
  if (current.isValid())
  {
    dialog->delete_entry(table, current.row());
    dialog->show_table_entries(table);
  }
  bool is_number = false;
  const int row = call.get_text(WEXA_AUTO_ARGUMENT_ENTRY_ROW).trimmed().toInt(&is_number, 10);
  dialog->delete_entry(table, is_number ? row : 0);
  return call.done_with_one();
}

// ---------------------------------------------------------------- the view's level-type combos

int wexa_switch_to_advanced_view(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_SWITCH_TO_ADVANCED_VIEW, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  if (call.get_document_manager() == nullptr)
    return TCL_ERROR;
  WEXA_VIEW* const view = call.get_view();
  if (view == nullptr)
    return TCL_ERROR;
  const int number = call.get_int(WEXA_AUTO_ARGUMENT_COMBOBOX_TYPE);
  QComboBox* const combo = view->get_advanced_trigger_combo(number);
  if (combo == nullptr)
    return call.fail(QStringLiteral("bad level-type combo %1: must be 0 to %2")
                         .arg(number)
                         .arg(WEXA_VIEW::ADVANCED_TRIGGER_COMBO_COUNT - 1));
  if (combo->count() < 3)
    return call.fail(QStringLiteral("level-type combo %1 offers no \"Advanced\"").arg(number));
  // Its change signal makes that level advanced; one showing "Advanced"
  // already emits nothing.
  combo->setCurrentIndex(2);
  return call.done();
}

// ---------------------------------------------------------------- the canvas and Object Properties

namespace
{

// The canvas of the active frame while its condition may change (the
// commands that open its dialogs are enabled then); null, with the error as
// the result, otherwise.
WEXA_OBJECT_WIDGET* editable_canvas(WEXA_TCL_CALL& call)
{
  WEXA_OBJECT_WIDGET* const canvas = call.get_canvas();
  if (canvas == nullptr)
    return nullptr;
  const WEXA_CANVAS_STATE state = canvas->get_state();
  if (!state.m_bound)
    call.fail(QStringLiteral("the advanced-trigger canvas shows no condition: show an advanced trigger or "
                             "storage qualifier page"));
  else if (state.m_read_only)
    call.fail(QStringLiteral("the condition on the canvas cannot change now: its pattern is disabled or the "
                             "instance acquires"));
  else
    return canvas;
  return nullptr;
}

// The Object Properties dialog the hook runs inside; null, with the error as
// the result, when none is open.
WEXA_OBJECT_PROPERTIES_DLG* properties_dialog(WEXA_TCL_CALL& call)
{
  auto* const dialog = qobject_cast<WEXA_OBJECT_PROPERTIES_DLG*>(active_modal_dialog());
  if (dialog == nullptr)
    call.fail(QStringLiteral("no %1 dialog is open").arg(QLatin1String(PROPERTIES_DIALOG)));
  return dialog;
}

// Inside Object Properties, on the General tab as a user would: the alias
// typed, then the item of the type list chosen where the type may change
// (the list is disabled for a result, a routed condition and under a lock).
void fill_general(WEXA_OBJECT_PROPERTIES_DLG* dialog, int type_item)
{
  WEXA_GENERAL_WIDGET* const general = dialog->get_general();
  if (general->get_alias_edit()->isEnabled())
    general->get_alias_edit()->setText(QStringLiteral("test"));
  QComboBox* const types = general->get_type_combo();
  if (types->isEnabled() && type_item < types->count())
    types->setCurrentIndex(type_item);
}

// A mouse event of the left button at a point of the canvas (widget pixels).
void send_left(WEXA_OBJECT_WIDGET* canvas, QEvent::Type type, const QPoint& at)
{
  const Qt::MouseButtons buttons =
      type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), QPointF(canvas->mapToGlobal(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(canvas, &event);
}

}  // namespace

int wexa_on_property_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_ON_PROPERTY_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_OBJECT_WIDGET* const canvas = editable_canvas(call);
  if (canvas == nullptr)
    return TCL_ERROR;
  const QPoint at(call.get_int(WEXA_AUTO_ARGUMENT_X_COORD), call.get_int(WEXA_AUTO_ARGUMENT_Y_COORD));
  // A user's double-click: the pointer there, the first click (which selects
  // the block under it), then the second, which opens Object Properties on
  // the block (on empty space: Insert, for a new block before the
  // selection).
  send_left(canvas, QEvent::MouseMove, at);
  send_left(canvas, QEvent::MouseButtonPress, at);
  send_left(canvas, QEvent::MouseButtonRelease, at);
  announce(wexa_tcl_announced_command("wexa_dlg_trigger_property_dialog", {}));
  send_left(canvas, QEvent::MouseButtonDblClick, at);
  send_left(canvas, QEvent::MouseButtonRelease, at);
  return call.done();
}

int wexa_dlg_trigger_property_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_PROPERTY_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_OBJECT_PROPERTIES_DLG* const dialog = properties_dialog(call);
  if (dialog == nullptr)
    return TCL_ERROR;
  fill_general(dialog, 3);
  // The Parameters tab as a user would work it, each control only while it
  // is enabled: the second setting chosen, then the setting typed, Reset,
  // Reset All, and the setting made configurable at run time.
  dialog->get_tabs()->setCurrentIndex(1);
  WEXA_PARAMETER_WIDGET* const parameters = dialog->get_parameters();
  QComboBox* const setting = parameters->get_setting_combo();
  if (setting->isEnabled())
  {
    if (setting->count() > 1)
      setting->setCurrentIndex(1);
    setting->setEditText(QStringLiteral("setting"));
  }
  for (QPushButton* button : {parameters->get_reset_button(), parameters->get_reset_all_button()})
    if (button->isEnabled())
      button->click();
  if (parameters->get_configurable_check()->isEnabled())
    parameters->get_configurable_check()->setCheckState(Qt::Checked);
  return call.done_with_one();
}

int wexa_dlg_trigger_property_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  // The dialog's own hook chain accepts it: this one only answers.
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  return call.done_with_one();
}

int wexa_test_advanced_menu_actions(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_TEST_ADVANCED_MENU_ACTIONS, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_FRAME_WND* const frame = call.get_frame();
  if (frame == nullptr)
    return TCL_ERROR;
  const QString action = call.get_text(WEXA_AUTO_ARGUMENT_ACTION);
  if (action == QLatin1String("properties"))
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_property_dialog_accept", {}));
  else if (action == QLatin1String("insert") || action == QLatin1String("append"))
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_property_dialog_insert", {}));
  else
    announce(QString());
  if (!frame->fire_object_menu_action(action, call.get_int(WEXA_AUTO_ARGUMENT_X_COORD),
                                      call.get_int(WEXA_AUTO_ARGUMENT_Y_COORD)))
    return call.fail(QStringLiteral("bad action \"%1\": must be \"arrange all objects\", \"detach\", \"insert\", "
                                    "\"remove\", \"append\", \"move up\", \"move down\", \"expand\", \"collapse\" or "
                                    "\"properties\"")
                         .arg(action));
  return call.done();
}

int wexa_test_advanced_focus_in(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_TEST_ADVANCED_FOCUS_IN, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_OBJECT_WIDGET* const canvas = call.get_canvas();
  if (canvas == nullptr)
    return TCL_ERROR;
  QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(canvas, &event);
  return call.done();
}

int wexa_dlg_trigger_property_dialog_insert(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_PROPERTY_DIALOG_INSERT, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  if (call.get_frame() == nullptr)
    return TCL_ERROR;
  WEXA_OBJECT_PROPERTIES_DLG* const dialog = properties_dialog(call);
  if (dialog == nullptr)
    return TCL_ERROR;
  // The new block: the alias "test", the first type of the list.
  fill_general(dialog, 0);
  return call.done_with_one();
}

int wexa_on_advanced_key_press(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_ON_ADVANCED_KEY_PRESS, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_OBJECT_WIDGET* const canvas = call.get_canvas();
  if (canvas == nullptr)
    return TCL_ERROR;
  const QByteArray text = call.get_text(WEXA_AUTO_ARGUMENT_KEYBOARD_KEY).toUtf8();
  const unsigned modifier_code = call.get_unsigned(WEXA_AUTO_ARGUMENT_KEYBOARD_MODIFIER);
  Qt::Key key = Qt::Key_Escape;
  for (const KEY& entry : KEYS)
    if (std::strcmp(entry.m_text, text.constData()) == 0)
      key = entry.m_key;
  const Qt::KeyboardModifiers modifiers = modifier_code == 1   ? Qt::NoModifier
                                          : modifier_code == 2 ? Qt::ShiftModifier
                                          : modifier_code == 3 ? Qt::AltModifier
                                                               : Qt::ControlModifier;
  if (key == Qt::Key_Enter && modifier_code == 1)
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_property_dialog_accept", {}));
  else if (key == Qt::Key_I || key == Qt::Key_A)
    announce(wexa_tcl_announced_command("wexa_dlg_trigger_property_dialog_insert", {}));
  else
    announce(QString());
  QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), false, 1);
  QApplication::sendEvent(canvas, &event);
  return call.done();
}

// ---------------------------------------------------------------- Time Units, Insert Time Bar, Find

namespace
{

// Inside Time Units (either use): the time and its unit.
int fill_time_units(WEXA_TCL_CALL& call, WEXA_TIME_UNITS_DLG* dialog)
{
  if (!choose_item(call, dialog->get_unit_combo(), call.get_text(WEXA_AUTO_ARGUMENT_TIME_UNIT_INDEX),
                   "-time_unit_index"))
    return TCL_ERROR;
  dialog->get_value_edit()->setText(call.get_text(WEXA_AUTO_ARGUMENT_TIME));
  return call.done_with_one();
}

}  // namespace

int wexa_on_time_units_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_ON_TIME_UNITS_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_VIEW* const view = call.get_view();
  if (view == nullptr)
    return TCL_ERROR;
  announce(wexa_tcl_announced_command("wexa_dlg_trigger_time_units_dialog",
                                      {{"time", call.get_text(WEXA_AUTO_ARGUMENT_TIME)},
                                       {"time_unit_index", call.get_text(WEXA_AUTO_ARGUMENT_TIME_UNIT_INDEX)}}));
  view->on_time_units();
  return call.done();
}

int wexa_dlg_trigger_time_units_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_TIME_UNITS_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_TIME_UNITS_DLG* const dialog = qobject_cast<WEXA_TIME_UNITS_DLG*>(active_modal_dialog());
  if (dialog == nullptr)
    return call.fail(QStringLiteral("no Time Units dialog is open"));
  return fill_time_units(call, dialog);
}

int wexa_on_insert_time_bar_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_ON_INSERT_TIME_BAR_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_VIEW* const view = call.get_view();
  if (view == nullptr)
    return TCL_ERROR;
  announce(wexa_tcl_announced_command("wexa_dlg_trigger_insert_time_bar_dialog",
                                      {{"time", call.get_text(WEXA_AUTO_ARGUMENT_TIME)},
                                       {"time_unit_index", call.get_text(WEXA_AUTO_ARGUMENT_TIME_UNIT_INDEX)},
                                       {"sample_number", call.get_text(WEXA_AUTO_ARGUMENT_SAMPLE_NUMBER)}}));
  view->on_insert_time_bar();
  return call.done();
}

int wexa_dlg_trigger_insert_time_bar_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_INSERT_TIME_BAR_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  // While the view shows time units, the bar is given as a time.
  QDialog* const dialog = active_modal_dialog();
  if (WEXA_TIME_UNITS_DLG* const by_time = qobject_cast<WEXA_TIME_UNITS_DLG*>(dialog))
    return fill_time_units(call, by_time);
  WEXA_INSERT_TIME_BAR_DLG* const by_sample = qobject_cast<WEXA_INSERT_TIME_BAR_DLG*>(dialog);
  if (by_sample == nullptr)
    return call.fail(QStringLiteral("no Insert Time Bar dialog is open"));
  by_sample->get_sample_edit()->setText(call.get_text(WEXA_AUTO_ARGUMENT_SAMPLE_NUMBER));
  return call.done_with_one();
}

int wexa_find(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_FIND, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  WEXA_OBJECT_WIDGET* const canvas = editable_canvas(call);
  if (canvas == nullptr)
    return TCL_ERROR;
  // 1 Up, 2 Down, any other value All.
  const unsigned direction = call.get_unsigned(WEXA_AUTO_ARGUMENT_DIRECTION);
  const QByteArray text = call.get_text(WEXA_AUTO_ARGUMENT_FIND_STRING).toUtf8();
  announce(wexa_tcl_announced_command("wexa_dlg_trigger_find_dialog", {}));
  canvas->find_text(text.constData(), direction == 1 || direction == 2 ? static_cast<int>(direction) : WEXA_FIND_ALL);
  return call.done();
}

int wexa_dlg_trigger_find_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
  WEXA_TCL_CALL call(WEXA_TCL_DLG_TRIGGER_FIND_DIALOG, interp, argc, argv);
  if (!call.is_work())
    return call.get_code();
  if (call.get_frame() == nullptr)
    return TCL_ERROR;
  WEXA_FIND_DLG* const dialog = qobject_cast<WEXA_FIND_DLG*>(active_modal_dialog());
  if (dialog == nullptr)
    return call.fail(QStringLiteral("no %1 dialog is open").arg(QLatin1String(FIND_DIALOG)));
  WEXA_FIND_DLG::find_all_for_test(dialog);
  return call.done();
}
