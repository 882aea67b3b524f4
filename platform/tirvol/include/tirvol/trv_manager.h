// The design suite's project and its assignments, read from a project file
// of ours (format in docs/project-file.md).
//
//     TRV_MANAGER* prj = TRV_MANAGER::get_instance();
//     TRV_REVISION_MANAGER* rev = prj->get_revision_manager();
//     QString family;
//     if (prj->is_project_open() && rev->read_lock())
//     {
//       rev->get_global_value(TRV_VAR_DEVICE_FAMILY, &family);
//       rev->read_unlock();
//     }
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <map>
#include <vector>

// Global assignment variables the editor uses.
enum TRV_VARIABLE : int
{
  TRV_VAR_PROJECT_FILE = 56,       // a file that belongs to the project (path)
  TRV_VAR_DEVICE_FAMILY = 303,     // the device family name
  TRV_VAR_DEVICE_PART = 551,       // the device part name
  TRV_VAR_ANALYZER_FILE = 1233,    // the analyzer setup file compiled in (path)
  TRV_VAR_ANALYZER_ENABLE = 1235,  // "On" when that file is compiled in
};

// Arguments 0 to 10 of an assignment; an unused argument is empty.
constexpr int TRV_ARG_COUNT = 11;
using TRV_ARGS = std::array<QString, TRV_ARG_COUNT>;

struct TRV_ASSIGNMENT
{
  QString m_value;
  TRV_ARGS m_args;
};

// One line of a further section of the project file (trv_project_file.h
// names them): its key in lower case, its value, and the line of the file it
// came from (0 for a line set since).
struct TRV_SECTION_LINE
{
  QString m_key;
  QString m_value;
  int m_line = 0;
  bool operator==(const TRV_SECTION_LINE& o) const { return m_key == o.m_key && m_value == o.m_value; }
};
typedef std::vector<TRV_SECTION_LINE> TRV_SECTION;

// The assignments of the open project's revision. Reads need a read or
// write lock held, writes a write lock. Locks are counted: every successful
// read_lock needs one read_unlock.
class TRV_REVISION_MANAGER
{
public:
  bool has_read_lock() const { return m_read_locks > 0; }
  bool has_write_lock() const { return m_write_locked; }
  int get_read_lock_count() const { return m_read_locks; }

  // False without an open project, or when refused (refuse_next_lock).
  bool read_lock();
  // Releases one read lock; without one, nothing.
  void read_unlock();

  // False without an open project, while any lock is held, or when refused.
  // `wait` is accepted for the host's signature; nothing here waits.
  bool write_lock(bool wait);
  // Releases the write lock. With `commit` the changes made under it are
  // kept and written to the project file; without, they are dropped. False
  // when there was no write lock or the file could not be written (the
  // changes stay in memory then).
  bool write_unlock(bool commit);

  // The assignment's value (or arguments); false and the output untouched
  // without a lock or when the variable has no assignment.
  bool get_global_value(int variable, QString* value) const;
  bool get_global_args(int variable, TRV_ARGS* args) const;
  // Sets the value and arguments, creating the assignment. False without
  // the write lock, when refused (refuse_next_set), for a variable outside
  // 0 to 99999, or for a value or argument holding a line break or NUL.
  bool set_global_value(int variable, const QString& value, const TRV_ARGS& args);

  // The lines of a further section in file order (none when the file has
  // none); false and the output untouched without a lock.
  bool get_section(const QString& name, TRV_SECTION* lines) const;
  // Replaces a further section's lines (an empty list drops the section).
  // False without the write lock, when refused (refuse_next_set), for a name
  // that is not a further section, or for a key that is empty or holds '=',
  // or a key or value with a line break or NUL.
  bool set_section(const QString& name, const TRV_SECTION& lines);

  // Failure switches: the next read_lock or write_lock (or the next
  // set_global_value) fails once. Cleared with the process state.
  void refuse_next_lock() { m_refuse_next_lock = true; }
  void refuse_next_set() { m_refuse_next_set = true; }

private:
  friend class TRV_MANAGER;
  void clear();
  bool can_read() const { return m_read_locks > 0 || m_write_locked; }

  std::map<int, TRV_ASSIGNMENT> m_assignments;
  std::map<int, TRV_ASSIGNMENT> m_before_write;
  std::map<QString, TRV_SECTION> m_sections;
  std::map<QString, TRV_SECTION> m_sections_before_write;
  int m_read_locks = 0;
  bool m_write_locked = false;
  bool m_refuse_next_lock = false;
  bool m_refuse_next_set = false;
};

class TRV_MANAGER
{
public:
  // The process-wide manager, never null. No project is open at load and
  // after the process state is reset.
  static TRV_MANAGER* get_instance();

  // Reads the project file and opens its project, closing the open one
  // first. False, no project open and *error set (when not null) for a
  // missing, unreadable, too large or malformed file.
  bool open_project(const QString& project_file, QString* error = nullptr);
  // Closes the project; locks held are dropped with it.
  void close_project();
  // Opening and closing a project and committing changed assignments tell
  // every host notification target (nvrq_msg_assignments_changed).

  bool is_project_open() const { return m_open; }
  // Absolute, cleaned path of the project directory; empty without a project.
  const QString& get_project_directory() const { return m_project_directory; }
  // Absolute path of the project file; empty without a project.
  const QString& get_project_file() const { return m_project_file; }
  // Absolute, cleaned path of the compiled design's database (the file's
  // `database`, taken from the project directory when relative); empty
  // without a project or when the project names none.
  const QString& get_design_database_file() const { return m_design_database_file; }

  // The open project's revision; never null (holds nothing without a project).
  TRV_REVISION_MANAGER* get_revision_manager() { return &m_revision; }

private:
  friend class TRV_REVISION_MANAGER;
  TRV_MANAGER() = default;
  void reset();
  // Closes the project without telling anyone.
  void forget_project();
  // Writes the project file from the current assignments (write_unlock).
  bool save_project(QString* error);

  bool m_open = false;
  QString m_project_file;
  QString m_project_directory;
  // The directory as the file gave it (empty: the file's own folder).
  QString m_directory_entry;
  QString m_design_database_file;
  QString m_database_entry;  // as the file gave it
  QByteArray m_file_text;    // the file as last read or written, which writes edit
  TRV_REVISION_MANAGER m_revision;
};
