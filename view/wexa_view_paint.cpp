// The node table's picture: the frame of the picture, the walk over rows
// and columns, the three header bands, and the content of every node cell
// on the Setup page. Every style comes from the host by id at each use.
#include "view/wexa_view.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_node.h"
#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "view/wexa_view_window.h"
#include "widgets/wexa_power_up_brush.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>
#include <tirvol/trv_manager.h>

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>

#include <algorithm>

namespace
{

// Side in pixels of the square that type and condition icons are drawn in. Both callers place it
// at the cell's centre less half of this, so it runs from 8 pixels before the centre to 7 after.
const int ICON_SIZE = 16;

// The pen of trigger level names: purple, default width.
QPen level_name_pen() { return QPen(QColor(128, 0, 128)); }

// The colour of the group tree's connector lines, dotted 1 pixel on and 1
// off: the dark colour of the application's palette.
QColor tree_connector_colour() { return QApplication::palette().brush(QPalette::Dark).color(); }

// The host icon of a node type: a group row's, then another row's.
int type_icon(int signal_type, bool group)
{
  // In each pair the first number is the group row's icon. Types without a case, KRN_STYPE_UNKNOWN
  // among them unless its value is listed, share the default pair, so every row gets an icon.
  switch (signal_type)
  {
  case 4:
    return group ? 160 : 162;
  case 8:
    return group ? 332 : 334;
  case 16:
    return group ? 15 : 17;
  case 32:
    return group ? 202 : 204;
  case 64:
    return group ? 381 : 383;
  case 128:
    return group ? 36 : 38;
  case 1024:
    return group ? 195 : 197;
  default:
    return group ? 556 : 571;
  }
}

// The host icon of a trigger condition; 0 for a condition without one.
int condition_icon(int condition)
{
  switch (condition)
  {
  case KRN_COND_HIGH:
    return 545;
  case KRN_COND_LOW:
    return 546;
  case KRN_COND_RISING_EDGE:
    return 547;
  case KRN_COND_FALLING_EDGE:
    return 544;
  case KRN_COND_EITHER_EDGE:
    return 543;
  case KRN_COND_DONT_CARE:
    return 542;
  default:
    return 0;
  }
}

void draw_icon(int id, const QRect& rect, QPainter* painter)
{
  // Id 0 is what condition_icon returns for a condition it does not list, and leaves the cell as
  // its caller filled it.
  if (id == 0)
    return;
  lmtq_get_icon(id).paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

// A rectangle less its last pixel row and column.
QRect less_last_pixel(const QRect& rect) { return rect.adjusted(0, 0, -1, -1); }

// Lines as one-pixel fills, both ends included: the raster engine fills
// rectangles many times faster than it strokes lines, with the same pixels
// for solid one-pixel lines.
void fill_line(QPainter* painter, int x1, int y1, int x2, int y2, const QColor& colour)
{
  // A QRect made of two corner points includes both, so x 3 to 7 fills five pixels. The min and
  // max let the ends come in either order. Only horizontal and vertical lines work here: a
  // diagonal would fill its whole bounding box.
  painter->fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                    colour);
}

// The outline of a rectangle, its last row and column included.
void fill_outline(QPainter* painter, const QRect& rect, const QColor& colour)
{
  fill_line(painter, rect.left(), rect.top(), rect.right(), rect.top(), colour);
  fill_line(painter, rect.left(), rect.bottom(), rect.right(), rect.bottom(), colour);
  fill_line(painter, rect.left(), rect.top(), rect.left(), rect.bottom(), colour);
  fill_line(painter, rect.right(), rect.top(), rect.right(), rect.bottom(), colour);
}

// A line of the tree connector: 1 pixel on, 1 off from its start.
void fill_dotted_line(QPainter* painter, int x1, int y1, int x2, int y2, const QColor& colour)
{
  if (x1 == x2)
  {
    // The step follows the direction from start to end, so the first pixel is always painted and
    // the end only when it lies an even distance away: 10 to 15 paints 10, 12 and 14, while 15 to
    // 10 paints 15, 13 and 11.
    for (int y = y1; y1 <= y2 ? y <= y2 : y >= y2; y += y1 <= y2 ? 2 : -2)
      painter->fillRect(QRect(x1, y, 1, 1), colour);
  }
  else
  {
    for (int x = x1; x1 <= x2 ? x <= x2 : x >= x2; x += x1 <= x2 ? 2 : -2)
      painter->fillRect(QRect(x, y1, 1, 1), colour);
  }
}

// A shaded panel one pixel wide, as the style library draws it: the top and
// left lines in the light colour (dark when sunken), the bottom and right
// lines in the other, the inside filled with the face.
void fill_shade_panel(QPainter* painter, const QRect& rect, const QPalette& palette, bool sunken, const QBrush& face)
{
  QColor shade = palette.dark().color();
  QColor light = palette.light().color();
  // An edge in the same colour as the face would vanish, so each edge colour falls back to the
  // next palette role when it equals the face.
  if (face.color() == shade)
    shade = palette.shadow().color();
  if (face.color() == light)
    light = palette.midlight().color();
  const int x = rect.x();
  const int y = rect.y();
  const int w = rect.width();
  const int h = rect.height();
  if (w <= 0 || h <= 0)
    return;
  const QColor& top_left = sunken ? shade : light;
  const QColor& bottom_right = sunken ? light : shade;
  // The top and left lines stop one pixel short, which leaves the top right and bottom left
  // corners to the other colour. For a width of 10 the top line covers x to x + 8 and the bottom
  // line x to x + 9.
  fill_line(painter, x, y, x + w - 2, y, top_left);
  fill_line(painter, x, y, x, y + h - 2, top_left);
  fill_line(painter, x, y + h - 1, x + w - 1, y + h - 1, bottom_right);
  fill_line(painter, x + w - 1, y, x + w - 1, y + h - 2, bottom_right);
  if (w > 2 && h > 2)
    painter->fillRect(QRect(x + 1, y + 1, w - 2, h - 2), face);
}

}  // namespace

// ---------------------------------------------------------------- the picture

void WEXA_VIEW::paintEvent(QPaintEvent*)
{
  // While the layout is rebuilt the current instance has no hierarchy pane.
  if (m_frame_wnd && !m_tx_manager->is_empty() && !m_view_layout->has_hierarchy_pane())
    return;
  // The whole widget is passed, not the rectangle of the event. Qt clips the drawing to the
  // exposed part by itself, while the walk still covers the full height, so m_painted_node_rows
  // counts the rows of the whole view and not those of a repainted strip.
  QPainter painter(this);
  paint(&painter, 0, this, rect(), true);
}

