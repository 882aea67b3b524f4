#include "nebrix/nbx_compatibility.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <quolsa/qls_compiled_design.h>
#include <tirvol/trv_manager.h>

#include <QString>

namespace
{

// The normal trigger a power-up trigger belongs to (itself for a normal one).
const KRN_DATA_TRIGGER* normal_trigger(const KRN_DATA_TRIGGER* trigger)
{
  if (!trigger || !trigger->is_power_up_trigger())
    return trigger;
  const KRN_DATA_SIGNAL_SET* set = trigger->get_signal_set();
  for (int t = 0; set && t < set->get_num_triggers(); ++t)
    if (set->get_trigger_at(t)->get_power_up_trigger() == trigger)
      return set->get_trigger_at(t);
  return trigger;
}

const KRN_DATA_INSTANCE* instance_of(const KRN_DATA_TRIGGER* trigger)
{
  const KRN_DATA_SIGNAL_SET* set = trigger ? trigger->get_signal_set() : nullptr;
  return set ? set->get_instance() : nullptr;
}

// Whether the compiled design holds the trigger's instance with this checksum.
bool compiled_with(const KRN_DATA_TRIGGER* trigger, uint32_t crc)
{
  if (!TRV_MANAGER::get_instance()->is_project_open())
    return true;
  const KRN_DATA_INSTANCE* instance = instance_of(trigger);
  QLS_COMPILED_DESIGN design;
  if (!instance || !qls_read_compiled_design(&design, nullptr))
    return false;
  const uint32_t key = qls_instance_key(instance->info(), instance->get_current_version());
  for (const QLS_IMAGE_ENTRY& entry : design.m_instances)
    if (entry.m_key == key)
      return entry.m_crc == crc;
  return false;
}

}  // namespace

bool nbx_tvk_check_compatibility(const KRN_DATA_LOG* log, bool)
{
  const KRN_DATA_TRIGGER* trigger = normal_trigger(log ? log->get_trigger() : nullptr);
  return trigger && compiled_with(trigger, krn_trigger_crc(trigger->setup()));
}

bool nbx_tvk_check_compatibility(const KRN_DATA_TRIGGER* stored, bool)
{
  const KRN_DATA_TRIGGER* trigger = normal_trigger(stored);
  return trigger && compiled_with(trigger, trigger->get_crc_value(0));
}

bool nbx_record_compiled_design(const KRN_DATA_SESSION* session, QString* error)
{
  QLS_COMPILED_DESIGN design;
  if (!TRV_MANAGER::get_instance()->is_project_open() || !session || !qls_read_compiled_design(&design, error))
  {
    if (error && error->isEmpty())
      *error = QStringLiteral("no project is open");
    return false;
  }
  design.m_instances.clear();
  for (int i = 0; i < session->get_num_instances(); ++i)
  {
    const KRN_DATA_INSTANCE* instance = session->get_instance_at(i);
    const KRN_DATA_TRIGGER* trigger = instance->get_active_trigger();
    design.m_instances.push_back(
        {qls_instance_key(instance->info(), instance->get_current_version()), trigger ? trigger->get_crc_value(0) : 0});
  }
  return qls_write_compiled_design(design, error);
}
