// What the exporter writes of a data log, and the writers of its formats.
#pragma once

#include <nebrix/nbx_data_log_exporter.h>

#include <cstdint>
#include <string>
#include <vector>

class KRN_DATA_LOG;
class NBX_EXPORT_OUTPUT;

// Sample times of long logs at long periods pass 64 bits.
__extension__ typedef __int128 NBX_INT128;

// One captured bit as a column reads it.
struct NBX_EXPORT_BIT
{
  // The log bit's packed samples (sample s at bit s % 64 of word s / 64);
  // null when the bit is not connected (or not in the log): it reads as z.
  const uint64_t* m_words = nullptr;
  uint64_t m_invert = 0;  // all ones for an inverted node
  std::string m_name;     // the node's name
};

// A node, or a bus of its member nodes, as one column of the tables.
struct NBX_EXPORT_COLUMN
{
  std::string m_name;  // the node's or bus's name as the node list holds it
  bool m_is_bus = false;
  std::vector<NBX_EXPORT_BIT> m_bits;  // most significant first
};

struct NBX_DATA_LOG_EXPORTER::COLUMNS
{
  std::vector<NBX_EXPORT_COLUMN> m_columns;
  const uint64_t* m_valid = nullptr;  // the log's validity words
  int m_depth = 0;
  int m_trigger = 0;  // the trigger sample; the tables count samples from it
  std::string m_clock_name;
  std::string m_top;  // the design's top entity: the dump's outermost scope
};

// Tells the progress callback how far the writer got, every few thousand
// samples; false once it asked to stop.
class NBX_EXPORT_PROGRESS
{
public:
  NBX_EXPORT_PROGRESS(const NBX_DATA_LOG_EXPORTER::PROGRESS& progress, int64_t total)
      : m_progress(progress), m_total(total)
  {
  }
  // Called at the start of each block of 64 samples.
  bool at(int64_t done)
  {
    if (!m_progress || done < m_next)
      return true;
    m_next = done + STEP;
    return m_progress(done, m_total);
  }
  bool done() { return !m_progress || m_progress(m_total, m_total); }

private:
  static constexpr int64_t STEP = 4096;
  const NBX_DATA_LOG_EXPORTER::PROGRESS& m_progress;
  int64_t m_total;
  int64_t m_next = 0;
};

// The two text tables: comma separated values (csv true) or the
// whitespace-aligned table file. False when the output failed or the
// progress callback stopped the export.
bool nbx_write_table(const NBX_DATA_LOG_EXPORTER::COLUMNS& columns, bool csv, int64_t interval, NBX_EXPORT_OUTPUT* out,
                     NBX_EXPORT_PROGRESS* progress);
// The value change dump.
bool nbx_write_vcd(const NBX_DATA_LOG_EXPORTER::COLUMNS& columns, bool split_buses, int64_t interval,
                   NBX_EXPORT_OUTPUT* out, NBX_EXPORT_PROGRESS* progress);

// Decimal text of a signed 128-bit number into `to` (at least 41 bytes);
// returns its length.
int nbx_format_decimal(NBX_INT128 value, char* to);
