/*
 * Answers questions about a single name by walking the tree that the netlist has built or by
 * asking the netlist's path table. Lines and entities are found by climbing the parents, lists of
 * descendants by going down through members and children. Wildcard searches build on those lists
 * and compare case-folded short paths. Nothing here changes the tree.
 */
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <morvik/mrv_instance_name.h>

namespace
{

// Members come before children, so an array is followed by its first row, that row's bits, and
// then the next row.
void append_subtree(MRV_INSTANCE_NAME* name, std::vector<MRV_INSTANCE_NAME*>* out)
{
  out->push_back(name);
  for (MRV_INSTANCE_NAME* member : name->get_members())
    append_subtree(member, out);
  for (MRV_INSTANCE_NAME* child : name->get_children())
    append_subtree(child, out);
}

// '*' any run, '?' one character; both texts already folded. Greedy with one
// backtrack point, so the work stays within text length times pattern length.
bool wildcard_match_folded(const QString& text, const QString& pattern)
{
  int t = 0;
  int p = 0;
  int star = -1;
  int star_t = 0;
  while (t < text.size())
  {
    if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == text[t]))
    {
      ++t;
      ++p;
    }
    else if (p < pattern.size() && pattern[p] == QLatin1Char('*'))
    {
      // Remembers the last '*' and where its run begins, at first with an empty run.
      star = p++;
      star_t = t;
    }
    else if (star >= 0)
    {
      // Lets the last '*' take one more character and tries again behind it. For "aab" and "*ab"
      // the first try fails at the second 'a'; with the run "a" the rest matches.
      p = star + 1;
      t = ++star_t;
    }
    else
    {
      return false;
    }
  }
  // Stars left over at the end match an empty run.
  while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
    ++p;
  return p == pattern.size();
}

}  // namespace

bool mrv_match_wildcard(const QString& text, const QString& pattern)
{
  return wildcard_match_folded(text.toCaseFolded(), pattern.toCaseFolded());
}

QString MRV_INSTANCE_NAME::get_full_hpath() const
{
  // The root needs its own case: its short path is empty, and joining would leave a '|' at the
  // end.
  const MRV_INSTANCE_NAME* root = m_database->get_m_rooted_at();
  if (this == root)
    return m_name;
  return root->m_name + QLatin1Char('|') + m_short_hpath;
}

int MRV_INSTANCE_NAME::get_line() const
{
  // Climbs only through buses and arrays, so a node without a line gives 0 and not the line of its
  // instance.
  const MRV_INSTANCE_NAME* name = this;
  // A member is declared with its bus or array.
  while (name->m_line == 0 && name->m_parent != nullptr &&
         (name->m_parent->m_kind == MRV_KIND_BUS || name->m_parent->m_kind == MRV_KIND_ARRAY))
    name = name->m_parent;
  return name->m_line;
}

MRV_INSTANCE_NAME* MRV_INSTANCE_NAME::get_entity() const
{
  // For mem[2][5] in u1 this passes mem[2] and mem and stops at u1.
  MRV_INSTANCE_NAME* level = m_parent;
  while (level != nullptr && level->m_kind != MRV_KIND_INSTANCE)
    level = level->m_parent;
  return level != nullptr ? level : const_cast<MRV_INSTANCE_NAME*>(this);
}

int MRV_INSTANCE_NAME::size_dimension() const
{
  switch (m_kind)
  {
  case MRV_KIND_BUS:
    return 1;
  case MRV_KIND_ARRAY:
    return 2;
  default:
    return 0;
  }
}

MRV_DIMENSION MRV_INSTANCE_NAME::get_dimension(int index) const
{
  // Also keeps the index within the two entries of m_dimensions.
  if (index < 0 || index >= size_dimension())
    return MRV_DIMENSION();
  return m_dimensions[index];
}

MRV_INSTANCE_NAME* MRV_INSTANCE_NAME::find_in_descendants(const QString& path, bool) const
{
  if (path.isEmpty())
    return nullptr;
  // The root's short path is empty, so a prefix would give "|u1", which matches no name.
  if (this == m_database->get_m_rooted_at())
    return m_database->find_short(path);
  return m_database->find_short(m_short_hpath + QLatin1Char('|') + path);
}

// Appends to *out without clearing it and leaves out this name itself.
void MRV_INSTANCE_NAME::get_descendants(std::vector<MRV_INSTANCE_NAME*>* out) const
{
  for (MRV_INSTANCE_NAME* member : m_members)
    append_subtree(member, out);
  for (MRV_INSTANCE_NAME* child : m_children)
    append_subtree(child, out);
}

// The pattern is held against the whole short path, not the part below this name: from u1,
// "count*" misses "u1|count", while "*count*" finds it.
void MRV_INSTANCE_NAME::find_descendants_matching_wildcard(const QString& pattern,
                                                           std::vector<MRV_INSTANCE_NAME*>* out) const
{
  std::vector<MRV_INSTANCE_NAME*> all;
  get_descendants(&all);
  const QString folded = pattern.toCaseFolded();
  for (MRV_INSTANCE_NAME* name : all)
  {
    if (wildcard_match_folded(name->m_short_hpath.toCaseFolded(), folded))
      out->push_back(name);
  }
}
