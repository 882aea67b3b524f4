// The design database made from a value change dump: scopes, variables,
// buses and flags, the names left out, and the example database.
#include "vcd_to_design_database.h"
#include "verilog_sources.h"

#include <gelvan/glvn_design_database_file.h>
#include <vcd/vcd_reader.h>

#include <wexa_test_support.h>

#include <QDir>
#include <QFile>

#include <QProcess>
#include <utility>

#include <sys/stat.h>

namespace
{

// Checks how the header of a value change dump becomes a design database, and how Verilog text
// yields the places where names are declared. Most tests pass a dump held in memory through
// convert() or the reader, then look names up in the pre-synthesis and post-fitting netlists made
// from it. Others compare the result with the stored example files or run the command line program
// on temporary files. Scope paths given as options use dots and start at the top of the dump,
// while names in a netlist use '|' and start below its root.
constexpr unsigned TAP = MRV_FLAG_TAPPABLE;
constexpr unsigned REG = MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER;
// Expected flags by variable type: a reg or integer is expected as REG, a wire as NET, and a
// parameter has no flags at all.
constexpr unsigned NET = MRV_FLAG_TAPPABLE | MRV_FLAG_COMBINATIONAL;

const char* const DUMP = R"($timescale 1ns $end
$scope module tb $end
$var reg 1 ! clk $end
$scope module dut $end
$var wire 1 ! clk $end
$var reg 8 " count [7:0] $end
$var wire 4 # nib [0:3] $end
$var integer 32 $ n $end
$var parameter 4 % WIDTH [3:0] $end
$var real 64 & r $end
$var wire 1 ' data [1] $end
$var reg 1 ( data [0] $end
$var wire 1 ) gap [0] $end
$var wire 1 * gap [2] $end
$var wire 1 + a|b $end
$var wire 1 , count $end
$scope begin blk $end
$var reg 1 - q $end
$upscope $end
$upscope $end
$upscope $end
$scope module other $end
$var wire 1 . x $end
$upscope $end
$enddefinitions $end
#0
)";

// Converts DUMP with the given options. A text the reader cannot parse and a conversion that is
// refused both come back as false with the reason in error, so callers need not tell them apart.
// The warnings pointer may be null.
bool convert(const VCD_TO_DESIGN_DATABASE_OPTIONS& options, std::unique_ptr<GLVN_DESIGN_DATABASE>* design,
             QStringList* warnings, QString* error)
{
  VCD_READER reader;
  VCD_ERROR vcd_error;
  const std::string text = DUMP;
  if (!reader.open_memory(text.data(), text.size(), &vcd_error))
  {
    *error = QString::fromStdString(vcd_error.get_text());
    return false;
  }
  return vcd_header_to_design_database(reader.get_header(), options, design, warnings, error);
}

