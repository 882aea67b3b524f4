#include <faldor/fld_find_engine.h>
#include <faldor/fld_find_target.h>

#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <algorithm>
#include <climits>

namespace
{

// The expression a search text stands for under the match flags. A whole
// word is neither preceded nor followed by a word character, so that a text
// that begins or ends with punctuation is found as a word too.
QRegularExpression expression_of(const QString& text, int match)
{
  QString pattern = (match & FLD_MATCH_REGULAR_EXPRESSION) ? text : QRegularExpression::escape(text);
  if (match & FLD_MATCH_WHOLE_WORD)
    pattern = QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(pattern);
  QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
  if (!(match & FLD_MATCH_CASE))
    options |= QRegularExpression::CaseInsensitiveOption;
  return QRegularExpression(pattern, options);
}

struct FOUND
{
  int m_position = -1;
  int m_length = 0;
};

// The first match of at least one character that starts at or after `from`.
FOUND find_forward(const QRegularExpression& expression, const QString& text, int from)
{
  FOUND found;
  int start = from;
  while (start <= text.size())
  {
    const QRegularExpressionMatch match = expression.match(text, start);
    if (!match.hasMatch())
      break;
    if (match.capturedLength() > 0)
    {
      found.m_position = match.capturedStart();
      found.m_length = match.capturedLength();
      break;
    }
    start = match.capturedStart() + 1;
  }
  return found;
}

// The last match of at least one character that starts at or before `from`:
// tried at each start from there back, so that matches overlapping a later
// one are found too.
FOUND find_backward(const QRegularExpression& expression, const QString& text, int from)
{
  FOUND found;
  for (int start = std::min(from, text.size() - 1); start >= 0; --start)
  {
    const QRegularExpressionMatch match =
        expression.match(text, start, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
    if (match.hasMatch() && match.capturedLength() > 0)
    {
      found.m_position = match.capturedStart();
      found.m_length = match.capturedLength();
      break;
    }
  }
  return found;
}

// A size_t place as a text index; past what an int holds means past the end.
int to_index(size_t place) { return static_cast<int>(std::min<size_t>(place, static_cast<size_t>(INT_MAX))); }

}  // namespace

FLD_FIND_ENGINE::FLD_FIND_ENGINE(const std::vector<FLD_FIND_TARGET*>* targets) : m_targets(targets) {}

bool FLD_FIND_ENGINE::is_valid(const QString& text, int match, QString* error)
{
  if (text.isEmpty())
  {
    if (error)
      *error = QStringLiteral("the search text is empty");
    return false;
  }
  const QRegularExpression expression = expression_of(text, match);
  if (!expression.isValid())
  {
    if (error)
      *error = expression.errorString();
    return false;
  }
  return true;
}

FLD_FIND_TARGET* FLD_FIND_ENGINE::find(const QString& text, int find_in, int match, int direction, size_t* index,
                                       size_t* position, size_t* length) const
{
  if (m_targets == nullptr || m_targets->empty() || !is_valid(text, match))
    return nullptr;
  const QRegularExpression expression = expression_of(text, match);
  const size_t count = m_targets->size();
  const bool up = direction == FLD_DIRECTION_UP;
  if (!up && *index >= count)
    return nullptr;
  size_t target = std::min(*index, count - 1);
  // Up from past the list's end starts at the last target's end.
  int from = !up || *index < count ? to_index(*position) : INT_MAX;
  for (;;)
  {
    FLD_FIND_TARGET* candidate = (*m_targets)[target];
    if (candidate != nullptr && candidate->is_type(static_cast<unsigned long>(find_in)))
    {
      const QString candidate_text = candidate->get_text();
      const FOUND found =
          up ? find_backward(expression, candidate_text, from) : find_forward(expression, candidate_text, from);
      if (found.m_position >= 0)
      {
        *index = target;
        *position = static_cast<size_t>(found.m_position);
        *length = static_cast<size_t>(found.m_length);
        candidate->show();
        return candidate;
      }
    }
    if (up)
    {
      if (target == 0)
        return nullptr;
      --target;
      from = INT_MAX;
    }
    else
    {
      if (++target == count)
        return nullptr;
      from = 0;
    }
  }
}
