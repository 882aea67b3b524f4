// The document manager: the slots through which the signal-configuration
// pane and the wizard change the acquisition and trigger setup, the trigger
// condition of a node, and the routed-node condition of advanced levels.
//
// Every slot follows one frame: nothing while a pane fills its widgets
// (WEXA_UPDATING), without a document, or when the value is the one the
// setup holds; otherwise one undo step on the current instance that writes
// the value, refreshes the modified flag and announces the change.
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_tree_objects.h"
#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_node.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

#include <QStringList>

namespace
{

// Position-data key for the page to show; choosing a state-based qualifier or flow stores the
// state flow page's index here.
const char* const ACTIVE_TAB_KEY = "active tab";
// Compared with the text of both the storage-qualifier and the flow-control combo, and it must
// stay equal to the "State-based" entry of the table below.
const char* const STATE_BASED_TEXT = "State-based";
// Pages of an instance before its advanced pages: Data and Setup.
const int FIRST_ADVANCED_PAGE = 2;
// The get_type() value by which update_advanced_trigger_pattern finds the object that receives the
// routed patterns.
const int ROUTED_CONDITION_TYPE = 1;

// The storage-qualifier types by their combo texts.
const std::pair<const char*, int> STORAGE_QUALIFIER_TYPES[] = {
    {"Continuous", KRN_SQTYPE_CONTINUOUS},     {"Input port", KRN_SQTYPE_INPUT_PORT},
    {"Transitional", KRN_SQTYPE_TRANSITIONAL}, {"Conditional", KRN_SQTYPE_CONDITIONAL},
    {"Start/Stop", KRN_SQTYPE_START_STOP},     {"State-based", KRN_SQTYPE_STATE_BASED},
};
// The position in this array is the type number handed to set_ram_type, so entries cannot be
// reordered, and the loop there has to follow a change in length.
const char* const RAM_TYPE_TEXTS[] = {"Auto", "Brixo/Brixa", "Pebblo/LUTRAM", "Grando/Grandu"};

// One undo step around write(): on success (or always, when the write is not
// tested) the modified flag is refreshed and the hint, when there is one,
// announced.
template <class W>
void guarded_write(WEXA_TX_MANAGER* manager, W write, unsigned hint, bool tested = true)
{
  // The guard lives until the function returns, so the write, the modified flag and the
  // announcement all fall inside the same step.
  WEXA_ACTION_GUARD guard(manager);
  const bool written = write();
  // A refused write leaves early, so neither the modified flag nor the views are touched. Callers
  // passing tested = false go on whatever the setter returned.
  if (!written && tested)
    return;
  manager->update_modified_flag();
  // A hint of 0 means no view has to be told; the modified flag has been refreshed by then all the
  // same.
  if (hint)
    manager->update_all_views(nullptr, static_cast<int>(hint));
}

// Callers keep the returned array in a local, because the pointer from constData() is valid only
// as long as that array lives.
QByteArray utf8(const QString& text) { return text.toUtf8(); }

// The condition letters of a routed-node pattern; a condition without one is "don't care".
QChar pattern_letter(int condition)
{
  // Each call gives exactly one letter, also for an unknown condition, which keeps the patterns as
  // long as their list of node names.
  switch (condition)
  {
  case KRN_COND_HIGH:
    return QLatin1Char('1');
  case KRN_COND_LOW:
    return QLatin1Char('0');
  case KRN_COND_RISING_EDGE:
    return QLatin1Char('R');
  case KRN_COND_FALLING_EDGE:
    return QLatin1Char('F');
  case KRN_COND_EITHER_EDGE:
    return QLatin1Char('E');
  default:
    return QLatin1Char('X');
  }
}

// The hints are bit masks combined as unsigned and cast to int where update_all_views takes them.
// Setters that change which pages or columns exist use the layout one.
const unsigned CONFIG_HINT = WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG;
const unsigned LAYOUT_HINT = WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_VIEW;
const unsigned VIEW_HINT = WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW;

}  // namespace

