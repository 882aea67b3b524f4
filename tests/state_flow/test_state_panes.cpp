// The panes of the state-based trigger flow page: the state pane's editors
// and check result, the diagram's transitions, reachability, current state
// and drawing, and the resources pane's tables and controls.
#include "flow_fixture.h"

#include "state_flow/wexa_diagram_widget.h"
#include "state_flow/wexa_resources_widget.h"
#include "state_flow/wexa_state_list_widget.h"
#include "state_flow/wexa_state_text_edit.h"
#include "state_flow/wexa_state_widget.h"
#include "state_flow/wexa_syntax_highlighter.h"
#include "state_flow/wexa_tree_widget.h"
#include "widgets/wexa_enum.h"
#include "widgets/wexa_pane_layout.h"

#include <fevlan/fvn_types.h>
#include <kernov/krn_data_log.h>
#include <lumtor/lmtq_style.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <ostream>

// Runs the state, diagram and resources panes against a flow document and compares what they show
// with what the manager holds. The usual path is: make the resources, change texts or settings
// through the manager, pump the event queue, then read the widgets; edits made in a widget are
// read back through the manager. Timers are fired by calling on_timer directly, and value dialogs
// are replaced by lambdas, so nothing waits for a user or a clock. The arc geometry and the
// tables' range rules are tested without a document.
inline void PrintTo(const QColor& color, std::ostream* os) { *os << color.name().toStdString(); }
inline void PrintTo(const QRect& r, std::ostream* os)
{
  *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << "," << p.y() << ")"; }

