// The canvas's own clipboard (deep copies anchored at a point), Cut, Copy
// and Paste, the internal drag, and the drops of the canvas's own drag, of
// node-table rows and of the palette's kinds, each of which ends in a paste.
#include "advanced_trigger/canvas/wexa_object_widget.h"

#include "advanced_trigger/canvas/wexa_canvas_rules.h"
#include "advanced_trigger/canvas/wexa_operator_widget.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "core/wexa_node_drag.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_types.h>
#include <lumtor/lmtq_action.h>

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

// ------------------------------------------------------------------ clipboard

void WEXA_OBJECT_WIDGET::assign_default_names()
{
  if (check_binding())
    WEXA_OBJECT_LIST::assign_default_names(m_objects);
}

// The slot form anchors the copy at the last mouse press in model coordinates. The pointer to the
// local is enough, since the overload reads the point before it returns.
void WEXA_OBJECT_WIDGET::on_edit_copy()
{
  const QPoint point = get_mouse_press_model_point();
  on_edit_copy(&point);
}

void WEXA_OBJECT_WIDGET::on_edit_paste()
{
  const QPoint point = get_mouse_press_model_point();
  on_edit_paste(&point);
}

// Fills the clipboard in three steps: copy the whole diagram, thin out the copies, then tie each
// remaining copy to the anchor with begin_drag(). The paste turns that drag offset back into a
// position.
void WEXA_OBJECT_WIDGET::on_edit_copy(const QPoint* anchor)
{
  // Nothing to copy keeps what the clipboard holds.
  if (!wexa_canvas_command_enabled(LMTQ_COPY_ACTION, get_state()))
    return;
  WEXA_OBJECT_LIST::clear_object_list(&m_clipboard);
  // The later filter works on these copies, so the diagram keeps its objects and wires. No trigger
  // object is passed here; the paste supplies m_trigger_object.
  WEXA_OBJECT_LIST::copy_objects(&m_clipboard, *m_objects, nullptr, this, nullptr);
  WEXA_OBJECT_LIST::keep_copyable_objects(&m_clipboard);
  // Without an anchor the mouse position of this moment serves, as Cut and start_drag() ask for.
  const QPoint point = anchor ? *anchor : to_model(mapFromGlobal(m_cursor_position()));
  for (WEXA_OBJECT* copy : m_clipboard)
    copy->begin_drag(point);
  run_updaters({&WEXA_OBJECT_WIDGET::update_paste_action});
}

void WEXA_OBJECT_WIDGET::on_edit_cut()
{
  if (!wexa_canvas_command_enabled(LMTQ_CUT_ACTION, get_state()))
    return;
  // The copy has to come first: it reads the selection that the next line deletes.
  on_edit_copy(nullptr);
  delete_selected_objects(nullptr);
  save_undo_state(true);
}

// Pastes with its origin at the given point; a null point does nothing. The clipboard is copied
// from and not emptied, so the same content can be pasted again.
void WEXA_OBJECT_WIDGET::on_edit_paste(const QPoint* point)
{
  if (!point || !wexa_canvas_command_enabled(LMTQ_PASTE_ACTION, get_state()))
    return;
  select_only(nullptr);
  // Looked up before the copies join the diagram, since one of them may come to lie at this very
  // point.
  WEXA_OBJECT* target = object_at(*point);
  // Wired in only where they fit: an object without inputs, or without room for
  // them, gets none.
  if (target && !WEXA_OBJECT_LIST::can_take_inputs(target, m_clipboard))
    target = nullptr;
  // Roots alone are placed here. With a drag offset of (5, 8), a paste at (100, 60) puts a root at
  // (95, 52); the next paste computes its place anew from the same offset.
  for (WEXA_OBJECT* copy : m_clipboard)
    if (!copy->get_parent())
      copy->set_position(*point - copy->get_drag_offset());
  // The order matters: duplicates are cleared against the diagram as it stands, then the copies
  // join, and default names are assigned over the joined list.
  WEXA_OBJECT_LIST::clear_duplicate_names(&m_clipboard, *m_objects);
  WEXA_OBJECT_LIST::copy_objects(m_objects, m_clipboard, target, this, m_trigger_object, m_objects);
  assign_default_names();
  relayout_roots();
  save_undo_state(true);
  update_scroll_bars();
}

