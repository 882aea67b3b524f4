// The node table's in-place editor: aliases, node and group names, level
// names and bus trigger values, each commit one undo step; Escape and an
// unchanged text commit nothing; a bus value longer than a bus can hold is
// refused with a message. Insert Value through the value dialog.
#include "interact_fixture.h"

#include "view/table/wexa_edit.h"
#include "view/wexa_view_dialogs.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>

#include <QTest>

#include <functional>
#include <string>

namespace
{

// The small setup with count[1] in the trigger too (Low at level 0), a
// second bus data[1:0] (rows 6 to 8) and a state-based flow when asked.
void add_edit_setup(KRN_TX_SESSION& session, bool state_based)
{
  // Nodes 2 to 4 are count[2], count[1] and count[0]. With count[1] at Low the bus condition reads
  // "10X": High, Low and no condition. The bus value cases start from this text.
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
  EXPECT_TRUE(trigger->set_capture_type(3, KRN_CTYPE_DATA_AND_TRIGGER));
  EXPECT_TRUE(trigger->set_condition(3, 0, KRN_COND_LOW));
  for (const char* name : {"data[1]", "data[0]"})
  {
    const int row = trigger->insert_node(name, 64, KRN_TAP_PRE_SYNTHESIS, false);
    EXPECT_TRUE(trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER));
  }
  // Grouping the two nodes at 6 and 7 puts the new group row at 6 and moves data[1] and data[0]
  // down to 7 and 8, so the name and the expansion below are set on row 6.
  EXPECT_TRUE(trigger->group_node(6, 7, 0));
  EXPECT_TRUE(trigger->set_group_node_name(6, "data"));
  // toggle_node flips the state, so calling it on a group that is already expanded would collapse
  // it and hide the member rows.
  if (!trigger->is_node_expanded(6))
  {
    EXPECT_TRUE(trigger->toggle_node(6));
  }
  if (state_based)
  {
    EXPECT_TRUE(trigger->set_flow_type(KRN_FLOW_STATE_BASED));
  }
}

// The value dialog answering from a script.
class SCRIPTED_DIALOGS : public WEXA_VIEW_DIALOGS
{
public:
  // binary_value carries the current value in and the answer out, so it is copied to m_shown
  // before it is overwritten. A script that does not accept returns false and leaves both outputs
  // as they came.
  bool get_trigger_value(WEXA_VIEW*, int width, int radix, QString* binary_value, QString* mnemonic) override
  {
    ++m_asked;
    m_width = width;
    m_radix = radix;
    m_shown = *binary_value;
    if (!m_accept)
      return false;
    *binary_value = m_value;
    *mnemonic = m_mnemonic;
    return true;
  }
  bool insert_time_bar(QWidget*, int, int, bool*, int*) override { return false; }
  bool insert_time_bar_at_time(QWidget*, int, int, const QString&, double, bool*, int*) override { return false; }
  bool edit_time_units(QWidget*, double*, QString*) override { return false; }
  void find_bus_value(WEXA_VIEW*, int, int*, QString*) override {}

  bool m_accept = true;
  QString m_value;
  QString m_mnemonic;
  int m_asked = 0;
  // No real width is -1, so a test can tell a dialog that was never asked from one asked with a
  // wrong width.
  int m_width = -1;
  int m_radix = -1;
  QString m_shown;
};

}  // namespace

// A test calls open(), brings up the editor with a click on a cell or with a rename of the
// selected node, and ends it through type(). Rows are node indices, with negative ones for the
// header bands; column 1 holds the alias, 2 the name and 12 the first trigger level.
class EDIT_TEST : public INTERACT_TEST
{
protected:
  // The setup itself changes the trigger, so the undo list is cleared after it. From then on an
  // available undo means that the edit under test has committed something.
  WEXA_VIEW* open(bool state_based = false)
  {
    WEXA_VIEW* view = open_on_setup_page(1, [state_based](KRN_TX_SESSION& s) { add_edit_setup(s, state_based); });
    instance()->clear_undo();
    return view;
  }
  KRN_TX_TRIGGER* trigger() const { return manager()->get_tx_trigger(); }
  // Null while no editor is open, which is how the tests see that it has closed.
  WEXA_EDIT* edit() const { return view()->get_edit(); }
  // Replaces the editor's text and presses the key.
  void type(const QString& text, Qt::Key key = Qt::Key_Return)
  {
    // A fatal assertion in a helper leaves the helper, not the test that called it, so the
    // caller's next checks still run.
    ASSERT_NE(edit(), nullptr);
    edit()->setText(text);
    QTest::keyClick(edit(), key);
    pump();
  }
};

