/*
 * Works out what can be typed at the cursor of a flow text. The text is cut into tokens,
 * predicates walk back from the last token to find the block, condition or branch the cursor is
 * in, and the suggestion function turns that into entries, asking the manager for the names of
 * states, conditions, counters and flags. The completion function runs this up to twice: for the
 * place of the word being typed, filtered by that word, and for what follows it. Nothing is kept
 * between calls.
 */
#include "state_flow/wexa_flow_language.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

// The order matters: the suggestions take all 12 entries, or the last 10 to leave out "begin" and
// "if (". An entry ending in a blank needs a further word.
const char* const OPENERS[] = {"begin",    "if (",       "goto ",      "start_store;", "stop_store;", "trigger;",
                               "segment_trigger;", "increment ", "decrement ", "clear ",       "set ",        "reset "};
const char* const RESOURCE_ACTIONS[] = {"increment ", "decrement ", "clear ", "set ", "reset "};

bool matches(const QString& token, const char* pattern)
{
  // Anchored, so the whole token has to match: "c\\d+" takes "c12" but not "c1>5".
  const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
  return expression.match(token).hasMatch();
}

int last_index_of(const QStringList& tokens, const char* word)
{
  return tokens.lastIndexOf(QString::fromLatin1(word));
}

void append_all(QStringList* result, const char* const* entries, int count)
{
  for (int i = 0; i < count; ++i)
    result->append(QString::fromLatin1(entries[i]));
}

void append_with_suffix(QStringList* result, const QStringList& names, const QString& suffix)
{
  for (const QString& name : names)
    result->append(name + suffix);
}

// The actions that may come only once on a path, those not taken yet.
void append_guarded_actions(QStringList* result, const QStringList& tokens)
{
  if (!wexa_is_used_on_path(tokens, "goto"))
    result->append(QStringLiteral("goto "));
  // The two exclude each other: once either is on the path, neither is offered.
  if (!wexa_is_used_on_path(tokens, "start_store") && !wexa_is_used_on_path(tokens, "stop_store"))
  {
    result->append(QStringLiteral("start_store;"));
    result->append(QStringLiteral("stop_store;"));
  }
  // Whole tokens are compared, so an earlier "segment_trigger" does not use up "trigger".
  if (!wexa_is_used_on_path(tokens, "trigger"))
    result->append(QStringLiteral("trigger;"));
  if (!wexa_is_used_on_path(tokens, "segment_trigger"))
    result->append(QStringLiteral("segment_trigger;"));
}

void append_resources(QStringList* result, WEXA_TX_MANAGER* manager, int instance, WEXA_RESOURCE_TYPE resource_type)
{
  if (resource_type == WEXA_RESOURCE_TYPE_EXPANDED)
  {
    result->append(manager->get_condition_names(instance));
    result->append(manager->get_counter_names(instance));
    result->append(manager->get_flag_names(instance));
    return;
  }
  WEXA_ASSERT(resource_type == WEXA_RESOURCE_TYPE_COLLAPSED);
  // For each kind, none adds nothing, one adds its name, and several add the category word, which
  // keeps the list short.
  const int conditions = manager->get_condition_count(instance);
  if (conditions == 1)
    result->append(QString::fromUtf8(manager->get_trigger_level_name(0, instance)));
  else if (conditions > 1)
    result->append(QStringLiteral("condition"));
  const int counters = manager->get_counter_count(instance);
  if (counters == 1)
    result->append(QString::fromUtf8(manager->get_counter_name(0, instance)));
  else if (counters > 1)
    result->append(QStringLiteral("counter"));
  const int flags = manager->get_flag_count(instance);
  if (flags == 1)
    result->append(QString::fromUtf8(manager->get_flag_name(0, instance)));
  else if (flags > 1)
    result->append(QStringLiteral("flag"));
}

}  // namespace

