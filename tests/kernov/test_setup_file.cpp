// Setup files: every part of a session survives a write and a read, output is
// deterministic, hostile or broken input is refused with a reason, and a failed
// save leaves the existing file as it was.
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_setup_file.h>

#include "krn_mapped_file.h"
#include "krn_setup_text.h"
#include "wexa_special_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// ---------------------------------------------------------------- a rich session

std::shared_ptr<const KRN_TREE_STORE> condition_tree(const std::string& tag)
{
  auto store = std::make_shared<KRN_TREE_STORE>();
  store->kind = KRN_TREE_CHILD_TRIGGER;
  // The name "block" stands twice: attributes are an ordered list and not a map, so both entries
  // must survive in their places.
  store->top.attributes = {{"block", "and"}, {"tag", tag}, {"block", "repeated name"}};
  KRN_TREE_RECORD input;
  // Holds characters that XML markup must escape, a control character that XML 1.0 cannot carry at
  // all, a line end and a tab that attribute normalization would turn into spaces, and an
  // attribute with neither name nor value.
  input.attributes = {{"type", "input"}, {"node", "top|a\x02<&\"\n\t"}, {"", ""}};
  KRN_TREE_RECORD inner;
  inner.attributes = {{"type", "edge"}};
  input.children.push_back(inner);
  KRN_TREE_RECORD fragment;  // not wired to anything: still a child of the trigger record
  // These two bytes are not valid UTF-8, so the value cannot be written as plain attribute text.
  fragment.attributes = {{"type", "unconnected"}, {"x", "\xff\xfe"}};
  // The last child is a record without attributes or children; it must keep its place in the list
  // rather than be dropped as empty.
  store->top.children = {input, fragment, KRN_TREE_RECORD()};
  return store;
}

std::shared_ptr<const KRN_TREE_STORE> state_machine_tree(const std::string& tag)
{
  auto store = std::make_shared<KRN_TREE_STORE>();
  store->kind = KRN_TREE_CHILD_STATE_MACHINE;
  // Attributes only, as the reader refuses a state machine tree that holds records.
  store->top.attributes = {{"states", "4"}, {"tag", tag}};
  return store;
}

void fill_signal_set(KRN_DATA_SIGNAL_SET* set, int seed)
{
  // Values that differ from a field's default matter here: a field left at its default would
  // compare equal even if the writer or the reader skipped it.
  KRN_SIGNAL_SET_SETUP& s = set->setup();
  s.clock_name = "top|clk_" + std::to_string(seed);
  s.sample_depth = 4096;
  s.ram_type = KRN_RAM_LARGE;
  s.data_nodes_allocated = 5;
  s.trigger_nodes_allocated = 6;
  s.nodes_allocated = true;
  s.top_entity = "top";
  s.trigger_in_enabled = true;
  s.trigger_out_enabled = true;
  s.incremental_routing = true;
  // The ids have gaps and differ from the positions, so code that takes a wire's index for its id
  // gives a wrong result instead of passing by luck.
  const int ids[] = {3, 5, 7, 8, 9, 11};
  for (int i = 0; i < 6; ++i)
  {
    KRN_WIRE w;
    w.id = ids[i];
    w.name = "top|bus[" + std::to_string(i) + "]";
    w.second_name = i % 2 ? "pre|bus" + std::to_string(i) : "";
    // The wire at position 2 keeps the alias it was created with, and the one at position 4 is
    // given an explicitly empty one.
    if (i != 2)
      w.alias = i == 4 ? std::string() : "b" + std::to_string(i);
    w.signal_type = i == 5 ? KRN_STYPE_MACHINE : i;
    w.capture_type = i % 4;
    w.tap_mode = i % 2 ? KRN_TAP_POST_FITTING : KRN_TAP_PRE_SYNTHESIS;
    w.inverted = i == 1;
    // Positions 0 to 4 match the five data nodes allocated above; the last wire has -1, no place
    // in the data.
    w.data_index = i < 5 ? i : -1;
    w.plugin_data_node = i == 3;
    w.plugin_trigger_node = i == 4;
    s.wires.push_back(w);
  }
  s.wires[5].name = "odd\x01name \xc3\xa9 \xff";  // text XML cannot carry as it is
  // One past the highest id in use, 11, so an id handed out later cannot collide with a wire of
  // this set.
  s.next_wire_id = 12;

  // A row is either a group or a node. The members of a group are the rows right after it with
  // member set, so their place in the list is what ties them to it.
  KRN_ROW parent;
  parent.group.emplace();
  parent.group->name = "bus";
  parent.group->alias = "the bus";
  parent.group->display_type = KRN_GTYPE_MNEMONICS;
  parent.group->mnemonics_table = "states";
  parent.group->lsb_to_msb = true;
  parent.group->expanded = false;
  parent.group->link_type = 2;
  parent.group->inverted = true;
  KRN_PLUGIN_TABLE_DATA plugin;
  plugin.plugin_name = "decoder";
  plugin.table_name = "opcodes";
  plugin.width = 3;
  plugin.user_options = {{"mode", "fast", "decoding mode", 0}, {"file", "/tmp/x.tbl", "", 2}};
  plugin.table_parameters = {{"base", "16"}, {"base", "8"}};
  // Symbols with a negative value and a gap between the values, so they cannot be rebuilt from
  // their positions.
  plugin.trigger_symbols = {{-2, "start"}, {0, "LOAD"}, {3, "STORE"}};
  plugin.static_table_index = 2;
  parent.group->plugin_table = plugin;
  s.rows.push_back(parent);
  // The members are not in the order of the wires, so the row order has to be stored on its own.
  for (int id : {5, 3, 7})
  {
    KRN_ROW member;
    member.wire = id;
    member.member = true;
    s.rows.push_back(member);
  }
  // Wire 9 is listed twice: several rows may show one wire, and reading must not merge them.
  for (int id : {8, 9, 11, 9})
  {
    KRN_ROW node;
    node.wire = id;
    s.rows.push_back(node);
  }
  s.int_values = {{"lock_mode", 1}, {"", -7}};
  // A carriage return and line feed in an attribute would be normalized by an XML parser if
  // written as they are. The second string gives its length, because a constructor from a plain
  // literal would stop at the leading NUL.
  s.text_values = {{"comment", "a \"quoted\" <text> & more\r\n"}, {"bin", std::string("\0\x7f", 2)}};
}

void fill_trigger_setup(KRN_TRIGGER_SETUP& t, const KRN_SIGNAL_SET_SETUP& set,
                        const std::shared_ptr<const KRN_TREE_STORE>& shared_tree, const std::string& tag)
{
  // Level 0 keeps its defaults, and the three after it get a type, a tree or an expression, so the
  // list mixes plain and filled levels.
  t.levels.assign(4, KRN_LEVEL());
  t.levels[1].type = KRN_LTYPE_BASIC_OR;
  t.levels[2].type = KRN_LTYPE_ADVANCED;
  t.levels[2].advanced_expression = "(a && b) || c == 4'b01X1";
  // The same pointer goes to a pattern below. The file is to hold that tree once, and both places
  // must point at one object again after reading.
  t.levels[2].pending = shared_tree;
  t.levels[3].type = KRN_LTYPE_ADVANCED;
  t.levels[3].pending = condition_tree(tag + "/3");
  t.levels[3].advanced_expression = "x";
  t.patterns[0].type = KRN_LTYPE_ADVANCED;
  t.patterns[0].pending = shared_tree;  // shared inside one trigger as well
  t.patterns[1].type = KRN_LTYPE_BASIC_OR;
  t.patterns[2].advanced_expression = "stop";
  t.rows.clear();
  // The trigger lists the wires in reverse, so its node list differs from the signal set's and
  // cannot be rebuilt from it.
  for (auto it = set.wires.rbegin(); it != set.wires.rend(); ++it)
  {
    KRN_ROW row;
    row.wire = it->id;
    t.rows.push_back(row);
  }
  KRN_ROW group;
  group.group.emplace();
  group.group->name = "pair";
  group.group->display_type = KRN_GTYPE_CHART_LAST;
  // With wires 3, 5, 7, 8, 9, 11 the reversed rows are 11, 9, 8, 7, 5, 3. The group goes in at
  // index 2, which moves wire 8 to index 3, and the next line makes that row its member.
  t.rows.insert(t.rows.begin() + 2, group);
  t.rows[3].member = true;
  t.wires.clear();
  for (size_t i = 0; i < set.wires.size(); ++i)
  {
    KRN_WIRE_TRIGGER wt;
    // The remainder keeps each condition in 0..8, the range the reader takes. For the wire at
    // position 1, level 0 gets 1 and level 8 gets 0.
    for (int l = 0; l < KRN_MAX_TRIGGER_LEVELS; ++l)
      wt.conditions[l] = static_cast<int8_t>((l + i) % 9);
    wt.pattern_conditions = {KRN_COND_RISING_EDGE, KRN_COND_DONT_CARE, static_cast<int8_t>(i % 9)};
    wt.storage_enable = i % 2;
    wt.transition_enable = i % 3 == 0;
    t.wires[set.wires[i].id] = wt;
  }
  t.storage_qualifier_type = KRN_SQTYPE_TRANSITIONAL;
  t.disable_storage_qualifier = true;
  t.storage_qualifier_gap_record = true;
  t.storage_qualifier_port = "top|sq";
  t.trigger_position = KRN_TPOS_POST;
  t.flow_type = KRN_FLOW_STATE_BASED;
  t.segmented = true;
  t.segment_size = 64;
  t.trigger_in = {true, KRN_TIO_NODE, "pin_in", "top|tin", "inst_b", KRN_COND_FALLING_EDGE};
  t.trigger_out = {true, KRN_TIO_INSTANCE, "pin_out", "inst_c", 2, 7};
  t.state_machine_pending = state_machine_tree(tag);
  // The smallest int has no positive counterpart, so a parser that reads the digits first and
  // negates them afterwards would overflow on it.
  t.int_values = {{"counter", 1000}, {"min", std::numeric_limits<int>::min()}};
  t.text_values = {{"note", tag}};
}

void fill_log(KRN_DATA_LOG* log, int width, int depth, unsigned seed)
{
  // A failed ASSERT leaves only this helper; the caller goes on, with the failure recorded.
  ASSERT_TRUE(log->allocate(width, depth));
  std::mt19937_64 random(seed);
  KRN_DATA_LOG_WRITER writer(log);
  // Samples are packed in 64-bit words with a run of words for each bit of the width. A depth of
  // 100 needs two words for each bit.
  std::vector<uint64_t> words(static_cast<size_t>(log->words_per_bit()));
  for (int b = 0; b < width; ++b)
  {
    for (uint64_t& w : words)
      w = random();
    writer.set_sample_words(b, words.data());
  }
  // Samples 0, 7, 14 and so on are marked invalid, so the valid marks are a pattern of their own
  // and not all alike.
  for (int s = 0; s < depth; s += 7)
    writer.set_bit_valid(s, false);
  writer.set_break_previous(depth / 2, true);
  // The trigger mark and the trigger position below name the same sample, depth / 3, which is 33
  // for a depth of 100.
  writer.set_bit_trigger(depth / 3, true);
  writer.set_connection_status(1, 2);
  log->set_data_trigger_position(depth / 3);
  KRN_DATA_MNEMONICS_TABLE* table = log->create_static_plugin_mnemonics_table(2, 4);
  table->set_name("decoded");
  table->add_entry("ZERO", "00");
  table->add_entry("ANY", "1x");
  // A state-based flow's state, flags and counters at the end.
  log->set_flow_values({0, 1}, {7, 4294967295u}, static_cast<int>(seed % 20));
}

