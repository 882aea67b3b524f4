// What the Tcl commands ask of an analyzer frame beyond its host commands.
#include "frame/wexa_frame_wnd.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_tx_manager.h"
#include "frame/wexa_layout_widget.h"
#include "frame/wexa_named_slots.h"

#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include <cstring>

// Works through the refusals from the cheapest to the most specific before any edit begins, so a
// refused name leaves no undo step behind. The manager can still turn the node down during the
// edit, which is reported after the step has ended.
bool WEXA_FRAME_WND::insert_location_node(const QString& name, QString* error)
{
  if (name.isEmpty())
    return true;
  // Gives each refusal one form: store the reason if the caller wants it, then answer false.
  const auto refuse = [error](const QString& reason)
  {
    if (error)
      *error = reason;
    return false;
  };
  WEXA_TX_MANAGER* const manager = m_tx_manager;
  KRN_TX_INSTANCE* const instance = manager->get_tx_instance();
  KRN_TX_TRIGGER* const trigger = manager->get_tx_trigger();
  if (instance == nullptr || trigger == nullptr)
    return refuse(QStringLiteral("the document has no instance to add the node to"));
  if (manager->is_instance_acquiring(-1))
    return refuse(QStringLiteral("an acquisition of the instance is running"));
  // The limit is reached at equality: with KRN_MAX_NODES wires present, not one more is accepted.
  if (trigger->get_wire_count() >= KRN_MAX_NODES)
    return refuse(QStringLiteral("the instance holds %1 nodes, the most it takes").arg(int(KRN_MAX_NODES)));
  // A script's name the compiled design does not have would be a row that
  // taps nothing.
  const bool post_fitting = manager->is_incremental_compile();
  if (!manager->is_name_in_design(name, post_fitting ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS))
    return refuse(QStringLiteral("the design has no node \"%1\" (in its %2 netlist)")
                      .arg(name, post_fitting ? QStringLiteral("post-fitting") : QStringLiteral("pre-synthesis")));

  bool inserted = false;
  {
    // The inner braces end the step before the outcome is reported. The tap type passed to
    // insert_node must be the one the name was checked against above.
    WEXA_EDIT_STEP step(manager, WEXA_CHECK_COMPILATION_STATUS_YES);
    inserted = manager->insert_node(name, post_fitting ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS);
    if (inserted)
      manager->check_node_validity(-1);
    // The node table shows the new rows.
    step.notify(WEXA_UPDATE_VALUES | WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW);
  }
  if (!inserted)
    return refuse(QStringLiteral("the node \"%1\" cannot be added: the list holds a node of that name, or has no "
                                 "room for all of its bits")
                      .arg(name));
  return true;
}

bool WEXA_FRAME_WND::fire_object_menu_action(const QString& action, int x, int y)
{
  const QByteArray wanted = action.toUtf8();
  const WEXA_OBJECT_MENU_ACTION* found = nullptr;
  // Names are compared exactly, case included. If two entries had the same name, the later one
  // would win.
  for (const WEXA_OBJECT_MENU_ACTION& entry : WEXA_OBJECT_MENU_ACTIONS)
    if (std::strcmp(entry.m_name, wanted.constData()) == 0)
      found = &entry;
  if (found == nullptr)
    return false;
  WEXA_OBJECT_WIDGET* const canvas = m_layout_widget->get_object_widget();
  const QPoint point(x, y);
  // The press is a stack object, which is allowed because sendEvent delivers it before returning.
  // It sets the canvas's state at that point, so it must come before the enablers.
  QMouseEvent press(QEvent::MouseButtonPress, point, canvas->mapToGlobal(point), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(canvas, &press);
  for (const char* enabler : WEXA_OBJECT_MENU_ENABLERS)
    wexa_run_named_slot(canvas, enabler);
  QAction* const menu_action = m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(found->m_action_id));
  // The action's own enabler runs last, directly before the action fires. The true returned below
  // says that the action was fired, not that it changed anything.
  wexa_run_named_slot(canvas, found->m_enabler);
  menu_action->activate(QAction::Trigger);
  return true;
}
