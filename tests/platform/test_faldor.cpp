// The find engine: a table over (texts, flags, direction, start).
#include <faldor/fld_find_engine.h>
#include <faldor/fld_find_target.h>

#include <wexa_test_support.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// A target with a fixed text whose show() does nothing but count. The counter belongs to the
// TARGETS object that made it, so all targets of one list add to the same number.
class TEXT_TARGET : public FLD_FIND_TARGET
{
public:
  TEXT_TARGET(const QString& text, unsigned long type, int* shown) : m_text(text), m_shown(shown) { set_type(type); }
  QString get_text() override { return m_text; }
  void show() override { ++*m_shown; }

private:
  QString m_text;
  int* m_shown;
};

// Owns the targets of one test and offers them as the raw pointers the engine wants. Each target
// keeps the address of m_shown, so the object has to stay where it was built: after a move the
// targets would still count into the old one.
struct TARGETS
{
  // Each text "type:text"; without a type, type 1.
  explicit TARGETS(const std::vector<const char*>& texts)
  {
    for (const char* text : texts)
    {
      const QString t = QString::fromUtf8(text);
      const int colon = t.indexOf(':');
      // Only a colon after at least one character ends a type: "2:bus" gives type 2 and text
      // "bus". A text that itself holds a colon needs its own type in front, since "a:b" would
      // become text "b" with type 0.
      const unsigned long type = colon > 0 ? t.left(colon).toULong() : 1;
      m_owned.push_back(std::make_unique<TEXT_TARGET>(colon > 0 ? t.mid(colon + 1) : t, type, &m_shown));
      m_list.push_back(m_owned.back().get());
    }
  }
  std::vector<std::unique_ptr<TEXT_TARGET>> m_owned;
  // Same order as m_owned, so an index the engine reports can be looked up here directly.
  std::vector<FLD_FIND_TARGET*> m_list;
  int m_shown = 0;
};

constexpr int NONE = -1;

// One row: the list, the arguments of find and the expected outcome. m_index and m_position are
// where the search starts; find takes both by address and overwrites them on a match.
struct CASE
{
  const char* m_name;
  std::vector<const char*> m_texts;
  const char* m_search;
  // Bits compared with each target's type. One shared bit is enough: 16 | 8 accepts a target of
  // type 16 and passes over one of type 4.
  int m_find_in;
  int m_match;
  int m_direction;
  size_t m_index;
  size_t m_position;
  int m_found_index;  // NONE: no match
  // Position and length count QString characters, not UTF-8 bytes, so the six-letter non-Latin
  // word has length 6 although its literal takes seven bytes.
  int m_found_position;
  int m_found_length;
};

