// Find and Find Next on the canvas: the Find dialog in object mode over the
// canvas's objects (their names, bus names, aliases and kind names, under the
// match options and the find-in choices), Find Next going on from the one
// selected object, the questions at either end, the options the canvas keeps
// between searches, and a match under a collapsed block shown with its
// ancestors opened.
#include "editing_fixture.h"

#include "dialogs/wexa_find_dlg.h"

#include <wexa_test_support.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <vector>

namespace
{

constexpr int START_REACHED = 268078;
constexpr int END_REACHED = 268079;

class FIND_TEST : public EDIT_TEST
{
public:
  // Top to bottom:
  //   the result <- an And "logical_0" <- the node "a" (alias "Start"), the node "b_ready"
  //   the bus of bus name "data_bus" (alias "Word")
  //   the node "Beta" (alias "a_b")
  void build_names()
  {
    result()->set_expanded(true);
    WEXA_OBJECT* both = make(WEXA_TYPE_LOGICAL, QPoint(0, 0));
    both->set_expanded(true);
    result()->attach_input(both, true);
    WEXA_OBJECT* a = node("a", QPoint(0, 0));
    a->set_alias(QStringLiteral("Start"));
    both->attach_input(a, true);
    both->attach_input(node("b_ready", QPoint(0, 0)), true);
    WEXA_OBJECT* bus = make(WEXA_TYPE_BUS, QPoint(100, 450));
    bus->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("data_bus"));
    bus->set_alias(QStringLiteral("Word"));
    node("Beta", QPoint(100, 600))->set_alias(QStringLiteral("a_b"));
    m_canvas->assign_default_names();
    m_canvas->relayout_roots();
    m_canvas->select_only(nullptr);
    m_canvas->save_undo_state(true);
  }
  // What Find Next selected: the object's name ("bus" for the bus, "-" for
  // none, "+" for several).
  QString selected_name()
  {
    if (m_canvas->get_selected_object_count() > 1)
      return QStringLiteral("+");
    WEXA_OBJECT* object = m_canvas->get_selected_object();
    if (object == nullptr)
      return QStringLiteral("-");
    return object->get_type() == WEXA_TYPE_BUS ? QStringLiteral("bus") : object->get_name();
  }
  // The canvas's options: the text, the match flags, the find-in bits, the
  // direction text.
  void set_options(const char* text, int match, int find_in, const char* direction)
  {
    WEXA_FIND_OPTIONS* options = m_canvas->get_find_options();
    options->m_text = QString::fromUtf8(text);
    options->m_match_case = (match & WEXA_FIND_MATCH_CASE) != 0;
    options->m_whole_words = (match & WEXA_FIND_WHOLE_WORDS) != 0;
    options->m_regular_expression = (match & WEXA_FIND_REGULAR_EXPRESSION) != 0;
    for (int i = 0; i < WEXA_FIND_IN_COUNT; ++i)
      options->m_find_in[i] = (find_in & (1 << i)) != 0;
    options->m_direction = QString::fromLatin1(direction);
  }
};

// Each step is a Find Next: the object it selects, after the answer to the
// question at the end (0: no question).
struct STEP
{
  int m_question;
  int m_answer;
  const char* m_selected;
};

