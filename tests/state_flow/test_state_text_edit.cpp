// The flow text editor: the highlighter's formats as the document's layouts
// hold them (colours, clickable runs, the option rule of a locked or
// power-up text), completion as the user types, the choice of an entry,
// clicks that replace a run (numbers through an injected value dialog),
// what a locked text still allows, the backgrounds, and the text_changed
// signals.
#include "flow_fixture.h"

#include "state_flow/wexa_completer_item_delegate.h"
#include "state_flow/wexa_state_text_edit.h"
#include "state_flow/wexa_syntax_highlighter.h"

#include <fevlan/fvn_types.h>
#include <lumtor/lmtq_style.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <ostream>

// Exercises the flow text editor and its highlighter through key strokes, mouse clicks and direct
// calls, and reads the results from the text, the completers' lists and the layouts' formats. The
// highlighter tests need a bare document and the manager, while the editor tests show a focused
// window through make_editor. Suggestions pass through three stages: a key or choice prepares a
// list and starts a timer, on_timer shows the list, and on_replace_text puts the chosen entry into
// the text. The completer type in force at that last stage helps decide between replacing and
// inserting. A lock or power-up view is set on the manager, and the editor must heed it.
inline void PrintTo(const QColor& color, std::ostream* os) { *os << color.name().toStdString(); }

namespace
{

// The highlighter's format of the character at the position.
QTextCharFormat format_at(const QTextDocument& document, int position)
{
  // A syntax highlighter stores its formats in each block's layout and not in the document's
  // characters, so a cursor's charFormat would not show them. The ranges count from the start of
  // the block, hence the subtraction.
  const QTextBlock block = document.findBlock(position);
  const int at = position - block.position();
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (at >= range.start && at < range.start + range.length)
      return range.format;
  // An uncoloured character yields an empty format, whose foreground colour reads as black. To
  // tell "no colour" from "black", ask for the ForegroundBrush property.
  return QTextCharFormat();
}

// The run of the highlighter's formats that holds the position.
QString run_at(const QTextDocument& document, int position)
{
  // Returns the whole run's text, so an operator cut into two runs would show: "<=" would come
  // back as "<".
  const QTextBlock block = document.findBlock(position);
  const int at = position - block.position();
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (at >= range.start && at < range.start + range.length)
      return block.text().mid(range.start, range.length);
  return QString();
}

// The single underline is the visible mark of a clickable run, so the tests take it as the sign of
// one.
bool underlined(const QTextCharFormat& format) { return format.underlineStyle() == QTextCharFormat::SingleUnderline; }

class STATE_TEXT_EDIT_TEST : public FLOW_DOCUMENT_TEST
{
protected:
  void SetUp() override
  {
    FLOW_DOCUMENT_TEST::SetUp();
    // condition1, condition2; c1; f1; ST1, ST2.
    make_resources(2, 1, 1, 2);
  }
  void TearDown() override
  {
    // The editor works with the manager, so it goes before the base class tears the document down.
    m_editor.reset();
    FLOW_DOCUMENT_TEST::TearDown();
  }