// The padding of signs, read left to right: "(" ")" ";" ":" stand alone,
// "&&" and "||" as pairs, "!" alone unless "=" follows; the rest runs up to a
// blank or one of those signs.
QVector<WEXA_TOKEN_SPAN> wexa_token_spans(const QString& text)
{
  QVector<WEXA_TOKEN_SPAN> spans;
  // Gives the length of the sign that starts at i, or 0 where none does. A single "&" or "|" gives
  // 0 and so stays part of a word.
  auto sign_at = [&text](int i)
  {
    const QChar c = text[i];
    if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(';') || c == QLatin1Char(':'))
      return 1;
    if ((c == QLatin1Char('&') || c == QLatin1Char('|')) && i + 1 < text.size() && text[i + 1] == c)
      return 2;
    if (c == QLatin1Char('!') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('=')))
      return 1;
    return 0;
  };
  int i = 0;
  while (i < text.size())
  {
    if (text[i].isSpace())
    {
      ++i;
      continue;
    }
    WEXA_TOKEN_SPAN span;
    span.m_start = i;
    span.m_length = sign_at(i);
    // The character at i is neither blank nor a sign here, so the loop moves on by at least one
    // and the outer loop ends. "if(c1!=5)" becomes "if", "(", "c1!=5", ")".
    if (span.m_length == 0)
    {
      while (i < text.size() && !text[i].isSpace() && sign_at(i) == 0)
        ++i;
      span.m_length = i - span.m_start;
    }
    i = span.m_start + span.m_length;
    spans.append(span);
  }
  return spans;
}

QStringList wexa_tokenize(const QString& text)
{
  QStringList tokens;
  for (const WEXA_TOKEN_SPAN& span : wexa_token_spans(text))
    tokens.append(text.mid(span.m_start, span.m_length));
  return tokens;
}

// Counts back to the last "state" or the start of the text, "begin" up and "end" down. "begin if (
// c1 ) begin trigger ; end" comes to 1, still inside; one more "end" gives 0.
bool wexa_is_in_begin_end_block(QStringList tokens)
{
  int depth = 0;
  for (int i = tokens.size() - 1; i >= 0 && tokens[i] != QLatin1String("state"); --i)
  {
    if (tokens[i] == QLatin1String("begin"))
      ++depth;
    else if (tokens[i] == QLatin1String("end"))
      --depth;
  }
  return depth >= 1;
}

// The nearest "if" or "else" of the cursor's own block decides. After "if ( a ) trigger ; else if
// ( b ) goto ST2 ;" the second "if" is met first, so a further else is allowed.
bool wexa_is_else_allowed(QStringList tokens)
{
  // Looking back through the current block: blocks closed before the cursor
  // (depth below 0) are passed over with their ifs and elses; the block the
  // cursor is in ends the search where it opens.
  int depth = 0;
  for (int i = tokens.size() - 1; i >= 0; --i)
  {
    const QString& token = tokens[i];
    if (token == QLatin1String("state"))
      return false;
    if (token == QLatin1String("begin"))
    {
      // In "if ( a ) begin trigger ; end" the "end" gives -1 and this "begin" brings it back to 0,
      // so the search goes on to the "if". Without the "end" it reaches 1: the cursor is inside
      // that block.
      if (++depth > 0)
        return false;
    }
    else if (token == QLatin1String("end"))
      --depth;
    else if (depth == 0 && token == QLatin1String("else"))
      return false;
    else if (depth == 0 && token == QLatin1String("if"))
      return true;
  }
  return false;
}

// Counts the parentheses after the nearest "if": "if ( ( c1 )" leaves 1 open, "if ( c1 )" leaves
// none.
bool wexa_is_in_if_condition(QStringList tokens)
{
  int open = 0;
  for (int i = tokens.size() - 1; i >= 0 && tokens[i] != QLatin1String("if"); --i)
  {
    if (tokens[i] == QLatin1String("("))
      ++open;
    else if (tokens[i] == QLatin1String(")"))
      --open;
  }
  return open >= 1;
}

