// The node table's context menu and its commands: which submenu a right
// click opens and what it selects, every enabler over the selection and
// the mode, each command as one undo step with its hints, and the
// condition, bus format and level-type menus.
#include "interact_fixture.h"

#include "core/wexa_tx_dialogs.h"
#include "view/wexa_view_dialogs.h"

#include <gelvan/glvn_manager.h>
#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_action.h>
#include <morvik/mrv_instance_name.h>
#include <sotmir/gen_module_path.h>
#include <tirvol/trv_manager.h>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The modes the enablers are asked in.
enum MODE
{
  // These values index MODE_NAMES and the m_expected lists of the enabler test. A new mode goes
  // just before MODE_COUNT and needs an entry in MODE_NAMES and one more value in each m_expected,
  // because the lists are read by mode number without a length check.
  MODE_SETUP,         // the Setup page, all changes allowed
  MODE_LOCKED,        // lock mode 1: trigger conditions only
  MODE_ACQUIRING,     // the instance acquires
  MODE_DATA,          // the Data page (the signal set's list: no groups)
  MODE_ADVANCED,      // the page of an advanced trigger level
  MODE_TRANSITIONAL,  // the Setup page with the transitional storage qualifier
  MODE_COUNT
};

// Used only to label failures. The array size comes from MODE_COUNT, so a mode added without a
// name would leave a null pointer here without a compile error.
const char* const MODE_NAMES[MODE_COUNT] = {"setup", "locked", "acquiring", "data", "advanced", "transitional"};

// A user mnemonic table of the session, attached to a group row.
void add_table(KRN_TX_SESSION& session, const char* name, int width,
               const std::vector<std::pair<const char*, const char*>>& entries, int row)
{
  // The mnemonic tables belong to the data session, not to the trigger. The group row refers to
  // its table by name, so the same table can serve several buses, as the two-bus tests below do.
  KRN_DATA_MNEMONICS_TABLE* table = session.get_data_session()->get_mnemonics()->create_table(name, width);
  // A failed ASSERT returns from this helper alone. The calling lambda and the test carry on, with
  // the failure recorded.
  ASSERT_NE(table, nullptr);
  for (const auto& entry : entries)
    EXPECT_TRUE(table->add_entry(entry.first, entry.second));
  // The table is attached in two steps: the row is switched to the mnemonic display type, then
  // given the table's name. The row has to be a group row such as count at row 1, since both
  // setters work on a group.
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
  EXPECT_TRUE(trigger->set_group_display_type(row, KRN_GTYPE_MNEMONICS));
  EXPECT_TRUE(trigger->set_group_mnemonics_table_name(row, name));
}

}  // namespace

