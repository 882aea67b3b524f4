// A compiled design as the design database holds it: the pre-synthesis and
// the post-fitting netlist (each optional), the design partitions with the
// incremental-compilation mode (optional as a whole), and the revision name.
// The file form is described in docs/design-database.md; the lender
// (GLVN_MANAGER) reads it from the file the project names, or a host or
// test installs one built in memory:
//
//     auto db = std::make_unique<GLVN_DESIGN_DATABASE>();
//     db->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, "top")->add("u1|bus[3]", MRV_FLAG_TAPPABLE);
//     db->set_partitions({{0, "Top", "|", GLVN_PARTITION_TYPE_TOP, GLVN_NETLIST_TYPE_SOURCE}},
//                        GLVN_INCREMENTAL_ON);
//     GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(db));
#pragma once

#include <morvik/mrv_cmp_action_pt_instance.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Where a partition's logic comes from at the next compilation.
enum GLVN_NETLIST_TYPE : int
{
  GLVN_NETLIST_TYPE_EMPTY = 0,           // the partition is left empty
  GLVN_NETLIST_TYPE_SOURCE = 2,          // synthesised again from the source files
  GLVN_NETLIST_TYPE_POST_SYNTHESIS = 4,  // kept from the last synthesis
  GLVN_NETLIST_TYPE_POST_FIT = 8,        // kept from the last fitting, placement and routing included
  GLVN_NETLIST_TYPE_IMPORTED = 32,       // taken from an exported partition of another project
};

enum GLVN_PARTITION_TYPE : int
{
  GLVN_PARTITION_TYPE_TOP = 0,   // the Top partition: everything no other partition holds
  GLVN_PARTITION_TYPE_USER = 1,  // a partition the user made on a hierarchy level
};

enum GLVN_INCREMENTAL_MODE : int
{
  GLVN_INCREMENTAL_OFF = 0,  // every compilation starts from the source files
  GLVN_INCREMENTAL_ON = 2,   // partitions keep their netlists as their netlist types say
};

// Bound of the partition list.
constexpr int GLVN_MAX_PARTITIONS = 4096;
// Bounds of the state machines.
constexpr int GLVN_MAX_STATE_MACHINES = 4096;
constexpr int GLVN_MAX_STATE_REGISTERS = 1024;  // of one state machine
constexpr int GLVN_MAX_STATES = 4096;           // of one state machine

// A state of a state machine: its name and its encoding, one '0' or '1' per
// state register, the last character for the first register.
struct GLVN_STATE
{
  QString m_name;
  QString m_encoding;
  bool operator==(const GLVN_STATE& other) const
  {
    return m_name == other.m_name && m_encoding == other.m_encoding;
  }
};

// A state machine of the design: its name (the short path of its state in
// the design), the registers that hold its state in the fitted design
// (short paths), and its states.
struct GLVN_STATE_MACHINE
{
  QString m_name;
  QStringList m_registers;
  std::vector<GLVN_STATE> m_states;
  bool operator==(const GLVN_STATE_MACHINE& other) const
  {
    return m_name == other.m_name && m_registers == other.m_registers && m_states == other.m_states;
  }
};

// Why the state machine cannot be held (see set_state_machines), or an
// empty text.
QString glvn_check_state_machine(const GLVN_STATE_MACHINE& machine);

struct GLVN_PARTITION
{
  int m_id = 0;     // 0 is the Top partition
  QString m_name;   // as the user named it
  QString m_hpath;  // short path of its hierarchy level; "|" for Top
  int m_type = GLVN_PARTITION_TYPE_USER;
  int m_netlist_type = GLVN_NETLIST_TYPE_SOURCE;
};

class GLVN_DESIGN_DATABASE
{
public:
  GLVN_DESIGN_DATABASE();
  ~GLVN_DESIGN_DATABASE();
  GLVN_DESIGN_DATABASE(const GLVN_DESIGN_DATABASE&) = delete;
  GLVN_DESIGN_DATABASE& operator=(const GLVN_DESIGN_DATABASE&) = delete;

  // The compiled revision's name; may be empty.
  const QString& get_revision_name() const { return m_revision; }
  void set_revision_name(const QString& name) { m_revision = name; }

  // The netlist of that kind (MRV_NETLIST_KIND); null when the database has
  // none or for another number.
  MRV_CMP_ACTION_PT_INSTANCE* get_netlist(int kind) const;
  // Makes an empty netlist of that kind, replacing one held before. Null
  // for a kind other than the two of MRV_NETLIST_KIND.
  MRV_CMP_ACTION_PT_INSTANCE* create_netlist(MRV_NETLIST_KIND kind, const QString& root_name,
                                             const QString& root_unit = QString());
  void remove_netlist(MRV_NETLIST_KIND kind);

  // Whether the design has partition settings at all. Without them there is
  // no partition manager (SRN_PARTITION_MANAGER::get_instance() is null).
  bool has_partitions() const { return m_has_partitions; }
  const std::vector<GLVN_PARTITION>& get_partitions() const { return m_partitions; }
  int get_incremental_mode() const { return m_incremental_mode; }
  // Sets the partitions and the mode, and has_partitions(). False, changing
  // nothing, with *error (when not null) for more than GLVN_MAX_PARTITIONS
  // partitions, a repeated id or hierarchy path, a negative id, a Top
  // partition whose id is not 0 or path not "|", a path that is empty or
  // has an empty level, or a type, netlist type or mode that is not one of
  // the values above.
  bool set_partitions(const std::vector<GLVN_PARTITION>& partitions, int incremental_mode, QString* error = nullptr);
  void clear_partitions();

  // The design's state machines (docs/design-database.md).
  const std::vector<GLVN_STATE_MACHINE>& get_state_machines() const { return m_state_machines; }
  // False, changing nothing, with *error (when not null) for more than
  // GLVN_MAX_STATE_MACHINES of them, a name given twice, or one that
  // glvn_check_state_machine refuses.
  bool set_state_machines(const std::vector<GLVN_STATE_MACHINE>& machines, QString* error = nullptr);

  // The design's units with their source files (MRV_DESIGN_UNIT), which
  // both netlists share; empty when the design does not say where its units
  // are written. set_design_units keeps the first unit of each name.
  const std::vector<MRV_DESIGN_UNIT>& get_design_units() const { return m_units; }
  void set_design_units(const std::vector<MRV_DESIGN_UNIT>& units);

  // The file it was read from; empty for one built in memory. Relative
  // source files of the units are taken from its folder.
  const QString& get_file_path() const { return m_file_path; }
  void set_file_path(const QString& path);

private:
  QString m_revision;
  std::unique_ptr<MRV_CMP_ACTION_PT_INSTANCE> m_post_fitting;
  std::unique_ptr<MRV_CMP_ACTION_PT_INSTANCE> m_pre_synthesis;
  bool m_has_partitions = false;
  std::vector<GLVN_PARTITION> m_partitions;
  int m_incremental_mode = GLVN_INCREMENTAL_OFF;
  std::vector<GLVN_STATE_MACHINE> m_state_machines;
  std::vector<MRV_DESIGN_UNIT> m_units;
  QString m_file_path;

  QString source_folder() const;
};
