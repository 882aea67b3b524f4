// Acquisitions on the simulated JTAG chain, end to end: a device runs a
// counter whose dump is written here, so the samples every capture must hold
// follow from the edge number alone (the counter reads k just before its
// k-th rising clock edge, counting from 0).
#include <quolsa/qls_control.h>
#include <quolsa/qls_nodes_scan.h>
#include <quolsa/qls_sim_chain.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tree_object.h>
#include <tirvol/trv_manager.h>

#include <gtest/gtest.h>

#include "wexa_counter_dump.h"
#include "wexa_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

const char* const HARDWARE = "SimBlaster [USB-0]";
const char* const DEVICE = "@1: CVA2 (0x020A40DD)";

struct STATUS
{
  unsigned m_code;
  unsigned m_argument;
  KRN_DATA_LOG* m_log;
  std::thread::id m_thread;
};

class RECORDER : public QLS_CONTROL_ELA_INT
{
public:
  void on_status(unsigned status, unsigned argument, KRN_DATA_LOG* log) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statuses.push_back({status, argument, log, std::this_thread::get_id()});
  }
  std::vector<STATUS> statuses()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statuses;
  }
  // "0 14 4 1/0 2/2 6 8 10+ 12": the argument of progress and error
  // statuses, '+' for a status that came with a log.
  std::string codes()
  {
    std::string s;
    for (const STATUS& st : statuses())
    {
      if (!s.empty())
        s += ' ';
      s += std::to_string(st.m_code);
      if (st.m_code == 1 || st.m_code == 2 || st.m_code == 3 || st.m_code == 16)
        s += "/" + std::to_string(st.m_argument);
      if (st.m_log)
        s += '+';
    }
    return s;
  }
  // Runs the event loop until the last status came (a minute at most).
  friend void wait_for_final(RECORDER* recorder)
  {
    QElapsedTimer timer;
    timer.start();
    while (!recorder->has_final() && timer.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  bool has_final()
  {
    for (const STATUS& st : statuses())
      if (st.m_code == 12 || st.m_code == 13 || st.m_code == 16)
        return true;
    return false;
  }

private:
  std::mutex m_mutex;
  std::vector<STATUS> m_statuses;
};

// Whether the call journal holds an entry with that detail.
bool journal_has(const std::string& detail)
{
  const std::vector<QLS_JOURNAL_ENTRY> journal = QLS_CONTROL::get_journal();
  return std::any_of(journal.begin(), journal.end(), [&](const QLS_JOURNAL_ENTRY& e) { return e.m_detail == detail; });
}

// The counter's value at edge k, and its bits.
int count_at(int k) { return k & 15; }
bool count_bit(int k, int bit) { return (count_at(k) >> bit) & 1; }

// A log's rows as rows_of gives them, for rows that hold the given edges
// (-1: a row not valid) and the trigger row.
std::string expected_rows(const std::vector<int>& edges, int trigger_row)
{
  std::string s;
  for (std::size_t r = 0; r < edges.size(); ++r)
  {
    if (!s.empty())
      s += ' ';
    s += edges[r] < 0 ? std::string("-") : std::to_string(count_at(edges[r]));
    if (static_cast<int>(r) == trigger_row)
      s += '*';
  }
  return s;
}

// One instance tapping count[0..3] (data bits 0..3) and pulse (trigger only).
class QLS_CONTROL_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_dump = wexa_test::write_temp_file("counter.vcd", QByteArray::fromStdString(wexa_test::counter_dump(300, 100)));
    QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
    QLS_SIM_DEVICE* device = chain->add_device(HARDWARE, DEVICE, m_dump.toStdString(), "tb.dut");
    m_session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session("control test");
    m_session->jtag_chain_name() = HARDWARE;
    m_session->jtag_device_name() = DEVICE;
    m_alpha = add_instance("alpha");
    device->m_image.push_back({qls_instance_key(m_alpha->info(), m_alpha->get_current_version()), 0});
  }
  // Acquisitions left running are dropped, without statuses, by the
  // process-state reset before the next test.

  KRN_DATA_INSTANCE* add_instance(const char* name)
  {
    KRN_DATA_INSTANCE* instance = m_session->create_trovik_instance(name);
    KRN_SIGNAL_SET_SETUP& ss = instance->get_active_signal_set()->setup();
    ss.clock_name = "clk";
    ss.sample_depth = 16;
    for (int b = 0; b < 5; ++b)
    {
      KRN_WIRE w;
      w.id = b + 1;
      w.name = b < 4 ? "count[" + std::to_string(b) + "]" : "pulse";
      w.capture_type = b < 4 ? KRN_CTYPE_DATA_AND_TRIGGER : KRN_CTYPE_TRIGGER;
      w.data_index = b < 4 ? b : -1;
      ss.wires.push_back(w);
      KRN_WIRE_TRIGGER wt;
      wt.conditions.fill(KRN_COND_DONT_CARE);
      wt.pattern_conditions.fill(KRN_COND_DONT_CARE);
      instance->get_active_trigger()->setup().wires[w.id] = wt;
    }
    instance->get_active_trigger()->setup().trigger_position = KRN_TPOS_CENTER;
    return instance;
  }
  static void set_condition(KRN_DATA_INSTANCE* instance, int wire, int level, int condition)
  {
    instance->get_active_trigger()->setup().wires[wire].conditions[static_cast<std::size_t>(level)] =
        static_cast<int8_t>(condition);
  }
  static KRN_DATA_LOG* new_log(KRN_DATA_INSTANCE* instance) { return instance->get_active_trigger()->create_log(); }

  bool run(KRN_DATA_LOG* log, RECORDER* recorder, bool repeat = false)
  {
    std::vector<QLS_CONTROL::ACQ_PARAMETER> records(1);
    records[0].m_log = log;
    records[0].m_callback = recorder;
    records[0].m_repeat = repeat;
    return QLS_CONTROL::run(&records);
  }

  // The counter values of a log's rows ('-' for an invalid row, '*' after the trigger row).
  static std::string rows_of(const KRN_DATA_LOG* log)
  {
    std::string s;
    for (int r = 0; r < log->get_data_sample_depth(); ++r)
    {
      int v = 0;
      for (int b = 0; b < log->get_data_width(); ++b)
        v |= log->get_bit(b, r) ? 1 << b : 0;
      if (!s.empty())
        s += ' ';
      s += log->is_bit_valid(r) ? std::to_string(v) : std::string("-");
      if (r == log->get_data_trigger_position())
        s += '*';
    }
    return s;
  }

  QString m_dump;
  KRN_DATA_SESSION* m_session = nullptr;
  KRN_DATA_INSTANCE* m_alpha = nullptr;
};