// Fixture for the tests below. open_in() brings up a fresh view in one of the modes with a clean
// undo history, and run() carries out a command through the same action registry that the menus
// use.
class COMMAND_TEST : public INTERACT_TEST
{
protected:
  // The small setup with three trigger levels, in the mode.
  WEXA_VIEW* open_in(MODE mode)
  {
    // The lambda edits the session while the view is being opened, so level types and the storage
    // qualifier belong to the starting state. The modes that are a state of the manager or a page
    // are entered afterwards, in the switch.
    WEXA_VIEW* view = open_on_setup_page(1,
                                         [mode](KRN_TX_SESSION& session)
                                         {
                                           KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
                                           // Three levels give the tests more than one condition
                                           // column: column 12 is level 0 and column 13 is level
                                           // 1.
                                           EXPECT_TRUE(trigger->set_trigger_level_count(3));
                                           if (mode == MODE_ADVANCED)
                                           {
                                             // Level 0 becoming advanced is what gives
                                             // MODE_ADVANCED a page of its own, shown below as
                                             // page 2 after the Data page 0 and the Setup page 1.
                                             EXPECT_TRUE(trigger->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
                                           }
                                           if (mode == MODE_TRANSITIONAL)
                                           {
                                             EXPECT_TRUE(trigger->set_storage_qualifier_type(KRN_SQTYPE_TRANSITIONAL));
                                           }
                                         });
    // Setup and transitional need nothing more here and fall to the default: the view opens on the
    // Setup page, and the qualifier was already set in the lambda.
    switch (mode)
    {
    case MODE_LOCKED:
      manager()->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
      break;
    case MODE_ACQUIRING:
      manager()->set_instance_acq_state(0, WEXA_ACQ_STATE_WAITING_FOR_TRIGGER);
      break;
    case MODE_DATA:
      show_page(0);
      break;
    case MODE_ADVANCED:
      show_page(2);
      // Checks that page 2 really is an advanced level's page. Otherwise the "advanced"
      // expectations would be compared with the enablers of some other page.
      EXPECT_TRUE(manager()->is_advanced_mode(nullptr));
      break;
    default:
      break;
    }
    focus_view();
    // Whatever the preparation above recorded is dropped, so that a test counting undo steps sees
    // only its own command.
    instance()->clear_undo();
    return view;
  }
  void TearDown() override
  {
    // A test in MODE_ACQUIRING leaves instance 0 waiting for a trigger, so it is set back to idle
    // before the base class tears down. The guard covers a test that ended before a frame or
    // manager existed.
    if (m_frame && manager())
      manager()->set_instance_acq_state(0, WEXA_ACQ_STATE_IDLE);
    INTERACT_TEST::TearDown();
  }
  // Asks the manager anew on each call. The lambdas in the case tables are built before open_in()
  // runs, and this way they reach the trigger of the setup opened for their case.
  KRN_TX_TRIGGER* trigger() const { return manager()->get_tx_trigger(); }
  // Enables the registry's action, as its menu enabler would, and runs it.
  void run(LMTQ_ACTION_ENUM id)
  {
    // The action is shared and keeps whatever enabled state the last enabler gave it. Since run()
    // overrides that state, a passing command says nothing about when it is offered; the enabler
    // tests cover that.
    QAction* action = manager()->get_action(id);
    action->setEnabled(true);
    action->trigger();
    pump();
  }
};

// ---------------------------------------------------------------- opening the menu

TEST_F(COMMAND_TEST, ARightClickOpensTheColumnsSubmenuAndSelectsAnUnselectedRow)
{
  // One click on a cell: the selection before it, the node and column clicked, then the submenu,
  // selection and level expected after it.
  struct CASE
  {
    const char* m_name;
    bool m_data_page;
    std::vector<int> m_before;
    // Values from 0 up are node rows and negative ones are header bands; the last case uses -1 for
    // the waveform column's header.
    int m_node;  // -2: header band 1
    int m_column;
    // The submenu is named by a column number that need not be the clicked one: a click in column
    // 0 opens submenu 2, and one in condition column 13 opens submenu 9.
    int m_menu;  // the column whose submenu opens; -1 none
    std::vector<int> m_after;
    // Counted from the first condition column: column 13 is 13 - 12 = level 1. The cases that
    // click elsewhere expect level 0.
    int m_level;  // the clicked level after
  };
  // The first two cases differ only in the clicked row. With rows 0 and 5 selected, a click on row
  // 2 leaves {2}, while a click on row 5 leaves {0, 5}, so that a command can act on several rows.
  const CASE cases[] = {
      {"an unselected row becomes the only selection", false, {0, 5}, 2, 2, 2, {2}, 0},
      {"a selected row keeps the selection", false, {0, 5}, 5, 2, 2, {0, 5}, 0},
      {"a column without its own submenu opens the name submenu", false, {}, 0, 0, 2, {0}, 0},
      {"the alias column", false, {}, 5, 1, 1, {5}, 0},
      {"the data enable column", false, {}, 1, 5, 5, {1}, 0},
      {"a condition column sets the clicked level", false, {}, 1, 13, 9, {1}, 1},
      {"a header band opens the name submenu and keeps the selection", false, {3}, -2, 6, 2, {3}, 0},
      {"a node row of the waveform column opens nothing", true, {}, 1, 23, -1, {}, 0},
      {"the waveform column's header opens its submenu", true, {}, -1, 23, 23, {}, 0},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    // Each case opens its own view, so neither the selection nor the clicked level can carry over
    // from the case before.
    WEXA_VIEW* view = open_in(c.m_data_page ? MODE_DATA : MODE_SETUP);
    if (c.m_column == 23)
    {
      // The waveform column shows once there are samples.
      ASSERT_GT(view->get_column_width(23), 0);
    }
    select(c.m_before);
    // prepare_context_menu() is called directly and hands back the submenu instead of popping it
    // up, so the test does not block in a menu loop.
    QMenu* menu = view->prepare_context_menu(centre(c.m_node, c.m_column));
    EXPECT_EQ(menu, c.m_menu < 0 ? nullptr : view->get_context_menu(c.m_menu));
    EXPECT_EQ(selected(), c.m_after);
    EXPECT_EQ(view->get_clicked_level(), c.m_level);
  }
}

// ---------------------------------------------------------------- enablers over selection and mode

TEST_F(COMMAND_TEST, EveryEnablerOverTheSelectionAndTheMode)
{
  // Rows of the Setup page: 0 enable (data + trigger), 1 count (3..4:
  // data on, trigger partly on), 5 reset (trigger only, alias "rst").
  // The Data page lists the signal set: 0 enable, 1..3 count's bits, 4 reset.
  typedef std::function<bool(WEXA_VIEW*)> ENABLER;
  // One enabler, the rows to select and the answer expected in each mode. The table is built once,
  // while the view is passed in at each call because every mode opens a new one.
  struct ROW
  {
    const char* m_name;
    ENABLER m_enabler;
    // Row numbers are those of the page being shown, so the same number can mean another node. Row
    // 1 is the count group on the Setup page but a single bit on the Data page, and reset is row 5
    // on the one and row 4 on the other. That is why the data column often differs from its
    // neighbours.
    std::vector<int> m_selection;
    // By MODE: setup, locked, acquiring, data, advanced, transitional.
    std::vector<bool> m_expected;
  };
  // The count group has trigger on for some members only, so trigger enable and trigger disable
  // are both offered for it in setup mode. Its data is on throughout, so only data disable is. The
  // storage and transition rows are true under the transitional qualifier alone, and even there
  // "storage enable" stays off when the row is already enabled.
  const ROW rows[] = {
      {"delete, nothing selected", [](WEXA_VIEW* v) { return v->on_update_edit_delete(); }, {}, {0, 0, 0, 0, 0, 0}},
      {"delete", [](WEXA_VIEW* v) { return v->on_update_edit_delete(); }, {0}, {1, 0, 0, 0, 0, 1}},
      {"select all, some unselected",
       [](WEXA_VIEW* v) { return v->on_update_edit_select_all(); },
       {0},
       {1, 1, 1, 1, 1, 1}},
      {"set alias, one row", [](WEXA_VIEW* v) { return v->on_update_node_set_alias(); }, {1}, {1, 1, 1, 1, 1, 1}},
      {"set alias, two rows", [](WEXA_VIEW* v) { return v->on_update_node_set_alias(); }, {0, 1}, {0, 0, 0, 0, 0, 0}},
      {"remove alias, a row with one",
       [](WEXA_VIEW* v) { return v->on_update_node_remove_alias(); },
       {0, 5},
       {1, 1, 1, 0, 1, 1}},
      {"remove alias, rows without",
       [](WEXA_VIEW* v) { return v->on_update_node_remove_alias(); },
       {0, 1},
       {0, 0, 0, 0, 0, 0}},
      {"group, standalone rows", [](WEXA_VIEW* v) { return v->on_update_node_group(); }, {0, 5}, {1, 1, 1, 1, 0, 1}},
      {"group, with a member or group row",
       [](WEXA_VIEW* v) { return v->on_update_node_group(); },
       {0, 2},
       {0, 0, 0, 1, 0, 0}},
      {"ungroup, a group row", [](WEXA_VIEW* v) { return v->on_update_node_ungroup(); }, {1}, {1, 1, 1, 0, 0, 1}},
      {"rename, one row", [](WEXA_VIEW* v) { return v->on_update_node_rename(); }, {0}, {1, 1, 1, 1, 0, 1}},
      {"rename, two rows", [](WEXA_VIEW* v) { return v->on_update_node_rename(); }, {0, 1}, {0, 0, 0, 0, 0, 0}},
      {"insert value, a bus",
       [](WEXA_VIEW* v) { return v->on_update_insert_trigger_value(); },
       {1},
       {1, 1, 1, 0, 1, 1}},
      {"plug-in options, no plug-in bus",
       [](WEXA_VIEW* v) { return v->on_update_plugin_options(); },
       {1},
       {0, 0, 0, 0, 0, 0}},
      {"data enable, a fully enabled group",
       [](WEXA_VIEW* v) { return v->on_update_data_enable(); },
       {1},
       {0, 0, 0, 0, 0, 0}},
      {"data disable, a fully enabled group",
       [](WEXA_VIEW* v) { return v->on_update_data_disable(); },
       {1},
       {1, 0, 0, 1, 1, 1}},
      {"data enable, a trigger-only node",
       [](WEXA_VIEW* v) { return v->on_update_data_enable(); },
       {5},
       {1, 0, 0, 0, 1, 1}},
      {"trigger enable, a partly enabled group",
       [](WEXA_VIEW* v) { return v->on_update_trigger_enable(); },
       {1},
       {1, 0, 0, 0, 1, 1}},
      {"trigger disable, a partly enabled group",
       [](WEXA_VIEW* v) { return v->on_update_trigger_disable(); },
       {1},
       {1, 0, 0, 1, 1, 1}},
      {"storage disable", [](WEXA_VIEW* v) { return v->on_update_storage_disable(); }, {0}, {0, 0, 0, 0, 0, 1}},
      {"storage enable, every row enabled",
       [](WEXA_VIEW* v) { return v->on_update_storage_enable(); },
       {0},
       {0, 0, 0, 0, 0, 0}},
      {"transition enable", [](WEXA_VIEW* v) { return v->on_update_transition_enable(); }, {0}, {0, 0, 0, 0, 0, 1}},
      {"transition disable, none on",
       [](WEXA_VIEW* v) { return v->on_update_transition_disable(); },
       {0},
       {0, 0, 0, 0, 0, 0}},
      // The Data page's row 1 is a bit of the bus, no bus.
      {"bus order, a bus",
       [this](WEXA_VIEW* v)
       {
         // This enabler returns nothing; it sets the state of the registry's action, which is
         // therefore read back. The manager is looked up at call time and so is the one of the
         // mode under test.
         v->on_update_bus_order(LMTQ_BUS_LSB_FIRST_ACTION);
         return manager()->get_action(LMTQ_BUS_LSB_FIRST_ACTION)->isEnabled();
       },
       {1},
       {1, 1, 1, 0, 0, 1}},
      {"invert, a node",
       [this](WEXA_VIEW* v)
       {
         // The action is passed in and updated in place, so the answer is again the action's
         // enabled state. Inversion is offered on the Data page only, hence the single 1 in the
         // data column.
         QAction* invert = manager()->get_action(LMTQ_INVERT_SIGNAL_ACTION);
         v->on_update_invert_signal(invert);
         return invert->isEnabled();
       },
       {0},
       {0, 0, 0, 1, 0, 0}},
  };
  for (int mode = 0; mode < MODE_COUNT; ++mode)
  {
    // The view is opened once per mode and the table's rows run on it in turn. This works because
    // the enablers are only asked and no command is run, so just the selection has to be set
    // again.
    WEXA_VIEW* view = open_in(static_cast<MODE>(mode));
    for (const ROW& row : rows)
    {
      // Names the mode and the row in a failure; without it a mismatch would show only two
      // booleans.
      SCOPED_TRACE(testing::Message() << MODE_NAMES[mode] << ": " << row.m_name);
      select(row.m_selection);
      EXPECT_EQ(row.m_enabler(view), row.m_expected[static_cast<size_t>(mode)]);
    }
  }
}

// Where the test above asks the enablers one by one, this one refreshes the whole Edit menu in a
// single call and reads the results from the actions.
TEST_F(COMMAND_TEST, TheEditMenuFollowsTheSelection)
{
  WEXA_VIEW* view = open_in(MODE_SETUP);
  // Row 1 is the count group, which has no alias. That explains the pairs below: ungroup is
  // offered but group is not, and an alias can be set but not removed.
  select({1});
  view->on_update_edit_menu();
  struct STATE
  {
    LMTQ_ACTION_ENUM m_id;
    bool m_enabled;
  };
  const STATE states[] = {
      {LMTQ_DELETE_ACTION, true},
      {LMTQ_SELECT_ALL_ACTION, true},
      {LMTQ_GROUP_ACTION, false},
      {LMTQ_UNGROUP_ACTION, true},
      {LMTQ_RENAME_ACTION, true},
      {LMTQ_SET_ALIAS_ACTION, true},
      {LMTQ_REMOVE_ALIAS_ACTION, false},
      {LMTQ_DATA_DISABLE_ACTION, true},
      {LMTQ_DATA_ENABLE_ACTION, false},
      {LMTQ_BUS_MSB_FIRST_ACTION, true},
      {LMTQ_MNEMONIC_TABLE_SETUP_ACTION, true},
      // No project is open: no node sources.
      {LMTQ_NODE_FINDER_ACTION, false},
  };
  // The action's number is added to the message, since the loop has no other way to tell which
  // entry failed.
  for (const STATE& state : states)
    EXPECT_EQ(manager()->get_action(state.m_id)->isEnabled(), state.m_enabled) << state.m_id;
  // The bus has its most significant bit first.
  EXPECT_TRUE(manager()->get_action(LMTQ_BUS_MSB_FIRST_ACTION)->isChecked());
  EXPECT_FALSE(manager()->get_action(LMTQ_BUS_LSB_FIRST_ACTION)->isChecked());
}

// ---------------------------------------------------------------- commands as undo steps

TEST_F(COMMAND_TEST, EachCommandIsOneUndoStepWithItsHints)
{
  // A command with the state it starts from, a check of its effect and the hints it is expected to
  // send. Commands and checks are lambdas so that they run after the case's setup is open, not
  // while the table is built.
  struct CASE
  {
    const char* m_name;
    MODE m_mode;
    std::vector<int> m_selection;
    std::function<void()> m_command;
    std::function<bool()> m_done;
    // Compared as a whole with what change_hints() gathers from the updated signal, so number and
    // order count as well as value. An empty list, as for "remove alias", expects no change hint
    // at all.
    HINTS m_hints;
  };
  const CASE cases[] = {
      {"remove alias",
       MODE_SETUP,
       {0, 5},
       [this] { run(LMTQ_REMOVE_ALIAS_ACTION); },
       [this] { return trigger()->get_node_alias(5) == nullptr; },
       {}},
      {"group",
       MODE_SETUP,
       {0, 5},
       [this] { run(LMTQ_GROUP_ACTION); },
       [this]
       {
         // Grouping rows 0 and 5 puts the new group at row 0, where the first selected row was.
         // Its members follow, so reset moves up from row 5 to row 2 and is marked as the last
         // member.
         return trigger()->get_node_display_type(0) == KRN_NTYPE_GROUP_EXPANDED &&
                std::string(trigger()->get_node_name(2)) == "reset" &&
                trigger()->get_node_display_type(2) == KRN_NTYPE_LAST_MEMBER;
       },
       {0x20000001}},
      {"ungroup",
       MODE_SETUP,
       {1},
       [this] { run(LMTQ_UNGROUP_ACTION); },
       [this] { return trigger()->get_node_count() == 5 && trigger()->get_node_display_type(1) == KRN_NTYPE_NODE; },
       {0x20000001}},
      {"bit order",
       MODE_SETUP,
       {1},
       [this] { run(LMTQ_BUS_LSB_FIRST_ACTION); },
       [this] { return trigger()->get_node_lsb_to_msb(1); },
       {0x20000001}},
      {"display format",
       MODE_SETUP,
       {1},
       [this] { run(LMTQ_DISPLAY_SIGNED_TWOS_COMPLEMENT_ACTION); },
       [this] { return trigger()->get_group_display_type(1) == KRN_GTYPE_SIGNED_TWOS; },
       {0x20000001}},
      {"data enable",
       MODE_SETUP,
       {5},
       [this] { run(LMTQ_DATA_ENABLE_ACTION); },
       [this] { return trigger()->get_capture_type(5) == KRN_CTYPE_DATA_AND_TRIGGER; },
       {STEP_END | 0x20000001}},
      {"trigger enable of a group and a member outside it",
       MODE_SETUP,
       {1},
       [this] { run(LMTQ_TRIGGER_ENABLE_ACTION); },
       [this] { return trigger()->get_capture_type(3) == KRN_CTYPE_DATA_AND_TRIGGER; },
       {STEP_END | 0x20000001}},
      {"trigger disable of a member alone",
       MODE_SETUP,
       {2},
       [this] { run(LMTQ_TRIGGER_DISABLE_ACTION); },
       [this]
       {
         // Only the selected member count[2] at row 2 loses its trigger. Its sibling count[0] at
         // row 4 must keep both uses, which shows that the command did not spread to the whole
         // group.
         return trigger()->get_capture_type(2) == KRN_CTYPE_DATA &&
                trigger()->get_capture_type(4) == KRN_CTYPE_DATA_AND_TRIGGER;
       },
       {STEP_END | 0x20000001}},
      {"storage disable",
       MODE_TRANSITIONAL,
       {0},
       [this] { run(LMTQ_STORAGE_DISABLE_ACTION); },
       [this] { return !trigger()->get_storage_enable(0); },
       {STEP_END | 0x20000001}},
      {"transition enable",
       MODE_TRANSITIONAL,
       {1},
       [this] { run(LMTQ_TRANSITION_ENABLE_ACTION); },
       [this] { return trigger()->get_transition_enable(2) && trigger()->get_transition_enable(4); },
       {STEP_END | 0x20000001}},
      {"a condition at the clicked level",
       MODE_SETUP,
       {0, 5},
       [this]
       {
         // The right click supplies the level the command works on: column 12 is level 0. Row 0 is
         // already selected, so the click keeps the selection and the condition reaches the other
         // selected row too.
         view()->prepare_context_menu(centre(0, 12));
         run(LMTQ_CONDITION_HIGH_ACTION);
       },
       [this] { return level_conditions(trigger(), 0, 0) == "H" && level_conditions(trigger(), 5, 5) == "H"; },
       {0x20000001}},
      {"a condition keeps only to trigger inputs",
       MODE_SETUP,
       {0, 3},
       [this]
       {
         // The click is again on a selected row, so row 3 stays selected and reaches the command.
         // It is the command that has to pass over it.
         view()->prepare_context_menu(centre(0, 12));
         run(LMTQ_CONDITION_LOW_ACTION);
       },
       // count[1] is no trigger input.
       [this] { return level_conditions(trigger(), 0, 0) == "L" && level_conditions(trigger(), 3, 3) == "-"; },
       {0x20000001}},
      {"delete a group row with its members",
       MODE_SETUP,
       {1},
       [this] { run(LMTQ_DELETE_ACTION); },
       [this] { return trigger()->get_node_count() == 2; },
       {STEP_END | 0x20000007}},
  };
  // For the delete case the arithmetic is 6 rows minus the group row and its 3 members, which
  // leaves 2: enable and reset.
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    open_in(c.m_mode);
    select(c.m_selection);
    // Snapshot and spy come after the mode is opened and the rows are selected, and just before
    // the command, so that the preparation counts neither as a change nor as a hint.
    const INSTANCE_SNAPSHOT before = saved_snapshot();
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    c.m_command();
    // The effect is checked before expect_one_undo_step(), which is given the state from before
    // the command.
    EXPECT_TRUE(c.m_done());
    EXPECT_EQ(change_hints(spy), c.m_hints);
    expect_one_undo_step(before);
  }
}

