// Editing on the canvas: the commands and their enable rules, the keys, the
// mouse gestures (rubber band, move, connect, and the press that becomes the
// internal drag), the context menu, the actions bound while the canvas has
// the focus, the snapshot undo and the in-place rename.
#include "advanced_trigger/canvas/wexa_object_widget.h"

#include "advanced_trigger/canvas/wexa_canvas_rules.h"
#include "advanced_trigger/canvas/wexa_object_properties_dlg.h"
#include "advanced_trigger/canvas/wexa_rename_edit.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_tx_manager.h"
#include "dialogs/wexa_find_dlg.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace
{

// A null rectangle counts as no box, so such an object cannot be hit there.
bool is_expand_box_hit(const WEXA_OBJECT* object, const QPoint& p)
{
  QRect box;
  object->get_expand_box(&box);
  return !box.isNull() && box.contains(p);
}

}  // namespace

// ------------------------------------------------------------------ queries

bool WEXA_OBJECT_WIDGET::has_selection() { return check_binding() && WEXA_OBJECT_LIST::has_selection(m_objects); }

int WEXA_OBJECT_WIDGET::get_selected_object_count()
{
  return check_binding() ? WEXA_OBJECT_LIST::get_selected_object_count(m_objects) : 0;
}

WEXA_OBJECT* WEXA_OBJECT_WIDGET::get_selected_object()
{
  return check_binding() ? WEXA_OBJECT_LIST::get_selected_object(m_objects) : nullptr;
}

bool WEXA_OBJECT_WIDGET::has_selected_connected_object()
{
  return check_binding() && WEXA_OBJECT_LIST::has_selected_connected_object(m_objects);
}

bool WEXA_OBJECT_WIDGET::has_selected_object_with_inputs()
{
  return check_binding() && WEXA_OBJECT_LIST::has_selected_object_with_inputs(m_objects);
}

WEXA_OBJECT* WEXA_OBJECT_WIDGET::get_common_parent()
{
  return check_binding() ? WEXA_OBJECT_LIST::get_common_parent(m_objects) : nullptr;
}

bool WEXA_OBJECT_WIDGET::is_selection_fixed()
{
  // Unlike the queries above, an unbound canvas still asks the list function, with a null list,
  // and leaves the answer to it.
  return WEXA_OBJECT_LIST::is_selection_fixed(check_binding() ? m_objects : nullptr, is_read_only());
}

// Collects in one value what the command rules look at, so that a whole run of updaters or a key
// press can decide from the same state. Unbound, it returns at once with the defaults, as
// m_objects must not be read then.
WEXA_CANVAS_STATE WEXA_OBJECT_WIDGET::get_state()
{
  WEXA_CANVAS_STATE s;
  s.m_bound = check_binding();
  if (!s.m_bound)
    return s;
  s.m_read_only = is_read_only();
  s.m_structural = is_structural_edit_allowed();
  s.m_has_selection = WEXA_OBJECT_LIST::has_selection(m_objects);
  s.m_fixed_selection = WEXA_OBJECT_LIST::is_selection_fixed(m_objects, s.m_read_only);
  s.m_selected_with_parent = WEXA_OBJECT_LIST::has_selected_connected_object(m_objects);
  s.m_selected_with_inputs = WEXA_OBJECT_LIST::has_selected_object_with_inputs(m_objects);
  s.m_selected_count = WEXA_OBJECT_LIST::get_selected_object_count(m_objects);
  s.m_list_empty = m_objects->isEmpty();
  s.m_clipboard_empty = m_clipboard.isEmpty();
  // Without a snapshot list both indexes are -1. With three snapshots the last index is 2.
  s.m_undo_index = m_snapshots ? m_undo_index : -1;
  s.m_last_undo_index = m_snapshots ? m_snapshots->size() - 1 : -1;
  s.m_find_text_saved = !m_find.m_text.isEmpty();
  return s;
}

// ------------------------------------------------------------------ updaters

void WEXA_OBJECT_WIDGET::set_action_enabled(int id)
{
  // Inside a run of updaters the stored state is used; a single updater called by itself computes
  // a fresh one.
  const bool enabled = wexa_canvas_command_enabled(id, m_updater_state ? *m_updater_state : get_state());
  m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(id))->setEnabled(enabled);
}

void WEXA_OBJECT_WIDGET::update_undo_action() { set_action_enabled(LMTQ_UNDO_ACTION); }
void WEXA_OBJECT_WIDGET::update_redo_action() { set_action_enabled(LMTQ_REDO_ACTION); }

void WEXA_OBJECT_WIDGET::update_cut_action()
{
  m_tx_manager->get_action(LMTQ_CUT_ACTION)->setVisible(true);
  set_action_enabled(LMTQ_CUT_ACTION);
}

void WEXA_OBJECT_WIDGET::update_copy_action()
{
  m_tx_manager->get_action(LMTQ_COPY_ACTION)->setVisible(true);
  set_action_enabled(LMTQ_COPY_ACTION);
}

void WEXA_OBJECT_WIDGET::update_paste_action()
{
  m_tx_manager->get_action(LMTQ_PASTE_ACTION)->setVisible(true);
  set_action_enabled(LMTQ_PASTE_ACTION);
}

void WEXA_OBJECT_WIDGET::update_delete_action() { set_action_enabled(LMTQ_DELETE_ACTION); }
void WEXA_OBJECT_WIDGET::update_select_all_action() { set_action_enabled(LMTQ_SELECT_ALL_ACTION); }
void WEXA_OBJECT_WIDGET::update_rename_action() { set_action_enabled(LMTQ_OBJECT_RENAME_ACTION); }
void WEXA_OBJECT_WIDGET::update_detach_action() { set_action_enabled(LMTQ_OBJECT_DETACH_ACTION); }
void WEXA_OBJECT_WIDGET::update_insert_action() { set_action_enabled(LMTQ_OBJECT_INSERT_ACTION); }
void WEXA_OBJECT_WIDGET::update_remove_action() { set_action_enabled(LMTQ_OBJECT_REMOVE_ACTION); }
void WEXA_OBJECT_WIDGET::update_append_action() { set_action_enabled(LMTQ_OBJECT_APPEND_ACTION); }
void WEXA_OBJECT_WIDGET::update_move_up_action() { set_action_enabled(LMTQ_OBJECT_MOVE_UP_ACTION); }
void WEXA_OBJECT_WIDGET::update_move_down_action() { set_action_enabled(LMTQ_OBJECT_MOVE_DOWN_ACTION); }
void WEXA_OBJECT_WIDGET::update_expand_action() { set_action_enabled(LMTQ_OBJECT_EXPAND_ACTION); }
void WEXA_OBJECT_WIDGET::update_collapse_action() { set_action_enabled(LMTQ_OBJECT_COLLAPSE_ACTION); }
void WEXA_OBJECT_WIDGET::update_properties_action() { set_action_enabled(LMTQ_OBJECT_PROPERTIES_ACTION); }
void WEXA_OBJECT_WIDGET::update_find_action() { set_action_enabled(LMTQ_FIND_ACTION); }
void WEXA_OBJECT_WIDGET::update_find_next_action() { set_action_enabled(LMTQ_FIND_NEXT_ACTION); }

