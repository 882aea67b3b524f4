// Node validity against the compiled design, the partition checks of added
// nodes with the user's answers scripted, the batch messages, and the node
// counts.
#include "node_fixture.h"

#include "core/wexa_msgs.h"

#include <pelnor/cfg_ini.h>
#include <sarnek/srn_partition_manager.h>

#include <QSignalSpy>

namespace
{

// The hint that the updated signal carries when a check changes the stored validity. A check that
// ends with the same result must not send it.
const unsigned VALIDITY_CHANGED = 0x20000411;

// A design whose names carry the flags the check reads: tappable, and
// post-fitting in the post-fitting netlist.
std::unique_ptr<GLVN_DESIGN_DATABASE> flagged_design(bool incremental)
{
  auto database = std::make_unique<GLVN_DESIGN_DATABASE>();
  MRV_CMP_ACTION_PT_INSTANCE* pre = database->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, QStringLiteral("top"));
  MRV_CMP_ACTION_PT_INSTANCE* post = database->create_netlist(MRV_NETLIST_POST_FITTING, QStringLiteral("top"));
  // "post_ok" and "post_no_flag" stand in both netlists and differ only in the post-fitting flag
  // of the fitted one, while "post_only" is absent from the pre-synthesis netlist. A test can tell
  // from this which netlist was searched and whether the flag was required.
  pre->add(QStringLiteral("pre_ok"), MRV_FLAG_TAPPABLE);
  pre->add(QStringLiteral("pre_untappable"), MRV_FLAG_REGISTER);
  pre->add(QStringLiteral("post_ok"), MRV_FLAG_TAPPABLE);
  pre->add(QStringLiteral("post_no_flag"), MRV_FLAG_TAPPABLE);
  post->add(QStringLiteral("post_ok"), MRV_FLAG_TAPPABLE | MRV_FLAG_POST_FITTING);
  post->add(QStringLiteral("post_no_flag"), MRV_FLAG_TAPPABLE);
  post->add(QStringLiteral("post_only"), MRV_FLAG_TAPPABLE | MRV_FLAG_POST_FITTING);
  // One Top partition is enough here. What matters is the incremental switch, since it decides how
  // post-fitting rows are looked up.
  EXPECT_TRUE(database->set_partitions({{0, "Top", "|", GLVN_PARTITION_TYPE_TOP, GLVN_NETLIST_TYPE_SOURCE}},
                                       incremental ? GLVN_INCREMENTAL_ON : GLVN_INCREMENTAL_OFF));
  return database;
}

// A design with the node u|n in a user partition on u of a netlist type.
std::unique_ptr<GLVN_DESIGN_DATABASE> partitioned_design(int netlist_type,
                                                         int top_netlist_type = GLVN_NETLIST_TYPE_SOURCE)
{
  // "u|n" and "u|m" share partition 1, so a test can ask about the same partition twice. "v|w"
  // lies in a second user partition, which starts with a source netlist whatever type is given for
  // u.
  auto database = design_of({"u|n", "u|m", "v|w"});
  EXPECT_TRUE(database->set_partitions({{0, "Top", "|", GLVN_PARTITION_TYPE_TOP, top_netlist_type},
                                        {1, "U", "u", GLVN_PARTITION_TYPE_USER, netlist_type},
                                        {2, "V", "v", GLVN_PARTITION_TYPE_USER, GLVN_NETLIST_TYPE_SOURCE}},
                                       GLVN_INCREMENTAL_ON));
  return database;
}

// Reads the partition manager's current state, so it shows changes made since the design was
// installed. The id must belong to that design: 0 for Top, 1 for u, 2 for v.
int netlist_type_of(int id)
{
  return SRN_PARTITION_MANAGER::get_instance()->get_partition_by_id(id)->get_netlist_type();
}