void fill_trigger(KRN_DATA_TRIGGER* trigger, const KRN_SIGNAL_SET_SETUP& set, int seed)
{
  // The trigger's name goes into its trees, which lets the tests tell the trees of differently
  // named triggers apart by content.
  std::string tag = trigger->get_name();
  auto shared_tree = condition_tree(tag);
  // The signal set must have been filled before this, since the rows and the conditions are made
  // from its wires.
  fill_trigger_setup(trigger->setup(), set, shared_tree, tag);
  trigger->set_expanded(false);
  fill_log(trigger->create_log(), 5, 100, static_cast<unsigned>(seed));
  // A log without samples, flagged to be skipped; it must come back as a log and keep its index
  // between the two filled ones.
  trigger->create_log("empty")->set_skip(true);
  fill_log(trigger->create_log("long"), 3, 200, static_cast<unsigned>(seed) + 1);
  trigger->get_log_at(2)->set_data_available(false);
  // The active log is the empty one at index 1, so a reader that falls back to the first log is
  // noticed.
  trigger->set_active_log(trigger->get_log_at(1));
  // The stored setup is a copy made now and shares the tree pointers with the live setup, which
  // LevelsSharingATreeShareOneStoredForm relies on.
  trigger->set_stored_setup(trigger->setup(), krn_trigger_crc(trigger->setup()));

  // The power-up trigger starts as a copy and so shares the trees; its second advanced
  // level gets a tree of its own.
  KRN_DATA_TRIGGER* power_up = trigger->create_power_up_trigger();
  power_up->set_name(("power-up " + tag).c_str());
  power_up->set_expanded(false);
  power_up->setup().levels[3].pending = condition_tree(tag + "/power-up");
  power_up->setup().trigger_position = KRN_TPOS_CENTER;
  fill_log(power_up->create_log("pu log"), 4, 64, static_cast<unsigned>(seed) + 2);
  power_up->set_active_log(power_up->get_log_at(0));
  // This checksum is not computed from the setup. It must come back as it was saved, so a reader
  // that works it out anew is caught.
  power_up->set_stored_setup(power_up->setup(), 0xdeadbeefu);
  trigger->set_power_up_enabled(true);
}

std::unique_ptr<KRN_DATA_SESSION> make_rich_session()
{
  auto session = std::make_unique<KRN_DATA_SESSION>("rich.wexa");
  KRN_DATA_MNEMONICS_TABLE* states = session->get_mnemonics()->create_table("states", 3);
  states->add_entry("IDLE", "000");
  states->add_entry("RUN", "01X");
  session->get_mnemonics()->create_table("empty", 1);
  // The table of a state machine without states.
  session->get_mnemonics()->create_table("blank", 0);
  // Covers an array without values, a negative value and the largest int.
  session->global_data() = {{"window", {10, 20, -30, std::numeric_limits<int>::max()}}, {"none", {}}};
  session->jtag_chain_name() = "USB-Blaster [1-1]";
  session->jtag_device_name() = "@1: device (0x020F30DD)";
  session->kbf_file_name() = "/work/out/design.kbf";
  // As 7 is odd, i * 7 modulo 256 runs through all 256 byte values before it repeats. 1000 is 333
  // * 3 + 1, so the base64 text ends in two padding characters.
  std::vector<uint8_t> bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  session->embedded_files().push_back({"design.kbf", "0x1234ABCD", bytes});
  // No bytes at all, and below a single one: the shortest inputs for the base64 text.
  session->embedded_files().push_back({"empty.kbf", "", {}});
  session->embedded_files().push_back({"one.kbf", "x", {0xff}});
  session->gui_logging() = true;
  session->stripped() = true;
  session->original_name() = "original.wexa";
  session->tx_gen2() = true;

  for (int i = 0; i < 3; ++i)
  {
    KRN_DATA_INSTANCE* inst = session->create_trovik_instance(("inst_" + std::to_string(i)).c_str());
    inst->set_expanded(i != 1);
    // The first value lies above 127, so passing it through a signed byte would bring it back
    // negative.
    inst->info() = {static_cast<uint8_t>(200 + i), -5 - i, 2, static_cast<uint8_t>(i + 1), true};
    inst->set_version(i + 1);
    inst->position_data() = {{"splitter", {1, 2, 3}}, {"row", {i}}};
    KRN_DATA_SIGNAL_SET* first = inst->get_signal_set_at(0);
    first->set_expanded(false);
    KRN_DATA_SIGNAL_SET* second = inst->create_signal_set("second", false);
    for (KRN_DATA_SIGNAL_SET* set : {first, second})
    {
      fill_signal_set(set, i);
      KRN_DATA_TRIGGER* extra = set->create_trigger("extra");
      if (set->get_num_triggers() == 1)
        extra->set_expanded(false);
      // Only the first trigger of each set is filled. It takes the wires that fill_signal_set()
      // has just made, so the order of the two calls matters.
      fill_trigger(set->get_trigger_at(0), set->setup(), i * 10);
    }
    // The second set is made active, so the saved index is 1 and a lost one does not pass as the
    // default 0.
    inst->set_active(second, second->get_trigger_at(0));
  }
  return session;
}

// A small session that the malformed inputs are derived from.
std::unique_ptr<KRN_DATA_SESSION> make_small_session()
{
  // The tests below look for exact pieces of this session's text, such as its level, group and
  // samples elements. A change of a name, a value or an order here moves those anchors, and the
  // edits built on them then fail.
  auto session = std::make_unique<KRN_DATA_SESSION>("small.wexa");
  session->get_mnemonics()->create_table("t", 2)->add_entry("A", "01");
  session->global_data()["g"] = {1, 2};
  session->embedded_files().push_back({"a.kbf", "id", {1, 2, 3}});
  KRN_DATA_INSTANCE* inst = session->create_trovik_instance("inst");
  KRN_DATA_SIGNAL_SET* set = inst->get_signal_set_at(0);
  KRN_WIRE a, b;
  a.id = 1;
  a.name = "a";
  a.data_index = 0;
  b.id = 2;
  b.name = "b";
  b.data_index = 1;
  set->setup().wires = {a, b};
  // Follows the ids 1 and 2. The number cases replace this attribute by its written text,
  // next_wire_id="3".
  set->setup().next_wire_id = 3;
  KRN_ROW group, member, node;
  group.group.emplace();
  group.group->name = "g";
  member.wire = 1;
  member.member = true;
  node.wire = 2;
  // The member must stand right after its group; the cases on missing parents break exactly this
  // order.
  set->setup().rows = {group, member, node};
  KRN_DATA_TRIGGER* trigger = set->get_trigger_at(0);
  KRN_TRIGGER_SETUP& t = trigger->setup();
  t.rows = set->setup().rows;
  t.wires[1] = KRN_WIRE_TRIGGER();
  t.wires[2] = KRN_WIRE_TRIGGER();
  // Level 0 stays basic and level 1 becomes advanced with a tree. They are written as two
  // different elements, so a case can address each by its text.
  t.levels.resize(2);
  t.levels[1].type = KRN_LTYPE_ADVANCED;
  auto tree = std::make_shared<KRN_TREE_STORE>();
  tree->top.attributes = {{"k", "v"}};
  // One empty child, written as <record/>. The tree cases use it as the place to put more records.
  tree->top.children.resize(1);
  t.levels[1].pending = tree;
  // The second tree of the instance, written with id 1 after the condition tree's id 0. The case
  // in which a level refers to a state machine depends on these ids.
  t.state_machine_pending = state_machine_tree("s");
  KRN_DATA_LOG* log = trigger->create_log("L");
  log->allocate(2, 10);
  KRN_DATA_LOG_WRITER(log).set_bit(1, 3, true);
  log->set_flow_values({1}, {5}, 1);
  trigger->set_active_log(log);
  // A default setup with a made-up checksum, written as eight digits: 00001234.
  trigger->set_stored_setup(KRN_TRIGGER_SETUP(), 0x1234);
  return session;
}

// ---------------------------------------------------------------- comparison

// Levels hold their trees through pointers; compares what the pointers hold.
KRN_TRIGGER_SETUP without_trees(KRN_TRIGGER_SETUP s, std::vector<KRN_TREE_STORE>* trees)
{
  // Moves one slot's tree into the list. A live object is captured through its callbacks and comes
  // before a pending store, so a live tree and its saved form compare equal when their content
  // does.
  auto take = [trees](KRN_TREE_REF& live, std::shared_ptr<const KRN_TREE_STORE>& pending)
  {
    // A slot without a tree still adds an entry, with a kind no real tree has. The entries of two
    // setups thus stay aligned, and no tree differs from an empty one.
    KRN_TREE_STORE none;
    none.kind = -1;
    if (live && live->get_object())
      trees->push_back(krn_capture_store(live->get_object(), live->get_kind()));
    else
      trees->push_back(pending ? *pending : none);
    // Both pointers are cleared so that comparing the rest of the setup does not depend on
    // addresses. The setup was passed by value, so the caller's trees stay.
    live.reset();
    pending.reset();
  };
  for (KRN_LEVEL& l : s.levels)
    take(l.tree, l.pending);
  for (KRN_LEVEL& l : s.patterns)
    take(l.tree, l.pending);
  take(s.state_machine, s.state_machine_pending);
  return s;
}

void expect_same_setup(const KRN_TRIGGER_SETUP& a, const KRN_TRIGGER_SETUP& b)
{
  std::vector<KRN_TREE_STORE> ta, tb;
  // Two comparisons are needed: the setups with their trees taken out, and then the content of the
  // trees in the order levels, patterns, state machine.
  EXPECT_TRUE(without_trees(a, &ta) == without_trees(b, &tb));
  EXPECT_TRUE(ta == tb);
}

void expect_same_trigger(const KRN_DATA_TRIGGER& a, const KRN_DATA_TRIGGER& b)
{
  SCOPED_TRACE(a.get_name());
  EXPECT_STREQ(a.get_name(), b.get_name());
  EXPECT_EQ(a.is_expanded(), b.is_expanded());
  EXPECT_EQ(a.is_power_up_trigger(), b.is_power_up_trigger());
  EXPECT_EQ(a.is_power_up_enabled(), b.is_power_up_enabled());
  expect_same_setup(a.setup(), b.setup());
  // An ASSERT, because the loop below uses the first trigger's count to index the logs of both.
  ASSERT_EQ(a.get_num_logs(), b.get_num_logs());
  for (int i = 0; i < a.get_num_logs(); ++i)
  {
    EXPECT_TRUE(a.get_log_at(i)->same_content(*b.get_log_at(i))) << a.get_log_at(i)->get_name();
    // The two sessions hold different objects, so addresses cannot be compared across them. What
    // must agree is whether the log at this position is the active one.
    EXPECT_EQ(a.get_log_at(i) == a.get_active_log(), b.get_log_at(i) == b.get_active_log());
  }
  // Both have a stored setup or neither has; this must hold before the second one is dereferenced
  // below.
  ASSERT_EQ(a.get_stored_setup() != nullptr, b.get_stored_setup() != nullptr);
  if (a.get_stored_setup())
  {
    expect_same_setup(*a.get_stored_setup(), *b.get_stored_setup());
    EXPECT_EQ(a.get_crc_value(0), b.get_crc_value(0));
  }
  ASSERT_EQ(a.get_power_up_trigger() != nullptr, b.get_power_up_trigger() != nullptr);
  // The power-up trigger is compared by the same function. The recursion ends at a trigger that
  // has none of its own.
  if (a.get_power_up_trigger())
    expect_same_trigger(*a.get_power_up_trigger(), *b.get_power_up_trigger());
}

