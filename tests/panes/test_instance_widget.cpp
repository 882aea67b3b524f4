// The instance manager pane: its list, status line and commands, and the
// acquisitions it runs through the simulated analyzer.
#include "instance_fixture.h"

#include "core/wexa_tx_manager.h"
#include "panes/wexa_control_cmd_ela_int.h"
#include "panes/wexa_jtag_widget.h"
#include "widgets/wexa_palettes.h"
#include "view/wexa_view.h"

#include <hostav/thr_drl.h>
#include <lumtor/lmtq_style.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <set>

namespace
{

// A brush of style NoBrush still reports a color, so a color comparison alone cannot tell "no
// brush" from a painted one. Tests therefore compare the color where a brush is expected and use
// base_style_of where none is.
QColor base_of(const QLineEdit* line) { return line->palette().brush(QPalette::Base).color(); }
Qt::BrushStyle base_style_of(const QLineEdit* line) { return line->palette().brush(QPalette::Base).style(); }

// ---------------------------------------------------------------- list and status line

TEST_F(INSTANCE_TEST, StatusLineTellsWhatTheDocumentNeedsNext)
{
  // m_setup edits the session before the file is written, so the edit is part of the opened
  // document; m_then changes the open document or the simulated device, as a user or another tool
  // would afterwards. Either may be null.
  struct ROW
  {
    const char* m_name;
    std::function<void(KRN_TX_SESSION&)> m_setup;  // before the file is written
    std::function<void(KRN_TX_SESSION*)> m_then;   // after it is open
    const char* m_text;
    // A default-constructed QColor is invalid, which is what the "ready" row passes; the loop
    // below then checks for the NoBrush style instead of a color.
    QColor m_base;  // invalid: no brush
  } rows[] = {
      {"no JTAG hardware", [](KRN_TX_SESSION& s) { s.set_jtag_chain_name(""); }, nullptr, "Invalid JTAG configuration",
       Qt::yellow},
      {"no JTAG device", [](KRN_TX_SESSION& s) { s.set_jtag_device_name(""); }, nullptr, "Invalid JTAG configuration",
       Qt::yellow},
      {"no nodes", [](KRN_TX_SESSION& s) { EXPECT_EQ(s.get_trigger_at(0)->delete_nodes(0, 3), 4); }, nullptr,
       "Add nodes to the current instance", Qt::yellow},
      {"not compiled", nullptr, nullptr, "Compile the project to continue", Qt::red},
      {"trigger changed", nullptr,
       [](KRN_TX_SESSION* s) { s->get_trigger_at(0)->set_condition(3, 0, KRN_COND_FALLING_EDGE); },
       "Reroute the design to continue", Qt::red},
      {"device not on the chain", nullptr, [](KRN_TX_SESSION* s) { s->set_jtag_device_name("@9: none"); },
       "Invalid JTAG configuration", Qt::yellow},
      {"JTAG communication error", nullptr,
       [](KRN_TX_SESSION*) { QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 6); }, "Invalid JTAG configuration",
       Qt::yellow},
      {"device programmed with something else", nullptr,
       [](KRN_TX_SESSION*) {
         // Only the simulated device's image is replaced; the document stays as it was opened. The
         // status line therefore asks for programming, not for a compile or a reroute.
         QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_image = {{1, 2}};
       },
       "Program the device to continue", Qt::red},
      {"ready", nullptr, nullptr, "Ready to acquire", QColor()},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // The simulated chain outlives a row. Without this reset the error 6 set by the communication
    // error row would still be there for the rows after it, and "ready" could never be reached.
    QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 0);
    // The names are compared as std::string because comparing two const char pointers would
    // compare addresses. The last argument is false for the "not compiled" row alone.
    open_setup(counter_setup("status.tvk", 1, row.m_setup, std::string(row.m_name) != "not compiled"));
    if (row.m_then)
    {
      // m_then works on the session or the chain directly and not through the pane, so the pane is
      // refreshed before its status line is read.
      row.m_then(session());
      refresh();
    }
    EXPECT_EQ(status_line(), QString::fromLatin1(row.m_text));
    if (row.m_base.isValid())
    {
      EXPECT_EQ(base_of(pane()->get_status_line()), row.m_base);
    }
    else
    {
      EXPECT_EQ(base_style_of(pane()->get_status_line()), Qt::NoBrush);
    }
    EXPECT_TRUE(pane()->get_status_line()->isReadOnly());
  }
}

// Rows and entries count differently here: a power-up view takes an entry of its own but is shown
// as a child row. Two top-level rows thus cover entries 0, 1 and 2, and ENTRY_ROLE is what leads
// from a row to its entry.
TEST_F(INSTANCE_TEST, ListShowsInstancesWithTheirPowerUpRows)
{
  open_setup(
      counter_setup("list.tvk", 2, [](KRN_TX_SESSION& s) { ASSERT_TRUE(s.set_power_up_trigger_mode(0, true)); }));
  // Entries: 0 the first instance, 1 its power-up view, 2 the second.
  ASSERT_EQ(model()->rowCount(), 2);
  // These item pointers are used down to the end of the test. The comparison after the last
  // refresh relies on them: a rebuilt list would hold new items, so an equal pointer shows that
  // the list was left alone.
  QStandardItem* first = model()->item(0, 0);
  QStandardItem* second = model()->item(1, 0);
  EXPECT_EQ(first->text(), QStringLiteral("auto_trovik_0"));
  EXPECT_EQ(second->text(), QStringLiteral("auto_trovik_1"));
  EXPECT_EQ(first->data(WEXA_INSTANCE_WIDGET::ENTRY_ROLE).toInt(), 0);
  // Row 1 carries entry 2, since entry 1 is the power-up view of the first instance. Using the row
  // as an entry would address the wrong trigger.
  EXPECT_EQ(second->data(WEXA_INSTANCE_WIDGET::ENTRY_ROLE).toInt(), 2);
  ASSERT_EQ(first->rowCount(), 1);
  QStandardItem* power_up = first->child(0, 0);
  EXPECT_EQ(power_up->text(), QStringLiteral("Power-Up Trigger"));
  EXPECT_EQ(power_up->data(WEXA_INSTANCE_WIDGET::ENTRY_ROLE).toInt(), 1);
  EXPECT_TRUE(power_up->data(WEXA_INSTANCE_WIDGET::POWER_UP_ROLE).toBool());
  EXPECT_FALSE(power_up->isEditable());
  EXPECT_TRUE(first->isEditable());
  EXPECT_TRUE(pane()->get_tree_view()->isExpanded(first->index()));
  EXPECT_EQ(cell(0), QStringLiteral("Not running"));
  // QIcon has no equality operator, so icons are compared by cache key, which copies of one icon
  // share. Icon 164 marks the current instance and 163 the others.
  EXPECT_EQ(first->icon().cacheKey(), lmtq_get_icon(164).cacheKey());
  EXPECT_EQ(second->icon().cacheKey(), lmtq_get_icon(163).cacheKey());
  EXPECT_EQ(power_up->background().color(), LMTQ_COLOR(295).get_color());
  QStringList headers;
  for (int c = 0; c < 2; ++c)
    headers << model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{"Instance", "Status"}));
  EXPECT_EQ(model()->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Medium Memory Block Types:Brixo, Brixa, Brixe, Brixu"));

  // Double-clicking the power-up row makes its view current.
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  // The view's signal is emitted directly, which runs the pane's handler without needing the row's
  // position on the screen.
  pane()->get_tree_view()->doubleClicked(power_up->index());
  EXPECT_EQ(manager()->get_current_instance_index(), 1);
  EXPECT_EQ(hints_of(spy), (HINTS{0x10000040, 0x20000001}));
  // The current mark of a power-up view is the background of its own row. Its parent falls back to
  // icon 163, so the instance and its power-up view are not marked together.
  EXPECT_EQ(power_up->background().color(), QColor(153, 204, 255));
  EXPECT_EQ(first->icon().cacheKey(), lmtq_get_icon(163).cacheKey());
  // The instance tabs: the last tab gone (-1) marks no row.
  pane()->on_sel_change_instance_tab(1);
  EXPECT_EQ(second->icon().cacheKey(), lmtq_get_icon(164).cacheKey());
  pane()->on_sel_change_instance_tab(-1);
  EXPECT_EQ(second->icon().cacheKey(), lmtq_get_icon(163).cacheKey());
  EXPECT_EQ(first->icon().cacheKey(), lmtq_get_icon(163).cacheKey());

  // An unchanged document keeps the list and its selection.
  select_rows({1});
  refresh();
  EXPECT_EQ(model()->item(1, 0), second);
  EXPECT_TRUE(pane()->get_tree_view()->selectionModel()->isRowSelected(1, QModelIndex()));
}

