// The canvas: construction, binding to the shown condition, zoom, scrolling
// and the selection and snapshot operations the display needs. Painting is
// in wexa_object_widget_paint.cpp.
#include "advanced_trigger/canvas/wexa_object_widget.h"

#include "advanced_trigger/canvas/wexa_canvas_rules.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace
{

// set_zoom_level stores the level under this key; the text is the lookup name, so it has to match
// wherever the level is read back.
const char* const ZOOM_LEVEL_KEY = "advanced trigger zoom level";
// Added to or taken from the bar's value, so it counts in canvas units, not pixels. One wheel
// event scrolls this far whatever the size of its delta; just the sign is used.
const int WHEEL_STEP = 30;

}  // namespace

// ------------------------------------------------------------------ construction

WEXA_OBJECT_WIDGET::WEXA_OBJECT_WIDGET(QWidget* parent, WEXA_TX_MANAGER* tx_manager)
    : QWidget(parent), m_vertical_scroll_bar(new QScrollBar(Qt::Vertical)),
      m_horizontal_scroll_bar(new QScrollBar(Qt::Horizontal)), m_frame(tx_manager->get_frame_wnd()),
      m_tx_manager(tx_manager), m_cursor_position([] { return QCursor::pos(); })
{
  // A width and height of -1 make the rectangle invalid, so isValid() is false until a real band
  // is set.
  m_rubber_band = QRect(0, 0, -1, -1);
  setFocusPolicy(Qt::ClickFocus);
  // Each bar gets its own arrow cursor because a child widget otherwise shows its parent's, and
  // the canvas changes its cursor. Tracking makes valueChanged fire while the slider is dragged,
  // so the blocks follow it at once. on_scroll takes no argument; it reads both bars itself.
  for (QScrollBar* bar : {m_horizontal_scroll_bar, m_vertical_scroll_bar})
  {
    bar->setCursor(Qt::ArrowCursor);
    bar->setTracking(true);
    connect(bar, &QScrollBar::valueChanged, this, &WEXA_OBJECT_WIDGET::on_scroll);
  }
  // Fills the square where the two bars meet, so that nothing drawn on the canvas shows through
  // there.
  QWidget* corner = new QWidget;
  corner->setAutoFillBackground(true);
  QGridLayout* grid = new QGridLayout;
  grid->setContentsMargins(0, 25, 0, 0);
  grid->setSpacing(0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  grid->addWidget(m_horizontal_scroll_bar, 1, 0);
  grid->addWidget(m_vertical_scroll_bar, 0, 1);
  grid->addWidget(corner, 1, 1);
  // Installing the layout makes this widget the parent of both bars and the corner, which were
  // created without one; the destructor therefore does not delete them.
  setLayout(grid);
  setAttribute(Qt::WA_MouseTracking);
  setAcceptDrops(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
  build_context_menu();
}

WEXA_OBJECT_WIDGET::~WEXA_OBJECT_WIDGET()
{
  // The objects of a condition that outlives the canvas (the wizard's preview goes
  // first) read the bank of no view from now on.
  if (check_binding())
    WEXA_OBJECT_LIST::set_owner(m_objects, WEXA_OWNER_NONE, nullptr);
  // The canvas owns the copies in these two lists, unlike the bound condition's objects, and so
  // frees them whether or not it is bound.
  WEXA_OBJECT_LIST::clear_object_list(&m_clipboard);
  WEXA_OBJECT_LIST::clear_object_list(&m_drag_rest);
  delete m_context_menu;
}

// ------------------------------------------------------------------ state of the document

bool WEXA_OBJECT_WIDGET::is_power_up_view() const
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  const int index = m_tx_manager->get_current_instance_index();
  // The order of the tests matters: the session is asked about the instance only once there is a
  // session, a document that is not empty and an index of 0 or more. Otherwise the answer is
  // false.
  return session && !m_tx_manager->is_empty() && index >= 0 && session->is_power_up_view(index);
}

bool WEXA_OBJECT_WIDGET::is_read_only() const
{
  // is_advanced_mode is called here for the level it writes; its result is not used. A disabled
  // pattern makes even an empty document read-only. After that, an empty document has no
  // acquisition to wait for and may be edited, and any other one only while its current instance
  // is idle.
  int level = 0;
  m_tx_manager->is_advanced_mode(&level);
  if (!m_tx_manager->is_pattern_enabled(level))
    return true;
  if (m_tx_manager->is_empty())
    return false;
  return !wexa_is_acq_state_idle(m_tx_manager->get_acq_state(m_tx_manager->get_current_instance_index()));
}

bool WEXA_OBJECT_WIDGET::is_lock_mode_all() const
{
  // Without a frame (the wizard) every change is allowed.
  return m_tx_manager->is_wizard_mode() || m_tx_manager->get_lock_mode(false) == WEXA_LOCK_MODE_ALL;
}

bool WEXA_OBJECT_WIDGET::is_structural_edit_allowed() const { return is_lock_mode_all() && !is_power_up_view(); }

WEXA_OBJECT_WIDGET::OBJECT_LIST* WEXA_OBJECT_WIDGET::get_objects() { return check_binding() ? m_objects : nullptr; }

QList<WEXA_OBJECT_WIDGET::OBJECT_LIST*>* WEXA_OBJECT_WIDGET::get_snapshots()
{
  return check_binding() ? m_snapshots : nullptr;
}

// ------------------------------------------------------------------ binding

bool WEXA_OBJECT_WIDGET::check_binding()
{
  if (!m_objects)
    return false;
  // m_objects keeps its value when the condition is destroyed, so the pointer alone proves
  // nothing. The expired weak pointer is what tells, and it must be tested before anything behind
  // m_objects is read.
  if (m_lifetime.expired())
  {
    unbind();
    return false;
  }
  return true;
}

// Forgets the condition without deleting it, since its tree object owns the list and the
// snapshots. Every pointer into the condition has to be cleared here, the error objects included.
// The clipboard and the zoom level stay, as they do not depend on the binding.
void WEXA_OBJECT_WIDGET::unbind()
{
  // Deletion is deferred to the event loop, so an unbind reached from one of the editor's own
  // handlers does not destroy it while that handler still runs.
  if (m_rename_edit)
    m_rename_edit->deleteLater();
  WEXA_OBJECT_LIST::clear_object_list(&m_drag_rest);
  m_objects = nullptr;
  m_snapshots = nullptr;
  m_undo_position = nullptr;
  m_trigger_object = nullptr;
  m_lifetime.reset();
  m_undo_index = -1;
  m_error_code = 0;
  m_error_object = nullptr;
  m_revealed_error = nullptr;
  m_moving = false;
}

// Uses both pointers without a test, so callers must be bound: object_at and the destructor call
// check_binding first, and on_update has just set them.
void WEXA_OBJECT_WIDGET::own_objects() { WEXA_OBJECT_LIST::set_owner(m_objects, this, m_trigger_object); }

void WEXA_OBJECT_WIDGET::on_update(QObject*, int hint)
{
  // The hint is a set of bits, so one notice can carry several. A reset is handled before the
  // manager is asked for the shown condition, and it leaves the canvas unbound until a later
  // notice binds it again.
  const unsigned bits = static_cast<unsigned>(hint);
  if (!(bits & WEXA_UPDATE_ADVANCED_TRIGGER))
    return;
  if (bits & WEXA_UPDATE_RESET)
  {
    unbind();
    update();
    return;
  }
  WEXA_TRIGGER_OBJECT* trigger_object = m_tx_manager->shown_trigger_object();
  if (!trigger_object)
  {
    unbind();
    update();
    return;
  }
  // All of these must come from the same trigger object. m_undo_index is a working copy of the
  // position kept there; save_undo_state writes it back, so the position survives when the canvas
  // shows another condition and returns.
  m_trigger_object = trigger_object;
  m_lifetime = trigger_object->get_lifetime();
  m_objects = trigger_object->get_object_array();
  m_snapshots = trigger_object->get_undo_list();
  m_undo_position = trigger_object->get_undo_position();
  m_undo_index = *m_undo_position;
  own_objects();

  // A condition without a result block gets one at the middle of the view, raised by 10 canvas
  // units. A model rectangle from (0, 0) to (799, 599) puts it at (399, 289).
  if (WEXA_OBJECT_LIST::find_object_of_type(m_objects, WEXA_TYPE_RESULT) < 0)
  {
    const QRect model = to_model(rect());
    const QPoint centre((model.left() + model.right()) / 2, (model.top() + model.bottom()) / 2 - 10);
    WEXA_OBJECT* result = new WEXA_OBJECT(this, centre, m_trigger_object);
    result->set_type(WEXA_TYPE_RESULT);
    m_objects->append(result);
  }
  // The starting state becomes the first snapshot, so that the first edit can be undone. It is
  // taken after the result block is added, so the block is part of it. With the index at -1 the
  // snapshot lands at position 0, and as the sole one it does not mark the document modified.
  if (m_tx_manager->is_advanced_mode() && m_snapshots->isEmpty())
  {
    m_undo_index = -1;
    save_undo_state(false);
  }
  // Has to follow the adding of the result block, which counts in the bounds that give the scroll
  // ranges.
  update_scroll_bars();
  update();
}

// ------------------------------------------------------------------ coordinates and zoom

QPoint WEXA_OBJECT_WIDGET::to_model(const QPoint& widget_point) const
{
  return wexa_canvas_to_model(widget_point, m_zoom_level);
}

QRect WEXA_OBJECT_WIDGET::to_model(const QRect& widget_rect) const
{
  return wexa_canvas_to_model(widget_rect, m_zoom_level);
}

QRect WEXA_OBJECT_WIDGET::get_canvas_area() const
{
  // The horizontal bar's height is not taken off, so the area reaches down behind that bar.
  QRect area = rect();
  area.setTop(area.top() + WEXA_CANVAS_AREA_TOP);
  area.setRight(area.right() - m_vertical_scroll_bar->width());
  return area;
}

void WEXA_OBJECT_WIDGET::set_cursor_position_provider(const std::function<QPoint()>& provider)
{
  // An empty provider brings back the real cursor, so m_cursor_position can be called without a
  // test; calling an empty std::function would throw.
  m_cursor_position = provider ? provider : std::function<QPoint()>([] { return QCursor::pos(); });
}

void WEXA_OBJECT_WIDGET::set_drag_runner(const DRAG_RUNNER& runner) { m_drag_runner = runner; }

void WEXA_OBJECT_WIDGET::set_menu_runner(const MENU_RUNNER& runner) { m_menu_runner = runner; }

void WEXA_OBJECT_WIDGET::set_dialog_runner(const DIALOG_RUNNER& runner) { m_dialog_runner = runner; }
void WEXA_OBJECT_WIDGET::set_find_runner(const FIND_RUNNER& runner) { m_find_runner = runner; }

void WEXA_OBJECT_WIDGET::set_zoom_level(int level)
{
  // Out-of-range levels are clamped, not refused, so callers may step past either end: on_zoom_in
  // at level 1 asks for 0, gets 1 and changes nothing.
  level = std::max(WEXA_CANVAS_MIN_ZOOM, std::min(WEXA_CANVAS_MAX_ZOOM, level));
  if (level == m_zoom_level)
    return;
  while (m_zoom_level != level)
  {
    // The old maxima and positions must be read before update_scroll_bars overwrites them, as the
    // ratio is worked out from them. Going from level 10 to 12 makes two passes, each starting
    // from the bars the previous one left.
    const int h_max = m_horizontal_scroll_bar->maximum();
    const int h_pos = m_horizontal_scroll_bar->value();
    const int v_max = m_vertical_scroll_bar->maximum();
    const int v_pos = m_vertical_scroll_bar->value();
    m_zoom_level += level > m_zoom_level ? 1 : -1;
    update_scroll_bars();
    // These calls run outside the signal blockers of update_scroll_bars, and that is intended to
    // have effect: a changed value reaches on_scroll, which moves the blocks to match the kept
    // ratio.
    m_horizontal_scroll_bar->setValue(wexa_canvas_keep_scroll_ratio(h_max, h_pos, m_horizontal_scroll_bar->maximum()));
    m_vertical_scroll_bar->setValue(wexa_canvas_keep_scroll_ratio(v_max, v_pos, m_vertical_scroll_bar->maximum()));
  }
  // Without a session or an instance the canvas still zooms, but there is nowhere to keep the
  // level.
  if (!m_tx_manager->is_empty() && m_tx_manager->get_tx_session())
    m_tx_manager->set_int_state(-1, ZOOM_LEVEL_KEY, m_zoom_level);
}

void WEXA_OBJECT_WIDGET::update_zoom_in_action()
{
  // A lower level shows the blocks larger, so zooming in counts down and ends at the minimum.
  m_tx_manager->get_action(LMTQ_ZOOM_IN_ACTION)->setEnabled(m_zoom_level > WEXA_CANVAS_MIN_ZOOM);
}

void WEXA_OBJECT_WIDGET::update_zoom_out_action()
{
  m_tx_manager->get_action(LMTQ_ZOOM_OUT_ACTION)->setEnabled(m_zoom_level < WEXA_CANVAS_MAX_ZOOM);
}

void WEXA_OBJECT_WIDGET::update_fit_in_window_action()
{
  m_tx_manager->get_action(LMTQ_FIT_IN_WINDOW_ACTION)->setEnabled(m_zoom_level != WEXA_CANVAS_DEFAULT_ZOOM);
}

void WEXA_OBJECT_WIDGET::on_zoom_in()
{
  set_zoom_level(m_zoom_level - 1);
  update();
  update_zoom_in_action();
  update_zoom_out_action();
  update_fit_in_window_action();
}

void WEXA_OBJECT_WIDGET::on_zoom_out()
{
  set_zoom_level(m_zoom_level + 1);
  update();
  update_zoom_in_action();
  update_zoom_out_action();
  update_fit_in_window_action();
}

void WEXA_OBJECT_WIDGET::on_fit_in_window()
{
  set_zoom_level(WEXA_CANVAS_DEFAULT_ZOOM);
  update();
  update_zoom_in_action();
  update_zoom_out_action();
  update_fit_in_window_action();
}

void WEXA_OBJECT_WIDGET::wheelEvent(QWheelEvent* event)
{
  const int delta = event->angleDelta().y();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers & Qt::ControlModifier)
  {
    int level = m_zoom_level;
    // Turning the wheel down raises the level, which zooms out. At level 40 a negative delta
    // matches neither branch, and at level 1 a positive one does not, so the level stays and
    // nothing is repainted or stored.
    if (delta < 0 && m_zoom_level != WEXA_CANVAS_MAX_ZOOM)
      level = m_zoom_level + 1;
    else if (delta >= 0 && m_zoom_level >= 2)
      level = m_zoom_level - 1;
    if (level != m_zoom_level)
    {
      set_zoom_level(level);
      update();
      update_zoom_in_action();
      update_zoom_out_action();
      update_fit_in_window_action();
    }
  }
  else
  {
    QScrollBar* bar = modifiers & Qt::ShiftModifier ? m_horizontal_scroll_bar : m_vertical_scroll_bar;
    bar->setValue(bar->value() + (delta < 0 ? WHEEL_STEP : -WHEEL_STEP));
  }
  // The base class ignores the event, which lets it travel on to the parent widget.
  QWidget::wheelEvent(event);
}

