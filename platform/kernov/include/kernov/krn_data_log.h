// The samples of one acquisition, and what drawing and export read of them.
//
// Samples are packed one bit per data bit and sample, bit-major: bit b's
// samples are words_per_bit() 64-bit words from get_sample_words(b), sample s
// at bit s % 64 of word s / 64. Beside them each sample has a validity bit, a
// segment-break mark and a trigger mark, packed the same way; each data bit
// has a connection status. Reading is const; filling goes through
// KRN_DATA_LOG_WRITER, which drops the log's transition indexes.
//
// Transition indexes are built per bit on first use and kept until the log is
// written again. While the log is being acquired none is kept: the queries
// below then answer from the packed words directly (one pass over the bit).
// Samples outside 0..depth-1 read as 0 and invalid; bits outside 0..width-1
// read as 0.
#pragma once

#include <kernov/krn_transition_index.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KRN_DATA_MNEMONICS_TABLE;
class KRN_DATA_SIGNAL_SET;
class KRN_DATA_TRIGGER;
class KRN_DATA_LOG_WRITER;

class KRN_DATA_LOG
{
public:
  KRN_DATA_LOG(KRN_DATA_TRIGGER* trigger, const std::string& name);
  ~KRN_DATA_LOG();
  KRN_DATA_LOG(const KRN_DATA_LOG&) = delete;
  KRN_DATA_LOG& operator=(const KRN_DATA_LOG&) = delete;

  KRN_DATA_TRIGGER* get_trigger() const { return m_trigger; }
  KRN_DATA_SIGNAL_SET* get_signal_set() const;
  const char* get_name() const { return m_name.c_str(); }
  bool set_name(const char* name);
  bool is_power_up_trigger() const { return m_power_up; }
  void set_power_up_trigger(bool on) { m_power_up = on; }

  // Shapes the log for width bits x depth samples, all samples 0, valid and unmarked.
  // False (and nothing changed) past 8192 bits or KRN_MAX_SAMPLE_DEPTH samples.
  bool allocate(int width, int depth);
  int get_data_width() const { return m_width; }
  int get_data_sample_depth() const { return m_depth; }
  int get_data_trigger_position() const { return m_trigger_position; }
  void set_data_trigger_position(int sample) { m_trigger_position = sample; }

  // With acquiring false a log being acquired does not count.
  bool is_data_available(bool acquiring_counts) const;
  bool is_acquiring_data() const { return m_acquiring; }
  // Starting an acquisition drops the transition indexes.
  void set_acquiring_data(bool on);
  void set_data_available(bool on) { m_has_data = on; }

  // ---- single samples
  bool get_bit(int bit, int sample) const;
  // Validity is per sample (all bits of a sample alike).
  bool is_bit_valid(int sample) const;
  bool is_break_previous(int sample) const;
  bool is_bit_trigger(int sample) const;
  int get_connection_status(int bit) const;

  // ---- bulk reads into caller buffers; each returns how many of the samples lay inside the log
  // count bytes of 0/1 for bit over samples [first, first + count).
  int get_bits(int bit, int first, int count, unsigned char* out) const;
  // The same packed: (count + 63) / 64 words, sample first + k at bit k % 64 of word k / 64.
  int get_bit_words(int bit, int first, int count, uint64_t* out) const;
  // count bytes, 1 where the sample is valid.
  int get_valid(int first, int count, unsigned char* out) const;
  // Values of a bus over samples [first, first + count): bit k of each value is the log's
  // bit members[k] (0 for a member outside the log). Each sample takes (member_count + 63) / 64
  // words, least significant first; sample first + j starts at out[j * that].
  int get_bus_values(const int* members, int member_count, int first, int count, uint64_t* out) const;

  // ---- transitions (changes of value; sample 0 is never one)
  // First change of bit at or after sample; the depth when none.
  int get_next_change(int bit, int sample) const;
  // Last change of bit before sample; -1 when none.
  int get_previous_change(int bit, int sample) const;
  // Whether bit changes in [first, end).
  bool has_change(int bit, int first, int end) const;
  int count_changes(int bit, int first, int end) const;
  // Value of bit at sample and, in *next_change, the first change after sample (the depth when none).
  bool get_value(int bit, int sample, int* next_change) const;
  // The same over the bus members together (a bus changes where any member does).
  int get_next_change(const std::vector<int>& members, int sample) const;
  int get_previous_change(const std::vector<int>& members, int sample) const;
  // An index over the union of the members' changes, for a caller that asks many times; valid
  // while get_revision() stays the same.
  KRN_TRANSITION_INDEX make_change_index(const std::vector<int>& members) const;

