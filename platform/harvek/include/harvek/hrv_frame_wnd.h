// The host's document frame window and the host hooks behind it.
#pragma once

#include <QMainWindow>
#include <QString>

class HRV_FRAME_WND;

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
  virtual bool start_flow(HRV_FRAME_WND& frame, int flow, const char* args, bool flag1, bool flag2,
                          bool flag3);

  // Called by HRV_FRAME_WND::save_modified for a frame whose window is
  // marked modified; true when the caller may go on (saved, or the user
  // chose not to save). Default: hrv_ask_save_modified.
  virtual bool save_modified(HRV_FRAME_WND& frame, bool ask);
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

// Base of the editor's frame windows.
class HRV_FRAME_WND : public QMainWindow
{
  Q_OBJECT

public:
  explicit HRV_FRAME_WND(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~HRV_FRAME_WND() override;

  // True when the frame is the application's main window: the editor runs
  // stand-alone instead of inside the design suite. Default: false.
  bool is_main_window() const { return m_main_window; }
  void set_main_window(bool main_window) { m_main_window = main_window; }

  // The document file the frame shows; empty for an untitled document.
  const QString& get_file_path() const { return m_file_path; }
  void set_file_path(const QString& path) { m_file_path = path; }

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

  // Writes the document to the path; the base only accepts (true). Frames
  // override it and call the base first.
  virtual bool save_file(const QString& path);

  // The window-wide widget that holds actions whose shortcuts work
  // anywhere in the frame (the frame itself).
  QWidget* get_action_holder() { return this; }

Q_SIGNALS:
  // The window's modified mark, announced by notify_modified.
  void modified(bool on);

private:
  bool m_main_window = false;
  QString m_file_path;
};
