// The pointer and keyboard side of the node table: what a press, move,
// release, double click, wheel turn or key does in each band and column,
// and the selection the node commands work on.
#include "view/wexa_view.h"
#include "view/wexa_view_hints.h"

#include "base/wexa_internal_error.h"

#include "core/wexa_node.h"
#include "core/wexa_tx_manager.h"
#include "view/table/wexa_edit.h"
#include "view/wexa_view_window.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace
{

// Turns pointer and key events on the node table into edits, selections, scrolling and zooming. A
// move without a drag runs choose_cursor, which picks a cursor from the band and column under the
// pointer and notes the column whose border is near; the press then acts on that remembered cursor
// as well as on the cell. Later moves with the left button held carry on a column resize, a time
// bar drag or a zoom band, and the release finishes the latter two. A press that triggers nothing
// else ends in select_after_press, which selects rows or starts a node drag.
const int CONDITION_FIRST_COLUMN = 9;
const int CONDITION_LAST_COLUMN = 21;
const int ALIAS_COLUMN = 1;
const int NAME_COLUMN = 2;
const int ROUTE_COLUMN = 3;
const int DATA_COLUMN = 5;
const int TRIGGER_COLUMN = 6;
const int STORAGE_COLUMN = 7;
const int TRANSITION_COLUMN = 8;
const char* const COLUMN_WIDTH_KEY = "column width";

bool is_zoom_cursor(WEXA_VIEW_CURSOR cursor)
{
  return cursor == WEXA_VIEW_CURSOR_ZOOM_IN || cursor == WEXA_VIEW_CURSOR_ZOOM_OUT;
}

}  // namespace

// ---------------------------------------------------------------- input state

Qt::KeyboardModifiers WEXA_VIEW::get_keyboard_modifiers() const
{
  // Fixed modifiers, when set, win over the real keyboard state. Selection and time bar presses
  // ask here, while the cursor choice, the wheel and the keys read the modifiers of their own
  // event.
  return m_fixed_modifiers ? *m_fixed_modifiers : QApplication::keyboardModifiers();
}

void WEXA_VIEW::set_offered_cursor(WEXA_VIEW_CURSOR cursor)
{
  // Remembered because mousePressEvent and mouseReleaseEvent decide by it. Calling setCursor alone
  // would leave them acting on the cursor offered before.
  m_offered_cursor = cursor;
  switch (cursor)
  {
  case WEXA_VIEW_CURSOR_IBEAM:
    setCursor(Qt::IBeamCursor);
    break;
  case WEXA_VIEW_CURSOR_SPLIT:
    setCursor(Qt::SplitHCursor);
    break;
  case WEXA_VIEW_CURSOR_SIZE:
    setCursor(Qt::SizeHorCursor);
    break;
  case WEXA_VIEW_CURSOR_POINTING_HAND:
    setCursor(Qt::PointingHandCursor);
    break;
  case WEXA_VIEW_CURSOR_ZOOM_IN:
    setCursor(lmtq_get_cursor(1));
    break;
  case WEXA_VIEW_CURSOR_ZOOM_OUT:
    setCursor(lmtq_get_cursor(2));
    break;
  default:
    setCursor(Qt::ArrowCursor);
    break;
  }
}

int WEXA_VIEW::get_stored_column_width(int column) const
{
  // A column without a stored width reads as 0, which keeps the index inside the array.
  return column >= 0 && column < WEXA_TABLE_STORED_COLUMN_COUNT ? m_column_width[static_cast<size_t>(column)] : 0;
}

// ---------------------------------------------------------------- selection

void WEXA_VIEW::select_node(int node, bool selected)
{
  const Qt::KeyboardModifiers modifiers = get_keyboard_modifiers();
  m_selection.select_by_modifiers(node, selected, get_node_count(), modifiers & Qt::ShiftModifier,
                                  modifiers & Qt::ControlModifier);
  // The selection has already had its say on the node by now; only the menu refresh is limited to
  // an existing row in a view that has a frame.
  if (node < 0 || node >= get_node_count() || !m_frame_wnd)
    return;
  m_view_frame->on_update_file_menu();
  m_view_frame->on_update_edit_menu();
  m_view_frame->on_update_view_menu();
}

