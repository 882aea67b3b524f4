// The flow language as the flow editor sees it: its loose tokenizer, the
// predicates on a token list that tell where the cursor stands, what may
// follow it (wexa_get_suggestions), the word under the cursor and the
// completion list. None keeps state: each call works on the text or the
// tokens it is given. Whether a text is valid is the data library's
// checker's to say (docs/state-flow.md); this tokenizer leaves "c1>5" one
// word, which that checker does not.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class WEXA_TX_MANAGER;

enum WEXA_DISPLAY_TYPE
{
  WEXA_DISPLAY_TYPE_ONE_WINDOW_PER_STATE = 1,    // the text is one state's body
  WEXA_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW = 16  // the whole flow with its headers
};

enum WEXA_RESOURCE_TYPE
{
  WEXA_RESOURCE_TYPE_EXPANDED = 1,  // every condition, counter and flag name
  WEXA_RESOURCE_TYPE_COLLAPSED = 16  // per kind the one name, or the kind's word when there are more
};

// Bits.
enum WEXA_COMPLETER_TYPE
{
  WEXA_COMPLETER_TYPE_WORD = 1,   // completions of the word at the cursor
  WEXA_COMPLETER_TYPE_NEXT = 16,  // what may follow the cursor
  WEXA_COMPLETER_TYPE_CHECK = 17  // both
};

// "(", ")", "&&", "||", ";", ":" and a "!" not followed by "=" stand apart;
// the rest is split at blanks.
QStringList wexa_tokenize(const QString& text);

// Where the tokens of a text stand.
struct WEXA_TOKEN_SPAN
{
  int m_start = 0;
  int m_length = 0;
};
QVector<WEXA_TOKEN_SPAN> wexa_token_spans(const QString& text);

// Predicates on the tokens before the cursor.
// Inside a begin ... end block of the current state.
bool wexa_is_in_begin_end_block(QStringList tokens);
// An else may follow: an if of the current block precedes, not yet given its else.
bool wexa_is_else_allowed(QStringList tokens);
// Inside the parentheses of the last if.
bool wexa_is_in_if_condition(QStringList tokens);
// The last token, which must be "begin", opens a state's body.
bool wexa_is_state_begin(QStringList tokens);
// At the start of a branch: right after ")" or "else", or inside the block
// that follows the last of them.
bool wexa_is_at_branch_start(QStringList tokens);
// The word occurs in the current state; the tokens must be inside a block.
bool wexa_is_used_in_state(QStringList tokens, const char* word);
// The word occurs on the way through the current state to the cursor
// (branches the cursor is not in left out).
bool wexa_is_used_on_path(QStringList tokens, const char* word);

// Appends to result what may follow the tokens, in the editor's order.
void wexa_get_suggestions(QStringList* result, const QStringList& tokens, WEXA_TX_MANAGER* manager, int instance,
                          WEXA_DISPLAY_TYPE display_type, WEXA_RESOURCE_TYPE resource_type);

// The word the cursor is on: before is the text from the start to the
// cursor, full the whole text.
QString wexa_get_current_word(const QString& before, const QString& full);
// Where that word stands in full; length 0 (at the cursor) when there is none.
WEXA_TOKEN_SPAN wexa_get_current_word_span(const QString& before, const QString& full);

// The completion list for the cursor: with bit 1 the suggestions that
// complete the word at the cursor, then with bit 16 what may follow it.
QStringList wexa_get_completions(const QString& before, const QString& full, WEXA_TX_MANAGER* manager, int instance,
                                 WEXA_DISPLAY_TYPE display_type, WEXA_COMPLETER_TYPE completer_type);