namespace
{

// Three rounds, because handling one event may post the next. Widgets given to deleteLater survive
// this, since Qt leaves deferred deletes to a real event loop; tests that need them gone send
// QEvent::DeferredDelete by type.
void pump()
{
  for (int i = 0; i < 3; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The least a pane needs from its surroundings: it hands out the manager and answers the rest with
// null, false or nothing.
class PANE_LAYOUT : public WEXA_PANE_LAYOUT
{
public:
  explicit PANE_LAYOUT(WEXA_TX_MANAGER* manager) : m_manager(manager) {}
  WEXA_TX_MANAGER* get_tx_manager() const override { return m_manager; }
  WEXA_FRAME_WND* get_frame_wnd() const override { return nullptr; }
  bool get_device_flag(int) const override { return false; }
  void on_jtag_widget_resized() override {}
  // Borrowed, not owned. The fixture drops the layout before its base class tears down, so the
  // pointer does not outlive the manager.
  WEXA_TX_MANAGER* m_manager;
};

class STATE_PANES : public FLOW_DOCUMENT_TEST
{
protected:
  void SetUp() override
  {
    FLOW_DOCUMENT_TEST::SetUp();
    // After the base set-up, because the layout stores the pointer that manager() returns at this
    // moment.
    m_layout = std::make_unique<PANE_LAYOUT>(manager());
  }
  void TearDown() override
  {
    // In reverse order of SetUp: the layout still points to the manager here.
    m_layout.reset();
    FLOW_DOCUMENT_TEST::TearDown();
  }
  // Picks the editors' captions out of the pane's labels. The "State Machine:" label begins like a
  // caption and so is excluded by name; "All States:" does not begin with "State " and is let in
  // by name.
  QStringList labels_of(QWidget* pane) const
  {
    QStringList out;
    for (const QLabel* label : pane->findChildren<QLabel*>())
      if ((label->text().startsWith(QLatin1String("State ")) && label->text() != QLatin1String("State Machine:")) ||
          label->text() == QLatin1String("All States:"))
        out << label->text();
    return out;
  }
  std::unique_ptr<PANE_LAYOUT> m_layout;
};

// ---------------------------------------------------------------- the state pane

TEST_F(STATE_PANES, the_state_pane_shows_one_editor_per_state_or_the_whole_text_and_rebuilds_on_reset_only)
{
  // The counts are, in order, conditions, counters, flags and states: one condition and three
  // states here.
  make_resources(1, 0, 0, 3);
  // States are indexed from 0 in the manager and numbered from 1 in the captions, so index 1 is
  // "State 2: ST2".
  manager()->set_state_text(1, "goto ST3;");
  pump();
  WEXA_STATE_WIDGET pane(nullptr, 0, m_layout.get());
  EXPECT_EQ(labels_of(&pane), (QStringList{"State 1: ST1", "State 2: ST2", "State 3: ST3"}));
  QList<WEXA_STATE_TEXT_EDIT*> editors = pane.get_editors();
  ASSERT_EQ(editors.size(), 3);
  EXPECT_EQ(editors[1]->toPlainText(), QStringLiteral("goto ST3;"));
  EXPECT_EQ(editors[0]->toPlainText(), QString()) << "no body stored";

  // Typing goes to the state's body; values leave the editors in place.
  QPointer<WEXA_STATE_TEXT_EDIT> second(editors[1]);
  // A cursor that has not been moved stands at the start, so the word goes in front of "goto
  // ST3;".
  editors[1]->textCursor().insertText(QStringLiteral("trigger; "));
  QString body;
  manager()->get_state_text(1, &body, 0);
  EXPECT_EQ(body, QStringLiteral("trigger; goto ST3;"));
  pump();
  // The same widget and not merely an equal one: a rebuild after each keystroke would lose the
  // user's cursor and focus.
  EXPECT_EQ(pane.get_editors().value(1), second.data());
  EXPECT_TRUE(pane.get_timer().isActive());

  // The display mode rebuilds them: one editor for the whole text.
  manager()->set_state_display_mode(true);
  pump();
  EXPECT_EQ(labels_of(&pane), QStringList{"All States:"});
  ASSERT_EQ(pane.get_editors().size(), 1);
  QString whole;
  manager()->get_unified_state_text(&whole, 0);
  // remove() changes the local copy in place. The manager's text can carry carriage returns, while
  // a text edit gives back line feeds, so the two compare equal once the returns are gone.
  EXPECT_EQ(pane.get_editors()[0]->toPlainText(), whole.remove(QLatin1Char('\r'))) << "line feeds only in the editor";
  // -1 stands for the text of all the states, where an ordinary editor has its state's index.
  EXPECT_EQ(pane.get_editors()[0]->get_state(), -1);
  // The replaced editors were waiting for deferred deletion, which pump() does not carry out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(second) << "the old editors go";
  pane.get_editors()[0]->textCursor().insertText(QStringLiteral(" "));
  // Read again, since the copy above has lost its carriage returns and predates the edit.
  manager()->get_unified_state_text(&whole, 0);
  EXPECT_TRUE(whole.startsWith(QStringLiteral(" state ST1:")));
  EXPECT_EQ(manager()->get_state_display_mode(), true);
}

TEST_F(STATE_PANES, the_check_result_names_the_state_and_line_or_the_line_of_the_whole_text)
{
  make_resources(1, 0, 0, 2);
  manager()->set_state_text(1, "\n\n  goto ST9;");
  pump();
  WEXA_STATE_WIDGET pane(nullptr, 0, m_layout.get());
  // Runs the check at once in place of waiting for the pause to end.
  pane.on_timer();
  // The line as the state's editor shows it, after its two blank lines.
  EXPECT_EQ(pane.get_error_label()->text(),
            QStringLiteral("\"goto\" names no state of the flow: \"ST9\" (State 2, line 3)"));
  manager()->set_state_display_mode(true);
  pump();
  pane.on_timer();
  // state ST1: / trigger; / (empty) / state ST2: / goto ST9;
  EXPECT_EQ(pane.get_error_label()->text(), QStringLiteral("\"goto\" names no state of the flow: \"ST9\" (line 5)"));
  EXPECT_EQ(pane.get_error_label()->palette().color(QPalette::WindowText), QColor(Qt::red));
  // Both states exist and each goto names one of them, so the next check must also clear the old
  // message.
  manager()->set_unified_state_text("state ST1: goto ST2;\nstate ST2: trigger;");
  pump();
  EXPECT_TRUE(pane.get_timer().isActive());
  // Milliseconds: the check waits half a second after a change.
  EXPECT_EQ(pane.get_timer().interval(), 500);
  pane.on_timer();
  EXPECT_EQ(pane.get_error_label()->text(), QString());
}

TEST_F(STATE_PANES, an_editor_whose_click_brings_a_rebuild_outlives_the_click)
{
  make_resources(1, 1, 0, 2);
  manager()->set_state_text(0, "if (c1 > 5) trigger;");
  pump();
  WEXA_STATE_WIDGET pane(nullptr, 0, m_layout.get());
  pane.resize(600, 600);
  pane.show();
  WEXA_STATE_TEXT_EDIT* editor = pane.get_editors().value(0);
  ASSERT_NE(editor, nullptr);
  QPointer<WEXA_STATE_TEXT_EDIT> watched(editor);
  // The lambda takes the place of the modal dialog and runs inside the editor's mouse handler,
  // which is what makes deleting the editor at this point dangerous.
  editor->set_value_dialog(
      [&](QWidget*, QString* binary)
      {
        // Another window changes the number of states while the dialog runs.
        manager()->set_state_count(3);
        pump();
        EXPECT_EQ(pane.get_editors().size(), 3);
        // Already replaced in the pane, but its click handler has yet to return, so the object
        // must still exist.
        EXPECT_TRUE(watched);
        *binary = QStringLiteral("1100");
        // Accepted, with binary 1100, or 12. The body must nevertheless keep its 5, as the clicked
        // editor no longer belongs to the pane.
        return true;
      });
  QTextCursor cursor = editor->textCursor();
  // Position 9 is the "5" in "if (c1 > 5) trigger;".
  cursor.setPosition(9);
  // cursorRect gives the thin caret before the character; two pixels to the right puts the click
  // on the character itself.
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, editor->cursorRect(cursor).center() + QPoint(2, 0));
  ASSERT_TRUE(watched);
  // With the click over, the deletion that was put off may take place.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(watched);
  QString body;
  manager()->get_state_text(0, &body, 0);
  EXPECT_EQ(body, QStringLiteral("if (c1 > 5) trigger;")) << "the old editor's value goes nowhere";
}

// ---------------------------------------------------------------- the diagram

QString targets_of(WEXA_STATE_LIST_WIDGET* list, int row)
{
  // Joins the names in the order of the transitions, so that both duplicates and order show in the
  // compared text.
  QStringList out;
  for (const WEXA_STATE* target : list->get_state(row)->m_transitions)
    out << target->m_item->text();
  return out.join(QLatin1Char(','));
}

TEST_F(STATE_PANES, the_diagram_finds_each_states_gotos_and_marks_what_the_start_does_not_reach)
{
  // Four states make five rows, because the start has row 0 of its own; state n of the manager is
  // therefore at row n + 1.
  make_resources(1, 0, 0, 4);
  manager()->set_state_text(0, "if (condition1) goto ST2; else goto ST2;");  // duplicates kept
  manager()->set_state_text(1, "begin goto ST2; end");                        // to itself
  manager()->set_state_text(2, "goto ST1;");                                  // nothing goes to ST3
  manager()->set_state_text(3, "goto NOWHERE;");
  pump();
  WEXA_DIAGRAM_WIDGET diagram(nullptr, 0, m_layout.get());
  WEXA_STATE_LIST_WIDGET* list = diagram.get_state_list();
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Start"));
  // The start has no text to search: its one transition leads to the first state.
  EXPECT_EQ(targets_of(list, 0), QStringLiteral("ST1"));
  EXPECT_EQ(targets_of(list, 1), QStringLiteral("ST2,ST2"));
  EXPECT_EQ(targets_of(list, 2), QStringLiteral("ST2"));
  EXPECT_EQ(targets_of(list, 3), QStringLiteral("ST1"));
  // A goto to an unknown name gives no transition, and no error either.
  EXPECT_EQ(targets_of(list, 4), QString());
  // Followed from the start: Start to ST1, ST1 to ST2, ST2 to itself. ST3 has a goto of its own,
  // but reachability follows arrows forward and none arrives there; nor does any at ST4.
  const bool reachable[] = {true, true, true, false, false};
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(list->get_state(row)->m_reachable, reachable[row]) << row;
  EXPECT_EQ(diagram.get_state_count_combo()->currentText(), QStringLiteral("4"));

  // The number of states from the combo; 1 leaves the start and one state.
  diagram.get_state_count_combo()->setCurrentIndex(0);
  pump();
  // The combo's entries run from 1 to 20, so index 0 asks for one state.
  EXPECT_EQ(manager()->get_state_count(), 1);
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(diagram.get_state_count_combo()->count(), 20);
  EXPECT_EQ(diagram.get_state_count_combo()->itemText(19), QStringLiteral("20"));
}

TEST(STATE_DIAGRAM, a_transitions_arc_and_arrowhead)
{
  // Down from y 100 to 200 between x 10 and 59: d = 194 - 106 = 88.
  WEXA_TRANSITION_GEOMETRY g = WEXA_STATE::transition_geometry(100, 200, 10, 59);
  // The diameter is 88, so the radius is 44. The centre lies 6 pixels right of the box edge, at
  // 65, which gives a left side of 21 and a right side of 109; a QRect's right is x + width - 1,
  // hence the width of 89.
  EXPECT_EQ(g.m_arc, QRect(59 - 44 + 6, 106, 89, 89));
  EXPECT_EQ(g.m_start_angle, 270);
  // In degrees: from six o'clock counter-clockwise through the right side to twelve o'clock, so
  // the curve bulges away from the boxes.
  EXPECT_EQ(g.m_span_angle, 180);
  const int cx = (21 + 109) / 2;
  // The tip is at the arc's lowest point (65, 194), with the other two corners to its right, on
  // the side the curve comes from.
  EXPECT_EQ(g.m_arrow, (QVector<QPoint>{{cx, 194}, {cx + 5, 192}, {cx + 5, 198}}));
  // Up from 200 to 100: to the left.
  g = WEXA_STATE::transition_geometry(200, 100, 10, 59);
  // The mirror image, 6 pixels left of the edge at 10: the centre is at 4, the left side at -40
  // and the right side at 48.
  EXPECT_EQ(g.m_arc, QRect(10 - 44 - 6, 106, 89, 89));
  // The sign turns the sweep clockwise, so that upward arcs keep to the left and do not cross the
  // downward ones.
  EXPECT_EQ(g.m_span_angle, -180);
  const int ux = (-40 + 48) / 2;
  EXPECT_EQ(g.m_arrow, (QVector<QPoint>{{ux, 106}, {ux - 5, 103}, {ux - 5, 109}}));
  // Its own: a loop under the box (20 pixels centred on 100: rows 91 to 110),
  // the arrow at its left end.
  g = WEXA_STATE::transition_geometry(100, 100, 10, 59);
  // Inset 6 pixels from both box edges, 16 to 53. Its middle is near row 115, below the box's last
  // row 110, so the drawn lower half is clear of the box.
  EXPECT_EQ(g.m_arc, QRect(QPoint(16, 96), QPoint(53, 135)));
  EXPECT_EQ(g.m_start_angle, 0);
  // From three o'clock clockwise through the bottom to nine o'clock, which is where the arrow
  // sits.
  EXPECT_EQ(g.m_span_angle, -180);
  // The tip is above the two other corners, so the arrow points up into the box.
  EXPECT_EQ(g.m_arrow, (QVector<QPoint>{{16, 115}, {13, 120}, {19, 120}}));
}

TEST_F(STATE_PANES, the_diagram_draws_reachable_and_unreachable_boxes_and_frames_the_current_state)
{
  make_resources(1, 0, 0, 3);
  manager()->set_state_text(0, "goto ST2;");
  manager()->set_state_text(1, "goto ST2;");
  pump();
  KRN_DATA_LOG* log = manager()->get_tx_session()->create_new_log(0);
  ASSERT_NE(log, nullptr);
  // Flags, counters, then the state as an index from 0: value 1 is ST2, at row 2 of the diagram.
  log->set_flow_values({}, {}, 1);
  manager()->set_instance(0);
  WEXA_DIAGRAM_WIDGET diagram(nullptr, 0, m_layout.get());
  diagram.resize(354, 500);
  diagram.show();
  EXPECT_EQ(diagram.get_current_state_edit()->text(), QStringLiteral("State 2: ST2"));
  WEXA_STATE_LIST_WIDGET* list = diagram.get_state_list();
  EXPECT_TRUE(list->get_state(2)->m_current);
  EXPECT_FALSE(list->get_state(1)->m_current);
  const QImage image = list->viewport()->grab().toImage();
  // The box's left edge, halfway down: the state's pen; ST3 is not reached.
  auto edge = [&](int row)
  {
    const WEXA_STATE* state = list->get_state(row);
    // Halfway down the left edge the pixel belongs to the outline and not to the text inside the
    // box.
    return image.pixelColor(state->get_left(), state->get_center_y());
  };
  const QColor reachable = LMTQ_PEN(18).get_pen().color();
  const QColor unreachable = LMTQ_PEN(27).get_pen().color();
  // Were the two pens alike, the colour checks below would pass whatever was drawn.
  ASSERT_NE(reachable, unreachable);
  EXPECT_EQ(edge(1), reachable);
  EXPECT_EQ(edge(3), unreachable);
  EXPECT_EQ(list->get_state(3)->get_color(), unreachable);
  // The current state's frame, 2 pixels out from its box.
  const WEXA_STATE* current = list->get_state(2);
  EXPECT_EQ(image.pixelColor(current->get_left() - 2, current->get_center_y()), QColor(Qt::darkYellow));
  // The same spot beside another box, to show that the frame belongs to the current state alone.
  EXPECT_NE(image.pixelColor(list->get_state(1)->get_left() - 2, list->get_state(1)->get_center_y()),
            QColor(Qt::darkYellow));

  // A state value past the states, or none: no current state.
  log->set_flow_values({}, {}, 7);
  // A new value in the log does not reach the pane by itself here; the view update makes it read
  // the log again.
  diagram.on_update(nullptr, WEXA_UPDATE_VIEW);
  EXPECT_EQ(diagram.get_current_state_edit()->text(), QString());
  log->set_flow_values({}, {}, -1);
  diagram.on_update(nullptr, WEXA_UPDATE_VIEW);
  EXPECT_EQ(diagram.get_current_state_edit()->text(), QString());
  // Starts at 1 to pass over the start's row.
  for (int row = 1; row < list->count(); ++row)
    EXPECT_FALSE(list->get_state(row)->m_current);
}

TEST_F(STATE_PANES, the_panes_controls_follow_the_lock_the_power_up_view_and_the_acquisition)
{
  const struct
  {
    const char* m_name;
    bool m_lock, m_power_up, m_acquiring;
    // Whether the controls can be used; any one of the three conditions is enough to disable them.
    bool m_enabled;
  } rows[] = {
      {"idle", false, false, false, true},
      {"locked", true, false, false, false},
      {"power-up view", false, true, false, false},
      {"acquiring", false, false, true, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // A fresh document for each row, so that a lock or an acquisition of one row does not carry
    // over into the next. The pair keeps the framework's own SetUp and TearDown balanced.
    TearDown();
    SetUp();
    make_resources(1, 1, 1, 2);
    if (row.m_power_up)
    {
      ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
      // Enabling the power-up trigger does not show it; selecting instance 1 does.
      manager()->set_instance(1);
    }
    if (row.m_lock)
      manager()->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
    if (row.m_acquiring)
      manager()->set_instance_acq_state(manager()->get_current_instance_index(), WEXA_ACQ_STATE_WAITING_FOR_TRIGGER);
    pump();
    // With -1 the panes follow the manager's current instance, which the power-up row has changed.
    WEXA_DIAGRAM_WIDGET diagram(nullptr, -1, m_layout.get());
    WEXA_RESOURCES_WIDGET resources(nullptr, -1, m_layout.get());
    EXPECT_EQ(diagram.get_state_count_combo()->isEnabled(), row.m_enabled);
    EXPECT_EQ(resources.get_flag_combo()->isEnabled(), row.m_enabled);
    EXPECT_EQ(resources.get_counter_combo()->isEnabled(), row.m_enabled);
    EXPECT_EQ(resources.get_flag_list()->isEnabled(), row.m_enabled);
    EXPECT_EQ(resources.get_counter_list()->isEnabled(), row.m_enabled);
    // The four options are single bits, and each box is looked up by its bit.
    for (int option : {1, 2, 4, 8})
      EXPECT_EQ(resources.get_check_box(option)->isEnabled(), row.m_enabled) << option;
  }
}

// ---------------------------------------------------------------- the resources pane

TEST(STATE_RESOURCES, the_tables_bring_each_typed_value_into_range_and_report_it_once)
{
  // One typed text is tried against three ranges. Text that is no number counts as 0 and is then
  // raised to the minimum, so "a" gives width 1. A number too long even for 64 bits must still end
  // at the maximum and not be taken for unreadable text.
  const struct
  {
    const char* m_text;
    const char* m_flag;     // flags, initial value 0..1
    const char* m_width;    // counters, width 1..32
    const char* m_initial;  // counters, initial value 0..4294967295
  } rows[] = {
      {"7", "1", "7", "7"},
      {"a", "0", "1", "0"},
      {"0", "0", "1", "0"},
      {"40", "1", "32", "40"},
      {"4294967295", "1", "32", "4294967295"},
      {"-1", "0", "1", "0"},
      {"5000000000", "1", "32", "4294967295"},
      {"99999999999999999999999", "1", "32", "4294967295"},
      {"", "0", "1", "0"},
      {" 8", "1", "8", "8"},
  };
  // The arguments are the lowest and highest value of column one and the highest of column two;
  // the flags' table has no editable second value, hence the 0.
  WEXA_TREE_WIDGET flags(0, 1, 0);
  flags.setColumnCount(3);
  WEXA_TREE_WIDGET counters(1, 32, 4294967295u);
  counters.setColumnCount(4);
  auto* flag = new QTreeWidgetItem(&flags, QStringList{"f1", "0", ""});
  auto* counter = new QTreeWidgetItem(&counters, QStringList{"c1", "32", "0", ""});
  new QTreeWidgetItem(&counters, QStringList{"c2", "32", "0", ""});
  // The spies are attached after the rows are filled, so they do not count the set-up.
  QSignalSpy flag_values(&flags, &WEXA_TREE_WIDGET::column_one_changed);
  QSignalSpy widths(&counters, &WEXA_TREE_WIDGET::column_one_changed);
  QSignalSpy initials(&counters, &WEXA_TREE_WIDGET::column_two_changed);
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    // From a text of its own, so that every row is a change.
    for (QTreeWidget* table : {static_cast<QTreeWidget*>(&flags), static_cast<QTreeWidget*>(&counters)})
      table->blockSignals(true);
    // With signals on, "x" would itself be corrected and reported. It is needed because setting an
    // item to the text it already has raises no change, which would leave the "0" rows untested.
    flag->setText(1, QStringLiteral("x"));
    counter->setText(1, QStringLiteral("x"));
    counter->setText(2, QStringLiteral("x"));
    for (QTreeWidget* table : {static_cast<QTreeWidget*>(&flags), static_cast<QTreeWidget*>(&counters)})
      table->blockSignals(false);
    flag_values.clear();
    widths.clear();
    initials.clear();
    flag->setText(1, QString::fromUtf8(row.m_text));
    counter->setText(1, QString::fromUtf8(row.m_text));
    counter->setText(2, QString::fromUtf8(row.m_text));
    EXPECT_EQ(flag->text(1), QString::fromUtf8(row.m_flag));
    EXPECT_EQ(counter->text(1), QString::fromUtf8(row.m_width));
    EXPECT_EQ(counter->text(2), QString::fromUtf8(row.m_initial));
    ASSERT_EQ(flag_values.count(), 1) << "once, not again for the written-back text";
    ASSERT_EQ(widths.count(), 1);
    ASSERT_EQ(initials.count(), 1);
    // The signal carries the row first and the corrected value second.
    EXPECT_EQ(flag_values[0][0].toInt(), 0);
    EXPECT_EQ(QString::number(flag_values[0][1].toInt()), QString::fromUtf8(row.m_flag));
    EXPECT_EQ(QString::number(widths[0][1].toInt()), QString::fromUtf8(row.m_width));
    // Read as unsigned: 4294967295 does not fit a signed 32-bit integer.
    EXPECT_EQ(QString::number(initials[0][1].toUInt()), QString::fromUtf8(row.m_initial));
  }
  // Names and current values are not edits; a row's own cap holds.
  flag_values.clear();
  flag->setText(0, QStringLiteral("renamed"));
  flag->setText(2, QStringLiteral("1"));
  EXPECT_EQ(flag_values.count(), 0);
  // The cap applies to row 1 alone and lies below the table's own limit, so 300 becomes 255 there.
  counters.set_column_two_row_max(1, 255);
  counters.topLevelItem(1)->setText(2, QStringLiteral("300"));
  EXPECT_EQ(counters.topLevelItem(1)->text(2), QStringLiteral("255"));
  EXPECT_FALSE(counters.is_editable_column(0));
  EXPECT_TRUE(counters.is_editable_column(2));
  EXPECT_FALSE(counters.is_editable_column(3));
}

TEST_F(STATE_PANES, the_resources_pane_shows_the_values_and_writes_through_the_manager)
{
  make_resources(1, 2, 3, 1);
  ASSERT_TRUE(trigger()->set_counter(1, nullptr, nullptr, nullptr));
  KRN_DATA_LOG* log = manager()->get_tx_session()->create_new_log(0);
  ASSERT_NE(log, nullptr);
  // 4000000000 is above the signed maximum 2147483647 and would show as -294967296 if read as an
  // int.
  log->set_flow_values({1, 0}, {4000000000u, 3}, 0);  // two flags of three
  manager()->set_instance(0);
  WEXA_RESOURCES_WIDGET pane(nullptr, 0, m_layout.get());
  WEXA_TREE_WIDGET* flags = pane.get_flag_list();
  ASSERT_EQ(flags->topLevelItemCount(), 3);
  EXPECT_EQ(flags->topLevelItem(0)->text(0), QStringLiteral("f1"));
  EXPECT_EQ(flags->topLevelItem(0)->text(2), QStringLiteral("1"));
  EXPECT_EQ(flags->topLevelItem(1)->text(2), QStringLiteral("0"));
  EXPECT_EQ(flags->topLevelItem(2)->text(2), QString()) << "the log holds no third flag";
  WEXA_TREE_WIDGET* counters = pane.get_counter_list();
  ASSERT_EQ(counters->topLevelItemCount(), 2);
  EXPECT_EQ(counters->topLevelItem(0)->text(1), QStringLiteral("32"));
  EXPECT_EQ(counters->topLevelItem(0)->text(3), QStringLiteral("4000000000")) << "unsigned";
  EXPECT_EQ(pane.get_flag_combo()->currentText(), QStringLiteral("3"));
  EXPECT_EQ(pane.get_counter_combo()->currentText(), QStringLiteral("2"));

  // Edits: one undo step each.
  flags->topLevelItem(1)->setText(1, QStringLiteral("7"));
  int initial = -1;
  // The typed 7 has been brought down to 1 before it reaches the manager.
  manager()->get_flag_name(1, 0, &initial);
  EXPECT_EQ(initial, 1);
  // Width 8 lowers the row's cap for the initial value to 2^8 - 1 = 255, which the 300 on the next
  // line runs into.
  counters->topLevelItem(0)->setText(1, QStringLiteral("8"));
  counters->topLevelItem(0)->setText(2, QStringLiteral("300"));
  int width = 0;
  unsigned counter_initial = 0;
  manager()->get_counter_name(0, 0, &width, &counter_initial);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(counter_initial, 255u);
  EXPECT_EQ(counters->topLevelItem(0)->text(2), QStringLiteral("255")) << "within the new width";
  // Takes back the initial value, the latest edit, and leaves the width that was set before it.
  manager()->on_edit_undo();
  manager()->get_counter_name(0, 0, &width, &counter_initial);
  EXPECT_EQ(counter_initial, 0u);
  EXPECT_EQ(width, 8) << "one step undone";

  // "Comparison values" makes numbers clickable while changes are limited.
  pane.get_check_box(FVN_FLOW_CONFIG_COMPARISON_VALUES)->setChecked(true);
  EXPECT_TRUE(manager()->is_configurable(FVN_FLOW_CONFIG_COMPARISON_VALUES, 0));
  // The option is ticked first, because a lock disables the check boxes.
  manager()->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
  QTextDocument document;
  WEXA_SYNTAX_HIGHLIGHTER highlighter(&document, manager(), 0);
  document.setPlainText(QStringLiteral("if (c1 > 5) trigger;"));
  highlighter.rehighlight();
  bool underlined = false;
  // Looks for a run that begins exactly at the "5", position 9, and carries the underline that
  // marks it clickable.
  for (const QTextLayout::FormatRange& range : document.firstBlock().layout()->formats())
    underlined = underlined || (range.start == 9 && range.format.underlineStyle() == QTextCharFormat::SingleUnderline);
  EXPECT_TRUE(underlined);
}

}  // namespace
