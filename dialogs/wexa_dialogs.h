// The editor's dialogs that the document manager runs itself, as the
// manager asks for them (WEXA_TX_DIALOGS). One instance is the default from
// the time the library is loaded.
#pragma once

#include "core/wexa_tx_dialogs.h"

class WEXA_DIALOGS : public WEXA_TX_DIALOGS
{
public:
  bool choose_plugin_hierarchy(const QStringList& items, QString* result) override;
  void edit_plugin_user_options(WEXA_TX_MANAGER* manager,
                                QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*>* records) override;
};
