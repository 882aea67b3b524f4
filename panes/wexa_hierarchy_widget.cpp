#include "panes/wexa_hierarchy_widget.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "widgets/wexa_pane_frame.h"
#include "widgets/wexa_pane_layout.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>

#include <QLabel>
#include <QStandardItem>
#include <QTreeView>

#include <vector>

namespace
{

const QChar SEPARATOR = QLatin1Char('|');
// A level's state bits; a level without a stored value is ticked and expanded.
const int TICKED = 1;
const int EXPANDED = 2;
const int DEFAULT_STATE = TICKED | EXPANDED;

QStandardItem* make_level_item(const QString& text)
{
  QStandardItem* item = new QStandardItem(lmtq_get_icon(WEXA_HIERARCHY_WIDGET::LEVEL_ICON), text);
  item->setCheckable(true);
  item->setCheckState(Qt::Checked);
  item->setEditable(false);
  return item;
}

// Every item below the root, parents before their children.
std::vector<QStandardItem*> all_items(const QStandardItem* root)
{
  std::vector<QStandardItem*> items;
  std::vector<const QStandardItem*> pending{root};
  while (!pending.empty())
  {
    const QStandardItem* parent = pending.back();
    pending.pop_back();
    for (int row = parent->rowCount() - 1; row >= 0; --row)
      pending.push_back(parent->child(row));
    if (parent != root)
      items.push_back(const_cast<QStandardItem*>(parent));
  }
  return items;
}

}  // namespace

WEXA_HIERARCHY_WIDGET::WEXA_HIERARCHY_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout)
    : QFrame(parent), m_tree_view(new QTreeView), m_instance(instance), m_frame(pane_layout->get_frame_wnd()),
      m_tx_manager(pane_layout->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Hierarchy Display:")), LMTQ_HIERARCHY_PANE_ACTION);
  m_tree_view->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_tree_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree_view->setHeaderHidden(true);
  m_tree_view->setModel(&m_model);
  connect(m_tree_view, &QTreeView::collapsed, this, &WEXA_HIERARCHY_WIDGET::on_expanded_collapsed);
  connect(m_tree_view, &QTreeView::expanded, this, &WEXA_HIERARCHY_WIDGET::on_expanded_collapsed);
  connect(&m_model, &QStandardItemModel::itemChanged, this, &WEXA_HIERARCHY_WIDGET::on_item_changed);
  shape.finish(m_tree_view);
  wexa_connect_updates(m_tx_manager, this, &WEXA_HIERARCHY_WIDGET::on_update, WEXA_UPDATE_HIERARCHY);
  rebuild_tree();
}

// The view goes with its parent, the pane, before the model it shows.
WEXA_HIERARCHY_WIDGET::~WEXA_HIERARCHY_WIDGET() { delete m_tree_view; }

QStandardItem* WEXA_HIERARCHY_WIDGET::top_item() const { return m_model.invisibleRootItem()->child(0); }

KRN_TX_INSTANCE* WEXA_HIERARCHY_WIDGET::state_owner() const
{
  // Each pane keeps the states of its own instance (a power-up view shares
  // its instance's), so that a pane of another tab never reads them from
  // the current one.
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  return session && !m_tx_manager->is_empty() ? session->get_instance_at(m_instance) : nullptr;
}

QStandardItem* WEXA_HIERARCHY_WIDGET::child_named(const QStandardItem* parent, const QStringRef& text) const
{
  // Children's texts are unique, so the index finds the first one; the node
  // table asks for every row at each layout, so no child list is searched.
  return m_children.value(qMakePair(parent, text.toString()), nullptr);
}

bool WEXA_HIERARCHY_WIDGET::is_path_unchecked(const QString& path, const QStandardItem* start) const
{
  const QStandardItem* item = start ? start : top_item();
  if (!item)
    return false;
  // Walks level by level, so that a name of any depth takes no stack.
  int from = 0;
  for (int bar = path.indexOf(SEPARATOR); bar >= 0; bar = path.indexOf(SEPARATOR, from))
  {
    item = child_named(item, path.midRef(from, bar - from));
    if (!item)
      return false;
    from = bar + 1;
  }
  return item->checkState() == Qt::Unchecked;
}

void WEXA_HIERARCHY_WIDGET::on_update(QObject*, int hint)
{
  if (hint & WEXA_UPDATE_HIERARCHY)
    rebuild_tree();
}

