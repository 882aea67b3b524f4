// The document manager: the acquisition and trigger setup of an instance as
// the signal-configuration pane, the node table and the advanced-trigger
// canvas read it, the texts of their combo boxes, and the plain setters that
// the callers bracket in their own undo steps.
//
// Without a document every query answers its default without touching the
// data library.
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_tree_objects.h"
#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

#include <QObject>

namespace
{

// The position in each of these tables is the number passed to and from the data library, and the
// same table serves both directions. Reordering or inserting an entry would change the meaning of
// stored settings. Here "High" is 3 and "Don't Care" is 8.
const char* const CONDITION_TEXTS[] = {"Disabled",    "Active High",  "Active Low",  "High",      "Low",
                                       "Rising Edge", "Falling Edge", "Either Edge", "Don't Care"};
const char* const POSITION_TEXTS[] = {"Pre trigger position", "Center trigger position", "Post trigger position",
                                      "Continuous trigger position"};
const char* const RAM_TYPE_TEXTS[] = {"Auto", "Brixo/Brixa", "Pebblo/LUTRAM", "Grando/Grandu"};
// get_trigger_level_type() refers to entries 1 and 2 of this table by number, to recognise the
// conditional and the start/stop qualifier.
const char* const STORAGE_QUALIFIER_TEXTS[] = {"Continuous",   "Conditional", "Start/Stop",
                                               "Transitional", "State-based", "Input port"};
const char* const STATE_BASED_TEXT = "State-based";
const char* const SEQUENTIAL_TEXT = "Sequential";

// Object types of the advanced-trigger blocks that these queries look for.
const int ROUTED_CONDITION_TYPE = 1;
// is_counter_operator_used() starts from the block of this type and looks for the next type among
// its inputs.
const int LEVEL_RESULT_TYPE = 2;
const int COUNTER_OPERATOR_TYPE = 13;

// The table size is deduced from the array, so a longer table needs no change here. The match is
// exact, and -1 tells the caller that the text is not in the table.
template <size_t N>
int index_in(const char* const (&table)[N], const QString& text)
{
  for (size_t i = 0; i < N; ++i)
    if (text == QLatin1String(table[i]))
      return static_cast<int>(i);
  return -1;
}

template <size_t N>
QString text_at(const char* const (&table)[N], int index)
{
  // A number outside the table gives an empty string, which no table entry is, so callers can test
  // isEmpty() to detect an unknown value.
  return index >= 0 && index < static_cast<int>(N) ? QString::fromLatin1(table[index]) : QString();
}

bool fill(QString* out, const QString& text)
{
  // The output is optional: a caller that only wants to know whether the setting exists passes
  // null. Returning true lets a query fill and answer in one statement.
  if (out)
    *out = text;
  return true;
}

bool fill_default(QString* out, const char* text)
{
  // The false result tells a real setting from a default, since the text alone may look the same,
  // as with "Auto" for the RAM type.
  if (out)
    *out = QString::fromLatin1(text);
  return false;
}

WEXA_TRIGGER_OBJECT* trigger_object(KRN_TX_TRIGGER* trigger, int level)
{
  // Passing false lets the answer be null for a level without objects; shown_trigger_object()
  // passes true where the objects are needed.
  return trigger ? dynamic_cast<WEXA_TRIGGER_OBJECT*>(trigger->get_advanced_trigger_object(level, false)) : nullptr;
}

// The first object of a type in the condition's object list; NULL when none.
WEXA_OBJECT* first_of_type(WEXA_TRIGGER_OBJECT* object, int type)
{
  // A null object is accepted, so the result of trigger_object() can be passed straight in.
  if (!object)
    return nullptr;
  for (WEXA_OBJECT* block : object->get_objects())
    if (block && block->get_type() == type)
      return block;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- converters

QString WEXA_TX_MANAGER::convert_to_trigger_condition_str(int condition) { return text_at(CONDITION_TEXTS, condition); }

int WEXA_TX_MANAGER::convert_to_trigger_condition_type(const QString& text) { return index_in(CONDITION_TEXTS, text); }

QString WEXA_TX_MANAGER::convert_to_trigger_position_str(int position) { return text_at(POSITION_TEXTS, position); }

int WEXA_TX_MANAGER::convert_to_trigger_position_type(const QString& text) { return index_in(POSITION_TEXTS, text); }

QString WEXA_TX_MANAGER::convert_to_sample_depth_str(int depth) const
{
  // The last depth and its text are kept, so asking again for the same depth does not build the
  // string anew. Both members have to change together, or an old text would be returned for a new
  // depth.
  if (depth != m_sample_depth_cache)
  {
    m_sample_depth_cache = depth;
    // From 1024 on the depth is written in units of K, so 4096 gives "4 K" and 512 stays "512".
    // The blank before the K matters, as convert_to_sample_depth_int() looks for exactly that
    // ending.
    m_sample_depth_text = depth >= 1024 ? QString::number(depth / 1024) + QStringLiteral(" K") : QString::number(depth);
  }
  return m_sample_depth_text;
}

int WEXA_TX_MANAGER::convert_to_sample_depth_int(const QString& text)
{
  // Text that is no depth gives -1, which no signal set accepts.
  QString digits = text;
  qint64 factor = 1;
  if (digits.endsWith(QLatin1String(" K")))
  {
    // Two characters go, the blank and the K: "4 K" becomes "4" and, with the factor, 4096.
    digits.chop(2);
    factor = 1024;
  }
  bool ok = false;
  // The product is formed in 64 bits so that the range can be checked before narrowing. "2097152
  // K" comes to 2147483648, one more than an int holds, and so gives -1. A negative number or text
  // that is not a number ends the same way.
  const qint64 value = digits.toLongLong(&ok) * factor;
  return ok && value >= 0 && value <= 0x7FFFFFFF ? static_cast<int>(value) : -1;
}

QString WEXA_TX_MANAGER::convert_to_trigger_level_str(int count) const
{
  // This works like the sample depth cache: number and text are replaced together when the count
  // differs from the last one.
  if (count != m_trigger_level_cache)
  {
    m_trigger_level_cache = count;
    m_trigger_level_text = QString::number(count);
  }
  return m_trigger_level_text;
}

// Text that is not a number gives 0, which is what toInt() returns on failure, and not -1 as for a
// depth.
int WEXA_TX_MANAGER::convert_to_trigger_level_int(const QString& text) { return text.toInt(); }

// ---------------------------------------------------------------- combo texts

bool WEXA_TX_MANAGER::get_clock(QString* out, int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  if (!signal_set)
    return fill_default(out, "");
  return fill(out, QString::fromUtf8(signal_set->get_clock_name()));
}

bool WEXA_TX_MANAGER::get_sample_depth(QString* out, int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  // Without a signal set the text is a usable depth, "128", whereas the overload that fills an int
  // gives 0. The result is false in both.
  if (!signal_set)
    return fill_default(out, "128");
  return fill(out, convert_to_sample_depth_str(signal_set->get_sample_depth()));
}

bool WEXA_TX_MANAGER::get_ram_type(QString* out, int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  if (!signal_set)
    return fill_default(out, "Auto");
  // A type outside the table leaves the caller's text as it was, and the answer is still true
  // because the signal set exists.
  const QString text = text_at(RAM_TYPE_TEXTS, signal_set->get_ram_type());
  if (out && !text.isEmpty())
    *out = text;
  return true;
}

bool WEXA_TX_MANAGER::get_number_of_segments(QString* out, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  // Unlike most text queries here, this one writes nothing when it returns false, so the caller's
  // text stays.
  if (!trigger || !signal_set)
    return false;
  // A segment size of 0 is turned into 0 segments to avoid dividing by zero. A depth of 8192 with
  // segments of 1024 gives "8" and two blanks; 4096 segments give "4 K" and one blank. The
  // trailing blanks are part of the text, so a comparison has to include them.
  const int size = trigger->get_segment_size();
  const int segments = size != 0 ? signal_set->get_sample_depth() / size : 0;
  return fill(out, segments >= 1024 ? QString::number(segments / 1024) + QStringLiteral(" K ")
                                    : QString::number(segments) + QStringLiteral("  "));
}

bool WEXA_TX_MANAGER::get_trigger_flow_control(QString* out, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!trigger)
    return fill_default(out, SEQUENTIAL_TEXT);
  // Any flow type other than the state-based one reads as sequential here, which is also the
  // default without a trigger.
  return fill(
      out, QString::fromLatin1(trigger->get_flow_type() == KRN_FLOW_STATE_BASED ? STATE_BASED_TEXT : SEQUENTIAL_TEXT));
}

bool WEXA_TX_MANAGER::get_trigger_level(QString* out, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!trigger)
    return fill_default(out, "1");
  return fill(out, convert_to_trigger_level_str(trigger->get_trigger_level_count()));
}