TEST_F(QLS_CONTROL_TEST, a_rising_edge_trigger_captures_the_counter_around_it)
{
  // count[2] rises first when the counter goes from 3 to 4: edge 4.
  set_condition(m_alpha, 3, 0, KRN_COND_RISING_EDGE);
  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  EXPECT_TRUE(log->is_acquiring_data());
  EXPECT_TRUE(QLS_CONTROL::is_acquiring(m_alpha));
  EXPECT_EQ(recorder.codes(), "");  // statuses come when the driver gives them
  EXPECT_EQ(QLS_CONTROL::run_to_end(), 8);
  EXPECT_EQ(recorder.codes(), "0 14 4 2/2 6 8 10+ 12");
  EXPECT_EQ(recorder.statuses()[6].m_log, log);
  EXPECT_FALSE(QLS_CONTROL::is_acquiring(m_alpha));
  // Center position: 8 rows before the trigger, of which the counter gave 4.
  EXPECT_EQ(rows_of(log), "- - - - 0 1 2 3 4* 5 6 7 8 9 10 11");
  EXPECT_EQ(log->get_data_trigger_position(), 8);
  EXPECT_TRUE(log->is_data_available(false));
  EXPECT_FALSE(log->is_acquiring_data());
  for (int b = 0; b < 4; ++b)
    EXPECT_NE(log->get_connection_status(b), 0);
  // The counter wraps at 16 in four bits: a later trigger shows it.
  set_condition(m_alpha, 3, 0, KRN_COND_DONT_CARE);
  set_condition(m_alpha, 5, 0, KRN_COND_HIGH);  // pulse is 1 from edge 100 on
  KRN_DATA_LOG* later = new_log(m_alpha);
  RECORDER again;
  ASSERT_TRUE(run(later, &again));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(again.codes(), "0 14 4 1/0 2/2 6 8 10+ 12");
  EXPECT_EQ(rows_of(later), "12 13 14 15 0 1 2 3 4* 5 6 7 8 9 10 11");  // edges 92 to 107
}

