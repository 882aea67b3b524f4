// What the view does for each update hint, how it takes over the frame's
// shared actions while it has the focus, the host's notification of changed
// project assignments, and the view state it keeps per instance.
#include "view/wexa_view.h"

#include "base/wexa_internal_error.h"

#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>
#include <talsek/tsk_process_state.h>
#include <tirvol/trv_manager.h>
#include <wolmar/dev_family.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

namespace
{

// The page kind (Setup page or not) the previous on_update saw, shared by
// every view of the process.
struct PAGE_MEMORY
{
  bool m_seen = false;
  bool m_setup = false;
};

PAGE_MEMORY& page_memory()
{
  static PAGE_MEMORY* const memory = []
  {
    // Registered once, inside the static's initializer. The callback goes back through
    // page_memory() and assigns a fresh value, so the object keeps its address and the next values
    // update counts as the first again.
    tsk_register_reset("wexa.view.page_kind", [] { page_memory() = PAGE_MEMORY(); });
    return new PAGE_MEMORY;
  }();
  return *memory;
}

const char* const KEY_TIME_BARS = "timebars";
const char* const KEY_ZOOM_LEVEL_NUMERATOR = "zoom level numerator";
const char* const KEY_ZOOM_LEVEL_DENOMINATOR = "zoom level denominator";
const char* const KEY_ZOOM_OFFSET_NUMERATOR = "zoom offset numerator";
const char* const KEY_ZOOM_OFFSET_DENOMINATOR = "zoom offset denominator";

const char* vertical_key(bool setup)
{
  return setup ? "setup vertical scroll position" : "data vertical scroll position";
}

const char* horizontal_key(bool setup)
{
  return setup ? "setup horizontal scroll position" : "data horizontal scroll position";
}

// A slot or signal signature as SLOT() and SIGNAL() write it, without its
// leading method-code character, normalized.
QByteArray normalized_signature(const char* method)
{
  if (method == nullptr || *method == '\0')
    return QByteArray();
  // SLOT() puts a digit in front of the signature: "1on_zoom_in()" becomes "on_zoom_in()". Text
  // without a leading digit is taken whole.
  const char* body = method[0] >= '0' && method[0] <= '9' ? method + 1 : method;
  return QMetaObject::normalizedSignature(body);
}

// Looks the slot up in the receiver's meta-object, inherited slots included. The test comes before
// connecting because Qt prints a warning when a string-based connect names a missing slot.
bool has_slot(QObject* receiver, const char* slot)
{
  return receiver != nullptr && receiver->metaObject()->indexOfSlot(normalized_signature(slot).constData()) >= 0;
}

}  // namespace

bool WEXA_VIEW_NVRQ_HANDLER::nvrq_msg_assignments_changed()
{
  if (m_owner)
    m_owner->update_device_capabilities();
  return false;
}

// ---------------------------------------------------------------- update hints

void WEXA_VIEW::on_update(QObject*, int hint_value)
{
  // Hints are bit flags. One without WEXA_UPDATE_VIEW is ignored, as is every hint while the
  // manager is empty. RESET clears selection, zoom level and bars and takes precedence over
  // VALUES; a hint with neither just invalidates the geometry. NO_REPAINT counts on the VALUES
  // path alone.
  const unsigned int hint = static_cast<unsigned int>(hint_value);
  if ((hint & WEXA_UPDATE_VIEW) == 0 || m_tx_manager->is_empty())
    return;
  invalidate_geometry();
  if (hint & WEXA_UPDATE_RESET)
  {
    m_selection.set_all(false);
    if (m_frame_wnd)
      on_update_edit_menu();
    m_zoom.m_level = WEXA_DOUBLE(1, 1);
    remove_all_time_bars();
    m_lock_mode_combo->setEnabled(false);
  }
  else
  {
    if ((hint & WEXA_UPDATE_VALUES) == 0)
      return;
    if (hint & WEXA_UPDATE_POSITION)
    {
      // Bars and position come back first, because the steps below test the bars and normalize the
      // zoom just restored.
      restore_time_bars();
      restore_position_data();
    }
    if (get_sample_depth() == 0)
      remove_all_time_bars();
    const bool setup = m_tx_manager->is_setup_mode();
    // The first pass just records the page. After that, a switch between Setup and Data clears the
    // row selection.
    PAGE_MEMORY& memory = page_memory();
    if (!memory.m_seen)
    {
      memory.m_seen = true;
      memory.m_setup = setup;
    }
    else if (memory.m_setup != setup)
    {
      select_all_rows(false);
      memory.m_setup = setup;
    }
    const bool acquiring = m_tx_manager->is_instance_acquiring(-1);
    refresh_lock_mode_combo(acquiring);
    refresh_advanced_trigger_combos(acquiring);
    m_tx_manager->update_advanced_trigger_pattern();
    normalize_zoom(false);
    if (m_frame_wnd)
    {
      const bool shown = !setup && !m_time_bars.is_empty();
      m_previous_transition_button->setVisible(shown);
      m_next_transition_button->setVisible(shown);
    }
    if (hint & WEXA_UPDATE_NO_REPAINT)
      return;
  }
  update_layout();
  update();
}

