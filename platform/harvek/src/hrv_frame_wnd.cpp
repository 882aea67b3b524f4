/*
 * The base frame window and the replaceable host behind it. Construction makes the menus, the
 * standard tool bars and the connections; a triggered action then reaches a slot that works on the
 * frame's path, title and modified mark. The base slots handle the dialogs, prompts and
 * bookkeeping around a document, while reading, writing, printing and editing it is left to the
 * frame's own versions. Questions for the surrounding program, such as saving changes or starting
 * a flow, go through hrv_get_host(), which never returns null.
 */
#include <harvek/hrv_frame_wnd.h>

#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_menu.h>

#include <bralin/brl_file_name.h>
#include <bralin/brl_path.h>
#include <lumtor/lmtq_file_dlg.h>
#include <lumtor/lmtq_options_dlg.h>
#include <lumtor/lmtq_wait_cursor.h>
#include <pirnol/msg_base.h>
#include <talsek/tsk_process_state.h>

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace
{

HRV_HOST& default_host()
{
  static HRV_HOST host;
  return host;
}

// The installed host; null means the default. Never destroyed.
HRV_HOST** host_slot()
{
  // The initializer runs once, so the reset is registered a single time. The slot is left
  // allocated because ~HRV_HOST reads it, and the default host is itself a static whose destructor
  // runs at exit.
  static HRV_HOST** const slot = []
  {
    // The reset calls host_slot() again, so it must not run before this initializer has returned.
    tsk_register_reset("harvek.host", [] { *host_slot() = nullptr; });
    return new HRV_HOST*(nullptr);
  }();
  return slot;
}

}  // namespace

HRV_HOST::~HRV_HOST()
{
  // A host going away while installed must not be called any more.
  if (*host_slot() == this)
    *host_slot() = nullptr;
}

bool HRV_HOST::can_start_flow(const HRV_FRAME_WND&) { return false; }

bool HRV_HOST::start_flow(HRV_FRAME_WND&, int, const char*, bool, bool, bool) { return false; }

// The one default that does real work: without a host of its own, the program still asks the user
// about unsaved changes.
bool HRV_HOST::save_modified(HRV_FRAME_WND& frame, bool ask) { return hrv_ask_save_modified(frame, ask); }

bool HRV_HOST::open_file(const QString&, bool, bool, bool) { return false; }

bool HRV_HOST::can_locate(LMT_CLSID) { return false; }

bool HRV_HOST::locate(LMT_CLSID, const MSG_GEN_LOCATION_SCHEMA&) { return false; }

bool HRV_HOST::can_locate_to_design_file() { return false; }

bool HRV_HOST::locate_to_design_file(const MSG_FILE_LOCATION_SCHEMA&, QString* error)
{
  if (error != nullptr)
    *error = QStringLiteral("the host shows no design files");
  return false;
}

HRV_HOST* hrv_set_host(HRV_HOST* host)
{
  // Never null: with nothing installed it is the default host. Passing it back later restores that
  // state, since the default's address is stored as null. For example, installing A returns the
  // default, and installing that result afterwards empties the slot again.
  HRV_HOST* const previous = hrv_get_host();
  *host_slot() = host == &default_host() ? nullptr : host;
  return previous;
}

HRV_HOST* hrv_get_host()
{
  HRV_HOST* const host = *host_slot();
  return host != nullptr ? host : &default_host();
}

// True means the caller may go on and drop the document, not that it was saved: No returns true
// without writing. Any answer other than Yes or No returns false. With ask false the question is
// skipped and the save is tried at once. A document without a path cannot be saved here, so that
// case ends in false and the caller keeps it.
bool hrv_ask_save_modified(HRV_FRAME_WND& frame, bool ask)
{
  const QString path = frame.get_file_path();
  if (ask)
  {
    const QString name =
        path.isEmpty() ? frame.windowTitle().remove(QStringLiteral("[*]")) : QFileInfo(path).fileName();
    MSG_YNC question;
    question.fill_args("Do you want to save the changes to %1!s!?/YNCHRV_SAVE_MODIFIED", name);
    question.set_id(HRV_MSG_SAVE_MODIFIED);
    const int answer = question.prompt(&frame);
    if (answer == MSG_ANSWER_NO)
      return true;
    if (answer != MSG_ANSWER_YES)
      return false;
  }
  if (path.isEmpty())
    return false;
  return frame.save_file(path);
}

