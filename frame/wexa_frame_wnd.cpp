// The frame window: its construction (menus, tool bars, options pages,
// stand-alone trimming), its submenus, detach and attach, and the entry
// point the host creates it through.
#include "frame/wexa_frame_wnd.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"
#include "frame/wexa_layout_widget.h"
#include "view/wexa_view.h"

#include <harvek/hrv_menu.h>
#include <lumtor/lmtq_locate_menu.h>
#include <vobrin/ktcl_interp.h>
#include <vobrin/ktcl_package.h>

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVariant>

#include <iterator>
#include <new>
#include <vector>

namespace
{

// Key of the dynamic property under which get_plugin_menu() stores the menu's QActionGroup, so
// code that holds only the QMenu can still reach the group.
const char* const ACTION_GROUP_PROPERTY = "action group";

// Ids of the options pages.
enum OPTION_PAGE : int
{
  PAGE_ROOT = 50,
  PAGE_GENERAL = 51,
  PAGE_COLORS = 52,
  PAGE_FONTS = 53,
  PAGE_PRINTING = 54,
};

// Both lists are handed to the options pages by pointer and shared by the pages of every frame, so
// they must not be freed or replaced while a page may still use them.
std::vector<GOSQ_ITEM_INFO>* g_color_items = nullptr;
std::vector<GOSQ_ITEM_INFO>* g_font_items = nullptr;

// Made by the first frame and kept until the process ends.
void build_option_items()
{
  // The two lists are always made together, so testing the colour list covers the font list too. A
  // second frame returns here and reuses the vectors the first frame's pages already point to.
  if (g_color_items)
    return;
  g_color_items = new std::vector<GOSQ_ITEM_INFO>{
      {"Selection highlight", 294},
      {"Background", 295},
      {"Time bars", 296},
      {"Trigger position bar", 297},
      {"End of samples bar", 298},
      {"Column header text", 299},
      {"Waveform grid lines", 300},
      {"Data/Setup Window titles", 301},
      {"Pre-synthesis node names", 302},
      {"Post-fitting node names", 303},
      {"Group names", 304},
      {"Trigger mnemonics", 305},
      {"Data mnemonics", 306},
      {"Sample numbers", 307},
      {"Segment numbers", 308},
      {"High values", 309},
      {"Low values", 310},
      {"Bus values", 311},
  };
  g_font_items = new std::vector<GOSQ_ITEM_INFO>{
      {"Data/Setup Window titles", 54},
      {"Column headers", 55},
      {"Pre-synthesis node names", 56},
      {"Post-fitting node names", 57},
      {"Group names", 58},
      {"Trigger mnemonics", 59},
      {"Data mnemonics", 60},
      {"Master time bar sample number", 61},
      {"Sample numbers", 62},
      {"Master time bar segment numbers", 63},
      {"Segment numbers", 64},
      {"Bus values", 65},
  };
}

// The Edit menu's additions after the host's own items; 0 is a separator.
const int EDIT_MENU_ACTIONS_1[] = {
    LMTQ_FIND_BUS_VALUE_ACTION,
    LMTQ_FIND_NEXT_BUS_VALUE_ACTION,
    LMTQ_FIND_PREVIOUS_BUS_VALUE_ACTION,
    0,
};
// Follows the plug-in submenu. The closing 0 draws the line above the Bus Bit Order submenu, which
// build_edit_menu() adds next.
const int EDIT_MENU_ACTIONS_2[] = {
    LMTQ_NODE_FINDER_ACTION,
    LMTQ_PLUGIN_OPTIONS_ACTION,
    0,
    LMTQ_ADD_STATE_MACHINE_NODES_ACTION,
    LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION,
    0,
    LMTQ_INSTANCE_ADD_ACTION,
    LMTQ_INSTANCE_DELETE_ACTION,
    LMTQ_INSTANCE_RENAME_ACTION,
    0,
    LMTQ_INSTANCE_ENABLE_POWERUP_ACTION,
    LMTQ_INSTANCE_DISABLE_POWERUP_ACTION,
    LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION,
    0,
    LMTQ_SET_ALIAS_ACTION,
    LMTQ_REMOVE_ALIAS_ACTION,
    0,
    LMTQ_GROUP_ACTION,
    LMTQ_UNGROUP_ACTION,
    LMTQ_RENAME_ACTION,
    0,
    LMTQ_DATA_ENABLE_ACTION,
    LMTQ_DATA_DISABLE_ACTION,
    0,
    LMTQ_TRIGGER_ENABLE_ACTION,
    LMTQ_TRIGGER_DISABLE_ACTION,
    0,
    LMTQ_STORAGE_ENABLE_ACTION,
    LMTQ_STORAGE_DISABLE_ACTION,
    0,
    LMTQ_TRANSITION_ENABLE_ACTION,
    LMTQ_TRANSITION_DISABLE_ACTION,
    0,
};
// The leading 0 closes off the two bus submenus added just before this block, and the trailing one
// separates it from the Lock Mode submenu after it.
const int EDIT_MENU_ACTIONS_3[] = {
    0, LMTQ_MNEMONIC_TABLE_SETUP_ACTION, LMTQ_SAVE_TO_LOG_ACTION, LMTQ_DATA_LOG_ENABLE_ACTION, 0,
};

// The bus display formats in menu order with their display types; 0 is a
// separator.
const std::pair<int, int> BUS_DISPLAY_FORMATS[] = {
    {LMTQ_DISPLAY_HEXADECIMAL_ACTION, 5},
    {LMTQ_DISPLAY_UNSIGNED_DECIMAL_ACTION, 4},
    {LMTQ_DISPLAY_SIGNED_TWOS_COMPLEMENT_ACTION, 2},
    {LMTQ_DISPLAY_SIGNED_MAGNITUDE_ACTION, 3},
    {LMTQ_DISPLAY_OCTAL_ACTION, 6},
    {LMTQ_DISPLAY_BINARY_ACTION, 1},
    {LMTQ_DISPLAY_ASCII_ACTION, 7},
    {0, 0},
    {LMTQ_DISPLAY_BAR_CHART_ACTION, 8},
    {LMTQ_DISPLAY_LINE_CHART_ACTION, 9},
    {0, 0},
    {LMTQ_DISPLAY_SIGNED_BAR_CHART_ACTION, 10},
    {LMTQ_DISPLAY_SIGNED_LINE_CHART_ACTION, 11},
};

}  // namespace

