// Netlists of design names: building, paths, buses and their members,
// lookups, walks and the builder's bounds.
#include <morvik/mrv_cmp_action_pt_instance.h>

#include <wexa_test_support.h>

#include <QStringList>

namespace
{

// Builds netlists in memory and compares the paths, kinds, dimensions, error texts and name counts
// they report with expected values. The fixture fills one netlist before each of its tests, which
// then look names up by path or id and walk down from them. The builder tests create netlists of
// their own, add names through shorthand paths or explicit calls, and push against the limits.
// Results of walks are turned into lists of short paths, so a comparison checks order as well as
// content. Pointers to levels are held while more names are added below them.
constexpr unsigned TAP = MRV_FLAG_TAPPABLE;

// Keeps the order of the pointers and drops no duplicates, so an expected list pins the order of a
// walk too. Entries must not be null, as each is dereferenced.
QStringList short_paths(const std::vector<MRV_INSTANCE_NAME*>& names)
{
  QStringList paths;
  for (const MRV_INSTANCE_NAME* name : names)
    paths << name->get_short_hpath();
  return paths;
}

// top
//   u1 (counter)
//     count [7:0]   registers
//     Clk           combinational
//     clk           register
//   u2 (fsm)
//     state         state machine
//     state.IDLE, state.RUN, statex.A
//   mem [0:1][1:0]
class DESIGN_NAMES : public testing::Test
{
protected:
  // A failed ASSERT here leaves SetUp at once, and the test body is then skipped, so the tests may
  // rely on the names added below.
  void SetUp() override
  {
    MRV_INSTANCE_NAME* root = m_netlist.get_m_rooted_at();
    MRV_INSTANCE_NAME* u1 = m_netlist.add_instance(root, "u1", "counter", 0);
    ASSERT_NE(u1, nullptr);
    ASSERT_NE(m_netlist.add_bus(u1, "count", {7, 0}, TAP | MRV_FLAG_REGISTER), nullptr);
    // "Clk" is added before "clk" on purpose: a lookup in a third spelling, "U1|CLK", is expected
    // to answer with "u1|Clk", while the exact spellings must still find their own node.
    ASSERT_NE(m_netlist.add_node(u1, "Clk", TAP | MRV_FLAG_COMBINATIONAL), nullptr);
    ASSERT_NE(m_netlist.add_node(u1, "clk", TAP | MRV_FLAG_REGISTER), nullptr);
    MRV_INSTANCE_NAME* u2 = m_netlist.add_instance(root, "u2", "fsm", 0);
    ASSERT_NE(m_netlist.add_node(u2, "state", MRV_FLAG_STATE_MACHINE), nullptr);
    // "statex.A" begins like the others but has an x where they have a dot. It would slip into the
    // results of "u2|state.*" if the dot were read as "any character".
    for (const char* name : {"state.IDLE", "state.RUN", "statex.A"})
      ASSERT_NE(m_netlist.add_node(u2, name, TAP | MRV_FLAG_REGISTER), nullptr);
    // Rows count up and bits count down, so swapped dimensions or a range sorted on the way would
    // show in the tests.
    ASSERT_NE(m_netlist.add_array(root, "mem", {0, 1}, {1, 0}, TAP | MRV_FLAG_MEMORY), nullptr);
  }

