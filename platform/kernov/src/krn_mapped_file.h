// A setup file mapped into memory to be read in place: no copy of the whole
// file is made, and the pages read so far can be given back while reading
// goes on (they come back from the file, unchanged, if they are read again),
// so that the file costs little memory however large it is.
//
// A file that shrinks while it is mapped (another program truncates it) does
// not end the process: reads past its new end give zero bytes, and
// has_shrunk() tells.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

class KRN_MAPPED_FILE
{
public:
  KRN_MAPPED_FILE() = default;
  ~KRN_MAPPED_FILE();
  KRN_MAPPED_FILE(const KRN_MAPPED_FILE&) = delete;
  KRN_MAPPED_FILE& operator=(const KRN_MAPPED_FILE&) = delete;

  // Maps `size` bytes of the open regular file fd (not closed). False with
  // the system's reason when it cannot be mapped; a file of 0 bytes maps to
  // an empty input.
  bool map(int fd, std::size_t size, std::string* reason);
  // Never null, also for an empty file.
  const char* data() const { return m_data != nullptr ? m_data : ""; }
  std::size_t size() const { return m_size; }

  // Gives back the pages that lie wholly before offset.
  void release_before(std::size_t offset);

  bool has_shrunk() const { return m_shrunk.load(); }

  // For the bus-error handler: whether the address lies in a mapped file,
  // which then has shrunk; the handler puts a page of zeros there.
  static bool note_fault_in_mapping(const void* address);

private:
  char* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_mapped = 0;    // bytes mapped (whole pages)
  std::size_t m_released = 0;  // bytes given back from the start
  std::atomic<bool> m_shrunk{false};
};
