// The waveform column's zoom and its mapping between samples and pixels.
//
// The zoom level z and offset o are exact fractions. The visible span in
// samples is S = F / z - trunc(o), where F, the full span, is 131072 (the
// largest sample depth the zoom was made for, 2 to the 17th) or the depth
// when that is larger. Fully zoomed out (z = 1/1, o = F - depth) the whole
// depth, and no more, is visible.
#pragma once

#include "core/wexa_number.h"

constexpr int WEXA_ZOOM_FULL_SPAN = 131072;

class WEXA_ZOOM_STATE
{
public:
  // 1/1 with offset 0/1: zoomed out over the full span.
  WEXA_ZOOM_STATE() : m_level(1, 1), m_offset(0, 1) {}

  // The full span for a depth: 131072, or the depth when larger.
  static int get_full_span(int depth) { return depth > WEXA_ZOOM_FULL_SPAN ? depth : WEXA_ZOOM_FULL_SPAN; }

  // A level whose value is not above 0 (0, a denominator of 0, or a
  // negative value from a damaged file) becomes 1/1 with offset 0/1.
  // Every query below repairs first.
  void repair();
  // The visible span S for a depth.
  double get_visible_span(int depth);
  // Fits the zoom to the depth: with reset_offset the offset is 0/1 first.
  // When the visible span exceeds the depth, z = 1/1 and o = F - depth, and
  // the result is F - depth; otherwise (and for depth 0) depth - 1.
  int normalize(int depth, bool reset_offset);
  // Zooming in is possible while more than one sample shows; out while
  // less than the depth shows. Both false for depth 0.
  bool can_zoom_in(int depth);
  bool can_zoom_out(int depth);
  // trunc(F / z) - trunc(o) + the first visible sample.
  int get_zoom_end_sample(int depth, int first_sample);

  WEXA_DOUBLE m_level;
  WEXA_DOUBLE m_offset;
};

// Where the waveform column's samples lie: from the cell of header row 0,
// column 23 (left and right pixel, right < left when the column is not
// shown), the visible span, the first visible sample and the depth.
class WEXA_SAMPLE_MAPPING
{
public:
  WEXA_SAMPLE_MAPPING(int left, int right, double span, int first_sample, int depth);

  // Pixels per sample: 0.0 without samples or a shown column, and never
  // below 0.
  double get_pixels_per_sample() const { return m_pixels_per_sample; }
  int sample_to_x(int sample) const;
  // The sample at x (with round, the next one once x is past the middle of
  // the sample); -1 without pixels per sample, else within 0 to the depth.
  int x_to_sample(int x, bool round) const;

private:
  int m_left;
  int m_first_sample;
  int m_depth;
  double m_pixels_per_sample;
};