// ---------------------------------------------------------------- construction

WEXA_FRAME_WND::WEXA_FRAME_WND(HRV_FRAME_INFO* info, HRV_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags)
    : HRV_FRAME_WND(info, state, parent, flags)
{
  // Read once and used for every choice between the two forms: a stand-alone main window loses the
  // menus and tool bars it has no use for, while a frame inside the host keeps them and gets
  // detach and attach.
  const bool stand_alone = is_main_window();
  // The manager comes first because each menu builder below fetches its actions from it.
  m_tx_manager = new WEXA_TX_MANAGER(this);
  // The host reaches the document of its frames by this name (the frame's
  // own class is not exported; the manager's is).
  setProperty(WEXA_FRAME_TX_MANAGER_PROPERTY, QVariant::fromValue(static_cast<QObject*>(m_tx_manager)));

  build_file_menu(stand_alone);
  // Must run before build_edit_menu(), which asks the manager for Replace and Goto and expects the
  // Edit menu's own actions back.
  hand_edit_actions_to_manager();
  build_edit_menu(stand_alone);

  // Here a host menu may be absent and is then skipped. trim_for_stand_alone() is stricter and
  // asserts that the menus it changes exist.
  HRV_MENU* menu = get_menu();
  if (HRV_QMENU* view = menu->get_view_menu())
  {
    view->menuAction()->setVisible(true);
    for (LMTQ_ACTION_ENUM id :
         {LMTQ_FIT_IN_WINDOW_ACTION, LMTQ_ZOOM_IN_ACTION, LMTQ_ZOOM_OUT_ACTION, LMTQ_CENTER_ON_TRIGGER_ACTION})
      view->addAction(m_tx_manager->get_action(id));
    view->addSeparator();
  }
  if (HRV_QMENU* project = menu->get_project_menu())
  {
    project->menuAction()->setVisible(true);
    if (QAction* add_file = project->get_action(LMTQ_ADD_CURRENT_FILE_TO_PROJECT_ACTION))
      add_file->setVisible(true);
  }
  if (HRV_QMENU* processing = menu->get_processing_menu())
  {
    processing->menuAction()->setVisible(true);
    // This separator and the four actions go to the end of the menu. In a stand-alone window
    // trim_for_stand_alone() later removes everything ahead of Run Analysis, this separator
    // included.
    processing->addSeparator();
    for (LMTQ_ACTION_ENUM id :
         {LMTQ_RUN_ANALYSIS_ACTION, LMTQ_AUTORUN_ANALYSIS_ACTION, LMTQ_STOP_ANALYSIS_ACTION, LMTQ_READ_DATA_ACTION})
      processing->addAction(m_tx_manager->get_action(id));
  }

  build_option_pages();

  // These slots run each time a menu is about to open, so the state of its items is brought up to
  // date then and not on every change in the document.
  if (HRV_QMENU* file = menu->get_file_menu())
    connect(file, &QMenu::aboutToShow, this, &WEXA_FRAME_WND::on_update_file_menu);
  if (HRV_QMENU* edit = menu->get_edit_menu())
    connect(edit, &QMenu::aboutToShow, this, &WEXA_FRAME_WND::on_update_edit_menu);
  if (HRV_QMENU* view = menu->get_view_menu())
    connect(view, &QMenu::aboutToShow, this, &WEXA_FRAME_WND::on_update_view_menu);

  // Detach and attach make sense only for a frame inside the host. The stand-alone branch has to
  // come after all the menu building above, because it moves and removes items added there.
  if (!stand_alone)
  {
    if (HRV_QMENU* window = menu->get_window_menu())
    {
      window->get_action(LMTQ_DETACH_ACTION)->setEnabled(true);
      window->get_action(LMTQ_ATTACH_ACTION)->setEnabled(true);
    }
  }
  else
    trim_for_stand_alone();

  // The manager gets a plain pointer to the layout widget. The destructor resets it to null before
  // deleting the widget, so the manager is not left with a dangling one.
  m_layout_widget = new WEXA_LAYOUT_WIDGET(this);
  setCentralWidget(m_layout_widget);
  m_tx_manager->set_layout_widget(m_layout_widget);
  // Connected only now because the view exists only once the layout widget does. Qt calls slots in
  // the order of connection, so the frame's own update of the Edit menu runs before the view's.
  if (HRV_QMENU* edit = menu->get_edit_menu())
    connect(edit, &QMenu::aboutToShow, m_layout_widget->get_view(), &WEXA_VIEW::on_update_edit_menu);
  // Until New or Open makes one there is no document.
  show_no_document();
}

