// The frame's file and edit commands, its menu enablers and the host's
// notifications.
#include "frame/wexa_frame_wnd.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "dialogs/wexa_export_dlg.h"
#include "frame/wexa_layout_widget.h"
#include "view/wexa_view.h"

#include <bralin/brl_path.h>
#include <harvek/hrv_menu.h>
#include <kernov/krn_data.h>
#include <lumtor/lmtq_file_dlg.h>
#include <lumtor/lmtq_wait_cursor.h>
#include <wendra/tst_regtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include <memory>
#include <string>

namespace
{

// The host flag that lets Save As preselect a file whatever its permissions.
const int PRESELECT_ANY_FILE_FLAG = 0x4;

// What a failed open leaves: no document, so every receiver drops what it
// holds of the old one.
const unsigned int DOCUMENT_GONE_HINT =
    WEXA_UPDATE_RESET | WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW | WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_CONFIG |
    WEXA_UPDATE_LOG | WEXA_UPDATE_INSTANCE | WEXA_UPDATE_JTAG | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_ADVANCED_TRIGGER;

}  // namespace

// ---------------------------------------------------------------- file commands

bool WEXA_FRAME_WND::new_file()
{
  // The host's half runs first. When it refuses, the manager is not asked for a new document and
  // keeps the one it has.
  if (!HRV_FRAME_WND::new_file())
    return false;
  // The host has titled the window with the untitled name.
  const QString title = windowTitle().remove(QStringLiteral("[*]"));
  // Removing "[*]", Qt's placeholder for the modified mark, leaves the bare name, so
  // "Untitled1[*]" is passed on as "Untitled1". The encoded bytes live until the end of this
  // statement.
  return m_tx_manager->new_document(QFile::encodeName(title).constData());
}

bool WEXA_FRAME_WND::open_file(const QString& path)
{
  // A refusal here returns with the manager's document untouched. Past this point the old document
  // is given up, even if the new one then fails to open.
  if (!HRV_FRAME_WND::open_file(path))
    return false;
  bool renamed = false;
  std::string new_name;
  if (!m_tx_manager->open_document(QFile::encodeName(path).constData(), &renamed, &new_name))
  {
    // The manager has let the old document go: no page may go on showing it,
    // and the window names no file and no document, old or new.
    m_layout_widget->rebuild_instance_tabs();
    // The tabs are rebuilt before this broadcast, so the hint meets the new set of pages and not
    // panes that are about to be replaced.
    m_tx_manager->update_all_views(nullptr, static_cast<int>(DOCUMENT_GONE_HINT));
    show_no_document();
    return false;
  }
  // The host step worked with the path as given. If the manager reports another name for the
  // document, the title and the stored path must follow it, because save_as falls back on
  // get_file_path for the name it offers.
  if (renamed)
  {
    const BRL_PATH restored(new_name.c_str());
    set_window_title(restored);
    set_file_path(restored.get_full_path());
  }
  // The pane layout belongs to the opened document, so it can be restored only after open_document
  // has succeeded.
  m_layout_widget->restore_layout_state();
  return true;
}

bool WEXA_FRAME_WND::save_file(const QString& path)
{
  // Both halves must succeed: the host's part first, then the manager writes the document. A false
  // from either is what save_as relies on to keep the old name.
  if (!HRV_FRAME_WND::save_file(path))
    return false;
  return m_tx_manager->save_document(QFile::encodeName(path).constData());
}

bool WEXA_FRAME_WND::save_modified(bool ask)
{
  WEXA_ASSERT(this->m_tx_manager != NULL);
  // Tested before the host's part, so with an acquisition running the user gets the message
  // instead of a question about saving that could not be followed through.
  if (m_tx_manager->is_any_instance_acquiring())
  {
    wexa_show(wexa_msg_o_cant_close_tvk_file(), this);
    return false;
  }
  return HRV_FRAME_WND::save_modified(ask);
}