// Every pair of condition kinds on two trigger-only nodes, joined by AND and
// by OR, on a dump written here: the level fires at the first sample where
// the conditions hold as worked out below from the values alone (an edge
// needs the sample before it, so none is seen at sample 0).
TEST_F(QLS_CONTROL_TEST, a_basic_level_fires_where_its_conditions_first_hold_for_every_kind_and_join)
{
  // Sample k holds pulse = symbol >> 1 and other = symbol & 1: the symbols
  // pass from every pair of values to every other (so each pair of
  // conditions holds somewhere), then stay at 0 while the capture fills.
  const int symbols[] = {0, 0, 1, 0, 2, 0, 3, 1, 1, 2, 1, 3, 2, 2, 3, 3, 0};
  const int pattern = static_cast<int>(sizeof(symbols) / sizeof(symbols[0]));
  const int edges = pattern + 12;
  auto value = [&](int node, int k) { return ((symbols[std::min(k, pattern - 1)] >> (1 - node)) & 1) != 0; };
  // The counter as wexa_test::counter_dump writes it, pulse and other changed
  // after each falling edge, so that edge k samples the values of sample k.
  std::string dump = "$timescale 1ns $end\n$scope module tb $end\n$scope module dut $end\n"
                     "$var wire 1 ! clk $end\n$var reg 8 \" count [7:0] $end\n$var wire 1 # pulse $end\n"
                     "$var wire 1 % other $end\n$upscope $end\n$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n"
                     "0!\nb0 \"\n" +
                     std::string(value(0, 0) ? "1" : "0") + "#\n" + (value(1, 0) ? "1" : "0") + "%\n$end\n";
  for (int k = 0; k < edges; ++k)
  {
    std::string bits;
    for (int b = 7; b >= 0; --b)
      bits += (((k + 1) & 255) >> b) & 1 ? '1' : '0';
    dump += "#" + std::to_string(10 * k + 5) + "\nb" + bits + " \"\n1!\n";
    dump += "#" + std::to_string(10 * k + 10) + "\n0!\n";
    dump += std::string(value(0, k + 1) ? "1" : "0") + "#\n" + (value(1, k + 1) ? "1" : "0") + "%\n";
  }
  QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_dump =
      wexa_test::write_temp_file("pairs.vcd", QByteArray::fromStdString(dump)).toStdString();

  // `other` joins pulse as a second node that only triggers (wire 6).
  KRN_WIRE other;
  other.id = 6;
  other.name = "other";
  other.capture_type = KRN_CTYPE_TRIGGER;
  m_alpha->get_active_signal_set()->setup().wires.push_back(other);
  KRN_WIRE_TRIGGER none;
  none.conditions.fill(KRN_COND_DONT_CARE);
  none.pattern_conditions.fill(KRN_COND_DONT_CARE);
  m_alpha->get_active_trigger()->setup().wires[6] = none;

  struct KIND
  {
    const char* m_name;
    int m_condition;
    bool m_cares;
    std::function<bool(bool before, bool now, bool first)> m_holds;
  };
  const KIND kinds[] = {
      {"high", KRN_COND_HIGH, true, [](bool, bool now, bool) { return now; }},
      {"low", KRN_COND_LOW, true, [](bool, bool now, bool) { return !now; }},
      {"active high", KRN_COND_ACTIVE_HIGH, true, [](bool, bool now, bool) { return now; }},
      {"active low", KRN_COND_ACTIVE_LOW, true, [](bool, bool now, bool) { return !now; }},
      {"rising", KRN_COND_RISING_EDGE, true, [](bool before, bool now, bool first) { return !first && now && !before; }},
      {"falling", KRN_COND_FALLING_EDGE, true, [](bool before, bool now, bool first) { return !first && !now && before; }},
      {"either", KRN_COND_EITHER_EDGE, true, [](bool before, bool now, bool first) { return !first && now != before; }},
      {"don't care", KRN_COND_DONT_CARE, false, [](bool, bool, bool) { return true; }},
  };
  for (int join : {KRN_LTYPE_BASIC_AND, KRN_LTYPE_BASIC_OR})
  {
    for (const KIND& on_pulse : kinds)
    {
      for (const KIND& on_other : kinds)
      {
        SCOPED_TRACE(std::string(on_pulse.m_name) + (join == KRN_LTYPE_BASIC_AND ? " and " : " or ") +
                     on_other.m_name);
        int expected = -1;
        for (int k = 0; k < edges && expected < 0; ++k)
        {
          const bool first = k == 0;
          const bool a = on_pulse.m_holds(value(0, k - (first ? 0 : 1)), value(0, k), first);
          const bool b = on_other.m_holds(value(1, k - (first ? 0 : 1)), value(1, k), first);
          bool met = a && b;
          if (join == KRN_LTYPE_BASIC_OR && (on_pulse.m_cares || on_other.m_cares))
            met = (on_pulse.m_cares && a) || (on_other.m_cares && b);
          if (met)
            expected = k;
        }
        ASSERT_GE(expected, 0);
        ASSERT_LT(expected, pattern);
        KRN_TRIGGER_SETUP& setup = m_alpha->get_active_trigger()->setup();
        setup.levels[0].type = join;
        setup.wires[5].conditions[0] = static_cast<int8_t>(on_pulse.m_condition);
        setup.wires[6].conditions[0] = static_cast<int8_t>(on_other.m_condition);
        KRN_DATA_LOG* log = new_log(m_alpha);
        RECORDER recorder;
        ASSERT_TRUE(run(log, &recorder));
        QLS_CONTROL::run_to_end();
        ASSERT_TRUE(recorder.has_final());
        // Center of 16: eight rows before the trigger, seven after.
        std::vector<int> rows;
        for (int k = expected - 8; k < expected + 8; ++k)
          rows.push_back(k);
        EXPECT_EQ(rows_of(log), expected_rows(rows, 8)) << "expected at sample " << expected;
      }
    }
  }
}

TEST_F(QLS_CONTROL_TEST, the_power_up_trigger_reports_its_own_statuses)
{
  KRN_DATA_TRIGGER* power_up = m_alpha->get_active_trigger()->create_power_up_trigger();
  ASSERT_NE(power_up, nullptr);
  power_up->setup() = m_alpha->get_active_trigger()->setup();
  power_up->setup().wires[2].conditions[0] = KRN_COND_RISING_EDGE;  // count[1]: first at edge 2
  KRN_DATA_LOG* log = power_up->create_log();
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(recorder.codes(), "0 14 5 3/2 7 9 11+ 13");
  EXPECT_EQ(rows_of(log), "- - - - - - 0 1 2* 3 4 5 6 7 8 9");
  EXPECT_TRUE(log->is_power_up_trigger());
}

