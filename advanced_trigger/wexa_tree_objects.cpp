/*
 * Stores the editable content of trigger conditions and state flows behind one tree interface, and
 * turns each into text. A condition keeps roots and inputs in one flat list and finds the roots by
 * their missing parent; to compile, it switches the objects to one trigger variant, lets the
 * result object write the equation and switches them back. A flow holds its content twice, as
 * state names with bodies and as one cached text: setting the text splits it into states, while
 * changing a body or the count drops the cache, so that the next read builds it again. The session
 * creates, owns and deletes both kinds but exposes conditions alone as children. Calls that make
 * no sense for a class end in an internal error.
 */
#include "advanced_trigger/wexa_tree_objects.h"

#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "base/wexa_internal_error.h"

#include <kernov/krn_types.h>

#include <cstring>
#include <vector>

// ------------------------------------------------------------------ trigger object

WEXA_TRIGGER_OBJECT::WEXA_TRIGGER_OBJECT() = default;

WEXA_TRIGGER_OBJECT::~WEXA_TRIGGER_OBJECT()
{
  // Every object goes; unwire first so that no destructor touches a destroyed neighbour.
  auto destroy = [](OBJECT_LIST& objects)
  {
    for (WEXA_OBJECT* object : objects)
      object->remove_input(nullptr);
    for (WEXA_OBJECT* object : objects)
      delete object;
    objects.clear();
  };
  destroy(m_object_array);
  for (OBJECT_LIST* snapshot : m_undo_list)
  {
    // A snapshot holds its own copies of the objects, so it needs the same two passes as the live
    // list before the list itself is deleted.
    destroy(*snapshot);
    delete snapshot;
  }
  m_undo_list.clear();
}

KRN_TX_TREE_OBJECT* WEXA_TRIGGER_OBJECT::get_child_object(int index)
{
  int roots = 0;
  // The counter moves on for roots alone, since the parent test comes first. With the list root A,
  // input B, root C, index 1 gives C. A negative index matches nothing and ends in null.
  for (WEXA_OBJECT* object : m_object_array)
    if (!object->get_parent() && roots++ == index)
      return object;
  return nullptr;
}

int WEXA_TRIGGER_OBJECT::get_child_count()
{
  int roots = 0;
  for (const WEXA_OBJECT* object : m_object_array)
    if (!object->get_parent())
      ++roots;
  return roots;
}

KRN_TX_TREE_OBJECT* WEXA_TRIGGER_OBJECT::create_child_object(int) { return create_object(); }

WEXA_OBJECT* WEXA_TRIGGER_OBJECT::create_object()
{
  WEXA_OBJECT* object = new WEXA_OBJECT(WEXA_OWNER_NONE, QPoint(0, 0), this);
  m_object_array.append(object);
  return object;
}

bool WEXA_TRIGGER_OBJECT::delete_child_object(KRN_TX_TREE_OBJECT*)
{
  WEXA_INTERNAL_ERROR("delete_child_object() should only be called on a WEXA_SESSION_OBJECT");
}

bool WEXA_TRIGGER_OBJECT::get_equation(std::string* equation, KRN_DATA_MNEMONICS* mnemonics, KRN_TX_TRIGGER* trigger,
                                       int level, bool power_up)
{
  WEXA_ASSERT(equation != NULL);
  // Cleared before anything can fail, so a condition without a usable result leaves an empty text
  // rather than the caller's old one.
  equation->clear();

  // The walk reads one variant; the objects' own owners come back afterwards, so that
  // a compile does not leave the canvas reading the other trigger's values.
  std::vector<WEXA_OBJECT_OWNER> owners;
  owners.reserve(static_cast<std::size_t>(m_object_array.size()));
  for (WEXA_OBJECT* object : m_object_array)
  {
    // Saved by list position. The restore below pairs owners and objects by the same index, so the
    // list must keep its size and order until then.
    owners.push_back(object->get_owner());
    object->set_owner(power_up ? WEXA_OWNER_POWER_UP : WEXA_OWNER_NORMAL);
  }
  auto restore = [&]()
  {
    for (int i = 0; i < m_object_array.size(); ++i)
      m_object_array[i]->set_owner(owners[static_cast<std::size_t>(i)]);
  };

  // The canvas checks the same result object (a file may hold more than one).
  WEXA_OBJECT* result = WEXA_OBJECT_LIST::find_result_object(&m_object_array);
  if (!result || result->get_input_count() == 0)
  {
    // Both ways out after the switch have to restore, and any return added between them must do so
    // too.
    restore();
    return false;
  }
  int error = WEXA_EQUATION_OK;
  WEXA_OBJECT* error_object = nullptr;
  QString text;
  // The text is handed over even when the check reports a problem; the return value alone tells
  // whether it is usable.
  result->generate_equation(text, mnemonics, trigger, &error, &error_object, level, power_up);
  *equation = text.toUtf8().toStdString();
  restore();
  return error == WEXA_EQUATION_OK;
}

