// Writing a session as a setup file; see krn_setup_writer.h.
#include "krn_setup_writer.h"

#include "krn_setup_limits.h"
#include "krn_setup_text.h"
#include "krn_xml_writer.h"

#include <kernov/krn_setup_file.h>

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

using namespace krn_setup_limits;
using namespace krn_setup_text;

// ---------------------------------------------------------------- trees

namespace
{

// A level (or state machine) is saved from its live editor objects when it has
// them, else from the stored form it was read with.
const void* tree_key(const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  if (live && live->get_object())
    return live.get();
  return pending.get();
}

std::shared_ptr<const KRN_TREE_STORE> tree_store(const KRN_TREE_REF& live,
                                                 const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  if (live && live->get_object())
    return std::make_shared<KRN_TREE_STORE>(krn_capture_store(live->get_object(), live->get_kind()));
  return pending;
}

}  // namespace

// ---------------------------------------------------------------- writer

void KRN_SETUP_WRITER::text(const char* name, const std::string& value)
{
  if (is_xml_text(value))
  {
    m_xml.attribute(name, value);
    return;
  }
  std::string encoded(base64_length(value.size()), '\0');
  encode_base64(reinterpret_cast<const unsigned char*>(value.data()), value.size(), &encoded[0]);
  m_xml.attribute((std::string(name) + "_b64").c_str(), encoded);
}

void KRN_SETUP_WRITER::number(const char* name, long long value) { m_xml.attribute(name, value); }

void KRN_SETUP_WRITER::flag(const char* name, bool value) { m_xml.attribute(name, value ? "1" : "0", 1); }

void KRN_SETUP_WRITER::start(const char* name) { m_xml.start(name); }

void KRN_SETUP_WRITER::end() { m_xml.end(); }

// Decimal values separated by single spaces, as element text.
void KRN_SETUP_WRITER::int_list(const int* values, size_t count)
{
  m_scratch.resize(count * 12);
  char* p = &m_scratch[0];
  char* end = p + m_scratch.size();
  for (size_t i = 0; i < count; ++i)
  {
    if (i)
      *p++ = ' ';
    p = std::to_chars(p, end, values[i]).ptr;
  }
  m_xml.verbatim_text(m_scratch.data(), static_cast<size_t>(p - m_scratch.data()));
}

void KRN_SETUP_WRITER::session(KRN_DATA_SESSION& session)
{
  m_xml.start_document();
  start(ROOT_ELEMENT);
  number("format_version", KRN_SETUP_FILE::FORMAT_VERSION);
  text("jtag_chain", session.jtag_chain_name());
  text("jtag_device", session.jtag_device_name());
  text("kbf_file", session.kbf_file_name());
  flag("gui_logging", session.gui_logging());
  flag("stripped", session.stripped());
  text("original_name", session.original_name());
  flag("tx_gen2", session.tx_gen2());

  KRN_DATA_MNEMONICS* mnemonics = session.get_mnemonics();
  start("mnemonics");
  for (int i = 0; i < mnemonics->get_num_tables(); ++i)
    table("table", *mnemonics->get_table(i), -1);
  end();
  named_ints("global_data", session.global_data());
  for (const KRN_EMBEDDED_FILE& file : session.embedded_files())
  {
    start("embedded_file");
    text("name", file.name);
    text("id_text", file.id_text);
    bytes_text(file.bytes.data(), file.bytes.size());
    end();
  }
  for (int i = 0; i < session.get_num_instances(); ++i)
    instance(*session.get_instance_at(i));
  end();
  m_xml.end_document();
}

void KRN_SETUP_WRITER::named_ints(const char* element, const KRN_NAMED_INTS& values)
{
  start(element);
  for (const auto& kv : values)
  {
    start("ints");
    text("name", kv.first);
    int_list(kv.second.data(), kv.second.size());
    end();
  }
  end();
}

void KRN_SETUP_WRITER::int_values(const std::map<std::string, int>& values)
{
  for (const auto& kv : values)
  {
    start("int");
    text("name", kv.first);
    number("value", kv.second);
    end();
  }
}

void KRN_SETUP_WRITER::text_values(const std::map<std::string, std::string>& values)
{
  for (const auto& kv : values)
  {
    start("text");
    text("name", kv.first);
    text("value", kv.second);
    end();
  }
}

