// Bus values: bits to the text of every display format and texts back to
// bits, over widths 1 to 2048, both bit orders, bit rows and typed text.
#include "core/wexa_number.h"

#include <wexa_test_support.h>

#include <QString>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

// A value held in bit rows: row p is a run of samples; the value under test
// sits in column 1, columns 0 and 2 hold its inverse so that a conversion
// reading the wrong column is seen.
class ROW_VALUE
{
public:
  // Turns position text into three-column rows: a '1' gives the bytes 0, 0x80, 0 and a '0' gives
  // 7, 0, 1. m_storage has its full size from the start and a row's pointer is taken after its
  // bytes are assigned, because assigning or growing later could move the bytes that m_rows points
  // at.
  explicit ROW_VALUE(const std::string& positions) : m_storage(positions.size())
  {
    for (std::size_t p = 0; p < positions.size(); ++p)
    {
      const unsigned char bit = positions[p] == '1' ? 1 : 0;
      // Any non-zero byte reads as 1.
      m_storage[p] = {static_cast<unsigned char>(bit ? 0 : 7), static_cast<unsigned char>(bit ? 0x80 : 0),
                      static_cast<unsigned char>(bit ? 0 : 1)};
      m_rows.push_back(m_storage[p].data());
    }
  }
  // The number works on the row pointers kept here, so this object must outlive it.
  WEXA_NUMBER make(int column = 1) const { return WEXA_NUMBER(m_rows.data(), static_cast<int>(m_rows.size()), column); }
  const unsigned char* const* rows() const { return m_rows.data(); }

private:
  std::vector<std::vector<unsigned char>> m_storage;
  std::vector<const unsigned char*> m_rows;
};

// Converts between a value written most significant first and its stored positions when position 0
// is the least significant. The same call works both ways.
std::string reversed(std::string text)
{
  std::reverse(text.begin(), text.end());
  return text;
}

// Reference forms of a binary text (most significant first), written the
// plain way: Horner's rule on decimal digits, and digit groups counted from
// the least significant end.
std::string reference_decimal(const std::string& bits)
{
  // The single 0 makes an all-zero value come out as "0". For "101" the digits go 0, 1, 2, 5: each
  // bit doubles the number so far and adds itself.
  std::vector<int> digits{0};  // least significant first
  for (char bit : bits)
  {
    int carry = bit == '1' ? 1 : 0;
    for (int& d : digits)
    {
      // At most 9 * 2 + 1 = 19, so the carry is 0 or 1 and one new digit per bit is enough.
      const int v = d * 2 + carry;
      d = v % 10;
      carry = v / 10;
    }
    if (carry != 0)
      digits.push_back(carry);
  }
  while (digits.size() > 1 && digits.back() == 0)
    digits.pop_back();
  std::string text;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it)
    text += static_cast<char>('0' + *it);
  return text;
}

// Zeros are added at the most significant end until the length is a multiple of the group, and an
// empty value still gets one whole group. With groups of 4, "101000001" becomes 0001 0100 0001 and
// gives "141".
std::string reference_groups(const std::string& bits, int group)
{
  std::string padded = bits;
  while (padded.size() % group != 0 || padded.empty())
    padded.insert(padded.begin(), '0');
  std::string text;
  for (std::size_t i = 0; i < padded.size(); i += group)
  {
    int value = 0;
    for (int j = 0; j < group; ++j)
      value = value * 2 + (padded[i + j] == '1');
    // A group of 8 is a character. Codes outside 32 to 126 show as a space, so DEL (127) does too.
    if (group == 8)
      text += value >= 32 && value <= 126 ? static_cast<char>(value) : ' ';
    else
      text += "0123456789ABCDEF"[value];
  }
  return text;
}

// Random bits of a width, most significant first.
std::string random_bits(std::mt19937& random, int width)
{
  // One draw is used per bit, so changing the number or order of calls changes every value that
  // follows from the same seed.
  std::string bits(static_cast<std::size_t>(width), '0');
  for (char& bit : bits)
    bit = (random() & 1) != 0 ? '1' : '0';
  return bits;
}

// 2^2048 - 1, 2^2047 and 2^2047 - 1.
const char* const ALL_ONES_2048 =
    "3231700607131100730071487668866995196044410266971548403213034542752465513886789089319720141152291346"
    "3688717960921898019494119559150490921095088152386448283120630877367300996091750197750389652106796057"
    "6383840675682767922186426197561618380943384761704705816458520363050428875758915410658086075523991239"
    "3038552191433338966834242068497478656456949485617603532632205807780565933102619270846031415025859286"
    "4177116725943603718461857357598351152301645904403697613233287231227125684710820209725157101726931323"
    "4696785425806566979350459972683529986382155251663894373355436021354332296046453184786049521481935558"
    "53611059596230655";