// The setting takes effect at the next refresh. The command buttons and the status line disappear
// together, and the label that findChild meets first stays visible.
TEST_F(INSTANCE_TEST, WithoutItsOwnButtonsTheHeaderShowsTitleAndCloseButton)
{
  open_setup(counter_setup("buttons.tvk", 1));
  for (QToolButton* button : pane()->get_command_buttons())
    EXPECT_TRUE(button->isVisible());
  // The button carries the shared action as its default action, so its icon, enabled state and
  // trigger are those of the action and cannot differ from other places that show it.
  EXPECT_EQ(pane()->get_command_buttons().at(0)->defaultAction(), action(LMTQ_RUN_ANALYSIS_ACTION));
  EXPECT_EQ(action(LMTQ_RUN_ANALYSIS_ACTION)->icon().cacheKey(), lmtq_get_icon(401).cacheKey());
  set_show_duplicate_buttons(false);
  refresh();
  for (QToolButton* button : pane()->get_command_buttons())
    EXPECT_FALSE(button->isVisible());
  EXPECT_FALSE(pane()->get_status_line()->isVisible());
  EXPECT_TRUE(pane()->findChild<QLabel*>()->isVisible());
}

// ---------------------------------------------------------------- acquisitions

TEST_F(INSTANCE_TEST, RunShowsEachStatusInTurnAndLocksEditingUntilTheEnd)
{
  // One capture is driven by hand, a status at a time. Each step() lets the analyzer report once
  // and the pane handle it, and the table holds what must be true after that step; the last row is
  // the end of the run.
  open_setup(counter_setup("run.tvk", 1));
  ASSERT_EQ(status_line(), QStringLiteral("Ready to acquire"));
  select_rows({0});
  ASSERT_TRUE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
  EXPECT_FALSE(enabled(LMTQ_STOP_ANALYSIS_ACTION));
  action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
  // The callback exists and the stored state says acquiring as soon as the command returns, before
  // a single status has been handled. Stop and the locks depend on this state, not on the text in
  // the cell.
  EXPECT_EQ(pane()->get_live_callback_count(), 1);
  EXPECT_EQ(manager()->get_acq_state(0), 0x800000);
  QComboBox* hardware = layout()->get_jtag_widget()->get_hardware_combo();

  // Status by status (the analyzer's statuses for this capture), the text
  // the cell shows and the notices the document sends: each report's
  // notices joined where no receiver acts otherwise (the layout's new data
  // stays apart from the view's values).
  const struct
  {
    QString m_text;
    // Each element is one notice. Values joined with | arrive as a single notice, so 0x80000020 |
    // 0x400040 is one 0x80400060, while a comma means a second notice. The first row works out to
    // 0x2880013D, and an empty list means that only the cell changed.
    HINTS m_hints;
  } steps[] = {
      // Started: one notice; the start's end of step (0x4000010) keeps its
      // unlock to itself, as the locked JTAG pane reads that bit.
      {"Not running", {(0x800002C | 0x20800101 | 0x4800010) & ~0x4000000u}},
      {"Waiting for clock", {}},
      {"Acquiring pre-trigger data", {}},
      {"Waiting for trigger", {}},
      {"Trigger level 1 met", {}},
      {"Acquiring post-trigger data", {0x1}},
      {"Offloading acquired data", {}},
      // Data ready, in a log that is not kept; the shown log's change refreshes
      // the document's modified mark.
      {"Offloading acquired data", {0x80000020 | 0x400040, 0x20000001}},
      {"Not running", {0x2404015D | 0x4000020}},
  };
  int n = 0;
  for (const auto& expected : steps)
  {
    // The increment happens in the trace, so the trace shows 0 to 8 while the code below sees 1 to
    // 9. With nine steps, n < 9 is false for the last one alone, where the run has ended.
    SCOPED_TRACE(n++);
    // step() has to come first: the cell, the locks and the actions checked below are what this
    // one status leaves behind.
    EXPECT_EQ(step(), expected.m_hints);
    EXPECT_EQ(cell(0), expected.m_text);
    const bool running = n < 9;
    EXPECT_EQ(hardware->isEnabled(), !running) << "the chain is locked while acquiring";
    EXPECT_EQ(enabled(LMTQ_RUN_ANALYSIS_ACTION), !running);
    EXPECT_EQ(enabled(LMTQ_STOP_ANALYSIS_ACTION), running);
    EXPECT_EQ(manager()->is_any_instance_acquiring(), running);
  }
  // The analyzer has nothing more to report, so the table above covered the whole run. The cell
  // brush, the callback count and the status line are then back as they were before Run.
  EXPECT_FALSE(QLS_CONTROL::advance());
  EXPECT_EQ(cell_brush(0).color(), LMTQ_COLOR(295).get_color());
  EXPECT_EQ(pane()->get_live_callback_count(), 0);
  EXPECT_EQ(status_line(), QStringLiteral("Ready to acquire"));
  // The capture is shown: 8 samples of the counter from 4 on, the trigger at 4.
  KRN_DATA_LOG* log = manager()->get_data_log();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->is_data_available(false));
  int position = -1;
  EXPECT_TRUE(manager()->get_trigger_position(&position));
  EXPECT_EQ(position, 4);
}