// ---------------------------------------------------------------- construction

HRV_FRAME_WND::HRV_FRAME_WND(QWidget* parent, Qt::WindowFlags flags) : LMTQ_MAIN_WINDOW(parent, flags) { build(); }

// The two flags are derived from the state in the initializer list because build() already hands
// m_main_window to the menus.
HRV_FRAME_WND::HRV_FRAME_WND(HRV_FRAME_INFO* info, HRV_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags)
    : LMTQ_MAIN_WINDOW(parent, flags), m_frame_info(info), m_state(state),
      m_main_window(state == HRV_FW_STATE_MAIN_WINDOW), m_detached(state == HRV_FW_STATE_DETACHED)
{
  build();
}

HRV_FRAME_WND::~HRV_FRAME_WND()
{
  // Leaves the manager's list first, so that no lookup returns a frame that is being torn down.
  // The option pages belong to the frame and are deleted with it.
  HRV_FRAME_MGR::get_frame_mgr()->remove_frame_wnd(this);
  qDeleteAll(m_page_list);
  m_page_list.clear();
}

void HRV_FRAME_WND::build()
{
  // The menus must come first: add_toolbar() puts its toggle into the Toolbars submenu, and
  // update_toolbar() and connect_commands() look their actions up in them.
  m_menu = std::make_unique<HRV_MENU>(this, m_main_window);
  for (const char* name : {"File", "Standard", "Utility Windows", "Applications", "Processing"})
  {
    const QString toolbar_name = QString::fromLatin1(name);
    add_toolbar(toolbar_name);
    update_toolbar(toolbar_name, HRV_FRAME_WND::get_predefined_toolbar_buttons(toolbar_name));
  }
  connect_commands();
  // Qt replaces the "[*]" in a title with the modified mark while isWindowModified() is true.
  // Every title set here therefore ends in it, and it is removed where the title is shown as plain
  // text.
  setWindowTitle((m_frame_info ? m_frame_info->get_untitled_name() : tr("Untitled")) + QStringLiteral("[*]"));
  HRV_FRAME_MGR::get_frame_mgr()->add_frame_wnd(this);
}

QToolBar* HRV_FRAME_WND::add_toolbar(const QString& name)
{
  QToolBar* toolbar = addToolBar(name);
  toolbar->setObjectName(name);
  m_toolbars.insert(name, toolbar);
  // Checked because a frame may have removed the submenu by the time it adds a tool bar of its
  // own.
  if (HRV_QMENU* toolbars_menu = m_menu->get_toolbars_menu())
    toolbars_menu->addAction(toolbar->toggleViewAction());
  return toolbar;
}

