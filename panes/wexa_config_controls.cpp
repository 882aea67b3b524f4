#include "panes/wexa_config_controls.h"

#include "base/wexa_internal_error.h"

#include <QSignalBlocker>
#include <QString>

namespace
{

const char* const INPUT_PORT_TEXT = "Input port";
const char* const CONTINUOUS_TEXT = "Continuous";
// The last index of the sample depth list: 32 << 12 = 128 K samples.
const int LAST_DEPTH_INDEX = 12;

// A count as the segment items write it: decimal, or thousands with " K".
QString count_text(int value)
{
  return value >= 1024 ? QString::number(value / 1024) + QStringLiteral(" K") : QString::number(value);
}

}  // namespace

// ---------------------------------------------------------------- line edit

WEXA_LINE_EDIT::WEXA_LINE_EDIT() : QLineEdit(nullptr)
{
  connect(this, &QLineEdit::editingFinished, this, &WEXA_LINE_EDIT::on_editing_finished);
}

void WEXA_LINE_EDIT::on_editing_finished() { Q_EMIT editing_finished(text()); }

// ---------------------------------------------------------------- sample depth

WEXA_SAMPLE_DEPTH_COMBO_BOX::WEXA_SAMPLE_DEPTH_COMBO_BOX() : QComboBox(nullptr)
{
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &WEXA_SAMPLE_DEPTH_COMBO_BOX::current_index_changed);
}

void WEXA_SAMPLE_DEPTH_COMBO_BOX::current_index_changed(int index)
{
  // Unchecking "Segmented:" enables the storage qualifier type again, so
  // that comes first: depth "0" then leaves it disabled with the others.
  if (index == 0)
    Q_EMIT zero_sample_depth_selected(false);
  Q_EMIT sample_depth_selected(index > 0);
}

// ---------------------------------------------------------------- storage qualifier

WEXA_STORAGE_COMBO_BOX::WEXA_STORAGE_COMBO_BOX() : QComboBox(nullptr)
{
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int index) { current_index_changed(itemText(index)); });
}

void WEXA_STORAGE_COMBO_BOX::current_index_changed(const QString& text)
{
  Q_EMIT input_port_selected(text == QLatin1String(INPUT_PORT_TEXT));
  Q_EMIT storage_qualifier_selected(text != QLatin1String(CONTINUOUS_TEXT));
}

// ---------------------------------------------------------------- segments

const char* const WEXA_SEGMENT_COMBO_BOX::NO_SEGMENTS_TEXT = "0 segments";

WEXA_SEGMENT_COMBO_BOX::WEXA_SEGMENT_COMBO_BOX() : QComboBox(nullptr) {}

void WEXA_SEGMENT_COMBO_BOX::sample_depth_changed(int index)
{
  // The new list is no choice of the user's: its first item becoming
  // current must not reach the setup as a number of segments.
  const QSignalBlocker blocker(this);
  clear();
  if (index <= 0)
  {
    addItem(QString::fromLatin1(NO_SEGMENTS_TEXT));
    setEnabled(false);
    return;
  }
  if (index > LAST_DEPTH_INDEX)
    WEXA_INTERNAL_ERROR("index <= 12");
  const int depth = 32 << index;
  for (int segments = 2; segments <= depth; segments *= 2)
  {
    const int size = depth / segments;
    addItem(count_text(segments) + QStringLiteral("  ") + count_text(size) + QStringLiteral(" sample segments"));
  }
}
