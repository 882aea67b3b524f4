// The host's menu set of a frame window.
#pragma once

#include <lumtor/lmtq_action.h>

#include <QMap>
#include <QMenu>
#include <QPointer>

class QMainWindow;

// A menu of the host. It keeps the host actions it made by id, also after
// a frame removed them from the menu.
class HRV_QMENU : public QMenu
{
  Q_OBJECT

public:
  HRV_QMENU(const QString& title, QWidget* parent);
  ~HRV_QMENU() override;

  // Shows or hides every action of the list.
  static void show_all_actions(const QList<QAction*>& actions, bool show);

  // Makes the host action of the id (lmtq_create_action, owned by the
  // menu) and appends it.
  QAction* add_host_action(LMTQ_ACTION_ENUM id);
  // The host action of the id that this menu made; null when none.
  QAction* get_action(LMTQ_ACTION_ENUM id) const;
  // Every host action this menu made, by id.
  const QMap<int, QPointer<QAction>>& get_host_actions() const { return m_host_actions; }

private:
  QMap<int, QPointer<QAction>> m_host_actions;
};

// The menus of a frame, in menu-bar order. A frame may remove menus and
// actions; the accessors then give null once the object is deleted.
//
// File: New, Open | Save, Save As, Save All | File Properties | New Project
// Wizard, Open Project, Save Project, Close Project | Create/Update (submenu),
// Convert Programming Files | Page Setup, Print Preview, Print | Recent
// Projects (submenu) | Exit. New, Save, Save As, Page Setup, Print Preview
// and Print start hidden and disabled: they belong to the document a frame
// shows.
// Edit (hidden): Undo, Redo | Cut, Copy, Paste, Delete | Select All | Find,
// Find Next, Replace, Go To. Its actions start hidden in frames that are not
// the application's main window.
// View (hidden): Toolbars (submenu) | Messages, Full Screen.
// Project (hidden): Add Current File to Project (hidden).
// Assignments: Device.
// Processing (hidden): Start Compilation, Start Analysis & Synthesis, Stop
// Processing.
// Tools: Options, Customize, Tcl Scripts.
// Window: Detach Window, Attach Window (both disabled).
// Help: Help Topics, Tips and Tricks | About.
class HRV_MENU
{
public:
  // Builds the menus into the window's menu bar; main_window tells whether
  // the window is the application's main window.
  HRV_MENU(QMainWindow* window, bool main_window);
  HRV_MENU(const HRV_MENU&) = delete;
  HRV_MENU& operator=(const HRV_MENU&) = delete;

  HRV_QMENU* get_file_menu() const { return m_file_menu; }
  HRV_QMENU* get_edit_menu() const { return m_edit_menu; }
  HRV_QMENU* get_view_menu() const { return m_view_menu; }
  HRV_QMENU* get_project_menu() const { return m_project_menu; }
  HRV_QMENU* get_assignment_menu() const { return m_assignment_menu; }
  HRV_QMENU* get_processing_menu() const { return m_processing_menu; }
  HRV_QMENU* get_tools_menu() const { return m_tools_menu; }
  HRV_QMENU* get_window_menu() const { return m_window_menu; }
  HRV_QMENU* get_help_menu() const { return m_help_menu; }
  // Submenus of File.
  HRV_QMENU* get_create_update_menu() const { return m_create_update_menu; }
  HRV_QMENU* get_recent_project_menu() const { return m_recent_project_menu; }
  // Submenu of View listing the window's tool bars.
  HRV_QMENU* get_toolbars_menu() const { return m_toolbars_menu; }
  // View: Messages.
  QAction* get_message_window_action() const;
  // Processing: Start Compilation.
  QAction* get_analysis_run_action() const;

  // The host action of that object name ("LMTQ_SAVE_ACTION") in any of the
  // menus; null when none.
  QAction* get_host_action(const QString& name) const;

private:
  QList<HRV_QMENU*> all_menus() const;

  QPointer<HRV_QMENU> m_file_menu;
  QPointer<HRV_QMENU> m_create_update_menu;
  QPointer<HRV_QMENU> m_recent_project_menu;
  QPointer<HRV_QMENU> m_edit_menu;
  QPointer<HRV_QMENU> m_view_menu;
  QPointer<HRV_QMENU> m_toolbars_menu;
  QPointer<HRV_QMENU> m_project_menu;
  QPointer<HRV_QMENU> m_assignment_menu;
  QPointer<HRV_QMENU> m_processing_menu;
  QPointer<HRV_QMENU> m_tools_menu;
  QPointer<HRV_QMENU> m_window_menu;
  QPointer<HRV_QMENU> m_help_menu;
};