void KRN_SETUP_WRITER::table(const char* element, const KRN_DATA_MNEMONICS_TABLE& t, int index)
{
  start(element);
  if (index >= 0)
    number("index", index);
  text("name", t.get_name());
  number("width", t.get_width());
  for (const KRN_MNEMONIC_ENTRY& e : t.entries())
  {
    start("entry");
    text("symbol", e.symbol);
    text("value", e.value);
    end();
  }
  end();
}

// Bytes as base64 element text, encoded in chunks so that no single string of
// them all is ever built.
void KRN_SETUP_WRITER::bytes_text(const unsigned char* bytes, size_t size)
{
  const size_t BYTES_PER_CHUNK = 3 * 131072;  // a multiple of 3: chunks join without padding
  for (size_t first = 0; first < size; first += BYTES_PER_CHUNK)
  {
    const size_t count = std::min(BYTES_PER_CHUNK, size - first);
    encode_base64(bytes + first, count, m_xml.text_space(base64_length(count)));
  }
}

// Little-endian bytes of the words, base64-encoded in chunks.
void KRN_SETUP_WRITER::words(const char* element, const uint64_t* words, size_t word_count)
{
  start(element);
  const size_t WORDS_PER_CHUNK = 3 * 16384;  // a multiple of 3 bytes: chunks join without padding
  std::vector<uint64_t> le;
  for (size_t first = 0; first < word_count; first += WORDS_PER_CHUNK)
  {
    size_t count = std::min(WORDS_PER_CHUNK, word_count - first);
    const uint64_t* chunk = words + first;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    le.assign(chunk, chunk + count);
    for (uint64_t& w : le)
      w = qToLittleEndian(w);
    chunk = le.data();
#endif
    bytes_text(reinterpret_cast<const unsigned char*>(chunk), count * 8);
  }
  end();
}

void KRN_SETUP_WRITER::instance(KRN_DATA_INSTANCE& inst)
{
  // The instance's trees first, each once however many levels share it.
  m_tree_ids.clear();
  m_trees.clear();
  for (int s = 0; s < inst.get_num_signal_sets(); ++s)
  {
    KRN_DATA_SIGNAL_SET* set = inst.get_signal_set_at(s);
    for (int t = 0; t < set->get_num_triggers(); ++t)
    {
      KRN_DATA_TRIGGER* trigger = set->get_trigger_at(t);
      for (KRN_DATA_TRIGGER* x : {trigger, trigger->get_power_up_trigger()})
      {
        if (!x)
          continue;
        collect_trees(x->setup());
        if (x->get_stored_setup())
          collect_trees(*x->get_stored_setup());
      }
    }
  }

  int active_set = -1, active_trigger = -1;
  for (int s = 0; s < inst.get_num_signal_sets(); ++s)
    if (inst.get_signal_set_at(s) == inst.get_active_signal_set())
    {
      KRN_DATA_SIGNAL_SET* set = inst.get_signal_set_at(s);
      for (int t = 0; t < set->get_num_triggers(); ++t)
        if (set->get_trigger_at(t) == inst.get_active_trigger())
        {
          active_set = s;
          active_trigger = t;
        }
    }

  start("instance");
  text("name", inst.get_name());
  flag("expanded", inst.is_expanded());
  number("version", inst.get_version());
  number("active_signal_set", active_set);
  number("active_trigger", active_trigger);
  const KRN_DATA_INSTANCE_INFO& info = inst.info();
  start("info");
  number("a", info.a);
  number("b", info.b);
  number("c", info.c);
  number("version", info.version);
  flag("version_defined", info.version_defined);
  end();
  named_ints("position_data", inst.position_data());
  start("trees");
  for (size_t i = 0; i < m_trees.size(); ++i)
    tree(*m_trees[i], static_cast<int>(i));
  end();
  for (int s = 0; s < inst.get_num_signal_sets(); ++s)
    signal_set(*inst.get_signal_set_at(s));
  end();
}

void KRN_SETUP_WRITER::collect_trees(const KRN_TRIGGER_SETUP& setup)
{
  for (const KRN_LEVEL& l : setup.levels)
    collect_tree(l.tree, l.pending);
  for (const KRN_LEVEL& l : setup.patterns)
    collect_tree(l.tree, l.pending);
  collect_tree(setup.state_machine, setup.state_machine_pending);
}

