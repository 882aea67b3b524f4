// Instances through the manager: adding, removing and renaming them, their
// power-up views, the acquisition state words that follow them, the data log
// tree, and the JTAG choices and programming files of the setup.
#include "tx_manager_fixture.h"

#include "core/wexa_msgs.h"

#include <kernov/krn_data.h>
#include <wolmar/dev_family.h>

#include <QDir>

#include <map>

#include <string>

namespace
{

// An instance key of eight hexadecimal digits, a comma and a checksum of eight more, 17 characters
// in all. The compatibility test below builds its keys in the same form.
const QByteArray PROGRAMMING_FILE_ID = "20180201,0A1B2C3D";

QString write_programming_file(const QString& name, bool with_id)
{
  // The number in a section header is the byte count of its content, 4 for abcd. The optional
  // second section gets its count from the identifier, so changing the identifier keeps the file
  // well formed.
  QByteArray bytes = "KBF 1\nsection bitstream 4\nabcd\n";
  if (with_id)
    bytes += "section pxd " + QByteArray::number(PROGRAMMING_FILE_ID.size()) + "\n" + PROGRAMMING_FILE_ID + "\n";
  return wexa_test::write_temp_file(name, bytes);
}

// Layouts are written one character per index: a letter for an instance, a
// quote for the power-up view of the instance before it ("A'B": A, its
// power-up view, then B).
class INSTANCES_TEST : public TX_MANAGER_TEST
{
protected:
  // Makes all instances first and then switches on the views from left to right, so each quote's
  // position is already its final index. For "A'B" there are two instances, and enabling index 0
  // puts the view at 1 and moves B to 2. A failed ASSERT leaves this function but not the test
  // that called it.
  void build(const std::string& layout)
  {
    m_manager->new_document(path_of("instances.tvk").constData());
    int instances = 0;
    for (char c : layout)
      instances += c != '\'';
    // Counts from 1 because the new document already has one instance.
    for (int i = 1; i < instances; ++i)
      ASSERT_TRUE(m_manager->add_instance());
    for (size_t i = 0; i < layout.size(); ++i)
    {
      if (layout[i] == '\'')
      {
        ASSERT_TRUE(m_manager->enable_powerup_trigger(static_cast<int>(i) - 1, true));
      }
    }
    m_letters.clear();
    // Letters are tied to names, so they stay with their instances when indexes move. The right
    // side is evaluated before the map gets its new entry, as C++17 orders it, so the first
    // instance sees a size of 0 and becomes A.
    for (int i = 0; i < session()->get_num_instances(); ++i)
      if (!session()->is_power_up_view(i))
        m_letters[session()->get_instance_at(i)->get_name()] = static_cast<char>('A' + m_letters.size());
    ASSERT_EQ(layout_now(), layout);
  }

  // The layout as it stands.
  std::string layout_now() const
  {
    // Looks names up with at(), which throws for a name that build() did not see. It therefore
    // suits tests that remove instances or switch views, not those that add or rename them.
    std::string out;
    for (int i = 0; i < session()->get_num_instances(); ++i)
      out += session()->is_power_up_view(i) ? '\'' : m_letters.at(session()->get_instance_at(i)->get_name());
    return out;
  }

  // The instance letters whose state words say they acquire, '\'' for power-up views.
  std::string acquiring_now() const
  {
    // Goes by the session's indexes, so a state word left at the wrong index shows up as a wrong
    // letter or as a quote.
    std::string out;
    for (int i = 0; i < session()->get_num_instances(); ++i)
      if (m_manager->is_instance_acquiring(i))
        out += session()->is_power_up_view(i) ? '\'' : m_letters.at(session()->get_instance_at(i)->get_name());
    return out;
  }

  std::map<std::string, char> m_letters;
};

}  // namespace

// ---------------------------------------------------------------- adding and removing

