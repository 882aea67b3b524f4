/*
 * Builds the menu bar of a window and finds its actions again later. The constructor creates each
 * menu, fills it through add_host_action, which also records the action under its id, and sets the
 * starting visible and enabled states. Lookups by id go to one menu's record, while lookups by
 * object name walk the records of all menus that still exist.
 */
#include <harvek/hrv_menu.h>

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

HRV_QMENU::HRV_QMENU(const QString& title, QWidget* parent) : QMenu(title, parent) {}

HRV_QMENU::~HRV_QMENU() = default;

void HRV_QMENU::show_all_actions(const QList<QAction*>& actions, bool show)
{
  for (QAction* action : actions)
    action->setVisible(show);
}

// Appends at the end, so the order of the calls is the order of the rows. The action is returned
// so that the caller can set its starting state in the same statement. Adding an id a second time
// makes get_action return the newer action, while the older one keeps its row.
QAction* HRV_QMENU::add_host_action(LMTQ_ACTION_ENUM id)
{
  QAction* action = lmtq_create_action(id, this);
  addAction(action);
  m_host_actions.insert(id, action);
  return action;
}

// An id that was not added here gives an empty pointer, and so does an action that has since been
// deleted; both come back as null.
QAction* HRV_QMENU::get_action(LMTQ_ACTION_ENUM id) const { return m_host_actions.value(id).data(); }

namespace
{

HRV_QMENU* add_menu(QMainWindow* window, const QString& title)
{
  // The window is the parent because QMenuBar::addMenu does not take ownership of a menu passed to
  // it.
  HRV_QMENU* menu = new HRV_QMENU(title, window);
  window->menuBar()->addMenu(menu);
  return menu;
}

HRV_QMENU* add_submenu(HRV_QMENU* parent, const QString& title)
{
  HRV_QMENU* menu = new HRV_QMENU(title, parent);
  parent->addMenu(menu);
  return menu;
}

void hide_and_disable(QAction* action)
{
  // Both flags are set, so an action that is made visible later stays greyed out until it is
  // enabled as well.
  action->setVisible(false);
  action->setEnabled(false);
}

}  // namespace

