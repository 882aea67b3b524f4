/*
 * Answers questions about device families and parts from two constant tables, scanned from the
 * top. Names are first turned into enum values, which the other queries take. What a table lacks
 * gets a neutral answer: the zero enum value, an empty name, false or a count of 0.
 */
#include <wolmar/dev_family.h>

#include <cstdint>
#include <initializer_list>

namespace
{

struct FAMILY_ENTRY
{
  DEV_FAMILY_ENUM m_family;
  const char* m_name;
  std::uint64_t m_traits;         // bit n: trait n
  DEV_MEMORY_BLOCKS m_memory[3];  // small, medium, large
};

// traits({2, 5}) sets bits 2 and 5, giving 36. The 1 is 64 bits wide because a plain int could not
// be shifted beyond bit 31; numbers must stay within 0 to 63.
constexpr std::uint64_t traits(std::initializer_list<int> numbers)
{
  std::uint64_t mask = 0;
  for (int n : numbers)
    mask |= std::uint64_t{1} << n;
  return mask;
}

// Keep in step with docs/project-file.md.
const FAMILY_ENTRY FAMILY_TABLE[] = {
    {DEV_FAMILY_CORVANA, "Corvana", traits({2, 5}), {{0, 0, 1}, {48, 4096, 32}, {0, 0, 1}}},
    {DEV_FAMILY_CORVANA_II,
     "Corvana II",
     traits({2, 5, 9, DEV_TRAIT_LOGIC_ANALYZER}),
     {{0, 0, 1}, {240, 4096, 32}, {4, 524288, 128}}},
    {DEV_FAMILY_LYSTRA,
     "Lystra",
     traits({2, 9, DEV_TRAIT_LOGIC_ANALYZER}),
     {{1500, 512, 16}, {860, 8192, 32}, {12, 131072, 64}}},
    {DEV_FAMILY_TAVIK_GX,
     "Tavik GX",
     traits({2, 5, 9, 14, DEV_TRAIT_LOGIC_ANALYZER, 31}),
     {{6000, 512, 16}, {2560, 16384, 32}, {0, 0, 1}}},
    {DEV_FAMILY_PELVIA_LP, "Pelvia LP", traits({5}), {{0, 0, 1}, {120, 8192, 16}, {0, 0, 1}}},
};

// DEV_FAMILY_NONE has no row, so it gives null like any unknown value.
const FAMILY_ENTRY* find_entry(DEV_FAMILY_ENUM family)
{
  for (const FAMILY_ENTRY& entry : FAMILY_TABLE)
  {
    if (entry.m_family == family)
      return &entry;
  }
  return nullptr;
}

}  // namespace

DEV_FAMILY_ENUM DEV_FAMILY_MANAGER::get_family_enum(const QString& name)
{
  // Blanks inside still count: "CorvanaII" is unknown.
  const QString wanted = name.trimmed();
  for (const FAMILY_ENTRY& entry : FAMILY_TABLE)
  {
    if (wanted.compare(QLatin1String(entry.m_name), Qt::CaseInsensitive) == 0)
      return entry.m_family;
  }
  return DEV_FAMILY_NONE;
}

QString DEV_FAMILY_MANAGER::get_family_name(DEV_FAMILY_ENUM family)
{
  const FAMILY_ENTRY* entry = find_entry(family);
  return entry != nullptr ? QString::fromLatin1(entry->m_name) : QString();
}

bool DEV_FAMILY_MANAGER::has_trait(DEV_FAMILY_ENUM family, int trait)
{
  const FAMILY_ENTRY* entry = find_entry(family);
  // Shifting by a negative number or by 64 and more is undefined, so such traits are ruled out
  // first.
  if (entry == nullptr || trait < 0 || trait >= 64)
    return false;
  return (entry->m_traits >> trait & 1U) != 0;
}

DEV_MEMORY_BLOCKS DEV_FAMILY_MANAGER::get_memory_blocks(DEV_FAMILY_ENUM family, int kind)
{
  const FAMILY_ENTRY* entry = find_entry(family);
  if (entry == nullptr || kind < DEV_MEMORY_SMALL || kind > DEV_MEMORY_LARGE)
    return DEV_MEMORY_BLOCKS();
  // kind is the index: DEV_MEMORY_MEDIUM for Lystra gives 860 blocks of 8192 bits, up to 32 wide.
  return entry->m_memory[kind];
}

namespace
{

struct PART_ENTRY
{
  DEV_PART_ENUM m_part;
  const char* m_name;
  int m_hard_processor_triggers;
};

// Keep in step with docs/project-file.md.
const PART_ENTRY PART_TABLE[] = {
    {DEV_PART_LY3S40, "LY3S40", 0},
    {DEV_PART_LY3HP40, "LY3HP40", 2},
};

}  // namespace

DEV_PART_ENUM DEV_PART_MANAGER::get_part_enum(const QString& name)
{
  const QString wanted = name.trimmed();
  for (const PART_ENTRY& entry : PART_TABLE)
  {
    if (wanted.compare(QLatin1String(entry.m_name), Qt::CaseInsensitive) == 0)
      return entry.m_part;
  }
  return DEV_PART_GENERIC;
}

int DEV_PART_MANAGER::get_device_resource_count_of(DEV_PART_ENUM part, int kind)
{
  for (const PART_ENTRY& entry : PART_TABLE)
  {
    // LY3HP40 gives 2 for this kind and 0 for any other.
    if (entry.m_part == part)
      return kind == DEV_RESOURCE_HARD_PROCESSOR_TRIGGER ? entry.m_hard_processor_triggers : 0;
  }
  return 0;
}
