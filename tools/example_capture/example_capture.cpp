/*
 * Builds ready-made capture sessions for one counter design and runs a capture on a simulated
 * chain. One shared builder makes the wires, display rows and a trigger without conditions; the
 * setup functions then add a rising edge, a state-based flow or a condition drawn as blocks. Wire
 * ids come from a node's place in the node table, and the setups address wires by those ids, so
 * table and ids must change together. A trigger has to be complete before its checksum is stored.
 * Capturing makes a log, runs the chain to its end and activates the log only if data arrived.
 */
#include "example_capture.h"

#include <advanced_trigger/wexa_object.h>
#include <advanced_trigger/wexa_object_list.h>
#include <advanced_trigger/wexa_tree_objects.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tree_object.h>
#include <kernov/krn_tx.h>
#include <quolsa/qls_control.h>
#include <quolsa/qls_sim_chain.h>

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace
{

// The example's nodes in data-bit order: the design (unit "counter") is the
// test bench's instance "dut".
const char* const NODES[] = {"dut|reset",    "dut|enable",   "dut|count[0]", "dut|count[1]", "dut|count[2]",
                             "dut|count[3]", "dut|count[4]", "dut|count[5]", "dut|count[6]", "dut|count[7]",
                             "dut|state[0]", "dut|state[1]", "dut|done"};

// Collects the outcome of one run. It lives on the stack of wexa_capture_example, which reads the
// fields once the run has ended or been stopped.
class CAPTURE_CALLBACK : public QLS_CONTROL_ELA_INT
{
public:
  void on_status(unsigned status, unsigned argument, KRN_DATA_LOG* log) override
  {
    // A status without a log leaves the log from an earlier status in place.
    if (log)
      m_log = log;
    // Other statuses leave m_final false, and wexa_capture_example then stops the run itself.
    if (status == QLS_STATUS_NOT_RUNNING || status == QLS_STATUS_JTAG_ERROR)
    {
      m_final = true;
      m_error = status == QLS_STATUS_JTAG_ERROR ? argument : 0;
    }
  }
  // Null until a status brings a log, so comparing it with the requested log also detects a run
  // without data.
  KRN_DATA_LOG* m_log = nullptr;
  bool m_final = false;
  unsigned m_error = 0;
};

}  // namespace

namespace
{

// A session of one instance tapping the design's nodes, shown as enable,
// reset, the count bus (most significant first), the state bus and done;
// without the state machine's registers when with_state is false.
KRN_DATA_SESSION* make_counter_session(const char* file, const char* instance_name, bool with_state = true)
{
  KRN_DATA_SESSION* session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session(file);
  session->jtag_chain_name() = "SimBlaster [USB-0]";
  session->jtag_device_name() = "@1: CVA2 (0x020A40DD)";
  session->gui_logging() = true;
  KRN_DATA_INSTANCE* instance = session->create_trovik_instance(instance_name);
  KRN_DATA_SIGNAL_SET* set = instance->get_active_signal_set();
  KRN_DATA_TRIGGER* trigger = instance->get_active_trigger();
  KRN_SIGNAL_SET_SETUP& ss = set->setup();
  KRN_TRIGGER_SETUP& ts = trigger->setup();
  ss.clock_name = "dut|clk";
  ss.sample_depth = 64;
  ss.top_entity = "counter_tb";
  for (const char* name : NODES)
  {
    // Skipped nodes use up no id: without the two state bits, done moves from id 13 to id 11.
    if (!with_state && QByteArray(name).startsWith("dut|state"))
      continue;
    KRN_WIRE w;
    // Ids start at 1 and data indexes at 0, both without gaps: dut|reset is id 1 at index 0,
    // dut|count[0] is id 3 at index 2.
    w.id = static_cast<int>(ss.wires.size()) + 1;
    w.name = name;
    w.data_index = w.id - 1;
    ss.wires.push_back(w);
    KRN_WIRE_TRIGGER wt;
    // Each tapped wire gets a trigger entry that matches anything, so a setup need only set the
    // conditions it wants.
    wt.conditions.fill(KRN_COND_DONT_CARE);
    wt.pattern_conditions.fill(KRN_COND_DONT_CARE);
    ts.wires[w.id] = wt;
  }
  // The first free id: 14 with the state bits, 12 without.
  ss.next_wire_id = static_cast<int>(ss.wires.size()) + 1;
  auto node = [](int id, bool member)
  {
    KRN_ROW row;
    row.wire = id;
    row.member = member;
    return row;
  };
  auto bus = [](const char* name)
  {
    KRN_ROW row;
    KRN_GROUP group;
    group.name = name;
    group.display_type = KRN_GTYPE_HEX;
    row.group = group;
    return row;
  };
  KRN_ROWS rows = {node(2, false), node(1, false), bus("count")};
  // Ids 3 to 10 are count[0] to count[7], so counting down lists the most significant bit first.
  for (int id = 10; id >= 3; --id)
    rows.push_back(node(id, true));
  if (with_state)
  {
    rows.push_back(bus("state"));
    rows.push_back(node(12, true));
    rows.push_back(node(11, true));
  }
  // The last node always has the id equal to the wire count, whether or not the state bits were
  // added.
  rows.push_back(node(static_cast<int>(ss.wires.size()), false));  // done
  ss.rows = rows;
  ts.rows = rows;
  ts.trigger_position = KRN_TPOS_CENTER;
  return session;
}

// Wire ids of the state bus's bits.
enum
{
  // These are positions in NODES plus one. Id 11 is state[0] in a full session but done in one
  // built without the state bits, so the constant must match the session.
  STATE_0_WIRE = 11,
  STATE_1_WIRE = 12,
  DONE_WIRE = 13,
  DONE_WIRE_WITHOUT_STATE = 11
};

}  // namespace

