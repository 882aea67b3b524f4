// Draws the flow editor's suggestion list: as the base delegate does, with
// the rows of the category words ("state", "condition", "counter", "flag"),
// which open a list of their names, 10 pixels wider.
#pragma once

#include <QItemDelegate>

class QStyle;

class WEXA_COMPLETER_ITEM_DELEGATE : public QItemDelegate
{
public:
  explicit WEXA_COMPLETER_ITEM_DELEGATE(QObject* parent = nullptr);
  ~WEXA_COMPLETER_ITEM_DELEGATE() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Whether the entry opens a list of the names of its category.
  static bool is_category_word(const QString& text);

private:
  // The style asked for by name; null where the platform has none of that name.
  QStyle* m_style;
};
