// Reading and writing setup files (XML, see docs/setup-file.md).
#pragma once

#include <kernov/krn_data.h>

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <string>

class KRN_SETUP_FILE
{
public:
  enum
  {
    FORMAT_VERSION = 1
  };

  // Writes through a temporary file renamed over path: a failed save leaves an existing
  // file untouched. False with the reason on failure: the system's reason for a refused write
  // ("No space left on device"); a target that exists and is not a regular file (a device, a
  // pipe, a folder) is refused before anything is written.
  static bool write_file(KRN_DATA_SESSION& session, const std::string& path, std::string* error);
  // The file's bytes; empty when the session cannot be saved (an embedded file name that is
  // not a plain file name). The same session gives the same bytes.
  static QByteArray to_bytes(KRN_DATA_SESSION& session);

  // The session named path, or NULL with the reason. Never trusts the input: sizes, counts,
  // indexes and nesting are checked against the library's limits before use.
  static std::unique_ptr<KRN_DATA_SESSION> read_file(const std::string& path, std::string* error);
  // memory_limit: the bytes the session may take (0: memory_limit_for(bytes.size())).
  static std::unique_ptr<KRN_DATA_SESSION> read_bytes(const QByteArray& bytes, const std::string& name,
                                                      std::string* error, size_t memory_limit = 0);
  // What the session read from a file of file_size bytes may take: 8 times the file's size and
  // 512 MiB more. A file that needs more (many tiny elements that each make a large object) is
  // refused with a reason that says so.
  static size_t memory_limit_for(size_t file_size) { return 8 * file_size + (size_t(512) << 20); }

  // True for a name an embedded file may carry: not empty, at most 255 bytes, no '/', '\\',
  // ':' (drive letters), "..", control characters, and not ".". Saving and reading refuse others.
  static bool is_plain_file_name(const std::string& name);

  // Files larger than this are refused before they are read, and a save that would write more
  // is refused (the old file stays). Reading takes the file's bytes plus the session built from
  // them; nothing is copied or widened as a whole.
  static const qint64 MAX_FILE_SIZE = qint64(1) << 30;
};
