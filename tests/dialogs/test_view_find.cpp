// Find and Find Next of the node table in a frame: the view's rows by name,
// bus and group rows by their names, rows that the hierarchy pane hides
// never, and Find Next going on from the view's own last match.
#include "dialogs/wexa_find_dlg.h"
#include "panes/wexa_hierarchy_widget.h"
#include "view/wexa_waveform_dialogs.h"

#include <view_fixture.h>
#include <wexa_test_support.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <vector>

namespace
{

// Rows: 0 a|x|rx, 1 a|tx, 2 clk, 3 the group "bus" of 4 a|b0 and 5 a|b1.
void add_named_nodes(KRN_TX_SESSION& session)
{
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
  for (const char* name : {"a|x|rx", "a|tx", "clk", "a|b0", "a|b1"})
  {
    const int row = trigger->insert_node(name, KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false);
    ASSERT_GE(row, 0) << name;
    EXPECT_TRUE(trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER));
  }
  ASSERT_TRUE(trigger->group_node(3, 4, 0));
  ASSERT_TRUE(trigger->set_group_node_name(3, "bus"));
}

class VIEW_FIND_TEST : public VIEW_TEST
{
protected:
  void SetUp() override { wexa_set_view_dialogs(&m_dialogs); }
  void TearDown() override
  {
    wexa_set_view_dialogs(nullptr);
    VIEW_TEST::TearDown();
  }
  WEXA_VIEW* open_names()
  {
    const QString path = write_setup(QStringLiteral("find.tvk"), 1, add_named_nodes);
    make_frame();
    show_frame();
    EXPECT_TRUE(open(path));
    show_page(1);  // Setup
    return view();
  }
  // The rows selected now.
  std::vector<int> selected() const
  {
    std::vector<int> rows;
    for (int row = 0; row < view()->get_find_node_count(); ++row)
      if (view()->is_node_selected(row))
        rows.push_back(row);
    return rows;
  }
  // Runs Find; `work` works the shown dialog, which is closed after it.
  void find(const std::function<void(WEXA_FIND_DLG*)>& work)
  {
    bool shown = false;
    QTimer::singleShot(0,
                       [&]()
                       {
                         auto* dialog = qobject_cast<WEXA_FIND_DLG*>(QApplication::activeModalWidget());
                         shown = dialog != nullptr;
                         if (dialog)
                           work(dialog);
                         if (QApplication::activeModalWidget())
                           QApplication::activeModalWidget()->close();
                       });
    view()->on_edit_find();
    EXPECT_TRUE(shown);
  }
  QStandardItem* hierarchy_level(std::initializer_list<int> rows) const
  {
    auto* model = qobject_cast<QStandardItemModel*>(layout()->get_hierarchy_widget()->get_tree_view()->model());
    QStandardItem* item = model->item(0);
    for (int row : rows)
      item = item->child(row);
    return item;
  }

  WEXA_WAVEFORM_DIALOGS m_dialogs;
};

TEST_F(VIEW_FIND_TEST, find_searches_the_rows_that_the_hierarchy_pane_shows)
{
  WEXA_VIEW* v = open_names();
  ASSERT_EQ(v->get_find_node_count(), 6);
  std::vector<std::vector<int>> found;
  find(
      [&](WEXA_FIND_DLG* dialog)
      {
        EXPECT_TRUE(dialog->is_node_mode());
        EXPECT_EQ(dialog->get_targets().size(), 6u);
        dialog->get_text_edit()->setText("x");
        dialog->get_find_next_button()->click();
        found.push_back(selected());
        dialog->get_find_next_button()->click();
        found.push_back(selected());
        dialog->get_find_next_button()->click();
        found.push_back(selected());
      });
  EXPECT_EQ(found, (std::vector<std::vector<int>>{{0}, {0}, {1}}));
  EXPECT_EQ(v->get_find_state()->m_text, "x");

  // The level x unticked: its row is no target.
  hierarchy_level({0, 0})->setCheckState(Qt::Unchecked);
  pump();
  ASSERT_TRUE(layout()->get_hierarchy_widget()->is_path_unchecked("a|x|rx"));
  found.clear();
  find(
      [&](WEXA_FIND_DLG* dialog)
      {
        EXPECT_EQ(dialog->get_text_edit()->text(), "x");
        EXPECT_EQ(dialog->get_targets().size(), 5u);
        dialog->get_find_next_button()->click();
        found.push_back(selected());
        // The group row by its bus name only; its members by node names.
        dialog->get_text_edit()->setText("b");
        dialog->get_find_in_check(0)->setChecked(false);
        dialog->get_find_next_button()->click();
        found.push_back(selected());
        dialog->get_all_check()->click();
        dialog->get_all_check()->click();
        dialog->get_find_in_check(0)->setChecked(true);
        dialog->get_find_next_button()->click();
        found.push_back(selected());
      });
  EXPECT_EQ(found, (std::vector<std::vector<int>>{{1}, {3}, {4}}));
}

