// vcd2pxdb: writes the design database of a simulation's value change dump.
//
//     vcd2pxdb [--top <scope>] [--revision <name>] [--unit <scope>=<unit> ...]
//              [--state-machine <name>=<state>:<value>,... ...] [--keypoints <folder>]
//              [--source <file.v> ...] <dump.vcd> <database.json>
#include "vcd_to_design_database.h"

#include <bralin/brl_file_rules.h>
#include <gelvan/glvn_design_database_file.h>

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace
{

// Returns 2, the exit status for a bad command line, so callers can return its result directly.
// For --help, main subtracts 2 and exits with 0, with the text still going to stderr.
int usage()
{
  std::fprintf(stderr,
               "usage: vcd2pxdb [--top <scope>] [--revision <name>] [--unit <scope>=<unit> ...]\n"
               "                [--state-machine <name>=<state>:<value>,... ...] [--keypoints <folder>]\n"
               "                [--source <file.v> ...] <dump.vcd> <database.json>\n"
               "  --top <scope>          the scope that becomes the design's root, levels joined by '.'\n"
               "  --revision <name>      the revision name written (default: the root's name)\n"
               "  --unit <scope>=<unit>  the unit (module) the scope instantiates; may be given more than once\n"
               "  --state-machine <name>=<state>:<value>,...\n"
               "                         the node or bus <name> (a path of the database, levels joined by '|')\n"
               "                         holds a state machine's state: each state and the value it has then;\n"
               "                         may be given more than once\n"
               "  --keypoints <folder>   writes the state machines' keypoint databases <revision>.map.vtr and\n"
               "                         <revision>.cmp.vtr into the folder\n"
               "  --source <file.v>      a Verilog source of the design: the database records each unit's file\n"
               "                         and each name's declaration line, and the units --unit does not give;\n"
               "                         may be given more than once\n");
  return 2;
}

// "<scope>=<unit>", both not empty, each scope once.
bool add_unit(const QString& entry, QHash<QString, QString>* units)
{
  // The first '=' splits the entry, so "a=b=c" gives the scope "a" and the unit "b=c". Without an
  // '=' the index is -1, which the test below refuses together with an empty scope at index 0.
  const int equals = entry.indexOf(QLatin1Char('='));
  const QString scope = entry.left(equals);
  const QString unit = entry.mid(equals + 1);
  if (equals <= 0 || unit.isEmpty())
  {
    std::fprintf(stderr, "vcd2pxdb: --unit wants <scope>=<unit>, not \"%s\"\n", qUtf8Printable(entry));
    return false;
  }
  // QHash::insert would replace the earlier unit silently, so a repeated scope has to be refused
  // before it.
  if (units->contains(scope))
  {
    std::fprintf(stderr, "vcd2pxdb: the scope \"%s\" is given a unit twice\n", qUtf8Printable(scope));
    return false;
  }
  units->insert(scope, unit);
  return true;
}

}  // namespace

// Exit status: 0 when everything is written or help is asked for, 2 for a bad command line, 1 when
// the conversion or a write fails.
int main(int argc, char** argv)
{
  VCD_TO_DESIGN_DATABASE_OPTIONS options;
  QStringList files;
  QString keypoints;
  for (int i = 1; i < argc; ++i)
  {
    // An option that stands last without its value matches none of the value branches and falls
    // through to the '-' test, which prints the usage. A value is taken as it stands, even when it
    // begins with '-'. A lone "-" counts as a file name.
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--top") == 0 && has_value)
      options.m_top = QString::fromLocal8Bit(argv[++i]);
    else if (std::strcmp(argv[i], "--revision") == 0 && has_value)
      options.m_revision = QString::fromLocal8Bit(argv[++i]);
    else if (std::strcmp(argv[i], "--unit") == 0 && has_value)
    {
      if (!add_unit(QString::fromLocal8Bit(argv[++i]), &options.m_units))
        return 2;
    }
    else if (std::strcmp(argv[i], "--state-machine") == 0 && has_value)
    {
      VCD_TO_DESIGN_DATABASE_OPTIONS::STATE_MACHINE machine;
      QString reason;
      if (!vcd_parse_state_machine_option(QString::fromLocal8Bit(argv[++i]), &machine, &reason))
      {
        std::fprintf(stderr, "vcd2pxdb: %s\n", qUtf8Printable(reason));
        return 2;
      }
      options.m_state_machines.push_back(machine);
    }
    else if (std::strcmp(argv[i], "--keypoints") == 0 && has_value)
      keypoints = QString::fromLocal8Bit(argv[++i]);
    else if (std::strcmp(argv[i], "--source") == 0 && has_value)
      options.m_source_files << QString::fromLocal8Bit(argv[++i]);
    else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
      return usage() - 2;
    else if (argv[i][0] == '-' && argv[i][1] != '\0')
      return usage();
    else
      files << QString::fromLocal8Bit(argv[i]);
  }
  if (files.size() != 2)
    return usage();
  // Source files are written relative to the database's folder.
  options.m_database_folder = QFileInfo(files[1]).absolutePath();

  std::unique_ptr<GLVN_DESIGN_DATABASE> database;
  QStringList warnings;
  QString error;
  const bool converted = vcd_to_design_database(files[0], options, &database, &warnings, &error);
  // Printed before the result is tested, so the warnings gathered up to a failure are shown too.
  for (const QString& warning : warnings)
    std::fprintf(stderr, "vcd2pxdb: warning: %s\n", qUtf8Printable(warning));
  // The order matters: the database pointer is dereferenced only after a successful conversion.
  // Either step leaves its reason in the same error string.
  if (!converted || !glvn_write_design_database_file(files[1], *database, &error))
  {
    std::fprintf(stderr, "vcd2pxdb: %s\n", qUtf8Printable(error));
    return 1;
  }
  // The database file is already written here, so a failure below ends with status 1 but leaves
  // that file in place.
  if (!keypoints.isEmpty())
  {
    // With the folder "out" and the revision "chip" the files are out/chip.map.vtr and
    // out/chip.cmp.vtr. The revision name comes from the database, which holds the root's name
    // when --revision is not given.
    const QString base = QDir(keypoints).filePath(database->get_revision_name());
    const std::pair<QString, QByteArray> files_out[] = {
        {base + QStringLiteral(".map.vtr"), vcd_state_machines_map_keypoints(*database)},
        {base + QStringLiteral(".cmp.vtr"), vcd_state_machines_compile_keypoints(*database)}};
    // The first failed write ends the run; a file written before it stays.
    for (const auto& file : files_out)
    {
      QString reason;
      if (!brl_save_file(file.first, file.second, &reason))
      {
        std::fprintf(stderr, "vcd2pxdb: cannot write %s: %s\n", qUtf8Printable(file.first), qUtf8Printable(reason));
        return 1;
      }
    }
  }
  return 0;
}