TEST_F(INSTANCES_TEST, RemovingKeepsTheCurrentInstanceAndTheStateWordsWithTheirInstances)
{
  // m_remove is an index as the manager takes it, with -1 for the current one. m_acquiring holds
  // letters, not indexes.
  struct CASE
  {
    const char* m_layout;
    int m_current;
    int m_remove;
    const char* m_acquiring;  // indexes set acquiring, by layout position
    bool m_result;
    const char* m_after;
    int m_current_after;
    const char* m_acquiring_after;
  };
  // Removing an instance or its view takes both: "A'BC" without index 0 is "BC", and C, current at
  // 3, is now at 1. If the last instance goes, the current index is -1. In "AB'C" the view at 2 is
  // current when B is removed, and the current index becomes 1, which is C.
  const CASE cases[] = {
      {"A", 0, 0, "", true, "", -1, ""},        {"AB", 1, 1, "A", true, "A", 0, "A"},
      {"AB", 0, -1, "B", true, "B", 0, "B"},    {"A'B", 2, 2, "A", true, "A'", 0, "A"},
      {"A'B", 1, 1, "B", true, "B", 0, "B"},    {"ABC", 0, 0, "C", true, "BC", 0, "C"},
      {"ABC", 2, 0, "BC", true, "BC", 1, "BC"}, {"ABC", 0, 2, "AB", true, "AB", 0, "AB"},
      {"A'BC", 3, 0, "C", true, "BC", 1, "C"},  {"AB'C", 0, 1, "AC", true, "AC", 0, "AC"},
      {"AB'C", 2, 1, "C", true, "AC", 1, "C"},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.m_layout << ", current " << c.m_current << ", remove " << c.m_remove);
    build(c.m_layout);
    m_manager->set_instance(c.m_current);
    for (int i = 0; i < session()->get_num_instances(); ++i)
    {
      // build() has checked that layout positions and instance indexes agree, so the index can be
      // used for both. Quotes are skipped, which leaves the views idle.
      const char letter = c.m_layout[i];
      if (letter != '\'' && std::string(c.m_acquiring).find(letter) != std::string::npos)
        m_manager->set_instance_acq_state(i, WEXA_ACQ_STATE_ACQUIRING_POST_TRIGGER_DATA);
    }
    QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
    EXPECT_EQ(m_manager->remove_instance(c.m_remove), c.m_result);
    EXPECT_EQ(layout_now(), c.m_after);
    EXPECT_EQ(m_manager->get_current_instance_index(), c.m_current_after);
    // Also holds for the emptied session, where the index is -1 and neither side has an instance
    // to give.
    EXPECT_EQ(m_manager->get_tx_instance(), session()->get_instance_at(c.m_current_after));
    EXPECT_EQ(acquiring_now(), c.m_acquiring_after);
    // A single notice, even when an instance and its view go together and the current index moves.
    EXPECT_EQ(hints_of(spy), HINTS{0x80000020});
  }
}

TEST_F(INSTANCES_TEST, AddedInstanceBecomesCurrentAndIdle)
{
  build("AB");
  m_manager->set_instance(0);
  // The new instance will get index 2, so a state word waiting there would make it look as if it
  // were acquiring. add_instance() has to clear it.
  m_manager->set_instance_acq_state(2, WEXA_ACQ_STATE_DATA_READY);  // left over beyond the instances
  QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
  ASSERT_TRUE(m_manager->add_instance());
  EXPECT_EQ(m_manager->get_current_instance_index(), 2);
  EXPECT_EQ(m_manager->get_num_instances(), 3);
  EXPECT_FALSE(m_manager->is_instance_acquiring(2));
  EXPECT_TRUE(session()->is_modified());
  EXPECT_EQ(hints_of(spy), HINTS{0x80000020});
}

// ---------------------------------------------------------------- power-up views

TEST_F(INSTANCES_TEST, PowerUpViewTakesTheIndexAfterItsInstance)
{
  build("AB");
  // B acquires at index 1, the very place the new view of A will take, so its word has to move on
  // to index 2.
  m_manager->set_instance_acq_state(1, WEXA_ACQ_STATE_WAITING_FOR_TRIGGER);
  m_manager->set_instance(0);
  QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
  ASSERT_TRUE(m_manager->enable_powerup_trigger(0, true));
  EXPECT_EQ(layout_now(), "A'B");
  EXPECT_EQ(session()->get_instance_at(0)->get_position_data("active tab"), 1);
  EXPECT_EQ(m_manager->get_current_instance_index(), 1);
  // The view has an index of its own but no instance of its own: index 1 leads to the same object
  // as index 0.
  EXPECT_EQ(m_manager->get_tx_instance(), session()->get_instance_at(0));
  EXPECT_TRUE(m_manager->is_powerup_trigger(-1));
  EXPECT_TRUE(m_manager->is_powerup_trigger_enabled(0));
  // B kept its word although its index changed, and the new view did not inherit it.
  EXPECT_EQ(acquiring_now(), "B");
  EXPECT_EQ(hints_of(spy), HINTS{0x80000020});

  EXPECT_INTERNAL_ERROR(m_manager->enable_powerup_trigger(0, true), "!is_enabled");
  // Index 1 is now the view itself. Asking through it is refused just like asking through its
  // instance.
  EXPECT_INTERNAL_ERROR(m_manager->enable_powerup_trigger(1, true), "!is_enabled");
  EXPECT_TRUE(m_manager->duplicate_powerup_trigger(1));
  EXPECT_FALSE(m_manager->duplicate_powerup_trigger(2)) << "B has no power-up trigger to copy to";

  // Switching it off from the power-up view.
  ASSERT_TRUE(m_manager->enable_powerup_trigger(1, false));
  // Index 1 named the view, and switching it off makes its instance current again at index 0 and
  // moves B and its state word back to 1.
  EXPECT_EQ(layout_now(), "AB");
  EXPECT_EQ(m_manager->get_current_instance_index(), 0);
  EXPECT_FALSE(m_manager->is_powerup_trigger(-1));
  EXPECT_EQ(acquiring_now(), "B");
  spy.clear();
  EXPECT_TRUE(m_manager->enable_powerup_trigger(0, false)) << "already off";
  EXPECT_TRUE(spy.isEmpty());

  // Another instance's power-up view becomes current.
  ASSERT_TRUE(m_manager->enable_powerup_trigger(1, true));
  EXPECT_EQ(layout_now(), "AB'");
  EXPECT_EQ(m_manager->get_current_instance_index(), 2);
  // A was current when B's view was switched on. B's "active tab" reads -1 here, while A's read 1
  // after its own view was switched on.
  EXPECT_EQ(session()->get_instance_at(1)->get_position_data("active tab"), -1);
  EXPECT_EQ(acquiring_now(), "B");
}

