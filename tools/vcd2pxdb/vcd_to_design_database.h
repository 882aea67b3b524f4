// Makes a design database (docs/design-database.md) from a value change
// dump of a simulation: its scopes become the hierarchy, its variables the
// nodes and buses of both netlists.
#pragma once

#include <gelvan/glvn_design_database.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

struct VCD_HEADER;

struct VCD_TO_DESIGN_DATABASE_OPTIONS
{
  // The scope that becomes the root, as its path with '.' between levels
  // ("counter_tb.dut"); empty: the dump's one top-level scope, or a root
  // named "top" over several.
  QString m_top;
  // The revision name; empty: the root's name.
  QString m_revision;
  // The unit (module or entity) each scope instantiates, by the scope's path
  // as m_top writes it ("counter_tb.dut" -> "counter"): a dump does not say.
  // Scopes not named here get no unit.
  QHash<QString, QString> m_units;
  // State machines: the variable that holds each one's state, by its path
  // among the database's names ("dut|state"), and its states with the
  // variable's value in each.
  struct STATE_MACHINE
  {
    QString m_name;
    std::vector<std::pair<QString, unsigned long long>> m_states;
  };
  std::vector<STATE_MACHINE> m_state_machines;
  // The design's Verilog sources: each unit's source file and each name's
  // declaration line are recorded from them, and a scope that m_units gives
  // no unit instantiates the module its parent's module makes it an
  // instance of (the root: the module of its own name). Empty: the database
  // says nothing of sources.
  QStringList m_source_files;
  // The folder the database's source files are written relative to (the
  // database file's folder); empty: written as given.
  QString m_database_folder;
};

// Reads "--state-machine" text, "<name>=<state>:<value>,<state>:<value>,..."
// (values decimal); false with *error when it does not read so.
bool vcd_parse_state_machine_option(const QString& text, VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE* out,
                                    QString* error);

// The keypoint databases of a design's state machines (docs/keypoints.md):
// the map database with each state machine, its registers and states, and
// the compile database, which renames nothing (fitting keeps the
// registers' names).
QByteArray vcd_state_machines_map_keypoints(const GLVN_DESIGN_DATABASE& database);
QByteArray vcd_state_machines_compile_keypoints(const GLVN_DESIGN_DATABASE& database);

// From a dump's header. False with *error when the top scope or a scope of
// m_units is not found, a source file cannot be read, or the design is too
// large for a database; names that cannot be held are left out with a line
// in *warnings (when not null).
bool vcd_header_to_design_database(const VCD_HEADER& header, const VCD_TO_DESIGN_DATABASE_OPTIONS& options,
                                   std::unique_ptr<GLVN_DESIGN_DATABASE>* out, QStringList* warnings, QString* error);

// Reads the dump's header through the project's VCD reader and converts it;
// a dump that cannot be read gives "<file>: line <n>: <reason>".
bool vcd_to_design_database(const QString& vcd_path, const VCD_TO_DESIGN_DATABASE_OPTIONS& options,
                            std::unique_ptr<GLVN_DESIGN_DATABASE>* out, QStringList* warnings, QString* error);
