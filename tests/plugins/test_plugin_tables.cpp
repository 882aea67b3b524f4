// Plug-in tables reaching the document's nodes: a table attached to a group,
// its display mnemonics and trigger symbols, its options, reopening after the
// document is read again, and plug-ins that break the interface.
#include "plugin_fixture.h"

#include "core/wexa_acq_status_callback.h"
#include "core/wexa_number.h"
#include "core/wexa_plugin_registry.h"
#include "core/wexa_plugin_struct.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_tx.h>

#include <memory>
#include <string>

namespace
{

// Drives one loaded plug-in, "good", through a real session manager and checks what arrives at
// each end: the calls in the plug-in's log, the records kept in the trigger or signal set, and the
// messages shown. SetUp leaves a two-node group in the trigger, and attach() must run before a
// test asks for that group's mnemonics, symbols or options. The tests then change the plug-in's
// mode midway to see how later calls fail. The boxes, the message sink and the plug-in's log
// accumulate, so they are cleared before an exact comparison.
class PLUGIN_TABLE_TEST : public PLUGIN_TEST
{
protected:
  void SetUp() override
  {
    PLUGIN_TEST::SetUp();
    install({"good"});
    m_manager = std::make_unique<WEXA_TX_MANAGER>(nullptr);
    ASSERT_TRUE(m_manager->new_document(wexa_test::temp_path("plugin.tvk").toUtf8().constData()));
    // The group ctrl_state of state[1] and state[0] in the trigger (rows 0 to 2).
    for (const char* name : {"state[1]", "state[0]"})
      ASSERT_GE(trigger()->insert_node(name, KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false), 0);
    // Grouping inserts a parent row, so the group is row 0, state[1] row 1 and state[0] row 2. The
    // signal set received both nodes as well but stays ungrouped, which is why the tests of the
    // Data page make their own group.
    ASSERT_TRUE(trigger()->group_node(0, 1, 0));
  }
  // The manager goes first, while m_table and the rest of the fixture still exist.
  void TearDown() override { m_manager.reset(); }

  // Fetched anew on each call, so it follows the session when a test reads the document again; a
  // pointer held across that reading would not.
  KRN_TX_TRIGGER* trigger() const { return m_manager->get_tx_session()->get_trigger_at(0); }
  const WEXA_PLUGIN_RECORD* plugin() const { return WEXA_PLUGIN_REGISTRY::get_registry().find("TEST_FIFO"); }

  // The plug-in's setup table "ctrl" as the library copies it.
  std::unique_ptr<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT> ctrl_table()
  {
    // The plug-in hands out pointers to its own records, with a count for each array. Nothing here
    // frees them; the first setup record is copied into the library's struct before the function
    // returns.
    const PLUGIN_MNEMONIC_TABLE* setup = nullptr;
    const PLUGIN_MNEMONIC_TABLE* data = nullptr;
    int setup_count = 0;
    int data_count = 0;
    // An EXPECT and not an ASSERT, since a googletest ASSERT can only stand in a function that
    // returns void. When the call yields no setup table, the struct comes back empty and the
    // caller's own checks fail.
    EXPECT_EQ(WEXA_PLUGIN_CALL_OK, plugin()->get_mnemonic_tables({"state"}, &setup, &setup_count, &data, &data_count));
    auto table = std::make_unique<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT>();
    if (setup_count < 1)
      return table;
    m_manager->copy_from_plugin_struct(table.get(), &setup[0]);
    table->m_plugin_name = "TEST_FIFO";
    // This flag decides where the table is attached: with true, row 0 means the trigger's group;
    // with false, the signal set's.
    table->m_info->m_is_setup_table = true;
    return table;
  }
  // The group with the ctrl table attached.
  void attach()
  {
    // Kept in the fixture because opening the table writes the created record back to the struct's
    // m_table_object, which a test compares with the trigger's own record.
    m_table = ctrl_table();
    // A failure here ends only attach(), not the calling test, which goes on and fails at its next
    // check of the group.
    ASSERT_TRUE(m_manager->open_plugin_mnemonic_table(0, m_table.get()));
  }

  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
  std::unique_ptr<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT> m_table;
};

}  // namespace