void expect_same_session(KRN_DATA_SESSION& a, KRN_DATA_SESSION& b)
{
  EXPECT_TRUE(*a.get_mnemonics() == *b.get_mnemonics());
  EXPECT_EQ(a.global_data(), b.global_data());
  EXPECT_EQ(a.jtag_chain_name(), b.jtag_chain_name());
  EXPECT_EQ(a.jtag_device_name(), b.jtag_device_name());
  EXPECT_EQ(a.kbf_file_name(), b.kbf_file_name());
  EXPECT_TRUE(a.embedded_files() == b.embedded_files());
  EXPECT_EQ(a.gui_logging(), b.gui_logging());
  EXPECT_EQ(a.stripped(), b.stripped());
  EXPECT_EQ(a.original_name(), b.original_name());
  EXPECT_EQ(a.tx_gen2(), b.tx_gen2());
  // The session names are left out on purpose of the comparison: a read session is named after the
  // argument of the read call and not after what was saved.
  ASSERT_EQ(a.get_num_instances(), b.get_num_instances());
  for (int i = 0; i < a.get_num_instances(); ++i)
  {
    KRN_DATA_INSTANCE* x = a.get_instance_at(i);
    KRN_DATA_INSTANCE* y = b.get_instance_at(i);
    SCOPED_TRACE(x->get_name());
    EXPECT_STREQ(x->get_name(), y->get_name());
    EXPECT_EQ(x->is_expanded(), y->is_expanded());
    EXPECT_TRUE(x->info() == y->info());
    EXPECT_EQ(x->get_version(), y->get_version());
    EXPECT_EQ(x->position_data(), y->position_data());
    ASSERT_EQ(x->get_num_signal_sets(), y->get_num_signal_sets());
    for (int s = 0; s < x->get_num_signal_sets(); ++s)
    {
      KRN_DATA_SIGNAL_SET* p = x->get_signal_set_at(s);
      KRN_DATA_SIGNAL_SET* q = y->get_signal_set_at(s);
      EXPECT_STREQ(p->get_name(), q->get_name());
      EXPECT_EQ(p->is_expanded(), q->is_expanded());
      EXPECT_TRUE(p->setup() == q->setup());
      // Active sets are compared by position, as the logs are in expect_same_trigger().
      EXPECT_EQ(p == x->get_active_signal_set(), q == y->get_active_signal_set());
      ASSERT_EQ(p->get_num_triggers(), q->get_num_triggers());
      for (int t = 0; t < p->get_num_triggers(); ++t)
      {
        expect_same_trigger(*p->get_trigger_at(t), *q->get_trigger_at(t));
        EXPECT_EQ(p->get_trigger_at(t) == x->get_active_trigger(), q->get_trigger_at(t) == y->get_active_trigger());
      }
    }
  }
}

std::unique_ptr<KRN_DATA_SESSION> read(const QByteArray& bytes, std::string* error = nullptr)
{
  // Without an error argument the caller expects success, and a failure is reported here with its
  // reason. With one, the verdict is left to the caller, so a refusal expected by a test does not
  // fail it.
  std::string reason;
  auto session = KRN_SETUP_FILE::read_bytes(bytes, "test.wexa", &reason);
  if (error)
    *error = reason;
  else
    EXPECT_TRUE(session) << reason;
  return session;
}

// ---------------------------------------------------------------- editor objects

// A tree object that keeps what it is given, for live (not yet stored) trees.
class FAKE_TREE_OBJECT : public KRN_TX_TREE_OBJECT
{
public:
  ATTRIBUTES attributes;
  // Owned through pointers, so a child keeps its address when the vector grows. Callers go on
  // using a child after they create its siblings.
  std::vector<std::unique_ptr<FAKE_TREE_OBJECT>> children;

  KRN_TX_TREE_OBJECT* get_child_object(int index) override
  {
    // A negative index or one past the end gives null; the signed comparison comes before the cast
    // to an unsigned index.
    return index >= 0 && index < get_child_count() ? children[static_cast<size_t>(index)].get() : nullptr;
  }
  int get_child_count() override { return static_cast<int>(children.size()); }
  KRN_TX_TREE_OBJECT* create_child_object(int) override
  {
    // The kind passed in is not kept; the code that holds the child names the kind again when it
    // makes a handle.
    children.push_back(std::make_unique<FAKE_TREE_OBJECT>());
    return children.back().get();
  }
  bool delete_child_object(KRN_TX_TREE_OBJECT* child) override
  {
    // Looks among the direct children only. Erasing the entry destroys the child with all below
    // it, and any pointer to them ends there.
    auto it = std::find_if(children.begin(), children.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children.end())
      return false;
    children.erase(it);
    return true;
  }
  bool get_equation(std::string*, KRN_DATA_MNEMONICS*, KRN_TX_TRIGGER*, int, bool) override { return false; }
  bool duplicate_trigger(bool) override { return false; }
  void write_attributes() override
  {
    // The counterpart of read_attribute(): each pair goes to the base class in its stored order,
    // repeated names included.
    for (const auto& kv : attributes)
      add_attribute(kv.first.c_str(), kv.second.c_str());
  }
  void generate_tree(FVN_ADVANCED_TRIGGER_FACTORY*) override {}
  void read_attribute(const char* name, const char* value) override { attributes.emplace_back(name, value); }
};

int count_of(const QByteArray& bytes, const char* text) { return bytes.count(text); }

// ---------------------------------------------------------------- round trip

TEST(SetupFileRoundTrip, EveryPartOfARichSessionSurvives)
{
  auto original = make_rich_session();
  QByteArray bytes = KRN_SETUP_FILE::to_bytes(*original);
  ASSERT_FALSE(bytes.isEmpty());
  auto copy = read(bytes);
  ASSERT_TRUE(copy);
  // The name comes from the argument of the read call, not from the "rich.wexa" the session had
  // when it was written.
  EXPECT_STREQ(copy->get_name(), "test.wexa");
  expect_same_session(*original, *copy);

  // Deterministic, and the copy writes the same bytes.
  EXPECT_EQ(KRN_SETUP_FILE::to_bytes(*original), bytes);
  // Stronger than comparing the sessions: a part that expect_same_session() leaves out but the
  // file holds would show here.
  EXPECT_EQ(KRN_SETUP_FILE::to_bytes(*copy), bytes);
}

TEST(SetupFileRoundTrip, LevelsSharingATreeShareOneStoredForm)
{
  auto original = make_rich_session();
  QByteArray bytes = KRN_SETUP_FILE::to_bytes(*original);
  // Per instance and triggered set: the shared tree, the trigger's own level-3 tree, the
  // power-up's level-3 tree and the state machine (shared by copies); the "extra" trigger
  // has no trees.
  EXPECT_EQ(count_of(bytes, "<tree "), 3 * 2 * 4);
  auto copy = read(bytes);
  ASSERT_TRUE(copy);
  KRN_DATA_TRIGGER* t = copy->get_instance_at(0)->get_signal_set_at(1)->get_trigger_at(0);
  const KRN_TRIGGER_SETUP& s = t->setup();
  const KRN_TRIGGER_SETUP& pu = t->get_power_up_trigger()->setup();
  ASSERT_TRUE(s.levels[2].pending);
  // These compare pointers and not content: places that name the same tree in the file must share
  // one object after reading.
  EXPECT_EQ(s.levels[2].pending, s.patterns[0].pending);
  EXPECT_EQ(s.levels[2].pending, pu.levels[2].pending);
  EXPECT_EQ(s.levels[2].pending, t->get_stored_setup()->levels[2].pending);
  EXPECT_EQ(s.state_machine_pending, pu.state_machine_pending);
  // The power-up trigger was given a tree of its own at this level, so the two places must not be
  // joined.
  EXPECT_NE(s.levels[3].pending, pu.levels[3].pending);
  // Trees are per instance.
  const KRN_TRIGGER_SETUP& other = copy->get_instance_at(1)->get_signal_set_at(1)->get_trigger_at(0)->setup();
  EXPECT_NE(s.state_machine_pending, other.state_machine_pending);
}

TEST(SetupFileRoundTrip, LiveEditorObjectsAreSavedThroughTheirCallbacks)
{
  // Declared before the session so that it is destroyed after it. The handles in the session's
  // setups refer to this root and must not outlive it.
  FAKE_TREE_OBJECT root;
  auto* condition = static_cast<FAKE_TREE_OBJECT*>(root.create_child_object(KRN_TREE_CHILD_TRIGGER));
  condition->attributes = {{"block", "or"}, {"text", "a<b & \"c\""}};
  auto* input = static_cast<FAKE_TREE_OBJECT*>(condition->create_child_object(0));
  input->attributes = {{"node", "top|x"}};
  input->create_child_object(0);
  condition->create_child_object(0)->read_attribute("type", "fragment");
  auto* machine = static_cast<FAKE_TREE_OBJECT*>(root.create_child_object(KRN_TREE_CHILD_STATE_MACHINE));
  machine->attributes = {{"states", "3"}};

  KRN_DATA_SESSION session("live.wexa");
  KRN_DATA_TRIGGER* trigger = session.create_trovik_instance("i")->get_active_trigger();
  // One handle stands for the object in each setup that uses it. Copies of a setup copy the
  // pointer, which is how the writer can tell that they mean one tree.
  KRN_TREE_REF handle = std::make_shared<KRN_TREE_HANDLE>(&root, condition, KRN_TREE_CHILD_TRIGGER);
  trigger->setup().levels.resize(2);
  trigger->setup().levels[1].type = KRN_LTYPE_ADVANCED;
  trigger->setup().levels[1].tree = handle;
  trigger->setup().state_machine = std::make_shared<KRN_TREE_HANDLE>(&root, machine, KRN_TREE_CHILD_STATE_MACHINE);
  // Made after the trees are in place, since the power-up trigger starts as a copy and takes the
  // handles along; the stored setup below does the same.
  trigger->create_power_up_trigger();
  trigger->set_stored_setup(trigger->setup(), krn_trigger_crc(trigger->setup()));
  // Drops the test's own reference, which leaves the setups of the session as the holders of the
  // handle.
  handle.reset();

  QByteArray bytes = KRN_SETUP_FILE::to_bytes(session);
  // Two trees although three setups use them: the trigger's, the power-up trigger's and the stored
  // one.
  EXPECT_EQ(count_of(bytes, "<tree "), 2);
  auto copy = read(bytes);
  ASSERT_TRUE(copy);
  KRN_DATA_TRIGGER* t = copy->get_instance_at(0)->get_active_trigger();
  ASSERT_TRUE(t->setup().levels[1].pending);
  // After reading, the trees are pending stores and no longer live objects, so they are compared
  // with a fresh capture of the originals.
  EXPECT_TRUE(*t->setup().levels[1].pending == krn_capture_store(condition, KRN_TREE_CHILD_TRIGGER));
  EXPECT_TRUE(*t->setup().state_machine_pending == krn_capture_store(machine, KRN_TREE_CHILD_STATE_MACHINE));
  EXPECT_EQ(t->setup().levels[1].pending, t->get_power_up_trigger()->setup().levels[1].pending);
  EXPECT_EQ(t->setup().levels[1].pending, t->get_stored_setup()->levels[1].pending);
  expect_same_trigger(*trigger, *t);
  // The checksum sees a tree's content, not whether it is live or stored.
  EXPECT_EQ(krn_trigger_crc(t->setup()), krn_trigger_crc(trigger->setup()));
  EXPECT_EQ(KRN_SETUP_FILE::to_bytes(*copy), bytes);
}

