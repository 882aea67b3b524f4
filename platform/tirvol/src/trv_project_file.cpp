/*
 * Turns the project file's bytes into checked values, and values back into bytes while keeping the
 * layout of what was there. The parser accepts a text or rejects it whole, and stores the original
 * bytes with the values. The formatter classifies those bytes line by line, passes unchanged lines
 * through raw, rewrites or drops the others, and then works in what is new. It relies on the
 * parser having accepted the text, because it repeats the parser's splitting without its checks.
 * Assignment keys are matched in one canonical spelling on both sides, so the two must change
 * together.
 */
#include <tirvol/trv_project_file.h>

#include <bralin/brl_file_name.h>
#include <bralin/brl_file_rules.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <set>
#include <utility>
#include <vector>

namespace
{

// Returns false so that a caller can report and leave in one statement. The error pointer must not
// be null here, nor in the functions that pass it on.
bool fail(QString* error, const QString& text)
{
  *error = text;
  return false;
}

// A decimal number without sign of at most 5 digits.
bool parse_number(const QString& text, int max, int* value)
{
  // Five digits cap the number at 99999, so the sum cannot overflow an int. Leading zeros count as
  // digits: "00056" is 56, "000056" is refused.
  if (text.isEmpty() || text.size() > 5)
    return false;
  int result = 0;
  for (QChar c : text)
  {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
    result = result * 10 + (c.unicode() - '0');
  }
  if (result > max)
    return false;
  *value = result;
  return true;
}

}  // namespace

// Matches lower case only, so "JTAG" is false until the caller has lowered it. A name added here
// also needs a place in the section list near the end of trv_format_project_file, or its lines
// would not be added to a file that has none.
bool trv_is_further_section(const QString& name)
{
  return name == QLatin1String("jtag") || name == QLatin1String("compiled");
}

bool trv_read_project_file(const QString& path, TRV_PROJECT_FILE* out, QString* error)
{
  // Never waits on a FIFO or a device (the rule for every reader).
  QByteArray bytes;
  QString reason;
  if (!brl_read_file(path, TRV_MAX_PROJECT_FILE_SIZE, &bytes, &reason))
    return fail(error, path + QStringLiteral(": ") + reason);
  return trv_parse_project_file(bytes, path, out, error);
}

