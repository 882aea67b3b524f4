// The VCD reader: headers as simulators write them, value changes in file
// order with every value at its signal's width, dumps that cannot be read
// refused with their line, and the same answers from a file read in blocks
// as from memory.
#include <vcd/vcd_reader.h>

#include <gtest/gtest.h>

#include "wexa_special_files.h"
#include "wexa_test_support.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Writes down everything a dump tells its handler, one line per event.
class RECORDER : public VCD_CHANGE_HANDLER
{
public:
  // The tests compare this list as a whole, so the order of the callbacks counts as much as their
  // text. Entries look like "#5", "1=0001", "on" and "off".
  std::vector<std::string> m_events;
  // The latest time on_time accepts. The default is the largest uint64_t, which no time can
  // exceed, so reading is not stopped unless a test lowers it.
  uint64_t m_stop_after = UINT64_MAX;

  // Returns false before recording anything, so a refused time leaves no event. The reader offers
  // the same time again on the next read_changes call, and recording it here would list it twice.
  bool on_time(uint64_t time) override
  {
    if (time > m_stop_after)
      return false;
    m_events.push_back("#" + std::to_string(time));
    return true;
  }
  // The number is an index into the header's m_signals, not into m_variables. In DESIGN_DUMP,
  // state is variable 4 but signal 2, because skipped and shared variables get no number of their
  // own.
  void on_value(int signal, const char* value) override { m_events.push_back(std::to_string(signal) + "=" + value); }
  void on_dump_enabled(bool enabled) override { m_events.push_back(enabled ? "on" : "off"); }
};

// Holds what one run over a dump leaves behind, copied out so that tests can look at it after the
// reader is gone. The defaults describe a dump refused at opening: not opened, failed, no header
// and no events.
struct READ
{
  bool m_opened = false;
  VCD_READ_RESULT m_result = VCD_READ_FAILED;
  // Filled by whichever step fails, the opening or the reading of changes, so a test can check one
  // field for both.
  VCD_ERROR m_error;
  VCD_HEADER m_header;
  std::vector<std::string> m_events;
};

// Opens the text from memory and, if that succeeds, reads the changes to their end or first error.
// The text belongs to the caller and outlives the reader, so its pointer holds through both steps.
READ read_all(const std::string& text)
{
  READ r;
  VCD_READER reader;
  r.m_opened = reader.open_memory(text.data(), text.size(), &r.m_error);
  // A refused header ends the run here: m_error tells why, and m_header stays empty even if some
  // declarations before the bad one were fine.
  if (!r.m_opened)
    return r;
  RECORDER recorder;
  r.m_result = reader.read_changes(&recorder, &r.m_error);
  r.m_header = reader.get_header();
  r.m_events = recorder.m_events;
  return r;
}

// A dump in the shape the usual simulators write.
const char* const DESIGN_DUMP = R"($date
  Mon Jan  1 00:00:00 2024
$end
$version
  a simulator 1.0
$end
$timescale
  10ps
$end
$scope module top $end
$var wire 1 ! clk $end
$var reg 4 " count [3:0] $end
$var real 64 # ratio $end
$scope module u_fsm $end
$var wire 1 ! clk $end
$var reg 2 $ state[1:0] $end
$var integer 32 % steps $end
$var string 1 & label $end
$var wire 1 ' bit [5] $end
$upscope $end
$scope begin named_block $end
$upscope $end
$upscope $end
$comment a comment in the header $end
$enddefinitions $end
#0
$dumpvars
0!
bx "
r0.5 #
b0 $
b101 %
sidle &
z'
$end
#5
1!
b1 "
r1.25 #
#10
0!
$comment a comment among the changes $end
#10
1'
)";