  // A shown editor with the keyboard focus, holding the text with the cursor at its end.
  WEXA_STATE_TEXT_EDIT* make_editor(int state, const QString& text = QString())
  {
    // Replaces and deletes the previous editor, so a pointer from an earlier call is dead after
    // the next one. A state of -1 makes an editor for the whole text.
    m_editor = std::make_unique<WEXA_STATE_TEXT_EDIT>(manager(), -1, state);
    m_editor->resize(500, 300);
    m_editor->load_text(text);
    m_editor->show();
    // Lists are shown only while the editor has the focus, so the window must be active before a
    // test can expect one.
    QApplication::setActiveWindow(m_editor.get());
    m_editor->setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_editor.get()));
    move_cursor(text.size());
    return m_editor.get();
  }
  void move_cursor(int position)
  {
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(position);
    m_editor->setTextCursor(cursor);
  }
  QStringList entries(QCompleter* completer) const
  {
    // model() is the completer's source model, so this is the full list and not what a prefix has
    // filtered. The cast requires that model to be a QStringListModel.
    return static_cast<QStringListModel*>(completer->model())->stringList();
  }
  bool suggestions_shown() const { return m_editor->get_completer()->popup()->isVisible(); }
  bool names_shown() const { return m_editor->get_name_completer()->popup()->isVisible(); }
  // Without a current row the index is invalid and its data converts to an empty string; the tests
  // read that as "nothing chosen".
  QString current_entry() const { return m_editor->get_completer()->popup()->currentIndex().data().toString(); }

  // A click on the character at the position of the text.
  void click_at(int position)
  {
    // A copy of the cursor, used to find the place; the editor's own cursor is moved by the click
    // and not before.
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(position);
    const QRect place = m_editor->cursorRect(cursor);
    QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, Qt::NoModifier, place.center() + QPoint(2, 0));
  }
  void lock() { manager()->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false); }
  void show_power_up()
  {
    // A failed ASSERT leaves this helper alone and not the calling test, which goes on with the
    // failure recorded.
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    manager()->set_instance(1);
    // -1 asks about the current instance, confirming that the switch to instance 1 has really
    // brought up the power-up trigger.
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));
  }

  std::unique_ptr<WEXA_STATE_TEXT_EDIT> m_editor;
};

// ---------------------------------------------------------------- highlighting

TEST_F(STATE_TEXT_EDIT_TEST, each_rule_colours_its_runs_and_editable_names_operators_and_numbers_are_clickable)
{
  QTextDocument document;
  // Attached to a plain document, with no editor involved: the formats depend on the text and the
  // manager.
  WEXA_SYNTAX_HIGHLIGHTER highlighter(&document, manager(), -1);
  const QString text = QStringLiteral(
      "state ST1:\nbegin if (condition1 && c1 <= 5 || !f1) goto ST2; start_store; end\nstate ST2: trigger;");
  document.setPlainText(text);
  // Works at once, so the formats can be read without running the event loop.
  highlighter.rehighlight();
  const struct
  {
    const char* m_run;
    // Counted from 0: "ST2" 0 is the target of the goto, "ST2" 1 the name in its own header, which
    // has the same colour but is not clickable.
    int m_occurrence;
    QColor m_color;
    bool m_clickable;
  } rows[] = {
      {"state", 0, Qt::darkGreen, false},  // a header, keyword and name, is never clickable
      {"ST1", 0, Qt::darkGreen, false},
      {"begin", 0, Qt::blue, false},
      {"if", 0, Qt::blue, false},
      {"condition1", 0, Qt::magenta, true},
      {"&&", 0, Qt::black, true},
      {"c1", 0, Qt::magenta, true},
      {"<=", 0, Qt::black, true},  // one run, not "<" then "="
      {"5", 0, Qt::black, true},
      {"||", 0, Qt::black, true},
      {"f1", 0, Qt::magenta, true},
      {"goto", 0, Qt::blue, false},
      {"ST2", 0, Qt::darkGreen, true},
      {"start_store", 0, Qt::lightGray, false},
      {"end", 0, Qt::blue, false},
      {"ST2", 1, Qt::darkGreen, false},
      {"trigger", 0, Qt::blue, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_run);
    int position = -1;
    // Starts at -1, so the first search begins at 0; each further round begins one past the last
    // find.
    for (int i = 0; i <= row.m_occurrence; ++i)
      position = text.indexOf(QString::fromUtf8(row.m_run), position + 1);
    ASSERT_GE(position, 0);
    const QTextCharFormat format = format_at(document, position);
    EXPECT_EQ(format.foreground().color(), row.m_color);
    EXPECT_EQ(underlined(format), row.m_clickable);
    // The extent matters for clickable runs, because that is the piece of text a click replaces.
    if (row.m_clickable)
    {
      EXPECT_EQ(run_at(document, position), QString::fromUtf8(row.m_run));
    }
  }
  // Neither colon nor parenthesis is coloured.
  EXPECT_FALSE(format_at(document, text.indexOf(QLatin1Char(':'))).hasProperty(QTextFormat::ForegroundBrush));
}

