/*
 * Passes locate requests to the current host. The menu and hrv_locate both ask the host's
 * can_locate for the tool, so a tool the host refuses is greyed out in the menu and also fails
 * when called directly.
 */
#include <harvek/hrv_locate.h>

#include <harvek/hrv_frame_wnd.h>
#include <lumtor/lmtq_locate_menu.h>

#include <QAction>

void hrv_enable_locate_menu_actions(LMTQ_LOCATE_MENU* menu, int kind)
{
  if (menu == nullptr)
    return;
  for (LMT_CLSID tool : LMTQ_LOCATE_MENU::get_tools())
  {
    if (QAction* action = menu->get_tool_action(tool))
      action->setEnabled(kind != HRV_LOCATE_NOTHING && hrv_get_host()->can_locate(tool));
  }
}

bool hrv_locate(LMT_CLSID tool, MSG_GEN_LOCATION_SCHEMA* location, int)
{
  return location != nullptr && hrv_get_host()->can_locate(tool) && hrv_get_host()->locate(tool, *location);
}

bool hrv_can_locate_to_design_file() { return hrv_get_host()->can_locate_to_design_file(); }

bool hrv_locate_to_design_file(MSG_FILE_LOCATION_SCHEMA* location, int, QString* error)
{
  QString reason;
  const bool shown = location != nullptr && hrv_get_host()->locate_to_design_file(*location, &reason);
  // With a null location the host is not called and reason stays empty, so a fixed text is
  // reported.
  if (!shown && error != nullptr)
    *error = location == nullptr ? QStringLiteral("no place in a design file") : reason;
  return shown;
}
