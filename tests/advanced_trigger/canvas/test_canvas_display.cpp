// The canvas as a display: binding to the shown condition, read-only and
// power-up states, zoom, scrolling, the checker's verdict, and what the
// pixels show (checked at a few points, never as a whole picture).
#include "canvas_fixture.h"

#include "advanced_trigger/canvas/wexa_canvas_rules.h"

#include <lumtor/lmtq_style.h>
#include <pelnor/cfg_ini.h>

#include <QAction>
#include <QScrollBar>
#include <QWheelEvent>

namespace
{

const QColor WHITE(255, 255, 255);
const QColor RED(255, 0, 0);
const QColor BLACK(0, 0, 0);
const QColor POWER_UP(153, 204, 255);

void wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
  QWheelEvent event(QPointF(100, 100), QPointF(widget->mapToGlobal(QPoint(100, 100))), QPoint(), QPoint(0, delta),
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &event);
}

// ---------------------------------------------------------------- binding

TEST_F(CANVAS_TEST, binding_makes_the_missing_result_near_the_centre_and_takes_the_first_snapshot)
{
  ASSERT_NE(objects(), nullptr);
  ASSERT_EQ(objects()->size(), 1);
  WEXA_OBJECT* made = result();
  ASSERT_NE(made, nullptr);
  // The widget 800 x 600 at zoom 10: the centre (399, 299), 10 units higher.
  EXPECT_EQ(made->get_position(), QPoint(399, 289));
  EXPECT_EQ(made->get_owner().get_view(), m_canvas.get());
  EXPECT_EQ(made->get_trigger_object(), condition());
  ASSERT_NE(m_canvas->get_snapshots(), nullptr);
  EXPECT_EQ(m_canvas->get_snapshots()->size(), 1);
  EXPECT_EQ(m_canvas->get_undo_index(), 0);
  EXPECT_EQ(*condition()->get_undo_position(), 0);

  // Bound again: nothing new.
  bind();
  EXPECT_EQ(objects()->size(), 1);
  EXPECT_EQ(m_canvas->get_snapshots()->size(), 1);

  m_canvas->on_update(nullptr, static_cast<int>(WEXA_UPDATE_ADVANCED_TRIGGER | WEXA_UPDATE_RESET));
  EXPECT_EQ(m_canvas->get_objects(), nullptr);
  EXPECT_EQ(m_canvas->get_snapshots(), nullptr);
  EXPECT_EQ(m_canvas->get_undo_index(), -1);
  // Other receivers' hints are not the canvas's.
  m_canvas->on_update(nullptr, static_cast<int>(WEXA_UPDATE_VIEW | WEXA_UPDATE_RESET));
  bind();
  EXPECT_NE(m_canvas->get_objects(), nullptr);
}

TEST_F(CANVAS_TEST, a_rebinding_goes_on_at_the_undo_position_the_condition_keeps)
{
  WEXA_OBJECT* first = node("a", QPoint(0, 0));
  m_canvas->save_undo_state(true);
  first->set_position(50, 0);
  m_canvas->save_undo_state(true);
  *condition()->get_undo_position() = 1;
  m_canvas->on_update(nullptr, static_cast<int>(WEXA_UPDATE_ADVANCED_TRIGGER | WEXA_UPDATE_RESET));
  bind();
  EXPECT_EQ(m_canvas->get_undo_index(), 1);
  EXPECT_EQ(m_canvas->get_snapshots()->size(), 3);
}

TEST_F(CANVAS_TEST, a_condition_deleted_before_its_reset_hint_unbinds_the_canvas)
{
  m_window->m_level = 1;
  bind();
  ASSERT_NE(objects(), nullptr);
  node("b", QPoint(0, 0));
  // Fewer levels: the second level's condition goes with its objects.
  ASSERT_TRUE(trigger()->set_trigger_level_count(1));
  m_window->m_level = 0;
  EXPECT_EQ(m_canvas->get_objects(), nullptr);
  const QImage image = grab();  // paints nothing, reads nothing that went
  EXPECT_EQ(m_canvas->get_error_code(), 0);
  EXPECT_FALSE(image.isNull());
}

// ---------------------------------------------------------------- states

TEST_F(CANVAS_TEST, read_only_while_the_instance_acquires)
{
  EXPECT_FALSE(m_canvas->is_read_only());
  m_manager->set_instance_acq_state(0, WEXA_ACQ_STATE_STARTED);
  EXPECT_TRUE(m_canvas->is_read_only());
  for (int idle : {int(WEXA_ACQ_STATE_IDLE), int(WEXA_ACQ_STATE_NOT_RUNNING), int(WEXA_ACQ_STATE_JTAG_ERROR)})
  {
    m_manager->set_instance_acq_state(0, idle);
    EXPECT_FALSE(m_canvas->is_read_only()) << idle;
  }
}

