// A small stand-in for the design suite: a Qt application and a Tcl
// interpreter on one event loop, a main window with a message window, and the
// editor loaded as the Tcl package "::zelmora::wexa" 1.0.
#pragma once

#include <harvek/hrv_frame_wnd.h>
#include <pirnol/msg_base.h>

#include <QDockWidget>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <tcl.h>

class QMainWindow;
class QMdiArea;
class QTreeWidget;

struct WEXA_HOST_OPTIONS
{
  QStringList m_setup_files;
  QStringList m_scripts;
  QString m_screenshot;
  bool m_editor_main = false;
};

enum class WEXA_HOST_PARSE
{
  RUN,
  HELP,
  BAD,
};

// Reads the arguments after the program name. BAD comes with the reason.
WEXA_HOST_PARSE wexa_host_parse_arguments(const QStringList& arguments, WEXA_HOST_OPTIONS* options, QString* error);
QString wexa_host_usage();

// Lists posted messages; installed as the message sink while the host runs.
class WEXA_HOST_MESSAGE_WINDOW : public QDockWidget, public MSG_SINK
{
  Q_OBJECT

public:
  explicit WEXA_HOST_MESSAGE_WINDOW(QWidget* parent);

  void on_post(const MSG_RECORD& record) override;
  // A line of the host's own; also written to stderr.
  void add(MSG_KIND kind, const QString& text);

private:
  QTreeWidget* m_list;
};

class WEXA_HOST : public QObject
{
  Q_OBJECT

public:
  explicit WEXA_HOST(const WEXA_HOST_OPTIONS& options);
  ~WEXA_HOST() override;

  // Runs the event loop; the exit status (non-zero when something failed).
  int run();

private:
  bool start_tcl();
  bool load_package();
  void open_setup_files();
  HRV_FRAME_WND* create_frame(HRV_FW_STATE_ENUM state);
  QWidget* shown_window() const;
  void on_started();
  void take_screenshot();
  void service_tcl();
  void report(MSG_KIND kind, const QString& text);

  WEXA_HOST_OPTIONS m_options;
  HRV_FRAME_INFO m_frame_info;
  Tcl_Interp* m_interp = nullptr;
  QString m_library_path;
  QMainWindow* m_main_window = nullptr;
  QMdiArea* m_mdi_area = nullptr;
  QPointer<WEXA_HOST_MESSAGE_WINDOW> m_messages;
  QList<QPointer<HRV_FRAME_WND>> m_frames;
  QTimer m_tcl_timer;
  int m_status = 0;
};