// Resets the modified flag, the path and the title only. It closes no document, so a caller that
// has one open must close it first.
void WEXA_FRAME_WND::show_no_document()
{
  m_tx_manager->set_modified_flag(false);
  set_file_path(QString());
  setWindowTitle(tr("No setup file open"));
}

WEXA_FRAME_WND::~WEXA_FRAME_WND()
{
  WEXA_ASSERT(this->m_tx_manager != NULL);
  // The document is closed while the layout widget and its view still exist and the manager still
  // knows them.
  m_tx_manager->close_document();
  // The panes, the view and the canvas use the manager: they go first.
  m_tx_manager->set_layout_widget(nullptr);
  // Deleted by hand: as a child of the frame it would otherwise live until the base class
  // destructors run, after the manager it uses is gone. Qt takes a deleted child off its parent,
  // so it is not deleted twice.
  delete m_layout_widget;
  m_layout_widget = nullptr;
  delete m_tx_manager;
  m_tx_manager = nullptr;
}

void WEXA_FRAME_WND::show_modified(bool modified)
{
  // The window's flag is set first, so whatever notify_modified() reaches already finds the new
  // state in isWindowModified().
  setWindowModified(modified);
  notify_modified();
}

void WEXA_FRAME_WND::build_file_menu(bool stand_alone)
{
  HRV_QMENU* file = get_menu()->get_file_menu();
  if (!file)
    return;
  // The actions are used without a null test, so the host's File menu must contain all six. New is
  // shown here in both forms, and trim_for_stand_alone() takes it out again for a main window.
  for (LMTQ_ACTION_ENUM id : {LMTQ_NEW_ACTION, LMTQ_SAVE_ACTION, LMTQ_SAVE_AS_ACTION, LMTQ_PAGE_SETUP_ACTION,
                              LMTQ_PRINT_PREVIEW_ACTION, LMTQ_PRINT_ACTION})
  {
    QAction* action = file->get_action(id);
    action->setVisible(true);
    action->setEnabled(true);
  }
  // These separators must be in place before the action list is read below, since they can change
  // which item follows Save As.
  if (!stand_alone)
  {
    file->insertSeparator(file->get_action(LMTQ_SAVE_ACTION));
    file->insertSeparator(file->get_action(LMTQ_PAGE_SETUP_ACTION));
  }
  // Export goes right after Save As, behind a separator of its own.
  const QList<QAction*> actions = file->actions();
  // Finds the item after Save As to insert before. With Save As at index 5 of six items, value(6,
  // nullptr) gives null, and Qt's insertAction() then appends. The separator is put in front of
  // Export afterwards, which gives Save As, separator, Export, and then the former next item.
  const int save_as = actions.indexOf(file->get_action(LMTQ_SAVE_AS_ACTION));
  QAction* after_save_as = actions.value(save_as + 1, nullptr);
  QAction* export_action = m_tx_manager->get_action(LMTQ_EXPORT_ACTION);
  file->insertAction(after_save_as, export_action);
  file->insertSeparator(export_action);
  connect(export_action, &QAction::triggered, this, &WEXA_FRAME_WND::export_action);
}

