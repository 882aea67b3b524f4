// Internal-error reports: the one way to stop the program on a broken
// invariant. Reserved for programming errors, never for user input.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

struct MSG_INTERNAL_ERROR_INFO
{
  std::string m_text;    // the failed condition, e.g. "this->m_view != NULL"
  std::string m_module;  // e.g. "WEXA"
  std::string m_file;
  int m_line = 0;
};

// Thrown by MSG_INTERNAL_ERROR::throwing_handler. what() gives the same line
// the default handler prints.
class MSG_INTERNAL_ERROR_EXCEPTION : public std::logic_error
{
public:
  explicit MSG_INTERNAL_ERROR_EXCEPTION(const MSG_INTERNAL_ERROR_INFO& info);
  const MSG_INTERNAL_ERROR_INFO& get_info() const noexcept { return m_info; }

private:
  MSG_INTERNAL_ERROR_INFO m_info;
};

class MSG_INTERNAL_ERROR
{
public:
  using HANDLER = std::function<void(const MSG_INTERNAL_ERROR_INFO&)>;

  // Hands the report to the installed handler and stops the program. A
  // handler may leave by throwing; when it returns normally the report is
  // printed as by the default handler and the program aborts anyway.
  // Null pointers are taken as empty texts.
  [[noreturn]] static void report(const char* text, const char* module, const char* file, int line);

  // Installs a handler and returns the previous one. An empty function
  // installs the default handler. Reset with the process state.
  static HANDLER set_handler(HANDLER handler);

  // Writes "Internal error: <text> (<module>, <file>:<line>)" to stderr and
  // calls std::abort().
  [[noreturn]] static void default_handler(const MSG_INTERNAL_ERROR_INFO& info);

  // Throws MSG_INTERNAL_ERROR_EXCEPTION; installed by test programs.
  [[noreturn]] static void throwing_handler(const MSG_INTERNAL_ERROR_INFO& info);

  // The line the default handler prints, without the newline.
  static std::string format(const MSG_INTERNAL_ERROR_INFO& info);
};

// Reports `cond` as an internal error of `module` when it is false.
#define MSG_ASSERT(module, cond)                                                                                       \
  do                                                                                                                   \
  {                                                                                                                    \
    if (!(cond))                                                                                                       \
      ::MSG_INTERNAL_ERROR::report(#cond, (module), __FILE__, __LINE__);                                               \
  } while (false)
