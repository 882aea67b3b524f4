// Reset hooks for process-wide state. Every library that keeps state for the
// whole process (installed handlers, caches, overrides) registers a hook that
// puts it back to its load-time value; test programs call
// tsk_reset_process_state() between tests.
#pragma once

#include <functional>

// Registers the hook under that name. Registering a name again replaces its
// hook and keeps its place in the order.
void tsk_register_reset(const char* name, std::function<void()> fn);

// Removes the hook of that name, if any.
void tsk_unregister_reset(const char* name);

// Runs every hook in registration order. Hooks may register or remove hooks;
// such changes take effect from the next call.
void tsk_reset_process_state();