// Hides the combo off the Setup page and otherwise picks its state. Acquiring is tested first, so
// item 1 is not forced on the manager during an acquisition.
void WEXA_VIEW::refresh_lock_mode_combo(bool acquiring)
{
  if (!m_frame_wnd)
    return;
  if (!m_tx_manager->is_setup_mode())
  {
    m_lock_mode_combo->hide();
    return;
  }
  {
    // Refilling can change the current index, which would reach the combo's slots as if the user
    // had chosen a mode. The inner braces end the blocking before the setCurrentIndex() below.
    const QSignalBlocker blocker(m_lock_mode_combo);
    fill_lock_mode_combo();
  }
  if (acquiring)
  {
    m_lock_mode_combo->setEnabled(false);
  }
  else if (m_tx_manager->is_plenwick_generated())
  {
    // Not blocked: the manager takes item 1's lock mode.
    m_lock_mode_combo->setCurrentIndex(1);
    m_lock_mode_combo->setEnabled(false);
  }
  else
  {
    m_lock_mode_combo->setEnabled(true);
  }
  m_lock_mode_combo->show();
}

// Combo 0 belongs to the conditional storage qualifier, 1 and 2 to its start and stop patterns,
// and 3 onwards to the trigger levels, so level 2 is combo 5.
void WEXA_VIEW::refresh_advanced_trigger_combos(bool acquiring)
{
  if (!m_frame_wnd)
    return;
  if (!m_tx_manager->is_setup_mode())
  {
    for (QComboBox* combo : m_advanced_trigger_combo)
      combo->hide();
    return;
  }
  const bool editable = !acquiring && !m_tx_manager->is_powerup_trigger(m_tx_manager->get_current_instance_index()) &&
                        m_tx_manager->get_lock_mode(false) == WEXA_LOCK_MODE_ALL;
  // WEXA_UPDATING may already be set by a caller. It is cleared below just when this call set it,
  // so an outer update keeps its mark.
  const bool set_updating = !WEXA_UPDATING;
  WEXA_UPDATING = true;
  auto show_level = [this, editable](int combo, int level)
  {
    m_advanced_trigger_combo[combo]->setCurrentIndex(m_tx_manager->get_trigger_level_type(level, -1));
    m_advanced_trigger_combo[combo]->setEnabled(editable && m_tx_manager->is_pattern_enabled(level));
    m_advanced_trigger_combo[combo]->show();
  };
  QString type;
  m_tx_manager->get_storage_qualifier_type(&type, -1);
  for (int combo = 0; combo < 3; ++combo)
    m_advanced_trigger_combo[combo]->hide();
  if (type == QLatin1String("Conditional"))
  {
    show_level(0, KRN_PATTERN_CONDITIONAL);
  }
  else if (type == QLatin1String("Start/Stop"))
  {
    show_level(1, KRN_PATTERN_START);
    show_level(2, KRN_PATTERN_STOP);
  }
  int levels = 0;
  m_tx_manager->get_trigger_level(&levels, -1);
  for (int level = 0; level < KRN_MAX_TRIGGER_LEVELS; ++level)
  {
    if (level < levels)
      show_level(3 + level, level);
  }
  if (set_updating)
    WEXA_UPDATING = false;
  // The max() keeps a negative count from indexing before combo 3.
  for (int level = std::max(levels, 0); level < KRN_MAX_TRIGGER_LEVELS; ++level)
    m_advanced_trigger_combo[3 + level]->hide();
}

// ---------------------------------------------------------------- action binding

