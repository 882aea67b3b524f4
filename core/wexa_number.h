// Bus values and their texts. A WEXA_NUMBER is the value of one bus at one
// sample of acquired data (read from bit rows), or a value the user typed
// (held as text). It converts bits to the text of every bus display format and
// such texts back to binary digit strings. WEXA_DOUBLE is the exact fraction
// the view keeps its zoom in.
//
// Every text result is written into one process-wide result buffer and
// returned as a pointer into it: conversions allocate nothing, and a caller
// copies a result before it makes the next conversion. The buffer holds the
// longest result any conversion can give, so no result is ever cut short.
// Not re-entrant; every caller runs on the GUI thread.
#pragma once

#include <cstdint>

class QString;
class WEXA_TX_MANAGER;

// The widest bus value in bits.
constexpr int MAX_BUS_WIDTH = 2048;

// Size of the result buffer: the longest result is the binary text of a
// typed ASCII value of MAX_BUS_WIDTH characters (8 digits each), plus NUL.
constexpr int WEXA_NUMBER_RESULT_SIZE = 8 * MAX_BUS_WIDTH + 1;

class WEXA_NUMBER
{
public:
  // A value read from bit rows: rows[p] holds one byte per sample (non-zero
  // is 1) for bit position p; the value is the one at sample `column`
  // (negative reads as 0). The rows are not owned. A width above
  // MAX_BUS_WIDTH is an internal error.
  WEXA_NUMBER(const unsigned char* const* rows, int width, int column);
  // A value held as text, one character per bit position; the caller keeps
  // the string alive while the value is used. A text longer than
  // MAX_BUS_WIDTH is an internal error: editors keep typed values shorter.
  explicit WEXA_NUMBER(const QString* text);
  virtual ~WEXA_NUMBER();

  int get_width() const { return m_width; }
  int get_column() const { return m_column; }
  const QString* get_text() const { return m_text; }
  // Bit order: false (the default) makes position 0 the most significant bit.
  bool is_lsb_to_msb() const { return m_lsb_to_msb; }
  void set_lsb_to_msb(bool lsb_to_msb) { m_lsb_to_msb = lsb_to_msb; }

  // ------------------------------------------------------------ bits to text
  // Each returns the text in the result buffer, most significant digit first.

  // The `width` least significant bits ('0'/'1'; a text value's characters as
  // they stand). A negative width means the value's width; a wider one pads a
  // bit-row value with leading 'X' (never beyond MAX_BUS_WIDTH characters).
  // with_suffix appends 'b'.
  const char* to_binary_string(bool with_suffix, int width = -1) const;
  const char* to_unsigned_decimal_string() const;
  // Sign bit and magnitude; a set sign bit without magnitude gives "-0".
  const char* to_sign_magnitude_string() const;
  const char* to_twos_complement_string() const;
  // One digit per four bits from the least significant end, '0'-'9' and
  // 'A'-'F'; a text value whose character at a digit's least significant
  // position is 'X' gives the digit 'X'. with_suffix appends 'h'.
  const char* to_hexadecimal_string(bool with_suffix) const;
  // As hexadecimal with three bits per digit; the suffix is 'o'.
  const char* to_octal_string(bool with_suffix) const;
  // One character per eight bits; values outside 32..126 show as a space.
  const char* to_ascii_string(bool quoted) const;
  // The value dialog's entry point: stores lsb_to_msb, then writes the text
  // of the display type (width has no effect). The mnemonic types 0 and 12
  // give hexadecimal when that shows the value exactly, binary otherwise (a
  // typed value holding edge letters, or 'X' that does not fill whole digits).
  const char* to_string(int display_type, int width, bool lsb_to_msb);

  // The decimal digits of an unsigned value of `count` (at most
  // MAX_BUS_WIDTH / 64) 64-bit words, least significant word first, written
  // from `out` without a NUL; returns the end of the digits.
  static char* write_unsigned_decimal(const uint64_t* words, int count, char* out);

  // Bits read with position 0 as the most significant bit, whatever the bit
  // order says, in 32 bits (a wider value keeps its last 32 positions).
  int to_unsigned_int() const;
  // The two's complement reading of to_unsigned_int for 1 to 32 bits.
  int to_signed_int() const;

  // Whether two samples of the same bit rows carry the same value. Values of
  // different widths or rows, or without rows, are internal errors.
  bool operator==(const WEXA_NUMBER& other) const;

