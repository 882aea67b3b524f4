/*
 * Holds the one open project in memory and guards its assignments and further sections with
 * counted read locks or a single write lock. Opening parses the project file into the revision's
 * maps and keeps the file's text beside them. write_lock copies the maps, setters edit the live
 * ones, and write_unlock either swaps the copies back or compares against them and, on a
 * difference, has the manager rewrite the file. Locks are plain counters and never wait.
 * Notifications go out after the state they report is in place.
 */
#include <tirvol/trv_manager.h>

#include <tirvol/trv_project_file.h>

#include <nuvrel/nvrq_notify_target.h>
#include <talsek/tsk_process_state.h>

#include <QDir>
#include <QFileInfo>

namespace
{

// Both maps are ordered by variable, so walking them in step pairs equal keys. The size check
// comes first because the loop tests only i against its end, and j would run past a shorter map.
bool same_assignments(const std::map<int, TRV_ASSIGNMENT>& a, const std::map<int, TRV_ASSIGNMENT>& b)
{
  if (a.size() != b.size())
    return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
  {
    if (i->first != j->first || i->second.m_value != j->second.m_value || i->second.m_args != j->second.m_args)
      return false;
  }
  return true;
}

// A line break or NUL would change how the file reads back: the value "a\n57 = b" would become two
// lines, and the reader rejects a file that holds a NUL.
bool is_storable(const QString& text)
{
  return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && !text.contains(QChar(0));
}

}  // namespace

// ------------------------------------------------------------ revision

void TRV_REVISION_MANAGER::clear()
{
  m_assignments.clear();
  m_before_write.clear();
  m_sections.clear();
  m_sections_before_write.clear();
  // Locks go with the data they guarded, so a read_unlock right after this does nothing and
  // write_unlock returns false. The refusal switches survive; reset clears them.
  m_read_locks = 0;
  m_write_locked = false;
}

bool TRV_REVISION_MANAGER::read_lock()
{
  if (!TRV_MANAGER::get_instance()->is_project_open())
    return false;
  if (m_refuse_next_lock)
  {
    m_refuse_next_lock = false;
    return false;
  }
  // Also granted while the write lock is held. Such a read lock outlives write_unlock, which
  // leaves the count alone.
  ++m_read_locks;
  return true;
}

void TRV_REVISION_MANAGER::read_unlock()
{
  if (m_read_locks > 0)
    --m_read_locks;
}

bool TRV_REVISION_MANAGER::write_lock(bool)
{
  if (!TRV_MANAGER::get_instance()->is_project_open() || m_write_locked || m_read_locks > 0)
    return false;
  if (m_refuse_next_lock)
  {
    m_refuse_next_lock = false;
    return false;
  }
  m_before_write = m_assignments;
  m_sections_before_write = m_sections;
  m_write_locked = true;
  return true;
}

bool TRV_REVISION_MANAGER::write_unlock(bool commit)
{
  if (!m_write_locked)
    return false;
  // Released before the targets are told, so code run from the notification can take the write
  // lock itself.
  m_write_locked = false;
  if (!commit)
  {
    m_assignments.swap(m_before_write);
    m_before_write.clear();
    m_sections.swap(m_sections_before_write);
    m_sections_before_write.clear();
    return true;
  }
  // Compares contents, not whether a setter was called: changing 551 from "A" to "B" and back
  // writes nothing and sends nothing. Section lines compare by key and value, so equal lines set
  // again, with m_line now 0, are no change.
  const bool changed = !same_assignments(m_assignments, m_before_write) || m_sections != m_sections_before_write;
  m_before_write.clear();
  m_sections_before_write.clear();
  if (!changed)
    return true;
  // A failed save does not roll back, so the targets are told either way: the values in memory
  // have changed.
  const bool saved = TRV_MANAGER::get_instance()->save_project(nullptr);
  nvrq_notify_assignments_changed();
  return saved;
}

bool TRV_REVISION_MANAGER::get_global_value(int variable, QString* value) const
{
  if (!can_read())
    return false;
  const auto it = m_assignments.find(variable);
  if (it == m_assignments.end())
    return false;
  if (value != nullptr)
    *value = it->second.m_value;
  return true;
}

bool TRV_REVISION_MANAGER::get_global_args(int variable, TRV_ARGS* args) const
{
  if (!can_read())
    return false;
  const auto it = m_assignments.find(variable);
  if (it == m_assignments.end())
    return false;
  if (args != nullptr)
    *args = it->second.m_args;
  return true;
}

