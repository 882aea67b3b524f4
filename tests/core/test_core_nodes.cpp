// Node list queries and the node table's check-box columns: which list a row
// refers to on each page, group structure, and flags over group members.
#include "node_fixture.h"

#include "core/wexa_node.h"

#include <functional>

namespace
{

// What a row check compares, in plain types: the name as std::string matches the const char* of a
// case by content, and the condition as int compares with the KRN_COND constants.
struct NODE_VIEW
{
  std::string m_name;
  int m_condition;
};

// Asks get_node for the name and the condition only and passes null for the outputs it doesn't
// want. A failed call is a non-fatal EXPECT, so the values are still returned for the caller's own
// checks.
NODE_VIEW node_at(WEXA_TX_MANAGER* manager, int row, int level = 0)
{
  QString name;
  // Starts at -1 so that a get_node which leaves the output alone yields a fixed, recognisable
  // number instead of an indeterminate one.
  KRN_DATA_TRIGGER_CONDITION condition = static_cast<KRN_DATA_TRIGGER_CONDITION>(-1);
  EXPECT_TRUE(manager->get_node(row, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, level, &condition));
  return {name.toStdString(), static_cast<int>(condition)};
}

}  // namespace

// ---------------------------------------------------------------- which list

TEST_F(NODE_FRAME_TEST, RowsReferToTheListOfTheShownPageAndConditionsToTheNode)
{
  make_crossed_lists();
  // The two nodes get different conditions, so the condition read at a row tells which node was
  // looked up. The index comes from find_node on the trigger, because the position of a name
  // depends on the list.
  ASSERT_TRUE(trigger()->set_condition(trigger()->find_node("a"), 0, KRN_COND_HIGH));
  ASSERT_TRUE(trigger()->set_condition(trigger()->find_node("b"), 0, KRN_COND_LOW));

  struct CASE
  {
    const char* m_what;
    bool m_list_view;
    WEXA_PAGE_KIND m_page;
    const char* m_row0;
    const char* m_row1;
    int m_condition0;  // of the node the row shows
  };
  // Just the Data page and the list view use the order a, b; the other pages use b, a. The
  // condition has to travel with the name: on the data page row 0 is a and must give HIGH,
  // although row 0 of the trigger is b with LOW.
  const CASE cases[] = {
      {"data page", false, WEXA_PAGE_KIND_DATA, "a", "b", KRN_COND_HIGH},
      {"setup page", false, WEXA_PAGE_KIND_SETUP, "b", "a", KRN_COND_LOW},
      {"advanced page", false, WEXA_PAGE_KIND_ADVANCED, "b", "a", KRN_COND_LOW},
      {"state-flow page", false, WEXA_PAGE_KIND_STATE_FLOW, "b", "a", KRN_COND_LOW},
      {"no pages", false, WEXA_PAGE_KIND_NO_PAGES, "b", "a", KRN_COND_LOW},
      {"list view on the data page", true, WEXA_PAGE_KIND_DATA, "a", "b", KRN_COND_HIGH},
      {"list view on the setup page", true, WEXA_PAGE_KIND_SETUP, "a", "b", KRN_COND_HIGH},
      {"list view on the advanced page", true, WEXA_PAGE_KIND_ADVANCED, "a", "b", KRN_COND_HIGH},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    // Both the view mode and the page are set for each case, since the manager is shared by the
    // whole loop and would otherwise carry over the mode of the case before.
    manager()->set_list_view_mode(c.m_list_view);
    show_page(c.m_page);
    EXPECT_EQ(manager()->get_node_count(-1), 2);
    EXPECT_EQ(node_at(manager(), 0).m_name, c.m_row0);
    EXPECT_EQ(node_at(manager(), 1).m_name, c.m_row1);
    EXPECT_EQ(node_at(manager(), 0).m_condition, c.m_condition0);
    // For this document index 0 and index -1 have to give the very same list object, not just
    // equal contents.
    EXPECT_EQ(manager()->get_nodes(0), manager()->get_nodes(-1));
  }
}

