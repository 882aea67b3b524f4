// One name of a compiled design: a hierarchy level (an instance of a unit),
// a single-bit node, a bus or a two-dimensional array. Names belong to one
// netlist (MRV_CMP_ACTION_PT_INSTANCE), which creates and owns them; they
// live as long as it does.
//
// Paths. A name's short hierarchical path is the chain of names from below
// the netlist's root down to it, joined by '|' ("u1|count[3]"); the root's
// short path is empty. Its full path puts the root's name in front
// ("top|u1|count[3]"); the root's full path is its own name. Node lists of
// the editor hold short paths; the node finder hands out full paths.
//
// Buses. A bus "count" declared [7:0] has the members count[7] ... count[0]
// (single-bit nodes), in its declared order. An array "mem" declared
// [0:3][7:0] has the members mem[0] ... mem[3], each a bus of mem[i][7] ...
// mem[i][0]. Members are found by their short paths ("u1|count[3]") like any
// other name, but they are not among the children of the level that holds
// the bus: get_children() lists the bus, get_members() its bits.
#pragma once

#include <QString>

#include <vector>

class MRV_CMP_ACTION_PT_INSTANCE;

// Whether `text` matches `pattern`, ignoring case: in the pattern '*' stands
// for any run of characters and '?' for one; everything else matches itself.
bool mrv_match_wildcard(const QString& text, const QString& pattern);

// What a name stands for.
enum MRV_INSTANCE_NAME_KIND : int
{
  MRV_KIND_NODE = 0,      // a single-bit node (also each bit of a bus)
  MRV_KIND_BUS = 1,       // a one-dimensional bus; its members are single-bit nodes
  MRV_KIND_ARRAY = 2,     // a two-dimensional array; its members are buses
  MRV_KIND_INSTANCE = 5,  // a hierarchy level: an instance of a unit (module, entity)
};

// Bits of a name's flag word.
//
// The signal-type bits say what drives the node; the editor takes the first
// one set in the order 4, 8, 16, 64, 128, 32, 1024 as the node's signal type.
enum MRV_FLAG : unsigned
{
  MRV_FLAG_COMBINATIONAL = 0x4,     // driven by combinational logic (a wire)
  MRV_FLAG_REGISTER = 0x8,          // a register output; registers may drive an output pin
  MRV_FLAG_INPUT_PIN = 0x10,        // a top-level input port
  MRV_FLAG_OUTPUT_PIN = 0x20,       // a top-level output port
  MRV_FLAG_BIDIR_PIN = 0x40,        // a top-level bidirectional port
  MRV_FLAG_MEMORY = 0x80,           // a memory bit
  MRV_FLAG_NO_PLUGIN_NODE = 0x200,  // never offered to plug-ins as one of their nodes
  MRV_FLAG_STATE_MACHINE = 0x400,   // a state machine (its state registers are named <name>.<state>)
  MRV_FLAG_POST_FITTING = 0x2000,   // the name survives fitting and can be tapped in the fitted design
  MRV_FLAG_TAPPABLE = 0x80000000u,  // the analyzer can tap the name
};

// The flag word of a name.
class MRV_INSTANCE_NAME_FLAG
{
public:
  MRV_INSTANCE_NAME_FLAG() = default;
  explicit MRV_INSTANCE_NAME_FLAG(unsigned value) : m_value(value) {}

  // True when every bit of `bits` is set; false for 0.
  bool test_flag(unsigned bits) const { return bits != 0 && (m_value & bits) == bits; }
  unsigned get_value() const { return m_value; }

private:
  unsigned m_value = 0;
};

// A declared index range, both bounds as written ([7:0] is {7, 0}).
struct MRV_DIMENSION
{
  int m_first = 0;
  int m_second = 0;

  // Number of indexes in the range.
  long long get_size() const
  {
    const long long first = m_first;
    const long long second = m_second;
    return (first > second ? first - second : second - first) + 1;
  }
  bool operator==(const MRV_DIMENSION& other) const { return m_first == other.m_first && m_second == other.m_second; }
  bool operator!=(const MRV_DIMENSION& other) const { return !(*this == other); }
};

class MRV_INSTANCE_NAME
{
public:
  MRV_INSTANCE_NAME(const MRV_INSTANCE_NAME&) = delete;
  MRV_INSTANCE_NAME& operator=(const MRV_INSTANCE_NAME&) = delete;

