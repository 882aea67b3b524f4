// Listing the files of a directory that match a name pattern.
//
//     BRL_FILE_SYSTEM files;
//     QString path;
//     for (bool found = files.findfirst(directory, "libpxd_wex_*.so", &path); found; found = files.findnext(&path))
//       ... path is the full path of a matching file ...
//     files.findclose();
#pragma once

#include <QString>
#include <QStringList>

class BRL_FILE_SYSTEM
{
public:
  // Lists every entry of a matching name from the next findfirst on:
  // folders, FIFOs, devices and links that lead nowhere too (for a caller
  // that tells why it does not read one).
  void set_every_entry(bool every) { m_every_entry = every; }
  // Starts a listing of the files (not folders) in `directory` whose names
  // match `pattern` ('*' any run of characters, '?' one character, compared
  // with case), in name order, and gives the full path of the first. False
  // when none matches or the directory cannot be read; an earlier listing is
  // closed first.
  bool findfirst(const QString& directory, const QString& pattern, QString* path);
  // The next file of the listing; false at its end.
  bool findnext(QString* path);
  // Ends the listing.
  void findclose();

private:
  QStringList m_paths;
  int m_next = 0;
  bool m_every_entry = false;
};
