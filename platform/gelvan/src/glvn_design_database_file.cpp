/*
 * Reads a design database from JSON text and writes it back as such text. Reading checks the size,
 * looks for repeated keys, lets Qt parse the bytes and then walks the objects, filling a new
 * database that reaches the caller if everything passes. The walk keeps a stack of keys and
 * indexes, and on a fault the raw text is scanned again to turn that stack into a line number.
 * Writing builds the whole text in memory and refuses a database that the format cannot express.
 * Both directions use the same name tables, so they must be changed together.
 */
#include <gelvan/glvn_design_database_file.h>

#include <bralin/brl_file_rules.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <variant>
#include <vector>

namespace
{

// Ties a number used in memory to its word in the file. The numbers themselves do not appear in
// the file, so they can change without breaking old files, while the words cannot.
struct NAMED_VALUE
{
  int m_value;
  const char* m_name;
};

// A flag without an entry here can be neither read nor written: flags_text refuses to save a name
// that carries it. The order of the entries is the order in which the words are written.
const NAMED_VALUE FLAG_NAMES[] = {
    {MRV_FLAG_COMBINATIONAL, "combinational"},   {MRV_FLAG_REGISTER, "register"},
    {MRV_FLAG_INPUT_PIN, "input_pin"},           {MRV_FLAG_OUTPUT_PIN, "output_pin"},
    {MRV_FLAG_BIDIR_PIN, "bidir_pin"},           {MRV_FLAG_MEMORY, "memory"},
    {MRV_FLAG_NO_PLUGIN_NODE, "no_plugin_node"}, {MRV_FLAG_STATE_MACHINE, "state_machine"},
    {MRV_FLAG_POST_FITTING, "post_fitting"},     {static_cast<int>(MRV_FLAG_TAPPABLE), "tappable"},
};

const NAMED_VALUE KIND_NAMES[] = {
    {MRV_KIND_NODE, "node"},
    {MRV_KIND_BUS, "bus"},
    {MRV_KIND_ARRAY, "array"},
    {MRV_KIND_INSTANCE, "instance"},
};

const NAMED_VALUE NETLIST_TYPE_NAMES[] = {
    {GLVN_NETLIST_TYPE_EMPTY, "empty"},
    {GLVN_NETLIST_TYPE_SOURCE, "source"},
    {GLVN_NETLIST_TYPE_POST_SYNTHESIS, "post_synthesis"},
    {GLVN_NETLIST_TYPE_POST_FIT, "post_fit"},
    {GLVN_NETLIST_TYPE_IMPORTED, "imported"},
};

const NAMED_VALUE PARTITION_TYPE_NAMES[] = {
    {GLVN_PARTITION_TYPE_TOP, "top"},
    {GLVN_PARTITION_TYPE_USER, "user"},
};

const NAMED_VALUE MODE_NAMES[] = {
    {GLVN_INCREMENTAL_OFF, "off"},
    {GLVN_INCREMENTAL_ON, "on"},
};

// Drives the loops over the netlists in both reading and writing. A new entry also needs a slot in
// the database, as read_netlist uses the result of create_netlist without a null test.
const NAMED_VALUE NETLIST_NAMES[] = {
    {MRV_NETLIST_PRE_SYNTHESIS, "pre_synthesis"},
    {MRV_NETLIST_POST_FITTING, "post_fitting"},
};

// Null when the value has no entry. The writer puts the result straight into text, so it relies on
// values that were checked when they were stored.
template <std::size_t N>
const char* name_of(const NAMED_VALUE (&table)[N], int value)
{
  for (const NAMED_VALUE& entry : table)
  {
    if (entry.m_value == value)
      return entry.m_name;
  }
  return nullptr;
}

// Leaves *value alone when the name is unknown. The comparison is exact, including upper and lower
// case.
template <std::size_t N>
bool value_of(const NAMED_VALUE (&table)[N], const QString& name, int* value)
{
  for (const NAMED_VALUE& entry : table)
  {
    if (name == QLatin1String(entry.m_name))
    {
      *value = entry.m_value;
      return true;
    }
  }
  return false;
}

// Lists the accepted words for an error message, as in "off", "on".
template <std::size_t N>
QString names_of(const NAMED_VALUE (&table)[N])
{
  QStringList names;
  for (const NAMED_VALUE& entry : table)
    names << QLatin1Char('"') + QLatin1String(entry.m_name) + QLatin1Char('"');
  return names.join(QStringLiteral(", "));
}

// ------------------------------------------------------------ places

// One step of the way to a member: a key of an object or an index of an array.
typedef std::variant<QString, int> STEP;

// The steps "netlists", "pre_synthesis", "names", 3, "path" become
// netlists.pre_synthesis.names[3].path. An index gets no dot before it, and neither does the first
// key.
QString where_text(const std::vector<STEP>& steps)
{
  QString text;
  for (const STEP& step : steps)
  {
    if (const QString* key = std::get_if<QString>(&step))
      text += (text.isEmpty() ? QString() : QStringLiteral(".")) + *key;
    else
      text += QStringLiteral("[%1]").arg(std::get<int>(step));
  }
  return text;
}

// Reading position in JSON text.
class JSON_CURSOR
{
protected:
  // Keeps a reference, not a copy, so the bytes must outlive the cursor.
  explicit JSON_CURSOR(const QByteArray& bytes) : m_bytes(bytes) {}

  // Gives a NUL character past the end, so callers can compare the next character without a bounds
  // test of their own.
  char peek() const { return m_at < m_bytes.size() ? m_bytes[m_at] : '\0'; }

  void skip_blanks()
  {
    while (m_at < m_bytes.size() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      ++m_at;
  }

  // At a '"': the string with its escapes decoded, as UTF-16 code units;
  // false when malformed.
  bool read_string(QString* text)
  {
    QString decoded;
    // Bytes are gathered up to the next escape or the closing quote and decoded together. Decoding
    // them one at a time would break characters that take several bytes in UTF-8.
    QByteArray pending;  // raw UTF-8 not yet decoded
    ++m_at;
    for (;;)
    {
      // The text ended before the closing quote.
      if (m_at >= m_bytes.size())
        return false;
      const char c = m_bytes[m_at++];
      if (c == '"')
        break;
      if (c != '\\')
      {
        pending += c;
        continue;
      }
      decoded += QString::fromUtf8(pending);
      pending.clear();
      if (m_at >= m_bytes.size())
        return false;
      const char e = m_bytes[m_at++];
      static const char simple[] = "\"\\/bfnrt";
      static const char meaning[] = "\"\\/\b\f\n\r\t";
      // The two arrays run in parallel: for 'n' the match is at index 5 of simple, and meaning[5]
      // is the line feed. NUL is excluded because strchr would find the terminator of simple and
      // count it as a match.
      const char* found = e != '\0' ? std::strchr(simple, e) : nullptr;
      if (found != nullptr)
      {
        decoded += QLatin1Char(meaning[found - simple]);
        continue;
      }
      if (e != 'u')
      {
        // Qt's reader takes any other escaped character as itself.
        decoded += QChar(static_cast<uchar>(e));
        continue;
      }
      // Four characters must follow the 'u'. Each escape adds one UTF-16 unit, so a character
      // outside the basic plane, written as two escapes, comes together as two units in a row.
      if (m_at + 4 > m_bytes.size())
        return false;
      bool ok = false;
      const ushort unit = m_bytes.mid(m_at, 4).toUShort(&ok, 16);
      if (!ok)
        return false;
      m_at += 4;
      decoded += QChar(unit);
    }
    *text = decoded + QString::fromUtf8(pending);
    return true;
  }

  const QByteArray& m_bytes;
  int m_at = 0;
};

// Finds where a member's value starts in text that is valid JSON; where a
// step is missing, the start of the last value found.
class LOCATOR : private JSON_CURSOR
{
public:
  explicit LOCATOR(const QByteArray& bytes) : JSON_CURSOR(bytes) {}