// ---------------------------------------------------------------- state words

TEST_F(INSTANCES_TEST, StateWordsKeepTheirBitsAndStayWithinTheInstances)
{
  build("AB");
  // The flag for power-up adds nothing by itself: alone or with a JTAG error the word does not
  // count as acquiring, with data ready it does. Not running, a JTAG error alone and 0x1000 do not
  // count either.
  const std::pair<int, bool> words[] = {
      {0, false},
      {WEXA_ACQ_STATE_NOT_RUNNING, false},
      {WEXA_ACQ_STATE_JTAG_ERROR, false},
      {WEXA_ACQ_STATE_POWER_UP, false},
      {WEXA_ACQ_STATE_POWER_UP | WEXA_ACQ_STATE_JTAG_ERROR, false},
      {0x1000, false},
      {WEXA_ACQ_STATE_POWER_UP | WEXA_ACQ_STATE_DATA_READY, true},
      {WEXA_ACQ_STATE_STARTED, true},
      {WEXA_ACQ_STATE_JTAG_BUSY, true},
  };
  for (const auto& word : words)
  {
    // Instance 0 stays idle throughout, so the answer for any instance depends on this one word.
    m_manager->set_instance_acq_state(1, word.first);
    EXPECT_EQ(m_manager->is_instance_acquiring(1), word.second) << std::hex << word.first;
    EXPECT_EQ(m_manager->is_any_instance_acquiring(), word.second) << std::hex << word.first;
  }

  // Indexes no instance can have are ignored.
  for (int index : {-2, -1, WEXA_ACQ_STATE_COUNT, 100000})
    m_manager->set_instance_acq_state(index, WEXA_ACQ_STATE_STARTED);
  // WEXA_ACQ_STATE_COUNT is the first index past the words. Reading there answers false, as the
  // write before was dropped.
  EXPECT_FALSE(m_manager->is_instance_acquiring(WEXA_ACQ_STATE_COUNT));
  EXPECT_FALSE(m_manager->is_instance_acquiring(100000));
  EXPECT_FALSE(m_manager->is_instance_acquiring(-5));

  // Without a current instance nothing counts as acquiring.
  m_manager->set_instance_acq_state(0, WEXA_ACQ_STATE_STARTED);
  m_manager->set_instance(-1);
  EXPECT_FALSE(m_manager->is_any_instance_acquiring());
  EXPECT_FALSE(m_manager->is_instance_acquiring(0));
  // The manager counts no instances while none is current, although the session still holds both.
  EXPECT_EQ(m_manager->get_num_instances(), 0);
  EXPECT_EQ(session()->get_num_instances(), 2);
}

TEST_F(INSTANCES_TEST, StateWordsReachPastTheFirstHundredAndTwentyEightIndexes)
{
  build("A");
  while (session()->get_num_instances() < KRN_MAX_INSTANCES)
    ASSERT_TRUE(m_manager->add_instance());
  // The last instance gets its view first, while its index is still KRN_MAX_INSTANCES - 1; the
  // view of instance 0 would have moved it by one. The limit counts instances alone, so the two
  // views bring the total to KRN_MAX_INSTANCES + 2.
  ASSERT_TRUE(m_manager->enable_powerup_trigger(KRN_MAX_INSTANCES - 1, true));
  ASSERT_TRUE(m_manager->enable_powerup_trigger(0, true));
  ASSERT_EQ(session()->get_num_instances(), KRN_MAX_INSTANCES + 2);
  const int last = KRN_MAX_INSTANCES + 1;
  m_manager->set_instance_acq_state(last, WEXA_ACQ_STATE_WAITING_FOR_CLOCK);
  EXPECT_TRUE(m_manager->is_instance_acquiring(last));
  EXPECT_TRUE(m_manager->is_any_instance_acquiring());
  // Index 1 is the view of the first instance, so two indexes disappear and the word at the end
  // moves down by two. Its old place has to be idle again.
  ASSERT_TRUE(m_manager->remove_instance(1));
  EXPECT_TRUE(m_manager->is_instance_acquiring(last - 2));
  EXPECT_FALSE(m_manager->is_instance_acquiring(last));
}