TEST_F(STATE_TEXT_EDIT_TEST, names_are_plain_text_in_the_patterns)
{
  // A flag named "f.x" is not "fax"; a condition of another script is found.
  ASSERT_TRUE(trigger()->set_flag(0, "f.x", nullptr));
  // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
  // the "b" and "e" after it are such digits.
  ASSERT_TRUE(trigger()->set_trigger_level_name(1, "\xC3\x9C" "ber"));
  QTextDocument document;
  WEXA_SYNTAX_HIGHLIGHTER highlighter(&document, manager(), -1);
  // Positions count characters and not UTF-8 bytes: "fax" is at 0, "f.x" at 4, the condition's
  // name at 8, and the same name behind an "x" at 14.
  const QString text = QString::fromUtf8("fax f.x \xC3\x9C" "ber x\xC3\x9C" "ber");
  document.setPlainText(text);
  highlighter.rehighlight();
  // An unescaped dot in a pattern would match the "a" and colour this word too.
  EXPECT_NE(format_at(document, 0).foreground().color(), QColor(Qt::magenta));
  EXPECT_EQ(format_at(document, 4).foreground().color(), QColor(Qt::magenta));
  EXPECT_EQ(run_at(document, 4), QStringLiteral("f.x"));
  EXPECT_EQ(format_at(document, 8).foreground().color(), QColor(Qt::magenta));
  // The name is here part of a longer word. Leaving it uncoloured takes a word boundary that knows
  // letters beyond ASCII.
  EXPECT_NE(format_at(document, 14).foreground().color(), QColor(Qt::magenta));
}

TEST_F(STATE_TEXT_EDIT_TEST, a_locked_or_power_up_text_leaves_only_the_configurable_kinds_clickable)
{
  const QString text = QStringLiteral("if (condition1 && c1 <= 5) goto ST2;");
  auto clickable = [&](const char* run)
  {
    // A new highlighter on each call, so that it is built under the lock, view and options in
    // force at that moment.
    QTextDocument document;
    WEXA_SYNTAX_HIGHLIGHTER highlighter(&document, manager(), -1);
    document.setPlainText(text);
    highlighter.rehighlight();
    return underlined(format_at(document, text.indexOf(QString::fromUtf8(run))));
  };
  // The kinds that can be released one by one; conditions and counters have no option among them.
  const FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION options[] = {
      FVN_FLOW_CONFIG_GOTO_STATE_DESTINATIONS, FVN_FLOW_CONFIG_COMPARISON_VALUES, FVN_FLOW_CONFIG_LOGICAL_OPERATORS,
      FVN_FLOW_CONFIG_COMPARISON_OPERATORS};
  for (bool locked : {false, true})
    for (bool power_up : {false, true})
      for (bool configurable : {false, true})
      {
        SCOPED_TRACE(testing::Message() << "locked " << locked << ", power-up " << power_up << ", configurable "
                                        << configurable);
        // Lock, view and options belong to the document, so each of the eight combinations starts
        // with a new one.
        TearDown();
        SetUp();
        if (power_up)
          show_power_up();
        // Before the lock, while the options may still be changed.
        for (FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option : options)
          manager()->set_configurable(option, configurable);
        if (locked)
          lock();
        // Exactly one of the two: the configurable kinds; both or neither: as editable.
        const bool kinds = locked != power_up ? configurable : !locked;
        // With no option to release them, names need a text that is neither locked nor a power-up
        // one.
        EXPECT_EQ(clickable("condition1"), !locked && !power_up);
        EXPECT_EQ(clickable("c1"), !locked && !power_up);
        // Locked and power-up together give false even when configurable is true; neither gives
        // true even when it is false. In the two mixed cases the option decides.
        EXPECT_EQ(clickable("ST2"), kinds);
        EXPECT_EQ(clickable("5"), kinds);
        EXPECT_EQ(clickable("&&"), kinds);
        EXPECT_EQ(clickable("<="), kinds);
      }
  // One option alone.
  TearDown();
  SetUp();
  lock();
  manager()->set_configurable(FVN_FLOW_CONFIG_COMPARISON_VALUES, true);
  // Each option releases its own kind: the number becomes clickable while the state name and both
  // sorts of operator stay closed.
  EXPECT_TRUE(clickable("5"));
  EXPECT_FALSE(clickable("ST2"));
  EXPECT_FALSE(clickable("<="));
  EXPECT_FALSE(clickable("&&"));
}

