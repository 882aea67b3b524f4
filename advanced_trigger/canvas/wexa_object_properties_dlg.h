// The "Object Properties" dialog of the canvas: the type, alias and name of
// the selected blocks on a "General" tab, the parameters of their type on a
// "Parameters" tab. It edits one set holding the selected blocks' common
// settings (both banks); OK copies every cell of it that holds a value into
// each selected block, Cancel leaves them as they were.
#pragma once

#include "advanced_trigger/wexa_property.h"
#include "core/wexa_tx_manager.h"

#include <lumtor/lmtq_dialog.h>

#include <QItemSelection>
#include <QList>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

class KRN_DATA_MNEMONICS;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class WEXA_OBJECT;
class WEXA_OBJECT_PROPERTIES_DLG;
class WEXA_OBJECT_WIDGET;
class WEXA_PARAMETER_WIDGET;

// The "General" tab: the type (of a new block, or of blocks the lock allows to
// change), the alias, and the read-only name.
class WEXA_GENERAL_WIDGET : public QWidget
{
  Q_OBJECT

public:
  WEXA_GENERAL_WIDGET(QList<WEXA_OBJECT*>* objects, WEXA_PROPERTY* edited, int preset_type, bool new_object,
                      WEXA_LOCK_MODE lock, bool power_up, WEXA_OBJECT_PROPERTIES_DLG* dialog);

  QComboBox* get_type_combo() const { return m_type_combo; }
  QLineEdit* get_alias_edit() const { return m_alias_edit; }
  QLineEdit* get_name_edit() const { return m_name_edit; }
  // The number of selected objects merged into the edited set.
  int get_selected_count() const { return m_count; }

public Q_SLOTS:
  void object_alias_edit_changed(const QString& text);
  void object_name_edit_changed(const QString& text);
  void object_type_combo_changed(int index);

private:
  QComboBox* m_type_combo;
  QLineEdit* m_alias_edit;
  QLineEdit* m_name_edit;
  QList<WEXA_OBJECT*>* m_objects;
  WEXA_PROPERTY* m_edited;
  int m_preset_type;
  bool m_new_object;
  WEXA_LOCK_MODE m_lock;
  bool m_power_up;
  bool m_initialized = false;
  int m_count = 0;
  WEXA_OBJECT_PROPERTIES_DLG* m_dialog;
};

// The table of the parameters' settings on the "Parameters" tab.
class WEXA_PARAMETER_SETTING_VIEW : public QTableView
{
  Q_OBJECT

public:
  explicit WEXA_PARAMETER_SETTING_VIEW(WEXA_PARAMETER_WIDGET* tab);

  QStandardItemModel* get_model() { return &m_model; }

protected Q_SLOTS:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
  QStandardItemModel m_model;
  WEXA_PARAMETER_WIDGET* m_tab;
  bool m_forwarding = false;
};

// The "Parameters" tab: a row per parameter of the edited set's type (the
// common ones of a multiple selection), the setting of the row chosen, whether
// it may change at run time, and Reset and Reset All.
class WEXA_PARAMETER_WIDGET : public QWidget
{
  Q_OBJECT

public:
  WEXA_PARAMETER_WIDGET(QList<WEXA_OBJECT*>* objects, WEXA_PROPERTY* edited, KRN_DATA_MNEMONICS* mnemonics,
                        WEXA_LOCK_MODE lock, bool power_up, WEXA_OBJECT_PROPERTIES_DLG* dialog);

  // Rebuilds the rows from the edited set.
  void refresh();
  void fill_parameter_list();
  // Shows each row's value in source (all rows, or only the selected ones; only the
  // runtime-configurable ones, or all), giving it back to the edited set.
  void show_settings(const WEXA_PROPERTY& source, bool selected_only, bool configurable_only);
  void get_row_configurability(int row, bool* configurable, bool* shared) const;
  QString get_configurable_text(int row) const;
  void set_row_configurable(int row, bool allow);
  void set_parameter_text(int row, const QString& text);
  void reset_parameter(int row, QString* text, const WEXA_PROPERTY& source);
  // The property a row edits (an integer id, or WEXA_TEXT_PARAMETER_BASE + a text id).
  int get_row_parameter(int row) const;
  // The rows of the selection that the view added, the view's whole selection.
  void on_selection(const QItemSelection& added);
  // A row whose last typed number was out of its bounds: its parameter, or -1.
  int get_refused_parameter() const;

  WEXA_PARAMETER_SETTING_VIEW* get_view() const { return m_view; }
  QLabel* get_name_label() const { return m_name_label; }
  QComboBox* get_setting_combo() const { return m_setting_combo; }
  QCheckBox* get_configurable_check() const { return m_configurable_check; }
  QTextEdit* get_description() const { return m_description; }
  QPushButton* get_reset_button() const { return m_reset_button; }
  QPushButton* get_reset_all_button() const { return m_reset_all_button; }

public Q_SLOTS:
  void on_setting_combo_changed(int index);
  void on_setting_combo_edit_text_changed(const QString& text);
  void on_reset_button();
  void on_reset_all_button();
  void on_parameter_configurable_check(int state);

private:
  int first_selected_row() const;
  void set_row_text(int row, const QString& text);
  // The mnemonic table the edited bus value names, in the bank of the view.
  QString table_name() const;
  void clear_selection_controls(const QString& name);
  void reset_rows(bool all);

  QLabel* m_name_label;
  QComboBox* m_setting_combo;
  QCheckBox* m_configurable_check;
  QTextEdit* m_description;
  QPushButton* m_reset_button;
  QPushButton* m_reset_all_button;
  WEXA_PARAMETER_SETTING_VIEW* m_view;
  bool m_power_up;
  WEXA_LOCK_MODE m_lock;
  QList<WEXA_OBJECT*>* m_objects;
  WEXA_PROPERTY* m_edited;
  KRN_DATA_MNEMONICS* m_mnemonics;
  bool m_initialized = false;
  WEXA_OBJECT_PROPERTIES_DLG* m_dialog;
  QSet<int> m_refused;
};

class WEXA_OBJECT_PROPERTIES_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  WEXA_OBJECT_PROPERTIES_DLG(WEXA_OBJECT_WIDGET* canvas, QList<WEXA_OBJECT*>* objects, KRN_DATA_MNEMONICS* mnemonics,
                             int preset_type, bool new_object, WEXA_LOCK_MODE lock, bool power_up);

  // Copies the edited set into every selected object of the list.
  void apply_to_selection();

  WEXA_PROPERTY& get_edited() { return m_edited; }
  WEXA_GENERAL_WIDGET* get_general() const { return m_general; }
  WEXA_PARAMETER_WIDGET* get_parameters() const { return m_parameters; }
  QTabWidget* get_tabs() const { return m_tabs; }
  QDialogButtonBox* get_buttons() const { return m_buttons; }
  bool is_new_object() const { return m_new_object; }

public Q_SLOTS:
  // A number out of its bounds keeps the dialog open with a message; otherwise the
  // edited set goes into the selected objects.
  void accept() override;
  void on_tab_change(int index);

private:
  QDialogButtonBox* m_buttons;
  QTabWidget* m_tabs;
  bool m_new_object;
  WEXA_PROPERTY m_edited;
  QList<WEXA_OBJECT*>* m_objects;
  WEXA_GENERAL_WIDGET* m_general;
  WEXA_PARAMETER_WIDGET* m_parameters;
};
