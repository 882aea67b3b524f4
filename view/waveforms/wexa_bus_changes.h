// Where a bus changes value: the union of its members' changes (a bus
// changes where any member does), packed one bit per sample like the log's
// planes, with a summary index for long skips. Built once per log revision
// and member list and kept in a small process-wide cache, so that painting
// a bus costs its pixels, not its width times its samples.
#pragma once

#include <kernov/krn_transition_index.h>

#include <cstdint>
#include <memory>
#include <vector>

class KRN_DATA_LOG;

class WEXA_BUS_CHANGES
{
public:
  // The changes of the bus whose members are the log's data bits `bits`
  // (members outside the log never change). Kept until the log is written
  // again or more than WEXA_BUS_CHANGES_CACHED other buses are asked for;
  // a log being acquired gets a fresh, uncached answer each time.
  static std::shared_ptr<const WEXA_BUS_CHANGES> get(const KRN_DATA_LOG& log, const std::vector<int>& bits);
  static constexpr int WEXA_BUS_CHANGES_CACHED = 64;
  // Drops the cache (also done by the process-state reset).
  static void clear_cache();

  WEXA_BUS_CHANGES(const KRN_DATA_LOG& log, const std::vector<int>& bits);
  WEXA_BUS_CHANGES(const WEXA_BUS_CHANGES&) = delete;
  WEXA_BUS_CHANGES& operator=(const WEXA_BUS_CHANGES&) = delete;

  // Bit k of word i is set when sample 64 i + k differs from sample 64 i + k - 1.
  const uint64_t* get_words() const { return m_words.data(); }
  int get_size() const { return m_size; }
  const KRN_TRANSITION_INDEX& get_index() const { return m_index; }

private:
  std::vector<uint64_t> m_words;
  int m_size = 0;
  KRN_TRANSITION_INDEX m_index;
};
