// Acquisition control of the document manager against the simulated
// analyzer: a device runs the counter of wexa_counter_dump.h, the project
// records the compiled design, and the frame's host flows are scripted.
#include "core/wexa_acq_status_callback.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "tx_manager_fixture.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>
#include <quolsa/qls_nodes_scan.h>
#include <quolsa/qls_sim_chain.h>
#include <tirvol/trv_manager.h>

#include <gtest/gtest.h>

#include "wexa_counter_dump.h"
#include "wexa_test_support.h"

#include <QSettings>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char* const HARDWARE = "SimBlaster [USB-0]";
const char* const DEVICE = "@1: CVA2 (0x020A40DD)";

// The frame's host flows as the manager asks for them.
class SCRIPTED_FRAME : public FAKE_TX_WINDOW
{
public:
  bool can_start_flow_in_host() const override { return m_can_start; }
  bool start_flow_in_host(int flow, const char* args, bool a, bool b, bool c) override
  {
    m_flows.push_back(std::to_string(flow) + " '" + args + "' " + (a ? "1" : "0") + (b ? "1" : "0") + (c ? "1" : "0"));
    return true;
  }
  bool save_modified_in_host(bool ask) override
  {
    m_saves.push_back(ask);
    if (m_at_save)
      m_at_save();
    return m_save_ok;
  }
  bool m_can_start = true;
  bool m_save_ok = true;
  std::vector<std::string> m_flows;
  std::vector<bool> m_saves;
  std::function<void()> m_at_save;
};

// A request's status callback; counts its own deletion.
class REQUEST : public WEXA_ACQ_STATUS_CALLBACK
{
public:
  REQUEST(int index, int* deleted) : m_index(index), m_deleted(deleted) {}
  ~REQUEST() override { ++*m_deleted; }
  int get_instance_index() const override { return m_index; }
  void on_status(unsigned status, unsigned, KRN_DATA_LOG* log) override
  {
    m_codes.push_back(status);
    if (log)
      m_log = log;
  }
  int m_index;
  int* m_deleted;
  std::vector<unsigned> m_codes;
  KRN_DATA_LOG* m_log = nullptr;
};