KRN_DATA_SESSION* wexa_make_example_session(const char* file, const char* instance_name)
{
  return make_counter_session(file, instance_name);
}

KRN_DATA_SESSION* wexa_make_example_setup()
{
  KRN_DATA_SESSION* session = make_counter_session("counter.tvk", "counter");
  KRN_DATA_TRIGGER* trigger = session->get_instance_at(0)->get_active_trigger();
  KRN_TRIGGER_SETUP& ts = trigger->setup();
  ts.wires[DONE_WIRE].conditions[0] = KRN_COND_RISING_EDGE;  // the state machine enters DONE
  // The checksum is computed here, so edits to the setup belong above this line.
  trigger->set_stored_setup(ts, krn_trigger_crc(ts));
  return session;
}

KRN_DATA_SESSION* wexa_make_state_machine_example_setup()
{
  KRN_DATA_SESSION* session = make_counter_session("counter_states.tvk", "counter_states", false);
  KRN_DATA_INSTANCE* instance = session->get_instance_at(0);
  // The flow setup uses 1 and the advanced one 2, so these three stay distinct.
  instance->info().b = 3;
  KRN_DATA_TRIGGER* trigger = instance->get_active_trigger();
  KRN_TRIGGER_SETUP& ts = trigger->setup();
  // Done is wire 11 here; DONE_WIRE (13) names no wire of this session.
  ts.wires[DONE_WIRE_WITHOUT_STATE].conditions[0] = KRN_COND_RISING_EDGE;
  trigger->set_stored_setup(ts, krn_trigger_crc(ts));
  return session;
}

// With c1 starting at 0, leaving IDLE makes it 1, the next entry into RUN makes it 2, and the one
// after that triggers. The c1 == 2 test must come before the plain increment, which would
// otherwise take every condition2.
const char* const WEXA_EXAMPLE_FLOW = "state WAIT_START:\n"
                                      "  if (condition1) begin\n"
                                      "    increment c1;\n"
                                      "    goto COUNT_RUNS;\n"
                                      "  end\n"
                                      "\n"
                                      "state COUNT_RUNS:\n"
                                      "  if (condition2 && c1 == 2) begin\n"
                                      "    trigger;\n"
                                      "    set f1;\n"
                                      "    goto TRIGGERED;\n"
                                      "  end\n"
                                      "  else if (condition2) increment c1;\n"
                                      "\n"
                                      "state TRIGGERED:\n"
                                      "  if (condition2) increment c1;";

