/*
 * Creates paths that are awkward to open, and offers guard objects that change process state in
 * their constructor and put it back in their destructor. The guards cover the effective user and
 * group, the file size limit with its signal, and a thread that frees a test stuck on a FIFO. A
 * path that cannot be created gets no row, so the returned list may be shorter on some systems.
 */
#include "wexa_special_files.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace wexa_test
{

namespace
{
// The user and group "nobody".
constexpr uid_t NOBODY = 65534;
}  // namespace

std::vector<SPECIAL_FILE> make_special_files(const std::string& folder)
{
  std::vector<SPECIAL_FILE> rows;
  const std::string base = folder + "/";

  SPECIAL_FILE fifo{"a FIFO", base + "fifo", "is not a regular file"};
  fifo.m_fifo = true;
  if (::mkfifo(fifo.m_path.c_str(), 0666) == 0)
    rows.push_back(fifo);

  const std::string device = base + "device";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    rows.push_back({"a device", device, "is not a regular file"});
  else
    std::printf("note: no device node for the test (%s): that row is left out\n", std::strerror(errno));

  const std::string sub = base + "folder";
  if (::mkdir(sub.c_str(), 0777) == 0)
    rows.push_back({"a folder", sub, "is a folder"});

  const std::string loop_a = base + "loop_a";
  const std::string loop_b = base + "loop_b";
  // A link may name a target that does not exist yet, so loop_a can be made before loop_b.
  if (::symlink(loop_b.c_str(), loop_a.c_str()) == 0 && ::symlink(loop_a.c_str(), loop_b.c_str()) == 0)
    rows.push_back({"a symlink loop", loop_a, std::strerror(ELOOP)});

  SPECIAL_FILE dangling{"a dangling link", base + "dangling", "no such file"};
  dangling.m_dangling = true;
  if (::symlink((base + "nothing_here").c_str(), dangling.m_path.c_str()) == 0)
    rows.push_back(dangling);

  SPECIAL_FILE unreadable{"an unreadable file", base + "unreadable", std::strerror(EACCES)};
  unreadable.m_unprivileged = true;
  const int fd = ::open(unreadable.m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0)
  {
    const char text[] = "old\n";
    const bool written = ::write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    ::close(fd);
    // Permissions go last, once the content is in. Root can read the file even with mode 0, hence
    // m_unprivileged on this row.
    if (written && ::chmod(unreadable.m_path.c_str(), 0) == 0)
      rows.push_back(unreadable);
  }
  return rows;
}

UNPRIVILEGED::UNPRIVILEGED(bool on)
{
  if (on && ::geteuid() == 0)
  {
    // The group goes first: once the effective user is no longer root, the group could not be
    // changed.
    m_dropped = ::setegid(NOBODY) == 0 && ::seteuid(NOBODY) == 0;
    if (!m_dropped)
    {
      [[maybe_unused]] const int restored = ::setegid(0);
    }
  }
}

UNPRIVILEGED::~UNPRIVILEGED()
{
  if (m_dropped)
  {
    // The reverse order of the constructor: the user must be root again before the group can be
    // set.
    [[maybe_unused]] const int user = ::seteuid(0);
    [[maybe_unused]] const int group = ::setegid(0);
  }
}

FILE_SIZE_LIMIT::FILE_SIZE_LIMIT(unsigned long bytes)
{
  // By default SIGXFSZ ends the process; ignored, a write past the limit fails with EFBIG instead.
  m_old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
    return;
  m_old_current = limit.rlim_cur;
  // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
  // again.
  limit.rlim_cur = bytes;
  m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FILE_SIZE_LIMIT::~FILE_SIZE_LIMIT()
{
  rlimit limit;
  if (m_set && ::getrlimit(RLIMIT_FSIZE, &limit) == 0)
  {
    limit.rlim_cur = m_old_current;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The handler comes back after the limit is lifted, so no write in between can raise the signal
  // with its old action.
  std::signal(SIGXFSZ, m_old_handler);
}

FIFO_WATCH::FIFO_WATCH(const SPECIAL_FILE& row)
{
  if (!row.m_fifo)
    return;
  m_path = row.m_path;
  m_thread = std::thread(
      [this]
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait releases the mutex and checks m_stopping first, so a stop before the thread
        // gets here is not missed. Five seconds without a stop count as blocked.
        if (m_done.wait_for(lock, std::chrono::seconds(5), [this] { return m_stopping; }))
          return;
        m_blocked = true;
        // Both ends at once: a reader or a writer waiting to open it goes on;
        // whatever is written is read away until the watch ends.
        const int fd = ::open(m_path.c_str(), O_RDWR | O_NONBLOCK);
        char bytes[65536];
        while (!m_done.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stopping; }))
          while (fd >= 0 && ::read(fd, bytes, sizeof bytes) > 0)
          {
          }
        if (fd >= 0)
          ::close(fd);
      });
}

FIFO_WATCH::~FIFO_WATCH() { stop(); }

bool FIFO_WATCH::was_blocked()
{
  stop();
  return m_blocked;
}

void FIFO_WATCH::stop()
{
  // Nothing to join for a row that is not a FIFO, or on a second call, as when the destructor
  // follows was_blocked().
  if (!m_thread.joinable())
    return;
  {
    // The lock ends before join(), because the thread needs the mutex to wake up and finish.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_done.notify_all();
  m_thread.join();
}

}  // namespace wexa_test