// Each setup plays its whole table as one script in a single run, so every text is also checked as
// a change from the status before it. The same status and argument can read differently depending
// on the trigger settings of the document.
TEST_F(INSTANCE_TEST, StatusTextsFollowTheReportedProgress)
{
  struct ROW
  {
    const char* m_name;
    // For statuses 2 and 3 an argument above 1 is one more than the level shown: 3 gives "Trigger
    // level 2 met" and 2 gives level 1. The argument 1 is taken by the trigger in, and it changes
    // the text only when the document has its trigger in enabled.
    unsigned m_status, m_argument;
    QString m_text;
    QBrush m_brush;
    HINTS m_hints;
  };
  const QBrush progress = LMTQ_BRUSH(4).get_brush();
  const QBrush waiting = LMTQ_BRUSH(8).get_brush();
  // The same color marks the current power-up row in the list. Here it marks the power-up
  // statuses, except a power-up level that was met, which uses the progress brush like an ordinary
  // level.
  const QBrush highlight(QColor(153, 204, 255));
  const ROW plain[] = {
      {"waiting", 1, 0, "Waiting for trigger", progress, {}},
      {"waiting, trigger in not used", 1, 1, "Waiting for trigger", progress, {}},
      {"level 2 met", 2, 3, "Trigger level 2 met", progress, {}},
      {"power-up waiting", 3, 0, "Waiting for power-up trigger", highlight, {}},
      {"power-up level 1 met", 3, 2, "Trigger level 1 met", progress, {}},
      {"pre-trigger", 4, 0, "Acquiring pre-trigger data", progress, {}},
      {"power-up pre-trigger", 5, 0, "Acquiring power-up pre-trigger data", highlight, {}},
      {"post-trigger", 6, 0, "Acquiring post-trigger data", progress, {0x1}},
      {"power-up post-trigger", 7, 0, "Acquiring power-up post-trigger data", highlight, {0x1}},
      {"offloading", 8, 0, "Offloading acquired data", progress, {}},
      {"power-up offloading", 9, 0, "Offloading acquired power-up data", highlight, {}},
      {"waiting for the clock", 14, 0, "Waiting for clock", waiting, {}},
      {"JTAG busy", 15, 0, "JTAG is busy.  Wait until JTAG chain is available.", waiting, {}},
  };
  const ROW with_trigger_in[] = {
      {"trigger in met", 1, 1, "Trigger in conditions met", progress, {}},
      {"level 2 met after trigger in", 2, 3, "Trigger level 2 met", progress, {}},
      {"waiting, nothing met", 2, 0, "Waiting for trigger", progress, {}},
  };
  // In a state-based flow the state arrives as a negative number inside the unsigned argument: -2
  // is state 2. 0x80000000 is its own negation, and as a signed int it could not be negated
  // without overflow; computed unsigned it gives 2147483648, the number expected.
  const ROW state_based[] = {
      {"in state 2", 1, static_cast<unsigned>(-2), "Currently in state 2: ST2", progress, {0x1}},
      {"in a state the flow does not have", 1, static_cast<unsigned>(-9), "Currently in state 9", progress, {0x1}},
      {"in the lowest state number", 1, 0x80000000u, "Currently in state 2147483648", progress, {0x1}},
  };
  const struct
  {
    const char* m_setup;
    std::function<void(KRN_TX_SESSION&)> m_edit;
    // The tables differ in length, so each setup carries a pointer together with its count.
    const ROW* m_rows;
    size_t m_count;
  } setups[] = {
      {"plain", nullptr, plain, std::size(plain)},
      {"trigger in", [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_enabled(true)); },
       with_trigger_in, std::size(with_trigger_in)},
      {"state-based", [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->set_flow_type(KRN_FLOW_STATE_BASED)); },
       state_based, std::size(state_based)},
  };
  for (const auto& setup : setups)
  {
    SCOPED_TRACE(setup.m_setup);
    open_setup(counter_setup("texts.tvk", 1, setup.m_edit));
    // Three states are enough for state 2 to have its name ST2 in the text, while state 9 lies
    // past them and is shown by number alone.
    if (std::string(setup.m_setup) == "state-based")
      manager()->set_state_count(3);
    std::vector<std::pair<unsigned, unsigned>> script;
    for (size_t i = 0; i < setup.m_count; ++i)
      script.push_back({setup.m_rows[i].m_status, setup.m_rows[i].m_argument});
    select_rows({0});
    run_scripted(script);
    // The start is reported before the first scripted status. Without this extra step each row
    // would be compared with the status before it.
    step();  // started
    for (size_t i = 0; i < setup.m_count; ++i)
    {
      const ROW& row = setup.m_rows[i];
      SCOPED_TRACE(row.m_name);
      EXPECT_EQ(step(), row.m_hints);
      EXPECT_EQ(cell(0), row.m_text);
      EXPECT_EQ(cell_brush(0).color(), row.m_brush.color());
      EXPECT_TRUE(manager()->is_instance_acquiring(0));
    }
    // None of the scripted statuses ends the run, so it has to be stopped here. Otherwise its
    // callback would still be alive when the next setup is opened.
    action(LMTQ_STOP_ANALYSIS_ACTION)->trigger();
    handle_statuses();
    EXPECT_EQ(cell(0), QStringLiteral("Not running"));
    EXPECT_EQ(pane()->get_live_callback_count(), 0);
  }
}

// Status 17 has no text of its own. The instance is released, with state 0 and Run enabled again,
// but no notice is sent and the cell keeps the text of the last status it knew.
TEST_F(INSTANCE_TEST, AnUnknownStatusLeavesTheInstanceIdle)
{
  open_setup(counter_setup("unknown.tvk", 1));
  select_rows({0});
  run_scripted({{4, 0}, {17, 0}});
  step();
  step();
  EXPECT_EQ(step(), HINTS{});
  EXPECT_EQ(manager()->get_acq_state(0), 0);
  EXPECT_FALSE(manager()->is_instance_acquiring(0));
  EXPECT_EQ(cell(0), QStringLiteral("Acquiring pre-trigger data"));
  EXPECT_TRUE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
}

TEST_F(INSTANCE_TEST, JtagErrorsShowTheirCauseAndEndTheAcquisition)
{
  // The index is the sub code of the error. 0 and 9 lie on either side of the known codes 1 to 8
  // and fall back to "Not running" with the ordinary brush, which the check of known below
  // follows.
  const char* const texts[] = {"Not running",
                               "Version not supported",
                               "Invalid JTAG hardware",
                               "Invalid data received",
                               "JTAG communication in use",
                               "Instance not found",
                               "Unexpected JTAG communication error",
                               "Not compatible with the device",
                               "Instance version mismatch",
                               "Not running"};
  open_setup(counter_setup("errors.tvk", 1));
  // All codes run in one document without reopening it. That works only because each error ends
  // its acquisition, so the next pass can start a new one on the same instance.
  for (unsigned sub_code = 0; sub_code <= 9; ++sub_code)
  {
    SCOPED_TRACE(sub_code);
    select_rows({0});
    run_scripted({{16, sub_code}});
    step();
    EXPECT_EQ(step(), (HINTS{0x2408015D | 0x4000020}));
    EXPECT_EQ(cell(0), QString::fromLatin1(texts[sub_code]));
    const bool known = sub_code >= 1 && sub_code <= 8;
    EXPECT_EQ(cell_brush(0).color(), known ? LMTQ_BRUSH(5).get_brush().color() : LMTQ_COLOR(295).get_color());
    EXPECT_EQ(pane()->get_live_callback_count(), 0);
    // The error state stays stored after the run, so a state other than 0 does not mean that the
    // instance is acquiring; is_any_instance_acquiring tells that.
    EXPECT_EQ(manager()->get_acq_state(0), 0x80000);
    EXPECT_FALSE(manager()->is_any_instance_acquiring());
  }
}

