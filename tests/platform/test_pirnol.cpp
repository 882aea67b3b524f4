/*
 * Checks the message library from template text to final output: templates are filled into text
 * and an id, then questions go to a responder and posted messages go to a sink as records. Most
 * checks read back what the scripted responder and recording sink of the test support have seen.
 * The responder, sink, suppression index, kind registry and internal error handler are
 * process-wide, so a test that swaps one affects whatever runs after it until it is put back.
 * Several tests therefore count on the support's responder and sink being installed, and the sink
 * being empty, when they start. Failed library checks are expected to arrive as exceptions, which
 * needs the throwing handler to be active.
 */
#include <pirnol/msg_base.h>
#include <pirnol/msg_debug.h>
#include <pirnol/msg_index.h>
#include <pirnol/msg_internal_error.h>

#include <talsek/tsk_memory.h>
#include <talsek/tsk_process_state.h>

#include <wexa_test_support.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------- fill_args

struct FILL_CASE
{
  const char* m_name;
  // Wraps the whole fill_args call, because the number and types of its arguments differ from case
  // to case and could not be stored as plain table data.
  std::function<void(MSG_BASE&)> m_fill;
  QString m_text;
  std::string m_id;
};

// An unscoped enumerator passed to fill_args must print as its integer value, so %4!d! with
// TEST_COLOR_RED gives "3".
enum TEST_COLOR
{
  TEST_COLOR_RED = 3
};

TEST(PirnolFillArgs, FillsPlaceholdersAndSplitsTheId)
{
  // A placeholder is %n!s! or %n!d!, with n counted from 1, and the id follows the template's last
  // slash. Anything that does not match exactly stays as text: in "%1!s%1!s!-%1!s!=%2!d!" the
  // first "%1!s" lacks its closing mark, so "ab" and -5 give "%1!sab-ab=-5". Inserted arguments
  // are not scanned again, so an argument reading "%2!s!" appears as it is, and a slash inside an
  // argument cannot move the id.
  const std::vector<FILL_CASE> cases = {
      {"no placeholders", [](MSG_BASE& m) { m.fill_args("No name given./OWEXA_NO_NAME"); },
       QStringLiteral("No name given."), "OWEXA_NO_NAME"},
      {"in order",
       [](MSG_BASE& m)
       {
         m.fill_args("Advanced Trigger %1!d! in instance \"%2!s!\" is incomplete/OWEXA_ERROR_IN_ADVANCED_TRIGGER", 3,
                     "auto_0");
       },
       QStringLiteral("Advanced Trigger 3 in instance \"auto_0\" is incomplete"), "OWEXA_ERROR_IN_ADVANCED_TRIGGER"},
      {"swapped", [](MSG_BASE& m) { m.fill_args("%2!s! before %1!s!/IWEXA_X", "one", "two"); },
       QStringLiteral("two before one"), "IWEXA_X"},
      {"repeated", [](MSG_BASE& m) { m.fill_args("%1!s%1!s!-%1!s!=%2!d!/IWEXA_X", "ab", -5); },
       QStringLiteral("%1!sab-ab=-5"), "IWEXA_X"},
      {"arguments are literal",
       [](MSG_BASE& m) { m.fill_args("[%1!s!] [%2!s!] [%3!s!]/IWEXA_LIT", "%2!s!", "100% ! a/b", "%1!d!/W"); },
       QStringLiteral("[%2!s!] [100% ! a/b] [%1!d!/W]"), "IWEXA_LIT"},
      {"stray percent signs", [](MSG_BASE& m) { m.fill_args("100% %d %1 %0!s! %1!x! %%1!s! %/IWEXA_X", "a"); },
       QStringLiteral("100% %d %1 %0!s! %1!x! %a %"), "IWEXA_X"},
      {"string types",
       [](MSG_BASE& m)
       {
         // Four kinds of string argument in one template. The bytes c3 a4 are UTF-8 for U+00E4, so
         // narrow strings must be decoded as UTF-8, and a null char pointer prints as "(null)".
         // The cast is needed because a bare nullptr is not a char pointer.
         m.fill_args("%1!s!|%2!s!|%3!s!|%4!s!/IWEXA_X", QStringLiteral("Gr\u00fc\u00dfe"), std::string("\xc3\xa4"),
                     MEM_STRING("mem"), static_cast<const char*>(nullptr));
       },
       QStringLiteral("Gr\u00fc\u00dfe|\u00e4|mem|(null)"), "IWEXA_X"},
      {"integer types",
       [](MSG_BASE& m)
       { m.fill_args("%1!d! %2!d! %3!d! %4!d!/IWEXA_X", INT_MIN, ULLONG_MAX, static_cast<short>(-7), TEST_COLOR_RED); },
       QStringLiteral("-2147483648 18446744073709551615 -7 3"), "IWEXA_X"},
      {"id after the template's last slash",
       [](MSG_BASE& m) { m.fill_args("Cannot open c:/d/%1!s!/OWEXA_OPEN", "x/IWEXA_FAKE"); },
       QStringLiteral("Cannot open c:/d/x/IWEXA_FAKE"), "OWEXA_OPEN"},
      {"no id", [](MSG_BASE& m) { m.fill_args("plain %1!d!", 1); }, QStringLiteral("plain 1"), ""},
      {"empty id", [](MSG_BASE& m) { m.fill_args("text/"); }, QStringLiteral("text"), ""},
      {"extra arguments are ignored", [](MSG_BASE& m) { m.fill_args("only %1!s!/IWEXA_X", "a", 2, "c"); },
       QStringLiteral("only a"), "IWEXA_X"},
  };
  for (const FILL_CASE& c : cases)
  {
    // All cases fail on the same lines below, so the trace is what tells which one it was.
    SCOPED_TRACE(c.m_name);
    // A new message for each case keeps text or an id from the previous case from hiding a fill
    // that did nothing.
    MSG_I msg;
    c.m_fill(msg);
    EXPECT_EQ(msg.get_text(), c.m_text);
    EXPECT_EQ(msg.get_id(), c.m_id);
  }
}

