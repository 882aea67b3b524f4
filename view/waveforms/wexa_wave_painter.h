// The waveform cells of the Data page: bit waveforms and bus values of the
// viewed log in the waveform column, and the value at the master time bar
// in the Value column.
//
// The painters read the log's packed samples, its validity plane and its
// transition indexes directly, and do work for what can be seen, not for
// the samples behind it: a run without changes is one stroke however many
// samples it spans, and where several samples share a pixel column the
// changes inside that column are counted, not walked (a column's strokes
// repeat with every second change, so a column with many changes looks like
// one with two or three). The strokes of a row are set as pixels of an image
// drawn once per row (and before each value text). A value text is made only
// for a run wide enough to hold it.
// The pixels are those of drawing every sample's strokes one by one.
#pragma once

#include "view/waveforms/wexa_wave_canvas.h"
#include "view/waveforms/wexa_wave_span.h"

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class KRN_DATA_LOG;
class QPainter;
class WEXA_NUMBER;
struct WEXA_WAVE_STYLE;

// The text a bus value shows, and whether it is a mnemonic symbol (drawn in
// the mnemonic colours).
using WEXA_BUS_TEXT = std::function<bool(const WEXA_NUMBER& value, QString* text)>;

// A bus as the log holds it: the data bit of each member, the most
// significant first, and which members are shown inverted.
struct WEXA_WAVE_BUS
{
  std::vector<int> m_bits;
  std::vector<char> m_inverted;  // as many as m_bits; non-zero inverts
};

class WEXA_WAVE_PAINTER
{
public:
  // One paint of the waveform column of a log over the samples of the span
  // (its depth is the log's); every row of the paint shares it.
  WEXA_WAVE_PAINTER(const KRN_DATA_LOG& log, const WEXA_WAVE_SPAN& span);

  // A node's waveform in the content rectangle of its cell (the row's
  // part of the column; its left edge is the span's).
  void paint_bit_waveform(int bit, bool inverted, const QRect& rect, const WEXA_WAVE_STYLE& style,
                          QPainter* painter) const;
  void paint_bus_values(const WEXA_WAVE_BUS& bus, const QRect& rect, const WEXA_WAVE_STYLE& style,
                        const WEXA_BUS_TEXT& text, QPainter* painter) const;

  // Most member bits a chart uses: the most significant ones.
  static constexpr int MAX_CHART_BITS = 25;
  // A chart of the bus's values (the members the most significant first):
  // type 8 bars, 9 a line, 10 signed bars, 11 a signed line.
  void paint_chart(int type, const WEXA_WAVE_BUS& bus, const QRect& rect, const WEXA_WAVE_STYLE& style,
                   QPainter* painter) const;

  // The span the painter draws (its end cut to the log's depth).
  const WEXA_WAVE_SPAN& get_span() const { return m_span; }

  // The Value column: sample across the whole content rectangle, with its
  // neighbours deciding the edges at the borders; a bit is labelled "1" or
  // "0". Samples outside the log count as invalid.
  static void paint_bit_value(const KRN_DATA_LOG& log, int bit, bool inverted, int sample, const QRect& rect,
                              const WEXA_WAVE_STYLE& style, QPainter* painter);
  static void paint_bus_value(const KRN_DATA_LOG& log, const WEXA_WAVE_BUS& bus, int sample, const QRect& rect,
                              const WEXA_WAVE_STYLE& style, const WEXA_BUS_TEXT& text, QPainter* painter);
  // The span the Value column paints: sample 1 of three (the neighbours are
  // samples 0 and 2) across the rectangle.
  static WEXA_WAVE_SPAN get_value_span(const QRect& rect);

private:
  QRect get_canvas_area(const QRect& rect) const;

  const KRN_DATA_LOG& m_log;
  WEXA_WAVE_SPAN m_span;
  std::vector<int> m_column_ends;  // the first sample right of each pixel column
  // Reused from row to row.
  mutable WEXA_WAVE_CANVAS m_canvas;
};
