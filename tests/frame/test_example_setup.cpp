// The shipped examples: the setup examples/counter.tvk taps the example
// design (examples/design), triggers when its state machine enters DONE, and
// holds one capture of it; examples/counter_flow.tvk triggers with a
// state-based flow on the state machine's third RUN phase;
// examples/counter_states.tvk leaves the state machine to the state machine
// dialog. Each capture is what the simulated analyzer makes
// of the setup, the project and the design's dump, and every sample of it is
// what the design does, worked out here from its test bench's rules.
#include <wexa_counter_design.h>
#include <wexa_test_support.h>

#include <example_capture.h>

#include <advanced_trigger/wexa_tree_objects.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_flow.h>
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>
#include <nebrix/nbx_compatibility.h>
#include <tirvol/trv_manager.h>

#include <vector>

namespace
{

using wexa_test::DESIGN_SAMPLE;
using wexa_test::design_samples;

int value(const KRN_DATA_LOG* log, int first_bit, int bits, int sample)
{
  return wexa_test::sample_value(log, first_bit, bits, sample);
}

class EXAMPLE_SETUP : public ::testing::Test
{
protected:
  void SetUp() override { open("counter.tvk"); }
  void open(const char* file)
  {
    QString project_error;
    ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(WEXA_EXAMPLES_DIR "/design/counter.project", &project_error))
        << project_error.toStdString();
    std::string error;
    std::unique_ptr<KRN_DATA_SESSION> read =
        KRN_SETUP_FILE::read_file((std::string(WEXA_EXAMPLES_DIR "/") + file).c_str(), &error);
    ASSERT_NE(read, nullptr) << error;
    m_session = KRN_DATA_MANAGER::get_data_repository_manager()->adopt(std::move(read));
    ASSERT_EQ(m_session->get_num_instances(), 1);
    m_trigger = m_session->get_instance_at(0)->get_active_trigger();
    ASSERT_NE(m_trigger, nullptr);
  }
  // The stored capture and a fresh one of the session agree, and the session
  // is the one the tool makes.
  void expect_fresh_capture_and_setup(const KRN_DATA_SESSION* made, const char* compiled_line)
  {
    const KRN_DATA_LOG* stored = m_trigger->get_active_log();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(nbx_tvk_check_compatibility(stored, true));  // the project's compiled design is this setup
    std::string error;
    const KRN_DATA_LOG* fresh = wexa_capture_example(m_session, &error);
    ASSERT_NE(fresh, nullptr) << error;
    EXPECT_EQ(fresh->get_data_trigger_position(), stored->get_data_trigger_position());
    ASSERT_EQ(fresh->get_data_sample_depth(), stored->get_data_sample_depth());
    ASSERT_EQ(fresh->get_data_width(), stored->get_data_width());
    for (int bit = 0; bit < fresh->get_data_width(); ++bit)
      for (int s = 0; s < fresh->get_data_sample_depth(); ++s)
        ASSERT_EQ(fresh->get_bit(bit, s), stored->get_bit(bit, s)) << "bit " << bit << " sample " << s;
    EXPECT_EQ(fresh->get_state_value(), stored->get_state_value());
    ASSERT_EQ(fresh->get_number_flags(), stored->get_number_flags());
    for (int f = 0; f < fresh->get_number_flags(); ++f)
      EXPECT_EQ(fresh->get_flag_value(f), stored->get_flag_value(f));
    ASSERT_EQ(fresh->get_number_counters(), stored->get_number_counters());
    for (int c = 0; c < fresh->get_number_counters(); ++c)
      EXPECT_EQ(fresh->get_counter_value(c), stored->get_counter_value(c));
    // The flow's text is compared as text, the rest of the trigger as it stands.
    KRN_TRIGGER_SETUP made_trigger = made->get_instance_at(0)->get_active_trigger()->setup();
    KRN_TRIGGER_SETUP read_trigger = m_trigger->setup();
    EXPECT_EQ(krn_flow_text(made_trigger), krn_flow_text(read_trigger));
    made_trigger.state_machine_pending.reset();
    read_trigger.state_machine_pending.reset();
    EXPECT_TRUE(made_trigger == read_trigger);
    EXPECT_TRUE(made->get_instance_at(0)->get_active_signal_set()->setup() ==
                m_session->get_instance_at(0)->get_active_signal_set()->setup());
    EXPECT_EQ(wexa_example_compiled_line(made), compiled_line);
  }
  KRN_DATA_SESSION* m_session = nullptr;
  KRN_DATA_TRIGGER* m_trigger = nullptr;
};