// ---------------------------------------------------------------- names and the data log tree

TEST_F(INSTANCES_TEST, CurrentInstanceByNameAndItsNames)
{
  build("AB");
  const std::string second = session()->get_instance_at(1)->get_name();
  m_manager->set_instance(QString::fromStdString(second));
  EXPECT_EQ(m_manager->get_current_instance_index(), 1);
  EXPECT_EQ(m_manager->get_instance(), second);
  EXPECT_STREQ(m_manager->get_instance_name_at(1), second.c_str());
  EXPECT_NE(m_manager->get_signal_set(), nullptr);
  EXPECT_NE(m_manager->get_trigger(), nullptr);
  // No log has been made yet, so there is no name to give.
  EXPECT_EQ(m_manager->get_log(), nullptr);
  // An unknown name is ignored and B stays current, while an empty name below is an internal
  // error.
  m_manager->set_instance(QStringLiteral("no such instance"));
  EXPECT_EQ(m_manager->get_current_instance_index(), 1);
  EXPECT_INTERNAL_ERROR(m_manager->set_instance(QString()), "!name.isEmpty()");
  EXPECT_INTERNAL_ERROR(m_manager->get_instance_name_at(5), "return_value != NULL");
  EXPECT_INTERNAL_ERROR(m_manager->get_instance_at(-1), "return_value != NULL");
  m_manager->set_instance(-1);
  // Without a current instance the getters for the current objects answer null. Asking for an
  // index that does not exist, as above, is an internal error instead.
  EXPECT_EQ(m_manager->get_instance(), nullptr);
  EXPECT_EQ(m_manager->get_signal_set(), nullptr);
  EXPECT_EQ(m_manager->get_trigger(), nullptr);
}

