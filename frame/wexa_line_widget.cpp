/*
 * Draws a sunken horizontal rule capped at one pixel high.
 */
#include "frame/wexa_line_widget.h"

WEXA_LINE_WIDGET::WEXA_LINE_WIDGET(QWidget* parent) : QFrame(parent)
{
  setFrameStyle(QFrame::HLine | QFrame::Sunken);
  setMaximumHeight(1);
}

WEXA_LINE_WIDGET::~WEXA_LINE_WIDGET() = default;