bool TRV_REVISION_MANAGER::set_global_value(int variable, const QString& value, const TRV_ARGS& args)
{
  if (!m_write_locked)
    return false;
  if (m_refuse_next_set)
  {
    m_refuse_next_set = false;
    return false;
  }
  if (variable < 0 || variable > TRV_MAX_VARIABLE || !is_storable(value))
    return false;
  for (const QString& arg : args)
  {
    if (!is_storable(arg))
      return false;
  }
  // All arguments are checked before operator[] creates the entry, so a rejected call leaves no
  // empty or half-changed assignment.
  TRV_ASSIGNMENT& assignment = m_assignments[variable];
  assignment.m_value = value;
  assignment.m_args = args;
  return true;
}

bool TRV_REVISION_MANAGER::get_section(const QString& name, TRV_SECTION* lines) const
{
  if (!can_read())
    return false;
  const auto it = m_sections.find(name);
  if (lines != nullptr)
    *lines = it == m_sections.end() ? TRV_SECTION() : it->second;
  return true;
}

bool TRV_REVISION_MANAGER::set_section(const QString& name, const TRV_SECTION& lines)
{
  if (!m_write_locked)
    return false;
  if (m_refuse_next_set)
  {
    m_refuse_next_set = false;
    return false;
  }
  if (!trv_is_further_section(name))
    return false;
  for (const TRV_SECTION_LINE& line : lines)
  {
    if (line.m_key.trimmed().isEmpty() || line.m_key.contains(QLatin1Char('=')) || !is_storable(line.m_key) ||
        !is_storable(line.m_value))
      return false;
  }
  TRV_SECTION stored;
  for (const TRV_SECTION_LINE& line : lines)
    stored.push_back({line.m_key.trimmed().toLower(), line.m_value.trimmed(), 0});
  if (stored.empty())
    m_sections.erase(name);
  else
    m_sections[name] = stored;
  return true;
}

// ------------------------------------------------------------- manager

TRV_MANAGER* TRV_MANAGER::get_instance()
{
  // Never destroyed, so it can be asked from static destructors.
  static TRV_MANAGER* const manager = []
  {
    auto* created = new TRV_MANAGER;
    tsk_register_reset("tirvol.project", [created] { created->reset(); });
    return created;
  }();
  return manager;
}

void TRV_MANAGER::reset()
{
  forget_project();
  m_revision.m_refuse_next_lock = false;
  m_revision.m_refuse_next_set = false;
}

bool TRV_MANAGER::open_project(const QString& project_file, QString* error)
{
  const bool was_open = m_open;
  // The old project goes before the new file is read, so a failed open ends with none. It goes
  // quietly, so switching projects sends one notification, not two.
  forget_project();
  TRV_PROJECT_FILE data;
  QString reason;
  if (!trv_read_project_file(project_file, &data, &reason))
  {
    if (error != nullptr)
      *error = reason;
    if (was_open)
      nvrq_notify_assignments_changed();
    return false;
  }
  const QFileInfo info(project_file);
  const QDir folder = info.absoluteDir();
  m_project_file = info.absoluteFilePath();
  // The entries stay as written for saving, and only the derived paths are absolute. With the file
  // in /p/a and directory "../b", the project directory is /p/b, and database "out/x" gives
  // /p/b/out/x.
  m_directory_entry = data.m_directory;
  m_project_directory =
      QDir::cleanPath(data.m_directory.isEmpty() ? folder.absolutePath() : folder.absoluteFilePath(data.m_directory));
  m_database_entry = data.m_database;
  if (!data.m_database.isEmpty())
    m_design_database_file = QDir::cleanPath(QDir(m_project_directory).absoluteFilePath(data.m_database));
  m_revision.m_assignments = std::move(data.m_assignments);
  m_revision.m_sections = std::move(data.m_sections);
  m_file_text = std::move(data.m_text);
  m_open = true;
  nvrq_notify_assignments_changed();
  return true;
}

void TRV_MANAGER::close_project()
{
  const bool was_open = m_open;
  forget_project();
  if (was_open)
    nvrq_notify_assignments_changed();
}

void TRV_MANAGER::forget_project()
{
  m_open = false;
  m_project_file.clear();
  m_project_directory.clear();
  m_directory_entry.clear();
  m_database_entry.clear();
  m_design_database_file.clear();
  m_file_text.clear();
  m_revision.clear();
}

bool TRV_MANAGER::save_project(QString* error)
{
  if (!m_open)
    return false;
  TRV_PROJECT_FILE data;
  data.m_directory = m_directory_entry;
  data.m_database = m_database_entry;
  data.m_assignments = m_revision.m_assignments;
  data.m_sections = m_revision.m_sections;
  data.m_text = m_file_text;
  QString reason;
  if (!trv_write_project_file(m_project_file, data, &reason))
  {
    if (error != nullptr)
      *error = reason;
    return false;
  }
  // The next write edits what is in the file now.
  m_file_text = trv_format_project_file(data);
  return true;
}