// The frame's Find and Find Next, as the menu runs them, reach the view's
// dialog.
TEST_F(VIEW_FIND_TEST, the_frames_find_commands_run_the_dialog)
{
  open_names();
  view()->setFocus();
  bool shown = false;
  QTimer::singleShot(0,
                     [&]()
                     {
                       auto* dialog = qobject_cast<WEXA_FIND_DLG*>(QApplication::activeModalWidget());
                       shown = dialog != nullptr && dialog->is_node_mode();
                       if (dialog)
                       {
                         dialog->get_text_edit()->setText("clk");
                         dialog->get_find_next_button()->click();
                         dialog->reject();
                       }
                     });
  action(LMTQ_FIND_ACTION)->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(selected(), std::vector<int>{2});
  view()->select_all_rows(false);
  action(LMTQ_FIND_NEXT_ACTION)->trigger();
  EXPECT_EQ(selected(), std::vector<int>{2});
}

TEST_F(VIEW_FIND_TEST, find_next_goes_on_from_the_views_last_match)
{
  WEXA_VIEW* v = open_names();
  // Nothing searched yet: Find Next has nothing to look for, and asks for
  // it with the Find dialog (an enabled command that did nothing would be
  // no command).
  bool asked = false;
  QTimer::singleShot(0,
                     [&]()
                     {
                       auto* dialog = qobject_cast<WEXA_FIND_DLG*>(QApplication::activeModalWidget());
                       asked = dialog != nullptr && dialog->is_node_mode();
                       if (dialog)
                         dialog->reject();
                     });
  v->on_edit_find_next();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(selected().empty());
  // The dialog's own search is its own: the view's Find Next starts afresh.
  find(
      [](WEXA_FIND_DLG* dialog)
      {
        dialog->get_text_edit()->setText("a|");
        dialog->get_find_next_button()->click();
        dialog->get_find_next_button()->click();
      });
  EXPECT_EQ(selected(), std::vector<int>{1});
  std::vector<int> rows;
  for (int i = 0; i < 4; ++i)
  {
    v->on_edit_find_next();
    ASSERT_EQ(selected().size(), 1u);
    rows.push_back(selected()[0]);
  }
  wexa_test::responder().expect(268079, MSG_ANSWER_NO);
  v->on_edit_find_next();
  EXPECT_EQ(selected(), std::vector<int>{5}) << "No leaves the last match";
  wexa_test::responder().expect(268079, MSG_ANSWER_YES);
  v->on_edit_find_next();
  rows.push_back(selected()[0]);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 4, 5, 0}));
  // Up from the view's last match, with the options written back by Find.
  find(
      [](WEXA_FIND_DLG* dialog)
      {
        dialog->get_direction_combo()->setCurrentIndex(0);
        dialog->save_find_options();
      });
  EXPECT_EQ(v->get_find_state()->m_direction, "Up");
  wexa_test::responder().expect(268078, MSG_ANSWER_YES);
  v->on_edit_find_next();
  EXPECT_EQ(selected(), std::vector<int>{5});
}

}  // namespace