// ------------------------------------------------------------------ scrolling

namespace
{

// The union of the rectangles of the objects that show; null when none does.
QRect visible_bounds(const QList<WEXA_OBJECT*>& objects)
{
  QRect bounds;
  for (const WEXA_OBJECT* object : objects)
    if (!object->is_hidden())
      bounds = bounds.isNull() ? object->get_rect() : bounds.united(object->get_rect());
  return bounds;
}

}  // namespace

QRect WEXA_OBJECT_WIDGET::model_area_for_scrolling(bool only_visible_bars) const
{
  // The title and the bars are measured in widget pixels, so they are taken off before the
  // conversion to canvas units. The ranges are computed with both bars counted, the moves with
  // just those not hidden.
  QRect area = rect();
  area.setTop(area.top() + WEXA_CANVAS_TITLE_HEIGHT);
  if (!only_visible_bars || !m_vertical_scroll_bar->isHidden())
    area.setRight(area.right() - m_vertical_scroll_bar->width());
  if (!only_visible_bars || !m_horizontal_scroll_bar->isHidden())
    area.setBottom(area.bottom() - m_horizontal_scroll_bar->height());
  // Scroll ranges and object positions are both in canvas units, at every zoom level.
  return to_model(area);
}

void WEXA_OBJECT_WIDGET::update_scroll_bars()
{
  if (!check_binding())
    return;
  const WEXA_CANVAS_SCROLL s = wexa_canvas_scroll_ranges(model_area_for_scrolling(false), visible_bounds(*m_objects));
  // The values set below are derived from where the blocks already are. Without the blockers each
  // change would reach on_scroll and move the blocks again. The range is set before the value
  // because a scroll bar clamps its value to the current range.
  const QSignalBlocker block_h(m_horizontal_scroll_bar);
  const QSignalBlocker block_v(m_vertical_scroll_bar);
  m_horizontal_scroll_bar->setRange(0, s.m_horizontal_maximum);
  m_horizontal_scroll_bar->setPageStep(s.m_horizontal_page);
  m_horizontal_scroll_bar->setValue(s.m_horizontal_value);
  m_vertical_scroll_bar->setRange(0, s.m_vertical_maximum);
  m_vertical_scroll_bar->setPageStep(s.m_vertical_page);
  m_vertical_scroll_bar->setValue(s.m_vertical_value);
}

