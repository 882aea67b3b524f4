// The waveform column of the Data page: the waveform and value cells of the
// node rows, the time-bar band, the ruler, the trigger and segment lines and
// the data bounds; the time bars and their commands, zoom, time units,
// transitions and Find Bus Value. The node table's painter calls the
// painters at the places its header and node cells leave to them; the
// drawing itself is WEXA_WAVE_PAINTER's and WEXA_TIME_AXIS's.
#include "view/wexa_view.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "view/output/wexa_print_painter.h"
#include "view/waveforms/wexa_sample_search.h"
#include "view/waveforms/wexa_time_axis.h"
#include "view/waveforms/wexa_wave_painter.h"
#include "view/waveforms/wexa_wave_style.h"
#include "view/waveforms/wexa_zoom_steps.h"
#include "view/wexa_view_dialogs.h"
#include "view/wexa_view_window.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_action.h>
#include <pirnol/msg_base.h>

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRubberBand>
#include <QScrollBar>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

void show_message(int number) { wexa_show(wexa_msg_build<MSG_O>(number)); }

}  // namespace

// ---------------------------------------------------------------- what the column shows

WEXA_WAVE_SPAN WEXA_VIEW::get_wave_span()
{
  // Gathers the visible sample range for the painters: the first sample from the scroll bar (0
  // when hidden), the end from the zoom but not past the depth, and the x of the first sample. It
  // reflects the present scroll and zoom, so it must be fetched anew after either changes.
  WEXA_WAVE_SPAN span;
  const int depth = get_sample_depth();
  const int first = m_hscroll->isHidden() ? 0 : m_hscroll->value();
  const WEXA_SAMPLE_MAPPING mapping = get_sample_mapping();
  span.m_depth = depth;
  span.m_first = first;
  span.m_end = std::min(get_zoom_end_sample(), depth);
  span.m_pps = mapping.get_pixels_per_sample();
  span.m_left = mapping.sample_to_x(first);
  return span;
}

WEXA_TIME_AXIS_STATE WEXA_VIEW::get_time_axis_state()
{
  // A snapshot for WEXA_TIME_AXIS, built per call. m_log stays null while the log has no data, yet
  // the trigger is read from the log in either case, with a missing log or negative position
  // giving 0.
  WEXA_TIME_AXIS_STATE state;
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  state.m_log = log && log->is_data_available(true) ? log : nullptr;
  state.m_span = get_wave_span();
  state.m_format = m_time_format;
  state.m_trigger = log ? std::max(log->get_data_trigger_position(), 0) : 0;
  const int size = m_tx_manager->get_data_segment_size();
  // The segment mode is set only when header row 1 has a height: a nonzero segment size gives
  // fixed segments, and size 0 with a log gives breaks. Otherwise the mode keeps its default.
  if (get_row_height(1) > 0)
  {
    if (size != 0)
      state.m_segment_mode = WEXA_SEGMENTS_FIXED;
    else if (log)
      state.m_segment_mode = WEXA_SEGMENTS_BREAKS;
  }
  state.m_segment_size = size;
  // The callback captures the view, so the state must not outlive it; the painting methods here
  // use it within one call.
  state.m_segment_sample = [this](int sample, int* segment) { return get_segment_sample(sample, segment); };
  state.m_font = font();
  return state;
}

// Returns the cached painter while log, revision and span are unchanged, and builds a new one
// otherwise, so the rows of one repaint can share it. The caller must have checked that the log is
// not null, because it is dereferenced here.
const WEXA_WAVE_PAINTER& WEXA_VIEW::get_wave_painter()
{
  const KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  const WEXA_WAVE_SPAN span = get_wave_span();
  // The revision catches new data in the same log object, which the pointer alone would miss. The
  // end is limited to the log's depth before it is compared with the cached span.
  const bool same = m_wave_painter && m_wave_log == log && m_wave_revision == log->get_revision() &&
                    m_wave_painter->get_span().m_first == span.m_first &&
                    m_wave_painter->get_span().m_end == std::min(span.m_end, log->get_data_sample_depth()) &&
                    m_wave_painter->get_span().m_pps == span.m_pps && m_wave_painter->get_span().m_left == span.m_left;
  if (!same)
  {
    m_wave_painter = std::make_shared<WEXA_WAVE_PAINTER>(*log, span);
    m_wave_log = log;
    m_wave_revision = log->get_revision();
  }
  return *m_wave_painter;
}

