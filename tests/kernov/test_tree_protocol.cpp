// How the session drives the editor's tree objects on save, open, compile and copy.
#include "kernov_fixture.h"

#include <QTemporaryDir>

#include <algorithm>

namespace
{
// A readable form of an object and its children: name=value pairs and nested children.
std::string shape(TEST_TREE_OBJECT* o)
{
  // Attributes come before children, and each pair keeps a trailing space, so the loose block
  // built in SetUp reads "(type=constant value=1010 )". Kinds and equations are left out, so two
  // trees with equal shapes can still differ in those.
  std::string out = "(";
  for (const auto& kv : o->m_attributes)
    out += kv.first + "=" + kv.second + " ";
  for (auto* c : o->m_children)
    out += shape(c);
  return out + ")";
}

// The cast is unchecked, so it holds only for objects that come from a tree with a
// TEST_TREE_OBJECT root. Null passes through as null, which lets callers test the result
// afterwards.
TEST_TREE_OBJECT* as_test(KRN_TX_TREE_OBJECT* o) { return static_cast<TEST_TREE_OBJECT*>(o); }
}  // namespace

// Gives each test an advanced condition at level index 1, a state machine, and a power-up trigger
// that refers to the same two objects. The tests compare against this exact layout, so a change to
// the blocks or attributes here also changes the expected call lists and counts below.
class TREE_PROTOCOL_TEST : public KERNOV_TEST
{
protected:
  void SetUp() override
  {
    KERNOV_TEST::SetUp();
    add_nodes(2);
    // Two levels must exist before index 1 can be made advanced. Level index 0 keeps plain node
    // conditions, which later tests change through set_condition.
    ASSERT_TRUE(trigger()->set_trigger_level_count(2));
    ASSERT_TRUE(trigger()->set_trigger_level_type(1, KRN_LTYPE_ADVANCED));
    m_condition = as_test(trigger()->get_advanced_trigger_object(1, true));
    ASSERT_NE(m_condition, nullptr);
    // Two connected blocks and an unconnected fragment.
    auto* out = as_test(m_condition->create_child_object(0));
    out->m_attributes = {{"type", "output"}, {"x", "10"}};
    auto* in = as_test(out->create_child_object(0));
    // The quote value mixes quotes, angle brackets, an ampersand and an apostrophe, so the
    // reopened tree matches only if the stored form preserves markup characters.
    in->m_attributes = {{"type", "input"}, {"node", "n0"}, {"quote", "a\"b<c>&'d"}};
    auto* loose = as_test(m_condition->create_child_object(0));
    loose->m_attributes = {{"type", "constant"}, {"value", "1010"}};
    m_flow = as_test(trigger()->get_state_machine(true));
    ASSERT_NE(m_flow, nullptr);
    // The line break inside the value has to survive saving too, because the open test compares
    // these attributes exactly.
    m_flow->m_attributes = {{"state_machine_flow_expression", "state ST1:\n  trigger;"}};
    // Adds the power-up trigger as a second instance: index 0 is the normal view and index 1 the
    // power-up view.
    ASSERT_TRUE(m_session->set_power_up_trigger_mode(0, true));
    m_path = m_dir.filePath("tree.tvk").toStdString();
  }

  QTemporaryDir m_dir;
  std::string m_path;
  // Both pointers only observe objects held by the session's tree, so they must not be used once
  // the session is closed.
  TEST_TREE_OBJECT* m_condition = nullptr;
  TEST_TREE_OBJECT* m_flow = nullptr;
};