TEST_F(CANVAS_TEST, structural_edits_follow_the_lock_mode)
{
  EXPECT_TRUE(m_canvas->is_structural_edit_allowed());
  m_manager->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
  EXPECT_FALSE(m_canvas->is_lock_mode_all());
  EXPECT_FALSE(m_canvas->is_structural_edit_allowed());
}

// ---------------------------------------------------------------- zoom

TEST_F(CANVAS_TEST, zoom_steps_one_level_at_a_time_and_is_kept_by_the_instance)
{
  m_canvas->set_zoom_level(20);
  EXPECT_EQ(m_canvas->get_zoom_level(), 20);
  EXPECT_EQ(m_manager->get_int_state(-1, "advanced trigger zoom level", -1), 20);
  m_canvas->set_zoom_level(99);
  EXPECT_EQ(m_canvas->get_zoom_level(), 40);

  QAction* in = m_manager->get_action(LMTQ_ZOOM_IN_ACTION);
  QAction* out = m_manager->get_action(LMTQ_ZOOM_OUT_ACTION);
  QAction* fit = m_manager->get_action(LMTQ_FIT_IN_WINDOW_ACTION);
  m_canvas->on_zoom_out();  // at 40 already
  EXPECT_EQ(m_canvas->get_zoom_level(), 40);
  EXPECT_TRUE(in->isEnabled());
  EXPECT_FALSE(out->isEnabled());
  EXPECT_TRUE(fit->isEnabled());
  m_canvas->on_fit_in_window();
  EXPECT_EQ(m_canvas->get_zoom_level(), 10);
  EXPECT_FALSE(fit->isEnabled());
  m_canvas->on_zoom_in();
  EXPECT_EQ(m_canvas->get_zoom_level(), 9);
}

TEST_F(CANVAS_TEST, ctrl_wheel_zooms_within_1_and_40_and_the_plain_wheel_scrolls)
{
  m_canvas->set_zoom_level(2);
  wheel(m_canvas.get(), 120, Qt::ControlModifier);
  EXPECT_EQ(m_canvas->get_zoom_level(), 1);
  wheel(m_canvas.get(), 120, Qt::ControlModifier);
  EXPECT_EQ(m_canvas->get_zoom_level(), 1);
  m_canvas->set_zoom_level(39);
  wheel(m_canvas.get(), -120, Qt::ControlModifier);
  wheel(m_canvas.get(), -120, Qt::ControlModifier);
  EXPECT_EQ(m_canvas->get_zoom_level(), 40);

  m_canvas->set_zoom_level(10);
  node("a", QPoint(-1000, -1000));
  node("b", QPoint(2000, 2000));
  m_canvas->update_scroll_bars();
  QScrollBar* vertical = m_canvas->get_vertical_scroll_bar();
  QScrollBar* horizontal = m_canvas->get_horizontal_scroll_bar();
  vertical->setValue(100);
  horizontal->setValue(100);
  wheel(m_canvas.get(), -120, Qt::NoModifier);
  EXPECT_EQ(vertical->value(), 130);
  wheel(m_canvas.get(), 120, Qt::ShiftModifier);
  EXPECT_EQ(horizontal->value(), 70);
}

// ---------------------------------------------------------------- scrolling

TEST_F(CANVAS_TEST, scrolling_moves_the_visible_objects_so_the_bars_describe_them_again)
{
  WEXA_OBJECT* input = node("a", QPoint(100, 100));
  WEXA_OBJECT* closed = make(WEXA_TYPE_LOGICAL, QPoint(230, 60), {input});
  closed->get_property().set_int_value(WEXA_INT_LOGICAL, 1);
  m_canvas->show();
  m_canvas->update_scroll_bars();
  QScrollBar* horizontal = m_canvas->get_horizontal_scroll_bar();
  const QPoint result_before = result()->get_position();
  horizontal->setValue(horizontal->value() + 25);
  EXPECT_EQ(result()->get_position(), result_before - QPoint(25, 0));
  EXPECT_EQ(closed->get_position(), QPoint(205, 60));
  EXPECT_EQ(input->get_position(), QPoint(100, 100));  // hidden: it stays
  // The value formula holds again: value == R.right - 99 - B.left.
  const QRect r = m_canvas->get_canvas_area();
  int left = closed->get_left();
  for (const WEXA_OBJECT* object : *objects())
    if (!object->is_hidden())
      left = std::min(left, object->get_left());
  EXPECT_EQ(horizontal->value(), r.right() - 99 - left);
}

