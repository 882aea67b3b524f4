// Where a condition object sits on the canvas: its box, ports, expand box,
// output and label; what a point hits; and the arrangement of a subtree, in
// canvas units.
#include "advanced_trigger/wexa_object.h"

#include "base/wexa_internal_error.h"

#include <algorithm>

namespace
{

const int PORT_HALF_HEIGHT = 5;
// Inputs stand this far left of the object they feed (a box of 100 and a gap).
const int INPUT_COLUMN_STEP = 130;
// Used by arrange_tree's layout alone; arrange_inputs spaces its columns by INPUT_COLUMN_STEP.
const int OPERATOR_GAP = 30;
const int SIBLING_GAP = 10;

// The input ports a kind shows: 1 and 3 for two inputs, 2 for any other positive maximum.
QList<int> kind_ports(int kind)
{
  const int max = WEXA_OBJECT::get_kind_max_inputs(kind);
  if (max == 2)
    return {1, 3};
  if (max > 0)
    return {2};
  return {};
}

// The area left of a port from `reach` units out to the object's left edge.
QRect port_area(const WEXA_OBJECT& object, int port, int reach)
{
  // QRect includes both corner points, so the area is 11 units tall around the port. An object
  // that has inputs gets 9 more units: with a reach of 18 its area starts 27 left of the box.
  const QPoint point = object.get_port_point(port);
  const int left = object.get_left() - reach - (object.get_input_count() > 0 ? 9 : 0);
  return QRect(QPoint(left, point.y() - PORT_HALF_HEIGHT), QPoint(object.get_left(), point.y() + PORT_HALF_HEIGHT));
}

}  // namespace

// ------------------------------------------------------------------ contour

int WEXA_CONTOUR::get_level_count() const
{
  // Entry i of both arrays describes level i, so whatever adds a level must append to both.
  WEXA_ASSERT(this->m_top_array.size() == this->m_bottom_array.size());
  return m_top_array.size();
}

// Widens each shared level until it spans both contours, so a gap between them counts as filled.
// Levels this contour lacks are taken over unchanged.
void WEXA_CONTOUR::merge(const WEXA_CONTOUR& other)
{
  const int mine = get_level_count();
  const int theirs = other.get_level_count();
  for (int level = 0; level < theirs; ++level)
  {
    if (level < mine)
    {
      m_top_array[level] = std::min(m_top_array[level], other.m_top_array[level]);
      m_bottom_array[level] = std::max(m_bottom_array[level], other.m_bottom_array[level]);
    }
    else
    {
      m_top_array.append(other.m_top_array[level]);
      m_bottom_array.append(other.m_bottom_array[level]);
    }
  }
}

void WEXA_CONTOUR::move_down(int d)
{
  const int levels = get_level_count();
  for (int level = 0; level < levels; ++level)
  {
    m_top_array[level] += d;
    m_bottom_array[level] += d;
  }
}

// How far `below` must move down to stand `gap` clear of this contour on the levels both have;
// deeper levels are ignored and the result is never negative. A bottom of 50 over a top of 45 with
// a gap of 10 gives 15.
int WEXA_CONTOUR::get_overlap(const WEXA_CONTOUR& below, int gap) const
{
  const int levels = std::min(get_level_count(), below.get_level_count());
  int overlap = 0;
  for (int level = 0; level < levels; ++level)
    overlap = std::max(overlap, m_bottom_array[level] - below.m_top_array[level] + gap);
  return overlap;
}

// ------------------------------------------------------------------ geometry

QRect WEXA_OBJECT::get_rect() const
{
  return QRect(QPoint(get_left(), get_top()), QPoint(get_left() + WIDTH, get_top() + get_height()));
}

void WEXA_OBJECT::get_expand_box(QRect* out) const
{
  if (!out)
    return;
  // With no inputs there is nothing to expand, and the empty rectangle contains no point.
  if (m_inputs.isEmpty())
  {
    *out = QRect();
    return;
  }
  const int o = get_height() == 33 ? 12 : 6;
  *out = QRect(QPoint(get_left() + 5, get_top() + o), QPoint(get_left() + 14, get_top() + o + 9));
}

// At height 20 ports 1, 2 and 3 lie 8, 10 and 12 below the top, at height 33 they lie 13, 16 and
// 21 below it. Any other number gives the bottom left corner.
QPoint WEXA_OBJECT::get_port_point(int which) const
{
  const int height = get_height();
  int offset = height;
  switch (which)
  {
  case 1:
    offset = height / 3 + 2;
    break;
  case 2:
    offset = height / 2;
    break;
  case 3:
    offset = (2 * height) / 3 - 1;
    break;
  default:
    break;
  }
  return QPoint(get_left(), get_top() + offset);
}

