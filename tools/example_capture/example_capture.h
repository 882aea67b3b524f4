// The example setups (examples/counter.tvk, examples/counter_flow.tvk,
// examples/counter_advanced.tvk, examples/counter_states.tvk) and how they
// are captured: the counter design's nodes tapped (all but the state
// machine's in the last), a trigger on the state machine entering DONE, a
// state-based flow over its states or an advanced trigger condition, and a
// capture on the example device, through the simulated analyzer exactly as
// the editor's Run does.
#pragma once

#include <memory>
#include <string>

class KRN_DATA_LOG;
class KRN_DATA_SESSION;
class KRN_TX_SESSION;

// A session of one instance of the design's top entity tapping the design's
// nodes, shown as enable, reset, the count bus (most significant bit first),
// the state bus and done, with a trigger of no condition at the centre. The
// session is the data manager's, named file.
KRN_DATA_SESSION* wexa_make_example_session(const char* file, const char* instance_name);

// The example setup, without a log: instance "counter" of the design's top
// entity, its trigger compiled (stored) as it stands, JTAG hardware and
// device of the example project's chain. The session is the data manager's.
KRN_DATA_SESSION* wexa_make_example_setup();

// The example of a state-based flow (examples/counter_flow.tvk), made as the
// one above: instance "counter_flow" (identification B 1, so the compiled
// design tells it from "counter") taps the same nodes; its flow waits for
// the state machine to leave IDLE, counts three RUN phases with c1 and
// triggers on the third, setting f1. condition1: the machine is not in
// IDLE; condition2: it enters RUN.
KRN_DATA_SESSION* wexa_make_flow_example_setup();
// The example for the state machine dialog (examples/counter_states.tvk):
// instance "counter_states" (identification B 2) taps the design's nodes
// but not its state machine, and triggers as the first example does.
KRN_DATA_SESSION* wexa_make_state_machine_example_setup();
// The example flow's text.
extern const char* const WEXA_EXAMPLE_FLOW;

// The example of an advanced trigger condition (examples/counter_advanced.tvk),
// made as the first one: instance "counter_advanced" (identification B 2)
// taps the same nodes; its one trigger level is a condition drawn as blocks:
// the counter at least F0 (hexadecimal), and state[0] high, and enable seen
// high on 3 samples in a row (a registered continuous counter), compiled as
// it stands. The editing session holds the condition's blocks; its data
// session is the data manager's. Null when the condition does not compile.
std::unique_ptr<KRN_TX_SESSION> wexa_make_advanced_example_setup();

// Captures the active trigger of the session's first instance on the open
// project's chain into a new log of that trigger, which becomes its active
// log. Null, with the reason, when the run is refused or ends without data.
KRN_DATA_LOG* wexa_capture_example(KRN_DATA_SESSION* session, std::string* error);

// The project's [compiled] line for the session's first instance.
std::string wexa_example_compiled_line(const KRN_DATA_SESSION* session);
