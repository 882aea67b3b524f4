// Writing a file, the same way for every writer: the new bytes go to a file
// beside the target, which takes the target's name only once everything was
// written and is on disk. Whatever fails, the old file stays as it was and no
// new file is left behind.
//
//     FIO_SAVE_FILE file;
//     if (!file.open(path) || !file.write(bytes, size) || !file.commit())
//       ... file.get_error_text() says why ...
//
// The target may be missing (its folder must exist), or a regular file that
// can be written; a link is followed: the file it names (even one not there
// yet) is written and the link stays a link. Anything else is refused before
// anything is made: "is a folder", "is not a regular file" (a FIFO, a device,
// a socket), or the system's reason ("Permission denied", "Too many levels
// of symbolic links", "File name too long"). A failed write or commit gives
// the system's reason ("No space left on device", "File too large"). The new
// file keeps the old one's permissions; a file made new gets the usual ones
// (0666 less the umask).
#pragma once

#include <cstddef>
#include <string>

class FIO_SAVE_FILE
{
public:
  FIO_SAVE_FILE() = default;
  ~FIO_SAVE_FILE();  // a file never committed is removed
  FIO_SAVE_FILE(const FIO_SAVE_FILE&) = delete;
  FIO_SAVE_FILE& operator=(const FIO_SAVE_FILE&) = delete;

  // Checks the target and makes the new file beside it; false with the reason.
  bool open(const std::string& path);
  // The new file's descriptor (-1 unless open), for a writer that writes
  // through it itself; such a writer reports its failures with fail().
  int get_handle() const { return m_handle; }
  // Writes all of the bytes; false, with the system's reason, when they could
  // not all be written (and for every write after a failure).
  bool write(const void* data, std::size_t size);
  // Records a failure of a write made through the handle: errno's value, or
  // the writer's own text of the system's reason.
  void fail(int error_number);
  void fail(const std::string& reason);
  // Puts the new file on disk and gives it the target's name; false (the old
  // file unchanged, the new one removed) after any failure.
  bool commit();
  // Drops the new file.
  void cancel();

  bool is_open() const { return m_handle >= 0; }
  bool is_failed() const { return m_failed; }
  // The reason of the first failure; empty while none.
  const std::string& get_error_text() const { return m_error_text; }
  // The file that is replaced: the target, or the file a link names.
  const std::string& get_final_path() const { return m_final_path; }

private:
  bool refuse(const std::string& reason);
  void close_and_remove();

  int m_handle = -1;
  bool m_failed = false;
  std::string m_error_text;
  std::string m_final_path;
  std::string m_temporary_path;
};
