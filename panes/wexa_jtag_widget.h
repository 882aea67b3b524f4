// The JTAG chain pane at the top right of the frame: the JTAG hardware and
// device of the setup, its programming file, programming the device, and
// the manager of the programming files embedded in the setup file (one
// compatibility column per instance).
#pragma once

#include <corvex/pxdq_jtag_widget.h>

#include <QStandardItemModel>
#include <QString>

#include <memory>

class QItemSelection;
class QPoint;
class QPushButton;
class QStandardItem;
class QTemporaryDir;
class QToolButton;
class QTreeView;
class WEXA_FRAME_WND;
class WEXA_PANE_LAYOUT;
class WEXA_TX_MANAGER;

// The pane's visibility action (PXDQ_JTAG_WIDGET) shows and hides it. The
// programming-file manager below the chain starts hidden.
class WEXA_JTAG_WIDGET : public PXDQ_JTAG_WIDGET
{
  Q_OBJECT

public:
  // The name of the temporary file an embedded programming file is
  // programmed from.
  static const char* const TEMP_KBF_FILE_NAME;

  WEXA_JTAG_WIDGET(QWidget* parent, WEXA_PANE_LAYOUT* pane_layout);
  ~WEXA_JTAG_WIDGET() override;

  // The programming-file manager's list, which the layout shows at open
  // when the setup keeps it visible.
  QWidget* get_kbf_manager() const;
  QTreeView* get_kbf_tree() const { return m_kbf_tree; }
  QPushButton* get_kbf_manager_button() const { return m_kbf_manager_button; }
  QToolButton* get_kbf_attach_button() const { return m_kbf_attach_button; }
  QStandardItemModel* get_kbf_model() { return &m_kbf_model; }
  // Whether an embedded programming file is being programmed; its
  // temporary file exists until the base reports the end.
  bool is_kbf_program_pending() const { return m_kbf_temp_dir != nullptr; }
  QString get_kbf_temp_file_path() const;

public Q_SLOTS:
  // Shows the programming-file manager when it is hidden and hides it when
  // it is shown; the choice is kept in the document ("kbf manager visible").
  void on_kbf_manager_toggle();

protected Q_SLOTS:
  void on_update(QObject* sender, int hint);
  void on_kbf_manager_delete();
  void on_kbf_manager_attach();
  void on_kbf_manager_rename();
  void on_kbf_manager_extract();
  void on_kbf_manager_program();
  void on_kbf_manager_embed();
  void on_kbf_manager_item_renamed(QStandardItem* item);
  void on_kbf_manager_context_menu(const QPoint& position);
  void on_kbf_manager_update_actions();
  // Keeps "jtag widget visible" in the setup.
  void on_set_visible(bool visible);

protected:
  bool get_chain_name(QString& name) override;
  bool get_device_name(QString& name) override;
  bool set_kbf_file_name(const QString& name) override;
  bool get_kbf_file_name(QString& name) override;
  bool set_chain_name(const QString& name) override;
  bool set_device_name(const QString& name) override;
  void on_jtag_notify(unsigned flags) override;
  MSG_BASE* get_ready_msg() override;
  MSG_BASE* get_running_msg() override;
  MSG_BASE* get_looking_for_devices_msg() override;
  MSG_BASE* get_programming_device_msg() override;
  MSG_BASE* get_no_device_selected_msg() override;
  MSG_BASE* get_no_devices_detected_msg() override;
  MSG_BASE* get_device_not_found_msg() override;
  MSG_BASE* get_communication_error_msg() override;

private:
  void rebuild_kbf_row();
  void rebuild_kbf_list();
  void refresh_values();
  void set_chain_controls_enabled(bool enabled);
  // The rows of the list whose name cell is selected, in row order.
  QList<int> selected_kbf_rows() const;
  // The one selected row; internal errors when there is not exactly one.
  int single_selected_row() const;
  // Removes the temporary programming file and its folder.
  void drop_temp_kbf();

  QPushButton* m_kbf_manager_button;
  QToolButton* m_kbf_attach_button;
  QTreeView* m_kbf_tree;
  QStandardItemModel m_kbf_model;
  // The programming-file name of the setup, kept while an embedded file is
  // programmed; null when nothing is pending.
  QString m_kbf_saved_file_name;
  WEXA_PANE_LAYOUT* m_layout;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
  // The private folder that holds the temporary programming file while an
  // embedded file is programmed.
  std::unique_ptr<QTemporaryDir> m_kbf_temp_dir;
};
