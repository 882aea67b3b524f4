/*
 * Turns a text template and its arguments into a finished message, then hands it either to a
 * responder, which returns the answer to a question, or to a sink, which receives a copied tree of
 * records. Responder and sink are process-wide pointers that start with defaults on first use and
 * go back to them on a process-state reset. The unattended responder also writes the question and
 * its chosen answer to the current sink, so a replaced sink receives those too. A message must be
 * filled before it is prompted or posted, since both read the stored text.
 */
#include <pirnol/msg_base.h>

#include <pirnol/msg_debug.h>
#include <pirnol/msg_internal_error.h>

#include <talsek/tsk_process_state.h>

#include <QApplication>
#include <QMessageBox>

#include <cstring>

namespace
{

const char* const MODULE = "PIRNOL";

// Parses a placeholder "%N!s!" or "%N!d!" (N from 1) starting at `pos`, which
// holds a '%'. On success sets number, type and the position after it.
bool parse_placeholder(const QString& body, int pos, int* number, MSG_ARG::TYPE* type, int* end)
{
  const int size = body.size();
  int i = pos + 1;
  // The first digit must be 1 to 9, so "%0!s!" and a '%' at the end of the body are not
  // placeholders. The caller relies on this when it indexes with number - 1.
  if (i >= size || body[i] < QLatin1Char('1') || body[i] > QLatin1Char('9'))
    return false;
  long long value = 0;
  // QChar::isDigit also accepts digits of other scripts, for which subtracting '0' would give a
  // wrong value; the bound of 128 keeps ASCII only.
  while (i < size && body[i].isDigit() && body[i].unicode() < 128)
  {
    value = value * 10 + (body[i].unicode() - '0');
    if (value > 1000000000)
      value = 1000000000;  // no message has that many arguments; keep the number finite
    ++i;
  }
  // The bound covers the three characters "!s!" together. For "%12!d!" at position 0, i is 3 here,
  // the size is 6, and the results are number 12 and end 6.
  if (i + 2 >= size || body[i] != QLatin1Char('!') || body[i + 2] != QLatin1Char('!'))
    return false;
  if (body[i + 1] == QLatin1Char('s'))
    *type = MSG_ARG::TYPE::STRING;
  else if (body[i + 1] == QLatin1Char('d'))
    *type = MSG_ARG::TYPE::INTEGER;
  else
    return false;
  *number = static_cast<int>(value);
  *end = i + 3;
  return true;
}

// Asks the user in a modal message box.
class MSG_DEFAULT_RESPONDER final : public MSG_RESPONDER
{
public:
  int answer(const MSG_BASE& question, QWidget* parent) override;
};

// Answers at once with the default answer and leaves a trace in the sink.
class MSG_UNATTENDED_RESPONDER final : public MSG_RESPONDER
{
public:
  int answer(const MSG_BASE& question, QWidget* parent) override;
};

class MSG_DEFAULT_SINK final : public MSG_SINK
{
public:
  void on_post(const MSG_RECORD& record) override;
};

// The answer when the box is closed without a button, or cannot be shown.
int fallback_answer(MSG_KIND kind)
{
  // A yes/no box offers no Cancel, so No stands for declining there. This is the cautious choice,
  // unlike msg_default_answer, which gives Yes for the same kind.
  switch (kind)
  {
  case MSG_KIND::O:
    return MSG_ANSWER_OK;
  case MSG_KIND::YN:
    return MSG_ANSWER_NO;
  default:
    return MSG_ANSWER_CANCEL;
  }
}

int MSG_DEFAULT_RESPONDER::answer(const MSG_BASE& question, QWidget* parent)
{
  const MSG_KIND kind = question.get_kind();
  // A QMessageBox needs a QApplication; with only a QCoreApplication, or none, creating the widget
  // would end the program. The question is logged instead.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
  {
    QMessageLogger().warning(msg_wexa_category()).noquote()
        << "No application to show question" << question.get_number() << QString::fromStdString(question.get_id())
        << ":" << question.get_text();
    return fallback_answer(kind);
  }

  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::Question;
  switch (kind)
  {
  case MSG_KIND::OC:
    buttons = QMessageBox::Ok | QMessageBox::Cancel;
    break;
  case MSG_KIND::YN:
    buttons = QMessageBox::Yes | QMessageBox::No;
    break;
  case MSG_KIND::YNC:
    buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    break;
  default:
    buttons = QMessageBox::Ok;
    icon = QMessageBox::Information;
    break;
  }
  // The default button follows msg_default_answer, so pressing Enter gives the same answer as the
  // unattended responder. It must be one of the buttons chosen above: Yes for YN and YNC, Ok for
  // the others.
  const QMessageBox::StandardButton default_button =
      msg_default_answer(kind) == MSG_ANSWER_YES ? QMessageBox::Yes : QMessageBox::Ok;

  QWidget* owner = parent != nullptr ? parent : QApplication::activeWindow();
  QMessageBox box(icon, QGuiApplication::applicationDisplayName(), question.get_text(), buttons, owner);
  box.setDefaultButton(default_button);
  QStringList details;
  // Only direct sub-messages go into the details, one per line; their own sub-messages are not
  // shown.
  for (const MSG_BASE* item : question.get_sub_messages())
  {
    if (!item->is_null())
      details << item->get_text();
  }
  if (!details.isEmpty())
    box.setDetailedText(details.join(QLatin1Char('\n')));

  switch (box.exec())
  {
  case QMessageBox::Ok:
    return MSG_ANSWER_OK;
  case QMessageBox::Cancel:
    return MSG_ANSWER_CANCEL;
  case QMessageBox::Yes:
    return MSG_ANSWER_YES;
  case QMessageBox::No:
    return MSG_ANSWER_NO;
  default:
    return fallback_answer(kind);
  }
}

// Sends the question to the sink as an information record with the answer as its last item. A YNC
// question, for example, gets the item "Answered Yes: no user to ask" and returns MSG_ANSWER_YES.
int MSG_UNATTENDED_RESPONDER::answer(const MSG_BASE& question, QWidget*)
{
  const int answer = msg_default_answer(question.get_kind());
  MSG_RECORD record = question.make_record();
  record.m_kind = MSG_KIND::I;
  MSG_RECORD answered;
  answered.m_kind = MSG_KIND::I;
  answered.m_text = QStringLiteral("Answered %1: no user to ask").arg(QLatin1String(msg_answer_name(answer)));
  record.m_items.push_back(std::move(answered));
  msg_get_sink()->on_post(record);
  return answer;
}

const char* kind_word(MSG_KIND kind)
{
  switch (kind)
  {
  case MSG_KIND::E:
    return "Error";
  case MSG_KIND::W:
    return "Warning";
  case MSG_KIND::I:
    return "Info";
  default:
    return "Message";
  }
}

void write_record(const MSG_RECORD& record, int depth)
{
  // All four values go into one arg call, which replaces them in a single pass, so a "%1" inside
  // the message text stays as it is. A warning numbered 12 at depth 1 becomes "    Warning (12):
  // text".
  const QString line = QStringLiteral("%1%2 (%3): %4")
                           .arg(QString(depth * 4, QLatin1Char(' ')), QLatin1String(kind_word(record.m_kind)),
                                QString::number(record.m_number), record.m_text);
  switch (record.m_kind)
  {
  case MSG_KIND::E:
    QMessageLogger().critical(msg_wexa_category()).noquote() << line;
    break;
  case MSG_KIND::W:
    QMessageLogger().warning(msg_wexa_category()).noquote() << line;
    break;
  default:
    QMessageLogger().info(msg_wexa_category()).noquote() << line;
    break;
  }
  // Items follow their parent, indented four more spaces, and each is logged at the level of its
  // own kind. A rule that hides one level can therefore hide a parent but not its items.
  for (const MSG_RECORD& item : record.m_items)
    write_record(item, depth + 1);
}

void MSG_DEFAULT_SINK::on_post(const MSG_RECORD& record) { write_record(record, 0); }

// Seams are never destroyed so that messages shown from static destructors
// still find them.
MSG_RESPONDER*& current_responder()
{
  // The initializer runs once, so the reset is registered once, and only in a process that uses a
  // responder. The pointer is returned by reference so that msg_set_responder can replace it.
  static MSG_RESPONDER* current = []
  {
    tsk_register_reset("pirnol.responder", [] { msg_set_responder(nullptr); });
    return msg_default_responder();
  }();
  return current;
}

MSG_SINK*& current_sink()
{
  static MSG_SINK* current = []
  {
    tsk_register_reset("pirnol.sink", [] { msg_set_sink(nullptr); });
    return msg_default_sink();
  }();
  return current;
}

}  // namespace