TEST_F(EDIT_TEST, EachKindOfCellCommitsItsTextInOneUndoStep)
{
  struct CASE
  {
    const char* m_name;
    bool m_state_based;
    std::function<void()> m_open;
    const char* m_shown;
    const char* m_typed;
    std::function<bool(KRN_TX_TRIGGER*)> m_committed;
    HINTS m_hints;
  };
  // A bus value is read from its highest member down: typing "011" over "10X" turns nodes 2, 3 and
  // 4 into Low, High, High, or "LHH". An empty hint set means that the commit reports no change
  // hints.
  const CASE cases[] = {
      {"a node's alias",
       false,
       [this] { click(0, 1); },
       "",
       "en",
       [](KRN_TX_TRIGGER* tr) { return std::string(tr->get_node_alias(0)) == "en"; },
       {}},
      {"a node's name",
       false,
       [this]
       {
         select({5});
         view()->on_node_rename();
       },
       "reset",
       "rst_n",
       [](KRN_TX_TRIGGER* tr) { return std::string(tr->get_node_name(5)) == "rst_n"; },
       {0x24000012}},
      {"a bus's name renames the group",
       false,
       [this]
       {
         // Node 1 is the group row. Its members keep their own names, hence the check that node 2
         // is still count[2].
         select({1});
         view()->on_node_rename();
       },
       "count",
       "cnt",
       [](KRN_TX_TRIGGER* tr)
       { return std::string(tr->get_group_node_name(1)) == "cnt" && std::string(tr->get_node_name(2)) == "count[2]"; },
       {0x20000002}},
      {"a level's name",
       true,
       [this] { click(centre(-2, 12)); },
       "condition1",
       "armed",
       [](KRN_TX_TRIGGER* tr) { return std::string(tr->get_trigger_level_name(0)) == "armed"; },
       {}},
      {"a bus's trigger value",
       false,
       [this] { click(1, 12); },
       "10X",
       "011",
       [](KRN_TX_TRIGGER* tr) { return level_conditions(tr, 2, 4) == "LHH"; },
       {0x20000001}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Each case starts from a fresh setup, so a name or value committed by one case cannot show up
    // in the next.
    open(c.m_state_based);
    const INSTANCE_SNAPSHOT before = saved_snapshot();
    c.m_open();
    ASSERT_NE(edit(), nullptr);
    EXPECT_TRUE(edit()->isVisible());
    EXPECT_EQ(edit()->text(), QString::fromLatin1(c.m_shown));
    // The spy is connected after the editor has opened, so the hints it collects come from the
    // commit and not from the click or selection before it.
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    type(QString::fromLatin1(c.m_typed));
    EXPECT_EQ(edit(), nullptr) << "the editor closes";
    EXPECT_TRUE(c.m_committed(trigger()));
    EXPECT_EQ(change_hints(spy), c.m_hints);
    expect_one_undo_step(before);
  }
}

TEST_F(EDIT_TEST, EscapeAndAnUnchangedTextCommitNothing)
{
  open();
  click(0, 1);
  type(QStringLiteral("typed"), Qt::Key_Escape);
  EXPECT_EQ(edit(), nullptr);
  // A node without an alias gives a null pointer rather than an empty string, so the pointer is
  // compared before anything builds a string from it.
  EXPECT_EQ(trigger()->get_node_alias(0), nullptr);
  EXPECT_FALSE(instance()->is_undo_available());

  select({5});
  view()->on_node_rename();
  type(QStringLiteral("reset"));
  EXPECT_FALSE(instance()->is_undo_available());

  // Losing the focus commits, as Return does.
  click(0, 1);
  ASSERT_NE(edit(), nullptr);
  edit()->setText(QStringLiteral("left"));
  // A click on another row takes the focus from the editor without any key, which is why this step
  // does not go through type().
  click(4, 0);
  pump();
  EXPECT_EQ(std::string(trigger()->get_node_alias(0)), "left");
}

TEST_F(EDIT_TEST, AnEmptyNameIsRefusedWithAMessage)
{
  open();
  // A node row and a bus row.
  for (int node : {5, 1})
  {
    SCOPED_TRACE(node);
    select({node});
    view()->on_node_rename();
    // The expected message is registered before the text is typed, because the commit raises it
    // and needs its answer while type() is still running.
    wexa_test::responder().expect(268200, MSG_ANSWER_OK);
    type(QString());
    EXPECT_EQ(edit(), nullptr);
    EXPECT_FALSE(instance()->is_undo_available());
  }
  EXPECT_EQ(std::string(trigger()->get_node_name(5)), "reset");
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("A name cannot be empty -- the name is not changed"));
}

