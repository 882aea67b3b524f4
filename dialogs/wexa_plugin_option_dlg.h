// The user options of plug-in tables: their current settings, edited and
// handed to the plug-ins, whose complaints are shown.
#pragma once

#include "core/wexa_tx_manager.h"

#include <lumtor/lmtq_dialog.h>

#include <QList>
#include <QMap>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class WEXA_PLUGIN_OPTION_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // One row per distinct option name over all the tables (the last table's
  // value shows); OK writes each row's setting into every option of that name.
  WEXA_PLUGIN_OPTION_DLG(WEXA_TX_MANAGER* manager, const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>* structs);
  ~WEXA_PLUGIN_OPTION_DLG() override;

  QLabel* get_name_label() const { return m_name_label; }
  QLineEdit* get_setting_edit() const { return m_setting_edit; }
  QPushButton* get_browse_button() const { return m_browse_button; }
  QLabel* get_description_label() const { return m_description_label; }
  QTreeWidget* get_tree() const { return m_tree; }

public Q_SLOTS:
  void on_selection_changed();
  void on_text_changed(const QString& text);
  void on_file_browse();
  // Hands the settings over; stays open while a plug-in complains.
  void accept() override;

private:
  // The last option of that name over all tables; NULL when none.
  const WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION* find_option(const QString& name) const;
  void store_setting(const QString& name, const QString& setting);

  QLabel* m_name_label;
  QLineEdit* m_setting_edit;
  QPushButton* m_browse_button;
  QLabel* m_description_label;
  QTreeWidget* m_tree;
  WEXA_TX_MANAGER* m_tx_manager;
  const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>* m_structs;
  QMap<QString, QString> m_settings;
};
