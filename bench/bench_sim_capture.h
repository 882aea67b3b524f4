// One capture set up on the simulated chain, for the capture benchmarks:
// hardware "hw" with the device "dev" reading a dump (top scope "tb"), and a
// session "name" whose instance "i" samples on clk at depth. The session
// closes with the object.
#pragma once

#include <kernov/krn_data.h>
#include <kernov/krn_types.h>
#include <quolsa/qls_sim_chain.h>

#include <string>

class BENCH_SIM_CAPTURE
{
public:
  BENCH_SIM_CAPTURE(const std::string& dump, const char* name, int depth)
  {
    QLS_SIM_CHAIN::get_chain()->clear();
    QLS_SIM_CHAIN::get_chain()->add_device("hw", "dev", dump, "tb")->m_image.push_back({0x18000000u, 0});
    m_session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session(name);
    m_session->jtag_chain_name() = "hw";
    m_session->jtag_device_name() = "dev";
    m_instance = m_session->create_trovik_instance("i");
    m_signal_set = &m_instance->get_active_signal_set()->setup();
    m_trigger = &m_instance->get_active_trigger()->setup();
    m_signal_set->clock_name = "clk";
    m_signal_set->sample_depth = depth;
  }
  ~BENCH_SIM_CAPTURE() { KRN_DATA_MANAGER::get_data_repository_manager()->close_session(m_session); }
  BENCH_SIM_CAPTURE(const BENCH_SIM_CAPTURE&) = delete;
  BENCH_SIM_CAPTURE& operator=(const BENCH_SIM_CAPTURE&) = delete;

  // A node with the id, of the data column data_index (-1: none), and its
  // condition in the first trigger level (don't care at every other).
  void add_wire(int id, const std::string& name, int data_index, KRN_DATA_WIRE_CAPTURE_TYPE type,
                KRN_DATA_TRIGGER_CONDITION first_level = KRN_COND_DONT_CARE)
  {
    KRN_WIRE w;
    w.id = id;
    w.name = name;
    w.data_index = data_index;
    w.capture_type = type;
    m_signal_set->wires.push_back(w);
    KRN_WIRE_TRIGGER wt;
    wt.conditions.fill(KRN_COND_DONT_CARE);
    wt.pattern_conditions.fill(KRN_COND_DONT_CARE);
    wt.conditions[0] = first_level;
    m_trigger->wires[id] = wt;
  }

  KRN_DATA_INSTANCE* instance() const { return m_instance; }
  KRN_TRIGGER_SETUP& trigger() const { return *m_trigger; }
  KRN_DATA_LOG* create_log() const { return m_instance->get_active_trigger()->create_log(); }

private:
  KRN_DATA_SESSION* m_session = nullptr;
  KRN_DATA_INSTANCE* m_instance = nullptr;
  KRN_SIGNAL_SET_SETUP* m_signal_set = nullptr;
  KRN_TRIGGER_SETUP* m_trigger = nullptr;
};
