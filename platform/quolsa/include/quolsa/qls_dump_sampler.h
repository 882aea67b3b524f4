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

class QLS_DUMP_SAMPLER : private VCD_CHANGE_HANDLER
{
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
    PAUSED,  // pause() answered true after a time was sampled
    ENDED,   // the dump has no more changes
    FAILED   // the dump could not be read (see get_error)
  };
  // Reads on, one time after the other, until pause() answers true after a
  // time was handed out, or the dump ends.
  RESULT advance(const std::function<bool()>& pause);
  // Why the dump could not be read on: "<path>:<line>: <reason>".
  const std::string& get_error() const { return m_error; }
  uint64_t get_time() const { return m_time; }

private:
  struct CONSUMER
  {
    QLS_DUMP_CONSUMER* m_consumer;
    int m_clock;
    std::vector<int> m_slots;
    std::vector<uint32_t> m_gather;  // the slots to read, -1 turned into the zero slot
    std::vector<uint64_t> m_sample;
  };

  bool on_time(uint64_t time) override;
  void on_value(int signal, const char* value) override;
  void on_dump_enabled(bool enabled) override;
  void finish_time();

  VCD_READER m_reader;
  std::string m_path;
  std::string m_error;
  std::string m_top;  // the design's top scope, '|' between levels
  std::unique_ptr<VCD_NODE_NAMES> m_names;
  std::map<std::string, int> m_slots_by_name;
  // Per dump signal, the slots it drives with their character in its value.
  std::vector<std::vector<std::pair<int, int>>> m_watch;
  std::vector<uint8_t> m_value;    // per slot: the value before the current time
  std::vector<uint8_t> m_pending;  // per slot: the value at the current time
  std::vector<uint8_t> m_dirty;
  std::vector<int> m_dirty_list;
  std::vector<CONSUMER> m_consumers;
  const std::function<bool()>* m_pause = nullptr;
  bool m_open_time = false;  // a time's changes are being read
  bool m_started = false;    // a first time was finished
  bool m_ended = false;
  bool m_dump_off = false;  // from $dumpoff to the end of the time of $dumpon
  bool m_resuming = false;  // $dumpon came in this time
  bool m_gather_ready = false;
  int m_zero_slot = -1;
  uint64_t m_time = 0;
};
