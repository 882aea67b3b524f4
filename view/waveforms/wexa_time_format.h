// The one text form of sample offsets and times: ruler labels, time-bar
// labels, tool tips and the list file all write offsets through it.
// Offsets are written as sample numbers, or, in time-units mode, as times:
// the offset times the sampling period (or divided by the sampling
// frequency when the unit is "MHz"), scaled by steps of 1000 between "ps"
// and "s".
#pragma once

#include <QString>

class QStringList;

class WEXA_TIME_FORMAT
{
public:
  // Sample numbers, 100 ns per sample.
  WEXA_TIME_FORMAT() = default;
  WEXA_TIME_FORMAT(bool time_units, double period, const QString& unit)
      : m_time_units(time_units), m_period(period), m_unit(unit)
  {
  }

  bool is_time_units() const { return m_time_units; }
  double get_period() const { return m_period; }
  const QString& get_unit() const { return m_unit; }
  void set_time_units(bool on) { m_time_units = on; }
  void set_period(double period, const QString& unit)
  {
    m_period = period;
    m_unit = unit;
  }

  // "0" (with plus_sign "+0", and in time-units mode the unit: "+0ns",
  // "+0us" for "MHz"); otherwise the number of samples, or the time with 0,
  // 1 or 2 decimals as it needs ("150us", "7.5ns"), a leading "+" for a
  // positive offset with plus_sign. force_samples writes sample numbers in
  // time-units mode too.
  QString format_sample_offset(int offset, bool plus_sign, bool force_samples) const;

  // The units the time-units dialog offers, "MHz" last: the others are time
  // units from the largest to the smallest.
  static const QStringList& get_units();

private:
  bool m_time_units = false;
  double m_period = 100.0;
  QString m_unit = QStringLiteral("ns");
};

// Samples between two labelled ruler ticks: the smallest whole number of
// samples that spans 1.5 label widths (min_pixels = trunc(1.5 x label
// width)), rounded up to a power of two; 0 without pixels per sample.
int wexa_get_ruler_label_step(double pixels_per_sample, int label_width);
