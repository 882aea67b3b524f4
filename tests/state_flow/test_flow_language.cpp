// The flow language as the editor sees it: the loose tokenizer, every
// suggestion rule in both display types, the predicates' contracts, the
// word under the cursor and the completion filter.
#include "flow_fixture.h"

#include "state_flow/wexa_flow_language.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace
{

// Decodes the entries as UTF-8 and keeps their order. QStringList compares element by element, so
// the tables built with this helper fix the order of tokens and suggestions as well as their
// content.
QStringList list(std::initializer_list<const char*> entries)
{
  QStringList out;
  for (const char* entry : entries)
    out.append(QString::fromUtf8(entry));
  return out;
}

// ---------------------------------------------------------------- tokenizer

TEST(FLOW_LANGUAGE, tokenizer_pads_signs_but_not_comparisons)
{
  // Signs split a word even without blanks around them, comparisons do not: "if(c1>5)" gives four
  // tokens with "c1>5" as one of them, while "c1 != 5" gives three because its blanks do the
  // splitting. A "!" stands alone unless "=" follows it.
  const struct
  {
    const char* m_text;
    QStringList m_tokens;
  } rows[] = {
      {"", {}},
      {" \n\t ", {}},
      {"c1 != 5", list({"c1", "!=", "5"})},
      {"c1!=5", list({"c1!=5"})},
      {"!condition1", list({"!", "condition1"})},
      {"!!f1", list({"!", "!", "f1"})},
      {"if(c1>5)", list({"if", "(", "c1>5", ")"})},
      {"a&&b||!c;", list({"a", "&&", "b", "||", "!", "c", ";"})},
      {"state ST1:begin\r\n  trigger;end", list({"state", "ST1", ":", "begin", "trigger", ";", "end"})},
  };
  for (const auto& row : rows)
  {
    // The rows share the line of the expectation below, so a failure can be told apart by this
    // trace alone.
    SCOPED_TRACE(row.m_text);
    EXPECT_EQ(wexa_tokenize(QString::fromUtf8(row.m_text)), row.m_tokens);
  }
}

// The tokenizer as the padding of signs with blanks, then a split at blanks.
QStringList padded_tokens(QString text)
{
  // No sign in this list is part of another, so the order of the replacements does not matter.
  // "&&" and "||" are replaced as pairs from the left: "a&&&" becomes "a && &", and a single "&"
  // stays in its word, so "a&b" is one token.
  for (const char* sign : {"(", ")", "&&", "||", ";", ":"})
    text.replace(QString::fromLatin1(sign), QStringLiteral(" %1 ").arg(QString::fromLatin1(sign)));
  // The lookahead tests the next character without consuming it. "!!=5" therefore becomes "!" and
  // "!=5": the first "!" is followed by another "!", the second by "=" and left alone.
  text.replace(QRegularExpression(QStringLiteral("!(?!=)")), QStringLiteral(" ! "));
  // Padding leaves blanks side by side and at the ends of the text. Skipping empty parts removes
  // what they would produce, so an empty or blank text gives an empty list.
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Compares the tokenizer with the simpler padding model above on exhaustive short input. The
// alphabet has 10 characters, so the lengths 0 to 5 give 1 + 10 + 100 + 1000 + 10000 + 100000 =
// 111111 texts, and one long text is added. Another character in the alphabet or a greater length
// multiplies the run time quickly.
TEST(FLOW_LANGUAGE, token_spans_are_the_padded_tokens_where_they_stand)
{
  // Every string of up to five characters of this alphabet, and longer ones.
  const QString alphabet = QStringLiteral("a(&|!=; :\n");
  // The empty string is a case of its own and also the seed from which the strings of length 1 are
  // built.
  std::vector<QString> texts = {QString()};
  // At the start of a round texts holds all strings shorter than length. The size test picks those
  // of the round before; extending the shorter ones again would add duplicates.
  for (int length = 1; length <= 5; ++length)
  {
    // New strings are collected apart because appending to texts while the loop walks over it
    // could reallocate it and invalidate the loop's iterators.
    std::vector<QString> longer;
    for (const QString& text : texts)
      if (text.size() == length - 1)
        for (const QChar c : alphabet)
          longer.push_back(text + c);
    texts.insert(texts.end(), longer.begin(), longer.end());
  }
  // Brings in what the alphabet leaves out: the closing parenthesis, digits, "<" and words of
  // several letters.
  texts.push_back(QStringLiteral("state ST1:begin if(!(c1<=5)&&f2||x!=0)trigger;else goto ST1;end"));
  for (const QString& text : texts)
  {
    SCOPED_TRACE(text.toStdString());
    // An ASSERT, so that the first differing text ends the test instead of a broken rule reporting
    // thousands of them.
    ASSERT_EQ(wexa_tokenize(text), padded_tokens(text));
    for (const WEXA_TOKEN_SPAN& span : wexa_token_spans(text))
    {
      ASSERT_GT(span.m_length, 0);
      ASSERT_FALSE(text.mid(span.m_start, span.m_length).contains(QLatin1Char(' ')));
    }
  }
}

// ---------------------------------------------------------------- suggestions

const QStringList OPENERS = list({"begin", "if (", "goto ", "start_store;", "stop_store;", "trigger;",
                                  "segment_trigger;", "increment ", "decrement ", "clear ", "set ", "reset "});
// OPENERS without "begin" and "if (". This is what a branch's own begin offers, while a state's
// first begin offers "if (" in front of it. An entry ending in a blank still needs an operand; one
// ending in ";" is a whole statement.
const QStringList ACTIONS = list({"goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;", "increment ",
                                  "decrement ", "clear ", "set ", "reset "});
// The tail of ACTIONS, kept apart because these stay on offer after use, whereas the trigger and
// store actions drop out once they are on the path. After "else begin set f1 ;" the list still has
// "set ".
const QStringList RESOURCE_ACTIONS = list({"increment ", "decrement ", "clear ", "set ", "reset "});
// What may follow a finished term of a condition: join another term or close the parenthesis.
const QStringList OPERATORS = list({"&&", "||", ")"});

class SUGGESTIONS : public FLOW_DOCUMENT_TEST
{
protected:
  QStringList suggest(const char* text, WEXA_DISPLAY_TYPE display,
                      WEXA_RESOURCE_TYPE resources = WEXA_RESOURCE_TYPE_EXPANDED)
  {
    // The list starts with an entry of its own to show that suggestions are appended and the
    // caller's entries survive. It is taken off again so that the rows name suggestions alone.
    QStringList out = list({"kept"});
    wexa_get_suggestions(&out, wexa_tokenize(QString::fromUtf8(text)), manager(), -1, display, resources);
    EXPECT_EQ(out.value(0), QStringLiteral("kept")) << "entries are appended";
    out.removeFirst();
    return out;
  }
};

// m_name appears in the failure trace only; the number it starts with groups the rows of one rule.
// m_tokens goes through the tokenizer first, so the blanks around its signs are for reading.
struct SUGGESTION_ROW
{
  const char* m_name;
  const char* m_tokens;
  QStringList m_expected;
};

TEST_F(SUGGESTIONS, every_rule_in_both_display_types)
{
  // Three conditions, counters c1 and hits (a name off the counter pattern),
  // flags f1 and f2, states ST1 to ST3.
  make_resources(3, 2, 2, 3);
  // Index 1 is the second counter, so "hits" replaces its default name. It is still offered as an
  // operand, as after "clear", but the rule for a word already typed goes by the name's pattern
  // and gives nothing after "if ( hits".
  ASSERT_TRUE(trigger()->set_counter(1, "hits", nullptr, nullptr));
  // Conditions come first, then counters, then flags, and the expected lists rely on that order.
  const QStringList resources = list({"condition1", "condition2", "condition3", "c1", "hits", "f1", "f2"});
  // The flow actions left when "trigger" is already on the path; "segment_trigger;" is a different
  // action and stays. After "begin trigger ; if ( condition1 )" the trigger is gone, but after "if
  // ( condition1 ) trigger ; else" it is back, since the else path skips that branch.
  const QStringList no_trigger = list({"goto ", "start_store;", "stop_store;", "segment_trigger;"});
  // The order of the else entries depends on the rule: outside a block "else " precedes "else if
  // (", inside a block it follows. Swapping them fails the row.
  const SUGGESTION_ROW rows[] = {
      {"1 after a header's colon", "state ST1 :", OPENERS},
      {"2 after a state's name", "state ST1", list({":"})},
      {"3 a state's first begin", "state ST1: begin", list({"if ("}) + ACTIONS},
      {"3 a body's first begin", "begin", list({"if ("}) + ACTIONS},
      {"3 a branch's begin", "if ( condition1 ) begin", ACTIONS},
      {"4 a parenthesis closed inside the condition", "if ( ( condition1 )", OPERATORS},
      {"5 after if (", "if (", list({"!", "("}) + resources},
      {"5 after !", "if ( !", list({"("}) + resources},
      {"5 after &&", "if ( condition1 &&", list({"!", "("}) + resources},
      {"5 after ||", "if ( f1 ||", list({"!", "("}) + resources},
      {"6 a counter action", "clear", list({"c1;", "hits;"})},
      {"7 a flag action", "reset", list({"f1;", "f2;"})},
      {"8 goto", "goto", list({"ST1;", "ST2;", "ST3;"})},
      {"9 if", "if", list({"("})},
      {"10 a counter in a condition: five operators", "if ( c1", list({"<", "<=", "==", ">=", ">"})},
      {"10 a counter after its action", "increment c1", list({";"})},
      {"10 a counter off the pattern gets nothing", "if ( hits", {}},
      {"11 a flag in a condition", "if ( f1", OPERATORS},
      {"11 a flag after its action", "set f1", list({";"})},
      {"12 a condition", "if ( condition1", OPERATORS},
      {"13 a comparison", "if ( c1 >=", list({"value"})},
      {"13 !=, which the tokenizer keeps apart", "if ( c1 != ", list({"value"})},
      {"14 a state", "goto ST2", list({";"})},
      {"15 an action without operand", "trigger", list({";"})},
      {"16 a number", "if ( c1 > 5", OPERATORS},
      {"17 a closed condition", "if ( condition1 )", list({"begin"}) + list({"goto ", "start_store;", "stop_store;",
                                                                               "trigger;", "segment_trigger;"}) +
                                                          RESOURCE_ACTIONS},
      {"17 else, the if branch not on the path", "if ( condition1 ) trigger ; else",
       list({"if (", "begin", "goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;"}) +
           RESOURCE_ACTIONS},
      {"17 else after a block", "if ( condition1 ) begin trigger ; end else",
       list({"if (", "begin", "goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;"}) +
           RESOURCE_ACTIONS},
      {"17 an action before the if is on the path", "begin trigger ; if ( condition1 )",
       list({"begin"}) + no_trigger + RESOURCE_ACTIONS},
      {"17 a goto of the skipped branch", "if ( condition1 ) goto ST1 ; else",
       list({"if (", "begin", "goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;"}) +
           RESOURCE_ACTIONS},
      {"18 a word of no class", "if ( ST9x", {}},
      {"19 an if's statement ends a body", "if ( c1 > 5 ) trigger ;", list({"else ", "else if ("})},
      {"19 the end of a state", "state ST1 : trigger ;", list({"state "})},
      {"19 an if's statement ends a state", "state ST1 : if ( condition1 ) trigger ;",
       list({"else ", "else if (", "state "})},
      {"19 after an else's statement", "if ( condition1 ) trigger ; else goto ST2 ;", {}},
      {"20 a block without an if", "begin trigger ;", list({"if ("}) + no_trigger + RESOURCE_ACTIONS + list({"end"})},
      {"20 an if of the block precedes: never a second if", "begin if ( condition1 ) trigger ;",
       list({"else if (", "else "}) + no_trigger + RESOURCE_ACTIONS + list({"end"})},
      {"20 after an if's block", "begin if ( condition1 ) begin set f1 ; end",
       list({"else if (", "else ", "goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;"}) +
           RESOURCE_ACTIONS + list({"end"})},
      {"20 inside an if's block: no else, the branch's actions taken", "if ( condition1 ) begin trigger ;",
       no_trigger + RESOURCE_ACTIONS + list({"end"})},
      {"20 start_store on the path takes both store actions", "begin start_store ;",
       list({"if (", "goto ", "trigger;", "segment_trigger;"}) + RESOURCE_ACTIONS + list({"end"})},
      // Mended: an if inside a block that is closed is not the one an else would follow.
      {"20 an if nested in a closed block", "begin if ( condition1 ) begin if ( condition2 ) set f1 ; end",
       list({"else if (", "else ", "goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;"}) +
           RESOURCE_ACTIONS + list({"end"})},
      // Mended: the block after an else is a branch's start as the block after ")" is.
      {"20 inside an else's block", "if ( condition1 ) trigger ; else begin set f1 ;",
       list({"goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;"}) + RESOURCE_ACTIONS +
           list({"end"})},
      // Mended: what an earlier state did is not on this state's path.
      {"17 a later state of the whole text", "state ST1 : trigger ; state ST2 : if ( condition1 )",
       list({"begin", "goto ", "start_store;", "stop_store;", "trigger;", "segment_trigger;"}) + RESOURCE_ACTIONS},
  };
  // The rows expect the same answer in both display types. Text without tokens is where the two
  // differ, so it is tested after the loop.
  for (WEXA_DISPLAY_TYPE display : {WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW})
    for (const SUGGESTION_ROW& row : rows)
    {
      SCOPED_TRACE(testing::Message() << row.m_name << ", display type " << display);
      EXPECT_EQ(suggest(row.m_tokens, display), row.m_expected);
    }

  // The empty editor.
  EXPECT_EQ(suggest("", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE), OPENERS);
  // A blank text has no tokens. With all states in one window a state header must come first; with
  // one window per state the text is already a state's body and gets the same openers as after
  // "state ST1 :".
  EXPECT_EQ(suggest(" ", WEXA_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW), list({"state "}));
}

TEST_F(SUGGESTIONS, collapsed_resources_give_one_name_or_the_kinds_word)
{
  // With exactly one resource of a kind its own name is offered, since nothing is left to choose.
  make_resources(1, 1, 1, 1);
  EXPECT_EQ(suggest("if (", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_RESOURCE_TYPE_COLLAPSED),
            list({"!", "(", "condition1", "c1", "f1"}));
  // Several of a kind collapse into the kind's word, and a kind with none is left out: 3
  // conditions and 2 counters give two words, 0 flags give nothing.
  make_resources(3, 2, 0, 1);
  EXPECT_EQ(suggest("if (", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_RESOURCE_TYPE_COLLAPSED),
            list({"!", "(", "condition", "counter"}));
  make_resources(1, 0, 2, 1);
  // The single condition must show up under its current name, not the default "condition1". The
  // two flags still give "flag", and the "!" just typed is not offered a second time.
  ASSERT_TRUE(trigger()->set_trigger_level_name(0, "armed"));
  EXPECT_EQ(suggest("if ( !", WEXA_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW, WEXA_RESOURCE_TYPE_COLLAPSED),
            list({"(", "armed", "flag"}));
}

TEST_F(SUGGESTIONS, contract_violations_are_internal_errors)
{
  QStringList out;
  // The cast makes a value the check rejects. The token list is empty because that is the case
  // whose answer depends on the display type. The quoted text follows the wording of the check, so
  // rewording the check means changing it here too.
  EXPECT_INTERNAL_ERROR(
      wexa_get_suggestions(&out, QStringList(), manager(), -1, static_cast<WEXA_DISPLAY_TYPE>(2),
                           WEXA_RESOURCE_TYPE_EXPANDED),
      "display_type == WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE");
  EXPECT_INTERNAL_ERROR(wexa_get_suggestions(&out, list({"if", "("}), manager(), -1,
                                             WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE,
                                             static_cast<WEXA_RESOURCE_TYPE>(0)),
                        "resource_type == WEXA_RESOURCE_TYPE_COLLAPSED");
  EXPECT_INTERNAL_ERROR(wexa_is_state_begin(QStringList()), "tokens.last() == \"begin\"");
  // A "begin" somewhere in the list is not enough; the last token has to be one.
  EXPECT_INTERNAL_ERROR(wexa_is_state_begin(list({"begin", "end"})), "tokens.last() == \"begin\"");
  // Asking what a state has used requires tokens that end inside an open block, and "trigger ;"
  // has no begin.
  EXPECT_INTERNAL_ERROR(wexa_is_used_in_state(list({"trigger", ";"}), "if"), "::wexa_is_in_begin_end_block(tokens)");
}

TEST(FLOW_LANGUAGE, predicates_on_token_lists)
{
  const struct
  {
    const char* m_tokens;
    // In the order of the expectations below. m_else_allowed tells whether an if is there to take
    // an else, not whether else may come next: it is true in the open condition "if ( c1 > 5",
    // false inside the if's own block and true again after its end. A new state header starts
    // afresh, so the unclosed begin of state A does not put state B in a block.
    bool m_in_block, m_else_allowed, m_in_condition, m_branch_start;
  } rows[] = {
      {"", false, false, false, false},
      {"begin", true, false, false, false},
      {"begin trigger ; end", false, false, false, false},
      {"state A : begin state B : trigger ;", false, false, false, false},
      {"if ( c1 > 5", false, true, true, false},
      {"if ( ( a ) )", false, true, false, true},
      {"if ( a ) trigger ;", false, true, false, false},
      {"if ( a ) trigger ; else trigger ;", false, false, false, false},
      {"if ( a ) begin", true, false, false, true},
      {"if ( a ) begin trigger ; end", false, true, false, false},
      {"if ( a ) trigger ; else begin", true, false, false, true},
      {"begin if ( a ) trigger ;", true, true, false, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_tokens);
    const QStringList tokens = wexa_tokenize(QString::fromUtf8(row.m_tokens));
    EXPECT_EQ(wexa_is_in_begin_end_block(tokens), row.m_in_block);
    EXPECT_EQ(wexa_is_else_allowed(tokens), row.m_else_allowed);
    EXPECT_EQ(wexa_is_in_if_condition(tokens), row.m_in_condition);
    EXPECT_EQ(wexa_is_at_branch_start(tokens), row.m_branch_start);
  }
  EXPECT_TRUE(wexa_is_state_begin(list({"begin"})));
  EXPECT_TRUE(wexa_is_state_begin(list({"state", "A", ":", "begin"})));
  // A begin after else opens a branch, not a state. A state's begin stands first in the text or
  // after the header's colon.
  EXPECT_FALSE(wexa_is_state_begin(list({"else", "begin"})));
  // Both texts end inside state B's open block, as the function requires. State A has a trigger in
  // each, so the two answers differ by what B itself did.
  EXPECT_TRUE(wexa_is_used_in_state(wexa_tokenize("state A : trigger ; state B : begin trigger ;"), "trigger"));
  EXPECT_FALSE(wexa_is_used_in_state(wexa_tokenize("state A : trigger ; state B : begin goto A ;"), "trigger"));
}

// ---------------------------------------------------------------- the word under the cursor

TEST(FLOW_LANGUAGE, current_word)
{
  const struct
  {
    // The text up to the cursor, so its length is the cursor's position in m_full. The row with
    // "set" before an empty m_full puts the cursor beyond the text and expects no word.
    const char* m_before;
    const char* m_full;
    const char* m_word;
  } rows[] = {
      {"", "set f1", ""},
      {"set", "", ""},
      {" ", " ", ""},
      {"se", "set f1", "set"},              // inside a token: the whole token
      {"set", "set f1", "set"},             // at its end
      {"set ", "set f1", "f1"},             // between tokens: the one after the cursor
      {"  ", "  goto ST1;", "goto"},        // in leading blanks
      {"goto S", "goto ST1;", "ST1"},
      {"goto ST1;", "goto ST1;", ";"},
      {"goto ST1; ", "goto ST1; ", ""},     // past the last token
      {"goto ST1; ", "goto ST1; x", "x"},
      {"if(", "if(c1>5)", "("},
      {"goto ST1; goto S", "goto ST1; goto ST2;", "ST2"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(testing::Message() << '"' << row.m_before << "\" of \"" << row.m_full << '"');
    const QString before = QString::fromUtf8(row.m_before), full = QString::fromUtf8(row.m_full);
    EXPECT_EQ(wexa_get_current_word(before, full), QString::fromUtf8(row.m_word));
    // Where the word stands in the whole text.
    const WEXA_TOKEN_SPAN span = wexa_get_current_word_span(before, full);
    // Where no word is expected the span has to cut out nothing. QString compares null and empty
    // strings as equal, so either form passes.
    EXPECT_EQ(full.mid(span.m_start, span.m_length), QString::fromUtf8(row.m_word));
  }
  // A word that stands twice: the one at the cursor.
  const WEXA_TOKEN_SPAN span = wexa_get_current_word_span(QStringLiteral("set f1; set"), QStringLiteral("set f1; set f1;"));
  // The second "set" starts at 8, after the seven characters of "set f1;" and a blank. Looking the
  // word up by its text would find the first one at 0.
  EXPECT_EQ(span.m_start, 8);
  EXPECT_EQ(span.m_length, 3);
}

// ---------------------------------------------------------------- completions

TEST_F(SUGGESTIONS, completions_filter_the_suggestions_by_the_typed_word)
{
  // Two conditions against one counter and one flag show which names a completer type uses: the
  // row of type NEXT gets the collapsed "condition" beside "c1" and "f1", the row "if ( co" of
  // type CHECK the two full names.
  make_resources(2, 1, 1, 3);
  const struct
  {
    // Passed as both the text before the cursor and the whole text. The word at its end filters
    // the suggestions by their beginning: "s" finds "set " but not "reset ". After "goto " no word
    // is begun, so type WORD gives nothing while type CHECK lists the states.
    const char* m_text;  // the cursor at its end
    WEXA_DISPLAY_TYPE m_display;
    WEXA_COMPLETER_TYPE m_type;
    QStringList m_expected;
  } rows[] = {
      {"go", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_WORD, list({"goto "})},
      {"go", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_CHECK, list({"goto "})},
      {"s", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_WORD,
       list({"start_store;", "stop_store;", "segment_trigger;", "set "})},
      // "set " goes on with a blank: not offered for the word "set"; a fully typed keyword is not offered.
      {"set", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_WORD, {}},
      {"begin", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_WORD, {}},
      {"st", WEXA_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW, WEXA_COMPLETER_TYPE_WORD, list({"state "})},
      {"goto S", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_CHECK, list({"ST1;", "ST2;", "ST3;"})},
      {"goto ", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_CHECK, list({"ST1;", "ST2;", "ST3;"})},
      {"goto ", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_WORD, {}},
      {"if ( condition1 |", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_WORD, list({"||"})},
      // The word is plain text in the filter: "(" and "." match nothing but themselves.
      {"(", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_WORD, {}},
      {".", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_WORD, {}},
      {"(", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_NEXT,
       list({"!", "(", "condition", "c1", "f1"})},
      {"if ( co", WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE, WEXA_COMPLETER_TYPE_CHECK,
       list({"condition1", "condition2"})},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(testing::Message() << '"' << row.m_text << "\" type " << row.m_type << " display " << row.m_display);
    const QString text = QString::fromUtf8(row.m_text);
    EXPECT_EQ(wexa_get_completions(text, text, manager(), -1, row.m_display, row.m_type), row.m_expected);
  }
  // The word continues after the cursor: the whole token is completed.
  EXPECT_EQ(wexa_get_completions("trig", "trigxyz", manager(), -1, WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE,
                                 WEXA_COMPLETER_TYPE_WORD),
            QStringList());
  // The counterpart of the case above: with nothing after the cursor the word is "trig" and finds
  // "trigger;". "segment_trigger;" contains the word too, but does not begin with it.
  EXPECT_EQ(wexa_get_completions("trig", "trig", manager(), -1, WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE,
                                 WEXA_COMPLETER_TYPE_WORD),
            list({"trigger;"}));
}

}  // namespace