class CORE_ACQUISITION_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_manager = std::make_unique<WEXA_TX_MANAGER>(&m_frame);
    m_manager->set_layout_widget(&m_frame);
    ASSERT_TRUE(m_manager->new_document(wexa_test::temp_path("a.tvk").toUtf8().constData()));
    ASSERT_TRUE(m_manager->add_instance());
    m_manager->set_instance(0);
    data()->jtag_chain_name() = HARDWARE;
    data()->jtag_device_name() = DEVICE;
    const QString dump =
        wexa_test::write_temp_file("counter.vcd", QByteArray::fromStdString(wexa_test::counter_dump(60)));
    m_device = QLS_SIM_CHAIN::get_chain()->add_device(HARDWARE, DEVICE, dump.toStdString(), "tb.dut");
    instance(1)->info().a = 1;  // each instance its own identification key
    for (int i = 0; i < 2; ++i)
    {
      tap_counter(i);
      m_device->m_image.push_back({key_of(i), 0});
    }
  }
  void TearDown() override
  {
    QLS_CONTROL::stop_all_and_wait();
    m_manager.reset();
  }

  KRN_DATA_SESSION* data() const { return m_manager->get_tx_session()->get_data_session(); }
  KRN_DATA_INSTANCE* instance(int i) const
  {
    return m_manager->get_tx_session()->get_instance_at(i)->get_data_instance();
  }
  KRN_DATA_TRIGGER* trigger(int i) const { return instance(i)->get_active_trigger(); }
  uint32_t key_of(int i) const { return qls_instance_key(instance(i)->info(), instance(i)->get_current_version()); }

  // count[0..3] as data bits 0..3, shown in that row order; the trigger: count[2] rising.
  void tap_counter(int i)
  {
    KRN_SIGNAL_SET_SETUP& ss = instance(i)->get_active_signal_set()->setup();
    KRN_TRIGGER_SETUP& ts = trigger(i)->setup();
    ss.clock_name = "clk";
    ss.sample_depth = 16;
    for (int b = 0; b < 4; ++b)
    {
      KRN_WIRE w;
      w.id = 100 + b;
      w.name = "count[" + std::to_string(b) + "]";
      w.data_index = b;
      w.inverted = b == 1;  // shown inverted
      ss.wires.push_back(w);
      KRN_ROW row;
      row.wire = w.id;
      ss.rows.push_back(row);
      ts.rows.push_back(row);
      KRN_WIRE_TRIGGER wt;
      wt.conditions.fill(KRN_COND_DONT_CARE);
      wt.pattern_conditions.fill(KRN_COND_DONT_CARE);
      wt.conditions[0] = b == 2 ? KRN_COND_RISING_EDGE : KRN_COND_DONT_CARE;
      ts.wires[w.id] = wt;
    }
    ts.trigger_position = KRN_TPOS_CENTER;
  }
  // A project whose compiled design holds both instances as they stand (or
  // the first one changed since, with `changed`).
  void open_project(bool changed)
  {
    QByteArray text = "[project]\n[compiled]\n";
    for (int i = 0; i < 2; ++i)
    {
      const uint32_t crc = krn_trigger_crc(trigger(i)->setup()) ^ (changed && i == 0 ? 1u : 0u);
      text += "instance = " + QByteArray::fromStdString(qls_format_image_entry({key_of(i), crc})) + "\n";
    }
    QString error;
    ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(wexa_test::write_temp_file("p.prj", text), &error))
        << error.toStdString();
  }
  std::vector<QLS_CONTROL::ACQ_PARAMETER> requests(const std::vector<int>& indexes)
  {
    std::vector<QLS_CONTROL::ACQ_PARAMETER> records;
    for (int i : indexes)
    {
      auto* request = new REQUEST(i, &m_deleted);
      m_requests.push_back(request);
      QLS_CONTROL::ACQ_PARAMETER p;
      p.m_callback = request;
      records.push_back(p);
    }
    return records;
  }
  int runs_in_journal() const
  {
    int n = 0;
    for (const QLS_JOURNAL_ENTRY& e : QLS_CONTROL::get_journal())
      n += e.m_call == "run" && e.m_ok ? 1 : 0;
    return n;
  }

  SCRIPTED_FRAME m_frame;
  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
  QLS_SIM_DEVICE* m_device = nullptr;
  int m_deleted = 0;
  std::vector<REQUEST*> m_requests;  // owned by the manager or the acquisition
};

TEST_F(CORE_ACQUISITION_TEST, a_run_gives_new_logs_starts_them_and_marks_the_instances_started)
{
  open_project(false);
  trigger(1)->create_log("acquired before")->set_data_available(true);
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records = requests({0, 1});
  m_manager->run(&records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(runs_in_journal(), 1);
  EXPECT_TRUE(m_frame.m_flows.empty());
  EXPECT_TRUE(wexa_test::responder().asked().empty());
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(m_manager->get_acq_state(i), WEXA_ACQ_STATE_STARTED);
    ASSERT_NE(records[static_cast<std::size_t>(i)].m_log, nullptr);
    EXPECT_EQ(records[static_cast<std::size_t>(i)].m_log->get_trigger(), trigger(i));
  }
  EXPECT_EQ(trigger(1)->get_num_logs(), 2);                // the earlier log stays
  EXPECT_EQ(m_manager->get_data_log(), records[0].m_log);  // the current instance's new log is viewed
  EXPECT_TRUE(m_manager->is_acquiring_data());
  QLS_CONTROL::run_to_end();
  const std::vector<unsigned> full = {0, 14, 4, 2, 6, 8, 10, 12};
  EXPECT_EQ(m_requests[0]->m_codes, full);
  EXPECT_EQ(m_requests[1]->m_codes, full);
  EXPECT_EQ(m_deleted, 0);  // the pane deletes them at the final status
  for (REQUEST* r : m_requests)
    delete r;
}

