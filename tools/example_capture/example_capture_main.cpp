// wexa_example_capture <project file> <setup file> <flow setup file>
// <advanced setup file> <state machine setup file>: makes the example setups
// (a trigger on DONE, a state-based flow, an advanced trigger condition, and
// the nodes without the state machine), captures each on the project's
// simulated chain and writes it with its log. Prints the project's
// [compiled] lines that the setups need.
#include "example_capture.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>
#include <tirvol/trv_manager.h>

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc != 6)
  {
    std::fprintf(stderr, "usage: wexa_example_capture <project file> <setup file> <flow setup file> "
                         "<advanced setup file> <state machine setup file>\n");
    return 2;
  }
  QString project_error;
  if (!TRV_MANAGER::get_instance()->open_project(QString::fromLocal8Bit(argv[1]), &project_error))
  {
    std::fprintf(stderr, "wexa_example_capture: %s\n", project_error.toUtf8().constData());
    return 1;
  }
  // The advanced example's blocks live in its editing session, which lasts until
  // its file is written.
  const std::unique_ptr<KRN_TX_SESSION> advanced = wexa_make_advanced_example_setup();
  if (!advanced)
  {
    std::fprintf(stderr, "wexa_example_capture: the advanced condition does not compile\n");
    return 1;
  }
  KRN_DATA_SESSION* sessions[] = {wexa_make_example_setup(), wexa_make_flow_example_setup(),
                                  advanced->get_data_session(), wexa_make_state_machine_example_setup()};
  std::printf("the project's [compiled] section needs:\n");
  for (const KRN_DATA_SESSION* session : sessions)
    std::printf("%s\n", wexa_example_compiled_line(session).c_str());
  for (int i = 0; i < 4; ++i)
  {
    std::string error;
    const KRN_DATA_LOG* log = wexa_capture_example(sessions[i], &error);
    if (!log)
    {
      std::fprintf(stderr, "wexa_example_capture: %s\n", error.c_str());
      return 1;
    }
    // The example opens on its Data page (the advanced one on the page of its
    // condition), with the master time bar at the trigger.
    KRN_NAMED_INTS& view_state = sessions[i]->get_instance_at(0)->position_data();
    view_state["active tab"] = {i == 2 ? 2 : 0};
    view_state["timebars"] = {log->get_data_trigger_position()};
    if (!KRN_SETUP_FILE::write_file(*sessions[i], argv[2 + i], &error))
    {
      std::fprintf(stderr, "wexa_example_capture: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote %s\n", argv[2 + i]);
  }
  return 0;
}