  // Starts from the beginning on each call, so one locator can serve several searches. When the
  // steps are "units", 2, "name" and the third unit has no name, the answer is the start of that
  // unit's object, which is the best line to show for a missing member.
  int find(const std::vector<STEP>& steps)
  {
    m_at = 0;
    skip_blanks();
    for (const STEP& step : steps)
    {
      const int value_start = m_at;
      if (!enter(step))
      {
        // A failed step may have run through the whole container, so the position goes back to
        // where that container starts.
        m_at = value_start;
        break;
      }
    }
    return m_at;
  }

private:
  // Moves past one value of whatever kind. Containers are followed by counting brackets rather
  // than by recursion, and the count is back at 0 just after the closing bracket.
  void skip_value()
  {
    int depth = 0;
    do
    {
      const char c = peek();
      if (c == '"')
      {
        // A string is read as a unit, because a bracket or comma inside it must not count. In
        // {"a": "}"} the first brace to close is in the text, not the structure.
        QString ignored;
        if (!read_string(&ignored))
          return;
        // In a do-while loop this jumps to the condition, so a string outside any container ends
        // the loop at once.
        continue;
      }
      if (c == '{' || c == '[')
        ++depth;
      else if (c == '}' || c == ']')
        --depth;
      else if (depth == 0 && (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t'))
        break;
      ++m_at;
    } while (m_at < m_bytes.size() && depth > 0);
    // The loop took one character of a number, true, false or null; this takes the rest. For 125
    // it steps over the 2 and the 5. After a string or container a separator normally follows and
    // nothing is moved.
    if (depth == 0)
    {
      while (m_at < m_bytes.size() && peek() != ',' && peek() != '}' && peek() != ']' && peek() != ' ' &&
             peek() != '\n' && peek() != '\r' && peek() != '\t')
        ++m_at;
    }
  }

  // Moves to the value the step names; false when there is none.
  bool enter(const STEP& step)
  {
    // Members are tried in the order of the text. Keys are compared after decoding, so one written
    // with escapes still matches.
    if (const QString* key = std::get_if<QString>(&step))
    {
      if (peek() != '{')
        return false;
      ++m_at;
      for (;;)
      {
        skip_blanks();
        QString found;
        if (peek() != '"' || !read_string(&found))
          return false;
        skip_blanks();
        // Stepped over without a test: the locator runs after Qt has accepted the text, so a colon
        // must stand here.
        ++m_at;  // ':'
        skip_blanks();
        if (found == *key)
          return true;
        skip_value();
        skip_blanks();
        if (peek() != ',')
          return false;
        ++m_at;
      }
    }
    const int index = std::get<int>(step);
    if (peek() != '[')
      return false;
    ++m_at;
    for (int i = 0;; ++i)
    {
      skip_blanks();
      // The array has fewer items than the index asks for.
      if (peek() == ']' || m_at >= m_bytes.size())
        return false;
      if (i == index)
        return true;
      skip_value();
      skip_blanks();
      if (peek() != ',')
        return false;
      ++m_at;
    }
  }
};

// Finds a key given twice in one object of the JSON text (Qt's reader keeps
// the last one, and loses memory doing so). Gives up, answering false, where
// the text is not well formed: Qt's reader reports that.
class DUPLICATE_KEY_FINDER : private JSON_CURSOR
{
public:
  explicit DUPLICATE_KEY_FINDER(const QByteArray& bytes) : JSON_CURSOR(bytes) {}

  // True when a key is repeated: *steps the place of the object with it,
  // *key the key, *offset where it is repeated.
  bool find(std::vector<STEP>* steps, QString* key, int* offset)
  {
    // Walks the text with its own stack of open containers instead of recursion, so deep nesting
    // costs no call stack. Position and stack are not reset, so an object of this class is good
    // for one search.
    skip_blanks();
    for (;;)
    {
      // At a value.
      const char c = peek();
      if (c == '{' || c == '[')
      {
        ++m_at;
        // Bounds the stack at 1024 open containers; deeper text is left to Qt's reader like
        // malformed text.
        if (m_frames.size() >= 1024)
          return false;
        // The step starts as index 0, which is right for the first item of an array. In an object
        // read_key replaces it with the first key before a value is reached.
        m_frames.push_back({c == '{', {}, 0});
        skip_blanks();
        // An empty container is closed here and then treated as a finished value below, since it
        // has neither a key nor an item to read.
        if (peek() == (c == '{' ? '}' : ']'))
        {
          ++m_at;
          m_frames.pop_back();
        }
        else
        {
          if (c == '{')
          {
            // In an object the key has to be consumed before the loop can stand at a value again.
            // An array continues with its first item directly.
            const KEY read = read_key(steps, key, offset);
            if (read != KEY::READ)
              return read == KEY::REPEATED;
          }
          continue;
        }
      }
      else if (c == '"')
      {
        QString ignored;
        if (!read_string(&ignored))
          return false;
      }
      else
      {
        // A number or a word such as true is taken up to the next separator without checking its
        // spelling, as that does not matter for finding keys. A NUL byte stops the loop too,
        // because strchr matches the terminator.
        const int start = m_at;
        while (m_at < m_bytes.size() && std::strchr(",}] \t\r\n", m_bytes[m_at]) == nullptr)
          ++m_at;
        // No character was taken, so a value is missing, as after the bracket in "[,". Without
        // this test such text would pass as holding an empty value.
        if (m_at == start)
          return false;
      }
      // After a value: the next member or item, or the end of its container.
      for (;;)
      {
        skip_blanks();
        // The outermost value is complete and no key was repeated. Anything that follows it is for
        // Qt's reader to judge.
        if (m_frames.empty())
          return false;
        FRAME& frame = m_frames.back();
        if (peek() == ',')
        {
          ++m_at;
          skip_blanks();
          if (frame.m_is_object)
          {
            const KEY read = read_key(steps, key, offset);
            if (read != KEY::READ)
              return read == KEY::REPEATED;
          }
          else
          {
            // An array's step holds an int from the start, so std::get cannot throw here; an
            // object's step holds a key and must not come this way.
            frame.m_step = std::get<int>(frame.m_step) + 1;
          }
          // Leaves the inner loop, which puts the outer one at the next value.
          break;
        }
        if (peek() != (frame.m_is_object ? '}' : ']'))
          return false;
        // A closed container is itself a finished value of the container around it, so the inner
        // loop goes round again. In "}]}" three frames close one after the other.
        ++m_at;
        m_frames.pop_back();
      }
    }
  }

private:
  // One open object or array. Each object has its own set of keys, so the same key in two sibling
  // objects is no repetition.
  struct FRAME
  {
    bool m_is_object;
    std::set<QString> m_keys;
    STEP m_step;  // of the member or item being read
  };
  // Separates the two ways to stop: find answers true for REPEATED and false for MALFORMED.
  enum class KEY
  {
    READ,
    MALFORMED,
    REPEATED
  };

  // Reads a key and its ':' into the innermost frame.
  KEY read_key(std::vector<STEP>* steps, QString* key, int* offset)
  {
    // Taken before the opening quote, so the reported line is that of the second key and not of
    // its value.
    const int start = m_at;
    QString name;
    if (peek() != '"' || !read_string(&name))
      return KEY::MALFORMED;
    skip_blanks();
    if (peek() != ':')
      return KEY::MALFORMED;
    ++m_at;
    skip_blanks();
    FRAME& frame = m_frames.back();
    if (!frame.m_keys.insert(name).second)
    {
      steps->clear();
      // The innermost frame is left out, because it is the object holding the repeated key, and
      // the place of that object is given by the frames around it. For {"units": [{"name": "a",
      // "name": "b"}]} the steps are "units" and 0, and the key is "name".
      for (std::size_t k = 0; k + 1 < m_frames.size(); ++k)
        steps->push_back(m_frames[k].m_step);
      *key = name;
      *offset = start;
      return KEY::REPEATED;
    }
    frame.m_step = name;
    return KEY::READ;
  }

  std::vector<FRAME> m_frames;
};

int line_of(const QByteArray& bytes, int offset)
{
  return 1 +
         static_cast<int>(std::count(bytes.constBegin(), bytes.constBegin() + std::min(offset, bytes.size()), '\n'));
}

// ------------------------------------------------------------ reading

class READER
{
public:
  // The bytes and the error text belong to the caller and must stay valid while the reader is
  // used.
  READER(const QByteArray& bytes, const QString& name, QString* error) : m_bytes(bytes), m_name(name), m_error(error) {}

  bool read(std::unique_ptr<GLVN_DESIGN_DATABASE>* out);

private:
  // Reports a fault of the member at `steps` (the current place when empty).
  bool fail(const QString& reason) { return fail_at(m_steps, reason); }
  // Qt's values carry no positions, so the text is scanned again for the line, a cost paid on
  // failure alone. The text must have parsed already, as the locator relies on that. Without steps
  // the place is left out of the message.
  bool fail_at(const std::vector<STEP>& steps, const QString& reason)
  {
    const int line = line_of(m_bytes, LOCATOR(m_bytes).find(steps));
    if (m_error != nullptr)
      *m_error = steps.empty() ? QStringLiteral("%1:%2: %3").arg(m_name).arg(line).arg(reason)
                               : QStringLiteral("%1:%2: %3: %4").arg(m_name).arg(line).arg(where_text(steps), reason);
    return false;
  }

  // RAII step into a member for the places in messages.
  class ENTER
  {
  public:
    // Give the guard a name at each use: an unnamed one would be destroyed at the end of its own
    // statement, before any message could use the step. Guards in one scope are destroyed in
    // reverse order, which matches taking steps off the end.
    ENTER(READER* reader, STEP step) : m_reader(reader) { m_reader->m_steps.push_back(std::move(step)); }
    ~ENTER() { m_reader->m_steps.pop_back(); }
    // A copy would take a second step off the stack when destroyed.
    ENTER(const ENTER&) = delete;
    ENTER& operator=(const ENTER&) = delete;

  private:
    READER* m_reader;
  };

  bool check_keys(const QJsonObject& object, std::initializer_list<const char*> allowed);
  bool get_text(const QJsonObject& object, const char* key, bool required, QString* text);
  bool get_integer(const QJsonValue& value, long long low, long long high, long long* result);
  bool get_range(const QJsonObject& object, const char* key, MRV_DIMENSION* range);
  template <std::size_t N>
  bool get_named(const QJsonObject& object, const char* key, const NAMED_VALUE (&table)[N], int* value);
  bool read_flags(const QJsonObject& object, unsigned* flags);
  bool read_netlist(const QJsonObject& object, MRV_NETLIST_KIND kind, GLVN_DESIGN_DATABASE* database);
  bool read_name(const QJsonObject& entry, MRV_CMP_ACTION_PT_INSTANCE* netlist);
  bool get_line(const QJsonObject& object, int* line);
  bool read_units(const QJsonObject& top, GLVN_DESIGN_DATABASE* database);
  bool read_partitions(const QJsonObject& top, GLVN_DESIGN_DATABASE* database);
  bool read_state_machines(const QJsonObject& top, GLVN_DESIGN_DATABASE* database);

  const QByteArray& m_bytes;
  const QString m_name;
  QString* m_error;
  // The way from the top object to the member being read; empty at the top.
  std::vector<STEP> m_steps;
};

// Refuses members that are not listed, so a misspelled optional member gives an error instead of
// being passed over in silence.
bool READER::check_keys(const QJsonObject& object, std::initializer_list<const char*> allowed)
{
  for (auto it = object.begin(); it != object.end(); ++it)
  {
    bool known = false;
    for (const char* key : allowed)
      known = known || it.key() == QLatin1String(key);
    if (!known)
    {
      ENTER enter(this, it.key().left(80));
      return fail(QStringLiteral("unknown member"));
    }
  }
  return true;
}

// The step is entered before the tests, so a missing member is reported under its own name. When
// an optional member is absent, *text keeps what the caller put there.
bool READER::get_text(const QJsonObject& object, const char* key, bool required, QString* text)
{
  const QJsonValue value = object.value(QLatin1String(key));
  ENTER enter(this, QString::fromLatin1(key));
  if (value.isUndefined())
    return required ? fail(QStringLiteral("missing")) : true;
  if (!value.isString())
    return fail(QStringLiteral("not a text"));
  const QString read = value.toString();
  if (read.size() > GLVN_MAX_TEXT_LENGTH)
    return fail(QStringLiteral("longer than %1 characters").arg(GLVN_MAX_TEXT_LENGTH));
  // An escape of half a UTF-16 pair ("\\uD800" alone) is no character: no
  // name or path holds one.
  for (int i = 0; i < read.size(); ++i)
  {
    // A high half followed by a low half is one character and both are stepped over. A half that
    // is left alone fails, and the message counts positions from 1.
    if (read[i].isHighSurrogate() && i + 1 < read.size() && read[i + 1].isLowSurrogate())
      ++i;
    else if (read[i].isSurrogate())
      return fail(QStringLiteral("holds a lone UTF-16 surrogate (U+%1) at character %2")
                      .arg(QString::number(read[i].unicode(), 16).toUpper())
                      .arg(i + 1));
  }
  *text = read;
  return true;
}

bool READER::get_integer(const QJsonValue& value, long long low, long long high, long long* result)
{
  const double number = value.toDouble();
  if (!value.isDouble() || !std::isfinite(number) || std::floor(number) != number)
    return fail(QStringLiteral("not a whole number"));
  // Compared as doubles before the conversion, because converting a double that long long cannot
  // hold is undefined in C++.
  if (number < static_cast<double>(low) || number > static_cast<double>(high))
    return fail(QStringLiteral("outside %1 to %2").arg(low).arg(high));
  *result = static_cast<long long>(number);
  return true;
}

// The first bound may be the larger one, as in [7, 0]; the order is kept, since it decides the
// order of the members.
bool READER::get_range(const QJsonObject& object, const char* key, MRV_DIMENSION* range)
{
  const QJsonValue value = object.value(QLatin1String(key));
  ENTER enter(this, QString::fromLatin1(key));
  if (value.isUndefined())
    return fail(QStringLiteral("missing"));
  const QJsonArray bounds = value.toArray();
  if (!value.isArray() || bounds.size() != 2)
    return fail(QStringLiteral("not a range [first, second]"));
  long long first = 0;
  long long second = 0;
  {
    // Each bound has its own block so that the first step is gone before the second is entered.
    // Otherwise a fault in the second bound would be reported at range[0][1] instead of range[1].
    ENTER bound(this, 0);
    if (!get_integer(bounds[0], -MRV_MAX_INDEX, MRV_MAX_INDEX, &first))
      return false;
  }
  {
    ENTER bound(this, 1);
    if (!get_integer(bounds[1], -MRV_MAX_INDEX, MRV_MAX_INDEX, &second))
      return false;
  }
  *range = {static_cast<int>(first), static_cast<int>(second)};
  // Two bounds that are each allowed can still span too many indexes, so the size needs its own
  // test.
  if (range->get_size() > MRV_MAX_DIMENSION_SIZE)
    return fail(QStringLiteral("more than %1 indexes").arg(MRV_MAX_DIMENSION_SIZE));
  return true;
}

template <std::size_t N>
bool READER::get_named(const QJsonObject& object, const char* key, const NAMED_VALUE (&table)[N], int* value)
{
  QString text;
  if (!get_text(object, key, true, &text))
    return false;
  // get_text has left the member on return, so it is entered again for this message.
  ENTER enter(this, QString::fromLatin1(key));
  if (!value_of(table, text, value))
    return fail(QStringLiteral("\"%1\" is none of %2").arg(text.left(80), names_of(table)));
  return true;
}

// A missing list means no flags. The result is the union of the bits of all names in the list.
bool READER::read_flags(const QJsonObject& object, unsigned* flags)
{
  *flags = 0;
  const QJsonValue value = object.value(QLatin1String("flags"));
  if (value.isUndefined())
    return true;
  ENTER enter(this, QStringLiteral("flags"));
  if (!value.isArray())
    return fail(QStringLiteral("not a list of flag names"));
  const QJsonArray names = value.toArray();
  for (int i = 0; i < names.size(); ++i)
  {
    ENTER item(this, i);
    int bit = 0;
    if (!names[i].isString() || !value_of(FLAG_NAMES, names[i].toString(), &bit))
      return fail(QStringLiteral("not a flag name (%1)").arg(names_of(FLAG_NAMES)));
    // The bit is in the result already, so the name has been seen before.
    if ((*flags & static_cast<unsigned>(bit)) != 0)
      return fail(QStringLiteral("the flag \"%1\" is given twice").arg(names[i].toString()));
    *flags |= static_cast<unsigned>(bit);
  }
  return true;
}

// Adds one entry to the netlist. The kind is read first because it decides which other members are
// allowed and which add method is called; the level above must exist by then.
bool READER::read_name(const QJsonObject& entry, MRV_CMP_ACTION_PT_INSTANCE* netlist)
{
  int kind = MRV_KIND_NODE;
  QString path;
  unsigned flags = 0;
  if (!get_named(entry, "kind", KIND_NAMES, &kind) || !get_text(entry, "path", true, &path) ||
      !read_flags(entry, &flags))
    return false;
  // Each kind has its own list, so "bits" on a bus or "range" on a node is refused as unknown
  // instead of being ignored.
  switch (kind)
  {
  case MRV_KIND_INSTANCE:
    if (!check_keys(entry, {"path", "kind", "unit", "flags", "line"}))
      return false;
    break;
  case MRV_KIND_BUS:
    if (!check_keys(entry, {"path", "kind", "range", "flags", "line"}))
      return false;
    break;
  case MRV_KIND_ARRAY:
    if (!check_keys(entry, {"path", "kind", "range", "bits", "flags", "line"}))
      return false;
    break;
  default:
    if (!check_keys(entry, {"path", "kind", "flags", "line"}))
      return false;
    break;
  }

  MRV_INSTANCE_NAME* root = netlist->get_m_rooted_at();
  // "u1|u2|q" splits into the level "u1|u2" and the leaf "q". Without a separator the index is -1,
  // the level is the root and the leaf is the whole path.
  const int separator = path.lastIndexOf(QLatin1Char('|'));
  MRV_INSTANCE_NAME* level = root;
  if (separator >= 0)
  {
    const QString above = path.left(separator);
    level = root->find_in_descendants(above);
    // The path found is compared with the one asked for, so a looser match is not taken for the
    // level. The level must also be an instance: a bus or node cannot hold names of its own in the
    // file.
    if (level == nullptr || level->get_short_hpath() != above || level->get_kind() != MRV_KIND_INSTANCE)
    {
      ENTER at(this, QStringLiteral("path"));
      return fail(QStringLiteral("the level \"%1\" above it is not an instance listed before it").arg(above.left(80)));
    }
  }
  const QString leaf = path.mid(separator + 1);
  QString reason;
  MRV_INSTANCE_NAME* added = nullptr;
  switch (kind)
  {
  case MRV_KIND_INSTANCE:
  {
    QString unit;
    if (!get_text(entry, "unit", false, &unit))
      return false;
    added = netlist->add_instance(level, leaf, unit, flags, &reason);
    break;
  }
  case MRV_KIND_BUS:
  {
    MRV_DIMENSION range;
    if (!get_range(entry, "range", &range))
      return false;
    added = netlist->add_bus(level, leaf, range, flags, &reason);
    break;
  }
  case MRV_KIND_ARRAY:
  {
    MRV_DIMENSION rows;
    MRV_DIMENSION bits;
    if (!get_range(entry, "range", &rows) || !get_range(entry, "bits", &bits))
      return false;
    added = netlist->add_array(level, leaf, rows, bits, flags, &reason);
    break;
  }
  default:
    added = netlist->add_node(level, leaf, flags, &reason);
    break;
  }
  // The add methods answer null when they refuse a name and put the cause in reason. It is
  // reported at the path.
  if (added == nullptr)
  {
    ENTER at(this, QStringLiteral("path"));
    return fail(reason);
  }
  // Stays 0 when the entry gives no line.
  int line = 0;
  if (!get_line(entry, &line))
    return false;
  added->set_line(line);
  return true;
}

// An absent line leaves *line as it was, so callers set it to 0 beforehand. A line of 0 in the
// file is refused, because lines count from 1 and "no line" is expressed by leaving the member
// out.
bool READER::get_line(const QJsonObject& object, int* line)
{
  const QJsonValue value = object.value(QStringLiteral("line"));
  if (value.isUndefined())
    return true;
  ENTER at(this, QStringLiteral("line"));
  long long number = 0;
  if (!get_integer(value, 1, 0x7fffffff, &number))
    return false;
  *line = static_cast<int>(number);
  return true;
}

// Tests everything that set_design_units would drop without a word: empty names, repeated names
// and too many units. That way a faulty file gives an error instead of a shorter list.
bool READER::read_units(const QJsonObject& top, GLVN_DESIGN_DATABASE* database)
{
  const QJsonValue value = top.value(QStringLiteral("units"));
  if (value.isUndefined())
    return true;
  ENTER enter(this, QStringLiteral("units"));
  if (!value.isArray())
    return fail(QStringLiteral("not a list"));
  const QJsonArray list = value.toArray();
  if (list.size() > MRV_MAX_DESIGN_UNITS)
    return fail(QStringLiteral("more than %1 units").arg(MRV_MAX_DESIGN_UNITS));
  std::vector<MRV_DESIGN_UNIT> units;
  QSet<QString> names;
  for (int i = 0; i < list.size(); ++i)
  {
    ENTER item(this, i);
    if (!list[i].isObject())
      return fail(QStringLiteral("not an object"));
    const QJsonObject entry = list[i].toObject();
    MRV_DESIGN_UNIT unit;
    if (!check_keys(entry, {"name", "file", "line"}) || !get_text(entry, "name", true, &unit.m_name) ||
        !get_text(entry, "file", true, &unit.m_source_file) || !get_line(entry, &unit.m_line))
      return false;
    // Refuses characters below 0x20 but allows blanks, unlike the names of state machines, since
    // file names may hold blanks.
    auto has_control = [](const QString& text)
    { return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; }); };
    if (unit.m_name.isEmpty() || has_control(unit.m_name))
    {
      ENTER at(this, QStringLiteral("name"));
      return fail(QStringLiteral("empty or holds a control character"));
    }
    if (unit.m_source_file.isEmpty() || has_control(unit.m_source_file))
    {
      ENTER at(this, QStringLiteral("file"));
      return fail(QStringLiteral("empty or holds a control character"));
    }
    if (names.contains(unit.m_name))
    {
      ENTER at(this, QStringLiteral("name"));
      return fail(QStringLiteral("the unit \"%1\" is given twice").arg(unit.m_name.left(80)));
    }
    names.insert(unit.m_name);
    units.push_back(unit);
  }
  // Called with the complete list after the loop, because each call replaces the stored units and
  // hands them to the netlists.
  database->set_design_units(units);
  return true;
}

// Creates the netlist once its root has passed all tests, then adds the names one by one. A
// failure halfway leaves a partly filled netlist, which is dropped along with the unfinished
// database.
bool READER::read_netlist(const QJsonObject& object, MRV_NETLIST_KIND kind, GLVN_DESIGN_DATABASE* database)
{
  if (!check_keys(object, {"root", "names"}))
    return false;
  const QJsonValue root_value = object.value(QStringLiteral("root"));
  QString root_name;
  QString root_unit;
  int root_line = 0;
  {
    ENTER enter(this, QStringLiteral("root"));
    if (root_value.isUndefined())
      return fail(QStringLiteral("missing"));
    if (!root_value.isObject())
      return fail(QStringLiteral("not an object"));
    const QJsonObject root = root_value.toObject();
    if (!check_keys(root, {"name", "unit", "line"}) || !get_text(root, "name", true, &root_name) ||
        !get_text(root, "unit", false, &root_unit) || !get_line(root, &root_line))
      return false;
    // Entered after the reads above, which add their own keys; earlier it would put an extra
    // "name" into their messages.
    ENTER at(this, QStringLiteral("name"));
    // The '|' separates levels in a path, so a root name holding it could not be told from two
    // levels.
    if (root_name.isEmpty() || root_name.contains(QLatin1Char('|')) ||
        std::any_of(root_name.begin(), root_name.end(), [](QChar c) { return c.unicode() < 0x20; }))
      return fail(QStringLiteral("the root's name is empty or holds '|' or a control character"));
  }
  // Cannot be null: the kinds come from NETLIST_NAMES, and create_netlist has a slot for both of
  // them.
  MRV_CMP_ACTION_PT_INSTANCE* netlist = database->create_netlist(kind, root_name, root_unit);
  netlist->get_m_rooted_at()->set_line(root_line);
  const QJsonValue names_value = object.value(QStringLiteral("names"));
  ENTER enter(this, QStringLiteral("names"));
  if (names_value.isUndefined())
    return true;
  if (!names_value.isArray())
    return fail(QStringLiteral("not a list"));
  const QJsonArray names = names_value.toArray();
  // One name fewer than the maximum, as the root is a name as well and is given outside this list.
  if (names.size() >= MRV_MAX_NAMES)
    return fail(QStringLiteral("more than %1 names").arg(MRV_MAX_NAMES - 1));
  // The order of the list matters: read_name looks up the level above among the names already
  // added, so an instance must come before what lies under it.
  for (int i = 0; i < names.size(); ++i)
  {
    ENTER item(this, i);
    if (!names[i].isObject())
      return fail(QStringLiteral("not an object"));
    if (!read_name(names[i].toObject(), netlist))
      return false;
  }
  return true;
}

// Without the member the database stays without partitions, while an empty list marks them as
// given.
bool READER::read_partitions(const QJsonObject& top, GLVN_DESIGN_DATABASE* database)
{
  const QJsonValue partitions_value = top.value(QStringLiteral("partitions"));
  const QJsonValue mode_value = top.value(QStringLiteral("incremental_compilation"));
  if (partitions_value.isUndefined())
  {
    // The mode is stored together with the partitions, so alone it would be lost; it is refused
    // instead.
    if (!mode_value.isUndefined())
    {
      ENTER at(this, QStringLiteral("incremental_compilation"));
      return fail(QStringLiteral("given without \"partitions\""));
    }
    return true;
  }
  int mode = GLVN_INCREMENTAL_OFF;
  if (!mode_value.isUndefined() && !get_named(top, "incremental_compilation", MODE_NAMES, &mode))
    return false;
  ENTER enter(this, QStringLiteral("partitions"));
  if (!partitions_value.isArray())
    return fail(QStringLiteral("not a list"));
  const QJsonArray list = partitions_value.toArray();
  if (list.size() > GLVN_MAX_PARTITIONS)
    return fail(QStringLiteral("more than %1 partitions").arg(GLVN_MAX_PARTITIONS));
  std::vector<GLVN_PARTITION> partitions;
  for (int i = 0; i < list.size(); ++i)
  {
    ENTER item(this, i);
    if (!list[i].isObject())
      return fail(QStringLiteral("not an object"));
    const QJsonObject entry = list[i].toObject();
    GLVN_PARTITION partition;
    long long id = 0;
    if (!check_keys(entry, {"id", "name", "path", "type", "netlist_type"}))
      return false;
    {
      // get_integer takes a bare value and enters no step, so the key is entered here for its
      // messages.
      ENTER at(this, QStringLiteral("id"));
      if (!entry.contains(QStringLiteral("id")))
        return fail(QStringLiteral("missing"));
      if (!get_integer(entry.value(QStringLiteral("id")), 0, 0x7fffffff, &id))
        return false;
    }
    partition.m_id = static_cast<int>(id);
    if (!get_text(entry, "name", false, &partition.m_name) || !get_text(entry, "path", true, &partition.m_hpath) ||
        !get_named(entry, "type", PARTITION_TYPE_NAMES, &partition.m_type) ||
        !get_named(entry, "netlist_type", NETLIST_TYPE_NAMES, &partition.m_netlist_type))
      return false;
    partitions.push_back(partition);
  }
  QString reason;
  if (!database->set_partitions(partitions, mode, &reason))
  {
    // The fault is reported at the partition that brings it: the shortest
    // refused beginning of the list ends with it.
    std::size_t good = 0;
    // Between rounds the first `good` partitions are accepted and the first `bad` are refused.
    // Halving is valid because a refused beginning stays refused when more is added. With 8
    // partitions and the fault in the sixth, (good, bad) goes (0, 8), (4, 8), (4, 6), (5, 6), and
    // index 5 is reported. An empty list is accepted, so `bad` is at least 1.
    std::size_t bad = partitions.size();
    while (bad - good > 1)
    {
      const std::size_t middle = good + (bad - good) / 2;
      // A scratch database takes the trials, so the one being filled is not touched.
      GLVN_DESIGN_DATABASE check;
      if (check.set_partitions({partitions.begin(), partitions.begin() + static_cast<std::ptrdiff_t>(middle)}, mode))
        good = middle;
      else
        bad = middle;
    }
    GLVN_DESIGN_DATABASE check;
    // Run once more for the reason that belongs to exactly this beginning of the list.
    check.set_partitions({partitions.begin(), partitions.begin() + static_cast<std::ptrdiff_t>(bad)}, mode, &reason);
    ENTER item(this, static_cast<int>(bad) - 1);
    return fail(reason);
  }
  return true;
}

// Tests shapes and sizes while reading and leaves the rules about names and encodings to
// glvn_check_state_machine. Checking each machine here, ahead of set_state_machines, lets the
// message name the item with the fault.
bool READER::read_state_machines(const QJsonObject& top, GLVN_DESIGN_DATABASE* database)
{
  const QJsonValue value = top.value(QStringLiteral("state_machines"));
  if (value.isUndefined())
    return true;
  ENTER enter(this, QStringLiteral("state_machines"));
  if (!value.isArray())
    return fail(QStringLiteral("not a list"));
  const QJsonArray list = value.toArray();
  if (list.size() > GLVN_MAX_STATE_MACHINES)
    return fail(QStringLiteral("more than %1 state machines").arg(GLVN_MAX_STATE_MACHINES));
  std::vector<GLVN_STATE_MACHINE> machines;
  QSet<QString> names;
  for (int i = 0; i < list.size(); ++i)
  {
    ENTER at(this, i);
    if (!list[i].isObject())
      return fail(QStringLiteral("not an object"));
    const QJsonObject entry = list[i].toObject();
    if (!check_keys(entry, {"name", "registers", "states"}))
      return false;
    GLVN_STATE_MACHINE machine;
    if (!get_text(entry, "name", true, &machine.m_name))
      return false;
    {
      ENTER registers(this, QStringLiteral("registers"));
      const QJsonValue regs = entry.value(QStringLiteral("registers"));
      if (!regs.isArray())
        return fail(regs.isUndefined() ? QStringLiteral("missing") : QStringLiteral("not a list"));
      // The size is tested before the copying starts, so an oversized list costs little.
      if (regs.toArray().size() > GLVN_MAX_STATE_REGISTERS)
        return fail(QStringLiteral("more than %1 registers").arg(GLVN_MAX_STATE_REGISTERS));
      for (int r = 0; r < regs.toArray().size(); ++r)
      {
        ENTER one(this, r);
        const QJsonValue reg = regs.toArray()[r];
        // The items have no key, so get_text cannot read them, and type and length are tested
        // here.
        if (!reg.isString() || reg.toString().size() > GLVN_MAX_TEXT_LENGTH)
          return fail(QStringLiteral("not a text of at most %1 characters").arg(GLVN_MAX_TEXT_LENGTH));
        machine.m_registers << reg.toString();
      }
    }
    {
      ENTER states(this, QStringLiteral("states"));
      const QJsonValue state_list = entry.value(QStringLiteral("states"));
      if (!state_list.isArray())
        return fail(state_list.isUndefined() ? QStringLiteral("missing") : QStringLiteral("not a list"));
      if (state_list.toArray().size() > GLVN_MAX_STATES)
        return fail(QStringLiteral("more than %1 states").arg(GLVN_MAX_STATES));
      for (int k = 0; k < state_list.toArray().size(); ++k)
      {
        ENTER one(this, k);
        if (!state_list.toArray()[k].isObject())
          return fail(QStringLiteral("not an object"));
        const QJsonObject state_entry = state_list.toArray()[k].toObject();
        if (!check_keys(state_entry, {"name", "encoding"}))
          return false;
        GLVN_STATE state;
        if (!get_text(state_entry, "name", true, &state.m_name) ||
            !get_text(state_entry, "encoding", true, &state.m_encoding))
          return false;
        machine.m_states.push_back(state);
      }
    }
    // Run while the step of this item is still entered, so the reason appears behind a place such
    // as state_machines[2].
    const QString reason = glvn_check_state_machine(machine);
    if (!reason.isEmpty())
      return fail(reason);
    if (names.contains(machine.m_name))
      return fail(QStringLiteral("the state machine %1 is given twice").arg(machine.m_name.left(80)));
    names.insert(machine.m_name);
    machines.push_back(machine);
  }
  QString reason;
  // fail returns false, so the right side both reports and gives the result when the database
  // refuses the list.
  return database->set_state_machines(machines, &reason) || fail(reason);
}

// The steps go from cheap and general to detailed, and the first fault ends the reading. *out is
// set at the very end, so on failure it keeps its old content.
bool READER::read(std::unique_ptr<GLVN_DESIGN_DATABASE>* out)
{
  if (m_bytes.size() > GLVN_MAX_FILE_SIZE)
  {
    if (m_error != nullptr)
      *m_error = QStringLiteral("%1: larger than %2 bytes").arg(m_name).arg(GLVN_MAX_FILE_SIZE);
    return false;
  }
  {
    std::vector<STEP> steps;
    QString key;
    int offset = 0;
    // Must run before Qt parses the text: afterwards the first of two equal keys is gone and the
    // repetition can no longer be seen.
    if (DUPLICATE_KEY_FINDER(m_bytes).find(&steps, &key, &offset))
    {
      if (m_error != nullptr)
        *m_error = QStringLiteral("%1:%2: %3the member %4 is given twice")
                       .arg(m_name)
                       .arg(line_of(m_bytes, offset))
                       .arg(steps.empty() ? QString() : where_text(steps) + QStringLiteral(": "),
                            QLatin1Char('"') + key.left(80) + QLatin1Char('"'));
      return false;
    }
  }
  QJsonParseError parse_error;
  const QJsonDocument document = QJsonDocument::fromJson(m_bytes, &parse_error);
  if (parse_error.error != QJsonParseError::NoError)
  {
    const int offset = std::max(0, std::min(parse_error.offset, m_bytes.size()));
    const int line_start = m_bytes.lastIndexOf('\n', offset - 1) + 1;
    if (m_error != nullptr)
      *m_error = QStringLiteral("%1:%2:%3: not JSON: %4")
                     .arg(m_name)
                     .arg(line_of(m_bytes, offset))
                     .arg(offset - line_start + 1)
                     .arg(parse_error.errorString());
    return false;
  }
  // No step has been entered yet, so this message has a line but no place.
  if (!document.isObject())
    return fail(QStringLiteral("the file is not a JSON object"));
  const QJsonObject top = document.object();
  if (!check_keys(top, {"format", "version", "revision", "netlists", "partitions", "incremental_compilation",
                        "state_machines", "units"}))
    return false;
  QString format;
  if (!get_text(top, "format", true, &format))
    return false;
  // Names the member explicitly, since get_text has already left it. The format comes before the
  // version because a version number means nothing in a file of another kind.
  if (format != QLatin1String(GLVN_FILE_FORMAT))
    return fail_at({QStringLiteral("format")}, QStringLiteral("not \"%1\"").arg(GLVN_FILE_FORMAT));
  {
    ENTER at(this, QStringLiteral("version"));
    long long version = 0;
    if (!top.contains(QStringLiteral("version")))
      return fail(QStringLiteral("missing"));
    if (!get_integer(top.value(QStringLiteral("version")), 1, 0x7fffffff, &version))
      return false;
    // Versions from 1 up to the current one are read by the same code; a newer file might hold
    // things this code would misread.
    if (version > GLVN_FILE_VERSION)
      return fail(
          QStringLiteral("version %1 is newer than this program reads (%2)").arg(version).arg(GLVN_FILE_VERSION));
  }
  auto database = std::make_unique<GLVN_DESIGN_DATABASE>();
  QString revision;
  if (!get_text(top, "revision", false, &revision))
    return false;
  database->set_revision_name(revision);

  const QJsonValue netlists_value = top.value(QStringLiteral("netlists"));
  if (!netlists_value.isUndefined())
  {
    ENTER enter(this, QStringLiteral("netlists"));
    if (!netlists_value.isObject())
      return fail(QStringLiteral("not an object"));
    const QJsonObject netlists = netlists_value.toObject();
    if (!check_keys(netlists, {"pre_synthesis", "post_fitting"}))
      return false;
    // Goes by the table and not by the order in the file, so the pre-synthesis netlist is read
    // first wherever it stands.
    for (const NAMED_VALUE& netlist : NETLIST_NAMES)
    {
      const QJsonValue value = netlists.value(QLatin1String(netlist.m_name));
      if (value.isUndefined())
        continue;
      ENTER at(this, QString::fromLatin1(netlist.m_name));
      if (!value.isObject())
        return fail(QStringLiteral("not an object"));
      if (!read_netlist(value.toObject(), static_cast<MRV_NETLIST_KIND>(netlist.m_value), database.get()))
        return false;
    }
  }
  if (!read_partitions(top, database.get()))
    return false;
  if (!read_state_machines(top, database.get()) || !read_units(top, database.get()))
    return false;
  *out = std::move(database);
  return true;
}

// ------------------------------------------------------------ writing

QByteArray quoted(const QString& text)
{
  // Working on bytes is enough: the quote, the backslash and the control characters are single
  // bytes below 0x80, and such bytes do not occur inside a longer UTF-8 sequence. Other characters
  // are copied as they are.
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() + 2);
  out += '"';
  // Runs of characters that need no escape go in whole.
  const char* const begin = utf8.constData();
  const char* const end = begin + utf8.size();
  const char* run = begin;
  for (const char* p = begin; p != end; ++p)
  {
    const char c = *p;
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and look like
    // control characters. The cast prevents that.
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
      continue;
    out.append(run, static_cast<int>(p - run));
    // The next run starts behind the escaped byte, which is written as an escape by the switch
    // below.
    run = p + 1;
    switch (c)
    {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      out += QStringLiteral("\\u%1").arg(static_cast<int>(c), 4, 16, QLatin1Char('0')).toLatin1();
    }
  }
  // The last run, from behind the last escape to the end; it has no bytes when the text is empty
  // or ends in an escape.
  out.append(run, static_cast<int>(end - run));
  out += '"';
  return out;
}

QByteArray range_text(MRV_DIMENSION range)
{
  return "[" + QByteArray::number(range.m_first) + ", " + QByteArray::number(range.m_second) + "]";
}

// Produces a complete piece with its leading comma, or nothing for no flags, so the caller can
// append it as it is.
bool flags_text(unsigned flags, QByteArray* out, QString* error)
{
  QByteArrayList names;
  unsigned known = 0;
  for (const NAMED_VALUE& flag : FLAG_NAMES)
  {
    if ((flags & static_cast<unsigned>(flag.m_value)) != 0)
      names << quoted(QLatin1String(flag.m_name));
    known |= static_cast<unsigned>(flag.m_value);
  }
  // A bit outside the table would be lost in the file without notice, so writing stops instead.
  if ((flags & ~known) != 0)
  {
    *error = QStringLiteral("the flag bits 0x%1 have no name in the file").arg(flags & ~known, 0, 16);
    return false;
  }
  *out = names.isEmpty() ? QByteArray() : ", \"flags\": [" + names.join(", ") + "]";
  return true;
}

// Whether the members are exactly those the declared range makes.
bool has_whole_range(const MRV_INSTANCE_NAME& name)
{
  // The file stores a bus or array as its range alone, so members that differ from it would be
  // lost. For "q" with the range [7, 4] the step is -1 and the members must be q[7], q[6], q[5],
  // q[4] in that order.
  const MRV_DIMENSION range = name.get_dimension(0);
  const std::vector<MRV_INSTANCE_NAME*>& members = name.get_members();
  if (static_cast<int>(members.size()) != range.get_size())
    return false;
  const int step = range.m_first <= range.m_second ? 1 : -1;
  for (std::size_t k = 0; k < members.size(); ++k)
  {
    const MRV_INSTANCE_NAME& member = *members[k];
    const QString expected = name.get_name() + QStringLiteral("[%1]").arg(range.m_first + step * static_cast<int>(k));
    const MRV_INSTANCE_NAME_KIND kind = name.get_kind() == MRV_KIND_ARRAY ? MRV_KIND_BUS : MRV_KIND_NODE;
    // The flags have to match as well, because the file gives them once for the bus or array and
    // not for each member.
    if (member.get_name() != expected || member.get_kind() != kind ||
        member.get_flags().get_value() != name.get_flags().get_value())
      return false;
    // Each member of an array is a bus whose range is the array's second dimension. The recursion
    // ends one level down, as the members of a bus must be nodes.
    if (kind == MRV_KIND_BUS && (member.get_dimension(0) != name.get_dimension(1) || !has_whole_range(member)))
      return false;
  }
  return true;
}

// Appends the netlist's text to `text`, the file's one buffer: a large
// netlist is never copied whole.
bool format_netlist(const MRV_CMP_ACTION_PT_INSTANCE& netlist, QByteArray* out, QString* error)
{
  // On failure the buffer is left with half a netlist in it, so the caller must throw the text
  // away.
  const MRV_INSTANCE_NAME* root = netlist.get_m_rooted_at();
  QByteArray& text = *out;
  text += "{\n      \"root\": {\"name\": " + quoted(root->get_name());
  if (!root->get_unit_name().isEmpty())
    text += ", \"unit\": " + quoted(root->get_unit_name());
  if (root->get_line() > 0)
    text += ", \"line\": " + QByteArray::number(root->get_line());
  text += "},\n      \"names\": [";
  bool first = true;
  // Id 0 is the root, which is written above. Names go out in the order of their ids, and
  // read_name needs an instance ahead of everything below it.
  for (int id = 1; id < netlist.get_name_count(); ++id)
  {
    const MRV_INSTANCE_NAME* name = netlist.get_instance_name_by_id(id);
    const MRV_INSTANCE_NAME_KIND parent_kind = name->get_parent()->get_kind();
    if (parent_kind == MRV_KIND_BUS || parent_kind == MRV_KIND_ARRAY)
      continue;  // members follow from their bus or array
    QByteArray flags;
    // Done before anything is appended for this name, so an unknown flag is found first.
    if (!flags_text(name->get_flags().get_value(), &flags, error))
      return false;
    text += first ? "\n" : ",\n";
    first = false;
    text += "        {\"path\": " + quoted(name->get_short_hpath()) + ", \"kind\": \"" +
            name_of(KIND_NAMES, name->get_kind()) + "\"";
    switch (name->get_kind())
    {
    case MRV_KIND_INSTANCE:
      if (!name->get_unit_name().isEmpty())
        text += ", \"unit\": " + quoted(name->get_unit_name());
      break;
    case MRV_KIND_BUS:
    case MRV_KIND_ARRAY:
      if (!has_whole_range(*name))
      {
        *error = QStringLiteral("the members of \"%1\" are not its whole range").arg(name->get_short_hpath());
        return false;
      }
      text += ", \"range\": " + range_text(name->get_dimension(0));
      if (name->get_kind() == MRV_KIND_ARRAY)
        text += ", \"bits\": " + range_text(name->get_dimension(1));
      break;
    default:
      break;
    }
    text += flags;
    // A line of 0 is left out, since get_line accepts values from 1 up.
    if (name->get_line() > 0)
      text += ", \"line\": " + QByteArray::number(name->get_line());
    text += "}";
  }
  // Without names the bracket closes on the same line and the list reads [].
  text += first ? "]\n    }" : "\n      ]\n    }";
  return true;
}

}  // namespace

