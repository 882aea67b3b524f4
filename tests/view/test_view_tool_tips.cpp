// The node table's tool tips: the text each cell and band explains itself
// with, on the Setup page and over acquired data on the Data page.
#include "view_fixture.h"

#include "core/wexa_tx_manager.h"

#include <wexa_test_support.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_tx.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <string>

namespace
{

// 128 samples of the small setup: enable rises at sample 10, count counts
// samples (count[2] its bit 2, count[0] its bit 0), samples 100 to 119 are
// not valid, the trigger stands at sample 20. The signal set groups count
// as the trigger does.
void add_acquisition(KRN_TX_SESSION& session)
{
  KRN_TX_SIGNAL_SET* signal_set = session.get_signal_set_at(0);
  ASSERT_TRUE(signal_set->group_node(1, 3, 0));
  ASSERT_TRUE(signal_set->set_group_node_name(1, "count"));
  if (!signal_set->is_node_expanded(1))
  {
    ASSERT_TRUE(signal_set->toggle_node(1));
  }
  KRN_DATA_LOG* log = session.create_new_log(0);
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->get_data_sample_depth(), 128);
  const int enable = signal_set->get_node_data_index(0);
  const int bits[3] = {signal_set->get_node_data_index(2), signal_set->get_node_data_index(3),
                       signal_set->get_node_data_index(4)};
  KRN_DATA_LOG_WRITER writer(log);
  for (int sample = 0; sample < 128; ++sample)
  {
    writer.set_bit(enable, sample, sample >= 10);
    for (int i = 0; i < 3; ++i)
      writer.set_bit(bits[i], sample, (sample >> (2 - i)) & 1);
    writer.set_bit_valid(sample, sample < 100 || sample >= 120);
  }
  for (int bit = 0; bit < log->get_data_width(); ++bit)
    writer.set_connection_status(bit, 1);
  log->set_data_trigger_position(20);
  log->set_data_available(true);
  log->set_global_temp(false);
}

class TOOL_TIP_TEST : public VIEW_TEST
{
protected:
  QString tip(int row, int column, int dx = 0)
  {
    QRect cell;
    EXPECT_TRUE(view()->get_cell_rect(row, column, &cell)) << row << "/" << column;
    return view()->get_tool_tip_text(cell.center() + QPoint(dx, 0));
  }
  // The tip of the waveform column of a row at a sample.
  QString wave_tip(int row, int sample)
  {
    QRect cell;
    EXPECT_TRUE(view()->get_cell_rect(row, 23, &cell));
    return view()->get_tool_tip_text(QPoint(view()->sample_to_x(sample) + 1, cell.center().y()));
  }
};

TEST_F(TOOL_TIP_TEST, SetupPageCells)
{
  open_setup();
  show_page(1);
  struct ROW
  {
    int m_row;
    int m_column;
    const char* m_tip;
  };
  const ROW rows[] = {
      {3, 0, "Input Pin"},
      {5, 0, "Registered"},
      {8, 0, "Output Pin"},
      {3, 1, "click to set alias"},
      {8, 1, "rst"},
      {3, 2, "enable"},
      {4, 2, "count"},
      {7, 2, "count[0]"},
      {4, 5, "Data Capture Enabled"},
      {8, 5, "Data Capture Disabled"},
      {4, 6, "Trigger Partially Enabled"},
      {6, 6, "Trigger Disabled"},
      {3, 6, "Trigger Enabled"},
      {3, 12, "Rising Edge"},
      {5, 12, "High"},
      {7, 12, "Don't Care"},
      {8, 12, "Low"},
      {6, 12, "Trigger Not Enabled"},
      // The bus's members give High, nothing (no trigger input) and Don't
      // Care: an X that fills no hexadecimal digit shows in binary.
      {4, 12, "1X"},
      {1, 0, "Node Type"},
      {2, 2, "Node Name"},
      {2, 5, "Data Capture Enable: 4 nodes used"},
      {2, 6, "Trigger Enable: 4 nodes used"},
      {2, 12, "Trigger Condition 1"},
      {0, 2, ""},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_row) + "/" + std::to_string(row.m_column));
    EXPECT_EQ(tip(row.m_row, row.m_column), QString::fromUtf8(row.m_tip));
  }
}

