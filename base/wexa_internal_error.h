// The editor's one check for broken invariants: programming errors, never
// user input. Each reports through the message library's internal-error
// report with the module "WEXA" and the file and line of the check itself,
// and the program stops after the report (a test's handler may throw
// instead).
#pragma once

#include <pirnol/msg_internal_error.h>

// Reports the text (e.g. "this->m_layout_widget != NULL") as a broken
// invariant.
#define WEXA_INTERNAL_ERROR(text) ::MSG_INTERNAL_ERROR::report((text), "WEXA", __FILE__, __LINE__)

// Reports the condition, as written in the source, when it is false.
#define WEXA_ASSERT(cond)                                                                                              \
  do                                                                                                                   \
  {                                                                                                                    \
    if (!(cond))                                                                                                       \
      WEXA_INTERNAL_ERROR(#cond);                                                                                      \
  } while (false)