// Collects the data bit and inversion of the member rows right below the bus at node, in two
// parallel vectors. The run ends at the first row that is not a member. The result is false when a
// member has no data or no bits were found, and callers must not use the bus then.
bool WEXA_VIEW::get_bus_members(int node, bool msb_first, int max_members, WEXA_WAVE_BUS* bus)
{
  const KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  if (!nodes || !log)
    return false;
  bus->m_bits.clear();
  bus->m_inverted.clear();
  // The list's own queries: one call each per member, however wide the bus.
  const int count = nodes->get_node_count();
  for (int member = node + 1; member < count; ++member)
  {
    const int kind = nodes->get_node_display_type(member);
    if (kind != KRN_NTYPE_MEMBER && kind != KRN_NTYPE_LAST_MEMBER)
      break;
    const int bit = nodes->get_node_data_index(member);
    if (bit < 0 || log->get_connection_status(bit) == 0)
      return false;  // a member without data: the bus is left empty
    bus->m_bits.push_back(bit);
    bus->m_inverted.push_back(nodes->get_inverted(member) ? 1 : 0);
  }
  bool lsb_to_msb = false;
  // Members stay in list order unless the caller wants the most significant bit first and the node
  // lists its least significant first. Both vectors are then reversed together, so each inversion
  // stays with its bit.
  if (msb_first && m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb) && lsb_to_msb)
  {
    std::reverse(bus->m_bits.begin(), bus->m_bits.end());
    std::reverse(bus->m_inverted.begin(), bus->m_inverted.end());
  }
  // Cutting after the reversal drops bits from the low end: bits 4, 5, 6 listed from the least
  // significant become 6, 5, 4, and a limit of 2 keeps 6 and 5.
  if (static_cast<int>(bus->m_bits.size()) > max_members)
  {
    bus->m_bits.resize(static_cast<size_t>(max_members));
    bus->m_inverted.resize(static_cast<size_t>(max_members));
  }
  return !bus->m_bits.empty();
}

// ---------------------------------------------------------------- painting

void WEXA_VIEW::paint_waveform_cell(int row, int column, const QRect& cell, QPainter* painter, bool selected,
                                    const PAINT_FLAGS& flags)
{
  const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  const KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
  if (!log || !nodes)
    return;
  const WEXA_WAVE_STYLE style = WEXA_WAVE_STYLE::from_resources(selected && flags.m_has_focus);
  const bool value_column = column == WEXA_TABLE_VALUE_COLUMN;
  // The value column shows the value at the master bar, so painting it without a bar is an
  // internal error.
  if (value_column && m_time_bars.is_empty())
    WEXA_INTERNAL_ERROR("this->m_timebar_count > 0");
  const int master = m_time_bars.get(0);
  if (!is_parent_item(node))
  {
    const int bit = nodes->get_node_data_index(node);
    if (bit < 0 || log->get_connection_status(bit) == 0)
      return;
    const bool inverted = nodes->get_inverted(node);
    if (value_column)
      WEXA_WAVE_PAINTER::paint_bit_value(*log, bit, inverted, master, cell, style, painter);
    else
      get_wave_painter().paint_bit_waveform(bit, inverted, cell, style, painter);
    return;
  }
  KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
  if (!m_tx_manager->get_node_group_display_type(node, &type))
    WEXA_INTERNAL_ERROR("this->m_tx_manager->get_node_group_display_type(ROW_TO_NODE(nRow), &type)");
  bool lsb_to_msb = false;
  if (!m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb))
    WEXA_INTERNAL_ERROR("this->m_tx_manager->get_node_lsb_to_msb(ROW_TO_NODE(nRow), &lsb_to_msb)");
  // A chart type counts in the waveform column only; the value column shows the bus as text in
  // either case.
  const bool chart = type >= KRN_GTYPE_CHART_FIRST && type <= KRN_GTYPE_CHART_LAST && !value_column;
  WEXA_WAVE_BUS bus;
  // A chart takes its bits from the most significant down and at most MAX_CHART_BITS of them; text
  // takes every member in list order.
  if (!get_bus_members(node, chart, chart ? WEXA_WAVE_PAINTER::MAX_CHART_BITS : INT_MAX, &bus))
    return;
  if (chart)
  {
    get_wave_painter().paint_chart(static_cast<int>(type), bus, cell, style, painter);
    return;
  }
  const WEXA_BUS_TEXT text = [this, node](const WEXA_NUMBER& value, QString* shown)
  { return get_bus_value_text(node, value, shown); };
  if (value_column)
    WEXA_WAVE_PAINTER::paint_bus_value(*log, bus, master, cell, style, text, painter);
  else
    get_wave_painter().paint_bus_values(bus, cell, style, text, painter);
}

void WEXA_VIEW::paint_time_bar_header(const QRect& cell, QPainter* painter)
{
  const WEXA_TIME_AXIS_STATE state = get_time_axis_state();
  WEXA_TIME_BAR_BAND band;
  if (state.m_span.m_depth > 0)
    band.m_bars = m_time_bars.get_samples();
  band.m_row1_shown = get_row_height(1) > 0;
  band.m_one_sample_segments = band.m_row1_shown && m_tx_manager->get_data_segment_size() == 1;
  band.m_row1_height = get_row_height(1);
  band.m_row2_height = get_row_height(2);
  band.m_data_page_bands = is_data_page() && get_row_height(1) > 0 && get_row_height(2) > 0 && !band.m_bars.empty();
  band.m_bottom = get_layout_height() - 1;
  band.m_show_vertical_grid = WEXA_TX_MANAGER::cfg_show_vert_grid();
  band.m_show_time_bars = WEXA_TX_MANAGER::cfg_show_time_bars();
  WEXA_TIME_AXIS(state).paint_time_bar_band(cell, band, painter);
}