// The magnitude of the most negative 2048-bit two's complement value. One less, below, is the
// largest magnitude that 2048 bits hold beside a sign bit.
const char* const POW_2047 =
    "1615850303565550365035743834433497598022205133485774201606517271376232756943394544659860070576145673"
    "1844358980460949009747059779575245460547544076193224141560315438683650498045875098875194826053398028"
    "8191920337841383961093213098780809190471692380852352908229260181525214437879457705329043037761995619"
    "6519276095716669483417121034248739328228474742808801766316102903890282966551309635423015707512929643"
    "2088558362971801859230928678799175576150822952201848806616643615613562842355410104862578550863465661"
    "7348392712903283489675229986341764993191077625831947186677718010677166148023226592393024760740967779"
    "26805529798115328";
const char* const POW_2047_MINUS_1 =
    "1615850303565550365035743834433497598022205133485774201606517271376232756943394544659860070576145673"
    "1844358980460949009747059779575245460547544076193224141560315438683650498045875098875194826053398028"
    "8191920337841383961093213098780809190471692380852352908229260181525214437879457705329043037761995619"
    "6519276095716669483417121034248739328228474742808801766316102903890282966551309635423015707512929643"
    "2088558362971801859230928678799175576150822952201848806616643615613562842355410104862578550863465661"
    "7348392712903283489675229986341764993191077625831947186677718010677166148023226592393024760740967779"
    "26805529798115327";

}  // namespace

// ---------------------------------------------------------------- bits to text

struct FORMAT_ROW
{
  const char* m_name;
  std::string m_positions;  // bit positions 0, 1, ... as stored
  // True when position 0 is the least significant. "1010" then means 0101, which is 5, not 10.
  bool m_lsb_to_msb;
  std::string m_binary;
  std::string m_unsigned;
  // The top bit is the sign and the rest the magnitude, so "1010" is -2. A set sign over a zero
  // magnitude stays visible as "-0".
  std::string m_sign_magnitude;
  // The top bit counts negative: "1010" is 10 - 16 = -6, and a lone "1" is -1.
  std::string m_twos_complement;
  // Digits are grouped from the least significant end and a short top group is filled with zeros,
  // so five ones give "1F", and nine bits give two ASCII characters.
  std::string m_hexadecimal;
  std::string m_octal;
  std::string m_ascii;
};