bool wexa_is_state_begin(QStringList tokens)
{
  // The empty token gives last() and removeLast() an element to work on.
  if (tokens.isEmpty())
    tokens.append(QString());
  WEXA_ASSERT(tokens.last() == "begin");
  tokens.removeLast();
  // Nothing before "begin" is the case of a text that holds just one state's body; otherwise the
  // header's ":" stands there.
  return tokens.isEmpty() || tokens.last() == QLatin1String(":");
}

bool wexa_is_at_branch_start(QStringList tokens)
{
  if (tokens.isEmpty())
    return false;
  // This also takes a ")" inside a condition still open; wexa_get_suggestions answers that case
  // before it asks here.
  if (tokens.last() == QLatin1String("else") || tokens.last() == QLatin1String(")"))
    return true;
  // The later of the last ")" and the last "else" opens the branch.
  const int position = std::max(last_index_of(tokens, ")"), last_index_of(tokens, "else"));
  if (position < 0 || position + 1 >= tokens.size() || tokens[position + 1] != QLatin1String("begin"))
    return false;
  // In "if ( a ) begin trigger ;" no "end" follows the "begin", so the cursor is still in the
  // branch; after the "end" it is not.
  return tokens.indexOf(QStringLiteral("end"), position + 2) < 0;
}

bool wexa_is_used_in_state(QStringList tokens, const char* word)
{
  WEXA_ASSERT(::wexa_is_in_begin_end_block(tokens));
  // Without a "state" the index is -1 and the search starts at the first token, which suits a text
  // of one state's body.
  const int state = last_index_of(tokens, "state");
  return tokens.indexOf(QString::fromLatin1(word), state + 1) >= 0;
}

bool wexa_is_used_on_path(QStringList tokens, const char* word)
{
  // Away from a branch start the whole state counts, including closed branches, and the tokens
  // must then be inside a block.
  if (!wexa_is_at_branch_start(tokens))
    return wexa_is_used_in_state(tokens, word);
  // Back to the current state's header. An "else" passes over the branch
  // before it up to its own "if", the one of the same block depth.
  const QString wanted = QString::fromLatin1(word);
  int depth = 0;
  int skip_depth = 0;
  bool skipping = false;
  // Depth is relative to the cursor and is updated before the skipping test, so that it stays
  // right inside a skipped branch as well.
  for (int i = tokens.size() - 1; i >= 0 && tokens[i] != QLatin1String("state"); --i)
  {
    const QString& token = tokens[i];
    if (token == QLatin1String("end"))
      --depth;
    else if (token == QLatin1String("begin"))
      ++depth;
    if (skipping)
    {
      // The depth test passes over nested ifs. Before an "else", "if ( a ) begin if ( b ) trigger
      // ; end" has its inner "if" at -1 and the outer one at 0, where the skipping ends.
      if (token == QLatin1String("if") && depth == skip_depth)
        skipping = false;
      continue;
    }
    if (token == QLatin1String("else"))
    {
      // In "begin trigger ; if ( a ) goto ST2 ; else" the goto is skipped and remains free, while
      // the trigger before the "if" counts as used. In an else-if chain the next "else" further
      // back starts the skipping again.
      skipping = true;
      skip_depth = depth;
      continue;
    }
    if (token == wanted)
      return true;
  }
  return false;
}