TEST_F(TOOL_TIP_TEST, TheLevelEnableBoxOfAStateBasedFlow)
{
  open_setup(1, [](KRN_TX_SESSION& session) { session.get_trigger_at(0)->set_flow_type(KRN_FLOW_STATE_BASED); });
  show_page(1);
  QRect cell;
  ASSERT_TRUE(view()->get_cell_rect(2, 12, &cell));
  // The number's box begins right of the number, 4 pixels into the cell and more.
  EXPECT_EQ(view()->get_tool_tip_text(QPoint(cell.right() - 2, cell.center().y())),
            QStringLiteral("Trigger Condition 1"));
  bool found = false;
  for (int x = cell.left(); x <= cell.left() + 40 && !found; ++x)
    found = view()->get_tool_tip_text(QPoint(x, cell.center().y())) ==
            QStringLiteral("All triggers are enabled because the state-based flow control feature is being used");
  EXPECT_TRUE(found);
}

TEST_F(TOOL_TIP_TEST, DataPageValuesUnderThePointerAndAtTheMasterBar)
{
  open_setup(1, add_acquisition);
  show_page(0);
  ASSERT_TRUE(manager()->get_data_log() != nullptr);
  ASSERT_GT(view()->get_pixels_per_sample(), 1.5);
  // Signal-set rows: 3 enable, 4 count, 5 count[2], 6 count[1], 7 count[0], 8 reset.
  EXPECT_EQ(wave_tip(3, 5), QStringLiteral("0"));
  EXPECT_EQ(wave_tip(3, 15), QStringLiteral("1"));
  // 13 counts 1, 1, 0, 1: bits 2, 1, 0 of the bus are 1, 0, 1.
  EXPECT_EQ(wave_tip(5, 13), QStringLiteral("1"));
  EXPECT_EQ(wave_tip(6, 13), QStringLiteral("0"));
  EXPECT_EQ(wave_tip(4, 13), QStringLiteral("5h"));
  EXPECT_EQ(wave_tip(4, 6), QStringLiteral("6h"));
  // Not valid there; a node without a channel is unknown.
  EXPECT_EQ(wave_tip(3, 110), QStringLiteral("No Data"));
  EXPECT_EQ(wave_tip(4, 110), QStringLiteral("No Data"));
  EXPECT_EQ(wave_tip(8, 13), QStringLiteral("Unknown"));
  // Past the last sample: the last sample's value.
  QRect cell;
  ASSERT_TRUE(view()->get_cell_rect(3, 23, &cell));
  EXPECT_EQ(view()->get_tool_tip_text(QPoint(cell.right(), cell.center().y())), QStringLiteral("1"));
  // The sample band, counted from the trigger.
  ASSERT_TRUE(view()->get_cell_rect(2, 23, &cell));
  EXPECT_EQ(view()->get_tool_tip_text(QPoint(view()->sample_to_x(30) + 1, cell.center().y())),
            QStringLiteral("Sample 10"));

  // The value at the master time bar, in the Value column that the bar shows.
  ASSERT_TRUE(view()->add_time_bar(13));
  view()->invalidate_geometry();
  EXPECT_EQ(tip(3, 22), QStringLiteral("1"));
  EXPECT_EQ(tip(4, 22), QStringLiteral("5h"));
  EXPECT_EQ(tip(8, 22), QStringLiteral("Unknown"));
  EXPECT_EQ(tip(2, 22), QStringLiteral("Master Time Bar Current Value"));
  // A master bar at the depth is past the data: nothing is read there.
  ASSERT_TRUE(view()->remove_time_bar(0));
  ASSERT_TRUE(view()->add_time_bar(128));
  EXPECT_EQ(tip(3, 22), QStringLiteral("No Data"));
  ASSERT_TRUE(view()->remove_time_bar(0));
  ASSERT_TRUE(view()->add_time_bar(110));
  EXPECT_EQ(tip(3, 22), QStringLiteral("No Data"));
}

TEST_F(TOOL_TIP_TEST, TheTipShowsOverACellAndHidesBesideTheTable)
{
  open_setup();
  show_page(1);
  QRect cell;
  ASSERT_TRUE(view()->get_cell_rect(8, 1, &cell));
  QHelpEvent over(QEvent::ToolTip, cell.center(), view()->mapToGlobal(cell.center()));
  EXPECT_TRUE(QApplication::sendEvent(view(), &over));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("rst"));

  QRect last;
  ASSERT_TRUE(view()->get_cell_rect(8, 12, &last));
  const QPoint beside(last.right() + 40, last.center().y());
  QHelpEvent away(QEvent::ToolTip, beside, view()->mapToGlobal(beside));
  EXPECT_TRUE(QApplication::sendEvent(view(), &away));
  EXPECT_FALSE(away.isAccepted());
  EXPECT_EQ(view()->get_tool_tip_text(beside), QString());
}

}  // namespace