// Every format of a table of values, read from bit rows and from text alike.
TEST(WEXA_NUMBER_TEST, bits_give_the_text_of_every_format)
{
  const std::string ones_2048(2048, '1');
  const std::string sign_2048 = "1" + std::string(2047, '0');
  // 2048 is 3 * 682 + 2, so the top octal digit covers two bits: 3 when both are set, 2 when just
  // the sign is.
  const std::string octal_ones_2048 = "3" + std::string(682, '7');
  const FORMAT_ROW rows[] = {
      {"1010", "1010", false, "1010", "10", "-2", "-6", "A", "12", " "},
      {"1010 least significant first", "1010", true, "0101", "5", "5", "5", "5", "05", " "},
      {"five ones", "11111", false, "11111", "31", "-15", "-1", "1F", "37", " "},
      {"one set bit", "1", false, "1", "1", "-0", "-1", "1", "1", " "},
      {"one clear bit", "0", false, "0", "0", "0", "0", "0", "0", " "},
      {"sign bit only, 8 bits", "10000000", false, "10000000", "128", "-0", "-128", "80", "200", " "},
      {"'A'", "01000001", false, "01000001", "65", "65", "65", "41", "101", "A"},
      {"'~' and DEL", "0111111001111111", false, "0111111001111111", "32383", "32383", "32383", "7E7F", "077177", "~ "},
      {"nine bits, 'A' below a lone bit", "101000001", false, "101000001", "321", "-65", "-191", "141", "501", " A"},
      {"32 ones", std::string(32, '1'), false, std::string(32, '1'), "4294967295", "-2147483647", "-1", "FFFFFFFF",
       "37777777777", "    "},
      {"64 bits, top and bottom set", "1" + std::string(62, '0') + "1", false, "1" + std::string(62, '0') + "1",
       "9223372036854775809", "-1", "-9223372036854775807", "8000000000000001", "1000000000000000000001", "        "},
      {"65 bits, bit 64 set", "1" + std::string(64, '0'), false, "1" + std::string(64, '0'), "18446744073709551616",
       "-0", "-18446744073709551616", "10000000000000000", "2000000000000000000000", std::string(9, ' ')},
      {"2048 ones", ones_2048, false, ones_2048, ALL_ONES_2048, std::string("-") + POW_2047_MINUS_1, "-1",
       std::string(512, 'F'), octal_ones_2048, std::string(256, ' ')},
      {"2048 bits, sign only", sign_2048, false, sign_2048, POW_2047, "-0", std::string("-") + POW_2047,
       "8" + std::string(511, '0'), "2" + std::string(682, '0'), std::string(256, ' ')},
      {"2048 bits, sign only, least significant first", reversed(sign_2048), true, sign_2048, POW_2047, "-0",
       std::string("-") + POW_2047, "8" + std::string(511, '0'), "2" + std::string(682, '0'), std::string(256, ' ')},
  };
  for (const FORMAT_ROW& row : rows)
  {
    const ROW_VALUE bits(row.m_positions);
    const QString text = QString::fromStdString(row.m_positions);
    // Both sources must give the same text, so one row of the table checks the two constructors
    // against each other.
    for (int from_text = 0; from_text < 2; ++from_text)
    {
      SCOPED_TRACE(std::string(row.m_name) + (from_text ? " (text)" : " (rows)"));
      WEXA_NUMBER number = from_text ? WEXA_NUMBER(&text) : bits.make();
      number.set_lsb_to_msb(row.m_lsb_to_msb);
      // A conversion returns a pointer into a result buffer that later conversions overwrite, so
      // each result is compared before the next call.
      EXPECT_EQ(row.m_binary, number.to_binary_string(false));
      EXPECT_EQ(row.m_unsigned, number.to_unsigned_decimal_string());
      EXPECT_EQ(row.m_sign_magnitude, number.to_sign_magnitude_string());
      EXPECT_EQ(row.m_twos_complement, number.to_twos_complement_string());
      EXPECT_EQ(row.m_hexadecimal, number.to_hexadecimal_string(false));
      EXPECT_EQ(row.m_octal, number.to_octal_string(false));
      EXPECT_EQ(row.m_ascii, number.to_ascii_string(false));
      // The suffix is added after the digits are formed: h, o and b follow the text, and ASCII is
      // put in quotes. The decimal forms take none.
      EXPECT_EQ(row.m_hexadecimal + "h", number.to_hexadecimal_string(true));
      EXPECT_EQ(row.m_octal + "o", number.to_octal_string(true));
      EXPECT_EQ("\"" + row.m_ascii + "\"", number.to_ascii_string(true));
      EXPECT_EQ(row.m_binary + "b", number.to_binary_string(true));
    }
  }
}

