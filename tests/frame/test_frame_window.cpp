// The frame window: what it builds into the host's menus, tool bars and
// options pages in either host mode, its submenus, detach and attach, the
// host's entry point, opening a setup, and its destruction.
#include "frame_fixture.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/canvas/wexa_operator_widget.h"
#include "frame/wexa_container_widget.h"
#include "frame/wexa_tcl.h"
#include "panes/wexa_config_widget.h"
#include "panes/wexa_hierarchy_widget.h"
#include "panes/wexa_instance_widget.h"
#include "panes/wexa_jtag_widget.h"
#include "panes/wexa_log_widget.h"
#include "state_flow/wexa_diagram_widget.h"
#include "state_flow/wexa_resources_widget.h"
#include "state_flow/wexa_state_widget.h"
#include "view/wexa_view.h"

#include <harvek/hrv_frame_mgr.h>
#include <lumtor/lmtq_page_info.h>
#include <lumtor/lmtq_style.h>
#include <vobrin/ktcl_interp.h>

#include <QActionGroup>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>

#include <set>

namespace
{

// The actions of a menu, separators as null.
QList<QAction*> items_of(const QMenu* menu)
{
  QList<QAction*> items;
  // Each separator is a QAction object of its own, so an expected list could not name it. Mapping
  // it to null lets a whole menu be compared with == against a literal list, order and grouping
  // included.
  for (QAction* action : menu->actions())
    items.append(action->isSeparator() ? nullptr : action);
  return items;
}

// Returns object names in tool bar order and writes each separator as "LMTQ_SEPARATOR_ACTION". The
// frame's predefined button lists use the same spelling, so the two can be compared directly and a
// misplaced separator shows up as a difference.
QStringList toolbar_buttons(QToolBar* toolbar)
{
  QStringList names;
  for (QAction* action : toolbar->actions())
    names << (action->isSeparator() ? QStringLiteral("LMTQ_SEPARATOR_ACTION") : action->objectName());
  return names;
}

// QIcon has no equality operator, but copies of one icon share a cache key. The comparison holds
// only as long as lmtq_get_icon hands out copies of one icon for an id; an icon built anew on each
// call would have another key.
bool has_icon(const QIcon& icon, int id) { return icon.cacheKey() == lmtq_get_icon(id).cacheKey(); }

}  // namespace

// ---------------------------------------------------------------- opening a setup