void WEXA_OBJECT_WIDGET::resizeEvent(QResizeEvent* event)
{
  update_scroll_bars();
  QWidget::resizeEvent(event);
}

void WEXA_OBJECT_WIDGET::move_by_scroll_bars(bool horizontal, bool vertical)
{
  if (!check_binding())
    return;
  // There is no stored scroll offset: scrolling rewrites the positions of the blocks themselves,
  // by the difference between what the bars say and where the visible blocks lie. Hidden blocks
  // keep their positions, and no undo snapshot is taken.
  const QPoint delta = wexa_canvas_scroll_delta(model_area_for_scrolling(true), visible_bounds(*m_objects),
                                                m_horizontal_scroll_bar->value(), m_vertical_scroll_bar->value());
  const QPoint move(horizontal ? delta.x() : 0, vertical ? delta.y() : 0);
  for (WEXA_OBJECT* object : *m_objects)
    if (!object->is_hidden())
      object->set_position(object->get_position() + move);
  update();
}

void WEXA_OBJECT_WIDGET::on_scroll() { move_by_scroll_bars(true, true); }

void WEXA_OBJECT_WIDGET::on_hscroll(int) { move_by_scroll_bars(true, false); }

void WEXA_OBJECT_WIDGET::on_vscroll(int) {}

