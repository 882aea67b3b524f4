// Editing the node list: inserting design nodes (by name, as a bus, from the
// host's names, from the node finder, as a state-machine group), deleting,
// moving, copying, grouping, renaming and aliases; each edit one undo step
// that undo reverts exactly.
#include "node_fixture.h"

#include "core/wexa_msgs.h"
#include "core/wexa_node.h"

#include <hostav/thr_drl.h>
#include <lumtor/lmtq_instance_name.h>

#include <QLibrary>

#include <algorithm>
#include <functional>

namespace
{

// The node finder of the tests, with the picks it is to hand back.
class FAKE_FINDER
{
public:
  // Loads the library by its full path, apart from any load the manager makes, so that script and
  // title resolve against a handle of their own. A failed load is recorded with the loader's
  // reason, but the constructor goes on.
  explicit FAKE_FINDER(const char* directory)
      : m_library(QString::fromUtf8(directory) + QStringLiteral("/libdravelq.so"))
  {
    // The manager looks for its node finder in this directory, so it has to be set before a test
    // calls on_node_insert or one of the browse methods.
    thr_drl_set_module_directory(QString::fromUtf8(directory));
    EXPECT_TRUE(m_library.load()) << m_library.errorString().toStdString();
  }
  // Hands the picks to the library by address. Callers pass a temporary that dies with the
  // statement, so the library has to copy the list during the call. The same script may then serve
  // several picks, as with the trigger input and the storage qualifier port below.
  void script(const LMTQ_INSTANCE_NAME_LIST& picks)
  {
    auto set = reinterpret_cast<void (*)(const LMTQ_INSTANCE_NAME_LIST*)>(m_library.resolve("fake_node_finder_script"));
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with whatever
    // script was set before.
    ASSERT_NE(set, nullptr);
    set(&picks);
  }
  std::string title()
  {
    // An unresolved symbol gives an empty title, so the comparison in the test fails instead of
    // the call crashing.
    auto get = reinterpret_cast<const char* (*)()>(m_library.resolve("fake_node_finder_title"));
    return get ? get() : "";
  }

private:
  // QLibrary does not unload in its destructor, so the library, once loaded, outlives the
  // FAKE_FINDER object.
  QLibrary m_library;
};

// An empty initializer list gives an empty list, which stands for a finder closed with nothing
// picked.
LMTQ_INSTANCE_NAME_LIST picks(std::initializer_list<LMTQ_INSTANCE_NAME> names)
{
  LMTQ_INSTANCE_NAME_LIST list;
  for (const LMTQ_INSTANCE_NAME& name : names)
    list.append(name);
  return list;
}

// A manager of a window with a design and a project: the trigger holds
// a b [grp] c d (c and d grouped).
class EDIT_TEST : public NODE_FRAME_TEST
{
protected:
  // The design and the project have to be there before NODE_FRAME_TEST::SetUp runs, and build_base
  // comes last because it works on the trigger of the finished fixture.
  void SetUp() override
  {
    install_design(design_of(
        {"a", "b", "c", "d", "x", "bus[0]", "bus[1]", "bus[2]", "bus[3]", "hb[0]", "hb[1]", "fsm.IDLE", "fsm.RUN"}));
    open_project();
    NODE_FRAME_TEST::SetUp();
    build_base();
  }
  // Fills an empty trigger. Grouping rows 2 and 3 puts the group row at 2 and moves its members
  // down, so the rows are 0 a, 1 b, 2 [grp], 3 c, 4 d; the row numbers in the tests count on this.
  // The undo list is cleared at the end so that a test sees only its own steps.
  void build_base()
  {
    add_nodes(trigger(), {"a", "b", "c", "d"});
    ASSERT_TRUE(trigger()->group_node(2, 3, 0));
    ASSERT_TRUE(trigger()->set_group_node_name(2, "grp"));
    instance()->clear_undo();
  }
};

}  // namespace

// ---------------------------------------------------------------- one undo step each

