// The wizard interface as a host drives it: the private session and its
// settings, the document's queries and edits, the trigger HDL of the
// advanced levels (compiled and simulated in Icarus Verilog against the
// evaluator over the example design's dump), saving, and the lifecycle run
// twice and by two wizards at once.
#include "dialogs/wexa_wizard.h"

#include "core/wexa_tx_manager.h"

#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_advanced_trigger_utility.h>
#include <fevlan/fvn_equation.h>
#include <fevlan/fvn_evaluator.h>
#include <kernov/krn_data.h>
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>
#include <quolsa/qls_dump_sampler.h>

#include "wexa_hdl_simulation.h"
#include "wexa_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Looks the name up by scanning the global repository, so it finds any live session, whichever
// wizard made it. The pointer belongs to the repository; an unknown name gives null.
KRN_DATA_SESSION* session_named(const QString& name)
{
  KRN_DATA_MANAGER* manager = KRN_DATA_MANAGER::get_data_repository_manager();
  for (int i = 0; i < manager->get_num_sessions(); ++i)
    if (name.toStdString() == manager->get_session_at(i)->get_name())
      return manager->get_session_at(i);
  return nullptr;
}

// The wizard's data objects, as the initialisation writes them.
KRN_DATA_SIGNAL_SET* signal_set_of(const WEXA_WIZARD& wizard)
{
  // Goes through instance 0, the single instance that create_session() makes. A missing session
  // gives null here, but the tests use the result unchecked, so create_session() has to come
  // first.
  KRN_DATA_SESSION* session = session_named(wizard.get_session_name());
  return session ? session->get_instance_at(0)->get_active_signal_set() : nullptr;
}

// Returns the live object and no copy, so a test can fetch it once and see later edits, undo and
// redo through the same pointer.
KRN_DATA_TRIGGER* trigger_of(const WEXA_WIZARD& wizard)
{
  KRN_DATA_SESSION* session = session_named(wizard.get_session_name());
  return session ? session->get_instance_at(0)->get_active_trigger() : nullptr;
}

// Keeps the order of the setup, so that comparing with a literal list checks the order of the
// wires as well as their names.
std::vector<std::string> wire_names(const KRN_DATA_SIGNAL_SET* signal_set)
{
  std::vector<std::string> out;
  for (const KRN_WIRE& w : signal_set->setup().wires)
    out.push_back(w.name);
  return out;
}

// A file that cannot be opened reads as empty, which makes the contains() checks on HDL text fail
// instead of stopping the run.
QByteArray read_all(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The example design's nodes a condition may read.
const char* const COUNT_BUS =
    "{'dut|count[7]','dut|count[6]','dut|count[5]','dut|count[4]','dut|count[3]','dut|count[2]','dut|count[1]',"
    "'dut|count[0]'}";

// Holds one fresh wizard for each test. Tests that need an open document call open(); those that
// look at the bare initialisation call create_session() themselves.
class WIZARD_TEST : public ::testing::Test
{
protected:
  // Takes things down in the reverse order of their making: triggers, then frame, then document.
  // It runs after every test of the fixture, so each destroy call must also accept a wizard whose
  // matching create call never ran.
  void TearDown() override
  {
    m_wizard.destroy_triggers();
    m_wizard.destroy_frame();
    m_wizard.destroy_document();
  }

  // A session with the host's counts and three levels; the document open.
  void open(const std::vector<std::pair<int, std::string>>& expressions, int trigger_nodes = 2)
  {
    // The session comes first because the initialise calls write into its data objects, and the
    // document comes last because it is opened on what they wrote. A failed ASSERT returns from
    // open() alone; the test body goes on.
    ASSERT_TRUE(m_wizard.create_session());
    ASSERT_TRUE(m_wizard.initialize_trigger_nodes_allocated(trigger_nodes));
    ASSERT_TRUE(m_wizard.initialize_data_nodes_allocated(8));
    ASSERT_TRUE(m_wizard.initialize_sample_depth(2048));
    // Three levels, indexed 0 to 2. A level without an entry in the expressions stays basic.
    ASSERT_TRUE(m_wizard.initialize_trigger_level(3));
    for (const auto& e : expressions)
      ASSERT_TRUE(m_wizard.initialize_advanced_trigger_expression(e.first, QString::fromStdString(e.second)));
    ASSERT_TRUE(m_wizard.create_document());
  }

  WEXA_WIZARD m_wizard;
};

}  // namespace

