// A canvas on the first advanced level of a new one-instance document, shown
// through a window as the manager sees it, for the tests of the canvas.
#pragma once

#include "tx_manager_fixture.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "advanced_trigger/wexa_tree_objects.h"

#include <kernov/krn_tx.h>

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <initializer_list>
#include <memory>

inline void pump_events()
{
  // Handling an event may post further ones, so several rounds are run; the fixed number keeps the
  // call from looping forever.
  for (int i = 0; i < 4; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The members are public for the case tables of the tests.
class CANVAS_TEST : public ::testing::Test
{
public:
  void SetUp() override
  {
    m_window = std::make_unique<FAKE_TX_WINDOW>();
    // The page and level are set before the manager exists, so it never sees the window on another
    // page.
    m_window->m_page = WEXA_PAGE_KIND_ADVANCED;
    m_window->m_level = 0;
    m_manager = std::make_unique<WEXA_TX_MANAGER>(m_window.get());
    m_manager->set_layout_widget(m_window.get());
    // A failed assertion ends SetUp and the test body is not run, so tests may rely on the
    // document, its two levels and the four nodes.
    ASSERT_TRUE(m_manager->new_document(wexa_test::temp_path("canvas.tvk").toUtf8().constData()));
    ASSERT_TRUE(trigger()->set_trigger_level_count(2));
    ASSERT_TRUE(trigger()->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
    ASSERT_TRUE(trigger()->set_trigger_level_type(1, KRN_LTYPE_ADVANCED));
    for (const char* name : {"a", "b", "c", "d"})
      ASSERT_GE(trigger()->insert_node(name, KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false), 0);
    m_canvas = std::make_unique<WEXA_OBJECT_WIDGET>(nullptr, m_manager.get());
    m_canvas->resize(800, 600);
    bind();
  }
  void TearDown() override
  {
    // The canvas was given a pointer to the manager, and the manager one to the window, so each
    // goes before what it points to.
    m_canvas.reset();
    m_manager.reset();
    m_window.reset();
  }

  KRN_TX_TRIGGER* trigger() const { return m_manager->get_tx_session()->get_trigger_at(0); }
  // Calls the slot directly, without a sender, so a test need not wait for an update to be
  // delivered.
  void bind() { m_canvas->on_update(nullptr, WEXA_UPDATE_ADVANCED_TRIGGER); }
  QList<WEXA_OBJECT*>* objects() const { return m_canvas->get_objects(); }
  WEXA_OBJECT* result() const { return WEXA_OBJECT_LIST::find_result_object(objects()); }
  WEXA_TRIGGER_OBJECT* condition() const { return m_manager->shown_trigger_object(); }

  // A new object of the condition, shown by the canvas.
  WEXA_OBJECT* make(int type, const QPoint& at, std::initializer_list<WEXA_OBJECT*> inputs = {})
  {
    // Inputs made within the call, as in make(type, at, {node("a", p)}), enter the canvas's list
    // before this object does, because arguments are evaluated first.
    WEXA_OBJECT* object = new WEXA_OBJECT(m_canvas.get(), at, condition());
    object->set_type(type);
    objects()->append(object);
    for (WEXA_OBJECT* input : inputs)
      object->attach_input(input);
    return object;
  }
  WEXA_OBJECT* node(const char* name, const QPoint& at)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_NODE, at);
    object->set_name(name);
    return object;
  }

  QImage grab() const { return m_canvas->grab().toImage(); }
  // The point is in widget pixels; a point of the canvas has to pass through to_widget first.
  QColor pixel(const QImage& image, const QPoint& widget_point) const { return QColor(image.pixel(widget_point)); }
  QPoint to_widget(const QPoint& model) const
  {
    // The zoom level is a divisor with 10 as full size: at 20, (100, 60) becomes (50, 30).
    // Whole-number division drops fractions, so 15 becomes 7.
    return QPoint(model.x() * 10 / m_canvas->get_zoom_level(), model.y() * 10 / m_canvas->get_zoom_level());
  }

  // Declared in order of dependence, so that destruction by the compiler would also run from the
  // canvas back to the window.
  std::unique_ptr<FAKE_TX_WINDOW> m_window;
  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
  std::unique_ptr<WEXA_OBJECT_WIDGET> m_canvas;
};
