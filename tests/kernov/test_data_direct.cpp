// A setup a host builds on the data objects directly, without the editing
// layer's undo steps: wires, levels and their equations, the compiled trees
// of the advanced levels, and the objects an editing session makes from an
// equation given as text.
#include "kernov_fixture.h"

#include <kernov/krn_data.h>

#include <fevlan/fvn_advanced_trigger_factory.h>

#include <algorithm>

namespace
{

// The pieces of one setup as plain pointers. The struct frees nothing, so copying it or letting it
// go out of scope leaves the data objects as they are.
struct DIRECT_SETUP
{
  KRN_DATA_SESSION* m_session;
  KRN_DATA_INSTANCE* m_instance;
  KRN_DATA_SIGNAL_SET* m_signal_set;
  KRN_DATA_TRIGGER* m_trigger;
};

// Makes a session in the data repository with one instance, and picks up the signal set and
// trigger that are active in it from the start. Each test passes a name of its own.
DIRECT_SETUP make_setup(const char* name)
{
  DIRECT_SETUP d;
  d.m_session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session(name);
  d.m_instance = d.m_session->create_trovik_instance(nullptr);
  d.m_signal_set = d.m_instance->get_active_signal_set();
  d.m_trigger = d.m_instance->get_active_trigger();
  return d;
}

}  // namespace

TEST(KRN_DATA_DIRECT, wires_join_the_signal_set_and_every_trigger)
{
  DIRECT_SETUP d = make_setup("direct wires");
  // Made before any wire exists, so the loop below can show that appended wires reach a trigger
  // that is not the active one as well.
  KRN_DATA_TRIGGER* second = d.m_signal_set->create_trigger("second", true);
  ASSERT_NE(second, nullptr);
  // One wire of each capture kind: a for data and trigger, b for trigger only, c for data only.
  const int a = d.m_signal_set->create_wire("acq_trigger_in[0]", KRN_CTYPE_DATA_AND_TRIGGER, KRN_TAP_PRE_SYNTHESIS);
  const int b = d.m_signal_set->create_wire("acq_trigger_in[1]", KRN_CTYPE_TRIGGER, KRN_TAP_PRE_SYNTHESIS);
  const int c = d.m_signal_set->create_wire("acq_trigger_in[2]", KRN_CTYPE_DATA, KRN_TAP_POST_FITTING);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  EXPECT_TRUE(d.m_signal_set->append(a, true));
  EXPECT_TRUE(d.m_signal_set->append(b, true));
  EXPECT_TRUE(d.m_signal_set->append(c, false));
  // Data bits count the captured wires only.
  EXPECT_EQ(d.m_signal_set->find_wire(a)->data_index, 0);
  // Wire b is not captured and gets no data bit, so c, though third in the list, takes bit 1 and
  // not 2.
  EXPECT_EQ(d.m_signal_set->find_wire(b)->data_index, -1);
  EXPECT_EQ(d.m_signal_set->find_wire(c)->data_index, 1);
  EXPECT_EQ(d.m_signal_set->setup().rows.size(), 3u);
  for (KRN_DATA_TRIGGER* t : {d.m_trigger, second})
  {
    // Of the three rows in the signal set only a and b arrive in the triggers; c is data only.
    EXPECT_EQ(t->setup().rows.size(), 2u);
    EXPECT_EQ(t->setup().wires.count(a), 1u);
    EXPECT_EQ(t->setup().wires.count(c), 0u);
  }

  // Refused: a name taken, no name, capture or tap kinds that are none, a wire that is none or listed.
  EXPECT_EQ(d.m_signal_set->create_wire("acq_trigger_in[0]", KRN_CTYPE_DATA, KRN_TAP_PRE_SYNTHESIS), -1);
  EXPECT_EQ(d.m_signal_set->create_wire("", KRN_CTYPE_DATA, KRN_TAP_PRE_SYNTHESIS), -1);
  EXPECT_EQ(d.m_signal_set->create_wire("x", 4, KRN_TAP_PRE_SYNTHESIS), -1);
  EXPECT_EQ(d.m_signal_set->create_wire("x", KRN_CTYPE_DATA, 1), -1);
  EXPECT_FALSE(d.m_signal_set->append(a, true));
  EXPECT_FALSE(d.m_signal_set->append(99, true));
  // The refused appends left no row behind.
  EXPECT_EQ(d.m_signal_set->setup().rows.size(), 3u);
}