TEST(WEXA_NUMBER_TEST, binary_text_of_a_chosen_width)
{
  const ROW_VALUE bits("1010");
  const QString text("1010");
  // Read least significant first this is 1011, whose low three digits are 011.
  const QString lsb_text("1101");
  struct ROW
  {
    const char* m_name;
    const WEXA_NUMBER m_number;
    bool m_lsb_to_msb;
    bool m_with_suffix;
    int m_width;
    const char* m_expected;
  };
  // For bit rows the width is exact: 8 pads "1010" with X, 2 keeps the low "10", 0 leaves just the
  // suffix, and a negative width means the number's own. Typed text can be cut but is not padded.
  const ROW rows[] = {
      {"rows padded with X", bits.make(), false, false, 8, "XXXX1010"},
      {"rows cut to the least significant bits", bits.make(), false, true, 2, "10b"},
      {"rows, negative width", bits.make(), false, false, -1, "1010"},
      {"rows, width 0", bits.make(), false, true, 0, "b"},
      {"text never padded", WEXA_NUMBER(&text), false, false, 8, "1010"},
      {"text cut: its last characters", WEXA_NUMBER(&text), false, false, 3, "010"},
      {"text cut, least significant first: its first characters reversed", WEXA_NUMBER(&lsb_text), true, false, 3,
       "011"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    // The table's number is const, and setting the bit order changes the object, so a copy is
    // used.
    WEXA_NUMBER number = row.m_number;
    number.set_lsb_to_msb(row.m_lsb_to_msb);
    EXPECT_STREQ(row.m_expected, number.to_binary_string(row.m_with_suffix, row.m_width));
  }
}

// The widest value with its suffix, and a pad width past the widest bus,
// stay within the result buffer (checked under AddressSanitizer too).
TEST(WEXA_NUMBER_TEST, widest_binary_text_is_whole)
{
  const ROW_VALUE wide(std::string(2048, '1'));
  const WEXA_NUMBER number = wide.make();
  EXPECT_EQ(std::string(2048, '1') + "b", number.to_binary_string(true, 2048));
  // The pad width is capped at 2048, so the suffix still follows the last digit directly.
  EXPECT_EQ(std::string(2048, '1') + "b", number.to_binary_string(true, 5000));
  const ROW_VALUE narrow("01");
  // Two real digits leave 2046 places for X under the same cap, though 9999 was asked for.
  EXPECT_EQ(std::string(2046, 'X') + "01b", narrow.make().to_binary_string(true, 9999));
}

TEST(WEXA_NUMBER_TEST, text_characters_in_the_bit_forms)
{
  struct ROW
  {
    const char* m_text;
    bool m_lsb_to_msb;
    const char* m_binary;
    const char* m_hexadecimal;
    const char* m_octal;
    const char* m_unsigned;
  };
  // A digit is X when its lowest position is 'X'; an X higher up reads as 0. In "010X" the octal
  // groups are 0 and 10X, hence "0X". The decimal form has no X and reads it as 0, giving 4.
  const ROW rows[] = {
      // Only the least significant position of a digit is tested for 'X'.
      {"0X01", false, "0X01", "1", "01", "1"},
      {"010X", false, "010X", "X", "0X", "4"},
      {"X010", true, "010X", "X", "0X", "4"},
      {"XXXXXXXX", false, "XXXXXXXX", "XX", "XXX", "0"},
      // Lower-case 'x' and other characters read as 0 and stay as typed.
      {"x1L1", false, "x1L1", "5", "05", "5"},
      {"1\t1\xc3\xa9", false, "1?1?", "A", "12", "10"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    // Decoded as UTF-8, the last two bytes form one character. It is outside the printable range
    // like the tab, so each shows as a single '?' and the text keeps its four positions.
    const QString text = QString::fromUtf8(row.m_text);
    WEXA_NUMBER number(&text);
    number.set_lsb_to_msb(row.m_lsb_to_msb);
    EXPECT_STREQ(row.m_binary, number.to_binary_string(false));
    EXPECT_STREQ(row.m_hexadecimal, number.to_hexadecimal_string(false));
    EXPECT_STREQ(row.m_octal, number.to_octal_string(false));
    EXPECT_STREQ(row.m_unsigned, number.to_unsigned_decimal_string());
  }
}

TEST(WEXA_NUMBER_TEST, to_string_by_display_type)
{
  const QString text("1010");
  const ROW_VALUE bits("1010");
  struct ROW
  {
    int m_display_type;
    bool m_lsb_to_msb;
    const char* m_expected;
  };
  // Types 1 to 7 are binary, two's complement, sign and magnitude, unsigned, hexadecimal, octal
  // and ASCII. Types 8, 11 and 13 give the hexadecimal text, and so do 0 and 12 for this value.
  const ROW rows[] = {
      {1, false, "1010"}, {2, false, "-6"}, {3, false, "-2"}, {4, false, "10"}, {5, false, "A"},   {6, false, "12"},
      {7, false, " "},    {8, false, "A"},  {11, false, "A"}, {13, false, "A"}, {1, true, "0101"}, {4, true, "5"},
      {5, true, "5"},     {6, true, "05"},  {0, false, "A"},  {12, true, "5"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(testing::Message() << "type " << row.m_display_type << (row.m_lsb_to_msb ? " lsb first" : ""));
    WEXA_NUMBER from_text(&text);
    // Typed text is not padded, so the width of 99 has no effect. The rows below would be filled
    // with X, and therefore get their real width, 4.
    EXPECT_STREQ(row.m_expected, from_text.to_string(row.m_display_type, 99, row.m_lsb_to_msb));
    // The bit order passed to to_string is stored in the number and stays in force for later
    // conversions.
    EXPECT_EQ(row.m_lsb_to_msb, from_text.is_lsb_to_msb());
    WEXA_NUMBER from_rows = bits.make();
    EXPECT_STREQ(row.m_expected, from_rows.to_string(row.m_display_type, 4, row.m_lsb_to_msb));
  }
}

// The mnemonic types show a typed value in hexadecimal when that is exact,
// and in binary when it holds edge letters or 'X' that fills no whole digit,
// whatever the previous conversion left in the result buffer.
TEST(WEXA_NUMBER_TEST, mnemonic_types_choose_hexadecimal_only_when_exact)
{
  struct ROW
  {
    const char* m_text;
    bool m_lsb_to_msb;
    const char* m_expected;
  };
  // "XXXX0001" splits into a digit of four X and a 1, so "X1" loses nothing. "XX01" would become
  // "1" and hide its X, so it stays binary. "0001XXXX" read least significant first is XXXX1000,
  // hence "X8". A short top group counts as whole when all its positions are X, as in "XXXXX".
  const ROW rows[] = {
      {"00010101", false, "15"}, {"XXXX0001", false, "X1"}, {"0001XXXX", true, "X8"},
      {"XX01", false, "XX01"},   {"0R01", false, "0R01"},   {"x001", false, "x001"},
      {"XXXXX", false, "XX"},    {"1XXXX", false, "1X"},    {"", false, "0"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    for (int type : {0, 12})
    {
      // Edge letters are left in the result buffer on purpose. A choice based on that old text
      // would turn "00010101" into binary.
      const QString previous("LLLL");
      WEXA_NUMBER(&previous).to_binary_string(false);
      const QString text(row.m_text);
      WEXA_NUMBER number(&text);
      // The width of 0 does not cut the text: the binary answers come out whole.
      EXPECT_STREQ(row.m_expected, number.to_string(type, 0, row.m_lsb_to_msb));
    }
  }
}

TEST(WEXA_NUMBER_TEST, integer_readings)
{
  struct ROW
  {
    const char* m_name;
    std::string m_positions;
    int m_unsigned;
    int m_signed;
  };
  // The signed reading extends the sign from the value's own width: 31 ones are 0x7FFFFFFF
  // unsigned but -1 signed. Above 32 bits just the last 32 positions count, so in the 33-bit row
  // the leading 0 is dropped and both readings are -1.
  const ROW rows[] = {
      {"1010", "1010", 10, -6},
      {"0111", "0111", 7, 7},
      {"one set bit", "1", 1, -1},
      {"32 ones", std::string(32, '1'), -1, -1},
      {"32 bits, sign only", "1" + std::string(31, '0'), static_cast<int>(0x80000000u), static_cast<int>(0x80000000u)},
      {"31 ones", std::string(31, '1'), 0x7FFFFFFF, -1},
      {"40 bits keep their last 32 positions", "11111111" + std::string(31, '0') + "1", 1, 1},
      {"33 bits, the last 32 read as two's complement", "0" + std::string(32, '1'), -1, -1},
      {"no bits", "", 0, 0},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const ROW_VALUE bits(row.m_positions);
    WEXA_NUMBER number = bits.make();
    // The integer readings take position 0 as the most significant bit.
    number.set_lsb_to_msb(true);
    // The order flag set above would turn "0111" into 1110, or 14, if this reading used it; 7
    // shows that it does not.
    EXPECT_EQ(row.m_unsigned, number.to_unsigned_int());
    EXPECT_EQ(row.m_signed, number.to_signed_int());
  }
}

TEST(WEXA_NUMBER_TEST, equality_of_two_samples)
{
  // Columns 0 and 2 hold the inverse of column 1 and equal each other.
  const ROW_VALUE bits("1001");
  // A clear bit is stored as 7 in column 0 and as 1 in column 2, so this holds when bytes are
  // compared as bits and fails when they are compared as numbers.
  EXPECT_TRUE(bits.make(0) == bits.make(2));
  EXPECT_FALSE(bits.make(0) == bits.make(1));
  EXPECT_TRUE(bits.make(1) == bits.make(1));
  // With no bits there is nothing to differ, even though the columns do.
  EXPECT_TRUE(WEXA_NUMBER(bits.rows(), 0, 0) == WEXA_NUMBER(bits.rows(), 0, 1));

  // The same bits in separate storage. Samples are comparable when they come from one set of rows,
  // so equal contents are not enough.
  const ROW_VALUE other("1001");
  const ROW_VALUE wider("10010");
  // Four characters, as wide as the rows, so that the width check passes and the check on missing
  // row data is the one that reports.
  const QString text("1001");
  EXPECT_INTERNAL_ERROR((void)(bits.make() == wider.make()), "this->m_width == wexa_number.m_width");
  EXPECT_INTERNAL_ERROR((void)(WEXA_NUMBER(&text) == bits.make()), "this->m_data != NULL");
  EXPECT_INTERNAL_ERROR((void)(bits.make() == WEXA_NUMBER(&text)), "wexa_number.m_data != NULL");
  EXPECT_INTERNAL_ERROR((void)(bits.make() == other.make()), "this->m_data == wexa_number.m_data");
}

TEST(WEXA_NUMBER_TEST, widest_value_is_accepted_and_one_bit_more_is_an_internal_error)
{
  // Null rows are enough because the constructor stores the width and column and reads no bits.
  std::vector<const unsigned char*> rows(2049, nullptr);
  const QString text_2048(2048, QLatin1Char('1'));
  const QString text_2049(2049, QLatin1Char('1'));
  EXPECT_EQ(2048, WEXA_NUMBER(rows.data(), 2048, 0).get_width());
  EXPECT_EQ(2048, WEXA_NUMBER(&text_2048).get_width());
  EXPECT_INTERNAL_ERROR(WEXA_NUMBER(rows.data(), 2049, 0), "this->m_width <= MAX_BUS_WIDTH");
  EXPECT_INTERNAL_ERROR(WEXA_NUMBER number(&text_2049), "this->m_width <= MAX_BUS_WIDTH");
  // A negative column is raised to 0.
  EXPECT_EQ(0, WEXA_NUMBER(rows.data(), 4, -3).get_column());
}

// ---------------------------------------------------------------- text to binary

struct PARSE_ROW
{
  const char* m_text;
  int m_display_type;
  // The exact length of the result: short values are padded at the most significant end and long
  // ones keep their low-order digits. Zero or less gives an empty text.
  int m_width;
  // Typed text is read most significant first either way. The flag reverses the finished result,
  // so "1F" in 8 bits goes from 00011111 to 11111000.
  bool m_lsb_to_msb;
  std::string m_expected;
};

TEST(WEXA_NUMBER_TEST, typed_text_to_binary_of_a_width)
{
  // In 4 bits, two's complement works modulo 16: -20 becomes 12, "1100", and -12 becomes 4,
  // "0100". Sign and magnitude keeps the sign apart: -9 is 1001, its low three bits are 001, and
  // the sign in front gives "1001". Characters that are no digit are skipped, so "1 2" is 12 and
  // the minus of an unsigned "-3" is dropped. An X in hexadecimal or octal fills a whole digit.
  // Types 0 and 8 parse nothing and give zeros.
  const PARSE_ROW rows[] = {
      // Two's complement.
      {"-5", 2, 4, false, "1011"},
      {"-8", 2, 4, false, "1000"},
      {"-0", 2, 4, false, "0000"},
      {"-", 2, 4, false, "0000"},
      {"3", 2, 4, false, "0011"},
      {"-1", 2, 1, false, "1"},
      {"-1", 2, 8, true, "11111111"},
      {"-6", 2, 4, true, "0101"},
      // Out of range: modulo 2^width, as positive values are.
      {"-20", 2, 4, false, "1100"},
      {"-12", 2, 4, false, "0100"},
      {"20", 2, 4, false, "0100"},
      // Sign and magnitude.
      {"-5", 3, 4, false, "1101"},
      {"-0", 3, 4, false, "1000"},
      {"-7", 3, 4, false, "1111"},
      {"5", 3, 4, false, "0101"},
      // Out of range: the sign stays, the magnitude keeps its low bits.
      {"-9", 3, 4, false, "1001"},
      // Unsigned decimal.
      {"12", 4, 3, false, "100"},
      {"255", 4, 8, false, "11111111"},
      {"00", 4, 8, false, "00000000"},
      {"-3", 4, 4, false, "0011"},
      {"1 2", 4, 8, false, "00001100"},
      {"4294967296", 4, 34, false, "0100000000000000000000000000000000"},
      {"18446744073709551617", 4, 66, false, "01" + std::string(63, '0') + "1"},
      // Hexadecimal, octal, ASCII.
      {"1F", 5, 8, true, "11111000"},
      {"a5", 5, 8, false, "10100101"},
      {"Xa", 5, 8, false, "XXXX1010"},
      {"1g", 5, 6, false, "000001"},
      {"7x", 6, 6, false, "111XXX"},
      {"19", 6, 6, false, "000001"},
      {"AB", 7, 16, false, "0100000101000010"},
      {"\tA", 7, 8, false, "01000001"},
      // Binary as it stands.
      {"1X0F", 1, 6, false, "001X0F"},
      {"1X0F", 1, 2, true, "F0"},
      // Nothing to convert.
      {"123", 8, 4, false, "0000"},
      {"123", 0, 3, false, "000"},
      {"", 5, 4, false, "0000"},
      {"77", 4, 0, false, ""},
      {"77", 4, -2, false, ""},
  };
  for (const PARSE_ROW& row : rows)
  {
    SCOPED_TRACE(testing::Message() << '"' << row.m_text << "\" type " << row.m_display_type << " width " << row.m_width
                                    << (row.m_lsb_to_msb ? " lsb first" : ""));
    const QString text(row.m_text);
    WEXA_NUMBER number(&text);
    EXPECT_EQ(row.m_expected, number.text_to_binary_string(row.m_display_type, row.m_width, row.m_lsb_to_msb));
    // As with to_string, the order passed in stays set on the number.
    EXPECT_EQ(row.m_lsb_to_msb, number.is_lsb_to_msb());
  }
}

TEST(WEXA_NUMBER_TEST, parsers_on_their_own)
{
  struct ROW
  {
    const char* m_name;
    const char* m_text;
    // The parsers take no width, so their results have the text's natural length and are most
    // significant first. text_to_binary_string is what pads, cuts and reverses.
    const char* (WEXA_NUMBER::*m_parse)() const;
    const char* m_expected;
  };
  // Decimal results have no leading zeros, so "12" gives four digits and "00" a single one. The
  // others give a fixed number of digits per accepted character, 4 for hexadecimal, 3 for octal
  // and 8 for ASCII, and keep leading zeros.
  const ROW rows[] = {
      {"decimal", "12", &WEXA_NUMBER::unsigned_decimal_to_binary, "1100"},
      {"decimal zero", "00", &WEXA_NUMBER::unsigned_decimal_to_binary, "0"},
      {"decimal empty", "", &WEXA_NUMBER::unsigned_decimal_to_binary, ""},
      {"decimal negative", "-6", &WEXA_NUMBER::unsigned_decimal_to_binary, "110"},
      {"decimal 2^32", "4294967296", &WEXA_NUMBER::unsigned_decimal_to_binary, "100000000000000000000000000000000"},
      {"hex skips what is no digit", "1g", &WEXA_NUMBER::hexadecimal_to_binary, "0001"},
      {"hex X", "xF", &WEXA_NUMBER::hexadecimal_to_binary, "XXXX1111"},
      {"octal skips 8 and 9", "19", &WEXA_NUMBER::octal_to_binary, "001"},
      {"ASCII", " ~", &WEXA_NUMBER::ascii_to_binary, "0010000001111110"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const QString text(row.m_text);
    const WEXA_NUMBER number(&text);
    EXPECT_STREQ(row.m_expected, (number.*row.m_parse)());
  }
  // A number can be built on a null text; the check comes when a parser needs the characters.
  const WEXA_NUMBER no_text(static_cast<const QString*>(nullptr));
  EXPECT_INTERNAL_ERROR(no_text.hexadecimal_to_binary(), "this->m_text != NULL");
}

// The longest typed texts give their whole binary form, within the result
// buffer, and a fitted result keeps the low-order digits.
TEST(WEXA_NUMBER_TEST, longest_typed_texts_convert_whole)
{
  const QString nines(2048, QLatin1Char('9'));
  WEXA_NUMBER decimal(&nines);
  // 10^2048 - 1 has 6804 binary digits; modulo 2^2048 it is 2^2048 - 1.
  const std::string binary = decimal.unsigned_decimal_to_binary();
  // 2048 * log2(10) is just above 6803, hence 6804 digits. The parser's buffer therefore has to
  // hold far more than the widest bus.
  EXPECT_EQ(6804u, binary.size());
  EXPECT_EQ('1', binary.back());
  // 10^2048 is divisible by 2^2048, so one less leaves a remainder of all ones. Cutting the typed
  // digits before the conversion would give another result.
  EXPECT_EQ(std::string(2048, '1'), decimal.text_to_binary_string(4, 2048, false));

  // Eight digits per character make 16384, the longest result among the parsers.
  const QString ascii(2048, QLatin1Char('A'));
  std::string expected_ascii;
  for (int i = 0; i < 2048; ++i)
    expected_ascii += "01000001";
  EXPECT_EQ(expected_ascii, WEXA_NUMBER(&ascii).ascii_to_binary());

  const QString octal(2048, QLatin1Char('5'));
  std::string expected_octal;
  for (int i = 0; i < 2048; ++i)
    expected_octal += "101";
  EXPECT_EQ(expected_octal, WEXA_NUMBER(&octal).octal_to_binary());

  // 600 hexadecimal digits: the low-order ones decide a narrow result.
  const QString hex = QString("F") + QString(597, QLatin1Char('0')) + QString("A5");
  WEXA_NUMBER wide_hex(&hex);
  // 600 * 4 = 2400 digits, more than the widest bus: the limit of 2048 applies to the width asked
  // for, not to what a typed text may expand to.
  EXPECT_EQ(2400u, std::string(wide_hex.hexadecimal_to_binary()).size());
  // The last two digits, A5, fill the 8 bits. Keeping the front instead would give 11110000 from
  // the leading F0.
  EXPECT_STREQ("10100101", wide_hex.text_to_binary_string(5, 8, false));

  const QString small("1");
  WEXA_NUMBER number(&small);
  EXPECT_EQ(std::string(2047, '0') + "1", number.text_to_binary_string(5, 2048, false));
  // One above the limit is refused, while 2048 in the line before is accepted.
  EXPECT_INTERNAL_ERROR(number.text_to_binary_string(5, 2049, false), "width <= MAX_BUS_WIDTH");
}

// ---------------------------------------------------------------- round trips

// Seeded random values of every width from 1 to 2048, from bit rows and from
// text in both bit orders: each format against a reference, and each text
// back to the same bits.
TEST(WEXA_NUMBER_TEST, random_values_round_trip_at_every_width)
{
  // A fixed seed gives the same values on every run, so a failing width can be repeated.
  std::mt19937 random(20240611u);
  for (int width = 1; width <= MAX_BUS_WIDTH; ++width)
  {
    // The remainders by 3 and by 2 are independent, so widths 1 to 4 already cover all four
    // pairings of bit order and source, and the pattern repeats every six widths.
    const bool lsb_to_msb = (width % 3) == 1;
    const bool from_text = (width % 2) == 0;
    const std::string value = random_bits(random, width);  // most significant first
    // Stored in the order under test, so number must read it back as value whatever the order.
    const std::string positions = lsb_to_msb ? reversed(value) : value;
    SCOPED_TRACE(testing::Message() << "width " << width << (lsb_to_msb ? " lsb first" : "")
                                    << (from_text ? " text" : " rows") << " value " << value);
    const ROW_VALUE rows(positions);
    const QString text = QString::fromStdString(positions);
    WEXA_NUMBER number = from_text ? WEXA_NUMBER(&text) : rows.make();
    number.set_lsb_to_msb(lsb_to_msb);

    ASSERT_EQ(value, number.to_binary_string(false));
    // Copied into a string because the next conversion reuses the buffer and this text is needed
    // again below.
    const std::string hexadecimal = number.to_hexadecimal_string(false);
    ASSERT_EQ(reference_groups(value, 4), hexadecimal);
    const std::string octal = number.to_octal_string(false);
    ASSERT_EQ(reference_groups(value, 3), octal);
    ASSERT_EQ(reference_groups(value, 8), number.to_ascii_string(false));
    const std::string unsigned_text = number.to_unsigned_decimal_string();
    // The reference doubles every decimal digit once per bit, so its cost grows with the square of
    // the width. It runs on small widths, on multiples of 97 and near the top; the other widths
    // rely on the round trip below.
    if (width <= 80 || width % 97 == 0 || width >= 2040)
    {
      ASSERT_EQ(reference_decimal(value), unsigned_text);
    }
    const std::string sign_magnitude = number.to_sign_magnitude_string();
    const std::string twos_complement = number.to_twos_complement_string();

    // Back to bits, in the positions' order.
    const struct
    {
      // ASCII, type 7, is left out because codes that cannot be shown become spaces and cannot be
      // read back. Sign and magnitude survives even for a zero magnitude, since "-0" keeps its
      // sign bit.
      int m_display_type;
      std::string m_text;
    } texts[] = {{1, value},         {2, twos_complement}, {3, sign_magnitude},
                 {4, unsigned_text}, {5, hexadecimal},     {6, octal}};
    for (const auto& t : texts)
    {
      const QString typed = QString::fromStdString(t.m_text);
      WEXA_NUMBER parsed(&typed);
      // Compared with positions, not value: the parser reads the text most significant first and
      // returns it in the requested bit order.
      ASSERT_EQ(positions, parsed.text_to_binary_string(t.m_display_type, width, lsb_to_msb))
          << "display type " << t.m_display_type << " text " << t.m_text;
    }
  }
}

TEST(WEXA_NUMBER_TEST, exact_fraction)
{
  // The default is 0 over 1, so it has a defined value before anything is set.
  const WEXA_DOUBLE zoom;
  EXPECT_EQ(0, zoom.m_numerator);
  EXPECT_EQ(1, zoom.m_denominator);
  EXPECT_DOUBLE_EQ(0.375, WEXA_DOUBLE(3, 8).get_value());
  EXPECT_DOUBLE_EQ(-131072.0, WEXA_DOUBLE(-131072, 1).get_value());
  // A zero denominator gives 0 instead of the infinity that a plain floating-point division would
  // yield.
  EXPECT_DOUBLE_EQ(0.0, WEXA_DOUBLE(5, 0).get_value());
}
