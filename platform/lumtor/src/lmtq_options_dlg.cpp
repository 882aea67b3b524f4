/*
 * Shows a tree of option pages beside a stack of their widgets; each tree item keeps the stack
 * index of its page, and selecting the item raises that widget. Colour and font pages list their
 * items with a button to change them. An accepted choice goes to lmtq_store_color or
 * lmtq_store_font at once, and lmtq_styles_changed() then has the widgets repainted. The choice
 * comes from Qt's own dialogs unless a chooser has been installed, which holds for every dialog of
 * the process.
 */
#include <lumtor/lmtq_options_dlg.h>

#include <lumtor/lmtq_page_info.h>
#include <lumtor/lmtq_style.h>
#include <talsek/tsk_process_state.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace
{

struct CHOOSERS
{
  LMTQ_OPTIONS_DLG::COLOR_CHOOSER m_color;
  LMTQ_OPTIONS_DLG::FONT_CHOOSER m_font;
};

CHOOSERS& choosers()
{
  // Made on first use and not deleted. The reset callback is registered once and calls choosers()
  // itself, so it must not run until this initialiser has finished.
  static CHOOSERS* const installed = []
  {
    tsk_register_reset("lumtor.options_choosers", [] { choosers() = CHOOSERS(); });
    return new CHOOSERS;
  }();
  return *installed;
}

// Gives an invalid colour when Qt's dialog is cancelled; an installed chooser takes the dialog's
// place and is not given the parent.
QColor choose_color(const QColor& current, const QString& name, QWidget* parent)
{
  if (choosers().m_color)
    return choosers().m_color(current, name);
  return QColorDialog::getColor(current, parent, name, QColorDialog::DontUseNativeDialog);
}

// Callers must go by the result, not by *chosen: Qt's dialog hands back the current font when it
// is cancelled, and that is written too.
bool choose_font(const QFont& current, const QString& name, QWidget* parent, QFont* chosen)
{
  if (choosers().m_font)
    return choosers().m_font(current, name, chosen);
  bool ok = false;
  *chosen = QFontDialog::getFont(&ok, current, parent, name, QFontDialog::DontUseNativeDialog);
  return ok;
}

QIcon color_swatch(const QColor& color)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  return QIcon(pixmap);
}

// A list of items with a button that changes the chosen one.
QWidget* create_item_page(const std::vector<GOSQ_ITEM_INFO>& items, bool colors, QWidget* parent)
{
  QWidget* page = new QWidget(parent);
  QVBoxLayout* box = new QVBoxLayout(page);
  QListWidget* list = new QListWidget(page);
  for (const GOSQ_ITEM_INFO& item : items)
  {
    QListWidgetItem* row = new QListWidgetItem(QString::fromStdString(item.m_name), list);
    // The click handler reads the id back from the row, so it needs no reference to items after
    // this function returns.
    row->setData(Qt::UserRole, item.m_id);
    if (colors)
      row->setIcon(color_swatch(LMTQ_COLOR(item.m_id).get_color()));
    else
      row->setFont(LMTQ_FONT(item.m_id).get_font());
  }
  QPushButton* change = new QPushButton(QObject::tr("&Change..."), page);
  change->setEnabled(false);
  box->addWidget(list);
  box->addWidget(change, 0, Qt::AlignRight);
  // The row is -1 when the list has no current item, which disables the button again.
  QObject::connect(list, &QListWidget::currentRowChanged, change, [change](int row) { change->setEnabled(row >= 0); });
  QObject::connect(change, &QPushButton::clicked, page,
                   [list, colors, page]
                   {
                     QListWidgetItem* row = list->currentItem();
                     if (row == nullptr)
                       return;
                     const int id = row->data(Qt::UserRole).toInt();
                     if (colors)
                     {
                       const QColor color = choose_color(LMTQ_COLOR(id).get_color(), row->text(), page);
                       if (!color.isValid())
                         return;
                       lmtq_store_color(id, color);
                       row->setIcon(color_swatch(color));
                     }
                     else
                     {
                       QFont font;
                       if (!choose_font(LMTQ_FONT(id).get_font(), row->text(), page, &font))
                         return;
                       lmtq_store_font(id, font);
                       row->setFont(font);
                     }
                     // Reached only after an accepted choice, since a cancelled one returns
                     // earlier; the row itself has already been updated above.
                     lmtq_styles_changed();
                   });
  return page;
}

}  // namespace