bool trv_parse_project_file(QByteArray bytes, const QString& path, TRV_PROJECT_FILE* out, QString* error)
{
  if (bytes.size() > TRV_MAX_PROJECT_FILE_SIZE)
    return fail(error, path + QStringLiteral(": the file is larger than %1 bytes").arg(TRV_MAX_PROJECT_FILE_SIZE));
  // Kept with its byte order mark, which is cut from the working copy only, so the writer can put
  // the mark back and return untouched lines as they were.
  const QByteArray text_as_read = bytes;
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  if (bytes.contains('\0'))
    return fail(error, path + QStringLiteral(": not a text file"));

  TRV_PROJECT_FILE data;
  data.m_text = text_as_read;
  enum class SECTION
  {
    NONE,
    PROJECT,
    ASSIGNMENTS,
    FURTHER
  };
  QString further;  // the further section being read
  SECTION section = SECTION::NONE;
  std::set<QString> sections_seen;
  std::set<QString> keys_seen;
  std::set<int> has_value;
  std::map<int, int> first_arg_line;  // variable -> line of its first argument
  bool have_family = false;
  QString family;

  const QList<QByteArray> lines = bytes.split('\n');
  for (int index = 0; index < lines.size(); ++index)
  {
    const int line_number = index + 1;
    const auto line_error = [&](const QString& reason)
    { return fail(error, QStringLiteral("%1:%2: %3").arg(path).arg(line_number).arg(reason)); };
    // Counted in raw bytes before trimming, so indentation, a CR and comments count too: 4096
    // bytes pass, 4097 fail.
    if (lines[index].size() > TRV_MAX_LINE_LENGTH)
      return line_error(QStringLiteral("line longer than %1 bytes").arg(TRV_MAX_LINE_LENGTH));
    // Paths in values keep bytes that are not UTF-8, and are written back as they came.
    const QString text = brl_decode_utf8(lines[index]).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')) || text.startsWith(QLatin1Char(';')))
      continue;
    if (text.startsWith(QLatin1Char('[')))
    {
      if (!text.endsWith(QLatin1Char(']')))
        return line_error(QStringLiteral("a section line is \"[name]\""));
      const QString name = text.mid(1, text.size() - 2).trimmed().toLower();
      if (name == QLatin1String("project"))
        section = SECTION::PROJECT;
      else if (name == QLatin1String("assignments"))
        section = SECTION::ASSIGNMENTS;
      else if (trv_is_further_section(name))
      {
        section = SECTION::FURTHER;
        further = name;
      }
      else
        return line_error(QStringLiteral("unknown section \"%1\"").arg(name));
      if (!sections_seen.insert(name).second)
        return line_error(QStringLiteral("section \"%1\" given twice").arg(name));
      continue;
    }
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
      return line_error(QStringLiteral("expected \"key = value\""));
    const QString key = text.left(equals).trimmed().toLower();
    const QString value = text.mid(equals + 1).trimmed();
    if (key.isEmpty())
      return line_error(QStringLiteral("the key is missing"));
    if (section == SECTION::NONE)
      return line_error(QStringLiteral("\"%1\" outside a section").arg(key));

    if (section == SECTION::FURTHER)
    {
      // Keys may repeat; the layer that reads the section checks them.
      data.m_sections[further].push_back({key, value, line_number});
      continue;
    }
    if (section == SECTION::PROJECT)
    {
      if (key != QLatin1String("directory") && key != QLatin1String("family") && key != QLatin1String("database"))
        return line_error(QStringLiteral("unknown key \"%1\" in [project]").arg(key));
      if (!keys_seen.insert(QStringLiteral("project.") + key).second)
        return line_error(QStringLiteral("\"%1\" given twice").arg(key));
      if (key == QLatin1String("directory"))
      {
        if (value.isEmpty())
          return line_error(QStringLiteral("the directory is empty"));
        data.m_directory = value;
      }
      else if (key == QLatin1String("database"))
      {
        if (value.isEmpty())
          return line_error(QStringLiteral("the design database is empty"));
        data.m_database = value;
      }
      else
      {
        // A flag rather than a test for empty text, since "family =" is accepted and has to create
        // an assignment with an empty value.
        have_family = true;
        family = value;
      }
      continue;
    }

    // [assignments]: "<variable>" or "<variable>.<argument>".
    const int dot = key.indexOf(QLatin1Char('.'));
    int variable = 0;
    int argument = -1;
    // Without a dot the whole key is the variable and argument stays -1, meaning the value itself.
    // "56.10" gives 56 and 10; "56.11", "56." and "1.2.3" fail in parse_number.
    if (!parse_number(dot < 0 ? key : key.left(dot), TRV_MAX_VARIABLE, &variable) ||
        (dot >= 0 && !parse_number(key.mid(dot + 1), TRV_ARG_COUNT - 1, &argument)))
      return line_error(
          QStringLiteral("expected \"<variable>\" or \"<variable>.<argument>\" (variable 0 to %1, argument 0 to %2), "
                         "not \"%3\"")
              .arg(TRV_MAX_VARIABLE)
              .arg(TRV_ARG_COUNT - 1)
              .arg(key));
    // The family has one home in the file. Taking it here as well would allow two different
    // values, and the one stored after the loop would silently win.
    if (variable == TRV_VAR_DEVICE_FAMILY)
      return line_error(QStringLiteral("the device family is given as \"family\" in [project]"));
    // Duplicates are looked up by number, not by spelling: "056.01" after "56.1" is the same key
    // and is refused.
    const QString canonical =
        argument < 0 ? QString::number(variable) : QStringLiteral("%1.%2").arg(variable).arg(argument);
    if (!keys_seen.insert(canonical).second)
      return line_error(QStringLiteral("\"%1\" given twice").arg(canonical));
    TRV_ASSIGNMENT& assignment = data.m_assignments[variable];
    if (argument < 0)
    {
      assignment.m_value = value;
      has_value.insert(variable);
    }
    else
    {
      assignment.m_args[static_cast<std::size_t>(argument)] = value;
      first_arg_line.emplace(variable, line_number);
    }
  }
  for (const auto& entry : first_arg_line)
  {
    if (has_value.count(entry.first) == 0)
      return fail(error, QStringLiteral("%1:%2: argument of variable %3, which has no value")
                             .arg(path)
                             .arg(entry.second)
                             .arg(entry.first));
  }
  if (have_family)
    data.m_assignments[TRV_VAR_DEVICE_FAMILY].m_value = family;
  *out = std::move(data);
  return true;
}