// Opens a project before the base class does its setup. Tests that must work without a project
// close it again themselves.
class VALIDITY_TEST : public NODE_FRAME_TEST
{
protected:
  void SetUp() override
  {
    open_project();
    NODE_FRAME_TEST::SetUp();
    show_setup_page();
  }
  // Rows with their tap modes, and a clock.
  void add_checked_nodes(const char* clock, bool clock_post_fitting)
  {
    // The order of these names gives the rows their indexes 0 to 5, and the expected marks in the
    // cases follow it. The first three rows take the default tap mode, the last three are
    // post-fitting.
    add_nodes(trigger(), {"pre_ok", "pre_untappable", "missing"});
    add_nodes(trigger(), {"post_ok", "post_no_flag", "post_only"}, KRN_TAP_POST_FITTING);
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on and
    // reports its own failures.
    ASSERT_TRUE(signal_set()->set_clock(clock, clock_post_fitting));
  }
  // Reads the marks from the trigger, where a check stores them, with one entry per row in row
  // order.
  std::vector<bool> marks() const
  {
    std::vector<bool> out;
    for (int row = 0; row < trigger()->get_node_count(); ++row)
      out.push_back(trigger()->is_node_marked_invalid(row));
    return out;
  }
};

}  // namespace

// ---------------------------------------------------------------- validity

TEST_F(VALIDITY_TEST, NodesAreCheckedInTheNetlistOfTheirTapMode)
{
  struct CASE
  {
    bool m_incremental;
    const char* m_clock;
    bool m_clock_post_fitting;
    std::vector<bool> m_marks;  // pre_ok, pre_untappable, missing, post_ok, post_no_flag, post_only
    bool m_clock_invalid;
  };
  // Take "post_no_flag": without incremental compilation it is found as tappable in the
  // pre-synthesis netlist and stays unmarked, but with it the fitted netlist lacks the
  // post-fitting flag and the row is marked. "post_only" goes the other way, since it stands only
  // in the fitted netlist.
  const CASE cases[] = {
      // Without incremental compilation post-fitting rows are looked up like all others.
      {false, "post_no_flag", true, {false, true, true, false, false, true}, false},
      // With it, post-fitting names need the post-fitting flag of the fitted netlist.
      {true, "post_no_flag", true, {false, true, true, false, true, false}, true},
      {true, "pre_ok", false, {false, true, true, false, true, false}, false},
      {false, "gone", false, {false, true, true, false, false, true}, true},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "incremental " << c.m_incremental << ", clock " << c.m_clock);
    install_design(flagged_design(c.m_incremental));
    // A new document for each case drops the rows of the one before, which would otherwise shift
    // the indexes and keep their marks.
    manager()->new_document(wexa_test::temp_path("valid.tvk").toUtf8().constData());
    add_checked_nodes(c.m_clock, c.m_clock_post_fitting);
    ASSERT_EQ(manager()->is_incremental_compile(), c.m_incremental);
    // True means that something invalid was found, not that the setup is valid.
    EXPECT_TRUE(manager()->check_node_validity(-1));
    EXPECT_EQ(marks(), c.m_marks);
    // The clock follows the same lookup rules but has a mark of its own. As a post-fitting clock
    // "post_no_flag" is invalid only in the incremental case, and "gone" stands in neither
    // netlist.
    EXPECT_EQ(signal_set()->is_clock_invalid(), c.m_clock_invalid);
    // Row 1 is "pre_untappable", which is marked in all the cases.
    EXPECT_EQ(manager()->is_node_invalid(1), true);
    // The design is borrowed from its manager during a check; a count of 0 shows that it was given
    // back.
    EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(), 0);
  }
}

TEST_F(VALIDITY_TEST, TheCheckIsAnnouncedWhenItsResultChanges)
{
  install_design(flagged_design(false));
  add_nodes(trigger(), {"pre_ok", "missing"});
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  EXPECT_TRUE(manager()->check_node_validity(-1));
  // The second check finds the same invalid row, so the two checks together must send one hint. It
  // also shows that index 0 reaches the same instance as -1.
  EXPECT_TRUE(manager()->check_node_validity(0));
  EXPECT_EQ(hints_of(spy), HINTS{VALIDITY_CHANGED});

  // The design changes: the node is there now.
  auto database = flagged_design(false);
  database->get_netlist(MRV_NETLIST_PRE_SYNTHESIS)->add(QStringLiteral("missing"), MRV_FLAG_TAPPABLE);
  install_design(std::move(database));
  // Drops what was recorded so far, so the hint expected below belongs to the next check.
  spy.clear();
  // The result is false because no row is invalid any more. Going from one mark to none is a
  // change, and it is announced like the first one.
  EXPECT_FALSE(manager()->check_node_validity(-1));
  EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
  EXPECT_EQ(hints_of(spy), HINTS{VALIDITY_CHANGED});

  // A check that cannot look anything up leaves no mark behind.
  install_design(flagged_design(false));
  // This check puts the mark back, so that the one after closing the project has something to
  // clear.
  EXPECT_TRUE(manager()->check_node_validity(-1));
  TRV_MANAGER::get_instance()->close_project();
  EXPECT_FALSE(manager()->check_node_validity(-1));
  EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
}

