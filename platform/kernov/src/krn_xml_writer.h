// XML output for the setup file: UTF-8 bytes built in one buffer, optionally
// passed on to a device in large chunks. Indented output puts each element on
// a line of its own, one space per level; element text stays on the line of
// its element. Attribute values escape < > & " and tab, line feed and
// carriage return; text escapes < > & ". The caller gives only text that XML
// can carry (see krn_setup_text.h).
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QIODevice;

class KRN_XML_WRITER
{
public:
  // A little below what a QByteArray holds: the most the writer collects.
  static constexpr size_t MAX_BUFFER = 0x7fff0000;

  // Output collects in the writer (take_bytes), or goes to device in chunks when one is given.
  // Any piece goes through whatever its size: one that does not fit what is left of the buffer
  // follows what is gathered, and a large one goes to the device straight. Without a device the
  // output may reach max_buffer bytes (tests ask for less).
  KRN_XML_WRITER(bool indent, QIODevice* device = nullptr, size_t max_buffer = MAX_BUFFER);

  // Room for about this many bytes, asked for once before writing.
  void reserve(size_t bytes);

  void start_document();  // the XML declaration
  void end_document();    // closes what is open and ends the last line
  void start(const char* name);
  void end();
  void attribute(const char* name, const std::string& value);
  void attribute(const char* name, const char* value, size_t size);
  void attribute(const char* name, long long value);
  void text(const char* value, size_t size);
  // Space for size bytes of element text that needs no escaping (base64, numbers); the caller
  // fills all of them before the next call. Meant for pieces made in chunks of a few hundred
  // KiB: one past max_buffer is filled but lost, and the output fails.
  char* text_space(size_t size);
  // Element text that needs no escaping, of any size.
  void verbatim_text(const char* value, size_t size);

  // Output past limit bytes is refused: nothing more reaches the device, and flush() and
  // take_bytes() fail.
  void set_limit(unsigned long long limit) { m_limit = limit; }
  bool is_over_limit() const { return m_over_limit; }
  // errno of the write the device refused; 0 when none.
  int get_error_number() const { return m_error_number; }
  // Passes what is buffered on to the device; false once the device refused a write, the
  // output outgrew what one byte array holds or passed the limit.
  bool flush();
  // The bytes written (without a device); empty after such a failure.
  QByteArray take_bytes();

private:
  void close_start_tag();
  void new_line(size_t depth);
  bool count(size_t size);
  char* room(size_t size);
  void put(const char* data, size_t size);
  void write(const char* data, size_t size);
  void put(char c) { *room(1) = c; }
  void escaped(const char* data, size_t size, bool in_attribute);
  void maybe_flush();

  bool m_indent;
  QIODevice* m_device;
  size_t m_max_buffer;
  QByteArray m_buffer;
  std::vector<char> m_spill;  // a piece that fits no buffer, filled and dropped
  size_t m_used = 0;
  bool m_ok = true;
  bool m_over_limit = false;
  int m_error_number = 0;
  unsigned long long m_limit = ~0ULL;
  unsigned long long m_flushed = 0;  // bytes given to the device
  std::vector<const char*> m_open;   // names of the open elements
  bool m_in_start_tag = false;       // "<name attr..." written, ">" not yet
  bool m_wrote_text = false;         // text since the last tag
  bool m_last_was_start = false;     // the last tag written was a start tag
};