TEST(NodeLists, WithoutFrameRowsReferToTheTrigger)
{
  // Built with a null argument and no page shown, so no page can decide between the lists.
  WEXA_TX_MANAGER wizard(nullptr);
  wizard.new_document(wexa_test::temp_path("wizard.tvk").toUtf8().constData());
  KRN_TX_TRIGGER* trigger = wizard.get_tx_session()->get_trigger_at(0);
  add_nodes(trigger, {"a", "b"});
  // Moves the range 1..1 in front of row 0, turning a, b into b, a. Reading b at row 0 below then
  // shows that the manager follows the trigger's order.
  ASSERT_EQ(trigger->move_before_node(1, 1, 0, false), 0);
  // The cast gives both sides the base pointer type, so the comparison is one of object identity.
  EXPECT_EQ(wizard.get_nodes(-1), static_cast<KRN_TX_SIGNAL_NODES*>(trigger));
  EXPECT_EQ(node_at(&wizard, 0).m_name, "b");
}

TEST(NodeLists, WithoutDocumentQueriesAnswerDefaults)
{
  // No document is ever opened here, so each query has to cope without a list: pointers come back
  // null, counts 0 and flags false.
  WEXA_TX_MANAGER manager(nullptr);
  EXPECT_EQ(manager.get_nodes(-1), nullptr);
  EXPECT_EQ(manager.get_node_count(-1), 0);
  EXPECT_EQ(manager.get_trigger_node_count(-1), 0);
  EXPECT_FALSE(manager.is_group_node(0));
  EXPECT_FALSE(manager.is_node_hidden_in_storage_qualifier_mode(-1));
  EXPECT_EQ(manager.get_child_item_count(0, -1), 0);
  QString name = QStringLiteral("untouched");
  // get_node returns true even here, yet leaves the name as it was. A caller can't take the result
  // as proof that the outputs were filled, so they need a sensible value beforehand.
  EXPECT_TRUE(manager.get_node(0, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(name, QStringLiteral("untouched"));
  EXPECT_FALSE(manager.toggle_data(0));
}

// ---------------------------------------------------------------- group structure

TEST_F(NODE_FRAME_TEST, GroupRowsAndTheirMembers)
{
  // Groups are built in the trigger's list, and on the setup page the manager's row numbers are
  // those of that list.
  show_setup_page();
  add_nodes(trigger(), {"x", "y", "z", "s", "t", "u"});
  // Grouping inserts a row for the group in front of its members and pushes the rest down by one:
  // x, y, z move to 1..3, s to 4, t to 5 and u to 6.
  ASSERT_TRUE(trigger()->group_node(0, 2, 0));  // [x] x y z s t u
  // u is addressed by its shifted row 6, not by its original index 5. The new group row takes 6
  // and u ends up at 7, so the list has eight rows.
  ASSERT_TRUE(trigger()->group_node(6, 6, 0));  // ... [u] u: a group whose only member is its last
  ASSERT_TRUE(signal_set()->set_node_alias(signal_set()->find_node("s"), "sig"));

  struct CASE
  {
    int m_row;
    bool m_group, m_member, m_first, m_last, m_standalone;
    int m_children;
  };
  // Row 7 fixes the edge case: the single member of a group counts as last but not as first. Code
  // that looks for the start of a group through is_first_group_member doesn't find one there.
  // Group rows are neither members nor standalone.
  const CASE cases[] = {
      {0, true, false, false, false, false, 3}, {1, false, true, true, false, false, 0},
      {2, false, true, false, false, false, 0}, {3, false, true, false, true, false, 0},
      {4, false, false, false, false, true, 0}, {5, false, false, false, false, true, 0},
      {6, true, false, false, false, false, 1}, {7, false, true, false, true, false, 0},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_row);
    EXPECT_EQ(manager()->is_group_node(c.m_row), c.m_group);
    // The parent and child queries must agree with the group and member queries on each row,
    // whether they are asked with list index -1 or 0.
    EXPECT_EQ(manager()->is_parent_item(c.m_row, -1), c.m_group);
    EXPECT_EQ(manager()->is_group_member(c.m_row), c.m_member);
    EXPECT_EQ(manager()->is_child_item(c.m_row, 0), c.m_member);
    EXPECT_EQ(manager()->is_first_group_member(c.m_row), c.m_first);
    EXPECT_EQ(manager()->is_last_group_member(c.m_row), c.m_last);
    EXPECT_EQ(manager()->is_standalone_node(c.m_row), c.m_standalone);
    EXPECT_EQ(manager()->get_child_item_count(c.m_row, -1), c.m_children);
  }

  QString group_name;
  // Prefilled so that the checks below can tell an output that was written from one that was
  // skipped.
  QString alias = QStringLiteral("stale");
  manager()->get_node(0, nullptr, nullptr, nullptr, nullptr, &group_name, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(group_name, QStringLiteral("x"));
  // Row 4 is no group. The name still holds x from the call before, so finding it empty shows that
  // get_node clears the output rather than leaving it.
  manager()->get_node(4, nullptr, nullptr, nullptr, &alias, &group_name, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(alias, QStringLiteral("sig"));
  EXPECT_TRUE(group_name.isEmpty());
  // Having no alias is not a failure: the call returns true and empties the string, which held sig
  // until now.
  EXPECT_TRUE(manager()->get_node_alias(5, &alias));
  EXPECT_TRUE(alias.isEmpty());

  // Starts with a type other than the expected one, so HEX must have been written by the call.
  KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_BINARY;
  EXPECT_TRUE(manager()->get_node_group_display_type(0, &type, -1));
  EXPECT_EQ(type, KRN_GTYPE_HEX);
  // For a row that is no group the call returns false but still overwrites the output with
  // INVALID; the HEX read before doesn't survive.
  EXPECT_FALSE(manager()->get_node_group_display_type(4, &type, -1));
  EXPECT_EQ(type, KRN_GTYPE_INVALID);
}

// ---------------------------------------------------------------- column flags

namespace
{

// Common signatures for reading and writing a flag straight in the list by row, whatever method or
// capture-type bit lies behind it.
typedef std::function<bool(KRN_TX_SIGNAL_NODES*, int)> FLAG_GET;
typedef std::function<void(KRN_TX_SIGNAL_NODES*, int, bool)> FLAG_SET;

// Ties the direct list access of one flag to the WEXA_NODE methods for the same flag, so that one
// table of cases can drive all of them. Members are set and read back through the list, and the
// node methods are what is being tested.
struct FAMILY_ACCESS
{
  const char* m_name;
  FLAG_GET m_get;
  FLAG_SET m_set;
  std::function<bool(const WEXA_NODE&, bool*)> m_node_get;
  std::function<void(WEXA_NODE&)> m_node_toggle;
};

// Finds an entry by name and returns a reference into a static table, which stays valid for the
// rest of the run.
const FAMILY_ACCESS& family(const char* name)
{
  // The data and trigger setters replace the whole capture type, so setting one clears the other,
  // while their getters mask out a single bit. The trigger entry asks at level -4, where the
  // answer follows the capture type and not the storage enable.
  static const FAMILY_ACCESS families[] = {
      {"storage", [](KRN_TX_SIGNAL_NODES* l, int r) { return l->get_storage_enable(r); },
       [](KRN_TX_SIGNAL_NODES* l, int r, bool on) { l->set_storage_enable(r, on); },
       [](const WEXA_NODE& n, bool* p) { return n.is_storage_enabled(p); },
       [](WEXA_NODE& n) { n.toggle_storage_enable(); }},
      {"inverted", [](KRN_TX_SIGNAL_NODES* l, int r) { return l->get_inverted(r); },
       [](KRN_TX_SIGNAL_NODES* l, int r, bool on) { l->set_inverted(r, on); },
       [](const WEXA_NODE& n, bool* p) { return n.is_inverted(p); }, [](WEXA_NODE& n) { n.toggle_inverted(); }},
      {"data", [](KRN_TX_SIGNAL_NODES* l, int r) { return (l->get_capture_type(r) & KRN_CTYPE_DATA) != 0; },
       [](KRN_TX_SIGNAL_NODES* l, int r, bool on) { l->set_capture_type(r, on ? KRN_CTYPE_DATA : KRN_CTYPE_NONE); },
       [](const WEXA_NODE& n, bool* p) { return n.is_data_enabled(p); }, [](WEXA_NODE& n) { n.toggle_data_enable(); }},
      {"trigger", [](KRN_TX_SIGNAL_NODES* l, int r) { return (l->get_capture_type(r) & KRN_CTYPE_TRIGGER) != 0; },
       [](KRN_TX_SIGNAL_NODES* l, int r, bool on) { l->set_capture_type(r, on ? KRN_CTYPE_TRIGGER : KRN_CTYPE_NONE); },
       [](const WEXA_NODE& n, bool* p) { return n.is_trigger_enabled(-4, p); },
       [](WEXA_NODE& n) { n.toggle_trigger_enable(); }},
  };
  for (const FAMILY_ACCESS& f : families)
    if (std::string(f.m_name) == name)
      return f;
  // An unknown name marks the test as failed but doesn't stop it. The first entry is returned
  // because the reference has to be bound to something.
  ADD_FAILURE() << name;
  return families[0];
}

}  // namespace

TEST_F(NODE_FRAME_TEST, GroupFlagsCombineTheirMembersAndAToggleSetsThemAll)
{
  show_setup_page();
  add_nodes(trigger(), {"m0", "m1", "m2"});
  ASSERT_TRUE(trigger()->group_node(0, 2, 0));

  // m_on is expected when at least one member has the flag, m_partial when the members differ.
  struct CASE
  {
    const char* m_family;
    std::vector<bool> m_members;
    bool m_on, m_partial;
    std::vector<bool> m_after_toggle;
  };
  // A toggle clears the flag only if all members have it; otherwise it sets it for all. So true,
  // false, true reads as on and partial and becomes all true, while true, true, true becomes all
  // false.
  const CASE cases[] = {
      {"storage", {true, false, true}, true, true, {true, true, true}},
      {"storage", {true, true, true}, true, false, {false, false, false}},
      {"storage", {false, false, false}, false, false, {true, true, true}},
      {"inverted", {false, true, false}, true, true, {true, true, true}},
      {"data", {false, false, false}, false, false, {true, true, true}},
      {"data", {true, false, false}, true, true, {true, true, true}},
      {"trigger", {true, true, true}, true, false, {false, false, false}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_family);
    const FAMILY_ACCESS& f = family(c.m_family);
    // The members sit in rows 1 to 3 behind the group row 0, hence m + 1. They are set anew for
    // each case, as the toggle of the previous case has changed them.
    for (int m = 0; m < 3; ++m)
      f.m_set(trigger(), m + 1, c.m_members[static_cast<size_t>(m)]);
    WEXA_NODE group(manager(), trigger(), 0);
    // Starts as the opposite of the expected value, so a getter that forgets to write it fails the
    // check.
    bool partial = !c.m_partial;
    EXPECT_EQ(f.m_node_get(group, &partial), c.m_on);
    EXPECT_EQ(partial, c.m_partial);
    // Without the partial flag the walk may stop early; the answer is the same.
    EXPECT_EQ(f.m_node_get(group, nullptr), c.m_on);
    // Toggled through the group row but checked in the member rows, which is where the flags have
    // to change.
    f.m_node_toggle(group);
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(f.m_get(trigger(), m + 1), c.m_after_toggle[static_cast<size_t>(m)]) << "member " << m;
  }
}

// m0 carries the transition flag but doesn't store, so the group reads as off and not even
// partial. Once m0 stores, the same flag turns the group on, and m1 without the flag makes it
// partial.
TEST_F(NODE_FRAME_TEST, GroupTransitionsCountOnlyMembersThatStore)
{
  show_setup_page();
  add_nodes(trigger(), {"m0", "m1"});
  ASSERT_TRUE(trigger()->group_node(0, 1, 0));
  trigger()->set_transition_enable(1, true);
  trigger()->set_storage_enable(1, false);
  trigger()->set_transition_enable(2, false);
  bool partial = true;
  EXPECT_FALSE(WEXA_NODE(manager(), trigger(), 0).is_transition_enabled(&partial));
  EXPECT_FALSE(partial);
  trigger()->set_storage_enable(1, true);
  EXPECT_TRUE(WEXA_NODE(manager(), trigger(), 0).is_transition_enabled(&partial));
  EXPECT_TRUE(partial);
}

TEST_F(NODE_FRAME_TEST, EnableTogglesKeepTheOtherEnableOfTheCaptureType)
{
  show_setup_page();
  add_nodes(trigger(), {"n"});
  struct CASE
  {
    int m_start, m_after_data, m_after_trigger;
  };
  // Bit 1 of the type is the data enable and bit 2 the trigger enable, and a toggle flips just its
  // own bit. From 2, toggling data gives 3 and toggling trigger gives 0.
  const CASE cases[] = {{0, 1, 2}, {1, 0, 3}, {2, 3, 0}, {3, 2, 1}};
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_start);
    ASSERT_TRUE(trigger()->set_capture_type(0, c.m_start));
    WEXA_NODE(manager(), trigger(), 0).toggle_data_enable();
    EXPECT_EQ(trigger()->get_capture_type(0), c.m_after_data);
    // The start type is restored before each toggle; without this the second toggle would work on
    // the result of the first. From 1, data gives 0 and trigger would then give 2 instead of 3.
    ASSERT_TRUE(trigger()->set_capture_type(0, c.m_start));
    WEXA_NODE(manager(), trigger(), 0).toggle_trigger_enable();
    EXPECT_EQ(trigger()->get_capture_type(0), c.m_after_trigger);
    // The manager's own toggles give the same types: none is outside 0..3.
    ASSERT_TRUE(trigger()->set_capture_type(0, c.m_start));
    EXPECT_TRUE(manager()->toggle_data(0));
    EXPECT_EQ(manager()->get_node_capture_type(0), c.m_after_data);
    ASSERT_TRUE(trigger()->set_capture_type(0, c.m_start));
    EXPECT_TRUE(manager()->toggle_trigger(0));
    EXPECT_EQ(manager()->get_node_capture_type(0), c.m_after_trigger);
  }
  // Setting to the value it has changes nothing; setting the other value toggles.
  ASSERT_TRUE(trigger()->set_capture_type(0, KRN_CTYPE_DATA));
  WEXA_NODE node(manager(), trigger(), 0);
  // If this call toggled blindly, the type would go from data to none and the next call would
  // leave trigger alone, so the combined type below shows that it did nothing.
  node.set_data_enable(true);
  node.set_trigger_enable(true);
  EXPECT_EQ(trigger()->get_capture_type(0), KRN_CTYPE_DATA_AND_TRIGGER);
}

TEST_F(NODE_FRAME_TEST, TriggerEnableFollowsTheLevelKind)
{
  show_setup_page();
  add_nodes(trigger(), {"pre"});
  add_nodes(trigger(), {"post"}, KRN_TAP_POST_FITTING);
  ASSERT_TRUE(trigger()->set_trigger_level_count(2));
  // Level 1 becomes advanced while level 0 keeps its kind, so both kinds can be asked for in one
  // setup.
  ASSERT_TRUE(trigger()->set_trigger_level_type(1, KRN_LTYPE_ADVANCED));
  for (int row : {0, 1})
  {
    // Capture type fully on and storage off: the two settings disagree, so each answer shows which
    // of them a level follows.
    ASSERT_TRUE(trigger()->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER));
    trigger()->set_storage_enable(row, false);
  }

  struct CASE
  {
    int m_row, m_level;
    bool m_enabled;
  };
  const CASE cases[] = {
      {0, -4, true}, {0, 0, true},   {0, 1, false},   // a pre-synthesis node takes no advanced level
      {1, 1, true},  {0, -3, false}, {0, -1, false},  // patterns follow the storage enable
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "row " << c.m_row << " level " << c.m_level);
    EXPECT_EQ(WEXA_NODE(manager(), trigger(), c.m_row).is_trigger_enabled(c.m_level), c.m_enabled);
  }
  trigger()->set_storage_enable(0, true);
  EXPECT_TRUE(WEXA_NODE(manager(), trigger(), 0).is_trigger_enabled(-2));
  // Row 1 passed at level 1 while its trigger bit was set. With data only it has to fail at a
  // normal level too.
  ASSERT_TRUE(trigger()->set_capture_type(1, KRN_CTYPE_DATA));
  EXPECT_FALSE(WEXA_NODE(manager(), trigger(), 1).is_trigger_enabled(0));
}

