// Plug-in discovery: which files of the editor's directory become
// registered plug-ins, what the user is told about the others, and when the
// libraries are loaded and unloaded.
#include "plugin_fixture.h"

#include "core/wexa_plugin_registry.h"

#include <gelvan/glvn_manager.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <tirvol/trv_manager.h>

#include "wexa_special_files.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include <unistd.h>

namespace
{

// One directory and what discovery must make of it. m_posted and m_posted_mentions run in parallel
// and need the same length, since the check reads both with one index.
struct DISCOVERY_ROW
{
  const char* m_name;
  QStringList m_variants;         // plug-in files placed in the directory
  QStringList m_other_files;      // further files, with junk contents
  QStringList m_registered;       // names afterwards, in order
  std::vector<int> m_posted;      // posted message numbers, in order
  QStringList m_posted_mentions;  // a text each posted message holds
  QStringList m_boxes;            // critical boxes shown
};

}  // namespace

// Each row gets a directory of its own, and constructing a manager sets discovery off. The names,
// messages, boxes and loaded libraries are then compared while that manager still lives.
TEST_F(PLUGIN_TEST, discovery_registers_exactly_the_plugins_that_keep_the_interface)
{
  // The message number tells at which step a file was refused: 268130 it does not load, 268131 the
  // version, 268132 a function is absent, 268133 opening failed, 268134 opening succeeded with
  // unusable data. Messages follow the sorted file names, not the order in a row: in the last row
  // "open_fails_text" comes before "version_2", so 268133 is posted first.
  const DISCOVERY_ROW rows[] = {
      {"empty directory", {}, {}, {}, {}, {}, {}},
      {"a good plug-in", {"good"}, {}, {"TEST_FIFO"}, {}, {}, {}},
      {"version 2", {"version_2"}, {}, {}, {268131}, {"libpxd_wex_version_2.so"}, {}},
      {"version 3 with a failing result", {"version_fails"}, {}, {}, {268131}, {"libpxd_wex_version_fails.so"}, {}},
      {"ten of the eleven functions", {"no_close_table"}, {}, {}, {268132}, {"plugin_close_mnemonic_table"}, {}},
      {"opening fails with a text",
       {"open_fails_text"},
       {},
       {},
       {268133},
       {"libpxd_wex_open_fails_text.so"},
       {"the plug-in's licence file is missing"}},
      {"opening fails without a text", {"open_fails_silent"}, {}, {}, {268133}, {"open_fails_silent"}, {}},
      {"a negative unit count", {"negative_units"}, {}, {}, {268134}, {"plugin_open"}, {}},
      {"units counted but not given", {"null_units"}, {}, {}, {268134}, {"libpxd_wex_null_units.so"}, {}},
      {"a name without its end", {"long_name"}, {}, {}, {268134}, {"long_name"}, {}},
      {"an empty name", {"no_name"}, {}, {}, {268134}, {"no_name"}, {}},
      {"a name that is not UTF-8", {"name_not_utf8"}, {}, {}, {268134}, {"name_not_utf8"}, {}},
      {"a file that is no library", {}, {"libpxd_wex_junk.so"}, {}, {268130}, {"libpxd_wex_junk.so"}, {}},
      {"files that do not match the pattern",
       {},
       {"pxd_wex_good.so", "libpxd_wexa_good.so", "libpxd_wex_x.dll"},
       {},
       {},
       {},
       {}},
      {"every kind together, names sorted",
       {"uart", "good", "version_2", "open_fails_text"},
       {},
       {"TEST_FIFO", "TEST_UART"},
       {268133, 268131},
       {"open_fails_text", "version_2"},
       {"the plug-in's licence file is missing"}},
  };
  for (const DISCOVERY_ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // The message sink and the box list both carry over from row to row, so each row starts by
    // emptying them.
    wexa_test::sink().clear();
    m_boxes.clear();
    const QString directory = install(row.m_variants);
    for (const QString& other : row.m_other_files)
    {
      // The file object ends with each round of the loop, so the contents are written out before
      // the manager looks at the directory.
      QFile junk(directory + "/" + other);
      ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
      // A copy of a good plug-in under a name that does not match, or junk.
      if (other.endsWith(QLatin1String(".so")) && other != QLatin1String("libpxd_wex_junk.so"))
      {
        // With working contents, only the file name can keep such a file out. Were the pattern too
        // loose, it would register and the row would fail.
        QFile good(QStringLiteral(WEXA_TEST_PLUGIN_DIR "/libpxd_wex_good.so"));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        junk.write(good.readAll());
      }
      else
        junk.write("not a library\n");
    }
    {
      // The block ends the manager before the final check, which expects the plug-ins to be gone
      // with it.
      WEXA_TX_MANAGER manager(nullptr);
      EXPECT_EQ(row.m_registered, WEXA_TX_MANAGER::get_plugin_names());
      EXPECT_EQ(row.m_registered.size(), WEXA_TX_MANAGER::get_plugin_count());
      const auto& records = wexa_test::sink().records();
      // Stops the row on a mismatch, because the loop below indexes the expected lists by the
      // position of each record.
      ASSERT_EQ(row.m_posted.size(), records.size());
      for (std::size_t i = 0; i < records.size(); ++i)
      {
        EXPECT_EQ(row.m_posted[i], records[i].m_number);
        EXPECT_EQ(MSG_KIND::W, records[i].m_kind);
        EXPECT_TRUE(records[i].m_text.contains(row.m_posted_mentions[static_cast<int>(i)]))
            << records[i].m_text.toStdString();
      }
      EXPECT_EQ(std::vector<QString>(row.m_boxes.begin(), row.m_boxes.end()), m_boxes);
      // Refused plug-ins are not kept loaded.
      for (const QString& variant : row.m_variants)
        EXPECT_EQ(row.m_registered.size() > 0 && (variant == "good" || variant == "uart"), is_loaded(variant))
            << variant.toStdString();
    }
    EXPECT_EQ(0, WEXA_TX_MANAGER::get_plugin_count());
  }
}