// ---------------------------------------------------------------- completion as the user types

TEST_F(STATE_TEXT_EDIT_TEST, typing_completes_the_word_at_once_and_suggests_what_follows_after_the_pause)
{
  WEXA_STATE_TEXT_EDIT* editor = make_editor(0);
  QTest::keyClicks(editor, QStringLiteral("go"));
  EXPECT_TRUE(suggestions_shown());
  // Of the entries possible here, "goto " alone begins with the typed "go"; its trailing blank
  // saves the user from typing one.
  EXPECT_EQ(entries(editor->get_completer()), QStringList{"goto "});
  EXPECT_EQ(editor->get_completer_type(), WEXA_COMPLETER_TYPE_CHECK);
  // Completing a word does not wait, so no pause is left running.
  EXPECT_FALSE(editor->get_timer().isActive());
  EXPECT_EQ(current_entry(), QString()) << "nothing is chosen until the user moves in the list";

  // Choosing it replaces the typed word.
  editor->on_replace_text(QStringLiteral("goto "));
  // The typed "go" is gone: the entry took its place and was not added behind it.
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("goto "));
  EXPECT_FALSE(suggestions_shown());
  // The state names follow, after the pause only.
  EXPECT_TRUE(editor->get_timer().isActive());
  EXPECT_EQ(editor->get_timer().interval(), 500);
  // The list is filled as soon as the entry is chosen; on_timer merely makes it visible.
  EXPECT_EQ(entries(editor->get_completer()), (QStringList{"ST1;", "ST2;"}));
  editor->on_timer();
  EXPECT_TRUE(suggestions_shown());
  editor->on_replace_text(QStringLiteral("ST2;"));
  // An entry ending in a semicolon closes the statement, so a line feed follows it.
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("goto ST2;\n"));

  // A pause without the focus shows nothing.
  editor->clearFocus();
  // The timer may fire after the user has gone to another window, and a popup would then take the
  // keyboard from it.
  editor->on_timer();
  EXPECT_FALSE(suggestions_shown());
  EXPECT_FALSE(names_shown());
}

TEST_F(STATE_TEXT_EDIT_TEST, a_key_that_moves_the_cursor_suggests_after_the_pause)
{
  WEXA_STATE_TEXT_EDIT* editor = make_editor(0, QStringLiteral("trigger;"));
  QTest::keyClick(editor, Qt::Key_Home);
  EXPECT_FALSE(suggestions_shown());
  // Moving the cursor gives no word to complete, so the suggestions wait for the timer.
  EXPECT_TRUE(editor->get_timer().isActive());
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Space);  // no word at the cursor: after the pause
  EXPECT_FALSE(suggestions_shown());
  EXPECT_TRUE(editor->get_timer().isActive());
}

TEST_F(STATE_TEXT_EDIT_TEST, up_in_a_list_without_a_current_entry_moves_the_cursor_in_the_text)
{
  WEXA_STATE_TEXT_EDIT* editor = make_editor(0, QStringLiteral("begin\ntrigger;\n"));
  // Prepares the list; on_timer then shows it, as the end of the pause would.
  editor->show_completion(WEXA_COMPLETER_TYPE_CHECK);
  editor->on_timer();
  ASSERT_TRUE(suggestions_shown());
  ASSERT_EQ(current_entry(), QString());
  // Sent to the popup, which receives the keys while it is open. QCompleter by itself answers Up
  // without a current row by choosing the last entry, so the key has to be passed on to the text.
  QTest::keyClick(editor->get_completer()->popup(), Qt::Key_Up);
  // Block numbers count from 0: the cursor began in block 2, the empty line after the last line
  // feed.
  EXPECT_EQ(editor->textCursor().blockNumber(), 1) << "from line 3 to line 2";
  EXPECT_EQ(current_entry(), QString()) << "the list's last entry is not chosen";
}

