// The state-based trigger flow through the document manager: its states,
// flags, counters and options, one undo step per edit with its hints, the
// checker and where it places an error, and the flow kept in the file.
#include "node_fixture.h"

#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_state_machine_error.h"

#include <fevlan/fvn_types.h>
#include <kernov/krn_data_log.h>

#include <QSignalSpy>

#include <functional>
#include <memory>

namespace
{

class STATE_FLOW_TEST : public NODE_FRAME_TEST
{
protected:
  KRN_TX_SESSION* session() const { return manager()->get_tx_session(); }
  // Stores the flow through the manager before checking it, because the checker reads the
  // trigger's own text and takes none as an argument. The flags, counters and trigger levels set
  // up beforehand decide which names the flow may use.
  WEXA_STATE_MACHINE_ERROR check(const QString& flow)
  {
    manager()->set_unified_state_text(flow);
    WEXA_STATE_MACHINE_ERROR error;
    manager()->check_state_machine(&error, -1);
    return error;
  }
  // Reads the flow as the manager presents it, which is the typed text or one put together from
  // the states, depending on what was edited last.
  QString flow_text() const
  {
    QString text;
    manager()->get_unified_state_text(&text, -1);
    return text;
  }
};

}  // namespace

// Without a document there are two kinds of answer: the queries and most edits fall back quietly
// to a flow with one state, while the calls at the end of the test insist on a trigger and raise
// an internal error.
TEST(StateFlowWithoutDocument, QueriesAnswerTheDefaultFlowAndEditsDoNothing)
{
  WEXA_TX_MANAGER manager(nullptr);
  EXPECT_EQ(1, manager.get_state_count());
  EXPECT_EQ(QStringList{"ST1"}, manager.get_state_names());
  EXPECT_TRUE(manager.is_state_name("ST1"));
  EXPECT_EQ(0, manager.get_flag_count());
  EXPECT_EQ(0, manager.get_counter_count());
  EXPECT_EQ(0, manager.get_condition_count());
  EXPECT_EQ(nullptr, manager.get_flag_name(0));
  EXPECT_EQ(0, manager.get_state_type(0));
  EXPECT_EQ(-1, manager.get_state_current_value());
  int value = 5;
  // A false result means there is no current value; a caller must test it before using the number.
  EXPECT_FALSE(manager.get_flag_current_value(0, -1, &value));
  // Filled beforehand to show that the getter empties the text and does not leave the caller's old
  // content in place.
  QString text = "unchanged";
  manager.get_unified_state_text(&text);
  EXPECT_TRUE(text.isEmpty());

  QSignalSpy spy(&manager, &WEXA_TX_MANAGER::updated);
  manager.set_state_count(3);
  manager.set_state_text(0, "trigger;");
  manager.set_unified_state_text("state A: trigger;");
  manager.set_flag_count(2);
  manager.set_configurable(FVN_FLOW_CONFIG_COMPARISON_VALUES, true);
  // Not even the hint that closes a step is sent, so the panes have no reason to refresh.
  EXPECT_EQ(0, spy.count());
  EXPECT_EQ(1, manager.get_state_count());

  WEXA_STATE_MACHINE_ERROR error;
  // These calls fail loudly instead of being ignored, so a caller has to make sure there is a
  // trigger first. The quoted text is the condition whose check fails.
  EXPECT_INTERNAL_ERROR(manager.check_state_machine(&error, -1), "return_value");
  EXPECT_INTERNAL_ERROR(manager.get_state_machine_object(-1), "return_value");
  EXPECT_INTERNAL_ERROR(manager.set_flag_initial_value(0, 1), "this->m_tx_trigger != NULL");
  EXPECT_INTERNAL_ERROR(manager.set_counter_width(0, 8), "this->m_tx_trigger != NULL");
  EXPECT_INTERNAL_ERROR(manager.set_state_machine_modified(), "this->m_tx_trigger != NULL");
}