// What only looks like a plug-in by its name (a folder, a FIFO, a device, a
// symlink loop, a link to nothing) is told as a plug-in that does not load,
// with its reason, and nothing waits on the FIFO.
TEST_F(PLUGIN_TEST, an_entry_that_is_not_a_regular_file_is_told_and_never_waited_on)
{
  // No variants are asked for, so the directory starts empty and will hold only the entries moved
  // in below.
  const QString directory = install({});
  // The special files are made outside the module directory, so just the chosen ones end up there,
  // under names that discovery accepts.
  const std::string scratch = wexa_test::temp_path(QStringLiteral("scratch")).toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(scratch)));
  std::map<QString, std::string> reasons;  // by plug-in file name: names sort as the registry loads them
  std::vector<wexa_test::SPECIAL_FILE> fifos;
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(scratch))
  {
    if (row.m_unprivileged)
      continue;  // a file the user may not read: its loader's own words
    QString kind = QString::fromLatin1(row.m_name);
    kind.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString name = QStringLiteral("libpxd_wex_%1.so").arg(kind);
    const std::string path = (directory + "/" + name).toStdString();
    // Renaming moves the entry itself without opening it, which matters for the FIFO and for
    // links. Both directories must be on the same file system.
    ASSERT_EQ(::rename(row.m_path.c_str(), path.c_str()), 0) << row.m_name;
    if (row.m_reason == std::strerror(ELOOP))
    {
      // Moved, the link no longer leads into the loop: it now leads to itself.
      ASSERT_EQ(::unlink(path.c_str()), 0);
      // The link is given its own path as target, so following it never ends and the reason stays
      // the one the row expects.
      ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0);
    }
    // The row is rebuilt with the new path, since the watch has to look at the FIFO where it is
    // now.
    if (row.m_fifo)
      fifos.push_back({row.m_name, path, row.m_reason, false, false, true});
    reasons[name] = row.m_reason;
  }
  // The watch below takes the first element, so there has to be one, and a second would go
  // unwatched.
  ASSERT_EQ(fifos.size(), 1u);
  // Has to be in place before the manager is constructed, as that is when the directory is
  // searched.
  wexa_test::FIFO_WATCH watch(fifos[0]);
  wexa_test::sink().clear();
  {
    WEXA_TX_MANAGER manager(nullptr);
    EXPECT_EQ(WEXA_TX_MANAGER::get_plugin_count(), 0);
  }
  EXPECT_FALSE(watch.was_blocked());
  const auto& records = wexa_test::sink().records();
  // Every entry is told exactly once. The loop below also relies on this, as it steps through the
  // records by index.
  ASSERT_EQ(records.size(), reasons.size());
  std::size_t i = 0;
  // The map runs in file name order, the same order in which the messages were posted, so the two
  // can be compared step by step.
  for (const auto& [name, reason] : reasons)
  {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(records[i].m_number, 268130);
    EXPECT_EQ(records[i].m_text, QStringLiteral("The plug-in \"%1\" is not used because it cannot be loaded: %2")
                                     .arg(directory + "/" + name, QString::fromStdString(reason)));
    ++i;
  }
}