void KRN_SETUP_WRITER::collect_tree(const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  const void* key = tree_key(live, pending);
  if (!key || m_tree_ids.count(key))
    return;
  m_tree_ids[key] = static_cast<int>(m_trees.size());
  m_trees.push_back(tree_store(live, pending));
}

void KRN_SETUP_WRITER::tree(const KRN_TREE_STORE& store, int id)
{
  start("tree");
  if (id >= 0)
    number("id", id);
  number("kind", store.kind);
  if (store.kind == KRN_TREE_CHILD_STATE_MACHINE)
  {
    // A state machine is its own attributes only.
    KRN_TREE_RECORD top;
    top.attributes = store.top.attributes;
    record(top, 0);
  }
  else
    record(store.top, 0);
  end();
}

// The record's attributes and children inside the current element. Records
// deeper than the reader accepts are left out, as krn_capture_store does.
void KRN_SETUP_WRITER::record(const KRN_TREE_RECORD& rec, int depth)
{
  for (const auto& kv : rec.attributes)
  {
    start("a");
    text("n", kv.first);
    text("v", kv.second);
    end();
  }
  if (depth >= MAX_TREE_DEPTH)
    return;
  for (const KRN_TREE_RECORD& child : rec.children)
  {
    start("record");
    record(child, depth + 1);
    end();
  }
}

void KRN_SETUP_WRITER::tree_reference(const char* name, const KRN_TREE_REF& live,
                                      const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  if (m_inline_trees)
    return;
  auto it = m_tree_ids.find(tree_key(live, pending));
  if (it != m_tree_ids.end())
    number(name, it->second);
}

void KRN_SETUP_WRITER::inline_tree(const KRN_TREE_REF& live, const std::shared_ptr<const KRN_TREE_STORE>& pending)
{
  if (!m_inline_trees)
    return;
  std::shared_ptr<const KRN_TREE_STORE> store = tree_store(live, pending);
  if (store)
    tree(*store, -1);
}

void KRN_SETUP_WRITER::signal_set(KRN_DATA_SIGNAL_SET& set)
{
  start("signal_set");
  text("name", set.get_name());
  flag("expanded", set.is_expanded());
  signal_set_setup(set.setup());
  for (int t = 0; t < set.get_num_triggers(); ++t)
    trigger(*set.get_trigger_at(t));
  end();
}

void KRN_SETUP_WRITER::signal_set_setup(const KRN_SIGNAL_SET_SETUP& s)
{
  start("setup");
  text("clock", s.clock_name);
  number("sample_depth", s.sample_depth);
  number("ram_type", s.ram_type);
  number("data_nodes_allocated", s.data_nodes_allocated);
  number("trigger_nodes_allocated", s.trigger_nodes_allocated);
  flag("nodes_allocated", s.nodes_allocated);
  text("top_entity", s.top_entity);
  flag("trigger_in_enabled", s.trigger_in_enabled);
  flag("trigger_out_enabled", s.trigger_out_enabled);
  flag("incremental_routing", s.incremental_routing);
  number("next_wire_id", s.next_wire_id);
  for (const KRN_WIRE& w : s.wires)
  {
    start("wire");
    number("id", w.id);
    text("name", w.name);
    text("second_name", w.second_name);
    if (w.alias)
      text("alias", *w.alias);
    number("signal_type", w.signal_type);
    number("capture_type", w.capture_type);
    number("tap_mode", w.tap_mode);
    flag("inverted", w.inverted);
    number("data_index", w.data_index);
    flag("plugin_data_node", w.plugin_data_node);
    flag("plugin_trigger_node", w.plugin_trigger_node);
    end();
  }
  rows(s.rows);
  int_values(s.int_values);
  text_values(s.text_values);
  end();
}