TEST_F(FRAME_TEST, OpensASetupWithItsPanesAndAPagePerInstance)
{
  // The frame is shown before the file is opened because the checks on isVisible() and on the
  // grabbed picture further down need it on screen. A widget whose window is hidden reports itself
  // as not visible.
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));

  ASSERT_EQ(instance_tabs()->count(), 2);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(instance_tabs()->tabText(i), QString::fromUtf8(session()->get_instance_at(i)->get_name()));
    // Tab position and instance index agree here. They part once a power-up view takes an index
    // without getting a tab, so code that maps a tab to an instance has to read this property
    // instead of the position.
    EXPECT_EQ(instance_tabs()->widget(i)->property("instance index").toInt(), i);
  }
  EXPECT_EQ(instance_tabs()->currentIndex(), 0);
  EXPECT_TRUE(has_icon(instance_tabs()->tabIcon(0), 164));
  EXPECT_TRUE(has_icon(instance_tabs()->tabIcon(1), 163));

  // Storage-qualifier pages before the level pages; the state-flow page last.
  struct PAGE
  {
    const char* m_text;
    int m_icon;
    int m_level;  // "trigger level", 99 for pages without one
  };
  // The number in a level page's text is its level plus one: "Advanced Trigger 3" has level 2.
  // This instance has no page for level 1, so tab positions do not follow the levels; level 2 sits
  // at tab 4.
  const std::vector<PAGE> first = {{"Data", 494, 99},
                                   {"Setup", 495, 99},
                                   {"Storage Qualifier", 493, -3},
                                   {"Advanced Trigger 1", 493, 0},
                                   {"Advanced Trigger 3", 493, 2}};
  const std::vector<PAGE> second = {{"Data", 494, 99}, {"Setup", 495, 99}, {"State-Based Trigger Flow", 496, 99}};
  for (int instance = 0; instance < 2; ++instance)
  {
    SCOPED_TRACE(instance);
    const std::vector<PAGE>& expected = instance == 0 ? first : second;
    QTabWidget* tabs = pages(instance);
    // Stops the test on a wrong page count, since the loop below indexes the expected pages by tab
    // position.
    ASSERT_EQ(tabs->count(), static_cast<int>(expected.size()));
    for (int t = 0; t < tabs->count(); ++t)
    {
      EXPECT_EQ(tabs->tabText(t), QString::fromLatin1(expected[t].m_text));
      EXPECT_TRUE(has_icon(tabs->tabIcon(t), expected[t].m_icon)) << expected[t].m_text;
      // A page without the property gives an invalid QVariant, whose toInt() is 0, so the marker
      // 99 is compared as 0. "Data" therefore expects 0, "Storage Qualifier" -3 and "Advanced
      // Trigger 3" 2.
      EXPECT_EQ(tabs->widget(t)->property("trigger level").toInt(),
                expected[t].m_level == 99 ? 0 : expected[t].m_level);
    }
    // Data comes first in the tab order, but a file that stores no tab opens on Setup, at index 1,
    // in both instances.
    EXPECT_EQ(tabs->currentIndex(), 1);
  }

  // The panes: the two at the top, then per instance its own.
  EXPECT_TRUE(layout()->get_instance_widget()->isVisible());
  EXPECT_TRUE(layout()->get_jtag_widget()->isVisible());
  // Config, hierarchy and log panes exist once per instance, hence 2 each. The 3 operator widgets
  // match the first instance's pages with levels -3, 0 and 2, and the single state, diagram and
  // resources widgets match the second instance's flow page.
  EXPECT_EQ(m_frame->findChildren<WEXA_CONFIG_WIDGET*>().size(), 2);
  EXPECT_EQ(m_frame->findChildren<WEXA_HIERARCHY_WIDGET*>().size(), 2);
  EXPECT_EQ(m_frame->findChildren<WEXA_LOG_WIDGET*>().size(), 2);
  EXPECT_EQ(m_frame->findChildren<WEXA_OPERATOR_WIDGET*>().size(), 3);
  EXPECT_EQ(m_frame->findChildren<WEXA_STATE_WIDGET*>().size(), 1);
  EXPECT_EQ(m_frame->findChildren<WEXA_DIAGRAM_WIDGET*>().size(), 1);
  EXPECT_EQ(m_frame->findChildren<WEXA_RESOURCES_WIDGET*>().size(), 1);
  EXPECT_EQ(layout()->get_hierarchy_widget(), instance_tabs()->widget(0)->findChild<WEXA_HIERARCHY_WIDGET*>());

  // The one view sits on the Setup page that is shown.
  WEXA_VIEW* view = layout()->get_view();
  // Two steps up from the view: its parent is the container that borrows it, and the container's
  // parent is the Setup page. A change in how deep the container is nested breaks this line.
  EXPECT_EQ(view->parentWidget()->parentWidget(), pages(0)->widget(1));
  EXPECT_TRUE(view->isVisible());

  // Offscreen the frame draws its menu bar, tool bars and panes: each shows
  // more than its background where it sits in the frame's picture.
  const QImage picture = m_frame->grab().toImage();
  EXPECT_EQ(picture.size(), m_frame->size());
  QList<QWidget*> drawn;
  drawn << m_frame->menuBar() << layout()->get_instance_widget() << layout()->get_jtag_widget()
        << instance_tabs()->tabBar() << pages(0)->tabBar();
  // Tool bars that are hidden are left out, because the loop below asserts that each widget in the
  // list is visible.
  for (QToolBar* toolbar : m_frame->findChildren<QToolBar*>())
    if (toolbar->isVisible())
      drawn.append(toolbar);
  for (QWidget* widget : drawn)
  {
    SCOPED_TRACE(widget->metaObject()->className());
    ASSERT_TRUE(widget->isVisible());
    // The rectangle is in frame coordinates, which are also picture coordinates because the
    // picture has the frame's size. The check after it keeps the pixel reads in range, as
    // QImage::pixel() must not be asked for a point outside the image.
    const QRect rect(widget->mapTo(m_frame.get(), QPoint(0, 0)), widget->size());
    ASSERT_TRUE(picture.rect().contains(rect));
    std::set<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        colours.insert(picture.pixel(x, y));
    // One colour would be an empty area and two could be a background with a plain border. A third
    // colour shows that the widget drew some content of its own.
    EXPECT_GT(colours.size(), 2u);
  }
}

