// A combo box whose current text does not fit shows it ended in an ellipsis
// and names it whole in its tool tip, instead of cutting it off at its edge.
#pragma once

class QComboBox;

// Draws the combo's label elided from now on (the combo keeps its items, its
// size and its behaviour); its own tool tip comes back once the text fits.
// For combos that cannot be edited.
void wexa_elide_combo_text(QComboBox* combo);