TEST_F(VALIDITY_TEST, ASetupOfTheWizardIsNeverMarked)
{
  install_design(flagged_design(false));
  add_nodes(trigger(), {"missing"});
  EXPECT_TRUE(manager()->check_node_validity(-1));
  instance()->get_data_instance()->info().c = 2;
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  // The first check marked the node, so this one must also remove that mark. The removal is
  // announced as a changed result.
  EXPECT_FALSE(manager()->check_node_validity(-1));
  EXPECT_FALSE(manager()->is_node_invalid(0));
  EXPECT_EQ(hints_of(spy), HINTS{VALIDITY_CHANGED});
}

TEST_F(VALIDITY_TEST, OpeningASetupChecksItsNodes)
{
  install_design(flagged_design(false));
  const QString path = write_setup("checked.tvk", 1,
                                   [](KRN_TX_SESSION& session) {
                                     add_nodes(session.get_trigger_at(0), {"pre_ok", "missing"});
                                   });
  bool renamed = false;
  std::string name;
  // The test calls no check itself, so the marks below must come from opening the document. Row 1,
  // "missing", is in neither netlist.
  ASSERT_TRUE(manager()->open_document(path.toUtf8().constData(), &renamed, &name));
  EXPECT_EQ(marks(), (std::vector<bool>{false, true}));
}

// ---------------------------------------------------------------- partitions

TEST_F(VALIDITY_TEST, ANodeIsWarnedAboutWhenItsPartitionDoesNotSuitItsTapMode)
{
  struct CASE
  {
    int m_tap_mode;
    int m_netlist_type;
    bool m_warned;
  };
  // A post-fitting tap is questioned in a source partition and a pre-synthesis tap in a post-fit
  // one. A pre-synthesis tap in an empty partition and a post-fitting tap in an imported one pass
  // without a question.
  const CASE cases[] = {
      {KRN_TAP_POST_FITTING, GLVN_NETLIST_TYPE_POST_FIT, false},
      {KRN_TAP_POST_FITTING, GLVN_NETLIST_TYPE_SOURCE, true},
      {KRN_TAP_PRE_SYNTHESIS, GLVN_NETLIST_TYPE_SOURCE, false},
      {KRN_TAP_PRE_SYNTHESIS, GLVN_NETLIST_TYPE_POST_FIT, true},
      {KRN_TAP_PRE_SYNTHESIS, GLVN_NETLIST_TYPE_EMPTY, false},
      {KRN_TAP_POST_FITTING, GLVN_NETLIST_TYPE_IMPORTED, false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "tap " << c.m_tap_mode << ", netlist type " << c.m_netlist_type);
    install_design(partitioned_design(c.m_netlist_type));
    // With a shared manager, a No from one case would keep the question from being asked in a
    // later one.
    WEXA_TX_MANAGER manager(m_window.get());  // its own declined partitions
    // An answer is scripted only where a question is due, and its number depends on the tap mode,
    // because the two directions ask different questions.
    if (c.m_warned)
      wexa_test::responder().expect(c.m_tap_mode == KRN_TAP_POST_FITTING ? 268119 : 268114, MSG_ANSWER_NO);
    EXPECT_EQ(manager.check_node_partition(QStringLiteral("u|n"), static_cast<KRN_DATA_WIRE_TAP_MODE>(c.m_tap_mode)),
              c.m_warned);
    // Null arguments close both batches, so no collected node is left over when the manager goes
    // out of scope.
    manager.show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
    manager.show_post_fitting_invalid_partition_msg(nullptr, nullptr);
  }
  // Not in the design, or without partition settings: no partition.
  EXPECT_FALSE(manager()->check_node_partition(QStringLiteral("nowhere"), KRN_TAP_PRE_SYNTHESIS));
  // "u|n" is in this design too, but without partition settings there is nothing it could fail to
  // suit.
  install_design(design_of({"u|n"}));
  EXPECT_FALSE(manager()->check_node_partition(QStringLiteral("u|n"), KRN_TAP_POST_FITTING));
  EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(), 0);
}