TEST_F(FRAME_TEST, AFileWithoutInstancesHasNoPages)
{
  make_frame();
  // With no instance there is no tab widget to return, so callers of pages() have to expect null.
  // The mode query below must cope with the same state and answer false.
  EXPECT_EQ(pages(), nullptr);
  EXPECT_EQ(instance_tabs()->count(), 0);
  EXPECT_FALSE(manager()->is_data_mode(-1));
}

// ---------------------------------------------------------------- menus and tool bars

TEST_F(FRAME_TEST, FillsTheHostMenusWithTheRegistryActions)
{
  make_frame();

  // The host's own Edit actions are the registry's.
  HRV_QMENU* edit = menu()->get_edit_menu();
  // These compare pointers, not texts: the menu and the registry have to share one QAction, so
  // that enabling, checking or renaming it in one place shows in the other.
  for (LMTQ_ACTION_ENUM id :
       {LMTQ_UNDO_ACTION, LMTQ_REDO_ACTION, LMTQ_COPY_ACTION, LMTQ_CUT_ACTION, LMTQ_PASTE_ACTION, LMTQ_DELETE_ACTION,
        LMTQ_SELECT_ALL_ACTION, LMTQ_FIND_ACTION, LMTQ_FIND_NEXT_ACTION, LMTQ_REPLACE_ACTION, LMTQ_GOTO_ACTION})
    EXPECT_EQ(action(id), edit->get_action(id)) << id;
  EXPECT_TRUE(edit->menuAction()->isVisible());
  // Replace and Go To stay in the menu's action list although they are hidden and disabled. The
  // slice below relies on that, as it takes Go To as the last of the host's items.
  for (LMTQ_ACTION_ENUM id : {LMTQ_REPLACE_ACTION, LMTQ_GOTO_ACTION})
  {
    EXPECT_FALSE(action(id)->isVisible());
    EXPECT_FALSE(action(id)->isEnabled());
  }

  // What follows the host's items, separators as null.
  QList<QAction*> items = items_of(edit);
  // If Go To were not in the menu, indexOf() would give -1 and the slice would start at 0. The
  // whole menu would then be compared, and the list would not match.
  items = items.mid(items.indexOf(edit->get_action(LMTQ_GOTO_ACTION)) + 1);
  auto a = [this](int id) { return action(static_cast<LMTQ_ACTION_ENUM>(id)); };
  // The submenus at positions 38 and 45 have no getter on the frame, so the list takes them from
  // the result itself and the lines after it check their titles and contents. value() gives null
  // past the end, so a menu that is too short fails the comparison without an invalid access.
  // Adding an item before either one means moving both numbers.
  const QList<QAction*> expected = {
      a(319),         a(320),  a(321),  nullptr,         m_frame->get_plugin_menu()->menuAction(),
      a(298),         a(327),  nullptr, a(299),          a(328),
      nullptr,        a(242),  a(243),  a(247),          nullptr,
      a(246),         a(244),  a(245),  nullptr,         a(330),
      a(317),         nullptr, a(322),  a(344),          a(329),
      nullptr,        a(316),  a(315),  nullptr,         a(343),
      a(342),         nullptr, a(332),  a(331),          nullptr,
      a(334),         a(333),  nullptr, items.value(38), m_frame->get_bus_display_format_menu()->menuAction(),
      nullptr,        a(325),  a(114),  a(111),          nullptr,
      items.value(45)};
  EXPECT_EQ(items, expected);
  ASSERT_NE(items.value(38), nullptr);
  ASSERT_TRUE(items.value(38)->menu());
  EXPECT_EQ(items.value(38)->menu()->title(), QStringLiteral("Bus &Bit Order"));
  EXPECT_EQ(items_of(items.value(38)->menu()), (QList<QAction*>{a(326), a(324)}));
  // The exclusive group lets at most one of the two bit orders be checked at a time, so code that
  // checks one need not uncheck the other.
  ASSERT_TRUE(a(326)->actionGroup());
  EXPECT_TRUE(a(326)->actionGroup()->isExclusive());
  ASSERT_NE(items.value(45), nullptr);
  ASSERT_TRUE(items.value(45)->menu());
  EXPECT_EQ(items.value(45)->menu()->title(), QStringLiteral("Loc&k Mode"));
  EXPECT_EQ(items_of(items.value(45)->menu()), (QList<QAction*>{a(271), a(272)}));

  // File: the document's items are shown; Export follows Save As.
  HRV_QMENU* file = menu()->get_file_menu();
  for (LMTQ_ACTION_ENUM id : {LMTQ_NEW_ACTION, LMTQ_SAVE_ACTION, LMTQ_SAVE_AS_ACTION, LMTQ_PAGE_SETUP_ACTION,
                              LMTQ_PRINT_PREVIEW_ACTION, LMTQ_PRINT_ACTION})
  {
    EXPECT_TRUE(file->get_action(id)->isVisible()) << id;
    EXPECT_TRUE(file->get_action(id)->isEnabled()) << id;
  }
  const QList<QAction*> file_items = file->actions();
  const int save_as = file_items.indexOf(file->get_action(LMTQ_SAVE_AS_ACTION));
  EXPECT_TRUE(file_items.value(save_as + 1)->isSeparator());
  EXPECT_EQ(file_items.value(save_as + 2), action(LMTQ_EXPORT_ACTION));

  // View, Project and Processing are shown with the editor's items.
  EXPECT_TRUE(menu()->get_view_menu()->menuAction()->isVisible());
  const QList<QAction*> view_items = items_of(menu()->get_view_menu());
  EXPECT_EQ(view_items.mid(view_items.size() - 5), (QList<QAction*>{a(669), a(670), a(671), a(649), nullptr}));
  EXPECT_TRUE(menu()->get_project_menu()->get_action(LMTQ_ADD_CURRENT_FILE_TO_PROJECT_ACTION)->isVisible());
  const QList<QAction*> processing = items_of(menu()->get_processing_menu());
  EXPECT_EQ(processing.mid(processing.size() - 5), (QList<QAction*>{nullptr, a(22), a(19), a(23), a(21)}));
}

