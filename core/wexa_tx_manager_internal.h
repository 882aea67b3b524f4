// Helpers shared by the source files of the document manager.
#pragma once

#include <pirnol/msg_internal_error.h>

// Reports a broken invariant of the editor with the given text.
#define WEXA_INTERNAL_ERROR(text) ::MSG_INTERNAL_ERROR::report((text), "WEXA", __FILE__, __LINE__)

// Reports `cond`, as written in the source, as a broken invariant when it is false.
#define WEXA_ASSERT(cond)                                                                                              \
  do                                                                                                                   \
  {                                                                                                                    \
    if (!(cond))                                                                                                       \
      ::MSG_INTERNAL_ERROR::report(#cond, "WEXA", __FILE__, __LINE__);                                                 \
  } while (false)