// Both kinds of window get the same menus and actions, so lookups find the same commands in each;
// main_window only decides whether the rows of the Edit menu are visible.
HRV_MENU::HRV_MENU(QMainWindow* window, bool main_window)
{
  // Commands this host does not carry out are shown disabled.
  m_file_menu = add_menu(window, QObject::tr("&File"));
  hide_and_disable(m_file_menu->add_host_action(LMTQ_NEW_ACTION));
  m_file_menu->add_host_action(LMTQ_OPEN_ACTION);
  m_file_menu->addSeparator();
  hide_and_disable(m_file_menu->add_host_action(LMTQ_SAVE_ACTION));
  hide_and_disable(m_file_menu->add_host_action(LMTQ_SAVE_AS_ACTION));
  m_file_menu->add_host_action(LMTQ_SAVE_ALL_ACTION)->setEnabled(false);
  m_file_menu->addSeparator();
  m_file_menu->add_host_action(LMTQ_FILE_PROPERTIES_ACTION)->setEnabled(false);
  m_file_menu->addSeparator();
  m_file_menu->add_host_action(LMTQ_NEW_PROJECT_WIZARD_ACTION)->setEnabled(false);
  m_file_menu->add_host_action(LMTQ_OPEN_PROJECT_ACTION)->setEnabled(false);
  m_file_menu->add_host_action(LMTQ_SAVE_PROJECT_ACTION)->setEnabled(false);
  m_file_menu->add_host_action(LMTQ_CLOSE_PROJECT_ACTION)->setEnabled(false);
  m_file_menu->addSeparator();
  m_create_update_menu = add_submenu(m_file_menu, QObject::tr("&Create / Update"));
  // A submenu is switched off through its menuAction(), the row that stands for it in the parent
  // menu.
  m_create_update_menu->menuAction()->setEnabled(false);
  m_file_menu->add_host_action(LMTQ_CONVERT_PROGRAMMING_FILES_ACTION)->setEnabled(false);
  m_file_menu->addSeparator();
  hide_and_disable(m_file_menu->add_host_action(LMTQ_PAGE_SETUP_ACTION));
  hide_and_disable(m_file_menu->add_host_action(LMTQ_PRINT_PREVIEW_ACTION));
  hide_and_disable(m_file_menu->add_host_action(LMTQ_PRINT_ACTION));
  m_file_menu->addSeparator();
  m_recent_project_menu = add_submenu(m_file_menu, QObject::tr("&Recent Projects"));
  m_recent_project_menu->menuAction()->setEnabled(false);
  m_file_menu->addSeparator();
  m_file_menu->add_host_action(LMTQ_EXIT_ACTION);

  m_edit_menu = add_menu(window, QObject::tr("&Edit"));
  // Takes the whole menu off the bar. Its actions are still created and recorded, so get_action
  // and get_host_action find them.
  m_edit_menu->menuAction()->setVisible(false);
  m_edit_menu->add_host_action(LMTQ_UNDO_ACTION);
  m_edit_menu->add_host_action(LMTQ_REDO_ACTION);
  m_edit_menu->addSeparator();
  m_edit_menu->add_host_action(LMTQ_CUT_ACTION);
  m_edit_menu->add_host_action(LMTQ_COPY_ACTION);
  m_edit_menu->add_host_action(LMTQ_PASTE_ACTION);
  m_edit_menu->add_host_action(LMTQ_DELETE_ACTION);
  m_edit_menu->addSeparator();
  m_edit_menu->add_host_action(LMTQ_SELECT_ALL_ACTION);
  m_edit_menu->addSeparator();
  m_edit_menu->add_host_action(LMTQ_FIND_ACTION);
  m_edit_menu->add_host_action(LMTQ_FIND_NEXT_ACTION);
  m_edit_menu->add_host_action(LMTQ_REPLACE_ACTION)->setEnabled(false);
  m_edit_menu->add_host_action(LMTQ_GOTO_ACTION)->setEnabled(false);
  // Must follow the last Edit row: actions() is the list as it stands now, separators included,
  // and a row added afterwards would stay visible.
  if (!main_window)
    HRV_QMENU::show_all_actions(m_edit_menu->actions(), false);

  m_view_menu = add_menu(window, QObject::tr("&View"));
  m_view_menu->menuAction()->setVisible(false);
  // Starts without rows; the constructor only keeps the pointer to it.
  m_toolbars_menu = add_submenu(m_view_menu, QObject::tr("&Toolbars"));
  m_view_menu->addSeparator();
  m_view_menu->add_host_action(LMTQ_NWSQ_ACTION);
  m_view_menu->add_host_action(LMTQ_FULL_SCREEN_ACTION);

  m_project_menu = add_menu(window, QObject::tr("&Project"));
  m_project_menu->menuAction()->setVisible(false);
  hide_and_disable(m_project_menu->add_host_action(LMTQ_ADD_CURRENT_FILE_TO_PROJECT_ACTION));

  m_assignment_menu = add_menu(window, QObject::tr("&Assignments"));
  m_assignment_menu->add_host_action(LMTQ_DEVICE_ACTION)->setEnabled(false);

  m_processing_menu = add_menu(window, QObject::tr("P&rocessing"));
  m_processing_menu->menuAction()->setVisible(false);
  m_processing_menu->add_host_action(LMTQ_START_COMPILATION_ACTION)->setEnabled(false);
  m_processing_menu->add_host_action(LMTQ_START_ANALYSIS_ACTION)->setEnabled(false);
  m_processing_menu->add_host_action(LMTQ_STOP_PROCESSING_ACTION)->setEnabled(false);

  m_tools_menu = add_menu(window, QObject::tr("&Tools"));
  m_tools_menu->add_host_action(LMTQ_OPTIONS_ACTION);
  m_tools_menu->add_host_action(LMTQ_CUSTOMIZE_ACTION)->setEnabled(false);
  m_tools_menu->add_host_action(LMTQ_TCL_SCRIPTS_ACTION)->setEnabled(false);

  m_window_menu = add_menu(window, QObject::tr("&Window"));
  m_window_menu->add_host_action(LMTQ_DETACH_ACTION)->setEnabled(false);
  m_window_menu->add_host_action(LMTQ_ATTACH_ACTION)->setEnabled(false);

  m_help_menu = add_menu(window, QObject::tr("&Help"));
  m_help_menu->add_host_action(LMTQ_ZELMORA_HELP_ACTION)->setEnabled(false);
  m_help_menu->add_host_action(LMTQ_TIPS_AND_TRICKS_ACTION)->setEnabled(false);
  m_help_menu->addSeparator();
  m_help_menu->add_host_action(LMTQ_ABOUT_ACTION);
}

QAction* HRV_MENU::get_message_window_action() const
{
  return m_view_menu ? m_view_menu->get_action(LMTQ_NWSQ_ACTION) : nullptr;
}

QAction* HRV_MENU::get_analysis_run_action() const
{
  return m_processing_menu ? m_processing_menu->get_action(LMTQ_START_COMPILATION_ACTION) : nullptr;
}

// Gives the menus in bar order, each submenu directly after the menu that holds it. Menus that no
// longer exist are left out, so callers can use every entry without a null check.
QList<HRV_QMENU*> HRV_MENU::all_menus() const
{
  QList<HRV_QMENU*> menus;
  for (HRV_QMENU* menu :
       {m_file_menu.data(), m_create_update_menu.data(), m_recent_project_menu.data(), m_edit_menu.data(),
        m_view_menu.data(), m_toolbars_menu.data(), m_project_menu.data(), m_assignment_menu.data(),
        m_processing_menu.data(), m_tools_menu.data(), m_window_menu.data(), m_help_menu.data()})
  {
    if (menu)
      menus.append(menu);
  }
  return menus;
}

QAction* HRV_MENU::get_host_action(const QString& name) const
{
  // Only actions made by add_host_action are searched, not separators or submenu rows. If two
  // menus hold actions of the same name, the one earlier in all_menus() is returned. An empty name
  // matches the first action that has no object name.
  for (HRV_QMENU* menu : all_menus())
  {
    for (const QPointer<QAction>& action : menu->get_host_actions())
    {
      if (action && action->objectName() == name)
        return action.data();
    }
  }
  return nullptr;
}