TEST(VCD_TO_DESIGN_DATABASE, ScopesBecomeLevelsAndVariablesNodesAndBuses)
{
  VCD_TO_DESIGN_DATABASE_OPTIONS options;
  // The scope is named by its whole path, but the root and the default revision take the last part
  // alone, "dut".
  options.m_top = "tb.dut";
  std::unique_ptr<GLVN_DESIGN_DATABASE> design;
  QStringList warnings;
  QString error;
  ASSERT_TRUE(convert(options, &design, &warnings, &error)) << error.toStdString();
  EXPECT_EQ(design->get_revision_name(), "dut");

  struct ROW
  {
    const char* path;
    MRV_INSTANCE_NAME_KIND kind;
    MRV_DIMENSION range;
    unsigned pre_flags;
    unsigned fit_flags;
  };
  // An integer without a range gets [31:0]. data[1] and data[0] are declared apart and join into
  // data[1:0]; one of them is a reg, so the bus counts as a register. gap[0] and gap[2] leave a
  // hole at 1 and stay single nodes. WIDTH is a parameter: it is kept as a bus but cannot be
  // tapped.
  const ROW rows[] = {
      {"clk", MRV_KIND_NODE, {}, NET, NET},
      {"count", MRV_KIND_BUS, {7, 0}, REG, REG | MRV_FLAG_POST_FITTING},
      {"count[0]", MRV_KIND_NODE, {}, REG, REG | MRV_FLAG_POST_FITTING},
      {"nib", MRV_KIND_BUS, {0, 3}, NET, NET},
      {"n", MRV_KIND_BUS, {31, 0}, REG, REG | MRV_FLAG_POST_FITTING},
      {"WIDTH", MRV_KIND_BUS, {3, 0}, 0, 0},
      {"data", MRV_KIND_BUS, {1, 0}, REG, REG | MRV_FLAG_POST_FITTING},
      {"gap[0]", MRV_KIND_NODE, {}, NET, NET},
      {"gap[2]", MRV_KIND_NODE, {}, NET, NET},
      {"blk", MRV_KIND_INSTANCE, {}, 0, 0},
      {"blk|q", MRV_KIND_NODE, {}, REG, REG | MRV_FLAG_POST_FITTING},
  };
  // Both netlists hold the same names from the one dump; they differ in flags, since registers
  // gain the post-fitting mark in the second.
  for (const MRV_NETLIST_KIND kind : {MRV_NETLIST_PRE_SYNTHESIS, MRV_NETLIST_POST_FITTING})
  {
    const MRV_CMP_ACTION_PT_INSTANCE* netlist = design->get_netlist(kind);
    ASSERT_NE(netlist, nullptr);
    EXPECT_EQ(netlist->get_m_rooted_at()->get_name(), "dut");
    // The root, the rows above, 8 + 4 + 32 + 4 + 2 bits.
    EXPECT_EQ(netlist->get_name_count(), 1 + 10 + 50);
    for (const ROW& row : rows)
    {
      SCOPED_TRACE(std::string(row.path) + (kind == MRV_NETLIST_PRE_SYNTHESIS ? " pre" : " fit"));
      const MRV_INSTANCE_NAME* name = netlist->get_instance_name(row.path);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->get_short_hpath(), row.path);
      EXPECT_EQ(name->get_kind(), row.kind);
      EXPECT_EQ(name->get_dimension(0), row.range);
      EXPECT_EQ(name->get_flags().get_value(), kind == MRV_NETLIST_PRE_SYNTHESIS ? row.pre_flags : row.fit_flags);
    }
    // Bits that do not join leave no bus behind, so the bare name must not resolve.
    EXPECT_EQ(netlist->get_instance_name("gap"), nullptr);
    EXPECT_EQ(netlist->get_instance_name("r"), nullptr);
    EXPECT_EQ(netlist->get_instance_name("blk")->get_unit_name(), "");
  }
  EXPECT_EQ(warnings, QStringList({"line 10: \"r\" is left out: the reader skips real variables",
                                   "line 15: \"a|b\" is left out: the name \"a|b\" holds '|' or a control character",
                                   "line 16: \"count\" is left out: the name \"count\" is already taken"}));
  ASSERT_TRUE(design->has_partitions());
  // With no partitions in a dump, the whole design is one source partition at the root path "|".
  ASSERT_EQ(design->get_partitions().size(), 1u);
  EXPECT_EQ(design->get_partitions()[0].m_hpath, "|");
  EXPECT_EQ(design->get_partitions()[0].m_netlist_type, GLVN_NETLIST_TYPE_SOURCE);
  EXPECT_EQ(design->get_incremental_mode(), GLVN_INCREMENTAL_OFF);
  // An empty result would mean that the database cannot be written, with the reason in error.
  EXPECT_FALSE(glvn_format_design_database(*design, &error).isEmpty()) << error.toStdString();
}

TEST(VCD_TO_DESIGN_DATABASE, TheRootIsTheOneTopScopeOrHoldsThemAll)
{
  struct ROW
  {
    const char* top;
    const char* revision;
    const char* root;  // nullptr: refused
    const char* found;
    const char* error;
  };
  // With no top given, the two top-level scopes tb and other need a made-up root "top", and paths
  // then start with tb. With tb as the root the same names start one level lower, at dut. A nested
  // scope is not found by its last part: "dut" is refused, where "tb.dut" works.
  const ROW rows[] = {
      {"", "", "top", "tb|dut|blk|q", nullptr},
      {"tb", "rev7", "tb", "dut|count[7]", nullptr},
      {"other", "", "other", "x", nullptr},
      {"dut", "", nullptr, nullptr, "the dump has no scope \"dut\" (its top-level scopes: tb, other)"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.top);
    VCD_TO_DESIGN_DATABASE_OPTIONS options;
    options.m_top = row.top;
    options.m_revision = row.revision;
    std::unique_ptr<GLVN_DESIGN_DATABASE> design;
    QString error;
    const bool converted = convert(options, &design, nullptr, &error);
    EXPECT_EQ(converted, row.root != nullptr);
    if (!converted)
    {
      EXPECT_EQ(error, row.error);
      continue;
    }
    const MRV_CMP_ACTION_PT_INSTANCE* netlist = design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS);
    EXPECT_EQ(netlist->get_m_rooted_at()->get_name(), row.root);
    EXPECT_NE(netlist->get_instance_name(row.found), nullptr);
    // An empty revision option falls back to the name of the root, made up or not.
    EXPECT_EQ(design->get_revision_name(), QString(row.revision).isEmpty() ? QString(row.root) : row.revision);
  }
}

