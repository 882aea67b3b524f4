// Painting the canvas. Everything is worked out first (the checker's
// verdict, the objects' draw lists), then drawn straight onto the widget: the
// diagram in canvas units through the zoom's scale, so that what is drawn at
// a point is what a click at that point hits.
#include "advanced_trigger/canvas/wexa_object_widget.h"

#include "advanced_trigger/canvas/wexa_canvas_rules.h"
#include "advanced_trigger/wexa_draw_list.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"
#include "widgets/wexa_power_up_brush.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>
#include <pelnor/cfg_ini.h>
#include <talsek/tsk_process_state.h>

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace
{

const int COLOR_SELECTION = 294;
const int COLOR_BACKGROUND = 295;
const int BRUSH_FACE = 22;
const int BRUSH_TITLE_LINE = 26;
const int PEN_EQUATION = 18;
const int FONT_EQUATION = 5;

// The "wex_show_equation" switch, read once per process.
bool show_equation()
{
  static int value = -1;
  static const bool registered = []
  {
    tsk_register_reset("wexa.canvas_show_equation", [] { value = -1; });
    return true;
  }();
  (void)registered;
  if (value < 0)
    value = cfg_is_on("wex_show_equation", false) ? 1 : 0;
  return value == 1;
}

// One dotted pen for the program's dotted lines: the palette's Dark brush, 1 on, 1 off.
const QPen& dotted_pen()
{
  static const QPen pen = []
  {
    QPen p(QPalette().brush(QPalette::Current, QPalette::Dark), 1, Qt::CustomDashLine, Qt::SquareCap, Qt::BevelJoin);
    p.setDashPattern({1, 1});
    return p;
  }();
  return pen;
}

QColor color_of(WEXA_DRAW_COLOR color)
{
  switch (color)
  {
  case WEXA_DRAW_RED:
    return QColor(255, 0, 0);
  case WEXA_DRAW_DARK_GREEN:
    return QColor(0, 128, 0);
  case WEXA_DRAW_NAVY:
    return QColor(0, 0, 128);
  case WEXA_DRAW_BLUE:
    return QColor(0, 0, 255);
  case WEXA_DRAW_DARK:
    return QPalette().color(QPalette::Dark);
  default:
    return QColor(0, 0, 0);
  }
}

// A pen of width canvas units; never thinner than one pixel, so that wires stay
// whole lines at the zoom levels that shrink.
QPen pen_of(WEXA_DRAW_COLOR color, int width, qreal scale)
{
  QPen pen(color_of(color), width, Qt::SolidLine, Qt::SquareCap);
  if (width * scale < 1.0)
  {
    pen.setWidth(1);
    pen.setCosmetic(true);
  }
  return pen;
}

// The area a command covers, for leaving out what falls outside the canvas area.
QRect extent_of(const WEXA_DRAW_COMMAND& c)
{
  switch (c.m_kind)
  {
  case WEXA_DRAW_COMMAND::LINE:
    return QRect(c.m_line.p1(), c.m_line.p2()).normalized().adjusted(-c.m_width, -c.m_width, c.m_width, c.m_width);
  case WEXA_DRAW_COMMAND::TEXT:
    // A text at its baseline reaches up and to the right of its point.
    return c.m_text_mode == WEXA_DRAW_TEXT_AT_BASELINE ? QRect(c.m_rect.topLeft() - QPoint(0, 30), QSize(60, 40))
                                                       : c.m_rect;
  default:
    return c.m_rect;
  }
}

void paint_list(QPainter* painter, const WEXA_DRAW_LIST& list, qreal scale, const QRect& visible)
{
  for (const WEXA_DRAW_COMMAND& c : list.get_commands())
  {
    if (!extent_of(c).intersects(visible))
      continue;
    switch (c.m_kind)
    {
    case WEXA_DRAW_COMMAND::ICON:
      lmtq_get_icon(c.m_icon).paint(painter, c.m_rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
      break;
    case WEXA_DRAW_COMMAND::LINE:
      painter->setPen(pen_of(c.m_color, c.m_width, scale));
      painter->drawLine(c.m_line);
      break;
    case WEXA_DRAW_COMMAND::DOT:
      painter->setPen(pen_of(c.m_color, c.m_width, scale));
      painter->setBrush(Qt::black);
      painter->drawEllipse(c.m_rect);
      painter->setBrush(Qt::NoBrush);
      break;
    case WEXA_DRAW_COMMAND::TEXT:
    {
      painter->setPen(color_of(c.m_color));
      const QFontMetrics metrics(painter->font());
      switch (c.m_text_mode)
      {
      case WEXA_DRAW_TEXT_ELIDED_LEFT:
        painter->drawText(c.m_rect, Qt::AlignCenter | Qt::TextSingleLine,
                          metrics.elidedText(c.m_text, Qt::ElideLeft, c.m_rect.width()));
        break;
      case WEXA_DRAW_TEXT_SYMBOL:
        painter->drawText(c.m_rect, Qt::AlignCenter | Qt::TextSingleLine, c.m_text);
        break;
      case WEXA_DRAW_TEXT_ELIDED_RIGHT_TOP:
        painter->drawText(c.m_rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                          metrics.elidedText(c.m_text, Qt::ElideRight, c.m_rect.width()));
        break;
      case WEXA_DRAW_TEXT_AT_BASELINE:
        painter->drawText(c.m_rect.topLeft(), c.m_text);
        break;
      }
      break;
    }
    }
  }
}

}  // namespace

void WEXA_OBJECT_WIDGET::paintEvent(QPaintEvent*)
{
  if (!check_binding())
    return;
  QPainter painter(this);
  paint_canvas(&painter);
}

void WEXA_OBJECT_WIDGET::build_draw_lists(WEXA_DRAW_LIST* bodies, WEXA_DRAW_LIST* wires) const
{
  if (!m_objects)
    return;
  const bool focused = hasFocus();
  const bool names_in_blue = !m_tx_manager->is_empty() && m_tx_manager->is_incremental_compile();
  const bool connecting = WEXA_OBJECT::get_cursor_shape() == Qt::CrossCursor;
  const QPoint drag_point = connecting ? to_model(mapFromGlobal(m_cursor_position())) : QPoint();
  for (const WEXA_OBJECT* object : *m_objects)
    object->draw_object(bodies, true, true, focused, names_in_blue);
  for (const WEXA_OBJECT* object : *m_objects)
    object->draw_wires(wires, true, true, drag_point, connecting);
}

void WEXA_OBJECT_WIDGET::paint_canvas(QPainter* painter)
{
  // A compile may have left the objects reading another bank: they show this view's.
  own_objects();
  const QRect widget = rect();
  const QRect area = get_canvas_area();
  int level = 0;
  m_tx_manager->is_advanced_mode(&level);
  const bool read_only = is_read_only();

  // Background below the title bar.
  const QRect below(QPoint(widget.left(), widget.top() + WEXA_CANVAS_AREA_TOP), widget.bottomRight());
  switch (wexa_canvas_background(read_only, is_power_up_view(), is_lock_mode_all()))
  {
  case WEXA_CANVAS_BACKGROUND_EDITABLE:
    painter->fillRect(below, LMTQ_COLOR(COLOR_BACKGROUND).get_color());
    break;
  case WEXA_CANVAS_BACKGROUND_POWER_UP:
    painter->fillRect(below, WEXA_POWER_UP_BRUSH);
    break;
  case WEXA_CANVAS_BACKGROUND_LOCKED:
    painter->fillRect(below, LMTQ_BRUSH(BRUSH_FACE).get_brush());
    break;
  }

  // Title bar, with a line of brush 26 under it.
  const QRect bar(widget.topLeft(), QPoint(widget.right(), widget.top() + WEXA_CANVAS_TITLE_HEIGHT));
  painter->fillRect(bar, LMTQ_BRUSH(BRUSH_TITLE_LINE).get_brush());
  painter->fillRect(QRect(widget.topLeft(), QPoint(widget.right(), widget.top() + WEXA_CANVAS_TITLE_HEIGHT - 1)),
                    LMTQ_BRUSH(BRUSH_FACE).get_brush());
  const QString title = wexa_canvas_title(level);
  painter->setPen(palette().color(QPalette::WindowText));
  painter->drawText(bar, Qt::AlignLeft | Qt::AlignVCenter, title);

  // The check: the result the equation is made of.
  WEXA_OBJECT* result = WEXA_OBJECT_LIST::find_result_object(m_objects);
  m_error_code = 0;
  m_error_object = nullptr;
  QString equation;
  if (result)
  {
    KRN_TX_TRIGGER* trigger = m_tx_manager->get_tx_trigger();
    if (!trigger)
      WEXA_INTERNAL_ERROR("return_value");
    KRN_DATA_SESSION* data =
        m_tx_manager->get_tx_session() ? m_tx_manager->get_tx_session()->get_data_session() : nullptr;
    result->generate_equation(equation, data ? data->get_mnemonics() : nullptr, trigger, &m_error_code, &m_error_object,
                              level + 1, trigger->is_power_up_trigger());
    if (m_error_code == 0)
      m_error_object = nullptr;
  }

  if (show_equation() && !equation.isEmpty())
  {
    painter->save();
    const QFont font = LMTQ_FONT(FONT_EQUATION).get_font();
    painter->setFont(font);
    painter->setPen(m_error_code != 0 ? QPen(Qt::red) : LMTQ_PEN(PEN_EQUATION).get_pen());
    const int start = QFontMetrics(font).horizontalAdvance(title + QLatin1Char(' '));
    const QRect rest(QPoint(bar.left() + start, bar.top()), bar.bottomRight());
    painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                      QFontMetrics(font).elidedText(equation, Qt::ElideRight, rest.width()));
    painter->restore();
  }

  painter->save();
  painter->setClipRect(area);
  paint_texts(painter, area, result);
  paint_error(painter, area);

  // The diagram in canvas units.
  WEXA_DRAW_LIST bodies;
  WEXA_DRAW_LIST wires;
  build_draw_lists(&bodies, &wires);
  const qreal scale = 10.0 / m_zoom_level;
  painter->scale(scale, scale);
  // Labels in the host's small size, which the blocks' label areas are made for.
  QFont label_font = font();
  label_font.setPointSize(8);
  painter->setFont(label_font);
  const QRect visible = to_model(area).adjusted(-2, -2, 2, 2);
  paint_list(painter, bodies, scale, visible);
  paint_list(painter, wires, scale, visible);

  const QRect band = m_rubber_band.normalized();
  if (hasFocus() && !m_moving && m_left_button_down && !band.isEmpty())
  {
    painter->setPen(dotted_pen());
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(band);
  }
  painter->restore();
}