TEST_F(CANVAS_TEST, show_object_expands_selects_and_centres)
{
  WEXA_OBJECT* hidden = node("a", QPoint(1500, 1200));
  WEXA_OBJECT* parent = make(WEXA_TYPE_LOGICAL, QPoint(1630, 1200), {hidden});
  m_canvas->show();
  m_canvas->update_scroll_bars();
  m_canvas->show_object(hidden);
  EXPECT_TRUE(parent->is_expanded());
  EXPECT_TRUE(hidden->is_selected());
  EXPECT_EQ(WEXA_OBJECT_LIST::get_selected_object_count(objects()), 1);
  const QRect r = hidden->get_rect();
  EXPECT_EQ(QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2), QPoint(399, 299));
}

// ---------------------------------------------------------------- the check

TEST_F(CANVAS_TEST, a_counter_beyond_the_first_level_shows_error_13)
{
  m_window->m_level = 1;
  bind();
  WEXA_OBJECT* counter = make(WEXA_TYPE_COUNTER, QPoint(200, 100), {node("a", QPoint(60, 140))});
  counter->get_property().set_int_value(WEXA_INT_COUNTER_VALUE, 3);
  result()->attach_input(counter);
  grab();
  EXPECT_EQ(m_canvas->get_error_code(), WEXA_EQUATION_COUNTER_LEVEL);
  EXPECT_EQ(m_canvas->get_error_object(), counter);
}

TEST_F(CANVAS_TEST, the_checked_result_is_the_compiled_one_when_there_are_two)
{
  WEXA_OBJECT* first = result();
  first->attach_input(node("a", QPoint(250, 280)));
  WEXA_OBJECT* second = make(WEXA_TYPE_RESULT, QPoint(399, 400));
  grab();
  EXPECT_EQ(m_canvas->get_error_code(), WEXA_EQUATION_WRONG_INPUT_COUNT);
  EXPECT_EQ(m_canvas->get_error_object(), second);
  std::string equation;
  EXPECT_FALSE(condition()->get_equation(&equation, nullptr, trigger(), 1, false));
}

TEST_F(CANVAS_TEST, a_compile_for_the_power_up_trigger_leaves_the_canvas_showing_its_own_bank)
{
  WEXA_OBJECT* value = make(WEXA_TYPE_BUS_VALUE, QPoint(150, 300));
  value->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("3"), WEXA_PROPERTY_BANK_NORMAL);
  value->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("2"), WEXA_PROPERTY_BANK_POWER_UP);
  // Objects left with the compile's owner code: the paint takes them back.
  for (WEXA_OBJECT* object : *objects())
    object->set_owner(WEXA_OWNER_POWER_UP);
  grab();
  EXPECT_EQ(value->get_owner().get_view(), m_canvas.get());
  EXPECT_EQ(value->get_property().get_string(WEXA_TEXT_BUS_VALUE), QStringLiteral("3"));
}

TEST_F(CANVAS_TEST, a_hidden_faulty_object_is_shown_after_the_paint_without_touching_the_undo_steps)
{
  WEXA_OBJECT* unnamed = make(WEXA_TYPE_NODE, QPoint(100, 280));
  WEXA_OBJECT* closed = make(WEXA_TYPE_LOGICAL, QPoint(230, 250), {unnamed});
  closed->get_property().set_int_value(WEXA_INT_LOGICAL, 1);
  result()->attach_input(closed);
  result()->set_expanded(true);
  m_canvas->save_undo_state(true);
  m_canvas->save_undo_state(true);
  // Back at the second of three snapshots, as after an undo.
  *condition()->get_undo_position() = 1;
  bind();
  const int snapshots = m_canvas->get_snapshots()->size();
  const bool modified = m_manager->get_tx_session()->is_modified();

  grab();
  EXPECT_EQ(m_canvas->get_error_object(), unnamed);  // a node without name
  EXPECT_FALSE(closed->is_expanded());               // not during the paint
  pump_events();
  EXPECT_TRUE(closed->is_expanded());
  EXPECT_EQ(m_canvas->get_snapshots()->size(), snapshots);  // redo kept
  EXPECT_EQ(m_canvas->get_undo_index(), 1);
  EXPECT_EQ(m_manager->get_tx_session()->is_modified(), modified);

  // Collapsed again by the user, it stays collapsed.
  closed->set_expanded(false);
  grab();
  pump_events();
  EXPECT_FALSE(closed->is_expanded());
}

// ---------------------------------------------------------------- pixels

