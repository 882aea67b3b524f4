// Reading and writing setup files: the entry points. The XML form is written
// by KRN_SETUP_WRITER and read by KRN_SETUP_READER; docs/setup-file.md
// describes it element by element.
#include <kernov/krn_setup_file.h>

#include "krn_mapped_file.h"
#include "krn_setup_limits.h"
#include "krn_setup_reader.h"
#include "krn_setup_text.h"
#include "krn_setup_writer.h"
#include "krn_xml_writer.h"

#include <fileio/fio_read_file.h>
#include <fileio/fio_save_file.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>

#include <unistd.h>

using namespace krn_setup_text;

namespace
{

// Names of embedded files checked before anything is written.
bool check_embedded_names(KRN_DATA_SESSION& session, std::string* error)
{
  for (const KRN_EMBEDDED_FILE& file : session.embedded_files())
    if (!KRN_SETUP_FILE::is_plain_file_name(file.name))
    {
      if (error)
        *error = "embedded file name " + quoted(file.name) + " is not a plain file name";
      return false;
    }
  return true;
}

void set_error(std::string* error, const std::string& text)
{
  if (error)
    *error = text;
}

std::string size_limit_text() { return std::to_string(KRN_SETUP_FILE::MAX_FILE_SIZE >> 20) + " MiB"; }

}  // namespace

// ---------------------------------------------------------------- KRN_SETUP_FILE

bool KRN_SETUP_FILE::is_plain_file_name(const std::string& name)
{
  if (name.empty() || name.size() > static_cast<size_t>(krn_setup_limits::MAX_FILE_NAME) || name == "." ||
      name.find("..") != std::string::npos)
    return false;
  for (char ch : name)
  {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':')
      return false;
  }
  return true;
}

QByteArray KRN_SETUP_FILE::to_bytes(KRN_DATA_SESSION& session)
{
  if (!check_embedded_names(session, nullptr))
    return QByteArray();
  KRN_XML_WRITER xml(true);
  xml.reserve(KRN_SETUP_WRITER::estimate_size(session));
  KRN_SETUP_WRITER(xml, false).session(session);
  return xml.take_bytes();
}