// A device whose dump cannot be read ends the run with "Invalid data
// received", and the reader's reason, with the dump and its line, reaches
// the message window.
TEST_F(INSTANCE_TEST, ADumpThatCannotBeReadSaysWhyInTheMessages)
{
  struct ROW
  {
    const char* m_name;
    QByteArray m_dump;
    const char* m_reason;  // after the dump's path
  };
  const ROW rows[] = {
      {"header refused", "$scope module tb $end\n$var wire 1 ! clk\n", ":2: $var is not closed by $end"},
      {"time going back", QByteArray::fromStdString(wexa_test::counter_dump(3)) + "#5\n",
       ":31: the time 5 comes after the later time 30"},
  };
  open_setup(counter_setup("broken.tvk", 1));
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const QString dump = wexa_test::write_temp_file(QStringLiteral("broken.vcd"), row.m_dump);
    // The dump belongs to the simulated device and not to the document, so it can be changed for
    // each row without opening the setup again. encodeName gives the path in the bytes the file
    // system uses.
    QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_dump = QFile::encodeName(dump).toStdString();
    // Messages from opening the setup or from the row before would break the check for exactly one
    // record.
    wexa_test::sink().clear();
    select_rows({0});
    action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
    // advance() makes the analyzer report its next status and returns false when nothing is left;
    // handle_statuses() lets the pane act on it. Alternating the two plays a run to its end,
    // however many statuses it has.
    while (QLS_CONTROL::advance())
      handle_statuses();
    EXPECT_EQ(cell(0), QStringLiteral("Invalid data received"));
    const auto& records = wexa_test::sink().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_number, 268141);
    EXPECT_EQ(records[0].m_kind, MSG_KIND::E);
    EXPECT_EQ(records[0].m_text, QStringLiteral("Invalid data received for instance \"auto_trovik_0\": ") + dump +
                                     QString::fromLatin1(row.m_reason));
  }
  // The other JTAG errors have no such reason to tell.
  wexa_test::sink().clear();
  select_rows({0});
  // Sub code 3 gives the same "Invalid data received" in the cell, but here it comes from the
  // script and no dump was read. There is no reason to pass on, so no message may appear.
  run_scripted({{16, 3}});
  step();
  step();
  EXPECT_TRUE(wexa_test::sink().records().empty());
}

// Notices about new data and about the end of a run depend on whether the run instance is the one
// shown. Keeping the log adds 0x800000 to the data notice and drops the separate 0x20000001; an
// instance that is not shown sends 0x80000020 alone.
TEST_F(INSTANCE_TEST, NewDataIsShownForTheInstanceThatIsShown)
{
  struct ROW
  {
    const char* m_name;
    int m_run;  // the entry run; entry 0 is shown
    bool m_logging;
    bool m_state_based;
    HINTS m_data_hints;
    HINTS m_end_hints;
  } rows[] = {
      // The shown log's change refreshes the modified mark (0x80000020), in the
      // new data's notice (0x400040). The values without a repaint (0x20800000)
      // name no receiver: they join it less the values, which the layout takes
      // exactly; a repaint of the state panes (0x1) lifts the no-repaint.
      {"shown, log not kept", 0, false, false, {0x80000020 | 0x400040, 0x20000001}, {0x2404015D | 0x4000020}},
      {"shown, log kept", 0, true, false, {0x80000020 | 0x400040 | 0x800000}, {0x2404015D | 0x4000020}},
      {"shown, state-based", 0, true, true, {0x80000020 | 0x400040 | 0x1}, {0x2404015D | 0x4000020}},
      {"not shown", 1, false, false, {0x80000020}, {0x24040050 | 0x4000020}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    open_setup(counter_setup("data.tvk", 2,
                             [&](KRN_TX_SESSION& s)
                             {
                               s.set_gui_logging(row.m_logging);
                               EXPECT_TRUE(s.get_trigger_at(0)->set_flow_type(row.m_state_based ? KRN_FLOW_STATE_BASED
                                                                                                : KRN_FLOW_SEQUENTIAL));
                             }));
    // Selecting a row for a run does not change which instance is shown. The "not shown" row
    // depends on that: it runs entry 1 while entry 0 stays current.
    ASSERT_EQ(manager()->get_current_instance_index(), 0);
    select_rows({row.m_run});
    run_scripted({{10, 0}, {12, 0}});
    // The log is fetched before any status is handled, so the comparison after the data step shows
    // that the capture went into the log that was already there and did not replace it.
    KRN_DATA_LOG* log = session()->get_log_at(row.m_run);
    step();
    EXPECT_EQ(step(), row.m_data_hints);
    EXPECT_EQ(session()->get_log_at(row.m_run), log) << "the run's log is the instance's shown log";
    EXPECT_EQ(step(), row.m_end_hints);
  }
}

TEST_F(INSTANCE_TEST, WhileAnInstanceRunsOthersCanStartAndTheLastOneUnlocks)
{
  open_setup(counter_setup("two.tvk", 2));
  select_rows({0});
  // The script has no ending status, so this instance goes on acquiring until it is stopped,
  // however often the analyzer is advanced. The rest of the test needs it running.
  run_scripted({{4, 0}});
  step();
  step();
  // Selecting the running instance with an idle one starts only the idle one.
  select_rows({0, 1});
  EXPECT_TRUE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
  EXPECT_TRUE(enabled(LMTQ_STOP_ANALYSIS_ACTION));
  // The first run's request is removed, so that the single entry expected below can only come from
  // the second run, and it names only auto_trovik_1 although both rows are selected.
  QLS_CONTROL::clear_journal();
  run_scripted({{4, 0}});
  ASSERT_EQ(QLS_CONTROL::get_journal().size(), 1u);
  EXPECT_EQ(QLS_CONTROL::get_journal()[0].m_detail, HARDWARE + std::string(" / ") + DEVICE + ": auto_trovik_1");
  EXPECT_EQ(pane()->get_live_callback_count(), 2);
  // Only running instances selected: run is asked with nothing, no callback is made.
  select_rows({0});
  EXPECT_FALSE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
  action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
  EXPECT_EQ(pane()->get_live_callback_count(), 2);

  // Only row 0 is selected, so Stop ends that instance alone. The loop then lets every outstanding
  // status arrive before the other instance is checked to be still acquiring.
  action(LMTQ_STOP_ANALYSIS_ACTION)->trigger();
  HINTS hints = handle_statuses();
  while (QLS_CONTROL::advance())
    hints = handle_statuses();
  EXPECT_EQ(cell(0), QStringLiteral("Not running"));
  EXPECT_EQ(cell(1), QStringLiteral("Acquiring pre-trigger data"));
  EXPECT_TRUE(manager()->is_instance_acquiring(1));
  select_rows({1});
  action(LMTQ_STOP_ANALYSIS_ACTION)->trigger();
  EXPECT_EQ(handle_statuses(), (HINTS{0x24040050 | 0x4000020})) << "the last one unlocks the JTAG pane";
}

TEST_F(INSTANCE_TEST, AutorunCapturesAgainUntilStoppedAndKeepsWhatDataLoggingKeeps)
{
  // As with Run: with data logging each capture is kept, without it the
  // newest replaces the one before.
  const struct
  {
    bool m_logging;
    int m_logs;
  } rows[] = {{true, 2}, {false, 1}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_logging ? "logging" : "no logging");
    open_setup(counter_setup("autorun.tvk", 1, [&](KRN_TX_SESSION& s) { s.set_gui_logging(row.m_logging); }));
    select_rows({0});
    QLS_CONTROL::clear_journal();
    action(LMTQ_AUTORUN_ANALYSIS_ACTION)->trigger();
    EXPECT_NE(QLS_CONTROL::get_journal().at(0).m_detail.find("repeat"), std::string::npos);
    int captures = 0;
    std::set<const KRN_DATA_LOG*> shown;
    // The bound makes an autorun that never captures fail at the capture count instead of looping
    // without end.
    for (int i = 0; i < 200 && captures < 2; ++i)
    {
      ASSERT_TRUE(QLS_CONTROL::advance());
      // The cell reads "Offloading acquired data" both while offloading and when the data is
      // ready, so the text alone would count a capture twice. Offloading sends no notice and data
      // ready does, which is why the notices are checked as well.
      if (!handle_statuses().empty() && cell(0) == QStringLiteral("Offloading acquired data") &&
          manager()->get_data_log()->is_data_available(false))
      {
        ++captures;
        shown.insert(manager()->get_data_log());
      }
    }
    EXPECT_EQ(captures, 2);
    EXPECT_EQ(shown.size(), 2u) << "each capture is shown in a log of its own";
    EXPECT_TRUE(manager()->is_instance_acquiring(0));
    action(LMTQ_STOP_ANALYSIS_ACTION)->trigger();
    handle_statuses();
    while (QLS_CONTROL::advance())
      handle_statuses();
    EXPECT_EQ(cell(0), QStringLiteral("Not running"));
    EXPECT_EQ(pane()->get_live_callback_count(), 0);
    // Two captures were counted above: both logs are still there with data logging, and only the
    // newest without it. The run that Stop interrupted adds no log.
    EXPECT_EQ(session()->get_trigger_at(0)->get_data_trigger()->get_num_logs(), row.m_logs);
    EXPECT_TRUE(manager()->get_data_log()->is_data_available(false)) << "the newest capture is shown";
  }
}