TEST_F(EXAMPLE_SETUP, its_capture_holds_what_the_design_does_around_the_trigger)
{
  EXPECT_STREQ(m_session->get_instance_at(0)->get_name(), "counter");
  const KRN_DATA_LOG* log = m_trigger->get_active_log();
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->is_data_available(false));
  ASSERT_EQ(log->get_data_width(), 13);  // reset, enable, count[0..7], state[0..1], done
  ASSERT_EQ(log->get_data_sample_depth(), 64);
  ASSERT_EQ(log->get_data_trigger_position(), 32);  // center

  // The trigger: the first edge at which done rises.
  const std::vector<DESIGN_SAMPLE> design = design_samples(1200);
  int trigger = -1;
  for (int k = 1; k < static_cast<int>(design.size()) && trigger < 0; ++k)
    if (design[static_cast<std::size_t>(k)].m_done && !design[static_cast<std::size_t>(k) - 1].m_done)
      trigger = k;
  ASSERT_GE(trigger, 32);
  for (int row = 0; row < 64; ++row)
  {
    SCOPED_TRACE(row);
    const DESIGN_SAMPLE& d = design[static_cast<std::size_t>(trigger - 32 + row)];
    EXPECT_TRUE(log->is_bit_valid(row));
    EXPECT_EQ(log->get_bit(0, row), d.m_reset);
    EXPECT_EQ(log->get_bit(1, row), d.m_enable);
    EXPECT_EQ(value(log, 2, 8, row), d.m_count);
    EXPECT_EQ(value(log, 10, 2, row), d.m_state);
    EXPECT_EQ(log->get_bit(12, row), d.m_done);
    EXPECT_NE(log->get_connection_status(row % 13), 0);
  }
  // Around the trigger the counter wraps: 255 in RUN, then DONE, then IDLE.
  EXPECT_EQ(value(log, 2, 8, 31), 255);
  EXPECT_EQ(value(log, 10, 2, 32), 3);
}

TEST_F(EXAMPLE_SETUP, a_fresh_capture_of_the_setup_on_the_example_project_gives_the_same_log)
{
  expect_fresh_capture_and_setup(wexa_make_example_setup(), "instance = 18000000,BC4B62DA");
}