// Follows one action through a mixed selection: what its check mark shows, what a first and a
// second run do, and that it is not offered on the Setup page.
TEST_F(COMMAND_TEST, InvertOnTheDataPageInvertsAllAndThenClearsAll)
{
  WEXA_VIEW* view = open_in(MODE_DATA);
  KRN_TX_SIGNAL_SET* signals = manager()->get_tx_signals();
  // Only row 0 starts inverted while row 4 does not, so the selection is mixed.
  ASSERT_TRUE(signals->set_inverted(0, true));
  select({0, 4});
  QAction* invert = manager()->get_action(LMTQ_INVERT_SIGNAL_ACTION);
  view->on_update_invert_signal(invert);
  EXPECT_TRUE(invert->isEnabled());
  // One inverted signal in the selection is enough for the check mark. The mark does not mean that
  // the next run clears.
  EXPECT_TRUE(invert->isChecked());
  // With one signal still not inverted, the run sets both. Only when both are inverted does the
  // second run clear them, so a mixed selection takes two runs to end up clear.
  run(LMTQ_INVERT_SIGNAL_ACTION);
  EXPECT_TRUE(signals->get_inverted(0));
  EXPECT_TRUE(signals->get_inverted(4));
  run(LMTQ_INVERT_SIGNAL_ACTION);
  EXPECT_FALSE(signals->get_inverted(0));
  EXPECT_FALSE(signals->get_inverted(4));
  // The Setup page offers no inversion.
  show_page(1);
  // The action still holds the state from the Data page, so the enabler has to be asked again
  // after the page change.
  view->on_update_invert_signal(invert);
  EXPECT_FALSE(invert->isEnabled());
}