// Runs from build(), while the menus are still as HRV_MENU made them, so menus and actions are
// used without null checks. Called after a frame has removed some of them, it would dereference
// null.
void HRV_FRAME_WND::connect_commands()
{
  HRV_QMENU* file = m_menu->get_file_menu();
  connect(file->get_action(LMTQ_NEW_ACTION), &QAction::triggered, this, &HRV_FRAME_WND::on_new_action);
  connect(file->get_action(LMTQ_OPEN_ACTION), &QAction::triggered, this, &HRV_FRAME_WND::on_open_action);
  connect(file->get_action(LMTQ_SAVE_ACTION), &QAction::triggered, this, &HRV_FRAME_WND::on_save_action);
  connect(file->get_action(LMTQ_SAVE_AS_ACTION), &QAction::triggered, this, &HRV_FRAME_WND::on_save_as_action);
  connect(file->get_action(LMTQ_PAGE_SETUP_ACTION), &QAction::triggered, this, &HRV_FRAME_WND::on_page_setup_action);
  connect(file->get_action(LMTQ_PRINT_PREVIEW_ACTION), &QAction::triggered, this,
          &HRV_FRAME_WND::on_print_preview_action);
  connect(file->get_action(LMTQ_PRINT_ACTION), &QAction::triggered, this, &HRV_FRAME_WND::on_print_file);
  connect(file->get_action(LMTQ_EXIT_ACTION), &QAction::triggered, this, &QWidget::close);

  HRV_QMENU* edit = m_menu->get_edit_menu();
  const std::pair<LMTQ_ACTION_ENUM, void (HRV_FRAME_WND::*)()> edit_commands[] = {
      {LMTQ_UNDO_ACTION, &HRV_FRAME_WND::on_undo_action},
      {LMTQ_REDO_ACTION, &HRV_FRAME_WND::on_redo_action},
      {LMTQ_CUT_ACTION, &HRV_FRAME_WND::on_cut_action},
      {LMTQ_COPY_ACTION, &HRV_FRAME_WND::on_copy_action},
      {LMTQ_PASTE_ACTION, &HRV_FRAME_WND::on_paste_action},
      {LMTQ_DELETE_ACTION, &HRV_FRAME_WND::on_delete_action},
      {LMTQ_SELECT_ALL_ACTION, &HRV_FRAME_WND::on_select_all_action},
      {LMTQ_FIND_ACTION, &HRV_FRAME_WND::on_find_action},
      {LMTQ_FIND_NEXT_ACTION, &HRV_FRAME_WND::on_find_next_action},
  };
  // The slots are virtual: the frame's own versions run.
  for (const auto& command : edit_commands)
    connect(edit->get_action(command.first), &QAction::triggered, this, command.second);

  QAction* message_window = m_menu->get_message_window_action();
  connect(message_window, &QAction::triggered, this, &HRV_FRAME_WND::on_message_window_action);
  // Connected to toggled, not triggered, so a check mark set from code switches the window too.
  // Only the full-screen bit changes: a maximized window that goes full screen and back is still
  // maximized.
  connect(m_menu->get_view_menu()->get_action(LMTQ_FULL_SCREEN_ACTION), &QAction::toggled, this,
          [this](bool on)
          { setWindowState(on ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen); });
  connect(m_menu->get_tools_menu()->get_action(LMTQ_OPTIONS_ACTION), &QAction::triggered, this,
          &HRV_FRAME_WND::on_options_action);
  connect(m_menu->get_window_menu()->get_action(LMTQ_DETACH_ACTION), &QAction::triggered, this,
          &HRV_FRAME_WND::detach_window);
  connect(m_menu->get_window_menu()->get_action(LMTQ_ATTACH_ACTION), &QAction::triggered, this,
          &HRV_FRAME_WND::attach_window);
  connect(m_menu->get_help_menu()->get_action(LMTQ_ABOUT_ACTION), &QAction::triggered, this,
          &HRV_FRAME_WND::on_about_action);
}

// ---------------------------------------------------------------- identity and state

LMT_CLSID HRV_FRAME_WND::get_document_class() const
{
  return m_frame_info ? m_frame_info->get_document_class() : LMT_CLSID_NONE;
}

void HRV_FRAME_WND::set_window_title(const BRL_PATH& path)
{
  setWindowTitle(brl_display_name(path.get_file_name()) + QStringLiteral("[*]"));
}

void HRV_FRAME_WND::notify_modified() { Q_EMIT modified(isWindowModified()); }

bool HRV_FRAME_WND::can_start_flow() const { return hrv_get_host()->can_start_flow(*this); }

bool HRV_FRAME_WND::start_flow(int flow, const char* args, bool flag1, bool flag2, bool flag3)
{
  // A null args becomes an empty string, so a host need not test for null.
  return hrv_get_host()->start_flow(*this, flow, args != nullptr ? args : "", flag1, flag2, flag3);
}

// ---------------------------------------------------------------- document commands

bool HRV_FRAME_WND::save_modified(bool ask)
{
  // An unmodified document needs no decision, so the host is not consulted and the caller may go
  // on.
  if (!isWindowModified())
    return true;
  return hrv_get_host()->save_modified(*this, ask);
}

