// The analyzer data library's model: sessions, node lists, instances, logs, tables.
#include "kernov_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>

// An alias of the shared fixture. The test framework groups tests by the name written in TEST_F,
// so the aliases in this file give several suites with one setup.
typedef KERNOV_TEST NODE_LIST_TEST;

// A node belongs to the trigger and the signal set together, but each list keeps its own row
// order. A row number from one list must therefore not be used in the other without looking the
// node up by name.
TEST_F(NODE_LIST_TEST, both_lists_hold_the_same_nodes_in_their_own_order)
{
  add_nodes(3);
  EXPECT_EQ(names(trigger()), (std::vector<std::string>{"n0", "n1", "n2"}));
  EXPECT_EQ(names(signal_set()), names(trigger()));

  // Inserting into the signal set before row 0 appends to the trigger.
  ASSERT_EQ(signal_set()->insert_node("s", 0, KRN_TAP_POST_FITTING, false, 0), 0);
  EXPECT_EQ(names(signal_set()), (std::vector<std::string>{"s", "n0", "n1", "n2"}));
  EXPECT_EQ(names(trigger()), (std::vector<std::string>{"n0", "n1", "n2", "s"}));
  // The tap mode given through the signal set is found at the trigger's row 3, so it comes with
  // the node and not with the row it was inserted at.
  EXPECT_EQ(trigger()->get_tap_mode(3), KRN_TAP_POST_FITTING);

  // Moving in one list leaves the other alone; deleting leaves both.
  EXPECT_EQ(trigger()->move_before_node(2, 2, 0, false), 0);
  EXPECT_EQ(names(trigger()), (std::vector<std::string>{"n2", "n0", "n1", "s"}));
  EXPECT_EQ(names(signal_set()), (std::vector<std::string>{"s", "n0", "n1", "n2"}));
  // Row 1 of the signal set is n0. The return value is the number of rows removed from the list
  // that was called.
  EXPECT_EQ(signal_set()->delete_nodes(1, 1), 1);
  EXPECT_EQ(names(trigger()), (std::vector<std::string>{"n2", "n1", "s"}));
  EXPECT_EQ(signal_set()->find_node("n0"), -1);
}

TEST_F(NODE_LIST_TEST, duplicate_names_and_full_lists_are_refused)
{
  add_nodes(1);
  // The fourth argument decides about duplicates: false refuses a name the list already has, true
  // takes it as a further row. An empty name or an unknown tap mode is refused even with true.
  EXPECT_EQ(trigger()->insert_node("n0", 0, KRN_TAP_PRE_SYNTHESIS, false), -1);
  EXPECT_EQ(trigger()->insert_node("n0", 0, KRN_TAP_PRE_SYNTHESIS, true), 1);
  EXPECT_EQ(trigger()->insert_node("", 0, KRN_TAP_PRE_SYNTHESIS, true), -1);
  EXPECT_EQ(trigger()->insert_node("x", 0, 1, true), -1) << "tap mode 1 does not exist";
  // Starts from the current count of 2, so the names run from f2 upward and do not clash with n0.
  // The loop ends with exactly KRN_MAX_NODES nodes.
  for (int k = trigger()->get_node_count(); k < KRN_MAX_NODES; ++k)
    ASSERT_GE(trigger()->insert_node(("f" + std::to_string(k)).c_str(), 0, 0, false), 0);
  EXPECT_EQ(trigger()->insert_node("one_too_many", 0, 0, false), -1);
  // Group rows are no nodes: a full list still takes its buses.
  EXPECT_TRUE(trigger()->group_node(0, 7, 0));
  // The group adds a row but no wire, so the wire count stays at the limit that insert_node checks
  // against.
  EXPECT_EQ(trigger()->get_wire_count(), KRN_MAX_NODES);
}

