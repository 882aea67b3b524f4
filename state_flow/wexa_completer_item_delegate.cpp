/*
 * Gives the rows of a suggestion list their size, adding 10 pixels of width to those whose display
 * text is a category word, and leaves the drawing to the base delegate.
 */
#include "state_flow/wexa_completer_item_delegate.h"

#include <QStyle>
#include <QStyleFactory>

// The factory hands the style over to its caller, so the destructor deletes it; deleting null does
// nothing.
WEXA_COMPLETER_ITEM_DELEGATE::WEXA_COMPLETER_ITEM_DELEGATE(QObject* parent)
    : QItemDelegate(parent), m_style(QStyleFactory::create(QStringLiteral("cleanlooks")))
{
}

WEXA_COMPLETER_ITEM_DELEGATE::~WEXA_COMPLETER_ITEM_DELEGATE() { delete m_style; }

bool WEXA_COMPLETER_ITEM_DELEGATE::is_category_word(const QString& text)
{
  // Whole text and case must match: "counter" counts, "counter1" does not.
  return text == QLatin1String("state") || text == QLatin1String("condition") || text == QLatin1String("counter") ||
         text == QLatin1String("flag");
}

void WEXA_COMPLETER_ITEM_DELEGATE::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
  QItemDelegate::paint(painter, option, index);
}

QSize WEXA_COMPLETER_ITEM_DELEGATE::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QSize size = QItemDelegate::sizeHint(option, index);
  if (is_category_word(index.data(Qt::DisplayRole).toString()))
    size.rwidth() += 10;
  return size;
}
