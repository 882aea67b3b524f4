// Undo steps of an instance.
#include "kernov_fixture.h"

#include <functional>
#include <optional>
#include <set>

namespace
{
// Everything a step restores, and the views the session lists.
struct SNAPSHOT
{
  // Held by value, so the edits that follow cannot reach into a snapshot taken earlier.
  KRN_SIGNAL_SET_SETUP signals;
  KRN_TRIGGER_SETUP trigger;
  // Empty when the trigger has no power-up trigger, so its appearing or vanishing counts as a
  // difference too.
  std::optional<KRN_TRIGGER_SETUP> power_up;
  // Kept apart from the setup: a step that only flips the switch still has to show as a change and
  // has to come back.
  bool power_up_enabled;
  // The number of instances the session lists. It catches an undo that restores the setups but
  // leaves the list of views as the edit made it.
  int views;
  bool operator==(const SNAPSHOT& o) const
  {
    return signals == o.signals && trigger == o.trigger && power_up == o.power_up &&
           power_up_enabled == o.power_up_enabled && views == o.views;
  }
};
}  // namespace

class UNDO_TEST : public KERNOV_TEST
{
protected:
  SNAPSHOT snapshot()
  {
    KRN_DATA_TRIGGER* t = trigger()->data_trigger();
    KRN_DATA_TRIGGER* p = t->get_power_up_trigger();
    // The order follows the fields of SNAPSHOT, as this is aggregate initialization. The power-up
    // pointer is tested before its setup is read.
    return {signal_set()->data_signal_set()->setup(), t->setup(),
            p ? std::optional<KRN_TRIGGER_SETUP>(p->setup()) : std::nullopt, t->is_power_up_enabled(),
            m_session->get_num_instances()};
  }
  // Runs an edit as one step.
  template <class F>
  void step(F edit)
  {
    // An ASSERT that fails inside the edit returns from the edit alone, so end_action() still runs
    // and the depth is balanced for the next step.
    instance()->begin_action();
    edit();
    instance()->end_action();
  }
};

TEST_F(UNDO_TEST, every_structural_edit_undoes_and_redoes_exactly)
{
  add_nodes(5);
  // Grouped before clear_undo(), so the group belongs to the starting state and is not itself a
  // step to undo.
  ASSERT_TRUE(trigger()->group_node(1, 2, 0));
  instance()->clear_undo();

  // The order matters: node indexes in an edit refer to the rows as the edits before it left them.
  // A new edit in the middle can shift the indexes of those after it.
  std::vector<std::function<void()>> edits = {
      [&] { trigger()->insert_node("new", 0, KRN_TAP_POST_FITTING, false, 2); },
      [&] { signal_set()->delete_nodes(0, 1); },
      [&] { trigger()->move_before_node(3, 4, 0, false); },
      [&] { trigger()->group_node(0, 1, 3); },
      [&] { trigger()->ungroup_node(3); },
      [&]
      {
        trigger()->set_condition(1, 0, KRN_COND_EITHER_EDGE);
        trigger()->set_trigger_level_count(4);
      },
      [&] { signal_set()->copy_before_node(0, 2, 0, false); },
      [&]
      {
        trigger()->set_node_alias(0, "a");
        signal_set()->set_clock_name("clk");
      },
      // The power-up trigger: switched on (a copy of the trigger), edited,
      // given the trigger's setup again, switched off.
      [&] { ASSERT_TRUE(m_session->set_power_up_trigger_mode(0, true)); },
      [&] { ASSERT_TRUE(instance()->get_power_up_trigger()->set_condition(0, 0, KRN_COND_LOW)); },
      [&]
      {
        trigger()->set_condition(1, 0, KRN_COND_FALLING_EDGE);
        ASSERT_TRUE(m_session->duplicate_trigger_to_other(0));
      },
      [&] { ASSERT_TRUE(m_session->set_power_up_trigger_mode(0, false)); },
  };
  // states[0] is the start and states[k] the state after edit k, so the 12 edits give 13
  // snapshots.
  std::vector<SNAPSHOT> states{snapshot()};
  for (auto& e : edits)
  {
    step(e);
    states.push_back(snapshot());
    // An edit without effect would record no step, and each undo below would then land one state
    // too early.
    ASSERT_FALSE(states.back() == states[states.size() - 2]) << "edit " << states.size() - 1 << " changed nothing";
  }
  // Undoing edit k must give states[k - 1]. Counting from size() down to 1 keeps the unsigned
  // index from wrapping below zero.
  for (size_t k = edits.size(); k > 0; --k)
  {
    ASSERT_TRUE(instance()->undo());
    ASSERT_TRUE(snapshot() == states[k - 1]) << "undo of edit " << k;
    // The two lists stay consistent: the same wires, each once or more in both.
    std::set<int> in_signals, in_trigger;
    // Group rows are skipped, since only node rows stand for a wire. Sets drop order and repeats,
    // because the two lists may order their nodes differently and a copied node lists its wire
    // twice.
    for (const auto& r : signal_set()->data_signal_set()->setup().rows)
      if (!r.group)
        in_signals.insert(r.wire);
    for (const auto& r : trigger()->data_trigger()->setup().rows)
      if (!r.group)
        in_trigger.insert(r.wire);
    ASSERT_EQ(in_signals, in_trigger);
  }
  // Nothing is left after as many undos as edits, so each edit made exactly one step, also those
  // that call two setters.
  EXPECT_FALSE(instance()->undo());
  for (size_t k = 1; k <= edits.size(); ++k)
  {
    ASSERT_TRUE(instance()->redo());
    ASSERT_TRUE(snapshot() == states[k]) << "redo of edit " << k;
  }
  EXPECT_FALSE(instance()->redo());
}