  // This level's own name: "u1", "count", "count[3]".
  const QString& get_name() const { return m_name; }
  // The unit an instance instantiates (its module or entity; empty when the
  // design does not say). For every other kind, its own name.
  const QString& get_unit_name() const { return m_kind == MRV_KIND_INSTANCE ? m_unit : m_name; }
  // See the file comment.
  const QString& get_short_hpath() const { return m_short_hpath; }
  QString get_full_hpath() const;

  MRV_INSTANCE_NAME_KIND get_kind() const { return m_kind; }
  const MRV_INSTANCE_NAME_FLAG& get_flags() const { return m_flags; }
  // Same as get_flags().test_flag(bits).
  bool check_flag(unsigned bits) const { return m_flags.test_flag(bits); }

  // The level that holds this name: for a member, its bus or array; null
  // for the root.
  MRV_INSTANCE_NAME* get_parent() const { return m_parent; }
  // Names directly below this level, in database order. Members are not
  // children.
  const std::vector<MRV_INSTANCE_NAME*>& get_children() const { return m_children; }
  // The bits of a bus or the rows of an array, in declared order; empty for
  // other kinds.
  const std::vector<MRV_INSTANCE_NAME*>& get_members() const { return m_members; }

  // 0 for nodes and instances, 1 for a bus, 2 for an array.
  int size_dimension() const;
  // Dimension 0 or 1 as declared; {0, 0} for a dimension the name lacks.
  MRV_DIMENSION get_dimension(int index) const;

  // The name at `path` below this one: `path` is a short path relative to
  // this name ("u1|count[3]" below the root). A name written with the same
  // case is preferred; otherwise the first name that matches ignoring case.
  // Null when there is none or `path` is empty. `flag` is accepted for the
  // host's signature and has no effect.
  MRV_INSTANCE_NAME* find_in_descendants(const QString& path, bool flag = false) const;

  // Every name below this one, depth first: each child, followed by its
  // members (and theirs), then its own descendants.
  void get_descendants(std::vector<MRV_INSTANCE_NAME*>* out) const;

  // The descendants whose short path matches `pattern` (mrv_match_wildcard;
  // '*' also runs over '|'), in the order of get_descendants.
  void find_descendants_matching_wildcard(const QString& pattern, std::vector<MRV_INSTANCE_NAME*>* out) const;

  // The line of the name's declaration in the source file of the design
  // unit that declares it (see MRV_CMP_ACTION_PT_INSTANCE::get_design_file_location);
  // 0 when the design does not say. A member has the line of its bus or
  // array; an instance the line where its parent's unit instantiates it.
  int get_line() const;
  // Lines from 1; any other number is taken as 0.
  void set_line(int line) { m_line = line > 0 ? line : 0; }
  // The instance level whose unit declares the name: the level that holds
  // it (for a member, the level that holds its bus or array); the root for
  // the root.
  MRV_INSTANCE_NAME* get_entity() const;

  // A number that tells the name apart from every other name of its
  // netlist; the root has 0.
  int get_id() const { return m_id; }
  MRV_CMP_ACTION_PT_INSTANCE* get_database() const { return m_database; }

private:
  friend class MRV_CMP_ACTION_PT_INSTANCE;

  // Whether `text` matches `pattern`, ignoring case: in the pattern '*' stands
  // for any run of characters and '?' for one; everything else matches itself.
  bool mrv_match_wildcard(const QString& text, const QString& pattern);
  MRV_INSTANCE_NAME() = default;

  MRV_CMP_ACTION_PT_INSTANCE* m_database = nullptr;
  MRV_INSTANCE_NAME* m_parent = nullptr;
  QString m_name;
  QString m_unit;
  QString m_short_hpath;
  MRV_INSTANCE_NAME_KIND m_kind = MRV_KIND_NODE;
  MRV_INSTANCE_NAME_FLAG m_flags;
  MRV_DIMENSION m_dimensions[2];
  int m_id = 0;
  int m_line = 0;
  int m_depth = 0;  // levels below the root
  // The next name whose short path differs from this one's only in case.
  MRV_INSTANCE_NAME* m_next_other_case = nullptr;
  std::vector<MRV_INSTANCE_NAME*> m_children;
  std::vector<MRV_INSTANCE_NAME*> m_members;
};