// Draws the table in one pass: bring zoom and geometry up to date, collect the state that all
// cells share into flags, fill the background, then walk the visible rows and columns, drawing
// each cell's frame before its content. What lies below the last row, the drop marker at the end
// and the empty text come last.
void WEXA_VIEW::paint(QPainter* painter, int, QWidget*, const QRect& area, bool)
{
  // The zoom is settled before the geometry is dropped and rebuilt. Everything below reads row
  // tops, heights and column widths from that geometry, so the order of these three calls matters.
  normalize_zoom(false);
  invalidate_geometry();
  ensure_geometry();

  // The questions about power-up and incremental compile are put to the manager only when it has
  // an instance. Without one the table's background is the same brush that paint_grey_fill uses.
  const bool has_instance = !m_tx_manager->is_empty();
  const QBrush background = has_instance ? QBrush(LMTQ_COLOR(LMTQ_COLOR_BACKGROUND).get_color(), Qt::SolidPattern)
                                         : LMTQ_BRUSH(22).get_brush();
  PAINT_FLAGS flags;
  flags.m_setup_allowed = is_setup_change_allowed();
  flags.m_trigger_allowed = is_trigger_change_allowed();
  flags.m_power_up = has_instance && m_tx_manager->is_powerup_trigger(m_tx_manager->get_current_instance_index());
  flags.m_incremental = has_instance && m_tx_manager->is_incremental_compile();
  flags.m_sequential = m_tx_manager->is_sequential_mode(-1);
  flags.m_has_focus = hasFocus();
  flags.m_depth = get_sample_depth();
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  // The log may be null, and then there is no data. Later uses of log in this method repeat that
  // test first.
  flags.m_has_data = log && log->is_data_available(false);

  // The page does not change while the table is drawn: asked once.
  m_painted_page = m_tx_manager->is_setup_mode() ? WEXA_TABLE_PAGE_SETUP
                   : is_data_page()              ? WEXA_TABLE_PAGE_DATA
                                                 : WEXA_TABLE_PAGE_OTHER;
  // Raised only once m_painted_page holds the page of this pass. There is no return between here
  // and the end of the method: one added in between would leave m_painting set and the painter's
  // saved state unrestored.
  m_painting = true;
  painter->save();
  painter->fillRect(area, background);
  if (m_frame_wnd && is_data_page() && log && log->is_power_up_trigger())
  {
    // For a log of a power-up trigger the brush goes under everything right of the first three
    // columns. With widths of 30, 60 and 150 it starts 240 pixels from the left of the area. It
    // lies beneath the cells, so cells that fill themselves hide it.
    QRect highlight = area;
    highlight.setLeft(area.left() + m_column_width[0] + m_column_width[1] + m_column_width[2]);
    painter->fillRect(highlight, WEXA_POWER_UP_BRUSH);
  }

  const std::vector<int>& walked = m_geometry.get_walked_rows();
  const int walked_count = static_cast<int>(walked.size());
  // Node n is row n + HEADER_ROW_COUNT. The first node row of the walk is found here because
  // paint_cell puts the status text in that row's waveform cell alone. It stays -1 when no node
  // row is walked, and then no row matches.
  int first_node_row = -1;
  for (int row : walked)
  {
    if (row >= WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT)
    {
      first_node_row = row;
      break;
    }
  }
  // When the scroll bar moves the table and is shown, the columns start left of the widget: a
  // value of 40 gives -40. Row 0 ignores this and starts at 0, so the title stays put while the
  // table scrolls.
  const int table_x = m_hscroll_table && !m_hscroll->isHidden() ? -m_hscroll->value() : 0;
  int last_painted = -1;
  int last_bottom = -1;
  bool stopped = false;
  for (int index = m_geometry.find_first_walked_row_below(area.top()); index < walked_count; ++index)
  {
    const int row = walked[static_cast<size_t>(index)];
    const int y = m_geometry.get_row_top(row);
    const int bottom = y + m_geometry.get_row_height(row) + 1;
    const bool selected = row >= WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT &&
                          m_selection.is_selected(row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT);
    int x = row == 0 ? 0 : table_x;
    for (int column = 0; column < WEXA_TABLE_COLUMN_COUNT; ++column)
    {
      const int width = m_geometry.get_column_width(column);
      // A column without width takes no space and gets neither frame nor content. Drawing that
      // spans several columns therefore has to be done by each of them, or it would go missing
      // with the one that is hidden.
      if (width <= 0)
        continue;
      // A cell reaches two pixels into the next column: at x 0 with width 50 it covers 0 to 51,
      // and its neighbour starts at 50. The frame code trims its rectangles to suit, and the
      // content gets the cell less two pixels on each side, here 2 to 49.
      const QRect cell(QPoint(x, y), QPoint(x + width + 1, bottom));
      // The frame has to come first, since it fills the inside of panels and of selected cells and
      // would wipe out any content drawn before it.
      paint_cell_frame(row, column, selected, flags.m_sequential, cell, painter);
      paint_cell(row, column, cell.adjusted(2, 2, -2, -2), painter, row == first_node_row, selected, flags);
      x += width;
    }
    last_painted = index;
    last_bottom = bottom;
    // The row that crosses the lower edge of the area is still painted whole, then the walk ends.
    // It counts as stopped only if another walked row follows; ending exactly on the last row is a
    // full walk.
    if (bottom - 1 > area.bottom())
    {
      stopped = index + 1 < walked_count;
      break;
    }
  }
  // After an early stop only the node rows down to the last painted one count; after a full walk
  // all shown nodes do. A result of 0 brings up the empty text below.
  m_painted_node_rows = stopped ? m_geometry.get_node_rows_counted_at(last_painted) : m_geometry.get_shown_node_count();

  // The strip below the last row is filled again because the power-up brush above was laid over
  // the full height of the area and must not show where there are no rows.
  if (last_painted >= 0 && last_bottom + 1 <= area.bottom() && last_bottom + 1 < get_layout_height())
    painter->fillRect(QRect(QPoint(area.left(), last_bottom + 1), area.bottomRight()), background);

  const int node_count = get_node_count();
  // A drop position equal to the node count means after the last node. No row has that number, so
  // paint_name_cell never draws this marker; it is drawn here instead, three pixels high across
  // the name column at the lower edge of the last painted row.
  if (m_drop_node >= 0 && m_drop_node == node_count && last_painted >= 0)
  {
    QRect name;
    if (get_column_rect(2, &name))
    {
      name.adjust(2, 2, -2, -2);
      painter->fillRect(QRect(QPoint(name.left(), last_bottom - 2), QPoint(name.right(), last_bottom)),
                        LMTQ_COLOR(1).get_color());
    }
  }
  if (m_painted_node_rows == 0)
    paint_empty_text(area, painter);
  painter->restore();
  m_painting = false;
}

