// The data log pane: the tree of signal sets, triggers and logs with the
// shown ones marked, switching the viewed log, renaming, deleting and
// expanding items, and the logging switch.
#include "panes/wexa_log_widget.h"
#include "view/wexa_view.h"

#include "tests/frame/frame_fixture.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <string>

namespace
{

// Instance 0 ("inst0") holds signal set S1 (the one it uses) with triggers
// T1 (used; logs L1 and L2, L2 shown, and the power-up log P1) and T2 (no
// logs), and signal set S2 (collapsed) with a trigger T1 holding L3.
// Instance 1 ("inst1") keeps its first signal set and trigger.
void build_log_tree(KRN_TX_SESSION& session)
{
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(session.get_signal_set_at(i)->set_clock("sample_clock", false));
  KRN_DATA_INSTANCE* inst = session.get_instance_at(0)->get_data_instance();
  EXPECT_TRUE(inst->set_name("inst0"));
  EXPECT_TRUE(session.get_instance_at(1)->get_data_instance()->set_name("inst1"));
  KRN_DATA_SIGNAL_SET* s1 = inst->get_signal_set_at(0);
  EXPECT_TRUE(s1->set_name("S1"));
  KRN_DATA_TRIGGER* t1 = s1->get_trigger_at(0);
  EXPECT_TRUE(t1->set_name("T1"));
  t1->create_log("L1");
  KRN_DATA_LOG* l2 = t1->create_log("L2");
  EXPECT_TRUE(t1->set_active_log(l2));
  ASSERT_NE(s1->create_trigger("T2"), nullptr);
  EXPECT_TRUE(session.set_power_up_trigger_mode(0, true));
  ASSERT_NE(t1->get_power_up_trigger(), nullptr);
  t1->get_power_up_trigger()->create_log("P1");
  KRN_DATA_SIGNAL_SET* s2 = inst->create_signal_set("S2", false);
  ASSERT_NE(s2, nullptr);
  s2->set_expanded(false);
  KRN_DATA_TRIGGER* other = s2->create_trigger("T1");
  ASSERT_NE(other, nullptr);
  other->create_log("L3");
}

// The tree as text: "name:icon", "*" after a power-up log, "-" after a
// collapsed item with children, the children in brackets.
std::string tree_text(const QTreeView* tree, const QStandardItem* item)
{
  static const int icons[] = {52, 53, 54, 57, 58, 59, 60};
  std::string out = item->text().toStdString();
  for (int id : icons)
    if (item->icon().cacheKey() == lmtq_get_icon(id).cacheKey())
      out += ":" + std::to_string(id);
  if (item->background() == QBrush(QColor(153, 204, 255)))
    out += "*";
  if (item->rowCount() == 0)
    return out;
  if (!tree->isExpanded(item->index()))
    out += "-";
  out += "[";
  for (int row = 0; row < item->rowCount(); ++row)
    out += (row ? " " : "") + tree_text(tree, item->child(row));
  return out + "]";
}

class LOG_TEST : public FRAME_TEST
{
protected:
  void SetUp() override
  {
    const QString path = write_setup(QStringLiteral("logs.tvk"), 2, build_log_tree);
    make_frame();
    show_frame();
    ASSERT_TRUE(open(path));
    manager()->set_instance(0);
    manager()->update_all_views(nullptr, WEXA_UPDATE_VALUES | WEXA_UPDATE_LOG);
    pump();
  }