TEST_F(VALIDITY_TEST, TheUserChangesTheNetlistTypeOrTheNodeIsListed)
{
  struct CASE
  {
    const char* m_what;
    int m_answer;
    bool m_refuse_change;
    int m_netlist_type_after;
    int m_list;  // the posted list: the changed partitions or the warning
  };
  // Only an accepted Yes turns the partition into a source one, and the list then names the
  // changed partition. After a refused change or a No it stays post-fit, and the list is the
  // warning instead.
  const CASE cases[] = {
      {"yes", MSG_ANSWER_YES, false, GLVN_NETLIST_TYPE_SOURCE, 268115},
      {"yes, refused", MSG_ANSWER_YES, true, GLVN_NETLIST_TYPE_POST_FIT, 268003},
      {"no", MSG_ANSWER_NO, false, GLVN_NETLIST_TYPE_POST_FIT, 268003},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    install_design(partitioned_design(GLVN_NETLIST_TYPE_POST_FIT));
    // The sink keeps its records from case to case, so it is emptied before the check for exactly
    // one record.
    wexa_test::sink().clear();
    wexa_test::responder().expect(268114, c.m_answer);
    if (c.m_refuse_change)
    {
      // The refusal is set up for the next change only. It brings a second message after the
      // user's Yes, so that one needs an answer as well.
      SRN_PARTITION_MANAGER::get_instance()->refuse_next_set();
      wexa_test::responder().expect(268117, MSG_ANSWER_OK);
    }
    WEXA_TX_MANAGER manager(m_window.get());
    // True in all three cases, even when Yes has changed the partition: the result says that the
    // partition did not suit the node, not that it still does not.
    EXPECT_TRUE(manager.check_node_partition(QStringLiteral("u|n"), KRN_TAP_PRE_SYNTHESIS));
    EXPECT_EQ(netlist_type_of(1), c.m_netlist_type_after);
    // The modification opened for the change must be closed again, also when the change was
    // refused.
    EXPECT_FALSE(SRN_PARTITION_MANAGER::get_instance()->is_modifying());
    // A declined partition is not asked about again by the same manager.
    if (c.m_answer == MSG_ANSWER_NO)
    {
      // "u|m" lies in the same partition as "u|n". No further answer is scripted, but the node
      // must still be reported.
      EXPECT_TRUE(manager.check_node_partition(QStringLiteral("u|m"), KRN_TAP_PRE_SYNTHESIS));
    }
    // Two null arguments end the batch and post what was collected as a single message.
    manager.show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
    ASSERT_EQ(wexa_test::sink().records().size(), 1u);
    EXPECT_EQ(wexa_test::sink().records()[0].m_number, c.m_list);
  }

  // The Top partition has questions of its own; a new manager asks again.
  auto database = partitioned_design(GLVN_NETLIST_TYPE_SOURCE, GLVN_NETLIST_TYPE_POST_FIT);
  // "t" is outside u and v, so it belongs to Top, which is given a post-fit netlist here and so
  // does not suit a pre-synthesis tap.
  database->get_netlist(MRV_NETLIST_PRE_SYNTHESIS)->add(QStringLiteral("t"), MRV_FLAG_TAPPABLE);
  install_design(std::move(database));
  wexa_test::responder().expect(268113, MSG_ANSWER_NO);
  EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("t"), KRN_TAP_PRE_SYNTHESIS));
  // Declined partitions are remembered by each manager for itself, so this one asks again and
  // needs a scripted No of its own.
  WEXA_TX_MANAGER fresh(m_window.get());
  wexa_test::responder().expect(268113, MSG_ANSWER_NO);
  EXPECT_TRUE(fresh.check_node_partition(QStringLiteral("t"), KRN_TAP_PRE_SYNTHESIS));
}

TEST_F(VALIDITY_TEST, APostFitPartitionMayTakeTheOtherUserPartitionsAlong)
{
  install_design(partitioned_design(GLVN_NETLIST_TYPE_SOURCE));
  wexa_test::responder().expect(268119, MSG_ANSWER_YES);
  // This second question follows a Yes to the first and offers the same change for the other user
  // partitions, here v.
  wexa_test::responder().expect(268127, MSG_ANSWER_YES);
  EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("u|n"), KRN_TAP_POST_FITTING));
  EXPECT_EQ(netlist_type_of(1), GLVN_NETLIST_TYPE_POST_FIT);
  EXPECT_EQ(netlist_type_of(2), GLVN_NETLIST_TYPE_POST_FIT);
  EXPECT_EQ(netlist_type_of(0), GLVN_NETLIST_TYPE_SOURCE) << "Top is no user partition";
}

