// The find engine: searches a list of find targets (FLD_FIND_TARGET) for a
// text, forward or backward from a place, and shows the target it matches.
//
//     std::vector<FLD_FIND_TARGET*> targets = ...;
//     FLD_FIND_ENGINE engine(&targets);
//     size_t index = 0, position = 0, length = 0;
//     if (FLD_FIND_TARGET* found = engine.find(text, find_in, FLD_MATCH_CASE, FLD_DIRECTION_DOWN,
//                                              &index, &position, &length))
//       ... targets[index] is found, its text matches at position for length ...
//
// Texts are compared by Qt's regular expressions: a plain search text is
// matched literally, a regular expression in Perl's syntax
// (QRegularExpression). Positions and lengths count the text's UTF-16 code
// units, as QString indexes do.
#pragma once

#include <QString>

#include <cstddef>
#include <vector>

class FLD_FIND_TARGET;

// Match flags.
enum FLD_MATCH : int
{
  FLD_MATCH_CASE = 1,                // letter case counts
  FLD_MATCH_WHOLE_WORD = 2,          // the match is no part of a longer word
  FLD_MATCH_REGULAR_EXPRESSION = 4,  // the text is a regular expression
};

// Directions. All searches as Down does: the engine never wraps around.
enum FLD_DIRECTION : int
{
  FLD_DIRECTION_DOWN = 1,
  FLD_DIRECTION_UP = 2,
  FLD_DIRECTION_ALL = 3,
};

class FLD_FIND_ENGINE
{
public:
  // The list stays the caller's; it is read anew by every search, so the
  // caller may rebuild it between searches.
  explicit FLD_FIND_ENGINE(const std::vector<FLD_FIND_TARGET*>* targets);

  // Searches the targets whose type shares a bit with find_in, in list
  // order, from target *index at character *position:
  //  - Down and All (and any other direction): the first match that starts
  //    at or after the position, then in the following targets from their
  //    start;
  //  - Up: the last match that starts at or before the position (a position
  //    past the text's end stands for its last character; an index past the
  //    list's end for the last target's last character), then in the
  //    preceding targets from their end.
  // A match of no characters does not count. On a match *index, *position
  // and *length become the match's target, first character and length, the
  // target is shown (FLD_FIND_TARGET::show) and returned. Without one the
  // answer is null and the three stay as they were: also for an empty text,
  // an empty list, a search text that is no valid regular expression, and
  // Down from an index past the list's end.
  FLD_FIND_TARGET* find(const QString& text, int find_in, int match, int direction, size_t* index, size_t* position,
                        size_t* length) const;

  // Whether the text can be searched for under the match flags: false, with
  // the reason, for an empty text or a regular expression that does not
  // compile.
  static bool is_valid(const QString& text, int match, QString* error = nullptr);

private:
  const std::vector<FLD_FIND_TARGET*>* m_targets;
};