// Every edit the manager offers has a row here, in the setup-command table or
// in the state-flow table (test_core_setup_commands.cpp, test_core_state_flow.cpp);
// a new edit joins one of them. Each row runs in the normal and the power-up view.
TEST_F(EDIT_TEST, EveryEditIsOneUndoStepThatUndoRevertsExactly)
{
  FAKE_FINDER finder(WEXA_FAKE_NODE_FINDER_DIR);
  typedef std::function<void(WEXA_TX_MANAGER*)> EDIT;
  struct ROW
  {
    // Shown in the trace of a failure together with the view, since all rows run through the same
    // checks.
    const char* m_name;
    bool m_own_step;  // the manager opens the step; otherwise the caller does, as the node table
    EDIT m_edit;
    // Compared as a whole list, order included: an extra, missing or reordered hint fails the row.
    HINTS m_hints;             // besides the modified-state refreshes
    EDIT m_prepare = nullptr;  // before the step, not measured
    // Runs twice, after the edit and again after the redo, so it may only look at the state and
    // not change it.
    EDIT m_effect = nullptr;   // checks what the edit did to the rows of the shown list
  };
  // The trigger the current view does not show gets a condition of its own
  // (a power-up trigger is made first), so that copying onto it changes it.
  const EDIT other_trigger_differs = [](WEXA_TX_MANAGER* m)
  {
    // The index -1 stands for the current instance here and in the calls below.
    const bool power_up_view = m->is_powerup_trigger(-1);
    if (!power_up_view)
    {
      // Switching the power-up trigger on also makes it the current view, so set_instance(0) goes
      // back to the normal trigger; otherwise the edit would run in the wrong view.
      ASSERT_TRUE(m->enable_powerup_trigger(0, true));
      m->set_instance(0);
    }
    KRN_TX_INSTANCE* instance = m->get_tx_instance();
    // Takes the trigger opposite to the shown one: the normal trigger in the power-up view, the
    // power-up trigger in the normal view.
    KRN_TX_TRIGGER* other = power_up_view ? instance->get_trigger() : instance->get_power_up_trigger();
    ASSERT_TRUE(other->set_condition(0, 0, KRN_COND_FALLING_EDGE));
  };
  // Row numbers refer to the list of build_base. In the power-up view rows 0 and 1 are swapped (b,
  // a), while the group stays at 2 with its members at 3 and 4, so an edit of row 2 meets the
  // group in both views.
  const ROW rows[] = {
      {"insert by name",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->insert_node(QStringLiteral("top|x"), KRN_TAP_PRE_SYNTHESIS)); },
       {STEP_END}},
      {"insert a design bus",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->insert_node(QStringLiteral("bus"), KRN_TAP_PRE_SYNTHESIS)); },
       {STEP_END}},
      {"insert a host bus",
       false,
       [](WEXA_TX_MANAGER* m) {
         // The range {1, 0} asks for hb[1] and hb[0], both of which the design of SetUp holds.
         EXPECT_TRUE(m->insert_node(LMTQ_INSTANCE_NAME(QStringLiteral("top|hb"), 1, 0, {1, 0})));
       },
       {STEP_END}},
      {"insert from the node finder",
       true,
       [&finder](WEXA_TX_MANAGER* m)
       {
         // Scripted inside the edit, as the row runs once for each view and needs its pick both
         // times.
         finder.script(picks({LMTQ_INSTANCE_NAME(QStringLiteral("top|x"), 0, 0)}));
         // From the Data page: the Setup page is shown first.
         m->get_tx_instance()->set_position_data("active tab", 0);
         // No guard surrounds this call: on_node_insert has to open the undo step itself, around
         // the pick and the insertion.
         m->on_node_insert();
         EXPECT_EQ(m->get_tx_instance()->get_position_data("active tab"), 1);
       },
       {0x20000040, STEP_END, 0x20000007}},
      {"insert a state-machine group",
       false,
       [](WEXA_TX_MANAGER* m) {
         // The result is the row of the new group, or -1 when no group was made; hence the check
         // against 0.
         EXPECT_GE(m->insert_nodes(QStringLiteral("fsm"), {"fsm.IDLE", "fsm.RUN"}, KRN_TAP_PRE_SYNTHESIS, false), 0);
       },
       {STEP_END}},
      {"delete", false, [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->delete_node(0, 0), 1); }, {STEP_END}},
      {"delete by name", false, [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->delete_node("b")); }, {STEP_END}},
      {"move", false, [](WEXA_TX_MANAGER* m) { EXPECT_GE(m->move_before_node(0, 0, 5, false), 0); }, {STEP_END}},
      {"copy", false, [](WEXA_TX_MANAGER* m) { EXPECT_GE(m->copy_before_node(0, 1, 5, false), 0); }, {STEP_END}},
      {"group", false, [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->group_node(0, 1)); }, {STEP_END}},
      {"ungroup", false, [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->ungroup_node(2)); }, {STEP_END}},
      {"rename",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->rename_node(0, QStringLiteral("x"))); },
       {0x24000012, STEP_END}},
      {"rename a group",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->rename_group(2, QStringLiteral("pair"))); },
       {0x20000002, STEP_END}},
      {"alias",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_node_alias(1, QStringLiteral("bee"))); },
       {STEP_END}},
      {"open or close a group", false, [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->toggle_node(2)); }, {STEP_END}},
      {"bus format",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_node_group_display_type(2, KRN_GTYPE_BINARY)); },
       {STEP_END}},
      {"bit order", false, [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_node_lsb_to_msb(2, true)); }, {STEP_END}},
      {"mnemonic table",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_node_mnemonics_table_name(2, QStringLiteral("states"))); },
       {STEP_END}},
      {"group storage enable",
       false,
       [](WEXA_TX_MANAGER* m) { WEXA_NODE(m, m->get_nodes(-1), 2).toggle_storage_enable(); },
       {STEP_END}},
      {"group condition",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_trigger(2, 0, KRN_COND_HIGH, -1)); },
       {STEP_END}},
      {"trigger levels",
       true,
       [](WEXA_TX_MANAGER* m) { m->set_trigger_level(QStringLiteral("4")); },
       {0x20000041, STEP_END}},
      {"capture type",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_node_capture_type(0, KRN_CTYPE_DATA)); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_node_capture_type(0), KRN_CTYPE_DATA); }},
      {"tap mode",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_node_tap_mode(1, KRN_TAP_POST_FITTING)); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_node_tap_mode(1), KRN_TAP_POST_FITTING); }},
      {"data enable",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->toggle_data(0)); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_node_capture_type(0), KRN_CTYPE_TRIGGER); }},
      {"trigger enable",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->toggle_trigger(1)); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_node_capture_type(1), KRN_CTYPE_DATA); }},
      {"tap mode toggle",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->toggle_node_tap_mode(0)); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_node_tap_mode(0), KRN_TAP_POST_FITTING); }},
      {"node transition enable",
       false,
       [](WEXA_TX_MANAGER* m) { WEXA_NODE(m, m->get_nodes(-1), 0).toggle_transition_enable(); },
       {STEP_END}},
      {"group inversion",
       false,
       [](WEXA_TX_MANAGER* m) { WEXA_NODE(m, m->get_nodes(-1), 2).toggle_inverted(); },
       {STEP_END}},
      {"node condition",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_trigger(1, 0, KRN_COND_RISING_EDGE, -1)); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_tx_trigger()->get_condition(1, 0), KRN_COND_RISING_EDGE); }},
      {"level name",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_trigger_level_name(QStringLiteral("start"), 0, -1)); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_STREQ(m->get_trigger_level_name(0, -1), "start"); }},
      {"advanced level",
       false,
       [](WEXA_TX_MANAGER* m) { m->set_advanced_trigger(0, KRN_LTYPE_ADVANCED); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_trigger_level_type(0, -1), KRN_LTYPE_ADVANCED); }},
      {"advanced storage-qualifier pattern",
       false,
       [](WEXA_TX_MANAGER* m) { m->set_advanced_trigger(KRN_PATTERN_CONDITIONAL, KRN_LTYPE_ADVANCED); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) {
         // The type is read back at KRN_PATTERN_CONDITIONAL + KRN_PATTERN_COUNT, while
         // set_advanced_trigger was given KRN_PATTERN_CONDITIONAL alone: the two calls count their
         // patterns differently.
         EXPECT_EQ(m->get_tx_trigger()->get_pattern_type(KRN_PATTERN_CONDITIONAL + KRN_PATTERN_COUNT),
                   KRN_LTYPE_ADVANCED);
       }},
      {"level enable",
       false,
       [](WEXA_TX_MANAGER* m) { m->toggle_pattern(0); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_FALSE(m->is_pattern_enabled(0)); }},
      {"trigger-in source",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_trigger_in_source(KRN_TIO_NODE, -1)); },
       {STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_trigger_in_source(-1), KRN_TIO_NODE); }},
      {"allocated data nodes",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_data_nodes_allocated(3, -1)); },
       {0x20000001, STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_data_nodes_allocated(-1), 3); }},
      {"allocated trigger nodes",
       false,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->set_trigger_nodes_allocated(2, -1)); },
       {0x20000001, STEP_END},
       nullptr,
       [](WEXA_TX_MANAGER* m) { EXPECT_EQ(m->get_trigger_nodes_allocated(-1), 2); }},
      {"power-up trigger on or off",
       true,
       [](WEXA_TX_MANAGER* m)
       {
         // One row covers both directions: the normal view switches the power-up trigger on, the
         // power-up view switches it off. Either way the view flips, which is why the instance
         // index is compared after undo and redo as well.
         const bool power_up_view = m->is_powerup_trigger(-1);
         EXPECT_TRUE(m->enable_powerup_trigger(m->get_current_instance_index(), !power_up_view));
         EXPECT_EQ(m->is_powerup_trigger(-1), !power_up_view);
       },
       {}},
      {"copy onto the other trigger",
       true,
       [](WEXA_TX_MANAGER* m) { EXPECT_TRUE(m->duplicate_powerup_trigger(m->get_current_instance_index())); },
       {},
       other_trigger_differs},
  };
  // Each pair of view and row starts from a new document, so no edit sees what an earlier one left
  // behind.
  for (bool power_up : {false, true})
    for (const ROW& row : rows)
    {
      SCOPED_TRACE(testing::Message() << row.m_name << (power_up ? ", power-up view" : ""));
      manager()->new_document(wexa_test::temp_path("edit.tvk").toUtf8().constData());
      build_base();
      if (power_up)
      {
        // Index 0 is the normal trigger and index 1 its power-up trigger. The view is set
        // explicitly, and the ASSERT makes sure that the edits below really meet the power-up
        // list.
        ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
        manager()->set_instance(1);
        ASSERT_TRUE(manager()->get_tx_trigger()->is_power_up_trigger());
        // Its rows in another order than the trigger's: b a [grp] c d.
        ASSERT_EQ(manager()->get_tx_trigger()->move_before_node(1, 1, 0, false), 0);
        // Enabling the trigger and moving its row left undo steps of their own. They have to go,
        // or the check for exactly one step would find them after the undo.
        instance()->clear_undo();
      }
      if (row.m_prepare)
      {
        row.m_prepare(manager());
        // The preparation is no part of the measured step, so its undo entries are dropped too.
        instance()->clear_undo();
      }
      // The order matters from here: the document counts as saved only once all preparation is
      // done, then the snapshot is taken, and the spy comes last so that it records signals of the
      // edit alone.
      mark_saved();
      const int index_before = manager()->get_current_instance_index();
      const UNDO_SNAPSHOT before = UNDO_SNAPSHOT::of(instance());
      QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
      if (row.m_own_step)
        row.m_edit(manager());
      else
      {
        // The guard opens the undo step and closes it when this block ends, before the hints are
        // read below; held any longer, STEP_END would be missing from them.
        WEXA_ACTION_GUARD guard(manager());
        row.m_edit(manager());
      }
      EXPECT_EQ(change_hints(spy), row.m_hints);
      EXPECT_TRUE(instance()->is_modified());
      EXPECT_TRUE(window_modified());
      const UNDO_SNAPSHOT after = UNDO_SNAPSHOT::of(instance());
      const int index_after = manager()->get_current_instance_index();
      // An edit without effect would pass the undo comparison below trivially, so a real
      // difference is demanded first.
      EXPECT_FALSE(after == before) << "the edit changed nothing";
      // Rows that open their own step are left out: copying onto the other trigger changes the
      // list that is not shown, and switching the power-up trigger off takes away the very setup
      // that would be compared.
      if (!row.m_own_step)
      {
        // An edit of the rows shown changes the shown list or the nodes.
        const KRN_TRIGGER_SETUP& shown_before = power_up ? *before.m_power_up : before.m_trigger;
        const KRN_TRIGGER_SETUP& shown_after = power_up ? *after.m_power_up : after.m_trigger;
        // The signal set counts as well as the shown list, since some edits change the nodes and
        // not the rows of the trigger. Only when both are unchanged did the edit land elsewhere.
        EXPECT_FALSE(shown_after == shown_before && after.m_signal_set == before.m_signal_set)
            << "the edit changed another list";
      }
      if (row.m_effect)
        row.m_effect(manager());
      // A single undo has to bring back the snapshot, the instance index and the saved state. With
      // the list cleared beforehand, any step still available means that the edit was split into
      // several.
      manager()->on_edit_undo();
      EXPECT_TRUE(UNDO_SNAPSHOT::of(instance()) == before);
      EXPECT_EQ(manager()->get_current_instance_index(), index_before);
      EXPECT_FALSE(instance()->is_undo_available()) << "more than one step";
      EXPECT_FALSE(window_modified()) << "undone back to the saved document";
      // Redo has to reach the state right after the edit, including the view it had switched to,
      // and make the window modified again.
      manager()->on_edit_redo();
      EXPECT_TRUE(UNDO_SNAPSHOT::of(instance()) == after);
      EXPECT_EQ(manager()->get_current_instance_index(), index_after);
      EXPECT_TRUE(window_modified());
      if (row.m_effect)
        row.m_effect(manager());
    }
}

