// What the readers and the writer share.
#pragma once

#include <string>

// The system's text for an errno value ("No space left on device").
std::string fio_system_reason(int error_number);

// Whether the path is longer than the system takes as one path.
bool fio_is_too_long(const std::string& path);