TEST_F(NODE_FRAME_TEST, AFlagChangeOnTheDataPageChangesTheNodeOfThatRow)
{
  make_crossed_lists();
  show_data_page();
  // On the Data page the current list is the signal set, so a WEXA_NODE made with it takes the row
  // numbers of that set.
  KRN_TX_SIGNAL_NODES* shown = manager()->get_nodes(-1);
  ASSERT_EQ(shown, static_cast<KRN_TX_SIGNAL_NODES*>(signal_set()));
  // The results are read from the trigger, where a and b have other row numbers than on the page,
  // so both are looked up by name.
  const int a = trigger()->find_node("a");
  const int b = trigger()->find_node("b");
  ASSERT_EQ(trigger()->get_capture_type(a), KRN_CTYPE_DATA_AND_TRIGGER);

  // Row 0 of the Data page is a; the trigger's row 0 is b, which stays as it is.
  WEXA_NODE(manager(), shown, 0).toggle_data_enable();
  WEXA_NODE(manager(), shown, 0).toggle_inverted();
  EXPECT_EQ(trigger()->get_capture_type(a), KRN_CTYPE_TRIGGER);
  EXPECT_TRUE(trigger()->get_inverted(a));
  EXPECT_EQ(trigger()->get_capture_type(b), KRN_CTYPE_DATA_AND_TRIGGER);
  EXPECT_FALSE(trigger()->get_inverted(b));
  EXPECT_TRUE(instance()->is_modified());
}

