// The host layers a frame window stands on: styles, icons and cursors by
// id, the options dialog, the file dialog's runner, paths, notifications,
// the frame manager and the host frame's tool bars.
#include <bralin/brl_path.h>
#include <corvex/pxdq_jtag_widget.h>
#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_frame_wnd.h>
#include <harvek/hrv_menu.h>
#include <lumtor/lmtq_file_dlg.h>
#include <lumtor/lmtq_options_dlg.h>
#include <lumtor/lmtq_page_info.h>
#include <lumtor/lmtq_style.h>
#include <nuvrel/nvrq_notify_target.h>
#include <talsek/tsk_process_state.h>
#include <wendra/tst_regtest.h>

#include <wexa_test_support.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------- lumtor

TEST(LumtorStyles, UserChoicesReplaceTheDefaultsUntilTheReset)
{
  // An id without a default of its own, such as 12345, gives black and no error.
  EXPECT_EQ(LMTQ_COLOR(295).get_color(), QColor(Qt::white));
  EXPECT_EQ(LMTQ_COLOR(12345).get_color(), QColor(Qt::black));
  EXPECT_TRUE(LMTQ_FONT(54).get_font().bold());
  EXPECT_FALSE(LMTQ_FONT(56).get_font().bold());

  // Set for this process only: nothing is stored, so the reset below brings the default back.
  // lmtq_store_color, used in a later test, also keeps the choice in the settings.
  lmtq_set_color(296, QColor(10, 20, 30));
  QFont font(QStringLiteral("Monospace"), 17);
  lmtq_set_font(62, font);
  EXPECT_EQ(LMTQ_COLOR(296).get_color(), QColor(10, 20, 30));
  // No brush or pen was set for 296, so both take their colour from the colour id of the same
  // number.
  EXPECT_EQ(LMTQ_BRUSH(296).get_brush(), QBrush(QColor(10, 20, 30)));
  EXPECT_EQ(LMTQ_PEN(296).get_pen().color(), QColor(10, 20, 30));
  // A cosmetic pen keeps its width on screen whatever the painter's scale.
  EXPECT_TRUE(LMTQ_PEN(296).get_pen().isCosmetic());
  EXPECT_EQ(LMTQ_FONT(62).get_font(), font);

  tsk_reset_process_state();
  EXPECT_EQ(LMTQ_COLOR(296).get_color(), QColor(0, 0, 255));
  EXPECT_NE(LMTQ_FONT(62).get_font(), font);
}

TEST(LumtorStyles, EachIdHasItsDefault)
{
  // Ids are looked up by kind, so one number can stand for different styles: colour 5 is (192, 0,
  // 0) while pen 5 is black. The defaults hold only if no earlier choice is still set or stored.
  struct ROW
  {
    char m_kind;  // c colour, b brush, p pen
    int m_id;
    QRgb m_rgb;
  };
  const ROW rows[] = {
      {'c', 1, qRgb(0, 0, 0)},        {'c', 5, qRgb(192, 0, 0)},       {'c', 294, qRgb(0, 0, 128)},
      {'c', 299, qRgb(0, 0, 0)},      {'c', 300, qRgb(224, 224, 224)}, {'c', 303, qRgb(0, 96, 160)},
      {'c', 304, qRgb(0, 0, 160)},    {'c', 305, qRgb(128, 0, 128)},   {'c', 309, qRgb(0, 128, 0)},
      {'b', 22, qRgb(212, 208, 200)}, {'b', 24, qRgb(224, 224, 224)},  {'b', 26, qRgb(128, 128, 128)},
      {'b', 294, qRgb(0, 0, 128)},    {'p', 5, qRgb(0, 0, 0)},         {'p', 6, qRgb(255, 255, 255)},
      {'p', 18, qRgb(0, 0, 0)},       {'p', 21, qRgb(255, 255, 255)},  {'p', 27, qRgb(128, 128, 128)},
      {'p', 108, qRgb(0, 128, 0)},    {'p', 109, qRgb(0, 128, 0)},     {'p', 299, qRgb(0, 0, 0)},
  };
  for (const ROW& row : rows)
  {
    // Names the failing row by kind and id, for example "p108".
    SCOPED_TRACE(std::string(1, row.m_kind) + std::to_string(row.m_id));
    QColor color;
    if (row.m_kind == 'c')
      color = LMTQ_COLOR(row.m_id).get_color();
    else if (row.m_kind == 'b')
      color = LMTQ_BRUSH(row.m_id).get_brush().color();
    else
      color = LMTQ_PEN(row.m_id).get_pen().color();
    EXPECT_EQ(color, QColor(row.m_rgb));
  }
  EXPECT_EQ(LMTQ_BRUSH(22).get_brush().style(), Qt::SolidPattern);
  EXPECT_TRUE(LMTQ_PEN(108).get_pen().isCosmetic());
  EXPECT_EQ(LMTQ_PEN(108).get_pen().style(), Qt::SolidLine);
  for (int id = 54; id <= 65; ++id)
  {
    EXPECT_EQ(LMTQ_FONT(id).get_font().pointSize(), 8) << id;
    // The twelve fonts share the size of 8 points; only 54 and 55 are bold.
    EXPECT_EQ(LMTQ_FONT(id).get_font().bold(), id == 54 || id == 55) << id;
  }
}