TEST_F(TREE_PROTOCOL_TEST, save_walks_each_object_then_its_children)
{
  // Drops the calls recorded while SetUp built the tree, so the counts below cover the save alone.
  m_calls.clear();
  ASSERT_TRUE(m_session->save_session(m_path.c_str())) << m_session->get_last_error();
  // The condition has two children: the output block, which holds the input, and the loose block.
  // The walk goes down to the input before "get_child_object 1" fetches the loose block, and the
  // search needs these entries to be adjacent.
  std::vector<std::string> expected_condition = {"write_attributes", "get_child_count", "get_child_object 0",
                                                 "write_attributes", "get_child_count", "get_child_object 0",
                                                 "write_attributes", "get_child_count", "get_child_object 1",
                                                 "write_attributes", "get_child_count"};
  auto start = std::search(m_calls.begin(), m_calls.end(), expected_condition.begin(), expected_condition.end());
  EXPECT_NE(start, m_calls.end()) << "condition walked out of order";
  // The shared object is walked once although the power-up trigger refers to it too.
  EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "get_child_object 1"), 1);
  // A state machine only writes its attributes: 4 objects + the state machine.
  EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "write_attributes"), 5);
  EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "get_child_count"), 4);
}

TEST_F(TREE_PROTOCOL_TEST, open_rebuilds_every_block_and_shares_power_up_objects)
{
  std::string before = shape(m_condition);
  ASSERT_TRUE(m_session->save_session(m_path.c_str())) << m_session->get_last_error();

  // Declared before the session so that it is destroyed after it, since the tree objects log into
  // this vector for as long as they live.
  std::vector<std::string> calls;
  auto* root = new TEST_TREE_OBJECT(&calls);
  KRN_TX_SESSION reopened(root, true);
  ASSERT_TRUE(reopened.open_session(m_path.c_str())) << reopened.get_last_error();
  ASSERT_EQ(reopened.get_num_instances(), 2);
  KRN_TX_TREE_OBJECT* condition = reopened.get_trigger_at(0)->get_advanced_trigger_object(1);
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(shape(as_test(condition)), before);
  // Comparing pointers shows real sharing; equal shapes would also pass for two separate copies.
  EXPECT_EQ(reopened.get_trigger_at(1)->get_advanced_trigger_object(1), condition);
  EXPECT_EQ(reopened.get_trigger_at(1)->get_state_machine(), reopened.get_trigger_at(0)->get_state_machine());
  // One trigger object and one state machine under the root.
  ASSERT_EQ(root->m_children.size(), 2u);
  auto* flow = as_test(reopened.get_trigger_at(0)->get_state_machine());
  EXPECT_EQ(flow->m_kind, KRN_TREE_CHILD_STATE_MACHINE);
  EXPECT_EQ(flow->m_attributes, m_flow->m_attributes);
  // Each object hears its attributes before its children are created, depth first.
  std::vector<std::string> expected = {
      "create_child_object 0",                                                                        // the condition
      "create_child_object 0", "read_attribute type", "read_attribute x",                             // output block
      "create_child_object 0", "read_attribute type", "read_attribute node", "read_attribute quote",  // its input
      "create_child_object 0", "read_attribute type", "read_attribute value"};                        // the loose block
  EXPECT_NE(std::search(calls.begin(), calls.end(), expected.begin(), expected.end()), calls.end());
}

TEST_F(TREE_PROTOCOL_TEST, commit_asks_each_advanced_level_for_its_equation)
{
  m_calls.clear();
  // SetUp leaves m_equation empty, so the commit fails. The message counts levels from one, so
  // index 1 is reported as "level 2".
  EXPECT_FALSE(m_session->commit_session()) << "an empty equation is an incomplete condition";
  EXPECT_NE(m_session->get_last_error().find("level 2"), std::string::npos) << m_session->get_last_error();
  m_condition->m_equation = "('n0' == 1'b1)";
  // Discards the calls of the failed commit; otherwise the counts of one below could include its
  // requests.
  m_calls.clear();
  ASSERT_TRUE(m_session->commit_session()) << m_session->get_last_error();
  // The one shared object is asked twice, once for each view, because the normal and power-up
  // triggers each need their own equation.
  EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "get_equation 2"), 1);
  EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "get_equation 2 power-up"), 1);
  KRN_DATA_TRIGGER* stored = trigger()->get_data_trigger();
  ASSERT_NE(stored, nullptr);
  EXPECT_STREQ(stored->get_advanced_trigger_expression(1, false), "('n0' == 1'b1)");
  uint32_t crc = stored->get_crc_value(0);
  // Both flags start as true, so the false results prove that the call wrote them.
  bool full = true, reroute = true;
  m_session->check_instance_compilation_type_at(0, &full, &reroute);
  EXPECT_FALSE(full);
  EXPECT_FALSE(reroute);
  trigger()->set_condition(0, 0, KRN_COND_HIGH);
  m_session->check_instance_compilation_type_at(0, &full, &reroute);
  EXPECT_TRUE(reroute) << "the trigger no longer matches its compiled form";
  ASSERT_TRUE(m_session->commit_session());
  // The data trigger is fetched again instead of reusing the earlier pointer, so the check holds
  // even if the commit replaced it. The old checksum was copied by value for the same reason.
  EXPECT_NE(trigger()->get_data_trigger()->get_crc_value(0), crc);
}

