// The instance manager pane's resource columns: logic elements, memory bits
// and the memory blocks of the three sizes each instance takes, the blocks
// counted against what the device has.
#include "panes/wexa_instance_widget.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"

#include <kernov/krn_tx.h>
#include <nebrix/nbx_ram_usage_gui.h>
#include <tirvol/trv_manager.h>
#include <wolmar/dev_family.h>

#include <QItemSelectionModel>
#include <QStringList>
#include <QTreeView>

#include <array>
#include <memory>

namespace
{

// Memory kinds of an instance, as the data library keeps them.
enum INSTANCE_RAM_TYPE : int
{
  // Medium comes before small here, unlike the small, medium, large order of the block arrays, so
  // one of these values must not be used to index them.
  RAM_AUTO = 0,
  RAM_MEDIUM = 1,
  RAM_SMALL = 2,
  RAM_LARGE = 3
};

struct ROW_FIGURES
{
  int m_entry = 0;
  int m_ram_type = RAM_AUTO;
  unsigned m_width = 1;
  unsigned m_depth = 0;
  std::array<int, 3> m_blocks{};  // small, medium, large; -1 when it does not fit
  std::array<QString, 3> m_texts;
};

// The total already includes this row and the rows counted before it. With 8 of 10 blocks taken, a
// row of 3 brings it to 11 and reads as not fitting, although 3 alone is below 10.
QString blocks_text(int count, long long total, int device)
{
  return total > device ? QObject::tr("Can't fit %1 blocks").arg(count) : QObject::tr("%1 blocks").arg(count);
}

}  // namespace

