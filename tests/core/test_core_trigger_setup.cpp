// Trigger and acquisition setup as the signal-configuration pane and the
// canvas read it: combo texts and their conversions, the defaults without a
// document, level kinds, and the advanced-trigger accessors.
#include "node_fixture.h"

#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_tree_objects.h"

#include <functional>

namespace
{

// The bool is the query's own return value and the QString its out parameter, so one table row can
// check both. The manager is passed as const, so only const queries fit here.
typedef std::function<bool(const WEXA_TX_MANAGER&, QString*)> TEXT_GETTER;

// One row of a query table: the getter, the text it must leave behind and the result it must
// return. Text and result are kept apart because a query may return false and still write a
// default, as the ram type does with "Auto" when there is no document.
struct TEXT_CASE
{
  const char* m_name;
  TEXT_GETTER m_get;
  const char* m_text;  // NULL: the text stays as it was
  bool m_result;
};

// Runs the rows in order against one manager. The string starts as "untouched", which tells a
// getter that writes an empty text ("" in the row) from one that leaves the string alone (NULL in
// the row). The checks are EXPECT, so a failing row does not hide the rows after it.
void expect_texts(const WEXA_TX_MANAGER& manager, const std::vector<TEXT_CASE>& cases)
{
  for (const TEXT_CASE& c : cases)
  {
    // Puts the row's name into a failure message, which would otherwise point only at this shared
    // helper.
    SCOPED_TRACE(c.m_name);
    QString text = QStringLiteral("untouched");
    EXPECT_EQ(c.m_get(manager, &text), c.m_result);
    EXPECT_EQ(text, c.m_text ? QString::fromUtf8(c.m_text) : QStringLiteral("untouched"));
  }
}

// The query is called by name inside a lambda, so overload resolution picks the QString version
// where an int version exists too, as for get_sample_depth. The index is fixed at -1; a test that
// needs another index calls the manager directly.
#define GETTER(name) [](const WEXA_TX_MANAGER& m, QString* out) { return m.name(out, -1); }

// A frame-less manager with a new document.
class TRIGGER_SETUP_TEST : public ::testing::Test
{
protected:
  // Runs before each test, so a test starts from a document of its own and can change settings
  // without restoring them.
  void SetUp() override
  {
    m_manager = std::make_unique<WEXA_TX_MANAGER>(nullptr);
    m_manager->new_document(wexa_test::temp_path("setup.tvk").toUtf8().constData());
  }
  // This and trigger() look up index 0 of the session on each call and keep no pointer. Index 0 is
  // the instance that a new document starts with.
  KRN_TX_SIGNAL_SET* signal_set() const { return m_manager->get_tx_session()->get_signal_set_at(0); }
  KRN_TX_TRIGGER* trigger() const { return m_manager->get_tx_session()->get_trigger_at(0); }

  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
};

}  // namespace