bool KRN_SETUP_FILE::write_file(KRN_DATA_SESSION& session, const std::string& path, std::string* error)
{
  if (path.empty())
  {
    set_error(error, "no file name to save to");
    return false;
  }
  if (!check_embedded_names(session, error))
    return false;
  // Written beside the file and renamed (fileio's rule): a device, a pipe or
  // a folder is never replaced by a file; a link to a file writes the file.
  FIO_SAVE_FILE saved;
  QFile file;
  if (!saved.open(path) ||
      !file.open(saved.get_handle(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
  {
    set_error(error, "cannot save " + path + ": " +
                         (saved.is_failed() ? saved.get_error_text() : file.errorString().toStdString()));
    return false;
  }
  KRN_XML_WRITER xml(true, &file);
  xml.set_limit(static_cast<unsigned long long>(MAX_FILE_SIZE));
  xml.reserve(KRN_SETUP_WRITER::estimate_size(session));
  KRN_SETUP_WRITER(xml, false).session(session);
  if (xml.is_over_limit())
  {
    // Refused while it grew: a file the reader would refuse is never left in place of a good one.
    set_error(error, "cannot save " + path + ": the setup takes more than the " + size_limit_text() +
                         " a setup file may hold");
    return false;
  }
  if (!xml.flush() || file.error() != QFileDevice::NoError)
  {
    // The system's reason ("No space left on device"), as the failed write left it.
    std::string reason = xml.get_error_number() ? std::strerror(xml.get_error_number()) : "";
    if (reason.empty())
      reason = file.errorString().toStdString();
    set_error(error, "cannot save " + path + ": " + (reason.empty() ? "write error" : reason));
    return false;
  }
  file.close();
  if (!saved.commit())
  {
    set_error(error, "cannot save " + path + ": " + saved.get_error_text());
    return false;
  }
  return true;
}

namespace
{

// The session of a setup file's bytes, read where they are; release (when
// given) gets back the memory of what is read.
std::unique_ptr<KRN_DATA_SESSION> read_input(const char* data, size_t size, const std::string& name, std::string* error,
                                             size_t memory_limit, const std::function<void(size_t)>& release)
{
  if (size > static_cast<size_t>(KRN_SETUP_FILE::MAX_FILE_SIZE))
  {
    set_error(error, "the file is larger than " + size_limit_text());
    return nullptr;
  }
  // Memory that cannot be had is a reason like any other: the open fails
  // cleanly, and nothing of it is kept.
  try
  {
    KRN_SETUP_READER reader(data, size, memory_limit ? memory_limit : KRN_SETUP_FILE::memory_limit_for(size));
    if (release)
      reader.set_release(release);
    std::unique_ptr<KRN_DATA_SESSION> session = reader.read(name);
    if (!session)
    {
      // UTF-8 never holds NUL; UTF-16 and UTF-32 text always does (the
      // reader's first pass finds it).
      if (reader.first_nul() != std::string::npos)
        set_error(error, "byte " + std::to_string(reader.first_nul()) + " is NUL: the file is not UTF-8 text");
      else
        set_error(error, reader.error().empty() ? "the file could not be read" : reader.error());
    }
    return session;
  }
  catch (const std::bad_alloc&)
  {
    set_error(error, "there is not enough memory to open the file");
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<KRN_DATA_SESSION> KRN_SETUP_FILE::read_file(const std::string& path, std::string* error)
{
  // Memory that cannot be had is a reason like any other: the open fails
  // cleanly, and nothing of it is kept.
  try
  {
    // Opened without waiting on a FIFO or a device (fileio's rule for readers).
    std::string reason;
    const int fd = fio_open_for_reading(path, &reason);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
      if (fd >= 0)
        ::close(fd);
      set_error(error, "cannot open " + path + ": " + (fd < 0 ? reason : file.errorString().toStdString()));
      return nullptr;
    }
    if (file.size() > MAX_FILE_SIZE)
    {
      set_error(error, "cannot open " + path + ": the file is larger than " + size_limit_text());
      return nullptr;
    }
    // Read in place from the mapped file, whose pages go back as the reading
    // passes them: no copy of the file is kept, and little of it is in memory
    // at any time.
    KRN_MAPPED_FILE mapped;
    if (mapped.map(fd, static_cast<size_t>(file.size()), &reason))
    {
      std::unique_ptr<KRN_DATA_SESSION> session = read_input(mapped.data(), mapped.size(), path, &reason, 0,
                                                             [&](size_t offset) { mapped.release_before(offset); });
      if (mapped.has_shrunk())
      {
        set_error(error, path + ": the file shrank while it was read");
        return nullptr;
      }
      if (!session)
        set_error(error, path + ": " + reason);
      return session;
    }
    // A file that cannot be mapped is read into memory: the bytes as measured,
    // and one more to see whether the file has grown since.
    QByteArray bytes(static_cast<int>(file.size()) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;)
    {
      qint64 n = file.read(bytes.data() + got, bytes.size() - got);
      if (n < 0)
      {
        set_error(error, "cannot read " + path + ": " + file.errorString().toStdString());
        return nullptr;
      }
      if (n == 0)
        break;
      got += n;
      if (got == bytes.size())
      {
        if (got > MAX_FILE_SIZE)
        {
          set_error(error, "cannot open " + path + ": the file is larger than " + size_limit_text());
          return nullptr;
        }
        bytes.resize(static_cast<int>(std::min<qint64>(2 * got, MAX_FILE_SIZE + 1)));
      }
    }
    bytes.resize(static_cast<int>(got));
    std::unique_ptr<KRN_DATA_SESSION> session = read_bytes(bytes, path, &reason);
    if (!session)
      set_error(error, path + ": " + reason);
    return session;
  }
  catch (const std::bad_alloc&)
  {
    set_error(error, "cannot open " + path + ": there is not enough memory to open it");
    return nullptr;
  }
}

std::unique_ptr<KRN_DATA_SESSION> KRN_SETUP_FILE::read_bytes(const QByteArray& bytes, const std::string& name,
                                                             std::string* error, size_t memory_limit)
{
  return read_input(bytes.constData(), static_cast<size_t>(bytes.size()), name, error, memory_limit, nullptr);
}

uint32_t krn_trigger_crc(const KRN_TRIGGER_SETUP& setup)
{
  KRN_XML_WRITER xml(false);
  KRN_SETUP_WRITER(xml, true).trigger_setup(setup);
  QByteArray bytes = xml.take_bytes();
  return crc32(bytes.constData(), static_cast<size_t>(bytes.size()));
}
