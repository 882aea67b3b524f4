// The state machine dialog over a document with a design: the status of each
// state machine in both modes and netlists, the mnemonic table names it
// proposes, OK as one undo step, and the reader it keeps for its life.
#include "dialogs/wexa_state_machine_dlg.h"

#include <node_fixture.h>
#include <wexa_test_support.h>

#include <gelvan/glvn_design_database.h>
#include <kernov/krn_data.h>
#include <sotmir/gen_db_dir.h>
#include <vintar/vtr_keypoints.h>

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>

#include <string>
#include <vector>

namespace
{

// Pre-synthesis: u1|fsm_a (states S0, S1), u2|fsm_b (X, Y, Z) and u3|fsm_c
// (P, Q), whose register u3|fsm_c.P the setup taps already. Post-fitting:
// top|u1|fsm on u1|s[0], u1|s[1] (IDLE 00, RUN 01, DONE 11), and top|u9|gone,
// whose register fitting pushed back.
std::unique_ptr<GLVN_DESIGN_DATABASE> state_machine_design()
{
  auto design = std::make_unique<GLVN_DESIGN_DATABASE>();
  design->set_revision_name("rev");
  MRV_CMP_ACTION_PT_INSTANCE* pre = design->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  const unsigned tap = MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER;
  // A state machine is a node with its own flag; its states are separate registers named after it
  // with a dot and the state, as in u1|fsm_a.S0.
  for (const char* machine : {"u1|fsm_a", "u2|fsm_b", "u3|fsm_c"})
    pre->add(machine, tap | MRV_FLAG_STATE_MACHINE);
  for (const char* state :
       {"u1|fsm_a.S0", "u1|fsm_a.S1", "u2|fsm_b.X", "u2|fsm_b.Y", "u2|fsm_b.Z", "u3|fsm_c.P", "u3|fsm_c.Q", "plain"})
    pre->add(state, tap);
  // No node here carries the state machine flag: the post-fitting machines come from the keypoint
  // text in MAP. Its register u9/g has no node in this netlist, which is the push-back case.
  MRV_CMP_ACTION_PT_INSTANCE* fit = design->create_netlist(MRV_NETLIST_POST_FITTING, "top");
  for (const char* node : {"u1|s[0]", "u1|s[1]", "plain"})
    fit->add(node, tap | MRV_FLAG_POST_FITTING);
  return design;
}

// Paths use slashes here and bars in the dialog, so top/u1/fsm is listed as top|u1|fsm. The digits
// of a state follow the order of the register lines, lowest bit first: "RUN 1 0" means s[0] is 1
// and s[1] is 0, which is displayed as 01.
const QByteArray MAP = "pxd_wexa keypoints 1\n"
                       "fsm top/u1/fsm\nregister u1/s[0]\nregister u1/s[1]\n"
                       "state IDLE 0 0\nstate RUN 1 0\nstate DONE 1 1\nend\n"
                       "fsm top/u9/gone\nregister u9/g\nstate ON 1\nend\n";

// A row of the dialog's table: its two texts and whether it may be chosen.
struct ROW
{
  std::string m_name;
  std::string m_table;
  bool m_selectable;
  // Needed by EXPECT_EQ to compare whole vectors of rows, so one check covers texts, order and
  // selectability.
  bool operator==(const ROW& o) const
  {
    return m_name == o.m_name && m_table == o.m_table && m_selectable == o.m_selectable;
  }
};

// The test library finds this by argument-dependent lookup when a comparison fails, so it must
// stay in the same namespace as ROW.
std::ostream& operator<<(std::ostream& out, const ROW& row)
{
  return out << "{" << row.m_name << ", " << row.m_table << (row.m_selectable ? ", selectable}" : ", gray}");
}

// Reads the table back from its model, top to bottom. A row counts as selectable when both of its
// cells are.
std::vector<ROW> rows_of(const WEXA_STATE_MACHINE_DLG& dialog)
{
  std::vector<ROW> out;
  QStandardItemModel* model = dialog.get_table()->get_model();
  for (int row = 0; row < model->rowCount(); ++row)
  {
    const QStandardItem* name = model->item(row, 0);
    const QStandardItem* table = model->item(row, 1);
    const bool selectable = (name->flags() & Qt::ItemIsSelectable) && (table->flags() & Qt::ItemIsSelectable);
    // Every reading of the rows also checks that gray text and an unselectable row go together, so
    // tests need not repeat it.
    EXPECT_EQ(selectable, name->foreground().color() != QColor(Qt::gray)) << name->text().toStdString();
    out.push_back({name->text().toStdString(), table->text().toStdString(), selectable});
  }
  return out;
}

// Replaces the selection. The old one is cleared once up front, and plain Select then adds rows
// one by one; clearing inside the loop would keep just the last row. The Rows flag widens the
// single index to both columns.
void select_rows(WEXA_STATE_MACHINE_DLG& dialog, std::initializer_list<int> rows)
{
  QItemSelectionModel* selection = dialog.get_table()->selectionModel();
  selection->clearSelection();
  for (const int row : rows)
    selection->select(dialog.get_table()->get_model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

class STATE_MACHINE_DIALOG_TEST : public NODE_FRAME_TEST
{
protected:
  // The project is opened before the keypoint files are written, because its folder is where they
  // are looked up. The compile file holds just a header, so it adds no state machines.
  void SetUp() override
  {
    install_design(state_machine_design());
    open_project();  // its folder, the test's, is the database folder
    wexa_test::write_temp_file("rev.map.vtr", MAP);
    wexa_test::write_temp_file("rev.cmp.vtr", "pxd_wexa keypoints 1\n");
    NODE_FRAME_TEST::SetUp();
    show_setup_page();
    // The fsm_c register goes in as an ordinary node without its group, which matters later: the
    // add mode calls that machine tapped, the recreate mode does not.
    add_nodes(trigger(), {"plain", "u3|fsm_c.P"});
    // Drops the steps made by this preparation, so a test that undoes once can check that nothing
    // else is left to undo.
    instance()->clear_undo();
  }
  // Looked up on each call instead of being kept, because a test may open a new document partway
  // through.
  KRN_DATA_MNEMONICS* mnemonics() const { return manager()->get_tx_session()->get_data_session()->get_mnemonics(); }
  // The table's entries as "symbol=value".
  std::vector<std::string> entries_of(const char* table_name) const
  {
    // An unknown table name gives an empty list, so a missing table shows up as a failed
    // comparison and not as a crash.
    std::vector<std::string> out;
    const KRN_DATA_MNEMONICS_TABLE* table = mnemonics()->find_table(table_name);
    for (int i = 0; table && i < table->get_num_entries(); ++i)
      out.push_back(std::string(table->get_first_symbol(i)) + "=" + table->get_value(i));
    return out;
  }
};

}  // namespace

TEST_F(STATE_MACHINE_DIALOG_TEST, each_state_machine_shows_its_status_in_the_add_mode)
{
  // Occupies the name that u1|fsm_a would otherwise be offered.
  ASSERT_NE(mnemonics()->create_table("fsm_a_table", 1), nullptr);
  WEXA_STATE_MACHINE_DLG dialog(manager(), false, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add State Machine Nodes"));
  // isHidden is used because the dialog is never shown: isVisible would be false for every child,
  // hidden on purpose or not.
  EXPECT_TRUE(dialog.get_overwrite_check_box()->isHidden());
  EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
  // A taken table name gets the first free number; a register in the setup
  // makes the state machine tapped already.
  EXPECT_EQ(rows_of(dialog), (std::vector<ROW>{{"u1|fsm_a", "fsm_a_table (1)", true},
                                              {"u2|fsm_b", "fsm_b_table", true},
                                              {"u3|fsm_c", "Already tapped", false}}));
  EXPECT_EQ(dialog.get_table()->get_model()->item(0, 0)->foreground().color(), QColor(Qt::black));

  // Post-fitting: the pushed-back register makes its state machine untappable.
  dialog.get_netlist_combo()->setCurrentIndex(1);
  // The proposed name is built from the last part of the path, so top|u1|fsm becomes fsm_table.
  EXPECT_EQ(rows_of(dialog), (std::vector<ROW>{{"top|u1|fsm", "fsm_table", true},
                                              {"top|u9|gone", "Untappable due to register push-back", false}}));
  // Rows that can be chosen are blue in the post-fitting list and black in the pre-synthesis one.
  EXPECT_EQ(dialog.get_table()->get_model()->item(0, 0)->foreground().color(), QColor(0, 0, 255));

  // The tool tips: the nodes, and each state's pattern and name; none over a status.
  EXPECT_EQ(dialog.get_table()->tool_tip_at(0, 0), QStringLiteral("u1|s[0]\nu1|s[1]"));
  // The highest register is on the left, so RUN, with s[0] high and s[1] low, reads 01.
  EXPECT_EQ(dialog.get_table()->tool_tip_at(0, 1), QStringLiteral("00     IDLE\n01     RUN\n11     DONE"));
  EXPECT_EQ(dialog.get_table()->tool_tip_at(1, 1), QString());
  // Row 5 does not exist; a position outside the table gives an empty tip.
  EXPECT_EQ(dialog.get_table()->tool_tip_at(5, 0), QString());
}

TEST_F(STATE_MACHINE_DIALOG_TEST, new_table_names_are_unique_against_the_setup_and_the_rows)
{
  // The second case needs the search to go past (1) to (2). In the third, three machines share the
  // last path part fsm, so the names proposed further up the list must count as taken although no
  // such table exists yet.
  struct CASE
  {
    const char* m_name;
    std::vector<const char*> m_tables;  // in the setup before
    std::vector<const char*> m_machines;
    std::vector<std::string> m_names;  // proposed
  } cases[] = {
      {"free names", {}, {"u1|fsm_a", "u2|fsm_b"}, {"fsm_a_table", "fsm_b_table"}},
      {"taken twice", {"fsm_a_table", "fsm_a_table (1)"}, {"u1|fsm_a"}, {"fsm_a_table (2)"}},
      {"a row above took it", {}, {"u1|fsm", "u2|fsm", "fsm"}, {"fsm_table", "fsm_table (1)", "fsm_table (2)"}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    auto design = std::make_unique<GLVN_DESIGN_DATABASE>();
    MRV_CMP_ACTION_PT_INSTANCE* pre = design->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
    for (const char* machine : c.m_machines)
    {
      pre->add(machine, MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER | MRV_FLAG_STATE_MACHINE);
      pre->add(QString::fromUtf8(machine) + ".S", MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER);
    }
    install_design(std::move(design));
    // A new document per round starts without the previous round's tables, which would otherwise
    // push the numbers up.
    manager()->new_document(wexa_test::temp_path("names.tvk").toUtf8().constData());
    for (const char* table : c.m_tables)
      ASSERT_NE(mnemonics()->create_table(table, 1), nullptr);
    WEXA_STATE_MACHINE_DLG dialog(manager(), false, nullptr);
    std::vector<std::string> names;
    for (const ROW& row : rows_of(dialog))
      names.push_back(row.m_table);
    EXPECT_EQ(names, c.m_names);
  }
}

TEST_F(STATE_MACHINE_DIALOG_TEST, ok_taps_two_state_machines_in_one_undo_step)
{
  // Kept to compare with the node list after the undo.
  const std::vector<std::string> before = row_names(trigger());
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  {
    // The inner scope destroys the dialog before the checks, so what they see has to be stored in
    // the setup itself.
    WEXA_STATE_MACHINE_DLG dialog(manager(), false, nullptr);
    select_rows(dialog, {0, 1});
    ASSERT_TRUE(dialog.get_ok_button()->isEnabled());
    dialog.get_ok_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // New groups go after the nodes already there. The indexes used below follow from this list: the
  // groups sit at 2 and 5, and 3 is u1|fsm_a.S0.
  EXPECT_EQ(row_names(trigger()),
            (std::vector<std::string>{"plain", "u3|fsm_c.P", "[u1|fsm_a]", "u1|fsm_a.S0", "u1|fsm_a.S1", "[u2|fsm_b]",
                                      "u2|fsm_b.X", "u2|fsm_b.Y", "u2|fsm_b.Z"}));
  EXPECT_EQ(trigger()->get_group_display_type(2), KRN_GTYPE_MNEMONICS);
  EXPECT_STREQ(trigger()->get_group_mnemonics_table_name(2), "fsm_a_table");
  EXPECT_STREQ(trigger()->get_group_mnemonics_table_name(5), "fsm_b_table");
  EXPECT_EQ(trigger()->get_tap_mode(3), KRN_TAP_PRE_SYNTHESIS);
  // One-hot: the state's own register high, read from the lowest bit.
  EXPECT_EQ(entries_of("fsm_b_table"), (std::vector<std::string>{"X=001", "Y=010", "Z=100"}));
  // One notice for the whole edit, with what the node table and its panes re-read.
  pump_events();
  // The notices are read after the event loop has run, so the edit has had the chance to deliver
  // what it sends.
  const HINTS hints = change_hints(spy);
  ASSERT_EQ(hints.size(), 1u);
  const unsigned wanted = STEP_END | WEXA_UPDATE_VALUES | WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW;
  // The hints are compared through a mask, so further bits may be set without failing the test.
  EXPECT_EQ(hints[0] & wanted, wanted);

  // A single undo has to take back both groups with their members.
  manager()->on_edit_undo();
  EXPECT_EQ(row_names(trigger()), before);
  EXPECT_FALSE(instance()->is_undo_available()) << "more than one step";
}

TEST_F(STATE_MACHINE_DIALOG_TEST, a_post_fitting_state_machine_is_tapped_with_the_post_fitting_mode)
{
  WEXA_STATE_MACHINE_DLG dialog(manager(), false, nullptr);
  // The netlist is switched before selecting, because the row numbers refer to the list now
  // displayed.
  dialog.get_netlist_combo()->setCurrentIndex(1);
  select_rows(dialog, {0});
  // A double click on the row just chosen accepts. Outside incremental
  // compilation post-fitting nodes are noted, once, with their list.
  wexa_test::responder().expect(268010, MSG_ANSWER_OK);
  dialog.on_double_click_state_machine_node_list();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The group's index is the base for its members, which follow it directly at group + 1 and group
  // + 2.
  const int group = trigger()->find_node("top|u1|fsm");
  ASSERT_GE(group, 0);
  EXPECT_EQ(trigger()->get_group_member_count(group), 2);
  for (int m = 1; m <= 2; ++m)
    EXPECT_EQ(trigger()->get_tap_mode(group + m), KRN_TAP_POST_FITTING);
  EXPECT_STREQ(trigger()->get_node_name(group + 1), "u1|s[0]");
  // Encoded states keep the patterns from the keypoint file, unlike the one-hot values made for
  // pre-synthesis machines.
  EXPECT_EQ(entries_of("fsm_table"), (std::vector<std::string>{"IDLE=00", "RUN=01", "DONE=11"}));
  // Both post-fitting nodes are gathered under one message as its items, not reported one by one.
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  const MSG_RECORD& list = wexa_test::sink().records()[0];
  EXPECT_EQ(list.m_number, 268002);
  ASSERT_EQ(list.m_items.size(), 2u) << "the group's nodes";
  EXPECT_EQ(list.m_items[1].m_text, QStringLiteral("Post-fitting node \"u1|s[1]\""));
}

TEST_F(STATE_MACHINE_DIALOG_TEST, ok_follows_the_whole_selection)
{
  WEXA_STATE_MACHINE_DLG dialog(manager(), false, nullptr);
  select_rows(dialog, {0, 1});
  QItemSelectionModel* selection = dialog.get_table()->selectionModel();
  // Qt's selectionChanged signal reports just the difference, here a deselected row. A button
  // state taken from that alone would turn OK off while row 0 is still selected.
  selection->select(dialog.get_table()->get_model()->index(1, 0),
                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  EXPECT_TRUE(dialog.get_ok_button()->isEnabled()) << "row 0 is still chosen";
  selection->select(dialog.get_table()->get_model()->index(0, 0),
                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
  // A double click with nothing chosen does nothing.
  dialog.on_double_click_state_machine_node_list();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(STATE_MACHINE_DIALOG_TEST, the_recreate_mode_finds_tapped_groups_and_their_tables)
{
  {
    // Sets up the groups and tables that the recreate mode needs, using the add mode itself. fsm_b
    // has three entries afterwards, and losing index 2 leaves it without Z=100.
    WEXA_STATE_MACHINE_DLG add(manager(), false, nullptr);
    select_rows(add, {0, 1});
    add.accept();
  }
  // fsm_b's table loses an entry: its mnemonics changed; fsm_a's are as made.
  ASSERT_TRUE(mnemonics()->find_table("fsm_b_table")->remove_entry(2));
  // The same dialog class serves both modes; the second argument turns on the recreate mode.
  WEXA_STATE_MACHINE_DLG dialog(manager(), true, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recreate State Machine Mnemonics"));
  EXPECT_TRUE(dialog.get_overwrite_check_box()->isChecked());
  // With the check box set, a group keeps its table's name.
  EXPECT_EQ(rows_of(dialog), (std::vector<ROW>{{"u1|fsm_a", "Mnemonics unchanged", false},
                                              {"u2|fsm_b", "fsm_b_table", true},
                                              {"u3|fsm_c", "Not tapped", false}}));
  dialog.get_overwrite_check_box()->setChecked(false);
  // With overwriting off a new name is needed, and fsm_b_table exists, so the first free number is
  // taken. The row changes at once, without reopening the dialog.
  EXPECT_EQ(rows_of(dialog)[1], (ROW{"u2|fsm_b", "fsm_b_table (1)", true}));
  dialog.get_overwrite_check_box()->setChecked(true);
  // The row is chosen after the check box is back on, so accepting refills fsm_b_table under its
  // own name.
  select_rows(dialog, {1});
  dialog.accept();
  // The removed Z=100 is back and no entry is doubled.
  EXPECT_EQ(entries_of("fsm_b_table"), (std::vector<std::string>{"X=001", "Y=010", "Z=100"}));
  // Nine rows are the two from the preparation, three for fsm_a with its group, and four for fsm_b
  // with its group.
  EXPECT_EQ(row_names(trigger()).size(), 9u) << "no nodes added";

  // Post-fitting: nothing tapped with that mode.
  dialog.get_netlist_combo()->setCurrentIndex(1);
  // In this mode even the machine with the pushed-back register reads "Not tapped": its push-back
  // status belongs to the add mode.
  EXPECT_EQ(rows_of(dialog), (std::vector<ROW>{{"top|u1|fsm", "Not tapped", false},
                                              {"top|u9|gone", "Not tapped", false}}));
}

TEST_F(STATE_MACHINE_DIALOG_TEST, without_state_machines_a_gray_message_row_shows)
{
  struct CASE
  {
    bool m_recreate;
    int m_netlist;
    const char* m_text;
  } cases[] = {
      {false, 0, "No pre-synthesis state machines found"},
      {false, 1, "No post-fitting state machines found"},
      {true, 0, "No pre-synthesis state machines tapped"},
      {true, 1, "No post-fitting state machines tapped"},
  };
  // Both sources have to be emptied: the design supplies the pre-synthesis machines, and the map
  // keypoint file, rewritten on the next line with just its header, supplies the post-fitting
  // ones.
  install_design(std::make_unique<GLVN_DESIGN_DATABASE>());
  wexa_test::write_temp_file("rev.map.vtr", "pxd_wexa keypoints 1\n");
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_text);
    WEXA_STATE_MACHINE_DLG dialog(manager(), c.m_recreate, nullptr);
    dialog.get_netlist_combo()->setCurrentIndex(c.m_netlist);
    // The message takes the name column of a single row and leaves the table column empty. That
    // row cannot be selected, so OK has nothing to act on.
    EXPECT_EQ(rows_of(dialog), (std::vector<ROW>{{c.m_text, "", false}}));
    EXPECT_FALSE(dialog.get_overwrite_check_box()->isEnabled());
    EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
  }
}

TEST_F(STATE_MACHINE_DIALOG_TEST, the_keypoint_files_are_read_once_per_dialog)
{
  VTR_KEYPOINTS_MANAGER* keypoints = VTR_KEYPOINTS_MANAGER::get_instance();
  // The keypoint manager is shared and its counter keeps earlier loads, so the test compares the
  // difference and not the absolute count.
  const int loads = keypoints->get_load_count();
  {
    WEXA_STATE_MACHINE_DLG dialog(manager(), false, nullptr);
    // Three rounds of switching would multiply the count if a netlist change or a tool tip read
    // the files again.
    for (int i = 0; i < 3; ++i)
    {
      dialog.get_netlist_combo()->setCurrentIndex(1);
      // The tool tips of every cell, as mouse moves ask for them.
      for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
          dialog.get_table()->tool_tip_at(row, column);
      dialog.get_netlist_combo()->setCurrentIndex(0);
    }
    // Two loads are one each for rev.map.vtr and rev.cmp.vtr, however often the list was rebuilt.
    EXPECT_EQ(keypoints->get_load_count() - loads, 2) << "the map and compile files, once";
  }
  // Checked after the inner scope has destroyed the dialog, since it may hold on to the design for
  // as long as it lives.
  EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(), 0) << "the design's loans are given back";
}