TEST_F(CORE_ACQUISITION_TEST, a_changed_design_asks_and_each_answer_does_what_it_says)
{
  struct ROW
  {
    const char* m_name;
    bool m_can_start;
    bool m_auto_recompile;
    int m_answer;  // 0: no question
    bool m_save_ok;
    bool m_runs;
    const char* m_flow;  // "" none
    // The messages posted: how the design differs, then why nothing ran.
    std::vector<int> m_posted;
  };
  const ROW rows[] = {
      {"yes", true, false, MSG_ANSWER_YES, true, false, "14 '' 101", {268221, 268222}},
      {"no", true, false, MSG_ANSWER_NO, true, true, "", {268221}},
      {"cancel", true, false, MSG_ANSWER_CANCEL, true, false, "", {268221}},
      {"no flow possible", false, false, 0, true, false, "14 '' 101", {268221, 268222}},
      {"auto recompile", true, true, 0, true, false, "14 '' 101", {268221, 268222}},
      {"save refused", false, false, 0, false, false, "", {268221, 268220}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    QLS_CONTROL::stop_all_and_wait();
    QLS_CONTROL::clear_journal();
    wexa_test::responder().reset();
    m_frame.m_flows.clear();
    m_frame.m_saves.clear();
    m_frame.m_can_start = row.m_can_start;
    m_frame.m_save_ok = row.m_save_ok;
    {
      QSettings settings(wexa_test::settings_file_path(), QSettings::IniFormat);
      settings.setValue(QStringLiteral("key32/wexa_auto_recompile"), row.m_auto_recompile ? 1 : 0);
    }
    m_manager->cfg_initialize_user_registry_settings();
    ASSERT_EQ(WEXA_TX_MANAGER::cfg_auto_recompile(), row.m_auto_recompile);
    open_project(true);  // instance 0 changed since the compile
    // Instance 0 holds data of an earlier run that no answer may touch.
    KRN_DATA_LOG* earlier = trigger(0)->create_log();
    earlier->set_data_available(true);
    for (int i = 0; i < 2; ++i)
      m_manager->set_instance_acq_state(i, WEXA_ACQ_STATE_NOT_RUNNING);
    const int logs_before[2] = {trigger(0)->get_num_logs(), trigger(1)->get_num_logs()};
    int logs_at_save[2] = {-1, -1};
    m_frame.m_at_save = [&]
    {
      logs_at_save[0] = trigger(0)->get_num_logs();
      logs_at_save[1] = trigger(1)->get_num_logs();
    };
    if (row.m_answer)
      wexa_test::responder().expect(268160, row.m_answer);
    m_deleted = 0;
    m_requests.clear();
    m_manager->set_instance(1);  // the current instance is not the one with the earlier data
    std::vector<QLS_CONTROL::ACQ_PARAMETER> records = requests({0, 1});
    wexa_test::sink().clear();
    m_manager->run(&records);

    std::vector<int> posted;
    for (const MSG_RECORD& record : wexa_test::sink().records())
      posted.push_back(record.m_number);
    EXPECT_EQ(posted, row.m_posted);
    ASSERT_FALSE(wexa_test::sink().records().empty());
    // The instance that changed, with the checksum it was compiled with.
    const QString differs = wexa_test::sink().records()[0].m_text;
    const QString compiled_crc = QString::number(krn_trigger_crc(trigger(0)->setup()) ^ 1u, 16).rightJustified(8, '0');
    EXPECT_TRUE(differs.contains(QStringLiteral("instance \"%1\" was compiled with the trigger checksum %2")
                                     .arg(QString::fromUtf8(instance(0)->get_name()), compiled_crc.toUpper())))
        << differs.toStdString();

    EXPECT_EQ(runs_in_journal(), row.m_runs ? 1 : 0);
    EXPECT_EQ(records.size(), row.m_runs ? 2u : 0u);
    EXPECT_EQ(m_deleted, row.m_runs ? 0 : 2);  // requests not started lose their callbacks
    EXPECT_EQ(m_frame.m_flows, row.m_flow[0] ? std::vector<std::string>{row.m_flow} : std::vector<std::string>{});
    EXPECT_EQ(m_frame.m_saves.size(), row.m_answer == MSG_ANSWER_YES || row.m_answer == 0 ? 1u : 0u);
    if (!m_frame.m_saves.empty())
    {
      // The empty new logs were gone before the document was saved.
      EXPECT_EQ(logs_at_save[0], logs_before[0]);
      EXPECT_EQ(logs_at_save[1], logs_before[1]);
    }
    // Running anyway keeps the new logs; otherwise only the new logs went.
    EXPECT_EQ(trigger(0)->get_num_logs(), logs_before[0] + (row.m_runs ? 1 : 0));
    EXPECT_EQ(trigger(1)->get_num_logs(), logs_before[1] + (row.m_runs ? 1 : 0));
    EXPECT_TRUE(trigger(0)->find_log(earlier->get_name()) == earlier);
    // "No" starts the run but leaves the state words to the status reports.
    EXPECT_EQ(m_manager->get_acq_state(0), WEXA_ACQ_STATE_NOT_RUNNING);
    EXPECT_EQ(m_manager->get_data_log(), trigger(1)->get_active_log());
    if (row.m_runs)
    {
      QLS_CONTROL::stop_all_and_wait();
      for (REQUEST* r : m_requests)
        delete r;
    }
    earlier->remove();
  }
}

TEST_F(CORE_ACQUISITION_TEST, requests_that_cannot_start_release_their_callbacks)
{
  open_project(false);
  // One record for an instance that does not exist: dropped, the other runs.
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records = requests({0, 7});
  m_manager->run(&records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].m_callback, m_requests[0]);
  EXPECT_EQ(m_deleted, 1);
  QLS_CONTROL::stop_all_and_wait();
  delete m_requests[0];

  // The hardware refuses the run: nothing starts, the new logs go.
  data()->jtag_device_name() = "";
  const int logs = trigger(0)->get_num_logs();
  m_deleted = 0;
  m_requests.clear();
  records = requests({0});
  m_manager->set_instance_acq_state(0, WEXA_ACQ_STATE_NOT_RUNNING);
  wexa_test::sink().clear();
  m_manager->run(&records);
  EXPECT_TRUE(records.empty());
  ASSERT_EQ(wexa_test::sink().records().size(), 1u) << "the refusal says why";
  EXPECT_EQ(wexa_test::sink().records()[0].m_number, 268220);
  EXPECT_EQ(wexa_test::sink().records()[0].m_text,
            QStringLiteral("The acquisition was not started: no JTAG hardware or device chosen"));
  EXPECT_EQ(m_deleted, 1);
  EXPECT_EQ(trigger(0)->get_num_logs(), logs);
  EXPECT_EQ(m_manager->get_acq_state(0), WEXA_ACQ_STATE_NOT_RUNNING);
}