void WEXA_VIEW::paint_time_ruler(int column, int band, const QRect& rect, QPainter* painter)
{
  const WEXA_TIME_AXIS_STATE state = get_time_axis_state();
  WEXA_TIME_AXIS(state).paint_ruler(rect, painter, column, band, m_time_bars.get(0));
}

void WEXA_VIEW::paint_trigger_marker(const QRect& rect, QPainter* painter)
{
  // Over the waveform area: the column's samples, from below the header to the bottom.
  QRect column;
  if (!get_column_rect(WEXA_TABLE_WAVEFORM_COLUMN, &column))
    return;
  const WEXA_TIME_AXIS_STATE state = get_time_axis_state();
  WEXA_TIME_AXIS(state).paint_trigger_marker(
      QRect(QPoint(rect.left(), column.top()), QPoint(rect.right(), column.bottom())), painter);
}

// Like paint_trigger_marker(), it keeps the caller's left and right and takes top and bottom from
// the waveform column. Nothing is drawn when that column has no rect.
void WEXA_VIEW::paint_data_bounds(const QRect& rect, QPainter* painter)
{
  QRect column;
  if (!get_column_rect(WEXA_TABLE_WAVEFORM_COLUMN, &column))
    return;
  const WEXA_TIME_AXIS_STATE state = get_time_axis_state();
  WEXA_TIME_AXIS(state).paint_data_bounds(
      QRect(QPoint(rect.left(), column.top()), QPoint(rect.right(), column.bottom())),
      WEXA_TX_MANAGER::cfg_show_horz_grid(), painter);
}

// ---------------------------------------------------------------- texts

bool WEXA_VIEW::get_bus_value_text(int node, const WEXA_NUMBER& value, QString* text)
{
  // Works on a copy, so the caller's value is untouched. A null string becomes an empty text, and
  // the return value tells whether the text is a mnemonic.
  WEXA_NUMBER number(value);
  char* start = nullptr;
  const bool mnemonic = number.get_display_string(m_tx_manager, node, &start, true, false, nullptr, -1);
  *text = QString::fromUtf8(start ? start : "");
  return mnemonic;
}

WEXA_PRINT_STATE WEXA_VIEW::get_print_state()
{
  WEXA_PRINT_STATE state;
  // The depth of the samples printed: the viewed log's when it holds data.
  state.m_depth = get_sample_depth();
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  state.m_trigger = log ? log->get_data_trigger_position() : -1;
  if (!m_tx_manager->is_empty())
    state.m_segment_size = m_tx_manager->get_segment_size();
  state.m_data_segment_size = m_tx_manager->get_data_segment_size();
  state.m_segmented = m_tx_manager->is_segmented_acquisition_enabled();
  state.m_format = m_time_format;
  return state;
}

void WEXA_VIEW::format_sample_offset(QString* text, int offset, bool plus_sign, bool force_samples)
{
  *text = m_time_format.format_sample_offset(offset, plus_sign, force_samples);
}

void WEXA_VIEW::get_time_bar_text(int index, QString* offset_text, QString* segment_text)
{
  const WEXA_TIME_AXIS_STATE state = get_time_axis_state();
  WEXA_TIME_AXIS(state).get_time_bar_text(m_time_bars.get_samples(), index, offset_text, segment_text);
}

QString WEXA_VIEW::get_master_offset_text(int sample)
{
  const WEXA_TIME_AXIS_STATE state = get_time_axis_state();
  QString text;
  WEXA_TIME_AXIS(state).get_time_bar_text({sample}, 0, &text, nullptr);
  return text;
}

int WEXA_VIEW::hit_time_bar(const QPoint& point)
{
  // Accepts a bar up to 5 pixels either side of the pointer. The tolerance is in pixels, so it
  // covers more samples the further the view is zoomed out.
  const int sample = x_to_sample(point, true);
  const int first = x_to_sample(point - QPoint(5, 0), true);
  const int last = x_to_sample(point + QPoint(5, 0), true);
  return m_time_bars.find(sample, first, last);
}

int WEXA_VIEW::get_segment_index(int sample)
{
  const WEXA_TIME_AXIS_STATE state = get_time_axis_state();
  return WEXA_TIME_AXIS(state).get_segment_index(sample);
}

// ---------------------------------------------------------------- name alignment

