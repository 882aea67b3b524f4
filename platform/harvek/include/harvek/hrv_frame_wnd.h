// The host's document frame window and the host hooks behind it.
#pragma once

#include <lumtor/lmt_clsid.h>
#include <lumtor/lmtq_main_window.h>
#include <lumtor/lmtq_page_info.h>
#include <nuvrel/nvrq_notify_target.h>

#include <QFileDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class BRL_PATH;
class HRV_FRAME_WND;
class MSG_FILE_LOCATION_SCHEMA;
class MSG_GEN_LOCATION_SCHEMA;
class HRV_MENU;
class QPrinter;
class QToolBar;

// Number of the host's "save the changes?" question (a MSG_YNC).
constexpr int HRV_MSG_SAVE_MODIFIED = 14020;

// What the host application does for its frames. One host serves the whole
// process; install it with hrv_set_host. Every operation has the behaviour
// of running without a design suite as its default.
class HRV_HOST
{
public:
  // Removes itself when it is the installed host.
  virtual ~HRV_HOST();

  // Whether the frame may start a compilation flow. Default: false.
  virtual bool can_start_flow(const HRV_FRAME_WND& frame);

  // Starts flow number `flow` with its argument text (never null) and the
  // three host flags; true when it was started. Default: nothing, false.
  virtual bool start_flow(HRV_FRAME_WND& frame, int flow, const char* args, bool flag1, bool flag2, bool flag3);

  // Called by HRV_FRAME_WND::save_modified for a frame whose window is
  // marked modified; true when the caller may go on (saved, or the user
  // chose not to save). Default: hrv_ask_save_modified.
  virtual bool save_modified(HRV_FRAME_WND& frame, bool ask);

  // Opens a file in the host's own editor window (HRV_FRAME_MGR::open_file
  // with its three flags); true when it did. Default: nothing, false.
  virtual bool open_file(const QString& path, bool flag1, bool flag2, bool flag3);

  // Locating design objects (harvek/hrv_locate.h).
  // Whether the host has the tool (one of LMTQ_LOCATE_MENU::get_tools) to
  // locate design objects in. Default: false.
  virtual bool can_locate(LMT_CLSID tool);
  // Shows the location's objects (design names) in the tool; true when it
  // did. Default: nothing, false.
  virtual bool locate(LMT_CLSID tool, const MSG_GEN_LOCATION_SCHEMA& location);
  // Whether the host can show a design file at a line. Default: false.
  virtual bool can_locate_to_design_file();
  // Shows the design file at the location's line; false with the reason
  // in *error when it could not. Default: nothing, false.
  virtual bool locate_to_design_file(const MSG_FILE_LOCATION_SCHEMA& location, QString* error);
};

// Installs the host and returns the previous one; nullptr installs the
// default host. Not owned; it must outlive its installation. Back to the
// default with the process state.
HRV_HOST* hrv_set_host(HRV_HOST* host);
// The installed host, never null.
HRV_HOST* hrv_get_host();

// The built-in answer of the default host. With `ask`, the question
// HRV_MSG_SAVE_MODIFIED goes to the message responder (pirnol): Yes saves
// through frame.save_file(frame.get_file_path()) and gives its result, No
// gives true, Cancel false. Without `ask` the frame is saved without a
// question. A frame without a file path cannot be saved: false.
bool hrv_ask_save_modified(HRV_FRAME_WND& frame, bool ask);

// How the host shows a frame window.
enum HRV_FW_STATE_ENUM : int
{
  HRV_FW_STATE_ATTACHED = 0,     // inside the host's main window
  HRV_FW_STATE_DETACHED = 1,     // a window of its own beside the host's main window
  HRV_FW_STATE_MAIN_WINDOW = 2,  // the application's main window: the tool runs stand-alone
};

// What the host tells a frame about the documents it shows. Owned by the
// host; it must outlive the frames made with it.
class HRV_FRAME_INFO
{
public:
  HRV_FRAME_INFO(LMT_CLSID document_class, const QString& untitled_name)
      : m_document_class(document_class), m_untitled_name(untitled_name)
  {
  }