TEST(LumtorStyles, PensAndBrushesFollowTheUsersColourUnlessSetThemselves)
{
  lmtq_set_color(309, QColor(1, 2, 3));
  lmtq_set_color(300, QColor(4, 5, 6));
  // Pen 108 takes its colour from colour 309 and brush 24 from colour 300, so changing those ids
  // changes them too. Pen 109 has the same green default as 108 but doesn't follow 309.
  EXPECT_EQ(LMTQ_PEN(108).get_pen().color(), QColor(1, 2, 3));
  EXPECT_EQ(LMTQ_PEN(109).get_pen().color(), QColor(0, 128, 0));
  EXPECT_EQ(LMTQ_BRUSH(24).get_brush().color(), QColor(4, 5, 6));

  // Once a pen or brush is set itself, that choice wins over the colour it followed, and a pen
  // keeps its width as well.
  lmtq_set_pen(108, QPen(QColor(7, 8, 9), 3));
  lmtq_set_brush(24, QBrush(QColor(10, 11, 12)));
  EXPECT_EQ(LMTQ_PEN(108).get_pen(), QPen(QColor(7, 8, 9), 3));
  EXPECT_EQ(LMTQ_BRUSH(24).get_brush().color(), QColor(10, 11, 12));
  // A pen's own colour does not change the colour id.
  EXPECT_EQ(LMTQ_COLOR(108).get_color(), QColor(Qt::black));
}

TEST(LumtorStyles, StoredChoicesOutliveTheProcessAndBadStoredTextsAreIgnored)
{
  QFont font(QStringLiteral("Monospace"), 13);
  font.setItalic(true);
  // Storing takes effect at once in this process and also writes the user's settings, which the
  // reset leaves alone.
  EXPECT_TRUE(lmtq_store_color(296, QColor(20, 30, 40)));
  EXPECT_TRUE(lmtq_store_font(57, font));
  EXPECT_EQ(LMTQ_COLOR(296).get_color(), QColor(20, 30, 40));

  // A new process reads them back from the user's settings.
  tsk_reset_process_state();
  EXPECT_EQ(LMTQ_COLOR(296).get_color(), QColor(20, 30, 40));
  EXPECT_EQ(LMTQ_FONT(57).get_font(), font);
  EXPECT_EQ(LMTQ_COLOR(297).get_color(), QColor(255, 0, 0));

  // A colour text that is no colour, or a font that is no font, keeps the default.
  QFile file(wexa_test::settings_file_path());
  // Replaces the whole settings file, so the good values stored above are gone. The keys are the
  // kind and the id, such as color_296, in the group key40.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("[key40]\ncolor_296=not a colour\nfont_57=\n");
  file.close();
  // Without this reset the choices already held in memory would hide the new file.
  tsk_reset_process_state();
  EXPECT_EQ(LMTQ_COLOR(296).get_color(), QColor(0, 0, 255));
  // The stored font was italic and the default isn't, so this shows that the empty text brought
  // back the default.
  EXPECT_FALSE(LMTQ_FONT(57).get_font().italic());
}

