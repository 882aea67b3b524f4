// How a condition object looks on the canvas: its pictures, label, width
// marks, wires, input stubs and junction dot, written into a draw list.
#include "advanced_trigger/wexa_draw_list.h"
#include "advanced_trigger/wexa_object.h"

namespace
{

// The body picture of each kind, in kind order.
const int BODY_ICONS[WEXA_KIND_COUNT] = {
    327, 310, 311, 309, 277, 252, 255, 256, 321, 325, 254, 315, 269, 270, 260, 267, 266, 265, 313, 262, 323, 324, 317,
    322, 320, 319, 326, 318, 298, 299, 293, 297, 296, 295, 300, 294, 306, 307, 301, 305, 304, 303, 308, 302, 248, 247,
    249, 250, 273, 271, 274, 276, 282, 283, 284, 272, 275, 288, 289, 245, 246, 285, 286, 287, 257, 258, 259,
};

// Some pictures serve two names: 264 stands for a delayed bus with inputs and for a delayed node,
// 277 for a bus with inputs and for the plain body of height 20. Changing one constant leaves its
// twin on the old picture.
const int ICON_BUS_DELAY_WITH_INPUTS = 264;
const int ICON_BUS_DELAY = 263;
const int ICON_BUS_WITH_INPUTS = 277;
const int ICON_BUS = 252;
const int ICON_RESULT_WITH_INPUT = 312;
const int ICON_RESULT = 311;
const int ICON_NODE_DELAY = 264;
const int ICON_VARIABLE_BIT_ALIAS = 315;
const int ICON_CONSTANT_BIT_ALIAS = 254;
const int ICON_SMALL_PLAIN = 277;
const int ICON_PLAIN_NO_INPUTS = 327;
const int ICON_PLAIN_TWO_PORTS = 314;
const int ICON_PLAIN = 278;
const int ICON_EXPANDED = 261;
const int ICON_COLLAPSED = 253;
const int ICON_COLLAPSED_INVALID = 268;

bool is_variable_kind(int kind) { return kind == WEXA_KIND_VARIABLE_HIGH || kind == WEXA_KIND_VARIABLE_LOW; }

// names_in_blue wins over the selection, so a selected object then shows the same blue as the
// others. draw_label uses this for bus names and node names; the other texts pick their colours
// themselves.
WEXA_DRAW_COLOR name_color(bool selected, bool names_in_blue)
{
  if (names_in_blue)
    return WEXA_DRAW_BLUE;
  return selected ? WEXA_DRAW_NAVY : WEXA_DRAW_BLACK;
}

}  // namespace

// The first matching test decides, in the order type and delay, then details, then height. A
// delayed node therefore keeps its delay picture even in the plain view at height 20. symbol_only
// may be null; it is cleared first and set in the plain branches alone.
int WEXA_OBJECT::get_body_icon(bool two_port_icons, bool details, bool* symbol_only) const
{
  if (symbol_only)
    *symbol_only = false;
  const int type = get_type();
  const int kind = get_kind();
  const bool has_inputs = !m_inputs.isEmpty();
  const bool delayed = !get_data_delay_text(false).isEmpty();
  if (type == WEXA_TYPE_BUS)
  {
    if (delayed)
      return has_inputs ? ICON_BUS_DELAY_WITH_INPUTS : ICON_BUS_DELAY;
    return has_inputs ? ICON_BUS_WITH_INPUTS : ICON_BUS;
  }
  if (type == WEXA_TYPE_RESULT)
    return has_inputs ? ICON_RESULT_WITH_INPUT : ICON_RESULT;
  if (type == WEXA_TYPE_NODE && delayed)
    return ICON_NODE_DELAY;
  if (details)
  {
    if (type == WEXA_TYPE_BIT_VALUE && !get_alias().isEmpty())
      return is_variable_kind(kind) ? ICON_VARIABLE_BIT_ALIAS : ICON_CONSTANT_BIT_ALIAS;
    // A kind outside the table falls back to the entry of WEXA_KIND_UNKNOWN, which must itself be
    // a valid index.
    return BODY_ICONS[kind >= 0 && kind < WEXA_KIND_COUNT ? kind : WEXA_KIND_UNKNOWN];
  }
  const int height = get_height();
  if (height == 20)
  {
    if (symbol_only)
      *symbol_only = get_alias().isEmpty();
    return ICON_SMALL_PLAIN;
  }
  if (height == 100)
  {
    // Unlike at height 20, an alias does not suppress the symbol here: for types that reach the
    // symbol step, draw_label then writes both.
    if (symbol_only)
      *symbol_only = true;
    const int max = get_kind_max_inputs(kind);
    if (max == 0)
      return ICON_PLAIN_NO_INPUTS;
    if (max == 2 && two_port_icons)
      return ICON_PLAIN_TWO_PORTS;
    return ICON_PLAIN;
  }
  return BODY_ICONS[kind >= 0 && kind < WEXA_KIND_COUNT ? kind : WEXA_KIND_UNKNOWN];
}