void WEXA_OBJECT::get_output_rect(QRect* out) const
{
  if (!out)
    return;
  const int centre = get_top() + get_height() / 2;
  // The area reaches WIDTH + 7 for a root without a bus output and WIDTH + 24 for a bus output
  // that has a parent.
  int extent = m_parent ? 15 : 7;
  if (get_kind_output_class(get_kind()) == WEXA_WIDTH_BUS)
    extent += 9;
  *out = QRect(QPoint(get_left() + 90, centre - 5), QPoint(get_left() + WIDTH + extent, centre + 5));
}

void WEXA_OBJECT::get_text_rect(QRect* out) const
{
  if (!out)
    return;
  // At height 20 the text of an object with inputs runs from 15 to WIDTH - 9; the 12 units added
  // on the left keep it clear of the expand box, which ends at 14.
  QRect rect = get_rect().adjusted(3, 3, -3, -3);
  const bool has_inputs = !m_inputs.isEmpty();
  if (get_height() == 20)
  {
    rect.setRight(rect.right() - 6);
    if (has_inputs)
      rect.setLeft(rect.left() + 12);
    else if (get_kind_max_inputs(get_kind()) > 0)
      rect.setLeft(rect.left() + 6);
    const int type = get_type();
    if (type == WEXA_TYPE_BIT_VALUE || type == WEXA_TYPE_BUS_VALUE)
      rect.adjust(1, 1, -1, -1);
  }
  else
  {
    if (has_inputs)
      rect.setLeft(rect.left() + 12);
    rect.setBottom(rect.top() + 14);
  }
  *out = rect;
}

bool WEXA_OBJECT::hit_test(const QPoint& point) const
{
  if (is_hidden())
    return false;
  QRect output;
  get_output_rect(&output);
  if (get_rect().contains(point) || output.contains(point))
    return true;
  // A collapsed object with inputs is not hit at its ports. One without inputs is, whether
  // expanded or not.
  if (!is_expanded() && !m_inputs.isEmpty())
    return false;
  for (int port : kind_ports(get_kind()))
    if (port_area(*this, port, 11).contains(point))
      return true;
  return false;
}

// The reach of 18 is wider than the 11 of hit_test, so a drop catches a port sooner than a click
// does. A bit output over a bus input passes here; insert_junction bridges such pairs.
bool WEXA_OBJECT::accepts_drop(const WEXA_OBJECT* target) const
{
  if (!target || target->is_hidden())
    return false;
  const int target_kind = target->get_kind();
  if (get_kind_input_class(target_kind) == WEXA_WIDTH_NONE || get_kind_output_class(get_kind()) == WEXA_WIDTH_NONE)
    return false;
  if (target->get_input_count() >= get_kind_max_inputs(target_kind))
    return false;
  QRect output;
  get_output_rect(&output);
  for (int port : kind_ports(target_kind))
    if (output.intersects(port_area(*target, port, 18)))
      return true;
  return false;
}

// Equal centres are not above each other, so this can serve as a sort order.
bool WEXA_OBJECT::is_centre_above(const WEXA_OBJECT* a, const WEXA_OBJECT* b)
{
  return a->get_top() + a->get_height() / 2 < b->get_top() + b->get_height() / 2;
}

// ------------------------------------------------------------------ moving

void WEXA_OBJECT::move_subtree_up(int d) { move_subtree_down(-d); }

void WEXA_OBJECT::move_subtree_down(int d) { translate_subtree(QPoint(0, d)); }

// Goes from the last input back to `input`, so that one and those after it move while earlier ones
// stay. If `input` is not found, all of them move.
void WEXA_OBJECT::push_inputs_down_from(const WEXA_OBJECT* input, int d)
{
  for (int i = m_inputs.size() - 1; i >= 0; --i)
  {
    m_inputs[i]->move_subtree_down(d);
    if (m_inputs[i] == input)
      break;
  }
}

void WEXA_OBJECT::translate_subtree(const QPoint& delta)
{
  set_position(get_position() + delta);
  for (WEXA_OBJECT* input : m_inputs)
    input->translate_subtree(delta);
}

// ------------------------------------------------------------------ arranging

void WEXA_OBJECT::arrange_tree()
{
  // The layout starts from the origin, so the finished tree is shifted to put the root back where
  // it stood.
  const QPoint before = get_position();
  int next_y = 0;
  layout_subtree(&next_y);
  translate_subtree(before - get_position());
}

