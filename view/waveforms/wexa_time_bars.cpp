// The time-bar table; see wexa_time_bars.h.
#include "view/waveforms/wexa_time_bars.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// Keeps the bars' samples packed without gaps at the front of a fixed array, with the master in
// slot 0. The menu commands look a bar up by its sample and then edit through add and remove,
// which hold the limit and close the gaps. Dragging writes samples without looking for duplicates
// or a range, so settle has to follow the last drag step.
int WEXA_TIME_BARS::index_at(int sample) const
{
  for (int i = 0; i < m_count; ++i)
  {
    if (m_samples[i] == sample)
      return i;
  }
  return -1;
}

bool WEXA_TIME_BARS::add(int sample)
{
  if (index_at(sample) >= 0 || m_count >= MAX_TIME_BARS)
    return false;
  m_samples[m_count++] = sample;
  return true;
}

bool WEXA_TIME_BARS::remove(int index)
{
  if (index < 0 || index >= m_count)
    return false;
  std::copy(m_samples + index + 1, m_samples + m_count, m_samples + index);
  // The freed last slot goes back to 0, so slots past the count hold no old sample.
  m_samples[--m_count] = 0;
  return true;
}

void WEXA_TIME_BARS::clear()
{
  std::fill(m_samples, m_samples + MAX_TIME_BARS, 0);
  m_count = 0;
}

int WEXA_TIME_BARS::find(int sample, int first, int last) const
{
  if (sample == -1)
    return -1;
  const int exact = index_at(sample);
  if (exact >= 0 || sample == first || sample == last)
    return exact;
  int nearest = -1;
  for (int i = 0; i < m_count; ++i)
  {
    if (m_samples[i] < first || m_samples[i] > last)
      continue;
    // The strict comparison lets the earlier bar win a tie: with bars at 10 and 20, sample 15
    // finds the bar at 10.
    if (nearest < 0 || std::abs(m_samples[i] - sample) < std::abs(m_samples[nearest] - sample))
      nearest = i;
  }
  return nearest;
}

void WEXA_TIME_BARS::insert(int position, bool make_master)
{
  if (!make_master || m_count == 0)
  {
    add(position);
    return;
  }
  if (m_samples[0] == position)
    return;
  const int other = index_at(position);
  // Removing a slot above 0 leaves the master in place and frees room for its old sample:
  // inserting 30 into 10, 20, 30 gives 30, 20, 10.
  if (other > 0)
    remove(other);
  const int former = m_samples[0];
  m_samples[0] = position;
  add(former);
}

bool WEXA_TIME_BARS::remove_at(int sample) { return remove(index_at(sample)); }

void WEXA_TIME_BARS::make_master_at(int sample)
{
  add(sample);
  const int index = index_at(sample);
  // With a full table and no bar at the sample, the index is -1 and the master stays.
  if (index > 0)
    std::swap(m_samples[0], m_samples[index]);
}

void WEXA_TIME_BARS::move_master_to(int sample)
{
  if (m_count == 0)
    return;
  const int other = index_at(sample);
  if (other > 0)
    remove(other);
  m_samples[0] = sample;
}

void WEXA_TIME_BARS::drag(int index, int sample, bool all)
{
  if (index < 0 || index >= m_count)
    return;
  const int delta = sample - m_samples[index];
  if (all)
  {
    for (int i = 0; i < m_count; ++i)
      m_samples[i] += delta;
  }
  else
    m_samples[index] = sample;
}

bool WEXA_TIME_BARS::settle(int index)
{
  if (index < 0 || index >= m_count)
    return true;
  if (m_samples[index] == -1)
  {
    remove(index);
    return false;
  }
  for (int i = 0; i < m_count; ++i)
  {
    if (i != index && m_samples[i] == m_samples[index])
    {
      if (index != 0)
        remove(index);  // merged into the bar it was dropped on
      return false;     // the master stays beside the other bar
    }
  }
  return true;
}

bool WEXA_TIME_BARS::remove_outside(int depth)
{
  bool removed = false;
  // Going backwards, the bars that remove moves down have already been tested.
  for (int i = m_count - 1; i >= 0; --i)
  {
    if (m_samples[i] < 0 || m_samples[i] > depth)
    {
      remove(i);
      removed = true;
    }
  }
  return removed;
}

void WEXA_TIME_BARS::restore(const std::vector<int>& samples, int depth)
{
  clear();
  m_count = static_cast<int>(std::min<size_t>(samples.size(), MAX_TIME_BARS));
  std::copy(samples.begin(), samples.begin() + m_count, m_samples);
  remove_outside(depth);
}