TEST_F(NODE_FRAME_TEST, TapModesOfRowsAndGroups)
{
  show_setup_page();
  add_nodes(trigger(), {"p0", "p1"}, KRN_TAP_POST_FITTING);
  add_nodes(trigger(), {"s0"});
  ASSERT_TRUE(trigger()->group_node(0, 1, 0));  // [p0] p0 p1 s0
  EXPECT_EQ(WEXA_NODE(manager(), trigger(), 0).get_tap_mode(), KRN_TAP_POST_FITTING);
  // Ungrouping removes the group row, so p0 is row 0 again and the range 1..2 covers p1 and s0, a
  // group of mixed tap modes.
  ASSERT_TRUE(trigger()->ungroup_node(0));
  ASSERT_TRUE(trigger()->group_node(1, 2, 0));  // p0 [p1] p1 s0
  // One pre-synthesis member is enough for the group to report pre-synthesis; post-fitting was
  // reported when both members had it.
  EXPECT_EQ(WEXA_NODE(manager(), trigger(), 1).get_tap_mode(), KRN_TAP_PRE_SYNTHESIS);
  EXPECT_EQ(manager()->get_node_tap_mode(3, -1), KRN_TAP_PRE_SYNTHESIS);

  EXPECT_TRUE(manager()->toggle_node_tap_mode(3));
  EXPECT_EQ(manager()->get_node_tap_mode(3, 0), KRN_TAP_POST_FITTING);
  EXPECT_TRUE(manager()->toggle_node_tap_mode(3));
  EXPECT_EQ(manager()->get_node_tap_mode(3, 0), KRN_TAP_PRE_SYNTHESIS);
  // This mode value is refused through the return value, so a caller has to look at the result to
  // know whether the row changed.
  EXPECT_FALSE(manager()->set_node_tap_mode(3, static_cast<KRN_DATA_WIRE_TAP_MODE>(1)));
}