// What simulators and converters write, read into names a user can tap.
TEST(VCD_TO_DESIGN_DATABASE, EachSimulatorsShapeOfDumpGivesUsableNames)
{
  struct NAME
  {
    const char* m_path;
    MRV_INSTANCE_NAME_KIND m_kind;
    unsigned m_flags;
  };
  struct ROW
  {
    const char* m_name;
    const char* m_dump;
    const char* m_top;
    const char* m_root;
    std::vector<NAME> m_names;
    QStringList m_warnings;
  };
  // Repeated scopes merge and an identical second declaration is dropped silently. Variables
  // outside any scope go into the root, and empty scopes do not count when the one top scope is
  // sought. If no variable is a reg, the wires are taken for registers with one warning, while a
  // parameter stays without flags. A one-bit "clk [0]" is the node clk, but "top [5]" is a bus
  // with the single bit 5. Brackets joined to the name, as in b[2:0], belong to the name; a range
  // needs a blank before it.
  const ROW rows[] = {
      {"the top scope once per $dumpvars argument",
       "$scope module tb $end $var reg 1 ! clk $end $upscope $end\n"
       "$scope module tb $end $scope module d $end $var reg 1 \" q $end $upscope $end $upscope $end\n"
       "$scope module tb $end $scope module d $end $var reg 4 # \\mem[2] [3:0] $end $upscope $end $upscope $end\n",
       "tb",
       "tb",
       {{"clk", MRV_KIND_NODE, REG}, {"d|q", MRV_KIND_NODE, REG}, {"d|\\mem[2]", MRV_KIND_BUS, REG}},
       {}},
      {"the same without --top",
       "$scope module tb $end $var reg 1 ! clk $end $upscope $end\n"
       "$scope module tb $end $scope module d $end $var reg 1 \" q $end $upscope $end $upscope $end\n",
       "",
       "tb",
       {{"clk", MRV_KIND_NODE, REG}, {"d|q", MRV_KIND_NODE, REG}},
       {}},
      {"a variable listed twice",
       "$scope module tb $end $var reg 1 ! clk $end $var reg 1 ! clk $end $upscope $end\n",
       "",
       "tb",
       {{"clk", MRV_KIND_NODE, REG}},
       {}},
      {"variables outside any scope",
       "$var reg 1 ! loose $end $var reg 4 \" bus [3:0] $end\n",
       "",
       "top",
       {{"loose", MRV_KIND_NODE, REG}, {"bus", MRV_KIND_BUS, REG}},
       {}},
      {"variables outside any scope beside the root",
       "$var reg 1 ! loose $end $scope module tb $end $var reg 1 \" q $end $upscope $end\n",
       "tb",
       "tb",
       {{"loose", MRV_KIND_NODE, REG}, {"q", MRV_KIND_NODE, REG}},
       {}},
      {"empty scopes of libraries beside the design",
       "$scope module standard $end $upscope $end $scope module tb $end $var reg 1 ! q $end $upscope $end\n",
       "",
       "tb",
       {{"q", MRV_KIND_NODE, REG}},
       {}},
      {"every variable a wire",
       "$scope module TOP $end $var wire 1 ! clk $end $var wire 8 \" count [7:0] $end $var parameter 4 # P $end "
       "$upscope $end\n",
       "",
       "TOP",
       {{"clk", MRV_KIND_NODE, REG}, {"count", MRV_KIND_BUS, REG}, {"P", MRV_KIND_BUS, 0}},
       {"the dump types every variable as a net; all are taken for registers"}},
      {"one-bit variables written x [0]",
       "$scope module tb $end $var reg 1 ! clk [0] $end $var wire 1 \" \\x[3] [0] $end $var reg 1 # top [5] $end "
       "$upscope $end\n",
       "",
       "tb",
       {{"clk", MRV_KIND_NODE, REG},
        {"\\x[3]", MRV_KIND_NODE, NET},
        {"top", MRV_KIND_BUS, REG},
        {"top[5]", MRV_KIND_NODE, REG}},
       {}},
      {"channel names with a blank and with brackets",
       "$scope module libsigrok $end $var wire 1 ! data bus $end $var wire 1 \" b[2:0] $end $upscope $end\n",
       "",
       "libsigrok",
       {{"data bus", MRV_KIND_NODE, REG}, {"b[2:0]", MRV_KIND_NODE, REG}},
       {"the dump types every variable as a net; all are taken for registers"}},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    VCD_READER reader;
    VCD_ERROR vcd_error;
    // The rows leave out the end of the header, which the reader needs to find; it is added here
    // for all of them.
    const std::string text = std::string(row.m_dump) + "$enddefinitions $end\n";
    ASSERT_TRUE(reader.open_memory(text.data(), text.size(), &vcd_error)) << vcd_error.get_text();
    VCD_TO_DESIGN_DATABASE_OPTIONS options;
    options.m_top = row.m_top;
    std::unique_ptr<GLVN_DESIGN_DATABASE> design;
    QStringList warnings;
    QString error;
    ASSERT_TRUE(vcd_header_to_design_database(reader.get_header(), options, &design, &warnings, &error))
        << error.toStdString();
    // The whole list is compared, so a row with no warnings also demands that none is given.
    EXPECT_EQ(warnings, row.m_warnings);
    const MRV_CMP_ACTION_PT_INSTANCE* netlist = design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS);
    EXPECT_EQ(netlist->get_m_rooted_at()->get_name(), row.m_root);
    for (const NAME& name : row.m_names)
    {
      SCOPED_TRACE(name.m_path);
      const MRV_INSTANCE_NAME* found = netlist->get_instance_name(name.m_path);
      ASSERT_NE(found, nullptr);
      // The path given back must equal the one looked up, including a leading backslash, a blank
      // or brackets in the name.
      EXPECT_EQ(found->get_short_hpath(), name.m_path);
      EXPECT_EQ(found->get_kind(), name.m_kind);
      EXPECT_EQ(found->get_flags().get_value(), name.m_flags);
    }
  }
}