TEST(VCD_READER, a_simulators_header_gives_scopes_variables_and_shared_signals)
{
  const READ r = read_all(DESIGN_DUMP);
  ASSERT_TRUE(r.m_opened) << r.m_error.get_text();
  const VCD_HEADER& h = r.m_header;
  // The dump has two blanks before the 1. The text of a section is rebuilt from its words with one
  // blank between them, so line breaks and runs of blanks are lost.
  EXPECT_EQ(h.m_date, "Mon Jan 1 00:00:00 2024");
  EXPECT_EQ(h.m_version, "a simulator 1.0");
  EXPECT_TRUE(h.m_has_timescale);
  // The time scale is kept as a factor and a power of ten in seconds: 10ps is 10 times 10^-12.
  // Factor and unit are written here without a blank between them.
  EXPECT_EQ(h.m_timescale_factor, 10);
  EXPECT_EQ(h.m_timescale_exponent, -12);

  // Scopes are listed in the order they open. named_block declares no variables and still takes a
  // place.
  ASSERT_EQ(h.m_scopes.size(), 3u);
  EXPECT_EQ(h.m_scopes[0].m_name, "top");
  EXPECT_EQ(h.m_scopes[0].m_kind, "module");
  // A parent is an index into m_scopes, and -1 marks a scope at the top.
  EXPECT_EQ(h.m_scopes[0].m_parent, -1);
  EXPECT_EQ(h.m_scopes[1].m_name, "u_fsm");
  EXPECT_EQ(h.m_scopes[1].m_parent, 0);
  EXPECT_EQ(h.m_scopes[2].m_kind, "begin");
  EXPECT_EQ(h.m_scopes[2].m_parent, 0);
  EXPECT_EQ(h.get_scope_path(1, '|'), "top|u_fsm");

  // One row per $var line, in file order. A range of 0 to 0 stands beside m_has_range false when
  // the dump gives none, so the flag, not the numbers, tells "no range" from [0:0].
  struct EXPECTED
  {
    const char* m_full_name;
    const char* m_type;
    int m_width;
    bool m_has_range;
    int m_msb, m_lsb;
    // Numbers are given to new codes in file order, passing over real and string variables, which
    // get -1. So ! is 0, " is 1, $ is 2, % is 3 and ' is 4.
    int m_signal;
    int m_line;
  };
  const EXPECTED expected[] = {
      {"top.clk", "wire", 1, false, 0, 0, 0, 11},
      {"top.count", "reg", 4, true, 3, 0, 1, 12},
      {"top.ratio", "real", 64, false, 0, 0, -1, 13},
      {"top.u_fsm.clk", "wire", 1, false, 0, 0, 0, 15},  // the same code as top.clk: one signal
      {"top.u_fsm.state", "reg", 2, true, 1, 0, 2, 16},  // range written onto the name
      {"top.u_fsm.steps", "integer", 32, false, 0, 0, 3, 17},
      {"top.u_fsm.label", "string", 1, false, 0, 0, -1, 18},
      {"top.u_fsm.bit", "wire", 1, true, 5, 5, 4, 19},
  };
  // Stops the test on a wrong count, since the loop below indexes m_variables by the row number.
  ASSERT_EQ(h.m_variables.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i)
  {
    SCOPED_TRACE(expected[i].m_full_name);
    const VCD_VARIABLE& v = h.m_variables[i];
    EXPECT_EQ(h.get_full_name(static_cast<int>(i), '.'), expected[i].m_full_name);
    EXPECT_EQ(v.m_type, expected[i].m_type);
    EXPECT_EQ(v.m_width, expected[i].m_width);
    EXPECT_EQ(v.m_has_range, expected[i].m_has_range);
    EXPECT_EQ(v.m_msb, expected[i].m_msb);
    EXPECT_EQ(v.m_lsb, expected[i].m_lsb);
    EXPECT_EQ(v.m_signal, expected[i].m_signal);
    EXPECT_EQ(v.m_line, expected[i].m_line);
  }
  // Eight variables make five signals: ratio and label are skipped, and the two clk variables
  // share one.
  ASSERT_EQ(h.m_signals.size(), 5u);
  EXPECT_EQ(h.m_signals[0].m_code, "!");
  // A shared signal remembers the variable that declared its code first, here top.clk at 0 and not
  // u_fsm.clk at 3.
  EXPECT_EQ(h.m_signals[0].m_first_variable, 0);
  EXPECT_EQ(h.m_signals[3].m_width, 32);

  // A skipped variable does not fail the dump. It leaves a note with its line and full name, so a
  // user can learn why it is absent from the values.
  ASSERT_EQ(h.m_notes.size(), 2u);
  EXPECT_EQ(h.m_notes[0].m_line, 13);
  EXPECT_EQ(h.m_notes[0].m_text, "real variable top.ratio skipped");
  EXPECT_EQ(h.m_notes[1].m_text, "string variable top.u_fsm.label skipped");
}

// The changes of ratio and label (r0.5, r1.25 and sidle) are consumed without an event. The
// $dumpvars section and the comment leave none either, while the second #10 is reported again
// although the time has not moved.
TEST(VCD_READER, value_changes_come_in_file_order_at_full_width)
{
  const READ r = read_all(DESIGN_DUMP);
  ASSERT_TRUE(r.m_opened) << r.m_error.get_text();
  // VCD_READ_END means that the whole dump was read without an error, not merely that the handler
  // stopped it.
  EXPECT_EQ(r.m_result, VCD_READ_END) << r.m_error.get_text();
  const std::vector<std::string> expected = {
      "#0",  "0=0", "1=xxxx", "2=00", "3=00000000000000000000000000000101", "4=z", "#5", "0=1", "1=0001",
      "#10", "0=0", "#10",    "4=1",
  };
  EXPECT_EQ(r.m_events, expected);
}

TEST(VCD_READER, a_handler_stops_reading_at_a_time_and_reading_goes_on_from_there)
{
  const std::string text = DESIGN_DUMP;
  VCD_READER reader;
  VCD_ERROR error;
  ASSERT_TRUE(reader.open_memory(text.data(), text.size(), &error)) << error.get_text();
  RECORDER recorder;
  // With 4 as the last accepted time, #0 and its values pass and #5 is refused.
  recorder.m_stop_after = 4;
  EXPECT_EQ(reader.read_changes(&recorder, &error), VCD_READ_STOPPED);
  const std::vector<std::string> first = {"#0", "0=0", "1=xxxx", "2=00", "3=00000000000000000000000000000101", "4=z"};
  EXPECT_EQ(recorder.m_events, first);
  // Calling again without raising the limit must neither skip the refused time nor deliver values
  // under it, so the record stays as it was.
  EXPECT_EQ(reader.read_changes(&recorder, &error), VCD_READ_STOPPED);  // the handler still refuses #5
  EXPECT_EQ(recorder.m_events, first);
  recorder.m_stop_after = UINT64_MAX;
  EXPECT_EQ(reader.read_changes(&recorder, &error), VCD_READ_END);
  // The recorder keeps the events of all calls, so the first six are cut off. Those six and the
  // seven left are together the 13 events of an uninterrupted read: nothing lost, nothing
  // repeated.
  const std::vector<std::string> rest(recorder.m_events.begin() + static_cast<long>(first.size()),
                                      recorder.m_events.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"#5", "0=1", "1=0001", "#10", "0=0", "#10", "4=1"}));
  // Reaching the end uses the reader up. A further call fails with a message instead of reporting
  // an empty, successful read.
  EXPECT_EQ(reader.read_changes(&recorder, &error), VCD_READ_FAILED);
  EXPECT_EQ(error.m_message, "the value changes were read already");
}

