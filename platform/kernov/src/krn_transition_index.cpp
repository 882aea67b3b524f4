// The summary levels of a packed bit plane; see krn_transition_index.h.
#include <kernov/krn_transition_index.h>

#include <bitword/bwd_bits.h>

#include <algorithm>

namespace
{

const int WORDS_PER_BLOCK = 64;  // one running count per 64 words (4096 samples)

// Bits at or above k (k in 0..63).
uint64_t from_bit(int k) { return ~uint64_t(0) << k; }
// Bits below k (k in 0..64).
uint64_t below_bit(int k) { return k >= 64 ? ~uint64_t(0) : (uint64_t(1) << k) - 1; }

// Change mask of word i of a plane: bit k set when sample 64 i + k differs from the one before.
uint64_t change_word(const uint64_t* words, size_t i)
{
  uint64_t w = words[i];
  uint64_t carry = i ? words[i - 1] >> 63 : (w & 1);
  return w ^ ((w << 1) | carry);
}

// First set bit at or after bit position pos of a level, or -1.
long long level_next(const std::vector<uint64_t>& level, long long pos)
{
  size_t i = static_cast<size_t>(pos >> 6);
  if (i >= level.size())
    return -1;
  uint64_t m = level[i] & from_bit(static_cast<int>(pos & 63));
  if (m)
    return static_cast<long long>(i) * 64 + bwd_ctz(m);
  return -2;  // not in this word: the caller asks the level above
}

// Last set bit before bit position pos of a level, or -1 / -2 as above.
long long level_previous(const std::vector<uint64_t>& level, long long pos)
{
  if (pos <= 0)
    return -1;
  size_t i = static_cast<size_t>((pos - 1) >> 6);
  uint64_t m = level[i] & below_bit(static_cast<int>(((pos - 1) & 63) + 1));
  if (m)
    return static_cast<long long>(i) * 64 + bwd_highest_bit(m);
  return -2;
}

}  // namespace

KRN_TRANSITION_INDEX::KRN_TRANSITION_INDEX(const uint64_t* words, int size, KRN_INDEX_KIND kind)
    : m_words(words), m_size(std::max(size, 0)), m_kind(kind)
{
  build();
}

KRN_TRANSITION_INDEX KRN_TRANSITION_INDEX::make_union(const std::vector<const uint64_t*>& planes, int size)
{
  KRN_TRANSITION_INDEX index;
  index.m_size = std::max(size, 0);
  index.m_kind = KRN_INDEX_SET_BITS;
  size_t words = (static_cast<size_t>(index.m_size) + 63) / 64;
  index.m_own.assign(words, 0);
  for (const uint64_t* plane : planes)
    for (size_t i = 0; i < words; ++i)
      index.m_own[i] |= change_word(plane, i);
  if (words)
    index.m_own[words - 1] &= below_bit(index.m_size - static_cast<int>(words - 1) * 64);
  index.build();
  return index;
}

uint64_t KRN_TRANSITION_INDEX::word(size_t i) const
{
  const uint64_t* base = m_own.empty() ? m_words : m_own.data();
  uint64_t w = m_kind == KRN_INDEX_CHANGES ? change_word(base, i) : base[i];
  if (i + 1 == m_word_count)
    w &= below_bit(m_size - static_cast<int>(i) * 64);  // nothing past the last sample
  return w;
}