KRN_DATA_SESSION* wexa_make_flow_example_setup()
{
  KRN_DATA_SESSION* session = make_counter_session("counter_flow.tvk", "counter_flow");
  KRN_DATA_INSTANCE* instance = session->get_instance_at(0);
  instance->info().b = 1;
  KRN_DATA_TRIGGER* trigger = instance->get_active_trigger();
  KRN_TRIGGER_SETUP& ts = trigger->setup();
  ts.flow_type = KRN_FLOW_STATE_BASED;
  // Level 0 is condition1 and level 1 is condition2; the index into a wire's conditions picks the
  // same level.
  ts.levels.resize(2);
  // condition1, basic OR: state is not IDLE (00).
  ts.levels[0].type = KRN_LTYPE_BASIC_OR;
  ts.wires[STATE_0_WIRE].conditions[0] = KRN_COND_HIGH;
  ts.wires[STATE_1_WIRE].conditions[0] = KRN_COND_HIGH;
  // condition2, basic AND: state becomes RUN (01): bit 0 rises, bit 1 is low.
  ts.wires[STATE_0_WIRE].conditions[1] = KRN_COND_RISING_EDGE;
  // Bit 0 also rises when the state goes from 10 to 11; requiring bit 1 low excludes that.
  ts.wires[STATE_1_WIRE].conditions[1] = KRN_COND_LOW;
  ts.int_values["flow flag count"] = 1;
  ts.int_values["flow counter count"] = 1;
  // Two bits count up to 3, enough for the flow's comparison with 2.
  ts.int_values["flow counter 0 width"] = 2;
  auto flow = std::make_shared<KRN_TREE_STORE>();
  flow->kind = KRN_TREE_CHILD_STATE_MACHINE;
  flow->top.attributes = {{"state_machine_flow_expression", WEXA_EXAMPLE_FLOW}};
  // The flow text must be attached before the checksum below is taken.
  ts.state_machine_pending = flow;
  trigger->set_stored_setup(ts, krn_trigger_crc(ts));
  return session;
}

namespace
{

// The advanced example's condition, as a user draws it.
void draw_condition(WEXA_TRIGGER_OBJECT* condition)
{
  // Inputs are attached in list order and must already exist, so the condition is built from its
  // leaves towards the result.
  auto make = [condition](int type, std::initializer_list<WEXA_OBJECT*> inputs = {})
  {
    WEXA_OBJECT* object = condition->create_object();
    object->set_type(type);
    object->set_expanded(true);
    for (WEXA_OBJECT* input : inputs)
      object->attach_input(input);
    return object;
  };
  auto node = [&make](const QString& name)
  {
    WEXA_OBJECT* object = make(WEXA_TYPE_NODE);
    object->set_name(name);
    return object;
  };
  // The counter, most significant bit first.
  WEXA_OBJECT* count = make(WEXA_TYPE_BUS);
  count->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("count"));
  for (int bit = 7; bit >= 0; --bit)
    count->attach_input(node(QStringLiteral("dut|count[%1]").arg(bit)));
  WEXA_OBJECT* limit = make(WEXA_TYPE_BUS_VALUE);
  // F0 is 240, so with an eight-bit count the comparison holds from 240 to 255.
  limit->get_property().set_string_text(WEXA_TEXT_BUS_VALUE, QStringLiteral("F0"));
  limit->get_property().set_int_value(WEXA_INT_DISPLAY_FORMAT, WEXA_FORMAT_HEXADECIMAL);
  limit->get_property().set_int_value(WEXA_INT_CONFIGURABLE, 1);
  WEXA_OBJECT* compare = make(WEXA_TYPE_COMPARISON, {count, limit});
  compare->get_property().set_int_value(WEXA_INT_COMPARISON, 4);  // greater than or equal to
  compare->get_property().set_int_value(WEXA_INT_CONFIGURABLE, 1);
  WEXA_OBJECT* counter = make(WEXA_TYPE_COUNTER, {node(QStringLiteral("dut|enable"))});
  counter->get_property().set_int_value(WEXA_INT_COUNTER_TYPE, 0);  // continuous
  counter->get_property().set_int_value(WEXA_INT_COUNTER_HOLD, 0);  // "Yes": registered
  counter->get_property().set_int_value(WEXA_INT_COUNTER_VALUE, 3);
  counter->get_property().set_int_value(WEXA_INT_MAX_COUNTER_VALUE, 3);
  WEXA_OBJECT* all = make(WEXA_TYPE_LOGICAL, {compare, node(QStringLiteral("dut|state[0]")), counter});
  all->get_property().set_int_value(WEXA_INT_LOGICAL, 1);
  WEXA_OBJECT* result = make(WEXA_TYPE_RESULT, {all});
  result->set_position(700, 260);
  // Both passes work on the condition's whole object array, so they follow the last block created.
  WEXA_OBJECT_LIST::assign_default_names(condition->get_object_array());
  WEXA_OBJECT_LIST::relayout_roots(condition->get_object_array());
}

}  // namespace