// Every name the model keeps has its limit, in characters (here of two
// bytes each): the name at the limit is taken, one character more refused,
// and the name before stays.
TEST_F(NODE_LIST_TEST, every_name_is_taken_at_its_limit_and_refused_one_past)
{
  add_nodes(3);
  // Grouping rows 1 and 2 puts the group at row 1 and its members at rows 2 and 3. Row 0 stays a
  // plain node, and the table below renames rows 0 and 1.
  ASSERT_TRUE(trigger()->group_node(1, 2, 0));
  // The count n is in characters, so the text is 2n bytes long for the letters used here. A limit
  // counted in bytes would refuse the name that has to be taken.
  const auto name = [](int n, const char* letter)
  {
    std::string text;
    for (int k = 0; k < n; ++k)
      text += letter;
    return text;
  };
  KRN_DATA_SESSION* data = m_session->get_data_session();
  // The table is made first because the renaming row below works on table 0.
  ASSERT_NE(data->get_mnemonics()->create_table("t", 1), nullptr);
  KRN_DATA_LOG* log = trigger()->get_data_trigger_object()->create_log("L");
  ASSERT_NE(log, nullptr);
  // Each row pairs a setter with the getter that reads the same name back, which lets one loop
  // test names kept by quite different objects.
  struct ROW
  {
    const char* m_name;
    int m_limit;
    std::function<bool(const std::string&)> m_set;
    std::function<std::string()> m_get;
  };
  // The lambdas hold references to data and log, which outlive the table. Inserting allows
  // duplicates and reads the last row back, so a refused insert must leave that last row as it
  // was. The alias getter turns null into an empty text, because a std::string cannot be made from
  // a null pointer.
  const ROW rows[] = {
      {"a node inserted", KRN_MAX_NODE_NAME_LENGTH,
       [&](const std::string& n) { return trigger()->insert_node(n.c_str(), 0, KRN_TAP_PRE_SYNTHESIS, true) >= 0; },
       [&] { return std::string(trigger()->get_node_name(trigger()->get_node_count() - 1)); }},
      {"a node renamed", KRN_MAX_NODE_NAME_LENGTH,
       [&](const std::string& n) { return trigger()->set_node_name(0, n.c_str()); },
       [&] { return std::string(trigger()->get_node_name(0)); }},
      {"a group renamed", KRN_MAX_NODE_NAME_LENGTH,
       [&](const std::string& n) { return trigger()->set_group_node_name(1, n.c_str()); },
       [&] { return std::string(trigger()->get_node_name(1)); }},
      {"an alias", KRN_MAX_NAME_LENGTH, [&](const std::string& n) { return trigger()->set_node_alias(0, n.c_str()); },
       [&] { return std::string(trigger()->get_node_alias(0) ? trigger()->get_node_alias(0) : ""); }},
      {"an instance", KRN_MAX_NAME_LENGTH, [&](const std::string& n) { return instance()->set_name(n.c_str()); },
       [&] { return std::string(instance()->get_name()); }},
      {"a signal set", KRN_MAX_NAME_LENGTH,
       [&](const std::string& n) { return signal_set()->get_data_signal_set()->set_name(n.c_str()); },
       [&] { return signal_set()->get_data_signal_set()->get_name(); }},
      {"a trigger", KRN_MAX_NAME_LENGTH,
       [&](const std::string& n) { return trigger()->get_data_trigger_object()->set_name(n.c_str()); },
       [&] { return trigger()->get_data_trigger_object()->get_name(); }},
      {"a log", KRN_MAX_NAME_LENGTH, [&](const std::string& n) { return log->set_name(n.c_str()); },
       [&] { return log->get_name(); }},
      {"a trigger level", KRN_MAX_NAME_LENGTH,
       [&](const std::string& n) { return trigger()->set_trigger_level_name(0, n.c_str()); },
       [&] { return std::string(trigger()->get_trigger_level_name(0)); }},
      {"a mnemonic table renamed", KRN_MAX_NAME_LENGTH,
       [&](const std::string& n) { return data->get_mnemonics()->get_table(0)->set_name(n.c_str()); },
       [&] { return data->get_mnemonics()->get_table(0)->get_name(); }},
      {"a mnemonic table made", KRN_MAX_NAME_LENGTH,
       [&](const std::string& n) { return data->get_mnemonics()->create_table(n.c_str(), 1) != nullptr; },
       [&] { return data->get_mnemonics()->get_table(data->get_mnemonics()->get_num_tables() - 1)->get_name(); }},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // Rows take turns with two letters: the two tables never share a name.
    const char* const letter = (&row - rows) % 2 ? "\xC3\xB1" : "\xC3\xA9";
    const std::string at = name(row.m_limit, letter);
    // Taking the name comes first and refusing second. The last check can then tell a setter that
    // refuses cleanly from one that cuts the longer name or clears the old one.
    EXPECT_TRUE(row.m_set(at));
    EXPECT_EQ(row.m_get(), at);
    EXPECT_FALSE(row.m_set(name(row.m_limit + 1, letter)));
    EXPECT_EQ(row.m_get(), at);
  }
}