bool WEXA_TX_MANAGER::get_trigger_position(QString* out, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!trigger)
    return fill_default(out, "Pre");
  return fill(out, convert_to_trigger_position_str(trigger->get_trigger_position()));
}

bool WEXA_TX_MANAGER::get_storage_qualifier_type(QString* out, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  // No storage qualifier without samples or with segmented acquisition.
  if (!trigger || !signal_set || signal_set->get_sample_depth() == 0 || trigger->is_segmented())
    return false;
  // False above means that no qualifier applies, which get_trigger_level_type() relies on. A
  // qualifier number outside the table is an internal error, since the trigger should not hold
  // one.
  const QString text = text_at(STORAGE_QUALIFIER_TEXTS, trigger->get_storage_qualifier_type());
  if (text.isEmpty())
    WEXA_INTERNAL_ERROR("Unknown storage qualifier mode");
  return fill(out, text);
}

bool WEXA_TX_MANAGER::get_trigger_in_pin_name(QString* out, int instance) const
{
  // The trigger-in and trigger-out queries share one pattern: the interface is null when the
  // instance has no trigger, and then the default text and false are returned.
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  return in ? fill(out, QString::fromUtf8(in->get_pin_name())) : fill_default(out, "");
}

bool WEXA_TX_MANAGER::get_trigger_in_instance_name(QString* out, int instance) const
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  return in ? fill(out, QString::fromUtf8(in->get_source_instance())) : fill_default(out, "");
}

