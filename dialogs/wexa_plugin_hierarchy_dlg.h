// The list from which the user picks the design hierarchy (a block that a
// plug-in serves) whose nodes the Add Nodes with Plug-In command adds.
#pragma once

#include <lumtor/lmtq_dialog.h>

class QListWidget;
class QPushButton;
class QString;
class QStringList;

class WEXA_PLUGIN_HIERARCHY_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // The items in their order; an accepted run leaves the chosen one in
  // *result, a rejected one leaves *result as it was.
  WEXA_PLUGIN_HIERARCHY_DLG(const QStringList& items, QString* result);
  ~WEXA_PLUGIN_HIERARCHY_DLG() override;

  QListWidget* get_list() const { return m_list; }
  QPushButton* get_ok_button() const { return m_ok_button; }

public Q_SLOTS:
  void on_selection_changed();

private:
  QListWidget* m_list;
  QPushButton* m_ok_button;
  QString* m_result;
  QString m_choice;
};
