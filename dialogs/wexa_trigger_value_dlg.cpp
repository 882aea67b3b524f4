/*
 * Reads a bus value typed in one of seven radixes and turns it into binary text, with WEXA_NUMBER
 * doing each conversion. Both constructors run create_controls, which sets up the mode and selects
 * the radix; after that radix_combo_changed keeps m_radix, the validator and the field's text in
 * step. OK and the find buttons go through read_binary, which refuses a value that does not fit
 * m_width. On success accept leaves the binary text in the field and closes, while find emits a
 * signal and leaves the dialog open.
 */
#include "dialogs/wexa_trigger_value_dlg.h"

#include "core/wexa_msgs.h"
#include "core/wexa_number.h"

#include <kernov/krn_types.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace
{

struct RADIX_ENTRY
{
  const char* m_text;
  int m_radix;
  const char* m_characters;
  bool m_x_in_find_mode;  // find mode also takes X for a digit of any value
};

// The order is the combo's order, so a combo index is also an index here. is_signed_entry names
// rows 2 and 3 by number and ENTRY_COUNT repeats the row count; both must follow any change of the
// rows.
const RADIX_ENTRY ENTRIES[] = {
    {"Hexadecimal", 5, "0123456789ABCDEFabcdef", true},
    {"Unsigned Decimal", 4, "0123456789", false},
    {"Signed Decimal in Two's Complement", 2, "-0123456789", false},
    {"Signed Decimal in Sign Magnitude", 3, "-0123456789", false},
    {"Octal", 6, "01234567", true},
    {"Binary", 1, "01XLFRHExlfrhe", false},
    {"8-bit ASCII", 7, nullptr, false},  // the printable characters
};
constexpr int ENTRY_COUNT = 7;

// The combo entry of a radix: a mnemonic entry takes unsigned decimal, a
// radix no entry has the first (hexadecimal).
int entry_of_radix(int radix)
{
  if (radix == WEXA_TRIGGER_VALUE_DLG::MNEMONIC_ENTRY_RADIX)
    radix = KRN_GTYPE_UNSIGNED;
  for (int entry = 0; entry < ENTRY_COUNT; ++entry)
    if (ENTRIES[entry].m_radix == radix)
      return entry;
  return 0;
}

bool is_signed_entry(int entry) { return entry == 2 || entry == 3; }

// A value's text as its number reads, to compare two texts of one radix:
// upper case; without the leading digits that add nothing (zeros, and in
// binary, hexadecimal and octal the X of bits past the width, which match
// anything); a decimal zero without its sign.
QString normalized(const QString& text, int radix)
{
  QString t = text.toUpper();
  const bool decimal =
      radix == KRN_GTYPE_UNSIGNED || radix == KRN_GTYPE_SIGNED_TWOS || radix == KRN_GTYPE_SIGNED_MAGNITUDE;
  // The sign is taken off first, since the zeros to drop stand behind it.
  const bool negative = decimal && t.startsWith('-');
  if (negative)
    t.remove(0, 1);
  int lead = 0;
  // Hexadecimal 00x1f becomes 1F and decimal -007 becomes -7. X is kept in decimal, where it is no
  // digit.
  while (lead < t.size() && (t[lead] == '0' || (!decimal && t[lead] == 'X')))
    ++lead;
  t.remove(0, lead);
  // An empty decimal text also reads as 0. In the other radixes a text of zeros alone becomes
  // empty, which works because both sides of a comparison pass through here.
  if (decimal && t.isEmpty())
    return QStringLiteral("0");
  return negative ? '-' + t : t;
}

}  // namespace

WEXA_TRIGGER_VALUE_DLG::WEXA_TRIGGER_VALUE_DLG(QString* binary_value, int width, QWidget* parent, int radix)
    : LMTQ_DIALOG(parent), m_width(width), m_radix(radix), m_mnemonic_mode(radix == MNEMONIC_ENTRY_RADIX),
      m_owner_view(nullptr)
{
  create_controls();
  if (binary_value)
  {
    WEXA_NUMBER number(binary_value);
    // create_controls has already replaced m_radix by the selected entry's code, so mnemonic entry
    // formats as unsigned decimal here and not with its own code 13.
    m_value_edit->setText(QString::fromLatin1(number.to_string(m_radix, m_width, false)));
  }
}