// A dump does not name units: the levels get the ones given by scope path.
TEST(VCD_TO_DESIGN_DATABASE, ScopesGetTheUnitsTheyAreGiven)
{
  // The keys of m_units are dotted scope paths from the top of the dump, whatever the root is;
  // m_level is a '|' path below the chosen root.
  struct ROW
  {
    const char* m_top;
    QHash<QString, QString> m_units;
    const char* m_root_unit;
    const char* m_level;  // a level below the root, and its unit
    const char* m_level_unit;
    const char* m_error;  // not null: refused
  };
  // With the root tb.dut its unit is still keyed "tb.dut", and blk below it, which is given none,
  // has an empty unit. In the last row "dut" is refused because it is not a full path; the error
  // names both unknown scopes in sorted order, so it does not depend on the order of the hash.
  const ROW rows[] = {
      {"tb", {}, "", "dut", "", nullptr},
      {"tb",
       {{"tb", "bench"}, {"tb.dut", "counter"}, {"tb.dut.blk", "blk_unit"}},
       "bench",
       "dut|blk",
       "blk_unit",
       nullptr},
      {"tb", {{"tb", "bench"}, {"tb.dut", "counter"}}, "bench", "dut", "counter", nullptr},
      {"tb.dut", {{"tb.dut", "counter"}}, "counter", "blk", "", nullptr},
      {"", {{"tb.dut", "counter"}}, "", "tb|dut", "counter", nullptr},  // the root "top" holds tb and other
      {"tb",
       {{"tb.nowhere", "x"}, {"dut", "y"}},
       nullptr,
       nullptr,
       nullptr,
       "the dump has no scope \"dut\", \"tb.nowhere\" to give a unit"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::string(row.m_top) + " " + QStringList(row.m_units.keys()).join(',').toStdString());
    VCD_TO_DESIGN_DATABASE_OPTIONS options;
    options.m_top = row.m_top;
    options.m_units = row.m_units;
    std::unique_ptr<GLVN_DESIGN_DATABASE> design;
    QString error;
    const bool converted = convert(options, &design, nullptr, &error);
    // An assertion, since a row that converts against expectation would otherwise go on to compare
    // with null pointers.
    ASSERT_EQ(converted, row.m_error == nullptr) << error.toStdString();
    if (!converted)
    {
      EXPECT_EQ(error, row.m_error);
      continue;
    }
    for (int kind : {MRV_NETLIST_PRE_SYNTHESIS, MRV_NETLIST_POST_FITTING})
    {
      const MRV_CMP_ACTION_PT_INSTANCE* netlist = design->get_netlist(kind);
      EXPECT_EQ(netlist->get_m_rooted_at()->get_unit_name(), row.m_root_unit);
      const MRV_INSTANCE_NAME* level = netlist->get_instance_name(row.m_level);
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(level->get_kind(), MRV_KIND_INSTANCE);
      EXPECT_EQ(level->get_unit_name(), row.m_level_unit);
    }
  }
}