// The state flow page comes right after the advanced pages, so its zero-based index equals the
// number of pages before it. With two advanced levels that is 2 + 2 = 4; with none it is 2.
int WEXA_TX_MANAGER::get_state_flow_page_index() const
{
  int page = FIRST_ADVANCED_PAGE;
  // Without a trigger the upper bound is 0, so the method still returns an index instead of
  // needing a document.
  const int levels = m_tx_trigger ? m_tx_trigger->get_trigger_level_count() : 0;
  for (int level = KRN_PATTERN_CONDITIONAL; level < levels; ++level)
    if (is_advanced_trigger(level, -1))
      ++page;
  return page;
}

// ---------------------------------------------------------------- clock and samples

void WEXA_TX_MANAGER::set_clock(const QString& name, WEXA_IS_POST_FITTING_TYPE kind)
{
  // An empty name is ignored, so a clock cannot be cleared through this slot.
  if (name.isEmpty() || WEXA_UPDATING || !m_tx_signals || !m_tx_trigger)
    return;
  // Keeping the kind keeps the stored mark, whatever page is shown.
  const bool post_fitting = kind == WEXA_IS_POST_FITTING_KEEP ? m_tx_signals->is_clock_post_fitting()
                                                              : kind == WEXA_IS_POST_FITTING_POST_FITTING;
  // Name and post-fitting mark are compared together: choosing the same name with another mark is
  // a real change and goes on to the write.
  if (name == QString::fromUtf8(m_tx_signals->get_clock_name()) &&
      post_fitting == m_tx_signals->is_clock_post_fitting())
    return;
  // Converted once and kept, since the node deletion, the message and the clock setter all use its
  // pointer.
  const QByteArray text = utf8(name);
  WEXA_ACTION_GUARD guard(this);
  // Panes refreshing while the box is open write nothing back.
  WEXA_UPDATING_SCOPE updating;
  // A signal taken as the clock does not stay a node of the trigger. The node goes first, under
  // the same guard as the clock change, and the user is told when one was removed.
  if (m_tx_trigger->delete_node(text.constData()))
  {
    wexa_show(wexa_msg_o_clk_conflict(text.constData()));
    // Sent here and not only after the clock write, so the views drop the deleted node even if
    // set_clock then refuses the name.
    emit_update(VIEW_HINT);
  }
  if (m_tx_signals->set_clock(text.constData(), post_fitting))
  {
    // A newly chosen clock starts without the invalid mark; node validity is checked after that,
    // before the modified flag and the views are brought up to date.
    m_tx_signals->set_clock_invalid(false);
    check_node_validity(-1);
    update_modified_flag();
    emit_update(CONFIG_HINT);
  }
}

void WEXA_TX_MANAGER::set_clock(const QString& name) { set_clock(name, WEXA_IS_POST_FITTING_KEEP); }

void WEXA_TX_MANAGER::set_sample_depth(const QString& text)
{
  if (text.isEmpty() || WEXA_UPDATING || !m_tx_signals || !m_tx_trigger)
    return;
  // The comparison is made on the converted number, so two texts for the same depth count as no
  // change.
  const int depth = convert_to_sample_depth_int(text);
  const int old_depth = m_tx_signals->get_sample_depth();
  if (depth == old_depth)
    return;
  WEXA_ACTION_GUARD guard(this);
  // A refused depth returns before the segment size is adjusted, so the two stay consistent with
  // the old depth.
  if (!m_tx_signals->set_sample_depth(depth))
    return;
  // A segment must be smaller than the whole buffer. Going down to depth 1024 with segments of
  // 2048 sets the segment size to 512, which is two segments.
  if (m_tx_trigger->is_segmented() && m_tx_trigger->get_segment_size() >= depth)
    m_tx_trigger->set_segment_size(depth / 2);
  // Only a change from or to depth 0 alters the layout; going from 1024 to 2048 refreshes the
  // modified flag alone.
  if (depth == 0 || old_depth == 0)
    update_all_views(nullptr, static_cast<int>(VIEW_HINT | WEXA_UPDATE_LAYOUT));
  update_modified_flag();
}

