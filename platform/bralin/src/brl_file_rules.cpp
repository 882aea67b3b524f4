/*
 * Opens, reads and saves files for Qt callers on top of the fileio calls, turning QString paths
 * into the bytes of a file name and error texts back into QString. Reading goes through one
 * descriptor handed to a QFile. Saving goes through FIO_SAVE_FILE, in one call or streamed through
 * BRL_SAVE_DEVICE, and has succeeded only when commit returns true.
 */
#include "bralin/brl_file_rules.h"

#include <fileio/fio_read_file.h>
#include <fileio/fio_save_file.h>

#include <QFile>

#include <algorithm>

#include <unistd.h>

namespace
{

// The result is false in every case, so a caller can record why and fail in one return statement;
// a null reason drops the text.
bool refuse(QString* reason, const QString& why)
{
  if (reason)
    *reason = why;
  return false;
}

QString from_system(const std::string& text) { return QString::fromLocal8Bit(text.c_str()); }

}  // namespace

bool brl_open_for_reading(const QString& path, QFile* file, QString* reason)
{
  std::string why;
  const int fd = fio_open_for_reading(QFile::encodeName(path).toStdString(), &why);
  if (fd < 0)
    return refuse(reason, from_system(why));
  // After a successful open the QFile owns the descriptor and closes it; a failed one leaves it to
  // be closed here.
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
  {
    ::close(fd);
    return refuse(reason, file->errorString());
  }
  return true;
}

bool brl_read_file(const QString& path, qint64 max_size, QByteArray* bytes, QString* reason)
{
  QFile file;
  if (!brl_open_for_reading(path, &file, reason))
    return false;
  if (file.size() > max_size)
    return refuse(reason, QStringLiteral("the file is larger than %1 bytes").arg(max_size));
  // What was measured, and one byte more to see a file that grew since.
  QByteArray read(static_cast<int>(file.size()) + 1, Qt::Uninitialized);
  qint64 got = 0;
  for (;;)
  {
    const qint64 n = file.read(read.data() + got, read.size() - got);
    if (n < 0)
      return refuse(reason, file.errorString());
    if (n == 0)
      break;
    got += n;
    if (got > max_size)
      return refuse(reason, QStringLiteral("the file is larger than %1 bytes").arg(max_size));
    // Reached only when the file grew. Measured at 10 bytes with max_size 15, the buffer starts at
    // 11; once full it becomes min(22, 16) = 16, and a 16th byte is refused.
    if (got == read.size())
      read.resize(static_cast<int>(std::min<qint64>(2 * got, max_size + 1)));
  }
  // Every refusal above leaves *bytes as it was.
  read.resize(static_cast<int>(got));
  *bytes = read;
  return true;
}

QString brl_check_readable(const QString& path)
{
  return from_system(fio_check_readable(QFile::encodeName(path).toStdString()));
}

bool brl_save_file(const QString& path, const QByteArray& bytes, QString* reason)
{
  FIO_SAVE_FILE file;
  if (file.open(QFile::encodeName(path).toStdString()) &&
      file.write(bytes.constData(), static_cast<std::size_t>(bytes.size())) && file.commit())
    return true;
  return refuse(reason, from_system(file.get_error_text()));
}

BRL_SAVE_DEVICE::~BRL_SAVE_DEVICE() = default;

bool BRL_SAVE_DEVICE::open_file(const QString& path)
{
  if (!m_file.open(QFile::encodeName(path).toStdString()))
    return false;
  return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 BRL_SAVE_DEVICE::writeData(const char* data, qint64 size)
{
  if (size <= 0)
    return 0;
  if (!m_file.write(data, static_cast<std::size_t>(size)))
  {
    setErrorString(get_reason());
    return -1;
  }
  return size;
}

bool BRL_SAVE_DEVICE::commit()
{
  // Closed first, so that no further write can reach m_file through the device.
  close();
  return m_file.commit();
}

void BRL_SAVE_DEVICE::cancel()
{
  close();
  m_file.cancel();
}

QString BRL_SAVE_DEVICE::get_reason() const { return from_system(m_file.get_error_text()); }