// ---------------------------------------------------------------- the condition menu

TEST_F(COMMAND_TEST, TheConditionMenuOffersConditionsOnlyWhereTheyApply)
{
  struct CASE
  {
    const char* m_name;
    // An edit made to the small setup before the view opens; nullptr leaves the setup as it is.
    std::function<void(KRN_TX_SESSION&)> m_edit;
    int m_node;
    int m_column;
    // Whether the six conditions are enabled. The menu itself opens in every case, so a refusal
    // shows as disabled entries and not as a missing menu.
    bool m_offered;
  };
  const CASE cases[] = {
      {"a trigger input at a basic level", nullptr, 0, 12, true},
      {"a node without trigger", nullptr, 3, 12, false},
      {"a level whose pattern is off",
       [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->set_pattern_enabled(0, false)); }, 0, 12, false},
      {"an advanced level",
       [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->set_trigger_level_type(0, KRN_LTYPE_ADVANCED)); }, 0,
       12, false},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    WEXA_VIEW* view = open_on_setup_page(1, c.m_edit);
    QMenu* menu = view->prepare_context_menu(centre(c.m_node, c.m_column));
    ASSERT_EQ(menu, view->get_context_menu(9));
    // The menu is never popped up, so the signal that refreshes its entries is sent by hand.
    // Without it the actions would be read in the state they had before.
    Q_EMIT menu->aboutToShow();
    const QList<QAction*> actions = menu->actions();
    // The fixed part of the menu: conditions at positions 0 to 5 and Insert Value at 7. The
    // mnemonic tests below rely on the same count, as table entries start after these eight.
    ASSERT_EQ(actions.size(), 8);
    for (int i : {0, 1, 2, 3, 4, 5})
      EXPECT_EQ(actions[i]->isEnabled(), c.m_offered) << i;
    // Insert Value needs a bus besides.
    EXPECT_FALSE(actions[7]->isEnabled());
  }
}

