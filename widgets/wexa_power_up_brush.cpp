/*
 * Defines the shared brush; the header's extern gives this const external linkage.
 */
#include "widgets/wexa_power_up_brush.h"

const QBrush WEXA_POWER_UP_BRUSH(QColor(153, 204, 255), Qt::SolidPattern);