void WEXA_TX_MANAGER::set_ram_type(const QString& text)
{
  if (WEXA_UPDATING || !m_tx_signals)
    return;
  // A text that is none of the types counts as "Auto".
  int type = KRN_RAM_AUTO;
  // The index is the type number, which ties this loop to the order of RAM_TYPE_TEXTS.
  for (int i = 0; i < 4; ++i)
    if (text == QLatin1String(RAM_TYPE_TEXTS[i]))
      type = i;
  if (type == m_tx_signals->get_ram_type())
    return;
  guarded_write(
      this, [&] { return m_tx_signals->set_ram_type(type); }, 0);
}

void WEXA_TX_MANAGER::set_segmented_acquisition_mode(bool on)
{
  if (WEXA_UPDATING || !m_tx_trigger || on == m_tx_trigger->is_segmented())
    return;
  // Uses the layout hint and not just the values, so the views rebuild for the other acquisition
  // mode.
  guarded_write(
      this, [&] { return m_tx_trigger->set_segmented(on); }, LAYOUT_HINT);
}

void WEXA_TX_MANAGER::set_number_of_segments(const QString& text)
{
  if (WEXA_UPDATING || !m_tx_trigger || !m_tx_signals)
    return;
  // "4  " is four segments, "2 K " 2048; a leading blank leaves no count.
  const QStringList parts = text.split(QLatin1Char(' '));
  // toLongLong gives 0 for text that is no number, and the test on count below turns that into
  // segment size 0 instead of a division by zero.
  qint64 count = parts.first().toLongLong();
  if (parts.size() > 1 && parts.at(1).startsWith(QLatin1Char('K')))
    count *= 1024;
  // The setup stores the size of a segment, not their number. Depth 4096 with "4  " gives 1024; a
  // count above the depth gives 0 by integer division.
  const int size = count > 0 ? static_cast<int>(m_tx_signals->get_sample_depth() / count) : 0;
  if (size == m_tx_trigger->get_segment_size())
    return;
  guarded_write(
      this, [&] { return m_tx_trigger->set_segment_size(size); }, 0);
}

// ---------------------------------------------------------------- storage qualifier and flow

void WEXA_TX_MANAGER::set_storage_qualifier_type(const QString& text)
{
  // A pane refreshing its widgets never gets the refusal's box.
  if (WEXA_UPDATING || !m_tx_trigger)
    return;
  // State-based storage needs state-based trigger flow, so it is refused while the flow is
  // sequential.
  if (text == QLatin1String(STATE_BASED_TEXT) && is_sequential_mode(-1))
  {
    wexa_show(wexa_msg_o_state_based_storage_qualifier_not_available());
    // Nothing was written, but the combo already shows the refused text; the refresh lets the pane
    // return to the stored type.
    emit_update(CONFIG_HINT);
    return;
  }
  // Only the pane's texts name a type; any other text changes nothing.
  int type = KRN_SQTYPE_INVALID_TYPE;
  for (const auto& entry : STORAGE_QUALIFIER_TYPES)
    if (text == QLatin1String(entry.first))
      type = entry.second;
  if (type == KRN_SQTYPE_INVALID_TYPE || type == m_tx_trigger->get_storage_qualifier_type())
    return;
  // Spelled out instead of using guarded_write, because the active tab has to change between a
  // successful write and the announcement.
  WEXA_ACTION_GUARD guard(this);
  if (!m_tx_trigger->set_storage_qualifier_type(type))
    return;
  // The tab is stored before the hint goes out, so a pane that reads it while rebuilding finds the
  // state flow page.
  if (type == KRN_SQTYPE_STATE_BASED)
    m_tx_instance->set_position_data(ACTIVE_TAB_KEY, get_state_flow_page_index());
  emit_update(LAYOUT_HINT);
  update_modified_flag();
}