TEST_F(STATE_FLOW_TEST, StatesWithoutStoredNamesAreNamedByPosition)
{
  EXPECT_EQ(1, manager()->get_state_count());
  EXPECT_FALSE(m_window->m_modified) << "reading the flow changes nothing";
  manager()->set_state_count(3);
  EXPECT_EQ((QStringList{"ST1", "ST2", "ST3"}), manager()->get_state_names());
  EXPECT_TRUE(manager()->is_state_name("ST2"));
  // State names are compared with their case, and a name counts only while its state exists: with
  // three states there is no "ST4".
  EXPECT_FALSE(manager()->is_state_name("st2"));
  EXPECT_FALSE(manager()->is_state_name("ST4"));
  // No body has been stored yet, and an empty one is written out as "trigger;". States are
  // separated by one blank line, lines end in carriage return and line feed, and nothing follows
  // the last statement.
  EXPECT_EQ("state ST1:\r\ntrigger;\r\n\r\nstate ST2:\r\ntrigger;\r\n\r\nstate ST3:\r\ntrigger;", flow_text());
  // The condition names follow the number of trigger levels, which is one here.
  EXPECT_EQ((QStringList{"condition1"}), manager()->get_condition_names());
  EXPECT_TRUE(manager()->is_condition_name("condition1"));

  // Names and types are set without an undo step, but the document changes.
  instance()->clear_undo();
  // The undo list, the session's mark and the manager's flag are kept apart, so all three are
  // cleared before the renaming; otherwise the marks checked below could stem from
  // set_state_count.
  session()->clear_modified();
  manager()->set_modified_flag(false);
  manager()->set_state_name(1, "Armed");
  manager()->set_state_type(2, 7);
  manager()->set_state_type(3, 9);  // no such state
  manager()->set_state_type(-1, 9);
  EXPECT_EQ((QStringList{"ST1", "Armed", "ST3"}), manager()->get_state_names());
  // The renamed state keeps type 0, so name and type are stored independently. A type written to
  // index 3 or -1 is dropped, and reading a state that does not exist gives 0.
  EXPECT_EQ(0, manager()->get_state_type(1));
  EXPECT_EQ(7, manager()->get_state_type(2));
  EXPECT_EQ(0, manager()->get_state_type(3));
  EXPECT_FALSE(instance()->is_undo_available());
  EXPECT_TRUE(m_window->m_modified);
  EXPECT_TRUE(session()->is_modified());
}

// Each edit: its hints, in order, as they are sent; the value it changes,
// read before, after, after undo and after redo.
struct STATE_FLOW_EDIT
{
  const char* m_name;
  std::function<void(WEXA_TX_MANAGER*)> m_prepare;  // before the step, not measured
  std::function<void(WEXA_TX_MANAGER*)> m_edit;
  HINTS m_hints;
  std::function<QString(WEXA_TX_MANAGER*)> m_read;
  QString m_before;
  QString m_after;
};