int WEXA_VIEW::select_node_at(const QPoint& point)
{
  int row = 0;
  int column = 0;
  QRect cell;
  // A point outside the cells counts as the row after the last one, so the node is out of range
  // and the else branch below handles it.
  if (!hit_test(point, &row, &column, &cell))
    row = get_row_count();
  const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
  const int count = get_node_count();
  const Qt::KeyboardModifiers modifiers = get_keyboard_modifiers();
  if (!(modifiers & Qt::ShiftModifier) && node >= 0 && node < count)
  {
    // One node: by the rules of select_node, with the menus following.
    select_node(node, true);
    // The anchor follows a click without Shift, so that a later Shift click has a starting row.
    // The other branch hands the anchor to click() by pointer instead.
    m_anchor_node = node;
  }
  else
  {
    m_selection.click(node, count, &m_anchor_node, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
  }
  update();
  if (m_frame_wnd)
    m_view_frame->on_update_edit_menu();
  return node;
}

void WEXA_VIEW::show_node(int node)
{
  m_selection.set_all(false);
  if (m_frame_wnd)
    on_update_edit_menu();
  select_node(node, true);
  // A member of a collapsed group: the group opens. (The data library
  // keeps the expansion on the group row; a member row reads as closed.)
  if (is_member_item(node))
  {
    // Members follow their group row, so the nearest parent item above is the group. The search
    // may end at -1, which the next check excludes.
    int parent = node - 1;
    while (parent >= 0 && !is_parent_item(parent))
      --parent;
    if (parent >= 0 && get_node_kind(parent) == KRN_NTYPE_GROUP_COLLAPSED)
      toggle_node_expansion(parent, true);
  }
  if (m_vscroll->isHidden())
    return;
  // The scroll bar counts shown rows, not nodes, so rows of zero height are left out. For node 5
  // with nodes 2 and 3 hidden, nodes 0, 1 and 4 count and the bar goes to 3. This must come after
  // the group has opened, since opening changes which rows have a height.
  int shown = 0;
  for (int row = 0; row < node; ++row)
  {
    if (get_row_height(row + WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT) > 0)
      ++shown;
  }
  m_vscroll->setValue(std::min(shown, m_vscroll->maximum()));
  update();
  save_position_data();
}

bool WEXA_VIEW::hit_cell_box(int row, int column, const QPoint& point, const QRect& cell)
{
  const int cx = (cell.left() + cell.right()) / 2;
  const int cy = (cell.top() + cell.bottom()) / 2;
  auto within = [&point](int left, int top, int right, int bottom)
  { return point.x() >= left && point.x() <= right && point.y() >= top && point.y() <= bottom; };
  if (row >= WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT)
  {
    const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
    // The expansion box exists on group rows only: 5 to 15 pixels from the left edge of the cell
    // and 5 pixels to either side of its vertical centre.
    if (column == NAME_COLUMN)
      return is_parent_item(node) && within(cell.left() + 5, cy - 5, cell.left() + 15, cy + 5);
    // A 12-pixel square around the centre, edges included. For a cell from x = 100 to 149 the
    // centre is 124, so x from 118 to 129 hits.
    if (column == ROUTE_COLUMN || (column >= DATA_COLUMN && column <= TRANSITION_COLUMN))
      return within(cx - 6, cy - 6, cx + 5, cy + 5);
    return false;
  }
  if (row == 2 && column >= WEXA_TABLE_FIRST_LEVEL_COLUMN && column <= CONDITION_LAST_COLUMN)
  {
    // The box the level header's painter draws into the cell's content.
    QRect box = cell.adjusted(2, 2, -2, -2);
    // The rectangle goes in as the cell's content and is read back as the check box, which keeps
    // the press area in line with the picture. An invalid rectangle counts as a miss.
    paint_trigger_level_header(column - WEXA_TABLE_FIRST_LEVEL_COLUMN, &box, true, false, false, nullptr);
    return box.isValid() && within(box.left(), box.top(), box.right(), box.bottom());
  }
  return false;
}

bool WEXA_VIEW::toggle_node_expansion(int node, bool toggle)
{
  if (node < 0)
    return false;
  // With toggle false nothing changes: the answer is only whether the node reads as not expanded.
  if (!toggle)
    return !m_tx_manager->is_node_expanded(node);
  bool toggled = false;
  {
    // The inner block closes the step, including the sync its destructor runs, before the layout
    // is computed from the rows.
    WEXA_VIEW_EDIT_STEP step(m_tx_manager);
    toggled = m_tx_manager->toggle_node(node);
  }
  if (toggled)
  {
    update_layout();
    save_position_data();
  }
  return toggled;
}

int WEXA_VIEW::resize_column(int column, const QPoint& point)
{
  // The column's left edge in widget coordinates: the widths before it, less the scroll offset
  // when the table itself scrolls. With widths 30 and 120 before it and an offset of 50 the edge
  // is at 100; a pointer at x = 180 gives a width of 80, and one at x = 104 gives the minimum of
  // 10.
  int left = 0;
  for (int i = 0; i < column; ++i)
    left += get_column_width(i);
  if (m_hscroll_table && !m_hscroll->isHidden())
    left -= m_hscroll->value();
  const int width = std::max(point.x() - left, 10);
  m_column_width[static_cast<size_t>(column)] = width;
  KRN_TX_SESSION* krn_tx_session = m_tx_manager->get_tx_session();
  if (krn_tx_session == nullptr)
    WEXA_INTERNAL_ERROR("krn_tx_session != NULL");
  // The whole width array is written to the session on each resize move, not just the changed
  // column.
  krn_tx_session->set_global_data(COLUMN_WIDTH_KEY, m_column_width.data(), WEXA_TABLE_STORED_COLUMN_COUNT);
  update_layout();
  return width;
}

// ---------------------------------------------------------------- the press

void WEXA_VIEW::clear_selection_after_press()
{
  m_selection.set_all(false);
  if (m_frame_wnd)
    on_update_edit_menu();
  update();
}

void WEXA_VIEW::select_after_press(int row, const QPoint& point)
{
  const Qt::KeyboardModifiers modifiers = get_keyboard_modifiers();
  if (!(modifiers & Qt::ShiftModifier))
  {
    const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
    const bool header = row < WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
    // The header test comes first so that a negative node never reaches is_node_selected.
    const bool selected = !header && is_node_selected(node);
    if (!selected && !(modifiers & Qt::ControlModifier))
    {
      m_selection.set_all(false);
      if (m_frame_wnd)
        on_update_edit_menu();
    }
    if (selected)
    {
      // A press on a selected row starts a drag and leaves the selection alone, so several rows
      // can be dragged together. start_node_drag returns only when the drag is over, and it does
      // the click's selecting itself if no drag entered the view; selecting here as well would
      // apply the click twice.
      start_node_drag(point);
      return;
    }
  }
  select_node_at(point);
}

bool WEXA_VIEW::is_bus_condition_editable(int node, int level)
{
  if (!is_parent_item(node))
    return false;
  // A bus condition can be edited only if the bus takes part in the trigger at this level, the
  // level's pattern is on, an advanced trigger there also uses its pattern, and trigger changes
  // are allowed. choose_cursor and the press share this test, so the I-beam and the editor agree.
  WEXA_NODE row(m_tx_manager, m_tx_manager->get_nodes(-1), node);
  return row.is_trigger_enabled(level) && m_tx_manager->is_pattern_enabled(level) &&
         (!m_tx_manager->is_advanced_trigger(level, -1) ||
          m_tx_manager->is_advanced_trigger_pattern_enabled(level, -1)) &&
         is_trigger_change_allowed();
}

void WEXA_VIEW::toggle_enable(int node, int column)
{
  WEXA_NODE row(m_tx_manager, m_tx_manager->get_nodes(-1), node);
  // Permission is not checked here; the press has done that before calling. The step covers the
  // toggle and the notification, and closes on return.
  WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  switch (column)
  {
  case DATA_COLUMN:
    row.toggle_data_enable();
    break;
  case TRIGGER_COLUMN:
    row.toggle_trigger_enable();
    break;
  case STORAGE_COLUMN:
    row.toggle_storage_enable();
    break;
  default:
    row.toggle_transition_enable();
    break;
  }
  step.notify(WEXA_VIEW_HINT_ENABLE);
}

void WEXA_VIEW::mousePressEvent(QMouseEvent* event)
{
  // With the right button down, the press leaves the selection as it is.
  if (event->buttons() & Qt::RightButton)
    return;
  const QPoint point = event->pos();
  int row = 0;
  int column = 0;
  QRect cell;
  if (!hit_test(point, &row, &column, &cell))
  {
    clear_selection_after_press();
    return;
  }
  const bool header = row < WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
  const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
  // Tested before the column branches, because the same header cells also hold the level check
  // boxes and names, and a press on a border must not toggle or edit them.
  if ((row == 1 || row == 2) && m_offered_cursor == WEXA_VIEW_CURSOR_SPLIT)
  {
    // The moves that follow resize the column.
    select_after_press(row, point);
    return;
  }

  if (column >= CONDITION_FIRST_COLUMN && column <= CONDITION_LAST_COLUMN)
  {
    const int level = column - WEXA_TABLE_FIRST_LEVEL_COLUMN;
    if (row == 2)
    {
      // hit_cell_box refuses columns left of the first level, so toggle_pattern gets no negative
      // level.
      if (m_tx_manager->is_sequential_mode(-1) && !m_tx_manager->is_segmented_acquisition_trigger(level) &&
          hit_cell_box(row, column, point, cell) && is_trigger_change_allowed())
      {
        WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_POWER_UP);
        m_tx_manager->toggle_pattern(level);
        step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
      }
      clear_selection_after_press();
      return;
    }
    // Only a left press under the I-beam may open an editor; anything else in these columns is an
    // ordinary selection press.
    if (!(m_offered_cursor == WEXA_VIEW_CURSOR_IBEAM && event->button() == Qt::LeftButton))
    {
      select_after_press(row, point);
      return;
    }
    if (row == 1 && column >= WEXA_TABLE_FIRST_LEVEL_COLUMN)
    {
      // Node -1 stands for the header cell of the level rather than a node row.
      if (!m_tx_manager->is_sequential_mode(-1) && is_setup_change_allowed())
        open_edit(-1, column);
      else
        set_offered_cursor(WEXA_VIEW_CURSOR_ARROW);
    }
    else if (header || !is_parent_item(node))
    {
      // A single node's condition changes through the context menu.
      set_offered_cursor(WEXA_VIEW_CURSOR_ARROW);
    }
    else if (is_bus_condition_editable(node, level))
    {
      open_edit(node, column);
    }
    else
    {
      set_offered_cursor(WEXA_VIEW_CURSOR_ARROW);
    }
    clear_selection_after_press();
    return;
  }

  if (column == WEXA_TABLE_WAVEFORM_COLUMN)
  {
    if (event->button() == Qt::LeftButton)
    {
      if (row == 0)
      {
        if (m_offered_cursor == WEXA_VIEW_CURSOR_POINTING_HAND && !m_tx_manager->is_empty())
        {
          const int sample = x_to_sample(point, true);
          // x_to_sample gives -1 when the point yields no sample, and then no bar is added.
          if (sample != -1)
            add_time_bar(sample);
          save_time_bars();
          update();
        }
        else if (m_offered_cursor == WEXA_VIEW_CURSOR_SIZE)
        {
          const int bar = hit_time_bar(point);
          if (bar != -1)
            set_dragged_time_bar(bar, get_keyboard_modifiers() & Qt::ShiftModifier);
        }
      }
      else if (is_zoom_cursor(m_offered_cursor))
      {
        select_all_rows(false);
        // The band starts empty at the press point and stays hidden until a move stretches it. The
        // flag is set already, so a release without any move still reaches end_rubber_band.
        m_rubber_rect = QRect(point, QSize(0, 0));
        m_zoom_band = true;
      }
    }
    clear_selection_after_press();
    return;
  }

  if (header)
  {
    clear_selection_after_press();
    return;
  }
  switch (column)
  {
  case NAME_COLUMN:
    if (hit_cell_box(row, column, point, cell) && toggle_node_expansion(node, true))
    {
      update();
      clear_selection_after_press();
      return;
    }
    break;
  case ALIAS_COLUMN:
    // Must be set first: on_node_set_alias opens the editor on m_edit_node and returns if that is
    // out of range.
    m_edit_node = node;
    on_node_set_alias();
    clear_selection_after_press();
    return;
  case DATA_COLUMN:
  case TRIGGER_COLUMN:
  case STORAGE_COLUMN:
  case TRANSITION_COLUMN:
  {
    WEXA_NODE row_flags(m_tx_manager, m_tx_manager->get_nodes(-1), node);
    bool allowed = false;
    if (column == DATA_COLUMN)
      allowed = can_change_node_enable(node, true, row_flags.is_data_enabled());
    else if (column == TRIGGER_COLUMN)
      allowed = can_change_node_enable(node, false, row_flags.is_trigger_enabled(-4));
    else if (column == STORAGE_COLUMN)
      allowed = can_change_node_enable(node, false, row_flags.is_storage_enabled());
    else
      allowed = is_trigger_change_allowed() && !m_tx_manager->is_disable_storage_qualifier_enabled(-1) &&
                row_flags.is_storage_enabled();
    // A press beside the box, or on one that may not change, leaves the switch and selects the row
    // like a press in any plain cell.
    if (allowed && hit_cell_box(row, column, point, cell))
    {
      toggle_enable(node, column);
      clear_selection_after_press();
      return;
    }
    break;
  }
  default:
    break;
  }
  select_after_press(row, point);
}

