#include "fileio/fio_save_file.h"

#include "fio_system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The folder part of a path ("." when it has none), with its '/'.
std::string folder_of(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path names once its links are followed (the last part only:
// the folders are the system's to follow); false, with errno set, when a
// link cannot be read or links lead round in a loop.
bool follow_links(const std::string& path, std::string* final_path)
{
  std::string at = path;
  for (int hops = 0;; ++hops)
  {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      break;  // missing (made new) or not a link: this is the file
    if (hops == 40)
    {
      errno = ELOOP;
      return false;
    }
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(at.c_str(), &target[0], target.size());
    if (n < 0)
      return false;
    target.resize(static_cast<std::size_t>(n));
    at = !target.empty() && target[0] == '/' ? target : folder_of(at) + target;
    if (fio_is_too_long(at))
    {
      errno = ENAMETOOLONG;
      return false;
    }
  }
  *final_path = at;
  return true;
}

// A name for the new file beside the target: hidden, with the target's name
// (cut short enough to leave room in a name of 255 bytes) and a random part.
std::string temporary_name(const std::string& final_path, unsigned attempt)
{
  static std::atomic<unsigned long long> counter{0};
  const std::string folder = folder_of(final_path);
  std::string name = final_path.substr(folder.size()).substr(0, 200);
  unsigned long long seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<unsigned long long>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull) ^ attempt;
  static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i, seed /= 62)
    suffix.push_back(LETTERS[seed % 62]);
  return folder + "." + name + "." + suffix;
}

}  // namespace

FIO_SAVE_FILE::~FIO_SAVE_FILE() { close_and_remove(); }

bool FIO_SAVE_FILE::refuse(const std::string& reason)
{
  if (!m_failed)
    m_error_text = reason;
  m_failed = true;
  return false;
}

void FIO_SAVE_FILE::fail(int error_number) { refuse(fio_system_reason(error_number)); }

void FIO_SAVE_FILE::fail(const std::string& reason) { refuse(reason); }

bool FIO_SAVE_FILE::open(const std::string& path)
{
  close_and_remove();
  m_failed = false;
  m_error_text.clear();
  m_final_path.clear();
  if (path.empty())
    return refuse("no file name");
  if (fio_is_too_long(path))
    return refuse(fio_system_reason(ENAMETOOLONG));
  if (!follow_links(path, &m_final_path))
    return refuse(fio_system_reason(errno));

  struct stat old;
  const bool exists = ::stat(m_final_path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT)
    return refuse(fio_system_reason(errno));
  if (exists && S_ISDIR(old.st_mode))
    return refuse("is a folder");
  if (exists && !S_ISREG(old.st_mode))
    return refuse("is not a regular file");
  if (exists && ::access(m_final_path.c_str(), W_OK) != 0)
    return refuse(fio_system_reason(errno));

  // Made with the usual permissions (the umask applies), then given the old
  // file's.
  for (unsigned attempt = 0; m_handle < 0; ++attempt)
  {
    m_temporary_path = temporary_name(m_final_path, attempt);
    m_handle = ::open(m_temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (m_handle < 0 && (errno != EEXIST || attempt == 100))
    {
      m_temporary_path.clear();
      return refuse(fio_system_reason(errno));
    }
  }
  if (exists)
  {
    // The owner stays where the system lets it (else the new file is the
    // writer's); the permissions always do.
    [[maybe_unused]] const int owned = ::fchown(m_handle, old.st_uid, old.st_gid);
    if (::fchmod(m_handle, old.st_mode & 07777) != 0)
    {
      fail(errno);
      close_and_remove();
      return false;
    }
  }
  return true;
}

bool FIO_SAVE_FILE::write(const void* data, std::size_t size)
{
  if (m_failed || m_handle < 0)
    return refuse("the file is not open");
  const char* p = static_cast<const char*>(data);
  while (size > 0)
  {
    // Pieces below 1 GiB: a write of more is cut short by the system anyway.
    const ssize_t n = ::write(m_handle, p, size < (std::size_t(1) << 30) ? size : (std::size_t(1) << 30));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
    {
      fail(n < 0 ? errno : EIO);
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FIO_SAVE_FILE::commit()
{
  if (m_handle < 0)
    return refuse("the file is not open");
  if (!m_failed && ::fsync(m_handle) != 0)
    fail(errno);
  const int handle = m_handle;
  m_handle = -1;
  if (::close(handle) != 0 && !m_failed)
    fail(errno);
  if (!m_failed && ::rename(m_temporary_path.c_str(), m_final_path.c_str()) != 0)
    fail(errno);
  if (m_failed)
  {
    ::unlink(m_temporary_path.c_str());
    m_temporary_path.clear();
    return false;
  }
  m_temporary_path.clear();
  return true;
}

void FIO_SAVE_FILE::cancel() { close_and_remove(); }

void FIO_SAVE_FILE::close_and_remove()
{
  if (m_handle >= 0)
  {
    ::close(m_handle);
    m_handle = -1;
  }
  if (!m_temporary_path.empty())
  {
    ::unlink(m_temporary_path.c_str());
    m_temporary_path.clear();
  }
}
