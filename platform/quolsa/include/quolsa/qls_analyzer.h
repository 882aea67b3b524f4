// The analyzer of one instance, as the device runs it: fed one sample per
// rising edge of its sample clock, it follows the trigger flow, keeps what
// the storage qualifier lets through, and gives the captured samples with
// the trigger at the position the setup asks for. docs/simulated-analyzer.md
// describes the rules; this class holds no Qt and no data-library object, so
// it runs on any thread.
//
// A sample is a packed bit array: bit n is bit n % 64 of word n / 64. The
// caller decides which sample bit is which node and says so in the setup:
// data bits are sample bits 0 to data width - 1, in data-bit order.
#pragma once

#include <kernov/krn_flow.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FVN_EVALUATOR;

// One condition of a basic level or storage-qualifier pattern, as the data
// library stores them (KRN_DATA_TRIGGER_CONDITION values).
struct QLS_NODE_CONDITIONS
{
  int m_bit = -1;  // the node's sample bit
  std::string m_name;
  std::array<int8_t, 10> m_levels{};   // per trigger level
  std::array<int8_t, 3> m_patterns{};  // conditional, start and stop patterns
  bool m_transition = false;           // watched by the transitional storage qualifier
};

struct QLS_LEVEL_SETUP
{
  int m_type = 0;            // 0 basic AND, 1 basic OR, 2 advanced
  std::string m_expression;  // the equation of an advanced level
};

struct QLS_ANALYZER_SETUP
{
  int m_depth = 128;
  int m_data_width = 0;
  int m_sample_bits = 0;                     // the width of a sample, at least the data width
  std::vector<QLS_NODE_CONDITIONS> m_nodes;  // the trigger nodes
  std::vector<QLS_LEVEL_SETUP> m_levels = std::vector<QLS_LEVEL_SETUP>(1);
  std::array<QLS_LEVEL_SETUP, 3> m_patterns{};  // conditional, start, stop
  int m_trigger_position = 0;                   // KRN_DATA_TRIGGER_POSITION
  bool m_segmented = false;
  int m_segment_size = 0;
  int m_storage_qualifier = 0;  // KRN_DATA_STORAGE_QUALIFIER_TYPE
  bool m_storage_qualifier_disabled = false;
  bool m_record_gaps = false;
  int m_storage_port_bit = -1;  // the input-port node's sample bit
  bool m_trigger_in = false;
  int m_trigger_in_bit = -1;  // -1: a source the device never asserts
  int m_trigger_in_condition = 8;
  bool m_trigger_out = false;
  int m_trigger_out_level = 1;  // 1 active high, 2 active low
  int m_trigger_out_delay = 0;  // samples after the trigger
  bool m_repeat = false;        // start again after each capture
  // A state-based flow (docs/state-flow.md): m_flow runs in place of the
  // levels, which are its conditions; its flags and counters start as
  // m_flow_resources gives them.
  bool m_state_based = false;
  KRN_FLOW_PROGRAM m_flow;
  KRN_FLOW_RESOURCES m_flow_resources;
  // Bit of each design node name the advanced conditions read (the caller's
  // resolver); names not listed are not tapped.
  std::vector<std::pair<std::string, int>> m_node_bits;
};

// The samples of one finished (or stopped) acquisition, laid out as the data
// log keeps them: bit-major, bit b's samples in words_per_bit() words.
struct QLS_CAPTURE
{
  int m_width = 0;
  int m_depth = 0;
  int m_segment_size = 0;       // samples per segment, 0 when not segmented
  int m_trigger_position = -1;  // -1: the trigger was not met
  std::vector<uint64_t> m_samples;
  std::vector<uint64_t> m_valid;
  std::vector<uint64_t> m_breaks;    // set where samples were left out before
  std::vector<uint64_t> m_triggers;  // set at each segment's trigger sample
  // What a state-based flow holds after the capture's last sample: its
  // state's index (-1 for a sequential flow), flags and counters.
  int m_flow_state = -1;
  std::vector<int> m_flags;
  std::vector<unsigned> m_counters;

  int words_per_bit() const { return (m_depth + 63) / 64; }
  bool get_bit(int bit, int sample) const;
  bool is_valid(int sample) const;
  bool is_break(int sample) const;
  bool is_trigger(int sample) const;
};

enum QLS_EVENT_KIND
{
  QLS_EVENT_PRE_TRIGGER = 0,      // storing the samples before the trigger
  QLS_EVENT_WAITING_FOR_TRIGGER,  // the samples before the trigger are stored
  QLS_EVENT_TRIGGER_IN_MET,       // the trigger-in condition held
  QLS_EVENT_LEVEL_MET,            // m_level held
  QLS_EVENT_POST_TRIGGER,         // storing the samples after the trigger
  QLS_EVENT_CAPTURED              // a capture is complete (take_capture)
};

struct QLS_EVENT
{
  QLS_EVENT_KIND m_kind;
  int m_level = -1;
  long long m_sample = 0;  // the sample (count from the start) it happened at
};

