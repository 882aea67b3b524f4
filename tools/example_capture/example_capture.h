// The example setup (examples/counter.tvk) and how it is captured: the
// counter design's nodes tapped, a trigger on the state machine entering
// DONE, and a capture of it on the example device, through the simulated
// analyzer exactly as the editor's Run does.
#pragma once

#include <memory>
#include <string>

class KRN_DATA_LOG;
class KRN_DATA_SESSION;
class KRN_TX_SESSION;

// The example setup, without a log: instance "counter" of the design's top
// entity, its trigger compiled (stored) as it stands, JTAG hardware and
// device of the example project's chain. The session is the data manager's.
KRN_DATA_SESSION* wexa_make_example_setup();

// The advanced example (examples/counter-advanced.tvk), without a log: the
// same instance and nodes, its trigger an advanced condition drawn as blocks:
// the counter at least F0 (hexadecimal), and state[0] high, and enable seen
// high on 3 samples in a row (a registered continuous counter), compiled as
// it stands. The editing session holds the condition's blocks; its data
// session is the data manager's.
std::unique_ptr<KRN_TX_SESSION> wexa_make_advanced_example_setup();

// Captures the active trigger of the session's first instance on the open
// project's chain into a new log of that trigger, which becomes its active
// log. Null, with the reason, when the run is refused or ends without data.
KRN_DATA_LOG* wexa_capture_example(KRN_DATA_SESSION* session, std::string* error);

// The project's [compiled] line for the session's first instance.
std::string wexa_example_compiled_line(const KRN_DATA_SESSION* session);
