// Rearranging a node list around the selection, over a plain list of the
// data library: drops that move or copy the selected rows before a marker,
// deletes that take whole groups, and grouping.
#include "advanced_trigger/wexa_tree_objects.h"
#include "view/table/wexa_node_reorder.h"
#include "view/table/wexa_node_selection.h"

#include <wexa_test_support.h>

#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A trigger's node list of a session of its own.
class TRIGGER_LIST : public WEXA_NODE_ORDER_LIST
{
public:
  // The test double owns a real session, and the overrides below forward to its trigger, so the
  // reorder code runs against the data library's own grouping rules and not a stub's.
  TRIGGER_LIST() : m_session(std::make_unique<KRN_TX_SESSION>(new WEXA_SESSION_OBJECT, true))
  {
    // EXPECT and not ASSERT, because a fatal assertion returns from its function, which a
    // constructor does not allow.
    EXPECT_TRUE(m_session->create_session(""));
  }

  KRN_TX_TRIGGER* nodes() const { return m_session->get_trigger_at(0); }

  // Builds the list from its layout: names apart by blanks, a group as
  // "G(a b)".
  void build(const std::string& layout)
  {
    // Empty parts are skipped so that doubled blanks do not produce nodes without a name.
    const QStringList words = QString::fromStdString(layout).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int group_first = -1;
    QString group_name;
    for (QString word : words)
    {
      const int open = word.indexOf(QLatin1Char('('));
      if (open >= 0)
      {
        group_name = word.left(open);
        word = word.mid(open + 1);
        // Taken before the word is inserted, so it is the row the first member will get. This
        // relies on inserts landing at the end of the list.
        group_first = nodes()->get_node_count();
      }
      // Tested after the opening part is cut off, so a single word can open and close a group:
      // "G(b)" inserts b and groups that one row at once.
      const bool closes = word.endsWith(QLatin1Char(')'));
      if (closes)
        word.chop(1);
      // A failed ASSERT leaves only build(); the calling test goes on with a partly built list.
      ASSERT_GE(nodes()->insert_node(word.toUtf8().constData(), 0, KRN_TAP_PRE_SYNTHESIS, false), 0);
      if (closes)
      {
        // The group row takes the place of its first member and pushes the members down by one. In
        // "a G(b c) d", b and c enter at rows 1 and 2; after grouping, G is row 1, b row 2, c row
        // 3, and d follows at row 4. That is why the name is then set at group_first.
        ASSERT_TRUE(nodes()->group_node(group_first, nodes()->get_node_count() - 1, 0));
        ASSERT_TRUE(nodes()->set_group_node_name(group_first, group_name.toUtf8().constData()));
      }
    }
  }
  // The list in the same form.
  std::string layout() const
  {
    std::string out;
    for (int row = 0; row < nodes()->get_node_count(); ++row)
    {
      // Read before row moves on to the members. Expanded and collapsed groups print alike, so a
      // layout comparison does not show that state.
      const int kind = nodes()->get_node_display_type(row);
      out += out.empty() ? "" : " ";
      out += nodes()->get_node_name(row);
      if (kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED)
      {
        out += "(";
        out += nodes()->get_node_name(++row);
        // Stops on the row marked as last member, which the list must supply for each group. In a
        // one-member group the first member already carries the mark, so nothing more is added.
        while (nodes()->get_node_display_type(row) != KRN_NTYPE_LAST_MEMBER)
          out += std::string(" ") + nodes()->get_node_name(++row);
        out += ")";
      }
    }
    return out;
  }
  // The row of a name: a group's row for a group name.
  int row_of(const std::string& name) const
  {
    for (int row = 0; row < nodes()->get_node_count(); ++row)
    {
      // The topmost match wins, which matters once copies or a group named after its member make a
      // name occur twice.
      if (name == nodes()->get_node_name(row))
        return row;
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  // Names are turned into rows at the moment of the call, so the list must be built first and not
  // rearranged before the selection is used.
  WEXA_NODE_SELECTION select(const std::vector<std::string>& names) const
  {
    WEXA_NODE_SELECTION selection;
    for (const std::string& name : names)
      selection.set_selected(row_of(name), true);
    return selection;
  }

  int get_node_count() const override { return nodes()->get_node_count(); }
  int get_node_kind(int row) const override { return nodes()->get_node_display_type(row); }
  bool is_node_deletable(int row) const override { return nodes()->is_node_deletable(row); }
  int move_before_node(int first, int last, int before, bool into_group) override
  {
    return nodes()->move_before_node(first, last, before, into_group);
  }
  int copy_before_node(int first, int last, int before, bool into_group) override
  {
    return nodes()->copy_before_node(first, last, before, into_group);
  }
  bool ungroup_node(int row) override { return nodes()->ungroup_node(row); }
  bool group_node(int first, int last) override { return nodes()->group_node(first, last, 0); }
  int delete_node(int first, int last) override { return nodes()->delete_nodes(first, last); }

private:
  std::unique_ptr<KRN_TX_SESSION> m_session;
};

struct DROP_CASE
{
  const char* m_name;
  const char* m_before;
  std::vector<std::string> m_selected;
  // The marker's node ("" for none: the end of the list) and side.
  const char* m_marker;
  // True drops above the marker's row, false below it. The cases without a marker use false.
  bool m_marker_before;
  const char* m_after;
  // Not a sign that the order changed: plain rows changing places expect false. The cases
  // expecting true are those where a group is moved, copied or dissolved, or gains or loses a
  // member.
  bool m_changed;
};

void run_drop(const DROP_CASE& c, bool copy)
{
  SCOPED_TRACE(c.m_name);
  TRIGGER_LIST list;
  list.build(c.m_before);
  WEXA_NODE_SELECTION selection = list.select(c.m_selected);
  // Looked up before the drop, since rows shift during it; -1 stands for the end of the list.
  const int marker = *c.m_marker ? list.row_of(c.m_marker) : -1;
  const WEXA_DROP_RESULT result = copy
                                      ? WEXA_NODE_REORDER::copy_selection(&list, &selection, marker, c.m_marker_before)
                                      : WEXA_NODE_REORDER::move_selection(&list, &selection, marker, c.m_marker_before);
  EXPECT_EQ(list.layout(), c.m_after);
  EXPECT_EQ(result.m_changed, c.m_changed);
  // These lists are a few rows long, so the row limit must not be reported.
  EXPECT_FALSE(result.m_limit_passed);
}

}  // namespace

TEST(NodeReorder, MovesTheSelectionToTheMarker)
{
  // The side of the marker decides membership: before a group's row stays outside the group, while
  // after its last member joins it. Groups do not nest, so G dropped inside H loses its own row
  // and leaves b and c as members of H.
  const DROP_CASE cases[] = {
      {"before a row", "a b c d e", {"a"}, "d", true, "b c a d e", false},
      {"after a row", "a b c d e", {"a"}, "d", false, "b c d a e", false},
      {"no marker: to the end", "a b c d e", {"b"}, "", false, "a c d e b", false},
      {"up from below", "a b c d e", {"e"}, "b", true, "a e b c d", false},
      {"runs from both sides keep their order", "a b c d e f g", {"a", "c", "f"}, "d", true, "b a c f d e g", false},
      {"a selected row at the target stays", "a b c d", {"b", "d"}, "a", false, "a b d c", false},
      {"a group moves whole", "a G(b c) d", {"G"}, "", false, "a d G(b c)", true},
      {"first and last member take their group", "a G(b c d) e", {"b", "d"}, "", false, "a e G(b c d)", true},
      {"one member of a one-member group", "a G(b) c", {"b"}, "", false, "a c G(b)", true},
      {"a middle member leaves its group", "G(a b c) d", {"b"}, "", false, "G(a c) d b", true},
      {"into a group before a member", "a G(b c) H(d e f)", {"a"}, "e", true, "G(b c) H(d a e f)", true},
      {"into a group after its last member", "G(a b) c d", {"d"}, "b", false, "G(a b d) c", true},
      {"a group dropped into another dissolves", "a G(b c) H(d e f)", {"G"}, "e", true, "a H(d b c e f)", true},
      {"before a group row lands above the group", "a b G(c d)", {"a"}, "G", true, "b a G(c d)", false},
  };
  for (const DROP_CASE& c : cases)
    run_drop(c, false);
}

TEST(NodeReorder, CopiesTheSelectionToTheMarkerAndKeepsTheOriginals)
{
  // A copied group keeps its name, so the list then holds two groups called G.
  const DROP_CASE cases[] = {
      {"from above", "a b c d", {"a", "c"}, "d", true, "a b c a c d", false},
      {"from below", "a b c d", {"d"}, "a", true, "d a b c d", false},
      {"from both sides", "a b c d e", {"a", "e"}, "c", true, "a b a e c d e", false},
      {"no marker: to the end", "a b c", {"a", "b"}, "", false, "a b c a b", false},
      {"a group is copied whole", "G(a b) c", {"G"}, "", false, "G(a b) c G(a b)", true},
      {"into a group", "a G(b c)", {"a"}, "c", true, "a G(b a c)", true},
  };
  for (const DROP_CASE& c : cases)
    run_drop(c, true);
}

// Against a plain reading of a drop over lists without groups: the
// selected rows, in their order, go before the first unselected row at or
// after the target (a move), or copies of them go at the target (a copy,
// which never copies the target row itself).
TEST(NodeReorder, EveryDropOverAPlainListMatchesItsPlainReading)
{
  const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f"};
  const int count = static_cast<int>(names.size());
  // Bit n of the mask selects row n. Starting at 1 leaves out the empty selection; with the
  // skipped markers, 870 drops are run.
  for (int mask = 1; mask < (1 << count); ++mask)
    for (int marker = -1; marker < count; ++marker)
      for (bool before : {false, true})
        for (bool copy : {false, true})
        {
          if ((marker < 0 && before) || (marker >= 0 && (mask & (1 << marker))))
            continue;  // no such marker: the table shows none on a selected row
          SCOPED_TRACE(testing::Message() << "mask " << mask << " marker " << marker << (before ? " before" : " after")
                                          << (copy ? " copy" : " move"));
          TRIGGER_LIST list;
          list.build("a b c d e f");
          WEXA_NODE_SELECTION selection;
          for (int row = 0; row < count; ++row)
            selection.set_selected(row, (mask & (1 << row)) != 0);
          // The target is a gap between rows, from 0 to count: marker 2 gives 2 before and 3
          // after, and no marker gives 6.
          const int target = marker < 0 ? count : marker + (before ? 0 : 1);
          std::vector<std::string> expected;
          if (copy)
          {
            std::vector<std::string> copies;
            // A selected row can be the target only when dropping after the row above it. With
            // only c selected and the marker after b, target is 2, so nothing is copied and the
            // list stays as it was.
            for (int row = 0; row < count; ++row)
              if ((mask & (1 << row)) && row != target)
                copies.push_back(names[static_cast<size_t>(row)]);
            expected = names;
            expected.insert(expected.begin() + target, copies.begin(), copies.end());
            WEXA_NODE_REORDER::copy_selection(&list, &selection, marker, before);
          }
          else
          {
            // Selected rows at the target are passed over, as they are about to move. With b and d
            // selected and the marker after a, target 1 becomes place 2, giving "a b d c e f".
            int place = target;
            while (place < count && (mask & (1 << place)))
              ++place;
            // Runs one step past the last row so that a place equal to count still puts out the
            // selected rows, at the end.
            for (int row = 0; row <= count; ++row)
            {
              if (row == place)
                for (int moved = 0; moved < count; ++moved)
                  if (mask & (1 << moved))
                    expected.push_back(names[static_cast<size_t>(moved)]);
              if (row < count && !(mask & (1 << row)))
                expected.push_back(names[static_cast<size_t>(row)]);
            }
            WEXA_NODE_REORDER::move_selection(&list, &selection, marker, before);
          }
          std::string joined;
          for (const std::string& name : expected)
            joined += (joined.empty() ? "" : " ") + name;
          EXPECT_EQ(list.layout(), joined);
        }
}

TEST(NodeReorder, CopiesStopAtTheRowLimit)
{
  // Copies of rows add no nodes: the list's rows are the limit.
  for (int rows : {KRN_MAX_ROWS - 2, KRN_MAX_ROWS - 1})
  {
    SCOPED_TRACE(rows);
    TRIGGER_LIST list;
    const int nodes = 2000;
    for (int i = 0; i < nodes; ++i)
      ASSERT_GE(list.nodes()->insert_node(("n" + std::to_string(i)).c_str(), 0, KRN_TAP_PRE_SYNTHESIS, false), 0);
    ASSERT_GE(list.nodes()->copy_before_node(0, nodes - 1, nodes, false), 0);
    // Tops the list up from 4000 to exactly the wanted rows. The source range is valid only while
    // rows lies between 4001 and 8000, so a changed limit may need another node count.
    ASSERT_GE(list.nodes()->copy_before_node(0, rows - 2 * nodes - 1, 2 * nodes, false), 0);
    ASSERT_EQ(list.get_node_count(), rows);
    WEXA_NODE_SELECTION selection;
    selection.set_selected(0, true);
    selection.set_selected(1, true);
    const WEXA_DROP_RESULT result = WEXA_NODE_REORDER::copy_selection(&list, &selection, -1, false);
    // Two rows are copied: from two below the limit they just fit, from one below they do not. The
    // copy is then refused as a whole, leaving the count at rows and not adding one of the two.
    const bool fits = rows + 2 <= KRN_MAX_ROWS;
    EXPECT_EQ(result.m_limit_passed, !fits);
    EXPECT_EQ(list.get_node_count(), fits ? KRN_MAX_ROWS : rows);
  }
}

TEST(NodeReorder, DeletesTheSelectionWithWholeGroups)
{
  struct CASE
  {
    const char* m_name;
    const char* m_before;
    std::vector<std::string> m_selected;
    const char* m_after;
    // Counts the group's own row too: deleting G(b c d) removes 4, and G(b) removes 2.
    int m_removed;
  };
  // Selecting both the first and the last member takes the group, even with c between them
  // unselected; the first member alone takes just itself.
  const CASE cases[] = {
      {"a group row takes its members", "a G(b c d) e", {"G"}, "a e", 4},
      {"first and last member take the group", "a G(b c d) e", {"b", "d"}, "a e", 4},
      {"a middle member goes alone", "a G(b c d) e", {"c"}, "a G(b d) e", 1},
      {"the member of a one-member group takes it", "a G(b) c", {"b"}, "a c", 2},
      {"two runs", "a b c d e f", {"a", "b", "e"}, "c d f", 3},
      {"the first member alone", "G(a b c)", {"a"}, "G(b c)", 1},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    TRIGGER_LIST list;
    list.build(c.m_before);
    WEXA_NODE_SELECTION selection = list.select(c.m_selected);
    EXPECT_EQ(WEXA_NODE_REORDER::delete_selection(&list, &selection), c.m_removed);
    EXPECT_EQ(list.layout(), c.m_after);
  }
}

TEST(NodeReorder, GroupingMovesTheSelectedRowsUpUnderTheFirst)
{
  TRIGGER_LIST list;
  list.build("n0 n1 n2 n3 n4 n5 n6 n7 n8 n9");
  const WEXA_NODE_SELECTION selection = list.select({"n2", "n5", "n9"});
  EXPECT_TRUE(WEXA_NODE_REORDER::group_selection(&list, selection));
  // The rows between the selected ones keep their order below the group, and the new group carries
  // the name of its first member, hence n2 twice.
  EXPECT_EQ(list.layout(), "n0 n1 n2(n2 n5 n9) n3 n4 n6 n7 n8");
  // An empty selection has nothing to group and is reported as false.
  EXPECT_FALSE(WEXA_NODE_REORDER::group_selection(&list, WEXA_NODE_SELECTION()));
}
