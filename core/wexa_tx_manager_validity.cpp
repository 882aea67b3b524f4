// The document manager: node validity and the node counts that the panes and
// the IP-core wizard read and write.
#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>

namespace
{

bool fill(QString* out, const QString& text)
{
  if (out)
    *out = text;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- node counts

int WEXA_TX_MANAGER::get_data_nodes_allocated(int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  return signal_set ? signal_set->get_data_nodes_allocated() : 0;
}

int WEXA_TX_MANAGER::get_trigger_nodes_allocated(int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  return signal_set ? signal_set->get_trigger_nodes_allocated() : 0;
}

int WEXA_TX_MANAGER::get_plenwick_data_nodes_allocated(int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  return signal_set ? signal_set->get_plenwick_data_nodes_allocated() : 0;
}

int WEXA_TX_MANAGER::get_plenwick_trigger_nodes_allocated(int instance) const
{
  KRN_TX_SIGNAL_SET* signal_set = signal_set_of(instance);
  return signal_set ? signal_set->get_plenwick_trigger_nodes_allocated() : 0;
}

int WEXA_TX_MANAGER::get_data_nodes_used(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_used_data_nodes() : 0;
}

int WEXA_TX_MANAGER::get_trigger_nodes_used(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_used_trigger_nodes() : 0;
}

int WEXA_TX_MANAGER::get_storage_qualifier_nodes_used(int instance) const
{
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  return trigger ? trigger->get_used_storage_qualifier_nodes() : 0;
}

bool WEXA_TX_MANAGER::get_data_nodes_allocated(QString* out) const
{
  return fill(out, QString::number(get_data_nodes_allocated(-1)));
}

bool WEXA_TX_MANAGER::get_trigger_nodes_allocated(QString* out) const
{
  return fill(out, QString::number(get_trigger_nodes_allocated(-1)));
}

bool WEXA_TX_MANAGER::get_plenwick_data_nodes_allocated(QString* out) const
{
  return fill(out, QString::number(get_plenwick_data_nodes_allocated(-1)));
}

bool WEXA_TX_MANAGER::get_plenwick_trigger_nodes_allocated(QString* out) const
{
  return fill(out, QString::number(get_plenwick_trigger_nodes_allocated(-1)));
}

bool WEXA_TX_MANAGER::get_data_nodes_used(QString* out) const
{
  const int count = get_data_nodes_used(-1);
  fill(out, QString::number(count));
  return count != 0;
}

bool WEXA_TX_MANAGER::get_trigger_nodes_used(QString* out) const
{
  const int count = get_trigger_nodes_used(-1);
  fill(out, QString::number(count));
  return count != 0;
}

bool WEXA_TX_MANAGER::get_storage_qualifier_nodes_used(QString* out) const
{
  const int count = get_storage_qualifier_nodes_used(-1);
  fill(out, QString::number(count));
  return count != 0;
}