// Gives the manager the very QAction objects the Edit menu shows, so a change of state or a
// connection made through the manager applies to the menu item as well. Without an Edit menu
// nothing is handed over.
void WEXA_FRAME_WND::hand_edit_actions_to_manager()
{
  HRV_QMENU* edit = get_menu()->get_edit_menu();
  if (!edit)
    return;
  for (LMTQ_ACTION_ENUM id :
       {LMTQ_UNDO_ACTION, LMTQ_REDO_ACTION, LMTQ_COPY_ACTION, LMTQ_CUT_ACTION, LMTQ_PASTE_ACTION, LMTQ_DELETE_ACTION,
        LMTQ_SELECT_ALL_ACTION, LMTQ_FIND_ACTION, LMTQ_FIND_NEXT_ACTION, LMTQ_REPLACE_ACTION, LMTQ_GOTO_ACTION})
    m_tx_manager->insert_action(id, edit->get_action(id));
}

void WEXA_FRAME_WND::build_edit_menu(bool stand_alone)
{
  HRV_QMENU* edit = get_menu()->get_edit_menu();
  if (!edit)
    return;
  edit->menuAction()->setVisible(true);
  // Has to come before the loop below: done the other way round, it would bring Replace and Goto
  // back into view.
  if (!stand_alone)
    HRV_QMENU::show_all_actions(edit->actions(), true);
  for (LMTQ_ACTION_ENUM id : {LMTQ_GOTO_ACTION, LMTQ_REPLACE_ACTION})
  {
    QAction* action = m_tx_manager->get_action(id);
    action->setVisible(false);
    action->setEnabled(false);
  }

  // Takes plain ints so that 0 can stand for a separator, and casts the rest to the action enum.
  // The count is passed along because an array decays to a pointer at the call and loses its size.
  auto append = [this, edit](const int* ids, std::size_t count)
  {
    for (std::size_t i = 0; i < count; ++i)
    {
      if (ids[i] == 0)
        edit->addSeparator();
      else
        edit->addAction(m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(ids[i])));
    }
  };
  append(EDIT_MENU_ACTIONS_1, std::size(EDIT_MENU_ACTIONS_1));
  edit->addMenu(get_plugin_menu());
  append(EDIT_MENU_ACTIONS_2, std::size(EDIT_MENU_ACTIONS_2));

  QMenu* bit_order = new QMenu(tr("Bus &Bit Order"), this);
  // The exclusive group lets at most one of the two bit orders be checked; checking one unchecks
  // the other.
  QActionGroup* bit_order_group = new QActionGroup(this);
  bit_order_group->setExclusive(true);
  bit_order_group->addAction(m_tx_manager->get_action(LMTQ_BUS_MSB_FIRST_ACTION));
  bit_order_group->addAction(m_tx_manager->get_action(LMTQ_BUS_LSB_FIRST_ACTION));
  bit_order->addActions(bit_order_group->actions());
  edit->addMenu(bit_order);
  // The first call builds this submenu; later callers of get_bus_display_format_menu() get the
  // same QMenu, so its checked format is shared.
  edit->addMenu(get_bus_display_format_menu());
  append(EDIT_MENU_ACTIONS_3, std::size(EDIT_MENU_ACTIONS_3));

  // The lock mode is chosen in the view; these two items only mirror the
  // host's menu.
  QMenu* lock_mode = new QMenu(tr("Loc&k Mode"), this);
  lock_mode->addAction(m_tx_manager->get_action(LMTQ_LOCK_MODE_ALL_ACTION));
  lock_mode->addAction(m_tx_manager->get_action(LMTQ_LOCK_MODE_TRIGGER_CONDITION_ACTION));
  edit->addMenu(lock_mode);
}

