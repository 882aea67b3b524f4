// The Find dialog: its checks, the start rules of each search, the wrap
// questions, node mode over a node table (also the view's, with rows the
// hierarchy pane hides) and object mode over a canvas's objects.
#include "dialogs/wexa_find_dlg.h"

#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_tree_objects.h"

#include <wexa_test_support.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <utility>
#include <vector>

namespace
{

constexpr int START_REACHED = 268078;
constexpr int END_REACHED = 268079;

// A node table of rows given as "name", "*name" (a group's or bus's parent
// row) or "-name" (hidden by the hierarchy pane).
class FAKE_NODES : public WEXA_FIND_NODE_TABLE
{
public:
  explicit FAKE_NODES(std::vector<const char*> rows)
  {
    for (const char* row : rows)
    {
      QString text = QString::fromUtf8(row);
      ROW r;
      r.m_parent = text.startsWith('*');
      r.m_hidden = text.startsWith('-');
      r.m_name = r.m_parent || r.m_hidden ? text.mid(1) : text;
      m_rows.push_back(r);
    }
  }
  int get_find_node_count() const override { return static_cast<int>(m_rows.size()); }
  QString get_find_node_name(int node, bool* is_parent) const override
  {
    if (is_parent)
      *is_parent = m_rows[static_cast<size_t>(node)].m_parent;
    return m_rows[static_cast<size_t>(node)].m_name;
  }
  bool is_find_node_hidden(const QString& name) const override
  {
    for (const ROW& row : m_rows)
      if (row.m_name == name)
        return row.m_hidden;
    return false;
  }
  void show_find_node(int node) override { m_shown.push_back(node); }
  WEXA_NODE_FIND_STATE* get_find_state() override { return &m_state; }

