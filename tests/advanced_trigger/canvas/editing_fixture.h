// A canvas with a small condition to edit, the modal parts replaced by
// recorders, and helpers that deliver mouse gestures, keys and drags as the
// window system would, with explicit buttons and modifiers, at zoom 10
// (where widget pixels and canvas units are the same).
#pragma once

#include "canvas_fixture.h"
#include "condition_state.h"

#include "advanced_trigger/canvas/wexa_object_properties_dlg.h"
#include "core/wexa_node_drag.h"

#include <lumtor/lmtq_action.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <functional>

class EDIT_TEST : public CANVAS_TEST
{
public:
  void SetUp() override
  {
    CANVAS_TEST::SetUp();
    m_canvas->set_cursor_position_provider([this] { return m_canvas->mapToGlobal(m_cursor); });
    m_canvas->set_menu_runner(
        [this](QMenu* menu, const QPoint&)
        {
          m_menu.clear();
          for (QAction* action : menu->actions())
            if (!action->isSeparator())
              m_menu[action] = action->isEnabled();
        });
    m_canvas->set_dialog_runner(
        [this](WEXA_OBJECT_PROPERTIES_DLG* dialog)
        {
          ++m_dialogs;
          return m_dialog ? m_dialog(dialog) : false;
        });
    m_canvas->set_drag_runner(
        [this](QDrag* drag, Qt::DropActions actions)
        {
          ++m_drags;
          return m_drag ? m_drag(drag, actions) : Qt::IgnoreAction;
        });
    m_canvas->set_drag_source_provider([this](const QDropEvent*) { return m_source; });
  }

  // The result fed by a Logical And of the nodes a and b; the node c and a routed
  // condition stand alone. Named, laid out, and the state of the second snapshot.
  void build()
  {
    result()->set_expanded(true);
    WEXA_OBJECT* both = make(WEXA_TYPE_LOGICAL, QPoint(0, 0));
    both->set_expanded(true);
    result()->attach_input(both, true);
    both->attach_input(node("a", QPoint(0, 0)), true);
    both->attach_input(node("b", QPoint(0, 0)), true);
    node("c", QPoint(100, 450));
    WEXA_OBJECT* routed = make(WEXA_TYPE_ROUTED_CONDITION, QPoint(100, 520));
    routed->set_power_up_conditions(QStringLiteral("imbpm('x')"));
    routed->set_conditions(QStringLiteral("imbpm('y')"));
    routed->set_condition_nodes(QStringLiteral("'x','y'"));
    m_canvas->assign_default_names();
    m_canvas->relayout_roots();
    m_canvas->select_only(nullptr);
    m_canvas->save_undo_state(true);
  }

  // The object of the canvas with the name (the result and the routed condition by type).
  WEXA_OBJECT* named(const QString& name) const
  {
    for (WEXA_OBJECT* object : *objects())
      if (object->get_name() == name)
        return object;
    return nullptr;
  }
  WEXA_OBJECT* both() const { return named(QStringLiteral("logical_0")); }
  WEXA_OBJECT* of_type(int type) const
  {
    for (WEXA_OBJECT* object : *objects())
      if (object->get_type() == type)
        return object;
    return nullptr;
  }
  void select(std::initializer_list<const char*> names)
  {
    m_canvas->select_only(nullptr);
    for (const char* name : names)
      named(QString::fromLatin1(name))->set_selected(true, true);
  }
  static QPoint centre(const WEXA_OBJECT* object)
  {
    const QRect r = object->get_rect();
    return QPoint(r.left() + 50, r.top() + object->get_height() / 2);
  }
  static QPoint output(const WEXA_OBJECT* object)
  {
    QRect r;
    object->get_output_rect(&r);
    return QPoint(r.right() - 2, r.top() + 5);
  }

  // ---- the canvas's state
  QString state() const { return describe_condition(*objects()); }
  // The condition without the selection, which no snapshot is taken for.
  QString content(bool as_saved = false) const
  {
    QList<WEXA_OBJECT*> copy;
    WEXA_OBJECT_LIST::copy_objects(&copy, *objects(), nullptr, WEXA_OWNER_NONE, nullptr);
    for (WEXA_OBJECT* object : copy)
      object->get_property().set_int_value(WEXA_INT_SELECTED, 0);
    const QString text = describe_condition(copy, as_saved);
    WEXA_OBJECT_LIST::clear_object_list(&copy);
    return text;
  }
  QString snapshot(int index) const { return describe_condition(*m_canvas->get_snapshots()->at(index)); }
  int snapshot_count() const { return m_canvas->get_snapshots()->size(); }
  bool modified() const { return m_manager->get_tx_session()->is_modified(); }
  void clear_modified() { m_manager->get_tx_session()->clear_modified(); }
  QStringList names() const
  {
    QStringList out;
    for (const WEXA_OBJECT* object : *objects())
      out << object->get_name();
    out.sort();
    return out;
  }

