/*
 * Collects a failed condition and its place into one report, passes it to the installed handler
 * and aborts if that handler returns. The handler is shared by the whole process behind a mutex,
 * and a process-state reset puts the default one back.
 */
#include <pirnol/msg_internal_error.h>

#include <talsek/tsk_process_state.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace
{

// m_handler is never empty: it starts with the default handler, and set_handler replaces an empty
// function before storing it. Calling an empty std::function would throw std::bad_function_call.
struct MSG_HANDLER_STATE
{
  std::mutex m_mutex;
  MSG_INTERNAL_ERROR::HANDLER m_handler = &MSG_INTERNAL_ERROR::default_handler;
};

MSG_HANDLER_STATE& handler_state()
{
  // Never destroyed: a report may come from a static destructor.
  static MSG_HANDLER_STATE* const state = []
  {
    tsk_register_reset("pirnol.internal_error_handler", [] { MSG_INTERNAL_ERROR::set_handler(nullptr); });
    return new MSG_HANDLER_STATE;
  }();
  return *state;
}

}  // namespace

MSG_INTERNAL_ERROR_EXCEPTION::MSG_INTERNAL_ERROR_EXCEPTION(const MSG_INTERNAL_ERROR_INFO& info)
    : std::logic_error(MSG_INTERNAL_ERROR::format(info)), m_info(info)
{
}

std::string MSG_INTERNAL_ERROR::format(const MSG_INTERNAL_ERROR_INFO& info)
{
  return "Internal error: " + info.m_text + " (" + info.m_module + ", " + info.m_file + ":" +
         std::to_string(info.m_line) + ")";
}

void MSG_INTERNAL_ERROR::report(const char* text, const char* module, const char* file, int line)
{
  MSG_INTERNAL_ERROR_INFO info;
  info.m_text = text != nullptr ? text : "";
  info.m_module = module != nullptr ? module : "";
  info.m_file = file != nullptr ? file : "";
  info.m_line = line;

  // The handler is copied under the lock but called after its release. A handler may therefore
  // call set_handler or report again without deadlocking on the mutex.
  HANDLER handler;
  {
    MSG_HANDLER_STATE& state = handler_state();
    std::lock_guard<std::mutex> lock(state.m_mutex);
    handler = state.m_handler;
  }
  handler(info);
  // Reached only when the handler returns normally; it keeps the promise of [[noreturn]].
  default_handler(info);
}

MSG_INTERNAL_ERROR::HANDLER MSG_INTERNAL_ERROR::set_handler(HANDLER handler)
{
  if (!handler)
    handler = &MSG_INTERNAL_ERROR::default_handler;
  MSG_HANDLER_STATE& state = handler_state();
  std::lock_guard<std::mutex> lock(state.m_mutex);
  // After the swap the parameter holds the previous handler, which is what gets returned.
  std::swap(state.m_handler, handler);
  return handler;
}

void MSG_INTERNAL_ERROR::default_handler(const MSG_INTERNAL_ERROR_INFO& info)
{
  std::fprintf(stderr, "%s\n", format(info).c_str());
  // std::abort need not flush open streams, so the line is pushed out first.
  std::fflush(stderr);
  std::abort();
}

void MSG_INTERNAL_ERROR::throwing_handler(const MSG_INTERNAL_ERROR_INFO& info)
{
  throw MSG_INTERNAL_ERROR_EXCEPTION(info);
}