// ---------------------------------------------------------------- inserting design names

TEST_F(EDIT_TEST, ADesignBusComesFromItsHighestBitAndIsGroupedAndLinked)
{
  // The design is built by hand here, because the bus of SetUp has only four bits.
  auto database = design_of({});
  MRV_CMP_ACTION_PT_INSTANCE* pre = database->get_netlist(MRV_NETLIST_PRE_SYNTHESIS);
  // Bits 0 to 11 show that the order goes by number: sorted as text, bus[9] would come before
  // bus[11] and bus[10].
  ASSERT_NE(pre->add_bus(pre->get_m_rooted_at(), QStringLiteral("bus"), {0, 11}, MRV_FLAG_TAPPABLE), nullptr);
  // pre points into the database, so it is not used any more once the database has been handed
  // over.
  install_design(std::move(database));
  // The preferences are stored first and then taken over by the manager, both before the
  // insertion, because the new group gets its link type from them.
  store_link_preferences(true, false, true, false);
  manager()->cfg_initialize_user_registry_settings();
  manager()->new_document(wexa_test::temp_path("bus.tvk").toUtf8().constData());

  // The user's letter case of a name the design holds in another case.
  EXPECT_TRUE(manager()->insert_node(QStringLiteral("top|BUS"), KRN_TAP_PRE_SYNTHESIS));
  // The group row keeps the name as typed, BUS, while the bits carry the design's own spelling.
  std::vector<std::string> expected{"[BUS]"};
  for (int bit = 11; bit >= 0; --bit)
    expected.push_back("bus[" + std::to_string(bit) + "]");
  EXPECT_EQ(row_names(trigger()), expected);
  EXPECT_EQ(trigger()->get_group_node_link_type(0), 1 + 2);
  // A count of 0 shows that the insertion gave back every GLVN manager it borrowed.
  EXPECT_EQ(GLVN_MANAGER::get_glvn_manager(0)->get_borrow_count(), 0);
  // A name the design does not hold goes in as it is.
  EXPECT_TRUE(manager()->insert_node(QStringLiteral("nowhere"), KRN_TAP_PRE_SYNTHESIS));
  EXPECT_EQ(row_names(trigger()).back(), "nowhere");
  // A node that is there already is refused, and nothing else happens to it.
  EXPECT_FALSE(manager()->insert_node(QStringLiteral("nowhere"), KRN_TAP_PRE_SYNTHESIS));
  // One group row, twelve bits and "nowhere" make 14; the refused second "nowhere" adds none.
  EXPECT_EQ(manager()->get_trigger_node_count(-1), 14);
}