// A short value grows on the left: x and z repeat themselves, while 0 and 1 are filled with 0, so
// bz1 gives zzz1 and b1 gives 0001. A value may be longer than the signal if the surplus is
// leading zeros: b0000101Z loses four and leaves 101z. Capitals become small letters; U, W and -
// read as x, L as 0 and H as 1, so bUWLH gives xx01. A scalar change on a vector is extended in
// the same way.
TEST(VCD_READER, short_values_extend_and_value_characters_read_as_four_states)
{
  struct ROW
  {
    const char* m_change;  // for the 4-bit signal with code "v"
    const char* m_value;
  };
  const ROW rows[] = {
      {"b1 v", "0001"}, {"b0 v", "0000"},        {"bx v", "xxxx"},    {"bz1 v", "zzz1"}, {"b10x v", "010x"},
      {"BX v", "xxxx"}, {"b0000101Z v", "101z"}, {"b1111 v", "1111"}, {"1v", "0001"},    {"zv", "zzzz"},
      {"Xv", "xxxx"},   {"bUWLH v", "xx01"},     {"b-1 v", "xxx1"},   {"bZ v", "zzzz"},  {"b00000000 v", "0000"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_change);
    const std::string dump =
        std::string("$scope module t $end $var wire 4 v bus $end $upscope $end $enddefinitions $end\n#1\n") +
        row.m_change + "\n";
    const READ r = read_all(dump);
    ASSERT_TRUE(r.m_opened) << r.m_error.get_text();
    ASSERT_EQ(r.m_result, VCD_READ_END) << r.m_error.get_text();
    // Exactly the time #1 and one value. The size is asserted first because the next line reads
    // the second event.
    ASSERT_EQ(r.m_events.size(), 2u);
    EXPECT_EQ(r.m_events[1], std::string("0=") + row.m_value);
  }
}

// Only $dumpoff and $dumpon call on_dump_enabled, after the time they stand under and before their
// values. $dumpvars and $dumpall pass their values on without an event of their own. The values at
// #40 equal those at #30 and are still reported, since the reader does not drop unchanged values.
TEST(VCD_READER, dumpoff_and_dumpon_are_heard_and_their_values_passed_on)
{
  const READ r = read_all("$var wire 1 a x $end $var reg 2 b y $end $enddefinitions $end\n"
                          "#0 $dumpvars 1a b10 b $end\n"
                          "#20 $dumpoff xa bxx b $end\n"
                          "#30 $dumpon 0a b01 b $end\n"
                          "#40 $dumpall 0a b01 b $end\n");
  ASSERT_TRUE(r.m_opened) << r.m_error.get_text();
  ASSERT_EQ(r.m_result, VCD_READ_END) << r.m_error.get_text();
  const std::vector<std::string> expected = {"#0",  "0=1", "1=10", "#20",  "off", "0=x", "1=xx",
                                             "#30", "on",  "0=0",  "1=01", "#40", "0=0", "1=01"};
  EXPECT_EQ(r.m_events, expected);
}