TEST_F(PLUGIN_TABLE_TEST, TheCopyOfATableRecordHoldsEveryField)
{
  const auto table = ctrl_table();
  EXPECT_EQ("ctrl", table->m_table_name);
  ASSERT_TRUE(table->m_info);
  EXPECT_EQ("ctrl_state", table->m_info->m_group_name);
  EXPECT_EQ("ctrl state", table->m_info->m_group_alias);
  // Order matters as well as content: names and aliases are parallel lists, so state[1] pairs with
  // s1 and state[0] with s0.
  EXPECT_EQ((QStringList{"state[1]", "state[0]"}), table->m_info->m_node_names);
  EXPECT_EQ((QStringList{"s1", "s0"}), table->m_info->m_node_aliases);
  ASSERT_EQ(2, table->m_user_options.size());
  EXPECT_EQ("Depth", table->m_user_options[0].m_name);
  EXPECT_EQ("FIFO depth in words", table->m_user_options[0].m_description);
  EXPECT_EQ("number", table->m_user_options[0].m_kind);
  EXPECT_EQ("file", table->m_user_options[1].m_kind);
  EXPECT_TRUE(table->m_user_options[1].m_value.isEmpty());
  ASSERT_EQ(1, table->m_table_parameters.size());
  EXPECT_EQ("encoding", table->m_table_parameters[0].first);
  EXPECT_EQ("gray", table->m_table_parameters[0].second);
  // The copies are the library's: the plug-in's next call may reuse its records.
  EXPECT_NE(table->m_table_parameters[0].first.constData(), nullptr);
}