TEST_F(WIZARD_TEST, the_initialisation_writes_the_data_objects)
{
  ASSERT_TRUE(m_wizard.create_session());
  // The plain name is expected because no other wizard's session is alive now; a second one at the
  // same time gets the suffix _2, as the lifecycle test shows.
  EXPECT_EQ(m_wizard.get_session_name(), QString("pxd_reserved_hdl_session"));
  KRN_DATA_SESSION* session = session_named(m_wizard.get_session_name());
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->get_num_instances(), 1);
  EXPECT_EQ(session->get_instance_at(0)->get_num_signal_sets(), 1);
  EXPECT_EQ(signal_set_of(m_wizard)->get_num_triggers(), 1);
  // Both pointers serve the whole test: every initialise call below writes to these same objects,
  // and no document is needed to read the effect.
  KRN_DATA_SIGNAL_SET* s = signal_set_of(m_wizard);
  KRN_DATA_TRIGGER* t = trigger_of(m_wizard);

  // Trigger nodes: n wires acq_trigger_in[0..n-1]; 0 stores the count without wires; negative is refused.
  EXPECT_TRUE(m_wizard.initialize_trigger_nodes_allocated(0));
  EXPECT_TRUE(wire_names(s).empty());
  // at() throws when the key is absent, so this also proves that a count of 0 is stored and not
  // just left out.
  EXPECT_EQ(s->setup().int_values.at("plenwick trigger nodes allocated"), 0);
  EXPECT_FALSE(m_wizard.initialize_trigger_nodes_allocated(-2));
  EXPECT_TRUE(wire_names(s).empty());
  EXPECT_TRUE(m_wizard.initialize_trigger_nodes_allocated(3));
  EXPECT_EQ(wire_names(s), (std::vector<std::string>{"acq_trigger_in[0]", "acq_trigger_in[1]", "acq_trigger_in[2]"}));
  EXPECT_EQ(s->setup().int_values.at("plenwick trigger nodes allocated"), 3);
  // Each wire also gets a row in the trigger, so three wires give three rows.
  EXPECT_EQ(t->setup().rows.size(), 3u);
  for (const KRN_WIRE& w : s->setup().wires)
  {
    EXPECT_EQ(w.capture_type, KRN_CTYPE_DATA_AND_TRIGGER);
    EXPECT_EQ(w.tap_mode, KRN_TAP_PRE_SYNTHESIS);
  }
  EXPECT_TRUE(m_wizard.initialize_data_nodes_allocated(5));
  EXPECT_EQ(s->setup().int_values.at("plenwick data nodes allocated"), 5);

  // Segment size: 0 one acquisition, any other size segmented (a negative size is not stored).
  struct SEGMENT
  {
    int m_size;
    bool m_result;
    bool m_segmented;
    int m_stored;
  };
  // The order of the rows matters. 64 is stored and segments; 0 clears both; -4 is then refused,
  // yet the segmented flag goes on while the size keeps the 0 of the row before.
  for (const SEGMENT& row : {SEGMENT{64, true, true, 64}, SEGMENT{0, true, false, 0}, SEGMENT{-4, false, true, 0}})
  {
    SCOPED_TRACE(row.m_size);
    EXPECT_EQ(m_wizard.initialize_segment_size(row.m_size), row.m_result);
    EXPECT_EQ(t->setup().segmented, row.m_segmented);
    EXPECT_EQ(t->setup().segment_size, row.m_stored);
  }

  // RAM types by name; unknown names, "auto" in lower case included, are Auto.
  const std::pair<const char*, int> ram[] = {{"Brixo", 1}, {"Brixa", 1}, {"Pebblo", 2}, {"Pebbla", 2},
                                             {"Grando", 3}, {"Grandu", 3}, {"Auto", 0},  {"Grando", 3},
                                             {"auto", 0},   {"Grando", 3}, {"pebblo", 0}};
  // Grando (3) stands before "auto" and "pebblo" so that their fall to 0 shows as a change. The
  // match is case-sensitive, and an unknown name still returns true.
  for (const auto& row : ram)
  {
    SCOPED_TRACE(row.first);
    EXPECT_TRUE(m_wizard.initialize_ram_type(row.first));
    EXPECT_EQ(s->setup().ram_type, row.second);
  }

  EXPECT_TRUE(m_wizard.initialize_sample_depth(4096));
  EXPECT_EQ(s->get_sample_depth(), 4096);
  // A refused depth leaves the stored one alone, so 4096 is still there afterwards.
  EXPECT_FALSE(m_wizard.initialize_sample_depth(1000));
  EXPECT_EQ(s->get_sample_depth(), 4096);
  EXPECT_TRUE(m_wizard.initialize_trigger_in(true));
  EXPECT_TRUE(m_wizard.initialize_trigger_out(true));
  EXPECT_TRUE(s->setup().trigger_in_enabled);
  EXPECT_TRUE(s->setup().trigger_out_enabled);
  EXPECT_TRUE(m_wizard.initialize_record_data_discontinuities(true));
  EXPECT_TRUE(t->setup().storage_qualifier_gap_record);

  // Storage qualifier: OFF continuous, PORT the input port, anything else refused and unchanged.
  EXPECT_TRUE(m_wizard.initialize_storage_qualifier_type("PORT"));
  EXPECT_EQ(t->setup().storage_qualifier_type, KRN_SQTYPE_INPUT_PORT);
  // The names are case-sensitive: "off" is refused where "OFF" is taken. PORT was set before, so a
  // wrong fall back to continuous would show.
  EXPECT_FALSE(m_wizard.initialize_storage_qualifier_type("off"));
  EXPECT_FALSE(m_wizard.initialize_storage_qualifier_type(""));
  EXPECT_EQ(t->setup().storage_qualifier_type, KRN_SQTYPE_INPUT_PORT);
  EXPECT_TRUE(m_wizard.initialize_storage_qualifier_type("OFF"));
  EXPECT_EQ(t->setup().storage_qualifier_type, KRN_SQTYPE_CONTINUOUS);

  // Levels: below 1 nothing; the first call gives the trigger n levels, later ones add n;
  // more than 10 in all are refused and change nothing.
  EXPECT_TRUE(m_wizard.initialize_trigger_level(0));
  // Neither 0 nor -3 counts as the first call: they return true, and the trigger keeps the one
  // level it starts with.
  EXPECT_TRUE(m_wizard.initialize_trigger_level(-3));
  EXPECT_EQ(t->get_trigger_level_count(), 1);
  // The first real call replaces that starting level, so the count becomes 3 and not 4.
  EXPECT_TRUE(m_wizard.initialize_trigger_level(3));
  EXPECT_EQ(t->get_trigger_level_count(), 3);
  // 3 + 8 would be 11, over the limit of 10, so nothing is added, not even the seven that would
  // fit. The next call adds exactly those: 3 + 7 = 10.
  EXPECT_FALSE(m_wizard.initialize_trigger_level(8));
  EXPECT_EQ(t->get_trigger_level_count(), 3);
  EXPECT_TRUE(m_wizard.initialize_trigger_level(7));
  EXPECT_EQ(t->get_trigger_level_count(), 10);
  EXPECT_FALSE(m_wizard.initialize_trigger_level(1));

  // Expressions: "NONE" and the empty text make the level basic; a level that is none is refused.
  EXPECT_TRUE(m_wizard.initialize_advanced_trigger_expression(1, "and('acq_trigger_in[0]','acq_trigger_in[1]')"));
  EXPECT_EQ(t->setup().levels[1].type, KRN_LTYPE_ADVANCED);
  EXPECT_EQ(t->setup().levels[1].advanced_expression, "and('acq_trigger_in[0]','acq_trigger_in[1]')");
  // Level 2 is made advanced first, so that the empty text below has something to turn back to
  // basic.
  EXPECT_TRUE(m_wizard.initialize_advanced_trigger_expression(2, "'acq_trigger_in[2]'"));
  EXPECT_TRUE(m_wizard.initialize_advanced_trigger_expression(1, "NONE"));
  EXPECT_EQ(t->setup().levels[1].type, KRN_LTYPE_BASIC_AND);
  EXPECT_TRUE(m_wizard.initialize_advanced_trigger_expression(2, ""));
  EXPECT_EQ(t->setup().levels[2].type, KRN_LTYPE_BASIC_AND);
  // Levels count from 0, so with ten levels the last index is 9 and 10 is the first that does not
  // exist.
  EXPECT_FALSE(m_wizard.initialize_advanced_trigger_expression(10, "'acq_trigger_in[0]'"));
}

