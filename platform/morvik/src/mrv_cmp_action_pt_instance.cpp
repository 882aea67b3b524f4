/*
 * Builds and searches the tree of names of one netlist. The constructor makes the root; the adding
 * methods hang names below it, each running check_new_name, which also works out the short path,
 * before make_name. make_name stores the name in m_names, whose order gives the ids, and enters it
 * in m_by_path, a table keyed by the case-folded short path. Searches by path look in that table
 * first and then compare the exact spelling. The design units are a separate list that links an
 * instance's unit name to a source file.
 */
#include <morvik/mrv_cmp_action_pt_instance.h>

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace
{

// Writes the message only when the caller passed a place for it, and returns `result`, so that a
// failed check can report and leave in one statement.
template <typename T>
T fail(QString* error, const QString& text, T result)
{
  if (error != nullptr)
    *error = text;
  return result;
}

// Names appear in messages cut to a readable length.
QString quoted(const QString& name)
{
  constexpr int shown = 80;
  return QLatin1Char('"') + (name.size() > shown ? name.left(shown) + QStringLiteral("...") : name) + QLatin1Char('"');
}

// '|' joins the levels of a path, so a single name "a|b" would have the same path as a name b
// below a level a.
bool has_forbidden_character(const QString& name)
{
  for (const QChar c : name)
  {
    if (c == QLatin1Char('|') || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return true;
  }
  return false;
}

// The index is widened before std::abs because the absolute value of the smallest int does not fit
// in an int.
bool index_in_bounds(int index) { return std::abs(static_cast<long long>(index)) <= MRV_MAX_INDEX; }

QString indexed(const QString& base, int index)
{
  return base + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

}  // namespace

// The limit is held between 1 and MRV_MAX_NAMES. With max_names 0 it becomes 1, which the root
// alone uses up, so every later addition is refused.
MRV_CMP_ACTION_PT_INSTANCE::MRV_CMP_ACTION_PT_INSTANCE(MRV_NETLIST_KIND kind, const QString& root_name,
                                                       const QString& root_unit, int max_names)
    : m_kind(kind), m_max_names(std::max(1, std::min(max_names, MRV_MAX_NAMES)))
{
  // The root skips make_name: it has no parent and is not entered in m_by_path. Its default id 0
  // and depth 0 fit its place as the first entry of m_names.
  auto root = std::unique_ptr<MRV_INSTANCE_NAME>(new MRV_INSTANCE_NAME);
  root->m_database = this;
  root->m_name = root_name;
  root->m_unit = root_unit;
  root->m_kind = MRV_KIND_INSTANCE;
  m_root = root.get();
  m_names.push_back(std::move(root));
}

MRV_CMP_ACTION_PT_INSTANCE::~MRV_CMP_ACTION_PT_INSTANCE() = default;

// Replaces the whole list, which ends the life of the units that find_design_unit returned
// pointers to before.
void MRV_CMP_ACTION_PT_INSTANCE::set_design_units(const std::vector<MRV_DESIGN_UNIT>& units)
{
  m_units.clear();
  for (const MRV_DESIGN_UNIT& unit : units)
  {
    // The search runs over the list being built, so of several units with the same name the first
    // is kept. Units without a name and those beyond MRV_MAX_DESIGN_UNITS are dropped.
    if (!unit.m_name.isEmpty() && find_design_unit(unit.m_name) == nullptr &&
        static_cast<int>(m_units.size()) < MRV_MAX_DESIGN_UNITS)
    {
      m_units.push_back(unit);
      m_units.back().m_line = std::max(0, unit.m_line);
    }
  }
}

// Compares unit names with their case, unlike the lookup of instance names.
const MRV_DESIGN_UNIT* MRV_CMP_ACTION_PT_INSTANCE::find_design_unit(const QString& name) const
{
  for (const MRV_DESIGN_UNIT& unit : m_units)
  {
    if (unit.m_name == name)
      return &unit;
  }
  return nullptr;
}

// On failure returns false and leaves *file and *line as they were. On success the line can still
// be 0, when the design gives none for the name.
bool MRV_CMP_ACTION_PT_INSTANCE::get_design_file_location(const MRV_INSTANCE_NAME* name, QString* file, int* line) const
{
  if (name == nullptr || name->get_database() != this)
    return false;
  // The root is declared by its own unit; every other name by its entity's,
  // or, when that level is no unit of the sources (a named block), by the
  // unit further up.
  const MRV_INSTANCE_NAME* level = name->get_entity();
  const MRV_DESIGN_UNIT* unit = nullptr;
  for (;;)
  {
    // An instance without a unit name finds nothing here, since the list holds no empty names, and
    // the search climbs on. Each step leads to a higher instance level, so the loop ends at the
    // root at the latest.
    unit = find_design_unit(level->get_unit_name());
    if ((unit != nullptr && !unit->m_source_file.isEmpty()) || level == m_root)
      break;
    level = level->get_entity();
  }
  if (unit == nullptr || unit->m_source_file.isEmpty())
    return false;
  // A relative source file is taken from m_source_folder. Only the root falls back on the line of
  // its unit, as no other unit instantiates it.
  const QString& source = unit->m_source_file;
  *file = QDir::isAbsolutePath(source) || m_source_folder.isEmpty()
              ? QDir::cleanPath(source)
              : QDir::cleanPath(m_source_folder + QLatin1Char('/') + source);
  *line = name == m_root ? (name->get_line() > 0 ? name->get_line() : unit->m_line) : name->get_line();
  return true;
}

// Names whose paths differ only in case share one table entry and are chained from it. The chain
// is searched for the exact spelling first; with allow_other_case the oldest name of the chain is
// the answer when there is none.
MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::lookup_folded(const QString& folded, const QString& short_hpath,
                                                             bool allow_other_case) const
{
  MRV_INSTANCE_NAME* const first = m_by_path.value(folded, nullptr);
  for (MRV_INSTANCE_NAME* name = first; name != nullptr; name = name->m_next_other_case)
  {
    if (name->m_short_hpath == short_hpath)
      return name;
  }
  return allow_other_case ? first : nullptr;
}

MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::lookup(const QString& short_hpath, bool allow_other_case) const
{
  return lookup_folded(short_hpath.toCaseFolded(), short_hpath, allow_other_case);
}

// Takes a short or a full path. The short reading is tried first, so a name below the root that is
// called like the root is found before the root itself.
MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::get_instance_name(const QString& name) const
{
  if (name.isEmpty())
    return nullptr;
  if (MRV_INSTANCE_NAME* found = find_short(name))
    return found;
  const QString& root = m_root->m_name;
  if (name.compare(root, Qt::CaseInsensitive) == 0)
    return m_root;
  // With the root "top", "top|u1|count[3]" has '|' at position 3 and is searched as "u1|count[3]".
  // The length test keeps that position inside the text and turns away "top|", which has nothing
  // after the bar.
  if (name.size() > root.size() + 1 && name[root.size()] == QLatin1Char('|') &&
      name.leftRef(root.size()).compare(root, Qt::CaseInsensitive) == 0)
    return find_short(name.mid(root.size() + 1));
  return nullptr;
}

// Works because make_name takes the id from the size of m_names just before it appends the name.
MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::get_instance_name_by_id(int id) const
{
  if (id < 0 || id >= static_cast<int>(m_names.size()))
    return nullptr;
  return m_names[static_cast<std::size_t>(id)].get();
}

// Changes nothing in the netlist, so callers can check a whole group of names before making the
// first. `extra_names` counts the members that will come with the name; *short_hpath is set only
// on success.
bool MRV_CMP_ACTION_PT_INSTANCE::check_new_name(MRV_INSTANCE_NAME* level, const QString& name, int extra_names,
                                                QString* short_hpath, QString* error) const
{
  if (level == nullptr || level->m_database != this || level->m_kind != MRV_KIND_INSTANCE)
    return fail(error, QStringLiteral("the level above %1 is not an instance of this netlist").arg(quoted(name)),
                false);
  if (name.isEmpty())
    return fail(error, QStringLiteral("a name is empty"), false);
  if (name.size() > MRV_MAX_NAME_LENGTH)
    return fail(error,
                QStringLiteral("the name %1 is longer than %2 characters").arg(quoted(name)).arg(MRV_MAX_NAME_LENGTH),
                false);
  if (has_forbidden_character(name))
    return fail(error, QStringLiteral("the name %1 holds '|' or a control character").arg(quoted(name)), false);
  if (level->m_depth + 1 > MRV_MAX_DEPTH)
    return fail(error, QStringLiteral("the name %1 lies more than %2 levels deep").arg(quoted(name)).arg(MRV_MAX_DEPTH),
                false);
  // m_names already counts the root. With a limit of 10 and only the root present, a bus [7:0]
  // just fits (1 + 1 + 8), while [8:0] would need 11.
  if (static_cast<long long>(m_names.size()) + 1 + extra_names > m_max_names)
    return fail(error, QStringLiteral("the netlist would hold more than %1 names").arg(m_max_names), false);
  const QString path = level == m_root ? name : level->m_short_hpath + QLatin1Char('|') + name;
  // Only the same spelling counts as taken: "Count" and "count" may stand side by side.
  if (find_exact(path) != nullptr)
    return fail(error, QStringLiteral("the name %1 is already taken").arg(quoted(path)), false);
  *short_hpath = path;
  return true;
}

// Does no checks: the path must come from check_new_name for this very name. `is_member` decides
// whether the parent lists the name among its members or its children.
MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::make_name(MRV_INSTANCE_NAME* parent, const QString& name,
                                                         const QString& short_hpath, MRV_INSTANCE_NAME_KIND kind,
                                                         unsigned flags, bool is_member)
{
  auto created = std::unique_ptr<MRV_INSTANCE_NAME>(new MRV_INSTANCE_NAME);
  MRV_INSTANCE_NAME* result = created.get();
  result->m_database = this;
  result->m_parent = parent;
  result->m_name = name;
  result->m_short_hpath = short_hpath;
  result->m_kind = kind;
  result->m_flags = MRV_INSTANCE_NAME_FLAG(flags);
  result->m_id = static_cast<int>(m_names.size());
  result->m_depth = parent->m_depth + 1;
  m_names.push_back(std::move(created));
  // operator[] enters a null pointer for a path not seen before, which marks the new name as the
  // first of its chain.
  MRV_INSTANCE_NAME*& first = m_by_path[short_hpath.toCaseFolded()];
  if (first == nullptr)
  {
    first = result;
  }
  else
  {
    // Appending at the end keeps the oldest name first: after "Count" and then "count", a search
    // for "COUNT" that allows other case gives "Count".
    MRV_INSTANCE_NAME* last = first;
    while (last->m_next_other_case != nullptr)
      last = last->m_next_other_case;
    last->m_next_other_case = result;
  }
  (is_member ? parent->m_members : parent->m_children).push_back(result);
  return result;
}

MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::add_instance(MRV_INSTANCE_NAME* parent, const QString& name,
                                                            const QString& unit, unsigned flags, QString* error)
{
  QString path;
  if (!check_new_name(parent, name, 0, &path, error))
    return nullptr;
  MRV_INSTANCE_NAME* created = make_name(parent, name, path, MRV_KIND_INSTANCE, flags, false);
  created->m_unit = unit;
  return created;
}

MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::add_node(MRV_INSTANCE_NAME* parent, const QString& name, unsigned flags,
                                                        QString* error)
{
  QString path;
  if (!check_new_name(parent, name, 0, &path, error))
    return nullptr;
  return make_name(parent, name, path, MRV_KIND_NODE, flags, false);
}

namespace
{

// Returns an empty text for a usable range. Callers run it before they convert sizes to int or
// list the indexes, so both stay within MRV_MAX_DIMENSION_SIZE.
QString check_range(const QString& name, MRV_DIMENSION range)
{
  if (!index_in_bounds(range.m_first) || !index_in_bounds(range.m_second))
    return QStringLiteral("an index of %1 lies beyond %2").arg(quoted(name)).arg(MRV_MAX_INDEX);
  if (range.get_size() > MRV_MAX_DIMENSION_SIZE)
    return QStringLiteral("the range [%1:%2] of %3 has more than %4 indexes")
        .arg(range.m_first)
        .arg(range.m_second)
        .arg(quoted(name))
        .arg(MRV_MAX_DIMENSION_SIZE);
  return QString();
}

// The indexes of a range in declared order.
std::vector<int> range_indexes(MRV_DIMENSION range)
{
  std::vector<int> indexes;
  indexes.reserve(static_cast<std::size_t>(range.get_size()));
  const int step = range.m_first <= range.m_second ? 1 : -1;
  // The end is tested after the index is stored, so [3:3] gives one index and [7:0] gives eight, 7
  // down to 0.
  for (int i = range.m_first;; i += step)
  {
    indexes.push_back(i);
    if (i == range.m_second)
      break;
  }
  return indexes;
}

}  // namespace

// Makes the bus and all its bits or nothing: every name is checked before the first make_name.
MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::add_bus(MRV_INSTANCE_NAME* parent, const QString& name,
                                                       MRV_DIMENSION range, unsigned flags, QString* error)
{
  const QString range_error = check_range(name, range);
  if (!range_error.isEmpty())
    return fail(error, range_error, static_cast<MRV_INSTANCE_NAME*>(nullptr));
  QString path;
  if (!check_new_name(parent, name, static_cast<int>(range.get_size()), &path, error))
    return nullptr;
  const std::vector<int> indexes = range_indexes(range);
  std::vector<QString> member_paths;
  member_paths.reserve(indexes.size());
  // Member paths start from the level that holds the bus ("u1|count[3]"), so each is checked
  // against `parent`. A plain node already named count[3] there makes the whole bus fail.
  for (int i : indexes)
  {
    QString member_path;
    if (!check_new_name(parent, indexed(name, i), 0, &member_path, error))
      return nullptr;
    member_paths.push_back(member_path);
  }
  MRV_INSTANCE_NAME* bus = make_name(parent, name, path, MRV_KIND_BUS, flags, false);
  bus->m_dimensions[0] = range;
  for (std::size_t k = 0; k < indexes.size(); ++k)
    make_name(bus, indexed(name, indexes[k]), member_paths[k], MRV_KIND_NODE, flags, true);
  return bus;
}

// Like add_bus, checks every row and bit before it makes the array, so a refusal leaves the
// netlist unchanged.
MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::add_array(MRV_INSTANCE_NAME* parent, const QString& name,
                                                         MRV_DIMENSION rows, MRV_DIMENSION bits, unsigned flags,
                                                         QString* error)
{
  for (const MRV_DIMENSION range : {rows, bits})
  {
    const QString range_error = check_range(name, range);
    if (!range_error.isEmpty())
      return fail(error, range_error, static_cast<MRV_INSTANCE_NAME*>(nullptr));
  }
  // Each row counts itself and its bits: [0:3][7:0] gives 4 * (8 + 1) = 36 names besides the
  // array. Comparing with the limit first keeps the conversion to int below from cutting the
  // number.
  const long long members = rows.get_size() * (bits.get_size() + 1);
  if (members > m_max_names)
    return fail(error, QStringLiteral("the netlist would hold more than %1 names").arg(m_max_names),
                static_cast<MRV_INSTANCE_NAME*>(nullptr));
  QString path;
  if (!check_new_name(parent, name, static_cast<int>(members), &path, error))
    return nullptr;
  const std::vector<int> row_indexes = range_indexes(rows);
  const std::vector<int> bit_indexes = range_indexes(bits);
  std::vector<QString> paths;
  paths.reserve(static_cast<std::size_t>(members));
  for (int r : row_indexes)
  {
    const QString row = indexed(name, r);
    // b = -1 stands for the row itself, so `paths` holds each row followed by its bits: mem[0],
    // mem[0][7], ... mem[0][0], mem[1] and so on.
    for (int b = -1; b < static_cast<int>(bit_indexes.size()); ++b)
    {
      QString member_path;
      if (!check_new_name(parent, b < 0 ? row : indexed(row, bit_indexes[static_cast<std::size_t>(b)]), 0, &member_path,
                          error))
        return nullptr;
      paths.push_back(member_path);
    }
  }
  MRV_INSTANCE_NAME* array = make_name(parent, name, path, MRV_KIND_ARRAY, flags, false);
  array->m_dimensions[0] = rows;
  array->m_dimensions[1] = bits;
  // The loops below must make the names in the order in which `paths` was filled, as `next` simply
  // walks along it.
  std::size_t next = 0;
  for (int r : row_indexes)
  {
    const QString row_name = indexed(name, r);
    MRV_INSTANCE_NAME* row = make_name(array, row_name, paths[next++], MRV_KIND_BUS, flags, true);
    row->m_dimensions[0] = bits;
    for (int b : bit_indexes)
      make_name(row, indexed(row_name, b), paths[next++], MRV_KIND_NODE, flags, true);
  }
  return array;
}

// Adds one bit of a bus (one index) or of an array (two), making the bus, or the array and the
// row, when they do not exist yet. This lets a design be read bit by bit, with the declared ranges
// growing along the way. `indexes` must hold one or two numbers.
MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::add_member_bit(MRV_INSTANCE_NAME* level, const QString& base,
                                                              const std::vector<int>& indexes, unsigned flags,
                                                              QString* error)
{
  const MRV_INSTANCE_NAME_KIND owner_kind = indexes.size() == 1 ? MRV_KIND_BUS : MRV_KIND_ARRAY;
  const QString prefix = level == m_root ? QString() : level->m_short_hpath + QLatin1Char('|');
  const auto taken = [&](const QString& name)
  { return fail(error, QStringLiteral("the name %1 is already taken").arg(quoted(prefix + name)), nullptr); };
  const auto too_many = [&](const MRV_INSTANCE_NAME* holder)
  {
    return fail(error,
                QStringLiteral("%1 has more than %2 members").arg(quoted(holder->m_name)).arg(MRV_MAX_DIMENSION_SIZE),
                nullptr);
  };
  // Extends a range by one more index added: the range runs from the first
  // index added to the last.
  const auto extend = [](MRV_DIMENSION* range, bool is_first, int index)
  {
    if (is_first)
      range->m_first = index;
    range->m_second = index;
  };

  QString path;
  MRV_INSTANCE_NAME* owner = find_exact(prefix + base);
  if (owner == nullptr)
  {
    if (!check_new_name(level, base, 0, &path, error))
      return nullptr;
    // A bus or array made here takes the flags of the bit that caused it; later bits leave them
    // alone.
    owner = make_name(level, base, path, owner_kind, flags, false);
  }
  else if (owner->m_kind != owner_kind || owner->m_parent != level)
  {
    // The parent test matters because the row of an array is also a bus whose path starts from
    // this level, but it belongs to the array.
    return taken(base);
  }

  MRV_INSTANCE_NAME* holder = owner;
  QString leaf = indexed(base, indexes[0]);
  if (indexes.size() == 2)
  {
    holder = find_exact(prefix + leaf);
    if (holder == nullptr)
    {
      if (static_cast<int>(owner->m_members.size()) >= MRV_MAX_DIMENSION_SIZE)
        return too_many(owner);
      if (!check_new_name(level, leaf, 0, &path, error))
        return nullptr;
      // Done before make_name adds the row, because an empty member list is what marks the first
      // index.
      extend(&owner->m_dimensions[0], owner->m_members.empty(), indexes[0]);
      holder = make_name(owner, leaf, path, MRV_KIND_BUS, flags, true);
    }
    else if (holder->m_parent != owner)
    {
      // A name such as mem[0] that was added on its own is a child of the level, not a row of this
      // array, and cannot take bits.
      return taken(leaf);
    }
    leaf = indexed(leaf, indexes[1]);
  }
  if (static_cast<int>(holder->m_members.size()) >= MRV_MAX_DIMENSION_SIZE)
    return too_many(holder);
  if (!check_new_name(level, leaf, 0, &path, error))
    return nullptr;
  if (indexes.size() == 2)
  {
    // The bit range starts with the first bit of the first row; later bits move only its end.
    // mem[0][7] gives {7, 7}, and mem[0][6] after it {7, 6}.
    const bool is_first_bit = owner->m_members.size() == 1 && holder->m_members.empty();
    extend(&owner->m_dimensions[1], is_first_bit, indexes[1]);
  }
  extend(&holder->m_dimensions[0], holder->m_members.empty(), indexes.back());
  return make_name(holder, leaf, path, MRV_KIND_NODE, flags, true);
}

// Adds the name at a short path. All parts but the last are instance levels, and missing ones are
// made without a unit or flags. The last part becomes an instance when `unit` is given, else a
// member bit when it ends in one or two indexes, else a plain node.
MRV_INSTANCE_NAME* MRV_CMP_ACTION_PT_INSTANCE::add(const QString& path, unsigned flags, const QString& unit,
                                                   QString* error)
{
  const QStringList levels = path.split(QLatin1Char('|'));
  MRV_INSTANCE_NAME* level = m_root;
  for (int i = 0; i + 1 < levels.size(); ++i)
  {
    const QString& name = levels[i];
    const QString prefix = level == m_root ? QString() : level->m_short_hpath + QLatin1Char('|');
    MRV_INSTANCE_NAME* next = find_exact(prefix + name);
    if (next == nullptr)
      next = add_instance(level, name, QString(), 0, error);
    else if (next->m_kind != MRV_KIND_INSTANCE)
      return fail(error, QStringLiteral("the name %1 is not an instance").arg(quoted(prefix + name)),
                  static_cast<MRV_INSTANCE_NAME*>(nullptr));
    if (next == nullptr)
      return nullptr;
    level = next;
  }
  const QString& last = levels.back();
  // Tested before the indexes, so an instance called "u[3]" keeps its brackets as part of its
  // name.
  if (!unit.isEmpty())
    return add_instance(level, last, unit, flags, error);
  // The shortest possible base is taken, so "mem[1][2]" splits into mem, 1 and 2 rather than
  // mem[1] and 2. An index of more than ten digits does not match, which leaves the text a plain
  // node name.
  static const QRegularExpression indexed_name(QStringLiteral("^(.+?)\\[(-?\\d{1,10})\\](?:\\[(-?\\d{1,10})\\])?$"));
  const QRegularExpressionMatch match = indexed_name.match(last);
  if (!match.hasMatch())
    return add_node(level, last, flags, error);
  std::vector<int> indexes;
  for (int group = 2; group <= 3; ++group)
  {
    if (match.capturedLength(group) == 0)
      continue;
    bool ok = false;
    // Ten digits can exceed an int, so the value is read and compared as long long before it is
    // narrowed.
    const long long value = match.captured(group).toLongLong(&ok);
    if (!ok || std::abs(value) > MRV_MAX_INDEX)
      return fail(error, QStringLiteral("an index of %1 lies beyond %2").arg(quoted(last)).arg(MRV_MAX_INDEX),
                  static_cast<MRV_INSTANCE_NAME*>(nullptr));
    indexes.push_back(static_cast<int>(value));
  }
  return add_member_bit(level, match.captured(1), indexes, flags, error);
}
