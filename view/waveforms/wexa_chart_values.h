// The values a chart row plots: at most 25 member bits (the most
// significant of the bus) as an unsigned number per sample, with the
// smallest and largest value of every 64 samples so that a pixel column
// over many samples finds its extremes at once. Built once per log
// revision and bus, kept in a small process-wide cache.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class KRN_DATA_LOG;
struct WEXA_WAVE_BUS;

class WEXA_CHART_VALUES
{
public:
  static constexpr int WEXA_CHART_VALUES_CACHED = 16;
  // The values of the bus's members (the first the most significant; at
  // most 25). A log being acquired gets a fresh, uncached answer each time.
  static std::shared_ptr<const WEXA_CHART_VALUES> get(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus);

  WEXA_CHART_VALUES(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus);
  WEXA_CHART_VALUES(const WEXA_CHART_VALUES&) = delete;
  WEXA_CHART_VALUES& operator=(const WEXA_CHART_VALUES&) = delete;

  int get_width() const { return m_width; }
  uint32_t get_unsigned(int sample) const { return m_values[static_cast<size_t>(sample)]; }
  // The two's complement reading of the width's bits.
  int32_t get_signed(int sample) const { return to_signed(m_values[static_cast<size_t>(sample)]); }
  // The smallest and the largest value over [first, end) (end > first),
  // read unsigned or signed.
  void get_range(int first, int end, bool is_signed, int64_t* smallest, int64_t* largest) const;

private:
  int32_t to_signed(uint32_t v) const
  {
    const uint32_t sign = m_width > 0 ? uint32_t(1) << (m_width - 1) : 0;
    return static_cast<int32_t>(v ^ sign) - static_cast<int32_t>(sign);
  }

  int m_width = 0;
  std::vector<uint32_t> m_values;
  // Per 64 samples: smallest and largest, unsigned and signed.
  std::vector<uint32_t> m_block_min, m_block_max;
  std::vector<int32_t> m_block_min_signed, m_block_max_signed;
};