// The manager gets no new_document call, so the queries have nothing to read and must fall back on
// fixed answers instead of failing.
TEST(TriggerSetupQueries, WithoutDocumentEveryQueryAnswersItsDefault)
{
  const WEXA_TX_MANAGER manager(nullptr);
  // All rows expect false, but that does not mean the string is left alone: the number of segments
  // and the storage qualifier do not touch it, while the other getters write a default, even if
  // that default is empty.
  expect_texts(manager, {
                            {"clock", GETTER(get_clock), "", false},
                            {"sample depth", GETTER(get_sample_depth), "128", false},
                            {"ram type", GETTER(get_ram_type), "Auto", false},
                            {"segments", GETTER(get_number_of_segments), nullptr, false},
                            {"flow control", GETTER(get_trigger_flow_control), "Sequential", false},
                            {"levels", GETTER(get_trigger_level), "1", false},
                            {"position", GETTER(get_trigger_position), "Pre", false},
                            {"storage qualifier", GETTER(get_storage_qualifier_type), nullptr, false},
                            {"trigger in pin", GETTER(get_trigger_in_pin_name), "", false},
                            {"trigger in instance", GETTER(get_trigger_in_instance_name), "", false},
                            {"trigger in node", GETTER(get_trigger_in_node_name), "", false},
                            {"trigger in condition", GETTER(get_trigger_in_condition), "Disabled", false},
                            {"trigger out condition", GETTER(get_trigger_out_condition), "Disabled", false},
                            {"trigger out pin", GETTER(get_trigger_out_pin), "", false},
                            {"trigger out instance", GETTER(get_trigger_out_instance), "", false},
                            {"trigger out tool tip", GETTER(get_trigger_out_instance_tooltip), "", false},
                            {"event index", GETTER(get_trigger_out_hnl_event_index), "", false},
                            {"latency", GETTER(get_trigger_out_latency_delay), "", false},
                        });
  // Starts at 7, so the 0 expected after the failed call must have been written by that call. The
  // later calls reuse the variable and check only their result.
  int number = 7;
  EXPECT_FALSE(manager.get_sample_depth(&number, -1));
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(manager.get_trigger_level(&number, -1));
  EXPECT_FALSE(manager.get_data_sample_depth(&number, -1));
  EXPECT_EQ(manager.get_trigger_in_source(-1), 6);
  // Some defaults are true. The flow counts as sequential, in line with the text "Sequential"
  // above, and the sample depth counts as zero, in line with the int query but not with the text
  // "128".
  EXPECT_TRUE(manager.is_sequential_mode(-1));
  EXPECT_TRUE(manager.is_zero_sample_depth());
  EXPECT_FALSE(manager.is_segmented_acquisition_enabled(-1));
  EXPECT_FALSE(manager.is_trigger_in_enabled(-1));
  EXPECT_FALSE(manager.is_trigger_out_pin_selected(-1));
  EXPECT_FALSE(manager.is_advanced_trigger(0, -1));
  EXPECT_FALSE(manager.is_pattern_enabled(0));
  EXPECT_FALSE(manager.is_advanced_trigger_pattern_enabled(-1, -1));
  EXPECT_STREQ(manager.get_trigger_level_name(0, -1), "");
  EXPECT_TRUE(manager.get_trigger_instance_list(-1).isEmpty());
  // These two answer null and not an empty object, so a caller has to test the pointer before
  // using it.
  EXPECT_EQ(manager.get_trigger_in(-1), nullptr);
  EXPECT_EQ(manager.get_object_array(), nullptr);
  EXPECT_EQ(manager.get_data_segment_size(), 0);
  // The allocated count succeeds without a document while the used count does not, yet both leave
  // "0". The string already holds "0" before the second call, so that comparison shows only that
  // nothing else was written.
  QString count;
  EXPECT_TRUE(manager.get_trigger_nodes_allocated(&count));
  EXPECT_EQ(count, QStringLiteral("0"));
  EXPECT_FALSE(manager.get_trigger_nodes_used(&count));
  EXPECT_EQ(count, QStringLiteral("0"));
}

// Checks the depth text in both directions, then the text for the number of segments, which is the
// sample depth divided by the segment size.
TEST_F(TRIGGER_SETUP_TEST, SampleDepthAndSegmentTexts)
{
  // From 1024 on, these depths are shown in K of 1024: 131072 / 1024 gives "128 K" and 1024 gives
  // "1 K", while 512 stays a plain number. Converting the text back must return the number that
  // was set.
  const std::pair<int, const char*> depths[] = {{131072, "128 K"}, {512, "512"}, {1024, "1 K"}, {0, "0"}};
  for (const auto& d : depths)
  {
    SCOPED_TRACE(d.second);
    ASSERT_TRUE(signal_set()->set_sample_depth(d.first));
    QString text;
    EXPECT_TRUE(m_manager->get_sample_depth(&text, -1));
    EXPECT_EQ(text, QString::fromLatin1(d.second));
    EXPECT_EQ(WEXA_TX_MANAGER::convert_to_sample_depth_int(text), d.first);
  }
  // Text that is no depth is refused by the signal set, not read as 0.
  for (const char* text : {"", "abc", " K", "4194304 K", "-2"})
    EXPECT_EQ(WEXA_TX_MANAGER::convert_to_sample_depth_int(QString::fromLatin1(text)), -1) << text;

  struct SEGMENTS
  {
    int m_depth, m_size;
    const char* m_text;
  };
  // 4096 / 1024 gives 4 segments, and 1048576 / 1 gives 1048576, shown as "1024 K ". A segment
  // size of 0 must give 0 segments and not a division by zero. The trailing blanks belong to the
  // expected text: two after a plain number, one after K.
  const SEGMENTS segments[] = {{4096, 1024, "4  "}, {1048576, 1, "1024 K "}, {2048, 1, "2 K "}, {128, 0, "0  "}};
  for (const SEGMENTS& s : segments)
  {
    SCOPED_TRACE(s.m_text);
    ASSERT_TRUE(signal_set()->set_sample_depth(s.m_depth));
    ASSERT_TRUE(trigger()->set_segment_size(s.m_size));
    QString text;
    EXPECT_TRUE(m_manager->get_number_of_segments(&text, -1));
    EXPECT_EQ(text, QString::fromLatin1(s.m_text));
  }
}