TEST(VCD_TO_DESIGN_DATABASE, StateMachinesGetTheirRegistersEncodingsAndOneHotRegisters)
{
  VCD_TO_DESIGN_DATABASE_OPTIONS options;
  options.m_top = "tb";
  QString error;
  // nib [0:3]: nib[3] is the least significant bit; q is one bit.
  VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE nib, q;
  // The option reads name=state:value,... with the name as a '|' path below the root. Parsing
  // needs no dump; whether the name exists and the values fit is settled during conversion.
  ASSERT_TRUE(vcd_parse_state_machine_option("dut|nib=ZERO:0,ONE:1,NINE:9,ALL:15", &nib, &error));
  ASSERT_TRUE(vcd_parse_state_machine_option("dut|blk|q=OFF:0,ON:1", &q, &error));
  options.m_state_machines = {nib, q};
  std::unique_ptr<GLVN_DESIGN_DATABASE> design;
  ASSERT_TRUE(convert(options, &design, nullptr, &error)) << error.toStdString();
  ASSERT_EQ(design->get_state_machines().size(), 2u);
  const GLVN_STATE_MACHINE& first = design->get_state_machines()[0];
  EXPECT_EQ(first.m_name, "dut|nib");
  // Registers run from the least significant bit up, while an encoding is written most significant
  // bit first. NINE is 9, so "1001" in four digits, the width of nib.
  EXPECT_EQ(first.m_registers, (QStringList{"dut|nib[3]", "dut|nib[2]", "dut|nib[1]", "dut|nib[0]"}));
  ASSERT_EQ(first.m_states.size(), 4u);
  EXPECT_EQ(first.m_states[2].m_name, "NINE");
  EXPECT_EQ(first.m_states[2].m_encoding, "1001");
  EXPECT_EQ(first.m_states[0].m_encoding, "0000");
  EXPECT_EQ(design->get_state_machines()[1].m_registers, QStringList{"dut|blk|q"});
  EXPECT_EQ(design->get_state_machines()[1].m_states[1].m_encoding, "1");
  // Synthesis's view: the flag on the variable, one register per state beside it.
  const MRV_CMP_ACTION_PT_INSTANCE* pre = design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS);
  // The post-fitting netlist gets neither this flag nor the registers made per state, as the
  // checks on fit below show. Such a register is named after the variable, a dot and the state.
  EXPECT_TRUE(pre->get_instance_name("dut|nib")->check_flag(MRV_FLAG_STATE_MACHINE));
  EXPECT_TRUE(pre->get_instance_name("dut|nib.NINE")->check_flag(REG));
  EXPECT_TRUE(pre->get_instance_name("dut|blk|q.ON")->check_flag(REG));
  EXPECT_FALSE(pre->get_instance_name("dut|count")->check_flag(MRV_FLAG_STATE_MACHINE));
  const MRV_CMP_ACTION_PT_INSTANCE* fit = design->get_netlist(MRV_NETLIST_POST_FITTING);
  EXPECT_FALSE(fit->get_instance_name("dut|nib")->check_flag(MRV_FLAG_STATE_MACHINE));
  EXPECT_EQ(fit->get_instance_name("dut|nib.NINE"), nullptr);
  // Written and read back alike.
  std::unique_ptr<GLVN_DESIGN_DATABASE> back;
  ASSERT_TRUE(glvn_parse_design_database(glvn_format_design_database(*design, &error), "db", &back, &error))
      << error.toStdString();
  // Compares names, registers and states as a whole after a trip through the text form.
  EXPECT_TRUE(back->get_state_machines() == design->get_state_machines());
  // The keypoint database: the encoding's last character is the first register's entry.
  EXPECT_EQ(vcd_state_machines_map_keypoints(*design),
            "pxd_wexa keypoints 1\nfsm dut/nib\nregister dut/nib[3]\nregister dut/nib[2]\nregister dut/nib[1]\n"
            "register dut/nib[0]\nstate ZERO 0 0 0 0\nstate ONE 1 0 0 0\nstate NINE 1 0 0 1\nstate ALL 1 1 1 1\nend\n"
            "fsm dut/blk/q\nregister dut/blk/q\nstate OFF 0\nstate ON 1\nend\n");
  // The compile side carries no machines, so nothing follows the heading line.
  EXPECT_EQ(vcd_state_machines_compile_keypoints(*design), "pxd_wexa keypoints 1\n");

  const struct
  {
    const char* m_option;
    const char* m_error;
  } refused[] = {
      {"dut|none=A:0", "the state machine dut|none is no node or bus of the dump"},
      {"dut|WIDTH=A:0", "the state machine dut|WIDTH is no node or bus of the dump"},  // a parameter
      {"dut|blk|q=A:0,B:2", "the state B of dut|blk|q has the value 2, wider than its 1 bits"},
      {"dut|blk|q=A:0,A:1", "the state machine dut|blk|q: the state A is given twice"},
      {"dut|blk|q=A:1,B:1", "the state machine dut|blk|q: the encoding 1 is given twice"},
  };
  for (const auto& row : refused)
  {
    SCOPED_TRACE(row.m_option);
    VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE machine;
    ASSERT_TRUE(vcd_parse_state_machine_option(row.m_option, &machine, &error)) << error.toStdString();
    // Replaces the machines of the earlier part, so that the error can come from this row alone.
    // The design pointer is handed over again as well, so nothing taken from the first design is
    // used from here on.
    options.m_state_machines = {machine};
    EXPECT_FALSE(convert(options, &design, nullptr, &error));
    EXPECT_EQ(error, row.m_error);
  }
  VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE machine;
  // Refused by the parser itself: no '=', an empty name, a state without a value, a value that is
  // no number, an empty state name, and a value with a sign.
  for (const char* text : {"dut|q", "=A:1", "dut|q=A", "dut|q=A:x", "dut|q=:1", "dut|q=A:+1"})
    EXPECT_FALSE(vcd_parse_state_machine_option(text, &machine, &error)) << text;
}