bool WEXA_VIEW::wexa_connect_if_slot_exists(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
  if (sender == nullptr || !has_slot(receiver, slot))
    return false;
  return static_cast<bool>(QObject::connect(sender, signal, receiver, slot, Qt::AutoConnection));
}

// Connects one shared action, or the whole QActionGroup it belongs to, and leaves it disabled;
// enabling is left to update handlers such as on_update_waveform_menu(). Requires a frame, and a
// group for slots marked m_group.
void WEXA_VIEW::bind_action(const ACTION_SLOT& slot)
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  QAction* action = m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(slot.m_action_id));
  if (!slot.m_group)
  {
    // Kept so that unbind_actions() can cut exactly this connection and leave other receivers of
    // the shared action connected.
    m_action_connections.push_back(slot.m_connect(action));
    action->setEnabled(false);
    return;
  }
  QActionGroup* group = action->actionGroup();
  if (group == nullptr)
    WEXA_INTERNAL_ERROR("group != NULL");
  m_action_connections.push_back(slot.m_connect(group));
  for (QAction* member : group->actions())
    member->setEnabled(false);
}

// Reverses bind_action(): it disables the actions, then drops the stored connections. Without the
// disconnect, this view would still react to the shared actions after losing the focus; without
// the clear(), the list would grow with dead handles at each focus change.
void WEXA_VIEW::unbind_actions()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  for (const ACTION_SLOT& slot : m_action_slots)
  {
    QAction* action = m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(slot.m_action_id));
    if (!slot.m_group)
    {
      action->setEnabled(false);
      continue;
    }
    QActionGroup* group = action->actionGroup();
    if (group == nullptr)
      WEXA_INTERNAL_ERROR("group != NULL");
    for (QAction* member : group->actions())
      member->setEnabled(false);
  }
  for (const QMetaObject::Connection& connection : m_action_connections)
    disconnect(connection);
  m_action_connections.clear();
}

// Takes over the shared actions once. m_actions_bound guards against a second focus-in with no
// release between, as after a menu popup, which would connect the slots twice and run a command
// twice per click.
void WEXA_VIEW::focusInEvent(QFocusEvent* event)
{
  QWidget::focusInEvent(event);
  if (m_actions_bound)
    return;
  m_actions_bound = true;
  for (const ACTION_SLOT& slot : m_action_slots)
    bind_action(slot);
  update();
}

void WEXA_VIEW::focusOutEvent(QFocusEvent* event)
{
  QWidget::focusOutEvent(event);
  // A popup of the view (its context menu) or the frame's menu bar keeps
  // the actions with the view.
  if (QApplication::focusWidget() == this || event->reason() == Qt::MenuBarFocusReason)
    return;
  if (!m_actions_bound)
    return;
  m_actions_bound = false;
  unbind_actions();
  update();
}

// ---------------------------------------------------------------- persisted view state

bool WEXA_VIEW::save_position_data()
{
  // Stores the scroll positions under the current page's keys; the zoom is stored from the Data
  // page alone. A hidden bar is stored as 0 rather than with a leftover value.
  if (m_tx_manager->is_empty())
    return false;
  const bool setup = m_tx_manager->is_setup_mode();
  m_tx_manager->set_int_state(-1, vertical_key(setup), m_vscroll->isHidden() ? 0 : m_vscroll->value());
  m_tx_manager->set_int_state(-1, horizontal_key(setup), m_hscroll->isHidden() ? 0 : m_hscroll->value());
  if (!setup)
  {
    m_tx_manager->set_int_state(-1, KEY_ZOOM_LEVEL_NUMERATOR, m_zoom.m_level.m_numerator);
    m_tx_manager->set_int_state(-1, KEY_ZOOM_LEVEL_DENOMINATOR, m_zoom.m_level.m_denominator);
    m_tx_manager->set_int_state(-1, KEY_ZOOM_OFFSET_NUMERATOR, m_zoom.m_offset.m_numerator);
    m_tx_manager->set_int_state(-1, KEY_ZOOM_OFFSET_DENOMINATOR, m_zoom.m_offset.m_denominator);
  }
  return true;
}