TEST_F(STATE_TEXT_EDIT_TEST, a_category_word_opens_its_names_beside_the_list_and_inserts_nothing)
{
  // A third condition, so that the list has several names to gather under the one word
  // "condition"; the single counter and flag appear under their own names.
  make_resources(3, 1, 1, 2);
  WEXA_STATE_TEXT_EDIT* editor = make_editor(0, QStringLiteral("if ( "));
  editor->show_completion(WEXA_COMPLETER_TYPE_CHECK);
  editor->on_timer();
  ASSERT_TRUE(suggestions_shown());
  EXPECT_EQ(entries(editor->get_completer()), (QStringList{"!", "(", "condition", "c1", "f1"}));

  // A click on it: the list stays, the names open to its right.
  QAbstractItemView* popup = editor->get_completer()->popup();
  // Row 2 is "condition", the category word.
  const QModelIndex index = popup->model()->index(2, 0);
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualRect(index).center());
  EXPECT_TRUE(suggestions_shown());
  EXPECT_TRUE(names_shown());
  EXPECT_EQ(entries(editor->get_name_completer()), (QStringList{"condition1", "condition2", "condition3"}));
  // QRect's right is the last column inside the list, and one more pixel of overlap is tolerated.
  EXPECT_GE(editor->get_name_completer()->popup()->geometry().left(), popup->geometry().right() - 1);
  // This type makes the coming choice an insertion, so "condition2" goes in behind "if ( " without
  // removing anything.
  EXPECT_EQ(editor->get_completer_type(), WEXA_COMPLETER_TYPE_NEXT);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("if ( "));

  // A name goes in as it stands, and the next suggestions are scheduled.
  editor->on_replace_text(QStringLiteral("condition2"));
  // No line feed, since a condition does not finish a statement.
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("if ( condition2"));
  EXPECT_FALSE(suggestions_shown());
  EXPECT_FALSE(names_shown());
  EXPECT_TRUE(editor->get_timer().isActive());

  // The category rows are drawn 10 pixels wider.
  WEXA_COMPLETER_ITEM_DELEGATE delegate;
  // The second entry lacks the last letter, to show that the whole word is compared and not its
  // beginning.
  QStringListModel model(QStringList{"condition", "conditio"});
  QStyleOptionViewItem option;
  option.font = popup->font();
  // Measured against the plain delegate with the same font, so the check does not depend on the
  // width of the letters.
  EXPECT_EQ(delegate.sizeHint(option, model.index(0)).width(),
            QItemDelegate().sizeHint(option, model.index(0)).width() + 10);
  EXPECT_EQ(delegate.sizeHint(option, model.index(1)).width(), QItemDelegate().sizeHint(option, model.index(1)).width());
}

TEST_F(STATE_TEXT_EDIT_TEST, a_chosen_entry_replaces_the_word_or_goes_in_after_it_by_the_list_it_came_from)
{
  const struct
  {
    const char* m_name;
    const char* m_text;  // the cursor at its end
    // The same type can lead to different results: under CHECK, "tri" is an unfinished word and is
    // replaced by "trigger;", while after "if ( " there is no word to replace and the entry is
    // inserted.
    WEXA_COMPLETER_TYPE m_type;
    const char* m_chosen;
    const char* m_result;
  } rows[] = {
      {"a word completion replaces", "tri", WEXA_COMPLETER_TYPE_CHECK, "trigger;", "trigger;\n"},
      {"a suggestion of what follows goes in", "if ( ", WEXA_COMPLETER_TYPE_CHECK, "condition1", "if ( condition1"},
      {"a name of a category goes in", "set ", WEXA_COMPLETER_TYPE_NEXT, "f1", "set f1"},
      {"a replacement list replaces", "set f", WEXA_COMPLETER_TYPE_WORD, "f1;", "set f1;\n"},
      {"begin ends a line", "beg", WEXA_COMPLETER_TYPE_CHECK, "begin", "begin\n"},
      {"end ends a line", "begin trigger;\ne", WEXA_COMPLETER_TYPE_CHECK, "end", "begin trigger;\nend\n"},
      {"else does not", "if ( c1 > 5 ) trigger;\nels", WEXA_COMPLETER_TYPE_CHECK, "else ",
       "if ( c1 > 5 ) trigger;\nelse "},
  };
  // A new editor for each row, as both the text and the completer type would carry over.
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    WEXA_STATE_TEXT_EDIT* editor = make_editor(0, QString::fromUtf8(row.m_text));
    // The list that was open decides.
    if (row.m_type == WEXA_COMPLETER_TYPE_CHECK)
      editor->show_completion(WEXA_COMPLETER_TYPE_NEXT);
    // "flag" is a category word, so this call inserts nothing; it leaves "set " as it was and sets
    // the type to NEXT.
    if (row.m_type == WEXA_COMPLETER_TYPE_NEXT)
      editor->on_replace_text(QStringLiteral("flag"));
    if (row.m_type == WEXA_COMPLETER_TYPE_WORD)
    {
      // A new editor starts with this type, so the row needs no preparation; "f" is replaced by
      // "f1;", and the semicolon brings the line feed.
      ASSERT_EQ(editor->get_completer_type(), WEXA_COMPLETER_TYPE_WORD);  // as made
    }
    editor->on_replace_text(QString::fromUtf8(row.m_chosen));
    EXPECT_EQ(editor->toPlainText(), QString::fromUtf8(row.m_result));
  }
}

