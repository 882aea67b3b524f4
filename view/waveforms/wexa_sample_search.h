// Searches over the samples of the viewed log that move the master time
// bar: the next or previous transition of the considered nodes, and the
// next or previous sample where a bus holds a value. Both work on the log's
// packed words and transition indexes, so their cost follows the changes
// and the words, not the samples times the nodes.
#pragma once

#include <QString>

#include <vector>

class KRN_DATA_LOG;
struct WEXA_WAVE_BUS;

class WEXA_SAMPLE_SEARCH
{
public:
  // A sample s (1 to depth - 1) is a transition when it is valid and one
  // of the data bits differs from sample s - 1, or when it is invalid after
  // a valid sample. The first transition after `master`, the depth when
  // there is none; the last one before `master` (taken as at most the
  // depth), 0 when there is none. Sample 0 is never one, and no sample at or
  // past the depth is read.
  static int next_transition(const KRN_DATA_LOG& log, const std::vector<int>& bits, int master);
  static int previous_transition(const KRN_DATA_LOG& log, const std::vector<int>& bits, int master);

  // The first sample from `start` on (forward) or back from it (backward)
  // where the bus, its members shown inverted where they are, holds the
  // value written as `binary` (one '0' or '1' per member, the most
  // significant first); -1 when there is none, and for a text of another
  // length or with any other character (which never matches).
  static int find_bus_value(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus, const QString& binary, int start,
                            bool forward);
};