void WEXA_OBJECT_WIDGET::on_update_locate() {}

// Runs the updaters against one shared state, so the object list is not examined again for each
// action. An updater must not change the objects or the selection, or those after it would decide
// from a stale state.
void WEXA_OBJECT_WIDGET::run_updaters(std::initializer_list<void (WEXA_OBJECT_WIDGET::*)()> updaters)
{
  // An updater's own state (a nested run) is the state of this run too.
  const bool outer = !m_updater_state;
  // Only the run that created the state drops it at the end; a nested run leaves it for its
  // caller.
  if (outer)
    m_updater_state = get_state();
  for (auto updater : updaters)
    (this->*updater)();
  if (outer)
    m_updater_state.reset();
}

void WEXA_OBJECT_WIDGET::run_context_menu_updaters()
{
  // Set here and not left to run_updaters(), which then counts as nested and keeps the state alive
  // for the arrange action after it.
  m_updater_state = get_state();
  run_updaters({&WEXA_OBJECT_WIDGET::update_cut_action, &WEXA_OBJECT_WIDGET::update_copy_action,
                &WEXA_OBJECT_WIDGET::update_paste_action, &WEXA_OBJECT_WIDGET::update_delete_action,
                &WEXA_OBJECT_WIDGET::update_properties_action, &WEXA_OBJECT_WIDGET::update_undo_action,
                &WEXA_OBJECT_WIDGET::update_redo_action, &WEXA_OBJECT_WIDGET::update_select_all_action,
                &WEXA_OBJECT_WIDGET::update_remove_action, &WEXA_OBJECT_WIDGET::update_move_up_action,
                &WEXA_OBJECT_WIDGET::update_move_down_action, &WEXA_OBJECT_WIDGET::update_collapse_action,
                &WEXA_OBJECT_WIDGET::update_expand_action, &WEXA_OBJECT_WIDGET::update_rename_action,
                &WEXA_OBJECT_WIDGET::update_detach_action, &WEXA_OBJECT_WIDGET::update_insert_action,
                &WEXA_OBJECT_WIDGET::update_append_action});
  set_action_enabled(LMTQ_ARRANGE_ALL_OBJECTS_ACTION);
  m_updater_state.reset();
}

// ------------------------------------------------------------------ menu and action bindings

void WEXA_OBJECT_WIDGET::build_context_menu()
{
  m_context_menu = new QMenu;
  auto add = [this](std::initializer_list<LMTQ_ACTION_ENUM> ids)
  {
    for (LMTQ_ACTION_ENUM id : ids)
      m_context_menu->addAction(m_tx_manager->get_action(id));
  };
  add({LMTQ_UNDO_ACTION, LMTQ_REDO_ACTION});
  m_context_menu->addSeparator();
  add({LMTQ_CUT_ACTION, LMTQ_COPY_ACTION, LMTQ_PASTE_ACTION, LMTQ_DELETE_ACTION});
  m_context_menu->addSeparator();
  add({LMTQ_SELECT_ALL_ACTION});
  m_context_menu->addSeparator();
  add({LMTQ_ARRANGE_ALL_OBJECTS_ACTION});
  m_context_menu->addSeparator();
  add({LMTQ_OBJECT_RENAME_ACTION, LMTQ_OBJECT_DETACH_ACTION});
  m_context_menu->addSeparator();
  add({LMTQ_OBJECT_INSERT_ACTION, LMTQ_OBJECT_REMOVE_ACTION, LMTQ_OBJECT_APPEND_ACTION});
  m_context_menu->addSeparator();
  add({LMTQ_OBJECT_MOVE_UP_ACTION, LMTQ_OBJECT_MOVE_DOWN_ACTION});
  m_context_menu->addSeparator();
  add({LMTQ_OBJECT_EXPAND_ACTION, LMTQ_OBJECT_COLLAPSE_ACTION});
  m_context_menu->addSeparator();
  add({LMTQ_OBJECT_PROPERTIES_ACTION});

  // The function and arrow keys match the ones keyPressEvent() tests, including Shift+Left for
  // expand and Shift+Right for collapse. A change to one has to be made in both places.
  m_tx_manager->get_action(LMTQ_OBJECT_RENAME_ACTION)->setShortcut(QKeySequence(Qt::Key_F2));
  m_tx_manager->get_action(LMTQ_OBJECT_MOVE_UP_ACTION)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Up));
  m_tx_manager->get_action(LMTQ_OBJECT_MOVE_DOWN_ACTION)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Down));
  m_tx_manager->get_action(LMTQ_OBJECT_EXPAND_ACTION)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Left));
  m_tx_manager->get_action(LMTQ_OBJECT_COLLAPSE_ACTION)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Right));
  m_tx_manager->get_action(LMTQ_OBJECT_PROPERTIES_ACTION)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Enter));

  // Bound for good: the canvas is the only one that has these commands.
  bind_action(LMTQ_ARRANGE_ALL_OBJECTS_ACTION, &WEXA_OBJECT_WIDGET::on_edit_arrange_all_objects);
  bind_action(LMTQ_OBJECT_RENAME_ACTION, &WEXA_OBJECT_WIDGET::on_rename);
  bind_action(LMTQ_OBJECT_DETACH_ACTION, &WEXA_OBJECT_WIDGET::on_detach);
  bind_action(LMTQ_OBJECT_INSERT_ACTION, &WEXA_OBJECT_WIDGET::on_insert);
  bind_action(LMTQ_OBJECT_REMOVE_ACTION, &WEXA_OBJECT_WIDGET::on_remove);
  bind_action(LMTQ_OBJECT_APPEND_ACTION, &WEXA_OBJECT_WIDGET::on_append);
  bind_action(LMTQ_OBJECT_MOVE_UP_ACTION, &WEXA_OBJECT_WIDGET::on_move_up);
  bind_action(LMTQ_OBJECT_MOVE_DOWN_ACTION, &WEXA_OBJECT_WIDGET::on_move_down);
  bind_action(LMTQ_OBJECT_EXPAND_ACTION, &WEXA_OBJECT_WIDGET::on_expand);
  bind_action(LMTQ_OBJECT_COLLAPSE_ACTION, &WEXA_OBJECT_WIDGET::on_collapse);
  bind_action(LMTQ_OBJECT_PROPERTIES_ACTION, &WEXA_OBJECT_WIDGET::on_properties);
  // Bound while the canvas has the focus; the node table binds the same actions then.
  m_focus_actions = {{LMTQ_FIT_IN_WINDOW_ACTION, &WEXA_OBJECT_WIDGET::on_fit_in_window},
                     {LMTQ_ZOOM_IN_ACTION, &WEXA_OBJECT_WIDGET::on_zoom_in},
                     {LMTQ_ZOOM_OUT_ACTION, &WEXA_OBJECT_WIDGET::on_zoom_out},
                     {LMTQ_FIND_ACTION, &WEXA_OBJECT_WIDGET::on_edit_find},
                     {LMTQ_FIND_NEXT_ACTION, &WEXA_OBJECT_WIDGET::on_edit_find_next}};
  // Qt emits this signal only while the widget's context menu policy is Qt::CustomContextMenu.
  connect(this, &QWidget::customContextMenuRequested, this, &WEXA_OBJECT_WIDGET::context_menu);
}

