// The hierarchy pane of one instance, below its Data/Setup pages: the design
// hierarchy levels that the instance's nodes come from, as a tree of check
// boxes. Unticking a level hides the nodes directly in it from the node
// table (their rows get no height) and from find; both ask is_path_unchecked.
#pragma once

#include <QFrame>
#include <QHash>
#include <QPair>
#include <QStandardItemModel>

class KRN_TX_INSTANCE;
class QModelIndex;
class QStandardItem;
class QTreeView;
class WEXA_FRAME_WND;
class WEXA_PANE_LAYOUT;
class WEXA_TX_MANAGER;

// Pane action LMTQ_HIERARCHY_PANE_ACTION shows and hides it. The tick and
// expand state of each level is kept with the instance in the setup file,
// apart for the Setup and the Data page.
class WEXA_HIERARCHY_WIDGET : public QFrame
{
  Q_OBJECT

public:
  // The framework icon of every level.
  static constexpr int LEVEL_ICON = 149;

  WEXA_HIERARCHY_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_HIERARCHY_WIDGET() override;

  // Whether the node of that name ('|' between the levels, its own name
  // last) is hidden: the box of the level that holds it directly is
  // unticked. A node without '|' follows the top item. A path that names a
  // level the tree does not have is never hidden. `start` is the item the
  // path is relative to (the top item when null).
  bool is_path_unchecked(const QString& path, const QStandardItem* start = nullptr) const;

  QTreeView* get_tree_view() const { return m_tree_view; }

public Q_SLOTS:
  void on_update(QObject* sender, int hint);
  void on_expanded_collapsed(const QModelIndex& index);
  void on_item_changed(QStandardItem* item);

private:
  void rebuild_tree();
  // Adds the levels of a node name below the parent (the top item, made
  // when missing, when null); an empty path clears the model.
  void add_node_path(const QString& path, QStandardItem* parent = nullptr);
  // Gives every other level of the same name the state of the one the user
  // changed.
  void share_state(const QStandardItem* changed);
  void save_item_states();
  void restore_item_states();
  // The instance that keeps the states; NULL without a document.
  KRN_TX_INSTANCE* state_owner() const;
  QStandardItem* top_item() const;
  // The child of the item with that text; NULL when none.
  QStandardItem* child_named(const QStandardItem* parent, const QStringRef& text) const;

  QTreeView* m_tree_view;
  QStandardItemModel m_model;
  // Each level's children by their text.
  QHash<QPair<const QStandardItem*, QString>, QStandardItem*> m_children;
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
};