void WEXA_VIEW::on_view_align_left()
{
  m_tx_manager->set_cfg_align_left(true);
  update();
}

void WEXA_VIEW::on_view_align_right()
{
  m_tx_manager->set_cfg_align_left(false);
  update();
}

void WEXA_VIEW::on_update_alignment()
{
  if (this->m_frame_wnd == NULL)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  QAction* left = m_tx_manager->get_action(LMTQ_ALIGN_LEFT_ACTION);
  QAction* right = m_tx_manager->get_action(LMTQ_ALIGN_RIGHT_ACTION);
  const bool instance = !m_tx_manager->is_empty();
  left->setCheckable(true);
  right->setCheckable(true);
  left->setEnabled(instance);
  right->setEnabled(instance);
  left->setChecked(instance && m_tx_manager->cfg_align_left());
  right->setChecked(instance && !m_tx_manager->cfg_align_left());
}

// ---------------------------------------------------------------- time bars

void WEXA_VIEW::set_dragged_time_bar(int index, bool all)
{
  // An index of -1 means that no bar is being dragged. With all set, the whole set of bars moves
  // along with the dragged one.
  m_dragged_timebar = index;
  m_drag_all_timebars = all;
}

// Moves the dragged bar to the pointer, or the whole set with m_drag_all_timebars. Outside the
// waveform column the cursor changes, since a release there removes the bar, and the bar is held
// at the visible edge on that side.
bool WEXA_VIEW::drag_time_bar(const QPoint& point, bool scroll)
{
  int sample = x_to_sample(point, true);
  QRect area;
  get_cell_rect(0, WEXA_TABLE_WAVEFORM_COLUMN, &area);
  if (point.x() >= area.left() && point.x() <= area.right())
    setCursor(Qt::SizeHorCursor);
  else
  {
    setCursor(Qt::ForbiddenCursor);
    const bool left = point.x() < area.left();
    if (scroll && !m_hscroll->isHidden())
    {
      const WEXA_TIME_AXIS_STATE state = get_time_axis_state();
      // Half a ruler label step per call, at least 1: a label step of 10 scrolls 5 samples, and
      // one of 1 gives 0 after the division, raised to 1.
      const int step = std::max(1, WEXA_TIME_AXIS(state).get_label_step() / 2);
      m_hscroll->setValue(m_hscroll->value() + (left ? -step : step));
    }
    // Read after the scroll, so the bar lands on the new edge and not the old one.
    sample =
        left ? (m_hscroll->isHidden() ? 0 : m_hscroll->value()) : std::min(get_zoom_end_sample(), get_sample_depth());
  }
  m_time_bars.drag(m_dragged_timebar, sample, m_drag_all_timebars);
  if (m_dragged_timebar == 0 || m_drag_all_timebars)
    update_transition_buttons();
  update();
  return true;
}

bool WEXA_VIEW::settle_dragged_time_bar(int index)
{
  const bool unchanged = m_time_bars.settle(index);
  if (m_time_bars.is_empty())
    place_transition_buttons();
  return unchanged;
}

// Finishes a drag. Outside the column it removes the bar and returns false; inside, it moves the
// bar a last time without scrolling, settles it and returns whether the bars are unchanged, which
// also decides the final repaint.
bool WEXA_VIEW::release_time_bar(const QPoint& point)
{
  QRect area;
  get_cell_rect(0, WEXA_TABLE_WAVEFORM_COLUMN, &area);
  const int index = m_dragged_timebar;
  if (point.x() < area.left() || point.x() > area.right())
  {
    // Dragged out of the column: the bar goes, or with Shift every bar.
    if (m_drag_all_timebars)
      remove_all_time_bars();
    else
      remove_time_bar(index);
    m_dragged_timebar = -1;
    update();
    return false;
  }
  drag_time_bar(point, false);
  bool unchanged = settle_dragged_time_bar(index);
  // With the whole set moving, other bars can be pushed past the samples while the dragged one is
  // still inside, so those outside are dropped.
  if (m_drag_all_timebars && m_time_bars.remove_outside(get_sample_depth()))
    unchanged = false;
  if (m_time_bars.is_empty())
    place_transition_buttons();
  m_dragged_timebar = -1;
  if (!unchanged)
    update();
  return unchanged;
}

bool WEXA_VIEW::on_update_insert_time_bar() { return has_samples(); }

bool WEXA_VIEW::on_update_delete_time_bar()
{
  return m_context_sample != -1 && m_time_bars.index_at(m_context_sample) >= 0;
}

bool WEXA_VIEW::on_update_delete_all_time_bars() { return has_time_bars(); }

bool WEXA_VIEW::on_update_insert_master_time_bar()
{
  return m_context_sample != -1 && m_time_bars.index_at(m_context_sample) < 0;
}

// Index 0 is the master already, and a negative index means no bar there, so just the other bars
// qualify.
bool WEXA_VIEW::on_update_set_as_master_time_bar() { return m_time_bars.index_at(m_context_sample) > 0; }

