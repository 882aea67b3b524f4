// The pens and colours one waveform cell is drawn with. The view makes one
// from the host's configurable styles for each row it paints (the selected
// row of a focused view is drawn in the selection colour); tests make their
// own, so that a pixel's colour tells which pen drew it.
#pragma once

#include <QColor>
#include <QPen>

struct WEXA_WAVE_STYLE
{
  QPen m_high_pen;   // high level of a bit waveform
  QPen m_low_pen;    // low level and every vertical edge of a bit waveform
  QPen m_shape_pen;  // bus shapes, chart bars and lines
  QPen m_text_pen;   // ordinary bus value texts
  // Bus value texts from a mnemonic table: [0] for a run ended by a change,
  // [1] for a run ended by invalid samples or the end of the view.
  QPen m_mnemonic_pen[2];
  QColor m_zero_line;  // zero line of the signed charts

  // The styles of the host's resources: pens 108 and 109, colour 311,
  // colour 306 and pen 18 for mnemonic texts, colour 1 for the zero line;
  // in a selected row of the focused view pen 6 for everything (with the
  // widths of pens 108 and 109, flat cap and miter join for the levels) and
  // pen 21 for mnemonic texts.
  static WEXA_WAVE_STYLE from_resources(bool selected_and_focused);
};
