// Writing into a data log; see krn_data_log_writer.h.
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>

#include <bitword/bwd_bits.h>

#include <algorithm>

namespace
{

// Mask of the samples the last word of a plane of depth samples holds.
uint64_t last_word_mask(int depth)
{
  // Depth 70 uses 6 bits, mask 0x3f. A remainder of 0 means a full word, not an empty one: at
  // depth 128 the plain formula would give 0 and wipe the last 64 samples.
  int used = depth % 64;
  return used ? (uint64_t(1) << used) - 1 : ~uint64_t(0);
}

}  // namespace

// The log must not be null, as it is used at once, and it must outlive the writer. Indexes go as
// soon as a writer exists.
KRN_DATA_LOG_WRITER::KRN_DATA_LOG_WRITER(KRN_DATA_LOG* log) : m_log(log) { changed(); }

// Called after each write to a plane, not just on construction, since a read between two writes
// may have built an index again.
void KRN_DATA_LOG_WRITER::changed() { m_log->drop_indexes(); }

void KRN_DATA_LOG_WRITER::set_bit(int bit, int sample, bool value)
{
  KRN_DATA_LOG& l = *m_log;
  if (bit < 0 || bit >= l.m_width || sample < 0 || sample >= l.m_depth)
    return;
  bwd_put_bit(l.m_samples.data(), static_cast<size_t>(bit) * static_cast<size_t>(l.words_per_bit()) * 64 + sample,
              value);
  // Each call drops the indexes and takes a new revision, so long runs are better written with
  // set_bits() or a whole plane at a time.
  changed();
}

int KRN_DATA_LOG_WRITER::set_bits(int bit, int first, int count, const unsigned char* values)
{
  KRN_DATA_LOG& l = *m_log;
  if (!values || count <= 0 || bit < 0 || bit >= l.m_width)
    return 0;
  long long begin = std::max<long long>(first, 0);
  long long end = std::min<long long>(static_cast<long long>(first) + count, l.m_depth);
  if (begin >= end)
    return 0;
  size_t base = static_cast<size_t>(bit) * static_cast<size_t>(l.words_per_bit()) * 64;
  // values is indexed from first, so entries for samples outside the log are passed over: with
  // first = -2 and count = 5, values[2] goes to sample 0 and 3 is returned. Any nonzero byte sets
  // the bit.
  for (long long s = begin; s < end; ++s)
    bwd_put_bit(l.m_samples.data(), base + static_cast<size_t>(s), values[s - first] != 0);
  changed();
  return static_cast<int>(end - begin);
}

bool KRN_DATA_LOG_WRITER::set_sample_words(int bit, const uint64_t* words)
{
  KRN_DATA_LOG& l = *m_log;
  // Depth 0 has to be refused, as there is no last word to mask and n - 1 would wrap around.
  if (!words || bit < 0 || bit >= l.m_width || l.m_depth == 0)
    return false;
  size_t n = static_cast<size_t>(l.words_per_bit());
  uint64_t* plane = l.m_samples.data() + static_cast<size_t>(bit) * n;
  // words must hold words_per_bit() words, whatever the depth leaves unused in the last one; those
  // spare bits are cleared next.
  std::copy(words, words + n, plane);
  plane[n - 1] &= last_word_mask(l.m_depth);
  changed();
  return true;
}

void KRN_DATA_LOG_WRITER::set_bit_valid(int sample, bool valid)
{
  if (sample >= 0 && sample < m_log->m_depth)
  {
    bwd_put_bit(m_log->m_valid.data(), static_cast<size_t>(sample), valid);
    changed();
  }
}

void KRN_DATA_LOG_WRITER::set_break_previous(int sample, bool on)
{
  if (sample >= 0 && sample < m_log->m_depth)
  {
    bwd_put_bit(m_log->m_break.data(), static_cast<size_t>(sample), on);
    changed();
  }
}

void KRN_DATA_LOG_WRITER::set_bit_trigger(int sample, bool on)
{
  if (sample >= 0 && sample < m_log->m_depth)
  {
    bwd_put_bit(m_log->m_trigger_marks.data(), static_cast<size_t>(sample), on);
    changed();
  }
}

void KRN_DATA_LOG_WRITER::set_connection_status(int bit, int status)
{
  // No index is built from the statuses, so neither the indexes nor the revision change here.
  if (bit >= 0 && bit < static_cast<int>(m_log->m_connection.size()))
    m_log->m_connection[static_cast<size_t>(bit)] = status;
}

// Bits past the depth are cleared, so that packed reads and indexes never see them.
bool KRN_DATA_LOG_WRITER::swap_plane(std::vector<uint64_t>& plane, std::vector<uint64_t>& words, size_t size)
{
  // A wrong size changes neither vector. On success the caller's vector holds the plane's former
  // words, and no sample is copied.
  if (words.size() != size)
    return false;
  plane.swap(words);
  size_t per_bit = static_cast<size_t>(m_log->words_per_bit());
  // The vector may hold several bit planes, each with its own last word: with 2 words per bit and
  // 3 bits, words 1, 3 and 5 are masked. At depth 0 there is no word, and per_bit - 1 would wrap.
  if (per_bit)
    for (size_t last = per_bit - 1; last < plane.size(); last += per_bit)
      plane[last] &= last_word_mask(m_log->m_depth);
  changed();
  return true;
}

bool KRN_DATA_LOG_WRITER::reshape_with_samples(int width, int depth, std::vector<uint64_t>& words)
{
  // The size is checked before reshape(), which discards the old samples; checked later, a
  // mismatch would leave the log in its new shape with none. Negative sizes are refused first
  // because the casts would turn them into huge ones.
  if (width < 0 || depth < 0 || words.size() != static_cast<size_t>((depth + 63) / 64) * static_cast<size_t>(width) ||
      !m_log->reshape(width, depth, false))
    return false;
  // After success the caller's vector is empty, as reshape() had cleared the samples it is swapped
  // with.
  return swap_sample_words(words);
}

bool KRN_DATA_LOG_WRITER::swap_sample_words(std::vector<uint64_t>& words)
{
  return swap_plane(m_log->m_samples, words,
                    static_cast<size_t>(m_log->words_per_bit()) * static_cast<size_t>(m_log->m_width));
}

bool KRN_DATA_LOG_WRITER::swap_valid_words(std::vector<uint64_t>& words)
{
  // The validity, break and trigger planes have one bit per sample for the whole log, so the width
  // plays no part in their size.
  return swap_plane(m_log->m_valid, words, static_cast<size_t>(m_log->words_per_bit()));
}

bool KRN_DATA_LOG_WRITER::swap_break_words(std::vector<uint64_t>& words)
{
  return swap_plane(m_log->m_break, words, static_cast<size_t>(m_log->words_per_bit()));
}

bool KRN_DATA_LOG_WRITER::swap_trigger_words(std::vector<uint64_t>& words)
{
  return swap_plane(m_log->m_trigger_marks, words, static_cast<size_t>(m_log->words_per_bit()));
}

bool KRN_DATA_LOG_WRITER::swap_connection_statuses(std::vector<int>& statuses)
{
  if (statuses.size() != m_log->m_connection.size())
    return false;
  m_log->m_connection.swap(statuses);
  return true;
}
