// The node table as a drag source and a drop target: the view's own node
// drags reorder the selected rows (on the Data page they may also copy
// them), and node names arrive as plain text or as the host's lists of
// design instance names. Every drop is one undo step.
#include "view/wexa_view.h"
#include "view/wexa_view_hints.h"

#include "base/wexa_internal_error.h"

#include "core/wexa_msgs.h"
#include "core/wexa_node_drag.h"
#include "core/wexa_tx_manager.h"
#include "view/table/wexa_manager_order_list.h"
#include "view/table/wexa_node_reorder.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_data_transfer_manager.h>

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

namespace
{

const char* const ACTIVE_TAB_KEY = "active tab";
const int SETUP_PAGE = 1;
const int NAME_COLUMN = 2;
// The band near the top and the bottom of the node rows that scrolls them
// while a drag is held there.
const int SCROLL_BAND = 23;

bool is_move_or_copy(Qt::DropAction action) { return action == Qt::MoveAction || action == Qt::CopyAction; }

}  // namespace

const char* const WEXA_VIEW::NODE_FORMAT = WEXA_NODE_DRAG_FORMAT;
const char* const WEXA_VIEW::INSTANCE_NAME_LIST_FORMAT = LMTQ_DATA_TRANSFER_MANAGER::INSTANCE_NAME_LIST_FORMAT;

// ---------------------------------------------------------------- the view's own drag

void WEXA_VIEW::start_node_drag(const QPoint& point)
{
  // The selected rows travel with the drag, for targets outside the table (the
  // advanced-trigger canvas).
  QList<int> rows;
  for (int node = 0; node < get_node_count(); ++node)
    if (is_node_selected(node))
      rows.append(node);
  QMimeData* data = new QMimeData;
  data->setData(QString::fromLatin1(NODE_FORMAT), wexa_encode_node_drag(m_tx_manager, rows));
  m_drag_entered = false;
  QPointer<QDrag> drag = new QDrag(this);
  drag->setMimeData(data);
  m_drag_timer = new QTimer(this);
  connect(m_drag_timer, &QTimer::timeout, this, &WEXA_VIEW::on_drag_scroll);
  m_drag_timer->start(100);

  const Qt::DropActions actions =
      m_tx_manager->is_data_mode(-1) ? Qt::DropActions(Qt::CopyAction | Qt::MoveAction) : Qt::MoveAction;
  m_own_drag = true;
  const Qt::DropAction result = m_drag_runner ? m_drag_runner->run(drag, actions) : drag->exec(actions);
  m_own_drag = false;
  delete m_drag_timer;
  m_drag_timer = nullptr;
  if (drag)
    drag->deleteLater();
  if (result != Qt::IgnoreAction)
    return;
  clear_drop_marker();
  if (m_drag_entered)
    return;

  // No drag reached the view: the press was a click.
  if (get_keyboard_modifiers() & Qt::ControlModifier)
  {
    select_node_at(point);
    return;
  }
  const int selected = m_selection.get_selected_count(get_node_count());
  select_all_rows(false);
  const int node = select_node_at(point);
  int row = 0;
  int column = 0;
  QRect cell;
  const bool hit = hit_test(point, &row, &column, &cell);
  // A click on the name of the only selected node renames it.
  if (node != -1 && is_node_selected(node) && hit && column == NAME_COLUMN && selected == 1 && m_frame_wnd &&
      !m_tx_manager->is_advanced_mode(nullptr) && !m_tx_manager->is_plenwick_generated())
  {
    m_edit_node = node;
    on_node_rename();
  }
}

bool WEXA_VIEW::is_own_drag(const QDropEvent* event) const { return m_own_drag || event->source() == this; }

void WEXA_VIEW::clear_drop_marker()
{
  m_drop_node = -1;
  m_drop_before = false;
}

