// The capture path from a value change dump as it was before its speed
// work: the VCD reader's change loop character by character and the dump
// sampler's per-bit slots. Kept, renamed, to check the new paths bit for bit
// on random dumps (tests/quolsa) and to time them side by side
// (bench/bench_capture). Nothing else uses it.
#pragma once

#include <quolsa/qls_dump_sampler.h>
#include <vcd/vcd_node_names.h>
#include <vcd/vcd_reader.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class OLD_VCD_READER
{
public:
  OLD_VCD_READER();
  ~OLD_VCD_READER();
  OLD_VCD_READER(const OLD_VCD_READER&) = delete;
  OLD_VCD_READER& operator=(const OLD_VCD_READER&) = delete;

  // Limits for the next open.
  void set_limits(const VCD_LIMITS& limits) { m_limits = limits; }

  // Opens the file (path in UTF-8) and reads its header. False, with the
  // error filled, when the file cannot be opened or its header not read.
  bool open_file(const std::string& path, VCD_ERROR* error);
  // The same over bytes in memory, which must stay valid while the reader
  // reads them.
  bool open_memory(const char* data, std::size_t size, VCD_ERROR* error);

  const VCD_HEADER& get_header() const { return m_header; }

  // Streams the value changes after the header to the handler, from where
  // the last call stopped (VCD_READ_STOPPED) to the end of the dump.
  VCD_READ_RESULT read_changes(VCD_CHANGE_HANDLER* handler, VCD_ERROR* error);

private:
  struct TOKEN
  {
    const char* m_text = nullptr;
    std::size_t m_length = 0;
    int m_line = 0;
    bool is(const char* word) const;
    std::string str() const { return std::string(m_text, m_length); }
  };

  void reset();
  bool fill();
  bool next_token(TOKEN* token);
  bool fail(int line, const std::string& message);
  bool read_header();
  bool read_text_until_end(const char* keyword, std::string* text);
  bool skip_until_end(const char* keyword);
  bool read_timescale(const TOKEN& at);
  bool read_words(const TOKEN& at, const char* keyword, std::vector<std::string>* words);
  bool read_scope(const TOKEN& at);
  bool read_variable(const TOKEN& at);
  bool finish_header(const TOKEN& at);
  int find_signal(const char* code, std::size_t length) const;
  void set_signal(const std::string& code, int signal);
  bool read_value(int signal, const char* text, std::size_t length, int line);

  VCD_LIMITS m_limits;
  VCD_HEADER m_header;
  VCD_ERROR m_error;

  // Input: either a file read in blocks into m_buffer, or memory.
  std::FILE* m_file = nullptr;
  std::vector<char> m_buffer;
  const char* m_begin = nullptr;  // the unread input
  const char* m_end = nullptr;
  bool m_at_eof = false;
  int m_line = 1;
  bool m_header_done = false;
  enum CHANGES_STATE
  {
    CHANGES_NOT_STARTED,
    CHANGES_READING,
    CHANGES_PAUSED,
    CHANGES_ENDED
  } m_changes_state = CHANGES_NOT_STARTED;
  bool m_in_section = false;
  bool m_have_time = false;
  uint64_t m_last_time = 0;
  std::string m_raw;

  std::vector<int> m_scope_stack;
  std::map<std::pair<int, std::string>, int> m_scope_index;  // scopes by parent and name
  // Signals by identifier code: codes of one and two characters by table,
  // longer ones by hash.
  std::vector<int> m_short_codes;
  std::unordered_map<std::string, int> m_long_codes;
  std::vector<char> m_value;  // the value handed to the handler
};

class OLD_DUMP_SAMPLER : private VCD_CHANGE_HANDLER
{
public:
  OLD_DUMP_SAMPLER();
  ~OLD_DUMP_SAMPLER() override;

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

  OLD_VCD_READER m_reader;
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
