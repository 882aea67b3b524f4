// What a drag of node-table rows carries (mime type "WEXA_NODE_CLIPBOARD_FORMAT"):
// the rows of the current node list that the table has selected, and which
// document of which process they belong to, so that a drop elsewhere reads
// them without asking the table and refuses rows of another document.
#pragma once

#include <QByteArray>
#include <QList>

class WEXA_TX_MANAGER;

// The mime type of node-table drags.
extern const char* const WEXA_NODE_DRAG_FORMAT;

// The data of a drag of the rows (node indexes of the current node list).
QByteArray wexa_encode_node_drag(const WEXA_TX_MANAGER* manager, const QList<int>& rows);
// The rows of drag data made by this process for the manager's document; false
// for data of another document or process, or that is malformed. Rows are
// returned as written, in order; at most 2048 are read.
bool wexa_decode_node_drag(const QByteArray& data, const WEXA_TX_MANAGER* manager, QList<int>* rows);
