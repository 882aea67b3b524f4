// The update hints the node table's commands announce once their undo step
// is closed.
#pragma once

#include "core/wexa_tx_manager.h"

// Trigger setup, grouping or formats changed.
constexpr int WEXA_VIEW_HINT_TRIGGER_SETUP = static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
// An enable check box changed.
constexpr int WEXA_VIEW_HINT_ENABLE = static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW);
// Rows were inserted, moved or deleted.
constexpr int WEXA_VIEW_HINT_ROWS =
    static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG | WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_VIEW);
// The instance's tabs change (with the view when it is to show the Setup page).
constexpr int WEXA_VIEW_HINT_LAYOUT = static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT);