  struct ROW
  {
    QString m_name;
    bool m_parent = false;
    bool m_hidden = false;
  };
  std::vector<ROW> m_rows;
  std::vector<int> m_shown;
  WEXA_NODE_FIND_STATE m_state;
};

using PLACE = std::pair<size_t, size_t>;  // target index, position

PLACE place_of(const WEXA_FIND_DLG& dialog) { return {dialog.get_index(), dialog.get_position()}; }

TEST(FIND_DIALOG, the_checks_follow_all_and_find_next_needs_a_text_and_a_choice)
{
  FAKE_NODES nodes({"a"});
  nodes.m_state.m_find_in[2] = true;  // node mode never uses the other three
  WEXA_FIND_DLG dialog(nullptr, &nodes);
  EXPECT_EQ(dialog.windowTitle(), "Find");
  EXPECT_TRUE(dialog.is_node_mode());
  EXPECT_EQ(dialog.get_find_in(), 3);
  EXPECT_TRUE(dialog.get_all_check()->isChecked());
  for (int i = 2; i < WEXA_FIND_IN_COUNT; ++i)
  {
    EXPECT_TRUE(dialog.get_find_in_check(i)->isHidden()) << i;
    EXPECT_FALSE(dialog.get_find_in_check(i)->isEnabled()) << i;
  }
  // An empty text: Find Next is disabled.
  EXPECT_FALSE(dialog.get_find_next_button()->isEnabled());
  dialog.get_text_edit()->setText("a");
  EXPECT_TRUE(dialog.get_find_next_button()->isEnabled());
  // One choice off: All goes off; no choice: Find Next is disabled.
  dialog.get_find_in_check(1)->setChecked(false);
  EXPECT_FALSE(dialog.get_all_check()->isChecked());
  EXPECT_EQ(dialog.get_find_in(), 1);
  dialog.get_find_in_check(0)->setChecked(false);
  EXPECT_FALSE(dialog.get_find_next_button()->isEnabled());
  // All checks both again.
  dialog.get_all_check()->click();
  EXPECT_EQ(dialog.get_find_in(), 3);
  EXPECT_TRUE(dialog.get_find_next_button()->isEnabled());
  dialog.get_all_check()->click();
  EXPECT_EQ(dialog.get_find_in(), 0);

  // Object mode: five choices; checking the last missing one checks All.
  class NO_CANVAS : public WEXA_FIND_CANVAS
  {
  public:
    const QList<WEXA_OBJECT*>* get_find_objects() const override { return nullptr; }
    void show_object(WEXA_OBJECT*) override {}
    WEXA_FIND_OPTIONS* get_find_options() override { return &m_options; }
    WEXA_FIND_OPTIONS m_options;
  } canvas;
  canvas.m_options.m_find_in[3] = false;
  WEXA_FIND_DLG objects(nullptr, &canvas);
  EXPECT_FALSE(objects.is_node_mode());
  EXPECT_EQ(objects.get_find_in(), 31 & ~8);
  EXPECT_FALSE(objects.get_all_check()->isChecked());
  objects.get_find_in_check(3)->setChecked(true);
  EXPECT_TRUE(objects.get_all_check()->isChecked());
  EXPECT_EQ(objects.get_find_in(), 31);
}

TEST(FIND_DIALOG, options_go_into_the_controls_and_back_to_the_caller)
{
  struct CASE
  {
    const char* m_direction;
    int m_entry;
    int m_code;
    const char* m_saved;
  };
  const CASE cases[] = {{"Up", 0, 2, "Up"}, {"Down", 1, 1, "Down"}, {"All", 2, 3, "All"}, {"up", 2, 3, "All"}};
  for (const CASE& c : cases)
  {
    FAKE_NODES nodes({"a"});
    nodes.m_state.m_direction = QString::fromLatin1(c.m_direction);
    nodes.m_state.m_match_case = true;
    nodes.m_state.m_regular_expression = true;
    nodes.m_state.m_find_in[0] = false;
    nodes.m_state.m_text = QString::fromUtf8("z\xc3\xa4hler");
    WEXA_FIND_DLG dialog(nullptr, &nodes);
    EXPECT_EQ(dialog.get_direction_combo()->currentIndex(), c.m_entry) << c.m_direction;
    EXPECT_EQ(dialog.get_direction(), c.m_code) << c.m_direction;
    EXPECT_EQ(dialog.get_match(), WEXA_FIND_MATCH_CASE | WEXA_FIND_REGULAR_EXPRESSION);
    EXPECT_EQ(dialog.get_find_in(), 2);
    EXPECT_EQ(dialog.get_text(), nodes.m_state.m_text);
    // The user's changes go back with the next search.
    dialog.get_whole_words_check()->setChecked(true);
    dialog.get_match_case_check()->setChecked(false);
    dialog.get_find_in_check(0)->setChecked(true);
    dialog.get_text_edit()->setText("b");
    dialog.save_find_options();
    EXPECT_EQ(nodes.m_state.m_direction, QString::fromLatin1(c.m_saved));
    EXPECT_FALSE(nodes.m_state.m_match_case);
    EXPECT_TRUE(nodes.m_state.m_whole_words);
    EXPECT_TRUE(nodes.m_state.m_regular_expression);
    EXPECT_TRUE(nodes.m_state.m_find_in[0]);
    EXPECT_EQ(nodes.m_state.m_text, "b");
  }
}

// Find Next clicks through the texts "ab ab", "x", "ab", each click finding
// a place; a wrap question comes first where it is answered Yes.
TEST(FIND_DIALOG, each_search_starts_where_the_start_rules_say)
{
  struct STEP
  {
    bool m_wrap;
    PLACE m_place;
  };
  struct CASE
  {
    const char* m_direction;
    int m_question;
    std::vector<STEP> m_steps;
  };
  const CASE cases[] = {
      // Down starts at the first character of the first text, finds the
      // later match of the same text, then moves on.
      {"Down", END_REACHED, {{false, {0, 0}}, {false, {0, 3}}, {false, {2, 0}}, {true, {0, 0}}}},
      {"All", END_REACHED, {{false, {0, 0}}, {false, {0, 3}}, {false, {2, 0}}, {true, {0, 0}}}},
      // Up starts at the last character of the last text, finds the
      // earlier match of the same text before moving on, and does not find
      // the first match again.
      {"Up", START_REACHED, {{false, {2, 0}}, {false, {0, 3}}, {false, {0, 0}}, {true, {2, 0}}}},
  };
  for (const CASE& c : cases)
  {
    FAKE_NODES nodes({"ab ab", "x", "ab"});
    nodes.m_state.m_text = QStringLiteral("ab");
    nodes.m_state.m_direction = QString::fromLatin1(c.m_direction);
    WEXA_FIND_DLG dialog(nullptr, &nodes);
    EXPECT_EQ(dialog.get_last_found(), nullptr);
    for (const STEP& step : c.m_steps)
    {
      if (step.m_wrap)
        wexa_test::responder().expect(c.m_question, MSG_ANSWER_YES);
      dialog.on_find_next_clicked();
      EXPECT_EQ(place_of(dialog), step.m_place) << c.m_direction;
      EXPECT_EQ(dialog.get_length(), 2u);
      EXPECT_EQ(wexa_test::responder().get_pending_count(), 0u) << c.m_direction;
    }
    EXPECT_EQ(nodes.m_shown.size(), c.m_steps.size()) << c.m_direction;
  }
}

// After the last match the question comes; No leaves everything as it was,
// so the next click asks again.
TEST(FIND_DIALOG, no_to_the_wrap_question_leaves_the_search_where_it_was)
{
  FAKE_NODES nodes({"ab", "x"});
  nodes.m_state.m_text = QStringLiteral("ab");
  nodes.m_state.m_direction = QStringLiteral("Down");
  WEXA_FIND_DLG dialog(nullptr, &nodes);
  dialog.on_find_next_clicked();
  ASSERT_NE(dialog.get_last_found(), nullptr);
  const FLD_FIND_TARGET* last = dialog.get_last_found();
  for (int i = 0; i < 2; ++i)
  {
    wexa_test::responder().expect(END_REACHED, MSG_ANSWER_NO);
    dialog.on_find_next_clicked();
    EXPECT_EQ(dialog.get_last_found(), last);
    EXPECT_EQ(place_of(dialog), PLACE(0, 0));
  }
  EXPECT_EQ(nodes.m_shown, std::vector<int>{0});
}

// Yes repeats the search from the other end, and a search from there that
// finds nothing asks no more: an answer of Yes every time cannot keep it
// going.
TEST(FIND_DIALOG, a_text_found_nowhere_is_asked_about_once)
{
  for (const char* direction : {"Down", "Up"})
  {
    FAKE_NODES nodes({"ab", "x"});
    nodes.m_state.m_text = QStringLiteral("zz");
    nodes.m_state.m_direction = QString::fromLatin1(direction);
    WEXA_FIND_DLG dialog(nullptr, &nodes);
    wexa_test::responder().expect(QByteArray(direction) == "Up" ? START_REACHED : END_REACHED, MSG_ANSWER_YES);
    dialog.on_find_next_clicked();
    EXPECT_EQ(dialog.get_last_found(), nullptr);
    EXPECT_TRUE(nodes.m_shown.empty());
  }
  EXPECT_EQ(wexa_test::responder().asked().size(), 2u);
}

// No rows, rows of empty names, a pattern that does not compile: nothing
// is found and nothing asked.
TEST(FIND_DIALOG, nothing_to_search_finds_nothing_and_asks_nothing)
{
  struct CASE
  {
    std::vector<const char*> m_rows;
    const char* m_text;
    bool m_regular_expression;
  };
  const CASE cases[] = {{{}, "a", false}, {{"-a", "-b"}, "a", false}, {{"a"}, "((", true}, {{""}, "a", false}};
  for (const CASE& c : cases)
  {
    for (const char* direction : {"Up", "Down"})
    {
      FAKE_NODES nodes(c.m_rows);
      nodes.m_state.m_text = QString::fromLatin1(c.m_text);
      nodes.m_state.m_regular_expression = c.m_regular_expression;
      nodes.m_state.m_direction = QString::fromLatin1(direction);
      WEXA_FIND_DLG dialog(nullptr, &nodes);
      if (!c.m_rows.empty() && QByteArray(c.m_rows[0]).isEmpty())
      {
        // An empty name is a target with nothing in it: the question, once
        // for each search.
        for (int i = 0; i < 2; ++i)
          wexa_test::responder().expect(QByteArray(direction) == "Up" ? START_REACHED : END_REACHED, MSG_ANSWER_YES);
      }
      dialog.on_find_next_clicked();
      dialog.find_next_node();
      EXPECT_EQ(dialog.get_last_found(), nullptr);
      EXPECT_FALSE(nodes.m_state.m_has_last_match);
      EXPECT_TRUE(nodes.m_shown.empty());
      wexa_test::responder().verify_and_clear();
    }
  }
}

// The table's own Find Next goes on from the place its state keeps, and
// keeps the new one there; parent rows are bus names, hidden rows are never
// found.
TEST(FIND_DIALOG, find_next_node_goes_on_from_the_tables_last_match)
{
  FAKE_NODES nodes({"top|count", "*count", "-top|x|count", "top|count_q", "count"});
  nodes.m_state.m_text = QStringLiteral("count");
  nodes.m_state.m_direction = QStringLiteral("Down");
  std::vector<std::pair<size_t, size_t>> places;
  auto next = [&]()
  {
    WEXA_FIND_DLG dialog(nullptr, &nodes);
    dialog.find_next_node();
    ASSERT_TRUE(nodes.m_state.m_has_last_match);
    places.emplace_back(nodes.m_state.m_index, nodes.m_state.m_position);
  };
  for (int i = 0; i < 4; ++i)
    next();
  wexa_test::responder().expect(END_REACHED, MSG_ANSWER_YES);
  next();
  // Targets: 0 top|count, 1 count (bus), 2 top|count_q, 3 count.
  EXPECT_EQ(places, (std::vector<std::pair<size_t, size_t>>{{0, 4}, {1, 0}, {2, 4}, {3, 0}, {0, 4}}))
      << "the last search wrapped";
  EXPECT_EQ(nodes.m_shown, (std::vector<int>{0, 1, 3, 4, 0}));
  EXPECT_EQ(nodes.m_state.m_length, 5u);
  // Only bus names: the parent row; only node names and whole words: the
  // rows whose name holds the word.
  nodes.m_shown.clear();
  nodes.m_state.m_has_last_match = false;
  nodes.m_state.m_find_in[0] = false;
  next();
  EXPECT_EQ(nodes.m_shown, std::vector<int>{1});
  nodes.m_state.m_has_last_match = false;
  nodes.m_state.m_find_in[0] = true;
  nodes.m_state.m_find_in[1] = false;
  nodes.m_state.m_whole_words = true;
  nodes.m_shown.clear();
  next();
  next();
  wexa_test::responder().expect(END_REACHED, MSG_ANSWER_YES);
  next();
  EXPECT_EQ(nodes.m_shown, (std::vector<int>{0, 4, 0}));
  // Without a search text the last result stands and nothing is asked.
  nodes.m_state.m_text.clear();
  const size_t index = nodes.m_state.m_index;
  next();
  EXPECT_EQ(nodes.m_state.m_index, index);
}

// ---------------------------------------------------------------- object mode

// A canvas over a condition of its own:
//   top A (high): Result <- Bus "data" (alias "word") <- Node d0, Node d1
//   top B (low):  Node "sel" (alias "select")
// so that the texts are, in order:
//   0 "Advanced Trigger Level Result"  1 "data"  2 "word"  3 "Bus"
//   4 "d0"  5 "Node"  6 "d1"  7 "Node"  8 "sel"  9 "select"  10 "Node"
class FAKE_CANVAS : public WEXA_FIND_CANVAS
{
public:
  FAKE_CANVAS()
  {
    m_result = make(WEXA_TYPE_RESULT, QString(), 0);
    m_bus = make(WEXA_TYPE_BUS, QString(), 40);
    m_bus->get_property().set_string_text(WEXA_TEXT_BUS_NAME, QStringLiteral("data"));
    m_bus->set_alias(QStringLiteral("word"));
    m_d0 = make(WEXA_TYPE_NODE, QStringLiteral("d0"), 20);
    m_d1 = make(WEXA_TYPE_NODE, QStringLiteral("d1"), 60);
    m_sel = make(WEXA_TYPE_NODE, QStringLiteral("sel"), 300);
    m_sel->set_alias(QStringLiteral("select"));
    m_result->attach_input(m_bus);
    m_bus->attach_input(m_d1);
    m_bus->attach_input(m_d0);
    // The list holds B first: the order is by centre.
    m_objects = {m_sel, m_d1, m_bus, m_result, m_d0};
  }
  WEXA_OBJECT* make(int type, const QString& name, int y)
  {
    WEXA_OBJECT* object = m_condition.create_object();
    object->set_type(type);
    if (!name.isEmpty())
      object->set_name(name);
    object->set_position(0, y);
    return object;
  }
  void select_only(std::initializer_list<WEXA_OBJECT*> objects)
  {
    for (WEXA_OBJECT* object : m_objects)
      object->set_selected(false);
    for (WEXA_OBJECT* object : objects)
      object->set_selected(true);
  }