  // A new fixture object is made for each test, so names added in one test cannot reach another.
  MRV_CMP_ACTION_PT_INSTANCE m_netlist{MRV_NETLIST_PRE_SYNTHESIS, "top", "top"};
};

TEST_F(DESIGN_NAMES, BusMembersFollowTheDeclaredRangeAndAreNotChildren)
{
  MRV_INSTANCE_NAME* bus = m_netlist.get_instance_name("u1|count");
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->get_kind(), MRV_KIND_BUS);
  EXPECT_EQ(bus->size_dimension(), 1);
  // The range keeps its declared direction: {7, 0} is not turned into {0, 7}, and the members
  // below start at bit 7 for that reason.
  EXPECT_EQ(bus->get_dimension(0), (MRV_DIMENSION{7, 0}));
  // A bus has the single dimension 0; asking past it gives {0, 0} instead of failing.
  EXPECT_EQ(bus->get_dimension(1), (MRV_DIMENSION{0, 0}));
  EXPECT_EQ(short_paths(bus->get_members()), QStringList({"u1|count[7]", "u1|count[6]", "u1|count[5]", "u1|count[4]",
                                                          "u1|count[3]", "u1|count[2]", "u1|count[1]", "u1|count[0]"}));
  for (const MRV_INSTANCE_NAME* bit : bus->get_members())
  {
    EXPECT_EQ(bit->get_kind(), MRV_KIND_NODE);
    EXPECT_EQ(bit->size_dimension(), 0);
    // The parent of a bit is its bus, although the bit's path carries no step for it:
    // "u1|count[3]", not "u1|count|count[3]".
    EXPECT_EQ(bit->get_parent(), bus);
    EXPECT_TRUE(bit->check_flag(TAP | MRV_FLAG_REGISTER));
  }
  // Bits are reached through get_members of the bus, while get_children of the level lists the bus
  // once, in the order of adding.
  EXPECT_EQ(short_paths(m_netlist.get_instance_name("u1")->get_children()),
            QStringList({"u1|count", "u1|Clk", "u1|clk"}));

  MRV_INSTANCE_NAME* mem = m_netlist.get_instance_name("mem");
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(mem->size_dimension(), 2);
  EXPECT_EQ(mem->get_dimension(0), (MRV_DIMENSION{0, 1}));
  EXPECT_EQ(mem->get_dimension(1), (MRV_DIMENSION{1, 0}));
  EXPECT_EQ(short_paths(mem->get_members()), QStringList({"mem[0]", "mem[1]"}));
  // Each step into an array peels off one dimension: "mem" has two, the row "mem[1]" has one, and
  // its bits have none.
  EXPECT_EQ(mem->get_members()[1]->size_dimension(), 1);
  EXPECT_EQ(short_paths(mem->get_members()[1]->get_members()), QStringList({"mem[1][1]", "mem[1][0]"}));
}

TEST_F(DESIGN_NAMES, LookupsByShortAndFullPath)
{
  struct ROW
  {
    const char* name;
    const char* lookup;
    const char* found;  // short path of the answer; "<root>" for the root, nullptr for none
  };
  // An exact match wins, and only without one does the case stop mattering. The root's name may
  // lead the path but then needs something after it, so "top" finds the root and "top|" finds
  // nothing. A bit is found beside its bus and not below it.
  const ROW rows[] = {
      {"short path", "u1|count[3]", "u1|count[3]"},
      {"full path", "top|u1|count[3]", "u1|count[3]"},
      {"full path, root in another case", "TOP|u1|count", "u1|count"},
      {"same case preferred", "u1|clk", "u1|clk"},
      {"same case preferred, other name", "u1|Clk", "u1|Clk"},
      {"other case falls back", "U1|CLK", "u1|Clk"},
      {"root by its name", "top", "<root>"},
      {"hierarchy level", "u2", "u2"},
      {"empty", "", {}},
      {"unknown", "u1|nothing", {}},
      {"below a node", "u1|clk|x", {}},
      {"root name alone with separator", "top|", {}},
      {"member below its bus", "u1|count|count[3]", {}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.name);
    MRV_INSTANCE_NAME* found = m_netlist.get_instance_name(row.lookup);
    // Null has to be told apart from the root, whose short path is empty; hence the marker
    // "<root>" in the table.
    if (row.found == nullptr)
    {
      EXPECT_EQ(found, nullptr);
    }
    else if (QString(row.found) == "<root>")
    {
      EXPECT_EQ(found, m_netlist.get_m_rooted_at());
    }
    else
    {
      ASSERT_NE(found, nullptr) << row.lookup;
      EXPECT_EQ(found->get_short_hpath(), QString(row.found));
    }
  }
  // Below a level, paths are relative to it.
  MRV_INSTANCE_NAME* u1 = m_netlist.get_instance_name("u1");
  ASSERT_NE(u1->find_in_descendants("count[3]"), nullptr);
  EXPECT_EQ(u1->find_in_descendants("count[3]")->get_short_hpath(), "u1|count[3]");
  // Seen from u1 this path would ask for a level "u1" inside u1, which does not exist.
  EXPECT_EQ(u1->find_in_descendants("u1|count[3]"), nullptr);
  // The root's name as a first step is accepted by get_instance_name only; a search from the root
  // itself starts with its children.
  EXPECT_EQ(m_netlist.get_m_rooted_at()->find_in_descendants("top|u1"), nullptr);
  EXPECT_EQ(m_netlist.get_m_rooted_at()->find_in_descendants(""), nullptr);
}

