/*
 * Opens a file in an external viewer. The program name is looked up at each start, and the launch
 * goes through an installed starter when there is one, else through a detached QProcess. Both
 * report failure through the same reason text.
 */
#include <sotmir/gen_text_viewer.h>

#include <talsek/tsk_process_state.h>

#include <QFileInfo>
#include <QProcess>

namespace
{

struct VIEWER_STATE
{
  QString m_program;
  // Empty means the default, start_detached.
  GEN_PROCESS_STARTER m_starter;
};

VIEWER_STATE& state()
{
  static VIEWER_STATE* const viewer = []
  {
    auto* created = new VIEWER_STATE;
    tsk_register_reset("sotmir.text_viewer",
                       [created]
                       {
                         created->m_program.clear();
                         created->m_starter = nullptr;
                       });
    return created;
  }();
  return *viewer;
}

bool start_detached(const QString& program, const QStringList& arguments, QString* error)
{
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // The viewer outlives this call, so it is given the null device rather than the host's standard
  // input.
  process.setStandardInputFile(QProcess::nullDevice());
  qint64 pid = 0;
  if (process.startDetached(&pid))
    return true;
  if (error)
    *error = process.errorString();
  return false;
}

}  // namespace

QString gen_get_text_viewer()
{
  if (!state().m_program.isEmpty())
    return state().m_program;
  const QString from_environment = qEnvironmentVariable("WEXA_TEXT_VIEWER");
  return from_environment.isEmpty() ? QStringLiteral("xdg-open") : from_environment;
}

// The text is taken whole as the program's name: "view -r" is looked for as one name with a space,
// not as a program and an option.
void gen_set_text_viewer(const QString& program) { state().m_program = program; }

void gen_set_process_starter(GEN_PROCESS_STARTER starter) { state().m_starter = std::move(starter); }

bool gen_start_text_viewer(const QString& path, QString* error)
{
  const QString program = gen_get_text_viewer();
  const QStringList arguments{QFileInfo(path).absoluteFilePath()};
  QString reason;
  const bool started =
      state().m_starter ? state().m_starter(program, arguments, &reason) : start_detached(program, arguments, &reason);
  // A starter may fail without giving a reason; the caller then gets, for example, "xdg-open
  // cannot be started". On success *error is left untouched.
  if (!started && error)
    *error = reason.isEmpty() ? QStringLiteral("%1 cannot be started").arg(program) : reason;
  return started;
}