TEST_F(FIND_TEST, find_next_searches_the_objects_texts_under_the_options)
{
  struct CASE
  {
    const char* m_name;
    const char* m_text;
    int m_match;
    int m_find_in;
    const char* m_direction;
    std::vector<STEP> m_steps;
  };
  const int case_ = WEXA_FIND_MATCH_CASE;
  const int word = WEXA_FIND_WHOLE_WORDS;
  const int regex = WEXA_FIND_REGULAR_EXPRESSION;
  const CASE cases[] = {
      {"any case, then from the start again",
       "b",
       0,
       31,
       "Down",
       {{0, 0, "b_ready"}, {0, 0, "bus"}, {0, 0, "Beta"}, {END_REACHED, MSG_ANSWER_YES, "b_ready"}}},
      {"match case: the kind name Bus and the name Beta",
       "B",
       case_,
       31,
       "All",
       {{0, 0, "bus"}, {0, 0, "Beta"}, {END_REACHED, MSG_ANSWER_YES, "bus"}}},
      {"whole words: the node a, not the alias a_b", "a", word, 31, "Down", {{0, 0, "a"}, {END_REACHED, MSG_ANSWER_YES, "a"}}},
      {"a regular expression over the aliases; No keeps the selection",
       "^[A-Z][a-z]+$",
       regex | case_,
       WEXA_FIND_IN_ALIASES,
       "Down",
       {{0, 0, "a"}, {0, 0, "bus"}, {END_REACHED, MSG_ANSWER_NO, "bus"}}},
      {"node names only", "a", 0, WEXA_FIND_IN_NODE_NAMES, "Down", {{0, 0, "a"}, {0, 0, "b_ready"}, {0, 0, "Beta"}}},
      {"bus names only", "a", 0, WEXA_FIND_IN_BUS_NAMES, "Down", {{0, 0, "bus"}}},
      {"other names only: the And's", "_0", 0, WEXA_FIND_IN_OTHER_NAMES, "Down", {{0, 0, "logical_0"}}},
      {"kind names only", "node", 0, WEXA_FIND_IN_TYPES, "Down", {{0, 0, "a"}, {0, 0, "b_ready"}, {0, 0, "Beta"}}},
      {"aliases only", "o", 0, WEXA_FIND_IN_ALIASES, "Down", {{0, 0, "bus"}}},
      {"up from the end, then from the end again",
       "b",
       0,
       31,
       "Up",
       {{0, 0, "Beta"}, {0, 0, "bus"}, {0, 0, "b_ready"}, {START_REACHED, MSG_ANSWER_YES, "Beta"}}},
      {"nothing to find: one question, nothing selected", "zz", 0, 31, "Down", {{END_REACHED, MSG_ANSWER_YES, "-"}}},
  };
  build_names();
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_name);
    m_canvas->select_only(nullptr);
    set_options(c.m_text, c.m_match, c.m_find_in, c.m_direction);
    QStringList selected;
    QStringList expected;
    for (const STEP& step : c.m_steps)
    {
      if (step.m_question != 0)
        wexa_test::responder().expect(step.m_question, step.m_answer);
      m_canvas->on_edit_find_next();
      EXPECT_EQ(wexa_test::responder().get_pending_count(), 0u);
      selected << selected_name();
      expected << QString::fromLatin1(step.m_selected);
    }
    EXPECT_EQ(selected, expected);
  }
}

TEST_F(FIND_TEST, a_match_under_a_collapsed_block_opens_its_ancestors_and_is_scrolled_into_the_middle)
{
  m_canvas->show();
  pump_events();
  build_names();
  // The condition's tree far down and to the right, its blocks collapsed.
  result()->set_position(1600, 1400);
  WEXA_OBJECT* both = named(QStringLiteral("logical_0"));
  both->set_expanded(false);
  result()->set_expanded(false);
  m_canvas->relayout_roots();
  WEXA_OBJECT* target = named(QStringLiteral("b_ready"));
  ASSERT_TRUE(target->is_hidden());
  set_options("b_ready", WEXA_FIND_MATCH_CASE, WEXA_FIND_IN_NODE_NAMES, "Down");
  m_canvas->on_edit_find_next();
  EXPECT_EQ(selected_name(), QStringLiteral("b_ready"));
  EXPECT_EQ(m_canvas->get_selected_object_count(), 1);
  EXPECT_FALSE(target->is_hidden());
  EXPECT_TRUE(both->is_expanded());
  EXPECT_TRUE(result()->is_expanded());
  const QPoint middle = m_canvas->to_model(m_canvas->rect()).center();
  const QPoint centre = target->get_rect().center();
  EXPECT_LE((centre - middle).manhattanLength(), 2) << centre.x() << "," << centre.y();
}