// ---------------------------------------------------------------- moves, release, double click

WEXA_VIEW_CURSOR WEXA_VIEW::choose_cursor(const QPoint& point, bool shift)
{
  int row = 0;
  int column = 0;
  QRect cell;
  if (!hit_test(point, &row, &column, &cell))
    return WEXA_VIEW_CURSOR_ARROW;
  if (row == 1 || row == 2)
  {
    // Three pixels on each side of a border grab it. For a cell from x = 100 to 149, x from 100 to
    // 102 resizes the shown column to the left and x from 147 to 149 resizes this one. Besides
    // returning the cursor, this sets m_resize_column for the moves that follow.
    if (point.x() < cell.left() + 3 && column >= 1)
    {
      // The border of the shown column to the left (hidden columns have
      // no border to drag).
      int left = column - 1;
      while (left > 0 && get_column_width(left) <= 0)
        --left;
      m_resize_column = left;
      return WEXA_VIEW_CURSOR_SPLIT;
    }
    if (point.x() > cell.right() - 3 && column < WEXA_TABLE_WAVEFORM_COLUMN)
    {
      m_resize_column = column;
      return WEXA_VIEW_CURSOR_SPLIT;
    }
  }
  const bool node_row = row >= WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
  // Without samples neither the hand nor a zoom cursor is offered, so a press there adds no time
  // bar and starts no zoom band.
  if (column == WEXA_TABLE_WAVEFORM_COLUMN && get_sample_depth() > 0)
  {
    if (row == 0)
      return hit_time_bar(point) != -1 ? WEXA_VIEW_CURSOR_SIZE : WEXA_VIEW_CURSOR_POINTING_HAND;
    return shift ? WEXA_VIEW_CURSOR_ZOOM_OUT : WEXA_VIEW_CURSOR_ZOOM_IN;
  }
  if (column == ALIAS_COLUMN && node_row)
    return WEXA_VIEW_CURSOR_IBEAM;
  if (column >= CONDITION_FIRST_COLUMN && column <= CONDITION_LAST_COLUMN && node_row)
  {
    const int level = column - WEXA_TABLE_FIRST_LEVEL_COLUMN;
    return is_bus_condition_editable(row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT, level) ? WEXA_VIEW_CURSOR_IBEAM
                                                                                         : WEXA_VIEW_CURSOR_ARROW;
  }
  if (column >= WEXA_TABLE_FIRST_LEVEL_COLUMN && column <= CONDITION_LAST_COLUMN && row == 1)
    return !m_tx_manager->is_sequential_mode(-1) && is_setup_change_allowed() ? WEXA_VIEW_CURSOR_IBEAM
                                                                              : WEXA_VIEW_CURSOR_ARROW;
  return WEXA_VIEW_CURSOR_ARROW;
}