// A group is a row of its own in one list. Making it shifts the rows behind it down by one, and
// removing it shifts them back.
TEST_F(NODE_LIST_TEST, grouping_is_kept_per_list)
{
  add_nodes(4);
  ASSERT_TRUE(trigger()->group_node(1, 2, 0));
  // One letter per row: N is a plain node, G an open group, m a member and l the group's last
  // member. Grouping rows 1 and 2 of NNNN puts G at row 1 and the members at rows 2 and 3.
  EXPECT_EQ(kinds(trigger()), "NGmlN");
  EXPECT_EQ(kinds(signal_set()), "NNNN");
  EXPECT_EQ(trigger()->get_group_member_count(1), 2);
  EXPECT_EQ(trigger()->get_group_parent(3), 1);
  EXPECT_EQ(trigger()->get_group_display_type(0), KRN_GTYPE_INVALID);
  EXPECT_EQ(trigger()->get_group_display_type(1), KRN_GTYPE_HEX);

  // Toggling turns G into g and leaves the members in the list, so row numbers do not change when
  // a group is closed. The two adjacent literals below join to "NgmlN".
  ASSERT_TRUE(trigger()->toggle_node(1));
  EXPECT_EQ(kinds(trigger()), "Ngml"
                              "N");
  // Rows 2 and 3 are already members. The refusal covers the whole range, although row 4 alone
  // could be grouped.
  EXPECT_FALSE(trigger()->group_node(2, 4, 0)) << "a range with members cannot be grouped again";
  EXPECT_FALSE(trigger()->ungroup_node(0)) << "row 0 is no group";
  // The group row goes and its members stay as plain nodes, which gives four rows again.
  ASSERT_TRUE(trigger()->ungroup_node(1));
  EXPECT_EQ(kinds(trigger()), "NNNN");
}

TEST_F(NODE_LIST_TEST, setters_on_a_parent_row_reach_every_member)
{
  add_nodes(3);
  ASSERT_TRUE(trigger()->group_node(0, 1, 0));  // G m l N
  // The parent row has no wire of its own, so a setting made on it goes to n0 and n1 at rows 1 and
  // 2. Row 3 lies outside the group and keeps its default.
  ASSERT_TRUE(trigger()->set_capture_type(0, KRN_CTYPE_TRIGGER));
  EXPECT_EQ(trigger()->get_capture_type(1), KRN_CTYPE_TRIGGER);
  EXPECT_EQ(trigger()->get_capture_type(2), KRN_CTYPE_TRIGGER);
  EXPECT_EQ(trigger()->get_capture_type(3), KRN_CTYPE_DATA_AND_TRIGGER);
  // Data bits follow the wires that still capture data.
  EXPECT_EQ(signal_set()->get_node_data_index(signal_set()->find_node("n2")), 0);
  // Nodes that capture for the trigger alone have no data bit and answer -1. With n0 and n1 out,
  // n2 moves up from the third data bit to bit 0.
  EXPECT_EQ(signal_set()->get_node_data_index(signal_set()->find_node("n0")), -1);

  // The arguments are row, level and condition. As with the capture type, the value reaches the
  // members and stops at the end of the group.
  ASSERT_TRUE(trigger()->set_condition(0, 0, KRN_COND_RISING_EDGE));
  EXPECT_EQ(trigger()->get_condition(1, 0), KRN_COND_RISING_EDGE);
  EXPECT_EQ(trigger()->get_condition(3, 0), KRN_COND_DISABLED);
  // The signal set reads conditions through the instance's trigger.
  EXPECT_EQ(signal_set()->get_condition(signal_set()->find_node("n1"), 0), KRN_COND_RISING_EDGE);
}

// Row numbers are those before the move. With the six starting rows, 6 as the target means behind
// the last row, and 7 is out of range.
struct MOVE_CASE
{
  const char* name;
  int first, last, before;
  // Matters when the target row is a member: true makes the moved rows members too, false puts
  // them behind the whole group.
  bool into_group;
  // The row where the first moved row ends up, or -1 when the move is refused. Moving a before row
  // 4 into the group gives 3, because taking a out shifts the target up by one.
  int result;
  const char* order;  // names after the move
  const char* kinds;
};

// The test framework builds a new fixture for each case, so every move starts from the same rows.
class MOVE_TEST : public KERNOV_TEST, public ::testing::WithParamInterface<MOVE_CASE>
{
};

// Start: a b [G: c d] e  (rows: a b G c d e)
TEST_P(MOVE_TEST, moves_rows)
{
  const MOVE_CASE& c = GetParam();
  for (const char* n : {"a", "b", "c", "d", "e"})
    ASSERT_GE(trigger()->insert_node(n, 0, 0, false), 0);
  ASSERT_TRUE(trigger()->group_node(2, 3, 0));
  // A name of one letter, like the nodes have. The names can then be joined into one text in which
  // each letter is a row.
  ASSERT_TRUE(trigger()->set_group_node_name(2, "G"));
  EXPECT_EQ(trigger()->move_before_node(c.first, c.last, c.before, c.into_group), c.result);
  std::string order;
  for (const auto& n : names(trigger()))
    order += n;
  // Refused moves are checked here too: their rows expect the starting order and kinds, so a
  // refusal must not leave the list half changed.
  EXPECT_EQ(order, c.order);
  EXPECT_EQ(kinds(trigger()), c.kinds);
}