TEST_F(QLS_CONTROL_TEST, a_worker_thread_gives_the_statuses_in_order_and_the_log_before_data_ready)
{
  QLS_CONTROL::set_driver(QLS_DRIVER_THREAD);
  set_condition(m_alpha, 3, 0, KRN_COND_RISING_EDGE);
  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  wait_for_final(&recorder);
  EXPECT_EQ(recorder.codes(), "0 14 4 2/2 6 8 10+ 12");
  for (const STATUS& st : recorder.statuses())
    EXPECT_NE(st.m_thread, std::this_thread::get_id());
  EXPECT_EQ(rows_of(log), "- - - - 0 1 2 3 4* 5 6 7 8 9 10 11");
  QLS_CONTROL::stop(m_alpha);  // after the end: changes nothing
  QLS_CONTROL::stop_all_and_wait();
  EXPECT_EQ(recorder.statuses().size(), 8u);
}

TEST_F(QLS_CONTROL_TEST, stop_gives_one_final_status_in_every_phase)
{
  struct ROW
  {
    const char* m_name;
    int m_statuses_before;  // given before the stop
    const char* m_codes;
    const char* m_rows;  // the log after the stop ("" nothing written)
  };
  // pulse high from edge 100: the trigger at edge 100; 8 before, 7 after.
  const ROW rows[] = {
      {"before the first status", 0, "12", ""},
      {"started", 1, "0 14 12", ""},  // the status made with it goes first
      {"waiting for the clock", 2, "0 14 12", ""},
      {"storing the samples before", 3, "0 14 4 12", ""},
      {"waiting for the trigger", 4, "0 14 4 1/0 12", ""},
      {"after the trigger", 6, "0 14 4 1/0 2/2 6 8 10+ 12", "12 13 14 15 0 1 2 3 4* - - - - - - -"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    m_alpha->get_active_trigger()->setup().wires[5].conditions[0] = KRN_COND_HIGH;
    KRN_DATA_LOG* log = new_log(m_alpha);
    RECORDER recorder;
    ASSERT_TRUE(run(log, &recorder));
    for (int i = 0; i < row.m_statuses_before; ++i)
      ASSERT_TRUE(QLS_CONTROL::advance());
    QLS_CONTROL::stop(m_alpha);
    QLS_CONTROL::stop(m_alpha);
    QLS_CONTROL::run_to_end();
    EXPECT_EQ(recorder.codes(), row.m_codes);
    EXPECT_FALSE(log->is_acquiring_data());
    if (*row.m_rows)
      EXPECT_EQ(rows_of(log), row.m_rows);
    else
      EXPECT_FALSE(log->is_data_available(false));
  }
}

TEST_F(QLS_CONTROL_TEST, a_repeated_acquisition_fills_a_fresh_log_each_time_until_stopped)
{
  m_alpha->get_active_signal_set()->setup().sample_depth = 4;
  set_condition(m_alpha, 4, 0, KRN_COND_RISING_EDGE);  // count[3] rises at edges 8, 24, 40, ...
  KRN_DATA_LOG* first = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(first, &recorder, true));
  // Three captures: statuses up to the third data ready.
  int given = 0;
  while (given < 100 && QLS_CONTROL::advance())
  {
    ++given;
    int ready = 0;
    for (const STATUS& st : recorder.statuses())
      ready += st.m_code == 10 ? 1 : 0;
    if (ready == 3)
      break;
  }
  QLS_CONTROL::stop(m_alpha);
  EXPECT_EQ(recorder.codes(), "0 14 4 1/0 2/2 6 8 10+ 4 1/0 2/2 6 8 10+ 4 1/0 2/2 6 8 10+ 12");
  std::vector<KRN_DATA_LOG*> logs;
  for (const STATUS& st : recorder.statuses())
    if (st.m_log)
      logs.push_back(st.m_log);
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[0], first);
  EXPECT_NE(logs[1], first);
  EXPECT_NE(logs[2], logs[1]);
  EXPECT_EQ(m_alpha->get_active_trigger()->get_num_logs(), 3);
  // Center of 4: two rows before; counter values 6 7 8 9 at edges 6-9, 22-25, 38-41 (4 bits: 6 7 8 9).
  for (KRN_DATA_LOG* log : logs)
    EXPECT_EQ(rows_of(log), "6 7 8* 9");
}