void WEXA_TX_MANAGER::set_storage_qualifier_input_port(const QString& name, WEXA_IS_POST_FITTING_TYPE kind)
{
  if (WEXA_UPDATING || !m_tx_trigger)
    return;
  // KEEP takes the stored mark, POST_FITTING gives true and any other kind false. The one-argument
  // overload relies on KEEP to change just the name.
  const bool post_fitting = kind == WEXA_IS_POST_FITTING_KEEP ? m_tx_trigger->is_storage_qualifier_port_post_fitting()
                                                              : kind == WEXA_IS_POST_FITTING_POST_FITTING;
  // An empty name is not filtered out here, so it can replace a stored port like any other text.
  if (name == QString::fromUtf8(m_tx_trigger->get_storage_qualifier_port()) &&
      post_fitting == m_tx_trigger->is_storage_qualifier_port_post_fitting())
    return;
  const QByteArray text = utf8(name);
  guarded_write(
      this,
      [&]
      {
        // The && means the post-fitting mark is written only after the port name has been
        // accepted.
        const bool written = m_tx_trigger->set_storage_qualifier_port(text.constData()) &&
                             m_tx_trigger->set_storage_qualifier_port_post_fitting(post_fitting);
        m_tx_trigger->set_storage_qualifier_port_invalid(false);
        return written;
      },
      0);
}

void WEXA_TX_MANAGER::set_storage_qualifier_input_port(const QString& name)
{
  set_storage_qualifier_input_port(name, WEXA_IS_POST_FITTING_KEEP);
}

void WEXA_TX_MANAGER::enable_data_discontinuities(bool on)
{
  if (WEXA_UPDATING || !m_tx_trigger || on == m_tx_trigger->get_storage_qualifier_gap_record())
    return;
  guarded_write(
      this, [&] { return m_tx_trigger->set_storage_qualifier_gap_record(on); }, 0);
}

void WEXA_TX_MANAGER::disable_storage_qualifier(bool on)
{
  if (WEXA_UPDATING || !m_tx_trigger || on == m_tx_trigger->get_disable_storage_qualifier())
    return;
  guarded_write(
      this, [&] { return m_tx_trigger->set_disable_storage_qualifier(on); }, VIEW_HINT);
}

void WEXA_TX_MANAGER::set_trigger_flow_control(const QString& text)
{
  if (WEXA_UPDATING || !m_tx_trigger)
    return;
  // Only the exact state-based text selects that flow; every other text counts as sequential.
  const int flow = text == QLatin1String(STATE_BASED_TEXT) ? KRN_FLOW_STATE_BASED : KRN_FLOW_SEQUENTIAL;
  if (flow == m_tx_trigger->get_flow_type())
    return;
  WEXA_ACTION_GUARD guard(this);
  m_tx_trigger->set_flow_type(flow);
  // As with the qualifier type, the new page is stored ahead of the layout hint. Going back to
  // sequential leaves the stored tab alone.
  if (flow == KRN_FLOW_STATE_BASED)
    m_tx_instance->set_position_data(ACTIVE_TAB_KEY, get_state_flow_page_index());
  emit_update(LAYOUT_HINT);
  update_modified_flag();
}

void WEXA_TX_MANAGER::set_trigger_position(const QString& text)
{
  if (text.isEmpty() || WEXA_UPDATING || !m_tx_trigger)
    return;
  const int position = convert_to_trigger_position_type(text);
  // A negative result means the text names no position, and the setup stays as it is.
  if (position < 0 || position == m_tx_trigger->get_trigger_position())
    return;
  guarded_write(
      this, [&] { return m_tx_trigger->set_trigger_position(position); }, 0);
}

void WEXA_TX_MANAGER::set_trigger_level(const QString& text)
{
  if (text.isEmpty() || WEXA_UPDATING || !m_tx_trigger)
    return;
  const int count = convert_to_trigger_level_int(text);
  if (count == m_tx_trigger->get_trigger_level_count())
    return;
  // The level count decides which levels the views show, hence the layout hint.
  guarded_write(
      this, [&] { return m_tx_trigger->set_trigger_level_count(count); }, LAYOUT_HINT);
}

// ---------------------------------------------------------------- trigger in

void WEXA_TX_MANAGER::enable_trigger_in(bool on)
{
  // The interface is fetched before the checks because the comparison needs it; a null one makes
  // the slot do nothing. The other trigger-in and trigger-out slots start the same way.
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(-1);
  if (WEXA_UPDATING || !in || on == in->is_enabled())
    return;
  // The last argument ignores the setter's result, so the flag refresh and the hint follow in any
  // case. The trigger-in and trigger-out slots all pass it to guarded_write.
  guarded_write(
      this, [&] { return in->set_enabled(on); }, CONFIG_HINT, false);
}