// The list file of a run that captured nothing, and what the message window
// says of it.
TEST_F(INSTANCE_TEST, ARunWithoutDataSaysWhyInTheListFileAndTheMessageWindow)
{
  const struct
  {
    const char* m_name;
    bool m_remove_dump;
    // Only the beginning is fixed here. For the missing dump the path is known after the setup is
    // made, and it is appended below.
    std::string m_reason;  // the start of the reason given
  } rows[] = {
      {"stopped before the trigger", false, "the acquisition was stopped before the trigger"},
      {"no dump", true, "no dump at "},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    open_setup(counter_setup("nothing.tvk", 1));
    if (row.m_remove_dump)
    {
      // The dump is removed after the setup was opened and before Run, so the run starts normally
      // and fails only when the data is to be read.
      ASSERT_TRUE(QFile::remove(m_dump));
    }
    select_rows({0});
    wexa_test::sink().clear();
    action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
    if (row.m_remove_dump)
    {
      while (QLS_CONTROL::advance())
        handle_statuses();
      EXPECT_EQ(cell(0), QStringLiteral("Invalid data received"));
    }
    else
    {
      // Until the instance waits for its trigger, then Stop.
      for (int i = 0; i < 20 && cell(0) != QStringLiteral("Waiting for trigger"); ++i)
        step();
      ASSERT_EQ(cell(0), QStringLiteral("Waiting for trigger"));
      action(LMTQ_STOP_ANALYSIS_ACTION)->trigger();
      handle_statuses();
      EXPECT_EQ(cell(0), QStringLiteral("Not running"));
    }
    EXPECT_FALSE(manager()->is_any_instance_acquiring());

    const std::string dump = QFile::encodeName(m_dump).toStdString();
    const std::string reason = row.m_remove_dump ? row.m_reason + dump : row.m_reason;
    // One message: a dump that cannot be read is told in the reader's words,
    // a run that only ended without data by its log's reason.
    const auto& records = wexa_test::sink().records();
    ASSERT_EQ(records.size(), 1u);
    const QString expected = row.m_remove_dump
                                 ? QString::fromStdString("Invalid data received for instance \"auto_trovik_0\": "
                                                          "cannot open " + dump)
                                 : QString::fromStdString("The acquisition of instance \"auto_trovik_0\" captured "
                                                          "no data -- " + reason);
    EXPECT_EQ(records[0].m_number, row.m_remove_dump ? 268141 : 268225);
    // Only the start is compared, as more text may follow the part that is known here.
    EXPECT_TRUE(records[0].m_text.startsWith(expected)) << records[0].m_text.toStdString();

    const QString list = wexa_test::temp_path(QStringLiteral("nothing.txt"));
    QString error;
    ASSERT_TRUE(layout()->get_view()->write_list_file(list, &error)) << error.toStdString();
    const QByteArray text = file_bytes(list);
    EXPECT_TRUE(
        text.startsWith("Signal Legend:\n\nKey        Signal Name\n\n0        = count[0] [failed connection]\n"))
        << text.constData();
    // The leading line break makes sure that the note begins a line of its own. indexOf gives -1
    // when the text is missing, which fails the check for a position above 0.
    const int note = text.indexOf("\nNo data: " + QByteArray::fromStdString(reason));
    EXPECT_GT(note, 0) << text.constData();
    EXPECT_LT(note, text.indexOf("Data Table:")) << "said before the table";
  }
}

TEST_F(INSTANCE_TEST, StopJustAfterTheNaturalEndFreesTheCallbackOnce)
{
  open_setup(counter_setup("race.tvk", 1));
  select_rows({0});
  run_scripted({{12, 0}});
  step();                               // started
  ASSERT_TRUE(QLS_CONTROL::advance());  // the last status, posted but not handled yet
  WEXA_CONTROL_CMD_ELA_INT* sender = nullptr;
  // The stored state still says acquiring: the user can press Stop.
  EXPECT_EQ(manager()->get_acq_state(0), 0x800000);
  EXPECT_TRUE(enabled(LMTQ_STOP_ANALYSIS_ACTION));
  action(LMTQ_STOP_ANALYSIS_ACTION)->trigger();
  // The filter sees each event before the pane does and notes which callback sent it. Returning
  // false passes the event on, so the pane still handles it as usual.
  struct CATCH : QObject
  {
    WEXA_CONTROL_CMD_ELA_INT** m_sender;
    bool eventFilter(QObject*, QEvent* e) override
    {
      if (e->type() == WEXA_UPDATE_STATE_EVENT::TYPE)
        *m_sender = static_cast<WEXA_UPDATE_STATE_EVENT*>(e)->m_sender;
      return false;
    }
  } catcher;
  catcher.m_sender = &sender;
  // The posted status has not been delivered yet, so a filter installed now still sees it. It has
  // to be in place before handle_statuses(), which delivers the event and leads to the callback
  // being freed.
  pane()->installEventFilter(&catcher);
  handle_statuses();
  pane()->removeEventFilter(&catcher);
  EXPECT_EQ(pane()->get_live_callback_count(), 0);
  EXPECT_EQ(cell(0), QStringLiteral("Not running"));
  // A last status reported again for the freed callback is not handled.
  ASSERT_NE(sender, nullptr);
  // The pointer now names a callback that no longer exists; it serves only to build a late event.
  // The pane must drop such an event, since it no longer counts the sender among its live
  // callbacks. The event itself belongs to Qt once it is posted.
  QCoreApplication::postEvent(pane(), new WEXA_UPDATE_STATE_EVENT(WEXA_ACQ_STATE_NOT_RUNNING, sender, nullptr, 0));
  EXPECT_EQ(handle_statuses(), HINTS{});
}