bool WEXA_VIEW::on_update_move_master_time_bar()
{
  return !m_time_bars.is_empty() && m_context_sample != -1 && m_time_bars.get(0) != m_context_sample;
}

void WEXA_VIEW::on_insert_time_bar()
{
  // Asks for a position relative to the trigger, inserts the bar there, centres on it and saves. A
  // cancelled dialog leaves the bars as they are.
  WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs();
  const int depth = get_sample_depth();
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  const int t = log ? std::max(log->get_data_trigger_position(), 0) : 0;
  bool make_master = m_time_bars.is_empty();
  if (!dialogs)
    return;
  int offset = 0;
  if (m_time_format.is_time_units())
  {
    // With depth 1000 and trigger t = 250 the offered offsets are -250 to 750. An entered 100
    // becomes sample 100 + 250 = 350 below.
    if (!dialogs->insert_time_bar_at_time(this, -t, depth - t, m_time_format.get_unit(), m_time_format.get_period(),
                                          &make_master, &offset))
      return;
  }
  else if (!dialogs->insert_time_bar(this, -t, depth - t, &make_master, &offset))
    return;
  // Summed as long long so that a large offset cannot overflow int, then limited to 0 to depth.
  // The depth itself is allowed, one past the last sample.
  const long long position = static_cast<long long>(offset) + t;
  const int sample = static_cast<int>(std::clamp<long long>(position, 0, depth));
  const bool was_empty = m_time_bars.is_empty();
  m_time_bars.insert(sample, make_master);
  if (was_empty != m_time_bars.is_empty())
    place_transition_buttons();
  center_on_sample(sample, true);
  save_time_bars();
  update();
}

void WEXA_VIEW::on_delete_time_bar()
{
  if (m_context_sample == -1 || !m_time_bars.remove_at(m_context_sample))
    return;
  if (m_time_bars.is_empty())
    place_transition_buttons();
  save_time_bars();
  update();
}

void WEXA_VIEW::on_delete_all_time_bars()
{
  remove_all_time_bars();
  save_time_bars();
  update();
  place_transition_buttons();
}

void WEXA_VIEW::on_insert_master_time_bar()
{
  const bool was_empty = m_time_bars.is_empty();
  if (m_context_sample != -1)
    m_time_bars.make_master_at(m_context_sample);
  if (was_empty != m_time_bars.is_empty())
    place_transition_buttons();
  save_time_bars();
  update();
  update_transition_buttons();
}

void WEXA_VIEW::on_move_master_time_bar()
{
  if (m_context_sample != -1)
    m_time_bars.move_master_to(m_context_sample);
  save_time_bars();
  update();
  update_transition_buttons();
}

void WEXA_VIEW::on_update_waveform_menu()
{
  if (this->m_frame_wnd == NULL)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  m_tx_manager->enable_action(LMTQ_INSERT_TIME_BAR_ACTION, on_update_insert_time_bar());
  m_tx_manager->enable_action(LMTQ_DELETE_TIME_BAR_ACTION, on_update_delete_time_bar());
  m_tx_manager->enable_action(LMTQ_DELETE_ALL_TIME_BARS_ACTION, on_update_delete_all_time_bars());
  m_tx_manager->enable_action(LMTQ_INSERT_MASTER_TIME_BAR_ACTION, on_update_insert_master_time_bar());
  m_tx_manager->enable_action(LMTQ_SET_AS_MASTER_TIME_BAR_ACTION, on_update_set_as_master_time_bar());
  m_tx_manager->enable_action(LMTQ_MOVE_MASTER_TIME_BAR_ACTION, on_update_move_master_time_bar());
  on_update_sample_numbers();
  on_update_time_units();
  // Zoom and centring are offered just while the view has the focus, unlike the time bar commands
  // above.
  const bool focus = hasFocus();
  m_tx_manager->enable_action(LMTQ_FIT_IN_WINDOW_ACTION, focus && can_zoom_out());
  m_tx_manager->enable_action(LMTQ_ZOOM_OUT_ACTION, focus && can_zoom_out());
  m_tx_manager->enable_action(LMTQ_ZOOM_IN_ACTION, focus && can_zoom_in());
  m_tx_manager->enable_action(LMTQ_CENTER_ON_TRIGGER_ACTION, focus && on_update_center_on_trigger());
}

// ---------------------------------------------------------------- transitions

