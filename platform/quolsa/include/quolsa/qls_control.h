// Acquisition through JTAG: run, stop and offload the analyzer instances of
// a device on the simulated JTAG chain (qls_sim_chain.h). Each started
// instance reports its progress through its status callback; the statuses,
// their arguments and the order they come in are in docs/simulated-analyzer.md.
//
// Guarantees a caller relies on:
//  - every record that run() accepts gets its statuses through its own
//    callback, ending with exactly one final status (12, 13 or 16), after
//    which the library never touches that callback again; the library never
//    deletes a callback;
//  - the data log of a data-ready status (10, 11) is the record's log (a
//    fresh log of the same trigger for every further capture of a repeated
//    acquisition), filled before the status is given; logs are written on
//    the GUI thread only, and a log deleted meanwhile is not written;
//  - stop() can be called at any time, twice or more: once the final status
//    of a record has been given it changes nothing.
//
// How statuses are produced is chosen with set_driver: by the caller
// (advance, for tests), by a GUI-thread timer, or by a worker thread that
// calls the callbacks from its own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class KRN_DATA_LOG;
class KRN_DATA_INSTANCE;

class QLS_CONTROL_INT
{
public:
  virtual ~QLS_CONTROL_INT() = default;
};

// The status callback of one acquisition.
class QLS_CONTROL_ELA_INT : public QLS_CONTROL_INT
{
public:
  virtual void node_interrupt_handler() {}
  // May be called from a thread of the library's own.
  virtual void on_status(unsigned status, unsigned argument, KRN_DATA_LOG* log) = 0;
};

// Status codes given to on_status.
enum QLS_STATUS : unsigned
{
  QLS_STATUS_STARTED = 0,
  QLS_STATUS_WAITING_FOR_TRIGGER = 1,  // argument: trigger progress (0 waiting, 1 trigger in met)
  QLS_STATUS_TRIGGER_LEVEL = 2,        // argument: the level met + 2 (its 1-based number + 1)
  QLS_STATUS_POWER_UP_TRIGGER = 3,     // waiting or level met of the power-up trigger, argument as above
  QLS_STATUS_PRE_TRIGGER = 4,
  QLS_STATUS_POWER_UP_PRE_TRIGGER = 5,
  QLS_STATUS_POST_TRIGGER = 6,
  QLS_STATUS_POWER_UP_POST_TRIGGER = 7,
  QLS_STATUS_OFFLOADING = 8,
  QLS_STATUS_POWER_UP_OFFLOADING = 9,
  QLS_STATUS_DATA_READY = 10,
  QLS_STATUS_POWER_UP_DATA_READY = 11,
  QLS_STATUS_NOT_RUNNING = 12,
  QLS_STATUS_POWER_UP_NOT_RUNNING = 13,
  QLS_STATUS_WAITING_FOR_CLOCK = 14,
  QLS_STATUS_JTAG_BUSY = 15,
  QLS_STATUS_JTAG_ERROR = 16  // argument: 1 version, 2 no hardware, 3 hardware changed, 4 busy,
                              // 5 instance not found, 6 JTAG error, 7 incompatible, 8 version mismatch
};

enum QLS_DRIVER
{
  QLS_DRIVER_MANUAL = 0,  // statuses come when the caller asks (advance)
  QLS_DRIVER_TIMER = 1,   // a GUI-thread timer moves the acquisitions on, a slice of reading per tick
  QLS_DRIVER_THREAD = 2   // a worker thread per run; callbacks are called from it
};

// The most one tick of the timer driver spends reading the devices'
// behaviour, in milliseconds, unless set_timer_slice says otherwise.
constexpr int QLS_TIMER_SLICE_MS = 10;

// One call the library took, for tests to check. The journal keeps the
// newest QLS_JOURNAL_LIMIT entries: an older one goes for each new one.
constexpr std::size_t QLS_JOURNAL_LIMIT = 1000;

struct QLS_JOURNAL_ENTRY
{
  std::string m_call;      // "run", "stop", "offload", "scan", "program", "status"
  std::string m_instance;  // the instance's name, where one is concerned
  bool m_ok = true;
  std::string m_detail;
};

class QLS_CONTROL
{
public:
  // One acquisition to start.
  struct ACQ_PARAMETER
  {
    KRN_DATA_LOG* m_log = nullptr;  // the log that receives the samples (written by the document core)
    int m_reserved = 0;
    bool m_flag = false;
    QLS_CONTROL_ELA_INT* m_callback = nullptr;
    bool m_repeat = false;  // capture again after each capture, until stopped
    int m_reserved_2 = 0;
  };

  // Starts the records' acquisitions on the JTAG hardware and device the
  // setup names. False, and no callback called, when a record has no log or
  // no callback, the names are empty, or the hardware or device is not on
  // the chain or does not answer; records of one call share one pass over
  // the device's behaviour, so one instance's trigger out can reach
  // another's trigger in.
  static bool run(std::vector<ACQ_PARAMETER>* parameters);
  // Why the last run refused its records ("no JTAG hardware or device
  // chosen", "no such hardware: <name>", "no device answers: <name>", ...);
  // empty when it started them.
  static std::string get_run_refusal();
  // Stops the acquisitions of the instance (its normal and power-up ones).
  static void stop(KRN_DATA_INSTANCE* instance);
  // Reads the instance's acquisition memory into the log (synchronous).
  // False on a JTAG error, or when the instance never acquired.
  static bool offload(KRN_DATA_LOG* log);

  static void set_driver(QLS_DRIVER driver, int interval_ms = 20);
  static QLS_DRIVER get_driver();
  // Timer driver: the most a tick reads (0: until the next status, however
  // long that takes); its ticks so far and the longest of them, for tests
  // and benchmarks.
  static void set_timer_slice(int slice_ms);
  static int get_timer_ticks();
  static double get_longest_timer_tick_ms();
  // Manual driver: gives the next status (false when none can come now).
  static bool advance();
  // Manual driver: gives statuses until none can come; their number.
  static int run_to_end(int limit = 10000000);
  // Whether any acquisition of the instance has not given its final status.
  static bool is_acquiring(const KRN_DATA_INSTANCE* instance);
  static int get_acquisition_count();
  // Stops every acquisition and returns when each has given its final
  // status (running the event loop while a worker thread finishes).
  static void stop_all_and_wait();

  // The next run's records play these statuses (code, argument) instead of
  // the device; a data-ready code passes the record's log, unchanged.
  static void set_script(const std::vector<std::pair<unsigned, unsigned>>& statuses);

  // Why the instance's last acquisition (of its power-up trigger with
  // power_up) ended with a JTAG error of invalid data (16 / 3): the device's
  // behaviour could not be read ("<dump>:<line>: <reason>") or its setup not
  // sampled. Empty when it did not end so.
  static std::string get_data_error(const KRN_DATA_INSTANCE* instance, bool power_up = false);

  // The journal, oldest entry first.
  static std::vector<QLS_JOURNAL_ENTRY> get_journal();
  static void clear_journal();
};