// ---------------------------------------------------------------- clicks

TEST_F(STATE_TEXT_EDIT_TEST, a_click_on_a_number_asks_the_value_dialog_and_takes_its_value)
{
  WEXA_STATE_TEXT_EDIT* editor = make_editor(0, QStringLiteral("if (c1 > 5) trigger;"));
  QString given;
  QWidget* parent = nullptr;
  // The string passes both ways: it holds the present value on entry and the new one on return,
  // and the result tells whether the user accepted.
  editor->set_value_dialog(
      [&](QWidget* dialog_parent, QString* binary)
      {
        given = *binary;
        parent = dialog_parent;
        *binary = QStringLiteral("00000000000000000000000000001100");
        return true;
      });
  click_at(9);
  // The 5 of the text in binary, without leading zeros.
  EXPECT_EQ(given, QStringLiteral("101"));
  EXPECT_EQ(parent, editor);
  // The returned digits are 1100 after 28 zeros; the text takes the value as decimal 12.
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("if (c1 > 12) trigger;"));

  // Cancelled: nothing changes.
  editor->set_value_dialog([](QWidget*, QString* binary) {
    *binary = QStringLiteral("1");
    // The string has been altered, but false means cancelled, so the alteration must be ignored.
    return false;
  });
  click_at(9);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("if (c1 > 12) trigger;"));
  // A value of 32 bits and more keeps its low 32 bits.
  editor->set_value_dialog([](QWidget*, QString* binary) {
    *binary = QStringLiteral("1") + QString(32, QLatin1Char('1'));
    return true;
  });
  click_at(9);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("if (c1 > 4294967295) trigger;"));
}

TEST_F(STATE_TEXT_EDIT_TEST, a_click_on_a_name_or_operator_offers_what_may_stand_there_with_it_current)
{
  const struct
  {
    const char* m_text;
    const char* m_clicked;
    // The entries that could stand in the run's place, including the clicked one. They are not
    // narrowed to those that begin like it, or "&&" could not be exchanged for "||".
    QStringList m_offered;
    const char* m_chosen;
    const char* m_result;
  } rows[] = {
      {"if (condition1 && f1) goto ST2;", "&&", {"&&", "||"}, "||", "if (condition1 || f1) goto ST2;"},
      {"if (c1 <= 5) goto ST2;", "<=", {"<", "<=", "==", "!=", ">=", ">"}, ">", "if (c1 > 5) goto ST2;"},
      {"if (c1 <= 5) goto ST2;", "ST2", {"ST1", "ST2"}, "ST1", "if (c1 <= 5) goto ST1;"},
      {"if (condition1 && f1) goto ST2;", "condition1", {"condition1", "condition2"}, "condition2",
       "if (condition2 && f1) goto ST2;"},
      {"if (c1 <= 5) set f1;", "f1", {"f1"}, "f1", "if (c1 <= 5) set f1;"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_clicked);
    WEXA_STATE_TEXT_EDIT* editor = make_editor(0, QString::fromUtf8(row.m_text));
    // One past the start, so the click falls on the second character, well inside the run.
    click_at(editor->toPlainText().indexOf(QString::fromUtf8(row.m_clicked)) + 1);
    ASSERT_TRUE(suggestions_shown());
    EXPECT_EQ(entries(editor->get_completer()), row.m_offered);
    // The present text is preselected, so accepting the list unchanged leaves the text as it is.
    EXPECT_EQ(current_entry(), QString::fromUtf8(row.m_clicked));
    // With this type the choice replaces the clicked run, whatever its length: two characters of
    // "<=" give way to a single ">".
    EXPECT_EQ(editor->get_completer_type(), WEXA_COMPLETER_TYPE_WORD);
    editor->on_replace_text(QString::fromUtf8(row.m_chosen));
    // The last row chooses what was already there; the text must come back the same, without a
    // line feed added.
    EXPECT_EQ(editor->toPlainText(), QString::fromUtf8(row.m_result));
    EXPECT_FALSE(suggestions_shown());
  }
}

