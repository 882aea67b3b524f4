// Reader of value change dumps (VCD), the text format HDL simulators write.
//
// A dump is read in two steps: the header (everything up to
// $enddefinitions: scopes, variables, time scale) when the reader is
// opened, then the value changes, streamed to a handler in file order with
// bounded memory (a read buffer and one value of the widest variable).
// Tools that need only the scopes and variables stop after the first step.
//
// What the reader makes of a dump:
//  - One scope per path: a scope entered again under the same parent with
//    the same name (simulators write the top scope once per $dumpvars
//    argument) is the scope already read, and its further variables join it.
//  - A variable's name is every word between its identifier code and $end
//    but a last word that reads as a bit range ([7:0], [-1:-4], [3]); words
//    that are no range are part of the name, joined by one blank. A name
//    that ends in a bracket ("count[7:0]", one word) gives up that bracket
//    as its range only when it reads as a range of the variable's size; an
//    escaped identifier (beginning with a backslash, "\x[3]") never does.
//  - Variables of any width up to VCD_MAX_WIDTH bits. Variables that share
//    an identifier code are one signal; its value changes reach the handler
//    once, under the signal's index.
//  - Values reach the handler as exactly the signal's width of characters,
//    most significant bit first, each one of '0', '1', 'x', 'z'. A shorter
//    vector value is extended on the left as the format says: with '0' when
//    its first character is 0 or 1, else with its first character. Leading
//    zeros beyond the width are dropped. Upper-case X and Z read as x and z;
//    the nine-valued characters some simulators write read as their strong
//    form: U, W and '-' as x, L as 0, H as 1.
//  - Real, real-time, short-real and string variables are skipped: they
//    get no signal, their changes are passed over, and a note says so.
//  - $dumpvars, $dumpall, $dumpon and $dumpoff bracket value changes like
//    any others (with $dumpoff the simulator lists every variable as x; a
//    converter may list them after the section); the handler hears when
//    dumping goes off and on again. $comment text is passed over anywhere.
//  - A time never goes back; the same time twice is allowed.
//  - A UTF-8 byte-order mark before the first word is passed over.
//
// A dump that cannot be read gives an error with the line it was found on;
// the reader then stops. Nothing in a file makes it allocate more than its
// limits (below) allow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Limits of what the reader accepts.
constexpr int VCD_MAX_WIDTH = 1 << 20;               // bits of one variable
constexpr int VCD_MAX_NAME_LENGTH = 4096;            // a scope or variable name
constexpr int VCD_MAX_CODE_LENGTH = 256;             // an identifier code
constexpr int VCD_MAX_SCOPE_DEPTH = 1024;            // scopes inside scopes
constexpr int VCD_MAX_TEXT_LENGTH = 4096;            // $date, $version and $timescale text kept
constexpr int VCD_MAX_TOKEN_LENGTH = (1 << 20) + 8;  // any word between blanks
constexpr int VCD_MAX_DECLARATION_LENGTH = 16384;    // the words of one $scope or $var

// The number of scopes and of variables a header may hold; each costs the
// header some memory. A reader can be given lower figures, and a block size.
struct VCD_LIMITS
{
  int m_max_scopes = 1 << 20;
  int m_max_variables = 1 << 22;
  // The bytes read from a file at a time (at least 16): a buffer that fits
  // the processor's second-level cache beside what the reader looks up.
  int m_block_size = 1 << 18;
};

struct VCD_ERROR
{
  int m_line = 0;         // 1-based line of the input where reading failed; 0 when it did not
  std::string m_message;  // why, in words

  // "line 12: ..." (or the message alone without a line).
  std::string get_text() const;
};

// Something the reader passed over on purpose.
struct VCD_NOTE
{
  int m_line = 0;
  std::string m_text;
};

struct VCD_SCOPE
{
  std::string m_kind;  // module, task, function, begin, fork, or another word the dump uses
  std::string m_name;
  int m_parent = -1;  // index of the enclosing scope, -1 at the top
  int m_line = 0;
};

struct VCD_VARIABLE
{
  std::string m_type;  // wire, reg, integer, real, ... as the dump writes it
  int m_width = 0;     // the declared size in bits
  std::string m_code;  // identifier code
  std::string m_name;  // reference name without its bit range
  bool m_has_range = false;
  int m_msb = 0;  // the bit range [msb:lsb]; a single bit [n] has msb = lsb = n
  int m_lsb = 0;
  int m_scope = -1;   // index of the innermost enclosing scope, -1 outside any
  int m_signal = -1;  // index of its signal, -1 for a skipped variable
  int m_line = 0;
};