// Writes the settings to the session's objects and reads them back through the manager. Apart from
// the latency, the expected texts differ from the defaults without a document, so a getter that
// only returned its default would fail.
TEST_F(TRIGGER_SETUP_TEST, ComboTextsOfTheDocument)
{
  ASSERT_TRUE(signal_set()->set_clock("top|clk", false));
  ASSERT_TRUE(signal_set()->set_ram_type(KRN_RAM_SMALL));
  ASSERT_TRUE(trigger()->set_trigger_position(KRN_TPOS_CENTER));
  ASSERT_TRUE(trigger()->set_flow_type(KRN_FLOW_STATE_BASED));
  ASSERT_TRUE(trigger()->set_trigger_level_count(3));
  ASSERT_TRUE(trigger()->set_storage_qualifier_type(KRN_SQTYPE_START_STOP));
  KRN_TX_TRIGGER_IN_INTERFACE* in = trigger()->get_trigger_in();
  ASSERT_TRUE(in->set_pin_name("pin_in"));
  ASSERT_TRUE(in->set_node_name("top|go"));
  ASSERT_TRUE(in->set_condition(KRN_COND_FALLING_EDGE));
  KRN_TX_TRIGGER_OUT_INTERFACE* out = trigger()->get_trigger_out();
  // Level 2 is read below as "Active Low", the text at index 2 of the table in
  // ConditionAndPositionTextsConvertBothWays.
  ASSERT_TRUE(out->set_level(2));
  ASSERT_TRUE(out->set_pin_name("pin_out"));
  ASSERT_TRUE(out->set_hnl_event_index(5));
  // The delay is stored here but must not show yet: the first table expects no latency, and only
  // the one after the commit expects "12 cycles".
  ASSERT_TRUE(out->set_latency_delay(12));
  expect_texts(*m_manager, {
                               {"clock", GETTER(get_clock), "top|clk", true},
                               {"ram type", GETTER(get_ram_type), "Pebblo/LUTRAM", true},
                               {"position", GETTER(get_trigger_position), "Center trigger position", true},
                               {"flow control", GETTER(get_trigger_flow_control), "State-based", true},
                               {"levels", GETTER(get_trigger_level), "3", true},
                               {"storage qualifier", GETTER(get_storage_qualifier_type), "Start/Stop", true},
                               {"trigger in pin", GETTER(get_trigger_in_pin_name), "pin_in", true},
                               {"trigger in node", GETTER(get_trigger_in_node_name), "top|go", true},
                               {"trigger in condition", GETTER(get_trigger_in_condition), "Falling Edge", true},
                               {"trigger out condition", GETTER(get_trigger_out_condition), "Active Low", true},
                               {"trigger out pin", GETTER(get_trigger_out_pin), "pin_out", true},
                               {"event index", GETTER(get_trigger_out_hnl_event_index), "5", true},
                               // Nothing compiled yet: no latency is known.
                               {"latency", GETTER(get_trigger_out_latency_delay), "", false},
                           });
  // The commit is the step that makes the latency known. If it fails, the session's last error is
  // printed as the reason.
  ASSERT_TRUE(m_manager->get_tx_session()->commit_session()) << m_manager->get_tx_session()->get_last_error();
  expect_texts(*m_manager, {{"latency", GETTER(get_trigger_out_latency_delay), "12 cycles", true}});

  // Without samples or with segmented acquisition there is no storage qualifier.
  ASSERT_TRUE(trigger()->set_segmented(true));
  // The row expects the string untouched and a false result, although Start/Stop was set above.
  expect_texts(*m_manager, {{"segmented", GETTER(get_storage_qualifier_type), nullptr, false}});
  // Segmented acquisition is switched off again, so that in the next check only the missing
  // samples can be the reason for the refusal.
  ASSERT_TRUE(trigger()->set_segmented(false));
  ASSERT_TRUE(signal_set()->set_sample_depth(0));
  expect_texts(*m_manager, {{"no samples", GETTER(get_storage_qualifier_type), nullptr, false}});
  EXPECT_TRUE(m_manager->is_zero_sample_depth());
}