  // Indexes kept by the log (NULL while it is being acquired, and for a bit outside the log):
  // where a bit changes, where validity changes, and where the break and trigger marks are set.
  const KRN_TRANSITION_INDEX* get_transition_index(int bit) const;
  const KRN_TRANSITION_INDEX* get_validity_index() const;
  const KRN_TRANSITION_INDEX* get_break_index() const;
  const KRN_TRANSITION_INDEX* get_trigger_mark_index() const;
  // Changes each time the samples or marks are written; unique in the process (no other log,
  // not even a later one at the same address, has the same), so it can key a cache.
  uint64_t get_revision() const { return m_revision; }

  // ---- packed storage, read only
  int words_per_bit() const { return (m_depth + 63) / 64; }
  // words_per_bit() words of bit; NULL outside the log.
  const uint64_t* get_sample_words(int bit) const;
  const std::vector<uint64_t>& get_valid_words() const { return m_valid; }
  const std::vector<uint64_t>& get_break_words() const { return m_break; }
  const std::vector<uint64_t>& get_trigger_words() const { return m_trigger_marks; }
  const std::vector<int>& get_connection_statuses() const { return m_connection; }

  bool is_global_temp() const { return m_global_temp; }
  void set_global_temp(bool on) { m_global_temp = on; }
  // A log whose data-ready report the instance manager passes over: it
  // stores, shows and sends nothing for it. Kept in the setup file (skip="1").
  bool is_skip() const { return m_skip; }
  void set_skip(bool on) { m_skip = on; }
  // Why the log holds no data, as the acquisition that was to fill it said
  // ("stopped before the trigger", the dump it could not read); empty when
  // nothing was said. Kept while the log is open, not stored in setup files.
  const std::string& get_no_data_reason() const { return m_no_data_reason; }
  void set_no_data_reason(std::string reason) { m_no_data_reason = std::move(reason); }
  // Removes this log from its trigger and deletes it.
  void remove();
  void end_post_acq_processing() { set_acquiring_data(false); }

  KRN_DATA_MNEMONICS_TABLE* create_static_plugin_mnemonics_table(int width, int index);
  KRN_DATA_MNEMONICS_TABLE* get_static_plugin_mnemonics_table(int index) const;
  const std::map<int, std::unique_ptr<KRN_DATA_MNEMONICS_TABLE>>& get_static_tables() const { return m_static_tables; }
  bool same_content(const KRN_DATA_LOG& o) const;

  // The state-based flow when the acquisition ended: its flag and counter values and the
  // index of its current state (-1 when none). Kept while the log is open.
  int get_number_flags() const { return static_cast<int>(m_flag_values.size()); }
  int get_flag_value(int flag) const { return flag >= 0 && flag < get_number_flags() ? m_flag_values[flag] : 0; }
  int get_number_counters() const { return static_cast<int>(m_counter_values.size()); }
  unsigned get_counter_value(int counter) const
  {
    return counter >= 0 && counter < get_number_counters() ? m_counter_values[counter] : 0u;
  }
  int get_state_value() const { return m_state_value; }
  void set_flow_values(std::vector<int> flags, std::vector<unsigned> counters, int state)
  {
    m_flag_values = std::move(flags);
    m_counter_values = std::move(counters);
    m_state_value = state;
  }

private:
  friend class KRN_DATA_LOG_WRITER;
  // allocate's work; without samples the sample plane is left empty, for the
  // writer to hand over.
  bool reshape(int width, int depth, bool samples);
  struct INDEXES;
  void drop_indexes();
  INDEXES* indexes() const;  // NULL while acquiring

  KRN_DATA_TRIGGER* m_trigger;
  std::string m_name;
  bool m_power_up = false;
  int m_width = 0;
  int m_depth = 0;
  int m_trigger_position = 0;
  bool m_acquiring = false;
  bool m_has_data = false;
  bool m_global_temp = false;
  bool m_skip = false;
  std::string m_no_data_reason;
  std::vector<uint64_t> m_samples;  // m_width x words_per_bit()
  std::vector<uint64_t> m_valid;    // words_per_bit()
  std::vector<uint64_t> m_break;
  std::vector<uint64_t> m_trigger_marks;
  std::vector<int> m_connection;  // per bit
  std::map<int, std::unique_ptr<KRN_DATA_MNEMONICS_TABLE>> m_static_tables;
  uint64_t m_revision = 0;
  mutable std::unique_ptr<INDEXES> m_indexes;
  std::vector<int> m_flag_values;
  std::vector<unsigned> m_counter_values;
  int m_state_value = -1;
};