// What the value changes update: one per identifier code of a kept variable.
struct VCD_SIGNAL
{
  std::string m_code;
  int m_width = 0;
  int m_first_variable = 0;  // the first variable declared with the code
};

struct VCD_HEADER
{
  std::string m_date;
  std::string m_version;
  // The time unit is m_timescale_factor x 10^m_timescale_exponent seconds
  // (factor 1, 10 or 100). Without $timescale the unit is unknown and left
  // at 1 s.
  bool m_has_timescale = false;
  int m_timescale_factor = 1;
  int m_timescale_exponent = 0;

  std::vector<VCD_SCOPE> m_scopes;
  std::vector<VCD_VARIABLE> m_variables;
  std::vector<VCD_SIGNAL> m_signals;
  std::vector<VCD_NOTE> m_notes;

  // The names of the scope and its enclosing scopes, outermost first, joined
  // by separator; empty for -1.
  std::string get_scope_path(int scope, char separator) const;
  // The variable's scope path, separator and name (without its range).
  std::string get_full_name(int variable, char separator) const;
};

// Receives the value changes of a dump in file order.
class VCD_CHANGE_HANDLER
{
public:
  virtual ~VCD_CHANGE_HANDLER() = default;
  // A new time, never before the previous one. Returning false stops
  // reading here: read_changes answers VCD_READ_STOPPED, and a later call
  // goes on from this time (on_time is called with it again).
  virtual bool on_time(uint64_t time) = 0;
  // A signal takes a value: its width of characters, as described above.
  // The text is valid during the call only.
  virtual void on_value(int signal, const char* value) = 0;
  // Dumping was switched off ($dumpoff) or on again ($dumpon), before the
  // values listed with it.
  virtual void on_dump_enabled(bool enabled) {}

  // A handler that answers true takes values as words of bits: on_bits in
  // place of on_value.
  virtual bool takes_bits() const { return false; }
  // Such a handler may also give each one-bit signal a target of its own:
  // a number the reader hands to on_bit in place of calling on_bits for a
  // change of that signal. The table holds one entry per signal: a target
  // (0 or more), VCD_TARGET_NONE for a one-bit signal it has no use for,
  // VCD_TARGET_SIGNAL for on_bits as usual. The reader looks at the table
  // again when the version it gives changes. Null: no targets.
  virtual const std::vector<int>* bit_targets(uint64_t* version) const { return nullptr; }
  virtual void on_bit(int target, bool one) {}
  // A signal takes a value: bit i of ones[i / 64] is 1 where its character
  // i from the least significant end (the last one) reads 1, as above (H is
  // 1; 0, x, z and the others are 0). (width + 63) / 64 words, the bits past
  // the width 0; valid during the call only.
  virtual void on_bits(int signal, const uint64_t* ones) {}
};

constexpr int VCD_TARGET_SIGNAL = -1;
constexpr int VCD_TARGET_NONE = -2;

enum VCD_READ_RESULT
{
  VCD_READ_END = 0,      // every change was read
  VCD_READ_STOPPED = 1,  // the handler asked to stop
  VCD_READ_FAILED = 2    // the dump could not be read; see the error
};

class VCD_READER
{
public:
  VCD_READER();
  ~VCD_READER();
  VCD_READER(const VCD_READER&) = delete;
  VCD_READER& operator=(const VCD_READER&) = delete;

  // Limits for the next open.
  void set_limits(const VCD_LIMITS& limits) { m_limits = limits; }

  // Opens the file (path in UTF-8) and reads its header. False, with the
  // error filled, when the file cannot be opened or its header not read. A
  // path that is not a regular file is refused without waiting on it
  // ("cannot open <path>: is not a regular file", "... is a folder").
  bool open_file(const std::string& path, VCD_ERROR* error);
  // The same over bytes in memory, which must stay valid while the reader
  // reads them.
  bool open_memory(const char* data, std::size_t size, VCD_ERROR* error);

  const VCD_HEADER& get_header() const { return m_header; }

  // Streams the value changes after the header to the handler, from where
  // the last call stopped (VCD_READ_STOPPED) to the end of the dump.
  VCD_READ_RESULT read_changes(VCD_CHANGE_HANDLER* handler, VCD_ERROR* error);
  // The same for a handler of a type derived from VCD_CHANGE_HANDLER whose
  // on_time and on_bits (or on_value) are final: they are called directly.
  // Defined in vcd_reader_direct.h.
  template <class HANDLER>
  VCD_READ_RESULT read_changes_direct(HANDLER* handler, VCD_ERROR* error);

private:
  struct TOKEN
  {
    const char* m_text = nullptr;
    std::size_t m_length = 0;
    int m_line = 0;
    bool is(const char* word) const;
    std::string str() const { return std::string(m_text, m_length); }
  };