// Names keep to their limits: a node's name of 65536 characters is taken,
// one of 65537 refused with a message, as are an alias past 1024.
TEST_F(EDIT_TEST, ANameUpToItsLimitIsTakenAndALongerOneIsRefusedWithAMessage)
{
  open();
  // The cast makes both elements an int; a braced list in a range-based for needs a single element
  // type.
  for (int length : {int(KRN_MAX_NODE_NAME_LENGTH), KRN_MAX_NODE_NAME_LENGTH + 1})
  {
    SCOPED_TRACE(length);
    select({5});
    view()->on_node_rename();
    const bool fits = length <= KRN_MAX_NODE_NAME_LENGTH;
    if (!fits)
      wexa_test::responder().expect(268201, MSG_ANSWER_OK);
    // The character 0xE9 takes two bytes in UTF-8, so the name that fits has 65536 characters but
    // 131072 bytes. This shows that the limit counts characters, not bytes.
    type(QString(length, QChar(0xE9)));
    EXPECT_EQ(edit(), nullptr);
    // Both rounds expect the same name: the first commits it and the second, refused, must leave
    // it in place. Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
    EXPECT_TRUE(QString::fromUtf8(trigger()->get_node_name(5)) == QString(KRN_MAX_NODE_NAME_LENGTH, QChar(0xE9)));
  }
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("A name can have at most 65536 characters -- the name is not changed"));
  click(0, 1);
  ASSERT_NE(edit(), nullptr);
  wexa_test::responder().expect(268201, MSG_ANSWER_OK);
  type(QString(KRN_MAX_NAME_LENGTH + 1, QLatin1Char('a')));
  EXPECT_EQ(trigger()->get_node_alias(0), nullptr);
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("A name can have at most 1024 characters -- the name is not changed"));
}

TEST_F(EDIT_TEST, ABusValueUpToTheWidestBusIsTakenAndALongerOneIsRefusedWithAMessage)
{
  open();
  for (int length : {2048, 2049})
  {
    SCOPED_TRACE(length);
    // Cleared in each round, so that after the refused value an available undo could only come
    // from that refusal.
    instance()->clear_undo();
    click(1, 12);
    const bool fits = length <= MAX_BUS_WIDTH;
    if (!fits)
      wexa_test::responder().expect(268180, MSG_ANSWER_OK);
    // Binary digits: the bus keeps the last three.
    type(QString(length - 3, QLatin1Char('0')) + QStringLiteral("110"));
    EXPECT_EQ(edit(), nullptr);
    // The accepted text is 2045 zeros and "110", which gives High, High, Low. That commit is
    // undone at the end of its round, so the refused one finds the setup's High, Low and no
    // condition again, "HLX".
    EXPECT_EQ(level_conditions(trigger(), 2, 4), fits ? "HHL" : "HLX");
    EXPECT_EQ(instance()->is_undo_available(), fits);
    if (fits)
      manager()->on_edit_undo();
  }
  ASSERT_FALSE(wexa_test::responder().asked().empty());
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("A bus value can have at most 2048 characters, but the value typed has 2049; the trigger "
                           "condition is not changed."));
}