// Runs the table on the normal trigger and then on the power-up trigger. Besides the value and the
// hints it checks that one undo and one redo restore the snapshots, and that an edit in the
// power-up view leaves the normal flow alone.
TEST_F(STATE_FLOW_TEST, EveryEditIsOneUndoStepWithItsHint)
{
  auto names = [](WEXA_TX_MANAGER* m) { return m->get_state_names().join(','); };
  // The hints are compared in order, and 0x4000010 comes last in each row. Edits that add or
  // rewrite states, flags or counters announce themselves before it; initial values and widths
  // send it alone. A row that changes an existing flag or counter has to create it in m_prepare.
  const STATE_FLOW_EDIT edits[] = {
      {"state count",
       nullptr,
       [](WEXA_TX_MANAGER* m) { m->set_state_count(3); },
       {0x10000001, 0x4000010},
       names,
       "ST1",
       "ST1,ST2,ST3"},
      {"state body",
       nullptr,
       [](WEXA_TX_MANAGER* m) { m->set_state_text(0, "if (condition1) trigger;"); },
       {0x20000001, 0x4000010},
       [](WEXA_TX_MANAGER* m)
       {
         // Reads the stored body, which is empty for a new state, although the whole flow text
         // shows "trigger;" in its place.
         QString text;
         m->get_state_text(0, &text);
         return text;
       },
       "",
       "if (condition1) trigger;"},
      {"whole flow text",
       nullptr,
       [](WEXA_TX_MANAGER* m) { m->set_unified_state_text("state Idle:\r\ngoto Run;\r\n\r\nstate Run:\r\ntrigger;"); },
       {0x20000001, 0x4000010},
       names,
       "ST1",
       "Idle,Run"},
      {"flag count",
       nullptr,
       [](WEXA_TX_MANAGER* m) { m->set_flag_count(2); },
       {0x20000001, 0x4000010},
       [](WEXA_TX_MANAGER* m) { return m->get_flag_names().join(','); },
       "",
       "f1,f2"},
      {"counter count",
       nullptr,
       [](WEXA_TX_MANAGER* m) { m->set_counter_count(1); },
       {0x20000001, 0x4000010},
       [](WEXA_TX_MANAGER* m) { return m->get_counter_names().join(','); },
       "",
       "c1"},
      {"flag initial value",
       [](WEXA_TX_MANAGER* m) { m->set_flag_count(1); },
       [](WEXA_TX_MANAGER* m) { m->set_flag_initial_value(0, 1); },
       {0x4000010},
       [](WEXA_TX_MANAGER* m)
       {
         // Starts at -1 so that the expected 0 must come from the getter. The counter readers
         // below start from a value other than the expected one for the same reason.
         int initial = -1;
         m->get_flag_name(0, -1, &initial);
         return QString::number(initial);
       },
       "0",
       "1"},
      {"counter initial value",
       [](WEXA_TX_MANAGER* m) { m->set_counter_count(1); },
       [](WEXA_TX_MANAGER* m) { m->set_counter_initial_value(0, 4000000000u); },
       {0x4000010},
       [](WEXA_TX_MANAGER* m)
       {
         // The value is unsigned all the way: 4000000000 is above 2147483647, the largest signed
         // 32-bit number, and would come back negative from a signed one.
         unsigned initial = 1;
         m->get_counter_name(0, -1, nullptr, &initial);
         return QString::number(initial);
       },
       "0",
       "4000000000"},
      {"counter width",
       [](WEXA_TX_MANAGER* m) { m->set_counter_count(1); },
       [](WEXA_TX_MANAGER* m) { m->set_counter_width(0, 8); },
       {0x4000010},
       [](WEXA_TX_MANAGER* m)
       {
         int width = 0;
         m->get_counter_name(0, -1, &width);
         return QString::number(width);
       },
       "32",
       "8"},
      {"configurable option",
       nullptr,
       [](WEXA_TX_MANAGER* m) { m->set_configurable(FVN_FLOW_CONFIG_COMPARISON_VALUES, true); },
       {0x1, 0x4000010},
       [](WEXA_TX_MANAGER* m)
       {
         // Reads a second option along with the one edited, so "10" also shows that setting one
         // option leaves the other off.
         return QString("%1%2")
             .arg(m->is_configurable(FVN_FLOW_CONFIG_COMPARISON_VALUES))
             .arg(m->is_configurable(FVN_FLOW_CONFIG_LOGICAL_OPERATORS));
       },
       "00",
       "10"},
  };
  for (bool power_up : {false, true})
    for (const STATE_FLOW_EDIT& edit : edits)
    {
      SCOPED_TRACE(testing::Message() << edit.m_name << (power_up ? ", power-up view" : ""));
      // The fixture is restarted by hand for each row, because a row ends after the redo with its
      // edit still in place. Without this the next row would not find the default it expects.
      TearDown();
      SetUp();
      // The power-up trigger has a flow of its own, edited from its view.
      if (power_up)
      {
        ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
      }
      // Rows without preparation hold an empty function, and calling an empty std::function
      // throws.
      if (edit.m_prepare)
        edit.m_prepare(manager());
      // Forgets what the preparation and the power-up trigger left behind, so that exactly one
      // step and the modified marks can be put down to the edit.
      instance()->clear_undo();
      session()->clear_modified();
      manager()->set_modified_flag(false);
      QString normal_before;
      if (power_up)
      {
        // Index 0 shows the normal trigger and 1 the power-up trigger. The view must go back to 1
        // before the edit, which works on the current view.
        manager()->set_instance(0);
        normal_before = edit.m_read(manager());
        manager()->set_instance(1);
      }
      EXPECT_EQ(edit.m_before, edit.m_read(manager()));
      const UNDO_SNAPSHOT before = UNDO_SNAPSHOT::of(instance());
      // Created after the views are switched, so that hints from set_instance are not taken for
      // hints of the edit.
      QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
      edit.m_edit(manager());
      EXPECT_EQ(edit.m_hints, hints_of(spy));
      EXPECT_EQ(edit.m_after, edit.m_read(manager()));
      EXPECT_TRUE(m_window->m_modified) << "the document is marked modified";
      EXPECT_TRUE(session()->is_modified());
      const UNDO_SNAPSHOT after = UNDO_SNAPSHOT::of(instance());
      // Stops here if no step was recorded, since the undo and redo checks that follow would have
      // nothing to work on.
      ASSERT_TRUE(instance()->is_undo_available());
      manager()->on_edit_undo();
      EXPECT_EQ(edit.m_before, edit.m_read(manager()));
      EXPECT_TRUE(UNDO_SNAPSHOT::of(instance()) == before);
      EXPECT_FALSE(instance()->is_undo_available()) << "exactly one step";
      manager()->on_edit_redo();
      EXPECT_EQ(edit.m_after, edit.m_read(manager()));
      EXPECT_TRUE(UNDO_SNAPSHOT::of(instance()) == after);
      // The normal trigger's flow is not the one edited.
      if (power_up)
      {
        // Looks at the normal trigger after the redo, when the edit is in force on the power-up
        // trigger.
        manager()->set_instance(0);
        EXPECT_EQ(normal_before, edit.m_read(manager()));
      }
    }
}