bool WEXA_TX_MANAGER::get_trigger_in_node_name(QString* out, int instance) const
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  return in ? fill(out, QString::fromUtf8(in->get_node_name())) : fill_default(out, "");
}

bool WEXA_TX_MANAGER::get_trigger_in_condition(QString* out, int instance) const
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  return in ? fill(out, convert_to_trigger_condition_str(in->get_condition())) : fill_default(out, "Disabled");
}

bool WEXA_TX_MANAGER::get_trigger_out_condition(QString* out, int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* trigger_out = get_trigger_out(instance);
  // The output level uses the same numbering as the trigger-in condition, so both share one table.
  return trigger_out ? fill(out, convert_to_trigger_condition_str(trigger_out->get_level()))
                     : fill_default(out, "Disabled");
}

bool WEXA_TX_MANAGER::get_trigger_out_pin(QString* out, int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* trigger_out = get_trigger_out(instance);
  return trigger_out ? fill(out, QString::fromUtf8(trigger_out->get_pin_name())) : fill_default(out, "");
}

bool WEXA_TX_MANAGER::get_trigger_out_instance(QString* out, int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* trigger_out = get_trigger_out(instance);
  return trigger_out ? fill(out, QString::fromUtf8(trigger_out->get_target_instance())) : fill_default(out, "");
}