// Counts in two passes: rows with a fixed memory kind first, then rows whose kind the estimator
// chooses, whatever their order in the list. Both add to the same running totals, so the second
// group is measured against what the first has left.
void WEXA_INSTANCE_WIDGET::refresh_resource_columns()
{
  // Project and family.
  TRV_MANAGER* trv_mgr = TRV_MANAGER::get_instance();
  if (!trv_mgr)
    WEXA_INTERNAL_ERROR("trv_mgr != NULL");
  bool project_open = false;
  bool memory_kinds = true;
  DEV_FAMILY_ENUM family = DEV_FAMILY_NONE;
  if (trv_mgr->is_project_open())
  {
    project_open = true;
    TRV_REVISION_MANAGER* revision = trv_mgr->get_revision_manager();
    // A read lock is taken only when none is held yet, and locked_here remembers that, so a lock
    // held from outside is not released below. If the lock cannot be had, the family stays
    // DEV_FAMILY_NONE and memory kinds stay selectable.
    const bool locked_here = !revision->has_read_lock() && !revision->has_write_lock() && revision->read_lock();
    QString name;
    if ((revision->has_read_lock() || revision->has_write_lock()) &&
        revision->get_global_value(TRV_VAR_DEVICE_FAMILY, &name))
    {
      family = DEV_FAMILY_MANAGER::get_family_enum(name);
      // A known family without a choice of memory block type takes the
      // medium blocks.
      memory_kinds = family == DEV_FAMILY_NONE || DEV_FAMILY_MANAGER::has_trait(family, DEV_TRAIT_MEMORY_TYPE_CHOICE);
    }
    if (locked_here)
      revision->read_unlock();
  }

  // The estimator, and the blocks the rest of the design takes.
  const auto estimator = std::make_unique<NBX_RAM_USAGE_GUI>();
  const bool estimator_ready = estimator->init_usage();
  std::array<long long, 3> totals{};
  std::array<int, 3> device{};
  for (int k = 0; k < 3; ++k)
  {
    totals[k] = estimator->get_used_blocks(k);
    device[k] = estimator->get_total_blocks(k);
  }
  long long le_total = 0, bits_total = 0;
  // Set only in the first pass, when a buffer does not fit its kind; the three block headers then
  // read NA. A row that fails in the second pass leaves the headers' totals standing.
  bool estimate_failed = false;

  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  const bool has_document = !m_tx_manager->is_empty();
  std::vector<ROW_FIGURES> rows(static_cast<size_t>(m_model.rowCount()));
  QStringList le_texts, bit_texts;
  for (int r = 0; r < m_model.rowCount(); ++r)
  {
    ROW_FIGURES& row = rows[static_cast<size_t>(r)];
    row.m_entry = m_model.item(r, 0)->data(ENTRY_ROLE).toInt();
    const unsigned les = session ? session->get_instance_estimated_lcell_count_at(row.m_entry, family) : 0;
    const unsigned bits = session ? session->get_instance_ram_bits_usage_at(row.m_entry) : 0;
    le_total += les;
    bits_total += bits;
    le_texts << tr("%1 cells").arg(les);
    bit_texts << tr("%1 bits").arg(bits);

    int depth = 0;
    if (has_document)
    {
      if (!session->get_signal_set_at(row.m_entry))
        WEXA_INTERNAL_ERROR("return_value");
      depth = session->get_signal_set_at(row.m_entry)->get_sample_depth();
    }
    row.m_depth = static_cast<unsigned>(depth < 0 ? 0 : depth);
    // The width follows from the bits: 4096 bits at depth 1024 give 4. At depth 0 it is 1, which
    // avoids a division by zero.
    row.m_width = row.m_depth >= 1 ? bits / row.m_depth : 1;
    row.m_ram_type = session ? session->get_instance_ram_type_at(row.m_entry) : RAM_AUTO;

    auto estimate = [&](NBX_RAM_TYPE kind) { return estimator->num_mem_blocks_used(row.m_width, row.m_depth, kind); };
    // Without a choice of kinds a row counts as medium blocks even if it stores another kind, and
    // the second pass skips it. Otherwise a RAM_AUTO row matches no branch, adds 0 here and gets
    // its texts later.
    if (!memory_kinds)
      row.m_blocks[NBX_RAM_MEDIUM] = estimate(NBX_RAM_MEDIUM);
    else if (row.m_ram_type == RAM_MEDIUM)
      row.m_blocks[NBX_RAM_MEDIUM] = estimate(NBX_RAM_MEDIUM);
    else if (row.m_ram_type == RAM_SMALL)
      row.m_blocks[NBX_RAM_SMALL] = estimate(NBX_RAM_SMALL);
    else if (row.m_ram_type == RAM_LARGE)
      row.m_blocks[NBX_RAM_LARGE] = estimate(NBX_RAM_LARGE);

    if (row.m_blocks[0] < 0 || row.m_blocks[1] < 0 || row.m_blocks[2] < 0)
    {
      // A buffer that fits nowhere takes no blocks, and the totals are no
      // longer known.
      estimate_failed = true;
      row.m_texts.fill(tr("NA"));
      continue;
    }
    for (int k = 0; k < 3; ++k)
    {
      totals[k] += row.m_blocks[k];
      row.m_texts[k] = blocks_text(row.m_blocks[k], totals[k], device[k]);
    }
  }

  // Instances whose memory kind the estimator chooses, in slices as narrow
  // as it takes to fit.
  for (ROW_FIGURES& row : rows)
  {
    if (!memory_kinds || row.m_ram_type != RAM_AUTO)
      continue;
    std::array<int, 3> counts{};
    bool fits = true;
    // Cuts the width into slices until nothing remains. If only slices up to 2 fit, a width of 5
    // goes as 2, then 1 (3 halves to 1), then 2.
    for (unsigned remaining = row.m_width; remaining > 0 && fits;)
    {
      NBX_RAM_TYPE kind = NBX_RAM_AUTO;
      unsigned chunk = remaining;
      int n = estimator->num_mem_blocks_used(chunk, row.m_depth, kind);
      // Halving ends at 0 when even a slice 1 wide has no place; n is then still -1 and the whole
      // row counts as not fitting.
      while (n == -1 && chunk >= 1)
      {
        chunk /= 2;
        n = chunk >= 1 ? estimator->num_mem_blocks_used(chunk, row.m_depth, kind) : -1;
      }
      if (n == -1 || chunk == 0)
      {
        fits = false;
        break;
      }
      // The kind went in as NBX_RAM_AUTO and is read here as the size chosen for this slice, so
      // one row may spread over several sizes.
      if (kind >= NBX_RAM_SMALL && kind <= NBX_RAM_LARGE)
        counts[kind] += n;
      remaining -= chunk;
    }
    if (!fits)
    {
      row.m_texts.fill(project_open && estimator_ready ? tr("Can't fit") : tr("NA"));
      continue;
    }
    // The device's blocks are counted for these instances as for the others.
    for (int k = 0; k < 3; ++k)
    {
      totals[k] += counts[k];
      row.m_texts[k] = blocks_text(counts[k], totals[k], device[k]);
    }
  }

  // Headers.
  QStringList labels{tr("Instance"), tr("Status"), tr("LEs: %1").arg(le_total), tr("Memory: %1").arg(bits_total)};
  const char* const kinds[3] = {"Small", "Medium", "Large"};
  // One size without a limit is enough to drop the device figure from all three headers.
  const bool unlimited = device[0] == NBX_RAM_USAGE_GUI::NO_LIMIT || device[1] == NBX_RAM_USAGE_GUI::NO_LIMIT ||
                         device[2] == NBX_RAM_USAGE_GUI::NO_LIMIT;
  for (int k = 0; k < 3; ++k)
  {
    const QString kind = tr(kinds[k]);
    if (!project_open || estimate_failed)
      labels << tr("%1: NA").arg(kind);
    else if (unlimited)
      labels << tr("%1: %2").arg(kind).arg(totals[k]);
    else
      labels << tr("%1: %2/%3").arg(kind).arg(totals[k]).arg(device[k]);
  }
  m_model.setHorizontalHeaderLabels(labels);

  // Cells, keeping the selection.
  QItemSelectionModel* selection = m_tree_view->selectionModel();
  const QItemSelection selected = selection->selection();
  // Setting a cell's text makes the model emit itemChanged, which would reach on_item_changed like
  // an edit by the user. The earlier connection state is put back, not switched on, since it may
  // have been off already.
  const bool connected = m_item_changed_connected;
  connect_item_changed(false);
  for (int r = 0; r < m_model.rowCount(); ++r)
  {
    const ROW_FIGURES& row = rows[static_cast<size_t>(r)];
    m_model.item(r, COLUMN_LE)->setText(le_texts.at(r));
    m_model.item(r, COLUMN_MEMORY)->setText(bit_texts.at(r));
    for (int k = 0; k < 3; ++k)
      m_model.item(r, COLUMN_SMALL + k)->setText(row.m_texts[static_cast<size_t>(k)]);
  }
  connect_item_changed(connected);
  selection->select(selected, QItemSelectionModel::Select | QItemSelectionModel::Current);
}