TEST(VCD_READER, dumps_that_cannot_be_read_are_refused_with_their_line)
{
  const std::string head = "$var wire 1 ! a $end\n$var wire 4 \" b $end\n$enddefinitions $end\n";  // lines 1-3
  struct ROW
  {
    const char* m_name;
    std::string m_text;
    // Decides which step must refuse the dump. It is compared with m_opened below, so an error
    // found one step too late fails the row even if its message is right.
    bool m_in_header;  // refused by open, not by read_changes
    int m_line;
    std::string m_message;
  };
  // Several rows sit just past a limit. Two words of 2048 characters joined by a blank make a name
  // of 4097, one over 4096. Five words of 4000 make 20000 characters, over the 16384 of a
  // declaration. 18446744073709551616 is 2^64, one more than 64 bits hold. A factor of 60 digits
  // is cut to its first 40 in the message, a 1 and 39 zeros, so the error text stays short.
  const ROW rows[] = {
      {"empty", "", true, 1, "the dump ends before $enddefinitions"},
      {"no end of definitions", "$var wire 1 ! a $end\n", true, 2, "the dump ends before $enddefinitions"},
      {"changes before the end of definitions", "$var wire 1 ! a $end\n#0\n", true, 2,
       "value changes start before $enddefinitions"},
      {"stray word in the header", "$scope module t $end\nhello\n", true, 2, "unexpected 'hello' in the header"},
      {"open comment", "$comment\nnever closed\n", true, 1, "$comment is not closed by $end"},
      {"var without end", "$var wire 1 ! a\n", true, 1, "$var is not closed by $end"},
      {"var with too few words", "\n$var wire 1 ! $end\n", true, 2,
       "$var takes a type, a size, a code and a name, then $end"},
      {"declaration too long",
       "$var wire 1 ! " + std::string(4000, 'a') + " " + std::string(4000, 'b') + " " + std::string(4000, 'c') + " " +
           std::string(4000, 'd') + " " + std::string(4000, 'e') + " $end\n",
       true, 1, "$var longer than 16384 characters"},
      {"name too long in words", "$var wire 1 ! " + std::string(2048, 'a') + " " + std::string(2048, 'b') + " $end\n",
       true, 1, "a name longer than 4096 characters"},
      {"size not a number", "$var wire four ! a $end\n", true, 1,
       "the size 'four' of a is not a number of bits from 1 to 1048576"},
      {"size zero", "$var wire 0 ! a $end\n", true, 1, "the size '0' of a is not a number of bits from 1 to 1048576"},
      {"size past the limit", "$var wire 1048577 ! a $end\n", true, 1,
       "the size '1048577' of a is not a number of bits from 1 to 1048576"},
      {"range not matching size", "$var wire 4 ! a [2:0] $end\n", true, 1,
       "the bit range [2:0] of a does not hold its size of 4 bits"},
      {"shared code of other widths", "$var wire 1 ! a $end\n$var wire 2 ! b $end\n", true, 2,
       "the identifier code ! has 2 bits here and 1 bits at line 1"},
      {"code of a real and a wire", "$var wire 1 ! a $end\n$var real 64 ! r $end\n", true, 2,
       "the identifier code ! of the real variable r is also a bit variable's"},
      {"code of a wire and a real", "$var real 64 ! r $end\n$var wire 1 ! a $end\n", true, 2,
       "the identifier code ! of a is also a skipped variable's"},
      {"code with a control character", "$var wire 1 \x01 a $end\n", true, 1,
       "the identifier code '\x01' holds a character that is not printable ASCII"},
      {"upscope without scope", "$upscope $end\n", true, 1, "$upscope without an open $scope"},
      {"scope without name", "$scope module $end\n", true, 1, "$scope takes a kind and a name, then $end"},
      {"bad time scale", "$timescale 3 ns $end\n", true, 1,
       "the time scale '3 ns' is not 1, 10 or 100 of s, ms, us, ns, ps or fs"},
      {"bad time-scale unit", "\n$timescale 1 ks $end\n", true, 2,
       "the time scale '1 ks' is not 1, 10 or 100 of s, ms, us, ns, ps or fs"},
      {"long time-scale factor", "$timescale 1" + std::string(59, '0') + " ns $end\n", true, 1,
       "the time scale of 60 digits '1" + std::string(39, '0') +
           "...' and the unit 'ns' is not 1, 10 or 100 of s, ms, us, ns, ps or fs"},
      {"time scale past the text limit", "$timescale 1" + std::string(5000, '0') + " ns $end\n", true, 1,
       "the time scale is longer than 4096 characters, and so is not 1, 10 or 100 of s, ms, us, ns, ps or fs"},
      {"unknown code", head + "#0\n1?\n", false, 5, "unknown identifier code '?'"},
      {"unknown vector code", head + "#0\nb1 ?\n", false, 5, "unknown identifier code '?'"},
      {"bad value character", head + "#0\nb1q0 \"\n", false, 5, "'q' is not a value (0, 1, x, z)"},
      {"value too wide", head + "#0\nb11111 \"\n", false, 5, "a value of 5 bits for the 4-bit signal \""},
      {"empty vector", head + "b \"\n", false, 4, "an empty vector value"},
      {"vector without code", head + "#0\nb1\n", false, 5, "a value without an identifier code"},
      {"scalar without code", head + "#0\n1\n", false, 5, "the value '1' has no identifier code"},
      {"stray word", head + "#0\noops\n", false, 5, "unexpected 'oops'"},
      {"time not a number", head + "#1x\n", false, 4, "the time '#1x' is not a number up to 2^64 - 1"},
      {"time past 64 bits", head + "#18446744073709551616\n", false, 4,
       "the time '#18446744073709551616' is not a number up to 2^64 - 1"},
      {"time going back", head + "#10\n1!\n#9\n", false, 6, "the time 9 comes after the later time 10"},
      {"real value for a bit signal", head + "#0\nr1.5 !\n", false, 5, "a real or string value for the bit signal !"},
      {"stray end", head + "$end\n", false, 4, "$end without an open section"},
      {"nested dump sections", head + "$dumpvars\n$dumpoff\n", false, 5, "'$dumpoff' inside another $dump section"},
      {"dump section never closed", head + "$dumpvars\n1!\n", false, 6, "the dump ends inside a $dump section"},
      {"comment never closed", head + "\n$comment open\n", false, 5, "$comment is not closed by $end"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    const READ r = read_all(row.m_text);
    EXPECT_EQ(r.m_opened, !row.m_in_header);
    if (r.m_opened)
    {
      // Checked only for dumps that opened; for the others m_result merely holds its default.
      EXPECT_EQ(r.m_result, VCD_READ_FAILED);
    }
    // Holds for both kinds of row, since read_all hands the same error object to the opening and
    // to the reading of changes.
    EXPECT_EQ(r.m_error.m_line, row.m_line);
    EXPECT_EQ(r.m_error.m_message, row.m_message);
  }
  // An error filled by hand shows the form of get_text alone: the line, then the message.
  VCD_ERROR e;
  e.m_line = 7;
  e.m_message = "why";
  EXPECT_EQ(e.get_text(), "line 7: why");
}

// What simulators and converters write after the identifier code: a name,
// a name with its range, names with blanks, escaped identifiers.
TEST(VCD_READER, the_words_after_the_code_are_a_name_and_a_range_where_one_reads_as_such)
{
  // Gives a declaration and how it must be divided. Without a range m_msb and m_lsb are expected
  // to be 0.
  struct ROW
  {
    const char* m_declaration;  // after "$var wire "
    const char* m_name;
    bool m_has_range;
    int m_msb, m_lsb;
  };
  // A range is taken from the end of the words only if it reads as one and spans the declared
  // size: [3:0] is 4 bits, [-1:-4] is 4 and [5] is 1. Brackets written onto a name that do not fit
  // stay part of it, as in q[7:0] with size 4, whereas a misfitting range in a word of its own is
  // refused, as the test above shows. For an escaped name only a separate word can be the range,
  // so \x[3] stays whole and \x[3] [0] has the range [0].
  const ROW rows[] = {
      {"4 ! count [3:0]", "count", true, 3, 0},
      {"4 ! count[3:0]", "count", true, 3, 0},
      {"4 ! neg [-1:-4]", "neg", true, -1, -4},
      {"3 ! asc[0:2]", "asc", true, 0, 2},
      {"1 ! bit [5]", "bit", true, 5, 5},
      {"1 ! clk [0]", "clk", true, 0, 0},
      {"1 ! \\x[3]", "\\x[3]", false, 0, 0},
      {"1 ! \\x[3] [0]", "\\x[3]", true, 0, 0},
      {"4 ! \\mem[2] [3:0]", "\\mem[2]", true, 3, 0},
      {"1 ! data bus", "data bus", false, 0, 0},
      {"1 ! my data  bus", "my data bus", false, 0, 0},
      {"4 ! data bus [3:0]", "data bus", true, 3, 0},
      {"1 ! b[2:0]", "b[2:0]", false, 0, 0},    // a one-bit channel: the brackets are its name's
      {"4 ! q[7:0]", "q[7:0]", false, 0, 0},    // no range of its size
      {"4 ! a [3;0]", "a [3;0]", false, 0, 0},  // no range at all
      {"1 ! a [0] extra", "a [0] extra", false, 0, 0},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_declaration);
    // The dump has a header and no changes, and only the header is looked at.
    const READ r = read_all(std::string("$var wire ") + row.m_declaration + " $end $enddefinitions $end");
    ASSERT_TRUE(r.m_opened) << r.m_error.get_text();
    ASSERT_EQ(r.m_header.m_variables.size(), 1u);
    const VCD_VARIABLE& v = r.m_header.m_variables[0];
    EXPECT_EQ(v.m_name, row.m_name);
    EXPECT_EQ(v.m_has_range, row.m_has_range);
    EXPECT_EQ(v.m_msb, row.m_msb);
    EXPECT_EQ(v.m_lsb, row.m_lsb);
  }
}

