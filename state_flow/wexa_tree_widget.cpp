/*
 * Opens an editor on a single click in one of the middle columns and turns whatever text such a
 * cell receives into a number within its limits. The number is written back to the cell first and
 * then reported with its row, so listeners find the cell already corrected. Changes made by code
 * take the same path as typed ones, apart from the handler's own write, which a flag keeps out.
 */
#include "state_flow/wexa_tree_widget.h"

#include <QMouseEvent>

#include <algorithm>

WEXA_TREE_WIDGET::WEXA_TREE_WIDGET(int column_one_min, int column_one_max, unsigned int column_two_max)
    : QTreeWidget(nullptr), m_delegate(new WEXA_ITEM_DELEGATE), m_column_one_min(column_one_min),
      m_column_one_max(column_one_max), m_column_two_max(column_two_max)
{
  setItemDelegate(m_delegate);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  setRootIsDecorated(false);
  // Without tracking, moves would arrive only while a button is held, and the cursor shape could
  // not follow the column.
  setMouseTracking(true);
  connect(this, &QTreeWidget::itemChanged, this, &WEXA_TREE_WIDGET::on_item_changed);
}

WEXA_TREE_WIDGET::~WEXA_TREE_WIDGET()
{
  // A view does not own its delegate, so it is deleted here, after the view has let go of it.
  setItemDelegate(nullptr);
  delete m_delegate;
}

void WEXA_TREE_WIDGET::set_column_two_row_max(int row, unsigned int max)
{
  if (row < 0)
    return;
  // Rows skipped on the way get the table's own cap: a first call for row 3 gives rows 0 to 2
  // m_column_two_max.
  if (m_row_column_two_max.size() <= static_cast<std::size_t>(row))
    m_row_column_two_max.resize(static_cast<std::size_t>(row) + 1, m_column_two_max);
  m_row_column_two_max[static_cast<std::size_t>(row)] = max;
}

void WEXA_TREE_WIDGET::mouseMoveEvent(QMouseEvent* event)
{
  QTreeWidget::mouseMoveEvent(event);
  const QModelIndex index = indexAt(event->pos());
  viewport()->setCursor(index.isValid() && is_editable_column(index.column()) ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void WEXA_TREE_WIDGET::mousePressEvent(QMouseEvent* event)
{
  QTreeWidget::mousePressEvent(event);
  // One click edits.
  const QModelIndex index = indexAt(event->pos());
  if (index.isValid() && is_editable_column(index.column()))
    edit(index);
}

void WEXA_TREE_WIDGET::on_item_changed(QTreeWidgetItem* item, int column)
{
  // Writing the corrected text back changes the item again: that is no edit.
  if (m_writing_back || !item || !is_editable_column(column))
    return;
  const int row = indexOfTopLevelItem(item);
  const QString text = item->text(column).trimmed();
  bool number = false;
  // Read wide; digits past 64 bits are still a number above every cap.
  const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  if (column == 1)
  {
    const long long typed = text.toLongLong(&number);
    // With a range of 1 to 100, "250" and a digit string too long for 64 bits become 100, while
    // "-5", "abc" and empty text become 1.
    const int value = number   ? static_cast<int>(std::min<long long>(std::max<long long>(typed, m_column_one_min),
                                                                      m_column_one_max))
                      : digits ? m_column_one_max
                               : m_column_one_min;
    m_writing_back = true;
    item->setText(column, QString::number(value));
    m_writing_back = false;
    Q_EMIT column_one_changed(row, value);
    return;
  }
  unsigned long long cap = m_column_two_max;
  if (row >= 0 && static_cast<std::size_t>(row) < m_row_column_two_max.size())
    cap = std::min<unsigned long long>(cap, m_row_column_two_max[static_cast<std::size_t>(row)]);
  // A minus sign leaves number false, and such text is not all digits, so "-5" ends as 0; with a
  // cap of 255, "300" ends as 255.
  const unsigned long long typed = text.startsWith(QLatin1Char('-')) ? 0 : text.toULongLong(&number);
  const unsigned long long value = number ? std::min(typed, cap) : digits ? cap : 0;
  m_writing_back = true;
  item->setText(column, QString::number(value));
  m_writing_back = false;
  // The cast loses nothing, since the value never exceeds a cap that began as an unsigned int.
  Q_EMIT column_two_changed(row, static_cast<unsigned int>(value));
}
