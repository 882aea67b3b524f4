/*
 * Turns Qt's index and toggle signals into typed ones carrying a number, a bool or a configuration
 * option with its state. The combos select their first entry before connecting, so construction
 * emits none of these, while later changes by user or code take the same path.
 */
#include "widgets/wexa_enum.h"

#include <QString>

// ---------------------------------------------------------------- integer range

WEXA_INT_COMBO_BOX::WEXA_INT_COMBO_BOX(int min, int max) : QComboBox(nullptr)
{
  // The wider counter lets the loop end when max is the largest int. With min above max the combo
  // stays empty.
  for (long long n = min; n <= max; ++n)
    addItem(QString::number(n));
  setCurrentIndex(0);
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int index) { on_current_index_changed(itemText(index)); });
}

// In a range of 1 to 4, a count of 3 selects index 2 and emits 3; a count outside the range
// changes nothing.
void WEXA_INT_COMBO_BOX::set_current_count(int count)
{
  const int index = findText(QString::number(count), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0)
    setCurrentIndex(index);
}

void WEXA_INT_COMBO_BOX::on_current_index_changed(const QString& text)
{
  // A text that is no number (the empty text of a cleared combo) counts 0.
  Q_EMIT current_count_changed(text.toInt(nullptr, 10));
}

// ---------------------------------------------------------------- two choices

WEXA_BOOL_COMBO_BOX::WEXA_BOOL_COMBO_BOX(const char* false_text, const char* true_text) : QComboBox(nullptr)
{
  addItem(QString::fromLatin1(false_text));
  addItem(QString::fromLatin1(true_text));
  setCurrentIndex(0);
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &WEXA_BOOL_COMBO_BOX::on_current_index_changed);
}

void WEXA_BOOL_COMBO_BOX::set_current_index(bool value) { setCurrentIndex(value ? 1 : 0); }

// Index -1, as after clearing, reports false.
void WEXA_BOOL_COMBO_BOX::on_current_index_changed(int index) { Q_EMIT current_index_changed(index == 1); }

// ---------------------------------------------------------------- configurable option

WEXA_CONFIG_CHECK_BOX::WEXA_CONFIG_CHECK_BOX(const QString& text, FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option)
    : QCheckBox(text, nullptr), m_option(option)
{
  connect(this, &QAbstractButton::toggled, this, &WEXA_CONFIG_CHECK_BOX::on_toggled);
}

void WEXA_CONFIG_CHECK_BOX::on_toggled(bool on) { Q_EMIT toggled(m_option, on); }