// Icarus Verilog writes the top scope once per $dumpvars argument and again
// for each later call: one scope per path, whatever the dump repeats.
TEST(VCD_READER, a_scope_entered_again_is_one_scope)
{
  // The path identifies a scope, not the last name: d under tb and d under other stay two scopes,
  // while tb is opened three times and tb.d twice without adding any. A variable declared in a
  // later opening, such as \mem[2], joins the scope already there.
  const READ r =
      read_all("$scope module tb $end $var wire 1 ! clk $end $upscope $end\n"
               "$scope module tb $end $scope module d $end $var wire 1 \" q $end $upscope $end $upscope $end\n"
               "$scope module tb $end $scope module d $end $var reg 4 # \\mem[2] [3:0] $end $upscope $end\n"
               "$scope begin d2 $end $upscope $end $upscope $end\n"
               "$scope module other $end $scope module d $end $upscope $end $upscope $end\n"
               "$enddefinitions $end\n");
  ASSERT_TRUE(r.m_opened) << r.m_error.get_text();
  const VCD_HEADER& h = r.m_header;
  std::vector<std::string> scopes;
  for (std::size_t s = 0; s < h.m_scopes.size(); ++s)
    scopes.push_back(h.get_scope_path(static_cast<int>(s), '.') + "@" + std::to_string(h.m_scopes[s].m_line));
  // The number after @ is the line of the first opening; later ones do not change it.
  EXPECT_EQ(scopes, (std::vector<std::string>{"tb@1", "tb.d@2", "tb.d2@4", "other@5", "other.d@5"}));
  std::vector<std::string> variables;
  for (std::size_t v = 0; v < h.m_variables.size(); ++v)
    variables.push_back(h.get_full_name(static_cast<int>(v), '.'));
  EXPECT_EQ(variables, (std::vector<std::string>{"tb.clk", "tb.d.q", "tb.d.\\mem[2]"}));
  // Returning to a scope is not worth a note, and here each opened scope is also closed.
  EXPECT_TRUE(h.m_notes.empty());

  // A scope entered again counts once against the limit.
  VCD_LIMITS limits;
  // With room for a single scope, the second $scope of a would be refused if openings were counted
  // instead of paths.
  limits.m_max_scopes = 1;
  VCD_READER reader;
  // Must come before open_memory, because the opening reads the header and that is where scopes
  // are counted.
  reader.set_limits(limits);
  const std::string twice =
      "$scope module a $end $upscope $end $scope module a $end $upscope $end $enddefinitions $end";
  VCD_ERROR error;
  EXPECT_TRUE(reader.open_memory(twice.data(), twice.size(), &error)) << error.get_text();
}