TEST_F(DESIGN_NAMES, PathsUnitsAndIds)
{
  MRV_INSTANCE_NAME* root = m_netlist.get_m_rooted_at();
  // The root adds nothing to short paths, so its own is empty and a child's short path begins with
  // the child's name.
  EXPECT_EQ(root->get_short_hpath(), "");
  EXPECT_EQ(root->get_full_hpath(), "top");
  EXPECT_EQ(root->get_parent(), nullptr);
  EXPECT_EQ(root->get_id(), 0);
  MRV_INSTANCE_NAME* bit = m_netlist.get_instance_name("u1|count[0]");
  EXPECT_EQ(bit->get_full_hpath(), "top|u1|count[0]");
  EXPECT_EQ(bit->get_name(), "count[0]");
  // A node has no unit and answers with its own name, whereas an instance answers with the unit it
  // was given.
  EXPECT_EQ(bit->get_unit_name(), "count[0]");
  EXPECT_EQ(m_netlist.get_instance_name("u2")->get_unit_name(), "fsm");
  EXPECT_EQ(m_netlist.get_instance_name_by_id(bit->get_id()), bit);
  // The name count is the first id past the end, as ids start at 0 with the root. Both this and a
  // negative id give null.
  EXPECT_EQ(m_netlist.get_instance_name_by_id(m_netlist.get_name_count()), nullptr);
  EXPECT_EQ(m_netlist.get_instance_name_by_id(-1), nullptr);
  // top, u1, count + 8 bits, Clk, clk, u2, 4 names, mem + 2 rows + 4 bits
  EXPECT_EQ(m_netlist.get_name_count(), 1 + 1 + 9 + 2 + 1 + 4 + 7);
}

TEST_F(DESIGN_NAMES, DescendantsAndWildcards)
{
  std::vector<MRV_INSTANCE_NAME*> below_u2;
  // The level the walk starts from is not part of its own descendants.
  m_netlist.get_instance_name("u2")->get_descendants(&below_u2);
  EXPECT_EQ(short_paths(below_u2), QStringList({"u2|state", "u2|state.IDLE", "u2|state.RUN", "u2|statex.A"}));

  std::vector<MRV_INSTANCE_NAME*> mem;
  m_netlist.get_m_rooted_at()->find_descendants_matching_wildcard("mem*", &mem);
  // The walk goes depth first with a parent ahead of its members: "mem[0]" is followed by its two
  // bits before "mem[1]" comes.
  EXPECT_EQ(short_paths(mem),
            QStringList({"mem", "mem[0]", "mem[0][1]", "mem[0][0]", "mem[1]", "mem[1][1]", "mem[1][0]"}));

  struct ROW
  {
    const char* pattern;
    QStringList found;
  };
  // A pattern must cover the whole short path, without regard to case. A star also crosses '|', so
  // "*.r?n" reaches "u2|state.RUN". Brackets stand for themselves: "u1|count[1]" finds that bit. A
  // question mark takes exactly one character, so "count[1?]" would need an index such as 10,
  // which a bus of 8 bits lacks. "*" gives 24 names, the 25 of the netlist without its root.
  const ROW rows[] = {
      {"u2|state.*", {"u2|state.IDLE", "u2|state.RUN"}},
      {"U2|STATE.*", {"u2|state.IDLE", "u2|state.RUN"}},
      {"*.r?n", {"u2|state.RUN"}},
      {"*|clk", {"u1|Clk", "u1|clk"}},
      {"u1|count[1?]", {}},
      {"u1|count[1]", {"u1|count[1]"}},
      {"*", {"u1",          "u1|count",    "u1|count[7]",   "u1|count[6]",  "u1|count[5]", "u1|count[4]",
             "u1|count[3]", "u1|count[2]", "u1|count[1]",   "u1|count[0]",  "u1|Clk",      "u1|clk",
             "u2",          "u2|state",    "u2|state.IDLE", "u2|state.RUN", "u2|statex.A", "mem",
             "mem[0]",      "mem[0][1]",   "mem[0][0]",     "mem[1]",       "mem[1][1]",   "mem[1][0]"}},
      {"", {}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.pattern);
    // A new vector for each row keeps the matches of earlier patterns out of the comparison.
    std::vector<MRV_INSTANCE_NAME*> found;
    m_netlist.get_m_rooted_at()->find_descendants_matching_wildcard(row.pattern, &found);
    EXPECT_EQ(short_paths(found), row.found);
  }
}