TEST_F(CANVAS_TEST, a_red_ring_marks_the_faulty_object)
{
  WEXA_OBJECT* compare = make(WEXA_TYPE_COMPARISON, QPoint(200, 200), {node("a", QPoint(60, 230))});
  result()->attach_input(compare);
  result()->set_expanded(true);
  compare->set_expanded(true);
  m_canvas->show();
  const QImage image = grab();
  ASSERT_EQ(m_canvas->get_error_object(), compare);  // one input of two
  // Around the box (200, 200)-(298, 298) after the right and bottom go in by 2: red
  // from 3 outside, white up to the box.
  EXPECT_EQ(pixel(image, QPoint(198, 250)), RED);
  EXPECT_EQ(pixel(image, QPoint(250, 198)), RED);
  EXPECT_NE(pixel(image, QPoint(180, 250)), RED);
  // A good object has no ring.
  result()->remove_input(compare);
  WEXA_OBJECT* good = node("b", QPoint(200, 400));
  result()->attach_input(good);
  const QImage fixed = grab();
  EXPECT_EQ(m_canvas->get_error_code(), 0);
  EXPECT_NE(pixel(fixed, QPoint(198, 250)), RED);
}

TEST_F(CANVAS_TEST, the_power_up_view_has_the_highlight_background)
{
  m_canvas->show();
  EXPECT_EQ(pixel(grab(), QPoint(700, 500)), WHITE);  // the framework's background colour
  ASSERT_TRUE(m_manager->enable_powerup_trigger(0, true));
  m_manager->set_instance(1);
  ASSERT_TRUE(m_canvas->is_power_up_view());
  bind();
  EXPECT_EQ(pixel(grab(), QPoint(700, 500)), POWER_UP);
  // Under a lock the power-up view cannot change structure: the face of panels.
  m_manager->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
  EXPECT_EQ(pixel(grab(), QPoint(700, 500)), LMTQ_BRUSH(22).get_brush().color());
}

// Whether a dark pixel is at the point or one pixel beside it (a scaled line may
// fall on either side of a pixel boundary).
bool ink_near(const QImage& image, const QPoint& p)
{
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (QColor(image.pixel(p + QPoint(dx, dy))).lightness() < 100)
        return true;
  return false;
}

TEST_F(CANVAS_TEST, a_wire_runs_from_the_output_to_the_port_and_hits_where_it_is_drawn)
{
  WEXA_OBJECT* input = node("a", QPoint(100, 300));
  result()->attach_input(input);
  result()->set_expanded(true);
  // A block against the vertical scroll bar.
  WEXA_OBJECT* edge = node("b", QPoint(670, 100));
  m_canvas->show();
  for (int zoom : {10, 20, 40})
  {
    SCOPED_TRACE(zoom);
    m_canvas->set_zoom_level(zoom);  // the objects move with the scroll position
    const QImage image = grab();
    // From the output (left + 100, centre) to x = result's left - 15, then to the
    // result's port 2 (height 20: 10 below its top).
    const int y = input->get_top() + 10;
    const int bend = result()->get_left() - 15;
    EXPECT_TRUE(ink_near(image, to_widget(QPoint((input->get_left() + 100 + bend) / 2, y))));
    EXPECT_FALSE(ink_near(image, to_widget(QPoint((input->get_left() + 100 + bend) / 2, y + 40))));
    EXPECT_TRUE(ink_near(image, to_widget(QPoint(bend, (y + result()->get_top() + 10) / 2))));
    // A click where a body is drawn hits that body, at every zoom and beside the bar.
    for (WEXA_OBJECT* object : {input, edge})
    {
      const QPoint body = to_widget(object->get_rect().center() + QPoint(40, 0));
      EXPECT_EQ(pixel(image, body), QColor(224, 244, 224));
      EXPECT_EQ(WEXA_OBJECT_LIST::object_at(objects(), wexa_canvas_to_model(body, zoom)), object);
    }
  }
}

// Ink in the right half of the title bar, far past the title's text.
int title_ink(const QImage& image)
{
  int ink = 0;
  const QColor face = LMTQ_BRUSH(22).get_brush().color();
  for (int x = 500; x < 780; ++x)
    for (int y = 2; y < 20; ++y)
      ink += QColor(image.pixel(x, y)) != face ? 1 : 0;
  return ink;
}

TEST_F(CANVAS_TEST, without_its_switch_the_title_bar_shows_no_equation)
{
  result()->attach_input(node("a", QPoint(200, 280)));
  result()->get_input(0)->set_name(QString(60, QLatin1Char('x')));
  m_canvas->show();
  EXPECT_EQ(title_ink(grab()), 0);
}

TEST_F(CANVAS_TEST, with_its_switch_the_title_bar_shows_the_equation)
{
  cfg_set_value("wex_show_equation", "on");
  result()->attach_input(node("a", QPoint(200, 280)));
  result()->get_input(0)->set_name(QString(60, QLatin1Char('x')));
  m_canvas->show();
  EXPECT_GT(title_ink(grab()), 0);
}

}  // namespace
