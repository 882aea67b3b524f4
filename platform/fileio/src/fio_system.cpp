#include "fio_system.h"

#include <climits>
#include <cstring>

std::string fio_system_reason(int error_number)
{
  char text[256];
  // The GNU form returns the text, which may or may not be in the buffer.
  return strerror_r(error_number, text, sizeof text);
}

bool fio_is_too_long(const std::string& path) { return path.size() >= PATH_MAX; }