TEST_F(UNDO_TEST, nested_steps_make_one_and_empty_steps_none)
{
  add_nodes(2);
  instance()->clear_undo();
  instance()->begin_action();
  trigger()->set_condition(0, 0, KRN_COND_HIGH);
  instance()->begin_action();
  trigger()->set_condition(1, 0, KRN_COND_LOW);
  instance()->end_action();
  // The depth went from 2 to 1 here; the step is recorded only when the outer end brings it to 0.
  EXPECT_FALSE(instance()->is_undo_available()) << "the inner end closes nothing";
  EXPECT_FALSE(instance()->undo()) << "no undo while a step is open";
  instance()->end_action();
  ASSERT_TRUE(instance()->is_undo_available());
  ASSERT_TRUE(instance()->undo());
  // One undo takes back both conditions, the one set in the outer step and the one set in the
  // inner step.
  EXPECT_EQ(trigger()->get_condition(0, 0), KRN_COND_DISABLED);
  EXPECT_EQ(trigger()->get_condition(1, 0), KRN_COND_DISABLED);
  EXPECT_FALSE(instance()->is_undo_available());

  // The undo above left one step to redo. This step changes nothing, so it must neither be
  // recorded nor cost that redo.
  step([&] { trigger()->set_condition(0, 0, KRN_COND_DISABLED); });  // same value: no change
  EXPECT_FALSE(instance()->is_undo_available());
  EXPECT_TRUE(instance()->is_redo_available()) << "an empty step keeps the redo history";
  step([&] { trigger()->set_condition(0, 0, KRN_COND_RISING_EDGE); });
  EXPECT_FALSE(instance()->is_redo_available()) << "a new step drops redo";
  instance()->end_action();  // unbalanced end is ignored
  EXPECT_EQ(instance()->get_action_depth(), 0);
}

TEST_F(UNDO_TEST, modified_follows_the_saved_state_and_listeners_are_told)
{
  add_nodes(1);
  // Marks the state with one node as the saved one; the modified flag is measured against it from
  // here on.
  m_session->clear_modified();
  EXPECT_FALSE(m_session->is_modified());
  std::vector<bool> told;
  int id = instance()->add_undo_listener(
      [&](KRN_TX_INSTANCE* i, bool redo)
      {
        EXPECT_EQ(i, instance());
        told.push_back(redo);
      });
  step([&] { trigger()->set_condition(0, 0, KRN_COND_HIGH); });
  EXPECT_TRUE(m_session->is_modified());
  ASSERT_TRUE(instance()->undo());
  EXPECT_FALSE(m_session->is_modified()) << "back at the saved state";
  ASSERT_TRUE(instance()->redo());
  EXPECT_TRUE(m_session->is_modified());
  // One call for each move: false for the undo, true for the redo.
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
  instance()->remove_undo_listener(id);
  ASSERT_TRUE(instance()->undo());
  // The third move comes after the listener was removed, so the count stays at 2.
  EXPECT_EQ(told.size(), 2u);
}