TEST(KRN_DATA_DIRECT, settings_outside_their_range_change_nothing)
{
  DIRECT_SETUP d = make_setup("direct settings");
  KRN_DATA_SIGNAL_SET* s = d.m_signal_set;
  EXPECT_TRUE(s->set_sample_depth(4096));
  // 100 lies far below the maximum and is still refused, so the upper bound is not the only rule
  // for a depth. The read-back below shows that neither refusal disturbed the 4096.
  EXPECT_FALSE(s->set_sample_depth(100));
  EXPECT_FALSE(s->set_sample_depth(KRN_MAX_SAMPLE_DEPTH * 2));
  EXPECT_EQ(s->get_sample_depth(), 4096);
  EXPECT_TRUE(s->set_duvessa_ram_type(KRN_RAM_LARGE));
  EXPECT_FALSE(s->set_duvessa_ram_type(4));
  EXPECT_EQ(s->setup().ram_type, KRN_RAM_LARGE);
  EXPECT_TRUE(s->set_plenwick_data_node_size(12));
  // Zero is a valid node count; the refusals start at -1 and at one past KRN_MAX_NODES. The 12 and
  // the 0 are read back through the editing layer at the end of the test.
  EXPECT_TRUE(s->set_plenwick_trigger_node_size(0));
  EXPECT_FALSE(s->set_plenwick_trigger_node_size(-1));
  EXPECT_FALSE(s->set_plenwick_data_node_size(KRN_MAX_NODES + 1));

  KRN_DATA_TRIGGER* t = d.m_trigger;
  EXPECT_TRUE(t->set_segment_size(64));
  EXPECT_FALSE(t->set_segment_size(-1));
  EXPECT_TRUE(t->set_trigger_type(1));
  EXPECT_FALSE(t->set_trigger_type(2));
  EXPECT_EQ(t->setup().segment_size, 64);
  EXPECT_TRUE(t->setup().segmented);
  EXPECT_TRUE(t->set_storage_qualifier_type(KRN_SQTYPE_INPUT_PORT));
  EXPECT_FALSE(t->set_storage_qualifier_type(KRN_SQTYPE_INVALID_TYPE));
  EXPECT_EQ(t->setup().storage_qualifier_type, KRN_SQTYPE_INPUT_PORT);

  // A trigger starts with one level and takes ten at most.
  EXPECT_EQ(t->get_trigger_level_count(), 1);
  // The loop variable is the level count each append should reach. It starts at 2 because the
  // first level is already there, so nine appends fill the trigger.
  for (int i = 2; i <= KRN_MAX_TRIGGER_LEVELS; ++i)
    EXPECT_TRUE(t->append_new_level());
  EXPECT_FALSE(t->append_new_level());
  EXPECT_EQ(t->get_trigger_level_count(), KRN_MAX_TRIGGER_LEVELS);
  // Levels are numbered from 0, so the maximum count used as an index is the first one past the
  // end.
  EXPECT_FALSE(t->set_trigger_level_cond_expr_type(KRN_MAX_TRIGGER_LEVELS, false));
  EXPECT_FALSE(t->set_advanced_trigger_expression(KRN_MAX_TRIGGER_LEVELS, "'a'"));
  EXPECT_FALSE(t->set_advanced_trigger_expression(-4, "'a'"));

  // The editing layer reads the counts the wizard fixed.
  KRN_TX_SESSION tx(new TEST_TREE_OBJECT, true);
  // Opens the data session built above instead of creating one, so the counts read next can only
  // come from what was set directly on the signal set.
  ASSERT_TRUE(tx.open_session(d.m_session));
  EXPECT_EQ(tx.get_signal_set_at(0)->get_plenwick_data_nodes_allocated(), 12);
  EXPECT_EQ(tx.get_signal_set_at(0)->get_plenwick_trigger_nodes_allocated(), 0);
}

