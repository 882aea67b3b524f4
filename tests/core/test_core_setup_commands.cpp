// The trigger and acquisition setup commands: each setting through its slot,
// read back as the pane reads it, as one undo step with its hint; the same
// value again, a pane filling its widgets, and no document change nothing.
#include "node_fixture.h"

#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_tree_objects.h"

#include <functional>

namespace
{

// A command gets the manager when it is called rather than capturing one, so the same table row
// can run against the fixture's manager and against one that has no document.
typedef std::function<void(WEXA_TX_MANAGER*)> COMMAND;
typedef std::function<QString(const WEXA_TX_MANAGER*)> READ_BACK;

QString flag(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// Wraps a getter that fills a QString. G is deduced from the member pointer, but an overloaded
// getter leaves it ambiguous, so those rows spell out the type, as in text_of<bool
// (M::*)(QString*, int) const>. The getter is captured by value because the returned function
// outlives this call.
template <class G>
READ_BACK text_of(G getter)
{
  return [getter](const WEXA_TX_MANAGER* m)
  {
    // The getter's own result is dropped and only the text it fills is compared. The index -1 asks
    // for the current instance, so the same reader follows the view when the power-up trigger is
    // shown.
    QString text;
    (m->*getter)(&text, -1);
    return text;
  };
}

// Turns an on/off getter into the same text form as text_of, so that one comparison and one pair
// of expected strings in SETTING serve both kinds of setting.
template <class G>
READ_BACK flag_of(G getter)
{
  return [getter](const WEXA_TX_MANAGER* m) { return flag((m->*getter)(-1)); };
}

// One row of the table. m_before must be the value of a fresh trigger and m_after must differ from
// it, since the tests demand that the first call changes the setting and that undo brings m_before
// back.
struct SETTING
{
  const char* m_name;
  COMMAND m_command;
  READ_BACK m_read;
  const char* m_before;
  const char* m_after;
  unsigned m_hint;  // announced besides the step's end; 0 for none
};

// The table is built on the first call and shared by the tests that walk it. It holds functions
// and literals but no document state, so no test can disturb another through it.
const std::vector<SETTING>& settings()
{
  typedef WEXA_TX_MANAGER M;
  // The expected texts are compared exactly, padding included: the number of segments reads as "0
  // " and "4  " with two trailing spaces. The pin target is the one flag that starts on, so its
  // row switches it off. A new row needs the hint sent before STEP_END, or 0 if the step sends
  // nothing else.
  static const std::vector<SETTING> table = {
      {"clock", [](M* m) { m->set_clock(QStringLiteral("top|clk")); }, text_of(&M::get_clock), "", "top|clk",
       0x20000004},
      {"sample depth", [](M* m) { m->set_sample_depth(QStringLiteral("1 K")); },
       text_of<bool (M::*)(QString*, int) const>(&M::get_sample_depth), "128", "1 K", 0},
      {"ram type", [](M* m) { m->set_ram_type(QStringLiteral("Grando/Grandu")); }, text_of(&M::get_ram_type), "Auto",
       "Grando/Grandu", 0},
      {"segmented", [](M* m) { m->set_segmented_acquisition_mode(true); },
       flag_of(&M::is_segmented_acquisition_enabled), "off", "on", 0x20000041},
      {"segments", [](M* m) { m->set_number_of_segments(QStringLiteral("4  ")); }, text_of(&M::get_number_of_segments),
       "0  ", "4  ", 0},
      {"storage qualifier", [](M* m) { m->set_storage_qualifier_type(QStringLiteral("Conditional")); },
       text_of(&M::get_storage_qualifier_type), "Continuous", "Conditional", 0x20000041},
      {"input port", [](M* m) { m->set_storage_qualifier_input_port(QStringLiteral("top|port")); },
       [](const M* m)
       {
         // This getter also reports whether the port is post-fitting, so it does not match the
         // signature text_of calls. The row reads the name through its own lambda and ignores the
         // second result.
         QString name;
         bool post_fitting = false;
         m->get_storage_qualifier_input_port(&name, &post_fitting, -1);
         return name;
       },
       "", "top|port", 0},
      {"data discontinuities", [](M* m) { m->enable_data_discontinuities(true); },
       flag_of(&M::is_record_data_discontinuities_enabled), "off", "on", 0},
      {"disable storage qualifier", [](M* m) { m->disable_storage_qualifier(true); },
       flag_of(&M::is_disable_storage_qualifier_enabled), "off", "on", 0x20000001},
      {"flow control", [](M* m) { m->set_trigger_flow_control(QStringLiteral("State-based")); },
       text_of(&M::get_trigger_flow_control), "Sequential", "State-based", 0x20000041},
      {"position", [](M* m) { m->set_trigger_position(QStringLiteral("Post trigger position")); },
       text_of<bool (M::*)(QString*, int) const>(&M::get_trigger_position), "Pre trigger position",
       "Post trigger position", 0},
      {"levels", [](M* m) { m->set_trigger_level(QStringLiteral("3")); },
       text_of<bool (M::*)(QString*, int) const>(&M::get_trigger_level), "1", "3", 0x20000041},
      {"trigger in", [](M* m) { m->enable_trigger_in(true); }, flag_of(&M::is_trigger_in_enabled), "off", "on",
       0x20000004},
      {"trigger in source", [](M* m) { m->set_trigger_in_source(1); },
       [](const M* m) { return QString::number(m->get_trigger_in_source(-1)); }, "0", "1", 0x20000004},
      {"trigger in pin", [](M* m) { m->set_trigger_in_pin(QStringLiteral("tin")); },
       text_of(&M::get_trigger_in_pin_name), "", "tin", 0},
      {"trigger in node", [](M* m) { m->set_trigger_in_node(QStringLiteral("top|go")); },
       text_of(&M::get_trigger_in_node_name), "", "top|go", 0},
      {"trigger in instance", [](M* m) { m->set_trigger_in_instance(QStringLiteral("other")); },
       text_of(&M::get_trigger_in_instance_name), "", "other", 0},
      {"trigger in condition", [](M* m) { m->set_trigger_in_condition(QStringLiteral("Rising Edge")); },
       text_of(&M::get_trigger_in_condition), "Don't Care", "Rising Edge", 0},
      {"trigger out", [](M* m) { m->enable_trigger_out(true); }, flag_of(&M::is_trigger_out_enabled), "off", "on",
       0x20000004},
      {"trigger out condition", [](M* m) { m->set_trigger_out_condition(QStringLiteral("Active Low")); },
       text_of(&M::get_trigger_out_condition), "Active High", "Active Low", 0},
      {"trigger out pin", [](M* m) { m->set_trigger_out_pin(QStringLiteral("tout")); },
       text_of(&M::get_trigger_out_pin), "", "tout", 0},
      {"trigger out instance", [](M* m) { m->set_trigger_out_instance(QStringLiteral("other")); },
       text_of(&M::get_trigger_out_instance), "", "other", 0},
      {"event index", [](M* m) { m->set_trigger_out_hnl_event_index(QStringLiteral("3")); },
       text_of(&M::get_trigger_out_hnl_event_index), "0", "3", 0},
      {"pin target", [](M* m) { m->set_trigger_out_pin_selected(false); }, flag_of(&M::is_trigger_out_pin_selected),
       "on", "off", 0x20000004},
      {"instance target", [](M* m) { m->set_trigger_out_instance_selected(true); },
       flag_of(&M::is_trigger_out_instance_selected), "off", "on", 0x20000004},
      {"HNL trigger in target", [](M* m) { m->set_trigger_out_hnl_trigger_in_selected(true); },
       flag_of(&M::is_trigger_out_hnl_trigger_in_selected), "off", "on", 0},
      {"HNL event target", [](M* m) { m->set_trigger_out_hnl_event_selected(true); },
       flag_of(&M::is_trigger_out_hnl_event_index_selected), "off", "on", 0x20000004},
  };
  return table;
}

}  // namespace

// Walks the whole table twice, first on the normal trigger and then on the power-up trigger. Each
// row goes through set, set again, undo, redo and a last undo, so the rows do not depend on each
// other as long as undo works.
TEST_F(NODE_FRAME_TEST, EverySettingIsOneUndoStepWithItsHint)
{
  for (bool power_up : {false, true})
  {
    if (power_up)
    {
      // The same settings of the power-up trigger, from its view.
      ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
      // Enabling the power-up trigger must also have made it the current view. Otherwise the
      // second pass would read and edit the normal trigger again through index -1 and prove
      // nothing new.
      ASSERT_TRUE(manager()->is_powerup_trigger(-1));
      // A step left over from enabling the power-up trigger would still be there after a row's
      // single undo, and the check for exactly one step would fail.
      instance()->clear_undo();
    }
    for (const SETTING& s : settings())
    {
      SCOPED_TRACE(testing::Message() << s.m_name << (power_up ? ", power-up view" : ""));
      // Sets the saved point for this row. The later checks of the window's modified mark measure
      // against it: set after the command, cleared by undo, set again by redo.
      mark_saved();
      ASSERT_EQ(s.m_read(manager()), QString::fromUtf8(s.m_before));
      const UNDO_SNAPSHOT before = UNDO_SNAPSHOT::of(instance());
      // The spy starts after the first read and the snapshot, so it holds only what the command
      // itself sends.
      QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
      s.m_command(manager());
      EXPECT_EQ(s.m_read(manager()), QString::fromUtf8(s.m_after));
      // A setting with a hint of its own sends that hint first and STEP_END last; the order is
      // part of the comparison. With m_hint 0, STEP_END alone is expected.
      const HINTS expected = s.m_hint ? HINTS{s.m_hint, STEP_END} : HINTS{STEP_END};
      EXPECT_EQ(change_hints(spy), expected);
      EXPECT_TRUE(instance()->is_modified());
      EXPECT_TRUE(window_modified());
      const UNDO_SNAPSHOT after = UNDO_SNAPSHOT::of(instance());

      // The same value again changes nothing and opens no step.
      spy.clear();
      // The repeat comes before the undo on purpose: if it opened a second step, the single undo
      // below would leave one behind and the "more than one step" check would catch it too.
      s.m_command(manager());
      EXPECT_TRUE(hints_of(spy).empty());

      // One step, that undo reverts exactly and redo repeats.
      manager()->on_edit_undo();
      EXPECT_EQ(s.m_read(manager()), QString::fromUtf8(s.m_before));
      // The readable value alone could match while something else stays changed, so the snapshot
      // of the instance is compared as well.
      EXPECT_TRUE(UNDO_SNAPSHOT::of(instance()) == before);
      EXPECT_FALSE(instance()->is_undo_available()) << "more than one step";
      EXPECT_FALSE(window_modified()) << "undone back to the saved document";
      manager()->on_edit_redo();
      EXPECT_EQ(s.m_read(manager()), QString::fromUtf8(s.m_after));
      EXPECT_TRUE(UNDO_SNAPSHOT::of(instance()) == after);
      EXPECT_TRUE(window_modified());
      // Puts the default back, so that the next row finds its m_before and the power-up pass
      // starts from a trigger without leftovers.
      manager()->on_edit_undo();
    }
  }
}

TEST_F(NODE_FRAME_TEST, NoSettingIsWrittenWhileAPaneFillsItsWidgets)
{
  // This is a global flag, so it has to be cleared again before the test ends, or the setting
  // commands of later tests would do nothing. The checks in between are EXPECT and not ASSERT,
  // because a failed ASSERT would return before the reset.
  WEXA_UPDATING = true;
  for (const SETTING& s : settings())
  {
    SCOPED_TRACE(s.m_name);
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    s.m_command(manager());
    EXPECT_EQ(s.m_read(manager()), QString::fromUtf8(s.m_before));
    EXPECT_TRUE(hints_of(spy).empty());
  }
  // Not even the refusal's box comes up: a setup file may hold the
  // state-based storage qualifier under sequential flow, and every refresh of
  // the pane would show the box again.
  manager()->set_storage_qualifier_type(QStringLiteral("State-based"));
  // Cleared before the last check, which then covers the table's commands and the refused
  // qualifier together: none of them may have left an undo step.
  WEXA_UPDATING = false;
  EXPECT_FALSE(instance()->is_undo_available());
}

// Uses a plain manager built on a null document, without the fixture. The commands must return
// without a hint, and a getter must still give a pane something to show.
TEST(SetupCommands, WithoutDocumentTheSettingsKeepTheirDefaults)
{
  WEXA_TX_MANAGER manager(nullptr);
  for (const SETTING& s : settings())
  {
    SCOPED_TRACE(s.m_name);
    QSignalSpy spy(&manager, &WEXA_TX_MANAGER::updated);
    s.m_command(&manager);
    EXPECT_TRUE(hints_of(spy).empty());
  }
  QString text;
  // The getter reports failure and fills in the default text all the same, so a caller that
  // ignores the result, as text_of does, still gets a usable string.
  EXPECT_FALSE(manager.get_trigger_flow_control(&text, -1));
  EXPECT_EQ(text, QStringLiteral("Sequential"));
}

// ---------------------------------------------------------------- clock

TEST_F(NODE_FRAME_TEST, AClockThatIsAlsoTappedLeavesTheNodes)
{
  // The clock's name is tapped in advance, so the command has to resolve the clash: the node goes,
  // the clock stays, and the user is told through box 268021.
  add_nodes(trigger(), {"top|clk", "top|data"});
  wexa_test::responder().expect(268021, MSG_ANSWER_OK);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  manager()->set_clock(QStringLiteral("top|clk"));
  EXPECT_EQ(row_names(trigger()), (std::vector<std::string>{"top|data"}));
  // The node must leave the signal set as well as the trigger. If it went from only one of them,
  // the two lists would disagree about what is tapped.
  EXPECT_EQ(row_names(signal_set()), (std::vector<std::string>{"top|data"}));
  EXPECT_STREQ(signal_set()->get_clock_name(), "top|clk");
  // The hint for the removed node comes before the clock's 0x20000004, and a single STEP_END
  // closes both, which is what lets one undo reverse them together.
  EXPECT_EQ(change_hints(spy), (HINTS{0x20000001, 0x20000004, STEP_END}));
  // The box comes up once, although the name is removed from two lists.
  ASSERT_EQ(wexa_test::responder().asked().size(), 1u);
  EXPECT_EQ(wexa_test::responder().asked()[0].m_text,
            QStringLiteral("Cannot define signal \"top|clk\" as both clock signal and Trovik signal -- removing "
                           "duplicate"));
  // If the command left this flag set, later settings would be ignored without any sign, as the
  // test of a pane filling its widgets shows.
  EXPECT_FALSE(WEXA_UPDATING);
  // One step: undo brings the node back and clears the clock.
  manager()->on_edit_undo();
  // The node returns to its old place ahead of "top|data", not to the end of the list.
  EXPECT_EQ(row_names(trigger()), (std::vector<std::string>{"top|clk", "top|data"}));
  EXPECT_STREQ(signal_set()->get_clock_name(), "");
}

TEST_F(NODE_FRAME_TEST, AClockKeepsItsKindOnEveryPage)
{
  // The optional second argument sets the clock's kind. Without it the stored kind is kept, which
  // the steps below tell apart from what the manager's getter reports for the page on show.
  manager()->set_clock(QStringLiteral("top|clk"), WEXA_IS_POST_FITTING_POST_FITTING);
  ASSERT_TRUE(signal_set()->is_clock_post_fitting());
  show_data_page();
  EXPECT_FALSE(manager()->is_clock_post_fitting());  // the pane shows marks on the Setup page only
  // "Keep the kind" keeps it off the Setup page too: reading it there as
  // pre-synthesis would move the clock to the other netlist unasked.
  manager()->set_clock(QStringLiteral("top|clk2"));
  EXPECT_STREQ(signal_set()->get_clock_name(), "top|clk2");
  EXPECT_TRUE(signal_set()->is_clock_post_fitting());
  // The name is the same and only the kind differs. That still counts as a change, so the "same
  // value" shortcut must compare both.
  manager()->set_clock(QStringLiteral("top|clk2"), WEXA_IS_POST_FITTING_PRE_SYNTHESIS);
  EXPECT_FALSE(signal_set()->is_clock_post_fitting());
}

// ---------------------------------------------------------------- samples and segments

TEST_F(NODE_FRAME_TEST, SampleDepthsAndSegments)
{
  // Starts from a depth of 0, set directly on the signal set. Going from 0 to 128 K (128 * 1024 =
  // 131072) sends 0x20000041 before STEP_END; the next change, from one non-zero depth to another,
  // sends STEP_END alone.
  ASSERT_TRUE(signal_set()->set_sample_depth(0));
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  manager()->set_sample_depth(QStringLiteral("128 K"));
  EXPECT_EQ(signal_set()->get_sample_depth(), 131072);
  EXPECT_EQ(change_hints(spy), (HINTS{0x20000041, STEP_END}));
  spy.clear();
  manager()->set_sample_depth(QStringLiteral("64 K"));
  EXPECT_EQ(change_hints(spy), (HINTS{STEP_END}));
  // A depth that is no power of two is refused inside an empty step.
  manager()->set_sample_depth(QStringLiteral("1000"));
  // The depth is still 64 K, 64 * 1024 = 65536, from the accepted call before.
  EXPECT_EQ(signal_set()->get_sample_depth(), 65536);

  // A segment of the new depth or more is halved to half the new depth;
  // a smaller one, or one of an unsegmented trigger, stays.
  struct DEPTH_ROW
  {
    const char* m_depth;
    bool m_segmented;
    int m_segment_size;
  };
  // Each row starts with segments of 1024 samples. For 512, 1024 is too large and becomes 256; for
  // 1 K it equals the depth, which also counts as too large, and becomes 512; for 2 K it is
  // smaller and stays. The unsegmented rows keep 1024 even where it exceeds the depth.
  const DEPTH_ROW depths[] = {
      {"512", true, 256}, {"1 K", true, 512}, {"2 K", true, 1024}, {"512", false, 1024}, {"1 K", false, 1024}};
  for (const DEPTH_ROW& row : depths)
  {
    SCOPED_TRACE(std::string(row.m_depth) + (row.m_segmented ? ", segmented" : ""));
    // Restores depth, mode and segment size for each row, since the command under test may have
    // changed the depth and the segment size in the row before.
    ASSERT_TRUE(signal_set()->set_sample_depth(8192));
    ASSERT_TRUE(trigger()->set_segmented(row.m_segmented));
    ASSERT_TRUE(trigger()->set_segment_size(1024));
    manager()->set_sample_depth(QString::fromLatin1(row.m_depth));
    EXPECT_EQ(trigger()->get_segment_size(), row.m_segment_size);
  }
  // The last depth row left the trigger unsegmented.
  ASSERT_TRUE(trigger()->set_segmented(true));

  ASSERT_TRUE(signal_set()->set_sample_depth(8192));
  // The number chosen is stored as a segment size, depth divided by count: 8192 / 4 = 2048, 8192 /
  // 2048 = 4 for "2 K ", and 8192 / 3 = 2730 rounded down. Only a capital K multiplies, so "8 k"
  // counts as 8 and gives 1024. Text that does not start with a digit, a leading space included,
  // gives 0.
  const std::pair<const char*, int> segments[] = {{"4  ", 2048}, {"2 K ", 4},   {"", 0},    {" 4", 0},
                                                  {"abc", 0},    {"8 k", 1024}, {"3", 2730}};
  for (const auto& s : segments)
  {
    SCOPED_TRACE(s.first);
    // 77 is not the expected result of any row, so a 0 found afterwards was written by the command
    // and is not a leftover.
    ASSERT_TRUE(trigger()->set_segment_size(77));
    manager()->set_number_of_segments(QString::fromLatin1(s.first));
    EXPECT_EQ(trigger()->get_segment_size(), s.second);
  }
}

// ---------------------------------------------------------------- storage qualifier and flow

TEST_F(NODE_FRAME_TEST, AStateBasedStorageQualifierNeedsTheStateBasedFlow)
{
  wexa_test::responder().expect(268123, MSG_ANSWER_OK);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  manager()->set_storage_qualifier_type(QStringLiteral("State-based"));
  EXPECT_EQ(trigger()->get_storage_qualifier_type(), KRN_SQTYPE_CONTINUOUS);
  // The refusal still sends 0x20000004 although the stored type stays as it was. There is no
  // STEP_END because no step was opened.
  EXPECT_EQ(hints_of(spy), (HINTS{0x20000004}));
  EXPECT_FALSE(instance()->is_undo_available());

  // Text that names no type changes nothing.
  for (const char* text : {"", "state-based", "Other"})
    manager()->set_storage_qualifier_type(QString::fromLatin1(text));
  // The names are matched with their case: "state-based" is not taken for "State-based".
  EXPECT_EQ(trigger()->get_storage_qualifier_type(), KRN_SQTYPE_CONTINUOUS);
  EXPECT_FALSE(instance()->is_undo_available());
}

TEST_F(NODE_FRAME_TEST, TheStateBasedFlowShowsItsPageAfterTheAdvancedPages)
{
  // Levels 0 and 2 of three are advanced. The page of the state-based flow comes after one page
  // for each advanced level, so its tab is 2 + 2 = 4 here and 2 + 1 = 3 once level 2 is basic
  // again.
  ASSERT_TRUE(trigger()->set_trigger_level_count(3));
  ASSERT_TRUE(trigger()->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
  ASSERT_TRUE(trigger()->set_trigger_level_type(2, KRN_LTYPE_ADVANCED));
  manager()->set_trigger_flow_control(QStringLiteral("State-based"));
  EXPECT_EQ(instance()->get_position_data("active tab"), 4);
  // With the flow state-based, the state-based storage qualifier is taken.
  ASSERT_TRUE(trigger()->set_trigger_level_type(2, KRN_LTYPE_BASIC_AND));
  manager()->set_storage_qualifier_type(QStringLiteral("State-based"));
  EXPECT_EQ(trigger()->get_storage_qualifier_type(), KRN_SQTYPE_STATE_BASED);
  EXPECT_EQ(instance()->get_position_data("active tab"), 3);
}

// Selecting the instance target looks for an instance other than the current one. With no second
// instance the target stays empty, which is not an error.
TEST_F(NODE_FRAME_TEST, ChoosingTheInstanceTargetPicksAnotherInstance)
{
  manager()->set_trigger_out_instance_selected(true);
  EXPECT_STREQ(trigger()->get_trigger_out()->get_target_instance(), "");
  // Switched off first so that the next call is a real change; selecting a target that is already
  // selected does nothing, and no instance would be picked.
  manager()->set_trigger_out_instance_selected(false);
  const int second = manager()->get_tx_session()->create_trovik_instance("second");
  ASSERT_GE(second, 0);
  manager()->set_trigger_out_instance_selected(true);
  EXPECT_STREQ(trigger()->get_trigger_out()->get_target_instance(), "second");
}

// ---------------------------------------------------------------- conditions of nodes

TEST_F(NODE_FRAME_TEST, AGroupConditionSetsItsMembersAndDropsThePluginSymbol)
{
  add_nodes(trigger(), {"m0", "m1", "lone"});
  // Grouping inserts a row for the group, so from here on 0 is the group, 1 and 2 are its members
  // and 3 is the node outside it.
  ASSERT_TRUE(trigger()->group_node(0, 1, 0));  // [m0] m0 m1 lone
  ASSERT_TRUE(trigger()->create_plugin_table(0));
  trigger()->get_plugin_table(0)->set_trigger_symbol(0, "IDLE");

  // Setting the group's condition writes it to both members, while the node outside keeps its
  // disabled condition. The plugin symbol of that level is emptied, since the condition now given
  // replaces it.
  EXPECT_TRUE(manager()->set_trigger(0, 0, KRN_COND_RISING_EDGE, -1));
  EXPECT_EQ(trigger()->get_condition(1, 0), KRN_COND_RISING_EDGE);
  EXPECT_EQ(trigger()->get_condition(2, 0), KRN_COND_RISING_EDGE);
  EXPECT_EQ(trigger()->get_condition(3, 0), KRN_COND_DISABLED);
  EXPECT_STREQ(trigger()->get_plugin_table(0)->get_trigger_symbol(0), "");

  // A member's condition drops its group's symbol of that level only.
  trigger()->get_plugin_table(0)->set_trigger_symbol(0, "IDLE");
  // A second symbol on another level is needed to show that the member's condition clears one
  // level and not the whole table. Levels below zero are valid here, down to -3.
  trigger()->get_plugin_table(0)->set_trigger_symbol(-2, "BUSY");
  EXPECT_TRUE(manager()->set_trigger(2, -2, KRN_COND_LOW, 0));
  EXPECT_EQ(trigger()->get_condition(2, -2), KRN_COND_LOW);
  EXPECT_EQ(trigger()->get_condition(1, -2), KRN_COND_DISABLED);
  EXPECT_STREQ(trigger()->get_plugin_table(0)->get_trigger_symbol(-2), "");
  EXPECT_STREQ(trigger()->get_plugin_table(0)->get_trigger_symbol(0), "IDLE");
  EXPECT_FALSE(manager()->set_trigger(3, 5, KRN_COND_LOW, -1));  // no such level
  // The two ends of the range differ: a level that is too high is refused with false, while one
  // below -3 is an internal error.
  EXPECT_INTERNAL_ERROR(manager()->set_trigger(3, -4, KRN_COND_LOW, -1), "nLevelIndex >= -3");
}

TEST_F(NODE_FRAME_TEST, RoutedNodePatternsPairEveryNodeWithOneLetter)
{
  // Node 0 is pre-synthesis and must not appear in the patterns, so the post-fitting nodes a to e
  // have the indices 1 to 5. That is why the loop below writes to i + 1.
  add_nodes(trigger(), {"pre"});
  add_nodes(trigger(), {"a", "b", "c", "d", "e"}, KRN_TAP_POST_FITTING);
  ASSERT_TRUE(trigger()->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
  // An "Active High" condition has no letter of its own: the node is "don't care".
  const int conditions[] = {KRN_COND_HIGH, KRN_COND_RISING_EDGE, KRN_COND_DONT_CARE, KRN_COND_ACTIVE_HIGH};
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(trigger()->set_condition(i + 1, 0, conditions[i]));
  ASSERT_TRUE(trigger()->set_capture_type(5, KRN_CTYPE_DATA));  // e takes no part in triggering
  ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
  // The power-up trigger is enabled only after the normal conditions are set, and it starts with
  // them: node b is never set on it, yet its letter in the power-up pattern is R.
  KRN_TX_TRIGGER* power_up = instance()->get_power_up_trigger();
  ASSERT_TRUE(power_up->set_condition(power_up->find_node("a"), 0, KRN_COND_FALLING_EDGE));
  ASSERT_TRUE(power_up->set_condition(power_up->find_node("c"), 0, KRN_COND_LOW));

  // A small tree is built by hand, a result object with one input. The update has to reach that
  // input below the root and fill in its patterns.
  auto* root = dynamic_cast<WEXA_TRIGGER_OBJECT*>(trigger()->get_advanced_trigger_object(0, true));
  ASSERT_NE(root, nullptr);
  WEXA_OBJECT* result = root->create_object();
  result->set_type(2);
  WEXA_OBJECT* routed = result->create_input();
  routed->set_type(1);

  EXPECT_TRUE(manager()->update_advanced_trigger_pattern());
  // Traced by node: a is high, giving 1; b is a rising edge, giving R; c is "don't care" and d is
  // active high, both giving X. On the power-up trigger a is a falling edge and c is low, so its
  // pattern is F, R, 0, X. The letters and the names must stay in the same order, four of each.
  EXPECT_EQ(routed->get_conditions(), QStringLiteral("1RXX"));
  EXPECT_EQ(routed->get_power_up_conditions(), QStringLiteral("FR0X"));
  EXPECT_EQ(routed->get_condition_nodes(), QStringLiteral("'a','b','c','d'"));
}
