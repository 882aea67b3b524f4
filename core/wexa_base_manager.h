// A reader of the design's state machines: their names, each one's nodes
// and its states with their patterns. Names are hierarchical with '|'
// between levels; a pattern holds one '0', '1' or 'X' per node, its last
// character for the first node of the node list. A reader without its
// database gives empty lists.
#pragma once

#include <QString>
#include <QStringList>

class WEXA_BASE_MANAGER
{
public:
  virtual ~WEXA_BASE_MANAGER() = default;

  virtual void get_state_machine_list(QStringList* state_machines) = 0;
  virtual void get_node_list(const QString& state_machine, QStringList* nodes) = 0;
  // Entry i of state_names belongs to entry i of patterns.
  virtual void get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns) = 0;
  // Shows what the reader holds, in a message box.
  virtual void dump() = 0;
  virtual bool is_database_loaded() = 0;

protected:
  WEXA_BASE_MANAGER() = default;
  WEXA_BASE_MANAGER(const WEXA_BASE_MANAGER&) = delete;
  WEXA_BASE_MANAGER& operator=(const WEXA_BASE_MANAGER&) = delete;
};

// Shows a reader's dump in a box with an OK button.
void wexa_show_dump(const QString& text);