// Moving a group takes its members along, but moving members out can change the group they leave.
// Taking c out makes d the last member, so "ml" becomes "l"; taking out both c and d removes the
// group row as well. The function at the end names the cases after their first field, so those
// names must be unique.
INSTANTIATE_TEST_SUITE_P(
    rows, MOVE_TEST,
    ::testing::Values(MOVE_CASE{"to_front", 5, 5, 0, false, 0, "eabGcd", "NNNGml"},
                      MOVE_CASE{"group_takes_members", 2, 2, 0, false, 0, "Gcdabe", "GmlNNN"},
                      MOVE_CASE{"into_group", 0, 0, 4, true, 3, "bGcade", "NGmmlN"},
                      MOVE_CASE{"before_member_lands_behind_group", 0, 0, 4, false, 4, "bGcdae", "NGmlNN"},
                      MOVE_CASE{"member_out", 3, 3, 6, false, 5, "abGdec", "NNGlNN"},
                      MOVE_CASE{"last_member_out_drops_the_group", 3, 4, 0, false, 0, "cdabe", "NNNNN"},
                      MOVE_CASE{"onto_itself", 1, 1, 2, false, 1, "abGcde", "NNGmlN"},
                      MOVE_CASE{"group_into_group_refused", 2, 2, 3, true, -1, "abGcde", "NNGmlN"},
                      MOVE_CASE{"bad_range", 4, 2, 0, false, -1, "abGcde", "NNGmlN"},
                      MOVE_CASE{"bad_target", 0, 0, 7, false, -1, "abGcde", "NNGmlN"}),
    [](const ::testing::TestParamInfo<MOVE_CASE>& info) { return std::string(info.param.name); });

// A copy is a second row for the same node and not a new node. It is made in the signal set alone,
// and the trigger still has its two rows.
TEST_F(NODE_LIST_TEST, copies_share_the_wire_until_the_last_row_goes)
{
  add_nodes(2);
  EXPECT_EQ(signal_set()->copy_before_node(0, 0, 2, false), 2);
  EXPECT_EQ(names(signal_set()), (std::vector<std::string>{"n0", "n1", "n0"}));
  EXPECT_EQ(trigger()->get_node_count(), 2);
  // Takes the original row, and the copy moves up to row 1. The node lives on as long as a row in
  // the signal set refers to it.
  EXPECT_EQ(signal_set()->delete_nodes(0, 0), 1);
  EXPECT_EQ(trigger()->find_node("n0"), 0) << "a copy still lists n0";
  // With the last row gone the node is deleted, and the trigger loses it too.
  EXPECT_EQ(signal_set()->delete_nodes(1, 1), 1);
  EXPECT_EQ(trigger()->find_node("n0"), -1);
}

// The count includes the group's own row: deleting row 1 removes the group, n1 and n2, which makes
// 3. The signal set was never grouped, yet it loses the same two nodes.
TEST_F(NODE_LIST_TEST, deleting_a_group_takes_its_members)
{
  add_nodes(4);
  ASSERT_TRUE(trigger()->group_node(1, 2, 0));
  EXPECT_EQ(trigger()->delete_nodes(1, 1), 3);
  EXPECT_EQ(names(trigger()), (std::vector<std::string>{"n0", "n3"}));
  EXPECT_EQ(names(signal_set()), (std::vector<std::string>{"n0", "n3"}));
  // A range outside the list removes nothing and answers 0, as does one that starts below 0
  // although it reaches row 0.
  EXPECT_EQ(trigger()->delete_nodes(5, 6), 0);
  EXPECT_EQ(trigger()->delete_nodes(-1, 0), 0);
}

TEST_F(NODE_LIST_TEST, bad_rows_answer_defaults)
{
  // The list is still empty, so even row 0 is out of range. A missing name reads as an empty text,
  // a missing alias as null.
  for (int row : {-1, 0, 7})
  {
    EXPECT_STREQ(trigger()->get_node_name(row), "");
    EXPECT_EQ(trigger()->get_node_alias(row), nullptr);
    EXPECT_EQ(trigger()->get_node_display_type(row), -1);
    EXPECT_EQ(trigger()->get_condition(row, 0), KRN_COND_DISABLED);
    EXPECT_FALSE(trigger()->set_condition(row, 0, 1));
    EXPECT_FALSE(trigger()->set_node_alias(row, "x"));
    EXPECT_EQ(trigger()->get_plugin_table(row), nullptr);
  }
  add_nodes(1);
  EXPECT_FALSE(trigger()->set_condition(0, 1, 1)) << "only level 0 exists";
  EXPECT_FALSE(trigger()->set_condition(0, 0, 9)) << "9 is never stored";
  // The level argument also takes this pattern, which is kept apart from the numbered levels and
  // is there even when just one level exists. A number that is neither, such as -4, is refused.
  EXPECT_TRUE(trigger()->set_condition(0, KRN_PATTERN_CONDITIONAL, KRN_COND_HIGH));
  EXPECT_EQ(trigger()->get_condition(0, KRN_PATTERN_CONDITIONAL), KRN_COND_HIGH);
  EXPECT_FALSE(trigger()->set_condition(0, -4, 1));
}

