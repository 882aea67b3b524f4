// A library that asks at load time, as the editor's library does, whether it
// is being loaded at run time. Built twice: linked with the test program and
// loaded by it with dlopen.
#include <vobrin/ktcl_package.h>

extern "C" __attribute__((visibility("default"))) int PROBE_ANSWER_FUNCTION();

namespace
{

const bool loaded_at_run_time = ktcl_is_dynamically_loading(reinterpret_cast<const void*>(&PROBE_ANSWER_FUNCTION));

}  // namespace

// 1 when the library found it was loaded at run time, 0 when it came with
// the program.
int PROBE_ANSWER_FUNCTION() { return loaded_at_run_time ? 1 : 0; }