TEST(FALDOR_FIND_ENGINE, finds_by_the_flags_in_the_direction_from_the_start)
{
  const int DOWN = FLD_DIRECTION_DOWN, UP = FLD_DIRECTION_UP, ALL = FLD_DIRECTION_ALL;
  const int CASE_ = FLD_MATCH_CASE, WORD = FLD_MATCH_WHOLE_WORD, REGEX = FLD_MATCH_REGULAR_EXPRESSION;
  // The start limits where a match may begin, not where it ends. Up from 2 in "aaa", "aa" has no
  // room at 2, so the match at 1 is taken although it overlaps the one at 0. Up from 13 in "count
  // counter count", the last word begins at 14 and is out of reach, "counter" at 6 is no whole
  // word, and 0 remains.
  const CASE cases[] = {
      // Plain text, any case.
      {"down from the start", {"alpha", "Beta", "gamma"}, "BETA", 1, 0, DOWN, 0, 0, 1, 0, 4},
      {"match case refuses other case", {"alpha", "Beta", "beta"}, "beta", 1, CASE_, DOWN, 0, 0, 2, 0, 4},
      {"later match in the same text", {"abab"}, "ab", 1, 0, DOWN, 0, 1, 0, 2, 2},
      {"the start position itself counts", {"abab"}, "ab", 1, 0, DOWN, 0, 2, 0, 2, 2},
      {"down moves into the next target", {"ab", "xab"}, "ab", 1, 0, DOWN, 0, 1, 1, 1, 2},
      {"all searches as down", {"ab", "xab"}, "ab", 1, 0, ALL, 0, 1, 1, 1, 2},
      {"down past the end", {"ab"}, "ab", 1, 0, DOWN, 0, 1, NONE, 0, 0},
      {"down from an index past the list", {"ab"}, "ab", 1, 0, DOWN, 5, 0, NONE, 0, 0},
      {"a position past the text moves on", {"ab", "ab"}, "ab", 1, 0, DOWN, 0, 99, 1, 0, 2},
      // Up.
      {"up from the last character", {"abab"}, "ab", 1, 0, UP, 0, 3, 0, 2, 2},
      {"up: a match starting at the position counts", {"abab"}, "ab", 1, 0, UP, 0, 2, 0, 2, 2},
      {"up finds the earlier match in the same text", {"abab"}, "ab", 1, 0, UP, 0, 1, 0, 0, 2},
      {"up moves into the previous target at its end", {"ab ab", "x"}, "ab", 1, 0, UP, 1, 0, 0, 3, 2},
      {"up finds overlapping matches", {"aaa"}, "aa", 1, 0, UP, 0, 2, 0, 1, 2},
      {"up from an index past the list", {"ab", "cab"}, "ab", 1, 0, UP, 9, 0, 1, 1, 2},
      {"up from a position past the text", {"xab"}, "ab", 1, 0, UP, 0, 99, 0, 1, 2},
      {"up before the first", {"xab"}, "ab", 1, 0, UP, 0, 0, NONE, 0, 0},
      // Whole words.
      {"whole word skips a part of a word", {"counter", "count_q", "count"}, "count", 1, WORD, DOWN, 0, 0, 2, 0, 5},
      {"whole word between punctuation", {"top|count[3]"}, "count", 1, WORD, DOWN, 0, 0, 0, 4, 5},
      {"whole word of punctuation", {"a.b", "x a. y"}, "a.", 1, WORD, DOWN, 0, 0, 1, 2, 2},
      {"whole word up", {"count counter count"}, "count", 1, WORD, UP, 0, 13, 0, 0, 5},
      // Regular expressions.
      {"regular expression", {"data[0]", "data[12]"}, "data\\[\\d\\d\\]", 1, REGEX, DOWN, 0, 0, 1, 0, 8},
      {"without the flag the text is literal", {"data[12]", "a.c"}, "a.c", 1, 0, DOWN, 0, 0, 1, 0, 3},
      {"the flag makes . match anything", {"abc"}, "a.c", 1, REGEX, DOWN, 0, 0, 0, 0, 3},
      {"regular expression any case", {"Q_OUT"}, "q_o", 1, REGEX, DOWN, 0, 0, 0, 0, 3},
      {"regular expression with case", {"Q_OUT", "q_out"}, "q_o", 1, REGEX | CASE_, DOWN, 0, 0, 1, 0, 3},
      {"regular expression whole word", {"ab abc"}, "ab\\w?", 1, REGEX | WORD, DOWN, 0, 1, 0, 3, 3},
      {"an empty match does not count", {"bbb", "a"}, "a*", 1, REGEX, DOWN, 0, 0, 1, 0, 1},
      {"an invalid expression finds nothing", {"(("}, "((", 1, REGEX, DOWN, 0, 0, NONE, 0, 0},
      // Type bits.
      {"other types are skipped", {"2:bus", "1:bus"}, "bus", 1, 0, DOWN, 0, 0, 1, 0, 3},
      {"any shared bit counts", {"4:x", "16:x"}, "x", 16 | 8, 0, DOWN, 0, 0, 1, 0, 1},
      {"no find-in bits find nothing", {"x"}, "x", 0, 0, DOWN, 0, 0, NONE, 0, 0},
      // Nothing to search.
      {"an empty list", {}, "x", 1, 0, DOWN, 0, 0, NONE, 0, 0},
      {"an empty list up", {}, "x", 1, 0, UP, 0, 0, NONE, 0, 0},
      {"an empty text", {"", "x"}, "x", 1, 0, UP, 1, 0, 1, 0, 1},
      {"empty texts up", {"", ""}, "x", 1, 0, UP, 1, 0, NONE, 0, 0},
      {"an empty search text", {"x"}, "", 1, 0, DOWN, 0, 0, NONE, 0, 0},
      // Non-Latin text.
      {"non-Latin text", {"z\xc3\xa4hler", "Z\xc3\x84HLER"}, "Z\xc3\x84hler", 1, CASE_, DOWN, 0, 0, NONE, 0, 0},
      {"non-Latin text any case", {"x", "Z\xc3\x84HLER"}, "z\xc3\xa4hler", 1, 0, DOWN, 0, 0, 1, 0, 6},
  };
  for (const CASE& c : cases)
  {
    TARGETS targets(c.m_texts);
    FLD_FIND_ENGINE engine(&targets.m_list);
    // 77 is a length no row expects, so finding it again after a failed search shows that find
    // left it alone.
    size_t index = c.m_index, position = c.m_position, length = 77;
    FLD_FIND_TARGET* found =
        engine.find(QString::fromUtf8(c.m_search), c.m_find_in, c.m_match, c.m_direction, &index, &position, &length);
    if (c.m_found_index == NONE)
    {
      EXPECT_EQ(found, nullptr) << c.m_name;
      // Nothing moves.
      EXPECT_EQ(index, c.m_index) << c.m_name;
      EXPECT_EQ(position, c.m_position) << c.m_name;
      EXPECT_EQ(length, 77u) << c.m_name;
      EXPECT_EQ(targets.m_shown, 0) << c.m_name;
      // Leaves before m_found_index is used as a subscript; NONE cast to size_t would be a huge
      // index.
      continue;
    }
    ASSERT_NE(found, nullptr) << c.m_name;
    EXPECT_EQ(found, targets.m_list[static_cast<size_t>(c.m_found_index)]) << c.m_name;
    EXPECT_EQ(index, static_cast<size_t>(c.m_found_index)) << c.m_name;
    EXPECT_EQ(position, static_cast<size_t>(c.m_found_position)) << c.m_name;
    EXPECT_EQ(length, static_cast<size_t>(c.m_found_length)) << c.m_name;
    // The counter is shared by the whole list, so 1 means a single show() call across all targets.
    EXPECT_EQ(targets.m_shown, 1) << c.m_name;
  }
}