TEST(VCD_TO_DESIGN_DATABASE, TheExampleDatabaseIsMadeFromTheExampleDump)
{
  const QString folder = QStringLiteral(WEXA_SOURCE_DIR "/examples/design");
  VCD_TO_DESIGN_DATABASE_OPTIONS options;
  options.m_top = "counter_tb";
  options.m_revision = "counter";
  options.m_units = {{"counter_tb", "counter_tb"}, {"counter_tb.dut", "counter"}};
  VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE state;
  QString option_error;
  ASSERT_TRUE(vcd_parse_state_machine_option("dut|state=IDLE:0,RUN:1,PAUSE:2,DONE:3", &state, &option_error));
  options.m_state_machines = {state};
  // The sources supply the declaration places. The database folder is also where they lie, and the
  // stored file is later found to point beside itself.
  options.m_source_files = QStringList{folder + "/counter_tb.v", folder + "/counter.v"};
  options.m_database_folder = folder;
  std::unique_ptr<GLVN_DESIGN_DATABASE> design;
  QString error;
  ASSERT_TRUE(vcd_to_design_database(folder + "/counter.vcd", options, &design, nullptr, &error))
      << error.toStdString();
  QFile stored(folder + "/counter.pxdb.json");
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  // Compared byte for byte, so a change in the text form or in the conversion calls for making the
  // example files anew; the message on failure names the script.
  EXPECT_EQ(glvn_format_design_database(*design, &error), stored.readAll())
      << "run examples/design/make-design-database";
  const MRV_CMP_ACTION_PT_INSTANCE* fit = design->get_netlist(MRV_NETLIST_POST_FITTING);
  EXPECT_EQ(fit->get_instance_name("dut")->get_unit_name(), "counter");
  EXPECT_TRUE(fit->get_instance_name("dut|count[7]")->check_flag(MRV_FLAG_POST_FITTING | TAP));
  EXPECT_TRUE(fit->get_instance_name("dut|state[0]")->check_flag(MRV_FLAG_POST_FITTING | TAP));
  // done is declared as a wire, and nets do not get the post-fitting mark.
  EXPECT_FALSE(fit->get_instance_name("dut|done")->check_flag(MRV_FLAG_POST_FITTING));
  // Where the sources declare the design's names, as the stored database
  // tells it: the file beside it and the line that holds the declaration,
  // found in the file's text.
  std::unique_ptr<GLVN_DESIGN_DATABASE> read;
  // Read from the stored file rather than taken from the design above, so that the places are
  // checked after they have been written out and resolved again.
  ASSERT_TRUE(glvn_read_design_database_file(folder + "/counter.pxdb.json", &read, &error)) << error.toStdString();
  const MRV_CMP_ACTION_PT_INSTANCE* stored_fit = read->get_netlist(MRV_NETLIST_POST_FITTING);
  // Gives the 1-based number of the first line that holds the text, or 0 if there is none. The
  // lambda returns a value, so the open is checked with EXPECT: the fatal ASSERT form works in
  // void functions only.
  auto line_of = [&](const QString& file, const QString& text)
  {
    QFile source(folder + "/" + file);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(source.readAll()).split('\n');
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].contains(text))
        return i + 1;
    return 0;
  };
  struct PLACE
  {
    const char* m_name;
    const char* m_file;
    const char* m_text;
  };
  // A single bit, count[3], leads to the declaration of its bus. An instance leads to the line
  // that places it in the parent, here in counter_tb.v, and not to the module it is made from; the
  // root has no parent and leads to its own module line.
  for (const PLACE& place :
       {PLACE{"dut|count[3]", "counter.v", "] count,"}, PLACE{"dut|state", "counter.v", "] state,"},
        PLACE{"dut|done", "counter.v", "wire       done"}, PLACE{"dut", "counter_tb.v", "counter dut ("},
        PLACE{"counter_tb", "counter_tb.v", "module counter_tb;"}})
  {
    SCOPED_TRACE(place.m_name);
    QString file;
    int line = 0;
    ASSERT_TRUE(stored_fit->get_design_file_location(stored_fit->get_instance_name(place.m_name), &file, &line));
    // Cleaned before the comparison, since the folder comes from a build setting and may hold
    // parts such as ".." that the returned path has not.
    EXPECT_EQ(file, QDir::cleanPath(folder + "/" + place.m_file));
    EXPECT_EQ(line, line_of(place.m_file, place.m_text));
    EXPECT_GT(line, 0);
  }
  // And its keypoint databases beside it, which the post-fitting reader reads.
  for (const auto& file : {std::make_pair(QStringLiteral("/counter.map.vtr"), vcd_state_machines_map_keypoints(*design)),
                           std::make_pair(QStringLiteral("/counter.cmp.vtr"),
                                          vcd_state_machines_compile_keypoints(*design))})
  {
    QFile keypoints(folder + file.first);
    ASSERT_TRUE(keypoints.open(QIODevice::ReadOnly)) << file.first.toStdString();
    EXPECT_EQ(keypoints.readAll(), file.second) << "run examples/design/make-design-database";
  }
}