void WEXA_VIEW::on_drag_scroll()
{
  if (m_vscroll->isHidden())
    return;
  const QPoint point = mapFromGlobal(QCursor::pos());
  const int value = m_vscroll->value();
  const int minimum = m_vscroll->minimum();
  const int maximum = m_vscroll->maximum();
  QRect area = rect();
  area.setTop(area.top() + get_row_height(0) + get_row_height(1) + get_row_height(2));
  if (value > minimum)
    area.setTop(area.top() + SCROLL_BAND);
  if (value < maximum)
    area.setBottom(area.bottom() - SCROLL_BAND);
  if (area.contains(point))
    return;
  if (point.y() >= area.top() - SCROLL_BAND && point.y() < area.top() && value > minimum)
    m_vscroll->setValue(value - 1);
  else if (point.y() >= area.bottom() && point.y() <= area.bottom() + SCROLL_BAND && value < maximum)
    m_vscroll->setValue(value + 1);
  clear_drop_marker();
  save_position_data();
  update();
}

// ---------------------------------------------------------------- drop target

int WEXA_VIEW::get_drop_position(const QPoint& point, bool* before)
{
  int row = 0;
  int column = 0;
  QRect cell;
  if (hit_test(point, &row, &column, &cell))
  {
    if (point.y() <= cell.bottom() - 6)
    {
      *before = point.y() < cell.top() + 7;
      const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
      if (node != -1)
        return node;
    }
    else
    {
      // The lowest pixels of a row: before the next row.
      int next_row = 0;
      if (hit_test(point + QPoint(0, 8), &next_row, &column, &cell))
      {
        *before = true;
        if (next_row != 2)
          return next_row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
      }
    }
  }
  *before = false;
  return get_node_count();
}

void WEXA_VIEW::dragEnterEvent(QDragEnterEvent* event)
{
  m_drag_entered = true;
  const bool own = is_own_drag(event);
  if (event->proposedAction() == Qt::IgnoreAction)
  {
    if (own)
    {
      const Qt::DropAction action = event->proposedAction();
      if (!(action != Qt::IgnoreAction))
        WEXA_INTERNAL_ERROR("action != Qt::IgnoreAction");
    }
    return;
  }
  const QMimeData* data = event->mimeData();
  const bool nodes = data->hasFormat(QString::fromLatin1(NODE_FORMAT));
  if (!nodes && !data->hasFormat(QString::fromLatin1(INSTANCE_NAME_LIST_FORMAT)) && !data->hasText())
    return;
  if (own)
  {
    event->accept();
    return;
  }
  // From outside. Node drags carry no nodes (the dragging view's
  // selection is what moves), so one from another view is refused, and
  // so is any drag that offers neither a move nor a copy.
  if (nodes || !(event->possibleActions() & (Qt::MoveAction | Qt::CopyAction)) || !m_frame_wnd ||
      m_tx_manager->is_powerup_trigger(m_tx_manager->get_current_instance_index()) ||
      m_tx_manager->get_lock_mode(false) != WEXA_LOCK_MODE_ALL)
  {
    event->ignore();
    return;
  }
  if (!is_move_or_copy(event->proposedAction()))
    event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  if (!m_tx_manager->is_setup_mode())
  {
    KRN_TX_INSTANCE* return_value = m_tx_manager->get_tx_instance();
    if (return_value == nullptr)
      WEXA_INTERNAL_ERROR("return_value != NULL");
    return_value->set_position_data(ACTIVE_TAB_KEY, SETUP_PAGE);
    m_tx_manager->update_all_views(nullptr, WEXA_VIEW_HINT_LAYOUT | static_cast<int>(WEXA_UPDATE_VIEW));
  }
}