namespace
{

const char* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// One line of the file as the writer sees it.
struct FILE_LINE
{
  enum KIND
  {
    OTHER,  // blank, a comment, or nothing the reader takes
    SECTION,
    KEY,
  };
  KIND m_kind = OTHER;
  QString m_section;  // the section it is in (lower case); for SECTION its own name
  QString m_key;      // lower case, for KEY
  QString m_key_as_written;
  QString m_value;
};

// The lines of a text the reader accepted, classified as the reader does.
std::vector<FILE_LINE> classify_lines(const QList<QByteArray>& lines)
{
  // Gets one entry per raw line, in order, because the formatter uses the same index for both
  // lists.
  std::vector<FILE_LINE> result;
  QString section;
  for (const QByteArray& raw : lines)
  {
    FILE_LINE line;
    const QString text = brl_decode_utf8(raw).trimmed();
    line.m_section = section;
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')) || text.startsWith(QLatin1Char(';')))
    {
    }
    else if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
    {
      section = text.mid(1, text.size() - 2).trimmed().toLower();
      line.m_kind = FILE_LINE::SECTION;
      line.m_section = section;
    }
    else if (text.contains(QLatin1Char('=')) && !section.isEmpty())
    {
      const int equals = text.indexOf(QLatin1Char('='));
      line.m_kind = FILE_LINE::KEY;
      line.m_key_as_written = text.left(equals).trimmed();
      line.m_key = line.m_key_as_written.toLower();
      line.m_value = text.mid(equals + 1).trimmed();
    }
    result.push_back(line);
  }
  return result;
}

// "<variable>" or "<variable>.<argument>" of an [assignments] key (the
// reader has checked it): the variable and the argument (-1 for the value).
std::pair<int, int> assignment_key(const QString& key)
{
  // toInt drops leading zeros, so "0056.01" becomes {56, 1}, which canonical_key turns into
  // "56.1", the form that wanted_values lists.
  const int dot = key.indexOf(QLatin1Char('.'));
  if (dot < 0)
    return {key.toInt(), -1};
  return {key.left(dot).toInt(), key.mid(dot + 1).toInt()};
}

QString canonical_key(const std::pair<int, int>& key)
{
  return key.second < 0 ? QString::number(key.first) : QStringLiteral("%1.%2").arg(key.first).arg(key.second);
}

// The values the file is to hold, by section and canonical key, in the order
// a new file lists them.
std::map<QString, std::vector<std::pair<QString, QString>>> wanted_values(const TRV_PROJECT_FILE& data)
{
  // A vector per section, not a map, since further sections may repeat keys and their order counts
  // when they are compared.
  std::map<QString, std::vector<std::pair<QString, QString>>> wanted;
  auto& project = wanted[QStringLiteral("project")];
  if (!data.m_directory.isEmpty())
    project.emplace_back(QStringLiteral("directory"), data.m_directory);
  if (!data.m_database.isEmpty())
    project.emplace_back(QStringLiteral("database"), data.m_database);
  const auto family = data.m_assignments.find(TRV_VAR_DEVICE_FAMILY);
  if (family != data.m_assignments.end())
    project.emplace_back(QStringLiteral("family"), family->second.m_value);
  auto& assignments = wanted[QStringLiteral("assignments")];
  for (const auto& entry : data.m_assignments)
  {
    if (entry.first == TRV_VAR_DEVICE_FAMILY)
      continue;
    // The value is listed even when empty, since the parser refuses arguments without one. Empty
    // arguments are left out, because an absent one reads back as empty.
    assignments.emplace_back(canonical_key({entry.first, -1}), entry.second.m_value);
    for (int a = 0; a < TRV_ARG_COUNT; ++a)
    {
      const QString& arg = entry.second.m_args[static_cast<std::size_t>(a)];
      if (!arg.isEmpty())
        assignments.emplace_back(canonical_key({entry.first, a}), arg);
    }
  }
  for (const auto& section : data.m_sections)
  {
    auto& lines = wanted[section.first];
    for (const TRV_SECTION_LINE& line : section.second)
      lines.emplace_back(line.m_key, line.m_value);
  }
  return wanted;
}

}  // namespace