TEST_F(INSTANCES_TEST, RenamesAnnounceTheirChangeOrRefuseATakenName)
{
  build("AB");
  KRN_DATA_INSTANCE* a = session()->get_instance_at(0)->get_data_instance();
  const std::string b = session()->get_instance_at(1)->get_name();
  // Copied into strings, because the renames below change the names while the cases still need the
  // old ones.
  const std::string a_name = a->get_name();
  KRN_DATA_SIGNAL_SET* set = a->get_active_signal_set();
  KRN_DATA_TRIGGER* trigger = a->get_active_trigger();
  // The second signal set, trigger and log provide the taken names that the refused renames run
  // into.
  KRN_DATA_SIGNAL_SET* second_set = a->create_signal_set("second set", true);
  KRN_DATA_TRIGGER* second_trigger = set->create_trigger("second trigger");
  KRN_DATA_LOG* log = trigger->create_log("first log");
  trigger->create_log("second log");
  const std::string set_name = set->get_name();
  const std::string trigger_name = trigger->get_name();
  m_manager->set_instance(0);

  // m_rename and m_name capture by reference and run when their case is reached, so each sees the
  // names that the cases before it left.
  struct CASE
  {
    const char* m_what;
    std::function<void()> m_rename;
    std::function<std::string()> m_name;
    const char* m_expected;
    HINTS m_hints;
    // Marks the renames that put up message 268069. Empty new names and unknown old ones also
    // change nothing, but without a message.
    bool m_refused;
  };
  // Renaming an instance sends four notices, renaming a signal set, trigger or log sends two. Both
  // start with the modified mark.
  const HINTS instance_hints = {0x80000020, 0x20000049, 0x60000010, 0x10000020};
  const HINTS item_hints = {0x80000020, 0x20000008};
  // The order is part of the test, as each case looks for its item under the name an earlier one
  // gave it: "log 1" is found under "trigger 1" in "set 1". The new name comes first in the calls,
  // then the old one, then the names above it.
  const std::vector<CASE> cases = {
      {"instance", [&] { m_manager->rename_instance_set("renamed", a_name.c_str()); },
       [&] { return std::string(a->get_name()); }, "renamed", instance_hints, false},
      {"instance to a taken name",
       [&] { m_manager->rename_instance_set(b.c_str(), "renamed"); },
       [&] { return std::string(a->get_name()); },
       "renamed",
       {},
       true},
      {"instance to nothing",
       [&] { m_manager->rename_instance_set("", "renamed"); },
       [&] { return std::string(a->get_name()); },
       "renamed",
       {},
       false},
      {"unknown instance",
       [&] { m_manager->rename_instance_set("x", "unknown"); },
       [&] { return std::string(a->get_name()); },
       "renamed",
       {},
       false},
      {"signal set", [&] { m_manager->rename_signal_set("set 1", set_name.c_str()); },
       [&] { return std::string(set->get_name()); }, "set 1", item_hints, false},
      {"signal set to a taken name",
       [&] { m_manager->rename_signal_set("second set", "set 1"); },
       [&] { return std::string(set->get_name()); },
       "set 1",
       {},
       true},
      {"trigger", [&] { m_manager->rename_trigger_set("trigger 1", trigger_name.c_str(), "set 1"); },
       [&] { return std::string(trigger->get_name()); }, "trigger 1", item_hints, false},
      {"trigger to a taken name",
       [&] { m_manager->rename_trigger_set("second trigger", "trigger 1", "set 1"); },
       [&] { return std::string(trigger->get_name()); },
       "trigger 1",
       {},
       true},
      {"trigger of an unknown signal set",
       [&] { m_manager->rename_trigger_set("x", "trigger 1", "nothing"); },
       [&] { return std::string(trigger->get_name()); },
       "trigger 1",
       {},
       false},
      {"log", [&] { m_manager->rename_log_set("log 1", "first log", "trigger 1", "set 1"); },
       [&] { return std::string(log->get_name()); }, "log 1", item_hints, false},
      {"log to a taken name",
       [&] { m_manager->rename_log_set("second log", "log 1", "trigger 1", "set 1"); },
       [&] { return std::string(log->get_name()); },
       "log 1",
       {},
       true},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    if (c.m_refused)
      wexa_test::responder().expect(268069, MSG_ANSWER_OK);
    QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
    c.m_rename();
    EXPECT_EQ(c.m_name(), c.m_expected);
    EXPECT_EQ(hints_of(spy), c.m_hints);
  }
  EXPECT_TRUE(session()->is_modified());
  // The refused renames must not have touched the items that own the taken names.
  EXPECT_STREQ(second_set->get_name(), "second set");
  EXPECT_STREQ(second_trigger->get_name(), "second trigger");
}

TEST_F(INSTANCES_TEST, LogTreeListsOwnAndPowerUpLogsAndRemovesItems)
{
  build("A'");
  m_manager->set_instance(0);
  ASSERT_NE(session()->create_new_log(0), nullptr);
  // Index 1 is the view of A. Its log has no branch of its own but appears in A's tree, after A's
  // own log, which is why the count there is 2.
  ASSERT_NE(session()->create_new_log(1), nullptr);
  ASSERT_TRUE(session()->get_log_at(1)->set_name("power-up log"));
  EXPECT_EQ(m_manager->get_num_signal_sets(0), 1);
  EXPECT_EQ(m_manager->get_num_triggers(0, 0), 1);
  EXPECT_EQ(m_manager->get_num_logs(0, 0, 0), 2);
  EXPECT_FALSE(m_manager->is_powerup_trigger(0, 0, 0, 0));
  EXPECT_TRUE(m_manager->is_powerup_trigger(0, 0, 0, 1));
  EXPECT_STREQ(m_manager->get_log_name_at(0, 0, 0, 1), "power-up log");
  // Indexes past the end are answered with null or 0 in the tree, not with an internal error.
  EXPECT_EQ(m_manager->get_log_name_at(0, 0, 0, 2), nullptr);
  EXPECT_EQ(m_manager->get_num_logs(0, 3, 0), 0);
  EXPECT_EQ(m_manager->get_signal_set_name_at(9, 0), nullptr);

  // The expanded flags of the tree are view state: nothing is marked modified.
  const std::string instance = session()->get_instance_at(0)->get_name();
  const std::string set = m_manager->get_signal_set_name_at(0, 0);
  const std::string trigger = m_manager->get_trigger_name_at(0, 0, 0);
  // Making the logs and renaming one may have marked the session. Cleared here, a mark found later
  // would have to come from the expanded flags.
  session()->clear_modified();
  QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
  // An empty or null name ends the path, so the three calls address the instance, its signal set
  // and its trigger in turn.
  m_manager->set_expanded(false, instance.c_str(), "", "");
  m_manager->set_expanded(false, instance.c_str(), set.c_str(), nullptr);
  m_manager->set_expanded(false, instance.c_str(), set.c_str(), trigger.c_str());
  // Set to true before each getter, so that false shows the getter really wrote the stored flag.
  bool expanded = true;
  m_manager->get_instance_name_at(0, &expanded);
  EXPECT_FALSE(expanded);
  expanded = true;
  m_manager->get_signal_set_name_at(0, 0, &expanded);
  EXPECT_FALSE(expanded);
  expanded = true;
  m_manager->get_trigger_name_at(0, 0, 0, &expanded);
  EXPECT_FALSE(expanded);
  EXPECT_TRUE(spy.isEmpty());
  EXPECT_FALSE(session()->is_modified());

  m_manager->remove_log_tree_item(set.c_str(), trigger.c_str(), "power-up log");
  EXPECT_EQ(m_manager->get_num_logs(0, 0, 0), 1);
  EXPECT_EQ(hints_of(spy), HINTS{0x80000020});
  // A log can be named only together with its trigger; with an empty trigger name the log name has
  // to be null.
  EXPECT_INTERNAL_ERROR(m_manager->remove_log_tree_item(set.c_str(), "", "log"), "log_name == NULL");
  EXPECT_INTERNAL_ERROR(m_manager->remove_log_tree_item(set.c_str(), trigger.c_str(), "no log"), "rc");
}