const char* msg_kind_letters(MSG_KIND kind)
{
  switch (kind)
  {
  case MSG_KIND::O:
    return "O";
  case MSG_KIND::OC:
    return "OC";
  case MSG_KIND::YN:
    return "YN";
  case MSG_KIND::YNC:
    return "YNC";
  case MSG_KIND::E:
    return "E";
  case MSG_KIND::I:
    return "I";
  case MSG_KIND::W:
    return "W";
  }
  return "";
}

MSG_BASE::~MSG_BASE() = default;

// The last '/' separates the body from the id: "Cannot open %1!s!/OPEN_FAILED" has the id
// "OPEN_FAILED". A body that itself contains a slash therefore needs an id or a closing slash,
// since "read/write" alone would give the id "write". Arguments that no placeholder names are
// ignored.
void MSG_BASE::fill_arg_list(const char* text, std::initializer_list<MSG_ARG> args)
{
  const char* const source = text != nullptr ? text : "";
  const char* const slash = std::strrchr(source, '/');
  const std::string id = slash != nullptr ? std::string(slash + 1) : std::string();
  const QString body =
      QString::fromUtf8(source, static_cast<int>(slash != nullptr ? slash - source : std::strlen(source)));

  const MSG_ARG* const arg_list = args.begin();
  const int arg_count = static_cast<int>(args.size());
  QString filled;
  filled.reserve(body.size());
  int pos = 0;
  // Only the body is scanned, never the inserted arguments, so an argument containing "%1!s!" is
  // not expanded again.
  while (pos < body.size())
  {
    const int percent = body.indexOf(QLatin1Char('%'), pos);
    if (percent < 0)
    {
      filled += body.midRef(pos);
      break;
    }
    filled += body.midRef(pos, percent - pos);
    int number = 0;
    int end = 0;
    MSG_ARG::TYPE type = MSG_ARG::TYPE::STRING;
    // A '%' that starts no placeholder is ordinary text. Scanning resumes right after it, so
    // "100%%1!d!" with the argument 5 gives "100%5".
    if (!parse_placeholder(body, percent, &number, &type, &end))
    {
      filled += QLatin1Char('%');
      pos = percent + 1;
      continue;
    }
    const QString placeholder = body.mid(percent, end - percent);
    const std::string where = id.empty() ? body.toStdString() : id;
    // Must come before the lookup below, which would otherwise read past the list. The report does
    // not return, so no fallback value is needed.
    if (number > arg_count)
    {
      const std::string error = "fill_args: no argument for " + placeholder.toStdString() + " in " + where;
      MSG_INTERNAL_ERROR::report(error.c_str(), MODULE, __FILE__, __LINE__);
    }
    const MSG_ARG& arg = arg_list[number - 1];
    if (arg.get_type() != type)
    {
      const std::string error = "fill_args: " + placeholder.toStdString() +
                                (type == MSG_ARG::TYPE::STRING ? " needs a string" : " needs an integer") + " in " +
                                where;
      MSG_INTERNAL_ERROR::report(error.c_str(), MODULE, __FILE__, __LINE__);
    }
    filled += arg.get_text();
    pos = end;
  }

  // The members are set only after every placeholder has passed. If an internal-error handler
  // throws, the message keeps its former text and id.
  m_text = filled;
  m_id = id;
}