  LMT_CLSID get_document_class() const { return m_document_class; }
  // The title of a document that has no file yet.
  const QString& get_untitled_name() const { return m_untitled_name; }

private:
  LMT_CLSID m_document_class;
  QString m_untitled_name;
};

// Base of the host's frame windows: the host's menus (HRV_MENU) and tool
// bars, the document's file path and title, the options pages, the printer,
// and the commands the menus run. Every frame is listed by the frame
// manager (HRV_FRAME_MGR) while it lives.
//
// Tool bars, by object name: "File", "Standard", "Utility Windows",
// "Applications" and "Processing". Tool bar buttons are named by the object
// names of the host actions ("LMTQ_SAVE_ACTION"); "LMTQ_SEPARATOR_ACTION"
// stands for a separator.
class HRV_FRAME_WND : public LMTQ_MAIN_WINDOW, public NVRQ_NOTIFY_TARGET
{
  Q_OBJECT

public:
  explicit HRV_FRAME_WND(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // info may be null (no document class, untitled name "Untitled").
  HRV_FRAME_WND(HRV_FRAME_INFO* info, HRV_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
  // Deletes the options pages the frame was given.
  ~HRV_FRAME_WND() override;

  // True when the frame is the application's main window: the editor runs
  // stand-alone instead of inside the design suite. A frame made with state
  // HRV_FW_STATE_MAIN_WINDOW is; others are not unless set so.
  bool is_main_window() const { return m_main_window; }
  void set_main_window(bool main_window) { m_main_window = main_window; }

  HRV_FRAME_INFO* get_frame_info() const { return m_frame_info; }
  HRV_FW_STATE_ENUM get_state() const { return m_state; }
  // The document class of the frame info; LMT_CLSID_NONE without info.
  LMT_CLSID get_document_class() const;

  // The document file the frame shows; empty for an untitled document.
  const QString& get_file_path() const { return m_file_path; }
  void set_file_path(const QString& path) { m_file_path = path; }
  // Titles the window with the path's file name and the modified mark.
  void set_window_title(const BRL_PATH& path);

  // Host flags of the frame; bit 0x4 lets Save As preselect a file whatever
  // its permissions.
  int get_flags() const { return m_flags; }
  void set_flags(int flags) { m_flags = flags; }

  // Emits modified(isWindowModified()). Call it after changing the window's
  // modified mark (setWindowModified).
  void notify_modified();

  // Asked of the installed host (HRV_HOST).
  bool can_start_flow() const;
  // args null is taken as "".
  bool start_flow(int flow, const char* args, bool flag1, bool flag2, bool flag3);

  // Whether the document may be left now: true at once when the window is
  // not marked modified; otherwise the host's save_modified(frame, ask).
  virtual bool save_modified(bool ask);

  // Document commands. Frames override them and call the base first; the
  // base gives false to refuse.
  // Titles the window with the untitled name; always true.
  virtual bool new_file();
  // Refuses an empty path.
  virtual bool open_file(const QString& path);
  // Writes the document to the path; the base only accepts (true).
  virtual bool save_file(const QString& path);
  // Asks for a file name (preselecting path) and saves there through
  // save_file; on success the frame shows the new file. False when the
  // user cancels or the save fails.
  virtual bool save_as(const BRL_PATH& path);

  // Opens a file the way the host's Open command does. With new_frame
  // false the file goes into this frame through open_file; this host opens
  // no other frames, so new_frame true refuses. read_only and quiet are
  // the host's and not used here. With set_path the frame shows the file's
  // path and title while it opens (and again the previous ones when it
  // fails, unless open_file(path) set others); with activate the frame is
  // raised.
  bool open_file(const QString& path, bool new_frame, bool read_only, bool quiet, bool set_path, bool activate);
  // Whether some open frame shows the file; with activate that frame is
  // raised.
  bool find_open_file(const QString& path, bool activate) const;

  // Host notifications (nuvrel); the base does nothing and gives true.
  bool nvrq_msg_post_notify_flow_finish(unsigned long long flow, bool succeeded) override;
  bool nvrq_msg_user_settings_changed(unsigned long long id, bool changed) override;

  // Detached frames have windows of their own; the base keeps the flag.
  virtual void detach_window();
  virtual void attach_window();
  bool is_detached() const { return m_detached; }

  // The host's menus, never null.
  HRV_MENU* get_menu() const { return m_menu.get(); }
  // The host action of that object name in the frame's menus; null when none.
  QAction* get_host_action(const QString& name) const;

  // Tool bars.
  QToolBar* get_toolbar(const QString& name) const;
  // Refills the named tool bar with the named buttons; false when there is
  // no such tool bar. Names without a host action are left out.
  bool update_toolbar(const QString& name, const QStringList& buttons);
  // Takes the named tool bar off the window and deletes it; false when
  // there is none.
  bool remove_toolbar(const QString& name);
  // The buttons of the host's own categories: "File_short" (Save, Print) and
  // "Attached/Detached" (Detach, Attach); empty for others.
  static QStringList get_toolbar_category(const QString& name);
  // The buttons of a tool bar category; the base knows its own tool bars.
  virtual QStringList get_predefined_toolbar_buttons(const QString& category);
  // The categories offered for customisation, by name; the base offers
  // "File" (File_short) and "Edit".
  virtual QMap<QString, QStringList> get_toolbar_categories();
  // Whether the host's main window (hrv_get_main_frame_wnd) is another
  // window than this one and arranges its documents in an MDI area.
  bool main_wnd_has_mdi_area() const;

  // Options pages: the page id the options dialog opens, and the pages the
  // frame hands to the host (owned by the frame from then on).
  int get_page_id() const { return m_page_id; }
  const QList<LMTQ_PAGE_INFO*>& get_page_list() const { return m_page_list; }

  // The host's printer of the frame, never null.
  QPrinter* get_printer();
  // Prints the document on the frame's printer (the Print command); false,
  // with the reason, when the print could not be made (the window has told
  // the user). The base version prints nothing.
  virtual bool print_file(QString* error);

  // The window-wide widget that holds actions whose shortcuts work
  // anywhere in the frame (the frame itself).
  QWidget* get_action_holder() { return this; }

  // Whether the host's message window has been asked for.
  bool is_message_window_shown() const { return m_message_window_shown; }

Q_SIGNALS:
  // The window's modified mark, announced by notify_modified.
  void modified(bool on);
  // The user asked for the host's message window (View > Messages).
  void message_window_requested();

public Q_SLOTS:
  // Shows the host's message window.
  void on_message_window_action();
  // Runs the options dialog on the frame's pages.
  void on_options_action();

protected:
  // Asks for files with the Open dialog (filters, file mode) and opens each
  // into this frame after the host's "save if modified" question.
  void open_chosen_files(const QStringList& filters, QFileDialog::FileMode mode);

protected Q_SLOTS:
  // Commands of the host's menus; the base versions do nothing, except
  // Open, which asks for files and opens them into this frame.
  virtual void export_action();
  virtual bool enable_export_action();
  virtual void on_open_action();
  void on_print_file();
  virtual void on_undo_action();
  virtual void on_redo_action();
  virtual void on_cut_action();
  virtual void on_copy_action();
  virtual void on_paste_action();
  virtual void on_delete_action();
  virtual void on_select_all_action();
  virtual void on_find_action();
  virtual void on_find_next_action();

protected:
  // The setup-file filter of the frame's document class.
  QString get_file_filter() const;

  int m_page_id = 0;
  QList<LMTQ_PAGE_INFO*> m_page_list;

private Q_SLOTS:
  void on_new_action();
  void on_save_action();
  void on_save_as_action();
  void on_page_setup_action();
  void on_print_preview_action();
  void on_about_action();

private:
  void build();
  void connect_commands();
  QToolBar* add_toolbar(const QString& name);

  HRV_FRAME_INFO* m_frame_info = nullptr;
  HRV_FW_STATE_ENUM m_state = HRV_FW_STATE_ATTACHED;
  bool m_main_window = false;
  bool m_detached = false;
  bool m_message_window_shown = false;
  int m_flags = 0;
  QString m_file_path;
  std::unique_ptr<HRV_MENU> m_menu;
  QMap<QString, QPointer<QToolBar>> m_toolbars;
  std::unique_ptr<QPrinter> m_printer;
};
