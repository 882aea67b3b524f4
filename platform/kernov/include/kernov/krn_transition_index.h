// Where a plane of packed bits changes value (or, for a plane of marks, where
// it is set), answered without walking the samples: a 64-way summary over the
// plane's words, one bit per word that holds a position, then one bit per
// summary word, up to a single word; and a running count per 4096 samples.
// Forward and backward searches cost one step per summary level, O(log64 n).
//
// A change is a sample s (1 <= s < size) whose value differs from sample s-1;
// sample 0 is never a change. The index reads the plane's words where they
// are (the log's storage) and must not outlive them or see them change: the
// data log drops its indexes whenever it is written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class KRN_TRANSITION_INDEX
{
public:
  enum KRN_INDEX_KIND
  {
    KRN_INDEX_CHANGES,  // positions where the plane's value changes
    KRN_INDEX_SET_BITS  // positions where the plane holds a 1 (markers)
  };

  KRN_TRANSITION_INDEX() = default;
  // Index over size bits of words ((size + 63) / 64 words, bit k of word i is sample 64 i + k).
  KRN_TRANSITION_INDEX(const uint64_t* words, int size, KRN_INDEX_KIND kind);
  // The union of the changes of several planes of the same size (the members of a bus). The
  // index keeps its own words: one plane's worth.
  static KRN_TRANSITION_INDEX make_union(const std::vector<const uint64_t*>& planes, int size);

  int get_size() const { return m_size; }
  // First position at or after sample (negative samples count from 0); get_size() when none.
  int get_next(int sample) const;
  // Last position before sample; -1 when none.
  int get_previous(int sample) const;
  // Whether a position lies in [first, end).
  bool has_any(int first, int end) const { return first < end && get_next(first) < std::min(end, m_size); }
  // Positions in [first, end); both ends are clamped to 0..size.
  int count(int first, int end) const;
  // Bytes the index holds beyond the plane it reads.
  size_t get_memory() const;

private:
  uint64_t word(size_t i) const;
  int rank(int position) const;  // positions before position (0 <= position <= size)
  void build();

  const uint64_t* m_words = nullptr;
  std::vector<uint64_t> m_own;  // the words of a union index
  int m_size = 0;
  size_t m_word_count = 0;
  KRN_INDEX_KIND m_kind = KRN_INDEX_SET_BITS;
  // m_levels[0] has one bit per plane word that holds a position, m_levels[1] one bit per
  // word of m_levels[0], and so on up to a level of one word.
  std::vector<std::vector<uint64_t>> m_levels;
  std::vector<uint32_t> m_block_rank;  // positions before each run of 64 words
};
