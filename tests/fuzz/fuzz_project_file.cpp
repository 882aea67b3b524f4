// Feeds arbitrary bytes to the project-file reader. Whatever it accepts must
// write back into a file that reads into the same project, and writing that
// project again must give the same bytes; changed values must read back as
// changed, with every comment line of the input still in the file. Bad input
// must come back as a reason that names the file; a crash, sanitizer report
// or abort here is a bug.
#include <tirvol/trv_project_file.h>

#include <QList>

#include <cstdio>
#include <cstdlib>

namespace
{

const QString NAME = QStringLiteral("fuzz.prj");

[[noreturn]] void fail(const char* what, const QByteArray& text)
{
  std::fprintf(stderr, "%s:\n%s\n", what, text.constData());
  std::abort();
}

bool same(const TRV_PROJECT_FILE& a, const TRV_PROJECT_FILE& b)
{
  if (a.m_directory != b.m_directory || a.m_database != b.m_database ||
      a.m_assignments.size() != b.m_assignments.size() || a.m_sections.size() != b.m_sections.size())
    return false;
  for (auto i = a.m_sections.begin(), j = b.m_sections.begin(); i != a.m_sections.end(); ++i, ++j)
  {
    if (i->first != j->first || i->second != j->second)
      return false;
  }
  for (auto i = a.m_assignments.begin(), j = b.m_assignments.begin(); i != a.m_assignments.end(); ++i, ++j)
  {
    if (i->first != j->first || i->second.m_value != j->second.m_value || i->second.m_args != j->second.m_args)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > static_cast<size_t>(TRV_MAX_PROJECT_FILE_SIZE) + 1)
    return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  TRV_PROJECT_FILE project;
  QString error;
  if (!trv_parse_project_file(bytes, NAME, &project, &error))
  {
    if (!error.startsWith(NAME + QLatin1Char(':')) || error.size() <= NAME.size() + 2)
      fail("refused without a reason that names the file", error.toUtf8());
    return 0;
  }
  const QByteArray written = trv_format_project_file(project);
  TRV_PROJECT_FILE again;
  if (!trv_parse_project_file(written, NAME, &again, &error))
    fail(("the written project is refused (" + error.toUtf8() + ")").constData(), written);
  if (!same(project, again))
    fail("the written project reads back as another project", written);
  if (trv_format_project_file(again) != written)
    fail("writing the re-read project gives other bytes", written);

  // Values changed as the editor and the compilation change them.
  TRV_PROJECT_FILE changed = project;
  changed.m_assignments[1235].m_value = QStringLiteral("On");
  changed.m_assignments[1233] = TRV_ASSIGNMENT();
  changed.m_assignments[1233].m_value = QStringLiteral("mine.tvk");
  changed.m_assignments[303].m_value = QStringLiteral("Lystra");
  changed.m_sections[QStringLiteral("compiled")] = {{QStringLiteral("instance"), QStringLiteral("18000000,0A1B2C3D"), 0}};
  changed.m_sections.erase(QStringLiteral("jtag"));
  const QByteArray edited = trv_format_project_file(changed);
  if (!trv_parse_project_file(edited, NAME, &again, &error))
    fail(("the edited project is refused (" + error.toUtf8() + ")").constData(), edited);
  if (!same(changed, again))
    fail("the edited project reads back as another project", edited);
  for (const QByteArray& line : bytes.split('\n'))
  {
    const QByteArray text = line.trimmed();
    if ((text.startsWith('#') || text.startsWith(';')) && !edited.contains(line))
      fail("a comment line is lost", edited);
  }
  return 0;
}