TEST_F(PLUGIN_TABLE_TEST, AnAttachedTableShowsItsMnemonicsAndSymbols)
{
  attach();
  EXPECT_EQ(KRN_GTYPE_PLUGIN, trigger()->get_group_display_type(0));
  KRN_TX_PLUGIN_TABLE* record = trigger()->get_plugin_table(0);
  ASSERT_NE(record, nullptr);
  // The struct points at the very record the trigger holds, not at a second copy.
  EXPECT_EQ(record, m_table->m_table_object);
  EXPECT_STREQ("TEST_FIFO", record->get_plugin_name());
  EXPECT_STREQ("ctrl", record->get_table_name());
  EXPECT_EQ(2, record->get_width());
  ASSERT_EQ(2, record->get_user_option_count());
  int kind = -1;
  std::string name;
  // Outputs that are not wanted are passed as null. The record stores an option's kind as a
  // number, so the "file" that the copied struct holds for this option is read back as 2.
  record->get_user_option(1, &name, nullptr, &kind, nullptr);
  EXPECT_EQ("Map file", name);
  EXPECT_EQ(2, kind);
  std::string parameter;
  std::string value;
  ASSERT_TRUE(record->get_table_parameter(0, &parameter, &value));
  EXPECT_EQ("encoding=gray", parameter + "=" + value);
  EXPECT_NE(std::string::npos, log_of("good").find("open_mnemonic_table ctrl encoding=gray"));

  QString text;
  EXPECT_TRUE(m_manager->get_plugin_mnemonic_table_name_menu_string(&text, 0, nullptr));
  EXPECT_EQ("ctrl : width = 2", text);
  EXPECT_TRUE(m_manager->get_node_mnemonics_table_name(0, &text));
  EXPECT_EQ("ctrl : width = 2", text);
  int width = 0;
  EXPECT_TRUE(m_manager->get_node_mnemonics_width(0, &width));
  EXPECT_EQ(2, width);
  // Bit strings start with the group's first member: "10" is state[1] = 1 and state[0] = 0, which
  // the plug-in calls FULL, while "01" below is FILL.
  EXPECT_TRUE(m_manager->get_plugin_mnemonic(&text, "10", 0, nullptr));
  EXPECT_EQ("FULL", text);
  QString symbol;
  EXPECT_TRUE(m_manager->get_node_mnemonics_symbol(0, "01", &symbol, trigger()));
  EXPECT_EQ("FILL", symbol);

  // The node table's text of a value of the group: acquired values show the
  // symbols stored with their log; without one, hexadecimal.
  const unsigned char one = 1;
  const unsigned char zero = 0;
  const unsigned char* rows[] = {&one, &zero};
  // The first pointer is the most significant bit, so one followed by zero is binary 10, or 2h in
  // hexadecimal. The results below show that get_display_string returns true when the text is a
  // symbol; false still leaves usable hexadecimal text in start.
  WEXA_NUMBER full(rows, 2, 0);
  char* start = nullptr;
  EXPECT_FALSE(full.get_display_string(m_manager.get(), 0, &start, true, true, nullptr, -1));
  EXPECT_STREQ("2h", start);
  // The index links the group to a table of the same number inside a log. Setting it alone changes
  // nothing, as no log holds a table 3 yet.
  record->set_static_table_index(3);
  EXPECT_FALSE(full.get_display_string(m_manager.get(), 0, &start, true, true, nullptr, -1)) << "a log is needed";
  KRN_DATA_LOG* log = m_manager->get_tx_session()->create_new_log(0);
  ASSERT_NE(log, nullptr);
  // Width 2 and index 3: the index must equal the one set on the record for the lookup to find
  // this table, and the entry maps the bits 10 to FULL.
  log->create_static_plugin_mnemonics_table(2, 3)->add_entry("FULL", "10");
  m_manager->set_instance(0);
  EXPECT_TRUE(full.get_display_string(m_manager.get(), 0, &start, true, true, nullptr, -1));
  EXPECT_STREQ("FULL", start);

  // A typed symbol becomes the plug-in's pattern and is kept for the level.
  const QString rise = "RISE";
  WEXA_NUMBER typed(&rise);
  // Group row 0 at trigger level 0. The plug-in turns RISE into one condition per member: state[1]
  // (row 1) low and state[0] (row 2) on a rising edge.
  EXPECT_TRUE(typed.apply_trigger_value(m_manager.get(), 0, 0, -1));
  EXPECT_EQ(KRN_COND_LOW, trigger()->get_condition(1, 0));
  EXPECT_EQ(KRN_COND_RISING_EDGE, trigger()->get_condition(2, 0));
  EXPECT_TRUE(m_manager->get_plugin_trigger_condition_symbol(&symbol, 0, 0, -1));
  EXPECT_EQ("RISE", symbol);
  // The level's symbol is shown in place of the value's mnemonic.
  EXPECT_TRUE(full.get_display_string(m_manager.get(), 0, &start, true, true, nullptr, 0));
  EXPECT_STREQ("RISE", start);
  EXPECT_TRUE(m_boxes.empty());

  // A symbol the plug-in does not know: its error is shown, the symbol
  // dropped and the text read as hexadecimal.
  const QString unknown = "A";
  WEXA_NUMBER hexadecimal(&unknown);
  // The call still succeeds, because hexadecimal is the fallback. A is binary 1010 and the group
  // is two bits wide, so the low bits 10 apply: state[1] high and state[0] low.
  EXPECT_TRUE(hexadecimal.apply_trigger_value(m_manager.get(), 0, 0, -1));
  EXPECT_EQ(std::vector<QString>{"unknown symbol"}, m_boxes);
  EXPECT_TRUE(m_manager->get_plugin_trigger_condition_symbol(&symbol, 0, 0, -1));
  EXPECT_EQ("", symbol);
  EXPECT_EQ(KRN_COND_HIGH, trigger()->get_condition(1, 0));
  EXPECT_EQ(KRN_COND_LOW, trigger()->get_condition(2, 0));

  // The storage-qualifier patterns keep no symbol; below them is an error of the caller.
  symbol = "kept";
  // Both calls answer true although no symbol is stored, and the read leaves its output untouched.
  // A caller must therefore not take true as a sign that the string was filled in.
  EXPECT_TRUE(m_manager->set_plugin_trigger_condition_symbol("ANY", 0, KRN_PATTERN_START, -1));
  EXPECT_TRUE(m_manager->get_plugin_trigger_condition_symbol(&symbol, 0, KRN_PATTERN_START, -1));
  EXPECT_EQ("kept", symbol);
  EXPECT_INTERNAL_ERROR(m_manager->get_plugin_trigger_condition_symbol(&symbol, 0, -4, -1),
                        "nTriggerLevel >= -3 && nTriggerLevel <= -1");
  // Rows that are no plug-in group answer false.
  EXPECT_FALSE(m_manager->get_plugin_trigger_condition_symbol(&symbol, 1, 0, -1));
  EXPECT_FALSE(m_manager->get_plugin_mnemonic_width(&width, 1));
  EXPECT_EQ(nullptr, m_manager->get_plugin_struct(1));
}