// Connects without looking for an earlier connection, so binding the same pair twice would run the
// slot twice. For the focus actions m_actions_bound prevents that.
void WEXA_OBJECT_WIDGET::bind_action(int id, void (WEXA_OBJECT_WIDGET::*slot)())
{
  QAction* action = m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(id));
  connect(action, &QAction::triggered, this, slot);
  // Until its updater runs.
  action->setEnabled(false);
}

void WEXA_OBJECT_WIDGET::context_menu(const QPoint& widget_point)
{
  // The actions are brought up to date just before the menu shows, because not every change of the
  // selection runs the updaters.
  run_context_menu_updaters();
  const QPoint global = mapToGlobal(widget_point);
  if (m_menu_runner)
    m_menu_runner(m_context_menu, global);
  else
    m_context_menu->exec(global);
}

void WEXA_OBJECT_WIDGET::focusInEvent(QFocusEvent* event)
{
  // focusOutEvent() may have kept the binding, so a returning focus must not connect everything a
  // second time.
  if (!m_actions_bound)
  {
    m_actions_bound = true;
    for (const auto& pair : m_focus_actions)
      bind_action(pair.first, pair.second);
    // Has to follow the binding, since bind_action() leaves each action disabled.
    run_updaters({&WEXA_OBJECT_WIDGET::update_find_action, &WEXA_OBJECT_WIDGET::update_find_next_action,
                  &WEXA_OBJECT_WIDGET::update_undo_action, &WEXA_OBJECT_WIDGET::update_redo_action,
                  &WEXA_OBJECT_WIDGET::update_zoom_in_action, &WEXA_OBJECT_WIDGET::update_zoom_out_action,
                  &WEXA_OBJECT_WIDGET::update_fit_in_window_action});
    run_context_menu_updaters();
    update();
  }
  QWidget::focusInEvent(event);
}

void WEXA_OBJECT_WIDGET::focusOutEvent(QFocusEvent* event)
{
  QWidget::focusOutEvent(event);
  // A menu of the canvas's own keeps the binding.
  if (QApplication::focusWidget() == this || !m_actions_bound)
    return;
  // Cleared so that the next focusInEvent() binds again.
  m_actions_bound = false;
  for (const auto& pair : m_focus_actions)
  {
    QAction* action = m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(pair.first));
    action->setEnabled(false);
    // Names the same action and slot as bind_action() did, so only the canvas's own connection
    // goes and other receivers of the action keep theirs.
    disconnect(action, &QAction::triggered, this, pair.second);
  }
  update();
}

// ------------------------------------------------------------------ cursor and mouse

void WEXA_OBJECT_WIDGET::set_canvas_cursor(int shape)
{
  // The shape is more than a picture. It is also stored in WEXA_OBJECT, where press(), move_to()
  // and mouseDoubleClickEvent() read it back to tell which gesture is meant.
  setCursor(static_cast<Qt::CursorShape>(shape));
  WEXA_OBJECT::set_cursor_shape(shape);
}

void WEXA_OBJECT_WIDGET::update_cursor(const QPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
  // While the left or right button is down the shape stays frozen, so a gesture keeps the mode it
  // began with even when the pointer crosses other objects.
  if (buttons & (Qt::LeftButton | Qt::RightButton))
    return;
  WEXA_OBJECT* object = object_at(p);
  WEXA_HOVER_STATE s;
  s.m_read_only = is_read_only();
  s.m_on_object = object != nullptr;
  s.m_in_expand_box = object && is_expand_box_hit(object, p);
  s.m_moving = m_moving;
  s.m_lock_mode_all = is_lock_mode_all();
  s.m_power_up_view = is_power_up_view();
  // The output rectangle is asked for only where the kind has an output; otherwise the pointer
  // counts as outside it.
  if (object && WEXA_OBJECT::get_kind_output_class(object->get_kind()) != WEXA_WIDTH_NONE)
  {
    QRect output;
    object->get_output_rect(&output);
    s.m_in_output = output.contains(p);
  }
  s.m_shift_or_ctrl = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
  s.m_alt_or_middle = (modifiers & Qt::AltModifier) || (buttons & Qt::MiddleButton);
  s.m_has_parent = object && object->get_parent();
  set_canvas_cursor(wexa_canvas_hover_cursor(s));
}

void WEXA_OBJECT_WIDGET::mousePressEvent(QMouseEvent* event)
{
  // Kept in widget coordinates, unlike the point handed to press(), which is converted to the
  // model.
  m_last_press_point = event->pos();
  if (event->button() == Qt::LeftButton)
    m_left_button_down = true;
  press(to_model(event->pos()), event->button(), event->buttons(), event->modifiers());
  QWidget::mousePressEvent(event);
}

void WEXA_OBJECT_WIDGET::mouseMoveEvent(QMouseEvent* event)
{
  if (check_binding())
    move_to(to_model(event->pos()), event->buttons(), event->modifiers());
  QWidget::mouseMoveEvent(event);
}

