// What the example design (examples/design) does, worked out from its test
// bench's rules, for the tests that capture it on the simulated analyzer.
#pragma once

#include <kernov/krn_data_log.h>

#include <vector>

namespace wexa_test
{

// The design's signals just before rising clock edge k (the test bench sets
// cycle k's inputs before edge k; the registers hold what edge k - 1 loaded).
struct DESIGN_SAMPLE
{
  bool m_reset, m_enable, m_done;
  int m_count, m_state;
};

inline std::vector<DESIGN_SAMPLE> design_samples(int edges)
{
  enum
  {
    IDLE,
    RUN,
    PAUSE,
    DONE
  };
  std::vector<DESIGN_SAMPLE> out;
  int count = 0, state = IDLE;  // unknown before the first edge: sampled as 0
  for (int k = 0; k < edges; ++k)
  {
    const bool reset = k < 3;
    const bool enable = !(k < 5 || (k % 64 >= 40 && k % 64 < 44));
    out.push_back({reset, enable, k > 0 && state == DONE, k > 0 ? count : 0, k > 0 ? state : 0});
    const int next_count = reset ? 0 : enable ? (count + 1) & 255 : count;
    int next_state = state;
    if (reset)
      next_state = IDLE;
    else if (state == IDLE)
      next_state = enable ? RUN : IDLE;
    else if (state == RUN)
      next_state = !enable ? PAUSE : count == 255 ? DONE : RUN;
    else if (state == PAUSE)
      next_state = enable ? RUN : PAUSE;
    else
      next_state = IDLE;
    count = next_count;
    state = next_state;
  }
  return out;
}

// The value of bits first_bit .. first_bit + bits - 1 of a sample, the first the least significant.
inline int sample_value(const KRN_DATA_LOG* log, int first_bit, int bits, int sample)
{
  int v = 0;
  for (int b = 0; b < bits; ++b)
    v |= (log->get_bit(first_bit + b, sample) ? 1 : 0) << b;
  return v;
}

}  // namespace wexa_test