bool HRV_FRAME_WND::new_file()
{
  // Without a path the next Save goes through Save As instead of overwriting the former file.
  m_file_path.clear();
  setWindowTitle((m_frame_info ? m_frame_info->get_untitled_name() : tr("Untitled")) + QStringLiteral("[*]"));
  return true;
}

bool HRV_FRAME_WND::open_file(const QString& path) { return !path.isEmpty(); }

// The base frame has no document of its own to write, so it reports success; save_as() and the
// Save command rely on the result of the frame's own version.
bool HRV_FRAME_WND::save_file(const QString&) { return true; }

QString HRV_FRAME_WND::get_file_filter() const
{
  return lmtq_create_filter(get_document_class() == LMT_CLSID_WEX_DEFAULT_DOC ? LMTQ_FILE_TYPE_SETUP : 0,
                            tr("All Files (*)"), -1);
}

bool HRV_FRAME_WND::save_as(const BRL_PATH& path)
{
  LMTQ_FILE_DLG dialog(this);
  dialog.setWindowTitle(tr("Save As"));
  // The filter is a single string with ";;" between its entries, while the dialog takes a list.
  dialog.setNameFilters(get_file_filter().split(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!path.is_empty())
    dialog.selectFile(path.get_full_path());
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const QStringList files = dialog.get_selected_files();
  if (files.isEmpty())
    return false;
  const BRL_PATH chosen(files.first());
  // Made only after the dialog has closed, so the wait cursor covers the writing and not the
  // user's choice.
  LMTQ_WAIT_CURSOR wait;
  if (!save_file(chosen.get_full_path()))
    return false;
  // Path and title change only after a successful save; after a failed one the frame still names
  // the file it had before.
  set_file_path(chosen.get_full_path());
  set_window_title(chosen);
  return true;
}

// Loads the file into this frame; a request for a new frame is refused, and the two unnamed flags
// have no effect. With set_path, path and title are set before loading, so the frame's own
// open_file(path) already sees the new ones.
bool HRV_FRAME_WND::open_file(const QString& path, bool new_frame, bool, bool, bool set_path, bool activate)
{
  if (new_frame)
    return false;
  const QString previous_path = m_file_path;
  const QString previous_title = windowTitle();
  if (set_path)
  {
    set_file_path(BRL_PATH(path).get_full_path());
    set_window_title(BRL_PATH(path));
  }
  // Kept to tell afterwards whether the loading code renamed the frame. Say a frame showing a.txt
  // fails to open b.txt: if it still names b.txt, it goes back to a.txt. If it called new_file()
  // on the way, its path is empty, no longer matches, and stays that way.
  const QString opening_path = m_file_path;
  const QString opening_title = windowTitle();
  if (!open_file(path))
  {
    // Back to what the frame showed, unless the frame has said what it
    // shows now (one that let its document go names none).
    if (set_path && m_file_path == opening_path && windowTitle() == opening_title)
    {
      set_file_path(previous_path);
      setWindowTitle(previous_title);
    }
    return false;
  }
  if (activate)
  {
    raise();
    activateWindow();
  }
  return true;
}

// Searches all registered frames, this one included. The result tells whether the file is open,
// whether or not its frame was brought to the front.
bool HRV_FRAME_WND::find_open_file(const QString& path, bool activate) const
{
  HRV_FRAME_WND* frame = HRV_FRAME_MGR::get_frame_mgr()->find_frame_wnd(path);
  if (frame && activate)
  {
    frame->raise();
    frame->activateWindow();
  }
  return frame != nullptr;
}

void HRV_FRAME_WND::on_new_action()
{
  if (save_modified(true))
    new_file();
}

void HRV_FRAME_WND::on_save_action()
{
  if (m_file_path.isEmpty())
    save_as(BRL_PATH());
  else
    save_file(m_file_path);
}

void HRV_FRAME_WND::on_save_as_action() { save_as(BRL_PATH(m_file_path)); }

void HRV_FRAME_WND::on_open_action()
{
  open_chosen_files(get_file_filter().split(QStringLiteral(";;")), QFileDialog::ExistingFile);
}

void HRV_FRAME_WND::open_chosen_files(const QStringList& filters, QFileDialog::FileMode mode)
{
  LMTQ_FILE_DLG dialog(this);
  dialog.setWindowTitle(tr("Open File"));
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(mode);
  if (dialog.exec() != QDialog::Accepted)
    return;
  for (const QString& file : dialog.get_selected_files())
  {
    LMTQ_WAIT_CURSOR wait;
    // A file that is already open is brought to the front and not loaded twice.
    if (find_open_file(file, true))
      continue;
    // Asked anew for each file, since each loads into this same frame. A refusal skips only that
    // file, and the loop goes on with the next.
    if (save_modified(true))
      open_file(file, false, false, false, true, true);
  }
}

void HRV_FRAME_WND::on_page_setup_action()
{
  QPageSetupDialog dialog(get_printer(), this);
  dialog.exec();
}

void HRV_FRAME_WND::on_print_preview_action()
{
  // The preview draws through the frame's Print command into the printer
  // it drives.
  QPrintPreviewDialog dialog(get_printer(), this);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter*) { on_print_file(); });
  dialog.exec();
}