TEST(PirnolFillArgs, MissingArgumentOrWrongTypeIsAnInternalError)
{
  MSG_O msg;
  // Gives the message known contents first, so that the failing fills below can be shown to change
  // neither text nor id.
  msg.fill_args("Kept %1!s!/OWEXA_KEPT", "text");

  EXPECT_INTERNAL_ERROR(msg.fill_args("%1!s!/IWEXA_X"), "fill_args: no argument for %1!s! in IWEXA_X");
  // The highest index counts, not the number of placeholders: two placeholders and two arguments
  // still fail, because %3 has nothing to take.
  EXPECT_INTERNAL_ERROR(msg.fill_args("%1!s! %3!d!/IWEXA_X", "a", 2), "fill_args: no argument for %3!d! in IWEXA_X");
  EXPECT_INTERNAL_ERROR(msg.fill_args("%1!d!/IWEXA_X", "a"), "fill_args: %1!d! needs an integer in IWEXA_X");
  EXPECT_INTERNAL_ERROR(msg.fill_args("%1!s!/IWEXA_X", 5), "fill_args: %1!s! needs a string in IWEXA_X");
  // Without a slash there is no id to name, so the error quotes the whole template instead.
  EXPECT_INTERNAL_ERROR(msg.fill_args("no id %1!s!"), "fill_args: no argument for %1!s! in no id %1!s!");

  // A failed fill leaves the message as it was.
  EXPECT_EQ(msg.get_text(), QStringLiteral("Kept text"));
  EXPECT_EQ(msg.get_id(), "OWEXA_KEPT");

  // Caught by hand to reach the module name in the exception's info. The ADD_FAILURE line runs
  // only if fill_args returns normally.
  try
  {
    msg.fill_args("%1!s!/IWEXA_X");
    ADD_FAILURE() << "no internal error";
  }
  catch (const MSG_INTERNAL_ERROR_EXCEPTION& error)
  {
    EXPECT_EQ(error.get_info().m_module, "PIRNOL");
  }
}

// ---------------------------------------------------------------- questions

int ask(int number)
{
  MSG_YN msg;
  // fill_args sets the text and the string id, while set_id sets the separate number by which the
  // scripted responder recognises the question.
  msg.fill_args("Update \"%1!s!\"?/YNWEXA_UPDATE", "a.tvk");
  msg.set_id(number);
  return msg.prompt();
}

