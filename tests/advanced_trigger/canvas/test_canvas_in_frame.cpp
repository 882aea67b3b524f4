// The canvas in the frame window: the advanced example opens on the page of
// its condition, and the canvas draws that condition there; the frame's edit
// commands edit the canvas while it has the focus.
#include "frame_fixture.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"

#include <QAction>
#include <QImage>
#include <QMouseEvent>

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

TEST_F(FRAME_TEST, the_frames_edit_commands_edit_the_focused_canvas_one_step_each)
{
  make_frame();
  show_frame();
  ASSERT_TRUE(open(QStringLiteral(WEXA_EXAMPLES_DIR "/counter_advanced.tvk")));
  WEXA_OBJECT_WIDGET* canvas = layout()->get_object_widget();
  canvas->setFocus();
  pump();
  ASSERT_EQ(m_frame->focusWidget(), canvas);
  QList<WEXA_OBJECT*>* objects = canvas->get_objects();
  ASSERT_NE(objects, nullptr);
  const int count = objects->size();
  WEXA_OBJECT* state = nullptr;
  for (WEXA_OBJECT* object : *objects)
    if (object->get_name() == QStringLiteral("dut|state[0]"))
      state = object;
  ASSERT_NE(state, nullptr);
  // A click on empty space is the press point of Copy and Paste.
  const QPoint empty(canvas->get_canvas_area().right() - 30, canvas->get_canvas_area().bottom() - 30);
  ASSERT_EQ(canvas->object_at(canvas->to_model(empty)), nullptr);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
  {
    QMouseEvent event(type, QPointF(empty), QPointF(canvas->mapToGlobal(empty)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &event);
  }
  canvas->select_only(state);
  const int index = canvas->get_undo_index();

  action(LMTQ_COPY_ACTION)->setEnabled(true);
  action(LMTQ_COPY_ACTION)->trigger();
  ASSERT_EQ(canvas->get_clipboard().size(), 1);
  EXPECT_EQ(canvas->get_undo_index(), index);
  action(LMTQ_PASTE_ACTION)->setEnabled(true);
  action(LMTQ_PASTE_ACTION)->trigger();
  EXPECT_EQ(objects->size(), count + 1);
  EXPECT_EQ(canvas->get_undo_index(), index + 1);
  // The copy, selected, where the original is.
  EXPECT_EQ(canvas->get_selected_object_count(), 1);
  EXPECT_EQ(canvas->get_selected_object()->get_position(), state->get_position());
  action(LMTQ_DELETE_ACTION)->setEnabled(true);
  action(LMTQ_DELETE_ACTION)->trigger();
  EXPECT_EQ(objects->size(), count);
  EXPECT_EQ(canvas->get_undo_index(), index + 2);
  action(LMTQ_UNDO_ACTION)->setEnabled(true);
  action(LMTQ_UNDO_ACTION)->trigger();
  EXPECT_EQ(canvas->get_objects()->size(), count + 1);
  EXPECT_EQ(canvas->get_undo_index(), index + 1);
}

}  // namespace