TEST_F(EXAMPLE_SETUP, the_state_based_flow_triggers_on_the_third_run_phase)
{
  open("counter_flow.tvk");
  EXPECT_STREQ(m_session->get_instance_at(0)->get_name(), "counter_flow");
  EXPECT_EQ(m_trigger->setup().flow_type, KRN_FLOW_STATE_BASED);
  const KRN_DATA_LOG* log = m_trigger->get_active_log();
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->is_data_available(false));
  ASSERT_EQ(log->get_data_sample_depth(), 64);
  ASSERT_EQ(log->get_data_trigger_position(), 32);

  // The flow by hand over the design's state sequence. condition1: the
  // machine is not in IDLE; condition2: it enters RUN (bit 0 rises, bit 1 low).
  enum
  {
    WAIT_START,
    COUNT_RUNS,
    TRIGGERED
  };
  const std::vector<DESIGN_SAMPLE> design = design_samples(1200);
  int flow = WAIT_START, c1 = 0, f1 = 0, trigger = -1, runs = 0;
  for (int k = 0; trigger < 0 || k < trigger + 32; ++k)
  {
    ASSERT_LT(k, static_cast<int>(design.size()));
    const int state = design[static_cast<std::size_t>(k)].m_state;
    const int before = k > 0 ? design[static_cast<std::size_t>(k) - 1].m_state : state;
    const bool not_idle = state != 0;
    const bool enters_run = (state & 1) && !(before & 1) && !(state & 2);
    runs += enters_run ? 1 : 0;
    if (flow == WAIT_START && not_idle)
    {
      c1 = (c1 + 1) & 3;
      flow = COUNT_RUNS;
    }
    else if (flow == COUNT_RUNS && enters_run && c1 == 2)
    {
      trigger = k;
      f1 = 1;
      flow = TRIGGERED;
    }
    else if ((flow == COUNT_RUNS || flow == TRIGGERED) && enters_run)
    {
      c1 = (c1 + 1) & 3;
    }
    if (k == trigger)
    {
      EXPECT_EQ(runs, 3) << "the trigger is the third entry into RUN";
    }
  }
  ASSERT_GE(trigger, 32);
  for (int row = 0; row < 64; ++row)
  {
    SCOPED_TRACE(row);
    const DESIGN_SAMPLE& d = design[static_cast<std::size_t>(trigger - 32 + row)];
    EXPECT_TRUE(log->is_bit_valid(row));
    EXPECT_EQ(value(log, 2, 8, row), d.m_count);
    EXPECT_EQ(value(log, 10, 2, row), d.m_state);
    EXPECT_EQ(log->get_bit(1, row), d.m_enable);
  }
  EXPECT_EQ(value(log, 10, 2, 32), 1);  // RUN at the trigger
  EXPECT_EQ(value(log, 10, 2, 31), 2);  // PAUSE just before
  // What the flow held when the capture ended.
  EXPECT_EQ(log->get_state_value(), flow);
  ASSERT_EQ(log->get_number_flags(), 1);
  EXPECT_EQ(log->get_flag_value(0), f1);
  ASSERT_EQ(log->get_number_counters(), 1);
  EXPECT_EQ(log->get_counter_value(0), static_cast<unsigned>(c1));

  expect_fresh_capture_and_setup(wexa_make_flow_example_setup(), "instance = 18000100,AADD0B56");
}

// ---------------------------------------------------------------- the advanced example

// examples/counter_advanced.tvk triggers where the counter is at least F0 while
// state[0] is high, once enable was high on 3 samples in a row.
TEST_F(EXAMPLE_SETUP, the_advanced_condition_triggers_where_it_first_holds)
{
  open("counter_advanced.tvk");
  EXPECT_STREQ(m_session->get_instance_at(0)->get_name(), "counter_advanced");
  ASSERT_EQ(m_trigger->setup().levels.size(), 1u);
  EXPECT_EQ(m_trigger->setup().levels[0].type, KRN_LTYPE_ADVANCED);
  const KRN_DATA_LOG* log = m_trigger->get_active_log();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(nbx_tvk_check_compatibility(log, true));
  ASSERT_EQ(log->get_data_sample_depth(), 64);
  ASSERT_EQ(log->get_data_trigger_position(), 32);

  const std::vector<DESIGN_SAMPLE> design = design_samples(1200);
  int trigger = -1;
  int enable_run = 0;
  bool counted = false;
  for (int k = 0; k < static_cast<int>(design.size()) && trigger < 0; ++k)
  {
    const DESIGN_SAMPLE& d = design[static_cast<std::size_t>(k)];
    enable_run = d.m_enable ? enable_run + 1 : 0;
    counted = counted || enable_run >= 3;
    if (d.m_count >= 0xF0 && (d.m_state & 1) && counted)
      trigger = k;
  }
  ASSERT_GE(trigger, 32);
  for (int row = 0; row < 64; ++row)
  {
    SCOPED_TRACE(row);
    const DESIGN_SAMPLE& d = design[static_cast<std::size_t>(trigger - 32 + row)];
    EXPECT_EQ(value(log, 2, 8, row), d.m_count);
    EXPECT_EQ(value(log, 10, 2, row), d.m_state);
    EXPECT_EQ(log->get_bit(1, row), d.m_enable);
  }
  EXPECT_EQ(value(log, 2, 8, 32), 0xF0);  // in RUN

  // A fresh capture gives the same log, and the tool the same equation.
  std::string error;
  const KRN_DATA_LOG* fresh = wexa_capture_example(m_session, &error);
  ASSERT_NE(fresh, nullptr) << error;
  ASSERT_EQ(fresh->get_data_width(), log->get_data_width());
  for (int bit = 0; bit < fresh->get_data_width(); ++bit)
    for (int s = 0; s < fresh->get_data_sample_depth(); ++s)
      ASSERT_EQ(fresh->get_bit(bit, s), log->get_bit(bit, s)) << "bit " << bit << " sample " << s;
  const std::unique_ptr<KRN_TX_SESSION> made = wexa_make_advanced_example_setup();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->get_data_session()->get_instance_at(0)->get_active_trigger()->setup().levels[0].advanced_expression,
            m_trigger->setup().levels[0].advanced_expression);
  EXPECT_EQ(wexa_example_compiled_line(made->get_data_session()), "instance = 18000200,D13D78A7");
}

