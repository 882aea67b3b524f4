// The instance manager pane at the top of the frame: the instances of the
// setup with each one's acquisition status and resource usage, one status
// line about the whole document, and the acquisition and instance commands
// (Run, Autorun, Stop, Read Data; add, delete, rename, power-up trigger,
// status help), wherever the user picks them.
//
// Acquisitions report through a WEXA_CONTROL_CMD_ELA_INT per started
// instance, whose status events this pane handles on the GUI thread
// (wexa_instance_widget_status.cpp). The resource columns are filled by
// wexa_instance_widget_resources.cpp.
#pragma once

#include <QBrush>
#include <QFrame>
#include <QMap>
#include <QStandardItemModel>
#include <QString>

#include <set>

class KRN_TX_SESSION;
class QEvent;
class QLineEdit;
class QModelIndex;
class QPalette;
class QStandardItem;
class QToolButton;
class QTreeView;
class WEXA_CONTROL_CMD_ELA_INT;
class WEXA_FRAME_WND;
class WEXA_PANE_LAYOUT;
class WEXA_TX_MANAGER;
class WEXA_UPDATE_STATE_EVENT;

// Pane action LMTQ_INSTANCE_MANAGER_PANE_ACTION shows and hides it.
class WEXA_INSTANCE_WIDGET : public QFrame
{
  Q_OBJECT

public:
  // Item roles of the list: the entry index, and whether the row is a
  // power-up trigger row.
  static constexpr int ENTRY_ROLE = Qt::UserRole + 1;
  static constexpr int POWER_UP_ROLE = Qt::UserRole + 2;
  // Columns of the list.
  enum COLUMN : int
  {
    COLUMN_INSTANCE = 0,
    COLUMN_STATUS = 1,
    COLUMN_LE = 2,
    COLUMN_MEMORY = 3,
    COLUMN_SMALL = 4,
    COLUMN_MEDIUM = 5,
    COLUMN_LARGE = 6,
    COLUMN_COUNT = 7
  };

  WEXA_INSTANCE_WIDGET(QWidget* parent, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_INSTANCE_WIDGET() override;

  QTreeView* get_tree_view() const { return m_tree_view; }
  QStandardItemModel* get_model() { return &m_model; }
  QLineEdit* get_status_line() const { return m_status_line; }
  // The header row's command buttons: Run, Autorun, Stop, Read Data, and
  // the status help button.
  QList<QToolButton*> get_command_buttons() const;
  // Status callbacks this pane made that have not given their last status.
  int get_live_callback_count() const { return static_cast<int>(m_live_callbacks.size()); }

public Q_SLOTS:
  // The layout made instance tab `tab` current.
  void on_sel_change_instance_tab(int tab);

protected Q_SLOTS:
  void update_instance_list();
  void on_update(QObject* sender, int hint);
  void on_selection_changed();
  void on_instance_add();
  void on_instance_delete();
  void on_instance_rename();
  void on_instance_enable_powerup();
  void on_instance_disable_powerup();
  void on_instance_duplicate_trigger();
  void on_instance_status_help();
  void on_tools_data();
  void on_tools_go();
  void on_tools_repeat();
  void on_tools_stop();
  void on_item_changed(QStandardItem* item);
  void on_double_clicked(const QModelIndex& index);
  void on_ela_status_help();

protected:
  bool event(QEvent* e) override;

private:
  // A selected instance: its top-level row and entry.
  struct SELECTED
  {
    int m_row;
    int m_entry;
  };
  // The instances of the selected rows, each once, in row order; whether a
  // power-up row is among the selected rows.
  QList<SELECTED> selected_instances(bool* power_up_row = nullptr) const;
  // The selected rows (column 0).
  QList<QModelIndex> selected_rows() const;
  int selected_row_count() const;
  bool is_idle(int entry) const;
  bool is_row_or_child_selected(int row) const;
  void start(bool repeat);
  void set_status_line(const QString& text, const QPalette& palette);
  void refresh_status_line();
  void refresh_resource_columns();
  void mark_current_rows(int current_entry, bool tab_rule);
  void connect_item_changed(bool on);
  // The status cell of the top-level row of an entry; null when none.
  QStandardItem* status_item_of(int entry) const;
  void set_status_cell(QStandardItem* cell, const QString& text, const QBrush& brush);
  // The status cell's brush while no acquisition shows its status there.
  static QBrush get_background_brush();
  // Status events (wexa_instance_widget_status.cpp).
  void handle_status(const WEXA_UPDATE_STATE_EVENT& e);
  // A live acquisition's status, shown in its cell and kept for a rebuilt
  // list.
  void show_status(WEXA_CONTROL_CMD_ELA_INT* sender, QStandardItem* cell, const QString& text,
                   const QBrush& background);
  void show_trigger_progress(WEXA_CONTROL_CMD_ELA_INT* sender, QStandardItem* cell, int entry, int argument,
                             bool power_up, bool shown);
  // Forgets and deletes the callback of an acquisition that gave its final status.
  void end_acquisition(WEXA_CONTROL_CMD_ELA_INT* callback);

  QToolButton* m_run_button;
  QToolButton* m_autorun_button;
  QToolButton* m_stop_button;
  QToolButton* m_read_data_button;
  QLineEdit* m_status_line;
  QToolButton* m_status_help_button;
  QTreeView* m_tree_view;
  QStandardItemModel m_model;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
  bool m_item_changed_connected = false;
  // The document the list was built for.
  unsigned m_list_document = ~0u;
  // The callbacks of started acquisitions that have not given their last
  // status. An event of any other sender is not handled.
  std::set<WEXA_CONTROL_CMD_ELA_INT*> m_live_callbacks;
  // The last status each live acquisition showed, so that a rebuilt list
  // shows it again on the instance's row.
  struct SHOWN_STATUS
  {
    QString m_text;
    QBrush m_brush;
  };
  QMap<WEXA_CONTROL_CMD_ELA_INT*, SHOWN_STATUS> m_shown_status;
};