  enum STEP
  {
    STEP_ON,       // read on
    STEP_STOPPED,  // the handler stopped at a time
    STEP_END,      // the end of the dump
    STEP_FAILED    // see m_error
  };

  void reset();
  bool fill();
  template <class HANDLER>
  STEP fast_steps(HANDLER* handler);
  template <class HANDLER>
  const char* scalar_changes(HANDLER* handler, const char* p, const char* end, int* line_count);
  template <class HANDLER>
  const char* vector_change(HANDLER* handler, const char* p, const char* end, int* line_count);
  STEP slow_step(VCD_CHANGE_HANDLER* handler);
  void deliver(VCD_CHANGE_HANDLER* handler, int signal);
  bool value_to_chars(int signal, const char* text, std::size_t length);
  // find_signal for codes of one to three characters, by direct index.
  int code_signal(const char* code, std::size_t length) const
  {
    const unsigned a = static_cast<unsigned>(static_cast<unsigned char>(code[0])) - 33;
    if (a >= 94)
      return -1;
    if (length == 1)
      return m_short_codes[a];
    const unsigned b = static_cast<unsigned>(static_cast<unsigned char>(code[1])) - 33;
    if (b >= 94)
      return -1;
    if (length == 2)
      return m_short_codes[94 + a * 94 + b];
    const unsigned c = static_cast<unsigned>(static_cast<unsigned char>(code[2])) - 33;
    if (length != 3 || c >= 94 || m_code3.empty())
      return length > 3 ? find_signal(code, length) : -1;
    return m_code3[(a * 94 + b) * 94 + c];
  }
  bool next_token(TOKEN* token);
  bool fail(int line, const std::string& message);
  void skip_byte_order_mark();
  bool read_header();
  bool read_text_until_end(const char* keyword, std::string* text, bool* was_cut = nullptr);
  bool skip_until_end(const char* keyword);
  bool read_timescale(const TOKEN& at);
  bool read_words(const TOKEN& at, const char* keyword, std::vector<std::string>* words);
  bool read_scope(const TOKEN& at);
  bool read_variable(const TOKEN& at);
  bool finish_header(const TOKEN& at);
  int find_signal(const char* code, std::size_t length) const;
  void set_signal(const std::string& code, int signal);
  bool read_value(int signal, const char* text, std::size_t length, int line);

  VCD_LIMITS m_limits;
  VCD_HEADER m_header;
  VCD_ERROR m_error;

  // Input: either a file read in blocks into m_buffer, or memory.
  std::FILE* m_file = nullptr;
  std::vector<char> m_buffer;
  const char* m_begin = nullptr;  // the unread input
  const char* m_end = nullptr;
  bool m_at_eof = false;
  int m_line = 1;
  bool m_header_done = false;
  enum CHANGES_STATE
  {
    CHANGES_NOT_STARTED,
    CHANGES_READING,
    CHANGES_PAUSED,
    CHANGES_ENDED
  } m_changes_state = CHANGES_NOT_STARTED;
  bool m_in_section = false;
  bool m_have_time = false;
  uint64_t m_last_time = 0;
  std::string m_raw;

  std::vector<int> m_scope_stack;
  std::map<std::pair<int, std::string>, int> m_scope_index;  // scopes by parent and name
  // Signals by identifier code: codes of one and two characters by table,
  // of three by a table made for the first such code, longer ones by hash.
  std::vector<int> m_short_codes;
  std::vector<int> m_code3;
  std::unordered_map<std::string, int> m_long_codes;
  std::vector<char> m_value;      // the value handed to the handler
  std::vector<uint64_t> m_words;  // the same as bits
  std::vector<int> m_widths;      // of the signals
  // The one-bit signals by their codes: 256 by the character of a code of
  // one, then 94 x 94 by the two of a code of two; -1 for none. m_fast is the
  // same with the handler's targets in place of the signals when it gives
  // them (m_fast_targets).
  std::vector<int> m_scalars;
  std::vector<int> m_fast;
  bool m_fast_targets = false;
  const std::vector<int>* m_targets = nullptr;
  uint64_t m_targets_version = 0;
  static constexpr int TARGET_NONE = VCD_TARGET_NONE;
  void set_fast_codes(const VCD_CHANGE_HANDLER* handler);
  bool m_bits_handler = false;  // the handler takes bits
};

// Reads only the header of a dump file.
bool vcd_read_header(const std::string& path, VCD_HEADER* header, VCD_ERROR* error);