// Takes ownership: the message must come from new and is deleted with this one. Adding the same
// pointer twice would delete it twice, and a message added to itself would own itself.
void MSG_BASE::add_msg(MSG_BASE* msg)
{
  MSG_ASSERT(MODULE, msg != nullptr);
  MSG_ASSERT(MODULE, msg != this);
  m_sub_messages.emplace_back(msg);
}

// The pointers stay owned by this message. Null messages are included, so callers test is_null
// themselves.
std::vector<const MSG_BASE*> MSG_BASE::get_sub_messages() const
{
  std::vector<const MSG_BASE*> result;
  result.reserve(m_sub_messages.size());
  for (const std::unique_ptr<MSG_BASE>& msg : m_sub_messages)
    result.push_back(msg.get());
  return result;
}

// Copies the whole tree, so the record does not depend on the message's lifetime. A null
// sub-message is left out together with everything below it.
MSG_RECORD MSG_BASE::make_record() const
{
  MSG_RECORD record;
  record.m_number = m_number;
  record.m_kind = m_kind;
  record.m_id = m_id;
  record.m_text = m_text;
  for (const std::unique_ptr<MSG_BASE>& msg : m_sub_messages)
  {
    if (!msg->is_null())
      record.m_items.push_back(msg->make_record());
  }
  return record;
}

