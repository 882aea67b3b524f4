// Where a design's Verilog sources declare its names: each module's file and
// line, the line of each name a module declares (ports, nets, variables,
// parameters) and of each instance it makes. A dump does not say where its
// names come from; vcd2pxdb reads the sources given to record it in the
// design database.
//
// The scan reads the declarations, not the language: comments, strings,
// attributes and compiler directives are skipped, function and task bodies
// are passed over, and a statement that starts with a name (the module's),
// an instance name and its connections in brackets makes an instance.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Bound of a source file the scan reads.
constexpr long long VERILOG_MAX_SOURCE_SIZE = 64ll * 1024 * 1024;

struct VERILOG_INSTANCE
{
  QString m_unit;  // the module it instantiates
  int m_line = 0;  // of the instance's name
};

struct VERILOG_MODULE
{
  QString m_name;
  QString m_file;  // as given to the scan
  int m_line = 0;  // of the module's name
  // The first declaration of each name, by the name as written (an escaped
  // identifier with its backslash).
  QHash<QString, int> m_declarations;
  QHash<QString, VERILOG_INSTANCE> m_instances;
};

class VERILOG_SOURCES
{
public:
  // Scans one file and adds its modules; a module declared again (in this
  // file or an earlier one) keeps its first declaration, with a warning.
  // False with *error when the file cannot be read.
  bool add_file(const QString& path, QStringList* warnings, QString* error);
  // Scans text as the file `name` (tests).
  void add_text(const QByteArray& text, const QString& name, QStringList* warnings);

  // The module of that name; null when the sources do not declare it.
  const VERILOG_MODULE* find_module(const QString& name) const;
  const std::vector<VERILOG_MODULE>& get_modules() const { return m_modules; }

private:
  std::vector<VERILOG_MODULE> m_modules;
  QHash<QString, int> m_by_name;
};
