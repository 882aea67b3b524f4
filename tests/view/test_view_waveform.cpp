// The waveform column of the view in a frame, on a setup with a capture:
// what a paint shows at sampled pixels, the time-bar commands and their
// persistence, the zoom commands, time units, transitions and Find Bus
// Value, with the dialogs scripted.
#include "view_fixture.h"

#include "view/wexa_view_dialogs.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <lumtor/lmtq_style.h>

#include <QImage>
#include <QPainter>

#include <deque>
#include <string>

namespace
{

// Dialog answers, first in first out; a dialog without an answer left is cancelled.
class SCRIPTED_DIALOGS : public WEXA_VIEW_DIALOGS
{
public:
  // One scripted reply to insert_time_bar. With m_accept false the entry is used up as a cancel,
  // and its other two fields are not read.
  struct INSERT
  {
    bool m_accept;
    int m_offset;
    bool m_make_master;
  };
  std::deque<INSERT> m_inserts;
  std::deque<int> m_times;  // insert by time: the offset the dialog makes of the time typed
  std::deque<std::pair<double, QString>> m_units;
  std::deque<std::pair<QString, bool>> m_finds;  // typed binary values and directions
  // Both insert dialogs write these limits, and insert_time_bar also writes m_offered_master,
  // before the answer is decided, so a cancelled dialog still leaves what the view offered. They
  // hold the last call's values, so check them before the next insert command.
  int m_insert_min = 0, m_insert_max = 0;
  bool m_offered_master = false;