// Members come in descending order with indices compared as numbers, so a[10] stands above a[2].
// The eight leaves of u get four group rows, for m[1], m[0], a0 and a, twelve rows in all; m[0]
// becomes a group although it has a single member.
TEST_F(EDIT_TEST, MembersSortConsistentlyWhateverTheirNames)
{
  // Names of parts of one instance, in database order; the sort is the same for any order.
  auto database = design_of({});
  MRV_CMP_ACTION_PT_INSTANCE* pre = database->get_netlist(MRV_NETLIST_PRE_SYNTHESIS);
  // The names are picked so that a plain name, a digit and a bracket meet at the same place (a0x,
  // a0[1], a[2]), where comparing by text and by number could contradict each other and make the
  // order depend on the input.
  for (const char* path : {"u|a[2]", "u|a0x", "u|a0[1]", "u|m[1][0]", "u|m[1][1]", "u|m[0][1]", "u|a[10]", "u|b"})
    ASSERT_NE(pre->add(QString::fromUtf8(path), MRV_FLAG_TAPPABLE), nullptr) << path;
  install_design(std::move(database));
  manager()->new_document(wexa_test::temp_path("parts.tvk").toUtf8().constData());
  EXPECT_TRUE(manager()->insert_node(QStringLiteral("u"), KRN_TAP_PRE_SYNTHESIS));
  // Buses of an instance (and the rows of an array) become groups of their own; the
  // instance itself is no group.
  EXPECT_EQ(row_names(trigger()),
            (std::vector<std::string>{"[u|m[1]]", "u|m[1][1]", "u|m[1][0]", "[u|m[0]]", "u|m[0][1]", "u|b", "u|a0x",
                                      "[u|a0]", "u|a0[1]", "[u|a]", "u|a[10]", "u|a[2]"}));
}