TEST(PirnolQuestions, ScriptedAnswersAreReturnedAndRecorded)
{
  // Expectations are met in the order they are queued, so 268019 has to be asked before 268020.
  wexa_test::responder().expect(268019, MSG_ANSWER_YES);
  wexa_test::responder().expect(268020, MSG_ANSWER_CANCEL);

  EXPECT_EQ(ask(268019), MSG_ANSWER_YES);
  MSG_OC oc;
  oc.fill_args("Go on?/OCWEXA_GO");
  oc.set_id(268020);
  EXPECT_EQ(oc.prompt(), MSG_ANSWER_CANCEL);

  const auto& asked = wexa_test::responder().asked();
  // Fatal on a wrong count, since the lines below index into the list.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].m_number, 268019);
  EXPECT_EQ(asked[0].m_kind, MSG_KIND::YN);
  EXPECT_EQ(asked[0].m_id, "YNWEXA_UPDATE");
  EXPECT_EQ(asked[0].m_text, QStringLiteral("Update \"a.tvk\"?"));
  EXPECT_EQ(asked[1].m_kind, MSG_KIND::OC);
  EXPECT_EQ(asked[1].m_answer, MSG_ANSWER_CANCEL);
}

TEST(PirnolQuestions, UnexpectedQuestionFailsAndIsCancelled)
{
  static int answer = 0;
  // The macro swallows the expected failure and fails the test if it does not occur. The inner
  // quotes belong to the question text, which the report puts in quotes of its own.
  EXPECT_NONFATAL_FAILURE(answer = ask(11), "unexpected question 11 YNWEXA_UPDATE: \"Update \"a.tvk\"?\"");
  EXPECT_EQ(answer, MSG_ANSWER_CANCEL);

  // A question out of turn leaves the expectation for the one it names.
  wexa_test::responder().expect(12, MSG_ANSWER_NO);
  // Number 11 is asked while 12 is next in line: the question is cancelled but 12 stays queued, so
  // the following ask(12) still gets its scripted No.
  EXPECT_NONFATAL_FAILURE(answer = ask(11), "expected question 12");
  EXPECT_EQ(answer, MSG_ANSWER_CANCEL);
  EXPECT_EQ(ask(12), MSG_ANSWER_NO);

  // An expectation that is never used is a failure too. The report gives the answer as a number,
  // here 1 for MSG_ANSWER_OK.
  wexa_test::responder().expect(13, MSG_ANSWER_OK);
  EXPECT_NONFATAL_FAILURE(wexa_test::responder().verify_and_clear(), "expected question 13 (answer 1) was never asked");
}

// One click on one kind of box: the buttons it must offer, the one it must preselect, the one the
// test clicks and the answer prompt() must then return. m_click has to be among m_buttons, because
// QMessageBox::button() returns null for a button the box lacks.
struct BOX_CASE
{
  MSG_KIND m_kind;
  QMessageBox::StandardButtons m_buttons;
  QMessageBox::StandardButton m_default;
  QMessageBox::StandardButton m_click;
  int m_answer;
};

// The caller owns the returned object; the tests put it straight into a unique_ptr.
MSG_QUESTION* make_question(MSG_KIND kind)
{
  switch (kind)
  {
  case MSG_KIND::O:
    return new MSG_O;
  case MSG_KIND::OC:
    return new MSG_OC;
  case MSG_KIND::YN:
    return new MSG_YN;
  // Covers YNC and also any kind that is not a question, so callers should pass only the four
  // question kinds.
  default:
    return new MSG_YNC;
  }
}

// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// capture the handler it forwards to.
QtMessageHandler g_forward_handler = nullptr;

// The offscreen platform warns about every box it shows.
void drop_platform_noise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
  // The pointer is still null between the installation of this filter and the assignment of the
  // handler it replaced; a message arriving in that gap is dropped.
  if (!text.contains(QLatin1String("propagateSizeHints")) && g_forward_handler != nullptr)
    g_forward_handler(type, context, text);
}