TEST(VCD_TO_DESIGN_DATABASE, CommandLine)
{
  const QString dump = wexa_test::write_temp_file("small.vcd", DUMP);
  const QString database = wexa_test::temp_path("small.json");
  const QString fifo = wexa_test::temp_path("fifo");
  // Opening a FIFO for reading normally blocks until a writer comes. Nobody writes to this one, so
  // a program that waited on it would run into the time limit below.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  struct ROW
  {
    QStringList arguments;
    int exit_code;
    const char* output;  // what stderr starts with, or a line of it after warnings
  };
  // Exit code 2 stands for arguments that are wrong in themselves, 1 for a dump, database or name
  // that fails once the work has begun, and 0 for success, warnings included. The order matters at
  // the end: the last row writes the database and keypoint files that are read after the loop,
  // replacing what the first two rows wrote. Its revision "small" gives the keypoint files their
  // names.
  const ROW rows[] = {
      {{"--top", "tb", "--unit", "tb.dut=counter", dump, database}, 0, "vcd2pxdb: warning: line 10: \"r\" is left out"},
      {{"--top", "tb.dut", dump, database}, 0, "vcd2pxdb: warning: line 10: \"r\" is left out"},
      {{"--unit", "=counter", dump, database}, 2, "vcd2pxdb: --unit wants <scope>=<unit>, not \"=counter\""},
      {{"--unit", "tb.dut=", dump, database}, 2, "vcd2pxdb: --unit wants <scope>=<unit>, not \"tb.dut=\""},
      {{"--unit", "tb", dump, database}, 2, "vcd2pxdb: --unit wants <scope>=<unit>, not \"tb\""},
      {{"--unit", "tb=a", "--unit", "tb=b", dump, database}, 2, "vcd2pxdb: the scope \"tb\" is given a unit twice"},
      {{"--unit", "tb.x=a", dump, database}, 1, "vcd2pxdb: the dump has no scope \"tb.x\" to give a unit"},
      {{dump}, 2, "usage: vcd2pxdb"},
      {{"--fast", dump, database}, 2, "usage: vcd2pxdb"},
      {{"--top", "nowhere", dump, database}, 1, "vcd2pxdb: the dump has no scope \"nowhere\""},
      {{wexa_test::temp_path("none.vcd"), database}, 1, "vcd2pxdb: cannot open"},
      // A FIFO is never waited on, as a dump or as the database.
      {{fifo, database}, 1, "vcd2pxdb: cannot open"},
      {{"--top", "tb", dump, fifo}, 1, "vcd2pxdb: /"},
      {{"--state-machine", "dut|count", dump, database}, 2,
       "vcd2pxdb: --state-machine wants <name>=<state>:<value>,..., not \"dut|count\""},
      {{"--top", "tb", "--state-machine", "dut|nowhere=A:0", dump, database}, 1,
       "vcd2pxdb: the state machine dut|nowhere is no node or bus of the dump"},
      {{"--keypoints", wexa_test::temp_path("no folder"), "--top", "tb", dump, database}, 1, "vcd2pxdb: cannot write"},
      {{"--top", "tb", "--revision", "small", "--state-machine", "dut|count=A:0,B:7", "--keypoints",
        wexa_test::temp_dir(), dump, database},
       0, "vcd2pxdb: warning"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.arguments.join(' ').toStdString());
    QProcess process;
    process.start(QStringLiteral(VCD2PXDB_PROGRAM), row.arguments);
    // Fails the test rather than hanging if the program does not end within 30 seconds.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), row.exit_code);
    // The first line that is no warning of a left-out name says it.
    const QByteArray output = process.readAllStandardError();
    // Warnings about names left out may come first, so the expected text may open the output or
    // any later line, but not stand in the middle of one.
    EXPECT_TRUE(output.startsWith(row.output) || output.contains(QByteArray("\n") + row.output)) << output.constData();
    if (row.arguments.contains(fifo))
    {
      EXPECT_TRUE(output.contains(QFile::encodeName(fifo) + ": is not a regular file")) << output.constData();
    }
  }
  std::unique_ptr<GLVN_DESIGN_DATABASE> design;
  QString error;
  ASSERT_TRUE(glvn_read_design_database_file(database, &design, &error)) << error.toStdString();
  // This path fits a database rooted at tb; with tb.dut as the root, as in the second row, it
  // would be blk|q.
  EXPECT_NE(design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS)->get_instance_name("dut|blk|q"), nullptr);
  ASSERT_EQ(design->get_state_machines().size(), 1u);
  QFile map(wexa_test::temp_path("small.map.vtr"));
  ASSERT_TRUE(map.open(QIODevice::ReadOnly));
  // count is [7:0], so its least significant bit, count[0], is the first register, unlike nib
  // [0:3], which starts at nib[3].
  EXPECT_TRUE(map.readAll().startsWith("pxd_wexa keypoints 1\nfsm dut/count\nregister dut/count[0]\n"));
  EXPECT_TRUE(QFile::exists(wexa_test::temp_path("small.cmp.vtr")));
}

}  // namespace