// Each limit is tried at its figure, which must be accepted, and one past it, which must be
// refused. Testing only one side would miss a comparison that is off by one.
TEST(VCD_READER, each_limit_holds_at_its_figure_and_refuses_one_past_it)
{
  auto dump_with_code = [](int length)
  { return "$var wire 1 " + std::string(static_cast<std::size_t>(length), 'c') + " a $end $enddefinitions $end"; };
  auto dump_with_name = [](int length)
  { return "$var wire 1 ! " + std::string(static_cast<std::size_t>(length), 'n') + " $end $enddefinitions $end"; };
  // Opens one scope per line and closes none, so the scopes nest and the line number equals the
  // depth reached.
  auto dump_with_depth = [](int depth)
  {
    std::string s;
    for (int i = 0; i < depth; ++i)
      s += "$scope module m $end\n";
    return s + "$var wire 1 ! a $end $enddefinitions $end";
  };
  EXPECT_TRUE(read_all(dump_with_code(VCD_MAX_CODE_LENGTH)).m_opened);
  EXPECT_EQ(read_all(dump_with_code(VCD_MAX_CODE_LENGTH + 1)).m_error.m_message,
            "an identifier code longer than 256 characters");
  EXPECT_TRUE(read_all(dump_with_name(VCD_MAX_NAME_LENGTH)).m_opened);
  EXPECT_EQ(read_all(dump_with_name(VCD_MAX_NAME_LENGTH + 1)).m_error.m_message, "a name longer than 4096 characters");
  const READ deepest = read_all(dump_with_depth(VCD_MAX_SCOPE_DEPTH));
  ASSERT_TRUE(deepest.m_opened);
  // A scope left open at $enddefinitions does not fail the dump but leaves a note, one for each of
  // them.
  EXPECT_EQ(deepest.m_header.m_notes.size(), static_cast<std::size_t>(VCD_MAX_SCOPE_DEPTH));  // none closed
  const READ too_deep = read_all(dump_with_depth(VCD_MAX_SCOPE_DEPTH + 1));
  // The scope that goes too deep is the last one written, so the error names its own line.
  EXPECT_EQ(too_deep.m_error.m_line, VCD_MAX_SCOPE_DEPTH + 1);
  EXPECT_EQ(too_deep.m_error.m_message, "scopes nested deeper than 1024");

  // Counts of scopes and variables, with lowered figures.
  VCD_LIMITS limits;
  // Lowered figures let three scopes or four variables pass the limit, so no huge dump has to be
  // built.
  limits.m_max_scopes = 2;
  limits.m_max_variables = 3;
  struct ROW
  {
    const char* m_text;
    const char* m_message;  // empty: accepted
  };
  const ROW rows[] = {
      {"$scope module a $end $upscope $end $scope module b $end $upscope $end $enddefinitions $end", ""},
      {"$scope module a $end $upscope $end $scope module b $end $upscope $end $scope module c $end "
       "$enddefinitions $end",
       "more than 2 scopes"},
      {"$var wire 1 ! a $end $var wire 1 \" b $end $var wire 1 # c $end $enddefinitions $end", ""},
      {"$var wire 1 ! a $end $var wire 1 \" b $end $var wire 1 # c $end $var wire 1 $ d $end $enddefinitions $end",
       "more than 3 variables"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    VCD_READER reader;
    reader.set_limits(limits);
    VCD_ERROR error;
    // Keeps the text in a named string so that the pointer given to the reader stays valid while
    // it is in use.
    const std::string text = row.m_text;
    EXPECT_EQ(reader.open_memory(text.data(), text.size(), &error), *row.m_message == '\0');
    // An accepted dump must leave the error untouched, hence the empty message in its row.
    EXPECT_EQ(error.m_message, row.m_message);
  }
}

TEST(VCD_READER, the_widest_value_is_read_and_one_bit_more_refused)
{
  const std::string bits(static_cast<std::size_t>(VCD_MAX_WIDTH), '1');
  const std::string dump = "$var reg " + std::to_string(VCD_MAX_WIDTH) + " w wide $end $enddefinitions $end\n#0\nb" +
                           bits + " w\n#1\nb1" + bits + " w\n";
  const READ r = read_all(dump);
  ASSERT_TRUE(r.m_opened) << r.m_error.get_text();
  EXPECT_EQ(r.m_result, VCD_READ_FAILED);
  // The two times and the first value. The time #1 was delivered before its value turned out too
  // wide, so a handler can have seen a time whose values never arrive.
  ASSERT_EQ(r.m_events.size(), 3u);
  EXPECT_EQ(r.m_events[1], "0=" + bits);
  EXPECT_EQ(r.m_error.m_line, 5);
  EXPECT_EQ(r.m_error.m_message, "a value of 1048577 bits for the 1048576-bit signal w");
}

// A counter dump long enough to span many read blocks, with a wide vector
// whose words cross block boundaries. Every value is known from the time.
std::string counter_dump(int steps)
{
  // The signals are 0 for clk, 1 for count and 2 for wide. The code #a starts with the character
  // that also starts a time; it is taken as a code because it follows a vector value.
  std::string s = "$timescale 1ns $end\n$scope module top $end\n$var wire 1 ! clk $end\n"
                  "$var reg 16 \" count [15:0] $end\n$var reg 300 #a wide $end\n$upscope $end\n$enddefinitions $end\n";
  for (int t = 0; t < steps; ++t)
  {
    // Each step makes six events: the time t*10, clk 1, count, wide, the time t*10+5 and clk 0.
    // The test below relies on this number and order to find a step.
    s += "#" + std::to_string(t * 10) + "\n1!\nb";
    // Writes the highest bit first, as the dump format does: t = 5 ends in 0101.
    for (int b = 15; b >= 0; --b)
      s += ((t >> b) & 1) ? '1' : '0';
    // The length runs from 300 down to 294 with t % 7, so steps differ in size and the words do
    // not fall at the same place in every block. Odd steps are all ones, even ones all zeros.
    s += " \"\nb" + std::string(static_cast<std::size_t>(300 - (t % 7)), (t & 1) ? '1' : '0') + " #a\n";
    s += "#" + std::to_string(t * 10 + 5) + "\n0!\n";
  }
  return s;
}

TEST(VCD_READER, a_file_read_in_blocks_gives_every_change_of_a_long_dump)
{
  const int steps = 4000;  // about 1.4 MB: several read blocks
  const std::string text = counter_dump(steps);
  // Guards the test itself: if the dump were made shorter, it might fit in too few blocks to
  // exercise the crossing between them.
  ASSERT_GT(text.size(), 1u << 20);
  const QString path = wexa_test::write_temp_file("counter.vcd", QByteArray::fromStdString(text));

  VCD_READER reader;
  VCD_ERROR error;
  ASSERT_TRUE(reader.open_file(path.toStdString(), &error)) << error.get_text();
  RECORDER recorder;
  ASSERT_EQ(reader.read_changes(&recorder, &error), VCD_READ_END) << error.get_text();
  // 4000 steps make 24000 events. A change lost or doubled at a block boundary would alter this
  // count even at a step that the loop does not sample.
  ASSERT_EQ(recorder.m_events.size(), static_cast<std::size_t>(steps) * 6);
  // Samples steps 0, 997, 1994, 2991 and 3988. As 997 is odd, the samples alternate between zeros
  // and ones, and their remainders by 7 are 0, 3, 6, 2 and 5, so five lengths of wide are covered.
  for (int t = 0; t < steps; t += 997)
  {
    SCOPED_TRACE(t);
    std::string count;
    for (int b = 15; b >= 0; --b)
      count += ((t >> b) & 1) ? '1' : '0';
    // A shorter all-ones value extends with zeros on the left.
    const int given = 300 - (t % 7);
    // For t = 997 the dump gives 297 ones, and the expected value is 3 zeros followed by those
    // ones. On even steps both parts are zeros.
    const std::string wide = std::string(static_cast<std::size_t>(300 - given), '0') +
                             std::string(static_cast<std::size_t>(given), (t & 1) ? '1' : '0');
    // The place of the step's first event. The falling clock is five further on, after the second
    // time.
    const std::size_t at = static_cast<std::size_t>(t) * 6;
    EXPECT_EQ(recorder.m_events[at], "#" + std::to_string(t * 10));
    EXPECT_EQ(recorder.m_events[at + 1], "0=1");
    EXPECT_EQ(recorder.m_events[at + 2], "1=" + count);
    EXPECT_EQ(recorder.m_events[at + 3], "2=" + wide);
    EXPECT_EQ(recorder.m_events[at + 5], "0=0");
  }
  EXPECT_EQ(reader.read_changes(&recorder, &error), VCD_READ_FAILED);
  EXPECT_EQ(error.m_message, "the value changes were read already");
}

// The changes hold #bad, which is no time and would make read_changes fail. Success here shows
// that vcd_read_header stops at $enddefinitions.
TEST(VCD_READER, the_header_alone_is_read_from_a_file_whose_changes_are_broken)
{
  const QString path = wexa_test::write_temp_file(
      "header.vcd", "$scope module top $end\n$var wire 1 ! clk $end\n$upscope $end\n$enddefinitions $end\n#0\n#bad\n");
  VCD_HEADER header;
  VCD_ERROR error;
  ASSERT_TRUE(vcd_read_header(path.toStdString(), &header, &error)) << error.get_text();
  ASSERT_EQ(header.m_variables.size(), 1u);
  EXPECT_EQ(header.get_full_name(0, '|'), "top|clk");

  EXPECT_FALSE(vcd_read_header(wexa_test::temp_path("missing.vcd").toStdString(), &header, &error));
  EXPECT_EQ(error.m_line, 0);
  EXPECT_NE(error.m_message.find("cannot open"), std::string::npos);
  EXPECT_EQ(error.m_message, "cannot open " + wexa_test::temp_path("missing.vcd").toStdString() + ": no such file");
}

// The rule for every reader: what is not a regular file is refused with its
// reason, never waited on.
TEST(VCD_READER, what_is_not_a_regular_file_is_refused_without_waiting)
{
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(wexa_test::temp_dir().toStdString()))
  {
    SCOPED_TRACE(row.m_name);
    // Set up before the open and asked after it, so it covers the whole attempt.
    wexa_test::FIFO_WATCH watch(row);
    // Lives until the end of the loop body, so it is in force during the open for the rows that
    // ask for it.
    const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
    VCD_READER reader;
    VCD_ERROR error;
    EXPECT_FALSE(reader.open_file(row.m_path, &error));
    EXPECT_EQ(error.m_line, 0);
    EXPECT_EQ(error.m_message, "cannot open " + row.m_path + ": " + row.m_reason);
    // Asked last, since a refusal with the right message could still have come only after waiting.
    EXPECT_FALSE(watch.was_blocked());
  }
}