// Find shows the dialog over the canvas's objects, with the options the
// canvas keeps; each of its searches writes them back, and Find Next goes on
// with them without the dialog.
TEST_F(FIND_TEST, find_shows_the_dialog_with_the_kept_options_and_find_next_goes_on_with_them)
{
  build_names();
  named(QStringLiteral("Beta"))->set_name(QStringLiteral("zähler_b"));
  bool shown = false;
  QTimer::singleShot(0,
                     [&]()
                     {
                       auto* dialog = qobject_cast<WEXA_FIND_DLG*>(QApplication::activeModalWidget());
                       shown = dialog != nullptr;
                       if (dialog == nullptr)
                         return;
                       EXPECT_FALSE(dialog->is_node_mode());
                       EXPECT_EQ(dialog->get_text_edit()->text(), QStringLiteral("zähler"));
                       EXPECT_EQ(dialog->get_direction_combo()->currentText(), QStringLiteral("Down"));
                       for (int i = 0; i < WEXA_FIND_IN_COUNT; ++i)
                         EXPECT_TRUE(dialog->get_find_in_check(i)->isChecked()) << i;
                       dialog->get_find_next_button()->click();
                       EXPECT_EQ(selected_name(), QStringLiteral("zähler_b"));
                       // What the user changes goes back to the canvas: Up
                       // from the match, names and aliases only, in case.
                       dialog->get_text_edit()->setText(QStringLiteral("a"));
                       dialog->get_match_case_check()->setChecked(true);
                       dialog->get_find_in_check(4)->setChecked(false);
                       dialog->get_direction_combo()->setCurrentIndex(0);  // Up
                       dialog->get_find_next_button()->click();
                       EXPECT_EQ(selected_name(), QStringLiteral("bus"));
                       dialog->close();
                     });
  // The scripted find: the text in UTF-8, direction 2 Down.
  m_canvas->find_text("zähler", 2);
  ASSERT_TRUE(shown);
  const WEXA_FIND_OPTIONS* options = m_canvas->get_find_options();
  EXPECT_EQ(options->m_text, QStringLiteral("a"));
  EXPECT_TRUE(options->m_match_case);
  EXPECT_FALSE(options->m_whole_words);
  EXPECT_EQ(options->m_direction, QStringLiteral("Up"));
  EXPECT_FALSE(options->m_find_in[4]);
  // Find Next with them, Up from the selection: the texts just above the
  // bus's own, then further up.
  m_canvas->on_edit_find_next();
  EXPECT_EQ(selected_name(), QStringLiteral("b_ready"));
  m_canvas->on_edit_find_next();
  EXPECT_EQ(selected_name(), QStringLiteral("a"));
  // The scripted find sets every find-in choice and clears the match options.
  m_canvas->set_find_runner([](WEXA_FIND_DLG*, bool) {});
  m_canvas->find_text("x", 1);
  EXPECT_EQ(options->m_direction, QStringLiteral("Up"));
  EXPECT_FALSE(options->m_match_case);
  EXPECT_TRUE(options->m_find_in[4]);
  m_canvas->find_text("x", 7);
  EXPECT_EQ(options->m_direction, QStringLiteral("All"));
}

TEST_F(FIND_TEST, find_is_offered_while_the_condition_may_change_and_find_next_once_a_text_is_kept)
{
  build_names();
  QList<bool> runs;
  m_canvas->set_find_runner([&runs](WEXA_FIND_DLG* dialog, bool next)
                            {
                              EXPECT_FALSE(dialog->is_node_mode());
                              runs << next;
                            });
  m_canvas->update_find_action();
  m_canvas->update_find_next_action();
  EXPECT_TRUE(action(LMTQ_FIND_ACTION)->isEnabled());
  EXPECT_FALSE(action(LMTQ_FIND_NEXT_ACTION)->isEnabled());
  m_canvas->on_edit_find_next();  // no text kept: nothing
  m_canvas->on_edit_find();
  m_canvas->get_find_options()->m_text = QStringLiteral("a");
  m_canvas->update_find_next_action();
  EXPECT_TRUE(action(LMTQ_FIND_NEXT_ACTION)->isEnabled());
  m_canvas->on_edit_find_next();
  EXPECT_EQ(runs, (QList<bool>{false, true}));
  // While the instance acquires, neither.
  m_manager->set_instance_acq_state(0, WEXA_ACQ_STATE_STARTED);
  m_canvas->update_find_action();
  m_canvas->update_find_next_action();
  EXPECT_FALSE(action(LMTQ_FIND_ACTION)->isEnabled());
  EXPECT_FALSE(action(LMTQ_FIND_NEXT_ACTION)->isEnabled());
  m_canvas->on_edit_find();
  m_canvas->on_edit_find_next();
  EXPECT_EQ(runs.size(), 2);
}

}  // namespace