// The cases are tried in order and the first that applies returns, so later ones rely on what
// earlier ones have ruled out. Entries are appended; what the list already holds stays.
void wexa_get_suggestions(QStringList* result, const QStringList& tokens, WEXA_TX_MANAGER* manager, int instance,
                          WEXA_DISPLAY_TYPE display_type, WEXA_RESOURCE_TYPE resource_type)
{
  if (tokens.isEmpty())
  {
    if (display_type == WEXA_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW)
    {
      result->append(QStringLiteral("state "));
      return;
    }
    WEXA_ASSERT(display_type == WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE);
    append_all(result, OPENERS, 12);
    return;
  }
  const QString& last = tokens.last();
  const QString previous = tokens.size() > 1 ? tokens[tokens.size() - 2] : QString();
  const QString& first = tokens.first();

  // 1 to 4.
  if (last == QLatin1String(":"))
  {
    append_all(result, OPENERS, 12);
    return;
  }
  if (previous == QLatin1String("state"))
  {
    result->append(QStringLiteral(":"));
    return;
  }
  if (last == QLatin1String("begin"))
  {
    // Only a state's own "begin" is followed by "if ("; the block of a branch gets just the
    // actions.
    if (wexa_is_state_begin(tokens))
      result->append(QStringLiteral("if ("));
    append_all(result, OPENERS + 2, 10);
    return;
  }
  // A parenthesis of the condition is still open, as after "if ( ( c1 )". Once all are closed, the
  // case of an opening branch below takes over.
  if (last == QLatin1String(")") && wexa_is_in_if_condition(tokens))
  {
    *result << QStringLiteral("&&") << QStringLiteral("||") << QStringLiteral(")");
    return;
  }

  // 5 to 16, only after a word that ends no statement or condition.
  const bool closing = last == QLatin1String(";") || last == QLatin1String("end") || last == QLatin1String("begin") ||
                       last == QLatin1String(")") || last == QLatin1String("else");
  if (!closing)
  {
    const QStringList operators = {QStringLiteral("&&"), QStringLiteral("||"), QStringLiteral(")")};
    // What comes next is an operand, so the resources are offered; a second "!" right after a "!"
    // is not.
    if (matches(last, "(!|\\(|&&|\\|\\|)"))
    {
      if (last != QLatin1String("!"))
        result->append(QStringLiteral("!"));
      result->append(QStringLiteral("("));
      append_resources(result, manager, instance, resource_type);
      return;
    }
    if (matches(last, "(increment|decrement|clear)"))
    {
      append_with_suffix(result, manager->get_counter_names(instance), QStringLiteral(";"));
      return;
    }
    if (matches(last, "(set|reset)"))
    {
      append_with_suffix(result, manager->get_flag_names(instance), QStringLiteral(";"));
      return;
    }
    if (last == QLatin1String("goto"))
    {
      append_with_suffix(result, manager->get_state_names(instance), QStringLiteral(";"));
      return;
    }
    if (last == QLatin1String("if"))
    {
      result->append(QStringLiteral("("));
      return;
    }
    // Counters are told by the form of the name, not looked up in the manager. After "increment"
    // the statement is complete and needs ";", while in a condition a comparison follows.
    if (matches(last, "c\\d+"))
    {
      if (matches(previous, "(increment|decrement|clear)"))
        result->append(QStringLiteral(";"));
      else
        *result << QStringLiteral("<") << QStringLiteral("<=") << QStringLiteral("==") << QStringLiteral(">=")
                << QStringLiteral(">");
      return;
    }
    if (matches(last, "f\\d+"))
    {
      if (matches(previous, "(set|reset)"))
        result->append(QStringLiteral(";"));
      else
        result->append(operators);
      return;
    }
    if (matches(last, "condition\\d+"))
    {
      result->append(operators);
      return;
    }
    if (matches(last, "(<|<=|==|!=|>=|>)"))
    {
      result->append(QStringLiteral("value"));
      return;
    }
    if (matches(last, "ST\\d+") || matches(last, "(start_store|stop_store|trigger|segment_trigger|)"))
    {
      result->append(QStringLiteral(";"));
      return;
    }
    // A number ends a comparison, so the condition goes on or closes.
    if (matches(last, "\\d+"))
    {
      result->append(operators);
      return;
    }
  }

  // 17: a branch opens.
  if (last == QLatin1String(")") || last == QLatin1String("else"))
  {
    if (last == QLatin1String("else"))
      result->append(QStringLiteral("if ("));
    result->append(QStringLiteral("begin"));
    append_guarded_actions(result, tokens);
    append_all(result, RESOURCE_ACTIONS, 5);
    return;
  }
  // 18.
  if (last != QLatin1String(";") && last != QLatin1String("end"))
    return;
  // 19: a statement of a state's body ends.
  if (!wexa_is_in_begin_end_block(tokens))
  {
    if (wexa_is_else_allowed(tokens))
      *result << QStringLiteral("else ") << QStringLiteral("else if (");
    // A further header fits only a text that itself begins with one, the whole flow; a single
    // state's body gets none.
    if (first == QLatin1String("state"))
      result->append(QStringLiteral("state "));
    return;
  }
  // 20: a statement of a block ends.
  if (wexa_is_used_in_state(tokens, "if"))
  {
    if (!wexa_is_at_branch_start(tokens) && wexa_is_else_allowed(tokens))
      *result << QStringLiteral("else if (") << QStringLiteral("else ");
  }
  else
  {
    result->append(QStringLiteral("if ("));
  }
  // After "begin if ( a ) begin trigger ; end" the cursor is at no branch start, so the whole
  // state counts and "trigger;" is left out.
  append_guarded_actions(result, tokens);
  append_all(result, RESOURCE_ACTIONS, 5);
  result->append(QStringLiteral("end"));
}