void HRV_FRAME_WND::on_about_action()
{
  QMessageBox::about(this, tr("About"), windowTitle().remove(QStringLiteral("[*]")));
}

void HRV_FRAME_WND::export_action() {}

bool HRV_FRAME_WND::enable_export_action() { return false; }

// There is no one to take an error text here, so print_file() has to cope with a null pointer.
void HRV_FRAME_WND::on_print_file() { print_file(nullptr); }

bool HRV_FRAME_WND::print_file(QString*) { return true; }

// This and the empty commands below are what the Edit menu calls in a frame that does not override
// them; connect_commands() connects them all, so choosing one there does nothing.
void HRV_FRAME_WND::on_undo_action() {}

void HRV_FRAME_WND::on_redo_action() {}

void HRV_FRAME_WND::on_cut_action() {}

void HRV_FRAME_WND::on_copy_action() {}

void HRV_FRAME_WND::on_paste_action() {}

void HRV_FRAME_WND::on_delete_action() {}

void HRV_FRAME_WND::on_select_all_action() {}

void HRV_FRAME_WND::on_find_action() {}

void HRV_FRAME_WND::on_find_next_action() {}

bool HRV_FRAME_WND::nvrq_msg_post_notify_flow_finish(unsigned long long, bool) { return true; }

bool HRV_FRAME_WND::nvrq_msg_user_settings_changed(unsigned long long, bool) { return true; }

// ---------------------------------------------------------------- windows

void HRV_FRAME_WND::detach_window() { m_detached = true; }

void HRV_FRAME_WND::attach_window() { m_detached = false; }

void HRV_FRAME_WND::on_message_window_action()
{
  m_message_window_shown = true;
  // Triggering a checkable action flips its mark first, so choosing it a second time would clear
  // it. The mark is set again because this command only ever asks for the window to be shown.
  // setChecked() does not emit triggered, so the slot is not entered again.
  if (QAction* action = m_menu->get_message_window_action())
    action->setChecked(true);
  Q_EMIT message_window_requested();
}

void HRV_FRAME_WND::on_options_action()
{
  LMTQ_OPTIONS_DLG dialog(m_page_list, this);
  dialog.exec();
}

// Made on first use and then kept, so what the user picks in Page Setup still holds for the
// preview and later printing.
QPrinter* HRV_FRAME_WND::get_printer()
{
  if (!m_printer)
    m_printer = std::make_unique<QPrinter>();
  return m_printer.get();
}

// ---------------------------------------------------------------- actions and tool bars

QAction* HRV_FRAME_WND::get_host_action(const QString& name) const { return m_menu->get_host_action(name); }

QToolBar* HRV_FRAME_WND::get_toolbar(const QString& name) const { return m_toolbars.value(name).data(); }