std::vector<int> WEXA_VIEW::get_considered_bits()
{
  // Picks the data bits a transition search looks at, in two passes: mark the rows, then gather
  // the bits of marked rows that are not parents. A null node list gives an empty result.
  const KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
  std::vector<int> bits;
  if (!nodes)
    return bits;
  const int count = get_node_count();
  const bool any = m_selection.has_selection(count);
  // The selected rows (a selected bus or group brings its members), else all.
  std::vector<char> considered(static_cast<size_t>(std::max(count, 0)), any ? 0 : 1);
  for (int node = 0; any && node < count; ++node)
  {
    if (!m_selection.is_selected(node))
      continue;
    considered[static_cast<size_t>(node)] = 1;
    if (is_parent_item(node))
      for (int member = node + 1; member < count && is_member_item(member); ++member)
        considered[static_cast<size_t>(member)] = 1;
  }
  for (int node = 0; node < count; ++node)
  {
    if (!considered[static_cast<size_t>(node)] || is_parent_item(node))
      continue;
    const int bit = nodes->get_node_data_index(node);
    if (bit >= 0)
      bits.push_back(bit);
  }
  // A signal can be listed more than once, by itself and in a bus. Sorting first is what lets
  // unique() remove all repeats: 7, 3, 7 becomes 3, 7.
  std::sort(bits.begin(), bits.end());
  bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
  return bits;
}

// Common tail of both transition commands. It must follow the move, since it centres on and saves
// the new position of bar 0. save_time_bars() needs an instance, which the callers check first.
void WEXA_VIEW::after_master_moved()
{
  if (!m_time_bars.is_empty())
    center_on_sample(m_time_bars.get(0), true);
  save_time_bars();
  update();
  update_transition_buttons();
}

// Moves the master to the next transition among the considered bits, or by one sample while
// acquiring or without data. A master already at the depth stays there but is still centred.
void WEXA_VIEW::on_next_transition()
{
  if (m_tx_manager->get_tx_instance() == nullptr)
    return;
  const int depth = get_sample_depth();
  if (!m_time_bars.is_empty() && m_time_bars.get(0) < depth)
  {
    const int master = m_time_bars.get(0);
    KRN_DATA_LOG* log = m_tx_manager->get_data_log();
    int next = master + 1;
    if (log && !log->is_acquiring_data() && log->is_data_available(false))
      next = WEXA_SAMPLE_SEARCH::next_transition(*log, get_considered_bits(), master);
    m_time_bars.drag(0, std::min(next, depth), false);
  }
  after_master_moved();
}

void WEXA_VIEW::on_previous_transition()
{
  if (m_tx_manager->get_tx_instance() == nullptr)
    return;
  const int depth = get_sample_depth();
  // Mirrors on_next_transition(): the master must be at 1 or more, as 0 has nothing before it. The
  // clamp() below turns a negative search result into 0.
  if (!m_time_bars.is_empty() && m_time_bars.get(0) >= 1)
  {
    const int master = m_time_bars.get(0);
    KRN_DATA_LOG* log = m_tx_manager->get_data_log();
    int previous = master - 1;
    if (log && !log->is_acquiring_data() && log->is_data_available(false))
      previous = WEXA_SAMPLE_SEARCH::previous_transition(*log, get_considered_bits(), master);
    m_time_bars.drag(0, std::clamp(previous, 0, depth), false);
  }
  after_master_moved();
}

// ---------------------------------------------------------------- zoom

bool WEXA_VIEW::on_update_zoom_in() { return can_zoom_in(); }

bool WEXA_VIEW::on_update_zoom_out() { return can_zoom_out(); }

bool WEXA_VIEW::on_update_fit_in_window() { return can_zoom_out(); }

// Zooms one step and, given a point, keeps the sample under it in place. Returns false, with no
// repaint, when the visible span is already one sample or no further step is made.
bool WEXA_VIEW::zoom_in(const QPoint* at)
{
  const int before = at ? x_to_sample(*at, false) : -1;
  const int depth = get_sample_depth();
  if (m_zoom.get_visible_span(depth) == 1.0)
    return false;
  if (!wexa_zoom_in_step(&m_zoom.m_level, &m_zoom.m_offset))
    return false;
  if (m_zoom.m_level.get_value() >= WEXA_ZOOM_STATE::get_full_span(depth))
    normalize_zoom(true);
  update_layout();
  if (at)
  {
    // Measured again after update_layout(), with the new scale. If sample 500 was under the
    // pointer and 460 is now, a scroll position of 400 becomes 440 and 500 is back in place. When
    // either reading is -1 there is no sample to hold on to, and no shift is made.
    const int after = x_to_sample(*at, false);
    if (before != -1 && after != -1)
      m_hscroll->setValue(m_hscroll->value() + before - after);
  }
  save_position_data();
  update();
  return true;
}