// The bit must equal one entry exactly; a combination of flags has no name and gives an empty
// string.
QString glvn_flag_name(unsigned bit)
{
  const char* name = name_of(FLAG_NAMES, static_cast<int>(bit));
  return name != nullptr ? QString::fromLatin1(name) : QString();
}

// The name is used in messages alone and need not be a file. The database gets no file path here,
// so its source folder is empty.
bool glvn_parse_design_database(const QByteArray& bytes, const QString& name,
                                std::unique_ptr<GLVN_DESIGN_DATABASE>* out, QString* error)
{
  return READER(bytes, name, error).read(out);
}

bool glvn_read_design_database_file(const QString& path, std::unique_ptr<GLVN_DESIGN_DATABASE>* out, QString* error)
{
  const QFileInfo info(path);
  const auto fail = [&](const QString& reason)
  {
    if (error != nullptr)
      *error = path + QStringLiteral(": ") + reason;
    return false;
  };
  // Never waits on a FIFO or a device (the rule for every reader).
  QByteArray bytes;
  QString reason;
  if (!brl_read_file(path, GLVN_MAX_FILE_SIZE, &bytes, &reason))
    return fail(reason);
  std::unique_ptr<GLVN_DESIGN_DATABASE> database;
  // The parser's messages begin with the path already, so they go out as they are and not through
  // fail, which would add it again.
  if (!glvn_parse_design_database(bytes, path, &database, error))
    return false;
  // The absolute path is stored, so the source folder does not depend on the working directory
  // later on. The call also hands the folder to the netlists that the parser has created.
  database->set_file_path(info.absoluteFilePath());
  *out = std::move(database);
  return true;
}