class QLS_ANALYZER
{
public:
  QLS_ANALYZER();
  ~QLS_ANALYZER();
  QLS_ANALYZER(const QLS_ANALYZER&) = delete;
  QLS_ANALYZER& operator=(const QLS_ANALYZER&) = delete;

  // Checks and takes the setup; false with the reason for a setup the
  // device cannot run (a depth or segment size out of range, an advanced
  // condition that does not read, a node bit outside the sample).
  bool configure(const QLS_ANALYZER_SETUP& setup, std::string* error);

  // One sample: the values at a rising edge of the sample clock.
  void on_sample(const uint64_t* sample);

  // Stops: a capture that has its trigger ends with the samples it has
  // (the rest invalid); a continuous one gives the samples it holds;
  // otherwise nothing is captured. Stopping twice changes nothing.
  void stop();
  bool is_stopped() const { return m_stopped; }
  // No more samples are wanted: stopped, or captured without repeat.
  bool is_finished() const;

  // Whether events or captures wait to be taken.
  bool has_news() const { return !m_events.empty() || !m_captures.empty(); }
  // Events since the last call, in order.
  std::vector<QLS_EVENT> take_events();
  // The oldest finished capture not taken yet (false when none).
  bool take_capture(QLS_CAPTURE* capture);
  // What the acquisition memory holds now, for an offload: the finished
  // capture when there is one, else the samples so far.
  QLS_CAPTURE get_memory() const;

  long long get_sample_count() const { return m_samples_seen; }
  // The trigger-out line after the last sample (its level, active or not).
  bool get_trigger_out_line() const;

private:
  struct PATTERN;
  // The actions a state-based flow takes at one sample, as the next values.
  struct FLOW_STEP
  {
    int m_next_state = 0;
    std::vector<uint8_t> m_flags;
    std::vector<uint32_t> m_counters;
    int m_store = -1;  // -1 neither, 0 stop_store, 1 start_store (the last one taken)
    bool m_trigger = false;
    bool m_segment_trigger = false;
  };
  bool condition_met(int condition, bool now, bool before) const;
  bool trigger_in_met(const uint64_t* now);
  bool flow_condition(const KRN_FLOW_CONDITION& c, const uint64_t* now);
  void flow_statement(const KRN_FLOW_STATEMENT& s, const uint64_t* now, FLOW_STEP* step);
  void reset_flow();
  bool basic_met(const PATTERN& p, const uint64_t* now) const;
  bool pattern_met(PATTERN& p, const uint64_t* now);
  bool stored(const uint64_t* now, bool trigger_sample, int store_action);
  void arm_segment(bool first_segment);
  void start_capture();
  void store_row(const uint64_t* now, bool gap);
  void append_segment(std::vector<uint64_t>& rows, std::vector<uint8_t>& valid, std::vector<uint8_t>& gap,
                      std::vector<uint8_t>& trigger) const;
  void finish_segment();
  void finish_capture();
  void event(QLS_EVENT_KIND kind, int level = -1);
  QLS_CAPTURE build(bool with_current_segment) const;

  QLS_ANALYZER_SETUP m_setup;
  std::vector<std::unique_ptr<PATTERN>> m_levels;
  std::array<std::unique_ptr<PATTERN>, 3> m_patterns;
  int m_words = 1;       // words of a sample
  int m_data_words = 1;  // words of the data bits
  int m_segment = 0;     // samples per segment
  int m_segments = 1;
  int m_pre = 0;  // samples before the trigger in a segment

  // Flow.
  long long m_samples_seen = 0;
  bool m_stopped = false;
  bool m_done = false;  // the capture is complete and no repeat follows
  bool m_trigger_in_met = false;
  int m_level = 0;  // the level looked for
  bool m_triggered = false;
  bool m_waiting_reported = false;
  bool m_arm_pending = false;       // the segment's first status comes with its first sample
  long long m_trigger_out_at = -1;  // sample from which the trigger-out line is active
  std::vector<uint64_t> m_previous;
  bool m_have_previous = false;
  bool m_storing = false;  // start/stop storage qualifier
  bool m_gap = false;      // samples were left out since the last one stored
  bool m_last_segment = false;  // a state-based flow's trigger: the segment filled is the capture's last

  // The state-based flow: its state, flags and counters, and whether it stores.
  int m_flow_state = 0;
  std::vector<uint8_t> m_flow_flags;
  std::vector<uint32_t> m_flow_counters;
  bool m_flow_storing = false;

  // Memory of the segment being filled: the samples before the trigger in a
  // ring, then the trigger and the samples after it.
  std::vector<uint64_t> m_pre_ring;
  std::vector<uint8_t> m_pre_gap;
  int m_pre_head = 0;
  int m_pre_count = 0;
  std::vector<uint64_t> m_post_rows;
  std::vector<uint8_t> m_post_gap;
  int m_post_count = 0;
  // Finished segments of the capture being filled, as rows.
  std::vector<uint64_t> m_rows;
  std::vector<uint8_t> m_row_valid, m_row_gap, m_row_trigger;
  std::vector<QLS_CAPTURE> m_captures;
  std::vector<QLS_EVENT> m_events;
};
