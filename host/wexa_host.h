// A small stand-in for the design suite: a Qt application and a Tcl
// interpreter on one event loop, a main window with a message window, and the
// editor loaded as the Tcl package "::zelmora::wexa" 1.0.
#pragma once

#include "host/wexa_host_suite.h"

#include <harvek/hrv_frame_wnd.h>
#include <harvek/hrv_prj_ui_mgr.h>
#include <pirnol/msg_base.h>

#include <QDockWidget>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <tcl.h>

class QMainWindow;
class QTabWidget;
class QMenuBar;
class QToolBar;
class QTreeWidget;

struct WEXA_HOST_OPTIONS
{
  QStringList m_setup_files;
  QStringList m_scripts;
  QString m_screenshot;
  // The design suite's project the editor works in (its device, compiled
  // design and JTAG chain); empty for none.
  QString m_project;
  QString m_printer_file;  // the PDF file the host's printer prints to
  bool m_editor_main = false;
  // The host's test mode (--test-mode, or WEXA_TEST_MODE set to 1, on, yes
  // or true): the editor's test hooks drive its dialogs.
  bool m_test_mode = false;
};

// Whether a value of the WEXA_TEST_MODE variable turns test mode on.
bool wexa_host_is_test_mode_value(const QString& value);

enum class WEXA_HOST_PARSE
{
  RUN,
  HELP,
  BAD,
};

// Reads the arguments after the program name. BAD comes with the reason.
WEXA_HOST_PARSE wexa_host_parse_arguments(const QStringList& arguments, WEXA_HOST_OPTIONS* options, QString* error);
QString wexa_host_usage();

// Keeps Qt's notices about the display out of the host's stderr while it
// runs without one (offscreen or minimal): "This plugin does not support
// raise()" and its like, which every window of such a platform gives, and
// the runtime folder that such a session lacks. Qt's other messages pass.
// Called before the QApplication is made.
void wexa_host_install_message_filter();

// Lists posted messages; installed as the message sink while the host runs.
class WEXA_HOST_MESSAGE_WINDOW : public QDockWidget, public MSG_SINK
{
  Q_OBJECT

public:
  explicit WEXA_HOST_MESSAGE_WINDOW(QWidget* parent);

  void on_post(const MSG_RECORD& record) override;
  // A line of the host's own; also written to stderr.
  void add(MSG_KIND kind, const QString& text);
  // The error messages shown so far, oldest first, each with its items
  // after it ("text: item; item").
  QStringList get_errors() const { return get_texts_since(0, {MSG_KIND::E}); }

  // How many messages (top-level ones) were posted so far.
  int get_count() const { return m_posted.size(); }
  // The texts of the messages posted since `count` of them were, of the
  // kinds given (all kinds when empty), each with its items after it.
  QStringList get_texts_since(int count, const QList<MSG_KIND>& kinds = {}) const;

private:
  QTreeWidget* m_list;
  QList<QPair<MSG_KIND, QString>> m_posted;
};

// What a frame's instances reported since a script last waited for a capture.
struct WEXA_HOST_CAPTURE_WATCH
{
  QSet<int> m_data_ready;        // instances that gave data (a data-ready status)
  QMap<int, QString> m_endings;  // instances whose acquisition ended, with how it ended
};

class WEXA_HOST : public QObject
{
  Q_OBJECT

public:
  explicit WEXA_HOST(const WEXA_HOST_OPTIONS& options);
  ~WEXA_HOST() override;

  // Starts Tcl, loads the package, opens the setup files and shows the
  // window; then runs the event loop. The exit status (non-zero when
  // something failed).
  int run();
  // What run does before the event loop; false when Tcl or the package
  // could not start (the window is shown all the same).
  bool start();

  // The host's main window; the editor's frame when it runs as the main
  // window (--editor-main).
  QWidget* shown_window() const;
  QMainWindow* get_main_window() const { return m_main_window; }
  // The frames open now, in the order they were made.
  QList<HRV_FRAME_WND*> get_frames() const;

  // The host's File commands: a new document, and setup files chosen in
  // the Open dialog, each in a frame of its own.
  void on_new_action();
  void on_open_action();

  // The message window (null once it is gone).
  WEXA_HOST_MESSAGE_WINDOW* get_messages() const { return m_messages.data(); }
  // The host's compilation flow.
  WEXA_HOST_SUITE* get_suite() { return &m_suite; }
  // What the frame's instances reported since the last take (taken away).
  WEXA_HOST_CAPTURE_WATCH take_capture_watch(HRV_FRAME_WND* frame);
  // The errors and warnings the last triggered action posted.
  const QStringList& get_last_action_messages() const { return m_last_action_messages; }
  void set_last_action_messages(const QStringList& texts) { m_last_action_messages = texts; }

protected:
  // Watches the acquisition statuses the editor's instances report, and
  // asks the frames to save before the main window closes.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool start_tcl();
  bool load_package();
  bool open_project();
  // The commands scripts drive the frames with, as the suite's GUI tests do.
  void register_commands();
  void build_menus();
  void open_setup_files();
  // Opens the file into the frame, or into a new frame (null); a frame made
  // for a file that cannot be opened goes again. True when it opened.
  bool open_setup_file(const QString& file, HRV_FRAME_WND* frame);
  HRV_FRAME_WND* create_frame(HRV_FW_STATE_ENUM state);
  void remove_frame(HRV_FRAME_WND* frame);
  // One menu bar and tool bar: the host's own while no frame is shown,
  // else the frame's (its File menu is the window's then).
  void update_host_bars();
  // The documents' tabs and the window's title follow the frames' titles.
  void update_titles();
  void on_started();
  void take_screenshot();
  void service_tcl();
  void report(MSG_KIND kind, const QString& text);

  WEXA_HOST_OPTIONS m_options;
  WEXA_HOST_SUITE m_suite;
  HRV_HOST* m_previous_host = nullptr;
  // The open project as the suite's project window tells it.
  HRV_PRJ_UI_MGR m_project_ui;
  HRV_FRAME_INFO m_frame_info;
  Tcl_Interp* m_interp = nullptr;
  QString m_library_path;
  QMainWindow* m_main_window = nullptr;
  QTabWidget* m_documents = nullptr;
  QPointer<WEXA_HOST_MESSAGE_WINDOW> m_messages;
  QList<QPointer<HRV_FRAME_WND>> m_frames;
  QMap<HRV_FRAME_WND*, WEXA_HOST_CAPTURE_WATCH> m_capture_watch;
  QStringList m_last_action_messages;
  QMenuBar* m_menu_bar = nullptr;
  QToolBar* m_tool_bar = nullptr;
  QTimer m_tcl_timer;
  int m_status = 0;
};