bool WEXA_FRAME_WND::save_as(const BRL_PATH& path)
{
  // An attached frame leaves naming to the host; the dialog below serves the stand-alone window.
  if (!is_main_window())
    return HRV_FRAME_WND::save_as(path);

  LMTQ_FILE_DLG dialog(this);
  dialog.setNameFilters({lmtq_create_filter(LMTQ_FILE_TYPE_SETUP, QString(), -1)});
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setLabelText(QFileDialog::FileType, tr("Save as type:"));

  // The name to offer is looked for in three steps: the path passed in, then the frame's current
  // file, then the untitled name if there is a frame info. It may still be empty after that.
  QString file = path.get_full_path();
  if (file.isEmpty())
    file = get_file_path();
  if (file.isEmpty() && get_frame_info())
    file = get_frame_info()->get_untitled_name();
  // Without the flag, a file is offered again only if its owner may write to it.
  // QFile::permissions reports no rights for a file that does not exist, so an untitled name not
  // yet on disk is not preselected unless the flag is set.
  const bool preselect =
      !file.isEmpty() && ((get_flags() & PRESELECT_ANY_FILE_FLAG) || (QFile::permissions(file) & QFile::WriteOwner));
  if (preselect)
    dialog.selectFile(file);
  // With the whole name selected, the first key typed replaces it.
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    edit->selectAll();

  QStringList files;
  // A regression test has nobody to answer a dialog, so the preselected file stands in for the
  // user's choice.
  if (tst_is_regtest_mode())
  {
    if (preselect)
      files << file;
  }
  else
  {
    if (dialog.exec() != QDialog::Accepted)
      return false;
    files = dialog.get_selected_files();
  }
  // Nothing chosen (nothing preselected in regression-test mode): nothing saved.
  if (files.isEmpty())
    return false;

  // Made after the dialog has closed, so the wait cursor covers the saving and not the choosing.
  LMTQ_WAIT_CURSOR wait;
  const BRL_PATH chosen(files.first());
  // The path and title change after a successful save, so a failed one leaves the frame under its
  // old name.
  if (!save_file(chosen.get_full_path()))
    return false;
  set_file_path(chosen.get_full_path());
  set_window_title(chosen);
  return true;
}

void WEXA_FRAME_WND::on_open_action()
{
  if (!is_main_window())
  {
    HRV_FRAME_WND::on_open_action();
    return;
  }
  // ExistingFiles lets the user pick several setup files at once.
  open_chosen_files({lmtq_create_filter(LMTQ_FILE_TYPE_SETUP, QString(), -1)}, QFileDialog::ExistingFiles);
}

void WEXA_FRAME_WND::export_action()
{
  // The callback looks up the view at the time of the export, and answers false when there is no
  // layout or view. It captures this, which is sound because the dialog is a local that ends
  // before the method returns.
  WEXA_EXPORT_DLG dialog(m_tx_manager->get_data_log(), m_tx_manager, this,
                         [this](const QString& path, WEXA_IMAGE_EXPORT_STATUS* status)
                         {
                           WEXA_VIEW* view = m_layout_widget ? m_layout_widget->get_view() : nullptr;
                           return view && view->export_image(path, status);
                         });
  dialog.exec();
}

bool WEXA_FRAME_WND::enable_export_action()
{
  // There must be a data log to export, and the Setup page does not show one.
  return !m_tx_manager->is_setup_mode() && m_tx_manager->get_data_log() != nullptr;
}

bool WEXA_FRAME_WND::print_file(QString* error)
{
  WEXA_ASSERT((this->m_layout_widget->get_view() != NULL) && (get_printer() != NULL));
  return m_layout_widget->get_view()->on_print(get_printer(), error);
}

// ---------------------------------------------------------------- edit commands

bool WEXA_FRAME_WND::is_canvas_focused() const
{
  // focusWidget gives the child of this window that last took the focus, so the answer holds even
  // while another window is active.
  return m_layout_widget && focusWidget() == m_layout_widget->get_object_widget();
}

void WEXA_FRAME_WND::on_undo_action()
{
  // The canvas and the manager are undone separately. The focus decides which one the command
  // reaches, and on_redo_action must choose in the same way.
  if (is_canvas_focused())
    m_layout_widget->get_object_widget()->on_edit_undo();
  else
    m_tx_manager->on_edit_undo();
}

