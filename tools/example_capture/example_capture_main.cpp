// wexa_example_capture [--advanced] <project file> <setup file>: makes the
// example setup (with --advanced the advanced example), captures it on the
// project's simulated chain and writes it with its log. Prints the project's
// [compiled] line that the setup needs.
#include "example_capture.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>
#include <tirvol/trv_manager.h>

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const bool advanced = argc == 4 && std::strcmp(argv[1], "--advanced") == 0;
  if (argc != 3 && !advanced)
  {
    std::fprintf(stderr, "usage: wexa_example_capture [--advanced] <project file> <setup file>\n");
    return 2;
  }
  const char* project = argv[argc - 2];
  const char* setup = argv[argc - 1];
  QString project_error;
  if (!TRV_MANAGER::get_instance()->open_project(QString::fromLocal8Bit(project), &project_error))
  {
    std::fprintf(stderr, "wexa_example_capture: %s\n", project_error.toUtf8().constData());
    return 1;
  }
  // The advanced example's blocks live in its editing session, which must last
  // until the file is written.
  std::unique_ptr<KRN_TX_SESSION> editing;
  KRN_DATA_SESSION* session = nullptr;
  if (advanced)
  {
    editing = wexa_make_advanced_example_setup();
    session = editing ? editing->get_data_session() : nullptr;
  }
  else
    session = wexa_make_example_setup();
  if (!session)
  {
    std::fprintf(stderr, "wexa_example_capture: the advanced condition does not compile\n");
    return 1;
  }
  std::printf("the project's [compiled] section needs: %s\n", wexa_example_compiled_line(session).c_str());
  std::string error;
  const KRN_DATA_LOG* log = wexa_capture_example(session, &error);
  if (!log)
  {
    std::fprintf(stderr, "wexa_example_capture: %s\n", error.c_str());
    return 1;
  }
  // The example opens on its Data page (the advanced one on the page of its
  // condition), with the master time bar at the trigger.
  KRN_NAMED_INTS& view_state = session->get_instance_at(0)->position_data();
  view_state["active tab"] = {advanced ? 2 : 0};
  view_state["timebars"] = {log->get_data_trigger_position()};
  if (!KRN_SETUP_FILE::write_file(*session, setup, &error))
  {
    std::fprintf(stderr, "wexa_example_capture: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s\n", setup);
  return 0;
}