TEST_F(COMMAND_TEST, BusesOfOneMnemonicTableOfferItsEntriesAndAnEntrySetsTheMembers)
{
  // A table for the count bus, the text of its first entry in the menu, and the conditions its
  // members should have once that entry is chosen.
  struct CASE
  {
    const char* m_name;
    int m_width;
    std::vector<std::pair<const char*, const char*>> m_entries;
    bool m_lsb_first;
    const char* m_menu_text;
    const char* m_members;  // count[2] count[1] count[0] after choosing it
  };
  // In an entry's value 0 becomes L, 1 becomes H and X stays X, so "01X" gives LHX from row 2 to
  // row 4. The two-bit "10" fills count[1] and count[0] and leaves count[2] at X, giving XHL. With
  // the least significant bit first, the last digit of "001" belongs to row 2, giving HLL.
  const CASE cases[] = {
      {"a value of the bus's width", 3, {{"IDLE", "01X"}, {"RUN", "110"}}, false, "01X : IDLE", "LHX"},
      {"a short value fills the least significant members", 2, {{"TWO", "10"}}, false, "10 : TWO", "XHL"},
      {"least significant bit first", 3, {{"ONE", "001"}}, true, "001 : ONE", "HLL"},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    WEXA_VIEW* view = open_on_setup_page(1,
                                         [&c](KRN_TX_SESSION& s)
                                         {
                                           add_table(s, "states", c.m_width, c.m_entries, 1);
                                           KRN_TX_TRIGGER* trigger = s.get_trigger_at(0);
                                           // The bit order decides which end of the value the
                                           // first member takes, so the same table entry would
                                           // give other conditions with this flag turned.
                                           EXPECT_TRUE(trigger->set_node_lsb_to_msb(1, c.m_lsb_first));
                                           // Every member a trigger input.
                                           EXPECT_TRUE(trigger->set_capture_type(3, KRN_CTYPE_DATA_AND_TRIGGER));
                                         });
    instance()->clear_undo();
    QMenu* menu = view->prepare_context_menu(centre(1, 12));
    Q_EMIT menu->aboutToShow();
    const QList<QAction*> actions = menu->actions();
    // Eight fixed entries, one separator and one entry for each table value: 11 in the first case,
    // with two values, and 10 in the other two.
    ASSERT_EQ(actions.size(), 8 + 1 + static_cast<int>(c.m_entries.size()));
    EXPECT_TRUE(actions[8]->isSeparator());
    EXPECT_EQ(actions[9]->text(), QString::fromLatin1(c.m_menu_text));
    const INSTANCE_SNAPSHOT before = saved_snapshot();
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    // Position 9 is the table's first entry, the one m_menu_text and m_members describe.
    actions[9]->trigger();
    // Rows 2 to 4 are read as one string, so a member left unchanged or set in the wrong order
    // shows up as a wrong letter at its place.
    EXPECT_EQ(level_conditions(trigger(), 2, 4), c.m_members);
    EXPECT_EQ(change_hints(spy), (HINTS{0x20000001}));
    expect_one_undo_step(before);
    // Showing the menu again leaves the same entries, not twice as many.
    Q_EMIT menu->aboutToShow();
    // The entries depend on the selected buses and are filled in each time the menu is about to
    // show, so a second showing must replace those of the first.
    EXPECT_EQ(menu->actions().size(), actions.size());
  }
}