WEXA_TOKEN_SPAN wexa_get_current_word_span(const QString& before, const QString& full)
{
  WEXA_TOKEN_SPAN none;
  none.m_start = before.size();
  if (before.isEmpty() || full.isEmpty())
    return none;
  const QStringList a = wexa_tokenize(before);
  const QVector<WEXA_TOKEN_SPAN> b = wexa_token_spans(full);
  if (b.isEmpty())
    return none;
  auto text_of = [&full](const WEXA_TOKEN_SPAN& span) { return full.mid(span.m_start, span.m_length); };
  // The cursor touches the last token before it.
  const bool touches = !a.isEmpty() && before.endsWith(a.last());
  // The cursor is at or behind the last word of the text: "goto ST2" gives "ST2", but with a blank
  // after it there is no word.
  if (!a.isEmpty() && b.size() <= a.size() && a.last() == text_of(b.last()))
    return touches ? b.last() : none;
  if (a.isEmpty())
    return b.first();
  // With "goto ST" before the cursor and "goto ST2;" in full, the index is 1 and the span covers
  // all of "ST2".
  const int index = touches ? a.size() - 1 : a.size();
  return index < b.size() ? b[index] : none;
}

QString wexa_get_current_word(const QString& before, const QString& full)
{
  const WEXA_TOKEN_SPAN span = wexa_get_current_word_span(before, full);
  return full.mid(span.m_start, span.m_length);
}

QStringList wexa_get_completions(const QString& before, const QString& full, WEXA_TX_MANAGER* manager, int instance,
                                 WEXA_DISPLAY_TYPE display_type, WEXA_COMPLETER_TYPE completer_type)
{
  QStringList list;
  const QString word = wexa_get_current_word(before, full);
  const QStringList tokens = wexa_tokenize(before.simplified());
  if ((completer_type & WEXA_COMPLETER_TYPE_WORD) && !word.isEmpty() && !tokens.isEmpty())
  {
    QStringList earlier = tokens;
    // The unfinished word is taken off so that the suggestions are those for its place: "goto S"
    // asks what follows "goto" and keeps the state names that start with "S". Names are expanded
    // here, since the bare word "counter" could not complete "c1".
    earlier.removeLast();
    wexa_get_suggestions(&list, earlier, manager, instance, display_type, WEXA_RESOURCE_TYPE_EXPANDED);
    // The word enters the pattern as plain text: an entry stays when it
    // starts with the word and does not go on with a blank right after it.
    const QRegularExpression starts(QStringLiteral("^") + QRegularExpression::escape(word) + QStringLiteral("(?! )"));
    QStringList kept;
    for (const QString& entry : list)
    {
      if (entry != word && starts.match(entry).hasMatch())
        kept.append(entry);
    }
    list = kept;
  }
  // Appended after the completions and not filtered by the word, with that word counted as
  // finished.
  if (completer_type & WEXA_COMPLETER_TYPE_NEXT)
    wexa_get_suggestions(&list, tokens, manager, instance, display_type, WEXA_RESOURCE_TYPE_COLLAPSED);
  return list;
}