TEST_F(PLUGIN_TEST, a_later_plugin_of_the_same_name_replaces_the_earlier_one)
{
  // Both variants call themselves TEST_FIFO. Their files sort as "good.so" before "good_twin.so",
  // because "." precedes "_", so the twin is the later one.
  install({"good", "good_twin"});
  WEXA_TX_MANAGER manager(nullptr);
  EXPECT_EQ(QStringList{"TEST_FIFO"}, WEXA_TX_MANAGER::get_plugin_names());
  const WEXA_PLUGIN_RECORD* record = WEXA_PLUGIN_REGISTRY::get_registry().find("TEST_FIFO");
  ASSERT_NE(record, nullptr);
  // The two differ in their first unit, which shows whose record was kept; the second unit is
  // common to both.
  EXPECT_EQ((QStringList{"fifo_twin", "fifo_ctrl_wide"}), record->get_unit_names());
  EXPECT_EQ(path_of("good_twin"), record->get_file_path());
  EXPECT_FALSE(is_loaded("good"));
  EXPECT_TRUE(is_loaded("good_twin"));
}

TEST_F(PLUGIN_TEST, plugins_live_from_the_first_manager_to_the_last)
{
  install({"good"});
  // Held by pointers so that the test can end the managers in the order it wants, the first one
  // before the second.
  auto first = std::make_unique<WEXA_TX_MANAGER>(nullptr);
  // The log serves as a counter: a repeated search that opened the plug-in again would leave
  // "open" in it twice.
  EXPECT_EQ("open\n", log_of("good"));
  auto second = std::make_unique<WEXA_TX_MANAGER>(nullptr);
  EXPECT_EQ("open\n", log_of("good")) << "a second manager looks for plug-ins again";
  first.reset();
  // The manager that loaded the library is gone, but another one is still alive, and that keeps
  // the plug-ins.
  EXPECT_TRUE(is_loaded("good"));
  EXPECT_EQ(1, WEXA_TX_MANAGER::get_plugin_count());
  second.reset();
  EXPECT_FALSE(is_loaded("good"));
  EXPECT_EQ(0, WEXA_TX_MANAGER::get_plugin_count());

  // A manager made after that loads them again, from the directory as it is now.
  install({"uart"});
  auto third = std::make_unique<WEXA_TX_MANAGER>(nullptr);
  // TEST_FIFO is missing because the list is built anew from the current directory and not carried
  // over from the earlier managers.
  EXPECT_EQ(QStringList{"TEST_UART"}, WEXA_TX_MANAGER::get_plugin_names());
  EXPECT_EQ("open\n", log_of("uart"));
}

