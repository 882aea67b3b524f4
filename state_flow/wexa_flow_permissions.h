// Whether the controls of the state-flow panes (the number of states,
// flags and counters, the resources' tables and run-time options) may
// change the document now.
#pragma once

class WEXA_TX_MANAGER;

// Not while the lock mode limits changes or a frame shows the power-up
// trigger; otherwise always without a current instance, else only while the
// instance (negative: the current one) does not acquire.
bool wexa_flow_controls_enabled(const WEXA_TX_MANAGER* manager, int instance);