TEST_F(NODE_LIST_TEST, aliases_and_plugin_records)
{
  add_nodes(2);
  EXPECT_EQ(trigger()->get_node_alias(0), nullptr);
  ASSERT_TRUE(trigger()->set_node_alias(0, "clk_en"));
  EXPECT_STREQ(signal_set()->get_node_alias(0), "clk_en") << "aliases belong to the node";
  // An empty alias removes it: afterwards the getter answers null again, not an empty text.
  ASSERT_TRUE(trigger()->set_node_alias(0, ""));
  EXPECT_EQ(trigger()->get_node_alias(0), nullptr);

  ASSERT_TRUE(trigger()->group_node(0, 1, 0));
  EXPECT_EQ(trigger()->get_plugin_table(0), nullptr);
  // A group has no plugin table until one is created, and the getter does not create it.
  ASSERT_TRUE(trigger()->create_plugin_table(0));
  KRN_TX_PLUGIN_TABLE* p = trigger()->get_plugin_table(0);
  ASSERT_NE(p, nullptr);
  p->set_table_name("bus states");
  p->add_user_option("mode", "2", 1, "operating mode");
  p->set_trigger_symbol(3, "IDLE");
  int handle = 0;
  // Kept as a bare pointer. The check below compares addresses, so the caller must keep the object
  // alive for as long as the handle is in use.
  p->set_table_handle(&handle);
  // Reads everything back through a second call, which shows that the values are kept with the
  // group row and do not depend on the pointer returned first.
  KRN_TX_PLUGIN_TABLE* again = trigger()->get_plugin_table(0);
  EXPECT_STREQ(again->get_table_name(), "bus states");
  EXPECT_EQ(again->get_table_handle(), &handle);
  EXPECT_STREQ(again->get_trigger_symbol(3), "IDLE");
  EXPECT_STREQ(again->get_trigger_symbol(4), "");
  std::string name, value, description;
  int kind = -1;
  // Options are read by index, and the results are written through the pointers. The answer is
  // false once the index passes the last option.
  ASSERT_TRUE(again->get_user_option(0, &name, &value, &kind, &description));
  EXPECT_EQ(name + "=" + value + "/" + std::to_string(kind), "mode=2/1");
  EXPECT_FALSE(again->get_user_option(1, &name, &value, &kind, &description));
}

typedef KERNOV_TEST TRIGGER_TEST;

// Setters answer false for a value out of range. Levels may number 1 to 10, so 0 and 11 are the
// nearest values refused on either side.
TEST_F(TRIGGER_TEST, levels_patterns_and_settings)
{
  add_nodes(1);
  EXPECT_EQ(trigger()->get_trigger_level_count(), 1);
  EXPECT_FALSE(trigger()->set_trigger_level_count(0));
  EXPECT_FALSE(trigger()->set_trigger_level_count(11));
  ASSERT_TRUE(trigger()->set_trigger_level_count(10));
  // Level 9 exists only with all ten levels. Cutting to 3 and growing back to 10 must not bring
  // the old condition back.
  ASSERT_TRUE(trigger()->set_condition(0, 9, KRN_COND_LOW));
  ASSERT_TRUE(trigger()->set_trigger_level_count(3));
  ASSERT_TRUE(trigger()->set_trigger_level_count(10));
  EXPECT_EQ(trigger()->get_condition(0, 9), KRN_COND_DISABLED) << "a level that comes back starts clean";

  EXPECT_TRUE(trigger()->set_trigger_level_type(2, KRN_LTYPE_ADVANCED));
  EXPECT_FALSE(trigger()->set_trigger_level_type(2, 3));
  EXPECT_TRUE(trigger()->set_pattern_type(0, KRN_LTYPE_ADVANCED));
  EXPECT_EQ(trigger()->get_pattern_type(0), KRN_LTYPE_ADVANCED);
  // Ten levels exist by now, yet 3 is refused, so pattern types are indexed apart from the levels.
  EXPECT_FALSE(trigger()->set_pattern_type(3, KRN_LTYPE_ADVANCED));
  EXPECT_FALSE(trigger()->set_storage_qualifier_type(KRN_SQTYPE_INVALID_TYPE));
  EXPECT_TRUE(trigger()->set_storage_qualifier_type(KRN_SQTYPE_STATE_BASED));
  EXPECT_FALSE(signal_set()->set_sample_depth(100)) << "depths are powers of two";
  // 4096 is 2 to the power of 12, while the 100 above lies between 64 and 128.
  EXPECT_TRUE(signal_set()->set_sample_depth(4096));
  EXPECT_TRUE(trigger()->get_trigger_out()->set_latency_delay(3));
  EXPECT_EQ(trigger()->get_trigger_out()->get_latency_delay(), 3);
  EXPECT_FALSE(trigger()->get_trigger_in()->set_source(7));
}

