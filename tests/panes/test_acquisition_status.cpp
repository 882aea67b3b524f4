// The acquisition status callback and its event: the state word of each
// hardware status, events posted (never delivered at once) in call order from
// any thread, each with its own argument, and the whole flow from a run to
// the captured log on the GUI thread.
#include "core/wexa_tx_manager.h"
#include "panes/wexa_control_cmd_ela_int.h"
#include "panes/wexa_update_state_event.h"

#include "../core/tx_manager_fixture.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>
#include <quolsa/qls_sim_chain.h>
#include <tirvol/trv_manager.h>

#include <gtest/gtest.h>

#include "wexa_counter_dump.h"
#include "wexa_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <thread>
#include <vector>

namespace
{

// What the instance manager pane keeps of each event.
struct SEEN
{
  // The translated state word, not the status code passed to on_status().
  unsigned m_state;
  unsigned m_argument;
  // Kept for comparison only: in the last test the callback is deleted at its final status while
  // this pointer remains in the list.
  WEXA_CONTROL_CMD_ELA_INT* m_sender;
  KRN_DATA_LOG* m_log;
};

// Stands in for the pane as the target of posted events. It copies the fields of each event, since
// Qt deletes a posted event once it is delivered.
class RECEIVER : public QObject
{
public:
  bool event(QEvent* e) override
  {
    if (e->type() != WEXA_UPDATE_STATE_EVENT::TYPE)
      return QObject::event(e);
    const auto* update = static_cast<WEXA_UPDATE_STATE_EVENT*>(e);
    // Recorded before the hook runs, because the hook may delete the sender.
    m_seen.push_back({update->m_state, update->m_argument, update->m_sender, update->m_log});
    if (m_on_event)
      m_on_event(*update);
    return true;
  }
  std::vector<SEEN> m_seen;
  std::function<void(const WEXA_UPDATE_STATE_EVENT&)> m_on_event;
};

TEST(WEXA_CONTROL_CMD_ELA_INT, each_status_code_gives_its_state_word)
{
  // Indexed by status code. Each odd code from 3 to 13 has the word of the code before it plus the
  // bit 0x2000000: code 2 gives 0x8000 and code 3 gives 0x2008000.
  const unsigned expected[] = {0x800000, 0x2000,    0x8000,   0x2008000, 0x4000,   0x2004000,
                               0x10000,  0x2010000, 0x20000,  0x2020000, 0x400000, 0x2400000,
                               0x40000,  0x2040000, 0x200000, 0x1000000, 0x80000};
  for (unsigned status = 0; status < 17; ++status)
  {
    SCOPED_TRACE(status);
    EXPECT_EQ(WEXA_CONTROL_CMD_ELA_INT::state_of(status), expected[status]);
  }
  // The first code past the table and the largest unsigned value both give 0, so a code out of
  // range sets no state bit.
  EXPECT_EQ(WEXA_CONTROL_CMD_ELA_INT::state_of(17), 0u);
  EXPECT_EQ(WEXA_CONTROL_CMD_ELA_INT::state_of(0xFFFFFFFFu), 0u);
}

TEST(WEXA_CONTROL_CMD_ELA_INT, statuses_from_another_thread_arrive_later_in_order_with_their_own_arguments)
{
  RECEIVER pane;
  WEXA_CONTROL_CMD_ELA_INT callback(&pane, 3);
  EXPECT_EQ(callback.get_instance_index(), 3);
  // This member is shared by all statuses and overwritten by each one, which is why every event
  // has to carry its own argument.
  EXPECT_EQ(callback.m_argument.load(), 0u);
  KRN_DATA_LOG* const log = reinterpret_cast<KRN_DATA_LOG*>(&pane);  // only passed on, never read
  std::thread worker(
      [&]
      {
        for (unsigned i = 0; i < 500; ++i)
          callback.on_status(2, i, nullptr);
        callback.on_status(10, 7, log);
        callback.on_status(16, 4, nullptr);
      });
  // After the join all 502 calls have returned, so an empty list below shows that none of them
  // delivered its event directly.
  worker.join();
  EXPECT_TRUE(pane.m_seen.empty());  // posted, not delivered
  // The argument of the last call only; the 7 sent with the log has already been overwritten.
  EXPECT_EQ(callback.m_argument.load(), 4u);
  // Delivers on this thread, in posting order, the waiting events of this one type.
  QCoreApplication::sendPostedEvents(&pane, WEXA_UPDATE_STATE_EVENT::TYPE);
  ASSERT_EQ(pane.m_seen.size(), 502u);
  for (unsigned i = 0; i < 500; ++i)
  {
    EXPECT_EQ(pane.m_seen[i].m_state, 0x8000u);
    EXPECT_EQ(pane.m_seen[i].m_argument, i);
    EXPECT_EQ(pane.m_seen[i].m_sender, &callback);
    EXPECT_EQ(pane.m_seen[i].m_log, nullptr);
  }
  EXPECT_EQ(pane.m_seen[500].m_state, 0x400000u);
  EXPECT_EQ(pane.m_seen[500].m_log, log);
  EXPECT_EQ(pane.m_seen[501].m_state, 0x80000u);
  EXPECT_EQ(pane.m_seen[501].m_argument, 4u);
}

// A run through the document manager, reported by a worker thread, handled
// the way the instance manager pane handles it: state words stored for the
// entry the callback reports now, the new data shown, the callback deleted at
// its final status.
TEST(WEXA_CONTROL_CMD_ELA_INT, a_run_reported_from_a_worker_thread_ends_with_the_captured_log_shown)
{
  FAKE_TX_WINDOW window;
  WEXA_TX_MANAGER manager(&window);
  manager.set_layout_widget(&window);
  ASSERT_TRUE(manager.new_document(wexa_test::temp_path("e.tvk").toUtf8().constData()));
  KRN_DATA_INSTANCE* instance = manager.get_tx_session()->get_instance_at(0)->get_data_instance();
  KRN_DATA_SESSION* data = manager.get_tx_session()->get_data_session();
  // The chain and device names must equal those given to add_device() below, as they tie the
  // session to the simulated device.
  data->jtag_chain_name() = "hw";
  data->jtag_device_name() = "dev";
  const QString dump = wexa_test::write_temp_file("c.vcd", QByteArray::fromStdString(wexa_test::counter_dump(40)));
  // Puts the instance's key into the device's image, as if the device had been programmed with
  // this design.
  QLS_SIM_CHAIN::get_chain()
      ->add_device("hw", "dev", dump.toStdString(), "tb.dut")
      ->m_image.push_back({qls_instance_key(instance->info(), instance->get_current_version()), 0});
  KRN_SIGNAL_SET_SETUP& ss = instance->get_active_signal_set()->setup();
  KRN_TRIGGER_SETUP& ts = instance->get_active_trigger()->setup();
  ss.clock_name = "clk";
  ss.sample_depth = 8;
  // Wires 10 to 13 stand for count[0] to count[3]. Every condition starts as "don't care", so a
  // wire has no say in the trigger until it is given a condition.
  for (int b = 0; b < 4; ++b)
  {
    KRN_WIRE w;
    w.id = 10 + b;
    w.name = "count[" + std::to_string(b) + "]";
    w.data_index = b;
    ss.wires.push_back(w);
    KRN_ROW row;
    row.wire = w.id;
    ts.rows.push_back(row);
    KRN_WIRE_TRIGGER wt;
    wt.conditions.fill(KRN_COND_DONT_CARE);
    wt.pattern_conditions.fill(KRN_COND_DONT_CARE);
    ts.wires[w.id] = wt;
  }
  // Must follow the loop, which assigns the whole entry for wire 13 and would wipe out this
  // condition.
  ts.wires[13].conditions[0] = KRN_COND_RISING_EDGE;  // count[3] rises at edge 8
  ts.trigger_position = KRN_TPOS_CENTER;              // 4 samples before it

  QLS_CONTROL::set_driver(QLS_DRIVER_THREAD);
  RECEIVER pane;
  int finals = 0;
  pane.m_on_event = [&](const WEXA_UPDATE_STATE_EVENT& e)
  {
    // The entry is looked up from the sender, so this has to happen before the sender is deleted
    // below.
    const int entry = manager.get_acquisition_entry(e.m_sender);
    manager.set_instance_acq_state(entry, static_cast<int>(e.m_state));
    if (e.m_state == WEXA_ACQ_STATE_DATA_READY)
      manager.set_view_log(entry, e.m_log);
    if (e.m_state == WEXA_ACQ_STATE_NOT_RUNNING || e.m_state == WEXA_ACQ_STATE_JTAG_ERROR)
    {
      ++finals;
      // The callback was created with new for this run and is released here, at its final status;
      // nothing may use e.m_sender afterwards.
      delete e.m_sender;
    }
  };
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records(1);
  records[0].m_callback = new WEXA_CONTROL_CMD_ELA_INT(&pane, 0);
  manager.run(&records);
  ASSERT_EQ(records.size(), 1u);
  // Already true although no status has been handled yet: the events wait until processEvents()
  // runs below.
  EXPECT_TRUE(manager.is_instance_acquiring(0));
  QElapsedTimer timer;
  timer.start();
  // The events reach the pane only while this thread processes them, so it must not simply block.
  // The 60 seconds keep a run that never finishes from hanging the test.
  while (finals == 0 && timer.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(finals, 1);
  std::vector<unsigned> states;
  for (const SEEN& s : pane.m_seen)
    states.push_back(s.m_state);
  // In terms of the status table above, these are the codes 0, 14, 4, 1, 2, 6, 8, 10 and 12.
  EXPECT_EQ(states,
            (std::vector<unsigned>{0x800000, 0x200000, 0x4000, 0x2000, 0x8000, 0x10000, 0x20000, 0x400000, 0x40000}));
  EXPECT_EQ(pane.m_seen[4].m_argument, 2u);  // level 1 met
  EXPECT_FALSE(manager.is_instance_acquiring(0));
  // Samples 4 to 11 of the counter, the trigger (8) at row 4.
  KRN_DATA_LOG* shown = manager.get_data_log();
  // The log that run() left in the record is the one the handler passed to set_view_log().
  ASSERT_EQ(shown, records[0].m_log);
  bool first[3], last[3];
  // Three values come back for a row: the sample before, the sample itself and the one after, with
  // the ends repeated. Bit 3 is clear in 4 and 5 and set in 10 and 11.
  ASSERT_TRUE(manager.get_wave(3, first, 0, false));
  ASSERT_TRUE(manager.get_wave(3, last, 7, false));
  EXPECT_EQ(std::vector<bool>(first, first + 3), (std::vector<bool>{false, false, false}));  // 4, 4, 5
  EXPECT_EQ(std::vector<bool>(last, last + 3), (std::vector<bool>{true, true, true}));       // 10, 11, 11
  int position = -1;
  EXPECT_TRUE(manager.get_trigger_position(&position));
  EXPECT_EQ(position, 4);
  // Ends the driver's work before the pane and the manager it reports to go out of scope.
  QLS_CONTROL::stop_all_and_wait();
}

}  // namespace