// Leaves stack at x = 0 in depth-first order, with next_y carrying the next free row through the
// whole tree. An operator is placed after its inputs because its position derives from theirs.
// Collapsed objects are laid out like expanded ones.
void WEXA_OBJECT::layout_subtree(int* next_y)
{
  if (m_inputs.isEmpty())
  {
    if (next_y)
    {
      set_position(0, *next_y);
      *next_y += get_height() + SIBLING_GAP;
    }
    return;
  }
  int right = 0;
  for (int i = 0; i < m_inputs.size(); ++i)
  {
    m_inputs[i]->layout_subtree(next_y);
    const int input_right = m_inputs[i]->get_left() + WIDTH;
    right = i == 0 ? input_right : std::max(right, input_right);
  }
  // Centres at 10 and 40 give a top of 10 + 15 - 50 = -25. A single input is both first and last,
  // so its own centre is the midpoint.
  const int c1 = m_inputs.first()->get_vertical_centre();
  const int c2 = m_inputs.last()->get_vertical_centre();
  set_position(right + OPERATOR_GAP, c1 + (c2 - c1) / 2 - 50);
}

// Stacks the inputs in one column centred on a port, then separates their subtrees; this object
// stays put. A collapsed object returns at once, leaving its inputs where they were.
void WEXA_OBJECT::arrange_inputs()
{
  if (m_inputs.isEmpty() || !is_expanded())
    return;
  const int x = get_left() - INPUT_COLUMN_STEP;
  int port = 2;
  int counted = m_inputs.size();
  // A lone input is centred on the outer port it feeds, a pair on the middle port. Inputs past the
  // second are still stacked, but do not count in the centring.
  if (get_kind_max_inputs(get_kind()) == 2)
  {
    if (is_first_port_empty())
      port = 3;
    else if (m_inputs.size() == 1)
      port = 1;
    else
      counted = std::min(counted, 2);
  }
  int total = 0;
  for (int i = 0; i < counted; ++i)
    total += m_inputs[i]->get_height() + (i + 1 < counted ? SIBLING_GAP : 0);
  // Two inputs of height 20 total 50, so beside a parent of height 33 the column starts at its top
  // + 16 - 25, which is 9 above it.
  const int offset = get_port_point(port).y() - get_top();
  int y = get_top() + offset - static_cast<int>(total * 0.5);
  for (WEXA_OBJECT* input : m_inputs)
  {
    // The position must be set first, because the input arranges its own inputs relative to it.
    input->set_position(x, y);
    input->arrange_inputs();
    y += input->get_height() + SIBLING_GAP;
  }

  // Sibling subtrees whose lower levels meet are pushed apart, the group then moves
  // back up by half the push.
  WEXA_CONTOUR placed;
  m_inputs.first()->build_contour(&placed);
  int shift = 0;
  for (int i = 1; i < m_inputs.size(); ++i)
  {
    WEXA_CONTOUR next;
    m_inputs[i]->build_contour(&next);
    const int d = placed.get_overlap(next, SIBLING_GAP);
    if (d > 0)
    {
      // `next` was read before the push and has to follow it, or the merge would record the old
      // rows. Later inputs are pushed along too, and their contours are read afterwards.
      push_inputs_down_from(m_inputs[i], d);
      next.move_down(d);
      shift += d;
    }
    placed.merge(next);
  }
  // Pushes of 8 and 5 add up to 13, and the group moves up by 6.
  if (shift > 0)
    for (WEXA_OBJECT* input : m_inputs)
      input->move_subtree_up(shift / 2);
}

// Rows are absolute canvas units: level 0 is this object, level 1 spans its inputs, and so on. A
// collapsed object has one level, so its inputs push nothing apart. Earlier contents of `out` are
// replaced.
void WEXA_OBJECT::build_contour(WEXA_CONTOUR* out) const
{
  if (!out)
    return;
  out->m_top_array = {get_top()};
  out->m_bottom_array = {get_bottom()};
  if (!is_expanded() || m_inputs.isEmpty())
    return;
  WEXA_CONTOUR below;
  m_inputs.first()->build_contour(&below);
  for (int i = 1; i < m_inputs.size(); ++i)
  {
    WEXA_CONTOUR next;
    m_inputs[i]->build_contour(&next);
    below.merge(next);
  }
  const int levels = below.get_level_count();
  for (int level = 0; level < levels; ++level)
  {
    out->m_top_array.append(below.m_top_array[level]);
    out->m_bottom_array.append(below.m_bottom_array[level]);
  }
}