void WEXA_TX_MANAGER::set_trigger_in_source(int source)
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(-1);
  if (WEXA_UPDATING || !in || source == in->get_source())
    return;
  // The setter refreshes the modified mark itself.
  WEXA_ACTION_GUARD guard(this);
  // The two arguments and the cast select the overload for an instance; a call with the plain int
  // alone would come back to this slot.
  set_trigger_in_source(static_cast<KRN_DATA_TRIGGER_IN_OUT_SOURCE_TYPE>(source), -1);
  update_all_views(nullptr, static_cast<int>(CONFIG_HINT));
}

void WEXA_TX_MANAGER::set_trigger_in_pin(const QString& name)
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(-1);
  // An empty pin name is ignored, so clearing the field in the pane keeps the stored pin.
  if (name.isEmpty() || WEXA_UPDATING || !in || name == QString::fromUtf8(in->get_pin_name()))
    return;
  const QByteArray text = utf8(name);
  guarded_write(
      this, [&] { return in->set_pin_name(text.constData()); }, 0, false);
}

void WEXA_TX_MANAGER::set_trigger_in_node(const QString& name, WEXA_IS_POST_FITTING_TYPE kind)
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(-1);
  if (WEXA_UPDATING || !in)
    return;
  const bool post_fitting =
      kind == WEXA_IS_POST_FITTING_KEEP ? in->is_node_post_fitting() : kind == WEXA_IS_POST_FITTING_POST_FITTING;
  // Unlike the pin, an empty node name is let through, so the node can be cleared. A changed mark
  // alone is also enough to write.
  if (name == QString::fromUtf8(in->get_node_name()) && post_fitting == in->is_node_post_fitting())
    return;
  const QByteArray text = utf8(name);
  guarded_write(
      this,
      [&]
      {
        // Mark, name and validity belong together and are written in one step, so one undo brings
        // all three back; the new node starts as valid.
        in->set_node_post_fitting(post_fitting);
        in->set_node_name(text.constData());
        in->set_node_valid(true);
        return true;
      },
      0, false);
}

void WEXA_TX_MANAGER::set_trigger_in_node(const QString& name) { set_trigger_in_node(name, WEXA_IS_POST_FITTING_KEEP); }

void WEXA_TX_MANAGER::set_trigger_in_instance(const QString& name)
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(-1);
  if (name.isEmpty() || WEXA_UPDATING || !in || name == QString::fromUtf8(in->get_source_instance()))
    return;
  const QByteArray text = utf8(name);
  guarded_write(
      this, [&] { return in->set_source_instance(text.constData()); }, 0, false);
}

void WEXA_TX_MANAGER::set_trigger_in_condition(const QString& text)
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(-1);
  if (text.isEmpty() || WEXA_UPDATING || !in)
    return;
  const int condition = convert_to_trigger_condition_type(text);
  // A negative number means the text names no condition; without this test it would be written as
  // one.
  if (condition < 0 || condition == in->get_condition())
    return;
  guarded_write(
      this, [&] { return in->set_condition(condition); }, 0, false);
}

// ---------------------------------------------------------------- trigger out

void WEXA_TX_MANAGER::enable_trigger_out(bool on)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (WEXA_UPDATING || !out || on == out->is_enabled())
    return;
  guarded_write(
      this, [&] { return out->set_enabled(on); }, CONFIG_HINT, false);
}

void WEXA_TX_MANAGER::set_trigger_out_condition(const QString& text)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (text.isEmpty() || WEXA_UPDATING || !out)
    return;
  const int condition = convert_to_trigger_condition_type(text);
  // The output uses the same condition texts as the input but stores the result as its level.
  if (condition < 0 || condition == out->get_level())
    return;
  guarded_write(
      this, [&] { return out->set_level(condition); }, 0, false);
}