TEST_F(TREE_PROTOCOL_TEST, duplicate_to_the_other_view_copies_through_the_objects)
{
  trigger()->set_condition(0, 0, KRN_COND_FALLING_EDGE);
  m_calls.clear();
  ASSERT_TRUE(m_session->duplicate_trigger_to_other(0));
  // Comparing the whole log shows that the copy is a single request to the object, with no walk
  // over attributes or children. The entry names the destination view.
  EXPECT_EQ(m_calls, (std::vector<std::string>{"duplicate_trigger to power-up"}));
  EXPECT_EQ(m_session->get_trigger_at(1)->get_condition(0, 0), KRN_COND_FALLING_EDGE);
  m_calls.clear();
  ASSERT_TRUE(m_session->duplicate_trigger_to_other(1));
  EXPECT_EQ(m_calls, (std::vector<std::string>{"duplicate_trigger to normal"}));
}

TEST_F(TREE_PROTOCOL_TEST, closing_releases_objects_through_the_root_before_it_goes)
{
  int alive_before = m_alive;
  // At least the condition and the state machine must be alive, or the final count would prove
  // little.
  EXPECT_GE(alive_before, 2);
  m_session->close_session();
  // The trigger object went through delete_child_object; the state machine stays with the root.
  EXPECT_NE(std::find(m_calls.begin(), m_calls.end(), "delete_child_object"), m_calls.end());
  m_session.reset();  // deletes the root and whatever it still holds
  // The count ends at -1 and not 0 because destroying the root lowers it, although creating the
  // root never raised it.
  EXPECT_EQ(m_alive, -1) << "every child is gone, and the root too";
}

TEST_F(TREE_PROTOCOL_TEST, a_data_session_that_stays_open_keeps_the_stored_form)
{
  ASSERT_TRUE(m_session->save_session(m_path.c_str()));
  std::string error;
  KRN_DATA_SESSION* data = KRN_DATA_MANAGER::get_data_repository_manager()->open_session(m_path.c_str(), &error);
  ASSERT_NE(data, nullptr) << error;
  // Taken as text now, so the later comparison does not depend on the original objects.
  std::string expected = shape(m_condition);
  {
    // The inner scope destroys this session and its root before the next one opens the same data.
    KRN_TX_SESSION adopted(new TEST_TREE_OBJECT, true);
    ASSERT_TRUE(adopted.open_session(data));
    ASSERT_NE(adopted.get_trigger_at(0)->get_advanced_trigger_object(1), nullptr);
  }
  // The editing session and its root are gone; the data session still holds the condition.
  KRN_TX_SESSION again(new TEST_TREE_OBJECT, true);
  ASSERT_TRUE(again.open_session(data));
  EXPECT_EQ(shape(as_test(again.get_trigger_at(0)->get_advanced_trigger_object(1))), expected);
  // This session object lives until the end of the test, so it has to let go of the data before
  // the manager closes it on the next line.
  again.close_session();
  KRN_DATA_MANAGER::get_data_repository_manager()->close_session(data);
}
