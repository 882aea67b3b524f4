// File system paths of the host.
#pragma once

#include <QString>

// A file path, kept in the absolute, cleaned form with '/' separators. A
// relative path is taken from the current directory when the object is
// made. The empty path stays empty.
class BRL_PATH
{
public:
  BRL_PATH() = default;
  explicit BRL_PATH(const QString& path);
  explicit BRL_PATH(const char* path);

  bool is_empty() const { return m_full_path.isEmpty(); }
  const QString& get_full_path() const { return m_full_path; }
  // The last part of the path; empty for the empty path.
  QString get_file_name() const;

  bool operator==(const BRL_PATH& other) const { return m_full_path == other.m_full_path; }
  bool operator!=(const BRL_PATH& other) const { return !(*this == other); }

private:
  QString m_full_path;
};
