// A small table of values: one row per flag or counter, its first column a
// name, its last a value to read; the columns between them are edited with
// one click and brought into range before they are written back and
// reported: column 1 within [column one min, column one max], column 2 up to
// the column two max (and the row's own cap).
#pragma once

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <vector>

// The standard editors of the table's cells.
class WEXA_ITEM_DELEGATE : public QStyledItemDelegate
{
public:
  explicit WEXA_ITEM_DELEGATE(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
};

class WEXA_TREE_WIDGET : public QTreeWidget
{
  Q_OBJECT

public:
  WEXA_TREE_WIDGET(int column_one_min, int column_one_max, unsigned int column_two_max);
  ~WEXA_TREE_WIDGET() override;

  // The largest value of column 2 in that row (below the table's own cap),
  // as the row's counter width allows.
  void set_column_two_row_max(int row, unsigned int max);
  // Whether the column is one the user edits.
  bool is_editable_column(int column) const { return column > 0 && column < columnCount() - 1; }

Q_SIGNALS:
  void column_one_changed(int row, int value);
  void column_two_changed(int row, unsigned int value);

public Q_SLOTS:
  void on_item_changed(QTreeWidgetItem* item, int column);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  WEXA_ITEM_DELEGATE* m_delegate;
  int m_column_one_min;
  int m_column_one_max;
  unsigned int m_column_two_max;
  std::vector<unsigned int> m_row_column_two_max;
  bool m_writing_back = false;
};
