// The slots the script commands run by name, held against their receivers:
// a renamed slot fails here instead of silently disabling a command.
#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "frame/wexa_named_slots.h"
#include "view/wexa_view.h"

#include <wexa_test_support.h>

#include <QAction>
#include <QMetaObject>

#include <set>
#include <string>
#include <vector>

namespace
{

bool has_slot(const QMetaObject& receiver, const char* name)
{
  return receiver.indexOfMethod(QMetaObject::normalizedSignature(QByteArray(name) + "()").constData()) >= 0;
}

TEST(NamedSlots, EveryNameTheScriptCommandsRunIsASlotOfItsReceiver)
{
  struct ROW
  {
    const QMetaObject* m_receiver;
    std::string m_slot;  // class::name
    const char* m_name;
  };
  std::vector<ROW> rows;
  for (const char* name : WEXA_OBJECT_MENU_ENABLERS)
    rows.push_back({&WEXA_OBJECT_WIDGET::staticMetaObject, std::string("WEXA_OBJECT_WIDGET::") + name, name});
  for (const WEXA_OBJECT_MENU_ACTION& action : WEXA_OBJECT_MENU_ACTIONS)
    rows.push_back({&WEXA_OBJECT_WIDGET::staticMetaObject, std::string("WEXA_OBJECT_WIDGET::") + action.m_enabler,
                    action.m_enabler});
  rows.push_back(
      {&WEXA_VIEW::staticMetaObject, std::string("WEXA_VIEW::") + WEXA_VIEW_LOCATE_ENABLER, WEXA_VIEW_LOCATE_ENABLER});

  // The enablers whose slot is not written yet (none now): the commands
  // pass over them. Each must still be missing, so that whoever writes one
  // takes it off this list and the name is checked from then on.
  std::set<std::string> not_written;
  EXPECT_EQ(rows.size(), 14u);
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_slot);
    const bool exists = has_slot(*row.m_receiver, row.m_name);
    if (not_written.erase(row.m_slot) > 0)
      EXPECT_FALSE(exists) << row.m_slot << " exists now: take it off the names not written yet";
    else
      EXPECT_TRUE(exists) << row.m_slot << " is run by name and is no slot of its receiver";
  }
  EXPECT_TRUE(not_written.empty()) << *not_written.begin() << " is run by no command";
}

TEST(NamedSlots, ASlotRunsByItsNameAndAMissingOneIsPassedOver)
{
  QAction action(nullptr);
  action.setCheckable(true);
  EXPECT_TRUE(wexa_run_named_slot(&action, "toggle"));
  EXPECT_TRUE(action.isChecked());
  EXPECT_FALSE(wexa_run_named_slot(&action, "no_such_slot"));
  EXPECT_FALSE(wexa_run_named_slot(&action, "setChecked"));  // takes an argument
  EXPECT_TRUE(action.isChecked());
  EXPECT_FALSE(wexa_run_named_slot(nullptr, "toggle"));
}

}  // namespace
