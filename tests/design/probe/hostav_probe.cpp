// A library for the loader's tests: one exported function with a known answer.
extern "C" __attribute__((visibility("default"))) int hostav_probe_answer() { return 42; }
