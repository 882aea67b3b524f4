// The highlight of an instance that shows its power-up trigger.
#pragma once

#include <QBrush>

// Solid, RGB (153, 204, 255); shared by the setup panes, the layout and the
// node table.
extern const QBrush WEXA_POWER_UP_BRUSH;