  // ---- focus, mouse and keys
  void focus()
  {
    m_canvas->show();
    m_canvas->activateWindow();
    QApplication::setActiveWindow(m_canvas.get());
    m_canvas->setFocus(Qt::MouseFocusReason);
    pump_events();
    ASSERT_TRUE(m_canvas->hasFocus());
  }
  void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    m_cursor = to_widget(at);
    QMouseEvent event(type, QPointF(m_cursor), QPointF(m_canvas->mapToGlobal(m_cursor)), button, buttons, modifiers);
    QCoreApplication::sendEvent(m_canvas.get(), &event);
  }
  void hover(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
  }
  void press(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton)
  {
    mouse(QEvent::MouseButtonPress, at, button, button, modifiers);
  }
  void drag_to(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButtons buttons = Qt::LeftButton)
  {
    mouse(QEvent::MouseMove, at, Qt::NoButton, buttons, modifiers);
  }
  void release(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
  {
    mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
  }
  // Hover, press, moves in steps and release: one gesture.
  void gesture(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 1)
  {
    hover(from, modifiers);
    press(from, modifiers);
    for (int i = 1; i <= steps; ++i)
      drag_to(from + (to - from) * i / steps, modifiers);
    release(to, modifiers);
  }
  void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    hover(at, modifiers);
    press(at, modifiers);
    release(at, modifiers);
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(m_canvas.get(), &event);
  }

  // ---- drags
  // The data of a drag of node-table rows of this document.
  QMimeData* node_rows(const QList<int>& rows) const
  {
    QMimeData* data = new QMimeData;
    data->setData(QString::fromLatin1(WEXA_NODE_DRAG_FORMAT), wexa_encode_node_drag(m_manager.get(), rows));
    return data;
  }
  // Enter, one move and, when the move was accepted, the drop at the point: the move's
  // action (Qt::IgnoreAction when refused) and whether the drop was accepted.
  struct DROP
  {
    Qt::DropAction m_feedback = Qt::IgnoreAction;
    bool m_dropped = false;
  };
  DROP drop_at(const QMimeData* data, const QPoint& at, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool drop = true)
  {
    DROP out;
    const QPoint w = to_widget(at);
    QDragEnterEvent enter(w, actions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(m_canvas.get(), &enter);
    QDragMoveEvent move(w, actions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(m_canvas.get(), &move);
    out.m_feedback = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    if (!drop || out.m_feedback == Qt::IgnoreAction)
      return out;
    QDropEvent event(w, actions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(m_canvas.get(), &event);
    out.m_dropped = event.isAccepted();
    return out;
  }
  // The canvas's own drag, dropped at the point with the modifiers.
  void drag_runs_to(const QPoint& at, Qt::KeyboardModifiers modifiers)
  {
    m_drag = [this, at, modifiers](QDrag* drag, Qt::DropActions actions)
    {
      const DROP drop = drop_at(drag->mimeData(), at, actions, modifiers);
      return drop.m_dropped ? drop.m_feedback : Qt::IgnoreAction;
    };
  }

  // A Shift-press on the selected object at the point and a move past the drag distance:
  // the internal drag, run by m_drag.
  void internal_drag(const QPoint& from)
  {
    hover(from, Qt::ShiftModifier);
    press(from, Qt::ShiftModifier);
    drag_to(from + QPoint(20, 0), Qt::ShiftModifier);
    release(from + QPoint(20, 0));
  }

  // Accepts the properties dialog after choosing the type of the new object.
  void dialog_chooses_type(const QString& type)
  {
    m_dialog = [type](WEXA_OBJECT_PROPERTIES_DLG* dialog)
    {
      QComboBox* combo = dialog->get_general()->get_type_combo();
      EXPECT_GE(combo->findText(type), 0) << type.toStdString();
      combo->setCurrentIndex(combo->findText(type));
      dialog->accept();
      return dialog->result() == QDialog::Accepted;
    };
  }

  QAction* action(LMTQ_ACTION_ENUM id) const { return m_manager->get_action(id); }

  QPoint m_cursor;
  QMap<QAction*, bool> m_menu;
  int m_dialogs = 0;
  std::function<bool(WEXA_OBJECT_PROPERTIES_DLG*)> m_dialog;
  int m_drags = 0;
  std::function<Qt::DropAction(QDrag*, Qt::DropActions)> m_drag;
  QObject* m_source = nullptr;
};
