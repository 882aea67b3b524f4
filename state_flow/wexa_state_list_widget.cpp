/*
 * Draws a state diagram on top of a list widget: the base class paints the items, then paintEvent
 * adds boxes and goto arcs on the same viewport. An item carries a pointer to its WEXA_STATE under
 * STATE_ROLE and the record points back to the item, so boxes are computed from the item's present
 * rectangle and never stored. append_state makes the two together and clear_states deletes both.
 * The m_reachable mark decides both the colour and the pass in which a state is drawn.
 */
#include "state_flow/wexa_state_list_widget.h"

#include <lumtor/lmtq_style.h>

#include <QPainter>
#include <QPainterPath>

namespace
{

const int ITEM_WIDTH = 60;
const int ITEM_HEIGHT = 50;
const int BOX_WIDTH = 50;
const int BOX_HEIGHT = 20;
const int STATE_ROLE = Qt::UserRole;

}  // namespace

QRect WEXA_STATE::get_box() const
{
  QRect box(0, 0, BOX_WIDTH, BOX_HEIGHT);
  // The item's rectangle is in viewport coordinates, so the box follows scrolling and needs no
  // translation when painted.
  box.moveCenter(QPoint(m_item->listWidget()->visualItemRect(m_item).center().x(), get_center_y()));
  return box;
}

int WEXA_STATE::get_left() const { return get_box().left(); }

// The last pixel inside the box: one that starts at 5 and is 50 wide ends at 54.
int WEXA_STATE::get_right() const { return get_left() + BOX_WIDTH - 1; }

int WEXA_STATE::get_center_y() const
{
  const QRect item = m_item->listWidget()->visualItemRect(m_item);
  return (item.top() + item.bottom()) / 2;
}

QColor WEXA_STATE::get_color() const { return LMTQ_PEN(m_reachable ? 18 : 27).get_pen().color(); }

void WEXA_STATE::mark_reachable()
{
  // Ends the recursion when transitions form a cycle. A state that is already marked does not
  // visit its targets, so a fresh walk needs the marks cleared first.
  if (m_reachable)
    return;
  m_reachable = true;
  for (WEXA_STATE* target : m_transitions)
    target->mark_reachable();
}

WEXA_TRANSITION_GEOMETRY WEXA_STATE::transition_geometry(int from_y, int to_y, int left, int right)
{
  WEXA_TRANSITION_GEOMETRY g;
  if (from_y < to_y)
  {
    // Down: a half circle to the right of the boxes, arrow pointing left at its end.
    const int d = (to_y - 6) - (from_y + 6);
    // From 25 to 75, d is 38: the square is 39 wide and spans y 31 to 69, 6 short of each centre.
    // Its middle lies at right + 6, so the half circle starts just outside the box.
    g.m_arc = QRect(right - (d + 1) / 2 + 6, from_y + 6, d + 1, d + 1);
    g.m_start_angle = 270;
    g.m_span_angle = 180;
    const int cx = (g.m_arc.left() + g.m_arc.right()) / 2;
    const int bottom = g.m_arc.bottom();
    g.m_arrow = {QPoint(cx, bottom), QPoint(cx + 5, bottom - 2), QPoint(cx + 5, bottom + 4)};
  }
  else if (to_y < from_y)
  {
    // Up: a half circle to the left.
    const int d = (from_y - 6) - (to_y + 6);
    g.m_arc = QRect(left - (d + 1) / 2 - 6, to_y + 6, d + 1, d + 1);
    // Starts at the bottom, the source's end, and runs clockwise over the left side to the top,
    // where the arrow points right at the target.
    g.m_start_angle = 270;
    g.m_span_angle = -180;
    const int cx = (g.m_arc.left() + g.m_arc.right()) / 2;
    const int top = g.m_arc.top();
    g.m_arrow = {QPoint(cx, top), QPoint(cx - 5, top - 3), QPoint(cx - 5, top + 3)};
  }
  else
  {
    // Its own: a loop under the box.
    QRect box(0, 0, BOX_WIDTH, BOX_HEIGHT);
    box.moveCenter(QPoint((left + right) / 2, from_y));
    const int box_bottom = box.bottom();
    // With from_y at 25 the box ends at y 35 and the ellipse spans 21 to 60. Only its lower half
    // is drawn, from y 40 down, so the loop hangs clear of the box and reaches into the next item.
    g.m_arc = QRect(QPoint(left + 6, box_bottom - 14), QPoint(right - 6, box_bottom + 25));
    g.m_start_angle = 0;
    g.m_span_angle = -180;
    const int x0 = g.m_arc.left();
    const int cy = (g.m_arc.top() + g.m_arc.bottom()) / 2;
    g.m_arrow = {QPoint(x0, cy), QPoint(x0 - 3, cy + 5), QPoint(x0 + 3, cy + 5)};
  }
  return g;
}