TEST(DESIGN_NAMES_BUILDER, ShorthandMakesLevelsBusesAndArrays)
{
  MRV_CMP_ACTION_PT_INSTANCE netlist(MRV_NETLIST_POST_FITTING, "top");
  // The first bit creates both the level "u1" and the bus, and each later bit widens the range,
  // which ends as {0, 11} after twelve of them.
  for (int i = 0; i < 12; ++i)
    ASSERT_NE(netlist.add(QString("u1|bus[%1]").arg(i), TAP | MRV_FLAG_POST_FITTING), nullptr);
  ASSERT_NE(netlist.add("u1|sub|x", TAP), nullptr);
  // Adding u3 by itself first gives it a unit name. Levels made in passing, like u1, are left with
  // an empty one.
  ASSERT_NE(netlist.add("u3", 0, "ram_unit"), nullptr);
  // The order of adding sets the direction of each range: the first index is seen as 2, then 1,
  // giving {2, 1}; the second as 0, then 1, giving {0, 1}.
  for (const char* bit : {"m[2][0]", "m[2][1]", "m[1][0]", "m[1][1]"})
    ASSERT_NE(netlist.add(QString("u3|") + bit, TAP), nullptr);

  MRV_INSTANCE_NAME* u1 = netlist.get_instance_name("u1");
  EXPECT_EQ(u1->get_kind(), MRV_KIND_INSTANCE);
  EXPECT_EQ(u1->get_unit_name(), "");
  MRV_INSTANCE_NAME* bus = netlist.get_instance_name("u1|bus");
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->get_kind(), MRV_KIND_BUS);
  EXPECT_EQ(bus->get_dimension(0), (MRV_DIMENSION{0, 11}));
  EXPECT_EQ(bus->get_members().size(), 12u);
  EXPECT_EQ(bus->get_members().front()->get_short_hpath(), "u1|bus[0]");
  EXPECT_TRUE(bus->check_flag(MRV_FLAG_POST_FITTING));
  EXPECT_EQ(netlist.get_instance_name("u1|sub")->get_kind(), MRV_KIND_INSTANCE);
  EXPECT_EQ(netlist.get_instance_name("u3")->get_unit_name(), "ram_unit");
  MRV_INSTANCE_NAME* m = netlist.get_instance_name("u3|m");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->get_kind(), MRV_KIND_ARRAY);
  EXPECT_EQ(m->get_dimension(0), (MRV_DIMENSION{2, 1}));
  EXPECT_EQ(m->get_dimension(1), (MRV_DIMENSION{0, 1}));
  EXPECT_EQ(short_paths(m->get_members()), QStringList({"u3|m[2]", "u3|m[1]"}));
  EXPECT_EQ(netlist.get_instance_name("u3|m[1]")->get_dimension(0), (MRV_DIMENSION{0, 1}));

  // The string is shared by the calls below, so each refusal has to replace the text of the one
  // before.
  QString error;
  EXPECT_EQ(netlist.add("u1|bus[3]|x", TAP, QString(), &error), nullptr);
  EXPECT_EQ(error, "the name \"u1|bus[3]\" is not an instance");
  EXPECT_EQ(netlist.add("u1|bus[3]", TAP, QString(), &error), nullptr);
  EXPECT_EQ(error, "the name \"u1|bus[3]\" is already taken");
  // "sub" already exists as a level, so it cannot become a bus as well. The message names the
  // level and not the bit asked for.
  EXPECT_EQ(netlist.add("u1|sub[0]", TAP, QString(), &error), nullptr);
  EXPECT_EQ(error, "the name \"u1|sub\" is already taken");
  EXPECT_EQ(netlist.add("u1||x", TAP, QString(), &error), nullptr);
  EXPECT_EQ(error, "a name is empty");
}