  // ------------------------------------------------------------ a node's value (wexa_number_display.cpp)
  // The value as the node table shows it for a group row of the current
  // instance, in the row's bit order and display type (numeric types in
  // binary when use_display_type is false). A mnemonic group shows the
  // symbol of the value (the plug-in trigger symbol of `level` first, unless
  // level is -1) and hexadecimal, or binary, when it has none. *start, when
  // given, points at the text to show: past hidden leading zeros of binary,
  // hexadecimal and octal texts unless the user shows them. *valid, when
  // given, receives the characters an editor of the row's type accepts.
  // True exactly when the text is a symbol.
  bool get_display_string(WEXA_TX_MANAGER* manager, int row, char** start, bool use_display_type, bool with_suffix,
                          QString* valid, int level);
  // Hexadecimal with its suffix, in the row's bit order.
  const char* to_hexadecimal_string(WEXA_TX_MANAGER* manager, int row);
  // Turns the typed text into one condition per member row of the group at
  // the level (or storage-qualifier pattern): 0/L low, 1/H high, R rising,
  // F falling, E either edge, X don't care. True when a condition was set.
  bool apply_trigger_value(WEXA_TX_MANAGER* manager, int row, int level, int instance);

  // ------------------------------------------------------------ text to binary
  // Each reads the text (internal error without one) and returns a string of
  // '0', '1' and, where stated, 'X' in the result buffer.

  // Decimal digits by repeated halving; a leading '-' reads as '0', other
  // characters than digits are skipped. "0" for zero, "" for an empty text.
  const char* unsigned_decimal_to_binary() const;
  // A negative value gives its sign bit and magnitude in `width` characters;
  // a magnitude too wide for them keeps its least significant bits.
  const char* sign_magnitude_to_binary(int width) const;
  // A negative value gives its `width`-bit two's complement, modulo 2^width.
  const char* twos_complement_to_binary(int width) const;
  // Four digits per hexadecimal digit, "XXXX" for 'X' and 'x'; other
  // characters are skipped.
  const char* hexadecimal_to_binary() const;
  // Three digits per octal digit, "XXX" for 'X' and 'x'; others are skipped.
  const char* octal_to_binary() const;
  // Eight digits per character from 32 to 126; others are skipped.
  const char* ascii_to_binary() const;
  // The general entry point: stores lsb_to_msb, converts the text written in
  // the display type (1 binary as it stands, 2 two's complement, 3 sign and
  // magnitude, 4 unsigned decimal, 5 hexadecimal, 6 octal, 7 ASCII; other
  // types convert nothing), keeps the last `width` characters, pads with
  // '0' on the left to `width` and reverses for least significant bit first.
  // The result always has exactly `width` characters (0 for a negative
  // width; above MAX_BUS_WIDTH is an internal error).
  const char* text_to_binary_string(int display_type, int width, bool lsb_to_msb);
  // The number of binary digits the text stands for in the display type (1,
  // 2 to 7 as above): 0 for an empty text; binary, hexadecimal and octal
  // without their leading zeros; decimal as its binary value (1 for zero);
  // ASCII 8 per character; one more for a leading '-' in the two signed
  // types. A value entered for a bus fits it while this is at most its
  // width.
  int get_binary_length(int display_type) const;

private:
  // The shared result buffer.
  static char* result_buffer();
  bool get_bit(int position) const;
  // The character at a position of the text; 0 past its end.
  char16_t get_char(int position) const;
  int position_of(int significance) const { return m_lsb_to_msb ? significance : m_width - 1 - significance; }
  // The value as little-endian 64-bit words; returns how many are used.
  // has_x, when given, tells whether a text value holds 'X'.
  int gather(uint64_t* words, bool* has_x = nullptr) const;
  const char* to_power_of_two_string(int group_bits, bool with_suffix, char suffix) const;
  bool is_exact_in_hexadecimal() const;
  // The first MAX_BUS_WIDTH characters of the text are parsed.
  int get_parse_length() const;

  int m_width;
  int m_column;
  const unsigned char* const* m_data;
  const QString* m_text;
  bool m_lsb_to_msb;
};

// An exact fraction.
class WEXA_DOUBLE
{
public:
  WEXA_DOUBLE(int numerator = 0, int denominator = 1) : m_numerator(numerator), m_denominator(denominator) {}
  virtual ~WEXA_DOUBLE() = default;
  WEXA_DOUBLE(const WEXA_DOUBLE&) = default;
  WEXA_DOUBLE& operator=(const WEXA_DOUBLE&) = default;

  // The fraction as a double; 0.0 for a denominator of 0 (a damaged stored
  // value, which the view then repairs like a zoom level of 0).
  double get_value() const { return m_denominator == 0 ? 0.0 : static_cast<double>(m_numerator) / m_denominator; }

  int m_numerator;
  int m_denominator;
};
