// The design's state machines for hosts and the state machine dialog: picks
// the pre-synthesis reader (selection 0) or the post-fitting one (any other
// selection) and forwards to it.
//
//     WEXA_DATABASE_MANAGER database(1);
//     if (database.is_database_loaded())
//     {
//       QStringList machines, nodes, states, patterns;
//       database.get_state_machine_list(&machines);
//       for (const QString& machine : machines)
//       {
//         database.get_node_list(machine, &nodes);
//         database.get_mnemonic_list(machine, &states, &patterns);
//       }
//     }
//
// Copies share their reader; the last one to go deletes it.
#pragma once

#include <wexa_export.h>

#include <QString>
#include <QStringList>

#include <memory>

class WEXA_BASE_MANAGER;

// What a facade built on the state machine dialog asks of it: its netlist
// choice, and the post-fitting reader it keeps for its whole life (so that
// the keypoint databases are read once per dialog).
class WEXA_STATE_MACHINE_READERS
{
public:
  virtual ~WEXA_STATE_MACHINE_READERS() = default;
  // The netlist combo's index: 0 pre-synthesis, 1 post-fitting, -1 none.
  virtual int get_netlist_selection() const = 0;
  // The post-fitting reader: empty until the first facade makes it.
  virtual std::shared_ptr<WEXA_BASE_MANAGER>& get_post_fitting_reader() = 0;

protected:
  WEXA_STATE_MACHINE_READERS() = default;
  WEXA_STATE_MACHINE_READERS(const WEXA_STATE_MACHINE_READERS&) = default;
  WEXA_STATE_MACHINE_READERS& operator=(const WEXA_STATE_MACHINE_READERS&) = default;
};

class WEXA_EXPORT WEXA_DATABASE_MANAGER
{
public:
  // -1 is an internal error.
  explicit WEXA_DATABASE_MANAGER(int selection);
  // The dialog's netlist choice; its post-fitting reader is made once and
  // shared.
  explicit WEXA_DATABASE_MANAGER(WEXA_STATE_MACHINE_READERS* dialog);
  ~WEXA_DATABASE_MANAGER();
  WEXA_DATABASE_MANAGER(const WEXA_DATABASE_MANAGER& other);
  WEXA_DATABASE_MANAGER& operator=(const WEXA_DATABASE_MANAGER& other);

  void get_state_machine_list(QStringList* state_machines);
  void get_node_list(const QString& state_machine, QStringList* nodes);
  void get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns);
  void dump();
  bool is_database_loaded();

  int get_selection() const { return m_current_selection; }
  WEXA_BASE_MANAGER* get_reader() const { return m_wexa_base_manager.get(); }

private:
  std::shared_ptr<WEXA_BASE_MANAGER> m_wexa_base_manager;
  int m_current_selection;
};