TEST(DESIGN_NAMES_BUILDER, RefusesBadNamesAndKeepsItsBounds)
{
  struct ROW
  {
    const char* name;
    // Each row brings its own call, because rows differ in the builder method and in the level
    // they add to.
    std::function<MRV_INSTANCE_NAME*(MRV_CMP_ACTION_PT_INSTANCE&, QString*)> add;
    QString error;  // empty: accepted
  };
  const QString longest(MRV_MAX_NAME_LENGTH, QChar('n'));
  const auto root = [](MRV_CMP_ACTION_PT_INSTANCE& n) { return n.get_m_rooted_at(); };
  // The rows run in this order on one netlist, and accepted names stay in it. "x" must be there
  // beforehand for the duplicate and for the row below a node. An overlong name is quoted by its
  // first 80 characters only.
  const ROW rows[] = {
      {"name of 1024 characters", [&](auto& n, QString* e) { return n.add_node(root(n), longest, TAP, e); }, {}},
      {"name of 1025 characters", [&](auto& n, QString* e) { return n.add_node(root(n), longest + "n", TAP, e); },
       QString("the name \"%1...\" is longer than 1024 characters").arg(QString(80, QChar('n')))},
      {"separator in a name", [&](auto& n, QString* e) { return n.add_node(root(n), "a|b", TAP, e); },
       "the name \"a|b\" holds '|' or a control character"},
      {"control character", [&](auto& n, QString* e) { return n.add_node(root(n), "a\tb", TAP, e); },
       "the name \"a\tb\" holds '|' or a control character"},
      {"empty", [&](auto& n, QString* e) { return n.add_node(root(n), "", TAP, e); }, "a name is empty"},
      {"duplicate", [&](auto& n, QString* e) { return n.add_node(root(n), "x", TAP, e); },
       "the name \"x\" is already taken"},
      {"other case is another name", [&](auto& n, QString* e) { return n.add_node(root(n), "X", TAP, e); }, {}},
      {"below a node", [&](auto& n, QString* e) { return n.add_node(n.get_instance_name("x"), "y", TAP, e); },
       "the level above \"y\" is not an instance of this netlist"},
      {"below null", [&](auto& n, QString* e) { return n.add_node(nullptr, "y", TAP, e); },
       "the level above \"y\" is not an instance of this netlist"},
      {"bus of 65536 bits",
       [&](auto& n, QString* e) {
         // Both ends count: 65535 down to 0 makes 65536 indexes, the largest range accepted.
         return n.add_bus(root(n), "wide", {65535, 0}, TAP, e);
       },
       {}},
      {"bus of 65537 bits",
       [&](auto& n, QString* e) {
         // 0 to 65536 is one index more, 65537, and is refused.
         return n.add_bus(root(n), "wider", {0, 65536}, TAP, e);
       },
       "the range [0:65536] of \"wider\" has more than 65536 indexes"},
      {"index at the bound",
       [&](auto& n, QString* e) {
         // The bound itself is still a valid index. The range holds just two indexes, so its width
         // plays no part here.
         return n.add_bus(root(n), "far", {MRV_MAX_INDEX, MRV_MAX_INDEX - 1}, TAP, e);
       },
       {}},
      {"index past the bound",
       [&](auto& n, QString* e) {
         // The bound applies to negative indexes too: -1073741825 lies one beyond it, while the
         // other end of the range is still allowed.
         return n.add_bus(root(n), "farther", {-MRV_MAX_INDEX - 1, -MRV_MAX_INDEX}, TAP, e);
       },
       "an index of \"farther\" lies beyond 1073741824"},
  };
  MRV_CMP_ACTION_PT_INSTANCE netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  ASSERT_NE(netlist.add_node(netlist.get_m_rooted_at(), "x", TAP), nullptr);
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.name);
    QString error;
    // Taken before the call, so that a refused name can be shown to have left nothing behind.
    const int before = netlist.get_name_count();
    MRV_INSTANCE_NAME* added = row.add(netlist, &error);
    if (row.error.isEmpty())
    {
      EXPECT_NE(added, nullptr) << error.toStdString();
    }
    else
    {
      EXPECT_EQ(added, nullptr);
      EXPECT_EQ(error, row.error);
      EXPECT_EQ(netlist.get_name_count(), before);
    }
  }
  // A bus whose bit is taken adds nothing.
  ASSERT_NE(netlist.add_node(netlist.get_m_rooted_at(), "b[1]", TAP), nullptr);
  const int before = netlist.get_name_count();
  QString error;
  EXPECT_EQ(netlist.add_bus(netlist.get_m_rooted_at(), "b", {1, 0}, TAP, &error), nullptr);
  EXPECT_EQ(error, "the name \"b[1]\" is already taken");
  EXPECT_EQ(netlist.get_name_count(), before);
  // The bus itself must not remain either, which shows that its bits are checked before anything
  // is kept.
  EXPECT_EQ(netlist.get_instance_name("b"), nullptr);
}