TEST_F(PLUGIN_TABLE_TEST, ARunWritesEachLevelsSymbolAgainAsTheGroupsConditions)
{
  attach();
  ASSERT_TRUE(m_manager->set_plugin_trigger_condition_symbol("FULL", 0, 0, -1));
  trigger()->set_condition(1, 0, KRN_COND_DONT_CARE);
  trigger()->set_condition(2, 0, KRN_COND_DONT_CARE);
  clear_log("good");
  KRN_TX_INSTANCE* instance = m_manager->get_tx_session()->get_instance_at(0);
  // Emptying the undo history first lets the end of the test count the steps made by the run. The
  // level's symbol survives it, since the run still asks the plug-in for FULL.
  while (instance->is_undo_available())
    instance->undo();
  // Undoing can change the conditions, so both are set to don't care again; otherwise the values
  // found after the run might be old ones. These direct settings add no undo step, as the single
  // undo at the end shows.
  trigger()->set_condition(1, 0, KRN_COND_DONT_CARE);
  trigger()->set_condition(2, 0, KRN_COND_DONT_CARE);

  // A request whose run the chain refuses (no JTAG hardware chosen): the
  // symbols are written before the run is asked for.
  class REQUEST : public WEXA_ACQ_STATUS_CALLBACK
  {
  public:
    // Ties the request to instance 0, the one whose trigger holds the group.
    int get_instance_index() const override { return 0; }
    void on_status(unsigned, unsigned, KRN_DATA_LOG*) override {}
  };
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records(1);
  records[0].m_callback = new REQUEST;
  wexa_test::responder().expect(268015, MSG_ANSWER_OK);  // the allocation check's note: no clock
  m_manager->run(&records);
  // The request is taken out of the caller's vector even though no acquisition starts.
  EXPECT_TRUE(records.empty());
  // FULL is the pattern 10: state[1] high, state[0] low.
  EXPECT_EQ(KRN_COND_HIGH, trigger()->get_condition(1, 0));
  EXPECT_EQ(KRN_COND_LOW, trigger()->get_condition(2, 0));
  // The log was cleared after the symbol was set, so this call comes from the run itself and not
  // from the earlier setting.
  EXPECT_NE(std::string::npos, log_of("good").find("get_trigger_data ctrl FULL"));
  // One undo step: undoing it gives the conditions back.
  ASSERT_TRUE(instance->is_undo_available());
  ASSERT_TRUE(instance->undo());
  EXPECT_FALSE(instance->is_undo_available());
  EXPECT_EQ(KRN_COND_DONT_CARE, trigger()->get_condition(1, 0));
}

