// The "Mnemonic Table Setup" dialog: edits the document's user mnemonic
// tables on a copy of its own and writes the copy back on OK, as one undo
// step. Tables are added in "Add Table" (WEXA_MNEMONIC_NEW_TABLE_DLG) and
// brought from another setup file in "Import Table"
// (WEXA_MNEMONIC_IMPORT_DLG), both into the copy; entries are added in the
// value dialog's mnemonic-entry mode or typed into the "<<new>>" row of the
// entry view (WEXA_MNEMONIC_TABLE_VIEW), and edited in place.
//
//     WEXA_MNEMONIC_DLG dialog(view, manager);
//     dialog.create_controls();
//     dialog.load_tables();
//     dialog.exec();
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <QList>
#include <QString>
#include <QTableView>

#include <memory>
#include <vector>

class KRN_DATA_MNEMONICS;
class KRN_DATA_MNEMONICS_TABLE;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class WEXA_MNEMONIC_DLG;
class WEXA_TX_MANAGER;

// One entry of a table of the copy: a pattern of pattern letters as wide as
// its table, and the symbol shown for it.
struct WEXA_MNEMONIC_ENTRY
{
  QString m_pattern;
  QString m_symbol;
  int m_width = 0;
};

// One table of the copy; its entries ascend by pattern (compared character
// code by character code).
struct WEXA_MNEMONIC_SET
{
  QList<WEXA_MNEMONIC_ENTRY> m_entries;
  QString m_name;
  int m_width = 0;

  int get_count() const { return m_entries.size(); }
};

// The entries of the current table, then the row "<<new>>" | "<<new>>":
// a click into the selected cell edits it in place.
class WEXA_MNEMONIC_TABLE_VIEW : public QTableView
{
  Q_OBJECT

public:
  static const char* const NEW_ROW_TEXT;    // "<<new>>"
  static const char* const NO_SYMBOL_TEXT;  // "<enter symbol>"

  explicit WEXA_MNEMONIC_TABLE_VIEW(WEXA_MNEMONIC_DLG* dialog);

  QStandardItemModel* get_model() const { return m_model; }

  // A typed pattern as the table keeps it: upper case, only pattern letters
  // (0 1 H L R F E X), padded on the left with 0 to the width; "X" times
  // the width when it is longer.
  static QString clean_pattern(const QString& typed, int width);

protected Q_SLOTS:
  // In-place editing ends: the edited cell's text goes into the current
  // table (cleaned, for a pattern) and the table is shown again.
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
  WEXA_MNEMONIC_DLG* m_dialog;
  QStandardItemModel* m_model;
};

class WEXA_MNEMONIC_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  WEXA_MNEMONIC_DLG(QWidget* parent, WEXA_TX_MANAGER* manager);
  ~WEXA_MNEMONIC_DLG() override;

  void create_controls();
  // The document's tables into the copy (which is then unmodified); the
  // first one is shown.
  void load_tables();
  // Refills the entry view with the table's entries; no rows without one.
  void show_table_entries(WEXA_MNEMONIC_SET* table);
  // False when a table of exactly that name is in the copy.
  bool add_table(const QString& name, int width);
  bool delete_table(const QString& name);
  // Into its ordered place (before an entry of the same pattern); false
  // without the table or for another width.
  bool insert_entry(WEXA_MNEMONIC_SET* table, const QString& pattern, const QString& symbol, int width);
  // False for a row outside the table.
  bool delete_entry(WEXA_MNEMONIC_SET* table, int row);
  // Moves an entry whose pattern changed to its ordered place; its new row.
  int reorder_entry(WEXA_MNEMONIC_SET* table, int row);
  void clear_tables();

  // A table of the file chosen in Import Table: into the copy, in place of
  // a table of that name or after the others.
  void import_table(const KRN_DATA_MNEMONICS_TABLE& table);

  WEXA_MNEMONIC_SET* find_table(const QString& name) const;
  WEXA_MNEMONIC_SET* get_current_table() const { return m_current; }
  const std::vector<std::unique_ptr<WEXA_MNEMONIC_SET>>& get_tables() const { return m_copy; }
  bool is_modified() const { return m_modified; }
  void set_modified() { m_modified = true; }

  WEXA_MNEMONIC_TABLE_VIEW* get_view() const { return m_view; }
  QComboBox* get_table_combo() const { return m_table_combo; }
  QPushButton* get_add_table_button() const { return m_add_table_button; }
  QPushButton* get_import_button() const { return m_import_button; }
  QPushButton* get_delete_table_button() const { return m_delete_table_button; }
  QPushButton* get_add_entry_button() const { return m_add_entry_button; }
  QPushButton* get_delete_entry_button() const { return m_delete_entry_button; }
  QDialogButtonBox* get_button_box() const { return m_button_box; }

public Q_SLOTS:
  void on_new();
  void on_delete();
  void on_import();
  void on_add_entry();
  void on_delete_entry();
  void on_table_selection_changed(const QString& name);
  void on_view_double_click();
  void accept() override;

private:
  // The copy as the data library keeps tables; an entry it refuses (a
  // symbol or a pattern met before) is left out with a message.
  void build_tables(KRN_DATA_MNEMONICS* tables) const;
  void make_current(const QString& name);
  void update_table_buttons();

  WEXA_TX_MANAGER* m_manager;
  std::vector<std::unique_ptr<WEXA_MNEMONIC_SET>> m_copy;
  WEXA_MNEMONIC_SET* m_current = nullptr;
  bool m_modified = false;

  QComboBox* m_table_combo = nullptr;
  WEXA_MNEMONIC_TABLE_VIEW* m_view = nullptr;
  QPushButton* m_add_table_button = nullptr;
  QPushButton* m_import_button = nullptr;
  QPushButton* m_delete_table_button = nullptr;
  QPushButton* m_add_entry_button = nullptr;
  QPushButton* m_delete_entry_button = nullptr;
  QGroupBox* m_legend = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
};

// "Add Table": a name and a width from 1 to 1024; OK refuses others with a
// message and stays open.
class WEXA_MNEMONIC_NEW_TABLE_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  static constexpr int MAX_WIDTH = 1024;

  explicit WEXA_MNEMONIC_NEW_TABLE_DLG(QWidget* parent);

  QLineEdit* get_name_edit() const { return m_name_edit; }
  QLineEdit* get_width_edit() const { return m_width_edit; }
  QString get_name() const;
  // The width OK accepted (0 before).
  int get_width() const { return m_width; }
  // A width text as a number: decimal digits, with blanks around them;
  // 0 for any other text.
  static int parse_width(const QString& text);

public Q_SLOTS:
  void accept() override;

private:
  QLineEdit* m_name_edit;
  QLineEdit* m_width_edit;
  int m_width = 0;
};