std::unique_ptr<KRN_TX_SESSION> wexa_make_advanced_example_setup()
{
  KRN_DATA_SESSION* data = make_counter_session("counter_advanced.tvk", "counter_advanced");
  data->get_instance_at(0)->info().b = 2;
  auto session = std::make_unique<KRN_TX_SESSION>(new WEXA_SESSION_OBJECT, true);
  // Each early return destroys the editing session, while the data session stays with the data
  // manager.
  if (!session->open_session(data))
    return nullptr;
  KRN_TX_TRIGGER* trigger = session->get_trigger_at(0);
  trigger->set_trigger_level_type(0, KRN_LTYPE_ADVANCED);
  // The cast also gives null for an object of another type, so one check covers both cases.
  auto* condition = dynamic_cast<WEXA_TRIGGER_OBJECT*>(trigger->get_advanced_trigger_object(0, true));
  if (!condition)
    return nullptr;
  draw_condition(condition);
  if (!session->commit_session())
    return nullptr;
  return session;
}

std::string wexa_example_compiled_line(const KRN_DATA_SESSION* session)
{
  const KRN_DATA_INSTANCE* instance = session->get_instance_at(0);
  const KRN_DATA_TRIGGER* trigger = instance->get_active_trigger();
  return "instance = " + qls_format_image_entry({qls_instance_key(instance->info(), instance->get_current_version()),
                                                 trigger->get_crc_value(0)});
}

// The session needs at least one instance. On failure error is written through, so it must not be
// null; on success it is left untouched.
KRN_DATA_LOG* wexa_capture_example(KRN_DATA_SESSION* session, std::string* error)
{
  QString chain_error;
  if (!QLS_SIM_CHAIN::get_chain()->load_project(&chain_error))
  {
    *error = chain_error.toStdString();
    return nullptr;
  }
  KRN_DATA_TRIGGER* trigger = session->get_instance_at(0)->get_active_trigger();
  KRN_DATA_LOG* log = trigger->create_log();
  CAPTURE_CALLBACK callback;
  std::vector<QLS_CONTROL::ACQ_PARAMETER> records(1);
  records[0].m_log = log;
  // The run gets a pointer to a local object, so it has to be over before this function returns.
  records[0].m_callback = &callback;
  // The driver setting is shared, so the previous one is kept and put back before any result is
  // checked; both outcomes leave it as found.
  const QLS_DRIVER driver = QLS_CONTROL::get_driver();
  QLS_CONTROL::set_driver(QLS_DRIVER_MANUAL);
  const bool started = QLS_CONTROL::run(&records);
  if (started)
  {
    QLS_CONTROL::run_to_end();
    if (!callback.m_final)
      QLS_CONTROL::stop(session->get_instance_at(0));
  }
  QLS_CONTROL::set_driver(driver);
  // An accepted run still fails if it reported an error or never delivered this very log.
  if (!started || callback.m_error != 0 || callback.m_log != log)
  {
    *error = !started ? "the chain refused the run" : "the run ended without data";
    log->remove();
    return nullptr;
  }
  // Done last, so a failed run does not replace the trigger's active log here.
  trigger->set_active_log(log);
  return log;
}