TEST_F(QLS_CONTROL_TEST, runs_the_chain_cannot_take_are_refused_or_end_with_a_jtag_error)
{
  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  std::vector<QLS_CONTROL::ACQ_PARAMETER> none;
  EXPECT_FALSE(QLS_CONTROL::run(&none));
  std::vector<QLS_CONTROL::ACQ_PARAMETER> no_callback(1);
  no_callback[0].m_log = log;
  EXPECT_FALSE(QLS_CONTROL::run(&no_callback));
  m_session->jtag_device_name() = "";
  EXPECT_FALSE(run(log, &recorder));
  m_session->jtag_device_name() = "@2: other";
  EXPECT_FALSE(run(log, &recorder));
  m_session->jtag_device_name() = DEVICE;
  m_session->jtag_chain_name() = "SimBlaster [USB-9]";
  EXPECT_FALSE(run(log, &recorder));
  m_session->jtag_chain_name() = HARDWARE;
  QLS_SIM_CHAIN::get_chain()->set_no_device(HARDWARE, true);
  EXPECT_FALSE(run(log, &recorder));
  EXPECT_EQ(QLS_CONTROL::get_run_refusal(), "no device answers: " + std::string(DEVICE));
  QLS_SIM_CHAIN::get_chain()->set_no_device(HARDWARE, false);
  EXPECT_EQ(recorder.codes(), "");
  const std::vector<QLS_JOURNAL_ENTRY> journal = QLS_CONTROL::get_journal();
  ASSERT_EQ(journal.size(), 6u);
  EXPECT_EQ(journal[0].m_detail, "no records");
  EXPECT_EQ(journal[1].m_detail, "a record without a data log or callback");
  EXPECT_EQ(journal[2].m_detail, "no JTAG hardware or device chosen");
  EXPECT_EQ(journal[3].m_detail, "no device answers: @2: other");
  EXPECT_EQ(journal[4].m_detail, "no such hardware: SimBlaster [USB-9]");
  EXPECT_EQ(journal[5].m_detail, "no device answers: " + std::string(DEVICE));
  for (const QLS_JOURNAL_ENTRY& e : journal)
    EXPECT_FALSE(e.m_ok);

  // Started, then ended by the chain: an injected error, an instance the
  // device was not programmed with.
  QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 6);
  RECORDER failing;
  ASSERT_TRUE(run(log, &failing));
  EXPECT_EQ(QLS_CONTROL::get_run_refusal(), "") << "a run that starts was not refused";
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(failing.codes(), "0 16/6");
  QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 0);
  KRN_DATA_INSTANCE* beta = add_instance("beta");
  beta->info().a = 7;
  RECORDER missing;
  ASSERT_TRUE(run(new_log(beta), &missing));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(missing.codes(), "0 16/5");

  // A busy chain: the acquisition waits for it.
  QLS_SIM_CHAIN::get_chain()->set_busy(HARDWARE, true);
  RECORDER waiting;
  ASSERT_TRUE(run(log, &waiting));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(waiting.codes(), "0 15");
  QLS_SIM_CHAIN::get_chain()->set_busy(HARDWARE, false);
  EXPECT_TRUE(QLS_CONTROL::advance());
  EXPECT_EQ(waiting.codes(), "0 15 14");
  QLS_CONTROL::stop(m_alpha);
  EXPECT_EQ(waiting.codes(), "0 15 14 12");
}

TEST_F(QLS_CONTROL_TEST, offload_reads_the_acquisition_memory)
{
  KRN_DATA_LOG* target = new_log(m_alpha);
  EXPECT_FALSE(QLS_CONTROL::offload(target));  // nothing acquired yet
  EXPECT_FALSE(QLS_CONTROL::offload(nullptr));
  set_condition(m_alpha, 3, 0, KRN_COND_RISING_EDGE);
  RECORDER recorder;
  ASSERT_TRUE(run(new_log(m_alpha), &recorder));
  QLS_CONTROL::run_to_end();
  ASSERT_TRUE(QLS_CONTROL::offload(target));
  EXPECT_EQ(rows_of(target), "- - - - 0 1 2 3 4* 5 6 7 8 9 10 11");
  QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 3);
  EXPECT_FALSE(QLS_CONTROL::offload(new_log(m_alpha)));
  QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 0);

  // While waiting for its trigger: what the memory holds so far, no trigger.
  set_condition(m_alpha, 3, 0, KRN_COND_DONT_CARE);
  set_condition(m_alpha, 5, 0, KRN_COND_HIGH);
  RECORDER waiting;
  ASSERT_TRUE(run(new_log(m_alpha), &waiting));
  for (int i = 0; i < 4; ++i)
    QLS_CONTROL::advance();
  EXPECT_EQ(waiting.codes(), "0 14 4 1/0");
  KRN_DATA_LOG* early = new_log(m_alpha);
  ASSERT_TRUE(QLS_CONTROL::offload(early));
  EXPECT_EQ(early->get_data_trigger_position(), -1);
  EXPECT_EQ(rows_of(early), "0 1 2 3 4 5 6 7 - - - - - - - -");
  QLS_CONTROL::stop(m_alpha);
}

TEST_F(QLS_CONTROL_TEST, one_instances_trigger_out_reaches_anothers_trigger_in)
{
  set_condition(m_alpha, 3, 0, KRN_COND_RISING_EDGE);  // alpha triggers at edge 4
  m_alpha->get_active_trigger()->setup().trigger_out.enabled = true;
  KRN_DATA_INSTANCE* beta = add_instance("beta");
  KRN_TRIGGER_IN& in = beta->get_active_trigger()->setup().trigger_in;
  in.enabled = true;
  in.source = KRN_TIO_INSTANCE;
  in.source_instance = "alpha";
  in.condition = KRN_COND_RISING_EDGE;
  QLS_SIM_CHAIN::get_chain()
      ->find_device(HARDWARE, DEVICE)
      ->m_image.push_back({qls_instance_key(beta->info(), beta->get_current_version()), 0});
  RECORDER a, b;
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records(2);
  records[0].m_log = new_log(m_alpha);
  records[0].m_callback = &a;
  records[1].m_log = new_log(beta);
  records[1].m_callback = &b;
  ASSERT_TRUE(QLS_CONTROL::run(&records));
  QLS_CONTROL::run_to_end();
  // The line rises after alpha's edge 4; beta sees it at edge 5 (trigger in)
  // and meets its one level (no condition) at edge 6.
  EXPECT_EQ(b.codes(), "0 14 4 1/1 2/2 6 8 10+ 12");
  EXPECT_EQ(rows_of(records[1].m_log), "- - 0 1 2 3 4 5 6* 7 8 9 10 11 12 13");
}

