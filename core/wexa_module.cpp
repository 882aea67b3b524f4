// Load-time facts of the library: its memory tag.
#include <talsek/tsk_memory.h>

namespace
{
// Registers the "WEXA" memory tag when the library is loaded, so the host's
// memory report lists it even before the first tracked allocation.
struct WEXA_MODULE_START
{
  WEXA_MODULE_START() { tsk_wexa_memory_tag(); }
};
const WEXA_MODULE_START wexa_module_start;
}  // namespace