// Heights 20 and 33 have frames of their own; any other height takes the last pair.
int WEXA_OBJECT::get_frame_icon(int height, bool focused)
{
  if (height == 20)
    return focused ? 291 : 280;
  if (height == 33)
    return focused ? 290 : 279;
  return focused ? 292 : 281;
}

int WEXA_OBJECT::get_expand_box_icon() const
{
  // 0 means "no box", and draw_object skips the icon on it. Invalid inputs show in the box while
  // the object is collapsed; an expanded one looks the same either way.
  if (m_inputs.isEmpty())
    return 0;
  if (is_expanded())
    return ICON_EXPANDED;
  return has_valid_inputs() ? ICON_COLLAPSED : ICON_COLLAPSED_INVALID;
}

QString WEXA_OBJECT::get_width_label_text(int width)
{
  return width < 1 ? QStringLiteral("?") : QString::number(width);
}

void WEXA_OBJECT::draw_object(WEXA_DRAW_LIST* list, bool two_port_icons, bool details, bool focused,
                              bool names_in_blue) const
{
  if (!list || is_hidden())
    return;
  const int left = get_left();
  const int top = get_top();
  const int height = get_height();
  // The frame sticks out 3 on each side of a body 100 wide: for left 50, top 40 and height 33 it
  // is the rectangle at (47, 37), 106 wide and 39 high. It enters the list before the body.
  if (is_selected())
    list->icon(get_frame_icon(height, focused), QRect(left - 3, top - 3, 106, height + 6));

  bool symbol_only = false;
  list->icon(get_body_icon(two_port_icons, details, &symbol_only), get_rect());
  if (const int expand = get_expand_box_icon())
  {
    QRect box;
    get_expand_box(&box);
    list->icon(expand, box);
  }
  const int kind = get_kind();
  draw_label(list, get_type(), kind, symbol_only, names_in_blue);

  if (!details)
    return;
  const int centre = top + height / 2;
  // A bus output gets a slanted stroke across its wire with the width below it. The input mark is
  // tried only when the output is no bus, so an object has at most one mark.
  if (get_kind_output_class(kind) == WEXA_WIDTH_BUS)
  {
    list->line(QPoint(left + 104, centre - 6), QPoint(left + 110, centre + 6), WEXA_DRAW_BLACK, 2);
    // The rectangle has no size because it just carries the point where the text's baseline goes.
    list->text(get_width_label_text(get_output_width(true)), QRect(QPoint(left + 107, centre + 18), QSize(0, 0)),
               WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_AT_BASELINE);
  }
  else if (get_kind_input_class(kind) == WEXA_WIDTH_BUS && get_kind_max_inputs(kind) == WEXA_UNBOUNDED_INPUTS &&
           is_expanded() && m_inputs.size() >= 2)
  {
    list->line(QPoint(left - 8, centre - 6), QPoint(left - 2, centre + 6), WEXA_DRAW_BLACK, 2);
    list->text(get_width_label_text(get_input_width()), QRect(QPoint(left - 6, centre + 18), QSize(0, 0)),
               WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_AT_BASELINE);
  }
}

