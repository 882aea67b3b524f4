/*
 * Moves a compiled design between memory and the "compiled" section of the open project's
 * revision. Reading fetches the section under a read lock and then parses it line by line; writing
 * builds the same kinds of line and hands them over under a write lock. Both return false on
 * failure and fill in the error text if the caller gave a place for it.
 */
#include "quolsa/qls_compiled_design.h"

#include <tirvol/trv_manager.h>

#include <QString>
#include <QStringList>

bool qls_read_compiled_design(QLS_COMPILED_DESIGN* design, QString* error)
{
  *design = QLS_COMPILED_DESIGN();
  TRV_MANAGER* project = TRV_MANAGER::get_instance();
  // No open project counts as success with an empty design.
  if (!project->is_project_open())
    return true;
  TRV_REVISION_MANAGER* revision = project->get_revision_manager();
  // A lock the caller already holds is used as it is and stays held; only a lock taken here is
  // released below.
  const bool locked_here = !revision->has_read_lock() && !revision->has_write_lock();
  if (locked_here && !revision->read_lock())
  {
    if (error)
      *error = project->get_project_file() + QStringLiteral(": the project cannot be read now");
    return false;
  }
  TRV_SECTION lines;
  revision->get_section(QStringLiteral("compiled"), &lines);
  if (locked_here)
    revision->read_unlock();
  for (const TRV_SECTION_LINE& line : lines)
  {
    // Clears the design, so entries parsed before the bad line are not left in it, and returns
    // false for the caller to pass on.
    auto refuse = [&](const QString& why)
    {
      *design = QLS_COMPILED_DESIGN();
      if (error)
        *error = QStringLiteral("%1:%2: %3").arg(project->get_project_file()).arg(line.m_line).arg(why);
      return false;
    };
    if (line.m_key == QLatin1String("memory"))
    {
      const QStringList counts = line.m_value.split(QLatin1Char(','));
      // Exactly three counts, none negative: "4, 0, 2" is taken, "4, 0" fails on its size and "4,
      // -1, 2" ends the loop at the second count.
      bool ok = counts.size() == 3;
      for (int k = 0; ok && k < 3; ++k)
      {
        const int n = counts[k].trimmed().toInt(&ok);
        ok = ok && n >= 0;
        design->m_used_blocks[static_cast<std::size_t>(k)] = n;
      }
      if (!ok)
        return refuse(QStringLiteral("expected \"memory = small, medium, large\" (block counts) in [compiled]"));
      continue;
    }
    std::vector<QLS_IMAGE_ENTRY> entries;
    if (line.m_key != QLatin1String("instance") || !qls_parse_image(line.m_value.toStdString(), &entries) ||
        entries.size() != 1)
      return refuse(QStringLiteral("expected \"instance = KKKKKKKK,CCCCCCCC\" in [compiled]"));
    design->m_instances.push_back(entries[0]);
  }
  return true;
}

bool qls_write_compiled_design(const QLS_COMPILED_DESIGN& design, QString* error)
{
  TRV_MANAGER* project = TRV_MANAGER::get_instance();
  TRV_REVISION_MANAGER* revision = project->get_revision_manager();
  if (!project->is_project_open() || !revision->write_lock(false))
  {
    if (error)
      *error = QStringLiteral("the project cannot be written now");
    return false;
  }
  TRV_SECTION lines;
  for (const QLS_IMAGE_ENTRY& entry : design.m_instances)
    lines.push_back({QStringLiteral("instance"), QString::fromStdString(qls_format_image_entry(entry)), 0});
  if (design.m_used_blocks != std::array<int, 3>{})
    lines.push_back({QStringLiteral("memory"),
                     QStringLiteral("%1, %2, %3")
                         .arg(design.m_used_blocks[0])
                         .arg(design.m_used_blocks[1])
                         .arg(design.m_used_blocks[2]),
                     0});
  const bool set = revision->set_section(QStringLiteral("compiled"), lines);
  // The unlock stands first in the condition so that the lock is given back also when set_section
  // failed.
  if (!revision->write_unlock(set) || !set)
  {
    if (error)
      *error = project->get_project_file() + QStringLiteral(": the compiled design could not be written");
    return false;
  }
  return true;
}
