// Palettes and the highlight brush the setup panes share. Each is made on
// first use (a palette needs the application) and kept for the process.
#pragma once

#include <QPalette>

class QBrush;
class QColor;

// Base without a brush, in every colour group: read-only fields and the
// "Ready to acquire" status line.
const QPalette& wexa_read_only_palette();
// Base a solid yellow, green or red brush, in every colour group.
const QPalette& wexa_yellow_base_palette();
const QPalette& wexa_green_base_palette();
const QPalette& wexa_red_base_palette();
// Text red, in every colour group.
const QPalette& wexa_red_text_palette();
// The highlight of power-up entries and states (WEXA_POWER_UP_BRUSH).
const QBrush& wexa_highlight_brush();
// A default palette whose role holds a solid brush of the colour in every
// colour group.
QPalette wexa_create_solid_palette(QPalette::ColorRole role, const QColor& color);