// The conversions are static, so no manager is needed. The loop index is the condition's value,
// which makes the order of the texts part of what is checked: 5 must give "Rising Edge", and
// "Rising Edge" must give 5.
TEST(TriggerSetupQueries, ConditionAndPositionTextsConvertBothWays)
{
  const char* const conditions[] = {"Disabled",    "Active High",  "Active Low",  "High",      "Low",
                                    "Rising Edge", "Falling Edge", "Either Edge", "Don't Care"};
  // The bound is the number of texts in the table and has to change together with it.
  for (int i = 0; i < 9; ++i)
  {
    EXPECT_EQ(WEXA_TX_MANAGER::convert_to_trigger_condition_str(i), QString::fromLatin1(conditions[i]));
    EXPECT_EQ(WEXA_TX_MANAGER::convert_to_trigger_condition_type(QString::fromLatin1(conditions[i])), i);
  }
  EXPECT_EQ(WEXA_TX_MANAGER::convert_to_trigger_position_type(QStringLiteral("Post trigger position")), 2);
  // Text from outside the table changes nothing: it converts to no value.
  for (const char* text : {"", "Pre", "high", "Don't care"})
  {
    // The match is exact, including case: "high" and "Don't care" differ from table entries in one
    // letter each and are refused. "Pre" is refused too, although the position query shows it when
    // there is no document.
    EXPECT_EQ(WEXA_TX_MANAGER::convert_to_trigger_condition_type(QString::fromLatin1(text)), -1) << text;
    EXPECT_EQ(WEXA_TX_MANAGER::convert_to_trigger_position_type(QString::fromLatin1(text)), -1) << text;
  }
}

// All three patterns are made advanced once, before the loop, so only the storage qualifier type
// varies. A pattern must report level type 2 while the qualifier type uses it and 0 otherwise,
// whatever type it was given.
TEST_F(TRIGGER_SETUP_TEST, PatternsCountOnlyWhileTheirStorageQualifierIsInUse)
{
  for (int pattern = 0; pattern < 3; ++pattern)
    ASSERT_TRUE(trigger()->set_pattern_type(pattern, KRN_LTYPE_ADVANCED));
  struct CASE
  {
    int m_type;
    int m_conditional, m_start, m_stop;  // level types of -3, -2, -1
  };
  // Conditional uses the pattern at -3 alone, start/stop uses -2 and -1 together, and continuous
  // uses none. Each pattern is thus seen both in use and out of use.
  const CASE cases[] = {
      {KRN_SQTYPE_CONDITIONAL, 2, 0, 0},
      {KRN_SQTYPE_START_STOP, 0, 2, 2},
      {KRN_SQTYPE_CONTINUOUS, 0, 0, 0},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_type);
    ASSERT_TRUE(trigger()->set_storage_qualifier_type(c.m_type));
    EXPECT_EQ(m_manager->get_trigger_level_type(-3, -1), c.m_conditional);
    // This call names instance 0 while its neighbours pass -1. The document has a single instance,
    // and both forms must reach it.
    EXPECT_EQ(m_manager->get_trigger_level_type(-2, 0), c.m_start);
    EXPECT_EQ(m_manager->get_trigger_level_type(-1, -1), c.m_stop);
    EXPECT_EQ(m_manager->is_advanced_trigger(-3, -1), c.m_conditional == 2);
  }
  // -3 is the lowest level index allowed. One below it must raise an internal error naming the
  // broken condition, not return a type.
  EXPECT_INTERNAL_ERROR(m_manager->get_trigger_level_type(-4, -1), "nLevelIndex >= -3");
}

