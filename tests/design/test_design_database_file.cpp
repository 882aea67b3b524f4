// The design-database file: what is written, what is read back, and the
// faults a hostile or damaged file is refused with.
#include <gelvan/glvn_design_database_file.h>

#include <wexa_test_support.h>

#include <QFile>
#include <QFileInfo>

namespace
{

// Builds design databases in memory or as JSON text, sends them through the formatter, the parser
// and the file functions, and compares what comes back with exact texts, values and error
// messages. The sample design exists twice, as objects and as the text expected from them, so a
// change to one needs the same change in the other and in the read-back test. Two small wrappers
// put a fragment into an otherwise valid file; their line breaks are fixed, because the expected
// errors name the line of a fault. The later tests cover refusals when writing, refusals when
// reading, and the sizes just inside and just past the limits.
constexpr unsigned TAP = MRV_FLAG_TAPPABLE;

// Pre-synthesis: top (unit "top_unit") with u1 (counter) holding count[1:0]
// and clk, and mem[0:1][1:0]; post-fitting: count[1:0] only. Two partitions.
std::unique_ptr<GLVN_DESIGN_DATABASE> sample_design()
{
  auto design = std::make_unique<GLVN_DESIGN_DATABASE>();
  // The quotes in the revision name make the whole-text comparison cover escaping as well.
  design->set_revision_name("rev \"1\"");
  // The netlist is filled through the returned pointer and found again later with get_netlist, so
  // it belongs to the design and is not deleted here.
  MRV_CMP_ACTION_PT_INSTANCE* pre = design->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top", "top_unit");
  // The root's line is the same 2 that the unit top_unit gets below; the read-back test expects it
  // as the place of "top".
  pre->get_m_rooted_at()->set_line(2);
  // The level is made first because the bus and the node below are added under it. Its last
  // argument, 0, comes back as a flag value of 0, and the text then has no "flags" member.
  MRV_INSTANCE_NAME* u1 = pre->add_instance(pre->get_m_rooted_at(), "u1", "counter", 0);
  u1->set_line(9);
  pre->add_bus(u1, "count", {1, 0}, TAP | MRV_FLAG_REGISTER)->set_line(14);
  // No line is set here, so the text leaves "line" out and the location read back is 0.
  pre->add_node(u1, "clk", TAP | MRV_FLAG_COMBINATIONAL | MRV_FLAG_NO_PLUGIN_NODE);
  // The first range counts the elements and the second the bits of each element. This makes 1
  // array, 2 buses mem[0] and mem[1], and 2 * 2 bits, 7 names together.
  pre->add_array(pre->get_m_rooted_at(), "mem", {0, 1}, {1, 0}, TAP | MRV_FLAG_MEMORY);
  // This root gets no unit, which the read-back test needs to show that a location lookup fails
  // without one.
  MRV_CMP_ACTION_PT_INSTANCE* fit = design->create_netlist(MRV_NETLIST_POST_FITTING, "top");
  // The post-fitting flag is given explicitly, although the netlist is already of that kind, and
  // it is written to the file like the other flags.
  fit->add_bus(fit->get_m_rooted_at(), "count", {1, 0}, TAP | MRV_FLAG_REGISTER | MRV_FLAG_POST_FITTING);
  // The root partition has id 0 and the path "|", a pair the parser allows for the Top partition
  // only. The user partition's id 5 leaves a gap, so ids are seen to be kept and not renumbered.
  design->set_partitions({{0, "Top", "|", GLVN_PARTITION_TYPE_TOP, GLVN_NETLIST_TYPE_POST_FIT},
                          {5, "counter", "u1", GLVN_PARTITION_TYPE_USER, GLVN_NETLIST_TYPE_SOURCE}},
                         GLVN_INCREMENTAL_ON);
  // Each encoding has one digit per register, two here, and no two states share one. The result is
  // checked with EXPECT because the ASSERT macros return without a value and cannot be used in a
  // function that returns the design.
  EXPECT_TRUE(design->set_state_machines(
      {{"u1|state", {"u1|state[0]", "u1|state[1]"}, {{"IDLE", "00"}, {"RUN", "01"}, {"DONE", "11"}}}}));
  design->set_design_units({{"top_unit", "src/top.v", 2}, {"counter", "/sources/counter.v", 0}});
  return design;
}

// In a raw string the backslashes stand as they are, so \" below is the JSON escape itself. Flags
// follow the file's own order with "tappable" last, not the order in which the code combines them.
// The line break after the last brace is part of the expected text.
const char* const SAMPLE_TEXT = R"({
  "format": "pxd_wexa design database",
  "version": 1,
  "revision": "rev \"1\"",
  "netlists": {
    "pre_synthesis": {
      "root": {"name": "top", "unit": "top_unit", "line": 2},
      "names": [
        {"path": "u1", "kind": "instance", "unit": "counter", "line": 9},
        {"path": "u1|count", "kind": "bus", "range": [1, 0], "flags": ["register", "tappable"], "line": 14},
        {"path": "u1|clk", "kind": "node", "flags": ["combinational", "no_plugin_node", "tappable"]},
        {"path": "mem", "kind": "array", "range": [0, 1], "bits": [1, 0], "flags": ["memory", "tappable"]}
      ]
    },
    "post_fitting": {
      "root": {"name": "top"},
      "names": [
        {"path": "count", "kind": "bus", "range": [1, 0], "flags": ["register", "post_fitting", "tappable"]}
      ]
    }
  },
  "incremental_compilation": "on",
  "partitions": [
    {"id": 0, "name": "Top", "path": "|", "type": "top", "netlist_type": "post_fit"},
    {"id": 5, "name": "counter", "path": "u1", "type": "user", "netlist_type": "source"}
  ],
  "state_machines": [
    {
      "name": "u1|state",
      "registers": ["u1|state[0]", "u1|state[1]"],
      "states": [
        {"name": "IDLE", "encoding": "00"},
        {"name": "RUN", "encoding": "01"},
        {"name": "DONE", "encoding": "11"}
      ]
    }
  ],
  "units": [
    {"name": "top_unit", "file": "src/top.v", "line": 2},
    {"name": "counter", "file": "/sources/counter.v"}
  ]
}
)";