// ------------------------------------------------------------------ internal drag

void WEXA_OBJECT_WIDGET::clear_drag_rest() { WEXA_OBJECT_LIST::clear_object_list(&m_drag_rest); }

// Prepares both halves of a move: m_drag_rest gets what stays behind, the clipboard what travels.
// The diagram itself is left alone until dropEvent(), so a cancelled drag has nothing to restore.
void WEXA_OBJECT_WIDGET::start_drag()
{
  if (!check_binding())
    return;
  clear_drag_rest();
  WEXA_OBJECT_LIST::copy_objects(&m_drag_rest, *m_objects, nullptr, this, nullptr);
  // The list function is called directly, so the deletion touches the copy and neither the diagram
  // nor the actions.
  WEXA_OBJECT_LIST::delete_selected_objects(&m_drag_rest);
  on_edit_copy(nullptr);
  // Must be set before the drag runs, because the drag events arrive inside exec():
  // drag_feedback() and dropEvent() read the flag to recognise the canvas's own drag.
  m_moving = true;
  QMimeData* data = new QMimeData;
  data->setData(QString(), QByteArray());
  QDrag* drag = new QDrag(this);
  // The drag takes ownership of the data here, so it is not deleted separately.
  drag->setMimeData(data);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  if (m_drag_runner)
    m_drag_runner(drag, actions);
  else
    drag->exec(actions);
  drag->deleteLater();
  // dropEvent() clears the flag too; this covers a drag that ended elsewhere or was cancelled.
  m_moving = false;
}

void WEXA_OBJECT_WIDGET::set_drag_source_provider(const std::function<QObject*(const QDropEvent*)>& provider)
{
  m_drag_source = provider;
}

QObject* WEXA_OBJECT_WIDGET::source_widget_of(const QDropEvent* event) const
{
  return m_drag_source ? m_drag_source(event) : event->source();
}

// Sorts the drag by its source widget. Qt reports no source for a drag from another application,
// which gives WEXA_DRAG_SOURCE_NONE.
int WEXA_OBJECT_WIDGET::drag_source_of(const QDropEvent* event) const
{
  const QObject* source = source_widget_of(event);
  if (!source)
    return WEXA_DRAG_SOURCE_NONE;
  if (source == this)
    return WEXA_DRAG_SOURCE_SELF;
  // The palette's drag starts in a direct child of the operator widget, so the parent is tested
  // and not the source itself.
  if (source->parent() && qobject_cast<const WEXA_OPERATOR_WIDGET*>(source->parent()))
    return WEXA_DRAG_SOURCE_PALETTE;
  return WEXA_DRAG_SOURCE_OTHER;
}

// A null rows pointer asks only whether the data decodes against m_tx_manager, as drag_feedback()
// does. Data without the format is not decoded at all.
bool WEXA_OBJECT_WIDGET::node_rows_of(const QMimeData* data, QList<int>* rows) const
{
  const QString format = QString::fromLatin1(WEXA_NODE_DRAG_FORMAT);
  return data->hasFormat(format) && wexa_decode_node_drag(data->data(format), m_tx_manager, rows);
}