TEST_F(STATE_FLOW_TEST, UndoRestoresTheFlowTextAsItWas)
{
  // The indentation and the doubled blank line are deliberate: they are lost when the text is put
  // together from the states, so they show which of the two texts is returned.
  const QString typed = "state A:\r\n  begin\r\n    trigger;\r\n  end\r\n\r\n\r\nstate B:\r\ngoto A;";
  manager()->set_unified_state_text(typed);
  manager()->set_state_text(1, "goto B;");
  // Changing one state rebuilds the whole text. The first line of A's body loses its indentation,
  // the inner lines keep theirs, and the two blank lines between the states shrink to one.
  EXPECT_EQ("state A:\r\nbegin\r\n    trigger;\r\n  end\r\n\r\nstate B:\r\ngoto B;", flow_text());
  manager()->on_edit_undo();
  // Undo must bring back the typed text itself; rebuilding it from the restored states would give
  // the shortened form above.
  EXPECT_EQ(typed, flow_text());
  manager()->on_edit_undo();
  EXPECT_EQ("state ST1:\r\ntrigger;", flow_text());
}

// Covers three ways for an edit to have no effect: the value is already there, it is out of range,
// or a pane is filling its widgets. None of them may send a hint or open a step.
TEST_F(STATE_FLOW_TEST, UnchangedValuesOpenNoStep)
{
  manager()->set_unified_state_text("state A:\r\ntrigger;");
  instance()->clear_undo();
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  manager()->set_state_count(1);
  manager()->set_state_count(0);  // a flow has at least one state
  manager()->set_state_count(-2);
  manager()->set_unified_state_text("state A:\r\ntrigger;");
  // Matches the body that was split out of the whole text, so writing it back to the state is no
  // change.
  manager()->set_state_text(0, "trigger;");
  manager()->set_state_text(-1, "goto A;");
  EXPECT_EQ(0, spy.count());
  EXPECT_FALSE(instance()->is_undo_available());

  // The edits under this flag would be real changes at any other time. It is global and has to be
  // cleared before the test ends.
  WEXA_UPDATING = true;
  manager()->set_state_count(4);
  manager()->set_flag_count(1);
  manager()->set_flag_initial_value(0, 1);
  WEXA_UPDATING = false;
  EXPECT_EQ(0, spy.count());
  EXPECT_EQ(1, manager()->get_state_count());
  EXPECT_EQ(0, manager()->get_flag_count());
}