TEST_F(WIZARD_TEST, the_document_answers_from_the_setup)
{
  ASSERT_TRUE(m_wizard.create_session());
  ASSERT_TRUE(m_wizard.initialize_trigger_nodes_allocated(4));
  ASSERT_TRUE(m_wizard.initialize_data_nodes_allocated(6));
  ASSERT_TRUE(m_wizard.initialize_sample_depth(1024));
  ASSERT_TRUE(m_wizard.initialize_segment_size(256));
  ASSERT_TRUE(m_wizard.initialize_ram_type("Pebblo"));
  ASSERT_TRUE(m_wizard.initialize_trigger_level(2));
  ASSERT_TRUE(m_wizard.initialize_trigger_out(true));
  ASSERT_TRUE(m_wizard.initialize_record_data_discontinuities(true));
  ASSERT_TRUE(m_wizard.initialize_advanced_trigger_expression(1, "or('acq_trigger_in[3]',('acq_trigger_in[0]'@2))"));
  ASSERT_TRUE(m_wizard.create_document());

  int levels = 0;
  // The count comes in two forms, as a number and as text, chosen by the type of the pointer
  // passed in.
  EXPECT_TRUE(m_wizard.get_trigger_level(&levels));
  EXPECT_EQ(levels, 2);
  QString text;
  EXPECT_TRUE(m_wizard.get_trigger_level(&text));
  EXPECT_EQ(text, QString("2"));
  EXPECT_TRUE(m_wizard.get_sample_depth(&text));
  EXPECT_EQ(text, QString("1 K"));
  EXPECT_EQ(m_wizard.get_sample_depth(), 1024);
  EXPECT_TRUE(m_wizard.get_data_nodes_allocated(&text));
  EXPECT_EQ(text, QString("6"));
  EXPECT_EQ(m_wizard.get_trigger_nodes_allocated(), 4);
  EXPECT_TRUE(m_wizard.is_segmented_acquisition_enabled());
  EXPECT_EQ(m_wizard.get_segment_size(), 256);
  EXPECT_TRUE(m_wizard.get_number_of_segments(&text));
  // 1024 samples in segments of 256 make 4. The two trailing blanks are part of the text and of
  // the comparison.
  EXPECT_EQ(text, QString("4  "));
  EXPECT_FALSE(m_wizard.is_trigger_in_enabled());
  EXPECT_TRUE(m_wizard.is_trigger_out_enabled());
  EXPECT_TRUE(m_wizard.is_record_data_discontinuities_enabled());
  EXPECT_FALSE(m_wizard.is_port_storage_qualifier_type());
  EXPECT_FALSE(m_wizard.is_advanced_trigger(0));
  EXPECT_TRUE(m_wizard.is_advanced_trigger(1));
  EXPECT_TRUE(m_wizard.get_trigger_expression(1, &text));
  EXPECT_EQ(text, QString("or('acq_trigger_in[3]',('acq_trigger_in[0]'@2))"));
  // Level 0 is basic and has no expression. The call fails and also empties the text, which still
  // held the expression of level 1; get_ram_type() below leaves its argument alone when it fails.
  EXPECT_FALSE(m_wizard.get_trigger_expression(0, &text));
  EXPECT_TRUE(text.isEmpty());
  // -1 asks about the levels together. The one equation here reads acq_trigger_in[3] and
  // acq_trigger_in[0], both among the four allocated trigger nodes, so it is complete.
  EXPECT_TRUE(m_wizard.is_advanced_trigger_complete(-1));

  // RAM type names, old and new, and a value that is none.
  struct RAM
  {
    int m_type;
    const char* m_old;
    const char* m_new;
  };
  for (const RAM& row : {RAM{0, "Auto", "Auto"}, RAM{1, "Brixo", "Brixa"}, RAM{2, "Pebblo", "Pebbla"},
                         RAM{3, "Grando", "Grandu"}})
  {
    SCOPED_TRACE(row.m_type);
    // Written straight into the data object, past the wizard: initialize_ram_type() turns unknown
    // names into 0, so it could never store the 5 tried below.
    signal_set_of(m_wizard)->setup().ram_type = row.m_type;
    EXPECT_TRUE(m_wizard.get_ram_type(&text, false));
    EXPECT_EQ(text, QString(row.m_old));
    EXPECT_TRUE(m_wizard.get_ram_type(&text, true));
    EXPECT_EQ(text, QString(row.m_new));
  }
  signal_set_of(m_wizard)->setup().ram_type = 5;
  text = "kept";
  EXPECT_FALSE(m_wizard.get_ram_type(&text, false));
  EXPECT_EQ(text, QString("kept"));
}