// Gathers the situation into a WEXA_DRAG_STATE, lets wexa_canvas_drag_feedback() decide, then
// applies the selection and the drop action.
void WEXA_OBJECT_WIDGET::drag_feedback(QDropEvent* event, bool moving)
{
  if (!check_binding())
  {
    // The event is accepted even with IgnoreAction: Qt sends no move events to a widget that
    // refused the enter event.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    return;
  }
  const QPoint p = to_model(event->pos());
  WEXA_OBJECT* target = object_at(p);
  WEXA_DRAG_STATE s;
  s.m_proposed = event->proposedAction();
  s.m_read_only = is_read_only();
  s.m_target = target != nullptr;
  // A kind that takes two inputs is full at two. The test for a target comes first, as the pointer
  // may be over empty space.
  s.m_target_full = target && target->get_input_count() >= WEXA_OBJECT::get_kind_max_inputs(target->get_kind());
  s.m_lock_mode_all = is_lock_mode_all();
  s.m_power_up_view = is_power_up_view();
  s.m_clipboard_empty = m_clipboard.isEmpty();
  s.m_node_format = event->mimeData()->hasFormat(QString::fromLatin1(WEXA_NODE_DRAG_FORMAT));
  s.m_node_rows_ours = node_rows_of(event->mimeData(), nullptr);
  s.m_source = static_cast<WEXA_DRAG_SOURCE>(drag_source_of(event));
  s.m_internal = m_moving;
  s.m_ctrl = event->keyboardModifiers() & Qt::ControlModifier;
  // Looks up the same point among the objects that stay behind, which tells a still target from
  // one that is itself being dragged.
  s.m_target_in_rest = target && object_at(p, &m_drag_rest) != nullptr;
  const WEXA_DRAG_DECISION decision = wexa_canvas_drag_feedback(s);
  // SELECT_NONE clears the selection, while SELECT_NOTHING leaves it as it is and so needs no
  // repaint.
  if (decision.m_selection == WEXA_DRAG_SELECT_NONE)
    select_only(nullptr);
  else if (decision.m_selection == WEXA_DRAG_SELECT_TARGET)
    select_only(target);
  if (decision.m_selection != WEXA_DRAG_SELECT_NOTHING)
    update();
  event->setDropAction(decision.m_action);
  event->accept();
  // Comes after setDropAction() because the scrolling may overrule the action. The cast holds
  // since dragMoveEvent() alone passes true.
  if (moving)
    drag_auto_scroll(p, static_cast<QDragMoveEvent*>(event));
}

void WEXA_OBJECT_WIDGET::dragEnterEvent(QDragEnterEvent* event) { drag_feedback(event, false); }

void WEXA_OBJECT_WIDGET::dragMoveEvent(QDragMoveEvent* event) { drag_feedback(event, true); }

// Scrolls one step per move event while the pointer is in a margin of 10 model units along an
// edge. If the model area ends at y = 299 and more lies below, inner ends at 289, and a pointer at
// 295 scrolls down.
void WEXA_OBJECT_WIDGET::drag_auto_scroll(const QPoint& p, QDragMoveEvent* event)
{
  QRect area = rect();
  area.setTop(area.top() + WEXA_CANVAS_TITLE_HEIGHT);
  if (!m_vertical_scroll_bar->isHidden())
    area.setRight(area.right() - m_vertical_scroll_bar->width());
  if (!m_horizontal_scroll_bar->isHidden())
    area.setBottom(area.bottom() - m_horizontal_scroll_bar->height());
  const QRect model = to_model(area);
  QScrollBar* v = m_vertical_scroll_bar;
  QScrollBar* h = m_horizontal_scroll_bar;
  QRect inner = model;
  // A side gets its margin only while the bar can still move that way, so at the end of the range
  // the edge causes no scrolling.
  if (v->value() > 0)
    inner.setTop(inner.top() + 10);
  if (v->value() < v->maximum())
    inner.setBottom(inner.bottom() - 10);
  if (h->value() > 0)
    inner.setLeft(inner.left() + 10);
  if (h->value() < h->maximum())
    inner.setRight(inner.right() - 10);
  if (!model.contains(p))
  {
    // Nothing is dropped on the title strip or the bars.
    event->setDropAction(Qt::IgnoreAction);
    return;
  }
  if (inner.contains(p))
    return;
  // The two axes are tested separately, so a pointer in a corner scrolls both ways.
  if (p.y() < inner.top())
    v->setValue(v->value() - 1);
  else if (p.y() > inner.bottom())
    v->setValue(v->value() + 1);
  if (p.x() < inner.left())
    h->setValue(h->value() - 1);
  else if (p.x() > inner.right())
    h->setValue(h->value() + 1);
}