void WEXA_VIEW::dragMoveEvent(QDragMoveEvent* event)
{
  if (!is_own_drag(event))
  {
    // The answer of the enter stands; no marker for drops from outside.
    if (!is_move_or_copy(event->dropAction()) && event->isAccepted())
      event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::MoveAction);
    return;
  }
  const Qt::DropAction action = event->proposedAction();
  if (!(action != Qt::IgnoreAction))
    WEXA_INTERNAL_ERROR("action != Qt::IgnoreAction");
  bool before = false;
  const int node = get_drop_position(event->pos(), &before);
  m_drop_before = before;
  m_drop_node = node;
  const int count = get_node_count();
  // A dragged row is never the marker's row.
  if (node < 0 || (node < count && is_node_selected(node)))
  {
    event->ignore();
    clear_drop_marker();
    update();
    return;
  }
  // Nothing goes into a bus a plug-in made.
  const int target = before ? node : node + 1;
  if (m_tx_manager->is_group_member(target))
  {
    int group = target - 1;
    while (group >= 0 && !m_tx_manager->is_group_node(group))
      --group;
    KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
    if (group >= 0 && m_tx_manager->get_node_group_display_type(group, &type, -1) && type == KRN_GTYPE_PLUGIN)
    {
      clear_drop_marker();
      event->ignore();
      update();
      return;
    }
  }
  event->accept();
  update();
}

void WEXA_VIEW::dragLeaveEvent(QDragLeaveEvent*)
{
  clear_drop_marker();
  update();
}

void WEXA_VIEW::dropEvent(QDropEvent* event)
{
  const bool own = is_own_drag(event);
  if (m_drop_node >= get_node_count())
    clear_drop_marker();
  const Qt::DropAction action = own ? event->proposedAction() : event->dropAction();
  if (!is_move_or_copy(action))
  {
    if (own)
      WEXA_INTERNAL_ERROR("action == Qt::MoveAction || action == Qt::CopyAction");
    event->ignore();
    return;
  }
  KRN_TX_INSTANCE* return_value = m_tx_manager->get_tx_instance();
  if (return_value == nullptr)
    WEXA_INTERNAL_ERROR("return_value != NULL");

  const QMimeData* data = event->mimeData();
  bool limit_passed = false;
  {
    WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
    if (data->hasFormat(QString::fromLatin1(INSTANCE_NAME_LIST_FORMAT)))
    {
      LMTQ_DATA_TRANSFER_MANAGER* data_transfer_manager = LMTQ_DATA_TRANSFER_MANAGER::get_instance();
      if (data_transfer_manager == nullptr)
        WEXA_INTERNAL_ERROR("data_transfer_manager != NULL");
      LMTQ_INSTANCE_NAME_LIST names;
      if (data_transfer_manager->get_instance_name_list_transfer_data(data, &names))
        m_tx_manager->insert_nodes(names);
    }
    else if (data->hasText())
    {
      const KRN_DATA_WIRE_TAP_MODE tap_mode =
          m_tx_manager->is_incremental_compile() ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS;
      for (const QString& name : data->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        m_tx_manager->insert_node(name, tap_mode);
      m_tx_manager->check_node_validity(-1);
      m_tx_manager->show_untappable_msg(nullptr);
    }
    else if (own && data->hasFormat(QString::fromLatin1(NODE_FORMAT)))
    {
      deselect_plugin_group_members();
      WEXA_MANAGER_ORDER_LIST list(m_tx_manager);
      if (action == Qt::MoveAction)
      {
        const WEXA_DROP_RESULT result =
            WEXA_NODE_REORDER::move_selection(&list, &m_selection, m_drop_node, m_drop_before);
        if (result.m_changed && m_tx_manager->has_at_least_one_basic_or_trigger_level())
          m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_INSTANCE));
      }
      else
      {
        limit_passed =
            WEXA_NODE_REORDER::copy_selection(&list, &m_selection, m_drop_node, m_drop_before).m_limit_passed;
      }
    }
    step.notify(WEXA_VIEW_HINT_ROWS);
  }
  clear_drop_marker();
  m_selection.set_all(false);
  if (m_frame_wnd)
    on_update_edit_menu();
  event->setDropAction(action);
  event->accept();
  if (limit_passed)
  {
    // The copies that fit are in; the list is at its limit.
    wexa_show(wexa_msg_o_row_limit_passed(KRN_MAX_ROWS), this);
  }
}