  WEXA_LOG_WIDGET* pane(int tab = 0) const { return instance_tabs()->widget(tab)->findChild<WEXA_LOG_WIDGET*>(); }
  QTreeView* tree() const { return pane()->get_tree(); }
  QStandardItemModel* model() const { return pane()->get_model(); }
  std::string tree_text() const { return ::tree_text(tree(), model()->item(0)); }
  // The item at a path of rows from the instance item.
  QStandardItem* item(std::initializer_list<int> rows) const
  {
    QStandardItem* at = model()->item(0);
    for (int row : rows)
      at = at->child(row);
    return at;
  }
  KRN_DATA_INSTANCE* data_instance() const { return session()->get_instance_at(0)->get_data_instance(); }
  void select(std::initializer_list<std::initializer_list<int>> items)
  {
    tree()->selectionModel()->clearSelection();
    for (const auto& rows : items)
      tree()->selectionModel()->select(item(rows)->index(), QItemSelectionModel::Select);
  }
  // The pane gets the keyboard focus, as when the user clicks into it.
  void focus_pane()
  {
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    tree()->setFocus();
    ASSERT_TRUE(tree()->hasFocus());
  }
  // The user types a new name into an item.
  void rename(QStandardItem* at, const QString& name)
  {
    at->setText(name);
    pump();
  }
};

TEST_F(LOG_TEST, TheTreeShowsTheInstancesItemsAndMarksTheShownOnesByName)
{
  // T1 of S2 is marked as well: the marks compare names only.
  EXPECT_EQ(tree_text(), "inst0:52[S1:58[T1:60[L1:53 L2:54 P1:53*] T2:59] S2:57-[T1:60[L3:53]]]");
  EXPECT_EQ(item({0, 0, 2})->data(WEXA_LOG_WIDGET::PATH_ROLE).toStringList(), (QStringList{"inst0", "S1", "T1", "P1"}));
  EXPECT_EQ(model()->item(0)->data(WEXA_LOG_WIDGET::PATH_ROLE).toStringList(), QStringList{"inst0"});
  // The other tab's pane shows its own instance, with no signal set shown.
  EXPECT_EQ(::tree_text(pane(1)->get_tree(), pane(1)->get_model()->item(0)),
            "inst1:52[signal_set: 1:57[trigger: 1:59]]");
}

TEST_F(LOG_TEST, ExpandingIsStoredAndTheRebuildKeepsIt)
{
  tree()->collapse(item({0})->index());
  tree()->expand(item({1})->index());
  EXPECT_FALSE(data_instance()->find_signal_set("S1")->is_expanded());
  EXPECT_TRUE(data_instance()->find_signal_set("S2")->is_expanded());
  tree()->collapse(item({1, 0})->index());
  EXPECT_FALSE(data_instance()->find_signal_set("S2")->find_trigger("T1")->is_expanded());
  tree()->collapse(model()->item(0)->index());
  EXPECT_FALSE(data_instance()->is_expanded());

  manager()->update_all_views(nullptr, WEXA_UPDATE_LOG);
  pump();
  EXPECT_EQ(tree_text(), "inst0:52-[S1:58-[T1:60[L1:53 L2:54 P1:53*] T2:59] S2:57[T1:60-[L3:53]]]");
  EXPECT_FALSE(data_instance()->is_expanded());
}

TEST_F(LOG_TEST, RenamesGoByDepthAndRefuseWhatNoNameMayBe)
{
  struct ROW
  {
    const char* m_name;
    std::vector<int> m_item;
    QString m_new;
    int m_message;     // the box shown; 0 for none
    QString m_result;  // the item's text after the rename
  };
  const QString longest(WEXA_LOG_WIDGET::MAX_NAME_LENGTH, QLatin1Char('n'));
  const ROW rows[] = {
      {"log", {0, 0, 0}, "first", 0, "first"}, {"power-up log", {0, 0, 2}, "boot", 0, "boot"},
      {"trigger", {0, 1}, "T3", 0, "T3"},      {"signal set", {1}, "S3", 0, "S3"},
      {"instance", {}, "core", 0, "core"},     {"longest name", {0, 0, 1}, longest, 0, longest},
      {"empty", {0}, "", 268200, "S1"},        {"one character too long", {0}, longest + "n", 268201, "S1"},
      {"taken", {0}, "S3", 268069, "S1"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    if (row.m_message)
      wexa_test::responder().expect(row.m_message, MSG_ANSWER_OK);
    QStandardItem* at = model()->item(0);
    for (int child : row.m_item)
      at = at->child(child);
    const QStringList path = at->data(WEXA_LOG_WIDGET::PATH_ROLE).toStringList();
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    rename(at, row.m_new);
    EXPECT_EQ(wexa_test::responder().get_pending_count(), 0u);
    // The tree is shown again from the document.
    at = model()->item(0);
    for (int child : row.m_item)
      at = at->child(child);
    EXPECT_EQ(at->text(), row.m_result);
    const HINTS hints = hints_of(spy);
    EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000001u), hints.end());
  }
  EXPECT_EQ(session()->get_instance_at(0)->get_name(), std::string("core"));
  EXPECT_NE(data_instance()->find_signal_set("S1")->find_trigger("T1")->find_log(longest.toUtf8().constData()),
            nullptr);
}