void WEXA_FRAME_WND::build_option_pages()
{
  // The lists must exist before the colour and font pages are made, because those pages take the
  // pointers as they are at this moment.
  build_option_items();
  LMTQ_PAGE_INFO* root = new LMTQ_PAGE_INFO(PAGE_ROOT);
  root->add_child(new LMTQ_PAGE_INFO(PAGE_GENERAL));
  root->add_child(new GOSQ_COLOR_INFO(PAGE_COLORS, g_color_items));
  root->add_child(new GOSQ_FONT_INFO(PAGE_FONTS, g_font_items));
  root->add_child(new LMTQ_PAGE_INFO(PAGE_PRINTING));
  // The id names the root, and only the root goes into the page list; the four other pages are
  // reached through it as its children.
  m_page_id = PAGE_ROOT;
  m_page_list.append(root);
}

// Cuts the host's menus and tool bars down for a window of its own. Removing an action from a menu
// or the menu bar does not delete it in Qt, so the actions and submenus remain valid for whoever
// else holds them.
void WEXA_FRAME_WND::trim_for_stand_alone()
{
  HRV_MENU* menu = get_menu();
  WEXA_ASSERT(menu != NULL);
  on_message_window_action();

  HRV_QMENU* file_menu = menu->get_file_menu();
  WEXA_ASSERT(file_menu != NULL);
  file_menu->get_action(LMTQ_SAVE_ACTION)->setEnabled(true);
  for (LMTQ_ACTION_ENUM id : {LMTQ_NEW_ACTION, LMTQ_SAVE_ALL_ACTION, LMTQ_FILE_PROPERTIES_ACTION,
                              LMTQ_NEW_PROJECT_WIZARD_ACTION, LMTQ_OPEN_PROJECT_ACTION, LMTQ_SAVE_PROJECT_ACTION,
                              LMTQ_CLOSE_PROJECT_ACTION, LMTQ_CONVERT_PROGRAMMING_FILES_ACTION})
    file_menu->removeAction(file_menu->get_action(id));
  HRV_QMENU* create_update_menu = menu->get_create_update_menu();
  WEXA_ASSERT(create_update_menu != NULL);
  file_menu->removeAction(create_update_menu->menuAction());
  HRV_QMENU* recent_project_menu = menu->get_recent_project_menu();
  WEXA_ASSERT(recent_project_menu != NULL);
  file_menu->removeAction(recent_project_menu->menuAction());

  HRV_QMENU* view_menu = menu->get_view_menu();
  WEXA_ASSERT(view_menu != NULL);
  // Drops the submenus and keeps the plain items. actions() returns a copy of the list, so
  // removing entries inside the loop does not disturb the iteration; the Processing and Tools
  // loops below rely on the same thing.
  for (QAction* action : view_menu->actions())
  {
    if (action->menu())
      view_menu->removeAction(action);
  }
  QAction* message_window_action = menu->get_message_window_action();
  if (!message_window_action)
    WEXA_INTERNAL_ERROR("message_window_action");
  QAction* fit_in_window = m_tx_manager->get_action(LMTQ_FIT_IN_WINDOW_ACTION);
  // Moves Fit in Window from the block the constructor appended to just before the message window
  // item. With "Messages, A" in the menu the result is "Fit in Window, Messages, separator, A".
  view_menu->removeAction(fit_in_window);
  view_menu->insertAction(message_window_action, fit_in_window);
  // Read again after the move, because the positions have shifted. If the message window item is
  // the last one, value() gives null and the separator is appended instead.
  const QList<QAction*> view_actions = view_menu->actions();
  QAction* after_message_window = view_actions.value(view_actions.indexOf(message_window_action) + 1, nullptr);
  if (after_message_window)
    view_menu->insertSeparator(after_message_window);
  else
    view_menu->addSeparator();

  HRV_QMENU* project_menu = menu->get_project_menu();
  WEXA_ASSERT(project_menu != NULL);
  HRV_QMENU* assignment_menu = menu->get_assignment_menu();
  WEXA_ASSERT(assignment_menu != NULL);
  menuBar()->removeAction(project_menu->menuAction());
  menuBar()->removeAction(assignment_menu->menuAction());

  HRV_QMENU* processing_menu = menu->get_processing_menu();
  WEXA_ASSERT(processing_menu != NULL);
  QAction* analysis_run_action = menu->get_analysis_run_action();
  WEXA_ASSERT(analysis_run_action != NULL);
  QAction* run = m_tx_manager->get_action(LMTQ_RUN_ANALYSIS_ACTION);
  // Removes items from the top until Run Analysis is met: "A, B, separator, Run, Autorun, Stop,
  // Read" becomes "Run, Autorun, Stop, Read". The stop depends on the constructor having added Run
  // Analysis already; without it the whole menu would be emptied.
  for (QAction* action : processing_menu->actions())
  {
    if (action == run)
      break;
    processing_menu->removeAction(action);
  }

  HRV_QMENU* tools_menu = menu->get_tools_menu();
  WEXA_ASSERT(tools_menu != NULL);
  QAction* options = tools_menu->get_action(LMTQ_OPTIONS_ACTION);
  QAction* customize = tools_menu->get_action(LMTQ_CUSTOMIZE_ACTION);
  for (QAction* action : tools_menu->actions())
  {
    // Separators are actions as well, so they go too and only Options and Customize are left.
    if (action != options && action != customize)
      tools_menu->removeAction(action);
  }

  HRV_QMENU* window_menu = menu->get_window_menu();
  WEXA_ASSERT(window_menu != NULL);
  menuBar()->removeAction(window_menu->menuAction());

  // The button list comes from this class's override, which gives File an Open button along with
  // Save, Print, Undo and Redo.
  update_toolbar(QStringLiteral("File"), get_predefined_toolbar_buttons(QStringLiteral("File")));
  // The pointer serves only the assertion that the bar exists; the removal itself goes by name.
  // The same holds for the two bars removed below.
  QToolBar* standard_toolbar = get_toolbar(QStringLiteral("Standard"));
  WEXA_ASSERT(standard_toolbar != NULL);
  remove_toolbar(QStringLiteral("Standard"));
  update_toolbar(QStringLiteral("Utility Windows"), get_predefined_toolbar_buttons(QStringLiteral("Utility Windows")));
  QToolBar* application_toolbar = get_toolbar(QStringLiteral("Applications"));
  WEXA_ASSERT(application_toolbar != NULL);
  remove_toolbar(QStringLiteral("Applications"));
  QToolBar* processing_toolbar = get_toolbar(QStringLiteral("Processing"));
  WEXA_ASSERT(processing_toolbar != NULL);
  remove_toolbar(QStringLiteral("Processing"));

  HRV_QMENU* help_menu = menu->get_help_menu();
  WEXA_ASSERT(help_menu != NULL);
  help_menu->removeAction(help_menu->get_action(LMTQ_TIPS_AND_TRICKS_ACTION));
}

