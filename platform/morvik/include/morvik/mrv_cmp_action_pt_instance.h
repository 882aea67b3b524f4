// One compiled netlist of a design: its root level and every name below it,
// with lookups by path. The design database (gelvan) holds one for the
// pre-synthesis netlist and one for the post-fitting netlist.
//
// A netlist is built once, by the design-database reader or by a test,
// through the add_* operations, and read afterwards:
//
//     MRV_CMP_ACTION_PT_INSTANCE db(MRV_NETLIST_PRE_SYNTHESIS, "top");
//     db.add("u1|count[0]", MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER);
//     MRV_INSTANCE_NAME* bit = db.get_instance_name("u1|count[0]");
#pragma once

#include <morvik/mrv_instance_name.h>

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The netlist kinds the design database lends.
enum MRV_NETLIST_KIND : int
{
  MRV_NETLIST_POST_FITTING = 0,   // the fitted design
  MRV_NETLIST_PRE_SYNTHESIS = 3,  // the elaborated design before synthesis
};

// Bounds of one netlist; the builder refuses anything past them.
constexpr int MRV_MAX_NAMES = 1 << 20;     // names of a netlist, members included
constexpr int MRV_MAX_NAME_LENGTH = 1024;  // characters of one level's name
constexpr int MRV_MAX_DEPTH = 256;         // levels below the root
constexpr int MRV_MAX_DIMENSION_SIZE = 65536;
constexpr int MRV_MAX_INDEX = 1 << 30;  // |index| of a bus or array bound

// A design unit (module, entity) of the design's sources: where it is
// written.
struct MRV_DESIGN_UNIT
{
  QString m_name;
  QString m_source_file;  // as the design database gives it; relative paths are taken from the source folder
  int m_line = 0;         // of the unit's declaration; 0 when not known

  bool operator==(const MRV_DESIGN_UNIT& other) const
  {
    return m_name == other.m_name && m_source_file == other.m_source_file && m_line == other.m_line;
  }
};

// Bound of the design units of a netlist.
constexpr int MRV_MAX_DESIGN_UNITS = 65536;

class MRV_CMP_ACTION_PT_INSTANCE
{
public:
  // A netlist holding only its root, an instance of `root_unit`. The root's
  // name is used as given (the builder checks the names below it). It holds
  // at most `max_names` names (at most MRV_MAX_NAMES).
  MRV_CMP_ACTION_PT_INSTANCE(MRV_NETLIST_KIND kind, const QString& root_name, const QString& root_unit = QString(),
                             int max_names = MRV_MAX_NAMES);
  ~MRV_CMP_ACTION_PT_INSTANCE();
  MRV_CMP_ACTION_PT_INSTANCE(const MRV_CMP_ACTION_PT_INSTANCE&) = delete;
  MRV_CMP_ACTION_PT_INSTANCE& operator=(const MRV_CMP_ACTION_PT_INSTANCE&) = delete;

  MRV_NETLIST_KIND get_netlist_kind() const { return m_kind; }
  // The root level; never null.
  MRV_INSTANCE_NAME* get_m_rooted_at() const { return m_root; }

  // The name with that short path, or with that full path (the root's name
  // and '|' in front). Same case preferred, else the first match ignoring
  // case; null when there is none. The root answers to its own name.
  MRV_INSTANCE_NAME* get_instance_name(const QString& name) const;
  // The name with that id; null when there is none.
  MRV_INSTANCE_NAME* get_instance_name_by_id(int id) const;
  // Number of names, the root and members included.
  int get_name_count() const { return static_cast<int>(m_names.size()); }

  // --- design units and source files
  //
  // The design's units with their source files; empty when the design does
  // not say where its units are written.
  const std::vector<MRV_DESIGN_UNIT>& get_design_units() const { return m_units; }
  // Replaces them; a later unit of a name given before is dropped, and so is
  // a unit without a name.
  void set_design_units(const std::vector<MRV_DESIGN_UNIT>& units);
  // The unit of that name (compared exactly); null when there is none.
  const MRV_DESIGN_UNIT* find_design_unit(const QString& name) const;
  // The folder relative source files are taken from (the design database's
  // folder); empty: the working directory.
  const QString& get_source_folder() const { return m_source_folder; }
  void set_source_folder(const QString& folder) { m_source_folder = folder; }
  // Where a name is declared: the source file of the unit that declares it
  // (the unit of its entity, or of the entity's entity while that level's
  // unit is not listed, as a named block's), made absolute with the source
  // folder, and the name's line (for the root, the root unit's line). False
  // when no unit on the way has a source file; *line may be 0 when the
  // design knows the file but not the line.
  bool get_design_file_location(const MRV_INSTANCE_NAME* name, QString* file, int* line) const;

