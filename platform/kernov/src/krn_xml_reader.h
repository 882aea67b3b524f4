// A strict XML 1.0 pull reader over UTF-8 bytes held in memory, for the
// setup file. It reads in place: names, attribute values and text are views
// into the bytes, decoded into a buffer of the reader's only where they hold
// references or line ends to normalise. It refuses what is not well formed
// (mismatched or unclosed tags, content after the root, repeated attributes),
// bytes that are not UTF-8 or not XML characters, document type declarations
// and undeclared entities, and more attributes on one element than its bound.
// Work is linear in the input; memory beyond the input is the open-element
// stack and one decoded value.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class KRN_XML_READER
{
public:
  enum KRN_XML_TOKEN
  {
    KRN_XML_START,  // name() and attributes()
    KRN_XML_END,    // name()
    KRN_XML_TEXT,   // text(): character data inside the root element (a CDATA section is text too)
    KRN_XML_END_DOCUMENT,
    KRN_XML_ERROR,  // error()
    KRN_XML_SKIP    // inside the reader only: markup that yields no token
  };
  struct ATTRIBUTE
  {
    std::string_view name, value;
  };

  KRN_XML_READER(const char* data, size_t size, int max_attributes);

  KRN_XML_TOKEN next();
  std::string_view name() const { return m_name; }
  // Valid until the next call of next().
  const std::vector<ATTRIBUTE>& attributes() const { return m_attributes; }
  std::string_view text() const { return m_text; }
  // The encoding the XML declaration names; empty without one.
  std::string_view encoding() const { return m_encoding; }
  const std::string& error() const { return m_error; }
  // Whether a view lies in the input (and so stays valid as long as the input).
  bool is_in_input(std::string_view view) const
  {
    return view.data() >= m_data && view.data() + view.size() <= m_data + m_size;
  }
  // Line (1-based) of the start of the last token, or of the error.
  int line() const;
  // Called as reading passes on through the input, with the offset before
  // which it reads nothing more (except what views already handed out look
  // at): the owner of the input may give that part's memory back. Every
  // RELEASE_STEP bytes as the tokens go by.
  static constexpr size_t RELEASE_STEP = 4u << 20;
  void set_release(std::function<void(size_t)> release) { m_release = std::move(release); }
  // Where the input's first NUL byte is (found when the character check
  // fails), npos when it has none.
  size_t first_nul() const { return m_first_nul; }
  // Checks the characters of the input that reading has not reached; false
  // (the error then that of the first character at fault) when one fails.
  bool check_rest() { return check_to(m_size); }

private:
  KRN_XML_TOKEN fail(const std::string& message, size_t at);
  KRN_XML_TOKEN fail(const std::string& message) { return fail(message, m_pos); }
  bool check_to(size_t to);
  bool read_name(std::string_view* out);
  void skip_space();
  KRN_XML_TOKEN start_tag();
  KRN_XML_TOKEN end_tag();
  KRN_XML_TOKEN markup();  // <!-- -->, <? ?>, <![CDATA[ ]]>, <!DOCTYPE
  KRN_XML_TOKEN declaration(size_t end);
  KRN_XML_TOKEN character_data();
  bool decode(std::string_view raw, bool attribute, std::string* out, size_t at);
  bool check_attribute_names();

  const char* m_data;
  size_t m_size;
  size_t m_start = 0;  // past a byte order mark
  size_t m_pos = 0;
  size_t m_token = 0;  // where the last token started
  int m_max_attributes;
  size_t m_checked_to = 0;       // the characters before passed the check
  bool m_char_failed = false;    // a character failed it
  bool m_has_ampersand = false;  // what the check saw: whether any text may need decoding
  bool m_has_carriage_return = false;
  bool m_pending_end = false;  // an empty element's end comes next
  bool m_root_done = false;
  bool m_failed = false;
  std::vector<std::string_view> m_open;
  std::string_view m_name, m_text, m_encoding;
  std::vector<ATTRIBUTE> m_attributes;
  std::vector<std::string> m_decoded;  // decoded attribute values, one slot per attribute
  std::string m_text_buffer;
  std::string m_error;
  mutable size_t m_line_offset = 0;  // line() counts on from here
  mutable int m_line_at_offset = 1;
  std::function<void(size_t)> m_release;
  size_t m_next_release = RELEASE_STEP;
  size_t m_first_nul = std::string_view::npos;
  void find_first_nul(size_t from);
};
