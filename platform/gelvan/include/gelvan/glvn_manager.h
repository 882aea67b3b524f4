// The design-database lender: lends the netlists of the current compiled
// design, one per netlist kind, to named borrowers, and counts the loans.
//
//     GLVN_MANAGER* lender = GLVN_MANAGER::get_glvn_manager(0);
//     MRV_CMP_ACTION_PT_INSTANCE* db =
//         lender->get_mrv_cmp_action_pt_instance("wexa_tx_manager", MRV_NETLIST_PRE_SYNTHESIS);
//     if (db != nullptr)
//     {
//       ... db->get_m_rooted_at() ...
//       lender->unget_mrv_cmp_action_pt_instance(&db, "wexa_tx_manager");
//     }
//
// The current design is, in this order:
//   1. a database installed with install_database (hosts and tests);
//   2. else the design-database file the open project names
//      (TRV_MANAGER::get_design_database_file), read on first need and read
//      again when the file changes (another file in its place, another size
//      or modification time) or on reload(); a file that cannot be read
//      gives no design, and get_load_error() says why;
//   3. else none: nothing is lent.
// A lent netlist stays valid until its last loan is returned, also when the
// current design changes meanwhile.
#pragma once

#include <gelvan/glvn_design_database.h>

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <utility>

// Which version of a file a design was read from.
struct GLVN_MANAGER_FILE_STAMP
{
  QString m_path;
  long long m_inode = -1;
  long long m_size = -1;
  long long m_modified = -1;  // nanoseconds
  bool operator==(const GLVN_MANAGER_FILE_STAMP& other) const
  {
    return m_path == other.m_path && m_inode == other.m_inode && m_size == other.m_size &&
           m_modified == other.m_modified;
  }
};

class GLVN_MANAGER
{
public:
  // The process-wide lender; never null. `tag` is the host's caller tag
  // and has no effect.
  static GLVN_MANAGER* get_glvn_manager(int tag);

  // Lends the netlist of `kind` (MRV_NETLIST_KIND) of the current design to
  // `borrower` and counts the loan; null, counting nothing, when there is
  // no such netlist. `flag` and `name` are accepted for the host's signature
  // and have no effect.
  MRV_CMP_ACTION_PT_INSTANCE* get_mrv_cmp_action_pt_instance(const char* borrower, int kind, bool flag = false,
                                                             const char* name = nullptr);
  // Returns a loan of *database made to `borrower` and sets *database to
  // null. Nothing for a null *database. Returning what that borrower does
  // not hold is an internal error.
  void unget_mrv_cmp_action_pt_instance(MRV_CMP_ACTION_PT_INSTANCE** database, const char* borrower);

  // Loans outstanding for (kind, borrower), and over every kind and borrower.
  int get_borrow_count(int kind, const char* borrower) const;
  int get_borrow_count() const;

  // The current design (see above); null when there is none. Valid until
  // the current design changes; callers that keep netlists borrow them.
  const GLVN_DESIGN_DATABASE* get_design_database();
  // The current design's revision name; empty without one.
  QString get_revision_name();
  // Why the file the project names could not be read ("<file>: <reason>");
  // empty when it was read or there is none to read.
  QString get_load_error();
  // Counts every change of the current design: another database installed
  // or read, or none any more. Readers compare it to see that it changed.
  unsigned get_generation();

  // Makes `database` the current design until the next install or
  // uninstall_database(); null installs "no design" in place of the
  // project's file. Removed with the process state.
  void install_database(std::unique_ptr<GLVN_DESIGN_DATABASE> database);
  // Back to the design of the project's file.
  void uninstall_database();
  // Reads the project's file again, changed or not (a compilation that has
  // just finished writes it).
  void reload();

  // Replaces the current design's partitions and mode. A design read from a
  // file has the file rewritten in one step (docs/design-database.md); when
  // that fails nothing changes. False with *error when there is no current
  // design, the partitions are refused (GLVN_DESIGN_DATABASE::set_partitions)
  // or the file cannot be written.
  bool store_partitions(const std::vector<GLVN_PARTITION>& partitions, int incremental_mode, QString* error = nullptr);

private:
  GLVN_MANAGER() = default;
  void reset();
  void refresh();
  void set_current(std::shared_ptr<GLVN_DESIGN_DATABASE> database);

  struct LOAN
  {
    std::shared_ptr<GLVN_DESIGN_DATABASE> m_database;  // keeps the netlist alive
    std::map<std::string, int> m_counts;               // by borrower
  };

  bool m_installed = false;
  std::shared_ptr<GLVN_DESIGN_DATABASE> m_current;
  GLVN_MANAGER_FILE_STAMP m_file_stamp;  // of the file m_current (or m_load_error) comes from
  QString m_load_error;
  unsigned m_generation = 0;
  std::map<const MRV_CMP_ACTION_PT_INSTANCE*, LOAN> m_loans;
};
