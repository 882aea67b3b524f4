// The value entry dialog: a bus value typed in a chosen radix and handed
// back as a binary string of the bus's width, most significant bit first.
//
// Three modes:
//  - value ("Insert Value"): the node table's Insert Value and the flow
//    editor's numbers; OK leaves the binary string in the value field;
//  - mnemonic entry ("Add Entry", built with radix 13): a value and its
//    symbol for a mnemonic table;
//  - find ("Find Bus Value", built with an owner view): Find Next and Find
//    Previous ask for a search of the view's selected bus for the value
//    (find_bus_value_requested, which the view answers) and the dialog
//    stays open until Cancel.
// A value wider than the bus is refused with a message in every mode.
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <QString>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class WEXA_VIEW;

class WEXA_TRIGGER_VALUE_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // The radix code of mnemonic-entry mode.
  static constexpr int MNEMONIC_ENTRY_RADIX = 13;

  // Value or mnemonic-entry mode: builds the controls and shows the binary
  // string (may be null) in the radix. radix is a bus display format 1 to
  // 7, or 0, 8 to 12 (shown in hexadecimal), or 13 (mnemonic entry, shown
  // in unsigned decimal).
  WEXA_TRIGGER_VALUE_DLG(QString* binary_value, int width, QWidget* parent, int radix);
  // Find mode for the owner view's selected bus, the value field showing
  // value (text in the radix, such as the last one searched for).
  WEXA_TRIGGER_VALUE_DLG(WEXA_VIEW* owner_view, int width, int radix, const QString& value = QString());
  ~WEXA_TRIGGER_VALUE_DLG() override;

  // Builds the controls (once), sets the mode and selects the radix.
  void create_controls();

  int get_width() const { return m_width; }
  // The radix in use, 1 to 7.
  int get_radix() const { return m_radix; }
  bool is_mnemonic_mode() const { return m_mnemonic_mode; }
  // Find mode: the value text of the last search.
  const QString& get_last_searched_value() const { return m_last_searched_value; }
  // The value field's text (after an accepted OK: the binary string).
  QString get_value_text() const;

  QLineEdit* get_value_edit() const { return m_value_edit; }
  QLineEdit* get_mnemonic_edit() const { return m_mnemonic_edit; }
  QLabel* get_mnemonic_label() const { return m_mnemonic_label; }
  QComboBox* get_radix_combo() const { return m_radix_combo; }
  QPushButton* get_ok_button() const { return m_ok_button; }
  QPushButton* get_find_previous_button() const { return m_find_previous_button; }
  QDialogButtonBox* get_button_box() const { return m_button_box; }

  // The characters the value field takes in a combo entry (0 to 6), in find
  // mode or not.
  static QString get_accepted_characters(int entry, bool find_mode);

Q_SIGNALS:
  // Find mode: search the owner view's bus for the binary value (width
  // characters, 'X' for a bit of any value), forward or backward.
  void find_bus_value_requested(const QString& binary, bool forward);

public Q_SLOTS:
  // OK: in find mode Find Next; else the checks and conversion of accept.
  void on_ok_button();
  // Value and mnemonic-entry modes: refuses a value that does not fit and
  // an empty value or symbol with a message, else closes with the value
  // field holding the binary string. An OK of the host's test machinery
  // comes here too. Find mode closes.
  void accept() override;
  void radix_combo_changed(int entry);
  void on_find_previous_bus_value_button();

private:
  // The field's value as a binary string of the width; false, after a
  // message, when it does not fit the width.
  bool read_binary(QString* binary);
  void find(bool forward);

  int m_width;
  int m_radix;
  bool m_mnemonic_mode;
  WEXA_VIEW* m_owner_view;
  QString m_last_searched_value;

  QLabel* m_value_label = nullptr;
  QLineEdit* m_value_edit = nullptr;
  QLabel* m_radix_label = nullptr;
  QComboBox* m_radix_combo = nullptr;
  QLabel* m_mnemonic_label = nullptr;
  QLineEdit* m_mnemonic_edit = nullptr;
  QPushButton* m_ok_button = nullptr;
  QPushButton* m_find_previous_button = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
};