TEST_F(EDIT_TEST, TheEditorLiesOverItsCellWithRoomForTheGroupBox)
{
  WEXA_VIEW* view = open();
  struct CASE
  {
    const char* m_name;
    int m_node;
    int m_extra_left;  // besides the cell + 2
  };
  // The name moves right by 19 pixels for the group box and by another 19 for a member row, so the
  // editor of node 2 starts at the cell's left + 2 + 38 - 1, that is left + 39.
  const CASE cases[] = {{"a standalone node", 0, 0}, {"a group row", 1, 19}, {"a member row", 2, 38}};
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    select({c.m_node});
    view->on_node_rename();
    ASSERT_NE(edit(), nullptr);
    const QRect rect = cell(c.m_node, 2);
    // Name cells: the content rectangle grown by a pixel on every side.
    EXPECT_EQ(edit()->geometry(), QRect(QPoint(rect.left() + 2 + c.m_extra_left - 1, rect.top() + 1),
                                        QPoint(rect.right() - 2, rect.bottom() - 2)));
    // Escape drops the empty text, so no message about an empty name comes up and the node keeps
    // its name.
    type(QString(), Qt::Key_Escape);
  }
  // Two rows selected: no editor.
  select({0, 5});
  view->on_node_rename();
  EXPECT_EQ(edit(), nullptr);
}

TEST_F(EDIT_TEST, AStateBasedLevelNameIsEditedInTheLowerHalfOfItsHeader)
{
  open(true);
  const QRect header = cell(-2, 12);
  // A quarter of the height below the centre lies in the lower half of the band, where the level
  // name is.
  click(header.center() + QPoint(0, header.height() / 4));
  ASSERT_NE(edit(), nullptr);
  // The lower half is measured inside the cell's margins. For a header from 0 to 39, top is 2 and
  // bottom 36, so the editor runs from 36 - 35 / 2 = 19 to 36.
  const int top = header.top() + 2;
  const int bottom = header.bottom() - 3;
  EXPECT_EQ(edit()->geometry(),
            QRect(QPoint(header.left() + 2, bottom - (bottom - top + 1) / 2), QPoint(header.right() - 3, bottom)));
}

TEST_F(EDIT_TEST, InsertValueSetsEveryBusOfTheReferenceWidthInOneUndoStep)
{
  SCRIPTED_DIALOGS dialogs;
  wexa_set_view_dialogs(&dialogs);
  WEXA_VIEW* view = open();
  // count (3 wide) and data (2 wide) differ: nothing happens.
  select({1, 6});
  EXPECT_FALSE(view->on_update_insert_trigger_value());
  // Called although the update handler has just said no: the command has to check the widths
  // itself and return before it asks the dialog.
  view->on_insert_trigger_value();
  EXPECT_EQ(dialogs.m_asked, 0);

  // Two buses of width 2: data, and count once a member is out.
  KRN_TX_TRIGGER* nodes = trigger();
  ASSERT_EQ(nodes->delete_nodes(4, 4), 1);  // count[0]; data is now at 5
  // The two buses get different formats, so the radix passed to the dialog tells which of them was
  // taken as the reference.
  ASSERT_TRUE(nodes->set_group_display_type(1, KRN_GTYPE_HEX));
  ASSERT_TRUE(nodes->set_group_display_type(5, KRN_GTYPE_OCTAL));
  instance()->clear_undo();
  // The nodes were changed directly on the trigger, so the view's geometry is invalidated before
  // rows are selected by their new indices.
  view->invalidate_geometry();
  select({1, 5});
  EXPECT_TRUE(view->on_update_insert_trigger_value());
  const INSTANCE_SNAPSHOT before = saved_snapshot();
  dialogs.m_value = QStringLiteral("01");
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  view->on_insert_trigger_value();
  // The reference is the last selected bus, shown in its own format.
  EXPECT_EQ(dialogs.m_asked, 1);
  EXPECT_EQ(dialogs.m_width, 2);
  EXPECT_EQ(dialogs.m_radix, KRN_GTYPE_OCTAL);
  // The digits "01" go to the members in order, Low then High: nodes 2 and 3 for count, 6 and 7
  // for data.
  EXPECT_EQ(level_conditions(nodes, 2, 3), "LH");
  EXPECT_EQ(level_conditions(nodes, 6, 7), "LH");
  // Every bus ends in the reference's format.
  EXPECT_EQ(nodes->get_group_display_type(1), KRN_GTYPE_OCTAL);
  EXPECT_EQ(nodes->get_group_display_type(5), KRN_GTYPE_OCTAL);
  // Two buses change, yet the hints are the same single one as for a value typed into one bus.
  EXPECT_EQ(change_hints(spy), (HINTS{0x20000001}));
  expect_one_undo_step(before);

  // Cancelled: nothing.
  instance()->clear_undo();
  dialogs.m_accept = false;
  view->on_insert_trigger_value();
  EXPECT_FALSE(instance()->is_undo_available());
  wexa_set_view_dialogs(nullptr);
}
