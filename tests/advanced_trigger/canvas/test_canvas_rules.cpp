// The canvas's decisions that need no window: zoom mapping, title,
// background, scroll ranges and the fitting of the expression line.
#include "advanced_trigger/canvas/wexa_canvas_rules.h"

#include <wexa_test_support.h>

namespace
{

TEST(CANVAS_RULES, widget_points_in_canvas_units_truncate_toward_zero)
{
  struct CASE
  {
    int m_p, m_zoom, m_model;
  };
  const CASE cases[] = {
      {123, 10, 123}, {123, 1, 12}, {123, 40, 492}, {7, 3, 2}, {-7, 3, -2}, {-9, 1, 0}, {0, 25, 0}, {19, 15, 28},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(QStringLiteral("%1 at zoom %2").arg(c.m_p).arg(c.m_zoom).toStdString());
    EXPECT_EQ(wexa_canvas_to_model(c.m_p, c.m_zoom), c.m_model);
  }
  EXPECT_EQ(wexa_canvas_to_model(QRect(QPoint(10, 20), QPoint(30, 41)), 5), QRect(QPoint(5, 10), QPoint(15, 20)));
  EXPECT_EQ(wexa_canvas_to_widget(492, 40), 123);
  EXPECT_EQ(wexa_canvas_to_widget(13, 1), 130);
  EXPECT_EQ(wexa_canvas_to_widget(-15, 20), -7);
}

TEST(CANVAS_RULES, titles_of_levels_and_patterns)
{
  EXPECT_EQ(wexa_canvas_title(-3),
            QStringLiteral("   Advanced Trigger Condition Editor: Conditional Storage Qualifier"));
  EXPECT_EQ(wexa_canvas_title(-2), QStringLiteral("   Advanced Trigger Condition Editor: Start Storage Qualifier"));
  EXPECT_EQ(wexa_canvas_title(-1), QStringLiteral("   Advanced Trigger Condition Editor: Stop Storage Qualifier"));
  EXPECT_EQ(wexa_canvas_title(0), QStringLiteral("   Advanced Trigger Condition Editor: Condition 1"));
  EXPECT_EQ(wexa_canvas_title(9), QStringLiteral("   Advanced Trigger Condition Editor: Condition 10"));
}

TEST(CANVAS_RULES, background_by_read_only_power_up_and_lock)
{
  struct CASE
  {
    bool m_read_only, m_power_up, m_structural;
    WEXA_CANVAS_BACKGROUND m_background;
  };
  const CASE cases[] = {
      {false, false, true, WEXA_CANVAS_BACKGROUND_EDITABLE}, {false, false, false, WEXA_CANVAS_BACKGROUND_EDITABLE},
      {false, true, true, WEXA_CANVAS_BACKGROUND_POWER_UP},  {false, true, false, WEXA_CANVAS_BACKGROUND_LOCKED},
      {true, false, true, WEXA_CANVAS_BACKGROUND_LOCKED},    {true, true, true, WEXA_CANVAS_BACKGROUND_LOCKED},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.m_read_only << c.m_power_up << c.m_structural);
    EXPECT_EQ(wexa_canvas_background(c.m_read_only, c.m_power_up, c.m_structural), c.m_background);
  }
}

TEST(CANVAS_RULES, scroll_ranges_keep_the_diagram_within_reach)
{
  // An area of 0..779 by 22..559 and objects spanning 100..400 by 50..170.
  const QRect area(QPoint(0, 22), QPoint(779, 559));
  const QRect objects(QPoint(100, 50), QPoint(400, 170));
  const WEXA_CANVAS_SCROLL s = wexa_canvas_scroll_ranges(area, objects);
  EXPECT_EQ(s.m_horizontal_maximum, 779 + 300 - 198);
  EXPECT_EQ(s.m_horizontal_page, 780);
  EXPECT_EQ(s.m_horizontal_value, 779 - 100 - 99);
  EXPECT_EQ(s.m_vertical_maximum, 537 + 120 - 38);
  EXPECT_EQ(s.m_vertical_page, 538);
  EXPECT_EQ(s.m_vertical_value, 559 - 50 - 19);
  // The values describe the objects where they are: no move.
  EXPECT_EQ(wexa_canvas_scroll_delta(area, objects, s.m_horizontal_value, s.m_vertical_value), QPoint(0, 0));
  // A value 10 higher moves them 10 left (and up).
  EXPECT_EQ(wexa_canvas_scroll_delta(area, objects, s.m_horizontal_value + 10, s.m_vertical_value + 4),
            QPoint(-10, -4));
}

TEST(CANVAS_RULES, zoom_keeps_the_bars_relative_positions)
{
  EXPECT_EQ(wexa_canvas_keep_scroll_ratio(1000, 250, 2000), 500);
  EXPECT_EQ(wexa_canvas_keep_scroll_ratio(1000, 0, 2000), 0);
  EXPECT_EQ(wexa_canvas_keep_scroll_ratio(0, 0, 500), 0);
  EXPECT_EQ(wexa_canvas_keep_scroll_ratio(300, 100, 100), 33);
}

int ten_per_character(int characters) { return 10 * characters; }

TEST(CANVAS_RULES, the_expression_line_is_cut_and_scrolled_into_its_width)
{
  struct CASE
  {
    const char* m_name;
    const char* m_text;
    int m_prefix, m_width, m_position, m_maximum;
    const char* m_fitted;
    int m_offset;
  };
  const CASE cases[] = {
      {"fits", "abcdef", 30, 200, 900, 1000, "abcdef", 0},
      {"too long: cut at the right", "abcdefghijklmnop", 30, 150, 100, 1000, "abcdefghi...", 0},
      {"first half of the range: not scrolled", "abcdefghijklmnop", 30, 150, 500, 1000, "abcdefghi...", 0},
      // At the end of the range the whole overflow (30 + 160 - 150 = 40) scrolls off:
      // 4 blanks and "..." stand for the first 7 characters.
      {"end of the range", "abcdefghijklmnop", 30, 150, 1000, 1000, "    ...hijklmnop", 40},
      // Three quarters: half the overflow (20) scrolls off, then the rest is cut.
      {"three quarters", "abcdefghijklmnop", 30, 150, 750, 1000, "  ...fghijk...", 20},
      {"nothing fits", "abcdef", 30, 20, 0, 1000, "abcdef", 0},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    const WEXA_CANVAS_LINE line = wexa_canvas_fit_line(QString::fromLatin1(c.m_text), c.m_prefix, c.m_width,
                                                       c.m_position, c.m_maximum, ten_per_character, 30, 10);
    EXPECT_EQ(line.m_text, QString::fromLatin1(c.m_fitted));
    EXPECT_EQ(line.m_offset, c.m_offset);
  }
}

}  // namespace