void WEXA_FRAME_WND::on_redo_action()
{
  if (is_canvas_focused())
    m_layout_widget->get_object_widget()->on_edit_redo();
  else
    m_tx_manager->on_edit_redo();
}

void WEXA_FRAME_WND::on_cut_action()
{
  // Cut, copy and paste exist for the canvas alone; with the focus elsewhere they do nothing.
  if (!is_canvas_focused())
    return;
  m_layout_widget->get_object_widget()->on_edit_cut();
}

void WEXA_FRAME_WND::on_copy_action()
{
  if (!is_canvas_focused())
    return;
  // At the last press, in the canvas's units.
  m_layout_widget->get_object_widget()->on_edit_copy();
}

void WEXA_FRAME_WND::on_paste_action()
{
  if (!is_canvas_focused())
    return;
  m_layout_widget->get_object_widget()->on_edit_paste();
}

void WEXA_FRAME_WND::on_delete_action()
{
  // Unlike cut, delete has a second receiver: without focus on the canvas it goes to the node
  // table, whichever pane has the focus.
  if (is_canvas_focused())
    m_layout_widget->get_object_widget()->on_edit_delete();
  else
    m_layout_widget->get_view()->on_edit_delete();
}

void WEXA_FRAME_WND::on_select_all_action()
{
  if (is_canvas_focused())
  {
    m_layout_widget->get_object_widget()->on_edit_select_all();
    return;
  }
  WEXA_VIEW* view = m_layout_widget->get_view();
  // Select All is stricter than delete: the view must hold the focus itself, so the command does
  // not select rows behind another pane.
  if (!view->hasFocus())
    return;
  view->select_all_rows(true);
  // The selection has changed, so the commands that depend on it are enabled anew before the
  // repaint.
  view->on_update_edit_menu();
  view->update();
}

bool WEXA_FRAME_WND::is_find_bound() const
{
  return m_layout_widget &&
         (m_layout_widget->get_object_widget()->is_actions_bound() || m_layout_widget->get_view()->is_actions_bound());
}

void WEXA_FRAME_WND::on_find_action()
{
  // The canvas and the node table run Find themselves while they have the
  // focus: once more here would search twice (or open the dialog again).
  if (is_find_bound())
    return;
  if (is_canvas_focused())
    m_layout_widget->get_object_widget()->on_edit_find();
  else
    m_layout_widget->get_view()->on_edit_find();
}

void WEXA_FRAME_WND::on_find_next_action()
{
  // The same guard as in on_find_action, against searching twice for one key press.
  if (is_find_bound())
    return;
  if (is_canvas_focused())
    m_layout_widget->get_object_widget()->on_edit_find_next();
  else
    m_layout_widget->get_view()->on_edit_find_next();
}

// ---------------------------------------------------------------- menu enablers

void WEXA_FRAME_WND::on_update_file_menu()
{
  m_tx_manager->enable_action(LMTQ_EXPORT_ACTION, enable_export_action());
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  // Printing needs captured data that is not being replaced: a log must exist, hold data, and no
  // acquisition may be running.
  const bool printable = log && log->is_data_available(false) && !m_tx_manager->is_instance_acquiring(-1);
  if (HRV_QMENU* file = get_menu()->get_file_menu())
  {
    file->get_action(LMTQ_PRINT_ACTION)->setEnabled(printable);
    file->get_action(LMTQ_PRINT_PREVIEW_ACTION)->setEnabled(printable);
  }
}