TEST(PirnolQuestions, DefaultResponderMapsBoxButtonsToAnswers)
{
  g_forward_handler = qInstallMessageHandler(&drop_platform_noise);
  // Null selects the library's default responder, which shows real message boxes, in place of the
  // scripted one.
  msg_set_responder(nullptr);
  ASSERT_EQ(msg_get_responder(), msg_default_responder());

  const QMessageBox::StandardButtons ok = QMessageBox::Ok;
  const QMessageBox::StandardButtons ok_cancel = QMessageBox::Ok | QMessageBox::Cancel;
  const QMessageBox::StandardButtons yes_no = QMessageBox::Yes | QMessageBox::No;
  const QMessageBox::StandardButtons yes_no_cancel = yes_no | QMessageBox::Cancel;
  const std::vector<BOX_CASE> cases = {
      {MSG_KIND::O, ok, QMessageBox::Ok, QMessageBox::Ok, MSG_ANSWER_OK},
      {MSG_KIND::OC, ok_cancel, QMessageBox::Ok, QMessageBox::Ok, MSG_ANSWER_OK},
      {MSG_KIND::OC, ok_cancel, QMessageBox::Ok, QMessageBox::Cancel, MSG_ANSWER_CANCEL},
      {MSG_KIND::YN, yes_no, QMessageBox::Yes, QMessageBox::Yes, MSG_ANSWER_YES},
      {MSG_KIND::YN, yes_no, QMessageBox::Yes, QMessageBox::No, MSG_ANSWER_NO},
      {MSG_KIND::YNC, yes_no_cancel, QMessageBox::Yes, QMessageBox::Yes, MSG_ANSWER_YES},
      {MSG_KIND::YNC, yes_no_cancel, QMessageBox::Yes, QMessageBox::No, MSG_ANSWER_NO},
      {MSG_KIND::YNC, yes_no_cancel, QMessageBox::Yes, QMessageBox::Cancel, MSG_ANSWER_CANCEL},
  };

  QWidget parent;
  for (const BOX_CASE& c : cases)
  {
    // The kind alone would be ambiguous, since OC, YN and YNC each occur more than once with
    // different answers.
    SCOPED_TRACE(std::string(msg_kind_letters(c.m_kind)) + " " + std::to_string(c.m_answer));
    std::unique_ptr<MSG_QUESTION> question(make_question(c.m_kind));
    // Putting the answer into the text makes boxes of the same kind differ, so the text check
    // below also shows that the box belongs to this case.
    question->fill_args("Question %1!d!?/XWEXA_Q", c.m_answer);

    // Filled by the timer callback while the box is open, and compared only after prompt() has
    // returned.
    QMessageBox::StandardButtons seen_buttons;
    QMessageBox::StandardButton seen_default = QMessageBox::NoButton;
    QString seen_text;
    QWidget* seen_parent = nullptr;
    // prompt() blocks until the box closes, so the click has to come from inside the box's own
    // event loop. The timer is started first and fires every 10 ms until it finds the box.
    QTimer clicker;
    clicker.setInterval(10);
    QObject::connect(&clicker, &QTimer::timeout,
                     [&]
                     {
                       auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                       // The box is not up yet, or another widget is modal; the timer keeps
                       // running and tries again on the next tick.
                       if (box == nullptr)
                         return;
                       // Stopped before the click so that no further tick can act on the box a
                       // second time.
                       clicker.stop();
                       seen_buttons = box->standardButtons();
                       // defaultButton() returns the button widget, which standardButton() turns
                       // back into the enum value used in the table.
                       seen_default = box->standardButton(box->defaultButton());
                       seen_text = box->text();
                       seen_parent = box->parentWidget();
                       // Comes last because the click ends the box, and everything above reads
                       // from it.
                       box->button(c.m_click)->click();
                     });
    clicker.start();

    EXPECT_EQ(question->prompt(&parent), c.m_answer);
    EXPECT_EQ(seen_buttons, c.m_buttons);
    EXPECT_EQ(seen_default, c.m_default);
    EXPECT_EQ(seen_text, QStringLiteral("Question %1?").arg(c.m_answer));
    EXPECT_EQ(seen_parent, &parent);
  }
  // Puts back the handler that was active before this test.
  qInstallMessageHandler(g_forward_handler);
}