void WEXA_VIEW::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint point = event->pos();
  if (event->buttons() & Qt::LeftButton)
  {
    // While one of these drags runs the cursor is not chosen anew, so the pointer may leave the
    // border, bar or cell it started on without ending the drag.
    if (m_resize_column != -1)
    {
      resize_column(m_resize_column, point);
      update();
      return;
    }
    if (m_dragged_timebar != -1)
    {
      drag_time_bar(point, true);
      update();
      return;
    }
    if (m_zoom_band)
    {
      // The zoom band follows the pointer and shows.
      m_rubber_rect.setBottomRight(point);
      m_rubber_band->setGeometry(m_rubber_rect.normalized());
      m_rubber_band->show();
      return;
    }
  }
  // Cleared before each choice because choose_cursor only ever sets it; a stale column would make
  // the next left drag resize it.
  m_resize_column = -1;
  set_offered_cursor(choose_cursor(point, event->modifiers() & Qt::ShiftModifier));
}

void WEXA_VIEW::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->buttons() & Qt::RightButton)
    return;
  const QPoint point = event->pos();
  // A time bar drag excludes zooming: its release places the bar and saves it together with the
  // position.
  if (m_dragged_timebar == -1)
  {
    // A zoom step (or the band's zoom) only after a press in the waveforms.
    if (is_zoom_cursor(m_offered_cursor) && event->button() == Qt::RightButton)
      zoom_out(&point);
    else if (is_zoom_cursor(m_offered_cursor) && m_zoom_band)
      end_rubber_band();
  }
  else
  {
    release_time_bar(point);
    save_time_bars();
    save_position_data();
  }
  m_zoom_band = false;
  m_rubber_band->hide();
  if (m_frame_wnd)
  {
    m_view_frame->on_update_view_menu();
    m_view_frame->on_update_edit_menu();
  }
  m_selection.save_press_selection();
}