TEST(DESIGN_DATABASE_FILE, WritesOneNameALine)
{
  QString error;
  // The text is compared whole, so member order, indentation, omitted defaults and the final line
  // break are all fixed by this one check. A refused design would give an empty text here, and the
  // error check after it would show the reason.
  EXPECT_EQ(QString::fromUtf8(glvn_format_design_database(*sample_design(), &error)), QString(SAMPLE_TEXT));
  EXPECT_EQ(error, "");
}

// Texts are written with JSON's escapes, runs without one as they are, and
// read back the same.
TEST(DESIGN_DATABASE_FILE, EscapesWhatJsonMust)
{
  struct ROW
  {
    const char* revision;  // UTF-8
    // The expected JSON value with its quotes, or nullptr when the member must be left out.
    const char* written;
  };
  const ROW rows[] = {
      {"plain", "\"plain\""},
      {"", nullptr},
      {"\"", "\"\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"tab\there\nnew\r", "\"tab\\there\\nnew\\r\""},
      {"\x01x\x1f", "\"\\u0001x\\u001f\""},
      {"\xc3\xa9t\xc3\xa9 \"q\" end", "\"\xc3\xa9t\xc3\xa9 \\\"q\\\" end\""},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.revision);
    GLVN_DESIGN_DATABASE design;
    design.set_revision_name(QString::fromUtf8(row.revision));
    QString error;
    const QByteArray text = glvn_format_design_database(design, &error);
    // The line break after the value belongs to the check: the revision is the last member of this
    // otherwise empty design, so no comma follows, and surplus text after the closing quote would
    // fail.
    if (row.written != nullptr)
      EXPECT_TRUE(text.contains(QByteArray("\"revision\": ") + row.written + "\n")) << text.constData();
    else
      EXPECT_FALSE(text.contains("revision")) << text.constData();
    std::unique_ptr<GLVN_DESIGN_DATABASE> read;
    // Stops the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(glvn_parse_design_database(text, "e.json", &read, &error)) << error.toStdString();
    // Holds for the empty name too: the member is absent from the text and reads back as an empty
    // string.
    EXPECT_EQ(read->get_revision_name(), QString::fromUtf8(row.revision));
  }
}