TEST(SetupFileChecksum, FollowsEveryPartOfTheSetup)
{
  // Needs no instance; it only supplies the wires that the trigger setup is built on.
  KRN_DATA_SIGNAL_SET holder(nullptr, "s");
  fill_signal_set(&holder, 1);
  KRN_TRIGGER_SETUP base;
  fill_trigger_setup(base, holder.setup(), condition_tree("t"), "t");
  uint32_t crc = krn_trigger_crc(base);
  // The values files saved by earlier versions carry: the canonical text must never change.
  EXPECT_EQ(crc, 0x6f0cd840u);
  EXPECT_EQ(krn_trigger_crc(KRN_TRIGGER_SETUP()), 0x172a5052u);
  KRN_TRIGGER_SETUP same = base;
  same.levels[2].pending = condition_tree("t");  // another pointer, same content
  EXPECT_EQ(krn_trigger_crc(same), crc);

  // Each edit touches one part of the setup. The first one changes a condition of level 10, past
  // the four levels in use, so the checksum must also cover conditions that no level uses.
  std::vector<std::function<void(KRN_TRIGGER_SETUP&)>> edits = {
      [](KRN_TRIGGER_SETUP& s) { s.wires.begin()->second.conditions[9] = KRN_COND_HIGH; },
      [](KRN_TRIGGER_SETUP& s) { s.levels[3].pending = condition_tree("other"); },
      [](KRN_TRIGGER_SETUP& s) { s.state_machine_pending = state_machine_tree("other"); },
      [](KRN_TRIGGER_SETUP& s) { s.levels[2].advanced_expression += " "; },
      [](KRN_TRIGGER_SETUP& s) { s.levels.pop_back(); },
      [](KRN_TRIGGER_SETUP& s) { s.trigger_out.latency_delay++; },
      [](KRN_TRIGGER_SETUP& s) { s.rows[0].member = true; },
  };
  for (size_t i = 0; i < edits.size(); ++i)
  {
    // A fresh copy for each edit, so a part that the checksum misses cannot hide behind the change
    // of an earlier edit.
    KRN_TRIGGER_SETUP changed = base;
    edits[i](changed);
    EXPECT_NE(krn_trigger_crc(changed), crc) << "edit " << i;
  }
}

TEST(SetupFileRoundTrip, UnknownElementsAndAttributesAreIgnored)
{
  auto original = make_rich_session();
  QByteArray bytes = KRN_SETUP_FILE::to_bytes(*original);
  QByteArray future = bytes;
  // Puts an unknown element with nested elements and text before each instance, and an unknown
  // attribute on the instance itself. The reader must skip the whole element and go on with what
  // follows it.
  future.replace("<instance ", "<later a=\"1\"><deeper><x/></deeper>text</later><instance future=\"yes\" ");
  future.replace("<level ", "<level colour=\"red\" ");
  future.replace("<log ", "<annotation/><log ");
  // An unknown element also goes in among the attributes of tree records, where the reader
  // collects a list.
  future.replace("<a n=", "<note>?</note><a n=");
  auto copy = read(future);
  ASSERT_TRUE(copy);
  expect_same_session(*original, *copy);
}

TEST(SetupFileRoundTrip, TextSplitByReferencesCommentsOrCdataReadsTheSame)
{
  auto original = make_small_session();
  const QByteArray valid = KRN_SETUP_FILE::to_bytes(*original);
  // AQID is the base64 form of the bytes 1, 2, 3.
  const QByteArray embedded = ">AQID</embedded_file>";
  const QByteArray samples = "<samples>AAAAAAAAAAAIAAAAAAAAAA==</samples>";
  const QByteArray ints = ">1 2</ints>";
  struct SPLIT
  {
    const char* name;
    // The numeric references stand for characters of the value itself: 65 is A, 68 is D, 61 is the
    // equals sign and 32 a space. An XML parser may hand over such text in several pieces, which
    // the reader has to join before it decodes.
    QByteArray from, to;
  } splits[] = {
      {"embedded file, comment", embedded, ">AQ<!-- between -->ID</embedded_file>"},
      {"embedded file, reference first", embedded, ">&#65;QID</embedded_file>"},
      {"embedded file, CDATA and line ends", embedded, ">\r\n<![CDATA[AQ]]>I&#68;\r\n</embedded_file>"},
      {"samples, CDATA", samples, "<samples><![CDATA[AAAAAAAAAAAIAAAA]]>AAAAAA==</samples>"},
      {"samples, reference", samples, "<samples>AAAAAAAAAAAIAAAAAAAAAA&#61;=</samples>"},
      {"int list, reference", ints, ">1&#32;2</ints>"},
  };
  for (const SPLIT& split : splits)
  {
    SCOPED_TRACE(split.name);
    QByteArray edited = valid;
    // Without this check a stretch that is not in the file would be replaced nowhere, and the case
    // would pass on unchanged input.
    ASSERT_GE(edited.indexOf(split.from), 0);
    edited.replace(split.from, split.to);
    auto copy = read(edited);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->embedded_files()[0].bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(copy->get_instance_at(0)->get_signal_set_at(0)->get_trigger_at(0)->get_log_at(0)->get_bit(1, 3));
    EXPECT_EQ(copy->global_data()["g"], (std::vector<int>{1, 2}));
    // Writing the session again gives the plain form, so nothing of the split spelling is kept.
    EXPECT_EQ(KRN_SETUP_FILE::to_bytes(*copy), valid);
  }
}

TEST(SetupFileRoundTrip, FilesOnDisk)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string path = dir.filePath("setup.wexa").toStdString();
  auto original = make_rich_session();
  std::string error;
  ASSERT_TRUE(KRN_SETUP_FILE::write_file(*original, path, &error)) << error;
  auto copy = KRN_SETUP_FILE::read_file(path, &error);
  ASSERT_TRUE(copy) << error;
  // read_file() names the session by its path.
  EXPECT_EQ(copy->get_name(), path);
  expect_same_session(*original, *copy);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // What is on disk is exactly what to_bytes() returns, so checks on the bytes hold for saved
  // files as well.
  EXPECT_EQ(file.readAll(), KRN_SETUP_FILE::to_bytes(*original));

  // The data manager opens through the same reader and registers the session under its path.
  KRN_DATA_MANAGER* manager = KRN_DATA_MANAGER::get_data_repository_manager();
  // The manager keeps the session: it is found again by path and is given back through
  // close_session(), unlike the owned result of read_file().
  KRN_DATA_SESSION* opened = manager->open_session(path.c_str(), &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(manager->get_session_opened(path.c_str()), opened);
  expect_same_session(*original, *opened);
  manager->close_session(opened);

  EXPECT_FALSE(KRN_SETUP_FILE::read_file(dir.filePath("missing.wexa").toStdString(), &error));
  EXPECT_NE(error.find("missing.wexa"), std::string::npos) << error;
  EXPECT_FALSE(manager->open_session(dir.filePath("missing.wexa").toStdString().c_str(), &error));
  EXPECT_NE(error.find("missing.wexa"), std::string::npos) << error;
  // A folder can be opened for reading on some systems and fails only at the first read, so it has
  // a reason of its own.
  EXPECT_FALSE(KRN_SETUP_FILE::read_file(dir.path().toStdString(), &error));
  EXPECT_EQ(error, "cannot open " + dir.path().toStdString() + ": is a folder");
}

// The rule for every reader: what is not a regular file is refused with its
// reason, never waited on.
TEST(SetupFileRead, RefusesWhatIsNotARegularFileWithoutWaiting)
{
  QTemporaryDir dir;
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(dir.path().toStdString()))
  {
    SCOPED_TRACE(row.m_name);
    wexa_test::FIFO_WATCH watch(row);
    const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
    std::string error;
    EXPECT_FALSE(KRN_SETUP_FILE::read_file(row.m_path, &error));
    // The whole message is compared, so both the path and the reason for this kind of file are
    // fixed.
    EXPECT_EQ(error, "cannot open " + row.m_path + ": " + row.m_reason);
    // Opening a pipe for reading waits by default until a writer comes. A refusal that arrives
    // only after such a wait is not enough.
    EXPECT_FALSE(watch.was_blocked());
  }
}

