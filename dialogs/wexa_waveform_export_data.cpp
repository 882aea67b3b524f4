/*
 * Collects the settings of a data log export and runs it through an exporter object that lives for
 * one call. The setters may come in any order before create_vector_database, whose outcome stays
 * readable until the next call.
 */
#include "dialogs/wexa_waveform_export_data.h"

#include <kernov/krn_data.h>

WEXA_WAVEFORM_EXPORT_DATA::WEXA_WAVEFORM_EXPORT_DATA() = default;
WEXA_WAVEFORM_EXPORT_DATA::~WEXA_WAVEFORM_EXPORT_DATA() = default;

bool WEXA_WAVEFORM_EXPORT_DATA::set_filename(const char* name)
{
  if (!name)
    return false;
  m_filename = name;
  return true;
}

bool WEXA_WAVEFORM_EXPORT_DATA::set_type(NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT type)
{
  m_type = type;
  return true;
}

bool WEXA_WAVEFORM_EXPORT_DATA::set_clock_interval(int64_t interval)
{
  // A refused interval also discards an earlier good one.
  m_clock_interval = interval < 1 ? 0 : interval;
  return interval >= 1;
}

bool WEXA_WAVEFORM_EXPORT_DATA::set_time_unit(BIG_TIME::TIME_UNIT unit)
{
  m_time_unit = unit;
  return true;
}

const KRN_WIRE* WEXA_WAVEFORM_EXPORT_DATA::get_full_data_signal_by_index(KRN_DATA_LOG* log, int index) const
{
  const KRN_DATA_SIGNAL_SET* signal_set = log ? log->get_signal_set() : nullptr;
  if (!signal_set || index < 0 || index >= signal_set->get_data_wire_width())
    return nullptr;
  return signal_set->get_data_wire_at(index);
}

bool WEXA_WAVEFORM_EXPORT_DATA::create_vector_database(KRN_DATA_LOG* log)
{
  // Preset so that a null log reports a reason and no text from an earlier run remains.
  m_error = NBX_EXPORT_NO_DATA;
  m_error_text.clear();
  if (!log)
    return false;
  NBX_DATA_LOG_EXPORTER exporter;
  exporter.set_split_buses(m_split_buses);
  exporter.set_progress(m_progress);
  // No file is written if the first step fails; the error is copied either way, before the
  // exporter goes.
  const bool written =
      exporter.create_vector_database(log, m_type, m_clock_interval) && exporter.export_file(m_filename.c_str());
  m_error = exporter.get_error();
  m_error_text = exporter.get_error_text();
  return written;
}