TEST_F(COMMAND_TEST, AnEntryChosenForTwoBusesSetsBothInOneUndoStep)
{
  WEXA_VIEW* view = open_on_setup_page(1,
                                       [](KRN_TX_SESSION& s)
                                       {
                                         // The second bus below uses the same table. A shared
                                         // table is what lets one menu entry apply to both
                                         // selected buses.
                                         add_table(s, "states", 3, {{"RUN", "110"}}, 1);
                                         // A second bus of the table below: rows 6 to 9.
                                         KRN_TX_TRIGGER* trigger = s.get_trigger_at(0);
                                         // The small setup ends at row 5, so the three nodes land
                                         // on rows 6 to 8. A result below zero counts as a failed
                                         // insertion.
                                         for (const char* name : {"b[2]", "b[1]", "b[0]"})
                                           EXPECT_GE(trigger->insert_node(name, 4, KRN_TAP_PRE_SYNTHESIS, false), 0);
                                         // Grouping puts the group row at 6 and pushes the members
                                         // down to 7 to 9. The row numbers used after this line
                                         // hold only because the grouping has been done.
                                         EXPECT_TRUE(trigger->group_node(6, 8, 0));
                                         EXPECT_TRUE(trigger->set_group_display_type(6, KRN_GTYPE_MNEMONICS));
                                         EXPECT_TRUE(trigger->set_group_mnemonics_table_name(6, "states"));
                                         // Conditions are set only on trigger inputs, so row 3 of
                                         // the first bus is included here; it is the member of
                                         // count that is not one in the small setup.
                                         for (int row : {3, 7, 8, 9})
                                           EXPECT_TRUE(trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER));
                                         for (int row : {7, 8, 9})
                                           EXPECT_TRUE(trigger->set_condition(row, 0, KRN_COND_DONT_CARE));
                                       });
  instance()->clear_undo();
  select({1, 6});
  // The click falls on row 1, which is selected, so row 6 stays selected and the entry acts on
  // both buses. Column 12 makes level 0 the one that changes.
  QMenu* menu = view->prepare_context_menu(centre(1, 12));
  Q_EMIT menu->aboutToShow();
  const QList<QAction*> actions = menu->actions();
  // Both buses use the table, yet its single entry is listed once and not once per bus.
  ASSERT_EQ(actions.size(), 8 + 1 + 1);
  EXPECT_EQ(actions[9]->text(), QStringLiteral("110 : RUN"));
  const INSTANCE_SNAPSHOT before = saved_snapshot();
  actions[9]->trigger();
  // "110" becomes HHL on each bus. The undo check that follows takes both changes together as one
  // step.
  EXPECT_EQ(level_conditions(trigger(), 2, 4), "HHL");
  EXPECT_EQ(level_conditions(trigger(), 7, 9), "HHL");
  expect_one_undo_step(before);
}

