// The update hints the node table's commands announce with their undo step,
// and the step itself.
#pragma once

#include "core/wexa_edit_step.h"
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

// One command of the table: a WEXA_EDIT_STEP on the current instance. A node
// that takes no part in the trigger keeps no conditions: the data library
// drops them whenever the instance is refreshed (undo, redo, another
// instance), so they go within the step before it closes, and redo gives
// back exactly what the step made.
class WEXA_VIEW_EDIT_STEP : public WEXA_EDIT_STEP
{
public:
  using WEXA_EDIT_STEP::WEXA_EDIT_STEP;
  ~WEXA_VIEW_EDIT_STEP() { m_manager->sync_upon_capture_type_change(); }
  WEXA_VIEW_EDIT_STEP(const WEXA_VIEW_EDIT_STEP&) = delete;
  WEXA_VIEW_EDIT_STEP& operator=(const WEXA_VIEW_EDIT_STEP&) = delete;
};