// A UTF-8 byte-order mark before the first word is passed over, in a file
// and in memory; anywhere else it is a stray word.
TEST(VCD_READER, a_byte_order_mark_before_the_dump_is_passed_over)
{
  const std::string dump = "$var wire 1 ! a $end\n$enddefinitions $end\n#0\n1!\n";
  // The three bytes of U+FEFF in UTF-8.
  const std::string mark = "\xEF\xBB\xBF";
  const QString path = wexa_test::write_temp_file("marked.vcd", QByteArray::fromStdString(mark + dump));
  VCD_READER from_file;
  VCD_ERROR error;
  ASSERT_TRUE(from_file.open_file(path.toStdString(), &error)) << error.get_text();
  RECORDER recorder;
  EXPECT_EQ(from_file.read_changes(&recorder, &error), VCD_READ_END) << error.get_text();
  EXPECT_EQ(recorder.m_events, (std::vector<std::string>{"#0", "0=1"}));
  const READ r = read_all(mark + dump);
  EXPECT_TRUE(r.m_opened) << r.m_error.get_text();
  // A mark with nothing after it counts as an empty dump, not as a stray word.
  EXPECT_EQ(read_all(mark).m_error.m_message, "the dump ends before $enddefinitions");
  // Only one mark is passed over. No blank separates the second from $var, so the two are read as
  // one unknown word, and the message shows that word with the mark in it.
  const READ twice = read_all(mark + mark + dump);
  EXPECT_FALSE(twice.m_opened);
  EXPECT_EQ(twice.m_error.m_message, "unexpected '" + mark + "$var' in the header");
}