TEST(DESIGN_DATABASE_FILE, ReadsWhatItWrites)
{
  const QString path = wexa_test::temp_path("design.json");
  QString error;
  // Goes through a real file, unlike the tests before it, so writing, reading and the stored path
  // are covered together with the format.
  ASSERT_TRUE(glvn_write_design_database_file(path, *sample_design(), &error)) << error.toStdString();
  std::unique_ptr<GLVN_DESIGN_DATABASE> design;
  ASSERT_TRUE(glvn_read_design_database_file(path, &design, &error)) << error.toStdString();
  // The path is not in the file's text; it comes from the argument of the read.
  EXPECT_EQ(design->get_file_path(), path);
  EXPECT_EQ(design->get_revision_name(), "rev \"1\"");

  const MRV_CMP_ACTION_PT_INSTANCE* pre = design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS);
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->get_m_rooted_at()->get_name(), "top");
  EXPECT_EQ(pre->get_m_rooted_at()->get_unit_name(), "top_unit");
  // The root, u1, the bus count with its 2 bits, clk, and the 7 names of mem: 13 in all, though
  // the file lists only 4 entries besides the root.
  EXPECT_EQ(pre->get_name_count(), 1 + 1 + 3 + 1 + 7);
  struct ROW
  {
    const char* path;
    MRV_INSTANCE_NAME_KIND kind;
    unsigned flags;
    // For an instance this is the unit it was given; for the other kinds it is the last part of
    // the path, such as "count[0]" for "u1|count[0]".
    const char* unit;
  };
  // Several rows, such as u1|count[0] and mem[1][0], have no entry of their own in the file. They
  // show that members are rebuilt from the ranges and take over the flags of their bus or array.
  const ROW rows[] = {
      {"u1", MRV_KIND_INSTANCE, 0, "counter"},
      {"u1|count", MRV_KIND_BUS, TAP | MRV_FLAG_REGISTER, "count"},
      {"u1|count[0]", MRV_KIND_NODE, TAP | MRV_FLAG_REGISTER, "count[0]"},
      {"u1|clk", MRV_KIND_NODE, TAP | MRV_FLAG_COMBINATIONAL | MRV_FLAG_NO_PLUGIN_NODE, "clk"},
      {"mem[1]", MRV_KIND_BUS, TAP | MRV_FLAG_MEMORY, "mem[1]"},
      {"mem[1][0]", MRV_KIND_NODE, TAP | MRV_FLAG_MEMORY, "mem[1][0]"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.path);
    // Paths start below the root, so "top" is not part of them.
    const MRV_INSTANCE_NAME* name = pre->get_instance_name(row.path);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->get_kind(), row.kind);
    // The whole value is compared, so a surplus flag fails as well as a lost one.
    EXPECT_EQ(name->get_flags().get_value(), row.flags);
    EXPECT_EQ(name->get_unit_name(), row.unit);
  }
  // Dimension 1 is the second range, the bits. The bounds must keep their direction: {1, 0} is not
  // the same as {0, 1}.
  EXPECT_EQ(pre->get_instance_name("mem")->get_dimension(1), (MRV_DIMENSION{1, 0}));

  const MRV_CMP_ACTION_PT_INSTANCE* fit = design->get_netlist(MRV_NETLIST_POST_FITTING);
  ASSERT_NE(fit, nullptr);
  // The root, the bus count and its 2 bits.
  EXPECT_EQ(fit->get_name_count(), 4);
  // The flag is written on the bus only and must reach its bits.
  EXPECT_TRUE(fit->get_instance_name("count[1]")->check_flag(MRV_FLAG_POST_FITTING));

  ASSERT_TRUE(design->has_partitions());
  EXPECT_EQ(design->get_incremental_mode(), GLVN_INCREMENTAL_ON);
  // The size is asserted before the entries are indexed, as with the state machines and states
  // below; otherwise a short list would be read past its end.
  ASSERT_EQ(design->get_partitions().size(), 2u);
  EXPECT_EQ(design->get_partitions()[1].m_id, 5);
  EXPECT_EQ(design->get_partitions()[1].m_name, "counter");
  EXPECT_EQ(design->get_partitions()[1].m_hpath, "u1");
  EXPECT_EQ(design->get_partitions()[1].m_netlist_type, GLVN_NETLIST_TYPE_SOURCE);
  ASSERT_EQ(design->get_state_machines().size(), 1u);
  // This reference, like pre and fit, points into the design and ends with it when the last parse
  // of this test replaces the design.
  const GLVN_STATE_MACHINE& machine = design->get_state_machines()[0];
  EXPECT_EQ(machine.m_name, "u1|state");
  EXPECT_EQ(machine.m_registers, (QStringList{"u1|state[0]", "u1|state[1]"}));
  ASSERT_EQ(machine.m_states.size(), 3u);
  EXPECT_EQ(machine.m_states[1].m_name, "RUN");
  EXPECT_EQ(machine.m_states[1].m_encoding, "01");

  // Where each name is declared: its unit's file (relative ones beside the
  // database) and its line; a member at its bus's, a level where its parent
  // makes it, the root where its unit begins.
  const QString folder = QFileInfo(path).absolutePath();
  struct PLACE
  {
    const char* m_name;
    QString m_file;
    int m_line;
  };
  for (const PLACE& place : {PLACE{"u1|count[0]", "/sources/counter.v", 14}, PLACE{"u1|clk", "/sources/counter.v", 0},
                             PLACE{"u1", folder + "/src/top.v", 9}, PLACE{"top", folder + "/src/top.v", 2},
                             PLACE{"mem[0][1]", folder + "/src/top.v", 0}})
  {
    SCOPED_TRACE(place.m_name);
    QString file;
    // Starts at -1 so that an expected 0 proves the call has set it.
    int line = -1;
    ASSERT_TRUE(pre->get_design_file_location(pre->get_instance_name(place.m_name), &file, &line));
    EXPECT_EQ(file, place.m_file);
    EXPECT_EQ(line, place.m_line);
  }
  // The post-fitting netlist shares the units, but its root names none.
  QString file;
  int line = -1;
  // Units are listed once for the database and can be reached from both netlists.
  EXPECT_EQ(fit->get_design_units().size(), 2u);
  EXPECT_FALSE(fit->get_design_file_location(fit->get_instance_name("count"), &file, &line));

  // Without partitions, netlists or anything optional.
  const QByteArray bare = "{\"format\": \"pxd_wexa design database\", \"version\": 1}";
  // Reuses the same pointer, so the checks below also show that nothing of the sample design
  // survives a new parse. The netlist pointers and references taken above must not be used from
  // here on.
  ASSERT_TRUE(glvn_parse_design_database(bare, "bare.json", &design, &error)) << error.toStdString();
  EXPECT_FALSE(design->has_partitions());
  EXPECT_EQ(design->get_netlist(MRV_NETLIST_PRE_SYNTHESIS), nullptr);
  EXPECT_EQ(design->get_netlist(MRV_NETLIST_POST_FITTING), nullptr);
}

