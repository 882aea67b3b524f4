// Writes the samples of a data log to a file that other tools read: a table
// of comma separated values, a whitespace-aligned table file, or an IEEE
// 1364 value change dump (the formats are described in docs/data-export.md).
//
//     NBX_DATA_LOG_EXPORTER exporter;
//     if (exporter.create_vector_database(log, NBX_OUTPUT_FORMAT_VCD, 10000))
//       ok = exporter.export_file(path);
//
// create_vector_database reads what to write of the log: one column per row
// of its signal set's node list that holds captured data (a bus or group as
// one column of its members). export_file then streams the samples to the
// file with bounded memory, whatever the log's size: a block of samples is
// turned into text and written before the next one is read. The file is
// written atomically: the text goes to a temporary file beside it, which
// takes the name only once everything was written and flushed to disk, so
// a failed or cancelled export leaves the old file (or none) under the name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KRN_DATA_LOG;

enum NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT : int
{
  NBX_OUTPUT_FORMAT_TBL = 0,
  NBX_OUTPUT_FORMAT_CSV = 1,
  NBX_OUTPUT_FORMAT_VCD = 2,
  // Pictures; the view renders them, the exporter refuses them.
  NBX_OUTPUT_FORMAT_BMP = 3,
  NBX_OUTPUT_FORMAT_JPG = 4
};

// Why the last call of create_vector_database or export_file failed.
enum NBX_EXPORT_ERROR : int
{
  NBX_EXPORT_OK = 0,
  NBX_EXPORT_NO_DATA = 1,       // no log, no data in it, or no captured node to write
  NBX_EXPORT_BAD_ARGUMENT = 2,  // a format that is not text, or a clock interval below 1 ps
  NBX_EXPORT_NOT_PREPARED = 3,  // export_file without a successful create_vector_database
  NBX_EXPORT_CANNOT_WRITE = 4,  // the file could not be created, written or renamed
  NBX_EXPORT_CANCELLED = 5      // the progress callback asked to stop
};

class NBX_DATA_LOG_EXPORTER
{
public:
  // Told how many of the total samples are written; returning false stops
  // the export (nothing is left under the file name).
  typedef std::function<bool(int64_t done, int64_t total)> PROGRESS;

  NBX_DATA_LOG_EXPORTER();
  ~NBX_DATA_LOG_EXPORTER();
  NBX_DATA_LOG_EXPORTER(const NBX_DATA_LOG_EXPORTER&) = delete;
  NBX_DATA_LOG_EXPORTER& operator=(const NBX_DATA_LOG_EXPORTER&) = delete;

  // Takes the columns to write from the log's signal set and keeps the
  // format and the sample clock's period in picoseconds. False (see
  // get_error) for a null log, a log without data or captured nodes, a
  // picture or unknown format, or an interval below 1. The log must stay
  // unchanged until export_file has run.
  bool create_vector_database(KRN_DATA_LOG* log, NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT format, int64_t clock_interval);

  // In a value change dump, each bit of a bus as a 1-bit variable named
  // after its node, in place of one vector per bus (for tools that read
  // only 1-bit variables). The text tables always write a bus as one
  // hexadecimal column. Off at construction.
  void set_split_buses(bool split) { m_split_buses = split; }
  bool is_split_buses() const { return m_split_buses; }

  // Called every few thousand samples while export_file writes.
  void set_progress(PROGRESS progress) { m_progress = std::move(progress); }

  // Writes the file; path is the system's bytes for the name (as
  // QFile::encodeName gives them), used exactly as given. True when the
  // whole file was written and took the name.
  bool export_file(const char* path);

  NBX_EXPORT_ERROR get_error() const { return m_error; }
  // The reason of a write failure as the system gives it; empty otherwise.
  const std::string& get_error_text() const { return m_error_text; }

  struct COLUMNS;

private:
  bool fail(NBX_EXPORT_ERROR error, const std::string& text = std::string());

  KRN_DATA_LOG* m_log = nullptr;
  NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT m_format = NBX_OUTPUT_FORMAT_TBL;
  int64_t m_clock_interval = 0;
  bool m_split_buses = false;
  PROGRESS m_progress;
  std::unique_ptr<COLUMNS> m_columns;
  NBX_EXPORT_ERROR m_error = NBX_EXPORT_OK;
  std::string m_error_text;
};