void KRN_TRANSITION_INDEX::build()
{
  m_word_count = (static_cast<size_t>(m_size) + 63) / 64;
  m_levels.clear();
  m_block_rank.assign(m_word_count / WORDS_PER_BLOCK + 2, 0);
  if (m_word_count == 0)
    return;
  std::vector<uint64_t> level((m_word_count + 63) / 64, 0);
  uint32_t running = 0;
  for (size_t i = 0; i < m_word_count; ++i)
  {
    if (i % WORDS_PER_BLOCK == 0)
      m_block_rank[i / WORDS_PER_BLOCK] = running;
    uint64_t w = word(i);
    if (w)
    {
      bwd_set_bit(level.data(), i);
      running += static_cast<uint32_t>(bwd_popcount(w));
    }
  }
  m_block_rank[(m_word_count - 1) / WORDS_PER_BLOCK + 1] = running;
  m_levels.push_back(std::move(level));
  while (m_levels.back().size() > 1)
  {
    const std::vector<uint64_t>& below = m_levels.back();
    std::vector<uint64_t> up((below.size() + 63) / 64, 0);
    for (size_t i = 0; i < below.size(); ++i)
      if (below[i])
        bwd_set_bit(up.data(), i);
    m_levels.push_back(std::move(up));
  }
}

int KRN_TRANSITION_INDEX::get_next(int sample) const
{
  if (sample < 0)
    sample = 0;
  if (sample >= m_size)
    return m_size;
  size_t i = static_cast<size_t>(sample) >> 6;
  uint64_t m = word(i) & from_bit(sample & 63);
  if (m)
    return static_cast<int>(i * 64) + bwd_ctz(m);
  // The next word with a position: climb while the rest of a summary word is empty, then descend.
  long long pos = static_cast<long long>(i) + 1;
  size_t level = 0;
  long long found;
  while ((found = level_next(m_levels[level], pos)) == -2)
  {
    if (level + 1 == m_levels.size())
      return m_size;
    pos = (pos >> 6) + 1;
    ++level;
  }
  if (found < 0)
    return m_size;
  while (level > 0)
  {
    --level;
    found = found * 64 + bwd_ctz(m_levels[level][static_cast<size_t>(found)]);
  }
  return static_cast<int>(found * 64) + bwd_ctz(word(static_cast<size_t>(found)));
}

int KRN_TRANSITION_INDEX::get_previous(int sample) const
{
  if (sample > m_size)
    sample = m_size;
  if (sample <= 0)
    return -1;
  int last = sample - 1;
  size_t i = static_cast<size_t>(last) >> 6;
  uint64_t m = word(i) & below_bit((last & 63) + 1);
  if (m)
    return static_cast<int>(i * 64) + bwd_highest_bit(m);
  long long pos = static_cast<long long>(i);  // words before word i
  size_t level = 0;
  long long found;
  while ((found = level_previous(m_levels[level], pos)) == -2)
  {
    if (level + 1 == m_levels.size())
      return -1;
    pos >>= 6;
    ++level;
  }
  if (found < 0)
    return -1;
  while (level > 0)
  {
    --level;
    found = found * 64 + bwd_highest_bit(m_levels[level][static_cast<size_t>(found)]);
  }
  return static_cast<int>(found * 64) + bwd_highest_bit(word(static_cast<size_t>(found)));
}

int KRN_TRANSITION_INDEX::rank(int position) const
{
  size_t end_word = static_cast<size_t>(position) >> 6;
  size_t block = end_word / WORDS_PER_BLOCK;
  int n = static_cast<int>(m_block_rank[block]);
  for (size_t i = block * WORDS_PER_BLOCK; i < end_word; ++i)
    n += bwd_popcount(word(i));
  if ((position & 63) && end_word < m_word_count)
    n += bwd_popcount(word(end_word) & below_bit(position & 63));
  return n;
}

int KRN_TRANSITION_INDEX::count(int first, int end) const
{
  first = std::clamp(first, 0, m_size);
  end = std::clamp(end, 0, m_size);
  if (first >= end)
    return 0;
  return rank(end) - rank(first);
}

size_t KRN_TRANSITION_INDEX::get_memory() const
{
  size_t bytes = m_own.capacity() * sizeof(uint64_t) + m_block_rank.capacity() * sizeof(uint32_t);
  for (const auto& level : m_levels)
    bytes += level.capacity() * sizeof(uint64_t);
  return bytes;
}