LMTQ_OPTIONS_DLG::LMTQ_OPTIONS_DLG(const QList<LMTQ_PAGE_INFO*>& pages, QWidget* parent)
    : LMTQ_DIALOG(parent), m_page_tree(new QTreeWidget(this)), m_page_stack(new QStackedWidget(this))
{
  setWindowTitle(tr("Options"));
  m_page_tree->setHeaderHidden(true);
  m_page_tree->setColumnCount(1);
  for (LMTQ_PAGE_INFO* page : pages)
    add_page(page, nullptr);
  m_page_tree->expandAll();

  // Close has the reject role, so it arrives as rejected; it undoes nothing, as changes are stored
  // when they are made.
  QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_page_tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item)
          {
            if (item != nullptr)
              m_page_stack->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
          });

  QHBoxLayout* pages_box = new QHBoxLayout;
  pages_box->addWidget(m_page_tree, 1);
  pages_box->addWidget(m_page_stack, 3);
  QVBoxLayout* box = new QVBoxLayout(this);
  box->addLayout(pages_box);
  box->addWidget(buttons);
  // Must follow the connection above, so that selecting the first page runs the handler.
  if (m_page_tree->topLevelItemCount() > 0)
    m_page_tree->setCurrentItem(m_page_tree->topLevelItem(0));
}

LMTQ_OPTIONS_DLG::~LMTQ_OPTIONS_DLG() = default;

void LMTQ_OPTIONS_DLG::set_color_chooser(COLOR_CHOOSER chooser) { choosers().m_color = std::move(chooser); }

void LMTQ_OPTIONS_DLG::set_font_chooser(FONT_CHOOSER chooser) { choosers().m_font = std::move(chooser); }

QString LMTQ_OPTIONS_DLG::get_page_title(int id)
{
  switch (id)
  {
  case 50:
    return tr("Logic Analyzer");
  case 51:
    return tr("General");
  case 52:
    return tr("Colors");
  case 53:
    return tr("Fonts");
  case 54:
    return tr("Printing");
  default:
    // An id without a title of its own still gets a readable one: 60 gives "Page 60".
    return tr("Page %1").arg(id);
  }
}

// Adds a page before its children, so stack indexes run depth first: a page with two children
// takes 0, the children 1 and 2, and the next top-level page 3.
void LMTQ_OPTIONS_DLG::add_page(LMTQ_PAGE_INFO* page, QTreeWidgetItem* parent_item)
{
  QTreeWidgetItem* item = parent_item ? new QTreeWidgetItem(parent_item) : new QTreeWidgetItem(m_page_tree);
  item->setText(0, get_page_title(page->get_id()));
  item->setData(0, Qt::UserRole, m_page_stack->addWidget(create_page_widget(page)));
  for (LMTQ_PAGE_INFO* child : page->get_children())
    add_page(child, item);
}

QWidget* LMTQ_OPTIONS_DLG::create_page_widget(LMTQ_PAGE_INFO* page)
{
  // The page's dynamic type picks the widget. A colour or font page whose get_items() is null
  // falls through to the label, while an empty list still gives a list page with its button
  // disabled.
  if (const GOSQ_COLOR_INFO* colors = dynamic_cast<const GOSQ_COLOR_INFO*>(page))
  {
    if (colors->get_items())
      return create_item_page(*colors->get_items(), true, m_page_stack);
  }
  if (const GOSQ_FONT_INFO* fonts = dynamic_cast<const GOSQ_FONT_INFO*>(page))
  {
    if (fonts->get_items())
      return create_item_page(*fonts->get_items(), false, m_page_stack);
  }
  QLabel* label = new QLabel(tr("There are no settings on this page."), m_page_stack);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return label;
}