// Switching the mode is a matter of display, but switching it off also replaces the typed layout
// by one rebuilt from the states, and no undo step records that.
TEST_F(STATE_FLOW_TEST, TheDisplayModeIsTheManagersAndNoUndoStep)
{
  manager()->set_unified_state_text("state A:\r\n\r\n   trigger;\r\n\r\n\r\n\r\nstate B:\r\ntrigger;");
  instance()->clear_undo();
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  manager()->set_state_display_mode(true);
  EXPECT_TRUE(manager()->get_state_display_mode());
  EXPECT_EQ("state A:\r\n\r\n   trigger;\r\n\r\n\r\n\r\nstate B:\r\ntrigger;", flow_text());
  manager()->set_state_display_mode(false);
  EXPECT_FALSE(manager()->get_state_display_mode());
  // One window per state: the whole text is built from the states again.
  EXPECT_EQ("state A:\r\ntrigger;\r\n\r\nstate B:\r\ntrigger;", flow_text());
  // One hint for each switch, without the 0x4000010 that ends an edit.
  EXPECT_EQ((HINTS{0x10000001, 0x10000001}), hints_of(spy));
  EXPECT_FALSE(instance()->is_undo_available());
}

// ---------------------------------------------------------------- the checker

struct CHECK_ROW
{
  const char* m_name;
  const char* m_flow;
  // 1 for an error and 0 for a valid flow; the other numbers are 0 when the flow is valid.
  int m_error;
  // Counted from 1 over the whole flow text, headers and blank lines included.
  int m_line;
  // The index of the state, counted from 0, so 1 is the second state.
  int m_state;
  int m_state_line;
  // A part of the message and not all of it, so the wording may change around it. For a valid flow
  // it is empty, which any message contains.
  const char* m_message_holds;
};