TEST_F(CORE_ACQUISITION_TEST, read_data_offloads_into_a_new_viewed_log)
{
  open_project(false);
  data()->gui_logging() = true;  // logs are kept, not replaced
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records = requests({0});
  m_manager->run(&records);
  QLS_CONTROL::run_to_end();
  delete m_requests[0];
  QSignalSpy hints(m_manager.get(), &WEXA_TX_MANAGER::updated);
  ASSERT_TRUE(m_manager->read_data(0));
  KRN_DATA_LOG* read = m_manager->get_data_log();
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read, records[0].m_log);
  EXPECT_EQ(read->get_data_trigger_position(), 8);
  ASSERT_FALSE(hints.isEmpty());
  EXPECT_EQ(hints.last().at(1).toInt(), 0x20400049);

  EXPECT_EQ(trigger(0)->get_num_logs(), 2);

  // A failing offload for another instance: its new log goes, the viewed one stays.
  QLS_SIM_CHAIN::get_chain()->set_comm_error(HARDWARE, 6);
  const int logs = trigger(1)->get_num_logs();
  EXPECT_FALSE(m_manager->read_data(1));
  EXPECT_EQ(trigger(1)->get_num_logs(), logs);
  EXPECT_EQ(m_manager->get_data_log(), read);
  // Without logging a failing offload keeps the unsaved acquisition too.
  data()->gui_logging() = false;
  read->set_global_temp(true);
  EXPECT_FALSE(m_manager->read_data(0));
  EXPECT_EQ(trigger(0)->get_active_log(), read);
  EXPECT_EQ(m_manager->get_data_log(), read);
}