void WEXA_TX_MANAGER::set_trigger_out_pin(const QString& name)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (name.isEmpty() || WEXA_UPDATING || !out || name == QString::fromUtf8(out->get_pin_name()))
    return;
  const QByteArray text = utf8(name);
  guarded_write(
      this, [&] { return out->set_pin_name(text.constData()); }, 0, false);
}

void WEXA_TX_MANAGER::set_trigger_out_instance(const QString& name)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (name.isEmpty() || WEXA_UPDATING || !out || name == QString::fromUtf8(out->get_target_instance()))
    return;
  const QByteArray text = utf8(name);
  guarded_write(
      this, [&] { return out->set_target_instance(text.constData()); }, 0, false);
}

void WEXA_TX_MANAGER::set_trigger_out_hnl_event_index(const QString& text)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (text.isEmpty() || WEXA_UPDATING || !out)
    return;
  // Text that is no index changes nothing.
  bool ok = false;
  const int index = text.toInt(&ok);
  if (!ok || index == out->get_hnl_event_index())
    return;
  // Changing the index affects no other widget's state here, so no hint is sent and only the
  // modified flag is refreshed.
  guarded_write(
      this, [&] { return out->set_hnl_event_index(index); }, 0, false);
}

void WEXA_TX_MANAGER::set_trigger_out_pin_selected(bool on)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (WEXA_UPDATING || !out || on == out->is_target_selected(KRN_TIO_PIN))
    return;
  // Targets are switched one at a time by their KRN_TIO constant, so selecting the pin passes
  // nothing about the others.
  guarded_write(
      this, [&] { return out->select_target(KRN_TIO_PIN, on); }, CONFIG_HINT, false);
}

void WEXA_TX_MANAGER::set_trigger_out_instance_selected(bool on)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (WEXA_UPDATING || !out || on == out->is_target_selected(KRN_TIO_INSTANCE))
    return;
  guarded_write(
      this,
      [&]
      {
        // Selection and default target share one undo step, so undoing brings back both.
        out->select_target(KRN_TIO_INSTANCE, on);
        const QStringList others = get_trigger_instance_list(-1);
        // An instance target needs a name. When it is switched on with none stored, the first of
        // the listed instances is taken; a stored name is kept, and switching off does not erase
        // it.
        if (on && !*out->get_target_instance() && !others.isEmpty())
          out->set_target_instance(others.first().toUtf8().constData());
        return true;
      },
      CONFIG_HINT, false);
}

void WEXA_TX_MANAGER::set_trigger_out_hnl_trigger_in_selected(bool on)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (WEXA_UPDATING || !out || on == out->is_target_selected(KRN_TIO_HNL_TRIGGER_IN))
    return;
  guarded_write(
      this, [&] { return out->select_target(KRN_TIO_HNL_TRIGGER_IN, on); }, 0, false);
}

void WEXA_TX_MANAGER::set_trigger_out_hnl_event_selected(bool on)
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(-1);
  if (WEXA_UPDATING || !out || on == out->is_target_selected(KRN_TIO_HNL_EVENT_INDEX))
    return;
  guarded_write(
      this, [&] { return out->select_target(KRN_TIO_HNL_EVENT_INDEX, on); }, CONFIG_HINT, false);
}

// ---------------------------------------------------------------- trigger conditions of nodes

void WEXA_TX_MANAGER::clear_plugin_trigger_symbol(KRN_TX_TRIGGER* trigger, int row, int level)
{
  // A null table means the row has no plugin and nothing needs clearing.
  if (KRN_TX_PLUGIN_TABLE* table = trigger->get_plugin_table(row))
    table->set_trigger_symbol(level, "");
}

