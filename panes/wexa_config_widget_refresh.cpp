// The refresh of the signal configuration pane: the document's values
// written into the controls, which controls are editable under the lock
// mode, the power-up view, an acquisition and the device's capabilities, and
// the power-up tint of the controls that stay editable in the power-up view.
//
// A value read from a file that no item shows (a sample depth between the
// listed ones, a trigger position, event index or segment count past the
// list) shows as the nearest item; the refresh writes nothing back, so the
// setup keeps its value until the user chooses another.
#include "panes/wexa_config_widget.h"

#include "core/wexa_tx_manager.h"
#include "panes/wexa_config_controls.h"
#include "widgets/wexa_edit_permissions.h"
#include "widgets/wexa_palettes.h"
#include "widgets/wexa_pane_layout.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace
{

// The view's device capability flags that the pane reads.
const int FIXED_MEMORY_TYPE_FLAG = 1;
const int SMALL_MEMORY_TYPES_ONLY_FLAG = 2;
const int NO_PROCESSOR_INTERFACE_FLAG = 3;
// The host colour of a post-fitting clock name, and the icon of an instance.
const int POST_FITTING_COLOR = 303;
const int INSTANCE_ICON = 163;
const char* const AUTO_RAM_TEXT = "Auto";
// The largest sample depth the list offers: item 12, "128 K".
const int LAST_DEPTH_INDEX = 12;

int text_index(const QComboBox* combo, const QString& text)
{
  return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Makes the item of that text current; false (nothing changed) when none has it.
bool select_text(QComboBox* combo, const QString& text)
{
  const int index = text_index(combo, text);
  if (index >= 0)
    combo->setCurrentIndex(index);
  return index >= 0;
}

// The item of an ordered list nearest to a value that none shows: the last
// item whose value is not above it, the first item below them all.
template <class VALUE_OF>
void select_nearest(QComboBox* combo, long long value, VALUE_OF value_of)
{
  int index = 0;
  for (int i = 0; i < combo->count(); ++i)
    if (value_of(i) <= value)
      index = i;
  combo->setCurrentIndex(index);
}

// The count of a segment item or text: "4  32 sample segments" is 4, "2 K ..." 2048.
long long segment_count(const QString& text)
{
  const QStringList parts = text.split(QLatin1Char(' '));
  const long long count = parts.value(0).toLongLong();
  return parts.value(1).startsWith(QLatin1Char('K')) ? count * 1024 : count;
}

void set_text(QLineEdit* edit, const QString& text)
{
  // An equal text is left alone, so that the cursor of a field being typed
  // into stays where it is.
  if (edit->text() != text)
    edit->setText(text);
}

// Selects the name; a name that none of the items has shows as the combo's
// read-only edit text with no item current.
void select_instance(QComboBox* combo, const QString& name)
{
  const int index = text_index(combo, name);
  if (index >= 0)
  {
    combo->setEditable(false);
    combo->setCurrentIndex(index);
    return;
  }
  combo->setCurrentIndex(-1);
  combo->setEditable(true);
  combo->lineEdit()->setReadOnly(true);
  combo->setEditText(name);
}

}  // namespace

void WEXA_CONFIG_WIDGET::set_lock_enabled_if(const QAbstractButton* chosen, QWidget* widget)
{
  if (chosen->isChecked())
    set_lock_enabled(widget, true);
  else
    widget->setEnabled(false);
}

bool WEXA_CONFIG_WIDGET::has_device_flag(int flag) const { return m_layout->get_device_flag(flag); }

int WEXA_CONFIG_WIDGET::shown_entry() const
{
  const int current = m_tx_manager->get_current_instance_index();
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  // The power-up view of the pane's instance is shown on the same page; the
  // edits of the controls go to it, so the pane shows its values.
  if (session && current == m_instance + 1 && session->is_power_up_view(current))
    return current;
  return m_instance;
}

void WEXA_CONFIG_WIDGET::set_lock_enabled(QWidget* widget, bool restricted)
{
  // The node table's rules: the setup of a running acquisition also stays
  // as it was started.
  const WEXA_EDIT_STATE state = WEXA_EDIT_PERMISSIONS::get_state(m_tx_manager);
  const bool enabled = restricted ? WEXA_EDIT_PERMISSIONS::is_setup_change_allowed(state)
                                  : WEXA_EDIT_PERMISSIONS::is_trigger_change_allowed(state);
  // A group box keeps its children's own states.
  if (qobject_cast<QGroupBox*>(widget))
    widget->setAttribute(Qt::WA_Disabled, !enabled);
  else
    widget->setEnabled(enabled);
  widget->update();
}

void WEXA_CONFIG_WIDGET::on_update(QObject*, int hint)
{
  const unsigned bits = static_cast<unsigned>(hint);
  if (!(bits & WEXA_UPDATE_CONFIG) || !(bits & (WEXA_UPDATE_VALUES | WEXA_UPDATE_LOCKED)))
    return;
  // A pane of an instance the document no longer has (the layout replaces
  // it soon) shows nothing new.
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  if (!session || !session->get_instance_at(m_instance))
    return;
  // The signals the filling raises are not written back.
  WEXA_UPDATING_SCOPE updating;
  const int entry = shown_entry();
  refresh_clock_and_samples(entry);
  refresh_storage_qualifier(entry);
  refresh_trigger(entry);
  refresh_trigger_in(entry);
  refresh_trigger_out(entry);
  refresh_power_up_tint();
}

void WEXA_CONFIG_WIDGET::refresh_clock_and_samples(int entry)
{
  QString text;
  if (m_tx_manager->get_clock(&text, entry))
  {
    set_lock_enabled(m_clock_edit, true);
    set_lock_enabled(m_clock_browse_button, true);
    set_text(m_clock_edit, text);
    if (m_tx_manager->is_clock_invalid())
      m_clock_edit->setPalette(wexa_red_text_palette());
    else if (m_tx_manager->is_clock_post_fitting())
      m_clock_edit->setPalette(wexa_create_solid_palette(QPalette::Text, LMTQ_COLOR(POST_FITTING_COLOR).get_color()));
    else
      m_clock_edit->setPalette(QApplication::palette());
  }

  if (m_tx_manager->get_sample_depth(&text, entry))
  {
    set_lock_enabled(m_sample_depth_combo, true);
    if (!select_text(m_sample_depth_combo, text))
    {
      // The largest depth not above the setup's, and at least the smallest
      // one: "0" stands for no samples.
      int depth = 0;
      m_tx_manager->get_sample_depth(&depth, entry);
      int index = 1;
      for (int i = 1; i <= LAST_DEPTH_INDEX; ++i)
        if ((32LL << i) <= depth)
          index = i;
      m_sample_depth_combo->setCurrentIndex(index);
    }
  }

  // The memory block type follows the depth only where the device offers a choice.
  disconnect(m_sample_depth_combo, &WEXA_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_ram_type_combo,
             &QWidget::setEnabled);
  if (has_device_flag(FIXED_MEMORY_TYPE_FLAG))
  {
    m_ram_type_combo->setEnabled(false);
    select_text(m_ram_type_combo, QString::fromLatin1(AUTO_RAM_TEXT));
  }
  else
  {
    if (!m_tx_manager->is_zero_sample_depth())
      set_lock_enabled(m_ram_type_combo, true);
    QStringList types{QStringLiteral("Auto"), QStringLiteral("Pebblo/LUTRAM"), QStringLiteral("Brixo/Brixa")};
    if (!has_device_flag(SMALL_MEMORY_TYPES_ONLY_FLAG))
      types << QStringLiteral("Grando/Grandu");
    set_combo_items(m_ram_type_combo, types, QIcon());
    if (m_tx_manager->get_ram_type(&text, entry))
      select_text(m_ram_type_combo, text);
    connect(m_sample_depth_combo, &WEXA_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_ram_type_combo,
            &QWidget::setEnabled);
  }
  m_segmented_check->setChecked(m_tx_manager->is_segmented_acquisition_enabled(entry));
}

void WEXA_CONFIG_WIDGET::refresh_storage_qualifier(int entry)
{
  QString text;
  if (m_tx_manager->get_storage_qualifier_type(&text, entry))
    select_text(m_storage_type_combo, text);
  bool post_fitting = false;
  if (!m_tx_manager->is_empty() && m_tx_manager->get_storage_qualifier_input_port(&text, &post_fitting, entry))
    set_text(m_sq_input_port_edit, text);
  m_data_discontinuities_check->setChecked(m_tx_manager->is_record_data_discontinuities_enabled(entry));
  m_disable_sq_check->setChecked(m_tx_manager->is_disable_storage_qualifier_enabled(entry));

  if (m_sample_depth_combo->currentIndex() == 0)
    return;
  set_lock_enabled(m_segmented_check, true);
  set_lock_enabled(m_trigger_position_combo, false);
  if (m_segmented_check->isChecked())
  {
    set_lock_enabled(m_segment_combo, true);
    if (m_tx_manager->get_number_of_segments(&text, entry))
    {
      const int index = m_segment_combo->findText(text, Qt::MatchStartsWith);
      if (index >= 0)
        m_segment_combo->setCurrentIndex(index);
      else
        select_nearest(m_segment_combo, segment_count(text),
                       [this](int i) { return segment_count(m_segment_combo->itemText(i)); });
    }
    return;
  }
  set_lock_enabled(m_storage_type_combo, true);
  const QString type = m_storage_type_combo->currentText();
  if (type == QLatin1String("Input port"))
  {
    set_lock_enabled(m_sq_input_port_edit, true);
    set_lock_enabled(m_sq_input_port_browse_button, true);
  }
  if (type != QLatin1String("Continuous"))
  {
    set_lock_enabled(m_data_discontinuities_check, true);
    set_lock_enabled(m_disable_sq_check, false);
  }
}

void WEXA_CONFIG_WIDGET::refresh_trigger(int entry)
{
  QString text;
  if (m_tx_manager->get_trigger_flow_control(&text, entry))
  {
    set_lock_enabled(m_trigger_flow_combo, true);
    select_text(m_trigger_flow_combo, text);
  }
  if (m_tx_manager->get_trigger_position(&text, entry) && !select_text(m_trigger_position_combo, text))
    select_nearest(m_trigger_position_combo, WEXA_TX_MANAGER::convert_to_trigger_position_type(text),
                   [](int i) { return static_cast<long long>(i); });
  if (m_tx_manager->get_trigger_level(&text, entry))
  {
    set_lock_enabled(m_trigger_conditions_combo, true);
    if (!select_text(m_trigger_conditions_combo, text))
      select_nearest(m_trigger_conditions_combo, text.toLongLong(), [](int i) { return i + 1LL; });
  }
}

void WEXA_CONFIG_WIDGET::refresh_trigger_in(int entry)
{
  const bool has_instance = !m_tx_manager->is_empty();
  KRN_TX_TRIGGER_IN_INTERFACE* in = has_instance ? m_tx_manager->get_trigger_in(entry) : nullptr;
  const bool no_processor_interface = has_device_flag(NO_PROCESSOR_INTERFACE_FLAG);
  if (in)
  {
    // A source kind that no button stands for (a damaged file) checks none.
    if (QAbstractButton* source = m_trigger_in_source_group->button(in->get_source()))
      source->setChecked(true);
    else if (QAbstractButton* checked = m_trigger_in_source_group->checkedButton())
    {
      m_trigger_in_source_group->setExclusive(false);
      checked->setChecked(false);
      m_trigger_in_source_group->setExclusive(true);
    }
  }
  if (in && in->is_enabled())
  {
    m_trigger_in_group->setEnabled(true);
    m_trigger_in_group->setChecked(true);
    for (QWidget* radio : {m_trigger_in_pin_radio, m_trigger_in_node_radio, m_trigger_in_instance_radio})
      set_lock_enabled(radio, true);
    set_lock_enabled_if(m_trigger_in_pin_radio, m_trigger_in_pin_edit);
    set_lock_enabled_if(m_trigger_in_node_radio, m_trigger_in_node_edit);
    set_lock_enabled_if(m_trigger_in_node_radio, m_trigger_in_node_browse_button);
    set_lock_enabled_if(m_trigger_in_instance_radio, m_trigger_in_instance_combo);
    if (no_processor_interface)
      m_trigger_in_hnl_radio->setEnabled(false);
    else
      set_lock_enabled(m_trigger_in_hnl_radio, true);
    set_lock_enabled(m_trigger_in_pattern_combo, false);
  }
  else
    m_trigger_in_group->setChecked(false);
  set_lock_enabled(m_trigger_in_group, true);
  if (!in)
    return;
  set_text(m_trigger_in_pin_edit, QString::fromUtf8(in->get_pin_name()));
  set_text(m_trigger_in_node_edit, QString::fromUtf8(in->get_node_name()));
  set_combo_items(m_trigger_in_instance_combo, m_tx_manager->get_trigger_instance_list(m_instance),
                  lmtq_get_icon(INSTANCE_ICON));
  if (m_trigger_in_instance_combo->count() == 0)
  {
    m_trigger_in_instance_radio->setEnabled(false);
    m_trigger_in_instance_combo->setEnabled(false);
  }
  select_instance(m_trigger_in_instance_combo, QString::fromUtf8(in->get_source_instance()));
  // A condition that no item names (a damaged file) shows no item.
  const QString pattern = WEXA_TX_MANAGER::convert_to_trigger_condition_str(in->get_condition());
  if (!select_text(m_trigger_in_pattern_combo, pattern))
    m_trigger_in_pattern_combo->setCurrentIndex(-1);
}

void WEXA_CONFIG_WIDGET::refresh_trigger_out(int entry)
{
  const bool has_instance = !m_tx_manager->is_empty();
  KRN_TX_TRIGGER_OUT_INTERFACE* out = has_instance ? m_tx_manager->get_trigger_out(entry) : nullptr;
  const bool no_processor_interface = has_device_flag(NO_PROCESSOR_INTERFACE_FLAG);
  m_trigger_out_pin_check->setChecked(out && out->is_target_selected(KRN_TIO_PIN));
  m_trigger_out_instance_check->setChecked(out && out->is_target_selected(KRN_TIO_INSTANCE));
  m_trigger_out_hnl_trigger_in_check->setChecked(out && out->is_target_selected(KRN_TIO_HNL_TRIGGER_IN));
  m_trigger_out_hnl_event_check->setChecked(out && out->is_target_selected(KRN_TIO_HNL_EVENT_INDEX));
  if (out && out->is_enabled())
  {
    m_trigger_out_group->setEnabled(true);
    m_trigger_out_group->setChecked(true);
    set_lock_enabled(m_trigger_out_pin_check, true);
    set_lock_enabled(m_trigger_out_instance_check, true);
    set_lock_enabled_if(m_trigger_out_pin_check, m_trigger_out_pin_edit);
    set_lock_enabled_if(m_trigger_out_instance_check, m_trigger_out_instance_combo);
    if (no_processor_interface)
    {
      m_trigger_out_hnl_trigger_in_check->setEnabled(false);
      m_trigger_out_hnl_event_check->setEnabled(false);
      m_trigger_out_hnl_event_combo->setEnabled(false);
    }
    else
    {
      set_lock_enabled(m_trigger_out_hnl_trigger_in_check, true);
      set_lock_enabled(m_trigger_out_hnl_event_check, true);
      set_lock_enabled_if(m_trigger_out_hnl_event_check, m_trigger_out_hnl_event_combo);
    }
    set_lock_enabled(m_trigger_out_level_combo, false);
  }
  else
    m_trigger_out_group->setChecked(false);
  set_lock_enabled(m_trigger_out_group, true);
  if (out)
  {
    set_text(m_trigger_out_pin_edit, QString::fromUtf8(out->get_pin_name()));
    set_combo_items(m_trigger_out_instance_combo, m_tx_manager->get_trigger_instance_list(m_instance),
                    lmtq_get_icon(INSTANCE_ICON));
    if (m_trigger_out_instance_combo->count() == 0)
    {
      m_trigger_out_instance_check->setEnabled(false);
      m_trigger_out_instance_combo->setEnabled(false);
    }
    select_instance(m_trigger_out_instance_combo, QString::fromUtf8(out->get_target_instance()));
  }
  QString text;
  m_trigger_out_instance_combo->setToolTip(
      out && m_tx_manager->get_trigger_out_instance_tooltip(&text, entry) ? text : QString());
  if (m_tx_manager->get_trigger_out_hnl_event_index(&text, entry) && !select_text(m_trigger_out_hnl_event_combo, text))
    select_nearest(m_trigger_out_hnl_event_combo, text.toLongLong(), [](int i) { return static_cast<long long>(i); });
  if (out)
  {
    const QString level = WEXA_TX_MANAGER::convert_to_trigger_condition_str(out->get_level());
    if (!select_text(m_trigger_out_level_combo, level))
      m_trigger_out_level_combo->setCurrentIndex(-1);
  }
  if (m_tx_manager->get_trigger_out_latency_delay(&text, entry))
    set_text(m_trigger_out_latency_edit, text);
}

void WEXA_CONFIG_WIDGET::refresh_power_up_tint()
{
  QPalette palette = QApplication::palette();
  QString style_sheet;
  if (!m_tx_manager->is_empty() && m_tx_manager->is_powerup_trigger(m_tx_manager->get_current_instance_index()))
  {
    const QColor color = wexa_highlight_brush().color();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setBrush(group, QPalette::Base, QBrush(color, Qt::SolidPattern));
    style_sheet =
        QStringLiteral("background-color: rgb(%1, %2, %3);").arg(color.red()).arg(color.green()).arg(color.blue());
  }
  if (m_disable_sq_check->isEnabled())
    m_disable_sq_check->setPalette(palette);
  for (QComboBox* combo : {m_trigger_position_combo, m_trigger_in_pattern_combo, m_trigger_out_level_combo})
  {
    if (!combo->isEnabled())
      continue;
    combo->setPalette(palette);
    combo->view()->setStyleSheet(style_sheet);
  }
}