TEST(DESIGN_NAMES_BUILDER, DepthAndNameCountLimits)
{
  MRV_CMP_ACTION_PT_INSTANCE deep(MRV_NETLIST_PRE_SYNTHESIS, "top");
  MRV_INSTANCE_NAME* level = deep.get_m_rooted_at();
  // Adds 255 nested levels below the root. The root is not counted, so one more step down, to 256,
  // is still allowed.
  for (int depth = 1; depth < MRV_MAX_DEPTH; ++depth)
    level = deep.add_instance(level, "l", "", 0);
  ASSERT_NE(level, nullptr);
  QString error;
  EXPECT_NE(deep.add_node(level, "at_the_limit", TAP, &error), nullptr);
  // This level sits at depth 256 beside the node just added. It is accepted, but nothing fits
  // below it.
  MRV_INSTANCE_NAME* last = deep.add_instance(level, "l", "", 0);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(deep.add_node(last, "too_deep", TAP, &error), nullptr);
  EXPECT_EQ(error, "the name \"too_deep\" lies more than 256 levels deep");

  // A netlist of at most 12 names: the root, a bus of 8 bits, two nodes.
  MRV_CMP_ACTION_PT_INSTANCE small(MRV_NETLIST_PRE_SYNTHESIS, "top", "", 12);
  MRV_INSTANCE_NAME* root = small.get_m_rooted_at();
  // The bus takes nine names, one for itself and eight for its bits; with the root that makes ten.
  ASSERT_NE(small.add_bus(root, "b", {7, 0}, TAP), nullptr);
  ASSERT_NE(small.add_node(root, "n1", TAP), nullptr);
  // This fills the netlist exactly: 1 + 9 + 2 = 12 names, so the limit is inclusive.
  EXPECT_NE(small.add_node(root, "n2", TAP, &error), nullptr);
  EXPECT_EQ(small.get_name_count(), 12);
  EXPECT_EQ(small.add_node(root, "n3", TAP, &error), nullptr);
  EXPECT_EQ(error, "the netlist would hold more than 12 names");
  EXPECT_EQ(small.add_array(root, "m", {0, 1}, {0, 1}, TAP, &error), nullptr);
  EXPECT_EQ(error, "the netlist would hold more than 12 names");
}

}  // namespace