// Entries shift when a power-up view is added or an instance is removed during a run. A status
// must therefore find its instance again each time, and not use the entry the run was started
// with.
TEST_F(INSTANCE_TEST, StatusOfAMovedInstanceLandsOnItsRowAndOfAGoneOneNowhere)
{
  open_setup(counter_setup("moved.tvk", 3));
  select_rows({1});
  run_scripted({{4, 0}, {6, 0}, {12, 0}});
  step();
  step();
  EXPECT_EQ(cell(1), QStringLiteral("Acquiring pre-trigger data"));
  // The first instance gets a power-up trigger: the running one moves to entry 2.
  ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
  refresh();
  // The row stays 1 while the entry goes from 1 to 2, because the new power-up view of the first
  // instance takes entry 1. From here on cells are read by row and states by entry.
  EXPECT_EQ(model()->item(1, 0)->data(WEXA_INSTANCE_WIDGET::ENTRY_ROLE).toInt(), 2);
  EXPECT_EQ(cell(1), QStringLiteral("Acquiring pre-trigger data")) << "a rebuilt list keeps the status";
  EXPECT_EQ(manager()->get_acq_state(2), 0x4000);
  step();
  EXPECT_EQ(cell(1), QStringLiteral("Acquiring post-trigger data"));
  EXPECT_EQ(cell(0), QStringLiteral("Not running"));
  // The state of the running instance is found under its new entry. Entry 1, where it was when the
  // run started, now answers for the power-up view and must not pick up the status.
  EXPECT_EQ(manager()->get_acq_state(2), 0x10000);
  EXPECT_EQ(manager()->get_acq_state(1), 0x40000);

  // The instance goes while it runs: its statuses land nowhere, its callback is freed.
  ASSERT_TRUE(manager()->remove_instance(2));
  refresh();
  ASSERT_EQ(model()->rowCount(), 2);
  // This delivers the scripted ending status. Although no row is left to show it, the end notice
  // is still sent and the callback released, or the JTAG pane would stay locked.
  EXPECT_EQ(step(), (HINTS{0x24040050 | 0x4000020}));
  EXPECT_EQ(cell(0), QStringLiteral("Not running"));
  EXPECT_EQ(cell(1), QStringLiteral("Not running"));
  EXPECT_EQ(pane()->get_live_callback_count(), 0);
}

TEST_F(INSTANCE_TEST, AStatusOfAnInstanceOfAClosedDocumentIsDropped)
{
  open_setup(counter_setup("closed.tvk", 1));
  select_rows({0});
  run_scripted({{4, 0}});
  step();
  step();
  // Another file replaces the document while the first one's instance runs.
  ASSERT_TRUE(open(counter_setup("other.tvk", 1)));
  action(LMTQ_STOP_ANALYSIS_ACTION)->trigger();
  // The run belongs to the document that was replaced, so it is ended through the analyzer itself.
  // handle_statuses() afterwards delivers whatever it posted, and the cell read below is that of
  // the new document.
  QLS_CONTROL::stop_all_and_wait();
  handle_statuses();
  EXPECT_EQ(pane()->get_live_callback_count(), 0);
  EXPECT_EQ(cell(0), QStringLiteral("Not running"));
}

TEST_F(INSTANCE_TEST, ARunReportedFromAWorkerThreadEndsWithItsDataShown)
{
  open_setup(counter_setup("thread.tvk", 2));
  QLS_CONTROL::set_driver(QLS_DRIVER_THREAD);
  select_rows({0, 1});
  action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
  EXPECT_EQ(pane()->get_live_callback_count(), 2);
  QElapsedTimer timer;
  timer.start();
  // The worker thread's statuses reach the pane through the event loop, so waiting without
  // processing events would never bring the count down. The limit of 60 seconds turns a hanging
  // run into a failure at the next assertion.
  while (pane()->get_live_callback_count() > 0 && timer.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(pane()->get_live_callback_count(), 0);
  pump();
  for (int row = 0; row < 2; ++row)
  {
    SCOPED_TRACE(row);
    EXPECT_EQ(cell(row), QStringLiteral("Not running"));
    KRN_DATA_LOG* log = session()->get_log_at(row == 0 ? 0 : 1);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->is_data_available(false));
  }
  EXPECT_FALSE(manager()->is_any_instance_acquiring());
  EXPECT_TRUE(layout()->get_jtag_widget()->get_hardware_combo()->isEnabled());
}

TEST_F(INSTANCE_TEST, AFrameClosedWhileAcquiringStopsAndFreesItsCallbacks)
{
  for (QLS_DRIVER driver : {QLS_DRIVER_MANUAL, QLS_DRIVER_THREAD})
  {
    SCOPED_TRACE(driver);
    // The setup is always opened with the manual driver, also in the second pass, where the thread
    // driver of this test would otherwise be chosen already; the driver under test is set only for
    // the run.
    QLS_CONTROL::set_driver(QLS_DRIVER_MANUAL);
    open_setup(counter_setup("closing.tvk", 1));
    QLS_CONTROL::set_driver(driver);
    select_rows({0});
    run_scripted({{4, 0}});
    // With the manual driver the start is reported only when asked for. The worker thread reports
    // by itself, so there the frame may close at any point of the start.
    if (driver == QLS_DRIVER_MANUAL)
      step();
    // Destroying the frame takes the pane with it while its callback is still in use by the
    // analyzer. No Stop is pressed first, so ending the run is left to the closing itself.
    m_frame.reset();
    // The worker's last status reaches no pane; its callback frees itself.
    QLS_CONTROL::stop_all_and_wait();
    EXPECT_EQ(QLS_CONTROL::get_acquisition_count(), 0);
    // Events still waiting are delivered now, when the pane is gone; one that was still meant for
    // it would show up here.
    pump();
  }
}

TEST_F(INSTANCE_TEST, ReadDataShowsTheMemoryOrSaysItCouldNot)
{
  open_setup(counter_setup("read.tvk", 1));
  select_rows({0});
  ASSERT_TRUE(enabled(LMTQ_READ_DATA_ACTION));
  // Nothing acquired yet: nothing to read.
  action(LMTQ_READ_DATA_ACTION)->trigger();
  EXPECT_EQ(status_line(), QStringLiteral("JTAG communication error"));
  EXPECT_EQ(base_of(pane()->get_status_line()), Qt::yellow);
  EXPECT_EQ(cell(0), QStringLiteral("Not running"));

  action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
  while (QLS_CONTROL::advance())
    handle_statuses();
  // The log of the capture is remembered so that the read below can be told from it. Reading must
  // not overwrite a capture that is already shown.
  KRN_DATA_LOG* captured = manager()->get_data_log();
  action(LMTQ_READ_DATA_ACTION)->trigger();
  // Reading needs no call to advance(): unlike a run, it sends no sequence of statuses, and after
  // the pending events are handled the new log is already the shown one.
  pump();
  ASSERT_NE(manager()->get_data_log(), nullptr);
  EXPECT_NE(manager()->get_data_log(), captured) << "read into a new log";
  EXPECT_TRUE(manager()->get_data_log()->is_data_available(false));
}