TEST(KRN_DATA_DIRECT, finalize_compiles_each_advanced_level_into_its_tree)
{
  DIRECT_SETUP d = make_setup("direct finalize");
  KRN_DATA_TRIGGER* t = d.m_trigger;
  // Four appends on top of the initial level give levels 0 to 4.
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(t->append_new_level());
  // Level 0 basic, 1 and 3 advanced with equations, 2 advanced with a broken one, 4 advanced without one.
  for (int level : {1, 2, 3, 4})
    ASSERT_TRUE(t->set_trigger_level_cond_expr_type(level, false));
  ASSERT_TRUE(t->set_advanced_trigger_expression(1, "and('a',!'b')"));
  // The setter takes text that does not parse and still returns true. The fault is reported only
  // by finalize_triggers.
  ASSERT_TRUE(t->set_advanced_trigger_expression(2, "and('a',"));
  ASSERT_TRUE(t->set_advanced_trigger_expression(3, "(compare({'a','b'},==,3,cc,uc))#2"));
  EXPECT_EQ(t->get_advanced_trigger_factory(1), nullptr);  // before the first call

  std::string error;
  EXPECT_FALSE(t->finalize_triggers(&error));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the exact character open. The message counts levels from 1: index 2 is reported as
  // level 3.
  EXPECT_EQ(error.rfind("trigger level 3: at character ", 0), 0u) << error;
  EXPECT_EQ(t->get_advanced_trigger_factory(0), nullptr);
  ASSERT_NE(t->get_advanced_trigger_factory(1), nullptr);
  ASSERT_NE(t->get_advanced_trigger_factory(1)->get_root(), nullptr);
  EXPECT_EQ(t->get_advanced_trigger_factory(2), nullptr);
  // The broken level 2 does not stop the work: level 3 behind it is compiled in the same call that
  // returns false.
  ASSERT_NE(t->get_advanced_trigger_factory(3), nullptr);
  EXPECT_EQ(t->get_advanced_trigger_factory(3)->get_root()->get_pipeline_latency(), 3);
  // An advanced level without an equation gets no tree, just like a basic one, and an index
  // outside the levels answers null as well.
  EXPECT_EQ(t->get_advanced_trigger_factory(4), nullptr);
  EXPECT_EQ(t->get_advanced_trigger_factory(-1), nullptr);
  EXPECT_EQ(t->get_advanced_trigger_factory(KRN_MAX_TRIGGER_LEVELS), nullptr);

  // Level 2 gets an equation that parses and level 4 goes back to basic, so every level that is
  // still advanced can now be compiled.
  ASSERT_TRUE(t->set_advanced_trigger_expression(2, "'b'"));
  ASSERT_TRUE(t->set_trigger_level_cond_expr_type(4, true));
  EXPECT_EQ(t->setup().levels[4].type, KRN_LTYPE_BASIC_AND);
  // Emptied so that the old message cannot linger and fail the check that a successful call leaves
  // no error text.
  error.clear();
  EXPECT_TRUE(t->finalize_triggers(&error)) << error;
  EXPECT_TRUE(error.empty());
  // The second call compiles the level that had no tree after the first one.
  EXPECT_NE(t->get_advanced_trigger_factory(2), nullptr);
  EXPECT_EQ(t->get_advanced_trigger_factory(4), nullptr);
  EXPECT_TRUE(t->is_trigger_level_basic_condition(4));
  EXPECT_FALSE(t->is_trigger_level_basic_condition(2));
}

TEST(KRN_DATA_DIRECT, an_equation_given_as_text_gets_its_objects_when_a_session_opens_it)
{
  DIRECT_SETUP d = make_setup("direct objects");
  KRN_DATA_TRIGGER* t = d.m_trigger;
  ASSERT_TRUE(t->append_new_level());
  ASSERT_TRUE(t->append_new_level());
  for (int level : {1, 2})
    ASSERT_TRUE(t->set_trigger_level_cond_expr_type(level, false));
  ASSERT_TRUE(t->set_advanced_trigger_expression(1, "and('a',!'b')"));
  // The closing parenthesis is missing. The text is stored all the same, which lets the test open
  // a session on a level whose equation cannot be read.
  ASSERT_TRUE(t->set_advanced_trigger_expression(2, "and('a'"));

  // Declared before the session so that it outlives it; the tree objects write to this log through
  // a pointer.
  std::vector<std::string> calls;
  KRN_TX_SESSION tx(new TEST_TREE_OBJECT(&calls), true);
  ASSERT_TRUE(tx.open_session(d.m_session));
  // The condition, its result block, and the result builds the blocks from the compiled tree.
  EXPECT_EQ(calls, (std::vector<std::string>{"create_child_object 0", "create_child_object 0", "generate_tree"}));
  KRN_TX_TRIGGER* trigger = tx.get_trigger_at(0);
  EXPECT_NE(trigger->get_advanced_trigger_object(1), nullptr);
  // An equation that does not read gets no objects; the level stays advanced with its text.
  EXPECT_EQ(trigger->get_advanced_trigger_object(2), nullptr);
  // A missing object therefore does not mean a basic level. Code that walks the levels has to look
  // at the type and the object separately.
  EXPECT_EQ(trigger->get_trigger_level_type(2), KRN_LTYPE_ADVANCED);
  EXPECT_STREQ(trigger->get_advanced_trigger_expression(2), "and('a'");
}