// ---------------------------------------------------------------- submenus

QMenu* WEXA_FRAME_WND::get_bus_display_format_menu()
{
  if (m_bus_display_format_menu)
    return m_bus_display_format_menu;
  m_bus_display_format_menu = new QMenu(tr("Bus Displa&y Format"), this);
  QActionGroup* group = new QActionGroup(this);
  group->setExclusive(true);
  for (const std::pair<int, int>& format : BUS_DISPLAY_FORMATS)
  {
    if (format.first == 0)
    {
      // Separators join the group as well, so that group->actions() returns the whole menu in
      // table order and one addActions() call can fill it. Being children of the group, they live
      // as long as it does.
      QAction* separator = new QAction(group);
      separator->setSeparator(true);
      group->addAction(separator);
    }
    else
      group->addAction(m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(format.first), QVariant(format.second)));
  }
  m_bus_display_format_menu->addActions(group->actions());
  return m_bus_display_format_menu;
}

QMenu* WEXA_FRAME_WND::get_plugin_menu()
{
  if (m_plugin_menu)
    return m_plugin_menu;
  m_plugin_menu = new QMenu(tr("Add Nodes with Plug-In"), this);
  QActionGroup* group = new QActionGroup(this);
  group->setExclusive(true);
  // Stored as a QObject pointer, so a reader takes a QObject* from the property and casts it back
  // to QActionGroup. The menu itself starts out empty.
  m_plugin_menu->setProperty(ACTION_GROUP_PROPERTY, QVariant::fromValue(static_cast<QObject*>(group)));
  return m_plugin_menu;
}