TEST_F(QLS_CONTROL_TEST, an_advanced_level_runs_its_equation_on_the_dump)
{
  // Level 1 basic: pulse high (edge 100 on); level 2 advanced: the counter's
  // low bits equal 5, first at edge 101 (101 mod 16 = 5).
  KRN_TRIGGER_SETUP& ts = m_alpha->get_active_trigger()->setup();
  ts.levels.resize(2);
  ts.wires[5].conditions[0] = KRN_COND_HIGH;
  ts.levels[1].type = KRN_LTYPE_ADVANCED;
  ts.levels[1].advanced_expression = "compare({'count[3]','count[2]','count[1]','count[0]'},==,5,cc,uc)";
  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(recorder.codes(), "0 14 4 1/0 2/2 2/3 6 8 10+ 12");
  EXPECT_EQ(rows_of(log), "13 14 15 0 1 2 3 4 5* 6 7 8 9 10 11 12");  // edges 93 to 108
}

TEST_F(QLS_CONTROL_TEST, a_dump_that_breaks_off_ends_the_run_with_a_jtag_error_and_says_why)
{
  const QString broken =
      wexa_test::write_temp_file("broken.vcd", QByteArray::fromStdString(wexa_test::counter_dump(20)) + "#300\nb1 ?\n");
  QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_dump = broken.toStdString();
  set_condition(m_alpha, 5, 0, KRN_COND_HIGH);  // pulse never rises in this dump
  RECORDER recorder;
  ASSERT_TRUE(run(new_log(m_alpha), &recorder));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(recorder.codes(), "0 14 4 1/0 16/3");
  // Sub-code 3, invalid data; why, with the dump and its line: 15 header
  // lines, 5 per edge, then #300.
  const std::string why = broken.toStdString() + ":117: unknown identifier code '?'";
  EXPECT_EQ(QLS_CONTROL::get_data_error(m_alpha), why);
  EXPECT_EQ(QLS_CONTROL::get_data_error(m_alpha, true), "");
  EXPECT_TRUE(journal_has("the device's behaviour cannot be read on: " + why));

  // A dump whose header is refused ends the run at once, with the reader's
  // words; a later run that reads its dump forgets them.
  const QString refused = wexa_test::write_temp_file("refused.vcd", "$scope module tb $end\n$upscope\n");
  QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_dump = refused.toStdString();
  RECORDER second;
  ASSERT_TRUE(run(new_log(m_alpha), &second));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(second.codes(), "0 16/3");
  EXPECT_EQ(QLS_CONTROL::get_data_error(m_alpha), refused.toStdString() + ":2: $upscope is not closed by $end");
  QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_dump = m_dump.toStdString();
  RECORDER third;
  ASSERT_TRUE(run(new_log(m_alpha), &third));
  QLS_CONTROL::stop(m_alpha);
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(QLS_CONTROL::get_data_error(m_alpha), "");
}

TEST_F(QLS_CONTROL_TEST, a_log_deleted_meanwhile_is_not_written)
{
  set_condition(m_alpha, 3, 0, KRN_COND_RISING_EDGE);
  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  ASSERT_TRUE(QLS_CONTROL::advance());
  log->remove();
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(recorder.codes(), "0 14 4 2/2 6 8 12");
  EXPECT_TRUE(journal_has("the data log is gone; data ready not given"));
}

TEST_F(QLS_CONTROL_TEST, a_script_replaces_the_device_statuses)
{
  QLS_CONTROL::set_script({{15, 0}, {17, 0}, {2, 3}, {10, 0}, {16, 4}, {6, 0}});
  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(recorder.codes(), "0 15 17 2/3 10+ 16/4");  // nothing after the final status
  RECORDER next;
  ASSERT_TRUE(run(new_log(m_alpha), &next));  // the script served one run
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(next.codes().substr(0, 4), "0 14");
  QLS_CONTROL::stop(m_alpha);
}

// A capture whose trigger never comes, on a dump far longer than a tick may
// read: the timer driver reads it a slice per turn of the event loop, and a
// Stop between two turns ends the capture at once, without the rest of the
// dump being read.
TEST_F(QLS_CONTROL_TEST, a_timer_tick_reads_a_slice_and_a_stop_between_ticks_ends_the_capture_at_once)
{
  const int edges = 200000;
  const QString dump =
      wexa_test::write_temp_file("long.vcd", QByteArray::fromStdString(wexa_test::counter_dump(edges)));
  QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_dump = dump.toStdString();
  QLS_CONTROL::set_driver(QLS_DRIVER_TIMER, 1);
  QLS_CONTROL::set_timer_slice(1);
  set_condition(m_alpha, 5, 0, KRN_COND_RISING_EDGE);  // pulse never rises
  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  const auto turn_until = [](const std::function<bool()>& done)
  {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  };
  turn_until([&] { return recorder.codes() == "0 14 4 1/0"; });
  ASSERT_EQ(recorder.codes(), "0 14 4 1/0");
  const int waiting = QLS_CONTROL::get_timer_ticks();
  turn_until([&] { return QLS_CONTROL::get_timer_ticks() >= waiting + 2; });
  EXPECT_TRUE(QLS_CONTROL::is_acquiring(m_alpha));

  QLS_CONTROL::stop(m_alpha);
  EXPECT_EQ(recorder.codes(), "0 14 4 1/0 12") << "the last status comes with the stop";
  EXPECT_FALSE(QLS_CONTROL::is_acquiring(m_alpha));
  // The log says how far the device had read: not to the end of the dump.
  const std::string reason = log->get_no_data_reason();
  const std::string stopped = "the acquisition was stopped before the trigger, after ";
  ASSERT_EQ(reason.compare(0, stopped.size(), stopped), 0) << reason;
  const long long samples = std::stoll(reason.substr(stopped.size()));
  EXPECT_GE(samples, 4);
  EXPECT_LT(samples, edges);
}

