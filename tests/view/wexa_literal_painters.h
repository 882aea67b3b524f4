// The waveform and time-axis painters as their description reads, sample
// by sample, with one drawLine per stroke: the reference the view's own
// painters are compared with pixel for pixel. The waveform painters read the
// sample buffers the description fills (one byte per sample over the whole
// depth; for the Value cell three samples around the master bar), never the
// log's packed words; the time axis asks the log sample by sample.
#pragma once

#include "view/waveforms/wexa_time_axis.h"
#include "view/waveforms/wexa_wave_painter.h"

#include <vector>

class QPainter;
class QRect;
struct WEXA_WAVE_SPAN;
struct WEXA_WAVE_STYLE;

namespace wexa_literal
{

using BYTES = std::vector<unsigned char>;

// bits[s] (0 or 1, inversion applied) and mask[s] (1 for a valid sample)
// for every s below span.m_depth. value_cell: the Value column, where the
// level text "1" or "0" is written into the sample.
void paint_bit_waveform(const BYTES& bits, const BYTES& mask, const WEXA_WAVE_SPAN& span, bool value_cell,
                        const QRect& rect, const WEXA_WAVE_STYLE& style, QPainter* painter);

// rows[p][s]: bit position p (0 the most significant) of the value at s.
void paint_bus_values(const std::vector<BYTES>& rows, const BYTES& mask, const WEXA_WAVE_SPAN& span, const QRect& rect,
                      const WEXA_WAVE_STYLE& style, const WEXA_BUS_TEXT& text, QPainter* painter);

// A chart of rows (at most 25, the most significant first): type 8 bars, 9
// a line, 10 signed bars, 11 a signed line.
void paint_chart(int type, const std::vector<BYTES>& rows, const BYTES& mask, const WEXA_WAVE_SPAN& span,
                 const QRect& rect, const WEXA_WAVE_STYLE& style, QPainter* painter);

// Header row 1 or 2 of column 22 or 23, every visible sample (and the end
// sample) visited; step is the label step.
void paint_ruler(const WEXA_TIME_AXIS_STATE& state, int step, const QRect& rect, QPainter* painter, int column,
                 int header_row, int master_sample);

// The trigger and segment lines over the waveform area, one line per marked sample.
void paint_trigger_marker(const WEXA_TIME_AXIS_STATE& state, const QRect& area, QPainter* painter);

}  // namespace wexa_literal