TEST_F(NODE_FRAME_TEST, RowsAreHiddenWhenNoMemberTakesPart)
{
  show_setup_page();
  // Index -1 asks about the whole list. An empty list doesn't count as hidden, although it has no
  // node that takes part.
  EXPECT_FALSE(manager()->is_node_hidden_in_storage_qualifier_mode(-1));
  EXPECT_FALSE(manager()->is_node_hidden_in_advanced_mode(-1));
  add_nodes(trigger(), {"m0", "m1", "lone"});
  ASSERT_TRUE(trigger()->group_node(0, 1, 0));  // [m0] m0 m1 lone
  for (int row : {1, 2, 3})
    trigger()->set_storage_enable(row, false);
  // The group row is hidden because neither member stores, and the whole list because lone doesn't
  // either.
  EXPECT_TRUE(manager()->is_node_hidden_in_storage_qualifier_mode(0));
  EXPECT_TRUE(manager()->is_node_hidden_in_storage_qualifier_mode(-1));
  // Row 2 is m1. One storing member brings back its group and the list as a whole, while lone in
  // row 3 goes by its own flag and stays hidden.
  trigger()->set_storage_enable(2, true);
  EXPECT_FALSE(manager()->is_node_hidden_in_storage_qualifier_mode(0));
  EXPECT_FALSE(manager()->is_node_hidden_in_storage_qualifier_mode(-1));
  EXPECT_TRUE(manager()->is_node_hidden_in_storage_qualifier_mode(3));

  // Advanced mode looks at the trigger enable: a node with data only is hidden there. The list
  // isn't, as long as another row still takes part.
  ASSERT_TRUE(trigger()->set_capture_type(3, KRN_CTYPE_DATA));
  EXPECT_TRUE(manager()->is_node_hidden_in_advanced_mode(3));
  EXPECT_FALSE(manager()->is_node_hidden_in_advanced_mode(-1));
}