TEST_F(TRIGGER_TEST, capture_change_clears_conditions_of_data_only_nodes)
{
  add_nodes(2);
  ASSERT_TRUE(trigger()->set_condition(0, 0, KRN_COND_HIGH));
  ASSERT_TRUE(trigger()->set_condition(1, 0, KRN_COND_HIGH));
  // Changing the capture type is followed by a separate sync call, and the conditions are checked
  // after that call. Callers that change the type need both steps.
  ASSERT_TRUE(trigger()->set_capture_type(0, KRN_CTYPE_DATA));
  trigger()->sync_upon_capture_type_change();
  EXPECT_EQ(trigger()->get_condition(0, 0), KRN_COND_DISABLED);
  EXPECT_EQ(trigger()->get_condition(1, 0), KRN_COND_HIGH);
  // Node 0 now captures data alone, so one node counts for the trigger and both count for data.
  EXPECT_EQ(trigger()->get_used_trigger_nodes(), 1);
  EXPECT_EQ(trigger()->get_used_data_nodes(), 2);
}

typedef KERNOV_TEST SESSION_TEST;

// A session that failed to open must behave as one that was never opened: it is not attached, it
// tells the reason and it refuses to save.
TEST_F(SESSION_TEST, a_failed_open_attaches_nothing)
{
  KRN_TX_SESSION other(new TEST_TREE_OBJECT, true);
  EXPECT_FALSE(other.open_session("/nonexistent/setup.tvk"));
  EXPECT_FALSE(other.is_attached());
  EXPECT_FALSE(other.get_last_error().empty());
  EXPECT_FALSE(other.save_session("/tmp/never.tvk"));
  EXPECT_FALSE(m_session->create_session("")) << "one setup per session";
}

// Switching the power-up trigger on inserts a view behind its instance, which shifts the indexes
// of later instances. With two instances and the view of the first, index 0 is the instance, 1 its
// view and 2 the second instance.
TEST_F(SESSION_TEST, power_up_views_take_the_index_after_their_instance)
{
  ASSERT_EQ(m_session->create_trovik_instance("second"), 1);
  ASSERT_EQ(m_session->get_num_instances(), 2);
  ASSERT_TRUE(m_session->set_power_up_trigger_mode(0, true));
  ASSERT_EQ(m_session->get_num_instances(), 3);
  EXPECT_TRUE(m_session->is_power_up_trigger(0));
  EXPECT_TRUE(m_session->is_power_up_view(1));
  EXPECT_FALSE(m_session->is_power_up_view(2));
  EXPECT_STREQ(m_session->get_instance_at(2)->get_name(), "second");
  // The view is the same instance object with a trigger of its own. Code that loops over the
  // indexes therefore meets this instance twice.
  EXPECT_EQ(m_session->get_instance_at(1), m_session->get_instance_at(0));
  EXPECT_NE(m_session->get_trigger_at(1), m_session->get_trigger_at(0));
  EXPECT_TRUE(m_session->get_trigger_at(1)->is_power_up_trigger());
  EXPECT_FALSE(m_session->set_power_up_trigger_mode(1, false)) << "the view is no instance";

  // The power-up trigger lists the same nodes; a node added later reaches it too.
  add_nodes(1);
  EXPECT_EQ(names(m_session->get_trigger_at(1)), (std::vector<std::string>{"n0"}));

  // Removing the view moves the second instance back from index 2 to 1, so an index taken earlier
  // has to be looked up again.
  ASSERT_TRUE(m_session->set_power_up_trigger_mode(0, false));
  EXPECT_EQ(m_session->get_num_instances(), 2);
  EXPECT_STREQ(m_session->get_instance_at(1)->get_name(), "second");
  EXPECT_FALSE(m_session->remove_trovik_instance(5));
  // The higher index goes first, so the instance at index 0 keeps its place.
  EXPECT_TRUE(m_session->remove_trovik_instance(1));
  EXPECT_TRUE(m_session->remove_trovik_instance(0)) << "a setup may hold no instance";
  EXPECT_EQ(m_session->get_num_instances(), 0);
}

TEST_F(SESSION_TEST, named_integers)
{
  // A name that was never set answers -1, so a stored -1 cannot be told from a missing value.
  EXPECT_EQ(m_session->get_global_data("active instance"), -1);
  m_session->set_global_data("active instance", 2);
  EXPECT_EQ(m_session->get_global_data("active instance"), 2);
  const int widths[5] = {10, 20, 30, 40, 50};
  m_session->set_global_data("column width", widths, 5);
  int out[3] = {0, 0, 0};
  // The capacity limits what is written, not what is returned. A caller can compare the answer 5
  // with its capacity of 2 and call again with a larger array.
  EXPECT_EQ(m_session->get_global_data("column width", out, 2), 5) << "the count is the stored count";
  EXPECT_EQ(out[1], 20);
  EXPECT_EQ(out[2], 0) << "nothing past the capacity is written";
  EXPECT_EQ(m_session->get_global_data("missing", out, 3), -1);

  // Stores an array of no values. The array form still finds it and answers 0, while the single
  // form has no first value to give and answers -1.
  instance()->set_position_data("timebars", widths, 0);
  EXPECT_EQ(instance()->get_position_data("timebars", out, 3), 0);
  EXPECT_EQ(instance()->get_position_data("timebars"), -1) << "an empty array reads as absent";
}

