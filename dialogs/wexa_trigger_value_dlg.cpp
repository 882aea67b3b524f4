#include "dialogs/wexa_trigger_value_dlg.h"

#include "core/wexa_number.h"
#include "view/wexa_view.h"

#include <kernov/krn_types.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const char* const RADIX_NAMES[] = {"Hexadecimal",
                                   "Unsigned Decimal",
                                   "Signed Decimal in Two's Complement",
                                   "Signed Decimal in Sign Magnitude",
                                   "Octal",
                                   "Binary",
                                   "8-bit ASCII"};
const int RADIX_TYPES[] = {KRN_GTYPE_HEX,   KRN_GTYPE_UNSIGNED, KRN_GTYPE_SIGNED_TWOS, KRN_GTYPE_SIGNED_MAGNITUDE,
                           KRN_GTYPE_OCTAL, KRN_GTYPE_BINARY,   KRN_GTYPE_ASCII};
const int RADIX_COUNT = 7;

}  // namespace

int WEXA_TRIGGER_VALUE_DLG::get_radix_of_index(int index)
{
  return index >= 0 && index < RADIX_COUNT ? RADIX_TYPES[index] : KRN_GTYPE_HEX;
}

int WEXA_TRIGGER_VALUE_DLG::get_index_of_radix(int radix)
{
  for (int i = 0; i < RADIX_COUNT; ++i)
  {
    if (RADIX_TYPES[i] == radix)
      return i;
  }
  return 0;
}

WEXA_TRIGGER_VALUE_DLG::WEXA_TRIGGER_VALUE_DLG(WEXA_VIEW* owner, int width, int radix, const QString& value)
    : LMTQ_DIALOG(owner), m_owner(owner), m_width(width), m_value(new QLineEdit(this)), m_radix(new QComboBox(this))
{
  setWindowTitle(QStringLiteral("Find Bus Value"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  for (const char* name : RADIX_NAMES)
    m_radix->addItem(QString::fromLatin1(name));
  m_radix->setCurrentIndex(get_index_of_radix(radix));
  // A typed value never holds more characters than a value can.
  m_value->setMaxLength(MAX_BUS_WIDTH);
  m_value->setText(value);
  form->addRow(QStringLiteral("Value:"), m_value);
  form->addRow(QStringLiteral("Radix:"), m_radix);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* next = buttons->addButton(QStringLiteral("Find &Next"), QDialogButtonBox::ActionRole);
  QPushButton* previous = buttons->addButton(QStringLiteral("Find &Previous"), QDialogButtonBox::ActionRole);
  layout->addWidget(buttons);
  connect(next, &QPushButton::clicked, this, [this] { find(true); });
  connect(previous, &QPushButton::clicked, this, [this] { find(false); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

WEXA_TRIGGER_VALUE_DLG::~WEXA_TRIGGER_VALUE_DLG() = default;

QString WEXA_TRIGGER_VALUE_DLG::get_value_text() const { return m_value->text(); }

int WEXA_TRIGGER_VALUE_DLG::get_radix() const { return get_radix_of_index(m_radix->currentIndex()); }

QString WEXA_TRIGGER_VALUE_DLG::get_binary_value() const
{
  const QString text = m_value->text();
  return QString::fromLatin1(WEXA_NUMBER(&text).text_to_binary_string(get_radix(), m_width, false));
}

void WEXA_TRIGGER_VALUE_DLG::find(bool forward)
{
  if (m_owner)
    m_owner->find_bus_value(get_binary_value(), forward);
}