TEST_F(INSTANCES_TEST, SavingToTheLogKeepsTheAcquisition)
{
  build("A");
  // Two messages are expected because data and trigger input are checked separately, and both are
  // empty in a new document.
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
  m_manager->save_to_log();
  EXPECT_TRUE(spy.isEmpty()) << "nothing acquired to keep";
  const auto& asked = wexa_test::responder().asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].m_text, QStringLiteral("Input \"Data\" is empty"));
  EXPECT_EQ(asked[1].m_text, QStringLiteral("Input \"Trigger\" is empty"));

  // A node gives the check of the inputs something to find, so the second call gets as far as the
  // log.
  ASSERT_GE(session()->get_trigger_at(0)->insert_node("n", 0, KRN_TAP_PRE_SYNTHESIS, false), 0);
  KRN_DATA_LOG* log = session()->create_new_log(0);
  // The log has to start as temporary, since losing that mark is how the save below shows its
  // effect.
  ASSERT_TRUE(log->is_global_temp());
  // Nodes without a clock: the allocation check says so, and the log is kept anyway.
  wexa_test::responder().expect(268015, MSG_ANSWER_OK);
  m_manager->save_to_log();
  EXPECT_FALSE(log->is_global_temp());
  EXPECT_EQ(m_manager->get_data_log(), log);
  EXPECT_EQ(hints_of(spy), (HINTS{0x2000000c, 0x80000020}));
}

// ---------------------------------------------------------------- JTAG choices

TEST_F(INSTANCES_TEST, JtagChoicesAnnounceChangesAndSurviveSaveAndOpen)
{
  build("A");
  struct CASE
  {
    const char* m_what;
    std::function<bool()> m_set;
    bool m_result;
    HINTS m_hints;
  };
  // Setting the same programming file again succeeds but is not announced, and neither is a change
  // made with false as last argument. An empty device is refused with false.
  const std::vector<CASE> cases = {
      {"programming file",
       [&] { return m_manager->set_jtag_chain(QStringLiteral("top.kbf")); },
       true,
       {0x20000020, 0x80000020}},
      {"same programming file", [&] { return m_manager->set_jtag_chain(QStringLiteral("top.kbf")); }, true, {}},
      {"hardware",
       [&] { return m_manager->set_jtag_hardware(QStringLiteral("USB-Cable [1-1]"), true); },
       true,
       {0x20000004, 0x80000020}},
      {"hardware quietly",
       [&] { return m_manager->set_jtag_hardware(QStringLiteral("USB-Cable [1-2]"), false); },
       true,
       {}},
      {"device",
       [&] { return m_manager->set_jtag_device(QStringLiteral("@1: DEVICE (0x020B10DD)"), true); },
       true,
       {0x80000020}},
      {"empty device", [&] { return m_manager->set_jtag_device(QString(), false); }, false, {}},
      {"device again", [&] { return m_manager->set_jtag_device(QStringLiteral("@2: OTHER"), false); }, true, {}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_what);
    QSignalSpy spy(m_manager.get(), &WEXA_TX_MANAGER::updated);
    EXPECT_EQ(c.m_set(), c.m_result);
    EXPECT_EQ(hints_of(spy), c.m_hints);
  }

  const QString path = wexa_test::temp_path("jtag.tvk");
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);
  ASSERT_TRUE(m_manager->save_document(path.toUtf8().constData()));
  m_manager->close_document();
  // Filled beforehand to show that the getter empties the string when it fails, so a caller cannot
  // go on with an old name.
  QString hardware = QStringLiteral("stale"), device, file;
  EXPECT_FALSE(m_manager->get_jtag_hardware(&hardware));
  EXPECT_TRUE(hardware.isEmpty());
  EXPECT_FALSE(m_manager->get_kbf_file_name(&file));

  // A fresh manager without a frame shares nothing with the first, so what it returns was read
  // from the file. Hardware and device are the ones set quietly: being silent does not keep a
  // choice from being saved.
  WEXA_TX_MANAGER reopened(nullptr);
  ASSERT_TRUE(reopened.open_document(path.toUtf8().constData(), nullptr, nullptr));
  EXPECT_TRUE(reopened.get_jtag_hardware(&hardware));
  EXPECT_EQ(hardware, QStringLiteral("USB-Cable [1-2]"));
  EXPECT_TRUE(reopened.get_jtag_device(&device));
  EXPECT_EQ(device, QStringLiteral("@2: OTHER"));
  EXPECT_TRUE(reopened.get_kbf_file_name(&file));
  EXPECT_EQ(file, QStringLiteral("top.kbf"));
  reopened.program();

  // Hardware and device need a current instance; the programming file does not.
  reopened.set_instance(-1);
  EXPECT_FALSE(reopened.set_jtag_hardware(QStringLiteral("other"), true));
  EXPECT_FALSE(reopened.set_jtag_device(QStringLiteral("other"), true));
  EXPECT_TRUE(reopened.set_jtag_chain(QStringLiteral("other.kbf")));
  // The session took the new file, as the last check shows, but the manager's getter wants a
  // current instance. It fails and empties the string, while the hardware can still be read.
  EXPECT_FALSE(reopened.get_kbf_file_name(&file));
  EXPECT_TRUE(file.isEmpty());
  EXPECT_TRUE(reopened.get_jtag_hardware(&hardware));
  EXPECT_EQ(hardware, QStringLiteral("USB-Cable [1-2]"));
  EXPECT_STREQ(reopened.get_tx_session()->get_kbf_file_name(), "other.kbf");
}