// A basic OR counts only where it takes part: in a trigger level, or in a pattern that the current
// storage qualifier type uses. Patterns 0, 1 and 2 are the ones that the level queries address as
// -3, -2 and -1.
TEST_F(TRIGGER_SETUP_TEST, BasicOrLevelsAndPatterns)
{
  struct CASE
  {
    const char* m_what;
    // m_pattern is the one pattern set to OR, or -1 for none; the loop below sets the others to
    // AND.
    int m_level_type, m_sq_type, m_pattern;
    bool m_expected;
  };
  // The two start/stop rows form a pair: with OR on pattern 0, which start/stop does not use, the
  // answer is false, and with OR on pattern 2, the stop pattern, it is true.
  const CASE cases[] = {
      {"an OR level", KRN_LTYPE_BASIC_OR, KRN_SQTYPE_CONTINUOUS, -1, true},
      {"AND levels only", KRN_LTYPE_BASIC_AND, KRN_SQTYPE_CONTINUOUS, 0, false},
      {"conditional OR pattern", KRN_LTYPE_BASIC_AND, KRN_SQTYPE_CONDITIONAL, 0, true},
      {"start/stop with the conditional pattern OR", KRN_LTYPE_BASIC_AND, KRN_SQTYPE_START_STOP, 0, false},
      {"stop pattern OR", KRN_LTYPE_BASIC_AND, KRN_SQTYPE_START_STOP, 2, true},
      {"continuous with an OR pattern", KRN_LTYPE_BASIC_AND, KRN_SQTYPE_CONTINUOUS, 1, false},
  };
  ASSERT_TRUE(trigger()->set_trigger_level_count(2));
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    // Each case sets the level type, the qualifier type and all three patterns, so nothing carries
    // over from the case before. The OR is put on level 1, which shows that the search goes past
    // the first level.
    ASSERT_TRUE(trigger()->set_trigger_level_type(1, c.m_level_type));
    ASSERT_TRUE(trigger()->set_storage_qualifier_type(c.m_sq_type));
    for (int p = 0; p < 3; ++p)
      ASSERT_TRUE(trigger()->set_pattern_type(p, p == c.m_pattern ? KRN_LTYPE_BASIC_OR : KRN_LTYPE_BASIC_AND));
    EXPECT_EQ(m_manager->has_at_least_one_basic_or_trigger_level(), c.m_expected);
  }
}

// One document goes through these stages in order, and later checks rely on enables stored
// earlier. Moving or dropping a toggle changes what the last sequential checks must expect.
TEST_F(TRIGGER_SETUP_TEST, LevelEnablesAndTheSegmentedTriggerLevel)
{
  ASSERT_TRUE(trigger()->set_trigger_level_count(3));
  for (int level = 0; level < 3; ++level)
    EXPECT_TRUE(m_manager->is_pattern_enabled(level)) << level;
  // Level 1 stays disabled from here on. The state-based part hides that, and the return to
  // sequential flow must bring it back.
  m_manager->toggle_pattern(1);
  EXPECT_FALSE(m_manager->is_pattern_enabled(1));
  EXPECT_TRUE(m_manager->get_tx_instance()->is_modified());

  // Segmented acquisition triggers on its last level, which is always enabled.
  ASSERT_TRUE(trigger()->set_segmented(true));
  for (int level = 0; level < 3; ++level)
    EXPECT_EQ(m_manager->is_segmented_acquisition_trigger(level), level == 2) << level;
  // Level 2 is the last of the three, so segmented acquisition forces it on and the toggle has no
  // visible effect.
  m_manager->toggle_pattern(2);
  EXPECT_TRUE(m_manager->is_pattern_enabled(2));

  // State-based flow enables every level; the levels' own enables stay as
  // they were. A toggle there writes the level's own enable, the negation of
  // the enable shown (the node table offers none where a level is forced on).
  ASSERT_TRUE(trigger()->set_flow_type(KRN_FLOW_STATE_BASED));
  EXPECT_TRUE(m_manager->is_pattern_enabled(1));
  // Level 0 is shown as enabled, so the toggle stores "disabled". That value stays hidden while
  // state-based flow forces the level on.
  m_manager->toggle_pattern(0);
  EXPECT_TRUE(m_manager->is_pattern_enabled(0));
  ASSERT_TRUE(trigger()->set_flow_type(KRN_FLOW_SEQUENTIAL));
  // Both stored values appear now: level 0 from the toggle under state-based flow, level 1 from
  // the one at the start.
  EXPECT_FALSE(m_manager->is_pattern_enabled(0));
  EXPECT_FALSE(m_manager->is_pattern_enabled(1));

  // A storage-qualifier pattern is enabled exactly while its qualifier is.
  EXPECT_TRUE(m_manager->is_pattern_enabled(-3));
  // A toggle does not disable a pattern; it takes the storage qualifier's own switch, set below.
  m_manager->toggle_pattern(-3);
  EXPECT_TRUE(m_manager->is_pattern_enabled(-3));
  ASSERT_TRUE(trigger()->set_disable_storage_qualifier(true));
  EXPECT_FALSE(m_manager->is_pattern_enabled(-3));
}