WEXA_TRIGGER_VALUE_DLG::WEXA_TRIGGER_VALUE_DLG(WEXA_VIEW* owner_view, int width, int radix, const QString& value)
    : LMTQ_DIALOG(nullptr), m_width(width), m_radix(radix), m_mnemonic_mode(radix == MNEMONIC_ENTRY_RADIX),
      m_owner_view(owner_view)
{
  // The field exists only after this call, and the radix selection inside it rewrites the field's
  // text, so the value must be set afterwards.
  create_controls();
  m_value_edit->setText(value);
}

WEXA_TRIGGER_VALUE_DLG::~WEXA_TRIGGER_VALUE_DLG() = default;

QString WEXA_TRIGGER_VALUE_DLG::get_value_text() const { return m_value_edit ? m_value_edit->text() : QString(); }

QString WEXA_TRIGGER_VALUE_DLG::get_accepted_characters(int entry, bool find_mode)
{
  // An index outside the table falls back to the hexadecimal row.
  const RADIX_ENTRY& e = ENTRIES[entry >= 0 && entry < ENTRY_COUNT ? entry : 0];
  if (!e.m_characters)
  {
    QString printable;
    for (char c = 0x20; c <= 0x7E; ++c)
      printable += QLatin1Char(c);
    return printable;
  }
  // Binary needs no addition in find mode, as its row already contains X.
  return QString::fromLatin1(e.m_characters) + (find_mode && e.m_x_in_find_mode ? QStringLiteral("Xx") : QString());
}

void WEXA_TRIGGER_VALUE_DLG::create_controls()
{
  // The method is public; a second call ends here, before it could build another layout or connect
  // the signals twice.
  if (m_value_edit)
    return;
  setWindowTitle(tr("Add Entry"));
  m_value_label = new QLabel(tr("Value:"));
  m_value_edit = new QLineEdit;
  // A value longer than the widest bus in any radix could not be converted.
  m_value_edit->setMaxLength(MAX_BUS_WIDTH);
  m_radix_label = new QLabel(tr("Radix:"));
  m_radix_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_radix_combo = new QComboBox;
  for (const RADIX_ENTRY& entry : ENTRIES)
    m_radix_combo->addItem(tr(entry.m_text));
  m_mnemonic_label = new QLabel(tr("Mnemonic:"));
  m_mnemonic_edit = new QLineEdit;
  m_ok_button = new QPushButton(tr("OK"));
  m_ok_button->setFixedWidth(75);
  m_ok_button->setDefault(true);
  m_find_previous_button = new QPushButton(tr("Find &Previous"));
  m_find_previous_button->setFixedWidth(75);
  m_find_previous_button->hide();
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal);

  QGridLayout* grid = new QGridLayout(this);
  grid->addWidget(m_value_label, 0, 0, 1, 2);
  grid->addWidget(m_value_edit, 0, 2, 1, 3);
  grid->addWidget(m_radix_label, 0, 5, 1, 2);
  grid->addWidget(m_radix_combo, 0, 7, 1, 5);
  grid->addWidget(m_mnemonic_label, 1, 0, 1, 2);
  grid->addWidget(m_mnemonic_edit, 1, 2, 1, 3);
  QHBoxLayout* buttons = new QHBoxLayout;
  buttons->addWidget(m_find_previous_button, 2);
  buttons->addWidget(m_ok_button, 2);
  buttons->addWidget(m_button_box);
  grid->addLayout(buttons, 2, 4, 1, 8);
  grid->setColumnStretch(3, 1);

  // The click goes to on_ok_button and not to accept, because in find mode accept would close the
  // dialog instead of searching.
  connect(m_ok_button, &QPushButton::clicked, this, &WEXA_TRIGGER_VALUE_DLG::on_ok_button);
  connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
  connect(m_find_previous_button, &QPushButton::clicked, this,
          &WEXA_TRIGGER_VALUE_DLG::on_find_previous_bus_value_button);

  if (!m_mnemonic_mode)
  {
    setWindowTitle(tr("Insert Value"));
    m_mnemonic_label->hide();
    m_mnemonic_edit->hide();
  }
  const int entry = entry_of_radix(m_radix);
  m_radix_combo->setCurrentIndex(entry);
  // Called directly because filling the combo has already selected entry 0: choosing hexadecimal
  // again would send no signal and leave the field without a validator. The connection follows
  // only afterwards, so the setup runs once.
  radix_combo_changed(entry);
  connect(m_radix_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &WEXA_TRIGGER_VALUE_DLG::radix_combo_changed);
  // Comes last so that its title replaces the one set above for plain value entry.
  if (m_owner_view)
  {
    setWindowTitle(tr("Find Bus Value"));
    m_ok_button->setText(tr("Find &Next"));
    m_find_previous_button->show();
  }
}