TEST_F(PLUGIN_TEST, registry_queries)
{
  install({"good", "uart"});
  WEXA_TX_MANAGER manager(nullptr);
  QString name = "unchanged";
  // With two plug-ins the valid indexes are 0 and 1. Just outside them the call returns false and
  // leaves the name as it was.
  EXPECT_FALSE(WEXA_TX_MANAGER::get_plugin_name(-1, &name));
  EXPECT_FALSE(WEXA_TX_MANAGER::get_plugin_name(2, &name));
  EXPECT_EQ("unchanged", name);
  EXPECT_TRUE(WEXA_TX_MANAGER::get_plugin_name(1, &name));
  EXPECT_EQ("TEST_UART", name);

  // The error text: none yet, then the one of a failed call.
  EXPECT_FALSE(WEXA_TX_MANAGER::show_plugin_error_msg("TEST_FIFO"));
  EXPECT_FALSE(WEXA_TX_MANAGER::show_plugin_error_msg("NO_SUCH_PLUGIN"));
  // Switched only now: the mode affects later calls, so the plug-in has already been opened and
  // registered normally.
  set_mode("good", TEST_PLUGIN_CALLS_FAIL);
  const WEXA_PLUGIN_RECORD* record = WEXA_PLUGIN_REGISTRY::get_registry().find("TEST_FIFO");
  void* handle = nullptr;
  EXPECT_EQ(WEXA_PLUGIN_CALL_FAILED, record->open_mnemonic_table("ctrl", {}, &handle));
  EXPECT_EQ(nullptr, handle);
  // A failed call shows nothing by itself. The text reaches the user only when
  // show_plugin_error_msg is called, which the next lines check.
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_TRUE(WEXA_TX_MANAGER::show_plugin_error_msg("TEST_FIFO"));
  EXPECT_EQ(std::vector<QString>{"cannot open the table"}, m_boxes);
}