QByteArray trv_format_project_file(const TRV_PROJECT_FILE& data)
{
  QByteArray text = data.m_text;
  const bool bom = text.startsWith(BYTE_ORDER_MARK);
  if (bom)
    text.remove(0, 3);
  QList<QByteArray> raw_lines;
  bool ends_with_newline = true;
  if (!text.isEmpty())
  {
    raw_lines = text.split('\n');
    // "a\nb\n" splits into "a", "b" and an empty piece. That piece stands for the last line break,
    // not for a line, so it is removed and remembered as a flag.
    ends_with_newline = raw_lines.last().isEmpty();
    if (ends_with_newline)
      raw_lines.removeLast();
  }
  // New lines end as the file's first line does.
  const QByteArray line_end = !raw_lines.isEmpty() && raw_lines.first().endsWith('\r') ? "\r" : "";
  const std::vector<FILE_LINE> lines = classify_lines(raw_lines);
  const auto wanted = wanted_values(data);

  // What the file holds now of each further section, to tell whether it changed.
  std::map<QString, std::vector<std::pair<QString, QString>>> further_as_read;
  // Gathered before the main loop, because the first key line of a section already has to know
  // whether a later line in it differs.
  for (const FILE_LINE& line : lines)
  {
    if (line.m_kind == FILE_LINE::KEY && trv_is_further_section(line.m_section))
      further_as_read[line.m_section].emplace_back(line.m_key, line.m_value);
  }
  auto wanted_in = [&](const QString& section)
  {
    const auto it = wanted.find(section);
    return it != wanted.end() ? it->second : std::vector<std::pair<QString, QString>>();
  };
  auto value_of = [&](const QString& section, const QString& key, QString* value)
  {
    for (const auto& entry : wanted_in(section))
    {
      if (entry.first == key)
      {
        *value = entry.second;
        return true;
      }
    }
    return false;
  };
  auto format_line = [&](const QString& key, const QString& value)
  { return key.toUtf8() + " = " + brl_encode_utf8(value) + line_end; };

  std::vector<QByteArray> out;
  // The position is an index into out, moved on by the heading and by the keys put out, so
  // comments and blank lines after the last key stay below the new lines. With out holding
  // "[assignments]", "56 = a" and a blank line, the position is 2, and a new "60 = b" goes above
  // the blank.
  std::map<QString, std::size_t> insert_after;  // section -> lines of out before its new lines
  std::set<QString> written;                     // "section/key" already in out
  std::set<QString> sections_seen;
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    const FILE_LINE& line = lines[i];
    const QByteArray& raw = raw_lines[static_cast<int>(i)];
    if (line.m_kind == FILE_LINE::OTHER)
    {
      out.push_back(raw);
      continue;
    }
    if (line.m_kind == FILE_LINE::SECTION)
    {
      out.push_back(raw);
      sections_seen.insert(line.m_section);
      insert_after[line.m_section] = out.size();
      continue;
    }
    if (trv_is_further_section(line.m_section))
    {
      const auto now = wanted_in(line.m_section);
      // One difference replaces all the key lines, because with repeated keys a line cannot be
      // paired with its new value. The block goes out at the first key line and the later ones are
      // skipped. If the new list is empty, the key lines go and the heading and comments stay.
      const bool first = written.insert(line.m_section).second;
      if (now == further_as_read[line.m_section])
        out.push_back(raw);
      else if (first)
      {
        // The changed section's lines, as one block where its first line stood.
        for (const auto& entry : now)
          out.push_back(format_line(entry.first, entry.second));
      }
      else
        continue;
      insert_after[line.m_section] = out.size();
      continue;
    }
    const QString key = line.m_section == QLatin1String("assignments") ? canonical_key(assignment_key(line.m_key))
                                                                         : line.m_key;
    QString value;
    if (!value_of(line.m_section, key, &value) || !written.insert(line.m_section + '/' + key).second)
      continue;  // a value that is gone
    // An unchanged value keeps its raw line, spacing and CR included. A changed one keeps only the
    // key's spelling: "0056=a" with the new value b becomes "0056 = b".
    out.push_back(value == line.m_value ? raw : format_line(line.m_key_as_written, value));
    insert_after[line.m_section] = out.size();
  }

  // Values the file did not hold yet: at the end of their section, or in a
  // new section at the end of the file.
  std::map<std::size_t, std::vector<QByteArray>> inserts;
  std::vector<QByteArray> appended;
  for (const QString& section : {QStringLiteral("project"), QStringLiteral("assignments"), QStringLiteral("compiled"),
                                 QStringLiteral("jtag")})
  {
    std::vector<QByteArray> added;
    for (const auto& entry : wanted_in(section))
    {
      // Further sections are tracked by name alone, since the loop above has either kept all their
      // key lines or put out the full new list. The other two sections are tracked key by key.
      const bool further = trv_is_further_section(section);
      if (written.count(further ? section : section + '/' + entry.first) == 0)
        added.push_back(format_line(entry.first, entry.second));
    }
    if (added.empty())
      continue;
    if (sections_seen.count(section) != 0)
    {
      auto& at = inserts[insert_after[section]];
      at.insert(at.end(), added.begin(), added.end());
      continue;
    }
    if (!out.empty() || !appended.empty())
      appended.push_back(line_end);
    appended.push_back('[' + section.toUtf8() + ']' + line_end);
    appended.insert(appended.end(), added.begin(), added.end());
  }

  QByteArray result = bom ? QByteArray(BYTE_ORDER_MARK) : QByteArray();
  std::vector<QByteArray> all;
  // Positions refer to out as the main loop left it, so new lines are merged here; inserting them
  // into out earlier would shift the positions after them. The loop runs one past the last index
  // to reach lines due at the very end.
  for (std::size_t i = 0; i <= out.size(); ++i)
  {
    const auto at = inserts.find(i);
    if (at != inserts.end())
      all.insert(all.end(), at->second.begin(), at->second.end());
    if (i < out.size())
      all.push_back(out[i]);
  }
  all.insert(all.end(), appended.begin(), appended.end());
  // A file whose last line had no line break keeps it so, unless lines follow it now.
  const bool open_end = !ends_with_newline && appended.empty() && inserts.count(out.size()) == 0;
  for (std::size_t i = 0; i < all.size(); ++i)
  {
    result += all[i];
    // With "[assignments]\n56 = a" as the old text, setting 56 to b leaves the end without a
    // break, while adding 60 gives a break to the 56 line and to the new last line.
    if (i + 1 < all.size() || !open_end)
      result += '\n';
  }
  return result;
}

bool trv_write_project_file(const QString& path, const TRV_PROJECT_FILE& data, QString* error)
{
  // The text depends on data alone, so a caller that formats the same data again after a
  // successful write gets the bytes that were saved.
  const QByteArray text = trv_format_project_file(data);
  // Beside the file and renamed: what is not a regular file is refused and
  // the old file stays on any failure.
  QString reason;
  if (!brl_save_file(path, text, &reason))
    return fail(error, path + QStringLiteral(": ") + reason);
  return true;
}
