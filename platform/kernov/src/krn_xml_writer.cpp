// XML output in one buffer; see krn_xml_writer.h.
#include "krn_xml_writer.h"

#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace
{
// Appends XML to one growing buffer, which is handed over by take_bytes() or sent in chunks to a
// device if there is one. Output goes through put() or room(), which count it against the limit. A
// start tag stays open until text, a child or end() closes it, so attributes must follow start()
// directly. After a failure m_ok stays false and the calls go on without keeping output.
const size_t FLUSH_AT = size_t(4) << 20;  // with a device, chunks of about 4 MiB
// Pieces of at least this size pass the buffer on their way to a device.
const size_t PASS_THROUGH = size_t(1) << 20;

// Whether a character must be escaped: in attributes also tab, line feed and carriage return.
struct ESCAPE_TABLE
{
  bool text[256] = {};
  bool attribute[256] = {};
  ESCAPE_TABLE()
  {
    for (unsigned char c : {'<', '>', '&', '"'})
      text[c] = attribute[c] = true;
    // Escaped because an XML parser turns the literal characters into blanks in an attribute
    // value, while references to them survive.
    for (unsigned char c : {'\t', '\n', '\r'})
      attribute[c] = true;
  }
};
const ESCAPE_TABLE ESCAPES;

const char* escape_of(char c)
{
  switch (c)
  {
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  case '&':
    return "&amp;";
  case '"':
    return "&quot;";
  case '\t':
    return "&#9;";
  case '\n':
    return "&#10;";
  // Stands for the carriage return, the one character left in the tables; escape_of() must be
  // called just for characters they mark.
  default:
    return "&#13;";
  }
}
}  // namespace

KRN_XML_WRITER::KRN_XML_WRITER(bool indent, QIODevice* device, size_t max_buffer)
    : m_indent(indent), m_device(device), m_max_buffer(std::min(max_buffer, MAX_BUFFER))
{
  m_open.reserve(64);
}

void KRN_XML_WRITER::reserve(size_t bytes)
{
  // With a device the buffer needs little more than one chunk: 4 MiB plus 1 MiB, as pieces from 1
  // MiB up bypass it.
  if (m_device)
    bytes = std::min(bytes, FLUSH_AT + (size_t(1) << 20));
  // The size of m_buffer is the space available, and m_used says how much of it is filled.
  if (bytes > static_cast<size_t>(m_buffer.size()))
    m_buffer.resize(static_cast<int>(std::min(bytes, m_max_buffer)));
}

bool KRN_XML_WRITER::count(size_t size)
{
  // Reaching the limit exactly is allowed: with 90 bytes out and a limit of 100, 10 more pass and
  // 11 fail.
  if (!m_over_limit && m_flushed + m_used + size > m_limit)
  {
    m_over_limit = true;
    m_ok = false;
  }
  return m_ok;
}

// Returns a place for size bytes, already counted as used, so the caller must fill them all before
// the next write. Growing the buffer may move it, which ends the use of earlier pointers.
char* KRN_XML_WRITER::room(size_t size)
{
  // Once the output is lost nothing more is kept: the rest is written over
  // the start of the buffer so that memory stays bounded.
  if (count(size) && m_used + size > m_max_buffer)
  {
    if (m_device)
      flush();
    else
      m_ok = false;  // more than one byte array holds
  }
  if (!m_ok)
    m_used = 0;
  const size_t need = m_used + size;
  if (need > m_max_buffer)
  {
    // One piece larger than a byte array holds cannot be kept; the caller
    // fills it all the same.
    m_ok = false;
    m_spill.resize(size);
    return m_spill.data();
  }
  if (need > static_cast<size_t>(m_buffer.size()))
  {
    // Doubling keeps the copying low over many small pieces: an empty buffer grows to 4096 bytes,
    // then to 12288.
    const size_t grown = std::max(need, static_cast<size_t>(m_buffer.size()) * 2 + 4096);
    m_buffer.resize(static_cast<int>(std::min(grown, m_max_buffer)));
  }
  char* at = m_buffer.data() + m_used;
  m_used = need;
  return at;
}

void KRN_XML_WRITER::put(const char* data, size_t size)
{
  if (size == 0)
    return;
  if (m_device && (size >= PASS_THROUGH || size > m_max_buffer))
  {
    // A large piece goes to the device straight, after what is gathered.
    if (count(size) && flush())
      write(data, size);
    return;
  }
  std::memcpy(room(size), data, size);
}

void KRN_XML_WRITER::maybe_flush()
{
  if (m_device && m_used >= FLUSH_AT)
    flush();
}