TEST(SetupFileRead, RefusesAFileOverTheSizeLimitBeforeReadingIt)
{
  QTemporaryDir dir;
  QString path = dir.filePath("huge.wexa");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // One byte over the limit is the smallest size to be refused. resize() sets the length without
  // writing data, so the file takes hardly any disk space.
  ASSERT_TRUE(file.resize(KRN_SETUP_FILE::MAX_FILE_SIZE + 1));  // sparse
  file.close();
  std::string error;
  EXPECT_FALSE(KRN_SETUP_FILE::read_file(path.toStdString(), &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

// ---------------------------------------------------------------- malformed input

QByteArray repeated(const QByteArray& text, int times)
{
  QByteArray out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// The text from the first `open` through the matching first `close`, inclusive.
QByteArray element(const QByteArray& bytes, const char* open, const char* close)
{
  int from = bytes.indexOf(open);
  // The search starts at the opening text, so an earlier closing text is not taken. An element
  // nested in one of the same name would end at the inner close.
  int to = bytes.indexOf(close, from);
  EXPECT_TRUE(from >= 0 && to >= 0) << open;
  return bytes.mid(from, to + static_cast<int>(qstrlen(close)) - from);
}

struct BAD_INPUT
{
  const char* name;
  // Takes the valid bytes by value, so each case starts from the unchanged file.
  std::function<QByteArray(QByteArray)> edit;
  const char* reason;        // part of the reason the reader must give
  const char* at = nullptr;  // when set, the reason names the line of this text in the edited file
};

// Replaces the first occurrence of from (which the valid file must hold).
std::function<QByteArray(QByteArray)> sub(QByteArray from, QByteArray to)
{
  // Captures copies, because the function is called long after the arguments of sub() are gone.
  return [from, to](QByteArray bytes)
  {
    int at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from.constData();
    // If the text is missing, the bytes go back unchanged, and the loop over the cases then stops
    // at its check that the edit changed something.
    return at < 0 ? bytes : bytes.replace(at, from.size(), to);
  };
}

std::function<QByteArray(QByteArray)> twice(const char* open, const char* close)
{
  // Only the pointers are captured, so the two texts must outlive the returned function; string
  // literals do.
  return [open, close](QByteArray bytes)
  {
    QByteArray copy = element(bytes, open, close);
    // Replacing zero bytes is an insertion: the copy goes right before the original, which makes
    // the original the duplicate that is met second.
    return bytes.replace(bytes.indexOf(open), 0, copy);
  };
}

// Lines count from 1: the line ends before the first place where the text stands, plus one.
int line_of(const QByteArray& bytes, const char* text) { return bytes.left(bytes.indexOf(text)).count('\n') + 1; }

TEST(SetupFileRead, RefusesMalformedInputWithAReason)
{
  const QByteArray valid = KRN_SETUP_FILE::to_bytes(*make_small_session());
  // The unedited file must read. Otherwise each refusal below could come from a fault that the
  // edit did not make.
  ASSERT_TRUE(read(valid));
  // The element of level 0 exactly as it is written. Ten copies in its place and the advanced
  // level after them make the 11 levels of the first case.
  const QByteArray level = "<level type=\"0\" expression=\"\"/>";
  // Left without its closing characters, so that a case can either remove the whole element or add
  // another attribute to it.
  const QByteArray group =
      "<group name=\"g\" display_type=\"5\" mnemonics_table=\"\" lsb_to_msb=\"0\" expanded=\"1\" link_type=\"0\" inverted=\"0\"";
  // Two 64-bit words are 16 bytes, or 24 base64 characters. At a depth of 65 each of the two bits
  // needs two words, so 32 bytes and 44 characters, the numbers that the size cases expect.
  const QByteArray samples = "AAAAAAAAAAAIAAAAAAAAAA==";
  const BAD_INPUT cases[] = {
      // counts, indexes and enumerations
      {"eleven levels", sub(level, repeated(level, 10)), "trigger level count 11 is out of range 1..10"},
      {"no level",
       [&](QByteArray b) { return sub(level, "")(b).replace("<level type=\"2\" expression=\"\" tree=\"0\"/>", ""); },
       "trigger level count 0 is out of range 1..10"},
      {"four patterns", sub("<pattern ", "<pattern/><pattern "), "more than 3 storage-qualifier patterns"},
      {"condition 9", sub("conditions=\"0000000000\"", "conditions=\"0000900000\""), "condition 9 is out of range 0..8",
       "0000900000"},
      {"short conditions", sub("conditions=\"0000000000\"", "conditions=\"000\""), "is not 10 digits"},
      {"display type 14", sub("display_type=\"5\"", "display_type=\"14\""), "display_type 14 is out of range 0..13",
       "\"14\""},
      {"sample depth", sub("sample_depth=\"128\"", "sample_depth=\"2097152\""),
       "sample_depth 2097152 is out of range 0..1048576"},
      {"ram type", sub("ram_type=\"0\"", "ram_type=\"4\""), "ram_type 4 is out of range 0..3"},
      {"storage qualifier type", sub("storage_qualifier_type=\"0\"", "storage_qualifier_type=\"6\""),
       "storage_qualifier_type 6 is out of range 0..5"},
      {"tap mode 1", sub("tap_mode=\"0\"", "tap_mode=\"1\""), "tap_mode 1 is not 0 or 2"},
      {"trigger-out level", sub("level=\"1\" latency", "level=\"3\" latency"), "level 3 is out of range 1..2"},
      {"tree kind", sub("kind=\"1\"", "kind=\"2\""), "kind 2 is out of range 0..1"},
      {"active signal set", sub("active_signal_set=\"0\"", "active_signal_set=\"1\""),
       "no signal set 1 with trigger 0"},
      {"half active", sub("active_trigger=\"0\"", "active_trigger=\"-1\""), "without an active trigger"},
      {"active log", sub("active_log=\"0\"", "active_log=\"1\""), "has no log 1"},
      {"log trigger position", sub("trigger_position=\"0\" data", "trigger_position=\"10\" data"),
       "trigger_position 10 is out of range -1..9"},
      {"flow state", sub("<flow_values state=\"1\"", "<flow_values state=\"20\""), "state 20 is out of range -1..19"},
      {"flow flag", sub("<flags>1</flags>", "<flags>2</flags>"), "a flag value other than 0 and 1"},
      {"flow counters", sub("<counters>5</counters>", "<counters>" + repeated("5 ", 21) + "</counters>"),
       "<counters> holds more than 20 values"},
      {"two flow values", twice("<flow_values", "</flow_values>"), "flow_values"},
      {"mnemonic table width", sub("width=\"2\">", "width=\"2049\">"), "width 2049 is out of range 0..2048"},
      {"too many instances",
       [](QByteArray b)
       {
         // Together with the instance already in the file this goes well past the limit. The
         // instances are named i0, i1 and so on, so the count is the fault and not a duplicate
         // name.
         QByteArray many;
         for (int i = 0; i < KRN_MAX_INSTANCES + 1; ++i)
           many += "<instance name=\"i" + QByteArray::number(i) + "\"/>";
         return b.replace("</wexa_setup>", many + "</wexa_setup>");
       },
       "more than 128 instances"},
      // wrong types
      {"not a number", sub("ram_type=\"0\"", "ram_type=\"zero\""), "ram_type 'zero' is not a number"},
      {"padded number", sub("ram_type=\"0\"", "ram_type=\" 1\""), "is not a number"},
      {"endless number", sub("next_wire_id=\"3\"", "next_wire_id=\"99999999999999999999\""), "is not a number"},
      {"number past int", sub("next_wire_id=\"3\"", "next_wire_id=\"2147483648\""),
       "next_wire_id 2147483648 is out of range"},
      {"flag", sub("expanded=\"1\"", "expanded=\"yes\""), "expanded 'yes' is not 0 or 1"},
      {"int list", sub(">1 2</ints>", ">1 two</ints>"), "value 'two' is not a 32-bit integer"},
      {"int list past int", sub(">1 2</ints>", ">1 2147483648</ints>"), "is not a 32-bit integer"},
      {"too many connection states", sub("<connection>0 0</connection>", "<connection>0 0 0</connection>"),
       "<connection> holds more than 2 values"},
      {"too few connection states", sub("<connection>0 0</connection>", "<connection>0</connection>"),
       "1 connection states for a width of 2"},
      {"crc", sub("crc=\"00001234\"", "crc=\"12g4\""), "crc '12g4' is not 1 to 8 hexadecimal digits"},
      {"bad base64 text", sub("name=\"a\" second", "name_b64=\"!!!!\" second"), "name_b64 is not valid base64"},
      {"mnemonic value", sub("value=\"01\"", "value=\"011\""), "is not 2 characters of 0, 1 and X"},
      // sizes of sample data
      {"short samples", sub(samples, "AAAAAAAAAAAIAAAAAAAA"), "holds 20 base64 characters; the log's size needs 24"},
      {"long samples", sub(samples, samples + "AAAA"), "holds 28 base64 characters"},
      {"samples character", sub(samples, "AAAAAAAAAAA*AAAAAAAAAA=="), "<samples> is not valid base64"},
      {"samples padding", sub(samples, "AAAAAAAAAAAIAAAAAAA=AAAA"), "<samples> is not valid base64"},
      {"log too wide", sub("width=\"2\" depth", "width=\"8193\" depth"), "width 8193 is out of range 0..8192"},
      {"log too deep", sub("depth=\"10\"", "depth=\"1048577\""), "depth 1048577 is out of range 0..1048576"},
      {"huge log without data",
       [](QByteArray b)
       { return b.replace(element(b, "<log ", "</log>"), "<log name=\"L\" width=\"8192\" depth=\"1048576\"/>"); },
       "log 'L' of 8192 x 1048576 samples has no <samples>"},
      {"valid words for another depth", sub("depth=\"10\"", "depth=\"65\""),
       "<samples> holds 24 base64 characters; the log's size needs 44"},
      // names and references
      {"duplicate instance", twice("<instance ", "</instance>"), "duplicate instance 'inst'"},
      {"duplicate trigger", twice("<trigger ", "</trigger>"), "duplicate trigger 'trigger: 1'"},
      {"duplicate log", twice("<log ", "</log>"), "duplicate log 'L'"},
      {"duplicate mnemonic table", twice("<table ", "</table>"), "duplicate mnemonic table 't'"},
      {"duplicate mnemonic entry", twice("<entry ", "/>"), "repeats a symbol or value"},
      {"duplicate int array", twice("<ints ", "</ints>"), "duplicate int array 'g'"},
      {"duplicate embedded file", twice("<embedded_file ", "</embedded_file>"), "duplicate embedded file 'a.kbf'"},
      {"duplicate wire id", sub("<wire id=\"2\"", "<wire id=\"1\""), "duplicate wire id 1"},
      {"duplicate tree id", sub("<tree id=\"1\"", "<tree id=\"0\""), "duplicate tree id 0"},
      {"empty instance name", sub("<instance name=\"inst\"", "<instance name=\"\""), "instance without a name"},
      {"second signal set setup", twice("<setup clock", "</setup>"), "needs exactly one <setup>"},
      {"row of an unknown wire", sub("<node wire=\"2\"/>", "<node wire=\"7\"/>"), "a row refers to unknown wire 7",
       "wire=\"7\""},
      {"member without a parent", sub(group + "/>", ""), "member row of wire 1 has no parent group"},
      {"member after a plain row",
       sub("<node wire=\"2\"/>", "<node wire=\"2\"/><node wire=\"1\" member=\"0\"/><node wire=\"2\" member=\"1\"/>"),
       "member row of wire 2 has no parent group"},
      {"nested group", sub(group + "/>", group + " member=\"1\"/>"), "cannot be a member of another group"},
      {"trigger settings of an unknown wire", sub("<wire_trigger wire=\"2\"", "<wire_trigger wire=\"5\""),
       "trigger settings for unknown wire 5"},
      {"unknown tree", sub("tree=\"0\"", "tree=\"9\""), "refers to tree 9"},
      {"level refers to a state machine", sub("tree=\"0\"", "tree=\"1\""),
       "refers to tree 1, which is a state machine"},
      {"state machine with records", sub("<a n=\"tag\" v=\"s\"/>", "<record/>"),
       "a state machine tree holds only attributes"},
      {"embedded path", sub("name=\"a.kbf\"", "name=\"../a.kbf\""),
       "embedded file name '../a.kbf' is not a plain file name"},
      // nesting
      {"deep tree", sub("<record/>", repeated("<record>", 513) + repeated("</record>", 513)),
       "tree records nest deeper than 512 levels"},
      {"deep elements", sub("<mnemonics>", repeated("<x>", 600) + repeated("</x>", 600) + "<mnemonics>"),
       "elements nest deeper than 544 levels"},
      // the document itself
      {"newer format", sub("format_version=\"1\"", "format_version=\"2\""),
       "the file has format version 2, newer than version 1 that this program reads"},
      {"no format version", sub(" format_version=\"1\"", ""), "the root element has no format_version"},
      {"other root", sub("<wexa_setup ", "<other "), "not a setup file: the root element is <other>"},
      {"truncated", [](QByteArray b) { return b.left(b.size() / 2); }, "Premature end of document"},
      {"empty", [](QByteArray) { return QByteArray(); }, "Premature end of document"},
      {"extra root", [](QByteArray b) { return b + "<wexa_setup format_version=\"1\"/>"; },
       "Extra content at end of document"},
      {"invalid UTF-8", sub("name=\"a\"", "name=\"\xff\xfe\""), "incorrectly encoded content"},
      {"overlong UTF-8", sub("name=\"a\"", "name=\"\xc0\xaf\""), "incorrectly encoded content"},
      {"other encoding", sub("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""),
       "declares the encoding 'ISO-8859-1'; setup files are UTF-8"},
      {"NUL byte", sub("name=\"a\"", QByteArray("name=\"\0\"", 8)), "is NUL: the file is not UTF-8 text"},
      {"character reference to a control character", sub("name=\"a\"", "name=\"&#1;\""), "Invalid character reference"},
      {"document type", sub("?>", "?><!DOCTYPE wexa_setup [<!ENTITY e \"x\">]>"),
       "document type declarations are not accepted"},
      {"undeclared entity", sub("name=\"a\"", "name=\"&e;\""), "Entity 'e' not declared"},
      {"mismatched tags", sub("</mnemonics>", "</mnemonic>"), "Opening and ending tag mismatch"},
      // hostile shapes: refused at once, not after quadratic work
      {"80000 attributes on one element",
       [](QByteArray b)
       {
         // The names differ, so this is well-formed XML. A parser that compares each attribute
         // with those before it would need billions of comparisons, which is why the count has to
         // be refused early.
         QByteArray many;
         for (int i = 0; i < 80000; ++i)
           many += " a" + QByteArray::number(i) + "=\"\"";
         return b.replace("<position_data/>", "<position_data" + many + "/>");
       },
       "more than 256 attributes on one element", "<position_data"},
      {"repeated attribute", sub("<info a=\"0\"", "<info a=\"0\" a=\"1\""), "Attribute redefined"},
      {"text outside the root", [](QByteArray b) { return b + "text"; }, "Extra content at end of document"},
      {"unclosed comment", sub("<mnemonics>", "<!-- <mnemonics>"), "Premature end of document"},
      {"'<' in an attribute", sub("name=\"a\"", "name=\"a<b\""), "'<' is not allowed in an attribute value"},
  };
  QTemporaryDir dir;
  const std::string path = dir.filePath("bad.wexa").toStdString();
  for (const BAD_INPUT& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray bad = c.edit(valid);
    // An edit that changes nothing would test the valid file.
    ASSERT_NE(bad, valid);
    std::string reason;
    EXPECT_FALSE(read(bad, &reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    // Read from the file system (in place, from the mapped file) the same.
    QFile file(QString::fromStdString(path));
    // The path is used again for each case; truncating keeps the tail of a longer earlier case
    // from staying behind a shorter one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bad), bad.size());
    file.close();
    std::string from_file;
    EXPECT_FALSE(KRN_SETUP_FILE::read_file(path, &from_file));
    // Reading from disk gives the same reason with the path in front, so the two ways of reading
    // cannot drift apart.
    EXPECT_EQ(from_file, path + ": " + reason);
    // A NUL is reported with its byte offset instead of a line.
    if (std::string(c.name) != "NUL byte")
    {
      // rfind with position 0 can match only at the start, so this asks whether the reason begins
      // with "line ".
      EXPECT_EQ(reason.rfind("line ", 0), 0u) << reason;
    }
    if (c.at)
    {
      EXPECT_EQ(reason.rfind("line " + std::to_string(line_of(bad, c.at)) + ": ", 0), 0u) << reason;
    }
  }
}

// A file longer than the stretch the reader checks ahead of itself: a fault of
// a character far on is still the file's error, before an earlier fault of
// another kind, whether the file is read from memory or in place from disk.
TEST(SetupFileRead, AFaultyCharacterAnywhereInALargeFileIsItsError)
{
  // The small session's text serves as the frame; the padding below holds no data, so the session
  // read from it is the same.
  const QByteArray valid = KRN_SETUP_FILE::to_bytes(*make_small_session());
  // About 40 MB of comment lines inside the root.
  const QByteArray padding = repeated("<!-- a line of padding -->\n", 1 << 20) + repeated("<!-- more -->\n", 1 << 20);
  const QByteArray large = QByteArray(valid).replace("</wexa_setup>", padding + "</wexa_setup>");
  // The fault stands well before the padding, so a reader that works strictly front to back would
  // report it first.
  const QByteArray early_fault = sub("conditions=\"0000000000\"", "conditions=\"0000900000\"")(large);
  struct CASE
  {
    const char* name;
    QByteArray bytes;
    std::string reason;  // the whole reason; empty for a file that reads
  };
  // The offset of the closing root tag. The faulty characters go in here, so they follow all the
  // padding, and offsets count from 0.
  const int end = early_fault.indexOf("</wexa_setup>");
  // More than two million, as each padding comment ends its line. The reader must count the lines
  // of the skipped text to get this number right.
  const int last_line = early_fault.left(end).count('\n') + 1;
  // The cases fix the order of the errors: a NUL comes before any other bad character, and a bad
  // character before a fault of content, wherever they stand. In the last case the NUL goes in at
  // size - 20, and inserting one byte at 100 then moves it to size - 19.
  const CASE cases[] = {
      {"valid", large, ""},
      {"an early fault alone", early_fault,
       "line " + std::to_string(line_of(early_fault, "0000900000")) + ": <trigger> condition 9 is out of range 0..8"},
      {"and bad UTF-8 at the end", QByteArray(early_fault).insert(end, "\xff"),
       "line " + std::to_string(last_line) + ": Encountered incorrectly encoded content."},
      {"and a control character at the end", QByteArray(early_fault).insert(end, "\x01"),
       "line " + std::to_string(last_line) + ": Invalid XML character."},
      {"and a NUL at the end", QByteArray(early_fault).insert(end, QByteArray(1, '\0')),
       "byte " + std::to_string(end) + " is NUL: the file is not UTF-8 text"},
      {"a NUL after a bad character",
       QByteArray(large).insert(large.size() - 20, QByteArray(1, '\0')).insert(100, "\x02"),
       "byte " + std::to_string(large.size() - 19) + " is NUL: the file is not UTF-8 text"},
  };
  QTemporaryDir dir;
  const std::string path = dir.filePath("large.wexa").toStdString();
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string reason;
    const bool read_from_memory = KRN_SETUP_FILE::read_bytes(c.bytes, "large.wexa", &reason) != nullptr;
    // An empty reason in the table marks the file that must read.
    EXPECT_EQ(read_from_memory, c.reason.empty()) << reason;
    if (!c.reason.empty())
    {
      // The condition's reason names its element; only its end is pinned.
      if (std::string(c.name) == "an early fault alone")
      {
        EXPECT_NE(reason.find("condition 9 is out of range 0..8"), std::string::npos) << reason;
      }
      else
      {
        EXPECT_EQ(reason, c.reason);
      }
    }
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(c.bytes), c.bytes.size());
    file.close();
    std::string from_file;
    const bool read_from_disk = KRN_SETUP_FILE::read_file(path, &from_file) != nullptr;
    EXPECT_EQ(read_from_disk, c.reason.empty()) << from_file;
    if (!c.reason.empty())
    {
      // Compared with the reason from memory rather than the table, so it also covers the case in
      // which only a part of the text is checked.
      EXPECT_EQ(from_file, path + ": " + reason);
    }
  }
}

// The mapped file a setup file is read from in place: pages given back read
// again the same, and a file that shrinks under it reads as zeros past its
// new end, which it tells, instead of ending the process.
TEST(SetupFileRead, AMappedFileThatShrinksReadsAsZerosAndSaysSo)
{
  QTemporaryDir dir;
  const std::string path = dir.filePath("mapped").toStdString();
  // Asked at run time, since the page size differs between machines and the offsets below depend
  // on it.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Three full pages and 10 bytes, so the file ends partway into a fourth page. The rest of such a
  // page reads as zeros and does not belong to the file.
  std::string bytes(3 * page + 10, 'x');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>('a' + i % 23);
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
  }
  // Opened for writing as well, because ftruncate() below needs it; the mapping itself only reads.
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  {
    KRN_MAPPED_FILE mapped;
    std::string reason;
    ASSERT_TRUE(mapped.map(fd, bytes.size(), &reason)) << reason;
    ASSERT_EQ(mapped.size(), bytes.size());
    EXPECT_EQ(std::string(mapped.data(), mapped.size()), bytes);
    // The offset lies one byte into the third page and not on a page boundary, so the page that
    // holds it is still partly in use.
    mapped.release_before(2 * page + 1);
    EXPECT_EQ(std::string(mapped.data(), mapped.size()), bytes) << "pages given back come back unchanged";
    EXPECT_FALSE(mapped.has_shrunk());

    // Cuts the file to its first page while the mapping still spans all four. Touching the lost
    // pages of an ordinary mapping raises SIGBUS, which ends a process that does not handle it.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(page)), 0);
    // Copying the text reads each byte, so this is where the pages past the new end are touched.
    const std::string seen(mapped.data(), mapped.size());
    EXPECT_EQ(seen.substr(0, page), bytes.substr(0, page));
    // The size of the mapping stays as it was; only the content past the first page turns to
    // zeros.
    EXPECT_EQ(seen.substr(page), std::string(bytes.size() - page, '\0'));
    EXPECT_TRUE(mapped.has_shrunk());
  }
  {
    // An empty file maps to an empty input.
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    KRN_MAPPED_FILE mapped;
    std::string reason;
    // mmap() itself refuses a length of zero, so an empty file needs a path of its own to succeed.
    EXPECT_TRUE(mapped.map(fd, 0, &reason)) << reason;
    EXPECT_EQ(mapped.size(), 0u);
  }
  ::close(fd);
}

// base64 as the setup file holds it, decoded a character at a time: the
// alphabet of RFC 4648, '=' padding only in the last quantum.
bool reference_base64(const std::string& text, std::string* out)
{
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out->clear();
  // Base64 comes in groups of four characters, padding included, so any other length is refused
  // before a group is read.
  if (text.size() % 4 != 0)
    return false;
  for (size_t q = 0; q < text.size(); q += 4)
  {
    unsigned bits = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k)
    {
      const char c = text[q + k];
      // Padding may stand only at the third or fourth place of the last group. Anywhere else it
      // goes on to the lookup, which does not find it and refuses.
      if (c == '=' && k >= 2 && q + 4 == text.size())
      {
        ++pad;
        // Padding adds six zero bits, so the shifts below are the same for a full and a padded
        // group.
        bits <<= 6;
        continue;
      }
      const size_t v = alphabet.find(c);
      // Once padding has begun, another character of the alphabet is refused too, as in "AA=A".
      if (pad > 0 || v == std::string::npos || c == '\0')
        return false;
      bits = bits << 6 | static_cast<unsigned>(v);
    }
    // Each padding character takes one byte off the three. "AQ==" has the values 0 and 16, which
    // make 0x010000 after the padding, and only the top byte, 1, is output. Bits left over are
    // dropped unchecked, so "AR==" gives 1 as well.
    for (int k = 0; k < 3 - pad; ++k)
      out->push_back(static_cast<char>(bits >> (16 - 8 * k)));
  }
  return true;
}

// The decoder, which takes several characters at a time, against the
// reference on random texts: lengths around each of its steps, and texts
// with a character out of the alphabet or misplaced padding anywhere.
TEST(SetupFileText, Base64DecodesAsTheReferenceOnRandomTexts)
{
  // A fixed seed gives the same texts in each run, so a failing round can be repeated.
  std::mt19937 random(33);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Includes '=', which is right in some places and wrong in others, and bytes above 127, which
  // would be negative as an index if char is signed.
  const char strangers[] = {'=', '-', '_', ' ', '\n', '\0', '\x80', '\xff', '.', '~'};
  for (int round = 0; round < 4000; ++round)
  {
    // Lengths 0 to 199, so the empty text and all three remainders modulo 3 occur.
    std::string bytes(random() % 200, '\0');
    for (char& b : bytes)
      b = static_cast<char>(random());
    std::string text(krn_setup_text::base64_length(bytes.size()), '\0');
    krn_setup_text::encode_base64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &text[0]);
    if (round % 2 == 1 && !text.empty())
    {
      const size_t at = random() % text.size();
      // Odd rounds change one character. About a third of them take one from the alphabet, which
      // often leaves a valid text with other bytes, so a change alone does not mean a refusal; the
      // reference decides.
      text[at] = random() % 3 == 0 ? alphabet[random() % 64] : strangers[random() % sizeof strangers];
    }
    SCOPED_TRACE(text);
    std::string expected;
    const bool expected_ok = reference_base64(text, &expected);
    // Untouched texts check the reference itself against the bytes they were made from.
    if (round % 2 == 0)
    {
      ASSERT_TRUE(expected_ok);
      ASSERT_EQ(expected, bytes);
    }
    const long long size = krn_setup_text::base64_decoded_size(text);
    // The size is worked out for a damaged text too and must not be negative, since the buffer is
    // made from it.
    ASSERT_GE(size, 0);
    std::string got(static_cast<size_t>(size), '\0');
    const bool ok = krn_setup_text::decode_base64(text, reinterpret_cast<unsigned char*>(&got[0]), got.size());
    // A text is taken only if the reference takes it and the bytes it gives fill the computed size
    // exactly.
    ASSERT_EQ(ok, expected_ok && expected.size() == got.size());
    if (ok)
    {
      ASSERT_EQ(got, expected);
    }
    // Any other size is refused.
    std::string other(got.size() + 1, '\0');
    EXPECT_FALSE(krn_setup_text::decode_base64(text, reinterpret_cast<unsigned char*>(&other[0]), other.size()));
    if (!got.empty())
    {
      EXPECT_FALSE(krn_setup_text::decode_base64(text, reinterpret_cast<unsigned char*>(&other[0]), got.size() - 1));
    }
  }
}

// ---------------------------------------------------------------- limits

// The small session's file, which holds `existing` of an item, grown to n of them: item(k) for
// k = existing .. n-1 put before anchor, which the file must hold.
std::function<QByteArray(int)> with_items(const char* anchor, int existing, std::function<QByteArray(int)> item)
{
  return [anchor, existing, item](int n)
  {
    // Made anew for each call, so files of different sizes do not build on one another.
    QByteArray bytes = KRN_SETUP_FILE::to_bytes(*make_small_session());
    QByteArray items;
    // Starts at the number already present, so n is the total and not the number added. With
    // existing = 0 and n = 1 a single item goes in, which the cases that build one large element
    // use.
    for (int k = existing; k < n; ++k)
      items += item(k);
    // The first occurrence counts, so an anchor that is written several times puts the items
    // before its first place.
    int at = bytes.indexOf(anchor);
    EXPECT_GE(at, 0) << anchor;
    return bytes.insert(at, items);
  };
}

QByteArray number(int k) { return QByteArray::number(k); }

struct LIMIT
{
  const char* name;
  // In the loop below the file is built with this many and with one more, so the limit is pinned
  // from both sides.
  int limit;                            // the largest n the reader takes
  std::function<QByteArray(int)> file;  // the file with n of what is bounded
  const char* reason;                   // the reason for limit + 1
};

// The small session's file with `anchor` replaced by `before`, a name of n
// characters of two bytes each, and `after`.
std::function<QByteArray(int)> renamed(const char* anchor, const char* before, const char* after)
{
  return [=](int n)
  {
    QByteArray bytes = KRN_SETUP_FILE::to_bytes(*make_small_session());
    // The two bytes are one character in UTF-8, so n characters take 2n bytes. A reader that
    // counted bytes would refuse such a name at half the limit.
    return bytes.replace(anchor, before + QByteArray("\xC3\xA9").repeated(n) + after);
  };
}

TEST(SetupFileRead, EveryLimitIsTakenAtTheLimitAndRefusedOnePast)
{
  const LIMIT limits[] = {
      // The small session already holds one instance, embedded file, table, int array, trigger and log.
      {"instances", 128,
       with_items("</wexa_setup>", 1, [](int k) { return "<instance name=\"i" + number(k) + "\"/>"; }),
       "more than 128 instances"},
      {"embedded files", 256,
       with_items("<instance ", 1, [](int k) { return "<embedded_file name=\"f" + number(k) + ".kbf\"/>"; }),
       "more than 256 embedded files"},
      {"mnemonic tables", 4096,
       with_items("</mnemonics>", 1, [](int k) { return "<table name=\"t" + number(k) + "\" width=\"1\"/>"; }),
       "more than 4096 mnemonic tables"},
      {"entries of a table", 16384,
       [](int n)
       {
         // A table refuses repeated symbols and values, so each entry gets its number in binary.
         // The entry one past the limit has number 16384, which needs 15 digits, hence the width
         // of 15 and the padding with zeros.
         QByteArray entries;
         for (int k = 0; k < n; ++k)
           entries += "<entry symbol=\"s" + number(k) + "\" value=\"" +
                      QByteArray::number(k, 2).rightJustified(15, '0') + "\"/>";
         return with_items("</mnemonics>", 0,
                           [&](int) { return "<table name=\"wide\" width=\"15\">" + entries + "</table>"; })(1);
       },
       "more than 16384 entries in a mnemonic table"},
      {"named int arrays", 4096,
       with_items("</global_data>", 1, [](int k) { return "<ints name=\"n" + number(k) + "\"/>"; }),
       "more than 4096 named int arrays"},
      {"values of an int array", 1 << 20,
       [](int n)
       {
         // Ends with a space, so the reader must also take a separator after the last value.
         QByteArray values = QByteArray("0 ").repeated(n);
         return with_items("</global_data>", 0, [&](int) { return "<ints name=\"many\">" + values + "</ints>"; })(1);
       },
       "<ints> holds more than 1048576 values"},
      {"signal sets of an instance", 256,
       with_items("</instance>", 1, [](int k) { return "<signal_set name=\"s" + number(k) + "\"/>"; }),
       "more than 256 signal sets in an instance"},
      {"triggers of a signal set", 256,
       with_items("</signal_set>", 1, [](int k) { return "<trigger name=\"t" + number(k) + "\"/>"; }),
       "more than 256 triggers in a signal set"},
      {"logs of a trigger", 1024, with_items("<stored ", 1, [](int k) { return "<log name=\"l" + number(k) + "\"/>"; }),
       "more than 1024 logs in a trigger"},
      {"wires of a signal set", 8192,
       with_items("<rows>", 2, [](int k) { return "<wire id=\"" + number(k + 10) + "\"/>"; }),
       "more than 8192 wires in a signal set"},
      {"rows of a node list", 16384,
       with_items("<node wire=\"2\"/>", 3, [](int) { return QByteArray("<node wire=\"2\"/>"); }),
       "more than 16384 rows in a node list"},
      {"trees of an instance", 65536,
       with_items("</trees>", 2, [](int k) { return "<tree id=\"" + number(k + 2) + "\" kind=\"1\"/>"; }),
       "more than 65536 trees in an instance"},
      // The top record counts: a tree holds the top and up to 2^20 - 1 records below it.
      {"records of a tree", 1 << 20, with_items("<record/>", 2, [](int) { return QByteArray("<record/>"); }),
       "more than 1048576 records in a tree"},
      {"attributes of a record", 4096, with_items("<record/>", 1, [](int) { return QByteArray("<a n=\"\" v=\"\"/>"); }),
       "a tree record with more than 4096 attributes"},
      {"named values of a setup", 4096,
       with_items("<trigger_in ", 0, [](int k) { return "<int name=\"v" + number(k) + "\" value=\"1\"/>"; }),
       "more than 4096 named values"},
      {"settings of a plug-in table", 4096,
       [](int n)
       {
         // The small session's group is written without content, so its end is replaced by a
         // plug-in table and a closing tag.
         QByteArray settings = QByteArray("<parameter name=\"p\" value=\"v\"/>").repeated(n);
         QByteArray bytes = KRN_SETUP_FILE::to_bytes(*make_small_session());
         QByteArray group = "inverted=\"0\"/>";
         int at = bytes.indexOf(group);
         return bytes.replace(at, group.size(), "inverted=\"0\"><plugin_table>" + settings + "</plugin_table></group>");
       },
       "more than 4096 plug-in table settings"},
      {"static tables of a log", 4096,
       with_items("</log>", 0,
                  [](int k) { return "<static_table index=\"" + number(k) + "\" width=\"1\" name=\"x\"/>"; }),
       "more than 4096 static tables in a log"},
      // Elements below the root (which is level 1).
      {"element nesting", 543,
       [](int n)
       {
         // The root is level 1, so n nested elements reach level n + 1: 543 of them reach 544, the
         // deepest that is taken.
         return with_items("<mnemonics>", 0,
                           [n](int) { return QByteArray("<x>").repeated(n) + QByteArray("</x>").repeated(n); })(1);
       },
       "elements nest deeper than 544 levels"},
      {"record nesting", 512,
       [](int n)
       {
         // The records go inside the condition tree, before its empty record, and their depth is
         // counted apart from the element depth above.
         return with_items("<record/>", 0,
                           [n](int)
                           { return QByteArray("<record>").repeated(n) + QByteArray("</record>").repeated(n); })(1);
       },
       "tree records nest deeper than 512 levels"},
      // <info> has five attributes of its own.
      {"attributes of an element", 256,
       with_items(" version_defined=", 5, [](int k) { return " x" + number(k) + "=\"\""; }),
       "more than 256 attributes on one element"},
      {"bytes of an embedded file name", 255,
       [](int n)
       {
         // The file name is plain ASCII, so n characters are n bytes, and only the length can be
         // the reason for a refusal.
         QByteArray bytes = KRN_SETUP_FILE::to_bytes(*make_small_session());
         return bytes.replace("name=\"a.kbf\"", "name=\"" + QByteArray(n, 'n') + "\"");
       },
       "is not a plain file name"},
      {"trigger levels", 10,
       with_items("<level type=\"0\" expression=\"\"/>", 2,
                  [](int) { return QByteArray("<level type=\"0\" expression=\"\"/>"); }),
       "trigger level count 11 is out of range 1..10"},
      {"log width", 8192,
       [](int n)
       {
         QByteArray bytes = KRN_SETUP_FILE::to_bytes(*make_small_session());
         // One sample for each bit still takes a whole word of 8 bytes. The samples fit the width
         // also one past the limit, so the range check is what refuses the file.
         QByteArray log = "<log name=\"wide\" width=\"" + number(n) + "\" depth=\"1\"><samples>" +
                          QByteArray(n * 8, '\0').toBase64() + "</samples></log>";
         return bytes.replace("<stored ", log + "<stored ");
       },
       "width 8193 is out of range 0..8192"},
      {"log depth", 1 << 20,
       [](int n)
       {
         QByteArray bytes = KRN_SETUP_FILE::to_bytes(*make_small_session());
         // (n + 63) / 64 rounds up to whole words. A depth of 1048576 takes 16384 words, and one
         // sample more takes 16385.
         QByteArray log = "<log name=\"deep\" width=\"1\" depth=\"" + number(n) + "\"><samples>" +
                          QByteArray((n + 63) / 64 * 8, '\0').toBase64() + "</samples></log>";
         return bytes.replace("<stored ", log + "<stored ");
       },
       "depth 1048577 is out of range 0..1048576"},
      // Names count characters (here of two bytes each), other texts bytes.
      {"characters of a node name", 65536, renamed("<wire id=\"1\" name=\"a\"", "<wire id=\"1\" name=\"", "\""),
       "<wire> name is longer than 65536 characters"},
      {"characters of a group name", 65536, renamed("<group name=\"g\"", "<group name=\"", "\""),
       "<group> name is longer than 65536 characters"},
      {"characters of an alias", 1024,
       renamed("<wire id=\"2\" name=\"b\"", "<wire id=\"2\" name=\"b\" alias=\"", "\""),
       "<wire> alias is longer than 1024 characters"},
      {"characters of an instance name", 1024, renamed("<instance name=\"inst\"", "<instance name=\"", "\""),
       "<instance> name is longer than 1024 characters"},
      {"characters of a log name", 1024, renamed("<log name=\"L\"", "<log name=\"", "\""),
       "<log> name is longer than 1024 characters"},
      {"characters of a mnemonic table name", 1024, renamed("<table name=\"t\"", "<table name=\"", "\""),
       "<table> name is longer than 1024 characters"},
      {"characters of a trigger level name", 1024,
       renamed("<trigger_in ", "<text name=\"level 0 name\" value=\"", "\"/><trigger_in "),
       "<text> value is longer than 1024 characters"},
      {"bytes of a text", 1 << 20,
       [](int n)
       {
         // Inserted into the trigger's setup. The name "note" is held to the limit in bytes,
         // unlike "level 0 name" in the case above, which is held to the limit for names.
         QByteArray bytes = KRN_SETUP_FILE::to_bytes(*make_small_session());
         return bytes.replace("<trigger_in ", "<text name=\"note\" value=\"" + QByteArray(n, 'x') + "\"/><trigger_in ");
       },
       "<text> value is longer than 1048576 bytes"},
  };
  for (const LIMIT& l : limits)
  {
    SCOPED_TRACE(l.name);
    std::string reason;
    // The reason is passed here too, so that read() leaves the verdict to this line and its trace.
    EXPECT_TRUE(read(l.file(l.limit), &reason)) << reason;
    EXPECT_FALSE(read(l.file(l.limit + 1), &reason));
    // The text is checked and not just the refusal, as a file one past a limit could also fail on
    // another rule.
    EXPECT_NE(reason.find(l.reason), std::string::npos) << reason;
  }
}

TEST(SetupFileRead, TheSessionMayTakeOnlyAMultipleOfTheFileSize)
{
  // 2048 wires and eight triggers without a <setup>: each trigger lists every wire, about
  // 800 KB from a few bytes of file.
  QByteArray bytes = KRN_SETUP_FILE::to_bytes(*make_small_session());
  QByteArray wires, triggers;
  // The ids start at 10 and so keep clear of the wires 1 and 2 already in the set.
  for (int k = 0; k < 2048; ++k)
    wires += "<wire id=\"" + QByteArray::number(k + 10) + "\"/>";
  for (int k = 0; k < 8; ++k)
    triggers += "<trigger name=\"bare " + QByteArray::number(k) + "\"/>";
  bytes.replace("<rows>", wires + "<rows>");
  // The new triggers come after the one in the file, so they take the indexes 1 to 8.
  bytes.replace("</signal_set>", triggers + "</signal_set>");
  std::string reason;
  // The last argument replaces the default limit. 64 MiB is enough for the lists, which a limit of
  // 1 MiB below is not.
  auto session = KRN_SETUP_FILE::read_bytes(bytes, "bare.wexa", &reason, size_t(64) << 20);
  ASSERT_TRUE(session) << reason;
  // A trigger without a <setup> lists every wire of its signal set.
  const KRN_DATA_SIGNAL_SET* set = session->get_instance_at(0)->get_signal_set_at(0);
  // The two wires of the small session and the 2048 new ones.
  EXPECT_EQ(set->get_trigger_at(8)->setup().rows.size(), 2050u);
  // The rows follow the order of the wires, so the last one is the wire with id 2047 + 10.
  EXPECT_EQ(set->get_trigger_at(8)->setup().rows[2049].wire, 2057);
  EXPECT_EQ(set->get_trigger_at(0)->setup().rows.size(), 3u) << "a trigger with a <setup> lists what it says";

  // The bytes are the same as before; only the limit differs, so the refusal can come from nothing
  // else.
  EXPECT_FALSE(KRN_SETUP_FILE::read_bytes(bytes, "bare.wexa", &reason, size_t(1) << 20));
  EXPECT_NE(reason.find("the file needs more than 1 MiB of memory to open"), std::string::npos) << reason;
  // The default follows the file's size.
  EXPECT_EQ(KRN_SETUP_FILE::memory_limit_for(1000), 8000 + (size_t(512) << 20));
  EXPECT_TRUE(KRN_SETUP_FILE::read_bytes(bytes, "bare.wexa", &reason)) << reason;
}

// ---------------------------------------------------------------- embedded file names

TEST(SetupFileEmbeddedNames, OnlyPlainFileNamesAreSavedOrRead)
{
  // Spaces, letters outside ASCII and a leading dot are allowed in a name.
  for (const char* good : {"design.kbf", "a b-c_1.kbf", "\xc3\xa9t\xc3\xa9.kbf", ".hidden", "x"})
    EXPECT_TRUE(KRN_SETUP_FILE::is_plain_file_name(good)) << good;

  QTemporaryDir dir;
  std::string path = dir.filePath("names.wexa").toStdString();
  auto session = make_small_session();
  std::string error;
  // A good save first, so that the refused saves below have an existing file they could damage.
  ASSERT_TRUE(KRN_SETUP_FILE::write_file(*session, path, &error)) << error;
  const QByteArray saved = KRN_SETUP_FILE::to_bytes(*session);

  // Strings and not literals, because one name holds a NUL and needs its length. The names cover
  // both kinds of slash, drive prefixes, dots, a line end, the empty name and one byte past the
  // limit of 255.
  const std::string bad_names[] = {
      "dir/a.kbf",
      "/abs.kbf",
      "a\\b.kbf",
      "..\\a.kbf",
      "../a.kbf",
      "..",
      ".",
      "a..b.kbf",
      "C:a.kbf",
      "c:\\x.kbf",
      "d:",
      "",
      "a\nb.kbf",
      std::string("a\0b", 3),
      std::string(256, 'n'),
  };
  for (const std::string& name : bad_names)
  {
    SCOPED_TRACE(name);
    EXPECT_FALSE(KRN_SETUP_FILE::is_plain_file_name(name));
    // Saving refuses before it touches the file.
    session->embedded_files()[0].name = name;
    EXPECT_FALSE(KRN_SETUP_FILE::write_file(*session, path, &error));
    EXPECT_NE(error.find("is not a plain file name"), std::string::npos) << error;
    // to_bytes() has no way to return a reason, so it reports the refusal as an empty array.
    EXPECT_TRUE(KRN_SETUP_FILE::to_bytes(*session).isEmpty());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    // Reading refuses a file that carries the name (any bytes, through the encoded form).
    QByteArray hostile = saved;
    // A plain attribute could not hold the NUL, and a line end in it would be normalized. In
    // base64 the name arrives byte for byte, so the check has to look at the decoded name.
    hostile.replace("name=\"a.kbf\"",
                    "name_b64=\"" + QByteArray(name.data(), static_cast<int>(name.size())).toBase64() + "\"");
    std::string reason;
    EXPECT_FALSE(read(hostile, &reason));
    EXPECT_NE(reason.find("is not a plain file name"), std::string::npos) << reason;
  }
}

// ---------------------------------------------------------------- failed saves

std::vector<std::string> entries_of(const QString& dir)
{
  std::vector<std::string> out;
  // Hidden and system entries are asked for as well. Without them a temporary file with a leading
  // dot or a pipe would be missing from the list, and a leftover would go unseen.
  for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
    out.push_back(name.toStdString());
  return out;
}

TEST(SetupFileWrite, ASaveThatFailsMidwayLeavesTheOldFileByteIdentical)
{
  QTemporaryDir dir;
  std::string path = dir.filePath("setup.wexa").toStdString();
  std::string error;
  ASSERT_TRUE(KRN_SETUP_FILE::write_file(*make_small_session(), path, &error)) << error;
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Read from disk before the failing save, as the state that must still be there afterwards.
  const QByteArray before = file.readAll();
  file.close();

  // Permissions do not stop root; a file-size limit does: the rich session is far
  // larger than the limit, so writing its temporary file fails partway.
  auto big = make_rich_session();
  // Makes sure that the session is well over the limit of 4096 bytes set below; a smaller one
  // would be saved without an error.
  ASSERT_GT(KRN_SETUP_FILE::to_bytes(*big).size(), 8192);
  // Declared outside the block, so that the limit has ended before the result is checked and files
  // are used again.
  bool saved = false;
  {
    const wexa_test::FILE_SIZE_LIMIT limit(4096);
    saved = KRN_SETUP_FILE::write_file(*big, path, &error);
  }

  EXPECT_FALSE(saved);
  // The system's reason for the refused write, as for a full disk ("No space left on device").
  EXPECT_EQ(error, "cannot save " + path + ": " + std::strerror(EFBIG));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"setup.wexa"});  // no temporary file left
}

