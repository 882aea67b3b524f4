#include "nbx_export_output.h"

#include <QFile>

#include <cstring>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace
{
// Text gathered before each write.
constexpr std::size_t BLOCK_SIZE = 1 << 20;
// Written text the system is asked to start putting on disk, so that the
// flush at the end has little left to wait for.
constexpr qint64 WRITE_BEHIND = 8 << 20;
}  // namespace

NBX_EXPORT_OUTPUT::NBX_EXPORT_OUTPUT(const char* path) : m_file(QFile::decodeName(path)), m_buffer(BLOCK_SIZE) {}

NBX_EXPORT_OUTPUT::~NBX_EXPORT_OUTPUT()
{
  if (m_file.isOpen())
    m_file.cancelWriting();
}

bool NBX_EXPORT_OUTPUT::open()
{
  if (m_file.open(QIODevice::WriteOnly))
    return true;
  fail();
  return false;
}

void NBX_EXPORT_OUTPUT::make_room(std::size_t n)
{
  flush();
  if (m_buffer.size() < n)
    m_buffer.resize(n);
}

void NBX_EXPORT_OUTPUT::flush()
{
  if (m_used == 0)
    return;
  if (!m_failed)
  {
    const qint64 written = m_file.write(m_buffer.data(), static_cast<qint64>(m_used));
    if (written != static_cast<qint64>(m_used))
      fail();
    m_written += written;
#ifdef __linux__
    if (!m_failed && m_written - m_started >= WRITE_BEHIND && m_file.flush())
    {
      sync_file_range(m_file.handle(), m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
      m_started = m_written;
    }
#endif
  }
  m_used = 0;
}

void NBX_EXPORT_OUTPUT::put(const char* text, std::size_t n)
{
  std::memcpy(reserve(n), text, n);
  advance(n);
}

bool NBX_EXPORT_OUTPUT::commit()
{
  flush();
  if (m_failed)
  {
    m_file.cancelWriting();
    m_file.commit();
    return false;
  }
  if (!m_file.commit())
    fail();
  return !m_failed;
}

void NBX_EXPORT_OUTPUT::fail()
{
  if (!m_failed)
    m_error_text = m_file.errorString().toStdString();
  m_failed = true;
}

void NBX_EXPORT_OUTPUT::cancel()
{
  if (!m_file.isOpen())
    return;
  m_file.cancelWriting();
  m_file.commit();
}