// The example plug-in: the state machine of the example design.
TEST_F(PLUGIN_TEST, example_plugin_names_the_states_of_the_example_design)
{
  const QString directory = install({});
  // Copied under a name that fits the plug-in pattern, and before the manager exists, because
  // discovery runs when it is constructed.
  ASSERT_TRUE(QFile::copy(QStringLiteral(WEXA_EXAMPLE_PLUGIN), directory + "/libpxd_wex_counter_fsm.so"));
  WEXA_TX_MANAGER manager(nullptr);
  // The registry owns this record; it is used here only while the manager above is alive.
  const WEXA_PLUGIN_RECORD* plugin = WEXA_PLUGIN_REGISTRY::get_registry().find("COUNTER_FSM");
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(QStringList{"counter"}, plugin->get_unit_names());

  // Its block in the example design: the test bench's instance "dut" of the
  // unit "counter", with its tappable nodes.
  QString project_error;
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(WEXA_EXAMPLES_DIR "/design/counter.project", &project_error))
      << project_error.toStdString();
  {
    GLVN_MANAGER* lender = GLVN_MANAGER::get_glvn_manager(0);
    // The design is borrowed and must be handed back under the same name, "test". Only the
    // hierarchy search needs it; the paths it yields are separate strings that can be checked
    // afterwards.
    MRV_CMP_ACTION_PT_INSTANCE* design = lender->get_mrv_cmp_action_pt_instance("test", MRV_NETLIST_PRE_SYNTHESIS);
    ASSERT_NE(design, nullptr) << lender->get_load_error().toStdString();
    QStringList paths;
    manager.get_plugin_hierarchy_list(&paths, design->get_m_rooted_at(), plugin->get_unit_names());
    lender->unget_mrv_cmp_action_pt_instance(&design, "test");
    EXPECT_EQ(QStringList{"dut"}, paths);
    QStringList nodes;
    EXPECT_TRUE(manager.get_plugin_discovered_node_list(&nodes, "dut"));
    // With the state machine's registers as synthesis extracts them.
    EXPECT_EQ((QStringList{"clk", "enable", "reset", "done", "count", "state", "state.IDLE", "state.RUN", "state.PAUSE",
                           "state.DONE"}),
              nodes);
  }
  // The plug-in calls that follow take node names as plain text, so they no longer need the open
  // project.
  TRV_MANAGER::get_instance()->close_project();

  const PLUGIN_MNEMONIC_TABLE* setup = nullptr;
  const PLUGIN_MNEMONIC_TABLE* data = nullptr;
  // Both counts start at -1 so that an output the call never set cannot pass for a real count.
  int setup_count = -1;
  int data_count = -1;
  ASSERT_EQ(WEXA_PLUGIN_CALL_OK,
            plugin->get_mnemonic_tables({"clk", "count", "state"}, &setup, &setup_count, &data, &data_count));
  ASSERT_EQ(1, setup_count);
  ASSERT_EQ(1, data_count);
  EXPECT_STREQ("counter_state", setup[0].table_name);
  // The request named the whole register "state", while the table lists its two bits one by one,
  // the higher first. The counts are asserted before the entries are read.
  ASSERT_EQ(2, setup[0].node_count);
  EXPECT_STREQ("state[1]", setup[0].nodes[0].name);
  EXPECT_STREQ("state[0]", setup[0].nodes[1].name);
  ASSERT_EQ(WEXA_PLUGIN_CALL_OK,
            plugin->get_mnemonic_tables({"clk", "count"}, &setup, &setup_count, &data, &data_count));
  // Without "state" among the nodes there is nothing to offer, which is a success with no tables
  // and not a failed call.
  EXPECT_EQ(0, setup_count + data_count);

  void* handle = nullptr;
  // All the calls below go through this one handle, so an option set on the way changes what later
  // calls return.
  ASSERT_EQ(WEXA_PLUGIN_CALL_OK, plugin->open_mnemonic_table("counter_state", {{"encoding", "binary"}}, &handle));
  const struct
  {
    const char* m_value;
    const char* m_text;
  } states[] = {{"00", "IDLE"}, {"01", "RUN"}, {"10", "PAUSE"}, {"11", "DONE"}};
  for (const auto& state : states)
  {
    QString text;
    EXPECT_EQ(WEXA_PLUGIN_CALL_OK, plugin->get_display_mnemonic(handle, state.m_value, &text));
    EXPECT_EQ(state.m_text, text);
  }
  QVector<QByteArray> messages;
  EXPECT_EQ(WEXA_PLUGIN_CALL_OK, plugin->set_user_options(handle, {"yes"}, &messages));
  // One message comes back per option value, and an empty one means the value was accepted.
  EXPECT_EQ(QVector<QByteArray>{QByteArray()}, messages);
  QString text;
  EXPECT_EQ(WEXA_PLUGIN_CALL_OK, plugin->get_display_mnemonic(handle, "01", &text));
  // The accepted "yes" now adds the code to the name: "01" read "RUN" before and reads "RUN (01)"
  // from here on.
  EXPECT_EQ("RUN (01)", text);
  // A refused value does not fail the call. The result is still OK, and the complaint stands in
  // the message at that option's place.
  EXPECT_EQ(WEXA_PLUGIN_CALL_OK, plugin->set_user_options(handle, {"maybe"}, &messages));
  EXPECT_EQ(QVector<QByteArray>{"Show codes is \"yes\" or \"no\", not \"maybe\""}, messages);

  // ANY, START and WRAP are no state names but symbols the plug-in adds. Each pattern has two
  // characters, as many as the table has nodes.
  const struct
  {
    const char* m_symbol;
    const char* m_pattern;
  } symbols[] = {{"IDLE", "00"}, {"DONE", "11"}, {"ANY", "XX"}, {"START", "0R"}, {"WRAP", "R1"}};
  for (const auto& symbol : symbols)
  {
    QString pattern;
    EXPECT_EQ(WEXA_PLUGIN_CALL_OK, plugin->get_trigger_data(handle, symbol.m_symbol, &pattern));
    EXPECT_EQ(symbol.m_pattern, pattern);
  }
  QString pattern;
  // A symbol the plug-in does not know is a failed call, not an empty pattern.
  EXPECT_EQ(WEXA_PLUGIN_CALL_FAILED, plugin->get_trigger_data(handle, "HALT", &pattern));
}
