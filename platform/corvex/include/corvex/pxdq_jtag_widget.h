// Base of the JTAG chain panes of the host's tools: the JTAG hardware and
// the device chosen from the chain (the simulated chain of quolsa), the
// programming file, and programming the device with it.
//
// A tool derives from it, sets m_tool_id and calls initialize() in its
// constructor. The pane asks its subclass for the names it shows, hands it
// the user's choices and asks it for its status texts through the fifteen
// virtual operations below; each has a default that keeps the choice in the
// pane itself.
//
// Layout made by initialize(): a vertical box of
//   0  the status row: the status text, the Stop button and the close
//      button tied to the visibility action,
//   1  a separator,
//   2  a grid: row 0 "Hardware:", the hardware combo and "Setup..."; row 1
//      "Device:", the device combo and "Scan Chain"; row 2 the programming
//      file's label (column 0), the Program button (column 1) and the browse
//      layout (column 2: the file's line edit and its browse button),
//   3  a stretch below them.
//
// Only the user's own choices are handed on: combos filled or set by
// program never call set_chain_name or set_device_name.
#pragma once

#include <QFrame>
#include <QString>

class MSG_BASE;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

class PXDQ_JTAG_WIDGET : public QFrame
{
  Q_OBJECT

public:
  // Tool identification of the logic analyzer editor.
  static const char* const PXDQ_WEXA;

  // Bits of on_jtag_notify.
  enum PXDQ_NOTIFY : unsigned
  {
    PXDQ_NOTIFY_CHANGED = 0x1,          // a choice or the state of the chain changed
    PXDQ_NOTIFY_SCANNING = 0x10,        // the chain is being scanned: JTAG is busy
    PXDQ_NOTIFY_PROGRAMMING = 0x40,     // the device is being programmed: JTAG is busy
    PXDQ_NOTIFY_PROGRAM_ENDED = 0x400,  // a programming attempt ended, done or not
    PXDQ_NOTIFY_PROGRAM_FAILED = 0x800  // with PXDQ_NOTIFY_PROGRAM_ENDED: the device was not programmed
  };

  explicit PXDQ_JTAG_WIDGET(QWidget* parent);
  ~PXDQ_JTAG_WIDGET() override;

  QAction* get_visibility_action() const { return m_visibility_action; }
  const QString& get_tool_id() const { return m_tool_id; }

  // Builds the controls and fills them from the chain and the subclass's
  // names. Once; an internal error when called again.
  void initialize();
  // Enables Program when hardware, device and programming file are named,
  // the device is on the chain and no programming runs; Stop while one runs.
  void enable_program_button();
  // Whether a programming attempt is under way.
  bool is_programming() const { return m_programming; }
  // The status text shown.
  QString get_status_text() const;
  QComboBox* get_hardware_combo() const { return m_hardware_combo; }
  QComboBox* get_device_combo() const { return m_device_combo; }
  QLineEdit* get_file_edit() const { return m_file_edit; }
  // The chain controls ("Setup...", "Scan Chain") and the programming
  // controls (Program, Stop).
  QPushButton* get_setup_button() const { return m_setup_button; }
  QPushButton* get_scan_button() const { return m_scan_button; }
  QToolButton* get_program_button() const { return m_program_button; }
  QToolButton* get_stop_button() const { return m_stop_button; }

  // Time between the steps of a programming attempt; 0 moves on at the next
  // turn of the event loop. Back to its default with the process state.
  static void set_step_interval(int milliseconds);
  static int get_step_interval();

public Q_SLOTS:
  // Programs the chosen device with the programming file that
  // get_kbf_file_name names (read once, now). Nothing while an attempt runs.
  // The attempt ends, done or not, with on_jtag_notify(PXDQ_NOTIFY_CHANGED |
  // PXDQ_NOTIFY_PROGRAM_ENDED ...).
  void on_program();
  // Stops the programming attempt under way: the device keeps what it held.
  void on_stop_program();
  // Reads the devices of the chosen hardware's chain again.
  void on_scan_chain();
  // Reads the chain's hardware again.
  void on_hardware_setup();

protected:
  // The names the pane shows. Each returns true when the name is EMPTY.
  virtual bool get_chain_name(QString& name);
  virtual bool get_device_name(QString& name);
  virtual bool set_kbf_file_name(const QString& name);
  virtual bool get_kbf_file_name(QString& name);
  virtual bool set_chain_name(const QString& name);
  virtual bool set_device_name(const QString& name);
  virtual void on_jtag_notify(unsigned flags);
  // Status texts: each a new message, owned by the caller.
  virtual MSG_BASE* get_ready_msg();
  virtual MSG_BASE* get_running_msg();
  virtual MSG_BASE* get_looking_for_devices_msg();
  virtual MSG_BASE* get_programming_device_msg();
  virtual MSG_BASE* get_no_device_selected_msg();
  virtual MSG_BASE* get_no_devices_detected_msg();
  virtual MSG_BASE* get_device_not_found_msg();
  virtual MSG_BASE* get_communication_error_msg();

  QComboBox* m_hardware_combo = nullptr;
  QComboBox* m_device_combo = nullptr;
  QLineEdit* m_file_edit = nullptr;
  // The two chain controls.
  QPushButton* m_setup_button = nullptr;
  QPushButton* m_scan_button = nullptr;
  // The two programming controls.
  QToolButton* m_program_button = nullptr;
  QToolButton* m_stop_button = nullptr;
  // The programming-file row's label and its browse layout (the line edit
  // and the browse button).
  QLabel* m_file_label = nullptr;
  QHBoxLayout* m_browse_layout = nullptr;
  QToolButton* m_browse_button = nullptr;
  QLabel* m_status_label = nullptr;
  // True while a choice of the user is handed on (set_chain_name,
  // set_device_name); false when the pane makes one itself.
  bool m_notify = false;
  QString m_tool_id;
  QAction* m_visibility_action;

  // The status the chain, the choices and the acquisitions give ("Acquisition
  // in progress" while one runs); the subclass asks when an acquisition
  // starts or ends.
  void refresh_status();

private Q_SLOTS:
  void on_hardware_activated(int index);
  void on_hardware_index_changed(int index);
  void on_device_activated(int index);
  void on_file_edited();
  void on_browse();
  void on_program_step();

private:
  // Shows the message's text and deletes it.
  void show_status(MSG_BASE* msg, const QString& detail = QString());
  void fill_hardware();
  void fill_devices();
  void end_program(bool programmed, const QString& reason);

  bool m_initialized = false;
  // The names kept by the default operations.
  QString m_own_chain, m_own_device, m_own_file;
  // The attempt under way.
  bool m_programming = false;
  // Whether this pane made the chain busy (and so frees it).
  bool m_holds_chain = false;
  int m_program_step = 0;
  QString m_program_hardware, m_program_device, m_program_file;
  QTimer* m_step_timer;
};