void WEXA_VIEW::mouseDoubleClickEvent(QMouseEvent* event)
{
  // Qt sends a double click in place of the second press, so it is handled as a press first. The
  // node finder opens only for a left double click outside the cells, in a view whose frame is not
  // the main window.
  mousePressEvent(event);
  int row = 0;
  int column = 0;
  QRect cell;
  if (m_frame_wnd && !m_view_frame->is_main_window() && (event->buttons() & Qt::LeftButton) &&
      !hit_test(event->pos(), &row, &column, &cell))
    m_tx_manager->get_action(LMTQ_NODE_FINDER_ACTION)->activate(QAction::Trigger);
}

// ---------------------------------------------------------------- wheel and keys

void WEXA_VIEW::wheelEvent(QWheelEvent* event)
{
  // The bars hand a wheel turn they do not take back to the view, no
  // longer marked as the window system's: it is left alone then.
  if (!event->spontaneous())
    return;
  bool accepted = false;
  if (event->modifiers() & Qt::ControlModifier)
  {
    const QPoint angle = event->angleDelta();
    // Ctrl turns a vertical wheel into a horizontal one: an angle of (0, 120) is sent as (120, 0).
    // Ctrl is left out of the new event, since a scroll bar given it would move by pages.
    QWheelEvent horizontal(event->position(), event->globalPosition(), QPoint(),
                           QPoint(angle.y() != 0 ? angle.y() : angle.x(), 0), Qt::NoButton, Qt::NoModifier,
                           event->phase(), event->inverted());
    horizontal.ignore();
    QCoreApplication::sendEvent(m_hscroll, &horizontal);
    accepted = horizontal.isAccepted();
  }
  else
  {
    // Cleared first so that the flag read afterwards tells whether the bar took the turn. A turn
    // it did not take goes on to the base class.
    event->ignore();
    QCoreApplication::sendEvent(m_vscroll, event);
    accepted = event->isAccepted();
  }
  if (!accepted)
  {
    QWidget::wheelEvent(event);
    return;
  }
  if (m_edit)
    m_edit->clearFocus();
}

