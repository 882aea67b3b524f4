#include "nbx_export_output.h"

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

NBX_EXPORT_OUTPUT::NBX_EXPORT_OUTPUT(const char* path) : m_path(path), m_buffer(BLOCK_SIZE) {}

NBX_EXPORT_OUTPUT::~NBX_EXPORT_OUTPUT() = default;

bool NBX_EXPORT_OUTPUT::open()
{
  if (m_file.open(m_path))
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
    if (!m_file.write(m_buffer.data(), m_used))
      fail();
    m_written += static_cast<qint64>(m_used);
#ifdef __linux__
    if (!m_failed && m_written - m_started >= WRITE_BEHIND)
    {
      sync_file_range(m_file.get_handle(), m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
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
    m_file.cancel();
    return false;
  }
  if (!m_file.commit())
    fail();
  return !m_failed;
}

void NBX_EXPORT_OUTPUT::fail()
{
  if (!m_failed)
    m_error_text = m_file.get_error_text();
  m_failed = true;
}

void NBX_EXPORT_OUTPUT::cancel() { m_file.cancel(); }
