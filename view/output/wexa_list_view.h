// The list file: a plain-text dump of the current instance's acquired data.
// A legend numbers the listed signals (keys); a table follows with one line
// per sample and one column per key: a group's value in its display format,
// or a single node's bit.
//
// The file is streamed to disk in two passes over the samples: the first
// measures the widest value text of each group (it sets the column's width),
// the second writes the lines. No pass keeps the texts: memory stays bounded
// by the number of keys, whatever the depth.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class WEXA_TX_MANAGER;

// The label of a sample's line without segments: its distance from the
// trigger as the view writes sample offsets (a number, or a time).
using WEXA_LIST_LABEL = std::function<void(QString* text, int offset)>;

class WEXA_LIST_VIEW
{
public:
  // Reads the document through the manager, which must be in list-view
  // mode, so that every row is a row of the signal set's node list.
  WEXA_LIST_VIEW(WEXA_TX_MANAGER* manager, WEXA_LIST_LABEL label);
  ~WEXA_LIST_VIEW();
  WEXA_LIST_VIEW(const WEXA_LIST_VIEW&) = delete;
  WEXA_LIST_VIEW& operator=(const WEXA_LIST_VIEW&) = delete;

  // Whether there is a viewed data log to list.
  bool has_log() const;
  // Writes the list file to path, creating or replacing it (a link stays and
  // the file it names is replaced). False, with the reason in *error, when
  // it cannot be written: what is not a regular file is refused, and an
  // older file stays as it was whatever fails.
  bool write(const QString& path, QString* error);

  // The list file's name beside a setup file: the setup's name without its
  // ".tvk" suffix (or "TrovikList" when the setup has no name), "_", the
  // instance's name with every character that cannot stand in a file name
  // replaced by '_', and ".txt"; an absolute path (a relative setup name
  // counts from the current folder).
  static QString get_default_path(const QString& setup_name, const QString& instance_name);

private:
  struct PLAN;

  void make_plan();
  bool write_file(const QString& path, QString* error);

  WEXA_TX_MANAGER* m_manager;
  WEXA_LIST_LABEL m_label;
  std::unique_ptr<PLAN> m_plan;
};
