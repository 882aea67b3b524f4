// What the stand-in host does for its frames as the design suite would: its
// compilation flow. There is no compiler here; the simulated compilation
// does to the project what the suite's does to the logic analyzer: it
// compiles the setup file the project enables into the design, records the
// instances and their trigger checksums in the project's [compiled] section
// (docs/simulated-analyzer.md, docs/project-file.md), writes the compiled
// form of each trigger into the setup file, and programs the simulated
// devices that follow the compiled design. Then every frame hears that the
// flow finished.
#pragma once

#include <harvek/hrv_frame_wnd.h>
#include <pirnol/msg_base.h>

#include <QString>

#include <functional>
#include <memory>

class WEXA_HOST_FILE_VIEWER;
class WEXA_TX_MANAGER;

// The editor's document manager of a frame the editor made; null for other
// frames.
WEXA_TX_MANAGER* wexa_host_frame_manager(const HRV_FRAME_WND* frame);

// The flow number of a full compilation, as the editor asks for it.
constexpr int WEXA_HOST_COMPILE_FLOW = 14;

class WEXA_HOST_SUITE : public HRV_HOST
{
public:
  // Lines of the host's own for its message window (and stderr).
  using REPORT = std::function<void(MSG_KIND, const QString&)>;
  explicit WEXA_HOST_SUITE(REPORT report);
  ~WEXA_HOST_SUITE() override;

  // A flow can start while a project is open.
  bool can_start_flow(const HRV_FRAME_WND& frame) override;
  // The compilation flow (14) runs at once; no other flow exists here.
  bool start_flow(HRV_FRAME_WND& frame, int flow, const char* args, bool flag1, bool flag2, bool flag3) override;

  // Locate in Design File: the host shows the file at the line in its
  // design-file window (one window, made on first use), and says so in its
  // report. It has none of the suite's other locate tools.
  bool can_locate_to_design_file() override { return true; }
  bool locate_to_design_file(const MSG_FILE_LOCATION_SCHEMA& location, QString* error) override;
  // The design-file window; null before the first file was shown.
  WEXA_HOST_FILE_VIEWER* get_file_viewer() const { return m_file_viewer.get(); }

  // Start Compilation: the simulated compilation of the open project. True
  // when the design was compiled (also without a logic analyzer, when the
  // project enables no setup file); the reasons go to the report.
  bool compile();

private:
  bool compile_design();

  REPORT m_report;
  std::unique_ptr<WEXA_HOST_FILE_VIEWER> m_file_viewer;
};
