/*
 * Supplies the panes' shared palettes by putting one brush on one role of a default palette. The
 * fixed ones are function-local statics, built on the first call and returned by reference from
 * then on.
 */
#include "widgets/wexa_palettes.h"

#include "widgets/wexa_power_up_brush.h"

#include <QBrush>
#include <QPalette>

namespace
{

QPalette with_brush(QPalette::ColorRole role, const QBrush& brush)
{
  // QPalette's default constructor takes the application's palette, so every other role keeps that
  // look as it stood at this call.
  QPalette palette;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setBrush(group, role, brush);
  return palette;
}

}  // namespace

QPalette wexa_create_solid_palette(QPalette::ColorRole role, const QColor& color)
{
  return with_brush(role, QBrush(color, Qt::SolidPattern));
}

const QPalette& wexa_read_only_palette()
{
  static const QPalette palette = with_brush(QPalette::Base, QBrush());
  return palette;
}

const QPalette& wexa_yellow_base_palette()
{
  static const QPalette palette = with_brush(QPalette::Base, QBrush(Qt::yellow, Qt::SolidPattern));
  return palette;
}

const QPalette& wexa_green_base_palette()
{
  static const QPalette palette = with_brush(QPalette::Base, QBrush(Qt::green, Qt::SolidPattern));
  return palette;
}

const QPalette& wexa_red_base_palette()
{
  static const QPalette palette = with_brush(QPalette::Base, QBrush(Qt::red, Qt::SolidPattern));
  return palette;
}

const QPalette& wexa_red_text_palette()
{
  static const QPalette palette = with_brush(QPalette::Text, QBrush(Qt::red, Qt::SolidPattern));
  return palette;
}

// Unlike the palettes, this refers to a namespace-scope object, so other static initialisers must
// not rely on it.
const QBrush& wexa_highlight_brush() { return WEXA_POWER_UP_BRUSH; }
