/*
 * Converts the header of a value change dump, its scopes and variables, into a design database
 * with a pre-synthesis and a post-fitting netlist built from the same names. The conversion first
 * settles which scope is the root and which unit each scope instantiates, then groups the
 * variables into nodes and buses, and builds both netlists from these shared results. State
 * machines are added last, because they look up names the netlists must already hold. Verilog
 * sources only add units and line numbers. The keypoint functions at the end work on a finished
 * database and need no dump.
 */
#include "vcd_to_design_database.h"
#include "verilog_sources.h"

#include <vintar/vtr_keypoints.h>

#include <vcd/vcd_node_names.h>
#include <vcd/vcd_reader.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{

// Variable types of nets: driven by logic, not holding a value.
bool is_net_type(const std::string& type)
{
  static const std::set<std::string> nets = {"wire", "tri", "tri0",    "tri1",    "triand", "trior",
                                             "wand", "wor", "supply0", "supply1", "trireg", "uwire"};
  return nets.count(type) != 0;
}

// Types that name no signal of the design: constants and events.
bool is_untappable_type(const std::string& type) { return type == "parameter" || type == "event"; }

// A "wire" gives tappable and combinational, a "reg" tappable and register, a "parameter" 0. A
// type that neither list knows counts as a register.
unsigned flags_of(const std::string& type)
{
  if (is_untappable_type(type))
    return 0;
  return MRV_FLAG_TAPPABLE | (is_net_type(type) ? MRV_FLAG_COMBINATIONAL : MRV_FLAG_REGISTER);
}

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Serves one conversion: convert() fills the members step by step and the later steps read them,
// with nothing reset for a second run. The vectors kept per scope share the index of
// m_header.m_scopes.
class CONVERTER
{
public:
  CONVERTER(const VCD_HEADER& header, QStringList* warnings) : m_header(header), m_warnings(warnings) {}

  bool convert(const VCD_TO_DESIGN_DATABASE_OPTIONS& options, std::unique_ptr<GLVN_DESIGN_DATABASE>* out,
               QString* error);

private:
  // Takes a line of the dump, or 0 when the warning concerns no single line; the prefix is then
  // dropped. Without a warning list the text is discarded, which build() uses to silence the
  // second netlist.
  void warn(int line, const QString& what)
  {
    if (m_warnings != nullptr)
      *m_warnings << (line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(what) : what);
  }
  bool find_root(const QString& top, QString* error);
  bool find_units(const QHash<QString, QString>& units, QString* error);
  void collect_items();
  unsigned flags_of_item(const VCD_NODE_ITEM& item) const;
  bool build(MRV_CMP_ACTION_PT_INSTANCE* netlist, bool post_fitting, QString* error);
  bool build_names(MRV_CMP_ACTION_PT_INSTANCE* netlist, bool post_fitting, QString* error);
  bool has_room(const MRV_CMP_ACTION_PT_INSTANCE& netlist, long long names, int line, QString* error);
  bool add_state_machines(const VCD_TO_DESIGN_DATABASE_OPTIONS& options, GLVN_DESIGN_DATABASE* database,
                          QString* error);
  // From the sources: the units of the scopes m_units leaves without one.
  void find_source_units();
  // The module of the nearest level at or above the scope that has one.
  const VERILOG_MODULE* module_of(int scope) const;
  int declaration_line(int scope, const QString& name) const;
  int instance_line(int scope) const;
  void add_design_units(const VCD_TO_DESIGN_DATABASE_OPTIONS& options, GLVN_DESIGN_DATABASE* database) const;

  // Held by reference, so the header must outlive the converter.
  const VCD_HEADER& m_header;
  QStringList* m_warnings;
  int m_root_scope = -1;  // -1: a root over every top-level scope
  QString m_root_name;
  std::vector<bool> m_inside;    // per scope: below the root (or the root)
  std::vector<QString> m_units;  // per scope: the unit it instantiates
  // Only the items at or below the root, plus those outside every scope.
  std::vector<VCD_NODE_ITEM> m_items;
  bool m_nets_are_registers = false;  // the dump types every variable as a net
  QStringList m_state_machine_names;  // whose variables carry the state-machine flag
  VERILOG_SOURCES m_sources;
};

