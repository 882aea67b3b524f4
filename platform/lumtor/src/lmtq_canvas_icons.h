// The pictures of the advanced-trigger canvas (icon numbers 245 to 327):
// block bodies, selection frames and expand boxes, drawn as vectors at
// whatever size they are painted.
#pragma once

#include <QIcon>

// The canvas picture of the id; a null icon for an id that is none.
QIcon lmtq_canvas_icon(int id);