TEST_F(FRAME_TEST, StandAloneTrimsTheHostMenusAndToolBars)
{
  struct MODE
  {
    const char* m_name;
    HRV_FW_STATE_ENUM m_state;
  };
  // Both modes run through the same checks, most of them compared with !stand_alone. The suite
  // round proves that an entry exists before the stand-alone round proves that it is gone, so a
  // check cannot pass merely because an entry was never there.
  for (const MODE& mode : {MODE{"suite", HRV_FW_STATE_ATTACHED}, MODE{"stand-alone", HRV_FW_STATE_MAIN_WINDOW}})
  {
    SCOPED_TRACE(mode.m_name);
    const bool stand_alone = mode.m_state == HRV_FW_STATE_MAIN_WINDOW;
    make_frame(mode.m_state);
    auto a = [this](int id) { return action(static_cast<LMTQ_ACTION_ENUM>(id)); };

    const QList<QAction*> processing = items_of(menu()->get_processing_menu());
    if (stand_alone)
      EXPECT_EQ(processing, (QList<QAction*>{a(22), a(19), a(23), a(21)}));
    else
      EXPECT_EQ(processing.size(), 8);

    QList<QMenu*> bar;
    for (QAction* item : m_frame->menuBar()->actions())
      bar.append(item->menu());
    // Removed means taken out of the menu bar, not deleted: the titles are read here in both
    // modes, and the window menu's actions are asked for again at the end of the loop.
    for (QMenu* removed :
         {static_cast<QMenu*>(menu()->get_project_menu()), static_cast<QMenu*>(menu()->get_assignment_menu()),
          static_cast<QMenu*>(menu()->get_window_menu())})
      EXPECT_EQ(bar.contains(removed), !stand_alone) << removed->title().toStdString();

    HRV_QMENU* file = menu()->get_file_menu();
    for (LMTQ_ACTION_ENUM id : {LMTQ_NEW_ACTION, LMTQ_SAVE_ALL_ACTION, LMTQ_OPEN_PROJECT_ACTION,
                                LMTQ_CLOSE_PROJECT_ACTION, LMTQ_CONVERT_PROGRAMMING_FILES_ACTION})
      EXPECT_EQ(file->actions().contains(file->get_action(id)), !stand_alone) << id;
    EXPECT_EQ(file->actions().contains(menu()->get_recent_project_menu()->menuAction()), !stand_alone);
    EXPECT_TRUE(file->get_action(LMTQ_SAVE_ACTION)->isEnabled());

    HRV_QMENU* tools = menu()->get_tools_menu();
    if (stand_alone)
      EXPECT_EQ(items_of(tools),
                (QList<QAction*>{tools->get_action(LMTQ_OPTIONS_ACTION), tools->get_action(LMTQ_CUSTOMIZE_ACTION)}));
    else
      EXPECT_EQ(tools->actions().size(), 3);

    // View: no submenus; Fit in Window before the message window, then a
    // separator.
    const QList<QAction*> view = menu()->get_view_menu()->actions();
    QAction* messages = menu()->get_message_window_action();
    const int at = view.indexOf(messages);
    EXPECT_EQ(view.contains(menu()->get_toolbars_menu()->menuAction()), !stand_alone);
    if (stand_alone)
    {
      EXPECT_EQ(view.value(at - 1), a(669));
      EXPECT_TRUE(view.value(at + 1)->isSeparator());
    }
    EXPECT_EQ(m_frame->is_message_window_shown(), stand_alone);
    EXPECT_EQ(
        menu()->get_help_menu()->actions().contains(menu()->get_help_menu()->get_action(LMTQ_TIPS_AND_TRICKS_ACTION)),
        !stand_alone);

    for (const char* name : {"Standard", "Applications", "Processing"})
      EXPECT_EQ(m_frame->get_toolbar(QString::fromLatin1(name)) != nullptr, !stand_alone) << name;
    if (stand_alone)
    {
      // The tool bar as built is compared with the frame's own list for "File", so the names,
      // their order and the separators have to agree between the two.
      EXPECT_EQ(toolbar_buttons(m_frame->get_toolbar(QStringLiteral("File"))),
                m_frame->get_predefined_toolbar_buttons(QStringLiteral("File")));
      EXPECT_EQ(toolbar_buttons(m_frame->get_toolbar(QStringLiteral("Utility Windows"))),
                QStringList{QStringLiteral("LMTQ_NWSQ_ACTION")});
    }

    HRV_QMENU* window = menu()->get_window_menu();
    // A stand-alone frame is itself the main window, so both actions are disabled. The action
    // objects still exist in that mode, and callers may go on asking for them.
    EXPECT_EQ(window->get_action(LMTQ_DETACH_ACTION)->isEnabled(), !stand_alone);
    EXPECT_EQ(window->get_action(LMTQ_ATTACH_ACTION)->isEnabled(), !stand_alone);
  }
}