bool WEXA_TRIGGER_OBJECT::duplicate_trigger(bool to_power_up)
{
  bool ok = true;
  // The call stands before "&& ok", so one object that fails does not keep the remaining ones from
  // being duplicated, yet the final result is still false.
  for (int i = m_object_array.size() - 1; i >= 0; --i)
    ok = m_object_array[i]->duplicate_trigger(to_power_up) && ok;
  return ok;
}

// ------------------------------------------------------------------ state machine object

namespace
{

bool is_word_character(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

bool is_word_at(const QString& text, int position, const char* word)
{
  const int length = static_cast<int>(std::strlen(word));
  // Callers may pass a position before the start of the text: looking back for "end" from index 1
  // asks for position -1, which simply does not match.
  if (position < 0 || position + length > text.size())
    return false;
  if (text.midRef(position, length).compare(QLatin1String(word), Qt::CaseInsensitive) != 0)
    return false;
  // The neighbours on both sides decide whether the word stands alone: "mystate" and "state_1" are
  // refused, while the edges of the text count as boundaries.
  if (position > 0 && is_word_character(text[position - 1]))
    return false;
  return position + length >= text.size() || !is_word_character(text[position + length]);
}

// Whether a state header begins at position: the word "state" on its own, at the start of
// the text or after the end of a statement (";", "end") or of another header (":").
bool is_state_header_at(const QString& text, int position)
{
  if (!is_word_at(text, position, "state"))
    return false;
  int i = position - 1;
  while (i >= 0 && text[i].isSpace())
    --i;
  if (i < 0 || text[i] == QLatin1Char(';') || text[i] == QLatin1Char(':'))
    return true;
  // Here i is the last character that is not blank, so "end" would begin two before it. In "end
  // state b:" the word "state" is at 4, i stops at 2 and the test looks at 0.
  return is_word_at(text, i - 2, "end");
}

// Reads the header whose "state" begins at position: a name (no blanks,
// ':' or ';') and a colon, blanks between. The position behind the colon,
// or -1 when the header is not complete.
int read_state_header(const QString& text, int position, QString* name)
{
  // Skips the five letters of "state". For "state  idle :" at position 0 the name spans 7 to 10,
  // the colon is at 12 and the result is 13. The name is written only once the colon is found.
  int i = position + 5;
  while (i < text.size() && text[i].isSpace())
    ++i;
  const int name_start = i;
  while (i < text.size() && !text[i].isSpace() && text[i] != QLatin1Char(':') && text[i] != QLatin1Char(';'))
    ++i;
  const int name_end = i;
  while (i < text.size() && text[i].isSpace())
    ++i;
  if (name_end == name_start || i >= text.size() || text[i] != QLatin1Char(':'))
    return -1;
  *name = text.mid(name_start, name_end - name_start);
  return i + 1;
}

// The look back in is_state_header_at may go before from, so a header directly behind another
// one's colon is still recognised when the search starts after that colon.
int find_state_header(const QString& text, int from)
{
  for (int position = text.indexOf(QLatin1String("state"), from, Qt::CaseInsensitive); position >= 0;
       position = text.indexOf(QLatin1String("state"), position + 1, Qt::CaseInsensitive))
    if (is_state_header_at(text, position))
      return position;
  return -1;
}

// Fills the gap with empty entries, which readers treat as not set: storing at index 3 in a list
// of one grows it to four. The index must not be negative; callers check that first.
void store_entry(QStringList& list, int index, const QString& text)
{
  while (list.size() <= index)
    list.append(QString());
  list[index] = text;
}

}  // namespace

WEXA_STATE_MACHINE_OBJECT::WEXA_STATE_MACHINE_OBJECT() = default;

WEXA_STATE_MACHINE_OBJECT::~WEXA_STATE_MACHINE_OBJECT() = default;

KRN_TX_TREE_OBJECT* WEXA_STATE_MACHINE_OBJECT::get_child_object(int)
{
  WEXA_INTERNAL_ERROR("get_child_object() should not be called on a WEXA_STATE_MACHINE_OBJECT");
}

int WEXA_STATE_MACHINE_OBJECT::get_child_count()
{
  WEXA_INTERNAL_ERROR("get_child_count() should not be called on a WEXA_STATE_MACHINE_OBJECT");
}

KRN_TX_TREE_OBJECT* WEXA_STATE_MACHINE_OBJECT::create_child_object(int)
{
  WEXA_INTERNAL_ERROR("create_child_object() should not be called on a WEXA_STATE_MACHINE_OBJECT");
}

bool WEXA_STATE_MACHINE_OBJECT::delete_child_object(KRN_TX_TREE_OBJECT*)
{
  WEXA_INTERNAL_ERROR("delete_child_object() should not be called on a WEXA_STATE_MACHINE_OBJECT");
}

bool WEXA_STATE_MACHINE_OBJECT::get_equation(std::string*, KRN_DATA_MNEMONICS*, KRN_TX_TRIGGER*, int, bool)
{
  WEXA_INTERNAL_ERROR("get_equation() should only be called on a WEXA_TRIGGER_OBJECT");
}

bool WEXA_STATE_MACHINE_OBJECT::duplicate_trigger(bool)
{
  WEXA_INTERNAL_ERROR("duplicate_trigger() should only be called on a WEXA_TRIGGER_OBJECT");
}

void WEXA_STATE_MACHINE_OBJECT::generate_tree(FVN_ADVANCED_TRIGGER_FACTORY*)
{
  WEXA_INTERNAL_ERROR("generate_tree() should not be called on a WEXA_STATE_MACHINE_OBJECT");
}

void WEXA_STATE_MACHINE_OBJECT::write_attributes()
{
  QString text = get_flow_text();
  // Works on a local copy, so the cached text keeps its line ends.
  text.remove(QLatin1Char('\r'));
  add_attribute("state_machine_flow_expression", text.toUtf8().constData());
}

void WEXA_STATE_MACHINE_OBJECT::read_attribute(const char* name, const char* value)
{
  if (name && value && std::strcmp(name, "state_machine_flow_expression") == 0)
    set_flow_text(QString::fromUtf8(value));
}

void WEXA_STATE_MACHINE_OBJECT::set_state_count(int count)
{
  // Names and bodies past a smaller count are kept, and show up again when the count grows. Only
  // the cached text has to go, because it lists the old number of states.
  m_state_count = count;
  m_flow_text.clear();
}

void WEXA_STATE_MACHINE_OBJECT::get_state_name(int index, QString* name) const
{
  if (name)
    *name = get_state_name(index);
}

QString WEXA_STATE_MACHINE_OBJECT::get_state_name(int index) const
{
  // An empty entry may be mere padding, so it also gets the default name: index 2 without a name
  // gives ST3.
  if (index >= 0 && index < m_state_names.size() && !m_state_names[index].isEmpty())
    return m_state_names[index];
  return QStringLiteral("ST%1").arg(index + 1);
}

void WEXA_STATE_MACHINE_OBJECT::set_state_name(int index, const QString& name)
{
  // A state's name keeps to the limit of every name (the flow's checker
  // refuses a longer one written in the text).
  if (index >= 0 && krn_is_within_length(name.toUtf8().constData(), KRN_MAX_NAME_LENGTH))
    store_entry(m_state_names, index, name);
}

void WEXA_STATE_MACHINE_OBJECT::copy_from(const WEXA_STATE_MACHINE_OBJECT& other)
{
  m_state_count = other.m_state_count;
  m_state_names = other.m_state_names;
  m_state_texts = other.m_state_texts;
  m_flow_text = other.m_flow_text;
  m_state_types = other.m_state_types;
}

QString WEXA_STATE_MACHINE_OBJECT::get_state_text(int index) const
{
  return index >= 0 && index < m_state_texts.size() ? m_state_texts[index] : QString();
}

void WEXA_STATE_MACHINE_OBJECT::set_state_text(int index, const QString& body)
{
  if (index >= 0)
    store_entry(m_state_texts, index, body);
  // The count is left alone, so a body stored past it appears in a built text only after the count
  // has grown.
  if (index >= -1)
    m_flow_text.clear();
}

void WEXA_STATE_MACHINE_OBJECT::get_flow_text(QString* out)
{
  if (out)
    *out = get_flow_text();
}

QString WEXA_STATE_MACHINE_OBJECT::get_flow_text()
{
  if (!m_flow_text.isEmpty())
    return m_flow_text;
  QString text;
  for (int i = 0; i < m_state_count; ++i)
  {
    QString body = get_state_text(i).trimmed();
    // The default goes into the built text only; the stored body stays empty. Two untouched states
    // give "state ST1:" and "state ST2:", each followed by a line "trigger;", with a blank line
    // between them.
    if (body.isEmpty())
      body = QStringLiteral("trigger;");
    text += QStringLiteral("state ") + get_state_name(i) + QStringLiteral(":\r\n") + body;
    if (i != m_state_count - 1)
      text += QStringLiteral("\r\n\r\n");
  }
  m_flow_text = text;
  return m_flow_text;
}

void WEXA_STATE_MACHINE_OBJECT::set_flow_text(const QString& text)
{
  // Names stored for states beyond the new count stay for when the count grows again.
  m_state_texts.clear();
  // The text between two complete headers is the body of the first; what
  // stands before the first one joins the first state's body. A header
  // without its name and colon is text of the body it stands in. So every
  // character of the text is in a name or a body, and the whole text built
  // again from the states still holds it.
  QString preamble;
  int headers = 0;
  int body_start = 0;
  for (int position = find_state_header(text, 0); position >= 0;)
  {
    QString name;
    const int after = read_state_header(text, position, &name);
    if (after < 0)
    {
      // Searching on behind the word itself guarantees progress. body_start stays put, so the
      // incomplete header remains inside the current body.
      position = find_state_header(text, position + 5);
      continue;
    }
    // A body is complete only when the next header turns up, hence the index headers - 1 below.
    // For "trigger; state a: x; state b: y;" the first pass yields the preamble "trigger;", the
    // second stores "x;" for state 0, and the rest after the loop stores "y;" for state 1.
    const QString before = text.mid(body_start, position - body_start).trimmed();
    if (headers == 0)
      preamble = before;
    else
      store_entry(m_state_texts, headers - 1, before);
    store_entry(m_state_names, headers, name);
    ++headers;
    body_start = after;
    position = find_state_header(text, after);
  }
  const QString rest = text.mid(body_start).trimmed();
  if (headers == 0)
    preamble = rest;
  else
    store_entry(m_state_texts, headers - 1, rest);
  if (!preamble.isEmpty())
  {
    const QString first = get_state_text(0);
    // In the example above state 0 becomes "trigger;", a line break and "x;". Without any header
    // the preamble is the whole trimmed text and becomes the body of the only state.
    store_entry(m_state_texts, 0, first.isEmpty() ? preamble : preamble + QLatin1Char('\n') + first);
  }
  m_state_count = headers > 0 ? headers : 1;
  // Kept exactly as given, so reading the flow back returns the caller's own layout until a body
  // or the count changes.
  m_flow_text = text;
}

// ------------------------------------------------------------------ session object

WEXA_SESSION_OBJECT::WEXA_SESSION_OBJECT() = default;

WEXA_SESSION_OBJECT::~WEXA_SESSION_OBJECT()
{
  qDeleteAll(m_state_machine_objects);
  m_state_machine_objects.clear();
  qDeleteAll(m_trigger_objects);
  m_trigger_objects.clear();
}

KRN_TX_TREE_OBJECT* WEXA_SESSION_OBJECT::get_child_object(int index)
{
  return index >= 0 && index < m_trigger_objects.size() ? m_trigger_objects[index] : nullptr;
}

int WEXA_SESSION_OBJECT::get_child_count() { return m_trigger_objects.size(); }

KRN_TX_TREE_OBJECT* WEXA_SESSION_OBJECT::create_child_object(int kind)
{
  if (kind == KRN_TREE_CHILD_STATE_MACHINE)
  {
    WEXA_STATE_MACHINE_OBJECT* object = new WEXA_STATE_MACHINE_OBJECT;
    m_state_machine_objects.append(object);
    return object;
  }
  WEXA_TRIGGER_OBJECT* object = new WEXA_TRIGGER_OBJECT;
  // The session keeps ownership of what it returns; callers must not delete it themselves.
  m_trigger_objects.append(object);
  return object;
}

bool WEXA_SESSION_OBJECT::delete_child_object(KRN_TX_TREE_OBJECT* child)
{
  for (int i = 0; i < m_trigger_objects.size(); ++i)
    if (m_trigger_objects[i] == child)
    {
      // The entry leaves the list before its object is destroyed, so the list holds no dangling
      // pointer. A flow is not found here and lives until the session ends.
      delete m_trigger_objects.takeAt(i);
      return true;
    }
  return false;
}

bool WEXA_SESSION_OBJECT::get_equation(std::string*, KRN_DATA_MNEMONICS*, KRN_TX_TRIGGER*, int, bool)
{
  WEXA_INTERNAL_ERROR("get_equation() should only be called on a WEXA_TRIGGER_OBJECT");
}

bool WEXA_SESSION_OBJECT::duplicate_trigger(bool)
{
  WEXA_INTERNAL_ERROR("duplicate_trigger() should only be called on a WEXA_TRIGGER_OBJECT");
}
