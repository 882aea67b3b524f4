/*
 * Gives the variables of a dump header names to look up, and folds them into a list of items. The
 * lookup index is built once and maps a scope path and name, joined by '|', to variable indexes; a
 * search tries the leaf as a whole one-bit variable first and as a bit of a wider one second. The
 * item list is built on its own and gathers single bits of one name into a bus when their indexes
 * allow it. Both pass over variables without a signal and refer to variables by their index in the
 * header, so results only make sense with that header.
 */
#include "vcd/vcd_node_names.h"

#include <algorithm>
#include <map>
#include <utility>

namespace
{

// Without a scope the key is the bare name, with no leading '|'. Scope "top|cpu" and name "clk"
// give "top|cpu|clk".
std::string key_of(const std::string& scope_path, const std::string& name)
{
  return scope_path.empty() ? name : scope_path + '|' + name;
}

// Whether single bits make one range: indexes without gap or repeat. The
// range runs as they were dumped when they run one way, else from the
// highest down.
bool bits_form_a_range(const std::vector<int>& bits, int* msb, int* lsb)
{
  // Sorted in a copy, since the dumped order is still needed below to tell which way the bits run.
  // The list must hold at least one bit, as front() and back() are taken.
  std::vector<int> sorted = bits;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t k = 1; k < sorted.size(); ++k)
  {
    if (sorted[k] != sorted[k - 1] + 1)
      return false;
  }
  bool ascending = true;
  bool descending = true;
  for (std::size_t k = 1; k < bits.size(); ++k)
  {
    ascending = ascending && bits[k] == bits[k - 1] + 1;
    descending = descending && bits[k] == bits[k - 1] - 1;
  }
  // Bits dumped as 0, 1, 2 give [0:2] and 2, 1, 0 give [2:0]; the mixed order 1, 0, 2 falls to the
  // other branch and gives [2:0]. A single bit counts as running both ways, so msb equals lsb.
  if (ascending || descending)
  {
    *msb = bits.front();
    *lsb = bits.back();
  }
  else
  {
    *msb = sorted.back();
    *lsb = sorted.front();
  }
  return true;
}

}  // namespace

// Splits "data[3]" into "data" and 3, using the last '[' so that "a[1][2]" gives "a[1]" and 2. The
// outputs are written only on success.
bool vcd_split_bit(const std::string& text, std::string* base, long long* bit)
{
  if (text.size() < 4 || text.back() != ']')
    return false;
  const std::size_t open = text.rfind('[');
  // Refuses a missing bracket, an empty base and empty brackets. In "ab[]" open is 2, and 4 is
  // more than the last index 3.
  if (open == std::string::npos || open == 0 || open + 2 > text.size() - 1)
    return false;
  std::size_t i = open + 1;
  const bool negative = text[i] == '-';
  if (negative)
    ++i;
  // A minus needs a digit after it: in "a[-]" i now stands on the closing bracket.
  if (i + 1 >= text.size())
    return false;
  long long value = 0;
  for (; i + 1 < text.size(); ++i)
  {
    // The size is tested before the digit is added, so value is at most 2^40 when multiplied by
    // ten and cannot overflow 64 bits.
    if (text[i] < '0' || text[i] > '9' || value > (1LL << 40))
      return false;
    value = value * 10 + (text[i] - '0');
  }
  *base = text.substr(0, open);
  *bit = negative ? -value : value;
  return true;
}

// The distance of a bit from the least significant end, or -1 outside the range. Bit 3 of [7:0] is
// at 3 - 0 = 3, but bit 3 of [0:7] is at 7 - 3 = 4. A variable without a range counts as
// [width-1:0].
int vcd_bit_offset(const VCD_VARIABLE& variable, long long bit)
{
  long long msb = variable.m_width - 1, lsb = 0;
  if (variable.m_has_range)
  {
    msb = variable.m_msb;
    lsb = variable.m_lsb;
  }
  if (bit < std::min(msb, lsb) || bit > std::max(msb, lsb))
    return -1;
  return static_cast<int>(msb >= lsb ? bit - lsb : lsb - bit);
}

VCD_NODE_NAMES::VCD_NODE_NAMES(const VCD_HEADER& header) : m_header(header)
{
  std::vector<std::string> scope_paths(header.m_scopes.size());
  for (std::size_t s = 0; s < header.m_scopes.size(); ++s)
  {
    // Parents come before their scopes.
    const int parent = header.m_scopes[s].m_parent;
    // Extends the parent's finished path rather than walking up the chain for each scope. A root
    // scope, or a parent that is not yet built, takes the slower get_scope_path.
    scope_paths[s] = parent >= 0 && parent < static_cast<int>(s)
                         ? key_of(scope_paths[static_cast<std::size_t>(parent)], header.m_scopes[s].m_name)
                         : header.get_scope_path(static_cast<int>(s), '|');
  }
  for (std::size_t v = 0; v < header.m_variables.size(); ++v)
  {
    const VCD_VARIABLE& variable = header.m_variables[v];
    if (variable.m_signal < 0)
      continue;
    const std::string scope = variable.m_scope >= 0 ? scope_paths[static_cast<std::size_t>(variable.m_scope)] : "";
    // Variables of one name are kept together in header order, and find returns the first that
    // fits.
    m_by_name[key_of(scope, variable.m_name)].push_back(static_cast<int>(v));
  }
}