void WEXA_VIEW::paint_empty_text(const QRect& area, QPainter* painter)
{
  TRV_MANAGER* trv_mgr = TRV_MANAGER::get_instance();
  WEXA_ASSERT(trv_mgr != NULL);
  QString text;
  if (m_tx_manager->is_empty())
  {
    text = QStringLiteral("No nodes");
  }
  else
  {
    // Nodes that advanced mode hides altogether count as no nodes. "All nodes hidden" is thus kept
    // for an instance that has nodes of which none is shown for another reason, and the hints on
    // adding nodes appear in the other cases.
    bool empty = get_node_count() == 0;
    if (!empty && m_tx_manager->is_advanced_mode(nullptr) && m_tx_manager->is_node_hidden_in_advanced_mode(-1))
      empty = true;
    if (!empty)
      text = QStringLiteral("All nodes hidden");
    else if (!m_frame_wnd)
      text = QStringLiteral("Zero trigger input port width");
    else if (m_view_frame->is_main_window())
      text = QStringLiteral("Open a Trovik file to continue");
    else if (trv_mgr->is_project_open())
      text = QStringLiteral("Double-click to add nodes");
    else
      text = QStringLiteral("Open a project to add nodes");
  }
  painter->setPen(LMTQ_PEN(27).get_pen());
  painter->setFont(font());
  const QRect rect = area.adjusted(10, 0, 0, 0);
  // The text starts below the three header bands, or at the top of the area if that is lower. With
  // heights of 20, 18 and 18 the limit is y 59, so an area from 0 puts the text at 59 and one from
  // 100 puts it at 100.
  const int header = get_row_height(0) + get_row_height(1) + get_row_height(2) + 3;
  painter->drawText(QRect(QPoint(rect.left(), std::max(rect.top(), header)), rect.bottomRight()),
                    Qt::AlignLeft | Qt::AlignTop, text);
}

// ---------------------------------------------------------------- cells