bool WEXA_VIEW::restore_position_data()
{
  if (m_tx_manager->is_empty())
    return true;
  const bool setup = m_tx_manager->is_setup_mode();
  if (!setup)
  {
    auto read_fraction = [this](const char* numerator_key, const char* denominator_key, int default_numerator)
    {
      const int numerator = m_tx_manager->get_int_state(-1, numerator_key, -1);
      const int denominator = m_tx_manager->get_int_state(-1, denominator_key, -1);
      // -1 in both halves means nothing is stored, and the default over 1 is used. A stored 3 and
      // 2 give 3/2.
      if (numerator == -1 && denominator == -1)
        return WEXA_DOUBLE(default_numerator, 1);
      return WEXA_DOUBLE(numerator, denominator);
    };
    m_zoom.m_level = read_fraction(KEY_ZOOM_LEVEL_NUMERATOR, KEY_ZOOM_LEVEL_DENOMINATOR, m_default_zoom_numerator);
    m_zoom.m_offset = read_fraction(KEY_ZOOM_OFFSET_NUMERATOR, KEY_ZOOM_OFFSET_DENOMINATOR, m_default_offset_numerator);
  }
  // The resize handling that follows recomputes the ranges and keeps the
  // values within them.
  for (QScrollBar* bar : {m_vscroll, m_hscroll})
  {
    // setValue() clamps to the range in force, so the bar first gets a provisional range ending at
    // the stored value: a stored 40 gives 0 to 40 with value 40. Signals are blocked so that these
    // steps do not scroll the view.
    const int stored =
        m_tx_manager->get_int_state(-1, bar == m_vscroll ? vertical_key(setup) : horizontal_key(setup), -1);
    const QSignalBlocker blocker(bar);
    bar->hide();
    bar->setMinimum(0);
    bar->setMaximum(stored);
    bar->setPageStep(1);
    bar->setValue(bar->maximum());
  }
  invalidate_geometry();
  return true;
}

// ---------------------------------------------------------------- device capabilities

void WEXA_VIEW::update_device_capabilities()
{
  // Derives the flags from the open project's device family and part and tells the views when one
  // differs from the stored set. Without an open project the family is DEV_FAMILY_NONE and flags 1
  // to 3 are false.
  TRV_MANAGER* trv_mgr = TRV_MANAGER::get_instance();
  if (trv_mgr == nullptr)
    WEXA_INTERNAL_ERROR("trv_mgr != NULL");
  const bool open = trv_mgr->is_project_open();
  DEV_FAMILY_ENUM family = DEV_FAMILY_NONE;
  int processor_triggers = 0;
  if (open)
  {
    TRV_REVISION_MANAGER* revision = trv_mgr->get_revision_manager();
    // The read lock is taken just when neither lock is held, and released below in that case
    // alone, so a lock held by the caller survives.
    bool locked_here = false;
    if (!revision->has_read_lock() && !revision->has_write_lock())
      locked_here = revision->read_lock();
    // No lock could be had: the stored flags stay as they are and no view is told.
    if (!revision->has_read_lock() && !revision->has_write_lock())
      return;
    QString name;
    if (revision->get_global_value(TRV_VAR_DEVICE_FAMILY, &name))
      family = DEV_FAMILY_MANAGER::get_family_enum(name);
    QString part_name;
    const DEV_PART_ENUM part = revision->get_global_value(TRV_VAR_DEVICE_PART, &part_name)
                                   ? DEV_PART_MANAGER::get_part_enum(part_name)
                                   : DEV_PART_GENERIC;
    if (part != DEV_PART_GENERIC)
      processor_triggers = DEV_PART_MANAGER::get_device_resource_count_of(part, DEV_RESOURCE_HARD_PROCESSOR_TRIGGER);
    if (locked_here)
      revision->read_unlock();
  }
  // Flag 3: no processor interface (a generic or unknown part has none).
  const bool flags[DEVICE_FLAG_COUNT] = {
      DEV_FAMILY_MANAGER::has_trait(family, DEV_TRAIT_VIEW_CAPABILITY),
      open && !DEV_FAMILY_MANAGER::has_trait(family, DEV_TRAIT_MEMORY_TYPE_CHOICE),
      open && DEV_FAMILY_MANAGER::has_trait(family, DEV_TRAIT_SMALL_MEMORY_ONLY),
      open && processor_triggers == 0,
  };
  if (std::equal(flags, flags + DEVICE_FLAG_COUNT, m_device_flags))
    return;
  const bool first_changed = flags[0] != m_device_flags[0];
  // Copied before the broadcast, so a view that asks get_device_flag() while updating sees the new
  // flags.
  std::copy(flags, flags + DEVICE_FLAG_COUNT, m_device_flags);
  // on_update() ignores hints without WEXA_UPDATE_VIEW, so a change in flags 1 to 3 alone does not
  // redraw through it; a change in flag 0 adds the bit.
  m_tx_manager->update_all_views(nullptr,
                                 static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG |
                                                  (first_changed ? static_cast<unsigned int>(WEXA_UPDATE_VIEW) : 0U)));
}