TEST_F(EDIT_TEST, HostBusesWalkTheirRangesInTheirOwnDirection)
{
  struct CASE
  {
    LMTQ_INSTANCE_NAME m_name;
    // Expected rows from top to bottom, with a group's name in square brackets.
    std::vector<std::string> m_rows;
  };
  // For two ranges the first is the outer one: {0, 1} with {1, 0} gives m[0][1], m[0][0], m[1][1],
  // m[1][0]. The root's name is cut off whatever its letter case (TOP|case), but only as a whole
  // path part, so topx|a keeps its full name.
  const CASE cases[] = {
      {LMTQ_INSTANCE_NAME(QStringLiteral("top|up"), 1, 0, {0, 3}), {"[up]", "up[0]", "up[1]", "up[2]", "up[3]"}},
      {LMTQ_INSTANCE_NAME(QStringLiteral("top|down"), 1, 0, {3, 0}),
       {"[down]", "down[3]", "down[2]", "down[1]", "down[0]"}},
      {LMTQ_INSTANCE_NAME(QStringLiteral("top|m"), 2, 0, {0, 1}, {1, 0}),
       {"[m]", "m[0][1]", "m[0][0]", "m[1][1]", "m[1][0]"}},
      {LMTQ_INSTANCE_NAME(QStringLiteral("top|one"), 0, 0), {"one"}},
      {LMTQ_INSTANCE_NAME(QStringLiteral("TOP|case"), 0, 0), {"case"}},
      {LMTQ_INSTANCE_NAME(QStringLiteral("topx|a"), 0, 0), {"topx|a"}},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name.get_full_name().toStdString());
    manager()->new_document(wexa_test::temp_path("host.tvk").toUtf8().constData());
    EXPECT_TRUE(manager()->insert_node(c.m_name));
    EXPECT_EQ(row_names(trigger()), c.m_rows);
  }
  // The design's root is no node; a hierarchy level is none either.
  EXPECT_FALSE(manager()->insert_node(LMTQ_INSTANCE_NAME(QStringLiteral("top"), 0, 0)));
  EXPECT_FALSE(manager()->insert_node(LMTQ_INSTANCE_NAME(QStringLiteral("top|u1"), 3, 0)));
  // Post-fitting names are tapped post-fitting; outside incremental compilation that is noted.
  wexa_test::responder().expect(268010, MSG_ANSWER_OK);
  // The value 0x2000 in the last argument is what sets this name apart from those above, which
  // pass 0. The responder's answer has to be ready before the call, as the message comes up during
  // the insertion.
  EXPECT_TRUE(manager()->insert_node(LMTQ_INSTANCE_NAME(QStringLiteral("top|late"), 0, 0x2000)));
  EXPECT_EQ(manager()->get_node_tap_mode(trigger()->find_node("late"), -1), KRN_TAP_POST_FITTING);
}

