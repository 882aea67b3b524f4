/*
 * Turns the node list of a log into columns and passes them to the writer of the chosen format.
 * The columns hold pointers obtained from the log rather than copies of the samples, so the log
 * must outlive them. A failed create_vector_database leaves no columns, and export_file refuses to
 * run without them. After an export the columns stay, so the same log can be written again under
 * another name.
 */
#include <nebrix/nbx_data_log_exporter.h>

#include "nbx_export_columns.h"
#include "nbx_export_output.h"

#include <kernov/krn_data.h>

#include <algorithm>

namespace
{

// The bit of a node as the log holds it; a node outside the log or not
// connected reads as z.
NBX_EXPORT_BIT export_bit(const KRN_DATA_LOG& log, const KRN_WIRE& wire)
{
  NBX_EXPORT_BIT bit;
  bit.m_name = wire.name;
  // The writers XOR this mask with a whole word, which inverts 64 samples at once.
  bit.m_invert = wire.inverted ? ~uint64_t(0) : 0;
  // Only the upper bound is tested here; read_columns has already skipped negative indexes.
  if (wire.data_index < log.get_data_width() && log.get_connection_status(wire.data_index) != 0)
    bit.m_words = log.get_sample_words(wire.data_index);
  return bit;
}

// The columns of the signal set's node list: a standalone node that holds
// data, and a group or bus of the members that hold data.
std::vector<NBX_EXPORT_COLUMN> read_columns(const KRN_DATA_LOG& log, const KRN_DATA_SIGNAL_SET& signal_set)
{
  std::vector<NBX_EXPORT_COLUMN> columns;
  const KRN_ROWS& rows = signal_set.setup().rows;
  for (std::size_t r = 0; r < rows.size(); ++r)
  {
    const KRN_ROW& row = rows[r];
    if (row.group)
    {
      NBX_EXPORT_COLUMN bus;
      bus.m_name = row.group->name;
      bus.m_is_bus = true;
      // The loop looks one row ahead and stops on the last member, so the outer ++r moves to the
      // row after the bus. A group at row 3 with members at 4 to 6 ends with r at 6, and the walk
      // goes on at 7.
      for (; r + 1 < rows.size() && rows[r + 1].member; ++r)
      {
        const KRN_WIRE* wire = signal_set.find_wire(rows[r + 1].wire);
        if (wire && wire->data_index >= 0)
          bus.m_bits.push_back(export_bit(log, *wire));
      }
      // The first member is the most significant bit unless the bus counts
      // from its least significant bit.
      if (row.group->lsb_to_msb)
        std::reverse(bus.m_bits.begin(), bus.m_bits.end());
      if (!bus.m_bits.empty())
        columns.push_back(std::move(bus));
    }
    else if (!row.member)
    {
      const KRN_WIRE* wire = signal_set.find_wire(row.wire);
      if (!wire || wire->data_index < 0)
        continue;
      NBX_EXPORT_COLUMN node;
      node.m_name = wire->name;
      node.m_bits.push_back(export_bit(log, *wire));
      columns.push_back(std::move(node));
    }
  }
  return columns;
}

}  // namespace

NBX_DATA_LOG_EXPORTER::NBX_DATA_LOG_EXPORTER() = default;
NBX_DATA_LOG_EXPORTER::~NBX_DATA_LOG_EXPORTER() = default;

bool NBX_DATA_LOG_EXPORTER::fail(NBX_EXPORT_ERROR error, const std::string& text)
{
  m_error = error;
  m_error_text = text;
  return false;
}

bool NBX_DATA_LOG_EXPORTER::create_vector_database(KRN_DATA_LOG* log, NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT format,
                                                   int64_t clock_interval)
{
  // The old columns go before any check, so a failed call cannot leave an earlier log ready for
  // export.
  m_columns.reset();
  m_log = nullptr;
  if (format != NBX_OUTPUT_FORMAT_TBL && format != NBX_OUTPUT_FORMAT_CSV && format != NBX_OUTPUT_FORMAT_VCD)
    return fail(NBX_EXPORT_BAD_ARGUMENT);
  if (clock_interval < 1)
    return fail(NBX_EXPORT_BAD_ARGUMENT);
  const KRN_DATA_SIGNAL_SET* signal_set = log ? log->get_signal_set() : nullptr;
  if (!signal_set || !log->is_data_available(false) || log->get_data_sample_depth() < 1)
    return fail(NBX_EXPORT_NO_DATA);

  std::unique_ptr<COLUMNS> columns(new COLUMNS);
  columns->m_columns = read_columns(*log, *signal_set);
  if (columns->m_columns.empty())
    return fail(NBX_EXPORT_NO_DATA);
  columns->m_valid = log->get_valid_words().data();
  columns->m_depth = log->get_data_sample_depth();
  // The depth check above keeps the upper bound from being negative, which std::clamp requires.
  // With 1024 samples, a position of 1024 becomes 1023.
  columns->m_trigger = std::clamp(log->get_data_trigger_position(), 0, columns->m_depth - 1);
  columns->m_clock_name = signal_set->get_clock_name();
  columns->m_top = signal_set->setup().top_entity;

  // The members are set only after every check has passed.
  m_log = log;
  m_format = format;
  m_clock_interval = clock_interval;
  m_columns = std::move(columns);
  m_error = NBX_EXPORT_OK;
  m_error_text.clear();
  return true;
}

bool NBX_DATA_LOG_EXPORTER::export_file(const char* path)
{
  if (!m_columns)
    return fail(NBX_EXPORT_NOT_PREPARED);
  if (!path || !*path)
    return fail(NBX_EXPORT_CANNOT_WRITE, "no file name");

  NBX_EXPORT_OUTPUT out(path);
  if (!out.open())
    return fail(NBX_EXPORT_CANNOT_WRITE, out.get_error_text());
  NBX_EXPORT_PROGRESS progress(m_progress, m_columns->m_depth);
  const bool written =
      m_format == NBX_OUTPUT_FORMAT_VCD
          ? nbx_write_vcd(*m_columns, m_split_buses, m_clock_interval, &out, &progress)
          : nbx_write_table(*m_columns, m_format == NBX_OUTPUT_FORMAT_CSV, m_clock_interval, &out, &progress);
  // A writer's false can mean a stopped export or a failed output, and is_failed tells them apart.
  // A failed output goes on to commit, which drops the temporary file and returns false, so the
  // system's reason is reported.
  if (!written && !out.is_failed())
  {
    out.cancel();
    return fail(NBX_EXPORT_CANCELLED);
  }
  if (!out.commit())
    return fail(NBX_EXPORT_CANNOT_WRITE, out.get_error_text());
  m_error = NBX_EXPORT_OK;
  m_error_text.clear();
  return true;
}