void WEXA_OBJECT_WIDGET::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    m_left_button_down = false;
  if (check_binding())
    release(to_model(event->pos()));
  QWidget::mouseReleaseEvent(event);
}

// Turns a press into one of several beginnings: a choice for the menu, a rubber band, a move, a
// connection, a click on the expand box, or a possible internal drag. The cursor shape set by the
// last hover decides between most of them.
void WEXA_OBJECT_WIDGET::press(const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons,
                               Qt::KeyboardModifiers modifiers)
{
  if (!check_binding())
    return;
  // Chooses what the menu will act on. An object that is already selected keeps the whole
  // selection, so a command can apply to several objects.
  if (button == Qt::RightButton)
  {
    setFocus(Qt::MouseFocusReason);
    WEXA_OBJECT* object = object_at(p);
    if (!object)
      select_only(nullptr);
    else if (!object->is_selected())
      select_only(object);
    update();
    return;
  }
  m_changed_by_mouse = false;
  m_drag_pending = false;
  m_press_modifiers = modifiers;
  // Set before the shape is read further down, so the middle button or Alt switches this very
  // press to the open hand.
  if ((buttons & Qt::MiddleButton) || (modifiers & Qt::AltModifier))
    set_canvas_cursor(Qt::OpenHandCursor);
  // Placed after the right button's branch, so a read-only canvas still selects for its menu but
  // starts no gesture.
  if (is_read_only())
    return;
  WEXA_OBJECT* object = object_at(p);
  const int cursor = WEXA_OBJECT::get_cursor_shape();
  // The arrow over an object means a direct press, which leads to the expand box, the selection or
  // the internal drag. Other shapes lead to the gestures within the canvas.
  const bool direct = object && cursor == Qt::ArrowCursor;
  if (!direct)
  {
    // Stored before the press changes anything, so the selection of this moment is the one on
    // record.
    WEXA_OBJECT_LIST::save_selection(m_objects);
    // Both corners are the press point. The top left one stays there, and release() compares
    // against it to recognise a press without movement.
    m_rubber_band = QRect(p, p);
    if (object)
    {
      if (!object->is_selected())
        select_only(object);
    }
    else
    {
      // Shift keeps the present selection as the start for the band.
      if (!(modifiers & Qt::ShiftModifier))
        select_only(nullptr);
      if (cursor != Qt::OpenHandCursor)
      {
        update();
        return;  // a rubber band follows
      }
    }
    m_moving = true;
    const OBJECT_LIST objects = *m_objects;
    if (cursor != Qt::OpenHandCursor)
    {
      // The size-all shape really moves the selected objects, so each needs its drag origin.
      // Otherwise they are just marked as dragging and stay in place while a wire is drawn.
      for (WEXA_OBJECT* selected : objects)
        if (selected->is_selected() && !selected->is_hidden())
        {
          if (cursor == Qt::SizeAllCursor)
            selected->begin_drag(p);
          else
            selected->set_dragging(true);
        }
    }
    else
    {
      // The open hand moves whole trees; over empty space the whole diagram.
      for (WEXA_OBJECT* moved : objects)
        if ((!object || moved->is_selected()) && !moved->is_hidden())
        {
          // The drag starts at the root, so the whole tree follows even if a single input is
          // selected. Several selected objects of one tree repeat the call with the same point.
          moved->get_root()->begin_drag(p);
          moved->set_dragging(true);
        }
    }
    update();
    return;
  }
  if (is_expand_box_hit(object, p))
  {
    object->set_expanded(!object->is_expanded());
    // No undo step is saved here; release() sees the flag and saves it when the button comes up.
    m_changed_by_mouse = true;
    WEXA_OBJECT_LIST::relayout_roots(m_objects);
    update_scroll_bars();
    update();
    return;
  }
  // An object that is already selected keeps the others selected, because the press may be the
  // start of dragging them all. A plain click is reduced to one object in release().
  if (!object->is_selected())
  {
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
    {
      object->set_selected(true, true);
      update();
    }
    else
      select_only(object);
  }
  // The internal drag starts when the mouse moves on; a click stays a click.
  m_drag_pending = true;
  // In model coordinates, so move_to() has to scale the distance before it compares it with Qt's
  // limit.
  m_drag_press_point = p;
  m_rubber_band = QRect(0, 0, -1, -1);
  update();
}

void WEXA_OBJECT_WIDGET::move_to(const QPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
  // Comes first because the rest of the method, the tool tip included, goes by the shape it sets.
  update_cursor(p, buttons, modifiers);
  if (m_drag_pending)
  {
    // A button that is no longer down ends the waiting. Otherwise the model distance is scaled by
    // 10 / m_zoom_level before the comparison: 30 units at zoom level 15 count as 20 pixels.
    if (!(buttons & Qt::LeftButton))
      m_drag_pending = false;
    else if ((p - m_drag_press_point).manhattanLength() * 10 / m_zoom_level >= QApplication::startDragDistance())
    {
      m_drag_pending = false;
      // The drag runs to its end inside this call and may replace the diagram, so the move that
      // triggered it is not processed further.
      start_drag();
      return;
    }
  }
  const bool button = buttons & (Qt::LeftButton | Qt::MiddleButton);
  // Without the focus, or with no left or middle button down, a move changes only the cursor and
  // the tool tip.
  if (!is_read_only() && hasFocus() && button && !m_drag_pending)
  {
    auto_scroll(p);
    const int cursor = WEXA_OBJECT::get_cursor_shape();
    if (!m_moving)
    {
      if (!m_rubber_band.isNull())
      {
        m_rubber_band.setBottomRight(p);
        // Dragging up or left of the press point gives a rectangle with negative size; it is
        // turned round for the intersection, while the band itself keeps its origin.
        const QRect band = m_rubber_band.normalized();
        for (WEXA_OBJECT* object : *m_objects)
          if (!object->is_hidden())
            object->set_selected(band.intersects(object->get_rect()), modifiers & Qt::ShiftModifier,
                                 modifiers & Qt::ControlModifier);
      }
    }
    else if (cursor == Qt::SizeAllCursor || cursor == Qt::OpenHandCursor)
      move_gesture_step(p);
    else if (cursor == Qt::CrossCursor)
      connect_gesture_step(p);
    update();
    update_scroll_bars();
  }
  if (is_read_only())
    setToolTip(QStringLiteral("this Advanced Trigger is disabled"));
  else if (WEXA_OBJECT* object = object_at(p))
  {
    // The tip depends on the cursor shape as well, so it can differ between the parts of one
    // object.
    QString tip;
    object->get_tool_tip(&tip, WEXA_OBJECT::get_cursor_shape());
    setToolTip(tip);
  }
  else
    setToolTip(QStringLiteral("double-click to insert a new object"));
}