TEST_F(FRAME_TEST, SubmenusAreMadeOnceWithTheirGroups)
{
  make_frame();
  QMenu* formats = m_frame->get_bus_display_format_menu();
  // The second call has to return the menu made by the first. A new menu for each call would leave
  // callers holding different submenus for the same actions.
  EXPECT_EQ(m_frame->get_bus_display_format_menu(), formats);
  EXPECT_EQ(formats->title(), QStringLiteral("Bus Displa&y Format"));
  // Each pair is an action id and the integer kept in that action's data(); {0, 0} marks a
  // separator. For example, the first entry is action 305 and carries 5. The data values do not
  // follow menu order.
  const std::pair<int, int> expected[] = {{305, 5}, {313, 4}, {312, 2}, {311, 3}, {308, 6},  {304, 1}, {302, 7},
                                          {0, 0},   {303, 8}, {306, 9}, {0, 0},   {309, 10}, {310, 11}};
  const QList<QAction*> actions = formats->actions();
  ASSERT_EQ(actions.size(), static_cast<int>(std::size(expected)));
  QActionGroup* group = actions[0]->actionGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isExclusive());
  for (int i = 0; i < actions.size(); ++i)
  {
    SCOPED_TRACE(i);
    // This stands before the separator branch because the separators belong to the group as well.
    EXPECT_EQ(actions[i]->actionGroup(), group);
    if (expected[i].first == 0)
    {
      EXPECT_TRUE(actions[i]->isSeparator());
      continue;
    }
    EXPECT_EQ(actions[i], action(static_cast<LMTQ_ACTION_ENUM>(expected[i].first)));
    EXPECT_EQ(actions[i]->data().toInt(), expected[i].second);
  }

  QMenu* plugins = m_frame->get_plugin_menu();
  EXPECT_EQ(m_frame->get_plugin_menu(), plugins);
  EXPECT_EQ(plugins->title(), QStringLiteral("Add Nodes with Plug-In"));
  // The plug-in menu starts empty, so its group cannot be reached through an action as in the
  // format menu. It is kept as a QObject pointer in a property, and the cast gives null if the
  // property is absent or holds another type.
  QActionGroup* plugin_group = qobject_cast<QActionGroup*>(plugins->property("action group").value<QObject*>());
  ASSERT_NE(plugin_group, nullptr);
  EXPECT_TRUE(plugin_group->isExclusive());
  EXPECT_TRUE(plugin_group->actions().isEmpty());
  EXPECT_TRUE(plugins->actions().isEmpty());
}

