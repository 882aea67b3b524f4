// The settings of a text export of a data log, and the export itself, for
// the Export dialog and for other components of the suite:
//
//     WEXA_WAVEFORM_EXPORT_DATA data;
//     data.set_filename(path);        // the system's bytes for the name
//     data.set_type(NBX_OUTPUT_FORMAT_VCD);
//     data.set_clock_interval(10000); // picoseconds, at least 1
//     data.set_time_unit(BIG_TIME::TIME_UNIT_NS);  // kept, read by no export
//     bool ok = data.create_vector_database(log);
//
// The files are described in docs/data-export.md.
#pragma once

#include <wexa_export.h>

#include <nebrix/nbx_big_time.h>
#include <nebrix/nbx_data_log_exporter.h>

#include <cstdint>
#include <string>

class KRN_DATA_LOG;
struct KRN_WIRE;

class WEXA_EXPORT WEXA_WAVEFORM_EXPORT_DATA
{
public:
  WEXA_WAVEFORM_EXPORT_DATA();
  ~WEXA_WAVEFORM_EXPORT_DATA();

  // False and no change for a null name; the name is kept exactly as given.
  bool set_filename(const char* name);
  std::string get_filename() const { return m_filename; }
  bool set_type(NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT type);
  NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT get_type() const { return m_type; }
  // The sample clock's period in picoseconds; below 1 stores 0 and gives false.
  bool set_clock_interval(int64_t interval);
  int64_t get_clock_interval() const { return m_clock_interval; }
  bool set_time_unit(BIG_TIME::TIME_UNIT unit);
  BIG_TIME::TIME_UNIT get_time_unit() const { return m_time_unit; }
  // Each bit of a bus as a 1-bit variable of a value change dump (off at construction).
  void set_split_buses(bool split) { m_split_buses = split; }
  bool is_split_buses() const { return m_split_buses; }
  // Hears how far an export got; returning false cancels it.
  void set_progress(NBX_DATA_LOG_EXPORTER::PROGRESS progress) { m_progress = std::move(progress); }

  // The data wire at a data bit of the log's signal set; null for a bit
  // outside it (or a log without a signal set).
  const KRN_WIRE* get_full_data_signal_by_index(KRN_DATA_LOG* log, int index) const;

  // Writes the file; false for a null log and when the export failed.
  bool create_vector_database(KRN_DATA_LOG* log);
  // Why the last create_vector_database failed (NBX_EXPORT_OK when it did
  // not), and the system's reason for a file that could not be written.
  NBX_EXPORT_ERROR get_error() const { return m_error; }
  const std::string& get_error_text() const { return m_error_text; }

  std::string m_filename;
  NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT m_type = NBX_OUTPUT_FORMAT_TBL;
  int64_t m_clock_interval = 0;
  BIG_TIME::TIME_UNIT m_time_unit = BIG_TIME::TIME_UNIT_NS;

private:
  bool m_split_buses = false;
  NBX_DATA_LOG_EXPORTER::PROGRESS m_progress;
  NBX_EXPORT_ERROR m_error = NBX_EXPORT_OK;
  std::string m_error_text;
};