// Needs m_inside and the units given by option. If the module of the root "tb" instantiates
// "counter" as "u1", the scope tb.u1 gets the unit "counter", and the scopes inside u1 can then be
// looked up in that module.
void CONVERTER::find_source_units()
{
  if (m_sources.get_modules().empty())
    return;
  for (std::size_t s = 0; s < m_header.m_scopes.size(); ++s)
  {
    // A unit given by option takes precedence over what the sources say.
    if (!m_inside[s] || !m_units[s].isEmpty())
      continue;
    const VCD_SCOPE& scope = m_header.m_scopes[s];
    const QString name = text(scope.m_name);
    // The root has no instantiating module inside the design, so it is matched by its own name: a
    // root "tb" gets the unit "tb" if the sources define such a module.
    if (static_cast<int>(s) == m_root_scope)
    {
      if (m_sources.find_module(name) != nullptr)
        m_units[s] = name;
      continue;
    }
    // Scopes come after the scopes that hold them.
    const VERILOG_MODULE* parent =
        scope.m_parent >= 0 && scope.m_parent < static_cast<int>(s) ? module_of(scope.m_parent) : nullptr;
    // The default iterator is only a placeholder; the test below checks the parent first and so
    // never compares it.
    const auto instance =
        parent != nullptr ? parent->m_instances.constFind(name) : QHash<QString, VERILOG_INSTANCE>::const_iterator();
    // An instance whose module is not among the sources leaves the scope without a unit.
    if (parent != nullptr && instance != parent->m_instances.constEnd() && m_sources.find_module(instance->m_unit))
      m_units[s] = instance->m_unit;
  }
}

// Lets a scope without a module of its own, such as a named block, use the module around it. The
// walk ends after the root, so a module above the chosen root is never used.
const VERILOG_MODULE* CONVERTER::module_of(int scope) const
{
  for (int s = scope; s >= 0 && m_inside[static_cast<std::size_t>(s)];
       s = s == m_root_scope ? -1 : m_header.m_scopes[static_cast<std::size_t>(s)].m_parent)
  {
    if (const VERILOG_MODULE* module = m_sources.find_module(m_units[static_cast<std::size_t>(s)]))
      return module;
  }
  return nullptr;
}

// Looks only in the nearest module, not in those further up. The result is 0 when there is no such
// module or it does not declare the name.
int CONVERTER::declaration_line(int scope, const QString& name) const
{
  const VERILOG_MODULE* module = scope >= 0 ? module_of(scope) : nullptr;
  return module != nullptr ? module->m_declarations.value(name, 0) : 0;
}

// The scope must be a valid index. The line is where the surrounding module instantiates the
// scope, not where the scope's own module begins; 0 when the sources do not tell.
int CONVERTER::instance_line(int scope) const
{
  const VCD_SCOPE& one = m_header.m_scopes[static_cast<std::size_t>(scope)];
  const VERILOG_MODULE* parent = one.m_parent >= 0 ? module_of(one.m_parent) : nullptr;
  if (parent == nullptr)
    return 0;
  const auto instance = parent->m_instances.constFind(text(one.m_name));
  return instance != parent->m_instances.constEnd() ? instance->m_line : 0;
}

// Lists each module once, at the first scope that instantiates it, however many instances there
// are. It relies on m_units being complete, so it runs after find_source_units().
void CONVERTER::add_design_units(const VCD_TO_DESIGN_DATABASE_OPTIONS& options, GLVN_DESIGN_DATABASE* database) const
{
  std::vector<MRV_DESIGN_UNIT> units;
  QSet<QString> listed;
  const QDir folder(options.m_database_folder);
  for (std::size_t s = 0; s < m_header.m_scopes.size(); ++s)
  {
    const VERILOG_MODULE* module = m_inside[s] ? m_sources.find_module(m_units[s]) : nullptr;
    if (module == nullptr || listed.contains(module->m_name))
      continue;
    listed.insert(module->m_name);
    // With the database in /w/db, the source /w/rtl/a.v is recorded as ../rtl/a.v. Without a
    // database folder the module's path is kept as it is.
    const QString absolute = QFileInfo(module->m_file).absoluteFilePath();
    units.push_back({module->m_name,
                     options.m_database_folder.isEmpty() ? module->m_file : folder.relativeFilePath(absolute),
                     module->m_line});
  }
  database->set_design_units(units);
}