TEST(LumtorStyles, IconsAndCursorsById)
{
  for (int id :
       {542, 543, 544, 545, 546, 547, 160, 162, 332, 334, 15, 17, 202, 204, 381, 383, 36, 38, 195, 197, 556, 571})
  {
    const QImage image = lmtq_get_icon(id).pixmap(16, 16).toImage();
    EXPECT_FALSE(image.isNull()) << id;
    // Each icon is compared with seven reference icons and not with every other one. An id that is
    // itself a reference skips only its own image.
    for (int other : {542, 545, 546, 547, 160, 162, 556})
    {
      if (other != id)
      {
        EXPECT_NE(image, lmtq_get_icon(other).pixmap(16, 16).toImage()) << id << " " << other;
      }
    }
  }
  for (int id : {5,  6,  163, 164, 191, 192, 493, 494, 495, 496, 52,  53, 54,
                 57, 58, 59,  60,  149, 415, 548, 549, 550, 551, 552, 553})
  {
    EXPECT_FALSE(lmtq_get_icon(id).isNull()) << id;
    // Equal cache keys mean that the second call gave the same icon again and didn't draw a new
    // one.
    EXPECT_EQ(lmtq_get_icon(id).cacheKey(), lmtq_get_icon(id).cacheKey()) << id;
  }
  EXPECT_NE(lmtq_get_icon(163).cacheKey(), lmtq_get_icon(164).cacheKey());
  // An unknown id gives a null icon, which callers can test for; an unknown cursor id gives the
  // plain arrow instead.
  EXPECT_TRUE(lmtq_get_icon(9999).isNull());

  // What the condition and node-type icons show, by a pixel each draws and one it leaves clear.
  const struct
  {
    // The pixels are chosen so that mixed-up icons fail. y grows downwards: "high" draws (7, 3)
    // and leaves (7, 12) clear, "low" does the reverse, and the two edges differ in the same way
    // at x = 3.
    int m_id;
    const char* m_what;
    QPoint m_drawn;
    QPoint m_clear;
  } shown[] = {
      {542, "don't care: a cross", {3, 3}, {7, 2}},
      {543, "either edge", {5, 7}, {12, 5}},
      {544, "falling edge", {3, 3}, {3, 12}},
      {545, "high", {7, 3}, {7, 12}},
      {546, "low", {7, 12}, {7, 3}},
      {547, "rising edge", {3, 12}, {3, 3}},
      {160, "a group: two shapes", {7, 12}, {14, 2}},
      {162, "a node: one shape", {4, 7}, {7, 12}},
  };
  for (const auto& icon : shown)
  {
    SCOPED_TRACE(icon.m_what);
    const QImage image = lmtq_get_icon(icon.m_id).pixmap(16, 16).toImage();
    EXPECT_GT(qAlpha(image.pixel(icon.m_drawn)), 0);
    EXPECT_EQ(qAlpha(image.pixel(icon.m_clear)), 0);
  }

  EXPECT_EQ(lmtq_get_cursor(1).shape(), Qt::BitmapCursor);
  EXPECT_EQ(lmtq_get_cursor(2).shape(), Qt::BitmapCursor);
  EXPECT_NE(lmtq_get_cursor(1).pixmap().toImage(), lmtq_get_cursor(2).pixmap().toImage());
  EXPECT_EQ(lmtq_get_cursor(3).shape(), Qt::ArrowCursor);
}

TEST(LumtorOptionsDialog, ShowsThePageTreeWithItsItems)
{
  const std::vector<GOSQ_ITEM_INFO> colors = {{"Background", 295}, {"Bus values", 311}};
  const std::vector<GOSQ_ITEM_INFO> fonts = {{"Column headers", 55}};
  // The children keep the order in which they are added, so the tree shows page 51 at index 0, the
  // colours at 1 and the fonts at 2.
  LMTQ_PAGE_INFO* root = new LMTQ_PAGE_INFO(50);
  root->add_child(new LMTQ_PAGE_INFO(51));
  root->add_child(new GOSQ_COLOR_INFO(52, &colors));
  root->add_child(new GOSQ_FONT_INFO(53, &fonts));
  const QList<LMTQ_PAGE_INFO*> pages = {root};
  {
    // The block destroys the dialog before the pages are used again and deleted; the dialog refers
    // to them while it lives.
    LMTQ_OPTIONS_DLG dialog(pages, nullptr);
    QTreeWidget* tree = dialog.get_page_tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral("Colors"));
    EXPECT_EQ(top->child(2)->text(0), QStringLiteral("Fonts"));

    tree->setCurrentItem(top->child(1));
    // Selecting a tree item changes the current page of the stack, so the list must be looked up
    // after the selection.
    QListWidget* list = dialog.get_page_stack()->currentWidget()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Bus values"));
    // The row carries the style id, which leads from the chosen entry back to the colour to
    // change.
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toInt(), 311);
  }
  // The pages stay the caller's.
  EXPECT_EQ(root->get_children().size(), 3);
  delete root;
}