TEST_F(EDIT_TEST, NodesStopAtTheRowLimitWithOneMessage)
{
  manager()->new_document(wexa_test::temp_path("limit.tvk").toUtf8().constData());
  QList<LMTQ_INSTANCE_NAME> names;
  // 3000 names are 952 more than fit. The call still succeeds, with the first 2048 in the list.
  for (int i = 0; i < 3000; ++i)
    names.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|n%1").arg(i), 0, 0));
  wexa_test::responder().expect(WEXA_MSG_LIMIT_PASSED, MSG_ANSWER_OK);
  EXPECT_TRUE(manager()->insert_nodes(names));
  EXPECT_EQ(manager()->get_trigger_node_count(-1), 2048);
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("Specify a maximum of 2048 nodes in a Trovik instance"));

  // A bus that does not fit is left out whole: no group is ever cut.
  manager()->new_document(wexa_test::temp_path("limit2.tvk").toUtf8().constData());
  names.clear();
  // 2040 nodes leave 8 rows free. The bus "wide" needs 17 (a group row and 16 bits) and is
  // skipped; "narrow" needs 5 and still goes in after it, giving 2045.
  for (int i = 0; i < 2040; ++i)
    names.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|n%1").arg(i), 0, 0));
  names.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|wide"), 1, 0, {15, 0}));
  names.append(LMTQ_INSTANCE_NAME(QStringLiteral("top|narrow"), 1, 0, {0, 3}));
  wexa_test::responder().expect(WEXA_MSG_LIMIT_PASSED, MSG_ANSWER_OK);
  EXPECT_TRUE(manager()->insert_nodes(names));
  EXPECT_EQ(trigger()->find_node("wide[0]"), -1);
  EXPECT_EQ(row_names(trigger()).back(), "narrow[3]");
  EXPECT_EQ(manager()->get_trigger_node_count(-1), 2045);
  // A bus wider than a trigger can hold is refused before any row is made.
  EXPECT_FALSE(manager()->insert_node(LMTQ_INSTANCE_NAME(QStringLiteral("top|huge"), 1, 0, {0xFFFFFFFFu, 0})));
  // The refusal itself brought no message; it is shown by this later call. The range of "huge"
  // spans 4294967296 bits, a count that wraps to 0 in 32 bits, so a size check in that width would
  // let it through.
  wexa_test::responder().expect(WEXA_MSG_LIMIT_PASSED, MSG_ANSWER_OK);
  manager()->show_untappable_msg(nullptr);
}