// An alias replaces the name, value or symbol that the type would show. Types not finished by that
// first text may then add their symbol, a detector pattern or a shift distance.
void WEXA_OBJECT::draw_label(WEXA_DRAW_LIST* list, int type, int kind, bool symbol_only, bool names_in_blue) const
{
  if (!list)
    return;
  QRect text_rect;
  get_text_rect(&text_rect);
  const QRect box = get_rect();
  const QString symbol = QString::fromLatin1(get_kind_symbol(kind));
  const bool selected = is_selected();
  const QString alias = get_alias();

  // Set by the cases that have written their whole label. With an alias the switch is skipped and
  // this stays false, which is why the test after it names the same four types again.
  bool ended = false;
  if (!alias.isEmpty())
    list->text(alias, text_rect, WEXA_DRAW_DARK_GREEN, WEXA_DRAW_TEXT_ELIDED_LEFT);
  else
  {
    QString text;
    switch (type)
    {
    case WEXA_TYPE_BUS:
      ended = true;
      if (!get_bus_name().isEmpty())
      {
        get_short_bus_name(&text, true);
        list->text(text, text_rect, name_color(selected, names_in_blue), WEXA_DRAW_TEXT_ELIDED_LEFT);
      }
      else if (!get_name().isEmpty())
        list->text(get_name(), text_rect, selected ? WEXA_DRAW_NAVY : WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_ELIDED_LEFT);
      else
        list->text(symbol, text_rect, WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_SYMBOL);
      break;
    case WEXA_TYPE_NODE:
      ended = true;
      if (!get_name().isEmpty())
      {
        get_short_name(&text, true);
        list->text(text, text_rect, name_color(selected, names_in_blue), WEXA_DRAW_TEXT_ELIDED_LEFT);
      }
      else
        list->text(symbol, text_rect, WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_SYMBOL);
      break;
    case WEXA_TYPE_BUS_VALUE:
      ended = true;
      // Width -1 asks for the value as typed with its radix mark, such as FFh, so nothing is
      // checked or converted for the canvas.
      text = get_bus_value_text(-1, nullptr, nullptr, nullptr);
      if (!text.isEmpty())
        list->text(text, text_rect, WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_ELIDED_LEFT);
      else
        list->text(symbol, box, WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_SYMBOL);
      break;
    case WEXA_TYPE_RESULT:
      ended = true;
      list->text(symbol, box, WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_SYMBOL);
      break;
    // These two write nothing here; their symbol follows below if symbol_only is set.
    case WEXA_TYPE_BIT_VALUE:
    case WEXA_TYPE_ROUTED_CONDITION:
      break;
    default:
      if (!get_name().isEmpty())
        list->text(get_name(), text_rect, WEXA_DRAW_DARK, WEXA_DRAW_TEXT_ELIDED_LEFT);
      break;
    }
  }
  if (ended || type == WEXA_TYPE_BUS || type == WEXA_TYPE_NODE || type == WEXA_TYPE_BUS_VALUE ||
      type == WEXA_TYPE_RESULT)
    return;
  if (symbol_only)
  {
    list->text(symbol, box, WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_SYMBOL);
    return;
  }
  if (type == WEXA_TYPE_DETECTOR || type == WEXA_TYPE_SHIFT)
  {
    const QString text = type == WEXA_TYPE_DETECTOR ? get_pattern() : get_shift_distance_text();
    // The corner form of QRect includes its last row, and bottom() is top + height - 1. In a box
    // of height 100 at top 0, bottom() is 99 and the text gets rows 18 to 29.
    const QRect area(QPoint(get_left() + (type == WEXA_TYPE_DETECTOR ? 4 : 50), get_top() + 18),
                     QPoint(box.right() - 4, box.bottom() - 70));
    if (!text.isEmpty())
      list->text(text, area, WEXA_DRAW_BLACK, WEXA_DRAW_TEXT_ELIDED_RIGHT_TOP);
  }
}