void WEXA_HIERARCHY_WIDGET::share_state(const QStandardItem* changed)
{
  // Levels of one name keep one stored state, so they show one state too.
  WEXA_UPDATING_SCOPE updating;
  const bool expanded = m_tree_view->isExpanded(changed->index());
  for (QStandardItem* item : all_items(m_model.invisibleRootItem()))
  {
    if (item == changed || item->text() != changed->text())
      continue;
    item->setCheckState(changed->checkState());
    m_tree_view->setExpanded(item->index(), expanded);
  }
}

void WEXA_HIERARCHY_WIDGET::on_expanded_collapsed(const QModelIndex& index)
{
  if (WEXA_UPDATING)
    return;
  if (const QStandardItem* item = m_model.itemFromIndex(index))
    share_state(item);
  save_item_states();
}

void WEXA_HIERARCHY_WIDGET::on_item_changed(QStandardItem* item)
{
  if (WEXA_UPDATING)
    return;
  share_state(item);
  // The node table reads again which rows it hides.
  m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW));
  save_item_states();
}

void WEXA_HIERARCHY_WIDGET::rebuild_tree()
{
  WEXA_UPDATING_SCOPE updating;
  add_node_path(QString());
  KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->is_empty() ? nullptr : m_tx_manager->get_nodes(m_instance);
  for (int i = 0; nodes && i < nodes->get_node_count(); ++i)
    add_node_path(QString::fromUtf8(nodes->get_node_name(i)));
  restore_item_states();
}

void WEXA_HIERARCHY_WIDGET::add_node_path(const QString& path, QStandardItem* parent)
{
  if (path.isEmpty())
  {
    m_children.clear();
    m_model.clear();
    return;
  }
  if (!parent)
  {
    parent = top_item();
    if (!parent)
    {
      QString top;
      m_tx_manager->get_top_entity_name(&top);
      parent = make_level_item(top);
      m_model.appendRow(parent);
    }
  }
  int from = 0;
  for (int bar = path.indexOf(SEPARATOR); bar >= 0; bar = path.indexOf(SEPARATOR, from))
  {
    const QStringRef head = path.midRef(from, bar - from);
    QStandardItem* child = child_named(parent, head);
    if (!child)
    {
      child = make_level_item(head.toString());
      parent->appendRow(child);
      m_children.insert(qMakePair(static_cast<const QStandardItem*>(parent), child->text()), child);
    }
    parent = child;
    from = bar + 1;
  }
}

namespace
{

QByteArray state_key(bool setup_mode, const QString& text)
{
  return (setup_mode ? QByteArrayLiteral("setup hierarchy ") : QByteArrayLiteral("data hierarchy ")) +
         (text.isEmpty() ? QByteArrayLiteral("root") : text.toUtf8());
}

}  // namespace

void WEXA_HIERARCHY_WIDGET::save_item_states()
{
  KRN_TX_INSTANCE* owner = state_owner();
  if (!owner)
    return;
  const bool setup_mode = m_tx_manager->is_setup_mode();
  for (QStandardItem* item : all_items(m_model.invisibleRootItem()))
  {
    const int state =
        (item->checkState() == Qt::Checked ? TICKED : 0) | (m_tree_view->isExpanded(item->index()) ? EXPANDED : 0);
    const QByteArray key = state_key(setup_mode, item->text());
    // A level left as it starts needs no value of its own: the setup keeps
    // only the levels the user changed.
    if (state == DEFAULT_STATE && owner->get_position_data(key.constData()) == -1)
      continue;
    owner->set_position_data(key.constData(), state);
  }
}

void WEXA_HIERARCHY_WIDGET::restore_item_states()
{
  KRN_TX_INSTANCE* owner = state_owner();
  if (!owner)
    return;
  const bool setup_mode = m_tx_manager->is_setup_mode();
  for (QStandardItem* item : all_items(m_model.invisibleRootItem()))
  {
    int state = owner->get_position_data(state_key(setup_mode, item->text()).constData());
    if (state == -1)
      state = DEFAULT_STATE;
    item->setCheckState((state & TICKED) != 0 ? Qt::Checked : Qt::Unchecked);
    m_tree_view->setExpanded(item->index(), (state & EXPANDED) != 0);
  }
}