bool WEXA_VIEW::get_device_flag(int index) const
{
  return index >= 0 && index < DEVICE_FLAG_COUNT && m_device_flags[index];
}

// ---------------------------------------------------------------- time bars

int WEXA_VIEW::get_time_bar(int index) const { return m_time_bars.get(index); }

// The buttons are placed when the first bar arrives, since further bars do not change whether they
// show. Returns false when the set refuses the sample.
bool WEXA_VIEW::add_time_bar(int sample)
{
  if (!m_time_bars.add(sample))
    return false;
  if (m_time_bars.get_count() == 1)
    place_transition_buttons();
  return true;
}

bool WEXA_VIEW::remove_time_bar(int index)
{
  if (!m_time_bars.remove(index))
    return false;
  if (m_time_bars.is_empty())
    place_transition_buttons();
  return true;
}

void WEXA_VIEW::remove_all_time_bars()
{
  const bool had_bars = !m_time_bars.is_empty();
  m_time_bars.clear();
  // A drag in progress would otherwise keep an index into the emptied set.
  m_dragged_timebar = -1;
  if (had_bars)
    place_transition_buttons();
}

bool WEXA_VIEW::save_time_bars()
{
  // Writes the bars in set order, so the master at index 0 goes first. Needs an instance and
  // reports an internal error without one.
  KRN_TX_INSTANCE* krn_tx_instance = m_tx_manager->get_tx_instance();
  if (krn_tx_instance == nullptr)
    WEXA_INTERNAL_ERROR("krn_tx_instance != NULL");
  const std::vector<int> samples = m_time_bars.get_samples();
  krn_tx_instance->set_position_data(KEY_TIME_BARS, samples.data(), static_cast<int>(samples.size()));
  return true;
}

bool WEXA_VIEW::restore_time_bars()
{
  KRN_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
  if (instance == nullptr || m_tx_manager->is_empty())
    return true;
  int stored[MAX_TIME_BARS] = {};
  const int count = instance->get_position_data(KEY_TIME_BARS, stored, MAX_TIME_BARS);
  // Cleared before the count is checked, so a refused list does not leave the previous bars on
  // screen.
  remove_all_time_bars();
  if (count > MAX_TIME_BARS)
  {
    // More bars than the table holds come only from a damaged or foreign
    // file: none of them is taken.
    const char* name = m_tx_manager->get_instance();
    wexa_show(wexa_msg_w_too_many_time_bars(name ? name : "", count, MAX_TIME_BARS));
    return true;
  }
  m_time_bars.restore(std::vector<int>(stored, stored + std::max(count, 0)), get_sample_depth());
  place_transition_buttons();
  return true;
}

// Puts the buttons at the two ends of the value column's width, or hides both: off the Data page,
// without bars, when the column is narrower than one button, or when the configuration turns them
// off.
void WEXA_VIEW::place_transition_buttons()
{
  if (!m_previous_transition_button)
    return;
  const bool data_page = is_data_page();
  const int w = m_previous_transition_button->width();
  const int v = data_page && !m_time_bars.is_empty() ? m_column_width[WEXA_TABLE_VALUE_COLUMN] : 0;
  if (!data_page || v < w || m_time_bars.is_empty() || !WEXA_TX_MANAGER::cfg_show_duplicate_buttons())
  {
    m_previous_transition_button->hide();
    m_next_transition_button->hide();
    return;
  }
  const int x0 = m_column_width[0] + m_column_width[1] + m_column_width[2];
  const int h = get_row_height(1) > 0 && get_row_height(2) > 0 ? 38 : 23;
  // With w = 20, v = 80, x0 = 300 and h = 38, y is 9, the left button goes to x 300 and the right
  // one to 300 + 80 - 20 = 360.
  const int y = (h - w) / 2;
  m_previous_transition_button->move(x0, y);
  m_next_transition_button->move(x0 + v - w, y);
  m_previous_transition_button->show();
  m_next_transition_button->show();
  update_transition_buttons();
}
