// Device families the design suite knows, with their traits. The table is
// listed in docs/project-file.md.
#pragma once

#include <QString>

enum DEV_FAMILY_ENUM : int
{
  DEV_FAMILY_NONE = 0,  // not a known family
  DEV_FAMILY_CORVANA = 1,
  DEV_FAMILY_CORVANA_II = 2,
  DEV_FAMILY_LYSTRA = 3,
  DEV_FAMILY_TAVIK_GX = 4,
  DEV_FAMILY_PELVIA_LP = 5,
};

// Trait numbers with a meaning for the editor.
enum DEV_TRAIT : int
{
  DEV_TRAIT_MEMORY_TYPE_CHOICE = 9,  // the analyzer's memory block type can be chosen
  DEV_TRAIT_SMALL_MEMORY_ONLY = 14,  // only the two smaller memory block kinds exist
  DEV_TRAIT_LOGIC_ANALYZER = 23,     // the family supports the embedded logic analyzer
  DEV_TRAIT_VIEW_CAPABILITY = 31,    // the node table's first device capability
};

// Memory blocks of one kind in a family's device: how many there are and
// how each can be shaped. A block holds m_bits data bits as any depth x
// width with a power-of-two width up to m_max_width.
struct DEV_MEMORY_BLOCKS
{
  int m_count = 0;  // 0: the family has no blocks of that kind
  int m_bits = 0;
  int m_max_width = 1;
};

// Memory block kinds, from small to large.
enum DEV_MEMORY_KIND : int
{
  DEV_MEMORY_SMALL = 0,
  DEV_MEMORY_MEDIUM = 1,
  DEV_MEMORY_LARGE = 2
};

// Device parts the design suite knows beyond the generic part of each
// family. The table is listed in docs/project-file.md.
enum DEV_PART_ENUM : int
{
  DEV_PART_GENERIC = 0,  // the family's generic part, or an unknown name
  DEV_PART_LY3S40 = 1,
  DEV_PART_LY3HP40 = 2,
};

// Resource kinds of a part.
enum DEV_RESOURCE_KIND : int
{
  DEV_RESOURCE_HARD_PROCESSOR_TRIGGER = 30,  // trigger connections to a hard processor
};

class DEV_PART_MANAGER
{
public:
  // The part of that name (compared without regard to case, surrounding
  // blanks ignored); DEV_PART_GENERIC when unknown.
  static DEV_PART_ENUM get_part_enum(const QString& name);
  // How many resources of a kind the part has; 0 for the generic part, an
  // unknown part or kind.
  static int get_device_resource_count_of(DEV_PART_ENUM part, int kind);
};

class DEV_FAMILY_MANAGER
{
public:
  // The family of that name (compared without regard to case, surrounding
  // blanks ignored); DEV_FAMILY_NONE when unknown.
  static DEV_FAMILY_ENUM get_family_enum(const QString& name);
  static bool is_family_known(const QString& name) { return get_family_enum(name) != DEV_FAMILY_NONE; }

  // The family's name as the table spells it; empty for an unknown value.
  static QString get_family_name(DEV_FAMILY_ENUM family);

  // Whether the family has trait n; false for unknown families and traits.
  static bool has_trait(DEV_FAMILY_ENUM family, int trait);
  static bool has_trait(const QString& name, int trait) { return has_trait(get_family_enum(name), trait); }

  // The family's memory blocks of a kind (DEV_MEMORY_KIND); no blocks for an
  // unknown family or kind.
  static DEV_MEMORY_BLOCKS get_memory_blocks(DEV_FAMILY_ENUM family, int kind);
};
