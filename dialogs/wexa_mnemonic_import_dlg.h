// "Import Table": picks tables of another setup file and brings them into
// the copy of the Mnemonic Table Setup dialog (WEXA_MNEMONIC_DLG), which
// writes them to the document with its own OK. A table of a name the copy
// has replaces it after an overwrite question.
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <QString>

class KRN_DATA_SESSION;
class LMTQ_LINE_EDIT_BROWSE_BUTTON;
class QDialogButtonBox;
class QListWidget;
class QPushButton;
class WEXA_MNEMONIC_DLG;

class WEXA_MNEMONIC_IMPORT_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // Opens the setup file at path (its full path, in any folder); a file that
  // cannot be read is said so, and the lists stay empty.
  WEXA_MNEMONIC_IMPORT_DLG(WEXA_MNEMONIC_DLG* target, const QString& path, QWidget* parent);
  // Closes the session of the file read.
  ~WEXA_MNEMONIC_IMPORT_DLG() override;

  // The file read now; empty when none could be.
  const QString& get_path() const { return m_path; }
  LMTQ_LINE_EDIT_BROWSE_BUTTON* get_file_field() const { return m_file_field; }
  QListWidget* get_available_list() const { return m_available; }
  QListWidget* get_selected_list() const { return m_selected; }
  QDialogButtonBox* get_button_box() const { return m_button_box; }

public Q_SLOTS:
  // Another file was chosen in the file field.
  void selected_file_change();
  void on_select();
  void on_select_all();
  void on_unselect();
  void on_unselect_all();
  void accept() override;

private:
  void create_controls();
  // Opens the file's session in place of the one open; false when it
  // cannot be read.
  bool open_source(const QString& path);
  void close_source();
  void fill_lists();

  WEXA_MNEMONIC_DLG* m_target;
  KRN_DATA_SESSION* m_source = nullptr;
  QString m_path;

  LMTQ_LINE_EDIT_BROWSE_BUTTON* m_file_field = nullptr;
  QListWidget* m_available = nullptr;
  QListWidget* m_selected = nullptr;
  QPushButton* m_select_button = nullptr;
  QPushButton* m_select_all_button = nullptr;
  QPushButton* m_unselect_button = nullptr;
  QPushButton* m_unselect_all_button = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
};