// Without a user every question gets the answer of its default button at
// once; the question and the answer are posted, so a run's output tells
// what was decided.
TEST(PirnolQuestions, UnattendedResponderGivesTheDefaultAnswerAndPostsBoth)
{
  msg_set_responder(msg_unattended_responder());
  const struct
  {
    MSG_KIND m_kind;
    int m_answer;
    const char* m_answered;
  } cases[] = {
      {MSG_KIND::O, MSG_ANSWER_OK, "Answered OK: no user to ask"},
      {MSG_KIND::OC, MSG_ANSWER_OK, "Answered OK: no user to ask"},
      {MSG_KIND::YN, MSG_ANSWER_YES, "Answered Yes: no user to ask"},
      {MSG_KIND::YNC, MSG_ANSWER_YES, "Answered Yes: no user to ask"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(msg_kind_letters(c.m_kind));
    // Emptied for every case, so the single record expected below can only come from this
    // question.
    wexa_test::sink().clear();
    std::unique_ptr<MSG_QUESTION> question(make_question(c.m_kind));
    // The hex escape ends at the h because h is not a hex digit. A letter from a to f in that
    // place would be read as part of the escape.
    question->fill_args("Upgrade \"%1!s!\"?/YNWEXA_UPDATE_VERSION", "z\xc3\xa4hler.tvk");
    question->set_id(268019);
    // Not deleted here: add_msg hands the item to the question, which then goes away with its
    // unique_ptr.
    auto* detail = new MSG_I;
    detail->fill_args("Instance auto_signaltap_0/IWEXA_DETAIL");
    question->add_msg(detail);

    EXPECT_EQ(question->prompt(), c.m_answer);
    const std::vector<MSG_RECORD>& posted = wexa_test::sink().records();
    ASSERT_EQ(posted.size(), 1u);
    // The question is posted as information whatever its own kind, but it keeps its number and id.
    EXPECT_EQ(posted[0].m_kind, MSG_KIND::I);
    EXPECT_EQ(posted[0].m_number, 268019);
    EXPECT_EQ(posted[0].m_id, "YNWEXA_UPDATE_VERSION");
    EXPECT_EQ(posted[0].m_text, QStringLiteral("Upgrade \"z\u00e4hler.tvk\"?"));
    // The question's own detail comes first, and the line about the answer is appended after it.
    ASSERT_EQ(posted[0].m_items.size(), 2u);
    EXPECT_EQ(posted[0].m_items[0].m_text, QStringLiteral("Instance auto_signaltap_0"));
    EXPECT_EQ(posted[0].m_items[1].m_text, QLatin1String(c.m_answered));
  }
  // The scripted responder was replaced, so none of these questions may have reached it.
  EXPECT_TRUE(wexa_test::responder().asked().empty());
}

// ---------------------------------------------------------------- posting

MSG_I* make_item(const char* node)
{
  // Returned as a raw pointer meant for add_msg, which takes it over; every item carries the same
  // number, 268007.
  auto* item = new MSG_I;
  item->fill_args("Node \"%1!s!\"/IWEXA_INVALID_NODE_ITEM", node);
  item->set_id(268007);
  return item;
}

TEST(PirnolPost, RecordsWithNestedItemsReachTheSink)
{
  MSG_W list;
  list.fill_args("The following nodes may not be tappable./WWEXA_INVALID_NODE_LIST");
  list.set_id(268002);
  list.add_msg(make_item("a"));
  // Kept in a variable so that it can be given a child of its own, which makes the tree three
  // levels deep: list, b, b/child.
  MSG_I* b = make_item("b");
  b->add_msg(make_item("b/child"));
  list.add_msg(b);
  // Counts as a third sub-message of the list but must leave no trace in the record, hence three
  // sub-messages and only two record items below.
  list.add_msg(new MSG_I_NULL);
  list.post();

  MSG_E error;
  error.fill_args("Failed/EWEXA_FAILED");
  error.set_id(268060);
  error.post();

  const std::vector<MSG_RECORD>& records = wexa_test::sink().records();
  // One record for the list and one for the error. Items travel inside their parent's record and
  // are not posted separately.
  ASSERT_EQ(records.size(), 2u);
  const MSG_RECORD& w = records[0];
  EXPECT_EQ(w.m_number, 268002);
  EXPECT_EQ(w.m_kind, MSG_KIND::W);
  EXPECT_EQ(w.m_id, "WWEXA_INVALID_NODE_LIST");
  EXPECT_EQ(w.m_text, QStringLiteral("The following nodes may not be tappable."));
  ASSERT_EQ(w.m_items.size(), 2u);  // the null item shows nothing
  EXPECT_EQ(w.m_items[0].m_text, QStringLiteral("Node \"a\""));
  EXPECT_EQ(w.m_items[0].m_kind, MSG_KIND::I);
  EXPECT_EQ(w.m_items[0].m_number, 268007);
  ASSERT_EQ(w.m_items[1].m_items.size(), 1u);
  EXPECT_EQ(w.m_items[1].m_items[0].m_text, QStringLiteral("Node \"b/child\""));
  EXPECT_EQ(records[1].m_kind, MSG_KIND::E);
  EXPECT_EQ(records[1].m_number, 268060);

  EXPECT_EQ(list.get_sub_messages().size(), 3u);
  // A null item is refused, and so is the message itself, which would turn the tree into a cycle.
  EXPECT_INTERNAL_ERROR(list.add_msg(nullptr), "msg != nullptr");
  EXPECT_INTERNAL_ERROR(list.add_msg(&list), "msg != this");
}

MSG_I* make_suppressible(int number)
{
  // A suppressed number gets a null object of the same base type, so callers can add items and
  // post without asking whether the message is shown. The caller owns the result.
  MSG_I* m = MSG_INDEX::get_default_index()->is_suppressed(number) ? new MSG_I_NULL : new MSG_I;
  // A null message is left unfilled, which is why its text is empty and its number 0 in the test
  // below.
  if (!m->is_null())
  {
    m->fill_args("Status %1!d!/IWEXA_STATUS", number);
    m->set_id(number);
  }
  return m;
}

TEST(PirnolPost, SuppressedNumbersGiveNullMessagesThatShowNothing)
{
  MSG_INDEX* index = MSG_INDEX::get_default_index();
  // Repeated calls must return the same index, otherwise a suppression set through one pointer
  // would not be seen by make_suppressible.
  ASSERT_EQ(index, MSG_INDEX::get_default_index());
  index->set_suppressed(268028, true);
  EXPECT_TRUE(index->is_suppressed(268028));
  EXPECT_FALSE(index->is_suppressed(268029));

  std::unique_ptr<MSG_I> hidden(make_suppressible(268028));
  std::unique_ptr<MSG_I> shown(make_suppressible(268029));
  EXPECT_TRUE(hidden->is_null());
  EXPECT_TRUE(hidden->get_text().isEmpty());
  EXPECT_EQ(hidden->get_number(), 0);
  hidden->add_msg(make_item("owned"));  // freed with the null message
  hidden->post();
  shown->post();
  // Only 268029 arrived; posting the hidden message, even with a real item attached, added
  // nothing.
  ASSERT_EQ(wexa_test::sink().records().size(), 1u);
  EXPECT_EQ(wexa_test::sink().records()[0].m_number, 268029);

  std::unique_ptr<MSG_W> warning(new MSG_W_NULL);
  warning->add_msg(new MSG_W_NULL);
  warning->post();
  EXPECT_EQ(wexa_test::sink().records().size(), 1u);

  // The index outlives the test, so the number is released again.
  index->set_suppressed(268028, false);
  EXPECT_FALSE(index->is_suppressed(268028));
}

// ---------------------------------------------------------------- registrar

TEST(PirnolRegistrar, RegistersEachNumberOnceWithItsKind)
{
  // The two arrays run in parallel: numbers[i] is registered with types[i], and the last
  // constructor argument is their common length. Here 910001 becomes an error (0), 910002
  // information (1) and 910003 a warning (2); an unknown number reads as -1.
  const int numbers[] = {910001, 910002, 910003};
  const int types[] = {MSG_POST_ERROR, MSG_POST_INFORMATION, MSG_POST_WARNING};
  MSG_ID_REGISTRAR first(numbers, types, 3);
  EXPECT_EQ(msg_registered_kind(910001), 0);
  EXPECT_EQ(msg_registered_kind(910002), 1);
  EXPECT_EQ(msg_registered_kind(910003), 2);
  EXPECT_EQ(msg_registered_kind(910004), -1);
  // Taken as a baseline because other registrars in the process may already have added numbers.
  const int count = msg_registered_count();

  // Registering a known number again replaces its kind, here 1 by 2, without raising the count.
  const int again[] = {910002};
  const int again_types[] = {MSG_POST_WARNING};
  MSG_ID_REGISTRAR second(again, again_types, 1);
  EXPECT_EQ(msg_registered_count(), count);
  EXPECT_EQ(msg_registered_kind(910002), 2);

  // The first entry is valid and only the second type, 3, is out of range. Since 910005 must stay
  // unregistered as well, a batch has to be checked completely before any of it is stored.
  const int bad[] = {910005, 910006};
  const int bad_types[] = {1, 3};
  EXPECT_INTERNAL_ERROR(MSG_ID_REGISTRAR(bad, bad_types, 2),
                        "post_types[i] >= MSG_POST_ERROR && post_types[i] <= MSG_POST_WARNING");
  EXPECT_EQ(msg_registered_kind(910005), -1);
}

// ---------------------------------------------------------------- process state

class RECORD_NOTHING : public MSG_SINK
{
public:
  // Needs no behaviour, because the test only looks at which sink is installed.
  void on_post(const MSG_RECORD&) override {}
};

TEST(PirnolProcessState, ResetRestoresDefaultsButKeepsRegistrations)
{
  // Lives on the stack, so it must be uninstalled before the test returns; the reset below does
  // that.
  RECORD_NOTHING sink;
  // The setters return what they replace, which also confirms that the support's sink and
  // responder were in place.
  EXPECT_EQ(msg_set_sink(&sink), &wexa_test::sink());
  EXPECT_EQ(msg_set_responder(nullptr), &wexa_test::responder());
  MSG_INDEX::get_default_index()->set_suppressed(268030, true);
  const int numbers[] = {910100};
  const int types[] = {MSG_POST_INFORMATION};
  MSG_ID_REGISTRAR registrar(numbers, types, 1);

  tsk_reset_process_state();

  EXPECT_EQ(msg_get_sink(), msg_default_sink());
  EXPECT_EQ(msg_get_responder(), msg_default_responder());
  EXPECT_FALSE(MSG_INDEX::get_default_index()->is_suppressed(268030));
  EXPECT_EQ(msg_registered_kind(910100), MSG_POST_INFORMATION);
  // The handler is the default again: installing one returns it.
  const MSG_INTERNAL_ERROR::HANDLER previous = MSG_INTERNAL_ERROR::set_handler(&MSG_INTERNAL_ERROR::throwing_handler);
  using HANDLER_FN = void (*)(const MSG_INTERNAL_ERROR_INFO&);
  // std::function::target() returns null unless the type asked for is exactly the stored one, so
  // this check must pass before the pointer is dereferenced.
  ASSERT_NE(previous.target<HANDLER_FN>(), nullptr);
  EXPECT_EQ(*previous.target<HANDLER_FN>(), &MSG_INTERNAL_ERROR::default_handler);
}

// ---------------------------------------------------------------- internal errors

TEST(PirnolInternalError, ReportGoesToTheHandlerWithItsInfo)
{
  try
  {
    MSG_INTERNAL_ERROR::report("this->m_view != NULL", "WEXA", "wexa_view.cpp", 42);
  }
  catch (const MSG_INTERNAL_ERROR_EXCEPTION& error)
  {
    EXPECT_EQ(error.get_info().m_text, "this->m_view != NULL");
    EXPECT_EQ(error.get_info().m_module, "WEXA");
    EXPECT_EQ(error.get_info().m_file, "wexa_view.cpp");
    EXPECT_EQ(error.get_info().m_line, 42);
    EXPECT_STREQ(error.what(), "Internal error: this->m_view != NULL (WEXA, wexa_view.cpp:42)");
  }

  // MSG_ASSERT records the line it is written on, so the lambda must stay directly below this one.
  // Anything inserted between them breaks the m_line check.
  const int line = __LINE__ + 1;
  auto check = [](int value) { MSG_ASSERT("WEXA", value > 0); };
  EXPECT_NO_THROW(check(1));
  try
  {
    check(0);
    ADD_FAILURE() << "MSG_ASSERT did not report";
  }
  catch (const MSG_INTERNAL_ERROR_EXCEPTION& error)
  {
    EXPECT_EQ(error.get_info().m_text, "value > 0");
    EXPECT_EQ(error.get_info().m_module, "WEXA");
    EXPECT_EQ(error.get_info().m_line, line);
    // Searches for the file name only, since the recorded path may carry directories in front of
    // it.
    EXPECT_NE(error.get_info().m_file.find("test_pirnol.cpp"), std::string::npos);
  }
}

TEST(PirnolInternalErrorDeathTest, DefaultHandlerAndReturningHandlersAbort)
{
  // The threadsafe style runs the test binary anew for the child process instead of continuing
  // from a bare fork, so threads already running in the parent do no harm.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A null handler selects the default one, which prints the report and ends the process. The
  // handler is changed only in the child. The expected text is a regular expression, hence the
  // escaped brackets and dot.
  EXPECT_DEATH(
      {
        MSG_INTERNAL_ERROR::set_handler(nullptr);
        MSG_INTERNAL_ERROR::report("a != b", "WEXA", "x.cpp", 7);
      },
      "Internal error: a != b \\(WEXA, x\\.cpp:7\\)");
  // A handler that returns does not let the program go on: its own output comes first, then the
  // standard report, then the abort.
  EXPECT_DEATH(
      {
        MSG_INTERNAL_ERROR::set_handler([](const MSG_INTERNAL_ERROR_INFO&) { std::fputs("handler ran\n", stderr); });
        MSG_INTERNAL_ERROR::report("c", "WEXA", "y.cpp", 8);
      },
      "handler ran.*Internal error: c \\(WEXA, y\\.cpp:8\\)");
}

// ---------------------------------------------------------------- debug channel

struct CAPTURED_LOG
{
  QtMsgType m_type;
  std::string m_category;
  QString m_text;
};

// Static storage, because capture_log is a plain function pointer for Qt and has no other place to
// put its results.
std::vector<CAPTURED_LOG>& captured_logs()
{
  static std::vector<CAPTURED_LOG> logs;
  return logs;
}

void capture_log(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
  // The category may be null, and a std::string must not be built from a null pointer.
  captured_logs().push_back({type, context.category != nullptr ? context.category : "", text});
}

TEST(PirnolDebug, DebugTextAndDefaultSinkWriteToTheWexaChannel)
{
  // The store is shared for the life of the process, so leftovers would upset the count below.
  captured_logs().clear();
  const QtMessageHandler previous = qInstallMessageHandler(&capture_log);

  msg_local_debug("WEXA", 2, "hidden %d", 1);  // debug level is off by default
  // Filter rules apply to the whole process, so the debug level is switched on for just one call
  // and the rule is withdrawn right after it.
  QLoggingCategory::setFilterRules(QStringLiteral("WEXA.debug=true"));
  msg_local_debug("WEXA", 2, "locate %s %d%%", "enabled", 3);
  QLoggingCategory::setFilterRules(QString());

  // Null brings back the default sink, whose output goes through Qt logging and so reaches
  // capture_log.
  msg_set_sink(nullptr);
  MSG_W list;
  list.fill_args("Check nodes/WWEXA_CHECK");
  list.set_id(268003);
  list.add_msg(make_item("n1"));
  list.post();

  qInstallMessageHandler(previous);

  const std::vector<CAPTURED_LOG>& logs = captured_logs();
  // One debug line, one for the warning and one for its item; the first debug call left nothing.
  // The default sink thus writes nested items as separate lines after their parent.
  ASSERT_EQ(logs.size(), 3u);
  for (const CAPTURED_LOG& log : logs)
    EXPECT_EQ(log.m_category, "WEXA");
  EXPECT_EQ(logs[0].m_type, QtDebugMsg);
  // The prefix holds the module and the number passed as second argument, and the doubled percent
  // sign prints as one.
  EXPECT_EQ(logs[0].m_text, QStringLiteral("[WEXA:2] locate enabled 3%"));
  EXPECT_EQ(logs[1].m_type, QtWarningMsg);
  EXPECT_TRUE(logs[1].m_text.contains(QStringLiteral("268003"))) << logs[1].m_text.toStdString();
  EXPECT_TRUE(logs[1].m_text.contains(QStringLiteral("Check nodes")));
  EXPECT_TRUE(logs[2].m_text.contains(QStringLiteral("Node \"n1\"")));
}

}  // namespace