// An object draws the wire from its own output to its parent, never the wires of its inputs, so a
// whole tree needs this call on each of its objects.
void WEXA_OBJECT::draw_wires(WEXA_DRAW_LIST* list, bool elbow_routing, bool use_ports, const QPoint& drag_point,
                             bool connecting) const
{
  if (!list || is_hidden())
    return;
  const int kind = get_kind();
  const WEXA_WIDTH_CLASS input_class = get_kind_input_class(kind);
  const WEXA_WIDTH_CLASS output_class = get_kind_output_class(kind);
  const WEXA_DRAW_COLOR input_color = input_class == WEXA_WIDTH_NONE ? WEXA_DRAW_RED : WEXA_DRAW_BLACK;
  const WEXA_DRAW_COLOR output_color = output_class == WEXA_WIDTH_NONE ? WEXA_DRAW_RED : WEXA_DRAW_BLACK;
  const int output_width = output_class == WEXA_WIDTH_BUS ? 3 : 1;
  const int input_width = input_class == WEXA_WIDTH_BUS ? 3 : 1;
  const int left = get_left();
  const int centre = get_top() + get_height() / 2;
  const QPoint start(left + WIDTH, centre);
  const int max = get_kind_max_inputs(kind);
  // Collapsing matters only when there are inputs to hide; a collapsed object without inputs still
  // shows its free stubs.
  const bool closed = !is_expanded() && !m_inputs.isEmpty();

  if (m_parent)
  {
    const WEXA_DRAW_COLOR color = m_parent->is_valid_connection(this) ? output_color : WEXA_DRAW_RED;
    int port = 2;
    // Port 2 is the shared middle port. On a two-input parent the first input takes port 1, or
    // port 3 if the first port is marked empty; a later input takes port 3.
    if (use_ports && get_kind_max_inputs(m_parent->get_kind()) == 2)
    {
      if (m_parent->get_first_input() == this)
        port = m_parent->is_first_port_empty() ? 3 : 1;
      else
        port = 3;
    }
    const QPoint end = m_parent->get_port_point(port);
    if (elbow_routing)
    {
      // The wire bends 15 left of the parent. From (150, 40) to a parent at left 300 with its port
      // at y 90, it runs to (285, 40), then to (285, 90), then 4 past the port point.
      const int bend = m_parent->get_left() - 15;
      list->line(start, QPoint(bend, centre), color, output_width);
      list->line(QPoint(bend, centre), QPoint(bend, end.y()), color, output_width);
      list->line(QPoint(bend, end.y()), QPoint(end.x() + 4, end.y()), color, output_width);
    }
    else
      list->line(start, end, color, output_width);
  }

  if (!closed)
  {
    QList<int> stubs;
    // Stubs mark ports that are still free. With one input, the choice must match the port chosen
    // for that input's wire above: if the wire goes to port 3, the stub is on port 1.
    if (use_ports && max == 2)
    {
      if (m_inputs.isEmpty())
        stubs = {1, 3};
      else if (m_inputs.size() == 1)
        stubs = {is_first_port_empty() ? 1 : 3};
    }
    else if (max > 0 && m_inputs.isEmpty())
      stubs = {2};
    for (int port : stubs)
    {
      const int y = get_port_point(port).y();
      list->line(QPoint(left + 4, y), QPoint(left - 7, y), input_color, input_width);
    }
    if (elbow_routing && max == WEXA_UNBOUNDED_INPUTS && input_class != WEXA_WIDTH_NONE)
    {
      const int r = input_class == WEXA_WIDTH_BUS ? 4 : 2;
      // With inputs the dot sits around left - 15, where their elbow wires bend and meet; without
      // any it moves to left - 7, the outer end of the lone stub.
      const int o = m_inputs.isEmpty() ? 7 : 15;
      list->dot(QRect(QPoint(left - r - o - 1, centre - r - 1), QPoint(left + r - o, centre + r)), input_color,
                input_width);
    }
  }

  if (!m_parent && output_class != WEXA_WIDTH_NONE)
  {
    // While a connection is being dragged from this object the loose wire follows the drag point;
    // otherwise it is a short stub, longer for a bus.
    if (is_selected() && m_dragging && connecting)
    {
      if (elbow_routing)
      {
        list->line(start, QPoint(drag_point.x(), centre), output_color, output_width);
        list->line(QPoint(drag_point.x(), centre), drag_point, output_color, output_width);
      }
      else
        list->line(start, drag_point, output_color, output_width);
    }
    else
      list->line(start, QPoint(left + (output_class == WEXA_WIDTH_BUS ? 113 : 107), centre), output_color,
                 output_width);
  }
}
