// Chart values and their cache; see wexa_chart_values.h.
#include "view/waveforms/wexa_chart_values.h"

#include "view/waveforms/wexa_wave_painter.h"

#include <kernov/krn_data_log.h>
#include <talsek/tsk_process_state.h>

#include <algorithm>
#include <list>

namespace
{

// The inversion flags belong to the key because they alter the computed values, even when log,
// revision and bits are the same.
struct ENTRY
{
  const KRN_DATA_LOG* m_log;
  uint64_t m_revision;
  std::vector<int> m_bits;
  std::vector<char> m_inverted;
  std::shared_ptr<const WEXA_CHART_VALUES> m_values;
};

std::list<ENTRY>& cache()
{
  static std::list<ENTRY>* const entries = []
  {
    auto* created = new std::list<ENTRY>();
    tsk_register_reset("wexa.chart_values", [created] { created->clear(); });
    return created;
  }();
  return *entries;
}

}  // namespace

WEXA_CHART_VALUES::WEXA_CHART_VALUES(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus)
    : m_width(std::min(static_cast<int>(bus.m_bits.size()), WEXA_WAVE_PAINTER::MAX_CHART_BITS))
{
  const int depth = log.get_data_sample_depth();
  const size_t words = static_cast<size_t>(log.words_per_bit());
  m_values.assign(static_cast<size_t>(depth), 0);
  for (int p = 0; p < m_width; ++p)
  {
    const uint64_t* plane = log.get_sample_words(bus.m_bits[static_cast<size_t>(p)]);
    // The flip acts on whole words. A member without a plane reads as zeros, so an inverted one
    // contributes ones.
    const uint64_t flip = bus.m_inverted[static_cast<size_t>(p)] ? ~uint64_t(0) : 0;
    // The first member gets the highest weight: with a width of 4, p = 0 adds 8 and p = 3 adds 1.
    const uint32_t weight = uint32_t(1) << (m_width - 1 - p);
    for (size_t i = 0; i < words; ++i)
    {
      const uint64_t w = (plane ? plane[i] : 0) ^ flip;
      const size_t base = i * 64;
      // The last word may be partly filled: at depth 70, word 1 holds only 6 samples.
      const size_t count = std::min<size_t>(64, static_cast<size_t>(depth) - base);
      for (size_t k = 0; k < count; ++k)
        m_values[base + k] |= ((w >> k) & 1) ? weight : 0;
    }
  }
  const size_t blocks = words;
  // The seeds are the far ends of each type, so the first sample of a block replaces both.
  m_block_min.assign(blocks, UINT32_MAX);
  m_block_max.assign(blocks, 0);
  m_block_min_signed.assign(blocks, INT32_MAX);
  m_block_max_signed.assign(blocks, INT32_MIN);
  for (int s = 0; s < depth; ++s)
  {
    const size_t b = static_cast<size_t>(s) / 64;
    const uint32_t v = m_values[static_cast<size_t>(s)];
    // The signed extremes need their own arrays, since the order differs: at width 3 the value 5
    // reads as -3, below 2.
    const int32_t sv = to_signed(v);
    m_block_min[b] = std::min(m_block_min[b], v);
    m_block_max[b] = std::max(m_block_max[b], v);
    m_block_min_signed[b] = std::min(m_block_min_signed[b], sv);
    m_block_max_signed[b] = std::max(m_block_max_signed[b], sv);
  }
}

void WEXA_CHART_VALUES::get_range(int first, int end, bool is_signed, int64_t* smallest, int64_t* largest) const
{
  int64_t low = INT64_MAX, high = INT64_MIN;
  auto take = [&](int64_t v)
  {
    low = std::min(low, v);
    high = std::max(high, v);
  };
  int s = first;
  while (s < end)
  {
    // Only blocks lying wholly inside the range use the summaries. For [60, 200), samples 60 to 63
    // are read singly, then blocks 1 and 2 cover 64 to 191, and 192 to 199 are read singly again.
    if (s % 64 == 0 && s + 64 <= end)
    {
      const size_t b = static_cast<size_t>(s) / 64;
      take(is_signed ? m_block_min_signed[b] : static_cast<int64_t>(m_block_min[b]));
      take(is_signed ? m_block_max_signed[b] : static_cast<int64_t>(m_block_max[b]));
      s += 64;
      continue;
    }
    take(is_signed ? get_signed(s) : static_cast<int64_t>(get_unsigned(s)));
    ++s;
  }
  *smallest = low;
  *largest = high;
}

std::shared_ptr<const WEXA_CHART_VALUES> WEXA_CHART_VALUES::get(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus)
{
  // Samples still arriving would make a stored entry stale, so the cache is neither read nor
  // filled here.
  if (log.is_acquiring_data())
    return std::make_shared<const WEXA_CHART_VALUES>(log, bus);
  std::list<ENTRY>& entries = cache();
  for (auto it = entries.begin(); it != entries.end(); ++it)
  {
    if (it->m_log == &log && it->m_revision == log.get_revision() && it->m_bits == bus.m_bits &&
        it->m_inverted == bus.m_inverted)
    {
      entries.splice(entries.begin(), entries, it);
      return entries.front().m_values;
    }
  }
  entries.push_front(
      {&log, log.get_revision(), bus.m_bits, bus.m_inverted, std::make_shared<const WEXA_CHART_VALUES>(log, bus)});
  // Eviction drops only the cache's reference; a caller still holding the shared pointer keeps its
  // values.
  while (entries.size() > static_cast<size_t>(WEXA_CHART_VALUES_CACHED))
    entries.pop_back();
  return entries.front().m_values;
}
