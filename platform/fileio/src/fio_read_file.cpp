/*
 * Turns a path into either something readable or a reason text, where an empty text means success.
 * The stream opener builds on the descriptor opener, which judges the path by stat before opening
 * and the descriptor by fstat afterwards. No state is kept between calls.
 */
#include "fileio/fio_read_file.h"

#include "fio_system.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The reason a file of this kind is not read; "" for a regular file.
std::string kind_reason(const struct stat& st)
{
  if (S_ISREG(st.st_mode))
    return std::string();
  return S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
}

std::string stat_reason(int error_number)
{
  // Only ENOENT gets wording of its own; EACCES, for example, keeps the system's text.
  return error_number == ENOENT ? std::string("no such file") : fio_system_reason(error_number);
}

}  // namespace

std::string fio_check_readable(const std::string& path)
{
  if (path.empty())
    return "no such file";
  if (fio_is_too_long(path))
    return fio_system_reason(ENAMETOOLONG);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return stat_reason(errno);
  std::string reason = kind_reason(st);
  // Asked only for a regular file, so a folder without read permission still reports "is a
  // folder".
  if (reason.empty() && ::access(path.c_str(), R_OK) != 0)
    reason = fio_system_reason(errno);
  return reason;
}

int fio_open_for_reading(const std::string& path, std::string* reason)
{
  std::string why;
  int fd = -1;
  // Looked at first, so that nothing else is even opened (opening a device
  // may do something); checked again once open.
  if (path.empty() || fio_is_too_long(path))
    why = path.empty() ? "no such file" : fio_system_reason(ENAMETOOLONG);
  else
  {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
      why = stat_reason(errno);
    else
      why = kind_reason(st);
  }
  if (why.empty())
  {
    do
      fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd < 0)
      why = stat_reason(errno);
    else if (::fstat(fd, &st) != 0)
      why = fio_system_reason(errno);
    else
      why = kind_reason(st);
    // Clears O_NONBLOCK alone and keeps the other status flags.
    if (fd >= 0 && why.empty() && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
      why = fio_system_reason(errno);
    // Any refusal after a successful open ends here, so a non-empty reason always comes with -1
    // and no descriptor leaks.
    if (fd >= 0 && !why.empty())
    {
      ::close(fd);
      fd = -1;
    }
  }
  if (reason)
    *reason = why;
  return fd;
}

std::FILE* fio_fopen_for_reading(const std::string& path, std::string* reason)
{
  const int fd = fio_open_for_reading(path, reason);
  if (fd < 0)
    return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor open; errno is read before close can change it.
  if (!file)
  {
    if (reason)
      *reason = fio_system_reason(errno);
    ::close(fd);
  }
  return file;
}