TEST_F(WIZARD_TEST, edits_are_undo_steps_and_begin_end_make_one_of_many)
{
  open({});
  // Undo and redo belong to the transaction instance behind the wizard, not to the wizard's own
  // interface.
  KRN_TX_INSTANCE* instance = m_wizard.get_tx_manager()->get_tx_instance();
  ASSERT_NE(instance, nullptr);
  m_wizard.set_sample_depth("4 K");
  EXPECT_EQ(m_wizard.get_sample_depth(), 4096);
  // Back to 2048, the depth that open() gave; that initial value is no undo step of its own.
  ASSERT_TRUE(instance->undo());
  EXPECT_EQ(m_wizard.get_sample_depth(), 2048);
  ASSERT_TRUE(instance->redo());
  m_wizard.toggle_trigger_in();
  EXPECT_TRUE(m_wizard.is_trigger_in_enabled());
  m_wizard.toggle_segmented_acquisition();
  EXPECT_TRUE(m_wizard.is_segmented_acquisition_enabled());
  m_wizard.toggle_record_data_discontinuities();
  EXPECT_TRUE(m_wizard.is_record_data_discontinuities_enabled());
  m_wizard.toggle_trigger_out();
  EXPECT_TRUE(m_wizard.is_trigger_out_enabled());
  // This changes the stored count and adds no rows: the trigger keeps its two rows from open(),
  // which is why the row count below is 5 and not 15.
  EXPECT_TRUE(m_wizard.set_trigger_nodes_allocated("12"));
  EXPECT_EQ(m_wizard.get_trigger_nodes_allocated(), 12);
  m_wizard.set_advanced_trigger(2, true);
  EXPECT_TRUE(m_wizard.is_advanced_trigger(2));
  m_wizard.set_advanced_trigger(2, false);
  EXPECT_FALSE(m_wizard.is_advanced_trigger(2));

  // Each edit above was one step.
  instance->clear_undo();
  // Two nodes and their group in one step: undone together.
  m_wizard.begin_action();
  EXPECT_TRUE(m_wizard.insert_node("dut|enable"));
  EXPECT_TRUE(m_wizard.insert_node("dut|done"));
  // The refusal happens inside the open action and does not spoil it: the two inserts and the
  // group still go through as one step.
  EXPECT_FALSE(m_wizard.insert_node("dut|done"));  // no duplicate names
  // Rows 0 and 1 are the trigger nodes, so the two new nodes stand at 2 and 3. The group row is
  // put in front of its members and makes five rows.
  EXPECT_TRUE(m_wizard.group_node(2, 3));
  m_wizard.end_action();
  KRN_DATA_TRIGGER* t = trigger_of(m_wizard);
  EXPECT_EQ(t->setup().rows.size(), 5u);  // two trigger nodes, the group and its two members
  ASSERT_TRUE(instance->undo());
  // The history was emptied before begin_action(), so having nothing left after a single undo
  // proves that the three edits made one step.
  EXPECT_FALSE(instance->is_undo_available());
  EXPECT_EQ(t->setup().rows.size(), 2u);
  ASSERT_TRUE(instance->redo());
  EXPECT_EQ(t->setup().rows.size(), 5u);
  // One edit, one notice.
  std::vector<int> notices;
  QObject::connect(m_wizard.get_tx_manager(), &WEXA_TX_MANAGER::updated,
                   [&](QObject*, int hint) { notices.push_back(hint); });
  // The five rows before it are 0 to 4, so the new group lands at row 5 with its two members after
  // it. Three rows are added, but listeners hear of it once.
  const int group = m_wizard.insert_nodes("state", {"dut|state[1]", "dut|state[0]"}, 1, false);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(group, 5);
  // Deleting a group row takes its members along: one row is named, three go, and 8 - 3 = 5
  // remain.
  EXPECT_EQ(m_wizard.delete_node(5, 5), 3);
  EXPECT_EQ(t->setup().rows.size(), 5u);
}