// The example design's dump, as Icarus Verilog writes it: registers take
// their new values under the same time as the clock edge that loads them,
// listed before the clock itself.
TEST(VCD_READER, the_example_designs_dump_reads_as_the_simulator_wrote_it)
{
  VCD_READER reader;
  VCD_ERROR error;
  ASSERT_TRUE(reader.open_file(WEXA_EXAMPLES_DIR "/design/counter.vcd", &error)) << error.get_text();
  const VCD_HEADER& h = reader.get_header();
  EXPECT_EQ(h.m_timescale_factor, 1);
  EXPECT_EQ(h.m_timescale_exponent, -12);
  ASSERT_EQ(h.m_scopes.size(), 2u);
  // Scope 0 is the test bench. It declares none of the dumped variables, so all names below lie
  // under dut.
  EXPECT_EQ(h.get_scope_path(1, '|'), "counter_tb|dut");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < h.m_variables.size(); ++i)
    names.push_back(h.get_full_name(static_cast<int>(i), '|') + "/" + std::to_string(h.m_variables[i].m_width));
  // No two variables share a code, so a variable's place in this list is also its signal number:
  // clk is 0, count 4 and state 5. The events below are read with these numbers.
  const std::vector<std::string> expected_names = {"counter_tb|dut|clk/1",   "counter_tb|dut|enable/1",
                                                   "counter_tb|dut|reset/1", "counter_tb|dut|done/1",
                                                   "counter_tb|dut|count/8", "counter_tb|dut|state/2"};
  EXPECT_EQ(names, expected_names);

  RECORDER recorder;
  ASSERT_EQ(reader.read_changes(&recorder, &error), VCD_READ_END) << error.get_text();
  // The first count after reset, at the rising edge of 55 ns.
  const auto at = std::find(recorder.m_events.begin(), recorder.m_events.end(), "#55000");
  // Must stop the test here if the time is absent, because the next line steps on from this
  // iterator.
  ASSERT_NE(at, recorder.m_events.end());
  const std::vector<std::string> edge(at, at + 4);
  // State and count stand before the clock under the same time, so a handler that samples at the
  // clock's change already sees the new values, not those the edge itself saw.
  EXPECT_EQ(edge, (std::vector<std::string>{"#55000", "5=01", "4=00000001", "0=1"}));
  // The dump closes with the clock falling at 12000000 ps, which is 12 us. Finding it last shows
  // that the file was read through to its end.
  EXPECT_EQ(recorder.m_events.back(), "0=0");
  EXPECT_EQ(recorder.m_events[recorder.m_events.size() - 2], "#12000000");
}

// The committed dump is what the simulation script makes of the design today.
TEST(VCD_READER, the_committed_example_dump_matches_a_fresh_simulation)
{
  // Without the simulator there is nothing to compare with, so the test is skipped, not failed.
  if (QStandardPaths::findExecutable("iverilog").isEmpty() || QStandardPaths::findExecutable("vvp").isEmpty())
    GTEST_SKIP() << "Icarus Verilog (iverilog, vvp) is not installed";
  const QString out = wexa_test::temp_path("fresh.vcd");
  QProcess sim;
  // The script gets the output path as its argument, so the fresh dump goes to the temporary
  // directory and the committed one is left alone.
  sim.start("bash", {WEXA_EXAMPLES_DIR "/design/simulate.sh", out});
  // Waits at most 120000 ms, two minutes, so a simulation that hangs fails the test instead of
  // blocking the run.
  ASSERT_TRUE(sim.waitForFinished(120000));
  ASSERT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
  QFile fresh(out), committed(WEXA_EXAMPLES_DIR "/design/counter.vcd");
  ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
  ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
  // The files must agree byte for byte, header included. Comparing inside EXPECT_TRUE keeps a
  // mismatch from printing both dumps; the message tells how to renew the committed one.
  EXPECT_TRUE(fresh.readAll() == committed.readAll()) << "run examples/design/simulate.sh and commit counter.vcd";
}

}  // namespace