TEST_F(CORE_ACQUISITION_TEST, get_wave_gives_the_samples_around_one_or_all)
{
  open_project(false);
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records = requests({0});
  m_manager->run(&records);
  QLS_CONTROL::run_to_end();
  m_manager->set_view_log(0, m_requests[0]->m_log);
  delete m_requests[0];
  // The log: rows 0-3 invalid, then counter values 0..11 (trigger at 4, row 8).
  // Bit 0 of rows 4..15: 0 1 0 1 0 1 0 1 0 1 0 1; bit 1 is shown inverted.
  struct ROW
  {
    int m_row;
    int m_sample;
    std::vector<bool> m_wave;
  };
  const ROW rows[] = {
      {0, 0, {false, false, false}},   // the first sample twice (invalid rows read 0)
      {0, 15, {false, true, true}},    // rows 14, 15, 15: values 10, 11, 11
      {0, 9, {false, true, false}},    // values 4, 5, 6
      {1, 15, {false, false, false}},  // bit 1 of 10, 11, 11 is 1: inverted
      {1, 0, {true, true, true}},      // 0 inverted
      {0, 16, {false, false, false}},  // past the depth
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_row) + " at " + std::to_string(row.m_sample));
    bool wave[3] = {true, true, true};
    ASSERT_TRUE(m_manager->get_wave(row.m_row, wave, row.m_sample, false));
    EXPECT_EQ(std::vector<bool>(wave, wave + 3), row.m_wave);
  }
  bool all[16];
  ASSERT_TRUE(m_manager->get_wave(2, all, -1, false));  // bit 2: values 4..7 and 12..15 (none here past 11)
  EXPECT_EQ(std::vector<bool>(all, all + 16), (std::vector<bool>{false, false, false, false, false, false, false, false,
                                                                 true, true, true, true, false, false, false, false}));
  bool mask[3];
  ASSERT_TRUE(m_manager->get_wave_mask(mask, 3, false));  // rows 2, 3, 4
  EXPECT_EQ(std::vector<bool>(mask, mask + 3), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(m_manager->get_wave(9, all, -1, false));  // no such row
  EXPECT_TRUE(m_manager->get_connection_status(3));
  int position = -1;
  EXPECT_TRUE(m_manager->get_trigger_position(&position));
  EXPECT_EQ(position, 8);
  EXPECT_TRUE(m_manager->is_stopped_at_trigger());
  EXPECT_TRUE(m_manager->is_data_available(false));
}

TEST_F(CORE_ACQUISITION_TEST, the_shown_log_answers_about_its_trigger_and_depth)
{
  struct ROW
  {
    int m_depth;
    int m_position;
    bool m_stopped_at_trigger;
    bool m_has_position;
  };
  const ROW rows[] = {
      {0, 0, true, true}, {0, 5, false, true}, {10, 0, false, true}, {10, 1, true, true}, {10, -1, false, false}};
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.m_depth) + "/" + std::to_string(row.m_position));
    KRN_DATA_LOG* log = trigger(0)->create_log();
    log->allocate(1, row.m_depth);
    log->set_data_trigger_position(row.m_position);
    m_manager->set_view_log(0, log);
    EXPECT_EQ(m_manager->is_stopped_at_trigger(), row.m_stopped_at_trigger);
    int position = -1;
    EXPECT_EQ(m_manager->get_trigger_position(&position), row.m_has_position);
    EXPECT_EQ(position, row.m_has_position ? row.m_position : 0);
  }
}