TEST_F(INSTANCE_TEST, WhatIsEnabledFollowsSelectionChainAndLockMode)
{
  open_setup(
      counter_setup("enable.tvk", 2, [](KRN_TX_SESSION& s) { ASSERT_TRUE(s.set_power_up_trigger_mode(0, true)); }));
  struct ROW
  {
    const char* m_name;
    // Each pair is a top-level row and whether its power-up row is meant: {0, false} is the first
    // instance and {0, true} its power-up child.
    std::vector<std::pair<int, bool>> m_selection;
    // Rename and status help need a single row, and rename refuses a power-up row. Enable needs a
    // selected instance without a power-up trigger, disable one with it. Duplicate is off when an
    // instance and its own power-up row are both selected, though each of them alone allows it.
    bool m_run, m_rename, m_help, m_delete, m_enable_power_up, m_disable_power_up, m_duplicate;
  } rows[] = {
      {"nothing", {}, false, false, false, false, false, false, false},
      {"instance with power-up", {{0, false}}, true, true, true, true, false, true, true},
      {"its power-up row", {{0, true}}, true, false, true, true, false, true, true},
      {"instance and its power-up row", {{0, false}, {0, true}}, true, false, false, true, false, true, false},
      {"instance without power-up", {{1, false}}, true, true, true, true, true, false, false},
      {"both instances", {{0, false}, {1, false}}, true, false, false, true, true, true, true},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    select(row.m_selection);
    EXPECT_EQ(enabled(LMTQ_RUN_ANALYSIS_ACTION), row.m_run);
    EXPECT_EQ(enabled(LMTQ_AUTORUN_ANALYSIS_ACTION), row.m_run);
    EXPECT_EQ(enabled(LMTQ_READ_DATA_ACTION), row.m_run);
    EXPECT_FALSE(enabled(LMTQ_STOP_ANALYSIS_ACTION));
    EXPECT_EQ(enabled(LMTQ_INSTANCE_RENAME_ACTION), row.m_rename);
    EXPECT_EQ(enabled(LMTQ_INSTANCE_STATUS_HELP_ACTION), row.m_help);
    EXPECT_TRUE(enabled(LMTQ_INSTANCE_ADD_ACTION));
    EXPECT_EQ(enabled(LMTQ_INSTANCE_DELETE_ACTION), row.m_delete);
    EXPECT_EQ(enabled(LMTQ_INSTANCE_ENABLE_POWERUP_ACTION), row.m_enable_power_up);
    EXPECT_EQ(enabled(LMTQ_INSTANCE_DISABLE_POWERUP_ACTION), row.m_disable_power_up);
    EXPECT_EQ(enabled(LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION), row.m_duplicate);
  }

  // Waiting for JTAG, or without JTAG names: no run; a lock mode other than
  // all: no instance edits, acquisitions still.
  select({{1, false}});
  // The status-only notice puts the pane into its waiting state, in which Run and Read Data are
  // off although the selection would allow them. The ordinary refresh below ends that state.
  manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_INSTANCE | WEXA_UPDATE_STATUS_ONLY));
  pump();
  EXPECT_EQ(status_line(), QStringLiteral("Waiting for JTAG"));
  EXPECT_FALSE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
  EXPECT_FALSE(enabled(LMTQ_READ_DATA_ACTION));
  refresh();
  EXPECT_TRUE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
  // A device without hardware, hardware without a device: no acquisition.
  const std::string hardware = session()->get_jtag_chain_name();
  for (const std::pair<const char*, const char*>& names :
       {std::make_pair(DEVICE, ""), std::make_pair("", hardware.c_str())})
  {
    SCOPED_TRACE(std::string("device \"") + names.first + "\", hardware \"" + names.second + "\"");
    session()->set_jtag_device_name(names.first);
    session()->set_jtag_chain_name(names.second);
    refresh();
    EXPECT_FALSE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
    EXPECT_FALSE(enabled(LMTQ_AUTORUN_ANALYSIS_ACTION));
    EXPECT_FALSE(enabled(LMTQ_READ_DATA_ACTION));
  }
  session()->set_jtag_chain_name(hardware.c_str());
  session()->set_jtag_device_name(DEVICE);
  refresh();
  EXPECT_TRUE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
  EXPECT_TRUE(enabled(LMTQ_AUTORUN_ANALYSIS_ACTION));
  EXPECT_TRUE(enabled(LMTQ_READ_DATA_ACTION));
  // A lock mode restricts changes to the set of instances. Run and rename stay enabled, while add,
  // delete and the three power-up commands go off, whatever the selection allows.
  manager()->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
  refresh();
  EXPECT_TRUE(enabled(LMTQ_RUN_ANALYSIS_ACTION));
  EXPECT_TRUE(enabled(LMTQ_INSTANCE_RENAME_ACTION));
  for (LMTQ_ACTION_ENUM id :
       {LMTQ_INSTANCE_ADD_ACTION, LMTQ_INSTANCE_DELETE_ACTION, LMTQ_INSTANCE_ENABLE_POWERUP_ACTION,
        LMTQ_INSTANCE_DISABLE_POWERUP_ACTION, LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION})
    EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(INSTANCE_TEST, OneRequestForAnInstanceAndItsPowerUpRowTogether)
{
  open_setup(
      counter_setup("once.tvk", 1, [](KRN_TX_SESSION& s) { ASSERT_TRUE(s.set_power_up_trigger_mode(0, true)); }));
  program_device();
  // Both rows stand for the same instance. Making a request per selected row would start it twice,
  // so one callback and one journal entry are expected, naming the instance alone.
  select({{0, false}, {0, true}});
  QLS_CONTROL::clear_journal();
  action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
  EXPECT_EQ(pane()->get_live_callback_count(), 1);
  ASSERT_EQ(QLS_CONTROL::get_journal().size(), 1u);
  EXPECT_EQ(QLS_CONTROL::get_journal()[0].m_detail, HARDWARE + std::string(" / ") + DEVICE + ": auto_trovik_0");
}

// ---------------------------------------------------------------- instance commands

TEST_F(INSTANCE_TEST, InstancesAreAddedDeletedAndRenamedThroughThePane)
{
  open_setup(counter_setup("edit.tvk", 1));
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  action(LMTQ_INSTANCE_ADD_ACTION)->trigger();
  // Only the last notice is compared, as the command may send others before it. The list itself is
  // rebuilt when the pending events are handled, hence the pump() before the rows are counted.
  EXPECT_EQ(hints_of(spy).back(), 0x10000070u);
  pump();
  ASSERT_EQ(model()->rowCount(), 2);
  EXPECT_EQ(manager()->get_current_instance_index(), 1);
  EXPECT_EQ(model()->item(1, 0)->icon().cacheKey(), lmtq_get_icon(164).cacheKey());

  // Renaming in place; a name the data library refuses goes back at once.
  model()->item(1, 0)->setText(QStringLiteral("ÿ second"));
  EXPECT_STREQ(session()->get_instance_at(1)->get_name(false), "ÿ second");
  // The answer is registered before the command, since the message is asked while the command
  // runs. The name is refused because the first instance already has it.
  wexa_test::responder().expect(268069, MSG_ANSWER_OK);
  model()->item(1, 0)->setText(QStringLiteral("auto_trovik_0"));
  EXPECT_EQ(model()->item(1, 0)->text(), QStringLiteral("ÿ second"));
  pump();
  EXPECT_EQ(layout()->get_instance_tab_widget()->tabText(1), QStringLiteral("ÿ second"));

  // Deleting asks first; No keeps the instance.
  select_rows({0});
  wexa_test::responder().expect(268067, MSG_ANSWER_NO);
  action(LMTQ_INSTANCE_DELETE_ACTION)->trigger();
  EXPECT_EQ(session()->get_num_instances(), 2);
  wexa_test::responder().expect(268067, MSG_ANSWER_YES);
  // Cleared so that the notice checked next comes from the confirmed deletion and not from adding
  // the instance or from the refused one.
  spy.clear();
  action(LMTQ_INSTANCE_DELETE_ACTION)->trigger();
  EXPECT_EQ(hints_of(spy).back(), 0x10000070u);
  pump();
  EXPECT_EQ(session()->get_num_instances(), 1);
  EXPECT_EQ(model()->item(0, 0)->text(), QStringLiteral("ÿ second"));

  // Not while an acquisition runs.
  select_rows({0});
  run_scripted({{4, 0}});
  step();
  // A running acquisition is reported before the question whether to delete: only message 268018
  // is expected, not 268067, and the instance stays.
  wexa_test::responder().expect(268018, MSG_ANSWER_OK);
  action(LMTQ_INSTANCE_DELETE_ACTION)->trigger();
  EXPECT_EQ(session()->get_num_instances(), 1);
}

