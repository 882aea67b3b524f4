// The dialogs of the editor that the document manager runs itself (the
// plug-in hierarchy choice and the plug-in option settings). The widget
// layer installs their implementation when the library is loaded; tests
// install scripted ones. Without one installed, a choice counts as
// cancelled.
#pragma once

#include "core/wexa_tx_manager.h"

#include <QList>

class QString;
class QStringList;

class WEXA_TX_DIALOGS
{
public:
  virtual ~WEXA_TX_DIALOGS() = default;

  // WEXA_PLUGIN_HIERARCHY_DLG: the user picks one of the items. True when
  // accepted, with the chosen item in *result; *result is left alone
  // otherwise.
  virtual bool choose_plugin_hierarchy(const QStringList& items, QString* result) = 0;
  // WEXA_PLUGIN_OPTION_DLG over the tables: its OK writes the settings into
  // the records and hands them over with set_plugin_user_options.
  virtual void edit_plugin_user_options(WEXA_TX_MANAGER* manager,
                                        QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>* records) = 0;

protected:
  WEXA_TX_DIALOGS() = default;
  WEXA_TX_DIALOGS(const WEXA_TX_DIALOGS&) = default;
  WEXA_TX_DIALOGS& operator=(const WEXA_TX_DIALOGS&) = default;
};

// Installs the dialogs (not owned; they must outlive their installation)
// and returns the previous ones; null removes them. Removed with the
// process state. Tests install scripted dialogs here.
WEXA_TX_DIALOGS* wexa_set_tx_dialogs(WEXA_TX_DIALOGS* dialogs);
// The dialogs installed, else the default ones.
WEXA_TX_DIALOGS* wexa_get_tx_dialogs();
// The editor's own dialogs, which the widget layer sets when the library is
// loaded; kept across process-state resets.
void wexa_set_default_tx_dialogs(WEXA_TX_DIALOGS* dialogs);
