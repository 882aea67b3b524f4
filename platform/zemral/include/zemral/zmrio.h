// Programming files: the analyzer identification text they carry. The file
// format is described in docs/project-file.md.
#pragma once

#include <string>

// Largest programming file read, and largest identification text.
constexpr long long ZMRIO_MAX_FILE_SIZE = 64LL * 1024 * 1024;
constexpr long long ZMRIO_MAX_PXD_SIZE = 64LL * 1024;

// Reads the identification text (the "pxd" section) of the programming file
// into *out. False, *out untouched and the reason in *error (when not null)
// for a missing or unreadable file, a file larger than ZMRIO_MAX_FILE_SIZE,
// a malformed file, or one without exactly one "pxd" section. out may be
// null to only check the file.
bool zmrio_export_pxd_data(const char* path, std::string* out, std::string* error = nullptr);
