// The readers of the design's state machines behind WEXA_DATABASE_MANAGER:
// the pre-synthesis one over a design hierarchy, the post-fitting one over
// keypoint files in the project's database folder, how the facade owns and
// shares them, and both over the example's real files.
#include <wexa_test_support.h>

#include "core/wexa_database_manager.h"
#include "core/wexa_mrv_manager.h"
#include "core/wexa_vtr_manager.h"

#include <gelvan/glvn_design_database.h>
#include <gelvan/glvn_manager.h>
#include <pirnol/msg_base.h>
#include <sotmir/gen_db_dir.h>
#include <tirvol/trv_manager.h>
#include <vintar/vtr_keypoints.h>

#include <memory>

namespace
{

// Sets up state machines in two forms, netlists held by the lender and keypoint text files in a
// temporary folder, and reads both through WEXA_DATABASE_MANAGER. The facade's argument picks the
// form: 0 for pre-synthesis, 1 for post-fitting. The lender, the database folder and the keypoints
// manager are process-wide, so a test installs its design and files before it constructs a facade.
// lists_of then collects what the facade returns for one machine, while messages and questions are
// checked through the sink and the responder of wexa_test.
GLVN_MANAGER* lender() { return GLVN_MANAGER::get_glvn_manager(0); }

// A design of revision "rev" whose pre-synthesis netlist has the state
// machine u1|fsm with one-hot registers A, B, C, one named with '~', and one
// without registers.
void install_design()
{
  auto design = std::make_unique<GLVN_DESIGN_DATABASE>();
  design->set_revision_name("rev");
  MRV_CMP_ACTION_PT_INSTANCE* pre = design->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  const unsigned tap = MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER;
  pre->add("u1|fsm", tap | MRV_FLAG_STATE_MACHINE);
  // u1|other has no state suffix and u1|q.X names no listed machine, so neither may turn up among
  // the nodes of u1|fsm. u1|other still counts as a known name for contains_all_names.
  for (const char* state : {"u1|fsm.A", "u1|fsm.B", "u1|fsm.C", "u1|other", "u1|tilde~fsm.A", "u1|q.X"})
    pre->add(state, tap);
  pre->add("u1|tilde~fsm", tap | MRV_FLAG_STATE_MACHINE);
  pre->add("u1|lonely", tap | MRV_FLAG_STATE_MACHINE);
  MRV_CMP_ACTION_PT_INSTANCE* fit = design->create_netlist(MRV_NETLIST_POST_FITTING, "top");
  fit->add("u1|s[0]", tap | MRV_FLAG_POST_FITTING);
  // The lender takes ownership, so the design lives until another install_database call replaces
  // it.
  lender()->install_database(std::move(design));
}

// Keypoint files of revision "rev" in the test's folder, which becomes the
// database folder.
void write_keypoints(const QByteArray& map, const QByteArray& compile = "pxd_wexa keypoints 1\n")
{
  // The default compile text is a bare header: both files exist, but nothing is renamed.
  wexa_test::write_temp_file("rev.map.vtr", map);
  wexa_test::write_temp_file("rev.cmp.vtr", compile);
  gen_set_db_dir_path(wexa_test::temp_dir());
}

// A state line gives one value per register, in the order of the register lines. RUN is 1 for s[0]
// and 0 for s[1], and its pattern is "01" because the first register is the rightmost digit. ODD
// has 7 for s[0], which is no bit, and so becomes "1X".
const QByteArray MAP = "pxd_wexa keypoints 1\n"
                       "fsm top/u1/fsm\nregister u1/s[0]\nregister u1/s[1]\n"
                       "state fsm.IDLE 0 0\nstate fsm.RUN 1 0\nstate ODD 7 1\nend\n"
                       "fsm top/u1/other\nregister u1/o\nstate ON 1\nend\n";

// m_states and m_patterns run in parallel. m_nodes starts at the least significant register, while
// a pattern is written with the most significant digit first.
struct LISTS
{
  QStringList m_machines, m_nodes, m_states, m_patterns;
};

// The machine list does not depend on the machine argument, so it is filled even when that name is
// unknown and the other three lists stay empty.
LISTS lists_of(WEXA_DATABASE_MANAGER& database, const QString& machine)
{
  LISTS out;
  database.get_state_machine_list(&out.m_machines);
  database.get_node_list(machine, &out.m_nodes);
  database.get_mnemonic_list(machine, &out.m_states, &out.m_patterns);
  return out;
}

TEST(STATE_MACHINE_READERS, the_pre_synthesis_reader_gives_one_hot_registers_and_returns_its_loan)
{
  install_design();
  {
    WEXA_DATABASE_MANAGER database(0);
    // The loan is already taken when the constructor returns, and it is booked under the
    // borrower's name.
    EXPECT_EQ(lender()->get_borrow_count(MRV_NETLIST_PRE_SYNTHESIS, "wexa_tx_manager"), 1);
    ASSERT_TRUE(database.is_database_loaded());
    // The name with '~' and the one without registers are not listed.
    const LISTS lists = lists_of(database, "u1|fsm");
    EXPECT_EQ(lists.m_machines, QStringList{"u1|fsm"});
    EXPECT_EQ(lists.m_nodes, (QStringList{"u1|fsm.A", "u1|fsm.B", "u1|fsm.C"}));
    EXPECT_EQ(lists.m_states, (QStringList{"A", "B", "C"}));
    // One-hot: the first register is the rightmost digit, so A is "001" and C is "100".
    EXPECT_EQ(lists.m_patterns, (QStringList{"001", "010", "100"}));
    // The lists are emptied first.
    QStringList nodes{"stale"};
    database.get_node_list("u1|lonely", &nodes);
    EXPECT_TRUE(nodes.isEmpty());
    auto* reader = dynamic_cast<WEXA_MRV_MANAGER*>(database.get_reader());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->contains_all_names({"u1|fsm.A", "u1|other"}));
    EXPECT_FALSE(reader->contains_all_names({"u1|fsm.A", "u1|none"}));
    // An empty list of names holds no missing one, so the answer is true.
    EXPECT_TRUE(reader->contains_all_names({}));
    // A name the database does not hold is said, not a stop.
    QStringList states, patterns;
    database.get_mnemonic_list("u1|gone", &states, &patterns);
    EXPECT_TRUE(states.isEmpty());
    ASSERT_FALSE(wexa_test::sink().records().empty());
    EXPECT_EQ(wexa_test::sink().records().back().m_number, 268241);
  }
  // The inner scope has ended, so the facade's destructor must have returned the loan by now. The
  // design can then be replaced without a borrower.
  EXPECT_EQ(lender()->get_borrow_count(), 0);