void KRN_SETUP_WRITER::rows(const KRN_ROWS& rows)
{
  start("rows");
  for (const KRN_ROW& row : rows)
  {
    if (!row.group)
    {
      start("node");
      number("wire", row.wire);
      if (row.member)
        flag("member", true);
      end();
      continue;
    }
    const KRN_GROUP& g = *row.group;
    start("group");
    text("name", g.name);
    if (g.alias)
      text("alias", *g.alias);
    number("display_type", g.display_type);
    text("mnemonics_table", g.mnemonics_table);
    flag("lsb_to_msb", g.lsb_to_msb);
    flag("expanded", g.expanded);
    number("link_type", g.link_type);
    flag("inverted", g.inverted);
    if (row.member)
      flag("member", true);
    if (g.plugin_table)
    {
      const KRN_PLUGIN_TABLE_DATA& p = *g.plugin_table;
      start("plugin_table");
      text("plugin_name", p.plugin_name);
      text("table_name", p.table_name);
      number("width", p.width);
      number("static_table_index", p.static_table_index);
      for (const KRN_USER_OPTION& o : p.user_options)
      {
        start("option");
        text("name", o.name);
        text("value", o.value);
        text("description", o.description);
        number("kind", o.kind);
        end();
      }
      for (const auto& kv : p.table_parameters)
      {
        start("parameter");
        text("name", kv.first);
        text("value", kv.second);
        end();
      }
      for (const auto& kv : p.trigger_symbols)
      {
        start("symbol");
        number("level", kv.first);
        text("value", kv.second);
        end();
      }
      end();
    }
    end();
  }
  end();
}

void KRN_SETUP_WRITER::trigger(KRN_DATA_TRIGGER& t)
{
  start("trigger");
  trigger_body(t);
  end();
}

// What a normal trigger and its power-up trigger have alike; a normal trigger's
// power-up trigger follows as its <power_up> child.
void KRN_SETUP_WRITER::trigger_body(KRN_DATA_TRIGGER& t)
{
  int active = -1;
  for (int i = 0; i < t.get_num_logs(); ++i)
    if (t.get_log_at(i) == t.get_active_log())
      active = i;
  text("name", t.get_name());
  flag("expanded", t.is_expanded());
  number("active_log", active);
  if (!t.is_power_up_trigger())
    flag("power_up_enabled", t.is_power_up_enabled());
  trigger_setup(t.setup());
  for (int i = 0; i < t.get_num_logs(); ++i)
    log(*t.get_log_at(i));
  if (const KRN_TRIGGER_SETUP* stored = t.get_stored_setup())
  {
    start("stored");
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(t.get_crc_value(0)));
    m_xml.attribute("crc", crc, 8);
    trigger_setup(*stored);
    end();
  }
  KRN_DATA_TRIGGER* power_up = t.is_power_up_trigger() ? nullptr : t.get_power_up_trigger();
  if (power_up)
  {
    start("power_up");
    trigger_body(*power_up);
    end();
  }
}

void KRN_SETUP_WRITER::level(const char* element, const KRN_LEVEL& l)
{
  start(element);
  number("type", l.type);
  text("expression", l.advanced_expression);
  tree_reference("tree", l.tree, l.pending);
  inline_tree(l.tree, l.pending);
  end();
}

void KRN_SETUP_WRITER::trigger_setup(const KRN_TRIGGER_SETUP& s)
{
  start("setup");
  number("storage_qualifier_type", s.storage_qualifier_type);
  flag("disable_storage_qualifier", s.disable_storage_qualifier);
  flag("storage_qualifier_gap_record", s.storage_qualifier_gap_record);
  text("storage_qualifier_port", s.storage_qualifier_port);
  number("trigger_position", s.trigger_position);
  number("flow_type", s.flow_type);
  flag("segmented", s.segmented);
  number("segment_size", s.segment_size);
  tree_reference("state_machine", s.state_machine, s.state_machine_pending);
  if (m_inline_trees && tree_key(s.state_machine, s.state_machine_pending))
  {
    start("state_machine");
    inline_tree(s.state_machine, s.state_machine_pending);
    end();
  }
  for (const KRN_LEVEL& l : s.levels)
    level("level", l);
  for (const KRN_LEVEL& l : s.patterns)
    level("pattern", l);
  rows(s.rows);
  for (const auto& kv : s.wires)
  {
    // One digit per level and pattern; a condition outside 0..8 is saved as disabled.
    auto digits = [](const int8_t* c, int n)
    {
      std::string out(static_cast<size_t>(n), '0');
      for (int i = 0; i < n; ++i)
        if (c[i] >= KRN_COND_DISABLED && c[i] <= KRN_COND_DONT_CARE)
          out[static_cast<size_t>(i)] = static_cast<char>('0' + c[i]);
      return out;
    };
    start("wire_trigger");
    number("wire", kv.first);
    m_xml.attribute("conditions", digits(kv.second.conditions.data(), KRN_MAX_TRIGGER_LEVELS));
    m_xml.attribute("patterns", digits(kv.second.pattern_conditions.data(), KRN_PATTERN_COUNT));
    flag("storage_enable", kv.second.storage_enable);
    flag("transition_enable", kv.second.transition_enable);
    end();
  }
  const KRN_TRIGGER_IN& in = s.trigger_in;
  start("trigger_in");
  flag("enabled", in.enabled);
  number("source", in.source);
  text("pin_name", in.pin_name);
  text("node_name", in.node_name);
  text("source_instance", in.source_instance);
  number("condition", in.condition);
  end();
  const KRN_TRIGGER_OUT& out = s.trigger_out;
  start("trigger_out");
  flag("enabled", out.enabled);
  number("target", out.target);
  text("pin_name", out.pin_name);
  text("target_instance", out.target_instance);
  number("level", out.level);
  number("latency_delay", out.latency_delay);
  end();
  int_values(s.int_values);
  text_values(s.text_values);
  end();
}

