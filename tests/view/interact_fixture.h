// The node table under the user's hands: pointer presses on cells with
// fixed modifiers, the keyboard focus, the selection as a list, and the
// check that a command was one undo step that undo and redo restore.
#pragma once

#include "view_fixture.h"

#include <wexa_test_support.h>

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

// Everything an undo step of an instance restores.
struct INSTANCE_SNAPSHOT
{
  KRN_SIGNAL_SET_SETUP m_signal_set;
  KRN_TRIGGER_SETUP m_trigger;
  std::optional<KRN_TRIGGER_SETUP> m_power_up;

  static INSTANCE_SNAPSHOT of(KRN_TX_INSTANCE* instance)
  {
    KRN_DATA_INSTANCE* data = instance->get_data_instance();
    INSTANCE_SNAPSHOT s{data->get_active_signal_set()->setup(), data->get_active_trigger()->setup(), std::nullopt};
    if (KRN_DATA_TRIGGER* power_up = data->get_active_trigger()->get_power_up_trigger())
      s.m_power_up = power_up->setup();
    return s;
  }
  bool operator==(const INSTANCE_SNAPSHOT& o) const
  {
    return m_signal_set == o.m_signal_set && m_trigger == o.m_trigger && m_power_up == o.m_power_up;
  }
};

// The hints a spy saw, less the refreshes of the modified state (a notice of
// its own, or the bit in an edit's one notice).
inline HINTS change_hints(const QSignalSpy& spy)
{
  HINTS out;
  for (unsigned int hint : hints_of(spy))
    if (hint != (WEXA_UPDATE_MODIFIED | WEXA_UPDATE_JTAG))
      out.push_back(hint & ~static_cast<unsigned int>(WEXA_UPDATE_MODIFIED));
  return out;
}

const unsigned int STEP_END = WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE;

// The conditions of trigger rows at level 0 as letters: L low, H high,
// X don't care, - any other.
inline std::string level_conditions(KRN_TX_TRIGGER* trigger, int first, int last)
{
  std::string out;
  for (int row = first; row <= last; ++row)
  {
    const int c = trigger->get_condition(row, 0);
    out += c == KRN_COND_LOW ? 'L' : c == KRN_COND_HIGH ? 'H' : c == KRN_COND_DONT_CARE ? 'X' : '-';
  }
  return out;
}

class INTERACT_TEST : public VIEW_TEST
{
protected:
  // Opens the small setup on the Setup page, with the view holding the
  // keyboard focus and no modifier held.
  WEXA_VIEW* open_on_setup_page(int instances = 1, const std::function<void(KRN_TX_SESSION&)>& edit = nullptr)
  {
    WEXA_VIEW* view = open_setup(instances, edit);
    show_page(1);
    focus_view();
    view->set_keyboard_modifiers(Qt::NoModifier);
    return view;
  }
  void focus_view()
  {
    m_frame->activateWindow();
    QApplication::setActiveWindow(m_frame.get());
    view()->setFocus(Qt::MouseFocusReason);
    pump();
    ASSERT_TRUE(view()->hasFocus());
  }
  KRN_TX_INSTANCE* instance() const { return manager()->get_tx_instance(); }

  // The cell of a node row (or a header row with node -3 .. -1).
  QRect cell(int node, int column) const
  {
    QRect rect;
    EXPECT_TRUE(view()->get_cell_rect(node + WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT, column, &rect))
        << "node " << node << " column " << column;
    return rect;
  }
  QPoint centre(int node, int column) const { return cell(node, column).center(); }

  // A press (and its release) at the point with the modifiers held, after
  // a move that lets the view choose its cursor there.
  void click(const QPoint& point, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton)
  {
    view()->set_keyboard_modifiers(modifiers);
    // A move to where the pointer is already is no move: one beside it first.
    QTest::mouseMove(view(), point + QPoint(1, 1));
    QTest::mouseMove(view(), point);
    QTest::mousePress(view(), button, modifiers, point);
    QTest::mouseRelease(view(), button, modifiers, point);
    view()->set_keyboard_modifiers(Qt::NoModifier);
  }
  void click(int node, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    click(centre(node, column), modifiers);
  }
  // A move with the left button held.
  void drag_to(const QPoint& point)
  {
    QMouseEvent move(QEvent::MouseMove, point, view()->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view(), &move);
  }

  std::vector<int> selected() const
  {
    std::vector<int> nodes;
    for (int node = 0; node < manager()->get_node_count(-1); ++node)
      if (view()->is_node_selected(node))
        nodes.push_back(node);
    return nodes;
  }
  void select(const std::vector<int>& nodes)
  {
    view()->select_all_rows(false);
    for (int node : nodes)
      view()->select_node(node, true);
    view()->get_selection().save_press_selection();
  }

  // The document as just saved, the window showing it unmodified, and what
  // an undo step of the edit that follows must restore.
  INSTANCE_SNAPSHOT saved_snapshot()
  {
    session()->clear_modified();
    manager()->update_modified_flag();
    EXPECT_FALSE(m_frame->isWindowModified());
    return INSTANCE_SNAPSHOT::of(instance());
  }

  // The edit since saved_snapshot() made one undo step and marked the
  // window modified: undo gives `before` back, no earlier step and the mark
  // cleared, redo gives the edited state and the mark again.
  void expect_one_undo_step(const INSTANCE_SNAPSHOT& before)
  {
    const INSTANCE_SNAPSHOT after = INSTANCE_SNAPSHOT::of(instance());
    EXPECT_FALSE(after == before) << "the edit changed nothing";
    EXPECT_TRUE(m_frame->isWindowModified()) << "the edit left the modified mark off";
    manager()->on_edit_undo();
    EXPECT_TRUE(INSTANCE_SNAPSHOT::of(instance()) == before) << "undo did not restore";
    EXPECT_FALSE(instance()->is_undo_available()) << "more than one step";
    EXPECT_FALSE(m_frame->isWindowModified()) << "undone back to the saved document, still marked";
    manager()->on_edit_redo();
    EXPECT_TRUE(INSTANCE_SNAPSHOT::of(instance()) == after) << "redo did not restore";
    EXPECT_TRUE(m_frame->isWindowModified()) << "redone, not marked";
  }
};