void WEXA_FRAME_WND::on_update_edit_menu()
{
  // Switched off before the early return below, so that they are hidden for an empty document too.
  for (LMTQ_ACTION_ENUM id : {LMTQ_COPY_ACTION, LMTQ_CUT_ACTION, LMTQ_PASTE_ACTION})
  {
    QAction* action = m_tx_manager->get_action(id);
    action->setVisible(false);
    action->setEnabled(false);
  }
  // Without an instance there is nothing to edit. Returning here also keeps the later calls from
  // asking an empty document about modes and undo steps.
  if (m_tx_manager->is_empty())
  {
    for (LMTQ_ACTION_ENUM id : {LMTQ_UNDO_ACTION, LMTQ_REDO_ACTION, LMTQ_MNEMONIC_TABLE_SETUP_ACTION,
                                LMTQ_SAVE_TO_LOG_ACTION, LMTQ_DATA_LOG_ENABLE_ACTION, LMTQ_NODE_FINDER_ACTION,
                                LMTQ_ADD_STATE_MACHINE_NODES_ACTION, LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION})
      m_tx_manager->enable_action(id, false);
    get_plugin_menu()->menuAction()->setEnabled(false);
    return;
  }
  if (m_tx_manager->is_advanced_mode())
    m_tx_manager->enable_action(LMTQ_MNEMONIC_TABLE_SETUP_ACTION, false);
  else
  {
    m_tx_manager->on_update_edit_undo();
    m_tx_manager->on_update_edit_redo();
    // The node table runs the mnemonic dialog: only while it holds the
    // command does it reach anything.
    WEXA_VIEW* view = m_layout_widget->get_view();
    m_tx_manager->enable_action(LMTQ_MNEMONIC_TABLE_SETUP_ACTION, view->is_actions_bound());
    view->on_update_edit_menu();
  }
  // Only a capture not yet kept has a log to save it to.
  m_tx_manager->enable_action(LMTQ_SAVE_TO_LOG_ACTION, m_tx_manager->can_save_to_log());
  // Turns back on what the empty-document branch above turned off.
  m_tx_manager->enable_action(LMTQ_DATA_LOG_ENABLE_ACTION, true);
}

void WEXA_FRAME_WND::on_update_view_menu()
{
  // The Data tab, index 0, is tested first, so it gets the waveform commands. The result is null
  // while there are no instance pages.
  QTabWidget* tabs = m_tx_manager->get_layout_widget()->get_data_setup_tab_widget(-1);
  if (tabs && tabs->currentIndex() == 0)
  {
    m_layout_widget->get_view()->on_update_waveform_menu();
    return;
  }
  if (m_tx_manager->is_advanced_mode())
  {
    WEXA_OBJECT_WIDGET* canvas = m_layout_widget->get_object_widget();
    canvas->update_zoom_in_action();
    canvas->update_zoom_out_action();
    canvas->update_fit_in_window_action();
    m_tx_manager->enable_action(LMTQ_CENTER_ON_TRIGGER_ACTION, false);
    return;
  }
  // The remaining pages have nothing to zoom or centre, so commands left enabled by an earlier
  // page are switched off.
  for (LMTQ_ACTION_ENUM id :
       {LMTQ_FIT_IN_WINDOW_ACTION, LMTQ_ZOOM_IN_ACTION, LMTQ_ZOOM_OUT_ACTION, LMTQ_CENTER_ON_TRIGGER_ACTION})
    m_tx_manager->enable_action(id, false);
}

// ---------------------------------------------------------------- host notifications

bool WEXA_FRAME_WND::nvrq_msg_post_notify_flow_finish(unsigned long long, bool)
{
  WEXA_ASSERT(this->m_tx_manager != NULL);
  // The compiled design may hold other nodes now.
  m_tx_manager->check_node_validity(-1);
  // Sent after the validity check, so the views redraw with its results. This happens for failed
  // flows as well, since the arguments are not looked at.
  m_tx_manager->update_all_views(
      nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_JTAG | WEXA_UPDATE_INSTANCE | WEXA_UPDATE_VIEW));
  return true;
}

bool WEXA_FRAME_WND::nvrq_msg_user_settings_changed(unsigned long long, bool)
{
  WEXA_ASSERT(this->m_tx_manager != NULL);
  // The settings are read again before the broadcast; in the other order the views would refresh
  // with the old ones.
  m_tx_manager->cfg_initialize_user_registry_settings();
  m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_JTAG |
                                                           WEXA_UPDATE_INSTANCE | WEXA_UPDATE_LOG | WEXA_UPDATE_VIEW));
  return true;
}
