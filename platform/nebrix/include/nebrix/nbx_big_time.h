// Time units as the suite's time values name them.
#pragma once

class BIG_TIME
{
public:
  enum TIME_UNIT : int
  {
    TIME_UNIT_PS = 2,
    TIME_UNIT_NS = 3,
    TIME_UNIT_US = 4,
    TIME_UNIT_MS = 5,
    TIME_UNIT_S = 6,
    TIME_UNIT_MHZ = 7  // a frequency: the period is its reciprocal
  };
};