bool WEXA_TX_MANAGER::get_trigger_out_instance_tooltip(QString* out, int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* trigger_out = get_trigger_out(instance);
  return trigger_out ? fill(out, QString::fromUtf8(trigger_out->get_target_instance_tooltip())) : fill_default(out, "");
}

bool WEXA_TX_MANAGER::get_trigger_out_hnl_event_index(QString* out, int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* trigger_out = get_trigger_out(instance);
  return trigger_out ? fill(out, QString::number(trigger_out->get_hnl_event_index())) : fill_default(out, "");
}

bool WEXA_TX_MANAGER::get_trigger_out_latency_delay(QString* out, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  KRN_DATA_TRIGGER* stored = trigger ? trigger->get_data_trigger() : nullptr;
  if (!stored)
    return fill_default(out, "");
  // A negative delay stands for one that is not known and is still answered with true, since the
  // data trigger exists. A delay of 3 gives "3 cycles".
  const int delay = stored->get_trigger_out_latency_delay();
  return fill(out, delay < 0 ? QStringLiteral("Unknown") : QString::number(delay) + QStringLiteral(" cycles"));
}

// ---------------------------------------------------------------- numbers and flags

bool WEXA_TX_MANAGER::get_sample_depth(int* depth, int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  // The depth is written in both cases, 0 standing for no signal set, so the caller need not
  // preset it. The result tells this 0 from a real depth of 0.
  if (depth)
    *depth = signal_set ? signal_set->get_sample_depth() : 0;
  return signal_set != nullptr;
}

bool WEXA_TX_MANAGER::get_trigger_level(int* count, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (count)
    *count = trigger ? trigger->get_trigger_level_count() : 0;
  return trigger != nullptr;
}

bool WEXA_TX_MANAGER::get_data_sample_depth(int* depth, int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  if (!signal_set)
  {
    if (depth)
      *depth = 0;
    return false;
  }
  // The result says where the depth came from: true for the log's captured data, false for the
  // setup. Data already taken keeps its own depth even if the setup has been changed since, so the
  // log goes first.
  KRN_DATA_LOG* log = instance == -1 ? m_data_log : m_tx_session->get_log_at(instance, false);
  const bool from_log = log && log->is_data_available(true);
  if (depth)
    *depth = from_log ? log->get_data_sample_depth() : signal_set->get_sample_depth();
  return from_log;
}

bool WEXA_TX_MANAGER::get_storage_qualifier_input_port(QString* name, bool* post_fitting, int instance) const
{
  // Both outputs are optional and are written even without a trigger, as an empty name and false.
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (name)
    *name = trigger ? QString::fromUtf8(trigger->get_storage_qualifier_port()) : QString();
  if (post_fitting)
    *post_fitting = trigger && trigger->is_storage_qualifier_port_post_fitting();
  return trigger != nullptr;
}

// Having no signal set counts as zero depth, so callers need not test for a document first.
bool WEXA_TX_MANAGER::is_zero_sample_depth() const { return !m_tx_signals || m_tx_signals->get_sample_depth() == 0; }

bool WEXA_TX_MANAGER::is_segmented_acquisition_enabled(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger && trigger->is_segmented();
}

bool WEXA_TX_MANAGER::is_record_data_discontinuities_enabled(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger && trigger->get_storage_qualifier_gap_record();
}

bool WEXA_TX_MANAGER::is_disable_storage_qualifier_enabled(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger && trigger->get_disable_storage_qualifier();
}

// This gives the stored size even while segmented acquisition is off; get_data_segment_size()
// gives 0 in that case.
int WEXA_TX_MANAGER::get_segment_size() const { return m_tx_trigger ? m_tx_trigger->get_segment_size() : 0; }

