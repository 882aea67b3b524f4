/*
 * An event filter takes over the painting of a combo that is not editable, shortens the label to
 * its field and puts the full text in the tool tip when it was cut. The tool tip is updated during
 * painting, so the filter remembers the combo's own one and tells its own changes from those made
 * elsewhere.
 */
#include "widgets/wexa_elided_combo.h"

#include <QComboBox>
#include <QEvent>
#include <QVariant>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace
{

// QComboBox fills its style option in a protected member; a pointer to it,
// formed in a class derived from it, reaches it on any combo.
struct COMBO_OPTION : QComboBox
{
  static void fill(const QComboBox* combo, QStyleOptionComboBox* option)
  {
    void (QComboBox::*const init)(QStyleOptionComboBox*) const = &COMBO_OPTION::initStyleOption;
    (combo->*init)(option);
  }
};

class ELIDING_FILTER : public QObject
{
public:
  // The combo is the parent, so the filter is destroyed with it.
  explicit ELIDING_FILTER(QComboBox* combo) : QObject(combo), m_combo(combo), m_own_tool_tip(combo->toolTip()) {}

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched != m_combo)
      return false;
    // setToolTip below sends this event back here at once; the flag keeps the full label text from
    // being stored as the combo's own tool tip.
    if (event->type() == QEvent::ToolTipChange && !m_setting_tool_tip)
      m_own_tool_tip = m_combo->toolTip();
    if (event->type() != QEvent::Paint || m_combo->isEditable())
      return false;
    // As QComboBox paints itself, with the label's text fitted to its field.
    QStylePainter painter(m_combo);
    painter.setPen(m_combo->palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    COMBO_OPTION::fill(m_combo, &option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, m_combo);
    // A 16 pixel icon takes 20, so a field 100 wide leaves 80 for text; the clamp below stops a
    // narrow field from giving a negative width.
    const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    const QString full = option.currentText;
    option.currentText = m_combo->fontMetrics().elidedText(full, Qt::ElideRight, std::max(field.width() - icon, 0));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    const QString tool_tip = option.currentText != full ? full : m_own_tool_tip;
    if (m_combo->toolTip() != tool_tip)
    {
      m_setting_tool_tip = true;
      m_combo->setToolTip(tool_tip);
      m_setting_tool_tip = false;
    }
    // Consumes the paint event; otherwise the combo would draw its unshortened label over this
    // one.
    return true;
  }

private:
  QComboBox* m_combo;
  QString m_own_tool_tip;
  bool m_setting_tool_tip = false;
};

}  // namespace

void wexa_elide_combo_text(QComboBox* combo)
{
  // The property marks the combo, so a repeated call installs no second filter.
  const char* const marked = "wexa_elided_text";
  if (combo == nullptr || combo->property(marked).toBool())
    return;
  combo->setProperty(marked, true);
  combo->installEventFilter(new ELIDING_FILTER(combo));
  combo->update();
}
