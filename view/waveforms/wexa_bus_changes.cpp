// The union of a bus's member changes, and their cache; see wexa_bus_changes.h.
#include "view/waveforms/wexa_bus_changes.h"

#include <kernov/krn_data_log.h>
#include <talsek/tsk_process_state.h>

#include <algorithm>
#include <list>

namespace
{

// The key is the log's address, its revision and the member list in order, so the same bits listed
// in another order make a second entry.
struct ENTRY
{
  const KRN_DATA_LOG* m_log;
  uint64_t m_revision;
  std::vector<int> m_bits;
  std::shared_ptr<const WEXA_BUS_CHANGES> m_changes;
};

// Most recently used first.
std::list<ENTRY>& cache()
{
  // Allocated once and never deleted, so the reset callback's pointer stays good for the life of
  // the process.
  static std::list<ENTRY>* const entries = []
  {
    auto* created = new std::list<ENTRY>();
    tsk_register_reset("wexa.bus_changes", [created] { created->clear(); });
    return created;
  }();
  return *entries;
}

}  // namespace

WEXA_BUS_CHANGES::WEXA_BUS_CHANGES(const KRN_DATA_LOG& log, const std::vector<int>& bits)
    : m_size(log.get_data_sample_depth())
{
  const size_t words = static_cast<size_t>(log.words_per_bit());
  m_words.assign(words, 0);
  for (int bit : bits)
  {
    const uint64_t* plane = log.get_sample_words(bit);
    if (!plane)
      continue;
    // Seeding the carry with sample 0's own bit makes bit 0 of the first XOR zero.
    uint64_t carry = words ? plane[0] & 1 : 0;  // sample 0 is never a change
    for (size_t i = 0; i < words; ++i)
    {
      const uint64_t w = plane[i];
      // Each bit is compared with the one before it: w = 0110 with carry 0 gives 0110 ^ 1100 =
      // 1010, changes at samples 1 and 3.
      m_words[i] |= w ^ ((w << 1) | carry);
      carry = w >> 63;
    }
  }
  // Bits past the depth are cleared before the index is built: depth 70 leaves 6 samples in the
  // last word, mask 0x3F.
  if (words && (m_size & 63))
    m_words.back() &= (uint64_t(1) << (m_size & 63)) - 1;
  m_index = KRN_TRANSITION_INDEX(m_words.data(), m_size, KRN_TRANSITION_INDEX::KRN_INDEX_SET_BITS);
}

std::shared_ptr<const WEXA_BUS_CHANGES> WEXA_BUS_CHANGES::get(const KRN_DATA_LOG& log, const std::vector<int>& bits)
{
  if (log.is_acquiring_data())
    return std::make_shared<const WEXA_BUS_CHANGES>(log, bits);
  std::list<ENTRY>& entries = cache();
  for (auto it = entries.begin(); it != entries.end(); ++it)
  {
    if (it->m_log == &log && it->m_revision == log.get_revision() && it->m_bits == bits)
    {
      // Splicing relinks the node without copying it.
      entries.splice(entries.begin(), entries, it);
      return entries.front().m_changes;
    }
  }
  entries.push_front({&log, log.get_revision(), bits, std::make_shared<const WEXA_BUS_CHANGES>(log, bits)});
  while (entries.size() > static_cast<size_t>(WEXA_BUS_CHANGES_CACHED))
    entries.pop_back();
  return entries.front().m_changes;
}

void WEXA_BUS_CHANGES::clear_cache() { cache().clear(); }