int MSG_QUESTION::prompt(QWidget* parent) { return msg_get_responder()->answer(*this, parent); }

// The record is a temporary that ends with this call; a sink that needs it later must keep a copy.
void MSG_POSTED::post() { msg_get_sink()->on_post(make_record()); }

MSG_RESPONDER* msg_default_responder()
{
  static MSG_RESPONDER* const responder = new MSG_DEFAULT_RESPONDER;
  return responder;
}

MSG_RESPONDER* msg_unattended_responder()
{
  static MSG_RESPONDER* const responder = new MSG_UNATTENDED_RESPONDER;
  return responder;
}

int msg_default_answer(MSG_KIND kind)
{
  return kind == MSG_KIND::YN || kind == MSG_KIND::YNC ? MSG_ANSWER_YES : MSG_ANSWER_OK;
}

const char* msg_answer_name(int answer)
{
  switch (answer)
  {
  case MSG_ANSWER_OK:
    return "OK";
  case MSG_ANSWER_CANCEL:
    return "Cancel";
  case MSG_ANSWER_YES:
    return "Yes";
  default:
    return "No";
  }
}

// Does not take ownership, so the responder must live as long as it is installed. The returned
// pointer is never null and can be passed back to restore the earlier state.
MSG_RESPONDER* msg_set_responder(MSG_RESPONDER* responder)
{
  MSG_RESPONDER*& current = current_responder();
  MSG_RESPONDER* const previous = current;
  current = responder != nullptr ? responder : msg_default_responder();
  return previous;
}

MSG_RESPONDER* msg_get_responder() { return current_responder(); }

MSG_SINK* msg_default_sink()
{
  static MSG_SINK* const sink = new MSG_DEFAULT_SINK;
  return sink;
}

// The same rules hold here as for msg_set_responder: null selects the default, and the previous
// sink is neither deleted nor null.
MSG_SINK* msg_set_sink(MSG_SINK* sink)
{
  MSG_SINK*& current = current_sink();
  MSG_SINK* const previous = current;
  current = sink != nullptr ? sink : msg_default_sink();
  return previous;
}

MSG_SINK* msg_get_sink() { return current_sink(); }