TEST_F(STATE_FLOW_TEST, TheCheckerPlacesItsLineInTheStateThatHoldsIt)
{
  // The rows depend on this setting: f1 and c1 are the only flag and counter, and two levels give
  // condition1 and condition2. The names f2 and condition3 are therefore unknown to the checker.
  manager()->set_flag_count(1);
  manager()->set_counter_count(1);
  // Four bits hold at most 2^4 - 1 = 15, so comparing with 15 is accepted and comparing with 16 is
  // an error.
  manager()->set_counter_width(0, 4);
  ASSERT_TRUE(trigger()->set_trigger_level_count(2));
  const CHECK_ROW rows[] = {
      {"a valid flow of every statement",
       "state ST1:\r\nbegin\r\n  if (condition1 && !f1 || (c1 >= 15)) goto ST2;\r\n  else if (condition2) begin increment "
       "c1; set f1; end\r\n  else begin decrement c1; clear c1; reset f1; start_store; stop_store; end\r\nend\r\n\r\n"
       "state ST2:\r\nbegin segment_trigger; trigger; end",
       0, 0, 0, 0, ""},
      {"a missing ';' at the end", "state ST1:\r\ntrigger", 1, 2, 0, 1, "\";\""},
      {"line 1 is the first header", "state :\r\ntrigger;", 1, 1, 0, 0, "state name"},
      {"line 5 is the second header after a two-line body",
       "state ST1:\r\nif (condition1)\r\ntrigger;\r\n\r\nstate ST1:\r\ntrigger;", 1, 5, 1, 0, "defined twice"},
      {"blank lines before a body count as they stand", "state ST1:\r\n\r\n\r\n  goto ST3;", 1, 4, 0, 3, "ST3"},
      {"a line of a later state", "state A:\r\ngoto B;\r\n\r\nstate B:\r\nbegin\r\n  set f2;\r\nend", 1, 6, 1, 2, "f2"},
      {"a counter value at the counter's limit", "state ST1:\r\nif (c1 == 15) trigger;", 0, 0, 0, 0, ""},
      {"one past it", "state ST1:\r\nif (c1 == 16) trigger;", 1, 2, 0, 1, "does not fit"},
      {"a counter must be compared", "state ST1:\r\nif (c1) trigger;", 1, 2, 0, 1, "compared"},
      {"an unknown condition", "state ST1:\r\nif (condition3) trigger;", 1, 2, 0, 1, "condition3"},
      {"two statements without a block", "state ST1:\r\ntrigger;\r\ngoto ST1;", 1, 3, 0, 2, "goto"},
      {"an unclosed block", "state ST1:\r\nbegin\r\ntrigger;\r\n\r\nstate ST2:\r\ntrigger;", 1, 5, 1, 0, "end"},
      {"a character the language has not", "state ST1:\r\n  trigger; # done", 1, 2, 0, 1, "'#'"},
      {"text before the first header", "trigger;\r\nstate ST1:\r\ntrigger;", 1, 1, 0, 0, "state"},
  };
  for (const CHECK_ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    const WEXA_STATE_MACHINE_ERROR error = check(row.m_flow);
    // Storing the flow and the first check have sent hints of their own; only those of the second
    // check are to be counted.
    spy.clear();
    WEXA_STATE_MACHINE_ERROR again;
    // Index 0 names the instance that -1 stood for, so both checks must agree. Checking sends one
    // 0x4000010 whether or not the flow is valid.
    manager()->check_state_machine(&again, 0);
    EXPECT_EQ(HINTS{0x4000010}, hints_of(spy));
    EXPECT_EQ(row.m_error, error.m_error);
    EXPECT_EQ(row.m_line, error.m_line);
    EXPECT_EQ(row.m_state, error.m_state);
    EXPECT_EQ(row.m_state_line, error.m_state_line);
    EXPECT_TRUE(error.m_message.contains(row.m_message_holds)) << error.m_message.toStdString();
    EXPECT_EQ(error.m_message, again.m_message);
  }
}

TEST_F(STATE_FLOW_TEST, AStateWithAnEmptyBodyShowsAndCountsAsTrigger)
{
  manager()->set_state_count(2);
  // ST5 does not exist, which puts the error in the second state, behind the state with the empty
  // body. Its line is right only if that body counts as the one line it is shown as.
  manager()->set_state_text(1, "goto ST5;");
  // state ST1: / trigger; / (empty) / state ST2: / goto ST5;
  WEXA_STATE_MACHINE_ERROR error;
  manager()->check_state_machine(&error, -1);
  EXPECT_EQ(1, error.m_error);
  EXPECT_EQ(5, error.m_line);
  EXPECT_EQ(1, error.m_state);
  EXPECT_EQ(1, error.m_state_line);
}

// ---------------------------------------------------------------- flags, counters, logs, file