TEST_F(LOG_TEST, DataSetOnAnItemIsNoRename)
{
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  item({0, 0, 0})->setBackground(QBrush(Qt::red));
  item({0})->setText(QStringLiteral("S1"));
  pump();
  EXPECT_TRUE(spy.isEmpty());
  EXPECT_EQ(item({0, 0, 0})->text(), QStringLiteral("L1"));
}

TEST_F(LOG_TEST, DeleteAndRenameFollowTheSelectionAndTheLockMode)
{
  struct ROW
  {
    WEXA_LOCK_MODE m_mode;
    int m_selected;
    bool m_delete, m_rename;
  };
  const ROW rows[] = {
      {WEXA_LOCK_MODE_ALL, 0, false, false},
      {WEXA_LOCK_MODE_ALL, 1, true, true},
      {WEXA_LOCK_MODE_ALL, 2, true, false},
      {WEXA_LOCK_MODE_TRIGGER_CONDITION, 1, false, true},
      {WEXA_LOCK_MODE_TRIGGER_CONDITION, 2, false, false},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_selected);
    manager()->set_lock_mode(row.m_mode, false);
    if (row.m_selected == 0)
      select({});
    else if (row.m_selected == 1)
      select({{0, 0, 0}});
    else
      select({{0, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(action(LMTQ_DATA_LOG_DELETE_ACTION)->isEnabled(), row.m_delete);
    EXPECT_EQ(action(LMTQ_DATA_LOG_RENAME_ACTION)->isEnabled(), row.m_rename);
  }
}

TEST_F(LOG_TEST, TreeCommandsActOnlyInThePaneWithTheFocus)
{
  select({{0, 0, 0}});
  layout()->get_view()->setFocus();
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  action(LMTQ_DATA_LOG_SELECT_ALL_ACTION)->trigger();
  action(LMTQ_DATA_LOG_RENAME_ACTION)->trigger();
  EXPECT_EQ(tree()->selectionModel()->selectedIndexes().size(), 1);
  EXPECT_EQ(tree()->findChild<QLineEdit*>(), nullptr);
  EXPECT_TRUE(wexa_test::responder().asked().empty());

  focus_pane();
  action(LMTQ_DATA_LOG_SELECT_ALL_ACTION)->trigger();
  // Every item the tree shows: S2's are collapsed.
  EXPECT_EQ(tree()->selectionModel()->selectedIndexes().size(), 8);
  // Rename with more than one row selected does nothing.
  action(LMTQ_DATA_LOG_RENAME_ACTION)->trigger();
  EXPECT_EQ(tree()->findChild<QLineEdit*>(), nullptr);
  select({{0, 1}});
  action(LMTQ_DATA_LOG_RENAME_ACTION)->trigger();
  QLineEdit* editor = tree()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("T2"));
}

TEST_F(LOG_TEST, DeletingAsksFirstAndRemovesLogsBeforeTheirParents)
{
  focus_pane();
  select({{0, 0, 0}, {0, 1}, {1}, {1, 0, 0}});
  wexa_test::responder().expect(268067, MSG_ANSWER_NO);
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  pump();
  EXPECT_EQ(tree_text(), "inst0:52[S1:58[T1:60[L1:53 L2:54 P1:53*] T2:59] S2:57-[T1:60[L3:53]]]");

  select({{0, 0, 0}, {0, 1}, {1}, {1, 0, 0}});
  wexa_test::responder().expect(268067, MSG_ANSWER_YES);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  EXPECT_EQ(hints_of(spy).back(), 0x10000009u);
  pump();
  EXPECT_EQ(tree_text(), "inst0:52[S1:58[T1:60[L2:54 P1:53*]]]");
}

TEST_F(LOG_TEST, TheSignalSetAndTriggerInUseStay)
{
  focus_pane();
  select({{0}, {0, 0}, {0, 0, 2}});
  wexa_test::responder().expect(268067, MSG_ANSWER_YES);
  wexa_test::responder().expect(268202, MSG_ANSWER_OK);
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  pump();
  EXPECT_EQ(tree_text(), "inst0:52[S1:58[T1:60[L1:53 L2:54] T2:59] S2:57-[T1:60[L3:53]]]");

  // S2's trigger has the name of the one in use, but is not it: it goes,
  // with its log, and nothing says it is in use.
  select({{1, 0}});
  wexa_test::responder().expect(268067, MSG_ANSWER_YES);
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  pump();
  EXPECT_EQ(tree_text(), "inst0:52[S1:58[T1:60[L1:53 L2:54] T2:59] S2:57]");
  KRN_DATA_SIGNAL_SET* s2 = data_instance()->get_signal_set_at(1);
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->get_num_triggers(), 0);
  EXPECT_STREQ(data_instance()->get_active_trigger()->get_name(), "T1");
  EXPECT_EQ(data_instance()->get_active_trigger()->get_num_logs(), 2);
}