TEST(LumtorOptionsDialog, TheColourAndFontPagesChangeAndStoreTheChoice)
{
  const std::vector<GOSQ_ITEM_INFO> colors = {{"Background", 295}, {"Bus values", 311}};
  const std::vector<GOSQ_ITEM_INFO> fonts = {{"Column headers", 55}};
  // The pages are locals declared before the dialog, so they outlive it, and the item lists
  // outlive the pages.
  GOSQ_COLOR_INFO color_page(52, &colors);
  GOSQ_FONT_INFO font_page(53, &fonts);
  std::vector<QString> asked;
  QColor answer;  // invalid: the user cancels
  // The chooser stands in for the modal colour dialog, which would wait for a user. It captures by
  // reference, so a new value in answer counts for the next click without setting the chooser
  // again.
  LMTQ_OPTIONS_DLG::set_color_chooser(
      [&](const QColor& current, const QString& name)
      {
        asked.push_back(name + QLatin1Char(' ') + current.name());
        return answer;
      });
  const QFont chosen_font(QStringLiteral("Serif"), 21);
  // The font comes back through the pointer and the return value says that one was chosen; the
  // colour chooser instead signals a cancel with an invalid colour.
  LMTQ_OPTIONS_DLG::set_font_chooser(
      [&](const QFont&, const QString& name, QFont* chosen)
      {
        asked.push_back(name);
        *chosen = chosen_font;
        return true;
      });

  LMTQ_OPTIONS_DLG dialog({&color_page, &font_page}, nullptr);
  QTreeWidget* tree = dialog.get_page_tree();
  // page is the index of a top-level tree item and row the index in that page's list. The row is
  // selected before the click because the button acts on the current row.
  auto change = [&](int page, int row)
  {
    tree->setCurrentItem(tree->topLevelItem(page));
    QWidget* shown = dialog.get_page_stack()->currentWidget();
    shown->findChild<QListWidget*>()->setCurrentRow(row);
    QPushButton* button = shown->findChild<QPushButton*>();
    ASSERT_TRUE(button->isEnabled());
    button->click();
  };

  change(0, 1);
  // The chooser was asked once and given the current colour, black, as "#000000". Its invalid
  // answer leaves the colour as it was.
  EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Bus values #000000")});
  EXPECT_EQ(LMTQ_COLOR(311).get_color(), QColor(Qt::black));

  answer = QColor(200, 100, 50);
  change(0, 1);
  EXPECT_EQ(LMTQ_COLOR(311).get_color(), QColor(200, 100, 50));
  change(1, 0);
  EXPECT_EQ(LMTQ_FONT(55).get_font(), chosen_font);

  // Both choices are in the user's settings for the next process.
  tsk_reset_process_state();
  EXPECT_EQ(LMTQ_COLOR(311).get_color(), QColor(200, 100, 50));
  EXPECT_EQ(LMTQ_FONT(55).get_font(), chosen_font);
  // Background was never changed, so storing its neighbour in the list must not have touched it.
  EXPECT_EQ(LMTQ_COLOR(295).get_color(), QColor(Qt::white));
}

