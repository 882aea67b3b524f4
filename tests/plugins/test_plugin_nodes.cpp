// The Add Nodes with Plug-In command: the block a plug-in serves is found in
// the design, its nodes are added and grouped per table in both session
// generations, and the tables reach the groups.
#include "plugin_fixture.h"

#include "core/wexa_plugin_struct.h"
#include "core/wexa_tx_dialogs.h"

#include <gelvan/glvn_manager.h>
#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <morvik/mrv_instance_name.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The dialogs as a test answers them: the hierarchy at an index, or cancel.
class SCRIPTED_DIALOGS : public WEXA_TX_DIALOGS
{
public:
  bool choose_plugin_hierarchy(const QStringList& items, QString* result) override
  {
    m_offered = items;
    if (m_choice < 0 || m_choice >= items.size())
      return false;
    *result = items.at(m_choice);
    return true;
  }
  void edit_plugin_user_options(WEXA_TX_MANAGER*, QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>* records) override
  {
    for (const WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT* record : *records)
      m_option_tables.append(record->m_table_name);
  }
  int m_choice = 0;
  QStringList m_offered;
  QStringList m_option_tables;
};

const unsigned TAPPABLE = MRV_FLAG_TAPPABLE;

// A design database with the block "u_fifo" (unit fifo_ctrl) below "top".
void install_design(const std::vector<std::pair<const char*, const char*>>& instances,
                    const std::vector<std::pair<const char*, unsigned>>& nodes)
{
  auto db = std::make_unique<GLVN_DESIGN_DATABASE>();
  MRV_CMP_ACTION_PT_INSTANCE* netlist = db->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  for (const auto& instance : instances)
    ASSERT_NE(nullptr, netlist->add(instance.first, 0, instance.second)) << instance.first;
  for (const auto& node : nodes)
    ASSERT_NE(nullptr, netlist->add(node.first, node.second)) << node.first;
  GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(db));
}

void install_fifo_design()
{
  install_design({{"u_fifo", "fifo_ctrl"}, {"u_fifo|sub", "other"}},
                 {{"u_fifo|state[1]", TAPPABLE},
                  {"u_fifo|state[0]", TAPPABLE},
                  {"u_fifo|count[1]", TAPPABLE},
                  {"u_fifo|count[0]", TAPPABLE},
                  {"u_fifo|hidden", TAPPABLE | MRV_FLAG_NO_PLUGIN_NODE},
                  {"u_fifo|raw", 0}});
}

// The rows of a list: "[group]" for a parent row, with " =alias" when it has one.
std::vector<std::string> rows_of(KRN_TX_SIGNAL_NODES* list)
{
  std::vector<std::string> out;
  for (int row = 0; row < list->get_node_count(); ++row)
  {
    const int kind = list->get_node_display_type(row);
    const bool parent = kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED;
    std::string text = parent ? "[" + std::string(list->get_node_name(row)) + "]" : list->get_node_name(row);
    if (const char* alias = list->get_node_alias(row))
      text += std::string(" =") + alias;
    out.push_back(text);
  }
  return out;
}

class PLUGIN_NODES_TEST : public PLUGIN_TEST
{
protected:
  void SetUp() override
  {
    PLUGIN_TEST::SetUp();
    wexa_set_tx_dialogs(&m_dialogs);
    install({"good"});
    m_manager = std::make_unique<WEXA_TX_MANAGER>(nullptr);
    ASSERT_TRUE(m_manager->new_document(wexa_test::temp_path("nodes.tvk").toUtf8().constData()));
  }
  void TearDown() override { m_manager.reset(); }

  KRN_TX_TRIGGER* trigger() const { return m_manager->get_tx_session()->get_trigger_at(0); }
  KRN_TX_SIGNAL_SET* signal_set() const { return m_manager->get_tx_session()->get_signal_set_at(0); }
  int posted_count(int number) const
  {
    int count = 0;
    for (const MSG_RECORD& record : wexa_test::sink().records())
      count += record.m_number == number;
    return count;
  }
  int asked_count(int number) const
  {
    int count = 0;
    for (const auto& question : wexa_test::responder().asked())
      count += question.m_number == number;
    return count;
  }

  SCRIPTED_DIALOGS m_dialogs;
  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
};

}  // namespace

