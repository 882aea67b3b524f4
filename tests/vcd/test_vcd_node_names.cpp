// The one rule between design node names and dump variables: which names a
// dump's variables become, and which variable and bit a name finds again.
#include <vcd/vcd_node_names.h>
#include <vcd/vcd_reader.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Variables as Icarus Verilog, a gate-level netlist, GTKWave's converters
// and a logic analyzer write them.
const char* const DUMP = R"($scope module tb $end
$var wire 1 ! clk $end
$var reg 8 " count [7:0] $end
$var reg 4 # asc [0:3] $end
$var reg 4 $ neg [-1:-4] $end
$var integer 32 % i $end
$var wire 1 & \x[3] $end
$var reg 4 ' \mem[2] [3:0] $end
$var wire 1 ( \q_reg[3] [0] $end
$var wire 1 ) lone [0] $end
$var wire 1 * data [1] $end
$var wire 1 + data [0] $end
$var wire 1 , gap [0] $end
$var wire 1 - gap [2] $end
$var wire 1 . top [5] $end
$var wire 1 / data bus $end
$var wire 1 0 b[2:0] $end
$var real 64 1 r $end
$scope module d $end
$var wire 1 ! clk $end
$upscope $end
$upscope $end
$scope module tb $end
$var wire 1 ! clk $end
$var reg 8 " count [7:0] $end
$upscope $end
$var wire 1 2 outside $end
$enddefinitions $end
)";

VCD_HEADER header()
{
  VCD_READER reader;
  VCD_ERROR error;
  const std::string text = DUMP;
  EXPECT_TRUE(reader.open_memory(text.data(), text.size(), &error)) << error.get_text();
  return reader.get_header();
}

TEST(VCD_NODE_NAMES, a_name_finds_its_variable_and_bit_escaped_names_kept_whole)
{
  const VCD_HEADER h = header();
  const VCD_NODE_NAMES names(h);
  struct ROW
  {
    const char* m_scope;
    const char* m_leaf;
    const char* m_variable;  // its full name; empty: not found
    int m_offset;            // from the last character of its value
  };
  const ROW rows[] = {
      {"tb", "clk", "tb.clk", 0},
      {"tb", "clk[0]", "tb.clk", 0},  // a one-bit variable counts [0:0]
      {"tb", "clk[1]", "", 0},
      {"tb", "count", "", 0},  // a vector is no node
      {"tb", "count[7]", "tb.count", 7},
      {"tb", "count[0]", "tb.count", 0},
      {"tb", "count[8]", "", 0},
      {"tb", "asc[0]", "tb.asc", 3},  // [0:3]: bit 0 is the first character
      {"tb", "asc[3]", "tb.asc", 0},
      {"tb", "neg[-1]", "tb.neg", 3},
      {"tb", "neg[-4]", "tb.neg", 0},
      {"tb", "neg[0]", "", 0},
      {"tb", "i[31]", "tb.i", 31},
      {"tb", "\\x[3]", "tb.\\x[3]", 0},  // escaped: the whole name, not bit 3 of \x
      {"tb", "\\x", "", 0},
      {"tb", "\\x[3][0]", "tb.\\x[3]", 0},
      {"tb", "\\mem[2][3]", "tb.\\mem[2]", 3},
      {"tb", "\\mem[2]", "", 0},
      {"tb", "\\q_reg[3]", "tb.\\q_reg[3]", 0},
      {"tb", "\\q_reg[3][0]", "tb.\\q_reg[3]", 0},
      {"tb", "lone", "tb.lone", 0},
      {"tb", "lone[0]", "tb.lone", 0},
      {"tb", "data[1]", "tb.data", 0},
      {"tb", "data[0]", "tb.data", 0},
      {"tb", "top[5]", "tb.top", 0},
      {"tb", "top", "tb.top", 0},
      {"tb", "data bus", "tb.data bus", 0},
      {"tb", "b[2:0]", "tb.b[2:0]", 0},
      {"tb", "b[2]", "", 0},
      {"tb", "r", "", 0},  // skipped by the reader
      {"tb|d", "clk", "tb.d.clk", 0},
      {"", "outside", "outside", 0},
      {"tb", "outside", "", 0},
      {"", "clk", "", 0},
      {"tb", "", "", 0},
      {"tb", "count[", "", 0},
      {"tb", "count[x]", "", 0},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::string(row.m_scope) + " / " + row.m_leaf);
    VCD_NODE_BIT bit;
    const bool found = names.find(row.m_scope, row.m_leaf, &bit);
    ASSERT_EQ(found, *row.m_variable != '\0');
    if (!found)
      continue;
    EXPECT_EQ(h.get_full_name(bit.m_variable, '.'), row.m_variable);
    EXPECT_EQ(bit.m_offset, row.m_offset);
  }
}

