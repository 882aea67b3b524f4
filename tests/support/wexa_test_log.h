// A signal set and one acquired log of it, written in a test as text: each
// node's samples as a string of '0' and '1', one character per sample.
//
//     wexa_test::WEXA_TEST_LOG t("counter", "clk");
//     t.add_node("reset", "100000");
//     t.add_bus("u1|count", {{"u1|count[1]", "0011"}, {"u1|count[0]", "0101"}});
//     t.set_valid("111101");
//     KRN_DATA_LOG* log = t.make_log(2);  // trigger at sample 2
//
// Nodes get data bits in the order they are added; bus members follow
// their bus row in the node list. Header-only: it needs the data library.
#pragma once

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wexa_test
{

struct WEXA_TEST_NODE
{
  std::string m_name;
  std::string m_samples;  // '0'/'1' per sample
  bool m_inverted = false;
  bool m_connected = true;  // false: the acquisition reports the bit not connected
};

class WEXA_TEST_LOG
{
public:
  WEXA_TEST_LOG(const std::string& top_entity, const std::string& clock_name)
  {
    m_session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session("test log");
    m_signal_set = m_session->create_trovik_instance("inst")->get_active_signal_set();
    m_signal_set->setup().top_entity = top_entity;
    m_signal_set->setup().clock_name = clock_name;
  }
  ~WEXA_TEST_LOG() { KRN_DATA_MANAGER::get_data_repository_manager()->close_session(m_session); }

  KRN_DATA_SIGNAL_SET* get_signal_set() const { return m_signal_set; }
  KRN_DATA_SESSION* get_session() const { return m_session; }

  void add_node(const WEXA_TEST_NODE& node) { m_signal_set->setup().rows.push_back(wire_row(node, false)); }
  void add_node(const std::string& name, const std::string& samples) { add_node(WEXA_TEST_NODE{name, samples}); }
  // A node that only triggers: it has no data bit, so no log holds it.
  void add_trigger_only_node(const std::string& name)
  {
    KRN_WIRE wire;
    wire.id = m_next_id++;
    wire.name = name;
    wire.capture_type = KRN_CTYPE_TRIGGER;
    m_signal_set->setup().wires.push_back(wire);
    KRN_ROW row;
    row.wire = wire.id;
    m_signal_set->setup().rows.push_back(row);
  }
  // A bus (group row) of the members, listed first to last as the node
  // table shows them.
  void add_bus(const std::string& name, const std::vector<WEXA_TEST_NODE>& members, bool lsb_to_msb = false,
               int display_type = KRN_GTYPE_HEX)
  {
    KRN_ROW parent;
    parent.group = KRN_GROUP();
    parent.group->name = name;
    parent.group->lsb_to_msb = lsb_to_msb;
    parent.group->display_type = display_type;
    m_signal_set->setup().rows.push_back(parent);
    for (const WEXA_TEST_NODE& member : members)
      m_signal_set->setup().rows.push_back(wire_row(member, true));
  }
  // '1' for a valid sample; every sample is valid without it.
  void set_valid(const std::string& valid) { m_valid = valid; }

  // The log of the samples, its trigger at `trigger`. A depth, when given,
  // makes a log of that many samples whose nodes without sample text read
  // 0 (for a test that writes the samples itself).
  KRN_DATA_LOG* make_log(int trigger, int depth = -1)
  {
    KRN_DATA_LOG* log = m_signal_set->get_trigger_at(0)->create_log();
    if (depth < 0)
      depth = m_nodes.empty() ? static_cast<int>(m_valid.size()) : static_cast<int>(m_nodes[0].m_samples.size());
    EXPECT_TRUE(log->allocate(static_cast<int>(m_nodes.size()), depth));
    KRN_DATA_LOG_WRITER writer(log);
    for (std::size_t b = 0; b < m_nodes.size(); ++b)
    {
      if (!m_nodes[b].m_samples.empty())
      {
        EXPECT_EQ(static_cast<int>(m_nodes[b].m_samples.size()), depth) << m_nodes[b].m_name;
      }
      for (int s = 0; s < static_cast<int>(m_nodes[b].m_samples.size()) && s < depth; ++s)
        writer.set_bit(static_cast<int>(b), s, m_nodes[b].m_samples[static_cast<std::size_t>(s)] == '1');
      writer.set_connection_status(static_cast<int>(b), m_nodes[b].m_connected ? 1 : 0);
    }
    for (int s = 0; s < static_cast<int>(m_valid.size()) && s < depth; ++s)
      writer.set_bit_valid(s, m_valid[static_cast<std::size_t>(s)] == '1');
    log->set_data_trigger_position(trigger);
    log->set_data_available(true);
    return log;
  }

private:
  KRN_ROW wire_row(const WEXA_TEST_NODE& node, bool member)
  {
    KRN_WIRE wire;
    wire.id = m_next_id++;
    wire.name = node.m_name;
    wire.inverted = node.m_inverted;
    wire.data_index = static_cast<int>(m_nodes.size());
    m_nodes.push_back(node);
    m_signal_set->setup().wires.push_back(wire);
    KRN_ROW row;
    row.wire = wire.id;
    row.member = member;
    return row;
  }

  KRN_DATA_SESSION* m_session = nullptr;
  KRN_DATA_SIGNAL_SET* m_signal_set = nullptr;
  std::vector<WEXA_TEST_NODE> m_nodes;
  std::string m_valid;
  int m_next_id = 1;
};

}  // namespace wexa_test