TEST_F(PLUGIN_TABLE_TEST, TheShownLogKeepsTheSymbolsOfItsValues)
{
  // The signal set's group of state[1] and state[0] (its data bits 0 and 1)
  // with the ctrl table as a data table.
  KRN_TX_SIGNAL_SET* set = m_manager->get_tx_session()->get_signal_set_at(0);
  // The two rows came from the trigger inserts in SetUp; without them there would be nothing to
  // group here.
  ASSERT_EQ(set->get_node_count(), 2);
  ASSERT_TRUE(set->group_node(0, 1, 0));
  m_table = ctrl_table();
  // Cleared so that the same plug-in table goes to row 0 of the signal set instead of the
  // trigger's group.
  m_table->m_info->m_is_setup_table = false;
  ASSERT_TRUE(m_manager->open_plugin_mnemonic_table(0, m_table.get()));
  KRN_TX_PLUGIN_TABLE* record = set->get_plugin_table(0);
  ASSERT_NE(record, nullptr);
  // Any distinct number serves, as long as the log is asked for the same one below.
  record->set_static_table_index(5);
  // Samples (state[1] state[0]): 10 10 01 00 10 with state[1] the group's first member.
  KRN_DATA_LOG* log = m_manager->get_tx_session()->create_new_log(0);
  ASSERT_NE(log, nullptr);
  // Row 0 is the group itself, so the members are rows 1 and 2. Samples are written by data index,
  // which is asked for here and not assumed to equal the row.
  const int first = set->get_node_data_index(1), second = set->get_node_data_index(2);
  ASSERT_TRUE(log->allocate(2, 5));
  {
    KRN_DATA_LOG_WRITER writer(log);
    const char* values[] = {"10", "10", "01", "00", "10"};
    for (int s = 0; s < 5; ++s)
    {
      writer.set_bit(first, s, values[s][0] == '1');
      writer.set_bit(second, s, values[s][1] == '1');
    }
    // Writing bits is not enough: a member counts as having data only with its connection status
    // set, as the partial log below shows.
    writer.set_connection_status(first, 1);
    writer.set_connection_status(second, 1);
  }
  log->set_data_available(true);
  // Choosing the log for viewing is what builds its table: each value of the group is looked up
  // with the plug-in and stored in the log, under the record's static index.
  m_manager->set_view_log(0, log);
  const KRN_DATA_MNEMONICS_TABLE* table = log->get_static_plugin_mnemonics_table(5);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->get_width(), 2);
  // Five samples hold three different values, 10, 01 and 00. The value 11 does not occur, so it
  // gets no entry.
  ASSERT_EQ(table->get_num_entries(), 3);  // each value once, in the order first met
  EXPECT_STREQ(table->get_first_symbol("10"), "FULL");
  EXPECT_STREQ(table->get_first_symbol("01"), "FILL");
  EXPECT_STREQ(table->get_first_symbol("00"), "EMPTY");
  EXPECT_EQ(table->get_first_symbol("11"), nullptr);

  // A member without data: the group is left out.
  KRN_DATA_LOG* partial = m_manager->get_tx_session()->create_new_log(0);
  ASSERT_TRUE(partial->allocate(2, 5));
  // Only the first member is marked as connected. With half of each value unknown no symbol can be
  // found, so no table is made at all.
  KRN_DATA_LOG_WRITER(partial).set_connection_status(first, 1);
  partial->set_data_available(true);
  m_manager->set_view_log(0, partial);
  EXPECT_EQ(partial->get_static_plugin_mnemonics_table(5), nullptr);
}

