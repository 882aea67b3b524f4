// The host's options dialog: a tree of pages on the left, the chosen page
// on the right. Colour and font pages list their items; the user's choice
// is applied at once, stored in the user's settings (lmtq_store_color,
// lmtq_store_font) and every widget is repainted.
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <QList>

#include <functional>

class LMTQ_PAGE_INFO;
class QColor;
class QFont;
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

  // The choosers behind a page's Change button: given the item's current
  // style and its name, they give the new one, or an invalid colour / false
  // when the user cancels. By default Qt's colour and font dialogs ask the
  // user; hosts that run unattended install their own. An empty function
  // goes back to the dialog. Removed with the process state.
  typedef std::function<QColor(const QColor& current, const QString& name)> COLOR_CHOOSER;
  typedef std::function<bool(const QFont& current, const QString& name, QFont* chosen)> FONT_CHOOSER;
  static void set_color_chooser(COLOR_CHOOSER chooser);
  static void set_font_chooser(FONT_CHOOSER chooser);

private:
  void add_page(LMTQ_PAGE_INFO* page, QTreeWidgetItem* parent_item);
  QWidget* create_page_widget(LMTQ_PAGE_INFO* page);

  QTreeWidget* m_page_tree;
  QStackedWidget* m_page_stack;
};