// A new log takes the place of the current one until logging is switched on and the current log
// has been saved. The steps below run in that order.
TEST_F(SESSION_TEST, logs_replace_each_other_unless_logging)
{
  add_nodes(3);
  ASSERT_TRUE(signal_set()->set_sample_depth(256));
  KRN_DATA_LOG* first = m_session->create_new_log(0);
  ASSERT_NE(first, nullptr);
  // The width is the number of nodes that capture data, here all three, and the depth comes from
  // the signal set.
  EXPECT_EQ(first->get_data_width(), 3);
  EXPECT_EQ(first->get_data_sample_depth(), 256);
  EXPECT_EQ(m_session->get_log_at(0), first);
  KRN_DATA_LOG* second = m_session->create_new_log(0);
  // The trigger has let go of the first log, so from here on that pointer is not used.
  EXPECT_EQ(trigger()->data_trigger()->get_num_logs(), 1) << "without logging the unsaved log is replaced";

  ASSERT_TRUE(m_session->set_gui_logging(true));
  // Saving makes the second log permanent. The next new log is then added beside it, which gives
  // two.
  ASSERT_TRUE(m_session->save_to_log(0));
  EXPECT_FALSE(second->is_global_temp());
  KRN_DATA_LOG* third = m_session->create_new_log(0);
  EXPECT_EQ(trigger()->data_trigger()->get_num_logs(), 2);
  EXPECT_TRUE(m_session->remove_current_log(0));
  // Compares the pointer without following it, since the third log has just been removed.
  EXPECT_NE(m_session->get_log_at(0), third);
  EXPECT_EQ(trigger()->data_trigger()->get_num_logs(), 1);
}

TEST(MNEMONICS, tables_and_entries)
{
  KRN_DATA_MNEMONICS m;
  // The second argument is the width in bits, and each value added must have exactly that many
  // letters.
  KRN_DATA_MNEMONICS_TABLE* t = m.create_table("states", 2);
  ASSERT_NE(t, nullptr);
  // Names are unique in the whole set, so another width does not make the name free.
  EXPECT_EQ(m.create_table("states", 3), nullptr);
  EXPECT_EQ(m.create_table("wide", KRN_MAX_BUS_WIDTH + 1), nullptr);
  EXPECT_TRUE(t->add_entry("IDLE", "00"));
  EXPECT_TRUE(t->add_entry("RUN", "1x"));
  EXPECT_FALSE(t->add_entry("IDLE", "01")) << "duplicate symbol";
  // Values are compared in upper case: "1x" was stored as "1X", so this is the same pattern.
  EXPECT_FALSE(t->add_entry("OTHER", "1X")) << "duplicate value";
  EXPECT_FALSE(t->add_entry("BAD", "0")) << "wrong width";
  EXPECT_FALSE(t->add_entry("BAD", "02"));
  EXPECT_STREQ(t->get_value("RUN"), "1X");
  // X matches either bit, so "11" fits "1X". "01" fits neither "00" nor "1X" and gives null.
  EXPECT_STREQ(t->get_first_symbol("11"), "RUN");
  EXPECT_STREQ(t->get_first_symbol("00"), "IDLE");
  EXPECT_EQ(t->get_first_symbol("01"), nullptr);
  // The form that takes a number. 5 is 101 in binary, which is wider than two bits, and its low
  // bits 01 match no entry either.
  EXPECT_EQ(t->get_first_symbol(5), nullptr);
  EXPECT_EQ(m.find_table("nothing"), nullptr);
  // Every pattern letter, kept in upper case; H and L match values as 1 and 0.
  KRN_DATA_MNEMONICS_TABLE* letters = m.create_table("letters", 4);
  EXPECT_TRUE(letters->add_entry("LEVELS", "hL0x"));
  EXPECT_TRUE(letters->add_entry("EDGES", "rFe1"));
  EXPECT_FALSE(letters->add_entry("OTHER", "Z000"));
  EXPECT_STREQ(letters->get_value("LEVELS"), "HL0X");
  // Compared letter by letter with "HL0X": 1 fits H, 0 fits L, 0 fits 0 and X takes the last bit.
  EXPECT_STREQ(letters->get_first_symbol("1001"), "LEVELS");
  // The first 0 does not fit H, and the edge letters of "RFE1" do not match the three zeros.
  EXPECT_EQ(letters->get_first_symbol("0001"), nullptr);
  // A deep copy.
  const KRN_DATA_MNEMONICS copy = m;
  EXPECT_TRUE(copy == m);
  ASSERT_NE(copy.find_table("letters"), letters);
  // Changes the original alone. Had the copy shared its tables, both would have changed and still
  // be equal.
  EXPECT_TRUE(letters->add_entry("MORE", "0000"));
  EXPECT_FALSE(copy == m);
  // A table is deleted through its own pointer, so neither letters nor t may be used afterwards.
  EXPECT_TRUE(m.delete_table(letters));
  EXPECT_TRUE(m.delete_table(t));
  EXPECT_EQ(m.get_num_tables(), 0);
}