LMTQ_LOCATE_MENU* WEXA_FRAME_WND::get_locate_menu()
{
  if (m_locate_menu == nullptr)
    m_locate_menu = new LMTQ_LOCATE_MENU(this);
  return m_locate_menu;
}

// ---------------------------------------------------------------- tool bars

QStringList WEXA_FRAME_WND::get_predefined_toolbar_buttons(const QString& category)
{
  // Three categories have fixed lists of their own here; any other name falls through to the base
  // class.
  if (category == QLatin1String("File"))
    return {QStringLiteral("LMTQ_OPEN_ACTION"),      QStringLiteral("LMTQ_SAVE_ACTION"),
            QStringLiteral("LMTQ_SEPARATOR_ACTION"), QStringLiteral("LMTQ_PRINT_ACTION"),
            QStringLiteral("LMTQ_SEPARATOR_ACTION"), QStringLiteral("LMTQ_UNDO_ACTION"),
            QStringLiteral("LMTQ_REDO_ACTION")};
  if (category == QLatin1String("Applications"))
    return {QStringLiteral("LMTQ_ZELMORA_HELP_ACTION")};
  if (category == QLatin1String("Utility Windows"))
    return {QStringLiteral("LMTQ_NWSQ_ACTION")};
  return HRV_FRAME_WND::get_predefined_toolbar_buttons(category);
}

QMap<QString, QStringList> WEXA_FRAME_WND::get_toolbar_categories()
{
  const bool stand_alone = is_main_window();
  QMap<QString, QStringList> categories;
  // Takes the base class's short File list and puts one button in front: Open for a stand-alone
  // window, New for a frame inside the host.
  QStringList file = get_toolbar_category(QStringLiteral("File_short"));
  file.prepend(stand_alone ? QStringLiteral("LMTQ_OPEN_ACTION") : QStringLiteral("LMTQ_NEW_ACTION"));
  categories.insert(QStringLiteral("File"), file);
  if (stand_alone)
    categories.insert(QStringLiteral("Utility Windows"), {QStringLiteral("LMTQ_NWSQ_ACTION")});
  else if (main_wnd_has_mdi_area())
    categories.insert(QStringLiteral("Attached/Detached"), get_toolbar_category(QStringLiteral("Attached/Detached")));
  categories.insert(QStringLiteral("Edit"), {QStringLiteral("LMTQ_UNDO_ACTION"), QStringLiteral("LMTQ_REDO_ACTION"),
                                             QStringLiteral("LMTQ_DELETE_ACTION"), QStringLiteral("LMTQ_FIND_ACTION"),
                                             QStringLiteral("LMTQ_FIND_NEXT_ACTION")});
  return categories;
}