TEST_F(VALIDITY_TEST, WithoutTheQuestionEveryNodeIsListedAfterOneNote)
{
  // Turning the dialog off replaces the question with a note. One answer is scripted for two
  // nodes, so the note must come only once.
  cfg_set_value("wexa_use_equivalent_netlist_dialog", "off");
  install_design(partitioned_design(GLVN_NETLIST_TYPE_POST_FIT));
  wexa_test::responder().expect(268011, MSG_ANSWER_OK);
  EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("u|n"), KRN_TAP_PRE_SYNTHESIS));
  EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("u|m"), KRN_TAP_PRE_SYNTHESIS));
  manager()->show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  // Both nodes are listed although they share a partition, and that partition keeps its type,
  // because no change was offered.
  EXPECT_EQ(wexa_test::sink().records()[0].m_items.size(), 2u);
  EXPECT_EQ(netlist_type_of(1), GLVN_NETLIST_TYPE_POST_FIT);
}

// 150 names go in, and the list keeps the first 100 plus one closing item, which makes 101.
TEST_F(VALIDITY_TEST, ListsNameTheirFirstHundredNodes)
{
  wexa_test::responder().expect(268010, MSG_ANSWER_OK);
  for (int i = 0; i < 150; ++i)
    manager()->show_untappable_msg(QStringLiteral("n%1").arg(i).toUtf8().constData());
  // A null name ends the batch and posts the list; until then the names are only collected.
  manager()->show_untappable_msg(nullptr);
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  const MSG_RECORD& list = wexa_test::sink().records()[0];
  EXPECT_EQ(list.m_number, 268002);
  ASSERT_EQ(list.m_items.size(), 101u);
  // Numbering starts at n0, so index 99 holds n99, the hundredth node. The item at index 100
  // stands for the other 50.
  EXPECT_EQ(list.m_items[99].m_text, QStringLiteral("Post-fitting node \"n99\""));
  EXPECT_EQ(list.m_items[100].m_text, QStringLiteral("Node \"etc.\""));
  // The next batch starts a fresh list.
  wexa_test::sink().clear();
  // A new batch shows its note again, so the answer has to be scripted a second time.
  wexa_test::responder().expect(268010, MSG_ANSWER_OK);
  manager()->show_untappable_msg("again");
  manager()->show_untappable_msg(nullptr);
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  EXPECT_EQ(wexa_test::sink().records()[0].m_items.size(), 1u);
}

// ---------------------------------------------------------------- counts

TEST_F(VALIDITY_TEST, AllocatedCountsFromTextAndTheirLimits)
{
  struct CASE
  {
    const char* m_text;
    bool m_result;
    int m_stored;
  };
  // Text that is not a plain number, such as "64 K", "" or " 64", is accepted and stores 2048, the
  // highest count allowed. Plain numbers are held to the range: 2048 passes, while 2049 and -5 are
  // refused and leave the stored count as it was.
  const CASE cases[] = {{"64", true, 64}, {"64 K", true, 2048}, {"", true, 2048},   {" 64", true, 2048},
                        {"0", true, 0},   {"2048", true, 2048}, {"2049", false, 0}, {"-5", false, 0}};
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_text);
    // Starting each case from 0 makes a refused text visible as an unchanged 0 and keeps a count
    // from the case before from passing as the result.
    ASSERT_TRUE(signal_set()->set_trigger_nodes_allocated(0));
    EXPECT_EQ(manager()->set_trigger_nodes_allocated(QString::fromLatin1(c.m_text)), c.m_result);
    EXPECT_EQ(manager()->get_trigger_nodes_allocated(-1), c.m_stored);
  }
  // The count it already has changes nothing.
  ASSERT_TRUE(manager()->set_data_nodes_allocated(QStringLiteral("12")));
  // Marked as saved once 12 is stored, so a modified flag afterwards could come only from setting
  // 12 again.
  instance()->mark_saved();
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  EXPECT_TRUE(manager()->set_data_nodes_allocated(12, -1));
  EXPECT_TRUE(hints_of(spy).empty());
  EXPECT_FALSE(instance()->is_modified());
  EXPECT_TRUE(manager()->set_plenwick_data_nodes_allocated(QStringLiteral("7")));
  // "x" is no number, so it is accepted and stored as 2048, like the unreadable texts above.
  EXPECT_TRUE(manager()->set_plenwick_trigger_nodes_allocated(QStringLiteral("x")));
  QString text;
  EXPECT_TRUE(manager()->get_plenwick_data_nodes_allocated(&text));
  EXPECT_EQ(text, QStringLiteral("7"));
  EXPECT_EQ(manager()->get_plenwick_trigger_nodes_allocated(-1), 2048);
  // Each of the two changed counts sends the same pair of hints. The repeated 12 and the getters
  // add none.
  EXPECT_EQ(hints_of(spy), (HINTS{0x80000020, 0x20000001, 0x80000020, 0x20000001}));
}