TEST_F(SESSION_TEST, embedded_programming_files_never_carry_a_path)
{
  QTemporaryDir dir;
  QString path = dir.filePath("design.kbf");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The length is given because the content is binary: 2 control bytes and 16 characters of text.
  f.write("\x01\x02programming data", 18);
  // Closing writes out what is still buffered, so the session reads the whole file from disk.
  f.close();
  // With a null name the last part of the path is used, which drops the directory.
  ASSERT_TRUE(m_session->embed_kbf_file(path.toUtf8().constData(), nullptr));
  EXPECT_STREQ(m_session->get_embedded_kbf_filename_at(0), "design.kbf");
  // Refused names include those with a slash and those with a drive letter and colon, so
  // extracting by the stored name cannot lead to another directory.
  EXPECT_FALSE(m_session->embed_kbf_file(path.toUtf8().constData(), "../evil.kbf"));
  EXPECT_FALSE(m_session->rename_embedded_kbf_filename_at(0, "sub/dir.kbf"));
  EXPECT_FALSE(m_session->rename_embedded_kbf_filename_at(0, "c:evil.kbf"));
  EXPECT_TRUE(m_session->rename_embedded_kbf_filename_at(0, "renamed.kbf"));
  QString out = dir.filePath("out.kbf");
  ASSERT_TRUE(m_session->extract_kbf_file(0, out.toUtf8().constData()));
  QFile back(out);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), QByteArray("\x01\x02programming data", 18));
  // The refused name above embedded nothing, so index 0 is the single entry and index 1 does not
  // exist.
  EXPECT_FALSE(m_session->extract_kbf_file(1, out.toUtf8().constData()));
}

TEST_F(SESSION_TEST, newer_instances_are_never_downgraded)
{
  // One above the current version stands for a setup written by a later program. The update must
  // answer false and leave the number alone, because lowering it would claim a format the data may
  // not have.
  instance()->get_data_instance()->set_version(KRN_CURRENT_VERSION + 1);
  EXPECT_TRUE(instance()->is_newer_version());
  EXPECT_FALSE(instance()->update_to_current_version());
  EXPECT_EQ(instance()->get_data_instance()->get_version(), KRN_CURRENT_VERSION + 1);
  // An older version is raised to the current one.
  instance()->get_data_instance()->set_version(1);
  EXPECT_TRUE(instance()->update_to_current_version());
  EXPECT_TRUE(instance()->is_current_version());
}

// Both sessions have an empty name. Each gets a node of a different name at row 0, so a mix-up
// between them would show in the names read back.
TEST_F(SESSION_TEST, two_untitled_sessions_live_side_by_side)
{
  KRN_TX_SESSION second(new TEST_TREE_OBJECT, true);
  ASSERT_TRUE(second.create_session(""));
  ASSERT_GE(second.get_instance_at(0)->get_trigger()->insert_node("x", 0, 0, false), 0);
  add_nodes(1);  // the first session is still alive and usable
  EXPECT_STREQ(trigger()->get_node_name(0), "n0");
  EXPECT_STREQ(second.get_trigger_at(0)->get_node_name(0), "x");
}

TEST_F(SESSION_TEST, an_embedded_name_the_file_would_refuse_is_refused_at_once)
{
  QTemporaryDir dir;
  QString path = dir.filePath("design.kbf");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x", 1);
  f.close();
  // A control character or an overlong name would make every later save fail.
  EXPECT_FALSE(m_session->embed_kbf_file(path.toUtf8().constData(), "bad\tname.kbf"));
  // 300 characters are over the limit for an embedded name, although each single character is
  // allowed.
  EXPECT_FALSE(m_session->embed_kbf_file(path.toUtf8().constData(), std::string(300, 'a').c_str()));
  ASSERT_TRUE(m_session->embed_kbf_file(path.toUtf8().constData(), "good.kbf"));
  EXPECT_FALSE(m_session->rename_embedded_kbf_filename_at(0, "bad\nname.kbf"));
  // Saving works after three refusals, so none of the refused names was left behind in the setup.
  EXPECT_TRUE(m_session->save_session(dir.filePath("setup.tvk").toUtf8().constData())) << m_session->get_last_error();
}