void KRN_SETUP_WRITER::log(const KRN_DATA_LOG& l)
{
  start("log");
  text("name", l.get_name());
  flag("power_up", l.is_power_up_trigger());
  number("width", l.get_data_width());
  number("depth", l.get_data_sample_depth());
  number("trigger_position", l.get_data_trigger_position());
  flag("data_available", l.is_data_available(true));
  // Written only when set, so that the files of logs without it stay as they were.
  if (l.is_skip())
    flag("skip", true);
  if (l.get_data_sample_depth() > 0)
  {
    if (l.get_data_width() > 0)
      words("samples", l.get_sample_words(0), static_cast<size_t>(l.get_data_width()) * l.words_per_bit());
    words("valid", l.get_valid_words().data(), l.get_valid_words().size());
    words("break", l.get_break_words().data(), l.get_break_words().size());
    words("trigger_marks", l.get_trigger_words().data(), l.get_trigger_words().size());
  }
  if (!l.get_connection_statuses().empty())
  {
    start("connection");
    int_list(l.get_connection_statuses().data(), l.get_connection_statuses().size());
    end();
  }
  for (const auto& kv : l.get_static_tables())
    if (kv.second)
      table("static_table", *kv.second, kv.first);
  // What a state-based flow held at the end of the capture.
  if (l.get_state_value() >= 0 || l.get_number_flags() > 0 || l.get_number_counters() > 0)
  {
    start("flow_values");
    number("state", l.get_state_value());
    std::vector<int> values;
    for (int i = 0; i < l.get_number_flags(); ++i)
      values.push_back(l.get_flag_value(i));
    start("flags");
    int_list(values.data(), values.size());
    end();
    values.clear();
    for (int i = 0; i < l.get_number_counters(); ++i)
      values.push_back(static_cast<int>(l.get_counter_value(i)));
    start("counters");
    int_list(values.data(), values.size());
    end();
    end();
  }
  end();
}

size_t KRN_SETUP_WRITER::estimate_size(KRN_DATA_SESSION& session)
{
  // The sample planes dominate; everything else is counted generously per wire.
  size_t bytes = 1 << 16;
  for (const KRN_EMBEDDED_FILE& file : session.embedded_files())
    bytes += base64_length(file.bytes.size()) + 256;
  for (int i = 0; i < session.get_num_instances(); ++i)
  {
    KRN_DATA_INSTANCE* inst = session.get_instance_at(i);
    for (int s = 0; s < inst->get_num_signal_sets(); ++s)
    {
      KRN_DATA_SIGNAL_SET* set = inst->get_signal_set_at(s);
      bytes += set->setup().wires.size() * 400;
      for (int t = 0; t < set->get_num_triggers(); ++t)
        for (KRN_DATA_TRIGGER* x : {set->get_trigger_at(t), set->get_trigger_at(t)->get_power_up_trigger()})
        {
          if (!x)
            continue;
          bytes += (x->setup().wires.size() + x->setup().rows.size()) * 200;
          for (int l = 0; l < x->get_num_logs(); ++l)
          {
            const KRN_DATA_LOG* log = x->get_log_at(l);
            bytes += base64_length(static_cast<size_t>(log->get_data_width() + 3) * log->words_per_bit() * 8) +
                     static_cast<size_t>(log->get_data_width()) * 12 + 1024;
          }
        }
    }
  }
  return bytes;
}