// Matches whole paths from the dump's top level, such as "tb.dut.u1", even when the root lies
// deeper. A key that matches no scope fails the conversion, so that a mistyped path does not go
// unnoticed.
bool CONVERTER::find_units(const QHash<QString, QString>& units, QString* error)
{
  m_units.assign(m_header.m_scopes.size(), QString());
  QSet<QString> found;
  for (std::size_t s = 0; s < m_header.m_scopes.size(); ++s)
  {
    const QString path = text(m_header.get_scope_path(static_cast<int>(s), '.'));
    const auto unit = units.constFind(path);
    if (unit == units.constEnd())
      continue;
    m_units[s] = unit.value();
    found.insert(path);
  }
  QStringList missing;
  for (auto unit = units.constBegin(); unit != units.constEnd(); ++unit)
  {
    if (!found.contains(unit.key()))
      missing << QStringLiteral("\"%1\"").arg(unit.key());
  }
  if (missing.isEmpty())
    return true;
  // QHash has no fixed order; sorting keeps the message the same from run to run.
  missing.sort();
  *error = QStringLiteral("the dump has no scope %1 to give a unit").arg(missing.join(QStringLiteral(", ")));
  return false;
}

// Sets m_root_scope, m_root_name and m_inside. Only a given scope that is not in the dump fails;
// when no single root can be chosen, the scope stays -1 and the root is named "top".
bool CONVERTER::find_root(const QString& top, QString* error)
{
  std::vector<int> tops;
  for (int s = 0; s < static_cast<int>(m_header.m_scopes.size()); ++s)
  {
    if (m_header.m_scopes[static_cast<std::size_t>(s)].m_parent < 0)
      tops.push_back(s);
  }
  if (!top.isEmpty())
  {
    for (int s = 0; s < static_cast<int>(m_header.m_scopes.size()); ++s)
    {
      if (text(m_header.get_scope_path(s, '.')) == top)
      {
        m_root_scope = s;
        break;
      }
    }
    if (m_root_scope < 0)
    {
      QStringList names;
      for (int s : tops)
        names << text(m_header.m_scopes[static_cast<std::size_t>(s)].m_name);
      *error = QStringLiteral("the dump has no scope \"%1\" (its top-level scopes: %2)")
                   .arg(top, names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")));
      return false;
    }
  }
  else
  {
    // The one top-level scope that holds variables (simulators also write
    // empty scopes of packages and libraries).
    std::vector<bool> holds(m_header.m_scopes.size(), false);
    for (const VCD_VARIABLE& variable : m_header.m_variables)
    {
      // Marks the variable's scope and all above it. The walk can stop at a marked scope, because
      // its ancestors were marked along with it.
      for (int s = variable.m_scope; s >= 0 && !holds[static_cast<std::size_t>(s)];
           s = m_header.m_scopes[static_cast<std::size_t>(s)].m_parent)
        holds[static_cast<std::size_t>(s)] = true;
    }
    std::vector<int> holding;
    for (int s : tops)
    {
      if (holds[static_cast<std::size_t>(s)])
        holding.push_back(s);
    }
    // If "tb" holds variables and "pkg" holds none, "tb" is the root. If two top-level scopes hold
    // variables, both become levels under "top".
    if (holding.size() == 1)
      m_root_scope = holding.front();
    else if (holding.empty() && tops.size() == 1)
      m_root_scope = tops.front();
  }
  m_root_name = m_root_scope >= 0 ? text(m_header.m_scopes[static_cast<std::size_t>(m_root_scope)].m_name)
                                  : QStringLiteral("top");
  // One pass is enough because a parent's entry is settled before its children's. With the root
  // tb.dut, the scope tb.dut.u1 is inside while tb is not. With no root scope, every top-level
  // scope starts an inside tree.
  m_inside.assign(m_header.m_scopes.size(), false);
  for (std::size_t s = 0; s < m_header.m_scopes.size(); ++s)
  {
    const int parent = m_header.m_scopes[s].m_parent;
    m_inside[s] = static_cast<int>(s) == m_root_scope || (m_root_scope < 0 && parent < 0) ||
                  (parent >= 0 && parent < static_cast<int>(s) && m_inside[static_cast<std::size_t>(parent)]);
  }
  return true;
}

void CONVERTER::collect_items()
{
  // A variable outside every scope has a negative scope index and belongs to the root level.
  auto inside = [&](int scope) { return scope < 0 || m_inside[static_cast<std::size_t>(scope)]; };
  bool any_net = false, any_other = false;
  for (const VCD_VARIABLE& variable : m_header.m_variables)
  {
    if (!inside(variable.m_scope))
      continue;
    // Variables the reader skips get a warning and have no say in whether the dump tells nets from
    // registers.
    if (variable.m_signal < 0)
    {
      warn(variable.m_line, QStringLiteral("\"%1\" is left out: the reader skips %2 variables")
                                .arg(text(variable.m_name), text(variable.m_type)));
      continue;
    }
    if (is_untappable_type(variable.m_type))
      continue;
    (is_net_type(variable.m_type) ? any_net : any_other) = true;
  }
  // Some simulators and converters type every variable as a wire: such a
  // dump does not tell nets from registers, and its variables are taken for
  // registers, so that the post-fitting netlist offers them.
  m_nets_are_registers = any_net && !any_other;
  // One variable of another type turns this off: forty wires and a single reg leave the wires
  // combinational.
  if (m_nets_are_registers)
    warn(0, QStringLiteral("the dump types every variable as a net; all are taken for registers"));
  for (VCD_NODE_ITEM& item : vcd_node_items(m_header))
  {
    if (inside(item.m_scope))
      m_items.push_back(std::move(item));
  }
}

// A name made of several variables is a register when one of them is.
unsigned CONVERTER::flags_of_item(const VCD_NODE_ITEM& item) const
{
  unsigned flags = 0;
  for (std::size_t k = 0; k < item.m_variables.size(); ++k)
  {
    const std::string& type = m_header.m_variables[static_cast<std::size_t>(item.m_variables[k])].m_type;
    unsigned one = flags_of(type);
    // Swaps only the kind; the tappable bit stays.
    if (m_nets_are_registers && (one & MRV_FLAG_COMBINATIONAL) != 0)
      one = (one & ~MRV_FLAG_COMBINATIONAL) | MRV_FLAG_REGISTER;
    // The first variable decides whether the name is tappable at all. After that a register wins
    // over a net: bits typed wire, reg, wire make the whole name a register, in whichever order
    // they come.
    if (k == 0)
      flags = one;
    else if ((one & MRV_FLAG_REGISTER) != 0 && (flags & MRV_FLAG_TAPPABLE) != 0)
      flags = (flags & ~MRV_FLAG_COMBINATIONAL) | MRV_FLAG_REGISTER;
  }
  return flags;
}

bool CONVERTER::build(MRV_CMP_ACTION_PT_INSTANCE* netlist, bool post_fitting, QString* error)
{
  // The names of both netlists are the same, so are the warnings: the first
  // netlist gives them.
  QStringList* const warnings = m_warnings;
  if (post_fitting)
    m_warnings = nullptr;
  const bool built = build_names(netlist, post_fitting, error);
  // Restored after a failure too, so the member is the same before and after the call.
  m_warnings = warnings;
  return built;
}

// Asked before names are added, with the number about to be added; reaching the limit exactly is
// allowed. A full netlist fails the whole conversion, whereas a single refused name costs only a
// warning.
bool CONVERTER::has_room(const MRV_CMP_ACTION_PT_INSTANCE& netlist, long long names, int line, QString* error)
{
  if (netlist.get_name_count() + names <= MRV_MAX_NAMES)
    return true;
  *error =
      QStringLiteral("line %1: the dump holds more names than a design database can (%2)").arg(line).arg(MRV_MAX_NAMES);
  return false;
}

// Creates the levels first, then places the items in them, since an item needs its scope's level
// to exist.
bool CONVERTER::build_names(MRV_CMP_ACTION_PT_INSTANCE* netlist, bool post_fitting, QString* error)
{
  MRV_INSTANCE_NAME* root = netlist->get_m_rooted_at();
  // A null entry marks a scope outside the root or one the netlist refused.
  std::vector<MRV_INSTANCE_NAME*> levels(m_header.m_scopes.size(), nullptr);
  for (std::size_t s = 0; s < m_header.m_scopes.size(); ++s)
  {
    if (!m_inside[s])
      continue;
    if (static_cast<int>(s) == m_root_scope)
    {
      levels[s] = root;
      continue;
    }
    const VCD_SCOPE& scope = m_header.m_scopes[s];
    MRV_INSTANCE_NAME* parent = scope.m_parent >= 0 ? levels[static_cast<std::size_t>(scope.m_parent)] : root;
    // The parent was left out, and its warning already covers what it holds, so no further one is
    // given.
    if (parent == nullptr)
      continue;
    const QString name = text(scope.m_name);
    // A scope entered again is the same level.
    MRV_INSTANCE_NAME* existing = parent->find_in_descendants(name);
    // The search may return a name deeper down or of another kind, so only a direct child that is
    // an instance of exactly this name is reused. A dump that closes u1 and opens it again thus
    // puts both sets of variables in one level.
    if (existing != nullptr && existing->get_parent() == parent && existing->get_name() == name &&
        existing->get_kind() == MRV_KIND_INSTANCE)
    {
      levels[s] = existing;
      continue;
    }
    if (!has_room(*netlist, 1, scope.m_line, error))
      return false;
    QString reason;
    levels[s] = netlist->add_instance(parent, name, m_units[s], 0, &reason);
    if (levels[s] == nullptr)
      warn(scope.m_line, QStringLiteral("the scope \"%1\" and what it holds are left out: %2").arg(name, reason));
    else
      levels[s]->set_line(instance_line(static_cast<int>(s)));
  }

  for (const VCD_NODE_ITEM& item : m_items)
  {
    MRV_INSTANCE_NAME* level = item.m_scope >= 0 ? levels[static_cast<std::size_t>(item.m_scope)] : root;
    if (level == nullptr)
      continue;
    const unsigned own = flags_of_item(item);
    const QString name = text(item.m_name);
    // The database's form of the path, without the root: "state" at the root, "u1|state" in the
    // scope u1. State machine options have to use this form to match.
    const QString path = level == root ? name : level->get_short_hpath() + QLatin1Char('|') + name;
    // Synthesis extracts a state machine from the variable that holds its state.
    const unsigned machine =
        !post_fitting && m_state_machine_names.contains(path) && (own & MRV_FLAG_TAPPABLE) ? MRV_FLAG_STATE_MACHINE : 0u;
    // Only registers get the post-fitting flag; a combinational name is in that netlist without
    // it.
    const unsigned flags =
        own | machine | (post_fitting && (own & MRV_FLAG_REGISTER) != 0 ? MRV_FLAG_POST_FITTING : 0u);
    // The dump's line, used in messages; the line stored in the database is the one from the
    // sources.
    const int line = m_header.m_variables[static_cast<std::size_t>(item.m_variables.front())].m_line;
    // Where the sources declare it.
    const int declared = declaration_line(item.m_scope >= 0 ? item.m_scope : m_root_scope, name);
    QString reason;
    switch (item.m_kind)
    {
    case VCD_NODE_ITEM::BUS:
    {
      const MRV_DIMENSION range{item.m_msb, item.m_lsb};
      // A bus counts for itself and each of its bits, so an 8-bit range needs room for 9 names.
      if (!has_room(*netlist, 1 + range.get_size(), line, error))
        return false;
      if (MRV_INSTANCE_NAME* bus = netlist->add_bus(level, name, range, flags, &reason))
        bus->set_line(declared);
      else
        warn(line, QStringLiteral("\"%1\" is left out: %2").arg(name, reason));
      break;
    }
    case VCD_NODE_ITEM::NODE:
      if (!has_room(*netlist, 1, line, error))
        return false;
      if (MRV_INSTANCE_NAME* node = netlist->add_node(level, name, flags, &reason))
        node->set_line(declared);
      else
        warn(line, QStringLiteral("\"%1\" is left out: %2").arg(name, reason));
      break;
    case VCD_NODE_ITEM::BITS:
      // Bits that do not make a range stay single nodes "name[i]".
      for (std::size_t k = 0; k < item.m_bits.size(); ++k)
      {
        // Bits 0, 2 and 5 of "d" become the nodes "d[0]", "d[2]" and "d[5]". The k-th bit belongs
        // to the k-th variable, which gives its line in the dump, but all of them share the item's
        // flags and declaration line.
        const QString bit = name + QStringLiteral("[%1]").arg(item.m_bits[k]);
        const int bit_line = m_header.m_variables[static_cast<std::size_t>(item.m_variables[k])].m_line;
        if (!has_room(*netlist, 1, bit_line, error))
          return false;
        if (MRV_INSTANCE_NAME* node = netlist->add_node(level, bit, flags, &reason))
          node->set_line(declared);
        else
          warn(bit_line, QStringLiteral("\"%1\" is left out: %2").arg(bit, reason));
      }
      break;
    }
  }
  return true;
}

// Each state machine: its one-hot registers "<name>.<state>" beside its
// variable in the pre-synthesis netlist, and its encoded registers (the
// variable's bits, least significant first) with each state's value.
bool CONVERTER::add_state_machines(const VCD_TO_DESIGN_DATABASE_OPTIONS& options, GLVN_DESIGN_DATABASE* database,
                                   QString* error)
{
  std::vector<GLVN_STATE_MACHINE> machines;
  MRV_CMP_ACTION_PT_INSTANCE* pre = database->get_netlist(MRV_NETLIST_PRE_SYNTHESIS);
  MRV_CMP_ACTION_PT_INSTANCE* fit = database->get_netlist(MRV_NETLIST_POST_FITTING);
  for (const VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE& option : options.m_state_machines)
  {
    // Comparing the found path with the option refuses a lookup that lands on a name spelled
    // differently. The name must also be tappable, so a parameter cannot hold a state.
    MRV_INSTANCE_NAME* state = fit->get_instance_name(option.m_name);
    if (state == nullptr || state->get_short_hpath() != option.m_name ||
        (state->get_kind() != MRV_KIND_NODE && state->get_kind() != MRV_KIND_BUS) ||
        !state->check_flag(MRV_FLAG_TAPPABLE))
    {
      *error = QStringLiteral("the state machine %1 is no node or bus of the dump").arg(option.m_name);
      return false;
    }
    GLVN_STATE_MACHINE machine;
    machine.m_name = option.m_name;
    if (state->get_kind() == MRV_KIND_BUS)
    {
      // Walks the members backwards to put the least significant bit first, the order the
      // encodings are later read in.
      for (auto it = state->get_members().rbegin(); it != state->get_members().rend(); ++it)
        machine.m_registers << (*it)->get_short_hpath();
    }
    else
    {
      machine.m_registers << state->get_short_hpath();
    }
    const int width = machine.m_registers.size();
    MRV_INSTANCE_NAME* pre_state = pre->get_instance_name(option.m_name);
    for (const auto& entry : option.m_states)
    {
      // Shifting a 64-bit value by 64 is undefined, and no value can be too wide there anyway.
      // With 2 registers the values 0 to 3 pass and 4 is refused.
      if (width < 64 && entry.second >= (1ull << width))
      {
        *error = QStringLiteral("the state %1 of %2 has the value %3, wider than its %4 bits")
                     .arg(entry.first, option.m_name)
                     .arg(entry.second)
                     .arg(width);
        return false;
      }
      // Writes the value in binary, padded with zeros to one digit per register: 2 in 3 registers
      // becomes "010", most significant digit first.
      machine.m_states.push_back(
          {entry.first, QStringLiteral("%1").arg(entry.second, width, 2, QLatin1Char('0')).right(width)});
    }
    // Checked before the loop below, so an invalid machine adds no nodes of its own.
    const QString invalid = glvn_check_state_machine(machine);
    if (!invalid.isEmpty())
    {
      *error = QStringLiteral("the state machine %1: %2").arg(option.m_name, invalid);
      return false;
    }
    // The state IDLE of "u1|state" becomes the node "u1|state.IDLE", in the same level as the
    // variable. A refused name is an error here, not a warning, because the machine would lack one
    // of its states.
    for (const GLVN_STATE& one : machine.m_states)
    {
      QString reason;
      if (pre_state == nullptr ||
          pre->add_node(pre_state->get_parent(), pre_state->get_name() + QLatin1Char('.') + one.m_name,
                        MRV_FLAG_REGISTER | MRV_FLAG_TAPPABLE, &reason) == nullptr)
      {
        *error = QStringLiteral("the state %1 of %2 cannot be a register of the pre-synthesis netlist: %3")
                     .arg(one.m_name, option.m_name, reason);
        return false;
      }
    }
    machines.push_back(machine);
  }
  QString reason;
  if (!database->set_state_machines(machines, &reason))
  {
    *error = reason;
    return false;
  }
  return true;
}

// The order of the steps is fixed by what each one reads. The caller's pointer is set only at the
// very end, so a failure leaves it untouched.
bool CONVERTER::convert(const VCD_TO_DESIGN_DATABASE_OPTIONS& options, std::unique_ptr<GLVN_DESIGN_DATABASE>* out,
                        QString* error)
{
  for (const QString& file : options.m_source_files)
  {
    if (!m_sources.add_file(file, m_warnings, error))
      return false;
  }
  // The root comes first because it sets m_inside, but find_units() must precede the search in the
  // sources, as it resets every unit.
  if (!find_root(options.m_top, error) || !find_units(options.m_units, error))
    return false;
  find_source_units();
  collect_items();
  auto database = std::make_unique<GLVN_DESIGN_DATABASE>();
  database->set_revision_name(options.m_revision.isEmpty() ? m_root_name : options.m_revision);
  // Read only after find_source_units(), which may have given the root its unit.
  const QString root_unit = m_root_scope >= 0 ? m_units[static_cast<std::size_t>(m_root_scope)] : QString();
  // Must be filled before the netlists are built, since build_names() flags the state variables
  // from this list.
  for (const VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE& machine : options.m_state_machines)
    m_state_machine_names << machine.m_name;
  add_design_units(options, database.get());
  if (!build(database->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, m_root_name, root_unit), false, error) ||
      !build(database->create_netlist(MRV_NETLIST_POST_FITTING, m_root_name, root_unit), true, error) ||
      !add_state_machines(options, database.get(), error))
    return false;
  if (m_root_scope >= 0)
  {
    // The root is declared where its module is.
    const VERILOG_MODULE* module = m_sources.find_module(root_unit);
    // The builder sets lines only on the levels below the root, so the root's own line is set here
    // in both netlists, with 0 when its module is unknown.
    for (int kind : {MRV_NETLIST_PRE_SYNTHESIS, MRV_NETLIST_POST_FITTING})
      database->get_netlist(kind)->get_m_rooted_at()->set_line(module != nullptr ? module->m_line : 0);
  }
  database->set_partitions(
      {{0, QStringLiteral("Top"), QStringLiteral("|"), GLVN_PARTITION_TYPE_TOP, GLVN_NETLIST_TYPE_SOURCE}},
      GLVN_INCREMENTAL_OFF);
  *out = std::move(database);
  return true;
}

}  // namespace