TEST_F(UNDO_TEST, the_step_limit_drops_the_oldest)
{
  add_nodes(1);
  instance()->clear_undo();
  instance()->set_max_undo_steps(3);
  // Five steps set the values 1 to 5 with room for three. Steps 1 and 2 drop out, and undoing 5, 4
  // and 3 ends at 2, the value before step 3.
  for (int c = 1; c <= 5; ++c)
    step([&] { trigger()->set_condition(0, 0, c); });
  int undone = 0;
  while (instance()->undo())
    ++undone;
  EXPECT_EQ(undone, 3);
  EXPECT_EQ(trigger()->get_condition(0, 0), 2);
}

TEST_F(UNDO_TEST, editor_objects_live_while_a_step_refers_to_them)
{
  ASSERT_TRUE(trigger()->set_trigger_level_count(2));
  ASSERT_TRUE(trigger()->set_trigger_level_type(1, KRN_LTYPE_ADVANCED));
  KRN_TX_TREE_OBJECT* object = trigger()->get_advanced_trigger_object(1, true);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(m_root->m_children.size(), 1u);
  instance()->clear_undo();

  step([&] { trigger()->set_trigger_level_count(1); });  // the level and its object leave the trigger
  EXPECT_EQ(m_root->m_children.size(), 1u) << "the undo step still refers to the object";
  ASSERT_TRUE(instance()->undo());
  EXPECT_EQ(trigger()->get_advanced_trigger_object(1), object) << "the same object comes back";
  // The redo takes the object out of the trigger again, so the undo step holds the last reference.
  // Without it the trigger would still hold the object and clear_undo() would release nothing.
  ASSERT_TRUE(instance()->redo());
  instance()->clear_undo();
  EXPECT_EQ(m_root->m_children.size(), 0u) << "released through the root once nothing refers to it";
}

TEST_F(UNDO_TEST, switching_the_active_trigger_clears_the_steps)
{
  add_nodes(1);
  step([&] { trigger()->set_condition(0, 0, KRN_COND_HIGH); });
  KRN_DATA_SIGNAL_SET* ss = signal_set()->data_signal_set();
  // Made directly in the data layer, outside a step; only set_active() below makes the session
  // switch to it.
  KRN_DATA_TRIGGER* other = ss->create_trigger("second");
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(m_session->set_active(0, nullptr, "second", nullptr));
  EXPECT_FALSE(instance()->is_undo_available());
  EXPECT_EQ(trigger()->get_node_count(), 1) << "a new trigger lists the signal set's nodes";
  EXPECT_EQ(trigger()->get_condition(0, 0), KRN_COND_DISABLED);
  EXPECT_FALSE(m_session->set_active(0, nullptr, "missing", nullptr));
}

// A step that keeps the session's mnemonic tables before it changes them
// undoes and redoes them; one that does not keep them leaves them alone.
TEST_F(UNDO_TEST, a_step_that_keeps_the_mnemonic_tables_brings_them_back)
{
  KRN_DATA_MNEMONICS* mnemonics = m_session->get_data_session()->get_mnemonics();
  KRN_DATA_MNEMONICS_TABLE* opcodes = mnemonics->create_table("opcodes", 2);
  ASSERT_NE(opcodes, nullptr);
  ASSERT_TRUE(opcodes->add_entry("NOP", "00"));
  m_session->clear_modified();
  instance()->clear_undo();
  // A copy of the content, since the step below changes the same tables object in place.
  const KRN_DATA_MNEMONICS before = *mnemonics;
  EXPECT_FALSE(instance()->keep_mnemonics_for_undo()) << "outside a step";

  step(
      [&]
      {
        ASSERT_TRUE(instance()->keep_mnemonics_for_undo());
        ASSERT_TRUE(instance()->keep_mnemonics_for_undo()) << "kept once, as the step began";
        mnemonics->clear();
        ASSERT_NE(mnemonics->create_table("states", 1), nullptr);
      });
  EXPECT_TRUE(m_session->is_modified());
  const KRN_DATA_MNEMONICS after = *mnemonics;
  ASSERT_TRUE(instance()->undo());
  EXPECT_TRUE(*mnemonics == before);
  EXPECT_FALSE(m_session->is_modified());
  ASSERT_TRUE(instance()->redo());
  EXPECT_TRUE(*mnemonics == after);
  EXPECT_TRUE(m_session->is_modified());

  // A later step of other edits leaves the tables as they are.
  add_nodes(1);
  step([&] { trigger()->set_condition(0, 0, KRN_COND_HIGH); });
  // Made after the step and outside any step. The step did not keep the tables, so its undo has no
  // older copy to put back over this one.
  ASSERT_TRUE(mnemonics->create_table("late", 3));
  ASSERT_TRUE(instance()->undo());
  EXPECT_NE(mnemonics->find_table("late"), nullptr);
}