// ------------------------------------------------------------------ display operations

WEXA_OBJECT* WEXA_OBJECT_WIDGET::object_at(const QPoint& model_point, OBJECT_LIST* list)
{
  if (!check_binding())
    return nullptr;
  // Only the canvas's own objects are claimed before the hit test; a list passed by the caller is
  // searched as it stands.
  own_objects();
  return WEXA_OBJECT_LIST::object_at(list ? list : m_objects, model_point);
}

void WEXA_OBJECT_WIDGET::relayout_roots()
{
  if (!check_binding())
    return;
  WEXA_OBJECT_LIST::relayout_roots(m_objects);
  update();
}

void WEXA_OBJECT_WIDGET::select_only(WEXA_OBJECT* object)
{
  if (!check_binding())
    return;
  // This reorders the list, so an index or iterator into m_objects taken earlier no longer fits
  // afterwards.
  WEXA_OBJECT_LIST::select_only(m_objects, object);
  if (object)
    run_updaters({&WEXA_OBJECT_WIDGET::update_cut_action, &WEXA_OBJECT_WIDGET::update_copy_action,
                  &WEXA_OBJECT_WIDGET::update_paste_action, &WEXA_OBJECT_WIDGET::update_delete_action,
                  &WEXA_OBJECT_WIDGET::update_undo_action, &WEXA_OBJECT_WIDGET::update_redo_action,
                  &WEXA_OBJECT_WIDGET::update_select_all_action});
}