  bool insert_time_bar(QWidget*, int min_offset, int max_offset, bool* make_master, int* offset) override
  {
    m_insert_min = min_offset;
    m_insert_max = max_offset;
    // make_master carries the view's proposal in and the answer out, so the proposal must be
    // recorded before the answer overwrites it.
    m_offered_master = *make_master;
    // An empty queue and a refusing entry both cancel, but just the entry is popped, which lets a
    // script place a cancel between two answers: accept, refuse, accept serves three calls in
    // turn. On a cancel the outputs stay as the view set them.
    if (m_inserts.empty() || !m_inserts.front().m_accept)
    {
      if (!m_inserts.empty())
        m_inserts.pop_front();
      return false;
    }
    *offset = m_inserts.front().m_offset;
    *make_master = m_inserts.front().m_make_master;
    m_inserts.pop_front();
    return true;
  }
  // The make-master pointer has no name here and keeps the view's proposal. The answer is an
  // offset in samples from the trigger, not a time.
  bool insert_time_bar_at_time(QWidget*, int min_offset, int max_offset, const QString& unit, double period, bool*,
                               int* offset) override
  {
    m_insert_min = min_offset;
    m_insert_max = max_offset;
    m_unit = unit;
    m_period = period;
    if (m_times.empty())
      return false;
    *offset = m_times.front();
    m_times.pop_front();
    return true;
  }
  QString m_unit;
  double m_period = 0;
  bool edit_time_units(QWidget*, double* period, QString* unit) override
  {
    if (m_units.empty())
      return false;
    *period = m_units.front().first;
    *unit = m_units.front().second;
    m_units.pop_front();
    return true;
  }
  // Each scripted search runs through the owner before the dialog returns, so the time bar has
  // already moved when on_find_bus_value gets control back. The last value is handed back as the
  // current one, and the queue is cleared after that value has been read.
  void find_bus_value(WEXA_VIEW* owner, int, int* radix, QString* value) override
  {
    for (const auto& find : m_finds)
      owner->find_bus_value(find.first, find.second);
    *radix = KRN_GTYPE_BINARY;
    *value = m_finds.empty() ? QString() : m_finds.back().first;
    m_finds.clear();
  }
};

// The capture of the small setup: data bits 0 enable, 1 count[2], 2 count[1],
// 3 count[0]; count counts up from 0 every sample, enable rises at 10. The
// Data page's list groups count[2..0] into the bus count (row 1) as well.
// With flipped_lsb the log holds count[0] inverted.
void add_capture(KRN_TX_SESSION& session, int depth, bool flipped_lsb = false)
{
  // Grouping puts the bus at row 1 and its members at rows 2, 3 and 4, so count[0] is row 4. The
  // bus must be expanded for the member rows to be listed.
  KRN_TX_SIGNAL_SET* signals = session.get_signal_set_at(0);
  ASSERT_TRUE(signals->group_node(1, 3, 0));
  ASSERT_TRUE(signals->set_group_node_name(1, "count"));
  if (!signals->is_node_expanded(1))
  {
    ASSERT_TRUE(signals->toggle_node(1));
  }
  KRN_DATA_LOG* log = session.create_new_log(0);
  ASSERT_NE(log, nullptr);
  // The log needs its size before the writer fills it: four channels, one for each data bit
  // written below.
  ASSERT_TRUE(log->allocate(4, depth));
  KRN_DATA_LOG_WRITER writer(log);
  for (int b = 0; b < 4; ++b)
    writer.set_connection_status(b, 1);
  for (int s = 0; s < depth; ++s)
  {
    writer.set_bit(0, s, s >= 10);
    writer.set_bit(1, s, (s >> 2) & 1);
    writer.set_bit(2, s, (s >> 1) & 1);
    // Comparing with the flag inverts the bit when the flag is set: sample 5 has low bit 1 and
    // stores 0, sample 4 stores 1. Without the flag they store 1 and 0.
    writer.set_bit(3, s, (s & 1) != static_cast<int>(flipped_lsb));
  }
  log->set_data_trigger_position(depth / 2);
  log->set_data_available(true);
  log->set_global_temp(false);
}

class VIEW_WAVEFORM_TEST : public VIEW_TEST
{
protected:
  // The registered dialogs are a member of this fixture, so the pointer is withdrawn while the
  // object still exists, and before the base class tears down its own part.
  void TearDown() override
  {
    wexa_set_view_dialogs(nullptr);
    VIEW_TEST::TearDown();
  }
  // An edit replaces add_capture instead of following it, so a caller that passes one must add the
  // capture itself. The scripted dialogs are installed once the setup is open.
  WEXA_VIEW* open_capture(int depth, const std::function<void(KRN_TX_SESSION&)>& edit = nullptr)
  {
    WEXA_VIEW* view = open_setup(1,
                                 [depth, &edit](KRN_TX_SESSION& session)
                                 {
                                   if (edit)
                                     edit(session);
                                   else
                                     add_capture(session, depth);
                                 });
    wexa_set_view_dialogs(&m_dialogs);
    show_page(0);
    view->setFocus();
    pump();
    return view;
  }
  // Counts samples from the left edge to the zoom end. The scroll bar's value serves as the first
  // visible sample; with the bar hidden nothing is scrolled, so its value is ignored and the span
  // starts at 0.
  int visible_span(WEXA_VIEW* view) const
  {
    QScrollBar* bar = view->get_horizontal_scroll_bar();
    return view->get_zoom_end_sample() - (bar->isHidden() ? 0 : bar->value());
  }
  QImage paint(WEXA_VIEW* view) const
  {
    QImage image(view->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view->paint(&painter, 0, view, view->rect(), true);
    return image;
  }
  SCRIPTED_DIALOGS m_dialogs;
};

TEST_F(VIEW_WAVEFORM_TEST, APaintShowsTheCaptureInTheWaveformColumn)
{
  lmtq_set_pen(108, QPen(QColor(200, 0, 0), 0));  // high
  lmtq_set_pen(109, QPen(QColor(0, 150, 0), 0));  // low and edges
  WEXA_VIEW* view = open_capture(64);
  ASSERT_GT(view->get_pixels_per_sample(), 1.0);
  const QImage image = paint(view);
  // The enable row (node 0): low before sample 10, an edge at 10, high after.
  QRect cell;
  ASSERT_TRUE(view->get_cell_rect(3, 23, &cell));
  // The levels lie inside a margin of 2 pixels: high is 1 pixel below the content's top, low 2
  // above its bottom coordinate. A change to the row margin or to the painter's levels moves these
  // probes.
  const int top = cell.top() + 2 + 1;
  const int low = cell.bottom() - 2 - 2;
  const int x9 = view->sample_to_x(9);
  const int x10 = view->sample_to_x(10);
  const int x20 = view->sample_to_x(20);
  // One pixel right of a sample's start keeps the probe off an edge drawn at the start itself. The
  // edge is probed halfway between the levels, where no level line passes.
  EXPECT_EQ(QColor(image.pixel(x9 + 1, low)), QColor(0, 150, 0)) << "low before the rise";
  EXPECT_NE(QColor(image.pixel(x9 + 1, top)), QColor(200, 0, 0)) << "no high line before the rise";
  EXPECT_EQ(QColor(image.pixel(x10, (top + low) / 2)), QColor(0, 150, 0)) << "the edge at sample 10";
  EXPECT_EQ(QColor(image.pixel(x20, top)), QColor(200, 0, 0)) << "high after it";
}

// The bus count drawn as each kind of chart: after Invert on its member
// count[0] the chart shows what it shows of a capture that holds count[0]
// inverted, and no longer what it showed before.
TEST_F(VIEW_WAVEFORM_TEST, ABusChartShowsTheNewValuesAfterAMembersInversionIsSwitched)
{
  for (int type = KRN_GTYPE_CHART_FIRST; type <= KRN_GTYPE_CHART_LAST; ++type)
  {
    SCOPED_TRACE(type);
    // A selected row is drawn in other colours, so the selection is cleared first, and pump lets
    // pending updates run before the paint. The bus is at 3 + 1: three header bands, then node 1.
    // Cropping to the cell keeps the other columns out of the comparison.
    auto chart_cell = [this](WEXA_VIEW* view)
    {
      view->select_all_rows(false);
      pump();
      QRect cell;
      EXPECT_TRUE(view->get_cell_rect(3 + 1, 23, &cell));
      return paint(view).copy(cell);
    };
    auto as_chart = [type](KRN_TX_SESSION& session, bool flipped)
    {
      add_capture(session, 64, flipped);
      EXPECT_TRUE(session.get_signal_set_at(0)->set_group_display_type(1, type));
    };
    const QImage expected = chart_cell(open_capture(64, [&](KRN_TX_SESSION& s) { as_chart(s, true); }));

    WEXA_VIEW* view = open_capture(64, [&](KRN_TX_SESSION& s) { as_chart(s, false); });
    const QImage before = chart_cell(view);
    // Without this check the test could pass emptily. With count[0] flipped the values 0, 1, 2, 3
    // become 1, 0, 3, 2; a chart that drew both alike could not show whether the inversion
    // arrived.
    EXPECT_NE(before, expected) << "the two captures draw alike";
    view->select_all_rows(false);
    view->select_node(4, true);
    QAction* invert = manager()->get_action(LMTQ_INVERT_SIGNAL_ACTION);
    // QAction::trigger does nothing on a disabled action, so the action is enabled by hand. Invert
    // works on the selection, which is row 4 alone here.
    invert->setEnabled(true);
    invert->trigger();
    pump();
    ASSERT_TRUE(manager()->get_tx_signals()->get_inverted(4));
    EXPECT_EQ(chart_cell(view), expected);

    // Switched back, the chart is the first one again.
    view->select_node(4, true);
    // chart_cell cleared the selection, and updates run since then may have changed the action's
    // state, so both are set up again before the second trigger.
    invert->setEnabled(true);
    invert->trigger();
    pump();
    ASSERT_FALSE(manager()->get_tx_signals()->get_inverted(4));
    EXPECT_EQ(chart_cell(view), before);
  }
}

TEST_F(VIEW_WAVEFORM_TEST, InsertTimeBarByDialog)
{
  WEXA_VIEW* view = open_capture(128);  // trigger at 64
  KRN_TX_INSTANCE* instance = manager()->get_tx_instance();
  view->remove_all_time_bars();

  m_dialogs.m_inserts = {{true, -4, true}};
  view->on_insert_time_bar();
  EXPECT_TRUE(m_dialogs.m_offered_master) << "the first bar is offered as master";
  EXPECT_EQ(m_dialogs.m_insert_min, -64) << "offsets from the trigger";
  EXPECT_EQ(m_dialogs.m_insert_max, 64);
  EXPECT_EQ(view->get_time_bar(0), 60);

  // The first reply puts an ordinary bar at 64 + 10 = 74 and the second adds nothing. The third
  // finds the bar at 74 and promotes it instead of adding a duplicate. The master is the entry at
  // index 0, so the stored order becomes 74, 60.
  m_dialogs.m_inserts = {{true, 10, false}, {false, 0, false}, {true, 10, true}};
  view->on_insert_time_bar();
  EXPECT_FALSE(m_dialogs.m_offered_master);
  view->on_insert_time_bar();  // cancelled
  EXPECT_EQ(view->get_time_bar_count(), 2);
  view->on_insert_time_bar();  // as master on the ordinary bar at 74
  EXPECT_EQ(instance->get_position_data_array("timebars"), (std::vector<int>{74, 60}));

  // By time: the dialog gets the view's period and unit, and its offset counts from the trigger.
  m_dialogs.m_units = {{2.5, QStringLiteral("MHz")}};
  view->on_time_units();
  // With time units set, the insert command asks through insert_time_bar_at_time and reads
  // m_times. Had it asked by sample, the empty m_inserts would cancel and no bar would appear.
  // Offset 13 gives 64 + 13 = 77, stored third as an ordinary bar.
  m_dialogs.m_times = {13};
  m_dialogs.m_inserts.clear();
  view->on_insert_time_bar();
  EXPECT_EQ(m_dialogs.m_unit, QStringLiteral("MHz"));
  EXPECT_EQ(m_dialogs.m_period, 2.5);
  EXPECT_EQ(m_dialogs.m_insert_min, -64);
  EXPECT_EQ(view->get_time_bar(2), 77);
}

TEST_F(VIEW_WAVEFORM_TEST, TimeBarCommandsAtTheContextSample)
{
  WEXA_VIEW* view = open_capture(128);
  KRN_TX_INSTANCE* instance = manager()->get_tx_instance();
  view->remove_all_time_bars();
  for (int s : {10, 20, 30})
    ASSERT_TRUE(view->add_time_bar(s));

  view->set_context_sample(30);
  EXPECT_TRUE(view->on_update_set_as_master_time_bar());
  EXPECT_FALSE(view->on_update_insert_master_time_bar());
  // The update handler above refuses this command where a bar already stands, yet calling it
  // directly still promotes that bar. It changes places with the old master: 10, 20, 30 becomes
  // 30, 20, 10, not 30, 10, 20.
  view->on_insert_master_time_bar();
  EXPECT_EQ(instance->get_position_data_array("timebars"), (std::vector<int>{30, 20, 10}));

  view->set_context_sample(40);
  EXPECT_FALSE(view->on_update_delete_time_bar());
  view->on_delete_time_bar();  // no bar there: nothing, nothing written
  EXPECT_EQ(view->get_time_bar_count(), 3);
  EXPECT_TRUE(view->on_update_move_master_time_bar());
  // Moving rewrites the first entry, 30 to 40, and leaves the others in place.
  view->on_move_master_time_bar();
  EXPECT_EQ(instance->get_position_data_array("timebars"), (std::vector<int>{40, 20, 10}));

  view->set_context_sample(40);
  EXPECT_TRUE(view->on_update_delete_time_bar());
  view->on_delete_time_bar();
  EXPECT_EQ(instance->get_position_data_array("timebars"), (std::vector<int>{20, 10})) << "the next bar is master";

  EXPECT_TRUE(view->on_update_delete_all_time_bars());
  view->on_delete_all_time_bars();
  EXPECT_EQ(view->get_time_bar_count(), 0);
  EXPECT_TRUE(instance->get_position_data_array("timebars").empty());
  EXPECT_FALSE(view->on_update_delete_all_time_bars());
}

TEST_F(VIEW_WAVEFORM_TEST, ZoomSteps)
{
  WEXA_VIEW* view = open_capture(1000);
  view->on_fit_in_window();
  EXPECT_EQ(visible_span(view), 1000);
  EXPECT_FALSE(view->on_update_zoom_out()) << "everything is visible";
  // Each step halves the span and rounds up: 125 gives 63 and 63 gives 32, down to a single
  // sample.
  for (int expected : {500, 250, 125, 63, 32, 16, 8, 4, 2, 1})
  {
    ASSERT_TRUE(view->on_update_zoom_in());
    view->on_zoom_in();
    EXPECT_EQ(visible_span(view), expected);
  }
  EXPECT_FALSE(view->on_update_zoom_in()) << "one sample fills the column";
  // The limit holds in zoom_in itself, so a caller that does not ask the update handler gets false
  // as well.
  EXPECT_FALSE(view->zoom_in(nullptr));

  // Zooming at a point keeps the sample under it.
  view->on_fit_in_window();
  for (int i = 0; i < 3; ++i)
    view->zoom_in(nullptr);
  QRect cell;
  ASSERT_TRUE(view->get_cell_rect(4, 23, &cell));
  // The point lies a third of the way across; a zoom about the centre of the column would put
  // another sample under it.
  const QPoint at(cell.left() + cell.width() / 3, cell.center().y());
  const int before = view->x_to_sample(at, false);
  ASSERT_TRUE(view->zoom_in(&at));
  EXPECT_EQ(view->x_to_sample(at, false), before);
  ASSERT_TRUE(view->zoom_out(&at));
  EXPECT_EQ(view->x_to_sample(at, false), before);
  const QPoint header(at.x(), 5);
  EXPECT_FALSE(view->zoom_out(&header)) << "not on the header bands";
}

TEST_F(VIEW_WAVEFORM_TEST, TimeUnitsAndSampleNumbers)
{
  WEXA_VIEW* view = open_capture(128);
  EXPECT_EQ(view->get_time_format().format_sample_offset(1500, false, false), QStringLiteral("1500"));
  m_dialogs.m_units = {{100.0, QStringLiteral("ns")}};
  view->on_time_units();
  // 1500 samples of 100 ns are 150000 ns, which the format scales to 150us.
  EXPECT_EQ(view->get_time_format().format_sample_offset(1500, true, false), QStringLiteral("+150us"));
  view->on_time_units();  // cancelled: unchanged
  EXPECT_TRUE(view->get_time_format().is_time_units());
  // The checked state is brought up to date by the update handler, so the handler must run before
  // the action is read.
  view->on_update_time_units();
  EXPECT_TRUE(action(LMTQ_TIME_UNITS_ACTION)->isChecked());
  view->on_sample_numbers();
  view->on_update_sample_numbers();
  EXPECT_TRUE(action(LMTQ_SAMPLE_NUMBERS_ACTION)->isChecked());
  EXPECT_FALSE(view->get_time_format().is_time_units());
}

TEST_F(VIEW_WAVEFORM_TEST, NextAndPreviousTransition)
{
  WEXA_VIEW* view = open_capture(128);
  view->remove_all_time_bars();
  ASSERT_TRUE(view->add_time_bar(3));
  // All rows: count[0] changes every sample.
  view->on_next_transition();
  EXPECT_EQ(view->get_time_bar(0), 4);
  // Only enable: its one change at 10, then none up to the depth.
  view->select_all_rows(false);
  // With rows selected, the search considers those rows alone, so the changes of count at each
  // sample no longer stop it.
  view->select_node(0, true);
  view->on_next_transition();
  EXPECT_EQ(view->get_time_bar(0), 10);
  view->on_next_transition();
  // When no change is left the bar goes to the depth, 128, one past the last sample. Going back,
  // it stops at 10 and then at 0, the start of the data.
  EXPECT_EQ(view->get_time_bar(0), 128);
  view->on_previous_transition();
  EXPECT_EQ(view->get_time_bar(0), 10);
  view->on_previous_transition();
  EXPECT_EQ(view->get_time_bar(0), 0);
  EXPECT_EQ(manager()->get_tx_instance()->get_position_data_array("timebars"), (std::vector<int>{0}));

  // While the log is still being acquired the master moves one sample.
  manager()->get_data_log()->set_acquiring_data(true);
  // Enable is still selected and next changes at 10, so landing on 1 shows that the transition
  // search is not used here.
  view->on_next_transition();
  EXPECT_EQ(view->get_time_bar(0), 1);
}

TEST_F(VIEW_WAVEFORM_TEST, FindBusValue)
{
  WEXA_VIEW* view = open_capture(128);
  view->remove_all_time_bars();
  view->select_all_rows(false);
  // Without a bus selected: the message, and a bar at 0 all the same.
  wexa_test::responder().expect(268110, MSG_ANSWER_OK);
  view->on_find_bus_value();
  EXPECT_EQ(view->get_time_bar_count(), 1);
  EXPECT_EQ(view->get_time_bar(0), 0);

  // count (row 1) over count[2..0]: the value 5 first at sample 5, then 13.
  view->select_node(1, true);
  // Each search starts from the bar: from 0 the first finds 5, and from 5 the second finds 13,
  // since three bits repeat every 8 samples.
  m_dialogs.m_finds = {{QStringLiteral("101"), true}, {QStringLiteral("101"), true}};
  view->on_find_bus_value();
  EXPECT_EQ(view->get_time_bar(0), 13);
  EXPECT_TRUE(view->is_node_selected(1));
  // Repeats the value handed back by the dialog, 101 in binary, without asking again.
  view->on_find_previous_bus_value();
  EXPECT_EQ(view->get_time_bar(0), 5);
  wexa_test::responder().expect(268112, MSG_ANSWER_OK);
  EXPECT_FALSE(view->find_bus_value(QStringLiteral("1X1"), true)) << "don't-care digits never match";
  EXPECT_EQ(view->get_time_bar(0), 5);
}

TEST_F(VIEW_WAVEFORM_TEST, TheWaveformMenuFollowsTheContextSampleAndTheFocus)
{
  WEXA_VIEW* view = open_capture(128);
  view->remove_all_time_bars();
  ASSERT_TRUE(view->add_time_bar(20));
  view->set_context_sample(20);
  view->on_update_waveform_menu();
  EXPECT_TRUE(action(LMTQ_INSERT_TIME_BAR_ACTION)->isEnabled());
  EXPECT_TRUE(action(LMTQ_DELETE_TIME_BAR_ACTION)->isEnabled());
  EXPECT_FALSE(action(LMTQ_INSERT_MASTER_TIME_BAR_ACTION)->isEnabled());
  EXPECT_FALSE(action(LMTQ_SET_AS_MASTER_TIME_BAR_ACTION)->isEnabled()) << "it is the master";
  EXPECT_FALSE(action(LMTQ_MOVE_MASTER_TIME_BAR_ACTION)->isEnabled());
  EXPECT_TRUE(action(LMTQ_DELETE_ALL_TIME_BARS_ACTION)->isEnabled());
  // Compared with the actual focus instead of true, because a window may be refused the focus
  // where the test runs.
  EXPECT_EQ(action(LMTQ_ZOOM_IN_ACTION)->isEnabled(), view->hasFocus());
}

}  // namespace

namespace
{

TEST_F(VIEW_WAVEFORM_TEST, NameAlignmentCommands)
{
  // The command changes the manager's setting; the two actions follow when on_update_alignment
  // runs, and just one of them is checked.
  WEXA_VIEW* view = open_capture(128);
  view->on_view_align_right();
  EXPECT_FALSE(manager()->cfg_align_left());
  view->on_update_alignment();
  EXPECT_TRUE(action(LMTQ_ALIGN_LEFT_ACTION)->isEnabled());
  EXPECT_FALSE(action(LMTQ_ALIGN_LEFT_ACTION)->isChecked());
  EXPECT_TRUE(action(LMTQ_ALIGN_RIGHT_ACTION)->isChecked());
  view->on_view_align_left();
  EXPECT_TRUE(manager()->cfg_align_left());
  view->on_update_alignment();
  EXPECT_TRUE(action(LMTQ_ALIGN_LEFT_ACTION)->isChecked());
  EXPECT_FALSE(action(LMTQ_ALIGN_RIGHT_ACTION)->isChecked());
}

}  // namespace
