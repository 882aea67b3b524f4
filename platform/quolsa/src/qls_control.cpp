/*
 * Runs simulated acquisitions: each run() turns its records into one PASS, whose requests share a
 * dump sampler that feeds their analyzers. PASS::step makes statuses, and SIMULATION::deliver
 * gives them to the record's callback, after writing a capture to a data log. Steps are driven by
 * advance() through a queue, by a QTimer in time slices, or by a worker thread per pass, which
 * hands its captures to the GUI thread. A request is over once its final status was delivered, and
 * prune() frees a pass when that holds for all its requests.
 */
#include "quolsa/qls_control.h"

#include "quolsa/qls_analyzer.h"
#include "quolsa/qls_dump_sampler.h"
#include "quolsa/qls_sim_chain.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_flow.h>
#include <kernov/krn_types.h>
#include <talsek/tsk_process_state.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

// Arguments of a JTAG-error status.
enum
{
  // Reported when the dump cannot be opened or read on, and when the flow parser or the analyzer
  // turns a setup down.
  JTAG_ERROR_DATA = 3,
  // Reported when the instance's key is not in the device's image.
  JTAG_ERROR_NO_INSTANCE = 5
};

// Without an application object this is false on every thread, which is why on_gui tests for the
// object again before it queues.
bool on_gui_thread()
{
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs fn on the GUI thread: now when called there, else queued.
void on_gui(std::function<void()> fn)
{
  // A queued fn runs later, perhaps after the caller has returned, so it must own what it
  // captures. Without an application there is no event loop to queue to, and fn runs at once on
  // the calling thread.
  if (on_gui_thread() || !QCoreApplication::instance())
    fn();
  else
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// A null trigger and a trigger without a signal set both give null, so callers need to test only
// the result.
KRN_DATA_INSTANCE* instance_of(const KRN_DATA_TRIGGER* trigger)
{
  const KRN_DATA_SIGNAL_SET* set = trigger ? trigger->get_signal_set() : nullptr;
  return set ? set->get_instance() : nullptr;
}

// Whether the object is still one of the data library's: every open
// session is searched by address, the object itself is not touched.
template <class VISIT>
bool walk_triggers(VISIT visit)
{
  KRN_DATA_MANAGER* m = KRN_DATA_MANAGER::get_data_repository_manager();
  for (int s = 0; s < m->get_num_sessions(); ++s)
  {
    const KRN_DATA_SESSION* session = m->get_session_at(s);
    for (int i = 0; session && i < session->get_num_instances(); ++i)
    {
      const KRN_DATA_INSTANCE* instance = session->get_instance_at(i);
      for (int g = 0; g < instance->get_num_signal_sets(); ++g)
      {
        const KRN_DATA_SIGNAL_SET* set = instance->get_signal_set_at(g);
        for (int t = 0; t < set->get_num_triggers(); ++t)
        {
          const KRN_DATA_TRIGGER* trigger = set->get_trigger_at(t);
          // The power-up trigger is reached through its normal trigger and gets a visit of its
          // own. The first visit that returns true ends the whole walk.
          if (visit(trigger) || (trigger->get_power_up_trigger() && visit(trigger->get_power_up_trigger())))
            return true;
        }
      }
    }
  }
  return false;
}

bool is_live_trigger(const KRN_DATA_TRIGGER* wanted)
{
  return walk_triggers([&](const KRN_DATA_TRIGGER* t) { return t == wanted; });
}

bool is_live_log(const KRN_DATA_LOG* wanted)
{
  return walk_triggers(
      [&](const KRN_DATA_TRIGGER* t)
      {
        for (int l = 0; l < t->get_num_logs(); ++l)
          if (t->get_log_at(l) == wanted)
            return true;
        return false;
      });
}

// What an instance's acquisition memory holds, for an offload.
struct MEMORY
{
  QLS_CAPTURE m_capture;
  // One entry per data wire: 1 when the wire's name was found in the dump, else 0.
  std::vector<int> m_connection;
  bool m_power_up = false;
};

void write_log(KRN_DATA_LOG* log, const MEMORY& memory)
{
  const QLS_CAPTURE& c = memory.m_capture;
  log->allocate(c.m_width, c.m_depth);
  KRN_DATA_LOG_WRITER writer(log);
  // The swap calls take vectors they can change, so they get copies; the MEMORY stays whole for a
  // later offload.
  std::vector<uint64_t> samples = c.m_samples, valid = c.m_valid, breaks = c.m_breaks, triggers = c.m_triggers;
  std::vector<int> connection = memory.m_connection;
  // Brings the list to one status per captured bit: with a width of 8 and 6 entries, the last two
  // bits become 0, not connected.
  connection.resize(static_cast<std::size_t>(c.m_width), 0);
  writer.swap_sample_words(samples);
  writer.swap_valid_words(valid);
  writer.swap_break_words(breaks);
  writer.swap_trigger_words(triggers);
  writer.swap_connection_statuses(connection);
  log->set_data_trigger_position(c.m_trigger_position);
  log->set_flow_values(c.m_flags, c.m_counters, c.m_flow_state);
  log->set_power_up_trigger(memory.m_power_up);
  log->set_data_available(true);
  log->set_acquiring_data(false);
  // A reason left by an earlier acquisition that ended empty must not stay beside the new data.
  log->set_no_data_reason(std::string());
}

// ---------------------------------------------------------------- one pass

// Notes a failure in the call journal (defined with the simulation below).
void journal_failure(const std::string& call, const std::string& detail);
// Keeps why an acquisition ends with invalid data, for get_data_error.
void note_data_error(const KRN_DATA_INSTANCE* instance, bool power_up, const std::string& reason);

// One status on its way to a callback. m_request is an index into the m_requests of its pass, and
// m_final marks the last status that request gets.
struct OUTPUT
{
  int m_request = 0;
  unsigned m_code = 0;
  unsigned m_argument = 0;
  bool m_has_capture = false;
  QLS_CAPTURE m_capture;
  bool m_final = false;
};

class PASS;

// How long one step of a pass may read the device's behaviour before it
// hands the thread back, and whether it watches for stops meanwhile.
struct SLICE
{
  // With both flags off, as advance() steps a pass, the reading goes on until an instance has news
  // or the dump ends or fails. The deadline counts only when m_bounded is set.
  bool m_bounded = false;
  std::chrono::steady_clock::time_point m_deadline;
  bool m_watch_stops = false;
};

// One record of a run with its analyzer. The state leaves NEW for SCRIPT, BUSY, RUNNING or, on an
// error, FINAL; BUSY leads to RUNNING. The state follows the statuses as they are made, while
// m_final_given follows their delivery, which can come later. The sampler is given a plain pointer
// to the request, so the object must keep its address; the pass therefore holds it by unique_ptr.
struct REQUEST : public QLS_DUMP_CONSUMER
{
  enum STATE
  {
    NEW,
    BUSY,
    RUNNING,
    SCRIPT,
    FINAL
  };

  QLS_CONTROL::ACQ_PARAMETER m_record;
  KRN_DATA_TRIGGER* m_trigger = nullptr;
  KRN_DATA_INSTANCE* m_instance = nullptr;
  std::string m_name;
  bool m_power_up = false;
  QLS_ANALYZER m_analyzer;
  std::vector<int> m_connection;
  std::string m_trigger_in_source;  // instance whose trigger out drives the trigger in
  int m_trigger_in_slot = -1;
  // Index of that instance's request in the pass, or -1 when there is none.
  int m_source = -1;
  int m_error = 0;  // JTAG error to report once started
  STATE m_state = NEW;
  // Raised for requests of a worker's pass only; the worker acts on it in its next step.
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_final_given{false};  // the final status was handed to the callback
  // Captures passed to write_capture so far. At 0 the next one belongs in the record's own log,
  // later ones in new logs.
  int m_cycles = 0;
  std::string m_clock_missing;  // the clock's name when the dump does not have it
  bool m_captured = false;      // a capture was made (its data ready is on its way)
  // Why the record's log stays without data, for its final status.
  std::string m_no_data_reason;
  std::vector<std::pair<unsigned, unsigned>> m_script;
  std::size_t m_script_at = 0;

  void on_edge(const uint64_t* sample, uint64_t) override { m_analyzer.on_sample(sample); }
  unsigned code(unsigned normal, unsigned power_up) const { return m_power_up ? power_up : normal; }
};

// The requests of one run() call. They share one sampler and so one position in the dump, which
// lets the trigger out of one instance drive the trigger in of another. For a pass with a worker,
// m_cancel asks the thread to leave and m_done says that its loop is over.
class PASS
{
public:
  std::vector<std::unique_ptr<REQUEST>> m_requests;
  QLS_DUMP_SAMPLER m_sampler;
  std::string m_hardware;
  bool m_ended = false;
  // The last step paused the reading before any instance had news (its
  // slice was used up, or a stop came): reading goes on at the next step.
  bool m_interrupted = false;
  std::string m_dump_error;
  // Worker thread.
  std::thread m_thread;
  std::atomic<bool> m_cancel{false};
  std::atomic<bool> m_done{false};

  std::vector<OUTPUT> step(const SLICE& slice = SLICE());
  void stop_request(int index, std::vector<OUTPUT>* out);
  bool all_final() const
  {
    for (const auto& r : m_requests)
      if (r->m_state != REQUEST::FINAL)
        return false;
    return true;
  }
  // Whether an instance still samples a dump that has more to read.
  bool is_reading() const
  {
    if (m_ended)
      return false;
    for (const auto& r : m_requests)
      if (r->m_state == REQUEST::RUNNING && !r->m_analyzer.is_finished())
        return true;
    return false;
  }
  // Counts deliveries: a request can be FINAL while its last status still waits in the queue, and
  // its pass must live until then.
  bool all_given() const
  {
    for (const auto& r : m_requests)
      if (!r->m_final_given)
        return false;
    return true;
  }

private:
  void collect(int index, std::vector<OUTPUT>* out);
  void update_lines();
};

bool is_chain_busy(const std::string& hardware) { return QLS_SIM_CHAIN::get_chain()->is_busy(hardware); }

void push(std::vector<OUTPUT>* out, int request, unsigned code, unsigned argument = 0, bool final = false)
{
  OUTPUT o;
  o.m_request = request;
  o.m_code = code;
  o.m_argument = argument;
  o.m_final = final;
  out->push_back(std::move(o));
}

// Turns the analyzer's events into statuses in the order the analyzer gives them, then closes the
// request if the analyzer is finished. step() calls it after reading, and stop_request() after
// stopping the analyzer.
void PASS::collect(int index, std::vector<OUTPUT>* out)
{
  REQUEST& r = *m_requests[static_cast<std::size_t>(index)];
  for (const QLS_EVENT& e : r.m_analyzer.take_events())
  {
    switch (e.m_kind)
    {
    case QLS_EVENT_PRE_TRIGGER:
      push(out, index, r.code(QLS_STATUS_PRE_TRIGGER, QLS_STATUS_POWER_UP_PRE_TRIGGER));
      break;
    case QLS_EVENT_WAITING_FOR_TRIGGER:
      push(out, index, r.code(QLS_STATUS_WAITING_FOR_TRIGGER, QLS_STATUS_POWER_UP_TRIGGER), 0);
      break;
    case QLS_EVENT_TRIGGER_IN_MET:
      push(out, index, r.code(QLS_STATUS_WAITING_FOR_TRIGGER, QLS_STATUS_POWER_UP_TRIGGER), 1);
      break;
    case QLS_EVENT_LEVEL_MET:
      // Arguments 0 and 1 stand for waiting and for trigger in met, so level 0 reports 2 and level
      // 3 reports 5. A power-up request uses the same code in all three cases, and only the
      // argument tells them apart.
      push(out, index, r.code(QLS_STATUS_TRIGGER_LEVEL, QLS_STATUS_POWER_UP_TRIGGER),
           static_cast<unsigned>(e.m_level + 2));
      break;
    case QLS_EVENT_POST_TRIGGER:
      push(out, index, r.code(QLS_STATUS_POST_TRIGGER, QLS_STATUS_POWER_UP_POST_TRIGGER));
      break;
    case QLS_EVENT_CAPTURED:
    {
      push(out, index, r.code(QLS_STATUS_OFFLOADING, QLS_STATUS_POWER_UP_OFFLOADING));
      OUTPUT data;
      data.m_request = index;
      data.m_code = r.code(QLS_STATUS_DATA_READY, QLS_STATUS_POWER_UP_DATA_READY);
      // If there is no capture to take, the status still goes out, and deliver() then passes the
      // record's log as it is.
      data.m_has_capture = r.m_analyzer.take_capture(&data.m_capture);
      r.m_captured = r.m_captured || data.m_has_capture;
      out->push_back(std::move(data));
      break;
    }
    }
  }
  // Tested after the events, so that the final status follows the last data ready.
  if (r.m_analyzer.is_finished())
  {
    push(out, index, r.code(QLS_STATUS_NOT_RUNNING, QLS_STATUS_POWER_UP_NOT_RUNNING), 0, true);
    r.m_state = REQUEST::FINAL;
  }
}

// What a stop that captured nothing says of the acquisition.
std::string stopped_reason(const REQUEST& r, bool dump_ended)
{
  const std::string stopped = "the acquisition was stopped before the trigger";
  if (r.m_state == REQUEST::BUSY)
    return stopped + ", while it waited for the JTAG chain";
  // A request that has not begun to sample, such as a scripted one, has no more to tell.
  if (r.m_state != REQUEST::RUNNING)
    return stopped;
  if (!r.m_clock_missing.empty())
    return stopped + ": the dump has no clock " + r.m_clock_missing;
  const long long samples = r.m_analyzer.get_sample_count();
  if (samples == 0)
    return stopped + ", before the first clock edge";
  // With 512 samples the text ends in ", after 512 samples", or in ": the dump ended after 512
  // samples" when the dump ran out before the stop.
  return stopped + (dump_ended ? ": the dump ended after " : ", after ") + std::to_string(samples) + " samples";
}

// Brings a request to FINAL from any state and makes exactly one final status: a running analyzer
// that finishes on the stop gives it through collect(), otherwise it is pushed at the end. A
// request that is already final adds nothing.
void PASS::stop_request(int index, std::vector<OUTPUT>* out)
{
  REQUEST& r = *m_requests[static_cast<std::size_t>(index)];
  if (r.m_state == REQUEST::FINAL)
    return;
  // m_cycles grows only when a capture is delivered, so m_captured is needed as well to see one
  // that was made and is still on its way. A reason noted earlier, such as an unreadable dump, is
  // kept.
  if (r.m_cycles == 0 && !r.m_captured && r.m_no_data_reason.empty())
  {
    // Decided before the stop: a capture the stop makes says otherwise.
    r.m_no_data_reason = stopped_reason(r, m_ended);
  }
  if (r.m_state == REQUEST::RUNNING)
  {
    r.m_analyzer.stop();
    collect(index, out);  // what the stop captured, then the final status
    if (r.m_captured)
      r.m_no_data_reason.clear();
    if (r.m_state == REQUEST::FINAL)
      return;
  }
  push(out, index, r.code(QLS_STATUS_NOT_RUNNING, QLS_STATUS_POWER_UP_NOT_RUNNING), 0, true);
  r.m_state = REQUEST::FINAL;
}

// Copies the trigger out line of each source instance into the slot that the dependent instance
// samples as its trigger in. Requests without a source in this pass are passed over.
void PASS::update_lines()
{
  for (auto& r : m_requests)
    if (r->m_source >= 0)
      m_sampler.set_external(r->m_trigger_in_slot,
                             m_requests[static_cast<std::size_t>(r->m_source)]->m_analyzer.get_trigger_out_line());
}

// The next statuses of this pass: the starts first, then whatever the
// device does until some instance has news. Empty when nothing can move.
std::vector<OUTPUT> PASS::step(const SLICE& slice)
{
  m_interrupted = false;
  std::vector<OUTPUT> out;
  for (std::size_t i = 0; i < m_requests.size(); ++i)
  {
    REQUEST& r = *m_requests[i];
    const int index = static_cast<int>(i);
    if (r.m_state == REQUEST::FINAL)
      continue;
    // The stop is looked at before the state, so a request stopped before its first step gets the
    // final status without a STARTED.
    if (r.m_stop)
    {
      stop_request(index, &out);
      continue;
    }
    switch (r.m_state)
    {
    case REQUEST::NEW:
      push(&out, index, QLS_STATUS_STARTED);
      // A script goes before the error and the chain, so its statuses play also for an instance
      // that could not have started.
      if (!r.m_script.empty())
        r.m_state = REQUEST::SCRIPT;
      else if (r.m_error != 0)
      {
        // STARTED and the error come from the same step, so the callback gets both, in this order.
        push(&out, index, QLS_STATUS_JTAG_ERROR, static_cast<unsigned>(r.m_error), true);
        r.m_state = REQUEST::FINAL;
      }
      else if (is_chain_busy(m_hardware))
      {
        push(&out, index, QLS_STATUS_JTAG_BUSY);
        r.m_state = REQUEST::BUSY;
      }
      else
      {
        push(&out, index, QLS_STATUS_WAITING_FOR_CLOCK);
        r.m_state = REQUEST::RUNNING;
      }
      break;
    case REQUEST::BUSY:
      if (!is_chain_busy(m_hardware))
      {
        push(&out, index, QLS_STATUS_WAITING_FOR_CLOCK);
        r.m_state = REQUEST::RUNNING;
      }
      break;
    case REQUEST::SCRIPT:
      // One entry is played per step. A script that runs out without a final status leaves the
      // request in this state until it is stopped.
      if (r.m_script_at < r.m_script.size())
      {
        const auto& entry = r.m_script[r.m_script_at++];
        // Any of these three codes ends the request, whatever entries follow in the script.
        const bool final = entry.first == QLS_STATUS_NOT_RUNNING || entry.first == QLS_STATUS_POWER_UP_NOT_RUNNING ||
                           entry.first == QLS_STATUS_JTAG_ERROR;
        push(&out, index, entry.first, entry.second, final);
        if (final)
          r.m_state = REQUEST::FINAL;
      }
      break;
    default:
      break;
    }
  }
  // Changes of state go out before anything is read, so WAITING_FOR_CLOCK is made before the first
  // sample even if that sample would trigger.
  if (!out.empty())
    return out;

  bool sampling = false;
  for (auto& r : m_requests)
    sampling = sampling || (r->m_state == REQUEST::RUNNING && !r->m_analyzer.is_finished());
  // Requests that wait for the chain or for a stop need no reading. The empty result tells the
  // driver that it may pause.
  if (!sampling || m_ended)
    return out;
  // The lines are set once before the reading begins, so that its first sample already sees them
  // as the last step left them.
  update_lines();
  unsigned times = 0;
  // The sampler stops reading when the callback returns true. Refreshing the lines at each call
  // carries a change of one instance's trigger out to the instance that waits for it, within the
  // same reading.
  const QLS_DUMP_SAMPLER::RESULT result = m_sampler.advance(
      [this, &slice, &times]
      {
        update_lines();
        for (auto& r : m_requests)
          if (r->m_state == REQUEST::RUNNING && r->m_analyzer.has_news())
            return true;
        // Every 16th time: whether the slice is used up or a stop came.
        if ((++times & 15u) != 0)
          return false;
        // Reached at calls 16, 32, 48 and so on, to keep the clock and the flags out of most
        // calls. The count starts anew in each step, so even a pass whose deadline is already over
        // can read on for up to 16 calls; passes late in a tick still move.
        bool stop = false;
        if (slice.m_watch_stops)
        {
          stop = m_cancel;
          for (auto& r : m_requests)
            stop = stop || r->m_stop;
        }
        if (stop || (slice.m_bounded && std::chrono::steady_clock::now() >= slice.m_deadline))
          m_interrupted = true;
        return m_interrupted;
      });
  if (result == QLS_DUMP_SAMPLER::FAILED)
  {
    // The device's behaviour cannot be read on: its data is broken.
    m_ended = true;
    // The error goes three ways: into the journal, into the data errors for get_data_error, and as
    // the reason in a log that has no data.
    m_dump_error = m_sampler.get_error();
    journal_failure("status", "the device's behaviour cannot be read on: " + m_dump_error);
    for (std::size_t i = 0; i < m_requests.size(); ++i)
      if (m_requests[i]->m_state == REQUEST::RUNNING)
      {
        note_data_error(m_requests[i]->m_instance, m_requests[i]->m_power_up, m_dump_error);
        push(&out, static_cast<int>(i), QLS_STATUS_JTAG_ERROR, JTAG_ERROR_DATA, true);
        m_requests[i]->m_state = REQUEST::FINAL;
        // After a first delivered capture the record's log holds data, so it needs no reason.
        if (m_requests[i]->m_cycles == 0)
          m_requests[i]->m_no_data_reason = "the dump cannot be read on: " + m_dump_error;
      }
    return out;
  }
  if (result == QLS_DUMP_SAMPLER::ENDED)
    m_ended = true;  // no more clock edges: the instances wait until stopped
  // Also after a dump that ended or a reading that was interrupted, because the last samples may
  // have left events. Without events the result stays empty.
  for (std::size_t i = 0; i < m_requests.size(); ++i)
    if (m_requests[i]->m_state == REQUEST::RUNNING)
      collect(static_cast<int>(i), &out);
  return out;
}

// ---------------------------------------------------------------- the simulation

// A capture handed from a worker to the GUI thread to be written.
struct HANDOFF
{
  // The GUI thread holds this for the whole write, and the worker sets m_cancelled under it only
  // when m_written is still false. So a capture is either written or cancelled, never both. The
  // object itself is shared by both sides and lives until the later of them lets go.
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_written = false;
  bool m_cancelled = false;
  KRN_DATA_LOG* m_log = nullptr;  // in: the record's log (first capture); out: the log written
  KRN_DATA_TRIGGER* m_trigger = nullptr;
  bool m_fresh = false;  // a further capture: a new log of the trigger
  MEMORY m_memory;
};

// The one object behind the QLS_CONTROL functions. It owns the passes, the statuses queued by the
// manual driver and the last capture of each instance, which outlives its pass so that it can be
// offloaded later. A worker gets a pointer to its own pass and does not touch the list of passes.
class SIMULATION
{
public:
  static SIMULATION* get();

  bool run(std::vector<QLS_CONTROL::ACQ_PARAMETER>* parameters);
  void stop(KRN_DATA_INSTANCE* instance);
  bool offload(KRN_DATA_LOG* log);
  bool advance();
  void stop_all_and_wait();
  void reset();
  bool is_acquiring(const KRN_DATA_INSTANCE* instance) const;
  int count() const
  {
    int n = 0;
    for (const auto& p : m_passes)
      for (const auto& r : p->m_requests)
        n += r->m_final_given ? 0 : 1;
    return n;
  }

  void journal(const std::string& call, const std::string& instance, bool ok, const std::string& detail)
  {
    // Workers add entries too, so each access to the journal takes this mutex.
    std::lock_guard<std::mutex> lock(m_journal_mutex);
    // A ring: the oldest entry goes when the journal is full.
    if (m_journal.size() >= QLS_JOURNAL_LIMIT)
      m_journal.pop_front();
    m_journal.push_back({call, instance, ok, detail});
  }
  void note_data_error(const KRN_DATA_INSTANCE* instance, bool power_up, const std::string& reason)
  {
    std::lock_guard<std::mutex> lock(m_journal_mutex);
    // An empty reason removes the entry; run() uses this to clear what an earlier acquisition of
    // the instance left.
    if (reason.empty())
      m_data_errors.erase({instance, power_up});
    else
      m_data_errors[{instance, power_up}] = reason;
  }
  std::string get_data_error(const KRN_DATA_INSTANCE* instance, bool power_up)
  {
    std::lock_guard<std::mutex> lock(m_journal_mutex);
    const auto it = m_data_errors.find({instance, power_up});
    return it != m_data_errors.end() ? it->second : std::string();
  }

  // run() reads this to choose between a worker, the timer and neither, so a change gives no
  // worker to a pass that was started before.
  QLS_DRIVER m_driver = QLS_DRIVER_MANUAL;
  int m_interval = 20;
  int m_slice_ms = QLS_TIMER_SLICE_MS;
  int m_ticks = 0;
  std::chrono::steady_clock::duration m_longest_tick{0};
  // Taken by the next run that starts, for all of its records.
  std::vector<std::pair<unsigned, unsigned>> m_script;
  std::deque<QLS_JOURNAL_ENTRY> m_journal;
  std::map<std::pair<const KRN_DATA_INSTANCE*, bool>, std::string> m_data_errors;
  std::mutex m_journal_mutex;  // also of m_data_errors
  std::string m_refusal;  // why the last run was refused; empty when it started

private:
  SIMULATION() = default;
  void deliver(PASS& pass, OUTPUT& out);
  KRN_DATA_LOG* write_capture(REQUEST& r, const QLS_CAPTURE& capture);
  void prune();
  void start_worker(PASS* pass);
  void on_timer();

  std::vector<std::unique_ptr<PASS>> m_passes;
  std::deque<std::pair<PASS*, OUTPUT>> m_queue;  // manual driver: statuses made, not given yet
  // The last capture delivered for each instance, apart for its normal and its power-up trigger.
  std::map<std::pair<const KRN_DATA_INSTANCE*, bool>, MEMORY> m_memory;
  std::mutex m_memory_mutex;
  QTimer* m_timer = nullptr;
};

// The object is made once, on first use, and is not deleted by the reset: the registered hook puts
// it back into its starting state, so pointers to it stay good.
SIMULATION* SIMULATION::get()
{
  static SIMULATION* const sim = []
  {
    auto* made = new SIMULATION;
    tsk_register_reset("quolsa.acquisitions", [made] { made->reset(); });
    return made;
  }();
  return sim;
}

// Writes a capture into the record's log, or a fresh log of its trigger for
// a further capture. GUI thread. Null when the log or trigger is gone.
KRN_DATA_LOG* SIMULATION::write_capture(REQUEST& r, const QLS_CAPTURE& capture)
{
  MEMORY memory;
  memory.m_capture = capture;
  memory.m_connection = r.m_connection;
  memory.m_power_up = r.m_power_up;
  KRN_DATA_LOG* log = nullptr;
  // A repeating request with three captures fills the record's log first and then two new logs.
  // The log or the trigger may have been deleted since the run began, so each is looked up by
  // address before it is used.
  if (r.m_cycles == 0)
    log = is_live_log(r.m_record.m_log) ? r.m_record.m_log : nullptr;
  else if (is_live_trigger(r.m_trigger))
    log = r.m_trigger->create_log();
  // The count and the stored memory go on even when no log was left to write, so the next capture
  // asks for a new log and an offload still finds this one.
  ++r.m_cycles;
  if (log)
    write_log(log, memory);
  std::lock_guard<std::mutex> lock(m_memory_mutex);
  m_memory[{r.m_instance, r.m_power_up}] = std::move(memory);
  return log;
}

// Gives one status to the record's callback, on the thread of the driver that made it. A capture
// is written first, so that data ready arrives with a filled log. Whatever follows the final
// status is dropped.
void SIMULATION::deliver(PASS& pass, OUTPUT& out)
{
  REQUEST& r = *pass.m_requests[static_cast<std::size_t>(out.m_request)];
  if (r.m_final_given)
    return;
  KRN_DATA_LOG* log = nullptr;
  if (out.m_code == QLS_STATUS_DATA_READY || out.m_code == QLS_STATUS_POWER_UP_DATA_READY)
  {
    if (!out.m_has_capture)
    {
      log = r.m_record.m_log;  // a scripted status: the record's log as it is
    }
    else if (on_gui_thread())
    {
      log = write_capture(r, out.m_capture);
    }
    else
    {
      // The worker waits while the GUI thread writes the log.
      auto handoff = std::make_shared<HANDOFF>();
      QLS_CAPTURE capture = std::move(out.m_capture);
      // The plain pointer holds because the worker blocks below until the write is done or
      // cancelled, and a pass is freed only after its worker was joined.
      REQUEST* request = &r;
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [this, handoff, request, capture]()
          {
            std::unique_lock<std::mutex> lock(handoff->m_mutex);
            if (handoff->m_cancelled)
              return;
            handoff->m_log = write_capture(*request, capture);
            handoff->m_written = true;
            handoff->m_cv.notify_all();
          },
          Qt::QueuedConnection);
      std::unique_lock<std::mutex> lock(handoff->m_mutex);
      // The wait ends every 10 ms to look at m_cancel. reset() joins the worker and may do so on
      // the GUI thread, which then cannot run the queued write; a wait for the write alone would
      // never end.
      while (!handoff->m_written && !pass.m_cancel)
        handoff->m_cv.wait_for(lock, std::chrono::milliseconds(10));
      if (!handoff->m_written)
      {
        // The queued call may still run after the pass is freed. It finds this flag and returns
        // before it uses the request.
        handoff->m_cancelled = true;
        return;
      }
      log = handoff->m_log;
    }
    if (!log)
    {
      journal("status", r.m_name, false, "the data log is gone; data ready not given");
      return;
    }
  }
  if (out.m_final)
  {
    // Set ahead of the callback, so a callback that asks is already told that this request is
    // over.
    r.m_final_given = true;
    KRN_DATA_LOG* first = r.m_record.m_log;
    // Before the final status reaches the GUI thread: the log says why it
    // stays empty.
    const std::string reason = r.m_cycles == 0 ? r.m_no_data_reason : std::string();
    // From a worker this runs later on the GUI thread, when the log may be gone. So the address is
    // looked up again inside, and the reason is copied and not read from the request.
    on_gui(
        [first, reason]
        {
          if (!is_live_log(first))
            return;
          if (first->is_acquiring_data())
            first->set_acquiring_data(false);
          if (!reason.empty() && !first->is_data_available(false))
            first->set_no_data_reason(reason);
        });
  }
  // The pointer is used without a test, since run() refuses records that have no callback. The
  // callback object must live until the final status.
  r.m_record.m_callback->on_status(out.m_code, out.m_argument, log);
}

// Starts all records as one pass or refuses them all. The checks come before any log is touched,
// and a refusal leaves its text in m_refusal and in the journal. Past them the run does start: the
// trouble of a single instance, such as a key missing from the image, is kept in m_error and
// reaches its callback as a JTAG error in the first step, unless a script is set.
bool SIMULATION::run(std::vector<QLS_CONTROL::ACQ_PARAMETER>* parameters)
{
  m_refusal.clear();
  auto refuse = [this](const std::string& instance, const std::string& why)
  {
    journal("run", instance, false, why);
    m_refusal = why;
    return false;
  };
  if (!parameters || parameters->empty())
    return refuse("", "no records");
  const KRN_DATA_SESSION* session = nullptr;
  for (const QLS_CONTROL::ACQ_PARAMETER& p : *parameters)
  {
    const KRN_DATA_INSTANCE* instance = p.m_log ? instance_of(p.m_log->get_trigger()) : nullptr;
    if (!p.m_callback || !instance)
      return refuse("", "a record without a data log or callback");
    // A pass has one device and one dump, so its records must come from one session.
    if (session && instance->get_session() != session)
      return refuse(instance->get_name(), "records of two setups");
    session = instance->get_session();
  }
  KRN_DATA_SESSION* data = const_cast<KRN_DATA_SESSION*>(session);
  const std::string hardware = data->jtag_chain_name(), device_name = data->jtag_device_name();
  if (hardware.empty() || device_name.empty())
    return refuse("", "no JTAG hardware or device chosen");
  QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
  QLS_SIM_HARDWARE* h = chain->find_hardware(hardware);
  QLS_SIM_DEVICE* device = chain->find_device(hardware, device_name);
  if (!h)
    return refuse("", "no such hardware: " + hardware);
  // The hardware is tested on its own first, because this line reads through h.
  if (!device || h->m_no_device)
    return refuse("", "no device answers: " + device_name);

  auto pass = std::make_unique<PASS>();
  pass->m_hardware = hardware;
  std::string dump_error;
  // A failed open does not refuse the run; the instances concerned start and then report a data
  // error.
  const bool dump_ok = pass->m_sampler.open(device->m_dump, device->m_top_scope, &dump_error);
  // What the records' logs say when the device's behaviour cannot be read.
  std::string dump_reason;
  if (!dump_ok)
  {
    struct stat st;
    // The file is looked at only after the open failed, to tell a missing dump from one that is
    // there but unreadable.
    dump_reason = ::stat(device->m_dump.c_str(), &st) != 0 && errno == ENOENT
                      ? "no dump at " + device->m_dump
                      : "the dump cannot be read: " + dump_error;
  }
  std::string detail = hardware + " / " + device_name + ":";
  for (const QLS_CONTROL::ACQ_PARAMETER& p : *parameters)
  {
    auto r = std::make_unique<REQUEST>();
    r->m_record = p;
    r->m_trigger = p.m_log->get_trigger();
    r->m_instance = instance_of(r->m_trigger);
    r->m_name = r->m_instance->get_name();
    r->m_power_up = r->m_trigger->is_power_up_trigger();
    r->m_script = m_script;
    detail += " " + r->m_name + (r->m_power_up ? " (power-up)" : "") + (p.m_repeat ? " repeat" : "");
    // The key comes from the instance's info and current version and must equal one in the
    // device's image. If it does not, the device is taken not to hold this instance.
    const uint32_t key = qls_instance_key(r->m_instance->info(), r->m_instance->get_current_version());
    bool in_image = false;
    for (const QLS_IMAGE_ENTRY& e : device->m_image)
      in_image = in_image || e.m_key == key;
    // One error per record, the first that applies: communication, then an instance not in the
    // image, then the dump.
    if (h->m_comm_error != 0)
      r->m_error = h->m_comm_error;
    else if (!in_image)
      r->m_error = JTAG_ERROR_NO_INSTANCE;
    else if (!dump_ok)
    {
      r->m_error = JTAG_ERROR_DATA;
      r->m_no_data_reason = dump_reason;
    }
    // Called for every record, so that a reason from an earlier run is erased when this one has no
    // data error.
    note_data_error(r->m_instance, r->m_power_up, r->m_error == JTAG_ERROR_DATA ? dump_error : std::string());

    // What the device samples: the setup as the instance holds it now.
    const KRN_DATA_SIGNAL_SET* set = r->m_trigger->get_signal_set();
    const KRN_SIGNAL_SET_SETUP& ss = set->setup();
    const KRN_TRIGGER_SETUP& ts = r->m_trigger->setup();
    QLS_ANALYZER_SETUP a;
    a.m_depth = ss.sample_depth;
    a.m_data_width = set->get_data_wire_width();
    std::vector<int> slots;
    // Every data wire takes a slot entry, found or not, so that sample bit d is data wire d. A
    // wire the dump lacks gets slot -1 and counts as not connected.
    for (int d = 0; d < a.m_data_width; ++d)
    {
      const KRN_WIRE* wire = set->get_data_wire_at(d);
      const int slot = wire && dump_ok ? pass->m_sampler.resolve(wire->name) : -1;
      slots.push_back(slot);
      r->m_connection.push_back(slot >= 0 ? 1 : 0);
      if (wire)
        a.m_node_bits.push_back({wire->name, d});
    }
    // Gives the sample bit of a name and adds one behind the data wires when the name is new. With
    // 8 data wires, the first other node gets bit 8 and the next bit 9; asking again for either
    // returns the same bit, so a signal used twice is sampled once.
    auto bit_of_name = [&](const std::string& name)
    {
      for (const auto& entry : a.m_node_bits)
        if (entry.first == name)
          return entry.second;
      const int bit = static_cast<int>(slots.size());
      slots.push_back(dump_ok && !name.empty() ? pass->m_sampler.resolve(name) : -1);
      a.m_node_bits.push_back({name, bit});
      return bit;
    };
    for (const KRN_WIRE& wire : ss.wires)
    {
      if (!(wire.capture_type & KRN_CTYPE_TRIGGER))
        continue;
      QLS_NODE_CONDITIONS n;
      n.m_name = wire.name;
      n.m_bit = bit_of_name(wire.name);
      n.m_levels.fill(8);
      n.m_patterns.fill(8);
      const auto it = ts.wires.find(wire.id);
      // A wire without an entry in the trigger setup keeps the values filled in above.
      if (it != ts.wires.end())
      {
        for (std::size_t l = 0; l < n.m_levels.size(); ++l)
          n.m_levels[l] = it->second.conditions[l];
        for (std::size_t q = 0; q < n.m_patterns.size(); ++q)
          n.m_patterns[q] = it->second.pattern_conditions[q];
        n.m_transition = it->second.transition_enable;
      }
      a.m_nodes.push_back(n);
    }
    auto level_of = [&](const KRN_LEVEL& level, int number)
    {
      QLS_LEVEL_SETUP l;
      l.m_type = level.type;
      l.m_expression = level.advanced_expression;
      // An advanced level may keep its expression with the trigger and not in the setup. The
      // lookup can give null, which becomes an empty expression.
      if (l.m_type == KRN_LTYPE_ADVANCED && l.m_expression.empty())
      {
        const char* stored = r->m_trigger->get_advanced_trigger_expression(number, false);
        l.m_expression = stored ? stored : "";
      }
      return l;
    };
    a.m_levels.clear();
    for (std::size_t l = 0; l < ts.levels.size(); ++l)
      a.m_levels.push_back(level_of(ts.levels[l], static_cast<int>(l)));
    // The patterns are numbered below the levels: q of 0, 1 and 2 asks for expressions -3, -2 and
    // -1, while levels count up from 0.
    for (int q = 0; q < 3; ++q)
      a.m_patterns[static_cast<std::size_t>(q)] = level_of(ts.patterns[static_cast<std::size_t>(q)], q - 3);
    a.m_trigger_position = ts.trigger_position;
    a.m_segmented = ts.segmented;
    a.m_segment_size = ts.segment_size;
    a.m_storage_qualifier = ts.storage_qualifier_type;
    a.m_storage_qualifier_disabled = ts.disable_storage_qualifier;
    a.m_record_gaps = ts.storage_qualifier_gap_record;
    if (!ts.storage_qualifier_port.empty())
      a.m_storage_port_bit = bit_of_name(ts.storage_qualifier_port);
    a.m_trigger_in = ts.trigger_in.enabled;
    a.m_trigger_in_condition = ts.trigger_in.condition;
    if (ts.trigger_in.enabled)
    {
      if (ts.trigger_in.source == KRN_TIO_PIN && !ts.trigger_in.pin_name.empty())
        a.m_trigger_in_bit = bit_of_name(ts.trigger_in.pin_name);
      else if (ts.trigger_in.source == KRN_TIO_NODE && !ts.trigger_in.node_name.empty())
        a.m_trigger_in_bit = bit_of_name(ts.trigger_in.node_name);
      else if (ts.trigger_in.source == KRN_TIO_INSTANCE)
      {
        // Only the name is kept here, since the source may be a record further on; it is matched
        // after the loop. The slot is fed by update_lines() and not from the dump.
        r->m_trigger_in_source = ts.trigger_in.source_instance;
        r->m_trigger_in_slot = pass->m_sampler.add_external_slot();
        a.m_trigger_in_bit = static_cast<int>(slots.size());
        slots.push_back(r->m_trigger_in_slot);
      }
    }
    a.m_trigger_out = ts.trigger_out.enabled;
    a.m_trigger_out_level = ts.trigger_out.level;
    a.m_trigger_out_delay = ts.trigger_out.latency_delay;
    a.m_repeat = p.m_repeat;
    // Taken after the last slot was added, so it counts the data wires, the further nodes and the
    // external line.
    a.m_sample_bits = static_cast<int>(slots.size());
    std::string why;
    a.m_state_based = ts.flow_type == KRN_FLOW_STATE_BASED;
    KRN_FLOW_ERROR flow_error;
    if (a.m_state_based)
    {
      a.m_flow_resources = krn_flow_resources(ts);
      // The flow is parsed in any case, but a failure counts only when the record has no error
      // yet, so the first error is the one reported.
      if (!krn_parse_flow(krn_flow_text(ts), a.m_flow_resources, &a.m_flow, &flow_error) && r->m_error == 0)
      {
        const std::string reason = "the state-based flow does not check: " + flow_error.m_message + " (line " +
                                   std::to_string(flow_error.m_line) + ")";
        journal("run", r->m_name, false, reason);
        r->m_error = JTAG_ERROR_DATA;
        note_data_error(r->m_instance, r->m_power_up, reason);
      }
    }
    if (r->m_error == 0 && !r->m_analyzer.configure(a, &why))
    {
      journal("run", r->m_name, false, why);
      r->m_error = JTAG_ERROR_DATA;
      note_data_error(r->m_instance, r->m_power_up, why);
    }
    const int clock = dump_ok ? pass->m_sampler.resolve(ss.clock_name) : -1;
    // A missing clock is no error: the instance starts and waits for an edge until it is stopped.
    // The name kept here then goes into the reason in its log.
    if (r->m_error == 0 && clock < 0)
    {
      journal("run", r->m_name, true, "the clock " + ss.clock_name + " is not in the device's behaviour");
      r->m_clock_missing = ss.clock_name.empty() ? std::string("(none named)") : ss.clock_name;
    }
    // An instance that does not start never samples.
    pass->m_sampler.add_consumer(r.get(), r->m_error == 0 ? clock : -1, slots);
    pass->m_requests.push_back(std::move(r));
  }
  if (!dump_ok)
    journal("run", "", false, dump_error);
  // Trigger in from another instance of this pass.
  for (auto& r : pass->m_requests)
  {
    if (r->m_trigger_in_source.empty())
      continue;
    // An instance is not matched with itself. If several others bear the name, the last one is
    // used; if none does, m_source stays at -1.
    for (std::size_t s = 0; s < pass->m_requests.size(); ++s)
      if (pass->m_requests[s]->m_name == r->m_trigger_in_source && pass->m_requests[s].get() != r.get())
        r->m_source = static_cast<int>(s);
  }
  // A script serves one run. A refused run has returned before this and leaves it for the next.
  m_script.clear();
  for (const QLS_CONTROL::ACQ_PARAMETER& p : *parameters)
    p.m_log->set_acquiring_data(true);
  journal("run", "", true, detail);
  // The address is taken before the move; it stays valid because the vector holds the pass by
  // pointer.
  PASS* started = pass.get();
  m_passes.push_back(std::move(pass));
  if (m_driver == QLS_DRIVER_THREAD)
    start_worker(started);
  else if (m_driver == QLS_DRIVER_TIMER)
  {
    if (!m_timer)
    {
      m_timer = new QTimer;
      QObject::connect(m_timer, &QTimer::timeout, [this] { on_timer(); });
    }
    m_timer->start(m_interval);
  }
  return true;
}

// Gives the pass a thread that steps and delivers until all final statuses are given or reset()
// cancels it. The slice has no deadline, as no window waits for this thread.
void SIMULATION::start_worker(PASS* pass)
{
  pass->m_thread = std::thread(
      [this, pass]
      {
        SLICE slice;
        slice.m_watch_stops = true;  // a stop ends the reading at once
        while (!pass->m_cancel)
        {
          std::vector<OUTPUT> outs = pass->step(slice);
          if (outs.empty())
          {
            // Without a deadline only a stop or a cancel interrupts the reading, so the loop goes
            // round at once and the next step acts on it.
            if (pass->m_interrupted)
              continue;
            if (pass->all_given())
              break;
            // The same pause serves an instance that waits for the JTAG chain; without it the loop
            // would spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // waiting for a stop
            continue;
          }
          for (OUTPUT& o : outs)
          {
            if (pass->m_cancel)
              break;
            deliver(*pass, o);
          }
        }
        // The last act of the thread. prune() joins only after it, so that join has next to
        // nothing to wait for.
        pass->m_done = true;
      });
}

void SIMULATION::on_timer()
{
  // One turn of the GUI thread's event loop: the passes share one slice of
  // reading, so that a dump of any size leaves the window its turns (and
  // Stop is taken between two ticks).
  const auto started = std::chrono::steady_clock::now();
  SLICE slice;
  // A slice of 0 ms takes the bound away: a step then reads until an instance has news or the dump
  // is done.
  slice.m_bounded = m_slice_ms > 0;
  slice.m_deadline = started + std::chrono::milliseconds(m_slice_ms);
  bool more = false;
  for (std::size_t i = 0; i < m_passes.size(); ++i)
  {
    PASS& pass = *m_passes[i];
    std::vector<OUTPUT> outs = pass.step(slice);
    for (OUTPUT& o : outs)
      deliver(pass, o);
    // Asked after the delivery, when stops made by the callbacks have taken effect.
    more = more || pass.is_reading();
  }
  prune();
  if (m_timer)
  {
    if (m_passes.empty())
      m_timer->stop();
    else
      // While a dump has more to read, the next slice comes in the next
      // turn; passes that wait (for the chain, or for a stop) go at the
      // driver's pace.
      m_timer->setInterval(more ? 0 : m_interval);
  }
  ++m_ticks;
  // The time of the callbacks and of writing logs is part of the tick, not just the reading.
  m_longest_tick = std::max(m_longest_tick, std::chrono::steady_clock::now() - started);
}

void SIMULATION::prune()
{
  for (auto it = m_passes.begin(); it != m_passes.end();)
  {
    PASS& pass = **it;
    bool queued = false;
    for (const auto& q : m_queue)
      queued = queued || q.first == &pass;
    // The queue points to passes by plain pointer, so a pass with a queued status must stay. A
    // worker must have left its loop too, or the join would block the caller.
    if (pass.all_given() && !queued && (!pass.m_thread.joinable() || pass.m_done))
    {
      if (pass.m_thread.joinable())
        pass.m_thread.join();
      it = m_passes.erase(it);
    }
    else
    {
      ++it;
    }
  }
}

// Gives at most one status per call. With an empty queue, the passes are stepped in order until
// one makes statuses; these are all queued and the first is delivered. A first step that makes
// STARTED and WAITING_FOR_CLOCK for two instances thus serves four calls. False means that nothing
// can move for now, not that every acquisition is over.
bool SIMULATION::advance()
{
  if (m_queue.empty())
  {
    for (auto& pass : m_passes)
    {
      // A pass with a worker is stepped by that thread alone.
      if (pass->m_thread.joinable())
        continue;
      std::vector<OUTPUT> outs = pass->step();
      for (OUTPUT& o : outs)
        m_queue.push_back({pass.get(), std::move(o)});
      if (!outs.empty())
        break;
    }
  }
  if (m_queue.empty())
  {
    prune();
    return false;
  }
  auto next = std::move(m_queue.front());
  m_queue.pop_front();
  deliver(*next.first, next.second);
  prune();
  return true;
}

// Ends the normal and the power-up requests of an instance in all passes. Without a worker the
// final status is delivered before this returns; with one it comes later from that thread. Null is
// noted in the journal as a failure and matches no request.
void SIMULATION::stop(KRN_DATA_INSTANCE* instance)
{
  journal("stop", instance ? instance->get_name() : "", instance != nullptr, "");
  for (auto& pass : m_passes)
  {
    for (std::size_t i = 0; i < pass->m_requests.size(); ++i)
    {
      REQUEST& r = *pass->m_requests[i];
      if (r.m_instance != instance || r.m_final_given)
        continue;
      if (pass->m_thread.joinable())
      {
        // Only the flag is set, because the analyzer is in the worker's hands. step() looks at it
        // between requests and also while it reads.
        r.m_stop = true;  // the worker gives the final status
        continue;
      }
      // Statuses made before the stop go first, then the stop's own.
      for (auto it = m_queue.begin(); it != m_queue.end();)
      {
        if (it->first == pass.get() && it->second.m_request == static_cast<int>(i))
        {
          OUTPUT o = std::move(it->second);
          it = m_queue.erase(it);
          deliver(*pass, o);
        }
        else
        {
          ++it;
        }
      }
      std::vector<OUTPUT> outs;
      // Here stop_request() may also return a capture that the stop made, with its data ready
      // ahead of the final status.
      pass->stop_request(static_cast<int>(i), &outs);
      for (OUTPUT& o : outs)
        deliver(*pass, o);
    }
  }
  prune();
}

void SIMULATION::stop_all_and_wait()
{
  for (auto& pass : m_passes)
    for (auto& r : pass->m_requests)
      if (!r->m_final_given)
        stop(r->m_instance);
  for (;;)
  {
    bool waiting = false;
    for (auto& pass : m_passes)
      waiting = waiting || (pass->m_thread.joinable() && !pass->m_done);
    if (!waiting)
      break;
    // Events must be handled during the wait: a worker with a capture blocks until the GUI thread
    // has written it, and would otherwise not come to its end.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  prune();
}

void SIMULATION::reset()
{
  // Tear-down: no status is given any more.
  for (auto& pass : m_passes)
    pass->m_cancel = true;
  // All workers were told to leave before the first join, so they wind down side by side. The
  // joins must come before m_passes is cleared, as destroying a std::thread that is still joinable
  // ends the process.
  for (auto& pass : m_passes)
    if (pass->m_thread.joinable())
      pass->m_thread.join();
  m_passes.clear();
  m_queue.clear();
  m_memory.clear();
  m_script.clear();
  m_refusal.clear();
  {
    std::lock_guard<std::mutex> lock(m_journal_mutex);
    m_journal.clear();
    m_data_errors.clear();
  }
  // From here on the settings go back to the values they are declared with, so that a later run
  // finds the same start as in a new process.
  m_driver = QLS_DRIVER_MANUAL;
  m_interval = 20;
  m_slice_ms = QLS_TIMER_SLICE_MS;
  m_ticks = 0;
  m_longest_tick = std::chrono::steady_clock::duration(0);
  delete m_timer;
  m_timer = nullptr;
}

// Goes by delivery, so it stays true while a final status still waits in the queue.
bool SIMULATION::is_acquiring(const KRN_DATA_INSTANCE* instance) const
{
  for (const auto& pass : m_passes)
    for (const auto& r : pass->m_requests)
      if (r->m_instance == instance && !r->m_final_given)
        return true;
  return false;
}

// Writes what the instance's acquisition memory holds into the given log: the memory of a running
// request if it may be read, else the last capture kept. The log is used without being looked up
// among the live ones, so it must still exist.
bool SIMULATION::offload(KRN_DATA_LOG* log)
{
  KRN_DATA_TRIGGER* trigger = log ? log->get_trigger() : nullptr;
  KRN_DATA_INSTANCE* instance = instance_of(trigger);
  if (!instance)
  {
    journal("offload", "", false, "no data log");
    return false;
  }
  KRN_DATA_SESSION* session = instance->get_session();
  QLS_SIM_HARDWARE* h = QLS_SIM_CHAIN::get_chain()->find_hardware(session->jtag_chain_name());
  QLS_SIM_DEVICE* d = QLS_SIM_CHAIN::get_chain()->find_device(session->jtag_chain_name(), session->jtag_device_name());
  // The device must answer as for a run, even when the data would come from the capture kept here.
  if (!h || !d || h->m_no_device || h->m_comm_error != 0)
  {
    journal("offload", instance->get_name(), false, "JTAG communication error");
    return false;
  }
  const bool power_up = trigger->is_power_up_trigger();
  MEMORY memory;
  bool have = false;
  // Under the thread driver the analyzers belong to the workers, and reading one here would race
  // with its sampling. Only the kept capture is used then.
  if (m_driver != QLS_DRIVER_THREAD)
  {
    // A running acquisition's memory as it is now.
    for (auto& pass : m_passes)
      for (auto& r : pass->m_requests)
        if (r->m_instance == instance && r->m_power_up == power_up && r->m_state == REQUEST::RUNNING)
        {
          memory.m_capture = r->m_analyzer.get_memory();
          memory.m_connection = r->m_connection;
          memory.m_power_up = power_up;
          have = true;
        }
  }
  if (!have)
  {
    // The copy is made under the lock, so that a capture stored meanwhile cannot change it
    // halfway.
    std::lock_guard<std::mutex> lock(m_memory_mutex);
    const auto it = m_memory.find({instance, power_up});
    if (it != m_memory.end())
    {
      memory = it->second;
      have = true;
    }
  }
  if (!have)
  {
    journal("offload", instance->get_name(), false, "the instance has not acquired");
    return false;
  }
  write_log(log, memory);
  journal("offload", instance->get_name(), true, "");
  return true;
}

// PASS::step needs the journal before SIMULATION is defined, so it goes through this function and
// the next one. Both may be called on a worker.
void journal_failure(const std::string& call, const std::string& detail)
{
  SIMULATION::get()->journal(call, "", false, detail);
}

void note_data_error(const KRN_DATA_INSTANCE* instance, bool power_up, const std::string& reason)
{
  SIMULATION::get()->note_data_error(instance, power_up, reason);
}

}  // namespace

bool QLS_CONTROL::run(std::vector<ACQ_PARAMETER>* parameters) { return SIMULATION::get()->run(parameters); }

std::string QLS_CONTROL::get_run_refusal() { return SIMULATION::get()->m_refusal; }
void QLS_CONTROL::stop(KRN_DATA_INSTANCE* instance) { SIMULATION::get()->stop(instance); }
bool QLS_CONTROL::offload(KRN_DATA_LOG* log) { return SIMULATION::get()->offload(log); }
void QLS_CONTROL::set_driver(QLS_DRIVER driver, int interval_ms)
{
  SIMULATION::get()->m_driver = driver;
  // At least 1 ms, since a QTimer with interval 0 fires in every turn of the event loop, even when
  // the passes only wait.
  SIMULATION::get()->m_interval = std::max(1, interval_ms);
}
QLS_DRIVER QLS_CONTROL::get_driver() { return SIMULATION::get()->m_driver; }
// Negative values become 0, which means no time limit.
void QLS_CONTROL::set_timer_slice(int slice_ms) { SIMULATION::get()->m_slice_ms = std::max(0, slice_ms); }
int QLS_CONTROL::get_timer_ticks() { return SIMULATION::get()->m_ticks; }
double QLS_CONTROL::get_longest_timer_tick_ms()
{
  return std::chrono::duration<double, std::milli>(SIMULATION::get()->m_longest_tick).count();
}
bool QLS_CONTROL::advance() { return SIMULATION::get()->advance(); }
// Returns how many statuses were given. A result equal to the limit may mean that more are left; a
// smaller one means that nothing could move, which includes instances that still wait for a stop.
int QLS_CONTROL::run_to_end(int limit)
{
  int n = 0;
  while (n < limit && SIMULATION::get()->advance())
    ++n;
  return n;
}
bool QLS_CONTROL::is_acquiring(const KRN_DATA_INSTANCE* instance) { return SIMULATION::get()->is_acquiring(instance); }
int QLS_CONTROL::get_acquisition_count() { return SIMULATION::get()->count(); }
void QLS_CONTROL::stop_all_and_wait() { SIMULATION::get()->stop_all_and_wait(); }
void QLS_CONTROL::set_script(const std::vector<std::pair<unsigned, unsigned>>& statuses)
{
  SIMULATION::get()->m_script = statuses;
}
std::vector<QLS_JOURNAL_ENTRY> QLS_CONTROL::get_journal()
{
  SIMULATION* sim = SIMULATION::get();
  // The caller gets a copy made under the lock, because a worker may add entries while the caller
  // reads.
  std::lock_guard<std::mutex> lock(sim->m_journal_mutex);
  return std::vector<QLS_JOURNAL_ENTRY>(sim->m_journal.begin(), sim->m_journal.end());
}
std::string QLS_CONTROL::get_data_error(const KRN_DATA_INSTANCE* instance, bool power_up)
{
  return SIMULATION::get()->get_data_error(instance, power_up);
}
// The data errors are kept; they go with the next run of their instance or with a reset.
void QLS_CONTROL::clear_journal()
{
  SIMULATION* sim = SIMULATION::get();
  std::lock_guard<std::mutex> lock(sim->m_journal_mutex);
  sim->m_journal.clear();
}