int WEXA_TX_MANAGER::get_data_segment_size() const
{
  if (!m_tx_trigger)
    return 0;
  // A log holding data keeps the segments of the trigger it was taken with.
  if (m_data_log && m_data_log->is_data_available(false) && m_data_log->get_trigger())
  {
    // If the setup was changed from segments of 256 to 512 after the acquisition, the data still
    // divides at 256. Reading the present trigger here would cut the captured samples at the wrong
    // places.
    const KRN_TRIGGER_SETUP& taken = m_data_log->get_trigger()->setup();
    return taken.segmented ? taken.segment_size : 0;
  }
  return m_tx_trigger->is_segmented() ? m_tx_trigger->get_segment_size() : 0;
}

bool WEXA_TX_MANAGER::is_trigger_in_enabled(int instance) const
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  return in && in->is_enabled();
}

bool WEXA_TX_MANAGER::is_trigger_out_enabled(int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(instance);
  return out && out->is_enabled();
}

bool WEXA_TX_MANAGER::is_trigger_in_node_post_fitting(int instance) const
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  return in && in->is_node_post_fitting();
}

bool WEXA_TX_MANAGER::is_trigger_in_node_valid(int instance) const
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  return in && in->is_node_valid();
}

int WEXA_TX_MANAGER::get_trigger_in_source(int instance) const
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  return in ? in->get_source() : 6;
}

bool WEXA_TX_MANAGER::is_trigger_out_pin_selected(int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(instance);
  return out && out->is_target_selected(KRN_TIO_PIN);
}

bool WEXA_TX_MANAGER::is_trigger_out_instance_selected(int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(instance);
  return out && out->is_target_selected(KRN_TIO_INSTANCE);
}

bool WEXA_TX_MANAGER::is_trigger_out_hnl_trigger_in_selected(int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(instance);
  return out && out->is_target_selected(KRN_TIO_HNL_TRIGGER_IN);
}

bool WEXA_TX_MANAGER::is_trigger_out_hnl_event_index_selected(int instance) const
{
  KRN_TX_TRIGGER_OUT_INTERFACE* out = get_trigger_out(instance);
  return out && out->is_target_selected(KRN_TIO_HNL_EVENT_INDEX);
}

bool WEXA_TX_MANAGER::is_clock_invalid() const
{
  // The clock is reported as invalid only in setup mode; in other modes the answer is false
  // whatever the signal set says.
  return m_tx_signals && is_setup_mode() && m_tx_signals->is_clock_invalid();
}

bool WEXA_TX_MANAGER::is_clock_post_fitting() const
{
  return m_tx_signals && is_setup_mode() && m_tx_signals->is_clock_post_fitting();
}

bool WEXA_TX_MANAGER::is_sequential_mode(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  // No trigger counts as sequential, in line with the default text of get_trigger_flow_control().
  return !trigger || trigger->get_flow_type() == KRN_FLOW_SEQUENTIAL;
}

// ---------------------------------------------------------------- levels and patterns

int WEXA_TX_MANAGER::get_trigger_level_type(int level, int instance) const
{
  // Levels from 0 up are trigger levels, while -3 to -1 are the storage-qualifier patterns. A
  // missing trigger or an unused pattern reads as basic AND, so callers see an ordinary level.
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!trigger)
    return KRN_LTYPE_BASIC_AND;
  if (level >= 0)
    return trigger->get_trigger_level_type(level);
  if (level < KRN_PATTERN_CONDITIONAL)
    WEXA_INTERNAL_ERROR("nLevelIndex >= -3");
  // A pattern counts only while its storage qualifier is in use.
  QString type;
  if (!get_storage_qualifier_type(&type, instance))
    return KRN_LTYPE_BASIC_AND;
  // The conditional pattern needs the conditional qualifier; the other two need start/stop.
  const bool applies = level == KRN_PATTERN_CONDITIONAL ? type == QLatin1String(STORAGE_QUALIFIER_TEXTS[1])
                                                        : type == QLatin1String(STORAGE_QUALIFIER_TEXTS[2]);
  // Adding the pattern count turns the negative level into a pattern index from 0: -3 becomes 0,
  // the conditional pattern, and -2 and -1 become 1 and 2.
  return applies ? trigger->get_pattern_type(level + KRN_PATTERN_COUNT) : KRN_LTYPE_BASIC_AND;
}