TEST(DESIGN_DATABASE_FILE, RefusesWhatItCannotSay)
{
  GLVN_DESIGN_DATABASE design;
  MRV_CMP_ACTION_PT_INSTANCE* pre = design.create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top");
  // The two nodes look like bits of a bus "b" whose bit 1 is missing. The file describes a bus by
  // its first and second bound alone, so [0, 2] would wrongly bring b[1] into being on reading.
  pre->add("b[0]", TAP);
  pre->add("b[2]", TAP);
  QString error;
  EXPECT_EQ(glvn_format_design_database(design, &error), QByteArray());
  EXPECT_EQ(error, "the members of \"b\" are not its whole range");

  // The netlist is made anew, so the broken bus no longer hides the next fault: a flag bit that
  // has no name to be written as. The old pointer pre is not used after this.
  design.create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top")->add("n", 0x1);
  EXPECT_EQ(glvn_format_design_database(design, &error), QByteArray());
  EXPECT_EQ(error, "the flag bits 0x1 have no name in the file");
  // Writing meets the same refusal as formatting, and it must do so without leaving an empty or
  // partial file behind.
  EXPECT_FALSE(glvn_write_design_database_file(wexa_test::temp_path("x.json"), design, &error));
  EXPECT_FALSE(QFile::exists(wexa_test::temp_path("x.json")));
}

// A file around one netlist's names.
QByteArray with_names(const QByteArray& names)
{
  return "{\"format\": \"pxd_wexa design database\", \"version\": 1,\n"
         "\"netlists\": {\"pre_synthesis\": {\"root\": {\"name\": \"top\"},\n\"names\": [\n" +
         names + "\n]}}}";
}

// A file around a partition list.
QByteArray with_partitions(const QByteArray& partitions)
{
  return "{\"format\": \"pxd_wexa design database\", \"version\": 1,\n\"partitions\": [\n" + partitions + "\n]}";
}

