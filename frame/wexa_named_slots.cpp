/*
 * Maps menu names to action ids and slot names, and calls such slots through the receiver's
 * meta-object, so a misspelled name shows up only at run time, as a false result.
 */
#include "frame/wexa_named_slots.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

const WEXA_OBJECT_MENU_ACTION WEXA_OBJECT_MENU_ACTIONS[10] = {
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

const char* const WEXA_OBJECT_MENU_ENABLERS[3] = {"on_update_locate", "update_undo_action", "update_redo_action"};

const char* const WEXA_VIEW_LOCATE_ENABLER = "on_update_locate";

bool wexa_run_named_slot(QObject* receiver, const char* name)
{
  // The meta-object is searched by full signature, so "update_undo_action" is looked up as
  // "update_undo_action()".
  const QByteArray signature = QMetaObject::normalizedSignature(QByteArray(name) + "()");
  if (receiver == nullptr || receiver->metaObject()->indexOfMethod(signature.constData()) < 0)
    return false;
  // A direct connection finishes the slot before this returns; the result tells whether the call
  // was made, not what the slot did.
  return QMetaObject::invokeMethod(receiver, name, Qt::DirectConnection);
}
