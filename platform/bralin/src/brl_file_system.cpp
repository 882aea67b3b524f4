/*
 * Walks a directory's matching entries: findfirst stores their absolute paths, sorted by name,
 * findnext hands them out one by one and findclose drops them, so a change on disk shows only
 * after another findfirst.
 */
#include <bralin/brl_file_system.h>

#include <QDir>

bool BRL_FILE_SYSTEM::findfirst(const QString& directory, const QString& pattern, QString* path)
{
  findclose();
  QDir dir(directory);
  // QDir takes an empty path for the current directory, hence the separate test.
  if (directory.isEmpty() || !dir.exists())
    return false;
  dir.setNameFilters(QStringList(pattern));
  dir.setFilter(m_every_entry
                    ? QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot | QDir::CaseSensitive
                    : QDir::Files | QDir::Hidden | QDir::CaseSensitive);
  dir.setSorting(QDir::Name);
  for (const QString& name : dir.entryList())
    m_paths.append(dir.absoluteFilePath(name));
  return findnext(path);
}

bool BRL_FILE_SYSTEM::findnext(QString* path)
{
  if (m_next >= m_paths.size())
    return false;
  *path = m_paths.at(m_next++);
  return true;
}

void BRL_FILE_SYSTEM::findclose()
{
  m_paths.clear();
  m_next = 0;
}