bool WEXA_VIEW::zoom_out(const QPoint* at)
{
  if (at)
  {
    int row = 0, column = 0;
    QRect cell;
    hit_test(*at, &row, &column, &cell);
    // The header rows are refused as an anchor, so a Shift-click there does not zoom.
    if (row < WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT)
      return false;
  }
  const int before = at ? x_to_sample(*at, false) : -1;
  const int depth = get_sample_depth();
  if (m_zoom.get_visible_span(depth) == static_cast<double>(depth))
    return false;
  if (!wexa_zoom_out_step(&m_zoom.m_level, &m_zoom.m_offset))
    return false;
  normalize_zoom(false);
  update_layout();
  if (!m_hscroll->isHidden() && at)
  {
    const int after = x_to_sample(*at, false);
    if (before != -1 && after != -1)
      m_hscroll->setValue(m_hscroll->value() + before - after);
  }
  save_position_data();
  update();
  return true;
}

void WEXA_VIEW::zoom_to_rect(const QRect& rect, int* first_sample, int* zoom)
{
  // Works out the zoom that fits the rect's samples. The offset is written straight to m_zoom, but
  // the level comes back through zoom as a numerator alone, so the caller must set it and then
  // normalize, as end_rubber_band() does.
  const int s1 = x_to_sample(rect.topLeft(), false);
  const int s2 = x_to_sample(rect.topRight(), false);
  WEXA_DOUBLE level, offset;
  wexa_zoom_to_samples(s1, s2, WEXA_ZOOM_STATE::get_full_span(get_sample_depth()), first_sample, &level, &offset);
  m_zoom.m_offset = offset;
  *zoom = level.m_numerator;
}

void WEXA_VIEW::end_rubber_band()
{
  // Taken before normalized(), so it stays the rect's own first corner even when the band was
  // dragged up or left.
  const QPoint origin = m_rubber_rect.topLeft();
  const QRect band = m_rubber_rect.normalized();
  m_rubber_rect = QRect();
  m_rubber_band->setGeometry(m_rubber_rect);
  m_rubber_band->show();
  const bool shift = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
  // Under 5 pixels in either direction the gesture counts as a click and zooms one step around its
  // origin: in, or out with Shift. A larger band zooms into its samples, or with Shift one step
  // out.
  if (band.width() >= 5 && band.height() >= 5)
  {
    if (shift)
      zoom_out(&origin);
    else if (get_sample_depth() > 0)
    {
      int first = 0, zoom = 1;
      zoom_to_rect(band, &first, &zoom);
      m_zoom.m_level = WEXA_DOUBLE(zoom, 1);
      normalize_zoom(false);
      update_layout();
      // Set after update_layout(), because the bar's range has to match the new zoom or setValue()
      // could clamp the target.
      m_hscroll->setValue(first);
      save_position_data();
      update();
    }
    return;
  }
  if (shift)
    zoom_out(&origin);
  else
    zoom_in(&origin);
}

void WEXA_VIEW::on_zoom_in()
{
  zoom_in(nullptr);
  if (m_frame_wnd)
    m_view_frame->on_update_view_menu();
}

void WEXA_VIEW::on_zoom_out()
{
  zoom_out(nullptr);
  if (m_frame_wnd)
    m_view_frame->on_update_view_menu();
}

bool WEXA_VIEW::on_fit_in_window()
{
  m_zoom.m_level = WEXA_DOUBLE(1, 1);
  normalize_zoom(true);
  update_layout();
  save_position_data();
  update();
  if (m_frame_wnd)
    m_view_frame->on_update_view_menu();
  return true;
}

void WEXA_VIEW::on_center_on_trigger()
{
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  const int t = log ? std::max(log->get_data_trigger_position(), 0) : 0;
  center_on_sample(t, true);
}

bool WEXA_VIEW::on_update_center_on_trigger()
{
  // Off without samples or with a negative trigger position, and off with header row 1 shown and
  // segments of more than one sample. Otherwise center_on_sample() is asked with false, where the
  // command passes true, and its answer is the enabled state.
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  if (get_sample_depth() == 0 || !log || log->get_data_trigger_position() < 0)
    return false;
  if (get_row_height(1) > 0 && m_tx_manager->get_data_segment_size() > 1)
    return false;
  return center_on_sample(log->get_data_trigger_position(), false);
}

// ---------------------------------------------------------------- time units

void WEXA_VIEW::on_sample_numbers()
{
  m_time_format.set_time_units(false);
  update();
}

void WEXA_VIEW::on_time_units()
{
  WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs();
  // The dialog edits copies, so cancelling leaves the format as it was. Period and unit are set
  // before the switch to time units.
  double period = m_time_format.get_period();
  QString unit = m_time_format.get_unit();
  if (!dialogs || !dialogs->edit_time_units(this, &period, &unit))
    return;
  m_time_format.set_period(period, unit);
  m_time_format.set_time_units(true);
  update();
}

void WEXA_VIEW::on_update_sample_numbers()
{
  if (this->m_frame_wnd == NULL)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  QAction* action = m_tx_manager->get_action(LMTQ_SAMPLE_NUMBERS_ACTION);
  const bool enabled = !m_tx_manager->is_empty() && get_sample_depth() != 0;
  action->setCheckable(true);
  action->setEnabled(enabled);
  action->setChecked(enabled && !m_time_format.is_time_units());
}