bool WEXA_TX_MANAGER::is_advanced_trigger(int level, int instance) const
{
  // A pattern whose storage qualifier is not in use is not advanced, whatever type is stored for
  // it, because the type query then answers basic AND.
  return get_trigger_level_type(level, instance) == KRN_LTYPE_ADVANCED;
}

bool WEXA_TX_MANAGER::is_pattern_enabled(int level) const
{
  // For trigger levels the stored enable flag matters only in sequential flow. State-based flow
  // keeps every level enabled, and segmented acquisition keeps the last one enabled.
  if (!m_tx_trigger)
    return false;
  // A storage-qualifier pattern is enabled while the storage qualifier is.
  if (level < 0)
    return !is_disable_storage_qualifier_enabled(-1);
  return !is_sequential_mode(-1) || is_segmented_acquisition_trigger(level) ||
         m_tx_trigger->is_trigger_level_enabled(level);
}

void WEXA_TX_MANAGER::toggle_pattern(int level)
{
  if (!m_tx_trigger)
    return;
  // The node table offers no toggle where state-based flow or segmented
  // acquisition keep a level enabled.
  m_tx_trigger->set_pattern_enabled(level, !is_pattern_enabled(level));
  update_modified_flag();
}

bool WEXA_TX_MANAGER::is_segmented_acquisition_trigger(int level) const
{
  // The last level is the one that triggers the segments: with three levels, only level 2 gives
  // true.
  return m_tx_trigger && m_tx_trigger->is_segmented() && level + 1 == m_tx_trigger->get_trigger_level_count();
}

bool WEXA_TX_MANAGER::has_at_least_one_basic_or_trigger_level() const
{
  if (!m_tx_trigger)
    return false;
  for (int level = 0; level < m_tx_trigger->get_trigger_level_count(); ++level)
    if (m_tx_trigger->get_trigger_level_type(level) == KRN_LTYPE_BASIC_OR)
      return true;
  // Patterns are looked at only for the qualifier in use: index 0 for conditional, 1 and 2 for
  // start/stop. A basic OR left in a pattern of another qualifier does not count.
  switch (m_tx_trigger->get_storage_qualifier_type())
  {
  case KRN_SQTYPE_CONDITIONAL:
    return m_tx_trigger->get_pattern_type(0) == KRN_LTYPE_BASIC_OR;
  case KRN_SQTYPE_START_STOP:
    return m_tx_trigger->get_pattern_type(1) == KRN_LTYPE_BASIC_OR ||
           m_tx_trigger->get_pattern_type(2) == KRN_LTYPE_BASIC_OR;
  default:
    return false;
  }
}

bool WEXA_TX_MANAGER::is_advanced_nodes_used(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!trigger || is_incremental_compile())
    return false;
  // Differing node counts settle the question at once: 8 allocated with 5 used gives true, 5
  // allocated with 8 used gives false. If they are equal, or nothing is allocated, the rows
  // decide.
  const int allocated = get_trigger_nodes_allocated(instance);
  const int used = get_trigger_nodes_used(instance);
  if (allocated != 0 && allocated != used)
    return allocated > used;
  // Parent rows are skipped, so only the other nodes are tested, and one that is not tapped before
  // synthesis is enough.
  for (int row = 0; row < trigger->get_node_count(); ++row)
    if (!is_parent_item(row, instance) && trigger->get_tap_mode(row) != KRN_TAP_PRE_SYNTHESIS)
      return true;
  return false;
}