TEST_F(STATE_TEXT_EDIT_TEST, a_state_name_in_its_header_is_no_clickable_run)
{
  // Position 7 is inside the header's "ST1" and 17 inside the one after the goto: the same name,
  // told apart by where it stands.
  WEXA_STATE_TEXT_EDIT* editor = make_editor(-1, QStringLiteral("state ST1:\ngoto ST1;"));
  QTextCursor cursor = editor->textCursor();
  cursor.setPosition(7);
  // The word is optional; a null pointer asks for the yes or no alone.
  EXPECT_FALSE(editor->is_editable_token_at(editor->cursorRect(cursor).center() + QPoint(2, 0), nullptr));
  cursor.setPosition(17);
  QString word;
  EXPECT_TRUE(editor->is_editable_token_at(editor->cursorRect(cursor).center() + QPoint(2, 0), &word));
  EXPECT_EQ(word, QStringLiteral("ST1"));
  click_at(7);
  EXPECT_FALSE(suggestions_shown());
  EXPECT_TRUE(editor->get_timer().isActive()) << "a click elsewhere suggests after the pause";
}

TEST_F(STATE_TEXT_EDIT_TEST, an_editor_disposed_of_while_its_value_dialog_runs_goes_after_the_click)
{
  WEXA_STATE_TEXT_EDIT* editor = make_editor(0, QStringLiteral("if (c1 > 5) trigger;"));
  QPointer<WEXA_STATE_TEXT_EDIT> watched(editor);
  editor->set_value_dialog(
      [&](QWidget*, QString* binary)
      {
        // As when the document is reloaded inside the dialog's event loop.
        editor->dispose();
        // Would delete the editor on the spot if dispose() had already posted its deletion;
        // surviving this shows that it waits for the click to end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched) << "not deleted while its click runs";
        *binary = QStringLiteral("1100");
        return true;
      });
  click_at(9);
  // Stops the test if the editor is gone, since the lines below use it.
  ASSERT_TRUE(watched);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("if (c1 > 5) trigger;")) << "a disposed editor changes nothing";
  EXPECT_FALSE(editor->isVisible());
  // A disposed editor sees to its own deletion; left in the unique_ptr, it would be deleted a
  // second time.
  m_editor.release();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(watched);
}

// ---------------------------------------------------------------- locked and power-up

