// The value dialog in its "Find Bus Value" form: a value typed in one of
// the bus formats; Find Next and Find Previous convert it to a binary text
// of the bus width and have the owning view search for it.
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <QString>

class QComboBox;
class QLineEdit;
class WEXA_VIEW;

class WEXA_TRIGGER_VALUE_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // The radix is a bus display type (KRN_DATA_GROUP_DISPLAY_TYPE).
  WEXA_TRIGGER_VALUE_DLG(WEXA_VIEW* owner, int width, int radix, const QString& value);
  ~WEXA_TRIGGER_VALUE_DLG() override;

  // The radix list: "Hexadecimal", "Unsigned Decimal", "Signed Decimal in
  // Two's Complement", "Signed Decimal in Sign Magnitude", "Octal",
  // "Binary", "8-bit ASCII", and the display type of each.
  static int get_radix_of_index(int index);
  static int get_index_of_radix(int radix);

  QString get_value_text() const;
  int get_radix() const;
  // The typed value as binary text of the bus width, the most significant first.
  QString get_binary_value() const;
  // The buttons' work.
  void find(bool forward);

  QLineEdit* get_value_edit() const { return m_value; }
  QComboBox* get_radix_combo() const { return m_radix; }

private:
  WEXA_VIEW* m_owner;
  int m_width;
  QLineEdit* m_value;
  QComboBox* m_radix;
};
