// The state machine dialog: "Add State Machine Nodes" taps the design's
// state machines chosen in its table, each as one node group with a
// mnemonic table naming its states; "Recreate State Machine Mnemonics"
// makes the tables of tapped ones again. The state machines come from the
// pre-synthesis or the post-fitting reader (WEXA_DATABASE_MANAGER), chosen
// in the netlist combo; OK applies every chosen row as one undo step.
#pragma once

#include "core/wexa_database_manager.h"

#include <lumtor/lmtq_dialog.h>

#include <QStringList>
#include <QTableView>

#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QPushButton;
class QStandardItemModel;
class WEXA_STATE_MACHINE_DLG;
class WEXA_TX_MANAGER;

// The dialog's table: state machine names and their mnemonic table names,
// rows chosen by selection; a tool tip shows a row's nodes or states.
class WEXA_STATE_MACHINE_TABLE_VIEW : public QTableView
{
  Q_OBJECT

public:
  explicit WEXA_STATE_MACHINE_TABLE_VIEW(WEXA_STATE_MACHINE_DLG* dialog);
  ~WEXA_STATE_MACHINE_TABLE_VIEW() override;

  QStandardItemModel* get_model() const { return m_model; }
  // The tool tip of a cell.
  QString tool_tip_at(int row, int column) const;

protected Q_SLOTS:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  QStandardItemModel* m_model;
  WEXA_STATE_MACHINE_DLG* m_dialog;
};

class WEXA_STATE_MACHINE_DLG : public LMTQ_DIALOG, public WEXA_STATE_MACHINE_READERS
{
  Q_OBJECT

public:
  // recreate: the Recreate State Machine Mnemonics mode.
  WEXA_STATE_MACHINE_DLG(WEXA_TX_MANAGER* manager, bool recreate, QWidget* parent);
  ~WEXA_STATE_MACHINE_DLG() override;

  int get_netlist_selection() const override;
  std::shared_ptr<WEXA_BASE_MANAGER>& get_post_fitting_reader() override { return m_post_fitting_reader; }

  QComboBox* get_netlist_combo() const { return m_netlist_combo; }
  QCheckBox* get_overwrite_check_box() const { return m_overwrite_check_box; }
  WEXA_STATE_MACHINE_TABLE_VIEW* get_table() const { return m_table; }
  QPushButton* get_ok_button() const { return m_ok_button; }
  // The reader of the netlist chosen now, kept while the dialog lives.
  WEXA_DATABASE_MANAGER& get_database();
  WEXA_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }

  // The row texts a status shows, and the status cache's mark of a
  // tappable post-fitting state machine.
  static const char* const ALREADY_TAPPED;
  static const char* const UNTAPPABLE;
  static const char* const NOT_TAPPED;
  static const char* const MNEMONICS_UNCHANGED;
  static const char* const VALID;

public Q_SLOTS:
  void accept() override;
  void on_state_machine_filter_combo_changed(int entry);
  void on_state_machine_overwrite_table_check_box(int state);
  void on_double_click_state_machine_node_list();

private:
  void fill_table(int entry);
  // The status of a state machine in the mode and netlist; empty for a row
  // that may be chosen.
  QString status_of(const QString& name, int entry, bool* cached);
  // The group row of the current node list that taps the state machine; -1
  // when none.
  int find_tapped_group(const QString& name, int entry);
  bool mnemonics_unchanged(const QString& name, int group);
  // base + "_table", or with " (n)", that no table and no row has yet.
  QString new_table_name(const QString& name) const;

  QComboBox* m_netlist_combo = nullptr;
  QCheckBox* m_overwrite_check_box = nullptr;
  WEXA_STATE_MACHINE_TABLE_VIEW* m_table = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  QPushButton* m_ok_button = nullptr;

  bool m_post_fitting_statuses_valid = false;
  WEXA_TX_MANAGER* m_tx_manager;
  bool m_recreate;
  std::shared_ptr<WEXA_BASE_MANAGER> m_post_fitting_reader;
  QStringList m_pre_synthesis_names;
  QStringList m_post_fitting_names;
  QStringList m_post_fitting_statuses;
  // One facade per netlist for the dialog's life: a mouse move does not
  // borrow the design again.
  std::unique_ptr<WEXA_DATABASE_MANAGER> m_databases[2];
};