TEST_F(WIZARD_TEST, all_basic_levels_give_no_flag_no_delay_and_no_file)
{
  open({});
  // With no advanced level there is nothing to write, and that counts as success, not as an error.
  ASSERT_TRUE(m_wizard.create_triggers("trig", wexa_test::temp_dir())) << m_wizard.get_last_error().toStdString();
  EXPECT_FALSE(m_wizard.is_advanced_trigger_used());
  for (int level = 0; level < WEXA_WIZARD::MAX_LEVELS; ++level)
    EXPECT_EQ(m_wizard.get_delay(level), 0);
  // A basic level still takes one cycle. All levels are equal at 1, so none needs a delay.
  EXPECT_EQ(m_wizard.get_pipeline_latency(0), 1);
  EXPECT_TRUE(QDir(wexa_test::temp_dir()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(m_wizard.is_advanced_trigger_complete(-1));
  // Levels outside the arrays answer 0, never read past them.
  EXPECT_EQ(m_wizard.get_delay(-1), 0);
  EXPECT_EQ(m_wizard.get_delay(10), 0);
  EXPECT_EQ(m_wizard.get_delay(1000000), 0);
}

TEST_F(WIZARD_TEST, two_advanced_levels_give_two_lined_up_modules_that_fire_on_the_dump_as_the_evaluator_says)
{
  // Fires when the eight count bits reach 200, with #2 behind the compare. This level reports 3
  // cycles of latency below, whereas the @2 in the next equation leaves its level at 1.
  const std::string counting = std::string("(compare(") + COUNT_BUS + ",>=,200,cc,uc))#2";
  const std::string pausing = "or(mbpm('R',{'dut|done'}),and(('dut|enable'@2),!'dut|enable'))";
  // Levels 0 and 2 are advanced and level 1 stays basic, so the delays have to cover a mix of
  // kinds.
  open({{0, counting}, {2, pausing}});
  // The nodes the conditions read.
  const char* const nodes[] = {"dut|count[0]", "dut|count[1]", "dut|count[2]", "dut|count[3]", "dut|count[4]",
                               "dut|count[5]", "dut|count[6]", "dut|count[7]", "dut|enable",   "dut|done"};
  // An equation is complete only if the trigger holds the nodes it names, so they are inserted
  // before the completeness check.
  for (const char* node : nodes)
    ASSERT_TRUE(m_wizard.insert_node(node)) << node;
  EXPECT_TRUE(m_wizard.is_advanced_trigger_complete(-1));

  const QString folder = wexa_test::temp_dir();
  ASSERT_TRUE(m_wizard.create_triggers("trig", folder)) << m_wizard.get_last_error().toStdString();
  EXPECT_TRUE(m_wizard.is_advanced_trigger_used());
  // File names count levels from 1: indexes 0 and 2 become _level_1 and _level_3. The basic level
  // between them gets no file.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"trig_level_1.v", "trig_level_3.v"}));
  // Level 1 takes 3 cycles, levels 2 (basic) and 3 one: the delays line them up.
  EXPECT_EQ(m_wizard.get_pipeline_latency(0), 3);
  EXPECT_EQ(m_wizard.get_pipeline_latency(1), 1);
  EXPECT_EQ(m_wizard.get_pipeline_latency(2), 1);
  // A delay is the longest latency less the level's own: 3 - 3 = 0 for the first level and 3 - 1 =
  // 2 for the other two.
  EXPECT_EQ(m_wizard.get_delay(0), 0);
  EXPECT_EQ(m_wizard.get_delay(1), 2);
  EXPECT_EQ(m_wizard.get_delay(2), 2);
  const QByteArray first = read_all(QDir(folder).filePath("trig_level_1.v"));
  EXPECT_TRUE(first.contains("module trig_level_1 ("));
  EXPECT_TRUE(first.contains("// Encrypted HDL was asked for; this library writes plain HDL only.\n"));
  // The header gives the total of 1 own cycle and 2 of delay, so the delay is built into the
  // module and the host need not add it.
  EXPECT_TRUE(read_all(QDir(folder).filePath("trig_level_3.v")).contains("// Latency: 3 cycles"));

  const std::string missing = wexa_test::hdl_simulator_missing();
  // Without a simulator the test ends here as skipped; the checks on files, latencies and delays
  // above have already run.
  if (!missing.empty())
    GTEST_SKIP() << missing;
  const QStringList files = {QDir(folder).filePath("trig_level_1.v"), QDir(folder).filePath("trig_level_3.v")};
  QString messages;
  EXPECT_TRUE(wexa_test::hdl_compile(files, QDir(folder).filePath("both.vvp"), &messages)) << messages.toStdString();
  // The compiler must stay silent too: a mere warning in the generated HDL fails the test.
  EXPECT_TRUE(messages.isEmpty()) << messages.toStdString();

  // The example design's dump, sampled at each rising edge of its clock.
  QLS_DUMP_SAMPLER sampler;
  std::string error;
  ASSERT_TRUE(sampler.open(WEXA_EXAMPLES_DIR "/design/counter.vcd", "counter_tb", &error)) << error;
  std::vector<int> slots;
  for (const char* node : nodes)
  {
    // Slots are collected in the order of nodes[], which puts node i at bit i of the sample.
    slots.push_back(sampler.resolve(node));
    ASSERT_GE(slots.back(), 0) << node;
  }
  struct RECORD : QLS_DUMP_CONSUMER
  {
    // Keeps the first 64-bit word of each sample, which is enough for the ten nodes.
    void on_edge(const uint64_t* sample, uint64_t) override { m_samples.push_back(sample[0]); }
    std::vector<uint64_t> m_samples;
  } record;
  sampler.add_consumer(&record, sampler.resolve("dut|clk"), slots);
  ASSERT_EQ(sampler.advance([] { return false; }), QLS_DUMP_SAMPLER::ENDED) << sampler.get_error();
  // Guards against a dump that opens but holds too little to test the conditions with.
  ASSERT_GT(record.m_samples.size(), 1000u);
  // Translates a node name to its bit in a recorded sample. The evaluator and the port lists both
  // use it, so the model and the simulated module see the same data. A name outside nodes[] gives
  // -1.
  auto bit_of = [&](const std::string& name)
  {
    for (std::size_t i = 0; i < std::size(nodes); ++i)
      if (name == nodes[i])
        return static_cast<int>(i);
    return -1;
  };

  std::vector<wexa_test::HDL_UNDER_TEST> modules;
  std::vector<std::vector<int>> expected;
  const int levels[] = {0, 2};
  for (int level : levels)
  {
    // The module's condition is the stored equation; its port order follows the tree.
    QString equation;
    // Reads the equation back from the wizard instead of reusing the strings above, so the
    // evaluator judges what was really stored.
    ASSERT_TRUE(m_wizard.get_trigger_expression(level, &equation));
    FVN_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(fvn_parse_equation(equation.toStdString(), &factory, nullptr));
    FVN_EVALUATOR eval;
    ASSERT_TRUE(eval.compile(factory.get_root(), bit_of, &error)) << error;
    // Own latency plus delay is the same for both levels, 3 + 0 and 1 + 2, which is the point of
    // the delays.
    const int latency = m_wizard.get_pipeline_latency(level) + m_wizard.get_delay(level);
    EXPECT_EQ(latency, 3);
    std::vector<int> fires;
    wexa_test::HDL_UNDER_TEST u;
    u.m_module = QStringLiteral("trig_level_%1").arg(level + 1);
    // The inputs of the module follow the equation's tree and not nodes[], so each port's bit is
    // looked up by name when the stimulus is built.
    const std::vector<std::string> ports = FVN_ADVANCED_TRIGGER_UTILITY::get_input_node_names(factory.get_root());
    u.m_node_bits = static_cast<int>(ports.size());
    for (std::size_t s = 0; s < record.m_samples.size(); ++s)
    {
      // The evaluator carries history for terms such as @2 and the edge of done, so it must be
      // stepped once for each sample, in order. A condition met at sample 10 is expected at clock
      // edge 13.
      if (eval.step(&record.m_samples[s]))
        fires.push_back(static_cast<int>(s) + latency);
      std::vector<bool> bits;
      for (const std::string& port : ports)
        bits.push_back(((record.m_samples[s] >> bit_of(port)) & 1) != 0);
      u.m_nodes.push_back(bits);
    }
    // Makes sure the comparison at the end is not between two nearly empty lists.
    EXPECT_GT(fires.size(), 2u);
    expected.push_back(fires);
    modules.push_back(u);
  }
  std::vector<std::vector<int>> fired;
  // Files, modules and expectations share one order, level 0 and then level 2, so fired[m] can be
  // compared with expected[m].
  ASSERT_TRUE(wexa_test::hdl_simulate(files, modules, 8, folder, &fired, &messages)) << messages.toStdString();
  for (std::size_t m = 0; m < modules.size(); ++m)
  {
    SCOPED_TRACE(modules[m].m_module.toStdString());
    std::vector<int> seen;
    // The simulation may report edges after the recorded data has ended, where the evaluator has
    // no prediction. With n samples the last possible firing is (n - 1) + 3 = n + 2, so the limit
    // n + 3 drops none that is expected.
    for (int edge : fired[m])
      if (edge < static_cast<int>(record.m_samples.size()) + 3)
        seen.push_back(edge);
    EXPECT_EQ(seen, expected[m]);
  }
}

TEST_F(WIZARD_TEST, a_broken_equation_is_incomplete_and_gives_no_file)
{
  // Level 1 names a node the trigger does not hold; level 2 does not read.
  open({{1, "and('acq_trigger_in[0]','no_such_node')"}, {2, "and('acq_trigger_in[0]',"}});
  // Asked for the levels together, one incomplete level is enough for a no, although level 0,
  // being basic, is complete by itself.
  EXPECT_FALSE(m_wizard.is_advanced_trigger_complete(-1));
  EXPECT_FALSE(m_wizard.is_advanced_trigger_complete(1));
  EXPECT_FALSE(m_wizard.is_advanced_trigger_complete(2));
  EXPECT_TRUE(m_wizard.is_advanced_trigger_complete(0));
  EXPECT_FALSE(m_wizard.create_triggers("trig", wexa_test::temp_dir()));
  // Messages count levels from 1, so index 1 is reported as trigger level 2.
  EXPECT_TRUE(m_wizard.get_last_error().contains("trigger level 2")) << m_wizard.get_last_error().toStdString();
  EXPECT_TRUE(QDir(wexa_test::temp_dir()).entryList(QDir::Files).isEmpty());
}

TEST_F(WIZARD_TEST, hdl_that_cannot_be_written_is_reported_to_the_host)
{
  // The equation itself is good, so each failure below comes from the name, the folder or the
  // target file.
  open({{1, "'acq_trigger_in[1]'"}});
  const QString folder = wexa_test::temp_dir();
  // Names that are no plain file names, and a folder that does not exist.
  for (const char* name : {"../trig", "sub/trig", "", "trig level"})
  {
    SCOPED_TRACE(name);
    EXPECT_FALSE(m_wizard.create_triggers(name, folder));
    EXPECT_FALSE(m_wizard.get_last_error().isEmpty());
  }
  EXPECT_FALSE(m_wizard.create_triggers("trig", QDir(folder).filePath("missing")));
  EXPECT_TRUE(m_wizard.get_last_error().contains("is not a folder")) << m_wizard.get_last_error().toStdString();
  // A folder where the file goes: refused, reported, and the delays worked out stay.
  ASSERT_TRUE(QDir(folder).mkdir("trig_level_2.v"));
  // Level index 1 would be written to trig_level_2.v, the very name the folder now has.
  EXPECT_FALSE(m_wizard.create_triggers("trig", folder));
  EXPECT_TRUE(m_wizard.get_last_error().contains(": is a folder")) << m_wizard.get_last_error().toStdString();
  // Latencies and delays are worked out before any file is written, so the failed write does not
  // take them back.
  EXPECT_TRUE(m_wizard.is_advanced_trigger_used());
  // The filter lists plain files and leaves the folder out, so an empty list means that the failed
  // write left nothing behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
  // A save that fails says so.
  EXPECT_FALSE(m_wizard.save_document(QDir(folder).filePath("trig_level_2.v").toLocal8Bit().constData()));
  EXPECT_FALSE(m_wizard.get_last_error().isEmpty());
}

TEST_F(WIZARD_TEST, a_saved_setup_reopens_as_it_was_saved)
{
  open({{1, "and('acq_trigger_in[0]',!'acq_trigger_in[1]')"}});
  // Becomes row 2, after the two trigger nodes; the reopened setup is checked for it at that
  // place.
  ASSERT_TRUE(m_wizard.insert_node("dut|done"));
  ASSERT_TRUE(m_wizard.create_triggers("trig", wexa_test::temp_dir()));
  const QString path = wexa_test::temp_path("wizard.tvk");
  ASSERT_TRUE(m_wizard.save_document(path.toLocal8Bit().constData())) << m_wizard.get_last_error().toStdString();

  // The editor's document controller opens it; saved again it is the same file.
  WEXA_TX_MANAGER manager(nullptr);
  bool renamed = false;
  std::string new_name;
  ASSERT_TRUE(manager.open_document(path.toLocal8Bit().constData(), &renamed, &new_name));
  KRN_TX_TRIGGER* trigger = manager.get_tx_trigger();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->get_trigger_level_count(), 3);
  EXPECT_EQ(trigger->get_trigger_level_type(1), KRN_LTYPE_ADVANCED);
  // Only the text of the expression was given to the wizard; the object shows that it was parsed
  // again on opening.
  EXPECT_NE(trigger->get_advanced_trigger_object(1), nullptr);
  EXPECT_EQ(trigger->get_node_count(), 3);
  EXPECT_STREQ(trigger->get_node_name(2), "dut|done");
  EXPECT_EQ(manager.get_tx_signals()->get_sample_depth(), 2048);
  EXPECT_EQ(manager.get_tx_signals()->get_plenwick_trigger_nodes_allocated(), 2);
  const QString again = wexa_test::temp_path("again.tvk");
  ASSERT_TRUE(manager.get_tx_session()->save_session(again.toLocal8Bit().constData()));
  manager.close_document();
  const QList<QByteArray> saved = read_all(path).split('\n'), resaved = read_all(again).split('\n');
  // Checked before the loop, which uses one index for both lists. Comparing line by line makes a
  // failure name the line that differs.
  ASSERT_EQ(saved.size(), resaved.size());
  for (int i = 0; i < saved.size(); ++i)
    EXPECT_EQ(resaved[i].toStdString(), saved[i].toStdString()) << "line " << i + 1;
}

TEST(WIZARD_LIFECYCLE, runs_twice_in_one_process_and_two_wizards_keep_their_own_sessions)
{
  const QString folder = wexa_test::temp_dir();
  // Goes from the initialise calls to the last destroy call, but leaves create_session() to the
  // caller, so that both sessions can exist before either wizard runs.
  auto run = [&](WEXA_WIZARD& wizard, const QString& name)
  {
    EXPECT_TRUE(wizard.initialize_trigger_nodes_allocated(2));
    EXPECT_TRUE(wizard.initialize_trigger_level(2));
    EXPECT_TRUE(wizard.initialize_advanced_trigger_expression(1, "xor('acq_trigger_in[0]','acq_trigger_in[1]')"));
    ASSERT_TRUE(wizard.create_document());
    QWidget parent;
    // The parent is a local widget, so destroy_frame() has to come before the end of the lambda,
    // while the parent is still alive.
    EXPECT_TRUE(wizard.create_frame(&parent));
    wizard.resize_frame();
    ASSERT_TRUE(wizard.create_triggers(name, folder)) << wizard.get_last_error().toStdString();
    EXPECT_TRUE(wizard.save_document(QDir(folder).filePath(name + ".tvk").toLocal8Bit().constData()));
    wizard.destroy_triggers();
    // destroy_triggers() forgets the result of create_triggers(), though the files written stay on
    // disk.
    EXPECT_FALSE(wizard.is_advanced_trigger_used());
    wizard.destroy_frame();
    wizard.destroy_document();
  };

  WEXA_WIZARD first;
  ASSERT_TRUE(first.create_session());
  // A second wizard while the first is set up gets its own session; the first's stays.
  WEXA_WIZARD second;
  ASSERT_TRUE(second.create_session());
  EXPECT_EQ(first.get_session_name(), QString("pxd_reserved_hdl_session"));
  EXPECT_EQ(second.get_session_name(), QString("pxd_reserved_hdl_session_2"));
  // The first is still whole after the second ran through.
  run(second, "second");
  run(first, "first");

  // The whole lifecycle again on the same object: its earlier session goes first.
  const int sessions = KRN_DATA_MANAGER::get_data_repository_manager()->get_num_sessions();
  ASSERT_TRUE(first.create_session());
  // The same count means that one session went and one came: destroy_document() had left the first
  // wizard's session in the repository, and create_session() replaced it.
  EXPECT_EQ(KRN_DATA_MANAGER::get_data_repository_manager()->get_num_sessions(), sessions);
  run(first, "again");
  // Three runs with two files each, a setup and the module of the one advanced level. Listing them
  // after the destroy calls shows that these delete no output.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files),
            (QStringList{"again.tvk", "again_level_2.v", "first.tvk", "first_level_2.v", "second.tvk",
                         "second_level_2.v"}));
  // Once the module name is mapped back, the text must match to the byte, so the generated HDL may
  // carry nothing that changes from run to run.
  EXPECT_EQ(read_all(QDir(folder).filePath("again_level_2.v")).replace("again_level", "first_level").toStdString(),
            read_all(QDir(folder).filePath("first_level_2.v")).toStdString());
}

