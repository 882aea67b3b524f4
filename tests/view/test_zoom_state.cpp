// The waveform column's zoom state and its mapping between samples and
// pixels, without a widget.
#include "view/waveforms/wexa_zoom_state.h"

#include <wexa_test_support.h>

#include <string>

namespace
{

TEST(ZoomState, FullyZoomedOutShowsTheWholeDepthAndNoMore)
{
  struct ROW
  {
    int m_depth;
    int m_normalized;
    int m_offset;
    double m_span;
  };
  const ROW rows[] = {
      {4096, 126976, 126976, 4096.0},
      {131072, 131071, 0, 131072.0},
      {128, 130944, 130944, 128.0},
      // Deeper than 2 to the 17th: the full span is the depth itself.
      {1 << 20, (1 << 20) - 1, 0, 1048576.0},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_depth);
    WEXA_ZOOM_STATE zoom;
    EXPECT_EQ(zoom.normalize(row.m_depth, false), row.m_normalized);
    EXPECT_EQ(zoom.m_level.m_numerator, 1);
    EXPECT_EQ(zoom.m_level.m_denominator, 1);
    EXPECT_EQ(zoom.m_offset.m_numerator, row.m_offset);
    EXPECT_EQ(zoom.get_visible_span(row.m_depth), row.m_span);
    EXPECT_FALSE(zoom.can_zoom_out(row.m_depth));
    EXPECT_TRUE(zoom.can_zoom_in(row.m_depth));
    EXPECT_EQ(zoom.get_zoom_end_sample(row.m_depth, 0), row.m_depth);
  }
}

TEST(ZoomState, ZoomedInStaysAndNoDepthAllowsNothing)
{
  WEXA_ZOOM_STATE zoom;
  zoom.normalize(4096, false);
  // Eight times in: 512 samples show, from the first visible one.
  zoom.m_level = WEXA_DOUBLE(8, 1);
  zoom.m_offset = WEXA_DOUBLE(126976 / 8, 1);
  EXPECT_EQ(zoom.normalize(4096, false), 4095);
  EXPECT_EQ(zoom.get_visible_span(4096), 512.0);
  EXPECT_TRUE(zoom.can_zoom_out(4096));
  EXPECT_EQ(zoom.get_zoom_end_sample(4096, 100), 612);
  // One sample shows: no further in.
  zoom.m_level = WEXA_DOUBLE(131072, 1);
  zoom.m_offset = WEXA_DOUBLE(0, 1);
  EXPECT_FALSE(zoom.can_zoom_in(4096));

  WEXA_ZOOM_STATE none;
  EXPECT_EQ(none.normalize(0, false), -1);
  EXPECT_FALSE(none.can_zoom_in(0));
  EXPECT_FALSE(none.can_zoom_out(0));
}

TEST(ZoomState, DamagedLevelsAreRepairedBeforeUse)
{
  struct ROW
  {
    const char* m_name;
    WEXA_DOUBLE m_level;
  };
  const ROW rows[] = {
      {"zero", WEXA_DOUBLE(0, 1)},
      {"zero denominator", WEXA_DOUBLE(5, 0)},
      {"negative", WEXA_DOUBLE(-2, 1)},
      {"negative denominator", WEXA_DOUBLE(3, -1)},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    WEXA_ZOOM_STATE zoom;
    zoom.m_level = row.m_level;
    zoom.m_offset = WEXA_DOUBLE(77, 3);
    EXPECT_EQ(zoom.get_visible_span(4096), 131072.0);
    EXPECT_EQ(zoom.m_level.m_numerator, 1);
    EXPECT_EQ(zoom.m_level.m_denominator, 1);
    EXPECT_EQ(zoom.m_offset.m_numerator, 0);
    EXPECT_EQ(zoom.m_offset.m_denominator, 1);
  }
  // A sound level keeps its offset when the offset is asked to stay.
  WEXA_ZOOM_STATE zoom;
  zoom.m_level = WEXA_DOUBLE(2, 1);
  zoom.m_offset = WEXA_DOUBLE(65000, 1);
  EXPECT_EQ(zoom.normalize(4096, false), 4095);
  EXPECT_EQ(zoom.m_offset.m_numerator, 65000);
  EXPECT_EQ(zoom.normalize(4096, true), 126976);
}

TEST(SampleMapping, PixelsPerSampleAndRoundTrips)
{
  // The waveform column from x 300 to 1303: 998 pixels for samples, the
  // first visible sample 10 at x 302.
  for (const double pps : {0.25, 1.0, 3.5, 40.0})
  {
    SCOPED_TRACE(pps);
    const WEXA_SAMPLE_MAPPING mapping(300, 1303, 998.0 / pps, 10, 100000);
    EXPECT_DOUBLE_EQ(mapping.get_pixels_per_sample(), pps);
    EXPECT_EQ(mapping.sample_to_x(10), 302);
    // A sample wider than a pixel and a half is found again at its first pixel.
    for (int sample = 10; pps > 1.5 && sample < 10 + 998.0 / pps; ++sample)
      EXPECT_EQ(mapping.x_to_sample(mapping.sample_to_x(sample), false), sample) << sample;
  }
  // A pixel counts its right border: at one pixel per sample x 302 gives
  // sample 11, and at a quarter pixel per sample x 303 the 9th sample on.
  EXPECT_EQ(WEXA_SAMPLE_MAPPING(300, 1303, 998.0, 10, 100000).x_to_sample(302, false), 11);
  EXPECT_EQ(WEXA_SAMPLE_MAPPING(300, 1303, 3992.0, 10, 100000).x_to_sample(303, false), 18);
  // Rounding takes the next sample past the middle of one.
  const WEXA_SAMPLE_MAPPING ten(300, 1303, 99.8, 0, 1000);
  EXPECT_EQ(ten.sample_to_x(3), 332);
  EXPECT_EQ(ten.x_to_sample(336, true), 3);
  EXPECT_EQ(ten.x_to_sample(337, true), 3);
  EXPECT_EQ(ten.x_to_sample(338, true), 4);
  EXPECT_EQ(ten.x_to_sample(338, false), 3);
}

TEST(SampleMapping, NoColumnOrNoRoomGivesNoSamplesAndResultsStayInTheDepth)
{
  // The column is not shown (right left of left), too narrow, or no depth.
  for (const WEXA_SAMPLE_MAPPING& mapping :
       {WEXA_SAMPLE_MAPPING(0, -1, 4096.0, 0, 4096), WEXA_SAMPLE_MAPPING(300, 304, 4096.0, 0, 4096),
        WEXA_SAMPLE_MAPPING(300, 1303, 4096.0, 0, 0), WEXA_SAMPLE_MAPPING(300, 1303, -5.0, 0, 4096)})
  {
    EXPECT_EQ(mapping.get_pixels_per_sample(), 0.0);
    EXPECT_EQ(mapping.x_to_sample(500, false), -1);
  }
  // Left of the first sample and past the last one the sample stays in 0 .. depth.
  const WEXA_SAMPLE_MAPPING quarter(300, 1303, 3992.0, 0, 1000);
  EXPECT_EQ(quarter.x_to_sample(300, false), 0);
  EXPECT_EQ(quarter.x_to_sample(1303, true), 1000);
}

}  // namespace
