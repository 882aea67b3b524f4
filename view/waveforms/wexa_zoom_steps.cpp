// Zoom steps; see wexa_zoom_steps.h.
#include "view/waveforms/wexa_zoom_steps.h"

#include "core/wexa_number.h"

#include <climits>

namespace
{

// Dividing the limits tests the range without an overflow in the test itself.
bool can_double(int value) { return value <= INT_MAX / 2 && value >= INT_MIN / 2; }

}  // namespace

bool wexa_zoom_in_step(WEXA_DOUBLE* level, WEXA_DOUBLE* offset)
{
  // The step works on copies, so an offset that cannot be stepped leaves the level untouched too.
  WEXA_DOUBLE z = *level;
  WEXA_DOUBLE o = *offset;
  if (z.m_denominator > 0 && z.m_denominator % 2 == 0)
    z.m_denominator /= 2;
  else if (can_double(z.m_numerator))
    z.m_numerator *= 2;
  else
    return false;
  // A zero offset is skipped: doubling its denominator would not change its value, but would in
  // the end make the step fail.
  if (o.m_numerator != 0)
  {
    if (o.m_numerator > 0 && o.m_numerator % 2 == 0)
      o.m_numerator /= 2;
    else if (can_double(o.m_denominator))
      o.m_denominator *= 2;
    else
      return false;
  }
  *level = z;
  *offset = o;
  return true;
}

bool wexa_zoom_out_step(WEXA_DOUBLE* level, WEXA_DOUBLE* offset)
{
  WEXA_DOUBLE z = *level;
  WEXA_DOUBLE o = *offset;
  // Halving first undoes a step in exactly: 2/1 returns to 1/1, not to 2/2.
  if (z.m_numerator > 0 && z.m_numerator % 2 == 0)
    z.m_numerator /= 2;
  else if (can_double(z.m_denominator))
    z.m_denominator *= 2;
  else
    return false;
  if (o.m_numerator != 0)
  {
    if (o.m_denominator > 0 && o.m_denominator % 2 == 0)
      o.m_denominator /= 2;
    else if (can_double(o.m_numerator))
      o.m_numerator *= 2;
    else
      return false;
  }
  *level = z;
  *offset = o;
  return true;
}

void wexa_zoom_to_samples(int s1, int s2, int full, int* first, WEXA_DOUBLE* level, WEXA_DOUBLE* offset)
{
  int n = 0;
  if (s2 > s1)
  {
    n = s2 - s1;
    *first = s1;
  }
  else
  {
    n = s1 + 1 - s2;
    *first = s2;
  }
  const int ratio = n > 0 ? full / n : 0;
  int z = 0;
  // The power is 64-bit because it can pass INT_MAX before the loop ends. With full 131072 and n
  // 1000 the ratio is 131, z ends at 128 and the offset is 1024 - 1000 = 24.
  for (long long power = 1; power <= ratio; power <<= 1)
    z = static_cast<int>(power);
  if (z == 0)
  {
    *level = WEXA_DOUBLE(1, 1);
    *offset = WEXA_DOUBLE(0, 1);
    return;
  }
  *level = WEXA_DOUBLE(z, 1);
  *offset = WEXA_DOUBLE(full / z - n, 1);
}