void WEXA_TRIGGER_VALUE_DLG::radix_combo_changed(int entry)
{
  // A combo without a selection reports -1.
  if (entry < 0 || entry >= ENTRY_COUNT)
    return;
  const QString text = m_value_edit->text();
  WEXA_NUMBER typed(&text);
  // Read with the old m_radix, which changes only below; the bits are then written in the new
  // radix. At 8 bits, FF in hexadecimal becomes 255 in unsigned decimal. Unlike read_binary, this
  // step does not refuse a value that is too wide.
  const QString binary = QString::fromLatin1(typed.text_to_binary_string(m_radix, m_width, false));

  m_radix = ENTRIES[entry].m_radix;
  // A minus sign only in front; every other radix takes its characters anywhere.
  const QString pattern =
      is_signed_entry(entry)
          ? QStringLiteral("-?[0-9]*")
          : QStringLiteral("[") + QRegularExpression::escape(get_accepted_characters(entry, m_owner_view != nullptr)) +
                QStringLiteral("]*");
  // The validator matches the whole text, so the pattern needs no anchors. The escaping above
  // matters for the ASCII entry, whose set contains the closing bracket, the caret and the minus
  // sign, all with a meaning of their own inside brackets.
  m_value_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), m_value_edit));

  WEXA_NUMBER bits(&binary);
  m_value_edit->setText(QString::fromLatin1(bits.to_string(m_radix, m_width, false)));
}

bool WEXA_TRIGGER_VALUE_DLG::read_binary(QString* binary)
{
  // The result is written to binary before the fit is checked, so callers may use it only when
  // true is returned.
  const QString text = m_value_edit->text();
  WEXA_NUMBER number(&text);
  *binary = QString::fromLatin1(number.text_to_binary_string(m_radix, m_width, false));
  // A mnemonic entry counts the value's binary digits; a value or a search
  // must come back unchanged from the width's bits: 300 is no value of 8
  // bits (it would become 44), -8 is one of 4 bits in two's complement.
  bool fits = true;
  if (m_mnemonic_mode || m_radix == KRN_GTYPE_ASCII)
    fits = number.get_binary_length(m_radix) <= m_width;
  else
  {
    // Turns the bits back into text of the same radix and compares the normalized forms. At 4
    // bits, 0F comes back as F and is taken, while 1F loses its upper digit and is refused.
    WEXA_NUMBER bits(binary);
    fits =
        normalized(text, m_radix) == normalized(QString::fromLatin1(bits.to_string(m_radix, m_width, false)), m_radix);
  }
  if (!fits)
  {
    wexa_show(wexa_msg_o_conversion_over_bounds(m_width), this);
    return false;
  }
  return true;
}

void WEXA_TRIGGER_VALUE_DLG::on_ok_button()
{
  if (m_owner_view)
  {
    find(true);
    return;
  }
  accept();
}

void WEXA_TRIGGER_VALUE_DLG::accept()
{
  if (m_owner_view)
  {
    LMTQ_DIALOG::accept();
    return;
  }
  QString binary;
  if (!read_binary(&binary))
    return;
  // Reached only after the fit check, so a value that is too wide is reported before a missing
  // symbol. In value mode an empty field is not refused here.
  if (m_mnemonic_mode && m_value_edit->text().isEmpty())
  {
    wexa_show(wexa_msg_o_no_value(), this);
    return;
  }
  if (m_mnemonic_mode && m_mnemonic_edit->text().isEmpty())
  {
    wexa_show(wexa_msg_o_no_mnemonic_name(), this);
    return;
  }
  // The field is overwritten only once all checks have passed; a refusal above leaves the typed
  // text for correction. From here on the field holds binary digits, although m_radix still names
  // the chosen radix.
  LMTQ_DIALOG::accept();
  // For the caller to read.
  m_value_edit->setText(binary);
}

void WEXA_TRIGGER_VALUE_DLG::on_find_previous_bus_value_button()
{
  if (m_owner_view)
    find(false);
}

void WEXA_TRIGGER_VALUE_DLG::find(bool forward)
{
  QString binary;
  if (!read_binary(&binary))
    return;
  // Keeps the typed text and not the binary form, so it can be handed to the find constructor
  // again with the same radix. A refused value leaves the previous one in place.
  m_last_searched_value = m_value_edit->text();
  Q_EMIT find_bus_value_requested(binary, forward);
}