TEST_F(PLUGIN_TABLE_TEST, OptionsReachThePluginAndAreKeptOnlyWhenTaken)
{
  attach();
  // The caller owns the returned struct. It is rebuilt from the trigger's record, so it has the
  // names, options and parameters but no m_info, which belongs to tables fresh from the plug-in.
  std::unique_ptr<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT> stored(m_manager->get_plugin_struct(0));
  ASSERT_TRUE(stored);
  EXPECT_EQ("TEST_FIFO", stored->m_plugin_name);
  EXPECT_EQ("ctrl", stored->m_table_name);
  EXPECT_FALSE(stored->m_info);
  ASSERT_EQ(2, stored->m_user_options.size());
  EXPECT_EQ("number", stored->m_user_options[0].m_kind);
  ASSERT_EQ(1, stored->m_table_parameters.size());

  // Reads the trigger's record on each call, not the struct being edited, so it shows what was
  // really kept.
  auto stored_values = [&]()
  {
    std::string first;
    std::string second;
    trigger()->get_plugin_table(0)->get_user_option(0, nullptr, &first, nullptr, nullptr);
    trigger()->get_plugin_table(0)->get_user_option(1, nullptr, &second, nullptr, nullptr);
    return first + "," + second;
  };
  stored->m_user_options[0].m_value = "16";
  stored->m_user_options[1].m_value = "map.txt";
  clear_log("good");
  EXPECT_TRUE(m_manager->set_plugin_user_options({stored.get()}));
  // Exact equality proves a single call that carries both values, in option order.
  EXPECT_EQ("set_user_options ctrl 16,map.txt\n", log_of("good"));
  EXPECT_EQ("16,map.txt", stored_values());

  // A complaint about a setting: the settings are not kept, the message is the struct's.
  set_mode("good", TEST_PLUGIN_OPTION_COMPLAINTS);
  stored->m_user_options[0].m_value = "lots";
  // True means that the call itself worked. Whether the values were accepted must be read from
  // each option's message: here "lots" is rejected, the second option has none, and the record
  // still holds 16.
  EXPECT_TRUE(m_manager->set_plugin_user_options({stored.get()}));
  EXPECT_EQ("lots is not a depth", stored->m_user_options[0].m_message);
  EXPECT_TRUE(stored->m_user_options[1].m_message.isEmpty());
  EXPECT_EQ("16,map.txt", stored_values());

  // A plug-in that refuses: its error is shown, nothing kept.
  set_mode("good", TEST_PLUGIN_CALLS_FAIL);
  EXPECT_FALSE(m_manager->set_plugin_user_options({stored.get()}));
  EXPECT_EQ(std::vector<QString>{"the options were refused"}, m_boxes);
  EXPECT_EQ("16,map.txt", stored_values());

  // Refreshing the display mnemonics at the start of an acquisition.
  m_boxes.clear();
  EXPECT_FALSE(m_manager->refresh_plugin_mnemonics(0, trigger()));
  EXPECT_EQ(std::vector<QString>{"cannot refresh"}, m_boxes);
  set_mode("good", TEST_PLUGIN_GOOD);
  EXPECT_TRUE(m_manager->refresh_plugin_mnemonics(0, trigger()));
  // Row 1 is a member and no group, which gives a quiet false; a null node list on the next line
  // is a caller's error and is raised as an internal one.
  EXPECT_FALSE(m_manager->refresh_plugin_mnemonics(1, trigger()));
  EXPECT_INTERNAL_ERROR(m_manager->refresh_plugin_mnemonics(0, nullptr), "krn_tx_signal_nodes != NULL");
}

TEST_F(PLUGIN_TABLE_TEST, TablesAreOpenedAgainWithTheirOptionsWhenTheDocumentIsRead)
{
  attach();
  std::unique_ptr<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT> stored(m_manager->get_plugin_struct(0));
  stored->m_user_options[0].m_value = "32";
  ASSERT_TRUE(m_manager->set_plugin_user_options({stored.get()}));
  // Stored at level 1 so that the check after reading proves the level is saved along with the
  // symbol.
  ASSERT_TRUE(m_manager->set_plugin_trigger_condition_symbol("FULL", 0, 1, -1));
  const QByteArray path = wexa_test::temp_path("plugin.tvk").toUtf8();
  wexa_test::responder().expect(268015, MSG_ANSWER_OK);  // no clock
  ASSERT_TRUE(m_manager->save_document(path.constData()));

  clear_log("good");
  set_mode("good", TEST_PLUGIN_OPTION_COMPLAINTS);
  bool renamed = false;
  std::string new_name;
  ASSERT_TRUE(m_manager->open_document(path.constData(), &renamed, &new_name));
  // The order is part of the check: the table is opened before its options are sent, as they are
  // set on an open table. The trailing comma is the second option, still empty.
  EXPECT_EQ("open_mnemonic_table ctrl encoding=gray\nset_user_options ctrl 32,\n", log_of("good"));
  // The plug-in's message about an option is shown.
  EXPECT_EQ(std::vector<QString>{"32 is not a depth"}, m_boxes);
  // Asked for again after the reading, since the document's records have been built anew.
  KRN_TX_PLUGIN_TABLE* record = trigger()->get_plugin_table(0);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(nullptr, record->get_table_handle());
  EXPECT_STREQ("FULL", record->get_trigger_symbol(1));

  // A table that does not open gets no handle, and no call reaches the plug-in with one.
  set_mode("good", TEST_PLUGIN_NULL_HANDLE);
  m_boxes.clear();
  wexa_test::sink().clear();
  // Still true although the table did not open: the failure shows as a null handle and one
  // message, so callers have to check the handle.
  EXPECT_TRUE(m_manager->open_plugin_mnemonic_tables());
  EXPECT_EQ(nullptr, record->get_table_handle());
  ASSERT_EQ(1u, wexa_test::sink().records().size());
  EXPECT_EQ(268134, wexa_test::sink().records()[0].m_number);
  clear_log("good");
  QString text;
  // Both calls fail before they reach the plug-in, which the empty log confirms.
  EXPECT_FALSE(m_manager->get_plugin_mnemonic(&text, "10", 0, nullptr));
  EXPECT_FALSE(m_manager->refresh_plugin_mnemonics(0, trigger()));
  EXPECT_EQ("", log_of("good"));
}