// Moves a single bar by one step per mouse move once the pointer has left the visible area.
// Vertical goes first: past the lower right corner the horizontal bar gets its turn when the
// vertical one has reached its end.
void WEXA_OBJECT_WIDGET::auto_scroll(const QPoint& p)
{
  const QRect model = to_model(rect());
  QScrollBar* v = m_vertical_scroll_bar;
  QScrollBar* h = m_horizontal_scroll_bar;
  if (p.y() > model.bottom() && v->value() < v->maximum())
    v->setValue(v->value() + 1);
  else if (p.y() < model.top() && v->value() > 0)
    v->setValue(v->value() - 1);
  else if (p.x() > model.right() && h->value() < h->maximum())
    h->setValue(h->value() + 1);
  else if (p.x() < model.left() && h->value() > 0)
    h->setValue(h->value() - 1);
}

// Performs one step of a move: dragged objects follow the pointer, wires that are stretched too
// far are cut, and loose objects that come close enough to a fitting partner are wired.
void WEXA_OBJECT_WIDGET::move_gesture_step(const QPoint& p)
{
  m_rubber_band.setBottomRight(p);
  // Without structural editing the objects still move, but no wire is cut or made.
  const bool structural = is_structural_edit_allowed();
  const OBJECT_LIST objects = *m_objects;
  for (WEXA_OBJECT* object : objects)
  {
    if (object->is_dragging())
    {
      object->drag_to(p);
      m_changed_by_mouse = true;
    }
    if (!structural)
      continue;
    WEXA_OBJECT* parent = object->get_parent();
    // Only a wire with one moving end can change its length; with both ends moving or both still
    // there is nothing to check.
    if (parent && parent->is_dragging() != object->is_dragging())
    {
      const WEXA_WIRE_REACH reach = WEXA_OBJECT_LIST::keeps_wire(parent, object);
      if (reach.m_horizontal && reach.m_vertical)
        continue;
      // Out of horizontal reach, the end that stayed still loses its selection. Out of vertical
      // reach the parent does, whichever end moved.
      if (!reach.m_horizontal)
        (parent->is_dragging() ? object : parent)->set_selected(false);
      if (!reach.m_vertical)
        parent->set_selected(false);
      parent->remove_input(object);
      m_changed_by_mouse = true;
    }
    else if (!parent)
    {
      // One side must be moving and the other still, so this works for an input brought to its
      // target and for a target brought to its input. accepts_drop() is asked before
      // attach_input() changes anything, and the first target that takes the object ends the
      // search.
      for (WEXA_OBJECT* target : objects)
        if (target->is_dragging() != object->is_dragging() && object->accepts_drop(target) &&
            target->attach_input(object, true))
        {
          (target->is_dragging() ? object : target)->set_selected(true);
          m_changed_by_mouse = true;
          break;
        }
    }
  }
}

// Wires the dragged objects to whatever lies under the pointer. The objects themselves do not
// move; over empty space their existing wires are cut.
void WEXA_OBJECT_WIDGET::connect_gesture_step(const QPoint& p)
{
  WEXA_OBJECT* target = object_at(p);
  const bool accepts = target && !target->is_dragging() &&
                       target->get_input_count() < WEXA_OBJECT::get_kind_max_inputs(target->get_kind());
  const OBJECT_LIST objects = *m_objects;
  for (WEXA_OBJECT* dragged : objects)
  {
    if (!dragged->is_dragging())
      continue;
    if (target)
    {
      // Besides a target that cannot take an input, this passes over the object itself and its own
      // descendants, as wiring to those would close a loop.
      if (!accepts || target == dragged || dragged->is_ancestor_of(target))
        continue;
      // The object is put level with the pointer just for the attachment, so its place among the
      // inputs follows the pointer, and then goes back. With the pointer at y = 100 and a height
      // of 40, the temporary top is 80.
      const int top = dragged->get_top();
      dragged->set_top(p.y() - dragged->get_height() / 2);
      target->attach_input(dragged, true);
      dragged->set_top(top);
      target->set_selected(true);
      m_changed_by_mouse = true;
    }
    else if (WEXA_OBJECT* parent = dragged->get_parent())
    {
      parent->set_selected(false);
      parent->remove_input(dragged);
      m_changed_by_mouse = true;
    }
  }
}

