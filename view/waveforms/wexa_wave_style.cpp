// The waveform styles of the host's resource numbers.
#include "view/waveforms/wexa_wave_style.h"

#include <lumtor/lmtq_style.h>

namespace
{

// Width 0 with the cosmetic flag keeps the line one device pixel wide under any painter transform.
QPen colour_pen(const QColor& colour)
{
  QPen pen(colour, 0, Qt::SolidLine);
  pen.setCosmetic(true);
  return pen;
}

// A solid pen in the selection colour with the width (and cosmetic state) of a level pen.
QPen selection_level_pen(const QColor& colour, const QPen& level)
{
  // Width and cosmetic state come from the level pen but its line style does not, so a dashed
  // level pen still gives a solid line here. The flat cap ends a wide stroke at its end point; a
  // square cap would run past it by half the width.
  QPen pen(colour, level.widthF(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setCosmetic(level.isCosmetic());
  return pen;
}

}  // namespace

WEXA_WAVE_STYLE WEXA_WAVE_STYLE::from_resources(bool selected_and_focused)
{
  WEXA_WAVE_STYLE style;
  const QPen high = LMTQ_PEN(108).get_pen();
  const QPen low = LMTQ_PEN(109).get_pen();
  if (selected_and_focused)
  {
    const QPen selection = LMTQ_PEN(6).get_pen();
    style.m_high_pen = selection_level_pen(selection.color(), high);
    style.m_low_pen = selection_level_pen(selection.color(), low);
    // Unlike the two level pens, these take pen 6 whole, with its own width and line style.
    style.m_shape_pen = selection;
    style.m_text_pen = selection;
    style.m_mnemonic_pen[0] = style.m_mnemonic_pen[1] = LMTQ_PEN(21).get_pen();
  }
  else
  {
    style.m_high_pen = high;
    style.m_low_pen = low;
    style.m_shape_pen = colour_pen(LMTQ_COLOR(311).get_color());
    style.m_text_pen = style.m_shape_pen;
    style.m_mnemonic_pen[0] = colour_pen(LMTQ_COLOR(306).get_color());
    style.m_mnemonic_pen[1] = LMTQ_PEN(18).get_pen();
  }
  style.m_zero_line = LMTQ_COLOR(1).get_color();
  return style;
}
