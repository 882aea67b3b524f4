// The file an export writes: text gathered in a buffer of bounded size and
// written in large blocks to a file beside the target, which takes the
// target's name only when everything was written and is on disk (the rule
// of fileio/fio_save_file.h: a target that is not a regular file is refused,
// the old file stays on any failure, the reason is the system's).
#pragma once

#include <fileio/fio_save_file.h>

#include <QtGlobal>

#include <cstddef>
#include <string>
#include <vector>

class NBX_EXPORT_OUTPUT
{
public:
  // path: the file's name as the system's bytes.
  explicit NBX_EXPORT_OUTPUT(const char* path);
  ~NBX_EXPORT_OUTPUT();

  bool open();
  // Room for n more bytes at the returned position; advance() then says
  // how many were used. A failed write leaves the output failed and the
  // bytes dropped.
  char* reserve(std::size_t n)
  {
    if (m_buffer.size() - m_used < n)
      make_room(n);
    return m_buffer.data() + m_used;
  }
  void advance(std::size_t n) { m_used += n; }
  void put(const char* text, std::size_t n);
  void put(const std::string& text) { put(text.data(), text.size()); }

  // Writes what is left, flushes and gives the file its name; false (and
  // nothing under the name changed) on any failure.
  bool commit();
  // Drops the temporary file.
  void cancel();

  bool is_failed() const { return m_failed; }
  // The reason for the first failure ("is not a regular file", "No space
  // left on device").
  const std::string& get_error_text() const { return m_error_text; }

private:
  void make_room(std::size_t n);
  void flush();
  void fail();

  std::string m_path;
  FIO_SAVE_FILE m_file;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
  bool m_failed = false;
  std::string m_error_text;
  qint64 m_written = 0;
  qint64 m_started = 0;  // bytes handed to the disk so far
};