TEST(SetupFileWrite, ATargetThatIsNotARegularFileIsNeverReplaced)
{
  QTemporaryDir dir;
  std::string error;
  auto session = make_small_session();
  const QByteArray bytes = KRN_SETUP_FILE::to_bytes(*session);

  std::string fifo = dir.filePath("pipe").toStdString();
  // A save that writes a temporary file and renames it would replace the pipe by a regular file
  // without any error, so the kind of the target has to be checked first.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string folder = dir.filePath("folder").toStdString();
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
  std::string link_to_fifo = dir.filePath("to_pipe").toStdString();
  // The link is judged by what it points to, so it is refused with the pipe's reason.
  ASSERT_EQ(symlink(fifo.c_str(), link_to_fifo.c_str()), 0);
  for (const auto& [target, reason] : std::vector<std::pair<std::string, std::string>>{
           {fifo, "is not a regular file"}, {folder, "is a folder"}, {link_to_fifo, "is not a regular file"}})
  {
    SCOPED_TRACE(target);
    EXPECT_FALSE(KRN_SETUP_FILE::write_file(*session, target, &error));
    EXPECT_EQ(error, "cannot save " + target + ": " + reason);
  }
  struct stat st;
  // A refusal alone does not show that nothing happened, so the kind of each target is looked at
  // again.
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is still a pipe";
  // lstat() looks at the link itself; stat() would follow it and report the pipe.
  ASSERT_EQ(lstat(link_to_fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The three targets and nothing else: the refused saves left no temporary file behind.
  EXPECT_EQ(entries_of(dir.path()), (std::vector<std::string>{"folder", "pipe", "to_pipe"}));

  // A link to a regular file stays a link; the file it names gets the new bytes.
  std::string file = dir.filePath("real.wexa").toStdString();
  std::string link = dir.filePath("link.wexa").toStdString();
  QFile old(QString::fromStdString(file));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  // Renaming a new file onto the link's own name would replace the link, so the writer has to find
  // the file it points to.
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  ASSERT_TRUE(KRN_SETUP_FILE::write_file(*session, link, &error)) << error;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  // Read through the real name, which shows that the bytes went to the linked file and not to a
  // new one in the link's place.
  EXPECT_EQ(old.readAll(), bytes);
}

TEST(SetupFileWrite, APathUnderARegularFileFailsWithAReason)
{
  QTemporaryDir dir;
  QString plain = dir.filePath("plain");
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep");
  file.close();
  // Treats a regular file as a folder, so no file can be created there, not even for root.
  std::string path = (plain + "/setup.wexa").toStdString();
  std::string error;
  EXPECT_FALSE(KRN_SETUP_FILE::write_file(*make_small_session(), path, &error));
  // Only the start of the message is pinned here; the reason after it is left open.
  EXPECT_NE(error.find("cannot save " + path), std::string::npos) << error;
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("keep"));
  // An empty path names no file. It must fail with some reason, whose text is left open.
  EXPECT_FALSE(KRN_SETUP_FILE::write_file(*make_small_session(), "", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