void WEXA_OBJECT_WIDGET::paint_texts(QPainter* painter, const QRect& area, WEXA_OBJECT* result)
{
  // The condition as text, under the title and scaled with the diagram: the
  // unselected objects' parts first, the selected objects' in bold over them.
  painter->save();
  painter->translate(area.topLeft());
  const qreal scale = 10.0 / m_zoom_level;
  painter->scale(scale, scale);
  const int width = area.width();
  const QString prefix =
      (result && !result->get_name().isEmpty() ? result->get_name() : QStringLiteral("Result")) + QStringLiteral(": ");
  for (int pass = 0; pass < 2; ++pass)
  {
    const bool selected = pass == 1;
    QFont font(QStringLiteral("Courier"), 12);
    if (selected)
      font.setWeight(75);
    painter->setFont(font);
    painter->setPen(selected ? LMTQ_COLOR(COLOR_SELECTION).get_color() : QColor(Qt::black));
    const QFontMetrics metrics(font);
    QRect t(QPoint(5, selected ? 3 : 2), QSize(width, area.height()));
    if (selected)
      painter->drawText(t, Qt::AlignLeft | Qt::AlignTop, prefix);
    t.setLeft(t.left() + metrics.boundingRect(prefix).width());
    if (result && result->get_input_count() > 0)
    {
      QString text;
      result->get_first_input()->get_expression_text(&text, selected);
      // The widths of the text's starts, from one layout of the line.
      QTextLayout layout(text, font);
      layout.beginLayout();
      QTextLine text_line = layout.createLine();
      layout.endLayout();
      auto start_width = [&text_line](int n) { return static_cast<int>(std::ceil(text_line.cursorToX(n))); };
      const WEXA_CANVAS_LINE line = wexa_canvas_fit_line(
          text, metrics.horizontalAdvance(prefix), width, m_horizontal_scroll_bar->value(),
          m_horizontal_scroll_bar->maximum(), start_width, metrics.horizontalAdvance(QStringLiteral("...")),
          metrics.horizontalAdvance(QLatin1Char(' ')));
      const int wp = metrics.horizontalAdvance(prefix);
      const QRect line_rect(QPoint(wp - line.m_offset, t.top()), QPoint(t.width() + wp - 1, t.bottom()));
      painter->drawText(line_rect, Qt::AlignLeft | Qt::AlignTop, line.m_text);
    }
    t.setTop(t.top() + metrics.height());
    for (int i = m_objects->size() - 1; i >= 0; --i)
    {
      const WEXA_OBJECT* object = m_objects->at(i);
      if (object->get_parent() || object->get_type() == WEXA_TYPE_RESULT)
        continue;
      QString text;
      object->get_expression_text(&text, selected);
      painter->drawText(t, Qt::AlignLeft | Qt::AlignTop, text);
      t.setTop(t.top() + metrics.height());
    }
  }
  painter->restore();
}