TEST_F(VALIDITY_TEST, NodesWithoutAClockAreNotedBeforeSaving)
{
  TRV_MANAGER::get_instance()->close_project();
  EXPECT_TRUE(manager()->check_nodes_allocated(-1));  // no nodes: nothing to say
  add_nodes(trigger(), {"n"});
  wexa_test::responder().expect(268015, MSG_ANSWER_OK);
  // The note does not make the check fail; it still returns true, so the caller may go on.
  EXPECT_TRUE(manager()->check_nodes_allocated(-1));
  wexa_test::responder().expect(268015, MSG_ANSWER_OK);
  // Saving runs this check itself, so the note comes again and needs another answer, and the
  // document is saved all the same.
  EXPECT_TRUE(manager()->save_document(wexa_test::temp_path("noclock.tvk").toUtf8().constData()));
  ASSERT_TRUE(signal_set()->set_clock("clk", false));
  EXPECT_TRUE(manager()->check_nodes_allocated(0));
}

TEST_F(VALIDITY_TEST, SavingSaysWhenRoutedNodesAreUnusedByEveryAdvancedLevel)
{
  TRV_MANAGER::get_instance()->close_project();
  // With a clock set, the note about nodes without a clock stays out of the two saves below.
  ASSERT_TRUE(signal_set()->set_clock("clk", false));
  add_nodes(trigger(), {"late"}, KRN_TAP_POST_FITTING);
  ASSERT_TRUE(trigger()->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
  // The only level is advanced and has not been given anything that uses the post-fitting row, so
  // the message speaks for all levels at once.
  wexa_test::responder().expect(268074, MSG_ANSWER_OK);
  EXPECT_TRUE(manager()->save_document(wexa_test::temp_path("routed.tvk").toUtf8().constData()));
  // A level that is not advanced uses the routed nodes itself: the level's own check speaks.
  ASSERT_TRUE(trigger()->set_trigger_level_count(2));
  // The added level changes which message appears, but the save must succeed with either one.
  wexa_test::responder().expect(268008, MSG_ANSWER_OK);
  EXPECT_TRUE(manager()->save_document(wexa_test::temp_path("routed.tvk").toUtf8().constData()));
}

TEST_F(VALIDITY_TEST, TheOnlyInstanceCanBeRemoved)
{
  TRV_MANAGER::get_instance()->close_project();
  ASSERT_TRUE(manager()->remove_instance(0));
  // -1 is the current index when no instance is left. The node count asked with -1 must then be 0
  // and not an error.
  EXPECT_EQ(manager()->get_current_instance_index(), -1);
  EXPECT_TRUE(manager()->is_empty());
  EXPECT_EQ(manager()->get_node_count(-1), 0);
  const QString path = wexa_test::temp_path("empty.tvk");
  // An empty document can be saved; the user is told that it has no instances.
  wexa_test::responder().expect(WEXA_MSG_ZERO_INSTANCES, MSG_ANSWER_OK);
  EXPECT_TRUE(manager()->save_document(path.toUtf8().constData()));
  bool renamed = false;
  std::string name;
  ASSERT_TRUE(manager()->open_document(path.toUtf8().constData(), &renamed, &name));
  // The file must come back as empty as it was saved, without the first instance that a new
  // document gets.
  EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 0);
  EXPECT_EQ(manager()->get_current_instance_index(), -1);
}