TEST_F(STATE_TEXT_EDIT_TEST, a_locked_text_is_read_moved_through_and_copied_but_not_changed)
{
  WEXA_STATE_TEXT_EDIT* editor = make_editor(0, QStringLiteral("begin\ntrigger;\nend"));
  lock();
  move_cursor(0);
  QTest::keyClicks(editor, QStringLiteral("xy"));
  // Delete at the start of the text would have "b" to remove, so an unchanged text shows that the
  // key was refused.
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("begin\ntrigger;\nend"));
  EXPECT_FALSE(suggestions_shown());
  // A refused key must not start the pause either, or a list would open over a text that cannot
  // take its entries.
  EXPECT_FALSE(editor->get_timer().isActive());
  // Moving, selecting and copying still work.
  QTest::keyClick(editor, Qt::Key_Down);
  EXPECT_EQ(editor->textCursor().blockNumber(), 1);
  QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("trigger;"));
  // Emptied first, so that text left over from elsewhere cannot pass for the copy.
  QApplication::clipboard()->clear();
  QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("trigger;"));
  // Nor does a paste change it.
  QApplication::clipboard()->setText(QStringLiteral("goto ST1;"));
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  // The slot does not go through the key handler, so refusing the shortcut is not enough to keep
  // the text unchanged.
  editor->paste();
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("begin\ntrigger;\nend"));
}

TEST_F(STATE_TEXT_EDIT_TEST, the_background_shows_a_locked_or_power_up_text)
{
  auto background = [&]()
  {
    const QImage image = m_editor->viewport()->grab().toImage();
    // Twenty pixels in from the lower right corner, far from the short text at the upper left, so
    // the pixel is background.
    return image.pixelColor(image.width() - 20, image.height() - 20);
  };
  make_editor(0, QStringLiteral("trigger;"));
  const QColor normal = background();
  lock();
  m_editor->viewport()->update();
  EXPECT_EQ(background(), LMTQ_BRUSH(22).get_brush().color());
  // Guards against a style whose locked brush looks like the ordinary background.
  EXPECT_NE(background(), normal);

  // Removes the lock, so that the next colour comes from the power-up view alone.
  TearDown();
  SetUp();
  show_power_up();
  make_editor(0, QStringLiteral("trigger;"));
  EXPECT_EQ(background(), QColor(153, 204, 255));
  // Typing does nothing there either.
  QTest::keyClicks(m_editor.get(), QStringLiteral("go"));
  EXPECT_EQ(m_editor->toPlainText(), QStringLiteral("trigger;"));
  EXPECT_FALSE(suggestions_shown());
}

// ---------------------------------------------------------------- text changes

TEST_F(STATE_TEXT_EDIT_TEST, text_changes_are_reported_and_loading_reports_none)
{
  WEXA_STATE_TEXT_EDIT* editor = make_editor(1);
  // text_changed has two overloads: one with the state's index for a single state's editor, one
  // without it for the whole text. qOverload picks the one each spy listens to.
  QSignalSpy state_changes(editor, qOverload<int, const QString&>(&WEXA_STATE_TEXT_EDIT::text_changed));
  QSignalSpy whole_changes(editor, qOverload<const QString&>(&WEXA_STATE_TEXT_EDIT::text_changed));
  editor->load_text(QStringLiteral("goto ST1;"));
  editor->hide();
  editor->show();  // the colours are made again, no change is reported
  EXPECT_EQ(state_changes.count(), 0);
  // Loading leaves the cursor at the start, and the blank is expected at the end.
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, QStringLiteral(" "));
  // One key, one report: the new colours that follow the edit must not count as a second change.
  ASSERT_EQ(state_changes.count(), 1);
  EXPECT_EQ(state_changes[0][0].toInt(), 1);
  EXPECT_EQ(state_changes[0][1].toString(), QStringLiteral("goto ST1; "));
  EXPECT_EQ(whole_changes.count(), 0);

  // A local editor, gone at the end of the test body and so before TearDown takes the manager
  // away.
  WEXA_STATE_TEXT_EDIT whole(manager(), -1, -1);
  QSignalSpy one(&whole, qOverload<int, const QString&>(&WEXA_STATE_TEXT_EDIT::text_changed));
  QSignalSpy all(&whole, qOverload<const QString&>(&WEXA_STATE_TEXT_EDIT::text_changed));
  whole.load_text(QStringLiteral("state ST1: trigger;"));
  // Inserted at the start, where the cursor stands after loading, hence "xstate" in the reported
  // text.
  whole.textCursor().insertText(QStringLiteral("x"));
  EXPECT_EQ(one.count(), 0);
  ASSERT_EQ(all.count(), 1);
  EXPECT_EQ(all[0][0].toString(), QStringLiteral("xstate ST1: trigger;"));
}

}  // namespace