TEST(ADVANCED_EXAMPLE, reopened_in_the_editor_its_blocks_give_the_stored_equation)
{
  std::string error;
  const std::unique_ptr<KRN_DATA_SESSION> stored =
      KRN_SETUP_FILE::read_file(WEXA_EXAMPLES_DIR "/counter_advanced.tvk", &error);
  ASSERT_NE(stored, nullptr) << error;
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  ASSERT_TRUE(session.open_session(WEXA_EXAMPLES_DIR "/counter_advanced.tvk")) << session.get_last_error();
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
  auto* condition = dynamic_cast<WEXA_TRIGGER_OBJECT*>(trigger->get_advanced_trigger_object(0, false));
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->get_objects().size(), 16);  // result, and, comparison, bus of 8, value, counter, 2 nodes
  std::string equation;
  ASSERT_TRUE(condition->get_equation(&equation, session.get_data_session()->get_mnemonics(), trigger, 1, false));
  EXPECT_EQ(equation, stored->get_instance_at(0)->get_active_trigger()->setup().levels[0].advanced_expression);
}

TEST_F(EXAMPLE_SETUP, the_state_machine_example_leaves_the_state_machine_to_the_dialog)
{
  open("counter_states.tvk");
  EXPECT_STREQ(m_session->get_instance_at(0)->get_name(), "counter_states");
  for (const KRN_WIRE& wire : m_session->get_instance_at(0)->get_active_signal_set()->setup().wires)
    EXPECT_EQ(wire.name.rfind("dut|state", 0), std::string::npos) << wire.name;
  const KRN_DATA_LOG* log = m_trigger->get_active_log();
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->get_data_width(), 11);  // reset, enable, count[0..7], done
  // The same trigger as the first example's: done rises at the trigger.
  const std::vector<DESIGN_SAMPLE> design = design_samples(1200);
  int trigger = -1;
  for (int k = 1; k < static_cast<int>(design.size()) && trigger < 0; ++k)
    if (design[static_cast<std::size_t>(k)].m_done && !design[static_cast<std::size_t>(k) - 1].m_done)
      trigger = k;
  for (int row = 0; row < 64; ++row)
  {
    const DESIGN_SAMPLE& d = design[static_cast<std::size_t>(trigger - 32 + row)];
    EXPECT_EQ(value(log, 2, 8, row), d.m_count) << row;
    EXPECT_EQ(log->get_bit(10, row), d.m_done) << row;
  }
  expect_fresh_capture_and_setup(wexa_make_state_machine_example_setup(), "instance = 18000300,24234B89");
}

}  // namespace
