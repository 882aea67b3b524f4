// How design nodes are named after a dump's variables, and how a node's name
// finds its variable and bit again: the one rule that the design-database
// converter (tools/vcd2pxdb) names nodes by and the simulated analyzer
// samples them by, written down in docs/design-database.md ("Node names and
// dump variables").
//
// A node's name is the path of its scope (levels joined by '|') and a last
// level, which is, the first of these that the scope holds:
//  1. the name of a one-bit variable, brackets, blanks and all: an escaped
//     identifier ("\x[3]", "\shreg_reg[3]") is one name, and so is a name
//     whose brackets are no range of its size ("b[2:0]"); a one-bit
//     variable declared with a range ("x [0]") is found by its name too;
//  2. "name[n]": bit n of the variable `name` by its declared range ([7:0],
//     [0:7], [-1:-4]; a vector without a range counts [width-1:0]), which
//     is also the one-bit variable declared as `name [n]`.
// Each variable becomes one item of names (VCD_NODE_ITEM): a one-bit
// variable a node, a vector a bus of its range, and one-bit variables that
// name single bits ("data [1]", "data [0]") a bus when their indexes run
// without gap or repeat, one node "data[i]" each otherwise, and the node
// "data" when bit 0 is the only one (as converters write every one-bit
// variable, "x [0]").
#pragma once

#include <vcd/vcd_reader.h>

#include <string>
#include <unordered_map>
#include <vector>

// A bit of a dump variable.
struct VCD_NODE_BIT
{
  int m_variable = -1;
  int m_offset = 0;  // bits from the value's least significant (last) character
};

// "name[12]" into "name" and 12; false when the text ends in no such bit.
bool vcd_split_bit(const std::string& text, std::string* base, long long* bit);

// The offset (as in VCD_NODE_BIT) of bit `bit` of the variable by its
// declared range; -1 when the range does not hold it.
int vcd_bit_offset(const VCD_VARIABLE& variable, long long bit);

// Finds the variable and bit of node names.
class VCD_NODE_NAMES
{
public:
  explicit VCD_NODE_NAMES(const VCD_HEADER& header);

  // The bit that the last level `leaf` names in the scope of that path
  // ('|' between levels; empty for variables outside any scope).
  bool find(const std::string& scope_path, const std::string& leaf, VCD_NODE_BIT* bit) const;

private:
  const VCD_HEADER& m_header;
  // Variables with a signal by scope path, '|' and name.
  std::unordered_map<std::string, std::vector<int>> m_by_name;
};

// What the variables of one name in one scope become among the design's names.
struct VCD_NODE_ITEM
{
  enum KIND
  {
    NODE,  // one node, m_name
    BUS,   // a bus m_name of the range [m_msb:m_lsb], members m_name[i]
    BITS   // one node m_name[i] per index of m_bits
  };
  KIND m_kind = NODE;
  int m_scope = -1;
  std::string m_name;
  int m_msb = 0;
  int m_lsb = 0;
  std::vector<int> m_bits;       // BITS: the indexes, in dump order
  std::vector<int> m_variables;  // the variables it is made of, in dump order
};

// The items of the header's variables, in the order of the dump. Skipped
// variables (no signal) make none. A variable that repeats one before it
// (the same scope, name, range and signal: a dump that lists it twice) is
// that one. Items whose names collide are all given; the caller decides.
std::vector<VCD_NODE_ITEM> vcd_node_items(const VCD_HEADER& header);