// Default names count from 1 while level indexes count from 0, so level 0 is "condition1" and
// level 1 is "condition2".
TEST_F(TRIGGER_SETUP_TEST, LevelNamesAreUniqueAndMarkTheDocument)
{
  ASSERT_TRUE(trigger()->set_trigger_level_count(2));
  EXPECT_STREQ(m_manager->get_trigger_level_name(0, -1), "condition1");
  EXPECT_STREQ(m_manager->get_trigger_level_name(1, 0), "condition2");
  // Clears the modified state left by the setup, so the check below can be satisfied only by the
  // renaming.
  m_manager->get_tx_instance()->mark_saved();
  EXPECT_TRUE(m_manager->set_trigger_level_name(QStringLiteral("armed"), 0, -1));
  EXPECT_STREQ(m_manager->get_trigger_level_name(0, -1), "armed");
  EXPECT_TRUE(m_manager->get_tx_instance()->is_modified());
  // An empty name is refused, and so is "condition2", because level 1 already has it.
  for (const char* refused : {"", "condition2"})
    EXPECT_FALSE(m_manager->set_trigger_level_name(QString::fromLatin1(refused), 0, -1)) << refused;
  // With two levels, index 2 is one past the last. Refused calls must leave the earlier name in
  // place, so level 0 is still "armed".
  EXPECT_FALSE(m_manager->set_trigger_level_name(QStringLiteral("late"), 2, -1));
  EXPECT_STREQ(m_manager->get_trigger_level_name(0, -1), "armed");
}

// The list names the instances other than the one asked about, so it is empty while the document
// has just one. The instance source can be chosen even then.
TEST_F(TRIGGER_SETUP_TEST, OtherInstancesAreTheTriggerInSources)
{
  EXPECT_TRUE(m_manager->get_trigger_instance_list(-1).isEmpty());
  EXPECT_TRUE(m_manager->set_trigger_in_source(KRN_TIO_INSTANCE, -1));
  EXPECT_EQ(m_manager->get_trigger_in_source(-1), KRN_TIO_INSTANCE);
  // Starts non-empty, so the empty name must come from the call. The call succeeds although there
  // is no instance to name.
  QString name = QStringLiteral("x");
  EXPECT_TRUE(m_manager->get_trigger_in_instance_name(&name, -1));
  EXPECT_TRUE(name.isEmpty());

  KRN_TX_SESSION* session = m_manager->get_tx_session();
  ASSERT_GE(session->create_trovik_instance("second"), 0);
  ASSERT_GE(session->create_trovik_instance("third"), 0);
  // A power-up view is no instance of its own.
  ASSERT_TRUE(session->set_power_up_trigger_mode(1, true));
  // One instance from the new document, two created here and the power-up view make four. The
  // lists below must leave the view out.
  ASSERT_EQ(session->get_num_instances(), 4);
  const QString first = QString::fromUtf8(session->get_instance_at(0)->get_name());
  // Asking with -1 leaves out the first instance, and asking with 1 leaves out "second".
  EXPECT_EQ(m_manager->get_trigger_instance_list(-1), (QStringList{"second", "third"}));
  EXPECT_EQ(m_manager->get_trigger_instance_list(1), (QStringList{first, "third"}));
  // The name stayed empty when the source was first chosen, since there was no other instance.
  // Going to the pin and back selects the source afresh, and now the first entry of the list,
  // "second", is taken.
  EXPECT_TRUE(m_manager->set_trigger_in_source(KRN_TIO_PIN, -1));
  EXPECT_TRUE(m_manager->set_trigger_in_source(KRN_TIO_INSTANCE, -1));
  EXPECT_TRUE(m_manager->get_trigger_in_instance_name(&name, -1));
  EXPECT_EQ(name, QStringLiteral("second"));
}