TEST_F(NODE_FRAME_TEST, LockModeZeroKeepsPreSynthesisRows)
{
  show_setup_page();
  add_nodes(trigger(), {"pre"});
  add_nodes(trigger(), {"post"}, KRN_TAP_POST_FITTING);
  EXPECT_TRUE(manager()->is_node_deletable(0));
  ASSERT_TRUE(signal_set()->set_data_nodes_allocated(2));
  ASSERT_TRUE(signal_set()->set_trigger_nodes_allocated(2));
  manager()->set_lock_mode(WEXA_LOCK_MODE_INCREMENTAL_ROUTE, false);
  // Stops the test if the mode was not taken over, since the row checks below mean something only
  // under this lock. There the pre-synthesis row 0 can no longer be deleted and the post-fitting
  // row 1 still can.
  ASSERT_EQ(manager()->get_lock_mode(false), WEXA_LOCK_MODE_INCREMENTAL_ROUTE);
  EXPECT_FALSE(manager()->is_node_deletable(0));
  EXPECT_TRUE(manager()->is_node_deletable(1));
}

TEST_F(NODE_FRAME_TEST, InvalidMarksBelongToTheNodeOnEveryPage)
{
  make_crossed_lists();
  // Clears the modified state left by building the lists, so the last check speaks for the mark
  // and the page changes alone.
  instance()->mark_saved();
  // b is row 0 on the setup page and row 1 on the data page, so the mark has to move with the node
  // and not stay at a row.
  ASSERT_TRUE(trigger()->set_node_invalid(trigger()->find_node("b"), true));
  show_setup_page();
  EXPECT_TRUE(manager()->is_node_invalid(0));
  EXPECT_FALSE(manager()->is_node_invalid(1));
  show_data_page();
  EXPECT_FALSE(manager()->is_node_invalid(0));
  EXPECT_TRUE(manager()->is_node_invalid(1));
  // A mark is no change of the setup.
  EXPECT_FALSE(instance()->is_modified());
}