TEST_F(STATE_FLOW_TEST, FlagsAndCountersKeepTheirLimits)
{
  // 20 is the largest number of flags. Asking for 21 is refused as a whole, so the count stays and
  // is not cut to the limit from some lower value.
  manager()->set_flag_count(20);
  EXPECT_EQ(20, manager()->get_flag_count());
  manager()->set_flag_count(21);
  EXPECT_EQ(20, manager()->get_flag_count());
  manager()->set_counter_count(1);
  manager()->set_counter_width(0, 32);
  // The largest value 32 bits hold, 2^32 - 1, has to survive unchanged.
  manager()->set_counter_initial_value(0, 4294967295u);
  unsigned initial = 0;
  int width = 0;
  EXPECT_STREQ("c1", manager()->get_counter_name(0, -1, &width, &initial));
  EXPECT_EQ(32, width);
  EXPECT_EQ(4294967295u, initial);
  // Widths of 33 and 0 are ignored and the 32 stays; unlike a large initial value, a width is not
  // moved to the nearest one allowed.
  manager()->set_counter_width(0, 33);
  manager()->set_counter_width(0, 0);
  manager()->get_counter_name(0, -1, &width, &initial);
  EXPECT_EQ(32, width);
  // Narrower: the initial value becomes the largest the width holds, and the
  // panes are told.
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  manager()->set_counter_width(0, 8);
  manager()->get_counter_name(0, -1, &width, &initial);
  EXPECT_EQ(8, width);
  EXPECT_EQ(255u, initial);
  // The extra 0x20000001 is there because the initial value changed along with the width. A new
  // width that leaves the value alone sends only 0x4000010, as in the table of edits.
  EXPECT_EQ((HINTS{0x20000001, 0x4000010}), hints_of(spy));
  // Storing 17 first shows what happens to 256, one more than 8 bits hold: the result is 255, so
  // it is lowered to the limit. Had it been refused, 17 would still be there.
  manager()->set_counter_initial_value(0, 17);
  manager()->set_counter_initial_value(0, 256);
  manager()->get_counter_name(0, -1, &width, &initial);
  EXPECT_EQ(255u, initial);
  manager()->set_counter_width(0, 4);
  manager()->get_counter_name(0, -1, &width, &initial);
  EXPECT_EQ(15u, initial);
  // A flag starts as 0 or 1; 2 is ignored and the 0 stays.
  manager()->set_flag_initial_value(0, 2);
  int flag_initial = -1;
  manager()->get_flag_name(0, -1, &flag_initial);
  EXPECT_EQ(0, flag_initial);
  // Indices start at 0 and default names at 1, so "f20" is the flag with index 19 and index 20 is
  // past the end.
  EXPECT_EQ(nullptr, manager()->get_flag_name(20));
  EXPECT_TRUE(manager()->is_flag_name("f20"));
  EXPECT_TRUE(manager()->is_counter_name("c1"));
  EXPECT_FALSE(manager()->is_counter_name("f1"));

  // Names are unique among flags and counters; each may be given its own again.
  KRN_TX_TRIGGER* trigger = manager()->get_tx_trigger();
  // Goes to the trigger directly because its result tells whether the name was accepted. A null
  // pointer stands for a value that is not given along with the name.
  EXPECT_TRUE(trigger->set_flag(0, "go", nullptr));
  EXPECT_FALSE(trigger->set_counter(0, "go", nullptr, nullptr));
  EXPECT_FALSE(trigger->set_flag(1, "c1", nullptr));
  EXPECT_FALSE(trigger->set_flag(1, "go", nullptr));
  EXPECT_TRUE(trigger->set_counter(0, "c1", nullptr, nullptr));
  EXPECT_TRUE(trigger->set_flag(0, "go", nullptr));
  // An empty name is refused, and the flag goes on being called "go".
  EXPECT_FALSE(trigger->set_flag(0, "", nullptr));
  EXPECT_TRUE(manager()->is_flag_name("go"));
  // The old name is gone once the flag is renamed; the default "f1" does not remain as a second
  // name.
  EXPECT_FALSE(manager()->is_flag_name("f1"));
}

