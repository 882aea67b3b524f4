// The "Object Library:" palette: its tree of kinds, and drags that copy.
#include "advanced_trigger/canvas/wexa_operator_widget.h"
#include "advanced_trigger/wexa_object.h"

#include <wexa_test_support.h>

#include <QLabel>
#include <QTreeView>

namespace
{

// Reads the palette through the tree view and the standard item model behind it. leaf_texts
// flattens that model into one list, taking a top item without children as a leaf itself. The
// tests compare this list with the kind names that WEXA_OBJECT offers, and with itself before and
// after a refill.
QStringList leaf_texts(const QStandardItemModel* model)
{
  QStringList out;
  for (int row = 0; row < model->rowCount(); ++row)
  {
    const QStandardItem* top = model->item(row);
    if (top->rowCount() == 0)
      out << top->text();
    for (int child = 0; child < top->rowCount(); ++child)
      out << top->child(child)->text();
  }
  return out;
}

TEST(OPERATOR_WIDGET, seven_collapsed_categories_of_insertable_kinds_without_counters)
{
  WEXA_OPERATOR_WIDGET palette(nullptr);
  QTreeView* tree = palette.get_tree();
  const QStandardItemModel* model = qobject_cast<const QStandardItemModel*>(tree->model());
  // The cast gives null when the tree has another kind of model, and the lines below dereference
  // it, so the test must stop here.
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->rowCount(), 7);
  EXPECT_EQ(model->item(0)->text(), QStringLiteral("Edge & Level Detector"));
  EXPECT_EQ(model->item(0)->rowCount(), 0);  // the first is a leaf
  QStringList categories;
  for (int row = 0; row < 7; ++row)
  {
    categories << model->item(row)->text();
    EXPECT_FALSE(tree->isExpanded(model->index(row, 0)));
    EXPECT_FALSE(model->item(row)->icon().isNull());
  }
  EXPECT_EQ(categories,
            (QStringList{"Edge & Level Detector", "Input Objects", "Comparison Operators", "Bitwise Operators",
                         "Logical Operators", "Reduction Operators", "Shift Operators"}));
  // Every leaf names a kind the canvas can make, in its order, and no counter is offered.
  const QStringList leaves = leaf_texts(model);
  // The count includes "Edge & Level Detector", which leaf_texts takes from the top level because
  // it has no children.
  EXPECT_EQ(leaves.size(), 23);
  EXPECT_EQ(leaves, WEXA_OBJECT::get_insertable_kind_names().mid(0, 23));
  for (const QString& counter :
       {QStringLiteral("Continuous Counter"), QStringLiteral("Event Counter"), QStringLiteral("State Counter")})
    EXPECT_FALSE(leaves.contains(counter));

  // The header and the tree as a drag source that never gives its items away.
  const QList<QLabel*> labels = palette.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), QStringLiteral("Object Library:"));
  EXPECT_TRUE(tree->dragEnabled());
  EXPECT_EQ(tree->dragDropMode(), QAbstractItemView::DragOnly);
  EXPECT_FALSE(model->supportedDragActions() & Qt::MoveAction);
  EXPECT_EQ(tree->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_TRUE(tree->isHeaderHidden());
}

TEST(OPERATOR_WIDGET, refilling_gives_the_same_tree)
{
  WEXA_OPERATOR_WIDGET palette(nullptr);
  const QStandardItemModel* model = qobject_cast<const QStandardItemModel*>(palette.get_tree()->model());
  const QStringList before = leaf_texts(model);
  // Expanding first gives the last check its meaning: the refill must collapse the tree again.
  palette.get_tree()->expandAll();
  palette.update_operator_tree();
  // The model pointer was taken before the refill, so the refill has to work on the same model and
  // not put a new one in its place.
  EXPECT_EQ(leaf_texts(model), before);
  EXPECT_EQ(model->rowCount(), 7);
  // Row 1 is asked because row 0 has no children to show.
  EXPECT_FALSE(palette.get_tree()->isExpanded(model->index(1, 0)));
}

}  // namespace
