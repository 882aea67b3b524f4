/*
 * Makes a path absolute against the current directory at construction, so later directory changes
 * do not affect it; null counts as empty.
 */
#include <bralin/brl_path.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

BRL_PATH::BRL_PATH(const QString& path)
{
  if (!path.isEmpty())
    m_full_path = QDir::cleanPath(QDir::current().absoluteFilePath(QDir::fromNativeSeparators(path)));
}

BRL_PATH::BRL_PATH(const char* path) : BRL_PATH(QFile::decodeName(path ? path : "")) {}

QString BRL_PATH::get_file_name() const { return QFileInfo(m_full_path).fileName(); }