TEST_F(PLUGIN_NODES_TEST, TheHierarchiesOfferedAreTheFirstMatchOnEachLevel)
{
  const struct
  {
    const char* m_name;
    std::vector<std::pair<const char*, const char*>> m_instances;
    QStringList m_paths;
  } rows[] = {
      {"a block on the top level hides everything after it",
       {{"u_fifo", "fifo_ctrl"}, {"u_other", "x"}, {"u_other|u_deep", "fifo_ctrl"}},
       {"u_fifo"}},
      {"nested blocks; of two siblings only the first",
       {{"u_other", "x"},
        {"u_other|u_deep", "fifo_ctrl_wide"},
        {"u_pair", "y"},
        {"u_pair|b", "fifo_ctrl"},
        {"u_pair|a", "fifo_ctrl"}},
       {"u_other|u_deep", "u_pair|b"}},
      {"no block", {{"u_other", "x"}}, {}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    install_design(row.m_instances, {{"fifo_ctrl", TAPPABLE}});
    MRV_CMP_ACTION_PT_INSTANCE* db =
        GLVN_MANAGER::get_glvn_manager(0)->get_mrv_cmp_action_pt_instance("test", MRV_NETLIST_PRE_SYNTHESIS);
    ASSERT_NE(db, nullptr);
    QStringList paths;
    m_manager->get_plugin_hierarchy_list(&paths, db->get_m_rooted_at(), {"fifo_ctrl", "fifo_ctrl_wide"});
    EXPECT_EQ(row.m_paths, paths);
    GLVN_MANAGER::get_glvn_manager(0)->unget_mrv_cmp_action_pt_instance(&db, "test");
  }
}

TEST_F(PLUGIN_NODES_TEST, TheCommandSaysWhyItCannotStart)
{
  // No design database.
  wexa_test::responder().expect(268104, MSG_ANSWER_OK);
  EXPECT_FALSE(m_manager->open_plugin("TEST_FIFO"));
  // A design without the block.
  install_design({{"u_other", "x"}}, {});
  wexa_test::responder().expect(268106, MSG_ANSWER_OK);
  EXPECT_FALSE(m_manager->open_plugin("TEST_FIFO"));
  // The user cancels the choice; a plug-in that is not loaded.
  install_fifo_design();
  m_dialogs.m_choice = -1;
  EXPECT_FALSE(m_manager->open_plugin("TEST_FIFO"));
  EXPECT_EQ(QStringList{"u_fifo"}, m_dialogs.m_offered);
  EXPECT_FALSE(m_manager->open_plugin("NO_SUCH_PLUGIN"));
  EXPECT_EQ(0, trigger()->get_node_count());
  // The plug-in has no tables for the nodes: its error is shown.
  m_dialogs.m_choice = 0;
  set_mode("good", TEST_PLUGIN_CALLS_FAIL);
  EXPECT_FALSE(m_manager->open_plugin("TEST_FIFO"));
  EXPECT_EQ(std::vector<QString>{"no tables for these nodes"}, m_boxes);
  EXPECT_EQ(0, GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count()) << "every loan returned";
}

TEST_F(PLUGIN_NODES_TEST, FirstGenerationTapsTheBlockAndKeepsGroupedCopiesForTheData)
{
  install_fifo_design();
  EXPECT_TRUE(m_manager->open_plugin("TEST_FIFO"));
  // The plug-in was told the block's tappable nodes that plug-ins may use.
  EXPECT_NE(std::string::npos, log_of("good").find("get_mnemonic_tables state,count\n"));
  EXPECT_EQ((std::vector<std::string>{"[u_fifo|ctrl_state] =ctrl state", "u_fifo|state[1] =s1", "u_fifo|state[0] =s0",
                                      "u_fifo|count[1] =c1", "u_fifo|count[0] =c0"}),
            rows_of(trigger()));
  // Trigger only for a node that only the setup table names; data only for
  // the data table's own nodes; a node of both keeps both.
  EXPECT_EQ(KRN_CTYPE_TRIGGER, trigger()->get_capture_type(1));
  EXPECT_EQ(KRN_CTYPE_DATA_AND_TRIGGER, trigger()->get_capture_type(2));
  EXPECT_EQ(KRN_CTYPE_DATA, trigger()->get_capture_type(3));
  // The Data page: the grouped copies of the data table, in table order; the
  // setup-only node keeps its one row (without it the node would leave the trigger).
  EXPECT_EQ((std::vector<std::string>{"u_fifo|state[1] =s1", "[u_fifo|fill]", "u_fifo|state[0] =s0",
                                      "u_fifo|count[1] =c1", "u_fifo|count[0] =c0"}),
            rows_of(signal_set()));
  ASSERT_NE(nullptr, trigger()->get_plugin_table(0));
  EXPECT_STREQ("ctrl", trigger()->get_plugin_table(0)->get_table_name());
  ASSERT_NE(nullptr, signal_set()->get_plugin_table(1));
  EXPECT_STREQ("level", signal_set()->get_plugin_table(1)->get_table_name());
  EXPECT_EQ(3, signal_set()->get_plugin_table(1)->get_width());
  EXPECT_EQ(KRN_GTYPE_PLUGIN, signal_set()->get_group_display_type(1));
  // The options dialog ran over both tables.
  EXPECT_EQ((QStringList{"ctrl", "level"}), m_dialogs.m_option_tables);
  EXPECT_EQ(0, asked_count(268105));
}

TEST_F(PLUGIN_NODES_TEST, SecondGenerationMarksThePluginNodes)
{
  m_manager->get_tx_session()->get_data_session()->tx_gen2() = true;
  install_fifo_design();
  EXPECT_TRUE(m_manager->open_plugin("TEST_FIFO"));
  // The setup table in the trigger (its nodes in the signal set too, as the
  // data library keeps them); the data table in the signal set only.
  EXPECT_EQ((std::vector<std::string>{"[u_fifo|ctrl_state] =ctrl state", "u_fifo|state[1] =s1", "u_fifo|state[0] =s0"}),
            rows_of(trigger()));
  EXPECT_EQ((std::vector<std::string>{"u_fifo|state[1] =s1", "u_fifo|state[0] =s0", "[u_fifo|fill]", "u_fifo|state[0]",
                                      "u_fifo|count[1] =c1", "u_fifo|count[0] =c0"}),
            rows_of(signal_set()));
  EXPECT_EQ(KRN_CTYPE_TRIGGER, trigger()->get_capture_type(1));
  EXPECT_STREQ("level", signal_set()->get_plugin_table(2)->get_table_name());
  EXPECT_EQ((QStringList{"ctrl", "level"}), m_dialogs.m_option_tables);
}

TEST_F(PLUGIN_NODES_TEST, AFailedInsertLeavesTheTableUngroupedAndIsReportedOnce)
{
  install_fifo_design();
  // The trigger holds one of the block's nodes already: its insert fails.
  ASSERT_GE(trigger()->insert_node("u_fifo|state[0]", KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false), 0);
  wexa_test::responder().expect(268105, MSG_ANSWER_OK);
  EXPECT_FALSE(m_manager->open_plugin("TEST_FIFO"));
  EXPECT_EQ(nullptr, trigger()->get_plugin_table(0));
  EXPECT_TRUE(m_dialogs.m_option_tables.isEmpty());
  EXPECT_EQ(1, asked_count(268105));
}

TEST_F(PLUGIN_NODES_TEST, TablesFromTheLibrarysOwnRecords)
{
  // Without a hierarchy the names stand as they are; a table without entries
  // gets no group; data tables without a setup table make no copies, and
  // their rows stay on the Data page: the data library would take a node
  // whose last signal-set row goes out of the trigger too, and the command
  // would add nothing.
  auto empty = std::make_unique<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT>();
  empty->m_plugin_name = "TEST_FIFO";
  empty->m_table_name = "nothing";
  empty->m_info = std::make_unique<WEXA_TX_MANAGER::WEXA_PLUGIN_INFO>();
  empty->m_info->m_is_setup_table = true;
  auto data = std::make_unique<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT>();
  data->m_plugin_name = "TEST_FIFO";
  data->m_table_name = "level";
  data->m_info = std::make_unique<WEXA_TX_MANAGER::WEXA_PLUGIN_INFO>();
  data->m_info->m_node_names = QStringList{"d1", "d0"};
  data->m_info->m_node_aliases = QStringList{"", "low"};
  EXPECT_TRUE(m_manager->add_plugin_tables({empty.get(), data.get()}, ""));
  EXPECT_EQ((std::vector<std::string>{"d1", "d0 =low"}), rows_of(trigger()));
  EXPECT_EQ((std::vector<std::string>{"d1", "d0 =low"}), rows_of(signal_set()));
  EXPECT_EQ(KRN_CTYPE_DATA, trigger()->get_capture_type(0));
  EXPECT_EQ(nullptr, trigger()->get_plugin_table(0));
  EXPECT_EQ(0, posted_count(268105));
}