void WEXA_VIEW::on_update_time_units()
{
  if (this->m_frame_wnd == NULL)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  QAction* action = m_tx_manager->get_action(LMTQ_TIME_UNITS_ACTION);
  const bool enabled = !m_tx_manager->is_empty() && get_sample_depth() != 0;
  action->setCheckable(true);
  action->setEnabled(enabled);
  action->setChecked(enabled && m_time_format.is_time_units());
}

// ---------------------------------------------------------------- Find Bus Value

void WEXA_VIEW::on_find_bus_value()
{
  // Prepares a bus search and opens the dialog. A new bar at sample 0 is searched from 0 itself;
  // with a bar already there, m_find_bus_step makes the search begin next to it.
  if (m_time_bars.is_empty())
  {
    add_time_bar(0);
    m_find_bus_step = false;
  }
  else
    m_find_bus_step = true;
  const int count = get_node_count();
  m_find_bus_node = -1;
  // The first selected bus from the top is used, and the selection is then narrowed to it.
  for (int node = 0; node < count; ++node)
  {
    if (m_selection.is_selected(node) && is_parent_item(node))
    {
      m_find_bus_node = node;
      break;
    }
  }
  if (m_find_bus_node < 0)
  {
    show_message(WEXA_MSG_FIND_BUS_VALUE_NO_BUS_SELECTED);
    return;
  }
  select_all_rows(false);
  select_node(m_find_bus_node, true);
  m_find_bus_width = get_group_width(m_find_bus_node);
  if (m_find_bus_radix == KRN_GTYPE_INVALID)
    m_find_bus_radix = KRN_GTYPE_HEX;
  update();
  // The dialog gets pointers to the radix and value members, which find_bus_value_again() reads
  // for later searches.
  if (WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs())
    dialogs->find_bus_value(this, m_find_bus_width, &m_find_bus_radix, &m_find_bus_value);
}

void WEXA_VIEW::on_find_next_bus_value() { find_bus_value_again(true); }

void WEXA_VIEW::on_find_previous_bus_value() { find_bus_value_again(false); }

void WEXA_VIEW::find_bus_value_again(bool forward)
{
  // The search starts at the master bar, or (stepping) next to it; without
  // bars at a new master at the start (forward) or the end of the data.
  const int depth = get_sample_depth();
  const int limit = forward ? depth : 0;
  if (m_time_bars.is_empty())
  {
    add_time_bar(forward ? 0 : depth);
    m_find_bus_step = false;
  }
  else if (forward ? m_time_bars.get(0) >= depth : m_time_bars.get(0) < 1)
  {
    // At the edge the search does not step past the bar: forward with depth 1000 and the master at
    // 1000 starts at 1000, not 1001.
    m_time_bars.drag(0, limit, false);
    m_find_bus_step = false;
  }
  else
    m_find_bus_step = true;
  if (m_find_bus_node < 0 || !is_parent_item(m_find_bus_node))
  {
    show_message(WEXA_MSG_FIND_BUS_VALUE_NO_BUS_SELECTED);
    return;
  }
  select_all_rows(false);
  select_node(m_find_bus_node, true);
  QString text = m_find_bus_value;
  const QString binary =
      QString::fromLatin1(WEXA_NUMBER(&text).text_to_binary_string(m_find_bus_radix, m_find_bus_width, false));
  find_bus_value(binary, forward);
}

bool WEXA_VIEW::find_bus_value(const QString& binary_value, bool forward)
{
  // Searches for the binary text from the master bar and moves the master to the hit. Without a
  // hit a message is shown and the master stays.
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  WEXA_WAVE_BUS bus;
  if (!log || !log->is_data_available(false) || !get_bus_members(m_find_bus_node, true, INT_MAX, &bus))
  {
    wexa_show(wexa_msg_o_find_bus_value_no_bus_data());
    return false;
  }
  if (m_time_bars.is_empty())
    add_time_bar(forward ? 0 : get_sample_depth());
  // With the master at 40, stepping starts at 41 forward and 39 backward; without stepping it
  // starts at 40, so a fresh bar's own sample can match.
  const int start = m_time_bars.get(0) + (m_find_bus_step ? (forward ? 1 : -1) : 0);
  const int found = WEXA_SAMPLE_SEARCH::find_bus_value(*log, bus, binary_value, start, forward);
  if (found < 0)
  {
    show_message(WEXA_MSG_FIND_BUS_VALUE_NOT_FOUND);
    return false;
  }
  // The master now stands on the hit, so the next search has to begin beside it or it would find
  // the same sample again.
  m_find_bus_step = true;
  m_time_bars.drag(0, found, false);
  center_on_sample(found, true);
  save_time_bars();
  update();
  update_transition_buttons();
  return true;
}