TEST_F(PLUGIN_TABLE_TEST, OutputThatBreaksTheInterfaceIsNotRead)
{
  const struct
  {
    const char* m_name;
    TEST_PLUGIN_MODE m_mode;
  } rows[] = {{"a negative table count", TEST_PLUGIN_NEGATIVE_TABLE_COUNT},
              {"a table wider than any bus, whose entries are not there", TEST_PLUGIN_TABLE_TOO_WIDE},
              {"a node entry without a name", TEST_PLUGIN_NULL_NODE_NAME},
              {"an option without a name", TEST_PLUGIN_NULL_OPTION_NAME}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    wexa_test::sink().clear();
    set_mode("good", row.m_mode);
    const PLUGIN_MNEMONIC_TABLE* setup = nullptr;
    const PLUGIN_MNEMONIC_TABLE* data = nullptr;
    // Neither a valid count nor the expected zero, so the checks below prove that a refused call
    // resets both counts rather than leaving them alone.
    int setup_count = -7;
    int data_count = -7;
    EXPECT_EQ(WEXA_PLUGIN_CALL_INVALID,
              plugin()->get_mnemonic_tables({"state"}, &setup, &setup_count, &data, &data_count));
    EXPECT_EQ(0, setup_count);
    EXPECT_EQ(0, data_count);
    EXPECT_EQ(nullptr, setup);
    ASSERT_EQ(1u, wexa_test::sink().records().size());
    EXPECT_TRUE(wexa_test::sink().records()[0].m_text.contains("plugin_get_mnemonic_tables"));
  }

  // Texts without their end: quietly no mnemonic while painting, refused elsewhere.
  set_mode("good", TEST_PLUGIN_GOOD);
  // Attached while the plug-in still behaves, because the copy needs readable tables; only then is
  // it switched to bad texts.
  attach();
  set_mode("good", TEST_PLUGIN_UNTERMINATED_TEXTS);
  wexa_test::sink().clear();
  QString text = "kept";
  EXPECT_FALSE(m_manager->get_plugin_mnemonic(&text, "10", 0, nullptr));
  EXPECT_EQ("kept", text);
  EXPECT_TRUE(wexa_test::sink().records().empty());
  // The sink was empty until here, so the one record counted next belongs to this call and the
  // silent lookup before it added none.
  EXPECT_FALSE(m_manager->get_plugin_trigger(&text, "FULL", 0, -1));
  EXPECT_EQ(1u, wexa_test::sink().records().size());
  std::unique_ptr<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT> stored(m_manager->get_plugin_struct(0));
  EXPECT_FALSE(m_manager->set_plugin_user_options({stored.get()}));
  // The unreadable message is not copied into the struct, and no box shows it either.
  EXPECT_TRUE(stored->m_user_options[0].m_message.isEmpty());
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PLUGIN_TABLE_TEST, WhichTablesNameANode)
{
  auto setup = ctrl_table();
  auto data = std::make_unique<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT>();
  data->m_info = std::make_unique<WEXA_TX_MANAGER::WEXA_PLUGIN_INFO>();
  // The lists overlap on purpose: state[1] is in the setup table only, count[1] in the data table
  // only, and state[0] in both. Names are compared case-sensitively, so STATE[0] matches nothing.
  data->m_info->m_node_names = QStringList{"state[0]", "count[1]"};
  const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*> tables{setup.get(), data.get()};
  EXPECT_TRUE(WEXA_TX_MANAGER::is_setup_plugin_node("state[1]", tables));
  EXPECT_FALSE(WEXA_TX_MANAGER::is_data_plugin_node("state[1]", tables));
  EXPECT_TRUE(WEXA_TX_MANAGER::is_setup_plugin_node("state[0]", tables));
  EXPECT_TRUE(WEXA_TX_MANAGER::is_data_plugin_node("state[0]", tables));
  EXPECT_FALSE(WEXA_TX_MANAGER::is_setup_plugin_node("count[1]", tables));
  EXPECT_TRUE(WEXA_TX_MANAGER::is_data_plugin_node("count[1]", tables));
  EXPECT_FALSE(WEXA_TX_MANAGER::is_data_plugin_node("STATE[0]", tables));

  // A data copy of a signal-set row goes to its end.
  KRN_TX_SIGNAL_SET* signals = m_manager->get_tx_session()->get_signal_set_at(0);
  const int rows = signals->get_node_count();
  EXPECT_TRUE(m_manager->insert_plugin_data_node("state[0]"));
  EXPECT_EQ(rows + 1, signals->get_node_count());
  // With the old count in rows, the index rows is the new last row. A name without a row in the
  // signal set has nothing to copy and gives false.
  EXPECT_STREQ("state[0]", signals->get_node_name(rows));
  EXPECT_FALSE(m_manager->insert_plugin_data_node("missing"));
}

