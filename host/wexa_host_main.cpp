// wexa_host: see wexa_host_usage().
#include "host/wexa_host.h"

#include <bralin/brl_file_name.h>

#include <QApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <new>

namespace
{

// Memory that cannot be had while the window handles an event is said, and
// the program goes on: what needed it is not done.
class WEXA_HOST_APPLICATION : public QApplication
{
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override
  {
    try
    {
      return QApplication::notify(receiver, event);
    }
    catch (const std::bad_alloc&)
    {
      std::fputs("wexa_host: error: there is not enough memory to do what was asked; it is not done\n", stderr);
      return false;
    }
  }
};

}  // namespace

int main(int argc, char** argv)
{
  // File names keep every byte they have, also bytes that are not UTF-8.
  brl_install_file_name_codec();
  // A write past a file-size limit fails with its reason ("File too large"),
  // which the writer reports, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // The command line is read before Qt starts, so --help and bad arguments
  // need no display.
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QFile::decodeName(argv[i]);
  WEXA_HOST_OPTIONS options;
  QString error;
  switch (wexa_host_parse_arguments(arguments, &options, &error))
  {
  case WEXA_HOST_PARSE::HELP:
    std::fputs(wexa_host_usage().toUtf8().constData(), stdout);
    return 0;
  case WEXA_HOST_PARSE::BAD:
    std::fprintf(stderr, "wexa_host: %s\nTry 'wexa_host --help'.\n", error.toUtf8().constData());
    return 2;
  case WEXA_HOST_PARSE::RUN:
    break;
  }

  // Without a display a run that needs no user draws off screen; the user
  // is told, since nothing shows.
  const bool no_display = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (no_display && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    if (options.m_scripts.isEmpty() && options.m_screenshot.isEmpty())
    {
      std::fputs("wexa_host: there is no display (DISPLAY and WAYLAND_DISPLAY are unset) to show the window on;\n"
                 "wexa_host: give --script or --screenshot to run without one, or name a platform with "
                 "QT_QPA_PLATFORM.\n",
                 stderr);
      return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::fputs("wexa_host: no display (DISPLAY and WAYLAND_DISPLAY are unset): drawing off screen "
               "(QT_QPA_PLATFORM=offscreen)\n",
               stderr);
  }

  Tcl_FindExecutable(argv[0]);
  wexa_host_install_message_filter();
  int status = 0;
  {
    // Qt sees none of the host's arguments.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    WEXA_HOST_APPLICATION application(qt_argc, qt_argv);
    WEXA_HOST host(options);
    status = host.run();
  }
  Tcl_Finalize();
  return status;
}