  // Without a design: not loaded, empty lists.
  lender()->install_database(nullptr);
  WEXA_DATABASE_MANAGER none(0);
  EXPECT_FALSE(none.is_database_loaded());
  EXPECT_TRUE(lists_of(none, "u1|fsm").m_machines.isEmpty());
}

TEST(STATE_MACHINE_READERS, the_post_fitting_reader_reads_the_revisions_keypoint_files)
{
  // The design's revision name is "rev", the stem of the keypoint file names.
  install_design();
  {
    // No files: not loaded, and nothing to say.
    gen_set_db_dir_path(wexa_test::temp_dir());
    WEXA_DATABASE_MANAGER database(1);
    EXPECT_FALSE(database.is_database_loaded());
    EXPECT_TRUE(lists_of(database, "top|u1|fsm").m_machines.isEmpty());
    EXPECT_TRUE(wexa_test::sink().records().empty());
  }
  write_keypoints(MAP, "pxd_wexa keypoints 1\nrename u1/s[1] u1/s_fit[1]\n");
  WEXA_DATABASE_MANAGER database(1);
  ASSERT_TRUE(database.is_database_loaded());
  const LISTS lists = lists_of(database, "top|u1|fsm");
  // The files write paths with '/', the facade with '|'. Machine names keep the leading top, while
  // the register names below come without it.
  EXPECT_EQ(lists.m_machines, (QStringList{"top|u1|fsm", "top|u1|other"}));
  // Composed on the compile database: its renames.
  EXPECT_EQ(lists.m_nodes, (QStringList{"u1|s[0]", "u1|s_fit[1]"}));
  EXPECT_EQ(lists.m_states, (QStringList{"IDLE", "RUN", "ODD"}));
  // An entry other than 0 or 1 keeps the pattern's width.
  EXPECT_EQ(lists.m_patterns, (QStringList{"00", "01", "1X"}));
  EXPECT_TRUE(lists_of(database, "top|u1|none").m_nodes.isEmpty());

  // A second reader alive at once loads under a name of its own; either can go first.
  auto* first = dynamic_cast<WEXA_VTR_MANAGER*>(database.get_reader());
  ASSERT_NE(first, nullptr);
  // The first reader gets the plain name. The one built next finds it in use and must choose
  // another, or the two would share one entry in the keypoints manager.
  EXPECT_EQ(first->get_map_name(), QStringLiteral("my_trovik_db"));
  {
    WEXA_DATABASE_MANAGER second(1);
    auto* other = dynamic_cast<WEXA_VTR_MANAGER*>(second.get_reader());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->get_map_name(), first->get_map_name());
  }
  // The second reader is gone by now. Had it removed the entry under the first one's name, this
  // lookup would give null and the node list below would be lost.
  EXPECT_NE(VTR_KEYPOINTS_MANAGER::get_instance()->find_keypoints_db(QStringLiteral("my_trovik_db")), nullptr);
  EXPECT_EQ(lists_of(database, "top|u1|fsm").m_nodes.size(), 2);
}

