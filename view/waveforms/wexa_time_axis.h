// The time axis of the waveform column: the ruler of header rows 1
// (segment numbers) and 2 (offsets or times) in the Value and waveform
// columns, the time-bar band of header row 0 with the bar labels, the grid
// and bar lines running down through the node rows, and the trigger,
// segment and data-boundary lines over the waveform area.
//
// The view fills a WEXA_TIME_AXIS_STATE for each paint. Like the waveforms,
// the axis costs what it shows: below one pixel per sample each pixel
// column of the ruler gets its longest tick, segment starts and trigger
// samples are found through the log's mark indexes, one line per pixel
// column; the pixels are those of drawing every sample's tick and line.
#pragma once

#include "view/waveforms/wexa_time_format.h"
#include "view/waveforms/wexa_wave_span.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class KRN_DATA_LOG;
class QPainter;

// How the samples of the viewed log are divided into acquisition segments
// where header row 1 shows them.
enum WEXA_SEGMENT_MODE : int
{
  WEXA_SEGMENTS_NONE = 0,   // no segments (or header row 1 is hidden)
  WEXA_SEGMENTS_FIXED = 1,  // segments of m_segment_size samples
  WEXA_SEGMENTS_BREAKS = 2  // segments start where the log marks a break
};

// A tick or a label of a ruler row. A tick (null text) is m_length pixels
// long and ends at the row's bottom; a label's text is drawn left-aligned
// and vertically centred in m_box, which is centred on m_x as far as the
// row allows.
struct WEXA_RULER_MARK
{
  int m_x = 0;
  int m_length = 0;
  QString m_text;
  bool m_segment = false;  // a segment number (fonts and colours of their own)
  QRect m_box;
};

struct WEXA_TIME_AXIS_STATE
{
  const KRN_DATA_LOG* m_log = nullptr;  // the viewed log; none without data
  WEXA_WAVE_SPAN m_span;                // the waveform column's samples; m_depth is the sample depth
  WEXA_TIME_FORMAT m_format;
  int m_trigger = 0;  // the log's trigger position, 0 when negative or without a log
  WEXA_SEGMENT_MODE m_segment_mode = WEXA_SEGMENTS_NONE;
  int m_segment_size = 0;
  // A sample's offset from the first trigger sample of its segment, and the
  // segment's number (the view's get_segment_sample).
  std::function<int(int sample, int* segment)> m_segment_sample;
  QFont m_font;  // the view's font, which measures the label step
};

// Where the time-bar band and the lines below it go.
struct WEXA_TIME_BAR_BAND
{
  std::vector<int> m_bars;             // the bars' samples, the master first
  bool m_row1_shown = false;           // header row 1 (segments) is shown
  bool m_one_sample_segments = false;  // each segment holds one sample
  int m_row1_height = 0;
  int m_row2_height = 0;
  bool m_data_page_bands = false;  // Data page with header rows 1 and 2 and bars: the band is 38 high
  int m_bottom = 0;                // the widget's bottom: grid and bar lines end there
  bool m_show_vertical_grid = false;
  bool m_show_time_bars = false;
};

class WEXA_TIME_AXIS
{
public:
  explicit WEXA_TIME_AXIS(const WEXA_TIME_AXIS_STATE& state) : m_state(state) {}

  // Samples between two labelled ruler ticks (see wexa_get_ruler_label_step):
  // the label is the end sample's text followed by "M" in the view's font.
  int get_label_step() const;
  // The number of samples from 0 to the sample (inclusive, never past the
  // log) marked as starting a segment; 0 without a log or for a negative sample.
  int get_segment_index(int sample) const;
  // The labels of bar `index` of the band's bars: its offset (the master's
  // from the trigger or its segment's trigger, the others' from the
  // master's, with a sign) and its segment (the same way, forced to sample
  // numbers; null leaves it).
  void get_time_bar_text(const std::vector<int>& bars, int index, QString* offset_text, QString* segment_text) const;

  // Header row 1 or 2 of the Value column (22, one sample: the master's)
  // or the waveform column (23).
  void paint_ruler(const QRect& rect, QPainter* painter, int column, int header_row, int master_sample) const;
  // What paint_ruler draws there, in drawing order, with `step` samples
  // between two labels (0: no pixels per sample, no ticks): below one pixel
  // per sample one tick per pixel column, the longest of its samples; a
  // label that does not fit ends the row.
  std::vector<WEXA_RULER_MARK> get_ruler_marks(const QRect& rect, int column, int header_row, int master_sample,
                                               int step) const;
  // Header row 0 of the waveform column, with the grid and the bar lines below.
  void paint_time_bar_band(const QRect& rect, const WEXA_TIME_BAR_BAND& band, QPainter* painter) const;
  // Over the waveform area (the column from below header row 2 to the
  // widget's bottom): the trigger and segment lines, and the double lines
  // at the start and the end of the data.
  void paint_trigger_marker(const QRect& area, QPainter* painter) const;
  void paint_data_bounds(const QRect& area, bool horizontal_grid, QPainter* painter) const;

  // The text's bounding rectangle in the painter's font widened by 2,
  // centred on x over the vertical extent of bounds, moved inside bounds and
  // cut to them.
  static QRect get_label_rect(QPainter* painter, const QRect& bounds, const QString& text, int x);

private:
  // The reference of a bar at a sample: offset and segment.
  void get_reference(int sample, int* offset, int* segment) const;

  const WEXA_TIME_AXIS_STATE& m_state;
};