TEST_F(PLUGIN_TABLE_TEST, AShownLogKeepsTheSymbolsOfItsValues)
{
  attach();
  // The same table on the Data page's group of the two bits.
  KRN_TX_SIGNAL_SET* signals = m_manager->get_tx_session()->get_signal_set_at(0);
  ASSERT_TRUE(signals->group_node(0, 1, 0));
  // A second struct for the signal set, so that both lists have a plug-in group at row 0, each
  // with its own record.
  auto data = ctrl_table();
  data->m_info->m_is_setup_table = false;
  ASSERT_TRUE(m_manager->open_plugin_mnemonic_table(0, data.get()));
  // No index is set by hand in this test, so the log's table is looked up under 0 below.
  EXPECT_EQ(0, signals->get_plugin_table(0)->get_static_table_index());

  // A log of four samples: 00, 01, 10, 01 (state[1] most significant).
  KRN_DATA_LOG* log = m_manager->get_tx_session()->create_new_log(0);
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->allocate(2, 4));
  const int high = signals->get_node_data_index(1);
  const int low = signals->get_node_data_index(2);
  ASSERT_GE(high, 0);
  ASSERT_GE(low, 0);
  KRN_DATA_LOG_WRITER writer(log);
  writer.set_connection_status(high, 1);
  writer.set_connection_status(low, 1);
  const int values[] = {0, 1, 2, 1};
  for (int s = 0; s < 4; ++s)
  {
    // Bit 1 of the value goes to state[1] and bit 0 to state[0]: the sample 2 is written as 1 and
    // 0, the pattern 10.
    writer.set_bit(high, s, (values[s] & 2) != 0);
    writer.set_bit(low, s, (values[s] & 1) != 0);
  }
  log->set_data_available(true);
  m_manager->set_view_log(0, log);
  const KRN_DATA_MNEMONICS_TABLE* stored = log->get_static_plugin_mnemonics_table(0);
  ASSERT_NE(stored, nullptr);
  // Four samples but three entries, as 01 occurs twice and is stored once.
  EXPECT_EQ(3, stored->get_num_entries());
  EXPECT_STREQ("EMPTY", stored->get_first_symbol("00"));
  EXPECT_STREQ("FILL", stored->get_first_symbol("01"));
  EXPECT_STREQ("FULL", stored->get_first_symbol("10"));
  EXPECT_EQ(nullptr, stored->get_first_symbol("11"));
  // The viewed data shows the stored symbols.
  const unsigned char one = 1;
  const unsigned char zero = 0;
  // Zero comes first as the most significant bit, giving 01, the value stored as FILL.
  const unsigned char* rows[] = {&zero, &one};
  WEXA_NUMBER fill(rows, 2, 0);
  char* start = nullptr;
  m_manager->set_list_view_mode(true);
  EXPECT_TRUE(fill.get_display_string(m_manager.get(), 0, &start, true, true, nullptr, -1));
  EXPECT_STREQ("FILL", start);
}