// For a header that is already in memory. The converter keeps a reference to it only for the
// duration of this call.
bool vcd_header_to_design_database(const VCD_HEADER& header, const VCD_TO_DESIGN_DATABASE_OPTIONS& options,
                                   std::unique_ptr<GLVN_DESIGN_DATABASE>* out, QStringList* warnings, QString* error)
{
  return CONVERTER(header, warnings).convert(options, out, error);
}

bool vcd_to_design_database(const QString& vcd_path, const VCD_TO_DESIGN_DATABASE_OPTIONS& options,
                            std::unique_ptr<GLVN_DESIGN_DATABASE>* out, QStringList* warnings, QString* error)
{
  // The declarations are all the conversion needs; the value changes play no part.
  VCD_HEADER header;
  VCD_ERROR vcd_error;
  if (!vcd_read_header(vcd_path.toStdString(), &header, &vcd_error))
  {
    // A dump that cannot be opened is named by the reader's text already.
    const QString reason = text(vcd_error.get_text());
    *error = reason.startsWith(QStringLiteral("cannot open ")) ? reason : vcd_path + QStringLiteral(": ") + reason;
    return false;
  }
  return vcd_header_to_design_database(header, options, out, warnings, error);
}

// "u1|st=IDLE:0,RUN:1" gives the name "u1|st" and the states IDLE with 0 and RUN with 1. The
// output is written along the way, so after a failure it may hold a name and some of the states.
bool vcd_parse_state_machine_option(const QString& text, VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE* out,
                                    QString* error)
{
  const int equals = text.indexOf(QLatin1Char('='));
  out->m_name = text.left(equals);
  out->m_states.clear();
  if (equals <= 0)
  {
    *error = QStringLiteral("--state-machine wants <name>=<state>:<value>,..., not \"%1\"").arg(text);
    return false;
  }
  // Empty entries are kept by the split and then refused for want of a colon, so "st=" and a
  // trailing comma are both errors.
  for (const QString& entry : text.mid(equals + 1).split(QLatin1Char(',')))
  {
    // The last colon separates the value, so a state's name may itself contain colons: "A:B:3" is
    // the state "A:B" with 3.
    const int colon = entry.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // Decimal only; "0x3" is refused.
    const unsigned long long value = entry.mid(colon + 1).toULongLong(&ok);
    // The conversion would accept a leading '+', so it is refused separately.
    if (colon <= 0 || !ok || entry.mid(colon + 1).startsWith(QLatin1Char('+')))
    {
      *error = QStringLiteral("--state-machine: \"%1\" is no <state>:<value>").arg(entry);
      return false;
    }
    out->m_states.push_back({entry.left(colon), value});
  }
  return true;
}

