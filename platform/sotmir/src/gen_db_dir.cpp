/*
 * Answers where the databases lie: a folder set by a caller comes first, and without one the
 * answer is worked out from the open project on each call, so it follows a change of project.
 */
#include <sotmir/gen_db_dir.h>

#include <talsek/tsk_process_state.h>
#include <tirvol/trv_manager.h>

#include <QDir>
#include <QFileInfo>

namespace
{

QString& db_dir_override()
{
  static QString* const folder = []
  {
    auto* created = new QString;
    tsk_register_reset("sotmir.db_dir", [created] { created->clear(); });
    return created;
  }();
  return *folder;
}

}  // namespace

QString gen_get_db_dir_path_string()
{
  if (!db_dir_override().isEmpty())
    return db_dir_override();
  const TRV_MANAGER* project = TRV_MANAGER::get_instance();
  if (!project->is_project_open())
    return QString();
  const QString database = project->get_design_database_file();
  const QString folder = database.isEmpty() ? project->get_project_directory() : QFileInfo(database).absolutePath();
  return QDir::cleanPath(folder);
}

void gen_set_db_dir_path(const QString& folder)
{
  // A relative folder is resolved now, so a later change of the working directory does not move
  // it. Empty text is kept apart because QDir would read it as the current directory.
  db_dir_override() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}
