/*
 * Runs the plugin dialogs modally for the document manager, through one static object that
 * registers itself as the default and withdraws at its end.
 */
#include "dialogs/wexa_dialogs.h"

#include "dialogs/wexa_plugin_hierarchy_dlg.h"
#include "dialogs/wexa_plugin_option_dlg.h"

#include <QStringList>

namespace
{

// Made the default when the library is loaded.
struct DEFAULT_DIALOGS
{
  // The member is built before this body runs and destroyed after the destructor's body, so the
  // registered pointer never refers to a dead object.
  DEFAULT_DIALOGS() { wexa_set_default_tx_dialogs(&m_dialogs); }
  ~DEFAULT_DIALOGS() { wexa_set_default_tx_dialogs(nullptr); }
  WEXA_DIALOGS m_dialogs;
};
const DEFAULT_DIALOGS default_dialogs;

}  // namespace

bool WEXA_DIALOGS::choose_plugin_hierarchy(const QStringList& items, QString* result)
{
  WEXA_PLUGIN_HIERARCHY_DLG dialog(items, result);
  return dialog.exec() == QDialog::Accepted;
}

void WEXA_DIALOGS::edit_plugin_user_options(WEXA_TX_MANAGER* manager,
                                            QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>* records)
{
  WEXA_PLUGIN_OPTION_DLG dialog(manager, records);
  dialog.exec();
}