bool WEXA_TX_MANAGER::is_advanced_trigger_pattern_enabled(int level, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!trigger)
    return false;
  // Here -1 asks about all trigger levels together and not about a pattern, unlike in
  // get_trigger_level_type(). The nested calls pass levels from 0 up, so the recursion goes one
  // step deep.
  if (level == -1)
  {
    for (int l = 0; l < trigger->get_trigger_level_count(); ++l)
      if (is_advanced_trigger(l, instance) && is_advanced_trigger_pattern_enabled(l, instance))
        return true;
    return false;
  }
  // A level read from a file may come without its objects: nothing is routed then.
  WEXA_OBJECT* routed = first_of_type(trigger_object(trigger, level), ROUTED_CONDITION_TYPE);
  // Finding the block is not enough: without a parent it is not connected to anything, and the
  // level counts as not enabled.
  return routed && routed->get_parent() != nullptr;
}

bool WEXA_TX_MANAGER::is_counter_operator_used() const
{
  // Only level 0 of the current instance is examined, and it must be an advanced one.
  if (!m_tx_trigger || !is_advanced_trigger(0, -1))
    return false;
  WEXA_OBJECT* result = first_of_type(trigger_object(m_tx_trigger, 0), LEVEL_RESULT_TYPE);
  if (!result)
    return false;
  // Only the direct inputs of the result block are searched; a counter operator further back in
  // the chain is not found.
  for (WEXA_OBJECT* input : result->get_inputs())
    if (input && input->get_type() == COUNTER_OPERATOR_TYPE)
      return true;
  return false;
}

const char* WEXA_TX_MANAGER::get_trigger_level_name(int level, int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  // Without a trigger the name is an empty string and not null, unlike the flag and counter names,
  // so it can be used directly.
  return trigger ? trigger->get_trigger_level_name(level) : "";
}

QStringList WEXA_TX_MANAGER::get_trigger_instance_list(int instance) const
{
  QStringList names;
  // The instance -1 means the current one. An empty document is tested first, so the session is
  // not used when there is none to list.
  KRN_TX_INSTANCE* own = is_empty()       ? nullptr
                         : instance == -1 ? m_tx_instance
                                          : m_tx_session->get_instance_at(instance);
  if (!own)
    return names;
  const QString own_name = QString::fromUtf8(own->get_name());
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    // Power-up views are left out, as they are not offered as instances of their own.
    if (m_tx_session->is_power_up_view(i))
      continue;
    const QString name = QString::fromUtf8(m_tx_session->get_instance_at(i)->get_name());
    // The instance's own entry is recognised by name, so another instance with the same name is
    // left out too.
    if (name != own_name)
      names.append(name);
  }
  return names;
}

bool WEXA_TX_MANAGER::is_segmented_trigger_position_enabled() const
{
  return m_tx_instance && m_tx_instance->is_current_version();
}

KRN_TX_TRIGGER_IN_INTERFACE* WEXA_TX_MANAGER::get_trigger_in(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  // Null here means no trigger for the instance; the queries above turn it into their defaults.
  return trigger ? trigger->get_trigger_in() : nullptr;
}

KRN_TX_TRIGGER_OUT_INTERFACE* WEXA_TX_MANAGER::get_trigger_out(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_trigger_out() : nullptr;
}

// ---------------------------------------------------------------- plain setters

bool WEXA_TX_MANAGER::set_trigger_level_name(const QString& name, int level, int instance)
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  if (!trigger)
    return false;
  // The UTF-8 bytes are a temporary that lives until the end of this statement, long enough for
  // the call. The modified flag is updated only if the trigger reports the name as written.
  const bool written = trigger->set_trigger_level_name(level, name.toUtf8().constData());
  if (written)
    update_modified_flag();
  return written;
}

