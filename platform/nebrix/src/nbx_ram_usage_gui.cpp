/*
 * Estimates how many memory blocks a buffer takes, and reports the device's block totals and the
 * design's use. init_usage reads the device family and the used counts from the open project.
 * Until it succeeds, the estimates assume one default block shape for every kind, without a limit.
 */
#include "nebrix/nbx_ram_usage_gui.h"

#include <quolsa/qls_compiled_design.h>
#include <tirvol/trv_manager.h>
#include <wolmar/dev_family.h>

#include <QString>

#include <cstdint>
#include <limits>

namespace
{

// Blocks of one kind's shape for width x depth bits: the fewest over the
// block's shapes, each holding width / shape-width blocks side by side and
// depth / shape-depth blocks one after another.
long long blocks_for(const DEV_MEMORY_BLOCKS& b, unsigned width, unsigned depth)
{
  long long best = std::numeric_limits<long long>::max();
  // Widths double from 1, and the depth shrinks to match. For 40 x 1000 bits in blocks of 8192
  // bits up to 32 wide, 8 x 1024 takes 5 x 1 blocks, 16 x 512 takes 3 x 2 and 32 x 256 takes 2 x
  // 4, so the result is 5.
  for (int w = 1; w <= b.m_max_width && w <= b.m_bits; w *= 2)
  {
    const long long d = b.m_bits / w;
    // Widening before the round-up keeps a width near the unsigned limit from wrapping to a small
    // number.
    const long long across = (static_cast<long long>(width) + w - 1) / w;
    const long long down = (static_cast<long long>(depth) + d - 1) / d;
    best = std::min(best, across * down);
  }
  return best;
}

// Without a known device every kind is shaped like a medium block, unlimited.
DEV_MEMORY_BLOCKS blocks_of(bool ready, int family, int kind)
{
  if (ready)
    return DEV_FAMILY_MANAGER::get_memory_blocks(static_cast<DEV_FAMILY_ENUM>(family), kind);
  DEV_MEMORY_BLOCKS unknown;
  unknown.m_count = NBX_RAM_USAGE_GUI::NO_LIMIT;
  unknown.m_bits = 8192;
  unknown.m_max_width = 32;
  return unknown;
}

}  // namespace

bool NBX_RAM_USAGE_GUI::init_usage()
{
  m_ready = false;
  m_family = 0;
  m_used[0] = m_used[1] = m_used[2] = 0;
  TRV_MANAGER* project = TRV_MANAGER::get_instance();
  if (!project->is_project_open())
    return false;
  TRV_REVISION_MANAGER* revision = project->get_revision_manager();
  // A lock the caller already holds is used as it is and not released here.
  const bool locked_here = !revision->has_read_lock() && !revision->has_write_lock();
  if (locked_here && !revision->read_lock())
    return false;
  QString name;
  const bool have_family = revision->get_global_value(TRV_VAR_DEVICE_FAMILY, &name);
  QLS_COMPILED_DESIGN design;
  const bool have_design = qls_read_compiled_design(&design, nullptr);
  if (locked_here)
    revision->read_unlock();
  const DEV_FAMILY_ENUM family = have_family ? DEV_FAMILY_MANAGER::get_family_enum(name) : DEV_FAMILY_NONE;
  if (family == DEV_FAMILY_NONE)
    return false;
  m_family = family;
  // Without a compiled design the used counts stay 0, and the call still succeeds.
  if (have_design)
    for (int k = 0; k < 3; ++k)
      m_used[k] = design.m_used_blocks[static_cast<std::size_t>(k)];
  m_ready = true;
  return true;
}

int NBX_RAM_USAGE_GUI::get_used_blocks(int kind) const { return kind >= 0 && kind < 3 ? m_used[kind] : 0; }

int NBX_RAM_USAGE_GUI::get_total_blocks(int kind) const
{
  if (!m_ready)
    return NO_LIMIT;
  return DEV_FAMILY_MANAGER::get_memory_blocks(static_cast<DEV_FAMILY_ENUM>(m_family), kind).m_count;
}

int NBX_RAM_USAGE_GUI::num_mem_blocks_used(unsigned width, unsigned depth, NBX_RAM_TYPE& kind) const
{
  auto estimate = [&](int k) -> long long
  {
    const DEV_MEMORY_BLOCKS b = blocks_of(m_ready, m_family, k);
    // This test precedes the one for an empty buffer, so a kind the device lacks gives -1 even for
    // size 0.
    if (b.m_count <= 0 || b.m_bits <= 0)
      return -1;
    if (width == 0 || depth == 0)
      return 0;
    const long long n = blocks_for(b, width, depth);
    // The limit is the device's total; blocks the design already uses are not subtracted. It also
    // keeps the result within an int.
    return n > b.m_count ? -1 : n;
  };
  if (kind != NBX_RAM_AUTO)
  {
    const long long n = kind >= NBX_RAM_SMALL && kind <= NBX_RAM_LARGE ? estimate(kind) : -1;
    return static_cast<int>(n);
  }
  long long best = -1, best_bits = 0;
  int chosen = NBX_RAM_AUTO;
  for (int k = NBX_RAM_SMALL; k <= NBX_RAM_LARGE; ++k)
  {
    const long long n = estimate(k);
    if (n < 0)
      continue;
    // Kinds are compared by bits, not by block count: 5 blocks of 8192 bits (40960) win over 1
    // block of 131072.
    const long long bits = n * blocks_of(m_ready, m_family, k).m_bits;
    if (best < 0 || bits < best_bits)
    {
      best = n;
      best_bits = bits;
      chosen = k;
    }
  }
  // When no kind fits, kind stays NBX_RAM_AUTO and the result is -1.
  if (best >= 0)
    kind = static_cast<NBX_RAM_TYPE>(chosen);
  return static_cast<int>(best);
}
