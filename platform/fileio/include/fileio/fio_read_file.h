// Opening a file to read it, the same way for every reader.
//
// A path is read only when it names a regular file (a link is followed):
// a FIFO, a device or a socket is refused without waiting on it, and so is a
// folder. The reasons are texts to show after "cannot open <path>: ":
//   "no such file"            nothing is there (also a link to nothing)
//   "is a folder"
//   "is not a regular file"   a FIFO, a device, a socket
//   the system's reason       "Permission denied", "Too many levels of
//                             symbolic links", "File name too long", ...
// A path longer than the system takes is refused at once, unread.
#pragma once

#include <cstdio>
#include <string>

// Why path cannot be read as a regular file, or "" when it can; nothing is
// opened (for libraries that open the file themselves).
std::string fio_check_readable(const std::string& path);

// Opens path for reading: the descriptor of the regular file it names
// (close-on-exec, blocking reads), or -1 with the reason. The file is opened
// without blocking and checked once open, so a file swapped for a FIFO in
// between is refused all the same.
int fio_open_for_reading(const std::string& path, std::string* reason);

// The same as a stdio stream ("rb"); nullptr with the reason.
std::FILE* fio_fopen_for_reading(const std::string& path, std::string* reason);