void KRN_XML_WRITER::write(const char* data, size_t size)
{
  while (size > 0)
  {
    // Cleared so that a failure does not report an error number left by an earlier call.
    errno = 0;
    const qint64 n = m_device->write(data, static_cast<qint64>(std::min(size, m_max_buffer)));
    if (n <= 0)
    {
      m_error_number = errno;
      m_ok = false;
      return;
    }
    // A device may take fewer bytes than offered, so the loop goes on with the rest.
    m_flushed += static_cast<unsigned long long>(n);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

bool KRN_XML_WRITER::flush()
{
  if (!m_device || !m_ok)
    return m_ok;
  write(m_buffer.constData(), m_used);
  m_used = 0;
  return m_ok;
}

QByteArray KRN_XML_WRITER::take_bytes()
{
  if (!m_ok)
    return QByteArray();
  // Cuts off the unused space before the buffer is moved out.
  m_buffer.resize(static_cast<int>(m_used));
  m_used = 0;
  return std::move(m_buffer);
}

void KRN_XML_WRITER::new_line(size_t depth)
{
  char* at = room(depth + 1);
  at[0] = '\n';
  std::memset(at + 1, ' ', depth);
}

void KRN_XML_WRITER::close_start_tag()
{
  if (m_in_start_tag)
  {
    put('>');
    m_in_start_tag = false;
  }
}

void KRN_XML_WRITER::start_document()
{
  static const char DECLARATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  put(DECLARATION, sizeof DECLARATION - 1);
}

void KRN_XML_WRITER::end_document()
{
  while (!m_open.empty())
    end();
  put('\n');
  maybe_flush();
}

// Keeps the pointer to name and not a copy, so the string must live until the matching end().
void KRN_XML_WRITER::start(const char* name)
{
  close_start_tag();
  // No line break goes in directly after text, where it would become part of the content.
  if (m_indent && !m_wrote_text)
    new_line(m_open.size());
  m_wrote_text = false;
  put('<');
  put(name, std::strlen(name));
  m_open.push_back(name);
  m_in_start_tag = true;
  m_last_was_start = true;
}

void KRN_XML_WRITER::end()
{
  // An element must be open, since back() on an empty stack is undefined.
  const char* name = m_open.back();
  m_open.pop_back();
  if (m_in_start_tag)
  {
    put("/>", 2);
    m_in_start_tag = false;
    m_last_was_start = false;
    maybe_flush();
    return;
  }
  if (m_indent && !m_wrote_text && !m_last_was_start)
    new_line(m_open.size());
  m_wrote_text = false;
  m_last_was_start = false;
  put("</", 2);
  put(name, std::strlen(name));
  put('>');
  maybe_flush();
}

void KRN_XML_WRITER::escaped(const char* data, size_t size, bool in_attribute)
{
  const bool* table = in_attribute ? ESCAPES.attribute : ESCAPES.text;
  // Marks the start of the plain run not yet written, so "a<b" goes out as three pieces: a, &lt;
  // and b. Empty runs are dropped by put().
  size_t from = 0;
  for (size_t i = 0; i < size; ++i)
    if (table[static_cast<unsigned char>(data[i])])
    {
      put(data + from, i - from);
      const char* e = escape_of(data[i]);
      put(e, std::strlen(e));
      from = i + 1;
    }
  put(data + from, size - from);
}

void KRN_XML_WRITER::attribute(const char* name, const char* value, size_t size)
{
  put(' ');
  put(name, std::strlen(name));
  put("=\"", 2);
  escaped(value, size, true);
  put('"');
}

void KRN_XML_WRITER::attribute(const char* name, const std::string& value)
{
  attribute(name, value.data(), value.size());
}

void KRN_XML_WRITER::attribute(const char* name, long long value)
{
  // Large enough for the longest value, -9223372036854775808, which takes 20 characters.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  attribute(name, digits, static_cast<size_t>(result.ptr - digits));
}

void KRN_XML_WRITER::text(const char* value, size_t size)
{
  close_start_tag();
  m_wrote_text = true;
  escaped(value, size, false);
}

// Writes the bytes without escaping, so the caller must pass text already fit to stand in XML.
void KRN_XML_WRITER::verbatim_text(const char* value, size_t size)
{
  close_start_tag();
  m_wrote_text = true;
  put(value, size);
}

// The caller writes the text in place, with no copy and no escaping. The pointer is usable even
// after a failure, though the bytes are then not kept.
char* KRN_XML_WRITER::text_space(size_t size)
{
  close_start_tag();
  m_wrote_text = true;
  return room(size);
}