void WEXA_VIEW::paint_cell(int row, int column, const QRect& cell, QPainter* painter, bool first_node_row,
                           bool selected, const PAINT_FLAGS& flags)
{
  // Row 0 has no separate cells. Column 0 paints the title across the full width, and the later
  // columns paint over it, which relies on the walk going from left to right.
  if (row == 0)
  {
    if (column == 0)
      paint_title_band(cell, painter);
    else if (column == 5 && is_setup_page())
      paint_lock_mode_label(cell, painter);
    else if (column == WEXA_TABLE_WAVEFORM_COLUMN)
      paint_time_bar_header(cell, painter);
    return;
  }
  if (row < WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT)
  {
    paint_header_band_cell(row, column, cell, painter, flags);
    return;
  }

  const int node = row - WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT;
  KRN_DATA_NODE_DISPLAY_TYPE kind = KRN_NTYPE_NODE;
  switch (column)
  {
  case 0:
    paint_type_icon(node, cell, painter);
    break;
  case 1:
  {
    QString alias;
    m_tx_manager->get_node_alias(node, &alias);
    painter->setPen(LMTQ_PEN(selected && flags.m_has_focus ? 6 : 18).get_pen());
    paint_centred_text(alias, cell, painter);
    break;
  }
  case 2:
  {
    QString name;
    m_tx_manager->get_node(node, &kind, &name, nullptr, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
    paint_name_cell(name, node, kind, selected, flags.m_incremental, cell, painter);
    break;
  }
  case 5:
  case 6:
  case 7:
  case 8:
    paint_enable_cell(node, column, cell, painter, flags);
    break;
  case WEXA_TABLE_VALUE_COLUMN:
    // The value under the time bar exists only for a position inside the samples: with a depth of
    // 1024, position 1023 is drawn and 1024 is not. The header of this column accepts 1024 as
    // well.
    if (is_data_page() && flags.m_depth > 0 && flags.m_has_data && get_time_bar(0) >= 0 &&
        get_time_bar(0) < flags.m_depth)
      paint_waveform_cell(row, column, cell, painter, selected, flags);
    break;
  case WEXA_TABLE_WAVEFORM_COLUMN:
    if (flags.m_depth > 0 && flags.m_has_data)
      paint_waveform_cell(row, column, cell, painter, selected, flags);
    else if (first_node_row)
      paint_status_text(cell, painter);
    break;
  default:
    if (column >= 9 && column <= 21)
    {
      // Columns left of the first level column give negative levels. The header spans end at 11 +
      // levels, which puts level 0 in column 12, so columns 9, 10 and 11 ask for levels -3, -2 and
      // -1.
      const int level = column - WEXA_TABLE_FIRST_LEVEL_COLUMN;
      const bool enabled = flags.m_trigger_allowed && m_tx_manager->is_pattern_enabled(level) &&
                           !m_tx_manager->is_advanced_trigger(level, -1);
      WEXA_NODE wexa_node(m_tx_manager, m_tx_manager->get_nodes(-1), node);
      // This test precedes the split into group and single node: a node that takes no part in the
      // trigger at this level gets a plain grey cell and no pattern.
      if (!wexa_node.is_trigger_enabled(level))
      {
        paint_grey_fill(cell, painter);
        break;
      }
      // A group shows its pattern as text, because one condition icon can stand for a single node
      // only.
      if (m_tx_manager->is_group_node(node))
      {
        paint_bus_pattern_cell(node, level, cell, enabled, selected, flags.m_power_up, painter);
        break;
      }
      KRN_DATA_TRIGGER_CONDITION condition = KRN_COND_DISABLED;
      m_tx_manager->get_node(node, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, level, &condition);
      paint_condition_cell(condition, cell, enabled, selected, flags.m_power_up, painter);
    }
    break;
  }
}

void WEXA_VIEW::paint_grey_fill(const QRect& rect, QPainter* painter)
{
  // Growing the content rectangle by one pixel to the left and up gives the area that
  // paint_cell_frame fills for a selected row. For a cell from 0 to 51 the content is 2 to 49 and
  // both fills cover 1 to 49, so the grey replaces the selection colour completely.
  painter->fillRect(rect.adjusted(-1, -1, 0, 0), LMTQ_BRUSH(22).get_brush());
}

void WEXA_VIEW::paint_type_icon(int node, const QRect& cell, QPainter* painter)
{
  KRN_DATA_SIGNAL_TYPE signal_type = KRN_STYPE_UNKNOWN;
  m_tx_manager->get_node(node, nullptr, nullptr, &signal_type, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
  const QPoint centre = cell.center();
  draw_icon(type_icon(signal_type, m_tx_manager->is_group_node(node)),
            QRect(centre.x() - ICON_SIZE / 2, centre.y() - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE), painter);
  // An inverted node gets a small circle directly right of its icon: the icon ends at centre + 7
  // and the circle starts at centre + 8. The save and restore keep antialiasing from reaching
  // later cells.
  if (WEXA_NODE(m_tx_manager, m_tx_manager->get_nodes(-1), node).is_inverted())
  {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRect(QPoint(centre.x() + 8, centre.y() - 3), QPoint(centre.x() + 13, centre.y() + 2)));
    painter->restore();
  }
}

void WEXA_VIEW::paint_name_cell(const QString& name, int node, int kind, bool selected, bool incremental,
                                const QRect& cell, QPainter* painter)
{
  painter->save();
  // Long names and connector lines must not run into the next cell. The clip reaches one pixel
  // above the content because the upper drop marker starts there.
  painter->setClipRect(cell.adjusted(0, -1, 0, 0));
  const bool parent = kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED;
  const bool member = kind == KRN_NTYPE_MEMBER || kind == KRN_NTYPE_LAST_MEMBER;
  // The indent leaves room for the tree: a group's text starts after its box at 21 pixels, a
  // member's after the connector at 40, and a node outside any group at 2.
  const QRect text_rect = cell.adjusted(parent ? 21 : member ? 40 : 2, 0, 0, 0);
  const bool focused = hasFocus();

  // The group tree.
  const int x = cell.left();
  const int cy = cell.center().y();
  const QColor connector = tree_connector_colour();
  if (member)
  {
    // The vertical line runs through the whole cell for a member with others below it, and stops
    // at the middle for the last one, which closes the branch. The short line to the right ends at
    // 36, just before the text.
    fill_dotted_line(painter, x + 27, cell.top(), x + 27, kind == KRN_NTYPE_MEMBER ? cell.bottom() : cy, connector);
    fill_dotted_line(painter, x + 27, cy, x + 36, cy, connector);
  }
  else if (parent)
  {
    // The box covers x + 4 to x + 11. A bar across it alone stands for an expanded group; the
    // second, upright bar turns it into a plus for a collapsed one.
    const QRect box(x + 4, cy - 4, 8, 8);
    fill_outline(painter, box, LMTQ_BRUSH(26).get_brush().color());
    const QColor bar = LMTQ_PEN(selected && focused ? 21 : 18).get_pen().color();
    const QPoint mid = box.center();
    fill_line(painter, box.left() + 2, mid.y(), box.right() - 2, mid.y(), bar);
    if (kind == KRN_NTYPE_GROUP_COLLAPSED)
      fill_line(painter, mid.x(), box.top() + 2, mid.x(), box.bottom() - 2, bar);
    // Starts the branch that the members below continue at the same x. It passes under the group's
    // name, which begins at 21, so it has to be drawn before the text, whose opaque background
    // covers it.
    if (kind == KRN_NTYPE_GROUP_EXPANDED)
      fill_dotted_line(painter, x + 27, cy, x + 27, cell.bottom(), connector);
    fill_dotted_line(painter, x + 14, cy, x + 18, cy, connector);
  }

  // The text style.
  QFont font = LMTQ_FONT(56).get_font();
  // The style is built in two steps. This one picks font and pen by kind, where a post-fitting tap
  // in an incremental compile wins over a group. The next may replace pen and background for drop,
  // selection or an invalid node, but keeps the font.
  QPen pen(LMTQ_COLOR(302).get_color());
  QBrush background(LMTQ_COLOR(LMTQ_COLOR_BACKGROUND).get_color(), Qt::SolidPattern);
  if (incremental && WEXA_NODE(m_tx_manager, m_tx_manager->get_nodes(-1), node).get_tap_mode() == KRN_TAP_POST_FITTING)
  {
    font = LMTQ_FONT(57).get_font();
    pen = QPen(LMTQ_COLOR(303).get_color());
  }
  else if (parent)
  {
    font = LMTQ_FONT(58).get_font();
    pen = QPen(LMTQ_COLOR(304).get_color());
  }
  // Dropping on a collapsed group, not before it, puts the nodes into the group, so its name is
  // shown as if selected instead of a line being drawn. The cell is first cleared to the
  // background, which leaves the selection colour behind the text alone.
  if (kind == KRN_NTYPE_GROUP_COLLAPSED && node == m_drop_node && !m_drop_before && focused)
  {
    painter->fillRect(cell.adjusted(-2, -1, 2, 1), LMTQ_COLOR(LMTQ_COLOR_BACKGROUND).get_color());
    pen = LMTQ_PEN(21).get_pen();
    background = QBrush(LMTQ_COLOR(LMTQ_COLOR_SELECTION).get_color(), Qt::SolidPattern);
  }
  else if (!selected)
  {
    bool invalid = false;
    if (parent)
    {
      // A group counts as invalid as soon as one of its members is. The members are the rows
      // directly after it: for a group at node 4 with three members, nodes 5 to 7 are asked,
      // ending at the first invalid one. A selected row skips this test, as the selection decides
      // its pen.
      const int count = get_node_count();
      for (int row = node + 1; row < count && !invalid && m_tx_manager->is_group_member(row); ++row)
        invalid = m_tx_manager->is_node_invalid(row);
    }
    else
    {
      invalid = m_tx_manager->is_node_invalid(node);
    }
    if (invalid)
      pen = QPen(LMTQ_COLOR(5).get_color());
  }
  else if (focused)
  {
    pen = LMTQ_PEN(21).get_pen();
    background = QBrush(LMTQ_COLOR(LMTQ_COLOR_SELECTION).get_color(), Qt::SolidPattern);
  }
  else
  {
    pen = LMTQ_PEN(18).get_pen();
    background = LMTQ_BRUSH(22).get_brush();
  }

  painter->setFont(font);
  painter->setPen(pen);
  painter->setBackgroundMode(Qt::OpaqueMode);
  painter->setBackground(background);
  const bool from_start = m_tx_manager->cfg_align_left();
  // The name is cut to a length that can just fill the cell before it is measured, so a very long
  // name costs no more than a short one. With left alignment the start is kept and the ellipsis
  // goes at the end; otherwise the end is kept.
  const QString shown =
      QFontMetrics(font).elidedText(get_visible_part(name, text_rect.width(), !from_start),
                                    from_start ? Qt::ElideRight : Qt::ElideLeft, text_rect.width());
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
  painter->setBackgroundMode(Qt::TransparentMode);

  if (node == m_drop_node)
  {
    const QColor marker = LMTQ_COLOR(1).get_color();
    // The marker is indented by 35 pixels where the dropped node would become a member: beside
    // another member, or after the header of an expanded group. Before a group header it starts at
    // the left edge.
    const int left = cell.left() + (member || (kind == KRN_NTYPE_GROUP_EXPANDED && !m_drop_before) ? 35 : 0);
    if (m_drop_before)
    {
      fill_line(painter, left, cell.top() - 1, cell.right(), cell.top() - 1, marker);
      fill_line(painter, left, cell.top(), cell.right(), cell.top(), marker);
    }
    else if (kind != KRN_NTYPE_GROUP_COLLAPSED)
    {
      fill_line(painter, left, cell.bottom() - 1, cell.right(), cell.bottom() - 1, marker);
      fill_line(painter, left, cell.bottom(), cell.right(), cell.bottom(), marker);
    }
  }
  painter->restore();
}

void WEXA_VIEW::paint_enable_cell(int node, int column, const QRect& cell, QPainter* painter, const PAINT_FLAGS& flags)
{
  WEXA_NODE wexa_node(m_tx_manager, m_tx_manager->get_nodes(-1), node);
  bool partial = false;
  if (column == 8)
  {
    bool checked = false;
    bool enabled = false;
    // Column 8 offers a choice only for nodes whose storage is enabled; any other node gets an
    // empty, disabled box on grey. Its tick is also withheld while trigger changes are not
    // allowed, whatever the node's own setting.
    if (wexa_node.is_storage_enabled())
    {
      checked = flags.m_trigger_allowed && wexa_node.is_transition_enabled(&partial);
      enabled = flags.m_trigger_allowed &&
                !(!m_tx_manager->is_empty() && m_tx_manager->is_disable_storage_qualifier_enabled(-1));
    }
    if (!enabled)
      paint_grey_fill(cell, painter);
    paint_check_box(checked, cell, enabled, partial, flags.m_power_up, painter);
    return;
  }
  if (!flags.m_setup_allowed)
    paint_grey_fill(cell, painter);
  const bool checked = column == 5   ? wexa_node.is_data_enabled(&partial)
                       : column == 6 ? wexa_node.is_trigger_enabled(-4, &partial)
                                     : wexa_node.is_storage_enabled(&partial);
  // The grey fill follows the general setup permission alone, but the box may still be enabled by
  // can_change_node_enable. A usable box on a grey cell is therefore possible in columns 5 to 7.
  const bool enabled = flags.m_setup_allowed || can_change_node_enable(node, column != 6, checked);
  paint_check_box(checked, cell, enabled, partial, false, painter);
}

void WEXA_VIEW::paint_check_box(bool checked, const QRect& rect, bool enabled, bool partly, bool highlight,
                                QPainter* painter)
{
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = QRect(rect.center().x() - 6, rect.center().y() - 6, 12, 12);
  // The state taken from the widget is cleared of everything decided here. Without dropping the
  // focus bit, each box would get a focus frame whenever the table has the focus.
  option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_Enabled | QStyle::State_HasFocus);
  option.state |= checked ? QStyle::State_On : QStyle::State_Off;
  // A group of which only part is enabled is drawn with a disabled look, though its on or off
  // state still shows.
  if (enabled && !partly)
    option.state |= QStyle::State_Enabled;
  else
    option.palette.setCurrentColorGroup(QPalette::Disabled);
  if (highlight)
    option.palette.setColor(QPalette::Base, WEXA_POWER_UP_BRUSH.color());
  // The style's picture of each state is drawn once, on a transparent image
  // with room around the box, and then only copied.
  const int margin = 16;
  // The highlight changes only the palette, which the state does not hold, so it needs a bit of
  // its own: state 0x21 gives key 0x42 plain and 0x43 highlighted. Anything else that comes to
  // affect the picture must enter the key too, or a wrong image will be reused.
  const quint64 key = (static_cast<quint64>(option.state) << 1) | (highlight ? 1U : 0U);
  auto found = m_check_box_images.constFind(key);
  if (found == m_check_box_images.constEnd())
  {
    QImage image(12 + 2 * margin, 12 + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter image_painter(&image);
    QStyleOptionButton placed = option;
    placed.rect = QRect(margin, margin, 12, 12);
    style()->drawControl(QStyle::CE_CheckBox, &placed, &image_painter, this);
    image_painter.end();
    found = m_check_box_images.insert(key, image);
  }
  // The image is 44 pixels square with the box at 16, 16. Moving it up and left by the margin puts
  // the box exactly on option.rect.
  painter->drawImage(option.rect.topLeft() - QPoint(margin, margin), found.value());
}

void WEXA_VIEW::changeEvent(QEvent* event)
{
  // The keys of the stored images hold nothing about the style or the palette, so images from
  // before such a change would still be found. Activation matters too, as a window's palette group
  // changes with it.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::ActivationChange)
    m_check_box_images.clear();
  QWidget::changeEvent(event);
}

void WEXA_VIEW::paint_condition_cell(int condition, const QRect& rect, bool enabled, bool selected, bool power_up,
                                     QPainter* painter)
{
  // For a selected cell the power-up brush is left out so that the selection fill from
  // paint_cell_frame stays visible. A disabled cell is grey even when selected, and its icon is
  // then drawn without highlight.
  if (!enabled)
    paint_grey_fill(rect, painter);
  else if (!selected && power_up)
    painter->fillRect(rect.adjusted(-1, -1, 0, 0), WEXA_POWER_UP_BRUSH);
  paint_icon_cell(condition_icon(condition), rect, enabled && selected, painter);
}

void WEXA_VIEW::paint_icon_cell(int icon, const QRect& rect, bool highlight, QPainter* painter)
{
  const QPoint centre = rect.center();
  const QRect icon_rect(centre.x() - ICON_SIZE / 2, centre.y() - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE);
  if (!highlight || !hasFocus())
  {
    draw_icon(icon, icon_rect, painter);
    return;
  }
  // White under a black icon, turned into the icon in white on the
  // selection colour.
  painter->save();
  painter->fillRect(rect, Qt::white);
  draw_icon(icon, icon_rect, painter);
  // Traced with a selection colour of 0x3060C0: the white ground is inverted to 0x000000 and then
  // takes the selection colour by OR, while the black icon is inverted to 0xFFFFFF, which OR
  // leaves white. The two steps cannot be swapped.
  painter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  painter->fillRect(rect, Qt::black);
  painter->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  painter->fillRect(rect, LMTQ_COLOR(LMTQ_COLOR_SELECTION).get_color());
  painter->restore();
}

void WEXA_VIEW::paint_bus_pattern_cell(int node, int level, const QRect& rect, bool enabled, bool selected,
                                       bool power_up, QPainter* painter)
{
  const QString text = get_bus_pattern_text(node, level);
  const bool mnemonic = false;
  painter->save();
  if (enabled)
  {
    // With the focus, the selection colour that paint_cell_frame laid down stays as the ground and
    // only the pen changes. In the other enabled cases a power-up trigger brings its own brush.
    if (selected && hasFocus())
    {
      painter->setPen(LMTQ_PEN(mnemonic ? 21 : 6).get_pen());
    }
    else
    {
      painter->setPen(mnemonic ? QPen(LMTQ_COLOR(305).get_color()) : LMTQ_PEN(5).get_pen());
      if (power_up)
        painter->fillRect(rect, WEXA_POWER_UP_BRUSH);
    }
  }
  else
  {
    paint_grey_fill(rect, painter);
    painter->setPen(LMTQ_PEN(27).get_pen());
  }
  painter->drawText(rect, Qt::AlignCenter, text);
  painter->restore();
}

// ---------------------------------------------------------------- header bands

void WEXA_VIEW::paint_title_band(const QRect& cell, QPainter* painter)
{
  // Undoes the content inset to the left, top and bottom, since paint_cell_frame leaves row 0
  // alone and this band has to supply its own background. The first fill shows only as a line
  // along the bottom, because the second covers all but the last pixel row.
  QRect band = cell.adjusted(-2, -2, 0, 2);
  band.setRight(get_layout_width() - 1);
  painter->fillRect(band, LMTQ_BRUSH(26).get_brush());
  painter->fillRect(band.adjusted(0, 0, 0, -1), LMTQ_BRUSH(22).get_brush());

  QString text;
  // The sources are tried in order until one gives text: the fixed title in advanced mode, the log
  // name off the setup page, the first non-empty name of trigger, signal set and instance, and
  // last the top entity.
  if (m_tx_manager->is_advanced_mode(nullptr) && !m_tx_manager->is_empty())
    text = QStringLiteral("Node List:");
  else if (!is_setup_page() && m_tx_manager->get_log())
    text = QString::fromUtf8(m_tx_manager->get_log());
  if (text.isEmpty())
  {
    for (const char* name : {m_tx_manager->get_trigger(), m_tx_manager->get_signal_set(), m_tx_manager->get_instance()})
    {
      if (name && *name)
      {
        text = QString::fromUtf8(name);
        break;
      }
    }
  }
  if (text.isEmpty())
    m_tx_manager->get_top_entity_name(&text);
  painter->save();
  painter->setFont(LMTQ_FONT(54).get_font());
  painter->setPen(LMTQ_COLOR(301).get_color());
  painter->drawText(band, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("   ") + text);
  painter->restore();
}

void WEXA_VIEW::paint_lock_mode_label(const QRect& cell, QPainter* painter)
{
  QRect band = cell.adjusted(-2, -2, 0, 2);
  band.setRight(get_layout_width() - 1);
  // Covers the title band from this column to the right edge, so that a long title ends here. The
  // last pixel row is spared to keep the band's bottom line unbroken.
  painter->fillRect(band.adjusted(0, 0, 0, -1), LMTQ_BRUSH(22).get_brush());
  fill_line(painter, band.left(), band.top(), band.left(), band.bottom(), LMTQ_BRUSH(26).get_brush().color());
  painter->save();
  band.setLeft(band.left() + 6);
  painter->setPen(LMTQ_PEN(18).get_pen());
  painter->setFont(font());
  painter->drawText(band, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lock mode:"));
  painter->restore();
}

void WEXA_VIEW::paint_header_band_cell(int row, int column, const QRect& cell, QPainter* painter,
                                       const PAINT_FLAGS& flags)
{
  // The content rectangle across the columns first to last of this row.
  auto span = [this, &cell](int first, int last)
  {
    QRect left;
    QRect right;
    get_column_rect(first, &left);
    get_column_rect(last, &right);
    return QRect(QPoint(left.left() + 2, cell.top()), QPoint(right.right() - 2, cell.bottom()));
  };
  if (is_setup_page())
  {
    if (row == 1)
    {
      // Each of the three columns paints the whole merged title. The frame of the next column
      // refills the complete span first and so wipes the title that was just drawn. The span over
      // columns 10 and 11 works the same way.
      if (column <= 2)
      {
        paint_header_cell(column, 1, span(0, 2), painter, true, false, true, flags);
      }
      else if (column >= 5 && column <= 9)
      {
        paint_header_cell(column, 1, cell, painter, true, false, true, flags);
      }
      else if (column == 10 || column == 11)
      {
        paint_header_cell(column, 1, span(10, 11), painter, true, false, true, flags);
      }
      else if (column >= WEXA_TABLE_FIRST_LEVEL_COLUMN && column < WEXA_TABLE_VALUE_COLUMN)
      {
        int levels = 0;
        m_tx_manager->get_trigger_level(&levels, -1);
        // The span ends at column 11 + levels, so three levels give columns 12 to 14. With no
        // level at all it still covers one column.
        QRect levels_span = span(WEXA_TABLE_FIRST_LEVEL_COLUMN, 11 + std::max(levels, 1));
        if (flags.m_sequential)
        {
          paint_header_cell(column, 1, levels_span, painter, true, false, true, flags);
        }
        else
        {
          // Outside sequential mode the band is split into the common title above and the level's
          // own name below. Content from y 20 to 37 is 18 pixels high, which gives 20 to 29 for
          // the title and 27 to 37 for the name.
          const int half = (levels_span.bottom() - levels_span.top() + 1) / 2;
          QRect upper = levels_span;
          upper.setBottom(upper.top() + half);
          paint_header_cell(column, 1, upper, painter, true, false, true, flags);
          QRect lower = cell;
          lower.setTop(cell.bottom() - (cell.bottom() - cell.top() + 1) / 2 - 1);
          // Here the first flag says whether the cell's background is kept, which is why the setup
          // permission is passed, and the false third flag picks the level's name instead of the
          // common title.
          paint_header_cell(column, 1, lower, painter, flags.m_setup_allowed, false, false, flags);
        }
      }
      return;
    }
    QRect rect = cell;
    // The titles of these two columns stand across both bands. Row 1 paints nothing for them, and
    // row 2 extends its rectangle upwards by the height of row 1.
    if (column == 3 || column == 4)
      rect.setTop(rect.top() - get_row_height(1));
    paint_header_cell(column, 2, rect, painter, flags.m_trigger_allowed, flags.m_power_up, true, flags);
    return;
  }
  if (row == 1 && column <= 2)
  {
    if (is_data_page() && m_tx_manager->get_data_segment_size() == 1 && get_row_height(1) > 0)
      paint_header_cell(column, 2, cell, painter, true, false, true, flags);
    else
      paint_header_cell(column, 1, span(0, 2), painter, true, false, true, flags);
    return;
  }
  paint_header_cell(column, row, cell, painter, flags.m_trigger_allowed, false, true, flags);
}

// Draws the header content of one column. The first flag enables a level's check box in band 2 but
// keeps the background of its name in band 1; the second highlights the check box; the third
// chooses the common title over the name. The result is false only for a column outside the table.
bool WEXA_VIEW::paint_header_cell(int column, int band, const QRect& rect, QPainter* painter, bool flag_a, bool flag_b,
                                  bool flag_c, const PAINT_FLAGS& flags)
{
  if (column < 0 || column >= WEXA_TABLE_COLUMN_COUNT)
    return false;
  // Columns 10 and 11 belong here for band 1 alone; in band 2 they fall through to their own
  // labels further down. A column without a title leaves its cell blank.
  if (column < 5 || (column >= 8 && column <= 9) || ((column == 10 || column == 11) && band == 1))
  {
    if (const char* title = wexa_table_header_title(column, band == 1 ? 1 : 2))
      paint_header_title(QString::fromLatin1(title), rect, painter);
    return true;
  }
  if (column >= 5 && column <= 7)
  {
    if (band == 1)
    {
      paint_header_title(QString::fromLatin1(wexa_table_header_title(column, 1)), rect, painter);
    }
    else
    {
      QString count;
      if (column == 5)
        m_tx_manager->get_data_nodes_used(&count);
      else if (column == 6)
        m_tx_manager->get_trigger_nodes_used(&count);
      else
        m_tx_manager->get_storage_qualifier_nodes_used(&count);
      paint_header_title(count, rect, painter);
    }
    return true;
  }
  if (column == 10 || column == 11)
  {
    paint_pattern_label(column, rect, painter);
    return true;
  }
  if (column >= WEXA_TABLE_FIRST_LEVEL_COLUMN && column < WEXA_TABLE_VALUE_COLUMN)
  {
    const int level = column - WEXA_TABLE_FIRST_LEVEL_COLUMN;
    if (band == 1)
    {
      if (flag_c)
        paint_header_title(QStringLiteral("Trigger Conditions"), rect, painter);
      else
        paint_level_name(level, rect, flag_a, painter);
    }
    else
    {
      QRect header = rect;
      paint_trigger_level_header(level, &header, false, flag_a, flag_b, painter);
    }
    return true;
  }
  if (column == WEXA_TABLE_VALUE_COLUMN)
  {
    QRect title = rect;
    const int depth = flags.m_depth;
    // The ruler writes offsets at both ends of this column, so the title gets what is left between
    // them. In a rectangle from 100 to 199 with texts 30 and 36 wide, it runs from 131 to 163. If
    // hardly any room is left, the title is dropped.
    if (depth > 0 && get_time_bar(0) >= 0 && get_time_bar(0) <= depth)
    {
      paint_time_ruler(column, band, rect, painter);
      painter->save();
      painter->setFont(LMTQ_FONT(62).get_font());
      const QFontMetrics metrics(painter->font());
      title.setLeft(rect.left() + metrics.horizontalAdvance(get_master_offset_text(get_time_bar(0))) + 1);
      title.setRight(rect.right() - metrics.horizontalAdvance(get_master_offset_text(get_time_bar(0) + 1)));
      painter->restore();
    }
    if (title.right() > title.left() + 1)
    {
      // Band 1 names the segment, except on a data page with a single segment or when that band
      // has no height; those cases, and band 2, show the value title.
      const bool segment =
          band == 1 && get_row_height(1) > 0 && !(is_data_page() && m_tx_manager->get_data_segment_size() == 1);
      paint_header_title(segment ? QStringLiteral("Segment") : QStringLiteral("Value"), title, painter);
    }
    return true;
  }
  // What remains is the waveform column. The ruler comes first, as the trigger marker and data
  // bounds are drawn on top of it, in the lower band only. Without samples the cell stays empty.
  if (flags.m_depth > 0)
  {
    paint_time_ruler(column, band, rect, painter);
    if (band == 2)
    {
      paint_trigger_marker(rect, painter);
      paint_data_bounds(rect, painter);
    }
  }
  return true;
}

void WEXA_VIEW::paint_header_title(const QString& text, const QRect& rect, QPainter* painter)
{
  painter->save();
  painter->setPen(LMTQ_COLOR(299).get_color());
  const QFont font = LMTQ_FONT(55).get_font();
  painter->setFont(font);
  // A title wider than its fixed column ends in an ellipsis, line by line;
  // the cell's tool tip names it whole.
  const QFontMetrics metrics(font);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    line = metrics.elidedText(line, Qt::ElideRight, std::max(rect.width(), 0));
  painter->drawText(rect, Qt::AlignCenter, lines.join(QLatin1Char('\n')));
  painter->restore();
}

// Serves both drawing and measuring: with measure_only it draws nothing, does not touch the
// painter, and replaces *rect by the place of the level's check box. Both uses share one
// calculation, so the measured box is the one drawn.
void WEXA_VIEW::paint_trigger_level_header(int level, QRect* rect, bool measure_only, bool enabled, bool highlight,
                                           QPainter* painter)
{
  const QRect moved = rect->translated(2, 0);
  const QFont font = LMTQ_FONT(55).get_font();
  const bool sequential = m_tx_manager->is_sequential_mode(-1);
  if (sequential && m_tx_manager->is_segmented_acquisition_trigger(level) && !m_tx_manager->is_zero_sample_depth())
  {
    // A segment level in sequential mode has a label and no check box, so measuring answers with
    // an empty rectangle that contains no point.
    if (measure_only)
    {
      *rect = QRect(0, 0, -1, -1);
      return;
    }
    painter->save();
    painter->setFont(font);
    painter->setPen(LMTQ_COLOR(299).get_color());
    painter->drawText(moved, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Seg"));
    painter->restore();
    return;
  }
  const QString number = QString::number(level + 1);
  const QRect bounds = QFontMetrics(font).boundingRect(number);
  const int w = bounds.right() - bounds.left();
  // The box follows the number, so it moves right for wider numbers. With a cell from x 100 and a
  // number 7 pixels wide, the shifted left edge is 102, w is 6 and the box covers 110 to 127;
  // paint_check_box centres its 12 pixels in that.
  const QRect box(QPoint(moved.left() + w + 2, moved.top() - 2), QPoint(moved.left() + w + 19, moved.bottom() + 1));
  if (measure_only)
  {
    *rect = box;
    return;
  }
  painter->save();
  painter->setFont(font);
  painter->setPen(LMTQ_COLOR(299).get_color());
  painter->drawText(moved, Qt::AlignLeft | Qt::AlignVCenter, number);
  painter->restore();
  // Only sequential mode lets a level be switched on and off. Otherwise its box is always ticked
  // and disabled.
  if (sequential)
    paint_check_box(m_tx_manager->is_pattern_enabled(level), box, enabled, false, highlight, painter);
  else
    paint_check_box(true, box, false, false, highlight, painter);
}

void WEXA_VIEW::paint_level_name(int level, const QRect& rect, bool keep_background, QPainter* painter)
{
  if (!keep_background)
    painter->fillRect(rect.adjusted(-1, -1, 0, 0), LMTQ_BRUSH(22).get_brush());
  painter->save();
  painter->setPen(level_name_pen());
  painter->setFont(font());
  painter->drawText(rect, Qt::AlignCenter, QString::fromUtf8(m_tx_manager->get_trigger_level_name(level, -1)));
  painter->restore();
}

void WEXA_VIEW::paint_pattern_label(int column, const QRect& rect, QPainter* painter)
{
  painter->save();
  painter->setPen(LMTQ_COLOR(299).get_color());
  painter->setFont(LMTQ_FONT(55).get_font());
  painter->drawText(rect.translated(2, 1), Qt::AlignLeft | Qt::AlignVCenter,
                    column == 10 ? QStringLiteral("Start") : QStringLiteral("Stop"));
  painter->restore();
}

void WEXA_VIEW::paint_centred_text(const QString& text, const QRect& rect, QPainter* painter)
{
  painter->setBackground(LMTQ_BRUSH(22).get_brush());
  // A text wider than the cell shows its middle: only that part is laid out.
  const int shown = std::max(rect.width(), 0) + 2;
  painter->drawText(rect, Qt::AlignCenter, text.size() <= shown ? text : text.mid((text.size() - shown) / 2, shown));
}

QString WEXA_VIEW::get_visible_part(const QString& text, int width, bool from_end)
{
  // One character more than there are pixels: where every character takes at least a pixel, the
  // cut text is still too wide, so elidedText adds its ellipsis and the reader can tell that the
  // name goes on.
  const int shown = std::max(width, 0) + 1;
  if (text.size() <= shown)
    return text;
  return from_end ? text.right(shown) : text.left(shown);
}

// ---------------------------------------------------------------- cell frames

void WEXA_VIEW::paint_cell_frame(int row, int column, bool selected, bool sequential, const QRect& cell,
                                 QPainter* painter)
{
  // The title and lock mode bands of row 0 paint their own backgrounds and lines.
  if (row == 0)
    return;
  const QPalette& colours = palette();
  const QBrush face = LMTQ_BRUSH(22).get_brush();
  auto shaded = [&](const QRect& rect, bool sunken)
  {
    // A cell from 0 to 51 gets a border from 0 to 50. The next cell starts its border at 50, so
    // neighbouring panels share a single line. The shaded panel then covers all but this one-pixel
    // rim.
    const QRect outer = less_last_pixel(rect);
    painter->fillRect(outer, LMTQ_COLOR(1).get_color());
    fill_shade_panel(painter, outer.adjusted(1, 1, -1, -1), colours, sunken, face);
  };
  // The outline ends two pixels before the cell does, at 49 for a cell from 0 to 51, so it meets
  // the neighbour's first line at 50 without overlapping it.
  auto plain = [&](const QRect& rect)
  { fill_outline(painter, less_last_pixel(rect).adjusted(0, 0, -1, -1), LMTQ_BRUSH(26).get_brush().color()); };
  // The whole cells of this row across the columns first to last.
  auto span = [this, &cell](int first, int last)
  {
    QRect left;
    QRect right;
    get_column_rect(first, &left);
    get_column_rect(last, &right);
    return QRect(QPoint(left.left(), cell.top()), QPoint(right.right(), cell.bottom()));
  };

  if (row < WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT)
  {
    const bool setup = is_setup_page();
    if (row == 2)
    {
      QRect rect = cell;
      // Matches the taller title of these two columns: the panel of row 2 also covers the space in
      // row 1, where their branch below draws nothing. When row 1 has no height there is nothing
      // to add.
      if (setup && (column == 3 || column == 4) && get_row_height(1) > 0)
        rect.setTop(rect.top() - get_row_height(1));
      shaded(rect, true);
      return;
    }
    if (!setup)
    {
      if (column <= 2 && !(m_tx_manager->get_data_segment_size() == 1 && get_row_height(1) > 0))
        shaded(span(0, 2), true);
      else
        shaded(cell, true);
      return;
    }
    if (column <= 2)
    {
      shaded(span(0, 2), true);
    }
    else if (column == 3 || column == 4)
    {
    }
    else if (column == 10 || column == 11)
    {
      shaded(span(10, 11), true);
    }
    else if (column >= WEXA_TABLE_FIRST_LEVEL_COLUMN && column < WEXA_TABLE_VALUE_COLUMN)
    {
      int levels = 0;
      m_tx_manager->get_trigger_level(&levels, -1);
      QRect levels_span = span(WEXA_TABLE_FIRST_LEVEL_COLUMN, 11 + std::max(levels, 1));
      if (sequential)
      {
        shaded(levels_span, true);
      }
      else
      {
        // The same split as in paint_header_band_cell, but on whole cells: a row from y 18 to 39
        // is 22 pixels high, so the common panel ends at 29 and the level's own outline starts
        // there.
        const int half = (levels_span.bottom() - levels_span.top() + 1) / 2;
        levels_span.setBottom(levels_span.top() + half);
        shaded(levels_span, true);
        QRect lower = cell;
        lower.setTop(cell.top() + half);
        plain(lower);
      }
    }
    else
    {
      shaded(cell, true);
    }
    return;
  }

  // The first two columns look like buttons and show the selection by a sunken panel. They return
  // before the selection fill, so their face never takes the selection colour.
  if (column <= 1)
  {
    shaded(cell, selected);
    return;
  }
  if (column < WEXA_TABLE_WAVEFORM_COLUMN)
  {
    plain(cell);
  }
  else if (WEXA_TX_MANAGER::cfg_show_horz_grid() && get_sample_depth() != 0)
  {
    fill_outline(painter, less_last_pixel(cell).adjusted(0, 0, -1, -1), LMTQ_BRUSH(24).get_brush().color());
  }
  // The fill stays within the left and top lines of the outline. Its colour shows whether the
  // table has the focus, and the name and icon cells ask hasFocus() as well, so text and ground
  // change together.
  if (selected)
  {
    const QRect inside = cell.adjusted(1, 1, -2, -2);
    if (hasFocus())
      painter->fillRect(inside, LMTQ_COLOR(LMTQ_COLOR_SELECTION).get_color());
    else
      painter->fillRect(inside, LMTQ_BRUSH(22).get_brush());
  }
}

void WEXA_VIEW::paint_status_text(const QRect& rect, QPainter* painter)
{
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  const bool has_data = log && log->is_data_available(false);
  QString text;
  // A running acquisition is reported first, even when the log still holds earlier data.
  // paint_cell calls this only when there is no data or the sample depth is 0, so by that route
  // the two trigger texts appear only at depth 0.
  if (!m_tx_manager->is_empty() && m_tx_manager->is_instance_acquiring(-1))
    text = QStringLiteral("Acquisition in progress");
  else if (has_data && log->get_data_trigger_position() >= 0)
    text = QStringLiteral("Trigger condition met");
  else if (has_data)
    text = QStringLiteral("Trigger condition not met");
  else
    text = QStringLiteral("No samples");
  painter->save();
  painter->setPen(LMTQ_PEN(27).get_pen());
  painter->setFont(font());
  painter->drawText(rect.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  painter->restore();
}