void WEXA_VIEW::keyPressEvent(QKeyEvent* event)
{
  // Qt passes a key that a focused child ignores on to its parent. Without this check, Delete
  // pressed in a child could remove the selected rows.
  if (!hasFocus())
  {
    QWidget::keyPressEvent(event);
    return;
  }
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // The bars take the keys as their own steps.
  auto step = [event](QScrollBar* bar, QAbstractSlider::SliderAction action)
  {
    bar->triggerAction(action);
    event->accept();
  };
  switch (event->key())
  {
  case Qt::Key_Delete:
    // Delete removes rows on the Setup page, or the canvas selection in advanced mode, and in
    // either case still goes on to the base class.
    if (m_tx_manager->is_setup_mode())
    {
      on_edit_delete();
    }
    else if (m_tx_manager->is_advanced_mode(nullptr) && m_frame_wnd)
    {
      m_view_layout->delete_canvas_selection(focusWidget());
    }
    QWidget::keyPressEvent(event);
    return;
  case Qt::Key_Home:
    // Ctrl sends Home, End and the page keys to the horizontal bar instead of the rows. The arrow
    // keys below ignore Ctrl: Left and Right move the horizontal bar, Up and Down the vertical
    // one.
    step(ctrl ? m_hscroll : m_vscroll, QAbstractSlider::SliderToMinimum);
    return;
  case Qt::Key_End:
    step(ctrl ? m_hscroll : m_vscroll, QAbstractSlider::SliderToMaximum);
    return;
  case Qt::Key_PageUp:
    step(ctrl ? m_hscroll : m_vscroll, QAbstractSlider::SliderPageStepSub);
    return;
  case Qt::Key_PageDown:
    step(ctrl ? m_hscroll : m_vscroll, QAbstractSlider::SliderPageStepAdd);
    return;
  case Qt::Key_Left:
    step(m_hscroll, QAbstractSlider::SliderSingleStepSub);
    return;
  case Qt::Key_Right:
    step(m_hscroll, QAbstractSlider::SliderSingleStepAdd);
    return;
  case Qt::Key_Up:
    step(m_vscroll, QAbstractSlider::SliderSingleStepSub);
    return;
  case Qt::Key_Down:
    step(m_vscroll, QAbstractSlider::SliderSingleStepAdd);
    return;
  default:
    QWidget::keyPressEvent(event);
    return;
  }
}