// insert_nodes returns the row of the new group. It is 5 here, after rows 0 to 4 of the base list,
// with its members at 6 and 7.
TEST_F(EDIT_TEST, StateMachineGroupsAreNamedAndReadFromTheirLowestBit)
{
  const int row = manager()->insert_nodes(QStringLiteral("fsm"), {"fsm.IDLE", "fsm.RUN"}, KRN_TAP_PRE_SYNTHESIS, false);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(row_names(trigger()),
            (std::vector<std::string>{"a", "b", "[grp]", "c", "d", "[fsm]", "fsm.IDLE", "fsm.RUN"}));
  EXPECT_TRUE(trigger()->get_node_lsb_to_msb(row));
  EXPECT_EQ(trigger()->get_node_signal_type(6), KRN_STYPE_MACHINE);
  // A node the data library refuses (here: a duplicate) is left out; none at all gives no group.
  EXPECT_EQ(manager()->insert_nodes(QStringLiteral("again"), {"fsm.IDLE"}, KRN_TAP_PRE_SYNTHESIS, false), -1);

  // With duplicates allowed (first-generation sessions) both lists get the group.
  const int twin = manager()->insert_nodes(QStringLiteral("fsm"), {"fsm.IDLE", "fsm.RUN"}, KRN_TAP_PRE_SYNTHESIS, true);
  EXPECT_EQ(twin, 8);
  EXPECT_STREQ(trigger()->get_node_name(twin), "fsm");
  // The signal set got its group at the end too: the group row and two members are the last three
  // rows, so the group is at the count minus 3.
  const int signal_group = signal_set()->get_node_count() - 3;
  EXPECT_STREQ(signal_set()->get_group_node_name(signal_group), "fsm");
  EXPECT_TRUE(signal_set()->get_node_lsb_to_msb(signal_group));

  // With a Basic OR level the groups count for the instance pane, which is told.
  for (const bool basic_or : {false, true})
  {
    SCOPED_TRACE(basic_or ? "Basic OR" : "Basic AND");
    // The level type is set before the spy exists, so hints from this change are not counted.
    ASSERT_TRUE(trigger()->set_trigger_level_type(0, basic_or ? KRN_LTYPE_BASIC_OR : KRN_LTYPE_BASIC_AND));
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    // Each pass uses names of its own, because duplicates are not allowed here and a repeated name
    // would give no group.
    ASSERT_GE(manager()->insert_nodes(basic_or ? QStringLiteral("or") : QStringLiteral("and"),
                                      {basic_or ? "or.A" : "and.A"}, KRN_TAP_PRE_SYNTHESIS, false),
              0);
    // Lets updates that are posted to the event loop arrive before the hints are counted.
    pump_events();
    const HINTS hints = change_hints(spy);
    EXPECT_EQ(std::count(hints.begin(), hints.end(), static_cast<unsigned>(WEXA_UPDATE_INSTANCE)), basic_or ? 1 : 0);
  }
}

// ---------------------------------------------------------------- rows of the current list

TEST_F(EDIT_TEST, AliasesAreMadeUniqueAndNamesAreNeverEmpty)
{
  show_setup_page();
  // The first "clk" stays as it is; each later one takes the next free number, so row 1 gets "clk
  // (1)" and row 3 "clk (2)". Row 2 is passed over because it is the group.
  ASSERT_TRUE(manager()->set_node_alias(0, QStringLiteral("clk")));
  EXPECT_TRUE(manager()->set_node_alias(1, QStringLiteral("clk")));
  EXPECT_STREQ(trigger()->get_node_alias(1), "clk (1)");
  EXPECT_TRUE(manager()->set_node_alias(3, QStringLiteral("clk")));
  EXPECT_STREQ(trigger()->get_node_alias(3), "clk (2)");
  // Unlike a name, an alias may be emptied: that removes it, and the getter then returns null.
  EXPECT_TRUE(manager()->set_node_alias(1, QString()));
  EXPECT_EQ(trigger()->get_node_alias(1), nullptr);

  // Created after the alias edits that succeeded, so an empty list proves that the refused renames
  // sent no update at all.
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  EXPECT_FALSE(manager()->rename_group(2, QString()));
  EXPECT_FALSE(manager()->rename_node(0, QString()));
  EXPECT_FALSE(manager()->rename_node(2, QStringLiteral("grp2")));  // a group row has a group name, no node name
  EXPECT_TRUE(hints_of(spy).empty());
  EXPECT_STREQ(trigger()->get_node_name(2), "grp");
}

TEST_F(EDIT_TEST, RowEditsWorkOnTheListOfTheShownPage)
{
  // With the Data page shown, the row numbers below mean rows of the signal set. That list has no
  // [grp], as build_base grouped the trigger's rows only.
  show_data_page();
  const std::vector<std::string> trigger_rows = row_names(trigger());
  ASSERT_TRUE(manager()->group_node(0, 1));
  // The new group takes the name of its first member, a.
  EXPECT_EQ(row_names(signal_set()), (std::vector<std::string>{"[a]", "a", "b", "c", "d"}));
  EXPECT_EQ(row_names(trigger()), trigger_rows) << "the trigger keeps its own grouping";
  // Row 0 is now the group, so deleting it takes three rows: the group row, a and b.
  ASSERT_EQ(manager()->delete_node(0, 0), 3);
  EXPECT_EQ(trigger()->find_node("a"), -1) << "a node that leaves the list leaves the instance";
}

// ---------------------------------------------------------------- the node finder