TEST_F(STATE_FLOW_TEST, CurrentValuesComeFromTheInstancesLog)
{
  int value = -5;
  // Without a log there is nothing to read: flags and counters report it by returning false, the
  // state by returning -1.
  EXPECT_FALSE(manager()->get_flag_current_value(0, -1, &value));
  EXPECT_EQ(-1, manager()->get_state_current_value(-1));
  KRN_DATA_LOG* log = session()->create_new_log(0);
  ASSERT_NE(log, nullptr);
  // The log holds two flags, 1 and 0, one counter with the value 7, and state 1. The trigger
  // itself has no flags or counters configured here, so the indices that can be read are set by
  // the log.
  log->set_flow_values({1, 0}, {7}, 1);
  manager()->set_instance(0);
  // -1 is the current instance, as for every getter of the manager: the
  // state-flow panes that follow the current instance read them with -1.
  EXPECT_TRUE(manager()->get_flag_current_value(0, -1, &value));
  EXPECT_EQ(1, value);
  EXPECT_TRUE(manager()->get_flag_current_value(1, 0, &value));
  EXPECT_EQ(0, value);
  EXPECT_FALSE(manager()->get_flag_current_value(2, -1, &value));
  EXPECT_TRUE(manager()->get_counter_current_value(0, -1, &value));
  EXPECT_EQ(7, value);
  EXPECT_FALSE(manager()->get_counter_current_value(1, -1, &value));
  // There is no instance 5, which gives the same answer as an index past the logged values. The
  // state query below likewise answers -1 for instance 3.
  EXPECT_FALSE(manager()->get_counter_current_value(0, 5, &value));
  EXPECT_EQ(1, manager()->get_state_current_value(-1));
  EXPECT_EQ(-1, manager()->get_state_current_value(3));
}

TEST_F(STATE_FLOW_TEST, TheFlowIsKeptInTheFile)
{
  // A long text in UTF-8, lines ending in line feeds only (the file keeps no carriage returns).
  QString flow = QString::fromUtf8("state Z\xc3\xa4hlen:\n");
  QString body = "begin\n";
  // Each pass adds more than 40 bytes, over 800,000 in all, and the arrow takes three bytes in
  // UTF-8. A length counted in characters or a limit on the text's size would show up when the
  // flow is compared.
  for (int i = 0; i < 20000; ++i)
    body += QString("  if (condition1) increment c1; // %1 \xe2\x86\x92\n").arg(i);
  flow += body + "end\n\nstate ST2:\ntrigger;";
  manager()->set_unified_state_text(flow);
  manager()->set_flag_count(2);
  manager()->set_flag_initial_value(1, 1);
  manager()->set_counter_count(1);
  manager()->set_counter_width(0, 12);
  manager()->set_configurable(FVN_FLOW_CONFIG_GOTO_STATE_DESTINATIONS, true);
  // Held in a variable because constData() points into this array, and both the saving and the
  // opening use the pointer.
  const QByteArray path = wexa_test::temp_path("flow.tvk").toUtf8();
  wexa_test::responder().expect(268070, MSG_ANSWER_OK);  // no nodes yet
  ASSERT_TRUE(manager()->save_document(path.constData()));

  // A second manager reads the file, so nothing can be answered from the state still held by the
  // first.
  WEXA_TX_MANAGER reopened(nullptr);
  bool renamed = false;
  std::string new_name;
  ASSERT_TRUE(reopened.open_document(path.constData(), &renamed, &new_name));
  QString text;
  reopened.get_unified_state_text(&text, -1);
  // Compares the whole text, which holds only if encoding, length and line ends all came through
  // unchanged.
  EXPECT_EQ(flow, text);
  EXPECT_EQ(2, reopened.get_state_count());
  EXPECT_EQ(QString::fromUtf8("Z\xc3\xa4hlen"), reopened.get_state_names().first());
  // Starts at 0 so that the 1 must come from the file.
  int initial = 0;
  EXPECT_STREQ("f2", reopened.get_flag_name(1, -1, &initial));
  EXPECT_EQ(1, initial);
  int width = 0;
  reopened.get_counter_name(0, -1, &width);
  EXPECT_EQ(12, width);
  EXPECT_TRUE(reopened.is_configurable(FVN_FLOW_CONFIG_GOTO_STATE_DESTINATIONS));
  // An option that was never switched on must come back off, which shows that the options are kept
  // one by one.
  EXPECT_FALSE(reopened.is_configurable(FVN_FLOW_CONFIG_COMPARISON_OPERATORS));
}
