// Samples a value change dump the way synchronous hardware does: at each
// rising edge of a clock, the values the nodes held just before that edge
// (what a flip-flop clocked by the edge captures). Simulators often list a
// clock edge and the register values it loads under the same time; those new
// values belong to the next sample, not to this one.
//
// Several consumers read one dump side by side, each on its own clock. x and
// z read as 0. The first time of the dump only sets the starting values: an
// edge needs a known value before it. A clock that goes up and down again
// within one time gives no edge. While dumping is off, from $dumpoff to the
// end of the time that holds $dumpon, there are no samples: the x values
// $dumpoff lists are no values of the design, and the values of the time
// dumping comes on again start the values anew, without an edge, as the
// dump's first time does (a converted dump keeps only the last value of
// each variable in that time, so an edge there cannot be told).
//
// Node names find their variables and bits by the rule of vcd_node_names.h,
// below the dump's scope of the design's top entity first, then from the
// dump's root; a hierarchy level may be written "entity:instance".
//
// The work goes by words, not bits: each node is a slot, a bit of a word; a
// vector's change moves its watched bits in runs of consecutive slots; the
// reader (calling this sampler directly, vcd_reader_direct.h) hands a
// one-bit signal's change straight to its slot; an edge gathers a sample
// from the slot words in runs.
#pragma once

#include <vcd/vcd_node_names.h>
#include <vcd/vcd_reader.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLS_DUMP_CONSUMER
{
public:
  virtual ~QLS_DUMP_CONSUMER() = default;
  // A rising edge of the consumer's clock: sample bit i is the value of the
  // consumer's slot i just before the edge.
  virtual void on_edge(const uint64_t* sample, uint64_t time) = 0;
};

class QLS_DUMP_SAMPLER final : private VCD_CHANGE_HANDLER
{
  friend class VCD_READER;  // calls the handler directly

public:
  QLS_DUMP_SAMPLER();
  ~QLS_DUMP_SAMPLER() override;

  // Opens the dump and reads its header. top_scope is the scope of the
  // design's top entity, its names joined by '.', or empty for none.
  bool open(const std::string& path, const std::string& top_scope, std::string* error);
  const VCD_HEADER& get_header() const { return m_reader.get_header(); }

  // The slot of a node's value, or -1 when the dump has no such node. Asking
  // again gives the same slot.
  int resolve(const std::string& node_name);
  // A slot whose value the caller sets (set_external) between times.
  int add_external_slot();
  void set_external(int slot, bool value);

  // A consumer sampling the slots in this order on the rising edges of the
  // clock slot. A slot of -1 reads 0. The consumer is not owned.
  void add_consumer(QLS_DUMP_CONSUMER* consumer, int clock_slot, const std::vector<int>& slots);

  enum RESULT
  {
    PAUSED,  // pause() answered true after a time gave an edge
    ENDED,   // the dump has no more changes
    FAILED   // the dump could not be read (see get_error)
  };
  // Reads on, one time after the other, until pause() answers true after a
  // time that gave an edge to a consumer, or the dump ends. (The caller sets
  // external slots in pause(): between times, as consumers learn of edges.)
  RESULT advance(const std::function<bool()>& pause);
  // Why the dump could not be read on: "<path>:<line>: <reason>".
  const std::string& get_error() const { return m_error; }
  uint64_t get_time() const { return m_time; }

private:
  // Bits of a signal's value (counted from its least significant end) that
  // go to consecutive slots, or slots that go to consecutive sample bits.
  struct RUN
  {
    int m_from;
    int m_to;
    int m_length;
  };
  struct CONSUMER
  {
    QLS_DUMP_CONSUMER* m_consumer;
    int m_clock;
    std::vector<RUN> m_gather;  // slots to sample bits; a slot of -1 has none
    std::vector<uint64_t> m_sample;
  };

  bool on_time(uint64_t time) override;
  bool takes_bits() const override { return true; }
  void on_value(int signal, const char* value) override;
  void on_bits(int signal, const uint64_t* ones) override
  {
    const int single = m_single[static_cast<std::size_t>(signal)];
    if (single < 0)
      on_bits_of_runs(signal, ones);
    else
      on_bit(single, (ones[0] & 1) != 0);
  }
  const std::vector<int>* bit_targets(uint64_t* version) const override
  {
    *version = static_cast<uint64_t>(m_slot_count);
    return &m_single;
  }
  // One bit of a one-bit signal, the usual case.
  void on_bit(int slot, bool one) override
  {
    const unsigned to = static_cast<unsigned>(slot);
    uint64_t* const next = m_next.data();
    next[to / 64] = (next[to / 64] & ~(uint64_t{1} << (to % 64))) | (static_cast<uint64_t>(one) << (to % 64));
  }
  void on_dump_enabled(bool enabled) override;
  void on_bits_of_runs(int signal, const uint64_t* ones);
  void finish_time();

  VCD_READER m_reader;
  std::string m_path;
  std::string m_error;
  std::string m_top;  // the design's top scope, '|' between levels
  std::unique_ptr<VCD_NODE_NAMES> m_names;
  std::map<std::string, int> m_slots_by_name;
  // Per dump signal, where its watched bits go; m_single is the slot of a
  // signal whose one watched bit is bit 0, VCD_TARGET_NONE for a signal with
  // none, VCD_TARGET_SIGNAL for the others (the reader's bit targets).
  std::vector<std::vector<RUN>> m_watch;
  std::vector<int> m_single;
  // The slots, a bit each: their values before the current time, and at it
  // (the same but in the words marked dirty, which few slots copy whole).
  int m_slot_count = 0;
  std::vector<uint64_t> m_now;
  std::vector<uint64_t> m_next;
  std::vector<CONSUMER> m_consumers;
  const std::function<bool()>* m_pause = nullptr;
  bool m_open_time = false;  // a time's changes are being read
  bool m_started = false;    // a first time was finished
  bool m_ended = false;
  bool m_dump_off = false;    // from $dumpoff to the end of the time of $dumpon
  bool m_resuming = false;    // $dumpon came in this time
  bool m_edge_given = false;  // an edge was given since pause() was last asked
  uint64_t m_time = 0;
};