TEST_F(INSTANCE_TEST, PowerUpTriggersAreEnabledDisabledAndDuplicated)
{
  open_setup(counter_setup("power.tvk", 2));
  QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
  select_rows({1});
  action(LMTQ_INSTANCE_ENABLE_POWERUP_ACTION)->trigger();
  EXPECT_EQ(hints_of(spy).back(), 0x10000070u);
  pump();
  EXPECT_TRUE(session()->is_power_up_trigger(1));
  ASSERT_EQ(model()->item(1, 0)->rowCount(), 1);

  // Several rows: one hint.
  spy.clear();
  // The selection mixes a power-up row with an instance that has no power-up trigger. The command
  // still works for the one that has it and sends its closing notice once.
  select({{1, true}, {0, false}});
  action(LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION)->trigger();
  EXPECT_EQ(hints_of(spy).back(), 0x2000004Fu);

  spy.clear();
  select({{1, true}});
  action(LMTQ_INSTANCE_DISABLE_POWERUP_ACTION)->trigger();
  EXPECT_EQ(hints_of(spy).back(), 0x10000070u);
  pump();
  EXPECT_FALSE(session()->is_power_up_trigger(1));
  EXPECT_EQ(model()->item(1, 0)->rowCount(), 0);

  // One instance in all: two hints.
  open_setup(
      counter_setup("single.tvk", 1, [](KRN_TX_SESSION& s) { ASSERT_TRUE(s.set_power_up_trigger_mode(0, true)); }));
  QSignalSpy single(manager(), &WEXA_TX_MANAGER::updated);
  select_rows({0});
  action(LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION)->trigger();
  const HINTS hints = hints_of(single);
  // The next line reads the last two notices by index, so the test has to stop here if there are
  // fewer. Notices before those two are not compared.
  ASSERT_GE(hints.size(), 2u);
  EXPECT_EQ((HINTS{hints[hints.size() - 2], hints.back()}), (HINTS{0x20000040, 0x2400000F}));
}

// ---------------------------------------------------------------- status help

TEST_F(INSTANCE_TEST, StatusHelpShowsTheTopicOfTheShownStatus)
{
  open_setup(counter_setup("help.tvk", 1));
  // The help window is not a child of the frame, so it is searched among all top-level windows by
  // object name. Hidden ones are passed over, and without a visible one the text is empty, which
  // fails the checks below.
  auto help_text = []
  {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("tlvq_help_window") && w->isVisible())
        return w->findChild<QLabel*>()->text();
    return QString();
  };
  // The button in the header explains the status line of the pane, while the action below explains
  // the cell of the selected instance. That is why the two give different topics for the same idle
  // document.
  QTest::mouseClick(pane()->get_command_buttons().at(4), Qt::LeftButton);
  EXPECT_TRUE(help_text().endsWith(QLatin1String("(IWEXA_READY_TO_ACQUIRE)"))) << help_text().toStdString();

  select_rows({0});
  action(LMTQ_INSTANCE_STATUS_HELP_ACTION)->trigger();
  EXPECT_TRUE(help_text().endsWith(QLatin1String("(IWEXA_NOT_RUNNING)"))) << help_text().toStdString();
  run_scripted({{2, 3}});
  step();
  step();
  ASSERT_EQ(cell(0), QStringLiteral("Trigger level 2 met"));
  action(LMTQ_INSTANCE_STATUS_HELP_ACTION)->trigger();
  EXPECT_TRUE(help_text().endsWith(QLatin1String("(IWEXA_TRIGGER_LEVEL)"))) << help_text().toStdString();

  // Without the help library the user is told, and the editor goes on.
  thr_drl_set_module_directory(wexa_test::temp_dir());
  wexa_test::responder().expect(268190, MSG_ANSWER_OK);
  QTest::mouseClick(pane()->get_command_buttons().at(4), Qt::LeftButton);
  ASSERT_FALSE(wexa_test::responder().asked().empty());
  EXPECT_TRUE(wexa_test::responder().asked().back().m_text.contains(QLatin1String("libtelvaq.so")));
}

}  // namespace

// The data library's skip flag: a data-ready report for a log that carries
// it stores, shows and sends nothing; the same report for another log does.
TEST_F(INSTANCE_TEST, ADataReadyReportOfALogWithTheSkipFlagIsPassedOver)
{
  open_setup(counter_setup("skip.tvk", 1));
  select_rows({0});
  // The second status is never played: after the start and the first status the run is still
  // going, so the callback is alive and its reports are accepted. Otherwise the event would be
  // dropped for its sender and not for the flag.
  run_scripted({{4, 0}, {6, 0}});
  WEXA_CONTROL_CMD_ELA_INT* sender = nullptr;
  struct CATCH : QObject
  {
    WEXA_CONTROL_CMD_ELA_INT** m_sender;
    bool eventFilter(QObject*, QEvent* e) override
    {
      if (e->type() == WEXA_UPDATE_STATE_EVENT::TYPE)
        *m_sender = static_cast<WEXA_UPDATE_STATE_EVENT*>(e)->m_sender;
      return false;
    }
  } catcher;
  catcher.m_sender = &sender;
  // A real sender is needed, as a report from an unknown callback is ignored in any case. It is
  // taken from the events of the two steps below.
  pane()->installEventFilter(&catcher);
  step();
  step();
  pane()->removeEventFilter(&catcher);
  ASSERT_NE(sender, nullptr);
  ASSERT_EQ(pane()->get_live_callback_count(), 1);
  // State and text are kept from before the skipped report, to show that it leaves both exactly as
  // they were.
  const int state = manager()->get_acq_state(0);
  const QString shown = cell(0);

  KRN_DATA_LOG* skipped = session()->create_new_log(0, false);
  ASSERT_NE(skipped, nullptr);
  skipped->set_skip(true);
  QCoreApplication::postEvent(pane(), new WEXA_UPDATE_STATE_EVENT(WEXA_ACQ_STATE_DATA_READY, sender, skipped, 0));
  EXPECT_EQ(handle_statuses(), HINTS{});
  EXPECT_EQ(manager()->get_acq_state(0), state);
  EXPECT_EQ(cell(0), shown);

  skipped->set_skip(false);
  // A new event is needed, since Qt deletes a posted event after delivering it.
  QCoreApplication::postEvent(pane(), new WEXA_UPDATE_STATE_EVENT(WEXA_ACQ_STATE_DATA_READY, sender, skipped, 0));
  EXPECT_NE(handle_statuses(), HINTS{});
  EXPECT_EQ(manager()->get_acq_state(0), static_cast<int>(WEXA_ACQ_STATE_DATA_READY));
}
