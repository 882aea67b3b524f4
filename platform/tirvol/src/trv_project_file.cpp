#include <tirvol/trv_project_file.h>

#include <bralin/brl_file_name.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <set>

namespace
{

bool fail(QString* error, const QString& text)
{
  *error = text;
  return false;
}

// A decimal number without sign of at most 5 digits.
bool parse_number(const QString& text, int max, int* value)
{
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

bool trv_is_further_section(const QString& name)
{
  return name == QLatin1String("jtag") || name == QLatin1String("compiled");
}

bool trv_read_project_file(const QString& path, TRV_PROJECT_FILE* out, QString* error)
{
  const QFileInfo info(path);
  if (!info.isFile())
    return fail(error, path + QStringLiteral(": no such project file"));
  if (info.size() > TRV_MAX_PROJECT_FILE_SIZE)
    return fail(error, path + QStringLiteral(": project file larger than %1 bytes").arg(TRV_MAX_PROJECT_FILE_SIZE));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return fail(error, path + QStringLiteral(": cannot read the project file"));
  return trv_parse_project_file(file.read(TRV_MAX_PROJECT_FILE_SIZE + 1), path, out, error);
}

bool trv_parse_project_file(QByteArray bytes, const QString& path, TRV_PROJECT_FILE* out, QString* error)
{
  if (bytes.size() > TRV_MAX_PROJECT_FILE_SIZE)
    return fail(error, path + QStringLiteral(": project file larger than %1 bytes").arg(TRV_MAX_PROJECT_FILE_SIZE));
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  if (bytes.contains('\0'))
    return fail(error, path + QStringLiteral(": not a text file"));

  TRV_PROJECT_FILE data;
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
        have_family = true;
        family = value;
      }
      continue;
    }

    // [assignments]: "<variable>" or "<variable>.<argument>".
    const int dot = key.indexOf(QLatin1Char('.'));
    int variable = 0;
    int argument = -1;
    if (!parse_number(dot < 0 ? key : key.left(dot), TRV_MAX_VARIABLE, &variable) ||
        (dot >= 0 && !parse_number(key.mid(dot + 1), TRV_ARG_COUNT - 1, &argument)))
      return line_error(
          QStringLiteral("expected \"<variable>\" or \"<variable>.<argument>\" (variable 0 to %1, argument 0 to %2), "
                         "not \"%3\"")
              .arg(TRV_MAX_VARIABLE)
              .arg(TRV_ARG_COUNT - 1)
              .arg(key));
    if (variable == TRV_VAR_DEVICE_FAMILY)
      return line_error(QStringLiteral("the device family is given as \"family\" in [project]"));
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

QByteArray trv_format_project_file(const TRV_PROJECT_FILE& data)
{
  QByteArray text = "# Project file\n[project]\n";
  if (!data.m_directory.isEmpty())
    text += "directory = " + brl_encode_utf8(data.m_directory) + "\n";
  if (!data.m_database.isEmpty())
    text += "database = " + brl_encode_utf8(data.m_database) + "\n";
  const auto family = data.m_assignments.find(TRV_VAR_DEVICE_FAMILY);
  if (family != data.m_assignments.end())
    text += "family = " + brl_encode_utf8(family->second.m_value) + "\n";
  text += "\n[assignments]\n";
  for (const auto& entry : data.m_assignments)
  {
    if (entry.first == TRV_VAR_DEVICE_FAMILY)
      continue;
    text += QByteArray::number(entry.first) + " = " + brl_encode_utf8(entry.second.m_value) + "\n";
    for (int a = 0; a < TRV_ARG_COUNT; ++a)
    {
      const QString& arg = entry.second.m_args[static_cast<std::size_t>(a)];
      if (!arg.isEmpty())
        text += QByteArray::number(entry.first) + "." + QByteArray::number(a) + " = " + brl_encode_utf8(arg) + "\n";
    }
  }
  for (const auto& section : data.m_sections)
  {
    if (section.second.empty())
      continue;
    text += "\n[" + section.first.toUtf8() + "]\n";
    for (const TRV_SECTION_LINE& line : section.second)
      text += line.m_key.toUtf8() + " = " + line.m_value.toUtf8() + "\n";
  }
  return text;
}

bool trv_write_project_file(const QString& path, const TRV_PROJECT_FILE& data, QString* error)
{
  const QByteArray text = trv_format_project_file(data);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    return fail(error, path + QStringLiteral(": cannot write the project file"));
  return true;
}