TEST_F(NODE_FRAME_TEST, TextFormsOfStoredSignalSetsAndTriggers)
{
  add_nodes(trigger(), {"top|clk_en"});
  KRN_DATA_INSTANCE* stored = instance()->get_data_instance();
  // The text queries find their objects by name. The names are held in local byte arrays because
  // the pointers passed below must stay valid during the calls.
  const QByteArray instance_name = stored->get_name();
  const QByteArray signal_set_name = stored->get_active_signal_set()->get_name();
  const QByteArray trigger_name = stored->get_active_trigger()->get_name();

  // The leading character shows that the text is appended to what the caller's string already
  // holds, so a caller that wants just the new text clears it first.
  QString text = QStringLiteral(">");
  manager()->get_signals_names(&text, instance_name.constData(), signal_set_name.constData());
  EXPECT_TRUE(text.startsWith(QStringLiteral(">signal set")));
  EXPECT_TRUE(text.contains(QStringLiteral("node \"top|clk_en\""))) << text.toStdString();
  text.clear();
  manager()->get_trigger_expression(&text, instance_name.constData(), signal_set_name.constData(),
                                    trigger_name.constData());
  EXPECT_TRUE(text.contains(QStringLiteral("node \"top|clk_en\" conditions 0"))) << text.toStdString();

  text.clear();
  // A name that matches nothing adds no text and raises no error, be it the signal set or the
  // instance.
  manager()->get_signals_names(&text, instance_name.constData(), "no such set");
  manager()->get_trigger_expression(&text, "no such instance", signal_set_name.constData(), trigger_name.constData());
  EXPECT_TRUE(text.isEmpty());
}
