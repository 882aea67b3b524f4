// Paths that every reader and every writer must refuse (or, for a link to
// nothing, handle), made for a test, and a watch that keeps a test from
// hanging on a FIFO.
//
//     for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder))
//     {
//       SCOPED_TRACE(row.m_name);
//       const wexa_test::FIFO_WATCH watch(row);
//       const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
//       ... read row.m_path; expect row.m_reason ...
//       EXPECT_FALSE(watch.was_blocked());
//     }
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wexa_test
{

struct SPECIAL_FILE
{
  const char* m_name;
  std::string m_path;
  // What a reader says after "cannot open <path>: ".
  std::string m_reason;
  // Whether the row is read or written as a user without rights (the file
  // has none; root is stopped only so).
  bool m_unprivileged = false;
  // A link to nothing: a reader finds no file; a writer makes the file it
  // names.
  bool m_dangling = false;
  // A FIFO (to watch).
  bool m_fifo = false;
};

// Made in `folder` (which must exist): a FIFO, a device node (a copy of the
// null device; left out, with a note on stdout, where the system refuses to
// make one), a folder, two links to each other, a link to nothing, and a file
// without rights.
std::vector<SPECIAL_FILE> make_special_files(const std::string& folder);

// While it lives, runs as a user without rights on the test's files (when
// `on` and the test runs as root), so that a file without rights cannot be
// opened; root again afterwards.
class UNPRIVILEGED
{
public:
  explicit UNPRIVILEGED(bool on);
  ~UNPRIVILEGED();
  UNPRIVILEGED(const UNPRIVILEGED&) = delete;
  UNPRIVILEGED& operator=(const UNPRIVILEGED&) = delete;

private:
  bool m_dropped = false;
};

// While it lives, no file of the process grows past `bytes` bytes: a write
// past it fails with "File too large" (EFBIG) instead of ending the program.
class FILE_SIZE_LIMIT
{
public:
  explicit FILE_SIZE_LIMIT(unsigned long bytes);
  ~FILE_SIZE_LIMIT();
  FILE_SIZE_LIMIT(const FILE_SIZE_LIMIT&) = delete;
  FILE_SIZE_LIMIT& operator=(const FILE_SIZE_LIMIT&) = delete;

private:
  void (*m_old_handler)(int) = nullptr;
  unsigned long m_old_current = 0;
  bool m_set = false;
};

// While it lives, watches a FIFO row: when the code under test still runs
// after a few seconds, the FIFO is opened at both ends (and drained), which
// frees an open or a write stuck on it, and the test is told.
class FIFO_WATCH
{
public:
  explicit FIFO_WATCH(const SPECIAL_FILE& row);
  ~FIFO_WATCH();
  FIFO_WATCH(const FIFO_WATCH&) = delete;
  FIFO_WATCH& operator=(const FIFO_WATCH&) = delete;

  // Whether the code had to be freed; ends the watch.
  bool was_blocked();

private:
  void stop();

  std::string m_path;
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_stopping = false;
  std::atomic<bool> m_blocked{false};
  std::thread m_thread;
};

}  // namespace wexa_test