TEST_F(LOG_TEST, DeletingTheShownLogShowsAnotherOne)
{
  focus_pane();
  select({{0, 0, 1}});
  wexa_test::responder().expect(268067, MSG_ANSWER_YES);
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  pump();
  ASSERT_NE(manager()->get_data_log(), nullptr);
  EXPECT_STREQ(manager()->get_log(), "L1");
  EXPECT_EQ(tree_text(), "inst0:52[S1:58[T1:60[L1:54 P1:53*] T2:59] S2:57-[T1:60[L3:53]]]");
  // The node table draws the document as it is now.
  EXPECT_FALSE(layout()->get_view()->grab().isNull());

  // The last log goes too: the view shows no log.
  select({{0, 0, 0}});
  wexa_test::responder().expect(268067, MSG_ANSWER_YES);
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  pump();
  EXPECT_EQ(manager()->get_data_log(), nullptr);
  EXPECT_FALSE(layout()->get_view()->grab().isNull());
}

TEST_F(LOG_TEST, DeletingTheInstanceItemRemovesTheInstance)
{
  focus_pane();
  select({{}, {0, 0, 0}, {0}});
  wexa_test::responder().expect(268067, MSG_ANSWER_YES);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  EXPECT_EQ(hints_of(spy).back(), 0x10000050u);
  EXPECT_EQ(wexa_test::responder().asked().size(), 1u);
  pump();
  ASSERT_EQ(session()->get_num_instances(), 1);
  EXPECT_STREQ(session()->get_instance_at(0)->get_name(), "inst1");
}

TEST_F(LOG_TEST, NothingIsDeletedWhileAnAcquisitionRuns)
{
  focus_pane();
  select({{0, 0, 0}});
  manager()->set_instance_acq_state(1, WEXA_ACQ_STATE_WAITING_FOR_TRIGGER);
  wexa_test::responder().expect(268017, MSG_ANSWER_OK);
  action(LMTQ_DATA_LOG_DELETE_ACTION)->trigger();
  pump();
  EXPECT_EQ(data_instance()->find_signal_set("S1")->find_trigger("T1")->get_num_logs(), 2);
  // Nor is another log, signal set or trigger made the viewed one.
  const std::string shown = manager()->get_log() ? manager()->get_log() : "";
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  for (QStandardItem* other : {item({0, 0, 0}), item({1}), item({0, 1})})
  {
    wexa_test::responder().expect(268017, MSG_ANSWER_OK);
    tree()->doubleClicked(other->index());
  }
  pump();
  EXPECT_EQ(manager()->get_log() ? manager()->get_log() : "", shown);
  EXPECT_STREQ(manager()->get_signal_set(), "S1");
  EXPECT_TRUE(spy.isEmpty());
}