// Ends what press() began: settles a click, or orders the inputs and adds junctions after a
// gesture, then clears the gesture's flags and saves at most one undo step.
void WEXA_OBJECT_WIDGET::release(const QPoint& p)
{
  const bool gesture = m_moving;
  if (m_drag_pending)
  {
    // A click on an object: alone selected, unless Ctrl or Shift added it.
    m_drag_pending = false;
    // This could not be done on the press, when a drag of the whole selection might still have
    // followed. The press point is used, as the pointer may have shifted slightly since.
    if (!(m_press_modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
      select_only(object_at(m_drag_press_point));
  }
  else if (!m_rubber_band.isNull() && p == m_rubber_band.topLeft())
    select_only(object_at(p));
  else if (gesture)
  {
    // Looped over as a copy, because insert_junction() works on m_objects itself.
    const OBJECT_LIST objects = *m_objects;
    for (WEXA_OBJECT* object : objects)
      if (WEXA_OBJECT* parent = object->get_parent())
      {
        // An input moved under an expanded parent takes the order of its new height. A collapsed
        // parent is opened for a selected input when just one of the two was dragged.
        if (parent->is_expanded() && object->is_dragging() && !parent->is_dragging())
          parent->sort_inputs_by_position();
        else if (!parent->is_expanded() && parent->is_dragging() != object->is_dragging() && object->is_selected())
          parent->set_expanded(true);
      }
    WEXA_OBJECT* junction = nullptr;
    WEXA_OBJECT* last_parent = nullptr;
    for (WEXA_OBJECT* object : objects)
    {
      WEXA_OBJECT* parent = object->get_parent();
      if (!parent || parent->is_dragging() == object->is_dragging())
        continue;
      // Consecutive inputs of the same parent hand on the junction returned for the one before. If
      // two inputs of one parent are followed by an input of another, the second continues with
      // the first one's junction and the third starts without any.
      if (parent != last_parent)
        junction = nullptr;
      last_parent = parent;
      junction = WEXA_OBJECT_LIST::insert_junction(m_objects, parent, object, junction, this, m_trigger_object);
    }
  }
  m_rubber_band = QRect(0, 0, -1, -1);
  if (gesture)
  {
    // After the gesture the moved objects alone keep their selection. This has to wait until the
    // junctions are done, since they are chosen by the dragging flags cleared here.
    for (WEXA_OBJECT* object : *m_objects)
    {
      if (object->is_dragging())
        object->set_dragging(false);
      else
        object->set_selected(false);
    }
    m_moving = false;
  }
  WEXA_OBJECT_LIST::relayout_roots(m_objects);
  update();
  // However many moves a gesture had, the flag yields a single step; a click that only changed the
  // selection yields none.
  if (m_changed_by_mouse)
  {
    m_changed_by_mouse = false;
    save_undo_state(true);
  }
}

void WEXA_OBJECT_WIDGET::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (!check_binding() || is_read_only())
    return;
  // The press that opens the dialog must not turn into an internal drag when the mouse moves on.
  m_drag_pending = false;
  const QPoint p = to_model(event->pos());
  WEXA_OBJECT* object = object_at(p);
  const int cursor = WEXA_OBJECT::get_cursor_shape();
  // Over an object the dialog opens only with a moving shape; the other shapes mark places with a
  // use of their own. Over empty space a new object is inserted.
  if (object && (cursor == Qt::SizeAllCursor || cursor == Qt::OpenHandCursor))
    open_properties(0, false);
  else if (!object)
    on_insert();
}

// ------------------------------------------------------------------ keys

void WEXA_OBJECT_WIDGET::keyPressEvent(QKeyEvent* event)
{
  if (check_binding() && !is_read_only())
  {
    // One state is enough for all the tests, since at most one command runs for a key.
    const WEXA_CANVAS_STATE s = get_state();
    auto allowed = [&s](int id) { return wexa_canvas_command_enabled(id, s); };
    // Keys on the numeric pad carry an extra modifier, which would make the exact comparisons
    // below fail.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // The modifiers must match exactly: A alone appends, while Ctrl+A is not taken here.
    if (modifiers == Qt::NoModifier)
    {
      if (key == Qt::Key_D && allowed(LMTQ_OBJECT_DETACH_ACTION))
        on_detach();
      else if (key == Qt::Key_I && allowed(LMTQ_OBJECT_INSERT_ACTION))
        on_insert();
      else if (key == Qt::Key_R && allowed(LMTQ_OBJECT_REMOVE_ACTION))
        on_remove();
      else if (key == Qt::Key_A && allowed(LMTQ_OBJECT_APPEND_ACTION))
        on_append();
      else if (key == Qt::Key_F2 && s.m_selected_count == 1)
        on_rename();
      else if (key == Qt::Key_Delete && allowed(LMTQ_DELETE_ACTION))
        on_edit_delete();
    }
    else if (modifiers == Qt::ShiftModifier)
    {
      if (key == Qt::Key_Up && allowed(LMTQ_OBJECT_MOVE_UP_ACTION))
        on_move_up();
      else if (key == Qt::Key_Down && allowed(LMTQ_OBJECT_MOVE_DOWN_ACTION))
        on_move_down();
      else if (key == Qt::Key_Left && allowed(LMTQ_OBJECT_EXPAND_ACTION))
        on_expand();
      else if (key == Qt::Key_Right && allowed(LMTQ_OBJECT_COLLAPSE_ACTION))
        on_collapse();
    }
    else if (modifiers == Qt::AltModifier && (key == Qt::Key_Return || key == Qt::Key_Enter) && s.m_has_selection)
      open_properties(0, false);
  }
  // Passed on even when a command has run.
  QWidget::keyPressEvent(event);
}

// ------------------------------------------------------------------ snapshots

void WEXA_OBJECT_WIDGET::after_undo_step()
{
  // The list holds new copies: nothing may point into the old one.
  if (m_rename_edit)
    m_rename_edit->deleteLater();
  m_error_object = nullptr;
  update_scroll_bars();
  update();
  {
    WEXA_UPDATE_BATCH batch(m_tx_manager);
    // The condition differs from the one shown before; whether it is the saved one is
    // not known here, so the document counts as changed.
    m_tx_manager->update_advanced_modified_flag(true, true);
  }
  // The position in the snapshots has moved, so both directions are judged anew, each from a fresh
  // state.
  update_undo_action();
  update_redo_action();
}

void WEXA_OBJECT_WIDGET::on_edit_undo()
{
  if (!check_binding() || !m_snapshots || m_undo_index <= 0 || m_undo_index >= m_snapshots->size() + 1)
    return;
  // The index is moved first and then names the snapshot to restore: an undo at index 2 brings
  // back snapshot 1.
  --m_undo_index;
  // The position is mirrored through the pointer where there is one, so that its holder and
  // m_undo_index agree.
  if (m_undo_position)
    *m_undo_position = m_undo_index;
  WEXA_OBJECT_LIST::restore_snapshot(*m_snapshots, m_undo_index, m_objects, this, m_trigger_object);
  after_undo_step();
}

void WEXA_OBJECT_WIDGET::on_edit_redo()
{
  // Redo needs a later snapshot. With four of them the last index is 3, and at 3 nothing happens.
  if (!check_binding() || !m_snapshots || m_undo_index < 0 || m_undo_index >= m_snapshots->size() - 1)
    return;
  ++m_undo_index;
  if (m_undo_position)
    *m_undo_position = m_undo_index;
  WEXA_OBJECT_LIST::restore_snapshot(*m_snapshots, m_undo_index, m_objects, this, m_trigger_object);
  after_undo_step();
}

// Puts back a copy taken earlier, for a command whose dialog was cancelled. It saves no undo step.
// The objects are new copies, so pointers to the former ones no longer hold.
void WEXA_OBJECT_WIDGET::restore_objects(const OBJECT_LIST& copy)
{
  if (!check_binding())
    return;
  WEXA_OBJECT_LIST::clear_object_list(m_objects);
  WEXA_OBJECT_LIST::copy_objects(m_objects, copy, nullptr, this, m_trigger_object);
  m_error_object = nullptr;
  update_scroll_bars();
  update();
}

// ------------------------------------------------------------------ commands

void WEXA_OBJECT_WIDGET::delete_selected_objects(OBJECT_LIST* list)
{
  // A null list means the diagram, with its rename editor, error mark, repaint and actions. For a
  // list passed in, only the deletion is done. The undo step is left to the caller in either case.
  const bool own = !list;
  if (own)
  {
    if (!check_binding())
      return;
    list = m_objects;
  }
  if (m_rename_edit && own)
    m_rename_edit->deleteLater();
  if (own)
    m_error_object = nullptr;
  WEXA_OBJECT_LIST::delete_selected_objects(list);
  if (!own)
    return;
  update();
  // The selection is gone with the objects, so nearly every command may have changed its state.
  run_updaters({&WEXA_OBJECT_WIDGET::update_find_action, &WEXA_OBJECT_WIDGET::update_find_next_action,
                &WEXA_OBJECT_WIDGET::update_undo_action, &WEXA_OBJECT_WIDGET::update_redo_action,
                &WEXA_OBJECT_WIDGET::update_zoom_in_action, &WEXA_OBJECT_WIDGET::update_zoom_out_action,
                &WEXA_OBJECT_WIDGET::update_fit_in_window_action});
  run_context_menu_updaters();
}

void WEXA_OBJECT_WIDGET::on_edit_delete()
{
  if (!wexa_canvas_command_enabled(LMTQ_DELETE_ACTION, get_state()))
    return;
  delete_selected_objects(nullptr);
  save_undo_state(true);
}

void WEXA_OBJECT_WIDGET::on_detach()
{
  if (!wexa_canvas_command_enabled(LMTQ_OBJECT_DETACH_ACTION, get_state()))
    return;
  WEXA_OBJECT_LIST::detach_selected(m_objects);
  update();
  save_undo_state(true);
}

void WEXA_OBJECT_WIDGET::on_insert()
{
  // Checked directly, because a double-click on empty space comes here without passing the command
  // rules.
  if (!check_binding() || is_read_only() || !is_structural_edit_allowed())
    return;
  const int count = WEXA_OBJECT_LIST::get_selected_object_count(m_objects);
  if (count == 0)
  {
    // With nothing selected the new object stands alone at the mouse position, selected so that
    // the dialog has something to work on.
    WEXA_OBJECT* object = new WEXA_OBJECT(this, to_model(mapFromGlobal(m_cursor_position())), m_trigger_object);
    object->set_selected(true);
    object->set_expanded(true);
    m_objects->append(object);
    update();
    // The dialog runs its own event loop, during which the binding or the list may change. The
    // object is therefore removed and deleted only if the list still contains it.
    if (!open_properties(0, true) && check_binding() && m_objects->contains(object))
    {
      m_objects->removeAll(object);
      delete object;
      update();
    }
    return;
  }
  // Cancelled, the command leaves the condition as it was, with no undo step.
  OBJECT_LIST before;
  // Has to be taken before the insertion. The copies get WEXA_OWNER_NONE, as they serve only to
  // put the diagram back.
  WEXA_OBJECT_LIST::copy_objects(&before, *m_objects, nullptr, WEXA_OWNER_NONE, nullptr);
  WEXA_OBJECT_LIST::insert_above_selection(m_objects, this, m_trigger_object);
  run_updaters({&WEXA_OBJECT_WIDGET::update_cut_action, &WEXA_OBJECT_WIDGET::update_copy_action,
                &WEXA_OBJECT_WIDGET::update_paste_action, &WEXA_OBJECT_WIDGET::update_delete_action,
                &WEXA_OBJECT_WIDGET::update_undo_action, &WEXA_OBJECT_WIDGET::update_redo_action,
                &WEXA_OBJECT_WIDGET::update_select_all_action});
  relayout_roots();
  if (!open_properties(0, true))
    restore_objects(before);
  // Needed on both paths: restore_objects() copies from the list and does not take its objects.
  WEXA_OBJECT_LIST::clear_object_list(&before);
}

void WEXA_OBJECT_WIDGET::on_remove()
{
  if (!wexa_canvas_command_enabled(LMTQ_OBJECT_REMOVE_ACTION, get_state()))
    return;
  if (m_rename_edit)
    m_rename_edit->deleteLater();
  // Cleared before the removal, so that it cannot be left pointing at a removed object.
  m_error_object = nullptr;
  WEXA_OBJECT_LIST::remove_selected(m_objects);
  relayout_roots();
  save_undo_state(true);
}

void WEXA_OBJECT_WIDGET::on_append()
{
  if (!wexa_canvas_command_enabled(LMTQ_OBJECT_APPEND_ACTION, get_state()))
    return;
  OBJECT_LIST before;
  // Same course as the insertion above a selection: copy, change, ask, and restore if the dialog
  // is cancelled. An accepted dialog saves the undo step itself.
  WEXA_OBJECT_LIST::copy_objects(&before, *m_objects, nullptr, WEXA_OWNER_NONE, nullptr);
  WEXA_OBJECT_LIST::append_to_selection(m_objects, this, m_trigger_object);
  relayout_roots();
  if (!open_properties(0, true))
    restore_objects(before);
  WEXA_OBJECT_LIST::clear_object_list(&before);
}

void WEXA_OBJECT_WIDGET::on_move_up()
{
  if (!wexa_canvas_command_enabled(LMTQ_OBJECT_MOVE_UP_ACTION, get_state()))
    return;
  WEXA_OBJECT_LIST::move_selected_up(m_objects);
  relayout_roots();
  save_undo_state(true);
}

void WEXA_OBJECT_WIDGET::on_move_down()
{
  if (!wexa_canvas_command_enabled(LMTQ_OBJECT_MOVE_DOWN_ACTION, get_state()))
    return;
  WEXA_OBJECT_LIST::move_selected_down(m_objects);
  relayout_roots();
  save_undo_state(true);
}

void WEXA_OBJECT_WIDGET::on_collapse()
{
  if (!wexa_canvas_command_enabled(LMTQ_OBJECT_COLLAPSE_ACTION, get_state()))
    return;
  WEXA_OBJECT_LIST::collapse_selected(m_objects);
  relayout_roots();
  update_scroll_bars();
  // Folding and unfolding pass false here, where the other commands pass true.
  save_undo_state(false);
}

void WEXA_OBJECT_WIDGET::on_expand()
{
  if (!wexa_canvas_command_enabled(LMTQ_OBJECT_EXPAND_ACTION, get_state()))
    return;
  WEXA_OBJECT_LIST::expand_selected(m_objects);
  relayout_roots();
  update_scroll_bars();
  save_undo_state(false);
}

void WEXA_OBJECT_WIDGET::on_properties()
{
  if (wexa_canvas_command_enabled(LMTQ_OBJECT_PROPERTIES_ACTION, get_state()))
    open_properties(0, false);
}

// Returns true only for an accepted dialog on a canvas that is still bound. The insert and append
// commands rely on false to take back what they added.
bool WEXA_OBJECT_WIDGET::open_properties(int page, bool new_object)
{
  if (!check_binding())
    return false;
  // A compile may have left the objects reading another bank.
  own_objects();
  // Wizard mode locks everything, whatever lock mode the manager reports.
  const WEXA_LOCK_MODE lock = m_tx_manager->is_wizard_mode() ? WEXA_LOCK_MODE_ALL : m_tx_manager->get_lock_mode(false);
  // Without a session there is no data session either, and the dialog then gets null for the
  // mnemonics.
  KRN_DATA_SESSION* data =
      m_tx_manager->get_tx_session() ? m_tx_manager->get_tx_session()->get_data_session() : nullptr;
  WEXA_OBJECT_PROPERTIES_DLG dialog(this, m_objects, data ? data->get_mnemonics() : nullptr, page, new_object, lock,
                                    is_power_up_view());
  // A runner, where one is set, takes the place of exec() and decides whether the dialog counts as
  // accepted.
  const bool accepted = m_dialog_runner ? m_dialog_runner(&dialog) : dialog.exec() == QDialog::Accepted;
  if (!accepted || !check_binding())
    return false;
  // Names and layout are finished first, so that the undo step records the final state.
  assign_default_names();
  relayout_roots();
  save_undo_state(true);
  return true;
}

void WEXA_OBJECT_WIDGET::on_edit_arrange_all_objects()
{
  if (!wexa_canvas_command_enabled(LMTQ_ARRANGE_ALL_OBJECTS_ACTION, get_state()))
    return;
  WEXA_OBJECT_LIST::arrange_all(m_objects, this);
  update_scroll_bars();
  // Follows update_scroll_bars(), which has to set the ranges for the new arrangement first. A bar
  // running from 0 to 200 goes to 100.
  for (QScrollBar* bar : {m_horizontal_scroll_bar, m_vertical_scroll_bar})
    bar->setValue((bar->maximum() - bar->minimum()) / 2);
  update();
  save_undo_state(true);
}

void WEXA_OBJECT_WIDGET::on_edit_select_all()
{
  if (!check_binding())
    return;
  // Selecting is no edit, so there is no undo step; the clipboard and delete commands are
  // refreshed because they depend on the selection.
  WEXA_OBJECT_LIST::select_all_visible(m_objects);
  update();
  run_updaters({&WEXA_OBJECT_WIDGET::update_cut_action, &WEXA_OBJECT_WIDGET::update_copy_action,
                &WEXA_OBJECT_WIDGET::update_paste_action, &WEXA_OBJECT_WIDGET::update_delete_action});
}

// ------------------------------------------------------------------ rename

void WEXA_OBJECT_WIDGET::on_rename()
{
  WEXA_OBJECT* object = get_selected_object();
  if (!object || is_read_only())
    return;
  // Deleted at once and not later, so that the old editor is gone before the new one appears.
  if (m_rename_edit)
    delete m_rename_edit.data();
  QRect r;
  object->get_text_rect(&r);
  // The text rectangle is in model units, while the editor, as a child widget, needs widget units
  // at the present zoom. It is also shifted by 2 pixels up and left: a left edge mapped to 40
  // becomes 38.
  auto widget = [this](int c) { return wexa_canvas_to_widget(c, m_zoom_level); };
  const QRect geometry(QPoint(widget(r.left()) - 2, widget(r.top()) - 2),
                       QPoint(widget(r.right()) - 2, widget(r.bottom()) - 2));
  m_rename_edit = new WEXA_RENAME_EDIT(object, this, object->get_alias());
  m_rename_edit->setGeometry(geometry);
  m_rename_edit->show();
  // If the canvas had the focus, focusOutEvent() now releases its focus actions while the name is
  // being typed.
  m_rename_edit->setFocus(Qt::MouseFocusReason);
}

// The order of the tests matters: contains() compares pointers only, so a vanished object is
// rejected before its alias is read. An unchanged alias leaves no undo step.
void WEXA_OBJECT_WIDGET::commit_rename(WEXA_OBJECT* object, const QString& alias)
{
  // The editor's object may have gone with an undo or a new binding.
  if (!check_binding() || !m_objects->contains(object) || object->get_alias() == alias)
    return;
  object->set_alias(alias);
  update();
  save_undo_state(true);
}

// ------------------------------------------------------------------ find

const QList<WEXA_OBJECT*>* WEXA_OBJECT_WIDGET::get_find_objects() const
{
  // A condition destroyed before its reset hint came is searched no more.
  return m_objects && !m_lifetime.expired() ? m_objects : nullptr;
}

void WEXA_OBJECT_WIDGET::on_edit_find()
{
  if (!check_binding() || is_read_only())
    return;
  // The canvas hands itself over twice, as the parent widget and as the interface the dialog
  // searches through.
  WEXA_FIND_DLG dialog(this, static_cast<WEXA_FIND_CANVAS*>(this));
  if (m_find_runner)
    m_find_runner(&dialog, false);
  else
    dialog.exec();
}

void WEXA_OBJECT_WIDGET::on_edit_find_next()
{
  if (!check_binding() || is_read_only() || m_find.m_text.isEmpty())
    return;
  WEXA_FIND_DLG dialog(this, static_cast<WEXA_FIND_CANVAS*>(this));
  // The same dialog class does the search but is not opened with exec(); the runner's second
  // argument tells this case from an ordinary find.
  if (m_find_runner)
    m_find_runner(&dialog, true);
  else
    dialog.find_next_object();
}

// Sets up a search from plain arguments and opens the find dialog with it. All options are reset
// and every place to search is switched on, so nothing carries over from an earlier search; a null
// text becomes an empty one.
void WEXA_OBJECT_WIDGET::find_text(const char* text, int direction)
{
  m_find.m_match_case = false;
  m_find.m_whole_words = false;
  m_find.m_regular_expression = false;
  for (bool& in : m_find.m_find_in)
    in = true;
  m_find.m_text = QString::fromUtf8(text ? text : "");
  // 1 means up and 2 means down; any other value, such as 0, searches all.
  m_find.m_direction = direction == 1   ? QStringLiteral("Up")
                       : direction == 2 ? QStringLiteral("Down")
                                        : QStringLiteral("All");
  on_edit_find();
}
