// Where the samples of a waveform cell lie: the visible samples (first to
// end - 1), the log's depth and the pixels per sample, with the sample of
// `first` at x = left. Sample s starts at x = trunc(left + (s - first) x
// pps), the same product the view's sample_to_x forms, so that waveforms,
// time bars and the ruler agree to the pixel at every sample.
#pragma once

#include <cmath>

struct WEXA_WAVE_SPAN
{
  int m_first = 0;
  int m_end = 0;
  int m_depth = 0;
  double m_pps = 0.0;
  int m_left = 0;

  // The x where a sample starts.
  int get_x(int sample) const { return static_cast<int>(m_left + (sample - m_first) * m_pps); }
  // The first sample at or after m_first that starts at or right of x.
  int get_first_sample_at(int x) const
  {
    if (m_pps <= 0.0 || x <= m_left)
      return m_first;
    double guess = std::ceil((x - m_left) / m_pps) + m_first;
    int s = guess > 2e9 ? 2000000000 : static_cast<int>(guess);
    while (s > m_first && get_x(s - 1) >= x)
      --s;
    while (get_x(s) < x)
      ++s;
    return s;
  }
};