TEST_F(LOG_TEST, DoubleClickingALogMakesItTheViewedOne)
{
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  tree()->doubleClicked(item({0, 0, 1})->index());  // the log shown already
  EXPECT_TRUE(spy.isEmpty());

  tree()->doubleClicked(item({0, 0, 0})->index());
  EXPECT_STREQ(manager()->get_log(), "L1");
  const HINTS hints = hints_of(spy);
  ASSERT_GE(hints.size(), 2u);
  EXPECT_EQ(HINTS(hints.end() - 2, hints.end()), (HINTS{0x10000040, 0x20000005}));
  pump();
  EXPECT_EQ(tree_text(), "inst0:52[S1:58[T1:60[L1:54 L2:53 P1:53*] T2:59] S2:57-[T1:60[L3:53]]]");

  // Another signal set's trigger: the instance uses it from now on.
  tree()->doubleClicked(item({1, 0})->index());
  pump();
  EXPECT_STREQ(manager()->get_signal_set(), "S2");
  EXPECT_STREQ(manager()->get_trigger(), "T1");
  // That trigger has no log chosen to show.
  EXPECT_EQ(manager()->get_log(), nullptr);
  EXPECT_EQ(tree_text(), "inst0:52[S1:57[T1:60[L1:53 L2:53 P1:53*] T2:59] S2:58-[T1:60[L3:53]]]");
  tree()->doubleClicked(item({1, 0, 0})->index());
  pump();
  EXPECT_STREQ(manager()->get_log(), "L3");
  EXPECT_EQ(tree_text(), "inst0:52[S1:57[T1:60[L1:53 L2:53 P1:53*] T2:59] S2:58-[T1:60[L3:54]]]");
}

TEST_F(LOG_TEST, TheTitleBoxAndTheLoggingActionAgree)
{
  QAction* logging = action(LMTQ_DATA_LOG_ENABLE_ACTION);
  QCheckBox* box = pane()->get_logging_check_box();
  EXPECT_TRUE(logging->isEnabled());
  EXPECT_FALSE(box->isChecked());
  box->click();
  EXPECT_TRUE(logging->isChecked());
  EXPECT_TRUE(session()->is_gui_logging_enabled());
  EXPECT_TRUE(pane(1)->get_logging_check_box()->isChecked());
  logging->setChecked(false);
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(session()->is_gui_logging_enabled());

  // Save to Log is enabled while the instance shows a capture not kept yet,
  // and keeping it leaves nothing to save.
  QToolButton* save = pane()->get_save_to_log_button();
  EXPECT_EQ(save->defaultAction(), action(LMTQ_SAVE_TO_LOG_ACTION));
  EXPECT_FALSE(save->isEnabled());
  KRN_DATA_LOG* capture = session()->create_new_log(0, true);
  ASSERT_NE(capture, nullptr);
  capture->set_global_temp(true);
  manager()->set_instance(0);
  manager()->update_all_views(nullptr, WEXA_UPDATE_LOG);
  pump();
  EXPECT_TRUE(save->isEnabled());
  // The instance has no nodes: saving says so, and keeps the capture.
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  save->click();
  pump();
  EXPECT_FALSE(capture->is_global_temp());
  EXPECT_FALSE(save->isEnabled());
  EXPECT_EQ(save->icon().cacheKey(), lmtq_get_icon(415).cacheKey());
  // The style's 16 by 16 for a tool button, widened to 18.
  EXPECT_EQ(save->iconSize(), QSize(18, 16));
}

}  // namespace
