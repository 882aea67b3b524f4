// The hierarchy pane: the levels of the instance's node names as a tree of
// check boxes, which rows and paths an unticked level hides, and the tick
// and expand states kept in the setup file apart for the Setup and the Data
// page.
#include "panes/wexa_hierarchy_widget.h"
#include "view/wexa_view.h"

#include "tests/frame/frame_fixture.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>

#include <QStandardItemModel>
#include <QTreeView>

#include <string>
#include <vector>

namespace
{

// Inserts the nodes into the instance's trigger (and so its signal set).
void insert_nodes(KRN_TX_SESSION& session, int instance, const std::vector<std::string>& names)
{
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(instance);
  for (const std::string& name : names)
  {
    const int row = trigger->insert_node(name.c_str(), KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false);
    ASSERT_GE(row, 0) << name;
    EXPECT_TRUE(trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER));
  }
}

// The tree as text: each item's text, its children in brackets.
std::string tree_text(const QStandardItem* item)
{
  std::string out = item->text().toStdString();
  if (item->rowCount() == 0)
    return out;
  out += "[";
  for (int row = 0; row < item->rowCount(); ++row)
    out += (row ? " " : "") + tree_text(item->child(row));
  return out + "]";
}

class HIERARCHY_TEST : public FRAME_TEST
{
protected:
  void open_nodes(const std::vector<std::string>& names, int instances = 1)
  {
    const QString path = write_setup(QStringLiteral("hierarchy.tvk"), instances,
                                     [&](KRN_TX_SESSION& session)
                                     {
                                       // With a clock, saving asks nothing.
                                       EXPECT_TRUE(session.get_signal_set_at(0)->set_clock("sample_clock", false));
                                       insert_nodes(session, 0, names);
                                     });
    make_frame();
    show_frame();
    ASSERT_TRUE(open(path));
    // The Setup page.
    pages()->setCurrentIndex(1);
    pump();
  }

  WEXA_HIERARCHY_WIDGET* pane() const { return layout()->get_hierarchy_widget(); }
  QStandardItemModel* model() const { return qobject_cast<QStandardItemModel*>(pane()->get_tree_view()->model()); }
  QStandardItem* top() const { return model()->item(0); }
  // The level at a path of child rows below the top item.
  QStandardItem* level(std::initializer_list<int> rows) const
  {
    QStandardItem* item = top();
    for (int row : rows)
      item = item->child(row);
    return item;
  }
  int position(const char* key) const { return manager()->get_tx_instance()->get_position_data(key); }
  // What the user does: tick or untick a box, expand or collapse a level.
  void tick(QStandardItem* item, bool on)
  {
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    pump();
  }
  void expand(QStandardItem* item, bool on)
  {
    pane()->get_tree_view()->setExpanded(item->index(), on);
    pump();
  }
  // The heights of the node rows of the view (after its band rows).
  std::vector<int> node_row_heights() const
  {
    std::vector<int> heights;
    WEXA_VIEW* view = layout()->get_view();
    for (int row = 3; row < view->get_row_count(); ++row)
      heights.push_back(view->get_row_height(row));
    return heights;
  }
};

TEST_F(HIERARCHY_TEST, UntickedLevelsHideTheNodesDirectlyInThem)
{
  open_nodes({"a|x|rx", "a|tx", "clk"});
  EXPECT_EQ(tree_text(top()), "[a[x]]");  // the empty top-level entity name, then a and x
  EXPECT_EQ(top()->icon().cacheKey(), lmtq_get_icon(149).cacheKey());
  EXPECT_TRUE(level({0, 0})->isCheckable());

  struct ROW
  {
    const char* m_unticked;
    std::vector<int> m_level;    // below the top item; empty: the top item itself
    std::vector<bool> m_hidden;  // a|x|rx, a|tx, clk, b|y|z
  };
  const ROW rows[] = {
      {"nothing", {}, {false, false, false, false}},
      {"x", {0, 0}, {true, false, false, false}},
      {"a", {0}, {false, true, false, false}},
      {"the top item", {}, {false, false, true, false}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_unticked);
    for (QStandardItem* item : {top(), level({0}), level({0, 0})})
      tick(item, true);
    if (std::string(row.m_unticked) != "nothing")
    {
      QStandardItem* item = top();
      for (int child : row.m_level)
        item = item->child(child);
      tick(item, false);
    }
    std::vector<bool> hidden;
    for (const char* path : {"a|x|rx", "a|tx", "clk", "b|y|z"})
      hidden.push_back(pane()->is_path_unchecked(QString::fromLatin1(path)));
    EXPECT_EQ(hidden, row.m_hidden);
    // The node table gives the hidden nodes' rows no height.
    std::vector<int> heights;
    for (bool h : row.m_hidden)
      heights.push_back(h ? 0 : 20);
    heights.pop_back();  // b|y|z is no node of the instance
    EXPECT_EQ(node_row_heights(), heights);
  }
}

TEST_F(HIERARCHY_TEST, AnInstanceWithoutNodesShowsNoLevels)
{
  open_nodes({});
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_FALSE(pane()->is_path_unchecked(QStringLiteral("clk")));
}

