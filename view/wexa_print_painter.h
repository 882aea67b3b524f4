// The painters of a printed page of the node table: cell frames, the
// header cells with the time ruler of the waveform column, bit waveforms
// and bus values of one page's sample range, and the type letters. They
// draw in black (and the waveform pens) on white, in the page's logical
// units, and read only the samples the page shows.
//
// A page shows samples first to last - 1; `last` is the sample at the
// page's right edge. Samples are a whole number of units apart, as many as
// fit the cell; when the page holds more samples than its cell has units,
// they are spaced by the fraction instead of all standing at the left edge.
#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class KRN_DATA_LOG;
class QPainter;
class WEXA_NUMBER;

// What the painters read of the printed data.
struct WEXA_PRINT_DATA
{
  const KRN_DATA_LOG* m_log = nullptr;  // the viewed log when it holds data, else null
  int m_depth = 0;                      // the samples printed
  int m_trigger = 0;                    // the log's trigger position, 0 when none
  int m_segment_size = 0;               // the trigger's segment size
  int m_data_segment_size = 0;          // the data's segment size, 0 when not segmented
  bool m_segmented = false;             // the trigger uses segmented acquisition
};

// The text of a sample offset (a number, or a time in the view's units);
// force_samples keeps sample numbers.
using WEXA_PRINT_OFFSET_TEXT = std::function<QString(int offset, bool force_samples)>;
// The text of a bus value in the bus's display format.
using WEXA_PRINT_BUS_TEXT = std::function<QString(const WEXA_NUMBER& value)>;

class WEXA_PRINT_PAINTER
{
public:
  WEXA_PRINT_PAINTER(QPainter* painter, int first, int last, const WEXA_PRINT_DATA& data,
                     WEXA_PRINT_OFFSET_TEXT offset_text);

  // A cell's frame: the header row a sunken panel, frame kinds 0 and 1 a
  // raised panel, each with a black rectangle; other kinds the rectangle.
  void paint_cell_frame(int row, int frame, const QRect& cell);
  // A header cell of the printed table; false for a column it does not know.
  bool paint_header_cell(int column, const QRect& rect);
  // Samples between labelled ruler ticks, a power of two; 0 without room.
  int get_label_step(const QRect& rect) const;
  void paint_ruler(const QRect& rect, bool segment_mode);
  // A single bit's waveform (its samples inverted when asked).
  void paint_bit_waveform(int bit, bool inverted, const QRect& rect);
  // A bus of the members' bits (most significant first) with its values.
  void paint_bus_values(const std::vector<int>& bits, const std::vector<char>& inverted,
                        const WEXA_PRINT_BUS_TEXT& text, const QRect& rect);
  // The letters of a node's signal type, twice for a group or bus; none for
  // another type.
  void paint_node_type(int signal_type, bool group, const QRect& rect);
  void paint_text(const QString& text, const QRect& rect, int alignment);

private:
  // Units between two samples across the cell's width.
  double get_spacing(int width) const;

  QPainter* m_painter;
  int m_first;
  int m_last;
  WEXA_PRINT_DATA m_data;
  WEXA_PRINT_OFFSET_TEXT m_offset_text;
};
