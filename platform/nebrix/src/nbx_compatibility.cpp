/*
 * Tells whether a trigger's checksum still equals the one recorded for its instance in the
 * project's compiled design, and writes those records. Both checks first swap a power-up trigger
 * for its normal one, then let compiled_with look up the instance by key. A log's trigger has its
 * checksum computed from its setup, while a stored trigger uses get_crc_value(0), the value
 * nbx_record_compiled_design also records. With no project open, either check passes once a
 * trigger is found.
 */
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
  // No trigger in the set claims this one, so its own checksum is the one compared.
  return trigger;
}

const KRN_DATA_INSTANCE* instance_of(const KRN_DATA_TRIGGER* trigger)
{
  const KRN_DATA_SIGNAL_SET* set = trigger ? trigger->get_signal_set() : nullptr;
  return set ? set->get_instance() : nullptr;
}

QString hex8(uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); }

// Whether the compiled design holds the trigger's instance with this
// checksum; the reason when it does not.
bool compiled_with(const KRN_DATA_TRIGGER* trigger, uint32_t crc, QString* reason)
{
  TRV_MANAGER* project = TRV_MANAGER::get_instance();
  // There is no compiled design to disagree with, so the trigger counts as compatible and reason
  // is left as it was.
  if (!project->is_project_open())
    return true;
  const KRN_DATA_INSTANCE* instance = instance_of(trigger);
  QLS_COMPILED_DESIGN design;
  QString error;
  // The design is read only when there is an instance, so error has text only in that case; the
  // message below is chosen the same way.
  if (!instance || !qls_read_compiled_design(&design, &error))
  {
    if (reason)
      *reason = instance ? QStringLiteral("the compiled design cannot be read: %1").arg(error)
                         : QStringLiteral("the trigger belongs to no instance");
    return false;
  }
  // nbx_record_compiled_design must build its keys from the same two values, or no entry will
  // match here.
  const uint32_t key = qls_instance_key(instance->info(), instance->get_current_version());
  const QString name = QString::fromUtf8(instance->get_name());
  for (const QLS_IMAGE_ENTRY& entry : design.m_instances)
  {
    if (entry.m_key != key)
      continue;
    if (entry.m_crc == crc)
      return true;
    if (reason)
      *reason = QStringLiteral("instance \"%1\" was compiled with the trigger checksum %2, and its trigger now has "
                               "the checksum %3: the setup has changed since the design was compiled")
                    .arg(name, hex8(entry.m_crc), hex8(crc));
    // The first entry with the key decides; a later one with the same key is not looked at.
    return false;
  }
  if (reason)
    *reason = QStringLiteral("instance \"%1\" is not in the compiled design: the [compiled] section of %2 has no "
                             "line for its identification key %3")
                  .arg(name, project->get_project_file(), hex8(key));
  return false;
}

}  // namespace

bool nbx_tvk_check_compatibility(const KRN_DATA_LOG* log, bool is_log)
{
  return nbx_tvk_check_compatibility(log, is_log, nullptr);
}

bool nbx_tvk_check_compatibility(const KRN_DATA_LOG* log, bool, QString* reason)
{
  if (reason)
    reason->clear();
  const KRN_DATA_TRIGGER* trigger = normal_trigger(log ? log->get_trigger() : nullptr);
  if (!trigger)
  {
    if (reason)
      *reason = QStringLiteral("the data log belongs to no trigger");
    return false;
  }
  return compiled_with(trigger, krn_trigger_crc(trigger->setup()), reason);
}

bool nbx_tvk_check_compatibility(const KRN_DATA_TRIGGER* stored, bool)
{
  const KRN_DATA_TRIGGER* trigger = normal_trigger(stored);
  return trigger && compiled_with(trigger, trigger->get_crc_value(0), nullptr);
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
  // Only the instance list is replaced; the other fields, such as the used block counts, go back
  // as they were read.
  design.m_instances.clear();
  for (int i = 0; i < session->get_num_instances(); ++i)
  {
    const KRN_DATA_INSTANCE* instance = session->get_instance_at(i);
    const KRN_DATA_TRIGGER* trigger = instance->get_active_trigger();
    // An instance without an active trigger still gets an entry, with checksum 0.
    design.m_instances.push_back(
        {qls_instance_key(instance->info(), instance->get_current_version()), trigger ? trigger->get_crc_value(0) : 0});
  }
  return qls_write_compiled_design(design, error);
}
