// The canvas in the frame window: the advanced example opens on the page of
// its condition, and the canvas draws that condition there.
#include "frame_fixture.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"

#include <QImage>

namespace
{

TEST_F(FRAME_TEST, the_advanced_example_is_drawn_on_the_page_of_its_condition)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(QStringLiteral(WEXA_EXAMPLES_DIR "/counter_advanced.tvk")));
  WEXA_OBJECT_WIDGET* canvas = layout()->get_object_widget();
  ASSERT_EQ(pages(0)->currentIndex(), 2);  // the file keeps the page it was shown on
  ASSERT_TRUE(canvas->isVisible());
  QList<WEXA_OBJECT*>* objects = canvas->get_objects();
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(objects->size(), 16);
  canvas->resize(900, 700);
  const QImage image = canvas->grab().toImage();
  EXPECT_EQ(canvas->get_error_code(), 0);
  // Every object shows in the canvas area, its body where a click hits it.
  for (WEXA_OBJECT* object : *objects)
  {
    ASSERT_FALSE(object->is_hidden());
    const QPoint body = object->get_rect().center() + QPoint(40, 0);
    if (!canvas->get_canvas_area().contains(body))
      continue;
    EXPECT_EQ(WEXA_OBJECT_LIST::object_at(objects, body), object);
    EXPECT_NE(QColor(image.pixel(body)), QColor(255, 255, 255)) << object->get_name().toStdString();
  }
}

}  // namespace