// ---------------------------------------------------------------- Verilog sources

TEST(VERILOG_SOURCES, DeclarationsAndInstancesWithTheirLines)
{
  const QByteArray text = R"(// module fake (in a comment);
`define WIDTH 8
module top #(parameter N = 4) (
  input  wire         clk,   /* module not_one */
  input  wire [N-1:0] data,
  output reg  [7:0]   q = 8'h00,
  output              done
);
  wire a, b = data[0], c;
  reg [3:0] mem [0:7];
  integer i;
  (* keep *) reg \esc[3] ;
  localparam IDLE = 2'd0, RUN = 2'd1;
  assign done = "module in a string" != 0;
  function [3:0] twice;
    input [3:0] x;
    twice = x * 2;
  endfunction
  sub #(.W(4)) u1 (.x(a)), u2 (.x(b));
  sub u_row [1:0] (.x(c));
  generate
    if (N > 2) begin : gen
      wire inner;
      sub u3 (.x(inner));
    end
  endgenerate
endmodule

module sub(x);
  input x;
  wire y;
endmodule
)";
  VERILOG_SOURCES sources;
  QStringList warnings;
  sources.add_text(text, "top.v", &warnings);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
  ASSERT_EQ(sources.get_modules().size(), 2u);
  const VERILOG_MODULE* top = sources.find_module("top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->m_file, "top.v");
  EXPECT_EQ(top->m_line, 3);
  // The whole map is compared, so what is missing counts too: the macro WIDTH, the function twice
  // and its own input x do not belong to the module. Names in one statement share its line, as a,
  // b and c do, and inner is entered without the name of its generate block.
  const QHash<QString, int> declared = {{"N", 3},         {"clk", 4},   {"data", 5}, {"q", 6},     {"done", 7},
                                        {"a", 9},         {"b", 9},     {"c", 9},    {"mem", 10},  {"i", 11},
                                        {"\\esc[3]", 12}, {"IDLE", 13}, {"RUN", 13}, {"inner", 23}};
  EXPECT_EQ(top->m_declarations, declared);
  ASSERT_EQ(top->m_instances.size(), 4);
  // Two instances in one statement get separate entries. The array u_row [1:0] is one entry under
  // its bare name, and u3 is found though it sits inside a generate block.
  for (const auto& expected : std::vector<std::pair<QString, int>>{{"u1", 19}, {"u2", 19}, {"u_row", 20}, {"u3", 24}})
  {
    SCOPED_TRACE(expected.first.toStdString());
    ASSERT_TRUE(top->m_instances.contains(expected.first));
    EXPECT_EQ(top->m_instances.value(expected.first).m_unit, "sub");
    EXPECT_EQ(top->m_instances.value(expected.first).m_line, expected.second);
  }
  const VERILOG_MODULE* sub = sources.find_module("sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->m_line, 29);
  EXPECT_EQ(sub->m_declarations, (QHash<QString, int>{{"x", 30}, {"y", 31}}));

  // A module declared again keeps its first declaration.
  sources.add_text("\n\nmodule sub; wire z; endmodule\n", "again.v", &warnings);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0], "again.v:3: the module \"sub\" is declared again; its first declaration (top.v:29) is kept");
  // Still the first file: the second text must not have replaced the module.
  EXPECT_EQ(sources.find_module("sub")->m_file, "top.v");
  // A file that cannot be read is said.
  QString error;
  // A file that cannot be opened is an error with a false result, not one more entry in the
  // warnings.
  EXPECT_FALSE(sources.add_file(wexa_test::temp_path("missing.v"), &warnings, &error));
  EXPECT_EQ(error, QStringLiteral("cannot open %1: no such file").arg(wexa_test::temp_path("missing.v")));
}
