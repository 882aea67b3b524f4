// The "Object Library:" palette below the node table on each
// advanced-trigger page: a tree of the kinds of blocks the user drags onto
// the condition canvas. It is a drag source only and never changes.
#pragma once

#include <QFrame>
#include <QStandardItemModel>

class QTreeView;

// The palette's items, which a drag copies and never moves away.
class WEXA_OPERATOR_MODEL : public QStandardItemModel
{
  Q_OBJECT

public:
  using QStandardItemModel::QStandardItemModel;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::LinkAction; }
};

class WEXA_OPERATOR_WIDGET : public QFrame
{
  Q_OBJECT

public:
  explicit WEXA_OPERATOR_WIDGET(QWidget* parent);
  ~WEXA_OPERATOR_WIDGET() override;

  // The tree the canvas reads when a drag from it is dropped: its model and selection.
  QTreeView* get_tree() const { return m_tree; }

public Q_SLOTS:
  // Fills the tree: seven categories and their kinds, all collapsed.
  void update_operator_tree();

private:
  QTreeView* m_tree;
  WEXA_OPERATOR_MODEL m_model;
};