void WEXA_OBJECT_WIDGET::dropEvent(QDropEvent* event)
{
  // Read before the flag is cleared, and cleared before any return, so that a refused drop does
  // not leave the canvas in its moving state.
  const bool own_drag = m_moving;
  m_moving = false;
  if (!check_binding())
    return;
  setFocus(Qt::MouseFocusReason);
  WEXA_DROP_STATE s;
  QList<int> rows;
  s.m_node_format = event->mimeData()->hasFormat(QString::fromLatin1(WEXA_NODE_DRAG_FORMAT));
  s.m_node_rows_ours = node_rows_of(event->mimeData(), &rows);
  s.m_source = static_cast<WEXA_DRAG_SOURCE>(own_drag ? WEXA_DRAG_SOURCE_SELF : drag_source_of(event));
  s.m_proposed = event->proposedAction();
  s.m_shift = event->keyboardModifiers() & Qt::ShiftModifier;
  // Each case that goes on leaves in m_clipboard what the shared paste at the end is to insert.
  switch (wexa_canvas_drop_kind(s))
  {
  case WEXA_DROP_REFUSED:
    event->ignore();
    return;
  case WEXA_DROP_NODE_ROWS:
    WEXA_OBJECT_LIST::clear_object_list(&m_clipboard);
    make_node_objects(&m_clipboard, rows);
    break;
  case WEXA_DROP_PALETTE:
  {
    WEXA_OBJECT_LIST::clear_object_list(&m_clipboard);
    QTreeView* tree = qobject_cast<QTreeView*>(source_widget_of(event));
    if (tree)
      make_palette_objects(&m_clipboard, tree);
    break;
  }
  case WEXA_DROP_MOVE:
    // The diagram becomes what the drag left behind; the paste below puts the dragged
    // objects at the drop point.
    m_error_object = nullptr;
    // The diagram is replaced without an undo step of its own; the paste saves one for removal and
    // insertion together.
    WEXA_OBJECT_LIST::clear_object_list(m_objects);
    WEXA_OBJECT_LIST::copy_objects(m_objects, m_drag_rest, nullptr, this, m_trigger_object);
    clear_drag_rest();
    break;
  case WEXA_DROP_PASTE:
    break;
  }
  const QPoint point = to_model(event->pos());
  on_edit_paste(&point);
  event->acceptProposedAction();
}

// ------------------------------------------------------------------ blocks for drops

