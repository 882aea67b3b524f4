// The printed cells of the node table: black on white, for one page's
// sample range (first, the page's first sample, to last, the sample at its
// right edge). Pixels per sample on paper are a whole number: the width
// divided by last - first. The printed header cells with the time ruler,
// the bit waveform, the bus values, the cell frames and the hatch.
#pragma once

#include "view/waveforms/wexa_time_format.h"

#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QRect;
class WEXA_NUMBER;

// What the printed cells are drawn from; the view fills it.
struct WEXA_PRINT_STATE
{
  int m_depth = 0;         // the sample depth (the viewed log's when it holds data)
  int m_trigger = -1;      // the viewed log's trigger position; -1 without a log
  int m_segment_size = 0;  // the trigger's segment size
  int m_data_segment_size = 0;
  bool m_segmented = false;  // the trigger uses segmented acquisition
  WEXA_TIME_FORMAT m_format;
};

class WEXA_PRINT_PAINTER
{
public:
  explicit WEXA_PRINT_PAINTER(const WEXA_PRINT_STATE& state) : m_state(state) {}

  // Columns 0, 1, 2, 4 and 24 ("Type", "Alias", "Name", "Pattern", "Row")
  // and 23 (the ruler, in two halves with segmented acquisition); false for
  // any other column.
  bool paint_print_header_cell(int column, const QRect& rect, QPainter* painter, int first, int last) const;
  bool paint_print_ruler(const QRect& rect, QPainter* painter, int first, int last, bool segment_mode) const;
  // Samples between labelled ticks: 1.5 label widths at the page's whole
  // pixels per sample, rounded up to a power of two; 0 without pixels per sample.
  int get_print_label_step(QPainter* painter, const QRect& rect, int first, int last) const;
  // bits[s] and bar_marks[s] (1 where a time bar stands) for every sample s of the depth.
  bool paint_print_bit_waveform(const std::vector<unsigned char>& bits, const QRect& rect, QPainter* painter, int first,
                                int last, const std::vector<unsigned char>& bar_marks) const;
  // rows[p][s]: bit p (the first the most significant) of the value at s;
  // text gives a value's text.
  bool paint_print_bus_values(const std::vector<std::vector<unsigned char>>& rows,
                              const std::vector<unsigned char>& bar_marks, const QRect& rect, QPainter* painter,
                              int first, int last, const std::function<QString(const WEXA_NUMBER&)>& text) const;
  bool paint_print_hatch(const QRect& rect, QPainter* painter) const;
  static void paint_print_cell_frame(int row, int column, const QRect& cell, QPainter* painter);

private:
  // The page's whole pixels per sample over a width; 0 for an empty range.
  static int whole_pps(int width, int first, int last) { return last > first ? width / (last - first) : 0; }

  const WEXA_PRINT_STATE& m_state;
};