TEST(STATE_MACHINE_READERS, a_broken_keypoint_file_is_said_and_leaves_the_reader_not_loaded)
{
  install_design();
  write_keypoints("pxd_wexa keypoints 1\nfsm top/u1/fsm\n");
  WEXA_DATABASE_MANAGER database(1);
  EXPECT_FALSE(database.is_database_loaded());
  // Exactly one message: later questions about the failed load must not repeat it.
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  EXPECT_EQ(wexa_test::sink().records()[0].m_number, 268242);
  EXPECT_TRUE(wexa_test::sink().records()[0].m_text.contains("rev.map.vtr:2: the state machine top/u1/fsm has no"))
      << wexa_test::sink().records()[0].m_text.toStdString();
}

TEST(STATE_MACHINE_READERS, copies_share_their_reader_and_the_last_one_deletes_it)
{
  install_design();
  write_keypoints(MAP);
  // Held by pointer so that it can be destroyed before its copies.
  auto original = std::make_unique<WEXA_DATABASE_MANAGER>(1);
  // Starts on the other reader, so the assignment has to give up a reader of its own before it
  // shares the original's.
  WEXA_DATABASE_MANAGER copy(0);
  copy = *original;
  WEXA_DATABASE_MANAGER constructed(*original);
  EXPECT_EQ(copy.get_reader(), original->get_reader());
  EXPECT_EQ(copy.get_selection(), 1);
  // Two owners remain, so the reader must survive this and keep answering through both.
  original.reset();
  EXPECT_TRUE(copy.is_database_loaded());
  EXPECT_EQ(lists_of(constructed, "top|u1|other").m_nodes, QStringList{"u1|o"});
  EXPECT_EQ(lender()->get_borrow_count(), 0) << "the pre-synthesis reader the copy replaced gave its loan back";
  EXPECT_INTERNAL_ERROR(WEXA_DATABASE_MANAGER bad(-1), "this->m_current_selection != -1");
}

// The dialog as its facades see it.
class DIALOG : public WEXA_STATE_MACHINE_READERS
{
public:
  int get_netlist_selection() const override { return m_selection; }
  // Returned by reference so that the first post-fitting facade can store its reader in the dialog
  // and later ones can pick it up. It starts out null, and it keeps the reader alive between
  // facades.
  std::shared_ptr<WEXA_BASE_MANAGER>& get_post_fitting_reader() override { return m_reader; }
  int m_selection = 1;
  std::shared_ptr<WEXA_BASE_MANAGER> m_reader;
};