TEST_F(FRAME_TEST, OptionPagesShareTheItemListsOfTheFirstFrame)
{
  make_frame();
  // A second frame lives at the same time as the fixture's, because sharing can be shown only
  // while both hold their option pages.
  WEXA_FRAME_WND second(&m_info, HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
  std::vector<const GOSQ_COLOR_INFO*> colors;
  std::vector<const GOSQ_FONT_INFO*> fonts;
  for (WEXA_FRAME_WND* frame : {m_frame.get(), &second})
  {
    EXPECT_EQ(frame->get_page_id(), 50);
    ASSERT_EQ(frame->get_page_list().size(), 1);
    const LMTQ_PAGE_INFO* root = frame->get_page_list()[0];
    EXPECT_EQ(root->get_id(), 50);
    ASSERT_EQ(root->get_children().size(), 4);
    std::vector<int> ids;
    for (const LMTQ_PAGE_INFO* page : root->get_children())
      ids.push_back(page->get_id());
    EXPECT_EQ(ids, (std::vector<int>{51, 52, 53, 54}));
    // Children 1 and 2 are pages 52 and 53. The casts give null for any other class, and the
    // assertions below stop the test before the item lists are read through them.
    colors.push_back(dynamic_cast<const GOSQ_COLOR_INFO*>(root->get_children()[1]));
    fonts.push_back(dynamic_cast<const GOSQ_FONT_INFO*>(root->get_children()[2]));
    ASSERT_NE(colors.back(), nullptr);
    ASSERT_NE(fonts.back(), nullptr);
  }
  // get_items() returns a pointer, so equality here means one vector used by both frames and not
  // two vectors with equal contents.
  EXPECT_EQ(colors[0]->get_items(), colors[1]->get_items());
  EXPECT_EQ(fonts[0]->get_items(), fonts[1]->get_items());
  const std::vector<GOSQ_ITEM_INFO>& color_items = *colors[0]->get_items();
  const std::vector<GOSQ_ITEM_INFO>& font_items = *fonts[0]->get_items();
  ASSERT_EQ(color_items.size(), 18u);
  ASSERT_EQ(font_items.size(), 12u);
  // Ids run without gaps in list order, so an id can be worked out from a position: the 18 colours
  // take 294 to 311 and the 12 fonts 54 to 65. Font item 7, checked below, therefore has id 61.
  for (std::size_t i = 0; i < color_items.size(); ++i)
    EXPECT_EQ(color_items[i].m_id, 294 + static_cast<int>(i));
  for (std::size_t i = 0; i < font_items.size(); ++i)
    EXPECT_EQ(font_items[i].m_id, 54 + static_cast<int>(i));
  EXPECT_EQ(color_items.front().m_name, "Selection highlight");
  EXPECT_EQ(color_items.back().m_name, "Bus values");
  EXPECT_EQ(font_items[7].m_name, "Master time bar sample number");
}

TEST_F(FRAME_TEST, ToolBarCategoriesFollowTheHostMode)
{
  const QStringList edit = {QStringLiteral("LMTQ_UNDO_ACTION"), QStringLiteral("LMTQ_REDO_ACTION"),
                            QStringLiteral("LMTQ_DELETE_ACTION"), QStringLiteral("LMTQ_FIND_ACTION"),
                            QStringLiteral("LMTQ_FIND_NEXT_ACTION")};
  // The host's category "File_short", with the editor's first button in front.
  const QStringList file_short = {QStringLiteral("LMTQ_SAVE_ACTION"), QStringLiteral("LMTQ_PRINT_ACTION")};

  make_frame(HRV_FW_STATE_MAIN_WINDOW);
  QMap<QString, QStringList> categories = m_frame->get_toolbar_categories();
  // QMap returns its keys sorted, so these lists are alphabetical and say nothing about the order
  // in which the frame adds the categories.
  EXPECT_EQ(categories.keys(), (QStringList{"Edit", "File", "Utility Windows"}));
  EXPECT_EQ(categories.value("File"), QStringList{"LMTQ_OPEN_ACTION"} + file_short);
  EXPECT_EQ(categories.value("Utility Windows"), QStringList{"LMTQ_NWSQ_ACTION"});
  EXPECT_EQ(categories.value("Edit"), edit);
  m_frame.reset();

  make_frame();
  categories = m_frame->get_toolbar_categories();
  EXPECT_EQ(categories.keys(), (QStringList{"Edit", "File"}));
  EXPECT_EQ(categories.value("File"), QStringList{"LMTQ_NEW_ACTION"} + file_short);

  // Inside a host main window that keeps its documents in an MDI area.
  HRV_FRAME_WND host_window(nullptr, HRV_FW_STATE_MAIN_WINDOW, nullptr, Qt::WindowFlags());
  host_window.setCentralWidget(new QMdiArea);
  // The frame is the same one as before; only a host window with an MDI area has appeared. The
  // answer still has to change, so the categories must be worked out on each call and not kept
  // from construction.
  categories = m_frame->get_toolbar_categories();
  EXPECT_EQ(categories.keys(), (QStringList{"Attached/Detached", "Edit", "File"}));
  EXPECT_EQ(categories.value("Attached/Detached"), (QStringList{"LMTQ_DETACH_ACTION", "LMTQ_ATTACH_ACTION"}));

  const std::pair<const char*, QStringList> buttons[] = {
      {"File",
       {"LMTQ_OPEN_ACTION", "LMTQ_SAVE_ACTION", "LMTQ_SEPARATOR_ACTION", "LMTQ_PRINT_ACTION", "LMTQ_SEPARATOR_ACTION",
        "LMTQ_UNDO_ACTION", "LMTQ_REDO_ACTION"}},
      {"Applications", {"LMTQ_ZELMORA_HELP_ACTION"}},
      {"Utility Windows", {"LMTQ_NWSQ_ACTION"}},
      {"Standard", host_window.get_predefined_toolbar_buttons("Standard")},
  };
  for (const auto& row : buttons)
    EXPECT_EQ(m_frame->get_predefined_toolbar_buttons(QString::fromLatin1(row.first)), row.second) << row.first;
}

TEST_F(FRAME_TEST, DetachedFramesHaveStandardShortcuts)
{
  // The custom shortcut is set before the frame is made and has to win over the standard key for
  // Find Next once the frame is detached.
  lmtq_set_custom_shortcut(LMTQ_FIND_NEXT_ACTION, QStringLiteral("Ctrl+Shift+N"));
  make_frame();
  HRV_QMENU* edit = menu()->get_edit_menu();
  HRV_QMENU* file = menu()->get_file_menu();
  const std::pair<QAction*, QKeySequence> rows[] = {
      {edit->get_action(LMTQ_UNDO_ACTION), QKeySequence(QKeySequence::Undo)},
      {edit->get_action(LMTQ_REDO_ACTION), QKeySequence(QKeySequence::Redo)},
      {edit->get_action(LMTQ_DELETE_ACTION), QKeySequence(QKeySequence::Delete)},
      {edit->get_action(LMTQ_SELECT_ALL_ACTION), QKeySequence(QKeySequence::SelectAll)},
      {edit->get_action(LMTQ_FIND_ACTION), QKeySequence(QKeySequence::Find)},
      {edit->get_action(LMTQ_FIND_NEXT_ACTION), QKeySequence(QStringLiteral("Ctrl+Shift+N"))},
      {file->get_action(LMTQ_NEW_ACTION), QKeySequence(QKeySequence::New)},
      {file->get_action(LMTQ_SAVE_ACTION), QKeySequence(QKeySequence::Save)},
      {file->get_action(LMTQ_PRINT_ACTION), QKeySequence(QKeySequence::Print)},
  };
  // While attached, the actions carry no shortcuts. Detaching sets them and attaching clears them
  // again, the custom one included, on the same action objects throughout.
  EXPECT_TRUE(file->get_action(LMTQ_NEW_ACTION)->shortcut().isEmpty());
  EXPECT_TRUE(file->get_action(LMTQ_SAVE_ACTION)->shortcut().isEmpty());
  m_frame->detach_window();
  EXPECT_TRUE(m_frame->is_detached());
  for (const auto& row : rows)
    EXPECT_EQ(row.first->shortcut(), row.second) << row.first->objectName().toStdString();
  m_frame->attach_window();
  EXPECT_FALSE(m_frame->is_detached());
  for (const auto& row : rows)
    EXPECT_TRUE(row.first->shortcut().isEmpty()) << row.first->objectName().toStdString();
}

// ---------------------------------------------------------------- the host's entry point

TEST_F(FRAME_TEST, TheHostMakesFramesOnlyWithThePackage)
{
  // This is the text of the condition that the entry point checks, so it has to be changed
  // together with that condition.
  const char* const requirement = "ktcl_package_require(ktcl_get_interpreter(), \"wexa\", NULL, true, true) == TCL_OK";
  EXPECT_INTERNAL_ERROR(pxd_wexa_create_frame_wnd(HRV_FW_STATE_MAIN_WINDOW, &m_info), requirement);

  // The order matters: the interpreter is made the current one and the package is initialised in
  // it before a frame is asked for. The same call that failed above then succeeds.
  Tcl_Interp* interp = Tcl_CreateInterp();
  ktcl_set_interpreter(interp);
  ASSERT_EQ(Wexa_Init(interp), TCL_OK);
  std::unique_ptr<WEXA_FRAME_WND> frame(pxd_wexa_create_frame_wnd(HRV_FW_STATE_MAIN_WINDOW, &m_info));
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->is_main_window());
  EXPECT_EQ(frame->get_frame_info(), &m_info);
  EXPECT_EQ(hrv_get_main_frame_wnd(), frame.get());
  EXPECT_EQ(HRV_FRAME_MGR::get_frame_mgr()->get_opened_frame_wnd_list(LMT_CLSID_WEX_DEFAULT_DOC),
            QList<HRV_FRAME_WND*>{frame.get()});
  // Takes the setup down in reverse: the frame goes while the package is still loaded, and the
  // current interpreter is cleared before it is deleted, so no pointer to a deleted interpreter
  // stays behind.
  frame.reset();
  EXPECT_EQ(hrv_get_main_frame_wnd(), nullptr);
  Wexa_Unload(interp, 0);
  ktcl_set_interpreter(nullptr);
  Tcl_DeleteInterp(interp);
}