// ---------------------------------------------------------------- programming files

TEST_F(INSTANCES_TEST, EmbeddingNamesTheFileAndRefusesWhatCannotBeRead)
{
  build("A");
  // Where the backslash is an ordinary character, this makes one directory whose name contains it.
  ASSERT_TRUE(QDir(wexa_test::temp_dir()).mkpath(QStringLiteral("x\\y")));
  const QString good = write_programming_file("prog.kbf", true);
  const QString plain = write_programming_file("plain.kbf", false);
  const QString odd = write_programming_file("x\\y/odd.kbf", true);
  struct CASE
  {
    QString m_path;
    bool m_result;
    const char* m_name;
    const char* m_id;
  };
  // The name is written even when the file turns out to be missing, so it can serve for the
  // message. An empty path has no name to give and leaves the string alone. A null identifier
  // means that nothing was embedded to compare.
  const CASE cases[] = {
      {good, true, "prog.kbf", PROGRAMMING_FILE_ID.constData()},
      {plain, true, "plain.kbf", ""},
      // The name after the last backslash keeps its slash; no such name goes into the file.
      {odd, false, "y/odd.kbf", nullptr},
      {wexa_test::temp_path("missing.kbf"), false, "missing.kbf", nullptr},
      {QString(), false, "unchanged", nullptr},
  };
  // Counts the files that went in, so embedded - 1 is the index of the newest one.
  int embedded = 0;
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_path.toStdString());
    if (!c.m_result)
      wexa_test::responder().expect(268005, MSG_ANSWER_OK);
    // Set anew for each case, or the name from the case before could pass for an untouched string.
    QString name = QStringLiteral("unchanged");
    EXPECT_EQ(m_manager->embed_kbf_file(c.m_path, &name), c.m_result);
    EXPECT_EQ(name, QString::fromUtf8(c.m_name));
    if (c.m_result)
    {
      ++embedded;
      ASSERT_EQ(session()->get_embedded_kbf_file_count(), embedded);
      EXPECT_STREQ(session()->get_embedded_kbf_filename_at(embedded - 1), c.m_name);
      EXPECT_STREQ(session()->get_embedded_kbf_inst_id_crc_at(embedded - 1), c.m_id);
    }
    else
    {
      EXPECT_EQ(
          wexa_test::responder().asked().back().m_text,
          QStringLiteral("Cannot attach Kelbit File \"%1\" -- file does not exist or cannot be read").arg(c.m_path));
    }
  }
  // The refused files left nothing behind in the session.
  EXPECT_EQ(session()->get_embedded_kbf_file_count(), 2);

  QString text = QStringLiteral("kept");
  // This file has no identifier section, so the text stays as it was instead of being emptied.
  m_manager->retrieve_kbf_file_info_str(plain, &text);
  EXPECT_EQ(text, QStringLiteral("kept"));
  m_manager->retrieve_kbf_file_info_str(good, &text);
  EXPECT_EQ(text, QString::fromLatin1(PROGRAMMING_FILE_ID));
}