void WEXA_OBJECT_WIDGET::show_object(WEXA_OBJECT* object)
{
  // contains compares pointers without reading through them, so an object that has left the list
  // is turned away before is_hidden is called on it.
  if (!check_binding() || !object || !m_objects->contains(object))
    return;
  // Expanding comes first, then the layout that places the uncovered blocks, then the ranges that
  // take them in. The rectangle and the bar values used below are right only after all three.
  if (object->is_hidden())
  {
    object->expand_ancestors();
    WEXA_OBJECT_LIST::relayout_roots(m_objects);
    update_scroll_bars();
  }
  select_only(object);
  const QRect r = object->get_rect();
  // Both centres are in canvas units, as the bars are, so their difference can be added to a bar
  // directly: a block centred at x 500 in a view centred at 400 moves the bar by 100. The bar
  // clamps the sum, so a block near the edge may end up off centre.
  const QPoint c((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
  const QRect model = to_model(rect());
  const QPoint w((model.left() + model.right()) / 2, (model.top() + model.bottom()) / 2);
  if (c.x() != w.x())
    m_horizontal_scroll_bar->setValue(m_horizontal_scroll_bar->value() + c.x() - w.x());
  if (c.y() != w.y())
    m_vertical_scroll_bar->setValue(m_vertical_scroll_bar->value() + c.y() - w.y());
  update();
}

// Call this after the edit, since it copies the list as it is now.
void WEXA_OBJECT_WIDGET::save_undo_state(bool content_changed)
{
  if (!check_binding() || !m_snapshots)
    return;
  // One edit of the condition: one snapshot and one notice.
  WEXA_UPDATE_BATCH batch(m_tx_manager);
  // save_snapshot moves m_undo_index on through the pointer, and the new value is then copied to
  // the condition. The copies get no owner, so they are not tied to this canvas.
  WEXA_OBJECT_LIST::save_snapshot(m_snapshots, &m_undo_index, *m_objects, WEXA_OWNER_NONE);
  if (m_undo_position)
    *m_undo_position = m_undo_index;
  // A single snapshot is the starting state taken by on_update, not an edit. The first real edit
  // makes the size 2 and sets the flag.
  if (m_snapshots->size() > 1)
    m_tx_manager->update_advanced_modified_flag(content_changed, true);
}