  // --- building
  //
  // Each adds one name below `parent` (an instance level of this netlist)
  // and returns it; null and *error set (when not null) when the parent is
  // not an instance of this netlist, the name is empty, longer than
  // MRV_MAX_NAME_LENGTH, holds '|' or a control character, its short path
  // is already taken (same case), or a bound would be passed.
  MRV_INSTANCE_NAME* add_instance(MRV_INSTANCE_NAME* parent, const QString& name, const QString& unit, unsigned flags,
                                  QString* error = nullptr);
  MRV_INSTANCE_NAME* add_node(MRV_INSTANCE_NAME* parent, const QString& name, unsigned flags, QString* error = nullptr);
  // A bus and its members name[first] ... name[second], all with `flags`.
  MRV_INSTANCE_NAME* add_bus(MRV_INSTANCE_NAME* parent, const QString& name, MRV_DIMENSION range, unsigned flags,
                             QString* error = nullptr);
  // An array of rows name[r] (buses), each with the bits name[r][b].
  MRV_INSTANCE_NAME* add_array(MRV_INSTANCE_NAME* parent, const QString& name, MRV_DIMENSION rows, MRV_DIMENSION bits,
                               unsigned flags, QString* error = nullptr);

  // Shorthand for tests and small tools: adds the name at the short path
  // `path`, making missing levels on the way instances of no known unit.
  // The last level becomes
  //   - an instance of `unit` when `unit` is not empty;
  //   - bit i of the bus "base" when it reads "base[i]", and bit j of row i
  //     of the array "base" when it reads "base[i][j]"; the bus, array or
  //     row is made on first use with these flags, its members follow in the
  //     order they are added, and its range runs from the first index added
  //     to the last;
  //   - a single-bit node otherwise.
  // Null (and *error) as for the add_* operations above, also when a level
  // on the way exists and is not an instance.
  MRV_INSTANCE_NAME* add(const QString& path, unsigned flags, const QString& unit = QString(),
                         QString* error = nullptr);

private:
  friend class MRV_INSTANCE_NAME;
  // Lookup by short path: same case first, else (when allowed) the first
  // match ignoring case.
  MRV_INSTANCE_NAME* lookup(const QString& short_hpath, bool allow_other_case) const;
  MRV_INSTANCE_NAME* find_short(const QString& short_hpath) const { return lookup(short_hpath, true); }
  MRV_INSTANCE_NAME* find_exact(const QString& short_hpath) const { return lookup(short_hpath, false); }
  // Creates a name below `parent` (a member when `is_member`); the checks
  // are the caller's.
  MRV_INSTANCE_NAME* make_name(MRV_INSTANCE_NAME* parent, const QString& name, const QString& short_hpath,
                               MRV_INSTANCE_NAME_KIND kind, unsigned flags, bool is_member);
  // Checks a new name below the instance `level`; gives its short path.
  bool check_new_name(MRV_INSTANCE_NAME* level, const QString& name, int extra_names, QString* short_hpath,
                      QString* error) const;
  MRV_INSTANCE_NAME* lookup_folded(const QString& folded, const QString& short_hpath, bool allow_other_case) const;
  MRV_INSTANCE_NAME* add_member_bit(MRV_INSTANCE_NAME* level, const QString& base, const std::vector<int>& indexes,
                                    unsigned flags, QString* error);

  MRV_NETLIST_KIND m_kind;
  int m_max_names;
  std::vector<MRV_DESIGN_UNIT> m_units;
  QString m_source_folder;
  MRV_INSTANCE_NAME* m_root = nullptr;
  std::vector<std::unique_ptr<MRV_INSTANCE_NAME>> m_names;  // index = id
  // Names by their short path folded to lower case: the first made, which
  // chains the others that differ from it only in case.
  QHash<QString, MRV_INSTANCE_NAME*> m_by_path;
};
