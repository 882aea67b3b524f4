// The data log pane of one instance, beside its hierarchy pane: the tree of
// the instance's signal sets, their triggers and the logs stored under each
// trigger, with the ones the document shows marked. The user switches the
// viewed log (double click), renames, deletes and expands items, turns
// logging on and off (the title check box) and saves the current
// acquisition as a log.
#pragma once

#include <QFrame>
#include <QStandardItemModel>

class QCheckBox;
class QItemSelection;
class QModelIndex;
class QStandardItem;
class QToolButton;
class QTreeView;
class WEXA_FRAME_WND;
class WEXA_PANE_LAYOUT;
class WEXA_TX_MANAGER;

// Pane action LMTQ_DATA_LOG_PANE_ACTION shows and hides it. Every item
// keeps its path of names (instance, signal set, trigger, log) under
// PATH_ROLE; the expanded states live in the setup.
class WEXA_LOG_WIDGET : public QFrame
{
  Q_OBJECT

public:
  // Item data role of an item's path (a QStringList).
  static constexpr int PATH_ROLE = Qt::UserRole + 1;
  // Most characters a new name of an item may have.
  static constexpr int MAX_NAME_LENGTH = 255;

  WEXA_LOG_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_LOG_WIDGET() override;

  QTreeView* get_tree() const { return m_tree; }
  QStandardItemModel* get_model() { return &m_model; }
  QCheckBox* get_logging_check_box() const { return m_logging_check; }
  QToolButton* get_save_to_log_button() const { return m_save_button; }

protected Q_SLOTS:
  void update_log_tree();
  void on_update(QObject* sender, int hint);
  void on_item_changed(QStandardItem* item);
  void on_double_clicked(const QModelIndex& index);
  void on_collapsed(const QModelIndex& index);
  void on_expanded(const QModelIndex& index);
  void on_selection_changed(const QItemSelection& selected);
  void on_data_log_delete();
  void on_data_log_rename();
  void on_data_log_select_all();

private:
  // Whether the tree commands act here: the pane has the keyboard focus.
  bool has_command_focus() const;
  void set_expanded(const QModelIndex& index, bool on);
  // Renames the item at that path as the user typed it, then shows the
  // tree again.
  void rename_item(const QString& text, const QStringList& path);

  QTreeView* m_tree;
  QStandardItemModel m_model;
  int m_instance;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
  QCheckBox* m_logging_check;
  QToolButton* m_save_button;
};