TEST(VCD_NODE_NAMES, each_variable_becomes_a_node_a_bus_or_single_bits)
{
  const VCD_HEADER h = header();
  std::vector<std::string> made;
  for (const VCD_NODE_ITEM& item : vcd_node_items(h))
  {
    std::string s = h.get_scope_path(item.m_scope, '.') + "/" + item.m_name;
    if (item.m_kind == VCD_NODE_ITEM::BUS)
      s += " bus [" + std::to_string(item.m_msb) + ":" + std::to_string(item.m_lsb) + "]";
    if (item.m_kind == VCD_NODE_ITEM::BITS)
    {
      s += " bits";
      for (int b : item.m_bits)
        s += " " + std::to_string(b);
    }
    s += " x" + std::to_string(item.m_variables.size());
    made.push_back(s);
  }
  // The second tb lists clk and count again: the same variables, no names of
  // their own. The real variable makes none.
  const std::vector<std::string> expected = {
      "tb/clk x1",
      "tb/count bus [7:0] x1",
      "tb/asc bus [0:3] x1",
      "tb/neg bus [-1:-4] x1",
      "tb/i bus [31:0] x1",
      "tb/\\x[3] x1",
      "tb/\\mem[2] bus [3:0] x1",
      "tb/\\q_reg[3] x1",  // "x [0]" alone: the node x
      "tb/lone x1",
      "tb/data bus [1:0] x2",
      "tb/gap bits 0 2 x2",
      "tb/top bus [5:5] x1",
      "tb/data bus x1",
      "tb/b[2:0] x1",
      "tb.d/clk x1",
      "/outside x1",
  };
  EXPECT_EQ(made, expected);
}

// Every name the items give finds the variable it was made of, at the bit
// its index says: the two directions of the rule agree.
TEST(VCD_NODE_NAMES, every_name_an_item_gives_finds_its_own_variable)
{
  const VCD_HEADER h = header();
  const VCD_NODE_NAMES names(h);
  for (const VCD_NODE_ITEM& item : vcd_node_items(h))
  {
    const std::string scope = h.get_scope_path(item.m_scope, '|');
    std::vector<std::pair<std::string, int>> made;  // leaf and variable
    if (item.m_kind == VCD_NODE_ITEM::NODE)
      made.push_back({item.m_name, item.m_variables.front()});
    else if (item.m_kind == VCD_NODE_ITEM::BITS)
      for (std::size_t k = 0; k < item.m_bits.size(); ++k)
        made.push_back({item.m_name + "[" + std::to_string(item.m_bits[k]) + "]", item.m_variables[k]});
    else
    {
      const int step = item.m_msb >= item.m_lsb ? -1 : 1;
      for (int b = item.m_msb;; b += step)
      {
        // A bus of single bits is one variable per bit.
        int variable = item.m_variables.front();
        for (int v : item.m_variables)
          if (h.m_variables[static_cast<std::size_t>(v)].m_width == 1 &&
              h.m_variables[static_cast<std::size_t>(v)].m_msb == b)
            variable = v;
        made.push_back({item.m_name + "[" + std::to_string(b) + "]", variable});
        if (b == item.m_lsb)
          break;
      }
    }
    for (const auto& name : made)
    {
      SCOPED_TRACE(scope + "|" + name.first);
      VCD_NODE_BIT bit;
      ASSERT_TRUE(names.find(scope, name.first, &bit));
      EXPECT_EQ(bit.m_variable, name.second);
    }
  }
}

TEST(VCD_NODE_NAMES, a_bit_index_splits_off_the_last_bracket_only)
{
  struct ROW
  {
    const char* m_text;
    bool m_split;
    const char* m_base;
    long long m_bit;
  };
  const ROW rows[] = {
      {"a[3]", true, "a", 3},   {"\\x[3][0]", true, "\\x[3]", 0},
      {"n[-4]", true, "n", -4}, {"a[12]", true, "a", 12},
      {"a[]", false, "", 0},    {"[3]", false, "", 0},
      {"a[-]", false, "", 0},   {"a[3:0]", false, "", 0},
      {"a3]", false, "", 0},    {"a[12345678901234567]", false, "", 0},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    std::string base;
    long long bit = 0;
    ASSERT_EQ(vcd_split_bit(row.m_text, &base, &bit), row.m_split);
    if (row.m_split)
    {
      EXPECT_EQ(base, row.m_base);
      EXPECT_EQ(bit, row.m_bit);
    }
  }
}

}  // namespace