TEST(LumtorFileDialog, ARunnerAnswersInsteadOfTheUser)
{
  // The type's own filter comes first and an extra one follows after ";;". Type 0 adds nothing, so
  // without an extra filter the result is empty.
  EXPECT_EQ(lmtq_create_filter(LMTQ_FILE_TYPE_SETUP, QString(), -1), QStringLiteral("Trovik Files (*.tvk)"));
  EXPECT_EQ(lmtq_create_filter(LMTQ_FILE_TYPE_SETUP, QStringLiteral("All Files (*)"), -1),
            QStringLiteral("Trovik Files (*.tvk);;All Files (*)"));
  EXPECT_EQ(lmtq_create_filter(0, QString(), -1), QString());

  LMTQ_FILE_DLG dialog(nullptr);
  // The dialog is Qt's own and not the desktop's.
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  int runs = 0;
  LMTQ_FILE_DLG::set_runner(
      [&](LMTQ_FILE_DLG& asked, QStringList* files)
      {
        ++runs;
        // The runner is shared by all dialogs of the class, so it is passed the one being run.
        EXPECT_EQ(&asked, &dialog);
        *files = QStringList{QStringLiteral("/a/b.tvk")};
        // This number becomes both the return value of exec() and the dialog's result(), and the
        // files set above become the selection.
        return static_cast<int>(QDialog::Accepted);
      });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.get_selected_files(), QStringList{QStringLiteral("/a/b.tvk")});
  EXPECT_EQ(runs, 1);
  tsk_reset_process_state();
  // The runner refers to locals of this test, so the reset has to drop it before they go. The
  // false result shows that none was left.
  EXPECT_FALSE(LMTQ_FILE_DLG::set_runner(nullptr));
}

// ---------------------------------------------------------------- small layers

TEST(SmallHostLayers, PathsRegressionModeAndJtagPaneBase)
{
  // "sub/.." is folded away, so the path equals plain "file.tvk"; no folder named sub is made for
  // this.
  const BRL_PATH relative(QStringLiteral("sub/../file.tvk"));
  EXPECT_EQ(relative.get_full_path(), QDir::current().absoluteFilePath(QStringLiteral("file.tvk")));
  EXPECT_EQ(relative.get_file_name(), QStringLiteral("file.tvk"));
  EXPECT_EQ(relative, BRL_PATH("file.tvk"));
  // An empty path stays empty and isn't turned into the current folder.
  EXPECT_TRUE(BRL_PATH().is_empty());
  EXPECT_TRUE(BRL_PATH(QString()).get_file_name().isEmpty());

  EXPECT_FALSE(tst_is_regtest_mode());
  tst_set_regtest_mode(true);
  EXPECT_TRUE(tst_is_regtest_mode());
  // Regression mode is part of the process state, so the common reset turns it off as well.
  tsk_reset_process_state();
  EXPECT_FALSE(tst_is_regtest_mode());

  PXDQ_JTAG_WIDGET pane(nullptr);
  pane.show();
  QAction* visibility = pane.get_visibility_action();
  EXPECT_TRUE(visibility->isCheckable());
  EXPECT_TRUE(visibility->isChecked());
  // The action drives the pane in both directions: unchecking hides it and checking shows it
  // again.
  visibility->setChecked(false);
  EXPECT_TRUE(pane.isHidden());
  visibility->setChecked(true);
  EXPECT_FALSE(pane.isHidden());
}

