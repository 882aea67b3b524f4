// Transitions and bus values in the viewed log; see wexa_sample_search.h.
#include "view/waveforms/wexa_sample_search.h"

#include "view/waveforms/wexa_wave_painter.h"

#include <bitword/bwd_bits.h>
#include <kernov/krn_data_log.h>

#include <algorithm>
#include <cstdint>

namespace
{

// The first sample in [s, depth) where the validity changes, or the depth.
int next_validity_change(const KRN_DATA_LOG& log, int s)
{
  const int depth = log.get_data_sample_depth();
  if (const KRN_TRANSITION_INDEX* index = log.get_validity_index())
    return std::min(index->get_next(std::max(s, 1)), depth);
  for (s = std::max(s, 1); s < depth && log.is_bit_valid(s) == log.is_bit_valid(s - 1); ++s)
  {
  }
  return s;
}

// The last sample in [1, s] where the validity changes, or -1.
int previous_validity_change(const KRN_DATA_LOG& log, int s)
{
  if (const KRN_TRANSITION_INDEX* index = log.get_validity_index())
    return index->get_previous(s + 1);
  for (; s >= 1 && log.is_bit_valid(s) == log.is_bit_valid(s - 1); --s)
  {
  }
  return s >= 1 ? s : -1;
}

// The first change of any of the bits in [s, depth), or the depth.
int next_change(const KRN_DATA_LOG& log, const std::vector<int>& bits, int s)
{
  int next = log.get_data_sample_depth();
  for (int bit : bits)
    next = std::min(next, log.get_next_change(bit, s));
  return next;
}

// The last change of any of the bits in [1, s], or -1.
int previous_change(const KRN_DATA_LOG& log, const std::vector<int>& bits, int s)
{
  int previous = -1;
  for (int bit : bits)
    previous = std::max(previous, log.get_previous_change(bit, s + 1));
  return previous;
}

}  // namespace

int WEXA_SAMPLE_SEARCH::next_transition(const KRN_DATA_LOG& log, const std::vector<int>& bits, int master)
{
  const int depth = log.get_data_sample_depth();
  int s = std::max(master + 1, 1);
  while (s < depth)
  {
    // The next validity change that ends valid samples, and the next change of a bit.
    int falls = next_validity_change(log, s);
    while (falls < depth && log.is_bit_valid(falls))
      falls = next_validity_change(log, falls + 1);
    const int change = next_change(log, bits, s);
    if (falls <= change)
      return falls;
    if (log.is_bit_valid(change))
      return change;
    // A change among invalid samples after invalid ones: none until they end.
    s = next_validity_change(log, change + 1);
  }
  return depth;
}

int WEXA_SAMPLE_SEARCH::previous_transition(const KRN_DATA_LOG& log, const std::vector<int>& bits, int master)
{
  const int depth = log.get_data_sample_depth();
  const int s = std::min(master, depth) - 1;
  if (s < 1)
    return 0;
  // The last validity change that ends valid samples, and the last change of a bit.
  int falls = previous_validity_change(log, s);
  while (falls >= 1 && log.is_bit_valid(falls))
    falls = previous_validity_change(log, falls - 1);
  const int change = previous_change(log, bits, s);
  if (change > falls && log.is_bit_valid(change))
    return change;
  // Otherwise a later change lies among invalid samples, which began with
  // the last fall (or at sample 0).
  return std::max(falls, 0);
}

int WEXA_SAMPLE_SEARCH::find_bus_value(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus, const QString& binary,
                                       int start, bool forward)
{
  const int width = static_cast<int>(bus.m_bits.size());
  const int depth = log.get_data_sample_depth();
  if (width == 0 || binary.size() != width || depth <= 0)
    return -1;
  for (QChar c : binary)
  {
    if (c != QLatin1Char('0') && c != QLatin1Char('1'))
      return -1;
  }
  if (forward ? start >= depth : start < 0)
    return -1;
  start = std::clamp(start, 0, depth - 1);
  // Per member: its words and the word it must equal (all ones or all zeros).
  std::vector<const uint64_t*> planes(static_cast<size_t>(width));
  std::vector<uint64_t> wanted(static_cast<size_t>(width));
  for (int p = 0; p < width; ++p)
  {
    planes[static_cast<size_t>(p)] = log.get_sample_words(bus.m_bits[static_cast<size_t>(p)]);
    const bool one = binary[p] == QLatin1Char('1');
    const bool inverted = bus.m_inverted[static_cast<size_t>(p)] != 0;
    wanted[static_cast<size_t>(p)] = (one != inverted) ? ~uint64_t(0) : 0;
  }
  const int words = log.words_per_bit();
  const int first_word = start / 64;
  for (int i = first_word; i >= 0 && i < words; i += forward ? 1 : -1)
  {
    // Samples of word i where every member holds its bit.
    uint64_t match = ~uint64_t(0);
    if (i == words - 1 && (depth & 63))
      match = (uint64_t(1) << (depth & 63)) - 1;
    if (i == first_word)
      match &= forward ? ~uint64_t(0) << (start & 63) : (~uint64_t(0) >> (63 - (start & 63)));
    for (int p = 0; p < width && match; ++p)
    {
      const uint64_t* plane = planes[static_cast<size_t>(p)];
      const uint64_t w = plane ? plane[i] : 0;
      match &= ~(w ^ wanted[static_cast<size_t>(p)]);
    }
    if (match)
      return i * 64 + (forward ? bwd_ctz(match) : bwd_highest_bit(match));
  }
  return -1;
}