// Sets one node, or every member when row is a group. The result tells whether at least one
// condition was written; without a trigger for the instance it is false. Levels below
// KRN_PATTERN_CONDITIONAL are reported as an internal error. No undo step is opened here, unlike
// in the slots above.
bool WEXA_TX_MANAGER::set_trigger(int row, int level, KRN_DATA_TRIGGER_CONDITION condition, int instance)
{
  if (level < KRN_PATTERN_CONDITIONAL)
    WEXA_INTERNAL_ERROR("nLevelIndex >= -3");
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!trigger)
    return false;
  // Rows, kinds and members all come from the instance's trigger.
  if (!is_parent_item(row, instance))
  {
    const int parent = trigger->get_group_parent(row);
    // A plugin symbol describes the group's value as a whole, so it no longer holds once a single
    // member has its own condition. A negative parent means the node is in no group.
    if (parent >= 0)
      clear_plugin_trigger_symbol(trigger, parent, level);
    const bool written = trigger->set_condition(row, level, condition);
    if (written)
      update_modified_flag();
    return written;
  }
  // Cleared before the members are written, for the same reason as with a single node.
  clear_plugin_trigger_symbol(trigger, row, level);
  bool any = false;
  const int count = trigger->get_node_count();
  // Members sit directly below their group row, and the first row that is no child ends the walk.
  // For a group at row 3 with members 4 and 5, row 6 stops it.
  for (int member = row + 1; member < count && is_child_item(member, instance); ++member)
    any = trigger->set_condition(member, level, condition) || any;
  // The flag is refreshed once for the whole group, not once per member.
  if (any)
    update_modified_flag();
  return any;
}

// Copies the current node conditions into the routed-condition object of each advanced level that
// has its pattern enabled. It returns true on every path, also when there is no document and
// nothing to copy.
bool WEXA_TX_MANAGER::update_advanced_trigger_pattern()
{
  if (!m_tx_trigger || !m_tx_instance)
    return true;
  // The power-up trigger keeps the power-up conditions of the same nodes.
  KRN_TX_TRIGGER* normal = m_tx_instance->get_trigger();
  // Without a separate power-up trigger both names point to the normal one, so the two patterns
  // come out equal and the loop needs no special case.
  KRN_TX_TRIGGER* power_up = normal->has_power_up_trigger() ? m_tx_instance->get_power_up_trigger() : normal;
  for (int level = 0; level < m_tx_trigger->get_trigger_level_count(); ++level)
  {
    if (!is_advanced_trigger(level, -1) || !is_advanced_trigger_pattern_enabled(level, -1))
      continue;
    // The cast yields null for a level without such an object. The loop then runs over an empty
    // list, routed stays null and the level is skipped.
    auto* root = dynamic_cast<WEXA_TRIGGER_OBJECT*>(m_tx_trigger->get_advanced_trigger_object(level, false));
    WEXA_OBJECT* routed = nullptr;
    for (WEXA_OBJECT* object : root ? root->get_objects() : WEXA_TRIGGER_OBJECT::OBJECT_LIST())
      if (object && object->get_type() == ROUTED_CONDITION_TYPE)
      {
        // The first object of the routed type is the one used; later ones are not looked at.
        routed = object;
        break;
      }
    // A routed object without a parent is not part of a tree, so it gets no pattern.
    if (!routed || !routed->get_parent())
      continue;
    // One letter per node in each pattern, so names and letters stay paired.
    QString power_up_pattern;
    QString pattern;
    QStringList names;
    for (int row = 0; row < m_tx_trigger->get_node_count(); ++row)
    {
      // Rows left out add neither a letter nor a name. With a high node, a node disabled at this
      // level and a rising-edge node, the pattern is "1R" with two names.
      if (m_tx_trigger->get_tap_mode(row) == KRN_TAP_PRE_SYNTHESIS || is_parent_item(row, -1) ||
          !WEXA_NODE(this, m_tx_trigger, row).is_trigger_enabled(level))
        continue;
      // Row numbers may differ between the triggers, so the node is looked up by its wire id in
      // each of them instead of reusing row.
      const int wire = m_tx_trigger->get_node_wire_id(row);
      pattern.append(pattern_letter(normal->get_condition(normal->find_wire_row(wire), level)));
      power_up_pattern.append(pattern_letter(power_up->get_condition(power_up->find_wire_row(wire), level)));
      names.append(QString::fromUtf8(m_tx_trigger->get_node_name(row)));
    }
    // The patterns and names are replaced as a set, so entry i of the names belongs to letter i of
    // both patterns.
    routed->set_power_up_conditions(power_up_pattern);
    routed->set_conditions(pattern);
    routed->set_condition_node_names(names);
  }
  return true;
}