TEST_F(QLS_CONTROL_TEST, the_call_journal_keeps_the_newest_entries_only)
{
  // Refused runs cost one entry each: the device's name tells them apart.
  const int runs = static_cast<int>(QLS_JOURNAL_LIMIT) + 500;
  RECORDER recorder;
  KRN_DATA_LOG* log = new_log(m_alpha);
  for (int n = 0; n < runs; ++n)
  {
    m_session->jtag_device_name() = "@9: " + std::to_string(n);
    ASSERT_FALSE(run(log, &recorder));
  }
  const std::vector<QLS_JOURNAL_ENTRY> journal = QLS_CONTROL::get_journal();
  ASSERT_EQ(journal.size(), QLS_JOURNAL_LIMIT);
  EXPECT_EQ(journal.front().m_detail, "no device answers: @9: 500");
  EXPECT_EQ(journal.back().m_detail, "no device answers: @9: " + std::to_string(runs - 1));
  QLS_CONTROL::clear_journal();
  EXPECT_TRUE(QLS_CONTROL::get_journal().empty());
}

TEST_F(QLS_CONTROL_TEST, a_gui_timer_moves_the_acquisition_on)
{
  QLS_CONTROL::set_driver(QLS_DRIVER_TIMER, 1);
  set_condition(m_alpha, 3, 0, KRN_COND_RISING_EDGE);
  RECORDER recorder;
  ASSERT_TRUE(run(new_log(m_alpha), &recorder));
  wait_for_final(&recorder);
  EXPECT_EQ(recorder.codes(), "0 14 4 2/2 6 8 10+ 12");
  for (const STATUS& st : recorder.statuses())
    EXPECT_EQ(st.m_thread, std::this_thread::get_id());
}

// ---------------------------------------------------------------- state-based flows

// The flow as a setup file read without the editor holds it, and the
// trigger's flags and counters as its named values.
void set_flow(KRN_DATA_INSTANCE* instance, const std::string& text, int flags, int counters)
{
  KRN_TRIGGER_SETUP& ts = instance->get_active_trigger()->setup();
  ts.flow_type = KRN_FLOW_STATE_BASED;
  auto store = std::make_shared<KRN_TREE_STORE>();
  store->kind = KRN_TREE_CHILD_STATE_MACHINE;
  store->top.attributes = {{"state_machine_flow_expression", text}};
  ts.state_machine_pending = store;
  ts.int_values["flow flag count"] = flags;
  ts.int_values["flow counter count"] = counters;
}

void set_counter(KRN_DATA_INSTANCE* instance, int counter, int width, int initial)
{
  KRN_TRIGGER_SETUP& ts = instance->get_active_trigger()->setup();
  ts.int_values["flow counter " + std::to_string(counter) + " width"] = width;
  ts.int_values["flow counter " + std::to_string(counter) + " initial"] = initial;
}

TEST_F(QLS_CONTROL_TEST, a_state_based_flow_counts_edges_and_triggers_with_its_state_flags_and_counters_kept)
{
  // condition1: count[3] rises (at every edge k with k mod 16 == 8);
  // condition2: pulse is high (from edge 100 on).
  m_alpha->get_active_trigger()->setup().levels.resize(2);
  set_condition(m_alpha, 4, 0, KRN_COND_RISING_EDGE);
  set_condition(m_alpha, 5, 1, KRN_COND_HIGH);
  set_flow(m_alpha,
           "state WAIT:\n  if (condition1) begin increment c1; goto COUNT; end\n"
           "state COUNT:\n  if (condition1 && c1 == 2) begin trigger; set f1; goto DONE; end\n"
           "  else if (condition1) increment c1;\n"
           "state DONE:\n  if (condition2) reset f1; else begin increment c2; decrement c3; end",
           1, 3);
  set_counter(m_alpha, 0, 4, 0);
  set_counter(m_alpha, 1, 3, 6);  // counts the samples in DONE, wrapping at 8
  set_counter(m_alpha, 2, 2, 1);  // counts down from 1, wrapping at 0

  // The flow worked out by hand, edge by edge.
  int state = 0, trigger = -1;
  unsigned c1 = 0, c2 = 6, c3 = 1;
  bool f1 = false;
  for (int k = 0; trigger < 0 || k < trigger + 8; ++k)
  {
    const bool rise = k > 0 && count_bit(k, 3) && !count_bit(k - 1, 3);
    const bool pulse = k >= 100;
    if (state == 0 && rise)
    {
      ++c1;
      state = 1;
    }
    else if (state == 1 && rise && c1 == 2)
    {
      trigger = k;
      f1 = true;
      state = 2;
    }
    else if (state == 1 && rise)
    {
      ++c1;
    }
    else if (state == 2 && pulse)
    {
      f1 = false;
    }
    else if (state == 2)
    {
      c2 = (c2 + 1) & 7;
      c3 = (c3 - 1) & 3;
    }
  }
  ASSERT_EQ(trigger, 40);  // the third rise of count[3]

  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(recorder.codes(), "0 14 4 1/0 6 8 10+ 12");  // no level is met by a flow
  std::vector<int> edges;
  for (int k = trigger - 8; k < trigger + 8; ++k)
    edges.push_back(k);
  EXPECT_EQ(rows_of(log), expected_rows(edges, 8));
  EXPECT_EQ(log->get_state_value(), state);
  ASSERT_EQ(log->get_number_flags(), 1);
  EXPECT_EQ(log->get_flag_value(0), f1 ? 1 : 0);
  ASSERT_EQ(log->get_number_counters(), 3);
  EXPECT_EQ(log->get_counter_value(0), c1);
  EXPECT_EQ(log->get_counter_value(1), c2);
  EXPECT_EQ(log->get_counter_value(2), c3);
}

