/*
 * Turns the zoom fractions into a visible span in samples, and a span into a pixel scale that maps
 * samples to x and back. The zoom queries repair the fractions before dividing by the level. A
 * mapping is fixed at construction, so a change of zoom, column or depth needs a new one.
 */
#include "view/waveforms/wexa_zoom_state.h"

#include <algorithm>
#include <cmath>

void WEXA_ZOOM_STATE::repair()
{
  const double level = m_level.get_value();
  // The negated test also catches NaN, which fails every ordered comparison.
  if (!(level > 0.0) || !std::isfinite(level))
  {
    m_level = WEXA_DOUBLE(1, 1);
    m_offset = WEXA_DOUBLE(0, 1);
  }
}

double WEXA_ZOOM_STATE::get_visible_span(int depth)
{
  repair();
  return get_full_span(depth) / m_level.get_value() - std::trunc(m_offset.get_value());
}

int WEXA_ZOOM_STATE::normalize(int depth, bool reset_offset)
{
  repair();
  if (reset_offset)
    m_offset = WEXA_DOUBLE(0, 1);
  if (depth <= 0)
    return depth - 1;
  const int full = get_full_span(depth);
  // With depth 1000 at level 1/1 and offset 0, 131072 exceeds 1000, so the offset becomes 130072
  // and the span exactly 1000.
  if (full / m_level.get_value() - m_offset.get_value() > depth)
  {
    m_level = WEXA_DOUBLE(1, 1);
    m_offset = WEXA_DOUBLE(full - depth, 1);
    return full - depth;
  }
  return depth - 1;
}

bool WEXA_ZOOM_STATE::can_zoom_in(int depth)
{
  if (depth <= 0)
    return false;
  return get_visible_span(depth) != 1.0;
}

bool WEXA_ZOOM_STATE::can_zoom_out(int depth)
{
  if (depth <= 0)
    return false;
  return get_visible_span(depth) != static_cast<double>(depth);
}

int WEXA_ZOOM_STATE::get_zoom_end_sample(int depth, int first_sample)
{
  repair();
  return static_cast<int>(std::trunc(get_full_span(depth) / m_level.get_value()) - std::trunc(m_offset.get_value())) +
         first_sample;
}

WEXA_SAMPLE_MAPPING::WEXA_SAMPLE_MAPPING(int left, int right, double span, int first_sample, int depth)
    : m_left(left), m_first_sample(first_sample), m_depth(depth), m_pixels_per_sample(0.0)
{
  // Left 0, right 105 and span 50 give 100 / 50 = 2 pixels per sample; a column narrower than its
  // margins gives 0.
  if (depth > 0 && span > 0.0 && right >= left)
    m_pixels_per_sample = std::max((right - 4 - (left + 2) + 1) / span, 0.0);
}

int WEXA_SAMPLE_MAPPING::sample_to_x(int sample) const
{
  return static_cast<int>(std::trunc(m_pixels_per_sample * (sample - m_first_sample) + (m_left + 2)));
}

int WEXA_SAMPLE_MAPPING::x_to_sample(int x, bool round) const
{
  if (m_pixels_per_sample <= 0.0)
    return -1;
  int sample = static_cast<int>(std::trunc((x - (m_left + 2) + 1) / m_pixels_per_sample)) + m_first_sample;
  if (round && x > sample_to_x(sample) + m_pixels_per_sample / 2)
    ++sample;
  // The upper limit is the depth itself, one past the last sample, so a caller must check before
  // indexing.
  return std::min(std::max(sample, 0), m_depth);
}