// Refills the bar from action object names, in list order. The bar shows the menus' own QAction
// objects, so enabling, hiding or checking one affects both places. A name that no menu has is
// skipped and the result is still true; false means only that there is no such bar.
bool HRV_FRAME_WND::update_toolbar(const QString& name, const QStringList& buttons)
{
  QToolBar* toolbar = get_toolbar(name);
  if (!toolbar)
    return false;
  // Takes the actions off the bar without deleting them; they belong to the menus.
  toolbar->clear();
  for (const QString& button : buttons)
  {
    if (button == QLatin1String("LMTQ_SEPARATOR_ACTION"))
      toolbar->addSeparator();
    else if (QAction* action = get_host_action(button))
      toolbar->addAction(action);
  }
  return true;
}

bool HRV_FRAME_WND::remove_toolbar(const QString& name)
{
  QToolBar* toolbar = get_toolbar(name);
  // The entry goes even when the tool bar was already deleted elsewhere, in which case the result
  // is false.
  m_toolbars.remove(name);
  if (!toolbar)
    return false;
  // removeToolBar() only takes the bar out of the window's layout and hides it, so it is deleted
  // separately. Its toggle action is deleted with it and so disappears from the Toolbars submenu.
  removeToolBar(toolbar);
  delete toolbar;
  return true;
}

QStringList HRV_FRAME_WND::get_toolbar_category(const QString& name)
{
  if (name == QLatin1String("File_short"))
    return {QStringLiteral("LMTQ_SAVE_ACTION"), QStringLiteral("LMTQ_PRINT_ACTION")};
  if (name == QLatin1String("Attached/Detached"))
    return {QStringLiteral("LMTQ_DETACH_ACTION"), QStringLiteral("LMTQ_ATTACH_ACTION")};
  return {};
}

// The names are action object names that update_toolbar() resolves, except LMTQ_SEPARATOR_ACTION,
// which it turns into a separator. An unknown category gives an empty list, which would leave a
// bar empty.
QStringList HRV_FRAME_WND::get_predefined_toolbar_buttons(const QString& category)
{
  if (category == QLatin1String("File"))
    return {QStringLiteral("LMTQ_NEW_ACTION"), QStringLiteral("LMTQ_OPEN_ACTION"), QStringLiteral("LMTQ_SAVE_ACTION")};
  if (category == QLatin1String("Standard"))
    return {QStringLiteral("LMTQ_CUT_ACTION"),   QStringLiteral("LMTQ_COPY_ACTION"),
            QStringLiteral("LMTQ_PASTE_ACTION"), QStringLiteral("LMTQ_SEPARATOR_ACTION"),
            QStringLiteral("LMTQ_UNDO_ACTION"),  QStringLiteral("LMTQ_REDO_ACTION")};
  if (category == QLatin1String("Utility Windows"))
    return {QStringLiteral("LMTQ_NWSQ_ACTION")};
  if (category == QLatin1String("Applications"))
    return {QStringLiteral("LMTQ_ZELMORA_HELP_ACTION")};
  if (category == QLatin1String("Processing"))
    return {QStringLiteral("LMTQ_START_COMPILATION_ACTION"), QStringLiteral("LMTQ_STOP_PROCESSING_ACTION")};
  return {};
}

QMap<QString, QStringList> HRV_FRAME_WND::get_toolbar_categories()
{
  QMap<QString, QStringList> categories;
  // The "File" entry holds the short list, Save and Print, not the New, Open and Save that
  // get_predefined_toolbar_buttons() gives for the same name.
  categories.insert(QStringLiteral("File"), get_toolbar_category(QStringLiteral("File_short")));
  categories.insert(QStringLiteral("Edit"), {QStringLiteral("LMTQ_UNDO_ACTION"), QStringLiteral("LMTQ_REDO_ACTION")});
  return categories;
}

bool HRV_FRAME_WND::main_wnd_has_mdi_area() const
{
  HRV_FRAME_WND* main = hrv_get_main_frame_wnd();
  // False for the main window itself, even when it has such an area: the question is whether
  // another window could take this one in. findChild() searches nested children too, so the area
  // need not be the central widget.
  return main && main != this && main->findChild<QMdiArea*>() != nullptr;
}