TEST(DESIGN_DATABASE_FILE, RefusesHostileFilesWithTheirPlace)
{
  struct ROW
  {
    const char* name;
    QByteArray bytes;
    // The whole expected message, or nullptr when the file must be read.
    const char* error;
  };
  // Left open without its closing brace, so rows can add members. It ends in the version's digit,
  // which the version rows cut off and replace: dropping the 1 and adding "2}" gives version 2.
  const QByteArray head = "{\"format\": \"pxd_wexa design database\", \"version\": 1";
  // The list's first entry on line 2.
  const auto machines = [&](const QByteArray& entries) { return head + ", \"state_machines\": [\n" + entries + "]}"; };
  // Broken JSON is reported with line and column, other faults with a line and the path of the
  // member. Where an entry has several faults, the row fixes which comes first: a repeated
  // register is reported before the empty state list, and an unknown member before missing ones.
  // The accepted range [65535, 0] has exactly 65536 indexes. The huge array keeps both ranges
  // within that limit, but 65536 * 65536 bits exceed the 1048576 names a netlist may hold.
  const ROW rows[] = {
      {"empty", "", "f.json:1:1: not JSON: illegal value"},
      {"not JSON", "{\n  \"format\" \"x\"\n}", "f.json:2:13: not JSON: missing name separator"},
      {"cut short", "{\"format\": \"pxd", "f.json:1:16: not JSON: unterminated string"},
      {"a list", "[]", "f.json:1: the file is not a JSON object"},
      {"no format", "{\"version\": 1}", "f.json:1: format: missing"},
      {"other format", "{\"format\": \"other\", \"version\": 1}", "f.json:1: format: not \"pxd_wexa design database\""},
      {"format not text", "{\"format\": 7}", "f.json:1: format: not a text"},
      {"no version", "{\"format\": \"pxd_wexa design database\"}", "f.json:1: version: missing"},
      {"version 0", head.left(head.size() - 1) + "0}", "f.json:1: version: outside 1 to 2147483647"},
      {"newer version", head.left(head.size() - 1) + "2}",
       "f.json:1: version: version 2 is newer than this program reads (1)"},
      {"fractional version", head.left(head.size() - 1) + "1.5}", "f.json:1: version: not a whole number"},
      {"unknown member", head + ",\n\"extra\": 1}", "f.json:2: extra: unknown member"},
      {"member twice", head + ",\n\"version\": 1}", "f.json:2: the member \"version\" is given twice"},
      {"member twice, once escaped", "{\"a\": [1],\n \"\\u0061\": 1}", "f.json:2: the member \"a\" is given twice"},
      {"member twice, once with a loose escape", "{\"aq\": 1, \"a\\q\": 2}",
       "f.json:1: the member \"aq\" is given twice"},
      {"member twice in a name", with_names("{\"path\": \"a\", \"kind\": \"node\", \"kind\": \"bus\"}"),
       "f.json:4: netlists.pre_synthesis.names[0]: the member \"kind\" is given twice"},
      {"revision too long", head + ", \"revision\": \"" + QByteArray(4097, 'r') + "\"}",
       "f.json:1: revision: longer than 4096 characters"},
      {"netlists not an object", head + ", \"netlists\": []}", "f.json:1: netlists: not an object"},
      {"unknown netlist", head + ", \"netlists\": {\"gate\": {}}}", "f.json:1: netlists.gate: unknown member"},
      {"netlist without root", head + ", \"netlists\": {\"post_fitting\": {}}}",
       "f.json:1: netlists.post_fitting.root: missing"},
      {"root with a separator", head + ", \"netlists\": {\"post_fitting\": {\"root\": {\"name\": \"a|b\"}}}}",
       "f.json:1: netlists.post_fitting.root.name: the root's name is empty or holds '|' or a control character"},
      {"names not a list", head + ", \"netlists\": {\"post_fitting\": {\"root\": {\"name\": \"t\"}, \"names\": 3}}}",
       "f.json:1: netlists.post_fitting.names: not a list"},
      {"name not an object", with_names("7"), "f.json:4: netlists.pre_synthesis.names[0]: not an object"},
      {"no kind", with_names("{\"path\": \"a\"}"), "f.json:4: netlists.pre_synthesis.names[0].kind: missing"},
      {"unknown kind", with_names("{\"path\": \"a\", \"kind\": \"wire\"}"),
       "f.json:4: netlists.pre_synthesis.names[0].kind: \"wire\" is none of \"node\", \"bus\", \"array\", "
       "\"instance\""},
      {"no path", with_names("{\"kind\": \"node\"}"), "f.json:4: netlists.pre_synthesis.names[0].path: missing"},
      {"a lone high surrogate in a path", with_names("{\"path\": \"a\\ud800b\", \"kind\": \"node\"}"),
       "f.json:4: netlists.pre_synthesis.names[0].path: holds a lone UTF-16 surrogate (U+D800) at character 2"},
      {"a lone low surrogate in a path", with_names("{\"path\": \"\\udfffb\", \"kind\": \"node\"}"),
       "f.json:4: netlists.pre_synthesis.names[0].path: holds a lone UTF-16 surrogate (U+DFFF) at character 1"},
      {"member of another kind", with_names("{\"path\": \"a\", \"kind\": \"node\", \"range\": [1, 0]}"),
       "f.json:4: netlists.pre_synthesis.names[0].range: unknown member"},
      {"unknown flag", with_names("{\"path\": \"a\", \"kind\": \"node\", \"flags\": [\"fast\"]}"),
       "f.json:4: netlists.pre_synthesis.names[0].flags[0]: not a flag name (\"combinational\", \"register\", "
       "\"input_pin\", \"output_pin\", \"bidir_pin\", \"memory\", \"no_plugin_node\", \"state_machine\", "
       "\"post_fitting\", \"tappable\")"},
      {"flag twice", with_names("{\"path\": \"a\", \"kind\": \"node\", \"flags\": [\"tappable\", \"tappable\"]}"),
       "f.json:4: netlists.pre_synthesis.names[0].flags[1]: the flag \"tappable\" is given twice"},
      {"flags not a list", with_names("{\"path\": \"a\", \"kind\": \"node\", \"flags\": \"tappable\"}"),
       "f.json:4: netlists.pre_synthesis.names[0].flags: not a list of flag names"},
      {"level not listed",
       with_names("{\"path\": \"a\", \"kind\": \"node\"},\n{\"path\": \"u9|b\", \"kind\": \"node\"}"),
       "f.json:5: netlists.pre_synthesis.names[1].path: the level \"u9\" above it is not an instance listed "
       "before it"},
      {"level is a node", with_names("{\"path\": \"a\", \"kind\": \"node\"},\n{\"path\": \"a|b\", \"kind\": \"node\"}"),
       "f.json:5: netlists.pre_synthesis.names[1].path: the level \"a\" above it is not an instance listed "
       "before it"},
      {"duplicate",
       with_names("{\"path\": \"a\", \"kind\": \"node\"},\n\n{\"path\": \"a\", \"kind\": \"bus\", "
                  "\"range\": [1, 0]}"),
       "f.json:6: netlists.pre_synthesis.names[1].path: the name \"a\" is already taken"},
      {"empty level", with_names("{\"path\": \"u1|\", \"kind\": \"node\"}"),
       "f.json:4: netlists.pre_synthesis.names[0].path: the level \"u1\" above it is not an instance listed "
       "before it"},
      {"control character", with_names("{\"path\": \"a\\u0001\", \"kind\": \"node\"}"),
       "f.json:4: netlists.pre_synthesis.names[0].path: the name \"a\x01\" holds '|' or a control character"},
      {"bus without range", with_names("{\"path\": \"b\", \"kind\": \"bus\"}"),
       "f.json:4: netlists.pre_synthesis.names[0].range: missing"},
      {"range of one", with_names("{\"path\": \"b\", \"kind\": \"bus\", \"range\": [1]}"),
       "f.json:4: netlists.pre_synthesis.names[0].range: not a range [first, second]"},
      {"range of text", with_names("{\"path\": \"b\", \"kind\": \"bus\", \"range\": [\"7\", 0]}"),
       "f.json:4: netlists.pre_synthesis.names[0].range[0]: not a whole number"},
      {"bound too far", with_names("{\"path\": \"b\", \"kind\": \"bus\", \"range\": [0, 1073741825]}"),
       "f.json:4: netlists.pre_synthesis.names[0].range[1]: outside -1073741824 to 1073741824"},
      {"range at the limit", with_names("{\"path\": \"b\", \"kind\": \"bus\", \"range\": [65535, 0]}"), nullptr},
      {"range past the limit", with_names("{\"path\": \"b\", \"kind\": \"bus\", \"range\": [65536, 0]}"),
       "f.json:4: netlists.pre_synthesis.names[0].range: more than 65536 indexes"},
      {"huge array", with_names("{\"path\": \"m\", \"kind\": \"array\", \"range\": [0, 65535], \"bits\": [0, 65535]}"),
       "f.json:4: netlists.pre_synthesis.names[0].path: the netlist would hold more than 1048576 names"},
      {"array without bits", with_names("{\"path\": \"m\", \"kind\": \"array\", \"range\": [0, 1]}"),
       "f.json:4: netlists.pre_synthesis.names[0].bits: missing"},
      {"partitions not a list", head + ", \"partitions\": {}}", "f.json:1: partitions: not a list"},
      {"mode without partitions", head + ", \"incremental_compilation\": \"on\"}",
       "f.json:1: incremental_compilation: given without \"partitions\""},
      {"unknown mode", head + ", \"partitions\": [], \"incremental_compilation\": \"auto\"}",
       "f.json:1: incremental_compilation: \"auto\" is none of \"off\", \"on\""},
      {"partition without id", with_partitions("{\"path\": \"|\", \"type\": \"top\", \"netlist_type\": \"source\"}"),
       "f.json:3: partitions[0].id: missing"},
      {"negative id", with_partitions("{\"id\": -1, \"path\": \"|\", \"type\": \"top\", \"netlist_type\": \"source\"}"),
       "f.json:3: partitions[0].id: outside 0 to 2147483647"},
      {"unknown netlist type",
       with_partitions("{\"id\": 0, \"path\": \"|\", \"type\": \"top\", \"netlist_type\": \"gates\"}"),
       "f.json:3: partitions[0].netlist_type: \"gates\" is none of \"empty\", \"source\", \"post_synthesis\", "
       "\"post_fit\", \"imported\""},
      {"id twice",
       with_partitions("{\"id\": 0, \"path\": \"|\", \"type\": \"top\", \"netlist_type\": \"source\"},\n"
                       "{\"id\": 1, \"path\": \"a\", \"type\": \"user\", \"netlist_type\": \"source\"},\n"
                       "{\"id\": 1, \"path\": \"b\", \"type\": \"user\", \"netlist_type\": \"source\"}"),
       "f.json:5: partitions[2]: the partition id 1 is given twice"},
      {"user partition at the root",
       with_partitions("{\"id\": 3, \"path\": \"|\", \"type\": \"user\", \"netlist_type\": \"source\"}"),
       "f.json:3: partitions[0]: partition 3: only the Top partition has id 0 and the path \"|\""},
      {"state machines not a list", head + ", \"state_machines\": {}}", "f.json:1: state_machines: not a list"},
      {"a state machine without registers", machines("{\"name\": \"s\", \"states\": []}"),
       "f.json:2: state_machines[0].registers: missing"},
      {"a state machine of no state", machines("{\"name\": \"s\", \"registers\": [\"r\"], \"states\": []}"),
       "f.json:2: state_machines[0]: it has not 1 to 4096 states"},
      {"an encoding of another width",
       machines("{\"name\": \"s\", \"registers\": [\"r\"], \"states\": [{\"name\": \"A\", \"encoding\": \"01\"}]}"),
       "f.json:2: state_machines[0]: the encoding of A is not one 0 or 1 per register"},
      {"an encoding of another digit",
       machines("{\"name\": \"s\", \"registers\": [\"r\"], \"states\": [{\"name\": \"A\", \"encoding\": \"2\"}]}"),
       "f.json:2: state_machines[0]: the encoding of A is not one 0 or 1 per register"},
      {"two states of one encoding",
       machines("{\"name\": \"s\", \"registers\": [\"r\"], \"states\": [{\"name\": \"A\", \"encoding\": \"1\"}, "
                "{\"name\": \"B\", \"encoding\": \"1\"}]}"),
       "f.json:2: state_machines[0]: the encoding 1 is given twice"},
      {"a blank in a state's name",
       machines("{\"name\": \"s\", \"registers\": [\"r\"], \"states\": [{\"name\": \"A B\", \"encoding\": \"1\"}]}"),
       "f.json:2: state_machines[0]: a state name is empty, has a blank or a control character"},
      {"a register twice", machines("{\"name\": \"s\", \"registers\": [\"r\", \"r\"], \"states\": []}"),
       "f.json:2: state_machines[0]: the register r is given twice"},
      {"an unknown member", machines("{\"name\": \"s\", \"color\": 1}"),
       "f.json:2: state_machines[0].color: unknown member"},
      {"units not a list", head + ", \"units\": {}}", "f.json:1: units: not a list"},
      {"a unit without file", head + ", \"units\": [\n{\"name\": \"u\"}]}", "f.json:2: units[0].file: missing"},
      {"a unit of no name", head + ", \"units\": [\n{\"name\": \"\", \"file\": \"u.v\"}]}",
       "f.json:2: units[0].name: empty or holds a control character"},
      {"a unit twice",
       head + ", \"units\": [\n{\"name\": \"u\", \"file\": \"u.v\"},\n{\"name\": \"u\", \"file\": \"v.v\"}]}",
       "f.json:3: units[1].name: the unit \"u\" is given twice"},
      {"a unit's line 0", head + ", \"units\": [\n{\"name\": \"u\", \"file\": \"u.v\", \"line\": 0}]}",
       "f.json:2: units[0].line: outside 1 to 2147483647"},
      {"a unit's unknown member", head + ", \"units\": [\n{\"name\": \"u\", \"file\": \"u.v\", \"col\": 1}]}",
       "f.json:2: units[0].col: unknown member"},
      {"a name's line not a number", with_names("{\"path\": \"a\", \"kind\": \"node\", \"line\": \"3\"}"),
       "f.json:4: netlists.pre_synthesis.names[0].line: not a whole number"},
      {"a name's line 0", with_names("{\"path\": \"a\", \"kind\": \"node\", \"line\": 0}"),
       "f.json:4: netlists.pre_synthesis.names[0].line: outside 1 to 2147483647"},
      {"a name's line at the limit", with_names("{\"path\": \"a\", \"kind\": \"node\", \"line\": 2147483647}"),
       nullptr},
      {"a state machine twice",
       machines("{\"name\": \"s\", \"registers\": [\"r\"], \"states\": [{\"name\": \"A\", \"encoding\": \"1\"}]},\n"
                "{\"name\": \"s\", \"registers\": [\"r\"], \"states\": [{\"name\": \"A\", \"encoding\": \"1\"}]}"),
       "f.json:3: state_machines[1]: the state machine s is given twice"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Made anew for each row, so a null pointer afterwards shows that a refused file hands out no
    // design.
    std::unique_ptr<GLVN_DESIGN_DATABASE> design;
    QString error;
    const bool read = glvn_parse_design_database(row.bytes, "f.json", &design, &error);
    EXPECT_EQ(read, row.error == nullptr);
    // For a nullptr row fromUtf8 gives a null string, which equals an empty one, so a successful
    // read must leave no message.
    EXPECT_EQ(error, QString::fromUtf8(row.error));
    EXPECT_EQ(design != nullptr, row.error == nullptr);
  }
}

TEST(DESIGN_DATABASE_FILE, KeepsItsBounds)
{
  const QByteArray head = "{\"format\": \"pxd_wexa design database\", \"version\": 1";
  std::unique_ptr<GLVN_DESIGN_DATABASE> design;
  QString error;

  // Texts: 4096 characters are read, 4097 are not.
  EXPECT_TRUE(glvn_parse_design_database(head + ", \"revision\": \"" + QByteArray(4096, 'r') + "\"}", "f.json", &design,
                                         &error));

  // Partitions: 4096 are read, 4097 are not.
  QByteArrayList partitions{"{\"id\": 0, \"path\": \"|\", \"type\": \"top\", \"netlist_type\": \"source\"}"};
  // Ids 1 to 4095 follow the Top partition's 0, which makes 4096 entries. Each has its own path
  // and id, so that the count is the only thing that can be refused later.
  for (int id = 1; id < GLVN_MAX_PARTITIONS; ++id)
    partitions << "{\"id\": " + QByteArray::number(id) + ", \"path\": \"p" + QByteArray::number(id) +
                      "\", \"type\": \"user\", \"netlist_type\": \"source\"}";
  EXPECT_TRUE(glvn_parse_design_database(with_partitions(partitions.join(",\n")), "f.json", &design, &error))
      << error.toStdString();
  // Written as a number and not as the constant, so a changed limit is noticed here.
  EXPECT_EQ(design->get_partitions().size(), 4096u);
  // The entry is valid by itself; it is refused only for being number 4097.
  partitions << "{\"id\": 4096, \"path\": \"p4096\", \"type\": \"user\", \"netlist_type\": \"source\"}";
  EXPECT_FALSE(glvn_parse_design_database(with_partitions(partitions.join(",\n")), "f.json", &design, &error));
  EXPECT_EQ(error, "f.json:2: partitions: more than 4096 partitions");

  // Names: a list that cannot fit is refused before its entries are read.
  QByteArray names = "{}";
  // The text needs 2 bytes for the first entry and 3 for each later one, just under 3 per name.
  // Reserving them at once avoids repeated growth in the loop.
  names.reserve(3 * MRV_MAX_NAMES);
  for (int i = 1; i < MRV_MAX_NAMES; ++i)
    names += ",{}";
  // The list has MRV_MAX_NAMES entries, one too many because the root takes up a name itself. The
  // entries are empty objects without path or kind, so a parser that read them before counting
  // would report a missing member instead.
  EXPECT_FALSE(glvn_parse_design_database(with_names(names), "f.json", &design, &error));
  EXPECT_EQ(error, "f.json:3: netlists.pre_synthesis.names: more than 1048575 names");

  // The file: 64 MiB are read, one byte more is not.
  const QString path = wexa_test::temp_path("big.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray small = head + "}";
  file.write(small);
  // Pads the file to exactly the limit. JSON allows blanks after the closing brace, so the content
  // stays valid and only the size is tested.
  file.write(QByteArray(static_cast<int>(GLVN_MAX_FILE_SIZE) - small.size(), ' '));
  // Closing writes out what is still buffered; without it the read below could see a shorter file.
  file.close();
  EXPECT_TRUE(glvn_read_design_database_file(path, &design, &error)) << error.toStdString();
  // Append mode keeps the content, and the single blank added makes the file one byte too large.
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(" ");
  file.close();
  EXPECT_FALSE(glvn_read_design_database_file(path, &design, &error));
  // The message has the path but no line, since the fault concerns the file as a whole; the
  // missing file below is reported the same way.
  EXPECT_EQ(error, path + ": the file is larger than 67108864 bytes");
  EXPECT_FALSE(glvn_read_design_database_file(wexa_test::temp_path("none.json"), &design, &error));
  EXPECT_EQ(error, wexa_test::temp_path("none.json") + ": no such file");
}

}  // namespace