TEST_F(CORE_ACQUISITION_TEST, compile_and_program_checks_follow_the_stored_triggers)
{
  bool compile = true, reroute = true;
  // Never compiled: a full compile.
  EXPECT_TRUE(m_manager->is_compile_or_reroute_needed(&compile, &reroute));
  EXPECT_TRUE(compile);
  for (int i = 0; i < 2; ++i)
    trigger(i)->set_stored_setup(trigger(i)->setup(), krn_trigger_crc(trigger(i)->setup()));
  open_project(false);
  EXPECT_FALSE(m_manager->is_compile_or_reroute_needed(&compile, &reroute));
  EXPECT_FALSE(compile);
  EXPECT_FALSE(reroute);
  // Edited after the compile: a reroute.
  trigger(1)->setup().trigger_position = KRN_TPOS_POST;
  EXPECT_TRUE(m_manager->is_compile_or_reroute_needed(&compile, &reroute));
  EXPECT_FALSE(compile);
  EXPECT_TRUE(reroute);
  // A stored trigger the project's compile does not hold: a compile.
  open_project(true);
  EXPECT_TRUE(m_manager->is_compile_or_reroute_needed(&compile, &reroute));
  EXPECT_TRUE(compile);

  QLS_CONTROL_NODES_SCAN scan;
  scan.set_hardware_name(HARDWARE);
  scan.set_device_name(DEVICE);
  for (int i = 0; i < 2; ++i)
    m_device->m_image[static_cast<std::size_t>(i)].m_crc = trigger(i)->get_crc_value(0);
  ASSERT_TRUE(scan.rescan());
  EXPECT_FALSE(m_manager->is_program_needed(&scan));
  m_device->m_image[1].m_crc ^= 1;
  ASSERT_TRUE(scan.rescan());
  EXPECT_TRUE(m_manager->is_program_needed(&scan));
  EXPECT_FALSE(m_manager->is_program_needed(nullptr));
}

TEST_F(CORE_ACQUISITION_TEST, set_active_refuses_names_the_instance_does_not_have)
{
  KRN_DATA_LOG* log = trigger(0)->create_log("kept");
  trigger(0)->create_log("other");
  EXPECT_TRUE(m_manager->set_active(QString(), QString(), QStringLiteral("kept")));
  EXPECT_EQ(m_manager->get_data_log(), log);
  EXPECT_FALSE(m_manager->set_active(QStringLiteral("no such set"), QString(), QString()));
  EXPECT_FALSE(m_manager->set_active(QString(), QString(), QStringLiteral("no such log")));
  EXPECT_EQ(m_manager->get_current_instance_index(), 0);
  EXPECT_EQ(m_manager->get_data_log(), log);
  WEXA_TX_MANAGER empty(nullptr);
  EXPECT_FALSE(empty.set_active(QString(), QString(), QString()));
}

TEST_F(CORE_ACQUISITION_TEST, a_status_callback_follows_its_instance_when_instances_move)
{
  open_project(false);
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records = requests({1});
  m_manager->run(&records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(m_manager->get_acquisition_entry(m_requests[0]), 1);
  QLS_CONTROL::stop_all_and_wait();
  m_manager->set_instance_acq_state(1, WEXA_ACQ_STATE_NOT_RUNNING);  // as the pane does at the final status
  ASSERT_TRUE(m_manager->remove_instance(0));
  EXPECT_EQ(m_manager->get_acquisition_entry(m_requests[0]), 0);
  ASSERT_TRUE(m_manager->add_instance());
  EXPECT_EQ(m_manager->get_acquisition_entry(m_requests[0]), 0);
  m_manager->set_instance(0);
  ASSERT_TRUE(m_manager->remove_instance(0));
  EXPECT_EQ(m_manager->get_acquisition_entry(m_requests[0]), -1);
  REQUEST never_started(0, &m_deleted);
  EXPECT_EQ(m_manager->get_acquisition_entry(&never_started), -1);
  delete m_requests[0];
}

// A report that comes after its document was replaced lands nowhere, also
// when the next document's instance sits where the old one did (here the
// very session comes back, as a wizard host hands its own again).
TEST_F(CORE_ACQUISITION_TEST, a_status_callback_of_a_replaced_document_finds_no_entry)
{
  open_project(false);
  KRN_TX_SESSION own(new WEXA_SESSION_OBJECT, true);
  ASSERT_TRUE(own.create_session(wexa_test::temp_path("own.tvk").toUtf8().constData()));
  WEXA_TX_MANAGER host(nullptr);
  ASSERT_TRUE(host.open_document(&own));
  REQUEST request(0, &m_deleted);
  request.bind_instance(own.get_instance_at(0)->get_data_instance(), false, host.get_document_serial());
  EXPECT_EQ(host.get_acquisition_entry(&request), 0);
  host.close_document();
  ASSERT_TRUE(host.open_document(&own));
  EXPECT_EQ(host.get_acquisition_entry(&request), -1);
  host.close_document();
  own.close_session();
}

}  // namespace
