#include "advanced_trigger/canvas/wexa_operator_widget.h"

#include "widgets/wexa_pane_frame.h"

#include <lumtor/lmtq_style.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>

namespace
{

// The palette's icon for every item: a level of the tree.
const int ITEM_ICON = 149;

struct CATEGORY
{
  const char* m_name;
  std::initializer_list<const char*> m_kinds;
};

// The kinds are the names of the canvas's insertable kinds, spelled as there; the
// counters are not offered.
const CATEGORY CATEGORIES[] = {
    {"Edge & Level Detector", {}},
    {"Input Objects", {"Bit Value", "Bus Value", "Bus"}},
    {"Comparison Operators",
     {"Less Than", "Less Than or Equal To", "Equality", "Inequality", "Greater Than or Equal To", "Greater Than"}},
    {"Bitwise Operators", {"Bitwise Complement", "Bitwise And", "Bitwise Or", "Bitwise Xor"}},
    {"Logical Operators", {"Logical Not", "Logical And", "Logical Or", "Logical Xor"}},
    {"Reduction Operators", {"Reduction And", "Reduction Or", "Reduction Xor"}},
    {"Shift Operators", {"Left Shift", "Right Shift"}},
};

QStandardItem* make_item(const char* text)
{
  return new QStandardItem(lmtq_get_icon(ITEM_ICON), QString::fromLatin1(text));
}

}  // namespace

WEXA_OPERATOR_WIDGET::WEXA_OPERATOR_WIDGET(QWidget* parent) : QFrame(parent), m_tree(new QTreeView)
{
  // The panes' shape: the title, then a disabled button at the right.
  WEXA_PANE_FRAME shape(this, nullptr, new QLabel(tr("Object Library:")));
  shape.get_header()->addStretch(1);
  QToolButton* button = new QToolButton;
  button->setAutoRaise(true);
  button->setEnabled(false);
  shape.get_header()->addWidget(button, 0, Qt::AlignRight);

  m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setHeaderHidden(true);
  m_tree->setModel(&m_model);
  m_tree->setDragEnabled(true);
  m_tree->setDragDropMode(QAbstractItemView::DragOnly);
  m_tree->setDefaultDropAction(Qt::CopyAction);
  shape.finish(m_tree, false);
  update_operator_tree();
}

WEXA_OPERATOR_WIDGET::~WEXA_OPERATOR_WIDGET()
{
  // The tree goes with the widget's children; it must not outlive its model.
  delete m_tree;
}

void WEXA_OPERATOR_WIDGET::update_operator_tree()
{
  m_model.clear();
  for (const CATEGORY& category : CATEGORIES)
  {
    QStandardItem* item = make_item(category.m_name);
    for (const char* kind : category.m_kinds)
      item->appendRow(make_item(kind));
    m_model.appendRow(item);
  }
  m_tree->collapseAll();
}