// Returns an empty array on failure, which cannot be mistaken for a result because the text starts
// with a brace at the least. Parts that are absent or empty are left out, except partitions.
QByteArray glvn_format_design_database(const GLVN_DESIGN_DATABASE& database, QString* error)
{
  QString reason;
  QByteArray text = "{\n  \"format\": " + quoted(QLatin1String(GLVN_FILE_FORMAT)) +
                    ",\n  \"version\": " + QByteArray::number(GLVN_FILE_VERSION);
  if (!database.get_revision_name().isEmpty())
    text += ",\n  \"revision\": " + quoted(database.get_revision_name());
  bool any_netlist = false;
  for (const NAMED_VALUE& kind : NETLIST_NAMES)
  {
    const MRV_CMP_ACTION_PT_INSTANCE* netlist = database.get_netlist(kind.m_value);
    if (netlist == nullptr)
      continue;
    // The first netlist opens the "netlists" object, a second one just adds a comma. The flag also
    // tells the code after the loop whether there is an object to close.
    text += any_netlist ? ",\n" : ",\n  \"netlists\": {\n";
    any_netlist = true;
    text += "    \"" + QByteArray(kind.m_name) + "\": ";
    if (!format_netlist(*netlist, &text, &reason))
    {
      if (error != nullptr)
        *error = reason;
      return QByteArray();
    }
  }
  if (any_netlist)
    text += "\n  }";
  // Asks whether partitions were set, not whether there are any: an empty list is written as []
  // together with the mode, and reading it restores the same state.
  if (database.has_partitions())
  {
    text += ",\n  \"incremental_compilation\": \"" + QByteArray(name_of(MODE_NAMES, database.get_incremental_mode())) +
            "\",\n  \"partitions\": [";
    bool first = true;
    for (const GLVN_PARTITION& partition : database.get_partitions())
    {
      text += first ? "\n" : ",\n";
      first = false;
      // name_of finds a word for both types, since set_partitions refuses values outside the ones
      // these tables list.
      text += "    {\"id\": " + QByteArray::number(partition.m_id) + ", \"name\": " + quoted(partition.m_name) +
              ", \"path\": " + quoted(partition.m_hpath) + ", \"type\": \"" +
              name_of(PARTITION_TYPE_NAMES, partition.m_type) + "\", \"netlist_type\": \"" +
              name_of(NETLIST_TYPE_NAMES, partition.m_netlist_type) + "\"}";
    }
    text += first ? "]" : "\n  ]";
  }
  // No machines and an absent member mean the same to the reader, so an empty list is not written.
  if (!database.get_state_machines().empty())
  {
    text += ",\n  \"state_machines\": [";
    bool first = true;
    for (const GLVN_STATE_MACHINE& machine : database.get_state_machines())
    {
      text += first ? "\n" : ",\n";
      first = false;
      QByteArrayList registers;
      for (const QString& reg : machine.m_registers)
        registers << quoted(reg);
      QByteArrayList states;
      for (const GLVN_STATE& state : machine.m_states)
        states << "        {\"name\": " + quoted(state.m_name) + ", \"encoding\": " + quoted(state.m_encoding) + "}";
      text += "    {\n      \"name\": " + quoted(machine.m_name) + ",\n      \"registers\": [" + registers.join(", ") +
              "],\n      \"states\": [\n" + states.join(",\n") + "\n      ]\n    }";
    }
    text += "\n  ]";
  }
  if (!database.get_design_units().empty())
  {
    text += ",\n  \"units\": [";
    bool first = true;
    for (const MRV_DESIGN_UNIT& unit : database.get_design_units())
    {
      text += first ? "\n" : ",\n";
      first = false;
      text += "    {\"name\": " + quoted(unit.m_name) + ", \"file\": " + quoted(unit.m_source_file);
      // As for names, an unknown line is left out.
      if (unit.m_line > 0)
        text += ", \"line\": " + QByteArray::number(unit.m_line);
      text += "}";
    }
    text += "\n  ]";
  }
  text += "\n}\n";
  return text;
}

// The whole text is built before the file is touched, so a database that cannot be written does no
// harm to an existing file.
bool glvn_write_design_database_file(const QString& path, const GLVN_DESIGN_DATABASE& database, QString* error)
{
  QString reason;
  const QByteArray text = glvn_format_design_database(database, &reason);
  // An empty text is the sign of failure from the formatter, and reason then says why. The path is
  // added here because the formatter does not know it.
  if (text.isEmpty())
  {
    if (error != nullptr)
      *error = path + QStringLiteral(": ") + reason;
    return false;
  }
  // Beside the file and renamed: what is not a regular file is refused and
  // the old file stays on any failure.
  if (!brl_save_file(path, text, &reason))
  {
    if (error != nullptr)
      *error = path + QStringLiteral(": ") + reason;
    return false;
  }
  return true;
}