TEST_F(HIERARCHY_TEST, AUserTickAnnouncesTheViewAndStoresTheStatesARebuildDoesNeither)
{
  open_nodes({"a|x|rx", "a|tx"});
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  manager()->update_all_views(nullptr, WEXA_UPDATE_HIERARCHY);
  pump();
  EXPECT_EQ(hints_of(spy), (HINTS{WEXA_UPDATE_HIERARCHY}));
  // New levels start ticked and expanded, and nothing is stored for them.
  for (QStandardItem* item : {top(), level({0}), level({0, 0})})
  {
    EXPECT_EQ(item->checkState(), Qt::Checked);
    EXPECT_TRUE(pane()->get_tree_view()->isExpanded(item->index()));
  }
  EXPECT_EQ(position("setup hierarchy a"), -1);

  spy.clear();
  tick(level({0, 0}), false);
  EXPECT_EQ(hints_of(spy), (HINTS{0x20000001}));
  EXPECT_EQ(position("setup hierarchy x"), 2);  // expanded, not ticked
  expand(level({0}), false);
  EXPECT_EQ(position("setup hierarchy a"), 1);  // ticked, collapsed
  EXPECT_EQ(hints_of(spy), (HINTS{0x20000001}));
  // Back as they started: the stored values say so.
  tick(level({0, 0}), true);
  EXPECT_EQ(position("setup hierarchy x"), 3);
}

TEST_F(HIERARCHY_TEST, TheSetupAndTheDataPageKeepTheirOwnStates)
{
  open_nodes({"a|x|rx", "a|tx"});
  tick(level({0}), false);
  EXPECT_EQ(position("setup hierarchy a"), 2);

  pages()->setCurrentIndex(0);  // the Data page
  pump();
  EXPECT_EQ(level({0})->checkState(), Qt::Checked);
  tick(top(), false);
  // An empty top-level entity name is stored as "root".
  EXPECT_EQ(position("data hierarchy root"), 2);
  EXPECT_EQ(position("data hierarchy a"), -1);

  pages()->setCurrentIndex(1);
  pump();
  EXPECT_EQ(top()->checkState(), Qt::Checked);
  EXPECT_EQ(level({0})->checkState(), Qt::Unchecked);
}

TEST_F(HIERARCHY_TEST, LevelsOfOneNameShareTheirState)
{
  open_nodes({"p|core|n1", "q|core|n2"});
  EXPECT_EQ(tree_text(top()), "[p[core] q[core]]");
  tick(level({0, 0}), false);
  EXPECT_EQ(level({1, 0})->checkState(), Qt::Unchecked);
  EXPECT_EQ(position("setup hierarchy core"), 2);
  manager()->update_all_views(nullptr, WEXA_UPDATE_HIERARCHY);
  pump();
  EXPECT_EQ(level({0, 0})->checkState(), Qt::Unchecked);
  EXPECT_EQ(level({1, 0})->checkState(), Qt::Unchecked);
  EXPECT_TRUE(pane()->is_path_unchecked(QStringLiteral("q|core|n2")));
  expand(level({1, 0}), false);
  EXPECT_FALSE(pane()->get_tree_view()->isExpanded(level({0, 0})->index()));
  EXPECT_EQ(position("setup hierarchy core"), 0);
}

TEST_F(HIERARCHY_TEST, StatesComeBackWithTheFile)
{
  open_nodes({"a|x|rx", "a|tx"});
  tick(level({0, 0}), false);
  expand(level({0}), false);
  const QString path = wexa_test::temp_path(QStringLiteral("saved.tvk"));
  ASSERT_TRUE(m_frame->save_file(path));

  make_frame();
  show_frame();
  ASSERT_TRUE(open(path));
  pages()->setCurrentIndex(1);
  pump();
  EXPECT_EQ(level({0, 0})->checkState(), Qt::Unchecked);
  EXPECT_FALSE(pane()->get_tree_view()->isExpanded(level({0})->index()));
  EXPECT_EQ(level({0})->checkState(), Qt::Checked);
  EXPECT_TRUE(pane()->get_tree_view()->isExpanded(top()->index()));
  EXPECT_TRUE(pane()->is_path_unchecked(QStringLiteral("a|x|rx")));
}

// A setup keeps at most 4096 named values per instance: an instance whose
// nodes lie in 2048 levels of their own, each stored for both pages, would
// write a file that cannot be opened again. Only the levels the user
// changed are stored.
TEST_F(HIERARCHY_TEST, ManyLevelsStillGiveAFileThatOpens)
{
  std::vector<std::string> names;
  for (int i = 0; i < 2048; ++i)
    names.push_back("g" + std::to_string(i) + "|r");
  open_nodes(names);
  ASSERT_EQ(top()->rowCount(), 2048);
  tick(level({7}), false);
  pages()->setCurrentIndex(0);
  pump();
  tick(level({9}), false);
  expand(level({9}), false);
  const QString path = wexa_test::temp_path(QStringLiteral("levels.tvk"));
  ASSERT_TRUE(m_frame->save_file(path));

  make_frame();
  ASSERT_TRUE(open(path));
  pages()->setCurrentIndex(1);
  pump();
  EXPECT_TRUE(pane()->is_path_unchecked(QStringLiteral("g7|r")));
  EXPECT_FALSE(pane()->is_path_unchecked(QStringLiteral("g9|r")));
}

}  // namespace