// Builds the objects of level 0 by hand, first unconnected and then wired, to show when an
// advanced level counts as enabled.
TEST_F(TRIGGER_SETUP_TEST, RoutedNodeConditionsAndCountersOfAdvancedLevels)
{
  ASSERT_TRUE(trigger()->set_trigger_level_count(2));
  ASSERT_TRUE(trigger()->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
  ASSERT_TRUE(trigger()->set_trigger_level_type(1, KRN_LTYPE_ADVANCED));
  // Level 1 is advanced but has no objects (as read from a damaged file).
  EXPECT_FALSE(m_manager->is_advanced_trigger_pattern_enabled(1, -1));
  EXPECT_FALSE(m_manager->is_advanced_trigger_pattern_enabled(-1, -1));

  // The session hands out a more general type, so the cast is needed to reach the objects. The
  // ASSERT after it protects the later uses of level0.
  auto* level0 = dynamic_cast<WEXA_TRIGGER_OBJECT*>(trigger()->get_advanced_trigger_object(0, true));
  ASSERT_NE(level0, nullptr);
  WEXA_OBJECT* loose = level0->create_object();
  loose->set_type(1);  // a routed-node condition wired to nothing
  WEXA_OBJECT* result = level0->create_object();
  result->set_type(2);
  EXPECT_FALSE(m_manager->is_advanced_trigger_pattern_enabled(0, -1));
  EXPECT_FALSE(m_manager->is_counter_operator_used());

  // takeFirst only takes the pointer out of the list, so the object is deleted here. It is the
  // loose condition, created first; the variable must not be used after this.
  delete level0->get_object_array()->takeFirst();
  // The routed-node condition now exists as an input of the result, so it is wired. The counter
  // query, false before, must turn true once these two inputs are there.
  result->create_input()->set_type(1);
  result->create_input()->set_type(13);
  EXPECT_TRUE(m_manager->is_advanced_trigger_pattern_enabled(0, -1));
  // Level -1 asks about the trigger as a whole. Level 1 still has no objects, so one enabled level
  // is enough.
  EXPECT_TRUE(m_manager->is_advanced_trigger_pattern_enabled(-1, -1));
  EXPECT_TRUE(m_manager->is_counter_operator_used());

  // The wizard edits one advanced level: its objects are the canvas's.
  m_manager->set_trigger_level(0);
  // The pointers are compared, so the manager must hand out the level's own list and not a copy.
  EXPECT_EQ(m_manager->get_object_array(), level0->get_object_array());
  EXPECT_EQ(m_manager->get_undo_list(), level0->get_undo_list());
  EXPECT_EQ(m_manager->get_undo_position(), level0->get_undo_position());
}

TEST_F(TRIGGER_SETUP_TEST, AdvancedEditsMarkTheDocumentAndAreAnnounced)
{
  ASSERT_TRUE(trigger()->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
  // Choosing the level type above is a change of its own. Clearing the state here leaves the
  // advanced edit as the only possible cause of the modified flag.
  m_manager->get_tx_instance()->mark_saved();
  QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
  m_manager->update_advanced_modified_flag(true, true);
  EXPECT_TRUE(m_manager->get_tx_session()->is_modified());
  // Both the number of signals and their order are checked. The spy is created after the setup, so
  // it holds only what the edit sent.
  EXPECT_EQ(hints_of(spy), (HINTS{0x80000020u, 0x4000410u}));
}

TEST_F(TRIGGER_SETUP_TEST, AdvancedNodesAreUsedBeyondTheAllocatedOnesOrByPostFittingRows)
{
  add_nodes(trigger(), {"pre"});
  EXPECT_FALSE(m_manager->is_advanced_nodes_used(-1));
  add_nodes(trigger(), {"post"}, KRN_TAP_POST_FITTING);
  EXPECT_TRUE(m_manager->is_advanced_nodes_used(-1));
  // The post-fitting row counts as a trigger node like the other one, so two nodes are in use
  // while the allocation is varied.
  ASSERT_EQ(m_manager->get_trigger_nodes_used(-1), 2);
  // With the same two rows the answer now follows the allocation: 5 gives true and 1 gives false.
  ASSERT_TRUE(signal_set()->set_trigger_nodes_allocated(5));
  EXPECT_TRUE(m_manager->is_advanced_nodes_used(-1));
  ASSERT_TRUE(signal_set()->set_trigger_nodes_allocated(1));
  EXPECT_FALSE(m_manager->is_advanced_nodes_used(-1));
}
