// The shipped example setup opens with the data library and holds what the
// run script shows: a counter with its enable, triggered on the enable's
// rising edge, and one acquisition of the count.
#include <wexa_test_support.h>

#include <kernov/krn_setup_file.h>

namespace
{

TEST(EXAMPLE_SETUP, counter_opens_with_its_acquired_count)
{
  std::string error;
  const std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_file(WEXA_EXAMPLES_DIR "/counter.tvk", &error);
  ASSERT_NE(session, nullptr) << error;
  ASSERT_EQ(session->get_num_instances(), 1);
  const KRN_DATA_INSTANCE* const instance = session->get_instance_at(0);
  EXPECT_STREQ(instance->get_name(), "counter");
  const KRN_DATA_TRIGGER* const trigger = instance->get_active_trigger();
  ASSERT_NE(trigger, nullptr);
  const KRN_DATA_LOG* const log = trigger->get_active_log();
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->get_data_width(), 5);
  EXPECT_TRUE(log->is_data_available(false));
  EXPECT_EQ(log->get_data_trigger_position(), 2);
  // Bits 0 to 3 count once the enable (bit 4) is up from sample 2.
  for (int sample = 0; sample < log->get_data_sample_depth(); ++sample)
  {
    int count = 0;
    for (int bit = 0; bit < 4; ++bit)
      count |= (log->get_bit(bit, sample) ? 1 : 0) << bit;
    EXPECT_EQ(count, sample < 2 ? 0 : (sample - 2) % 16) << sample;
    EXPECT_EQ(log->get_bit(4, sample), sample >= 2) << sample;
  }
}

}  // namespace
