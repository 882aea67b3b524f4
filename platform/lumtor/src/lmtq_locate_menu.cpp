/*
 * Builds the Locate submenu: a design-file action, then one action per row of TOOLS, all disabled
 * at first. A triggered tool action emits locate_triggered with the id from its row. The row order
 * of TOOLS ties the ids of get_tools() to m_tool_actions.
 */
#include <lumtor/lmtq_locate_menu.h>

#include <QAction>

namespace
{

struct TOOL
{
  LMT_CLSID m_tool;
  const char* m_text;
};

const TOOL TOOLS[] = {
    {LMT_CLSID_HIERARCHY_BROWSER, "Locate in &Hierarchy Browser"},
    {LMT_CLSID_NETLIST_VIEWER, "Locate in &Netlist Viewer"},
    {LMT_CLSID_FLOORPLAN_VIEWER, "Locate in &Floorplan Viewer"},
};

}  // namespace

LMTQ_LOCATE_MENU::LMTQ_LOCATE_MENU(QWidget* parent) : QMenu(tr("&Locate"), parent)
{
  menuAction()->setObjectName(QStringLiteral("LMTQ_LOCATE_MENU"));
  m_design_file = addAction(tr("Locate in &Design File"));
  m_design_file->setObjectName(QStringLiteral("LMTQ_LOCATE_IN_DESIGN_FILE_ACTION"));
  m_design_file->setEnabled(false);
  for (const TOOL& tool : TOOLS)
  {
    QAction* action = addAction(tr(tool.m_text));
    action->setEnabled(false);
    const LMT_CLSID id = tool.m_tool;
    connect(action, &QAction::triggered, this, [this, id] { Q_EMIT locate_triggered(id); });
    m_tool_actions.append(action);
  }
}

LMTQ_LOCATE_MENU::~LMTQ_LOCATE_MENU() = default;

const QList<LMT_CLSID>& LMTQ_LOCATE_MENU::get_tools()
{
  static const QList<LMT_CLSID> tools = []
  {
    QList<LMT_CLSID> out;
    for (const TOOL& tool : TOOLS)
      out.append(tool.m_tool);
    return out;
  }();
  return tools;
}

QAction* LMTQ_LOCATE_MENU::get_tool_action(LMT_CLSID tool) const
{
  // An index in get_tools() is also valid in m_tool_actions because both are filled in TOOLS
  // order; an id outside the table gives -1 and so null.
  const int index = get_tools().indexOf(tool);
  return index >= 0 ? m_tool_actions[index] : nullptr;
}