namespace
{

// "u1|state" becomes "u1/state". QString::replace changes the string in place, hence the copy.
QString keypoint_name(const QString& path) { return QString(path).replace(QLatin1Char('|'), QLatin1Char('/')); }

}  // namespace

// Writes each machine as a table with one row per state and one entry per register, in the order
// of the machine's registers.
QByteArray vcd_state_machines_map_keypoints(const GLVN_DESIGN_DATABASE& database)
{
  VTR_KEYPOINTS_DB keypoints;
  for (const GLVN_STATE_MACHINE& machine : database.get_state_machines())
  {
    std::vector<QString> registers;
    for (const QString& reg : machine.m_registers)
      registers.push_back(keypoint_name(reg));
    std::vector<VTR_STATE_TABLE::STATE> states;
    for (const GLVN_STATE& state : machine.m_states)
    {
      // The encoding's last character is the first register's entry.
      VTR_STATE_TABLE::STATE entry;
      entry.m_name = state.m_name;
      // Reads the encoding from its end: with three registers "001" gives the entries 1, 0, 0. It
      // needs at least as many characters as there are registers, which add_state_machines()
      // ensures by padding to that width.
      for (int r = 0; r < machine.m_registers.size(); ++r)
        entry.m_entries.push_back(state.m_encoding[state.m_encoding.size() - 1 - r] == QLatin1Char('1') ? 1 : 0);
      states.push_back(entry);
    }
    keypoints.add_state_machine(keypoint_name(machine.m_name), registers, states);
  }
  return vtr_format_keypoints(keypoints);
}

// Gives an empty keypoint database whatever the design holds; the state machines appear only in
// the map keypoints.
QByteArray vcd_state_machines_compile_keypoints(const GLVN_DESIGN_DATABASE&)
{
  return vtr_format_keypoints(VTR_KEYPOINTS_DB());
}