TEST_F(COMMAND_TEST, TheBusFormatMenuChecksWhatTheSelectedBusesShare)
{
  WEXA_VIEW* view =
      open_on_setup_page(1,
                         [](KRN_TX_SESSION& s)
                         {
                           // Count gets the table "states" and the bus built below gets it too,
                           // while "other" is used by neither. So one table entry has a check mark
                           // to show and one does not.
                           add_table(s, "states", 3, {{"IDLE", "001"}}, 1);
                           // A second table, and a second bus of the first.
                           ASSERT_NE(s.get_data_session()->get_mnemonics()->create_table("other", 2), nullptr);
                           KRN_TX_TRIGGER* trigger = s.get_trigger_at(0);
                           for (const char* name : {"b[2]", "b[1]", "b[0]"})
                             EXPECT_GE(trigger->insert_node(name, 64, KRN_TAP_PRE_SYNTHESIS, false), 0);
                           EXPECT_TRUE(trigger->group_node(6, 8, 0));
                           EXPECT_TRUE(trigger->set_group_display_type(6, KRN_GTYPE_MNEMONICS));
                           EXPECT_TRUE(trigger->set_group_mnemonics_table_name(6, "states"));
                           // Count has its most significant bit first, so this makes the two buses
                           // differ in bit order while they agree on the table.
                           EXPECT_TRUE(trigger->set_node_lsb_to_msb(6, true));
                         });
  // This menu comes from the main frame and not from the view's context menus, but it is filled in
  // the same way when it is about to show.
  QMenu* formats = m_frame->get_bus_display_format_menu();
  select({1, 6});
  Q_EMIT formats->aboutToShow();
  QList<QAction*> actions = formats->actions();
  // The fixed entries, a separator and one entry per table.
  ASSERT_EQ(actions.size(), 13 + 1 + 2);
  EXPECT_TRUE(actions[13]->isSeparator());
  EXPECT_EQ(actions[14]->text(), QStringLiteral("states"));
  // Checked because both selected buses use "states"; "other" is used by neither.
  EXPECT_TRUE(actions[14]->isChecked());
  EXPECT_FALSE(actions[15]->isChecked());
  EXPECT_TRUE(manager()->get_action(LMTQ_DISPLAY_HEXADECIMAL_ACTION)->isEnabled());
  // Charts only on the Data page.
  EXPECT_FALSE(manager()->get_action(LMTQ_DISPLAY_BAR_CHART_ACTION)->isEnabled());
  // The buses' bit orders differ: neither order is checked.
  view->on_update_bus_order(LMTQ_BUS_MSB_FIRST_ACTION);
  view->on_update_bus_order(LMTQ_BUS_LSB_FIRST_ACTION);
  EXPECT_FALSE(manager()->get_action(LMTQ_BUS_MSB_FIRST_ACTION)->isChecked());
  EXPECT_FALSE(manager()->get_action(LMTQ_BUS_LSB_FIRST_ACTION)->isChecked());

  // Choosing the other table attaches it to both buses.
  focus_view();
  instance()->clear_undo();
  // Position 15 is "other". A single choice has to change the table name on row 1 and on row 6.
  actions[15]->trigger();
  pump();
  EXPECT_EQ(std::string(trigger()->get_group_mnemonics_table_name(1)), "other");
  EXPECT_EQ(std::string(trigger()->get_group_mnemonics_table_name(6)), "other");
  // Shown again, the menu has its entries once.
  Q_EMIT formats->aboutToShow();
  // The menu is asked for its actions again, because the list taken earlier is a copy and would
  // not show entries added by the second showing. The expected 16 is the same 13 + 1 + 2.
  EXPECT_EQ(formats->actions().size(), 16);
  // Nothing selected: no format is offered.
  select({});
  Q_EMIT formats->aboutToShow();
  EXPECT_FALSE(manager()->get_action(LMTQ_DISPLAY_HEXADECIMAL_ACTION)->isEnabled());
}

// ---------------------------------------------------------------- the level-type combos