TEST_F(QLS_CONTROL_TEST, the_state_based_storage_qualifier_stores_what_the_flow_starts_and_stops)
{
  // condition1: count[1] is high (edges k with k mod 4 of 2 or 3).
  set_condition(m_alpha, 2, 0, KRN_COND_HIGH);
  KRN_TRIGGER_SETUP& ts = m_alpha->get_active_trigger()->setup();
  ts.storage_qualifier_type = KRN_SQTYPE_STATE_BASED;
  ts.storage_qualifier_gap_record = true;
  set_flow(m_alpha,
           "state S:\nbegin\n  if (condition1) start_store;\n  else stop_store;\n"
           "  if (c1 == 9) trigger;\n  increment c1;\nend",
           0, 1);
  set_counter(m_alpha, 0, 4, 3);

  // By hand: storing starts off; start_store keeps its own sample and what
  // follows, stop_store keeps its own sample and not what follows.
  std::vector<int> before, after;  // stored edges before and from the trigger
  std::vector<bool> gap_before, gap_after;
  bool storing = false, gap = false;
  unsigned c1 = 3;
  int trigger = -1;
  for (int k = 0; after.size() < 8; ++k)
  {
    const bool start = count_bit(k, 1);
    const bool trigger_now = trigger < 0 && c1 == 9;
    if (trigger_now)
      trigger = k;
    if (storing || start || trigger_now)
    {
      (trigger < 0 ? before : after).push_back(k);
      (trigger < 0 ? gap_before : gap_after).push_back(gap);
      gap = false;
    }
    else
    {
      gap = true;
    }
    storing = start;
    c1 = (c1 + 1) & 15;
  }
  ASSERT_EQ(trigger, 6);
  std::vector<int> edges(8, -1);
  std::vector<bool> gaps(8, false);
  const std::size_t pre = std::min<std::size_t>(before.size(), 8);
  for (std::size_t i = 0; i < pre; ++i)
  {
    edges[8 - pre + i] = before[before.size() - pre + i];
    gaps[8 - pre + i] = gap_before[before.size() - pre + i];
  }
  edges.insert(edges.end(), after.begin(), after.end());
  gaps.insert(gaps.end(), gap_after.begin(), gap_after.end());

  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER recorder;
  ASSERT_TRUE(run(log, &recorder));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(rows_of(log), expected_rows(edges, 8));
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(log->is_break_previous(r), gaps[static_cast<std::size_t>(r)]) << "row " << r;
  EXPECT_EQ(log->get_state_value(), 0);
  ASSERT_EQ(log->get_number_counters(), 1);
  EXPECT_EQ(log->get_counter_value(0), c1);  // wrapped from 15 to 0 on the way
  EXPECT_EQ(log->get_number_flags(), 0);
}

TEST_F(QLS_CONTROL_TEST, a_state_based_flow_that_does_not_check_ends_the_run_with_a_jtag_error)
{
  set_flow(m_alpha, "state A:\n  goto B;", 0, 0);
  RECORDER recorder;
  ASSERT_TRUE(run(new_log(m_alpha), &recorder));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(recorder.codes(), "0 16/3");
  EXPECT_TRUE(journal_has("the state-based flow does not check: \"goto\" names no state of the flow: \"B\" (line 2)"));
  // A sequential flow's log has no state, flags or counters.
  m_alpha->get_active_trigger()->setup().flow_type = KRN_FLOW_SEQUENTIAL;
  set_condition(m_alpha, 3, 0, KRN_COND_RISING_EDGE);
  KRN_DATA_LOG* log = new_log(m_alpha);
  RECORDER sequential;
  ASSERT_TRUE(run(log, &sequential));
  QLS_CONTROL::run_to_end();
  EXPECT_EQ(sequential.codes(), "0 14 4 2/2 6 8 10+ 12");
  EXPECT_EQ(log->get_state_value(), -1);
  EXPECT_EQ(log->get_number_counters(), 0);
}

}  // namespace