TEST_F(EDIT_TEST, TheNodeFinderPicksOneBitForTheClockAndTheInputs)
{
  FAKE_FINDER finder(WEXA_FAKE_NODE_FINDER_DIR);
  show_setup_page();

  // A four-bit bus cannot be a clock: the pick is answered with a message and the clock name stays
  // empty.
  finder.script(picks({LMTQ_INSTANCE_NAME(QStringLiteral("top|bus"), 1, 0, {3, 0})}));
  wexa_test::responder().expect(268124, MSG_ANSWER_OK);
  manager()->browse_clock();
  EXPECT_STREQ(signal_set()->get_clock_name(), "");

  finder.script(picks({LMTQ_INSTANCE_NAME(QStringLiteral("top|x"), 0, 0x2000)}));
  // The title of the finder follows this filter, so it has to be set before the browse that the
  // title check looks back on.
  manager()->set_using_pre_synthesis_filter(true);
  wexa_test::responder().expect(268010, MSG_ANSWER_OK);  // a post-fitting node outside incremental compilation
  manager()->browse_clock();
  EXPECT_EQ(finder.title(), "Trovik: pre-synthesis");
  EXPECT_STREQ(signal_set()->get_clock_name(), "x");
  EXPECT_TRUE(signal_set()->is_clock_post_fitting());
  // Just one record after both picks: the refused bus wrote nothing to the sink, and the accepted
  // clock wrote this one.
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  EXPECT_EQ(wexa_test::sink().records()[0].m_number, 268002);

  finder.script(picks({LMTQ_INSTANCE_NAME(QStringLiteral("top|a"), 0, 0)}));
  manager()->browse_trigger_in();
  EXPECT_STREQ(trigger()->get_trigger_in()->get_node_name(), "a");
  EXPECT_FALSE(trigger()->get_trigger_in()->is_node_post_fitting());
  // Uses the script set for the trigger input again, so the same pick arrives in both fields.
  manager()->browse_storage_qualifier_input_port();
  EXPECT_STREQ(trigger()->get_storage_qualifier_port(), "a");

  // Nothing picked changes nothing.
  finder.script(picks({}));
  // The clock was "x" before, so an empty pick must leave it alone and not clear it.
  manager()->browse_clock();
  EXPECT_STREQ(signal_set()->get_clock_name(), "x");
}

TEST_F(EDIT_TEST, TheSuitesNodeFinderHandsOverWhatIsPicked)
{
  // The node finder library of the suite, kept loaded so that its script lives while the
  // manager loads and unloads it around the pick.
  QLibrary library(thr_drl_get_file_path("dravelq.dll"));
  ASSERT_TRUE(library.load()) << library.errorString().toStdString();
  auto script = reinterpret_cast<void (*)(int, const char* const*, int)>(library.resolve("drvq_test_script_picks"));
  auto last_title = reinterpret_cast<const char* (*)()>(library.resolve("drvq_test_get_last_title"));
  ASSERT_NE(script, nullptr);
  ASSERT_NE(last_title, nullptr);
  // The script receives bare pointers; the array lives to the end of the test and so covers the
  // pick made by on_node_insert.
  const char* const names[] = {"top|x", "top|bus"};
  script(-1, names, 2);
  manager()->on_node_insert();
  EXPECT_STREQ(last_title(), "Trovik: pre-synthesis");
  // A host bus walks its range as declared (bus[0] was declared first).
  EXPECT_EQ(row_names(trigger()), (std::vector<std::string>{"a", "b", "[grp]", "c", "d", "x", "[bus]", "bus[0]",
                                                            "bus[1]", "bus[2]", "bus[3]"}));
  // The insertion is undoable although the test opened no step, as on_node_insert opens its own.
  EXPECT_TRUE(instance()->is_undo_available());
}

TEST_F(EDIT_TEST, AMissingOrBrokenNodeFinderIsSaidAndChangesNothing)
{
  // Two ways to fail: the first folder is the one set up with a broken finder, the second does not
  // exist. Both must end in the same message.
  for (const char* directory : {WEXA_BROKEN_NODE_FINDER_DIR, "/nonexistent-folder"})
  {
    SCOPED_TRACE(directory);
    thr_drl_set_module_directory(QString::fromUtf8(directory));
    wexa_test::responder().expect(268150, MSG_ANSWER_OK);
    manager()->on_node_insert();
    // Only the start of the text is compared, because the reason that follows differs between the
    // two folders and between platforms.
    EXPECT_TRUE(
        wexa_test::responder().asked().back().m_text.startsWith(QStringLiteral("Cannot open the Node Finder -- ")));
    // Browsing for the clock has to report the failure in the same way as inserting does.
    wexa_test::responder().expect(268150, MSG_ANSWER_OK);
    manager()->browse_clock();
    EXPECT_EQ(manager()->get_trigger_node_count(-1), 5);
    // SetUp left the undo list empty, so a step here would mean that the failed pick still
    // recorded an edit.
    EXPECT_FALSE(instance()->is_undo_available());
  }
}