TEST(FALDOR_FIND_ENGINE, reads_the_list_anew_at_every_search)
{
  TARGETS first({"a"});
  // A separate vector whose address the engine gets. Assigning to it later changes the contents
  // behind that address, which an engine holding its own copy would miss.
  std::vector<FLD_FIND_TARGET*> list = first.m_list;
  FLD_FIND_ENGINE engine(&list);
  size_t index = 0, position = 0, length = 0;
  EXPECT_EQ(engine.find(QStringLiteral("b"), 1, 0, FLD_DIRECTION_DOWN, &index, &position, &length), nullptr);
  TARGETS second({"a", "b"});
  list = second.m_list;
  // The failed search left index and position at 0, so this one starts at the top of the new list
  // and reaches "b" at index 1.
  EXPECT_EQ(engine.find(QStringLiteral("b"), 1, 0, FLD_DIRECTION_DOWN, &index, &position, &length), list[1]);
}

TEST(FALDOR_FIND_ENGINE, tells_which_texts_can_be_searched_for)
{
  QString error;
  // As plain text two brackets are ordinary characters; only the regular expression flag turns
  // them into groups that are never closed.
  EXPECT_TRUE(FLD_FIND_ENGINE::is_valid(QStringLiteral("(("), 0, &error));
  EXPECT_FALSE(FLD_FIND_ENGINE::is_valid(QStringLiteral("(("), FLD_MATCH_REGULAR_EXPRESSION, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(FLD_FIND_ENGINE::is_valid(QString(), 0));
}

}  // namespace