  const QList<WEXA_OBJECT*>* get_find_objects() const override { return &m_objects; }
  void show_object(WEXA_OBJECT* object) override
  {
    select_only({object});
    m_shown.push_back(object);
  }
  WEXA_FIND_OPTIONS* get_find_options() override { return &m_options; }

  WEXA_TRIGGER_OBJECT m_condition;
  QList<WEXA_OBJECT*> m_objects;
  WEXA_OBJECT* m_result;
  WEXA_OBJECT* m_bus;
  WEXA_OBJECT* m_d0;
  WEXA_OBJECT* m_d1;
  WEXA_OBJECT* m_sel;
  std::vector<WEXA_OBJECT*> m_shown;
  WEXA_FIND_OPTIONS m_options;
};

TEST(FIND_DIALOG_OBJECTS, the_targets_are_the_objects_texts_top_first_each_before_its_inputs)
{
  FAKE_CANVAS canvas;
  WEXA_FIND_DLG dialog(nullptr, &canvas);
  QStringList texts;
  std::vector<unsigned long> types;
  for (FLD_FIND_TARGET* target : dialog.get_targets())
  {
    texts << target->get_text();
    types.push_back(target->get_type());
  }
  EXPECT_EQ(texts, QStringList({"Advanced Trigger Level Result", "data", "word", "Bus", "d0", "Node", "d1", "Node",
                                "sel", "select", "Node"}));
  EXPECT_EQ(types, (std::vector<unsigned long>{16, 2, 8, 16, 1, 16, 1, 16, 1, 8, 16}));
  // A text is read again from its object.
  canvas.m_sel->set_alias(QStringLiteral("chooser"));
  EXPECT_EQ(dialog.get_targets()[9]->get_text(), "chooser");

  // Each find-in choice finds its own texts only.
  struct CASE
  {
    int m_find_in_bit;
    const char* m_text;
    WEXA_OBJECT* m_found;
  };
  const CASE cases[] = {{0, "d", canvas.m_d0},    {1, "d", canvas.m_bus},       {3, "o", canvas.m_bus},
                        {4, "node", canvas.m_d0}, {3, "chooser", canvas.m_sel}, {2, "d", nullptr}};
  for (const CASE& c : cases)
  {
    canvas.m_shown.clear();
    for (int i = 0; i < WEXA_FIND_IN_COUNT; ++i)
      canvas.m_options.m_find_in[i] = i == c.m_find_in_bit;
    canvas.m_options.m_text = QString::fromLatin1(c.m_text);
    canvas.m_options.m_direction = QStringLiteral("Down");
    WEXA_FIND_DLG search(nullptr, &canvas);
    if (c.m_found == nullptr)
      wexa_test::responder().expect(END_REACHED, MSG_ANSWER_NO);
    search.on_find_next_clicked();
    EXPECT_EQ(canvas.m_shown, c.m_found ? std::vector<WEXA_OBJECT*>{c.m_found} : std::vector<WEXA_OBJECT*>{})
        << c.m_text;
  }
}

// Objects whose centres stand level keep the canvas's order.
TEST(FIND_DIALOG_OBJECTS, level_objects_keep_the_canvas_order)
{
  FAKE_CANVAS canvas;
  const int centre = canvas.m_result->get_top() + canvas.m_result->get_height() / 2;
  canvas.m_sel->set_position(0, centre - canvas.m_sel->get_height() / 2);
  ASSERT_EQ(canvas.m_sel->get_top() + canvas.m_sel->get_height() / 2, centre);
  canvas.m_options.m_text = QStringLiteral("sel");
  for (bool sel_first : {true, false})
  {
    canvas.m_objects = sel_first ? QList<WEXA_OBJECT*>{canvas.m_sel, canvas.m_result}
                                 : QList<WEXA_OBJECT*>{canvas.m_result, canvas.m_sel};
    canvas.m_objects << canvas.m_bus << canvas.m_d0 << canvas.m_d1;
    WEXA_FIND_DLG dialog(nullptr, &canvas);
    ASSERT_EQ(dialog.get_targets().size(), 11u);
    EXPECT_EQ(dialog.get_targets()[sel_first ? 0 : 8]->get_text(), "sel") << sel_first;
  }
}

// The canvas's Find Next starts next to its one selected object: after its
// own texts (Down), or just before them (Up); with none or several
// selected at the start (Down) or the end (Up).
TEST(FIND_DIALOG_OBJECTS, find_next_object_starts_next_to_the_one_selected_object)
{
  struct CASE
  {
    const char* m_name;
    const char* m_direction;
    std::vector<WEXA_OBJECT * FAKE_CANVAS::*> m_selected;
    WEXA_OBJECT* FAKE_CANVAS::*m_found;
  };
  const CASE cases[] = {
      {"down after the bus's texts", "Down", {&FAKE_CANVAS::m_bus}, &FAKE_CANVAS::m_d0},
      {"down from the start without a selection", "Down", {}, &FAKE_CANVAS::m_result},
      {"down from the start with two selected",
       "All",
       {&FAKE_CANVAS::m_bus, &FAKE_CANVAS::m_d1},
       &FAKE_CANVAS::m_result},
      {"down after d0", "Down", {&FAKE_CANVAS::m_d0}, &FAKE_CANVAS::m_d1},
      // Up from the bus: the text just before it is the first of all.
      {"up before the bus's texts", "Up", {&FAKE_CANVAS::m_bus}, &FAKE_CANVAS::m_result},
      {"up from the end without a selection", "Up", {}, &FAKE_CANVAS::m_sel},
      {"up before sel", "Up", {&FAKE_CANVAS::m_sel}, &FAKE_CANVAS::m_d1},
  };
  for (const CASE& c : cases)
  {
    FAKE_CANVAS canvas;
    std::vector<WEXA_OBJECT*> selected;
    for (WEXA_OBJECT* FAKE_CANVAS::*member : c.m_selected)
      (canvas.*member)->set_selected(true);
    canvas.m_options.m_text = QStringLiteral("d");
    canvas.m_options.m_direction = QString::fromLatin1(c.m_direction);
    WEXA_FIND_DLG dialog(nullptr, &canvas);
    dialog.find_next_object();
    ASSERT_EQ(canvas.m_shown.size(), 1u) << c.m_name;
    EXPECT_EQ(canvas.m_shown[0], canvas.*c.m_found) << c.m_name;
  }
}

// Past the last text the question comes; Yes searches afresh from the start
// in the dialog and writes the options back to the canvas, No ends it.
TEST(FIND_DIALOG_OBJECTS, find_next_object_after_the_last_match_asks_to_wrap)
{
  for (int answer : {MSG_ANSWER_NO, MSG_ANSWER_YES})
  {
    FAKE_CANVAS canvas;
    canvas.m_sel->set_selected(true);
    canvas.m_options.m_text = QStringLiteral("d");
    canvas.m_options.m_direction = QStringLiteral("Down");
    WEXA_FIND_DLG dialog(nullptr, &canvas);
    dialog.get_match_case_check()->setChecked(true);
    wexa_test::responder().expect(END_REACHED, answer);
    dialog.find_next_object();
    if (answer == MSG_ANSWER_NO)
    {
      EXPECT_TRUE(canvas.m_shown.empty());
      EXPECT_FALSE(canvas.m_options.m_match_case);
      continue;
    }
    EXPECT_EQ(canvas.m_shown, std::vector<WEXA_OBJECT*>{canvas.m_result});
    EXPECT_NE(dialog.get_last_found(), nullptr);
    EXPECT_TRUE(canvas.m_options.m_match_case);
  }
}

// The test run: every find-in check off and on, the options from the checks,
// Find Next twice in the dialog, then the canvas's Find Next after the
// object found.
TEST(FIND_DIALOG_OBJECTS, the_test_run_searches_three_times)
{
  FAKE_CANVAS canvas;
  canvas.m_options.m_text = QStringLiteral("d");
  canvas.m_options.m_direction = QStringLiteral("Down");
  canvas.m_options.m_find_in[2] = false;
  WEXA_FIND_DLG dialog(nullptr, &canvas);
  WEXA_FIND_DLG::find_all_for_test(&dialog);
  EXPECT_EQ(dialog.get_find_in(), 31);
  EXPECT_EQ(canvas.m_shown, (std::vector<WEXA_OBJECT*>{canvas.m_result, canvas.m_result, canvas.m_bus}));
  EXPECT_EQ(place_of(dialog), PLACE(0, 7));
  for (bool on : canvas.m_options.m_find_in)
    EXPECT_TRUE(on);
  WEXA_FIND_DLG::find_all_for_test(nullptr);
}

}  // namespace