// ---------------------------------------------------------------- destruction

TEST_F(FRAME_TEST, DestroyingTheFrameTakesTheWidgetsBeforeTheManager)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(write_example_setup("example.tvk")));
  // Page 3 of the first instance is an advanced trigger page, which borrows both the view and the
  // canvas. Giving the canvas the focus as well makes the teardown handle borrowed widgets and a
  // focused one at once.
  pages(0)->setCurrentIndex(3);
  layout()->get_object_widget()->setFocus();
  // Hints still queued when the frame goes.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_VIEW));

  // QPointer turns null when its object is destroyed, so it can be tested after the frame has
  // gone, which a plain pointer does not allow.
  QPointer<WEXA_TX_MANAGER> manager_alive(manager());
  QPointer<WEXA_VIEW> view(layout()->get_view());
  QPointer<WEXA_OBJECT_WIDGET> canvas(layout()->get_object_widget());
  int widgets_gone = 0;
  int gone_before_manager = 0;
  for (QWidget* widget : std::initializer_list<QWidget*>{layout(), layout()->get_view(), layout()->get_object_widget(),
                                                         layout()->get_instance_widget(), layout()->get_jtag_widget(),
                                                         layout()->get_hierarchy_widget()})
  {
    // The lambda refers to locals of this test, which is sound because the frame is reset within
    // the same scope. A widget counts as gone before the manager only if manager_alive is still
    // set when its destroyed signal arrives.
    QObject::connect(widget, &QObject::destroyed,
                     [&]
                     {
                       ++widgets_gone;
                       if (manager_alive)
                         ++gone_before_manager;
                     });
  }
  m_frame.reset();
  // Gives the event loop a turn with the frame gone, so that whatever was still queued has its
  // chance to run before the counts are read.
  pump();
  EXPECT_EQ(widgets_gone, 6);
  EXPECT_EQ(gone_before_manager, 6);
  EXPECT_TRUE(manager_alive.isNull());
  EXPECT_TRUE(view.isNull());
  EXPECT_TRUE(canvas.isNull());
}