TEST(WIZARD_FRAME, the_two_pane_pairs_are_shared_out_as_the_preview_needs)
{
  // The two panes get equal halves by integer division, and an odd pixel is dropped: 601 gives 300
  // and 300, and 7 gives 3 and 3.
  EXPECT_EQ(WEXA_WIZARD::share_vertical({301, 300}), (QList<int>{300, 300}));
  EXPECT_EQ(WEXA_WIZARD::share_vertical({0, 7}), (QList<int>{3, 3}));
  // The first pane gets a fixed 211 and the second the rest of the sum: 500 + 400 = 900 leaves
  // 689. With a sum of just 211 the rest is 0.
  EXPECT_EQ(WEXA_WIZARD::share_horizontal({500, 400}), (QList<int>{211, 689}));
  EXPECT_EQ(WEXA_WIZARD::share_horizontal({211, 0}), (QList<int>{211, 0}));
  // Both functions require exactly two sizes; a longer or shorter list is an internal error that
  // quotes the broken condition.
  EXPECT_INTERNAL_ERROR(WEXA_WIZARD::share_vertical({1, 2, 3}), "sizes.count() == 2");
  EXPECT_INTERNAL_ERROR(WEXA_WIZARD::share_horizontal({1}), "sizes.count() == 2");
}