TEST_F(COMMAND_TEST, ChoosingAdvancedInALevelCombosOpensThatLevelsPage)
{
  WEXA_VIEW* view = open_on_setup_page(1,
                                       [](KRN_TX_SESSION& s)
                                       {
                                         KRN_TX_TRIGGER* trigger = s.get_trigger_at(0);
                                         EXPECT_TRUE(trigger->set_trigger_level_count(3));
                                         // Level 0 already has a page, so the test can tell a tab
                                         // position from a level number: level 2's page must come
                                         // after it.
                                         EXPECT_TRUE(trigger->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
                                       });
  instance()->clear_undo();
  // The combo for level n is found at index 3 + n, so this is level 2's and the one used further
  // down is level 1's.
  QComboBox* level2 = view->get_advanced_trigger_combo(3 + 2);
  ASSERT_NE(level2, nullptr);
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  // Entry 2 is Advanced and entry 1 is Basic OR. Setting the index from code emits the combo's
  // change signal just as a user's choice does.
  level2->setCurrentIndex(2);
  EXPECT_EQ(trigger()->get_trigger_level_type(2), KRN_LTYPE_ADVANCED);
  // The Data and Setup pages, level 0's page, then level 2's.
  EXPECT_EQ(instance()->get_position_data("active tab"), 3);
  EXPECT_EQ(change_hints(spy), (HINTS{0x20000040, STEP_END}));
  EXPECT_TRUE(instance()->is_undo_available());

  // "Basic OR" on level 1.
  view->get_advanced_trigger_combo(3 + 1)->setCurrentIndex(1);
  EXPECT_EQ(trigger()->get_trigger_level_type(1), KRN_LTYPE_BASIC_OR);

  // The view filling its combos opens no step.
  instance()->clear_undo();
  // Refreshing the view writes to the same combos whose change signal carries out the command. The
  // view has to tell its own writing from a user's choice, or each refresh would leave an undo
  // step.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
  pump();
  EXPECT_FALSE(instance()->is_undo_available());
}

// ---------------------------------------------------------------- adding nodes with a plug-in

namespace
{

// The document manager's dialogs as the user answers them: the first
// hierarchy offered; the plug-in's options left as they are.
class FIRST_HIERARCHY : public WEXA_TX_DIALOGS
{
public:
  // Returns false with the result untouched when there is nothing to choose from, and otherwise
  // takes the first item without showing a dialog.
  bool choose_plugin_hierarchy(const QStringList& items, QString* result) override
  {
    if (items.isEmpty())
      return false;
    *result = items.first();
    return true;
  }
  // Left empty on purpose: the dialog is passed over and the options keep the values they came
  // with.
  void edit_plugin_user_options(WEXA_TX_MANAGER*, QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>*) override {}
};

// Collects the node names from row first to the end, so a test can compare just the rows that were
// added. The names are copied into strings and stay valid when the list changes later.
std::vector<std::string> row_names(KRN_TX_SIGNAL_NODES* list, int first)
{
  std::vector<std::string> out;
  for (int row = first; row < list->get_node_count(); ++row)
    out.push_back(list->get_node_name(row));
  return out;
}

}  // namespace

TEST_F(COMMAND_TEST, APlugInChosenInItsMenuAddsItsNodesOnTheSetupPageInOneUndoStep)
{
  // The test plug-in where plug-ins are looked for, a design holding the
  // block it serves, and an open project.
  const QString modules = wexa_test::temp_path(QStringLiteral("modules"));
  // The plug-in is copied to a temporary directory and the module path is pointed there, so the
  // menu can list only what this test provides.
  ASSERT_TRUE(QDir().mkpath(modules));
  ASSERT_TRUE(QFile::copy(QStringLiteral(WEXA_TEST_PLUGIN_GOOD), modules + QStringLiteral("/libpxd_wex_good.so")));
  gen_set_module_path(modules);
  auto db = std::make_unique<GLVN_DESIGN_DATABASE>();
  MRV_CMP_ACTION_PT_INSTANCE* netlist = db->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  // The block is added first as an instance of "fifo_ctrl", then its four nodes under the path
  // "u_fifo|". They are marked tappable so that they can be added as signals.
  ASSERT_NE(netlist->add("u_fifo", 0, "fifo_ctrl"), nullptr);
  for (const char* node : {"u_fifo|state[1]", "u_fifo|state[0]", "u_fifo|count[1]", "u_fifo|count[0]"})
    ASSERT_NE(netlist->add(node, MRV_FLAG_TAPPABLE), nullptr) << node;
  // The database is moved into the manager, which owns it from here on; the local pointer is empty
  // afterwards.
  GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(db));
  FIRST_HIERARCHY dialogs;
  wexa_set_tx_dialogs(&dialogs);
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(
      wexa_test::write_temp_file(QStringLiteral("p.prj"), QByteArrayLiteral("[project]\n"))));

  // Chosen while the Data page shows.
  WEXA_VIEW* view = open_in(MODE_DATA);
  QMenu* plugins = m_frame->get_plugin_menu();
  // The menu gets its entries from this call, so it has to come before the actions are counted.
  view->on_update_plugin_menu();
  ASSERT_EQ(plugins->actions().size(), 1);
  QAction* action = plugins->actions().first();
  EXPECT_EQ(action->text(), QStringLiteral("TEST_FIFO"));
  ASSERT_TRUE(action->isEnabled());
  const INSTANCE_SNAPSHOT before = saved_snapshot();
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  action->trigger();
  pump();
  // The command started on the Data page, tab 0, and must end on the Setup page, tab 1, because
  // that is where the new nodes are listed.
  EXPECT_EQ(instance()->get_position_data("active tab"), 1);
  EXPECT_TRUE(manager()->is_setup_mode());
  // The small setup's six rows, then the block's group and its nodes.
  EXPECT_EQ(row_names(trigger(), 6),
            (std::vector<std::string>{"u_fifo|ctrl_state", "u_fifo|state[1]", "u_fifo|state[0]", "u_fifo|count[1]",
                                      "u_fifo|count[0]"}));
  // Two updates are expected in this order, and only the second carries STEP_END. The page change
  // and the added nodes therefore still make up the single undo step checked next.
  EXPECT_EQ(change_hints(spy), (HINTS{0x20000040, STEP_END | 0x20000001}));
  expect_one_undo_step(before);
  wexa_set_tx_dialogs(nullptr);
}
