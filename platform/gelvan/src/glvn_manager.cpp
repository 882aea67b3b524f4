/*
 * Keeps one current design database for the process, read from the open project's file or
 * installed directly by a caller. Queries first go through refresh, which compares a stamp of the
 * file on disk with the stored one and reads the file again only when they differ. Netlists are
 * lent out by borrower name, and each loan shares ownership of its database, so a borrowed netlist
 * survives the database being replaced. A generation number moves whenever the current database
 * changes, which lets callers notice that what they derived from it is stale.
 */
#include <gelvan/glvn_manager.h>

#include <gelvan/glvn_design_database_file.h>
#include <pirnol/msg_internal_error.h>
#include <talsek/tsk_process_state.h>
#include <tirvol/trv_manager.h>

#include <QFile>

#include <sys/stat.h>

namespace
{

// What tells one version of a file from the next: a file replaced in one
// step (a rename over it) has another inode, a file written in place
// another size or time.
GLVN_MANAGER_FILE_STAMP stamp_of(const QString& path)
{
  GLVN_MANAGER_FILE_STAMP stamp;
  stamp.m_path = path;
  struct stat info
  {
  };
  // When stat fails the stamp carries only the path, so a missing file still compares equal to
  // itself and differs once it appears.
  if (::stat(QFile::encodeName(path).constData(), &info) == 0)
  {
    stamp.m_inode = static_cast<long long>(info.st_ino);
    stamp.m_size = static_cast<long long>(info.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    stamp.m_modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000ll + info.st_mtim.tv_nsec;
  }
  return stamp;
}

}  // namespace

GLVN_MANAGER* GLVN_MANAGER::get_glvn_manager(int)
{
  // Never destroyed, so it can be asked from static destructors.
  static GLVN_MANAGER* const manager = []
  {
    auto* created = new GLVN_MANAGER;
    tsk_register_reset("gelvan.manager", [created] { created->reset(); });
    return created;
  }();
  return manager;
}

// Loans are dropped as well, so netlists borrowed earlier must be neither used nor returned
// afterwards. The generation counts on instead of restarting, so an old number cannot match by
// accident.
void GLVN_MANAGER::reset()
{
  m_installed = false;
  m_current.reset();
  m_file_stamp = GLVN_MANAGER_FILE_STAMP();
  m_load_error.clear();
  m_loans.clear();
  ++m_generation;
}

void GLVN_MANAGER::set_current(std::shared_ptr<GLVN_DESIGN_DATABASE> database)
{
  if (database == m_current)
    return;
  m_current = std::move(database);
  ++m_generation;
}

void GLVN_MANAGER::refresh()
{
  // An installed database takes precedence: the project and its file are not looked at until
  // uninstall_database.
  if (m_installed)
    return;
  const TRV_MANAGER* project = TRV_MANAGER::get_instance();
  const QString path = project->is_project_open() ? project->get_design_database_file() : QString();
  if (path.isEmpty())
  {
    m_file_stamp = GLVN_MANAGER_FILE_STAMP();
    m_load_error.clear();
    set_current(nullptr);
    return;
  }
  const GLVN_MANAGER_FILE_STAMP stamp = stamp_of(path);
  if (stamp == m_file_stamp)
    return;
  // Stored before the read and kept even if it fails: a broken file is tried and warned about once
  // per stamp, and a change during the read shows up as a new stamp next time.
  m_file_stamp = stamp;
  std::unique_ptr<GLVN_DESIGN_DATABASE> database;
  QString error;
  if (glvn_read_design_database_file(path, &database, &error))
  {
    m_load_error.clear();
    set_current(std::shared_ptr<GLVN_DESIGN_DATABASE>(std::move(database)));
  }
  else
  {
    m_load_error = error;
    qWarning("%s", qUtf8Printable(error));
    set_current(nullptr);
  }
}

void GLVN_MANAGER::reload()
{
  // An empty stamp differs from that of any real path, which forces the read even if the file is
  // unchanged.
  m_file_stamp = GLVN_MANAGER_FILE_STAMP();
  refresh();
}

const GLVN_DESIGN_DATABASE* GLVN_MANAGER::get_design_database()
{
  // This may replace the database. The returned pointer is not a loan, so it can dangle after a
  // later refresh.
  refresh();
  return m_current.get();
}

QString GLVN_MANAGER::get_revision_name()
{
  refresh();
  return m_current != nullptr ? m_current->get_revision_name() : QString();
}

QString GLVN_MANAGER::get_load_error()
{
  refresh();
  return m_load_error;
}

unsigned GLVN_MANAGER::get_generation()
{
  refresh();
  return m_generation;
}

void GLVN_MANAGER::install_database(std::unique_ptr<GLVN_DESIGN_DATABASE> database)
{
  m_installed = true;
  m_load_error.clear();
  m_file_stamp = GLVN_MANAGER_FILE_STAMP();
  set_current(std::shared_ptr<GLVN_DESIGN_DATABASE>(std::move(database)));
  // Counts even when set_current saw no change, such as installing null over null; a different
  // database moves the number by two.
  ++m_generation;
}

void GLVN_MANAGER::uninstall_database()
{
  m_installed = false;
  set_current(nullptr);
  m_file_stamp = GLVN_MANAGER_FILE_STAMP();
}

MRV_CMP_ACTION_PT_INSTANCE* GLVN_MANAGER::get_mrv_cmp_action_pt_instance(const char* borrower, int kind, bool,
                                                                         const char*)
{
  MSG_ASSERT("GLVN", borrower != nullptr);
  refresh();
  if (m_current == nullptr)
    return nullptr;
  MRV_CMP_ACTION_PT_INSTANCE* netlist = m_current->get_netlist(kind);
  if (netlist == nullptr)
    return nullptr;
  // Loans are keyed by netlist, with a count per borrower: two borrows by "a" and one by "b" store
  // 2 and 1.
  LOAN& loan = m_loans[netlist];
  if (loan.m_database == nullptr)
    loan.m_database = m_current;
  ++loan.m_counts[borrower];
  return netlist;
}

void GLVN_MANAGER::unget_mrv_cmp_action_pt_instance(MRV_CMP_ACTION_PT_INSTANCE** database, const char* borrower)
{
  MSG_ASSERT("GLVN", database != nullptr && borrower != nullptr);
  if (*database == nullptr)
    return;
  const auto loan = m_loans.find(*database);
  std::map<std::string, int>::iterator count;
  bool was_lent_to_borrower = false;
  if (loan != m_loans.end())
  {
    count = loan->second.m_counts.find(borrower);
    was_lent_to_borrower = count != loan->second.m_counts.end();
  }
  // The name must be the one the netlist was borrowed under; count is a valid iterator only if
  // this holds.
  MSG_ASSERT("GLVN", was_lent_to_borrower);
  if (--count->second == 0)
    loan->second.m_counts.erase(count);
  // The last return releases the loan's share, which deletes a database that is no longer current.
  if (loan->second.m_counts.empty())
    m_loans.erase(loan);
  *database = nullptr;
}

int GLVN_MANAGER::get_borrow_count(int kind, const char* borrower) const
{
  int total = 0;
  for (const auto& loan : m_loans)
  {
    // Loans from replaced databases count too, so several netlists of one kind can add up.
    if (loan.first->get_netlist_kind() != kind)
      continue;
    const auto count = loan.second.m_counts.find(borrower != nullptr ? borrower : "");
    if (count != loan.second.m_counts.end())
      total += count->second;
  }
  return total;
}

int GLVN_MANAGER::get_borrow_count() const
{
  int total = 0;
  for (const auto& loan : m_loans)
  {
    for (const auto& count : loan.second.m_counts)
      total += count.second;
  }
  return total;
}

bool GLVN_MANAGER::store_partitions(const std::vector<GLVN_PARTITION>& partitions, int incremental_mode, QString* error)
{
  refresh();
  if (m_current == nullptr)
  {
    if (error != nullptr)
      *error = QStringLiteral("there is no compiled design");
    return false;
  }
  // Kept to undo the change in memory if the file cannot be written.
  const std::vector<GLVN_PARTITION> before = m_current->get_partitions();
  const int before_mode = m_current->get_incremental_mode();
  const bool had_partitions = m_current->has_partitions();
  if (!m_current->set_partitions(partitions, incremental_mode, error))
    return false;
  const QString& path = m_current->get_file_path();
  if (path.isEmpty())
    return true;
  if (!glvn_write_design_database_file(path, *m_current, error))
  {
    // Having no partitions is a state distinct from an empty list, so it is restored separately.
    if (had_partitions)
      m_current->set_partitions(before, before_mode);
    else
      m_current->clear_partitions();
    return false;
  }
  // The file now says what the design in memory says.
  if (!m_installed && path == m_file_stamp.m_path)
    m_file_stamp = stamp_of(path);
  return true;
}