TEST(NuvrelNotifications, ReachEveryLivingTargetInOrder)
{
  // Writes each notification with its name to a log shared by the targets, so the order across
  // targets can be compared. Constructing a target is enough to make it receive notifications.
  class TARGET : public NVRQ_NOTIFY_TARGET
  {
  public:
    TARGET(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    bool nvrq_msg_notify_flow_finish(unsigned long long flow, bool) override
    {
      m_log->push_back(m_name + " flow " + std::to_string(flow));
      // Empty unless a test sets it. It runs inside the notification, while the sender is still
      // going through its targets.
      if (m_on_flow)
        m_on_flow();
      return true;
    }
    bool nvrq_msg_post_notify_flow_finish(unsigned long long, bool) override
    {
      m_log->push_back(m_name + " post");
      return true;
    }
    bool nvrq_msg_user_settings_changed(unsigned long long, bool) override
    {
      m_log->push_back(m_name + " settings");
      return true;
    }
    std::vector<std::string>* m_log;
    std::string m_name;
    std::function<void()> m_on_flow;
  };
  std::vector<std::string> log;
  TARGET first(&log, "first");
  // On the heap, so that it can be destroyed in the middle of a notification.
  auto* second = new TARGET(&log, "second");
  // The first target deletes the second while the flow is announced.
  first.m_on_flow = [&]
  {
    delete second;
    second = nullptr;
  };
  // One call sends two rounds, the flow message and then the post message. The second target is
  // deleted during the first round before its turn, so it must appear in neither, nor in the
  // settings round.
  nvrq_notify_flow_finish(4, true);
  nvrq_notify_user_settings_changed(1, true);
  EXPECT_EQ(log, (std::vector<std::string>{"first flow 4", "first post", "first settings"}));
}

// ---------------------------------------------------------------- harvek

TEST(HarvekFrameManager, ListsOpenFramesByClassAndFile)
{
  HRV_FRAME_INFO analyzer(LMT_CLSID_WEX_DEFAULT_DOC, QStringLiteral("New Trovik File"));
  // Made without a frame info, so it must be missing from the list for the document class although
  // it is open.
  HRV_FRAME_WND other;
  HRV_FRAME_WND first(&analyzer, HRV_FW_STATE_ATTACHED, nullptr, Qt::WindowFlags());
  auto* second = new HRV_FRAME_WND(&analyzer, HRV_FW_STATE_MAIN_WINDOW, nullptr, Qt::WindowFlags());
  HRV_FRAME_MGR* mgr = HRV_FRAME_MGR::get_frame_mgr();
  EXPECT_EQ(mgr->get_opened_frame_wnd_list(LMT_CLSID_WEX_DEFAULT_DOC), (QList<HRV_FRAME_WND*>{&first, second}));
  // The main frame is chosen by its state, not by age: first was made earlier but is only
  // attached.
  EXPECT_EQ(hrv_get_main_frame_wnd(), second);
  // "[*]" is Qt's placeholder for the modified mark; it stays in the title and shows as an
  // asterisk only while the window is modified.
  EXPECT_EQ(first.windowTitle(), QStringLiteral("New Trovik File[*]"));

  second->set_file_path(wexa_test::temp_path(QStringLiteral("a.tvk")));
  // Paths are compared in their cleaned form, so "sub/../a.tvk" finds the frame that has "a.tvk".
  EXPECT_EQ(mgr->find_frame_wnd(wexa_test::temp_path(QStringLiteral("sub/../a.tvk"))), second);
  // Asked of first although second has the file: the search covers the other open frames too.
  EXPECT_TRUE(first.find_open_file(wexa_test::temp_path(QStringLiteral("a.tvk")), false));
  EXPECT_FALSE(first.find_open_file(wexa_test::temp_path(QStringLiteral("b.tvk")), false));
  delete second;
  EXPECT_EQ(mgr->get_opened_frame_wnd_list(LMT_CLSID_WEX_DEFAULT_DOC), QList<HRV_FRAME_WND*>{&first});
  // Deleting a frame takes it off the manager's list, and no other frame moves up to be the main
  // one.
  EXPECT_EQ(hrv_get_main_frame_wnd(), nullptr);
}

TEST(HarvekFrame, ToolBarsAreFilledWithHostActionsByName)
{
  HRV_FRAME_WND frame;
  QToolBar* file = frame.get_toolbar(QStringLiteral("File"));
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(frame.update_toolbar(QStringLiteral("File"),
                                   {QStringLiteral("LMTQ_SAVE_ACTION"), QStringLiteral("LMTQ_SEPARATOR_ACTION"),
                                    QStringLiteral("NO_SUCH_ACTION"), QStringLiteral("LMTQ_UNDO_ACTION")}));
  const QList<QAction*> buttons = file->actions();
  // Four names give three buttons: the unknown name is skipped, and the update still counts as a
  // success.
  ASSERT_EQ(buttons.size(), 3);
  // The button is the menu's own action and not a copy, so enabling or disabling it shows in both
  // places.
  EXPECT_EQ(buttons[0], frame.get_menu()->get_file_menu()->get_action(LMTQ_SAVE_ACTION));
  EXPECT_TRUE(buttons[1]->isSeparator());
  EXPECT_EQ(buttons[2], frame.get_menu()->get_edit_menu()->get_action(LMTQ_UNDO_ACTION));

  EXPECT_TRUE(frame.remove_toolbar(QStringLiteral("Standard")));
  EXPECT_EQ(frame.get_toolbar(QStringLiteral("Standard")), nullptr);
  EXPECT_FALSE(frame.remove_toolbar(QStringLiteral("Standard")));
  // An update doesn't create a missing tool bar; once removed, the bar makes it return false.
  EXPECT_FALSE(frame.update_toolbar(QStringLiteral("Standard"), {}));
  EXPECT_NE(frame.get_printer(), nullptr);
  // Repeated calls give the same printer, so settings made on it last as long as the frame keeps
  // it.
  EXPECT_EQ(frame.get_printer(), frame.get_printer());
}

}  // namespace
