// The editor's window for one setup file.
#pragma once

#include "core/wexa_tx_window.h"
#include "view/wexa_view_window.h"

#include <wexa_export.h>

#include <harvek/hrv_frame_wnd.h>

class QMenu;
class WEXA_LAYOUT_WIDGET;
class WEXA_TX_MANAGER;

// Owns the document manager of its setup file, puts the editor's commands
// into the host's menus (and trims the host's menus and tool bars when the
// editor runs stand-alone), registers the colour and font options pages,
// and shows the pane layout as its central widget. The host's File and Edit
// commands arrive in the overrides below and go to the manager, the view or
// the advanced-trigger canvas.
class WEXA_FRAME_WND : public HRV_FRAME_WND, public WEXA_TX_FRAME, public WEXA_VIEW_FRAME
{
  Q_OBJECT

public:
  explicit WEXA_FRAME_WND(HRV_FRAME_INFO* info = nullptr, HRV_FW_STATE_ENUM state = HRV_FW_STATE_ATTACHED,
                          QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // Closes the document, deletes the layout (and with it every widget that
  // uses the manager), then the manager.
  ~WEXA_FRAME_WND() override;

  WEXA_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }
  WEXA_LAYOUT_WIDGET* get_layout_widget() const { return m_layout_widget; }

  // What the manager and the view ask of their frame.
  WEXA_FRAME_WND* get_frame_wnd() override { return this; }
  bool is_main_window() const override { return HRV_FRAME_WND::is_main_window(); }
  QWidget* get_action_holder() override { return HRV_FRAME_WND::get_action_holder(); }
  void show_modified(bool modified) override;
  bool can_start_flow_in_host() const override { return can_start_flow(); }
  bool start_flow_in_host(int flow, const char* args, bool flag1, bool flag2, bool flag3) override
  {
    return start_flow(flow, args, flag1, flag2, flag3);
  }
  bool save_modified_in_host(bool ask) override { return save_modified(ask); }

  // The "Bus Displa&y Format" submenu: an exclusive group of the bus display
  // format actions, each carrying its display type as data. Made on the
  // first call.
  QMenu* get_bus_display_format_menu() override;
  // The "Add Nodes with Plug-In" submenu; its dynamic property "action
  // group" holds an empty exclusive QActionGroup for the view to fill.
  // Made on the first call.
  QMenu* get_plugin_menu() override;
  LMTQ_LOCATE_MENU* get_locate_menu() override;

  // Document commands of the host.
  using HRV_FRAME_WND::open_file;
  bool new_file() override;
  // Opens the file and then restores the pane layout it keeps. When it
  // fails no document is open and the pages are rebuilt empty.
  bool open_file(const QString& path) override;
  // Prints the view on the host's printer; false, with the reason, when the
  // print could not be made.
  bool print_file(QString* error) override;
  bool save_file(const QString& path) override;
  // Refused while an acquisition runs.
  bool save_modified(bool ask) override;
  // Stand-alone, the frame asks for the name itself; the answer is whether
  // the document was saved.
  bool save_as(const BRL_PATH& path) override;

  void detach_window() override;
  void attach_window() override;

  bool nvrq_msg_post_notify_flow_finish(unsigned long long flow, bool succeeded) override;
  bool nvrq_msg_user_settings_changed(unsigned long long id, bool changed) override;

  // ------------------------------------------------------------ what scripts ask (wexa_frame_wnd_script.cpp)

  // Adds one node of a design location to the document as one undo step
  // (post-fitting under incremental compilation, else pre-synthesis) and
  // refreshes the node table. An empty name adds nothing and is no failure.
  // False, with the reason in *error, when no instance is current, an
  // acquisition runs, the instance holds the most nodes it takes, or the
  // name is refused.
  bool insert_location_node(const QString& name, QString* error = nullptr);
  // Fires a context-menu action of the advanced-trigger canvas by its name
  // ("insert", "properties", ...) at a point of the canvas, as the user
  // would: a right-button press there, the canvas's enablers, then the
  // action. False for a name the canvas's menu does not hold.
  bool fire_object_menu_action(const QString& action, int x, int y);

  QStringList get_predefined_toolbar_buttons(const QString& category) override;
  QMap<QString, QStringList> get_toolbar_categories() override;

public Q_SLOTS:
  void on_update_file_menu() override;
  void on_update_edit_menu() override;
  void on_update_view_menu() override;

protected Q_SLOTS:
  void export_action() override;
  bool enable_export_action() override;
  void on_open_action() override;
  void on_undo_action() override;
  void on_redo_action() override;
  void on_cut_action() override;
  void on_copy_action() override;
  void on_paste_action() override;
  void on_delete_action() override;
  void on_select_all_action() override;
  void on_find_action() override;
  void on_find_next_action() override;

private:
  void build_file_menu(bool stand_alone);
  void hand_edit_actions_to_manager();
  void build_edit_menu(bool stand_alone);
  void build_option_pages();
  void trim_for_stand_alone();
  // Whether the keyboard focus is on the advanced-trigger canvas.
  bool is_canvas_focused() const;
  // Find and Find Next are bound by the widget with the focus (the canvas
  // or the node table), which runs them itself.
  bool is_find_bound() const;
  // The host's actions that get standard shortcuts while detached.
  QList<QAction*> get_shortcut_actions() const;
  // A frame without a document (new, or after a failed open) names no file
  // and no document, and has nothing unsaved.
  void show_no_document();

  WEXA_TX_MANAGER* m_tx_manager = nullptr;
  WEXA_LAYOUT_WIDGET* m_layout_widget = nullptr;
  QMenu* m_bus_display_format_menu = nullptr;
  QMenu* m_plugin_menu = nullptr;
  LMTQ_LOCATE_MENU* m_locate_menu = nullptr;
};

// The frame's dynamic property that holds its document manager (a QObject*
// that qobject_cast makes a WEXA_TX_MANAGER): how a host reaches the
// document of a frame it was given.
constexpr const char* WEXA_FRAME_TX_MANAGER_PROPERTY = "wexa_tx_manager";

// Creates the editor's frame window for the host; it requires the Tcl
// package "wexa" first. The host owns the frame. NULL when it cannot be
// made.
extern "C" WEXA_EXPORT WEXA_FRAME_WND* pxd_wexa_create_frame_wnd(int state, HRV_FRAME_INFO* info);
