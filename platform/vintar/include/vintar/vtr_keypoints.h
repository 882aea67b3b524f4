// Keypoint databases: how the compiled design transformed its registers.
// A register transformation holds the state table of one state machine:
// its name, the registers its state is held in after the transformation,
// and each state with its entry for each of those registers (0 or 1 for a
// register's value in that state). A compile database renames registers
// (how fitting named them); composed on it, a map database's registers
// take those names. docs/keypoints.md describes the files.
//
//     VTR_KEYPOINTS_MANAGER* keypoints = VTR_KEYPOINTS_MANAGER::get_instance();
//     VTR_KEYPOINTS_DB* map = keypoints->load_keypoints_db(folder + "/top.map.vtr", "my_db");
//     for (const VTR_TRANSFORMATION* t : map->get_transformations(VTR_TRANSFORMATION_REGISTER))
//       ... t->get_state_table()->get_fsm_name() ...
//     keypoints->destroy_keypoints_db(map->get_name());
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// Kinds of transformation, as bits of an iteration filter.
enum : unsigned
{
  VTR_TRANSFORMATION_REGISTER = 512
};

// Limits of a keypoint file.
enum
{
  VTR_MAX_FILE_SIZE = 16 << 20,  // bytes
  VTR_MAX_LINE_LENGTH = 4096,    // bytes, without the line end
  VTR_MAX_STATE_MACHINES = 4096,
  VTR_MAX_REGISTERS = 1024,  // of one state machine
  VTR_MAX_STATES = 4096,     // of one state machine
  VTR_MAX_RENAMES = 1 << 20,
  VTR_MAX_ENTRY = 255
};

class VTR_STATE_TABLE
{
public:
  struct STATE
  {
    QString m_name;
    std::vector<int> m_entries;  // one per register, in register order
  };

  VTR_STATE_TABLE(QString fsm_name, std::vector<QString> registers, std::vector<STATE> states);

  // The state machine's name, its levels joined by '/'.
  const QString& get_fsm_name() const { return m_fsm_name; }
  // The registers, 1 to get_state_transformed_size(); empty outside.
  int get_state_transformed_size() const { return static_cast<int>(m_registers.size()); }
  QString get_transformed(int index) const;
  // The states, 1 to get_number_of_states(); empty outside.
  int get_number_of_states() const { return static_cast<int>(m_states.size()); }
  QString get_state_name(int state) const;
  // State `state`'s entry for register `index` (both from 1); -1 outside.
  int get_transformed_entry(int state, int index) const;

private:
  friend class VTR_KEYPOINTS_DB;
  QString m_fsm_name;
  std::vector<QString> m_registers;
  std::vector<STATE> m_states;
};

class VTR_TRANSFORMATION
{
public:
  explicit VTR_TRANSFORMATION(std::unique_ptr<VTR_STATE_TABLE> table) : m_table(std::move(table)) {}
  unsigned get_kind() const { return VTR_TRANSFORMATION_REGISTER; }
  // A register transformation's state table.
  const VTR_STATE_TABLE* get_state_table() const { return m_table.get(); }
  VTR_STATE_TABLE* get_state_table() { return m_table.get(); }

private:
  std::unique_ptr<VTR_STATE_TABLE> m_table;
};

class VTR_KEYPOINTS_DB
{
public:
  explicit VTR_KEYPOINTS_DB(QString name = QString()) : m_name(std::move(name)) {}
  VTR_KEYPOINTS_DB(const VTR_KEYPOINTS_DB&) = delete;
  VTR_KEYPOINTS_DB& operator=(const VTR_KEYPOINTS_DB&) = delete;

  const QString& get_name() const { return m_name; }
  // The transformations whose kind is in the filter's bits, in file order.
  std::vector<const VTR_TRANSFORMATION*> get_transformations(unsigned filter) const;
  // How registers were renamed: old name to new name.
  const std::map<QString, QString>& get_renames() const { return m_renames; }

  // Gives every register of this database's state tables the name `other`
  // renames it to. `name`, when not empty, becomes this database's name.
  bool compose_on_transformed(const VTR_KEYPOINTS_DB* other, const QString& name);

  // Building (readers and tools): false when the state machine's name is
  // taken, or a state's entries do not match the registers.
  bool add_state_machine(const QString& fsm_name, const std::vector<QString>& registers,
                         const std::vector<VTR_STATE_TABLE::STATE>& states);
  bool add_rename(const QString& from, const QString& to);

private:
  friend class VTR_KEYPOINTS_MANAGER;
  QString m_name;
  std::vector<std::unique_ptr<VTR_TRANSFORMATION>> m_transformations;
  std::map<QString, QString> m_renames;
};

// The loaded databases of the process, by name.
class VTR_KEYPOINTS_MANAGER
{
public:
  static VTR_KEYPOINTS_MANAGER* get_instance();

  // Reads the file into a database kept under `name`; an empty name gets a
  // name of its own, and so does a name another database holds already
  // ("<name> (2)", ...). Null, with get_last_error(), when the file cannot
  // be read.
  VTR_KEYPOINTS_DB* load_keypoints_db(const QString& path, const QString& name);
  // Drops the database of that name; false when there is none.
  bool destroy_keypoints_db(const QString& name);
  VTR_KEYPOINTS_DB* find_keypoints_db(const QString& name) const;
  const QString& get_last_error() const { return m_last_error; }
  // Files read since the process state was last reset.
  int get_load_count() const { return m_loads; }

private:
  VTR_KEYPOINTS_MANAGER() = default;
  void reset();

  std::map<QString, std::unique_ptr<VTR_KEYPOINTS_DB>> m_databases;
  QString m_last_error;
  int m_loads = 0;
  int m_next_name = 1;
};

// The text form: a database read from bytes (file names the file in
// errors, "<file>:<line>: <reason>"), and written.
bool vtr_parse_keypoints(const QByteArray& bytes, const QString& file, VTR_KEYPOINTS_DB* database, QString* error);
QByteArray vtr_format_keypoints(const VTR_KEYPOINTS_DB& database);