bool VCD_NODE_NAMES::find(const std::string& scope_path, const std::string& leaf, VCD_NODE_BIT* bit) const
{
  // The whole name of a one-bit variable.
  const auto whole = m_by_name.find(key_of(scope_path, leaf));
  if (whole != m_by_name.end())
  {
    for (int v : whole->second)
    {
      // A wider variable cannot answer for a single bit by its plain name, so the search goes on.
      if (m_header.m_variables[static_cast<std::size_t>(v)].m_width == 1)
      {
        *bit = {v, 0};
        return true;
      }
    }
  }
  // A bit of a variable by its range.
  std::string base;
  long long index = 0;
  if (!vcd_split_bit(leaf, &base, &index))
    return false;
  const auto named = m_by_name.find(key_of(scope_path, base));
  if (named == m_by_name.end())
    return false;
  for (int v : named->second)
  {
    // Single bits dumped as separate variables of one name are found here too: one declared [5:5]
    // holds only index 5, at offset 0.
    const int offset = vcd_bit_offset(m_header.m_variables[static_cast<std::size_t>(v)], index);
    if (offset >= 0)
    {
      *bit = {v, offset};
      return true;
    }
  }
  return false;
}

std::vector<VCD_NODE_ITEM> vcd_node_items(const VCD_HEADER& header)
{
  std::vector<VCD_NODE_ITEM> items;
  // Items by scope and name: the single bits of a name gather in one; a
  // variable listed again is found among the others.
  std::map<std::pair<int, std::string>, std::size_t> bit_items;
  std::map<std::pair<int, std::string>, std::vector<std::size_t>> other_items;
  auto same = [&](int a, int b)
  {
    const VCD_VARIABLE& x = header.m_variables[static_cast<std::size_t>(a)];
    const VCD_VARIABLE& y = header.m_variables[static_cast<std::size_t>(b)];
    // Scope and name are not compared, since only variables under the same map key meet here.
    return x.m_signal == y.m_signal && x.m_width == y.m_width && x.m_has_range == y.m_has_range && x.m_msb == y.m_msb &&
           x.m_lsb == y.m_lsb;
  };
  for (std::size_t i = 0; i < header.m_variables.size(); ++i)
  {
    const VCD_VARIABLE& variable = header.m_variables[i];
    const int index = static_cast<int>(i);
    if (variable.m_signal < 0)
      continue;
    const auto key = std::make_pair(variable.m_scope, variable.m_name);
    if (variable.m_width == 1 && variable.m_has_range)
    {
      const auto found = bit_items.find(key);
      if (found != bit_items.end())
      {
        VCD_NODE_ITEM& item = items[found->second];
        // Only a true repeat is dropped. The same bit index with another signal stays, and the
        // repeated index later keeps the item from becoming a bus.
        if (std::any_of(item.m_variables.begin(), item.m_variables.end(), [&](int v) { return same(v, index); }))
          continue;
        item.m_bits.push_back(variable.m_msb);
        item.m_variables.push_back(index);
        continue;
      }
      // The map holds positions, not pointers, because items may move as the vector grows.
      bit_items.emplace(key, items.size());
      VCD_NODE_ITEM item;
      item.m_kind = VCD_NODE_ITEM::BITS;
      item.m_scope = variable.m_scope;
      item.m_name = variable.m_name;
      item.m_bits.push_back(variable.m_msb);
      item.m_variables.push_back(index);
      items.push_back(std::move(item));
      continue;
    }
    std::vector<std::size_t>& named = other_items[key];
    if (std::any_of(named.begin(), named.end(),
                    [&](std::size_t k) { return same(items[k].m_variables.front(), index); }))
      continue;
    named.push_back(items.size());
    VCD_NODE_ITEM item;
    item.m_scope = variable.m_scope;
    item.m_name = variable.m_name;
    item.m_variables.push_back(index);
    if (variable.m_width > 1)
    {
      item.m_kind = VCD_NODE_ITEM::BUS;
      item.m_msb = variable.m_has_range ? variable.m_msb : variable.m_width - 1;
      item.m_lsb = variable.m_has_range ? variable.m_lsb : 0;
    }
    items.push_back(std::move(item));
  }
  for (VCD_NODE_ITEM& item : items)
  {
    if (item.m_kind != VCD_NODE_ITEM::BITS)
      continue;
    // A lone bit [0] becomes a plain node, while a lone bit [3] goes on to become the bus [3:3].
    // Bits with a gap or repeat stay BITS and keep their list.
    if (item.m_bits.size() == 1 && item.m_bits.front() == 0)
    {
      item.m_kind = VCD_NODE_ITEM::NODE;
      item.m_bits.clear();
    }
    else if (bits_form_a_range(item.m_bits, &item.m_msb, &item.m_lsb))
    {
      item.m_kind = VCD_NODE_ITEM::BUS;
      item.m_bits.clear();
    }
  }
  return items;
}