void WEXA_STATE::draw_transition(QPainter* painter, int from_y, int to_y, int left, int right)
{
  const WEXA_TRANSITION_GEOMETRY g = transition_geometry(from_y, to_y, left, right);
  // Qt counts arc angles in sixteenths of a degree, so 180 becomes 2880. The arc takes the
  // painter's current pen, the arrowhead its own brush.
  painter->drawArc(g.m_arc, g.m_start_angle * 16, g.m_span_angle * 16);
  QPainterPath arrow;
  arrow.setFillRule(Qt::OddEvenFill);
  arrow.addPolygon(QPolygonF(QPolygon(g.m_arrow)));
  arrow.closeSubpath();
  painter->fillPath(arrow, LMTQ_BRUSH(22).get_brush());
}

void WEXA_STATE::draw(QPainter* painter, bool pass)
{
  // paintEvent calls this twice for a state; just one of the two calls draws.
  if (m_reachable != pass)
    return;
  const QRect box = get_box();
  QListWidget* list = m_item->listWidget();
  if (list->row(m_item) == 0 && !m_item->isSelected())
  {
    // Only the box keeps the Start item's black background.
    QRegion around(list->visualItemRect(m_item));
    around -= QRegion(box);
    QPainterPath path;
    path.addRegion(around);
    painter->fillPath(path, LMTQ_COLOR(295).get_color());
  }
  if (m_current)
    painter->fillPath(
        [&] {
          QPainterPath frame;
          frame.addRect(box.adjusted(-4, -4, 4, 4));
          frame.addRect(box);
          frame.setFillRule(Qt::OddEvenFill);
          return frame;
        }(),
        QColor(Qt::darkYellow));
  const QColor color = get_color();
  painter->setPen(QPen(color, 1));
  painter->setBrush(Qt::NoBrush);
  // A crisp one-pixel outline on the box's edge pixels.
  painter->drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
  // Both ends use this state's left and right edges, which works because the boxes stand in one
  // column.
  for (const WEXA_STATE* target : m_transitions)
    draw_transition(painter, get_center_y(), target->get_center_y(), get_left(), get_right());
}

WEXA_STATE_LIST_WIDGET::WEXA_STATE_LIST_WIDGET() : QListWidget(nullptr)
{
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionMode(QAbstractItemView::NoSelection);
}

WEXA_STATE_LIST_WIDGET::~WEXA_STATE_LIST_WIDGET() { clear_states(); }

void WEXA_STATE_LIST_WIDGET::append_state()
{
  const bool start = count() == 0;
  auto* item = new QListWidgetItem(start ? QStringLiteral("Start") : QString());
  auto* state = new WEXA_STATE(item);
  if (start)
  {
    item->setForeground(Qt::white);
    item->setBackground(QBrush(Qt::black, Qt::SolidPattern));
    state->m_reachable = true;
  }
  else if (count() == 1)
  {
    // The item being added is the first real state, so the start gets its default transition to
    // it.
    get_state(0)->m_transitions = {state};
  }
  item->setTextAlignment(Qt::AlignCenter);
  item->setSizeHint(QSize(ITEM_WIDTH, ITEM_HEIGHT));
  // The item stores only the raw pointer and will not delete the record; clear_states has to.
  item->setData(STATE_ROLE, QVariant::fromValue(state));
  addItem(item);
}

void WEXA_STATE_LIST_WIDGET::clear_states()
{
  // Records go first, while the items that hold their pointers still exist; clear() then deletes
  // the items.
  for (int row = 0; row < count(); ++row)
    delete get_state(row);
  clear();
}

WEXA_STATE* WEXA_STATE_LIST_WIDGET::get_state(int row) const
{
  const QListWidgetItem* row_item = item(row);
  return row_item ? row_item->data(STATE_ROLE).value<WEXA_STATE*>() : nullptr;
}

void WEXA_STATE_LIST_WIDGET::paintEvent(QPaintEvent* event)
{
  QListWidget::paintEvent(event);
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  // Unreachable states come first, so arcs of reachable ones end up on top where they cross.
  for (bool pass : {false, true})
  {
    for (int row = 0; row < count(); ++row)
      get_state(row)->draw(&painter, pass);
  }
}