// ---------------------------------------------------------------- detach and attach

QList<QAction*> WEXA_FRAME_WND::get_shortcut_actions() const
{
  QList<QAction*> actions;
  HRV_QMENU* edit = get_menu()->get_edit_menu();
  HRV_QMENU* file = get_menu()->get_file_menu();
  // With either menu missing the list stays empty instead of partial. Callers pair it with keys by
  // position: were only the File actions returned, New would receive the key for Undo.
  if (!edit || !file)
    return actions;
  // The order is fixed by the key table in detach_window(): Undo is 0, Find Next 5, New 6 and
  // Print 8. An action that is null still takes its place, so those behind it keep their keys.
  for (LMTQ_ACTION_ENUM id : {LMTQ_UNDO_ACTION, LMTQ_REDO_ACTION, LMTQ_DELETE_ACTION, LMTQ_SELECT_ALL_ACTION,
                              LMTQ_FIND_ACTION, LMTQ_FIND_NEXT_ACTION})
    actions.append(edit->get_action(id));
  for (LMTQ_ACTION_ENUM id : {LMTQ_NEW_ACTION, LMTQ_SAVE_ACTION, LMTQ_PRINT_ACTION})
    actions.append(file->get_action(id));
  return actions;
}

void WEXA_FRAME_WND::detach_window()
{
  HRV_FRAME_WND::detach_window();
  // One key for each entry of get_shortcut_actions(), in the same order; a change to one list
  // needs the same change in the other. Find Next takes the user's custom shortcut, the others the
  // platform's standard keys.
  const QKeySequence keys[] = {
      QKeySequence(QKeySequence::Undo),   QKeySequence(QKeySequence::Redo),
      QKeySequence(QKeySequence::Delete), QKeySequence(QKeySequence::SelectAll),
      QKeySequence(QKeySequence::Find),   QKeySequence(lmtq_get_custom_shortcut(LMTQ_FIND_NEXT_ACTION)),
      QKeySequence(QKeySequence::New),    QKeySequence(QKeySequence::Save),
      QKeySequence(QKeySequence::Print),
  };
  const QList<QAction*> actions = get_shortcut_actions();
  // Stops at the shorter of the two lists, so an empty action list sets nothing.
  for (int i = 0; i < actions.size() && i < static_cast<int>(std::size(keys)); ++i)
  {
    if (actions[i])
      actions[i]->setShortcut(keys[i]);
  }
}

void WEXA_FRAME_WND::attach_window()
{
  HRV_FRAME_WND::attach_window();
  // Undoes detach_window(). An attached frame's actions carry no keys, since in Qt two active
  // shortcuts with the same keys in one window are ambiguous and neither action is triggered.
  for (QAction* action : get_shortcut_actions())
  {
    if (action)
      action->setShortcut(QKeySequence());
  }
}

// ---------------------------------------------------------------- the host's entry point

extern "C" WEXA_FRAME_WND* pxd_wexa_create_frame_wnd(int state, HRV_FRAME_INFO* info)
{
  // The Tcl package "wexa" has to load before a frame is constructed.
  WEXA_ASSERT(ktcl_package_require(ktcl_get_interpreter(), "wexa", NULL, true, true) == TCL_OK);
  // Returns null if there is no memory for the frame object itself; an exception thrown inside the
  // constructor still reaches the caller. The frame has no parent, so no Qt parent will delete it.
  return new (std::nothrow) WEXA_FRAME_WND(info, static_cast<HRV_FW_STATE_ENUM>(state), nullptr, Qt::WindowFlags());
}