TEST(STATE_MACHINE_READERS, facades_on_a_dialog_read_the_keypoint_files_once)
{
  install_design();
  write_keypoints(MAP);
  DIALOG dialog;
  // The counter belongs to the process-wide manager and may already include other tests' loads, so
  // the difference is compared.
  const int loads = VTR_KEYPOINTS_MANAGER::get_instance()->get_load_count();
  for (int i = 0; i < 3; ++i)
  {
    WEXA_DATABASE_MANAGER database(&dialog);
    EXPECT_TRUE(database.is_database_loaded());
    // The selection changes while the first facade is alive. The pre-synthesis facade must not
    // replace the stored keypoint reader, or the next round would load the files again.
    dialog.m_selection = 0;
    WEXA_DATABASE_MANAGER pre(&dialog);
    EXPECT_EQ(lists_of(pre, "u1|fsm").m_nodes.size(), 3);
    dialog.m_selection = 1;
  }
  EXPECT_EQ(VTR_KEYPOINTS_MANAGER::get_instance()->get_load_count() - loads, 2) << "the map and compile files, once";
  dialog.m_selection = -1;
  EXPECT_INTERNAL_ERROR(WEXA_DATABASE_MANAGER bad(&dialog), "this->m_current_selection != -1");
}

TEST(STATE_MACHINE_READERS, a_dump_shows_what_the_reader_holds)
{
  install_design();
  write_keypoints(MAP);
  // A dump asks a question that waits for an answer, so one answer per dump is queued beforehand.
  wexa_test::responder().expect(268240, MSG_ANSWER_OK);
  wexa_test::responder().expect(268240, MSG_ANSWER_OK);
  WEXA_DATABASE_MANAGER(0).dump();
  WEXA_DATABASE_MANAGER(1).dump();
  const auto& asked = wexa_test::responder().asked();
  ASSERT_EQ(asked.size(), 2u);
  // The dump shows the machines as the netlist holds them, including the two that
  // get_state_machine_list leaves out.
  EXPECT_EQ(asked[0].m_text, QStringLiteral("state machine: u1|fsm\nstate machine: u1|tilde~fsm\nstate machine: u1|lonely"));
  // The digits under a state are in pattern order, so RUN, stored as 1 0, prints as 01. The text
  // is compared up to RUN, and what follows is left open.
  EXPECT_TRUE(asked[1].m_text.startsWith(QStringLiteral("fsm name: top/u1/fsm\nstate transformed size: 2\n"
                                                        "number of states: 3\nregister: u1/s[0]\nregister: u1/s[1]\n"
                                                        "state_name: fsm.IDLE\n00\nstate_name: fsm.RUN\n01\n")))
      << asked[1].m_text.toStdString();
}

TEST(STATE_MACHINE_READERS, the_example_designs_state_machine_in_both_netlists)
{
  QString error;
  // Opening the project also sets the database folder, which the post-fitting reader needs below.
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(WEXA_EXAMPLES_DIR "/design/counter.project", &error))
      << error.toStdString();
  EXPECT_EQ(gen_get_db_dir_path_string(), QStringLiteral(WEXA_EXAMPLES_DIR "/design"));
  WEXA_DATABASE_MANAGER pre(0);
  LISTS lists = lists_of(pre, "dut|state");
  EXPECT_EQ(lists.m_machines, QStringList{"dut|state"});
  EXPECT_EQ(lists.m_nodes, (QStringList{"dut|state.IDLE", "dut|state.RUN", "dut|state.PAUSE", "dut|state.DONE"}));
  EXPECT_EQ(lists.m_states, (QStringList{"IDLE", "RUN", "PAUSE", "DONE"}));
  EXPECT_EQ(lists.m_patterns, (QStringList{"0001", "0010", "0100", "1000"}));
  // Fitted: the two encoded registers, least significant first, and counter.v's encodings.
  WEXA_DATABASE_MANAGER fit(1);
  lists = lists_of(fit, "dut|state");
  EXPECT_EQ(lists.m_machines, QStringList{"dut|state"});
  EXPECT_EQ(lists.m_nodes, (QStringList{"dut|state[0]", "dut|state[1]"}));
  EXPECT_EQ(lists.m_states, (QStringList{"IDLE", "RUN", "PAUSE", "DONE"}));
  // Two registers encode four states, where the pre-synthesis form needs four one-hot registers.
  // PAUSE is "10": state[1] is set and state[0] is clear.
  EXPECT_EQ(lists.m_patterns, (QStringList{"00", "01", "10", "11"}));
  // The project is process-wide state, so it is closed before the next test.
  TRV_MANAGER::get_instance()->close_project();
}

}  // namespace