void WEXA_TX_MANAGER::set_advanced_trigger(int level, KRN_DATA_TRIGGER_LEVEL_TYPE type)
{
  if (!m_tx_trigger)
    return;
  // The lower bound has to be checked before the level is shifted, since anything below -3 would
  // give a negative pattern index. From -3 to -1 the shift gives 0 to 2.
  if (level < KRN_PATTERN_CONDITIONAL)
    WEXA_INTERNAL_ERROR("nLevelIndex >= -3");
  if (level >= 0)
    m_tx_trigger->set_trigger_level_type(level, type);
  else
    m_tx_trigger->set_pattern_type(level + KRN_PATTERN_COUNT, type);
  update_modified_flag();
}

bool WEXA_TX_MANAGER::set_trigger_in_source(KRN_DATA_TRIGGER_IN_OUT_SOURCE_TYPE source, int instance)
{
  KRN_TX_TRIGGER_IN_INTERFACE* in = get_trigger_in(instance);
  if (!in)
    return false;
  in->set_source(source);
  // The test looks at the first character, so it is true for an empty name. Choosing an instance
  // as source without naming one then takes the first other instance; a name already set is kept,
  // and with no other instance the name stays empty.
  if (source == KRN_TIO_INSTANCE && !*in->get_source_instance())
  {
    const QStringList others = get_trigger_instance_list(instance);
    if (!others.isEmpty())
      in->set_source_instance(others.first().toUtf8().constData());
  }
  update_modified_flag();
  return true;
}

// ---------------------------------------------------------------- the advanced-trigger canvas

WEXA_TRIGGER_OBJECT* WEXA_TX_MANAGER::shown_trigger_object() const
{
  // is_advanced_mode() fills in the level being shown and returns false when none is, and then the
  // canvas has no root. The level may be a pattern, so negative values down to -3 are valid.
  int level = 0;
  if (!m_tx_trigger || !is_advanced_mode(&level))
    return nullptr;
  if (level < 0 && !(level >= KRN_PATTERN_CONDITIONAL && level <= KRN_PATTERN_STOP))
    WEXA_INTERNAL_ERROR("trigger_level >= -3 && trigger_level <= -1");
  // The page needs its objects: a level that has none yet gets them now.
  WEXA_TRIGGER_OBJECT* root =
      dynamic_cast<WEXA_TRIGGER_OBJECT*>(m_tx_trigger->get_advanced_trigger_object(level, true));
  WEXA_ASSERT(root != NULL);
  return root;
}

QList<WEXA_OBJECT*>* WEXA_TX_MANAGER::get_object_array() const
{
  // This and the next two queries look up the root anew on each call, so their answers belong
  // together only while the shown level stays the same. Null means that no advanced level is
  // shown.
  WEXA_TRIGGER_OBJECT* root = shown_trigger_object();
  return root ? root->get_object_array() : nullptr;
}

QList<QList<WEXA_OBJECT*>*>* WEXA_TX_MANAGER::get_undo_list() const
{
  WEXA_TRIGGER_OBJECT* root = shown_trigger_object();
  return root ? root->get_undo_list() : nullptr;
}

int* WEXA_TX_MANAGER::get_undo_position() const
{
  WEXA_TRIGGER_OBJECT* root = shown_trigger_object();
  return root ? root->get_undo_position() : nullptr;
}

void WEXA_TX_MANAGER::update_advanced_modified_flag(bool content_changed, bool modified)
{
  if (!m_tx_trigger)
  {
    // Without a trigger there is no level to mark, so the given state goes straight to the
    // document's flag.
    set_modified_flag(modified);
    return;
  }
  int level = 0;
  if (!is_advanced_mode(&level))
    return;
  // The mark is set on the shown level first, so that the document's flag is brought up to date
  // with it already in place, and the views are told last.
  m_tx_trigger->set_advanced_trigger_modified(level, content_changed, modified);
  update_modified_flag();
  emit_update(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_ADVANCED_MODIFIED | WEXA_UPDATE_INSTANCE);
}
