/*
 * Writes dragged rows as text, an owner mark, ';' and comma-separated numbers such as
 * "1234:7f00;3,5", and reads them back only when the mark matches the receiving process and
 * manager.
 */
#include "core/wexa_node_drag.h"

#include <QCoreApplication>
#include <QList>

const char* const WEXA_NODE_DRAG_FORMAT = "WEXA_NODE_CLIPBOARD_FORMAT";

namespace
{

// At most one row per node a node list holds.
const int MAX_ROWS = 2048;

QByteArray owner_of(const WEXA_TX_MANAGER* manager)
{
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(manager), 16);
}

}  // namespace

QByteArray wexa_encode_node_drag(const WEXA_TX_MANAGER* manager, const QList<int>& rows)
{
  QByteArray out = owner_of(manager) + ';';
  for (int i = 0; i < rows.size() && i < MAX_ROWS; ++i)
  {
    if (i > 0)
      out += ',';
    out += QByteArray::number(rows[i]);
  }
  return out;
}

bool wexa_decode_node_drag(const QByteArray& data, const WEXA_TX_MANAGER* manager, QList<int>* rows)
{
  const int split = data.indexOf(';');
  if (split < 0 || data.left(split) != owner_of(manager))
    return false;
  QList<int> out;
  const QByteArray list = data.mid(split + 1);
  // An empty list is valid and gives no rows; split would return one empty item, which toInt
  // rejects.
  if (!list.isEmpty())
    for (const QByteArray& item : list.split(','))
    {
      bool ok = false;
      const int row = item.toInt(&ok);
      // One bad item refuses the whole drag, and rows keeps its old content.
      if (!ok || row < 0 || out.size() >= MAX_ROWS)
        return false;
      out.append(row);
    }
  if (rows)
    *rows = out;
  return true;
}