void WEXA_OBJECT_WIDGET::make_node_objects(OBJECT_LIST* list, const QList<int>& rows)
{
  // Walks the rows in table order and stacks one block for each chosen row, 30 units apart. A
  // group becomes a bus with its members wired in as inputs.
  const int count = m_tx_manager->get_node_count();
  auto selected = [&rows](int row) { return rows.contains(row); };
  auto row_type = [this](int row)
  {
    KRN_DATA_NODE_DISPLAY_TYPE type = KRN_NTYPE_NODE;
    m_tx_manager->get_node(row, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -100, nullptr);
    return type;
  };
  auto row_name = [this](int row)
  {
    QString name;
    m_tx_manager->get_node(row, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, -100, nullptr);
    return name;
  };
  auto is_member = [](KRN_DATA_NODE_DISPLAY_TYPE type)
  { return type == KRN_NTYPE_MEMBER || type == KRN_NTYPE_LAST_MEMBER; };
  auto node_object = [this](const QString& name, const QPoint& at)
  {
    WEXA_OBJECT* object = new WEXA_OBJECT(this, at, nullptr);
    object->set_name(name);
    object->set_type(WEXA_TYPE_NODE);
    return object;
  };
  int y = 0;
  for (int row = 0; row < count; ++row)
  {
    if (!selected(row))
      continue;
    const KRN_DATA_NODE_DISPLAY_TYPE type = row_type(row);
    // A member row gets here when its group is not chosen, and becomes a node of its own.
    if (type != KRN_NTYPE_GROUP_EXPANDED && type != KRN_NTYPE_GROUP_COLLAPSED)
    {
      WEXA_OBJECT* object = node_object(row_name(row), QPoint(0, y));
      object->set_selected(true);
      y += 30;
      // The origin is the anchor, so the blocks keep their stacking below the drop point.
      object->begin_drag(QPoint(0, 0));
      list->append(object);
      continue;
    }
    WEXA_OBJECT* bus = new WEXA_OBJECT(this, QPoint(0, y), nullptr);
    bus->set_type(WEXA_TYPE_BUS);
    bus->set_selected(true);
    bus->get_property().set_string_text(WEXA_TEXT_BUS_NAME, row_name(row));
    bool lsb_first = false;
    m_tx_manager->get_node_lsb_to_msb(row, &lsb_first);
    bus->get_property().set_int_value(WEXA_INT_BIT_ORDER, lsb_first ? 1 : 0);
    bus->begin_drag(QPoint(0, 0));
    list->append(bus);
    // After the loop, last is one past the group's final member, and chosen tells whether any
    // member was picked by itself.
    int last = row + 1;
    bool chosen = false;
    while (last < count && is_member(row_type(last)))
    {
      chosen = chosen || selected(last);
      ++last;
    }
    // Chosen members, or else every member the advanced page shows.
    for (int member = row + 1; member < last; ++member)
    {
      if (chosen ? !selected(member) : m_tx_manager->is_node_hidden_in_advanced_mode(member))
        continue;
      WEXA_OBJECT* object = node_object(row_name(member), QPoint(0, 0));
      if (chosen)
      {
        object->set_selected(true);
        object->begin_drag(QPoint(0, 0));
      }
      // The list is flat: a wired member is an entry of its own as well as an input of the bus.
      list->append(object);
      bus->attach_input(object, false);
    }
    bus->set_expanded(chosen);
    y += 30;
    // Skips the members just handled. For a group at row 4 with members 5 to 7, last is 8, row
    // becomes 7, and the loop goes on at 8.
    row = last - 1;
  }
}

void WEXA_OBJECT_WIDGET::make_palette_objects(OBJECT_LIST* list, QTreeView* tree)
{
  const QStandardItemModel* model = qobject_cast<const QStandardItemModel*>(tree->model());
  const QItemSelectionModel* selection = tree->selectionModel();
  if (!model || !selection)
    return;
  const QStringList kinds = WEXA_OBJECT::get_insertable_kind_names();
  int y = 0;
  auto make = [&](const QString& text, bool by_name)
  {
    WEXA_OBJECT* object = new WEXA_OBJECT(this, QPoint(0, y), nullptr);
    // Entries without a heading are set by name, the others by their index in kinds. A text that
    // is not found gives INSERTABLE_KIND_COUNT, one past the last valid index.
    if (by_name)
      object->set_insertable_kind_by_name(text);
    else
      object->set_insertable_kind(kinds.indexOf(text) < 0 ? WEXA_OBJECT::INSERTABLE_KIND_COUNT : kinds.indexOf(text));
    object->set_selected(true);
    object->set_expanded(true);
    // Read after the kind and the expansion are set, so it is the height of the finished block. A
    // block of height 40 puts the next one 50 lower.
    y += object->get_height() + 10;
    object->begin_drag(QPoint(0, 0));
    list->append(object);
  };
  for (int row = 0; row < model->rowCount(); ++row)
  {
    const QStandardItem* top = model->item(row);
    const bool top_selected = selection->isSelected(top->index());
    QList<const QStandardItem*> chosen;
    for (int child = 0; child < top->rowCount(); ++child)
      if (selection->isSelected(top->child(child)->index()))
        chosen.append(top->child(child));
    if (top_selected && top->rowCount() == 0)
    {
      make(top->text(), true);
      continue;
    }
    // A heading chosen alone stands for all its entries; with entries chosen as well, those alone
    // count.
    if (top_selected && chosen.isEmpty())
      for (int child = 0; child < top->rowCount(); ++child)
        chosen.append(top->child(child));
    for (const QStandardItem* item : chosen)
      make(item->text(), false);
  }
}
