// Sample offsets and times as text; see wexa_time_format.h.
#include "view/waveforms/wexa_time_format.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace
{

// Equal, or whole, within the error of the multiplications and divisions
// that led to the value.
bool is_near(double value, double target)
{
  // The tolerance is relative above 1 and absolute below it: 1e-9 near 1, 1e-6 near 1000.
  return std::fabs(value - target) <= 1e-9 * std::max(1.0, std::fabs(target));
}
bool is_whole(double value) { return is_near(value, std::round(value)); }

}  // namespace

const QStringList& WEXA_TIME_FORMAT::get_units()
{
  static const QStringList units = {QStringLiteral("s"),  QStringLiteral("ms"), QStringLiteral("us"),
                                    QStringLiteral("ns"), QStringLiteral("ps"), QStringLiteral("MHz")};
  return units;
}

QString WEXA_TIME_FORMAT::format_sample_offset(int offset, bool plus_sign, bool force_samples) const
{
  const bool times = m_time_units && !force_samples;
  const bool frequency = m_unit == QLatin1String("MHz");
  if (offset == 0)
  {
    if (!plus_sign)
      return QStringLiteral("0");
    return times ? QStringLiteral("+0") + (frequency ? QStringLiteral("us") : m_unit) : QStringLiteral("+0");
  }
  const QString sign = plus_sign && offset > 0 ? QStringLiteral("+") : QString();
  if (!times)
    return sign + QString::number(offset);

  // Samples divided by a frequency in MHz give microseconds: 250 samples at 100 MHz are 2.5us.
  double value = frequency ? offset / m_period : offset * m_period;
  const QStringList& units = get_units();
  int unit = frequency ? units.indexOf(QStringLiteral("us")) : units.indexOf(m_unit);
  const int smallest = units.indexOf(QStringLiteral("ps"));
  double magnitude = std::fabs(value);
  // A unit that is not in the list gives -1, which skips the scaling and writes the value with the
  // unit as it stands.
  if (unit >= 0 && std::isfinite(magnitude) && magnitude > 0.0)
  {
    // Stops at "ps", so the index cannot run on to "MHz", which is last in the list. A value
    // within rounding error of 1 stays in its unit.
    while (magnitude < 1.0 && !is_near(magnitude, 1.0) && unit < smallest)
    {
      magnitude *= 1000.0;
      ++unit;
    }
    // 1500 samples of 100 ns are 150000 ns, which one step turns into 150us.
    while ((magnitude >= 1000.0 || is_near(magnitude, 1000.0)) && unit > 0)
    {
      magnitude /= 1000.0;
      --unit;
    }
  }
  value = value < 0 ? -magnitude : magnitude;
  // 150 gets no decimals, 7.5 gets one because 75 is whole, and 7.25 gets two.
  const int decimals = is_whole(magnitude) ? 0 : (is_whole(magnitude * 10.0) ? 1 : 2);
  const QString unit_text = unit >= 0 ? units[unit] : m_unit;
  return sign + QString::number(value, 'f', decimals) + unit_text;
}

int wexa_get_ruler_label_step(double pixels_per_sample, int label_width)
{
  // Written as a negation so that NaN returns 0 as well.
  if (!(pixels_per_sample > 0.0))
    return 0;
  const int min_pixels = static_cast<int>(label_width * 1.5);
  // At 0.5 pixels per sample and a label 30 wide, 45 pixels are needed, which takes 90 samples;
  // the step becomes 128.
  double samples = std::ceil(min_pixels / pixels_per_sample);
  // The division may leave a sample too many or too few.
  while (samples > 1 && (samples - 1) * pixels_per_sample >= min_pixels)
    --samples;
  while (samples * pixels_per_sample < min_pixels)
    ++samples;
  // The cap keeps the conversion to int and the doubling below within range.
  const double largest = 1 << 30;
  if (samples >= largest)
    return 1 << 30;
  int step = samples < 1 ? 1 : static_cast<int>(samples);
  int power = 1;
  while (power < step)
    power <<= 1;
  return power;
}
