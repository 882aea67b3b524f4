// What the Tcl commands ask of an analyzer frame beyond its host commands.
#include "frame/wexa_frame_wnd.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_tx_manager.h"
#include "frame/wexa_layout_widget.h"

#include <kernov/krn_tx.h>
#include <kernov/krn_types.h>

#include <QAction>
#include <QApplication>
#include <QMetaObject>
#include <QMouseEvent>

#include <cstring>

namespace
{

// Runs the canvas's slot of that name when it has one.
void run_enabler(QObject* canvas, const char* slot)
{
  if (canvas->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(QByteArray(slot) + "()")) >= 0)
    QMetaObject::invokeMethod(canvas, slot, Qt::DirectConnection);
}

struct OBJECT_MENU_ACTION
{
  const char* m_name;
  int m_action_id;
  const char* m_enabler;  // the canvas's enabler of the action
};

// The canvas's context menu, by the names scripts use.
const OBJECT_MENU_ACTION OBJECT_MENU_ACTIONS[] = {
    {"arrange all objects", 8, "update_select_all_action"},
    {"detach", 10, "update_detach_action"},
    {"insert", 12, "update_insert_action"},
    {"remove", 16, "update_remove_action"},
    {"append", 7, "update_append_action"},
    {"move up", 14, "update_move_up_action"},
    {"move down", 13, "update_move_down_action"},
    {"expand", 11, "update_expand_action"},
    {"collapse", 9, "update_collapse_action"},
    {"properties", 15, "update_properties_action"},
};

}  // namespace

bool WEXA_FRAME_WND::insert_location_node(const QString& name, QString* error)
{
  if (name.isEmpty())
    return true;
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
  if (trigger->get_wire_count() >= KRN_MAX_NODES)
    return refuse(QStringLiteral("the instance holds %1 nodes, the most it takes").arg(int(KRN_MAX_NODES)));

  bool inserted = false;
  {
    WEXA_EDIT_STEP step(manager, WEXA_CHECK_COMPILATION_STATUS_YES);
    inserted =
        manager->insert_node(name, manager->is_incremental_compile() ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS);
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
  const OBJECT_MENU_ACTION* found = nullptr;
  for (const OBJECT_MENU_ACTION& entry : OBJECT_MENU_ACTIONS)
    if (std::strcmp(entry.m_name, wanted.constData()) == 0)
      found = &entry;
  if (found == nullptr)
    return false;
  WEXA_OBJECT_WIDGET* const canvas = m_layout_widget->get_object_widget();
  const QPoint point(x, y);
  QMouseEvent press(QEvent::MouseButtonPress, point, canvas->mapToGlobal(point), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(canvas, &press);
  run_enabler(canvas, "on_update_locate");
  run_enabler(canvas, "update_undo_action");
  run_enabler(canvas, "update_redo_action");
  QAction* const menu_action = m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(found->m_action_id));
  run_enabler(canvas, found->m_enabler);
  menu_action->activate(QAction::Trigger);
  return true;
}