TEST_F(INSTANCES_TEST, ProgrammingFileIsCompatibleWhenItCarriesTheInstanceKey)
{
  // m_key is the first half of what a programming file has to carry, worked out from the four
  // numbers. The second half is the checksum of the trigger, known after the commit.
  struct CASE
  {
    int m_a, m_b, m_c, m_version;
    bool m_defined;
    const char* m_key;
  };
  // The keys fit a + (b << 8) + (c << 19) + (version << 27), combined with OR: 1, 0x200, 0x180000
  // and 0x20000000 give 20180201. An undefined version counts as 3, hence 18180201. b is not cut
  // to its field: 0x800 falls on the same bit as c = 1, and -1 fills all the upper bits.
  const CASE cases[] = {
      {1, 2, 3, 4, true, "20180201"},     {1, 2, 3, 4, false, "18180201"},  // the library's current version
      {0, 0x800, 1, 0, true, "00080000"}, {0xFF, -1, 0, 0, true, "FFFFFFFF"}, {0, 0, 2, 31, true, "F8100000"},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_key);
    build("A");
    KRN_DATA_INSTANCE_INFO& info = session()->get_instance_at(0)->get_data_instance()->info();
    info.a = static_cast<uint8_t>(c.m_a);
    info.b = c.m_b;
    info.c = static_cast<uint8_t>(c.m_c);
    info.version = static_cast<uint8_t>(c.m_version);
    info.version_defined = c.m_defined;
    EXPECT_EQ(m_manager->is_plenwick_generated(), c.m_c == 2);
    // The checksum belongs to the committed setup, so before the commit even the right key finds
    // no match.
    EXPECT_EQ(m_manager->get_kbf_compatibility_state(0, c.m_key), QString()) << "not compiled yet";
    ASSERT_TRUE(session()->commit_session()) << session()->get_last_error();
    const uint32_t crc = session()->get_trigger_at(0)->get_data_trigger()->get_crc_value(0);
    // The checksum is padded with zeros to eight digits and put in upper case, since the
    // comparison goes by the exact characters.
    const QString key = QString::fromLatin1(c.m_key) + QLatin1Char(',') +
                        QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
    // The key may stand anywhere in the text, here between other sections.
    const QByteArray inside = ("section 1," + key + ";section 2").toUtf8();
    EXPECT_EQ(m_manager->get_kbf_compatibility_state(0, inside.constData()), QStringLiteral("compatible"));
    // Lower case matches when the key has no letters and so stays the same. The expectation is
    // worked out this way because the checksum may or may not contain some.
    EXPECT_EQ(m_manager->get_kbf_compatibility_state(0, key.toLower().toUtf8().constData()),
              key == key.toLower() ? QStringLiteral("compatible") : QString());
    EXPECT_EQ(m_manager->get_kbf_compatibility_state(0, "00000000,00000000"), QString());
    EXPECT_EQ(m_manager->get_kbf_compatibility_state(0, nullptr), QString());
    EXPECT_EQ(m_manager->get_kbf_compatibility_state(5, inside.constData()), QString());
    // A changed trigger needs a reroute first.
    ASSERT_TRUE(session()->get_signal_set_at(0)->set_sample_depth(512));
    ASSERT_GE(session()->get_trigger_at(0)->insert_node("changed", 0, KRN_TAP_PRE_SYNTHESIS, false), 0);
    // The text that was compatible a moment ago no longer is, although the file did not change:
    // the inserted node altered the trigger after the commit.
    EXPECT_EQ(m_manager->get_kbf_compatibility_state(0, inside.constData()), QString());
  }
}

TEST_F(INSTANCES_TEST, ResourceFiguresComeFromTheSession)
{
  build("A");
  // The session takes the family as a plain number, and the manager's constant has to lead to the
  // figure for 2.
  EXPECT_EQ(m_manager->get_le_usage(0, DEV_FAMILY_CORVANA_II), session()->get_le_usage(0, 2));
  EXPECT_EQ(m_manager->get_esb_usage(0), session()->get_esb_usage(0));
  EXPECT_EQ(m_manager->get_duvessa_ram_type(0), session()->get_duvessa_ram_type(0));
  m_manager->close_document();
  // With the document closed there is no session to ask, and the figure is 0 instead of an error.
  EXPECT_EQ(m_manager->get_le_usage(0, DEV_FAMILY_CORVANA_II), 0u);
}
