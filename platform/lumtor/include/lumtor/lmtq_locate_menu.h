// The host's Locate submenu, which a window adds to its context menus to
// show the selected design objects elsewhere: first "Locate in Design
// File", then one entry per tool of the suite that can locate design objects.
// The window enables the design-file entry itself and asks the host which
// tool entries to enable (hrv_enable_locate_menu_actions, harvek).
#pragma once

#include <lumtor/lmt_clsid.h>

#include <QList>
#include <QMenu>

class QAction;

class LMTQ_LOCATE_MENU : public QMenu
{
  Q_OBJECT

public:
  explicit LMTQ_LOCATE_MENU(QWidget* parent);
  ~LMTQ_LOCATE_MENU() override;

  // "Locate in Design File"; its triggered() is the window's to connect.
  QAction* get_design_file_action() const { return m_design_file; }
  // The tools of the entries after it, in menu order.
  static const QList<LMT_CLSID>& get_tools();
  // The entry of a tool; null for a tool the menu does not offer.
  QAction* get_tool_action(LMT_CLSID tool) const;

Q_SIGNALS:
  // A tool entry was chosen.
  void locate_triggered(LMT_CLSID tool);

private:
  QAction* m_design_file = nullptr;
  QList<QAction*> m_tool_actions;  // in the order of get_tools()
};
