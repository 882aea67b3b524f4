// The host's options dialog: a tree of pages on the left, the chosen page
// on the right. Colour and font pages list their items; the user's choice
// goes to the host's style store (lmtq_set_color, lmtq_set_font).
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <QList>

class LMTQ_PAGE_INFO;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class LMTQ_OPTIONS_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // The pages stay the caller's.
  LMTQ_OPTIONS_DLG(const QList<LMTQ_PAGE_INFO*>& pages, QWidget* parent);
  ~LMTQ_OPTIONS_DLG() override;

  QTreeWidget* get_page_tree() const { return m_page_tree; }
  QStackedWidget* get_page_stack() const { return m_page_stack; }

  // The text the tree shows for a page id.
  static QString get_page_title(int id);

private:
  void add_page(LMTQ_PAGE_INFO* page, QTreeWidgetItem* parent_item);
  QWidget* create_page_widget(LMTQ_PAGE_INFO* page);

  QTreeWidget* m_page_tree;
  QStackedWidget* m_page_stack;
};