void WEXA_OBJECT_WIDGET::paint_error(QPainter* painter, const QRect& area)
{
  if (m_error_code == 0 || !m_error_object)
    return;
  const qreal scale = 10.0 / m_zoom_level;
  painter->save();
  painter->translate(area.topLeft());
  painter->scale(scale, scale);
  painter->setFont(LMTQ_FONT(FONT_EQUATION).get_font());
  painter->setPen(Qt::red);
  const QRect text_rect(QPoint(7, 0),
                        QPoint(area.width() - 1 + 7, area.height() - 1 - 7 - m_horizontal_scroll_bar->height()));
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                    QString::fromLatin1(wexa_equation_error_text(m_error_code)));
  painter->restore();

  if (!m_error_object->is_hidden())
  {
    // A red ring around the faulty object: red, then white inside; the object is drawn over it.
    QRect r = m_error_object->get_rect();
    r.setRight(r.right() - 2);
    r.setBottom(r.bottom() - 2);
    const bool selected = m_error_object->is_selected();
    painter->save();
    painter->scale(scale, scale);
    painter->setPen(Qt::red);
    painter->setBrush(Qt::red);
    if (selected)
      painter->drawRoundedRect(r.adjusted(-6, -6, 6, 6), 7, 7);
    else
      painter->drawRoundedRect(r.adjusted(-3, -3, 3, 3), 5, 5);
    painter->setPen(Qt::white);
    painter->setBrush(Qt::white);
    if (selected)
      painter->drawRoundedRect(r.adjusted(-3, -3, 3, 3), 6, 6);
    else
      painter->drawRoundedRect(r, 5, 5);
    painter->restore();
  }
  else if (!m_moving && m_error_object != m_revealed_error && !m_reveal_queued)
  {
    // Shown by expanding its ancestors after this paint, not during it: a paint
    // changes nothing of the document.
    m_reveal_queued = true;
    QTimer::singleShot(0, this, &WEXA_OBJECT_WIDGET::reveal_error_object);
  }
}

void WEXA_OBJECT_WIDGET::reveal_error_object()
{
  m_reveal_queued = false;
  if (!check_binding() || !m_error_object || !m_objects->contains(m_error_object) || !m_error_object->is_hidden())
    return;
  // Once per error: a user who collapses it again keeps it collapsed.
  m_revealed_error = m_error_object;
  m_error_object->expand_ancestors();
  WEXA_OBJECT_LIST::relayout_roots(m_objects);
  update_scroll_bars();
  update();
}
